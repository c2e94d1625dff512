#include "core/CEventReceiver.h"

#include "core/CEventInput.h"

namespace fw
{
namespace
{
s32 findListener(const core::array<CEventReceiver*>& list, const CEventReceiver* listener)
{
	for (u32 i = 0; i < list.size(); ++i)
		if (list[i] == listener)
			return static_cast<s32>(i);
	return -1;
}

void removeFirst(core::array<CEventReceiver*>& list, const CEventReceiver* listener)
{
	const s32 index = findListener(list, listener);
	if (index >= 0)
		list.erase(static_cast<u32>(index));
}

// Keeps a receiver alive for a call. One that is already being destroyed (count 0, an event sent
// from its destructor) is not held: the hold would end in a second destruction.
class CHoldForCall
{
public:
	explicit CHoldForCall(CEventReceiver* receiver) : m_receiver(receiver->getReferenceCount() > 0 ? receiver : nullptr)
	{
		if (m_receiver)
			m_receiver->grab();
	}
	~CHoldForCall()
	{
		if (m_receiver)
			m_receiver->drop();
	}
	CHoldForCall(const CHoldForCall&) = delete;
	CHoldForCall& operator=(const CHoldForCall&) = delete;

private:
	CEventReceiver* m_receiver;
};
} // namespace

void copyEventMap(EventMap& map, const EventMap& base)
{
	for (const EventMapEntry& entry : base)
		map.insert(entry);
}

bool CEventReceiver::onEvent(CEvent* event)
{
	const EventMap& map = getEventMap();
	if (&map == &getClassEventMap())
		return false;
	return dispatchEvent(map, event);
}

bool CEventReceiver::routeUp(s32, CEvent*)
{
	return false;
}

bool CEventReceiver::routeDown(s32, CEvent*)
{
	return false;
}

bool CEventReceiver::routeEvent(s32 mode, CEvent* event)
{
	switch (mode)
	{
	case ROUTE_SELF:
		return onEvent(event);
	case ROUTE_SELF_DOWN:
		return onEvent(event) || routeDown(mode, event);
	case ROUTE_DOWN_SELF:
		return routeDown(mode, event) || onEvent(event);
	case ROUTE_SELF_UP:
		return onEvent(event) || routeUp(mode, event);
	case ROUTE_UP_SELF:
		return routeUp(mode, event) || onEvent(event);
	default:
		return false;
	}
}

CEventReceiver& CEventReceiver::operator=(const CEventReceiver& other)
{
	if (this == &other)
		return *this;
	m_eventMask = other.m_eventMask;
	if (other.m_listeners)
		listeners() = *other.m_listeners;
	else if (m_listeners)
	{
		// Cleared, not freed: a dispatch running on this receiver may be walking them.
		m_listeners->pre.clear();
		m_listeners->post.clear();
	}
	return *this;
}

const CEventReceiver::ListenerList& CEventReceiver::noListeners()
{
	static const ListenerList empty;
	return empty;
}

CEventReceiver::SListeners& CEventReceiver::listeners()
{
	if (!m_listeners)
		m_listeners.reset(new SListeners);
	return *m_listeners;
}

void CEventReceiver::addPreListener(CEventReceiver* listener)
{
	if (listener)
		listeners().pre.push_back(listener);
}

void CEventReceiver::removePreListener(CEventReceiver* listener)
{
	if (m_listeners)
		removeFirst(m_listeners->pre, listener);
}

void CEventReceiver::addPostListener(CEventReceiver* listener)
{
	if (listener)
		listeners().post.push_back(listener);
}

void CEventReceiver::removePostListener(CEventReceiver* listener)
{
	if (m_listeners)
		removeFirst(m_listeners->post, listener);
}

std::atomic<u32> CEventReceiver::s_liveCount{0};

const EventMap& CEventReceiver::getClassEventMap()
{
	static const EventMap map;
	return map;
}

bool CEventReceiver::dispatchEvent(const EventMap& map, CEvent* event)
{
	if (!event)
		return false;
	// A handler may drop the last outside reference to this receiver.
	const CHoldForCall self(this);
	// A press's dry run asks the routing alone: a listener stands outside it.
	const bool listened = m_listeners && !pressProbeOf(event);

	if (listened && !m_listeners->pre.empty() && offerToListeners(m_listeners->pre, event))
		return true;

	const bool hadPostListeners = listened && !m_listeners->post.empty();
	const EventMap::const_iterator handler = map.find(event->getTypeId());
	if (handler != map.end() && handler->second(this, event))
		return true;

	if (!hadPostListeners)
		return false;
	return offerToListeners(m_listeners->post, event);
}

bool CEventReceiver::offerToListeners(const ListenerList& list, CEvent* event)
{
	// Walk a copy: a listener may change the list. An entry taken out before its turn may already
	// be destroyed, so each one is looked up in the live list before it is called.
	const ListenerList snapshot(list);
	for (u32 i = 0; i < snapshot.size(); ++i)
	{
		CEventReceiver* listener = snapshot[i];
		if (list.size() != snapshot.size() || list[i] != listener)
		{
			if (findListener(list, listener) < 0)
				continue;
		}
		const CHoldForCall hold(listener);
		if (listener->onEvent(event))
			return true;
	}
	return false;
}
} // namespace fw
