// The building panel's large tiles (Serve, Restore, the features, a build-list item) drawn from the
// game's templates in a real window, the pointer played through the X server: in every look a
// player can press (normal, under the pointer, held down) a tile's label reads clearly against the
// tile, and the tile under the pointer keeps its colour; only a disabled tile is faded.

#include "StagedContentSupport.h"

#include <X11/extensions/XTest.h>

#include "content/AtlasTextureCollection.h"
#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "core/SceneNode.h"
#include "platform/CDictionary.h"
#include "widgets/ButtonNode.h"
#include "widgets/SceneManager.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/WidgetServices.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace fw;
using namespace fw::wintest;

namespace
{
// The cream of the panel the tiles stand on.
const video::SColor BACKGROUND(255, 250, 240, 216);
const s32 WIDTH = 1024;
const s32 HEIGHT = 768;

// Relative luminance of a colour as displayed (sRGB), and the contrast ratio of two colours: 1 for
// the same colour, 21 for black on white; 3 is the least for large text to read clearly.
f64 luminance(video::SColor c)
{
	const auto channel = [](u32 value)
	{
		const f64 v = value / 255.0;
		return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
	};
	return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
}

f64 contrast(video::SColor a, video::SColor b)
{
	const f64 la = luminance(a);
	const f64 lb = luminance(b);
	return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How coloured a pixel is: its strongest channel less its weakest (0 for a grey).
s32 chroma(video::SColor c)
{
	const s32 r = static_cast<s32>(c.getRed());
	const s32 g = static_cast<s32>(c.getGreen());
	const s32 b = static_cast<s32>(c.getBlue());
	return std::max({r, g, b}) - std::min({r, g, b});
}

enum ELook
{
	LOOK_NORMAL,
	LOOK_HOVERED,
	LOOK_PRESSED,
	LOOK_DISABLED
};
const char* const LOOK_NAMES[] = {"normal", "hovered", "pressed", "disabled"};

class PanelTilesWindowTest : public WindowTest, protected CStagedContent
{
protected:
	void SetUp() override
	{
		registerWidgetServices();
		WindowTest::SetUp();
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(openStagedContent(driver(), {(std::string(QB_FIXTURES_DIR) + "/paneltiles").c_str()}));
		atlas = adoptRef(manager->getContent(CONTENT_TYPE_ATLAS_COLLECTION, "atlases/GameMenu.xml", false));
		ASSERT_TRUE(atlas);
		templates.assign(nodeCast<TemplateCollectionNode>(
			request<BaseNode>(CONTENT_TYPE_SCENE_NODE, "scenes/TemplateCollection.oscn").get()));
		ASSERT_TRUE(templates);
		// The labels name their action through the game's dictionary, as on the screen.
		dictionary = adoptRef(new CDictionary(fileSystem.get()));
		ASSERT_TRUE(dictionary->load("strings/Dictionary.xml"));
		scene.assign(nodeCast<SceneNode>(request<BaseNode>(CONTENT_TYPE_SCENE_NODE, "PanelTiles.oscn").get()));
		ASSERT_TRUE(scene);
		openDeviceScenes(device.get(), templates.get(), scenes, timers);
		SServices services = device->getServices();
		services.dictionary = dictionary.get();
		scenes->setServices(services);
		ASSERT_TRUE(scenes->setActiveScene(scene.get()));
		ASSERT_TRUE(pumpUntil([this] { return !scenes->isSwitching(scene.get()); }));
	}

	void TearDown() override
	{
		// A failure while a tile was held down leaves the button to let go of.
		if (input && held)
			button(false);
		closeDeviceScenes(device.get(), scenes, timers);
		scene.release();
		templates.release();
		dictionary.release();
		atlas.release();
		closeStagedContent();
		WindowTest::TearDown();
	}

	video::IVideoDriver* driver() const { return device->getVideoDriver(); }

	ButtonNode* tile(const char* name) const
	{
		return nodeCast<ButtonNode>(scene->findChildByNameId(CNameTableSingleton::Instance().intern(name), 0));
	}
	// The tile's own label, drawn by its template.
	static BaseNode* label(ButtonNode* button)
	{
		ControlNode* root = button->getTemplateRoot();
		return root ? root->findChildByNameId(CNameTableSingleton::Instance().intern("Label"), 1) : nullptr;
	}
	// The tiles stand directly on the scene, which fills the window.
	static core::position2d<s32> corner(BaseNode* node)
	{
		const core::vector3df at = node->getPosition();
		return core::position2d<s32>(static_cast<s32>(at.X), static_cast<s32>(at.Y));
	}

	void moveTo(s32 x, s32 y)
	{
		const core::position2d<s32> window = origin();
		XTestFakeMotionEvent(input, -1, window.X + x, window.Y + y, CurrentTime);
		XFlush(input);
	}
	void button(bool down)
	{
		XTestFakeButtonEvent(input, 1, down ? True : False, CurrentTime);
		XFlush(input);
		held = down;
	}

	// Puts the tile in the look as a player does: the pointer away or over it, the button held down on
	// it, or the tile disabled under the pointer.
	::testing::AssertionResult show(ButtonNode* tile, ELook look)
	{
		const core::position2d<s32> at = corner(tile);
		const s32 middleX = at.X + 60;
		const s32 middleY = at.Y + 40;
		bool shown = false;
		switch (look)
		{
		case LOOK_NORMAL:
			tile->setEnabled(true);
			moveTo(10, 10);
			shown = pumpUntil([tile] { return !tile->isHovered() && !tile->isDown() && !tile->isPressInProgress(); });
			break;
		case LOOK_HOVERED:
			tile->setEnabled(true);
			moveTo(middleX, middleY);
			shown = pumpUntil([tile] { return tile->isHovered() && !tile->isDown() && !tile->isPressInProgress(); });
			break;
		case LOOK_PRESSED:
			tile->setEnabled(true);
			moveTo(middleX, middleY);
			if (!pumpUntil([tile] { return tile->isHovered(); }))
				return ::testing::AssertionFailure() << "the pointer never reached the tile";
			button(true);
			shown = pumpUntil([tile] { return tile->isDown(); });
			break;
		case LOOK_DISABLED:
			moveTo(middleX, middleY);
			tile->setEnabled(false);
			shown = pumpUntil([tile] { return !tile->isEnabled(); });
			break;
		}
		if (!shown)
			return ::testing::AssertionFailure() << "the tile never took the look " << LOOK_NAMES[look];
		return ::testing::AssertionSuccess();
	}

	// Lets go of a held button away from the tile, so that no press is made.
	::testing::AssertionResult release(ButtonNode* tile)
	{
		moveTo(10, 10);
		button(false);
		if (!pumpUntil([tile] { return !tile->isDown() && !tile->isHovered(); }))
			return ::testing::AssertionFailure() << "the tile stayed held down";
		return ::testing::AssertionSuccess();
	}

	std::vector<video::SColor> frame(const std::string& name)
	{
		return drawScenes(driver(), scenes.get(), BACKGROUND, WIDTH, HEIGHT, "panel_tiles_" + name);
	}
	static video::SColor at(const std::vector<video::SColor>& pixels, s32 x, s32 y)
	{
		return pixels[static_cast<size_t>(y) * WIDTH + x];
	}

	// The label's contrast against the tile under it, from two frames of one look, with the label and
	// without: the strokes of its letters are where the frames differ, and the most contrasted
	// strokes (the letters' cores, not their soft edges) say how clearly the label reads.
	static f64 labelContrast(const std::vector<video::SColor>& with, const std::vector<video::SColor>& without,
		const core::rect<s32>& box)
	{
		std::vector<f64> strokes;
		for (s32 y = box.UpperLeftCorner.Y; y < box.LowerRightCorner.Y; ++y)
			for (s32 x = box.UpperLeftCorner.X; x < box.LowerRightCorner.X; ++x)
				if (at(with, x, y) != at(without, x, y))
					strokes.push_back(contrast(at(with, x, y), at(without, x, y)));
		if (strokes.size() < 20)
			return 0.0;
		std::sort(strokes.begin(), strokes.end());
		// The median of the most contrasted tenth.
		return strokes[strokes.size() - 1 - strokes.size() / 20];
	}

	// The mean colourfulness of the tile's face, inside its rim and above its label.
	static f64 faceChroma(const std::vector<video::SColor>& pixels, const core::position2d<s32>& tile)
	{
		s64 sum = 0;
		s64 count = 0;
		for (s32 y = tile.Y + 12; y < tile.Y + 72; ++y)
			for (s32 x = tile.X + 10; x < tile.X + 109; ++x, ++count)
				sum += chroma(at(pixels, x, y));
		return static_cast<f64>(sum) / static_cast<f64>(count);
	}

	CRefHolder<CContent> atlas;
	CRefHolder<TemplateCollectionNode> templates;
	CRefHolder<CDictionary> dictionary;
	CRefHolder<SceneNode> scene;
	CRefHolder<SceneManager> scenes;
	CRefHolder<CTimerManager> timers;
	bool held = false;
};

TEST_F(PanelTilesWindowTest, ATileReadsAsPressableInEveryLookButTheDisabledOne)
{
	struct STile
	{
		const char* name;
		bool labelled;
	};
	// Serve for catering and for tickets, Restore, the two features, which show a picture only, and a
	// build-list item, which shares the tiles' pointer and press looks.
	const STile tiles[] = {
		{"Tickets", true},
		{"Cafe", true},
		{"Restore", true},
		{"Feature1", false},
		{"Feature2", false},
		{"Camping", true},
	};
	for (const STile& t : tiles)
	{
		SCOPED_TRACE(t.name);
		ButtonNode* button = tile(t.name);
		ASSERT_TRUE(button);
		BaseNode* text = label(button);
		ASSERT_EQ(t.labelled, text != nullptr);
		const core::position2d<s32> origin = corner(button);
		// The label's line across the tile's foot.
		const core::rect<s32> labelBox(origin.X + 4, origin.Y + 72, origin.X + 115, origin.Y + 98);

		f64 chromaOf[4] = {0.0, 0.0, 0.0, 0.0};
		for (ELook look : {LOOK_NORMAL, LOOK_HOVERED, LOOK_PRESSED, LOOK_DISABLED})
		{
			SCOPED_TRACE(LOOK_NAMES[look]);
			ASSERT_TRUE(show(button, look));
			const std::string name = std::string(t.name) + "_" + LOOK_NAMES[look];
			const std::vector<video::SColor> shown = frame(name);
			chromaOf[look] = faceChroma(shown, origin);
			if (text && look != LOOK_DISABLED)
			{
				text->setVisible(false);
				const std::vector<video::SColor> bare = frame(name + "_unlabelled");
				text->setVisible(true);
				const f64 ratio = labelContrast(shown, bare, labelBox);
				EXPECT_GE(ratio, 3.0) << "the label does not stand out from the tile";
			}
			if (look == LOOK_PRESSED)
			{
				ASSERT_TRUE(release(button));
			}
		}
		// Under the pointer the tile keeps its colour (a washed-out tile reads as disabled); disabled,
		// it loses it.
		EXPECT_GE(chromaOf[LOOK_HOVERED], 0.9 * chromaOf[LOOK_NORMAL]);
		EXPECT_LE(chromaOf[LOOK_DISABLED], 0.8 * chromaOf[LOOK_HOVERED]);
		button->setEnabled(true);
	}
}
} // namespace
