// The loading of a level and the panels over the gameplay screen, in the game started headless on a
// hand-stepped clock: the loading's stages and failures, the objectives, the results with their
// count-up and the way back down the stack, the help's pages and the in-game menu's buttons. The
// dictionary's entries echo their keys, "KEY(#p)", so that each text shows what was formatted.

#include "GameTestSupport.h"
#include "platform/SoundTestSupport.h"
#include "support/LogCapture.h"

#include "app/GLoadingLevelScene.h"
#include "app/GLogosConfiguration.h"
#include "app/GMainMenuScene.h"
#include "app/GQuitConfirmationScene.h"
#include "content/CContentManager.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNodeFactory.h"
#include "core/CXMLReader.h"
#include "core/NodeCasts.h"
#include "gameplay/GGamePlayScene.h"
#include "gameplay/GHelpScene.h"
#include "gameplay/GInGameMenuScene.h"
#include "gameplay/GLevelCompletedScene.h"
#include "gameplay/GLevelObjectivesScene.h"
#include "level/data/GLevelConfiguration.h"
#include "level/scene/GGameLevelScene.h"
#include "minigames/GMiniGameScene.h"
#include "platform/CProfile.h"
#include "platform/CSoundCue.h"
#include "platform/CSoundManager.h"
#include "platform/CTimerManager.h"
#include "platform/CVirtualFile.h"
#include "widgets/ButtonNode.h"
#include "widgets/MessageBoxNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TabSceneNode.h"
#include "widgets/TextNode.h"

#include <fstream>
#include <memory>
#include <vector>

using namespace fw;
using namespace apptest;

namespace
{
// A mini-game as a level folder's scene file may name it.
class CTestMiniGameScene : public GMiniGameScene
{
public:
	// The last argument is the name scene files use: the MiniGame case below writes
	// Type="TestMiniGameScene" into its Level.oscn. The type id is borrowed from one of the game's
	// own mini-games.
	FW_NODE_CLASS(CTestMiniGameScene, GMiniGameScene, NODE_TYPE_GAME_MINI_GAME_HIDDEN_SCENE, L"TestMiniGameScene")
	using GMiniGameScene::GMiniGameScene;
};

// A gameplay screen as the objectives panel sees it: a scene of that kind with its music.
class CTestScreenScene : public GBaseSceneNode
{
public:
	// Carries the gameplay screen's type id without deriving from GGamePlayScene, so a test gets a
	// scene of that kind without the real screen's needs. TestMusicScreen.oscn names it as
	// TestScreenScene.
	FW_NODE_CLASS(CTestScreenScene, GBaseSceneNode, NODE_TYPE_GAME_GAMEPLAY_SCENE, L"TestScreenScene")
	using GBaseSceneNode::GBaseSceneNode;
	// Interning the same name gives the same id, so this is the cue the music test registers with
	// id("TestLevelMusic").
	s32 getLevelMusicCue() const override { return CNameTableSingleton::Instance().intern("TestLevelMusic"); }
};

std::string narrow(const core::stringw& wide)
{
	// The returned std::string copies the characters before the temporary stringc is destroyed.
	return core::stringc(wide).c_str();
}

std::string textOf(const TextNode* node)
{
	// A missing node becomes a text that no expectation matches, so the test reports a difference
	// instead of crashing.
	return node ? narrow(node->getText()) : "<no node>";
}

std::string nameOf(const SceneNode* scene)
{
	// Null is allowed, because activeScene() is passed in directly and may give none.
	return scene ? scene->getName().c_str() : "<none>";
}

// The dictionary's keys, each echoing itself around its argument.
const char* const KEYS[] = {"GamePlay_LEVEL", "MainMenu_WelcomeTxt", "MainMenu_WelcomeNewTxt", "Obj_ExpertTimeTxt",
	"Obj_ExpertScoreTxt", "Obj_ScoreTxt", "LevelCompleted_ComplScoreTxt", "LevelCompleted_BonusScoreTxt",
	"LevelCompleted_ScoreTxt", "LevelCompleted_ExpertTimeTxt", "LevelCompleted_TimeTxt", "LevelCompleted_Done",
	"Obj_HaveGuests"};

// A printf pattern whose single %s is the scene's name. The name goes in unescaped, so it must
// hold no quotes or angle brackets.
const char* const PLAIN_SCENE = "<SceneNode Type=\"SceneNode\"><Properties><string Name=\"Name\" Value=\"%s\"/>"
								"</Properties></SceneNode>";

std::string plainScene(const std::string& name)
{
	// The markup takes 95 characters, which leaves room for a name of 160. snprintf would cut a
	// longer one and leave XML that is not closed.
	char text[256];
	std::snprintf(text, sizeof text, PLAIN_SCENE, name.c_str());
	return text;
}

// A help scene of that many pages, with its three buttons.
std::string helpScene(int pages)
{
	// Page names count from one while the active index counts from zero: three pages are Tab1,
	// Tab2 and Tab3, and ActiveTabIndex 0 opens Tab1.
	std::string tabs;
	for (int i = 1; i <= pages; ++i)
		tabs += "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Tab" + std::to_string(i) +
			"\"/></Properties></SceneNode>";
	auto button = [](const char* name)
	{
		return std::string("<SceneNode Type=\"ButtonNode\"><Properties><string Name=\"Name\" Value=\"") + name +
			"\"/></Properties></SceneNode>";
	};
	// The pages and the three buttons are siblings under a ControlNode named Scene. The one-page
	// test presses that node when it needs a press that is none of the buttons.
	return "<SceneNode Type=\"GHelpScene\"><Properties><string Name=\"Name\" Value=\"Help\"/></Properties>"
		   "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Scene\"/></Properties>"
		   "<SceneNode Type=\"TabSceneNode\"><Properties><string Name=\"Name\" Value=\"TabScene\"/>"
		   "<int Name=\"TabsCount\" Value=\"" +
		std::to_string(pages) + "\"/><int Name=\"ActiveTabIndex\" Value=\"0\"/></Properties>" + tabs + "</SceneNode>" +
		button("BackButton") + button("NextButton") + button("CloseButton") + "</SceneNode></SceneNode>";
}

// The base SetUp asks workingFolder() for the folder, and that call writes the test's scene files
// before the game starts there. SetUp then loads the echoing dictionary, adds the player Ann,
// registers the test's node classes and steps the clock up to the main menu, from which each test
// opens its own scenes.
class PanelsGame : public HeadlessGame
{
protected:
	void SetUp() override
	{
		// Capturing begins before the game starts, so that messages from its start are in the log
		// too.
		log.reset(new test::CLogCapture);
		HeadlessGame::SetUp();
		// A failed ASSERT in the base SetUp leaves that method alone, so without this check the
		// lines below would go on with a device or game that may be null.
		if (HasFatalFailure())
			return;
		CDictionary* dictionary = device->getDictionary();
		// The base cleared the dictionary before init(). It is cleared again here, so that
		// anything loaded while the game started cannot mix with the echoing entries.
		dictionary->clear();
		ASSERT_TRUE(dictionary->load((folder.path + "/Echo.xml").c_str()));
		CProfileManager& profiles = CProfileManagerSingleton::Instance();
		ASSERT_TRUE(profiles.addProfile(L"Ann"));
		// The profile just added is taken to be the last one, hence count minus one.
		profiles.setActiveProfile(profiles.getProfileCount() - 1);
		// Both classes go into the shared factory before a test opens a scene file that names
		// them, as the loader can only make registered types.
		registerNodeClass<CTestMiniGameScene>(CNodeFactorySingleton::Instance());
		registerNodeClass<CTestScreenScene>(CNodeFactorySingleton::Instance());
		// With the list of logos emptied there are none to sit through on the way to the main
		// menu. The wait below gives up after 20 seconds of game time.
		game->getLogos()->getLogos().clear();
		ASSERT_TRUE(advanceUntil([this] { return nodeCast<GMainMenuScene>(activeScene()) != nullptr; }, 20000));
		menu = nodeCast<GMainMenuScene>(activeScene());
		settle();
	}

	void TearDown() override
	{
		// The captured log is printed only for a failed test, where it helps to see which message
		// came or did not come.
		if (HasFailure())
			std::printf("%s", log->all().c_str());
		// The log is a member and outlives this call, so it still captures while the game shuts
		// down.
		HeadlessGame::TearDown();
	}

	std::string workingFolder() override
	{
		// The game runs in a private folder with the staged assets linked in, so that a test can
		// put its own scenes and levels beside them without changing the staged folder. When the
		// temporary folder is removed, remove_all deletes the link and does not follow it.
		std::filesystem::create_directories(folder.path + "/scenes");
		std::filesystem::create_directory_symlink(std::string(QB_STAGE_DIR) + "/assets", folder.path + "/assets");
		std::string echo = "<Dictionary>";
		// One entry reads <s n="Obj_ScoreTxt">Obj_ScoreTxt(#p)</s>, so formatting it with 20,000
		// gives "Obj_ScoreTxt(20,000)": the test sees both the key chosen and the argument.
		for (const char* key : KEYS)
			echo += std::string("<s n=\"") + key + "\">" + key + "(#p)</s>";
		write("Echo.xml", echo + "</Dictionary>");
		write("scenes/TestLoading.oscn", plainScene("TestLoading"));
		write("scenes/TestScreen.oscn", plainScene("TestScreen"));
		write("scenes/TestMusicScreen.oscn", "<SceneNode Type=\"TestScreenScene\"/>");
		write("scenes/MapScene.oscn", plainScene("MapScene"));
		write("scenes/TestComic1.oscn", plainScene("TestComic1"));
		write("scenes/TestHelp1.oscn", helpScene(1));
		write("scenes/TestHelp3.oscn", helpScene(3));
		// Level 1 has the comic that the leaving tests expect over the map, while the entry for
		// level 20 is there for the case MiddleLevel, which expects none.
		write("scenes/ComicsConfiguration.xml",
			"<ComicsConfiguration><Comics><Level Value=\"1\"/><ScenePath Value=\"scenes/TestComic1.oscn\"/></Comics>"
			"<Comics><Level Value=\"20\"/><ScenePath Value=\"\"/></Comics></ComicsConfiguration>");
		// Called last, so a derived fixture can also replace a file written above, and still
		// before the game starts in the folder.
		writeFiles();
		return folder.path;
	}
	virtual void writeFiles() {}

	void write(const std::string& name, const std::string& body)
	{
		// Missing folders are made on the way, which lets a case write levels/mini/Level.oscn
		// directly. An existing file is overwritten, and the XML declaration is added here, so
		// bodies must not bring their own.
		std::filesystem::create_directories(std::filesystem::path(folder.path + "/" + name).parent_path());
		std::ofstream(folder.path + "/" + name) << "<?xml version=\"1.0\"?>\n" << body << "\n";
	}

	// Transitions end.
	void settle() { advance(1000); }

	SceneNode* open(const char* file, bool staysVisible = false)
	{
		// Opens over whichever scene is active, so successive calls build the stack from the
		// bottom up. The transition is over on return. With staysVisible the scene below goes on
		// showing.
		SceneNode* scene = activeScene()->openSceneFile(file, staysVisible);
		settle();
		return scene;
	}

	bool press(SceneNode* scene, const char* name)
	{
		// Unlike the base's press(), which this one hides, it finds the node by name and hands the
		// event straight to the scene. It returns what the scene answered, which the help's tests
		// rely on: false for turning a page, true for closing.
		BaseNode* node = scene->findChildByNameId(id(name), -1);
		EXPECT_NE(nullptr, node) << name;
		if (!node)
			return false;
		// The answer is kept before settling, because the press may close the scene and nothing
		// may touch it afterwards unless the test holds it.
		const bool handled = scene->onEvent(adoptRef(new CEventNodePressed(node)).get());
		settle();
		return handled;
	}

	// A panel loaded as the gameplay screen loads it, given the level, pushed over the active scene.
	template <class Panel>
	Panel* openPanel(const char* file, GGameLevelScene* level)
	{
		// This reference is dropped on return, and from then on the panel lives by the scene
		// stack. Tests that look at a panel after it closes therefore take a hold of their own.
		const CRefHolder<CContent> loaded =
			adoptRef(game->getContentManager()->getContent(CONTENT_TYPE_SCENE_NODE, file, true));
		// The loaded content is the scene's root node seen through another base class, so it takes
		// a dynamic_cast before the node's own cast checks the kind of panel.
		Panel* panel = nodeCast<Panel>(dynamic_cast<BaseNode*>(loaded.get()));
		EXPECT_NE(nullptr, panel) << file;
		if (!panel)
			return nullptr;
		// The level goes in before the panel opens: the results test reads the formatted texts as
		// soon as this returns, with no update in between.
		panel->setLevelScene(level);
		// Does not settle, unlike open(), so that a test can follow the panel's entrance and its
		// clocks from the start.
		EXPECT_TRUE(activeScene()->openScene(panel, true, id("NavFrom"), id("NavTo")));
		return panel;
	}

	// A level of that name (its number) and goals, after a run of elapsed ms that gained gain
	// points, running alone on scene manager B with a message still queued.
	CRefHolder<GGameLevelScene> makeLevel(const wchar_t* name, s32 score, s32 expertScore, s32 levelTime,
		f32 gain = 0.f, u32 elapsed = 0)
	{
		// The name and description go in as properties, as a level's file would give them, and the
		// goals through setters. The name is the level's number in digits, which the panels show
		// or read back: L"8" gives getLevelNumber() 8.
		CRefHolder<GLevelConfiguration> configuration = adoptRef(new GLevelConfiguration);
		const CRefHolder<CPropertyContainer> properties = adoptRef(new CPropertyContainer(nullptr));
		properties->setStringW("Name", name);
		properties->setStringW("Description", L"A quiet green");
		configuration->readProperties(properties.get());
		configuration->setScore(score);
		configuration->setExpertScore(expertScore);
		configuration->setLevelTime(levelTime);
		CRefHolder<GGameLevelScene> level = adoptRef(new GGameLevelScene(ContentReference(), nullptr, nullptr));
		level->setLevelConfiguration(configuration.get());
		// The two facts the results are worked out from: the points gained and the time played in
		// milliseconds, so 185000 shows as 03:05.
		level->getEconomy().setScore(gain);
		level->getEconomy().advanceClock(elapsed);
		SceneManager* b = game->getLevelSceneManager();
		EXPECT_TRUE(b->setActiveScene(level.get()));
		// The queued message and the stopped timers below are set up for expectLevelLeft():
		// without them, an empty queue and running timers would prove nothing about leaving the
		// level.
		b->queueMessage(level.get(), 0, adoptRef(new CEventSystemFlowUpdate(20)).get());
		game->getLevelTimerManager()->setRunning(false);
		return level;
	}

	void expectLevelLeft()
	{
		// Checks that leaving undid the three things makeLevel() set up: the active scene of
		// manager B, its queued message and the stopped level timers.
		EXPECT_EQ(nullptr, game->getLevelSceneManager()->getActiveScene());
		EXPECT_EQ(0u, game->getLevelSceneManager()->getQueuedMessageCount()) << "nothing left for the old level";
		EXPECT_TRUE(game->getLevelTimerManager()->isRunning());
	}

	// For use while a player is active: the tests write their profile values before they set the
	// active index to ~0u, and read them afterwards only in rows that have a player.
	CProfile* player() const { return CProfileManagerSingleton::Instance().getActiveProfile(); }

	// The game's working folder, apart from the base's data folder, where the profile is saved.
	CTemporaryFolder folder;
	std::unique_ptr<test::CLogCapture> log;
	// Borrowed from the scene stack, not held. It marks the bottom of the stacks the tests
	// compare.
	GMainMenuScene* menu = nullptr;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Loading.

namespace
{
// One way a loading can go: the files it finds, and then what it logs, where it ends and which
// values its bar passes through.
struct SLoadingCase
{
	// Becomes part of the test's name, so it must be unique and made of letters and digits.
	const char* label;
	const char* levelName;
	// The level folder's Level.oscn and the gameplay screen's file as the test writes them; null:
	// as the staged assets have them (or none).
	const char* levelScene;
	const char* gamePlayScene;
	// The log line of the failure; null for none.
	const char* logLine;
	// The scene reached: the main menu again, the gameplay screen, or the mini-game.
	const char* reached;
	// Of the bar, the values each beat showed, in order.
	std::vector<float> progress;
};

void PrintTo(const SLoadingCase& row, std::ostream* out)
{
	*out << row.label;
}

// A gameplay screen with the one child its loading of a level needs, and one without it, which
// refuses every level.
const char* const SCREEN = "<SceneNode Type=\"GGamePlayScene\"><Properties><string Name=\"Name\" "
						   "Value=\"TestGamePlay\"/></Properties><SceneNode Type=\"BaseNode\"><Properties>"
						   "<string Name=\"Name\" Value=\"InternalGamePlayScene\"/></Properties></SceneNode>"
						   "</SceneNode>";
// Lacks the InternalGamePlayScene child, so the loading gets as far as 80 and then goes back to
// the menu without a log line.
const char* const REFUSING_SCREEN = "<SceneNode Type=\"GGamePlayScene\"><Properties><string Name=\"Name\" "
									"Value=\"TestGamePlay\"/></Properties></SceneNode>";

class LoadingStages : public PanelsGame, public ::testing::WithParamInterface<SLoadingCase>
{
protected:
	void writeFiles() override
	{
		// Only what the row gives is written; the rest comes from the staged assets. So "level1"
		// with a null levelScene loads the staged level, while "nolevel" finds no file at all.
		const SLoadingCase& row = GetParam();
		if (row.levelScene)
			write(std::string("levels/") + row.levelName + "/Level.oscn", row.levelScene);
		if (row.gamePlayScene)
			write("scenes/GamePlayScene.oscn", row.gamePlayScene);
	}
};
} // namespace

TEST_P(LoadingStages, EachStageOnItsBeatAndEveryFailureGoesBack)
{
	const SLoadingCase& row = GetParam();
	GLoadingLevelScene* loading = nodeCast<GLoadingLevelScene>(
		menu->openSceneFile(GLoadingLevelScene::FILE_NAME, false, id("NavFrom"), id("NavTo")));
	ASSERT_NE(nullptr, loading);
	// The name is set after the scene has opened, which is early enough because no stage runs in
	// the first half second.
	loading->setLevelName(row.levelName);
	// Keeps the loading scene alive once it has left the stack, so that its stage, parent and bar
	// can still be asked for below.
	const CRefHolder<GLoadingLevelScene> held(loading);
	EXPECT_EQ(GLoadingLevelScene::STAGE_WAITING, loading->getStage());
	EXPECT_EQ(0.f, loading->getShownProgress());

	// The first stage waits for half a second of the scene shown; then each beat moves one stage.
	std::vector<float> shown;
	// At most 400 steps, or four seconds. Room for eight values is more than the five of the
	// longest row, so a value too many appears in the comparison instead of being cut off.
	for (int i = 0; i < 400 && shown.size() < 8; ++i)
	{
		step(10);
		// Notes a value only when it changes, starting with the first above zero: a bar that reads
		// 0, 10, 10, 50, 50, 100 gives {10, 50, 100}. A step backwards would be noted too.
		if (shown.empty() ? loading->getShownProgress() > 0.f : loading->getShownProgress() != shown.back())
			shown.push_back(loading->getShownProgress());
		// Checked after the value is noted, so that one set on the last beat is not lost.
		if (loading->getStage() == GLoadingLevelScene::STAGE_IDLE)
			break;
	}
	EXPECT_EQ(row.progress, shown);
	settle();
	EXPECT_EQ(GLoadingLevelScene::STAGE_IDLE, loading->getStage());
	if (row.logLine)
	{
		// Exactly once: a stage that was tried again would log its failure twice.
		EXPECT_EQ(1u, log->countContaining(row.logLine)) << row.logLine;
	}
	// None of the other failure lines may appear, so a case passes only when the right stage
	// failed, and alone.
	for (const char* line : {"Unable to load level scene", "Unable to identify level scene",
			 "Unable to load GamePlayScene.oscn", "Unable to identify GamePlayScene.oscn"})
		if (!row.logLine || std::string(line) != row.logLine)
		{
			EXPECT_FALSE(log->contains(line)) << line;
		}

	if (std::string(row.reached) == "MainMenuScene")
	{
		// The very menu the loading was opened from, not a new one of the same name.
		EXPECT_EQ(menu, activeScene());
		EXPECT_EQ(nullptr, loading->getParent()) << "the loading scene is gone";
	}
	else
	{
		// The scene opened over the loading scene (the screen may have opened its own panels over it).
		SceneNode* above = activeScene();
		// Walks down to the scene directly over the loading scene. If the loading scene is not in
		// the stack, the walk ends at the bottom scene and the check below fails.
		while (above && above->getPreviousScene() && above->getPreviousScene() != loading)
			above = above->getPreviousScene();
		ASSERT_NE(nullptr, above);
		EXPECT_EQ(loading, above->getPreviousScene());
		EXPECT_EQ(row.reached, nameOf(above));
		if (std::string(row.reached) == "TestMiniGame")
		{
			EXPECT_TRUE(loading->isVisible()) << "the mini-game opens over the loading scene, which stays";
		}
		else
		{
			EXPECT_FALSE(loading->isVisible()) << "hidden below the gameplay screen";
			EXPECT_FALSE(menu->isVisible());
		}
	}
	// The bar is as wide as the progress says.
	ASSERT_NE(nullptr, loading->getProgressBar());
	ASSERT_NE(nullptr, loading->getProgressBackground());
	// back() on an empty vector is undefined, so the test must stop here if the bar never moved.
	ASSERT_FALSE(shown.empty());
	// The last value noted is the share of the background the bar must fill: at 60, the bar is 0.6
	// times as wide. This holds after a failure too, since the bar stays where it stopped.
	EXPECT_FLOAT_EQ(loading->getProgressBackground()->getBounds().X * shown.back() / 100.f,
		loading->getProgressBar()->getBounds().X);
}

// The rows follow the loading onwards: a missing level file stops it at 10, a level of neither
// kind at 50, a bad gameplay screen at 60, a refused level at 80, and success reaches 100. The
// mini-game goes from 50 to 100, without the two values that belong to the gameplay screen.
INSTANTIATE_TEST_SUITE_P(Cases, LoadingStages,
	::testing::Values(SLoadingCase{"EmptyName", "", nullptr, nullptr, nullptr, "MainMenuScene", {10.f}},
		SLoadingCase{"NoLevelFile", "nolevel", nullptr, nullptr, "Unable to load level scene", "MainMenuScene", {10.f}},
		SLoadingCase{"NeitherKind", "plain", "<SceneNode Type=\"SceneNode\"/>", nullptr,
			"Unable to identify level scene", "MainMenuScene", {10.f, 50.f}},
		SLoadingCase{"ScreenDoesNotLoad", "level1", nullptr, "<SceneNode Type=\"NoSuchClass\">",
			"Unable to load GamePlayScene.oscn", "MainMenuScene", {10.f, 50.f, 60.f}},
		SLoadingCase{"ScreenOfAnotherKind", "level1", nullptr, "<SceneNode Type=\"SceneNode\"/>",
			"Unable to identify GamePlayScene.oscn", "MainMenuScene", {10.f, 50.f, 60.f}},
		SLoadingCase{"Level", "level1", nullptr, SCREEN, nullptr, "TestGamePlay", {10.f, 50.f, 60.f, 80.f, 100.f}},
		SLoadingCase{"ScreenRefusesTheLevel", "level1", nullptr, REFUSING_SCREEN, nullptr, "MainMenuScene",
			{10.f, 50.f, 60.f, 80.f}},
		SLoadingCase{"MiniGame", "mini",
			"<SceneNode Type=\"TestMiniGameScene\"><Properties><string Name=\"Name\" "
			"Value=\"TestMiniGame\"/></Properties></SceneNode>",
			nullptr, nullptr, "TestMiniGame", {10.f, 50.f, 100.f}}),
	[](const ::testing::TestParamInfo<SLoadingCase>& info) { return std::string(info.param.label); });

TEST_F(PanelsGame, PlayOpensTheLoadingOfTheFirstLevelAndAFocusLessLoadingWaits)
{
	// A new player has won nothing, which the profile keeps as -1. That is why the button is
	// expected to lead to level1.
	ASSERT_EQ(-1, player()->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX));
	// A level's sound still playing is silenced as the loading enters.
	std::vector<std::string> trace;
	CSoundManager* sounds = device->getSoundManager();
	const CRefHolder<CSoundCue> cue = adoptRef(new CSoundCue(id("TestLevelSound")));
	// The scripted sound writes its calls into trace as "level sound:play" and "level sound:stop",
	// so the test can compare their order.
	cue->addSound(adoptRef(new soundtest::CScriptedSound("level sound", &trace)).get());
	cue->setGroupId(2);
	sounds->registerCue(cue.get());
	sounds->play(id("TestLevelSound"));
	ASSERT_TRUE(sounds->isPlaying(id("TestLevelSound")));
	// Sent directly and not through press(), whose settling lasts a full second and would carry
	// the loading past the half second it waits.
	menu->onEvent(adoptRef(new CEventNodePressed(menu->findChildByNameId(id("NewGameButton"), -1))).get());
	GLoadingLevelScene* loading = nodeCast<GLoadingLevelScene>(activeScene());
	ASSERT_NE(nullptr, loading);
	EXPECT_EQ("level1", std::string(loading->getLevelName().c_str()));
	EXPECT_EQ("levels/level1/", std::string(loading->getLevelFolder().c_str()));
	EXPECT_EQ((std::vector<std::string>{"level sound:play", "level sound:stop"}), trace);
	// Still short of the half second, so the first stage has not begun.
	advance(400);
	// Covered, it does not count the time it waits.
	loading->setFocused(false);
	// If the covered second counted, the wait would be over here: 400 and 1000 ms make far more
	// than 500.
	advance(1000);
	EXPECT_EQ(GLoadingLevelScene::STAGE_WAITING, loading->getStage());
	loading->setFocused(true);
	// Together with the 400 ms from before, 600 more make a full second in focus, enough to leave
	// the waiting stage.
	advance(600);
	EXPECT_NE(GLoadingLevelScene::STAGE_WAITING, loading->getStage());
}

// ---------------------------------------------------------------------------------------------
// Objectives.

TEST_F(PanelsGame, TheObjectivesWelcomeANewPlayerAndShowOnlyTheExpertScoreOnTheFirstLevels)
{
	open("scenes/TestScreen.oscn");
	// The goals reappear formatted below: 20000 as 20,000, 30000 as 30,000, and 360 seconds as
	// 06:00.
	CRefHolder<GGameLevelScene> level = makeLevel(L"7", 20000, 30000, 360);
	struct SRow
	{
		// The first three fields are set up and the last two expected. The welcome needs a player,
		// level index 0 and nothing won yet. The shorter list of goals needs only a player at
		// index 0; with nobody playing, all the goals show even there.
		s32 levelIndex;
		s32 maxUnlocked;
		bool player;
		bool welcome;
		bool allGoals;
	};
	// A player who replays the first level after winning others is no newcomer.
	for (const SRow& row : {SRow{0, -1, true, true, false}, SRow{0, 4, true, false, false},
			 SRow{5, 4, true, false, true}, SRow{0, -1, false, false, true}})
	{
		SCOPED_TRACE(testing::Message() << "level index " << row.levelIndex << ", won up to " << row.maxUnlocked
										<< (row.player ? "" : ", nobody plays"));
		player()->setInt(PROFILE_LEVEL_INDEX, row.levelIndex);
		player()->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, row.maxUnlocked);
		// Remembered before the player is taken away, so that the same profile can be made active
		// again further down.
		const u32 active = CProfileManagerSingleton::Instance().getProfileCount() - 1;
		if (!row.player)
			CProfileManagerSingleton::Instance().setActiveProfile(~0u);
		SceneNode* screen = activeScene();
		GLevelObjectivesScene* panel = openPanel<GLevelObjectivesScene>(GLevelObjectivesScene::FILE_NAME, level.get());
		ASSERT_NE(nullptr, panel);
		const CRefHolder<GLevelObjectivesScene> held(panel);
		settle();
		EXPECT_EQ("GamePlay_LEVEL(7)", textOf(panel->getLevelText()));
		EXPECT_EQ("A quiet green", textOf(panel->getInfoText()));
		ASSERT_NE(nullptr, panel->getWelcomeText());
		EXPECT_EQ(row.welcome, panel->getWelcomeText()->isVisible());
		if (row.welcome)
		{
			EXPECT_EQ("MainMenu_WelcomeNewTxt(Ann)", textOf(panel->getWelcomeText()))
				<< "a new player is welcomed as a newcomer, not welcomed back";
		}
		EXPECT_EQ("- Obj_ExpertTimeTxt(06:00)", textOf(panel->getExpertTimeText()));
		EXPECT_EQ("- Obj_ExpertScoreTxt(30,000)", textOf(panel->getExpertScoreText()));
		EXPECT_EQ("- Obj_ScoreTxt(20,000)", textOf(panel->getScoreText()));
		// The casts give the elements one pointer type, which the loop needs to deduce the type of
		// a braced list.
		for (BaseNode* node : {panel->getClock(), static_cast<BaseNode*>(panel->getExpertTimeText()),
				 panel->getSilverStar(), static_cast<BaseNode*>(panel->getScoreText())})
		{
			ASSERT_NE(nullptr, node);
			EXPECT_EQ(row.allGoals, node->isVisible()) << node->getName().c_str();
		}
		ASSERT_NE(nullptr, panel->getGoldStar());
		EXPECT_TRUE(panel->getGoldStar()->isVisible());
		EXPECT_TRUE(panel->getExpertScoreText()->isVisible());
		// Put back before the next row, which begins by writing to the active player's profile.
		CProfileManagerSingleton::Instance().setActiveProfile(active);

		EXPECT_TRUE(press(panel, "OkButton"));
		EXPECT_EQ(screen, activeScene());
	}
	// Escape closes it too.
	SceneNode* screen = activeScene();
	GLevelObjectivesScene* panel = openPanel<GLevelObjectivesScene>(GLevelObjectivesScene::FILE_NAME, level.get());
	settle();
	ASSERT_EQ(panel, activeScene());
	// Posted to the device and not to the panel, so the key takes the way of real input to the
	// scene in focus. 27 is the Escape key.
	device->postEvent(adoptRef(new CEventInputKeyDown(0, 27, false, false)).get());
	step(10);
	device->postEvent(adoptRef(new CEventInputKeyUp(0, 27, false, false)).get());
	settle();
	EXPECT_EQ(screen, activeScene());
}

// The panel lists the level's own goals under its heading, in file order, named in full.
TEST_F(PanelsGame, TheObjectivesListTheLevelsGoals)
{
	open("scenes/TestScreen.oscn");
	CRefHolder<GGameLevelScene> level = makeLevel(L"1", 20000, 30000, 360);
	// The first objective brings its own text in InfoStr. The second has none, so its line is made
	// from the dictionary's entry for its type and its value: "Obj_HaveGuests(12)".
	const std::string goals = "<Objectives><Objective Type=\"Money\" Value=\"20000\" InfoStr=\"Save it\"/>"
							  "<Objective Type=\"GuestsCount\" Value=\"12\"/></Objectives>";
	CRefHolder<CVirtualFile> file = adoptRef(new CVirtualFile("goals.xml", 0));
	file->write(goals.data(), static_cast<u32>(goals.size()));
	// Writing leaves the position at the end of the file, where the reader would find nothing.
	file->seek(0);
	const CRefHolder<IXMLReader> reader = adoptRef<IXMLReader>(new CXMLReader(file.get()));
	// Moves the reader onto the Objectives element, from where the list then reads its entries.
	ASSERT_TRUE(reader->read());
	// The goals go into the configuration the level already holds, and must be there before the
	// panel opens.
	level->getLevelConfiguration()->getObjectives()->read(reader.get());
	ASSERT_EQ(2u, level->getLevelConfiguration()->getObjectives()->size());
	player()->setInt(PROFILE_LEVEL_INDEX, 0);
	GLevelObjectivesScene* panel = openPanel<GLevelObjectivesScene>(GLevelObjectivesScene::FILE_NAME, level.get());
	ASSERT_NE(nullptr, panel);
	const CRefHolder<GLevelObjectivesScene> held(panel);
	settle();
	ASSERT_NE(nullptr, panel->getGoalsText()) << "the panel has a place for the goals";
	EXPECT_TRUE(panel->getGoalsText()->isVisible());
	EXPECT_EQ("Save it\nObj_HaveGuests(12)", textOf(panel->getGoalsText()));
}

TEST_F(PanelsGame, UnderTheObjectivesTheLevelsMusicStartsAfterTwoSecondsOnce)
{
	std::vector<std::string> trace;
	CSoundManager* sounds = device->getSoundManager();
	// The same name as the one CTestScreenScene returns as its music, which is how the panel's
	// screen leads to this cue.
	const CRefHolder<CSoundCue> cue = adoptRef(new CSoundCue(id("TestLevelMusic")));
	cue->addSound(adoptRef(new soundtest::CScriptedSound("music", &trace)).get());
	cue->setGroupId(1);
	sounds->registerCue(cue.get());
	// This screen is of the gameplay kind and names its music; the plain TestScreen used by the
	// other tests has none to start.
	ASSERT_NE(nullptr, open("scenes/TestMusicScreen.oscn"));
	CRefHolder<GGameLevelScene> level = makeLevel(L"3", 1000, 2000, 300);
	GLevelObjectivesScene* panel = openPanel<GLevelObjectivesScene>(GLevelObjectivesScene::FILE_NAME, level.get());
	ASSERT_NE(nullptr, panel);
	const CRefHolder<GLevelObjectivesScene> held(panel);
	// Waits for the panel's own clock to move, so that the two seconds are counted from there and
	// not from the opening.
	advanceUntil([panel] { return panel->getElapsedTime() > 0; }, 2000);
	// At 1800 ms the music must still be silent, and 400 more bring the clock to 2200, past the
	// two seconds. Another 2000 would show a second start if the music were started again every
	// two seconds.
	advance(1800);
	EXPECT_TRUE(trace.empty());
	advance(400);
	EXPECT_EQ(std::vector<std::string>{"music:play"}, trace);
	advance(2000);
	EXPECT_EQ(std::vector<std::string>{"music:play"}, trace) << "played once";
	// Stopped while trace still exists, because the scripted sound writes its stop there.
	sounds->stopGroup(1);
}

// ---------------------------------------------------------------------------------------------
// Results.

TEST_F(PanelsGame, TheResultsSplitTheGainAndCountTheTotalUpInFourThirdsOfASecond)
{
	open("scenes/TestScreen.oscn");
	struct SRow
	{
		// The gain is split at the level's goal: 25000 against 20000 gives 20,000 for completion
		// and 5,000 as bonus. With 12000 the goal is missed, so completion gives 0 and the whole
		// gain counts as bonus.
		f32 gain;
		s32 score;
		const char* completion;
		const char* bonus;
	};
	for (const SRow& row : {SRow{25000.f, 20000, "20,000", "5,000"}, SRow{12000.f, 20000, "0", "12,000"}})
	{
		SCOPED_TRACE(testing::Message() << "gain " << row.gain);
		CRefHolder<GGameLevelScene> level = makeLevel(L"8", row.score, 40000, 300, row.gain, 185000);
		GLevelCompletedScene* panel = openPanel<GLevelCompletedScene>(GLevelCompletedScene::FILE_NAME, level.get());
		ASSERT_NE(nullptr, panel);
		const CRefHolder<GLevelCompletedScene> held(panel);
		EXPECT_EQ(8, panel->getLevelNumber());
		EXPECT_EQ("- LevelCompleted_ComplScoreTxt(" + std::string(row.completion) + ")",
			textOf(panel->getTimeScoreText()));
		EXPECT_EQ("- LevelCompleted_BonusScoreTxt(" + std::string(row.bonus) + ")",
			textOf(panel->getExpertScoreText()));
		// Read before any update, so the total still stands at zero while the other lines already
		// have their final texts.
		EXPECT_EQ("- LevelCompleted_ScoreTxt(0)", textOf(panel->getScoreText()));
		EXPECT_EQ("- LevelCompleted_ExpertTimeTxt(05:00)", textOf(panel->getExpertTimeText()));
		EXPECT_EQ("- LevelCompleted_TimeTxt(03:05)", textOf(panel->getTimeText()));
		EXPECT_EQ("LevelCompleted_Done(Ann)", textOf(panel->getDoneText()));

		// The count starts a little after the entrance and climbs 0.75 of its target a second.
		ASSERT_TRUE(
			advanceUntil([panel] { return panel->getCountState() == GLevelCompletedScene::COUNT_COUNTING; }, 3000));
		advance(600);
		// After 0.6 seconds at 0.75 of the target a second, 45 percent is reached: 11250 of 25000.
		// The tolerance is what the count climbs in 0.05 seconds, here 937.5, to allow for the 10
		// ms steps.
		const f32 expected = 0.75f * row.gain * 0.6f;
		EXPECT_NEAR(expected, panel->getShownScore(), 0.75f * row.gain * 0.05f);
		EXPECT_EQ(GLevelCompletedScene::COUNT_COUNTING, panel->getCountState());
		EXPECT_EQ(185000u, panel->getTargetTime());
		EXPECT_EQ(185000.f, panel->getShownTime()) << "the time starts at its target";
		// 1400 ms in all, past the 1333 the full count takes. The total must then be the gain
		// exactly, with no overshoot from the last step.
		advance(800);
		EXPECT_EQ(GLevelCompletedScene::COUNT_IDLE, panel->getCountState());
		EXPECT_EQ(row.gain, panel->getShownScore());
		EXPECT_EQ("- LevelCompleted_ScoreTxt(" + std::string(row.gain == 25000.f ? "25,000" : "12,000") + ")",
			textOf(panel->getScoreText()));
		// Takes the panel off the stack, so that the next row opens its own over TestScreen again.
		panel->goBack(0);
		settle();
	}
}

// The bonus's and the total's stars say what the map then shows for the result: gold for the expert's
// score within the expert's time, silver (the completion's star) otherwise.
TEST_F(PanelsGame, TheResultsStarsAreGoldOnlyForTheExpertsScoreInTheExpertsTime)
{
	open("scenes/TestScreen.oscn");
	struct SRow
	{
		const char* what;
		f32 gain;
		u32 elapsedMs;
		bool gold;
	};
	// The expert's goals are 40000 points and 300 seconds, and gold needs both. The last row
	// repeats the first after two silver results, so a star left over from an earlier panel would
	// be noticed.
	const SRow rows[] = {
		{"the expert's score in time", 45000.f, 185000, true},
		{"the expert's score, late", 45000.f, 400000, false},
		{"passed, no expert's score", 25000.f, 185000, false},
		{"the expert's score in time again", 45000.f, 185000, true},
	};
	for (const SRow& row : rows)
	{
		SCOPED_TRACE(row.what);
		CRefHolder<GGameLevelScene> level = makeLevel(L"8", 20000, 40000, 300, row.gain, row.elapsedMs);
		GLevelCompletedScene* panel = openPanel<GLevelCompletedScene>(GLevelCompletedScene::FILE_NAME, level.get());
		ASSERT_NE(nullptr, panel);
		const CRefHolder<GLevelCompletedScene> held(panel);
		for (BaseNode* line : {panel->getExpertScoreNode(), panel->getScoreNode()})
		{
			SCOPED_TRACE(line->getName().c_str());
			const SpriteNode* gold = nodeCast<SpriteNode>(line->findChildByNameId(id("Icon"), 1));
			const SpriteNode* silver = nodeCast<SpriteNode>(line->findChildByNameId(id("SilverIcon"), 1));
			ASSERT_TRUE(gold && silver);
			// Both sprites are in each line, and exactly one of them may show. isShownInTree() is
			// asked because a sprite may also be hidden by a node above it.
			EXPECT_EQ(row.gold, gold->isShownInTree());
			EXPECT_EQ(!row.gold, silver->isShownInTree());
			// Both where one stands, the one the completion shows silver.
			EXPECT_EQ(gold->getPosition(), silver->getPosition());
		}
		panel->goBack(0);
		settle();
	}
}

TEST_F(PanelsGame, TheFirstLevelsShowOnlyTheScoresAndTheOthersTheTimesToo)
{
	open("scenes/TestScreen.oscn");
	struct SRow
	{
		// The level's number decides: 2 shows only the scores, while 4 and 35 show the times as
		// well.
		const wchar_t* name;
		bool times;
	};
	// Every level says what it earned, the last one too.
	for (const SRow& row : {SRow{L"2", false}, SRow{L"35", true}, SRow{L"4", true}})
	{
		SCOPED_TRACE(narrow(row.name));
		CRefHolder<GGameLevelScene> level = makeLevel(row.name, 1000, 2000, 300, 2000.f, 1000);
		GLevelCompletedScene* panel = openPanel<GLevelCompletedScene>(GLevelCompletedScene::FILE_NAME, level.get());
		ASSERT_NE(nullptr, panel);
		const CRefHolder<GLevelCompletedScene> held(panel);
		for (BaseNode* node : {panel->getExpertTimeNode(), panel->getTimeNode()})
		{
			EXPECT_EQ(row.times, node->isVisible()) << node->getName().c_str();
		}
		for (BaseNode* node : {panel->getTimeScoreNode(), panel->getExpertScoreNode(), panel->getScoreNode()})
		{
			EXPECT_TRUE(node->isVisible()) << node->getName().c_str();
		}
		if (!row.times)
		{
			// Without the times, the completion score moves up to y 126, where the time stands in
			// the full layout, and the bonus follows at 162. The total keeps its place at 283 in
			// both.
			EXPECT_EQ(core::vector3df(81, 126, 1), panel->getTimeScoreNode()->getPosition());
			EXPECT_EQ(core::vector3df(81, 162, 1), panel->getExpertScoreNode()->getPosition());
			EXPECT_EQ(core::vector3df(81, 283, 1), panel->getScoreNode()->getPosition());
		}
		else
		{
			// Where the panel's file lays them out, one under another.
			EXPECT_EQ(core::vector3df(81, 90, 1), panel->getExpertTimeNode()->getPosition());
			EXPECT_EQ(core::vector3df(81, 126, 1), panel->getTimeNode()->getPosition());
			EXPECT_EQ(core::vector3df(81, 283, 1), panel->getScoreNode()->getPosition());
		}
		panel->goBack(0);
		settle();
	}
}

namespace
{
// One way out of a finished level: where it was started from, who plays, what the profile holds,
// and the stack expected afterwards.
struct SLeavingCase
{
	const char* label;
	const wchar_t* level;
	bool fromMap;
	bool player;
	// The profile after the completion step.
	s32 maxUnlocked;
	// The profile has already moved on when the results show. Indexes count from zero, so after
	// level 20 maxUnlocked is 19 and levelIndex is 20, the level that comes next. In a replay,
	// maxUnlocked is higher.
	s32 levelIndex;
	// Decides where the last level leads: to the main menu while the flag is set, to the map once
	// it has been cleared.
	bool finalCredits;
	// The stack from the bottom once OK has been pressed.
	std::vector<std::string> stack;
};

void PrintTo(const SLeavingCase& row, std::ostream* out)
{
	*out << row.label;
}

class LeavingTheLevel : public PanelsGame, public ::testing::WithParamInterface<SLeavingCase>
{
};
} // namespace

TEST_P(LeavingTheLevel, OkEmptiesTheLevelAndGoesBackToTheMapWithTheComic)
{
	const SLeavingCase& row = GetParam();
	if (row.fromMap)
		open("scenes/MapScene.oscn");
	// The stack below the panel is built as in play: the menu, the map if the level came from it,
	// the loading scene and the gameplay screen.
	open("scenes/TestLoading.oscn");
	open("scenes/TestScreen.oscn");
	player()->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, row.maxUnlocked);
	player()->setInt(PROFILE_LEVEL_INDEX, row.levelIndex);
	player()->setBool(PROFILE_SHOW_FINAL_CREDITS, row.finalCredits);
	// Only after the values above are written, since player() needs an active profile. No profile
	// has the index ~0u, so nobody plays.
	if (!row.player)
		CProfileManagerSingleton::Instance().setActiveProfile(~0u);
	CRefHolder<GGameLevelScene> level = makeLevel(row.level, 1000, 2000, 300, 2000.f, 1000);
	GLevelCompletedScene* panel = openPanel<GLevelCompletedScene>(GLevelCompletedScene::FILE_NAME, level.get());
	ASSERT_NE(nullptr, panel);
	const CRefHolder<GLevelCompletedScene> held(panel);
	settle();
	if (!row.player)
	{
		EXPECT_EQ("LevelCompleted_Done()", textOf(panel->getDoneText()));
	}

	// Enter works as OK.
	device->postEvent(adoptRef(new CEventInputKeyDown(0, 13, false, false)).get());
	step(10);
	device->postEvent(adoptRef(new CEventInputKeyUp(0, 13, false, false)).get());
	settle();
	expectLevelLeft();
	// From the main menu up (the logos and the start-up lie below it).
	std::vector<std::string> stack;
	// Walks from the top down and inserts in front, which lists the bottom scene first, as the
	// rows do. If the menu were no longer in the stack, the walk would run on below it and the
	// lists would differ.
	for (SceneNode* scene = activeScene(); scene; scene = scene->getPreviousScene())
	{
		stack.insert(stack.begin(), nameOf(scene));
		if (scene == menu)
			break;
	}
	EXPECT_EQ(row.stack, stack);
	// The scene reached has come in whole: it has the focus.
	EXPECT_TRUE(activeScene()->isFocused()) << nameOf(activeScene());
	// A second OK on the panel on its way out changes nothing.
	panel->onOk();
	settle();
	// The stack is listed again and must equal the first list: a second step back would have taken
	// one more scene away.
	std::vector<std::string> after;
	for (SceneNode* scene = activeScene(); scene; scene = scene->getPreviousScene())
	{
		after.insert(after.begin(), nameOf(scene));
		if (scene == menu)
			break;
	}
	EXPECT_EQ(row.stack, after);
	if (row.player && std::wstring(row.level) == L"35")
	{
		// True for both rows of level 35: the first time the flag is cleared on the way out, and
		// the second time it was clear from the start.
		EXPECT_FALSE(player()->getBool(PROFILE_SHOW_FINAL_CREDITS));
	}
}

// In none of the rows do the loading scene, the gameplay screen or the results remain. With nobody
// playing and no map, the three steps back lead from the results over the screen and the loading
// scene to the menu.
INSTANTIATE_TEST_SUITE_P(Cases, LeavingTheLevel,
	::testing::Values(
		// The very first level, started from the main menu: the map opens over it, the comic over that.
		SLeavingCase{"FirstLevel", L"1", false, true, 0, 1, true, {"MainMenuScene", "MapScene", "TestComic1"}},
		// The first level replayed from the map: back on the map, no second map.
		SLeavingCase{"FirstLevelFromTheMap", L"1", true, true, 0, 1, true, {"MainMenuScene", "MapScene", "TestComic1"}},
		// A replay of an earlier level: no comic.
		SLeavingCase{"Replay", L"1", true, true, 6, 1, true, {"MainMenuScene", "MapScene"}},
		// A middle level whose comic entry has no scene.
		SLeavingCase{"MiddleLevel", L"20", true, true, 19, 20, true, {"MainMenuScene", "MapScene"}},
		// The last level the first time: past the map to the main menu, the credits flag cleared.
		SLeavingCase{"LastLevelFirstTime", L"35", true, true, 34, 35, true, {"MainMenuScene"}},
		SLeavingCase{"LastLevelAgain", L"35", true, true, 34, 35, false, {"MainMenuScene", "MapScene"}},
		// Nobody plays: back three scenes, no map and no comic; the menu then asks who plays.
		SLeavingCase{"NobodyPlays", L"1", false, false, 0, 1, true,
			{"MainMenuScene", "SelectPlayerScene", "SelectPlayerInputNameScene"}}),
	[](const ::testing::TestParamInfo<SLeavingCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// Help.

TEST_F(PanelsGame, TheHelpTurnsItsPagesAndEnablesEachButtonWhileThereIsAPageItsWay)
{
	SceneNode* below = activeScene();
	GHelpScene* help = nodeCast<GHelpScene>(open("scenes/TestHelp3.oscn", true));
	ASSERT_NE(nullptr, help);
	ASSERT_NE(nullptr, help->getPages());
	ASSERT_EQ(3, help->getPages()->getTabsCount());
	EXPECT_FALSE(help->getBackButton()->isEnabled()) << "opens on its first page";
	EXPECT_TRUE(help->getNextButton()->isEnabled());
	struct SPress
	{
		const char* button;
		// The page and the states of the two buttons expected after the press. Each end is pressed
		// once more than there are pages, where the index must stay at 2 or 0.
		s32 page;
		bool back;
		bool next;
	};
	for (const SPress& press_ : {SPress{"NextButton", 1, true, true}, SPress{"NextButton", 2, true, false},
			 SPress{"NextButton", 2, true, false}, SPress{"BackButton", 1, true, true},
			 SPress{"BackButton", 0, false, true}, SPress{"BackButton", 0, false, true}})
	{
		SCOPED_TRACE(press_.button);
		// press() hands the event to the scene even when the button is disabled, so the scene's
		// own limit on the page index is tested too. Turning a page answers false; only closing
		// answers true.
		EXPECT_FALSE(press(help, press_.button));
		EXPECT_EQ(press_.page, help->getPages()->getActiveTabIndex());
		EXPECT_EQ(press_.back, help->getBackButton()->isEnabled());
		EXPECT_EQ(press_.next, help->getNextButton()->isEnabled());
	}
	EXPECT_TRUE(press(help, "CloseButton"));
	EXPECT_EQ(below, activeScene());

	// One page: the first press of anything disables both.
	help = nodeCast<GHelpScene>(open("scenes/TestHelp1.oscn", true));
	ASSERT_NE(nullptr, help);
	// The buttons are not yet fitted to the single page on opening; that happens with the first
	// press, here one on the plain Scene node.
	EXPECT_TRUE(help->getNextButton()->isEnabled());
	EXPECT_FALSE(press(help, "Scene"));
	EXPECT_FALSE(help->getBackButton()->isEnabled());
	EXPECT_FALSE(help->getNextButton()->isEnabled());
	EXPECT_EQ(0, help->getPages()->getActiveTabIndex());

	// The game's own help has several pages and its three buttons.
	EXPECT_TRUE(press(help, "CloseButton"));
	help = nodeCast<GHelpScene>(open(GHelpScene::FILE_NAME, true));
	ASSERT_NE(nullptr, help);
	ASSERT_NE(nullptr, help->getPages());
	EXPECT_GE(help->getPages()->getTabsCount(), 3);
	// The number of pages is a property in the file, kept apart from the pages themselves, so each
	// index is checked to have one.
	for (s32 i = 0; i < help->getPages()->getTabsCount(); ++i)
	{
		EXPECT_NE(nullptr, help->getPages()->getPage(i)) << i;
	}
	EXPECT_NE(nullptr, help->getBackButton());
	EXPECT_NE(nullptr, help->getNextButton());
}

// ---------------------------------------------------------------------------------------------
// In-game menu.

namespace
{
// The answer given to the question a press opened: none opened, or its Yes or No.
enum EAnswer
{
	NO_QUESTION = -1,
	// The two answers are also the indexes of the buttons in the question box, since the test
	// passes them to getButton(). Their values must follow the order of those buttons.
	ANSWER_YES = 0,
	ANSWER_NO = 1
};

struct SMenuCase
{
	// The name of a button in the menu, or "Escape", which the test sends as a key and does not
	// look up as a node.
	const char* button;
	bool fromMap;
	EAnswer answer;
	// The active scene after the press (and the answer), and whether the menu shows beneath it.
	const char* reached;
	// Checked only when true. It is false after a No as well, because the menu is then the active
	// scene itself and not the one beneath it.
	bool menuShows;
	bool levelLeft;
	// What the quit question, if the press opened one, says.
	const char* quitBody = "<no question>";
};

void PrintTo(const SMenuCase& row, std::ostream* out)
{
	*out << row.button << (row.fromMap ? " from the map" : "")
		 << (row.answer == ANSWER_YES         ? ", yes"
					: row.answer == ANSWER_NO ? ", no"
											  : "");
}

class InGameMenu : public PanelsGame, public ::testing::WithParamInterface<SMenuCase>
{
};
} // namespace

TEST_P(InGameMenu, EachButtonReachesItsScene)
{
	const SMenuCase& row = GetParam();
	if (row.fromMap)
		open("scenes/MapScene.oscn");
	// The scene a restart returns to, with the screen that Resume returns to above it.
	open("scenes/TestLoading.oscn");
	open("scenes/TestScreen.oscn");
	CRefHolder<GGameLevelScene> level = makeLevel(L"4", 1000, 2000, 300);
	GInGameMenuScene* inGameMenu = nodeCast<GInGameMenuScene>(open(GInGameMenuScene::FILE_NAME, true));
	ASSERT_NE(nullptr, inGameMenu);
	const CRefHolder<GInGameMenuScene> held(inGameMenu);
	if (std::string(row.button) == "Escape")
	{
		device->postEvent(adoptRef(new CEventInputKeyDown(0, 27, false, false)).get());
		step(10);
		device->postEvent(adoptRef(new CEventInputKeyUp(0, 27, false, false)).get());
		settle();
	}
	else
	{
		EXPECT_TRUE(press(inGameMenu, row.button));
	}
	if (row.answer != NO_QUESTION)
	{
		// Nothing is thrown away before the player says so: the question stands over the menu.
		MessageBoxNode* box = nodeCast<MessageBoxNode>(activeScene());
		ASSERT_NE(nullptr, box) << nameOf(activeScene());
		EXPECT_EQ(inGameMenu, box->getPreviousScene());
		EXPECT_TRUE(inGameMenu->isVisible());
		// The level must still be in place while the question stands, and is given up only after a
		// Yes.
		EXPECT_EQ(level.get(), game->getLevelSceneManager()->getActiveScene());
		// These keys are not among the echoing entries, so the texts appear as the bare key
		// between percent signs.
		EXPECT_EQ(std::string(row.button) == "RestartButton" ? "%InGameMenu_RestartTitle%"
															 : "%InGameMenu_MainMenuTitle%",
			narrow(box->getTitle()));
		EXPECT_EQ("%InGameMenu_LoseLevel%", narrow(box->getBody()));
		// Checked before a button is taken by its index, which must be 0 or 1 here.
		ASSERT_EQ(2u, box->getButtonCount());
		ASSERT_TRUE(box->getButton(static_cast<u32>(row.answer))->click());
		settle();
	}
	EXPECT_EQ(row.reached, nameOf(activeScene()));
	if (row.menuShows)
	{
		EXPECT_EQ(inGameMenu, activeScene()->getPreviousScene());
		EXPECT_TRUE(inGameMenu->isVisible());
	}
	if (row.levelLeft)
		expectLevelLeft();
	else
	{
		EXPECT_EQ(level.get(), game->getLevelSceneManager()->getActiveScene());
	}
	// Over a level the quit question says that the level in progress is lost.
	const GQuitConfirmationScene* quit = nodeCast<GQuitConfirmationScene>(activeScene());
	// Rows without a quit question keep the default text of quitBody, the same one used here when
	// the active scene is no quit confirmation, so a single comparison serves every row.
	EXPECT_EQ(row.quitBody, !quit ? "<no question>" : textOf(quit->getBodyText()));
	// After a No the menu works as before.
	if (row.answer == ANSWER_NO)
	{
		// After a No the menu must have forgotten its question, and Resume must work at once.
		EXPECT_EQ(GInGameMenuScene::QUESTION_NONE, inGameMenu->getOpenQuestion());
		EXPECT_TRUE(press(inGameMenu, "ResumeButton"));
		EXPECT_EQ("TestScreen", nameOf(activeScene()));
	}
}

// Restart and the main menu ask first, since they give up the level; the other buttons act
// directly. Exit opens the quit confirmation over the menu, which is a scene of its own and not
// the menu's message box, hence NO_QUESTION.
INSTANTIATE_TEST_SUITE_P(Buttons, InGameMenu,
	::testing::Values(SMenuCase{"ResumeButton", false, NO_QUESTION, "TestScreen", false, false},
		SMenuCase{"Escape", false, NO_QUESTION, "TestScreen", false, false},
		SMenuCase{"RestartButton", false, ANSWER_YES, "TestLoading", false, true},
		SMenuCase{"RestartButton", false, ANSWER_NO, "InGameMenuScene", false, false},
		SMenuCase{"OptionsButton", false, NO_QUESTION, "OptionsScene", true, false},
		SMenuCase{"HelpButton", false, NO_QUESTION, "HelpScene", true, false},
		SMenuCase{"MainMenuButton", false, ANSWER_YES, "MainMenuScene", false, true},
		SMenuCase{"MainMenuButton", true, ANSWER_YES, "MainMenuScene", false, true},
		SMenuCase{"MainMenuButton", true, ANSWER_NO, "InGameMenuScene", false, false},
		SMenuCase{"ExitGameButton", false, NO_QUESTION, "QuitConfirmationScene", true, false, "%Quit_BodyLevel%"}),
	[](const ::testing::TestParamInfo<SMenuCase>& info)
	{
		// Test names must be unique, and the button alone is not: the main menu's button has three
		// rows, told apart by the map and the answer.
		return std::string(info.param.button) + (info.param.fromMap ? "FromTheMap" : "") +
			(info.param.answer == ANSWER_YES         ? "Yes"
					: info.param.answer == ANSWER_NO ? "No"
													 : "");
	});
