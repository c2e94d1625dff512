// A money letter on a hotel that a work comes to, as the player sees it: the letter's amount, dial and
// envelope stay clear of the work's progress bar, inside the map and off the other buildings, and a
// click on the envelope still takes the letter.
#include "GamePlayTestSupport.h"
#include "TextFitSupport.h"

#include "level/works/GBuildingWork.h"
#include "widgets/ProgressBarNode.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace gameplaytest;
using textfit::describe;
using textfit::inside;
using textfit::overlap;
using textfit::Rect;

class MoneyLetterPlacement : public GamePlayGame
{
protected:
	// Pictures with their pixels: the envelope and the dial are drawn where their quads lie.
	void afterInit() override { texturing.reset(new CScopedTexturingDriver(device)); }
	void TearDown() override
	{
		texturing.reset();
		GamePlayGame::TearDown();
	}
	// A level that the means the works are given do not complete.
	std::string workingFolder() override
	{
		const std::string path = GamePlayGame::workingFolder();
		writeLevel("levels/letters/", configuration("1", "<Objective Type=\"Money\" Value=\"100000000\"/>"));
		return path;
	}

	// The progress bar that shows under the building; null while none does.
	static const BaseNode* shownBar(const BaseNode* node)
	{
		if (!node->isVisible())
			return nullptr;
		if (nodeCast<BaseProgressBarNode>(node))
			return node;
		for (const BaseNode* child : levelservices::items(node->getChildren()))
			if (const BaseNode* bar = shownBar(child))
				return bar;
		return nullptr;
	}

	// The letter's amount, dial and envelope as drawn now; empty while the building shows no letter.
	std::vector<std::pair<std::string, Rect>> letterParts(const GBuildingNode* b) const
	{
		std::vector<std::pair<std::string, Rect>> parts;
		const BaseNode* letter = b->findChildByNameId(id("MoneyLetter"), 1);
		if (!letter || !letter->isShownInTree())
			return parts;
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		for (const char* name : {"Text", "Progress", "Envelope"})
			if (const BaseNode* part = letter->findChildByNameId(id(name), 1))
				parts.push_back({name, drawnArea(part)});
		return parts;
	}

	// The map on the screen, past its objectives; the first place of its top row and the last of its
	// bottom row; and on a third place the player's server of the guests' request.
	void openMap(const char* map, GBuildingNode*& top, GBuildingNode*& bottom)
	{
		ASSERT_TRUE(loadScreen("levels/letters/", map)) << map;
		playPastObjectives();
		top = bottom = nullptr;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		{
			if (!top || b->getPosition().Y < top->getPosition().Y)
				top = b;
			if (!bottom || b->getPosition().Y >= bottom->getPosition().Y)
				bottom = b;
		}
		ASSERT_TRUE(top && bottom && top->getPosition().Y < bottom->getPosition().Y);
		const GBuildingConfiguration* server = nullptr;
		for (const auto& entry : game->getBuildings()->getBuildings())
			if (!server && entry.second->Level > 0 &&
				entry.second->ProvidedService == GBuildingNode::ALERT_FIRST_REQUEST + 1)
				server = entry.second.get();
		ASSERT_NE(nullptr, server);
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (b != top && b != bottom)
			{
				b->setType(server, false);
				b->setTemplateName(server->Name);
				b->setOwned(true);
				break;
			}
	}

	// The place made the player's idle inn, the means for any work given, and a letter come to it.
	void innWithALetter(GBuildingNode* hotel)
	{
		const GBuildingConfiguration* inn = game->getBuildings()->getBuilding(id("Camping1"));
		ASSERT_NE(nullptr, inn);
		// A serve runs to its end, and holds its server till then.
		if (hotel->getWorkCode() != GBuildingNode::WORK_NONE)
			hotel->abortWork();
		ASSERT_TRUE(advanceUntil(
			[&]
			{
				for (const GBuildingNode* b : levelservices::items(level->getBuildings()))
					if (b->getWorkCode() != GBuildingNode::WORK_NONE)
						return false;
				return true;
			},
			300000))
			<< "a work did not end";
		hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
		hotel->setType(inn, false);
		hotel->setTemplateName(inn->Name);
		hotel->setOwned(true);
		level->getEconomy().setMoney(1e6f);
		level->getEconomy().setMaterials(1000.f);
		level->getEconomy().setWorkers(50, 50);
		level->recalculate();
		// Letters come with an upgrade from the shop.
		level->getLevelConfiguration()->getModifierValues().CanReceiveMoneyLetters = true;
		hotel->msSinceMoneyLetter = 5000;
		ASSERT_TRUE(raiseLetter(hotel)) << "no letter came";
	}

	std::unique_ptr<CScopedTexturingDriver> texturing;
};
} // namespace

// Every work that shows a bar, started on a hotel of the top and of the bottom row that holds a
// letter, on a map of two rows and one of three: where the letter still shows beside the bar, each
// of its parts lies clear of the bar, inside the map and off every other building, and the envelope
// takes the click that collects it.
TEST_F(MoneyLetterPlacement, ALetterStaysWholeAndClickableBesideAWorksProgressBar)
{
	struct SWork
	{
		const char* name;
		std::function<bool(GBuildingNode*)> start;
		// The letter waits through the work (an upgrade); the others take it away.
		bool keepsLetter;
	};
	const SWork works[] = {
		{"an upgrade", [&](GBuildingNode* b) { return level->startUpgrade(b); }, true},
		{"a repair",
			[&](GBuildingNode* b)
			{
				b->setAlertIcon(GBuildingNode::ALERT_BROKEN);
				return level->startRepair(b);
			},
			false},
		{"a cleaning",
			[&](GBuildingNode* b)
			{
				b->setAlertIcon(GBuildingNode::ALERT_DIRTY);
				return level->startCleaning(b);
			},
			false},
		{"a demolition", [&](GBuildingNode* b) { return level->startDestroy(b); }, false},
		// Last: the player cannot stop a serve.
		{"a serve",
			[&](GBuildingNode* b)
			{
				b->setAlertIcon(GBuildingNode::ALERT_FIRST_REQUEST + 1);
				return level->startCustomServe(b);
			},
			false},
	};
	u32 shownBeside = 0;
	for (const char* map : {"levels/level2/Level.oscn", "levels/level3/Level.oscn"})
	{
		if (level)
		{
			ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
		}
		GBuildingNode* top = nullptr;
		GBuildingNode* bottom = nullptr;
		ASSERT_NO_FATAL_FAILURE(openMap(map, top, bottom));
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		const Rect mapArea(windowPointOf(level.get(), 0.f, 0.f),
			windowPointOf(level.get(), level->getBounds().X, level->getBounds().Y));
		for (GBuildingNode* hotel : {top, bottom})
			for (const SWork& work : works)
			{
				SCOPED_TRACE(std::string(map) + ", " + hotel->getName().c_str() + ", " + work.name);
				// The player's inn, idle, and the means for any work.
				ASSERT_NO_FATAL_FAILURE(innWithALetter(hotel));
				ASSERT_TRUE(work.start(hotel)) << "the work did not start";
				// The crews' bars show once they are there.
				ASSERT_TRUE(advanceUntil([&] { return shownBar(hotel) != nullptr; }, 60000)) << "no bar showed";
				advance(100);
				const BaseNode* bar = shownBar(hotel);
				ASSERT_NE(nullptr, bar);
				device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
				const Rect barArea = drawnArea(bar);
				const std::vector<std::pair<std::string, Rect>> parts = letterParts(hotel);
				ASSERT_EQ(work.keepsLetter, !parts.empty()) << "the letter shows beside the bar";
				for (const auto& part : parts)
				{
					SCOPED_TRACE(part.first + " at " + describe(part.second));
					EXPECT_FALSE(overlap(part.second, barArea)) << "over the bar at " << describe(barArea);
					EXPECT_TRUE(inside(part.second, mapArea)) << "off the map at " << describe(mapArea);
					for (const GBuildingNode* other : levelservices::items(level->getBuildings()))
						if (other != hotel)
						{
							EXPECT_FALSE(overlap(part.second, drawnArea(other)))
								<< "over " << other->getName().c_str() << " at " << describe(drawnArea(other));
						}
				}
				if (parts.empty())
					continue;
				++shownBeside;
				const f32 money = level->getEconomy().getMoney();
				clickAtSpot(device, parts.back().second.getCenter());
				advance(600);
				EXPECT_FALSE(level->hasMoneyLetter(hotel)) << "the click on the envelope left the letter";
				EXPECT_LT(money, level->getEconomy().getMoney());
			}
	}
	EXPECT_EQ(4u, shownBeside);
}

// The letter steps clear of the bar as the upgrade starts, though the level stands paused, and back to
// its place in front of the inn once the player stops the work.
TEST_F(MoneyLetterPlacement, TheLetterMovesAsTheUpgradeStartsAndComesBackWhenItStops)
{
	GBuildingNode* top = nullptr;
	GBuildingNode* bottom = nullptr;
	ASSERT_NO_FATAL_FAILURE(openMap("levels/level2/Level.oscn", top, bottom));
	ASSERT_NO_FATAL_FAILURE(innWithALetter(top));
	const std::vector<std::pair<std::string, Rect>> before = letterParts(top);
	ASSERT_EQ(3u, before.size());
	offerGameMessage(level.get(), new GPauseRequestMessage(true));
	ASSERT_TRUE(level->startUpgrade(top));
	advance(100);
	const BaseNode* bar = shownBar(top);
	ASSERT_NE(nullptr, bar);
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	const Rect barArea = drawnArea(bar);
	const std::vector<std::pair<std::string, Rect>> during = letterParts(top);
	ASSERT_EQ(3u, during.size());
	for (const auto& part : during)
		EXPECT_FALSE(overlap(part.second, barArea))
			<< part.first << " at " << describe(part.second) << " over the bar at " << describe(barArea);
	top->abortWork();
	advance(100);
	ASSERT_EQ(nullptr, shownBar(top));
	const std::vector<std::pair<std::string, Rect>> after = letterParts(top);
	ASSERT_EQ(before.size(), after.size());
	for (size_t i = 0; i < before.size(); ++i)
		EXPECT_TRUE(before[i].second == after[i].second)
			<< before[i].first << " was at " << describe(before[i].second) << ", is at " << describe(after[i].second);
}
