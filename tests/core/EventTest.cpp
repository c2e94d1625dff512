/*
 * Checks how event receivers dispatch: type tests, event maps, listener order, routing modes,
 * category masks, lifetime and the live count. The test's listeners, handlers and routers append a
 * name to a Trace as they run, so comparing the trace with an expected list proves both who was
 * asked and in which order, while the returned bool shows whether the event was consumed. They
 * hold the Trace by reference, and a listener writes to it even from its destructor, so each test
 * declares its Trace before the objects that use it.
 */
#include "core/CEventReceiver.h"
#include "core/CRefHolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fw;

namespace
{
typedef std::vector<std::string> Trace;

// A control event and one derived from it, as node events are.
class CEventPressBase : public CEvent
{
public:
	FW_EVENT_TYPE(44, CEvent)
	CEventPressBase() : CEvent(EVENT_CATEGORY_NODE) {}
};

// Has no constructor of its own, so its category is the node category set by the base.
class CEventPressDerived : public CEventPressBase
{
public:
	FW_EVENT_TYPE(45, CEventPressBase)
};

// Unrelated to 44 and 45 both in id and in category, which gives the type tests and the mask test
// an event to refuse.
class CEventOther : public CEvent
{
public:
	FW_EVENT_TYPE(4096, CEvent)
	CEventOther() : CEvent(EVENT_CATEGORY_GAME_MESSAGE) {}
};

// Answers every event with a fixed result, running an optional action first.
class CListener : public CEventReceiver
{
public:
	CListener(const std::string& name, Trace& trace, bool answer = false) :
		m_name(name), m_trace(trace), m_answer(answer)
	{
	}
	// Recording the destruction lets a test see at which point of a dispatch a listener dies, not
	// just that it does.
	~CListener() override { m_trace.push_back(m_name + ":destroyed"); }

	bool onEvent(CEvent*) override
	{
		// Recorded before the action runs, so whatever the action causes, such as a destruction,
		// comes later in the trace.
		m_trace.push_back(m_name);
		if (action)
			action();
		return m_answer;
	}

	std::function<void()> action;

private:
	std::string m_name;
	Trace& m_trace;
	bool m_answer;
};

// A class with an event map: handles 44 itself.
class CMapped : public CEventReceiver
{
public:
	explicit CMapped(Trace& trace) : m_trace(trace) {}

	// Dispatch reaches the map through this virtual method, so a class with its own map must
	// override it; a subclass that doesn't, such as CDying below, keeps using this one.
	const EventMap& getEventMap() const override { return getClassEventMap(); }
	static const EventMap& getClassEventMap()
	{
		// Built once, on the first call. The base's map is fetched inside the initialiser, so it
		// is complete before this one is derived from it. No id is written here: the key 44 comes
		// from the handler given to eventMapEntry, which takes a CEventPressBase.
		static const EventMap map =
			makeEventMap(CEventReceiver::getClassEventMap(), {eventMapEntry<&CMapped::onPress>()});
		return map;
	}

	std::function<void()> action;
	bool answer = false;

protected:
	bool onPress(CEventPressBase*)
	{
		m_trace.push_back("handler");
		if (action)
			action();
		return answer;
	}

	Trace& m_trace;
};

// Extends its base's map: replaces the handler of 44 and adds one for 45.
class CMappedDerived : public CMapped
{
public:
	using CMapped::CMapped;

	const EventMap& getEventMap() const override { return getClassEventMap(); }
	static const EventMap& getClassEventMap()
	{
		// The base's map already holds 44, so the first entry replaces its handler and only the
		// second adds a key: two entries, not three.
		static const EventMap map = makeEventMap(CMapped::getClassEventMap(),
			{eventMapEntry<&CMappedDerived::onPressReplaced>(), eventMapEntry<&CMappedDerived::onDerived>()});
		return map;
	}

private:
	bool onPressReplaced(CEventPressBase*)
	{
		m_trace.push_back("derived handler 44");
		return true;
	}
	bool onDerived(CEventPressDerived*)
	{
		m_trace.push_back("derived handler 45");
		return true;
	}
};

template <class T>
CRefHolder<CEvent> makeEvent()
{
	// The holder takes over the reference the new event starts with. Where a test passes
	// makeEvent<T>().get() straight to a call, the temporary holder lives to the end of that full
	// expression, so the event outlasts the dispatch.
	return CRefHolder<CEvent>::adopted(new T);
}
} // namespace

TEST(Event, TypeTestAcceptsOwnIdAncestorsAndZero)
{
	const CRefHolder<CEvent> derived = makeEvent<CEventPressDerived>();
	EXPECT_EQ(45, derived->getTypeId());
	EXPECT_TRUE(derived->isOfType(45));
	EXPECT_TRUE(derived->isOfType(44));
	EXPECT_TRUE(derived->isOfType(0));
	EXPECT_FALSE(derived->isOfType(46));
	EXPECT_FALSE(derived->isOfType(4096));
	EXPECT_EQ(static_cast<u32>(EVENT_CATEGORY_NODE), derived->getCategory());
	// Both event classes return this same text, so the class name can't tell event types apart;
	// the type id has to.
	EXPECT_STREQ(L"#thisClassName", derived->getClassName());
	EXPECT_STREQ(L"#thisClassName", makeEvent<CEventOther>()->getClassName());
}

TEST(Event, MapLooksUpTheExactTypeId)
{
	Trace trace;
	CRefHolder<CMapped> receiver = adoptRef(new CMapped(trace));
	// With a handler that accepts, a false result below can only mean that no handler was found.
	receiver->answer = true;
	EXPECT_TRUE(receiver->onEvent(makeEvent<CEventPressBase>().get()));
	// 45 is a 44, but the map holds only 44.
	EXPECT_FALSE(receiver->onEvent(makeEvent<CEventPressDerived>().get()));
	EXPECT_EQ(Trace({"handler"}), trace);
}

TEST(Event, ClassMapExtendsItsBase)
{
	Trace trace;
	CRefHolder<CMappedDerived> derived = adoptRef(new CMappedDerived(trace));
	EXPECT_TRUE(derived->onEvent(makeEvent<CEventPressBase>().get()));
	EXPECT_TRUE(derived->onEvent(makeEvent<CEventPressDerived>().get()));
	EXPECT_EQ(Trace({"derived handler 44", "derived handler 45"}), trace);

	// The base's map is untouched.
	EXPECT_EQ(1u, CMapped::getClassEventMap().size());
	EXPECT_EQ(2u, CMappedDerived::getClassEventMap().size());
	EXPECT_TRUE(CEventReceiver::getClassEventMap().empty());

	// Starts with an entry neither map has. The first copy adds 44, the second adds only 45
	// because 44 is taken, so three entries remain: 1, 44 and 45.
	EventMap map = {{1, nullptr}};
	copyEventMap(map, CMapped::getClassEventMap());
	copyEventMap(map, CMappedDerived::getClassEventMap());
	EXPECT_EQ(CMapped::getClassEventMap().at(44), map.at(44)); // entries already there are kept
	EXPECT_EQ(nullptr, map.at(1));
	EXPECT_EQ(3u, map.size());
}

TEST(Event, DispatchOrderAndConsumption)
{
	struct SCase
	{
		const char* name;
		bool preAnswer;
		bool handlerAnswer;
		bool postAnswer;
		Trace expected;
		bool consumed;
	};
	// The first true answer ends the dispatch, and nobody after it is asked. pre2 and post2 always
	// decline, so their names in a trace show that the walk went past pre1 or post1.
	const SCase cases[] = {
		{"nobody takes it", false, false, false, {"pre1", "pre2", "handler", "post1", "post2"}, false},
		{"pre-listener takes it", true, false, false, {"pre1"}, true},
		{"handler takes it", false, true, false, {"pre1", "pre2", "handler"}, true},
		{"post-listener takes it", false, false, true, {"pre1", "pre2", "handler", "post1"}, true},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		Trace trace;
		CRefHolder<CMapped> receiver = adoptRef(new CMapped(trace));
		receiver->answer = c.handlerAnswer;
		CRefHolder<CListener> pre1 = adoptRef(new CListener("pre1", trace, c.preAnswer));
		CRefHolder<CListener> pre2 = adoptRef(new CListener("pre2", trace));
		CRefHolder<CListener> post1 = adoptRef(new CListener("post1", trace, c.postAnswer));
		CRefHolder<CListener> post2 = adoptRef(new CListener("post2", trace));
		receiver->addPreListener(pre1.get());
		receiver->addPreListener(pre2.get());
		receiver->addPostListener(post1.get());
		receiver->addPostListener(post2.get());

		EXPECT_EQ(c.consumed, receiver->onEvent(makeEvent<CEventPressBase>().get()));
		EXPECT_EQ(c.expected, trace);
		// The holders are released in reverse order, listeners before the receiver, so the
		// listeners leave the lists while they still exist.
		receiver->removePreListener(pre1.get());
		receiver->removePreListener(pre2.get());
		receiver->removePostListener(post1.get());
		receiver->removePostListener(post2.get());
	}
}

TEST(Event, PostListenerAddedByTheHandlerWaitsWhenTheListWasEmpty)
{
	Trace trace;
	CRefHolder<CMapped> receiver = adoptRef(new CMapped(trace));
	CRefHolder<CListener> late = adoptRef(new CListener("late", trace));
	// Captures the holders by reference, so the action stored in the receiver adds no reference to
	// the receiver itself and can't keep it alive.
	receiver->action = [&] { receiver->addPostListener(late.get()); };
	receiver->onEvent(makeEvent<CEventPressBase>().get());
	EXPECT_EQ(Trace({"handler"}), trace);

	// With a post-listener already there, the list as it stands after the handler is asked.
	trace.clear();
	receiver->action = nullptr;
	CRefHolder<CListener> second = adoptRef(new CListener("second", trace));
	// late is still registered from the first dispatch, so the list isn't empty when this event
	// arrives, and second is asked for the very event during which it was added.
	receiver->action = [&] { receiver->addPostListener(second.get()); };
	receiver->onEvent(makeEvent<CEventPressBase>().get());
	EXPECT_EQ(Trace({"handler", "late", "second"}), trace);
	receiver->removePostListener(late.get());
	receiver->removePostListener(second.get());
}

TEST(Event, ListenersChangedDuringTheWalk)
{
	Trace trace;
	CRefHolder<CMapped> receiver = adoptRef(new CMapped(trace));
	// Plain pointers, because the actions and the end of the test give up each listener's one
	// reference with drop(); a holder would release it a second time.
	CListener* first = new CListener("first", trace);
	CListener* second = new CListener("second", trace);
	CListener* third = new CListener("third", trace);
	CListener* added = new CListener("added", trace);
	receiver->addPreListener(first);
	receiver->addPreListener(second);
	receiver->addPreListener(third);

	// The first destroys the second (which leaves the list first, as listeners must) and adds one;
	// the third removes itself and is destroyed while it runs.
	first->action = [&]
	{
		receiver->removePreListener(second);
		second->drop();
		receiver->addPreListener(added);
	};
	third->action = [&]
	{
		receiver->removePreListener(third);
		third->drop();
	};
	receiver->onEvent(makeEvent<CEventPressBase>().get());
	// Removing second doesn't make the walk skip third, and added isn't asked until the next
	// event.
	EXPECT_EQ(Trace({"first", "second:destroyed", "third", "third:destroyed", "handler"}), trace);

	trace.clear();
	// The action must not run again: it would drop second, which is already destroyed.
	first->action = nullptr;
	receiver->onEvent(makeEvent<CEventPressBase>().get());
	EXPECT_EQ(Trace({"first", "added", "handler"}), trace);

	receiver->removePreListener(first);
	receiver->removePreListener(added);
	first->drop();
	added->drop();
}

TEST(Event, ListenerMayDestroyTheReceiverItListensTo)
{
	Trace trace;
	// Not in a holder, since the pre-listener drops the only reference the test has. Once onEvent
	// returns the receiver is gone, so the listeners are not removed from it afterwards.
	CMapped* receiver = new CMapped(trace);
	CRefHolder<CListener> pre = adoptRef(new CListener("pre", trace));
	CRefHolder<CListener> post = adoptRef(new CListener("post", trace));
	receiver->addPreListener(pre.get());
	receiver->addPostListener(post.get());
	pre->action = [&] { receiver->drop(); };
	// The receiver lives to the end of its dispatch.
	EXPECT_FALSE(receiver->onEvent(makeEvent<CEventPressBase>().get()));
	EXPECT_EQ(Trace({"pre", "handler", "post"}), trace);
}

TEST(Event, ListenerListsAppendAndRemoveTheFirstEntry)
{
	Trace trace;
	CRefHolder<CEventReceiver> receiver = adoptRef(new CEventReceiver);
	CRefHolder<CListener> a = adoptRef(new CListener("a", trace));
	CRefHolder<CListener> b = adoptRef(new CListener("b", trace));
	receiver->addPreListener(a.get());
	receiver->addPreListener(b.get());
	// A listener may be listed twice. Removing a from a, b, a takes out the first entry only and
	// leaves b, a.
	receiver->addPreListener(a.get());
	receiver->removePreListener(a.get());
	ASSERT_EQ(2u, receiver->getPreListeners().size());
	EXPECT_EQ(b.get(), receiver->getPreListeners()[0]);
	EXPECT_EQ(a.get(), receiver->getPreListeners()[1]);
	receiver->removePreListener(nullptr); // absent: nothing happens
	EXPECT_EQ(2u, receiver->getPreListeners().size());
	receiver->addPostListener(nullptr);
	EXPECT_TRUE(receiver->getPostListeners().empty());
	// A receiver without a map declines whatever its listeners say.
	EXPECT_FALSE(receiver->onEvent(makeEvent<CEventPressBase>().get()));
	// The pre-listeners b and a are still registered, so the empty trace shows that they weren't
	// even asked.
	EXPECT_TRUE(trace.empty());
}

namespace
{
// Records the three steps of routing; each answers as told.
class CRouter : public CEventReceiver
{
public:
	explicit CRouter(Trace& trace) : m_trace(trace) {}
	bool onEvent(CEvent*) override
	{
		m_trace.push_back("self");
		return selfAnswer;
	}
	// The mode goes into the trace, so "down1" or "up3" also proves that the neighbour receives
	// the same mode routeEvent was given.
	bool routeUp(s32 mode, CEvent*) override
	{
		m_trace.push_back("up" + std::to_string(mode));
		return upAnswer;
	}
	bool routeDown(s32 mode, CEvent*) override
	{
		m_trace.push_back("down" + std::to_string(mode));
		return downAnswer;
	}
	bool selfAnswer = false;
	bool upAnswer = false;
	bool downAnswer = false;

private:
	Trace& m_trace;
};
} // namespace

TEST(Event, RouteModes)
{
	struct SCase
	{
		s32 mode;
		bool selfAnswer;
		bool neighbourAnswer; // of routeUp or routeDown
		Trace expected;
		bool consumed;
	};
	// The second step runs only if the first declines: ROUTE_DOWN_SELF with both accepting records
	// just "down2". A mode outside the known ones, 5 or -1, runs no step and returns false even
	// though each step would accept.
	const SCase cases[] = {
		{ROUTE_SELF, false, true, {"self"}, false},
		{ROUTE_SELF, true, false, {"self"}, true},
		{ROUTE_SELF_DOWN, false, true, {"self", "down1"}, true},
		{ROUTE_SELF_DOWN, true, true, {"self"}, true},
		{ROUTE_SELF_DOWN, false, false, {"self", "down1"}, false},
		{ROUTE_DOWN_SELF, false, false, {"down2", "self"}, false},
		{ROUTE_DOWN_SELF, true, true, {"down2"}, true},
		{ROUTE_SELF_UP, false, true, {"self", "up3"}, true},
		{ROUTE_SELF_UP, true, true, {"self"}, true},
		{ROUTE_UP_SELF, false, false, {"up4", "self"}, false},
		{ROUTE_UP_SELF, true, true, {"up4"}, true},
		{5, true, true, {}, false},
		{-1, true, true, {}, false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "mode " << c.mode << " self " << c.selfAnswer);
		Trace trace;
		CRefHolder<CRouter> router = adoptRef(new CRouter(trace));
		router->selfAnswer = c.selfAnswer;
		// Both directions get the same answer, so a step taken the wrong way shows up in the trace
		// rather than in the result.
		router->upAnswer = c.neighbourAnswer;
		router->downAnswer = c.neighbourAnswer;
		EXPECT_EQ(c.consumed, router->routeEvent(c.mode, makeEvent<CEventPressBase>().get()));
		EXPECT_EQ(c.expected, trace);
	}
}

TEST(Event, DefaultsDeclineAndMasksFilter)
{
	CRefHolder<CEventReceiver> receiver = adoptRef(new CEventReceiver);
	const CRefHolder<CEvent> event = makeEvent<CEventPressBase>();
	for (s32 mode = ROUTE_SELF; mode <= ROUTE_UP_SELF; ++mode)
		EXPECT_FALSE(receiver->routeEvent(mode, event.get()));

	// A new receiver has an empty mask and so accepts no category until one is set.
	EXPECT_EQ(0u, receiver->getEventMask());
	EXPECT_FALSE(receiver->acceptsEvent(event.get()));
	// An event passes if its category is among the mask's bits: the node event does, the game
	// message doesn't.
	receiver->setEventMask(EVENT_CATEGORY_MOUSE | EVENT_CATEGORY_NODE);
	EXPECT_TRUE(receiver->acceptsEvent(event.get()));
	EXPECT_FALSE(receiver->acceptsEvent(makeEvent<CEventOther>().get()));
	EXPECT_FALSE(receiver->acceptsEvent(nullptr));
}

TEST(Event, ReceiverMayDispatchFromItsDestructor)
{
	class CDying : public CMapped
	{
	public:
		using CMapped::CMapped;
		// Here the reference count has already run out, yet the dispatch takes and releases a hold
		// of its own. That release must not start a second destruction, which would dispatch again
		// and put another "handler" in the trace.
		~CDying() override { onEvent(makeEvent<CEventPressBase>().get()); }
	};
	Trace trace;
	CDying* dying = new CDying(trace);
	dying->drop(); // destroyed once, not again by the dispatch's hold
	EXPECT_EQ(Trace({"handler"}), trace);
}

// The live count follows every receiver made, copied and destroyed, so that a long run can tell
// objects never released from a cache that settles.
TEST(Event, TheLiveCountFollowsReceiversMadeCopiedAndDestroyed)
{
	class CPlain : public CEventReceiver
	{
	};
	// The count covers the receivers of the whole program, so the test compares with the value at
	// its start instead of with zero.
	const u32 before = CEventReceiver::getLiveCount();
	{
		CRefHolder<CPlain> first = adoptRef(new CPlain);
		first->setEventMask(7);
		EXPECT_EQ(before + 1, CEventReceiver::getLiveCount());
		// Copying takes over the mask but not the reference count, and the copy counts as one more
		// live receiver.
		CRefHolder<CPlain> copy = adoptRef(new CPlain(*first));
		EXPECT_EQ(before + 2, CEventReceiver::getLiveCount());
		EXPECT_EQ(7u, copy->getEventMask());
		EXPECT_EQ(1, copy->getReferenceCount()) << "a copy starts with its own reference";
		*copy = *first;
		// Assignment makes no new object, so the count stays at two above the start.
		EXPECT_EQ(before + 2, CEventReceiver::getLiveCount());
	}
	EXPECT_EQ(before, CEventReceiver::getLiveCount());
}
