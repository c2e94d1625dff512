#pragma once
// The gameplay screen over a real level, in the game started headless from the staged folder: the
// fixture the screen's suites share. The level's own clock is stepped by hand; the panels the screen
// opens are stand-ins written beside the staged assets.

#include "GameTestSupport.h"
#include "app/GLogosConfiguration.h"
#include "content/CContentManager.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CLogger.h"
#include "core/ITimerManager.h"
#include "core/NodeCasts.h"
#include "gameplay/GAchievementUnlockedScene.h"
#include "gameplay/GAchievementsProgress.h"
#include "gameplay/GGamePlayScene.h"
#include "gameplay/GLevelCompletedScene.h"
#include "gameplay/GLevelObjectivesScene.h"
#include "gameplay/GTutorialArrowClicks.h"
#include "gameplay/GTutorialController.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GGameMessages.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/GLevelScores.h"
#include "level/nodes/GEllipseSectorNode.h"
#include "level/scene/GGameLevelScene.h"
#include "level/scene/LevelServices.h"
#include "platform/CProfile.h"
#include "platform/CSoundCue.h"
#include "platform/CSoundManager.h"
#include "platform/SoundTestSupport.h"
#include "support/LogCapture.h"
#include "widgets/ButtonNode.h"
#include "widgets/CheckBoxNode.h"
#include "widgets/ListNode.h"
#include "widgets/NineGridSpriteNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TabSceneNode.h"
#include "widgets/TextNode.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace gameplaytest
{
using namespace fw;
using namespace apptest;

inline std::string text(const core::stringw& wide)
{
	return core::stringc(wide).c_str();
}

inline std::string stateOf(const BaseNode* node)
{
	return node && node->getCurrentStateId() >= 0
		? CNameTableSingleton::Instance().lookup(node->getCurrentStateId()).c_str()
		: "none";
}

// The level configuration of level1 with its own name and objectives.
inline std::string configuration(const std::string& name, const std::string& objectives, bool clockOn = true,
	bool ratingOn = true)
{
	return "<Level><Properties>"
		   "<stringw Name=\"Name\" Value=\"" +
		name +
		"\"/>"
		"<int Name=\"SettingIndex\" Value=\"3\"/>"
		"<string Name=\"AvailableBuildingsForBuild\" Value=\"Camping1; Camping2; Camping3; CityMall; Cafe\"/>"
		"<int Name=\"DayLength\" Value=\"60\"/>"
		"<float Name=\"InitMoney\" Value=\"20000\"/>"
		"<float Name=\"InitRating\" Value=\"10\"/>"
		"<float Name=\"InitMaterialsCount\" Value=\"200\"/>"
		"<int Name=\"InitWorkersCount\" Value=\"3\"/>"
		"<bool Name=\"IsRatingOn\" Value=\"" +
		(ratingOn ? "true" : "false") + "\"/><bool Name=\"IsClockOn\" Value=\"" + (clockOn ? "true" : "false") +
		"\"/></Properties><Objectives>" + objectives + "</Objectives></Level>";
}

// A little short at the start: the money goal's hint says so.
inline const char* const ONE_MISSING_OBJECTIVE = "<Objective Type=\"Money\" Value=\"21000\"/>";
inline const char* const FOUR_OBJECTIVES = "<Objective Type=\"Money\" Value=\"30000\"/>"
										   "<Objective Type=\"Income\" Value=\"400\"/>"
										   "<Objective Type=\"Workers\" Value=\"5\"/>"
										   "<Objective Type=\"GuestsCount\" Value=\"12\"/>";
// A tutorial of one tip that waits for ever: the controller stays while the test runs.
inline const char* const TUTORIAL = "<Tutorial><Hint Tip=\"true\"><Position Value=\"300;300;0\"/>"
									"<Text Value=\"%GamePlay_HotelsTab%\"/></Hint></Tutorial>";

// The group the staged sound pack puts the cue in; -1 (the pack's default) when it names none.
inline s32 packGroupOf(const std::string& cue)
{
	std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/sounds/SoundPack.xml");
	std::stringstream file;
	file << in.rdbuf();
	const std::string pack = file.str();
	std::smatch element;
	if (!std::regex_search(pack, element, std::regex("<SoundCue[^>]*\\sName=\"" + cue + "\"[^>]*>")))
		return -1;
	const std::string attributes = element[0];
	std::smatch group;
	return std::regex_search(attributes, group, std::regex("GroupID=\"(-?[0-9]+)\"")) ? std::stoi(group[1]) : -1;
}

// A "%Key%" text as the player reads it, from the shipped dictionary (the fixture's own echoes keys); the
// text itself where the dictionary holds no such key.
inline std::string shippedWords(const std::string& text)
{
	static const std::map<std::string, std::string> words = []
	{
		std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/strings/Dictionary.xml");
		const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		std::map<std::string, std::string> out;
		static const std::regex entry("<s n=\"([^\"]+)\">([^<]*)</s>");
		for (std::sregex_iterator at(file.begin(), file.end(), entry), end; at != end; ++at)
			out[(*at)[1]] = (*at)[2];
		return out;
	}();
	if (text.size() < 2 || text.front() != '%' || text.back() != '%')
		return text;
	const auto at = words.find(text.substr(1, text.size() - 2));
	return at == words.end() ? text : at->second;
}

// The id no class sends.
class CUnusedMessage : public GGameMessage
{
public:
	G_MESSAGE_TYPE(GAME_MESSAGE_UNUSED_4099, GGameMessage)
};

// Hears the presses of the nodes it listens to before anything above them may keep one back: which of
// them a click reached, whatever the screen or the tutorial did with the press after.
class CPressEar : public CEventReceiver
{
public:
	bool onEvent(CEvent* event) override
	{
		if (event && event->getTypeId() == EVENT_TYPE_NODE_PRESSED)
			heard.push_back(static_cast<CEventNodePressed*>(event)->getNode());
		return false;
	}
	bool heardOf(const BaseNode* node) const { return std::find(heard.begin(), heard.end(), node) != heard.end(); }

	std::vector<const BaseNode*> heard;
};

// One hint of a shipped tutorial file as a player meets it: its text, whether it waits for a press of
// the box's button or pauses the level, and its actions with their attributes.
struct SWalkedHint
{
	std::string text;
	// The words the box shows in place of the text while a building of the player's of the kinds in
	// `about` is selected (its page is already open), when the hint has them. On a tip, while the panel
	// of the building it tells of shows the control it asks to press, enabled.
	std::string pageShownText;
	std::string pageShownControl;
	// The words the box shows in place of the way-back line, when the hint has them.
	std::string wayBackText;
	std::vector<std::string> about;
	bool messageBox = false;
	bool tip = false;
	// A tip of what comes at random: breakdowns, or guests' requests.
	bool tellsOfBreakdowns = false;
	bool tellsOfRequests = false;
	bool pausing = false;
	bool arrows = false;
	std::vector<std::pair<std::string, std::map<std::string, std::string>>> actions;

	// The names an action of the type lists in the attribute, in file order.
	std::vector<std::string> names(const char* type, const char* attribute) const
	{
		std::vector<std::string> out;
		for (const auto& action : actions)
		{
			const auto at = action.second.find(attribute);
			if (action.first != type || at == action.second.end())
				continue;
			std::stringstream list(at->second);
			for (std::string name; std::getline(list, name, ';');)
			{
				name.erase(0, name.find_first_not_of(' '));
				name.erase(name.find_last_not_of(' ') + 1);
				if (!name.empty())
					out.push_back(name);
			}
		}
		return out;
	}
	// Whether a building with the alert shows what the tip tells of: the kind it names, or any alert for a
	// tip that names none (it tells of what the wait before it found).
	bool tellsOfAlert(int alert) const
	{
		if (!tellsOfBreakdowns && !tellsOfRequests)
			return alert != 0;
		return (tellsOfBreakdowns && alert == 1) || (tellsOfRequests && alert >= 4);
	}
	bool has(const char* type) const
	{
		return std::any_of(actions.begin(), actions.end(), [&](const auto& action) { return action.first == type; });
	}
	// The hint waits for a press and holds back the others: one of its actions does, as the
	// controller asks the actions themselves.
	bool waitsForPress() const
	{
		return std::any_of(actions.begin(), actions.end(),
			[](const auto& action)
			{
				const fw::CRefHolder<GTutorialAction> made =
					createTutorialAction(fw::core::stringw(action.first.c_str()));
				return made && made->waitsForPress();
			});
	}
};

inline std::vector<SWalkedHint> walkedHints(const std::string& tutorial)
{
	static const std::regex hintElement("<Hint([^>]*)>([\\s\\S]*?)</Hint>");
	static const std::regex actionElement("<Action Type=\"(\\w+)\"([^>]*)/>");
	static const std::regex attributeText("(\\w+)=\"([^\"]*)\"");
	static const std::regex textElement("<Text Value=\"([^\"]+)\"");
	static const std::regex pageShownElement("<PageShownText Value=\"([^\"]+)\"");
	static const std::regex pageShownControl("<PageShownText [^>]*Control=\"([^\"]+)\"");
	static const std::regex wayBackElement("<WayBackText Value=\"([^\"]+)\"");
	static const std::regex aboutAttribute("About=\"([^\"]*)\"");
	std::vector<SWalkedHint> hints;
	for (std::sregex_iterator at(tutorial.begin(), tutorial.end(), hintElement), end; at != end; ++at)
	{
		SWalkedHint hint;
		const std::string attributes = (*at)[1], body = (*at)[2];
		hint.messageBox = attributes.find("MessageBox=\"true\"") != std::string::npos;
		hint.tip = attributes.find("Tip=\"true\"") != std::string::npos;
		hint.tellsOfBreakdowns = attributes.find("TellsOfBreakdowns=\"true\"") != std::string::npos;
		hint.tellsOfRequests = attributes.find("TellsOfRequests=\"true\"") != std::string::npos;
		hint.pausing = body.find("Type=\"GeneratePauseRequest\"") != std::string::npos;
		hint.arrows = body.find("<Arrow ") != std::string::npos;
		std::smatch said;
		if (std::regex_search(body, said, textElement))
			hint.text = said[1];
		if (std::regex_search(body, said, pageShownElement))
			hint.pageShownText = said[1];
		if (std::regex_search(body, said, pageShownControl))
			hint.pageShownControl = said[1];
		if (std::regex_search(body, said, wayBackElement))
			hint.wayBackText = said[1];
		if (std::regex_search(attributes, said, aboutAttribute))
		{
			std::stringstream kinds(said[1]);
			for (std::string kind; std::getline(kinds, kind, ';');)
				if (!kind.empty())
					hint.about.push_back(kind);
		}
		for (std::sregex_iterator action(body.begin(), body.end(), actionElement); action != end; ++action)
		{
			std::map<std::string, std::string> values;
			const std::string rest = (*action)[2];
			for (std::sregex_iterator value(rest.begin(), rest.end(), attributeText); value != end; ++value)
				values[(*value)[1]] = (*value)[2];
			hint.actions.push_back({(*action)[1], values});
		}
		hints.push_back(hint);
	}
	return hints;
}

class GamePlayGame : public HeadlessGame
{
protected:
	void SetUp() override
	{
		log.reset(new test::CLogCapture);
		HeadlessGame::SetUp();
		sounds = device->getSoundManager();
		trace.clear();
		for (const char* name : {"AlmostEnd", "TimeOver", "LevelCompleted", "TutorialWindow", "AchievementUnlocked",
				 "ObjectivesWindow", "ButtonClick", "GameMusicSetting1", "GameMusicSetting3", "MenuMusic"})
		{
			// Each test finds the manager without the cues of the tests before it.
			ASSERT_EQ(nullptr, sounds->findCue(id(name))) << name << " was left registered";
			const CRefHolder<CSoundCue> cue = adoptRef(new CSoundCue(id(name)));
			cue->addSound(adoptRef(new soundtest::CScriptedSound(name, &trace)).get());
			cue->setGroupId(packGroupOf(name));
			sounds->registerCue(cue.get());
		}
		CProfileManager& profiles = CProfileManagerSingleton::Instance();
		ASSERT_TRUE(profiles.addProfile(L"Ann"));
		profiles.setActiveProfile(profiles.getProfileCount() - 1);
		player = profiles.getActiveProfile();
		player->setInt("LevelIndex", 0);
		player->setBool("ShowTutorialOn", false);
		player->setBool("ShowTipsOn", false);
		game->getLogos()->getLogos().clear();
		ASSERT_TRUE(
			advanceUntil([this] { return activeScene() && activeScene()->isOfType(NODE_TYPE_GAME_MAIN_MENU_SCENE); },
				20000));
		advance(1000);
		menu = activeScene();
		// Texts echo their keys, with the arguments they are given.
		device->getDictionary()->clear();
		ASSERT_TRUE(device->getDictionary()->load("strings/Echo.xml"));
		// The level's record, whatever the campaign's scores say.
		GLevelScore& score = game->getLevelScores()->getScore("level1");
		score = GLevelScore();
		score.score = 1000;
		score.expertScore = 1500;
		score.time = 300;
	}

	void TearDown() override
	{
		if (HasFailure())
			std::printf("%s", log->all().c_str());
		screen = CRefHolder<GGamePlayScene>();
		level = CRefHolder<GGameLevelScene>();
		if (sounds)
			for (s32 group = 0; group < 3; ++group)
				sounds->stopGroup(group);
		HeadlessGame::TearDown();
	}

	std::string workingFolder() override
	{
		std::filesystem::create_directories(folder.path + "/scenes");
		std::filesystem::create_directories(folder.path + "/levels");
		std::filesystem::create_directory_symlink(std::string(QB_STAGE_DIR) + "/assets", folder.path + "/assets");
		// The panels over the screen, as stand-ins of their kinds.
		write("scenes/LevelObjectivesScene.oscn", "<SceneNode Type=\"GLevelObjectivesScene\"/>");
		write("scenes/LevelCompletedScene.oscn", "<SceneNode Type=\"GLevelCompletedScene\"/>");
		write("scenes/InGameMenuScene.oscn",
			"<SceneNode Type=\"SceneNode\"><Properties><string Name=\"Name\" Value=\"InGameMenu\"/>"
			"</Properties></SceneNode>");
		write("scenes/HelpScene.oscn",
			"<SceneNode Type=\"SceneNode\"><Properties><string Name=\"Name\" Value=\"Help\"/>"
			"</Properties></SceneNode>");
		write("strings/Echo.xml", "<Dictionary><s n=\"MoneyDollar\">MoneyDollar #p</s></Dictionary>");
		writeLevel("levels/screen1/", configuration("1", FOUR_OBJECTIVES));
		writeLevel("levels/notice/", configuration("3", ONE_MISSING_OBJECTIVE));
		writeLevel("levels/unscored/", configuration("97", FOUR_OBJECTIVES, false, false));
		writeLevel("levels/tutorial/", configuration("1", FOUR_OBJECTIVES));
		writeLevel("levels/easy/", configuration("1", "<Objective Type=\"Workers\" Value=\"4\"/>"));
		write("levels/tutorial/Tutorial.xml", TUTORIAL);
		writeLevel("levels/easytutorial/", configuration("1", "<Objective Type=\"Workers\" Value=\"4\"/>"));
		write("levels/easytutorial/Tutorial.xml", TUTORIAL);
		return folder.path;
	}

	void write(const std::string& name, const std::string& body)
	{
		std::filesystem::create_directories(std::filesystem::path(folder.path + "/" + name).parent_path());
		std::ofstream(folder.path + "/" + name) << "<?xml version=\"1.0\"?>\n" << body << "\n";
	}
	void writeLevel(const std::string& folderName, const std::string& body)
	{
		write(folderName + "LevelConfiguration.xml", body);
	}

	template <class T>
	CRefHolder<T> load(const char* file)
	{
		CContent* content = game->getContentManager()->getContent(CONTENT_TYPE_SCENE_NODE, file, true);
		T* node = dynamic_cast<T*>(content);
		if (!node && content)
			content->drop();
		return adoptRef(node);
	}

	// A fresh screen and the real level1 map, loaded from the folder; false when loadLevel refuses.
	bool loadScreen(const char* levelFolder = "levels/screen1/", const char* map = "levels/level1/Level.oscn")
	{
		screen = load<GGamePlayScene>(GGamePlayScene::SCENE_FILE);
		level = load<GGameLevelScene>(map);
		return screen && level && screen->loadLevel(levelFolder, level.get());
	}

	// The screen opened over the menu, as the loading scene opens it; transitions played out.
	void openScreen()
	{
		ASSERT_TRUE(menu->openScene(screen.get(), false, id("NavFrom"), id("NavTo")));
		advance(1000);
	}
	// Past the objectives panel: open, then closed again, then the tutorial's step.
	void playPastObjectives()
	{
		openScreen();
		SceneNode* panel = activeScene();
		ASSERT_TRUE(panel && panel->isOfType(NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE));
		panel->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
		ASSERT_EQ(screen.get(), activeScene());
	}

	// A shipped level with its tutorial and tips on, less its random events (the test raises what it
	// needs) unless asked to keep them, copied into the folder under the name given: the hints as the
	// file holds them, and the screen's tutorial, past the objectives panel. Hints of the test's own,
	// where given, stand in the tutorial file in place of the level's.
	void loadShippedTutorial(const std::string& levelName, s32 levelIndex, const std::string& folderName,
		std::vector<SWalkedHint>& hints, CRefHolder<GTutorialController>& controller, bool keepEvents = false,
		const std::string& ownHints = std::string())
	{
		const std::string shipped = std::string(QB_STAGE_DIR) + "/assets/levels/" + levelName + "/";
		std::ifstream configuration(shipped + "LevelConfiguration.xml");
		std::ifstream tutorial(shipped + "Tutorial.xml");
		ASSERT_TRUE(configuration && tutorial) << levelName;
		const std::string own = "levels/" + folderName + "/";
		std::filesystem::create_directories(folder.path + "/" + own);
		const std::string levelText(std::istreambuf_iterator<char>(configuration), {});
		std::ofstream(folder.path + "/" + own + "LevelConfiguration.xml")
			<< (keepEvents ? levelText
						   : std::regex_replace(levelText, std::regex("<RandomEvents>[\\s\\S]*?</RandomEvents>"), ""));
		const std::string hintsText = ownHints.empty()
			? std::string(std::istreambuf_iterator<char>(tutorial), {})
			: "<?xml version=\"1.0\"?>\n<Tutorial>" + ownHints + "</Tutorial>\n";
		std::ofstream(folder.path + "/" + own + "Tutorial.xml") << hintsText;
		hints = walkedHints(hintsText);
		player->setBool("ShowTutorialOn", true);
		player->setInt("ShowTutorialLevel", -1);
		player->setBool("ShowTipsOn", true);
		// The location's free upgrades allow what its tutorial builds.
		player->setInt("LevelIndex", levelIndex);
		ASSERT_TRUE(loadScreen(own.c_str(), ("levels/" + levelName + "/Level.oscn").c_str()));
		playPastObjectives();
		controller = CRefHolder<GTutorialController>(screen->getTutorialController());
		ASSERT_NE(nullptr, controller.get());
		ASSERT_EQ(hints.size(), controller->getHintCount());
		// Letters come with an upgrade from the shop; the tips that wait for one need them.
		level->getLevelConfiguration()->getModifierValues().CanReceiveMoneyLetters = true;
	}

	// The street's requests, asked of the level for the one building; whether it took them.
	static core::array<s32> placeOf(const GBuildingNode* building)
	{
		core::array<s32> places;
		places.push_back(building->getNameId());
		return places;
	}
	bool raiseLetter(GBuildingNode* b)
	{
		GLetterRequestMessage* letter = new GLetterRequestMessage(core::array<s32>(), placeOf(b));
		letter->moneyMin = letter->moneyMax = 1.5f;
		letter->waitMin = letter->waitMax = 600000.f;
		offerGameMessage(level.get(), letter);
		return level->hasMoneyLetter(b);
	}
	// The level asks a building that has lately worked for nothing: the alerts come to one that has not.
	bool raiseBreakdown(GBuildingNode* b)
	{
		b->msSinceWork = 10000;
		offerGameMessage(level.get(), new GBrokenBuildingRequestMessage(core::array<s32>(), placeOf(b)));
		return b->getAlert() == GBuildingNode::ALERT_BROKEN;
	}
	bool raiseDirt(GBuildingNode* b)
	{
		b->msSinceWork = 10000;
		offerGameMessage(level.get(), new GDirtyBuildingRequestMessage(core::array<s32>(), placeOf(b)));
		return b->getAlert() == GBuildingNode::ALERT_DIRTY;
	}
	bool raiseGuestsWaiting(GBuildingNode* b)
	{
		b->msSinceWork = 10000;
		offerGameMessage(level.get(), new GCafeBuildingRequestMessage(core::array<s32>(), placeOf(b)));
		return GBuildingNode::isRequest(b->getAlert());
	}

	// The first node of the name under the screen that shows; null when none does.
	BaseNode* shownOnScreen(const std::string& name) const
	{
		std::vector<BaseNode*> walk{screen.get()};
		while (!walk.empty())
		{
			BaseNode* node = walk.back();
			walk.pop_back();
			if (node->getNameId() == id(name.c_str()) && node->isShownInTree())
				return node;
			for (u32 i = 0; i < node->getChildren().size(); ++i)
				walk.push_back(node->getChildren()[i]);
		}
		return nullptr;
	}

	// Back from the screen to the menu, the screen and its level let go, for the next level a test loads.
	void leaveForTheMenu()
	{
		screen->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
		ASSERT_EQ(menu, activeScene());
		screen = CRefHolder<GGamePlayScene>();
		level = CRefHolder<GGameLevelScene>();
	}

	// The level held back by a pause from the start, past its objectives panel.
	void openHeldLevel(const char* levelFolder = "levels/easy/", const char* map = "levels/level1/Level.oscn")
	{
		ASSERT_TRUE(loadScreen(levelFolder, map));
		offerGameMessage(level.get(), new GPauseRequestMessage(true));
		openScreen();
		ASSERT_TRUE(activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE));
		activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
		ASSERT_EQ(screen.get(), activeScene());
	}
	ITimerManager* levelTimers() const { return level->getSceneTimerManager(); }
	// The level's clock moved by hand, then one update of the screen.
	void clockTo(f32 elapsedMs)
	{
		// The clock only goes forward: a time already passed is one more update at the same time.
		const f32 now = level->getEconomy().getElapsed();
		if (elapsedMs > now)
			level->getEconomy().advanceClock(static_cast<u32>(elapsedMs - now));
		screen->update(0);
	}
	int plays(const std::string& name) const
	{
		return static_cast<int>(std::count(trace.begin(), trace.end(), name + ":play"));
	}
	// The cue a hint or a guard plays when it holds a press back, in place of the staged pack's, counted by
	// the trace.
	void scriptTheMissCue()
	{
		sounds->unregisterCue(id("ButtonMissed"));
		const CRefHolder<CSoundCue> miss = adoptRef(new CSoundCue(id("ButtonMissed")));
		miss->addSound(adoptRef(new soundtest::CScriptedSound("ButtonMissed", &trace)).get());
		miss->setGroupId(packGroupOf("ButtonMissed"));
		ASSERT_TRUE(sounds->registerCue(miss.get()));
	}

	bool press(const char* name)
	{
		BaseNode* node = screen->findChildByNameId(id(name), -1);
		CRefHolder<BaseNode> stand;
		if (!node)
		{
			stand = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
			stand->setName(name);
			node = stand.get();
		}
		return screen->onEvent(adoptRef(new CEventNodePressed(node)).get());
	}

	GBuildingNode* building(const char* name) const
	{
		return nodeCast<GBuildingNode>(level->findChildByNameId(id(name), -1));
	}

	// The value of a key in the player's section of the saved file.
	std::string saved(const std::string& key) const
	{
		const std::string file = readProfile();
		const size_t at = file.find("Name=\"Ann\"");
		if (at == std::string::npos)
			return "<no player>";
		std::smatch match;
		const std::string section = file.substr(at);
		if (!std::regex_search(section, match, std::regex("Name=\"" + key + "\" Value=\"([^\"]*)\"")))
			return "<none>";
		return match[1];
	}

	CTemporaryFolder folder;
	std::unique_ptr<test::CLogCapture> log;
	CSoundManager* sounds = nullptr;
	// The cues outlive the test in the sound manager: their trace lives as long as the process.
	static std::vector<std::string>& soundTrace()
	{
		static std::vector<std::string> lines;
		return lines;
	}
	std::vector<std::string>& trace = soundTrace();
	CProfile* player = nullptr;
	SceneNode* menu = nullptr;
	CRefHolder<GGamePlayScene> screen;
	CRefHolder<GGameLevelScene> level;
};

// Where a node draws in the window, as a player sees it: its own looks and those shown under it.
inline void addTo(core::rectf& area, bool& any, const core::vector2df& point)
{
	if (any)
		area.addInternalPoint(point);
	else
		area = core::rectf(point, point);
	any = true;
}

// A rectangle of the node's own space as it lies in the window, once a frame has placed the node.
inline void addLocal(const BaseNode* node, const core::rectf& local, core::rectf& area, bool& any)
{
	for (const core::vector2df& corner : {local.UpperLeftCorner, local.LowerRightCorner,
			 core::vector2df(local.UpperLeftCorner.X, local.LowerRightCorner.Y),
			 core::vector2df(local.LowerRightCorner.X, local.UpperLeftCorner.Y)})
		addTo(area, any, windowPointOf(node, corner.X, corner.Y));
}

// What the node draws itself, in the window: a picture its quad (none without one), a nine-grid, a
// text and a control (a button, a building on its place) their Bounds. Nodes that only hold others,
// and clear ones (a building's ring while another is selected), draw nothing.
inline void addOwn(const BaseNode* node, core::rectf& area, bool& any)
{
	if (node->getAbsoluteColor().getAlpha() == 0)
		return;
	if (const SpriteNode* sprite = nodeCast<SpriteNode>(node))
	{
		if (sprite->getAtlasTexture() && sprite->getAtlasTexture()->getTexture())
			addLocal(node, core::rectf(sprite->getLocalQuad().corners[0], sprite->getLocalQuad().corners[2]), area,
				any);
		return;
	}
	const ControlNode* control = nodeCast<ControlNode>(node);
	const core::rectf bounds(0.f, 0.f, node->getBounds().X, node->getBounds().Y);
	if ((nodeCast<NineGridSpriteNode>(node) || nodeCast<TextNode>(node) || (control && !control->isTemplateRoot())) &&
		bounds.getArea() > 0.f)
		addLocal(node, bounds, area, any);
}

// What the node and the nodes shown under it draw, a control's look with them.
inline void collectDrawn(const BaseNode* node, core::rectf& area, bool& any)
{
	// The ground a selected building serves lies over the street round it: none of the building's own.
	if (!node->isVisible() || node->getNameId() == id("ServeArea"))
		return;
	addOwn(node, area, any);
	const ControlNode* control = nodeCast<ControlNode>(node);
	if (control && control->getTemplateRoot())
		collectDrawn(control->getTemplateRoot(), area, any);
	for (const BaseNode* child : levelservices::items(node->getChildren()))
		collectDrawn(child, area, any);
}

inline core::rectf drawnArea(const BaseNode* node)
{
	core::rectf area;
	bool any = false;
	collectDrawn(node, area, any);
	return area;
}

inline std::string typeNameOf(const GBuildingNode* building)
{
	return building->getType() ? CNameTableSingleton::Instance().lookup(building->getType()->Name).c_str() : "";
}

// A point of the building in the window that takes the pointer and that nothing of the tutorial's covers.
inline bool freePointOf(CDeviceStub* device, GBuildingNode* building, GTutorialController* tutorial,
	core::vector2df& point)
{
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	const core::vector3df& bounds = building->getBounds();
	BaseNode* window = tutorial->getWindow();
	BaseNode* arrows = tutorial->getArrowNode();
	for (f32 y = bounds.Y / 2.f; y < bounds.Y; y += 3.f)
		for (f32 x = bounds.X / 4.f; x < bounds.X; x += 3.f)
		{
			// Whole pixels, as the pointer's messages give them.
			const core::vector2df in = windowPointOf(building, x, y);
			const core::vector3df at(std::floor(in.X), std::floor(in.Y), 0.f);
			if (!building->hitTestSubtree(at))
				continue;
			if ((window && window->isShownInTree() && window->hitTestSubtree(at)) ||
				(arrows && arrows->hitTestSubtree(at)))
				continue;
			point = core::vector2df(at.X, at.Y);
			return true;
		}
	return false;
}

// The screen over a shipped level and its tutorial as a player meets it, with pictures that have their
// pixels (the buttons take the pointer where their looks are opaque): the nodes the hints name, the
// arrows' tips, and clicks at them through the device.
class TutorialScreen : public GamePlayGame
{
protected:
	void afterInit() override { texturing.reset(new CScopedTexturingDriver(device)); }
	void TearDown() override
	{
		texturing.reset();
		GamePlayGame::TearDown();
	}

	// A node of the name that shows: a building of the level by its place name, else one of the screen.
	BaseNode* shownNode(const std::string& name) const
	{
		if (GBuildingNode* b = building(name.c_str()))
			return b;
		return shownOnScreen(name.c_str());
	}
	// The element that shows the list's item.
	static BaseNode* elementOf(ListNode* list, s32 item)
	{
		const s32 element = list ? list->itemToElement(item) : -1;
		return element < 0 ? nullptr : list->getElement(static_cast<u32>(element));
	}

	void clickNode(const BaseNode* node)
	{
		clickAtSpot(device, drawnMiddleOf(device, node));
		// The press look plays before a press counts.
		advance(600);
	}
	// A click on a point of the building that nothing of the tutorial covers.
	void clickBuilding(GBuildingNode* b)
	{
		core::vector2df point;
		ASSERT_TRUE(freePointOf(device, b, controller.get(), point))
			<< "no point of " << b->getName().c_str() << (b->isShownInTree() ? "" : " (hidden)") << " at ("
			<< windowPointOf(b, 0, 0).X << "," << windowPointOf(b, 0, 0).Y << "), " << b->getBounds().X
			<< " wide, takes the pointer clear of the tutorial's box and arrows";
		clickAtSpot(device, point);
		advance(600);
	}

	// The node's drawn area in the window, with a margin round it.
	core::rectf areaOf(const BaseNode* node, f32 margin) const
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		const core::vector2df a = windowPointOf(node, 0.f, 0.f);
		const core::vector2df b = windowPointOf(node, node->getBounds().X, node->getBounds().Y);
		core::rectf area(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
		area.UpperLeftCorner -= core::vector2df(margin, margin);
		area.LowerRightCorner += core::vector2df(margin, margin);
		return area;
	}
	// The hint's arrows that show, a frame drawn first to place them.
	std::vector<BaseNode*> shownArrows() const
	{
		std::vector<BaseNode*> shown;
		BaseNode* layer = controller->getArrowNode();
		if (!layer)
			return shown;
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		for (BaseNode* arrow : levelservices::items(layer->getChildren()))
			if (arrow->isShownInTree())
				shown.push_back(arrow);
		return shown;
	}
	// Where the tips of the hint's arrows are in the window; empty when it has none.
	std::vector<core::vector2df> arrowTips() const
	{
		std::vector<core::vector2df> tips;
		for (const BaseNode* arrow : shownArrows())
			tips.push_back(GTutorialArrowClicks::tipOf(arrow));
		return tips;
	}
	// Where the pictures of the hint's arrows lie in the window: each hangs from its tip, turned as it is.
	std::vector<core::rectf> arrowPictures() const
	{
		std::vector<core::rectf> pictures;
		for (const BaseNode* arrow : shownArrows())
			pictures.push_back(GTutorialArrowClicks::pictureOf(arrow));
		return pictures;
	}

	// What the hint waits to be pressed, as it shows now: the control or building, the list's element,
	// or the building of a listed type its arrow points at (the first of the type without an arrow).
	BaseNode* target(const SWalkedHint& hint) const
	{
		for (const std::string& name : hint.names("ControlPress", "Controls"))
			if (BaseNode* node = shownNode(name))
				return node;
		for (const auto& action : hint.actions)
			if (action.first == "ListItemPress")
			{
				ListNode* list = nodeCast<ListNode>(shownNode(action.second.at("List")));
				const s32 item = std::atoi(action.second.at("Indices").c_str());
				BaseNode* element = elementOf(list, item);
				return element && element->isShownInTree() ? element : nullptr;
			}
		const std::vector<std::string> types = hint.names("BuildingPress", "BuildingTypes");
		const std::vector<core::vector2df> tips = arrowTips();
		GBuildingNode* first = nullptr;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		{
			const std::string type =
				b->getType() ? CNameTableSingleton::Instance().lookup(b->getType()->Name).c_str() : "";
			if (std::find(types.begin(), types.end(), type) == types.end())
				continue;
			if (!first)
				first = b;
			for (const core::vector2df& tip : tips)
				if (areaOf(b, 8.f).isPointInside(tip))
					return b;
		}
		return tips.empty() ? first : nullptr;
	}
	// Whether one of the tips lies on the node's drawn area, or just beside it.
	bool anyTipOn(const std::vector<core::vector2df>& tips, const BaseNode* node) const
	{
		const core::rectf area = areaOf(node, 16.f);
		return std::any_of(tips.begin(), tips.end(),
			[&](const core::vector2df& tip) { return area.isPointInside(tip); });
	}

	std::unique_ptr<CScopedTexturingDriver> texturing;
	std::vector<SWalkedHint> hints;
	CRefHolder<GTutorialController> controller;
};

} // namespace gameplaytest
