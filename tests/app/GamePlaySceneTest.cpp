// The gameplay screen over a real level, in the game started headless from the staged folder: the
// level's loading and its refusals, the chain of panels over the screen, the commands, the clock's
// edges, the notices and the completion's record in the player's profile. The level's own clock is
// stepped by hand; the panels the screen opens are stand-ins written beside the staged assets.

#include "GamePlayTestSupport.h"
#include "gameplay/GTutorialArrowClicks.h"
#include "platform/SoundTestSupport.h"
#include "support/LogCapture.h"
#include "support/Sanitizers.h"

#include "app/GLogosConfiguration.h"
#include "app/GMapLocationButton.h"
#include "app/GMapScene.h"
#include "content/CContentManager.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/ITimerManager.h"
#include "core/KeyCodes.h"
#include "core/NodeCasts.h"
#include "core/TextFormat.h"
#include "gameplay/GAchievementUnlockedScene.h"
#include "gameplay/GAchievementsProgress.h"
#include "gameplay/GGamePlayScene.h"
#include "gameplay/GLevelCompletedScene.h"
#include "gameplay/GLevelObjectivesScene.h"
#include "gameplay/GLevelUpgradeEffects.h"
#include "gameplay/GTutorialController.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GGameMessages.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/GLevelScores.h"
#include "level/data/IGLevelUpgradeEffects.h"
#include "level/nodes/GEllipseSectorNode.h"
#include "level/scene/GGameLevelScene.h"
#include "level/scene/GLevelEconomy.h"
#include "level/scene/LevelServices.h"
#include "platform/CProfile.h"
#include "platform/CSoundCue.h"
#include "platform/CSoundManager.h"
#include "widgets/ButtonNode.h"
#include "widgets/CheckBoxNode.h"
#include "widgets/ListNode.h"
#include "widgets/MessageBoxNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TabSceneNode.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/TextNode.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

using namespace fw;
using namespace apptest;

using namespace gameplaytest;

namespace
{

// ---------------------------------------------------------------------------------------------
// Loading.

TEST_F(GamePlayGame, LoadLevelRefusesWhatCannotRun)
{
	struct SCase
	{
		const char* what;
		std::function<bool()> run;
		const char* logged;
	};
	screen = load<GGamePlayScene>(GGamePlayScene::SCENE_FILE);
	level = load<GGameLevelScene>("levels/level1/Level.oscn");
	ASSERT_TRUE(screen && level);
	const CRefHolder<GGamePlayScene> bare = adoptRef(new GGamePlayScene(ContentReference(), nullptr, nullptr));
	const SCase cases[] = {
		{"an empty folder", [&] { return screen->loadLevel("", level.get()); }, "no level to load"},
		{"no level scene", [&] { return screen->loadLevel("levels/screen1/", nullptr); }, "no level to load"},
		{"a screen without its internal scene", [&] { return bare->loadLevel("levels/screen1/", level.get()); },
			"InternalGamePlayScene"},
		{"a folder without a configuration", [&] { return screen->loadLevel("levels/nowhere/", level.get()); },
			"Unable to find configuration for the level | levels/nowhere/"},
		{"no active player",
			[&]
			{
				CProfileManagerSingleton::Instance().setActiveProfile(-1);
				const bool loaded = screen->loadLevel("levels/screen1/", level.get());
				CProfileManagerSingleton::Instance().setActiveProfile(0);
				return loaded;
			},
			"no active player"},
	};
	for (const SCase& c : cases)
	{
		log->lines.clear();
		EXPECT_FALSE(c.run()) << c.what;
		EXPECT_TRUE(log->contains(c.logged)) << c.what << "\n" << log->all();
		EXPECT_EQ(nullptr, screen->getLevelScene()) << c.what;
		EXPECT_EQ(nullptr, game->getLevelSceneManager()->getActiveScene()) << c.what;
	}
}

TEST_F(GamePlayGame, LoadLevelHandsTheLevelItsDataAndMakesItTheOnlyLevelScene)
{
	game->getLevelScores()->getScore("level1").time = 123;
	ASSERT_TRUE(loadScreen());
	GLevelConfiguration* configuration = level->getLevelConfiguration();
	ASSERT_NE(nullptr, configuration);
	EXPECT_EQ(123, configuration->getLevelTime()) << "the scores override the configuration";
	EXPECT_EQ(1000, configuration->getScore());
	EXPECT_EQ(1500, configuration->getExpertScore());
	EXPECT_EQ(game->getBuildings(), level->getBuildingsConfiguration());
	EXPECT_NE(nullptr, level->getLevelUpgradeEffects());
	ASSERT_NE(nullptr, level->getLevelPaths());
	EXPECT_FALSE(level->isPaused());
	EXPECT_EQ(level.get(), game->getLevelSceneManager()->getActiveScene());
	EXPECT_EQ(20000.f, level->getEconomy().getMoney()) << "the configuration's start";
	// Displays by the configuration's switches.
	ASSERT_NE(nullptr, screen->getRatingNode());
	ASSERT_NE(nullptr, screen->getTimeText());
	EXPECT_TRUE(screen->getRatingNode()->isVisible());
	EXPECT_TRUE(screen->getTimeText()->isVisible());
	ASSERT_NE(nullptr, screen->getEllipse());
	EXPECT_EQ(0, screen->getEllipse()->getAngle1());
	// The notice window, made once and hidden.
	BaseNode* window = screen->getNoticeWindow();
	ASSERT_NE(nullptr, window);
	EXPECT_FALSE(window->isVisible());
	EXPECT_EQ(screen->getInternalScene(), window->getParent());
	EXPECT_EQ(nullptr, screen->getTutorialController()) << "tutorial and tips are off";

	// A level without a record runs 360 s for no score, and now has a record.
	ASSERT_FALSE(game->getLevelScores()->hasScore("level97"));
	const CRefHolder<GGameLevelScene> second = load<GGameLevelScene>("levels/level2/Level.oscn");
	ASSERT_TRUE(screen->loadLevel("levels/unscored/", second.get()));
	EXPECT_EQ(360, second->getLevelConfiguration()->getLevelTime());
	EXPECT_EQ(0, second->getLevelConfiguration()->getExpertScore());
	EXPECT_TRUE(game->getLevelScores()->hasScore("level97"));
	EXPECT_FALSE(screen->getRatingNode()->isVisible());
	EXPECT_FALSE(screen->getTimeText()->isVisible());
	EXPECT_EQ(second.get(), screen->getLevelScene());
	EXPECT_EQ(second.get(), game->getLevelSceneManager()->getActiveScene());
	EXPECT_EQ(window, screen->getNoticeWindow()) << "the window is made once";
}

TEST_F(GamePlayGame, TheTutorialRunsByTheProfileAndASecondLoadEndsTheFirst)
{
	struct SCase
	{
		bool tutorialOn;
		s32 tutorialLevel;
		s32 levelIndex;
		bool tipsOn;
		bool controller;
	};
	const SCase cases[] = {
		{true, 2, 2, false, false},
		{true, 2, 3, false, true},
		{false, 0, 3, false, false},
		{false, 0, 3, true, true},
		{true, 5, 3, true, true},
	};
	for (const SCase& c : cases)
	{
		player->setBool("ShowTutorialOn", c.tutorialOn);
		player->setInt("ShowTutorialLevel", c.tutorialLevel);
		player->setInt("LevelIndex", c.levelIndex);
		player->setBool("ShowTipsOn", c.tipsOn);
		ASSERT_TRUE(loadScreen("levels/tutorial/"));
		EXPECT_EQ(c.controller, screen->getTutorialController() != nullptr)
			<< "with the tutorial " << (c.tutorialOn ? "on" : "off") << ", last shown on level " << c.tutorialLevel
			<< ", on level " << c.levelIndex << " and tips " << (c.tipsOn ? "on" : "off") << ", a tutorial "
			<< (c.controller ? "did not run" : "ran");
	}
	// The last case runs one; it listens to the screen, the level, the tab scene and the buildings.
	GTutorialController* first = screen->getTutorialController();
	ASSERT_NE(nullptr, first);
	const CRefHolder<GTutorialController> held(first);
	auto listens = [&](CEventReceiver* receiver)
	{
		const core::array<CEventReceiver*>& pre = receiver->getPreListeners();
		for (u32 i = 0; i < pre.size(); ++i)
			if (pre[i] == first)
				return true;
		return false;
	};
	EXPECT_TRUE(listens(screen.get()));
	EXPECT_TRUE(listens(level.get()));
	EXPECT_TRUE(listens(screen->getActionsTabScene()));
	ASSERT_FALSE(level->getBuildings().empty());
	EXPECT_TRUE(listens(level->getBuildings()[0]));

	const CRefHolder<GGameLevelScene> firstLevel = level;
	const CRefHolder<GGameLevelScene> second = load<GGameLevelScene>("levels/level1/Level.oscn");
	ASSERT_TRUE(screen->loadLevel("levels/tutorial/", second.get()));
	EXPECT_NE(first, screen->getTutorialController());
	EXPECT_FALSE(listens(screen.get())) << "the old controller left every receiver";
	EXPECT_FALSE(listens(firstLevel.get()));
	EXPECT_FALSE(listens(screen->getActionsTabScene()));
	EXPECT_FALSE(listens(firstLevel->getBuildings()[0]));
}

// A player who leaves a level halfway through its tutorial leaves nothing of it listening to their
// input: the next level they play hears the device as the first did.
TEST_F(GamePlayGame, ATutorialLeftUnfinishedStopsHearingTheDeviceWithItsScreen)
{
	const auto registered = [&](const CEventReceiver* receiver)
	{
		const core::array<CEventReceiver*> receivers = device->getEventReceivers();
		for (u32 i = 0; i < receivers.size(); ++i)
			if (receivers[i] == receiver)
				return true;
		return false;
	};
	player->setBool("ShowTutorialOn", true);
	player->setInt("ShowTutorialLevel", -1);
	player->setBool("ShowTipsOn", true);
	ASSERT_TRUE(loadScreen("levels/tutorial/"));
	playPastObjectives();
	const CRefHolder<GTutorialController> controller(screen->getTutorialController());
	ASSERT_NE(nullptr, controller.get());
	ASSERT_GE(controller->getCurrentHint(), 0);
	ASSERT_TRUE(registered(controller.get())) << "a running tutorial hears the device";

	leaveForTheMenu();
	EXPECT_FALSE(registered(controller.get()));
}

// ---------------------------------------------------------------------------------------------
// The chain of panels, the level's place in the screen and its timer.

TEST_F(GamePlayGame, OpeningChainsObjectivesThenTutorialAndTheLevelRunsOnlyUnderneathNothing)
{
	player->setBool("ShowTipsOn", true);
	ASSERT_TRUE(loadScreen("levels/tutorial/"));
	ASSERT_NE(nullptr, screen->getTutorialController());
	openScreen();
	// The level's scene manager became the first child of the internal scene.
	SceneManager* levelManager = game->getLevelSceneManager();
	ASSERT_FALSE(screen->getInternalScene()->getChildren().empty());
	EXPECT_EQ(levelManager, screen->getInternalScene()->getChildren()[0]);
	EXPECT_EQ(levelManager, level->getSceneManager()) << "the level keeps its own scene manager";
	// The objectives panel came over the screen and has the level; the level waits under it.
	SceneNode* panel = activeScene();
	ASSERT_TRUE(panel && panel->isOfType(NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE));
	EXPECT_EQ(level.get(), static_cast<GLevelObjectivesScene*>(panel)->getLevelScene());
	EXPECT_TRUE(screen->isObjectivesShown());
	EXPECT_FALSE(screen->isTutorialStarted());
	EXPECT_FALSE(levelTimers()->isRunning());
	const f32 before = level->getEconomy().getElapsed();
	advance(500);
	EXPECT_EQ(before, level->getEconomy().getElapsed()) << "the level's clock stands under a panel";

	panel->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(200);
	EXPECT_EQ(screen.get(), activeScene());
	EXPECT_TRUE(screen->isTutorialStarted()) << "the tutorial starts once the objectives closed";
	EXPECT_TRUE(levelTimers()->isRunning());
	advance(500);
	EXPECT_LT(before, level->getEconomy().getElapsed());

	// The music plays after 2 s of focused time, the setting's cue.
	EXPECT_EQ(id("GameMusicSetting3"), screen->getMusicCue());
	advance(2500);
	EXPECT_EQ(1, plays("GameMusicSetting3"));

	// A panel over the screen stops the level again; coming back restarts it.
	EXPECT_FALSE(press("GoalsButton"));
	advance(1000);
	EXPECT_TRUE(activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE));
	EXPECT_FALSE(levelTimers()->isRunning());
	activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(1000);
	EXPECT_TRUE(levelTimers()->isRunning());

	// Gone with the screen: the level's scene manager leaves the internal scene.
	BaseNode* internal = screen->getInternalScene();
	ASSERT_EQ(internal, levelManager->getParent());
	menu->setVisible(true);
	game->getSceneManager()->setActiveScene(menu, -1);
	advance(1000);
	screen = CRefHolder<GGamePlayScene>();
	EXPECT_EQ(nullptr, levelManager->getParent());
	EXPECT_EQ(levelManager, level->getSceneManager()) << "the level still belongs to its manager";
}

TEST_F(GamePlayGame, ATutorialPauseOutlivesAPanelOverTheScreen)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	ASSERT_TRUE(levelTimers()->isRunning());
	offerGameMessage(level.get(), new GPauseRequestMessage(true));
	ASSERT_TRUE(level->isPaused());
	ASSERT_FALSE(levelTimers()->isRunning());
	press("MenuButton");
	advance(1000);
	activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(1000);
	ASSERT_EQ(screen.get(), activeScene());
	EXPECT_FALSE(levelTimers()->isRunning()) << "only the tutorial's resume restarts it";
	offerGameMessage(level.get(), new GPauseRequestMessage(false));
	EXPECT_TRUE(levelTimers()->isRunning());
}

// Counts the pause and resume requests that reach the level, before the level sees them.
class CPauseRequests : public CEventReceiver
{
public:
	CPauseRequests() { setEventMask(EVENT_CATEGORY_GAME_MESSAGE); }
	bool onEvent(CEvent* event) override
	{
		if (event && event->getTypeId() == GAME_MESSAGE_PAUSE_REQUEST)
			seen.push_back(static_cast<GPauseRequestMessage*>(event)->pause ? "pause" : "resume");
		return false;
	}
	std::vector<std::string> seen;
};

// A replay, or a player who skipped the hints: level 2's own tutorial with its tips alone. Nothing
// of it moves on the screen's first tick or under the objectives panel; once the panel closes, its
// first tip begins once: one pause, one window cue.
TEST_F(GamePlayGame, TipsAloneWaitForTheTutorialsStartAndBeginTheFirstTipOnce)
{
	player->setBool("ShowTipsOn", true);
	ASSERT_TRUE(loadScreen("levels/level2/", "levels/level2/Level.oscn"));
	GTutorialController* tutorial = screen->getTutorialController();
	ASSERT_NE(nullptr, tutorial);
	const CRefHolder<CPauseRequests> requests = adoptRef(new CPauseRequests);
	level->addPreListener(requests.get());
	trace.clear();
	ASSERT_TRUE(menu->openScene(screen.get(), false, id("NavFrom"), id("NavTo")));
	ASSERT_EQ(screen.get(), activeScene());
	// Its first tick may come before its opening has ended.
	screen->update(20);
	EXPECT_EQ(0, tutorial->getCurrentHint()) << "the tutorial moved before its start";
	advance(1000);
	ASSERT_TRUE(activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE));
	EXPECT_EQ(0, tutorial->getCurrentHint()) << "the tutorial moved under the objectives panel";
	EXPECT_TRUE(requests->seen.empty());
	EXPECT_FALSE(level->isPaused());
	EXPECT_EQ(0, plays("TutorialWindow"));

	activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(1000);
	ASSERT_EQ(screen.get(), activeScene());
	ASSERT_TRUE(screen->isTutorialStarted());
	EXPECT_TRUE(tutorial->isCurrentTip());
	EXPECT_TRUE(tutorial->getWindow()->isVisible());
	EXPECT_EQ(std::vector<std::string>{"pause"}, requests->seen);
	EXPECT_TRUE(level->isPaused());
	EXPECT_EQ(1, plays("TutorialWindow"));
	level->removePreListener(requests.get());
}

// No time passes while the window is away: the menu that its loss opens, or one still fading in from
// Escape, shows whole at once, and stays the one menu over the screen.
TEST_F(GamePlayGame, AwayFromTheWindowTheMenuShowsWholeAtOnce)
{
	write("scenes/InGameMenuScene.oscn",
		"<SceneNode Type=\"SceneNode\"><Properties><string Name=\"Name\" Value=\"InGameMenu\"/></Properties>"
		"<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Scene\"/></Properties>"
		"<States><State Name=\"NavTo\"><Animator Type=\"KeyFrame\">"
		"<Properties><color Name=\"TintColor\" Value=\"00ffffff\"/></Properties>"
		"<KeyFrame t=\"0\" Value0=\"00ffffff\"/><KeyFrame t=\"180\" i=\"0\" Value0=\"ffffffff\"/>"
		"</Animator></State></States></SceneNode></SceneNode>");
	ASSERT_TRUE(loadScreen());
	ASSERT_NO_FATAL_FAILURE(playPastObjectives());
	ASSERT_EQ(screen.get(), activeScene());
	const auto menuAlpha = [&]
	{
		const BaseNode* face = activeScene()->findChildByNameId(id("Scene"), 0);
		return face ? static_cast<int>(face->getTintColor().getAlpha()) : -1;
	};
	const auto loseFocus = [&] { device->postEvent(adoptRef(new CEventSystemFlowActivate(false)).get()); };

	loseFocus();
	ASSERT_EQ("InGameMenu", std::string(activeScene()->getName().c_str()));
	EXPECT_EQ(255, menuAlpha()) << "opened by the loss";
	activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(1000);
	ASSERT_EQ(screen.get(), activeScene());

	device->postEvent(adoptRef(new CEventInputKeyDown(0, fw::KEY_ESCAPE, false, false)).get());
	device->postEvent(adoptRef(new CEventInputKeyUp(0, fw::KEY_ESCAPE, false, false)).get());
	advance(50);
	SceneNode* menuScene = activeScene();
	ASSERT_EQ("InGameMenu", std::string(menuScene->getName().c_str()));
	ASSERT_LT(menuAlpha(), 255) << "the menu has already come in";
	loseFocus();
	EXPECT_EQ(menuScene, activeScene()) << "a second menu";
	EXPECT_EQ(255, menuAlpha()) << "on its way in";
	loseFocus();
	advance(1000);
	EXPECT_EQ(menuScene, activeScene());
	EXPECT_EQ(screen.get(), menuScene->getPreviousScene());
	EXPECT_EQ(255, menuAlpha());
}

TEST_F(GamePlayGame, EscapeAndTheWindowLosingFocusOpenTheInGameMenu)
{
	ASSERT_TRUE(loadScreen());
	openScreen();
	// Before the objectives are shown and closed... the panel is on top: losing focus only pauses.
	SceneNode* panel = activeScene();
	ASSERT_NE(screen.get(), panel);
	screen->onEvent(adoptRef(new CEventSystemFlowActivate(false)).get());
	advance(500);
	EXPECT_EQ(panel, activeScene());
	panel->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(1000);
	ASSERT_EQ(screen.get(), activeScene());

	screen->onEvent(adoptRef(new CEventSystemFlowActivate(false)).get());
	advance(1000);
	ASSERT_NE(nullptr, activeScene());
	EXPECT_EQ("InGameMenu", std::string(activeScene()->getName().c_str()));
	activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(1000);
	ASSERT_EQ(screen.get(), activeScene());

	EXPECT_TRUE(screen->onEvent(adoptRef(new CEventInputKeyUp(0, 27, false, false)).get()));
	advance(1000);
	EXPECT_EQ("InGameMenu", std::string(activeScene()->getName().c_str()));
	activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(1000);
	EXPECT_FALSE(screen->onEvent(adoptRef(new CEventInputKeyUp(0, 65, false, false)).get()));
}

// Whatever a tutorial hint waits for (a click on the map, a button, a list's item, any click), the
// menu button opens the pause menu as Escape does; the press is no answer to the hint, which still
// waits when the menu closes.
TEST_F(GamePlayGame, TheMenuButtonOpensTheMenuWhateverATutorialHintWaitsFor)
{
	const char* const waits[] = {
		"<Action Type=\"BuildingPress\" BuildingTypes=\"BuildingPlace\"/>",
		"<Action Type=\"ControlPress\" Controls=\"HotelsButton\"/>",
		"<Action Type=\"ListItemPress\" List=\"HotelsBuildList\" Indices=\"0\"/>",
		"<Action Type=\"MouseClick\"/>",
	};
	player->setBool("ShowTutorialOn", true);
	player->setInt("ShowTutorialLevel", 0);
	player->setInt("LevelIndex", 1);
	writeLevel("levels/waiting/", configuration("1", FOUR_OBJECTIVES));
	for (const char* wait : waits)
	{
		SCOPED_TRACE(wait);
		write("levels/waiting/Tutorial.xml",
			std::string("<Tutorial><Hint><Position Value=\"300;300;0\"/><Text Value=\"%GamePlay_HotelsTab%\"/>"
						"<Actions>") +
				wait + "</Actions></Hint></Tutorial>");
		ASSERT_TRUE(loadScreen("levels/waiting/"));
		playPastObjectives();
		const CRefHolder<GTutorialController> tutorial(screen->getTutorialController());
		ASSERT_NE(nullptr, tutorial.get());
		ASSERT_EQ(0, tutorial->getCurrentHint());
		EXPECT_TRUE(press("MenuButton"));
		advance(1000);
		EXPECT_EQ("InGameMenu", std::string(activeScene()->getName().c_str()));
		activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
		ASSERT_EQ(screen.get(), activeScene());
		EXPECT_EQ(tutorial.get(), screen->getTutorialController()) << "the tutorial ended on the menu's press";
		EXPECT_EQ(0, tutorial->getCurrentHint());
		EXPECT_TRUE(tutorial->getWindow() && tutorial->getWindow()->isVisible()) << "the hint no longer shows";
		game->getSceneManager()->setActiveScene(menu, -1);
		advance(1000);
	}
}

// Level 2's own tutorial when the inn's guests ask for Ferris Wheel tickets before the hint that
// waits for its Upgrade: the page shows Serve where Upgrade stood, serving goes through, and the
// tutorial then runs to its end.
TEST_F(GamePlayGame, LevelTwosTutorialRunsToItsEndWhenTheInnsGuestsAskBeforeItsUpgrade)
{
	player->setBool("ShowTutorialOn", true);
	player->setInt("ShowTutorialLevel", 0);
	player->setInt("LevelIndex", 1);
	ASSERT_TRUE(loadScreen("levels/level2/", "levels/level2/Level.oscn"));
	playPastObjectives();
	const CRefHolder<GTutorialController> tutorial(screen->getTutorialController());
	ASSERT_NE(nullptr, tutorial.get());
	BaseNode* window = tutorial->getWindow();
	ASSERT_NE(nullptr, window);
	const auto pressNode = [this](BaseNode* node)
	{
		ASSERT_NE(nullptr, node);
		screen->onEvent(adoptRef(new CEventNodePressed(node)).get());
		advance(100);
	};
	const auto confirm = [&]
	{
		ASSERT_TRUE(window->isVisible());
		advance(1000);
		pressNode(window->findChildByNameId(id("Button"), 1));
	};
	ASSERT_NO_FATAL_FAILURE(confirm());
	ASSERT_EQ(1, tutorial->getCurrentHint());

	// The inn has worked long enough for its guests to ask.
	GBuildingNode* inn = building("Place1");
	ASSERT_NE(nullptr, inn);
	advance(11000);
	core::array<s32> places;
	places.push_back(id("Place1"));
	offerGameMessage(level.get(), new GCafeBuildingRequestMessage(core::array<s32>(), places));
	ASSERT_TRUE(GBuildingNode::isRequest(inn->getAlert()));
	level->onEvent(adoptRef(new CEventNodePressed(inn)).get());
	// The page's opening plays out.
	advance(1000);
	ASSERT_EQ(2, tutorial->getCurrentHint()) << "the hint that waits for Upgrade";
	ControlNode* serve = nodeCast<ControlNode>(screen->findChildByNameId(id("CustomServeButton"), -1));
	ControlNode* upgrade = nodeCast<ControlNode>(screen->findChildByNameId(id("UpgradeButton"), -1));
	ASSERT_TRUE(serve && upgrade);
	// In reach: shown on a shown page, and enabled.
	const auto reachable = [](const ControlNode* button)
	{
		for (const BaseNode* node = button; node; node = node->getParent())
			if (!node->isVisible())
				return false;
		return button->isEnabled();
	};
	screen->update(0);
	ASSERT_TRUE(reachable(serve));
	ASSERT_FALSE(reachable(upgrade)) << "the request leaves Upgrade in reach";

	pressNode(serve);
	ASSERT_TRUE(advanceUntil([&]
		{ return inn->getAlert() == GBuildingNode::ALERT_NONE && inn->getWorkCode() == GBuildingNode::WORK_NONE; },
		30000))
		<< "the guests were not served";
	// The level's word of the change is queued: the page follows it on the next step.
	advance(100);
	ASSERT_TRUE(reachable(upgrade));
	EXPECT_EQ(2, tutorial->getCurrentHint()) << "serving is no upgrade";
	pressNode(upgrade);
	ASSERT_EQ(3, tutorial->getCurrentHint());
	ASSERT_TRUE(advanceUntil([&] { return tutorial->getCurrentHint() == 4; }, 70000));

	// The rest: boxes to confirm and the Materials tab.
	while (screen->getTutorialController() && tutorial->getCurrentHint() < static_cast<s32>(tutorial->getHintCount()))
	{
		const s32 at = tutorial->getCurrentHint();
		BaseNode* confirmButton = window->findChildByNameId(id("Button"), 1);
		if (confirmButton && confirmButton->isVisible())
			ASSERT_NO_FATAL_FAILURE(confirm());
		else
			pressNode(screen->findChildByNameId(id("Tab4Button"), -1));
		ASSERT_LT(at, tutorial->getCurrentHint()) << "hint " << at << " was not answered";
	}
	EXPECT_EQ(nullptr, screen->getTutorialController()) << "the tutorial did not end";
}

// ---------------------------------------------------------------------------------------------
// Commands.

// The player's upgrades as far as the commands need them: every feature of every type allowed.
class CEveryFeatureAllowed : public IGLevelUpgradeEffects
{
public:
	const core::array<const GLevelModifierList*>& getModifierBlocks() const override { return m_blocks; }
	bool isBuildingFeatureAllowed(s32, s32) const override { return true; }

private:
	core::array<const GLevelModifierList*> m_blocks;
};

// Upgrades that unlock only the first features of every type.
class CFirstFeaturesAllowed : public IGLevelUpgradeEffects
{
public:
	explicit CFirstFeaturesAllowed(s32 count) : m_count(count) {}
	const core::array<const GLevelModifierList*>& getModifierBlocks() const override { return m_blocks; }
	bool isBuildingFeatureAllowed(s32, s32 featureIndex) const override { return featureIndex < m_count; }

private:
	core::array<const GLevelModifierList*> m_blocks;
	s32 m_count;
};

TEST_F(GamePlayGame, EveryCommandButtonActsOnTheLevelOrIsGuarded)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* hotel = building("Place1");
	GBuildingNode* place = building("Place2");
	GBuildingNode* foreign = building("Place3");
	ASSERT_TRUE(hotel && place && foreign);
	ASSERT_TRUE(hotel->isOwnedByThePlayer());
	ASSERT_FALSE(foreign->isOwnedByThePlayer());
	// The hotel's type with three features, each a copy of a game type's first, all allowed: every
	// feature button has a feature of its own to switch on.
	const GBuildingConfiguration* withFeature = nullptr;
	for (const auto& entry : game->getBuildings()->getBuildings())
		if (!entry.second->ActiveFeatures.empty() && entry.second->Level > 0)
			withFeature = entry.second.get();
	ASSERT_NE(nullptr, withFeature) << "a building type with a feature";
	// A copy of its own: the rows give the hotel other types, and the building lets go of the old.
	ASSERT_NE(nullptr, hotel->getType());
	const CRefHolder<GBuildingConfiguration> hotelType = adoptRef(new GBuildingConfiguration(*hotel->getType()));
	ASSERT_LT(hotelType->Type, 3) << "a feature of its own, not a work";
	const CRefHolder<GBuildingConfiguration> featured = adoptRef(new GBuildingConfiguration(*hotelType));
	featured->ActiveFeatures.clear();
	for (int i = 0; i < 3; ++i)
		featured->ActiveFeatures.push_back(withFeature->ActiveFeatures[0]);

	struct SCase
	{
		const char* button;
		GBuildingNode* selected;
		bool consumed;
		std::function<std::string()> observe;
		std::string expected;
		std::function<void()> prepare = [] {};
		std::function<void()> after = [] {};
	};
	auto tab = [this] { return std::to_string(screen->getActionsTabScene()->getActiveTabIndex()); };
	auto work = [](GBuildingNode* b) { return [b] { return std::to_string(b->getWorkCode()); }; };
	auto top = [this]
	{ return std::string(activeScene()->getName().c_str()) + "/" + std::to_string(activeScene()->getTypeId()); };
	auto alert = [](GBuildingNode* b, s32 code) { return [b, code] { b->setAlertIcon(code); }; };
	auto offer = [](GBuildingNode* b)
	{
		return [b]
		{
			b->setForSale(true);
			b->setBuyRequestActive(true);
		};
	};
	auto offerAndOwner = [](GBuildingNode* b)
	{ return [b] { return std::to_string(b->isBuyRequestActive()) + std::to_string(b->isOwnedByThePlayer()); }; };
	auto features = [hotel]
	{
		std::string states;
		for (s32 i = 0; i < 3; ++i)
			states += std::to_string(hotel->getFeatureState(i));
		return states;
	};
	const SCase cases[] = {
		{"HotelsButton", nullptr, true, tab, "0"},
		{"FactoriesButton", nullptr, true, tab, "1"},
		{"JoysButton", nullptr, true, tab, "2"},
		{"BackToBuildButton", nullptr, true, tab, "9"},
		{"SellButton", foreign, true, [foreign] { return std::to_string(foreign->isForSale()); }, "0"},
		{"SellButton", hotel, true, [hotel] { return std::to_string(hotel->isForSale()); }, "1"},
		{"SellButton", hotel, true, [hotel] { return std::to_string(hotel->isForSale()); }, "0"},
		{"AbortButton", hotel, true, work(hotel), "0"},
		{"DestroyButton", nullptr, true, work(hotel), "0"},
		{"DestroyButton", hotel, true, work(hotel), "2"},
		{"AbortButton", hotel, true, work(hotel), "0"},
		{"UpgradeButton", hotel, true, work(hotel), "1"},
		{"AbortButton", hotel, true, work(hotel), "0"},
		// A broken building is repaired and a dirty one cleaned; neither command starts the other.
		{"RepairButton", hotel, true, work(hotel), "3", alert(hotel, GBuildingNode::ALERT_BROKEN)},
		{"AbortButton", hotel, true, work(hotel), "0"},
		{"CleanButton", hotel, true, work(hotel), "3", alert(hotel, GBuildingNode::ALERT_DIRTY)},
		{"AbortButton", hotel, true, work(hotel), "0", [] {}, alert(hotel, GBuildingNode::ALERT_NONE)},
		{"BuyButton", foreign, true, [foreign] { return std::to_string(foreign->isOwnedByThePlayer()); }, "0"},
		{"BuyButton", foreign, true, [foreign] { return std::to_string(foreign->isOwnedByThePlayer()); }, "1",
			[foreign] { foreign->setForSale(true); }},
		// An offer for a building of the player's on sale: declined, it stays; accepted, it is sold.
		{"DeclineSellOfferButton", foreign, false, offerAndOwner(foreign), "01", offer(foreign)},
		{"AcceptSellOfferButton", foreign, false, offerAndOwner(foreign), "00", offer(foreign)},
		// Without a tutorial the skip changes neither the player's switches nor the pause.
		{"SkipTutorialButton", nullptr, false,
			[this]
			{
				return std::to_string(level->isPaused()) + std::to_string(player->getBool("ShowTipsOn")) +
					std::to_string(player->getBool("ShowTutorialOn"));
			},
			"111",
			[this]
			{
				ASSERT_EQ(nullptr, screen->getTutorialController());
				player->setBool("ShowTipsOn", true);
				player->setBool("ShowTutorialOn", true);
				offerGameMessage(level.get(), new GPauseRequestMessage(true));
			},
			[this] { offerGameMessage(level.get(), new GPauseRequestMessage(false)); }},
		{"CustomServeButton", nullptr, true, work(hotel), "0"},
		{"NoSuchButton", nullptr, false, tab, "9", [this] { press("BackToBuildButton"); }},
		// Each feature button switches on its own feature of the selected building.
		{"ActiveFeature1Button", hotel, true, features, "100",
			[&]
			{
				hotel->setType(featured.get(), false);
				level->setLevelUpgradeEffects(adoptRef<IGLevelUpgradeEffects>(new CEveryFeatureAllowed).get());
			}},
		// A hotel runs one feature at a time: each row starts from a fresh type, none running.
		{"ActiveFeature3Button", hotel, true, features, "001", [&] { hotel->setType(featured.get(), false); }},
		{"ActiveFeature2Button", hotel, true, features, "010", [&] { hotel->setType(featured.get(), false); }},
		{"MenuButton", nullptr, true, top, "InGameMenu/6"},
		{"HelpButton", nullptr, true, top, "Help/6"},
		{"GoalsButton", nullptr, false, top, "/1121"},
	};
	for (const SCase& c : cases)
	{
		for (u32 i = 0; i < level->getBuildings().size(); ++i)
			level->getBuildings()[i]->setFocused(false);
		c.prepare();
		if (c.selected)
			c.selected->setFocused(true);
		ASSERT_EQ(c.selected, level->getSelectedBuilding()) << c.button;
		EXPECT_EQ(c.consumed, press(c.button)) << c.button;
		advance(800);
		EXPECT_EQ(c.expected, c.observe()) << c.button;
		c.after();
		if (activeScene() != screen.get())
		{
			activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
			advance(1000);
		}
		ASSERT_EQ(screen.get(), activeScene()) << c.button;
	}
	// The level outlives the test's copy of the type.
	hotel->setType(hotelType.get(), false);
}

TEST_F(GamePlayGame, AbortLeavesServingAndFeatureWorksAloneAndAPressHidesANotice)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* hotel = building("Place1");
	ASSERT_NE(nullptr, hotel);
	hotel->setFocused(true);
	for (s32 code : {GBuildingNode::WORK_SERVE, GBuildingNode::WORK_FEATURE})
	{
		hotel->setWork(code, nullptr);
		press("AbortButton");
		EXPECT_EQ(code, hotel->getWorkCode());
	}
	hotel->setWork(GBuildingNode::WORK_NONE, nullptr);
}

TEST_F(GamePlayGame, SkippingTheTutorialSwitchesItOffInTheProfileAndResumesTheLevel)
{
	player->setBool("ShowTipsOn", true);
	ASSERT_TRUE(loadScreen("levels/tutorial/"));
	playPastObjectives();
	ASSERT_NE(nullptr, screen->getTutorialController());
	screen->update(0);
	ASSERT_TRUE(screen->getTutorialController()->isCurrentTip());
	offerGameMessage(level.get(), new GPauseRequestMessage(true));
	EXPECT_FALSE(press("SkipTutorialButton"));
	EXPECT_FALSE(player->getBool("ShowTipsOn"));
	EXPECT_EQ("false", saved("ShowTipsOn")) << "saved at once";
	EXPECT_FALSE(level->isPaused());
}

// The mouse's left button at the middle of a node as the window reports it, down or up; the node's
// place is worked out from its and its parents' positions, as it stands once its scene shows.
void mouseAt(CDeviceStub* device, const SceneManager* manager, const BaseNode* node, bool down)
{
	ASSERT_NE(nullptr, node);
	core::vector2df at(node->getBounds().X / 2, node->getBounds().Y / 2);
	for (const BaseNode* n = node; n; n = n->getParent())
		at += core::vector2df(n->getPosition().X, n->getPosition().Y) - n->getPivotPoint();
	const core::vector3df& scale = manager->getScale();
	const s32 x = static_cast<s32>(at.X * scale.X);
	const s32 y = static_cast<s32>(at.Y * scale.Y);
	// A frame places what is shown, where the press finds it.
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	if (down)
		device->postEvent(adoptRef(new CEventInputMouseLeftDown(x, y)).get());
	else
		device->postEvent(adoptRef(new CEventInputMouseLeftUp(x, y)).get());
}

// A button takes the pointer where its pictures are opaque: they need their pixels.
class PressGuard : public GamePlayGame
{
protected:
	void afterInit() override { texturing.reset(new CScopedTexturingDriver(device)); }
	void TearDown() override
	{
		texturing.reset();
		GamePlayGame::TearDown();
	}

	// A press of a box's button timed from the box's showing (a negative start begins it before), and
	// whether it counts.
	struct SPressCase
	{
		const char* what;
		s32 down;
		u32 up;
		bool counts;
		// How long the clock runs on after the box is set up before a frame first draws it (a busy
		// machine catching up); the press is timed from that frame.
		u32 undrawn = 0;
		// A key held down repeats its key down, as the desktop's auto-repeat does.
		bool repeats = false;
		// The press is clicked again this long after its end, as in a burst of clicks; 0 for none.
		u32 again = 0;
	};
	// A key of a panel that closes on Enter or Escape, timed from its showing: one that went down before
	// it or just after takes nothing however long it is held and repeated; one a moment later does.
	static const std::vector<SPressCase>& keyPressCases()
	{
		static const std::vector<SPressCase> cases = {
			{"begun before it and held, repeating", -100, 900, false, 0, true},
			{"begun just after", 100, 110, false},
			{"begun just after and held, repeating", 100, 900, false, 0, true},
			{"begun a moment after", 600, 610, true},
			{"begun a moment after and held, repeating", 600, 1400, true, 0, true},
		};
		return cases;
	}
	// The desktop's auto-repeat of a held key: its first repeat after a delay, then at a rate.
	static constexpr u32 REPEAT_DELAY_MS = 500;
	static constexpr u32 REPEAT_MS = 40;
	// What of the press comes after the box showed: its start, unless it began before, and its end;
	// between them the repeats of a held key, where the case has them and the press gives them.
	void pressAfterShowing(const SPressCase& c, const std::function<void()>& down, const std::function<void()>& up,
		const std::function<void()>& repeat = nullptr)
	{
		advance(c.undrawn);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		u32 at = static_cast<u32>(std::max(c.down, 0));
		advance(at);
		if (c.down >= 0)
			down();
		if (c.repeats && repeat)
			for (u32 next = at + REPEAT_DELAY_MS; next < c.up; next += REPEAT_MS)
			{
				advance(next - at);
				repeat();
				at = next;
			}
		advance(c.up - at);
		up();
		if (c.again > 0)
		{
			advance(c.again);
			down();
			advance(c.up - static_cast<u32>(std::max(c.down, 0)));
			up();
		}
	}
	// The press of a button by the mouse.
	void pressAfterShowing(const SPressCase& c, const BaseNode* button)
	{
		pressAfterShowing(
			c, [&] { mouseAt(device, game->getSceneManager(), button, true); },
			[&] { mouseAt(device, game->getSceneManager(), button, false); });
	}
	// A key down, or a repeat of one, or a key up, as the device posts them.
	void postKey(u32 code, bool down, bool repeat = false)
	{
		const CRefHolder<CEventInputKeyboard> key = down
			? adoptRef<CEventInputKeyboard>(new CEventInputKeyDown(0, code, false, false))
			: adoptRef<CEventInputKeyboard>(new CEventInputKeyUp(0, code, false, false));
		key->Repeat = repeat;
		device->postEvent(key.get());
	}
	// The press of a key, held as long as the case says.
	void pressKeyAfterShowing(const SPressCase& c, u32 code)
	{
		pressAfterShowing(
			c, [&] { postKey(code, true); }, [&] { postKey(code, false); }, [&] { postKey(code, true, true); });
	}
	// The pointer moved to the spot by the player's hand, a frame drawn first.
	void pointerTo(const core::vector2df& spot)
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		device->postEvent(adoptRef(new CEventInputMouseMove(static_cast<s32>(spot.X), static_cast<s32>(spot.Y))).get());
	}
	// The left button down or up at the spot, with no move.
	void mouseButton(const core::vector2df& spot, bool down)
	{
		const s32 x = static_cast<s32>(spot.X), y = static_cast<s32>(spot.Y);
		if (down)
			device->postEvent(adoptRef(new CEventInputMouseLeftDown(x, y)).get());
		else
			device->postEvent(adoptRef(new CEventInputMouseLeftUp(x, y)).get());
	}

	std::unique_ptr<CScopedTexturingDriver> texturing;
};

// A tip that comes up by itself while the player is clicking: a press of "Hide tips" that began
// before the tip showed (on the hint before it, in the same place), or that begins just after, turns
// no tip off; one a moment later does.
TEST_F(PressGuard, ATipTakesNoPressThatBeganBeforeItOrJustAfterItShowed)
{
	writeLevel("levels/guard/", configuration("1", FOUR_OBJECTIVES));
	write("levels/guard/Tutorial.xml",
		"<Tutorial><Hint><Position Value=\"300;300;0\"/><Text Value=\"first\"/>"
		"<Actions><Action Type=\"Timed\" Time=\"3000\"/></Actions></Hint>"
		"<Hint Tip=\"true\"><Position Value=\"300;300;0\"/><Text Value=\"tip\"/></Hint></Tutorial>");
	const SPressCase cases[] = {
		{"begun on the hint before", -400, 100, false},
		{"begun just after", 100, 110, false},
		{"begun just after a first frame that came late", 100, 110, false, 1000},
		{"begun a moment after", 600, 610, true},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		player->setBool("ShowTutorialOn", true);
		player->setBool("ShowTipsOn", true);
		ASSERT_TRUE(loadScreen("levels/guard/"));
		playPastObjectives();
		GTutorialController* controller = screen->getTutorialController();
		ASSERT_NE(nullptr, controller);
		ASSERT_FALSE(controller->isCurrentTip());
		BaseNode* skip = controller->getWindow()->findChildByNameId(id("SkipTutorialButton"), 1);
		ASSERT_TRUE(skip && skip->isVisible());
		// The first hint has been up a long while when the tip follows it.
		advance(500);
		if (c.down < 0)
			mouseAt(device, game->getSceneManager(), skip, true);
		ASSERT_TRUE(advanceUntil([&] { return controller->isCurrentTip(); }, 4000));
		pressAfterShowing(c, skip);
		// The press look plays before a press counts.
		advance(600);
		EXPECT_EQ(!c.counts, player->getBool("ShowTipsOn"));
		EXPECT_EQ(!c.counts,
			screen->getTutorialController() && controller->getWindow() && controller->getWindow()->isVisible())
			<< "the tip on show";
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
}

// Enter is a tutorial message box's OK, as it is on the game's other boxes, with the same guard: a key
// that went down before the box showed, or just after, confirms nothing, however long it is held (the
// desktop repeats a held key's key down, and a repeat is no new press); one a moment later does, and
// the level the box paused runs again.
TEST_F(PressGuard, EnterConfirmsATutorialMessageBoxOnlyOnceItHasShownAWhile)
{
	writeLevel("levels/enter/", configuration("1", FOUR_OBJECTIVES));
	write("levels/enter/Tutorial.xml",
		"<Tutorial><Hint><Position Value=\"300;300;0\"/><Text Value=\"first\"/>"
		"<Actions><Action Type=\"Timed\" Time=\"3000\"/></Actions></Hint>"
		"<Hint MessageBox=\"true\"><Position Value=\"300;300;0\"/><Text Value=\"box\"/>"
		"<Actions><Action Type=\"GeneratePauseRequest\"/></Actions></Hint>"
		"<Hint><Actions><Action Type=\"Timed\" Time=\"600000\"/></Actions></Hint></Tutorial>");
	const SPressCase cases[] = {
		{"begun on the hint before", -400, 100, false},
		{"begun just after", 100, 110, false},
		{"begun just after and held, repeating", 100, 900, false, 0, true},
		{"begun a moment after", 600, 610, true},
		{"begun a moment after and held, repeating", 600, 1400, true, 0, true},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		player->setBool("ShowTutorialOn", true);
		ASSERT_TRUE(loadScreen("levels/enter/"));
		playPastObjectives();
		GTutorialController* controller = screen->getTutorialController();
		ASSERT_NE(nullptr, controller);
		advance(500);
		if (c.down < 0)
			postKey(fw::KEY_RETURN, true);
		ASSERT_TRUE(advanceUntil([&] { return controller->getCurrentHint() == 1; }, 4000));
		ASSERT_TRUE(level->isPaused());
		pressKeyAfterShowing(c, fw::KEY_RETURN);
		advance(100);
		EXPECT_EQ(c.counts ? 2 : 1, controller->getCurrentHint());
		EXPECT_EQ(!c.counts, level->isPaused());
		EXPECT_EQ(screen.get(), activeScene()) << "Enter reached the screen";
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
	// With the in-game menu over the box, Enter is the menu's: the box and the paused level stay.
	ASSERT_TRUE(loadScreen("levels/enter/"));
	playPastObjectives();
	GTutorialController* controller = screen->getTutorialController();
	ASSERT_NE(nullptr, controller);
	ASSERT_TRUE(advanceUntil([&] { return controller->getCurrentHint() == 1; }, 4000));
	// The box has shown past its guard when the menu comes over it.
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	advance(600);
	press("MenuButton");
	advance(1000);
	ASSERT_NE(screen.get(), activeScene());
	releaseKey(fw::KEY_RETURN);
	advance(600);
	releaseKey(fw::KEY_RETURN);
	EXPECT_EQ(1, controller->getCurrentHint()) << "Enter confirmed the box under the menu";
	EXPECT_TRUE(level->isPaused()) << "the level runs under the menu";
	activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(1000);
	ASSERT_EQ(screen.get(), activeScene());
	ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
}

// A burst of clicks on a tutorial box's OK, each a quarter of a second after the one before, is meant for
// that box alone: the first confirms it, and the next box, which comes in its place, takes none of the
// burst's presses however long the burst lasts. A press a moment after the burst confirms it.
TEST_F(PressGuard, ABurstOfClicksOnABoxsOkConfirmsThatBoxAlone)
{
	writeLevel("levels/burst/", configuration("1", FOUR_OBJECTIVES));
	write("levels/burst/Tutorial.xml",
		"<Tutorial><Hint MessageBox=\"true\"><Position Value=\"300;300;0\"/><Text Value=\"first\"/></Hint>"
		"<Hint MessageBox=\"true\"><Position Value=\"300;300;0\"/><Text Value=\"second\"/></Hint>"
		"<Hint><Actions><Action Type=\"Timed\" Time=\"600000\"/></Actions></Hint></Tutorial>");
	player->setBool("ShowTutorialOn", true);
	ASSERT_TRUE(loadScreen("levels/burst/"));
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	playPastObjectives();
	GTutorialController* controller = screen->getTutorialController();
	ASSERT_NE(nullptr, controller);
	ASSERT_EQ(0, controller->getCurrentHint());
	BaseNode* ok = controller->getWindow()->findChildByNameId(id("Button"), 1);
	ASSERT_TRUE(ok && ok->isShownInTree());
	// The first box has shown a while.
	playFramed(600);
	const auto click = [&]
	{
		mouseAt(device, game->getSceneManager(), ok, true);
		playFramed(10);
		mouseAt(device, game->getSceneManager(), ok, false);
	};
	const int missed = plays("ButtonMissed"), clicked = plays("ButtonClick");
	click();
	for (int n = 0; n < 3; ++n)
	{
		playFramed(240);
		click();
	}
	playFramed(600);
	EXPECT_EQ(1, controller->getCurrentHint()) << "the burst went past the second box";
	EXPECT_EQ(missed + 3, plays("ButtonMissed")) << "the miss sound";
	// A press held back is heard as the miss alone, not as a click that then misses.
	EXPECT_EQ(clicked + 1, plays("ButtonClick")) << "the click of the press that confirmed";
	click();
	playFramed(600);
	EXPECT_EQ(2, controller->getCurrentHint()) << "a press after the burst left the second box up";
	ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
}

// The achievement pop-up comes up as it is earned: its OK takes no press that began before it
// showed or just after, and takes one a moment later.
TEST_F(PressGuard, AnAchievementPopUpTakesNoPressThatBeganBeforeItOrJustAfterItShowed)
{
	const SPressCase cases[] = {
		{"begun before it", -100, 600, false},
		{"begun just after", 100, 110, false},
		// The second click comes after the guard from the pop-up's showing, within the one from the first.
		{"begun just after, and clicked again in a burst", 100, 110, false, 0, false, 400},
		{"begun a moment after", 600, 610, true},
	};
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		const CRefHolder<GAchievementUnlockedScene> popup =
			load<GAchievementUnlockedScene>(GAchievementUnlockedScene::SCENE_FILE);
		ASSERT_TRUE(popup);
		popup->show(0);
		BaseNode* ok = popup->findChildByNameId(id("OkButton"), -1);
		ASSERT_NE(nullptr, ok);
		// Begun on the menu, where the button comes to be.
		if (c.down < 0)
			mouseAt(device, game->getSceneManager(), ok, true);
		ASSERT_TRUE(menu->openScene(popup.get(), true, id("NavFrom"), id("NavTo")));
		ASSERT_TRUE(advanceUntil([&] { return game->getSceneManager()->getSwitchCount() == 0; }, 5000));
		ASSERT_EQ(popup.get(), activeScene());
		const int missed = plays("ButtonMissed");
		pressAfterShowing(c, ok);
		advance(600);
		ASSERT_TRUE(advanceUntil([&] { return game->getSceneManager()->getSwitchCount() == 0; }, 5000));
		EXPECT_EQ(c.counts, activeScene() == menu) << "closed";
		// Each click the pop-up holds back is heard; one begun on the menu never reached it.
		EXPECT_EQ(c.counts || c.down < 0 ? 0 : (c.again > 0 ? 2 : 1), plays("ButtonMissed") - missed)
			<< "the miss sound";
		if (activeScene() != menu)
		{
			popup->goBack(0, id("NavBackFrom"), id("NavBackTo"));
			ASSERT_TRUE(advanceUntil([&] { return activeScene() == menu; }, 5000));
		}
	}
}

// Enter and Escape close the achievement pop-up as its OK does, with the same guard: a key that went
// down before it showed, or just after, closes nothing however long it is held and repeated; one a
// moment later does.
TEST_F(PressGuard, AnAchievementPopUpTakesNoKeyThatWentDownBeforeItOrJustAfterItShowed)
{
	for (const u32 code : {fw::KEY_RETURN, fw::KEY_ESCAPE})
		for (const auto& c : keyPressCases())
		{
			SCOPED_TRACE(c.what + std::string(code == fw::KEY_RETURN ? " (Enter)" : " (Escape)"));
			const CRefHolder<GAchievementUnlockedScene> popup =
				load<GAchievementUnlockedScene>(GAchievementUnlockedScene::SCENE_FILE);
			ASSERT_TRUE(popup);
			popup->show(0);
			// Begun on the menu, and held while the pop-up comes.
			if (c.down < 0)
				postKey(code, true);
			ASSERT_TRUE(menu->openScene(popup.get(), true, id("NavFrom"), id("NavTo")));
			for (u32 t = 0; game->getSceneManager()->getSwitchCount() > 0 && t < 5000; t += REPEAT_MS)
			{
				advance(REPEAT_MS);
				if (c.down < 0)
					postKey(code, true, true);
			}
			ASSERT_EQ(popup.get(), activeScene());
			pressKeyAfterShowing(c, code);
			ASSERT_TRUE(advanceUntil([&] { return game->getSceneManager()->getSwitchCount() == 0; }, 5000));
			EXPECT_EQ(c.counts, activeScene() == menu) << "closed";
			if (activeScene() != menu)
			{
				popup->goBack(0, id("NavBackFrom"), id("NavBackTo"));
				ASSERT_TRUE(advanceUntil([&] { return activeScene() == menu; }, 5000));
			}
		}
}

// The screen's notice comes up by itself while the level runs: a press of its OK that began before it
// showed (on the street, where the button comes to be) or just after leaves it up; one a moment
// later sends it away.
TEST_F(PressGuard, TheNoticeTakesNoPressThatBeganBeforeItOrJustAfterItShowed)
{
	const SPressCase cases[] = {
		{"begun before it", -100, 100, false},
		{"begun just after", 100, 110, false},
		{"begun just after a first frame that came late", 100, 110, false, 1000},
		// The second click comes after the guard from the notice's showing, within the one from the first.
		{"begun just after, and clicked again in a burst", 100, 110, false, 0, false, 400},
		{"begun a moment after", 600, 610, true},
	};
	ASSERT_NO_FATAL_FAILURE(openHeldLevel("levels/notice/", "levels/level3/Level.oscn"));
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	BaseNode* window = screen->getNoticeWindow();
	ASSERT_NE(nullptr, window);
	BaseNode* ok = window->findChildByNameId(id("Button"), 1);
	ASSERT_NE(nullptr, ok);
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		// Away, then the level loaded afresh brings the same notice back at the next update.
		ASSERT_TRUE(advanceUntil([&] { return !window->isVisible() || screen->getNoticeCountdown() <= 0; }, 15000));
		ASSERT_TRUE(advanceUntil([&] { return !window->isVisible(); }, 2000));
		ASSERT_TRUE(screen->loadLevel("levels/notice/", level.get()));
		offerGameMessage(level.get(), new GPauseRequestMessage(true));
		if (c.down < 0)
		{
			mouseAt(device, game->getSceneManager(), ok, true);
			advance(static_cast<u32>(-c.down));
		}
		level->checkLevelCompleted();
		screen->update(20);
		ASSERT_TRUE(window->isVisible());
		ASSERT_EQ("NavTo", stateOf(window));
		const int missed = plays("ButtonMissed"), clicked = plays("ButtonClick");
		pressAfterShowing(c, ok);
		// The press look plays before a press counts.
		advance(600);
		EXPECT_EQ(c.counts, stateOf(window) == "NavFrom" || !window->isVisible()) << "sent away";
		// Held back, a press begun on the notice is heard as the miss alone. One begun before it went
		// down on the street, where the button was not yet: the notice's button never went down.
		EXPECT_EQ(c.counts || c.down < 0 ? 0 : (c.again > 0 ? 2 : 1), plays("ButtonMissed") - missed)
			<< "the miss sound";
		EXPECT_EQ(c.counts ? 1 : 0, plays("ButtonClick") - clicked) << "the click";
		if (window->isVisible() && stateOf(window) == "NavTo")
			press("NoSuchButton");
	}
}

// A box that hides itself between hints leaves the spot where it stood to what lies beneath: a click
// there selects the building beneath, in each way the screen's boxes go while the level runs on, once
// what the box uncovered has shown a while (a press just after, with the pointer resting where the box's
// button was, is meant for the box). The spot is the box's button, which keeps its own visible flag when
// the box goes.
TEST_F(PressGuard, APressWhereABoxStoodReachesTheBuildingBeneathOnceTheBoxHasGone)
{
	const std::string box = "<Position Value=\"300;300;0\"/><Text Value=\"%GamePlay_HotelsTab%\"/>";
	struct SCase
	{
		const char* what;
		std::string tutorial;
		// The button pressed to send the box away; none where the box goes by itself.
		const char* pressedAway;
	};
	const SCase cases[] = {
		{"a hint without text after one with",
			"<Hint>" + box + "<Actions><Action Type=\"Timed\" Time=\"1000\"/></Actions></Hint>" +
				"<Hint><Actions><Action Type=\"Timed\" Time=\"600000\"/></Actions></Hint>",
			nullptr},
		{"a message box confirmed before a tip that waits without text",
			"<Hint MessageBox=\"true\">" + box + "<Actions><Action Type=\"GeneratePauseRequest\"/></Actions></Hint>" +
				"<Hint Tip=\"true\"><Actions><Action Type=\"WaitLetter\"/></Actions></Hint>",
			"Button"},
		{"the tips hidden", "<Hint Tip=\"true\">" + box + "</Hint>", "SkipTutorialButton"},
		{"the notice sent away", "", "Button"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		player->setBool("ShowTutorialOn", true);
		player->setInt("ShowTutorialLevel", -1);
		player->setBool("ShowTipsOn", true);
		const bool notice = c.tutorial.empty();
		if (notice)
			ASSERT_NO_FATAL_FAILURE(openHeldLevel("levels/notice/", "levels/level3/Level.oscn"));
		else
		{
			writeLevel("levels/gone/", configuration("1", FOUR_OBJECTIVES));
			write("levels/gone/Tutorial.xml", "<Tutorial>" + c.tutorial + "</Tutorial>");
			ASSERT_TRUE(loadScreen("levels/gone/"));
			playPastObjectives();
		}
		GTutorialController* controller = screen->getTutorialController();
		// Held: a tutorial that ends lets its window go.
		const CRefHolder<BaseNode> window(notice ? screen->getNoticeWindow()
				: controller                     ? controller->getWindow()
												 : nullptr);
		ASSERT_NE(nullptr, window.get());
		if (notice)
		{
			level->checkLevelCompleted();
			screen->update(20);
		}
		ASSERT_TRUE(window->isVisible());
		BaseNode* button = window->findChildByNameId(id(notice ? "Button" : "SkipTutorialButton"), 1);
		ASSERT_TRUE(button && button->isVisible());
		const core::vector2df spot = drawnMiddleOf(device, button);
		GBuildingNode* beneath = building("Place1");
		ASSERT_NE(nullptr, beneath);
		ASSERT_NE(beneath, level->getSelectedBuilding());
		ASSERT_NO_FATAL_FAILURE(putNodeAt(device, game->getSceneManager(), beneath, spot));
		if (c.pressedAway)
		{
			// Past the box's press guard.
			advance(600);
			clickAtSpot(device, drawnMiddleOf(device, window->findChildByNameId(id(c.pressedAway), 1)));
		}
		ASSERT_TRUE(advanceUntil([&] { return !window->isVisible() || !window->getParent(); }, 5000));
		if (notice)
			offerGameMessage(level.get(), new GPauseRequestMessage(false));
		playFramed(100 + SceneNode::PRESS_GUARD_MS);
		clickAtSpot(device, spot);
		// The press look plays before a press counts.
		advance(600);
		EXPECT_EQ(beneath, level->getSelectedBuilding()) << "the click did not reach the building beneath";
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
}

// Every hint of the shipped tutorials and tips that leaves the level running: a click on a building
// whose breakdown, dirt, ruin or guests wait selects it, and a click on its page's answer (Repair,
// Clean, Restore, Serve) reaches the level; a click on a money letter collects it; and the hint goes on
// waiting for its own target.
TEST_F(PressGuard, WhileTheClockRunsNoHintHoldsBackTheAnswerToABuildingsAlert)
{
	const std::regex hintElement("<Hint[^>]*>[\\s\\S]*?</Hint>");
	struct SKind
	{
		const char* what;
		// The page's button that answers; none where the click on the building is the answer.
		const char* answer;
		std::function<bool(GBuildingNode*)> raise;
	};
	const std::vector<SKind> kinds = {
		// First: a letter goes only to a working hotel, which the other answers leave at work.
		{"a money letter", nullptr, [&](GBuildingNode* b) { return raiseLetter(b); }},
		{"a breakdown", "RepairButton", [&](GBuildingNode* b) { return raiseBreakdown(b); }},
		{"dirt", "CleanButton", [&](GBuildingNode* b) { return raiseDirt(b); }},
		{"guests waiting", "CustomServeButton", [&](GBuildingNode* b) { return raiseGuestsWaiting(b); }},
		{"a ruin bought", "CustomServeButton",
			[&](GBuildingNode* b)
			{
				if (!b->getType() || b->getType()->Type < 3)
					return false;
				if (!b->isOwnedByThePlayer())
					level->getEconomy().buyBuilding(b);
				return b->getAlert() == GBuildingNode::ALERT_UNFINISHED;
			}},
	};
	std::map<std::string, u32> answered;
	u32 hints = 0;
	for (const char* levelName : {"level1", "level2", "level3"})
	{
		const std::string shipped = std::string(QB_STAGE_DIR) + "/assets/levels/" + levelName + "/";
		std::ifstream in(shipped + "Tutorial.xml");
		ASSERT_TRUE(in) << levelName;
		const std::string tutorial((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		for (std::sregex_iterator at(tutorial.begin(), tutorial.end(), hintElement), end; at != end; ++at)
		{
			const std::string hint = (*at)[0];
			// A hint that waits for a work to finish goes on at once where none is under way, as alone here.
			if (hint.find("Type=\"GeneratePauseRequest\"") != std::string::npos ||
				hint.find("Type=\"BuildingCompleted\"") != std::string::npos)
				continue;
			++hints;
			std::smatch said;
			std::regex_search(hint, said, std::regex("<Text Value=\"([^\"]+)\""));
			SCOPED_TRACE(std::string(levelName) + " " + said[1].str());
			// The level as shipped, this hint its only one.
			std::filesystem::create_directories(folder.path + "/levels/answer");
			std::filesystem::copy_file(shipped + "LevelConfiguration.xml",
				folder.path + "/levels/answer/LevelConfiguration.xml",
				std::filesystem::copy_options::overwrite_existing);
			write("levels/answer/Tutorial.xml", "<Tutorial>" + hint + "</Tutorial>");
			player->setBool("ShowTutorialOn", true);
			player->setInt("ShowTutorialLevel", -1);
			player->setBool("ShowTipsOn", true);
			ASSERT_TRUE(loadScreen("levels/answer/", (std::string("levels/") + levelName + "/Level.oscn").c_str()));
			playPastObjectives();
			const CRefHolder<GTutorialController> controller(screen->getTutorialController());
			// A hint that asks to click a building the level does not hold yet (the hall the tutorial has
			// the player build) goes on at once, alone here.
			if (!controller && hint.find("BuildingPress") != std::string::npos)
			{
				ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
				continue;
			}
			ASSERT_NE(nullptr, controller.get());
			ASSERT_EQ(0, controller->getCurrentHint());
			ASSERT_FALSE(level->isPaused()) << "the hint leaves the level running";
			GLevelEconomy& economy = level->getEconomy();
			// Letters come with an upgrade from the shop.
			level->getLevelConfiguration()->getModifierValues().CanReceiveMoneyLetters = true;
			economy.setMoney(1000000.f);
			economy.setMaterials(100000.f);
			economy.setWorkers(1000, 1000);

			for (const SKind& kind : kinds)
			{
				SCOPED_TRACE(kind.what);
				// A building the hint does not wait for, with the alert raised on it.
				GBuildingNode* raised = nullptr;
				for (GBuildingNode* b : levelservices::items(level->getBuildings()))
				{
					const std::string place = CNameTableSingleton::Instance().lookup(b->getNameId()).c_str();
					const std::string type =
						b->getType() ? CNameTableSingleton::Instance().lookup(b->getType()->Name).c_str() : "";
					if (hint.find("\"" + place + "\"") != std::string::npos ||
						(!type.empty() && hint.find(type) != std::string::npos))
						continue;
					if (b->getWorkCode() == GBuildingNode::WORK_NONE && kind.raise(b))
					{
						raised = b;
						break;
					}
				}
				if (!raised)
					continue;
				// Raising an alert may be what the hint waits for (it ends at the next update); a press never is.
				// The player answers once the alert has been in sight a moment: the pointer may rest where the
				// last click left it, and a press just after the building changed there was meant for what stood
				// there before.
				playFramed(100 + SceneNode::PRESS_GUARD_MS);
				const s32 waiting = controller->getCurrentHint();
				core::vector2df point;
				ASSERT_TRUE(freePointOf(device, raised, controller.get(), point));
				const f32 money = level->getEconomy().getMoney();
				clickAtSpot(device, point);
				advance(600);
				if (!kind.answer)
				{
					// The letter is collected by the click, which selects nothing.
					EXPECT_FALSE(level->hasMoneyLetter(raised)) << "the click on the letter was held back";
					EXPECT_LT(money, level->getEconomy().getMoney());
					EXPECT_EQ(waiting, controller->getCurrentHint())
						<< "the letter ended a hint that waits for another";
					++answered[kind.what];
					continue;
				}
				if (raised != level->getSelectedBuilding())
				{
					ADD_FAILURE() << "the click on the building was held back";
					continue;
				}
				screen->update(0);
				const ControlNode* answer = nodeCast<ControlNode>(shownOnScreen(kind.answer));
				// Without a building that serves what the guests want, nothing answers them.
				if (!answer || !answer->isEnabled())
					continue;
				const s32 alert = raised->getAlert();
				clickAtSpot(device, drawnMiddleOf(device, answer));
				advance(600);
				EXPECT_TRUE(raised->getAlert() != alert || raised->getWorkCode() != GBuildingNode::WORK_NONE)
					<< "the page's answer did not reach the level";
				EXPECT_EQ(waiting, controller->getCurrentHint()) << "the answer ended a hint that waits for another";
				++answered[kind.what];
			}
			ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
		}
	}
	EXPECT_GE(hints, 10u);
	for (const SKind& kind : kinds)
		EXPECT_GT(answered[kind.what], 0u) << kind.what << " was never answered";
}

// A hint that stops the clock keeps the player on its path: nothing runs out while it waits, so a click
// on a building whose breakdown waits is held back like any other press the hint does not want, and
// the hint's own target still goes through.
TEST_F(PressGuard, AHintThatPausesTheLevelHoldsBackTheAnswerToAnAlertUntilItsOwnTarget)
{
	writeLevel("levels/paused/", configuration("1", FOUR_OBJECTIVES));
	write("levels/paused/Tutorial.xml",
		"<Tutorial><Hint><Position Value=\"560;330;0\"/><Text Value=\"%GamePlay_HotelsTab%\"/><Actions>"
		"<Action Type=\"GeneratePauseRequest\"/><Action Type=\"ControlPress\" Controls=\"Place5\"/>"
		"</Actions></Hint></Tutorial>");
	player->setBool("ShowTutorialOn", true);
	player->setInt("ShowTutorialLevel", -1);
	ASSERT_TRUE(loadScreen("levels/paused/"));
	playPastObjectives();
	const CRefHolder<GTutorialController> controller(screen->getTutorialController());
	ASSERT_NE(nullptr, controller.get());
	ASSERT_TRUE(level->isPaused());
	GBuildingNode* broken = building("Place1");
	GBuildingNode* place = building("Place5");
	ASSERT_TRUE(broken && place);
	ASSERT_TRUE(raiseBreakdown(broken));
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	advance(600);
	core::vector2df point;
	ASSERT_TRUE(freePointOf(device, broken, controller.get(), point));
	clickAtSpot(device, point);
	advance(600);
	EXPECT_EQ(nullptr, level->getSelectedBuilding()) << "the click on the broken building went through";
	EXPECT_EQ(0, controller->getCurrentHint());
	ASSERT_TRUE(freePointOf(device, place, controller.get(), point));
	clickAtSpot(device, point);
	advance(600);
	EXPECT_EQ(place, level->getSelectedBuilding());
	EXPECT_TRUE(advanceUntil([&] { return controller->getCurrentHint() == 1; }, 1000));
	EXPECT_FALSE(level->isPaused());
}

// The staged results panel in place of the fixture's stand-in, opened by the screen as the level ends,
// over a stand-in of the loading scene: the panel's OK goes back past both to the menu.
class ResultsPressGuard : public PressGuard
{
protected:
	std::string workingFolder() override
	{
		const std::string path = PressGuard::workingFolder();
		std::filesystem::remove(path + "/" + GLevelCompletedScene::FILE_NAME);
		write("scenes/TestLoading.oscn",
			"<SceneNode Type=\"SceneNode\"><Properties><string Name=\"Name\" Value=\"TestLoading\"/>"
			"</Properties></SceneNode>");
		return path;
	}

	// Plays the easy level to its win: first what the case begins on the street, then the win, then
	// the clock until the results panel shows with no switch playing, with what the case does
	// meanwhile at the desktop's repeat rate (a held key's repeats).
	void playToResults(const std::function<void()>& onStreet, const std::function<void()>& eachStep,
		SceneNode* beneath = nullptr)
	{
		// A replay short of the score kept: no achievement comes before the panel, and no comic after.
		player->setInt("MaxUnlockedLevelIndex", 6);
		player->setInt("LevelIndex", 2);
		player->setString("Scores", "0;0;99999");
		ASSERT_TRUE(loadScreen("levels/easy/"));
		offerGameMessage(level.get(), new GPauseRequestMessage(true));
		SceneNode* loading =
			(beneath ? beneath : menu)->openSceneFile("scenes/TestLoading.oscn", false, id("NavFrom"), id("NavTo"));
		ASSERT_NE(nullptr, loading);
		advance(1000);
		ASSERT_TRUE(loading->openScene(screen.get(), false, id("NavFrom"), id("NavTo")));
		advance(1000);
		ASSERT_TRUE(activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE));
		activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
		ASSERT_EQ(screen.get(), activeScene());

		onStreet();
		level->getEconomy().setWorkers(4, 4);
		level->checkLevelCompleted();
		const auto shown = [&]
		{
			return activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_COMPLETED_SCENE) &&
				game->getSceneManager()->getSwitchCount() == 0;
		};
		for (u32 t = 10; !shown() && t <= 5000; t += 10)
		{
			advance(10);
			if (t % REPEAT_MS == 0)
				eachStep();
		}
		ASSERT_TRUE(shown());
	}
	// Whether the panel took the player on to the menu; then, where it did not, an Enter past its
	// guard does, and the next case starts from the menu.
	void expectLeftForTheMenu(bool counts, SceneNode* panel)
	{
		ASSERT_TRUE(advanceUntil([&] { return game->getSceneManager()->getSwitchCount() == 0; }, 5000));
		EXPECT_EQ(counts, activeScene() == menu) << (counts ? "the panel stayed" : "the panel took the player on");
		if (activeScene() == panel)
		{
			advance(GLevelCompletedScene::PRESS_GUARD_MS);
			releaseKey(13);
		}
		ASSERT_EQ(menu, activeScene());
		screen = CRefHolder<GGamePlayScene>();
		level = CRefHolder<GGameLevelScene>();
	}
};

// The results panel comes up by itself as the level ends, while the player may be clicking on the
// street: a press of its OK that began before it showed (where the button comes to be) or just after
// leaves it up; one a moment later takes the player on.
TEST_F(ResultsPressGuard, TheResultsPanelTakesNoPressThatBeganBeforeItOrJustAfterItShowed)
{
	const SPressCase cases[] = {
		{"begun on the street before it", -100, 600, false},
		{"begun just after", 100, 110, false},
		{"begun a moment after", 600, 610, true},
	};
	// Where the OK comes to be: the panel stands in one place.
	const CRefHolder<GLevelCompletedScene> twin = load<GLevelCompletedScene>(GLevelCompletedScene::FILE_NAME);
	ASSERT_TRUE(twin);
	const BaseNode* okPlace = twin->findChildByNameId(id("OkButton"), -1);
	ASSERT_NE(nullptr, okPlace);
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		ASSERT_NO_FATAL_FAILURE(playToResults(
			[&]
			{
				if (c.down >= 0)
					return;
				mouseAt(device, game->getSceneManager(), okPlace, true);
				advance(static_cast<u32>(-c.down));
			},
			[] {}));
		SceneNode* panel = activeScene();
		BaseNode* ok = panel->findChildByNameId(id("OkButton"), -1);
		ASSERT_NE(nullptr, ok);
		pressAfterShowing(c, ok);
		// The press look plays before a press counts.
		advance(600);
		ASSERT_NO_FATAL_FAILURE(expectLeftForTheMenu(c.counts, panel));
	}
}

// Enter and Escape take the player on from the results panel as its OK does, with the same guard: a
// key that went down on the street before the panel showed, or just after it showed, takes no one on
// however long it is held and repeated; one a moment later does.
TEST_F(ResultsPressGuard, TheResultsPanelTakesNoKeyThatWentDownBeforeItOrJustAfterItShowed)
{
	for (const u32 code : {fw::KEY_RETURN, fw::KEY_ESCAPE})
		for (const auto& c : keyPressCases())
		{
			SCOPED_TRACE(c.what + std::string(code == fw::KEY_RETURN ? " (Enter)" : " (Escape)"));
			ASSERT_NO_FATAL_FAILURE(playToResults(
				[&]
				{
					if (c.down >= 0)
						return;
					postKey(code, true);
					advance(static_cast<u32>(-c.down));
				},
				[&]
				{
					if (c.down < 0)
						postKey(code, true, true);
				}));
			SceneNode* panel = activeScene();
			pressKeyAfterShowing(c, code);
			ASSERT_NO_FATAL_FAILURE(expectLeftForTheMenu(c.counts, panel));
		}
}

// The building panel turns its page by itself while the level runs (a buyer's bid comes or runs out, a
// work ends), and the pointer rests where a control of the page before stood.
class PanelPressGuard : public PressGuard
{
protected:
	std::string workingFolder() override
	{
		const std::string path = PressGuard::workingFolder();
		// A bid comes a while after the place is put up for sale and stays a few seconds.
		std::string body = configuration("1", FOUR_OBJECTIVES);
		body.replace(body.find("</Properties>"), 0,
			"<vector2d Name=\"BuildingsBuyRequestTime\" Value=\"2000, 2000\"/>"
			"<vector2d Name=\"BuildingsBuyRequestTimeWaiting\" Value=\"3000, 3000\"/>"
			"<vector2d Name=\"BuildingsBuyRequestPriceMultiplier\" Value=\"1, 1\"/>");
		writeLevel("levels/bids/", body);
		return path;
	}
	void SetUp() override
	{
		PressGuard::SetUp();
		if (HasFatalFailure())
			return;
		ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	}
	// The control a press at the spot reaches, by the scene's own hit test, where the last frame and the
	// screen's own updates placed what shows: a frame drawn here would count as the player's sight.
	ControlNode* takerAt(const core::vector2df& spot) const
	{
		return screen->findPressTaker(core::vector3df(std::floor(spot.X), std::floor(spot.Y), 0.f));
	}
	// The control a press at the spot meets first, whether the screen lets it take the press or not.
	ControlNode* seenAt(const core::vector2df& spot) const
	{
		return screen->probePress(core::vector3df(std::floor(spot.X), std::floor(spot.Y), 0.f)).seen;
	}
	// A press and release at the spot as a hand makes one, with no move, and what it brings played out.
	void pressAndRelease(const core::vector2df& spot)
	{
		mouseButton(spot, true);
		advance(20);
		mouseButton(spot, false);
		advance(600);
	}
	s32 shownTab() const { return screen->getActionsTabScene()->getActiveTabIndex(); }
	static std::string nameOf(const BaseNode* node) { return node ? node->getName().c_str() : "nothing"; }
	// A point of the building where a press meets it first, in whole pixels.
	void pointOf(GBuildingNode* b, core::vector2df& spot)
	{
		ASSERT_NE(nullptr, b);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		const f32 height = b->getBounds().Y;
		// From the middle down, then the upper half: a box may stand over a part of it.
		for (f32 down = 0.f; down < height; down += 3.f)
			for (f32 x = b->getBounds().X / 4.f; x < b->getBounds().X; x += 3.f)
			{
				const core::vector2df in = windowPointOf(b, x, std::fmod(height / 2.f + down, height));
				spot = core::vector2df(std::floor(in.X), std::floor(in.Y));
				if (seenAt(spot) == b)
					return;
			}
		FAIL() << "no point of " << nameOf(b) << " takes a press " << windowPointOf(b, 0, 0).X << ","
			   << windowPointOf(b, 0, 0).Y << " " << b->getBounds().X << "x" << b->getBounds().Y << " "
			   << nameOf(seenAt(windowPointOf(b, b->getBounds().X / 2, b->getBounds().Y / 2)));
	}
	// What the player sees of the level: works, each building's state, the selection and the page.
	std::vector<std::string> streetAndPanel() const
	{
		std::vector<std::string> all;
		for (GBuildingNode* at : levelservices::items(level->getBuildings()))
			all.push_back(std::string(at->getName().c_str()) + " " + typeNameOf(at) + " " +
				std::to_string(at->isOwnedByThePlayer()) + std::to_string(at->isForSale()) +
				std::to_string(at->getWorkCode()) + std::to_string(at->getAlert()) +
				std::to_string(level->hasMoneyLetter(at)));
		const GBuildingNode* selected = level->getSelectedBuilding();
		all.push_back(std::string("selected ") + (selected ? selected->getName().c_str() : "") + ", page " +
			std::to_string(shownTab()));
		return all;
	}
};

// The panel turns its page by itself while the pointer rests on it: a buyer's bid for the player's place
// brings its page with Sell it where Services stood, the bid running out takes it back with Services
// where Sell it stood, and a demolition that ends brings the empty place's page with a build button
// where Abort stood. A press that begins just after the turn is held back with the miss sound and
// changes nothing, however the pointer shook meanwhile; one a moment later, on what the player has seen
// by then, is taken, and so is one just after the player moved the pointer on within what came, aiming
// at it.
TEST_F(PanelPressGuard, APageThatTurnedByItselfTakesNoPressThatBeganJustAfter)
{
	struct STurn
	{
		const char* what;
		const char* building;
		// Up to the page the pointer rests on.
		std::function<void(GBuildingNode*)> prepare;
		const char* restsOn;
		// The control the turn brings under the pointer, on its page.
		u32 page;
		const char* comesUnder;
		std::function<bool(GBuildingNode*)> turned;
	};
	const STurn turns[] = {
		{"a bid comes", "Place2", [this](GBuildingNode*) { ASSERT_TRUE(press("SellButton")); }, "FactoriesButton",
			GGamePlayScene::TAB_OFFER, "AcceptSellOfferButton",
			[](GBuildingNode* b) { return b->isBuyRequestActive(); }},
		{"a bid runs out", "Place2",
			[this](GBuildingNode* b)
			{
				ASSERT_TRUE(press("SellButton"));
				ASSERT_TRUE(advanceUntil([&] { return b->isBuyRequestActive(); }, 5000));
			},
			"AcceptSellOfferButton", GGamePlayScene::TAB_EMPTY_PLACE, "FactoriesButton",
			[](GBuildingNode* b) { return !b->isBuyRequestActive(); }},
		{"a demolition ends", "Place1", [this](GBuildingNode* b) { ASSERT_TRUE(level->startDestroy(b)); },
			"AbortButton", GGamePlayScene::TAB_EMPTY_PLACE, "JoysButton",
			[](GBuildingNode* b) { return b->getWorkCode() == GBuildingNode::WORK_NONE; }},
	};
	struct SPanelPress
	{
		SPressCase press;
		// How far the pointer goes within what came under it, just after the turn, before the press.
		f32 moved;
	};
	const SPanelPress presses[] = {
		{{"begun just after", 100, 110, false}, 0.f},
		{{"begun just after a first frame that came late", 100, 110, false, 1000}, 0.f},
		{{"begun a moment after", 600, 610, true}, 0.f},
		{{"begun just after the pointer shook", 100, 110, false}, 4.f},
		{{"begun just after the pointer moved on within it", 100, 110, true}, 12.f},
	};
	for (const STurn& turn : turns)
		for (const SPanelPress& p : presses)
		{
			const SPressCase& c = p.press;
			SCOPED_TRACE(std::string(turn.what) + ", " + c.what);
			ASSERT_TRUE(loadScreen("levels/bids/"));
			// Services can be built here.
			const CRefHolder<GLevelUpgradeEffects> effects = adoptRef(new GLevelUpgradeEffects);
			for (const char* kind : {"Camping1", "Cafe", "TruckStation"})
				effects->addAllowedBuilding(id(kind));
			level->setLevelUpgradeEffects(effects.get());
			playPastObjectives();
			GBuildingNode* b = building(turn.building);
			ASSERT_TRUE(b && b->isOwnedByThePlayer());
			// Chosen: its page opens.
			b->setFocused(true);
			b->postSelectionChanged();
			advance(100);
			ASSERT_NO_FATAL_FAILURE(turn.prepare(b));
			// The page follows, as after the player's own command.
			b->postSelectionChanged();
			advance(100);
			BaseNode* rested = shownOnScreen(turn.restsOn);
			ASSERT_NE(nullptr, rested);
			// Where both stand, the one now and the one to come.
			BaseNode* page = screen->getTab(turn.page);
			BaseNode* coming = page ? page->findChildByNameId(id(turn.comesUnder), -1) : nullptr;
			ASSERT_NE(nullptr, coming);
			device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
			page->updateAbsoluteTransformation();
			core::rectf both(windowPointOf(rested, 0.f, 0.f),
				windowPointOf(rested, rested->getBounds().X, rested->getBounds().Y));
			both.clipAgainst(core::rectf(windowPointOf(coming, 0.f, 0.f),
				windowPointOf(coming, coming->getBounds().X, coming->getBounds().Y)));
			ASSERT_TRUE(both.isValid() && both.getArea() > 0.f)
				<< turn.comesUnder << " comes nowhere near " << turn.restsOn;
			const core::vector2df spot = both.getCenter();
			ASSERT_EQ(rested, takerAt(spot)) << nameOf(takerAt(spot)) << " takes a press where the pointer rests";
			pointerTo(spot);
			ASSERT_TRUE(advanceUntil([&] { return turn.turned(b); }, 120000)) << "the page did not turn";
			advance(20);
			ASSERT_EQ(coming, seenAt(spot)) << nameOf(seenAt(spot)) << " came under the pointer";
			// Moved along the wider way within what came.
			core::vector2df at = spot;
			if (p.moved > 0.f)
			{
				const core::rectf area(windowPointOf(coming, 0.f, 0.f),
					windowPointOf(coming, coming->getBounds().X, coming->getBounds().Y));
				const f32 right = area.LowerRightCorner.X - spot.X, left = spot.X - area.UpperLeftCorner.X;
				at.X += right > left ? p.moved : -p.moved;
				ASSERT_EQ(coming, seenAt(at)) << nameOf(seenAt(at)) << " lies where the pointer moved";
				pointerTo(at);
			}
			// What the player sees of the panel and the building.
			const auto seen = [&]
			{ return std::make_tuple(shownTab(), b->isOwnedByThePlayer(), b->getWorkCode(), typeNameOf(b)); };
			const auto turnedTo = seen();
			const int missed = plays("ButtonMissed");
			// Asked of the screen as the press begins: what came, or the screen that holds the press back.
			ControlNode* asked = nullptr;
			pressAfterShowing(
				c,
				[&]
				{
					asked = takerAt(at);
					mouseButton(at, true);
				},
				[&] { mouseButton(at, false); });
			EXPECT_EQ(c.counts ? coming : static_cast<BaseNode*>(screen.get()), asked)
				<< nameOf(asked) << " would take the press";
			// The press look plays before a press counts.
			advance(600);
			EXPECT_EQ(c.counts ? missed : missed + 1, plays("ButtonMissed")) << "the miss sound";
			EXPECT_EQ(c.counts, seen() != turnedTo) << turn.comesUnder << " took the press";
			ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
		}
}

// A buyer's bid brings its page under the pointer resting on the empty place's page, at the edge of what
// comes there (Sell it), with Don't sell a shake to the side. A while later a press lands that shake off,
// on Don't sell, which has stood beside the pointer as long as Sell it has stood under it: nothing came
// there just now, and Don't sell takes the press.
TEST_F(PanelPressGuard, APressAShakeOffWhatCameTakesTheButtonThatShowedBesideItAllAlong)
{
	ASSERT_TRUE(loadScreen("levels/bids/"));
	// Services can be built here.
	const CRefHolder<GLevelUpgradeEffects> effects = adoptRef(new GLevelUpgradeEffects);
	for (const char* kind : {"Camping1", "Cafe", "TruckStation"})
		effects->addAllowedBuilding(id(kind));
	level->setLevelUpgradeEffects(effects.get());
	playPastObjectives();
	GBuildingNode* b = building("Place2");
	ASSERT_TRUE(b && b->isOwnedByThePlayer());
	b->setFocused(true);
	b->postSelectionChanged();
	advance(100);
	ASSERT_TRUE(press("SellButton"));
	b->postSelectionChanged();
	advance(100);
	BaseNode* factories = shownOnScreen("FactoriesButton");
	BaseNode* page = screen->getTab(GGamePlayScene::TAB_OFFER);
	BaseNode* accept = page ? page->findChildByNameId(id("AcceptSellOfferButton"), -1) : nullptr;
	BaseNode* decline = page ? page->findChildByNameId(id("DeclineSellOfferButton"), -1) : nullptr;
	ASSERT_TRUE(factories && accept && decline);
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	// The last whole pixel of Services towards where Don't sell comes: Sell it comes where Services stands.
	const core::vector2df edge =
		windowPointOf(factories, factories->getBounds().X * 0.75f, factories->getBounds().Y * 0.5f);
	core::vector2df rest(std::floor(edge.X), std::floor(edge.Y));
	ASSERT_EQ(factories, takerAt(rest)) << nameOf(takerAt(rest)) << " takes a press where the pointer rests";
	while (takerAt(rest + core::vector2df(1.f, 0.f)) == factories)
		rest.X += 1.f;
	pointerTo(rest);
	ASSERT_TRUE(advanceUntil([&] { return b->isBuyRequestActive(); }, 120000)) << "no bid came";
	advance(20);
	ASSERT_EQ(accept, seenAt(rest)) << nameOf(seenAt(rest)) << " came under the pointer";
	// The first whole pixel of Don't sell, a shake off.
	core::vector2df beside = rest;
	while (beside.X < rest.X + SceneNode::SHAKE_PX && seenAt(beside) != decline)
		beside.X += 1.f;
	ASSERT_EQ(decline, seenAt(beside)) << "Don't sell stands further than a shake off";
	// Shown a while.
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	advance(600);
	const int missed = plays("ButtonMissed");
	pressAndRelease(beside);
	EXPECT_EQ(missed, plays("ButtonMissed")) << "the miss sound";
	EXPECT_FALSE(b->isBuyRequestActive()) << "Don't sell took no press";
	EXPECT_TRUE(b->isOwnedByThePlayer()) << "the place was sold";
	ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
}

// The pointer rests on a Demolish that takes no press, as no worker is free; a work that ends frees
// workers and Demolish takes presses again where the pointer rests. It is the button the player was
// pointing at, not one that came in another's place: a press at once demolishes, with no miss sound.
TEST_F(PanelPressGuard, AButtonTurningPressableUnderTheRestingPointerTakesAPressAtOnce)
{
	ASSERT_TRUE(loadScreen("levels/bids/"));
	playPastObjectives();
	GBuildingNode* b = building("Place1");
	ASSERT_TRUE(b && b->isOwnedByThePlayer() && b->getType() && b->getType()->Level > 0);
	b->setFocused(true);
	b->postSelectionChanged();
	advance(100);
	BaseNode* destroy = shownOnScreen("DestroyButton");
	ASSERT_NE(nullptr, destroy);
	const auto workersFree = [&](s32 free)
	{
		level->getEconomy().setWorkers(free, 4);
		// As the level tells of a work's end.
		level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());
		advance(100);
	};
	workersFree(0);
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	const core::vector2df spot = windowPointOf(destroy, destroy->getBounds().X * 0.5f, destroy->getBounds().Y * 0.5f);
	ASSERT_NE(destroy, takerAt(spot)) << "Demolish takes a press with no worker free";
	pointerTo(spot);
	advance(600);
	workersFree(4);
	ASSERT_EQ(destroy, takerAt(spot)) << nameOf(takerAt(spot)) << " lies under the pointer";
	const int missed = plays("ButtonMissed");
	pressAndRelease(spot);
	EXPECT_EQ(missed, plays("ButtonMissed")) << "the miss sound";
	EXPECT_EQ(GBuildingNode::WORK_DESTROY, b->getWorkCode()) << "Demolish took no press";
}

// The building breaks down under a pointer resting on its Sell, which then takes no press: the press
// there goes to the page's buttons' ground, which the guard holds, as it was meant for Sell. A press
// elsewhere on the page comes after the pointer's move there, which lets the guard go: asked where it
// would go, it reaches the button it is on, as it does when it comes.
TEST_F(PanelPressGuard, AButtonAwayFromWhatCameUnderTheRestingPointerTakesItsPress)
{
	ASSERT_TRUE(loadScreen("levels/bids/"));
	playPastObjectives();
	GBuildingNode* b = building("Place1");
	ASSERT_TRUE(b && b->isOwnedByThePlayer() && b->getType() && b->getType()->Level > 0);
	level->getEconomy().setMoney(1000000.f);
	b->setFocused(true);
	b->postSelectionChanged();
	advance(100);
	BaseNode* sell = shownOnScreen("SellButton");
	ASSERT_NE(nullptr, sell);
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	const core::vector2df rest = windowPointOf(sell, sell->getBounds().X * 0.5f, sell->getBounds().Y * 0.5f);
	ASSERT_EQ(sell, takerAt(rest)) << nameOf(takerAt(rest)) << " takes a press at Sell";
	pointerTo(rest);
	advance(600);
	ASSERT_TRUE(raiseBreakdown(b));
	advance(20);
	ASSERT_NE(sell, takerAt(rest)) << "Sell takes a press on a broken building";
	// A press there is refused aloud: Sell is disabled, and what came under the pointer is still Sell.
	EXPECT_EQ(sell, seenAt(rest)) << nameOf(seenAt(rest)) << " lies where the pointer rests";
	EXPECT_FALSE(nodeCast<ControlNode>(sell)->isEnabled());
	BaseNode* repair = shownOnScreen("RepairButton");
	ASSERT_NE(nullptr, repair);
	const core::vector2df away = windowPointOf(repair, repair->getBounds().X * 0.5f, repair->getBounds().Y * 0.5f);
	EXPECT_EQ(repair, takerAt(away)) << nameOf(takerAt(away)) << " takes a press at Repair";
	// As the player does it: the pointer moves there and presses.
	const int missed = plays("ButtonMissed");
	pointerTo(away);
	pressAndRelease(away);
	EXPECT_EQ(missed, plays("ButtonMissed")) << "the miss sound";
	EXPECT_EQ(GBuildingNode::WORK_REPAIR, b->getWorkCode()) << "Repair took no press";
}

// The player's own answer to a bid (Don't sell) turns the page back to the place's own, and a control of
// it comes under the resting pointer. A press that begins just after was meant for Don't sell: it is held
// back with the miss sound and the page stays. One that begins once the guard is over, or after the
// player moved the pointer away and back onto what came, is taken.
TEST_F(PanelPressGuard, APageThePlayerTurnedTakesAPressOnlyAfterTheGuardOrARealMove)
{
	struct SCase
	{
		const char* what;
		u32 after;
		bool movedBack;
		bool counts;
	};
	const SCase cases[] = {
		{"at once", 20, false, false},
		{"once the guard is over", 500, false, true},
		{"after the pointer went away and back", 20, true, true},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		ASSERT_TRUE(loadScreen("levels/bids/"));
		playPastObjectives();
		GBuildingNode* place = building("Place2");
		ASSERT_TRUE(place && place->isOwnedByThePlayer());
		place->setFocused(true);
		place->postSelectionChanged();
		advance(100);
		ASSERT_TRUE(press("SellButton"));
		ASSERT_TRUE(advanceUntil([&] { return place->isBuyRequestActive(); }, 5000));
		advance(100);
		BaseNode* decline = shownOnScreen("DeclineSellOfferButton");
		ASSERT_NE(nullptr, decline);
		// A spot of Don't sell where a button of the place's own page stands.
		BaseNode* own = screen->getTab(GGamePlayScene::TAB_EMPTY_PLACE);
		own->updateAbsoluteTransformation();
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		BaseNode* coming = nullptr;
		core::vector2df at;
		for (const char* name : {"HotelsButton", "JoysButton", "FactoriesButton", "SellButton"})
		{
			BaseNode* button = own->findChildByNameId(id(name), -1);
			core::rectf both(windowPointOf(decline, 0.f, 0.f),
				windowPointOf(decline, decline->getBounds().X, decline->getBounds().Y));
			both.clipAgainst(core::rectf(windowPointOf(button, 0.f, 0.f),
				windowPointOf(button, button->getBounds().X, button->getBounds().Y)));
			if (!coming && both.isValid() && both.getArea() > 0.f && nodeCast<ControlNode>(button)->isEnabled())
			{
				coming = button;
				at = both.getCenter();
			}
		}
		ASSERT_NE(nullptr, coming) << "no button of the place's page stands where Don't sell stands";
		ASSERT_EQ(decline, takerAt(at));
		clickAtSpot(device, at);
		// The press look plays before the press counts.
		ASSERT_TRUE(advanceUntil([&] { return !place->isBuyRequestActive(); }, 1000)) << "the bid was not declined";
		advance(20);
		ASSERT_EQ(coming, seenAt(at)) << nameOf(seenAt(at)) << " came under the pointer";
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		advance(c.after);
		if (c.movedBack)
		{
			pointerTo(at + core::vector2df(0.f, 40.f));
			pointerTo(at);
		}
		EXPECT_EQ(c.counts ? coming : static_cast<BaseNode*>(screen.get()), takerAt(at))
			<< nameOf(takerAt(at)) << " would take the press";
		const s32 tab = shownTab();
		const int missed = plays("ButtonMissed");
		// Pressed again with no move, or after the move.
		pressAndRelease(at);
		EXPECT_EQ(c.counts ? missed : missed + 1, plays("ButtonMissed")) << "the miss sound";
		EXPECT_EQ(c.counts, tab != shownTab()) << nameOf(coming) << (c.counts ? " took no press" : " took the press");
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
}

// A disabled button of the building's page takes no press; without a sound the player could not tell the
// refusal from a click lost. Pressed as the player does, the pointer moved there a while before, each is
// heard as the miss and changes nothing.
TEST_F(PanelPressGuard, APressOnADisabledButtonOfThePageIsHeard)
{
	struct SDisabled
	{
		const char* button;
		const char* building;
		std::function<void(GBuildingNode*)> prepare;
		const char* map = "levels/level1/Level.oscn";
	};
	GLevelEconomy* economy = nullptr;
	const SDisabled cases[] = {
		{"UpgradeButton", "Place1", [&](GBuildingNode*) { economy->setMoney(0.f); }},
		{"SellButton", "Place1", [&](GBuildingNode* b) { ASSERT_TRUE(raiseBreakdown(b)); }},
		{"RepairButton", "Place1",
			[&](GBuildingNode* b)
			{
				ASSERT_TRUE(raiseBreakdown(b));
				economy->setMaterials(0.f);
			}},
		{"DestroyButton", "Place1", [&](GBuildingNode*) { economy->setWorkers(0, 4); }},
		{"BuyButton", nullptr, [&](GBuildingNode*) { economy->setMoney(0.f); }},
		// Serve on a hotel whose guests wait for a service no building of the player's gives any longer.
		{"CustomServeButton", "Place1",
			[&](GBuildingNode* b)
			{
				ASSERT_TRUE(raiseGuestsWaiting(b));
				for (GBuildingNode* at : levelservices::items(level->getBuildings()))
					if (at != b && at->isOwnedByThePlayer() && at->getType() && at->getType()->Type != 0)
						at->setOwned(false);
				level->recalculate();
			},
			"levels/level3/Level.oscn"},
		// The hall's show, its feature unlocked, with too little money for it. The map's hall stands to be
		// finished: here it stands finished.
		{"CustomServeButton", "Place4",
			[&](GBuildingNode* b)
			{
				level->setLevelUpgradeEffects(adoptRef<IGLevelUpgradeEffects>(new CEveryFeatureAllowed).get());
				b->setOwned(true);
				b->setAlertIcon(GBuildingNode::ALERT_NONE);
				ASSERT_TRUE(b->isFeatureUnlocked(0));
				economy->setMoney(0.f);
				level->recalculate();
			},
			"levels/level2/Level.oscn"},
	};
	for (const SDisabled& c : cases)
	{
		SCOPED_TRACE(std::string(c.button) + " on " + c.map);
		ASSERT_TRUE(loadScreen("levels/bids/", c.map));
		playPastObjectives();
		economy = &level->getEconomy();
		GBuildingNode* b = nullptr;
		if (c.building)
			b = building(c.building);
		else
			for (GBuildingNode* at : levelservices::items(level->getBuildings()))
				if (!b && !at->isOwnedByThePlayer() && at->getType() && at->getType()->Level > 0)
					b = at;
		ASSERT_NE(nullptr, b);
		b->setFocused(true);
		b->postSelectionChanged();
		advance(100);
		ASSERT_NO_FATAL_FAILURE(c.prepare(b));
		// As the level tells of a change.
		level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());
		b->postSelectionChanged();
		advance(100);
		const ControlNode* button = nodeCast<ControlNode>(shownOnScreen(c.button));
		ASSERT_NE(nullptr, button);
		ASSERT_FALSE(button->isEnabled());
		const core::vector2df spot = drawnMiddleOf(device, button);
		pointerTo(spot);
		advance(600);
		const s32 tab = shownTab();
		const auto state = std::make_tuple(b->isOwnedByThePlayer(), b->isForSale(), b->getWorkCode(), typeNameOf(b));
		const int missed = plays("ButtonMissed");
		pressAndRelease(spot);
		EXPECT_EQ(missed + 1, plays("ButtonMissed")) << "the miss sound";
		EXPECT_EQ(tab, shownTab());
		EXPECT_EQ(state, std::make_tuple(b->isOwnedByThePlayer(), b->isForSale(), b->getWorkCode(), typeNameOf(b)));
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
}

// A control that leaves on the player's own press, pressed again at the same point a quarter of a second
// later, as a double click does: the second press was meant for it, not for what came in its place once
// it left (Upgrade where Serve stood, the panel's shield over a work that started, the building where its
// letter lay, Cancel sale where Sell stood, the place's own page where the bid's answer stood). It is held
// back and heard as the miss, and nothing starts, whether what came takes presses or the level has nothing
// left to pay with. What came takes a press that begins once the guard is over, or after the player moved
// the pointer away and back onto it.
TEST_F(PanelPressGuard, APressMeantForAControlThatLeftOnThePlayersOwnPressIsHeldBack)
{
	struct SAnswer
	{
		const char* what;
		const char* map;
		const char* building;
		// The page's button that answers; none where the click on the building is the answer.
		const char* button;
		std::function<bool(GBuildingNode*)> raise;
		// What comes under the pointer in its place, and whether it is disabled once nothing is left to pay.
		const char* comes;
		bool poorDisables;
	};
	const SAnswer answers[] = {
		{"Serve", "level3", "Place1", "CustomServeButton", [&](GBuildingNode* b) { return raiseGuestsWaiting(b); },
			"UpgradeButton", true},
		{"Repair", "level1", "Place1", "RepairButton", [&](GBuildingNode* b) { return raiseBreakdown(b); },
			"PanelShield", false},
		{"Clean", "level1", "Place4", "CleanButton", [&](GBuildingNode* b) { return raiseDirt(b); }, "PanelShield",
			false},
		{"a letter", "level1", "Place1", nullptr, [&](GBuildingNode* b) { return raiseLetter(b); }, "Place1", false},
		{"Sell", "level1", "Place2", "SellButton", [](GBuildingNode* b) { return !b->isForSale(); }, "SellButton",
			false},
		{"a bid's answer", "level1", "Place2", "DeclineSellOfferButton",
			[&](GBuildingNode* b)
			{ return press("SellButton") && advanceUntil([&] { return b->isBuyRequestActive(); }, 5000); },
			"JoysButton", false},
	};
	enum ESecond
	{
		AT_ONCE,
		AT_ONCE_POOR,
		GUARD_OVER,
		MOVED_BACK,
		// Three more presses, each 250 ms after the one before: a burst of clicks, all meant for the first.
		BURST
	};
	const std::pair<const char*, ESecond> seconds[] = {
		{"250 ms later", AT_ONCE},
		{"250, 500 and 750 ms later, as a burst of clicks", BURST},
		{"250 ms later, nothing left to pay with", AT_ONCE_POOR},
		{"600 ms later", GUARD_OVER},
		{"250 ms later, after the pointer went away and back", MOVED_BACK},
	};
	const auto click = [&](const core::vector2df& at)
	{
		mouseButton(at, true);
		mouseButton(at, false);
	};
	for (const SAnswer& answer : answers)
		for (const auto& [when, second] : seconds)
		{
			SCOPED_TRACE(
				std::string(answer.what) + " on " + answer.map + "'s " + answer.building + ", pressed again " + when);
			ASSERT_TRUE(loadScreen("levels/bids/", (std::string("levels/") + answer.map + "/Level.oscn").c_str()));
			playPastObjectives();
			GLevelEconomy& economy = level->getEconomy();
			economy.setMoney(1000000.f);
			economy.setMaterials(100000.f);
			economy.setWorkers(1000, 1000);
			level->getLevelConfiguration()->getModifierValues().CanReceiveMoneyLetters = true;
			GBuildingNode* b = building(answer.building);
			ASSERT_TRUE(b && b->isOwnedByThePlayer() && b->getWorkCode() == GBuildingNode::WORK_NONE);
			b->setFocused(true);
			b->postSelectionChanged();
			advance(100);
			ASSERT_TRUE(answer.raise(b));
			b->postSelectionChanged();
			advance(100);
			// Where the player presses: the answer's middle, or a point of the building.
			core::vector2df spot;
			if (answer.button)
			{
				const ControlNode* button = nodeCast<ControlNode>(shownOnScreen(answer.button));
				ASSERT_TRUE(button && button->isEnabled()) << answer.button << " takes no press";
				spot = drawnMiddleOf(device, button);
			}
			else
			{
				ASSERT_NO_FATAL_FAILURE(pointOf(b, spot));
			}
			ControlNode* aimed = seenAt(spot);
			ASSERT_NE(nullptr, aimed);
			const s32 aimedMeaning = aimed->getPressMeaning();
			const auto state = [&] { return streetAndPanel(); };
			const auto before = state();
			pointerTo(spot);
			playFramed(100);
			click(spot);
			playFramed(second == GUARD_OVER ? 600 : 250);
			ASSERT_NE(before, state()) << "a single press on " << nameOf(aimed) << " started nothing";
			ControlNode* came = seenAt(spot);
			ASSERT_NE(nullptr, came);
			ASSERT_TRUE(came != aimed || came->getPressMeaning() != aimedMeaning)
				<< nameOf(aimed) << " stays under the pointer";
			EXPECT_EQ(answer.comes, nameOf(came)) << "came under the pointer";
			if (second == AT_ONCE_POOR)
			{
				// As the level tells it.
				economy.setMoney(0.f);
				economy.setMaterials(0.f);
				economy.setWorkers(0, 1000);
				level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());
				playFramed(10);
				ASSERT_EQ(came, seenAt(spot));
				if (answer.poorDisables)
				{
					ASSERT_FALSE(came->isEnabled()) << nameOf(came) << " takes presses with nothing to pay";
				}
			}
			else
				ASSERT_TRUE(came->isEnabled()) << nameOf(came) << " takes no press";
			if (second == MOVED_BACK)
			{
				pointerTo(spot + core::vector2df(0.f, 40.f));
				pointerTo(spot);
			}
			const auto beforeSecond = state();
			const f32 money = economy.getMoney();
			const int missed = plays("ButtonMissed");
			const CRefHolder<CPressEar> ear = adoptRef(new CPressEar);
			came->addPreListener(ear.get());
			const int presses = second == BURST ? 3 : 1;
			for (int n = 0; n < presses; ++n)
			{
				click(spot);
				playFramed(n + 1 < presses ? 250 : 600);
			}
			came->removePreListener(ear.get());
			if (second == AT_ONCE || second == AT_ONCE_POOR || second == BURST)
			{
				EXPECT_EQ(missed + presses, plays("ButtonMissed")) << "the miss sound";
				EXPECT_FALSE(ear->heardOf(came)) << nameOf(came) << " took the press meant for " << nameOf(aimed);
				EXPECT_EQ(beforeSecond, state()) << "the press meant for " << nameOf(aimed) << " started something";
				EXPECT_LE(money - 0.5f, economy.getMoney()) << "money was spent";
			}
			else
			{
				EXPECT_EQ(missed, plays("ButtonMissed")) << "the miss sound";
				EXPECT_TRUE(ear->heardOf(came)) << nameOf(came) << " took no press";
			}
			ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
		}
}

// The screens and boxes that go from over the gameplay screen at a press of their button, and the quick
// clicks of a hand on the screen's controls.
class TakenOrHeard : public PanelPressGuard
{
protected:
	std::string workingFolder() override
	{
		const std::string path = PanelPressGuard::workingFolder();
		// The pause menu and the objectives panel as shipped: the player presses their own buttons.
		for (const char* standIn : {"/scenes/InGameMenuScene.oscn", "/scenes/LevelObjectivesScene.oscn"})
			std::filesystem::remove(path + standIn);
		// Tutorials of a box, or of a box and another in its place, and then a hint with no box.
		const std::string box = "<Hint MessageBox=\"true\"><Position Value=\"20;560;0\"/><Text Value=\"box\"/></Hint>";
		const std::string none = "<Hint><Actions><Action Type=\"Timed\" Time=\"600000\"/></Actions></Hint>";
		// A line with no OK in the box's place, as the first hint after a welcome.
		const std::string line = "<Hint><Position Value=\"20;560;0\"/><Text Value=\"line\"/><Actions><Action "
								 "Type=\"Timed\" Time=\"600000\"/></Actions></Hint>";
		for (const auto& [folder, boxes] : {std::make_pair("levels/box/", box),
				 std::make_pair("levels/boxes/", box + box), std::make_pair("levels/boxline/", box + line)})
		{
			writeLevel(folder, configuration("1", FOUR_OBJECTIVES));
			write(std::string(folder) + "Tutorial.xml", "<Tutorial>" + boxes + none + "</Tutorial>");
		}
		return path;
	}
	// A click as a hand makes one where the pointer is, with no move: down, and up 20 ms later.
	void clickAt(const core::vector2df& spot)
	{
		mouseButton(spot, true);
		playFramed(20);
		mouseButton(spot, false);
	}
	// Frames until the condition holds; false after limit ms.
	template <class F>
	bool playFramedUntil(F condition, u32 limit)
	{
		for (u32 done = 0; done <= limit; done += 10)
		{
			if (condition())
				return true;
			playFramed(10);
		}
		return false;
	}
	// A hand's burst at the spot as the game takes it on a machine whose passes come frame ms apart: count
	// presses gap ms apart, each down at its time and up 10 ms later, the first phase ms into a pass, each
	// handed over at the first pass after it; played for so many ms in all.
	void burstAt(const core::vector2df& spot, u32 count, u32 gap, u32 frame, u32 phase, u32 played)
	{
		std::vector<std::pair<u32, bool>> presses;
		for (u32 n = 0; n < count; ++n)
		{
			presses.emplace_back(phase + n * gap, true);
			presses.emplace_back(phase + n * gap + 10, false);
		}
		size_t next = 0;
		for (u32 now = 0; now < played; now += frame)
		{
			for (; next < presses.size() && presses[next].first <= now; ++next)
				mouseButton(spot, presses[next].second);
			step(frame);
			device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		}
	}
	// The level from the folder (its tutorial's boxes, where it has them) past its objectives panel, with
	// plenty to pay.
	void openLevel(const char* folder, const char* map = "levels/level1/Level.oscn")
	{
		player->setBool("ShowTutorialOn", true);
		ASSERT_TRUE(loadScreen(folder, map));
		playPastObjectives();
		GLevelEconomy& economy = level->getEconomy();
		economy.setMoney(1000000.f);
		economy.setMaterials(100000.f);
		economy.setWorkers(1000, 1000);
		level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());
	}
	void select(const char* name)
	{
		GBuildingNode* b = building(name);
		ASSERT_NE(nullptr, b);
		b->setFocused(true);
		b->postSelectionChanged();
		playFramed(100);
	}
	// The first tile of the shown build list that builds.
	ControlNode* buildingTile() const
	{
		const ListNode* list = nodeCast<ListNode>(shownOnScreen("HotelsBuildList"));
		for (u32 e = 0; list && e < list->getElementCount(); ++e)
		{
			ControlNode* tile = nodeCast<ControlNode>(list->getElement(e));
			if (tile && tile->isEnabled() && tile->isShownInTree() && list->getItemObject(static_cast<u32>(e)))
				return tile;
		}
		return nullptr;
	}
	// A message box over the screen, as the game's questions show; its switch played out.
	MessageBoxNode* openMessageBox()
	{
		core::array<core::stringw> buttons;
		buttons.push_back(L"%Yes%");
		buttons.push_back(L"%No%");
		MessageBoxNode* box =
			nodeCast<MessageBoxNode>(screen->openTemplateScene(id("MessageBox2Buttons"), buttons, L"", L"box"));
		playFramedUntil([&] { return game->getSceneManager()->getSwitchCount() == 0; }, 5000);
		return box;
	}
};

// A screen or a box over the gameplay screen goes at a press of its button, where a building of the
// player's, a place, a build tile or a button of the building's page lies beneath. A second press at the
// resting pointer 50, 100 or 250 ms after it has gone, as a double click lands, was meant for the button
// that went: it is held back and heard as the miss, and nothing it uncovered is selected or starts. The
// press alone leaves all as it was; a press a moment later, or after the player moved the pointer away and
// back, is taken by what lies there.
TEST_F(TakenOrHeard, WhatAClosingScreenUncoversTakesNoPressMeantForItsButton)
{
	struct SCloser
	{
		const char* what;
		const char* folder;
		// Brings it up over the screen and answers the button that sends it away.
		std::function<ControlNode*()> open;
		std::function<bool()> gone;
	};
	CRefHolder<SceneNode> over;
	const auto overGone = [&]
	{ return activeScene() == screen.get() && game->getSceneManager()->getSwitchCount() == 0; };
	const auto buttonOver = [&](const char* name) -> ControlNode*
	{
		playFramedUntil([&] { return game->getSceneManager()->getSwitchCount() == 0; }, 5000);
		over = CRefHolder<SceneNode>(activeScene());
		return over.get() == screen.get() ? nullptr : nodeCast<ControlNode>(over->findChildByNameId(id(name), -1));
	};
	const SCloser closers[] = {
		{"the pause menu's Resume", "levels/bids/",
			[&]
			{
				device->postEvent(adoptRef(new CEventInputKeyDown(0, fw::KEY_ESCAPE, false, false)).get());
				device->postEvent(adoptRef(new CEventInputKeyUp(0, fw::KEY_ESCAPE, false, false)).get());
				return buttonOver("ResumeButton");
			},
			overGone},
		{"the objectives panel's OK", "levels/bids/",
			[&]
			{
				press("GoalsButton");
				return buttonOver("OkButton");
			},
			overGone},
		{"a message box's OK", "levels/bids/",
			[&]() -> ControlNode*
			{
				MessageBoxNode* box = openMessageBox();
				return box ? box->getButton(0) : nullptr;
			},
			overGone},
		{"a tutorial box's OK", "levels/box/",
			[&]() -> ControlNode*
			{
				GTutorialController* controller = screen->getTutorialController();
				BaseNode* window = controller ? controller->getWindow() : nullptr;
				return window ? nodeCast<ControlNode>(window->findChildByNameId(id("Button"), 1)) : nullptr;
			},
			[&]
			{
				GTutorialController* controller = screen->getTutorialController();
				return controller && controller->getCurrentHint() == 1;
			}},
	};
	struct STarget
	{
		const char* what;
		const char* selected;
		// The building beneath, or the control of the panel beneath once its page shows.
		const char* building;
		std::function<ControlNode*()> control;
	};
	const STarget targets[] = {
		{"a building of the player's", "Place4", "Place1", nullptr},
		{"a place", "Place1", "Place5", nullptr},
		{"a build tile", "Place2", nullptr,
			[&]
			{
				press("HotelsButton");
				playFramed(100);
				return buildingTile();
			}},
		{"a button of the building's page", "Place1", nullptr,
			[&] { return nodeCast<ControlNode>(shownOnScreen("SellButton")); }},
	};
	enum ESecond
	{
		HELD,
		NONE,
		MOVED
	};
	struct SSecond
	{
		const char* what;
		u32 after;
		ESecond kind;
	};
	const SSecond seconds[] = {
		{"50 ms after it has gone", 50, HELD},
		{"100 ms after it has gone", 100, HELD},
		{"250 ms after it has gone", 250, HELD},
		{"none", 600, NONE},
		{"600 ms after it has gone", 600, MOVED},
		{"100 ms after it has gone, the pointer moved away and back", 100, MOVED},
	};
	for (const SCloser& closer : closers)
		for (const STarget& target : targets)
			for (const SSecond& second : seconds)
			{
				SCOPED_TRACE(std::string(closer.what) + " over " + target.what + ", pressed again " + second.what);
				ASSERT_NO_FATAL_FAILURE(openLevel(closer.folder));
				ASSERT_NO_FATAL_FAILURE(select(target.selected));
				core::vector2df spot;
				if (target.building)
				{
					ASSERT_NO_FATAL_FAILURE(pointOf(building(target.building), spot));
				}
				else
				{
					const ControlNode* control = target.control();
					ASSERT_TRUE(control && control->isEnabled()) << target.what << " takes no press";
					spot = drawnMiddleOf(device, control);
					spot = core::vector2df(std::floor(spot.X), std::floor(spot.Y));
					const ControlNode* seen = seenAt(spot);
					ASSERT_TRUE(seen && (seen == control || control->isAncestorOf(seen)))
						<< nameOf(seen) << " lies there";
				}
				ControlNode* button = closer.open();
				ASSERT_NE(nullptr, button) << closer.what << " did not come";
				ASSERT_NO_FATAL_FAILURE(putNodeAt(device, game->getSceneManager(), button, spot));
				// The player points at the button and presses it once it has shown a while.
				pointerTo(spot);
				playFramed(600);
				const auto before = streetAndPanel();
				clickAt(spot);
				ASSERT_TRUE(playFramedUntil(closer.gone, 5000)) << closer.what << " stays";
				playFramed(second.after);
				const int missed = plays("ButtonMissed");
				if (second.kind == MOVED && second.after < 600)
				{
					pointerTo(spot + core::vector2df(0.f, 40.f));
					pointerTo(spot);
				}
				if (second.kind != NONE)
					clickAt(spot);
				// The press look plays before a press counts.
				playFramed(600);
				if (second.kind == MOVED)
				{
					EXPECT_NE(before, streetAndPanel()) << target.what << " took no press";
					EXPECT_EQ(missed, plays("ButtonMissed")) << "the miss sound";
				}
				else
				{
					EXPECT_EQ(before, streetAndPanel())
						<< "the press meant for " << closer.what << " reached " << target.what;
					EXPECT_EQ(second.kind == HELD ? missed + 1 : missed, plays("ButtonMissed")) << "the miss sound";
				}
				over = CRefHolder<SceneNode>();
				ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
			}
}

// The results panel goes at a press of its OK, and the map comes back beneath it, a location of the map
// where the OK stood. A second press there just after, as a double click lands, chooses nothing and is
// heard; a press alone leaves the map as it was; a press a moment later, or after a move away and back,
// chooses the location.
TEST_F(ResultsPressGuard, WhatTheResultsPanelUncoversTakesNoPressMeantForItsOk)
{
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	const std::tuple<const char*, u32, bool, bool> seconds[] = {
		// What, when after the map is back, pressed, taken.
		{"50 ms after", 50, true, false},
		{"100 ms after", 100, true, false},
		{"250 ms after", 250, true, false},
		{"none", 600, false, false},
		{"600 ms after", 600, true, true},
		{"100 ms after, the pointer moved away and back", 100, true, true},
	};
	for (const auto& [what, after, pressed, taken] : seconds)
	{
		SCOPED_TRACE(std::string("pressed again ") + what);
		// Several locations open to choose.
		player->setInt("MaxUnlockedLevelIndex", 6);
		menu->openSceneFile(GMapScene::SCENE_FILE, false, id("NavFrom"), id("NavTo"));
		settle();
		const CRefHolder<GMapScene> map(nodeCast<GMapScene>(activeScene()));
		ASSERT_TRUE(map);
		// A location the player has not chosen, and the point of it the OK comes to lie over.
		GMapLocationButton* location = nullptr;
		std::vector<BaseNode*> walk{map.get()};
		while (!walk.empty() && !location)
		{
			BaseNode* node = walk.back();
			walk.pop_back();
			GMapLocationButton* at = nodeCast<GMapLocationButton>(node);
			if (at && at != map->getSelectedLocation() && at->isEnabled() && at->isShownInTree())
				location = at;
			for (u32 i = 0; i < node->getChildren().size(); ++i)
				walk.push_back(node->getChildren()[i]);
		}
		ASSERT_NE(nullptr, location);
		const core::vector2df middle = drawnMiddleOf(device, location);
		const core::vector2df spot(std::floor(middle.X), std::floor(middle.Y));
		ASSERT_EQ(location, map->probePress(core::vector3df(spot.X, spot.Y, 0.f)).seen);
		ASSERT_NO_FATAL_FAILURE(playToResults([] {}, [] {}, map.get()));
		ControlNode* ok = nodeCast<ControlNode>(activeScene()->findChildByNameId(id("OkButton"), -1));
		ASSERT_NE(nullptr, ok);
		ASSERT_NO_FATAL_FAILURE(putNodeAt(device, game->getSceneManager(), ok, spot));
		const auto click = [&]
		{
			mouseButton(spot, true);
			playFramed(20);
			mouseButton(spot, false);
		};
		pointerTo(spot);
		playFramed(600);
		click();
		for (u32 t = 0; (activeScene() != map.get() || game->getSceneManager()->getSwitchCount() > 0) && t < 5000;
			 t += 10)
			playFramed(10);
		ASSERT_EQ(map.get(), activeScene()) << "the OK did not take the player back to the map";
		playFramed(after);
		const int missed = plays("ButtonMissed");
		if (taken && after < 600)
		{
			pointerTo(spot + core::vector2df(0.f, 60.f));
			pointerTo(spot);
		}
		if (pressed)
			click();
		playFramed(600);
		EXPECT_EQ(taken, map->getSelectedLocation() == location) << "the location took the press";
		EXPECT_EQ(pressed && !taken ? missed + 1 : missed, plays("ButtonMissed")) << "the miss sound";
		ASSERT_TRUE(advanceUntil([&] { return game->getSceneManager()->getSwitchCount() == 0; }, 5000));
		if (activeScene() == map.get())
			map->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		ASSERT_TRUE(
			advanceUntil([&] { return activeScene() == menu && game->getSceneManager()->getSwitchCount() == 0; },
				5000));
		screen = CRefHolder<GGamePlayScene>();
		level = CRefHolder<GGameLevelScene>();
	}
}

// A hand clicks a control three times, 30 to 150 ms from one press to the next: a tab, a tutorial box's OK
// with the next box or a line of no OK coming in its place, a message box's OK, Serve with Upgrade coming in
// its place, Cancel sale, a build tile. Each press is taken or held back with the miss sound, whatever the
// pace and however slowly the frames come: none is lost in silence nor clicked for nothing, counted by the
// sounds (a message box's button, which has no click of its own, by the box closing).
TEST_F(TakenOrHeard, EveryPressOfAQuickBurstIsTakenOrHeard)
{
	// Held: the box goes from the tree once it has closed.
	CRefHolder<MessageBoxNode> box;
	struct SQuick
	{
		const char* what;
		const char* folder;
		const char* map;
		const char* selected;
		std::function<ControlNode*()> control;
		// The presses taken with no click of their own.
		std::function<int()> takenSilently = [] { return 0; };
	};
	const SQuick rows[] = {
		{"a tab", "levels/bids/", "levels/level1/Level.oscn", "Place1",
			[&] { return nodeCast<ControlNode>(shownOnScreen("Tab4Button")); }},
		{"a tutorial box's OK", "levels/boxes/", "levels/level1/Level.oscn", nullptr,
			[&]() -> ControlNode*
			{
				GTutorialController* controller = screen->getTutorialController();
				BaseNode* window = controller ? controller->getWindow() : nullptr;
				return window ? nodeCast<ControlNode>(window->findChildByNameId(id("Button"), 1)) : nullptr;
			}},
		{"a tutorial box's OK, a line of no OK coming", "levels/boxline/", "levels/level1/Level.oscn", nullptr,
			[&]() -> ControlNode*
			{
				GTutorialController* controller = screen->getTutorialController();
				BaseNode* window = controller ? controller->getWindow() : nullptr;
				return window ? nodeCast<ControlNode>(window->findChildByNameId(id("Button"), 1)) : nullptr;
			}},
		{"a message box's OK", "levels/bids/", "levels/level1/Level.oscn", nullptr,
			[&]() -> ControlNode*
			{
				box = CRefHolder<MessageBoxNode>(openMessageBox());
				return box ? box->getButton(0) : nullptr;
			},
			[&] { return box && !box->getParent() ? 1 : 0; }},
		{"Serve", "levels/bids/", "levels/level3/Level.oscn", "Place1",
			[&]
			{
				raiseGuestsWaiting(building("Place1"));
				building("Place1")->postSelectionChanged();
				playFramed(100);
				return nodeCast<ControlNode>(shownOnScreen("CustomServeButton"));
			}},
		{"Cancel sale", "levels/bids/", "levels/level1/Level.oscn", "Place1",
			[&]
			{
				press("SellButton");
				building("Place1")->postSelectionChanged();
				playFramed(100);
				return nodeCast<ControlNode>(shownOnScreen("SellButton"));
			}},
		{"a build tile", "levels/bids/", "levels/level1/Level.oscn", "Place2",
			[&]
			{
				press("HotelsButton");
				playFramed(100);
				return buildingTile();
			}},
	};
	// How often the game's pass comes, and how far into one the first press: a busy machine draws a frame in
	// 30 to 70 ms, and a press and its release often come in the same pass.
	struct SPace
	{
		u32 frame;
		u32 phase;
	};
	const SPace paces[] = {{10, 0}, {30, 15}, {55, 15}, {70, 30}, {70, 45}};
	for (const SQuick& row : rows)
		for (const SPace& pace : paces)
			for (const u32 gap : {30u, 60u, 100u, 120u, 150u})
			{
				SCOPED_TRACE(std::string(row.what) + ", " + std::to_string(gap) + " ms from press to press, passes " +
					std::to_string(pace.frame) + " ms apart, the first press " + std::to_string(pace.phase) +
					" ms into one");
				box = CRefHolder<MessageBoxNode>();
				ASSERT_NO_FATAL_FAILURE(openLevel(row.folder, row.map));
				if (row.selected)
				{
					ASSERT_NO_FATAL_FAILURE(select(row.selected));
				}
				const CRefHolder<ControlNode> control(row.control());
				ASSERT_TRUE(control && control->isEnabled() && control->isShownInTree())
					<< row.what << " takes no press";
				const core::vector2df middle = drawnMiddleOf(device, control.get());
				const core::vector2df spot(std::floor(middle.X), std::floor(middle.Y));
				// Pointed at a while before.
				pointerTo(spot);
				playFramed(600);
				const int missed = plays("ButtonMissed"), clicked = plays("ButtonClick");
				burstAt(spot, 3, gap, pace.frame, pace.phase, 3 * gap + pace.frame);
				playFramed(1000);
				const int heard = plays("ButtonMissed") - missed,
						  taken = plays("ButtonClick") - clicked + row.takenSilently();
				EXPECT_LE(1, taken) << "the first press was not taken";
				EXPECT_EQ(3, taken + heard) << taken << " taken, " << heard << " held back and heard";
				if (box && box->getParent())
					box->goBack(0, id("NavBackFrom"), id("NavBackTo"));
				playFramedUntil([&] { return game->getSceneManager()->getSwitchCount() == 0; }, 5000);
				ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
			}
}

// A press held on a tab while the tab goes or turns disabled (on a busy machine a frame can pass between a
// press and its release, and the press before it acts then) was taken by nothing: released where it went
// down, it is heard as the miss. Dragged away before its release it is the player's own cancel, and silent;
// released on the tab as it stands, it is taken.
TEST_F(TakenOrHeard, APressWhoseControlGoesBeforeItsReleaseIsHeard)
{
	struct SHeld
	{
		const char* what;
		std::function<void(ControlNode*)> meanwhile;
		core::vector2df releasedOff;
		int clicks, misses;
	};
	const SHeld rows[] = {
		{"the tab hidden", [](ControlNode* tab) { tab->setVisible(false); }, {0.f, 0.f}, 0, 1},
		{"the tab disabled", [](ControlNode* tab) { tab->setEnabled(false); }, {0.f, 0.f}, 0, 1},
		{"the pointer dragged away", [](ControlNode*) {}, {0.f, 60.f}, 0, 0},
		{"nothing", [](ControlNode*) {}, {0.f, 0.f}, 1, 0},
	};
	for (const SHeld& row : rows)
	{
		SCOPED_TRACE(row.what);
		ASSERT_NO_FATAL_FAILURE(openLevel("levels/bids/"));
		ASSERT_NO_FATAL_FAILURE(select("Place1"));
		const CRefHolder<ControlNode> tab(nodeCast<ControlNode>(shownOnScreen("Tab4Button")));
		ASSERT_TRUE(tab && tab->isEnabled());
		const core::vector2df middle = drawnMiddleOf(device, tab.get());
		const core::vector2df spot(std::floor(middle.X), std::floor(middle.Y));
		pointerTo(spot);
		playFramed(600);
		const int missed = plays("ButtonMissed"), clicked = plays("ButtonClick");
		mouseButton(spot, true);
		playFramed(50);
		row.meanwhile(tab.get());
		const core::vector2df released = spot + row.releasedOff;
		if (row.releasedOff.Y != 0.f)
			pointerTo(released);
		playFramed(50);
		mouseButton(released, false);
		playFramed(600);
		EXPECT_EQ(row.clicks, plays("ButtonClick") - clicked) << "clicks";
		EXPECT_EQ(row.misses, plays("ButtonMissed") - missed) << "misses";
		tab->setVisible(true);
		tab->setEnabled(true);
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
}

// ---------------------------------------------------------------------------------------------
// The way back to a hint's page.

// What a player may click on the street while a hint shows: a building that waits for them, made so
// on a building of theirs the hint is not about (or, last, someone else's with nothing to do), and the
// answers on its page.
struct SDetour
{
	const char* what;
	// The page's buttons that answer, the first shown and enabled taken; none where the click is all.
	std::vector<const char*> answers;
	std::function<bool(GBuildingNode*)> raise;
	// Someone else's building with nothing for the player: a hint that waits for a press holds it back.
	bool nothingToDo = false;
	// The street as it was for the next hint's detours: what was bought is someone else's again.
	std::function<void(GBuildingNode*)> giveBack = [](GBuildingNode*) {};
};

class TutorialWalk : public TutorialScreen
{
protected:
	// The level as shipped, its tutorial as shipped (or the hints given), without the level's own random
	// events: the walk raises every event itself.
	void loadShipped(const std::string& levelName, s32 levelIndex, const std::string& ownHints = std::string())
	{
		ASSERT_NO_FATAL_FAILURE(loadShippedTutorial(levelName, levelIndex, "walk", hints, controller, false, ownHints));
		// The answers cost what a street's first minutes bring in many times over.
		level->getEconomy().setMoney(1000000.f);
		level->getEconomy().setMaterials(100000.f);
		level->getEconomy().setWorkers(1000, 1000);
		pathBuilding = nullptr;
		pathControls.clear();
	}

	// The hint's target shows, and where the hint has arrows, they show and one points at it.
	void expectTargetUnderArrow(const SWalkedHint& hint, const std::string& when)
	{
		const BaseNode* shown = target(hint);
		ASSERT_NE(nullptr, shown) << "the hint's target is not on screen " << when;
		if (!hint.arrows)
			return;
		const std::vector<core::vector2df> tips = arrowTips();
		ASSERT_FALSE(tips.empty()) << "the hint's arrow is hidden " << when;
		EXPECT_TRUE(anyTipOn(tips, shown)) << "the arrow does not point at " << shown->getName().c_str() << " " << when;
	}
	// An arrow shows and its tip is over the node: the way to the hint's target goes through it.
	void expectArrowOver(const BaseNode* node, const std::string& when)
	{
		const std::vector<core::vector2df> tips = arrowTips();
		ASSERT_FALSE(tips.empty()) << "no arrow shows the way " << when;
		EXPECT_TRUE(anyTipOn(tips, node)) << "no arrow points at " << node->getName().c_str() << " " << when;
		// The arrow that points there is seen: the box does not lie over its picture, which hangs 64 from
		// its tip.
		BaseNode* window = controller->getWindow();
		if (!window || !window->isShownInTree())
			return;
		core::rectf box;
		bool any = false;
		for (const BaseNode* part : levelservices::items(window->getChildren()))
			collectDrawn(part, box, any);
		const core::rectf target = areaOf(node, 16.f);
		for (BaseNode* arrow : levelservices::items(controller->getArrowNode()->getChildren()))
		{
			if (!arrow->isShownInTree() || !any || !target.isPointInside(windowPointOf(arrow, 0.f, 0.f)))
				continue;
			EXPECT_FALSE(box.isPointInside(windowPointOf(arrow, 0.f, -32.f)))
				<< "the arrow to " << node->getName().c_str() << " lies under the box " << when;
		}
	}
	// Whether the node stands on a page of the panel that shows a building's: not on one of the pages
	// the screen tells the tutorial are the level's own.
	bool onBuildingPage(const BaseNode* node) const
	{
		const TabSceneNode* tabs = screen->getActionsTabScene();
		for (const BaseNode* at = node; tabs && at; at = at->getParent())
			for (s32 i = 0; i < tabs->getTabsCount(); ++i)
				if (tabs->getPage(i) == at)
					return screen->getLevelPages().linear_search(at) == -1;
		return false;
	}
	// No shown arrow lies over a button that shows but the one it points at: an arrow over a button
	// reads as pointing at it.
	void expectArrowsHideNoControlBut(const BaseNode* target, const std::string& what)
	{
		BaseNode* layer = controller->getArrowNode();
		ASSERT_NE(nullptr, layer);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		for (BaseNode* arrow : levelservices::items(layer->getChildren()))
		{
			if (!arrow->isShownInTree())
				continue;
			// Its 48x64 picture hangs from its tip (24, 60), turned about the tip.
			core::rectf drawn(windowPointOf(arrow, -24.f, -60.f), windowPointOf(arrow, -24.f, -60.f));
			for (const core::vector2df& corner :
				{core::vector2df(24.f, -60.f), core::vector2df(-24.f, 4.f), core::vector2df(24.f, 4.f)})
				drawn.addInternalPoint(windowPointOf(arrow, corner.X, corner.Y));
			std::vector<BaseNode*> walk{screen.get()};
			while (!walk.empty())
			{
				BaseNode* node = walk.back();
				walk.pop_back();
				if (node == controller->getWindow() || node == layer || !node->isVisible())
					continue;
				for (u32 i = 0; i < node->getChildren().size(); ++i)
					walk.push_back(node->getChildren()[i]);
				if (node == target || !nodeCast<ButtonNode>(node) || node->getBounds().X <= 0.f ||
					!node->isShownInTree())
					continue;
				bool inTarget = false;
				for (const BaseNode* at = node; at && !inTarget; at = at->getParent())
					inTarget = at == target;
				for (const BaseNode* at = target; at && !inTarget; at = at->getParent())
					inTarget = at == node;
				if (!inTarget)
				{
					// A button's bounds hold a margin round its look; the arrow's tip hangs a little past its point.
					EXPECT_FALSE(areaOf(node, -6.f).isRectCollided(drawn))
						<< "the arrow to the answer for " << what << " at (" << drawn.UpperLeftCorner.X << ","
						<< drawn.UpperLeftCorner.Y << ")-(" << drawn.LowerRightCorner.X << ","
						<< drawn.LowerRightCorner.Y << ") lies over " << node->getName().c_str() << " at ("
						<< areaOf(node, 0.f).UpperLeftCorner.X << "," << areaOf(node, 0.f).UpperLeftCorner.Y << ")-("
						<< areaOf(node, 0.f).LowerRightCorner.X << "," << areaOf(node, 0.f).LowerRightCorner.Y << ")";
				}
			}
		}
	}

	// The hint waits for a press of something on a building's page: a control there, or a build list.
	bool waitsOnPage(const SWalkedHint& hint) const
	{
		if (hint.has("ListItemPress"))
			return true;
		for (const std::string& name : hint.names("ControlPress", "Controls"))
			if (onBuildingPage(screen->findChildByNameId(id(name.c_str()), -1)))
				return true;
		return false;
	}

	// The building the detour may change: not the hint's page, not what the hint waits for, idle.
	bool mayTake(GBuildingNode* b, const SWalkedHint& hint) const
	{
		if (b == pathBuilding || b->getWorkCode() != GBuildingNode::WORK_NONE || !b->isVisible())
			return false;
		const std::string place = b->getName().c_str();
		const std::string type = b->getType() ? CNameTableSingleton::Instance().lookup(b->getType()->Name).c_str() : "";
		for (const auto& action : hint.actions)
			for (const auto& value : action.second)
				for (const std::string& name : hint.names(action.first.c_str(), value.first.c_str()))
					if (name == place || name == type)
						return false;
		return true;
	}

	// Completes the hint as the player the box asks for, and follows the page it leads to.
	void completeHint(const SWalkedHint& hint)
	{
		GBuildingNode* pressedBuilding = nullptr;
		std::string pressedControl;
		if (hint.messageBox)
		{
			BaseNode* button = controller->getWindow()->findChildByNameId(id("Button"), 1);
			ASSERT_TRUE(button && button->isShownInTree());
			clickNode(button);
		}
		else if (hint.waitsForPress())
		{
			// The player's own choice where the hint takes any building of its types, else the arrowed one.
			BaseNode* pressed = choose && hint.has("BuildingPress") ? choose(hint) : nullptr;
			if (!pressed)
				pressed = target(hint);
			ASSERT_NE(nullptr, pressed) << "nothing to press under " << hint.text;
			if (GBuildingNode* b = nodeCast<GBuildingNode>(pressed))
			{
				ASSERT_NO_FATAL_FAILURE(clickBuilding(b));
				pressedBuilding = b;
			}
			else
			{
				clickNode(pressed);
				if (!nodeCast<ListNode>(pressed->getParent()) && hint.has("ControlPress"))
					pressedControl = pressed->getName().c_str();
			}
		}
		else if (hint.has("WaitDirty") || hint.has("WaitLetter"))
		{
			// The tips wait for dirt or a letter on a building of the player's, which not every one takes.
			for (GBuildingNode* b : levelservices::items(level->getBuildings()))
				if (b->isOwnedByThePlayer() && b->isWorking() &&
					(hint.has("WaitDirty") ? raiseDirt(b) : raiseLetter(b)))
					break;
		}
		// A building pressed is the next hint's page; a control pressed on it, its way back.
		if (pressedBuilding)
		{
			pathBuilding = pressedBuilding;
			pathControls.clear();
		}
		else if (!pressedControl.empty())
			pathControls.push_back(pressedControl);
		else
		{
			pathBuilding = nullptr;
			pathControls.clear();
		}
	}

	// Walks the level's tutorial to its end, taking every detour under each hint that leaves the level
	// running.
	void walkLevel(const std::string& levelName, s32 levelIndex, const std::vector<SDetour>& detours)
	{
		ASSERT_NO_FATAL_FAILURE(loadShipped(levelName, levelIndex));
		for (u32 guard = 0; controller->getCurrentHint() < static_cast<s32>(hints.size()) && guard < 40; ++guard)
		{
			const s32 index = controller->getCurrentHint();
			const SWalkedHint& hint = hints[static_cast<u32>(index)];
			SCOPED_TRACE("hint " + std::to_string(index) + " " + hint.text);
			// Past the box's press guard, which counts from the first frame that draws it.
			device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
			advance(600);
			ASSERT_FALSE(level->isLevelCompleted()) << "the walk won the level";
			if (hint.pausing)
			{
				ASSERT_NO_FATAL_FAILURE(pageArrowsFollowTheirBuilding(hint, index));
			}
			else
			{
				++running;
				if (hint.waitsForPress())
				{
					ASSERT_NO_FATAL_FAILURE(expectTargetUnderArrow(hint, "as the hint shows"));
				}
				// First, while the work a hint waits for still runs.
				if (!hint.waitsForPress())
				{
					ASSERT_NO_FATAL_FAILURE(pressesGoThrough(index));
				}
				else
				{
					ASSERT_NO_FATAL_FAILURE(idleAnswersHeldBack(hint, index));
				}
				for (const SDetour& detour : detours)
				{
					SCOPED_TRACE(detour.what);
					ASSERT_NO_FATAL_FAILURE(takeDetour(hint, index, detour));
					// A hint that waits for time, a building, dirt or a letter may end whenever they come.
					if (controller->getCurrentHint() != index)
						break;
				}
				if (controller->getCurrentHint() == index && hint.waitsForPress())
				{
					ASSERT_NO_FATAL_FAILURE(answerOnThePage(
						hint, index, "guests waiting", [&](GBuildingNode* b) { return raiseGuestsWaiting(b); },
						"CustomServeButton", L"%Tutorial_ServeFirst%"));
					ASSERT_NO_FATAL_FAILURE(answerOnThePage(
						hint, index, "a breakdown", [&](GBuildingNode* b) { return raiseBreakdown(b); }, "RepairButton",
						L"%Tutorial_WorkFirst%"));
				}
			}
			if (controller->getCurrentHint() == index)
			{
				ASSERT_NO_FATAL_FAILURE(completeHint(hint));
			}
			else
			{
				pathBuilding = nullptr;
				pathControls.clear();
			}
			ASSERT_TRUE(advanceUntil([&] { return controller->getCurrentHint() != index; }, 130000))
				<< "the hint did not end";
		}
		EXPECT_EQ(static_cast<s32>(hints.size()), controller->getCurrentHint()) << "the tutorial did not reach its end";
	}

	// Raises the detour on a building the hint is not about, clicks it and its answer, then takes the way
	// back to the hint's page.
	void takeDetour(const SWalkedHint& hint, s32 index, const SDetour& detour)
	{
		GBuildingNode* raised = nullptr;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (mayTake(b, hint) && detour.raise(b))
			{
				raised = b;
				break;
			}
		if (!raised)
			return;
		const bool waitsForPress = hint.waitsForPress();
		// The player clicks once the change has been in sight a moment: the pointer may rest on the building
		// from the last click, and a press just after the building changed under it was meant for what it was
		// before.
		playFramed(100 + SceneNode::PRESS_GUARD_MS);
		// A hint that waits for no press may have ended meanwhile; the next one's box may cover the building.
		if (controller->getCurrentHint() != index)
			return detour.giveBack(raised);
		GBuildingNode* before = level->getSelectedBuilding();
		const f32 money = level->getEconomy().getMoney();
		ASSERT_NO_FATAL_FAILURE(clickBuilding(raised));
		if (!waitsForPress && controller->getCurrentHint() != index)
			return detour.giveBack(raised);
		ASSERT_EQ(index, controller->getCurrentHint()) << "the click ended a hint that waits for another";
		++answered[detour.what];
		if (detour.nothingToDo)
		{
			if (waitsForPress)
				EXPECT_EQ(before, level->getSelectedBuilding()) << "the click was not held back";
			else
				EXPECT_EQ(raised, level->getSelectedBuilding()) << "a hint that waits for no press held it back";
			return;
		}
		if (detour.answers.empty())
		{
			EXPECT_FALSE(level->hasMoneyLetter(raised)) << "the click on the letter was held back";
			EXPECT_LT(money, level->getEconomy().getMoney());
		}
		else if (raised != level->getSelectedBuilding())
		{
			ADD_FAILURE() << "the click on the building was held back";
			return detour.giveBack(raised);
		}
		else
		{
			screen->update(0);
			for (const char* name : detour.answers)
			{
				const ControlNode* answer = nodeCast<ControlNode>(shownNode(name));
				if (!answer || !answer->isEnabled())
					continue;
				const auto state = [&]
				{
					return std::make_tuple(raised->getAlert(), raised->getWorkCode(), raised->isOwnedByThePlayer(),
						raised->isBuyRequestActive());
				};
				const auto was = state();
				clickNode(answer);
				EXPECT_NE(was, state()) << name << " did not reach the level";
				break;
			}
			if (!waitsForPress && controller->getCurrentHint() != index)
				return detour.giveBack(raised);
			ASSERT_EQ(index, controller->getCurrentHint()) << "the answer ended a hint that waits for another";
		}
		// The answer's work done, the building is ready for the next detour.
		advanceUntil([&] { return raised->getWorkCode() == GBuildingNode::WORK_NONE; }, 60000);
		if (!waitsForPress)
			return detour.giveBack(raised);
		ASSERT_EQ(index, controller->getCurrentHint()) << "the hint ended while the answer's work ran";
		// Another building's page shows: the hint's arrows give way to one that points back at its
		// building, and none points at the page shown.
		if (pathBuilding && waitsOnPage(hint) && level->getSelectedBuilding() != pathBuilding)
		{
			ASSERT_NO_FATAL_FAILURE(expectArrowOver(pathBuilding, std::string("after ") + detour.what));
			const core::rectf way = areaOf(pathBuilding, 16.f);
			for (const core::vector2df& tip : arrowTips())
				EXPECT_TRUE(way.isPointInside(tip)) << "an arrow points at another building's page";
			++waysShown;
		}
		// The hint's own target where another building's page shows it counts for nothing (the tabs'
		// buttons stand beside the pages, on no building's).
		for (const std::string& name : hint.names("ControlPress", "Controls"))
		{
			const ControlNode* other = nodeCast<ControlNode>(shownNode(name));
			GBuildingNode* shownFor = level->getSelectedBuilding();
			if (!pathBuilding || !other || nodeCast<GBuildingNode>(other) || !other->isEnabled() || !shownFor ||
				shownFor == pathBuilding)
				continue;
			const s32 work = shownFor->getWorkCode();
			const s32 type = shownFor->getType() ? shownFor->getType()->Name : -1;
			clickNode(other);
			EXPECT_EQ(index, controller->getCurrentHint()) << name << " on another building's page ended the hint";
			EXPECT_EQ(work, shownFor->getWorkCode()) << name << " on another building's page went through";
			EXPECT_EQ(type, shownFor->getType() ? shownFor->getType()->Name : -1);
			++heldOnOtherPages;
			ASSERT_EQ(index, controller->getCurrentHint());
		}
		// The way back: the hint's building, then what the earlier hints had pressed on its page.
		if (pathBuilding)
		{
			ASSERT_NO_FATAL_FAILURE(clickBuilding(pathBuilding));
			ASSERT_EQ(pathBuilding, level->getSelectedBuilding()) << "the way back was held back";
		}
		// Each step of the way that the page does not show already is pointed at.
		for (const std::string& name : pathControls)
		{
			if (target(hint))
				break;
			BaseNode* control = shownNode(name);
			ASSERT_NE(nullptr, control) << name << " is not on the hint's page";
			ASSERT_NO_FATAL_FAILURE(expectArrowOver(control, std::string("back after ") + detour.what));
			++waysShown;
			clickNode(control);
		}
		ASSERT_EQ(index, controller->getCurrentHint()) << "the way back ended the hint";
		ASSERT_NO_FATAL_FAILURE(expectTargetUnderArrow(hint, std::string("after ") + detour.what));
		++wayBacks;
		detour.giveBack(raised);
	}

	// The hint's own building asks for its answer while its page shows: the target gives way to the
	// answer, which an arrow and the box's line point at; once answered, the target is back. While the
	// answer's work runs, the box says what is at work: the workers, or the guests being served.
	void answerOnThePage(const SWalkedHint& hint, s32 index, const char* what,
		const std::function<bool(GBuildingNode*)>& raise, const char* answerName, const wchar_t* workLine)
	{
		SCOPED_TRACE(what);
		if (!pathBuilding || !pathBuilding->isOwnedByThePlayer() || !pathBuilding->isWorking() || !waitsOnPage(hint))
			return;
		if (!raise(pathBuilding))
			return;
		if (level->getSelectedBuilding() != pathBuilding)
		{
			ASSERT_NO_FATAL_FAILURE(clickBuilding(pathBuilding));
		}
		ASSERT_EQ(pathBuilding, level->getSelectedBuilding()) << "the hint's building was held back";
		screen->update(0);
		advance(100);
		const ControlNode* answer = nodeCast<ControlNode>(shownNode(answerName));
		ASSERT_TRUE(answer && answer->isEnabled()) << answerName << " is not in reach";
		const TextNode* text = nodeCast<TextNode>(controller->getWindow()->findChildByNameId(id("Text"), 0));
		ASSERT_NE(nullptr, text);
		EXPECT_EQ(L"%Tutorial_AnswerFirst%", std::wstring(text->getText().c_str())) << "the box's line";
		ASSERT_NO_FATAL_FAILURE(expectArrowOver(answer, std::string("to the answer for ") + what));
		ASSERT_NO_FATAL_FAILURE(expectArrowsHideNoControlBut(answer, what));
		clickNode(answer);
		// While the answer's work runs, the target stays away: the box says the workers are at it.
		if (pathBuilding->getWorkCode() != GBuildingNode::WORK_NONE)
		{
			screen->update(0);
			advance(100);
			if (pathBuilding->getWorkCode() != GBuildingNode::WORK_NONE)
			{
				EXPECT_EQ(std::wstring(workLine), std::wstring(text->getText().c_str()))
					<< "the box asks for a target the page does not show while " << what << " is answered";
				EXPECT_TRUE(arrowTips().empty()) << "an arrow points while the work runs";
				++workLinesSeen;
			}
		}
		ASSERT_TRUE(advanceUntil(
			[&]
			{
				return pathBuilding->getAlert() == GBuildingNode::ALERT_NONE &&
					pathBuilding->getWorkCode() == GBuildingNode::WORK_NONE;
			},
			60000))
			<< what << " was not answered";
		advance(100);
		ASSERT_EQ(index, controller->getCurrentHint()) << "the answer ended the hint";
		EXPECT_EQ(nullptr, controller->getWayLine());
		EXPECT_EQ(std::wstring(hint.text.begin(), hint.text.end()), std::wstring(text->getText().c_str()))
			<< "the box still asks for the answer";
		ASSERT_NO_FATAL_FAILURE(expectTargetUnderArrow(hint, std::string("after ") + what + " on its own page"));
		++answeredOnPage;
	}

	// On the hint's own page while its building waits for nothing, a button that answers a building
	// elsewhere (a hall's show, a feature's Serve, Buy) is no answer: a hint that waits for a press
	// holds it back as any other.
	void idleAnswersHeldBack(const SWalkedHint& hint, s32 index)
	{
		GBuildingNode* shown = level->getSelectedBuilding();
		if (!shown || shown->getAlert() != GBuildingNode::ALERT_NONE || shown->isForSale() ||
			level->hasMoneyLetter(shown))
			return;
		const std::vector<std::string> targets = hint.names("ControlPress", "Controls");
		for (const char* name : {"CustomServeButton", "RepairButton", "CleanButton", "BuyButton",
				 "AcceptSellOfferButton", "DeclineSellOfferButton"})
		{
			const ControlNode* button = nodeCast<ControlNode>(shownNode(name));
			if (!button || !button->isEnabled() || std::find(targets.begin(), targets.end(), name) != targets.end())
				continue;
			const auto state = [&]
			{
				return std::make_tuple(shown->getAlert(), shown->getWorkCode(), shown->isOwnedByThePlayer(),
					level->getEconomy().getMoney());
			};
			const auto was = state();
			clickNode(button);
			EXPECT_EQ(was, state()) << name << " went through on a building that waits for nothing";
			EXPECT_EQ(index, controller->getCurrentHint());
			++idleAnswersHeld;
		}
	}

	// A box that holds the clock and points at its building's page (a hall's show button) hides its
	// arrows while another building's page shows, leading back to its building instead, and shows them
	// again once its building is back.
	void pageArrowsFollowTheirBuilding(const SWalkedHint& hint, s32 index)
	{
		if (!pathBuilding || !hint.arrows || level->getSelectedBuilding() != pathBuilding)
			return;
		ASSERT_FALSE(arrowTips().empty()) << "the box's arrows are hidden on its own building's page";
		for (GBuildingNode* other : levelservices::items(level->getBuildings()))
		{
			core::vector2df point;
			if (other == pathBuilding || !other->isVisible() || !freePointOf(device, other, controller.get(), point))
				continue;
			clickAtSpot(device, point);
			advance(600);
			if (level->getSelectedBuilding() != other)
				continue;
			// The box leads back to its building: no arrow points into the other's page.
			for (const core::vector2df& tip : arrowTips())
				EXPECT_TRUE(anyTipOn({tip}, pathBuilding)) << "an arrow points at (" << tip.X << "," << tip.Y << ") on "
														   << other->getName().c_str() << "'s page";
			EXPECT_FALSE(arrowTips().empty()) << "no arrow leads back to the box's building";
			EXPECT_NE(nullptr, controller->getWayLine()) << "the box speaks of its button off its building's page";
			ASSERT_NO_FATAL_FAILURE(clickBuilding(pathBuilding));
			ASSERT_EQ(pathBuilding, level->getSelectedBuilding());
			EXPECT_FALSE(arrowTips().empty()) << "the box's arrows did not come back with its building";
			ASSERT_EQ(index, controller->getCurrentHint());
			++pausedPagesLeft;
			return;
		}
		ADD_FAILURE() << "no other building to click under the box";
	}

	// Under a hint that waits for no press, nothing of the panel is held back: another place's build
	// lists, and an order of materials.
	void pressesGoThrough(s32 index)
	{
		GBuildingNode* place = nullptr;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (b != pathBuilding && b->isVisible() && b->getType() && b->getWorkCode() == GBuildingNode::WORK_NONE &&
				CNameTableSingleton::Instance().lookup(b->getType()->Name) == "BuildingPlace")
				place = b;
		ASSERT_NE(nullptr, place) << "no empty place";
		ASSERT_NO_FATAL_FAILURE(clickBuilding(place));
		ASSERT_EQ(place, level->getSelectedBuilding()) << "the click on another place was held back";
		BaseNode* hotels = shownNode("HotelsButton");
		ASSERT_NE(nullptr, hotels) << "the place's page shows no Hotels";
		clickNode(hotels);
		EXPECT_NE(nullptr, shownOnScreen("HotelsBuildList")) << "Hotels on another place's page was held back";
		// The hint may end by itself meanwhile: the next one's box may stand over the tabs.
		if (controller->getCurrentHint() != index)
			return;
		BaseNode* materials = shownNode("Tab4Button");
		ASSERT_NE(nullptr, materials);
		clickNode(materials);
		ListNode* loads = nodeCast<ListNode>(shownNode("BuyMaterialsList"));
		BaseNode* first = elementOf(loads, 0);
		ASSERT_TRUE(first && first->isShownInTree()) << "no load to order";
		const bool pending = level->isMaterialsDeliveryPending();
		const f32 money = level->getEconomy().getMoney();
		if (controller->getCurrentHint() != index)
			return;
		clickNode(first);
		if (!pending)
		{
			EXPECT_TRUE(level->isMaterialsDeliveryPending()) << "the order of materials was held back";
			EXPECT_GT(money, level->getEconomy().getMoney());
		}
		if (controller->getCurrentHint() == index)
			++wentThrough;
	}

	// The building the player chooses under a hint that takes any building of its types; null (or no
	// chooser) takes the one its arrow points at.
	std::function<GBuildingNode*(const SWalkedHint&)> choose;
	// The way the walk took to the page the current hint is about: the building pressed, then the
	// controls pressed on its page.
	GBuildingNode* pathBuilding = nullptr;
	std::vector<std::string> pathControls;
	std::map<std::string, u32> answered;
	u32 wayBacks = 0, heldOnOtherPages = 0, running = 0, waysShown = 0, answeredOnPage = 0, wentThrough = 0,
		idleAnswersHeld = 0, pausedPagesLeft = 0, workLinesSeen = 0;
};

// A player who walks the shipped tutorials and tips of the first levels to their end and, under every
// hint that leaves the level running, first answers whatever the street asks of them elsewhere: a
// letter, a breakdown, dirt, guests waiting, a ruin bought, someone else's building offered for sale,
// a buyer's bid for one of theirs; a click on someone else's building with nothing to do is held back
// by a hint that waits for a press. After each answer the player takes the way back (the building
// whose page the hint is about, then the controls the earlier hints had them press there): the hint's
// target is on screen again under its arrow, and the hint waits for it alone. A target shown on another
// building's page (its Upgrade) is held back there.
TEST_F(TutorialWalk, UnderEveryRunningHintAnAnswerElsewhereLeavesTheWayBackToTheHintsTarget)
{
	const std::vector<SDetour> detours = {
		{"someone else's building with nothing to do", {},
			[&](GBuildingNode* b)
			{
				return !b->isOwnedByThePlayer() && !b->isForSale() && b->getType() && b->getType()->Level != 0 &&
					!level->hasMoneyLetter(b);
			},
			true},
		// A building of the player's that waits for nothing is no way back either, unless it is the hint's.
		{"a building of theirs with nothing to do", {},
			[&](GBuildingNode* b)
			{
				return b->isOwnedByThePlayer() && b->isWorking() && b->getAlert() == GBuildingNode::ALERT_NONE &&
					!b->isForSale() && !level->hasMoneyLetter(b);
			},
			true},
		// Then a letter goes only to a working hotel, which the other answers leave at work.
		{"a money letter", {}, [&](GBuildingNode* b) { return raiseLetter(b); }},
		{"a breakdown", {"RepairButton"}, [&](GBuildingNode* b) { return raiseBreakdown(b); }},
		{"dirt", {"CleanButton"}, [&](GBuildingNode* b) { return raiseDirt(b); }},
		{"guests waiting", {"CustomServeButton"}, [&](GBuildingNode* b) { return raiseGuestsWaiting(b); }},
		{"a ruin bought", {"CustomServeButton"},
			[&](GBuildingNode* b)
			{
				if (b->isOwnedByThePlayer() || b->getAlert() != GBuildingNode::ALERT_UNFINISHED || !b->getType() ||
					b->getType()->Type < 3)
					return false;
				level->getEconomy().buyBuilding(b);
				return b->isOwnedByThePlayer() && b->getAlert() == GBuildingNode::ALERT_UNFINISHED;
			},
			false,
			[](GBuildingNode* b)
			{
				b->setOwned(false);
				b->setAlertIcon(GBuildingNode::ALERT_UNFINISHED);
			}},
		{"someone else's building for sale", {"BuyButton"},
			[&](GBuildingNode* b)
			{
				if (b->isOwnedByThePlayer() || b->getAlert() != GBuildingNode::ALERT_NONE || !b->getType() ||
					b->getType()->Level == 0)
					return false;
				offerGameMessage(level.get(), new GSellBuildingRequestMessage(core::array<s32>(), placeOf(b)));
				return b->isForSale();
			},
			false,
			[](GBuildingNode* b)
			{
				b->setForSale(false);
				b->setOwned(false);
			}},
		{"a buyer's bid for one of theirs", {"DeclineSellOfferButton"},
			[&](GBuildingNode* b)
			{
				if (!b->isOwnedByThePlayer() || !b->isWorking())
					return false;
				b->setForSale(true);
				b->setBuyRequestActive(true);
				return true;
			},
			false,
			// The bid declined, the building is the player's to run again.
			[](GBuildingNode* b) { b->setForSale(false); }},
	};
	for (s32 levelIndex = 0; levelIndex < 3; ++levelIndex)
	{
		const std::string levelName = "level" + std::to_string(levelIndex + 1);
		SCOPED_TRACE(levelName);
		EXPECT_NO_FATAL_FAILURE(walkLevel(levelName, levelIndex, detours));
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
	EXPECT_GE(running, 10u);
	EXPECT_GE(wayBacks, 20u);
	EXPECT_GT(heldOnOtherPages, 0u) << "no other building's page showed what a hint waits for";
	EXPECT_GE(waysShown, 10u);
	EXPECT_GE(answeredOnPage, 2u) << "no hint's own building asked for its answer";
	EXPECT_GE(workLinesSeen, 2u) << "no answer's work ran on the hint's page";
	EXPECT_GE(wentThrough, 3u) << "too few hints that wait for no press were met";
	EXPECT_GT(idleAnswersHeld, 0u) << "no page showed an answer while its building waited for nothing";
	EXPECT_GT(pausedPagesLeft, 0u) << "no box that holds the clock pointed at its building's page";
	for (const SDetour& detour : detours)
		EXPECT_GT(answered[detour.what], 0u) << detour.what << " was never met";
}

// A player who chooses any empty place the hint takes, not only the one its arrow shows, answers a
// breakdown elsewhere under each hint that follows: the way back points at the place they chose, and
// nowhere else, and their click on it goes through.
TEST_F(TutorialWalk, TheWayBackLeadsToThePlaceThePlayerChoseWhereverTheyChoseIt)
{
	const std::vector<SDetour> detours = {
		{"a breakdown", {"RepairButton"}, [&](GBuildingNode* b) { return raiseBreakdown(b); }},
	};
	struct SLevel
	{
		const char* name;
		s32 index;
	};
	for (const SLevel& walked : {SLevel{"level1", 0}, SLevel{"level3", 2}})
	{
		// Every empty place of the shipped map: the hint takes any of them.
		std::vector<std::string> places;
		ASSERT_NO_FATAL_FAILURE(loadShipped(walked.name, walked.index));
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (b->isVisible() && b->getType() &&
				CNameTableSingleton::Instance().lookup(b->getType()->Name) == "BuildingPlace")
				places.push_back(b->getName().c_str());
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
		ASSERT_GE(places.size(), 2u) << walked.name;
		for (const std::string& place : places)
		{
			SCOPED_TRACE(std::string(walked.name) + " with " + place + " chosen");
			choose = [&](const SWalkedHint& hint) -> GBuildingNode*
			{
				const std::vector<std::string> types = hint.names("BuildingPress", "BuildingTypes");
				return std::find(types.begin(), types.end(), "BuildingPlace") != types.end() ? building(place.c_str())
																							 : nullptr;
			};
			const u32 ways = waysShown;
			EXPECT_NO_FATAL_FAILURE(walkLevel(walked.name, walked.index, detours));
			EXPECT_GT(waysShown, ways) << "no way back was shown";
			ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
		}
	}
}

// Level 2 played off the arrows' path: the hints follow what the player did and say what an answer
// lacks.
class TutorialOffPath : public TutorialWalk
{
protected:
	// Level 1 from the box that asks for an empty place: a second fountain goes up on Place5, so that the
	// street's dirt may come to two buildings of the player's.
	void buildASecondFountain()
	{
		ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_SelectPlace%"));
		ASSERT_TRUE(
			level->startConstruction(building("Place5"), level->getBuildingsConfiguration()->getBuilding(id("Cafe"))));
	}
	// Level 1 from the box that asks for an empty place: an attraction of the type goes up on Place5, so that
	// the street's dirt may come to two buildings of the player's.
	void buildAnAttraction(const char* type)
	{
		ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_SelectPlace%"));
		ASSERT_TRUE(
			level->startConstruction(building("Place5"), level->getBuildingsConfiguration()->getBuilding(id(type))));
	}
	// Nothing selected, as at the level's start: a click on the street's ground selects nothing, nor lets go
	// of what is selected.
	void selectNothing()
	{
		GBuildingNode* was = level->getSelectedBuilding();
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			b->setFocused(false);
		level->routeUp(ROUTE_SELF_UP, adoptRef(new GBuildingSelectionChangedMessage(nullptr, was)).get());
		advance(100);
		ASSERT_EQ(nullptr, level->getSelectedBuilding());
	}
	// Raises what a tip tells of on the first two working buildings of the player's that take it, in the
	// street's order (hotels only, where asked); fewer where fewer take it.
	std::vector<GBuildingNode*> raiseOnTwo(const std::function<bool(GBuildingNode*)>& raise, bool hotels)
	{
		std::vector<GBuildingNode*> raised;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (raised.size() < 2 && b->isVisible() && b->isOwnedByThePlayer() && b->isWorking() &&
				(!hotels || typeNameOf(b).rfind("Camping", 0) == 0) && raise(b))
				raised.push_back(b);
		return raised;
	}
	// Completes the hints as the player the boxes ask for until the one of the text shows.
	void walkTo(const std::string& text)
	{
		for (u32 guard = 0; guard < 20; ++guard)
		{
			const s32 index = controller->getCurrentHint();
			ASSERT_LT(index, static_cast<s32>(hints.size())) << "the tutorial ended before " << text;
			const SWalkedHint& hint = hints[static_cast<u32>(index)];
			device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
			advance(600);
			// A hint whose request is met already, or can no longer be, goes on by itself.
			if (controller->getCurrentHint() != index)
				continue;
			if (hint.text == text)
				return;
			ASSERT_NO_FATAL_FAILURE(completeHint(hint));
			ASSERT_TRUE(advanceUntil([&] { return controller->getCurrentHint() != index; }, 130000))
				<< hint.text << " did not end";
		}
		FAIL() << text << " never showed";
	}
	std::wstring line() const
	{
		const wchar_t* shown = controller->getWayLine();
		return shown ? shown : L"";
	}
	const SWalkedHint& currentHint() const { return hints[static_cast<u32>(controller->getCurrentHint())]; }
	// Follows the way's arrows to the materials that an answer or the hint's target lacks, under the box's
	// line: the Materials tab, then a load, whose presses go through; the load is on its way.
	void orderALoadUnderTheArrows(BaseNode* tab, const wchar_t* lacking, const std::string& what)
	{
		ASSERT_NO_FATAL_FAILURE(expectArrowOver(tab, "to the materials " + what + " lacks"));
		clickNode(tab);
		ListNode* loads = nodeCast<ListNode>(shownOnScreen("BuyMaterialsList"));
		ASSERT_NE(nullptr, loads) << "the Materials tab was held back";
		EXPECT_EQ(std::wstring(lacking), line());
		BaseNode* load = elementOf(loads, 0);
		ASSERT_TRUE(load && load->isShownInTree());
		ASSERT_NO_FATAL_FAILURE(expectArrowOver(load, "to a load of materials"));
		clickNode(load);
		ASSERT_TRUE(level->isMaterialsDeliveryPending()) << "the order was held back";
	}
	// The player's own empty place that one of the arrows' tips lies on; null where none does.
	GBuildingNode* ownPlaceUnder(const std::vector<core::vector2df>& tips)
	{
		GBuildingNode* pointed = nullptr;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (b->isVisible() && b->isOwnedByThePlayer() && typeNameOf(b) == "BuildingPlace" && anyTipOn(tips, b))
				pointed = b;
		return pointed;
	}
	// A shipped level up to a buyer's bid under the box of the text: the building of the name is put up
	// for sale under the level's greeting, which lets every press through, and chosen by the hint after
	// it; Sell it shows and takes a press.
	void bidUnder(const char* levelName, s32 levelIndex, const char* greeting, const char* under, const char* name,
		GBuildingNode*& sold)
	{
		ASSERT_NO_FATAL_FAILURE(startAt(levelName, levelIndex, greeting, "", [this] { scriptTheMissCue(); }));
		sold = building(name);
		ASSERT_NE(nullptr, sold);
		ASSERT_NO_FATAL_FAILURE(clickBuilding(sold));
		BaseNode* sell = shownNode("SellButton");
		ASSERT_NE(nullptr, sell);
		clickNode(sell);
		ASSERT_TRUE(sold->isForSale());
		ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
		ASSERT_TRUE(advanceUntil([&] { return currentHint().text == under; }, 3000));
		ASSERT_TRUE(advanceUntil([&] { return sold->isBuyRequestActive(); }, 300000)) << "no bid came";
		advance(300);
		BaseNode* accept = shownNode("AcceptSellOfferButton");
		ASSERT_TRUE(accept && nodeCast<ControlNode>(accept)->isEnabled());
	}
	// Advances until the condition holds, the player spending whatever the street brings in above the money
	// they have now: a step out of reach for the money stays so.
	bool advanceSpendingUntil(const std::function<bool()>& condition, u32 limit)
	{
		const f32 kept = level->getEconomy().getMoney();
		return advanceUntil(
			[&]
			{
				if (level->getEconomy().getMoney() > kept)
				{
					level->getEconomy().setMoney(kept);
					level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());
				}
				return condition();
			},
			limit);
	}
	// The shipped level afresh (under the hints given, or its own), back to the menu first from one loaded
	// before, readied by beforeWalk where given, walked to the box of the text: the head of each row of a
	// table of levels.
	void startAt(const std::string& levelName, s32 levelIndex, const std::string& text,
		const std::string& ownHints = std::string(), const std::function<void()>& beforeWalk = nullptr)
	{
		if (screen)
		{
			ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
		}
		ASSERT_NO_FATAL_FAILURE(loadShipped(levelName, levelIndex, ownHints));
		if (beforeWalk)
		{
			ASSERT_NO_FATAL_FAILURE(beforeWalk());
		}
		ASSERT_NO_FATAL_FAILURE(walkTo(text));
	}
	// Level 3 up to a buyer's bid for the place chosen for the hall, under the box that asks to choose
	// Services.
	void bidUnderServicesFor(const char* name, GBuildingNode*& place)
	{
		ASSERT_NO_FATAL_FAILURE(bidUnder("level3", 2, "%Tutorial3_Welcome%", "%Tutorial3_Services%", name, place));
	}
};

// Under "Press Upgrade" the inn breaks down with no materials to repair it: the box says what the
// answer lacks, and the way to it (the Materials tab, a load) goes through, then back to the inn, its
// Repair and, once repaired, Upgrade under its arrow.
TEST_F(TutorialOffPath, WhileTheInnsRepairLacksMaterialsTheWayGoesThroughTheMaterialsTab)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Upgrade%"));
	const s32 index = controller->getCurrentHint();
	GBuildingNode* inn = building("Place1");
	ASSERT_EQ(inn, level->getSelectedBuilding());
	ASSERT_TRUE(raiseBreakdown(inn));
	level->getEconomy().setMaterials(0.f);
	screen->update(0);
	advance(100);
	EXPECT_EQ(L"%Tutorial_AnswerLacksMaterials%", line());
	BaseNode* tab = shownNode("Tab4Button");
	ASSERT_NE(nullptr, tab);
	ASSERT_NO_FATAL_FAILURE(orderALoadUnderTheArrows(tab, L"%Tutorial_AnswerLacksMaterials%", "the repair"));
	screen->update(0);
	advance(100);
	EXPECT_EQ(L"%Tutorial_MaterialsComing%", line());
	EXPECT_TRUE(arrowTips().empty()) << "an arrow points while the load is on its way";
	ASSERT_TRUE(advanceUntil([&] { return !level->isMaterialsDeliveryPending(); }, 130000));
	advance(100);
	EXPECT_EQ(L"%Tutorial_WayBack%", line()) << "the box asks for Upgrade while its arrow points at the inn";
	ASSERT_NO_FATAL_FAILURE(expectArrowOver(inn, "back to the inn once the load came"));
	ASSERT_NO_FATAL_FAILURE(clickBuilding(inn));
	ASSERT_EQ(inn, level->getSelectedBuilding()) << "the way back was held back";
	EXPECT_EQ(L"%Tutorial_AnswerFirst%", line());
	BaseNode* repair = shownNode("RepairButton");
	ASSERT_TRUE(repair && nodeCast<ControlNode>(repair)->isEnabled());
	ASSERT_NO_FATAL_FAILURE(expectArrowOver(repair, "to the repair"));
	clickNode(repair);
	ASSERT_TRUE(advanceUntil([&]
		{ return inn->getAlert() == GBuildingNode::ALERT_NONE && inn->getWorkCode() == GBuildingNode::WORK_NONE; },
		60000));
	advance(100);
	ASSERT_EQ(index, controller->getCurrentHint());
	EXPECT_EQ(L"", line());
	ASSERT_NO_FATAL_FAILURE(expectTargetUnderArrow(currentHint(), "once the inn is repaired"));
}

// The box says to play on, as nothing the player can get now brings what the hint's step lacks: the
// player plays on wherever they like. Another building's page is not held back for the hint's, and the
// box says the same there: a place's build list opens, a building of theirs is demolished. Where the
// step waits for its building's repair, the line names the repair.
TEST_F(TutorialOffPath, WhereTheBoxSaysToPlayOnNoOtherPageIsHeldBack)
{
	const struct
	{
		const char* level;
		s32 index;
		const char* hint;
		// Leaves the player short of the step's materials or workers, with no load or training within their
		// money.
		std::function<void()> shorten;
		const wchar_t* line;
		const char* other;
		const char* press;
		std::function<bool(GBuildingNode*)> pressed;
	} cases[] = {
		{"level1", 0, "%Tutorial1_BuildInn%",
			[this]
			{
				level->getEconomy().setMaterials(0.f);
				level->getEconomy().setMoney(10000.f);
			},
			L"%Tutorial_PlayOnMaterials%", "Place1", "DestroyButton",
			[](GBuildingNode* b) { return b->getWorkCode() == GBuildingNode::WORK_DESTROY; }},
		{"level2", 1, "%Tutorial2_Upgrade%",
			[this]
			{
				ASSERT_TRUE(raiseBreakdown(building("Place1")));
				level->getEconomy().setMaterials(0.f);
				level->getEconomy().setMoney(3000.f);
			},
			L"%Tutorial_PlayOnRepairMaterials%", "Place3", "HotelsButton",
			[this](GBuildingNode*) { return shownOnScreen("HotelsBuildList") != nullptr; }},
		{"level2", 1, "%Tutorial2_Upgrade%",
			[this]
			{
				ASSERT_TRUE(raiseBreakdown(building("Place1")));
				level->getEconomy().setMaterials(100000.f);
				level->getEconomy().setWorkers(0, 0);
				level->getEconomy().setMoney(3000.f);
			},
			L"%Tutorial_PlayOnRepairWorkers%", "Place3", "HotelsButton",
			[this](GBuildingNode*) { return shownOnScreen("HotelsBuildList") != nullptr; }},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.level) + " " + core::stringc(c.line).c_str());
		ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, c.hint));
		const s32 index = controller->getCurrentHint();
		ASSERT_NO_FATAL_FAILURE(c.shorten());
		// As the level tells of its economy's change.
		level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());
		screen->update(0);
		advance(100);
		EXPECT_EQ(c.line, line());
		GBuildingNode* other = building(c.other);
		ASSERT_TRUE(other && other->isOwnedByThePlayer());
		ASSERT_NO_FATAL_FAILURE(clickBuilding(other));
		ASSERT_EQ(other, level->getSelectedBuilding()) << "the click on another building was held back";
		advance(100);
		EXPECT_EQ(c.line, line()) << "the box leads back to the hint's page";
		EXPECT_TRUE(arrowTips().empty()) << "an arrow leads back to the hint's page";
		BaseNode* button = shownNode(c.press);
		ASSERT_TRUE(button && nodeCast<ControlNode>(button)->isEnabled());
		clickNode(button);
		advance(100);
		EXPECT_TRUE(c.pressed(other)) << c.press << " was held back";
		EXPECT_EQ(index, controller->getCurrentHint());
	}
}

// A line about a building's answer names that building wherever the player stands: on its own page, on
// another building's page whose guests wait for an answer of their own, on the Workers and Materials
// pages. "This building" there would speak of the one selected, or of none.
TEST_F(TutorialOffPath, ALineAboutABuildingsAnswerNamesThatBuildingOnEveryPage)
{
	// The shipped words, as the player reads them: the fixture's own dictionary echoes keys.
	device->getDictionary()->clear();
	ASSERT_TRUE(device->getDictionary()->load("strings/Dictionary.xml"));
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Breakdown%"));
	GBuildingNode* inn = building("Place1");
	GBuildingNode* other = building("Place2");
	ASSERT_TRUE(raiseBreakdown(inn));
	ASSERT_TRUE(raiseGuestsWaiting(other));
	// Materials for the repair, but every worker busy elsewhere.
	level->getEconomy().setMaterials(100000.f);
	level->getEconomy().setWorkers(0, 100);
	level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());
	const std::string name = shippedWords("%" + std::string(inn->getType()->DisplayName.c_str()) + "%");
	ASSERT_FALSE(name.empty());
	const auto words = [&]
	{
		const TextNode* text = nodeCast<TextNode>(controller->getWindow()->findChildByNameId(id("Text"), 0));
		return text && text->isShownInTree() ? shippedWords(core::stringc(text->getText()).c_str()) : std::string();
	};
	struct SPage
	{
		const char* name;
		std::function<void()> open;
	} pages[] = {
		{"the inn's page", [&] { clickBuilding(inn); }},
		{"the other hotel's page, its guests waiting", [&] { clickBuilding(other); }},
		{"the Workers page", [&] { clickNode(shownNode("Tab5Button")); }},
		{"the Materials page", [&] { clickNode(shownNode("Tab4Button")); }},
	};
	for (const SPage& page : pages)
	{
		SCOPED_TRACE(page.name);
		ASSERT_NO_FATAL_FAILURE(page.open());
		screen->update(0);
		advance(100);
		ASSERT_EQ("%Tutorial2_Breakdown%", currentHint().text);
		const std::string said = words();
		EXPECT_NE(std::string::npos, said.find("Your " + name + " waits for you first")) << "the box reads " << said;
		EXPECT_EQ(std::string::npos, said.find("This building")) << "the box reads " << said;
		EXPECT_EQ(std::string::npos, said.find("#p")) << "the box reads " << said;
	}
}

// The breakdown tip holds the clock; the player clicks the broken inn while its repair lacks materials and
// no load is within the money, which they spend as it comes. The box says to play on: the clock runs, and
// the tip goes on in a while, the clock running on after it.
TEST_F(TutorialOffPath, ATipThatHoldsTheClockAndSaysToPlayOnGoesOnByItself)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Breakdown%"));
	const s32 index = controller->getCurrentHint();
	ASSERT_TRUE(level->isPaused()) << "the tip does not hold the clock";
	GBuildingNode* inn = building("Place1");
	ASSERT_TRUE(raiseBreakdown(inn));
	level->getEconomy().setMaterials(0.f);
	level->getEconomy().setMoney(3000.f);
	level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());
	ASSERT_NO_FATAL_FAILURE(clickBuilding(inn));
	ASSERT_EQ(inn, level->getSelectedBuilding());
	screen->update(0);
	advance(100);
	ASSERT_EQ(L"%Tutorial_PlayOnRepairMaterials%", line());
	EXPECT_FALSE(level->isPaused()) << "the box says to play on and holds the clock";
	const f32 clock = level->getEconomy().getElapsed();
	advance(5000);
	EXPECT_GT(level->getEconomy().getElapsed(), clock + 4000.f) << "the level's clock stood under the play-on line";
	ASSERT_TRUE(advanceSpendingUntil([&] { return controller->getCurrentHint() != index; },
		GTutorialWay::OUT_OF_REACH_BOUND_MS + 5000))
		<< "the tip stayed after saying the tutorial goes on";
	advance(100);
	EXPECT_FALSE(level->isPaused()) << "the clock stays held after the tip";
}

// A step that takes more money than the player has, with no materials either: the box says so, and holds
// back nothing, not the Materials tab, the page's Back, another building or Sell, on any page the player
// goes to. The hint goes on within its bound, counted from the moment it could first not be obeyed,
// though the player spends that time on other pages.
TEST_F(TutorialOffPath, AStepOutOfReachHoldsNothingAndGoesOnWithinItsBoundWhereverThePlayerGoes)
{
	struct SCase
	{
		const char* level;
		s32 index;
		const char* hint;
		f32 money;
		// Pressed in turn, each going through.
		std::vector<const char*> presses;
	};
	const SCase cases[] = {
		{"level1", 0, "%Tutorial1_BuildInn%", 3000.f, {"BackToBuildButton", "Place1", "Tab4Button"}},
		{"level2", 1, "%Tutorial2_Upgrade%", 8072.f, {"Tab4Button", "Place8", "Tab5Button"}},
		{"level3", 2, "%Tutorial3_BuildHall%", 3180.f, {"BackToBuildButton", "Tab5Button", "Tab4Button"}},
	};
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.level);
		ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, c.hint));
		const s32 index = controller->getCurrentHint();
		level->getEconomy().setMoney(c.money);
		level->getEconomy().setMaterials(0.f);
		level->recalculate();
		screen->update(0);
		advance(100);
		ASSERT_EQ(L"%Tutorial_TargetCannotYet%", line());
		u32 spent = 100;
		for (const char* name : c.presses)
		{
			SCOPED_TRACE(name);
			EXPECT_FALSE(controller->showsTheWayOn()) << "an arrow the player cannot take holds presses back";
			BaseNode* node = nullptr;
			for (GBuildingNode* b : levelservices::items(level->getBuildings()))
				if (b->getName() == name)
					node = b;
			if (!node)
				node = shownNode(name);
			ASSERT_TRUE(node && node->isShownInTree()) << name << " does not show";
			const int missed = plays("ButtonMissed");
			if (GBuildingNode* b = nodeCast<GBuildingNode>(node))
			{
				ASSERT_NO_FATAL_FAILURE(clickBuilding(b));
				EXPECT_EQ(b, level->getSelectedBuilding()) << "the click was held back";
			}
			else
				clickNode(node);
			EXPECT_EQ(missed, plays("ButtonMissed")) << "the press was held back";
			advance(5000);
			spent += 5000;
			ASSERT_EQ(index, controller->getCurrentHint()) << "the hint went on long before its bound";
			EXPECT_NE(L"", line()) << "the box asks for the step as if the player could take it";
		}
		ASSERT_LT(level->getEconomy().getMoney(), c.money + 1000.f) << "the money came meanwhile";
		EXPECT_TRUE(advanceUntil([&] { return controller->getCurrentHint() != index; },
			GTutorialWay::OUT_OF_REACH_BOUND_MS - spent + 1000))
			<< "the hint stood past its bound while the player was on other pages";
	}
}

// A step out of reach for a while, and then within it: the money and materials come before the bound.
// The box points at the step again, and stays past the bound counted from the moment it could first not
// be obeyed; the tile at the arrow's tip goes through and the tutorial goes on from it.
TEST_F(TutorialOffPath, AStepBackWithinReachStaysPastTheBoundUntilTaken)
{
	struct SCase
	{
		const char* level;
		s32 index;
		const char* hint;
		f32 money;
		const char* list;
		u32 tile;
	};
	const SCase cases[] = {
		{"level1", 0, "%Tutorial1_BuildInn%", 3000.f, "HotelsBuildList", 0},
		{"level3", 2, "%Tutorial3_BuildHall%", 3180.f, "FactoriesBuildList", 2},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.level);
		ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, c.hint));
		const s32 index = controller->getCurrentHint();
		GBuildingNode* place = level->getSelectedBuilding();
		ASSERT_NE(nullptr, place);
		level->getEconomy().setMoney(c.money);
		level->getEconomy().setMaterials(0.f);
		level->recalculate();
		screen->update(0);
		advance(100);
		ASSERT_EQ(L"%Tutorial_TargetCannotYet%", line());
		advance(GTutorialWay::OUT_OF_REACH_BOUND_MS / 2);
		ASSERT_EQ(index, controller->getCurrentHint());
		level->getEconomy().setMoney(1000000.f);
		level->getEconomy().setMaterials(100000.f);
		level->recalculate();
		screen->update(0);
		advance(100);
		EXPECT_TRUE(controller->showsTheWayOn()) << "the step within reach shows no way on";
		advance(GTutorialWay::OUT_OF_REACH_BOUND_MS / 2 + 5000);
		ASSERT_EQ(index, controller->getCurrentHint()) << "the step went on by itself while the player could take it";
		BaseNode* tile = elementOf(nodeCast<ListNode>(shownOnScreen(c.list)), c.tile);
		ASSERT_TRUE(tile && tile->isShownInTree());
		clickNode(tile);
		EXPECT_EQ(GBuildingNode::WORK_CONSTRUCTION, place->getWorkCode()) << "the tile was held back";
		EXPECT_TRUE(advanceUntil([&] { return controller->getCurrentHint() != index; }, 2000))
			<< "the step taken did not end the hint";
	}
}

// A breakdown tip (level 2's, level 3's winter tip) holds the clock, and the broken inn's repair waits for what only
// the clock brings: the one worker busy on another repair, or a load on its way. While the box says so the clock runs,
// so the wait ends: the worker comes back, or the load comes, and the box points at Repair, holding the clock again.
// Repair, pressed at the arrow's tip, ends the tip and the clock runs on.
TEST_F(TutorialOffPath, ABoxThatHoldsTheClockLetsItRunWhileItsWayWaits)
{
	struct SCase
	{
		const char* name;
		std::function<void()> wait;
		const wchar_t* line;
	};
	const SCase cases[] = {
		{"the one worker busy on another repair",
			[this]
			{
				level->getEconomy().setMaterials(100000.f);
				GBuildingNode* other = building("Place2");
				ASSERT_TRUE(other && other->isOwnedByThePlayer() && raiseBreakdown(other));
				level->getEconomy().setWorkers(1, 1);
				ASSERT_TRUE(level->startRepair(other));
				ASSERT_EQ(0, level->getEconomy().getFreeWorkers());
			},
			L"%Tutorial_AnswerLacksWorkers%"},
		{"the one worker busy, and no training within the money",
			[this]
			{
				level->getEconomy().setMaterials(100000.f);
				level->getEconomy().setMoney(3000.f);
				GBuildingNode* other = building("Place2");
				ASSERT_TRUE(other && other->isOwnedByThePlayer() && raiseBreakdown(other));
				level->getEconomy().setWorkers(1, 1);
				ASSERT_TRUE(level->startRepair(other));
				ASSERT_EQ(0, level->getEconomy().getFreeWorkers());
			},
			L"%Tutorial_AnswerAwaitsWorkers%"},
		{"a load on its way",
			[this]
			{
				level->getEconomy().setMaterials(0.f);
				level->getEconomy().setMoney(1000000.f);
				ASSERT_TRUE(level->buyMaterials(level->getLevelConfiguration()->getMaterialsOffers()[0].get()));
			},
			L"%Tutorial_MaterialsComing%"},
	};
	// Level 3's winter tip tells of breakdowns as level 2's does.
	const struct
	{
		const char* level;
		s32 index;
		const char* text;
	} tips[] = {{"level2", 1, "%Tutorial2_Breakdown%"}, {"level3", 2, "%Tutorial3_Winter%"}};
	for (const auto& tip : tips)
		for (const SCase& c : cases)
		{
			SCOPED_TRACE(std::string(tip.text) + ": " + c.name);
			ASSERT_NO_FATAL_FAILURE(startAt(tip.level, tip.index, tip.text));
			const s32 index = controller->getCurrentHint();
			ASSERT_TRUE(level->isPaused()) << "the tip does not hold the clock";
			GBuildingNode* inn = building("Place1");
			ASSERT_TRUE(raiseBreakdown(inn));
			ASSERT_NO_FATAL_FAILURE(c.wait());
			level->recalculate();
			ASSERT_NO_FATAL_FAILURE(clickBuilding(inn));
			ASSERT_EQ(inn, level->getSelectedBuilding());
			screen->update(0);
			advance(100);
			ASSERT_EQ(c.line, line());
			EXPECT_FALSE(level->isPaused()) << "the box names a wait that needs the clock, and holds it";
			ASSERT_TRUE(advanceUntil([&] { return line().empty(); }, 60000))
				<< "the wait never ended: the box still says " << core::stringc(line().c_str()).c_str();
			ASSERT_EQ(index, controller->getCurrentHint());
			EXPECT_TRUE(level->isPaused()) << "the way on shows, and the box lets the clock run on";
			BaseNode* repair = shownOnScreen("RepairButton");
			ASSERT_TRUE(repair && nodeCast<ControlNode>(repair)->isEnabled());
			screen->update(0);
			advance(100);
			const std::vector<core::vector2df> tips = arrowTips();
			ASSERT_EQ(1u, tips.size());
			ASSERT_TRUE(anyTipOn(tips, repair)) << "the arrow is not at Repair";
			clickAtSpot(device, tips[0]);
			ASSERT_TRUE(advanceUntil([&] { return controller->getCurrentHint() != index; }, 2000))
				<< "the repair did not end the tip";
			EXPECT_NE(GBuildingNode::WORK_NONE, inn->getWorkCode()) << "the press at the arrow's tip did not repair";
			advance(100);
			// Level 3's next tip is a box of its own, which holds the clock again.
			const BaseNode* box = controller->getWindow();
			EXPECT_TRUE(!level->isPaused() || (box && box->isShownInTree()))
				<< "the clock stays held after the tip, with no box to hold it";
		}
}

// A box that holds the clock and waits for a press of its own lets the clock run while its line names a
// wait, and the street's answers then go through as under a box that lets it run. Here the breakdown's tip
// waits for Repair, which waits for a worker (the one there is busy on another repair, a training within the
// money): the box says so, its arrow leads to the Workers tab, and the clock runs. A click on another
// building whose alert waits for the player lands (its page opens), and so does the answer on its page.
TEST_F(TutorialOffPath, UnderABoxThatLetsTheClockRunWhileItWaitsTheStreetsAnswersGoThrough)
{
	const std::string tip =
		"<Hint Tip=\"true\" MessageBox=\"true\" TellsOfBreakdowns=\"true\"><Position Value=\"628;440;0\"/>"
		"<Text Value=\"%Tutorial2_Breakdown%\"/>"
		"<PageShownText Value=\"%Tutorial2_BreakdownShown%\" Control=\"RepairButton\"/><Actions>"
		"<Action Type=\"GeneratePauseRequest\"/><Action Type=\"ControlPress\" Controls=\"RepairButton\"/>"
		"</Actions></Hint>";
	struct SCase
	{
		const char* what;
		std::function<bool(GBuildingNode*)> raise;
		const char* answer;
		std::function<bool(GBuildingNode*)> answered;
	};
	const auto raiseBid = [](GBuildingNode* b)
	{
		b->setForSale(true);
		b->setBuyRequestActive(true);
		return true;
	};
	const SCase cases[] = {
		{"guests waiting, served", [&](GBuildingNode* b) { return raiseGuestsWaiting(b); }, "CustomServeButton",
			[](GBuildingNode* b) { return !GBuildingNode::isRequest(b->getAlert()); }},
		{"a buyer's bid, accepted", raiseBid, "AcceptSellOfferButton",
			[](GBuildingNode* b) { return !b->isOwnedByThePlayer(); }},
		{"a buyer's bid, declined", raiseBid, "DeclineSellOfferButton",
			[](GBuildingNode* b) { return !b->isBuyRequestActive(); }},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		ASSERT_NO_FATAL_FAILURE(startAt("level2", 1, "%Tutorial2_Breakdown%", tip));
		const s32 index = controller->getCurrentHint();
		ASSERT_TRUE(level->isPaused()) << "the tip does not hold the clock";
		GBuildingNode* inn = building("Place1");
		GBuildingNode* busy = building("Place2");
		ASSERT_TRUE(inn && busy && busy->isOwnedByThePlayer());
		ASSERT_TRUE(raiseBreakdown(inn) && raiseBreakdown(busy));
		level->getEconomy().setWorkers(1, 1);
		ASSERT_TRUE(level->startRepair(busy));
		ASSERT_EQ(0, level->getEconomy().getFreeWorkers());
		level->recalculate();
		screen->update(0);
		advance(100);
		ASSERT_EQ(std::wstring(L"%Tutorial_AnswerLacksWorkers%"), line());
		ASSERT_FALSE(arrowTips().empty()) << "no arrow leads to the Workers tab";
		EXPECT_FALSE(level->isPaused()) << "the box names a wait that needs the clock, and holds it";

		// A third inn, bought, with the alert raised on it.
		GBuildingNode* raised = building("Place7");
		ASSERT_NE(nullptr, raised);
		level->getEconomy().buyBuilding(raised);
		ASSERT_TRUE(raised->isOwnedByThePlayer() && raised->isWorking());
		ASSERT_TRUE(c.raise(raised));
		// In sight a moment before the player answers it.
		playFramed(100 + SceneNode::PRESS_GUARD_MS);
		core::vector2df point;
		ASSERT_TRUE(freePointOf(device, raised, controller.get(), point));
		clickAtSpot(device, point);
		advance(600);
		ASSERT_EQ(raised, level->getSelectedBuilding()) << "the click on the building was held back";
		screen->update(0);
		const ControlNode* answer = nodeCast<ControlNode>(shownOnScreen(c.answer));
		ASSERT_TRUE(answer && answer->isEnabled()) << c.answer << " does not show";
		clickAtSpot(device, drawnMiddleOf(device, answer));
		advance(600);
		EXPECT_TRUE(c.answered(raised)) << "the answer did not reach the level";
		EXPECT_EQ(index, controller->getCurrentHint()) << "the answer ended the tip, which waits for Repair";
	}
}

// Whether a step can be taken now is asked of the level, the same on every page. Each step (a tip's answer,
// a build tile, Upgrade) is left short in each way the player meets: nothing within their reach brings it,
// a load within the money, a load on its way, every worker busy, a training on its way too small. The player
// looks at it from the step's own page, from another building's and from the page where the lack is got.
// Where nothing brings it, nothing is held, the clock runs, the box says to play on (or points at the step
// it cannot take yet) and the hint goes on within its bound. Where a load is to get, the arrows lead to it,
// on the Materials page to a load, and the hint waits. Where what brings it is on its way, the clock runs,
// no arrow leads back to the step, and the hint waits until it comes and on past the bound.
TEST_F(TutorialOffPath, AStepOutOfReachIsJudgedFromTheLevelOnEveryPage)
{
	enum ELack
	{
		NOTHING_TO_GET,
		LOAD_TO_GET,
		LOAD_COMING,
		WORKERS_BUSY,
		TRAINING_TOO_SMALL
	};
	enum EPage
	{
		STEPS_PAGE,
		OTHER_PAGE,
		LACKS_PAGE
	};
	struct SStep
	{
		const char* name;
		const char* level;
		s32 index;
		const char* hint;
		// The step is the answer a tip asks for on its building; otherwise the hint's target.
		bool tip;
		// The building type the target gets the player; none for a tip.
		const char* type;
	};
	const SStep steps[] = {
		{"the dirt tip", "level1", 0, "%Tutorial1_Dirty%", true, nullptr},
		{"the breakdown tip", "level2", 1, "%Tutorial2_Breakdown%", true, nullptr},
		{"the winter tip", "level3", 2, "%Tutorial3_Winter%", true, nullptr},
		{"the Concert Hall tile", "level3", 2, "%Tutorial3_BuildHall%", false, "PRAgency"},
		{"Press Upgrade", "level2", 1, "%Tutorial2_Upgrade%", false, "Camping2"},
	};
	const char* const lackNames[] = {"nothing to get", "a load to get", "a load on its way", "every worker busy",
		"a training too small"};
	const char* const pageNames[] = {"the step's page", "another building's page", "the lack's page"};
	// Under a sanitizer a row plays some forty times slower: the first step's rows look for what the
	// sanitizer finds, in the time a test has.
	const size_t stepsPlayed = test::UNDER_SANITIZER ? 1 : sizeof(steps) / sizeof(steps[0]);
	for (size_t played = 0; played < stepsPlayed; ++played)
		for (const ELack lack : {NOTHING_TO_GET, LOAD_TO_GET, LOAD_COMING, WORKERS_BUSY, TRAINING_TOO_SMALL})
		{
			const SStep& step = steps[played];
			// A tip's answer (a repair, a cleaning) takes one worker, which any training brings.
			if (step.tip && lack == TRAINING_TOO_SMALL)
				continue;
			SCOPED_TRACE(std::string(step.name) + ", " + lackNames[lack]);
			GBuildingNode* stepBuilding = nullptr;
			if (std::string(step.hint) == "%Tutorial1_Dirty%")
			{
				// The dirt tip comes once the street's dirt does, after the box before it.
				ASSERT_NO_FATAL_FAILURE(startAt(step.level, step.index, "%Tutorial1_Supplies%"));
				for (GBuildingNode* b : levelservices::items(level->getBuildings()))
					if (!stepBuilding && b->isVisible() && b->isOwnedByThePlayer() && b->isWorking() && raiseDirt(b))
						stepBuilding = b;
				ASSERT_NE(nullptr, stepBuilding);
				ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
				ASSERT_TRUE(advanceUntil([&] { return currentHint().text == step.hint; }, 2000));
			}
			else
			{
				ASSERT_NO_FATAL_FAILURE(startAt(step.level, step.index, step.hint));
				stepBuilding =
					step.tip || !level->getSelectedBuilding() ? building("Place1") : level->getSelectedBuilding();
				if (step.tip)
				{
					ASSERT_TRUE(raiseBreakdown(stepBuilding));
				}
			}
			ASSERT_NE(nullptr, stepBuilding);
			const s32 index = controller->getCurrentHint();
			GLevelEconomy& economy = level->getEconomy();
			const GLevelConfiguration* configuration = level->getLevelConfiguration();
			const GBuildingConfiguration* type =
				step.type ? level->getBuildingsConfiguration()->getBuilding(id(step.type)) : stepBuilding->getType();
			ASSERT_NE(nullptr, type);
			const s32 workers =
				step.tip ? type->getRepairWorkersCost(configuration) : type->getBuildWorkersCost(configuration);
			const f32 price = step.tip ? 0.f : static_cast<f32>(type->Cost);
			GBuildingNode* other = nullptr;
			for (GBuildingNode* b : levelservices::items(level->getBuildings()))
				if (!other && b != stepBuilding && b->isVisible() && b->isOwnedByThePlayer() && b->isWorking() &&
					typeNameOf(b).rfind("Camping", 0) == 0)
					other = b;
			ASSERT_NE(nullptr, other) << "no other hotel of the player's";
			const bool workersLack = lack == WORKERS_BUSY || lack == TRAINING_TOO_SMALL;

			// The row's lack, and what is on its way for it.
			f32 money = lack == NOTHING_TO_GET ? 1000.f : 1000000.f;
			const f32 materials = lack == NOTHING_TO_GET ? (step.tip ? 0.f : 100000.f) : workersLack ? 100000.f : 0.f;
			if (lack == LOAD_COMING)
			{
				// The slowest load: it comes while the player looks round.
				const auto& loads = configuration->getMaterialsOffers();
				ASSERT_TRUE(level->buyMaterials(loads[loads.size() - 1].get()));
				money = economy.getMoney();
			}
			if (lack == TRAINING_TOO_SMALL)
			{
				// The training leaves the money for the step alone; it brings one worker where two are taken.
				const GPurchaseOffer* training = configuration->getWorkersOffers()[0].get();
				ASSERT_LT(training->amount, static_cast<f32>(workers));
				economy.setWorkers(0, 0);
				economy.setMoney(price + level->getChargedPrice(training, true));
				ASSERT_TRUE(level->buyWorkers(training));
				money = economy.getMoney();
			}
			// Short of money, nothing is held: the player goes where the row looks from; then the row's lack.
			const auto lookFrom = [&](EPage page)
			{
				economy.setMoney(1000.f);
				economy.setMaterials(0.f);
				level->recalculate();
				screen->update(0);
				advance(100);
				if (page == STEPS_PAGE)
				{
					ASSERT_NO_FATAL_FAILURE(clickBuilding(stepBuilding));
					ASSERT_EQ(stepBuilding, level->getSelectedBuilding())
						<< "the click on the step's building was held back";
					if (!step.tip)
					{
						// The way back to the tile on the place's page.
						for (const char* way : {"FactoriesButton", "UpgradeButton"})
							if (BaseNode* node = shownOnScreen(way); node && std::string(way) != "UpgradeButton")
								clickNode(node);
					}
				}
				else if (page == OTHER_PAGE)
				{
					ASSERT_NO_FATAL_FAILURE(clickBuilding(other));
					ASSERT_EQ(other, level->getSelectedBuilding()) << "the click on another building was held back";
				}
				else
				{
					BaseNode* tab = shownNode(workersLack ? "Tab5Button" : "Tab4Button");
					ASSERT_TRUE(tab && tab->isShownInTree());
					clickNode(tab);
					ASSERT_NE(nullptr, shownOnScreen(workersLack ? "TrainWorkersList" : "BuyMaterialsList"))
						<< "the tab was held back";
				}
				ASSERT_EQ(index, controller->getCurrentHint());
				economy.setMoney(money);
				economy.setMaterials(materials);
				if (lack == WORKERS_BUSY && other->getWorkCode() == GBuildingNode::WORK_NONE)
				{
					// One worker fewer free than the step takes, the one busy on a repair that ends.
					economy.setWorkers(workers, workers);
					ASSERT_TRUE(raiseBreakdown(other));
					ASSERT_TRUE(level->startRepair(other));
				}
				level->recalculate();
				screen->update(0);
				advance(100);
			};
			for (const EPage page : {STEPS_PAGE, OTHER_PAGE, LACKS_PAGE})
			{
				SCOPED_TRACE(pageNames[page]);
				ASSERT_NO_FATAL_FAILURE(lookFrom(page));
				const std::wstring said = line();
				const std::vector<core::vector2df> tips = arrowTips();
				switch (lack)
				{
				case NOTHING_TO_GET:
				case TRAINING_TOO_SMALL:
				{
					// The tile or Upgrade where it shows says it cannot be taken yet, its arrow on it; anywhere else
					// the box says to play on, no arrow.
					if (said == L"%Tutorial_TargetCannotYet%")
					{
						BaseNode* shownStep = step.tip ? nullptr : target(currentHint());
						ASSERT_TRUE(shownStep && shownStep->isShownInTree());
						EXPECT_TRUE(anyTipOn(tips, shownStep)) << "the step is asked for without its arrow";
					}
					else
					{
						const std::vector<const wchar_t*>& lines = GTutorialWay::getLines();
						const auto known = std::find_if(lines.begin(), lines.end(),
							[&](const wchar_t* known) { return said == known; });
						EXPECT_TRUE(known != lines.end() && GTutorialWay::isPlayOnLine(*known))
							<< core::stringc(said.c_str()).c_str();
						EXPECT_TRUE(tips.empty()) << "an arrow leads where nothing is to be had";
					}
					if (lack == TRAINING_TOO_SMALL)
					{
						EXPECT_EQ(L"%Tutorial_PlayOnWorkersTraining%", said)
							<< "the line promises what the training brings";
					}
					EXPECT_FALSE(level->isPaused()) << "the clock is held with nothing within reach";
					EXPECT_FALSE(controller->showsTheWayOn()) << "presses are held for a step out of reach";
					break;
				}
				case LOAD_TO_GET:
				{
					EXPECT_EQ(step.tip ? L"%Tutorial_AnswerLacksMaterials%" : L"%Tutorial_TargetLacksMaterials%", said);
					ASSERT_EQ(1u, tips.size()) << "no one arrow leads to the load";
					BaseNode* load = page == LACKS_PAGE
						? elementOf(nodeCast<ListNode>(shownOnScreen("BuyMaterialsList")), 0)
						: shownNode("Tab4Button");
					ASSERT_NE(nullptr, load);
					EXPECT_TRUE(anyTipOn(tips, load)) << "the arrow does not lead to a load";
					EXPECT_FALSE(anyTipOn(tips, stepBuilding)) << "the arrow leads back to the step it cannot take";
					EXPECT_EQ(step.tip, level->isPaused());
					break;
				}
				case LOAD_COMING:
				case WORKERS_BUSY:
				{
					const wchar_t* expected = lack == LOAD_COMING
						? (step.tip ? L"%Tutorial_MaterialsComing%" : L"%Tutorial_TargetMaterialsComing%")
						: (step.tip ? L"%Tutorial_AnswerLacksWorkers%" : L"%Tutorial_TargetLacksWorkers%");
					EXPECT_EQ(std::wstring(expected), said);
					EXPECT_FALSE(anyTipOn(tips, stepBuilding)) << "an arrow leads back to a step that waits";
					EXPECT_FALSE(level->isPaused()) << "the box holds the clock its wait needs";
					break;
				}
				}
			}
			// Where nothing brings the step the hint goes on within its bound, the player spending what the
			// street brings in meanwhile; where a load is to get it waits past the bound; where what brings the
			// step is on its way it waits until that comes, and on past the bound with the step within reach.
			if (lack == NOTHING_TO_GET || lack == TRAINING_TOO_SMALL)
			{
				EXPECT_TRUE(advanceSpendingUntil([&] { return controller->getCurrentHint() != index; },
					GTutorialWay::OUT_OF_REACH_BOUND_MS + 2000))
					<< "the hint stood past its bound";
				continue;
			}
			if (lack != LOAD_TO_GET)
			{
				ASSERT_TRUE(advanceUntil(
					[&]
					{
						return lack == LOAD_COMING ? !level->isMaterialsDeliveryPending()
												   : other->getWorkCode() == GBuildingNode::WORK_NONE;
					},
					60000))
					<< "what the step waits for never came";
				EXPECT_EQ(index, controller->getCurrentHint()) << "the hint went on before what it waits for came";
			}
			advance(GTutorialWay::OUT_OF_REACH_BOUND_MS + 5000);
			EXPECT_EQ(index, controller->getCurrentHint()) << "the hint went on while its step was to get or in reach";
		}
}

// A tip's step is to answer any of the player's buildings that show what it tells of: how far it is within
// reach is the best of theirs, asked of the level, whatever is selected and whichever page shows. Two buildings
// show it, their answers apart in the materials they take (a dirty fountain and a dirty memorial; two broken
// hotels of different kinds): one answerable now and the other not; one answerable with a load within the
// money (every load bringing just what that one takes) and the other not; neither. The player looks from
// nothing selected, the Materials page, another building's page and each one's page: the box reads the same
// on each, its arrow leads to the one within reach (to its answer where its page shows) or to a load, the
// clock runs only where the box says to play on, and the tip stays past its bound, the player on the page of
// the one out of reach, while the other can be answered; with neither, it goes on within its bound.
TEST_F(TutorialOffPath, ATipsReachIsTheBestOfItsBuildingsOnEveryPage)
{
	// The shipped words, as the player reads them: the fixture's own dictionary echoes keys.
	device->getDictionary()->clear();
	ASSERT_TRUE(device->getDictionary()->load("strings/Dictionary.xml"));
	enum ECase
	{
		ONE_NOW,
		ONE_WITH_A_LOAD,
		NEITHER
	};
	const char* const caseNames[] = {"one answerable now", "one answerable with a load", "neither answerable"};
	const struct
	{
		const char* name;
		const char* level;
		s32 index;
		const char* text;
		const char* answer;
		bool dirt;
	} tips[] = {
		{"the dirt tip", "level1", 0, "%Tutorial1_Dirty%", "CleanButton", true},
		{"the breakdown tip", "level2", 1, "%Tutorial2_Breakdown%", "RepairButton", false},
		{"the winter tip", "level3", 2, "%Tutorial3_Winter%", "RepairButton", false},
	};
	const auto words = [&]
	{
		const TextNode* text = nodeCast<TextNode>(controller->getWindow()->findChildByNameId(id("Text"), 0));
		return text && text->isShownInTree() ? shippedWords(core::stringc(text->getText()).c_str()) : std::string();
	};
	const auto nameOf = [](const GBuildingNode* b)
	{ return shippedWords("%" + std::string(b->getType()->DisplayName.c_str()) + "%"); };
	// Under a sanitizer a row plays some forty times slower: the first tip's rows look for what it finds.
	const size_t tipsPlayed = test::UNDER_SANITIZER ? 1 : sizeof(tips) / sizeof(tips[0]);
	for (size_t played = 0; played < tipsPlayed; ++played)
		for (const ECase c : {ONE_NOW, ONE_WITH_A_LOAD, NEITHER})
		{
			const auto& tip = tips[played];
			SCOPED_TRACE(std::string(tip.name) + ", " + caseNames[c]);
			std::vector<GBuildingNode*> shown;
			if (tip.dirt)
			{
				// A memorial, whose cleaning takes more materials than a fountain's, stands beside the fountain.
				ASSERT_NO_FATAL_FAILURE(startAt(tip.level, tip.index, "%Tutorial1_Supplies%", "",
					[&]
					{
						ASSERT_NO_FATAL_FAILURE(buildAnAttraction("Memorial"));
						GBuildingNode* memorial = building("Place5");
						ASSERT_TRUE(advanceUntil([&]
							{ return memorial->getWorkCode() == GBuildingNode::WORK_NONE && memorial->isWorking(); },
							60000))
							<< "the memorial did not go up";
					}));
				for (GBuildingNode* b : levelservices::items(level->getBuildings()))
					if (b->isVisible() && b->isOwnedByThePlayer() && b->isWorking() &&
						(typeNameOf(b) == "Memorial" || (typeNameOf(b) == "Cafe" && shown.size() < 2)) && raiseDirt(b))
						shown.push_back(b);
				ASSERT_EQ(2u, shown.size()) << "the fountain and the memorial did not both get dirty";
				ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
				ASSERT_TRUE(advanceUntil([&] { return currentHint().text == tip.text; }, 2000));
			}
			else
			{
				ASSERT_NO_FATAL_FAILURE(startAt(tip.level, tip.index, tip.text));
				// Two hotels of the player's whose repairs take different materials: the inn by the road bought
				// where the player's own are alike.
				const GLevelConfiguration* configuration = level->getLevelConfiguration();
				for (const bool own : {true, false})
					for (GBuildingNode* b : levelservices::items(level->getBuildings()))
						if (shown.size() < 2 && b->isVisible() && b->isOwnedByThePlayer() == own &&
							typeNameOf(b).rfind("Camping", 0) == 0 &&
							(shown.empty() ||
								shown[0]->getType()->getRepairMaterialsCost(configuration) !=
									b->getType()->getRepairMaterialsCost(configuration)) &&
							(own || level->getEconomy().buyBuilding(b)) && b->isWorking() && raiseBreakdown(b))
							shown.push_back(b);
				ASSERT_EQ(2u, shown.size()) << "no two hotels of the player's of different kinds broke down";
			}
			const s32 index = controller->getCurrentHint();
			const GLevelConfiguration* configuration = level->getLevelConfiguration();
			const auto materialsOf = [&](const GBuildingNode* b)
			{ return b->getType()->getRepairMaterialsCost(configuration); };
			GBuildingNode* cheap = materialsOf(shown[0]) < materialsOf(shown[1]) ? shown[0] : shown[1];
			GBuildingNode* dear = cheap == shown[0] ? shown[1] : shown[0];
			ASSERT_LT(materialsOf(cheap), materialsOf(dear));
			GBuildingNode* other = nullptr;
			for (GBuildingNode* b : levelservices::items(level->getBuildings()))
				if (!other && b != cheap && b != dear && b->isVisible() && b->isOwnedByThePlayer() && b->isWorking() &&
					b->getAlert() == GBuildingNode::ALERT_NONE)
					other = b;
			ASSERT_NE(nullptr, other) << "no other building of the player's";

			GLevelEconomy& economy = level->getEconomy();
			economy.setWorkers(1000, 1000);
			economy.setMaterials(c == ONE_NOW ? materialsOf(cheap) : 0.f);
			economy.setMoney(c == ONE_WITH_A_LOAD ? 1000000.f : 1000.f);
			if (c == ONE_WITH_A_LOAD)
			{
				const core::array<CRefHolder<GPurchaseOffer>>& loads = configuration->getMaterialsOffers();
				for (u32 i = 0; i < loads.size(); ++i)
					loads[i]->amount = materialsOf(cheap);
			}
			level->recalculate();
			level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());

			struct SPage
			{
				const char* name;
				std::function<void()> open;
			};
			const SPage pages[] = {
				{"nothing selected", [&] { selectNothing(); }},
				{"the Materials page", [&] { clickNode(shownNode("Tab4Button")); }},
				{"another building's page", [&] { clickBuilding(other); }},
				{"the page of the one within reach or nearer it", [&] { clickBuilding(cheap); }},
				{"the page of the one out of reach", [&] { clickBuilding(dear); }},
			};
			std::wstring firstLine;
			std::string firstWords;
			for (const SPage& page : pages)
			{
				SCOPED_TRACE(page.name);
				ASSERT_NO_FATAL_FAILURE(page.open());
				screen->update(0);
				advance(100);
				ASSERT_EQ(index, controller->getCurrentHint()) << "the tip went";
				const std::wstring said = line();
				const std::string read = words();
				if (&page == &pages[0])
				{
					firstLine = said;
					firstWords = read;
				}
				EXPECT_EQ(core::stringc(firstLine.c_str()).c_str(), std::string(core::stringc(said.c_str()).c_str()))
					<< "the box's line differs from page to page";
				const std::vector<core::vector2df> arrows = arrowTips();
				const bool materialsShown = screen->getTab(GGamePlayScene::TAB_MATERIALS)->isShownInTree();
				switch (c)
				{
				case ONE_NOW:
				{
					EXPECT_EQ(L"", said) << "the box says the tip cannot be obeyed";
					BaseNode* answer = level->getSelectedBuilding() == cheap ? shownOnScreen(tip.answer) : nullptr;
					EXPECT_EQ(1u, arrows.size()) << "no one arrow leads to the building within reach";
					EXPECT_TRUE(anyTipOn(arrows, answer ? answer : cheap))
						<< "the arrow does not lead to " << nameOf(cheap) << (answer ? "'s answer" : "");
					EXPECT_TRUE(level->isPaused()) << "the clock runs while the tip waits for the player";
					break;
				}
				case ONE_WITH_A_LOAD:
				{
					EXPECT_EQ(L"%Tutorial_AnswerLacksMaterials%", said);
					EXPECT_NE(std::string::npos, read.find(nameOf(cheap))) << "the box reads " << read;
					EXPECT_EQ(firstWords, read) << "the box's words differ from page to page";
					EXPECT_EQ(1u, arrows.size()) << "no one arrow leads to the load";
					BaseNode* load = materialsShown
						? elementOf(nodeCast<ListNode>(shownOnScreen("BuyMaterialsList")), 0)
						: shownNode("Tab4Button");
					ASSERT_NE(nullptr, load);
					EXPECT_TRUE(anyTipOn(arrows, load)) << "the arrow does not lead to a load";
					EXPECT_TRUE(level->isPaused()) << "the clock runs while the tip waits for the player";
					break;
				}
				case NEITHER:
					EXPECT_TRUE(GTutorialWay::isPlayOnLine(controller->getWayLine()))
						<< core::stringc(said.c_str()).c_str();
					EXPECT_EQ(firstWords, read) << "the box's words differ from page to page";
					EXPECT_TRUE(arrows.empty()) << "an arrow leads where nothing is to be had";
					EXPECT_FALSE(level->isPaused()) << "the clock is held with nothing within reach";
					break;
				}
			}
			if (c == NEITHER)
			{
				EXPECT_TRUE(advanceSpendingUntil([&] { return controller->getCurrentHint() != index; },
					GTutorialWay::OUT_OF_REACH_BOUND_MS + 2000))
					<< "the tip stood past its bound";
				continue;
			}
			advance(GTutorialWay::OUT_OF_REACH_BOUND_MS + 5000);
			EXPECT_EQ(index, controller->getCurrentHint())
				<< "the tip went on while one of its buildings can be answered";
		}
}

// A step out of reach for money, "Press Upgrade" or the Concert Hall tile, comes within reach at 85 to 90 s of
// being out of it: a buyer's bid for a hotel of the player's taken, a place of theirs sold to a bid, the day's
// income or a letter brings the money, the player on the step's page or on another building's; or the money
// comes while the pause menu stands over the screen, or while the box asks for the answer to a buyer's bid for
// the step's own building, which the player then keeps. The hint does not go on at its bound: asked afresh, the
// step is within reach. It stays past the bound, its way on showing, until the step is taken.
TEST_F(TutorialOffPath, MoneyThatComesJustBeforeTheBoundKeepsTheStep)
{
	enum ESource
	{
		BID,
		PLACE_SOLD,
		INCOME,
		LETTER,
		UNDER_THE_MENU,
		UNDER_A_BID
	};
	const char* const sourceNames[] = {"a bid for a hotel taken", "a place sold to a bid", "the day's income",
		"a letter", "money that comes under the pause menu", "a letter while the box asks to answer a bid"};
	const struct
	{
		const char* name;
		const char* level;
		s32 index;
		const char* hint;
		const char* type;
	} steps[] = {
		{"Press Upgrade", "level2", 1, "%Tutorial2_Upgrade%", "Camping2"},
		{"the Concert Hall tile", "level3", 2, "%Tutorial3_BuildHall%", "PRAgency"},
	};
	const size_t stepsPlayed = test::UNDER_SANITIZER ? 1 : sizeof(steps) / sizeof(steps[0]);
	for (size_t played = 0; played < stepsPlayed; ++played)
		for (const ESource source : {BID, PLACE_SOLD, INCOME, LETTER, UNDER_THE_MENU, UNDER_A_BID})
			for (const bool onStepsPage : {true, false})
			{
				const auto& step = steps[played];
				if ((source == UNDER_THE_MENU || source == UNDER_A_BID) && !onStepsPage)
					continue;
				SCOPED_TRACE(std::string(step.name) + ", " + sourceNames[source] +
					(onStepsPage ? ", on the step's page" : ", on another building's page"));
				ASSERT_NO_FATAL_FAILURE(startAt(step.level, step.index, step.hint, "",
					[&] { level->getLevelConfiguration()->getModifierValues().CanReceiveMoneyLetters = true; }));
				const s32 index = controller->getCurrentHint();
				GBuildingNode* stepBuilding = level->getSelectedBuilding();
				ASSERT_NE(nullptr, stepBuilding);
				const f32 price =
					static_cast<f32>(level->getBuildingsConfiguration()->getBuilding(id(step.type))->Cost);
				// A hotel of the player's at work besides the step's building, and a place of theirs besides.
				GBuildingNode* hotel = nullptr;
				GBuildingNode* place = nullptr;
				for (GBuildingNode* b : levelservices::items(level->getBuildings()))
					if (b != stepBuilding && b->isVisible() && b->isOwnedByThePlayer() &&
						b->getWorkCode() == GBuildingNode::WORK_NONE)
					{
						if (!hotel && typeNameOf(b).rfind("Camping", 0) == 0 && b->isWorking())
							hotel = b;
						if (!place && typeNameOf(b) == "BuildingPlace")
							place = b;
					}
				ASSERT_TRUE(hotel && place);
				GLevelEconomy& economy = level->getEconomy();
				const GLevelConfiguration* configuration = level->getLevelConfiguration();
				if (source == INCOME)
				{
					// The day ends 87 s after the step goes out of reach.
					const f32 dayLength = static_cast<f32>(configuration->getDayLength());
					const f32 start = dayLength - std::fmod(87.f, dayLength);
					ASSERT_TRUE(advanceUntil([&]
						{ return economy.getDayTime() >= start && economy.getDayTime() < start + 0.05f; },
						static_cast<u32>(dayLength * 1000.f) + 1000));
				}
				economy.setMoney(price - 500.f);
				level->recalculate();
				level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());
				const u32 outAt = economy.getElapsedMs();
				if (!onStepsPage)
				{
					// Held back no more: nothing within reach brings the step.
					ASSERT_NO_FATAL_FAILURE(clickBuilding(hotel));
					ASSERT_EQ(hotel, level->getSelectedBuilding());
				}
				ASSERT_TRUE(advanceSpendingUntil([&] { return economy.getElapsedMs() >= outAt + 86000; }, 100000))
					<< "the level's clock stood";
				ASSERT_EQ(index, controller->getCurrentHint()) << "the hint went before its bound";
				ASSERT_LT(economy.getMoney(), price);

				// The money comes.
				economy.setMoney(price - 1.f);
				level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());
				switch (source)
				{
				case BID:
				case PLACE_SOLD:
				{
					GBuildingNode* sold = source == BID ? hotel : place;
					sold->setForSale(true);
					sold->setBuyRequestActive(true);
					level->recalculate();
					ASSERT_NO_FATAL_FAILURE(clickBuilding(sold));
					BaseNode* accept = shownOnScreen("AcceptSellOfferButton");
					ASSERT_TRUE(accept && nodeCast<ControlNode>(accept)->isEnabled());
					clickNode(accept);
					ASSERT_FALSE(sold->isOwnedByThePlayer()) << "the bid was held back";
					if (onStepsPage)
						ASSERT_NO_FATAL_FAILURE(clickBuilding(stepBuilding));
					else
						ASSERT_NO_FATAL_FAILURE(clickBuilding(source == BID ? building("Place8") : hotel));
					break;
				}
				case INCOME:
					ASSERT_GT(economy.getIncome(), 1.f);
					ASSERT_TRUE(advanceUntil([&] { return economy.getMoney() >= price; }, 3000))
						<< "the day's income did not come";
					break;
				case LETTER:
				{
					ASSERT_TRUE(raiseLetter(hotel));
					GBuildingNode* selected = level->getSelectedBuilding();
					ASSERT_NO_FATAL_FAILURE(clickBuilding(hotel));
					ASSERT_FALSE(level->hasMoneyLetter(hotel)) << "the letter was held back";
					EXPECT_EQ(selected, level->getSelectedBuilding());
					break;
				}
				case UNDER_THE_MENU:
					press("MenuButton");
					advance(1000);
					ASSERT_NE(screen.get(), activeScene()) << "the menu did not open";
					economy.setMoney(price + 1000.f);
					level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());
					playFramed(5000);
					activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
					advance(1000);
					ASSERT_EQ(screen.get(), activeScene());
					break;
				case UNDER_A_BID:
				{
					stepBuilding->setForSale(true);
					stepBuilding->setBuyRequestActive(true);
					stepBuilding->postSelectionChanged();
					level->recalculate();
					screen->update(0);
					advance(100);
					const std::wstring bid = line();
					EXPECT_TRUE(bid == L"%Tutorial_AnswerBid%" || bid == L"%Tutorial_AnswerBidPlace%")
						<< "the box does not ask for the bid's answer: " << core::stringc(bid.c_str()).c_str();
					ASSERT_TRUE(raiseLetter(hotel));
					ASSERT_NO_FATAL_FAILURE(clickBuilding(hotel));
					ASSERT_FALSE(level->hasMoneyLetter(hotel)) << "the letter was held back";
					advance(1000);
					ASSERT_EQ(index, controller->getCurrentHint()) << "the hint went under the bid's box";
					BaseNode* keep = shownOnScreen("DeclineSellOfferButton");
					ASSERT_TRUE(keep && nodeCast<ControlNode>(keep)->isEnabled());
					clickNode(keep);
					ASSERT_FALSE(stepBuilding->isBuyRequestActive()) << "the bid's answer was held back";
					screen->update(0);
					advance(100);
					if (line() == L"%Tutorial_TargetOnSale%")
					{
						// Kept off the market as well, where the box asks for that.
						BaseNode* sell = shownOnScreen("SellButton");
						ASSERT_TRUE(sell && nodeCast<ControlNode>(sell)->isEnabled());
						clickNode(sell);
						ASSERT_FALSE(stepBuilding->isForSale()) << "the press that keeps it was held back";
					}
					break;
				}
				}
				ASSERT_GE(economy.getMoney(), price);
				ASSERT_LE(economy.getElapsedMs(), outAt + 90000) << "the money came after the bound";
				screen->update(0);
				advance(100);
				ASSERT_EQ(index, controller->getCurrentHint()) << "the hint went on with its step within reach";
				EXPECT_TRUE(controller->showsTheWayOn()) << "the step within reach shows no way on";
				advance(GTutorialWay::OUT_OF_REACH_BOUND_MS + 5000);
				EXPECT_EQ(index, controller->getCurrentHint())
					<< "the hint went on by itself with its step within reach";
			}
}

// A box that holds the level's clock and invites an order, level 3's about training workers and level 2's about
// loads: a training or a load the player orders under it, before its OK, runs. Its countdown goes down and it
// comes while the box shows, which then holds the clock again until its OK.
TEST_F(TutorialOffPath, AnOrderUnderABoxThatHoldsTheClockRuns)
{
	const struct
	{
		const char* level;
		s32 index;
		const char* box;
		const char* list;
		bool workers;
	} boxes[] = {
		{"level3", 2, "%Tutorial3_Train%", "TrainWorkersList", true},
		{"level2", 1, "%Tutorial2_Supplies%", "BuyMaterialsList", false},
	};
	for (const auto& box : boxes)
	{
		SCOPED_TRACE(box.box);
		ASSERT_NO_FATAL_FAILURE(startAt(box.level, box.index, box.box));
		const s32 index = controller->getCurrentHint();
		advance(SceneNode::PRESS_GUARD_MS);
		ASSERT_TRUE(level->isPaused()) << "the box does not hold the clock";
		GLevelEconomy& economy = level->getEconomy();
		const auto pending = [&]
		{ return box.workers ? economy.isWorkersTrainingPending() : economy.isMaterialsDeliveryPending(); };
		const auto countdown = [&]
		{ return box.workers ? economy.getWorkersCountdown() : economy.getMaterialsCountdown(); };
		BaseNode* order = elementOf(nodeCast<ListNode>(shownOnScreen(box.list)), 0);
		ASSERT_TRUE(order && order->isShownInTree()) << box.list << " does not show under the box";
		clickNode(order);
		ASSERT_TRUE(pending()) << "the order was held back";
		const f32 ordered = countdown();
		advance(3000);
		ASSERT_EQ(index, controller->getCurrentHint());
		EXPECT_LT(countdown(), ordered - 1000.f) << "the order stands still under the box";
		EXPECT_TRUE(advanceUntil([&] { return !pending(); }, 30000)) << "the order never came under the box";
		advance(100);
		ASSERT_EQ(index, controller->getCurrentHint()) << "the box went without its OK";
		EXPECT_TRUE(level->isPaused()) << "the box lets the clock run with nothing on its way";
	}
}

// A step of no price, the Services button, takes no press for a while for what the page does not tell: the
// box says so and the bound counts. The player goes to another building's page, and meanwhile the button comes
// back. The bound ends the hint only while its step, asked afresh, is out of reach: the hint stays past it,
// leading back to the place, and goes on from the button.
TEST_F(TutorialOffPath, AStepOfNoPriceBackWithinReachOffItsPageStaysPastTheBound)
{
	ASSERT_NO_FATAL_FAILURE(startAt("level3", 2, "%Tutorial3_Services%"));
	const s32 index = controller->getCurrentHint();
	GBuildingNode* place = level->getSelectedBuilding();
	ASSERT_NE(nullptr, place);
	GBuildingNode* other = nullptr;
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		if (!other && b != place && b->isVisible() && b->isOwnedByThePlayer() && b->isWorking())
			other = b;
	ASSERT_NE(nullptr, other);
	ControlNode* services = nodeCast<ControlNode>(shownOnScreen("FactoriesButton"));
	ASSERT_NE(nullptr, services);
	services->setEnabled(false);
	screen->update(0);
	advance(100);
	ASSERT_EQ(L"%Tutorial_TargetCannotYet%", line());
	advance(GTutorialWay::OUT_OF_REACH_BOUND_MS - 10000);
	ASSERT_EQ(index, controller->getCurrentHint()) << "the hint went long before its bound";
	ASSERT_NO_FATAL_FAILURE(clickBuilding(other));
	ASSERT_EQ(other, level->getSelectedBuilding()) << "the click on another building was held back";
	services->setEnabled(true);
	advance(15000);
	ASSERT_EQ(index, controller->getCurrentHint()) << "the hint went on at its bound with its step within reach";
	EXPECT_EQ(L"%Tutorial_WayBack%", line());
	ASSERT_NO_FATAL_FAILURE(expectArrowOver(place, "back to the place"));
	ASSERT_NO_FATAL_FAILURE(clickBuilding(place));
	advance(100);
	ASSERT_NO_FATAL_FAILURE(expectArrowOver(services, "at the Services button"));
	clickNode(services);
	EXPECT_TRUE(advanceUntil([&] { return controller->getCurrentHint() != index; }, 2000))
		<< "the press of Services did not go on";
}

// The boxes that tell of ordering loads and training workers hold the level whatever money the player has: with
// none for a load or a training, they ask for an order only once the money allows, never outright.
TEST_F(TutorialOffPath, TheBoxesAboutOrdersAskForOneOnlyOnceTheMoneyAllows)
{
	// The shipped words, as the player reads them: the fixture's own dictionary echoes keys.
	device->getDictionary()->clear();
	ASSERT_TRUE(device->getDictionary()->load("strings/Dictionary.xml"));
	const struct
	{
		const char* level;
		s32 index;
		const char* box;
	} boxes[] = {
		{"level1", 0, "%Tutorial1_Supplies%"},
		{"level2", 1, "%Tutorial2_Supplies%"},
		{"level3", 2, "%Tutorial3_Train%"},
	};
	for (const auto& box : boxes)
	{
		SCOPED_TRACE(box.box);
		ASSERT_NO_FATAL_FAILURE(startAt(box.level, box.index, box.box));
		level->getEconomy().setMoney(0.f);
		level->routeUp(ROUTE_SELF_UP, adoptRef(new GLevelStateChangedMessage).get());
		screen->update(0);
		advance(100);
		ASSERT_EQ(box.box, currentHint().text);
		const TextNode* text = nodeCast<TextNode>(controller->getWindow()->findChildByNameId(id("Text"), 0));
		ASSERT_TRUE(text && text->isShownInTree());
		const std::string words = shippedWords(core::stringc(text->getText()).c_str());
		EXPECT_NE(std::string::npos, words.find("money allows")) << "the box reads " << words;
	}
}

// Under "Press Upgrade" the materials run out while a load is within the player's money: Upgrade takes
// no press, and the box leads through the Materials tab and a load, whose presses go through, back to
// Upgrade once the load has come. While every load would leave too little money for the upgrade, the
// box says so and the player plays on.
TEST_F(TutorialOffPath, AnUpgradeLackingMaterialsLeadsThroughTheMaterialsTab)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Upgrade%"));
	const s32 index = controller->getCurrentHint();
	GBuildingNode* inn = building("Place1");
	ASSERT_EQ(inn, level->getSelectedBuilding());
	const GBuildingConfiguration* next = level->getBuildingsConfiguration()->getBuilding(inn->getType()->NextLevelName);
	ASSERT_NE(nullptr, next);
	ASSERT_GT(next->getBuildMaterialsCost(level->getLevelConfiguration()), 0) << "the upgrade takes no materials";
	const auto refresh = [&]
	{
		level->recalculate();
		screen->update(0);
		advance(100);
	};
	level->getEconomy().setMaterials(0.f);
	BaseNode* tab = shownNode("Tab4Button");
	ASSERT_NE(nullptr, tab);
	// A load within the money that would leave too little for the upgrade leads nowhere: the player plays on.
	f32 cheapest = 0.f;
	const auto& offers = level->getLevelConfiguration()->getMaterialsOffers();
	for (u32 i = 0; i < offers.size(); ++i)
		cheapest = cheapest > 0.f ? std::min(cheapest, offers[i]->price) : offers[i]->price;
	ASSERT_GT(cheapest, 0.f);
	level->getEconomy().setMoney(static_cast<f32>(next->Cost) + cheapest - 1.f);
	refresh();
	EXPECT_EQ(L"%Tutorial_PlayOnMaterialsMoney%", line());
	for (const core::vector2df& tip : arrowTips())
		EXPECT_FALSE(anyTipOn({tip}, tab)) << "an arrow leads to a load that leaves too little for the upgrade";
	clickNode(tab);
	EXPECT_NE(nullptr, shownOnScreen("BuyMaterialsList")) << "the Materials tab was held back under a play-on line";
	ASSERT_NO_FATAL_FAILURE(clickBuilding(inn));
	ASSERT_EQ(inn, level->getSelectedBuilding());

	level->getEconomy().setMoney(1000000.f);
	refresh();
	EXPECT_EQ(L"%Tutorial_TargetLacksMaterials%", line());
	const BaseNode* upgradeBefore = shownNode("UpgradeButton");
	ASSERT_NE(nullptr, upgradeBefore);
	for (const core::vector2df& tip : arrowTips())
		EXPECT_FALSE(anyTipOn({tip}, upgradeBefore)) << "an arrow still points at Upgrade, which takes no press";
	ASSERT_NO_FATAL_FAILURE(orderALoadUnderTheArrows(tab, L"%Tutorial_TargetLacksMaterials%", "the upgrade"));
	refresh();
	EXPECT_EQ(L"%Tutorial_TargetMaterialsComing%", line());
	ASSERT_TRUE(advanceUntil([&] { return !level->isMaterialsDeliveryPending(); }, 130000));
	refresh();
	ASSERT_EQ(index, controller->getCurrentHint());
	if (level->getSelectedBuilding() != inn || !shownNode("UpgradeButton"))
	{
		EXPECT_EQ(L"%Tutorial_WayBack%", line());
		ASSERT_NO_FATAL_FAILURE(expectArrowOver(inn, "back to the inn once the load came"));
		ASSERT_NO_FATAL_FAILURE(clickBuilding(inn));
		ASSERT_EQ(inn, level->getSelectedBuilding()) << "the way back was held back";
		refresh();
	}
	EXPECT_EQ(L"", line());
	ASSERT_NO_FATAL_FAILURE(expectTargetUnderArrow(currentHint(), "once the load came"));
	BaseNode* upgrade = shownNode("UpgradeButton");
	ASSERT_TRUE(upgrade && nodeCast<ControlNode>(upgrade)->isEnabled());
	clickNode(upgrade);
	EXPECT_EQ(GBuildingNode::WORK_CONSTRUCTION, inn->getWorkCode()) << "Upgrade under its arrow was held back";
}

// Materials opened while the box before the hint that asks for them holds the clock: the page the hint
// asks for shows already, and the tutorial goes on past it.
TEST_F(TutorialOffPath, MaterialsOpenedBeforeTheHintAsksForThemLetTheTutorialGoOn)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Buy%"));
	BaseNode* tab = shownNode("Tab4Button");
	ASSERT_NE(nullptr, tab);
	clickNode(tab);
	ASSERT_NE(nullptr, shownOnScreen("BuyMaterialsList")) << "the Materials tab was held back";
	ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
	ASSERT_TRUE(advanceUntil([&] { return currentHint().text != "%Tutorial2_Buy%"; }, 10000));
	advance(100);
	EXPECT_EQ("%Tutorial2_Supplies%", currentHint().text) << "the hint asks for the page that shows";
}

// An inn started on the empty place the fountain's box points at: the box's arrow no longer points
// there, and its other arrow still does at the other empty place.
TEST_F(TutorialOffPath, TheFountainsArrowsPointOnlyAtPlacesStillEmpty)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Wait%"));
	GBuildingNode* place = building("Place3");
	ASSERT_TRUE(place && place->getType());
	ASSERT_EQ("BuildingPlace", std::string(CNameTableSingleton::Instance().lookup(place->getType()->Name).c_str()));
	ASSERT_NO_FATAL_FAILURE(clickBuilding(place));
	ASSERT_EQ(place, level->getSelectedBuilding());
	BaseNode* hotels = shownNode("HotelsButton");
	ASSERT_NE(nullptr, hotels);
	clickNode(hotels);
	BaseNode* inn = elementOf(nodeCast<ListNode>(shownOnScreen("HotelsBuildList")), 0);
	ASSERT_TRUE(inn && inn->isShownInTree());
	clickNode(inn);
	ASSERT_NE(GBuildingNode::WORK_NONE, place->getWorkCode()) << "no inn was started";
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Fountain%"));
	const std::vector<core::vector2df> tips = arrowTips();
	EXPECT_FALSE(tips.empty()) << "the arrow at the place still empty hid too";
	for (const core::vector2df& tip : tips)
		EXPECT_FALSE(areaOf(place, 16.f).isPointInside(tip)) << "an arrow points at the inn being built";
}

// The box that asks for a Fountain goes on by itself once the player has one, started under it or
// before it came: its text no longer asks for what is done, nor its arrows for a second one.
TEST_F(TutorialOffPath, TheFountainsBoxGoesOnOnceAFountainIsGoingUp)
{
	const auto startFountain = [&]
	{
		GBuildingNode* place = building("Place3");
		ASSERT_TRUE(place && place->getType() && place->getType()->Level == 0);
		const GBuildingConfiguration* fountain = level->getBuildingsConfiguration()->getBuilding(id("Cafe"));
		ASSERT_NE(nullptr, fountain);
		level->getEconomy().setMoney(100000.f);
		ASSERT_TRUE(level->startConstruction(place, fountain));
	};
	{
		SCOPED_TRACE("a Fountain started under the box");
		ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
		ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Fountain%"));
		ASSERT_NO_FATAL_FAILURE(startFountain());
		EXPECT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial2_Services%"; }, 10000))
			<< "the tutorial stayed at " << currentHint().text;
	}
	{
		SCOPED_TRACE("a Fountain started under the greeting");
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
		ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
		ASSERT_NO_FATAL_FAILURE(startFountain());
		ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Wait%"));
		EXPECT_TRUE(advanceUntil([&] { return currentHint().text != "%Tutorial2_Wait%"; }, 130000));
		EXPECT_EQ("%Tutorial2_Services%", currentHint().text) << "the box asked for a Fountain the player has";
	}
}

// Under "Press Upgrade" the inn stands up for sale, then cannot be afforded, then both, then is sold: the
// box says why Upgrade takes no press (with an arrow on Sell, which keeps the inn, and no promise that the
// tutorial goes on once kept while the money is short), and once the inn is sold the tutorial goes on.
TEST_F(TutorialOffPath, AnUpgradeThatTakesNoPressSaysWhyAndASoldInnLetsTheTutorialGoOn)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Upgrade%"));
	const s32 index = controller->getCurrentHint();
	GBuildingNode* inn = building("Place1");
	ASSERT_EQ(inn, level->getSelectedBuilding());
	const auto refresh = [&]
	{
		level->recalculate();
		screen->update(0);
		advance(100);
	};
	inn->setForSale(true);
	refresh();
	EXPECT_EQ(L"%Tutorial_TargetOnSale%", line());
	BaseNode* sell = shownNode("SellButton");
	ASSERT_TRUE(sell && nodeCast<ControlNode>(sell)->isEnabled());
	ASSERT_NO_FATAL_FAILURE(expectArrowOver(sell, "to keep the inn"));
	// The tip touches Cancel sale as it is drawn, its face, not the page's room around it.
	const ControlNode* look = nodeCast<ControlNode>(sell)->getTemplateRoot();
	const BaseNode* face = look ? look->findChildByNameId(id("Face"), 1) : nullptr;
	ASSERT_TRUE(face && face->isShownInTree());
	const core::rectf drawn = areaOf(face, 2.f);
	const std::vector<core::vector2df> tips = arrowTips();
	EXPECT_TRUE(
		std::any_of(tips.begin(), tips.end(), [&](const core::vector2df& tip) { return drawn.isPointInside(tip); }))
		<< "the arrow stands off Cancel sale";
	clickNode(sell);
	EXPECT_FALSE(inn->isForSale()) << "Sell under its arrow was held back";
	refresh();
	EXPECT_EQ(L"", line());
	ASSERT_NO_FATAL_FAILURE(expectTargetUnderArrow(currentHint(), "once the inn is kept"));

	level->getEconomy().setMoney(0.f);
	refresh();
	EXPECT_EQ(L"%Tutorial_TargetCannotYet%", line());
	ASSERT_NO_FATAL_FAILURE(expectTargetUnderArrow(currentHint(), "while the upgrade cannot be afforded"));
	// Up for sale and short of the money: keeping it does not bring the step, and the box does not say so.
	inn->setForSale(true);
	refresh();
	EXPECT_EQ(L"%Tutorial_TargetOnSaleOutOfReach%", line()) << "the box promises the tutorial goes on once kept";
	ASSERT_NO_FATAL_FAILURE(expectArrowOver(sell, "to keep the inn"));
	// Cancel sale came under the pointer that rests where Sell was pressed: it takes a press once the
	// guard is over.
	playFramed(100 + SceneNode::PRESS_GUARD_MS);
	clickNode(sell);
	EXPECT_FALSE(inn->isForSale()) << "Sell under its arrow was held back";
	refresh();
	EXPECT_EQ(L"%Tutorial_TargetCannotYet%", line());
	level->getEconomy().setMoney(1000000.f);
	refresh();
	EXPECT_EQ(L"", line());

	inn->setOwned(false);
	refresh();
	EXPECT_NE(index, controller->getCurrentHint()) << "the hint waits for a press on an inn the player sold";
}

// The box that tells of the hall's show points at its button only while the button shows there: not
// while the Materials page shows, nor while the show it started runs.
TEST_F(TutorialOffPath, TheShowsArrowPointsAtTheShowButtonOnlyWhileItShows)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level3", 2));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial3_Shows%"));
	BaseNode* show = shownNode("CustomServeButton");
	ASSERT_TRUE(show && nodeCast<ControlNode>(show)->isEnabled());
	ASSERT_NO_FATAL_FAILURE(expectArrowOver(show, "as the box shows"));
	GBuildingNode* hall = level->getSelectedBuilding();
	ASSERT_NE(nullptr, hall);
	const TextNode* text = nodeCast<TextNode>(controller->getWindow()->findChildByNameId(id("Text"), 0));
	ASSERT_TRUE(text && text->isShownInTree());
	clickNode(shownNode("Tab4Button"));
	ASSERT_NE(nullptr, shownOnScreen("BuyMaterialsList"));
	advance(100);
	// The box speaks of no button gone from the screen: in its own words, it leads back to the hall, whose page
	// holds it.
	EXPECT_EQ(L"%Tutorial3_ShowsWayBack%", std::wstring(text->getText().c_str())) << "on the Materials page";
	ASSERT_NO_FATAL_FAILURE(expectArrowOver(hall, "on the Materials page"));
	ASSERT_NO_FATAL_FAILURE(clickBuilding(hall));
	advance(100);
	EXPECT_EQ(L"%Tutorial3_Shows%", std::wstring(text->getText().c_str())) << "back on the hall's page";
	ASSERT_NO_FATAL_FAILURE(expectArrowOver(shownNode("CustomServeButton"), "back on the hall's page"));
	clickNode(shownNode("CustomServeButton"));
	screen->update(0);
	advance(100);
	BaseNode* still = shownNode("CustomServeButton");
	ASSERT_TRUE(!still || !nodeCast<ControlNode>(still)->isEnabled()) << "the show did not start";
	EXPECT_TRUE(arrowTips().empty()) << "the arrow points where the show button was";
}

// Under the box about the hall's show button the player opens another building's page: the box leads
// back to the hall in its own words, which ask for nothing first, and its OK goes on all the same.
TEST_F(TutorialOffPath, TheShowsBoxOffTheHallsPageLeadsBackAndItsOkStillGoesOn)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level3", 2));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial3_Shows%"));
	GBuildingNode* hall = level->getSelectedBuilding();
	ASSERT_NE(nullptr, hall);
	GBuildingNode* other = nullptr;
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		if (!other && b != hall && b->isVisible() && b->isOwnedByThePlayer())
			other = b;
	ASSERT_NE(nullptr, other);
	ASSERT_NO_FATAL_FAILURE(clickBuilding(other));
	ASSERT_EQ(other, level->getSelectedBuilding());
	advance(100);
	const TextNode* text = nodeCast<TextNode>(controller->getWindow()->findChildByNameId(id("Text"), 0));
	ASSERT_TRUE(text && text->isShownInTree());
	EXPECT_EQ(L"%Tutorial3_ShowsWayBack%", std::wstring(text->getText().c_str())) << "on another building's page";
	ASSERT_NO_FATAL_FAILURE(expectArrowOver(hall, "on another building's page"));
	ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
	EXPECT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial3_Workers%"; }, 3000))
		<< "the box's OK did not go on";
}

// An inn built, while the greeting holds the clock, on the empty place the next hint's arrow points
// at: the arrow points at a place still empty, and a click there goes on.
TEST_F(TutorialOffPath, APlaceHintWhoseArrowedPlaceIsBuiltOnPointsAtOneStillEmpty)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level3", 2));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial3_Welcome%"));
	GBuildingNode* arrowed = building("Place3");
	ASSERT_NE(nullptr, arrowed);
	ASSERT_NO_FATAL_FAILURE(clickBuilding(arrowed));
	ASSERT_EQ(arrowed, level->getSelectedBuilding());
	clickNode(shownNode("HotelsButton"));
	BaseNode* inn = elementOf(nodeCast<ListNode>(shownOnScreen("HotelsBuildList")), 0);
	ASSERT_TRUE(inn && inn->isShownInTree());
	clickNode(inn);
	ASSERT_NE(GBuildingNode::WORK_NONE, arrowed->getWorkCode()) << "no inn was started";
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial3_SelectPlace%"));
	const s32 index = controller->getCurrentHint();
	const std::vector<core::vector2df> tips = arrowTips();
	ASSERT_EQ(1u, tips.size()) << "no arrow shows an empty place";
	GBuildingNode* pointed = nullptr;
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		if (b->isVisible() && typeNameOf(b) == "BuildingPlace" && b->getWorkCode() == GBuildingNode::WORK_NONE &&
			anyTipOn(tips, b))
			pointed = b;
	ASSERT_NE(nullptr, pointed) << "the arrow points at no empty place";
	ASSERT_NO_FATAL_FAILURE(clickBuilding(pointed));
	EXPECT_NE(index, controller->getCurrentHint()) << "the click on the place under the arrow was held back";
}

// A building of the player's already dirty when the tip that waits for dirt begins: the tip that tells
// of dirt shows at once, not at the next dirt, which may never come.
TEST_F(TutorialOffPath, TheDirtTipShowsForABuildingDirtyAlready)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level1", 0));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_Supplies%"));
	bool dirty = false;
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		if (!dirty && b->isOwnedByThePlayer() && b->isWorking())
			dirty = raiseDirt(b);
	ASSERT_TRUE(dirty) << "no building of the player's got dirty";
	ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
	EXPECT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial1_Dirty%"; }, 2000))
		<< "the dirt tip waits for the next dirt";
}

// The goals page's line asks for what the player can do with what they hold: building while an empty
// place of theirs is left (again once a demolition has cleared one), their buildings once every place is
// built on, buying once they hold nothing.
TEST_F(TutorialOffPath, TheGoalsPagesLineFollowsWhatThePlayerHolds)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level1", 0));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_SelectPlace%"));
	const TextNode* words =
		nodeCast<TextNode>(screen->getTab(GGamePlayScene::TAB_LEVEL_INFO)->findChildByNameId(id("HintText"), 1));
	ASSERT_NE(nullptr, words);
	const auto shown = [&]
	{
		advance(100);
		EXPECT_TRUE(words->isShownInTree()) << "the goals page does not show";
		return std::string(core::stringc(words->getText()).c_str());
	};
	EXPECT_EQ("%GamePlay_LevelInfoHint%", shown());
	const GBuildingConfiguration* inn = level->getBuildingsConfiguration()->getBuilding(id("Camping1"));
	ASSERT_TRUE(level->startConstruction(building("Place2"), inn));
	EXPECT_EQ("%GamePlay_LevelInfoHint%", shown()) << "with one place still empty";
	ASSERT_TRUE(level->startConstruction(building("Place5"), inn));
	EXPECT_EQ("%GamePlay_LevelInfoHintBuilt%", shown()) << "with every place built on";
	ASSERT_TRUE(level->startDestroy(building("Place1")));
	EXPECT_EQ("%GamePlay_LevelInfoHintBuilt%", shown()) << "while the demolition runs";
	ASSERT_TRUE(advanceUntil([&] { return building("Place1")->getWorkCode() == GBuildingNode::WORK_NONE; }, 130000));
	EXPECT_EQ("%GamePlay_LevelInfoHint%", shown()) << "once the demolition has cleared a place";
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		b->setOwned(false);
	level->recalculate();
	EXPECT_EQ("%GamePlay_LevelInfoHintNothing%", shown()) << "with nothing left of the player's";
}

// The dirt tip points at the player's dirty building, at a point where that building takes the press;
// with two dirty, the arrow moves to the other once the one it points at is being cleaned, and goes with
// the tip once no dirt is left.
TEST_F(TutorialOffPath, TheDirtTipPointsAtTheDirtyBuildingUntilTheDirtIsGone)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level1", 0));
	ASSERT_NO_FATAL_FAILURE(buildASecondFountain());
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_Supplies%"));
	const std::vector<GBuildingNode*> dirty = raiseOnTwo([&](GBuildingNode* b) { return raiseDirt(b); }, false);
	ASSERT_EQ(2u, dirty.size()) << "two buildings of the player's did not get dirty";
	ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
	ASSERT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial1_Dirty%"; }, 2000));
	const s32 index = controller->getCurrentHint();
	const auto expectPointedAt = [&](GBuildingNode* b, const char* when)
	{
		const std::vector<core::vector2df> tips = arrowTips();
		ASSERT_EQ(1u, tips.size()) << when;
		EXPECT_NE(nullptr, b->hitTestSubtree(core::vector3df(tips[0].X, tips[0].Y, 0.f)))
			<< "the arrow's tip at (" << tips[0].X << "," << tips[0].Y << ") is not on " << b->getName().c_str() << " "
			<< when;
	};
	ASSERT_NO_FATAL_FAILURE(expectPointedAt(dirty[0], "when the tip shows"));
	for (u32 i = 0; i < dirty.size(); ++i)
	{
		level->getEconomy().setMaterials(100000.f);
		level->getEconomy().setWorkers(1000, 1000);
		ASSERT_TRUE(level->startCleaning(dirty[i]));
		screen->update(0);
		advance(100);
		if (i + 1 < dirty.size())
		{
			ASSERT_EQ(index, controller->getCurrentHint()) << "the tip closed while a building is dirty";
			ASSERT_NO_FATAL_FAILURE(expectPointedAt(dirty[i + 1], "once the first is being cleaned"));
		}
	}
	EXPECT_NE(index, controller->getCurrentHint()) << "the tip stayed with no dirt left";
	EXPECT_TRUE(arrowTips().empty()) << "an arrow stayed with no dirt left";
}

// The tips of breakdowns and of a letter point, as the dirt tip does, at the player's building that shows
// what they tell of; with two, the arrow moves to the other once the one it points at is answered (its
// repair begun, its letter taken), and no arrow stays once none is left. The letter tip goes with its
// letters; a breakdown tip stays while a hotel it pointed at is still broken, until its OK.
TEST_F(TutorialOffPath, TheBreakdownAndLetterTipsPointAtTheBuildingThatShowsWhatTheyTellOf)
{
	struct SCase
	{
		const char* level;
		s32 index;
		// The box walked to; for the letter its OK, and the letters, bring the tip.
		const char* before;
		const char* tip;
		bool letter;
	};
	const SCase cases[] = {
		{"level2", 1, "%Tutorial2_Breakdown%", "%Tutorial2_Breakdown%", false},
		{"level3", 2, "%Tutorial3_Winter%", "%Tutorial3_Winter%", false},
		{"level2", 1, "%Tutorial2_Breakdown%", "%Tutorial2_Letter%", true},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.tip);
		ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, c.before, "",
			[&] { level->getLevelConfiguration()->getModifierValues().CanReceiveMoneyLetters = true; }));
		if (c.letter)
		{
			ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
			advance(600);
		}
		else
			EXPECT_TRUE(arrowTips().empty()) << "an arrow shows with nothing broken";
		const std::vector<GBuildingNode*> shown =
			raiseOnTwo([&](GBuildingNode* b) { return c.letter ? raiseLetter(b) : raiseBreakdown(b); }, true);
		ASSERT_EQ(2u, shown.size()) << "two hotels of the player's did not show it";
		ASSERT_TRUE(advanceUntil([&] { return currentHint().text == c.tip; }, 2000)) << "the tip did not show";
		const s32 index = controller->getCurrentHint();
		const auto expectPointedAt = [&](GBuildingNode* b, const char* when)
		{
			screen->update(0);
			advance(100);
			const std::vector<core::vector2df> tips = arrowTips();
			ASSERT_EQ(1u, tips.size()) << when;
			// At its edge where it stands at the screen's: a press on the arrow is the building's.
			EXPECT_TRUE(anyTipOn(tips, b)) << "the arrow's tip at (" << tips[0].X << "," << tips[0].Y << ") is not at "
										   << b->getName().c_str() << " " << when;
		};
		ASSERT_NO_FATAL_FAILURE(expectPointedAt(shown[0], "when the tip shows"));
		level->getEconomy().setMaterials(100000.f);
		level->getEconomy().setWorkers(1000, 1000);
		ASSERT_TRUE(c.letter ? level->collectMoneyLetter(shown[0]) : level->startRepair(shown[0]));
		ASSERT_NO_FATAL_FAILURE(expectPointedAt(shown[1], "once the first is answered"));
		ASSERT_EQ(index, controller->getCurrentHint()) << "the tip closed while a hotel shows it";
		if (c.letter)
		{
			ASSERT_TRUE(level->collectMoneyLetter(shown[1]));
			screen->update(0);
			advance(100);
			EXPECT_NE(index, controller->getCurrentHint()) << "the tip stayed with no letter left";
		}
		else
		{
			// The second hotel still broken: the arrow goes with the tip all the same.
			ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
			advance(600);
			ASSERT_EQ(GBuildingNode::ALERT_BROKEN, shown[1]->getAlert());
		}
		EXPECT_TRUE(arrowTips().empty()) << "an arrow stayed after the tip";
	}
}

// The winter tip points at the broken hotel from a side where its arrow hides no other building's sign: the
// bubble of the hotel next door, whose guests wait, is read whole. Each of the player's two hotels broken in
// turn while the other's guests wait.
TEST_F(TutorialOffPath, TheWinterTipsArrowHidesNoOtherBuildingsSign)
{
	const struct
	{
		const char* broken;
		const char* waiting;
	} rows[] = {{"Place1", "Place2"}, {"Place2", "Place1"}};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(std::string(row.broken) + " broken, " + row.waiting + "'s guests waiting");
		ASSERT_NO_FATAL_FAILURE(startAt("level3", 2, "%Tutorial3_Train%"));
		GBuildingNode* broken = building(row.broken);
		GBuildingNode* waiting = building(row.waiting);
		ASSERT_TRUE(broken && waiting);
		ASSERT_TRUE(raiseGuestsWaiting(waiting));
		ASSERT_TRUE(raiseBreakdown(broken));
		ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
		ASSERT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial3_Winter%"; }, 2000));
		advance(100);
		const std::vector<core::vector2df> tips = arrowTips();
		ASSERT_EQ(1u, tips.size());
		EXPECT_TRUE(anyTipOn(tips, broken)) << "the arrow does not point at the broken hotel";
		const BaseNode* bubble = waiting->getAlertIcon();
		ASSERT_TRUE(bubble && bubble->isShownInTree()) << "no bubble shows the guests waiting";
		const core::rectf sign = areaOf(bubble, 0.f);
		for (const core::rectf& picture : arrowPictures())
			EXPECT_FALSE(picture.isRectCollided(sign))
				<< "the arrow's picture (" << picture.UpperLeftCorner.X << "," << picture.UpperLeftCorner.Y << ")-("
				<< picture.LowerRightCorner.X << "," << picture.LowerRightCorner.Y << ") lies over the bubble ("
				<< sign.UpperLeftCorner.X << "," << sign.UpperLeftCorner.Y << ")-(" << sign.LowerRightCorner.X << ","
				<< sign.LowerRightCorner.Y << ")";
	}
}

// A tip that asks the player to select its building and press a button there never asks for the building
// while that building's panel shows: it asks only for the button, and its arrow points there, where a click
// lands on the button. With another building still showing what the tip tells of, the box asks for that
// one again once the first is answered.
TEST_F(TutorialOffPath, ATipWhoseBuildingsPanelShowsAsksOnlyForItsButton)
{
	struct SCase
	{
		const char* level;
		s32 index;
		const char* before;
		const wchar_t* tip;
		const wchar_t* panelShown;
		// Its words for the way back to its building's panel, where one of the level's pages stands.
		const wchar_t* wayBack;
		const char* button;
		bool dirt;
	};
	const SCase cases[] = {
		{"level1", 0, "%Tutorial1_Supplies%", L"%Tutorial1_Dirty%", L"%Tutorial1_DirtyShown%",
			L"%Tutorial1_DirtyWayBack%", "CleanButton", true},
		{"level2", 1, "%Tutorial2_Breakdown%", L"%Tutorial2_Breakdown%", L"%Tutorial2_BreakdownShown%",
			L"%Tutorial2_BreakdownWayBack%", "RepairButton", false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.level);
		ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, c.before, "",
			[&]
			{
				if (c.dirt)
				{
					ASSERT_NO_FATAL_FAILURE(buildASecondFountain());
				}
			}));
		// The goals page shows in the panel, no building's.
		ASSERT_NO_FATAL_FAILURE(clickNode(shownOnScreen("Tab8Button")));
		ASSERT_TRUE(screen->getTab(GGamePlayScene::TAB_LEVEL_INFO)->isShownInTree()) << "the goals page is not up";
		const std::vector<GBuildingNode*> shown =
			raiseOnTwo([&](GBuildingNode* b) { return c.dirt ? raiseDirt(b) : raiseBreakdown(b); }, !c.dirt);
		ASSERT_EQ(2u, shown.size()) << "two buildings of the player's did not show it";
		if (c.dirt)
		{
			ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
		}
		ASSERT_TRUE(advanceUntil([&] { return currentHint().text == core::stringc(c.tip).c_str(); }, 2000));
		const s32 index = controller->getCurrentHint();
		const TextNode* text = nodeCast<TextNode>(controller->getWindow()->findChildByNameId(id("Text"), 0));
		ASSERT_TRUE(text && text->isShownInTree());
		const auto says = [&] { return std::wstring(text->getText().c_str()); };
		const auto pointsAt = [&](const BaseNode* node)
		{
			screen->update(0);
			advance(100);
			const std::vector<core::vector2df> tips = arrowTips();
			return tips.size() == 1 && anyTipOn(tips, node);
		};
		EXPECT_EQ(c.tip, says()) << "with the goals page showing";
		EXPECT_TRUE(pointsAt(shown[0])) << "the arrow is not at the first building";

		// No worker free: the button shows but takes no press, and the box says what it lacks.
		level->getEconomy().setMaterials(100000.f);
		level->getEconomy().setWorkers(0, 1000);
		level->recalculate();
		ASSERT_NO_FATAL_FAILURE(clickBuilding(shown[1]));
		ASSERT_EQ(shown[1], level->getSelectedBuilding()) << "the click on the building was held back";
		BaseNode* button = shownOnScreen(c.button);
		ASSERT_TRUE(button && button->isShownInTree()) << c.button << " does not show on the panel";
		EXPECT_TRUE(pointsAt(shownOnScreen("Tab5Button"))) << "the arrow is not at the Workers tab";
		EXPECT_EQ(L"%Tutorial_AnswerLacksWorkers%", says()) << "with the button taking no press";

		level->getEconomy().setWorkers(1000, 1000);
		level->recalculate();
		screen->update(0);
		advance(100);
		EXPECT_EQ(c.panelShown, says()) << "with the building's panel showing";
		EXPECT_TRUE(pointsAt(button)) << "the arrow is not at " << c.button;
		ASSERT_EQ(1u, arrowTips().size());
		clickAtSpot(device, arrowTips()[0]);
		advance(600);
		EXPECT_NE(GBuildingNode::WORK_NONE, shown[1]->getWorkCode())
			<< "the click at the arrow's tip did not press " << c.button;

		ASSERT_EQ(index, controller->getCurrentHint()) << "the tip closed while a building shows it";
		EXPECT_EQ(c.tip, says()) << "with the answered building's panel showing and another to answer";
		EXPECT_TRUE(pointsAt(shown[0])) << "the arrow did not go back to the building still to answer";

		// The one still to answer selected, and the goals page opened in its panel's place: the box
		// leads back to the building rather than ask to select it again, in the tip's own words, which
		// say what it tells of as well.
		ASSERT_NO_FATAL_FAILURE(clickBuilding(shown[0]));
		ASSERT_EQ(shown[0], level->getSelectedBuilding());
		EXPECT_EQ(c.panelShown, says());
		ASSERT_NO_FATAL_FAILURE(clickNode(shownOnScreen("Tab8Button")));
		ASSERT_EQ(shown[0], level->getSelectedBuilding()) << "the goals page let go of the building";
		EXPECT_EQ(c.wayBack, says()) << "with the goals page showing over the selected building";
		EXPECT_EQ(L"%Tutorial_WayBack%", line()) << "the way does not lead back";
		EXPECT_TRUE(pointsAt(shown[0])) << "the arrow is not at the building selected";
		ASSERT_NO_FATAL_FAILURE(clickBuilding(shown[0]));
		EXPECT_EQ(c.panelShown, says()) << "with the building's panel back";
	}
}

// A tip of what the street brought ends once the player answers it where it leads: the building clicked
// at the arrow's tip, then its answer pressed (at the arrow's tip where the box points at it). The box goes
// as the cleaning, the repair or the serving begins, or as the letter is collected by the click, and no
// arrow stays. A tip of breakdowns or of guests' requests that shows with none to answer stays until its
// OK.
TEST_F(TutorialOffPath, ATipEndsOnceThePlayerAnswersWhatItTellsOf)
{
	struct SCase
	{
		const char* level;
		s32 index;
		// The box walked to; for dirt and a letter its OK, with what the street brought, brings the tip.
		const char* before;
		const char* tip;
		const char* brings;
		// The answer on the building's panel, and whether the box points at it there; none for a letter,
		// which the click on its building collects.
		const char* answer;
		bool arrowAtAnswer;
	};
	const SCase cases[] = {
		{"level1", 0, "%Tutorial1_Supplies%", "%Tutorial1_Dirty%", "dirt", "CleanButton", true},
		{"level2", 1, "%Tutorial2_Breakdown%", "%Tutorial2_Breakdown%", "a breakdown", "RepairButton", true},
		{"level3", 2, "%Tutorial3_Winter%", "%Tutorial3_Winter%", "a breakdown", "RepairButton", false},
		{"level2", 1, "%Tutorial2_Breakdown%", "%Tutorial2_Letter%", "a letter", nullptr, false},
		{"level3", 2, "%Tutorial3_Serve%", "%Tutorial3_Serve%", "guests waiting", "CustomServeButton", true},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.tip) + " about " + c.brings);
		ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, c.before, "",
			[&] { level->getLevelConfiguration()->getModifierValues().CanReceiveMoneyLetters = true; }));
		const bool breakdown = std::string(c.brings) == "a breakdown";
		const bool letter = std::string(c.brings) == "a letter";
		const bool guests = std::string(c.brings) == "guests waiting";
		if (breakdown || guests)
		{
			// The tip tells of what comes at random before any comes, and stays while none does; one comes while
			// it shows.
			EXPECT_TRUE(arrowTips().empty()) << "an arrow shows with nothing to answer";
			advance(2000);
			ASSERT_EQ(std::string(c.tip), currentHint().text) << "the tip went with nothing to answer";
		}
		else if (letter)
		{
			ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
			advance(600);
		}
		GBuildingNode* subject = nullptr;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (!subject && b->isVisible() && b->isOwnedByThePlayer() && b->isWorking() &&
				(breakdown       ? typeNameOf(b).rfind("Camping", 0) == 0 && raiseBreakdown(b)
						: guests ? typeNameOf(b).rfind("Camping", 0) == 0 && raiseGuestsWaiting(b)
						: letter ? raiseLetter(b)
								 : raiseDirt(b)))
				subject = b;
		ASSERT_NE(nullptr, subject) << "no building of the player's took " << c.brings;
		if (!breakdown && !guests && !letter)
		{
			ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
		}
		ASSERT_TRUE(advanceUntil([&] { return currentHint().text == c.tip; }, 2000)) << "the tip did not show";
		const s32 index = controller->getCurrentHint();
		level->getEconomy().setMaterials(100000.f);
		level->getEconomy().setWorkers(1000, 1000);
		level->recalculate();
		screen->update(0);
		advance(100);

		// The player clicks where the arrow points.
		std::vector<core::vector2df> tips = arrowTips();
		ASSERT_EQ(1u, tips.size()) << "no one arrow points at the building that shows " << c.brings;
		ASSERT_TRUE(anyTipOn(tips, subject)) << "the arrow is not at " << subject->getName().c_str();
		clickAtSpot(device, tips[0]);
		advance(600);
		if (c.answer)
		{
			ASSERT_EQ(subject, level->getSelectedBuilding()) << "the click at the arrow's tip did not select it";
			ASSERT_EQ(index, controller->getCurrentHint()) << "the tip closed before its answer";
			BaseNode* answer = shownOnScreen(c.answer);
			ASSERT_TRUE(answer && nodeCast<ControlNode>(answer)->isEnabled()) << c.answer << " is not in reach";
			screen->update(0);
			advance(100);
			tips = arrowTips();
			if (c.arrowAtAnswer)
			{
				ASSERT_EQ(1u, tips.size());
				ASSERT_TRUE(anyTipOn(tips, answer)) << "the arrow is not at " << c.answer;
				clickAtSpot(device, tips[0]);
				advance(600);
			}
			else
				clickNode(answer);
			// Serving runs on the building that serves; the guests' request goes as it starts.
			if (guests)
				ASSERT_FALSE(GBuildingNode::isRequest(subject->getAlert())) << "the press did not reach " << c.answer;
			else
				ASSERT_NE(GBuildingNode::WORK_NONE, subject->getWorkCode()) << "the press did not reach " << c.answer;
		}
		else
			ASSERT_FALSE(level->hasMoneyLetter(subject)) << "the click at the arrow's tip left the letter";
		screen->update(0);
		advance(100);
		EXPECT_NE(index, controller->getCurrentHint()) << "the tip stayed once answered";
		EXPECT_TRUE(arrowTips().empty()) << "an arrow stayed once the tip was answered";
		// The box after it, if any: the dirt tip ends its tutorial.
		const BaseNode* window = controller->getWindow();
		const TextNode* text = window ? nodeCast<TextNode>(window->findChildByNameId(id("Text"), 0)) : nullptr;
		if (window && window->isShownInTree() && text && text->isShownInTree())
		{
			const std::string shown = core::stringc(text->getText()).c_str();
			EXPECT_NE(std::string(c.tip), shown) << "the box still tells of " << c.brings;
			EXPECT_NE(shippedWords(c.tip), shippedWords(shown));
		}
	}
}

// A buyer's bid for what the player put up for sale and chose for the box that shows: selling is as much
// the player's answer as keeping, so the box names both, Sell it and Keep it, and points at both or at
// neither; it calls a place a place. Each answer, pressed where the box leads, goes through: Sell it sells
// the place and the tutorial goes back to choosing one; Keep it keeps it and the box asks again for what
// it asked before the bid.
TEST_F(TutorialOffPath, ABidForWhatThePlayerPutUpForSaleNamesBothAnswersAndEachGoesThrough)
{
	struct SCase
	{
		const char* level;
		s32 index;
		const char* greeting;
		const char* under;
		const char* name;
		bool place;
		const char* answer;
		// The box once the answer went through.
		const char* next;
	};
	const SCase cases[] = {
		{"level3", 2, "%Tutorial3_Welcome%", "%Tutorial3_Services%", "Place3", true, "AcceptSellOfferButton",
			"%Tutorial3_SelectPlace%"},
		{"level3", 2, "%Tutorial3_Welcome%", "%Tutorial3_Services%", "Place3", true, "DeclineSellOfferButton",
			"%Tutorial3_Services%"},
		{"level2", 1, "%Tutorial2_Welcome%", "%Tutorial2_Upgrade%", "Place1", false, "DeclineSellOfferButton",
			"%Tutorial2_Upgrade%"},
	};
	const std::string sellIt = shippedWords("%GamePlay_AcceptBtn%");
	const std::string keepIt = shippedWords("%GamePlay_DeclineBtn%");
	const auto says = [](const std::string& words, const char* word)
	{ return std::regex_search(words, std::regex(std::string("\\b") + word + "\\b", std::regex::icase)); };
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.name) + " under " + c.under + ", " + c.answer);
		GBuildingNode* sold = nullptr;
		ASSERT_NO_FATAL_FAILURE(bidUnder(c.level, c.index, c.greeting, c.under, c.name, sold));
		const s32 index = controller->getCurrentHint();
		BaseNode* accept = shownNode("AcceptSellOfferButton");
		BaseNode* decline = shownNode("DeclineSellOfferButton");
		ASSERT_TRUE(accept && decline);

		const TextNode* text = nodeCast<TextNode>(controller->getWindow()->findChildByNameId(id("Text"), 0));
		ASSERT_TRUE(text && text->isShownInTree());
		const std::string words = shippedWords(core::stringc(text->getText()).c_str());
		EXPECT_NE(std::string::npos, words.find(sellIt)) << "the box reads \"" << words << "\"";
		EXPECT_NE(std::string::npos, words.find(keepIt)) << "the box reads \"" << words << "\"";
		EXPECT_TRUE(says(words, c.place ? "place" : "building")) << "the box reads \"" << words << "\"";
		EXPECT_FALSE(says(words, c.place ? "building" : "place")) << "the box reads \"" << words << "\"";

		const std::vector<core::vector2df> tips = arrowTips();
		const bool atAccept = anyTipOn(tips, accept), atDecline = anyTipOn(tips, decline);
		EXPECT_EQ(atAccept, atDecline) << "an arrow points at " << (atAccept ? "Sell it" : "Keep it") << " alone";
		for (const core::vector2df& tip : tips)
			EXPECT_TRUE(anyTipOn({tip}, accept) || anyTipOn({tip}, decline))
				<< "an arrow points at (" << tip.X << "," << tip.Y << "), on neither answer";
		if (atAccept && atDecline)
		{
			ASSERT_NO_FATAL_FAILURE(expectArrowOver(accept, "at the bid"));
			ASSERT_NO_FATAL_FAILURE(expectArrowOver(decline, "at the bid"));
		}

		// The answer pressed where the arrow points at it, or on the panel where none does.
		BaseNode* answer = shownNode(c.answer);
		const int missed = plays("ButtonMissed");
		const f32 money = level->getEconomy().getMoney();
		const auto onAnswer =
			std::find_if(tips.begin(), tips.end(), [&](const core::vector2df& tip) { return anyTipOn({tip}, answer); });
		if (onAnswer != tips.end())
		{
			clickAtSpot(device, *onAnswer);
			advance(600);
		}
		else
			clickNode(answer);
		EXPECT_EQ(missed, plays("ButtonMissed")) << c.answer << " was held back";
		EXPECT_FALSE(sold->isBuyRequestActive()) << "the bid is still open";
		if (answer == accept)
		{
			EXPECT_FALSE(sold->isOwnedByThePlayer()) << "Sell it did not sell";
			EXPECT_LT(money, level->getEconomy().getMoney()) << "the sale brought no money";
		}
		else
		{
			EXPECT_TRUE(sold->isOwnedByThePlayer()) << "Keep it did not keep";
			EXPECT_EQ(index, controller->getCurrentHint()) << "Keep it ended the box";
		}
		EXPECT_TRUE(advanceUntil([&] { return currentHint().text == c.next; }, 2000))
			<< "the tutorial went on to " << currentHint().text;
		EXPECT_NE(WAY_ANSWER, controller->getWay().state) << "the box still asks for an answer";
	}
}

// What a hint asks for done before it shows, by the player's own presses under the box before it: the
// tutorial goes on past it to the hint that asks for what the screen does not show yet, and never points
// the player back from what they opened.
TEST_F(TutorialOffPath, AHintWhoseRequestTheScreenShowsAlreadyGoesOn)
{
	struct SCase
	{
		const char* name;
		const char* level;
		s32 index;
		// Pressed in order under the greeting: a building by its name ("an empty place" for the first
		// the street has), then controls by name, then a list's first tile by the list's name.
		const char* building;
		std::vector<const char*> controls;
		const char* tile;
		// The hint that shows once the greeting is confirmed.
		const char* next;
	};
	const SCase cases[] = {
		{"level 1: the hotels opened", "level1", 0, "an empty place", {"HotelsButton"}, nullptr,
			"%Tutorial1_BuildInn%"},
		{"level 3: the services opened", "level3", 2, "an empty place", {"FactoriesButton"}, nullptr,
			"%Tutorial3_BuildHall%"},
		{"level 2: the upgrade started", "level2", 1, "Place1", {"UpgradeButton"}, nullptr, "%Tutorial2_Wait%"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, std::string("%Tutorial") + c.level[5] + "_Welcome%"));
		GBuildingNode* chosen = building(c.building);
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (!chosen && b->isVisible() && b->isOwnedByThePlayer() && typeNameOf(b) == "BuildingPlace")
				chosen = b;
		ASSERT_NE(nullptr, chosen);
		ASSERT_NO_FATAL_FAILURE(clickBuilding(chosen));
		ASSERT_EQ(chosen, level->getSelectedBuilding());
		for (const char* name : c.controls)
		{
			BaseNode* control = shownNode(name);
			ASSERT_NE(nullptr, control) << name << " does not show";
			clickNode(control);
		}
		if (c.tile)
		{
			BaseNode* tile = elementOf(nodeCast<ListNode>(shownOnScreen(c.tile)), 0);
			ASSERT_TRUE(tile && tile->isShownInTree());
			clickNode(tile);
			ASSERT_EQ(GBuildingNode::WORK_CONSTRUCTION, chosen->getWorkCode()) << "the tile was held back";
		}
		ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
		EXPECT_TRUE(advanceUntil([&] { return currentHint().text == c.next; }, 5000))
			<< "the tutorial stayed at " << currentHint().text;
		EXPECT_EQ(L"", line()) << "the box sends the player away from what they opened";
		if (c.tile || std::string(c.controls.back()) == "UpgradeButton")
			continue;
		ASSERT_NO_FATAL_FAILURE(expectTargetUnderArrow(currentHint(), "on the list the player opened"));
	}
}

// An inn the player built on one empty place before the tutorial asked for one stands finished; the
// tutorial then leads them to build another on the other place. The box says the workers build it while
// they do, and praises the inn only once it stands.
TEST_F(TutorialOffPath, AnInnBuiltBeforeTheTutorialAskedLeavesTheWaitForTheOneItOrders)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level1", 0));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_Welcome%"));
	level->getEconomy().setMoney(1000000.f);
	level->getEconomy().setMaterials(100000.f);
	level->getEconomy().setWorkers(1000, 1000);
	std::vector<GBuildingNode*> places;
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		if (b->isVisible() && b->isOwnedByThePlayer() && typeNameOf(b) == "BuildingPlace")
			places.push_back(b);
	ASSERT_EQ(2u, places.size());
	const GBuildingConfiguration* inn = level->getBuildingsConfiguration()->getBuilding(id("Camping1"));
	ASSERT_TRUE(level->startConstruction(places[0], inn));
	ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
	ASSERT_TRUE(advanceUntil([&] { return places[0]->getWorkCode() == GBuildingNode::WORK_NONE; }, 60000));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_BuildInn%"));
	ASSERT_EQ(places[1], level->getSelectedBuilding());
	BaseNode* tile = elementOf(nodeCast<ListNode>(shownOnScreen("HotelsBuildList")), 0);
	ASSERT_TRUE(tile && tile->isShownInTree());
	clickNode(tile);
	ASSERT_EQ(GBuildingNode::WORK_CONSTRUCTION, places[1]->getWorkCode()) << "the tile was held back";
	ASSERT_TRUE(advanceUntil([&] { return currentHint().text != "%Tutorial1_BuildInn%"; }, 2000));
	EXPECT_EQ("%Tutorial1_Wait%", currentHint().text) << "the box praises an inn still going up";
	ASSERT_TRUE(advanceUntil([&] { return currentHint().text != "%Tutorial1_Wait%"; }, 130000));
	EXPECT_EQ(GBuildingNode::WORK_NONE, places[1]->getWorkCode()) << "the wait ended before the inn stood";
}

// A buyer bids for a place of the player's that the box is not about, while the box asks for a step on the
// chosen place's page: the bid's page shows, and both its answers go through, as the street's answers do
// under a hint that lets the clock run. The box leads back to the chosen place with an arrow at it.
TEST_F(TutorialOffPath, ABidForAnotherPlaceThanTheBoxsTakesEitherAnswerAndTheBoxLeadsBack)
{
	const std::pair<const char*, const char*> cases[] = {
		{"%Tutorial3_Services%", "AcceptSellOfferButton"},
		{"%Tutorial3_Services%", "DeclineSellOfferButton"},
		{"%Tutorial3_BuildHall%", "AcceptSellOfferButton"},
		{"%Tutorial3_BuildHall%", "DeclineSellOfferButton"},
	};
	for (const auto& [under, answerName] : cases)
	{
		SCOPED_TRACE(std::string(answerName) + " under " + under);
		ASSERT_NO_FATAL_FAILURE(startAt("level3", 2, under));
		GBuildingNode* chosen = level->getSelectedBuilding();
		ASSERT_TRUE(chosen && typeNameOf(chosen) == "BuildingPlace");
		GBuildingNode* other = nullptr;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (!other && b != chosen && b->isVisible() && b->isOwnedByThePlayer() && typeNameOf(b) == "BuildingPlace")
				other = b;
		ASSERT_NE(nullptr, other);
		other->setForSale(true);
		other->setBuyRequestActive(true);
		level->recalculate();
		ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
		ASSERT_NO_FATAL_FAILURE(clickBuilding(other));
		ASSERT_EQ(other, level->getSelectedBuilding()) << "the click on the bid's place was held back";
		screen->update(0);
		advance(100);
		EXPECT_EQ(L"%Tutorial_WayBack%", line());
		const std::vector<core::vector2df> tips = arrowTips();
		EXPECT_TRUE(anyTipOn(tips, chosen)) << "no arrow leads back to the chosen place";
		BaseNode* answer = shownOnScreen(answerName);
		ASSERT_TRUE(answer && nodeCast<ControlNode>(answer)->isEnabled()) << answerName << " does not show";
		const int missed = plays("ButtonMissed");
		clickNode(answer);
		EXPECT_EQ(missed, plays("ButtonMissed")) << answerName << " was held back";
		EXPECT_FALSE(other->isBuyRequestActive()) << "the bid is still open";
	}
}

// The box that praises the first inn asks the player to click a hotel of theirs to see its panel, and points
// at one: the one selected where one of the level's pages stands in its panel's place, else the inn just
// built, else another. While the panel of a hotel of theirs shows already (the inn just built stays
// selected) it says this is that panel instead, with no arrow, and asks again once another page shows:
// an empty place's, someone else's hotel's, an inn still going up, the goals page, a demolition.
TEST_F(TutorialOffPath, TheBoxThatAsksForAHotelsPanelSaysSoWhileThePanelShows)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level1", 0));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_Upgrade%"));
	const TextNode* text = nodeCast<TextNode>(controller->getWindow()->findChildByNameId(id("Text"), 0));
	ASSERT_TRUE(text && text->isShownInTree());
	GBuildingNode* inn = level->getSelectedBuilding();
	ASSERT_TRUE(inn && inn->isOwnedByThePlayer() && typeNameOf(inn) == "Camping1") << "the inn built is not selected";
	GBuildingNode* firstInn = building("Place1");
	GBuildingNode* foreignInn = building("Place3");
	ASSERT_TRUE(firstInn && foreignInn && firstInn != inn);
	ASSERT_TRUE(firstInn->isOwnedByThePlayer() && typeNameOf(firstInn) == "Camping1");
	ASSERT_TRUE(!foreignInn->isOwnedByThePlayer() && typeNameOf(foreignInn) == "Camping1");
	// Where the box's arrow points: at the building, or nowhere.
	const auto expectArrowAt = [&](const GBuildingNode* pointed, const std::string& when)
	{
		screen->update(0);
		advance(100);
		const std::vector<core::vector2df> tips = arrowTips();
		if (!pointed)
		{
			EXPECT_TRUE(tips.empty()) << "an arrow shows " << when;
			return;
		}
		ASSERT_EQ(1u, tips.size()) << "no arrow shows the hotel to click " << when;
		EXPECT_TRUE(anyTipOn(tips, pointed)) << "the arrow is not at " << pointed->getName().c_str() << " " << when;
	};
	EXPECT_EQ(L"%Tutorial1_UpgradeShown%", std::wstring(text->getText().c_str())) << "with the inn's panel open";
	ASSERT_NO_FATAL_FAILURE(expectArrowAt(nullptr, "with the inn's panel open"));
	GBuildingNode* place = nullptr;
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		if (!place && b->isVisible() && b->isOwnedByThePlayer() && typeNameOf(b) == "BuildingPlace")
			place = b;
	ASSERT_NE(nullptr, place);
	const struct
	{
		GBuildingNode* clicked;
		const wchar_t* said;
		GBuildingNode* pointed;
	} steps[] = {{place, L"%Tutorial1_Upgrade%", inn}, {foreignInn, L"%Tutorial1_Upgrade%", inn},
		{inn, L"%Tutorial1_UpgradeShown%", nullptr}};
	for (const auto& step : steps)
	{
		const std::string with = std::string("with ") + step.clicked->getName().c_str() + " selected";
		ASSERT_NO_FATAL_FAILURE(clickBuilding(step.clicked));
		ASSERT_EQ(step.clicked, level->getSelectedBuilding()) << "the click was held back";
		advance(100);
		EXPECT_EQ(step.said, std::wstring(text->getText().c_str())) << with;
		ASSERT_NO_FATAL_FAILURE(expectArrowAt(step.pointed, with));
	}
	// A second inn still going up is no hotel's panel yet: the panel shows its construction, with no
	// upgrade or repair to speak of. The box points at the inn that stands.
	level->getEconomy().setMoney(100000.f);
	level->getEconomy().setMaterials(100000.f);
	level->getEconomy().setWorkers(1000, 1000);
	ASSERT_TRUE(level->startConstruction(place, level->getBuildingsConfiguration()->getBuilding(id("Camping1"))));
	ASSERT_NO_FATAL_FAILURE(clickBuilding(place));
	ASSERT_EQ(place, level->getSelectedBuilding()) << "the click on the inn going up was held back";
	advance(100);
	EXPECT_EQ(L"%Tutorial1_Upgrade%", std::wstring(text->getText().c_str())) << "with an inn going up selected";
	ASSERT_NO_FATAL_FAILURE(expectArrowAt(inn, "with an inn going up selected"));
	ASSERT_NO_FATAL_FAILURE(clickBuilding(inn));
	// The inn stays selected while the goals page shows in its panel's place, and while a demolition
	// clears it: neither is the hotel's panel.
	const struct
	{
		const char* what;
		std::function<void()> act;
		const wchar_t* said;
		GBuildingNode* pointed;
	} turns[] = {
		{"the materials page opened", [&] { clickNode(shownNode("Tab4Button")); }, L"%Tutorial1_Upgrade%", inn},
		{"the inn clicked again", [&] { clickBuilding(inn); }, L"%Tutorial1_UpgradeShown%", nullptr},
		{"the inn being demolished", [&] { clickNode(shownNode("DestroyButton")); }, L"%Tutorial1_Upgrade%", firstInn},
	};
	for (const auto& turn : turns)
	{
		ASSERT_NO_FATAL_FAILURE(turn.act());
		advance(100);
		ASSERT_EQ(inn, level->getSelectedBuilding()) << turn.what;
		EXPECT_EQ(turn.said, std::wstring(text->getText().c_str())) << "with " << turn.what;
		ASSERT_NO_FATAL_FAILURE(expectArrowAt(turn.pointed, std::string("with ") + turn.what));
	}
	EXPECT_EQ("%Tutorial1_Upgrade%", currentHint().text) << "the box went on";
}

// An inn ordered under the greeting still goes up when the tutorial orders its own, and stands first: the
// box that waits for the tutorial's inn stays until that one stands, and only then praises it.
TEST_F(TutorialOffPath, AnInnOrderedBeforeTheTutorialAskedThatStandsFirstLeavesTheWaitForTheOneItOrders)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level1", 0));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_Welcome%"));
	std::vector<GBuildingNode*> places;
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		if (b->isVisible() && b->isOwnedByThePlayer() && typeNameOf(b) == "BuildingPlace")
			places.push_back(b);
	ASSERT_EQ(2u, places.size());
	const GBuildingConfiguration* inn = level->getBuildingsConfiguration()->getBuilding(id("Camping1"));
	ASSERT_TRUE(level->startConstruction(places[0], inn));
	ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_BuildInn%"));
	ASSERT_EQ(places[1], level->getSelectedBuilding());
	BaseNode* tile = elementOf(nodeCast<ListNode>(shownOnScreen("HotelsBuildList")), 0);
	ASSERT_TRUE(tile && tile->isShownInTree());
	clickNode(tile);
	ASSERT_EQ(GBuildingNode::WORK_CONSTRUCTION, places[1]->getWorkCode()) << "the tile was held back";
	ASSERT_TRUE(advanceUntil([&] { return currentHint().text != "%Tutorial1_BuildInn%"; }, 2000));
	ASSERT_EQ("%Tutorial1_Wait%", currentHint().text);
	ASSERT_TRUE(advanceUntil([&] { return places[0]->getWorkCode() == GBuildingNode::WORK_NONE; }, 130000));
	advance(600);
	ASSERT_EQ(GBuildingNode::WORK_CONSTRUCTION, places[1]->getWorkCode()) << "the inns stood at once";
	EXPECT_EQ("%Tutorial1_Wait%", currentHint().text) << "the box praises an inn still going up";
	ASSERT_TRUE(advanceUntil([&] { return places[1]->getWorkCode() == GBuildingNode::WORK_NONE; }, 130000));
	EXPECT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial1_Upgrade%"; }, 2000))
		<< "the box that praises the inn did not come once it was done";
}

// The foreign inn by the road bought while the player's inn goes up is no inn the player's workers built:
// the box that says they are building it stays until their inn is done, and the box that praises it comes
// then, over the inn done.
TEST_F(TutorialOffPath, AnInnBoughtWhileTheFirstGoesUpDoesNotEndTheWaitForIt)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level1", 0));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_Wait%"));
	GBuildingNode* site = level->getSelectedBuilding();
	ASSERT_TRUE(site && site->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION) << "no inn goes up";
	GBuildingNode* foreignInn = building("Place3");
	ASSERT_TRUE(foreignInn && !foreignInn->isOwnedByThePlayer() && typeNameOf(foreignInn) == "Camping1");
	level->getEconomy().buyBuilding(foreignInn);
	ASSERT_TRUE(foreignInn->isOwnedByThePlayer());
	advance(600);
	ASSERT_EQ(GBuildingNode::WORK_CONSTRUCTION, site->getWorkCode()) << "the inn was built meanwhile";
	EXPECT_EQ("%Tutorial1_Wait%", currentHint().text) << "the box went on with the inn still going up";
	ASSERT_TRUE(advanceUntil([&] { return site->getWorkCode() == GBuildingNode::WORK_NONE; }, 300000));
	EXPECT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial1_Upgrade%"; }, 2000))
		<< "the box that praises the inn did not come once it was done";
}

// The inn upgraded under the greeting, and its upgrade done by the time the player clicks it as the next
// box asks: the boxes that ask to upgrade it and to wait for the upgrade go on, and the Fountain's shows.
TEST_F(TutorialOffPath, AnInnUpgradedBeforeItsBoxesIsNotAskedToUpgradeAgain)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Welcome%"));
	GBuildingNode* inn = building("Place1");
	ASSERT_NO_FATAL_FAILURE(clickBuilding(inn));
	clickNode(shownNode("UpgradeButton"));
	ASSERT_EQ(GBuildingNode::WORK_CONSTRUCTION, inn->getWorkCode()) << "the upgrade was held back";
	GBuildingNode* other = nullptr;
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		if (!other && b != inn && b->isVisible() && b->isOwnedByThePlayer())
			other = b;
	ASSERT_NE(nullptr, other);
	ASSERT_NO_FATAL_FAILURE(clickBuilding(other));
	ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
	ASSERT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial2_SelectInn%"; }, 2000));
	ASSERT_TRUE(advanceUntil([&] { return inn->getWorkCode() == GBuildingNode::WORK_NONE; }, 130000));
	ASSERT_EQ("Camping2", typeNameOf(inn));
	ASSERT_NO_FATAL_FAILURE(clickBuilding(inn));
	EXPECT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial2_Fountain%"; }, 2000))
		<< "the tutorial stayed at " << currentHint().text;
}

// A tip that tells of the street's dirt or letter closes once the player has answered it under the box:
// the dirty building cleaned or demolished, the letter collected. It never asks for what is gone.
TEST_F(TutorialOffPath, ATipWhoseSubjectIsGoneCloses)
{
	using F = std::remove_reference_t<decltype(*this)>;
	struct SCase
	{
		const char* name;
		const char* level;
		s32 index;
		// The box before the tip's wait, under which the street raises the tip's subject.
		const char* before;
		const char* tip;
		std::function<bool(F&, GBuildingNode*)> raise;
		std::function<void(F&, GBuildingNode*)> answer;
		std::function<bool(F&, GBuildingNode*)> gone;
	};
	const auto raiseDirt = [](F& f, GBuildingNode* b) { return f.raiseDirt(b); };
	const auto clean = [](F& f, GBuildingNode* b)
	{
		f.level->getEconomy().setMaterials(100000.f);
		f.level->getEconomy().setWorkers(10, 10);
		ASSERT_NO_FATAL_FAILURE(f.clickBuilding(b));
		BaseNode* button = f.shownNode("CleanButton");
		ASSERT_TRUE(button && nodeCast<ControlNode>(button)->isEnabled());
		f.clickNode(button);
	};
	const auto notDirty = [](F&, GBuildingNode* b) { return b->getAlert() != GBuildingNode::ALERT_DIRTY; };
	const SCase cases[] = {
		{"the dirty building cleaned", "level1", 0, "%Tutorial1_Supplies%", "%Tutorial1_Dirty%", raiseDirt, clean,
			notDirty},
		{"the dirty building demolished", "level1", 0, "%Tutorial1_Supplies%", "%Tutorial1_Dirty%", raiseDirt,
			[](F& f, GBuildingNode* b) { ASSERT_TRUE(f.level->startDestroy(b)); }, notDirty},
		{"the letter collected", "level2", 1, "%Tutorial2_Breakdown%", "%Tutorial2_Letter%",
			[](F& f, GBuildingNode* b) { return f.raiseLetter(b); },
			[](F& f, GBuildingNode* b) { ASSERT_NO_FATAL_FAILURE(f.clickBuilding(b)); },
			[](F& f, GBuildingNode* b) { return !f.level->hasMoneyLetter(b); }},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, c.before, "",
			[&] { level->getLevelConfiguration()->getModifierValues().CanReceiveMoneyLetters = true; }));
		GBuildingNode* subject = nullptr;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (!subject && b->isOwnedByThePlayer() && b->isWorking() && c.raise(*this, b))
				subject = b;
		ASSERT_NE(nullptr, subject) << "the street raised nothing";
		ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
		ASSERT_TRUE(advanceUntil([&] { return currentHint().text == c.tip; }, 5000))
			<< "the tip did not show, at " << currentHint().text;
		const s32 index = controller->getCurrentHint();
		ASSERT_NO_FATAL_FAILURE(c.answer(*this, subject));
		ASSERT_TRUE(c.gone(*this, subject)) << "the answer under the tip did not take";
		EXPECT_TRUE(advanceUntil([&] { return controller->getCurrentHint() != index; }, 2000))
			<< "the tip still tells of what is gone";
	}
}

// The tip that waits for the street's dirt or letter waits while the player has a building the street
// brings it to (an attraction, a hotel): with every such building demolished under the box before it, the
// tip and the box after it, which tells of what came, are passed over and the tutorial is over, with no
// box showing on the way; with one kept, the tip waits for the street. So too with every such building
// broken down: the tip waits while the player can get what the repairs take, and is passed over while
// they cannot.
TEST_F(TutorialOffPath, ATipForTheStreetsDirtOrLetterWaitsOnlyWithABuildingItComesTo)
{
	struct SCase
	{
		const char* name;
		const char* level;
		s32 index;
		const char* before;
		std::vector<std::string> comesTo;
		// One building it comes to kept, the others demolished; or each broken down.
		bool keepOne;
		bool broken = false;
		// With the breakdowns: the player's money, where no materials are left.
		f32 money = 0.f;
		bool waits = false;
	};
	const std::vector<std::string> hotels = {"Camping1", "Camping2", "Camping3"};
	const SCase cases[] = {
		{"level 1: the attraction demolished", "level1", 0, "%Tutorial1_Supplies%", {"Cafe"}, false},
		{"level 1: the attraction kept", "level1", 0, "%Tutorial1_Supplies%", {"Cafe"}, true, false, 0.f, true},
		{"level 2: every hotel demolished", "level2", 1, "%Tutorial2_Breakdown%", hotels, false},
		{"level 2: one hotel kept", "level2", 1, "%Tutorial2_Breakdown%", hotels, true, false, 0.f, true},
		// A letter comes only to a hotel at work: one broken down, whose repair takes materials that no
		// load within the money brings, gets none.
		{"level 2: every hotel broken, no load within the money", "level2", 1, "%Tutorial2_Breakdown%", hotels, false,
			true, 0.f, false},
		{"level 2: every hotel broken, a load within the money", "level2", 1, "%Tutorial2_Breakdown%", hotels, false,
			true, 1000000.f, true},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, c.before));
		u32 demolished = 0, kept = 0;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		{
			if (!b->isOwnedByThePlayer() ||
				std::find(c.comesTo.begin(), c.comesTo.end(), typeNameOf(b)) == c.comesTo.end())
				continue;
			if (c.broken)
			{
				ASSERT_TRUE(raiseBreakdown(b)) << b->getName().c_str();
				++kept;
			}
			else if (c.keepOne && kept == 0)
				++kept;
			else
			{
				ASSERT_TRUE(level->startDestroy(b)) << b->getName().c_str();
				++demolished;
			}
		}
		ASSERT_EQ(c.keepOne ? 1u : 0u, c.broken ? 0u : kept);
		ASSERT_GE(demolished + kept, 1u);
		if (c.broken)
		{
			level->getEconomy().setMaterials(0.f);
			level->getEconomy().setMoney(c.money);
			level->recalculate();
			screen->update(0);
		}
		const s32 tip = controller->getCurrentHint() + 1;
		ASSERT_TRUE(hints[static_cast<u32>(tip)].has("WaitDirty") || hints[static_cast<u32>(tip)].has("WaitLetter"));
		trace.clear();
		ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
		bool boxShown = false;
		for (u32 t = 0; t < 5000; t += 10)
		{
			device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
			advance(10);
			const BaseNode* window = controller->getWindow();
			boxShown = boxShown || (window && window->isShownInTree());
		}
		EXPECT_FALSE(boxShown) << "a box showed after the one before the tip";
		EXPECT_EQ(0, plays("TutorialWindow")) << "a box was heard coming up after the one before the tip";
		if (c.waits)
			EXPECT_EQ(tip, controller->getCurrentHint()) << "the tip did not wait for the street";
		else
			EXPECT_EQ(static_cast<s32>(hints.size()), controller->getCurrentHint()) << "the tutorial is not over";
	}
}

// Under the greeting the player demolishes an inn and builds on every empty place with what is no hotel,
// or starts a Fountain where the inn stood; then plays as the boxes ask. No box speaks of what the player
// does not have: no wait for an inn or an upgrade no worker is on, no praise of an inn never built, no
// "click a hotel" without one. A box that asks to click an empty place points at the one the inn left.
TEST_F(TutorialOffPath, NoBoxSpeaksOfABuildingThePlayerDoesNotHave)
{
	struct SCase
	{
		const char* name;
		const char* level;
		s32 index;
		// What goes up on the empty places: on every one, or on the first only; whether the inn goes.
		const char* onPlaces;
		bool everyPlace;
		bool demolishInn;
		// Another hotel of the player's selected, whose page shows Upgrade.
		bool selectOtherHotel;
		std::vector<std::string> neverShown;
		const char* reached;
	};
	const SCase cases[] = {
		{"level 1: the inn demolished, both places built on, no money left", "level1", 0, "Cafe", true, true, false,
			{"%Tutorial1_Wait%", "%Tutorial1_Upgrade%"}, "%Tutorial1_Supplies%"},
		// The inn kept: the player has a hotel, but no inn was built for the box to praise.
		{"level 1: both places built on, the inn kept", "level1", 0, "Cafe", true, false, false,
			{"%Tutorial1_Wait%", "%Tutorial1_Upgrade%"}, "%Tutorial1_Supplies%"},
		{"level 2: the inn demolished, a Fountain started", "level2", 1, "Cafe", false, true, false,
			{"%Tutorial2_Wait%", "%Tutorial2_Fountain%"}, "%Tutorial2_Services%"},
		// The box that asks to upgrade the inn is about the inn, not the hotel whose page shows.
		{"level 2: the inn demolished, another hotel's page shown", "level2", 1, nullptr, false, true, true,
			{"%Tutorial2_Upgrade%", "%Tutorial2_Wait%"}, "%Tutorial2_Fountain%"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, std::string("%Tutorial") + c.level[5] + "_Welcome%"));
		GBuildingNode* inn = nullptr;
		u32 built = 0;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		{
			if (!inn && b->isOwnedByThePlayer() && typeNameOf(b) == "Camping1")
				inn = b;
			else if (c.onPlaces && (c.everyPlace || built == 0) && b->isVisible() && b->isOwnedByThePlayer() &&
				typeNameOf(b) == "BuildingPlace")
			{
				ASSERT_TRUE(
					level->startConstruction(b, level->getBuildingsConfiguration()->getBuilding(id(c.onPlaces))));
				++built;
			}
		}
		ASSERT_NE(nullptr, inn);
		if (c.demolishInn)
		{
			ASSERT_TRUE(level->startDestroy(inn));
		}
		GBuildingNode* otherHotel = nullptr;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (!otherHotel && b != inn && b->isOwnedByThePlayer() && b->getType() && b->getType()->Type == 0 &&
				typeNameOf(b) != "BuildingPlace")
				otherHotel = b;
		if (c.selectOtherHotel)
		{
			ASSERT_NE(nullptr, otherHotel);
			ASSERT_NO_FATAL_FAILURE(clickBuilding(otherHotel));
			ASSERT_NE(nullptr, shownNode("UpgradeButton"));
		}
		level->getEconomy().setMoney(0.f);
		ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
		std::set<std::string> seen;
		for (u32 guard = 0; guard < 12 && currentHint().text != c.reached; ++guard)
		{
			const s32 index = controller->getCurrentHint();
			advance(600);
			if (controller->getCurrentHint() != index)
				continue;
			seen.insert(currentHint().text);
			if (currentHint().text == "%Tutorial1_SelectPlace%" && c.demolishInn)
			{
				ASSERT_TRUE(advanceUntil([&] { return inn->getWorkCode() == GBuildingNode::WORK_NONE; }, 30000));
				ASSERT_EQ("BuildingPlace", typeNameOf(inn));
				advance(100);
				ASSERT_NO_FATAL_FAILURE(expectArrowOver(inn, "at the place the inn left"));
			}
			ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
			ASSERT_TRUE(advanceUntil([&] { return controller->getCurrentHint() != index; }, 130000))
				<< currentHint().text << " did not end";
		}
		EXPECT_EQ(c.reached, currentHint().text);
		for (const std::string& text : c.neverShown)
			EXPECT_EQ(0u, seen.count(text)) << text << " showed";
	}
}

// An arrow's picture lies over the Materials or the Workers tab, as the panel's arrows at the buttons
// beside the tabs do: a click on the tab there opens the tab's page, as it would with no arrow; it
// neither presses what the arrow points at (an upgrade, a show, a list) nor is held back.
TEST_F(TutorialOffPath, APressOnATabUnderAnArrowsPictureIsTheTabs)
{
	struct SCase
	{
		const char* level;
		s32 index;
		const char* under;
	};
	const SCase cases[] = {
		{"level1", 0, "%Tutorial1_Hotels%"},
		{"level2", 1, "%Tutorial2_Upgrade%"},
		{"level3", 2, "%Tutorial3_Services%"},
		{"level3", 2, "%Tutorial3_Shows%"},
	};
	const std::pair<const char*, const char*> tabs[] = {{"Tab4Button", "BuyMaterialsList"},
		{"Tab5Button", "TrainWorkersList"}};
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	u32 clicked = 0;
	for (const SCase& c : cases)
		for (const auto& tab : tabs)
		{
			SCOPED_TRACE(std::string(c.under) + " over " + tab.first);
			ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, c.under, "", [this] { scriptTheMissCue(); }));
			device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
			BaseNode* button = shownNode(tab.first);
			ASSERT_NE(nullptr, button);
			const core::rectf area = areaOf(button, 0.f);
			// A point of an arrow's picture over the tab, where the tab itself takes the press.
			bool found = false;
			core::vector2di at;
			for (const auto& pointed : controller->getPointedArrows())
			{
				core::rectf overlap = GTutorialArrowClicks::pictureOf(pointed.first);
				if (!overlap.isRectCollided(area))
					continue;
				overlap.clipAgainst(area);
				for (s32 y = static_cast<s32>(std::ceil(overlap.UpperLeftCorner.Y));
					 !found && y <= static_cast<s32>(overlap.LowerRightCorner.Y); ++y)
					for (s32 x = static_cast<s32>(std::ceil(overlap.UpperLeftCorner.X));
						 !found && x <= static_cast<s32>(overlap.LowerRightCorner.X); ++x)
						if (game->getSceneManager()->getActiveScene()->findPressTaker(
								core::vector3df(static_cast<f32>(x), static_cast<f32>(y), 0.f)) == button)
						{
							found = true;
							at = core::vector2di(x, y);
						}
			}
			if (!found)
				continue;
			++clicked;
			const s32 index = controller->getCurrentHint();
			const f32 money = level->getEconomy().getMoney();
			const int missed = plays("ButtonMissed");
			device->postEvent(adoptRef(new CEventInputMouseMove(at.X, at.Y)).get());
			device->postEvent(adoptRef(new CEventInputMouseLeftDown(at.X, at.Y)).get());
			device->postEvent(adoptRef(new CEventInputMouseLeftUp(at.X, at.Y)).get());
			advance(600);
			// The tab's, or held back as the hint holds back what it does not ask for; never lost.
			const bool heldBack = plays("ButtonMissed") > missed;
			EXPECT_NE(heldBack, shownOnScreen(tab.second) != nullptr)
				<< (heldBack ? "the tab's page opened and the miss sound played" : "the press went nowhere");
			EXPECT_EQ(money, level->getEconomy().getMoney()) << "the press bought what the arrow points at";
			EXPECT_EQ(index, controller->getCurrentHint()) << "the press counted as the hint's";
		}
	EXPECT_GE(clicked, 4u) << "too few arrows' pictures lie over a tab";
}

// A buyer's bid for the place put up for sale under the greeting and chosen for the hall, while the box
// asks to choose Services: the bid's Sell it, which stands where the Services button stands on the
// place's own page, sells the place, and the tutorial goes back to choosing a place.
TEST_F(TutorialOffPath, SellItOnABidForTheChosenPlaceSellsIt)
{
	GBuildingNode* place = nullptr;
	ASSERT_NO_FATAL_FAILURE(bidUnderServicesFor("Place3", place));
	ASSERT_EQ(WAY_ANSWER, controller->getWay().state);
	BaseNode* accept = shownNode("AcceptSellOfferButton");
	const int missed = plays("ButtonMissed");
	clickNode(accept);
	EXPECT_EQ(missed, plays("ButtonMissed")) << "Sell it was held back";
	EXPECT_FALSE(place->isOwnedByThePlayer()) << "the place was not sold";
	EXPECT_EQ(nullptr, shownOnScreen("FactoriesBuildList")) << "the press opened the services";
	EXPECT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial3_SelectPlace%"; }, 2000))
		<< "the tutorial stayed at " << currentHint().text;
}

// The place put up for sale under the greeting and chosen for the hall is sold to a bidder under the box
// that asks to choose Services: the tutorial leads back to choosing a place with the sold one still
// selected, which is no place of the player's to choose. A click on it again is held back while the
// arrow points at a place of theirs still empty, and the click there leads on to Services under its
// arrow.
TEST_F(TutorialOffPath, APlaceSoldToABidderIsNoChoiceWhenClickedAgain)
{
	GBuildingNode* sold = nullptr;
	ASSERT_NO_FATAL_FAILURE(bidUnderServicesFor("Place3", sold));
	clickNode(shownNode("AcceptSellOfferButton"));
	ASSERT_FALSE(sold->isOwnedByThePlayer()) << "the place was not sold";
	ASSERT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial3_SelectPlace%"; }, 2000))
		<< "the tutorial stayed at " << currentHint().text;
	advance(100);
	ASSERT_EQ(sold, level->getSelectedBuilding());
	const s32 index = controller->getCurrentHint();
	const std::vector<core::vector2df> tips = arrowTips();
	ASSERT_EQ(1u, tips.size()) << "no arrow shows the way";
	EXPECT_FALSE(anyTipOn(tips, sold)) << "the arrow points at the place sold";
	GBuildingNode* pointed = ownPlaceUnder(tips);
	ASSERT_NE(nullptr, pointed) << "the arrow points at no empty place of the player's";

	const int missed = plays("ButtonMissed");
	ASSERT_NO_FATAL_FAILURE(clickBuilding(sold));
	EXPECT_EQ(missed + 1, plays("ButtonMissed")) << "the click on the place sold was not held back";
	EXPECT_EQ(index, controller->getCurrentHint())
		<< "the place sold counted as chosen: the tutorial went on to " << currentHint().text;
	ASSERT_NO_FATAL_FAILURE(clickBuilding(pointed));
	ASSERT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial3_Services%"; }, 2000));
	advance(100);
	EXPECT_EQ(pointed, level->getSelectedBuilding());
	ASSERT_NO_FATAL_FAILURE(expectTargetUnderArrow(currentHint(), "on the place chosen again"));
}

// Every empty place of the player's built on under the greeting but one, and that one sold: no place is
// left to choose. The boxes that ask to choose one and to build on it are passed over; none shows with
// nothing to follow.
TEST_F(TutorialOffPath, WithEveryOwnPlaceBuiltOnOrSoldTheBoxesAboutChoosingOneArePassedOver)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level3", 2));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial3_Welcome%"));
	GBuildingNode* sold = nullptr;
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		if (b->isVisible() && b->isOwnedByThePlayer() && typeNameOf(b) == "BuildingPlace")
		{
			if (!sold)
				sold = b;
			else
			{
				ASSERT_TRUE(level->startConstruction(b, level->getBuildingsConfiguration()->getBuilding(id("Cafe"))));
			}
		}
	ASSERT_NE(nullptr, sold);
	sold->setOwned(false);
	level->recalculate();
	ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
	EXPECT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial3_Workers%"; }, 2000))
		<< "the tutorial stayed at " << currentHint().text;
}

// Every empty place of the player's built on under the greeting and a building of theirs demolished: the
// box that asks to click an empty place shows no arrow while the demolition runs, as that is no empty
// place yet, and says what the player waits for. Once the demolition has finished, its arrow stands on the
// place it cleared, its tip on the place and pointing into it as the file's arrow points into its own,
// and a click at the tip leads on.
TEST_F(TutorialOffPath, WithEveryPlaceTakenTheArrowMovesOntoThePlaceADemolitionHasCleared)
{
	struct SCase
	{
		const char* level;
		s32 index;
		const char* built;
		const char* welcome;
		const char* select;
		const char* next;
	};
	const SCase cases[] = {
		{"level1", 0, "Camping1", "%Tutorial1_Welcome%", "%Tutorial1_SelectPlace%", "%Tutorial1_Hotels%"},
		{"level3", 2, "Cafe", "%Tutorial3_Welcome%", "%Tutorial3_SelectPlace%", "%Tutorial3_Services%"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.level);
		ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, c.welcome));
		// Built and demolished while the greeting holds the clock, as its box leaves every press through.
		GBuildingNode* cleared = nullptr;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (b->isVisible() && b->isOwnedByThePlayer() && typeNameOf(b) == "BuildingPlace")
			{
				ASSERT_TRUE(level->startConstruction(b, level->getBuildingsConfiguration()->getBuilding(id(c.built))));
			}
			else if (!cleared && b->isVisible() && b->isOwnedByThePlayer() && b->getType() && b->getType()->Level > 0)
				cleared = b;
		ASSERT_NE(nullptr, cleared);
		ASSERT_TRUE(level->startDestroy(cleared));
		ASSERT_NO_FATAL_FAILURE(completeHint(currentHint()));
		ASSERT_TRUE(advanceUntil([&] { return currentHint().text == c.select; }, 2000))
			<< "the tutorial went on to " << currentHint().text;
		advance(100);
		ASSERT_EQ(GBuildingNode::WORK_DESTROY, cleared->getWorkCode());
		EXPECT_TRUE(arrowTips().empty()) << "an arrow shows at the building still being demolished";
		EXPECT_EQ(L"%Tutorial_PlaceClearing%", line())
			<< "the box asks to click an empty place while none is there to click";
		EXPECT_EQ(c.select, currentHint().text);

		ASSERT_TRUE(advanceUntil([&] { return cleared->getWorkCode() == GBuildingNode::WORK_NONE; }, 130000));
		advance(100);
		ASSERT_EQ(c.select, currentHint().text) << "the box went on before a place was empty";
		EXPECT_EQ(L"", line()) << "the box still says the place is being cleared";
		const std::vector<BaseNode*> arrows = shownArrows();
		ASSERT_EQ(1u, arrows.size()) << "no arrow at the place the demolition has cleared";
		const core::vector2df tip = GTutorialArrowClicks::tipOf(arrows[0]);
		const core::vector2df past = windowPointOf(arrows[0], 0.f, 10.f);
		const core::rectf area = areaOf(cleared, 0.f);
		EXPECT_TRUE(area.isPointInside(tip) && area.isPointInside(past))
			<< "the arrow's tip at (" << tip.X << "," << tip.Y << ") does not point into the place at ("
			<< area.UpperLeftCorner.X << "," << area.UpperLeftCorner.Y << ")-(" << area.LowerRightCorner.X << ","
			<< area.LowerRightCorner.Y << ") but towards (" << past.X << "," << past.Y << ")";
		clickAtSpot(device, tip);
		advance(600);
		EXPECT_TRUE(advanceUntil([&] { return currentHint().text == c.next; }, 2000))
			<< "the click at the arrow's tip did not lead on";
		EXPECT_EQ(cleared, level->getSelectedBuilding());
	}
}

// The place chosen for the Concert Hall is sold to a bidder while the tutorial leads to the hall: the
// tutorial goes back to choosing a place, with its arrow at one still the player's and empty, and on
// from there; it never tells of a hall the player does not have.
TEST_F(TutorialOffPath, AChosenPlaceSoldLeadsBackToChoosingAnother)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level3", 2));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial3_BuildHall%"));
	GBuildingNode* sold = level->getSelectedBuilding();
	ASSERT_TRUE(sold && typeNameOf(sold) == "BuildingPlace");
	sold->setOwned(false);
	level->recalculate();
	ASSERT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial3_SelectPlace%"; }, 2000))
		<< "the tutorial went on to " << currentHint().text;
	const std::vector<core::vector2df> tips = arrowTips();
	ASSERT_EQ(1u, tips.size());
	EXPECT_FALSE(anyTipOn(tips, sold)) << "the arrow points at the place sold";
	GBuildingNode* pointed = ownPlaceUnder(tips);
	ASSERT_NE(nullptr, pointed) << "the arrow points at no empty place of the player's";
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial3_BuildHall%"));
	EXPECT_EQ(pointed, level->getSelectedBuilding());
	ASSERT_NO_FATAL_FAILURE(expectTargetUnderArrow(currentHint(), "on the place chosen again"));
}

// The place chosen for the Concert Hall is built on otherwise while the tutorial leads to the hall (a
// box that says to play on lets every press through): its build pages show no more. With another empty
// place of the player's, the tutorial goes back to choosing one, with its arrow there; with none, the boxes
// about building the hall and waiting for it are passed over. It never waits for a tile no page shows.
TEST_F(TutorialOffPath, AChosenPlaceBuiltOnOtherwiseLeadsBackToChoosingAnotherOrOn)
{
	const struct
	{
		const char* hint;
		const char* built;
		bool anotherLeft;
	} cases[] = {
		{"%Tutorial3_BuildHall%", "TruckStation", true},
		{"%Tutorial3_BuildHall%", "TruckStation", false},
		{"%Tutorial3_Services%", "Cafe", true},
		{"%Tutorial3_Services%", "Cafe", false},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.hint) + (c.anotherLeft ? ", another place left" : ", no other place left"));
		ASSERT_NO_FATAL_FAILURE(startAt("level3", 2, c.hint));
		GBuildingNode* chosen = level->getSelectedBuilding();
		ASSERT_TRUE(chosen && typeNameOf(chosen) == "BuildingPlace");
		level->getEconomy().setMoney(1000000.f);
		if (!c.anotherLeft)
			for (GBuildingNode* b : levelservices::items(level->getBuildings()))
				if (b != chosen && b->isVisible() && b->isOwnedByThePlayer() && typeNameOf(b) == "BuildingPlace")
				{
					ASSERT_TRUE(
						level->startConstruction(b, level->getBuildingsConfiguration()->getBuilding(id("Cafe"))));
				}
		ASSERT_TRUE(level->startConstruction(chosen, level->getBuildingsConfiguration()->getBuilding(id(c.built))));
		if (c.anotherLeft)
		{
			ASSERT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial3_SelectPlace%"; }, 2000))
				<< "the tutorial went on to " << currentHint().text;
			const std::vector<core::vector2df> tips = arrowTips();
			ASSERT_EQ(1u, tips.size());
			EXPECT_FALSE(anyTipOn(tips, chosen)) << "the arrow points at the place built on";
			EXPECT_NE(nullptr, ownPlaceUnder(tips)) << "the arrow points at no empty place of the player's";
		}
		else
			EXPECT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial3_Workers%"; }, 2000))
				<< "the tutorial stayed at " << currentHint().text;
	}
}

// The hall the player built is sold before they click it: the boxes about it, which ask to click it and
// tell of its show, are passed over.
TEST_F(TutorialOffPath, TheBoxesAboutAHallSoldArePassedOver)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level3", 2));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial3_Wait%"));
	GBuildingNode* hall = level->getSelectedBuilding();
	ASSERT_NE(nullptr, hall);
	ASSERT_TRUE(advanceUntil([&] { return hall->getWorkCode() == GBuildingNode::WORK_NONE; }, 130000));
	hall->setOwned(false);
	level->recalculate();
	EXPECT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial3_Workers%"; }, 2000))
		<< "the tutorial stayed at " << currentHint().text;
}

// Under "Click the Concert Hall tile" the player presses the Catering Depot tile beside it: the press is
// held back, and what the tile's hover showed goes with it (the depot on the place, its costs, the page's
// line that invites the press), and stays away while the pointer rests there, through the level's
// refreshes and small moves. The pointer that comes onto the tile anew shows it again.
TEST_F(TutorialOffPath, AHeldBackTilePressLeavesNoPreviewOrLineBehind)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level3", 2));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial3_BuildHall%"));
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	GBuildingNode* place = level->getSelectedBuilding();
	ASSERT_TRUE(place && typeNameOf(place) == "BuildingPlace");
	ASSERT_EQ(GGamePlayScene::TAB_FACTORIES, screen->getActionsTabScene()->getActiveTabIndex());
	ListNode* list = screen->getFactoriesBuildList();
	const GBuildingConfiguration* depot = game->getBuildings()->getBuilding(id("TruckStation"));
	ASSERT_TRUE(list && depot);
	s32 item = -1;
	for (u32 i = 0; i < list->getItemCount(); ++i)
		if (list->getItemObject(i) == depot)
			item = static_cast<s32>(i);
	BaseNode* tile = elementOf(list, item);
	ASSERT_TRUE(tile && tile->isShownInTree()) << "the depot's tile shows beside the hall's";
	BaseNode* page = screen->getTab(GGamePlayScene::TAB_FACTORIES);
	const auto line = [page]
	{ return text(nodeCast<TextNode>(page->findChildByNameId(id("HintText"), 1))->getText()); };
	BaseNode* costs = screen->getTooltip("MaterialsWorkersTooltipNode");
	ASSERT_NE(nullptr, costs);
	const s32 placeLook = place->getTemplateName();
	const std::string before = line();
	const auto moveTo = [this](const core::vector2df& spot)
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		device->postEvent(adoptRef(new CEventInputMouseMove(static_cast<s32>(spot.X), static_cast<s32>(spot.Y))).get());
		step(10);
	};
	const core::vector2df on = drawnMiddleOf(device, tile);
	moveTo(on);
	ASSERT_EQ(depot->Name, place->getTemplateName()) << "the tile's hover shows the depot on the place";
	const std::string invite = line();
	ASSERT_NE(before, invite);
	ASSERT_TRUE(costs->isVisible());

	const int missed = plays("ButtonMissed");
	clickAtSpot(device, on);
	advance(600);
	ASSERT_EQ(missed + 1, plays("ButtonMissed")) << "the press was not held back";
	ASSERT_EQ("%Tutorial3_BuildHall%", currentHint().text);
	EXPECT_EQ(GBuildingNode::WORK_NONE, place->getWorkCode());
	const auto expectNothingLeft = [&](const char* when)
	{
		EXPECT_EQ(placeLook, place->getTemplateName()) << "the depot stays on the place " << when;
		EXPECT_EQ(before, line()) << when;
		EXPECT_FALSE(costs->isVisible()) << "the depot's costs stay " << when;
	};
	expectNothingLeft("after the press");
	screen->onLevelStateChanged(nullptr);
	step(10);
	expectNothingLeft("after the level's refresh");
	moveTo(on + core::vector2df(2.f, 1.f));
	expectNothingLeft("after a move on the tile");

	// Off the tile, and onto it again.
	moveTo(drawnMiddleOf(device, page->findChildByNameId(id("HintText"), 1)));
	moveTo(on);
	EXPECT_EQ(depot->Name, place->getTemplateName()) << "a new hover of the tile";
	EXPECT_EQ(invite, line());
}

// Under the box that asks for the inn, a press on a tile that cannot build (a hotel the level locks, the
// inn with no money) is held back, and the tile's line, which says why it takes no press, stays with its
// tooltip while the pointer rests on the tile: it never gives way to the page's line for a pointer that
// points at no tile.
TEST_F(TutorialOffPath, AHeldBackPressOnATileThatCannotBuildKeepsItsReason)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level1", 0));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_BuildInn%"));
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	ListNode* list = screen->getHotelsBuildList();
	ASSERT_NE(nullptr, list);
	BaseNode* page = screen->getTab(GGamePlayScene::TAB_HOTELS);
	const auto line = [page]
	{ return text(nodeCast<TextNode>(page->findChildByNameId(id("HintText"), 1))->getText()); };
	const auto moveTo = [this](const core::vector2df& spot)
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		device->postEvent(adoptRef(new CEventInputMouseMove(static_cast<s32>(spot.X), static_cast<s32>(spot.Y))).get());
		step(10);
	};
	const struct
	{
		const char* what;
		s32 item;
		f32 money;
		const char* reason;
		const char* tooltip;
	} rows[] = {
		{"a locked hotel", 1, 1000000.f, "%Hint_BuildTabLockedLevel%", "FeatureInfoNode"},
		{"the inn with no money", 0, 0.f, "%Hint_BuildTabLacking%", "MaterialsWorkersTooltipNode"},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.what);
		level->getEconomy().setMoney(row.money);
		screen->onLevelStateChanged(nullptr);
		advance(100);
		ASSERT_EQ("%Tutorial1_BuildInn%", currentHint().text);
		BaseNode* tile = elementOf(list, row.item);
		ASSERT_TRUE(tile && tile->isShownInTree());
		BaseNode* tooltip = screen->getTooltip(row.tooltip);
		ASSERT_NE(nullptr, tooltip);
		const core::vector2df on = drawnMiddleOf(device, tile);
		moveTo(on);
		ASSERT_EQ(row.reason, line()) << "the tile does not say why it cannot build";
		ASSERT_TRUE(tooltip->isVisible());
		const int missed = plays("ButtonMissed");
		clickAtSpot(device, on);
		advance(600);
		ASSERT_EQ(missed + 1, plays("ButtonMissed")) << "the press was not held back";
		const auto expectReasonKept = [&](const char* when)
		{
			EXPECT_EQ(row.reason, line()) << when;
			EXPECT_TRUE(tooltip->isVisible()) << "the tile's tooltip went " << when;
		};
		expectReasonKept("after the press");
		screen->onLevelStateChanged(nullptr);
		step(10);
		expectReasonKept("after the level's refresh");
		moveTo(on + core::vector2df(2.f, 1.f));
		expectReasonKept("after a move on the tile");
		// Off the tile, for the next row.
		moveTo(drawnMiddleOf(device, page->findChildByNameId(id("HintText"), 1)));
	}
}

// On level 2's Materials and Workers pages, a press on a load or a training beyond the money is refused
// aloud, as a press on a disabled button under a box is: the miss sound, and the tile flashes red for a
// moment and takes its own colour back; nothing is ordered. One the money covers is ordered in silence.
TEST_F(TutorialOffPath, APressOnAnOfferBeyondTheMoneyIsRefusedAloud)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Supplies%"));
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	const struct
	{
		const char* tab;
		const char* list;
		f32 money;
		bool refused;
	} rows[] = {
		{"Tab4Button", "BuyMaterialsList", 0.f, true},
		{"Tab5Button", "TrainWorkersList", 0.f, true},
		{"Tab4Button", "BuyMaterialsList", 1000000.f, false},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(std::string(row.list) + (row.refused ? " beyond the money" : " in reach"));
		level->getEconomy().setMoney(row.money);
		screen->onLevelStateChanged(nullptr);
		clickNode(shownNode(row.tab));
		ListNode* list = nodeCast<ListNode>(shownNode(row.list));
		ASSERT_NE(nullptr, list) << "the page does not show";
		BaseNode* tile = elementOf(list, 0);
		ASSERT_TRUE(tile && tile->isShownInTree());
		ASSERT_EQ(row.refused, !nodeCast<ControlNode>(tile)->isEnabled());
		const bool materials = std::string(row.list) == "BuyMaterialsList";
		const auto ordered = [&]
		{ return materials ? level->isMaterialsDeliveryPending() : level->isWorkersTrainingPending(); };
		ASSERT_FALSE(ordered());
		const video::SColor own = tile->getTintColor();
		const int missed = plays("ButtonMissed");
		clickAtSpot(device, drawnMiddleOf(device, tile));
		bool flashed = false;
		for (int ms = 0; ms < 600 && !flashed; ms += 10)
		{
			step(10);
			flashed = tile->getTintColor() != own;
		}
		EXPECT_EQ(row.refused, flashed) << "the tile's flash";
		advance(600);
		EXPECT_EQ(row.refused ? missed + 1 : missed, plays("ButtonMissed")) << "the miss sound";
		EXPECT_EQ(own, tile->getTintColor()) << "the tile's own colour back";
		EXPECT_EQ(!row.refused, ordered()) << "the order";
		EXPECT_FALSE(controller->isMarkingHeldBack()) << "the box flashed as for a press it held back";
	}
}

// A press is judged where it went down: one that begins on a load beyond the money and is let go on one
// the money covers is refused aloud, and nothing is ordered.
TEST_F(TutorialOffPath, APressBegunOnAnOfferBeyondTheMoneyIsRefusedWhereverItIsLetGo)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Supplies%"));
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	clickNode(shownNode("Tab4Button"));
	ListNode* list = nodeCast<ListNode>(shownNode("BuyMaterialsList"));
	ASSERT_NE(nullptr, list) << "the page does not show";
	BaseNode* cheap = elementOf(list, 0);
	BaseNode* dear = elementOf(list, 1);
	ASSERT_TRUE(cheap && dear && cheap->isShownInTree() && dear->isShownInTree());
	// Money for the first load and not the second.
	bool between = false;
	for (f32 money = 500.f; money < 1000000.f && !between; money *= 1.25f)
	{
		level->getEconomy().setMoney(money);
		screen->onLevelStateChanged(nullptr);
		between = nodeCast<ControlNode>(cheap)->isEnabled() && !nodeCast<ControlNode>(dear)->isEnabled();
	}
	ASSERT_TRUE(between) << "no sum covers the first load alone";
	const f32 money = level->getEconomy().getMoney();
	const core::vector2df from = drawnMiddleOf(device, dear), to = drawnMiddleOf(device, cheap);
	const int missed = plays("ButtonMissed");
	device->postEvent(adoptRef(new CEventInputMouseMove(static_cast<s32>(from.X), static_cast<s32>(from.Y))).get());
	advance(600);
	device->postEvent(adoptRef(new CEventInputMouseLeftDown(static_cast<s32>(from.X), static_cast<s32>(from.Y))).get());
	advance(20);
	device->postEvent(adoptRef(new CEventInputMouseMove(static_cast<s32>(to.X), static_cast<s32>(to.Y))).get());
	advance(20);
	device->postEvent(adoptRef(new CEventInputMouseLeftUp(static_cast<s32>(to.X), static_cast<s32>(to.Y))).get());
	advance(600);
	EXPECT_EQ(missed + 1, plays("ButtonMissed")) << "the miss sound";
	EXPECT_FALSE(level->isMaterialsDeliveryPending()) << "a load was ordered";
	EXPECT_EQ(money, level->getEconomy().getMoney());
}

// The box and its arrows flash red only for a press the tutorial holds back: a press it lets through, the
// one its arrow asks for among them, at the arrow's tip or on what the arrow points at, leaves them in their
// own colours. Level 1's first boxes, after a press held back that shows the flash.
TEST_F(TutorialOffPath, OnlyAPressHeldBackFlashesTheBoxAndArrowsRed)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level1", 0));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_SelectPlace%"));
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	// The colour a node is drawn in: its parents' modulating its own.
	const auto red = [](BaseNode* node)
	{
		std::vector<BaseNode*> chain;
		for (BaseNode* at = node; at; at = at->getParent())
			chain.push_back(at);
		for (auto at = chain.rbegin(); at != chain.rend(); ++at)
			(*at)->updateAbsoluteColor();
		const video::SColor colour = node->getAbsoluteColor();
		return colour.getRed() > colour.getGreen() + 60 && colour.getRed() > colour.getBlue() + 60;
	};
	// Whether the box's words or an arrow turn red in the moment after a click at the point.
	const auto flashesAfterClickAt = [&](const core::vector2df& point)
	{
		clickAtSpot(device, point);
		bool flashed = false;
		for (int ms = 0; ms < 600; ms += 10)
		{
			step(10);
			BaseNode* words = controller->getWindow()->findChildByNameId(id("Text"), 0);
			if (words && words->isShownInTree() && red(words))
				flashed = true;
			for (BaseNode* arrow : levelservices::items(controller->getArrowNode()->getChildren()))
				if (arrow->isShownInTree() && red(arrow))
					flashed = true;
		}
		return flashed;
	};
	const struct
	{
		const char* hint;
		const char* what;
		std::function<core::vector2df()> point;
		bool heldBack;
	} rows[] = {
		{"%Tutorial1_SelectPlace%", "someone else's inn", [&] { return drawnMiddleOf(device, building("Place3")); },
			true},
		{"%Tutorial1_SelectPlace%", "the arrow's tip at an empty place", [&] { return arrowTips().at(0); }, false},
		{"%Tutorial1_Hotels%", "Hotels, where the arrow points",
			[&] { return drawnMiddleOf(device, shownNode("HotelsButton")); }, false},
		{"%Tutorial1_BuildInn%", "the arrow's tip at the inn's tile", [&] { return arrowTips().at(0); }, false},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(std::string(row.hint) + ", a click on " + row.what);
		ASSERT_EQ(row.hint, currentHint().text);
		advance(600);
		ASSERT_FALSE(arrowTips().empty());
		const int missed = plays("ButtonMissed");
		const s32 index = controller->getCurrentHint();
		EXPECT_EQ(row.heldBack, flashesAfterClickAt(row.point())) << "the box and arrows' flash";
		advance(600);
		EXPECT_EQ(row.heldBack ? missed + 1 : missed, plays("ButtonMissed")) << "the miss sound";
		EXPECT_EQ(row.heldBack, controller->getCurrentHint() == index) << "the box went on";
	}
}

// The hall is open while another page shows: another building's, or the Workers or Materials page with
// the hall still selected since the player built it. The box that asks to click the hall shows, points at
// it, and the click there goes on: the hall selected behind a level's page is no page of it shown.
TEST_F(TutorialOffPath, TheBoxThatAsksToClickTheHallPointsAtIt)
{
	struct SPage
	{
		const char* what;
		// Opens the page, the hall selected; the other building of the player's given.
		std::function<void(GBuildingNode*)> open;
	};
	const SPage pages[] = {
		{"another building's page", [&](GBuildingNode* other) { ASSERT_NO_FATAL_FAILURE(clickBuilding(other)); }},
		{"the Workers page", [&](GBuildingNode*) { clickNode(shownNode("Tab5Button")); }},
		{"the Materials page", [&](GBuildingNode*) { clickNode(shownNode("Tab4Button")); }},
	};
	for (const SPage& page : pages)
	{
		SCOPED_TRACE(page.what);
		if (&page != pages)
		{
			ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
		}
		ASSERT_NO_FATAL_FAILURE(loadShipped("level3", 2));
		ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial3_Wait%"));
		GBuildingNode* hall = level->getSelectedBuilding();
		ASSERT_NE(nullptr, hall);
		GBuildingNode* other = nullptr;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (!other && b != hall && b->isVisible() && b->isOwnedByThePlayer() && typeNameOf(b) != "BuildingPlace")
				other = b;
		ASSERT_NE(nullptr, other);
		ASSERT_NO_FATAL_FAILURE(page.open(other));
		ASSERT_TRUE(advanceUntil([&] { return currentHint().text != "%Tutorial3_Wait%"; }, 130000));
		advance(100);
		ASSERT_EQ("%Tutorial3_SelectHall%", currentHint().text) << "the box that asks to click the hall went by";
		ASSERT_NO_FATAL_FAILURE(expectArrowOver(hall, "at the hall"));
		ASSERT_NO_FATAL_FAILURE(clickBuilding(hall));
		EXPECT_TRUE(advanceUntil([&] { return currentHint().text == "%Tutorial3_Shows%"; }, 2000));
	}
}

// Someone else's Concert Hall bought before the box that tells of buying shows: the box's arrow at
// the hall goes, the one at the inn by the road, still someone else's, stays.
TEST_F(TutorialOffPath, TheBuyBoxPointsOnlyAtWhatIsStillSomeoneElses)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Services%"));
	GBuildingNode* hall = nullptr;
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		if (!b->isOwnedByThePlayer() && typeNameOf(b) == "PRAgency")
			hall = b;
	ASSERT_NE(nullptr, hall);
	level->getEconomy().buyBuilding(hall);
	ASSERT_TRUE(hall->isOwnedByThePlayer());
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Buy%"));
	const std::vector<core::vector2df> tips = arrowTips();
	EXPECT_FALSE(anyTipOn(tips, hall)) << "the arrow points at the hall the player bought";
	EXPECT_EQ(1u, tips.size()) << "the arrow at the inn by the road went too";
}

// The way's states, one row each in the order the controller weighs them, and a row for each line the
// box may show in place of a hint's text: a set-up on a shipped level (or under hints of the row's own)
// under a hint, then what the way says. The states that end the hint (choose again, lost, done) meet
// no press, as the hint goes on in the update that finds them: the row says which hint shows next. The
// others say their line, the node the arrows point at, a press of a shown control the state does not
// let through (held back with the miss sound, the hint still the one shown) and a press it lets through
// (no miss sound, and the hint still the one shown or the tutorial went on). A node is named as a
// building's place, a control of the screen, "item 0 of" a list, or one of: "the selected building";
// "someone else's building", one not for sale; "a building broken down", other than the selected.
TEST_F(TutorialOffPath, TheWaysStatesEachSayTheirLinePointAtTheirNodeAndLetOnlyTheirPressThrough)
{
	using F = std::remove_reference_t<decltype(*this)>;
	struct SRow
	{
		const char* name;
		const char* level;
		s32 index;
		// The tutorial's hints in place of the level's; null for the level's own.
		const char* hints;
		const char* under;
		std::function<void(F&)> setUp;
		EWayState state;
		const wchar_t* line;
		// The node the arrows point at; null for none.
		const char* arrowAt;
		// A node whose press is held back, null where nothing is (no line, no arrow at what takes a press);
		// a node whose press goes through.
		const char* held;
		const char* passes;
		// The hint that shows once the way ended the hint, or once the press that goes through ended it;
		// null where neither does.
		const char* next;
		// Where nothing is held back: a node whose press the hint's actions would hold back were the way
		// shown, pressed last, which goes through.
		const char* loose = nullptr;
	};
	const auto refresh = [](F& f)
	{
		f.level->recalculate();
		f.screen->update(0);
		f.advance(100);
	};
	// Money for the cheapest of the offers that bring enough but a dollar short of the type's cost after it.
	const auto moneyShortAfterTheCheapest = [](F&, const core::array<CRefHolder<GPurchaseOffer>>& offers,
												const GBuildingConfiguration* type, f32 enough = 0.f)
	{
		f32 cheapest = 0.f;
		for (u32 i = 0; i < offers.size(); ++i)
			if (offers[i]->amount >= enough)
				cheapest = cheapest > 0.f ? std::min(cheapest, offers[i]->price) : offers[i]->price;
		EXPECT_TRUE(type && type->Cost > 0 && cheapest > 0.f);
		return (type ? static_cast<f32>(type->Cost) : 0.f) + cheapest - 1.f;
	};
	// Level 1's dirt tip, come as the street's dirt does after the box before it.
	const auto dirtTip = [](F& f)
	{
		bool raised = false;
		for (GBuildingNode* b : levelservices::items(f.level->getBuildings()))
			if (!raised && b->isVisible() && b->isOwnedByThePlayer() && b->isWorking())
				raised = f.raiseDirt(b);
		ASSERT_TRUE(raised);
		ASSERT_NO_FATAL_FAILURE(f.completeHint(f.currentHint()));
		ASSERT_TRUE(f.advanceUntil([&] { return f.currentHint().text == "%Tutorial1_Dirty%"; }, 2000));
	};
	// Materials and money to spare, no worker, and a training of the offer on its way.
	const auto trainingOnItsWay = [](F& f, u32 offer)
	{
		f.level->getEconomy().setMaterials(100000.f);
		f.level->getEconomy().setMoney(1000000.f);
		f.level->getEconomy().setWorkers(0, 0);
		ASSERT_TRUE(f.level->buyWorkers(f.level->getLevelConfiguration()->getWorkersOffers()[offer].get()));
	};
	// The workers the upgrade of the inn on Place1 takes.
	const auto upgradeWorkers = [](F& f)
	{ return f.level->getUpgradeType(f.building("Place1"))->getBuildWorkersCost(f.level->getLevelConfiguration()); };
	const auto clickOther = [](F& f, const char* name)
	{
		ASSERT_NO_FATAL_FAILURE(f.clickBuilding(f.building(name)));
		ASSERT_EQ(f.building(name), f.level->getSelectedBuilding());
	};
	const auto breakDownElsewhere = [](F& f)
	{
		GBuildingNode* broken = nullptr;
		for (GBuildingNode* b : levelservices::items(f.level->getBuildings()))
			if (!broken && b != f.level->getSelectedBuilding() && b->isVisible() && b->isOwnedByThePlayer() &&
				b->getWorkCode() == GBuildingNode::WORK_NONE && f.raiseBreakdown(b))
				broken = b;
		ASSERT_NE(nullptr, broken) << "no building of the player's broke down";
	};
	const auto orderALoad = [](F& f)
	{
		BaseNode* tab = f.shownNode("Tab4Button");
		ASSERT_NE(nullptr, tab);
		f.clickNode(tab);
		BaseNode* load = elementOf(nodeCast<ListNode>(f.shownOnScreen("BuyMaterialsList")), 0);
		ASSERT_TRUE(load && load->isShownInTree()) << "the Materials tab was held back";
		f.clickNode(load);
		ASSERT_TRUE(f.level->isMaterialsDeliveryPending()) << "the order was held back";
	};
	// A hint that asks for Upgrade, which shows on no page yet: no building is selected.
	const char* const upgradeOnly =
		R"(<Hint><Position Value="628;440;0"/><Text Value="%Tutorial2_Upgrade%"/>)"
		R"(<Actions><Action Type="ControlPress" Controls="UpgradeButton"/></Actions></Hint>)";
	// The same, holding the clock, with its arrow.
	const char* const upgradeHoldingTheClock =
		R"(<Hint><Position Value="628;440;0"/><Text Value="%Tutorial2_Upgrade%"/><Actions>)"
		R"(<Action Type="GeneratePauseRequest"/><Action Type="ControlPress" Controls="UpgradeButton"/></Actions>)"
		R"(<Arrows><Arrow Position="624;652;0"/></Arrows></Hint>)";
	// A hint that asks to click an inn of the player's, its arrow at the inn across the road, someone
	// else's, whose press it holds back.
	const char* const innArrowAtSomeoneElses =
		R"(<Hint><Position Value="628;440;0"/><Text Value="%Tutorial2_SelectInn%"/><Actions>)"
		R"(<Action Type="BuildingPress" BuildingTypes="Camping1"/></Actions>)"
		R"(<Arrows><Arrow Position="534;330;0"/></Arrows></Hint>)";
	const SRow rows[] = {
		{"choose again: the place chosen for the hall sold", "level3", 2, nullptr, "%Tutorial3_BuildHall%",
			[&](F& f)
			{
				GBuildingNode* sold = f.level->getSelectedBuilding();
				ASSERT_TRUE(sold && typeNameOf(sold) == "BuildingPlace");
				sold->setOwned(false);
				f.level->recalculate();
			},
			WAY_CHOOSE_AGAIN, L"", nullptr, nullptr, nullptr, "%Tutorial3_SelectPlace%"},
		{"lost: the inn demolished before its hint", "level2", 1, nullptr, "%Tutorial2_Welcome%",
			[&](F& f)
			{
				// The greeting holds the clock: the demolition runs once it is confirmed.
				ASSERT_TRUE(f.level->startDestroy(f.building("Place1")));
				f.completeHint(f.currentHint());
			},
			WAY_LOST, L"", nullptr, nullptr, nullptr, "%Tutorial2_Fountain%"},
		{"lost: both empty places built on", "level1", 0, nullptr, "%Tutorial1_Welcome%",
			[&](F& f)
			{
				// Built while the greeting holds the clock, as its box leaves every press through.
				f.level->getEconomy().setMoney(1000000.f);
				f.level->getEconomy().setMaterials(100000.f);
				f.level->getEconomy().setWorkers(1000, 1000);
				const GBuildingConfiguration* inn = f.level->getBuildingsConfiguration()->getBuilding(id("Camping1"));
				for (GBuildingNode* b : levelservices::items(f.level->getBuildings()))
				{
					if (typeNameOf(b) != "BuildingPlace")
						continue;
					ASSERT_TRUE(f.level->startConstruction(b, inn));
				}
				f.completeHint(f.currentHint());
			},
			WAY_LOST, L"", nullptr, nullptr, nullptr, "%Tutorial1_Wait%"},
		{"lost: the inn sold under its upgrade", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				f.building("Place1")->setOwned(false);
				refresh(f);
			},
			WAY_LOST, L"", nullptr, nullptr, nullptr, "%Tutorial2_Fountain%"},
		{"done: the hall selected as its hint begins", "level3", 2, nullptr, "%Tutorial3_Wait%",
			[&](F& f)
			{ ASSERT_TRUE(f.advanceUntil([&] { return f.currentHint().text != "%Tutorial3_Wait%"; }, 130000)); },
			WAY_DONE, L"", nullptr, nullptr, nullptr, "%Tutorial3_Shows%"},
		{"done: the build list opened before its hint", "level1", 0, nullptr, "%Tutorial1_Welcome%",
			[&](F& f)
			{
				ASSERT_NO_FATAL_FAILURE(clickOther(f, "Place2"));
				BaseNode* hotels = f.shownNode("HotelsButton");
				ASSERT_NE(nullptr, hotels);
				f.clickNode(hotels);
				ASSERT_NE(nullptr, f.shownOnScreen("HotelsBuildList"));
				f.completeHint(f.currentHint());
			},
			WAY_DONE, L"", nullptr, nullptr, nullptr, "%Tutorial1_BuildInn%"},
		{"the repair lacks materials", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_TRUE(f.raiseBreakdown(f.building("Place1")));
				f.level->getEconomy().setMaterials(0.f);
				refresh(f);
			},
			WAY_ANSWER_LACKS, L"%Tutorial_AnswerLacksMaterials%", "Tab4Button", "someone else's building", "Tab4Button",
			nullptr},
		{"the repair waits for materials on their way", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_TRUE(f.raiseBreakdown(f.building("Place1")));
				f.level->getEconomy().setMaterials(0.f);
				refresh(f);
				ASSERT_NO_FATAL_FAILURE(orderALoad(f));
				refresh(f);
			},
			WAY_ANSWER_LACKS, L"%Tutorial_MaterialsComing%", nullptr, nullptr, "Tab5Button", nullptr,
			"someone else's building"},
		{"the repair lacks materials, and no load is within the player's money", "level2", 1, nullptr,
			"%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_TRUE(f.raiseBreakdown(f.building("Place1")));
				f.level->getEconomy().setMaterials(0.f);
				f.level->getEconomy().setMoney(0.f);
				refresh(f);
			},
			WAY_ANSWER_LACKS, L"%Tutorial_PlayOnRepairMaterials%", nullptr, nullptr, "Tab4Button", nullptr,
			"someone else's building"},
		{"the repair lacks workers, and none comes back", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_TRUE(f.raiseBreakdown(f.building("Place1")));
				f.level->getEconomy().setMaterials(100000.f);
				f.level->getEconomy().setWorkers(0, 0);
				refresh(f);
			},
			WAY_ANSWER_LACKS, L"%Tutorial_TrainWorkers%", "Tab5Button", "someone else's building", "Tab5Button",
			nullptr},
		{"the repair waits for the workers busy elsewhere", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_TRUE(f.raiseBreakdown(f.building("Place1")));
				f.level->getEconomy().setMaterials(100000.f);
				f.level->getEconomy().setWorkers(0, 100);
				refresh(f);
			},
			WAY_ANSWER_LACKS, L"%Tutorial_AnswerLacksWorkers%", "Tab5Button", "someone else's building", "Tab5Button",
			nullptr},
		{"the repair lacks workers, and no training is within the player's money", "level2", 1, nullptr,
			"%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_TRUE(f.raiseBreakdown(f.building("Place1")));
				f.level->getEconomy().setMaterials(100000.f);
				f.level->getEconomy().setWorkers(0, 0);
				f.level->getEconomy().setMoney(0.f);
				refresh(f);
			},
			WAY_ANSWER_LACKS, L"%Tutorial_PlayOnRepairWorkers%", nullptr, nullptr, "Tab5Button", nullptr,
			"someone else's building"},
		{"the dirt tip's cleaning lacks materials, and no load is within the player's money", "level1", 0, nullptr,
			"%Tutorial1_Supplies%",
			[&](F& f)
			{
				ASSERT_NO_FATAL_FAILURE(dirtTip(f));
				f.level->getEconomy().setMaterials(0.f);
				f.level->getEconomy().setMoney(0.f);
				refresh(f);
			},
			WAY_ANSWER_LACKS, L"%Tutorial_PlayOnAnswerMaterials%", nullptr, nullptr, "Tab4Button", nullptr,
			"someone else's building"},
		{"the dirt tip's cleaning lacks workers, and no training is within the player's money", "level1", 0, nullptr,
			"%Tutorial1_Supplies%",
			[&](F& f)
			{
				ASSERT_NO_FATAL_FAILURE(dirtTip(f));
				f.level->getEconomy().setMaterials(100000.f);
				f.level->getEconomy().setWorkers(0, 0);
				f.level->getEconomy().setMoney(0.f);
				refresh(f);
			},
			WAY_ANSWER_LACKS, L"%Tutorial_PlayOnAnswerWorkers%", nullptr, nullptr, "Tab5Button", nullptr,
			"someone else's building"},
		{"the repair waits for the workers busy elsewhere, and no training is within the player's money", "level2", 1,
			nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_TRUE(f.raiseBreakdown(f.building("Place1")));
				f.level->getEconomy().setMaterials(100000.f);
				f.level->getEconomy().setWorkers(0, 100);
				f.level->getEconomy().setMoney(0.f);
				refresh(f);
			},
			WAY_ANSWER_LACKS, L"%Tutorial_AnswerAwaitsWorkers%", nullptr, nullptr, "Tab5Button", nullptr,
			"someone else's building"},
		{"the upgrade waits for the workers busy elsewhere, and every training would leave too little money for it",
			"level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				f.level->getEconomy().setMaterials(100000.f);
				f.level->getEconomy().setWorkers(0, 100);
				f.level->getEconomy().setMoney(
					moneyShortAfterTheCheapest(f, f.level->getLevelConfiguration()->getWorkersOffers(),
						f.level->getUpgradeType(f.building("Place1")), static_cast<f32>(upgradeWorkers(f))));
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_TargetAwaitsWorkers%", "UpgradeButton", nullptr, "Tab5Button", nullptr,
			"someone else's building"},
		{"the upgrade waits for the workers busy elsewhere, and only a training of too few is within the money",
			"level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				// No arrow leads to a training that leaves the player short of free workers all the same.
				f.level->getEconomy().setMaterials(100000.f);
				f.level->getEconomy().setWorkers(0, 100);
				const core::array<CRefHolder<GPurchaseOffer>>& trainings =
					f.level->getLevelConfiguration()->getWorkersOffers();
				ASSERT_LT(trainings[0]->amount, static_cast<f32>(upgradeWorkers(f)));
				f.level->getEconomy().setMoney(
					moneyShortAfterTheCheapest(f, trainings, f.level->getUpgradeType(f.building("Place1"))) + 1.f);
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_TargetAwaitsWorkers%", "UpgradeButton", nullptr, "Tab5Button", nullptr,
			"someone else's building"},
		{"the upgrade waits for the workers busy elsewhere, and a training of too few to free enough is on its way",
			"level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				// The line does not say the tutorial goes on once the training comes: the busy ones are waited for.
				ASSERT_NO_FATAL_FAILURE(trainingOnItsWay(f, 0));
				f.level->getEconomy().setWorkers(0, 100);
				ASSERT_LT(f.level->getEconomy().getOrderedWorkers(), upgradeWorkers(f));
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_TargetAwaitsWorkers%", "UpgradeButton", nullptr, "Tab5Button", nullptr,
			"someone else's building"},
		{"guests wait for a service no building of the player's gives", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				// Guests at both inns, and the one building that serves them serves the other first.
				ASSERT_TRUE(f.raiseGuestsWaiting(f.building("Place1")));
				ASSERT_TRUE(f.raiseGuestsWaiting(f.building("Place2")));
				ASSERT_TRUE(f.level->startCustomServe(f.building("Place2")));
				refresh(f);
			},
			WAY_ANSWER_LACKS, L"%Tutorial_AnswerLacksServer%", nullptr, nullptr, "Tab4Button", nullptr,
			"someone else's building"},
		{"guests wait for a service no building of the player's can give", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				// The building that serves them serves the other inn, and is the player's no longer.
				ASSERT_TRUE(f.raiseGuestsWaiting(f.building("Place1")));
				ASSERT_TRUE(f.raiseGuestsWaiting(f.building("Place2")));
				ASSERT_TRUE(f.level->startCustomServe(f.building("Place2")));
				for (GBuildingNode* b : levelservices::items(f.level->getBuildings()))
					if (b->getWorkCode() == GBuildingNode::WORK_SERVE)
						b->setOwned(false);
				refresh(f);
			},
			WAY_ANSWER_LACKS, L"%Tutorial_PlayOnServer%", nullptr, nullptr, "Tab4Button", nullptr,
			"someone else's building"},
		{"the tile lacks materials, and no load is within the player's money", "level1", 0, nullptr,
			"%Tutorial1_BuildInn%",
			[&](F& f)
			{
				f.level->getEconomy().setMaterials(0.f);
				f.level->getEconomy().setMoney(6000.f);
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_PlayOnMaterials%", nullptr, nullptr, "Tab4Button", nullptr},
		{"the tile lacks workers, and no training is within the player's money", "level1", 0, nullptr,
			"%Tutorial1_BuildInn%",
			[&](F& f)
			{
				f.level->getEconomy().setWorkers(0, 0);
				f.level->getEconomy().setMoney(6000.f);
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_PlayOnWorkers%", nullptr, nullptr, "Tab5Button", nullptr},
		{"the tile lacks workers, its place up for sale", "level3", 2, nullptr, "%Tutorial3_BuildHall%",
			[&](F& f)
			{
				// The build list stands over the place's page: no Sell shows to keep it, and the way leads on to
				// what the tile lacks.
				f.level->getSelectedBuilding()->setForSale(true);
				f.level->getEconomy().setWorkers(0, 0);
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_TrainWorkers%", "Tab5Button", "the selected building", "Tab5Button", nullptr},
		{"the tile lacks materials", "level1", 0, nullptr, "%Tutorial1_BuildInn%",
			[&](F& f)
			{
				f.level->getEconomy().setMaterials(0.f);
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_TargetLacksMaterials%", "Tab4Button", "the selected building", "Tab4Button",
			nullptr},
		{"the upgrade lacks materials, and every load would leave too little money for it", "level2", 1, nullptr,
			"%Tutorial2_Upgrade%",
			[&](F& f)
			{
				f.level->getEconomy().setMaterials(0.f);
				f.level->getEconomy().setMoney(
					moneyShortAfterTheCheapest(f, f.level->getLevelConfiguration()->getMaterialsOffers(),
						f.level->getUpgradeType(f.building("Place1"))));
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_PlayOnMaterialsMoney%", nullptr, nullptr, "Tab4Button", nullptr,
			"someone else's building"},
		{"the upgrade lacks workers, and every training would leave too little money for it", "level2", 1, nullptr,
			"%Tutorial2_Upgrade%",
			[&](F& f)
			{
				f.level->getEconomy().setMaterials(100000.f);
				f.level->getEconomy().setWorkers(0, 0);
				f.level->getEconomy().setMoney(
					moneyShortAfterTheCheapest(f, f.level->getLevelConfiguration()->getWorkersOffers(),
						f.level->getUpgradeType(f.building("Place1")), static_cast<f32>(upgradeWorkers(f))));
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_PlayOnWorkersMoney%", nullptr, nullptr, "Tab5Button", nullptr,
			"someone else's building"},
		{"the upgrade lacks materials, and a load of too few is on its way", "level2", 1, nullptr,
			"%Tutorial2_Upgrade%",
			[&](F& f)
			{
				f.level->getEconomy().setMaterials(0.f);
				f.level->getEconomy().setMoney(1000000.f);
				GPurchaseOffer* load = f.level->getLevelConfiguration()->getMaterialsOffers()[0].get();
				load->amount = 1.f;
				ASSERT_TRUE(f.level->buyMaterials(load));
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_PlayOnMaterialsLoad%", nullptr, nullptr, "Tab4Button", nullptr,
			"someone else's building"},
		{"the upgrade lacks workers, and a training of too few is on its way", "level2", 1, nullptr,
			"%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_NO_FATAL_FAILURE(trainingOnItsWay(f, 0));
				ASSERT_LT(f.level->getEconomy().getOrderedWorkers(), upgradeWorkers(f));
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_PlayOnWorkersTraining%", nullptr, nullptr, "Tab5Button", nullptr,
			"someone else's building"},
		{"the upgrade lacks workers, and a training of enough is on its way", "level2", 1, nullptr,
			"%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_NO_FATAL_FAILURE(trainingOnItsWay(f, 1));
				ASSERT_GE(f.level->getEconomy().getOrderedWorkers(), upgradeWorkers(f));
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_WorkersComing%", "UpgradeButton", nullptr, "Tab5Button", nullptr,
			"someone else's building"},
		{"the upgrade lacks materials, and a load at the level's discount leaves enough money for it", "level2", 1,
			nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				// The Concert Hall by the road, the player's, takes a tenth off every load: the money falls short of
				// the listed price after the upgrade's cost, not of the price charged.
				f.building("Place4")->setOwned(true);
				f.building("Place4")->setForSale(false);
				f.building("Place4")->setAlertIcon(GBuildingNode::ALERT_NONE);
				refresh(f);
				const f32 discount = f.level->getLevelConfiguration()->getModifierValues().MaterialPriceM;
				ASSERT_LT(discount, 1.f);
				const auto& offers = f.level->getLevelConfiguration()->getMaterialsOffers();
				const f32 listed = moneyShortAfterTheCheapest(f, offers, f.level->getUpgradeType(f.building("Place1")));
				f.level->getEconomy().setMaterials(0.f);
				f.level->getEconomy().setMoney(listed - (1.f - discount) * offers[0]->price + 2.f);
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_TargetLacksMaterials%", "Tab4Button", "the selected building", "Tab4Button",
			nullptr},
		{"the tile waits for materials on their way", "level1", 0, nullptr, "%Tutorial1_BuildInn%",
			[&](F& f)
			{
				f.level->getEconomy().setMaterials(0.f);
				refresh(f);
				ASSERT_NO_FATAL_FAILURE(orderALoad(f));
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_TargetMaterialsComing%", nullptr, nullptr, "Tab5Button", nullptr,
			"the selected building"},
		{"the tile lacks workers, and none comes back", "level1", 0, nullptr, "%Tutorial1_BuildInn%",
			[&](F& f)
			{
				f.level->getEconomy().setWorkers(0, 0);
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_TrainWorkers%", "Tab5Button", "the selected building", "Tab5Button", nullptr},
		{"the tile waits for the workers busy elsewhere", "level1", 0, nullptr, "%Tutorial1_BuildInn%",
			[&](F& f)
			{
				f.level->getEconomy().setWorkers(0, 100);
				refresh(f);
			},
			WAY_TARGET_LACKS, L"%Tutorial_TargetLacksWorkers%", "Tab5Button", "the selected building", "Tab5Button",
			nullptr},
		{"another building's page", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				// A breakdown elsewhere, which the player answers first.
				ASSERT_NO_FATAL_FAILURE(breakDownElsewhere(f));
				GBuildingNode* other = nullptr;
				for (GBuildingNode* b : levelservices::items(f.level->getBuildings()))
					if (b->getAlert() == GBuildingNode::ALERT_BROKEN)
						other = b;
				ASSERT_NO_FATAL_FAILURE(clickOther(f, other->getName().c_str()));
			},
			WAY_BACK_TO_BUILDING, L"%Tutorial_WayBack%", "Place1", "Tab4Button", "Place1", nullptr},
		{"another building's page, where the way back's building takes no press", "level2", 1, nullptr,
			"%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_NO_FATAL_FAILURE(breakDownElsewhere(f));
				GBuildingNode* other = nullptr;
				for (GBuildingNode* b : levelservices::items(f.level->getBuildings()))
					if (b->getAlert() == GBuildingNode::ALERT_BROKEN)
						other = b;
				ASSERT_NO_FATAL_FAILURE(clickOther(f, other->getName().c_str()));
				// A press at the arrow's tip reaches nothing: the way shows no way on, whatever its line was.
				f.building("Place1")->setEnabled(false);
				refresh(f);
			},
			WAY_BACK_TO_BUILDING, L"%Tutorial_PlayOn%", "Place1", nullptr, "Tab5Button", nullptr, "Tab4Button"},
		{"the repair lacks materials, seen from another building's page", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_TRUE(f.raiseBreakdown(f.building("Place1")));
				f.level->getEconomy().setMaterials(0.f);
				ASSERT_NO_FATAL_FAILURE(clickOther(f, "Place2"));
				refresh(f);
			},
			WAY_ANSWER_LACKS, L"%Tutorial_AnswerLacksMaterials%", "Tab4Button", "SellButton", "Tab4Button", nullptr},
		{"back from the build list to the kinds", "level1", 0, nullptr, "%Tutorial1_BuildInn%",
			[&](F& f)
			{
				BaseNode* back = f.shownNode("BackToBuildButton");
				ASSERT_NE(nullptr, back);
				const int missed = f.plays("ButtonMissed");
				f.clickNode(back);
				EXPECT_EQ(missed, f.plays("ButtonMissed")) << "Back was held back";
				refresh(f);
			},
			WAY_BACK_STEP, L"%Tutorial_WayBack%", "HotelsButton", "FactoriesButton", "HotelsButton", nullptr},
		{"another kind's build list over the kinds", "level3", 2, nullptr, "%Tutorial3_Welcome%",
			[&](F& f)
			{
				// Opened while the greeting holds the clock, as its box leaves every press through; the place
				// is the one the next hint asks for, chosen already.
				ASSERT_NO_FATAL_FAILURE(clickOther(f, "Place3"));
				BaseNode* hotels = f.shownNode("HotelsButton");
				ASSERT_NE(nullptr, hotels);
				f.clickNode(hotels);
				ASSERT_NE(nullptr, f.shownOnScreen("HotelsBuildList"));
				f.completeHint(f.currentHint());
				ASSERT_TRUE(f.advanceUntil([&] { return f.currentHint().text == "%Tutorial3_Services%"; }, 2000))
					<< "the tutorial went on to " << f.currentHint().text;
			},
			WAY_BACK_STEP, L"%Tutorial_WayBack%", "BackToBuildButton", "Tab4Button", "BackToBuildButton", nullptr},
		{"a breakdown on the page's building", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_TRUE(f.raiseBreakdown(f.building("Place1")));
				f.level->getEconomy().setMaterials(100000.f);
				refresh(f);
			},
			WAY_ANSWER, L"%Tutorial_AnswerFirst%", "RepairButton", "Tab4Button", "RepairButton", nullptr},
		{"a breakdown on the page's building, its upgrade beyond the money", "level2", 1, nullptr,
			"%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_TRUE(f.raiseBreakdown(f.building("Place1")));
				f.level->getEconomy().setMaterials(100000.f);
				// The repair is within reach, the upgrade after it is not, and no load or training brings money.
				f.level->getEconomy().setMoney(
					static_cast<f32>(f.level->getUpgradeType(f.building("Place1"))->Cost) - 1.f);
				refresh(f);
			},
			WAY_ANSWER, L"%Tutorial_AnswerFirstOutOfReach%", "RepairButton", "Tab4Button", "RepairButton", nullptr},
		{"a buyer's bid for the page's building", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				f.building("Place1")->setForSale(true);
				f.building("Place1")->setBuyRequestActive(true);
				// The page shows the bid once its building is pressed again, as the player does at its alert.
				ASSERT_NO_FATAL_FAILURE(clickOther(f, "Place1"));
				refresh(f);
			},
			WAY_ANSWER, L"%Tutorial_AnswerBid%", "DeclineSellOfferButton", "Tab4Button", "DeclineSellOfferButton",
			nullptr},
		{"a buyer's bid for the chosen place, at the panel's right end", "level3", 2, nullptr, "%Tutorial3_Services%",
			[&](F& f)
			{
				GBuildingNode* place = f.level->getSelectedBuilding();
				ASSERT_NE(nullptr, place);
				place->setForSale(true);
				place->setBuyRequestActive(true);
				ASSERT_NO_FATAL_FAILURE(clickOther(f, place->getName().c_str()));
				refresh(f);
			},
			WAY_ANSWER, L"%Tutorial_AnswerBidPlace%", "AcceptSellOfferButton", "Tab4Button", "DeclineSellOfferButton",
			nullptr},
		{"the repair at work", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_TRUE(f.raiseBreakdown(f.building("Place1")));
				f.level->getEconomy().setMaterials(100000.f);
				ASSERT_TRUE(f.level->startRepair(f.building("Place1")));
				ASSERT_NO_FATAL_FAILURE(breakDownElsewhere(f));
				refresh(f);
			},
			WAY_WORK, L"%Tutorial_WorkFirst%", nullptr, nullptr, "Tab4Button", nullptr},
		{"guests served at the inn", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_TRUE(f.raiseGuestsWaiting(f.building("Place1")));
				ASSERT_TRUE(f.level->startCustomServe(f.building("Place1")));
				ASSERT_NO_FATAL_FAILURE(breakDownElsewhere(f));
				refresh(f);
			},
			WAY_WORK, L"%Tutorial_ServeFirst%", nullptr, nullptr, "Tab4Button", nullptr},
		{"the target on no page a hint led to", "level1", 0, upgradeOnly, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_EQ(nullptr, f.level->getSelectedBuilding());
				ASSERT_NO_FATAL_FAILURE(breakDownElsewhere(f));
				refresh(f);
			},
			WAY_NONE, L"", nullptr, nullptr, "someone else's building", nullptr},
		{"the inn up for sale", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				f.building("Place1")->setForSale(true);
				refresh(f);
			},
			WAY_ON_SALE, L"%Tutorial_TargetOnSale%", "SellButton", "the selected building", "SellButton", nullptr},
		{"the inn up for sale, and the upgrade beyond the money", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				f.building("Place1")->setForSale(true);
				f.level->getEconomy().setMoney(0.f);
				refresh(f);
			},
			WAY_ON_SALE, L"%Tutorial_TargetOnSaleOutOfReach%", "SellButton", "the selected building", "SellButton",
			nullptr},
		{"the upgrade costs more money than the player has", "level2", 1, nullptr, "%Tutorial2_Upgrade%",
			[&](F& f)
			{
				f.level->getEconomy().setMoney(0.f);
				ASSERT_NO_FATAL_FAILURE(breakDownElsewhere(f));
				refresh(f);
			},
			WAY_CANNOT_PRESS, L"%Tutorial_TargetCannotYet%", "UpgradeButton", nullptr, "a building broken down",
			nullptr, "the selected building"},
		{"the upgrade costs more money than the player has, seen from another building's page", "level2", 1, nullptr,
			"%Tutorial2_Upgrade%",
			[&](F& f)
			{
				f.level->getEconomy().setMoney(0.f);
				ASSERT_NO_FATAL_FAILURE(breakDownElsewhere(f));
				GBuildingNode* other = nullptr;
				for (GBuildingNode* b : levelservices::items(f.level->getBuildings()))
					if (b->getAlert() == GBuildingNode::ALERT_BROKEN)
						other = b;
				ASSERT_NO_FATAL_FAILURE(clickOther(f, other->getName().c_str()));
				refresh(f);
			},
			WAY_PLAY_ON, L"%Tutorial_PlayOn%", nullptr, nullptr, "Tab5Button", nullptr, "Tab4Button"},
		{"the tile costs more money than the player has", "level1", 0, nullptr, "%Tutorial1_BuildInn%",
			[&](F& f)
			{
				f.level->getEconomy().setMoney(0.f);
				ASSERT_NO_FATAL_FAILURE(breakDownElsewhere(f));
				refresh(f);
			},
			WAY_CANNOT_PRESS, L"%Tutorial_TargetCannotYet%", "item 0 of HotelsBuildList", nullptr, "BackToBuildButton",
			nullptr},
		{"the chosen place put up for sale", "level3", 2, nullptr, "%Tutorial3_Services%",
			[&](F& f)
			{
				GBuildingNode* place = f.level->getSelectedBuilding();
				ASSERT_NE(nullptr, place);
				place->setForSale(true);
				refresh(f);
			},
			WAY_TARGET, L"", "FactoriesButton", "HotelsButton", "SellButton", nullptr},
		{"the only place to choose still being cleared", "level1", 0, nullptr, "%Tutorial1_SelectPlace%",
			[&](F& f)
			{
				const GBuildingConfiguration* inn = f.level->getBuildingsConfiguration()->getBuilding(id("Camping1"));
				for (const char* place : {"Place2", "Place5"})
				{
					ASSERT_TRUE(f.level->startConstruction(f.building(place), inn));
				}
				ASSERT_TRUE(f.level->startDestroy(f.building("Place4")));
				ASSERT_NO_FATAL_FAILURE(breakDownElsewhere(f));
				refresh(f);
			},
			WAY_PLACE_CLEARING, L"%Tutorial_PlaceClearing%", nullptr, nullptr, "a building broken down", nullptr,
			"someone else's building"},
		{"the target hidden under a hint that holds the clock", "level1", 0, upgradeHoldingTheClock,
			"%Tutorial2_Upgrade%",
			[&](F& f)
			{
				ASSERT_EQ(nullptr, f.level->getSelectedBuilding());
				refresh(f);
			},
			WAY_TARGET, L"", nullptr, nullptr, "someone else's building", nullptr},
		{"the target under its arrow", "level2", 1, nullptr, "%Tutorial2_Upgrade%", [&](F&) {}, WAY_TARGET, L"",
			"UpgradeButton", "the selected building", "UpgradeButton", "%Tutorial2_Wait%"},
		{"an arrow at what the hint holds back", "level2", 1, innArrowAtSomeoneElses, "%Tutorial2_SelectInn%",
			[&](F& f) { refresh(f); }, WAY_TARGET, L"", "Place7", nullptr, "Tab5Button", nullptr, "Place7"},
	};
	// Every state has a row, and every line.
	std::set<EWayState> states;
	std::set<std::wstring> lines;
	for (const SRow& row : rows)
	{
		states.insert(row.state);
		lines.insert(row.line);
	}
	EXPECT_EQ(static_cast<size_t>(WAY_TARGET) + 1, states.size());
	for (const wchar_t* line : GTutorialController::getWayLines())
		EXPECT_TRUE(lines.count(line) != 0) << "no row shows " << fw::core::stringc(line).c_str();

	// The node of the name: see the test's comment.
	const auto nodeOf = [&](const std::string& name) -> BaseNode*
	{
		GBuildingNode* selected = level->getSelectedBuilding();
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (b->isVisible() &&
				((name == "the selected building" && b == selected) ||
					(name == "someone else's building" && !b->isOwnedByThePlayer() && !b->isForSale()) ||
					(name == "a building broken down" && b != selected &&
						b->getAlert() == GBuildingNode::ALERT_BROKEN)))
				return b;
		const std::string item = "item 0 of ";
		if (name.rfind(item, 0) == 0)
			return elementOf(nodeCast<ListNode>(shownOnScreen(name.substr(item.size()))), 0);
		return shownNode(name);
	};
	const auto press = [&](BaseNode* node)
	{
		if (GBuildingNode* b = nodeCast<GBuildingNode>(node))
		{
			ASSERT_NO_FATAL_FAILURE(clickBuilding(b));
		}
		else
			clickNode(node);
	};
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	for (const SRow& row : rows)
	{
		SCOPED_TRACE(row.name);
		ASSERT_NO_FATAL_FAILURE(startAt(row.level, row.index, row.under, row.hints ? row.hints : ""));
		s32 index = controller->getCurrentHint();
		ASSERT_NO_FATAL_FAILURE(row.setUp(*this));
		if (row.state == WAY_CHOOSE_AGAIN || row.state == WAY_LOST || row.state == WAY_DONE)
		{
			// The hint goes on by itself (or back to the one that chose the building), through every hint
			// that can no longer be met, to the next one the player can follow.
			EXPECT_TRUE(
				advanceUntil([&] { return controller->getCurrentHint() != index && currentHint().text == row.next; },
					10000))
				<< "the tutorial did not go on to " << row.next;
			EXPECT_EQ(row.state, controller->getLastEnding());
			continue;
		}
		// The hint the set-up leaves, which the presses leave as it is.
		index = controller->getCurrentHint();
		EXPECT_EQ(row.state, controller->getWay().state);
		EXPECT_EQ(std::wstring(row.line), line());
		if (row.arrowAt)
		{
			BaseNode* at = nodeOf(row.arrowAt);
			ASSERT_TRUE(at && at->isShownInTree()) << row.arrowAt << " does not show";
			ASSERT_NO_FATAL_FAILURE(expectArrowOver(at, row.name));
		}
		else
			EXPECT_TRUE(arrowTips().empty()) << "an arrow shows";
		// Each arrow whole on the screen: one past its edge shows only its tip, or nothing.
		const core::dimension2d<u32> size = device->getVideoDriver()->getScreenSize();
		const core::rectf screenArea(0.f, 0.f, static_cast<f32>(size.Width), static_cast<f32>(size.Height));
		for (const core::rectf& picture : arrowPictures())
			EXPECT_TRUE(
				screenArea.isPointInside(picture.UpperLeftCorner) && screenArea.isPointInside(picture.LowerRightCorner))
				<< "an arrow reaches past the screen's edge: (" << picture.UpperLeftCorner.X << ","
				<< picture.UpperLeftCorner.Y << ")-(" << picture.LowerRightCorner.X << "," << picture.LowerRightCorner.Y
				<< ")";

		// A press is held back only where the screen shows the way on, as the gate judges it.
		const bool wayShown = controller->showsTheWayOn();
		if (row.held)
		{
			EXPECT_TRUE(wayShown)
				<< "a press is held back, and the screen shows no line and no arrow at what takes one";
			BaseNode* held = nodeOf(row.held);
			ASSERT_TRUE(held && held->isShownInTree()) << row.held << " does not show";
			const int missed = plays("ButtonMissed");
			ASSERT_NO_FATAL_FAILURE(press(held));
			EXPECT_EQ(missed + 1, plays("ButtonMissed")) << "the press of " << row.held << " was not held back";
			EXPECT_EQ(index, controller->getCurrentHint());
		}
		else
			EXPECT_FALSE(wayShown) << "the way shows, and the row names nothing it holds back";

		BaseNode* passed = nodeOf(row.passes);
		ASSERT_TRUE(passed && passed->isShownInTree()) << row.passes << " does not show";
		const int missed = plays("ButtonMissed");
		ASSERT_NO_FATAL_FAILURE(press(passed));
		EXPECT_EQ(missed, plays("ButtonMissed")) << "the press of " << row.passes << " was held back";
		if (row.next)
		{
			EXPECT_TRUE(advanceUntil([&] { return currentHint().text == row.next; }, 10000))
				<< "the press did not lead on to " << row.next;
		}
		else
			EXPECT_EQ(index, controller->getCurrentHint());
		if (row.loose)
		{
			BaseNode* loose = nodeOf(row.loose);
			ASSERT_TRUE(loose && loose->isShownInTree()) << row.loose << " does not show";
			const int before = plays("ButtonMissed");
			ASSERT_NO_FATAL_FAILURE(press(loose));
			EXPECT_EQ(before, plays("ButtonMissed")) << "the press of " << row.loose << " was held back";
		}
	}
}

// A press begun while the way let it through lands after the way changed: the workers the build tile
// lacked came back between the button's going down and the press's landing. It goes through all the
// same, as the player meant it when the arrow pointed there.
TEST_F(TutorialOffPath, APressBegunWhileTheWayLetItThroughGoesThroughAfterTheWayChanged)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level1", 0));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_BuildInn%"));
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	level->getEconomy().setWorkers(0, 0);
	level->recalculate();
	screen->update(0);
	advance(100);
	ASSERT_EQ(WAY_TARGET_LACKS, controller->getWay().state);
	BaseNode* tab = shownNode("Tab5Button");
	ASSERT_NE(nullptr, tab);
	ASSERT_NO_FATAL_FAILURE(expectArrowOver(tab, "to the workers the tile lacks"));
	const core::vector2df middle = drawnMiddleOf(device, tab);
	const s32 x = static_cast<s32>(middle.X), y = static_cast<s32>(middle.Y);
	const int missed = plays("ButtonMissed");
	device->postEvent(adoptRef(new CEventInputMouseMove(x, y)).get());
	device->postEvent(adoptRef(new CEventInputMouseLeftDown(x, y)).get());
	// The workers come back from a work that ends just then: nothing lacks any more.
	level->getEconomy().setWorkers(10, 10);
	level->recalculate();
	screen->update(0);
	advance(20);
	ASSERT_NE(WAY_TARGET_LACKS, controller->getWay().state);
	device->postEvent(adoptRef(new CEventInputMouseLeftUp(x, y)).get());
	advance(600);
	EXPECT_EQ(missed, plays("ButtonMissed")) << "the press begun under the way's arrow was held back";
	EXPECT_NE(nullptr, shownOnScreen("Tab5")) << "the Workers page did not open";
}

// The way back points at the inn while a letter waits on it: the click where the arrow points takes the
// letter and opens the inn's page, as the arrow promised, not the letter alone.
TEST_F(TutorialOffPath, AClickOnTheWaysBuildingThatHoldsALetterOpensItsPageToo)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	level->getLevelConfiguration()->getModifierValues().CanReceiveMoneyLetters = true;
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial2_Upgrade%"));
	GBuildingNode* inn = building("Place1");
	GBuildingNode* other = nullptr;
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		if (!other && b != inn && b->isOwnedByThePlayer() && raiseBreakdown(b))
			other = b;
	ASSERT_NE(nullptr, other);
	ASSERT_NO_FATAL_FAILURE(clickBuilding(other));
	ASSERT_EQ(other, level->getSelectedBuilding());
	ASSERT_TRUE(raiseLetter(inn)) << "no letter came to the inn";
	screen->update(0);
	advance(100);
	EXPECT_EQ(L"%Tutorial_WayBack%", line());
	ASSERT_NO_FATAL_FAILURE(expectArrowOver(inn, "back to the inn with its letter"));
	const f32 money = level->getEconomy().getMoney();
	ASSERT_NO_FATAL_FAILURE(clickBuilding(inn));
	advance(100);
	EXPECT_FALSE(level->hasMoneyLetter(inn)) << "the letter was not taken";
	EXPECT_LT(money, level->getEconomy().getMoney());
	EXPECT_EQ(inn, level->getSelectedBuilding()) << "the click took the letter only";
	EXPECT_EQ(L"", line());
}

// A press the hint holds back sounds only as held back: the miss, not the button's click first; one
// that goes through clicks as ever, and no press sounds twice. The level's tabs, Help and the pause
// menu, the page's buttons and each hint's own answer, under hints that wait for a press and under
// ones that wait for a building.
TEST_F(TutorialOffPath, AHeldBackPressSoundsOnlyAsHeldBack)
{
	// A control, and whether the box holds its press back: what its arrow leads to, the page's Back and the
	// pause menu go through, and under a wait that shows no arrow everything does.
	struct SControl
	{
		const char* name;
		bool held;
	};
	struct SCase
	{
		const char* level;
		s32 index;
		const char* under;
		std::vector<SControl> controls;
	};
	const SCase cases[] = {
		{"level1", 0, "%Tutorial1_Hotels%",
			{{"Tab4Button", true}, {"Tab5Button", true}, {"Tab8Button", true}, {"HelpButton", true},
				{"MenuButton", false}, {"JoysButton", true}, {"HotelsButton", false}}},
		{"level1", 0, "%Tutorial1_BuildInn%",
			{{"Tab4Button", true}, {"Tab8Button", true}, {"BackToBuildButton", false}, {"JoysButton", true}}},
		{"level2", 1, "%Tutorial2_Upgrade%",
			{{"Tab5Button", true}, {"HelpButton", true}, {"SellButton", true}, {"UpgradeButton", false}}},
		{"level2", 1, "%Tutorial2_Wait%", {{"AbortButton", false}, {"Tab4Button", false}, {"HelpButton", false}}},
	};
	u32 heldBack = 0, through = 0;
	for (const SCase& c : cases)
	{
		ASSERT_NO_FATAL_FAILURE(startAt(c.level, c.index, c.under, "", [this] { scriptTheMissCue(); }));
		for (const SControl& pressed : c.controls)
		{
			SCOPED_TRACE(std::string(pressed.name) + " under " + c.under);
			const ControlNode* control = nodeCast<ControlNode>(shownNode(pressed.name));
			ASSERT_TRUE(control && control->isEnabled());
			const int missed = plays("ButtonMissed"), clicked = plays("ButtonClick");
			clickNode(control);
			const int misses = plays("ButtonMissed") - missed, clicks = plays("ButtonClick") - clicked;
			EXPECT_EQ(1, misses + clicks) << misses << " misses and " << clicks << " clicks";
			EXPECT_EQ(pressed.held ? 1 : 0, misses) << (pressed.held ? "went through" : "was held back");
			heldBack += misses > 0 ? 1 : 0;
			through += clicks > 0 ? 1 : 0;
			// Back to the screen from the menu or the help the press opened.
			for (u32 guard = 0; activeScene() != screen.get() && guard < 3; ++guard)
			{
				activeScene()->goBack(0, -1, -1);
				advance(1000);
			}
			ASSERT_EQ(screen.get(), activeScene());
		}
	}
	EXPECT_GE(heldBack, 6u);
	EXPECT_GE(through, 6u);
}

// The pointer goes from a build page's tile straight onto what lies in front of the list, the tutorial's
// box or the page's Back button, which takes that move: the tile lets the hover go all the same, and
// the page no longer tells of it, for a tile the player cannot pay for as for a locked one.
TEST_F(TutorialOffPath, ATileLeftForTheBoxOrBackTakesItsLineAway)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level1", 0));
	ASSERT_NO_FATAL_FAILURE(walkTo("%Tutorial1_BuildInn%"));
	ListNode* list = screen->getHotelsBuildList();
	ASSERT_TRUE(list && list->isShownInTree());
	level->getEconomy().setMoney(0.f);
	screen->onLevelStateChanged(nullptr);
	TextNode* line =
		nodeCast<TextNode>(screen->getTab(GGamePlayScene::TAB_HOTELS)->findChildByNameId(id("HintText"), 1));
	BaseNode* back = shownNode("BackToBuildButton");
	BaseNode* box = controller->getWindow();
	ASSERT_TRUE(line && back && box && box->isShownInTree());
	const auto moveTo = [&](const core::vector2df& at)
	{
		device->postEvent(adoptRef(new CEventInputMouseMove(static_cast<s32>(at.X), static_cast<s32>(at.Y))).get());
		advance(10);
	};
	// What takes the pointer at a point, by the scene's own hit test.
	const auto under = [&](const core::vector2df& at) -> BaseNode*
	{ return game->getSceneManager()->getActiveScene()->findPressTaker(core::vector3df(at.X, at.Y, 0.f)); };
	const auto within = [](const BaseNode* node, const BaseNode* root)
	{ return node && (node == root || root->isAncestorOf(node)); };
	const core::vector2df off = drawnMiddleOf(device, line);
	ASSERT_FALSE(within(under(off), list)) << "the page's line lies on the list";
	const core::vector2df onBack = drawnMiddleOf(device, back);
	const core::vector2df onBox = drawnMiddleOf(device, box);
	ASSERT_TRUE(within(under(onBack), back));
	ASSERT_TRUE(within(under(onBox), box));
	moveTo(off);
	ASSERT_EQ("%Hint_BuildTab_Hotels%", text(line->getText()));
	// Back's own line, as it shows for a pointer that comes to it from off the list.
	moveTo(onBack);
	const std::string backLine = text(line->getText());
	moveTo(off);
	BaseNode* costs = screen->getTooltip("MaterialsWorkersTooltipNode");
	BaseNode* lockTip = screen->getTooltip("FeatureInfoNode");
	ASSERT_TRUE(costs && lockTip);
	struct SCase
	{
		const char* tile;
		s32 item;
		bool enabled;
	};
	const SCase tiles[] = {{"the inn the player cannot pay for", 0, false}, {"a locked tile", 1, true}};
	for (const SCase& c : tiles)
		for (const bool toBack : {false, true})
		{
			SCOPED_TRACE(std::string(c.tile) + (toBack ? " left for Back" : " left for the box"));
			ControlNode* tile = nodeCast<ControlNode>(elementOf(list, c.item));
			ASSERT_NE(nullptr, tile);
			ASSERT_EQ(c.enabled, tile->isEnabled());
			const core::vector2df onTile = drawnMiddleOf(device, tile);
			// A tile that takes no press still takes the pointer where it is drawn.
			ASSERT_NE(nullptr, tile->hitTestSubtree(core::vector3df(onTile.X, onTile.Y, 0.f)));
			ASSERT_TRUE(!c.enabled || within(under(onTile), list));
			moveTo(onTile);
			ASSERT_TRUE(tile->isHovered());
			ASSERT_NE("%Hint_BuildTab_Hotels%", text(line->getText())) << "the tile tells nothing of itself";
			moveTo(toBack ? onBack : onBox);
			EXPECT_FALSE(tile->isHovered());
			EXPECT_EQ(toBack ? backLine : "%Hint_BuildTab_Hotels%", text(line->getText()));
			EXPECT_FALSE(costs->isVisible());
			EXPECT_FALSE(lockTip->isVisible());
			moveTo(off);
		}
}

// ---------------------------------------------------------------------------------------------
// Clock.

TEST_F(GamePlayGame, TheClockWarnsFifteenSecondsBeforeTheEndAndEndsOnce)
{
	game->getLevelScores()->getScore("level1").time = 60;
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	levelTimers()->setRunning(false);
	trace.clear();
	struct SCase
	{
		f32 elapsed;
		int almostEnd;
		int timeOver;
		bool warning;
		f32 rotation;
		s32 angle1;
		const char* time;
	};
	const SCase cases[] = {
		{30000.f, 0, 0, false, 180.f, 180, "00:30"},
		{45000.f, 0, 0, false, 270.f, 270, "00:45"},
		{45001.f, 1, 0, true, 270.006f, 270, "00:45"},
		{50000.f, 1, 0, true, 300.f, 300, "00:50"},
		{60000.f, 1, 0, true, 360.f, 360, "01:00"},
		{60001.f, 1, 1, false, 360.f, 360, "01:00"},
		{90000.f, 1, 1, false, 360.f, 360, "01:30"},
	};
	for (const SCase& c : cases)
	{
		clockTo(c.elapsed);
		EXPECT_EQ(c.almostEnd, plays("AlmostEnd")) << c.elapsed;
		EXPECT_EQ(c.timeOver, plays("TimeOver")) << c.elapsed;
		EXPECT_EQ(c.warning, screen->isAlmostEndPlaying()) << c.elapsed;
		EXPECT_NEAR(c.rotation, screen->getLongArrow()->getRotation().Z, 0.01f) << c.elapsed;
		EXPECT_EQ(c.angle1, screen->getEllipse()->getAngle1()) << c.elapsed;
		EXPECT_EQ(c.time, text(screen->getTimeText()->getText())) << c.elapsed;
	}
	EXPECT_EQ("01:00", text(screen->getTargetTimeText()->getText()));
}

TEST_F(GamePlayGame, ALevelWithoutTimeKeepsTheHandUpAndWarnsAtOnce)
{
	game->getLevelScores()->getScore("level1").time = 0;
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	levelTimers()->setRunning(false);
	for (f32 elapsed : {0.f, 5000.f})
	{
		clockTo(elapsed);
		EXPECT_EQ(0.f, screen->getLongArrow()->getRotation().Z);
		EXPECT_EQ(0, screen->getEllipse()->getAngle1()) << "the sector stays full";
		EXPECT_TRUE(screen->isAlmostEndPlaying());
		EXPECT_EQ(1, plays("AlmostEnd"));
	}
}

// ---------------------------------------------------------------------------------------------
// Notices.

TEST_F(GamePlayGame, ANoticeShowsTenSecondsOnceAndAPressHidesIt)
{
	// The level finds its one missing objective when it enters its scene manager; the screen shows
	// the hint as soon as it is entered.
	openHeldLevel("levels/notice/", "levels/level3/Level.oscn");
	ASSERT_EQ("%GamePlay_CompleteHintMoney%", text(level->getCompletionHint()));
	BaseNode* window = screen->getNoticeWindow();
	ASSERT_NE(nullptr, window);
	ASSERT_EQ(1u, screen->getShownNotices().size());
	EXPECT_TRUE(window->isVisible());
	EXPECT_EQ("NavTo", stateOf(window));
	TextNode* noticeText = nodeCast<TextNode>(window->findChildByNameId(id("Text"), 1));
	ASSERT_NE(nullptr, noticeText);
	EXPECT_EQ("%GamePlay_CompleteHintMoney%", text(noticeText->getText()));
	EXPECT_EQ(1, plays("TutorialWindow"));
	EXPECT_LE(screen->getNoticeCountdown(), GGamePlayScene::NOTICE_SHOWN_MS);
	while (screen->getNoticeCountdown() > 20)
		screen->update(20);
	EXPECT_EQ("NavTo", stateOf(window)) << "up for ten seconds";
	screen->update(20);
	EXPECT_EQ("NavFrom", stateOf(window));
	EXPECT_EQ(GGamePlayScene::NOTICE_PAUSE_MS, screen->getNoticeCountdown());
	advance(500);
	EXPECT_FALSE(window->isVisible()) << "hidden once it has faded";
	// The same text never again, however long it stays.
	for (u32 t = 0; t < 40000; t += 20)
		screen->update(20);
	EXPECT_FALSE(window->isVisible());
	EXPECT_EQ(1u, screen->getShownNotices().size());
	EXPECT_EQ(1, plays("TutorialWindow"));

	// The level loaded again starts the notices afresh; a press hides one at once.
	ASSERT_TRUE(screen->loadLevel("levels/notice/", level.get()));
	EXPECT_TRUE(screen->getShownNotices().empty());
	level->checkLevelCompleted();
	screen->update(20);
	ASSERT_EQ("NavTo", stateOf(window));
	press("NoSuchButton");
	EXPECT_EQ("NavFrom", stateOf(window));
	EXPECT_EQ(0, screen->getNoticeCountdown());
	advance(500);
	ASSERT_FALSE(window->isVisible());

	// A notice that empties while it is shown is sent away at the next update.
	ASSERT_TRUE(screen->loadLevel("levels/notice/", level.get()));
	level->checkLevelCompleted();
	screen->update(20);
	ASSERT_EQ("NavTo", stateOf(window));
	ASSERT_GT(screen->getNoticeCountdown(), 20);
	level->getEconomy().setMoney(1e9f);
	level->checkLevelCompleted();
	ASSERT_TRUE(level->getCompletionHint().empty());
	screen->update(20);
	EXPECT_EQ("NavFrom", stateOf(window));
	EXPECT_EQ(0, screen->getNoticeCountdown());
}

// Three objectives take the first three goal boxes, each under the one before; the fourth is hidden.
TEST_F(GamePlayGame, ThreeObjectivesFillThreeGoalBoxesAndHideTheFourth)
{
	writeLevel("levels/three/",
		configuration("1",
			"<Objective Type=\"Money\" Value=\"30000\"/><Objective Type=\"Workers\" Value=\"5\"/>"
			"<Objective Type=\"GuestsCount\" Value=\"12\"/>"));
	ASSERT_TRUE(loadScreen("levels/three/"));
	playPastObjectives();
	screen->refreshGoalLists();
	const core::array<CheckBoxNode*>& goals = screen->getGoalBoxes();
	ASSERT_EQ(4u, goals.size());
	for (u32 i = 0; i < 3; ++i)
	{
		EXPECT_TRUE(goals[i]->isVisible()) << i;
		ASSERT_NE(nullptr, screen->getInfoGoalBox(i));
		EXPECT_TRUE(screen->getInfoGoalBox(i)->isVisible()) << i;
	}
	EXPECT_EQ("%Obj_Workers% (3/5)", text(goals[1]->getText()));
	EXPECT_LT(goals[0]->getPosition().Y, goals[1]->getPosition().Y);
	EXPECT_LT(goals[1]->getPosition().Y, goals[2]->getPosition().Y);
	EXPECT_FALSE(goals[3]->isVisible());
	ASSERT_NE(nullptr, screen->getInfoGoalBox(3));
	EXPECT_FALSE(screen->getInfoGoalBox(3)->isVisible());
}

TEST_F(GamePlayGame, NoNoticesOnTheFirstTwoLevels)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	level->getEconomy().earn(-100000.f);
	level->checkLevelCompleted();
	for (u32 t = 0; t < 1000; t += 20)
		screen->update(20);
	EXPECT_FALSE(screen->getNoticeWindow()->isVisible());
	EXPECT_TRUE(screen->getShownNotices().empty());
}

// Goals met on a first level that do not end it: the player learns what holds it back, but not over a
// tutorial hint on screen.
TEST_F(GamePlayGame, OnTheFirstLevelsMetGoalsThatHoldAreExplainedOnceNoTutorialHintShows)
{
	player->setBool("ShowTipsOn", true);
	ASSERT_NO_FATAL_FAILURE(openHeldLevel("levels/easytutorial/"));
	GTutorialController* tutorial = screen->getTutorialController();
	ASSERT_NE(nullptr, tutorial);
	BaseNode* hintWindow = tutorial->getWindow();
	BaseNode* window = screen->getNoticeWindow();
	ASSERT_TRUE(hintWindow && window);
	ASSERT_TRUE(hintWindow->isVisible()) << "the tip waits on screen";
	GBuildingNode* hotel = building("Place1");
	ASSERT_TRUE(hotel && hotel->isOwnedByThePlayer());
	level->getEconomy().setWorkers(5, 5);
	hotel->setAlertIcon(GBuildingNode::ALERT_DIRTY);
	level->checkLevelCompleted();
	ASSERT_TRUE(level->areObjectivesMet());
	ASSERT_FALSE(level->isLevelCompleted());
	ASSERT_EQ("%GamePlay_CompleteBlocked3Hint%", text(level->getCompletionHint()));
	for (u32 t = 0; t < 1000; t += 20)
		screen->update(20);
	EXPECT_FALSE(window->isVisible()) << "the tip is not covered";

	hintWindow->setVisible(false);
	screen->update(20);
	ASSERT_TRUE(window->isVisible());
	EXPECT_EQ("NavTo", stateOf(window));
	TextNode* noticeText = nodeCast<TextNode>(window->findChildByNameId(id("Text"), 1));
	ASSERT_NE(nullptr, noticeText);
	EXPECT_EQ("%GamePlay_CompleteBlocked3Hint%", text(noticeText->getText()));

	// A hint that comes meanwhile sends the notice away; it comes back once the hint is gone.
	hintWindow->setVisible(true);
	screen->update(20);
	EXPECT_EQ("NavFrom", stateOf(window));
	advance(500);
	EXPECT_FALSE(window->isVisible());
	hintWindow->setVisible(false);
	screen->update(20);
	EXPECT_TRUE(window->isVisible());
	EXPECT_EQ(1u, screen->getShownNotices().size());
}

// A level whose goals are all met waits on what holds it: its reason stays in sight however long the
// level waits, follows a change of reason, and comes back after a press sent it away.
TEST_F(GamePlayGame, AHeldLevelsReasonStaysInSightAndComesBackAfterAPress)
{
	ASSERT_NO_FATAL_FAILURE(openHeldLevel());
	BaseNode* window = screen->getNoticeWindow();
	ASSERT_NE(nullptr, window);
	TextNode* noticeText = nodeCast<TextNode>(window->findChildByNameId(id("Text"), 1));
	ASSERT_NE(nullptr, noticeText);
	GBuildingNode* hotel = building("Place1");
	ASSERT_TRUE(hotel && hotel->isOwnedByThePlayer());
	level->getEconomy().setWorkers(5, 5);
	hotel->setAlertIcon(GBuildingNode::ALERT_DIRTY);
	level->checkLevelCompleted();
	ASSERT_TRUE(level->areObjectivesMet());
	ASSERT_EQ("%GamePlay_CompleteBlocked3Hint%", text(level->getCompletionHint()));
	const auto updateFor = [this](s32 ms)
	{
		for (s32 t = 0; t < ms; t += 20)
			screen->update(20);
	};
	updateFor(20);
	ASSERT_TRUE(window->isVisible());
	// Long past the time a notice of a goal stays up.
	updateFor(3 * GGamePlayScene::NOTICE_SHOWN_MS);
	EXPECT_TRUE(window->isVisible());
	EXPECT_EQ("NavTo", stateOf(window));
	EXPECT_EQ("%GamePlay_CompleteBlocked3Hint%", text(noticeText->getText()));

	// Another reason takes its place at once.
	hotel->setAlertIcon(GBuildingNode::ALERT_BROKEN);
	level->checkLevelCompleted();
	ASSERT_EQ("%GamePlay_CompleteBlocked2Hint%", text(level->getCompletionHint()));
	updateFor(20);
	EXPECT_EQ("NavTo", stateOf(window));
	EXPECT_EQ("%GamePlay_CompleteBlocked2Hint%", text(noticeText->getText()));

	// A press sends it away for a while; while the level holds, it comes back.
	press("NoSuchButton");
	EXPECT_EQ("NavFrom", stateOf(window));
	advance(500);
	EXPECT_FALSE(window->isVisible());
	updateFor(GGamePlayScene::NOTICE_RETURN_MS - 600);
	EXPECT_FALSE(window->isVisible()) << "not at once";
	updateFor(1000);
	EXPECT_TRUE(window->isVisible());
	EXPECT_EQ("NavTo", stateOf(window));
	EXPECT_EQ("%GamePlay_CompleteBlocked2Hint%", text(noticeText->getText()));
	EXPECT_EQ(2u, screen->getShownNotices().size()) << "each reason is listed once";
}

// ---------------------------------------------------------------------------------------------
// Messages.

TEST_F(GamePlayGame, TheScreenRefreshesOnTheLevelsMessages)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	level->getEconomy().earn(1234567.f - level->getEconomy().getMoney());
	EXPECT_TRUE(screen->onEvent(adoptRef(new GLevelStateChangedMessage).get()));
	EXPECT_EQ("MoneyDollar 1,234,567", text(screen->getMoneyText()->getText()));
	EXPECT_EQ("3/3", text(screen->getWorkersAmountText()->getText()));
	EXPECT_EQ("200", text(screen->getMaterialsAmountText()->getText()));
	const core::array<CheckBoxNode*>& goals = screen->getGoalBoxes();
	ASSERT_EQ(4u, goals.size());
	EXPECT_TRUE(goals[0]->isChecked()) << "money met";
	EXPECT_FALSE(goals[2]->isChecked());
	ASSERT_NE(nullptr, screen->getInfoGoalBox(0));
	EXPECT_TRUE(screen->getInfoGoalBox(0)->isChecked());
	// 4099 is taken and changes nothing; the messages the level answers are not the screen's.
	EXPECT_TRUE(screen->onEvent(adoptRef(new CUnusedMessage).get()));
	EXPECT_FALSE(screen->onEvent(adoptRef(new GPauseRequestMessage(false)).get()));

	// A selection of nothing, or of a building without a type, shows the level's information.
	GBuildingSelectionChangedMessage none(nullptr, nullptr);
	EXPECT_TRUE(screen->onBuildingSelectionChanged(&none));
	EXPECT_EQ(GGamePlayScene::TAB_LEVEL_INFO, screen->getActionsTabScene()->getActiveTabIndex());
	GBuildingNode* foreign = building("Place3");
	GBuildingSelectionChangedMessage notOwned(foreign, foreign);
	screen->onBuildingSelectionChanged(&notOwned);
	EXPECT_EQ(GGamePlayScene::TAB_NOT_OWNED, screen->getActionsTabScene()->getActiveTabIndex());
	GBuildingNode* hotel = building("Place1");
	GBuildingSelectionChangedMessage owned(hotel, nullptr);
	screen->onBuildingSelectionChanged(&owned);
	EXPECT_EQ(GGamePlayScene::TAB_OWNED_BUILDING, screen->getActionsTabScene()->getActiveTabIndex());
	GBuildingNode* empty = building("Place2");
	GBuildingSelectionChangedMessage emptyPlace(empty, hotel);
	screen->onBuildingSelectionChanged(&emptyPlace);
	EXPECT_EQ(GGamePlayScene::TAB_EMPTY_PLACE, screen->getActionsTabScene()->getActiveTabIndex());
}

TEST_F(GamePlayGame, AFirstLevelBuildingAdvancesTheBuildingAchievementsButAnUpgradeDoesNot)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GAchievementsProgress* achievements = game->getAchievements();
	GBuildingNode* hotel = building("Place1");
	ASSERT_NE(nullptr, hotel->getType());
	const s32 before = achievements->getProgress(4);
	const s32 level = hotel->getType()->Level;
	screen->onEvent(adoptRef(new GConstructionDoneMessage(hotel, hotel->getType())).get());
	EXPECT_EQ(level == 1 ? before + 1 : before, achievements->getProgress(4));
	GBuildingConfiguration* upgraded = game->getBuildings()->getBuilding(id("Camping2"));
	ASSERT_NE(nullptr, upgraded);
	ASSERT_NE(1, upgraded->Level);
	hotel->setType(upgraded, false);
	const s32 after = achievements->getProgress(4);
	screen->onEvent(adoptRef(new GConstructionDoneMessage(hotel, upgraded)).get());
	EXPECT_EQ(after, achievements->getProgress(4));
}

// Achievements earned while the in-game menu or another pop-up covers the screen wait for the
// screen: a pop-up opens only over the screen itself, one after another.
TEST_F(GamePlayGame, AchievementsEarnedUnderAMenuOrAPopUpWaitForTheScreen)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GAchievementsProgress* achievements = game->getAchievements();
	GBuildingNode* hotel = building("Place1");
	ASSERT_TRUE(hotel->getType() && hotel->getType()->Level == 1);
	const auto nearlyEarned = [&](u32 index)
	{ achievements->addProgress(index, achievements->getTarget(index) - 1 - achievements->getProgress(index)); };
	const auto built = [&] { screen->onEvent(adoptRef(new GConstructionDoneMessage(hotel, hotel->getType())).get()); };
	const auto closeTop = [&]
	{
		activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
	};

	// Under the in-game menu: queued; shown over the screen once the menu has gone.
	press("MenuButton");
	advance(1000);
	ASSERT_EQ("InGameMenu", std::string(activeScene()->getName().c_str()));
	nearlyEarned(4);
	built();
	advance(500);
	EXPECT_EQ("InGameMenu", std::string(activeScene()->getName().c_str())) << "a pop-up over the menu";
	EXPECT_EQ(1u, screen->getPendingAchievements().size());
	closeTop();
	SceneNode* first = activeScene();
	ASSERT_TRUE(first->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE));
	EXPECT_EQ(screen.get(), first->getPreviousScene());
	EXPECT_TRUE(screen->getPendingAchievements().empty());

	// Under that pop-up: the next waits for it to close, then comes over the screen.
	nearlyEarned(5);
	built();
	advance(500);
	EXPECT_EQ(first, activeScene()) << "a pop-up over a pop-up";
	closeTop();
	SceneNode* second = activeScene();
	ASSERT_TRUE(second->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE));
	EXPECT_EQ(screen.get(), second->getPreviousScene());
	closeTop();
	EXPECT_EQ(screen.get(), activeScene());
}

// ---------------------------------------------------------------------------------------------
// Completion.

class CompletionGame : public GamePlayGame
{
protected:
	// The one objective met: the level finds itself complete and posts it.
	void finishObjectives()
	{
		level->getEconomy().setWorkers(4, 4);
		level->checkLevelCompleted();
	}
	void complete(f32 elapsed)
	{
		openHeldLevel();
		ASSERT_FALSE(level->isLevelCompleted());
		level->getEconomy().advanceClock(static_cast<u32>(elapsed));
		trace.clear();
		finishObjectives();
		ASSERT_TRUE(level->isLevelCompleted());
		step(10);
	}
	// What opened over the screen, one after another, each closed in turn.
	std::vector<std::string> panels()
	{
		std::vector<std::string> opened;
		for (int i = 0; i < 5; ++i)
		{
			advance(1000);
			SceneNode* top = activeScene();
			if (top == screen.get())
				break;
			if (top->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE))
				opened.push_back("achievement");
			else if (top->isOfType(NODE_TYPE_GAME_LEVEL_COMPLETED_SCENE))
			{
				opened.push_back("completed");
				EXPECT_EQ(level.get(), static_cast<GLevelCompletedScene*>(top)->getLevelScene());
				break;
			}
			else
				opened.push_back(top->getName().c_str());
			top->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		}
		return opened;
	}
};

TEST_F(CompletionGame, AFirstCompletionUnlocksTheNextLevelAndRecordsScoreAndTime)
{
	player->setInt("MaxUnlockedLevelIndex", 3);
	player->setInt("LevelIndex", 4);
	player->setInt("ShowTutorialLevel", 1);
	player->setString("Scores", "5;6");
	player->setString("Times", "");
	complete(400000.f);
	EXPECT_EQ("4", saved("MaxUnlockedLevelIndex"));
	EXPECT_EQ("5", saved("LevelIndex"));
	EXPECT_EQ("4", saved("ShowTutorialLevel"));
	EXPECT_EQ("5;6;0;0;1000", saved("Scores")) << "padded, the score past the level time";
	EXPECT_EQ("0;0;0;0;400000", saved("Times"));
	EXPECT_EQ(1, game->getAchievements()->getProgress(10));
	EXPECT_EQ(1000.f, level->getEconomy().getScore()) << "the whole score is gained";
	EXPECT_EQ(1, plays("LevelCompleted"));
	EXPECT_EQ(std::vector<std::string>{"completed"}, panels());
}

TEST_F(CompletionGame, TheExpertScoreTakesTheLevelTimeItself)
{
	struct SCase
	{
		f32 elapsed;
		const char* score;
	};
	const SCase cases[] = {{300000.f, "1500"}, {300001.f, "1000"}};
	for (const SCase& c : cases)
	{
		player->setInt("MaxUnlockedLevelIndex", -1);
		player->setInt("LevelIndex", 0);
		player->setString("Scores", "");
		complete(c.elapsed);
		EXPECT_EQ(c.score, saved("Scores")) << c.elapsed;
		game->getSceneManager()->setActiveScene(menu, -1);
		advance(1000);
	}
}

// The clock stands at the win on the time the profile records and the map shows (the stored
// milliseconds in minutes and seconds), though the screen last updated it a step before.
TEST_F(CompletionGame, TheClockAtTheWinShowsTheTimeRecordedForTheMap)
{
	struct SCase
	{
		u32 elapsed;
		const char* clock;
	};
	const SCase cases[] = {{329000, "05:29"}, {329001, "05:29"}, {329999, "05:29"}, {330000, "05:30"}};
	for (const SCase& c : cases)
	{
		player->setInt("MaxUnlockedLevelIndex", -1);
		player->setInt("LevelIndex", 0);
		player->setString("Times", "");
		openHeldLevel();
		clockTo(static_cast<f32>(c.elapsed - 10));
		level->getEconomy().advanceClock(10);
		finishObjectives();
		ASSERT_TRUE(level->isLevelCompleted());
		step(10);
		const std::string stored = saved("Times");
		ASSERT_EQ(std::to_string(c.elapsed), stored) << "the profile keeps whole milliseconds";
		EXPECT_EQ(c.clock, text(formatTimeMinutesSeconds(static_cast<u32>(std::stoul(stored))))) << c.elapsed;
		EXPECT_EQ(c.clock, text(screen->getTimeText()->getText())) << c.elapsed;
		game->getSceneManager()->setActiveScene(menu, -1);
		advance(1000);
	}
}

TEST_F(CompletionGame, AReplayKeepsTheUnlockedLevelAndABetterStoredScore)
{
	player->setInt("MaxUnlockedLevelIndex", 6);
	player->setInt("LevelIndex", 2);
	player->setInt("ShowTutorialLevel", 6);
	player->setString("Scores", "1;1;5000");
	player->setString("Times", "9;9;500000");
	complete(400000.f);
	EXPECT_EQ("6", saved("MaxUnlockedLevelIndex"));
	EXPECT_EQ("2", saved("LevelIndex"));
	EXPECT_EQ("6", saved("ShowTutorialLevel"));
	EXPECT_EQ("1;1;5000", saved("Scores"));
	EXPECT_EQ("9;9;400000", saved("Times")) << "a faster time replaces the old";
	EXPECT_EQ(0, game->getAchievements()->getProgress(10));
	EXPECT_EQ(0.f, level->getEconomy().getScore()) << "nothing gained";
}

TEST_F(CompletionGame, ExpertAndFirstCompletionShowTwoPopUpsElevenFirstThenThePanel)
{
	player->setInt("MaxUnlockedLevelIndex", 0);
	player->setInt("LevelIndex", 1);
	player->setString("Scores", "");
	GAchievementsProgress* achievements = game->getAchievements();
	achievements->addProgress(10, achievements->getTarget(10) - 1 - achievements->getProgress(10));
	achievements->addProgress(11, achievements->getTarget(11) - 1 - achievements->getProgress(11));
	complete(1000.f);
	ASSERT_EQ(1u, screen->getPendingAchievements().size()) << "11 is on show";
	EXPECT_EQ(10, screen->getPendingAchievements()[0]);
	EXPECT_TRUE(achievements->isEarned(10));
	EXPECT_TRUE(achievements->isEarned(11));
	EXPECT_EQ((std::vector<std::string>{"achievement", "achievement", "completed"}), panels());
	EXPECT_NE(std::string::npos, saved("AchievementsProgress").find(std::to_string(achievements->getTarget(11))));
	// An expert result again, on a level whose best is already the expert score: no more progress.
	const s32 expert = achievements->getProgress(11);
	game->getSceneManager()->setActiveScene(menu, -1);
	advance(1000);
	player->setInt("LevelIndex", 1);
	complete(1000.f);
	EXPECT_EQ(expert, achievements->getProgress(11));
}

// A win that also earns an achievement shows the pop-up, then the results panel, whether the level
// found its goals met by play or only the word of its completion came (as the test build's key
// sends it). The result is stored once: a second word stores nothing under the index the first one
// moved on to, a level never played, and earns nothing more.
TEST_F(CompletionGame, AWinThatEarnsAnAchievementShowsItThenTheResultsAndIsStoredOnce)
{
	struct SCase
	{
		const char* how;
		bool byPlay;
	};
	for (const SCase& c : {SCase{"goals met by play", true}, SCase{"the word alone", false}})
	{
		SCOPED_TRACE(c.how);
		player->setInt("MaxUnlockedLevelIndex", 0);
		player->setInt("LevelIndex", 1);
		player->setString("Scores", "900");
		player->setString("Times", "1");
		GAchievementsProgress* achievements = game->getAchievements();
		achievements->reset();
		achievements->addProgress(10, achievements->getTarget(10) - 1);
		openHeldLevel();
		level->getEconomy().advanceClock(400000);
		if (c.byPlay)
		{
			finishObjectives();
			ASSERT_TRUE(level->isLevelCompleted());
		}
		else
		{
			level->postEventToParent(ROUTE_SELF_UP, adoptRef(new GLevelCompletedMessage).get());
		}
		step(10);
		EXPECT_TRUE(achievements->isEarned(10));
		EXPECT_EQ((std::vector<std::string>{"achievement", "completed"}), panels());
		EXPECT_EQ("900;1000", saved("Scores"));
		EXPECT_EQ("2", saved("LevelIndex"));
		const s32 progress = achievements->getProgress(10);
		SceneNode* panel = activeScene();
		level->postEventToParent(ROUTE_SELF_UP, adoptRef(new GLevelCompletedMessage).get());
		step(10);
		advance(500);
		EXPECT_EQ(panel, activeScene());
		EXPECT_EQ("900;1000", saved("Scores"));
		EXPECT_EQ("1;400000", saved("Times"));
		EXPECT_EQ("1", saved("MaxUnlockedLevelIndex"));
		EXPECT_EQ("2", saved("LevelIndex"));
		EXPECT_EQ(progress, achievements->getProgress(10));
		game->getSceneManager()->setActiveScene(menu, -1);
		advance(1000);
	}
}

TEST_F(CompletionGame, AnIndexOutsideTheMapIsNeverStored)
{
	// The map's own count: one past its last location.
	const s32 pastTheLast = game->getLocationCount();
	ASSERT_EQ(39, pastTheLast);
	for (s32 index : {-3, pastTheLast, 1000000})
	{
		player->setInt("MaxUnlockedLevelIndex", 0);
		player->setInt("LevelIndex", index);
		player->setString("Scores", "7");
		player->setString("Times", "8");
		player->save();
		complete(1000.f);
		EXPECT_EQ("7", saved("Scores")) << index;
		EXPECT_EQ("8", saved("Times")) << index;
		EXPECT_EQ("0", saved("MaxUnlockedLevelIndex")) << index;
		EXPECT_EQ(std::vector<std::string>{"completed"}, panels()) << "the panel still opens";
		game->getSceneManager()->setActiveScene(menu, -1);
		advance(1000);
	}
}

TEST_F(CompletionGame, ThePanelWaitsForTheScreenAndOpensOnce)
{
	player->setInt("MaxUnlockedLevelIndex", 6);
	player->setInt("LevelIndex", 2);
	openHeldLevel();
	press("MenuButton");
	advance(1000);
	ASSERT_EQ("InGameMenu", std::string(activeScene()->getName().c_str()));
	finishObjectives();
	advance(500);
	EXPECT_EQ("InGameMenu", std::string(activeScene()->getName().c_str())) << "never over a menu";
	activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(1000);
	ASSERT_TRUE(activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_COMPLETED_SCENE));
	EXPECT_TRUE(screen->isCompletedSceneOpened());
	SceneNode* panel = activeScene();
	screen->onEvent(adoptRef(new GLevelCompletedMessage).get());
	advance(500);
	EXPECT_EQ(panel, activeScene()) << "once";
}

// Once the level is won, what the tutorial, its tips and the notice said of it no longer holds: the
// box on show goes, and none comes back behind the results.
TEST_F(CompletionGame, OnceTheLevelIsWonTheNoticeAndTheTutorialsBoxGo)
{
	for (const bool notice : {false, true})
	{
		SCOPED_TRACE(notice ? "the notice" : "a tip");
		player->setBool("ShowTipsOn", true);
		BaseNode* box = nullptr;
		if (notice)
		{
			ASSERT_NO_FATAL_FAILURE(openHeldLevel("levels/notice/", "levels/level3/Level.oscn"));
			level->checkLevelCompleted();
			screen->update(20);
			box = screen->getNoticeWindow();
		}
		else
		{
			ASSERT_TRUE(loadScreen("levels/easytutorial/"));
			playPastObjectives();
			ASSERT_NE(nullptr, screen->getTutorialController());
			box = screen->getTutorialController()->getWindow();
		}
		ASSERT_TRUE(box && box->isVisible());
		const CRefHolder<BaseNode> held(box);
		screen->onEvent(adoptRef(new GLevelCompletedMessage).get());
		advance(100);
		EXPECT_TRUE(!box->isVisible() || !box->getParent()) << "the box stays over the results";
		// The results panel up, the screen's updates go on under it.
		for (u32 ms = 0; ms < 30000; ms += 500)
		{
			screen->update(500);
			ASSERT_TRUE(!box->isVisible() || !box->getParent()) << "the box came back after " << ms << " ms";
		}
		EXPECT_EQ(nullptr, screen->getTutorialController());
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
}

TEST_F(CompletionGame, ALevelCompletedUnderTheObjectivesPanelShowsItsResultsWhenThePanelCloses)
{
	player->setInt("MaxUnlockedLevelIndex", 6);
	player->setInt("LevelIndex", 2);
	ASSERT_TRUE(loadScreen("levels/easy/", "levels/level1/Level.oscn"));
	openScreen();
	ASSERT_TRUE(activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE));
	finishObjectives();
	advance(500);
	ASSERT_TRUE(activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE)) << "never over a panel";
	activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(1000);
	EXPECT_TRUE(activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_COMPLETED_SCENE));
	EXPECT_TRUE(screen->isCompletedSceneOpened());
}

TEST_F(CompletionGame, WithoutAPlayerNothingIsStoredAndThePanelStillOpens)
{
	openHeldLevel();
	CProfileManagerSingleton::Instance().setActiveProfile(-1);
	const s32 before = game->getAchievements()->getProgress(10);
	finishObjectives();
	step(10);
	EXPECT_EQ(1500.f, level->getEconomy().getScore());
	EXPECT_EQ(before, game->getAchievements()->getProgress(10));
	EXPECT_EQ(std::vector<std::string>{"completed"}, panels());
	CProfileManagerSingleton::Instance().setActiveProfile(0);
}
} // namespace

namespace
{
TEST_F(GamePlayGame, TheOwnedBuildingsButtonsFollowItsTypeAndFeatures)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	// The game's types have one feature at most: a copy of one gets a second, as the page lays
	// out two feature buttons.
	const GBuildingConfiguration* withFeature = nullptr;
	for (const auto& entry : game->getBuildings()->getBuildings())
		if (!entry.second->ActiveFeatures.empty() && entry.second->Level > 0)
			withFeature = entry.second.get();
	ASSERT_NE(nullptr, withFeature) << "a building type with a feature";
	const CRefHolder<GBuildingConfiguration> featured = adoptRef(new GBuildingConfiguration(*withFeature));
	featured->ActiveFeatures.push_back(featured->ActiveFeatures[0]);
	featured->ActiveFeatures[1].ButtonName = id("FeatureButton2");
	GBuildingNode* hotel = building("Place1");
	hotel->setType(featured.get(), false);
	// A service building comes unfinished; finished, its feature can run.
	hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
	// The player's upgrades unlock the first feature only: the second stays locked.
	level->setLevelUpgradeEffects(adoptRef<IGLevelUpgradeEffects>(new CFirstFeaturesAllowed(1)).get());
	ASSERT_TRUE(hotel->isFeatureUnlocked(0));
	ASSERT_FALSE(hotel->isFeatureUnlocked(1));
	BaseNode* tab = screen->getTab(GGamePlayScene::TAB_OWNED_BUILDING);
	ASSERT_NE(nullptr, tab);
	BaseNode* page = tab->findChildByNameId(id("JoyButtonsNode"), 1);
	ASSERT_NE(nullptr, page);
	auto button = [page](const char* name) { return nodeCast<ButtonNode>(page->findChildByNameId(id(name), 1)); };
	ButtonNode* sell = button("SellButton");
	ButtonNode* destroy = button("DestroyButton");
	ButtonNode* first = button("ActiveFeature1Button");
	ButtonNode* second = button("ActiveFeature2Button");
	ASSERT_TRUE(sell && destroy && first && second);
	level->getEconomy().setMoney(featured->ActiveFeatures[0].MoneyCost);
	screen->updateBuildingCommandButtons(hotel, page);
	EXPECT_FALSE(sell->isVisible());
	EXPECT_TRUE(destroy->isVisible());
	EXPECT_TRUE(first->isVisible());
	EXPECT_TRUE(second->isVisible());
	EXPECT_EQ(core::vector3df(564.f, 10.f, 0.f), first->getPosition());
	EXPECT_EQ(core::vector3df(685.f, 10.f, 0.f), second->getPosition());
	EXPECT_TRUE(first->isEnabled());
	// A dollar short of the first feature's price: its press would start nothing.
	level->getEconomy().setMoney(featured->ActiveFeatures[0].MoneyCost - 1.f);
	screen->updateBuildingCommandButtons(hotel, page);
	EXPECT_FALSE(first->isEnabled());
	level->getEconomy().setMoney(featured->ActiveFeatures[0].MoneyCost);
	screen->updateBuildingCommandButtons(hotel, page);
	// Locked, the second shows the lock and cannot be pressed, money or not.
	EXPECT_FALSE(second->isEnabled());
	EXPECT_EQ(id("Game_U"), second->getTemplateName());
	// Unlocked, it shows its own look and can start.
	level->setLevelUpgradeEffects(adoptRef<IGLevelUpgradeEffects>(new CFirstFeaturesAllowed(2)).get());
	ASSERT_TRUE(hotel->isFeatureUnlocked(1));
	screen->updateBuildingCommandButtons(hotel, page);
	EXPECT_TRUE(second->isEnabled());
	EXPECT_EQ(id("FeatureButton2"), second->getTemplateName());
	// Without a type nothing changes; a null building is no building.
	screen->updateBuildingCommandButtons(nullptr, page);
	EXPECT_TRUE(first->isVisible());

	// The gauge of a button whose look has two sprites first: the top shortens as the fill grows.
	BaseNode* hotelPanel = tab->findChildByNameId(id("HotelButtonsNode"), 1);
	ASSERT_NE(nullptr, hotelPanel);
	ButtonNode* gauged = nodeCast<ButtonNode>(hotelPanel->findChildByNameId(id("UpgradeButton"), 1));
	ASSERT_NE(nullptr, gauged);
	ASSERT_NE(nullptr, gauged->getTemplateRoot());
	ASSERT_GE(gauged->getTemplateRoot()->getChildren().size(), 2u);
	BaseNode* top = gauged->getTemplateRoot()->getChildren()[0];
	BaseNode* fill = gauged->getTemplateRoot()->getChildren()[1];
	struct SCase
	{
		f32 value;
		f32 topHeight;
		bool fillShown;
		f32 fillHeight;
	};
	const SCase cases[] = {{-1.f, 101.f, false, 0.f}, {0.f, 96.f, true, 5.f}, {0.5f, 50.f, true, 51.f},
		{1.f, 5.f, true, 96.f}};
	for (const SCase& c : cases)
	{
		screen->setFeatureGauge(gauged, c.value);
		EXPECT_EQ(c.topHeight, top->getBounds().Y) << c.value;
		EXPECT_EQ(c.fillShown, fill->isVisible()) << c.value;
		if (c.fillShown)
		{
			EXPECT_EQ(c.fillHeight, fill->getBounds().Y) << c.value;
			EXPECT_EQ(core::vector3df(0.f, c.topHeight, 0.01f), fill->getPosition()) << c.value;
		}
	}
}

// The picture a sign of a building shows: that of its sprite named Icon.
std::string iconPicture(const BaseNode* sign)
{
	const SpriteNode* sprite = sign ? nodeCast<SpriteNode>(sign->findChildByNameId(id("Icon"), 1)) : nullptr;
	if (!sprite)
		return "<no Icon sprite>";
	if (!sprite->isVisible())
		return "<hidden>";
	return sprite->getAtlasTexture() ? sprite->getAtlasTexture()->getContentReference().getName().c_str()
									 : "<no picture>";
}

// Guests waiting for meals, for tickets or for another service each show their own sign over the
// building, and a breakdown the repair sign: each made from the game's template of that name.
TEST_F(GamePlayGame, EachRequestAndABreakdownShowTheirOwnSignFromTheGamesTemplates)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	// The null driver makes no pictures: the level's collection loaded anew where textures are made,
	// as the game loads it.
	const CScopedTexturingDriver texturing(device);
	const CRefHolder<BaseNode> templates = load<BaseNode>("levels/common/TemplateCollection.oscn");
	TemplateCollectionNode* collection = nodeCast<TemplateCollectionNode>(templates.get());
	ASSERT_NE(nullptr, collection);
	SceneManager* levels = game->getLevelSceneManager();
	const CRefHolder<TemplateCollectionNode> gamesOwn(levels->getTemplateCollection());
	ASSERT_NE(nullptr, gamesOwn.get());
	levels->setTemplateCollection(collection);
	GBuildingNode* hotel = building("Place1");
	ASSERT_NE(nullptr, hotel);
	struct SCase
	{
		const char* what;
		s32 alert;
		const char* sign;
		const char* picture;
	};
	const SCase cases[] = {
		{"meals", 4, "CateringRequestIcon", "RequestCatering.png"},
		{"tickets", 5, "TicketsRequestIcon", "RequestTickets.png"},
		{"another service", 6, "RequestIcon", "Request.png"},
		{"a breakdown", GBuildingNode::ALERT_BROKEN, "RepairIcon", "Repair.png"},
	};
	std::set<std::string> pictures;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		const BaseNode* shipped = templates->findChildByNameId(id(c.sign), 1);
		ASSERT_NE(nullptr, shipped) << c.sign << " is not among the game's templates";
		const std::string picture = iconPicture(shipped);
		EXPECT_TRUE(std::regex_search(picture, std::regex(std::string("(^|/)") + c.picture + "$"))) << picture;
		hotel->setAlertIcon(c.alert);
		BaseNode* sign = hotel->findChildByNameId(id(c.sign), 1);
		ASSERT_NE(nullptr, sign) << "no " << c.sign << " under the building; it shows "
								 << (hotel->getAlertIcon() ? hotel->getAlertIcon()->getName().c_str() : "none");
		EXPECT_EQ(hotel->getAlertIcon(), sign);
		EXPECT_TRUE(sign->isVisible());
		EXPECT_EQ(picture, iconPicture(sign));
		pictures.insert(iconPicture(sign));
	}
	EXPECT_EQ(4u, pictures.size()) << "each sign its own picture";
	hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
	EXPECT_EQ(nullptr, hotel->getAlertIcon());
	levels->setTemplateCollection(gamesOwn.get());
}
} // namespace

// Under every box of level 2's tutorial the inn's guests wait for their meals, the player opens the inn's
// page, waits a while and presses an enabled Serve: the guests are served, or the miss sounds where the
// box holds the press back. A click alone never leaves the request standing.
TEST_F(TutorialOffPath, ServeUnderEveryBoxOfLevelTwoServesOrSoundsTheMiss)
{
	ASSERT_NO_FATAL_FAILURE(loadShipped("level2", 1));
	scriptTheMissCue();
	GBuildingNode* inn = building("Place1");
	GBuildingNode* depot = building("Place8");
	ASSERT_TRUE(inn && depot);
	u32 served = 0;
	for (u32 round = 0; round < 40 && controller->getCurrentHint() >= 0 &&
		 controller->getCurrentHint() < static_cast<s32>(hints.size());
		 ++round)
	{
		const s32 index = controller->getCurrentHint();
		const SWalkedHint& hint = hints[static_cast<u32>(index)];
		SCOPED_TRACE(hint.text);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		advance(600);
		if (inn->isOwnedByThePlayer() && inn->getWorkCode() == GBuildingNode::WORK_NONE &&
			inn->getAlert() == GBuildingNode::ALERT_NONE && typeNameOf(inn).rfind("Camping", 0) == 0)
		{
			// The depot's trucks bring the meals.
			depot->setType(game->getBuildings()->getBuilding(id("TruckStation")), false);
			depot->setOwned(true);
			depot->setAlertIcon(GBuildingNode::ALERT_NONE);
			inn->setAlertIcon(4);
			ASSERT_NO_FATAL_FAILURE(clickBuilding(inn));
			advance(3800);
			const ControlNode* serve = nodeCast<ControlNode>(shownOnScreen("CustomServeButton"));
			if (serve && serve->isEnabled())
			{
				const int clicks = plays("ButtonClick");
				const int misses = plays("ButtonMissed");
				clickNode(serve);
				// What came under the pointer where Serve stood (Upgrade) is in sight before the next press there.
				playFramed(400 + SceneNode::PRESS_GUARD_MS);
				const bool answered = !GBuildingNode::isRequest(inn->getAlert());
				served += answered ? 1 : 0;
				EXPECT_TRUE(answered || plays("ButtonMissed") > misses)
					<< "the press went without a word: " << plays("ButtonClick") - clicks << " click(s)";
			}
			if (GBuildingNode::isRequest(inn->getAlert()))
				inn->setAlertIcon(GBuildingNode::ALERT_NONE);
			// The trucks come back while the level runs; a box that holds the clock keeps them out.
			advanceUntil([&] { return depot->getWorkCode() == GBuildingNode::WORK_NONE; }, 60000);
		}
		if (controller->getCurrentHint() != index)
			continue;
		ASSERT_NO_FATAL_FAILURE(completeHint(hint));
		ASSERT_TRUE(advanceUntil([&] { return controller->getCurrentHint() != index; }, 130000))
			<< hint.text << " did not end";
	}
	EXPECT_GE(served, 3u) << "Serve was pressed under too few boxes to tell";
}

// On a busy machine a frame takes 30 to 70 ms, and the presses of a burst come between frames, a press and
// its release often in the same pass. Three clicks on a tutorial box's OK, with the next box or a line of no
// OK coming in its place: the first answers the box, and each of the others is held back and heard, never
// clicked for nothing nor lost in silence, wherever the frames fall.
TEST_F(TakenOrHeard, ABurstOnATutorialBoxsOkBetweenSlowFramesIsTakenOnceAndHeard)
{
	for (const char* folder : {"levels/boxes/", "levels/boxline/"})
		for (const u32 frame : {30u, 55u, 70u})
			for (const u32 gap : {50u, 100u, 120u, 150u})
				for (u32 phase = 0; phase < frame; phase += 15)
				{
					SCOPED_TRACE(std::string(folder) + " frames of " + std::to_string(frame) + " ms, presses " +
						std::to_string(gap) + " ms apart, the first " + std::to_string(phase) + " ms into a frame");
					ASSERT_NO_FATAL_FAILURE(openLevel(folder));
					GTutorialController* controller = screen->getTutorialController();
					ASSERT_NE(nullptr, controller);
					BaseNode* window = controller->getWindow();
					const ControlNode* ok =
						window ? nodeCast<ControlNode>(window->findChildByNameId(id("Button"), 1)) : nullptr;
					ASSERT_NE(nullptr, ok);
					const core::vector2df middle = drawnMiddleOf(device, ok);
					const core::vector2df spot(std::floor(middle.X), std::floor(middle.Y));
					pointerTo(spot);
					playFramed(600);
					const int missed = plays("ButtonMissed"), clicked = plays("ButtonClick");
					burstAt(spot, 3, gap, frame, phase, 3 * gap + 1000);
					const int heard = plays("ButtonMissed") - missed, taken = plays("ButtonClick") - clicked;
					EXPECT_EQ(1, controller->getCurrentHint()) << "boxes answered";
					EXPECT_EQ(1, taken) << "clicks";
					EXPECT_EQ(2, heard) << "misses";
					ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
				}
}

// The box's other button, "Skip tutorial" on a tutorial box and "Hide tips" on a tip, sends the box and
// all after it away: a double or triple click on it is taken once, and the presses after the first,
// begun on the box as it goes or on what it uncovered, are heard as the miss.
TEST_F(TakenOrHeard, ABurstOnABoxsSkipButtonIsTakenOnceAndHeard)
{
	const std::string box = "<Position Value=\"20;560;0\"/><Text Value=\"box\"/>";
	const std::string wait = "<Hint><Actions><Action Type=\"Timed\" Time=\"600000\"/></Actions></Hint>";
	const std::pair<const char*, std::string> boxes[] = {
		{"a tutorial box", "<Hint MessageBox=\"true\">" + box + "</Hint>"},
		{"a tip", "<Hint Tip=\"true\">" + box + "</Hint>"},
	};
	for (const auto& [what, hint] : boxes)
		for (const u32 frame : {16u, 55u, 70u})
			for (const u32 gap : {50u, 100u, 250u, 400u})
				for (const u32 count : {2u, 3u})
				{
					SCOPED_TRACE(std::string(what) + ", " + std::to_string(count) + " presses " + std::to_string(gap) +
						" ms apart, frames of " + std::to_string(frame) + " ms");
					player->setInt("ShowTutorialLevel", -1);
					player->setBool("ShowTipsOn", true);
					writeLevel("levels/skip/", configuration("1", FOUR_OBJECTIVES));
					write("levels/skip/Tutorial.xml", "<Tutorial>" + hint + wait + "</Tutorial>");
					ASSERT_NO_FATAL_FAILURE(openLevel("levels/skip/"));
					GTutorialController* controller = screen->getTutorialController();
					ASSERT_NE(nullptr, controller);
					const CRefHolder<BaseNode> window(controller->getWindow());
					ASSERT_TRUE(window.get() && window->isVisible());
					BaseNode* skip = window->findChildByNameId(id("SkipTutorialButton"), 1);
					ASSERT_TRUE(skip && skip->isVisible());
					const core::vector2df middle = drawnMiddleOf(device, skip);
					const core::vector2df spot(std::floor(middle.X), std::floor(middle.Y));
					GBuildingNode* beneath = building("Place1");
					ASSERT_NE(nullptr, beneath);
					ASSERT_NO_FATAL_FAILURE(putNodeAt(device, game->getSceneManager(), beneath, spot));
					pointerTo(spot);
					playFramed(600);
					const int missed = plays("ButtonMissed"), clicked = plays("ButtonClick");
					burstAt(spot, count, gap, frame, 0, count * gap + 1000);
					EXPECT_FALSE(window->isVisible() && window->getParent()) << "the box stayed";
					EXPECT_NE(beneath, level->getSelectedBuilding()) << "a press reached the building beneath";
					EXPECT_EQ(1, plays("ButtonClick") - clicked) << "clicks";
					EXPECT_EQ(static_cast<int>(count) - 1, plays("ButtonMissed") - missed) << "misses";
					ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
				}
}
