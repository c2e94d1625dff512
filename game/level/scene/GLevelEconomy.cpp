/*
 * Keeps the running figures of a level and works out income, guests and rating from its buildings.
 * For a step, advanceClock adds the time, then settle ends the day and lands the deliveries that
 * have run out. The buy methods take the money at once and set a countdown, which settle turns
 * into stock; a countdown below 0 means no order. recalculate rewrites the modifier values held in
 * the level configuration, and settle, chargedPrice and canAffordPurchase read them, so their
 * answers follow the last recalculation.
 */
#include "level/scene/GLevelEconomy.h"

#include "core/TextParsing.h"
#include "level/buildings/GBuildingNode.h"
#include "level/buildings/GServeAreaIndex.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/GLevelModifier.h"
#include "level/data/IGLevelUpgradeEffects.h"
#include "level/scene/LevelServices.h"

// Elapsed time, score, income and pending orders are left alone; in a new object they hold the
// member defaults.
void GLevelEconomy::start(const GLevelConfiguration& configuration)
{
	m_dayTime = 0.f;
	m_money = configuration.getInitMoney();
	m_rating = configuration.getInitRating();
	m_materials = configuration.getInitMaterialsCount();
	m_freeWorkers = m_allWorkers = configuration.getInitWorkersCount();
}

void GLevelEconomy::advanceClock(fw::u32 stepMs)
{
	const fw::f32 dtf = static_cast<fw::f32>(stepMs);
	// Elapsed time counts in milliseconds, the day in seconds: a step of 500 adds 500 to one and
	// 0.5 to the other.
	m_elapsed += dtf;
	m_dayTime += dtf * 0.001f;
}

fw::u32 GLevelEconomy::settle(fw::u32 stepMs, const GLevelConfiguration& configuration)
{
	const fw::f32 dtf = static_cast<fw::f32>(stepMs);
	fw::u32 events = 0;
	if (m_dayTime >= static_cast<fw::f32>(configuration.getDayLength()))
	{
		// The day restarts at 0 and the overshoot is dropped, so one call ends at most one day
		// however long the step.
		m_dayTime = 0.f;
		m_money += m_income;
		events |= STEP_DAY_PASSED;
	}
	const GLevelModifierValues& values = configuration.getModifierValues();
	if (m_materialsCountdown >= 0.f)
	{
		// The modifier scales speed, not duration: at 2, a step of 100 takes 200 off. At 1, an
		// order of 1000 stands at exactly 0 after ten such steps, still pending, and arrives with
		// the eleventh.
		m_materialsCountdown -= values.MaterialDeliveryTimeM * dtf;
		if (m_materialsCountdown < 0.f)
		{
			m_materialsCountdown = -1.f;
			m_materials += m_orderedMaterials;
			events |= STEP_MATERIALS_DELIVERED;
		}
	}
	if (m_workersCountdown >= 0.f)
	{
		m_workersCountdown -= values.WorkerDeliveryTimeM * dtf;
		if (m_workersCountdown < 0.f)
		{
			m_workersCountdown = -1.f;
			m_freeWorkers += m_orderedWorkers;
			// Both counts rise, so the number of workers out on jobs, all minus free, stays the
			// same.
			m_allWorkers += m_orderedWorkers;
			events |= STEP_WORKERS_TRAINED;
		}
	}
	return events;
}

void GLevelEconomy::recalculate(GLevelConfiguration* level, const IGLevelUpgradeEffects* effects,
	const fw::core::array<GBuildingNode*>& buildings, GServeAreaIndex* serveAreas)
{
	// Kept because the rating restarts from the initial one below; the higher of the two stays.
	const fw::f32 previousRating = m_rating;
	m_guests = m_potentialGuests = 0;
	m_income = m_potentialIncome = 0.f;
	m_rating = 0.f;
	if (level)
	{
		m_rating = level->getInitRating();
		// Without the reset, a recalculation would apply the same modifiers on top of the last
		// result.
		level->getModifierValues().reset();
		if (effects)
		{
			const fw::core::array<const GLevelModifierList*>& blocks = effects->getModifierBlocks();
			for (fw::u32 i = 0; i < blocks.size(); ++i)
				if (blocks[i])
					blocks[i]->applyAll(level);
		}
		for (GBuildingNode* building : levelservices::items(buildings))
		{
			const GBuildingConfiguration* type = building->getType();
			if (type->Level == 0 || !building->isOwnedByThePlayer() || building->isForSale() || !building->isWorking())
				continue;
			if (type->LevelModifiers)
				type->LevelModifiers->applyAll(level);
			for (fw::u32 f = 0; f < type->ActiveFeatures.size(); ++f)
				if (type->ActiveFeatures[f].LevelModifiers && building->getFeatureState(static_cast<fw::s32>(f)) == 1)
					type->ActiveFeatures[f].LevelModifiers->applyAll(level);
		}
		// Read only after the modifiers are applied, and before the income pass, so that a
		// breakdown cleared here no longer weighs on the totals.
		if (!level->getModifierValues().CanBuildingsBroke)
			for (GBuildingNode* building : levelservices::items(buildings))
				if (building->getAlert() == GBuildingNode::ALERT_BROKEN)
					building->setAlertIcon(GBuildingNode::ALERT_NONE);
	}
	if (serveAreas)
		serveAreas->build(buildings);
	// The index holds the buildings in this order with the rectangles it was built from.
	fw::u32 position = 0;
	for (GBuildingNode* building : levelservices::items(buildings))
	{
		// The position moves on only after a match. If the index left out the second of three
		// buildings, that one computes its bonus without a given rectangle and the third is still
		// looked up at position 1.
		const fw::core::rect<fw::s32>* own = serveAreas ? serveAreas->selfRectAt(position, building) : nullptr;
		if (own)
		{
			++position;
			building->computeServeAreaBonus(*own);
		}
		else
			building->computeServeAreaBonus();
	}
	for (GBuildingNode* building : levelservices::items(buildings))
	{
		const GBuildingConfiguration* type = building->getType();
		// Idle buildings pass here, unlike in the modifier loop, because they make up the
		// potential figures.
		if (type->Level == 0 || !building->isOwnedByThePlayer() || building->isForSale())
			continue;
		if (building->isWorking())
		{
			m_income += building->getIncome(type);
			m_guests += type->getGuestsCount(level);
		}
		else
		{
			m_potentialIncome += building->getIncome(type);
			m_potentialGuests += type->getGuestsCount(level);
		}
	}
	// Up to here the potential figures hold the idle buildings alone; with 100 from working and 40
	// from idle ones, the potential income becomes 140.
	m_potentialIncome += m_income;
	m_potentialGuests += m_guests;
	if (previousRating > m_rating)
		m_rating = previousRating;
}

fw::s32 GLevelEconomy::getRatingLevel(const GLevelConfiguration* level) const
{
	if (!level)
		return 0;
	if (m_rating < 0.f)
		return -1;
	// Thresholds past the list repeat the last. A threshold of 0 or less is no step up: counted, it
	// would hand out every later level for nothing. The bound stops a rating too large for the
	// subtraction to change.
	static constexpr fw::s32 MAX_LEVEL = 1000;
	// Thresholds are numbered from 1. With 10, 20 and 30, a rating of 35 leaves 25, then 5, which
	// does not cover 30, so the level is 2; a rating of exactly 30 also gives 2.
	fw::f32 left = m_rating;
	fw::s32 count = 0;
	while (count < MAX_LEVEL)
	{
		const fw::s32 threshold = level->getRatingThreshold(static_cast<fw::u32>(count + 1));
		if (threshold <= 0)
			break;
		const fw::f32 next = left - static_cast<fw::f32>(threshold);
		if (next < 0.f)
			break;
		left = next;
		++count;
	}
	return count;
}

bool GLevelEconomy::canAffordBuilding(const GBuildingConfiguration* type, const GLevelConfiguration* level) const
{
	if (!type)
		return false;
	return type->Cost <= m_money && type->getBuildMaterialsCost(level) <= m_materials &&
		type->getBuildWorkersCost(level) <= m_freeWorkers;
}

bool GLevelEconomy::canAffordRestoring(const GBuildingConfiguration* type, const GLevelConfiguration* level) const
{
	return type && type->getBuildMaterialsCost(level) <= m_materials &&
		type->getBuildWorkersCost(level) <= m_freeWorkers;
}

bool GLevelEconomy::canAffordPurchase(const GBuildingNode* building, const GLevelConfiguration* level) const
{
	if (!building || building->isOwnedByThePlayer())
		return false;
	// A building that is not for sale can still be bought once the modifier reaches 1.
	const bool buyable =
		building->isForSale() || (level && level->getModifierValues().BuyNotForSaleBuildingPriceBonus >= 1.f);
	return buyable && building->getPrice() <= m_money;
}

// A modifier of 0.8 turns a price of 50 into 40. The offer is read unchecked and must not be null.
fw::f32 GLevelEconomy::chargedPrice(const GPurchaseOffer* offer, const GLevelConfiguration* level, bool workers)
{
	if (!level)
		return offer->price;
	const GLevelModifierValues& values = level->getModifierValues();
	return (workers ? values.WorkerPriceM : values.MaterialPriceM) * offer->price;
}

bool GLevelEconomy::buyMaterials(const GPurchaseOffer* offer, const GLevelConfiguration* level)
{
	if (!offer || !level)
		return false;
	const fw::f32 price = chargedPrice(offer, level, false);
	// One order at a time: a second would overwrite the one already paid for.
	if (isMaterialsDeliveryPending() || price > m_money)
		return false;
	// The delivery time keeps the full length of the order while the countdown runs down from it.
	m_materialsDeliveryTime = m_materialsCountdown = offer->deliveryTime;
	m_orderedMaterials = offer->amount;
	m_money -= price;
	return true;
}

bool GLevelEconomy::buyWorkers(const GPurchaseOffer* offer, const GLevelConfiguration* level)
{
	if (!offer || !level)
		return false;
	const fw::f32 price = chargedPrice(offer, level, true);
	if (isWorkersTrainingPending() || price > m_money)
		return false;
	m_workersDeliveryTime = m_workersCountdown = offer->deliveryTime;
	// Workers are counted whole, so an amount of 2.5 brings 2.
	m_orderedWorkers = fw::truncateToInt(offer->amount);
	m_money -= price;
	return true;
}

bool GLevelEconomy::buyBuilding(GBuildingNode* building)
{
	if (!building || building->isOwnedByThePlayer())
		return false;
	// Read once before the building changes hands, so the amount checked is the amount charged.
	const fw::f32 price = building->getPrice();
	if (m_money < price)
		return false;
	building->setForSale(false);
	building->setOwned(true);
	// These types arrive unfinished; the alert is what GLevelWorks::startRestoring asks for.
	if (building->getType()->Type >= 3)
		building->setAlertIcon(GBuildingNode::ALERT_UNFINISHED);
	building->postSelectionChanged();
	m_money -= price;
	return true;
}

bool GLevelEconomy::sellBuilding(GBuildingNode* building)
{
	if (!building || !building->isOwnedByThePlayer() || !building->isForSale() || !building->isBuyRequestActive())
		return false;
	// Taken while the offer still stands, before clearOffersAndAlert ends it.
	const fw::s32 price = building->getSellPrice();
	building->clearOffersAndAlert();
	building->setOwned(false);
	m_money += static_cast<fw::f32>(price);
	return true;
}

void GLevelEconomy::spend(fw::f32 money, fw::f32 materials, fw::s32 workers)
{
	// Nothing is checked here and the figures can drop below 0. The total of workers stays, as the
	// crew is only busy.
	m_money -= money;
	m_freeWorkers -= workers;
	m_materials -= materials;
}

void GLevelEconomy::takeBack(fw::f32 materials, fw::s32 workers)
{
	m_materials += materials;
	m_freeWorkers += workers;
}
