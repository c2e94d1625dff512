// The map, the shop and the comics in the game started headless from the staged folder on a
// hand-stepped clock, with a scripted player profile, scripted upgrades and the staged scene files.

#include "GameTestSupport.h"
#include "TextFitSupport.h"
#include "core/PropertyTestHelpers.h"
#include "platform/CEventDevice.h"
#include "support/LogCapture.h"
#include "video/VideoTestSupport.h"

#include "app/GComicsScene.h"
#include "app/GGame.h"
#include "app/GLevelLoadingOpener.h"
#include "app/GLoadingLevelScene.h"
#include "app/GLogosConfiguration.h"
#include "app/GMainMenuScene.h"
#include "app/GMapLocationButton.h"
#include "app/GMapScene.h"
#include "app/GShopButton.h"
#include "app/GShopScene.h"
#include "content/CAtlasTexture.h"
#include "content/CContentManager.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNodeFactory.h"
#include "core/IXMLReader.h"
#include "core/NodeCasts.h"
#include "core/SceneFile.h"
#include "core/TextFormat.h"
#include "gameplay/GAchievementUnlockedScene.h"
#include "gameplay/GAchievementsProgress.h"
#include "gameplay/GGamePlayScene.h"
#include "gameplay/GTutorialArrowClicks.h"
#include "gameplay/GTutorialController.h"
#include "level/data/GComicsConfiguration.h"
#include "level/data/GLevelScores.h"
#include "level/data/GUpgradesConfiguration.h"
#include "level/scene/GGameLevelScene.h"
#include "minigames/GMiniGameHiddenScenes.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CFileSystem.h"
#include "platform/CProfile.h"
#include "platform/CSoundCue.h"
#include "platform/CSoundManager.h"
#include "platform/SoundTestSupport.h"
#include "widgets/MessageBoxNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TabSceneNode.h"
#include "widgets/TextNode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <vector>

using namespace fw;
using namespace apptest;

namespace
{
// The level loading scene that keeps the level name the opener hands it and loads nothing.
class CTestLoadingScene : public GLoadingLevelScene
{
public:
	FW_NODE_CLASS(CTestLoadingScene, GLoadingLevelScene, NODE_TYPE_GAME_LOADING_LEVEL_SCENE, L"TestLoadingScene")
	using GLoadingLevelScene::GLoadingLevelScene;
	bool onTimer(u32 step) override { return GBaseSceneNode::onTimer(step); }
};

std::string text(const core::stringw& wide)
{
	return core::stringc(wide).c_str();
}

std::string imageOf(const SpriteNode* sprite)
{
	return sprite && sprite->getAtlasTexture() ? sprite->getAtlasTexture()->getContentReference().getName().c_str()
											   : "none";
}

std::string stateOf(const BaseNode* node)
{
	return node && node->getCurrentStateId() >= 0
		? CNameTableSingleton::Instance().lookup(node->getCurrentStateId()).c_str()
		: "none";
}

// Upgrades the tests buy: obligatory for locations 1 (Statue), 2 (Garden, Memorial) and 8 (Cafe);
// AquaPark is free, Cafe is offered only from the fifth ordinary level on; the free Welcome is
// obligatory for location 0 and owned from the start.
const char* const UPGRADES = R"(<UpgradesConfiguration>
	<Upgrade><Name Value="Statue"/><Info Value="A statue."/><Price Value="500"/><Level Value="1"/><ObligatoryLevel Value="2"/></Upgrade>
	<Upgrade><Name Value="Garden"/><Info Value="A garden."/><Price Value="500"/><Level Value="1"/><ObligatoryLevel Value="3"/></Upgrade>
	<Upgrade><Name Value="Memorial"/><Info Value="A memorial."/><Price Value="1500"/><Level Value="3"/><ObligatoryLevel Value="3"/></Upgrade>
	<Upgrade><Name Value="Cafe"/><Info Value="A cafe."/><Price Value="100"/><Level Value="5"/><ObligatoryLevel Value="8"/></Upgrade>
	<Upgrade><Name Value="Welcome"/><Info Value="Free."/><Price Value="0"/><Level Value="1"/><ObligatoryLevel Value="1"/></Upgrade>
	<Upgrade><Name Value="AquaPark"/><Info Value="Free slides."/><Price Value="0"/><Level Value="1"/><ObligatoryLevel Value="0"/></Upgrade>
</UpgradesConfiguration>)";

class CampaignGame : public HeadlessGame
{
protected:
	void SetUp() override
	{
		log.reset(new test::CLogCapture);
		HeadlessGame::SetUp();
		CNodeFactory& factory = CNodeFactorySingleton::Instance();
		registerNodeClass<CTestLoadingScene>(factory);
		game->getLogos()->getLogos().clear();
		ASSERT_TRUE(advanceUntil([this] { return nodeCast<GMainMenuScene>(activeScene()) != nullptr; }, 20000));
		menu = nodeCast<GMainMenuScene>(activeScene());
		CRefHolder<IXMLReader> reader = adoptRef(device->getFileSystem()->createXMLReader("scenes/TestUpgrades.xml"));
		ASSERT_TRUE(reader);
		ASSERT_TRUE(game->getUpgrades()->load(reader.get()));
		CProfileManager& profiles = CProfileManagerSingleton::Instance();
		ASSERT_TRUE(profiles.addProfile(L"Ann"));
		profiles.setActiveProfile(profiles.getProfileCount() - 1);
		player = profiles.getActiveProfile();
		player->setBool(PROFILE_SHOW_TUTORIAL_ON, false);
		settle();
	}

	// The null driver makes textures of no size, which give no pictures: a driver whose textures have
	// their pixels, before the game loads the first of its images (the shop's tiles among them).
	void afterInit() override
	{
		texturing = test::makeRecordingDriver();
		texturing->makeTextures = true;
		device->postEvent(adoptRef(new CEventDeviceVideoDriverCreated(texturing.get())).get());
	}

	void TearDown() override
	{
		if (missScripted)
			device->getSoundManager()->unregisterCue(id("ButtonMissed"));
		if (texturing)
			device->postEvent(adoptRef(new CEventDeviceVideoDriverCreated(device->getVideoDriver())).get());
		if (HasFailure())
			std::printf("%s", log->all().c_str());
		HeadlessGame::TearDown();
	}

	std::string workingFolder() override
	{
		std::filesystem::create_directories(folder.path + "/scenes");
		std::filesystem::create_directory_symlink(std::string(QB_STAGE_DIR) + "/assets", folder.path + "/assets");
		write("scenes/TestUpgrades.xml", UPGRADES);
		write("scenes/LoadingLevelScene.oscn",
			loadingOpens ? "<SceneNode Type=\"TestLoadingScene\"/>" : "<SceneNode Type=\"BaseNode\"/>");
		return folder.path;
	}
	void write(const std::string& name, const std::string& body)
	{
		std::ofstream(folder.path + "/" + name) << "<?xml version=\"1.0\"?>\n" << body << "\n";
	}

	void settle() { advance(1000); }

	// The player's progress as a test states it.
	void script(s32 maxUnlocked, s32 levelIndex, const char* scores, const char* times, const char* bought)
	{
		player->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, maxUnlocked);
		player->setInt(PROFILE_LEVEL_INDEX, levelIndex);
		player->setString(PROFILE_SCORES, scores);
		player->setString(PROFILE_TIMES, times);
		player->setString(PROFILE_BOUGHT_UPGRADES, bought);
	}

	template <class Scene>
	Scene* open(SceneNode* over, const char* file)
	{
		over->openSceneFile(file, false, id("NavFrom"), id("NavTo"));
		settle();
		return nodeCast<Scene>(activeScene());
	}
	GMapScene* openMap() { return open<GMapScene>(menu, GMapScene::SCENE_FILE); }

	bool press(SceneNode* scene, BaseNode* node)
	{
		const bool handled = scene->onEvent(adoptRef(new CEventNodePressed(node)).get());
		settle();
		return handled;
	}
	bool press(SceneNode* scene, const char* name) { return press(scene, scene->findChildByNameId(id(name), -1)); }
	void hover(SceneNode* scene, BaseNode* node, bool on)
	{
		if (on)
			scene->onEvent(adoptRef(new CEventNodeHovered(node, nullptr)).get());
		else
			scene->onEvent(adoptRef(new CEventNodeUnhovered(node, nullptr)).get());
	}
	void releaseKey(u32 key)
	{
		device->postEvent(adoptRef(new CEventInputKeyDown(0, key, false, false)).get());
		step(10);
		device->postEvent(adoptRef(new CEventInputKeyUp(0, key, false, false)).get());
		settle();
	}

	// The shop opened from the map with the shipped upgrades, the Street parade bought, past its tutorial's
	// first box: the box whose arrow points at the Aqua Park, drawn. The arrow that shows.
	void openShopAtItsArrow(GShopScene*& shop, GTutorialController*& tutorial, BaseNode*& arrow)
	{
		CRefHolder<IXMLReader> shipped =
			adoptRef(device->getFileSystem()->createXMLReader("levels/common/UpgradesConfiguration.xml"));
		ASSERT_TRUE(shipped);
		ASSERT_TRUE(game->getUpgrades()->load(shipped.get()));
		for (const c8* key : {PROFILE_SHOW_TUTORIAL_ON, PROFILE_SHOW_TUTORIAL_SHOP1})
			player->setBool(key, true);
		player->setBool(PROFILE_SHOW_TUTORIAL_MAP2, false);
		script(2, 2, "1600;1500", "", "StreetParade");
		GMapScene* map = openMap();
		ASSERT_NE(nullptr, map);
		ASSERT_TRUE(press(map, "ShopButton"));
		shop = nodeCast<GShopScene>(activeScene());
		ASSERT_NE(nullptr, shop);
		tutorial = shop->getTutorial();
		ASSERT_NE(nullptr, tutorial);
		for (int i = 0; i < 5 && tutorial->getCurrentHint() < 1; ++i)
		{
			advance(600);
			releaseKey(13);
		}
		ASSERT_EQ(1, tutorial->getCurrentHint());
		advance(600);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		advance(10);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		arrow = nullptr;
		const core::array<BaseNode*>& arrows = tutorial->getArrowNode()->getChildren();
		for (u32 i = 0; i < arrows.size(); ++i)
			if (arrows[i]->isShownInTree())
				arrow = arrows[i];
		ASSERT_NE(nullptr, arrow);
	}

	// Lays the tutorial's arrow upright, its tip the given pixels below the point, and draws a frame.
	void layArrowTipBelow(GTutorialController* tutorial, BaseNode* arrow, const core::vector2df& point, f32 below)
	{
		core::matrix4 toLayer;
		ASSERT_TRUE(tutorial->getArrowNode()->getAbsoluteTransformation().getInverse(toLayer));
		core::vector3df tip(point.X, point.Y + below, 0.f);
		toLayer.transformVect(tip);
		arrow->setPosition(core::vector3df(tip.X, tip.Y, 0.f));
		arrow->setRotation(core::vector3df(0.f, 0.f, 0.f));
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	}

	// The miss sound's plays are counted from here on: its cue plays a sound that writes them down.
	void scriptTheMissCue()
	{
		CSoundManager* sounds = device->getSoundManager();
		ASSERT_NE(nullptr, sounds);
		missTrace().clear();
		s32 group = -1;
		if (const CSoundCue* staged = sounds->findCue(id("ButtonMissed")))
			group = staged->getGroupId();
		sounds->unregisterCue(id("ButtonMissed"));
		const CRefHolder<CSoundCue> miss = adoptRef(new CSoundCue(id("ButtonMissed")));
		miss->addSound(adoptRef(new soundtest::CScriptedSound("ButtonMissed", &missTrace())).get());
		miss->setGroupId(group);
		ASSERT_TRUE(sounds->registerCue(miss.get()));
		missScripted = true;
	}
	long misses() const { return std::count(missTrace().begin(), missTrace().end(), "ButtonMissed:play"); }
	// Kept for the process: the manager may hold the cue's sounds past the test.
	static std::vector<std::string>& missTrace()
	{
		static std::vector<std::string> trace;
		return trace;
	}

	bool missScripted = false;
	bool loadingOpens = true;
	CRefHolder<test::CRecordingVideoDriver> texturing;
	CTemporaryFolder folder;
	std::unique_ptr<test::CLogCapture> log;
	GMainMenuScene* menu = nullptr;
	CProfile* player = nullptr;
};

const char* const MAP_IMAGES = "scenes/images/Map/";

std::set<std::string> namesOf(const core::array<GUpgrade*>& upgrades)
{
	std::set<std::string> names;
	for (u32 i = 0; i < upgrades.size(); ++i)
		names.insert(CNameTableSingleton::Instance().lookup(upgrades[i]->Name).c_str());
	return names;
}
} // namespace

// A bought button keeps the price text it had, whatever price the shop sets later; its bought look
// falls back to the normal one where a template has no "Bought".
TEST(ShopButton, ABoughtButtonKeepsItsPriceAndLooksNormalWithoutABoughtLook)
{
	const CRefHolder<GShopButton> button = adoptRef(new GShopButton(ContentReference(), nullptr, nullptr));
	const CRefHolder<TextNode> price = adoptRef(new TextNode(ContentReference(), nullptr, nullptr));
	price->setName("PriceText");
	button->addChild(price.get());
	const CRefHolder<BaseNode> mark = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
	mark->setName("Bought");
	button->addChild(mark.get());
	button->onInit();
	ASSERT_EQ(price.get(), button->getPriceText());
	button->setPrice(1500);
	EXPECT_TRUE(price->isVisible());
	EXPECT_EQ("1,500", std::string(core::stringc(price->getText()).c_str()));
	button->setBought(true);
	button->setPrice(2500);
	EXPECT_EQ(2500, button->getPrice());
	EXPECT_FALSE(price->isVisible());
	EXPECT_TRUE(mark->isVisible());
	EXPECT_EQ("1,500", std::string(core::stringc(price->getText()).c_str()));

	EXPECT_EQ(id("Normal"), GShopButton::stateFallback(id("Bought")));
	EXPECT_EQ(controlStateFallback(id("Locked")), GShopButton::stateFallback(id("Locked")));
}

TEST(MapNumbering, LocationsAndOrdinaryLevelsMapBothWaysOverTheFirstFortyLocations)
{
	s32 ordinary = 0;
	for (s32 location = 0; location < 40; ++location)
	{
		const bool special = location % 8 == 7;
		// A special location shares the number of the ordinary level before it.
		EXPECT_EQ(special ? ordinary - 1 : ordinary, GMapScene::ordinaryLevelOfLocation(location)) << location;
		if (special)
			continue;
		// The upgrade obligatory for the (ordinary + 1)-th level names this location.
		EXPECT_EQ(location, GMapScene::locationOfObligatoryLevel(ordinary + 1)) << location;
		++ordinary;
	}
	EXPECT_EQ(35, ordinary);
	for (s32 v = 1; v <= 35; ++v)
	{
		const s32 location = GMapScene::locationOfObligatoryLevel(v);
		EXPECT_NE(7, location % 8) << v;
		EXPECT_EQ(v - 1, GMapScene::ordinaryLevelOfLocation(location)) << v;
	}
	EXPECT_EQ(-1, GMapScene::locationOfObligatoryLevel(0));
	EXPECT_EQ(-1, GMapScene::locationOfObligatoryLevel(-3));
	EXPECT_EQ(8, GMapScene::locationOfObligatoryLevel(8));
}

TEST(MapHints, TheHintAndItsArrowFollowTheUpgradesTheCompletionAndThePlace)
{
	const struct
	{
		u32 upgrades;
		bool completed;
		u32 hint;
	} choices[] = {{0, false, 0}, {0, true, 1}, {1, false, 2}, {1, true, 3}, {2, false, 4}, {2, true, 5}, {7, true, 5}};
	for (const auto& c : choices)
		EXPECT_EQ(c.hint, GMapScene::hintIndexFor(c.upgrades, c.completed)) << c.upgrades << " " << c.completed;

	const struct
	{
		u32 hint;
		f32 x, y;
		const char* arrow;
		f32 px, py;
	} places[] = {
		{0, 99, 500, "ArrowL", -52, 43},
		{1, 925, 500, "ArrowR", 238, 43},
		{0, 100, 250, "Arrow", 92, 133},
		{0, 100, 249, "ArrowL", -52, 43},
		{1, 512, 100, "ArrowR", 238, 43},
		{1, 924, 600, "Arrow", 92, 133},
		{4, 950, 100, "ArrowR", 238, 43},
		{2, 300, 249, "ArrowL", -52, 43},
		{3, 512, 100, "ArrowR", 238, 43},
		{5, 50, 250, "ArrowL", -52, 81},
		{5, 930, 400, "ArrowR", 238, 81},
		{2, 500, 400, "Arrow", 92, 219},
		// Hung above a location of the second row, a tall one would reach the title: beside it.
		{2, 560, 257, "ArrowR", 238, 43},
		{4, 368, 257, "ArrowL", -52, 43},
		{2, 560, 279, "Arrow", 92, 219},
		// Beside a location of the bottom row, raised off the button bar.
		{5, 80, 552, "ArrowL", -52, 86},
		{1, 80, 552, "ArrowL", -52, 43},
	};
	for (const auto& p : places)
	{
		const GMapScene::SHintPlacement placement = GMapScene::hintPlacement(p.hint, p.x, p.y);
		EXPECT_STREQ(p.arrow, placement.arrow) << p.hint << " at " << p.x << "," << p.y;
		EXPECT_EQ(core::vector2df(p.px, p.py), placement.pivot) << p.hint << " at " << p.x << "," << p.y;
	}
}

TEST_F(CampaignGame, TheMapShowsRecordsAndLooksOfOpenDoneLockedAndWaitingLocations)
{
	// Levels 0 to 2 done: 0 with an expert score, 1 passed, 2 below the passing score.
	script(2, 3, "1600;1500;100", "61000;72000", "Statue");
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	ASSERT_EQ(39u, map->getLocations().size());
	const core::array<GMapLevelRecord>& records = map->getRecords();
	ASSERT_EQ(39u, records.size());

	EXPECT_TRUE(records[0].completed);
	EXPECT_EQ(2, records[0].rank);
	EXPECT_EQ(61000, records[0].time);
	EXPECT_TRUE(records[1].completed);
	EXPECT_EQ(1, records[1].rank);
	EXPECT_EQ(72000, records[1].time);
	EXPECT_EQ(0, records[2].time) << "past the end of Times";
	EXPECT_EQ(0, records[2].rank);
	EXPECT_FALSE(records[3].completed);
	EXPECT_EQ(0, records[3].rank) << "no score kept";
	EXPECT_EQ(std::set<std::string>{"Statue"}, namesOf(records[1].obligatoryUpgrades));
	ASSERT_EQ(1u, records[1].upgradeDone.size());
	EXPECT_TRUE(records[1].upgradeDone[0]);
	EXPECT_EQ((std::set<std::string>{"Garden", "Memorial"}), namesOf(records[2].obligatoryUpgrades));
	EXPECT_EQ(2u, records[2].upgradeDone.size());
	EXPECT_EQ(std::set<std::string>{"Cafe"}, namesOf(records[8].obligatoryUpgrades));
	EXPECT_EQ(std::set<std::string>{"Welcome"}, namesOf(records[0].obligatoryUpgrades));
	ASSERT_EQ(1u, records[0].upgradeDone.size());
	EXPECT_TRUE(records[0].upgradeDone[0]) << "free, so owned";

	const struct
	{
		u32 location;
		bool enabled;
		const char* platform;
		const char* star;
	} looks[] = {
		{0, true, "Platform.png", "GoldStar.png"},
		{1, true, "Platform.png", "SilverStar.png"},
		{2, true, "Platform(Red).png", nullptr},
		{3, true, "Platform.png", nullptr},
		{4, false, "Platform(Grey).png", nullptr},
		{7, false, "Platform(Grey).png", nullptr},
		{8, false, "Platform(Grey).png", nullptr},
	};
	for (const auto& l : looks)
	{
		GMapLocationButton* location = map->getLocations()[l.location];
		ASSERT_NE(nullptr, location->getPlatform()) << l.location;
		EXPECT_EQ(l.enabled, location->isEnabled()) << l.location;
		EXPECT_EQ(MAP_IMAGES + std::string(l.platform), imageOf(location->getPlatform())) << l.location;
		EXPECT_EQ(l.star ? MAP_IMAGES + std::string(l.star) : std::string("none"), imageOf(location->getStarSprite()))
			<< l.location;
		EXPECT_EQ(l.enabled, location->getStarSprite()->isVisible()) << l.location;
	}
	// The selected location is LevelIndex's; its name is the profile's LevelName.
	EXPECT_EQ(map->getLocations()[3], map->getSelectedLocation());
	EXPECT_TRUE(map->getLocations()[3]->getSelector()->isVisible());
	EXPECT_FALSE(map->getLocations()[2]->getSelector()->isVisible());
	EXPECT_EQ("level4", std::string(player->getString(PROFILE_LEVEL_NAME).c_str()));
	EXPECT_TRUE(map->getPlayButton()->isEnabled());

	// A mini-game location, once open, is green even while its upgrades wait.
	script(7, 7, "", "", "");
	activeScene()->goBack(0);
	settle();
	map = openMap();
	EXPECT_EQ(MAP_IMAGES + std::string("Platform(Green).png"), imageOf(map->getLocations()[7]->getPlatform()));
	EXPECT_EQ("minigame_auction", std::string(map->getLocations()[7]->getAssociatedLevelName().c_str()));
	EXPECT_EQ(MAP_IMAGES + std::string("Platform(Red).png"), imageOf(map->getLocations()[8]->getPlatform()));
}

TEST_F(CampaignGame, ARecordIndexOutsideTheLocationsReadsAsNoRecordWithItsUpgradesBought)
{
	script(0, 0, "", "", "");
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	for (s32 index : {-1, -100, 39, 40, 1000})
		EXPECT_TRUE(map->areObligatoryUpgradesBought(index)) << index;
	EXPECT_FALSE(map->areObligatoryUpgradesBought(1)) << "Statue is not bought";

	// A LevelIndex past the last location selects the last location open, the one after the furthest
	// won, and the last one once it is won; Play follows the upgrades of the location selected.
	struct SRow
	{
		s32 maxUnlocked;
		u32 selected;
		const char* levelName;
		bool play;
	};
	for (const SRow& row : {SRow{0, 1, "level2", false}, SRow{38, 38, "level35", true}})
	{
		SCOPED_TRACE(row.levelName);
		script(row.maxUnlocked, 500, "", "", "");
		activeScene()->goBack(0);
		settle();
		map = openMap();
		ASSERT_NE(nullptr, map);
		EXPECT_EQ(map->getLocations()[row.selected], map->getSelectedLocation());
		EXPECT_EQ(row.levelName, std::string(player->getString(PROFILE_LEVEL_NAME).c_str()));
		EXPECT_EQ(row.play, map->getPlayButton()->isEnabled()) << "Statue is not bought";
	}
}

TEST_F(CampaignGame, AMiniGamesLocationShowsTheGamesLengthAndAStarOnlyForPoints)
{
	const struct
	{
		s32 maxUnlocked;
		const char* scores;
		const char* time;
		const char* star;
	} rows[] = {
		// Not played yet: the expert time is the auction's minute.
		{6, "", "Expert time: 01:00", nullptr},
		// Played for no points: the player's time and no star.
		{7, "1;1;1;1;1;1;1;0", "Your time: 01:00", nullptr},
		{7, "1;1;1;1;1;1;1;300", "Your time: 01:00", "SilverStar.png"},
		{7, "1;1;1;1;1;1;1;600", "Your time: 01:00", "GoldStar.png"},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.scores);
		script(row.maxUnlocked, 7, row.scores, "1;1;1;1;1;1;1;60000", "");
		GMapScene* map = openMap();
		ASSERT_NE(nullptr, map);
		GMapLocationButton* auction = map->getLocations()[7];
		ASSERT_EQ("minigame_auction", std::string(auction->getAssociatedLevelName().c_str()));
		hover(map, auction, true);
		BaseNode* hint = nullptr;
		for (u32 h = 0; h < GMapScene::HINT_COUNT && !hint; ++h)
			if (map->getHint(h)->isVisible())
				hint = map->getHint(h);
		ASSERT_NE(nullptr, hint);
		EXPECT_EQ(row.time, text(nodeCast<TextNode>(hint->findChildByNameId(id("TimeText"), 1))->getDisplayText()));
		ASSERT_NE(nullptr, auction->getStarSprite());
		if (row.star)
			EXPECT_EQ(MAP_IMAGES + std::string(row.star), imageOf(auction->getStarSprite()));
		else
			EXPECT_FALSE(auction->getStarSprite()->isVisible() && imageOf(auction->getStarSprite()) != "none")
				<< imageOf(auction->getStarSprite());
		hover(map, auction, false);
		activeScene()->goBack(0);
		settle();
	}
}

// Every stop on the map carries its label under it from the start, with no pointer near: a
// street's stop its street's number, a mini-game's stop the mini-games' word and its place among
// them. Each label shows whole under its own stop, and no two read alike.
TEST_F(CampaignGame, EveryStopShowsItsLabelUnderItWithoutAHover)
{
	script(38, 38, "", "", "");
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	const core::array<GMapLocationButton*>& locations = map->getLocations();
	ASSERT_GE(locations.size(), 32u);
	const std::string bonus = text(device->getDictionary()->getText("Map_MiniStop"));
	std::set<std::string> seen;
	s32 miniGames = 0;
	for (u32 i = 0; i < locations.size(); ++i)
	{
		const GMapLocationButton* stop = locations[i];
		const std::string where = "stop " + std::to_string(i + 1) + " (" + stop->getAssociatedLevelName().c_str() + ")";
		const TextNode* label = nodeCast<TextNode>(stop->findChildByNameId(id("Number"), 1));
		ASSERT_NE(nullptr, label) << where;
		bool shown = true;
		for (const BaseNode* node = label; node; node = node->getParent())
			shown = shown && node->isVisible();
		EXPECT_TRUE(shown) << where;
		const bool miniGame = std::string(stop->getAssociatedLevelName().c_str()).find("minigame_") == 0;
		const std::string expected = miniGame
			? bonus + " " + std::to_string(++miniGames)
			: std::to_string(GMapScene::ordinaryLevelOfLocation(static_cast<s32>(i)) + 1);
		EXPECT_EQ(expected, textfit::shownText(label)) << where;
		EXPECT_TRUE(seen.insert(textfit::shownText(label)).second) << where << " reads as another stop's";
		textfit::Rect ink;
		ASSERT_TRUE(textfit::inkOf(label, ink)) << where << " shows no label";
		const textfit::Rect column = textfit::boundsOf(stop);
		EXPECT_TRUE(ink.UpperLeftCorner.X >= column.UpperLeftCorner.X - 16.f &&
			ink.LowerRightCorner.X <= column.LowerRightCorner.X + 16.f && ink.UpperLeftCorner.Y >= column.getCenter().Y)
			<< where << ": its label at " << textfit::describe(ink) << " is not under the stop at "
			<< textfit::describe(column);
		for (u32 h = 0; h < GMapScene::HINT_COUNT; ++h)
			EXPECT_FALSE(map->getHint(h)->isVisible()) << "a balloon shows with no pointer near";
	}
	EXPECT_EQ(4, miniGames);
}

// A search scores its full points however long it takes: the map calls it expert, with the gold
// star, only when it took no longer than the expert time. The attic's search is named as its game
// names it.
TEST_F(CampaignGame, ASearchIsExpertOnTheMapOnlyWithinItsExpertTime)
{
	const GLevelScore search = game->getLevelScores()->getScore("minigame_hidden");
	ASSERT_GT(search.time, 0);
	ASSERT_GT(search.expertScore, 0);
	const struct
	{
		s32 time;
		const char* rank;
		const char* star;
	} rows[] = {
		{search.time * 1000 + 118000, "Passed", "SilverStar.png"},
		{search.time * 1000 + 1, "Passed", "SilverStar.png"},
		{search.time * 1000, "Expert!", "GoldStar.png"},
		{search.time * 1000 - 10000, "Expert!", "GoldStar.png"},
	};
	std::string scores;
	std::string times;
	for (u32 i = 0; i < 15; ++i)
	{
		scores += "1;";
		times += "1;";
	}
	scores += std::to_string(search.expertScore);
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.time);
		const std::string rowTimes = times + std::to_string(row.time);
		script(15, 15, scores.c_str(), rowTimes.c_str(), "");
		GMapScene* map = openMap();
		ASSERT_NE(nullptr, map);
		GMapLocationButton* location = map->getLocations()[15];
		ASSERT_EQ("minigame_hidden", std::string(location->getAssociatedLevelName().c_str()));
		hover(map, location, true);
		BaseNode* hint = nullptr;
		for (u32 h = 0; h < GMapScene::HINT_COUNT && !hint; ++h)
			if (map->getHint(h)->isVisible())
				hint = map->getHint(h);
		ASSERT_NE(nullptr, hint);
		EXPECT_EQ(row.rank, text(nodeCast<TextNode>(hint->findChildByNameId(id("RankText"), 1))->getDisplayText()));
		EXPECT_EQ("Your time: " + text(formatTimeMinutesSeconds(static_cast<u32>(row.time))),
			text(nodeCast<TextNode>(hint->findChildByNameId(id("TimeText"), 1))->getDisplayText()));
		EXPECT_EQ(MAP_IMAGES + std::string(row.star), imageOf(location->getStarSprite()));
		hover(map, location, false);
		activeScene()->goBack(0);
		settle();
	}

	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	GMapLocationButton* attic = map->getLocations()[23];
	ASSERT_EQ("minigame_hidden2", std::string(attic->getAssociatedLevelName().c_str()));
	hover(map, attic, true);
	const BaseNode* balloon = nullptr;
	for (u32 h = 0; h < GMapScene::HINT_COUNT && !balloon; ++h)
		if (map->getHint(h)->isVisible())
			balloon = map->getHint(h);
	ASSERT_NE(nullptr, balloon);
	std::string name = text(nodeCast<TextNode>(balloon->findChildByNameId(id("LevelText"), 1))->getDisplayText());
	std::string title = text(device->getDictionary()->getText("MiniGame_Hidden2Title"));
	for (std::string* words : {&name, &title})
		for (char& c : *words)
			c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	ASSERT_NE(std::string::npos, title.find("attic"));
	EXPECT_NE(std::string::npos, name.find("attic")) << name << ": the game is " << title;
}

TEST_F(CampaignGame, HoveringALocationFillsTheHintThatFitsIt)
{
	script(2, 3, "1600;1500;100", "61000;72000", "Statue");
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	const struct
	{
		u32 location;
		u32 hint;
		const char* time;
		const char* rank;
	} cases[] = {
		{0, 3, "Your time: 01:01", "Expert!"},
		{1, 3, "Your time: 01:12", "Passed"},
		{2, 5, "Your time: 00:00", "Passed"},
		{3, 0, nullptr, nullptr},
	};
	const std::string expertTime =
		"Expert time: " + text(formatTimeMinutesSeconds(game->getLevelScores()->getScore("level4").time * 1000));
	for (const auto& c : cases)
	{
		GMapLocationButton* location = map->getLocations()[c.location];
		hover(map, location, true);
		for (u32 h = 0; h < GMapScene::HINT_COUNT; ++h)
			EXPECT_EQ(h == c.hint, map->getHint(h)->isVisible()) << c.location << " hint " << h;
		BaseNode* hint = map->getHint(c.hint);
		EXPECT_EQ(location->getPosition().X, hint->getPosition().X);
		auto textOf = [hint](const char* name)
		{ return text(nodeCast<TextNode>(hint->findChildByNameId(id(name), 1))->getDisplayText()); };
		EXPECT_EQ(c.time ? std::string(c.time) : expertTime, textOf("TimeText")) << c.location;
		EXPECT_EQ(text(location->getText()),
			text(nodeCast<TextNode>(hint->findChildByNameId(id("LevelText"), 1))->getText()));
		if (c.rank)
		{
			EXPECT_EQ(c.rank, textOf("RankText")) << c.location;
		}
		EXPECT_TRUE(location->getSelector()->isVisible());
		hover(map, location, false);
		for (u32 h = 0; h < GMapScene::HINT_COUNT; ++h)
			EXPECT_FALSE(map->getHint(h)->isVisible());
		EXPECT_EQ(location == map->getSelectedLocation(), location->getSelector()->isVisible()) << c.location;
	}
	// Location 2 needs Garden and Memorial, neither bought: both rows with their crosses.
	hover(map, map->getLocations()[2], true);
	BaseNode* hint = map->getHint(5);
	EXPECT_EQ(MAP_IMAGES + std::string("N.png"),
		imageOf(nodeCast<SpriteNode>(hint->findChildByNameId(id("Place1Sign"), 1))));
	EXPECT_EQ(MAP_IMAGES + std::string("N.png"),
		imageOf(nodeCast<SpriteNode>(hint->findChildByNameId(id("Place2Sign"), 1))));
	const std::string icon = imageOf(nodeCast<SpriteNode>(hint->findChildByNameId(id("Icon1"), 1)));
	EXPECT_TRUE(
		icon == MAP_IMAGES + std::string("Icons/Garden.png") || icon == MAP_IMAGES + std::string("Icons/Memorial.png"))
		<< icon;
}

// Play, held back while the chosen stop lacks an upgrade it needs, says why under the pointer: the
// chosen stop's balloon shows, naming the upgrades still to buy. Once they are bought, Play starts
// the level and hovering it shows no balloon.
TEST_F(CampaignGame, HoveringAHeldBackPlayShowsWhatTheChosenStopStillNeeds)
{
	const struct
	{
		const char* bought;
		bool held;
	} cases[] = {{"Statue", true}, {"Statue;Garden;Memorial", false}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.bought);
		script(2, 2, "1600;1500;100", "", c.bought);
		GMapScene* map = openMap();
		ASSERT_NE(nullptr, map);
		ControlNode* play = map->getPlayButton();
		ASSERT_TRUE(play && play->isShownInTree());
		ASSERT_EQ(map->getLocations()[2], map->getSelectedLocation());
		EXPECT_EQ(!c.held, play->isEnabled());
		const core::vector2df middle = drawnMiddleOf(device, play);
		device->postEvent(
			adoptRef(new CEventInputMouseMove(static_cast<s32>(middle.X), static_cast<s32>(middle.Y))).get());
		settle();
		const BaseNode* shown = nullptr;
		for (u32 h = 0; h < GMapScene::HINT_COUNT; ++h)
			if (map->getHint(h)->isShownInTree())
				shown = map->getHint(h);
		if (!c.held)
		{
			EXPECT_EQ(nullptr, shown) << "a balloon shows over an enabled Play";
			releaseKey(27);
			continue;
		}
		ASSERT_NE(nullptr, shown) << "no balloon says why Play is held back";
		EXPECT_EQ(map->getLocations()[2]->getPosition().X, shown->getPosition().X);
		std::set<std::string> named;
		for (const char* place : {"Place1Text", "Place2Text"})
			if (const TextNode* line = nodeCast<TextNode>(shown->findChildByNameId(id(place), 1)))
				if (line->isShownInTree())
					named.insert(text(line->getDisplayText()));
		EXPECT_EQ((std::set<std::string>{text(device->getDictionary()->getText("Garden")),
					  text(device->getDictionary()->getText("Memorial"))}),
			named);
		// Off Play, the balloon goes.
		device->postEvent(adoptRef(new CEventInputMouseMove(static_cast<s32>(middle.X), 5)).get());
		settle();
		for (u32 h = 0; h < GMapScene::HINT_COUNT; ++h)
			EXPECT_FALSE(map->getHint(h)->isShownInTree()) << "hint " << h;
		releaseKey(27);
	}
}

TEST_F(CampaignGame, PressingALocationSavesItAndOpensTheShopWhenAnObligatoryUpgradeIsMissing)
{
	script(2, 0, "1600;1500;100", "", "Statue");
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	// Location 1's upgrade is bought: selected, Play on, the map stays.
	EXPECT_TRUE(press(map, map->getLocations()[1]));
	EXPECT_EQ(map, activeScene());
	EXPECT_EQ(1, player->getInt(PROFILE_LEVEL_INDEX));
	EXPECT_TRUE(map->getPlayButton()->isEnabled());
	EXPECT_FALSE(map->getLocations()[0]->getSelector()->isVisible());
	EXPECT_NE(std::string::npos, readProfile().find("Name=\"LevelIndex\" Value=\"1\""));

	// Location 2 waits for Garden and Memorial: the shop opens at once, the choice already saved.
	EXPECT_TRUE(press(map, map->getLocations()[2]));
	EXPECT_EQ(2, player->getInt(PROFILE_LEVEL_INDEX));
	EXPECT_EQ("level3", std::string(player->getString(PROFILE_LEVEL_NAME).c_str()));
	EXPECT_NE(std::string::npos, readProfile().find("Name=\"LevelIndex\" Value=\"2\""));
	EXPECT_FALSE(map->getPlayButton()->isEnabled());
	ASSERT_NE(nullptr, nodeCast<GShopScene>(activeScene()));
	releaseKey(27);
	EXPECT_EQ(map, activeScene());

	// Play opens the loading scene with the selected level.
	EXPECT_TRUE(press(map, map->getLocations()[1]));
	EXPECT_TRUE(press(map, "PlayButton"));
	CTestLoadingScene* loading = nodeCast<CTestLoadingScene>(activeScene());
	ASSERT_NE(nullptr, loading);
	EXPECT_EQ("level2", std::string(loading->getLevelName().c_str()));
	EXPECT_FALSE(map->isVisible()) << "hidden under the loading scene";
}

// With the shipped upgrades, a player who earned only the plain scores of levels 1 and 2 is sent to
// the shop by level 3, can pay for everything it demands there, and then plays it.
TEST_F(CampaignGame, APlainPlayerBuysWhatLevelThreeDemandsAndPlaysIt)
{
	CRefHolder<IXMLReader> shipped =
		adoptRef(device->getFileSystem()->createXMLReader("levels/common/UpgradesConfiguration.xml"));
	ASSERT_TRUE(shipped);
	ASSERT_TRUE(game->getUpgrades()->load(shipped.get()));
	script(1, 1, "1000;1500", "", "");
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	EXPECT_TRUE(press(map, map->getLocations()[2]));
	EXPECT_FALSE(map->getPlayButton()->isEnabled());
	GShopScene* shop = nodeCast<GShopScene>(activeScene());
	ASSERT_NE(nullptr, shop);
	EXPECT_EQ(2500, shop->getAvailablePoints());
	int demanded = 0;
	const core::array<GShopButton*>& buttons = shop->getShopButtons();
	for (u32 i = 0; i < buttons.size(); ++i)
	{
		GShopButton* button = buttons[i];
		const GUpgrade* upgrade = game->getUpgrades()->getUpgrade(button->getUpgradeName());
		ASSERT_NE(nullptr, upgrade);
		if (GMapScene::locationOfObligatoryLevel(upgrade->ObligatoryLevel) != 2)
			continue;
		++demanded;
		SCOPED_TRACE(CNameTableSingleton::Instance().lookup(upgrade->Name).c_str());
		EXPECT_FALSE(button->isLocked());
		EXPECT_TRUE(button->isEnabled());
		press(shop, button);
		EXPECT_TRUE(button->isBought());
	}
	EXPECT_GT(demanded, 0);
	EXPECT_GE(shop->getAvailablePoints(), 0);
	// A purchase may complete a group: its pop-up stands over the shop until it is closed.
	for (int popUps = 0; popUps < 4 && activeScene() != shop; ++popUps)
		releaseKey(27);
	ASSERT_EQ(shop, activeScene());
	releaseKey(27);
	ASSERT_EQ(map, activeScene());
	EXPECT_TRUE(map->areObligatoryUpgradesBought(2));
	EXPECT_TRUE(press(map, map->getLocations()[2]));
	EXPECT_EQ(map, activeScene());
	EXPECT_TRUE(map->getPlayButton()->isEnabled());
	EXPECT_TRUE(press(map, "PlayButton"));
	CTestLoadingScene* loading = nodeCast<CTestLoadingScene>(activeScene());
	ASSERT_NE(nullptr, loading);
	EXPECT_EQ("level3", std::string(loading->getLevelName().c_str()));
}

TEST_F(CampaignGame, APurchaseUpdatesPointsHighlightsAchievementsAndTheProfileFile)
{
	// 3,500 points earned, Memorial (1,500) bought: 2,000 left.
	script(2, 2, "1000;2500", "", "Memorial");
	GShopScene* shop = open<GShopScene>(openMap(), GShopScene::SCENE_FILE);
	ASSERT_NE(nullptr, shop);
	EXPECT_EQ(2000, shop->getAvailablePoints());
	ASSERT_NE(nullptr, shop->getScoreText());
	EXPECT_EQ("2,000 points", text(shop->getScoreText()->getDisplayText()));
	auto button = [shop](const char* name)
	{
		const core::array<GShopButton*>& buttons = shop->getShopButtons();
		for (u32 i = 0; i < buttons.size(); ++i)
			if (buttons[i]->getUpgradeName() == id(name))
				return buttons[i];
		return static_cast<GShopButton*>(nullptr);
	};
	auto highlight = [&](const char* name) { return button(name)->findChildByNameId(id("ShopButtonHLNode"), 1); };
	// The highlight passes its state to its glow.
	auto glow = [&](const char* name) { return highlight(name)->findChildByNameId(id("Glow"), 1); };
	ASSERT_NE(nullptr, button("Statue"));
	EXPECT_TRUE(button("Statue")->isEnabled());
	EXPECT_EQ("500", text(button("Statue")->getPriceText()->getText()));
	EXPECT_TRUE(button("Memorial")->isBought());
	EXPECT_FALSE(button("Memorial")->isEnabled());
	EXPECT_TRUE(button("Cafe")->isLocked()) << "Level 5 is not reached";
	EXPECT_TRUE(button("HotelN5")->isLocked()) << "not in the configuration";
	// The free AquaPark is owned: its slot shows the feature upgrade.
	EXPECT_TRUE(button("AquaPark")->isBought());
	EXPECT_FALSE(button("AquaPark")->isVisible());
	EXPECT_TRUE(button("AquaParkFeature2")->isVisible());
	// LevelIndex 2 (ordinary 2) needs Statue and Garden, Memorial is owned, Cafe is for later.
	ASSERT_NE(nullptr, highlight("Statue"));
	EXPECT_EQ("On", stateOf(glow("Statue")));
	EXPECT_EQ("On", stateOf(glow("Garden")));
	EXPECT_EQ("Off", stateOf(glow("Memorial")));
	EXPECT_EQ(nullptr, highlight("Cafe"));
	EXPECT_EQ(nullptr, highlight("AquaPark")) << "needed by no level";
	GAchievementsProgress* achievements = game->getAchievements();
	EXPECT_EQ(1, achievements->getProgress(2));

	EXPECT_FALSE(press(shop, button("Statue")));
	EXPECT_EQ(1500, shop->getAvailablePoints());
	EXPECT_EQ("1,500 points", text(shop->getScoreText()->getDisplayText()));
	EXPECT_TRUE(button("Statue")->isBought());
	EXPECT_EQ("Off", stateOf(glow("Statue")));
	EXPECT_EQ("Memorial;Statue", std::string(player->getString(PROFILE_BOUGHT_UPGRADES).c_str()));
	EXPECT_NE(std::string::npos, readProfile().find("Value=\"Memorial;Statue\""));
	EXPECT_EQ(2, achievements->getProgress(2));
	EXPECT_EQ(0u, shop->getAchievementPopUps());
	EXPECT_EQ(shop, activeScene());

	// The third of Statue, Garden and Memorial reaches the target: one pop-up over the shop.
	EXPECT_FALSE(press(shop, button("Garden")));
	EXPECT_EQ(1000, shop->getAvailablePoints());
	EXPECT_EQ(3, achievements->getProgress(2));
	EXPECT_EQ(1u, shop->getAchievementPopUps());
	EXPECT_NE(nullptr, nodeCast<GAchievementUnlockedScene>(activeScene()));
	EXPECT_TRUE(shop->isVisible());
	// The shop stays drawn under the pop-up, and comes back from it without a fade.
	const BaseNode* shopRoot = shop->findChildByNameId(id("Scene"), 1);
	ASSERT_NE(nullptr, shopRoot);
	EXPECT_EQ(255u, shopRoot->getTintColor().getAlpha()) << "the shop faded out under the pop-up";
	EXPECT_NE(std::string::npos, readProfile().find("Value=\"Memorial;Statue;Garden\""));
	EXPECT_NE(std::string::npos,
		readProfile().find(
			"Name=\"AchievementsProgress\" Value=\"" + std::string(achievements->toText().c_str()) + "\""));
	releaseKey(27);
	EXPECT_EQ(shop, activeScene());
	EXPECT_EQ(255u, shopRoot->getTintColor().getAlpha());

	// Points that do not cover a price buy nothing; entering again pushes no second pop-up.
	player->setString(PROFILE_SCORES, "1000");
	shop->updateScoreAndGroups(false);
	EXPECT_EQ(-1500, shop->getAvailablePoints());
	releaseKey(27);
	shop = open<GShopScene>(activeScene(), GShopScene::SCENE_FILE);
	ASSERT_NE(nullptr, shop);
	EXPECT_EQ(0u, shop->getAchievementPopUps());
	EXPECT_EQ(shop, activeScene());
}

TEST_F(CampaignGame, TheShopLocksUpgradesUntilTheirLevelAndFormatsLargePoints)
{
	script(1, 1, "2000000000;2000000000;2000000000", "", "");
	GShopScene* shop = open<GShopScene>(openMap(), GShopScene::SCENE_FILE);
	ASSERT_NE(nullptr, shop);
	// Summed in 64 bits.
	EXPECT_EQ(6000000000LL, shop->getAvailablePoints());
	EXPECT_EQ("6,000,000,000 points", text(shop->getScoreText()->getDisplayText()));
	const core::array<GShopButton*>& buttons = shop->getShopButtons();
	GShopButton* memorial = nullptr;
	for (u32 i = 0; i < buttons.size(); ++i)
		if (buttons[i]->getUpgradeName() == id("Memorial"))
			memorial = buttons[i];
	ASSERT_NE(nullptr, memorial);
	EXPECT_TRUE(memorial->isLocked()) << "Level 3 is offered from MaxUnlockedLevelIndex 2";
	EXPECT_FALSE(memorial->isEnabled());
	ASSERT_NE(nullptr, memorial->getTemplateRoot());
	EXPECT_EQ("Locked", stateOf(memorial->getTemplateRoot()->findChildByNameId(id("Face"), 1)));
	// Hovering a button shows its price over the button's middle, at its height, over the tutorial's arrows
	// (at 2000); leaving hides it.
	BaseNode* info = shop->getInfoHint();
	ASSERT_NE(nullptr, info);
	hover(shop, memorial, true);
	EXPECT_TRUE(info->isVisible());
	EXPECT_EQ(core::vector3df(memorial->getPosition().X + memorial->getBounds().X * 0.5f, memorial->getPosition().Y,
				  2500.f),
		info->getPosition());
	const TextNode* cost = nodeCast<TextNode>(info->findChildByNameId(id("Title"), 1));
	ASSERT_NE(nullptr, cost);
	EXPECT_EQ("Locked: win level 3", text(cost->getText()));
	hover(shop, memorial, false);
	EXPECT_FALSE(info->isVisible());
	EXPECT_EQ("-1,234,567", text(GShopScene::formatPoints(-1234567)));
	EXPECT_EQ("0", text(GShopScene::formatPoints(0)));
	EXPECT_EQ("999", text(GShopScene::formatPoints(999)));
}

// A locked tile's balloon names the street to win for it, as the map numbers the streets: a player who has
// not won that street yet sees the tile locked, and one who has sees it offered. The shipped upgrades, from
// a player who has won the first street, whose second is open: the Street parade waits for the second to be
// won.
TEST_F(CampaignGame, ALockedTileNamesTheStreetWhoseWinOffersIt)
{
	CRefHolder<IXMLReader> shipped =
		adoptRef(device->getFileSystem()->createXMLReader("levels/common/UpgradesConfiguration.xml"));
	ASSERT_TRUE(shipped);
	ASSERT_TRUE(game->getUpgrades()->load(shipped.get()));
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	// The street the balloon names, by the tile's name.
	std::map<std::string, s32> named;
	script(0, 1, "1000", "", "");
	GShopScene* shop = open<GShopScene>(map, GShopScene::SCENE_FILE);
	ASSERT_NE(nullptr, shop);
	const TextNode* title = nodeCast<TextNode>(shop->getInfoHint()->findChildByNameId(id("Title"), 1));
	ASSERT_NE(nullptr, title);
	for (u32 i = 0; i < shop->getShopButtons().size(); ++i)
	{
		GShopButton* tile = shop->getShopButtons()[i];
		if (!tile->isShownInTree() || !tile->isLocked())
			continue;
		hover(shop, tile, true);
		const std::string said = text(title->getDisplayText());
		std::smatch street;
		ASSERT_TRUE(std::regex_match(said, street, std::regex("Locked: win level ([0-9]+)")))
			<< tile->getName().c_str() << " says " << said;
		named[tile->getName().c_str()] = std::stoi(street[1]);
		hover(shop, tile, false);
	}
	ASSERT_EQ(2, named["StreetParade"]) << "the second street is open, not won";
	releaseKey(27);
	ASSERT_EQ(map, activeScene());
	// The map's location of the street of the number: the first whose ordinary level it is.
	const auto locationOf = [](s32 street)
	{
		s32 location = 0;
		while (location < 100 && GMapScene::ordinaryLevelOfLocation(location) != street - 1)
			++location;
		return location;
	};
	std::set<s32> streets;
	for (const auto& each : named)
		streets.insert(each.second);
	for (const s32 street : streets)
		for (const bool won : {false, true})
		{
			SCOPED_TRACE("street " + std::to_string(street) + (won ? " won" : " open, not won"));
			const s32 lastWon = locationOf(street) - (won ? 0 : 1);
			script(lastWon, lastWon + 1, "1000", "", "");
			shop = open<GShopScene>(map, GShopScene::SCENE_FILE);
			ASSERT_NE(nullptr, shop);
			for (const auto& each : named)
				if (each.second == street)
				{
					const GShopButton* tile =
						nodeCast<GShopButton>(shop->findChildByNameId(id(each.first.c_str()), -1));
					ASSERT_NE(nullptr, tile);
					EXPECT_EQ(!won, tile->isLocked()) << each.first;
				}
			releaseKey(27);
			ASSERT_EQ(map, activeScene());
		}
}

// A tile a press cannot buy says so. Its balloon, under the pointer, tells a locked tile by the level
// that offers it; a click on it, or on a tile the points do not cover, plays the miss sound and
// flashes the tile, and buys nothing. A tile the points cover is bought by the same click, with no
// miss sound.
TEST_F(CampaignGame, ATileAPressCannotBuySaysWhyAndRefusesThePressAloud)
{
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());

	struct SRow
	{
		s32 maxUnlocked;
		const char* tile;
		const char* title;
		bool refused;
	};
	const SRow rows[] = {
		{1, "Memorial", "Locked: win level 3", true},
		{2, "Memorial", "Price: 1,500 points", true},
		{2, "Statue", "Price: 500 points", false},
	};
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	for (const SRow& row : rows)
	{
		SCOPED_TRACE(std::string(row.tile) + " at MaxUnlockedLevelIndex " + std::to_string(row.maxUnlocked));
		script(row.maxUnlocked, 1, "400;200", "", "");
		GShopScene* shop = open<GShopScene>(map, GShopScene::SCENE_FILE);
		ASSERT_NE(nullptr, shop);
		ASSERT_EQ(600, shop->getAvailablePoints());
		GShopButton* tile = nodeCast<GShopButton>(shop->findChildByNameId(id(row.tile), -1));
		ASSERT_TRUE(tile && tile->isShownInTree());
		const core::vector2df middle = drawnMiddleOf(device, tile);
		device->postEvent(
			adoptRef(new CEventInputMouseMove(static_cast<s32>(middle.X), static_cast<s32>(middle.Y))).get());
		settle();
		const TextNode* title = nodeCast<TextNode>(shop->getInfoHint()->findChildByNameId(id("Title"), 1));
		ASSERT_NE(nullptr, title);
		ASSERT_TRUE(shop->getInfoHint()->isShownInTree());
		EXPECT_EQ(row.title, text(title->getDisplayText()));

		const auto before = misses();
		const video::SColor own = tile->getTintColor();
		clickAtSpot(device, middle);
		step(10);
		step(90);
		const video::SColor flashed = tile->getTintColor();
		EXPECT_EQ(row.refused, flashed != own) << "the tile's flash";
		EXPECT_EQ(row.refused ? before + 1 : before, misses()) << "the miss sound";
		settle();
		EXPECT_EQ(own, tile->getTintColor()) << "the tile's own colour back";
		if (row.refused)
		{
			// The pointer moves on within the tile: its balloon shows as before the press.
			device->postEvent(
				adoptRef(new CEventInputMouseMove(static_cast<s32>(middle.X) + 3, static_cast<s32>(middle.Y) + 2))
					.get());
			settle();
			EXPECT_TRUE(shop->getInfoHint()->isShownInTree()) << "the balloon went with the refused press";
			EXPECT_EQ(row.title, text(title->getDisplayText()));
		}
		EXPECT_EQ(!row.refused, tile->isBought());
		EXPECT_EQ(row.refused ? 600 : 100, shop->getAvailablePoints());
		EXPECT_EQ(row.refused ? "" : row.tile, std::string(player->getString(PROFILE_BOUGHT_UPGRADES).c_str()));
		releaseKey(27);
		ASSERT_EQ(map, activeScene());
	}
}

// What a sprite of a balloon covers on the screen, its scale included (the upgrades' icons are
// drawn at half their size).
textfit::Rect spriteArea(const BaseNode* node)
{
	const textfit::Rect at = textfit::boundsOf(node);
	return textfit::Rect(at.UpperLeftCorner.X, at.UpperLeftCorner.Y,
		at.UpperLeftCorner.X + node->getBounds().X * node->getScale().X,
		at.UpperLeftCorner.Y + node->getBounds().Y * node->getScale().Y);
}

// The depth a node is drawn at: its own and its parents' Z.
f32 depthOf(const BaseNode* node)
{
	f32 depth = 0.f;
	for (; node; node = node->getParent())
		depth += node->getPosition().Z;
	return depth;
}

// Every location's balloon, hovered, with the campaign's upgrades, before and after they are
// bought: beside or under the map's title, never over it nor over the button bar, and every text it
// shows inside its paper and clear of its icons and signs. Then every balloon at every location.
TEST_F(CampaignGame, EveryMapBalloonKeepsOffTheTitleAndTheBarAndItsTextsInside)
{
	CRefHolder<IXMLReader> shipped =
		adoptRef(device->getFileSystem()->createXMLReader("levels/common/UpgradesConfiguration.xml"));
	ASSERT_TRUE(shipped);
	ASSERT_TRUE(game->getUpgrades()->load(shipped.get()));
	// The map's part of the screen: the button bar starts where the map's picture draws it.
	const textfit::Rect map(0.f, 0.f, 1024.f, 676.f);
	const struct
	{
		s32 maxUnlocked;
		const char* scores;
		const char* times;
		const char* bought;
	} rows[] = {
		{1, "1000;1500", "708000;72000", ""},
		{3, "1600;1500;2000;2000", "61000;72000;1;1", "StreetParade;AquaPark"},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.bought);
		script(row.maxUnlocked, row.maxUnlocked + 1, row.scores, row.times, row.bought);
		GMapScene* scene = openMap();
		ASSERT_NE(nullptr, scene);
		// The bar itself is drawn over the map's ambience, whose balloons rise from behind it, and
		// under its buttons.
		const BaseNode* bar = scene->findChildByNameId(id("ButtonBar"), -1);
		const BaseNode* ambience = scene->findChildByNameId(id("Ambient"), -1);
		ASSERT_TRUE(bar && ambience);
		EXPECT_TRUE(textfit::inside(textfit::Rect(0.f, 676.f, 1024.f, 768.f), textfit::boundsOf(bar)));
		EXPECT_GT(depthOf(bar), depthOf(ambience) + 100.f) << "the ambience's own nodes lie up to a hundred above it";
		for (const char* button : {"BackButton", "ShopButton", "PlayButton"})
			EXPECT_LT(depthOf(bar), depthOf(scene->findChildByNameId(id(button), -1))) << button;
		const TextNode* title = nodeCast<TextNode>(scene->findChildByNameId(id("Title"), -1));
		textfit::Rect titleInk;
		ASSERT_TRUE(title && textfit::inkOf(title, titleInk));
		const core::array<GMapLocationButton*>& locations = scene->getLocations();
		ASSERT_GE(locations.size(), 30u);
		u32 shown = 0;
		u32 withUpgrades = 0;
		for (u32 i = 0; i < locations.size(); ++i)
		{
			scene->showLevelInfo(locations[i]);
			for (u32 h = 0; h < GMapScene::HINT_COUNT; ++h)
			{
				const BaseNode* hint = scene->getHint(h);
				if (!hint || !hint->isVisible())
					continue;
				++shown;
				const BaseNode* paper = hint->findChildByNameId(id("Panel"), 1);
				ASSERT_NE(nullptr, paper);
				const textfit::Rect area = textfit::boundsOf(paper);
				const std::string where = "location " + std::to_string(i + 1) + " " + textfit::describe(area);
				EXPECT_TRUE(textfit::inside(area, map)) << where;
				EXPECT_FALSE(textfit::overlap(area, titleInk)) << where << " covers the title";
				const core::array<BaseNode*>& children = hint->getChildren();
				// The icons and signs on the paper, which no text may run into.
				std::vector<const BaseNode*> pictures;
				for (u32 c = 0; c < children.size(); ++c)
				{
					const SpriteNode* sprite = nodeCast<SpriteNode>(children[c]);
					if (sprite && sprite->isVisible() && sprite != paper && sprite->getAtlasTexture() &&
						textfit::inside(spriteArea(sprite), area))
						pictures.push_back(sprite);
				}
				u32 texts = 0;
				for (u32 c = 0; c < children.size(); ++c)
				{
					const TextNode* words = nodeCast<TextNode>(children[c]);
					if (!words || !words->isVisible() || textfit::shownText(words).empty())
						continue;
					++texts;
					const std::string said = "\"" + textfit::shownText(words) + "\"";
					textfit::Rect ink;
					ASSERT_TRUE(textfit::inkOf(words, ink)) << where << ": " << said << " shows no ink";
					EXPECT_TRUE(textfit::inside(ink, textfit::shrunk(area, 14.f)))
						<< where << ": " << said << " at " << textfit::describe(ink) << " touches the balloon's border";
					for (const BaseNode* picture : pictures)
						EXPECT_FALSE(textfit::overlap(ink, spriteArea(picture)))
							<< where << ": " << said << " at " << textfit::describe(ink) << " runs into "
							<< picture->getName().c_str() << " at " << textfit::describe(spriteArea(picture));
				}
				// Its name and its time, its rank once done; a balloon with upgrades names them beside
				// their signs, under its heading.
				const GMapLevelRecord& record = scene->getRecords()[i];
				const u32 upgrades = record.obligatoryUpgrades.size();
				EXPECT_GE(texts, 2u + (record.completed ? 1u : 0u) + (upgrades > 0 ? 1u + upgrades : 0u)) << where;
				EXPECT_GE(pictures.size(), 2 * upgrades) << where << ": an icon and a sign per upgrade";
				if (upgrades > 0)
					++withUpgrades;
			}
			scene->showLevelInfo(nullptr);
		}
		EXPECT_EQ(locations.size(), shown);
		EXPECT_GE(withUpgrades, 2u);

		// Each of the six balloons, whichever a location may come to show, placed at every location:
		// each placement shows one of its arrows, and that arrow stays on the map.
		u32 arrowsChecked = 0;
		for (u32 i = 0; i < locations.size(); ++i)
			for (u32 h = 0; h < GMapScene::HINT_COUNT; ++h)
			{
				BaseNode* hint = scene->getHint(h);
				ASSERT_NE(nullptr, hint);
				scene->placeLevelHint(hint, locations[i]->getPosition().X, locations[i]->getPosition().Y);
				const textfit::Rect area = textfit::boundsOf(hint->findChildByNameId(id("Panel"), 1));
				const std::string where = "balloon " + std::to_string(h + 1) + " at location " + std::to_string(i + 1) +
					" " + textfit::describe(area);
				EXPECT_TRUE(textfit::inside(area, map)) << where;
				EXPECT_FALSE(textfit::overlap(area, titleInk)) << where << " covers the title";
				u32 arrowsShown = 0;
				for (const char* name : {"Arrow", "ArrowL", "ArrowR"})
				{
					const BaseNode* arrow = hint->findChildByNameId(id(name), 1);
					ASSERT_NE(nullptr, arrow) << where << ": no " << name;
					if (!arrow->isVisible())
						continue;
					++arrowsShown;
					EXPECT_TRUE(textfit::inside(textfit::boundsOf(arrow), map)) << where << ": its " << name;
				}
				EXPECT_EQ(1u, arrowsShown) << where;
				arrowsChecked += arrowsShown;
			}
		EXPECT_EQ(locations.size() * GMapScene::HINT_COUNT, arrowsChecked);
		activeScene()->goBack(0);
		settle();
	}
}

// The shop's hint over an upgrade already bought says so, not its price.
TEST_F(CampaignGame, TheShopsHintTellsABoughtUpgradeFromOneForSale)
{
	script(3, 4, "9000;9000;9000", "", "Statue");
	GShopScene* shop = open<GShopScene>(openMap(), GShopScene::SCENE_FILE);
	ASSERT_NE(nullptr, shop);
	const TextNode* title = nodeCast<TextNode>(shop->getInfoHint()->findChildByNameId(id("Title"), 1));
	ASSERT_NE(nullptr, title);
	u32 seen = 0;
	const core::array<GShopButton*>& buttons = shop->getShopButtons();
	for (u32 i = 0; i < buttons.size(); ++i)
	{
		GShopButton* button = buttons[i];
		if (button->getUpgradeName() != id("Statue") && button->getUpgradeName() != id("Garden"))
			continue;
		++seen;
		hover(shop, button, true);
		ASSERT_TRUE(shop->getInfoHint()->isVisible());
		if (button->getUpgradeName() == id("Statue"))
		{
			ASSERT_TRUE(button->isBought());
			EXPECT_EQ(text(device->getDictionary()->getText("Shop_Bought")), text(title->getDisplayText()));
		}
		else
			EXPECT_EQ("Price: 500 points", text(title->getDisplayText()));
		hover(shop, button, false);
	}
	EXPECT_EQ(2u, seen);
}

// The shop's hint over the tile just bought tells of the tile as it is now: bought, or, where the
// slot moved on to the building's feature, the feature. The pointer goes where a player's would,
// and the scene's own hit test says what it is over. A purchase that completes a group brings an
// achievement's pop-up over the shop: the pointer is then over the pop-up, and the hint shows
// nowhere, beside the pop-up or under it, until the pop-up has gone and shows the hint of the tile
// under the pointer by that tile.
TEST_F(CampaignGame, TheShopsHintFollowsAPurchaseUnderThePointer)
{
	CRefHolder<IXMLReader> shipped =
		adoptRef(device->getFileSystem()->createXMLReader("levels/common/UpgradesConfiguration.xml"));
	ASSERT_TRUE(shipped);
	ASSERT_TRUE(game->getUpgrades()->load(shipped.get()));
	script(1, 2, "1000;1500", "", "");
	GShopScene* shop = open<GShopScene>(openMap(), GShopScene::SCENE_FILE);
	ASSERT_NE(nullptr, shop);
	for (int popUps = 0; popUps < 4 && activeScene() != shop; ++popUps)
		releaseKey(27);
	ASSERT_EQ(shop, activeScene());
	BaseNode* hint = shop->getInfoHint();
	ASSERT_NE(nullptr, hint);
	const BaseNode* paper = hint->findChildByNameId(id("Panel"), 1);
	const TextNode* title = nodeCast<TextNode>(hint->findChildByNameId(id("Title"), 1));
	const TextNode* info = nodeCast<TextNode>(hint->findChildByNameId(id("Info"), 1));
	ASSERT_TRUE(paper && title && info);
	const std::string bought = text(device->getDictionary()->getText("Shop_Bought"));
	const auto pointTo = [&](const core::vector2df& spot)
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		device->postEvent(adoptRef(new CEventInputMouseMove(static_cast<s32>(spot.X), static_cast<s32>(spot.Y))).get());
		settle();
	};
	// Shown, and standing by the tile: over its width, its lower edge at most a few pixels above
	// the tile's top.
	const auto expectByTheTile = [&](const BaseNode* tile)
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		ASSERT_TRUE(hint->isVisible());
		const textfit::Rect at = textfit::boundsOf(paper);
		const textfit::Rect of = textfit::boundsOf(tile);
		const std::string where = textfit::describe(at) + " for the tile at " + textfit::describe(of);
		EXPECT_LE(at.UpperLeftCorner.X, of.getCenter().X) << where;
		EXPECT_GE(at.LowerRightCorner.X, of.getCenter().X) << where;
		EXPECT_LE(at.LowerRightCorner.Y, of.UpperLeftCorner.Y + 1.f) << where;
		EXPECT_GE(at.LowerRightCorner.Y, of.UpperLeftCorner.Y - 12.f) << where;
	};

	struct SRow
	{
		const char* tile;
		// The tile the slot shows after the purchase.
		const char* after;
		bool popUp;
	};
	for (const SRow& row : {SRow{"StreetParade", "StreetParade", false}, SRow{"AquaPark", "AquaParkFeature2", true}})
	{
		SCOPED_TRACE(row.tile);
		GShopButton* button = nullptr;
		GShopButton* shown = nullptr;
		for (u32 i = 0; i < shop->getShopButtons().size(); ++i)
		{
			GShopButton* candidate = shop->getShopButtons()[i];
			if (candidate->getUpgradeName() == id(row.tile))
				button = candidate;
			if (candidate->getUpgradeName() == id(row.after))
				shown = candidate;
		}
		ASSERT_TRUE(button && shown);
		const GUpgrade* upgrade = game->getUpgrades()->getUpgrade(id(row.after));
		ASSERT_NE(nullptr, upgrade);
		const core::vector2df middle = drawnMiddleOf(device, button);
		pointTo(middle);
		expectByTheTile(button);
		EXPECT_EQ("Price: 1,200 points", text(title->getDisplayText()));
		const u32 popUps = shop->getAchievementPopUps();
		clickAtSpot(device, middle);
		settle();
		EXPECT_TRUE(button->isBought());
		EXPECT_TRUE(shown->isVisible());
		if (row.popUp)
		{
			ASSERT_EQ(popUps + 1, shop->getAchievementPopUps());
			ASSERT_NE(nullptr, nodeCast<GAchievementUnlockedScene>(activeScene()));
			EXPECT_FALSE(hint->isVisible())
				<< "the hint stays over the shop under the pop-up at " << textfit::describe(textfit::boundsOf(paper));
			// The pointer stays over the tile while the pop-up goes, and stirs there, as a hand's does
			// (a window's pointer is also looked up as the shop comes back; the null device has none).
			releaseKey(27);
			ASSERT_EQ(shop, activeScene());
			pointTo(middle + core::vector2df(1.f, 0.f));
		}
		else
			ASSERT_EQ(shop, activeScene());
		expectByTheTile(shown);
		EXPECT_EQ(text(upgrade->Info), text(info->getDisplayText()));
		if (shown == button)
			EXPECT_EQ(bought, text(title->getDisplayText()));
		else if (shown->isLocked())
			EXPECT_EQ("Locked: win level " + std::to_string(upgrade->Level), text(title->getDisplayText()));
		else
			EXPECT_EQ("Price: " + text(GShopScene::formatPoints(upgrade->Price)) + " points",
				text(title->getDisplayText()));
		// Off the tiles, below them.
		pointTo(core::vector2df(middle.X, windowPointOf(shop, 0.f, 740.f).Y));
		EXPECT_FALSE(hint->isVisible());
	}
}

TEST_F(CampaignGame, AComicPagesThroughItsBoxesAndParts)
{
	script(1, 1, "", "", "");
	GMapScene* map = openMap();
	GComicsScene* comic = open<GComicsScene>(map, "scenes/comics/Comics1.oscn");
	ASSERT_NE(nullptr, comic);
	ASSERT_EQ(3u, comic->getParts().size());
	EXPECT_EQ(0, comic->getCurrentPart());
	ASSERT_EQ(3u, comic->getTextBoxes().size());
	EXPECT_EQ(0, comic->getCurrentTextBox()) << "the first box waits for a press";
	EXPECT_TRUE(comic->getTextBoxes()[0]->isVisible());
	EXPECT_FALSE(comic->getTextBoxes()[1]->isVisible());
	EXPECT_FALSE(comic->getBackButton()->isVisible());

	// The press shows the second box, which leads on to the third by itself.
	EXPECT_TRUE(press(comic, "Parts"));
	EXPECT_EQ(2, comic->getCurrentTextBox());
	EXPECT_TRUE(comic->getTextBoxes()[1]->isVisible());
	EXPECT_TRUE(comic->getTextBoxes()[2]->isVisible());
	EXPECT_EQ(0, comic->getCurrentPart());
	// The press that takes the last box away ends the page; the dark background comes in.
	EXPECT_TRUE(press(comic, "Parts"));
	EXPECT_EQ(1, comic->getCurrentPart());
	EXPECT_EQ("OnAppear", stateOf(comic->getDarkBackground()));
	EXPECT_EQ(0, comic->getCurrentTextBox());
	// A page's end and the next page's entrance, with its first box, take longer than one settling;
	// a press before that box has come in is not taken.
	settle();
	EXPECT_TRUE(press(comic, "Parts"));
	EXPECT_TRUE(press(comic, "Parts"));
	settle();
	ASSERT_EQ(2, comic->getCurrentPart());
	// The last page: a box that stays, then one that waits.
	EXPECT_EQ(1, comic->getCurrentTextBox());
	EXPECT_TRUE(press(comic, "Parts"));
	settle();
	EXPECT_EQ(3, comic->getCurrentPart());
	EXPECT_TRUE(comic->getTextBoxes()[0]->isVisible()) << "TextBgNoDisappear stays";
	EXPECT_EQ("OnDisappear", stateOf(comic->getDarkBackground()));
	for (u32 page = 0; page < 2; ++page)
		EXPECT_EQ("Unhide", stateOf(comic->getParts()[page]->findChildByNameId(id("Bg"), 1))) << page;
	EXPECT_TRUE(comic->getBackButton()->isVisible());
	// The back button returns to the map.
	EXPECT_TRUE(press(comic, comic->getBackButton()));
	EXPECT_EQ(map, activeScene()) << "LevelIndex 1 starts nothing";
}

// At the end the page says "Click to go on": a press anywhere leads to the map as Back does.
TEST_F(CampaignGame, APressPastAComicsLastPageLeadsToTheMap)
{
	script(1, 1, "", "", "");
	GMapScene* map = openMap();
	GComicsScene* comic = open<GComicsScene>(map, "scenes/comics/Comics1.oscn");
	ASSERT_NE(nullptr, comic);
	for (int i = 0; i < 20 && !comic->getBackButton()->isVisible(); ++i)
		press(comic, "Parts");
	ASSERT_TRUE(comic->getBackButton()->isVisible());
	EXPECT_TRUE(press(comic, "Parts"));
	EXPECT_EQ(map, activeScene()) << "a press at the comic's end leads nowhere";
}

// Presses while a page still appears, and while its first box is still coming in, leave that box to
// show and stay: on every page of every comic the configuration names, however the presses fall.
TEST_F(CampaignGame, PressesWhileAPageAppearsLeaveItsFirstBoxToShow)
{
	const auto& entries = game->getComics()->getEntries();
	ASSERT_GE(entries.size(), 6u);
	script(1, 1, "", "", "");
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	u32 pagesTried = 0;
	for (const auto& entry : entries)
	{
		const std::string file = entry.second->ScenePath.c_str();
		SCOPED_TRACE(file);
		ASSERT_TRUE(map->openSceneFile(file.c_str(), false, id("NavFrom"), id("NavTo")));
		GComicsScene* comic = nullptr;
		ASSERT_TRUE(advanceUntil([&] { return (comic = nodeCast<GComicsScene>(activeScene())) != nullptr; }, 3000));
		s32 lastTried = -1;
		for (u32 turns = 0; turns < 60 && !comic->getBackButton()->isVisible(); ++turns)
		{
			if (CTestLoadingScene* loading = nodeCast<CTestLoadingScene>(activeScene()))
			{
				loading->goBack(0);
				ASSERT_TRUE(advanceUntil([&] { return activeScene() == comic; }, 3000));
			}
			// Wait for the next page to start appearing; pages already tried are paged on.
			ASSERT_TRUE(advanceUntil(
				[&]
				{
					return comic->getBackButton()->isVisible() ||
						(comic->getCurrentPart() > lastTried && comic->getCurrentTextBox() < 0 &&
							!comic->isPartDisappearing() &&
							comic->getCurrentPart() < static_cast<s32>(comic->getParts().size()));
				},
				5000));
			if (comic->getBackButton()->isVisible())
				break;
			const s32 page = comic->getCurrentPart();
			lastTried = page;
			++pagesTried;
			ASSERT_FALSE(comic->getTextBoxes().empty()) << "page " << page;
			const BaseNode* first = comic->getTextBoxes()[0];
			// A press on every beat until the first box stands at full strength.
			u32 waited = 0;
			for (; waited < 5000 && !(first->isVisible() && first->getTintColor().getAlpha() == 255); waited += 10)
			{
				comic->onEvent(adoptRef(new CEventNodePressed(comic->findChildByNameId(id("Parts"), -1))).get());
				step(10);
			}
			ASSERT_LT(waited, 5000u) << "page " << page << ": the first box never showed";
			step(10);
			EXPECT_EQ(page, comic->getCurrentPart());
			// A box that leads on by itself has shown the next one; a waiting one is still current.
			EXPECT_EQ(first->getNameId() == id("TextBg") ? 0 : 1, comic->getCurrentTextBox())
				<< "page " << page << ": the first box went unread";
			EXPECT_TRUE(first->isVisible()) << "page " << page;
			EXPECT_EQ(255u, first->getTintColor().getAlpha()) << "page " << page;
			// On through the page's boxes, a press on every beat, until the page has gone.
			for (u32 beats = 0; beats < 1000 && comic->getCurrentPart() == page && activeScene() == comic &&
				 !comic->getBackButton()->isVisible();
				 ++beats)
			{
				comic->onEvent(adoptRef(new CEventNodePressed(comic->findChildByNameId(id("Parts"), -1))).get());
				step(10);
			}
		}
		EXPECT_TRUE(comic->getBackButton()->isVisible()) << "the comic never reached its end";
		EXPECT_EQ(comic->getParts().size(), static_cast<u32>(lastTried + 1)) << "pages tried";
		comic->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		settle();
		ASSERT_EQ(map, activeScene());
	}
	EXPECT_GE(pagesTried, entries.size());
}

// The Back button at the end of a comic is pressed with the mouse, as a player presses it, over
// the page button that takes the clicks on the picture.
TEST_F(CampaignGame, AClickOnTheBackButtonAtTheComicsEndReturnsToTheMap)
{
	script(1, 1, "", "", "");
	GMapScene* map = openMap();
	// Every comic without a detour: its Back button must lie over the full-page button.
	for (const char* file : {"scenes/comics/Comics1.oscn", "scenes/comics/Comics3.oscn", "scenes/comics/Comics15.oscn",
			 "scenes/comics/Comics23.oscn", "scenes/comics/Comics31.oscn"})
	{
		SCOPED_TRACE(file);
		GComicsScene* comic = open<GComicsScene>(map, file);
		ASSERT_NE(nullptr, comic);
		for (int i = 0; i < 20 && comic->getCurrentPart() < static_cast<s32>(comic->getParts().size()); ++i)
		{
			press(comic, "Parts");
			settle();
		}
		BaseNode* back = comic->getBackButton();
		ASSERT_TRUE(back && back->isVisible());
		settle();
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		const core::vector3df middle = back->getAbsoluteTransformation().getTranslation() + back->getBounds() / 2.f;
		const s32 x = static_cast<s32>(middle.X), y = static_cast<s32>(middle.Y);
		device->postEvent(adoptRef(new CEventInputMouseMove(x, y)).get());
		device->postEvent(adoptRef(new CEventInputMouseLeftDown(x, y)).get());
		step(10);
		device->postEvent(adoptRef(new CEventInputMouseLeftUp(x, y)).get());
		settle();
		EXPECT_EQ(map, activeScene()) << "the comic stays after a click on Back";
	}
}

TEST_F(CampaignGame, EscapeFromAComicBeforeLocationSevenStartsThatLevel)
{
	script(6, 7, "", "", "");
	GMapScene* map = openMap();
	GComicsScene* comic = open<GComicsScene>(map, "scenes/comics/Comics1.oscn");
	ASSERT_NE(nullptr, comic);
	releaseKey(27);
	CTestLoadingScene* loading = nodeCast<CTestLoadingScene>(activeScene());
	ASSERT_NE(nullptr, loading);
	EXPECT_EQ("minigame_auction", std::string(loading->getLevelName().c_str()));
}

// The auction's comic tells of the auction before the player is sent there, once, and goes on with
// the page after it when the auction comes back: its words in the order the story runs.
TEST_F(CampaignGame, AComicTakesTheAuctionDetourOnceBetweenThePagesBeforeAndAfterIt)
{
	script(5, 6, "", "", "");
	GMapScene* map = openMap();
	GComicsScene* comic = open<GComicsScene>(map, "scenes/comics/Comics7.oscn");
	ASSERT_NE(nullptr, comic);
	std::vector<std::string> story;
	std::set<const BaseNode*> read;
	for (u32 presses = 0; presses < 40 && !comic->getBackButton()->isVisible(); ++presses)
	{
		if (CTestLoadingScene* loading = nodeCast<CTestLoadingScene>(activeScene()))
		{
			story.push_back(std::string("auction: ") + loading->getLevelName().c_str());
			EXPECT_TRUE(comic->isDetourTaken());
			EXPECT_TRUE(comic->isVisible()) << "kept visible under the detour";
			loading->goBack(0);
			settle();
			continue;
		}
		ASSERT_EQ(comic, activeScene());
		const s32 box = comic->getCurrentTextBox();
		if (box >= 0 && static_cast<u32>(box) < comic->getTextBoxes().size() &&
			read.insert(comic->getTextBoxes()[box]).second)
		{
			const TextNode* words = nodeCast<TextNode>(comic->getTextBoxes()[box]->findChildByNameId(id("Text"), 1));
			ASSERT_NE(nullptr, words);
			story.push_back(text(words->getText()));
		}
		press(comic, "Parts");
	}
	EXPECT_EQ((std::vector<std::string>{"%Comics7_1a%", "%Comics7_2a%", "%Comics7_2b%", "auction: minigame_auction",
				  "%Comics7_3a%"}),
		story);
	EXPECT_TRUE(comic->getBackButton()->isVisible());
	EXPECT_EQ(comic, activeScene()) << "no second detour";
}

// Every comic the configuration names, paged by presses alone: each page comes and goes, each box
// shows a dictionary text that fits inside it and stays inside its picture, and the back button
// ends the comic. A detour page opens the loading scene, which the test closes again.
TEST_F(CampaignGame, EveryConfiguredComicPagesThroughToItsBackButton)
{
	const auto& entries = game->getComics()->getEntries();
	ASSERT_GE(entries.size(), 6u);
	script(1, 1, "", "", "");
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	for (const auto& entry : entries)
	{
		const std::string file = entry.second->ScenePath.c_str();
		SCOPED_TRACE(file);
		GComicsScene* comic = open<GComicsScene>(map, file.c_str());
		ASSERT_NE(nullptr, comic);
		const u32 parts = comic->getParts().size();
		EXPECT_GE(parts, 1u);
		std::set<s32> shown;
		std::set<const BaseNode*> boxesSeen;
		u32 detours = 0;
		for (u32 presses = 0; presses < 60 && !comic->getBackButton()->isVisible(); ++presses)
		{
			if (CTestLoadingScene* loading = nodeCast<CTestLoadingScene>(activeScene()))
			{
				++detours;
				loading->goBack(0);
				settle();
			}
			ASSERT_EQ(comic, activeScene());
			const s32 part = comic->getCurrentPart();
			if (part >= 0 && static_cast<u32>(part) < parts)
			{
				shown.insert(part);
				const SpriteNode* picture =
					nodeCast<SpriteNode>(comic->getParts()[part]->findChildByNameId(id("Bg"), 1));
				ASSERT_NE(nullptr, picture);
				EXPECT_NE("none", imageOf(picture)) << "page " << part;
				const core::vector3df& area = picture->getBounds();
				for (u32 b = 0; b < comic->getTextBoxes().size(); ++b)
				{
					const BaseNode* box = comic->getTextBoxes()[b];
					if (!boxesSeen.insert(box).second)
						continue;
					const core::vector3df at = box->getPosition();
					EXPECT_TRUE(at.X >= 0 && at.Y >= 0 && at.X + box->getBounds().X <= area.X &&
						at.Y + box->getBounds().Y <= area.Y)
						<< "a box of page " << part << " leaves its picture";
					const TextNode* words = nodeCast<TextNode>(box->findChildByNameId(id("Text"), 1));
					ASSERT_NE(nullptr, words) << "page " << part;
					const std::string shownText = text(words->getDisplayText());
					EXPECT_FALSE(shownText.empty()) << text(words->getText());
					EXPECT_EQ(std::string::npos, shownText.find('%'))
						<< text(words->getText()) << " is not in the dictionary";
					EXPECT_LE(words->getTextHeight(), words->getBounds().Y) << shownText;
					EXPECT_LE(words->getPosition().Y + words->getBounds().Y, box->getBounds().Y) << shownText;
				}
			}
			press(comic, "Parts");
			settle();
		}
		EXPECT_TRUE(comic->getBackButton()->isVisible()) << "the comic never reached its end";
		EXPECT_EQ(parts, shown.size());
		EXPECT_LE(detours, 1u);
		EXPECT_TRUE(press(comic, comic->getBackButton()));
		ASSERT_EQ(map, activeScene());
	}
}

// Where a node stands on the screen, scale included.
core::rect<f32> screenRect(const BaseNode* node)
{
	const core::matrix4& m = node->getAbsoluteTransformation();
	core::vector3df topLeft(0.f, 0.f, 0.f), bottomRight(node->getBounds().X, node->getBounds().Y, 0.f);
	m.transformVect(topLeft);
	m.transformVect(bottomRight);
	return core::rect<f32>(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
}

// Once its pages are done a comic shows the pages before the last again, whole and at full
// strength, each in a place of its own on the screen and clear of the prompt and the Back button.
TEST_F(CampaignGame, AComicsEndShowsItsEarlierPagesSideBySideClearOfItsPrompt)
{
	const auto& entries = game->getComics()->getEntries();
	// The campaign's comics, every one of them checked: none missing lets the check pass unseen.
	ASSERT_GE(entries.size(), 6u);
	script(1, 1, "", "", "");
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	u32 comics = 0;
	u32 earlierPages = 0;
	u32 laidOut = 0;
	for (const auto& entry : entries)
	{
		const std::string file = entry.second->ScenePath.c_str();
		SCOPED_TRACE(file);
		GComicsScene* comic = open<GComicsScene>(map, file.c_str());
		ASSERT_NE(nullptr, comic);
		++comics;
		ASSERT_GE(comic->getParts().size(), 2u) << "a comic of one page shows none again";
		earlierPages += comic->getParts().size() - 1;
		for (u32 presses = 0; presses < 60 && !comic->getBackButton()->isVisible(); ++presses)
		{
			if (CTestLoadingScene* loading = nodeCast<CTestLoadingScene>(activeScene()))
				loading->goBack(0);
			press(comic, "Parts");
		}
		ASSERT_TRUE(comic->getBackButton()->isVisible());
		settle();
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		// The scene covers the screen, however the window stretches it.
		const core::rect<f32> screen = screenRect(comic);
		std::vector<core::rect<f32>> taken;
		for (const char* name : {"Hint", "BackButton"})
		{
			const BaseNode* node = comic->findChildByNameId(id(name), -1);
			ASSERT_NE(nullptr, node) << name;
			taken.push_back(screenRect(node));
		}
		const u32 parts = comic->getParts().size();
		for (u32 page = 0; page < parts; ++page)
		{
			const BaseNode* picture = comic->getParts()[page]->findChildByNameId(id("Bg"), 1);
			ASSERT_NE(nullptr, picture);
			const bool shown = comic->getParts()[page]->isVisible() && picture->getTintColor().getAlpha() > 0;
			EXPECT_EQ(page + 1 < parts, shown) << "page " << page << ": the earlier pages stay, the last goes";
			if (!shown)
				continue;
			EXPECT_EQ(255u, picture->getTintColor().getAlpha()) << "page " << page << " is dimmed";
			const core::rect<f32> at = screenRect(picture);
			EXPECT_TRUE(screen.isPointInside(at.UpperLeftCorner) && screen.isPointInside(at.LowerRightCorner))
				<< "page " << page << " leaves the screen";
			for (const core::rect<f32>& other : taken)
				EXPECT_FALSE(at.isRectCollided(other))
					<< "page " << page << " at " << at.UpperLeftCorner.X << "," << at.UpperLeftCorner.Y << " lies over "
					<< other.UpperLeftCorner.X << "," << other.UpperLeftCorner.Y;
			taken.push_back(at);
			++laidOut;
		}
		EXPECT_TRUE(press(comic, comic->getBackButton()));
		ASSERT_EQ(map, activeScene());
	}
	EXPECT_EQ(entries.size(), comics);
	EXPECT_EQ(earlierPages, laidOut) << "every earlier page is laid out again";
}

// Its loading scene file holds no scene, so it never opens.
class CampaignGameWithoutLoading : public CampaignGame
{
protected:
	CampaignGameWithoutLoading() { loadingOpens = false; }
};

TEST_F(CampaignGameWithoutLoading, ADetourThatCannotOpenShowsTheMarkerPage)
{
	script(5, 6, "", "", "");
	GComicsScene* comic = open<GComicsScene>(openMap(), "scenes/comics/Comics7.oscn");
	ASSERT_NE(nullptr, comic);
	// The pages that lead to the auction, then its marker page.
	for (u32 presses = 0; presses < 10 && !comic->isDetourTaken(); ++presses)
		EXPECT_TRUE(press(comic, "Parts"));
	EXPECT_EQ(comic, activeScene());
	EXPECT_TRUE(comic->isDetourTaken());
	const s32 marker = static_cast<s32>(comic->getParts().size()) - 1;
	ASSERT_NE(nullptr, comic->getParts()[static_cast<u32>(marker)]->findChildByNameId(id("NavToMini3Marker"), 1));
	EXPECT_EQ(marker, comic->getCurrentPart());
	EXPECT_TRUE(comic->getParts()[static_cast<u32>(marker)]->isVisible());
	EXPECT_EQ(0, comic->getCurrentTextBox());
}

TEST_F(CampaignGame, APlayerWhoFinishedTheCampaignSeesAStarOnEveryLocation)
{
	// Every location done, the ordinary levels alternately at their expert and their passing score,
	// the mini-games at their expert score (a finished search's only score).
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	const core::array<GMapLocationButton*> locations = map->getLocations();
	ASSERT_EQ(39u, locations.size());
	GLevelScores* levelScores = game->getLevelScores();
	std::string scores;
	std::vector<const char*> stars;
	for (u32 i = 0; i < locations.size(); ++i)
	{
		const core::stringc level = locations[i]->getAssociatedLevelName();
		const bool miniGame = level.find("minigame_") == 0;
		EXPECT_EQ(miniGame, (i + 1) % 8 == 0) << i << " " << level.c_str();
		EXPECT_TRUE(levelScores->hasScore(level)) << level.c_str() << " has no score record";
		const GLevelScore record = levelScores->getScore(level);
		EXPECT_LT(0, record.score) << level.c_str();
		s32 score = record.expertScore;
		const char* star = "GoldStar.png";
		if (!miniGame)
		{
			EXPECT_LT(record.score, record.expertScore) << level.c_str();
			const bool expert = i % 2 == 0;
			score = expert ? record.expertScore : record.score;
			star = expert ? "GoldStar.png" : "SilverStar.png";
		}
		scores += (i ? ";" : "") + std::to_string(score);
		stars.push_back(star);
	}
	activeScene()->goBack(0);
	settle();
	script(38, 38, scores.c_str(), "", "");
	map = openMap();
	ASSERT_NE(nullptr, map);
	for (u32 i = 0; i < map->getLocations().size(); ++i)
	{
		GMapLocationButton* location = map->getLocations()[i];
		EXPECT_TRUE(map->getRecords()[i].completed) << i;
		EXPECT_TRUE(location->isEnabled()) << i;
		ASSERT_NE(nullptr, location->getStarSprite()) << i;
		EXPECT_TRUE(location->getStarSprite()->isVisible()) << i;
		EXPECT_EQ(MAP_IMAGES + std::string(stars[i]), imageOf(location->getStarSprite())) << i;
	}
}

// The map's first tutorial runs at the first location until the player has seen it to its end or
// skipped it; the second runs at the third location, but not on the way back from the shop. The
// shop's tutorial is done with once the player leaves the shop, seen or not.
TEST_F(CampaignGame, TheMapAndShopTutorialsRunOnTheirVisitsAndAreRememberedAsSeen)
{
	for (const c8* key :
		{PROFILE_SHOW_TUTORIAL_ON, PROFILE_SHOW_TUTORIAL_MAP1, PROFILE_SHOW_TUTORIAL_MAP2, PROFILE_SHOW_TUTORIAL_SHOP1})
		player->setBool(key, true);
	script(0, 0, "", "", "");
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	ASSERT_NE(nullptr, map->getTutorial());
	EXPECT_EQ("ShowTutorialMap1", std::string(map->getTutorialKey().c_str()));
	// Left half-way: it runs again on the next visit. Held here, as going back lets the map go.
	const CRefHolder<GMapScene> left(map);
	EXPECT_TRUE(press(map, "BackButton"));
	ASSERT_EQ(menu, activeScene());
	EXPECT_EQ(nullptr, left->getTutorial());
	EXPECT_TRUE(player->getBool(PROFILE_SHOW_TUTORIAL_MAP1));
	map = openMap();
	ASSERT_NE(nullptr, map);
	ASSERT_NE(nullptr, map->getTutorial());

	// Skipped: tutorials are off, the ended tutorial goes at the next beat, and leaving then
	// stores this one as seen.
	ASSERT_NE(nullptr, map->findChildByNameId(id("SkipTutorialButton"), -1));
	EXPECT_FALSE(press(map, "SkipTutorialButton"));
	EXPECT_FALSE(player->getBool(PROFILE_SHOW_TUTORIAL_ON));
	EXPECT_EQ(nullptr, map->getTutorial());
	EXPECT_TRUE(press(map, "BackButton"));
	EXPECT_FALSE(player->getBool(PROFILE_SHOW_TUTORIAL_MAP1));
	EXPECT_NE(std::string::npos, readProfile().find("Name=\"ShowTutorialMap1\" Value=\"false\""));

	// The third location: the map's second tutorial, then the shop's own.
	player->setBool(PROFILE_SHOW_TUTORIAL_ON, true);
	script(2, 2, "1600;1500", "", "Statue");
	map = openMap();
	ASSERT_NE(nullptr, map);
	ASSERT_NE(nullptr, map->getTutorial());
	EXPECT_EQ("ShowTutorialMap2", std::string(map->getTutorialKey().c_str()));
	EXPECT_TRUE(press(map, "ShopButton"));
	GShopScene* shop = nodeCast<GShopScene>(activeScene());
	ASSERT_NE(nullptr, shop);
	EXPECT_EQ(nullptr, map->getTutorial());
	EXPECT_TRUE(player->getBool(PROFILE_SHOW_TUTORIAL_MAP2)) << "left unfinished";
	ASSERT_NE(nullptr, shop->getTutorial());
	EXPECT_EQ("ShowTutorialShop1", std::string(shop->getTutorialKey().c_str()));
	EXPECT_TRUE(press(shop, "BackButton"));
	ASSERT_EQ(map, activeScene());
	EXPECT_FALSE(player->getBool(PROFILE_SHOW_TUTORIAL_SHOP1)) << "left unfinished, yet done with";
	EXPECT_NE(std::string::npos, readProfile().find("Name=\"ShowTutorialShop1\" Value=\"false\""));
	EXPECT_EQ(nullptr, map->getTutorial()) << "not again on the way back from the shop";
	EXPECT_TRUE(press(map, "ShopButton"));
	shop = nodeCast<GShopScene>(activeScene());
	ASSERT_NE(nullptr, shop);
	EXPECT_EQ(nullptr, shop->getTutorial());
}

// A tutorial's shown arrows, their pictures hanging from their tips (the tip at the picture's top
// middle before it turns), each named.
std::vector<std::pair<std::string, textfit::Rect>> arrowPicturesOf(GTutorialController* tutorial)
{
	std::vector<std::pair<std::string, textfit::Rect>> pictures;
	if (BaseNode* layer = tutorial->getArrowNode())
		for (u32 a = 0; a < layer->getChildren().size(); ++a)
		{
			const BaseNode* arrow = layer->getChildren()[a];
			if (!arrow->isVisible())
				continue;
			const core::vector2df tip = textfit::toScreen(arrow, core::vector2df(0.f, 0.f)) + arrow->getPivotPoint();
			const f32 turn = std::fmod(arrow->getRotation().Z + 360.f, 360.f);
			const f32 length = GTutorialArrowClicks::ARROW_LENGTH, half = GTutorialArrowClicks::ARROW_WIDTH / 2.f;
			textfit::Rect picture(tip.X - half, tip.Y - length, tip.X + half, tip.Y);
			if (std::fabs(turn - 270.f) < 1.f)
				picture = textfit::Rect(tip.X - length, tip.Y - half, tip.X, tip.Y + half);
			else if (std::fabs(turn - 90.f) < 1.f)
				picture = textfit::Rect(tip.X, tip.Y - half, tip.X + length, tip.Y + half);
			else if (std::fabs(turn - 180.f) < 1.f)
				picture = textfit::Rect(tip.X - half, tip.Y, tip.X + half, tip.Y + length);
			pictures.push_back({"its arrow at " + textfit::describe(picture), picture});
		}
	return pictures;
}

// Reads every box of a scene's tutorial by a click on its OK, as a player reads them, each box looked
// at first.
void readEveryBox(CDeviceStub* device, GTutorialController* tutorial, const std::function<void(u32)>& wait,
	const std::function<void(BaseNode* window)>& look)
{
	ASSERT_NE(nullptr, tutorial);
	// Held: the tutorial lets its window go once its last box is read.
	const CRefHolder<BaseNode> window(tutorial->getWindow());
	ASSERT_NE(nullptr, window.get());
	for (u32 shown = 0; shown < 10 && window->getParent() && window->isVisible(); ++shown)
	{
		look(window.get());
		// Read past the box's press guard.
		wait(600);
		clickAtSpot(device, drawnMiddleOf(device, window->findChildByNameId(id("Button"), 1)));
		wait(600);
	}
}

// The box's words start clear of its paper's dashed frame, drawn 11 to 13 px inside the paper's edge,
// at its sides, and at its top where the paper is tall enough to draw the frame's top there (a strip's
// frame shows at its sides only).
void expectWordsClearOfTheFrame(const textfit::Rect& ink, const textfit::Rect& paper, const std::string& where,
	bool top)
{
	EXPECT_GE(ink.UpperLeftCorner.X - paper.UpperLeftCorner.X, 16.f)
		<< where << ": its words at " << textfit::describe(ink) << " run onto the paper's frame at the left";
	EXPECT_GE(paper.LowerRightCorner.X - ink.LowerRightCorner.X, 16.f)
		<< where << ": its words at " << textfit::describe(ink) << " run onto the paper's frame at the right";
	if (top)
	{
		EXPECT_GE(ink.UpperLeftCorner.Y - paper.UpperLeftCorner.Y, 16.f)
			<< where << ": its words at " << textfit::describe(ink) << " run onto the paper's frame at the top";
	}
}

// A tutorial box's parts (its paper and its buttons shown) inside the screen and clear of each named
// thing, in the design and at every window size the game may be fitted to: 4:3 and 5:4 stretched,
// wide ones with bars.
void expectBoxClearAtEveryWindowSize(const BaseNode* window, const BaseNode* paper,
	const std::vector<std::pair<std::string, textfit::Rect>>& clear, const std::string& where)
{
	const core::dimension2d<s32> sizes[] = {{1024, 768}, {800, 600}, {1280, 1024}, {1366, 768}, {1920, 1080},
		{2560, 1080}};
	std::vector<textfit::Rect> parts = {textfit::boundsOf(paper)};
	for (const char* button : {"Button", "SkipTutorialButton"})
	{
		const BaseNode* node = window->findChildByNameId(id(button), -1);
		ASSERT_NE(nullptr, node);
		if (node->isVisible())
			parts.push_back(textfit::boundsOf(node));
	}
	for (const core::dimension2d<s32>& size : sizes)
	{
		const SScreenFit fit = computeScreenFit(size.Width, size.Height, 1024.f, 768.f);
		ASSERT_TRUE(fit.fitted);
		const auto onScreen = [&](const textfit::Rect& r)
		{
			return textfit::Rect(fit.position.X + r.UpperLeftCorner.X * fit.scale.X,
				fit.position.Y + r.UpperLeftCorner.Y * fit.scale.Y, fit.position.X + r.LowerRightCorner.X * fit.scale.X,
				fit.position.Y + r.LowerRightCorner.Y * fit.scale.Y);
		};
		const std::string at =
			where + " in a window of " + std::to_string(size.Width) + "x" + std::to_string(size.Height);
		for (const textfit::Rect& part : parts)
		{
			EXPECT_TRUE(textfit::inside(onScreen(part), onScreen(textfit::Rect(0.f, 0.f, 1024.f, 768.f)))) << at;
			for (const auto& thing : clear)
				EXPECT_FALSE(textfit::overlap(onScreen(part), onScreen(thing.second)))
					<< at << ": its part at " << textfit::describe(part) << " hides " << thing.first << " at "
					<< textfit::describe(thing.second);
		}
	}
}

// Every box of the map's two tutorials, each read in turn on the visit that shows it, stands clear of
// every stop (its platform, its label, its star and its selection ring, whether shown or not), of the
// bar's buttons and of the box's own arrows, in the design and at every window size the game may be
// fitted to.
TEST_F(CampaignGame, TheMapsBoxesHideNoStopNorAButtonNorTheirArrows)
{
	struct SVisit
	{
		s32 maxUnlocked;
		const char* scores;
		const char* key;
	};
	for (const SVisit& visit :
		{SVisit{0, "1000", PROFILE_SHOW_TUTORIAL_MAP1}, SVisit{1, "1000;1500", PROFILE_SHOW_TUTORIAL_MAP2}})
	{
		SCOPED_TRACE(visit.key);
		for (const c8* key : {PROFILE_SHOW_TUTORIAL_ON, PROFILE_SHOW_TUTORIAL_MAP1, PROFILE_SHOW_TUTORIAL_MAP2})
			player->setBool(key, true);
		script(visit.maxUnlocked, visit.maxUnlocked + 1, visit.scores, "", "");
		GMapScene* map = openMap();
		ASSERT_NE(nullptr, map);
		ASSERT_EQ(visit.key, std::string(map->getTutorialKey().c_str()));
		GTutorialController* tutorial = map->getTutorial();
		ASSERT_NE(nullptr, tutorial);
		const CRefHolder<BaseNode> window(tutorial->getWindow());
		ASSERT_NE(nullptr, window.get());
		const BaseNode* paper = window->findChildByNameId(id("PaperBg"), -1);
		ASSERT_NE(nullptr, paper);

		// What the box must leave in sight, each named.
		std::vector<std::pair<std::string, textfit::Rect>> keepClear;
		const core::array<GMapLocationButton*>& locations = map->getLocations();
		for (u32 i = 0; i < locations.size(); ++i)
		{
			const GMapLocationButton* stop = locations[i];
			const std::string name = "stop " + std::to_string(i + 1);
			keepClear.push_back({name, textfit::boundsOf(stop)});
			textfit::Rect ink;
			if (const TextNode* label = nodeCast<TextNode>(stop->findChildByNameId(id("Number"), 1)))
				if (textfit::inkOf(label, ink))
					keepClear.push_back({name + "'s label", ink});
			if (stop->getStarSprite())
				keepClear.push_back({name + "'s star", textfit::boundsOf(stop->getStarSprite())});
			if (stop->getSelector())
				keepClear.push_back({name + "'s ring", textfit::boundsOf(stop->getSelector())});
		}
		for (const char* button : {"BackButton", "ShopButton", "PlayButton"})
			keepClear.push_back({button, textfit::boundsOf(map->findChildByNameId(id(button), -1))});

		const TextNode* words = nodeCast<TextNode>(window->findChildByNameId(id("Text"), -1));
		ASSERT_NE(nullptr, words);
		u32 boxes = 0;
		std::string read;
		readEveryBox(
			device, tutorial, [this](u32 ms) { advance(ms); },
			[&](BaseNode* shown)
			{
				// A click may land before the box takes presses: the same box is then looked at again.
				if (textfit::shownText(words) != read)
					++boxes;
				read = textfit::shownText(words);
				const textfit::Rect box = textfit::boundsOf(paper);
				const std::string where = "box " + std::to_string(boxes) + " at " + textfit::describe(box);
				std::vector<std::pair<std::string, textfit::Rect>> clear = keepClear;
				for (const auto& arrow : arrowPicturesOf(tutorial))
					clear.push_back(arrow);
				expectBoxClearAtEveryWindowSize(shown, paper, clear, where);
				textfit::Rect ink;
				ASSERT_TRUE(textfit::inkOf(words, ink)) << where;
				expectWordsClearOfTheFrame(ink, box, where, false);
			});
		EXPECT_EQ(nullptr, map->getTutorial()) << "the map's boxes were not all read";
		EXPECT_EQ(visit.maxUnlocked == 0 ? 3u : 2u, boxes);
		activeScene()->goBack(0);
		settle();
	}
}

// Every box of the shop's two tutorials, each read in turn on the visit that shows it, stands clear of
// every tile shown (its picture, its name and its price), of the Back button, of the points and of
// the box's own arrows, in the design and at every window size the game may be fitted to.
TEST_F(CampaignGame, TheShopsBoxesHideNoTileNorBackNorTheirArrows)
{
	CRefHolder<IXMLReader> shipped =
		adoptRef(device->getFileSystem()->createXMLReader("levels/common/UpgradesConfiguration.xml"));
	ASSERT_TRUE(shipped);
	ASSERT_TRUE(game->getUpgrades()->load(shipped.get()));
	struct SVisit
	{
		s32 maxUnlocked;
		const char* bought;
		const char* key;
	};
	for (const SVisit& visit :
		{SVisit{2, "", PROFILE_SHOW_TUTORIAL_SHOP1}, SVisit{5, "StreetParade;AquaPark", PROFILE_SHOW_TUTORIAL_SHOP2}})
	{
		SCOPED_TRACE(visit.key);
		player->setBool(PROFILE_SHOW_TUTORIAL_ON, true);
		player->setBool(PROFILE_SHOW_TUTORIAL_MAP1, false);
		player->setBool(PROFILE_SHOW_TUTORIAL_MAP2, false);
		player->setBool(PROFILE_SHOW_TUTORIAL_SHOP1, visit.key == PROFILE_SHOW_TUTORIAL_SHOP1);
		player->setBool(PROFILE_SHOW_TUTORIAL_SHOP2, true);
		script(visit.maxUnlocked, visit.maxUnlocked, "9000;9000;9000;9000;9000;9000", "", visit.bought);
		GMapScene* map = openMap();
		ASSERT_NE(nullptr, map);
		open<GShopScene>(map, GShopScene::SCENE_FILE);
		for (int popUps = 0; popUps < 4 && activeScene()->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE); ++popUps)
			releaseKey(27);
		GShopScene* shop = nodeCast<GShopScene>(activeScene());
		ASSERT_NE(nullptr, shop);
		ASSERT_EQ(visit.key, std::string(shop->getTutorialKey().c_str()));
		GTutorialController* tutorial = shop->getTutorial();
		ASSERT_NE(nullptr, tutorial);
		const CRefHolder<BaseNode> window(tutorial->getWindow());
		ASSERT_NE(nullptr, window.get());
		const BaseNode* paper = window->findChildByNameId(id("PaperBg"), -1);
		ASSERT_NE(nullptr, paper);
		const TextNode* words = nodeCast<TextNode>(window->findChildByNameId(id("Text"), -1));
		ASSERT_NE(nullptr, words);
		u32 boxes = 0;
		std::string read;
		readEveryBox(
			device, tutorial, [this](u32 ms) { advance(ms); },
			[&](BaseNode* shown)
			{
				if (textfit::shownText(words) != read)
					++boxes;
				read = textfit::shownText(words);
				device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
				// What the box must leave in sight, each named: the tiles as they show now, a purchase may
				// turn a slot.
				std::vector<std::pair<std::string, textfit::Rect>> clear;
				for (u32 i = 0; i < shop->getShopButtons().size(); ++i)
					if (const GShopButton* tile = shop->getShopButtons()[i]; tile->isShownInTree())
						clear.push_back({tile->getName().c_str(), textfit::boundsOf(tile)});
				for (const char* name : {"BackButton", "ScoreText"})
					clear.push_back({name, textfit::boundsOf(shop->findChildByNameId(id(name), -1))});
				for (const auto& arrow : arrowPicturesOf(tutorial))
					clear.push_back(arrow);
				const std::string where =
					"box " + std::to_string(boxes) + " at " + textfit::describe(textfit::boundsOf(paper));
				expectBoxClearAtEveryWindowSize(shown, paper, clear, where);
				// Its words on its paper, above its buttons.
				textfit::Rect ink;
				ASSERT_TRUE(textfit::inkOf(words, ink)) << where;
				EXPECT_TRUE(textfit::inside(ink, textfit::boundsOf(paper))) << where << ": " << textfit::describe(ink);
				expectWordsClearOfTheFrame(ink, textfit::boundsOf(paper), where, true);
				for (const char* button : {"Button", "SkipTutorialButton"})
					EXPECT_FALSE(textfit::overlap(ink, textfit::boundsOf(shown->findChildByNameId(id(button), -1))))
						<< where << ": its words at " << textfit::describe(ink) << " run under " << button;
			});
		EXPECT_EQ(nullptr, shop->getTutorial()) << "the shop's boxes were not all read";
		EXPECT_EQ(2u, boxes);
		releaseKey(27);
		activeScene()->goBack(0);
		settle();
	}
}

// Presses every box of a scene's tutorial by a click on its OK, as a player reads them; the spot of
// the last box's buttons.
void clickThroughTutorial(CDeviceStub* device, GTutorialController* tutorial, const std::function<void(u32)>& wait,
	std::vector<core::vector2df>& spots)
{
	readEveryBox(device, tutorial, wait,
		[&](BaseNode* window)
		{
			spots.clear();
			for (const char* button : {"Button", "SkipTutorialButton"})
				spots.push_back(drawnMiddleOf(device, window->findChildByNameId(id(button), 1)));
		});
}

// The map's and the shop's tutorial boxes, read to their end: a click where the last box's OK or
// its skip button stood reaches the location or the button beneath, once it has shown a while (a press
// just after, with the pointer resting where the box's OK was, is meant for the box).
TEST_F(CampaignGame, APressWhereTheMapsOrTheShopsBoxStoodReachesWhatLiesBeneath)
{
	for (const c8* key : {PROFILE_SHOW_TUTORIAL_ON, PROFILE_SHOW_TUTORIAL_MAP2, PROFILE_SHOW_TUTORIAL_SHOP1})
		player->setBool(key, true);
	script(2, 2, "1600;1500", "", "Statue");
	const auto wait = [this](u32 ms) { advance(ms); };
	for (u32 at = 0; at < 2; ++at)
	{
		SCOPED_TRACE(at == 0 ? "where the OK stood" : "where the skip button stood");
		GMapScene* map = openMap();
		ASSERT_NE(nullptr, map);
		std::vector<core::vector2df> spots;
		ASSERT_NO_FATAL_FAILURE(clickThroughTutorial(device, map->getTutorial(), wait, spots));
		ASSERT_EQ(nullptr, map->getTutorial()) << "the map's boxes were not all read";
		// The first location, which a press chooses.
		GMapLocationButton* first = nullptr;
		std::vector<BaseNode*> walk{map};
		while (!walk.empty() && !first)
		{
			BaseNode* node = walk.back();
			walk.pop_back();
			GMapLocationButton* location = nodeCast<GMapLocationButton>(node);
			if (location && location != map->getSelectedLocation() && location->isEnabled())
				first = location;
			for (u32 i = 0; i < node->getChildren().size(); ++i)
				walk.push_back(node->getChildren()[i]);
		}
		ASSERT_NE(nullptr, first);
		ASSERT_NO_FATAL_FAILURE(putNodeAt(device, game->getSceneManager(), first, spots[at]));
		playFramed(100 + SceneNode::PRESS_GUARD_MS);
		clickAtSpot(device, spots[at]);
		settle();
		EXPECT_EQ(first, map->getSelectedLocation()) << "the click did not reach the location beneath";
		ASSERT_TRUE(press(map, "BackButton"));
		ASSERT_EQ(menu, activeScene());
		script(2, 2, "1600;1500", "", "Statue");
		player->setBool(PROFILE_SHOW_TUTORIAL_MAP2, true);
	}

	// The shop's boxes: its Back pressed by a click where they stood.
	player->setBool(PROFILE_SHOW_TUTORIAL_MAP2, false);
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	ASSERT_TRUE(press(map, "ShopButton"));
	GShopScene* shop = nodeCast<GShopScene>(activeScene());
	ASSERT_NE(nullptr, shop);
	std::vector<core::vector2df> spots;
	ASSERT_NO_FATAL_FAILURE(clickThroughTutorial(device, shop->getTutorial(), wait, spots));
	ASSERT_EQ(nullptr, shop->getTutorial()) << "the shop's boxes were not all read";
	BaseNode* back = shop->findChildByNameId(id("BackButton"), -1);
	ASSERT_NE(nullptr, back);
	ASSERT_NO_FATAL_FAILURE(putNodeAt(device, game->getSceneManager(), back, spots[1]));
	playFramed(100 + SceneNode::PRESS_GUARD_MS);
	clickAtSpot(device, spots[1]);
	settle();
	EXPECT_EQ(map, activeScene()) << "the click did not reach the Back button beneath";
}

// The greatest depth at which a node or anything under it draws, its look included.
f32 deepestOf(const BaseNode* node)
{
	f32 depth = node->getAbsoluteTransformation()[14];
	if (const ControlNode* control = nodeCast<ControlNode>(node))
		if (control->getTemplateRoot())
			depth = std::max(depth, deepestOf(control->getTemplateRoot()));
	const core::array<BaseNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
		if (children[i]->isVisible())
			depth = std::max(depth, deepestOf(children[i]));
	return depth;
}

// An achievement earned while the shop's tutorial shows: its pop-up is drawn over all of the shop,
// the tutorial's window, its buttons and its arrows included; closed, it gives the shop back with the
// box it covered, not the tutorial begun anew.
TEST_F(CampaignGame, AnAchievementPopUpOverTheShopCoversItsTutorial)
{
	for (const c8* key : {PROFILE_SHOW_TUTORIAL_ON, PROFILE_SHOW_TUTORIAL_SHOP1})
		player->setBool(key, true);
	player->setBool(PROFILE_SHOW_TUTORIAL_MAP2, false);
	script(2, 2, "1600;1500", "", "Statue");
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	ASSERT_TRUE(press(map, "ShopButton"));
	GShopScene* shop = nodeCast<GShopScene>(activeScene());
	ASSERT_NE(nullptr, shop);
	// The line of the box that shows.
	const auto shownLine = [&]
	{
		const BaseNode* shown = shop->getTutorial() ? shop->getTutorial()->getWindow() : nullptr;
		const TextNode* line =
			shown && shown->isShownInTree() ? nodeCast<TextNode>(shown->findChildByNameId(id("Text"), 0)) : nullptr;
		return line ? text(line->getDisplayText()) : std::string("no box");
	};
	ASSERT_NE(nullptr, shop->getTutorial());
	// The second box, read past the first one's guard.
	advance(600);
	releaseKey(13);
	const std::string covered = shownLine();
	ASSERT_EQ(text(device->getDictionary()->getText("ShopTutorial1_2")), covered);
	BaseNode* window = shop->getTutorial()->getWindow();
	shop->showAchievementUnlocked(2);
	advance(1000);
	BaseNode* popUp = activeScene();
	ASSERT_TRUE(popUp && popUp->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE));
	ASSERT_TRUE(window->isVisible()) << "the tutorial waits under the pop-up";
	game->getSceneManager()->updateAbsoluteTransformation();
	const BaseNode* frame = popUp->findChildByNameId(id("Frame"), -1);
	ASSERT_NE(nullptr, frame);
	const f32 under = frame->getAbsoluteTransformation()[14];
	EXPECT_LT(deepestOf(shop), under) << "a part of the shop is drawn over the pop-up";
	EXPECT_LT(deepestOf(window), under) << "the tutorial's window is drawn over the pop-up";
	ASSERT_NE(nullptr, shop->getTutorial()->getArrowNode());
	EXPECT_LT(deepestOf(shop->getTutorial()->getArrowNode()), under) << "an arrow is drawn over the pop-up";

	releaseKey(27);
	ASSERT_EQ(shop, activeScene());
	EXPECT_EQ(covered, shownLine()) << "the box the pop-up covered is not the one that shows";
}

// The shop's second tutorial tells of new upgrades no level needs, the Brook Hostel first: it runs
// on the first visit that offers one, with the first tutorial seen and the first purchases made.
TEST_F(CampaignGame, TheShopsSecondTutorialRunsOnTheFirstVisitThatOffersAnUpgradeNoLevelNeeds)
{
	CRefHolder<IXMLReader> shipped =
		adoptRef(device->getFileSystem()->createXMLReader("levels/common/UpgradesConfiguration.xml"));
	ASSERT_TRUE(shipped);
	ASSERT_TRUE(game->getUpgrades()->load(shipped.get()));
	player->setBool(PROFILE_SHOW_TUTORIAL_ON, true);
	player->setBool(PROFILE_SHOW_TUTORIAL_SHOP1, false);
	const struct
	{
		s32 maxUnlocked;
		bool tutorial;
	} rows[] = {{2, false}, {4, false}, {5, true}};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.maxUnlocked);
		player->setBool(PROFILE_SHOW_TUTORIAL_SHOP2, true);
		script(row.maxUnlocked, row.maxUnlocked + 1, "9000;9000;9000;9000;9000;9000", "", "StreetParade;AquaPark");
		GMapScene* map = openMap();
		ASSERT_NE(nullptr, map);
		open<GShopScene>(map, GShopScene::SCENE_FILE);
		// The bought Aqua Park completes a group: its pop-up stands over the shop until it is closed.
		for (int popUps = 0; popUps < 4 && activeScene()->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE); ++popUps)
			releaseKey(27);
		GShopScene* shop = nodeCast<GShopScene>(activeScene());
		ASSERT_NE(nullptr, shop);
		bool hostelOffered = false;
		for (u32 i = 0; i < shop->getShopButtons().size(); ++i)
			if (shop->getShopButtons()[i]->getUpgradeName() == id("Hostel"))
				hostelOffered = !shop->getShopButtons()[i]->isLocked();
		EXPECT_EQ(row.tutorial, hostelOffered);
		EXPECT_EQ(row.tutorial, shop->getTutorial() != nullptr);
		if (shop->getTutorial())
		{
			EXPECT_EQ("ShowTutorialShop2", std::string(shop->getTutorialKey().c_str()));
		}
		releaseKey(27);
		ASSERT_EQ(map, activeScene());
		EXPECT_EQ(!row.tutorial, player->getBool(PROFILE_SHOW_TUTORIAL_SHOP2));
		releaseKey(27);
		ASSERT_EQ(menu, activeScene());
	}
}

// A comic of one page: when that page goes, the dark background comes in as after any first page,
// and no earlier page is brought back; the back button ends it.
TEST_F(CampaignGame, AOnePageComicEndsAsItsFirstPageEnds)
{
	// The first comic with its first page alone.
	std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/scenes/comics/Comics1.oscn");
	std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	const size_t second = body.rfind("\n\t\t\t<SceneNode", body.find("Value=\"Part2\""));
	const size_t partsEnd = body.find("\n\t\t</SceneNode>", second);
	ASSERT_NE(std::string::npos, second);
	ASSERT_NE(std::string::npos, partsEnd);
	body.erase(second, partsEnd - second);
	std::filesystem::create_directories(folder.path + "/scenes/comics");
	std::ofstream(folder.path + "/scenes/comics/OnePage.oscn") << body;

	script(1, 1, "", "", "");
	GMapScene* map = openMap();
	GComicsScene* comic = open<GComicsScene>(map, "scenes/comics/OnePage.oscn");
	ASSERT_NE(nullptr, comic);
	ASSERT_EQ(1u, comic->getParts().size());
	EXPECT_EQ(0, comic->getCurrentPart());
	for (int i = 0; i < 10 && comic->getCurrentPart() == 0; ++i)
		press(comic, "Parts");
	settle();
	EXPECT_EQ(1, comic->getCurrentPart());
	EXPECT_EQ("OnAppear", stateOf(comic->getDarkBackground()));
	EXPECT_NE("Unhide", stateOf(comic->getParts()[0]->findChildByNameId(id("Bg"), 1)));
	EXPECT_TRUE(comic->getBackButton()->isVisible());
	EXPECT_TRUE(press(comic, comic->getBackButton()));
	EXPECT_EQ(map, activeScene());
}

// The arrows of the map's and the shop's tutorials point at a stop or a button from just beside it, or
// at a clear part of its picture, where the control takes no press: a click at the tip, through the
// device as a player's, reaches it all the same. Each box is read up to the one whose arrow is clicked.
TEST_F(CampaignGame, AClickAtTheTipOfTheMapsOrTheShopsTutorialArrowReachesWhatItPointsAt)
{
	const auto readTo = [&](GTutorialController* tutorial, s32 box)
	{
		for (int i = 0; i < 5 && tutorial->getCurrentHint() < box; ++i)
		{
			advance(600);
			releaseKey(13);
		}
		ASSERT_EQ(box, tutorial->getCurrentHint());
		// Past the box's guard against presses on their way to what lay under it.
		advance(600);
	};
	// The arrows clicked, and those whose tip lies where the control takes no press.
	u32 clicked = 0, beside = 0;
	const auto clickTip = [&](GTutorialController* tutorial, BaseNode* target)
	{
		ControlNode* control = nodeCast<ControlNode>(target);
		ASSERT_NE(nullptr, control);
		// The tutorial finds what an arrow points at on the screen as a frame drew it, at its next update,
		// as the game's loop draws between its updates; this test's updates have drawn none yet.
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		advance(10);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		std::vector<BaseNode*> shown;
		const core::array<BaseNode*>& arrows = tutorial->getArrowNode()->getChildren();
		for (u32 i = 0; i < arrows.size(); ++i)
			if (arrows[i]->isShownInTree())
				shown.push_back(arrows[i]);
		ASSERT_EQ(1u, shown.size());
		const core::vector2df tip = windowPointOf(shown[0], 0.f, 0.f);
		SCOPED_TRACE("the arrow at (" + std::to_string(tip.X) + "," + std::to_string(tip.Y) + ") to " +
			target->getName().c_str());
		if (!control->hitTestSubtree(core::vector3df(tip.X, tip.Y, 0.f)))
			++beside;
		const s32 x = static_cast<s32>(tip.X), y = static_cast<s32>(tip.Y);
		device->postEvent(adoptRef(new CEventInputMouseMove(x, y)).get());
		device->postEvent(adoptRef(new CEventInputMouseLeftDown(x, y)).get());
		EXPECT_TRUE(control->isDown()) << "the press did not reach it";
		device->postEvent(adoptRef(new CEventInputMouseLeftUp(x, y)).get());
		++clicked;
		settle();
	};

	// The first street won: the map's first tutorial, its arrows at the second stop and at Play.
	for (const c8* key : {PROFILE_SHOW_TUTORIAL_ON, PROFILE_SHOW_TUTORIAL_MAP1})
		player->setBool(key, true);
	player->setBool(PROFILE_SHOW_TUTORIAL_MAP2, false);
	script(0, 0, "1600", "", "Statue");
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	ASSERT_EQ("ShowTutorialMap1", std::string(map->getTutorialKey().c_str()));
	ASSERT_NO_FATAL_FAILURE(readTo(map->getTutorial(), 1));
	ASSERT_NO_FATAL_FAILURE(clickTip(map->getTutorial(), map->getLocations()[1]));
	EXPECT_EQ(1, player->getInt(PROFILE_LEVEL_INDEX)) << "the second stop is not chosen";
	ASSERT_NO_FATAL_FAILURE(readTo(map->getTutorial(), 2));
	ASSERT_NO_FATAL_FAILURE(clickTip(map->getTutorial(), map->getPlayButton()));
	EXPECT_NE(nullptr, nodeCast<CTestLoadingScene>(activeScene())) << "Play did not open the level";

	// The third stop waits for the shipped upgrades it needs: the map's second tutorial, its arrow at the
	// shop's button, then the shop's own, its arrow at an upgrade the stop needs, which the player can
	// afford.
	for (int i = 0; i < 5 && activeScene() != menu; ++i)
	{
		activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		settle();
	}
	ASSERT_EQ(menu, activeScene());
	CRefHolder<IXMLReader> shipped =
		adoptRef(device->getFileSystem()->createXMLReader("levels/common/UpgradesConfiguration.xml"));
	ASSERT_TRUE(shipped);
	ASSERT_TRUE(game->getUpgrades()->load(shipped.get()));
	for (const c8* key : {PROFILE_SHOW_TUTORIAL_ON, PROFILE_SHOW_TUTORIAL_MAP2, PROFILE_SHOW_TUTORIAL_SHOP1})
		player->setBool(key, true);
	script(2, 2, "1600;1500", "", "");
	map = openMap();
	ASSERT_NE(nullptr, map);
	ASSERT_EQ("ShowTutorialMap2", std::string(map->getTutorialKey().c_str()));
	ASSERT_NO_FATAL_FAILURE(readTo(map->getTutorial(), 1));
	ASSERT_NO_FATAL_FAILURE(clickTip(map->getTutorial(), map->findChildByNameId(id("ShopButton"), -1)));
	GShopScene* shop = nodeCast<GShopScene>(activeScene());
	ASSERT_NE(nullptr, shop) << "the shop did not open";
	ASSERT_NE(nullptr, shop->getTutorial());
	ASSERT_EQ("ShowTutorialShop1", std::string(shop->getTutorialKey().c_str()));
	ASSERT_NO_FATAL_FAILURE(readTo(shop->getTutorial(), 1));
	GShopButton* parade = nodeCast<GShopButton>(shop->findChildByNameId(id("StreetParade"), -1));
	ASSERT_NE(nullptr, parade);
	ASSERT_NO_FATAL_FAILURE(clickTip(shop->getTutorial(), parade));
	for (int popUps = 0; popUps < 4 && activeScene() != shop; ++popUps)
		releaseKey(27);
	EXPECT_TRUE(parade->isBought()) << "the upgrade was not bought";
	EXPECT_EQ(4u, clicked);
	EXPECT_GT(beside, 0u) << "every tip lies on what takes the press: the clicks show nothing";
}

// The shop's box that tells of the glowing tiles points at a tile the chosen street needs and the player
// has still to buy: one bought, on this visit or an earlier one, gives the arrow up to another still to
// buy, its picture over no other tile's name, and with none left the box goes on and no arrow shows, at
// once, under the pop-up a purchase brings too. Read as a player reads it: the tile that lies at the
// arrow's tip, and a click there buys that tile; the balloon of the tile under the pointer is drawn over
// the arrow.
TEST_F(CampaignGame, TheShopsArrowPointsAtAGlowingTileStillToBuy)
{
	CRefHolder<IXMLReader> shipped =
		adoptRef(device->getFileSystem()->createXMLReader("levels/common/UpgradesConfiguration.xml"));
	ASSERT_TRUE(shipped);
	ASSERT_TRUE(game->getUpgrades()->load(shipped.get()));
	// The third street needs the Street parade and the Aqua Park, both in reach of the points. The first
	// row shows the arrow where the file puts it.
	const struct
	{
		const char* boughtBefore;
		std::vector<const char*> clicked;
		const char* pointed;
	} rows[] = {
		{"", {}, "StreetParade"},
		{"", {"StreetParade"}, "AquaPark"},
		{"", {"AquaPark"}, "StreetParade"},
		{"StreetParade", {}, "AquaPark"},
		{"", {"StreetParade", "AquaPark"}, nullptr},
		{"StreetParade", {"AquaPark"}, nullptr},
	};
	// The pop-ups a purchase brings (the Aqua Park completes a group) closed, back to the shop.
	const auto closePopUps = [&]
	{
		for (int i = 0; i < 4 && activeScene()->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE); ++i)
			releaseKey(27);
	};
	const auto areaOf = [](const BaseNode* node)
	{
		core::rect<f32> area(windowPointOf(node, 0.f, 0.f),
			windowPointOf(node, node->getBounds().X, node->getBounds().Y));
		area.repair();
		return area;
	};
	// The tile whose area lies nearest the tip, no further from it than a quarter of a tile; null for none.
	const auto tileAt = [&](const GShopScene* shop, const core::vector2df& tip)
	{
		const GShopButton* atTip = nullptr;
		f32 nearest = 0.f;
		for (u32 i = 0; i < shop->getShopButtons().size(); ++i)
		{
			const GShopButton* button = shop->getShopButtons()[i];
			if (!button->isShownInTree())
				continue;
			const core::rect<f32> area = areaOf(button);
			const f32 dx = std::max({area.UpperLeftCorner.X - tip.X, 0.f, tip.X - area.LowerRightCorner.X});
			const f32 dy = std::max({area.UpperLeftCorner.Y - tip.Y, 0.f, tip.Y - area.LowerRightCorner.Y});
			const f32 distance = std::sqrt(dx * dx + dy * dy);
			if (distance <= area.getWidth() / 4.f && (!atTip || distance < nearest))
			{
				atTip = button;
				nearest = distance;
			}
		}
		return atTip;
	};
	for (const auto& row : rows)
	{
		std::string trace = std::string("bought before: '") + row.boughtBefore + "', clicked:";
		for (const char* name : row.clicked)
			trace += std::string(" ") + name;
		SCOPED_TRACE(trace);
		for (const c8* key : {PROFILE_SHOW_TUTORIAL_ON, PROFILE_SHOW_TUTORIAL_SHOP1})
			player->setBool(key, true);
		player->setBool(PROFILE_SHOW_TUTORIAL_MAP2, false);
		script(2, 2, "1600;1500", "", row.boughtBefore);
		GMapScene* map = openMap();
		ASSERT_NE(nullptr, map);
		ASSERT_TRUE(press(map, "ShopButton"));
		closePopUps();
		GShopScene* shop = nodeCast<GShopScene>(activeScene());
		ASSERT_NE(nullptr, shop);
		// Held, to tell it from one made anew.
		const CRefHolder<GTutorialController> tutorial(shop->getTutorial());
		ASSERT_NE(nullptr, tutorial.get());
		const auto tile = [&](const char* name)
		{ return nodeCast<GShopButton>(shop->findChildByNameId(id(name), -1)); };
		// The box that tells of the glowing tiles, read past its guard.
		for (int i = 0; i < 5 && tutorial->getCurrentHint() < 1; ++i)
		{
			advance(600);
			releaseKey(13);
		}
		ASSERT_EQ(1, tutorial->getCurrentHint());
		advance(600);
		// The arrows that show, and the box, as the shop stands now (a pop-up over it or not).
		const auto shownArrows = [&]
		{
			std::vector<const BaseNode*> shown;
			const BaseNode* layer = tutorial->getArrowNode();
			for (u32 i = 0; layer && i < layer->getChildren().size(); ++i)
				if (layer->getChildren()[i]->isVisible() && layer->getParent())
					shown.push_back(layer->getChildren()[i]);
			return shown;
		};
		const auto boxShows = [&]
		{
			const BaseNode* window = tutorial->getWindow();
			return window && window->getParent() && window->isShownInTree();
		};
		const auto leftToBuy = [&] { return !tile("StreetParade")->isBought() || !tile("AquaPark")->isBought(); };
		for (const char* name : row.clicked)
		{
			ASSERT_NE(nullptr, tile(name));
			clickAtSpot(device, drawnMiddleOf(device, tile(name)));
			settle();
			ASSERT_TRUE(tile(name)->isBought()) << name << " was not bought by a click on it";
			// Under the pop-up the purchase may bring, before the shop is back on top.
			if (!leftToBuy())
			{
				EXPECT_TRUE(shownArrows().empty()) << "an arrow stays with no glowing tile left to buy";
				EXPECT_FALSE(boxShows()) << "the box still asks to buy a glowing tile with none left";
			}
			closePopUps();
			ASSERT_EQ(shop, activeScene());
		}
		// What a frame shows, once the tutorial has updated after a frame drew the shop.
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		advance(10);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		const std::vector<const BaseNode*> shown = shownArrows();
		if (!row.pointed)
		{
			EXPECT_TRUE(shown.empty()) << "an arrow shows with no glowing tile left to buy";
			EXPECT_FALSE(boxShows()) << "the box still asks to buy a glowing tile with none left";
			EXPECT_EQ(nullptr, shop->getTutorial()) << "the tutorial did not end with its last box";
		}
		else if (shown.size() != 1)
			ADD_FAILURE() << shown.size() << " arrows show";
		else
		{
			ASSERT_EQ(tutorial.get(), shop->getTutorial());
			EXPECT_TRUE(boxShows()) << "the box waits for its OK";
			const core::vector2df tip = windowPointOf(shown[0], 0.f, 0.f);
			const GShopButton* atTip = tileAt(shop, tip);
			ASSERT_NE(nullptr, atTip) << "the arrow points at no tile";
			EXPECT_EQ(std::string(row.pointed), atTip->getName().c_str());
			// No other tile, its name among its parts, lies under the arrow's picture.
			const core::rect<f32> picture = GTutorialArrowClicks::pictureOf(shown[0]);
			for (u32 i = 0; i < shop->getShopButtons().size(); ++i)
				if (const GShopButton* other = shop->getShopButtons()[i]; other != atTip && other->isShownInTree())
				{
					core::rect<f32> under = areaOf(other);
					under.clipAgainst(picture);
					EXPECT_FALSE(under.isValid() && under.getArea() > 0.f)
						<< "the arrow's picture lies over " << other->getName().c_str();
				}
			// The pointed tile's balloon, which stands where the arrow does, is drawn over it.
			const core::vector2df middle = drawnMiddleOf(device, atTip);
			device->postEvent(
				adoptRef(new CEventInputMouseMove(static_cast<s32>(middle.X), static_cast<s32>(middle.Y))).get());
			advance(10);
			ASSERT_TRUE(shop->getInfoHint()->isShownInTree()) << "no balloon over the pointed tile";
			game->getSceneManager()->updateAbsoluteTransformation();
			EXPECT_LT(deepestOf(shown[0]), shop->getInfoHint()->getAbsoluteTransformation()[14])
				<< "the arrow is drawn over the balloon";
			clickAtSpot(device, tip);
			settle();
			closePopUps();
			ASSERT_EQ(shop, activeScene());
			EXPECT_TRUE(tile(row.pointed)->isBought()) << "a click at the arrow's tip did not buy " << row.pointed;
		}
		releaseKey(27);
		ASSERT_EQ(map, activeScene());
		releaseKey(27);
		ASSERT_EQ(menu, activeScene());
	}
}

// The Street parade bought before, the shop's arrow points at the Aqua Park, its picture over none of the
// tiles round it, the locked Harbour Inn among them: a click on a tile there is that tile's, bought or not
// as the shop says, and never the Aqua Park's purchase, which the player did not click.
TEST_F(CampaignGame, AClickOnATileUnderTheShopsArrowIsThatTilesOwn)
{
	GShopScene* shop = nullptr;
	GTutorialController* tutorial = nullptr;
	BaseNode* arrow = nullptr;
	ASSERT_NO_FATAL_FAILURE(openShopAtItsArrow(shop, tutorial, arrow));
	GShopButton* aquaPark = nodeCast<GShopButton>(shop->findChildByNameId(id("AquaPark"), -1));
	ASSERT_TRUE(aquaPark && !aquaPark->isBought());
	// A point of the picture on each other tile it lies over, as the shop's own hit test finds it.
	std::vector<std::pair<GShopButton*, core::vector2df>> under;
	const core::rect<f32> picture = GTutorialArrowClicks::pictureOf(arrow);
	for (f32 y = std::ceil(picture.UpperLeftCorner.Y); y <= picture.LowerRightCorner.Y; y += 2.f)
		for (f32 x = std::ceil(picture.UpperLeftCorner.X); x <= picture.LowerRightCorner.X; x += 2.f)
		{
			const core::vector2df point(x, y);
			if (!GTutorialArrowClicks::isOnArrow(arrow, point))
				continue;
			for (u32 i = 0; i < shop->getShopButtons().size(); ++i)
			{
				GShopButton* tile = shop->getShopButtons()[i];
				if (tile != aquaPark && tile->isShownInTree() && tile->hitTestSubtree(core::vector3df(x, y, 0.f)) &&
					std::none_of(under.begin(), under.end(), [&](const auto& seen) { return seen.first == tile; }))
					under.emplace_back(tile, point);
			}
		}
	EXPECT_TRUE(under.empty()) << "the arrow's picture lies over " << under[0].first->getName().c_str();
	// The locked Harbour Inn above the Aqua Park, where the arrow would hide its name pointing from above, and
	// the tiles beside it.
	for (const char* name : {"BusinessHotel", "Statue", "REAgency"})
		if (GShopButton* tile = nodeCast<GShopButton>(shop->findChildByNameId(id(name), -1)))
			if (tile->isShownInTree() &&
				std::none_of(under.begin(), under.end(), [&](const auto& seen) { return seen.first == tile; }))
				under.emplace_back(tile, drawnMiddleOf(device, tile));
	bool locked = false;
	for (const auto& tile : under)
	{
		SCOPED_TRACE(tile.first->getName().c_str());
		locked = locked || tile.first->isLocked();
		clickAtSpot(device, tile.second);
		settle();
		for (int i = 0; i < 4 && activeScene()->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE); ++i)
			releaseKey(27);
		ASSERT_EQ(shop, activeScene());
		EXPECT_FALSE(aquaPark->isBought()) << "a click on another tile bought the Aqua Park";
	}
	EXPECT_TRUE(locked) << "no locked tile lies under the arrow's picture";
}

// The shop's arrow laid over the locked Harbour Inn: a click on the tile through the arrow's picture is
// the tile's, and the shop refuses it aloud as it refuses any click on a tile it cannot sell, with the
// miss sound and the tile's flash. Neither the tile nor the Aqua Park the arrow points at is bought.
TEST_F(CampaignGame, AClickOnALockedTileUnderTheShopsArrowIsRefusedAloud)
{
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	GShopScene* shop = nullptr;
	GTutorialController* tutorial = nullptr;
	BaseNode* arrow = nullptr;
	ASSERT_NO_FATAL_FAILURE(openShopAtItsArrow(shop, tutorial, arrow));
	GShopButton* aquaPark = nodeCast<GShopButton>(shop->findChildByNameId(id("AquaPark"), -1));
	GShopButton* inn = nodeCast<GShopButton>(shop->findChildByNameId(id("BusinessHotel"), -1));
	ASSERT_TRUE(aquaPark && inn && inn->isShownInTree() && inn->isLocked());
	// The arrow's picture, hanging from its tip, over the tile's middle.
	const core::vector2df middle = drawnMiddleOf(device, inn);
	ASSERT_NO_FATAL_FAILURE(layArrowTipBelow(tutorial, arrow, middle, 24.f));
	ASSERT_TRUE(GTutorialArrowClicks::isOnArrow(arrow, middle));

	const long before = misses();
	const video::SColor own = inn->getTintColor();
	clickAtSpot(device, middle);
	step(10);
	step(90);
	EXPECT_NE(own, inn->getTintColor()) << "the tile's flash";
	EXPECT_EQ(before + 1, misses()) << "the miss sound";
	settle();
	EXPECT_FALSE(inn->isBought());
	EXPECT_FALSE(aquaPark->isBought()) << "the click went where the arrow points";
}

// The shop's arrow, meant for the Aqua Park, laid with its tip 10 pixels below another tile's middle: a
// click on that tile by the tip is the tile's own, as the shop takes it (a locked tile, or a bought one,
// which takes no press, refused aloud), and never the Aqua Park's purchase.
TEST_F(CampaignGame, AClickOnATileByTheShopsArrowTipIsThatTilesOwn)
{
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	struct SRow
	{
		const char* tile;
		bool locked;
	};
	const SRow rows[] = {{"BusinessHotel", true}, {"Statue", true}, {"StreetParade", false}};
	for (const SRow& row : rows)
	{
		SCOPED_TRACE(row.tile);
		GShopScene* shop = nullptr;
		GTutorialController* tutorial = nullptr;
		BaseNode* arrow = nullptr;
		ASSERT_NO_FATAL_FAILURE(openShopAtItsArrow(shop, tutorial, arrow));
		GShopButton* aquaPark = nodeCast<GShopButton>(shop->findChildByNameId(id("AquaPark"), -1));
		GShopButton* tile = nodeCast<GShopButton>(shop->findChildByNameId(id(row.tile), -1));
		ASSERT_TRUE(aquaPark && tile && tile->isShownInTree() && !aquaPark->isBought());
		ASSERT_EQ(row.locked, tile->isLocked());
		ASSERT_EQ(!row.locked, tile->isBought());
		const core::vector2df middle = drawnMiddleOf(device, tile);
		ASSERT_NO_FATAL_FAILURE(layArrowTipBelow(tutorial, arrow, middle, 10.f));
		ASSERT_TRUE(GTutorialArrowClicks::isAtTip(arrow, middle));

		const long before = misses();
		clickAtSpot(device, middle);
		settle();
		for (int i = 0; i < 4 && activeScene()->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE); ++i)
			releaseKey(27);
		ASSERT_EQ(shop, activeScene());
		EXPECT_EQ(!row.locked, tile->isBought());
		EXPECT_EQ(before + 1, misses()) << "the miss sound";
		EXPECT_FALSE(aquaPark->isBought()) << "the click went where the arrow points";
		releaseKey(27);
		releaseKey(27);
		ASSERT_EQ(menu, activeScene());
	}
}

// What a press at a point reaches, asked of the scene without pressing it (findPressTaker), is the
// control a real press there, through the device, puts down, on each scene that routes its presses its
// own way: a tab scene whose pages still play a switch (the press ends it first and goes to the page
// entered), a message box (whose buttons stand in its template), the shop (a tile it sells, and one it
// refuses, which nothing under it takes: the scene holds the press back), a hidden-object game (which
// looks for its objects on the way down) and the gameplay screen.
TEST_F(CampaignGame, WhatAPressReachesAskedOfTheSceneIsWhatARealPressPutsDown)
{
	// Every control under the scenes that is down, the templates' own too.
	const auto downNow = [this]
	{
		std::vector<ControlNode*> down;
		std::function<void(BaseNode*)> gather = [&](BaseNode* node)
		{
			if (ControlNode* control = nodeCast<ControlNode>(node))
			{
				if (control->isDown())
					down.push_back(control);
				if (ControlNode* root = control->getTemplateRoot())
					gather(root);
			}
			for (u32 i = 0; i < node->getChildren().size(); ++i)
				gather(node->getChildren()[i]);
		};
		gather(game->getSceneManager());
		return down;
	};
	// Pages that play a switch of 300 ms on a face, each with its button "Go<i>" at the same place.
	std::string tabsText = "<SceneNode Type=\"TabSceneNode\"><Properties><string Name=\"Name\" Value=\"Tabs\"/>"
						   "<vector3d Name=\"Bounds\" Value=\"1024;768;0\"/><int Name=\"TabsCount\" Value=\"3\"/>"
						   "<int Name=\"ActiveTabIndex\" Value=\"2\"/></Properties>";
	const auto button = [](const std::string& name, const std::string& at)
	{
		return "<SceneNode Type=\"ButtonNode\"><Properties><string Name=\"Name\" Value=\"" + name +
			"\"/><vector3d Name=\"Position\" Value=\"" + at +
			"\"/><vector3d Name=\"Bounds\" Value=\"100;30;0\"/></Properties><SceneNode Type=\"TextNode\"><Properties><vector3d Name=\"Bounds\" "
			"Value=\"100;30;0\"/></Properties></SceneNode></SceneNode>";
	};
	for (int i = 1; i <= 3; ++i)
		tabsText += button("Tab" + std::to_string(i) + "Button", std::to_string(i * 120) + ";0;0");
	for (int i = 1; i <= 3; ++i)
	{
		std::string states;
		for (int from = 1; from <= 3; ++from)
			for (int to = 1; to <= 3; ++to)
				if (from != to)
					states += "<State Name=\"" + std::to_string(from) + "To" + std::to_string(to) +
						"\"><Animator Type=\"KeyFrame\"><Properties><color Name=\"TintColor\" Value=\"ffffffff\"/>"
						"</Properties><KeyFrame t=\"0\" Value0=\"80ffffff\"/><KeyFrame t=\"300\" "
						"Value0=\"ffffffff\"/></Animator></State>";
		tabsText += "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Tab" +
			std::to_string(i) +
			"\"/><vector3d Name=\"Position\" Value=\"0;50;0\"/></Properties><SceneNode Type=\"BaseNode\">"
			"<Properties><string Name=\"Name\" Value=\"Face\"/></Properties><States>" +
			states + "</States></SceneNode>" + button("Go" + std::to_string(i), "10;10;0") + "</SceneNode>";
	}
	tabsText += "</SceneNode>";

	struct SRow
	{
		const char* what;
		// Opens the scene over the menu; the point and the control the row means a press there to reach.
		std::function<void(core::vector2df&, BaseNode*&)> open;
	};
	CRefHolder<TabSceneNode> tabs;
	const auto shop = [&](const char* tileName, const char* expected)
	{
		return [this, tileName, expected](core::vector2df& at, BaseNode*& meant)
		{
			script(1, 1, "1000;1500", "", "");
			GShopScene* shown = open<GShopScene>(openMap(), GShopScene::SCENE_FILE);
			ASSERT_NE(nullptr, shown);
			BaseNode* tile = shown->findChildByNameId(id(tileName), -1);
			ASSERT_NE(nullptr, tile);
			at = drawnMiddleOf(device, tile);
			meant = expected ? shown->findChildByNameId(id(expected), -1) : shown;
		};
	};
	const SRow rows[] = {
		{"a tab scene while its pages play a switch back to the first",
			[&](core::vector2df& at, BaseNode*& meant)
			{
				const CRefHolder<IXMLReader> reader = test::readerOverText(tabsText);
				CRefHolder<BaseNode> loaded = adoptRef(loadSceneFile(reader.get(), &CNodeFactorySingleton::Instance(),
					ContentReference(game->getContentManager(), "scenes/Tabs.oscn"), "scenes/Tabs.oscn"));
				tabs = CRefHolder<TabSceneNode>(nodeCast<TabSceneNode>(loaded.get()));
				ASSERT_TRUE(tabs);
				ASSERT_TRUE(menu->openScene(tabs.get(), false, id("NavFrom"), id("NavTo")));
				settle();
				ASSERT_EQ(tabs.get(), activeScene());
				const core::vector2df tabAt = drawnMiddleOf(device, tabs->getTabButton(0));
				ASSERT_EQ(tabs->getTabButton(0), tabs->findPressTaker(core::vector3df(tabAt.X, tabAt.Y, 0.f)))
					<< tabAt.X << "," << tabAt.Y;
				clickAtSpot(device, tabAt);
				step(10);
				step(10);
				ASSERT_EQ(0, tabs->getActiveTabIndex());
				ASSERT_NE(0, tabs->getPendingPages()) << "the switch has played";
				ASSERT_TRUE(tabs->getPage(2)->isVisible()) << "the page left shows while it plays";
				at = drawnMiddleOf(device, tabs->getPage(0)->findChildByNameId(id("Go1"), 1));
				meant = tabs->getPage(0)->findChildByNameId(id("Go1"), 1);
			}},
		{"a message box, on its first button",
			[&](core::vector2df& at, BaseNode*& meant)
			{
				core::array<core::stringw> answers;
				answers.push_back(L"Yes");
				answers.push_back(L"No");
				MessageBoxNode* box =
					nodeCast<MessageBoxNode>(menu->openTemplateScene(id("MessageBox2Buttons"), answers, L"", L"Sure?"));
				ASSERT_NE(nullptr, box);
				settle();
				ASSERT_EQ(box, activeScene());
				ASSERT_NE(nullptr, box->getButton(0));
				at = drawnMiddleOf(device, box->getButton(0));
				meant = box->getButton(0);
			}},
		{"the shop, on a tile it sells", shop("Statue", "Statue")},
		{"the shop, on a locked tile, which the scene holds back", shop("Memorial", nullptr)},
		{"a hidden-object game, on its hint button",
			[&](core::vector2df& at, BaseNode*& meant)
			{
				CRefHolder<CContent> content = adoptRef(game->getContentManager()->getContent(CONTENT_TYPE_SCENE_NODE,
					"levels/minigame_hidden/Level.oscn", true));
				GMiniGameHiddenScene* search = nodeCast<GMiniGameHiddenScene>(dynamic_cast<BaseNode*>(content.get()));
				ASSERT_NE(nullptr, search);
				ASSERT_TRUE(search->loadConfiguration("levels/minigame_hidden/"));
				ASSERT_TRUE(menu->openScene(search, false, id("NavFrom"), id("NavTo")));
				settle();
				advance(5000);
				ASSERT_EQ(search, activeScene());
				meant = search->findChildByNameId(id("HintButton"), -1);
				ASSERT_NE(nullptr, meant);
				at = drawnMiddleOf(device, meant);
			}},
		{"the gameplay screen, on a place of the street",
			[&](core::vector2df& at, BaseNode*& meant)
			{
				script(1, 0, "", "", "");
				CRefHolder<CContent> screenContent = adoptRef(
					game->getContentManager()->getContent(CONTENT_TYPE_SCENE_NODE, GGamePlayScene::SCENE_FILE, true));
				CRefHolder<CContent> levelContent = adoptRef(
					game->getContentManager()->getContent(CONTENT_TYPE_SCENE_NODE, "levels/level1/Level.oscn", true));
				GGamePlayScene* screen = nodeCast<GGamePlayScene>(dynamic_cast<BaseNode*>(screenContent.get()));
				GGameLevelScene* level = nodeCast<GGameLevelScene>(dynamic_cast<BaseNode*>(levelContent.get()));
				ASSERT_TRUE(screen && level && screen->loadLevel("levels/level1/", level));
				ASSERT_TRUE(menu->openScene(screen, false, id("NavFrom"), id("NavTo")));
				settle();
				// Past the objectives.
				if (activeScene() != screen)
				{
					activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
					settle();
				}
				ASSERT_EQ(screen, activeScene());
				meant = level->findChildByNameId(id("Place1"), -1);
				ASSERT_NE(nullptr, meant);
				at = drawnMiddleOf(device, meant);
				putNodeAt(device, game->getSceneManager(), meant, at);
			}},
	};
	for (const SRow& row : rows)
	{
		SCOPED_TRACE(row.what);
		core::vector2df at;
		BaseNode* meant = nullptr;
		ASSERT_NO_FATAL_FAILURE(row.open(at, meant));
		ASSERT_NE(nullptr, meant);
		const s32 x = static_cast<s32>(at.X), y = static_cast<s32>(at.Y);
		device->postEvent(adoptRef(new CEventInputMouseMove(x, y)).get());
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		ControlNode* asked = activeScene()->findPressTaker(core::vector3df(at.X, at.Y, 0.f));
		device->postEvent(adoptRef(new CEventInputMouseLeftDown(x, y)).get());
		const std::vector<ControlNode*> down = downNow();
		// A press the scene holds back puts nothing down.
		EXPECT_EQ(asked == activeScene() ? std::vector<ControlNode*>{} : std::vector<ControlNode*>{asked}, down)
			<< "asked: " << (asked ? asked->getName().c_str() : "none")
			<< ", down: " << (down.empty() ? "none" : down[0]->getName().c_str());
		EXPECT_EQ(meant, asked) << "the press reached " << (asked ? asked->getName().c_str() : "nothing");
		// Let go away from it: nothing is pressed.
		device->postEvent(adoptRef(new CEventInputMouseLeftUp(-100, -100)).get());
		step(10);
		game->getSceneManager()->setActiveScene(menu);
		settle();
		tabs = CRefHolder<TabSceneNode>();
	}
}

// A box whose arrow points at the Aqua Park from its right, its picture over the Statue beside it: a click
// on the Statue under the picture is the Statue's, bought where the shop sells it and refused where it is
// locked, and never the Aqua Park's purchase, which the player did not click; a click at the arrow's tip
// buys the Aqua Park.
TEST_F(CampaignGame, AClickOnATileUnderTheShopsArrowsPictureIsThatTilesOwn)
{
	CRefHolder<IXMLReader> shipped =
		adoptRef(device->getFileSystem()->createXMLReader("levels/common/UpgradesConfiguration.xml"));
	ASSERT_TRUE(shipped);
	ASSERT_TRUE(game->getUpgrades()->load(shipped.get()));
	write("scenes/ShopTutorial1.xml",
		"<Tutorial><Hint MessageBox=\"true\"><Position Value=\"475;531;0\"/>"
		"<Text Value=\"%ShopTutorial1_2%\"/><Arrows>"
		"<Arrow Position=\"200;444;0\" Rotation=\"90\"/></Arrows></Hint></Tutorial>");
	const struct
	{
		s32 maxUnlocked;
		const char* scores;
		bool statueSold;
	} rows[] = {{2, "1600;1500", false}, {8, "9000;9000", true}};
	for (const auto& row : rows)
	{
		SCOPED_TRACE("MaxUnlockedLevelIndex " + std::to_string(row.maxUnlocked));
		for (const c8* key : {PROFILE_SHOW_TUTORIAL_ON, PROFILE_SHOW_TUTORIAL_SHOP1})
			player->setBool(key, true);
		script(row.maxUnlocked, 2, row.scores, "", "");
		GMapScene* map = openMap();
		ASSERT_NE(nullptr, map);
		GShopScene* shop = open<GShopScene>(map, GShopScene::SCENE_FILE);
		ASSERT_NE(nullptr, shop);
		GTutorialController* tutorial = shop->getTutorial();
		ASSERT_NE(nullptr, tutorial);
		// Past the box's guard, the arrow resolved and placed by the updates after frames that drew the shop.
		advance(600);
		for (int frame = 0; frame < 3; ++frame)
		{
			device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
			advance(10);
		}
		const BaseNode* arrow = nullptr;
		const core::array<BaseNode*>& arrows = tutorial->getArrowNode()->getChildren();
		for (u32 i = 0; i < arrows.size(); ++i)
			if (arrows[i]->isShownInTree())
				arrow = arrows[i];
		ASSERT_NE(nullptr, arrow);
		GShopButton* aquaPark = nodeCast<GShopButton>(shop->findChildByNameId(id("AquaPark"), -1));
		GShopButton* statue = nodeCast<GShopButton>(shop->findChildByNameId(id("Statue"), -1));
		ASSERT_TRUE(aquaPark && statue && statue->isShownInTree());
		ASSERT_EQ(!row.statueSold, statue->isLocked());
		const auto pointed = tutorial->getPointedArrows();
		ASSERT_TRUE(std::any_of(pointed.begin(), pointed.end(),
			[&](const auto& each) { return each.first == arrow && each.second == aquaPark; }))
			<< "the arrow does not point at the Aqua Park";
		// A point of the Statue under the picture, as the shop's own hit test finds it.
		const core::rect<f32> picture = GTutorialArrowClicks::pictureOf(arrow);
		bool found = false;
		core::vector2df onStatue;
		for (f32 y = std::ceil(picture.UpperLeftCorner.Y); !found && y <= picture.LowerRightCorner.Y; y += 2.f)
			for (f32 x = std::ceil(picture.UpperLeftCorner.X); !found && x <= picture.LowerRightCorner.X; x += 2.f)
				if (GTutorialArrowClicks::isOnArrow(arrow, core::vector2df(x, y)) &&
					statue->hitTestSubtree(core::vector3df(x, y, 0.f)) &&
					!aquaPark->hitTestSubtree(core::vector3df(x, y, 0.f)))
				{
					onStatue = core::vector2df(x, y);
					found = true;
				}
		ASSERT_TRUE(found) << "the arrow's picture lies over no point of the Statue";
		clickAtSpot(device, onStatue);
		settle();
		for (int i = 0; i < 4 && activeScene()->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE); ++i)
			releaseKey(27);
		ASSERT_EQ(shop, activeScene());
		EXPECT_FALSE(aquaPark->isBought()) << "the click on the Statue bought the Aqua Park";
		EXPECT_EQ(row.statueSold, statue->isBought()) << "the click on the Statue";
		// The arrow's tip is the Aqua Park's.
		clickAtSpot(device, GTutorialArrowClicks::tipOf(arrow));
		settle();
		for (int i = 0; i < 4 && activeScene()->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE); ++i)
			releaseKey(27);
		ASSERT_EQ(shop, activeScene());
		EXPECT_TRUE(aquaPark->isBought()) << "a click at the arrow's tip did not buy the Aqua Park";
		releaseKey(27);
		ASSERT_EQ(map, activeScene());
		releaseKey(27);
		ASSERT_EQ(menu, activeScene());
	}
}
