/*
 * Checks how random events described in XML are timed, drawn and delivered. A test typically reads
 * an event from an attribute string, starts it with a receiver, a timer manager and a random
 * generator, then steps the manager 500 ms at a time. The recording receiver stamps what arrives
 * with the fixture's simulated clock, so expected firing times are exact. A one-time event fires
 * on the step that uses up its time, while a regular event fires only once its countdown is below
 * zero, one step later for multiples of 500.
 */
#include "LevelTestSupport.h"
#include "level/data/GRandomEvent.h"
#include "platform/CRandomGenerator.h"
#include "platform/CTimerManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using leveltest::ids;
using leveltest::readerOver;

namespace
{
// The lists stay empty for a message that doesn't carry them, so a test can compare whole vectors.
struct SReceived
{
	fw::s32 time; // ms of simulated time when it arrived
	fw::s32 typeId;
	std::vector<fw::s32> buildingTypes;
	std::vector<fw::s32> placeNames;
	std::vector<fw::f32> values;
};

// Records every message offered to it, and what it passes on to its parent.
class CRecordingReceiver : public fw::CEventReceiver
{
public:
	explicit CRecordingReceiver(const fw::s32& clock) : m_clock(clock) {}

	bool onEvent(fw::CEvent* event) override
	{
		// The time is copied out of the clock here, so later steps or a reset of the clock don't
		// alter records already made.
		SReceived r{m_clock, event->getTypeId(), {}, {}, {}};
		// isOfType also accepts the more specific messages, so a letter or sell request fills
		// these lists too. The checks below compare the exact type id before casting to a type
		// with more fields.
		if (event->isOfType(GAME_MESSAGE_RANDOM_EVENT))
		{
			auto* request = static_cast<GRandomEventMessage*>(event);
			r.buildingTypes = ids(request->buildingTypes);
			r.placeNames = ids(request->placeNames);
		}
		if (event->getTypeId() == GAME_MESSAGE_LETTER_REQUEST)
		{
			auto* letter = static_cast<GLetterRequestMessage*>(event);
			r.values = {letter->moneyMin, letter->moneyMax, letter->waitMin, letter->waitMax};
		}
		if (event->getTypeId() == GAME_MESSAGE_WEATHER_EFFECT_REQUEST)
		{
			auto* weather = static_cast<GWeatherEffectRequestMessage*>(event);
			r.values = {fw::f32(weather->minDuration), fw::f32(weather->maxDuration)};
		}
		received.push_back(r);
		// True ends the message's journey here; false lets it travel on through routeUp.
		return consume;
	}
	bool routeUp(fw::s32 mode, fw::CEvent* event) override
	{
		// The message is only noted, not forwarded, so a test needs no real parent to see what
		// would go up.
		passedUp.push_back(std::make_pair(mode, event->getTypeId()));
		return false;
	}

	std::vector<SReceived> received;
	std::vector<std::pair<fw::s32, fw::s32>> passedUp;
	bool consume = true;

private:
	// A reference, not a copy: the receiver sees each step and each reset of the fixture's clock,
	// which must therefore outlive it.
	const fw::s32& m_clock;
};

class RandomEventTest : public testing::Test
{
protected:
	// The event of the one "Event" element.
	fw::CRefHolder<GRandomEvent> readEvent(const std::string& attributes)
	{
		fw::CRefHolder<fw::IXMLReader> reader = readerOver("<RandomEvents><Event " + attributes + "/></RandomEvents>");
		// The reader has to stand on the RandomEvents element before the list reads its children.
		EXPECT_TRUE(leveltest::moveTo(reader.get(), L"RandomEvents"));
		fw::CRefHolder<GRandomEventList> list = fw::adoptRef(new GRandomEventList);
		list->read(reader.get());
		EXPECT_EQ(1u, list->size());
		// The list goes out of scope on return, so the returned holder is what keeps the event
		// alive. After a failed size check an empty holder is returned rather than reading past
		// the end.
		return list->size() ? fw::CRefHolder<GRandomEvent>(list->get(0)) : fw::CRefHolder<GRandomEvent>();
	}

	// Steps the manager in 500 ms updates until the clock reaches the time.
	void runUntil(fw::CTimerManager* manager, fw::s32 until)
	{
		while (clock < until)
		{
			// The clock moves before the update, so a message sent during the step bears the time
			// at the step's end: the first step gives 500, not 0. A target that isn't a multiple
			// of 500 is overshot to the next one.
			clock += 500;
			manager->update(500);
		}
	}

	std::vector<fw::s32> times() const
	{
		std::vector<fw::s32> out;
		for (const SReceived& r : receiver->received)
			out.push_back(r.time);
		return out;
	}

	// One clock serves whichever manager is being stepped. A test that changes managers or starts
	// a new case sets it back to 0 to count afresh.
	fw::s32 clock = 0;
	fw::CRandomGenerator random;
	fw::CRefHolder<fw::CTimerManager> manager = fw::adoptRef(new fw::CTimerManager);
	fw::CRefHolder<CRecordingReceiver> receiver = fw::adoptRef(new CRecordingReceiver(clock));
};

TEST_F(RandomEventTest, OneTimeEventFiresAtTheTenthCallbackAndEnds)
{
	fw::CRefHolder<GRandomEvent> event = readEvent(
		"Type=\"OneTimeSellBuildingRequest\" TimeRange=\"5000, 5000\" BuildingTypes=\"Hotel1; Hotel2\" PlaceNames=\"P1\"");
	event->start(receiver.get(), manager.get(), &random);
	EXPECT_EQ(500u, event->getInterval());
	runUntil(manager.get(), 4500);
	EXPECT_TRUE(receiver->received.empty());
	runUntil(manager.get(), 5000);
	ASSERT_EQ(1u, receiver->received.size());
	EXPECT_EQ(5000, receiver->received[0].time);
	EXPECT_EQ(GAME_MESSAGE_SELL_BUILDING_REQUEST, receiver->received[0].typeId);
	EXPECT_EQ(ids({"Hotel1", "Hotel2"}), receiver->received[0].buildingTypes);
	EXPECT_EQ(ids({"P1"}), receiver->received[0].placeNames);
	// Far past a second period of 5000 ms: the count must stay at one, and the event must have
	// left its manager by itself.
	runUntil(manager.get(), 20000);
	EXPECT_EQ(1u, receiver->received.size());
	EXPECT_EQ(nullptr, event->getManager());
}

TEST_F(RandomEventTest, RegularEventWaitsForItsCountdownToPassBelowZero)
{
	fw::CRefHolder<GRandomEvent> event =
		readEvent("Type=\"RegularDirtyBuildingRequest\" FirstTimeRange=\"0, 0\" PeriodRange=\"3000, 3000\"");
	event->start(receiver.get(), manager.get(), &random);
	runUntil(manager.get(), 11000);
	// A first range of 0, 0 does not fire at once; the period is used instead. From 3000 the
	// countdown is 0 after six steps, still not below zero, and the seventh step at 3500 fires and
	// draws 3000 again.
	EXPECT_EQ((std::vector<fw::s32>{3500, 7000, 10500}), times());
	EXPECT_EQ(GAME_MESSAGE_DIRTY_BUILDING_REQUEST, receiver->received[0].typeId);
	// Without LastTimeRange it never ends.
	runUntil(manager.get(), 60000);
	// One firing per 3500 ms: 17 * 3500 = 59500 still fits in 60000, the eighteenth would not.
	EXPECT_EQ(17u, receiver->received.size());
	EXPECT_EQ(manager.get(), event->getManager());
}

TEST_F(RandomEventTest, LifetimesEndRegularEvents)
{
	struct SCase
	{
		const char* lastTimeRange;
		std::vector<fw::s32> fired;
	};
	// A lifetime that reaches 0 exactly ends as one that passes below it.
	const std::vector<SCase> cases = {{"3000, 3000", {1500}}, {"2750, 2750", {1500}}, {"3600 3600", {1500, 3000}}};
	// A period of 1000 is due at 1500 and 3000. With a lifetime of 3000 or 2750 the event is over
	// on the step at 3000, and the end wins over the firing due then. With 3600 there are 600 ms
	// left at 3000, so it fires once more and ends at 4000.
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.lastTimeRange);
		// The manager is reused, which works because the previous case's event has left it; only
		// the clock and the records need clearing.
		clock = 0;
		receiver->received.clear();
		fw::CRefHolder<GRandomEvent> event = readEvent(std::string("Type=\"RegularBrokenBuildingRequest\" "
																   "PeriodRange=\"1000, 1000\" LastTimeRange=\"") +
			c.lastTimeRange + "\"");
		event->start(receiver.get(), manager.get(), &random);
		runUntil(manager.get(), 30000);
		EXPECT_EQ(c.fired, times());
		EXPECT_EQ(nullptr, event->getManager());
	}
}

TEST_F(RandomEventTest, PausedEventsStandStill)
{
	fw::CRefHolder<GRandomEvent> event = readEvent("Type=\"OneTimeDirtyBuildingRequest\" TimeRange=\"2000, 2000\"");
	event->start(receiver.get(), manager.get(), &random);
	runUntil(manager.get(), 1000);
	event->paused = true;
	runUntil(manager.get(), 11000);
	EXPECT_TRUE(receiver->received.empty());
	event->paused = false;
	runUntil(manager.get(), 14000);
	// Half of the 2000 ms had run before the pause. The ten paused seconds don't count, so the
	// remaining 1000 ms end at 12000.
	EXPECT_EQ(std::vector<fw::s32>{12000}, times());
}

TEST_F(RandomEventTest, WithoutAReceiverOneTimeEventsEndAndRegularOnesKeepTheirRhythm)
{
	fw::CRefHolder<GRandomEvent> once = readEvent("Type=\"OneTimeCafeBuildingRequest\" TimeRange=\"1000, 1000\"");
	once->start(nullptr, manager.get(), &random);
	fw::CRefHolder<GRandomEvent> regular = readEvent("Type=\"RegularCafeBuildingRequest\" PeriodRange=\"3000, 3000\"");
	regular->start(nullptr, manager.get(), &random);
	auto* regularEvent = static_cast<GRegularEvent*>(regular.get());
	runUntil(manager.get(), 3000);
	EXPECT_EQ(nullptr, once->getManager());
	// Exactly zero after six steps, and not yet due.
	EXPECT_EQ(0, regularEvent->Countdown);
	runUntil(manager.get(), 3500);
	// It would have fired here: the next period is drawn.
	EXPECT_EQ(3000, regularEvent->Countdown);
	EXPECT_EQ(manager.get(), regular->getManager());
	EXPECT_TRUE(receiver->received.empty());
}

TEST_F(RandomEventTest, ARestartMovesTheTimerAndDrawsAgain)
{
	fw::CRefHolder<fw::CTimerManager> other = fw::adoptRef(new fw::CTimerManager);
	fw::CRefHolder<GRandomEvent> event = readEvent("Type=\"OneTimeBrokenBuildingRequest\" TimeRange=\"2000, 2000\"");
	event->start(receiver.get(), manager.get(), &random);
	runUntil(manager.get(), 1500);
	event->start(receiver.get(), other.get(), &random);
	EXPECT_EQ(other.get(), event->getManager());
	// The restart must take the event off the first manager, or both would step it and it would
	// run down twice as fast.
	EXPECT_EQ(0u, manager->getTimerCount());
	runUntil(manager.get(), 5000);
	EXPECT_TRUE(receiver->received.empty());
	// The second manager has not been stepped yet. Counting from 0 shows that the full 2000 ms run
	// again, not the 500 ms left over from the first start.
	clock = 0;
	runUntil(other.get(), 2000);
	EXPECT_EQ(std::vector<fw::s32>{2000}, times());

	// Stopping forgets the receiver and leaves the manager.
	fw::CRefHolder<GRandomEvent> regular = readEvent("Type=\"RegularSellBuildingRequest\" PeriodRange=\"500, 500\"");
	regular->start(receiver.get(), other.get(), &random);
	regular->stop();
	EXPECT_EQ(nullptr, regular->getManager());
	runUntil(other.get(), 10000);
	// Left running, the event would have fired from the second step on; the one record is the
	// earlier one-time event's.
	EXPECT_EQ(1u, receiver->received.size());
}

TEST_F(RandomEventTest, MessagesCarryTheirRangesAndTravelUpWhenNotConsumed)
{
	receiver->consume = false;
	fw::CRefHolder<GRandomEvent> letter =
		readEvent("Type=\"RegularLetterRequest\" FirstTimeRange=\"500, 500\" PeriodRange=\"60000, 60000\""
				  " MoneyRange=\"500, 1500.5\" WaitTimeRange=\"10000;15000\" PlaceNames=\"P2\"");
	letter->start(receiver.get(), manager.get(), &random);
	fw::CRefHolder<GRandomEvent> weather =
		readEvent("Type=\"RegularWeatherEffectRequest\" FirstTimeRange=\"1000, 1000\" PeriodRange=\"60000, 60000\""
				  " DurationTimeRange=\"15000, 25000\" BuildingTypes=\"Hotel1\"");
	weather->start(receiver.get(), manager.get(), &random);
	runUntil(manager.get(), 1500);
	ASSERT_EQ(2u, receiver->received.size());
	EXPECT_EQ(GAME_MESSAGE_LETTER_REQUEST, receiver->received[0].typeId);
	EXPECT_EQ((std::vector<fw::f32>{500.f, 1500.5f, 10000.f, 15000.f}), receiver->received[0].values);
	EXPECT_EQ(ids({"P2"}), receiver->received[0].placeNames);
	EXPECT_EQ(GAME_MESSAGE_WEATHER_EFFECT_REQUEST, receiver->received[1].typeId);
	EXPECT_EQ((std::vector<fw::f32>{15000.f, 25000.f}), receiver->received[1].values);
	// Pairs of routing mode and type id in order of arrival: the letter at 1000, then the weather
	// at 1500.
	EXPECT_EQ((std::vector<std::pair<fw::s32, fw::s32>>{{3, 4115}, {3, 4118}}), receiver->passedUp);

	receiver->consume = true;
	fw::CRefHolder<GRandomEvent> once = readEvent("Type=\"OneTimeLetterRequest\" TimeRange=\"500, 500\"");
	once->start(receiver.get(), manager.get(), &random);
	runUntil(manager.get(), 2000);
	// The third message is received but consumed, so the list of those passed up stays at two. The
	// regular events are silent here, with periods of 60000 ms.
	EXPECT_EQ(3u, receiver->received.size());
	EXPECT_EQ(2u, receiver->passedUp.size());
}

TEST_F(RandomEventTest, DrawsComeFromTheSeededGeneratorAndTheEventFiresAtTheNextStep)
{
	random.seed(1234);
	// A copy of the generator's state foretells the event's draw.
	fw::CRandomGenerator replica(random);
	// The copy must be taken after seeding and before start, since start draws from the original
	// and moves its state on.
	const fw::s32 drawn = replica.nextIntInRange(1000, 3000);
	fw::CRefHolder<GRandomEvent> event = readEvent("Type=\"OneTimeSellBuildingRequest\" TimeRange=\"1000, 3000\"");
	event->start(receiver.get(), manager.get(), &random);
	runUntil(manager.get(), 4000);
	// Rounds the draw up to a whole step: 1234 gives 1733 / 500 = 3, so 1500, while 2000 gives
	// 2499 / 500 = 4 and stays 2000.
	const fw::s32 expected = (drawn + 499) / 500 * 500;
	EXPECT_EQ(std::vector<fw::s32>{expected}, times());
}

TEST_F(RandomEventTest, RegularEventsKeepDrawingFromTheirGeneratorAndWithoutOneTakeTheMinimum)
{
	const char* const attributes =
		"Type=\"RegularSellBuildingRequest\" PeriodRange=\"1000, 3000\" LastTimeRange=\"50000, 60000\"";
	fw::CRefHolder<GRandomEvent> event = readEvent(attributes);
	auto* regular = static_cast<GRegularEvent*>(event.get());
	random.seed(77);
	fw::CRandomGenerator replica(random);
	event->start(nullptr, manager.get(), &random);
	EXPECT_EQ(replica.nextIntInRange(1000, 3000), regular->Countdown);
	// The order of draws matters: first the countdown, then the lifetime, then later periods.
	// Swapping them in the event would break the match with the replica.
	EXPECT_EQ(replica.nextIntInRange(50000, 60000), regular->Lifetime);
	// The period after the first is drawn from the same generator when the countdown runs out.
	const fw::s32 nextPeriod = replica.nextIntInRange(1000, 3000);
	// The longest countdown, 3000, passes below zero on the seventh step, so eight are enough.
	for (int step = 0; step < 8; ++step)
	{
		const fw::s32 before = regular->Countdown;
		manager->update(500);
		// An ordinary step lowers the countdown by exactly 500. Anything higher means a new period
		// was drawn, as that is at least 1000 while the old value would have gone below zero.
		if (regular->Countdown > before - 500)
			break;
	}
	EXPECT_EQ(nextPeriod, regular->Countdown);

	fw::CRefHolder<GRandomEvent> plain = readEvent(attributes);
	plain->start(nullptr, manager.get(), nullptr);
	EXPECT_EQ(1000, static_cast<GRegularEvent*>(plain.get())->Countdown);
	EXPECT_EQ(50000, static_cast<GRegularEvent*>(plain.get())->Lifetime);
}

TEST(RandomEvents, KindsAreNamedExactly)
{
	const wchar_t* kinds[] = {L"OneTimeSellBuildingRequest", L"RegularSellBuildingRequest",
		L"OneTimeBrokenBuildingRequest", L"RegularBrokenBuildingRequest", L"OneTimeDirtyBuildingRequest",
		L"RegularDirtyBuildingRequest", L"OneTimeCafeBuildingRequest", L"RegularCafeBuildingRequest",
		L"OneTimeLetterRequest", L"RegularLetterRequest", L"RegularWeatherEffectRequest"};
	for (const wchar_t* kind : kinds)
	{
		GRandomEvent* event = createRandomEvent(kind);
		ASSERT_NE(nullptr, event) << fw::core::stringc(kind).c_str();
		EXPECT_EQ(1, event->getReferenceCount());
		// The caller owns the single reference that createRandomEvent hands out and has to drop
		// it.
		event->drop();
	}
	EXPECT_EQ(nullptr, createRandomEvent(L"onetimesellbuildingrequest"));
	EXPECT_EQ(nullptr, createRandomEvent(L""));

	fw::CRefHolder<fw::IXMLReader> reader =
		readerOver("<RandomEvents><Event Type=\"Regularsellbuildingrequest\"/><Event/>"
				   "<Event Type=\"OneTimeSellBuildingRequest\"/></RandomEvents>");
	ASSERT_TRUE(leveltest::moveTo(reader.get(), L"RandomEvents"));
	fw::CRefHolder<GRandomEventList> list = fw::adoptRef(new GRandomEventList);
	list->read(reader.get());
	// The wrongly cased kind and the element without a Type are skipped, and reading goes on to
	// the valid one after them.
	EXPECT_EQ(1u, list->size());
}
} // namespace
