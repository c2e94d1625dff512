// The showcase of ambient nodes loaded from its scene file by the game's classes and drawn in a real
// window on a clock stepped by hand; frames read back from the back buffer at a few moments.

#include "window/WindowTestSupport.h"

#include "app/GGameClasses.h"
#include "core/CNameTable.h"
#include "core/CNodeFactory.h"
#include "core/CXMLReader.h"
#include "core/NodeCasts.h"
#include "core/SceneFile.h"
#include "core/SceneNode.h"
#include "minigames/GBirdFireworkNodes.h"
#include "platform/CTimerManager.h"
#include "platform/CVirtualFile.h"
#include "widgets/SceneManager.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/WidgetServices.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

using namespace fw;
using namespace fw::wintest;

namespace
{
const video::SColor BACKGROUND(255, 0, 0, 0);
const video::SColor GRID_FILL(255, 0x20, 0x40, 0xa0);
const video::SColor WHITE(255, 255, 255, 255);
const video::SColor BALLOON(255, 0xe0, 0x30, 0x20);
const video::SColor FIREWORK(255, 0xff, 0x60, 0xb0);
const video::SColor BIRD(255, 0x30, 0xd0, 0x60);

// The showcase's template collection: the circling bird as a plain square, so that it can be seen
// without art, with the facings it turns to.
const char* const TEMPLATES = R"(<SceneNode Type="TemplateCollectionNode">
	<SceneNode Type="BaseNode"><Properties><string Name="Name" Value="CircularBird" /></Properties>
		<SceneNode Type="GRectangleNode"><Properties><string Name="Name" Value="Body" />
			<vector3d Name="Bounds" Value="12;12;0" /><color Name="FillColor" Value="ff30d060" /></Properties>
			<States><State Name="Right" /><State Name="Right_Flap" /><State Name="RightUp" /><State Name="RightUp_Flap" />
				<State Name="Up" /><State Name="Up_Flap" /><State Name="LeftUp" /><State Name="LeftUp_Flap" />
				<State Name="Left" /><State Name="Left_Flap" /><State Name="LeftDown" /><State Name="LeftDown_Flap" />
				<State Name="Down" /><State Name="Down_Flap" /><State Name="RightDown" /><State Name="RightDown_Flap" />
			</States></SceneNode>
	</SceneNode>
</SceneNode>)";

CRefHolder<BaseNode> loadText(CNodeFactory* factory, const std::string& text, const char* name)
{
	const CRefHolder<CVirtualFile> file = adoptRef(new CVirtualFile(name, 0));
	file->write(text.data(), static_cast<u32>(text.size()));
	file->seek(0);
	const CRefHolder<IXMLReader> reader = adoptRef<IXMLReader>(new CXMLReader(file.get()));
	return adoptRef(loadSceneFile(reader.get(), factory, ContentReference(), name));
}

bool nearby(video::IVideoDriver* driver, s32 x, s32 y, video::SColor colour)
{
	for (s32 dy = -1; dy <= 1; ++dy)
		for (s32 dx = -1; dx <= 1; ++dx)
			if (near(colour, readPixel(driver, static_cast<u32>(x + dx), static_cast<u32>(y + dy))))
				return true;
	return false;
}

class AmbientShowcaseWindow : public WindowTest
{
protected:
	void SetUp() override
	{
		WindowTest::SetUp();
		// The framework's classes (the template collection among them) join every new factory.
		registerWidgetServices();
		factory = adoptRef(new CNodeFactory);
		registerGameClassesWith(*factory);
		std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/scenes/AmbientShowcase.oscn", std::ios::binary);
		ASSERT_TRUE(in.good());
		const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		const CRefHolder<BaseNode> loaded = loadText(factory.get(), text, "scenes/AmbientShowcase.oscn");
		scene.assign(dynamic_cast<SceneNode*>(loaded.get()));
		ASSERT_NE(nullptr, scene.get());
		const CRefHolder<BaseNode> collection = loadText(factory.get(), TEMPLATES, "AmbientTemplates.oscn");
		templates.assign(nodeCast<TemplateCollectionNode>(collection.get()));
		ASSERT_NE(nullptr, templates.get());
		scenes = adoptRef(new SceneManager);
		scenes->setTemplateCollection(templates.get());
		scenes->setActiveScene(scene.get());
		timers = dynamic_cast<CTimerManager*>(scenes->getSceneTimerManager(scene.get()));
		ASSERT_NE(nullptr, timers);
	}

	void TearDown() override
	{
		if (scenes)
		{
			scene->removeAllChildren();
			scenes->setActiveScene(nullptr);
			scenes->setTemplateCollection(nullptr);
		}
		scene.release();
		scenes.release();
		templates.release();
		WindowTest::TearDown();
	}

	// Draws the scene as the game does, keeping the frame for reading.
	void draw()
	{
		video::IVideoDriver* driver = device->getVideoDriver();
		ASSERT_TRUE(driver->beginScene(true, true, BACKGROUND));
		scenes->drawAll(driver);
	}
	void endFrame() { device->getVideoDriver()->endScene(); }

	// Steps of 30 ms on the scene's clock, as its frames would bring them.
	void advance(u32 steps)
	{
		for (u32 i = 0; i < steps; ++i)
			timers->update(30);
	}

	CRefHolder<CNodeFactory> factory;
	CRefHolder<SceneNode> scene;
	CRefHolder<TemplateCollectionNode> templates;
	CRefHolder<SceneManager> scenes;
	CTimerManager* timers = nullptr;
};

TEST_F(AmbientShowcaseWindow, TheGridStaysAndTheBalloonRisesFrameByFrame)
{
	video::IVideoDriver* driver = device->getVideoDriver();
	ASSERT_NE(nullptr, scene->findChildByNameId(nameId("Gull"), 1)) << "every kind is made by name";

	// The first pass starts every node.
	draw();
	EXPECT_TRUE(near(GRID_FILL, readPixel(driver, 60, 60)));
	EXPECT_TRUE(nearby(driver, 80, 100, WHITE)) << "a vertical line at the second cell";
	EXPECT_TRUE(nearby(driver, 100, 80, WHITE)) << "a horizontal line";
	EXPECT_TRUE(near(GRID_FILL, readPixel(driver, 100, 100))) << "fill between the lines";
	EXPECT_TRUE(near(BALLOON, readPixel(driver, 410, 610)));
	endFrame();

	struct SMoment
	{
		u32 steps;
		s32 balloonY; // the balloon square's top
	};
	// 100 pixels a second upwards.
	const SMoment moments[] = {{34, 498}, {34, 396}};
	s32 lastY = 600;
	for (const SMoment& m : moments)
	{
		advance(m.steps);
		draw();
		SCOPED_TRACE(m.balloonY);
		EXPECT_TRUE(near(BALLOON, readPixel(driver, 410, m.balloonY + 10)));
		EXPECT_FALSE(near(BALLOON, readPixel(driver, 410, lastY + 15))) << "it has left its old place";
		EXPECT_TRUE(near(GRID_FILL, readPixel(driver, 60, 60)));
		endFrame();
		lastY = m.balloonY;
	}
	EXPECT_NE(nullptr, scene->findChildByNameId(nameId("Balloon"), 1));
}

TEST_F(AmbientShowcaseWindow, TheFireworkRisesBurstsAndVanishes)
{
	video::IVideoDriver* driver = device->getVideoDriver();
	// Placed at (900, 700) within 10 and 5 pixels, it rises 225 pixels in its 1.5 s flight and then
	// bursts into a 36-pixel square for 0.6 s: the point 20 pixels right of and below where it stops
	// lies inside the burst wherever it started, and beyond the 6-pixel square of its flight.
	const s32 x = 920;
	const s32 y = 700 - 225 + 20;
	struct SMoment
	{
		u32 steps; // 30 ms each, after the previous moment
		bool burst;
		const char* what;
	};
	const SMoment moments[] = {{0, false, "placed"}, {25, false, "rising"}, {35, true, "bursting"},
		{20, false, "gone"}};
	for (const SMoment& m : moments)
	{
		advance(m.steps);
		draw();
		EXPECT_EQ(m.burst, near(FIREWORK, readPixel(driver, static_cast<u32>(x), static_cast<u32>(y)))) << m.what;
		endFrame();
	}
	EXPECT_EQ(nullptr, scene->findChildByNameId(nameId("Firework"), 1)) << "it leaves at its burst's end";
}
TEST_F(AmbientShowcaseWindow, TheBirdCirclesWithTheShowcasesTemplate)
{
	video::IVideoDriver* driver = device->getVideoDriver();
	GCircularBirdNode* gull = nodeCast<GCircularBirdNode>(scene->findChildByNameId(nameId("Gull"), 1));
	ASSERT_NE(nullptr, gull);
	// The bird's square, 12 pixels wide, at its top-left corner.
	const auto birdAt = [gull] { return gull->getBird()->getAbsoluteTransformation().getTranslation(); };
	draw();
	ASSERT_NE(nullptr, gull->getBird()) << "the template resolves on the first pass";
	const core::vector3df start = birdAt();
	EXPECT_TRUE(near(BIRD, readPixel(driver, static_cast<u32>(start.X + 6), static_cast<u32>(start.Y + 6))));
	endFrame();
	// On two ellipses of 120 by 60 and 20 by 10 around (512, 150): always within 140 and 70 of it.
	for (u32 moment = 0; moment < 3; ++moment)
	{
		advance(20);
		draw();
		const core::vector3df at = birdAt();
		SCOPED_TRACE(moment);
		EXPECT_LE(std::abs(at.X - 512.f), 140.5f);
		EXPECT_LE(std::abs(at.Y - 150.f), 70.5f);
		EXPECT_TRUE(near(BIRD, readPixel(driver, static_cast<u32>(at.X + 6), static_cast<u32>(at.Y + 6))));
		endFrame();
	}
	EXPECT_GT((birdAt() - start).getLength(), 20.f) << "it flies";
}
} // namespace
