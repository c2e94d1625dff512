/*
 * Drives controls and scenes through pointer, key and focus input without a window and checks what
 * they report. Input enters at the scene through routeEvent() and changes flags such as hovered,
 * focused and down; it also starts looks on the nodes of a control's template root and queues
 * notices in the fake scene manager. The tests read those flags, the current state of the
 * template's face and the queued type ids, and they empty the queue before a step whose notices
 * they compare exactly. Timed looks advance when a test updates the manager's timers. The last
 * tests cover template ownership, properties and scenes that have no manager.
 */
#include "core/ControlNode.h"
#include "core/CEventInput.h"
#include "core/NodeTestSupport.h"
#include "core/SceneNode.h"
#include "platform/CTimerManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace fw;
using namespace fw::nodetest;

namespace
{
// Templates by name, applied as a template collection applies them; what controls queue is kept.
class CTemplateSceneManager : public CFakeSceneManager
{
public:
	CTemplateSceneManager() :
		collection(adoptRef(new BaseNode(ContentReference(), nullptr, nullptr))), timers(adoptRef(new CTimerManager))
	{
	}

	ITimerManager* getSceneTimerManager(const SceneNode*) const override { return timers.get(); }

	BaseNode* getTemplateCollectionNode() const override { return collection.get(); }
	// The target is emptied before the result of the lookup is used, so an unknown name returns
	// false and still leaves the target bare. The id -1 stands for no template: it empties the
	// target too, but counts as success.
	bool applyTemplate(s32 nameId, BaseNode* target) override
	{
		target->stopAllStates(false);
		target->removeAllChildren();
		target->clearStates();
		BaseNode* found = nameId == -1 ? nullptr : collection->findChildByNameId(nameId, 1);
		if (found)
			found->copyChildrenAndStatesTo(target);
		return nameId == -1 || found;
	}

	// A template of one hittable 100 x 40 face that has the named (empty) states.
	void addTemplate(const char* name, const std::vector<const char*>& states)
	{
		// The parent takes its own reference in the constructor, so the creating reference can be
		// dropped at once and root stays usable. The face below, and each state handed to
		// addState(), follow the same pattern; without the drops they would leak.
		BaseNode* root = new BaseNode(ContentReference(), collection.get(), nullptr);
		root->setName(name);
		root->drop();
		CSpriteNode* face = new CSpriteNode(ContentReference(), root, nullptr);
		face->setName("Face");
		face->setBounds(core::vector3df(100.f, 40.f, 0.f));
		face->drop();
		for (const char* state : states)
		{
			// The state has no keys, so it ends as soon as it is started. Tests rely on that to
			// see a whole press finish within one button release.
			CAnimatorState* animator = new CAnimatorState(nameId(state));
			face->addState(animator);
			animator->drop();
		}
	}

	// The type ids queued so far, emptied.
	std::vector<s32> takeQueued()
	{
		// Clearing the queue means the next call reports just what was queued in between. The
		// events are discarded here, not delivered to their receivers.
		std::vector<s32> ids;
		for (const SMessage& message : messages)
			ids.push_back(message.event->getTypeId());
		messages.clear();
		return ids;
	}

	CRefHolder<BaseNode> collection;
	CRefHolder<CTimerManager> timers;
};

std::string stateName(s32 id)
{
	return CNameTableSingleton::Instance().lookup(id).c_str();
}

// Writes "+name" for each hover notice it hears and "-name" for each unhover notice.
class CHoverLog : public CEventReceiver
{
public:
	const EventMap& getEventMap() const override { return getClassEventMap(); }
	// The map extends the base class map with the two handlers. It is built on the first call and
	// never deleted, so the reference stays valid even during static destruction.
	static const EventMap& getClassEventMap()
	{
		static const EventMap& map = *new EventMap(makeEventMap(CEventReceiver::getClassEventMap(),
			{eventMapEntry<&CHoverLog::onHovered>(), eventMapEntry<&CHoverLog::onUnhovered>()}));
		return map;
	}
	// Returning false leaves the notice unconsumed, so logging does not end its routing. The hover
	// event names its node through getTarget(), the unhover event through getOnlyThis().
	bool onHovered(CEventNodeHovered* event)
	{
		seen.push_back("+" + std::string(event->getTarget()->getName().c_str()));
		return false;
	}
	bool onUnhovered(CEventNodeUnhovered* event)
	{
		seen.push_back("-" + std::string(event->getOnlyThis()->getName().c_str()));
		return false;
	}
	std::vector<std::string> seen;
};

// A scene with controls in a row, 100 wide, each built from the "Button" template.
class ControlNodeInput : public ::testing::Test
{
protected:
	ControlNodeInput() : manager(adoptRef(new CTemplateSceneManager))
	{
		manager->addTemplate("Button", {"Normal", "Focus"});
		scene = adoptRef(new SceneNode(ContentReference(), nullptr, nullptr));
		for (const char* name : {"A", "B", "C"})
		{
			// Created without a manager; attachToScene() below supplies it for the whole tree.
			ControlNode* control = new ControlNode(ContentReference(), scene.get(), nullptr);
			control->setName(name);
			// The step of 110 leaves gaps of 10 between faces 100 wide: A covers x 0 to 100, B 110
			// to 210 and C 220 to 320. So the tests use x = 50, 150 and 250 to hit A, B and C, and
			// 500 to miss them all.
			control->setPosition(core::vector3df(110.f * static_cast<f32>(controls.size()), 0.f, 0.f));
			control->drop();
			controls.push_back(control);
		}
		scene->attachToScene(manager.get(), scene.get());
		// Template names are set after the attach, because the template is applied through the
		// manager, which the controls do not have before it.
		for (ControlNode* control : controls)
			control->setTemplateName("Button");
		refresh();
	}

	void refresh()
	{
		// The list is thrown away; the walk over the tree is what the tests need, after templates
		// or nodes have changed and before pointer input is sent.
		RenderList list;
		scene->collectRenderables(list);
	}
	// Delivered as the scene manager delivers input to its top scene.
	bool send(CEvent* event)
	{
		// Takes over the caller's reference to a freshly created event and releases it after
		// routing, so callers can pass a new event directly. The result tells whether some node
		// consumed it.
		const CRefHolder<CEvent> held = adoptRef(event);
		return scene->routeEvent(ROUTE_DOWN_SELF, held.get());
	}
	std::string faceLook(ControlNode* control)
	{
		// Needs an applied template: the first child of the template root is the "Face" node that
		// addTemplate() creates, and its current state is the look that really plays.
		return stateName(control->getTemplateRoot()->getChildren()[0]->getCurrentStateId());
	}

	// Members are destroyed in reverse order, so the manager outlives the scene and is still there
	// while the nodes are torn down.
	CRefHolder<CTemplateSceneManager> manager;
	CRefHolder<SceneNode> scene;
	// Plain pointers without a reference; the scene keeps the controls alive. After
	// scene->removeChild() the pointer to that control must not be used again.
	std::vector<ControlNode*> controls;
};

TEST(ControlNodeLooks, FallbackTable)
{
	// Each row is one step, not the whole chain. "FocusDisable" gives "NormalDisable", which in
	// turn gives "Normal", while "FocusHover" gives "NormalHover" and stops there. An empty right
	// side marks a look without a fallback.
	const std::map<std::string, std::string> table = {{"Focus", "Normal"}, {"KillFocus", "Normal"},
		{"NormalDisable", "Normal"}, {"NormalKillHover", "Normal"}, {"FocusDisable", "NormalDisable"},
		{"Pressed", "Focus"}, {"KillPressed", "Focus"}, {"Press", "Focus"}, {"FocusKillHover", "Focus"},
		{"FocusHover", "NormalHover"}, {"Normal", ""}, {"NormalHover", ""}, {"Other", ""}};
	for (const auto& entry : table)
		EXPECT_EQ(entry.second, stateName(controlStateFallback(nameId(entry.first.c_str())))) << entry.first;
	// The id for no name maps to itself, so a walk along the fallbacks has a fixed end.
	EXPECT_EQ(-1, controlStateFallback(-1));
}

TEST_F(ControlNodeInput, LooksReachTheTemplateThroughTheFallbacks)
{
	ControlNode* a = controls[0];
	ASSERT_NE(nullptr, a->getTemplateRoot());
	struct SCase
	{
		const char* look;
		const char* shown;
	};
	// Only "Normal" and "Focus": "NormalHover" and "FocusHover" end at once, leaving what was shown.
	const SCase cases[] = {{"Pressed", "Focus"}, {"KillFocus", "Normal"}, {"NormalHover", "Normal"}, {"Press", "Focus"},
		{"FocusHover", "Focus"}, {"FocusDisable", "Normal"}, {"KillPressed", "Focus"}};
	// The rows depend on their order, since a look that finds no state leaves the previous one in
	// place. "NormalHover" shows "Normal" because "KillFocus" ran just before it, and "FocusHover"
	// shows "Focus" because of "Press".
	for (const SCase& c : cases)
	{
		a->setState(nameId(c.look), &controlStateFallback);
		EXPECT_EQ(c.shown, faceLook(a)) << c.look;
		// The pending count is kept under the requested name even when a fallback was played, so
		// it must be asked for with c.look and not with c.shown.
		EXPECT_EQ(0, a->getPendingChildCount(nameId(c.look))) << "the change completed: " << c.look;
	}
}

TEST_F(ControlNodeInput, AMousePressQueuesDownPreviewAndThenPressed)
{
	ControlNode* b = controls[1];
	// Throws away what building the fixture queued, so that the exact comparison below sees the
	// press alone.
	manager->takeQueued();
	EXPECT_TRUE(send(new CEventInputMouseLeftDown(150, 20)));
	EXPECT_TRUE(b->isDown());
	EXPECT_TRUE(b->isFocused());
	EXPECT_EQ(b, scene->getFocusedChild());
	EXPECT_EQ((std::vector<s32>{45, 53, 53}), manager->takeQueued()) << "down, the scene focused, the control focused";
	EXPECT_EQ("Focus", faceLook(b)) << "\"Pressed\" falls back to \"Focus\"";

	// Every look here ends at once, so the press is over while the button comes up.
	EXPECT_FALSE(send(new CEventInputMouseLeftUp(150, 20))) << "button up is never consumed";
	EXPECT_FALSE(b->isDown());
	EXPECT_FALSE(b->isPressInProgress());
	EXPECT_EQ((std::vector<s32>{57, 59}), manager->takeQueued()) << "preview, then pressed; no up";

	// Held, then released elsewhere: up, no press.
	send(new CEventInputMouseLeftDown(150, 20));
	manager->takeQueued();
	// The point lies beyond C's right edge at 320, yet the held control still learns of the
	// release. It then queues 47 in place of the pair 57 and 59.
	send(new CEventInputMouseLeftUp(500, 500));
	EXPECT_FALSE(b->isDown());
	EXPECT_EQ((std::vector<s32>{47}), manager->takeQueued());
}

TEST_F(ControlNodeInput, PressedWaitsForThePressLookAndAPressInProgressRefusesASecondOne)
{
	ControlNode* a = controls[0];
	CRefHolder<CNodeFactory> factory = adoptRef(new CNodeFactory);
	// This "Press" look runs from key 0 to key 100, unlike the empty template states, so the press
	// stays in progress until the timers have moved on.
	CRefHolder<IXMLReader> reader = readerOverText(
		"<SceneNode Type=\"BaseNode\"><States><State Name=\"Press\"><Animator Type=\"KeyFrame\"><Properties>"
		"<color Name=\"TintColor\" Value=\"ffffffff\" /></Properties><KeyFrame t=\"0\" Value0=\"ffffffff\" />"
		"<KeyFrame t=\"100\" Value0=\"ff000000\" /></Animator></State></States></SceneNode>");
	CRefHolder<BaseNode> slow = adoptRef(loadSceneFile(reader.get(), factory.get(), ContentReference(), "slow"));
	ASSERT_TRUE(slow);
	// Added as an ordinary child beside the template root: the control's looks also run on such
	// children, and the press waits for them.
	a->addChild(slow.get());
	send(new CEventInputMouseLeftDown(50, 20));
	manager->takeQueued();
	send(new CEventInputMouseLeftUp(50, 20));
	EXPECT_TRUE(a->isPressInProgress());
	EXPECT_EQ((std::vector<s32>{57}), manager->takeQueued()) << "the preview only";

	EXPECT_FALSE(a->click());
	// Giving up the focus first makes the check below meaningful; otherwise it would still be set
	// from the earlier press.
	a->setFocused(false);
	EXPECT_TRUE(send(new CEventInputMouseLeftDown(50, 20)));
	EXPECT_FALSE(a->isDown()) << "no second held state during a press";
	EXPECT_TRUE(a->isFocused()) << "the focus is taken again";
	// Drops the focus notices of the refused press, so what appears next can come from the timers
	// alone.
	manager->takeQueued();

	// After the first 60 the look is still short of its last key at 100; the second update brings
	// it to 120, which ends it and lets the pressed notice out.
	manager->timers->update(60);
	EXPECT_TRUE(manager->takeQueued().empty());
	manager->timers->update(60);
	EXPECT_FALSE(a->isPressInProgress());
	EXPECT_EQ((std::vector<s32>{59}), manager->takeQueued()) << "pressed, once the look has ended";
}

TEST_F(ControlNodeInput, HoverMovesBetweenSiblingsThroughTheParent)
{
	ControlNode* a = controls[0];
	ControlNode* b = controls[1];
	EXPECT_TRUE(send(new CEventInputMouseMove(50, 20)));
	EXPECT_TRUE(a->isHovered());
	EXPECT_TRUE(scene->isHovered()) << "the hover climbs to the scene";
	EXPECT_TRUE(send(new CEventInputMouseMove(150, 20)));
	EXPECT_TRUE(b->isHovered());
	EXPECT_FALSE(a->isHovered()) << "unhovered by the parent's clear event";

	// A control that does not track ignores moves; its parent still takes the hover from a child.
	send(new CEventInputMouseMove(500, 500));
	// The move just before took the pointer off the row, so B and the scene start unhovered and no
	// leftover hover can blur the checks.
	b->setHoverTrack(false);
	scene->setHoverTrack(false);
	send(new CEventInputMouseMove(150, 20));
	EXPECT_FALSE(b->isHovered());
	EXPECT_FALSE(scene->isHovered());
	send(new CEventInputMouseMove(250, 20));
	EXPECT_TRUE(controls[2]->isHovered());
	EXPECT_TRUE(scene->isHovered());
}

TEST_F(ControlNodeInput, AHoverNoticeThatArrivesAfterTheHoverChangedAgainIsDropped)
{
	CHoverLog log;
	scene->setName("Scene");
	scene->addPreListener(&log);
	ControlNode* a = controls[0];
	send(new CEventInputMouseMove(50, 20));
	send(new CEventInputMouseMove(500, 500));
	ASSERT_FALSE(a->isHovered());
	// A manager that takes a move during its pass delivers what the move queued before what was
	// queued earlier: the unhover notice comes first, the hover notice last.
	std::vector<CTemplateSceneManager::SMessage> messages;
	// Swapped out before delivery, because a handler may queue new messages and that would
	// invalidate the iterators of a vector being walked.
	messages.swap(manager->messages);
	// Walking backwards delivers the unhover notices first and the scene's before A's. The hover
	// notices come last, when neither node is hovered any more, and must not reach the log.
	for (auto message = messages.rbegin(); message != messages.rend(); ++message)
		message->receiver->routeEvent(message->mode, message->event.get());
	// The log is a local object and dies before the fixture's scene, so it has to be taken off the
	// scene here.
	scene->removePreListener(&log);
	EXPECT_EQ((std::vector<std::string>{"-Scene", "-A"}), log.seen) << "a hover notice outlived its control's hover";
}

TEST_F(ControlNodeInput, FocusOffersAndWantFocus)
{
	ControlNode* a = controls[0];
	ControlNode* c = controls[2];
	scene->setFocused(true);
	EXPECT_TRUE(c->isFocused()) << "no default name: the last control is offered the focus";
	EXPECT_EQ(c, scene->getFocusedChild());

	scene->setFocused(false);
	EXPECT_TRUE(c->isFocused()) << "losing the focus keeps the path below";
	// Neither setting matters yet: while C is remembered, regaining the focus goes straight back
	// to it and the default name is not looked at.
	a->setWantFocus(false);
	scene->setDefaultFocusObjectName(nameId("A"));
	scene->setFocused(true);
	EXPECT_EQ(c, scene->getFocusedChild()) << "regaining restores the path without an offer";

	scene->setFocused(false);
	// Removing C also clears the remembered child, so the next focus makes an offer again, this
	// time to the default name "A". A refuses, and B is not asked in its place.
	scene->removeChild(c);
	scene->setFocused(true);
	EXPECT_FALSE(a->isFocused()) << "a control that does not want the focus uses the offer up";
	EXPECT_EQ(nullptr, scene->getFocusedChild());
	send(new CEventInputMouseLeftDown(50, 20));
	EXPECT_FALSE(a->isFocused());
}

TEST_F(ControlNodeInput, ArrowKeysFollowTheFocusedChildsNavNames)
{
	ControlNode* a = controls[0];
	ControlNode* b = controls[1];
	a->setNavRightObjectName(nameId("B"));
	b->setNavLeftObjectName(nameId("A"));
	b->setNavRightObjectName(nameId("Nobody"));
	// A node that can be found by name but is not a control, so it cannot take the focus.
	BaseNode* plain = new BaseNode(ContentReference(), scene.get(), nullptr);
	plain->setName("Plain");
	plain->drop();
	b->setNavDownObjectName(nameId("Plain"));
	scene->setFocused(true);
	// Focusing the scene alone would leave the focus on C, the last control; this moves the
	// starting point to A.
	a->setFocused(true);

	struct SCase
	{
		u32 key;
		bool consumed;
		ControlNode* focused;
	};
	// Each row starts where the previous one ended. From A, 39 follows the right name to B. There
	// 39 names a node that does not exist, 40 finds the plain node and 38 has no name set, so the
	// focus stays and the key is not consumed. Then 37 goes back to A, where 13 matches no
	// direction.
	const SCase cases[] = {{39, true, b}, {39, false, b}, {40, false, b}, {38, false, b}, {37, true, a},
		{13, false, a}};
	for (const SCase& c : cases)
	{
		EXPECT_EQ(c.consumed, send(new CEventInputKeyDown(0, c.key, false, false))) << c.key;
		EXPECT_EQ(c.focused, scene->getFocusedChild()) << c.key;
		EXPECT_TRUE(c.focused->isFocused());
	}
	EXPECT_FALSE(b->isFocused());

	// The remembered child is gone: the key finds no names and nothing is touched.
	scene->removeChild(a);
	EXPECT_EQ(nullptr, scene->getFocusedChild());
	EXPECT_FALSE(send(new CEventInputKeyDown(0, 39, false, false)));
}

TEST_F(ControlNodeInput, ADisabledControlTakesNoInputAndShowsItsDisabledLook)
{
	ControlNode* a = controls[0];
	scene->setFocused(true);
	a->setFocused(true);
	send(new CEventInputMouseMove(50, 20));
	// Disabling changes the look and stops input, but the focus and hover flags keep their values.
	a->setEnabled(false);
	EXPECT_TRUE(a->isFocused());
	EXPECT_TRUE(a->isHovered());
	EXPECT_EQ("Normal", faceLook(a)) << "FocusDisable -> NormalDisable -> Normal";
	send(new CEventInputMouseLeftDown(50, 20));
	EXPECT_FALSE(a->isDown());
	EXPECT_TRUE(scene->isDown()) << "the next enabled control in delivery order takes the button";

	// A disabled container passes no input to its children.
	ControlNode* inner = new ControlNode(ContentReference(), a, manager.get());
	// The scene is already attached, so this control got the manager in its constructor and can
	// apply its template without another attach.
	inner->drop();
	inner->setTemplateName("Button");
	refresh();
	// Moving off and back makes the pointer enter anew, so a missing hover on the inner control
	// comes from its disabled container and not from an unchanged position.
	send(new CEventInputMouseMove(500, 500));
	send(new CEventInputMouseMove(50, 20));
	EXPECT_FALSE(inner->isHovered());
	a->setEnabled(true);
	send(new CEventInputMouseMove(50, 20));
	EXPECT_TRUE(inner->isHovered());
}

// A face with a disabled look and none for the hover, as a button's face under a hover frame: the
// control turned enabled under a resting pointer shows the face enabled, focused or not.
TEST_F(ControlNodeInput, AControlEnabledUnderThePointerDropsItsDisabledLook)
{
	// The face has no "Focus" and no hover look. Disabling a focused control therefore reaches
	// "NormalDisable" through the fallback of "FocusDisable".
	manager->addTemplate("Faced", {"Normal", "NormalDisable"});
	ControlNode* a = controls[0];
	a->setTemplateName("Faced");
	refresh();
	scene->setFocused(true);
	for (bool focused : {false, true})
	{
		SCOPED_TRACE(focused ? "focused" : "not focused");
		a->setFocused(focused);
		send(new CEventInputMouseMove(50, 20));
		ASSERT_TRUE(a->isHovered());
		a->setEnabled(false);
		EXPECT_EQ("NormalDisable", faceLook(a));
		// The hover look alone could not repair the face: "FocusHover" falls back to
		// "NormalHover", which the face lacks, and the search ends with "NormalDisable" still
		// showing. The control has to bring back the enabled look as well.
		a->setEnabled(true);
		EXPECT_TRUE(a->isHovered());
		EXPECT_EQ("Normal", faceLook(a));
		// Ends the hover, so the second round begins with a real entry of the pointer like the
		// first.
		send(new CEventInputMouseMove(500, 500));
	}
}

// A box over the first control, as a window that hides itself between its texts: the box node is
// hidden, its button keeps its own visible flag.
TEST_F(ControlNodeInput, AControlUnderAHiddenNodeTakesNoPressAndWhatLiesBeneathDoes)
{
	ControlNode* a = controls[0];
	// A control with no look of its own: only its button can be hit.
	ControlNode* box = new ControlNode(ContentReference(), scene.get(), nullptr);
	// The box is the scene's last child and is not moved, so its button covers A exactly and is
	// offered the pointer first.
	box->drop();
	ControlNode* button = new ControlNode(ContentReference(), box, nullptr);
	button->drop();
	// Attached a second time so that the two new controls get the manager before the button asks
	// for its template.
	scene->attachToScene(manager.get(), scene.get());
	button->setTemplateName("Button");
	refresh();

	send(new CEventInputMouseMove(50, 20));
	EXPECT_TRUE(button->isHovered()) << "shown, the box's button lies over the control";
	send(new CEventInputMouseLeftDown(50, 20));
	EXPECT_TRUE(button->isDown());
	EXPECT_FALSE(a->isDown());

	// Hidden while held: the release presses nothing.
	box->setVisible(false);
	manager->takeQueued();
	// The pointer is still inside the button's rectangle, so the hidden parent is all that
	// separates this from a completed press. It ends like a release elsewhere, with 47.
	send(new CEventInputMouseLeftUp(50, 20));
	EXPECT_FALSE(button->isDown());
	EXPECT_FALSE(button->isPressInProgress());
	EXPECT_EQ((std::vector<s32>{47}), manager->takeQueued()) << "up, no preview and no press";

	send(new CEventInputMouseMove(51, 20));
	EXPECT_FALSE(button->isHovered()) << "a hidden button loses its hover";
	EXPECT_TRUE(a->isHovered());
	send(new CEventInputMouseLeftDown(50, 20));
	EXPECT_FALSE(button->isDown());
	EXPECT_TRUE(a->isDown()) << "the press reaches the control beneath the hidden box";
	send(new CEventInputMouseLeftUp(50, 20));
	EXPECT_FALSE(button->isPressInProgress());

	// Shown again, the box takes the press again.
	box->setVisible(true);
	send(new CEventInputMouseLeftDown(50, 20));
	EXPECT_TRUE(button->isDown());
}

TEST(ControlNodeTemplate, TheRootIsInternalAndCopiedWithTheControl)
{
	CRefHolder<CTemplateSceneManager> manager = adoptRef(new CTemplateSceneManager);
	manager->addTemplate("Button", {"Normal"});
	CRefHolder<ControlNode> control = adoptRef(new ControlNode(ContentReference(), nullptr, manager.get()));
	control->setTemplateName("Button");
	ControlNode* root = control->getTemplateRoot();
	ASSERT_NE(nullptr, root);
	EXPECT_TRUE(root->isInternal());
	EXPECT_TRUE(root->isTemplateRoot());
	EXPECT_EQ(control.get(), root->getParent());
	// The root has the control as its parent but is not listed among its children, so code that
	// walks the children does not meet it.
	EXPECT_TRUE(control->getChildren().empty());
	EXPECT_EQ(nullptr, root->getTemplateRoot());
	EXPECT_EQ(std::string::npos, savedText(control.get()).find("Face")) << "never saved";

	CRefHolder<BaseNode> copy = adoptRef(control->clone(nullptr, nullptr));
	ControlNode* copied = nodeCast<ControlNode>(copy.get());
	ASSERT_NE(nullptr, copied);
	ASSERT_NE(nullptr, copied->getTemplateRoot());
	// The copy owns a separate root holding its own face; sharing one root would give a node two
	// parents.
	EXPECT_NE(root, copied->getTemplateRoot());
	EXPECT_EQ(1u, copied->getTemplateRoot()->getChildren().size());

	// A template root leaves with its control; nothing is held past it.
	CRefHolder<ControlNode> heldRoot(root);
	control.release();
	EXPECT_EQ(nullptr, heldRoot->getParent());
	EXPECT_EQ(1, heldRoot->getReferenceCount());
}

// The root is the control's look; tree calls that take it away leave the control able to go on and
// to be destroyed, and the next instantiation gives it a root of its own again.
TEST(ControlNodeTemplate, TakingTheRootAwayLeavesNothingDangling)
{
	struct SCase
	{
		const char* name;
		// A plain function pointer is enough because the lambdas capture nothing; all they work on
		// comes in as arguments.
		void (*takeAway)(ControlNode* control, ControlNode* root, BaseNode* other);
	};
	const SCase cases[] = {
		{"removed by its control",
			[](ControlNode* control, ControlNode* root, BaseNode*) { EXPECT_TRUE(control->removeChild(root)); }},
		{"given another parent", [](ControlNode*, ControlNode* root, BaseNode* other) { root->setParent(other); }},
		{"added to another node", [](ControlNode*, ControlNode* root, BaseNode* other) { other->addChild(root); }},
		{"made a listed child and removed",
			[](ControlNode* control, ControlNode* root, BaseNode*)
			{
				// Turns the root into a listed child first, so the removal takes the path of an
				// ordinary child and must still clear the control's link to its root.
				root->setInternal(false);
				EXPECT_TRUE(control->removeChild(root));
			}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CRefHolder<CTemplateSceneManager> manager = adoptRef(new CTemplateSceneManager);
		manager->addTemplate("Button", {"Normal"});
		CRefHolder<BaseNode> other = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
		CRefHolder<ControlNode> control = adoptRef(new ControlNode(ContentReference(), nullptr, manager.get()));
		control->setTemplateName("Button");
		ControlNode* root = control->getTemplateRoot();
		ASSERT_NE(nullptr, root);
		// From here on root may already be destroyed, as when its control removes it, so the
		// checks go through the control instead.
		c.takeAway(control.get(), root, other.get());
		EXPECT_EQ(nullptr, control->getTemplateRoot()) << "a root taken away is no longer the control's look";

		// Drawing, hit tests, looks and copies run without the root.
		RenderList list;
		control->collectRenderables(list);
		// The point (10, 10) would lie inside the 100 x 40 face; without the root the control has
		// no area of its own to hit.
		EXPECT_FALSE(control->hitTest(core::vector3df(10.f, 10.f, 0.f)));
		control->setFocused(true);
		CRefHolder<BaseNode> copy = adoptRef(control->clone(nullptr, nullptr));
		EXPECT_EQ(nullptr, nodeCast<ControlNode>(copy.get())->getTemplateRoot());

		// The control still knows its template name, so it can build a new root without being
		// given the name again.
		control->instantiateTemplate();
		ASSERT_NE(nullptr, control->getTemplateRoot());
		EXPECT_EQ(control.get(), control->getTemplateRoot()->getParent());
		EXPECT_EQ(1u, control->getTemplateRoot()->getChildren().size());
		// The control goes before the other node, which in two of the cases still holds the old
		// root. Destroying either must not reach into the other.
		control.release();
		copy.release();
		other.release();
	}
}

TEST(ControlNodeProperties, TableWriterReaderAndCopy)
{
	CRefHolder<ControlNode> control = adoptRef(new ControlNode(ContentReference(), nullptr, nullptr));
	const PropertyTable& table = control->getPropertyTable();
	// Searches by text and returns null for an unknown name. The calls further down use the result
	// unchecked, relying on the loop that first expects the names to exist.
	const auto find = [&table](const char* name) -> const PropertyDescriptor*
	{
		for (u32 i = 0; i < table.size(); ++i)
			if (std::string(table[i].name.c_str()) == name)
				return &table[i];
		return nullptr;
	};
	for (const char* name : {"DefaultFocusObject", "NavLeftObjectName", "NavRightObjectName", "NavDownObjectName",
			 "NavUpObjectName", "TemplateName", "WantFocus", "IsFocusOnHover", "Enabled", "HoverTrack", "Name"})
		EXPECT_NE(nullptr, find(name)) << name;
	find("DefaultFocusObject")->setter(control.get(), createPropertyDataString("Play"));
	EXPECT_EQ(nameId("Play"), control->getDefaultFocusObjectName());
	// The setter does not convert: an integer 1 is not a bool, so it switches the control off,
	// although enabled is the default.
	find("Enabled")->setter(control.get(), createPropertyDataInt(1));
	EXPECT_FALSE(control->isEnabled()) << "a value that is not a bool is false";
	EXPECT_EQ("Play", std::string(getPropertyText(find("DefaultFocusObject")->getter(control.get())).c_str()));

	// Defaults: only IsFocusOnHover is written.
	CRefHolder<ControlNode> fresh = adoptRef(new ControlNode(ContentReference(), nullptr, nullptr));
	CRefHolder<CPropertyContainer> written = adoptRef(new CPropertyContainer(nullptr));
	fresh->writeProperties(written.get());
	// Values equal to their default are left out, with "IsFocusOnHover" as the exception that is
	// written regardless.
	EXPECT_EQ(1, written->getItemCount());
	EXPECT_EQ(0, written->indexOf("IsFocusOnHover"));

	control->setNavUpObjectName(nameId("Up"));
	control->setHoverTrack(false);
	written = adoptRef(new CPropertyContainer(nullptr));
	control->writeProperties(written.get());
	// The written key is "DefaultFocusObjectName", while the property table calls the same value
	// "DefaultFocusObject". The two names are not interchangeable.
	EXPECT_EQ("Play", std::string(written->getString("DefaultFocusObjectName").c_str()));
	EXPECT_EQ("Up", std::string(written->getString("NavUpObjectName").c_str()));
	EXPECT_GE(written->indexOf("Enabled"), 0);
	EXPECT_GE(written->indexOf("HoverTrack"), 0);
	// "WantFocus" was not changed, so it is absent and indexOf() is negative. The reader below
	// then keeps its default of true.
	EXPECT_LT(written->indexOf("WantFocus"), 0);

	CRefHolder<ControlNode> read = adoptRef(new ControlNode(ContentReference(), nullptr, nullptr));
	read->readProperties(written.get());
	EXPECT_EQ(nameId("Play"), read->getDefaultFocusObjectName());
	EXPECT_EQ(nameId("Up"), read->getNavUpObjectName());
	EXPECT_FALSE(read->isEnabled());
	EXPECT_FALSE(read->getHoverTrack());
	EXPECT_TRUE(read->getWantFocus());

	CRefHolder<BaseNode> copy = adoptRef(control->clone());
	ControlNode* copied = nodeCast<ControlNode>(copy.get());
	ASSERT_NE(nullptr, copied);
	EXPECT_EQ(nameId("Up"), copied->getNavUpObjectName());
	EXPECT_FALSE(copied->isEnabled());
	EXPECT_FALSE(copied->isFocused());
}

TEST(SceneNodeBasics, IdentityChainAndOperationsWithoutAManager)
{
	CRefHolder<CNodeFactory> factory = adoptRef(new CNodeFactory);
	CRefHolder<BaseNode> made = adoptRef(factory->create(L"SceneNode", ContentReference()));
	ASSERT_TRUE(made);
	EXPECT_EQ(6, made->getTypeId());
	// A type also answers to the ids of its bases: a scene node is 6, 5 and 0. The reverse does
	// not hold, so the plain control below denies 6.
	for (s32 id : {6, 5, 0})
		EXPECT_TRUE(made->isOfType(id)) << id;
	CRefHolder<BaseNode> control = adoptRef(factory->create(L"ControlNode", ContentReference()));
	ASSERT_TRUE(control);
	EXPECT_EQ(5, control->getTypeId());
	EXPECT_FALSE(control->isOfType(6));
	// Cloning through a base pointer must keep the derived type and not produce a plain base node.
	CRefHolder<BaseNode> clone = adoptRef(made->clone());
	EXPECT_EQ(6, clone->getTypeId());

	CRefHolder<SceneNode> first = adoptRef(new SceneNode(ContentReference(), nullptr, nullptr));
	CRefHolder<SceneNode> second = adoptRef(new SceneNode(ContentReference(), nullptr, nullptr));
	const s32 count = first->getReferenceCount();
	second->setPreviousScene(first.get());
	// Setting the same scene again must neither add a second reference nor lose the first, hence
	// the count of exactly one more.
	second->setPreviousScene(first.get());
	EXPECT_EQ(count + 1, first->getReferenceCount()) << "held once";
	// Without a manager, navigation reports failure through its return value, false or null, and
	// the caller has to check it.
	EXPECT_FALSE(second->goBack(5));
	EXPECT_FALSE(second->goBackToType(6)) << "no manager";
	EXPECT_FALSE(first->openScene(second.get(), false));
	EXPECT_EQ(nullptr, first->openTemplateScene(1, core::array<core::stringw>(), L"", L"body"));
	EXPECT_EQ(nullptr, first->openSceneFile("Any.oscn", false)) << "no content manager";
	// Clearing the previous scene gives its reference back, which returns the count to where it
	// began.
	second->setPreviousScene(nullptr);
	EXPECT_EQ(count, first->getReferenceCount());
}
} // namespace
