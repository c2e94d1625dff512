// The serve-area index: its grid finds exactly the rectangles a walk over all of them finds, and a
// level recalculated through it gives every building the bonuses, sources, served buildings and
// income the walk over all buildings gives.

#include "LevelSceneSupport.h"

#include "level/buildings/GServeAreaIndex.h"
#include "level/scene/GLevelEconomy.h"

#include <gtest/gtest.h>

#include <random>

using namespace leveltest;

namespace
{
std::vector<GBuildingNode*> toVector(const fw::core::array<GBuildingNode*>& list)
{
	return std::vector<GBuildingNode*>(list.const_pointer(), list.const_pointer() + list.size());
}
} // namespace

TEST(ServeAreaIndex, GridFindsWhatTheWalkOverAllRectanglesFinds)
{
	// Coordinates on a coarse lattice make touching edges common; some rectangles are empty and
	// some have their corners swapped (a negative serve area), which the corner test still matches.
	std::mt19937 random(77);
	const auto coordinate = [&random](int range) { return static_cast<fw::s32>(random() % range) * 10 - 200; };
	// One grid built again for each layout, as the level's index is: nothing of the layout before
	// may stay behind in its cells.
	GRectGrid grid;
	for (int layout = 0; layout < 40; ++layout)
	{
		const int count = 1 + static_cast<int>(random() % 150);
		std::vector<fw::core::rect<fw::s32>> rects;
		for (int i = 0; i < count; ++i)
		{
			const fw::s32 x = coordinate(200), y = coordinate(120);
			const fw::s32 w = static_cast<fw::s32>(random() % 40) * 10 - (layout % 5 == 0 ? 60 : 0);
			const fw::s32 h = static_cast<fw::s32>(random() % 30) * 10 - (layout % 7 == 0 ? 40 : 0);
			rects.push_back(fw::core::rect<fw::s32>(x, y, x + w, y + h));
		}
		std::vector<fw::core::rect<fw::s32>> given = rects;
		grid.build(given);
		std::vector<fw::u32> found;
		for (int q = 0; q < 60; ++q)
		{
			const fw::s32 x = coordinate(260) - 300, y = coordinate(160) - 200;
			const fw::s32 w = static_cast<fw::s32>(random() % 80) * 10 - (q % 9 == 0 ? 100 : 0);
			const fw::s32 h = static_cast<fw::s32>(random() % 60) * 10 - (q % 11 == 0 ? 100 : 0);
			const fw::core::rect<fw::s32> area(x, y, x + w, y + h);
			std::vector<fw::u32> expected;
			for (fw::u32 i = 0; i < rects.size(); ++i)
				if (GRectGrid::overlaps(rects[i], area))
					expected.push_back(i);
			grid.query(area, found);
			ASSERT_EQ(expected, found) << "layout " << layout << ", query " << q;
		}
	}

	GRectGrid empty;
	std::vector<fw::core::rect<fw::s32>> none;
	empty.build(none);
	std::vector<fw::u32> found{7};
	empty.query(fw::core::rect<fw::s32>(0, 0, 10, 10), found);
	EXPECT_TRUE(found.empty());
}

TEST(ServeAreaIndex, RecalculationThroughTheIndexMatchesTheWalkOverAllBuildings)
{
	static const char* const kinds[] = {"Hotel1", "Hotel3", "Fountain", "Cafe", "Factory", "BuildingPlace"};
	std::mt19937 random(2024);
	for (int layout = 0; layout < 6; ++layout)
	{
		std::string buildings;
		std::vector<std::string> names;
		for (int i = 0; i < 60; ++i)
		{
			names.push_back("B" + std::to_string(i));
			buildings += building(names.back().c_str(), kinds[random() % 6], static_cast<int>(random() % 60) * 20,
				static_cast<int>(random() % 40) * 20, random() % 4 != 0);
		}
		CLevelRig rig(levelScene(buildings));
		// Some buildings broken or dirty, some under a work, some factories with a wider area.
		for (GBuildingNode* b : rig.buildingList())
		{
			const unsigned roll = random() % 10;
			if (roll == 0)
				b->setAlertIcon(GBuildingNode::ALERT_BROKEN);
			else if (roll == 1)
				b->setAlertIcon(GBuildingNode::ALERT_DIRTY);
			else if (roll == 2)
				b->setWork(GBuildingNode::WORK_REPAIR, nullptr);
			else if (roll == 3 && b->getType()->Type == 3)
				b->activateFeature(1);
		}
		rig.level->recalculate();
		ASSERT_EQ(nullptr, rig.level->getServeAreaIndex()) << "the index stands only during a recalculation";
		const std::vector<GBuildingNode*> all = rig.buildingList();
		std::vector<fw::f32> bonuses;
		std::vector<std::vector<GBuildingNode*>> sources;
		for (GBuildingNode* b : all)
		{
			bonuses.push_back(b->getIncomeBonusPercent());
			sources.push_back(toVector(b->getBonusSources()));
		}

		// The same level walked building by building.
		GLevelEconomy walked;
		walked.recalculate(rig.config.get(), rig.effects.get(), rig.level->getBuildings());
		EXPECT_EQ(rig.level->getEconomy().getIncome(), walked.getIncome()) << "layout " << layout;
		EXPECT_EQ(rig.level->getEconomy().getGuests(), walked.getGuests());
		EXPECT_EQ(rig.level->getEconomy().getPotentialIncome(), walked.getPotentialIncome());

		GServeAreaIndex index;
		index.build(rig.level->getBuildings());
		for (size_t i = 0; i < all.size(); ++i)
		{
			GBuildingNode* b = all[i];
			b->computeServeAreaBonus();
			EXPECT_EQ(bonuses[i], b->getIncomeBonusPercent()) << b->getName().c_str();
			EXPECT_EQ(sources[i], toVector(b->getBonusSources())) << b->getName().c_str();
			const GBuildingConfiguration* type = b->getType();
			fw::core::array<GBuildingNode*> indexed;
			index.findBuildingsIn(b->getServeRect(type), b, indexed);
			const fw::core::array<GBuildingNode*> walkedIn = b->getBuildingsInServeArea(type);
			if (type->ServeArea.X != 0.f || type->ServeArea.Y != 0.f)
			{
				EXPECT_EQ(toVector(walkedIn), toVector(indexed)) << b->getName().c_str();
			}
			fw::core::array<GBuildingNode*> over;
			index.findServeAreasOver(b->getSelfRect(), over);
			std::vector<GBuildingNode*> expectedOver;
			for (GBuildingNode* source : all)
			{
				const GBuildingConfiguration* sourceType = source->getType();
				if ((sourceType->ServeArea.X != 0.f || sourceType->ServeArea.Y != 0.f) &&
					GRectGrid::overlaps(b->getSelfRect(), source->getServeRect(sourceType)))
					expectedOver.push_back(source);
			}
			EXPECT_EQ(expectedOver, toVector(over)) << b->getName().c_str();
		}
	}
}
