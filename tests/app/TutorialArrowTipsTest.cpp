// A click at a tutorial arrow's tip, through the device as a player's, reaches what the arrow points
// at: under every hint of the first levels' tutorials that waits for a press, at the hint's own arrow,
// and at the way's arrow back to the hint's building once the player has answered another building's
// alert. A tip may stand on a clear part of a building's picture, or just beside a button, where
// nothing takes the press.
#include "GamePlayTestSupport.h"

#include <algorithm>

#include "level/scene/LevelServices.h"

#include <string>
#include <vector>

namespace
{
using namespace gameplaytest;

class TutorialArrowTips : public TutorialScreen
{
protected:
	std::vector<BaseNode*> shownArrows() const
	{
		std::vector<BaseNode*> shown;
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		if (BaseNode* layer = controller->getArrowNode())
			for (BaseNode* arrow : levelservices::items(layer->getChildren()))
				if (arrow->isShownInTree())
					shown.push_back(arrow);
		return shown;
	}

	// A click at the arrow's tip, as the pointer's messages give it: whether the control went down with
	// the button. The press look plays out after it.
	bool clickTip(const BaseNode* arrow, const ControlNode* target)
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		const core::vector2df tip = windowPointOf(arrow, 0.f, 0.f);
		if (!const_cast<ControlNode*>(target)->hitTestSubtree(core::vector3df(tip.X, tip.Y, 0.f)))
			++beside;
		const s32 x = static_cast<s32>(tip.X), y = static_cast<s32>(tip.Y);
		device->postEvent(adoptRef(new CEventInputMouseMove(x, y)).get());
		device->postEvent(adoptRef(new CEventInputMouseLeftDown(x, y)).get());
		const bool down = target->isDown();
		device->postEvent(adoptRef(new CEventInputMouseLeftUp(x, y)).get());
		++clicked;
		advance(600);
		return down;
	}

	// Another building of the player's breaks down and the player answers it: its page shows, and the
	// way's arrow points back at the hint's building. A click at that arrow's tip brings the hint's page
	// back.
	void takeTheWayBack(GBuildingNode* pageBuilding)
	{
		GBuildingNode* other = nullptr;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (b != pageBuilding && b->isVisible() && b->isOwnedByThePlayer() && b->getType() &&
				b->getWorkCode() == GBuildingNode::WORK_NONE && raiseBreakdown(b))
			{
				other = b;
				break;
			}
		if (!other)
			return;
		SCOPED_TRACE(std::string("the way back from ") + other->getName().c_str());
		advance(100);
		ASSERT_NO_FATAL_FAILURE(clickBuilding(other));
		ASSERT_EQ(other, level->getSelectedBuilding()) << "the answer to the breakdown was held back";
		screen->update(0);
		const std::vector<BaseNode*> arrows = shownArrows();
		ASSERT_EQ(1u, arrows.size()) << "no arrow shows the way back";
		ASSERT_TRUE(anyTipOn({windowPointOf(arrows[0], 0.f, 0.f)}, pageBuilding))
			<< "the way's arrow does not point at " << pageBuilding->getName().c_str();
		EXPECT_TRUE(clickTip(arrows[0], pageBuilding)) << "the press did not reach " << pageBuilding->getName().c_str();
		EXPECT_EQ(pageBuilding, level->getSelectedBuilding()) << "the hint's page did not come back";
		++waysTaken;
		// On to the hint's own arrow all the same.
		if (level->getSelectedBuilding() != pageBuilding)
		{
			ASSERT_NO_FATAL_FAILURE(clickBuilding(pageBuilding));
		}
	}

	// Does what the hint asks, as the player, where it has no arrow to click; a hint that waits for the
	// street is left to the clock, or given the dirt or the letter it waits for.
	void completeHint(const SWalkedHint& hint)
	{
		if (hint.messageBox)
		{
			const BaseNode* ok = controller->getWindow()->findChildByNameId(id("Button"), 1);
			ASSERT_TRUE(ok && ok->isShownInTree());
			clickNode(ok);
		}
		else if (hint.waitsForPress())
		{
			BaseNode* pressed = target(hint);
			ASSERT_NE(nullptr, pressed) << "nothing to press";
			if (GBuildingNode* b = nodeCast<GBuildingNode>(pressed))
			{
				ASSERT_NO_FATAL_FAILURE(clickBuilding(b));
			}
			else
				clickNode(pressed);
		}
		else if (hint.has("WaitDirty") || hint.has("WaitLetter"))
			// The tips wait for dirt or a letter on a building of the player's, which not every one takes.
			for (GBuildingNode* b : levelservices::items(level->getBuildings()))
				if (b->isOwnedByThePlayer() && b->isWorking() &&
					(hint.has("WaitDirty") ? raiseDirt(b) : raiseLetter(b)))
					break;
	}

	// Walks the level's tutorial, clicking at the tip of the arrow of each hint that waits for a press;
	// the positions, in the arrows' layer, of the arrows clicked.
	void walk(const std::string& levelName, s32 levelIndex, std::vector<core::vector2df>& tips)
	{
		ASSERT_NO_FATAL_FAILURE(loadShippedTutorial(levelName, levelIndex, "tips", hints, controller));
		// The answers cost what a street's first minutes bring in many times over.
		level->getEconomy().setMoney(1000000.f);
		level->getEconomy().setMaterials(100000.f);
		level->getEconomy().setWorkers(1000, 1000);
		GBuildingNode* pageBuilding = nullptr;
		for (u32 guard = 0; controller->getCurrentHint() < static_cast<s32>(hints.size()) && guard < 40; ++guard)
		{
			const s32 index = controller->getCurrentHint();
			const SWalkedHint& hint = hints[static_cast<u32>(index)];
			SCOPED_TRACE("hint " + std::to_string(index) + " " + hint.text);
			// Past the box's press guard, and that of what came under the pointer, which count from the first
			// frame that draws them.
			playFramed(600);
			// A hint whose request is met already, or can no longer be, goes on by itself.
			if (controller->getCurrentHint() != index)
				continue;
			BaseNode* pointed = hint.waitsForPress() && !shownArrows().empty() ? target(hint) : nullptr;
			if (pointed && pageBuilding && pointed != pageBuilding && !nodeCast<GBuildingNode>(pointed))
			{
				ASSERT_NO_FATAL_FAILURE(takeTheWayBack(pageBuilding));
			}
			const std::vector<BaseNode*> arrows = shownArrows();
			if (pointed && !arrows.empty())
			{
				ControlNode* control = nodeCast<ControlNode>(pointed);
				ASSERT_NE(nullptr, control) << pointed->getName().c_str() << " takes no press";
				const core::vector3df& at = arrows[0]->getPosition();
				tips.push_back(core::vector2df(at.X, at.Y));
				SCOPED_TRACE("the arrow at (" + std::to_string(at.X) + "," + std::to_string(at.Y) + ") to " +
					pointed->getName().c_str());
				EXPECT_TRUE(clickTip(arrows[0], control)) << "the press did not reach it";
				EXPECT_NE(index, controller->getCurrentHint()) << "the click at the tip did not end the hint";
				// On to the next arrows all the same.
				if (controller->getCurrentHint() == index)
				{
					ASSERT_NO_FATAL_FAILURE(completeHint(hint));
				}
			}
			else
			{
				ASSERT_NO_FATAL_FAILURE(completeHint(hint));
			}
			// The building a hint had pressed is the page the hints after it are about.
			if (GBuildingNode* b = nodeCast<GBuildingNode>(hint.waitsForPress() ? target(hint) : nullptr))
				pageBuilding = b;
			else if (!hint.waitsForPress() && !hint.messageBox)
				pageBuilding = nullptr;
			ASSERT_TRUE(advanceUntil([&] { return controller->getCurrentHint() != index; }, 130000))
				<< "the hint did not end";
		}
		EXPECT_EQ(static_cast<s32>(hints.size()), controller->getCurrentHint()) << "the tutorial did not reach its end";
	}

	// The arrows clicked, those whose tip lies where its target takes no press, and the ways taken back.
	u32 clicked = 0, beside = 0, waysTaken = 0;
};

TEST_F(TutorialArrowTips, AClickAtTheTipOfEveryArrowOfTheFirstLevelsTutorialsReachesWhatItPointsAt)
{
	std::vector<core::vector2df> level2;
	for (s32 levelIndex = 0; levelIndex < 3; ++levelIndex)
	{
		const std::string levelName = "level" + std::to_string(levelIndex + 1);
		SCOPED_TRACE(levelName);
		std::vector<core::vector2df> tips;
		ASSERT_NO_FATAL_FAILURE(walk(levelName, levelIndex, tips));
		EXPECT_FALSE(tips.empty()) << "no arrow was clicked";
		if (levelIndex == 1)
			level2 = tips;
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
	// The file puts it at 180;176, beside the inn's see-through edge; it stands on the inn's edge there.
	EXPECT_TRUE(std::any_of(level2.begin(), level2.end(),
		[](const core::vector2df& tip) { return tip.getDistanceFrom(core::vector2df(180.f, 176.f)) <= 16.f; }))
		<< "the arrow at the player's inn in level 2 was not clicked";
	EXPECT_GT(beside, 0u) << "every tip lies on what takes the press: the clicks show nothing";
	EXPECT_GT(waysTaken, 0u) << "no way back was taken";
}
} // namespace
