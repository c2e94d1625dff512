// The game's scene base, the debug overlay and the rectangle node on their own: a scene manager of
// the test's, the null video driver, timers stepped by hand. The button cues are the test's own:
// this file's tests run before those that start the whole game and register the staged pack.

#include "platform/SoundTestSupport.h"
#include "support/LogCapture.h"

#include "app/GDebugStatsScene.h"
#include "app/GRectangleNode.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNameTable.h"
#include "core/CNodeFactory.h"
#include "core/CPropertyContainer.h"
#include "core/NodeCasts.h"
#include "gameplay/GBaseSceneNode.h"
#include "platform/CDeviceStub.h"
#include "platform/CEngineDeviceSingleton.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CSoundCue.h"
#include "platform/CSoundManager.h"
#include "platform/CTimerManager.h"
#include "widgets/CEventScene.h"
#include "widgets/SceneManager.h"
#include "widgets/TextNode.h"
#include "widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fw;

namespace
{
// Interning gives equal names the same id, so a cue registered in the fixture can be found and
// counted by name later.
s32 id(const char* name)
{
	return CNameTableSingleton::Instance().intern(name);
}

// A control that counts as a button for the scene base.
class CTestButton : public ControlNode
{
public:
	// The button type id is what sets this class apart from a plain ControlNode, so a difference
	// in behaviour between the two comes from the type alone.
	FW_NODE_CLASS(CTestButton, ControlNode, NODE_TYPE_BUTTON, L"CTestButton")
	using ControlNode::ControlNode;
};

// Two game scenes on a scene manager of the device's, the second opened over the first.
class SceneBase : public ::testing::Test
{
protected:
	SceneBase()
	{
		registerWidgetServices();
		device = CEngineDeviceSingleton::Instance().getDevice();
		sounds = device->getSoundManager();
		// The sound manager belongs to the device singleton and outlives the fixture. The cues of
		// an earlier test are still registered, so a cue is added only when its name is not found.
		for (const char* name : {"ButtonClick", "ButtonOver"})
			if (!sounds->findCue(id(name)))
			{
				const CRefHolder<CSoundCue> cue = adoptRef(new CSoundCue(id(name)));
				cue->addSound(adoptRef(new soundtest::CScriptedSound(name)).get());
				sounds->registerCue(cue.get());
			}
		timers = adoptRef(new CTimerManager);
		manager = adoptRef(new SceneManager);
		manager->setServices(device->getServices());
		manager->setTimerManager(timers.get());
		first = makeScene("First");
		second = makeScene("Second");
		manager->setActiveScene(first.get());
		// Setting the active scene only asks for the change; this update completes the first
		// scene's entrance, so tests begin with it focused and its timer running.
		update(10);
	}
	~SceneBase() override
	{
		// The sounds are shared between tests too. Left playing, they would be counted by
		// playing() in the next test, which expects to start from 0.
		for (const char* name : {"ButtonClick", "ButtonOver"})
			sounds->stop(id(name), -1);
		manager->setActiveScene(nullptr);
		// Runs the queued removal of the active scene now, while the timer manager is still
		// attached and the scenes are still held.
		manager->processMessageQueue();
		manager->setTimerManager(nullptr);
	}

	CRefHolder<GBaseSceneNode> makeScene(const char* name)
	{
		// The holder takes over the reference that comes with new, so the caller's holder owns the
		// scene. It has no parent or scene manager until it is opened.
		CRefHolder<GBaseSceneNode> scene = adoptRef(new GBaseSceneNode(ContentReference(), nullptr, nullptr));
		scene->setName(name);
		return scene;
	}

	// Every timer manager of the device's and the test's own, as the main loop's update does.
	void update(u32 ms)
	{
		device->postEvent(adoptRef(new CEventSystemFlowUpdate(ms)).get());
		// The test's own timer manager is not among the device's, so it has to be stepped
		// separately or the scenes would get no time.
		timers->update(ms);
	}

	u32 playing(const char* name) const
	{
		u32 count = 0;
		// The comparison yields 0 or 1, so the sum is the number of playing sounds with that
		// name's id.
		for (u32 i = 0; i < sounds->getPlayingCount(); ++i)
			count += sounds->getPlaying(i)->getNameId() == id(name);
		return count;
	}

	CDeviceStub* device = nullptr;
	CSoundManager* sounds = nullptr;
	// Members are destroyed in reverse order: the scenes go first, then the scene manager, and the
	// timer manager last.
	CRefHolder<CTimerManager> timers;
	CRefHolder<SceneManager> manager;
	CRefHolder<GBaseSceneNode> first;
	CRefHolder<GBaseSceneNode> second;
};

TEST_F(SceneBase, TimeCountsFromTheEntranceAndOnlyWithTheFocus)
{
	ASSERT_NE(nullptr, first->getManager()) << "the timer starts when the entrance completes";
	EXPECT_TRUE(first->isFocused());
	EXPECT_EQ(30u, first->getInterval());
	update(90);
	// The 10 ms of the fixture's update went into the entrance and are not counted, so three
	// intervals of 30 ms give exactly 90.
	EXPECT_EQ(90, first->getElapsedTime());

	// A scene over it takes the focus and its timer stops; back again, the count starts at 0.
	ASSERT_TRUE(first->openScene(second.get(), false));
	update(10);
	EXPECT_EQ(nullptr, first->getManager());
	EXPECT_FALSE(first->isFocused());
	update(300);
	// The 300 ms pass while the scene has no timer, so the count stays where the focus left it.
	EXPECT_EQ(90, first->getElapsedTime());
	ASSERT_TRUE(second->goBack(0));
	// The two updates make 20 ms together, less than the 30 ms interval, so no tick adds to the
	// restarted count before it is checked.
	update(10);
	update(10);
	EXPECT_EQ(0, first->getElapsedTime());
	first->setFocused(false);
	// Calls the timer handler directly, past the timer manager, to show that the handler itself
	// looks at the focus.
	first->onTimer(30);
	EXPECT_EQ(0, first->getElapsedTime()) << "no focus, no time";
}

TEST_F(SceneBase, ButtonsSoundWhenPressedAndHoveredOtherControlsDoNot)
{
	test::CLogCapture log;
	CRefHolder<CTestButton> button = adoptRef(new CTestButton(ContentReference(), first.get(), nullptr));
	button->setName("Play");
	CRefHolder<ControlNode> plain = adoptRef(new ControlNode(ContentReference(), first.get(), nullptr));

	// The plain control goes first, while no cue has been played yet, so a count of 0 shows that
	// it stayed silent.
	first->onEvent(adoptRef(new CEventNodePressedPreview(plain.get())).get());
	first->onEvent(adoptRef(new CEventNodeHovered(nullptr, plain.get())).get());
	EXPECT_EQ(0u, playing("ButtonClick"));
	EXPECT_EQ(0u, playing("ButtonOver"));

	// The result is false although the click sounds: the scene only listens, and the event stays
	// free for other handlers.
	EXPECT_FALSE(first->onEvent(adoptRef(new CEventNodePressedPreview(button.get())).get())) << "never consumed";
	EXPECT_EQ(1u, playing("ButtonClick"));
	first->onEvent(adoptRef(new CEventNodeHovered(nullptr, button.get())).get());
	EXPECT_EQ(1u, playing("ButtonOver"));
	EXPECT_TRUE(log.contains("Node was pressed (preview) | Play"));
	EXPECT_TRUE(log.contains("Node was hovered | Play"));

	first->onEvent(adoptRef(new CEventNodeUnhovered(button.get(), nullptr)).get());
	EXPECT_TRUE(log.contains("Node was unhovered | Play"));
}

TEST_F(SceneBase, EscapeOrEnterGoBackOnlyWhenTheSceneAsks)
{
	// 27 is the key code of Escape and 13 that of Enter. Each round opens the second scene again,
	// so it has to end back on the first.
	for (const u32 key : {27u, 13u})
	{
		SCOPED_TRACE(key);
		ASSERT_TRUE(first->openScene(second.get(), false));
		update(10);
		ASSERT_EQ(second.get(), manager->getActiveScene());
		const CRefHolder<CEvent> up = adoptRef(new CEventInputKeyUp(0, key, false, false));
		second->setCloseOnEscapeOrEnter(false);
		// With the flag off the key is left unhandled and the second scene stays. The same event
		// is sent again below with the flag on, so the flag is the only difference.
		EXPECT_FALSE(manager->routeEvent(ROUTE_SELF_DOWN, up.get()));
		update(10);
		EXPECT_EQ(second.get(), manager->getActiveScene());

		second->setCloseOnEscapeOrEnter(true);
		EXPECT_TRUE(manager->routeEvent(ROUTE_SELF_DOWN, up.get()));
		update(10);
		update(10);
		EXPECT_EQ(first.get(), manager->getActiveScene());
	}
	// Another key does nothing, flag or not.
	second->setCloseOnEscapeOrEnter(true);
	ASSERT_TRUE(first->openScene(second.get(), false));
	update(10);
	EXPECT_FALSE(manager->routeEvent(ROUTE_SELF_DOWN, adoptRef(new CEventInputKeyUp(L'a', 65, false, false)).get()));
}

TEST_F(SceneBase, TheOverlayShowsThreeLinesAndReplacesItsTextOnEveryEntrance)
{
	// The third number is shown halved and rounded down: 300 gives 150, and 1 gives 0.
	EXPECT_EQ(core::stringw(L"fps: 60\nms:10\n150"), GDebugStatsScene::formatStats(60, 10, 300));
	EXPECT_EQ(core::stringw(L"fps: 0\nms:0\n0"), GDebugStatsScene::formatStats(0, 0, 1));

	CRefHolder<GDebugStatsScene> overlay = adoptRef(new GDebugStatsScene(ContentReference(), nullptr, nullptr));
	EXPECT_EQ(0u, overlay->getInterval()) << "every update";
	ASSERT_TRUE(first->openScene(overlay.get(), true));
	// The holder keeps the first text alive after the overlay drops it. Without it the check below
	// could read a freed node, or find a new one at the same address.
	const CRefHolder<TextNode> text(overlay->getTextNode());
	ASSERT_NE(nullptr, text.get());
	EXPECT_EQ(text.get(), overlay->getChildren()[0]);
	update(10);
	update(10);
	// A find result of 0 means that the text begins with the label; the figures after it vary from
	// run to run and are not checked.
	EXPECT_EQ(0, text->getText().find(L"fps: ")) << core::stringc(text->getText()).c_str();

	ASSERT_TRUE(overlay->goBack(0));
	update(10);
	update(10);
	ASSERT_TRUE(first->openScene(overlay.get(), true));
	// Checked without an update in between: opening the overlay has already put the new text in
	// place and detached the old one.
	EXPECT_NE(text.get(), overlay->getTextNode());
	EXPECT_EQ(nullptr, text->getParent());
	EXPECT_EQ(1u, overlay->getChildren().size()) << "replaced, not added";
}

TEST(RectangleNode, WritesOnlyColoursThatAreSetAndCopiesThem)
{
	CRefHolder<GRectangleNode> rectangle = adoptRef(new GRectangleNode(ContentReference(), nullptr, nullptr));
	EXPECT_TRUE(rectangle->isOfType(1135));
	EXPECT_TRUE(rectangle->isOfType(0));
	EXPECT_FALSE(rectangle->isOfType(5));
	CRefHolder<CPropertyContainer> written = adoptRef(new CPropertyContainer(nullptr));
	rectangle->writeProperties(written.get());
	// A negative index means that the property is absent. A colour that was never set is left out,
	// not written as 0.
	EXPECT_LT(written->indexOf("FillColor"), 0);
	EXPECT_LT(written->indexOf("BorderColor"), 0);

	rectangle->setFillColor(0xFF0000FF);
	written = adoptRef(new CPropertyContainer(nullptr));
	rectangle->writeProperties(written.get());
	EXPECT_GE(written->indexOf("FillColor"), 0);
	EXPECT_LT(written->indexOf("BorderColor"), 0);

	// A value of another type reads as 0.
	written->setInt("BorderColor", 7);
	CRefHolder<GRectangleNode> read = adoptRef(new GRectangleNode(ContentReference(), nullptr, nullptr));
	// Starts from opaque white so that the 0 expected below can only come from reading the
	// mismatched value, not from a field left untouched.
	read->setBorderColor(0xFFFFFFFF);
	read->readProperties(written.get());
	EXPECT_EQ(video::SColor(0xFF0000FF), read->getFillColor());
	EXPECT_EQ(video::SColor(0), read->getBorderColor());

	CRefHolder<BaseNode> copy = adoptRef(rectangle->clone());
	ASSERT_NE(nullptr, nodeCast<GRectangleNode>(copy.get()));
	EXPECT_EQ(video::SColor(0xFF0000FF), nodeCast<GRectangleNode>(copy.get())->getFillColor());
}

TEST(RectangleNode, AFadedNodeAddsNoRenderEntry)
{
	CRefHolder<BaseNode> parent = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
	CRefHolder<GRectangleNode> rectangle = adoptRef(new GRectangleNode(ContentReference(), parent.get(), nullptr));
	rectangle->setFillColor(0xFF0000FF);
	RenderList list;
	parent->collectRenderables(list);
	EXPECT_EQ(1u, list.size());
	// Alpha 0 is set on the parent, not on the rectangle, so the missing entry shows that the fade
	// reaches down to the children.
	parent->setTintColor(0x00FFFFFF);
	list.clear();
	parent->collectRenderables(list);
	EXPECT_EQ(0u, list.size());
}

TEST(RectangleNode, TheOutlineClosesItsCornerOnlyNearFullScale)
{
	struct SCase
	{
		f32 scaleX;
		f32 rotation;
		f32 expected;
	};
	// The limit lies above 0.9 and no higher than 0.95. The case of scale 1 turned by 30 degrees
	// rules out reading a single matrix element, which would be cos 30 = 0.87 and fall under the
	// limit. The mirrored scale of -1 does not count as full scale.
	const SCase cases[] = {{1.f, 0.f, 0.f}, {0.5f, 0.f, 1.f}, {0.95f, 0.f, 0.f}, {0.9f, 0.f, 1.f}, {1.f, 30.f, 0.f},
		{0.5f, 30.f, 1.f}, {-1.f, 0.f, 1.f}};
	for (const SCase& c : cases)
	{
		core::matrix4 m;
		m.setRotationDegrees(core::vector3df(0.f, 0.f, c.rotation));
		core::matrix4 s;
		s.setScale(core::vector3df(c.scaleX, 1.f, 1.f));
		// The product scales first and rotates after, so the X axis keeps the length of scaleX at
		// either angle.
		EXPECT_EQ(c.expected, GRectangleNode::outlineStart(m * s)) << c.scaleX << " " << c.rotation;
	}
}
} // namespace
