// The boxes of the first levels' tutorials where they stand as a player meets them: each box shown in
// the state its hint shows in, the player having done what the hints before it asked, once for every
// choice those hints accept (each empty place a "click an empty place" hint takes, the building then
// built on it). A box hides nothing it is about nor any panel of the screen's, and its Skip lies over
// none of the player's buildings, where a click meant for the street would end the tutorial for good.
#include "GamePlayTestSupport.h"
#include "TextFitSupport.h"

#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GGameMessages.h"
#include "level/data/GLevelConfiguration.h"
#include "level/scene/LevelServices.h"
#include "widgets/ListNode.h"
#include "widgets/TextNode.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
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

// Whether the sentence names a building of the type: by its whole name ("the Ferris Wheel"), by the
// last word of it ("the hall"), or, for a hotel, as the texts call any hotel ("a hotel", "two inns").
bool names(const std::string& sentence, const GBuildingConfiguration* type)
{
	const std::string name = shippedWords(std::string("%") + type->DisplayName.c_str() + "%");
	if (name.empty() || name.front() == '%')
		return false;
	std::vector<std::string> words{name, name.substr(name.find_last_of(' ') + 1)};
	if (type->Type == 0 && type->Level > 0)
		words.insert(words.end(), {"hotel", "inn"});
	for (const std::string& word : words)
		if (std::regex_search(sentence, std::regex("\\b" + word + "s?\\b", std::regex::icase)))
			return true;
	return false;
}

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

	// The box as it shows now, against what it is about: every building and empty place of the
	// player's (what the earlier hints had them choose and build among them), the buildings a box of
	// the level tells them to buy, the buildings its actions or its text name, its arrows and the
	// buildings they point at; its Skip against every building of the player's.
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
		// The rest of the screen's own panels and controls over the street, each as it draws while it shows.
		for (const char* part : {"TopBar", "GoalsButton", "HelpButton", "MenuButton", "GoalsBoard"})
		{
			const BaseNode* shown = shownOnScreen(part);
			if (!shown)
				continue;
			const Rect area = drawnArea(shown);
			EXPECT_FALSE(overlap(box, area))
				<< "the box at " << describe(box) << " lies over the " << part << " at " << describe(area);
			++hudChecked;
		}

		std::vector<std::pair<std::string, Rect>> about;
		const std::string said = shippedWords(hint.text);
		for (GBuildingNode* b : buildings())
		{
			const std::string what = typeNameOf(b) + " on " + b->getName().c_str();
			if (b->isOwnedByThePlayer() && b->getType())
			{
				about.push_back({"the player's " + what, drawnArea(b)});
				++playersChecked;
			}
			else if (std::find(toBuy.begin(), toBuy.end(), b) != toBuy.end())
			{
				about.push_back({"the " + what + " a box tells the player to buy", drawnArea(b)});
				++toBuyChecked;
			}
			else if (b->getType() && names(said, b->getType()))
			{
				about.push_back({"the " + what + " its text names", drawnArea(b)});
				++namedChecked;
			}
		}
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

	// The buildings of other owners that the arrows of the level's hints point at: a tutorial shows the
	// player a building that is not theirs only to tell them to buy it.
	void findBuildingsToBuy(const std::string& levelName)
	{
		toBuy.clear();
		std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/levels/" + levelName + "/Tutorial.xml");
		const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		static const std::regex arrow("<Arrow Position=\"(-?[0-9.]+);(-?[0-9.]+)");
		const BaseNode* layer = controller->getArrowNode();
		ASSERT_NE(nullptr, layer);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		for (std::sregex_iterator at(file.begin(), file.end(), arrow), end; at != end; ++at)
		{
			const core::vector2df tip = windowPointOf(layer, std::stof((*at)[1]), std::stof((*at)[2]));
			for (GBuildingNode* b : buildings())
				if (!b->isOwnedByThePlayer() && drawnArea(b).isPointInside(tip) &&
					std::find(toBuy.begin(), toBuy.end(), b) == toBuy.end())
					toBuy.push_back(b);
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
	}

	void pressListItem(const std::string& name, s32 item)
	{
		ListNode* list = nodeCast<ListNode>(shownOnScreen(name));
		ASSERT_NE(nullptr, list) << name;
		const s32 element = list->itemToElement(item);
		ASSERT_GE(element, 0) << name << " " << item;
		clickNode(list->getElement(static_cast<u32>(element)));
	}

	// Every building a press of which ends the hint: each of its types, wherever it stands.
	std::vector<GBuildingNode*> accepted(const SWalkedHint& hint) const
	{
		const std::vector<std::string> types = hint.names("BuildingPress", "BuildingTypes");
		std::vector<GBuildingNode*> out;
		for (GBuildingNode* b : buildings())
			if (std::find(types.begin(), types.end(), typeNameOf(b)) != types.end())
				out.push_back(b);
		return out;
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
			// The choice the walk takes here, the first one on a hint it has not met before.
			const std::vector<GBuildingNode*> choices = accepted(hint);
			ASSERT_FALSE(choices.empty()) << "nothing to press";
			const size_t at = counts.size();
			counts.push_back(static_cast<u32>(choices.size()));
			GBuildingNode* b = choices.at(at < path.size() ? path[at] : 0);
			taken += std::string(taken.empty() ? "" : ", ") + b->getName().c_str();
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
			// The tips wait for dirt or a letter on a building of the player's, which not every one takes.
			for (GBuildingNode* b : buildings())
				if (b->isOwnedByThePlayer() && b->isWorking() &&
					(hint.has("WaitDirty") ? raiseDirt(b) : raiseLetter(b)))
					break;
	}

	// One walk through the level's tutorial, taking the path's choices at the hints that offer some;
	// counts says how many each of them offered.
	void walk(const std::string& levelName, s32 levelIndex)
	{
		// The level and its tutorial as shipped: nothing but the walk changes the street.
		ASSERT_NO_FATAL_FAILURE(loadShippedTutorial(levelName, levelIndex, "boxes", hints, controller));
		ASSERT_NO_FATAL_FAILURE(findBuildingsToBuy(levelName));
		counts.clear();
		taken.clear();
		for (u32 guard = 0; controller->getCurrentHint() < static_cast<s32>(hints.size()) && guard < 40; ++guard)
		{
			const s32 index = controller->getCurrentHint();
			const SWalkedHint& hint = hints[static_cast<u32>(index)];
			SCOPED_TRACE("hint " + std::to_string(index) + " " + hint.text +
				(taken.empty() ? std::string() : " after choosing " + taken));
			// Past the box's press guard, and that of what came under the pointer, which count from the first
			// frame that draws them.
			playFramed(600);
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

	// Walks the level once for every combination of the choices its hints accept.
	void walkEveryChoice(const std::string& levelName, s32 levelIndex)
	{
		path.clear();
		for (u32 guard = 0; guard < 40; ++guard)
		{
			EXPECT_NO_FATAL_FAILURE(walk(levelName, levelIndex));
			ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
			++walks;
			// The next combination: the last choice that has one more taken, those after it from the first.
			path.resize(counts.size(), 0);
			size_t next = counts.size();
			while (next > 0 && path[next - 1] + 1 >= counts[next - 1])
				--next;
			if (next == 0)
				return;
			path.resize(next);
			++path[next - 1];
		}
		FAIL() << "the choices do not come to an end";
	}

	std::unique_ptr<CScopedTexturingDriver> texturing;
	std::vector<SWalkedHint> hints;
	CRefHolder<GTutorialController> controller;
	std::vector<GBuildingNode*> toBuy;
	// The choice taken at each hint that offers some, by its index among the buildings it accepts;
	// how many each offered on the last walk, and the places taken, by name.
	std::vector<u32> path, counts;
	std::string taken;
	u32 boxes = 0, walks = 0, pointedAt = 0, playersChecked = 0, toBuyChecked = 0, namedChecked = 0, skipChecked = 0,
		hudChecked = 0;
};

// A box, pausing the level or not, stands over no panel or control of the screen's (the bars, the
// goals board, the tabs), nor over any building or empty place of the player's, whichever
// place they chose to build on, over none that a box tells them to buy or that its text names, nor
// over what it points at; its Skip lies over none of the player's buildings (the player who clicks
// the inn as the box says would skip the tutorial for good).
TEST_F(TutorialBoxes, NoBoxHidesWhatItIsAboutAndNoSkipLiesOverABuildingOfThePlayers)
{
	for (s32 levelIndex = 0; levelIndex < 3; ++levelIndex)
	{
		const std::string levelName = "level" + std::to_string(levelIndex + 1);
		SCOPED_TRACE(levelName);
		ASSERT_NO_FATAL_FAILURE(walkEveryChoice(levelName, levelIndex));
	}
	EXPECT_GE(boxes, 25u);
	EXPECT_GT(walks, 3u) << "no hint offered more than one choice";
	EXPECT_GT(pointedAt, 0u) << "no box's arrow points at a building";
	EXPECT_GT(playersChecked, 0u);
	EXPECT_GT(toBuyChecked, 0u) << "no box tells the player to buy a building";
	EXPECT_GT(namedChecked, 0u) << "no box's text names a building of another's";
	EXPECT_GT(skipChecked, 0u);
	EXPECT_GE(hudChecked, boxes * 5u) << "a panel of the screen's was not found";
}
} // namespace
