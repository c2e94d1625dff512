// The main menu and the scenes it opens, in the game started headless from the staged folder on a
// hand-stepped clock: greeting, buttons, first start, quitting, credits, achievements, the pop-up,
// the street's sounds and the scrolling sequence.

#include "GameTestSupport.h"
#include "platform/CEventDevice.h"
#include "platform/SoundTestSupport.h"
#include "support/LogCapture.h"
#include "video/VideoTestSupport.h"

#include "app/GAchievementsScene.h"
#include "app/GCreditsScene.h"
#include "app/GLoadingLevelScene.h"
#include "app/GLogosConfiguration.h"
#include "app/GMainMenuScene.h"
#include "app/GQuitConfirmationScene.h"
#include "app/GSelectPlayerInputNameScene.h"
#include "app/GSelectPlayerScene.h"
#include "content/CAtlasTexture.h"
#include "content/CContentManager.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNodeFactory.h"
#include "core/NodeCasts.h"
#include "gameplay/GAchievementUnlockedScene.h"
#include "gameplay/GAchievementsProgress.h"
#include "level/data/GLevelPaths.h"
#include "platform/CProfile.h"
#include "platform/CSoundCue.h"
#include "platform/CSoundManager.h"
#include "widgets/EditNode.h"
#include "widgets/ListNode.h"
#include "widgets/SliderNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TextNode.h"

#include <fstream>
#include <memory>

using namespace fw;
using namespace apptest;

namespace
{
// Stand-ins of the map and the level-completed panel, which the menu knows by their kinds.
class CTestMapScene : public GBaseSceneNode
{
public:
	// The menu tells this scene by the kind given here, and the scene files of writeFiles() ask
	// for it by the quoted name. The name must therefore stay equal to the Type attribute written
	// there.
	FW_NODE_CLASS(CTestMapScene, GBaseSceneNode, NODE_TYPE_GAME_MAP_SCENE, L"TestMapScene")
	using GBaseSceneNode::GBaseSceneNode;
};
class CTestLevelCompletedScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(CTestLevelCompletedScene, GBaseSceneNode, NODE_TYPE_GAME_LEVEL_COMPLETED_SCENE,
		L"TestLevelCompletedScene")
	using GBaseSceneNode::GBaseSceneNode;
};
} // namespace

namespace
{
// Gives the name of the node's current state for comparison in a test. A null node and a negative
// state id both read as "none", so a failed check prints a word instead of crashing.
std::string stateOf(const BaseNode* node)
{
	return node && node->getCurrentStateId() >= 0
		? CNameTableSingleton::Instance().lookup(node->getCurrentStateId()).c_str()
		: "none";
}

// Narrows engine text so that gtest can compare and print it. The result is copied into the
// std::string before the temporary stringc goes away.
std::string text(const core::stringw& wide)
{
	return core::stringc(wide).c_str();
}

// The game from a folder of its own: the staged assets, and beside them the files a test writes,
// which come first.
class MenuGame : public HeadlessGame
{
protected:
	// The order matters: the log capture comes before the game starts, the cues, the player and
	// the node classes come before time moves on, and the menu is looked for last. The game then
	// enters the menu with all of them in place.
	void SetUp() override
	{
		log.reset(new test::CLogCapture);
		HeadlessGame::SetUp();
		sounds = device->getSoundManager();
		// Cues that play without files, registered before the staged pack's.
		for (const char* name : {"MenuMusic", "MainMenuAmbient", "MainMenuCarOut", "MainMenuCarTo"})
		{
			// The cue registry can outlast one game, so a cue left by an earlier test is reported
			// here and not mistaken for the one registered below.
			ASSERT_EQ(nullptr, sounds->findCue(id(name))) << name << " was left registered";
			const CRefHolder<CSoundCue> cue = adoptRef(new CSoundCue(id(name)));
			cue->addSound(adoptRef(new soundtest::CScriptedSound(name)).get());
			// The music gets a group of its own, 1, and the three street sounds share group 0.
			// TearDown() stops groups 0 to 2, which covers both.
			cue->setGroupId(std::string(name) == "MenuMusic" ? 1 : 0);
			sounds->registerCue(cue.get());
		}
		// The player the menu meets, made once the game has set the players' defaults.
		if (playerName)
		{
			// A new profile goes to the end of the list, so the last index is the player just
			// added. A fixture that sets playerName to null skips this block and starts with
			// nobody active.
			CProfileManager& profiles = CProfileManagerSingleton::Instance();
			ASSERT_TRUE(profiles.addProfile(playerName));
			profiles.setActiveProfile(profiles.getProfileCount() - 1);
			game->applySoundSettings();
		}
		// The factory has to know both classes before a test opens a scene file that names them as
		// its Type.
		CNodeFactory& factory = CNodeFactorySingleton::Instance();
		registerNodeClass<CTestMapScene>(factory);
		registerNodeClass<CTestLevelCompletedScene>(factory);
		// With the logos list emptied, there is no logo to sit through before the menu comes up.
		game->getLogos()->getLogos().clear();
		ASSERT_TRUE(advanceUntil([this] { return nodeCast<GMainMenuScene>(activeScene()) != nullptr; }, 20000));
		// The menu is taken before settle(), because on a first start other scenes open over it
		// and activeScene() would then give one of those.
		menu = nodeCast<GMainMenuScene>(activeScene());
		settle();
	}

	// Prints the captured log just for a failed test. The sound manager is still null if the start
	// failed before SetUp() reached it, hence the check. Sounds are stopped while the device is
	// still there, before the base class takes the game down.
	void TearDown() override
	{
		if (HasFailure())
			std::printf("%s", log->all().c_str());
		if (sounds)
			for (s32 group = 0; group < 3; ++group)
				sounds->stopGroup(group);
		HeadlessGame::TearDown();
	}

	// Builds the folder the game runs from: a real scenes directory for the test's own files and a
	// link to the staged assets. What a test writes thus lands in the temporary folder and leaves
	// the staged one unchanged. The files are written before the path is returned, so they exist
	// when the game first looks for them.
	std::string workingFolder() override
	{
		std::filesystem::create_directories(folder.path + "/scenes");
		std::filesystem::create_directory_symlink(std::string(QB_STAGE_DIR) + "/assets", folder.path + "/assets");
		writeFiles();
		return folder.path;
	}

	// A fixture that needs more files overrides this and calls the base version first, to keep the
	// two scenes written here.
	virtual void writeFiles()
	{
		write("scenes/TestMap.oscn", "<SceneNode Type=\"TestMapScene\"/>");
		write("scenes/TestLevelCompleted.oscn", "<SceneNode Type=\"TestLevelCompletedScene\"/>");
	}
	// Puts the XML declaration in front of the body. The stream is a temporary that closes at the
	// end of the statement, so the file is complete on return. The directory in the name has to
	// exist already.
	void write(const std::string& name, const std::string& body)
	{
		std::ofstream(folder.path + "/" + name) << "<?xml version=\"1.0\"?>\n" << body << "\n";
	}

	// Transitions end.
	void settle() { advance(1000); }

	// Hands the scene a node-pressed event directly, without a mouse position or a hit test, so a
	// hidden or covered button can be pressed too. The result is what onEvent() answered, and by
	// then a second has passed, so callers see the scenes after the transition.
	bool press(SceneNode* scene, const char* name)
	{
		BaseNode* node = scene->findChildByNameId(id(name), -1);
		// Declared outside the branch so that a node made there lives through the event and the
		// settling that follows it.
		CRefHolder<BaseNode> stand;
		if (!node)
		{
			// A node the scene file lacks: pressed all the same.
			stand = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
			// The name is what lets the scene recognise the press, since this node is not part of
			// its tree.
			stand->setName(name);
			node = stand.get();
		}
		const bool handled = scene->onEvent(adoptRef(new CEventNodePressed(node)).get());
		settle();
		return handled;
	}

	void releaseKey(u32 key)
	{
		// As a keyboard sends it: down, then up.
		device->postEvent(adoptRef(new CEventInputKeyDown(0, key, false, false)).get());
		// Time moves between the two events, so the key is down for a while before it comes up.
		step(10);
		device->postEvent(adoptRef(new CEventInputKeyUp(0, key, false, false)).get());
		settle();
	}

	bool playing(const char* name) const { return sounds->isPlaying(id(name)); }
	bool silent(const char* name) const { return !sounds->isPlaying(id(name)); }

	// Read by SetUp(), so a derived fixture has to change it in its constructor. Null means that
	// no player is made.
	const wchar_t* playerName = L"Ann";
	// A member of the fixture, so the folder outlives TearDown() and is there for as long as the
	// game runs.
	CTemporaryFolder folder;
	std::unique_ptr<test::CLogCapture> log;
	CSoundManager* sounds = nullptr;
	// Set once in SetUp() and not reference-held here. Tests compare it with activeScene() to see
	// whether they are back in the menu.
	GMainMenuScene* menu = nullptr;
};

const u32 ESCAPE = 27;
const u32 ENTER = 13;
} // namespace

// Checks the state SetUp() leaves behind, with no input sent: Ann has won nothing, so the greeting
// is "Welcome" and not "Welcome back".
TEST_F(MenuGame, TheMenuGreetsThePlayerWithTheStreetAndItsMusic)
{
	ASSERT_NE(nullptr, menu);
	ASSERT_NE(nullptr, menu->getWelcomeText());
	EXPECT_EQ("Welcome, Ann!", text(menu->getWelcomeText()->getDisplayText())) << "a new player";
	EXPECT_TRUE(playing("MenuMusic"));
	EXPECT_TRUE(playing("MainMenuAmbient"));
	// The random service takes part in the lookup, so the test asks just for some path under each
	// name and not for a particular one.
	EXPECT_NE(nullptr, menu->getLevelPaths()->findPath(id("Bike"), *menu->getServices().random));
	EXPECT_NE(nullptr, menu->getLevelPaths()->findPath(id("Path"), *menu->getServices().random));
	EXPECT_NE(nullptr, menu->getLevelPaths()->findPath(id("Clouds"), *menu->getServices().random));
	EXPECT_NE(nullptr, menu->getLevelPaths()->randomPedestrianPath(*menu->getServices().random));
	// The normal face.
	ASSERT_NE(nullptr, menu->getClipNode());
	ASSERT_NE(nullptr, menu->getBackButton());
	EXPECT_TRUE(menu->getSceneRoot()->isVisible());
	EXPECT_FALSE(menu->getClipNode()->isVisible());
	EXPECT_FALSE(menu->getBackButton()->isVisible());
	// Hiding the button is not enough: it also has to be disabled, and the scrolling sequence
	// turns both on together.
	EXPECT_FALSE(menu->getBackButton()->isEnabled());
}

// The name is the player's own text and has to come through unchanged. "%TitleName%" has the shape
// of a dictionary key, like "%Achievements_1%", so it would show up a name that was translated
// along with the greeting.
TEST_F(MenuGame, ANameShowsAsTypedAndTheGreetingFollowsThePlayer)
{
	const struct
	{
		const wchar_t* name;
		const char* shown;
	} names[] = {
		{L"Bea", "Welcome, Bea!"},
		{L"100%", "Welcome, 100%!"},
		{L"%TitleName%", "Welcome, %TitleName%!"},
		{L"#p and %%", "Welcome, #p and %%!"},
		// As older files may hold it: shown without the line break around it.
		{L" Cy\n", "Welcome, Cy!"},
	};
	CProfileManager& profiles = CProfileManagerSingleton::Instance();
	for (const auto& n : names)
	{
		ASSERT_TRUE(profiles.addProfile(n.name));
		// Profiles add up over the loop, and the last index is the one just added.
		profiles.setActiveProfile(profiles.getProfileCount() - 1);
		// The next entrance greets the new player: out to the credits and back.
		ASSERT_TRUE(press(menu, "CreditsButton"));
		releaseKey(ESCAPE);
		ASSERT_EQ(menu, activeScene());
		// The display text is compared, not the raw text, because that is what the player sees
		// once keys and marks have been worked out.
		EXPECT_EQ(n.shown, text(menu->getWelcomeText()->getDisplayText()));
	}
}

// The greeting reads what the player has won, not which level is chosen now: a player who replays
// the first level has been here before.
TEST_F(MenuGame, ThePlayerIsWelcomedBackByWhatTheProfileHasWon)
{
	// The rows follow one rule: a highest unlocked index of 0 or more, or any score above 0, gives
	// "Welcome back". With -1 and "0;250" the 250 decides; with -1 and "0;0" nothing does, so the
	// player counts as new. A level index of 0 or 1 changes neither answer.
	const struct
	{
		const char* what;
		s32 maxUnlocked;
		s32 levelIndex;
		const char* scores;
		const char* shown;
	} rows[] = {
		{"a fresh profile", -1, -1, "", "Welcome, Ann!"},
		{"a new player who has chosen the first level", -1, 0, "", "Welcome, Ann!"},
		{"levels won, the first chosen again", 3, 0, "1500;2200;3000;3100", "Welcome back, Ann!"},
		{"the first level won, the second chosen", 0, 1, "1000", "Welcome back, Ann!"},
		{"a mini-game of no points finished", 0, 1, "0", "Welcome back, Ann!"},
		{"a score kept, no level marked won", -1, 0, "0;250", "Welcome back, Ann!"},
		{"no score above 0, no level won", -1, 0, "0;0", "Welcome, Ann!"},
	};
	CProfile* player = CProfileManagerSingleton::Instance().getActiveProfile();
	ASSERT_NE(nullptr, player);
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.what);
		// The same profile serves every row, so all three values are written each time and nothing
		// of the row before can decide the greeting.
		player->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, row.maxUnlocked);
		player->setInt(PROFILE_LEVEL_INDEX, row.levelIndex);
		player->setString(PROFILE_SCORES, row.scores);
		// The greeting is made as the menu is entered: out to the credits and back.
		ASSERT_TRUE(press(menu, "CreditsButton"));
		releaseKey(ESCAPE);
		ASSERT_EQ(menu, activeScene());
		EXPECT_EQ(row.shown, text(menu->getWelcomeText()->getDisplayText()));
	}
}

// The scene opened has to lie directly over the menu, with the menu as its previous scene, and
// Escape has to lead back. Each round starts from the menu again, since the next press is sent
// there.
TEST_F(MenuGame, TheButtonsOpenTheirScenesOverTheMenu)
{
	const struct
	{
		const char* button;
		const char* scene;
	} buttons[] = {
		{"QuitButton", "QuitConfirmationScene"},
		{"CreditsButton", "CreditsScene"},
		{"AchievementsButton", "AchievementsScene"},
		{"ChangePlayerButton", "SelectPlayerScene"},
		{"OptionsButton", "OptionsScene"},
	};
	for (const auto& b : buttons)
	{
		EXPECT_TRUE(press(menu, b.button)) << b.button;
		ASSERT_NE(menu, activeScene()) << b.button;
		EXPECT_EQ(b.scene, std::string(activeScene()->getName().c_str()));
		EXPECT_EQ(menu, activeScene()->getPreviousScene());
		EXPECT_TRUE(menu->isVisible()) << "kept visible under " << b.scene;
		releaseKey(ESCAPE);
		EXPECT_EQ(menu, activeScene()) << b.scene;
	}
	// Presses the menu consumes without opening anything, and those it leaves alone.
	for (const char* name : {"Baloon", "Baloon2"})
	{
		// True means the press was consumed, even though no scene opens. "Title" below gives
		// false, which tells a press the menu knows from one it leaves to others.
		EXPECT_TRUE(press(menu, name)) << name;
		EXPECT_EQ(menu, activeScene()) << name;
	}
	EXPECT_FALSE(press(menu, "Title"));
}

// Goes through two buttons and three ways out, six rounds in all: way 0 is Escape, 1 is Enter and
// 2 is the back button.
TEST_F(MenuGame, CreditsAndAchievementsLeaveOnEscapeEnterAndBackSlidingTheMenuIn)
{
	for (const char* button : {"CreditsButton", "AchievementsButton"})
		for (int way = 0; way < 3; ++way)
		{
			ASSERT_TRUE(press(menu, button));
			SceneNode* overlay = activeScene();
			ASSERT_NE(menu, overlay);
			// Other presses keep it open.
			EXPECT_FALSE(press(overlay, "Title"));
			EXPECT_EQ(overlay, activeScene());
			if (way == 0)
				releaseKey(ESCAPE);
			else if (way == 1)
				releaseKey(ENTER);
			else
				EXPECT_TRUE(press(overlay, "BackButton"));
			EXPECT_EQ(menu, activeScene()) << button << " " << way;
			// The state stays set after its slide has finished, so it can still be read here
			// although a second has gone by.
			EXPECT_EQ("NavBackToSlide", stateOf(menu->getSceneRoot())) << button << " " << way;
		}
}

TEST_F(MenuGame, TheQuitConfirmationClosesOnEscapeOrNoAndEndsTheProgramOnYes)
{
	ASSERT_TRUE(press(menu, "QuitButton"));
	SceneNode* dialog = activeScene();
	ASSERT_NE(nullptr, nodeCast<GQuitConfirmationScene>(dialog));
	// Had the menu slid aside for the dialog, X would differ from 0, as it does in the scrolling
	// sequence, where it is 1024.
	EXPECT_EQ(0.f, menu->getSceneRoot()->getPosition().X) << "the menu stays still";
	EXPECT_TRUE(menu->getSceneRoot()->isVisible());
	releaseKey(ENTER);
	EXPECT_EQ(dialog, activeScene()) << "Enter does nothing";
	releaseKey(ESCAPE);
	EXPECT_EQ(menu, activeScene());
	EXPECT_EQ(0.f, menu->getSceneRoot()->getPosition().X);

	ASSERT_TRUE(press(menu, "QuitButton"));
	EXPECT_TRUE(press(activeScene(), "NoButton"));
	EXPECT_EQ(menu, activeScene());

	ASSERT_TRUE(press(menu, "QuitButton"));
	// The capture has run since before the game started, so the count of 0 here is what ties the
	// one line found below to the Yes button.
	EXPECT_EQ(0u, log->countContaining("closeDevice() was called"));
	EXPECT_TRUE(press(activeScene(), "YesButton"));
	EXPECT_EQ(1u, log->countContaining("closeDevice() was called"));
}

TEST_F(MenuGame, NewGameLoadsTheFirstLevelOrOpensTheMap)
{
	CProfile* player = CProfileManagerSingleton::Instance().getActiveProfile();
	ASSERT_NE(nullptr, player);
	ASSERT_EQ(-1, player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX));
	// A value other than 0, so that the check for 0 below proves that starting a new game resets
	// the index.
	player->setInt(PROFILE_LEVEL_INDEX, 7);
	// Looked at before the loading gets going (it waits half a second once shown).
	EXPECT_TRUE(menu->onEvent(adoptRef(new CEventNodePressed(menu->findChildByNameId(id("NewGameButton"), -1))).get()));
	// press() would let a full second go by, longer than the half second the loading scene waits.
	// The event is therefore sent directly and the scene is looked at after 300 ms.
	advance(300);
	EXPECT_EQ(0, player->getInt(PROFILE_LEVEL_INDEX));
	EXPECT_EQ("LoadingLevelScene", std::string(activeScene()->getName().c_str()));
	const GLoadingLevelScene* loading = nodeCast<GLoadingLevelScene>(activeScene());
	ASSERT_NE(nullptr, loading);
	EXPECT_EQ("level1", std::string(loading->getLevelName().c_str()));
	EXPECT_FALSE(menu->isVisible()) << "hidden under the loading scene";
	// Leaves the loading scene while its half-second wait is still running.
	activeScene()->goBack(0);
	settle();
	ASSERT_EQ(menu, activeScene());

	// Index 0 means that the first level has been won, where -1 meant none. That alone turns the
	// same button from loading level1 to opening the map.
	player->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, 0);
	EXPECT_TRUE(press(menu, "NewGameButton"));
	EXPECT_EQ("MapScene", std::string(activeScene()->getName().c_str()));
	activeScene()->goBack(0);
	settle();

	// Without a player it does nothing.
	CProfileManagerSingleton::Instance().setActiveProfile(-1);
	// The press still counts as handled with no active player, although no scene opens.
	EXPECT_TRUE(press(menu, "NewGameButton"));
	EXPECT_EQ(menu, activeScene());
}

TEST_F(MenuGame, LeavingForTheMapStopsTheStreetButNotTheMusic)
{
	ASSERT_TRUE(press(menu, "CreditsButton"));
	EXPECT_TRUE(playing("MainMenuAmbient")) << "the credits stop nothing";
	releaseKey(ESCAPE);
	// The two car sounds are started by hand so that they are playing when the menu is left.
	// Otherwise their silence at the end would prove nothing.
	sounds->play(id("MainMenuCarOut"));
	sounds->play(id("MainMenuCarTo"));
	// The scene opened is the test's own map class. Its kind is what makes the menu treat this as
	// leaving for the map, unlike the credits above.
	ASSERT_NE(nullptr, menu->openSceneFile("scenes/TestMap.oscn", false));
	settle();
	EXPECT_TRUE(playing("MenuMusic"));
	step(10);
	// Silence is looked for after three more seconds, so sounds that take a while to end pass as
	// well. The music is checked both before and after that time.
	advance(3000);
	for (const char* cue : {"MainMenuAmbient", "MainMenuCarOut", "MainMenuCarTo"})
		EXPECT_TRUE(silent(cue)) << cue;
	EXPECT_TRUE(playing("MenuMusic"));
}

TEST_F(MenuGame, AfterTheLastLevelTheMenuScrollsUntilBackIsPressed)
{
	// The sequence depends on the scene the menu is returned to from, so the level-completed scene
	// is opened over the menu and then left with goBack().
	ASSERT_NE(nullptr, menu->openSceneFile("scenes/TestLevelCompleted.oscn", false));
	settle();
	activeScene()->goBack(0);
	settle();
	ASSERT_EQ(menu, activeScene());
	// The usual content is hidden and set aside at X 1024 while the clip node and the back button
	// take its place, the reverse of the normal face.
	EXPECT_FALSE(menu->getSceneRoot()->isVisible());
	EXPECT_EQ(1024.f, menu->getSceneRoot()->getPosition().X);
	EXPECT_TRUE(menu->getClipNode()->isVisible());
	EXPECT_TRUE(menu->getBackButton()->isVisible());
	EXPECT_TRUE(menu->getBackButton()->isEnabled());

	EXPECT_TRUE(press(menu, "BackButton"));
	EXPECT_TRUE(menu->getSceneRoot()->isVisible());
	EXPECT_EQ(0.f, menu->getSceneRoot()->getPosition().X) << "slid back";
	EXPECT_FALSE(menu->getClipNode()->isVisible());
	EXPECT_FALSE(menu->getBackButton()->isEnabled());

	// Entered from anywhere else, the normal face, whatever the sequence was left at.
	ASSERT_NE(nullptr, menu->openSceneFile("scenes/TestLevelCompleted.oscn", false));
	settle();
	activeScene()->goBack(0);
	settle();
	ASSERT_TRUE(menu->getClipNode()->isVisible());
	ASSERT_TRUE(press(menu, "CreditsButton"));
	releaseKey(ESCAPE);
	EXPECT_TRUE(menu->getSceneRoot()->isVisible());
	EXPECT_FALSE(menu->getClipNode()->isVisible());
	EXPECT_FALSE(menu->getBackButton()->isVisible());
}

namespace
{
// What a tab's list holds: text `slot` of each of its items.
std::vector<std::string> listTexts(const GAchievementsScene& scene, GAchievementsScene::ETab tab, u32 slot)
{
	std::vector<std::string> texts;
	// A tab without a list gives no texts, the same as an empty list, so the caller checks
	// separately that the list exists.
	const ListNode* list = scene.getList(tab);
	for (u32 i = 0; list && i < list->getItemCount(); ++i)
	{
		const ListItem* item = list->getItem(i);
		// A missing slot gets a text of its own, so an expected "" proves that the slot is there
		// and empty.
		texts.push_back(slot < item->texts.size() ? text(item->texts[slot]) : "<no slot>");
	}
	return texts;
}

// The words a tab shows beside its list when the list is empty; null when it has none.
const TextNode* emptyText(const GAchievementsScene& scene, GAchievementsScene::ETab tab)
{
	// The search begins at the list's parent, the page of that tab, so words of the same name on
	// another tab are not taken for this one's.
	const ListNode* list = scene.getList(tab);
	BaseNode* page = list ? list->getParent() : nullptr;
	return page ? nodeCast<TextNode>(page->findChildByNameId(id("EmptyText"), 1)) : nullptr;
}

std::string iconOf(const GAchievementsScene& scene, GAchievementsScene::ETab tab, u32 item)
{
	// Names the file the item's first image came from. An item without an image reads as "none",
	// which fails a comparison with a file name in readable form.
	const ListItem* listItem = scene.getList(tab)->getItem(item);
	if (!listItem || listItem->images.empty() || !listItem->images[0])
		return "none";
	return listItem->images[0]->getContentReference().getName().c_str();
}
} // namespace

TEST_F(MenuGame, TheAchievementsListEveryAchievementInItsTab)
{
	// Set up before any scene opens and kept to the end of the test, so that icons loaded on the
	// way have textures to be checked.
	const CScopedTexturingDriver texturing(device);
	GAchievementsProgress* progress = game->getAchievements();
	ASSERT_NE(nullptr, progress);
	// Uses EXPECT because a fatal gtest assertion needs a function that returns nothing. The
	// result is null when another scene came up, so each caller asserts on it before going on.
	auto openAchievements = [&]() -> GAchievementsScene*
	{
		EXPECT_TRUE(press(menu, "AchievementsButton"));
		GAchievementsScene* scene = nodeCast<GAchievementsScene>(activeScene());
		for (int tab = 0; scene && tab < GAchievementsScene::TAB_COUNT; ++tab)
			EXPECT_NE(nullptr, scene->getList(GAchievementsScene::ETab(tab))) << tab;
		return scene;
	};
	using Texts = std::vector<std::string>;

	// None earned: every row still to earn, with its progress.
	GAchievementsScene* scene = openAchievements();
	ASSERT_NE(nullptr, scene);
	ASSERT_NE(nullptr, scene->getEarnedText());
	EXPECT_EQ("0/12", text(scene->getEarnedText()->getText()));
	ASSERT_EQ(12u, scene->getRows(GAchievementsScene::TAB_ALL).size());
	EXPECT_EQ(0u, scene->getRows(GAchievementsScene::TAB_EARNED).size());
	ASSERT_EQ(12u, scene->getRows(GAchievementsScene::TAB_PENDING).size());
	const SAchievementRow& first = scene->getRows(GAchievementsScene::TAB_ALL)[0];
	EXPECT_EQ("%Achievements_1%", text(first.texts[0]));
	EXPECT_EQ("%Achievements_1DescBefore%", text(first.texts[1]));
	// The first achievement stands at 1 of 6 before the test has added any progress.
	EXPECT_EQ("1/6", text(first.texts[2]));
	EXPECT_EQ("scenes/images/Achievements/Icon1.png", std::string(first.icon.c_str()));
	// Amounts of money get a dollar sign and commas. With nothing earned, the pending tab leaves
	// no achievement out, so row 7 is the achievement of index 7; once some are earned, this no
	// longer holds.
	EXPECT_EQ("$0/$2,500,000", text(scene->getRows(GAchievementsScene::TAB_PENDING)[7].texts[2]));
	// The lists hold the same: every achievement still to earn, in order, with its progress.
	const Texts allNames = listTexts(*scene, GAchievementsScene::TAB_ALL, 0);
	// Stops the test here if rows are missing, since the loop further down reads allNames by
	// achievement index.
	ASSERT_EQ(12u, allNames.size());
	EXPECT_TRUE(listTexts(*scene, GAchievementsScene::TAB_EARNED, 0).empty());
	EXPECT_EQ(allNames, listTexts(*scene, GAchievementsScene::TAB_PENDING, 0));
	// The empty earned tab says in words that nothing is earned yet.
	const TextNode* noneYet = emptyText(*scene, GAchievementsScene::TAB_EARNED);
	ASSERT_NE(nullptr, noneYet) << "the earned tab has no words for an empty list";
	EXPECT_TRUE(noneYet->isVisible());
	EXPECT_EQ("%Achievements_NoneYet%", text(noneYet->getText()));
	// The row holds a key, which is translated for display. A key that came back unchanged would
	// mean that the dictionary has no entry for it.
	EXPECT_NE("%Achievements_NoneYet%", text(device->getDictionary()->translate(noneYet->getText())))
		<< "the dictionary holds the words";
	// Nor does it offer a scroll bar over nothing.
	{
		const ListNode* earnedList = scene->getList(GAchievementsScene::TAB_EARNED);
		ASSERT_NE(nullptr, earnedList->getSlider());
		EXPECT_FALSE(earnedList->getSlider()->isVisible());
		EXPECT_FALSE(earnedList->getPrevButton()->isVisible());
		EXPECT_FALSE(earnedList->getNextButton()->isVisible());
	}
	// Compares the list items with what the progress object itself reports, so a mix-up of rows or
	// text slots is found for whichever achievement it hits.
	for (u32 n = 0; n < GAchievementsProgress::COUNT; ++n)
	{
		EXPECT_EQ(text(progress->getNameKey(n)), allNames[n]) << n;
		EXPECT_EQ(text(progress->getDescBeforeKey(n)), listTexts(*scene, GAchievementsScene::TAB_ALL, 1)[n]) << n;
		EXPECT_EQ(text(achievementProgressText(*progress, n, scene->getServices().dictionary)),
			listTexts(*scene, GAchievementsScene::TAB_ALL, 2)[n])
			<< n;
		EXPECT_EQ(progress->getIconFileName(n).c_str(), iconOf(*scene, GAchievementsScene::TAB_PENDING, n)) << n;
	}
	EXPECT_EQ("1/6", listTexts(*scene, GAchievementsScene::TAB_ALL, 2)[0]);
	EXPECT_EQ("$0/$2,500,000", listTexts(*scene, GAchievementsScene::TAB_PENDING, 2)[7]);
	EXPECT_EQ("scenes/images/Achievements/Icon1.png", iconOf(*scene, GAchievementsScene::TAB_ALL, 0));
	EXPECT_EQ("scenes/images/Achievements/Icon12.png", iconOf(*scene, GAchievementsScene::TAB_ALL, 11));
	// The rows are on screen: the first element of the all list shows the first achievement.
	{
		const ListNode* list = scene->getList(GAchievementsScene::TAB_ALL);
		ASSERT_GT(list->getElementCount(), 1u);
		// Items are the data and elements are the nodes that show them. Fewer than 12 elements for
		// 12 items means that the rest are reached by scrolling.
		EXPECT_LT(list->getElementCount(), 12u) << "the list scrolls";
		EXPECT_NE(nullptr, list->getSlider());
		const BaseNode* element = list->getElement(0);
		ASSERT_NE(nullptr, element);
		EXPECT_TRUE(element->isVisible());
		// Collects the text nodes in child order, so the comparison below also checks that name,
		// description and progress come in that order. The first child called Image is taken as
		// the icon.
		std::vector<std::string> shown;
		const SpriteNode* icon = nullptr;
		const core::array<BaseNode*>& parts = element->getChildren();
		for (u32 i = 0; i < parts.size(); ++i)
		{
			if (const TextNode* t = nodeCast<TextNode>(parts[i]))
				shown.push_back(text(t->getText()));
			if (!icon && parts[i]->getNameId() == id("Image"))
				icon = nodeCast<SpriteNode>(parts[i]);
		}
		EXPECT_EQ((Texts{"%Achievements_1%", "%Achievements_1DescBefore%", "1/6"}), shown);
		ASSERT_NE(nullptr, icon);
		EXPECT_NE(nullptr, icon->getAtlasTexture());
	}
	releaseKey(ESCAPE);

	// Some earned.
	progress->addProgress(4, 12);
	progress->addProgress(7, 1234567);
	progress->addProgress(11, 30);
	progress->addProgress(1, 3);
	scene = openAchievements();
	ASSERT_NE(nullptr, scene);
	EXPECT_EQ("2/12", text(scene->getEarnedText()->getText()));
	const core::array<SAchievementRow>& earned = scene->getRows(GAchievementsScene::TAB_EARNED);
	ASSERT_EQ(2u, earned.size());
	// Index 11 was earned before index 1, yet index 1 comes first: the rows keep the order of the
	// achievements, not the order of earning.
	EXPECT_EQ("%Achievements_2%", text(earned[0].texts[0]));
	// The earned tab puts a line break before the description and leaves the progress text empty.
	// The tab of all achievements shows the same description without the break and says that it is
	// already earned.
	EXPECT_EQ("\n%Achievements_2DescAfter%", text(earned[0].texts[1]));
	EXPECT_EQ("", text(earned[0].texts[2]));
	EXPECT_EQ("%Achievements_12%", text(earned[1].texts[0]));
	const core::array<SAchievementRow>& all = scene->getRows(GAchievementsScene::TAB_ALL);
	EXPECT_EQ("%Achievements_AlreadyEarned%", text(all[1].texts[2]));
	EXPECT_EQ("%Achievements_2DescAfter%", text(all[1].texts[1]));
	EXPECT_EQ("12/50", text(all[4].texts[2]));
	EXPECT_EQ("$1,234,567/$2,500,000", text(all[7].texts[2]));
	// The amount added to index 7 does not carry over to the next money achievement, which still
	// stands at 0.
	EXPECT_EQ("$0/$7,500,000", text(all[8].texts[2]));
	EXPECT_EQ(10u, scene->getRows(GAchievementsScene::TAB_PENDING).size());
	EXPECT_EQ((Texts{"%Achievements_2%", "%Achievements_12%"}), listTexts(*scene, GAchievementsScene::TAB_EARNED, 0));
	EXPECT_EQ((Texts{"\n%Achievements_2DescAfter%", "\n%Achievements_12DescAfter%"}),
		listTexts(*scene, GAchievementsScene::TAB_EARNED, 1));
	EXPECT_EQ((Texts{"", ""}), listTexts(*scene, GAchievementsScene::TAB_EARNED, 2));
	EXPECT_FALSE(emptyText(*scene, GAchievementsScene::TAB_EARNED)->isVisible()) << "hidden once one is earned";
	EXPECT_TRUE(scene->getList(GAchievementsScene::TAB_EARNED)->getSlider()->isVisible()) << "and the scroll bar back";
	EXPECT_EQ("scenes/images/Achievements/Icon12.png", iconOf(*scene, GAchievementsScene::TAB_EARNED, 1));
	{
		const Texts allProgress = listTexts(*scene, GAchievementsScene::TAB_ALL, 2);
		ASSERT_EQ(12u, allProgress.size()) << "the all list was refilled, not grown";
		EXPECT_EQ("%Achievements_AlreadyEarned%", allProgress[1]);
		EXPECT_EQ("%Achievements_AlreadyEarned%", allProgress[11]);
		EXPECT_EQ("12/50", allProgress[4]);
		EXPECT_EQ("$1,234,567/$2,500,000", allProgress[7]);
		EXPECT_EQ("%Achievements_2DescAfter%", listTexts(*scene, GAchievementsScene::TAB_ALL, 1)[1]);
		const Texts pending = listTexts(*scene, GAchievementsScene::TAB_PENDING, 0);
		ASSERT_EQ(10u, pending.size());
		// Pending leaves out indexes 1 and 11, so the rows move up: row 1 is the third
		// achievement, row 9 the eleventh, and row 3 is index 4 with its 12 of 50.
		EXPECT_EQ("%Achievements_1%", pending[0]);
		EXPECT_EQ("%Achievements_3%", pending[1]);
		EXPECT_EQ("%Achievements_11%", pending[9]);
		EXPECT_EQ("12/50", listTexts(*scene, GAchievementsScene::TAB_PENDING, 2)[3]);
	}
	releaseKey(ENTER);
	// openAchievements() presses a button of the menu, so the menu has to be active again before
	// the scene is opened once more.
	ASSERT_EQ(menu, activeScene());

	// All earned.
	for (u32 n = 0; n < GAchievementsProgress::COUNT; ++n)
		if (!progress->isEarned(n))
			progress->addProgress(n, progress->getTarget(n) - (n >= 7 && n <= 9 ? 0 : progress->getProgress(n)));
	// The loop above gave index 4, at 12 of 50, the missing 38. Indexes 7 to 9 got their whole
	// target, so index 7 was given 2,500,000 on top of the 1,234,567 it had been given. That
	// reaches the target whether an amount is added to the old one or takes its place.
	scene = openAchievements();
	ASSERT_NE(nullptr, scene);
	EXPECT_EQ("12/12", text(scene->getEarnedText()->getText()));
	EXPECT_EQ(0u, scene->getRows(GAchievementsScene::TAB_PENDING).size());
	EXPECT_EQ(12u, scene->getRows(GAchievementsScene::TAB_EARNED).size());
	const core::array<SAchievementRow>& allEarned = scene->getRows(GAchievementsScene::TAB_ALL);
	for (u32 n = 0; n < allEarned.size(); ++n)
		EXPECT_EQ("%Achievements_AlreadyEarned%", text(allEarned[n].texts[2])) << n;
	// Comparing with twelve copies also fixes the number of rows, which the loop above takes from
	// the array itself.
	EXPECT_EQ(Texts(12, "%Achievements_AlreadyEarned%"), listTexts(*scene, GAchievementsScene::TAB_ALL, 2));
	EXPECT_EQ(12u, listTexts(*scene, GAchievementsScene::TAB_EARNED, 0).size());
	EXPECT_TRUE(listTexts(*scene, GAchievementsScene::TAB_PENDING, 0).empty());
	// An emptied list may keep the nodes it had made for its rows, so they are checked to be
	// hidden and not to be gone.
	for (u32 i = 0; i < scene->getList(GAchievementsScene::TAB_PENDING)->getElementCount(); ++i)
		EXPECT_FALSE(scene->getList(GAchievementsScene::TAB_PENDING)->getElement(i)->isVisible()) << i;
}

TEST_F(MenuGame, ThePopUpShowsTheAchievementAndClosesOnOkEscapeOrEnter)
{
	const CScopedTexturingDriver texturing(device);
	for (int way = 0; way < 3; ++way)
	{
		// The holder takes over the reference that getContent() hands out and keeps the pop-up
		// alive to the end of the round, even after it has closed.
		CRefHolder<CContent> loaded = adoptRef(game->getContentManager()->getContent(CONTENT_TYPE_SCENE_NODE,
			GAchievementUnlockedScene::SCENE_FILE, true));
		GAchievementUnlockedScene* popUp = nodeCast<GAchievementUnlockedScene>(dynamic_cast<BaseNode*>(loaded.get()));
		ASSERT_NE(nullptr, popUp);
		ASSERT_NE(nullptr, popUp->getImage());
		ASSERT_NE(nullptr, popUp->getNameText());
		ASSERT_NE(nullptr, popUp->getDescriptionText());
		// The index counts from 0, so 11 is the twelfth achievement and shows Icon12.png.
		popUp->show(11);
		EXPECT_EQ("%Achievements_12%", text(popUp->getNameText()->getText()));
		EXPECT_EQ("%Achievements_12DescAfter%", text(popUp->getDescriptionText()->getText()));
		ASSERT_NE(nullptr, popUp->getImage()->getAtlasTexture());
		EXPECT_EQ("scenes/images/Achievements/Icon12.png",
			std::string(popUp->getImage()->getAtlasTexture()->getContentReference().getName().c_str()));
		// The twelve achievements have indexes 0 to 11, so 12 is the first one out of range.
		popUp->show(12);
		EXPECT_EQ("%Achievements_12%", text(popUp->getNameText()->getText())) << "out of range: unchanged";

		ASSERT_TRUE(menu->openScene(popUp, true, id("NavFrom"), id("NavTo")));
		settle();
		ASSERT_EQ(popUp, activeScene());
		// Way 0 presses the button, way 1 sends Escape and way 2 sends Enter. The pop-up is loaded
		// and opened anew for each.
		if (way == 0)
			EXPECT_TRUE(press(popUp, "OkButton"));
		else
			releaseKey(way == 1 ? ESCAPE : ENTER);
		EXPECT_EQ(menu, activeScene()) << way;
	}
}

// A first start: no player yet.
class FirstStart : public MenuGame
{
protected:
	// Has to happen in the constructor, since SetUp() reads the name.
	FirstStart() { playerName = nullptr; }
	void writeFiles() override
	{
		// The two scenes below take the place of the staged ones of the same path, because files
		// in the test's folder come first. Being plain scene nodes, they show which scenes the
		// menu opens and in what order, without any behaviour of their own.
		MenuGame::writeFiles();
		write("scenes/SelectPlayerScene.oscn",
			"<SceneNode Type=\"SceneNode\"><Properties>"
			"<string Name=\"Name\" Value=\"SelectPlayerScene\" /></Properties>"
			"</SceneNode>");
		write("scenes/SelectPlayerInputNameScene.oscn",
			"<SceneNode Type=\"SceneNode\"><Properties>"
			"<string Name=\"Name\" Value=\"SelectPlayerInputNameScene\" /></Properties></SceneNode>");
	}
};

TEST_F(FirstStart, TheNameEntryOpensOverThePlayerListOverTheMenu)
{
	ASSERT_NE(nullptr, menu);
	// The chain is followed from the top down: name entry, player list, menu.
	SceneNode* top = activeScene();
	ASSERT_NE(nullptr, top);
	EXPECT_EQ("SelectPlayerInputNameScene", std::string(top->getName().c_str()));
	ASSERT_NE(nullptr, top->getPreviousScene());
	EXPECT_EQ("SelectPlayerScene", std::string(top->getPreviousScene()->getName().c_str()));
	EXPECT_EQ(menu, top->getPreviousScene()->getPreviousScene());
	EXPECT_TRUE(menu->isVisible());
	EXPECT_EQ("", text(menu->getWelcomeText()->getDisplayText())) << "nobody to greet";
}

// Ten players and none of them active (the active one was deleted): the list, but no name entry.
class FullFirstStart : public FirstStart
{
protected:
	// The profile file is written before the game initialises, so that it is there to be read at
	// the start. Its directory may not exist yet and is made first. No player is marked as active,
	// and playerName is still null from FirstStart, so SetUp() adds no eleventh.
	void beforeInit() override
	{
		std::string players;
		// Counts through the letters A to J, giving ten players with one-letter names.
		for (char name = 'A'; name < 'A' + 10; ++name)
			players += std::string("\t<Profile Name=\"") + name + "\">\n\t\t<Properties />\n\t</Profile>\n";
		std::filesystem::create_directories(std::filesystem::path(profileFile()).parent_path());
		std::ofstream(profileFile())
			<< "<?xml version=\"1.0\"?>\n<Profiles>\n\t<CommonProfile>\n\t\t<Properties />\n\t</CommonProfile>\n"
			<< players << "</Profiles>\n";
	}
};

TEST_F(FullFirstStart, TenPlayersWithoutAnActiveOneGetTheListButNoNameEntry)
{
	ASSERT_NE(nullptr, menu);
	// The count shows that the file was really read. Without it, a missing active player would
	// look the same as on an ordinary first start.
	ASSERT_EQ(10u, CProfileManagerSingleton::Instance().getProfileCount());
	EXPECT_EQ(nullptr, CProfileManagerSingleton::Instance().getActiveProfile());
	SceneNode* top = activeScene();
	ASSERT_NE(nullptr, top);
	// With no players at all the name entry lay on top of this list. With ten it is left out, and
	// the list itself is the top scene.
	EXPECT_EQ("SelectPlayerScene", std::string(top->getName().c_str()));
	EXPECT_EQ(menu, top->getPreviousScene());
}

// Unlike press(), this sends mouse events through the device, so the position and the hit test
// take part as well.
TEST_F(MenuGame, AClickOnAButtonOfTheBoardOpensItsScene)
{
	// A drawn frame places the nodes where clicks are tested.
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	const struct
	{
		s32 x, y;
		const char* scene;
	} clicks[] = {{820, 476, "CreditsScene"}, {820, 406, "AchievementsScene"}, {820, 546, "QuitConfirmationScene"}};
	for (const auto& c : clicks)
	{
		// In window pixels, where the game fitted its design screen (a display gives it a window).
		const core::vector3df& at = game->getSceneManager()->getPosition();
		const core::vector3df& scale = game->getSceneManager()->getScale();
		// The table holds design coordinates, which are scaled and then shifted to the window.
		// With a scale of 0.5 and an offset of 10, for example, x 820 becomes 10 + 410 = 420.
		const s32 x = static_cast<s32>(at.X + c.x * scale.X);
		const s32 y = static_cast<s32>(at.Y + c.y * scale.Y);
		// The pointer is moved onto the button first, and time passes between down and up, as with
		// a real click.
		device->postEvent(adoptRef(new CEventInputMouseMove(x, y)).get());
		device->postEvent(adoptRef(new CEventInputMouseLeftDown(x, y)).get());
		step(10);
		device->postEvent(adoptRef(new CEventInputMouseLeftUp(x, y)).get());
		settle();
		EXPECT_EQ(c.scene, std::string(activeScene()->getName().c_str()));
		releaseKey(ESCAPE);
		ASSERT_EQ(menu, activeScene()) << c.scene;
		// The menu has just come back from under another scene, so it is drawn again to have its
		// nodes in place for the next click.
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	}
}

// A press is reported once its look has played. When the list has been left by then (Escape or
// Enter chose the player; clicks made while the window was away wait with the time), the press
// opens nothing over the menu.
TEST_F(MenuGame, ANewPlayerPressReportedAfterTheListLeftOpensNothing)
{
	const struct
	{
		u32 key;
		bool windowAway;
	} cases[] = {{ESCAPE, false}, {ENTER, false}, {ESCAPE, true}, {ENTER, true}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.key) + (c.windowAway ? " window away" : ""));
		ASSERT_TRUE(press(menu, "ChangePlayerButton"));
		SceneNode* list = activeScene();
		ASSERT_EQ("SelectPlayerScene", std::string(list->getName().c_str()));
		// The spot is worked out while the list is open and the window active, since the clicks
		// below need a place that has been drawn.
		const core::vector2df spot = drawnMiddleOf(device, list->findChildByNameId(id("NewPlayerButton"), -1));
		if (c.windowAway)
			device->postEvent(adoptRef(new CEventSystemFlowActivate(false)).get());
		clickAtSpot(device, spot);
		if (c.windowAway)
		{
			// A second click while the window is away, so that more than one press is waiting when
			// it becomes active again.
			clickAtSpot(device, spot);
			device->postEvent(adoptRef(new CEventSystemFlowActivate(true)).get());
		}
		// The key goes down and up straight after the click, with no time in between, so it
		// reaches the list before the button's look has played. releaseKey() would let time pass
		// between the two.
		device->postEvent(adoptRef(new CEventInputKeyDown(0, c.key, false, false)).get());
		device->postEvent(adoptRef(new CEventInputKeyUp(0, c.key, false, false)).get());
		// The look of the button finishes in this second, with the list already left. A press
		// still acted upon would leave another scene over the menu.
		settle();
		EXPECT_EQ(menu, activeScene()) << activeScene()->getName().c_str();
		// Neither key changes the player: Escape leaves without choosing, and Enter chooses Ann,
		// who was active already.
		EXPECT_EQ("Welcome, Ann!", text(menu->getWelcomeText()->getDisplayText()));
	}
}

// A player named in the name entry plays: over the list the new name is picked for the player to
// confirm; over the menu, with no list to confirm in, the player is made active at once.
TEST_F(MenuGame, APlayerNamedInTheNameEntryIsPickedOrMadeActive)
{
	const struct
	{
		bool overList;
		const wchar_t* name;
	} cases[] = {{true, L"Bea"}, {false, L"Cid"}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.overList ? "over the list" : "over the menu");
		// The scene the name entry is opened over: the menu itself, or the player list once that
		// has been opened.
		SceneNode* below = menu;
		if (c.overList)
		{
			ASSERT_TRUE(press(menu, "ChangePlayerButton"));
			below = activeScene();
		}
		ASSERT_TRUE(below->openSceneFile(GSelectPlayerScene::INPUT_NAME_SCENE_FILE, true, -1, -1));
		settle();
		auto* entry = nodeCast<GSelectPlayerInputNameScene>(activeScene());
		ASSERT_NE(nullptr, entry);
		entry->getNameEdit()->setText(c.name);
		ASSERT_TRUE(press(entry, "OkButton"));
		CProfileManager& profiles = CProfileManagerSingleton::Instance();
		ASSERT_NE(nullptr, profiles.getActiveProfile());
		if (c.overList)
		{
			ASSERT_EQ(below, activeScene());
			auto* list = nodeCast<GSelectPlayerScene>(below);
			ASSERT_NE(nullptr, list);
			// Bea is picked in the list but Ann remains the active player until Enter confirms the
			// choice.
			EXPECT_EQ("Ann", text(profiles.getActiveProfile()->getName())) << "not yet chosen";
			releaseKey(ENTER);
		}
		// Both cases end here: over the list after Enter, over the menu as soon as the name entry
		// closes. In the second round Bea is the active player beforehand, so finding Cid shows
		// that the change was made without a confirmation.
		EXPECT_EQ(menu, activeScene());
		EXPECT_EQ(text(c.name), text(profiles.getActiveProfile()->getName()));
		EXPECT_EQ("Welcome, " + text(c.name) + "!", text(menu->getWelcomeText()->getDisplayText()));
	}
}
