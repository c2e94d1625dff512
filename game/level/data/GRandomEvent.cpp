/*
 * Runs a level's random events: timers that post game messages to a receiver after randomly drawn
 * delays. GRandomEventList::read has createRandomEvent build each event by its type name. start
 * draws the delays and connects receiver and manager, onTimer counts down and posts what
 * createMessage builds, and stop disconnects everything. One-time events finish after their
 * message, while regular ones draw a new delay until their lifetime runs out. Letter events add
 * their own ranges on top of either kind.
 */
#include "level/data/GRandomEvent.h"

#include "core/ITimerManager.h"
#include "core/IXMLReader.h"
#include "core/TextParsing.h"
#include "level/data/GGameMessages.h"
#include "level/data/GLevelPaths.h"
#include "level/data/LevelXml.h"
#include "level/data/RecordFields.h"
#include "platform/CRandomGenerator.h"

// Without a generator the minimum is used, so a delay can be drawn even after stop has cleared it.
fw::s32 GTimeRange::draw(fw::CRandomGenerator* random) const
{
	return random ? random->nextIntInRange(min, max) : min;
}

namespace
{
// Two integers, minimum first.
GTimeRange timeRangeAttribute(const fw::IXMLReader* reader, const wchar_t* name)
{
	const fw::core::vector2d<fw::s32> pair = parseIntPair(reader->getAttributeValue(name));
	GTimeRange range;
	range.min = pair.X;
	range.max = pair.Y;
	return range;
}
} // namespace

using recordfields::attributeField;
using recordfields::nameListAttribute;
using recordfields::readAttributes;

void GRandomEvent::stop()
{
	m_receiver = nullptr;
	m_random = nullptr;
	setManager(nullptr);
}

void GRandomEvent::post(GGameMessage* message)
{
	offerGameMessage(m_receiver, message);
}

// Returns true while the event is still waiting and false once it is done. With 500 left, a step
// of 200 leaves 300; a step of 700 leaves -200, which posts the message and ends the event.
bool GOneTimeEvent::onTimer(fw::u32 elapsed)
{
	if (paused)
		return true;
	// Kept in 64 bits so that a huge step cannot wrap the countdown back above 0.
	const fw::s64 remaining = static_cast<fw::s64>(RemainingTime) - elapsed;
	RemainingTime = remaining < INT32_MIN ? INT32_MIN : static_cast<fw::s32>(remaining);
	if (RemainingTime > 0)
		return true;
	if (m_receiver)
		post(createMessage());
	return false;
}

void GOneTimeEvent::start(fw::CEventReceiver* receiver, fw::ITimerManager* manager, fw::CRandomGenerator* random)
{
	m_random = random;
	// Drawn before the manager is set, so that the countdown is ready when the timer starts to
	// run.
	RemainingTime = TimeRange.draw(m_random);
	m_receiver = receiver;
	setManager(manager);
}

void GOneTimeEvent::read(fw::IXMLReader* reader)
{
	typedef GOneTimeEvent E;
	readAttributes<E>(*this,
		{
			attributeField<&E::TimeRange, timeRangeAttribute>(L"TimeRange"),
			attributeField<&E::BuildingTypes, nameListAttribute>(L"BuildingTypes"),
			attributeField<&E::PlaceNames, nameListAttribute>(L"PlaceNames"),
		},
		reader);
}

namespace
{
// The clamp keeps the result in range: 100 minus a step of 4000000000 is far below INT32_MIN and
// becomes INT32_MIN.
fw::s32 subtractStep(fw::s32 value, fw::u32 step)
{
	const fw::s64 result = static_cast<fw::s64>(value) - step;
	return result < INT32_MIN ? INT32_MIN : static_cast<fw::s32>(result);
}
} // namespace

bool GRegularEvent::onTimer(fw::u32 elapsed)
{
	if (paused)
		return true;
	// The lifetime is checked before the countdown, so a step that ends both posts nothing.
	if (Lifetime > 0)
	{
		Lifetime = subtractStep(Lifetime, elapsed);
		// 0 would mean "no end" from here on: a lifetime that reaches it exactly has run out too.
		if (Lifetime <= 0)
		{
			// Any value above 0 keeps the event finite: a further nonzero step runs into this
			// branch again.
			Lifetime = 1;
			return false;
		}
	}
	Countdown = subtractStep(Countdown, elapsed);
	// A countdown of exactly 0 still waits, unlike in GOneTimeEvent; the message goes out once it
	// is below 0.
	if (Countdown >= 0)
		return true;
	if (m_receiver)
		post(createMessage());
	// Time beyond the deadline is not carried over, so a long step posts one message rather than
	// several.
	Countdown = PeriodRange.draw(m_random);
	return true;
}

void GRegularEvent::start(fw::CEventReceiver* receiver, fw::ITimerManager* manager, fw::CRandomGenerator* random)
{
	m_random = random;
	// A zero first range means that the first delay is an ordinary period.
	Countdown = FirstTimeRange.isZero() ? PeriodRange.draw(m_random) : FirstTimeRange.draw(m_random);
	// With a zero range Lifetime is left as it is, and at 0 the event has no end.
	if (!LastTimeRange.isZero())
		Lifetime = LastTimeRange.draw(m_random);
	m_receiver = receiver;
	setManager(manager);
}

void GRegularEvent::read(fw::IXMLReader* reader)
{
	typedef GRegularEvent E;
	readAttributes<E>(*this,
		{
			attributeField<&E::FirstTimeRange, timeRangeAttribute>(L"FirstTimeRange"),
			attributeField<&E::LastTimeRange, timeRangeAttribute>(L"LastTimeRange"),
			attributeField<&E::PeriodRange, timeRangeAttribute>(L"PeriodRange"),
		},
		reader);
	readOwnAttributes(reader);
}

// Separate from read so that a kind of event without buildings can take other attributes in place
// of these two, as the weather request does.
void GRegularEvent::readOwnAttributes(fw::IXMLReader* reader)
{
	typedef GRegularEvent E;
	readAttributes<E>(*this,
		{
			attributeField<&E::BuildingTypes, nameListAttribute>(L"BuildingTypes"),
			attributeField<&E::PlaceNames, nameListAttribute>(L"PlaceNames"),
		},
		reader);
}

template <class Base>
void GLetterEvent<Base>::read(fw::IXMLReader* reader)
{
	typedef GLetterEvent<Base> E;
	// The base reads its attributes from the same element, so both calls must come before the
	// reader moves on.
	Base::read(reader);
	readAttributes<E>(*this,
		{
			attributeField<&E::MoneyRange, recordfields::vector2dAttribute>(L"MoneyRange"),
			attributeField<&E::WaitTimeRange, recordfields::vector2dAttribute>(L"WaitTimeRange"),
		},
		reader);
}

template <class Base>
GGameMessage* GLetterEvent<Base>::createMessage() const
{
	// The ranges go into the message undrawn. The lists need "this->" because they are members of
	// a base that depends on the template parameter.
	GLetterRequestMessage* message = new GLetterRequestMessage(this->BuildingTypes, this->PlaceNames);
	message->moneyMin = MoneyRange.X;
	message->moneyMax = MoneyRange.Y;
	message->waitMin = WaitTimeRange.X;
	message->waitMax = WaitTimeRange.Y;
	return message;
}

// The template's bodies are in this source file, so another base needs its own line here to link.
template class GLetterEvent<GOneTimeEvent>;
template class GLetterEvent<GRegularEvent>;

GGameMessage* GRegularWeatherEffectRequest::createMessage() const
{
	return new GWeatherEffectRequestMessage(DurationTimeRange.min, DurationTimeRange.max);
}

void GRegularWeatherEffectRequest::readOwnAttributes(fw::IXMLReader* reader)
{
	typedef GRegularWeatherEffectRequest E;
	readAttributes<E>(*this, {attributeField<&E::DurationTimeRange, timeRangeAttribute>(L"DurationTimeRange")}, reader);
}

namespace
{
// Gives each event class a plain function of the same signature, which the table can store as a
// pointer.
template <class T>
GRandomEvent* make()
{
	return new T;
}

struct SKind
{
	const wchar_t* name;
	GRandomEvent* (*create)();
};

// The names must match the type text in the XML exactly; a new event class can be created from a
// level only after it is added here.
const SKind kKinds[] = {
	{L"OneTimeSellBuildingRequest", &make<GOneTimeSellBuildingRequest>},
	{L"RegularSellBuildingRequest", &make<GRegularSellBuildingRequest>},
	{L"OneTimeBrokenBuildingRequest", &make<GOneTimeBrokenBuildingRequest>},
	{L"RegularBrokenBuildingRequest", &make<GRegularBrokenBuildingRequest>},
	{L"OneTimeDirtyBuildingRequest", &make<GOneTimeDirtyBuildingRequest>},
	{L"RegularDirtyBuildingRequest", &make<GRegularDirtyBuildingRequest>},
	{L"OneTimeCafeBuildingRequest", &make<GOneTimeCafeBuildingRequest>},
	{L"RegularCafeBuildingRequest", &make<GRegularCafeBuildingRequest>},
	{L"OneTimeLetterRequest", &make<GOneTimeLetterRequest>},
	{L"RegularLetterRequest", &make<GRegularLetterRequest>},
	{L"RegularWeatherEffectRequest", &make<GRegularWeatherEffectRequest>},
};
} // namespace

// Returns a new object that the caller has to take over, or null for an unknown type.
GRandomEvent* createRandomEvent(const fw::core::stringw& type)
{
	for (const SKind& kind : kKinds)
		if (type == kind.name)
			return kind.create();
	return nullptr;
}

void GRandomEventList::read(fw::IXMLReader* reader)
{
	m_events.clear();
	// adoptRef takes over the reference from creation, so the list alone keeps the event alive.
	levelxml::walkKindList(reader, L"RandomEvents", L"Event", "Event", &createRandomEvent,
		[this](GRandomEvent* event) { m_events.push_back(fw::adoptRef(event)); });
}
