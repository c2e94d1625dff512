// How the objectives test themselves against a running level and what they show.

#include "core/TextFormat.h"
#include "core/TextParsing.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GLevelObjective.h"
#include "level/scene/GGameLevelScene.h"
#include "level/scene/LevelServices.h"

#include <cmath>

namespace
{
// The goal is taken in 64 bits because target() returns that; 3 and 5 give "3/5".
fw::core::stringw ratio(fw::s32 have, fw::s64 want)
{
	fw::core::stringw text(have);
	text += L"/";
	text += fw::core::stringw(static_cast<long>(want));
	return text;
}

// For display only: the text shows whole amounts, while isComplete compares the floats themselves.
fw::core::stringw moneyRatio(const GGameLevelScene* level, fw::f32 have, fw::f32 want)
{
	fw::core::stringw text = levelservices::moneyText(level, levelservices::roundToInt(have));
	text += L"/";
	text += levelservices::moneyText(level, fw::truncateToInt(want));
	return text;
}

// A little is missing of a sum: a tenth of the goal at most.
bool littleShort(fw::f32 have, fw::f32 want)
{
	// A goal of 5000 allows about 500 to be missing, so 4600 passes and 4400 does not. A sum above
	// a positive goal passes too, as the difference is negative.
	return want - have <= want * 0.1f;
}

// A few are missing of a count: two, or a tenth of a larger goal.
bool fewShort(fw::s32 have, fw::s32 want)
{
	// Widened before the subtraction, which could overflow 32 bits for extreme values. With a goal
	// of 10 the fixed two decide, so 8 passes and 7 fails; with a goal of 50 the tenth decides, so
	// 46 passes and 44 fails.
	const fw::s64 missing = static_cast<fw::s64>(want) - have;
	return missing <= 2 || static_cast<fw::f32>(missing) <= static_cast<fw::f32>(want) * 0.1f;
}

// Ownership alone is not enough: a building for sale, with an alert or under repair does not
// count. Construction and destroy work are not tested here, since countedType handles them where a
// caller uses it.
bool countsAsOwned(const GBuildingNode* building)
{
	return building->isOwnedByThePlayer() && !building->isForSale() &&
		building->getAlert() == GBuildingNode::ALERT_NONE && building->getWorkCode() != GBuildingNode::WORK_REPAIR;
}

// The type a building counts as: none under a destroy work, the previous one under construction;
// none for an empty place.
const GBuildingConfiguration* countedType(const GBuildingNode* building)
{
	if (building->getWorkCode() == GBuildingNode::WORK_DESTROY)
		return nullptr;
	// A building being converted keeps counting as its old type until the construction work ends.
	// If the previous type is null or has Level 0, it counts as nothing until then.
	const GBuildingConfiguration* type =
		building->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION ? building->getPreviousType() : building->getType();
	return type && type->Level != 0 ? type : nullptr;
}
} // namespace

// Reaching the goal exactly is enough. Nothing is remembered, so the answer turns false again when
// the money drops below the goal.
bool GMoneyObjective::isComplete(GGameLevelScene* level) const
{
	return FloatValue <= level->getEconomy().getMoney();
}

bool GMoneyObjective::isNearlyComplete(GGameLevelScene* level) const
{
	return littleShort(level->getEconomy().getMoney(), FloatValue);
}

fw::core::stringw GMoneyObjective::getProgressText(GGameLevelScene* level) const
{
	return moneyRatio(level, level->getEconomy().getMoney(), FloatValue);
}

bool GIncomeObjective::isComplete(GGameLevelScene* level) const
{
	return FloatValue <= level->getEconomy().getIncome();
}

bool GIncomeObjective::isNearlyComplete(GGameLevelScene* level) const
{
	return littleShort(level->getEconomy().getIncome(), FloatValue);
}

// The flag only selects the dictionary key; both texts get the same goal, cut to a whole number
// and grouped with commas.
fw::core::stringw GIncomeObjective::getDisplayName(const fw::BaseNode* node, bool full) const
{
	return levelservices::formatText(node, full ? "Obj_IncomeFull" : "Obj_Income",
		fw::formatThousands(fw::truncateToInt(FloatValue), L','));
}

fw::core::stringw GIncomeObjective::getProgressText(GGameLevelScene* level) const
{
	return moneyRatio(level, level->getEconomy().getIncome(), FloatValue);
}

bool GWorkersObjective::isComplete(GGameLevelScene* level) const
{
	return level->getEconomy().getAllWorkers() >= IntValue;
}

// Workers are counted in whole units, so the count rule with its fixed allowance of two applies
// instead of the one for sums.
bool GWorkersObjective::isNearlyComplete(GGameLevelScene* level) const
{
	return fewShort(level->getEconomy().getAllWorkers(), IntValue);
}

fw::core::stringw GWorkersObjective::getDisplayName(const fw::BaseNode* node, bool) const
{
	return levelservices::formatText(node, "Obj_Workers", fw::core::stringw(IntValue));
}

fw::core::stringw GWorkersObjective::getProgressText(GGameLevelScene* level) const
{
	return ratio(level->getEconomy().getAllWorkers(), IntValue);
}

bool GGuestsCountObjective::isComplete(GGameLevelScene* level) const
{
	return level->getEconomy().getGuests() >= IntValue;
}

bool GGuestsCountObjective::isNearlyComplete(GGameLevelScene* level) const
{
	return fewShort(level->getEconomy().getGuests(), IntValue);
}

fw::core::stringw GGuestsCountObjective::getDisplayName(const fw::BaseNode* node, bool) const
{
	return levelservices::formatText(node, "Obj_HaveGuests", fw::core::stringw(IntValue));
}

fw::core::stringw GGuestsCountObjective::getProgressText(GGameLevelScene* level) const
{
	return ratio(level->getEconomy().getGuests(), IntValue);
}

// A building must pass the ownership test if MustOwn is set, then one minimum, then the type and
// place filters. A set MinIncomeBonus takes the place of the MinServedGuests test; the two are not
// combined.
fw::s32 GHaveTypedBuildingsCountObjective::count(const GGameLevelScene* level) const
{
	// A marker is used instead of 0 because 0 is a real minimum: buildings with a negative bonus
	// fail it.
	const bool bonusSet = MinIncomeBonus != OBJECTIVE_NO_MIN_INCOME_BONUS;
	fw::s32 total = 0;
	for (const GBuildingNode* building : levelservices::items(level->getBuildings()))
	{
		if (MustOwn && !countsAsOwned(building))
			continue;
		// What the buildings around give: a goal of a fountain's bonus is not met by a hall's bonus
		// on a lucky plot.
		if (bonusSet)
		{
			if (building->getServeAreaBonusPercent() < MinIncomeBonus)
				continue;
		}
		else if (MinServedGuests > 0 && building->countServedGuests(building->getType()) < MinServedGuests)
			continue;
		const GBuildingConfiguration* type = building->getType();
		// With a bonus minimum and no type list the building goes by its current type, whatever
		// work is under way. In all other cases countedType decides, which drops empty places and
		// buildings being destroyed.
		if (!bonusSet || !BuildingTypes.empty())
		{
			type = countedType(building);
			if (!type)
				continue;
		}
		if (levelservices::passesFilter(BuildingTypes, type->Name) &&
			levelservices::passesFilter(PlaceNames, building->getNameId()))
			++total;
	}
	return total;
}

bool GHaveTypedBuildingsCountObjective::isComplete(GGameLevelScene* level) const
{
	return count(level) >= IntValue;
}

fw::core::stringw GHaveTypedBuildingsCountObjective::getProgressText(GGameLevelScene* level) const
{
	return ratio(count(level), IntValue);
}

// Counts at most IntValue buildings for each listed type, so a surplus of one type cannot stand in
// for another. With two types and a Value of 2, three buildings of the first and one of the second
// give 2 + 1 = 3 out of 4.
fw::s32 GHaveEachTypeBuildingsCountObjective::count(const GGameLevelScene* level) const
{
	// One counter for each entry of BuildingTypes, at the same index.
	fw::core::array<fw::s32> counters;
	for (fw::u32 i = 0; i < BuildingTypes.size(); ++i)
		counters.push_back(0);
	for (const GBuildingNode* building : levelservices::items(level->getBuildings()))
	{
		if (MustOwn && !countsAsOwned(building))
			continue;
		if (BuildingTypes.empty())
			continue;
		const GBuildingConfiguration* type = countedType(building);
		if (!type)
			continue;
		for (fw::u32 i = 0; i < BuildingTypes.size(); ++i)
			if (BuildingTypes[i] == type->Name)
			{
				if (counters[i] < IntValue)
					++counters[i];
				// A building adds to one counter at most.
				break;
			}
	}
	fw::s32 total = 0;
	for (fw::u32 i = 0; i < counters.size(); ++i)
		total += counters[i];
	return total;
}

// In 64 bits: a configuration's Value may be anything up to the int range, times many types.
fw::s64 GHaveEachTypeBuildingsCountObjective::target() const
{
	// Both factors are widened first; casting only the product would come after the overflow.
	return static_cast<fw::s64>(IntValue) * static_cast<fw::s64>(BuildingTypes.size());
}

// Because the counters stop at IntValue, the sum reaches a positive target only when every listed
// type has its full number.
bool GHaveEachTypeBuildingsCountObjective::isComplete(GGameLevelScene* level) const
{
	return count(level) >= target();
}

fw::core::stringw GHaveEachTypeBuildingsCountObjective::getProgressText(GGameLevelScene* level) const
{
	return ratio(count(level), target());
}

// Goes by recorded actions, not by the buildings as they stand now. Each matching record adds one,
// so the same place can count several times.
fw::s32 GTypedHistoryActionsCountObjective::count(const GGameLevelScene* level) const
{
	fw::s32 total = 0;
	const fw::core::array<GLevelHistoryRecord>& history = level->getHistory();
	for (fw::u32 i = 0; i < history.size(); ++i)
		if (history[i].kind == Action && levelservices::passesFilter(BuildingTypes, history[i].buildingType) &&
			levelservices::passesFilter(PlaceNames, history[i].place))
			++total;
	return total;
}

bool GTypedHistoryActionsCountObjective::isComplete(GGameLevelScene* level) const
{
	return count(level) >= IntValue;
}

fw::core::stringw GTypedHistoryActionsCountObjective::getProgressText(GGameLevelScene* level) const
{
	return ratio(count(level), IntValue);
}

// Each pair of type and feature takes the first suitable building that no earlier pair has taken.
// Two identical pairs therefore need two buildings.
fw::s32 GHaveConcurrentFeaturesObjective::count(const GGameLevelScene* level) const
{
	const fw::core::array<GBuildingNode*>& buildings = level->getBuildings();
	// Flags parallel to the building list, kept across the pairs so that one building cannot fill
	// two of them.
	fw::core::array<bool> used;
	for (fw::u32 i = 0; i < buildings.size(); ++i)
		used.push_back(false);
	fw::s32 total = 0;
	// Both lists are public members, so the shorter size is taken again here to keep the indexing
	// within bounds.
	const fw::u32 pairs = fw::core::min_(BuildingTypes.size(), FeatureIndices.size());
	for (fw::u32 pair = 0; pair < pairs; ++pair)
		for (fw::u32 i = 0; i < buildings.size(); ++i)
		{
			const GBuildingNode* building = buildings[i];
			// Ownership is always required for this kind, which has no MustOwn switch.
			if (used[i] || !building->isOwnedByThePlayer() || building->isForSale() ||
				building->getAlert() != GBuildingNode::ALERT_NONE ||
				building->getWorkCode() == GBuildingNode::WORK_DESTROY ||
				building->getWorkCode() == GBuildingNode::WORK_REPAIR)
				continue;
			const GBuildingConfiguration* type = countedType(building);
			if (!type || type->Name != BuildingTypes[pair] || building->getFeatureState(FeatureIndices[pair]) != 1)
				continue;
			used[i] = true;
			++total;
			// The pair is filled, so the search moves on to the next pair, starting again from the
			// first building.
			break;
		}
	return total;
}

bool GHaveConcurrentFeaturesObjective::isComplete(GGameLevelScene* level) const
{
	// Once the flag is set the buildings are no longer counted, so a feature that ends later does
	// not undo the objective; reset clears the flag. It is mutable because this method is const.
	if (!m_latched && count(level) >= static_cast<fw::s32>(BuildingTypes.size()))
		m_latched = true;
	return m_latched;
}

fw::core::stringw GHaveConcurrentFeaturesObjective::getProgressText(GGameLevelScene* level) const
{
	// Counts afresh and ignores the latch, so the text can fall below the goal while the objective
	// stays complete.
	return ratio(count(level), static_cast<fw::s32>(BuildingTypes.size()));
}
