// What the player hears over the gameplay screen's panels and after a level: the screen pauses the
// level's own sounds whenever something covers it, and the interface's sounds must not wait with
// them. The cues take their groups from the staged sound pack.

#include "GamePlayTestSupport.h"

#include "app/GMapScene.h"
#include "gameplay/GInGameMenuScene.h"
#include "widgets/MessageBoxNode.h"

#include <gtest/gtest.h>

namespace gameplaytest
{
namespace
{
class LevelSoundsGame : public GamePlayGame
{
protected:
	void SetUp() override
	{
		GamePlayGame::SetUp();
		if (HasFatalFailure())
			return;
		// Under the null audio driver the staged pack's cues have no sounds; whoever registered a
		// cue first, it gets one that can be heard.
		for (const char* name : {"ObjectivesWindow", "AchievementUnlocked", "ButtonClick", "AlmostEnd"})
		{
			CSoundCue* cue = sounds->findCue(id(name));
			ASSERT_NE(nullptr, cue) << name;
			if (cue->getSoundCount() == 0)
				cue->addSound(adoptRef(new soundtest::CScriptedSound(name, &trace)).get());
		}
	}

	std::string workingFolder() override
	{
		const std::string path = GamePlayGame::workingFolder();
		// The in-game menu of its own kind, with the one button the tests press.
		write("scenes/InGameMenuScene.oscn",
			"<SceneNode Type=\"GInGameMenuScene\"><SceneNode Type=\"ButtonNode\"><Properties>"
			"<string Name=\"Name\" Value=\"MainMenuButton\"/></Properties></SceneNode></SceneNode>");
		return path;
	}

	bool heard(const char* name) const { return soundtest::audibleInstances(*sounds, id(name)) > 0; }
	// Heard, and played in that group.
	bool heardIn(const char* name, s32 group) const
	{
		for (u32 i = 0; i < sounds->getPlayingCount(); ++i)
		{
			const CSoundCue* instance = sounds->getPlaying(i);
			if (instance->getNameId() == id(name) && instance->getState() == ISound::STATE_PLAYING &&
				instance->getGroupId() == group)
				return true;
		}
		return false;
	}

	// Every instance of the cue stopped, a paused one too: only what plays next can be heard.
	void silence(const char* name)
	{
		u32 instances = 0;
		for (u32 i = 0; i < sounds->getPlayingCount(); ++i)
			if (sounds->getPlaying(i)->getNameId() == id(name))
				sounds->getPlaying(i)->stop(-1);
		for (u32 i = 0; i < sounds->getPlayingCount(); ++i)
			if (sounds->getPlaying(i)->getNameId() == id(name))
			{
				++instances;
				EXPECT_EQ(ISound::STATE_STOPPED, sounds->getPlaying(i)->getState()) << name << " " << i;
			}
		EXPECT_FALSE(heard(name)) << instances << " instances";
	}

	// The level the map opened: the map over the main menu, a loading scene, then the screen, past
	// the objectives panel, with the level held back by a pause.
	GMapScene* openLevelFromTheMap()
	{
		menu->openSceneFile(GMapScene::SCENE_FILE, false, id("NavFrom"), id("NavTo"));
		advance(1000);
		GMapScene* map = nodeCast<GMapScene>(activeScene());
		EXPECT_NE(nullptr, map);
		if (!map)
			return nullptr;
		const CRefHolder<SceneNode> loading = adoptRef(new SceneNode(ContentReference(), nullptr, nullptr));
		loading->setName("TestLoading");
		EXPECT_TRUE(map->openScene(loading.get(), false, id("NavFrom"), id("NavTo")));
		advance(1000);
		EXPECT_TRUE(loadScreen("levels/easy/"));
		offerGameMessage(level.get(), new GPauseRequestMessage(true));
		EXPECT_TRUE(loading->openScene(screen.get(), false, id("NavFrom"), id("NavTo")));
		advance(1000);
		EXPECT_TRUE(activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE));
		activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
		EXPECT_EQ(screen.get(), activeScene());
		return map;
	}

	// The first stage of a press on a button, as it reaches the scene the button is on.
	void clickOn(SceneNode* scene, BaseNode* button = nullptr)
	{
		CRefHolder<BaseNode> stand;
		if (!button)
		{
			stand = adoptRef<BaseNode>(new ButtonNode(ContentReference(), nullptr, nullptr));
			button = stand.get();
		}
		scene->onEvent(adoptRef(new CEventNodePressedPreview(button)).get());
	}

	// Nothing a later scene plays may start paused.
	void expectNoGroupPaused()
	{
		for (s32 group = 0; group < 3; ++group)
			EXPECT_FALSE(sounds->getGroup(group).paused) << "group " << group;
	}
};

TEST_F(LevelSoundsGame, ThePanelsOverTheScreenAreHeardWhileTheyShow)
{
	player->setInt("MaxUnlockedLevelIndex", 0);
	player->setInt("LevelIndex", 1);
	GAchievementsProgress* achievements = game->getAchievements();
	achievements->addProgress(10, achievements->getTarget(10) - 1 - achievements->getProgress(10));
	ASSERT_TRUE(loadScreen("levels/easy/"));
	offerGameMessage(level.get(), new GPauseRequestMessage(true));
	openScreen();
	ASSERT_TRUE(activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE));
	EXPECT_TRUE(heard("ObjectivesWindow")) << "the chime of the panel that shows, not of one that closed";
	activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(1000);
	ASSERT_EQ(screen.get(), activeScene());

	// The completed level earns an achievement: its pop-up comes with its cue.
	level->getEconomy().setWorkers(4, 4);
	level->checkLevelCompleted();
	ASSERT_TRUE(
		advanceUntil([this] { return activeScene()->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE); }, 3000));
	advance(500);
	EXPECT_TRUE(heard("AchievementUnlocked"));
}

TEST_F(LevelSoundsGame, TheResultsFanfareIsHeardAndTheMapClicksAfterTheLevel)
{
	// A replay: no achievement, no comic; the results lead back to the map.
	player->setInt("MaxUnlockedLevelIndex", 6);
	player->setInt("LevelIndex", 2);
	GMapScene* map = openLevelFromTheMap();
	ASSERT_NE(nullptr, map);
	level->getEconomy().setWorkers(4, 4);
	level->checkLevelCompleted();
	ASSERT_TRUE(advanceUntil([this] { return activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_COMPLETED_SCENE); }, 3000));
	GLevelCompletedScene* results = nodeCast<GLevelCompletedScene>(activeScene());
	ASSERT_NE(nullptr, results);
	EXPECT_FALSE(heard("AchievementUnlocked"));
	advance(2500);
	EXPECT_TRUE(heard("AchievementUnlocked")) << "the fanfare, over the panel";

	results->onOk();
	advance(1000);
	ASSERT_EQ(map, activeScene());
	expectNoGroupPaused();
	// Only the click under test: none of the panels' may still sound.
	silence("ButtonClick");
	clickOn(map);
	// The interface's group, which nothing pauses: a click in the level's group would be heard
	// here too, and then silenced by the next panel over a level.
	EXPECT_TRUE(heardIn("ButtonClick", 0));
}

TEST_F(LevelSoundsGame, TheInGameMenuClicksAtOnceAndTheMapClicksAfterTheLevelWasLeft)
{
	openHeldLevel();
	// A loop of the level's own, which waits under the menu.
	ASSERT_TRUE(sounds->play(id("AlmostEnd"), false, 0));
	ASSERT_TRUE(press("MenuButton"));
	advance(1000);
	ASSERT_FALSE(heard("AlmostEnd"));
	GInGameMenuScene* inGameMenu = nodeCast<GInGameMenuScene>(activeScene());
	ASSERT_NE(nullptr, inGameMenu);
	BaseNode* mainMenu = inGameMenu->findChildByNameId(id("MainMenuButton"), -1);
	ASSERT_NE(nullptr, mainMenu);
	clickOn(inGameMenu, mainMenu);
	EXPECT_TRUE(heard("ButtonClick")) << "at the press, not when the level goes on";

	inGameMenu->onEvent(adoptRef(new CEventNodePressed(mainMenu)).get());
	advance(1000);
	// The question whether to leave: the level's loop still waits under it.
	MessageBoxNode* question = nodeCast<MessageBoxNode>(activeScene());
	ASSERT_NE(nullptr, question);
	EXPECT_FALSE(heard("AlmostEnd"));
	ASSERT_TRUE(question->getButton(0) && question->getButton(0)->click());
	advance(1000);
	ASSERT_EQ(menu, activeScene());
	expectNoGroupPaused();
	EXPECT_FALSE(heard("AlmostEnd")) << "the left level's sounds do not come back";
	menu->openSceneFile(GMapScene::SCENE_FILE, false, id("NavFrom"), id("NavTo"));
	advance(1000);
	GMapScene* map = nodeCast<GMapScene>(activeScene());
	ASSERT_NE(nullptr, map);
	// Only what is clicked from now on.
	silence("ButtonClick");
	clickOn(map);
	// The interface's group, which nothing pauses: a click in the level's group would be heard
	// here too, and then silenced by the next panel over a level.
	EXPECT_TRUE(heardIn("ButtonClick", 0));
}
} // namespace
} // namespace gameplaytest
