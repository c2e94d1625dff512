// A press where a tutorial arrow points, steered to what the arrow points at: an inn whose picture is clear on its
// right, with an arrow whose tip stands on the clear part, in a scene of its own that the presses are
// routed into as the scene manager routes the device's.

#include "content/AtlasTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/ControlNode.h"
#include "core/SceneNode.h"
#include "gameplay/GTutorialArrowClicks.h"
#include "level/buildings/GBuildingNode.h"
#include "widgets/ButtonNode.h"
#include "widgets/CEventList.h"
#include "widgets/ListNode.h"
#include "widgets/SceneManager.h"
#include "widgets/SpriteNode.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/TextNode.h"
#include "widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace fw;

// Records the nodes whose press reached the scene, and a list's item pressed as "list:item".
class CPressRecorder : public CEventReceiver
{
public:
	bool onEvent(CEvent* event) override
	{
		if (event && event->getTypeId() == EVENT_TYPE_NODE_PRESSED)
			pressed.push_back(static_cast<CEventNodePressed*>(event)->getNode()->getName().c_str());
		if (event && event->getTypeId() == EVENT_TYPE_LIST_ITEM_PRESSED)
		{
			const CEventListItemPressed* item = static_cast<CEventListItemPressed*>(event);
			pressed.push_back(std::string(item->getList()->getName().c_str()) + ":" + std::to_string(item->getItem()));
		}
		return false;
	}
	std::vector<std::string> pressed;
};

// The inn's picture is 96 x 64 at (100, 100) and opaque only on its left half, up to x 148; its
// sign is a small opaque control over that edge, and the arrow a node of the picture's size whose
// tip the cases place.
class TutorialArrowClicks : public atlastest::AtlasContent
{
protected:
	TutorialArrowClicks() : scenes(adoptRef(new SceneManager))
	{
		registerWidgetServices();
		const CRefHolder<CImage> image =
			adoptRef(new CImage(ContentReference(), video::ECF_A8R8G8B8, core::dimension2du(128, 128)));
		for (u32 y = 0; y < 128; ++y)
			for (u32 x = 0; x < 128; ++x)
				image->setPixel(x, y, video::SColor(x < 48 ? 255 : 0, 0x80, 0x60, 0x40));
		fileSystem->files["atlases/Street_0.png"] = imagetest::encodeImage(image.get(), "image.png");
		fileSystem->files["atlases/Street.xml"] = "<?xml version=\"1.0\"?>\n<AtlasTextureCollection>\n"
												  "<a f=\"Street_0.png\" />\n"
												  "<t n=\"Inn.png\" r=\"0,0,96,64\" />\n"
												  "<t n=\"Sign.png\" r=\"0,64,16,80\" />\n"
												  "</AtlasTextureCollection>\n";
		collection = loadCollection("atlases/Street.xml");
		scene = adoptRef(new SceneNode(ContentReference(), nullptr, scenes.get()));
		scenes->setActiveScene(scene.get());
		scenes->processMessageQueue();
		scene->addPreListener(&recorder);
		inn = control("Inn", "Inn.png", core::vector3df(100.f, 100.f, 0.f));
		layer = adoptRef(new BaseNode(ContentReference(), scene.get(), scenes.get()));
		arrow = adoptRef(new SpriteNode(ContentReference(), layer.get(), scenes.get()));
		arrow->setBounds(core::vector3df(48.f, 64.f, 0.f));
	}
	~TutorialArrowClicks() override
	{
		scene->removePreListener(&recorder);
		scenes->setActiveScene(nullptr);
		scenes->processMessageQueue();
	}

	CRefHolder<ControlNode> control(const char* name, const char* picture, const core::vector3df& at)
	{
		const CRefHolder<ControlNode> made = adoptRef(new ControlNode(ContentReference(), scene.get(), scenes.get()));
		made->setName(name);
		made->setPosition(at);
		const CRefHolder<SpriteNode> sprite = adoptRef(new SpriteNode(ContentReference(), made.get(), scenes.get()));
		sprite->setAtlasTexture(atlasTexture(picture).get());
		return made;
	}

	// A frame places the nodes where the hit tests look for them.
	void frame()
	{
		RenderList list;
		scene->collectRenderables(list);
	}

	// The button goes down and up at the points, each offered to the arrow's steering before the scene
	// sees it, with what happens between them; the presses that reached the scene once the press looks
	// have played.
	std::vector<std::string> click(core::vector2di down, core::vector2di up, const std::function<void()>& between = {})
	{
		frame();
		const auto arrows = [this] { return std::vector<SArrowTarget>{{arrow.get(), inn.get()}}; };
		// The pointer comes to the point first, as the mouse brings it: what stands there is the player's aim.
		const CRefHolder<CEventInputMouse> moved = adoptRef(new CEventInputMouseMove(down.X, down.Y));
		scenes->routeEvent(ROUTE_SELF_DOWN, moved.get());
		const CRefHolder<CEventInputMouse> pressed = adoptRef(new CEventInputMouseLeftDown(down.X, down.Y));
		steering.steer(pressed.get(), arrows, scene.get());
		scenes->routeEvent(ROUTE_SELF_DOWN, pressed.get());
		if (between)
		{
			between();
			frame();
		}
		const CRefHolder<CEventInputMouse> released = adoptRef(new CEventInputMouseLeftUp(up.X, up.Y));
		steering.steer(released.get(), arrows, scene.get());
		scenes->routeEvent(ROUTE_SELF_DOWN, released.get());
		landed = core::vector2di(pressed->X, pressed->Y);
		for (int i = 0; i < 4; ++i)
			scenes->processMessageQueue();
		std::vector<std::string> out;
		out.swap(recorder.pressed);
		return out;
	}

	CRefHolder<SceneManager> scenes;
	CRefHolder<AtlasTextureCollection> collection;
	CRefHolder<SceneNode> scene;
	CRefHolder<ControlNode> inn;
	CRefHolder<BaseNode> layer;
	CRefHolder<SpriteNode> arrow;
	CPressRecorder recorder;
	GTutorialArrowClicks steering;
	// Where the last press went down, as the scene saw it.
	core::vector2di landed;
};

const std::vector<std::string> INN{"Inn"};
const std::vector<std::string> NONE;

// A press by the arrow's tip reaches the inn's opaque part; one on the arrow's picture away from the tip
// goes to what lies under it, here nothing.
TEST_F(TutorialArrowClicks, APressByTheArrowsTipReachesTheClearPartOfItsTargetAndOneOnItsPictureDoesNot)
{
	struct SCase
	{
		const char* what;
		// The arrow's tip and turn: 90 hangs its picture right of the tip, 0 above it.
		core::vector2df tip;
		f32 rotation;
		core::vector2di down, up;
		std::vector<std::string> pressed;
	};
	const SCase cases[] = {
		{"at the tip", {180.f, 132.f}, 90.f, {180, 132}, {180, 132}, INN},
		{"a few pixels past the tip", {180.f, 132.f}, 90.f, {170, 134}, {170, 134}, INN},
		{"beside the tip, within its reach", {180.f, 132.f}, 90.f, {182, 146}, {182, 146}, INN},
		{"on the picture, far from the tip", {180.f, 132.f}, 90.f, {236, 150}, {236, 150}, NONE},
		{"on the picture, just past the tip's reach", {180.f, 132.f}, 90.f, {200, 132}, {200, 132}, NONE},
		{"down by the tip, up on the inn itself", {180.f, 132.f}, 90.f, {186, 132}, {120, 132}, INN},
		{"down by the tip, up on the picture", {180.f, 132.f}, 90.f, {186, 132}, {230, 140}, INN},
		{"down by the tip, up where nothing is", {180.f, 132.f}, 90.f, {186, 132}, {400, 400}, NONE},
		{"beside the picture", {180.f, 132.f}, 90.f, {230, 170}, {230, 170}, NONE},
		{"past the reach of the tip", {180.f, 132.f}, 90.f, {160, 132}, {160, 132}, NONE},
		{"an arrow from above, at its tip", {170.f, 100.f}, 0.f, {170, 100}, {170, 100}, INN},
		{"an arrow from above, on its picture", {170.f, 100.f}, 0.f, {160, 50}, {160, 50}, NONE},
		{"an arrow from above, right of its picture", {170.f, 100.f}, 0.f, {200, 50}, {200, 50}, NONE},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		arrow->setPosition(core::vector3df(c.tip.X, c.tip.Y, 0.f));
		arrow->setRotation(core::vector3df(0.f, 0.f, c.rotation));
		EXPECT_EQ(c.pressed, click(c.down, c.up));
	}
	arrow->setPosition(core::vector3df(180.f, 132.f, 0.f));
	arrow->setRotation(core::vector3df(0.f, 0.f, 90.f));
	click({180, 132}, {180, 132});
	EXPECT_EQ(core::vector2di(147, 132), landed) << "the inn's opaque point nearest the tip";
	click({120, 132}, {120, 132});
	EXPECT_EQ(core::vector2di(120, 132), landed) << "a press on the inn itself goes on as it is";
}

TEST_F(TutorialArrowClicks, AHiddenArrowOrAHiddenOrDisabledTargetTakesNothing)
{
	arrow->setPosition(core::vector3df(180.f, 132.f, 0.f));
	arrow->setRotation(core::vector3df(0.f, 0.f, 90.f));
	layer->setVisible(false);
	EXPECT_EQ(NONE, click({180, 132}, {180, 132})) << "the arrows' layer hidden";
	EXPECT_EQ(core::vector2di(180, 132), landed);
	layer->setVisible(true);
	inn->setEnabled(false);
	EXPECT_EQ(NONE, click({180, 132}, {180, 132})) << "the inn disabled";
	EXPECT_EQ(core::vector2di(180, 132), landed);
	inn->setEnabled(true);
	inn->setVisible(false);
	EXPECT_EQ(NONE, click({180, 132}, {180, 132})) << "the inn hidden";
	EXPECT_EQ(core::vector2di(180, 132), landed);
	inn->setVisible(true);
	EXPECT_EQ(INN, click({180, 132}, {180, 132})) << "all shown again";
}

// The sign stands over the inn's edge next to the tip, later in the scene, so a press there is the
// sign's: the press goes to the inn's nearest point that the sign leaves free.
TEST_F(TutorialArrowClicks, AnotherControlOverTheNearestPointIsNotPressed)
{
	const CRefHolder<ControlNode> sign = control("Sign", "Sign.png", core::vector3df(136.f, 124.f, 0.f));
	arrow->setPosition(core::vector3df(180.f, 132.f, 0.f));
	arrow->setRotation(core::vector3df(0.f, 0.f, 90.f));
	EXPECT_EQ(INN, click({180, 132}, {180, 132}));
	EXPECT_EQ(INN, click({184, 136}, {184, 136}));
	frame();
	EXPECT_EQ(inn.get(), scene->findPressTaker(core::vector3df(landed.X, landed.Y, 0.f)));
	EXPECT_FALSE(core::rect<s32>(136, 124, 151, 139).isPointInside(landed))
		<< "at (" << landed.X << "," << landed.Y << "), under the sign";
	// A press on the sign itself is the sign's still.
	EXPECT_EQ(std::vector<std::string>{"Sign"}, click({140, 130}, {140, 130}));
}

// A press and its release are judged once, at the press: the arrow moving between them moves neither half
// apart from the other. A press by the arrow's tip goes to the inn and is released there, with the arrow
// gone from under the pointer; a press on the shield where no arrow lay is the shield's, with the arrow come
// over it.
TEST_F(TutorialArrowClicks, APressAndItsReleaseGoTogetherWhereverTheArrowMovesBetween)
{
	const CRefHolder<ControlNode> shield = control("Shield", "Sign.png", core::vector3df(300.f, 124.f, 0.f));
	struct SCase
	{
		const char* what;
		// The arrow's tip at the press and at the release, its picture hanging right of it.
		core::vector3df tipAtPress, tipAtRelease;
		core::vector2di at;
		std::vector<std::string> pressed;
	};
	const SCase cases[] = {
		{"down by the tip, which moves off", {180.f, 132.f, 0.f}, {400.f, 300.f, 0.f}, {186, 132}, INN},
		{"down on the shield, the arrow coming over it", {400.f, 300.f, 0.f}, {290.f, 132.f, 0.f}, {304, 128},
			{"Shield"}},
		{"down by the tip, which stays", {180.f, 132.f, 0.f}, {180.f, 132.f, 0.f}, {186, 132}, INN},
	};
	arrow->setRotation(core::vector3df(0.f, 0.f, 90.f));
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		arrow->setPosition(c.tipAtPress);
		EXPECT_EQ(c.pressed, click(c.at, c.at, [&] { arrow->setPosition(c.tipAtRelease); }));
	}
}

// A tab stands under the arrow's picture, as the panel's tabs stand under an arrow at a button beside
// them: a press on the tab is the tab's, enabled or not; one at the arrow's tip the inn's. The picture
// takes no press: on it clear of the tab, a press goes to what lies under it, nothing or a plain
// control (a shield that takes the presses between a panel's controls). A café under the picture whose
// work shows its bar (a control of its own over the café) keeps its press too, on the bar or beside it.
TEST_F(TutorialArrowClicks, AThingUnderTheArrowsPictureKeepsItsPress)
{
	const CRefHolder<GBuildingNode> cafe = adoptRef(new GBuildingNode(ContentReference(), scene.get(), scenes.get()));
	cafe->setName("Cafe");
	cafe->setPosition(core::vector3df(238.f, 100.f, 0.f));
	adoptRef(new SpriteNode(ContentReference(), cafe.get(), scenes.get()))
		->setAtlasTexture(atlasTexture("Inn.png").get());
	const CRefHolder<ControlNode> bar = adoptRef(new ControlNode(ContentReference(), cafe.get(), scenes.get()));
	bar->setName("Bar");
	adoptRef(new SpriteNode(ContentReference(), bar.get(), scenes.get()))
		->setAtlasTexture(atlasTexture("Sign.png").get());
	const CRefHolder<ControlNode> shield = control("Shield", "Sign.png", core::vector3df(200.f, 124.f, 0.f));
	const CRefHolder<ControlNode> tab = adoptRef(new ButtonNode(ContentReference(), scene.get(), scenes.get()));
	tab->setName("Tab");
	tab->setPosition(core::vector3df(220.f, 140.f, 0.f));
	adoptRef(new SpriteNode(ContentReference(), tab.get(), scenes.get()))
		->setAtlasTexture(atlasTexture("Sign.png").get());
	arrow->setPosition(core::vector3df(180.f, 132.f, 0.f));
	arrow->setRotation(core::vector3df(0.f, 0.f, 90.f));
	const std::vector<std::string> TAB{"Tab"};
	EXPECT_EQ(TAB, click({224, 144}, {224, 144})) << "on the tab under the picture";
	EXPECT_EQ(core::vector2di(224, 144), landed);
	EXPECT_EQ(TAB, click({235, 155}, {235, 155})) << "on the tab's far corner";
	EXPECT_EQ(NONE, click({225, 115}, {225, 115})) << "on the picture clear of the tab";
	EXPECT_EQ(core::vector2di(225, 115), landed);
	EXPECT_EQ(INN, click({180, 132}, {180, 132})) << "at the tip";
	EXPECT_EQ(std::vector<std::string>{"Shield"}, click({204, 128}, {204, 128})) << "on the shield under the picture";
	EXPECT_EQ(std::vector<std::string>{"Cafe"}, click({240, 130}, {240, 130})) << "on the café beside its bar";
	EXPECT_EQ(core::vector2di(240, 130), landed);
	EXPECT_EQ(std::vector<std::string>{"Bar"}, click({240, 110}, {240, 110})) << "on the café's bar";
	tab->setEnabled(false);
	// The scene's own dispatch gives it to what holds the tab (here the scene), never to the inn.
	const std::vector<std::string> onDisabled = click({224, 144}, {224, 144});
	EXPECT_EQ(0, std::count(onDisabled.begin(), onDisabled.end(), "Inn")) << "on the tab disabled";
	EXPECT_EQ(core::vector2di(224, 144), landed) << "the press on the disabled tab was moved";
}

// A list whose one element is a plain control 16 x 16 with a text over it, as a load on the Materials page
// and a locked tile of a build list are: neither is a control of a kind of its own. Text nodes without a
// font answer hit tests as plain rectangles.
const char* const NEAR_LIST_TEMPLATES = R"(<SceneNode Type="TemplateCollectionNode">
	<SceneNode Type="BaseNode"><Properties><string Name="Name" Value="NearList" /></Properties>
		<SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Element" />
			<vector3d Name="Bounds" Value="16;16;0" /></Properties>
			<SceneNode Type="TextNode"><Properties><vector3d Name="Bounds" Value="16;16;0" /></Properties></SceneNode>
		</SceneNode>
	</SceneNode>
</SceneNode>)";

// A thing of its own for the player within reach of the arrow's tip keeps a press on it, whatever kind it
// is: only a press on bare ground by the tip is the arrow's. A disabled or locked one takes the press
// itself, which reaches nothing, never the arrow's target.
TEST_F(TutorialArrowClicks, AThingByTheTipKeepsItsPressWhateverItsKind)
{
	const CRefHolder<CNodeFactory> factory = widgettest::makeFactory();
	const CRefHolder<TemplateCollectionNode> templates =
		widgettest::loadFixtureAs<TemplateCollectionNode>(factory.get(), "NearListTemplates.oscn", NEAR_LIST_TEMPLATES);
	ASSERT_TRUE(templates);
	scenes->setTemplateCollection(templates.get());
	struct SRow
	{
		const char* kind;
		std::function<CRefHolder<BaseNode>()> make;
		std::vector<std::string> reached;
	};
	const auto sign = [this](BaseNode* node)
	{
		node->setPosition(core::vector3df(186.f, 126.f, 0.f));
		adoptRef(new SpriteNode(ContentReference(), node, scenes.get()))
			->setAtlasTexture(atlasTexture("Sign.png").get());
	};
	const auto building = [&](bool atWork)
	{
		const CRefHolder<GBuildingNode> b = adoptRef(new GBuildingNode(ContentReference(), scene.get(), scenes.get()));
		b->setName("Near");
		sign(b.get());
		if (atWork)
		{
			// The work's bar, a control of its own over the building where the press lands.
			const CRefHolder<ControlNode> bar = adoptRef(new ControlNode(ContentReference(), b.get(), scenes.get()));
			bar->setName("Bar");
			adoptRef(new SpriteNode(ContentReference(), bar.get(), scenes.get()))
				->setAtlasTexture(atlasTexture("Sign.png").get());
		}
		return CRefHolder<BaseNode>(b.get());
	};
	// The list's one element, enabled or not, over the point pressed.
	const auto listed = [&](bool enabled)
	{
		const CRefHolder<ListNode> list = adoptRef(new ListNode(ContentReference(), scene.get(), scenes.get()));
		list->setName("Loads");
		list->setPosition(core::vector3df(186.f, 126.f, 0.f));
		list->setBounds(core::vector3df(16.f, 16.f, 0.f));
		list->setTemplateName("NearList");
		core::array<core::stringw> strings;
		strings.push_back(L"12");
		list->setStrings(strings);
		if (list->getElementCount() == 1)
		{
			list->getElement(0)->setName("Near");
			static_cast<ControlNode*>(list->getElement(0))->setEnabled(enabled);
		}
		else
			ADD_FAILURE() << list->getElementCount() << " elements in the list";
		return CRefHolder<BaseNode>(list.get());
	};
	const auto button = [&](bool enabled)
	{
		const CRefHolder<ButtonNode> b = adoptRef(new ButtonNode(ContentReference(), scene.get(), scenes.get()));
		b->setName("Near");
		if (!enabled)
			b->setEnabled(false);
		sign(b.get());
		return CRefHolder<BaseNode>(b.get());
	};
	const SRow rows[] = {
		{"a building", [&] { return building(false); }, {"Near"}},
		{"a building at work, on its work's bar", [&] { return building(true); }, {"Bar"}},
		{"a load on the Materials page", [&] { return listed(true); }, {"Loads:0"}},
		{"a locked tile of a build list", [&] { return listed(false); }, {}},
		{"a button", [&] { return button(true); }, {"Near"}},
		{"a disabled button", [&] { return button(false); }, {}},
	};
	arrow->setPosition(core::vector3df(180.f, 132.f, 0.f));
	arrow->setRotation(core::vector3df(0.f, 0.f, 90.f));
	for (const SRow& row : rows)
	{
		SCOPED_TRACE(row.kind);
		const CRefHolder<BaseNode> near = row.make();
		// 10 pixels from the tip, on the thing.
		const std::vector<std::string> reached = click({190, 130}, {190, 130});
		EXPECT_EQ(0, std::count(reached.begin(), reached.end(), "Inn")) << "the press was steered to the inn";
		EXPECT_EQ(core::vector2di(190, 130), landed) << "the press was moved";
		for (const std::string& name : row.reached)
			EXPECT_EQ(1, std::count(reached.begin(), reached.end(), name)) << name << " did not take the press";
		scene->removeChild(near.get());
	}
	EXPECT_EQ(INN, click({184, 136}, {184, 136})) << "by the tip on bare ground, the thing gone";
}
} // namespace

namespace
{
using namespace fw;

// Rows 100 x 20 of a list 200 wide, whose right half is bare, and a tab below it. Text nodes without a
// font answer hit tests as plain rectangles.
const char* const LIST_TEMPLATES = R"(<SceneNode Type="TemplateCollectionNode">
	<SceneNode Type="BaseNode"><Properties><string Name="Name" Value="List" /></Properties>
		<SceneNode Type="ButtonNode"><Properties><string Name="Name" Value="Element" />
			<vector3d Name="Bounds" Value="100;20;0" /></Properties>
			<SceneNode Type="TextNode"><Properties><vector3d Name="Bounds" Value="100;20;0" /></Properties></SceneNode>
		</SceneNode>
	</SceneNode>
</SceneNode>)";

// A list's tiles and an arrow: a press on a tile under the arrow's picture is the tile's, whatever the
// arrow points at, and one on the picture over the ground goes to the ground; an arrow at a tile takes a
// press by its tip, on the list's bare part beside the tile, to the tile, as the list's own dispatch offers
// it to its tiles.
TEST(TutorialArrowClicksOnAList, ATileKeepsItsPressAndAnArrowAtATileTakesOneByItsTip)
{
	const CRefHolder<CNodeFactory> factory = widgettest::makeFactory();
	const CRefHolder<SceneManager> scenes = adoptRef(new SceneManager);
	const CRefHolder<TemplateCollectionNode> templates =
		widgettest::loadFixtureAs<TemplateCollectionNode>(factory.get(), "ArrowListTemplates.oscn", LIST_TEMPLATES);
	ASSERT_TRUE(templates);
	scenes->setTemplateCollection(templates.get());
	const CRefHolder<SceneNode> scene = adoptRef(new SceneNode(ContentReference(), nullptr, nullptr));
	scenes->setActiveScene(scene.get());
	scenes->processMessageQueue();
	// The scene's switch ends: input reaches it.
	if (CTimerManager* timers = dynamic_cast<CTimerManager*>(scene->getTimerManager()))
		timers->update(0);
	scenes->processMessageQueue();
	ListNode* list = new ListNode(ContentReference(), scene.get(), nullptr);
	list->drop();
	list->setName("List");
	list->setBounds(core::vector3df(200.f, 80.f, 0.f));
	list->setTemplateName("List");
	core::array<core::stringw> strings;
	for (u32 i = 0; i < 4; ++i)
		strings.push_back(core::stringw(static_cast<s32>(i)));
	list->setStrings(strings);
	ButtonNode* tab = new ButtonNode(ContentReference(), scene.get(), nullptr);
	tab->drop();
	tab->setName("Tab");
	tab->setPosition(core::vector3df(0.f, 120.f, 0.f));
	const CRefHolder<BaseNode> picture = adoptRef(new TextNode(ContentReference(), tab, nullptr));
	picture->setBounds(core::vector3df(40.f, 20.f, 0.f));
	const CRefHolder<BaseNode> layer = adoptRef(new BaseNode(ContentReference(), scene.get(), nullptr));
	const CRefHolder<SpriteNode> arrow = adoptRef(new SpriteNode(ContentReference(), layer.get(), nullptr));
	ASSERT_EQ(4u, list->getElementCount());
	GTutorialArrowClicks steering;
	// The control the press puts down, as the scene's own dispatch gives it.
	const auto click = [&](BaseNode* target, core::vector2di at)
	{
		RenderList frame;
		scene->collectRenderables(frame);
		const auto arrows = [&] { return std::vector<SArrowTarget>{{arrow.get(), target}}; };
		const CRefHolder<CEventInputMouse> pressed = adoptRef(new CEventInputMouseLeftDown(at.X, at.Y));
		steering.steer(pressed.get(), arrows, scene.get());
		scenes->routeEvent(ROUTE_SELF_DOWN, pressed.get());
		std::string down;
		for (u32 i = 0; i < list->getElementCount(); ++i)
			if (static_cast<ControlNode*>(list->getElement(i))->isDown())
				down += list->getElement(i)->getName().c_str();
		if (tab->isDown())
			down += "Tab";
		const CRefHolder<CEventInputMouse> released = adoptRef(new CEventInputMouseLeftUp(900, 900));
		scenes->routeEvent(ROUTE_SELF_DOWN, released.get());
		for (int i = 0; i < 4; ++i)
			scenes->processMessageQueue();
		return down;
	};
	list->getElement(1)->setName("Tile1");
	list->getElement(3)->setName("Tile3");
	// An arrow at the tab from above, its picture over the last row and the ground below the list.
	arrow->setPosition(core::vector3df(20.f, 120.f, 0.f));
	arrow->setRotation(core::vector3df(0.f, 0.f, 0.f));
	EXPECT_EQ("Tile3", click(tab, {20, 70})) << "on a tile under the picture";
	EXPECT_EQ("", click(tab, {20, 100})) << "on the picture over nothing";
	EXPECT_EQ("Tab", click(tab, {20, 106})) << "by the tip, over nothing";
	// An arrow at the second tile from the right, its tip on the bare part 4 px right of the tile.
	arrow->setPosition(core::vector3df(104.f, 30.f, 0.f));
	arrow->setRotation(core::vector3df(0.f, 0.f, 90.f));
	EXPECT_EQ("Tile1", click(list->getElement(1), {104, 30})) << "at the tip";
	list->getElement(2)->setName("Tile2");
	EXPECT_EQ("Tile2", click(list->getElement(1), {98, 44})) << "on another tile within reach of the tip";
	EXPECT_EQ("", click(list->getElement(1), {150, 30})) << "on the picture over the list's bare part";
	scenes->setActiveScene(nullptr);
	scenes->processMessageQueue();
}
} // namespace
