// The player's operations on buildings (what each checks, takes and starts) and the level's
// handling of the works' results.

#include "LevelSceneSupport.h"

#include "level/scene/LevelServices.h"
#include "level/works/GBuildingWork.h"
#include "level/works/GCleaningWork.h"
#include "level/works/GConstructionWork.h"
#include "level/works/GDestroyWork.h"
#include "level/works/GFeatureWork.h"
#include "level/works/GRepairWork.h"
#include "level/works/GRestoringWork.h"
#include "level/works/GServeWork.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace leveltest;

namespace
{
typedef std::vector<std::string> Lines;

// An operation that also recalculates the level sends 4100 twice, once for the recalculation and
// once for itself; one that does not sends it once.
const Lines TWO_STATE_CHANGES = {"4100", "4100"};

// An empty place, a hotel, two cafes (service 4), a factory with features and a place not owned.
std::string operationsScene()
{
	return scene({building("P1", "BuildingPlace", 0, 400, true), building("H1", "Hotel1", 300, 0, true),
		building("C1", "Cafe", 0, 0, true), building("C2", "Cafe", 600, 0, true),
		building("FA", "Factory", 600, 300, true), building("N1", "BuildingPlace", 0, 600, false)});
}

// A copy of the building's type, changed by the caller and then given to the building.
template <class Change>
void changeType(GBuildingNode* building, Change change)
{
	// Works on a copy because the type comes from the configuration the rig's buildings are made
	// from; a change made there could show on other buildings of the same type, such as the second
	// cafe.
	const fw::CRefHolder<GBuildingConfiguration> type = fw::adoptRef(new GBuildingConfiguration(*building->getType()));
	change(*type);
	building->setType(type.get(), false);
}

// Hands the message to the level's event map as a work does; the handler's answer.
bool deliver(CLevelRig& rig, GGameMessage* message)
{
	// Takes over the reference the message was created with, so callers pass a fresh object and do
	// not touch it afterwards. Unlike offerGameMessage, this lets a test see the handler's own
	// answer, where false means the message is left for others to hear.
	const fw::CRefHolder<GGameMessage> held = fw::adoptRef(message);
	return rig.level->onEvent(message);
}

// The level with its economy written down, to see that a refused operation changes nothing.
struct SSnapshot
{
	// Meant to be taken twice, after the preparation and after the refused call, and then
	// compared. Works and history are kept as counts; feature states are not kept, so tests that
	// care about them check them separately.
	explicit SSnapshot(CLevelRig& rig) :
		money(rig.level->getEconomy().getMoney()),
		materials(rig.level->getEconomy().getMaterials()),
		freeWorkers(rig.level->getEconomy().getFreeWorkers()),
		works(rig.level->getWorks().size()),
		history(rig.level->getHistory().size())
	{
		// The three lists follow the order of buildingList(), so two snapshots of the same rig
		// line up entry by entry.
		for (GBuildingNode* b : rig.buildingList())
		{
			workCodes.push_back(b->getWorkCode());
			alerts.push_back(b->getAlert());
			types.push_back(b->getType()->Name);
		}
	}
	bool operator==(const SSnapshot& o) const
	{
		return money == o.money && materials == o.materials && freeWorkers == o.freeWorkers && works == o.works &&
			history == o.history && workCodes == o.workCodes && alerts == o.alerts && types == o.types;
	}
	fw::f32 money;
	fw::f32 materials;
	fw::s32 freeWorkers;
	fw::u32 works;
	fw::u32 history;
	std::vector<fw::s32> workCodes;
	std::vector<fw::s32> alerts;
	std::vector<fw::s32> types;
};
// Steps the level until the building is free again; false when it never is.
bool runUntilFree(CLevelRig& rig, GBuildingNode* building, int maxSteps = 2000)
{
	// The cap of 2000 steps of 50 keeps a work that never ends from hanging the test. A building
	// that is already free gives true without a step, so callers first assert that the work has
	// started.
	for (int i = 0; i < maxSteps && building->getWorkCode() != GBuildingNode::WORK_NONE; ++i)
		rig.step(50);
	return building->getWorkCode() == GBuildingNode::WORK_NONE;
}
} // namespace

// --- Building and upgrading.

TEST(LevelConstruction, BuildingOnAnEmptyPlaceTakesTheCostsAtOnceAndStartsTheWork)
{
	CLevelRig rig(operationsScene());
	// The workers' cost is set on a private copy, which leaves the rig's own Hotel1 as it was.
	fw::CRefHolder<GBuildingConfiguration> hotel =
		fw::adoptRef(new GBuildingConfiguration(*rig.buildings->getBuilding(id("Hotel1"))));
	hotel->BuildWorkersCost = 2;
	GBuildingNode* place = rig.building("P1");
	ASSERT_EQ(1000.f, rig.level->getEconomy().getMoney());
	ASSERT_EQ(20.f, rig.level->getEconomy().getMaterials());
	ASSERT_EQ(3, rig.level->getEconomy().getFreeWorkers());
	// messages() hands over what has gathered and empties it; a bare call like this one drops what
	// the setup caused, so that the later check sees the operation's messages alone.
	rig.messages();

	ASSERT_TRUE(rig.level->startConstruction(place, hotel.get()));
	// The hotel costs 400 money, 10 materials and the 2 workers set above: 1000 - 400 = 600, 20 -
	// 10 = 10 and 3 - 2 = 1. The crew is only lent, so the count of all workers stays 3.
	EXPECT_EQ(600.f, rig.level->getEconomy().getMoney());
	EXPECT_EQ(10.f, rig.level->getEconomy().getMaterials());
	EXPECT_EQ(1, rig.level->getEconomy().getFreeWorkers());
	EXPECT_EQ(3, rig.level->getEconomy().getAllWorkers());
	EXPECT_EQ(GBuildingNode::WORK_CONSTRUCTION, place->getWorkCode());
	EXPECT_NE(nullptr, dynamic_cast<GConstructionWork*>(place->getWork()));
	EXPECT_NE(-1, rig.level->getWorks().linear_search(place->getWork()));
	EXPECT_EQ(id("Hotel1"), place->getType()->Name);
	EXPECT_EQ(id("BuildingPlace"), place->getPreviousType()->Name);
	EXPECT_EQ(id("BuildingPlace"), place->getTemplateName()) << "the place's look until the work changes it";
	EXPECT_EQ(TWO_STATE_CHANGES, rig.messages()) << "from the recalculation and from the operation";

	// The construction ends: recorded once, the building free, the crew back, no materials back.
	ASSERT_TRUE(runUntilFree(rig, place));
	// Runs on for 200 more steps after the building is free, so that a second record or materials
	// wrongly handed back would have time to show in the checks below.
	for (int i = 0; i < 200; ++i)
		rig.step(50);
	size_t built = 0;
	// Counts only kind 0, the kind of a finished construction, so records of other kinds would not
	// disturb the result.
	for (const GLevelHistoryRecord& record : levelservices::items(rig.level->getHistory()))
		if (record.kind == 0)
		{
			++built;
			EXPECT_EQ(id("Hotel1"), record.buildingType);
			EXPECT_EQ(id("P1"), record.place);
		}
	EXPECT_EQ(1u, built);
	EXPECT_EQ(3, rig.level->getEconomy().getFreeWorkers());
	EXPECT_EQ(10.f, rig.level->getEconomy().getMaterials());
}

// A type of 3 or more marks a building unfinished when it takes the type (one bought from the map
// must be restored); the player's own construction of it leaves it finished and working.
TEST(LevelConstruction, AFactoryBuiltOnAPlaceIsFinishedWhenItsConstructionEnds)
{
	CLevelRig rig(operationsScene());
	// Enough money for both factories, so the price cannot be what decides here.
	rig.level->getEconomy().setMoney(100000.f);
	GBuildingNode* place = rig.building("P1");
	ASSERT_TRUE(rig.level->startConstruction(place, rig.buildings->getBuilding(id("Factory"))));
	EXPECT_EQ(GBuildingNode::ALERT_UNFINISHED, place->getAlert()) << "while it is being built";
	ASSERT_TRUE(runUntilFree(rig, place));
	EXPECT_EQ(id("Factory"), place->getType()->Name);
	// The end of the construction has to clear the mark that taking the type set; otherwise the
	// new factory would not be working and would earn nothing.
	EXPECT_EQ(GBuildingNode::ALERT_NONE, place->getAlert());
	EXPECT_TRUE(place->isWorking());
	EXPECT_GT(place->getIncome(), 0.f);

	// A cancelled construction gives the place back as it was.
	GBuildingNode* hotel = rig.building("H1");
	// A construction starts only on an empty place, so the hotel is demolished first, and that
	// work must be over before the next one can begin.
	ASSERT_TRUE(rig.level->startDestroy(hotel));
	ASSERT_TRUE(runUntilFree(rig, hotel));
	ASSERT_TRUE(rig.level->startConstruction(hotel, rig.buildings->getBuilding(id("Factory"))));
	// Aborted while the construction still runs: the place gets its former type back, and the mark
	// the factory brought with it goes too.
	hotel->abortWork();
	EXPECT_EQ(id("BuildingPlace"), hotel->getType()->Name);
	EXPECT_EQ(GBuildingNode::ALERT_NONE, hotel->getAlert());
}

TEST(LevelConstruction, RefusedConstructionsChangeNothing)
{
	// The defaults suit a refusal on a complete scene, so a row names only what differs.
	struct SCase
	{
		const char* name;
		const char* place;
		const char* type;
		// Runs before the snapshot, so what it changes belongs to the starting state. Giving a
		// null work sets just the work code, which is enough to make the building count as busy.
		void (*prepare)(CLevelRig& rig);
		bool withCargos = true;
		bool started = false;
	};
	// The first row does start and shows that the plain setup is valid, so each refusal comes from
	// that row's own change. The hotel costs 400 money and 10 materials; 399 and 9 are each one
	// short.
	const SCase cases[] = {
		{"an empty owned place", "P1", "Hotel1", [](CLevelRig&) {}, true, true},
		{"no cargos node", "P1", "Hotel1", [](CLevelRig&) {}, false},
		{"not an empty place", "H1", "Hotel3", [](CLevelRig&) {}},
		{"no type", "P1", nullptr, [](CLevelRig&) {}},
		{"not affordable", "P1", "Hotel1", [](CLevelRig& rig) { rig.level->getEconomy().setMoney(399.f); }},
		{"not enough materials", "P1", "Hotel1", [](CLevelRig& rig) { rig.level->getEconomy().setMaterials(9.f); }},
		{"not owned", "N1", "Hotel1", [](CLevelRig&) {}},
		{"the place has a work", "P1", "Hotel1",
			[](CLevelRig& rig) { rig.building("P1")->setWork(GBuildingNode::WORK_SERVE, nullptr); }},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Builds its own scene instead of the common one because the cargos node has to be left
		// out for one row.
		CLevelRig rig(levelScene(building("P1", "BuildingPlace", 0, 400, true) +
				building("H1", "Hotel1", 300, 0, true) + building("N1", "BuildingPlace", 0, 600, false),
			c.withCargos));
		c.prepare(rig);
		rig.messages();
		const SSnapshot before(rig);
		EXPECT_EQ(c.started,
			rig.level->startConstruction(rig.building(c.place),
				c.type ? rig.buildings->getBuilding(id(c.type)) : nullptr));
		if (c.started)
			continue;
		EXPECT_TRUE(before == SSnapshot(rig));
		EXPECT_TRUE(rig.messages().empty());
	}
}

TEST(LevelConstruction, UpgradingBuildsTheNextLevelOfAWorkingBuilding)
{
	struct SCase
	{
		const char* name;
		const char* building;
		void (*prepare)(CLevelRig& rig);
		bool started;
	};
	// The upgrade needs a next level that exists, its costs, and a building that works and has
	// nothing to do. The materials row leaves 5 where 10 are needed.
	const SCase cases[] = {
		{"a working hotel", "H1", [](CLevelRig&) {}, true},
		{"a type without a next level", "C1", [](CLevelRig&) {}, false},
		{"a next level that is no type", "H1",
			[](CLevelRig& rig) {
				// The rig has no type named Hotel9, so the name is set but leads nowhere, unlike
				// the cafe's case.
				changeType(rig.building("H1"), [](GBuildingConfiguration& type) { type.NextLevelName = id("Hotel9"); });
			},
			false},
		{"broken", "H1", [](CLevelRig& rig) { rig.building("H1")->setAlertIcon(1); }, false},
		{"not affordable", "H1", [](CLevelRig& rig) { rig.level->getEconomy().setMaterials(5.f); }, false},
		{"an empty place", "P1", [](CLevelRig&) {}, false},
		// A factory counts as working under a serve or feature work; it still waits for it.
		{"a factory with nothing to do", "FA",
			[](CLevelRig& rig)
			{
				// Type first, alert second: taking a type of 3 or more sets the unfinished mark,
				// and a marked building is not working and would be refused for that reason.
				changeType(rig.building("FA"), [](GBuildingConfiguration& type) { type.NextLevelName = id("Hotel3"); });
				rig.building("FA")->setAlertIcon(0);
			},
			true},
		{"a factory serving", "FA",
			[](CLevelRig& rig)
			{
				// Set up like the row above, so that the serve work is the only difference between
				// the upgrade that starts and the one that is refused.
				changeType(rig.building("FA"), [](GBuildingConfiguration& type) { type.NextLevelName = id("Hotel3"); });
				rig.building("FA")->setAlertIcon(0);
				rig.building("FA")->setWork(GBuildingNode::WORK_SERVE, nullptr);
			},
			false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CLevelRig rig(operationsScene());
		c.prepare(rig);
		GBuildingNode* target = rig.building(c.building);
		// Kept now because the upgrade changes the type at once; afterwards it must be found as
		// the previous type.
		const fw::s32 was = target->getType()->Name;
		rig.messages();
		const SSnapshot before(rig);
		EXPECT_EQ(c.started, rig.level->startUpgrade(target));
		if (!c.started)
		{
			EXPECT_TRUE(before == SSnapshot(rig));
			EXPECT_TRUE(rig.messages().empty());
			continue;
		}
		EXPECT_EQ(id("Hotel3"), target->getType()->Name);
		EXPECT_EQ(was, target->getPreviousType()->Name);
		EXPECT_EQ(GBuildingNode::WORK_CONSTRUCTION, target->getWorkCode());
		// Measured against the snapshot: 20 - 10 = 10 materials and 3 - 1 = 2 free workers.
		EXPECT_EQ(before.materials - 10.f, rig.level->getEconomy().getMaterials());
		EXPECT_EQ(before.freeWorkers - 1, rig.level->getEconomy().getFreeWorkers());
		EXPECT_EQ(TWO_STATE_CHANGES, rig.messages());
	}
}

// Building on a place of the player's up for sale, like demolishing a building up for sale, takes it
// off the market: its sign, a buyer's bid and the countdown to the next go, no bid comes later, and
// what is built earns (a building for sale earns nothing).
TEST(LevelConstruction, BuildingOrDemolishingTakesThePlaceOffTheMarket)
{
	struct SCase
	{
		const char* name;
		const char* building;
		bool bid;
		bool build;
	};
	const SCase cases[] = {
		{"building on a place for sale", "P1", false, true},
		{"building on a place with a bid waiting", "P1", true, true},
		{"demolishing a hotel for sale", "H1", false, false},
		{"demolishing a hotel with a bid waiting", "H1", true, false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Both numbers of each pair are equal, which leaves no spread in the times: a bid comes
		// after 1000, and the 1050 passed to updateOffer below is just enough to bring it.
		CLevelRig rig(operationsScene(),
			levelXml("<vector2d Name=\"BuildingsBuyRequestTime\" Value=\"1000, 1000\"/>"
					 "<vector2d Name=\"BuildingsBuyRequestTimeWaiting\" Value=\"2000, 2000\"/>"));
		rig.level->getEconomy().setMoney(100000.f);
		GBuildingNode* target = rig.building(c.building);
		target->setForSale(true);
		if (c.bid)
			target->updateOffer(1050);
		// Makes sure the row really starts with or without a bid and with the sign showing;
		// otherwise the checks after the operation would prove nothing.
		ASSERT_EQ(c.bid, target->isBuyRequestActive());
		ASSERT_TRUE(target->getForSaleNode()->isVisible());
		// Taken while the building is up for sale and so earns nothing; the finished factory must
		// raise the level's income above this.
		const fw::f32 income = rig.level->getEconomy().getIncome();

		ASSERT_TRUE(c.build ? rig.level->startConstruction(target, rig.buildings->getBuilding(id("Factory")))
							: rig.level->startDestroy(target));
		EXPECT_FALSE(target->isForSale());
		EXPECT_FALSE(target->isBuyRequestActive());
		EXPECT_FALSE(target->getForSaleNode()->isVisible());
		EXPECT_FALSE(target->getPhoneIcon()->isVisible());
		if (c.build)
		{
			// Leaving the market clears the sign and the bid but must not clear the alert, because
			// the mark stays until the construction ends.
			EXPECT_EQ(GBuildingNode::ALERT_UNFINISHED, target->getAlert()) << "the new type's mark stays";
		}
		ASSERT_TRUE(runUntilFree(rig, target));
		// Well past the time a buyer takes to bid.
		rig.step(50, 100);
		// 100 steps of 50 make 5000, five times the bid time set above, so a countdown still
		// running would have brought a new bid by now.
		EXPECT_FALSE(target->isForSale());
		EXPECT_FALSE(target->isBuyRequestActive());
		if (!c.build)
			continue;
		EXPECT_TRUE(target->isWorking());
		EXPECT_GT(rig.level->getEconomy().getIncome(), income) << "the new building earns";
	}
}

// --- Destroying.

TEST(LevelDestroy, TheBuildingBecomesAPlaceAtOnceAndItsEndRecordsTheDestroyedType)
{
	CLevelRig rig(operationsScene());
	GBuildingNode* cafe = rig.building("C1");
	GBuildingNode* hotel = rig.building("H1");
	// The hotel must already have a server for cafes. Which of the two the scene chose does not
	// matter, since the next line makes it the one to be demolished.
	ASSERT_NE(nullptr, hotel->getServerOf(id("Cafe")));
	// The hotel is served by the first cafe.
	hotel->setServerOf(id("Cafe"), cafe);
	rig.messages();

	ASSERT_TRUE(rig.level->startDestroy(cafe));
	// The type changes when the work starts and not when it ends, so during the work the cafe is
	// known only as the previous type.
	EXPECT_EQ(id("BuildingPlace"), cafe->getType()->Name);
	EXPECT_EQ(id("Cafe"), cafe->getPreviousType()->Name);
	EXPECT_EQ(GBuildingNode::WORK_DESTROY, cafe->getWorkCode());
	EXPECT_NE(nullptr, dynamic_cast<GDestroyWork*>(cafe->getWork()));
	// Demolishing borrows one worker, 3 - 1 = 2, and costs neither money nor materials.
	EXPECT_EQ(2, rig.level->getEconomy().getFreeWorkers()) << "the crew";
	EXPECT_EQ(1000.f, rig.level->getEconomy().getMoney());
	EXPECT_EQ(20.f, rig.level->getEconomy().getMaterials());
	// Without this change the hotel would go on pointing to a building that is now an empty place.
	EXPECT_EQ(rig.building("C2"), hotel->getServerOf(id("Cafe"))) << "the other cafe takes the hotel over";
	EXPECT_EQ(TWO_STATE_CHANGES, rig.messages());

	// The refresh at the end of the work is sent just for a focused building, so the focus must be
	// set before the work runs out.
	cafe->setFocused(true);
	ASSERT_TRUE(runUntilFree(rig, cafe));
	ASSERT_EQ(1u, rig.level->getHistory().size());
	EXPECT_EQ(1, rig.level->getHistory()[0].kind);
	// By now the building's own type is BuildingPlace; the record has to take the type from before
	// the demolition.
	EXPECT_EQ(id("Cafe"), rig.level->getHistory()[0].buildingType);
	EXPECT_EQ(id("C1"), rig.level->getHistory()[0].place);
	EXPECT_EQ(3, rig.level->getEconomy().getFreeWorkers()) << "the crew is back";
	// Many steps have passed and other messages may have gathered, so the refresh is searched for
	// instead of comparing the whole list.
	const Lines lines = rig.messages();
	EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "4098 C1 C1")) << "the panel of the place refreshes";
}

TEST(LevelDestroy, ARequestNobodyProvidesAnyMoreIsDropped)
{
	for (const bool secondCafe : {false, true})
	{
		SCOPED_TRACE(secondCafe ? "another cafe still serves" : "the only cafe");
		// C2 is there in both runs, but not owned in the first, and a cafe that is not owned
		// provides nothing. Demolishing C1 then leaves service 4 without a provider, and the
		// hotel's request is cleared; with C2 owned it stays.
		CLevelRig rig(scene({building("H1", "Hotel1", 300, 0, true), building("C1", "Cafe", 0, 0, true),
			building("C2", "Cafe", 600, 0, secondCafe)}));
		rig.building("H1")->setAlertIcon(4);
		ASSERT_TRUE(rig.level->startDestroy(rig.building("C1")));
		EXPECT_EQ(secondCafe ? 4 : GBuildingNode::ALERT_NONE, rig.building("H1")->getAlert());
	}
}

TEST(LevelDestroy, RefusedDestroysChangeNothing)
{
	struct SCase
	{
		const char* name;
		const char* building;
		void (*prepare)(CLevelRig& rig);
	};
	// The two rows with a work set only its code and no work object, so the refusal rests on the
	// code. The serving cafe shows that even this work, beside which a feature may start, blocks a
	// demolition.
	const SCase cases[] = {
		{"an empty place", "P1", [](CLevelRig&) {}},
		{"not owned", "H1", [](CLevelRig& rig) { rig.building("H1")->setOwned(false); }},
		{"under a work", "H1",
			[](CLevelRig& rig) { rig.building("H1")->setWork(GBuildingNode::WORK_REPAIR, nullptr); }},
		{"serving", "C1", [](CLevelRig& rig) { rig.building("C1")->setWork(GBuildingNode::WORK_SERVE, nullptr); }},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CLevelRig rig(operationsScene());
		c.prepare(rig);
		rig.messages();
		const SSnapshot before(rig);
		EXPECT_FALSE(rig.level->startDestroy(rig.building(c.building)));
		EXPECT_TRUE(before == SSnapshot(rig));
		EXPECT_TRUE(rig.messages().empty());
	}
}

// --- Repairing, cleaning and restoring.

TEST(LevelRepairs, EachTakesItsCostsClearsTheAlertAndOnlyCleaningRecalculates)
{
	// The values are also the indexes into the start array below, so both must keep the same
	// order.
	enum EOperation
	{
		REPAIR,
		CLEANING,
		RESTORING
	};
	struct SCase
	{
		const char* name;
		EOperation operation;
		fw::s32 alert;
		fw::f32 materials;
		fw::s32 freeWorkers;
		Lines messages;
		fw::s32 kind;
	};
	// The hotel's repairs cost 4 materials and 2 workers, its building 7 and 1.
	const SCase cases[] = {
		{"repair", REPAIR, 1, 16.f, 1, {"4100"}, 4},
		{"cleaning", CLEANING, 2, 16.f, 1, TWO_STATE_CHANGES, 8},
		{"restoring", RESTORING, 3, 13.f, 2, {"4100"}, 4},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CLevelRig rig(operationsScene());
		GBuildingNode* hotel = rig.building("H1");
		// The two pairs of costs differ, so an operation that took the wrong pair would show in
		// both numbers.
		changeType(hotel,
			[](GBuildingConfiguration& type)
			{
				type.RepairMaterialsCost = 4.f;
				type.RepairWorkersCost = 2;
				type.BuildMaterialsCost = 7.f;
				type.BuildWorkersCost = 1;
			});
		// Set after the type, since giving a building a type can change its alert.
		hotel->setAlertIcon(c.alert);
		rig.messages();
		bool (GGameLevelScene::*const start[])(GBuildingNode*) = {&GGameLevelScene::startRepair,
			&GGameLevelScene::startCleaning, &GGameLevelScene::startRestoring};
		// Each asks for its own alert.
		for (int other = REPAIR; other <= RESTORING; ++other)
		{
			// The two wrong operations are tried first, while the alert still stands. If one of
			// them started, the right one would find the building busy and fail.
			if (other != c.operation)
			{
				EXPECT_FALSE((rig.level.get()->*start[other])(hotel));
			}
		}
		ASSERT_TRUE((rig.level.get()->*start[c.operation])(hotel));
		EXPECT_EQ(GBuildingNode::WORK_REPAIR, hotel->getWorkCode());
		GBuildingWork* work = hotel->getWork();
		// The three operations share one work code, so the class of the work is what tells them
		// apart.
		EXPECT_TRUE(c.operation == REPAIR ? dynamic_cast<GRepairWork*>(work) != nullptr
				: c.operation == CLEANING ? dynamic_cast<GCleaningWork*>(work) != nullptr
										  : dynamic_cast<GRestoringWork*>(work) != nullptr);
		EXPECT_EQ(GBuildingNode::ALERT_NONE, hotel->getAlert());
		EXPECT_EQ(c.materials, rig.level->getEconomy().getMaterials());
		EXPECT_EQ(c.freeWorkers, rig.level->getEconomy().getFreeWorkers());
		EXPECT_EQ(1000.f, rig.level->getEconomy().getMoney());
		EXPECT_EQ(c.messages, rig.messages());

		// The end: recorded once, the crew back, the spent materials not.
		ASSERT_TRUE(runUntilFree(rig, hotel));
		// The same extra time as after a construction: late returns or a second record would show
		// in the checks that follow.
		for (int i = 0; i < 200; ++i)
			rig.step(50);
		ASSERT_EQ(1u, rig.level->getHistory().size());
		EXPECT_EQ(c.kind, rig.level->getHistory()[0].kind);
		EXPECT_EQ(3, rig.level->getEconomy().getFreeWorkers());
		EXPECT_EQ(c.materials, rig.level->getEconomy().getMaterials());
	}
}

TEST(LevelRepairs, RefusedRepairsChangeNothing)
{
	struct SCase
	{
		const char* name;
		const char* building;
		fw::s32 alert;
		void (*prepare)(CLevelRig& rig);
	};
	// Each row is tried with all three operations. With alert 1 only startRepair would otherwise
	// be allowed, so it is the one that meets the row's own reason; the other two are refused for
	// the alert already.
	const SCase cases[] = {
		{"no alert", "H1", 0, [](CLevelRig&) {}},
		{"a service request", "H1", 4, [](CLevelRig&) {}},
		{"not owned", "H1", 1, [](CLevelRig& rig) { rig.building("H1")->setOwned(false); }},
		{"an empty place", "P1", 1, [](CLevelRig&) {}},
		{"already under a work", "H1", 1,
			[](CLevelRig& rig) { rig.building("H1")->setWork(GBuildingNode::WORK_CONSTRUCTION, nullptr); }},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CLevelRig rig(operationsScene());
		// The empty place gets the alert too, so that its refusal is not merely for having nothing
		// to repair.
		for (GBuildingNode* b : {rig.building("H1"), rig.building("P1")})
			b->setAlertIcon(c.alert);
		c.prepare(rig);
		rig.messages();
		const SSnapshot before(rig);
		GBuildingNode* target = rig.building(c.building);
		EXPECT_FALSE(rig.level->startRepair(target));
		EXPECT_FALSE(rig.level->startCleaning(target));
		EXPECT_FALSE(rig.level->startRestoring(target));
		EXPECT_TRUE(before == SSnapshot(rig));
		EXPECT_TRUE(rig.messages().empty());
	}
}

// --- Serving.

TEST(LevelServe, ARequestPutsAServeWorkOnTheFirstIdleProviderAndFreesTheRequester)
{
	// C1 and C2 serve 4, C3 serves 5; with a bus trip for service 5 only.
	for (const fw::s32 alert : {4, 5})
	{
		SCOPED_TRACE(alert);
		CLevelRig rig(scene({building("H1", "Hotel1", 300, 0, true), building("C1", "Cafe", 0, 0, true),
			building("C2", "Cafe", 600, 0, true), building("C3", "Cafe", 900, 0, true)}));
		// C3 becomes the single provider of service 5 and stops serving 4, so the two runs never
		// compete for a cafe.
		changeType(rig.building("C3"), [](GBuildingConfiguration& type) { type.ProvidedService = 5; });
		GBuildingNode* hotel = rig.building("H1");
		GBuildingNode* server = rig.building(alert == 4 ? "C1" : "C3");
		hotel->setAlertIcon(alert);
		rig.messages();
		// Looks up the provider without reserving it, so the request below still finds the same
		// one idle.
		EXPECT_EQ(server, rig.level->findServer(alert));
		ASSERT_TRUE(rig.level->startCustomServe(hotel));
		EXPECT_EQ(GBuildingNode::WORK_SERVE, server->getWorkCode());
		EXPECT_NE(nullptr, dynamic_cast<GServeWork*>(server->getWork()));
		EXPECT_EQ(GBuildingNode::ALERT_NONE, hotel->getAlert());
		if (alert == 5)
		{
			// For service 5 the requester is busy as well: it carries a progress work of its own
			// under the repair code. For service 4 it stays free while the cafe works.
			EXPECT_EQ(GBuildingNode::WORK_REPAIR, hotel->getWorkCode());
			EXPECT_NE(nullptr, dynamic_cast<GServeProgressWork*>(hotel->getWork()));
		}
		else
			EXPECT_EQ(GBuildingNode::WORK_NONE, hotel->getWorkCode());
		// The clouds are a work that is present from the start, so 1 is taken off: service 4 adds
		// the server's work, service 5 the requester's as well.
		EXPECT_EQ(alert == 5 ? 2u : 1u, rig.level->getWorks().size() - 1) << "beside the clouds";
		EXPECT_EQ(Lines{"4100"}, rig.messages());
		// The next request of the same service goes to the next idle provider.
		EXPECT_EQ(alert == 4 ? rig.building("C2") : nullptr, rig.level->findServer(alert));

		// Both works end and the level frees both buildings.
		rig.step(100, 60);
		// 60 steps of 100 are enough for both works to end. The requester's code is checked too,
		// since for service 5 it was taken.
		EXPECT_EQ(GBuildingNode::WORK_NONE, server->getWorkCode());
		EXPECT_EQ(GBuildingNode::WORK_NONE, hotel->getWorkCode());
		EXPECT_EQ(1u, rig.level->getWorks().size());
		// Once free, the first provider is chosen again, before C2 in the case of service 4.
		EXPECT_EQ(server, rig.level->findServer(alert));
	}
}

TEST(LevelServe, RefusedRequestsChangeNothing)
{
	struct SCase
	{
		const char* name;
		void (*prepare)(CLevelRig& rig);
		bool started = false;
	};
	// The first row is the accepted case the others depart from by one change each.
	const SCase cases[] = {
		{"a request of a provided service", [](CLevelRig&) {}, true},
		{"no request", [](CLevelRig& rig) { rig.building("H1")->setAlertIcon(0); }},
		{"a repair is no request", [](CLevelRig& rig) { rig.building("H1")->setAlertIcon(3); }},
		{"no provider of that service", [](CLevelRig& rig) { rig.building("H1")->setAlertIcon(6); }},
		{"requester not owned", [](CLevelRig& rig) { rig.building("H1")->setOwned(false); }},
		{"the only providers are busy",
			[](CLevelRig& rig)
			{
				// One cafe serves and the other is under repair: either work makes a provider
				// busy. Both have to be changed, because a single idle cafe would take the
				// request.
				rig.building("C1")->setWork(GBuildingNode::WORK_SERVE, nullptr);
				rig.building("C2")->setWork(GBuildingNode::WORK_REPAIR, nullptr);
			}},
		{"providers not owned",
			[](CLevelRig& rig)
			{
				rig.building("C1")->setOwned(false);
				rig.building("C2")->setOwned(false);
			}},
		{"the requester already has a work",
			[](CLevelRig& rig) { rig.building("H1")->setWork(GBuildingNode::WORK_CONSTRUCTION, nullptr); }},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CLevelRig rig(operationsScene());
		// Set before prepare, so that a row about the alert can replace it with its own.
		rig.building("H1")->setAlertIcon(4);
		c.prepare(rig);
		rig.messages();
		const SSnapshot before(rig);
		EXPECT_EQ(c.started, rig.level->startCustomServe(rig.building("H1")));
		if (c.started)
			continue;
		EXPECT_TRUE(before == SSnapshot(rig));
		EXPECT_TRUE(rig.messages().empty());
	}
}

// --- Features.

// A feature that has recharged says so with the message a serve work ends with; only the serve
// work's building is freed by it.
TEST(LevelFeatures, ARechargedFeatureLeavesTheBuildingsFeatureWorkRunning)
{
	CLevelRig rig(operationsScene());
	GBuildingNode* factory = rig.building("FA");
	// A factory with an alert does not count as working and would refuse its feature, so the alert
	// is cleared before the activation.
	factory->setAlertIcon(0);
	ASSERT_TRUE(rig.level->activateFeature(factory, 0));
	ASSERT_EQ(GBuildingNode::WORK_FEATURE, factory->getWorkCode());
	// The handler looks at the work code: under a feature work the message frees nothing, while
	// under the serve code set further down the same message does.
	offerGameMessage(rig.level.get(), new GFeatureReadyMessage(factory));
	EXPECT_EQ(GBuildingNode::WORK_FEATURE, factory->getWorkCode());
	EXPECT_NE(nullptr, factory->getWork());

	factory->setWork(GBuildingNode::WORK_SERVE, nullptr);
	offerGameMessage(rig.level.get(), new GFeatureReadyMessage(factory));
	EXPECT_EQ(GBuildingNode::WORK_NONE, factory->getWorkCode());
}

TEST(LevelFeatures, AFactoryRunsItsFeatureAsAWorkOtherBuildingsRunItThemselves)
{
	{
		CLevelRig rig(operationsScene());
		GBuildingNode* factory = rig.building("FA");
		factory->setAlertIcon(0);
		// The feature costs 50, so 80 - 50 = 30 shows that it is paid when it starts.
		rig.level->getEconomy().setMoney(80.f);
		rig.messages();
		ASSERT_TRUE(rig.level->activateFeature(factory, 0));
		EXPECT_EQ(GBuildingNode::WORK_FEATURE, factory->getWorkCode());
		GFeatureWork* work = dynamic_cast<GFeatureWork*>(factory->getWork());
		ASSERT_NE(nullptr, work);
		EXPECT_EQ(0, work->getFeatureIndex());
		EXPECT_NE(-1, rig.level->getWorks().linear_search(work));
		// Two things have to agree: the feature's own state on the building and the work that
		// carries it in the level's list.
		EXPECT_EQ(GFeatureState::ACTIVE, factory->getFeatureState(0));
		EXPECT_EQ(30.f, rig.level->getEconomy().getMoney()) << "the cost is taken at once";
		EXPECT_EQ(TWO_STATE_CHANGES, rig.messages()) << "from the recalculation and from the operation";
	}
	{
		// A hotel given the factory's features (its Type stays 0).
		CLevelRig rig(operationsScene());
		GBuildingNode* hotel = rig.building("H1");
		const GBuildingConfiguration* factoryType = rig.building("FA")->getType();
		// Only the features are copied over. The rest of the hotel's type stays, and with it the
		// way the level runs them.
		changeType(hotel, [&](GBuildingConfiguration& type) { type.ActiveFeatures = factoryType->ActiveFeatures; });
		rig.messages();
		// plays() is static and not tied to one rig, so cues recorded earlier are dropped before
		// the activation.
		CLevelRig::plays();
		ASSERT_TRUE(rig.level->activateFeature(hotel, 0));
		// The feature is active and paid, 1000 - 50 = 950, yet the building has no work and stays
		// free.
		EXPECT_EQ(GBuildingNode::WORK_NONE, hotel->getWorkCode());
		EXPECT_EQ(GFeatureState::ACTIVE, hotel->getFeatureState(0));
		EXPECT_EQ(950.f, rig.level->getEconomy().getMoney());
		EXPECT_EQ(Lines{"HotelIdle"}, CLevelRig::plays()) << "the building's work cue";
		EXPECT_EQ(TWO_STATE_CHANGES, rig.messages());
	}
}

// The panel offers a hotel's or an attraction's second feature only while the first is not running:
// the level refuses it the same way, and takes nothing for it.
TEST(LevelFeatures, ABuildingThatRunsItsFeaturesItselfRunsOneAtATime)
{
	CLevelRig rig(operationsScene());
	GBuildingNode* hotel = rig.building("H1");
	const GBuildingConfiguration* factoryType = rig.building("FA")->getType();
	changeType(hotel, [&](GBuildingConfiguration& type) { type.ActiveFeatures = factoryType->ActiveFeatures; });
	// Shows that the second feature is allowed while the first is idle. It costs nothing, so the
	// refusal afterwards can only come from the first one running.
	ASSERT_TRUE(rig.level->canActivateFeature(hotel, 1));
	ASSERT_TRUE(rig.level->activateFeature(hotel, 0));
	const SSnapshot before(rig);
	EXPECT_FALSE(rig.level->canActivateFeature(hotel, 1));
	EXPECT_FALSE(rig.level->activateFeature(hotel, 1));
	// The snapshot holds no feature states, so this is checked on its own.
	EXPECT_EQ(GFeatureState::READY, hotel->getFeatureState(1));
	EXPECT_TRUE(before == SSnapshot(rig));
}

TEST(LevelFeatures, ActivationIsRefusedUnderBuildingDestroyingAndRepairingOnAFactoryNotWorkingAndWhenTooPoor)
{
	struct SCase
	{
		const char* name;
		fw::s32 index;
		void (*prepare)(CLevelRig& rig, GBuildingNode* factory);
		bool started;
	};
	// A factory may start a feature beside its serve work or another feature, unlike a hotel that
	// runs them itself. The first feature needs its full 50: 49 is refused and 50 is accepted. A
	// feature that costs nothing starts even with -10 money.
	const SCase cases[] = {
		{"ready", 0, [](CLevelRig&, GBuildingNode*) {}, true},
		{"beside a serve work", 0, [](CLevelRig&, GBuildingNode* f) { f->setWork(GBuildingNode::WORK_SERVE, nullptr); },
			true},
		{"beside another feature's work", 1, [](CLevelRig& rig, GBuildingNode* f) { rig.level->activateFeature(f, 0); },
			true},
		{"under construction", 0,
			[](CLevelRig&, GBuildingNode* f) { f->setWork(GBuildingNode::WORK_CONSTRUCTION, nullptr); }, false},
		{"under destroy", 0, [](CLevelRig&, GBuildingNode* f) { f->setWork(GBuildingNode::WORK_DESTROY, nullptr); },
			false},
		{"under repair", 0, [](CLevelRig&, GBuildingNode* f) { f->setWork(GBuildingNode::WORK_REPAIR, nullptr); },
			false},
		{"not unlocked", 1, [](CLevelRig& rig, GBuildingNode*) { rig.effects->allowOthers = false; }, false},
		{"already active", 0, [](CLevelRig&, GBuildingNode* f) { f->activateFeature(0); }, false},
		{"no such feature", 2, [](CLevelRig&, GBuildingNode*) {}, false},
		{"not owned", 0, [](CLevelRig&, GBuildingNode* f) { f->setOwned(false); }, false},
		{"still to be finished", 0,
			[](CLevelRig&, GBuildingNode* f) { f->setAlertIcon(GBuildingNode::ALERT_UNFINISHED); }, false},
		{"broken", 0, [](CLevelRig&, GBuildingNode* f) { f->setAlertIcon(1); }, false},
		// The first feature costs 50, the second nothing.
		{"too poor", 0, [](CLevelRig& rig, GBuildingNode*) { rig.level->getEconomy().setMoney(49.f); }, false},
		{"just enough", 0, [](CLevelRig& rig, GBuildingNode*) { rig.level->getEconomy().setMoney(50.f); }, true},
		{"in debt, a free feature", 1, [](CLevelRig& rig, GBuildingNode*) { rig.level->getEconomy().setMoney(-10.f); },
			true},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CLevelRig rig(operationsScene());
		GBuildingNode* factory = rig.building("FA");
		// Cleared before prepare, so that the rows about an alert can put one back.
		factory->setAlertIcon(0);
		c.prepare(rig, factory);
		rig.messages();
		const SSnapshot before(rig);
		// The question and the press must give the same answer, and asking must not change
		// anything: the snapshot below was taken before both calls.
		EXPECT_EQ(c.started, rig.level->canActivateFeature(factory, c.index)) << "asked before the press";
		EXPECT_EQ(c.started, rig.level->activateFeature(factory, c.index));
		if (c.started)
		{
			EXPECT_EQ(GFeatureState::ACTIVE, factory->getFeatureState(c.index));
			// The feature's code replaces whichever code was there, also that of the serve work it
			// started beside.
			EXPECT_EQ(GBuildingNode::WORK_FEATURE, factory->getWorkCode());
		}
		else
		{
			EXPECT_TRUE(before == SSnapshot(rig));
			EXPECT_TRUE(rig.messages().empty());
		}
	}
}

// --- Results of the works.

TEST(LevelResults, EachResultIsRecordedAndFreesItsBuildingAndGoesOnToTheScreen)
{
	struct SCase
	{
		const char* name;
		// A function and not a finished message, because each row has its own rig and the building
		// does not exist until that rig is made.
		GGameMessage* (*make)(GBuildingNode* building);
		fw::s32 kind; // -1: no record
		bool resetsQuietTime;
		Lines messages;
		// The building's work: serving for the end of a serve work, repairing otherwise.
		fw::s32 work = GBuildingNode::WORK_REPAIR;
	};
	// The first message in each list is the result itself, which proves that it went on to the
	// screen; each 4100 after it is a state change. Ends of a serve and of a recharge leave no
	// record and do not reset the quiet time.
	const SCase cases[] = {
		{"construction",
			[](GBuildingNode* b) -> GGameMessage* { return new GConstructionDoneMessage(b, b->getType()); }, 0, true,
			{"4101", "4100"}},
		{"repair", [](GBuildingNode* b) -> GGameMessage* { return new GRepairDoneMessage(b); }, 4, true,
			{"4102", "4100", "4100"}},
		{"cleaning", [](GBuildingNode* b) -> GGameMessage* { return new GCleaningDoneMessage(b); }, 8, true,
			{"4103", "4100", "4100"}},
		{"serve", [](GBuildingNode* b) -> GGameMessage* { return new GServeDoneMessage(b); }, -1, false,
			{"4104", "4100", "4100"}},
		{"feature ready", [](GBuildingNode* b) -> GGameMessage* { return new GFeatureReadyMessage(b); }, -1, false,
			{"4105", "4100"}, GBuildingNode::WORK_SERVE},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CLevelRig rig(operationsScene());
		GBuildingNode* hotel = rig.building("H1");
		changeType(hotel, [](GBuildingConfiguration& type) { type.BuiltSoundCueName = id("Building"); });
		// Only the code is set. No work runs here; the result is handed in directly, so what
		// follows comes from the level's handling alone.
		hotel->setWork(c.work, nullptr);
		// Any number other than 0 would do; it shows whether the handler has set the time back.
		hotel->msSinceWork = 5000;
		rig.messages();
		CLevelRig::plays();
		const fw::u32 history = rig.level->getHistory().size();
		// The screen hears the message too: the level's handler leaves it unconsumed.
		offerGameMessage(rig.level.get(), c.make(hotel));
		EXPECT_EQ(c.messages, rig.messages());
		EXPECT_EQ(GBuildingNode::WORK_NONE, hotel->getWorkCode());
		EXPECT_EQ(c.resetsQuietTime ? 0 : 5000, hotel->msSinceWork);
		if (c.kind < 0)
			EXPECT_EQ(history, rig.level->getHistory().size());
		else
		{
			// Asserted before getLast(), which needs at least one record.
			ASSERT_EQ(history + 1, rig.level->getHistory().size());
			EXPECT_EQ(c.kind, rig.level->getHistory().getLast().kind);
			EXPECT_EQ(id("Hotel1"), rig.level->getHistory().getLast().buildingType);
			EXPECT_EQ(id("H1"), rig.level->getHistory().getLast().place);
		}
		// Only a finished construction plays the type's cue; for the other results nothing may be
		// heard.
		EXPECT_EQ(c.kind == 0 ? Lines{"Building"} : Lines{}, CLevelRig::plays()) << "the type's built cue";
	}
}

TEST(LevelResults, AFinishedFeatureIsRecordedByItsIndex)
{
	// Pairs of feature index and recorded kind. Indexes 0, 1 and 2 give 5, 6 and 7; an index
	// outside that range, such as 3 or -1, is recorded as 5.
	const std::pair<fw::s32, fw::s32> cases[] = {{0, 5}, {1, 6}, {2, 7}, {3, 5}, {-1, 5}};
	CLevelRig rig(operationsScene());
	GBuildingNode* factory = rig.building("FA");
	factory->setWork(GBuildingNode::WORK_FEATURE, nullptr);
	for (const auto& c : cases)
	{
		EXPECT_FALSE(deliver(rig, new GFeatureFinishedMessage(factory, c.first)));
		EXPECT_EQ(c.second, rig.level->getHistory().getLast().kind) << "index " << c.first;
	}
	// The end of a feature does not free the building here, unlike the results in the test above.
	EXPECT_EQ(GBuildingNode::WORK_FEATURE, factory->getWorkCode()) << "the work code stays";
}

TEST(LevelResults, DestroyDoneRecordsTheDestroyedTypeAndRefreshesTheFocusedPanel)
{
	CLevelRig rig(operationsScene());
	GBuildingNode* hotel = rig.building("H1");
	// Sets up by hand what startDestroy leaves behind: the destroy code, and the type already
	// changed to a place, which makes Hotel1 the previous type that the record must name.
	hotel->setWork(GBuildingNode::WORK_DESTROY, nullptr);
	hotel->setType(rig.buildings->getBuilding(id("BuildingPlace")), false);
	hotel->setFocused(true);
	rig.messages();
	EXPECT_FALSE(deliver(rig, new GDestroyDoneMessage(hotel)));
	ASSERT_EQ(1u, rig.level->getHistory().size());
	EXPECT_EQ(1, rig.level->getHistory()[0].kind);
	EXPECT_EQ(id("Hotel1"), rig.level->getHistory()[0].buildingType);
	EXPECT_EQ(GBuildingNode::WORK_NONE, hotel->getWorkCode());
	// Two state changes come first and the panel's refresh last, so the panel is refreshed after
	// the building has been freed.
	EXPECT_EQ((Lines{"4100", "4100", "4098 H1 H1"}), rig.messages());

	// Without the focus no refresh.
	GBuildingNode* place = rig.building("P1");
	place->setWork(GBuildingNode::WORK_DESTROY, nullptr);
	EXPECT_FALSE(deliver(rig, new GDestroyDoneMessage(place)));
	EXPECT_EQ(TWO_STATE_CHANGES, rig.messages());
}

TEST(LevelResults, ReturnedResourcesGoToMaterialsAndFreeWorkers)
{
	CLevelRig rig(operationsScene());
	// The amounts are added as they come: 20 + 7.5 = 27.5 materials and 3 + 2 = 5 free workers.
	// The count of all workers is left at 3 and does not limit the free ones.
	EXPECT_FALSE(deliver(rig, new GResourcesReturnedMessage(rig.building("H1"), 7.5f, 2)));
	EXPECT_EQ(27.5f, rig.level->getEconomy().getMaterials());
	EXPECT_EQ(5, rig.level->getEconomy().getFreeWorkers());
	EXPECT_EQ(3, rig.level->getEconomy().getAllWorkers());
}

TEST(LevelResults, MessagesWithoutABuildingChangeNothing)
{
	CLevelRig rig(operationsScene());
	rig.messages();
	const SSnapshot before(rig);
	// The last message carries 5 materials and 5 workers, so the snapshot would show it if they
	// were credited without a building.
	GGameMessage* const messages[] = {new GConstructionDoneMessage(nullptr, nullptr), new GRepairDoneMessage(nullptr),
		new GCleaningDoneMessage(nullptr), new GServeDoneMessage(nullptr), new GDestroyDoneMessage(nullptr),
		new GResourcesReturnedMessage(nullptr, 5.f, 5)};
	// deliver() takes over each message, so every entry of the array is used exactly once.
	for (GGameMessage* message : messages)
		EXPECT_FALSE(deliver(rig, message));
	EXPECT_TRUE(before == SSnapshot(rig));
	EXPECT_TRUE(rig.messages().empty());
}
