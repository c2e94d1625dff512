// The boxes of the first levels' tutorials where they stand as a player meets them: each box shown in
// the state its hint shows in, the player having done what the hints before it asked. A box hides
// nothing it is about, and its Skip lies over none of the player's buildings, where a click meant for
// the street would end the tutorial for good.
#include "GamePlayTestSupport.h"
#include "TextFitSupport.h"

#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GGameMessages.h"
#include "level/data/GLevelConfiguration.h"
#include "level/scene/LevelServices.h"
#include "widgets/ListNode.h"
#include "widgets/TextNode.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace gameplaytest;
using textfit::describe;
using textfit::inside;
using textfit::overlap;
using textfit::Rect;

// The gameplay screen over a shipped level and its tutorial, with pictures that have their pixels: the
// buttons take the pointer where their looks are opaque.
class TutorialBoxes : public GamePlayGame
{
protected:
	void afterInit() override { texturing.reset(new CScopedTexturingDriver(device)); }
	void TearDown() override
	{
		texturing.reset();
		GamePlayGame::TearDown();
	}

	std::vector<GBuildingNode*> buildings() const
	{
		std::vector<GBuildingNode*> out;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (b->isVisible())
				out.push_back(b);
		return out;
	}

	// Where the tips of the hint's arrows are in the window, with the arrows' own pictures.
	std::vector<std::pair<core::vector2df, Rect>> arrows() const
	{
		std::vector<std::pair<core::vector2df, Rect>> out;
		BaseNode* layer = controller->getArrowNode();
		if (!layer)
			return out;
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		for (BaseNode* arrow : levelservices::items(layer->getChildren()))
			if (arrow->isShownInTree())
				out.push_back({windowPointOf(arrow, 0.f, 0.f), drawnArea(arrow)});
		return out;
	}

	// The buildings the hint's actions name, by place or by type.
	std::vector<GBuildingNode*> named(const SWalkedHint& hint) const
	{
		std::vector<GBuildingNode*> out;
		for (const auto& action : hint.actions)
			for (const char* attribute : {"BuildingTypes", "Buildings", "PlaceNames", "Controls"})
				for (const std::string& name : hint.names(action.first.c_str(), attribute))
					for (GBuildingNode* b : buildings())
						if (name == b->getName().c_str() || name == typeNameOf(b))
							out.push_back(b);
		return out;
	}

	// The box as it shows now, against what it is about: the buildings its actions name, its arrows
	// and the buildings they point at, and what the earlier hints had the player choose and build;
	// its Skip against every building of the player's.
	void expectBoxClear(const SWalkedHint& hint)
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		BaseNode* window = controller->getWindow();
		ASSERT_TRUE(window && window->isShownInTree()) << "no box";
		// The window itself only holds its parts.
		Rect box;
		bool any = false;
		for (const BaseNode* part : levelservices::items(window->getChildren()))
			collectDrawn(part, box, any);
		ASSERT_TRUE(any) << "the box draws nothing";
		const BaseNode* skip = window->findChildByNameId(id("SkipTutorialButton"), 1);
		ASSERT_TRUE(skip && skip->isShownInTree()) << "no Skip";
		const Rect skipArea = drawnArea(skip);
		++boxes;

		Rect screenArea, panel;
		bool on = false, onPanel = false;
		addLocal(screen.get(), Rect(0.f, 0.f, screen->getBounds().X, screen->getBounds().Y), screenArea, on);
		const BaseNode* tabs = shownOnScreen("ActionsTabScene");
		ASSERT_NE(nullptr, tabs);
		addLocal(tabs, Rect(0.f, 0.f, tabs->getBounds().X, tabs->getBounds().Y), panel, onPanel);
		EXPECT_TRUE(inside(box, screenArea)) << "the box at " << describe(box) << " leaves the screen";
		EXPECT_FALSE(overlap(box, panel)) << "the box at " << describe(box) << " lies over the panel";

		std::vector<std::pair<std::string, Rect>> about;
		for (GBuildingNode* b : named(hint))
			about.push_back({std::string("the named ") + b->getName().c_str(), drawnArea(b)});
		for (const auto& arrow : arrows())
		{
			about.push_back({"its arrow", arrow.second});
			for (GBuildingNode* b : buildings())
				if (drawnArea(b).isPointInside(arrow.first))
				{
					about.push_back(
						{std::string("the ") + b->getName().c_str() + " its arrow points at", drawnArea(b)});
					++pointedAt;
				}
		}
		for (GBuildingNode* b : chosen)
		{
			about.push_back({std::string("the ") + b->getName().c_str() + " chosen before", drawnArea(b)});
			++chosenChecked;
		}
		for (const auto& thing : about)
			EXPECT_FALSE(overlap(box, thing.second))
				<< "the box at " << describe(box) << " hides " << thing.first << " at " << describe(thing.second);

		// The player's empty lots too: the next hint may ask them to click one.
		for (GBuildingNode* b : buildings())
			if (b->isOwnedByThePlayer() && b->getType())
			{
				const Rect area = drawnArea(b);
				EXPECT_FALSE(overlap(skipArea, area))
					<< "Skip at " << describe(skipArea) << " lies over the player's " << typeNameOf(b) << " on "
					<< b->getName().c_str() << " at " << describe(area);
				++skipChecked;
			}
	}

	void clickNode(const BaseNode* node)
	{
		clickAtSpot(device, drawnMiddleOf(device, node));
		// The press look plays before a press counts.
		advance(600);
	}
	void clickBuilding(GBuildingNode* b)
	{
		core::vector2df point;
		ASSERT_TRUE(freePointOf(device, b, controller.get(), point)) << b->getName().c_str();
		clickAtSpot(device, point);
		advance(600);
		choose(b);
	}
	void choose(GBuildingNode* b)
	{
		if (std::find(chosen.begin(), chosen.end(), b) == chosen.end())
			chosen.push_back(b);
	}

	// What is built by a build list's item stands on the place chosen for it.
	void pressListItem(const std::string& name, s32 item)
	{
		ListNode* list = nodeCast<ListNode>(shownOnScreen(name));
		ASSERT_NE(nullptr, list) << name;
		const s32 element = list->itemToElement(item);
		ASSERT_GE(element, 0) << name << " " << item;
		GBuildingNode* place = level->getSelectedBuilding();
		clickNode(list->getElement(static_cast<u32>(element)));
		if (place)
			choose(place);
	}

	// The building of one of the hint's types its arrow points at, else the first of them.
	GBuildingNode* buildingToPress(const SWalkedHint& hint) const
	{
		const std::vector<std::string> types = hint.names("BuildingPress", "BuildingTypes");
		const auto tips = arrows();
		GBuildingNode* first = nullptr;
		for (GBuildingNode* b : buildings())
		{
			if (std::find(types.begin(), types.end(), typeNameOf(b)) == types.end())
				continue;
			for (const auto& tip : tips)
				if (drawnArea(b).isPointInside(tip.first))
					return b;
			first = first ? first : b;
		}
		return first;
	}

	// Does what the hint asks, as the player; a hint that waits for the street is left to the clock,
	// or given the dirt or the letter it waits for.
	void completeHint(const SWalkedHint& hint)
	{
		if (hint.messageBox)
		{
			const BaseNode* ok = controller->getWindow()->findChildByNameId(id("Button"), 1);
			ASSERT_TRUE(ok && ok->isShownInTree());
			clickNode(ok);
		}
		else if (hint.has("BuildingPress"))
		{
			GBuildingNode* b = buildingToPress(hint);
			ASSERT_NE(nullptr, b) << "nothing to press";
			ASSERT_NO_FATAL_FAILURE(clickBuilding(b));
		}
		else if (hint.has("ControlPress"))
		{
			const std::string name = hint.names("ControlPress", "Controls").at(0);
			if (GBuildingNode* b = building(name.c_str()))
			{
				ASSERT_NO_FATAL_FAILURE(clickBuilding(b));
			}
			else
			{
				const BaseNode* control = shownOnScreen(name);
				ASSERT_NE(nullptr, control) << name;
				clickNode(control);
			}
		}
		else if (hint.has("ListItemPress"))
		{
			const auto& press = *std::find_if(hint.actions.begin(), hint.actions.end(),
				[](const auto& action) { return action.first == "ListItemPress"; });
			ASSERT_NO_FATAL_FAILURE(
				pressListItem(press.second.at("List"), std::atoi(press.second.at("Indices").c_str())));
		}
		else if (hint.has("WaitDirty") || hint.has("WaitLetter"))
			for (GBuildingNode* b : buildings())
				if (b->isOwnedByThePlayer() && b->isWorking())
				{
					if (hint.has("WaitDirty"))
						raiseDirt(b);
					else
						raiseLetter(b);
					break;
				}
	}

	void walk(const std::string& levelName, s32 levelIndex)
	{
		// The level and its tutorial as shipped: nothing but the walk changes the street.
		ASSERT_NO_FATAL_FAILURE(loadShippedTutorial(levelName, levelIndex, "boxes", hints, controller));
		chosen.clear();
		for (u32 guard = 0; controller->getCurrentHint() < static_cast<s32>(hints.size()) && guard < 40; ++guard)
		{
			const s32 index = controller->getCurrentHint();
			const SWalkedHint& hint = hints[static_cast<u32>(index)];
			SCOPED_TRACE("hint " + std::to_string(index) + " " + hint.text);
			// Past the box's press guard, which counts from the first frame that draws it.
			device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
			advance(600);
			if (!hint.text.empty())
			{
				EXPECT_NO_FATAL_FAILURE(expectBoxClear(hint));
			}
			ASSERT_NO_FATAL_FAILURE(completeHint(hint));
			ASSERT_TRUE(advanceUntil([&] { return controller->getCurrentHint() != index; }, 130000))
				<< "the hint did not end";
		}
		EXPECT_EQ(static_cast<s32>(hints.size()), controller->getCurrentHint()) << "the tutorial did not reach its end";
	}

	std::unique_ptr<CScopedTexturingDriver> texturing;
	std::vector<SWalkedHint> hints;
	CRefHolder<GTutorialController> controller;
	// The buildings the player chose and built on as the earlier hints asked.
	std::vector<GBuildingNode*> chosen;
	u32 boxes = 0, pointedAt = 0, chosenChecked = 0, skipChecked = 0;
};

// A box, pausing the level or not, stands over neither the building or place it names or points at
// nor what the hints before it had the player choose or build (the inn praised once built); its Skip
// lies over none of the player's buildings (the player who clicks the inn as the box says would skip
// the tutorial for good).
TEST_F(TutorialBoxes, NoBoxHidesWhatItIsAboutAndNoSkipLiesOverABuildingOfThePlayers)
{
	for (s32 levelIndex = 0; levelIndex < 3; ++levelIndex)
	{
		const std::string levelName = "level" + std::to_string(levelIndex + 1);
		SCOPED_TRACE(levelName);
		EXPECT_NO_FATAL_FAILURE(walk(levelName, levelIndex));
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
	EXPECT_GE(boxes, 25u);
	EXPECT_GT(pointedAt, 0u) << "no box's arrow points at a building";
	EXPECT_GT(chosenChecked, 0u) << "no box came after a hint that had the player choose a place";
	EXPECT_GT(skipChecked, 0u);
}
} // namespace
