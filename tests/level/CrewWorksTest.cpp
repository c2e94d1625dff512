// The destroy, repair, cleaning and restoring works on the fixture level: their shared phases with
// and without a bus, their clocks under the level's BuildTimeM, their reports, and their cancels.

#include "CrewWorkTestSupport.h"

#include "core/CAnimatorState.h"
#include "core/KeyFrame.h"
#include "level/nodes/GPathMovableNode.h"
#include "level/scene/LevelServices.h"
#include "level/works/GCleaningWork.h"
#include "level/works/GDestroyWork.h"
#include "level/works/GRepairWork.h"
#include "level/works/GRestoringWork.h"
#include "widgets/ProgressBarNode.h"
#include "widgets/TextNode.h"

#include <gtest/gtest.h>

#include <limits>

using namespace leveltest;

namespace
{
typedef std::vector<std::string> Lines;

// The order matters twice: kindName() looks its text up by the enumerator's value, and make()
// picks the work class by it. A new kind needs an entry in both.
enum EKind
{
	REPAIR,
	CLEANING,
	DESTROY,
	RESTORING
};

const char* kindName(EKind kind)
{
	// Indexed by EKind, so the strings must stand in the order of its enumerators. There is no
	// range check.
	static const char* const names[] = {"repair", "cleaning", "destroy", "restoring"};
	return names[kind];
}

// 28 units: the bus arrives in two steps of 100 ms at 140 units/s.
fw::CRefHolder<GLevelPath> shortRoad()
{
	// The points stand 14 apart, which is what a bus covers in one step of 100 ms, so after the
	// first step it is halfway and after the second it has arrived.
	return makePath({{0.f, 300.f}, {14.f, 300.f}, {28.f, 300.f}});
}

// A bus whose leaving takes far longer than any test runs.
const char* const SLOW_BUS =
	"<SceneNode Type=\"GPathMovableNode\"><Properties><string Name=\"Name\" Value=\"Bus\"/></Properties><States>"
	"<State Name=\"MovingTo\"/><State Name=\"MovingFrom\"><Animator Type=\"KeyFrame\"><Properties>"
	"<color Name=\"TintColor\" Value=\"ffffffff\"/></Properties><KeyFrame t=\"0\" Value0=\"ffffffff\"/>"
	"<KeyFrame t=\"1000000\" Value0=\"00ffffff\"/></Animator></State></States></SceneNode>";
// A collection of this alone has no "Bus" template. A work given a road and these templates puts
// no bus on it and begins with its crew already arrived, as if it had no path.
const char* const BAR_ONLY =
	"<SceneNode Type=\"ProgressBarNode\"><Properties><string Name=\"Name\" Value=\"ProgressBarOverBuilding\"/>"
	"</Properties></SceneNode>";

// clang-format off
#define CREWTEST_TINT_KEYS(t1) "<Animator Type=\"KeyFrame\"><Properties><color Name=\"TintColor\" Value=\"ffffffff\"/></Properties>" \
	"<KeyFrame t=\"0\" Value0=\"ffffffff\"/><KeyFrame t=\"" t1 "\" Value0=\"00ffffff\"/></Animator>"

// A part of the building's look with the restoring animation: a two-key item, a one-key item, and a
// part of its own below it that the work must leave alone.
const char* const RESTORING_LOOK =
	"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"RestoringLook\"/></Properties><States>"
	"<State Name=\"Restoring\">" CREWTEST_TINT_KEYS("7") "<Animator Type=\"KeyFrame\"><Properties>"
	"<color Name=\"TintColor\" Value=\"ffffffff\"/></Properties><KeyFrame t=\"9\" Value0=\"ffffffff\"/></Animator></State>"
	"<State Name=\"CancelRestoring\">" CREWTEST_TINT_KEYS("1000000") "</State></States>"
	"<SceneNode Type=\"BaseNode\"><States><State Name=\"Restoring\">" CREWTEST_TINT_KEYS("7") "</State></States></SceneNode>"
	"</SceneNode>";
// clang-format on

fw::KeyFrame* keyFrame(fw::BaseNode* node, const char* state, fw::u32 index)
{
	// A null node, a state the node lacks and an item that is not a KeyFrame all end in null, so
	// that keyTime() has a single case to check.
	fw::CAnimatorState* found = node ? node->findState(id(state)) : nullptr;
	fw::Base* item = found ? found->getAnimator(index) : nullptr;
	return item && item->isOfType(fw::KeyFrame::TypeId) ? static_cast<fw::KeyFrame*>(item) : nullptr;
}

// Reads the time of one key back from the animation, which is how the tests see whether a
// restoring has retimed it. Animators and keys both count from 0: in RESTORING_LOOK, animator 0
// with key 1 is the end key written as 7.
fw::u32 keyTime(fw::BaseNode* node, const char* state, fw::u32 animator, fw::u32 key)
{
	fw::KeyFrame* item = keyFrame(node, state, animator);
	// 0xDEAD is a time no test expects, so a missing item or key shows up as a failed comparison
	// instead of a read out of bounds.
	return item && key < item->getKeys().size() ? item->getKeys()[key].t : 0xDEAD;
}

// Stands on a level with one building, "A", of the type Hotel1. Tests step their works by calling
// update() themselves, so the time that passes is exactly what they pass in. Only the test of the
// bus that is still leaving hands its work to the level and lets the level's clock drive it.
class CrewWorks : public ::testing::Test
{
protected:
	// The members are set up in the order of their declaration: the log listens to the rig's level
	// and the building is looked up in the rig, so the rig has to come first.
	CrewWorks() :
		rig(levelScene(building("A", "Hotel1", 0, 0, true))),
		log(fw::adoptRef(new CLevelMessageLog(rig.level.get()))),
		a(rig.building("A"))
	{
		registerTraceCue(rig.sounds, "Bus");
		// Reading the plays also clears them, so whatever sounded while the level was built does
		// not count in a test.
		rig.plays();
	}

	// Null for the templates or the building means the fixture's own, so a work on no building
	// cannot be made here. A null path stays null and means that no bus comes. Materials and
	// workers are not used for DESTROY, whose work takes its workers from the building type's
	// cost.
	fw::CRefHolder<GCrewWork> make(EKind kind, GLevelPath* path = nullptr,
		fw::TemplateCollectionNode* templates = nullptr, GBuildingNode* building = nullptr, fw::f32 materials = 10.f,
		fw::s32 workers = 1)
	{
		GGameLevelScene* level = rig.level.get();
		fw::BaseNode* cargos = level->getCargosNode();
		building = building ? building : a;
		templates = templates ? templates : rig.templates.get();
		switch (kind)
		{
		case REPAIR:
			return fw::adoptRef<GCrewWork>(
				new GRepairWork(level, building, cargos, templates, path, materials, workers));
		case CLEANING:
			return fw::adoptRef<GCrewWork>(
				new GCleaningWork(level, building, cargos, templates, path, materials, workers));
		case DESTROY:
			return fw::adoptRef<GCrewWork>(new GDestroyWork(level, building, cargos, templates, path));
		case RESTORING:
			return fw::adoptRef<GCrewWork>(
				new GRestoringWork(level, building, cargos, templates, path, materials, workers));
		}
		// Reached only with a value outside EKind; the holder is then empty.
		return fw::CRefHolder<GCrewWork>();
	}

	// The phase after creation, then after each step until the work says it is over.
	static std::string trace(GCrewWork* work, fw::u32 stepMs, fw::u32 most = 100)
	{
		// The text reads "<phase after creation>|<phase after step 1> <phase after step 2> ...".
		// "1|1 3" means the bus is coming at creation and after the first step, and the job has
		// started after the second.
		std::string text = std::to_string(work->getPhase()) + "|";
		for (fw::u32 i = 0; i < most; ++i)
		{
			// The phase is noted before the loop stops, so the last number is the phase in which
			// update() first returned false. A work that never ends stops after the given number
			// of steps, and its text then lacks the final 7.
			const bool goesOn = work->update(stepMs);
			text += (i ? " " : "") + std::to_string(work->getPhase());
			if (!goesOn)
				break;
		}
		return text;
	}

	// Steps until the work is over; the number of steps it took.
	static fw::u32 stepsToEnd(GCrewWork* work, fw::u32 stepMs, fw::u32 most = 1000)
	{
		for (fw::u32 i = 1; i <= most; ++i)
			if (!work->update(stepMs))
				return i;
		// 0 cannot be a real count, as steps are counted from 1, so it stands for a work that did
		// not end within the limit.
		return 0;
	}

	// The cues played since the last look, but for the bus's, which may be registered elsewhere.
	Lines cues()
	{
		// Reading empties the sound trace, so a call whose result is ignored serves to drop
		// earlier plays.
		Lines out;
		for (const std::string& cue : rig.plays())
			if (cue != "Bus")
				out.push_back(cue);
		return out;
	}

	// Counts only the direct children of building A, where a work hangs its bar. Two bars at once
	// would show as 2, which a look at the work's own bar would miss.
	fw::u32 progressBars() const
	{
		fw::u32 count = 0;
		for (fw::BaseNode* child : levelservices::items(a->getChildren()))
			count += child->isOfType(fw::NODE_TYPE_BASE_PROGRESS_BAR) ? 1 : 0;
		return count;
	}

	std::string workersText() const
	{
		// A missing text and a hidden one both give "", so the tests need not care which of the
		// two a work leaves behind.
		fw::TextNode* text = a->getWorkersText();
		return text && text->isVisible() ? narrow(text->getText()) : "";
	}

	// Changes the level's configuration, not a work, so works that already exist run at the new
	// factor from their next step.
	void setBuildTimeFactor(fw::f32 factor) { rig.config->getModifierValues().BuildTimeM = factor; }

	// Declared before the log on purpose: members are destroyed in reverse order, so the fixture
	// lets go of the log, which unhooks itself from the level, while the rig still stands.
	CLevelRig rig;
	fw::CRefHolder<CLevelMessageLog> log;
	GBuildingNode* a;
};
} // namespace

// Runs each kind over three roads and compares the whole course of phases. A road without a bus
// template must give the same course as no road at all, and a bus must only add its way to the
// front.
TEST_F(CrewWorks, PhasesRunOnOneOutlineWithAndWithoutABus)
{
	const fw::CRefHolder<GLevelPath> road = shortRoad();
	const fw::CRefHolder<fw::TemplateCollectionNode> noBus = makeTemplates(rig.factory.get(), BAR_ONLY);
	// Five steps of 100 ms for each kind. A repair is over in its fifth step, while a destroy has
	// exactly nothing left there and needs a sixth to go past its time.
	a->getType()->RepairTime = 500.f;
	a->getType()->DestroyTime = 500.f;
	a->getType()->BuildTime = 500.f;
	enum ERoad
	{
		NO_ROAD,
		BUS,
		ROAD_WITHOUT_BUS
	};
	struct SCase
	{
		EKind kind;
		ERoad road;
		// Repairs and cleanings end when the clock reaches their time, the others just after it.
		const char* phases;
		Lines creationCues;
		Lines reports;
	};
	// The first line is the kind's own "done" message, the second the resources given back: no
	// materials and one worker. make() passes 10 materials, but a finished job has used them up;
	// only a cancel returns them.
	const Lines repaired = {"4102 A", "4109 A 0 1"};
	const Lines cleaned = {"4103 A", "4109 A 0 1"};
	const Lines destroyed = {"4108 A", "4109 A 0 1"};
	// With a bus the step of its arrival already starts the job and counts on its clock. So "1|1 3
	// 4 6 6 7" is one step longer than "2|3 4 6 6 7", not two. A restoring reports itself with the
	// same message as a repair.
	const SCase cases[] = {
		{REPAIR, NO_ROAD, "2|3 4 6 6 7", {}, repaired},
		{REPAIR, BUS, "1|1 3 4 6 6 7", {}, repaired},
		{REPAIR, ROAD_WITHOUT_BUS, "2|3 4 6 6 7", {}, repaired},
		{CLEANING, NO_ROAD, "2|3 4 6 6 7", {}, cleaned},
		{CLEANING, BUS, "1|1 3 4 6 6 7", {}, cleaned},
		{CLEANING, ROAD_WITHOUT_BUS, "2|3 4 6 6 7", {}, cleaned},
		{DESTROY, NO_ROAD, "2|3 4 6 6 6 7", {"Destroying"}, destroyed},
		{DESTROY, BUS, "1|1 3 4 6 6 6 7", {}, destroyed},
		{DESTROY, ROAD_WITHOUT_BUS, "2|3 4 6 6 6 7", {"Destroying"}, destroyed},
		{RESTORING, NO_ROAD, "2|3 4 6 6 6 7", {"HotelIdle"}, repaired},
		{RESTORING, BUS, "1|1 3 4 6 6 6 7", {}, repaired},
		{RESTORING, ROAD_WITHOUT_BUS, "2|3 4 6 6 6 7", {"HotelIdle"}, repaired},
	};
	fw::BaseNode* cargos = rig.level->getCargosNode();
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(kindName(c.kind)) + " road " + std::to_string(c.road));
		silence(rig.sounds);
		// Drops the plays of the case before, so that the creation cues are those of make() alone.
		cues();
		const fw::CRefHolder<GCrewWork> work =
			make(c.kind, c.road == NO_ROAD ? nullptr : road.get(), c.road == ROAD_WITHOUT_BUS ? noBus.get() : nullptr);
		EXPECT_EQ(c.creationCues, cues());
		EXPECT_EQ(c.road == BUS, work->getBus() != nullptr);
		EXPECT_EQ(c.road == BUS ? 1u : 0u, cargos->getChildren().size());
		EXPECT_EQ(c.road == BUS, rig.sounds->isPlaying(id("Bus")));
		if (GPathMovableNode* bus = work->getBus())
		{
			EXPECT_EQ(rig.level->getTrafficManager(), bus->getTrafficManager());
			EXPECT_EQ(GBuildingWork::VEHICLE_VELOCITY, bus->getVelocity());
		}
		EXPECT_EQ(1u, progressBars());
		EXPECT_EQ(c.phases, trace(work.get(), 100));
		// The log has been filling since the work was made, so this also proves that creation and
		// the steps before the end sent nothing.
		EXPECT_EQ(c.reports, log->take());
		// The bus went before the end, the progress bar and the workers with it.
		EXPECT_EQ(nullptr, work->getBus());
		EXPECT_TRUE(cargos->getChildren().empty());
		EXPECT_EQ(0u, progressBars());
		EXPECT_EQ("", workersText());
	}
}

// The first step both starts the job and counts on its clock, so after 100 of 400 ms the progress
// is already a quarter, and the bar must show the same value as the work.
TEST_F(CrewWorks, TheJobStartsWithTheWorkersTextAndShowsItsProgress)
{
	a->getType()->RepairTime = 400.f;
	const fw::CRefHolder<GCrewWork> repair = make(REPAIR, nullptr, nullptr, nullptr, 10.f, 2);
	EXPECT_EQ("", workersText());
	EXPECT_EQ(0.f, repair->getProgress());
	repair->update(100);
	EXPECT_EQ("x2", workersText());
	EXPECT_FLOAT_EQ(0.25f, repair->getProgress());
	EXPECT_FLOAT_EQ(0.25f, repair->getProgressBar()->getValue());
	repair->update(100);
	EXPECT_FLOAT_EQ(0.5f, repair->getProgressBar()->getValue());
	// The building shows it once the level has given it the work.
	a->setWork(GBuildingNode::WORK_REPAIR, repair.get());
	EXPECT_FLOAT_EQ(0.5f, a->getWorkProgress());
	EXPECT_EQ(2u, stepsToEnd(repair.get(), 100));
	EXPECT_EQ((Lines{"4102 A", "4109 A 0 2"}), log->take());
	a->setWork(GBuildingNode::WORK_NONE, nullptr);

	// A missing progress bar template only leaves the bar out.
	const fw::CRefHolder<fw::TemplateCollectionNode> none = makeTemplates(rig.factory.get(), "");
	const fw::CRefHolder<GCrewWork> bare = make(CLEANING, nullptr, none.get());
	EXPECT_EQ(nullptr, bare->getProgressBar());
	EXPECT_EQ(0u, progressBars());
	// Only RepairTime was changed in this test, and the cleaning takes 400 / 100 = 4 steps: it
	// runs on the repair time of the building's type.
	EXPECT_EQ(4u, stepsToEnd(bare.get(), 100));
	EXPECT_EQ((Lines{"4103 A", "4109 A 0 1"}), log->take());
}

TEST_F(CrewWorks, TheWorkHoldsTheTypeItWasMadeFor)
{
	a->getType()->RepairTime = 300.f;
	const fw::CRefHolder<GCrewWork> work = make(REPAIR);
	// Two new types: the building lets its record of the hotel go.
	a->setType(rig.buildings->getBuilding(id("BuildingPlace")), false);
	// After the first change the hotel is still held as the building's previous type. The second
	// change pushes it out of there too.
	a->setType(rig.buildings->getBuilding(id("BuildingPlace")), false);
	// A count of 1 means that the work alone keeps the hotel's type alive. Without its own
	// reference, it would read its time and reports from a type already gone.
	EXPECT_EQ(1, work->getType()->getReferenceCount());
	EXPECT_EQ(id("Hotel1"), work->getType()->Name);
	// The 300 ms were set on the hotel's type, so three steps show that the clock does not follow
	// the building's new type.
	EXPECT_EQ(3u, stepsToEnd(work.get(), 100));
}

TEST_F(CrewWorks, AJobThatTakesNoTimeIsDoneAtItsFirstStep)
{
	a->getType()->RepairTime = 0.f;
	a->getType()->DestroyTime = 0.f;
	a->getType()->BuildTime = 0.f;
	for (EKind kind : {REPAIR, CLEANING, DESTROY, RESTORING})
	{
		SCOPED_TRACE(kindName(kind));
		const fw::CRefHolder<GCrewWork> work = make(kind);
		// With a time of 0 the progress is 1 from the start, before any step, and does not come
		// from a division by zero.
		EXPECT_EQ(1.f, work->getProgress());
		// The step is only 20 ms long and still leads from the arrived crew to the end. Both
		// reports, the finished job and the returned resources, come in that one step.
		EXPECT_EQ("2|7", trace(work.get(), 20));
		EXPECT_EQ(2u, log->take().size());
		EXPECT_EQ(1.f, work->getProgress());
	}
}

// Each step counts as its length times the factor. At 0.5 a step of 100 ms counts 50, so a repair
// of 1000 needs 20 steps; at 2 it counts 200 and needs 5. A destroy at 2 stands at exactly zero
// after 5 steps and ends in the sixth.
TEST_F(CrewWorks, BuildTimeFactorScalesEveryClock)
{
	a->getType()->RepairTime = 1000.f;
	a->getType()->DestroyTime = 1000.f;
	a->getType()->BuildTime = 1000.f;
	struct SCase
	{
		EKind kind;
		fw::f32 factor;
		fw::u32 steps;
	};
	// Steps of 100 ms; repairs end when the scaled time reaches 1000, the others just past it.
	const SCase cases[] = {
		{REPAIR, 1.f, 10},
		{REPAIR, 0.5f, 20},
		{REPAIR, 2.f, 5},
		{CLEANING, 0.5f, 20},
		{CLEANING, 2.f, 5},
		{DESTROY, 1.f, 11},
		{DESTROY, 0.5f, 21},
		{DESTROY, 2.f, 6},
		{RESTORING, 1.f, 11},
		{RESTORING, 2.f, 6},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(kindName(c.kind)) + " " + std::to_string(c.factor));
		setBuildTimeFactor(c.factor);
		const fw::CRefHolder<GCrewWork> work = make(c.kind);
		EXPECT_EQ(c.steps, stepsToEnd(work.get(), 100));
		EXPECT_EQ(2u, log->take().size());
	}
	// Without time going by nothing ends.
	setBuildTimeFactor(0.f);
	const fw::CRefHolder<GCrewWork> stalled = make(REPAIR);
	// The 0 here means that the work was still going after 50 steps.
	EXPECT_EQ(0u, stepsToEnd(stalled.get(), 100, 50));
	EXPECT_EQ(0.f, stalled->getProgress());
	EXPECT_TRUE(log->take().empty());
}

TEST_F(CrewWorks, ADestroyWithoutAPathSoundsAtOnceAndLooksLikeAPlaceWhenTheJobStarts)
{
	// The default DestroyTime of 1500 ms at BuildTimeM 2: below zero at the eighth step of 100 ms.
	rig.config->getModifierValues().WorkersCostA = 1.f;
	a->getType()->DestroyWorkersCost = 3;
	setBuildTimeFactor(2.f);
	const fw::CRefHolder<GCrewWork> work = make(DESTROY);
	EXPECT_EQ(Lines{"Destroying"}, cues());
	// 3 workers by the type's DestroyWorkersCost, less 1 for WorkersCostA, make 2.
	EXPECT_EQ(2, work->getWorkers()) << "the cost less WorkersCostA";
	EXPECT_EQ(0.f, work->getMaterials());
	// The level makes the place the building's type next; the work keeps the destroyed one.
	a->saveFeatureState();
	// The order is the state to keep, then the new type, then the work. A cancel later relies on
	// the building still knowing its previous type.
	a->setType(rig.buildings->getBuilding(id("BuildingPlace")), false);
	a->setWork(GBuildingNode::WORK_DESTROY, work.get());
	EXPECT_EQ(id("Hotel1"), work->getType()->Name);
	// The type is already the place, but the look is still the hotel's: the work swaps the
	// template only when its job starts, in the first step below.
	EXPECT_EQ(id("Hotel1"), a->getTemplateName());

	for (fw::u32 step = 1; step <= 8; ++step)
	{
		SCOPED_TRACE(step);
		EXPECT_EQ(step < 8, work->update(100));
		EXPECT_EQ(id("BuildingPlace"), a->getTemplateName());
		if (step < 8)
		{
			EXPECT_TRUE(log->take().empty());
			EXPECT_EQ("x2", workersText());
			// Each step counts 200 at the factor of 2: 200 / 1500 after the first, 1400 / 1500
			// after the seventh. The eighth makes 1600 and ends the work.
			EXPECT_FLOAT_EQ(static_cast<fw::f32>(step * 200) / 1500.f, work->getProgress());
		}
	}
	EXPECT_EQ((Lines{"4108 A", "4109 A 0 2"}), log->take());
	EXPECT_EQ(1.f, work->getProgress());
	EXPECT_EQ("", workersText());
}

TEST_F(CrewWorks, ABusStillLeavingWhenTheClockEndsGoesWithTheWork)
{
	const fw::CRefHolder<fw::TemplateCollectionNode> slow =
		makeTemplates(rig.factory.get(), std::string(SLOW_BUS) + BAR_ONLY);
	const fw::CRefHolder<GLevelPath> road = shortRoad();
	a->getType()->DestroyTime = 600.f;
	fw::BaseNode* cargos = rig.level->getCargosNode();
	// Not const, unlike the works of the other tests, because the last reference is let go by hand
	// before the test ends.
	fw::CRefHolder<GCrewWork> work = make(DESTROY, road.get(), slow.get());
	rig.level->addWork(work.get());

	// On the level's own clock: the bus comes, the crew works, the bus starts to leave.
	fw::u32 ms = 0;
	// The limit keeps the loop from running for ever if the bus never starts to leave; the
	// assertion after it then fails.
	while (work->getPhase() != GCrewWork::PHASE_BUS_LEAVING && ms < 2000)
	{
		rig.step(20);
		ms += 20;
	}
	ASSERT_EQ(GCrewWork::PHASE_BUS_LEAVING, work->getPhase());
	GPathMovableNode* bus = work->getBus();
	ASSERT_NE(nullptr, bus);
	EXPECT_EQ(GBuildingWork::nameIdMovingFrom(), bus->getCurrentStateId());

	// The clock runs out while the bus is still on its way: the level lets the work go.
	while (rig.level->getWorks().linear_search(work.get()) != -1 && ms < 4000)
	{
		rig.step(20);
		ms += 20;
	}
	// The job's clock does not wait for the bus. The work is over and has reported, while the fade
	// of 1000000 ms has hardly begun.
	EXPECT_EQ(GCrewWork::PHASE_OVER, work->getPhase());
	EXPECT_EQ((Lines{"4108 A", "4109 A 0 1"}), log->take());
	EXPECT_EQ(bus, work->getBus()) << "still leaving";
	EXPECT_EQ(1u, cargos->getChildren().size());
	// The level has already dropped the work, so this is its last reference, and the bus leaves
	// the cargos with it. The bus pointer above must not be used from here on.
	work.release();
	EXPECT_TRUE(cargos->getChildren().empty());
}

// Follows the end key of the look's animation through a change of the factor. The key holds the
// remaining time divided by the factor, so that the animation and the job end together.
TEST_F(CrewWorks, RestoringIsRetimedWhenBuildTimeFactorChanges)
{
	const fw::CRefHolder<fw::BaseNode> look = makeNode(rig.factory.get(), RESTORING_LOOK);
	a->addChild(look.get());
	// A plain pointer, good for as long as the look above it is held.
	fw::BaseNode* inner = look->getChildren()[0];
	a->getType()->BuildTime = 1005.f;
	const fw::CRefHolder<GCrewWork> work = make(RESTORING, nullptr, nullptr, nullptr, 30.f, 2);
	GRestoringWork* restoring = static_cast<GRestoringWork*>(work.get());
	// At creation the animation takes the whole time.
	EXPECT_EQ(1005u, keyTime(look.get(), "Restoring", 0, 1));
	EXPECT_EQ(9u, keyTime(look.get(), "Restoring", 1, 0)) << "a one-key item is left alone";
	EXPECT_EQ(7u, keyTime(inner, "Restoring", 0, 1)) << "only the building's own children are retimed";

	for (int step = 0; step < 5; ++step)
		EXPECT_TRUE(work->update(100));
	EXPECT_EQ(id("Restoring"), look->getCurrentStateId());
	EXPECT_EQ(505.f, restoring->getRemaining());
	EXPECT_EQ(1005u, keyTime(look.get(), "Restoring", 0, 1));

	// Halfway the factor goes from 1 to 2: 505 / 2 rounds to 253, and the time runs twice as fast.
	setBuildTimeFactor(2.f);
	EXPECT_TRUE(work->update(100));
	EXPECT_EQ(253u, keyTime(look.get(), "Restoring", 0, 1));
	EXPECT_EQ(2.f, restoring->getBuildTimeFactor());
	// The retiming used the 505 left before this step; only then did the step take its 200. Taken
	// the other way round, the key would have been set from 305.
	EXPECT_EQ(305.f, restoring->getRemaining());
	EXPECT_TRUE(work->update(100));
	EXPECT_EQ(253u, keyTime(look.get(), "Restoring", 0, 1)) << "retimed only when the factor changes";
	// 305 less 200 leaves 105, and the next 200 go below zero, so the work ends in its eighth
	// step.
	EXPECT_FALSE(work->update(100));
	EXPECT_EQ((Lines{"4102 A", "4109 A 0 2"}), log->take());
	a->removeChild(look.get());
}

// The remaining time is divided by the factor, so a factor of 0 has no answer and a very small one
// gives a number too large for a key. The first must leave the keys alone, the second must stop at
// the largest key time.
TEST_F(CrewWorks, RestoringKeepsItsTimingWhileTimeStandsStillAndClampsItsKeys)
{
	const fw::CRefHolder<fw::BaseNode> look = makeNode(rig.factory.get(), RESTORING_LOOK);
	a->addChild(look.get());
	a->getType()->BuildTime = 1000.f;
	setBuildTimeFactor(0.f);
	const fw::CRefHolder<GCrewWork> work = make(RESTORING);
	GRestoringWork* restoring = static_cast<GRestoringWork*>(work.get());
	EXPECT_EQ(7u, keyTime(look.get(), "Restoring", 0, 1)) << "no time at a factor of 0";
	EXPECT_TRUE(work->update(100));
	EXPECT_EQ(1000.f, restoring->getRemaining());

	setBuildTimeFactor(1.f);
	EXPECT_TRUE(work->update(100));
	// Going from 0 to 1 counts as a change of the factor, so the animation gets its first real
	// length here: all 1000 ms, as none had run yet.
	EXPECT_EQ(1000u, keyTime(look.get(), "Restoring", 0, 1));
	EXPECT_EQ(900.f, restoring->getRemaining());

	// A factor of 0 again stops the clock and leaves the animation as it was.
	setBuildTimeFactor(0.f);
	EXPECT_TRUE(work->update(100));
	EXPECT_EQ(1000u, keyTime(look.get(), "Restoring", 0, 1));
	EXPECT_EQ(900.f, restoring->getRemaining());

	// A tiny factor would make the time larger than a key can hold.
	setBuildTimeFactor(1e-9f);
	EXPECT_TRUE(work->update(100));
	// 900 / 1e-9 is about 9e11, far above the 4294967295 that 32 bits can hold.
	EXPECT_EQ(std::numeric_limits<fw::u32>::max(), keyTime(look.get(), "Restoring", 0, 1));

	restoring->setRestoringPeriod(42);
	EXPECT_EQ(42u, keyTime(look.get(), "Restoring", 0, 1));
	a->removeChild(look.get());
}

// Each case cancels one step into the job. The materials come back in full, 30 of 30, although
// part of the time has gone, and the building again shows the alert that belongs to the kind of
// work.
TEST_F(CrewWorks, CancelGivesTheResourcesBackOnceAndTheAlertComesBack)
{
	const fw::CRefHolder<fw::BaseNode> look = makeNode(rig.factory.get(), RESTORING_LOOK);
	a->addChild(look.get());
	struct SCase
	{
		EKind kind;
		fw::s32 alert;
		bool alertIcon;
	};
	const SCase cases[] = {
		{REPAIR, GBuildingNode::ALERT_BROKEN, true},
		{CLEANING, GBuildingNode::ALERT_DIRTY, true},
		{RESTORING, GBuildingNode::ALERT_UNFINISHED, false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(kindName(c.kind));
		// Clears the alert left by the case before, so that the one found afterwards can only come
		// from this cancel.
		a->setAlertIcon(GBuildingNode::ALERT_NONE);
		const fw::CRefHolder<GCrewWork> work = make(c.kind, nullptr, nullptr, nullptr, 30.f, 2);
		a->setWork(GBuildingNode::WORK_REPAIR, work.get());
		EXPECT_TRUE(work->update(100));
		EXPECT_EQ("x2", workersText());
		const auto bars = [&]
		{
			fw::u32 count = 0;
			for (fw::u32 i = 0; i < a->getChildren().size(); ++i)
				if (a->getChildren()[i]->isOfType(fw::NODE_TYPE_BASE_PROGRESS_BAR))
					++count;
			return count;
		};
		EXPECT_EQ(1u, bars()) << "no progress bar over the building";

		// At once, with no step after: the level may stand paused under a box.
		work->cancel();
		EXPECT_EQ(0u, bars()) << "the progress bar stays over the building";
		EXPECT_EQ(GCrewWork::PHASE_OVER, work->getPhase());
		EXPECT_EQ(nullptr, a->getWork());
		EXPECT_EQ(GBuildingNode::WORK_NONE, a->getWorkCode());
		EXPECT_EQ(c.alert, a->getAlert());
		EXPECT_EQ(c.alertIcon, a->getAlertIcon() != nullptr);
		EXPECT_EQ("", workersText());
		// The look hangs under the building in all three cases, so the repair and the cleaning
		// also prove that they do not set off the restoring's cancel animation.
		EXPECT_EQ(c.kind == RESTORING, look->getCurrentStateId() == id("CancelRestoring"));
		// One line only: a cancelled job gives its resources back but does not report itself done.
		EXPECT_EQ(Lines{"4109 A 30 2"}, log->take());

		// A second cancel, and the step after, do nothing more.
		work->cancel();
		EXPECT_FALSE(work->update(100));
		EXPECT_TRUE(log->take().empty());
		EXPECT_EQ(c.alert, a->getAlert());
	}
	a->removeChild(look.get());
}

// A cancelled work may clear the building's slot only if it is the one standing there. Otherwise
// it would leave the other work running with a building that no longer knows of it.
TEST_F(CrewWorks, CancelLeavesTheBuildingsSlotToAnotherWork)
{
	for (EKind kind : {REPAIR, RESTORING, DESTROY})
	{
		SCOPED_TRACE(kindName(kind));
		const fw::CRefHolder<GCrewWork> work = make(kind);
		const fw::CRefHolder<GCrewWork> other = make(REPAIR);
		a->setWork(GBuildingNode::WORK_REPAIR, other.get());
		work->cancel();
		EXPECT_EQ(other.get(), a->getWork());
		EXPECT_EQ(GBuildingNode::WORK_REPAIR, a->getWorkCode());
		a->setWork(GBuildingNode::WORK_NONE, nullptr);
		log->take();
	}
}

TEST_F(CrewWorks, ABusArrivingAfterACancelStartsNothing)
{
	const fw::CRefHolder<GLevelPath> road = shortRoad();
	const fw::CRefHolder<GCrewWork> work = make(REPAIR, road.get());
	// 14 of the 28 units are covered, so the bus is still on its way at the cancel and would
	// arrive in the very next step.
	EXPECT_TRUE(work->update(100));
	EXPECT_EQ(GCrewWork::PHASE_BUS_COMING, work->getPhase());
	work->cancel();
	EXPECT_EQ(Lines{"4109 A 10 1"}, log->take());
	// The bus reaches the building in this step.
	EXPECT_FALSE(work->update(100));
	EXPECT_EQ(GCrewWork::PHASE_OVER, work->getPhase());
	EXPECT_EQ("", workersText());
	EXPECT_TRUE(log->take().empty());
}

// The work does not hand the type back by itself in the normal course; only the cancel returns the
// building from the place to its previous type, and the look with it.
TEST_F(CrewWorks, DestroyCancelPutsTheBuildingBack)
{
	const fw::CRefHolder<GCrewWork> work = make(DESTROY);
	cues();
	a->saveFeatureState();
	a->setType(rig.buildings->getBuilding(id("BuildingPlace")), false);
	a->setWork(GBuildingNode::WORK_DESTROY, work.get());
	EXPECT_TRUE(work->update(100));
	EXPECT_EQ(id("BuildingPlace"), a->getTemplateName());

	work->cancel();
	EXPECT_EQ(GCrewWork::PHASE_OVER, work->getPhase());
	EXPECT_EQ(id("Hotel1"), a->getType()->Name);
	EXPECT_EQ(id("Hotel1"), a->getTemplateName());
	EXPECT_EQ(nullptr, a->getWork());
	EXPECT_EQ("", workersText());
	EXPECT_EQ(0u, progressBars());
	EXPECT_EQ(Lines{"4109 A 0 1"}, log->take());
	// Once over, a cancel does nothing: the building keeps its type.
	work->cancel();
	EXPECT_FALSE(work->update(100));
	EXPECT_TRUE(log->take().empty());
	EXPECT_EQ(id("Hotel1"), a->getType()->Name);
}

TEST_F(CrewWorks, DestroyCancelAfterTheEndOrWithoutAPreviousTypeDoesNothing)
{
	// Finished: the building stays an empty place.
	a->getType()->DestroyTime = 100.f;
	const fw::CRefHolder<GCrewWork> done = make(DESTROY);
	a->setType(rig.buildings->getBuilding(id("BuildingPlace")), false);
	// One step of 100 ms leaves exactly zero, which is not yet the end for a destroy; the second
	// goes below it.
	EXPECT_EQ(2u, stepsToEnd(done.get(), 100));
	log->take();
	done->cancel();
	// The hotel is still the building's previous type, so a cancel that did not check for the end
	// would bring it back.
	EXPECT_EQ(id("BuildingPlace"), a->getType()->Name);
	EXPECT_TRUE(log->take().empty());

	// A building that never had another type: the work goes on.
	const fw::CRefHolder<GBuildingNode> fresh =
		fw::adoptRef(new GBuildingNode(fw::ContentReference(), nullptr, nullptr));
	// The rest of the test rests on this: with a previous type, the cancel would go through.
	ASSERT_EQ(nullptr, fresh->getPreviousType());
	const fw::CRefHolder<GCrewWork> work = make(DESTROY, nullptr, nullptr, fresh.get());
	work->cancel();
	// The refused cancel leaves the phase as it was at creation, and the next step starts the job
	// as usual.
	EXPECT_EQ(GCrewWork::PHASE_CREW_ARRIVED, work->getPhase());
	EXPECT_TRUE(log->take().empty());
	EXPECT_TRUE(work->update(100));
	EXPECT_EQ(GCrewWork::PHASE_JOB_STARTED, work->getPhase());
}

// A repair is heard only when its building is selected, while a restoring without a road plays the
// idle cue at creation even when it is not. With a road nothing sounds at creation: the work's cue
// waits for the job to start.
TEST_F(CrewWorks, TheWorkSoundFollowsTheSelection)
{
	const fw::CRefHolder<GLevelPath> road = shortRoad();
	struct SCase
	{
		EKind kind;
		bool selected;
		bool path;
		Lines atCreation;
		// Over the steps to the job's start; the building has its work code by then.
		Lines atStart;
	};
	const SCase cases[] = {
		{REPAIR, false, false, {}, {}},
		{REPAIR, true, false, {"HotelIdle"}, {"Building"}},
		{REPAIR, true, true, {}, {"Building"}},
		{DESTROY, false, true, {}, {}},
		{DESTROY, true, true, {}, {"Destroying"}},
		{RESTORING, false, false, {"HotelIdle"}, {}},
		{RESTORING, true, true, {}, {"Building"}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(kindName(c.kind)) + (c.selected ? " selected" : "") + (c.path ? " path" : ""));
		a->setFocused(c.selected);
		silence(rig.sounds);
		cues();
		const fw::CRefHolder<GCrewWork> work = make(c.kind, c.path ? road.get() : nullptr);
		EXPECT_EQ(c.atCreation, cues());
		// Set after the creation cues are read and before the first step, since the building
		// should have its work code when the job starts.
		a->setWork(c.kind == DESTROY ? GBuildingNode::WORK_DESTROY : GBuildingNode::WORK_REPAIR, work.get());
		// One step without a road, two with one, as the bus needs 200 ms.
		while (work->getPhase() < GCrewWork::PHASE_JOB_STARTED)
			work->update(100);
		EXPECT_EQ(c.atStart, cues());
		work->cancel();
		// Frees the slot and then stops the sound, so that the next case starts with no work code
		// and nothing playing on the building.
		a->setWork(GBuildingNode::WORK_NONE, nullptr);
		a->stopWorkSound();
		log->take();
	}
	a->setFocused(false);
}

// The constructors are called directly because make() would put building A in the place of a null
// one. Creation, cancel and step must all cope with having no building, and nothing is reported,
// not even the returned resources.
TEST_F(CrewWorks, AWorkOnNoBuildingEndsAtOnce)
{
	for (EKind kind : {REPAIR, CLEANING, DESTROY, RESTORING})
	{
		SCOPED_TRACE(kindName(kind));
		GGameLevelScene* level = rig.level.get();
		fw::BaseNode* cargos = level->getCargosNode();
		fw::TemplateCollectionNode* templates = rig.templates.get();
		fw::CRefHolder<GCrewWork> work;
		switch (kind)
		{
		case REPAIR:
			work = fw::adoptRef<GCrewWork>(new GRepairWork(level, nullptr, cargos, templates, nullptr, 1.f, 1));
			break;
		case CLEANING:
			work = fw::adoptRef<GCrewWork>(new GCleaningWork(level, nullptr, cargos, templates, nullptr, 1.f, 1));
			break;
		case DESTROY:
			work = fw::adoptRef<GCrewWork>(new GDestroyWork(level, nullptr, cargos, templates, nullptr));
			break;
		case RESTORING:
			work = fw::adoptRef<GCrewWork>(new GRestoringWork(level, nullptr, cargos, templates, nullptr, 1.f, 1));
			break;
		}
		work->cancel();
		EXPECT_FALSE(work->update(100));
		EXPECT_TRUE(log->take().empty());
	}
}
