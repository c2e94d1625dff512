#pragma once

#include "core/CoreTypes.h"
#include "level/works/IGWorkSite.h"

#include <rect.h>

class GBuildingConfiguration;
class GBuildingNode;
class GPurchaseOffer;
class GServeAreaIndex;
class IGLevelUpgradeEffects;

// What a building sees of the level it stands in (the level scene implements it).
class IGBuildingSite : public IGWorkSite
{
public:
	// While set, buildings skip their own timers.
	virtual bool isPaused() const = 0;
	// Which building features the player's upgrades allow; null before they are set.
	virtual IGLevelUpgradeEffects* getLevelUpgradeEffects() const = 0;
	// Every building of the level's map, in child order.
	virtual const fw::core::array<GBuildingNode*>& getBuildings() const = 0;
	// The map's rectangle in level coordinates.
	virtual fw::core::rect<fw::s32> getMapBounds() const = 0;
	// The serve areas of the buildings as they stand during a recalculation; null outside one,
	// where buildings walk the whole list.
	virtual const GServeAreaIndex* getServeAreaIndex() const = 0;
	// Whether a money letter waits on the building for the player's click.
	virtual bool hasMoneyLetter(const GBuildingNode* building) const = 0;
	// The building whose page the player sees: the one last pressed; null when none is.
	virtual GBuildingNode* getSelectedBuilding() const = 0;

	// What keeps the player from doing something on the level now.
	enum ELack
	{
		LACKS_NOTHING = 0,
		LACKS_MONEY,
		LACKS_MATERIALS,
		// More materials than the player has, and a load on its way that brings enough.
		AWAITS_MATERIALS,
		LACKS_WORKERS,
		// More workers than are free, and enough of them once the works that hold them end, or once they end
		// and the training on its way comes.
		AWAITS_WORKERS,
		// More workers than are free, and enough of them free once the training on its way comes.
		AWAITS_TRAINING,
		// Guests wait for a service none of the player's buildings can give now.
		LACKS_SERVER,
		// A building of the player's that gives the service is at work, and is free for it once that ends.
		AWAITS_SERVER,
		// Nothing the player can do brings it: an attraction that stands once per level stands already.
		LACKS_ROOM
	};
	// What a step on the level takes to start: its price, which what the player gets for the rest must leave
	// them, its materials and its free workers.
	struct SStepCost
	{
		fw::f32 money = 0.f;
		fw::f32 materials = 0.f;
		fw::s32 workers = 0;
	};
	// What the answer to the building's breakdown, dirt, unfinished work or guests' request lacks to
	// start; LACKS_NOTHING for a building that waits for no such answer.
	virtual ELack getAnswerLack(const GBuildingNode* building) const = 0;
	// What the answer to the building's breakdown, dirt or unfinished work takes; false for a building that
	// waits for none of them.
	virtual bool getAnswerCost(const GBuildingNode* building, SStepCost& cost) const = 0;
	// What building the type (or upgrading to it) lacks.
	virtual ELack getBuildLack(const GBuildingConfiguration* type) const = 0;
	// What building the type (or upgrading to it) takes.
	virtual SStepCost getBuildCost(const GBuildingConfiguration* type) const = 0;
	// Whether the offer of a load of materials, or of a training, ordered now, brings enough for the step:
	// no order of its kind is on its way, the money reaches its price and leaves the step's, and once it has
	// come the player has the materials, or the free workers, the step takes.
	virtual bool offerBrings(const GPurchaseOffer* offer, bool workers, const SStepCost& step) const = 0;
	// The type upgrading the building makes it; null for a building with no next level.
	virtual const GBuildingConfiguration* getUpgradeType(const GBuildingNode* building) const = 0;
	// A load or a training the player ordered is on its way.
	virtual bool isMaterialsDeliveryPending() const = 0;
	virtual bool isWorkersTrainingPending() const = 0;

protected:
	~IGBuildingSite() = default;
};
