// The level's drawing nodes in a real window: a quarter of the ellipse sector lies where its
// angles put it, rain and sparkles from the generated particle art show while they live and leave
// nothing behind once they have died, and the levels show their buildings, their streets and the
// ground of their setting. Frames are read from the back buffer.

#include "StagedContentSupport.h"

#include "content/AtlasTextureCollection.h"
#include "content/CAtlasTexture.h"
#include "content/CContentManager.h"
#include "content/CContentProcessorsManager.h"
#include "core/CNameTable.h"
#include "core/CNodeFactory.h"
#include "core/IXMLReader.h"
#include "core/NodeCasts.h"
#include "core/SceneNode.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/IGLevelUpgradeEffects.h"
#include "level/nodes/GEllipseSectorNode.h"
#include "level/nodes/GHOHintParticlesNode.h"
#include "level/nodes/GPathMovableNode.h"
#include "level/nodes/GWeatherParticlesNode.h"
#include "level/scene/GGameLevelScene.h"
#include "level/scene/GLevelNodeClasses.h"
#include "platform/CFileSystem.h"
#include "platform/CRandomGenerator.h"
#include "platform/CTimerManager.h"
#include "widgets/SceneManager.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/WidgetServices.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace fw;
using namespace fw::wintest;

namespace
{
const video::SColor BACKGROUND(255, 20, 30, 60);
const s32 SCREEN_WIDTH = 1024;
const s32 SCREEN_HEIGHT = 768;

size_t countOtherThanBackground(const std::vector<video::SColor>& frame, s32 top, s32 bottom)
{
	size_t count = 0;
	for (s32 y = top; y < bottom; ++y)
		for (s32 x = 0; x < SCREEN_WIDTH; ++x)
			if (!near(BACKGROUND, frame[static_cast<size_t>(y) * SCREEN_WIDTH + x]))
				++count;
	return count;
}

class LevelEffectsWindowTest : public ::testing::Test, protected CStagedContent
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(haveDisplay());
		registerWidgetServices();
		device = adoptRef(new CWindowDevice(openGLParameters()));
		ASSERT_NE(nullptr, driver());
		ASSERT_EQ(video::EDT_OPENGL, driver()->getDriverType());
		ASSERT_TRUE(openStagedContent(driver()));
		scenes = adoptRef(new SceneManager);
		SServices services;
		services.random = &CRandomGeneratorSingleton::Instance();
		scenes->setServices(services);
		scenes->setSortingEnabled(true);
		scene = adoptRef(new SceneNode(ContentReference(), nullptr, nullptr));
		scenes->setActiveScene(scene.get());
		timers = dynamic_cast<CTimerManager*>(scenes->getSceneTimerManager(scene.get()));
		ASSERT_NE(nullptr, timers);
	}

	void TearDown() override
	{
		if (scene)
			scene->removeAllChildren();
		if (scenes)
		{
			scenes->setActiveScene(nullptr);
			scenes->processMessageQueue();
		}
		scene.release();
		scenes.release();
		closeStagedContent();
		device.release();
	}

	video::IVideoDriver* driver() const { return device->getVideoDriver(); }

	CRefHolder<CAtlasTexture> atlas(const char* name)
	{
		return request<CAtlasTexture>(CONTENT_TYPE_ATLAS_TEXTURE, name);
	}

	std::vector<video::SColor> drawFrame(const std::string& snapshot)
	{
		return drawScenes(driver(), scenes.get(), BACKGROUND, SCREEN_WIDTH, SCREEN_HEIGHT, snapshot);
	}

	CRefHolder<CWindowDevice> device;
	CRefHolder<SceneManager> scenes;
	CRefHolder<SceneNode> scene;
	CTimerManager* timers = nullptr;
};

TEST_F(LevelEffectsWindowTest, AQuarterSectorFillsTheUpperLeftOfItsEllipse)
{
	const CRefHolder<GEllipseSectorNode> sector =
		adoptRef(new GEllipseSectorNode(ContentReference(), nullptr, nullptr));
	sector->setPosition(core::vector3df(100.f, 100.f, 0.f));
	sector->setBounds(core::vector3df(300.f, 200.f, 0.f));
	sector->setAngle1(270);
	sector->setFillColor(video::SColor(255, 230, 40, 20));
	// Half transparent by vertex alpha over the same ellipse's other quarter.
	const CRefHolder<GEllipseSectorNode> faint = adoptRef(new GEllipseSectorNode(ContentReference(), nullptr, nullptr));
	faint->setPosition(core::vector3df(100.f, 100.f, 0.f));
	faint->setBounds(core::vector3df(300.f, 200.f, 0.f));
	faint->setAngle1(90);
	faint->setAngle2(180);
	faint->setFillColor(video::SColor(128, 255, 255, 255));
	scene->addChild(sector.get());
	scene->addChild(faint.get());

	const std::vector<video::SColor> frame = drawFrame("ellipse_quarter");
	const auto at = [&frame](s32 x, s32 y) { return frame[static_cast<size_t>(y) * SCREEN_WIDTH + x]; };
	const video::SColor red(255, 230, 40, 20);
	// Centre (250, 200), radii 150 and 100: 9 o'clock to 12 o'clock is the upper left.
	for (const auto& p :
		{std::make_pair(200, 150), std::make_pair(110, 195), std::make_pair(245, 105), std::make_pair(150, 140)})
		EXPECT_TRUE(near(red, at(p.first, p.second))) << p.first << ", " << p.second;
	// The other quarters, and the corner of the bounds outside the ellipse.
	for (const auto& p : {std::make_pair(300, 150), std::make_pair(200, 250), std::make_pair(105, 105),
			 std::make_pair(390, 195), std::make_pair(255, 105)})
		EXPECT_TRUE(near(BACKGROUND, at(p.first, p.second))) << p.first << ", " << p.second;
	// The lower right, half white over the background.
	const video::SColor half(255, (255 * 128 + BACKGROUND.getRed() * 127) / 255,
		(255 * 128 + BACKGROUND.getGreen() * 127) / 255, (255 * 128 + BACKGROUND.getBlue() * 127) / 255);
	EXPECT_TRUE(near(half, at(300, 250)));
	EXPECT_TRUE(near(BACKGROUND, at(395, 295)));
}

TEST_F(LevelEffectsWindowTest, RainAndSparklesShowWhileTheyLiveAndLeaveNothingBehind)
{
	CRandomGeneratorSingleton::Instance().seed(17);
	const CRefHolder<CAtlasTexture> rainArt = atlas("particles/Rain.png");
	const CRefHolder<CAtlasTexture> snowArt = atlas("particles/Snow.png");
	ASSERT_TRUE(rainArt && snowArt);
	EXPECT_EQ(core::vector2df(4.f, 24.f), rainArt->getImageSize());

	const CRefHolder<GWeatherParticlesNode> rain =
		adoptRef(new GWeatherParticlesNode(ContentReference(manager.get(), "rain"), nullptr, nullptr));
	rain->setConfigurationFilename("levels/common/Effects/Rain.xml");
	ASSERT_GT(rain->description.PPS, 0);
	rain->setAtlasTexture(rainArt.get());
	rain->setPosition(core::vector3df(0.f, 0.f, 5000.f));
	const CRefHolder<GHOHintParticlesNode> sparkles =
		adoptRef(new GHOHintParticlesNode(ContentReference(manager.get(), "hint"), nullptr, nullptr));
	sparkles->setAtlasTexture(snowArt.get());
	sparkles->setPosition(core::vector3df(512.f, 600.f, 0.f));
	GHOHintParticlesDescription& d = sparkles->description;
	d.PPS = 10;
	d.ParticlesDensity = core::vector2df(12.f, 12.f);
	d.EmitRadiusXRange = core::vector2df(80.f, 80.f);
	d.EmitRadiusYRange = core::vector2df(40.f, 40.f);
	d.ParticlesVelRange = core::vector2df(30.f, 30.f);
	d.ParticlesLifetimeRange = core::vector2df(800.f, 800.f);
	scene->addChild(rain.get());
	scene->addChild(sparkles.get());

	// Started by the first frame, drawn from the first step on.
	drawFrame("effects_start");
	for (int i = 0; i < 40; ++i)
		timers->update(GSpriteParticlesNode::INTERVAL);
	ASSERT_GT(rain->getLiveCount(), 100u);
	ASSERT_GT(sparkles->getLiveCount(), 0u);
	const std::vector<video::SColor> raining = drawFrame("effects_raining");
	// Streaks over the top of the screen, sparkles around (512, 600).
	EXPECT_GT(countOtherThanBackground(raining, 0, 450), 200u);
	EXPECT_GT(countOtherThanBackground(raining, 500, 700), 50u);

	// Switched off, they drain; then the screen is bare.
	rain->setEnabled(false);
	sparkles->setEnabled(false);
	for (int i = 0; i < 80 && (rain->getLiveCount() || sparkles->getLiveCount()); ++i)
		timers->update(GSpriteParticlesNode::INTERVAL);
	EXPECT_EQ(0u, rain->getLiveCount());
	EXPECT_EQ(0u, sparkles->getLiveCount());
	const std::vector<video::SColor> dry = drawFrame("effects_drained");
	EXPECT_EQ(0u, countOtherThanBackground(dry, 0, SCREEN_HEIGHT));
}
} // namespace

namespace
{
class CNoUpgrades : public IGLevelUpgradeEffects
{
public:
	const core::array<const GLevelModifierList*>& getModifierBlocks() const override { return m_blocks; }
	bool isBuildingFeatureAllowed(s32, s32 featureIndex) const override { return featureIndex == 0; }

private:
	core::array<const GLevelModifierList*> m_blocks;
};

// A level's map from the staged assets, set up as the gameplay screen sets it up (no paths: no
// vehicle drives) and entered in a scene manager of its own.
class CStagedLevel
{
public:
	CStagedLevel(CContentManager* manager, CFileSystem* files, CNodeFactory* factory, const std::string& folder)
	{
		registerLevelNodeClasses(*factory);
		templates = adoptRef(dynamic_cast<TemplateCollectionNode*>(
			manager->getContent(CONTENT_TYPE_SCENE_NODE, "levels/common/TemplateCollection.oscn", false)));
		level = adoptRef(dynamic_cast<GGameLevelScene*>(
			manager->getContent(CONTENT_TYPE_SCENE_NODE, (folder + "/Level.oscn").c_str(), false)));
		const CRefHolder<IXMLReader> buildingsFile =
			adoptRef(files->createXMLReader("levels/common/BuildingsConfiguration.xml"));
		const CRefHolder<IXMLReader> levelFile =
			adoptRef(files->createXMLReader((folder + "/LevelConfiguration.xml").c_str()));
		if (!templates || !level || !buildings->load(buildingsFile.get()) || !configuration->read(levelFile.get()))
			return;
		levels->setSortingEnabled(true);
		levels->setTemplateCollection(templates.get());
		level->setBuildingsConfiguration(buildings.get());
		level->setLevelConfiguration(configuration.get());
		level->setLevelUpgradeEffects(adoptRef(new CNoUpgrades).get());
		level->setPaused(false);
		levels->setActiveScene(level.get());
		levels->processMessageQueue();
		entered = true;
	}
	~CStagedLevel()
	{
		levels->setActiveScene(nullptr);
		levels->processMessageQueue();
	}
	CStagedLevel(const CStagedLevel&) = delete;
	CStagedLevel& operator=(const CStagedLevel&) = delete;

	std::vector<video::SColor> draw(video::IVideoDriver* driver, const std::string& snapshot)
	{
		EXPECT_TRUE(driver->beginScene(true, true, BACKGROUND));
		levels->updateAbsoluteTransformation();
		levels->updateAbsoluteColor();
		levels->drawAll(driver);
		const std::vector<video::SColor> frame = readFrame(SCREEN_WIDTH, SCREEN_HEIGHT);
		keepSnapshot(driver, frame, SCREEN_WIDTH, SCREEN_HEIGHT, snapshot);
		driver->endScene();
		return frame;
	}

	bool entered = false;
	CRefHolder<TemplateCollectionNode> templates;
	CRefHolder<GGameLevelScene> level;
	CRefHolder<GBuildingsConfiguration> buildings = adoptRef(new GBuildingsConfiguration);
	CRefHolder<GLevelConfiguration> configuration = adoptRef(new GLevelConfiguration);
	CRefHolder<SceneManager> levels = adoptRef(new SceneManager);
};

// The mean colour of a frame's block of pixels.
video::SColor meanOf(const std::vector<video::SColor>& frame, s32 left, s32 top, s32 width, s32 height)
{
	u32 r = 0, g = 0, b = 0;
	for (s32 y = top; y < top + height; ++y)
		for (s32 x = left; x < left + width; ++x)
		{
			const video::SColor& c = frame[static_cast<size_t>(y) * SCREEN_WIDTH + x];
			r += c.getRed();
			g += c.getGreen();
			b += c.getBlue();
		}
	const u32 n = static_cast<u32>(width * height);
	return video::SColor(255, r / n, g / n, b / n);
}

std::string textOf(const video::SColor& c)
{
	return "(" + std::to_string(c.getRed()) + ", " + std::to_string(c.getGreen()) + ", " + std::to_string(c.getBlue()) +
		")";
}
} // namespace

// The first level's map from the staged assets, set up as the gameplay screen does and entered in
// its own scene manager: the ground, the building places with their looks, the hotels' stars and
// the fountain's bonus smile show.
TEST_F(LevelEffectsWindowTest, TheFirstLevelShowsItsBuildings)
{
	CStagedLevel staged(manager.get(), fileSystem.get(), factory.get(), "levels/level1");
	ASSERT_TRUE(staged.entered);
	GGameLevelScene* level = staged.level.get();
	ASSERT_EQ(5u, level->getBuildings().size());
	// The third place offered to the player; the first hotel broken.
	level->getBuildings()[2]->setForSale(true);
	level->getBuildings()[0]->setAlertIcon(GBuildingNode::ALERT_BROKEN);
	level->getBuildings()[1]->setWorkersText(3);
	level->getBuildings()[3]->setLuckinessType(1);

	const std::vector<video::SColor> frame = staged.draw(driver(), "level1_map");
	const auto at = [&frame](s32 x, s32 y) { return frame[static_cast<size_t>(y) * SCREEN_WIDTH + x]; };
	// The meadow's grass right of the places; the first hotel's rose walls across the middle of its
	// place, between its left window and its door, and on both sides of its left window.
	EXPECT_TRUE(near(video::SColor(255, 0x8f, 0xbf, 0x6a), at(1000, 120)));
	const GBuildingNode* hotel = level->getBuildings()[0];
	const core::vector3df& p = hotel->getPosition();
	const auto wall = [&](s32 x, s32 y)
	{ return near(video::SColor(255, 0xf6, 0xd3, 0xc8), at(static_cast<s32>(p.X) + x, static_cast<s32>(p.Y) + y)); };
	EXPECT_TRUE(wall(58, 48));
	EXPECT_TRUE(wall(40, 40));
	EXPECT_TRUE(wall(95, 40));
	// Its repair badge left of it, under its luck, over everything.
	EXPECT_TRUE(near(video::SColor(255, 0xd6, 0x45, 0x45), at(static_cast<s32>(p.X) - 32, static_cast<s32>(p.Y) + 32)));
}

namespace
{
// What a cloud did to a block of a frame: the share of its pixels that it changed, and how far it
// veiled those towards white (the mean distance, in RGB, that they moved over the mean distance to
// white that they had: 0 unchanged, 1 all white).
struct SVeil
{
	double covered = 0.0;
	double veil = 0.0;
};

SVeil veilOf(const std::vector<video::SColor>& clear, const std::vector<video::SColor>& under, s32 left, s32 top,
	s32 width, s32 height)
{
	const auto distance = [](const video::SColor& a, const video::SColor& b)
	{
		const double r = s32(a.getRed()) - s32(b.getRed()), g = s32(a.getGreen()) - s32(b.getGreen()),
					 bl = s32(a.getBlue()) - s32(b.getBlue());
		return std::sqrt(r * r + g * g + bl * bl);
	};
	const video::SColor white(255, 255, 255, 255);
	double moved = 0.0, room = 0.0;
	u32 changed = 0;
	for (s32 y = top; y < top + height; ++y)
		for (s32 x = left; x < left + width; ++x)
		{
			const size_t i = static_cast<size_t>(y) * SCREEN_WIDTH + x;
			const double step = distance(clear[i], under[i]);
			// Beyond a rounding step in each channel.
			if (step <= 4.0)
				continue;
			++changed;
			moved += step;
			room += distance(clear[i], white);
		}
	SVeil out;
	out.covered = static_cast<double>(changed) / (width * height);
	out.veil = room > 0.0 ? moved / room : 0.0;
	return out;
}
} // namespace

// A cloud drifting over a hotel that calls for the player: each cloud, over the hotel and its
// alert, lets the alert's colours and the hotel's look through, and still shows as a cloud.
TEST_F(LevelEffectsWindowTest, AnAlertAndItsHotelReadThroughEachCloud)
{
	// The clouds' art, loaded by the game before any level.
	const CRefHolder<AtlasTextureCollection> art =
		request<AtlasTextureCollection>(CONTENT_TYPE_ATLAS_COLLECTION, "atlases/Env2.xml");
	ASSERT_TRUE(art);
	CStagedLevel staged(manager.get(), fileSystem.get(), factory.get(), "levels/level1");
	ASSERT_TRUE(staged.entered);
	GBuildingNode* hotel = staged.level->getBuildings()[0];
	struct SAlert
	{
		s32 alert;
		const char* name;
	};
	// A breakdown, dirt, and the requests: catering, tickets and any other service.
	const SAlert alerts[] = {{GBuildingNode::ALERT_BROKEN, "broken"}, {GBuildingNode::ALERT_DIRTY, "dirty"},
		{4, "catering"}, {5, "tickets"}, {6, "service"}};
	u32 covered = 0;
	for (const SAlert& alert : alerts)
	{
		SCOPED_TRACE(alert.name);
		hotel->setAlertIcon(alert.alert);
		const std::vector<video::SColor> clear = staged.draw(driver(), std::string("cloud_over_") + alert.name);
		// Where the hotel's place and its alert were drawn, in the frame.
		const core::vector3df place = hotel->getAbsoluteTransformation().getTranslation();
		const s32 x = static_cast<s32>(place.X), y = static_cast<s32>(place.Y);
		const s32 width = static_cast<s32>(hotel->getBounds().X), height = static_cast<s32>(hotel->getBounds().Y);
		ASSERT_TRUE(
			x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= SCREEN_WIDTH && y + height <= SCREEN_HEIGHT);
		const BaseNode* icon = hotel->getAlertIcon();
		ASSERT_TRUE(icon);
		const core::vector3df at = icon->getAbsoluteTransformation().getTranslation();
		const s32 iconX = static_cast<s32>(at.X), iconY = static_cast<s32>(at.Y);
		const s32 iconSize = static_cast<s32>(icon->getBounds().X);
		ASSERT_TRUE(iconSize > 0 && iconX >= 0 && iconY >= 0 && iconX + iconSize <= SCREEN_WIDTH &&
			iconY + iconSize <= SCREEN_HEIGHT);
		for (const char* name : {"Cloud1", "Cloud2", "Cloud3"})
		{
			SCOPED_TRACE(name);
			const BaseNode* source = staged.templates->getTemplate(CNameTableSingleton::Instance().intern(name));
			ASSERT_TRUE(source);
			// Set off towards the lower left, as the clouds drift, once from the middle of the alert
			// beside the hotel and once from the middle of the hotel's place; it stands there until it
			// is moved on.
			const auto drawUnder = [&](core::vector2df from, const std::string& over)
			{
				const CRefHolder<GPathMovableNode> cloud(
					nodeCast<GPathMovableNode>(source->clone(staged.level->getCargosNode(), nullptr)));
				EXPECT_TRUE(cloud);
				if (!cloud)
					return clear;
				core::array<core::vector2df> route;
				route.push_back(from);
				route.push_back(route[0] + core::vector2df(-1000.f, 600.f));
				cloud->setVisible(true);
				cloud->start(route, -1, false, false);
				const std::vector<video::SColor> under =
					staged.draw(driver(), std::string("cloud_over_") + alert.name + "_" + name + "_" + over);
				staged.level->getCargosNode()->removeChild(cloud.get());
				return under;
			};
			const std::vector<video::SColor> overAlert =
				drawUnder(core::vector2df(static_cast<f32>(iconX + iconSize / 2),
							  static_cast<f32>(iconY + iconSize / 2)),
					"alert");
			const std::vector<video::SColor> overHotel =
				drawUnder(core::vector2df(static_cast<f32>(x + width / 2), static_cast<f32>(y + height / 2)), "hotel");
			// The alert, and the hotel's place: where the cloud lies over them, veiled less than half
			// way to white, they stay nearer their own colours than the cloud's.
			const SVeil onAlert = veilOf(clear, overAlert, iconX, iconY, iconSize, iconSize);
			const SVeil onHotel = veilOf(clear, overHotel, x, y, width, height);
			EXPECT_GT(onAlert.covered, 0.6) << "the cloud is not over the alert";
			EXPECT_GT(onHotel.covered, 0.4) << "the cloud is not over the hotel";
			EXPECT_LT(onAlert.veil, 0.5) << "the alert is lost under the cloud";
			EXPECT_LT(onHotel.veil, 0.5) << "the hotel is lost under the cloud";
			// Still a cloud, not a clear sky.
			EXPECT_GT(onHotel.veil, 0.15) << "the cloud does not show";
			++covered;
		}
	}
	EXPECT_EQ(15u, covered);
}

// Each setting's ground as the levels show it, and the street under the first row of places:
// level 3's winter lies under snow from the start, the last level under autumn leaves, and the
// street in front of the first row is grey asphalt in each.
TEST_F(LevelEffectsWindowTest, EachLevelShowsTheGroundOfItsSettingAndItsStreets)
{
	struct SCase
	{
		const char* level;
		const char* look;
		// The top of a block of open ground right of the last column: above the first row for the
		// shore's lake, below it elsewhere.
		s32 top;
		bool (*isGround)(const video::SColor&);
	};
	const SCase cases[] = {
		{"level1", "green meadow", 170,
			[](const video::SColor& c) { return c.getGreen() > c.getRed() + 25 && c.getGreen() > c.getBlue() + 50; }},
		{"level2", "lake water", 20, [](const video::SColor& c) { return c.getBlue() > c.getRed() + 60; }},
		{"level3", "snow", 170,
			[](const video::SColor& c) { return c.getRed() > 215 && c.getGreen() > 220 && c.getBlue() >= c.getRed(); }},
		{"level7", "sandstone", 170,
			[](const video::SColor& c)
			{ return c.getRed() > 190 && c.getRed() > c.getBlue() + 30 && c.getGreen() < c.getRed(); }},
		{"level35", "autumn grass", 170,
			[](const video::SColor& c)
			{ return c.getRed() + 15 > c.getGreen() && c.getBlue() + 50 < c.getRed() && c.getRed() < 200; }},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.level);
		CStagedLevel staged(manager.get(), fileSystem.get(), factory.get(), std::string("levels/") + test.level);
		ASSERT_TRUE(staged.entered);
		const std::vector<video::SColor> frame = staged.draw(driver(), std::string(test.level) + "_ground");
		const video::SColor ground = meanOf(frame, 940, test.top, 48, 24);
		EXPECT_TRUE(test.isGround(ground)) << "not " << test.look << ": " << textOf(ground);
		// The street of the first row, where the vehicles' wheels run, right of the last place.
		const GBuildingNode* first = staged.level->getBuildings()[0];
		const s32 wheels = static_cast<s32>(first->getPosition().Y) + 100;
		const video::SColor street = meanOf(frame, 900, wheels - 14, 64, 12);
		const s32 r = street.getRed(), g = street.getGreen(), b = street.getBlue();
		EXPECT_TRUE(std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 90 && r < 160)
			<< "no asphalt: " << textOf(street);
	}
}
