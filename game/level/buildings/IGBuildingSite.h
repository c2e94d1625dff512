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
		// More materials than the player has, and a load of them on its way.
		AWAITS_MATERIALS,
		LACKS_WORKERS,
		// More workers than are free, and enough of them once the works that hold them end or the
		// training on its way comes.
		AWAITS_WORKERS,
		// Guests wait for a service none of the player's buildings can give now.
		LACKS_SERVER,
		// A building of the player's that gives the service is at work, and is free for it once that ends.
		AWAITS_SERVER,
		// Nothing the player can do brings it: an attraction that stands once per level stands already.
		LACKS_ROOM
	};
	// What the answer to the building's breakdown, dirt, unfinished work or guests' request lacks to
	// start; LACKS_NOTHING for a building that waits for no such answer.
	virtual ELack getAnswerLack(const GBuildingNode* building) const = 0;
	// What building the type (or upgrading to it) lacks.
	virtual ELack getBuildLack(const GBuildingConfiguration* type) const = 0;
	// The type upgrading the building makes it; null for a building with no next level.
	virtual const GBuildingConfiguration* getUpgradeType(const GBuildingNode* building) const = 0;
	// The player's money now.
	virtual fw::f32 getMoney() const = 0;
	// What the offer of a load of materials, or of a training, charges now: its price as the level's
	// discounts leave it.
	virtual fw::f32 getChargedPrice(const GPurchaseOffer* offer, bool workers) const = 0;
	// A training the player ordered is on its way.
	virtual bool isWorkersTrainingPending() const = 0;

protected:
	~IGBuildingSite() = default;
};
