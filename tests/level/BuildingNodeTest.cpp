// Building nodes: properties, type and restoration, the work slot, features and their timing,
// serve areas, bonuses, income, prices and offers, and the overlays of the look.

#include "LevelSceneSupport.h"

#include "core/CEventInput.h"
#include "core/CPropertyContainer.h"
#include "level/nodes/GEllipseSectorNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TextNode.h"

#include <gtest/gtest.h>

using namespace leveltest;

namespace
{
// Gives the name of the state a node is in, looked up in the shared name table. A null node and a
// state id of -1, which stands for no state, both give "-", so a failed comparison prints
// something readable.
std::string stateName(const fw::BaseNode* node)
{
	const fw::s32 state = node ? node->getCurrentStateId() : -1;
	return state == -1 ? "-" : fw::CNameTableSingleton::Instance().lookup(state).c_str();
}

// A child that writes down the states the building passes to it.
class CStateLog : public fw::BaseNode
{
public:
	CStateLog() : fw::BaseNode(fw::ContentReference(), nullptr, nullptr) { setName("Log"); }
	// The state is written down before the base class handles it, so the log keeps the order in
	// which states arrive. The base call still has to follow, or the log node would not enter the
	// state itself.
	void enterState(fw::s32 stateId, fw::StateFallback fallback, fw::s32 reported) override
	{
		log.push_back(fw::CNameTableSingleton::Instance().lookup(stateId).c_str());
		fw::BaseNode::enterState(stateId, fallback, reported);
	}
	std::vector<std::string> log;
};

// The building holds its own reference to the child, so the one from new is dropped here. The
// returned pointer is borrowed: it is good only while the building keeps the child.
CStateLog* attachLog(GBuildingNode* building)
{
	CStateLog* log = new CStateLog;
	building->addChild(log);
	log->drop();
	return log;
}
} // namespace

TEST(BuildingNode, NewBuildingIsAnIdleEmptyPlaceAndWritesNothingOfItsOwn)
{
	// adoptRef takes over the reference that new created, so no drop follows. Compare the clone
	// further down, where the holder takes a second reference.
	const fw::CRefHolder<GBuildingNode> building =
		fw::adoptRef(new GBuildingNode(fw::ContentReference(), nullptr, nullptr));
	EXPECT_EQ(1139, building->getTypeId());
	EXPECT_TRUE(building->isOfType(5));
	EXPECT_FALSE(building->isOfType(6));
	EXPECT_EQ(0, building->getType()->Level);
	EXPECT_FALSE(building->isWorking());
	EXPECT_EQ(1.f, building->getWorkProgress());
	// The feature tests below show the codes: 0 is ready, 1 active and 2 recharging. A building
	// without the feature answers 2, so a caller that looks for 0 does not take it for usable.
	EXPECT_EQ(2, building->getFeatureState(0)) << "a feature the building lacks is not ready";
	// These two clocks count up as the level runs, yet a new building starts them at 5000 and
	// 10000 instead of 0.
	EXPECT_EQ(5000, building->msSinceMoneyLetter);
	EXPECT_EQ(10000, building->msSinceWork);

	// Collects the property names in the order the node writes them. The vectors are compared
	// whole, so a changed order fails the test as much as a missing name does.
	const auto written = [](const GBuildingNode* node)
	{
		const fw::CRefHolder<fw::CPropertyContainer> container = fw::adoptRef(new fw::CPropertyContainer(nullptr));
		node->writeProperties(container.get());
		std::vector<std::string> names;
		for (fw::u32 i = 0; i < container->getItemCount(); ++i)
			names.push_back(container->getNameAt(static_cast<fw::s32>(i)).c_str());
		return names;
	};
	const std::vector<std::string> plain = written(building.get());
	// Both values now differ from those of a new building. The plain list has neither name, which
	// shows that defaults are left out; the two names must come after the others, ownership first.
	building->setOwned(true);
	building->setLuckinessType(-1);
	std::vector<std::string> expected = plain;
	expected.push_back("IsOwnedByThePlayer");
	expected.push_back("LuckinessType");
	EXPECT_EQ(expected, written(building.get()));

	// A copy takes ownership, luck and the very type record.
	const fw::CRefHolder<GBuildingNode> copy(fw::nodeCast<GBuildingNode>(building->clone()));
	// The clone arrives with a reference of its own and the holder has added another, so one is
	// given back. Without the drop the copy would outlive the holder.
	copy->drop();
	EXPECT_TRUE(copy->isOwnedByThePlayer());
	EXPECT_EQ(-1, copy->getLuckinessType());
	// This compares pointers, not contents: the copy shares the type record with its source. A
	// change made to the record through one building is therefore seen by the other.
	EXPECT_EQ(building->getType(), copy->getType());
}

// What a building writes reads back the same: ownership, which resets the tint as it is read,
// leaves a tint the file gives as it stands.
TEST(BuildingNode, ATintWrittenBesideOwnershipReadsBackAsItWasWritten)
{
	const fw::video::SColor grey(0xFFD0D0D0);
	for (const bool owned : {true, false})
	{
		SCOPED_TRACE(owned ? "owned" : "not owned");
		const fw::CRefHolder<GBuildingNode> building =
			fw::adoptRef(new GBuildingNode(fw::ContentReference(), nullptr, nullptr));
		building->setOwned(owned);
		building->setTintColor(grey);
		const fw::CRefHolder<fw::CPropertyContainer> written = fw::adoptRef(new fw::CPropertyContainer(nullptr));
		building->writeProperties(written.get());
		// Checks that the tint was written at all. Otherwise the comparison at the end of the loop
		// could pass or fail for reasons that have nothing to do with reading it back.
		ASSERT_GE(written->indexOf("TintColor"), 0);

		const fw::CRefHolder<GBuildingNode> read =
			fw::adoptRef(new GBuildingNode(fw::ContentReference(), nullptr, nullptr));
		read->readProperties(written.get());
		EXPECT_EQ(owned, read->isOwnedByThePlayer());
		EXPECT_EQ(grey.color, read->getTintColor().color);
	}
	// Without a tint in the file, ownership's reset to white stands.
	const fw::CRefHolder<fw::CPropertyContainer> plain = fw::adoptRef(new fw::CPropertyContainer(nullptr));
	plain->addBool("IsOwnedByThePlayer", true);
	const fw::CRefHolder<GBuildingNode> read =
		fw::adoptRef(new GBuildingNode(fw::ContentReference(), nullptr, nullptr));
	// The node is made grey first, so that the white found afterwards can only come from reading
	// ownership and not from a new node's own colour.
	read->setTintColor(grey);
	read->readProperties(plain.get());
	EXPECT_EQ(0xFFFFFFFFu, read->getTintColor().color);
}

TEST(BuildingNode, LevelSetUpGivesTypesAndLooksFromTheSceneFile)
{
	// The arguments of building() are the name, the type, the position and whether the player owns
	// it. X1 names a type that the catalogue does not have.
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("P1", "BuildingPlace", 300, 0, true),
		building("X1", "NoSuchType", 600, 0, false)}));
	GBuildingNode* hotel = rig.building("H1");
	ASSERT_NE(nullptr, hotel);
	EXPECT_EQ(id("Hotel1"), hotel->getType()->Name);
	EXPECT_TRUE(hotel->isOwnedByThePlayer());
	EXPECT_TRUE(hotel->isWorking());
	EXPECT_EQ(hotel->getManager(), rig.timers) << "the building runs on its scene's timer manager";
	// A building whose type is unknown is an empty place (with a log line), not a crash.
	EXPECT_EQ(0, rig.building("X1")->getType()->Level);
	EXPECT_FALSE(rig.building("P1")->isWorking());
	// Overlays found or made from the collection.
	EXPECT_NE(nullptr, hotel->getForSaleNode());
	EXPECT_NE(nullptr, hotel->getPriceText());
	EXPECT_NE(nullptr, hotel->getPhoneIcon());
	EXPECT_NE(nullptr, hotel->getServeAreaNode());
	EXPECT_NE(nullptr, hotel->getFeatureIcon(0));
	EXPECT_NE(nullptr, hotel->getMoneyBurst());
	// The three star sprites are there from set-up, whatever the hotel's level; showing the right
	// number is a matter of visibility.
	EXPECT_EQ(3u, hotel->getStarSprites().size());
	EXPECT_FALSE(hotel->getForSaleNode()->isVisible());
}

TEST(BuildingNode, WorkingNeedsOwnershipNoOfferNoAlertAndNoWorkButServingOrFeatures)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("FA", "Factory", 400, 300, true)}));
	GBuildingNode* hotel = rig.building("H1");
	GBuildingNode* factory = rig.building("FA");
	EXPECT_EQ(3, factory->getAlert()) << "a Type 3 building comes unfinished";
	// The unfinished alert alone would keep the factory from working and make its column in the
	// table below false throughout, so it is cleared first.
	factory->setAlertIcon(0);

	struct SCase
	{
		fw::s32 work;
		bool hotelWorks;
		bool factoryWorks;
	};
	// Work 0 means no work. Works 1 to 3 stop both buildings. Works 4 and 5 stop the hotel but not
	// the factory, which serves guests and has features.
	const SCase cases[] = {{0, true, true}, {1, false, false}, {2, false, false}, {3, false, false}, {4, false, true},
		{5, false, true}};
	for (const SCase& c : cases)
	{
		hotel->setWork(c.work, nullptr);
		factory->setWork(c.work, nullptr);
		EXPECT_EQ(c.hotelWorks, hotel->isWorking()) << "work " << c.work;
		EXPECT_EQ(c.factoryWorks, factory->isWorking()) << "work " << c.work;
		// Progress reads 1 when there is no work and 0 when one has just been set. A value of 1
		// therefore does not tell that a work was ever under way.
		EXPECT_EQ(c.work == 0 ? 1.f : 0.f, hotel->getWorkProgress());
	}
	// From here one condition is broken at a time and put right before the next, so that each
	// false answer has a single cause.
	hotel->setWork(0, nullptr);
	hotel->setAlertIcon(2);
	EXPECT_FALSE(hotel->isWorking());
	hotel->setAlertIcon(0);
	hotel->setForSale(true);
	EXPECT_FALSE(hotel->isWorking());
	hotel->setForSale(false);
	hotel->setOwned(false);
	EXPECT_FALSE(hotel->isWorking());
}

TEST(BuildingNode, PausedLevelFreezesTheBuildingsClocks)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}));
	GBuildingNode* hotel = rig.building("H1");
	// The clocks start from 0 here, so their values read as time passed: 4 steps of 50 ms make
	// 200. The same steps on the paused level must add nothing.
	hotel->msSinceWork = 0;
	hotel->msSinceMoneyLetter = 0;
	rig.step(50, 4);
	EXPECT_EQ(200, hotel->msSinceWork);
	EXPECT_EQ(200, hotel->msSinceMoneyLetter);
	rig.level->setPaused(true);
	rig.step(50, 4);
	EXPECT_EQ(200, hotel->msSinceWork);
	EXPECT_EQ(200, hotel->msSinceMoneyLetter);
}

TEST(BuildingNode, DestroyWorkStopsActiveFeatureLooksButKeepsTheirRecords)
{
	CLevelRig rig(scene({building("FA", "Factory", 400, 300, true)}));
	GBuildingNode* factory = rig.building("FA");
	factory->setAlertIcon(0);
	// The log is attached after the alert is cleared, so it holds only what the activation and the
	// work pass on.
	CStateLog* log = attachLog(factory);
	factory->activateFeature(1);
	factory->setWork(GBuildingNode::WORK_DESTROY, nullptr);
	// State names count from 1 while feature indexes count from 0, so index 1 shows as Feature2.
	// The stop state ends the look only: the record below still says active, and its remaining
	// time can be saved or carried on.
	EXPECT_EQ((std::vector<std::string>{"Feature2", "Feature2Stop"}), log->log);
	EXPECT_EQ(1, factory->getFeatureState(1));
}

// Feature 0 of the factory: 12 s active, 20 s recharge, income boost; the hotel beside it has 4
// guests, so the activation is worth 4 x 100 in four payments.
TEST(BuildingNodeFeatures, IncomeBoostPaysFourTimesAndEndsIntoItsRecharge)
{
	// The hotel is not owned by the player, yet its 4 guests count: being served does not depend
	// on ownership.
	CLevelRig rig(scene({building("FA", "Factory", 400, 300, true), building("H2", "Hotel1", 420, 330, false)}));
	GBuildingNode* factory = rig.building("FA");
	factory->setAlertIcon(0);
	EXPECT_EQ(4, factory->countServedGuests(factory->getType()));
	// Starting from nothing lets the loop read each payment as the difference from the last
	// balance. The amounts are whole hundreds, which floats hold exactly, so comparing for
	// equality is sound.
	rig.level->getEconomy().setMoney(0.f);
	factory->activateFeature(0);
	EXPECT_EQ(1, factory->getFeatureState(0));
	EXPECT_EQ(400.f, factory->getBoostedIncome());

	std::vector<int> paidAt;
	fw::f32 last = 0.f;
	for (int ms = 50; ms <= 12000; ms += 50)
	{
		rig.step(50);
		if (rig.level->getEconomy().getMoney() != last)
		{
			paidAt.push_back(ms);
			EXPECT_EQ(100.f, rig.level->getEconomy().getMoney() - last);
			last = rig.level->getEconomy().getMoney();
		}
	}
	// The first three payments come 4050 ms apart, after a start at 3050. A fourth at that pace
	// would fall at 15200, past the feature's end, so it is paid at 12000 together with the end,
	// 850 ms after the third. The full 400 is thus paid out within the active time.
	EXPECT_EQ((std::vector<int>{3050, 7100, 11150, 12000}), paidAt);
	EXPECT_EQ(2, factory->getFeatureState(0));
	// The step that ends the active time does not also use up recharge: the whole 20 s are still
	// left.
	EXPECT_EQ(20000, factory->getFeatureStates()[0].remainingMs);
	ASSERT_EQ(1u, rig.level->getHistory().size());
	EXPECT_EQ(5, rig.level->getHistory()[0].kind) << "the first feature finishing is history kind 5";
	EXPECT_EQ("Recharging", stateName(factory->getFeatureIcon(0)));

	// Recharged: ready again, its icon too.
	rig.step(50, 400);
	EXPECT_EQ(0, factory->getFeatureState(0));
	EXPECT_EQ("Ready", stateName(factory->getFeatureIcon(0)));
}

TEST(BuildingNodeFeatures, TimingTable)
{
	struct SCase
	{
		const char* name;
		const char* durationTwo; // DurationTime of feature 1 (index 1)
		bool breakMidway;
		fw::s32 expectedState;
		fw::s32 expectedRemaining;
	};
	// Feature 1 runs 4000 ms (or 0); steps of 50 ms run 2000 ms of it.
	const SCase cases[] = {
		{"half run", "4000", false, 1, 2000},
		{"no active time ends at the first working step", "0", false, 2, 6000 - 1950},
		{"frozen while broken", "4000", true, 1, 4000},
	};
	for (const SCase& c : cases)
	{
		// The last argument holds the set-up back. The building catalogue has to be replaced
		// before setUpAndEnter, because that is where the buildings get their types from it.
		CLevelRig rig(scene({building("FA", "Factory", 400, 300, true)}), levelXml(""), false);
		std::string types = BUILDINGS;
		// 19 is the length of DurationTime="4000" with its quotes, and only the first match is
		// replaced. If the text of BUILDINGS changes so that nothing matches, replace throws
		// instead of testing the wrong time.
		types.replace(types.find("DurationTime=\"4000\""), 19, std::string("DurationTime=\"") + c.durationTwo + "\"");
		rig.buildings = makeBuildings(types.c_str());
		rig.setUpAndEnter();
		GBuildingNode* factory = rig.building("FA");
		// The alert is in place before the feature is activated. Activation is accepted all the
		// same and gives state 1, but no time runs off.
		factory->setAlertIcon(c.breakMidway ? 1 : 0);
		factory->activateFeature(1);
		rig.step(50, 40);
		EXPECT_EQ(c.expectedState, factory->getFeatureState(1)) << c.name;
		EXPECT_EQ(c.expectedRemaining, factory->getFeatureStates()[1].remainingMs) << c.name;
	}
}

TEST(BuildingNodeFeatures, CancelledWorkRestoresFeaturesIntoTheirRecharge)
{
	CLevelRig rig(scene({building("FA", "Factory", 400, 300, true)}));
	GBuildingNode* factory = rig.building("FA");
	factory->setAlertIcon(0);
	factory->activateFeature(0);
	rig.step(50, 120); // half of its 12 s
	ASSERT_EQ(6000, factory->getFeatureStates()[0].remainingMs);
	factory->setAlertIcon(2);
	// The save has to come before the type changes, since taking the empty place's type throws the
	// feature records away. It keeps the alert as well, which is why one is set just above.
	factory->saveFeatureState();
	// Holds a reference to the factory's record while the building wears another type, so that it
	// can be given back afterwards.
	fw::CRefHolder<GBuildingConfiguration> before = fw::CRefHolder<GBuildingConfiguration>(factory->getType());
	factory->setType(rig.buildings->getBuilding(id("BuildingPlace")), false);
	EXPECT_EQ(0u, factory->getFeatureStates().size());
	// The true asks for the saved state to be restored; the false above takes a type without it.
	factory->setType(before.get(), true);
	EXPECT_EQ(2, factory->getFeatureState(0));
	// The feature does not go on being active. Its half run is carried over into the recharge:
	// 6000 of 12000 ms gives 10000 of 20000 ms.
	EXPECT_EQ(10000, factory->getFeatureStates()[0].remainingMs) << "half the recharge left";
	EXPECT_FALSE(factory->getFeatureStates()[0].boostsIncome);
	EXPECT_EQ(3, factory->getAlert()) << "the saved alert, then the type's own (unfinished) on top";
}

TEST(BuildingNodeFeatures, RestoringAFeatureWithoutActiveTimeRechargesFully)
{
	CLevelRig rig(scene({building("FA", "Factory", 400, 300, true)}), levelXml(""), false);
	std::string types = BUILDINGS;
	types.replace(types.find("DurationTime=\"4000\""), 19, "DurationTime=\"0\"");
	rig.buildings = makeBuildings(types.c_str());
	rig.setUpAndEnter();
	GBuildingNode* factory = rig.building("FA");
	factory->activateFeature(1);
	// With an active time of 0 there is no share of it to carry over, as that would mean dividing
	// by zero. The recharge then starts in full, at 6000.
	factory->saveFeatureState();
	factory->setType(factory->getType(), true);
	EXPECT_EQ(2, factory->getFeatureState(1));
	EXPECT_EQ(6000, factory->getFeatureStates()[1].remainingMs);
}

// --- Serve areas, guests, bonuses, income.

TEST(BuildingNodeServeArea, RectanglesOverlapOnlyWhenTheyCross)
{
	// The fountain's serve area is 300 x 200 around its centre (x + 70, y + 28): its left edge is
	// x - 80. The hotel's own rectangle is (0, 0)-(140, 56).
	struct SCase
	{
		int fountainX;
		fw::f32 bonus;
	};
	// The fountain's area runs from x - 80 to x + 220. At 219 its left edge is 139, just inside
	// the hotel's 140; at 220 the edges only touch, which does not count. At -150 the right edge
	// is 70, inside; at -221 it is -1, outside.
	const SCase cases[] = {{219, 10.f}, {220, 0.f}, {-150, 10.f}, {-221, 0.f}};
	for (const SCase& c : cases)
	{
		// A new rig for each position, because the bonus is worked out during set-up. Tests that
		// change a building later have to call recalculate to see the effect.
		CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("F1", "Fountain", c.fountainX, 0, true)}));
		EXPECT_EQ(c.bonus, rig.building("H1")->getIncomeBonusPercent()) << "fountain at " << c.fountainX;
	}
	CLevelRig rig(scene({building("F1", "Fountain", 0, 0, true)}));
	const fw::core::rect<fw::s32> serve = rig.building("F1")->getServeRect(rig.building("F1")->getType());
	// The centre is (70, 28), so 300 x 200 around it gives 70 - 150 = -80, 28 - 100 = -72, 70 +
	// 150 = 220 and 28 + 100 = 128.
	EXPECT_EQ(fw::core::rect<fw::s32>(-80, -72, 220, 128), serve);
	EXPECT_EQ(10.f, rig.building("F1")->getIncomeBonusPercent()) << "inside its own serve area";
}

TEST(BuildingNodeServeArea, OneBonusPerTypeFromTheFirstInListOrder)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("F1", "Fountain", 100, 0, true),
		building("F2", "Fountain", 150, 0, true)}));
	GBuildingNode* hotel = rig.building("H1");
	// Both fountains reach the hotel, yet the bonus is 10 and not 20: a second building of the
	// same type adds nothing.
	EXPECT_EQ(10.f, hotel->getIncomeBonusPercent());
	// A broken fountain keeps its place as the one that counts and turns the bonus into -5, even
	// though a sound one stands next in the list. A fountain under a work gives its place up
	// instead.
	rig.building("F1")->setAlertIcon(1);
	rig.level->recalculate();
	EXPECT_EQ(-5.f, hotel->getIncomeBonusPercent()) << "the first fountain counts even broken";
	rig.building("F1")->setAlertIcon(0);
	rig.building("F1")->setWork(3, nullptr);
	rig.level->recalculate();
	EXPECT_EQ(10.f, hotel->getIncomeBonusPercent()) << "one under a work gives nothing; the next counts";
	EXPECT_EQ(1u, hotel->getBonusSources().size());
	EXPECT_EQ(rig.building("F2"), hotel->getBonusSources()[0]);
}

TEST(BuildingNodeServeArea, ServedGuestsCountFreeBuildingsThatThisOneServes)
{
	// The cafe's 600 x 200 area covers both hotels; it claimed them when it got its type.
	CLevelRig rig(scene({building("C1", "Cafe", 200, 0, true), building("H1", "Hotel1", 0, 0, true),
		building("H2", "Hotel1", 300, 0, false), building("C2", "Cafe", 250, 0, true)}));
	GBuildingNode* cafe = rig.building("C1");
	GBuildingNode* other = rig.building("C2");
	EXPECT_EQ(cafe, rig.building("H1")->getServerOf(id("Cafe")));
	// Each hotel has 4 guests, so the two make 8. The second cafe reaches them too but counts 0,
	// because a building has one server per type and the first cafe in the list claimed both.
	EXPECT_EQ(8, cafe->countServedGuests(cafe->getType())) << "owned or not, both hotels";
	EXPECT_EQ(0, other->countServedGuests(other->getType())) << "served by the first cafe already";
	EXPECT_EQ(100.f + 8 * 5.f, cafe->getIncome());
	// A hotel with an alert drops out of the count at once, without a recalculation, and its 4
	// guests with it.
	rig.building("H2")->setAlertIcon(1);
	EXPECT_EQ(4, cafe->countServedGuests(cafe->getType()));

	// A serve income below 1 serves nobody.
	GBuildingConfiguration weak(*cafe->getType());
	// The change goes into a copy. Buildings share their type's record, so writing to it would
	// alter the cafes in the rig as well.
	weak.ServeIncome = 0.5f;
	EXPECT_EQ(0, cafe->countServedGuests(&weak));
}

TEST(BuildingNodeIncome, IncomeTable)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("P1", "BuildingPlace", 500, 500, true)}));
	GBuildingNode* hotel = rig.building("H1");
	GBuildingNode* place = rig.building("P1");
	rig.config->getModifierValues().PRIncomeBonus = 50.f;
	// Nothing serves this place, so the modifier is its whole bonus. It must be computed again
	// after the modifier changes, as set-up ran with the earlier value.
	place->computeServeAreaBonus();
	EXPECT_EQ(50.f, place->getIncomeBonusPercent());
	EXPECT_EQ(0.f, place->getIncome()) << "an empty place earns nothing, bonus or not";

	// Under a work a hotel reports the income of its previous type, none without one.
	EXPECT_EQ(1000.f, hotel->getIncome());
	hotel->setWork(1, nullptr);
	EXPECT_EQ(0.f, hotel->getIncome()) << "no previous type";
	// Taking a new type while under a work makes Hotel1 the previous type. The income stays at
	// Hotel1's 1000 until the work is cleared, and then becomes Hotel3's 1250.
	hotel->setType(rig.buildings->getBuilding(id("Hotel3")), false);
	EXPECT_EQ(1000.f, hotel->getIncome());
	hotel->setWork(0, nullptr);
	EXPECT_EQ(1250.f, hotel->getIncome());

	GBuildingConfiguration odd;
	// Level 0 is an empty place, so the record takes level 1. The text rounds 1234.5 up to 1235
	// and sets a comma between the thousands.
	odd.Level = 1;
	odd.Income = 1234.5f;
	EXPECT_EQ(fw::core::stringw(L"1,235"), hotel->formatIncomeText(&odd));

	GBuildingConfiguration costs;
	costs.BuildWorkersCost = 2;
	// The modifier of 3 is larger than the cost of 2, yet the answer is 1: building does not
	// become free of workers. Without a configuration the cost stays as the record has it.
	rig.config->getModifierValues().WorkersCostA = 3.f;
	EXPECT_EQ(1, costs.getBuildWorkersCost(rig.config.get()));
	EXPECT_EQ(2, costs.getBuildWorkersCost(nullptr));
	rig.config->getModifierValues().GuestsCountM = 1.125f;
	EXPECT_EQ(11, hotel->getType()->getGuestsCount(rig.config.get())) << "Hotel3: 10 x 1.125 = 11.25";
}

TEST(BuildingNodeIncome, PreviewOfAServingTypeShowsItsAreaAndTintsWhatItWouldServe)
{
	CLevelRig rig(scene({building("P1", "BuildingPlace", 200, 0, true), building("H1", "Hotel1", 0, 0, true),
		building("H2", "Hotel1", 600, 400, true)}));
	GBuildingNode* place = rig.building("P1");
	const GBuildingConfiguration* fountain = rig.buildings->getBuilding(id("Fountain"));
	// Previews a type the place does not have yet; its own type is left alone. Passing null
	// afterwards ends the preview and hides the area.
	place->previewServeAreaTint(fountain);
	fw::BaseNode* area = place->getServeAreaNode();
	ASSERT_NE(nullptr, area);
	EXPECT_TRUE(area->isVisible());
	EXPECT_EQ("Blue", stateName(area));
	// The box runs from the hotel at 0 to the place's own corner at 200: 200 wide, 56 high.
	EXPECT_EQ(fw::core::vector3df(200.f, 80.f, 0.f), area->getBounds());
	// The look's first child is its body sprite, the one that takes the tint. Reordering the
	// children of the template would make this test look at another node.
	const fw::SpriteNode* body = fw::nodeCast<fw::SpriteNode>(rig.building("H1")->getTemplateRoot()->getChildren()[0]);
	EXPECT_EQ(0xFF000030u, body->getTintColor().color);
	EXPECT_EQ(1, body->getBlendType());
	// The second hotel, at (600, 400), is out of the fountain's reach and has to keep its plain
	// white.
	const fw::SpriteNode* far = fw::nodeCast<fw::SpriteNode>(rig.building("H2")->getTemplateRoot()->getChildren()[0]);
	EXPECT_EQ(0xFFFFFFFFu, far->getTintColor().color);
	place->previewServeAreaTint(nullptr);
	EXPECT_FALSE(area->isVisible());
}

// --- Prices and offers.

TEST(BuildingNodePrices, PriceTable)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}));
	GBuildingNode* hotel = rig.building("H1");
	GLevelModifierValues& values = rig.config->getModifierValues();
	values.OwnedBuildingPriceBonus = 10.f;
	values.BuyBuildingPriceDiscount = 5.f;
	// The percentages apply to the base price of 20000. An owned building gets 10 % on top, making
	// 22000; one offered to the player is 5 % off, making 19000.
	EXPECT_EQ(22000.f, hotel->getPrice());
	hotel->setOwned(false);
	hotel->setForSale(true);
	EXPECT_EQ(19000.f, hotel->getPrice());
	hotel->setForSale(false);
	values.BuyNotForSaleBuildingPriceBonus = 20.f;
	// For a building that is not on offer both values count, and they are added before they are
	// applied: 20 - 5 = 15 %, so 23000. Applying one after the other would give 22800.
	EXPECT_EQ(23000.f, hotel->getPrice());
	EXPECT_EQ(50000.f, hotel->getPrice(rig.buildings->getBuilding(id("Hotel3")))) << "another type: its SellPrice";

	// A building without a level configuration prices neutrally.
	const fw::CRefHolder<GBuildingNode> lone =
		fw::adoptRef(new GBuildingNode(fw::ContentReference(), nullptr, nullptr));
	lone->setType(rig.buildings->getBuilding(id("Hotel1")), false);
	EXPECT_EQ(20000.f, lone->getPrice());
}

TEST(BuildingNodePrices, BuyerComesWithTheRequestPriceInWholeThousands)
{
	// Both numbers of each pair are equal, which pins the two periods and the multiplier so that
	// exact values can be checked.
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}),
		levelXml("<vector2d Name=\"BuildingsBuyRequestTime\" Value=\"1000, 1000\"/>"
				 "<vector2d Name=\"BuildingsBuyRequestTimeWaiting\" Value=\"2000, 2000\"/>"
				 "<vector2d Name=\"BuildingsBuyRequestPriceMultiplier\" Value=\"1.13, 1.13\"/>"));
	GBuildingNode* hotel = rig.building("H1");
	rig.config->getModifierValues().OwnedBuildingPriceBonus = 10.f;
	hotel->setForSale(true);
	// plays() hands over the sounds since it was last asked and forgets them, so the check after
	// the request sees BuyRequest alone.
	EXPECT_EQ((std::vector<std::string>{"ForSale"}), CLevelRig::plays());
	EXPECT_EQ(1000, hotel->getOfferDurationMs());
	EXPECT_EQ(fw::core::stringw(L"$22,000"), hotel->getPriceText()->getText()) << "waiting: the market price";
	hotel->updateOffer(1000);
	EXPECT_FALSE(hotel->isBuyRequestActive()) << "the period ends when exceeded, not when reached";
	hotel->updateOffer(50);
	EXPECT_TRUE(hotel->isBuyRequestActive());
	EXPECT_EQ(25000, hotel->getSellPrice()) << "22000 x 1.13 = 24860";
	EXPECT_EQ(fw::core::stringw(L"$25,000"), hotel->getPriceText()->getText());
	EXPECT_EQ(2000, hotel->getOfferDurationMs());
	EXPECT_TRUE(hotel->getPhoneIcon()->isVisible());
	EXPECT_EQ((std::vector<std::string>{"BuyRequest"}), CLevelRig::plays());

	// The request lapses back to waiting; declining restarts the wait all the same.
	hotel->updateOffer(2050);
	EXPECT_FALSE(hotel->isBuyRequestActive());
	EXPECT_EQ(1000, hotel->getOfferDurationMs());
	// No request is active at this point, half-way through the wait. Declining still sets the
	// elapsed time back to 0, so the next buyer is a full 1000 ms away.
	hotel->updateOffer(500);
	hotel->declineBuyRequest();
	EXPECT_EQ(0, hotel->getOfferElapsedMs());
	EXPECT_FALSE(hotel->isBuyRequestActive());
}

TEST(BuildingNodePrices, OfferToThePlayerLapsesAfterItsPeriod)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, false)}),
		levelXml("<vector2d Name=\"BuildingsSellTime\" Value=\"1000, 1000\"/>"));
	GBuildingNode* hotel = rig.building("H1");
	hotel->setForSale(true);
	// The dial's parts are reached by position: child 1 is the coloured sector and child 2 the
	// hand that turns with it.
	fw::BaseNode* dial = hotel->getForSaleNode()->findChildByNameId(id("Progress"), 1);
	EXPECT_TRUE(dial->isVisible());
	hotel->updateOffer(1000);
	EXPECT_TRUE(hotel->isForSale());
	// At 1000 of 1000 ms the sector is a full turn, 360 / 2 = 180, while the offer still stands.
	// The step after it takes the offer back and hides the sign.
	EXPECT_EQ(180, fw::nodeCast<GEllipseSectorNode>(dial->getChildren()[1])->getAngle2() / 2);
	hotel->updateOffer(50);
	EXPECT_FALSE(hotel->isForSale());
	EXPECT_FALSE(hotel->getForSaleNode()->isVisible());
}

// --- Overlays.

TEST(BuildingNodeLook, StarsShowTheLevelLessOne)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("H3", "Hotel3", 300, 0, true),
		building("N1", "Hotel1", 600, 0, false)}));
	// The row of stars is shown for an owned hotel even at the first level, where no star is lit;
	// for one the player does not own the whole row is hidden.
	EXPECT_TRUE(rig.building("H1")->getStarIcons()->isVisible());
	EXPECT_FALSE(rig.building("N1")->getStarIcons()->isVisible()) << "not owned";
	GBuildingNode* hotel = rig.building("H3");
	// With 2 passed, one star is lit. The next, still hidden, is where a new star would go, and
	// its place adds up through the parents: 300 + 10 + 12 + 5 = 327.
	hotel->updateStars(-1, 2);
	EXPECT_TRUE(hotel->getStarSprites()[0]->isVisible());
	EXPECT_FALSE(hotel->getStarSprites()[1]->isVisible());
	// Star 2 of the star row at (10, 0) inside the building at (300, 0): 12 + 5 along, 5 down.
	EXPECT_EQ(fw::core::vector3df(327.f, 5.f, 0.f), hotel->getNewStarPosition());
}

TEST(BuildingNodeLook, SmileTable)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}));
	GBuildingNode* hotel = rig.building("H1");
	ASSERT_NE(nullptr, hotel->getSmileIcon());
	struct SCase
	{
		fw::f32 bonus;
		const wchar_t* text;
	};
	// Each text again after another and after the smile was hidden: a recalculation that leaves the
	// bonus as it was changes nothing, one that changes it shows the new value.
	const SCase cases[] = {{14.9f, L"+14%"}, {15.f, L"+15%"}, {-0.5f, L"0%"}, {-5.f, L"-5%"}, {0.0000005f, nullptr},
		{-5.f, L"-5%"}, {-5.f, L"-5%"}, {0.5f, L"+0%"}, {-0.5f, L"0%"}, {15.f, L"+15%"}};
	for (const SCase& c : cases)
	{
		rig.config->getModifierValues().PRIncomeBonus = c.bonus;
		hotel->computeServeAreaBonus();
		EXPECT_EQ(c.text != nullptr, hotel->getSmileIcon()->isVisible()) << c.bonus;
		if (c.text)
		{
			EXPECT_EQ(fw::core::stringw(c.text), hotel->getSmileIcon()->getText()) << c.bonus;
		}
	}
}

TEST(BuildingNodeLook, GaugeAlertsAndWorkersText)
{
	CLevelRig rig(scene({building("FA", "Factory", 0, 0, true)}));
	GBuildingNode* factory = rig.building("FA");
	fw::BaseNode* icon = factory->getFeatureIcon(0);
	// The sprites are fetched anew at each use, so the checks see the icon's children as they are
	// after the gauge was drawn.
	const auto back = [&] { return fw::nodeCast<fw::SpriteNode>(icon->getChildren()[0]); };
	const auto fill = [&] { return fw::nodeCast<fw::SpriteNode>(icon->getChildren()[1]); };
	struct SCase
	{
		fw::f32 value;
		fw::f32 backHeight;
		bool fillShown;
	};
	// The two parts share a height of 26. At one half each gets 13; at full the back still keeps 3
	// and the fill gets 23. Zero and anything below leave the back at 26 and hide the fill.
	const SCase gauges[] = {{1.f, 3.f, true}, {0.5f, 13.f, true}, {0.f, 26.f, false}, {-1.f, 26.f, false}};
	for (const SCase& c : gauges)
	{
		factory->showFeatureGauge(icon, c.value);
		EXPECT_EQ(c.backHeight, back()->getBounds().Y) << c.value;
		EXPECT_EQ(c.fillShown, fill()->isVisible()) << c.value;
		if (c.fillShown)
		{
			EXPECT_EQ(26.f - c.backHeight, fill()->getBounds().Y);
		}
	}

	struct SAlert
	{
		fw::s32 alert;
		const char* icon;
	};
	// Alerts 1 and 5 share an icon, while 3 and 4 are kept as alerts but show none. The order
	// makes each icon appear, give way to another or to nothing, and come back.
	const SAlert alerts[] = {{1, "RepairIcon"}, {2, "DirtyIcon"}, {3, nullptr}, {4, nullptr}, {5, "RepairIcon"},
		{0, nullptr}};
	for (const SAlert& a : alerts)
	{
		factory->setAlertIcon(a.alert);
		EXPECT_EQ(a.alert, factory->getAlert());
		if (!a.icon)
			EXPECT_EQ(nullptr, factory->getAlertIcon()) << a.alert;
		else
		{
			ASSERT_NE(nullptr, factory->getAlertIcon());
			EXPECT_EQ(a.icon, std::string(factory->getAlertIcon()->getName().c_str()));
			EXPECT_EQ("Active", stateName(factory->getAlertIcon()));
		}
	}
	// Only one alert icon is ever a child.
	int icons = 0;
	factory->setAlertIcon(1);
	factory->setAlertIcon(2);
	for (fw::u32 i = 0; i < factory->getChildren().size(); ++i)
		icons +=
			factory->getChildren()[i]->getName() == "RepairIcon" || factory->getChildren()[i]->getName() == "DirtyIcon";
	EXPECT_EQ(1, icons);
	factory->setAlertIcon(0);

	// Workers on site hide the feature icons; a lone feature icon sits between the two homes.
	factory->updateFeatureIcons();
	EXPECT_TRUE(factory->getFeatureIcon(0)->isVisible());
	factory->setWorkersText(3);
	EXPECT_EQ(fw::core::stringw(L"x3"), factory->getWorkersText()->getText());
	EXPECT_FALSE(factory->getFeatureIcon(0)->isVisible());
	factory->setWorkersText(0);
	EXPECT_TRUE(factory->getFeatureIcon(0)->isVisible());
	EXPECT_TRUE(factory->getFeatureIcon(1)->isVisible());
	// With this off, feature 1 loses its icon and the first icon moves to the middle. The change
	// shows once updateFeatureIcons has run.
	rig.effects->allowOthers = false;
	factory->updateFeatureIcons();
	EXPECT_FALSE(factory->getFeatureIcon(1)->isVisible());
	EXPECT_EQ(fw::core::vector3df(20.f, 100.f, 0.f), factory->getFeatureIcon(0)->getPosition());
}

TEST(BuildingNodeLook, DialColoursRunGreenYellowRedAndWarnOnce)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, false)}));
	fw::BaseNode* dial = rig.building("H1")->getForSaleNode()->findChildByNameId(id("Progress"), 1);
	GEllipseSectorNode* sector = fw::nodeCast<GEllipseSectorNode>(dial->getChildren()[1]);
	struct SCase
	{
		fw::f32 fraction;
		fw::s32 angle;
		fw::u32 colour;
	};
	// The angle is the fraction of 360. Red rises over the first half and green falls over the
	// second: a quarter gives red 0x7F with full green, three quarters full red with green 0x7F.
	const SCase cases[] = {{0.f, 0, 0xFF00FF00}, {0.25f, 90, 0xFF7FFF00}, {0.5f, 180, 0xFFFFFF00},
		{0.75f, 270, 0xFFFF7F00}, {1.f, 360, 0xFFFF0000}};
	for (const SCase& c : cases)
	{
		GBuildingNode::setTimerDial(dial, c.fraction);
		EXPECT_EQ(c.angle, sector->getAngle2()) << c.fraction;
		EXPECT_EQ(c.colour, sector->getFillColor().color) << c.fraction;
		EXPECT_EQ(static_cast<fw::f32>(c.angle), dial->getChildren()[2]->getRotation().Z);
	}
	EXPECT_EQ((std::vector<std::string>{"TimedActionEnd"}), CLevelRig::plays()) << "once, past 0.75";
	EXPECT_EQ("Alert", stateName(sector));
	// The dial has gone to its end and given its warning. Setting it again within the last quarter
	// must not sound a second time.
	GBuildingNode::setTimerDial(dial, 0.9f);
	EXPECT_TRUE(CLevelRig::plays().empty());
}

TEST(BuildingNodeLook, WorkSoundPlaysOnceAndFollowsTheWork)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}));
	GBuildingNode* hotel = rig.building("H1");
	hotel->playWorkSound();
	hotel->playWorkSound();
	EXPECT_EQ((std::vector<std::string>{"HotelIdle"}), CLevelRig::plays());
	struct SCase
	{
		fw::s32 work;
		const char* cue;
	};
	// Building and the third work share one sound. Works 4 and 5 have none, which the building
	// reports as cue -1.
	const SCase cases[] = {{1, "Building"}, {2, "Destroying"}, {3, "Building"}, {4, nullptr}, {5, nullptr}};
	for (const SCase& c : cases)
	{
		hotel->setWork(c.work, nullptr);
		EXPECT_EQ(c.cue ? id(c.cue) : -1, hotel->getWorkSoundCue()) << c.work;
	}
}

TEST(BuildingNodeLook, LetterNodesLeaveTheBuildingAfterTheirDisappearance)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}));
	GBuildingNode* hotel = rig.building("H1");
	fw::BaseNode* letter = rig.templates->getTemplate(id("MoneyLetter"))->clone(hotel, rig.manager.get());
	ASSERT_EQ(hotel, letter->getParent());
	letter->setState(id("Disappear"), nullptr);
	rig.step(20);
	// Looks the letter up by name instead of using the pointer from above, because the node may be
	// gone once the building has let go of it.
	EXPECT_EQ(nullptr, hotel->findChildByNameId(id("MoneyLetter"), 1));
}

TEST(BuildingNodeLook, OverlaysAreHitWithTheBuildingButNeverCopied)
{
	CLevelRig rig(scene({building("N1", "Hotel1", 0, 0, false)}));
	GBuildingNode* hotel = rig.building("N1");
	hotel->setForSale(true);
	fw::RenderList frame;
	rig.level->collectRenderables(frame);
	// (102, 104) lies on the sign's board, beside the body of the look.
	const fw::CRefHolder<fw::CEventInputMouseLeftDown> down = fw::adoptRef(new fw::CEventInputMouseLeftDown(102, 104));
	EXPECT_TRUE(hotel->onMouseDown(down.get()));
	EXPECT_TRUE(hotel->isDown());
	EXPECT_FALSE(hotel->isFocused()) << "the level selects; the building takes no focus itself";
	const fw::CRefHolder<fw::CEventInputMouseLeftDown> away = fw::adoptRef(new fw::CEventInputMouseLeftDown(500, 500));
	EXPECT_FALSE(hotel->onMouseDown(away.get()));

	const fw::CRefHolder<fw::BaseNode> copy = fw::adoptRef(hotel->clone(nullptr, nullptr));
	// The hotel carries its sign, stars and other overlays as children at this moment, but a clone
	// starts with none. Copying them would leave a doubled set once the copy is set up in a level.
	EXPECT_EQ(0u, copy->getChildren().size());
}
