/*
 * Checks how a SceneManager queues, orders and delivers the events its nodes post. Recorder nodes
 * write each event they are offered to a shared log, then may run a reaction that posts more, so
 * the log shows the exact order of delivery. Events wait until a pass is made, either directly by
 * processMessageQueue or by an update of an attached timer manager. Live-object counters on
 * events, nodes and managers show who still holds what, and each test must end with all of them at
 * zero.
 */
#include "content/CContentManager.h"
#include "core/CEventInput.h"
#include "core/CLogger.h"
#include "core/SceneNode.h"
#include "platform/CDeviceLinux.h"
#include "platform/CTimerManager.h"
#include "widgets/SceneManager.h"
#include "widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace fw;

namespace
{
// A node event that carries a label for the log.
class CLabelEvent : public CEventNode
{
public:
	FW_EVENT_TYPE(5000, CEventNode)
	explicit CLabelEvent(const std::string& label) : label(label) { ++s_alive; }
	~CLabelEvent() override { --s_alive; }

	std::string label;
	// Instances constructed less those destroyed, shared by the whole test program. A leak in one
	// test therefore also shows in the tests that run after it.
	static inline int s_alive = 0;
};

// Writes "<node>:<label>" for every event it is offered, then runs the test's reaction.
class CRecorderNode : public BaseNode
{
public:
	CRecorderNode(const char* name, BaseNode* parent, std::vector<std::string>& log) :
		BaseNode(ContentReference(), parent, nullptr), m_log(log)
	{
		setName(name);
		++s_alive;
	}
	~CRecorderNode() override { --s_alive; }

	// Logs first, reacts second and answers last, so whatever the reaction posts or logs comes
	// after this node's own entry.
	bool onEvent(CEvent* event) override
	{
		const CLabelEvent* labelled = dynamic_cast<const CLabelEvent*>(event);
		// Events of other classes are logged by type number behind a '#', which lets a test filter
		// them out.
		const std::string label = labelled ? labelled->label : "#" + std::to_string(event->getTypeId());
		m_log.push_back(std::string(getName().c_str()) + ":" + label);
		if (react)
			react(label);
		// A consumed label answers true without reaching the base class; everything else gets the
		// ordinary node's answer.
		return consumed.count(label) > 0 || BaseNode::onEvent(event);
	}

	// Runs in the middle of a delivery, so its posts count as made during the pass. It may be
	// empty.
	std::function<void(const std::string& label)> react;
	std::set<std::string> consumed;
	static inline int s_alive = 0;

private:
	std::vector<std::string>& m_log;
};

// Adds nothing but the counter, so that a test can tell when the manager is really destroyed.
class CCountedSceneManager : public SceneManager
{
public:
	CCountedSceneManager() { ++s_alive; }
	~CCountedSceneManager() override { --s_alive; }
	static inline int s_alive = 0;
};

// A manager with one scene:  Scene -> Panel -> (ButtonA, ButtonB).
class SceneManagerQueue : public ::testing::Test
{
protected:
	// The timer manager is created but not attached; a test that wants updates to deliver has to
	// call setTimerManager itself.
	SceneManagerQueue() : manager(adoptRef<SceneManager>(new CCountedSceneManager)), timers(adoptRef(new CTimerManager))
	{
		scene = adoptRef(new CRecorderNode("Scene", manager.get(), log));
		// Only the scene is attached by hand. The nodes created under it afterwards can post to
		// the same manager's queue.
		scene->attachToScene(manager.get(), nullptr);
		panel = adoptRef(new CRecorderNode("Panel", scene.get(), log));
		buttonA = adoptRef(new CRecorderNode("ButtonA", panel.get(), log));
		buttonB = adoptRef(new CRecorderNode("ButtonB", panel.get(), log));
		nodes = {{"Scene", scene.get()}, {"Panel", panel.get()}, {"ButtonA", buttonA.get()},
			{"ButtonB", buttonB.get()}};
	}

	// Releases everything here and not in the destructor, because the counters can be checked only
	// once the fixture's own references are gone.
	void TearDown() override
	{
		scene.release();
		panel.release();
		buttonA.release();
		buttonB.release();
		nodes.clear();
		manager.release();
		timers.release();
		EXPECT_EQ(0, CCountedSceneManager::s_alive);
		EXPECT_EQ(0, CRecorderNode::s_alive);
		EXPECT_EQ(0, CLabelEvent::s_alive);
	}

	// Posts as a node does: the poster lets go of its event at once.
	void post(const std::string& to, s32 mode, const std::string& label)
	{
		// Throws for a name that is not in the map, which is the case for a node a test has
		// erased.
		BaseNode* receiver = nodes.at(to);
		// ButtonA is the sender whoever receives, so this helper needs buttonA to be held. The
		// temporary holder lets go at the end of the statement, and from then on the queue's
		// reference alone keeps the event alive.
		buttonA->postEvent(receiver, mode, adoptRef<CEvent>(new CLabelEvent(label)).get());
	}

	// Declared first and so destroyed last: the nodes keep a reference to it.
	std::vector<std::string> log;
	CRefHolder<SceneManager> manager;
	CRefHolder<CTimerManager> timers;
	CRefHolder<CRecorderNode> scene, panel, buttonA, buttonB;
	// Plain pointers that keep nothing alive; entries must go when their nodes do.
	std::map<std::string, CRecorderNode*> nodes;
};

TEST_F(SceneManagerQueue, IsANodeOfItsOwnType)
{
	EXPECT_EQ(22, manager->getTypeId());
	EXPECT_TRUE(manager->isOfType(22));
	EXPECT_TRUE(manager->isOfType(0));
	EXPECT_FALSE(manager->isOfType(6));
	EXPECT_STREQ(L"SceneManager", manager->getClassName());
	EXPECT_STREQ(L"SceneManager", manager->getTypeName());
	const u32 keyboardMouseNode = EVENT_CATEGORY_KEYBOARD | EVENT_CATEGORY_MOUSE | EVENT_CATEGORY_NODE;
	// The manager listens to what an ordinary node does, plus the keyboard, mouse and node
	// categories.
	EXPECT_EQ(panel->getEventMask() | keyboardMouseNode, manager->getEventMask());
	EXPECT_EQ(0u, manager->getInterval());
	EXPECT_EQ(nullptr, manager->getTimerManager());

	const CRefHolder<BaseNode> copy = adoptRef(manager->clone());
	ASSERT_TRUE(dynamic_cast<SceneManager*>(copy.get()));
	// The copy brings the scene along as its child.
	EXPECT_EQ(1u, copy->getChildren().size());
	EXPECT_EQ(0u, static_cast<SceneManager*>(copy.get())->getInterval());
}

// Posts that a delivery makes: (label delivered first) -> posts to make then, in order.
struct SPost
{
	const char* to;
	s32 mode;
	const char* label;
};

// Runs each case in one pass over the same tree. Posts made between passes go to the back of the
// queue, while posts made by a handler go to the front, which is why the later of two such posts
// arrives first.
TEST_F(SceneManagerQueue, DeliveriesFollowTheQueueOrder)
{
	struct SCase
	{
		const char* name;
		std::vector<SPost> posts;
		// Keyed by the label whose delivery sets off the posts.
		std::map<std::string, std::vector<SPost>> reactions;
		std::set<std::string> consumedByButtonA;
		std::vector<std::string> expected;
	};
	// In the second case the queue holds A, B, C. Handling A puts X in front and then Y before it,
	// leaving Y, X, B, C. In the third, X adds Z at the front in turn, so Z still comes before B.
	const std::vector<SCase> cases = {
		{"between passes: first in, first out", {{"ButtonA", 0, "A"}, {"ButtonA", 0, "B"}, {"Panel", 0, "C"}}, {}, {},
			{"ButtonA:A", "ButtonA:B", "Panel:C"}},
		{"posted during a pass: next, the last posted first",
			{{"ButtonA", 0, "A"}, {"ButtonA", 0, "B"}, {"ButtonA", 0, "C"}},
			{{"A", {{"Panel", 0, "X"}, {"Panel", 0, "Y"}}}}, {},
			{"ButtonA:A", "Panel:Y", "Panel:X", "ButtonA:B", "ButtonA:C"}},
		{"chains settle within the pass", {{"ButtonA", 0, "A"}, {"ButtonB", 0, "B"}},
			{{"A", {{"Panel", 0, "X"}, {"Panel", 0, "Y"}}}, {"X", {{"Scene", 0, "Z"}}}}, {},
			{"ButtonA:A", "Panel:Y", "Panel:X", "Scene:Z", "ButtonB:B"}},
		{"route modes: self, self then down, down then self, self then up",
			{{"ButtonA", 0, "self"}, {"Panel", 1, "down"}, {"Panel", 2, "children-first"}, {"ButtonA", 3, "up"}}, {},
			{},
			{"ButtonA:self", "Panel:down", "ButtonB:down", "ButtonA:down", "ButtonB:children-first",
				"ButtonA:children-first", "Panel:children-first", "ButtonA:up", "Panel:up", "Scene:up"}},
		{"a consumed event goes no further", {{"Panel", 2, "taken"}, {"ButtonA", 3, "taken"}, {"ButtonA", 0, "after"}},
			{}, {"taken"}, {"ButtonB:taken", "ButtonA:taken", "ButtonA:taken", "ButtonA:after"}},
		{"a bubbling event arrives whole before what its handler posts", {{"ButtonA", 3, "A"}, {"ButtonB", 0, "B"}},
			{{"A", {{"Panel", 1, "X"}}}}, {},
			{"ButtonA:A", "Panel:A", "Scene:A", "Panel:X", "ButtonB:X", "ButtonA:X", "ButtonB:B"}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		log.clear();
		// Lets a label react once per case. A routed event visits several nodes, each with the
		// same reaction: in the last case A reaches three of them but X must be posted only once.
		std::set<std::string> reacted;
		for (auto& entry : nodes)
		{
			// Captures locals of this loop by reference, so the reaction is good for this round
			// only; the next round replaces it and the loop after the cases clears it.
			entry.second->react = [&, this](const std::string& label)
			{
				const auto found = c.reactions.find(label);
				if (found == c.reactions.end() || !reacted.insert(label).second)
					return;
				for (const SPost& p : found->second)
					post(p.to, p.mode, p.label);
			};
		}
		// In the case with "taken", ButtonB hears the event first, ButtonA stops it, and Panel,
		// which would come last, gets nothing. The event sent upwards ends at ButtonA straight
		// away.
		buttonA->consumed = c.consumedByButtonA;
		for (const SPost& p : c.posts)
			post(p.to, p.mode, p.label);
		// Counts posts, not receivers: an event routed through several nodes is a single entry.
		EXPECT_EQ(c.posts.size(), manager->getQueuedMessageCount());
		EXPECT_TRUE(log.empty()) << "nothing is delivered before the pass";
		EXPECT_TRUE(manager->processMessageQueue());
		EXPECT_EQ(c.expected, log);
		EXPECT_EQ(0u, manager->getQueuedMessageCount());
		EXPECT_FALSE(manager->isProcessingMessages());
	}
	// The reactions refer to variables that are gone by now and must not survive into the
	// tear-down.
	for (auto& entry : nodes)
		entry.second->react = nullptr;
	buttonA->consumed.clear();
}

TEST_F(SceneManagerQueue, OnePassPerUpdateOfTheAttachedRunningTimerManager)
{
	post("ButtonA", 0, "A");
	timers->update(10);
	EXPECT_TRUE(log.empty()) << "not attached: the events wait";

	manager->setTimerManager(timers.get());
	EXPECT_EQ(timers.get(), manager->getTimerManager());
	// Attaching the same timer manager again must not add a second timer, which would mean two
	// passes per update.
	manager->setTimerManager(timers.get());
	EXPECT_EQ(1u, timers->getTimerCount()) << "attached once";
	post("ButtonA", 0, "B");
	EXPECT_TRUE(log.empty());
	// Delivers B together with A, which had been waiting since before the manager was attached.
	timers->update(10);
	EXPECT_EQ((std::vector<std::string>{"ButtonA:A", "ButtonA:B"}), log);

	// A post made between updates waits for the next one; every update makes one pass.
	log.clear();
	post("Panel", 0, "C");
	timers->setRunning(false);
	timers->update(10);
	EXPECT_TRUE(log.empty()) << "a stopped timer manager delivers nothing";
	timers->setRunning(true);
	// One millisecond is enough: with an interval of 0 the manager is called at every update.
	timers->update(1);
	EXPECT_EQ((std::vector<std::string>{"Panel:C"}), log);
	post("Panel", 0, "D");
	timers->update(1);
	EXPECT_EQ((std::vector<std::string>{"Panel:C", "Panel:D"}), log);

	// A pass asked for from a handler leaves the delivery to the pass that runs.
	log.clear();
	buttonA->react = [this](const std::string& label)
	{
		if (label == "E")
		{
			// The inner call returns true without starting a pass inside the pass, and F is left
			// to the outer one.
			EXPECT_TRUE(manager->processMessageQueue());
		}
	};
	post("ButtonA", 0, "E");
	post("ButtonA", 0, "F");
	timers->update(10);
	buttonA->react = nullptr;
	EXPECT_EQ((std::vector<std::string>{"ButtonA:E", "ButtonA:F"}), log);

	manager->setTimerManager(nullptr);
	EXPECT_EQ(nullptr, manager->getTimerManager());
	post("ButtonA", 0, "G");
	timers->update(10);
	// Still just E and F: after detaching, an update no longer reaches the queue.
	EXPECT_EQ(2u, log.size());
	EXPECT_EQ(0u, timers->getTimerCount());
	// Detaching does not empty the queue. G stays in it undelivered, and the tear-down checks that
	// it is freed with the manager.
	EXPECT_EQ(1u, manager->getQueuedMessageCount());
}

TEST_F(SceneManagerQueue, QueueKeepsReceiversAndEventsAliveUntilDelivery)
{
	post("ButtonA", 0, "A");
	post("ButtonA", 3, "B");
	// Both holders in post are gone by now, so these two are alive through the queue alone.
	EXPECT_EQ(2, CLabelEvent::s_alive) << "the queue holds the events its posters let go";

	// The button leaves the tree and its last outside reference goes before the pass.
	panel->removeChild(buttonA.get());
	// The map's plain pointer goes before the node's last outside reference does.
	nodes.erase("ButtonA");
	buttonA.release();
	// Scene, Panel and ButtonB, and ButtonA, which neither the tree nor the fixture holds any
	// more.
	EXPECT_EQ(4, CRecorderNode::s_alive) << "the queue still holds the button";

	EXPECT_TRUE(manager->processMessageQueue());
	// Out of the tree, the bubbling event ends at the button.
	EXPECT_EQ((std::vector<std::string>{"ButtonA:A", "ButtonA:B"}), log);
	EXPECT_EQ(3, CRecorderNode::s_alive) << "released after its delivery";
	EXPECT_EQ(0, CLabelEvent::s_alive);
}

// A node may ask for its own removal while it handles an event; it leaves the tree only when the
// pass is over, so the rest of the queue is still delivered.
TEST_F(SceneManagerQueue, NodesScheduledForRemovalLeaveAfterThePass)
{
	scene->react = [this](const std::string& label)
	{
		if (label != "close")
			return;
		manager->scheduleRemoval(scene.get());
		// Posted during the pass, so it overtakes "queued", and it bubbles from ButtonB through
		// Panel up to the scene that is about to go.
		post("ButtonB", 3, "late");
	};
	post("Scene", 0, "close");
	post("Panel", 0, "queued");
	EXPECT_TRUE(manager->processMessageQueue());
	scene->react = nullptr;
	// The scene still takes events in the pass that removes it.
	EXPECT_EQ((std::vector<std::string>{"Scene:close", "ButtonB:late", "Panel:late", "Scene:late", "Panel:queued"}),
		log);
	EXPECT_TRUE(manager->getChildren().empty());
	EXPECT_EQ(nullptr, scene->getParent());
	// Removing the scene cuts its whole subtree off from the manager, not just the top node.
	EXPECT_EQ(nullptr, buttonB->getSceneManager());

	// Outside a pass, the next pass does it.
	const CRefHolder<CRecorderNode> other = adoptRef(new CRecorderNode("Other", manager.get(), log));
	manager->scheduleRemoval(other.get());
	// A null node is accepted and has no effect.
	manager->scheduleRemoval(nullptr);
	EXPECT_EQ(manager.get(), other->getParent());
	// The queue is empty here, yet the pass still carries out the removal.
	manager->processMessageQueue();
	EXPECT_EQ(nullptr, other->getParent());
}

TEST_F(SceneManagerQueue, DestroyedManagerReleasesQueuedEventsUndelivered)
{
	post("ButtonA", 0, "A");
	post("Scene", 3, "B");
	// Posted to the manager itself, as a scene posts to its parent: this must not keep it alive.
	scene->postEventToParent(0, adoptRef<CEvent>(new CLabelEvent("to the manager")).get());
	EXPECT_EQ(3u, manager->getQueuedMessageCount());
	manager->setTimerManager(timers.get());
	// Attaching and detaching once must leave no reference behind, or the release below would not
	// destroy the manager.
	manager->setTimerManager(nullptr);
	// With the fixture's references gone, the tree and the queue are what still holds the nodes.
	scene.release();
	panel.release();
	buttonA.release();
	buttonB.release();
	nodes.clear();

	// Drops the last reference. The destructor has to release the events and their receivers
	// without calling a handler, so the log stays empty.
	manager.release();
	EXPECT_EQ(0, CCountedSceneManager::s_alive);
	EXPECT_TRUE(log.empty());
	EXPECT_EQ(0, CRecorderNode::s_alive);
	EXPECT_EQ(0, CLabelEvent::s_alive);
}

TEST_F(SceneManagerQueue, ReplacedScenesLoseWhatWasQueuedForThemTheNewSceneKeepsItsOwn)
{
	const CRefHolder<SceneNode> next = adoptRef(new SceneNode(ContentReference(), nullptr, nullptr));
	const CRefHolder<CRecorderNode> inNext = adoptRef(new CRecorderNode("InNext", next.get(), log));
	post("ButtonA", 0, "old button");
	post("Scene", 3, "old scene");
	scene->postEventToParent(0, adoptRef<CEvent>(new CLabelEvent("to the manager")).get());
	// The one event here whose receiver belongs to the coming scene, and the one label that should
	// be heard after the change.
	buttonA->postEvent(inNext.get(), 0, adoptRef<CEvent>(new CLabelEvent("new")).get());
	ASSERT_EQ(4u, manager->getQueuedMessageCount());

	// The labelled events only: the new scene also hears of its own arrival.
	auto labelled = [this]
	{
		std::vector<std::string> heard;
		for (const std::string& entry : log)
			if (entry.find('#') == std::string::npos)
				heard.push_back(entry);
		return heard;
	};
	// The change of scene comes before any pass, so the labels meant for the old scene must be
	// discarded instead of delivered late.
	ASSERT_TRUE(manager->setActiveScene(next.get()));
	manager->processMessageQueue();
	EXPECT_EQ(std::vector<std::string>{"InNext:new"}, labelled());

	// Emptied: the old scenes hear nothing more.
	post("Panel", 0, "after");
	ASSERT_TRUE(manager->setActiveScene(nullptr));
	// The queue is already empty when the call returns, without waiting for the next pass.
	EXPECT_EQ(0u, manager->getQueuedMessageCount());
	manager->processMessageQueue();
	EXPECT_EQ(std::vector<std::string>{"InNext:new"}, labelled());
}

TEST_F(SceneManagerQueue, TimerManagerKeepsTheManagerOnlyWhileOthersDo)
{
	manager->setTimerManager(timers.get());
	post("ButtonA", 0, "A");
	// The fixture's reference goes while an event is still queued, so this one does not destroy
	// the manager.
	manager.release();
	EXPECT_EQ(1, CCountedSceneManager::s_alive) << "the timer manager holds it";
	// The manager makes its pass first and is let go afterwards, all within this update.
	timers->update(10);
	EXPECT_EQ((std::vector<std::string>{"ButtonA:A"}), log) << "its last pass still delivers";
	EXPECT_EQ(0, CCountedSceneManager::s_alive);
	EXPECT_EQ(0u, timers->getTimerCount());
}

TEST_F(SceneManagerQueue, RoutesThroughItsScenes)
{
	const CRefHolder<CRecorderNode> second = adoptRef(new CRecorderNode("Second", manager.get(), log));
	// A second scene next to the first, to show where routing crosses from one to the other.
	second->attachToScene(manager.get(), nullptr);

	// Down: scenes first to last (inside a scene, last child first), until one consumes.
	const CRefHolder<CEvent> down = adoptRef<CEvent>(new CLabelEvent("down"));
	// False because nobody consumes it, so the event gets all the way to the last scene.
	EXPECT_FALSE(manager->routeEvent(ROUTE_SELF_DOWN, down.get()));
	EXPECT_EQ((std::vector<std::string>{"Scene:down", "Panel:down", "ButtonB:down", "ButtonA:down", "Second:down"}),
		log);
	log.clear();
	scene->consumed.insert("down");
	// Children come before their parent in this mode, so the first scene consumes only after its
	// whole subtree has heard the event, and Second is never asked.
	EXPECT_TRUE(manager->routeEvent(ROUTE_DOWN_SELF, down.get()));
	EXPECT_EQ((std::vector<std::string>{"ButtonB:down", "ButtonA:down", "Panel:down", "Scene:down"}), log);
	scene->consumed.clear();

	// Input goes only to an active scene, and there is none.
	log.clear();
	const CRefHolder<CEvent> click = adoptRef<CEvent>(new CEventInputMouseLeftDown(10, 10));
	// Scene and Second are children of the manager but were never made the active scene, so
	// neither hears the click.
	EXPECT_FALSE(manager->routeEvent(ROUTE_SELF_DOWN, click.get()));
	EXPECT_TRUE(log.empty());

	// Up: events bubbling out of a scene stop at a top-level manager, consumed.
	const CRefHolder<CEvent> up = adoptRef<CEvent>(new CLabelEvent("up"));
	// True although no recorder consumed it: the manager ends the route itself when it has no
	// parent.
	EXPECT_TRUE(buttonA->routeEvent(ROUTE_SELF_UP, up.get()));
	EXPECT_EQ((std::vector<std::string>{"ButtonA:up", "Panel:up", "Scene:up"}), log);

	// A manager inside another tree passes them on to its parent.
	log.clear();
	const CRefHolder<CRecorderNode> outer = adoptRef(new CRecorderNode("Outer", nullptr, log));
	outer->addChild(manager.get());
	// The same route now runs on into Outer, and since nobody there consumes the event the answer
	// becomes false.
	EXPECT_FALSE(buttonA->routeEvent(ROUTE_SELF_UP, up.get()));
	EXPECT_EQ((std::vector<std::string>{"ButtonA:up", "Panel:up", "Scene:up", "Outer:up"}), log);

	// Nested in another manager's tree, its scenes are not told of that manager's attachments.
	log.clear();
	manager->attachToScene(manager.get(), nullptr);
	const CRefHolder<CEvent> attached = adoptRef<CEvent>(new CEventNodeAttached(manager.get()));
	// Although its two scenes are still in place, the event is not passed down to them and the log
	// stays empty.
	EXPECT_FALSE(manager->routeDown(ROUTE_SELF_DOWN, attached.get()));
	EXPECT_TRUE(log.empty());
	// The manager outlives this test's local Outer, so it leaves the tree while its parent still
	// exists.
	outer->removeChild(manager.get());
}

} // namespace
