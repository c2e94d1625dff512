// The level scene: loading, set-up, selection, pauses, the step and its days and deliveries, the
// recalculation, completion, requests, money letters, weather and trade.

#include "LevelSceneSupport.h"

#include "core/CEventControl.h"
#include "level/nodes/GWeatherParticlesNode.h"
#include "level/scene/IGTrafficManager.h"
#include "level/works/GServeWork.h"
#include "support/LogCapture.h"
#include "widgets/TextNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace leveltest;

namespace
{
// Holds the expected messages or sounds of a check. Whole lists are compared, so order and repeats
// count as much as content: a message sent twice fails a check that names it once.
typedef std::vector<std::string> Lines;

// A modifier list read from its elements, kept alive by the test.
fw::CRefHolder<GLevelModifierList> modifiers(const std::string& elements)
{
	// The holder takes over the reference that new made, so the list lives as long as the returned
	// holder does. Callers keep that holder in a local while the level uses the list.
	fw::CRefHolder<GLevelModifierList> list = fw::adoptRef(new GLevelModifierList);
	const fw::CRefHolder<fw::IXMLReader> reader = readerOver("<LevelModifiers>" + elements + "</LevelModifiers>");
	// The reader has to stand on the LevelModifiers element before read() is called; the wrapper
	// element is added here so that callers pass bare Modifier elements.
	moveTo(reader.get(), L"LevelModifiers");
	list->read(reader.get());
	return list;
}

// Offers the message to the level as random events and the tutorial do; true when consumed.
bool offer(GGameLevelScene* level, GGameMessage* message)
{
	return offerGameMessage(level, message);
}

// The press of a building as it comes out of its press look.
void press(CLevelRig& rig, fw::BaseNode* node)
{
	const fw::CRefHolder<fw::CEvent> event = fw::adoptRef<fw::CEvent>(new fw::CEventNodePressed(node));
	// A building's press goes in at the buildings node, the route on which the level hears about
	// its buildings. A press on the level itself, or one in a level without a buildings node, is
	// routed from the level instead.
	if (fw::ControlNode* buildings = rig.level->getBuildingsNode(); buildings && node != rig.level.get())
		buildings->routeEvent(fw::ROUTE_SELF_UP, event.get());
	else
		rig.level->routeEvent(fw::ROUTE_SELF_UP, event.get());
	// Runs the queue before returning, so that what the press posted is delivered by the time the
	// caller looks at the messages or the selection.
	rig.manager->processMessageQueue();
}

} // namespace

TEST(LevelScene, LoadKeepsTheBuildingsInChildOrderAndHidesThePedestrians)
{
	// The sprite named Tree stands between A and B to show that a child which is no building is
	// passed over: four children give three buildings, and C moves up to index 2.
	const std::string buildings = building("A", "Hotel1", 0, 0, true) +
		"<SceneNode Type=\"SpriteNode\"><Properties><string Name=\"Name\" Value=\"Tree\"/></Properties></SceneNode>" +
		building("B", "Cafe", 200, 0, true) + building("C", "BuildingPlace", 400, 0, false);
	// With false as the last argument the rig leaves set-up and entry to the test, so the checks
	// down to setUpAndEnter() see the level as it is straight after loading.
	CLevelRig rig(levelScene(buildings), levelXml(""), false);
	ASSERT_NE(nullptr, rig.level.get());
	EXPECT_EQ(1138, rig.level->getTypeId());
	EXPECT_TRUE(rig.level->isOfType(6));
	EXPECT_EQ(static_cast<fw::u32>(fw::CONTENT_NOT_CACHED), rig.level->getContentFlags());
	ASSERT_EQ(3u, rig.level->getBuildings().size());
	EXPECT_EQ("A", std::string(rig.level->getBuildings()[0]->getName().c_str()));
	EXPECT_EQ("C", std::string(rig.level->getBuildings()[2]->getName().c_str()));
	EXPECT_NE(nullptr, rig.level->getCargosNode());
	EXPECT_FALSE(rig.level->findChildByNameId(id("Pedestrians"), 1)->isVisible());

	// Set up: the initial values, and every building knows its level and type.
	rig.setUpAndEnter();
	// These starting values carry the sums of later tests: two orders at 100 each leave 800, a
	// day's income of 1000 makes 2000, and three new workers make six.
	EXPECT_EQ(1000.f, rig.level->getEconomy().getMoney());
	EXPECT_EQ(20.f, rig.level->getEconomy().getMaterials());
	EXPECT_EQ(3, rig.level->getEconomy().getFreeWorkers());
	EXPECT_EQ(3, rig.level->getEconomy().getAllWorkers());
	EXPECT_EQ(rig.level.get(), rig.level->getBuildings()[1]->getLevelScene());
	EXPECT_EQ(id("Cafe"), rig.level->getBuildings()[1]->getType()->Name);
	// Entered: running on its scene's timer manager, with a weather node that is off.
	EXPECT_EQ(rig.level->getManager(), rig.timers);
	ASSERT_NE(nullptr, rig.level->getWeatherNode());
	EXPECT_FALSE(rig.level->getWeatherNode()->isEnabled());
	EXPECT_EQ(5000.f, rig.level->getWeatherNode()->getPosition().Z);
}

TEST(LevelScene, EnteringAgainMakesNoSecondWeatherNode)
{
	// The rig enters the level once while it is built, so the weather node and the first clouds
	// exist already. Leaving and entering again has to keep that node but may add another work.
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}));
	GWeatherParticlesNode* weather = rig.level->getWeatherNode();
	EXPECT_EQ(1u, rig.level->getWorks().size()) << "the clouds";
	const fw::CRefHolder<fw::SceneNode> other =
		fw::adoptRef(new fw::SceneNode(fw::ContentReference(), nullptr, nullptr));
	// Another scene becomes active so that the level is really left, then made active a second
	// time. The queue is run after each change, before the level's state is checked.
	rig.manager->setActiveScene(other.get());
	rig.manager->processMessageQueue();
	EXPECT_EQ(nullptr, rig.level->getManager()) << "the level leaves its timer manager when left";
	rig.manager->setActiveScene(rig.level.get());
	rig.manager->processMessageQueue();
	EXPECT_EQ(weather, rig.level->getWeatherNode());
	EXPECT_EQ(2u, rig.level->getWorks().size()) << "new clouds with every entrance";
	int weatherNodes = 0;
	// Counts among the children rather than trusting getWeatherNode(), which would return the same
	// pointer even if a second node had been added beside the first. Each match adds one to the
	// sum.
	for (fw::u32 i = 0; i < rig.level->getChildren().size(); ++i)
		weatherNodes += rig.level->getChildren()[i]->isOfType(GWeatherParticlesNode::TypeId);
	EXPECT_EQ(1, weatherNodes);
}

TEST(LevelScene, PressesSelectAndDeselectBuildings)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("H2", "Hotel1", 300, 0, true)}));
	// Empties the log of what set-up left in it. Reading the messages also clears them, so each
	// check below sees just the press before it.
	rig.messages();
	press(rig, rig.building("H1"));
	// The line reads as the message number, the newly selected building and the one selected
	// before, with a dash for none. Going from H1 to H2 is therefore one message that names both,
	// not a deselection followed by a selection.
	EXPECT_EQ((Lines{"4098 H1 -"}), rig.messages());
	EXPECT_EQ(rig.building("H1"), rig.level->getSelectedBuilding());
	press(rig, rig.building("H2"));
	EXPECT_EQ((Lines{"4098 H2 H1"}), rig.messages());
	press(rig, rig.level.get());
	EXPECT_EQ((Lines{"4098 - H2"}), rig.messages());
	EXPECT_EQ(nullptr, rig.level->getSelectedBuilding());
}

TEST(LevelScene, RatingLevelTable)
{
	CLevelRig rig(scene({}));
	// The default thresholds 0 and 50; past the list the last repeats.
	struct SCase
	{
		fw::f32 rating;
		fw::s32 level;
	};
	// Each level uses up its threshold. A rating of 120 passes 0, then 50 with 70 left, then the
	// repeated 50 with 20 left, which is too little for another: level 2. A rating of -1 misses
	// even the first threshold and gives -1, and the count is capped at 1000.
	const SCase cases[] = {{0.f, 0}, {49.f, 0}, {50.f, 1}, {100.f, 2}, {120.f, 2}, {-1.f, -1},
		{1e30f, 1000} /* subtracting 50 no longer changes it: the count still ends */};
	for (const SCase& c : cases)
	{
		rig.level->getEconomy().setRating(c.rating);
		EXPECT_EQ(c.level, rig.level->getRatingLevel()) << c.rating;
	}
}

TEST(LevelScene, RatingLevelsEndAtAThresholdThatClimbsNothing)
{
	CLevelRig rig(scene({}));
	struct SCase
	{
		std::vector<fw::s32> thresholds;
		fw::f32 rating;
		fw::s32 level;
	};
	// Thresholds are costs taken off in turn, not absolute marks. 130 pays 0 and 100, and the 30
	// left cannot pay 150: level 1. 250 pays exactly 0, 100 and 150: level 2. 650 pays the whole
	// list, 450 together, and then the last 200 once more: level 4.
	const SCase cases[] = {
		{{0, 100, 150, 200}, 130.f, 1},
		{{0, 100, 150, 200}, 250.f, 2},
		{{0, 100, 150, 200}, 650.f, 4},
		// Past a zero or negative threshold nothing more is reached, however high the rating.
		{{0, 100, 0, 200}, 5000.f, 1},
		{{0, 100, -50}, 5000.f, 1},
		{{0, 0}, 5000.f, 0},
	};
	for (const SCase& c : cases)
	{
		// The array is taken by reference, so the edits change the configuration the level is
		// using. The one rig serves every case, which is why the list is cleared before each case
		// fills it.
		fw::core::array<fw::s32>& thresholds = rig.level->getLevelConfiguration()->getRatingThresholds();
		thresholds.clear();
		for (fw::s32 value : c.thresholds)
			thresholds.push_back(value);
		rig.level->getEconomy().setRating(c.rating);
		EXPECT_EQ(c.level, rig.level->getRatingLevel()) << c.rating << " with " << c.thresholds.size() << " thresholds";
	}
}

// --- The step.

TEST(LevelStep, DaysEndOnTheExactTickAndPay)
{
	struct SCase
	{
		const char* dayLength;
		fw::u32 ticks;
	};
	// DayLength is in seconds and a tick is 20 ms. 3000 ticks are exactly 60 seconds, but the
	// one-second day ends on tick 51, at 1020 ms, and not on tick 50. The tick counts are
	// therefore pinned as they are and cannot be worked out by division alone.
	const SCase cases[] = {{"1", 51}, {"60", 3000}};
	for (const SCase& c : cases)
	{
		CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}),
			levelXml(std::string("<int Name=\"DayLength\" Value=\"") + c.dayLength + "\"/>"));
		ASSERT_EQ(1000.f, rig.level->getEconomy().getIncome());
		rig.messages();
		CLevelRig::plays();
		// Stops one tick short of the day's end. Up to here no money may have been paid and no
		// message sent, so the single step that follows accounts for everything checked after it.
		rig.step(20, c.ticks - 1);
		EXPECT_EQ(1000.f, rig.level->getEconomy().getMoney()) << c.dayLength;
		EXPECT_TRUE(rig.messages().empty());
		rig.step(20);
		EXPECT_EQ(2000.f, rig.level->getEconomy().getMoney()) << c.dayLength;
		// The new day begins at zero: the 20 ms by which the one-second day overran are not
		// carried into it.
		EXPECT_EQ(0.f, rig.level->getEconomy().getDayTime());
		// The end of the day is announced first, by 4097, and two 4100 follow. The income sound is
		// played once for the whole day.
		EXPECT_EQ((Lines{"4097", "4100", "4100"}), rig.messages()) << c.dayLength;
		EXPECT_EQ((Lines{"Income"}), CLevelRig::plays());
	}
}

TEST(LevelStep, DeliveriesArriveWhenTheirCountdownFallsBelowZero)
{
	CLevelRig rig(scene({}), levelXml(""), false);
	const fw::CRefHolder<GLevelModifierList> faster =
		modifiers("<Modifier Type=\"MaterialDeliveryTimeM\" Value=\"2\"/>");
	// The modifier has to be in the effects before set-up so that it is in force when the orders
	// are placed. It doubles the pace of materials only; the workers' countdown below runs at the
	// normal 20 ms a tick.
	rig.effects->blocks.push_back(faster.get());
	rig.setUpAndEnter();
	const fw::CRefHolder<GPurchaseOffer> materials = fw::adoptRef(new GPurchaseOffer(30.f, 100.f, 5000.f));
	const fw::CRefHolder<GPurchaseOffer> workers = fw::adoptRef(new GPurchaseOffer(3.9f, 100.f, 1000.f));
	ASSERT_TRUE(rig.level->buyMaterials(materials.get()));
	ASSERT_TRUE(rig.level->buyWorkers(workers.get()));
	EXPECT_EQ(800.f, rig.level->getEconomy().getMoney());
	EXPECT_TRUE(rig.level->isMaterialsDeliveryPending());
	CLevelRig::plays();
	// Fifty ticks of 20 ms bring the workers' 1000 ms down to exactly zero, and zero does not
	// deliver yet. The next tick takes the countdown below zero, and the three workers join the
	// three already there.
	rig.step(20, 50);
	EXPECT_EQ(0.f, rig.level->getEconomy().getWorkersCountdown());
	rig.step(20);
	EXPECT_EQ(6, rig.level->getEconomy().getFreeWorkers()) << "3.9 workers are 3";
	EXPECT_EQ(6, rig.level->getEconomy().getAllWorkers());
	// With the 51 ticks before, these 74 make 125. At 40 ms each they use up the 5000 ms exactly,
	// so the stock is still 20; tick 126 adds the ordered 30.
	rig.step(20, 74);
	EXPECT_EQ(0.f, rig.level->getEconomy().getMaterialsCountdown()) << "125 ticks of 40 ms";
	EXPECT_EQ(20.f, rig.level->getEconomy().getMaterials());
	rig.step(20);
	EXPECT_EQ(50.f, rig.level->getEconomy().getMaterials());
	EXPECT_FALSE(rig.level->isMaterialsDeliveryPending());
	EXPECT_EQ((Lines{"WorkersTrained", "MaterialsDelivered"}), CLevelRig::plays());
}

TEST(LevelStep, PausedFlagFreezesTheEconomyAndAPauseRequestTheTick)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}));
	rig.step(20, 10);
	EXPECT_EQ(200.f, rig.level->getEconomy().getElapsed());
	// This flag stops the level's own clock: ten more ticks leave the elapsed time at 200 ms,
	// while the timer manager keeps running for whatever else hangs on it.
	rig.level->setPaused(true);
	rig.step(20, 10);
	EXPECT_EQ(200.f, rig.level->getEconomy().getElapsed());
	EXPECT_TRUE(rig.timers->isRunning());
	rig.level->setPaused(false);

	// The request message goes further than the flag: it stops the timer manager as well. The
	// second message has to undo both, so flag and timers are checked after each.
	EXPECT_TRUE(offer(rig.level.get(), new GPauseRequestMessage(true)));
	EXPECT_TRUE(rig.level->isPaused());
	EXPECT_FALSE(rig.timers->isRunning());
	EXPECT_TRUE(offer(rig.level.get(), new GPauseRequestMessage(false)));
	EXPECT_FALSE(rig.level->isPaused());
	EXPECT_TRUE(rig.timers->isRunning());
}

TEST(LevelStep, RecalculationTable)
{
	// H1 works; H2 is broken; N1 is not owned; P1 is an empty place; F1's bonus reaches H1 only.
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("H2", "Hotel1", 0, 500, true),
		building("N1", "Hotel1", 500, 500, false), building("P1", "BuildingPlace", 800, 0, true),
		building("F1", "Fountain", 100, 0, true)}));
	rig.building("H2")->setAlertIcon(1);
	rig.level->recalculate();
	EXPECT_EQ(1100.f, rig.level->getEconomy().getIncome()) << "H1 with the fountain's 10%";
	EXPECT_EQ(4, rig.level->getEconomy().getGuests());
	// Potential figures count a hotel as if it were working: 1100 from H1 and 1000 from broken H2
	// give 2100, and twice four guests give 8. The unowned hotel and the empty place add nothing
	// to either figure.
	EXPECT_EQ(2100.f, rig.level->getEconomy().getPotentialIncome()) << "the broken hotel counts only here";
	EXPECT_EQ(8, rig.level->getEconomy().getPotentialGuests());
	EXPECT_EQ(10.f, rig.level->getEconomy().getRating());
	// Sets the rating above the 10 that the recalculation reached, to show that a recalculation
	// may raise the rating but leaves a higher one standing.
	rig.level->getEconomy().setRating(30.f);
	rig.level->recalculate();
	EXPECT_EQ(30.f, rig.level->getEconomy().getRating()) << "the rating never falls";

	// Upgrade effects apply before building effects; without the permission to break, broken
	// buildings are mended at once.
	const fw::CRefHolder<GLevelModifierList> noBreaking =
		modifiers("<Modifier Type=\"CanBuildingsBroke\" Value=\"0\"/>");
	// The new effect takes hold at the recalculation. H2's alert is gone and its 1000 is counted
	// within that same call, so the income equals the earlier potential of 2100.
	rig.effects->blocks.push_back(noBreaking.get());
	rig.level->recalculate();
	EXPECT_EQ(0, rig.building("H2")->getAlert());
	EXPECT_EQ(2100.f, rig.level->getEconomy().getIncome());
}

TEST(LevelStep, ServiceListsAndUnprovidedRequests)
{
	CLevelRig rig(scene({building("C1", "Cafe", 0, 0, true), building("H1", "Hotel1", 0, 300, true)}));
	EXPECT_EQ(1u, rig.level->getProvidedServices().size());
	// Alerts 4 and 5 stand for requests for the services of those numbers. The cafe does not
	// provide 5, so that request has nobody to answer it and is dropped.
	rig.building("H1")->setAlertIcon(5);
	rig.level->dropUnprovidedRequests();
	EXPECT_EQ(0, rig.building("H1")->getAlert()) << "nothing provides service 5";
	rig.building("H1")->setAlertIcon(4);
	rig.building("C1")->setOwned(false);
	// Once the cafe has changed hands the lists of provided services are rebuilt first, since the
	// drop that follows is judged by what the player's buildings provide.
	rig.level->updateServiceLists();
	rig.level->dropUnprovidedRequests();
	EXPECT_EQ(0, rig.building("H1")->getAlert()) << "an unprovided request of 4 goes as well";
}

// --- Completion.

TEST(LevelCompletion, HintsAndTheOneCompletionMessage)
{
	const std::string objectives = "<Objectives><Objective Type=\"Money\" Value=\"5000\"/>"
								   "<Objective Type=\"Workers\" Value=\"10\"/></Objectives>";
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("F1", "Fountain", 600, 0, true)}),
		levelXml("", objectives));
	struct SCase
	{
		fw::f32 money;
		fw::s32 workers;
		const wchar_t* hint;
		bool met;
	};
	// "A little more" only where a little is missing: a tenth of a sum, two or a tenth of a count.
	const SCase cases[] = {{6000.f, 8, L"%GamePlay_CompleteHintWorkers%", false}, {6000.f, 7, L"", false},
		{4000.f, 7, L"", false}, {4500.f, 10, L"%GamePlay_CompleteHintMoney%", false}, {4499.f, 10, L"", false},
		{1000.f, 10, L"", false}};
	for (const SCase& c : cases)
	{
		rig.level->getEconomy().setMoney(c.money);
		// Passes the free workers back unchanged so that only the total, which the objective
		// counts, differs between the cases.
		rig.level->getEconomy().setWorkers(rig.level->getEconomy().getFreeWorkers(), c.workers);
		rig.level->checkLevelCompleted();
		EXPECT_EQ(fw::core::stringw(c.hint), rig.level->getCompletionHint()) << c.money << " " << c.workers;
		EXPECT_EQ(c.met, rig.level->areObjectivesMet());
	}
	rig.messages();
	rig.level->getEconomy().setMoney(6000.f);
	rig.level->getEconomy().setWorkers(rig.level->getEconomy().getFreeWorkers(), 10);
	// Both goals are met now, so an alert is what holds the level back. With both buildings
	// alerted the first hint wins; once the fountain's alert is cleared, the broken hotel alone
	// gives the second.
	rig.building("H1")->setAlertIcon(1);
	rig.building("F1")->setAlertIcon(2);
	rig.level->checkLevelCompleted();
	EXPECT_EQ(fw::core::stringw(L"%GamePlay_CompleteBlocked1Hint%"), rig.level->getCompletionHint());
	rig.building("F1")->setAlertIcon(0);
	rig.level->checkLevelCompleted();
	EXPECT_EQ(fw::core::stringw(L"%GamePlay_CompleteBlocked2Hint%"), rig.level->getCompletionHint());
	EXPECT_TRUE(rig.messages().empty());
	rig.building("H1")->setAlertIcon(0);
	// Recalculating also checks for completion. The first call sends 4100 and then 4096; the
	// second sends 4100 alone, which proves that a completed level does not announce itself again.
	rig.level->recalculate();
	rig.level->recalculate();
	EXPECT_TRUE(rig.level->isLevelCompleted());
	EXPECT_EQ((Lines{"4100", "4096", "4100"}), rig.messages());
	// A completed level's tick stands still.
	rig.step(20, 5);
	EXPECT_EQ(0.f, rig.level->getEconomy().getElapsed());
}

// A hotel whose guests are being served (a bus on its way with what they asked for) holds a level
// whose goals are met no more than a hotel at rest: only a breakdown or a repair is a broken hotel.
TEST(LevelCompletion, GuestsBeingServedAreNoBrokenHotel)
{
	// The target lies far above the starting money, so the level cannot complete during set-up.
	// The money is raised only after the hotel has its work, and the check then meets both at
	// once.
	const std::string objectives = "<Objectives><Objective Type=\"Money\" Value=\"1000000\"/></Objectives>";
	const struct
	{
		const char* what;
		bool serving;
		const wchar_t* hint;
	} cases[] = {
		{"a repair", false, L"%GamePlay_CompleteBlocked2Hint%"},
		{"guests served", true, L""},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}), levelXml("", objectives));
		GBuildingNode* hotel = rig.building("H1");
		ASSERT_NE(nullptr, hotel);
		const fw::CRefHolder<GServeProgressWork> serving =
			fw::adoptRef(new GServeProgressWork(rig.level.get(), hotel, nullptr, nullptr, nullptr));
		// Both cases use the same work code and differ in the work object alone: none for a plain
		// repair, a GServeProgressWork for guests being served. A completion check that went by
		// the code alone would fail the second case.
		hotel->setWork(GBuildingNode::WORK_REPAIR, c.serving ? serving.get() : nullptr);
		ASSERT_FALSE(rig.level->isLevelCompleted());
		rig.level->getEconomy().setMoney(2000000.f);
		rig.messages();
		rig.level->checkLevelCompleted();
		EXPECT_EQ(fw::core::stringw(c.hint), rig.level->getCompletionHint())
			<< fw::core::stringc(rig.level->getCompletionHint()).c_str();
		const std::vector<std::string> messages = rig.messages();
		// An empty hint means that nothing holds the level, so 4096 must be among the messages
		// exactly when the expected hint is empty.
		EXPECT_EQ(*c.hint == 0, std::find(messages.begin(), messages.end(), "4096") != messages.end());
		// Takes the work off the hotel while the holder that keeps it and the rig are both still
		// alive, so that neither goes with the work still set.
		hotel->setWork(GBuildingNode::WORK_NONE, nullptr);
	}
}

TEST(LevelCompletion, ALevelCompleteAtItsSetUpPostsOnceItIsEntered)
{
	CLevelRig rig(scene({}), levelXml("", "<Objectives><Objective Type=\"Money\" Value=\"10\"/></Objectives>"), false);
	// Sets the level up by hand instead of through the rig, to look at it between set-up and
	// entry. The goal of 10 is met by the starting 1000 from the beginning, yet the level must not
	// count as completed before it can post the message.
	rig.level->setBuildingsConfiguration(rig.buildings.get());
	rig.level->setLevelConfiguration(rig.config.get());
	rig.level->setLevelUpgradeEffects(rig.effects.get());
	EXPECT_FALSE(rig.level->isLevelCompleted()) << "no scene manager yet: nothing could be posted";
	rig.manager->setActiveScene(rig.level.get());
	rig.manager->processMessageQueue();
	// One more recalculation after entry gives a second announcement the chance to appear; the
	// count of 4096 must still be one.
	rig.level->recalculate();
	Lines messages = rig.messages();
	EXPECT_EQ(1, std::count(messages.begin(), messages.end(), "4096"));
	EXPECT_TRUE(rig.level->isLevelCompleted());
}

TEST(LevelCompletion, ObjectiveCountsTable)
{
	const std::string objectives =
		"<Objectives>"
		"<Objective Type=\"Money\" Value=\"1000\" InfoStr=\"Money!\"/>"
		"<Objective Type=\"Income\" Value=\"1000\"/>"
		"<Objective Type=\"Workers\" Value=\"3\"/>"
		"<Objective Type=\"GuestsCount\" Value=\"8\"/>"
		"<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Hotel1\" Value=\"2\" MustOwn=\"true\"/>"
		"<Objective Type=\"HaveTypedBuildingsCount\" MinIncomeBonus=\"10\" Value=\"1\"/>"
		"<Objective Type=\"HaveEachTypeBuildingsCount\" BuildingTypes=\"Hotel1;Cafe\" Value=\"1\"/>"
		"<Objective Type=\"TypedHistoryActionsCount\" Action=\"2\" Value=\"1\"/>"
		"<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"Factory\" FeatureIndices=\"1, 0\"/>"
		"</Objectives>";
	// H1 at the origin lies in the fountain's area and H2, 300 away, does not, so exactly one
	// hotel earns the 10%. H3 is not owned at first and is bought later, to move the counting
	// objectives and the history.
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("H2", "Hotel1", 0, 300, true),
					  building("H3", "Hotel1", 0, 600, false), building("F1", "Fountain", 100, 0, true),
					  building("FA", "Factory", 600, 600, true)}),
		levelXml("", objectives));
	GLevelObjectiveList* list = rig.config->getObjectives();
	ASSERT_EQ(9u, list->size());
	// Clears any alert on the factory before the recalculation, so that its 500 is part of the
	// income below: 1100 + 1000 + 500 = 2600.
	rig.building("FA")->setAlertIcon(0);
	rig.level->recalculate();
	// Asks the objective afresh at each call, so the same index gives a new text after the level
	// has changed, as the checks after the purchase of H3 rely on.
	const auto progress = [&](fw::u32 i) { return narrow(list->get(i)->getProgressText(rig.level.get())); };
	EXPECT_EQ("$1,000/$1,000", progress(0));
	EXPECT_EQ("Money!", narrow(list->get(0)->getDisplayName(rig.level.get(), false)));
	EXPECT_EQ("$2,600/$1,000", progress(1)) << "1100 + 1000 + the factory's 500";
	EXPECT_EQ("Earn $1,000 a day", narrow(list->get(1)->getDisplayName(rig.level.get(), false)));
	EXPECT_EQ("Earn a daily income of $1,000", narrow(list->get(1)->getDisplayName(rig.level.get(), true)));
	EXPECT_EQ("3/3", progress(2));
	EXPECT_EQ("Have 3 workers", narrow(list->get(2)->getDisplayName(rig.level.get(), false)));
	EXPECT_EQ("8/8", progress(3));
	EXPECT_EQ("2/2", progress(4)) << "the unowned hotel does not count";
	EXPECT_EQ("2/1", progress(5)) << "H1 and the fountain inside its own area";
	// The target is Value times the number of types, 1 x 2 = 2. Each type counts up to Value at
	// most, so two hotels give 1 and the absent cafe gives 0.
	EXPECT_EQ("1/2", progress(6)) << "hotels capped at one, no cafe";
	EXPECT_EQ("0/1", progress(7));
	EXPECT_EQ("0/1", progress(8)) << "one pair: the factory with feature 1";
	EXPECT_FALSE(list->get(8)->isComplete(rig.level.get()));

	rig.building("FA")->activateFeature(1);
	EXPECT_TRUE(list->get(8)->isComplete(rig.level.get()));
	// 100 ticks of 50 ms give the feature five seconds to leave its active state. The objective
	// stays complete all the same, until setting the configuration again clears what it
	// remembered.
	rig.step(50, 100);
	EXPECT_EQ(2, rig.building("FA")->getFeatureState(1));
	EXPECT_TRUE(list->get(8)->isComplete(rig.level.get())) << "latched";
	rig.level->setLevelConfiguration(rig.config.get());
	EXPECT_FALSE(list->get(8)->isComplete(rig.level.get())) << "until the level is set up again";

	rig.level->getEconomy().setMoney(1e6f);
	// The purchase moves two objectives at once: it enters an action of kind 2 in the history, and
	// it makes H3 a third owned hotel. A plain count may run past its target, hence 3/2.
	ASSERT_TRUE(rig.level->buyBuilding(rig.building("H3")));
	EXPECT_EQ("1/1", progress(7));
	EXPECT_EQ("3/2", progress(4));
}

// A goal of a bonus from the buildings around (a shipped level's "Have a hotel earn a fountain's
// bonus") counts what their serve areas give the hotel: the level's own bonuses (a lucky plot, a
// station's) do not make up for a fountain, nor do they take its bonus away.
TEST(LevelCompletion, ABonusGoalCountsWhatTheServeAreasAroundGive)
{
	// The factory stands in for a concert hall: a smaller bonus of its own, as the hall's 6.
	std::string types = BUILDINGS;
	const std::string factory = "<string Name=\"Name\" Value=\"Factory\"/>";
	// Adds the bonus of 6 straight after the type's name, inside that type's own properties. Alone
	// it stays below the goal of 10, but with the luck's 10 or the station's 5 it would pass if
	// those were counted.
	types.insert(types.find(factory) + factory.size(), "<float Name=\"ServeAreaIncomeBonus\" Value=\"6\"/>");
	struct SCase
	{
		const char* what;
		const char* fountain; // "near", "far", "broken", "working" (under a work) or "" for none
		bool hall;
		fw::s32 luck;
		bool station;
		const char* progress;
	};
	// The goal looks at the areas' bonus, not at the hotel's total. A fountain on an unlucky plot
	// totals 10 - 10 = 0 and still meets it; a hall by a station totals 6 + 5 = 11 and does not,
	// and neither does a lucky plot by a station with 15.
	const SCase cases[] = {
		{"a fountain", "near", false, 0, false, "1/1"},
		{"a fountain on an unlucky plot", "near", false, -1, false, "1/1"},
		{"a fountain beside a hall, by a station", "near", true, 1, true, "1/1"},
		{"a hall on a lucky plot", "", true, 1, false, "0/1"},
		{"a hall by a station", "", true, 0, true, "0/1"},
		{"a lucky plot by a station", "", false, 1, true, "0/1"},
		{"a hall, a fountain out of reach", "far", true, 1, true, "0/1"},
		{"a hall, the fountain broken", "broken", true, 1, true, "0/1"},
		{"a hall, the fountain under a work", "working", true, 1, true, "0/1"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		const std::string fountain = c.fountain;
		std::string buildings = building("H1", "Hotel1", 0, 0, true);
		// Only the far fountain is put out of reach, at 600, 600. The broken and the working one
		// stand as near as the good one, so it is their state and not the distance that takes
		// their bonus away.
		if (!fountain.empty())
			buildings += building("F1", "Fountain", fountain == "far" ? 600 : 150, fountain == "far" ? 600 : 0, true);
		if (c.hall)
			buildings += building("FA", "Factory", 100, 0, true);
		const std::string properties = std::string("<float Name=\"IncomeBonus1\" Value=\"10\"/>"
												   "<float Name=\"IncomeBonus2\" Value=\"-10\"/>") +
			(c.station ? "<float Name=\"StationIncomeBonus1\" Value=\"5\"/>"
						 "<string Name=\"StationIncomeBonus1BuildingTypes\" Value=\"Hotel1\"/>"
					   : "");
		CLevelRig rig(levelScene(buildings),
			levelXml(properties,
				"<Objectives><Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Hotel1; Hotel3\" "
				"MinIncomeBonus=\"10\" Value=\"1\"/></Objectives>"),
			false);
		// The changed types replace the rig's own before set-up, which is when the level is given
		// its building configuration.
		rig.buildings = makeBuildings(types.c_str());
		rig.setUpAndEnter();
		if (GBuildingNode* hall = rig.building("FA"))
			hall->setAlertIcon(0);
		if (fountain == "broken")
			rig.building("F1")->setAlertIcon(1);
		if (fountain == "working")
			rig.building("F1")->setWork(GBuildingNode::WORK_CONSTRUCTION, nullptr);
		rig.building("H1")->setLuckinessType(c.luck);
		// Alerts, works and luck are all in place by now; the recalculation works the bonuses out
		// from them before the goal is read.
		rig.level->recalculate();
		const GLevelObjective* goal = rig.config->getObjectives()->get(0);
		EXPECT_EQ(c.progress, narrow(goal->getProgressText(rig.level.get())))
			<< "the hotel's whole bonus is " << rig.building("H1")->getIncomeBonusPercent() << "%";
		if (fountain == "working")
			rig.building("F1")->setWork(GBuildingNode::WORK_NONE, nullptr);
	}
}

// A hostile configuration's targets stay what they say: the product of a huge Value and the
// number of types is not wrapped round into a target that is met at once.
TEST(LevelCompletion, EachTypeTargetsBeyondTheIntRangeAreNeverMet)
{
	// The first product is 2 x 1073741824 = 2147483648, one more than a 32-bit int holds; wrapped,
	// it would be negative and met at once. The second is 3 x 2147483647 = 6442450941. The third
	// is 3 x -2147483648, a target below any count.
	const std::string objectives =
		"<Objectives>"
		"<Objective Type=\"HaveEachTypeBuildingsCount\" BuildingTypes=\"Hotel1;Cafe\" Value=\"1073741824\"/>"
		"<Objective Type=\"HaveEachTypeBuildingsCount\" BuildingTypes=\"Hotel1;Cafe;Fountain\" Value=\"2147483647\"/>"
		"<Objective Type=\"HaveEachTypeBuildingsCount\" BuildingTypes=\"Hotel1;Cafe;Fountain\" Value=\"-2147483648\"/>"
		"</Objectives>";
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}), levelXml("", objectives));
	GLevelObjectiveList* list = rig.config->getObjectives();
	ASSERT_EQ(3u, list->size());
	// The text shows the target in full, so a product cut to 32 bits would be noticed here even
	// where the objective happens to stay unmet.
	const auto progress = [&](fw::u32 i) { return narrow(list->get(i)->getProgressText(rig.level.get())); };
	EXPECT_FALSE(list->get(0)->isComplete(rig.level.get()));
	EXPECT_EQ("1/2147483648", progress(0));
	EXPECT_FALSE(list->get(1)->isComplete(rig.level.get()));
	EXPECT_EQ("1/6442450941", progress(1));
	EXPECT_TRUE(list->get(2)->isComplete(rig.level.get())) << "a negative target is met by any count";
	EXPECT_EQ("0/-6442450944", progress(2)) << "no counter climbs above a negative cap";
}

// --- Requests.

TEST(LevelRequests, BrokenRequestsNeedThePermissionAndTenQuietSeconds)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}));
	GBuildingNode* hotel = rig.building("H1");
	const fw::CRefHolder<GLevelModifierList> noBreaking =
		modifiers("<Modifier Type=\"CanBuildingsBroke\" Value=\"0\"/>");
	rig.effects->blocks.push_back(noBreaking.get());
	rig.level->recalculate();
	// The message is consumed although nothing may break: true means that the level dealt with it,
	// not that a building was hit. The alert has to be checked separately.
	EXPECT_TRUE(offer(rig.level.get(), new GBrokenBuildingRequestMessage()));
	EXPECT_EQ(0, hotel->getAlert());
	rig.effects->blocks.clear();
	rig.level->recalculate();

	// The limit of ten seconds is inclusive. At 9999 ms since its last work the hotel is spared,
	// at 10000 ms it breaks.
	hotel->msSinceWork = 9999;
	offer(rig.level.get(), new GBrokenBuildingRequestMessage());
	EXPECT_EQ(0, hotel->getAlert());
	hotel->msSinceWork = 10000;
	CLevelRig::plays();
	rig.messages();
	offer(rig.level.get(), new GBrokenBuildingRequestMessage());
	EXPECT_EQ(1, hotel->getAlert());
	EXPECT_EQ((Lines{"Broken"}), CLevelRig::plays());
	// The level's one hotel has broken down, so the income falls to 0 as part of the request,
	// without waiting for a tick.
	EXPECT_EQ(0.f, rig.level->getEconomy().getIncome());
	// The state change is handed up at once; the recalculation's own waits in the queue.
	EXPECT_EQ((Lines{"4100"}), rig.recorder->log);
	rig.recorder->log.clear();
	EXPECT_EQ((Lines{"4100"}), rig.messages());

	// Dirt comes to Type 2 buildings only; a filter that names no type changes nothing.
	fw::core::array<fw::s32> types;
	types.push_back(id("NoSuchType"));
	// The request names a type that no building has, so nothing is put up for sale, yet the
	// message is still consumed. The dirt and cafe requests after it are consumed as well and
	// leave the hotel's alert at 1.
	EXPECT_TRUE(offer(rig.level.get(), new GSellBuildingRequestMessage(types, fw::core::array<fw::s32>())));
	EXPECT_TRUE(offer(rig.level.get(), new GDirtyBuildingRequestMessage()));
	EXPECT_EQ(1, hotel->getAlert());
	EXPECT_TRUE(offer(rig.level.get(), new GCafeBuildingRequestMessage()));
}

// Guests ask for a service one of the player's buildings provides, on a working hotel of the
// player's that has been quiet ten seconds; the request stops the hotel until it is served.
TEST(LevelRequests, CafeRequestsAskForAProvidedServiceOnAQuietHotel)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("N1", "Hotel1", 300, 0, false)}));
	GBuildingNode* hotel = rig.building("H1");
	GBuildingNode* other = rig.building("N1");
	hotel->msSinceWork = 10000;
	other->msSinceWork = 10000;
	// Both hotels are quiet enough, so the missing provider is the reason that nothing is asked
	// for. The rig with a cafe below then varies the other conditions.
	EXPECT_TRUE(offer(rig.level.get(), new GCafeBuildingRequestMessage()));
	EXPECT_EQ(0, hotel->getAlert()) << "nobody provides a service";

	CLevelRig withCafe(scene({building("H1", "Hotel1", 0, 0, true), building("C1", "Cafe", 300, 0, true),
		building("N1", "Hotel1", 0, 300, false)}));
	hotel = withCafe.building("H1");
	// The hotel is one millisecond short of its quiet time, while the unowned one has reached it.
	// Neither may ask, so the request finds nobody and the three alerts stay 0.
	hotel->msSinceWork = 9999;
	withCafe.building("N1")->msSinceWork = 10000;
	offer(withCafe.level.get(), new GCafeBuildingRequestMessage());
	EXPECT_EQ(0, hotel->getAlert()) << "not quiet long enough";
	EXPECT_EQ(0, withCafe.building("N1")->getAlert()) << "not the player's";
	EXPECT_EQ(0, withCafe.building("C1")->getAlert()) << "not a hotel";

	hotel->msSinceWork = 10000;
	const fw::f32 income = withCafe.level->getEconomy().getIncome();
	offer(withCafe.level.get(), new GCafeBuildingRequestMessage());
	EXPECT_EQ(4, hotel->getAlert());
	EXPECT_LT(withCafe.level->getEconomy().getIncome(), income) << "the hotel waits for its service";
	// Serving takes the request off the hotel and puts the work on the cafe, the building that
	// provides the service.
	ASSERT_TRUE(withCafe.level->startCustomServe(hotel));
	EXPECT_EQ(0, hotel->getAlert());
	EXPECT_EQ(GBuildingNode::WORK_SERVE, withCafe.building("C1")->getWorkCode());
}

TEST(LevelRequests, SellRequestOffersAnUnownedBuilding)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("N1", "Hotel1", 300, 0, false)}));
	CLevelRig::plays();
	EXPECT_TRUE(offer(rig.level.get(), new GSellBuildingRequestMessage()));
	EXPECT_TRUE(rig.building("N1")->isForSale());
	EXPECT_FALSE(rig.building("H1")->isForSale());
	EXPECT_EQ((Lines{"ForSale"}), CLevelRig::plays());
}

TEST(LevelRequests, MoneyLettersAreWorthTheirShareAndGoWhenCollectedOrExpired)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true), building("H3", "Hotel3", 300, 0, true)}), levelXml(""),
		false);
	const fw::CRefHolder<GLevelModifierList> letters =
		modifiers("<Modifier Type=\"CanReceiveMoneyLetters\" Value=\"1\"/>");
	rig.effects->blocks.push_back(letters.get());
	rig.setUpAndEnter();
	// Aims a letter at one building by its place name. The first list, the building types, stays
	// empty so that it narrows nothing down.
	const auto request = [&](const char* place)
	{
		fw::core::array<fw::s32> places;
		places.push_back(id(place));
		GLetterRequestMessage* message = new GLetterRequestMessage(fw::core::array<fw::s32>(), places);
		// Giving each range the same minimum and maximum takes the chance out of the letter: the
		// share is exactly a half and the wait 1000.4 ms, which the letter keeps as 1000 whole
		// milliseconds.
		message->moneyMin = message->moneyMax = 0.5f;
		message->waitMin = message->waitMax = 1000.4f;
		EXPECT_TRUE(offer(rig.level.get(), message));
	};
	CLevelRig::plays();
	request("H1");
	request("H3");
	ASSERT_EQ(2u, rig.level->getMoneyLetters().size());
	const auto letterOf = [&](fw::u32 i)
	{ return dynamic_cast<GMoneyLetter*>(rig.level->getMoneyLetters()[i]->getUserData()); };
	// Half of 1000 is 500 and the letter is worth 600; half of 1250 is 625 and the letter is worth
	// 700. Both amounts are the next whole hundred above the half.
	EXPECT_EQ(600, letterOf(0)->amount) << "income 1000";
	EXPECT_EQ(700, letterOf(1)->amount) << "income 1250";
	EXPECT_EQ(1000, letterOf(0)->duration);
	EXPECT_EQ(fw::core::stringw(L"$600"),
		fw::nodeCast<fw::TextNode>(rig.level->getMoneyLetters()[0]->findChildByNameId(id("Text"), 1))->getText());
	// While a letter waits, the building does not want the focus, so a press goes to the letter.
	// Collecting it gives the wish for focus back.
	EXPECT_FALSE(rig.building("H1")->getWantFocus());
	EXPECT_EQ((Lines{"MoneyLetter", "MoneyLetter"}), CLevelRig::plays());
	// A second request for H1 is still consumed, as the helper expects, but adds no letter.
	request("H1");
	EXPECT_EQ(2u, rig.level->getMoneyLetters().size()) << "one letter per building";

	// Collected by a press: money, and the building is not selected.
	rig.messages();
	press(rig, rig.building("H1"));
	// The starting 1000 plus the letter's 600. Collecting also sets the building's time since its
	// last letter back to 0.
	EXPECT_EQ(1600.f, rig.level->getEconomy().getMoney());
	EXPECT_EQ(1u, rig.level->getMoneyLetters().size());
	EXPECT_EQ(nullptr, rig.level->getSelectedBuilding());
	EXPECT_TRUE(rig.building("H1")->getWantFocus());
	EXPECT_EQ(0, rig.building("H1")->msSinceMoneyLetter);
	EXPECT_EQ((Lines{"ObjFound"}), CLevelRig::plays());

	// The other building breaks: its letter expires on the next tick and leaves the building.
	rig.building("H3")->setAlertIcon(1);
	rig.step(20);
	EXPECT_EQ(0u, rig.level->getMoneyLetters().size());
	EXPECT_EQ(1600.f, rig.level->getEconomy().getMoney());
	// The letter is off the level's list after one tick, but its node is looked for two ticks
	// later, by when it has to be gone from the building. The money stays at 1600, as an expired
	// letter pays nothing.
	rig.step(20, 2);
	EXPECT_EQ(nullptr, rig.building("H3")->findChildByNameId(id("MoneyLetter"), 1));
	EXPECT_EQ(nullptr, rig.building("H1")->findChildByNameId(id("MoneyLetter"), 1));
}

// A hotel the player upgrades works no more until its next level stands, yet its letter stays with it: a
// click on the site collects it, and left alone it goes only when its time runs out, having paid
// nothing.
TEST(LevelRequests, AnUpgradeKeepsTheHotelsLetter)
{
	for (const bool collected : {true, false})
	{
		SCOPED_TRACE(collected ? "collected on the site" : "left to run out");
		CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}), levelXml(""), false);
		const fw::CRefHolder<GLevelModifierList> letters =
			modifiers("<Modifier Type=\"CanReceiveMoneyLetters\" Value=\"1\"/>");
		rig.effects->blocks.push_back(letters.get());
		rig.setUpAndEnter();
		GBuildingNode* hotel = rig.building("H1");
		fw::core::array<fw::s32> places;
		places.push_back(id("H1"));
		GLetterRequestMessage* message = new GLetterRequestMessage(fw::core::array<fw::s32>(), places);
		message->moneyMin = message->moneyMax = 0.5f;
		message->waitMin = message->waitMax = 1000.f;
		ASSERT_TRUE(offer(rig.level.get(), message));
		ASSERT_TRUE(rig.level->hasMoneyLetter(hotel));
		// Plenty of money, materials and workers, so that the upgrade cannot be refused for want
		// of them and the test is about the letter alone.
		rig.level->getEconomy().setMoney(100000.f);
		rig.level->getEconomy().setMaterials(1000.f);
		rig.level->getEconomy().setWorkers(10, 10);
		ASSERT_TRUE(rig.level->startUpgrade(hotel));
		ASSERT_FALSE(hotel->isWorking());
		// Read after the upgrade has been paid for, so that from here on only the letter could
		// change it: by 600 when collected, by nothing when it runs out.
		const fw::f32 money = rig.level->getEconomy().getMoney();
		rig.step(20, 10);
		EXPECT_TRUE(rig.level->hasMoneyLetter(hotel));
		EXPECT_NE(nullptr, hotel->findChildByNameId(id("MoneyLetter"), 1));
		EXPECT_FALSE(hotel->getWantFocus()) << "a click takes the letter";
		if (collected)
		{
			press(rig, hotel);
			EXPECT_EQ(money + 600.f, rig.level->getEconomy().getMoney());
			EXPECT_FALSE(rig.level->hasMoneyLetter(hotel));
			EXPECT_EQ(GBuildingNode::WORK_CONSTRUCTION, hotel->getWorkCode()) << "the upgrade goes on";
			continue;
		}
		// With the ten ticks before, 49 ticks make 980 ms of the letter's 1000. The next tick
		// reaches 1000 ms exactly and the letter goes.
		rig.step(20, 39);
		EXPECT_TRUE(rig.level->hasMoneyLetter(hotel)) << "20 ms before its time";
		rig.step(20);
		EXPECT_FALSE(rig.level->hasMoneyLetter(hotel));
		EXPECT_EQ(money, rig.level->getEconomy().getMoney());
	}
}

TEST(LevelRequests, WeatherRequestsAddUpAndTheRainStopsWhenTheTimeIsOut)
{
	CLevelRig rig(scene({}));
	CLevelRig::plays();
	// The two requests add up to 20000 ms rather than the second replacing the first. At 20 ms a
	// tick the rain still falls after 999 ticks, at 19980 ms, and stops on tick 1000.
	EXPECT_TRUE(offer(rig.level.get(), new GWeatherEffectRequestMessage(10000, 10000)));
	EXPECT_TRUE(offer(rig.level.get(), new GWeatherEffectRequestMessage(10000, 10000)));
	EXPECT_EQ(20000, rig.level->getWeatherTime());
	EXPECT_TRUE(rig.level->getWeatherNode()->isEnabled());
	EXPECT_EQ((Lines{"Rain"}), CLevelRig::plays()) << "played only when not playing already";
	rig.step(20, 999);
	EXPECT_TRUE(rig.level->getWeatherNode()->isEnabled());
	rig.step(20);
	EXPECT_FALSE(rig.level->getWeatherNode()->isEnabled());

	// A very long rain saturates instead of wrapping round.
	offer(rig.level.get(), new GWeatherEffectRequestMessage(INT32_MAX - 1, INT32_MAX - 1));
	offer(rig.level.get(), new GWeatherEffectRequestMessage(INT32_MAX - 1, INT32_MAX - 1));
	EXPECT_EQ(INT32_MAX, rig.level->getWeatherTime());
}

TEST(LevelRequests, TypesQueryLooksAtOwnedBuildingsOnly)
{
	CLevelRig rig(scene({building("N1", "Cafe", 0, 0, false), building("H1", "Hotel1", 300, 0, true)}));
	fw::core::array<fw::s32> cafes;
	cafes.push_back(id("Cafe"));
	GBuildingTypesQueryMessage* query = new GBuildingTypesQueryMessage(cafes);
	// The level fills in the answer inside the message, so the test keeps a reference of its own
	// to read it after the offer. One is added before each offer, and the test's own is dropped at
	// the end.
	query->grab();
	EXPECT_TRUE(offer(rig.level.get(), query));
	EXPECT_FALSE(query->found);
	// The list now holds the cafe, which is there but not owned, and the hotel, which is owned.
	// One owned match is enough for the answer to become true.
	query->buildingTypes.push_back(id("Hotel1"));
	query->grab();
	offer(rig.level.get(), query);
	EXPECT_TRUE(query->found);
	query->drop();
}

// --- Trade.

TEST(LevelTrade, MaterialsAtTheirModifiedPrice)
{
	CLevelRig rig(scene({}), levelXml(""), false);
	const fw::CRefHolder<GLevelModifierList> dearer = modifiers("<Modifier Type=\"MaterialPriceM\" Value=\"1.5\"/>");
	rig.effects->blocks.push_back(dearer.get());
	rig.setUpAndEnter();
	rig.level->getEconomy().setMoney(100.f);
	const fw::CRefHolder<GPurchaseOffer> seventy = fw::adoptRef(new GPurchaseOffer(5.f, 70.f, 1000.f));
	const fw::CRefHolder<GPurchaseOffer> sixty = fw::adoptRef(new GPurchaseOffer(7.f, 60.f, 2000.f));
	// At 1.5 times the price, 70 becomes 105 and is more than the 100 at hand, though the plain
	// price could be paid. The refusal must cost nothing. 60 becomes 90 and leaves 10.
	EXPECT_FALSE(rig.level->buyMaterials(seventy.get()));
	EXPECT_EQ(100.f, rig.level->getEconomy().getMoney());
	EXPECT_TRUE(rig.level->buyMaterials(sixty.get()));
	EXPECT_EQ(10.f, rig.level->getEconomy().getMoney());
	EXPECT_FALSE(rig.level->buyMaterials(nullptr));
}

TEST(LevelTrade, ASecondOrderIsRefusedUntilTheFirstArrives)
{
	// Materials and workers alike: the order paid for is delivered once, the second costs nothing.
	for (const bool materials : {true, false})
	{
		CLevelRig rig(scene({}), levelXml(""), false);
		rig.setUpAndEnter();
		GLevelEconomy& economy = rig.level->getEconomy();
		economy.setMoney(1000.f);
		economy.setMaterials(0.f);
		economy.setWorkers(0, 0);
		const fw::CRefHolder<GPurchaseOffer> first = fw::adoptRef(new GPurchaseOffer(2.f, 100.f, 100.f));
		// The second offer has the shorter wait, 40 ms against 100. If it took the place of the
		// first or ran beside it, it would show in the amounts after the 400 ms that follow.
		const fw::CRefHolder<GPurchaseOffer> second = fw::adoptRef(new GPurchaseOffer(3.f, 200.f, 40.f));
		// These two helpers let one body test both kinds of order; the flag chooses which purchase
		// is made and which stock is read.
		const auto buy = [&](const GPurchaseOffer* offer)
		{ return materials ? rig.level->buyMaterials(offer) : rig.level->buyWorkers(offer); };
		const auto delivered = [&]()
		{ return materials ? economy.getMaterials() : static_cast<fw::f32>(economy.getAllWorkers()); };
		ASSERT_TRUE(buy(first.get())) << materials;
		EXPECT_FALSE(buy(second.get())) << materials;
		// Buying the very offer that is already on its way is refused too, so the check is for a
		// pending order and not for a different one.
		EXPECT_FALSE(buy(first.get())) << materials;
		EXPECT_EQ(900.f, economy.getMoney()) << materials;
		// Long past both countdowns: only the first order arrives.
		rig.step(20, 20);
		EXPECT_EQ(2.f, delivered()) << materials;
		EXPECT_TRUE(buy(second.get())) << materials << ": the next order once the first arrived";
		EXPECT_EQ(700.f, economy.getMoney()) << materials;
		rig.step(20, 20);
		// The 2 from the first order and the 3 from the second. Money went 1000, 900, 700, so each
		// order was paid for once.
		EXPECT_EQ(5.f, delivered()) << materials;
	}
}

TEST(LevelTrade, BuyingAndSellingBuildings)
{
	CLevelRig rig(scene({building("FA", "Factory", 0, 0, false), building("N1", "Hotel1", 300, 0, false),
					  building("H1", "Hotel1", 600, 0, true)}),
		levelXml("<vector2d Name=\"BuildingsBuyRequestTime\" Value=\"100, 100\"/>"
				 "<vector2d Name=\"BuildingsBuyRequestPriceMultiplier\" Value=\"1, 1\"/>"));
	rig.level->getEconomy().setMoney(100000.f);
	GBuildingNode* factory = rig.building("FA");
	EXPECT_FALSE(rig.level->canAffordPurchase(factory)) << "not for sale";
	factory->setForSale(true);
	EXPECT_TRUE(rig.level->canAffordPurchase(factory));
	ASSERT_TRUE(rig.level->buyBuilding(factory));
	// The factory cost 30000. It belongs to the player at once but needs restoring first, so the
	// income stays at H1's 1000 until the hotel N1 is bought.
	EXPECT_EQ(70000.f, rig.level->getEconomy().getMoney());
	EXPECT_TRUE(factory->isOwnedByThePlayer());
	EXPECT_FALSE(factory->isForSale());
	EXPECT_EQ(3, factory->getAlert()) << "to be restored";
	EXPECT_FALSE(factory->isWorking());
	EXPECT_EQ(1000.f, rig.level->getEconomy().getIncome());
	ASSERT_TRUE(rig.level->buyBuilding(rig.building("N1")));
	EXPECT_EQ(2000.f, rig.level->getEconomy().getIncome()) << "a hotel works at once";
	EXPECT_FALSE(rig.level->buyBuilding(rig.building("N1"))) << "already owned";

	GBuildingNode* hotel = rig.building("H1");
	EXPECT_FALSE(rig.level->sellBuilding(hotel)) << "no buyer";
	hotel->setForSale(true);
	// Being for sale is not enough: the sale needs a buyer's active request. Three ticks of 50 ms
	// take the hotel past the 100 ms wait, and only then does the sale go through.
	EXPECT_FALSE(rig.level->sellBuilding(hotel));
	rig.step(50, 3);
	ASSERT_TRUE(hotel->isBuyRequestActive());
	CLevelRig::plays();
	const fw::f32 before = rig.level->getEconomy().getMoney();
	ASSERT_TRUE(rig.level->sellBuilding(hotel));
	EXPECT_EQ(before + 20000.f, rig.level->getEconomy().getMoney());
	EXPECT_FALSE(hotel->isOwnedByThePlayer());
	EXPECT_FALSE(hotel->isForSale());
	EXPECT_EQ((Lines{"Sold"}), CLevelRig::plays());
	const fw::core::array<GLevelHistoryRecord>& history = rig.level->getHistory();
	// The two purchases, kind 2, come first and the sale, kind 3, last. The refused purchases and
	// sales in between have left no record.
	ASSERT_EQ(3u, history.size());
	EXPECT_EQ(2, history[0].kind);
	EXPECT_EQ(3, history[2].kind);
	EXPECT_EQ(id("H1"), history[2].place);
	// H1 still stands in the level but has been sold, so it is not counted; N1 is the one hotel
	// the player owns.
	EXPECT_EQ(1u, rig.level->countBuildingsOfType(id("Hotel1")));
}

TEST(LevelTrade, SellingTheOnlyProviderDropsTheRequestsItAnswered)
{
	for (const bool secondCafe : {false, true})
	{
		SCOPED_TRACE(secondCafe ? "another cafe still serves" : "the only cafe");
		// C2 is there in both rounds and only its owner changes, since it is the player's own
		// buildings that provide a service.
		CLevelRig rig(scene({building("H1", "Hotel1", 300, 0, true), building("C1", "Cafe", 0, 0, true),
						  building("C2", "Cafe", 600, 0, secondCafe)}),
			levelXml("<vector2d Name=\"BuildingsBuyRequestTime\" Value=\"100, 100\"/>"
					 "<vector2d Name=\"BuildingsBuyRequestPriceMultiplier\" Value=\"1, 1\"/>"));
		GBuildingNode* cafe = rig.building("C1");
		cafe->setForSale(true);
		rig.step(50, 3);
		ASSERT_TRUE(cafe->isBuyRequestActive());
		// The request is put on the hotel after the waiting ticks and right before the sale, so
		// the sale itself has to decide whether the request still has a provider.
		rig.building("H1")->setAlertIcon(4);
		ASSERT_TRUE(rig.level->sellBuilding(cafe));
		EXPECT_EQ(secondCafe ? 4 : GBuildingNode::ALERT_NONE, rig.building("H1")->getAlert());
	}
}

// --- Mends.

TEST(LevelMends, MissingPartsAreSkippedNotRead)
{
	// No configuration at all: the tick does nothing, a recalculation reads nothing.
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}), "", false);
	rig.level->setLevelConfiguration(nullptr);
	rig.level->setLevelUpgradeEffects(nullptr);
	rig.manager->setActiveScene(rig.level.get());
	rig.manager->processMessageQueue();
	// The level was entered without setUpAndEnter(), so the rig is given the level's timer manager
	// by hand before step() is used.
	rig.timers = dynamic_cast<fw::CTimerManager*>(rig.level->getTimerManager());
	rig.step(20, 5);
	EXPECT_EQ(0.f, rig.level->getEconomy().getElapsed());
	EXPECT_EQ(0, rig.level->getRatingLevel());
	EXPECT_FALSE(rig.level->buyMaterials(nullptr));
}

TEST(LevelMends, ACopySharesTheConfigurationButNeverStopsItsEvents)
{
	const std::string events =
		"<RandomEvents><Event Type=\"OneTimeLetterRequest\" TimeRange=\"100000, 100000\"/></RandomEvents>";
	CLevelRig rig(scene({}), levelXml("", std::string(FAR_GOAL) + events));
	// The event is taken from the shared configuration, so its timer manager shows whether it
	// still runs whichever level is touching it. Its time of 100000 ms is not reached, as this
	// test makes no step.
	GRandomEvent* event = rig.config->getRandomEvents()->get(0);
	ASSERT_EQ(rig.timers, event->getManager());
	{
		// The copy lives inside this block alone, so it is destroyed before the next check. It
		// points at the same configuration, and its end must not stop events that belong to the
		// running level.
		fw::CRefHolder<fw::BaseNode> copy = fw::adoptRef(rig.level->clone(nullptr, nullptr));
		EXPECT_EQ(rig.config.get(), fw::nodeCast<GGameLevelScene>(copy.get())->getLevelConfiguration());
	}
	EXPECT_EQ(rig.timers, event->getManager()) << "the copy's end left the events running";
	// A replaced configuration's events stop.
	rig.level->setLevelConfiguration(makeLevelConfiguration(levelXml("")).get());
	EXPECT_EQ(nullptr, event->getManager());
}

TEST(LevelMends, BuildingsNodeForgetsTheLevelWhenItGoes)
{
	// Declared outside the block so that the buildings node outlives the rig and its level, and
	// its listeners can still be looked at afterwards.
	fw::CRefHolder<fw::ControlNode> buildings;
	{
		CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}), levelXml(""), false);
		buildings.assign(rig.level->getBuildingsNode());
		EXPECT_EQ(1u, buildings->getPostListeners().size());
		// Takes the node out of the level without telling its listeners. The level is still
		// registered on it and has to remove itself when it is destroyed, or the node would go on
		// calling a level that is gone.
		rig.level->removeChild(buildings.get());
	}
	EXPECT_EQ(0u, buildings->getPostListeners().size());
}

namespace
{
// A traffic manager that ignores cars and only adds up the time it is given, which shows whether
// the level passes its ticks on.
class CCountingTraffic : public IGTrafficManager
{
public:
	void addCar(GPathMovableNode*, bool) override {}
	void removeCar(GPathMovableNode*) override {}
	void update(fw::u32 stepMs) override { elapsed += stepMs; }
	fw::u32 elapsed = 0;
};
} // namespace

TEST(LevelMends, TrafficMovesWhilePausedAndGoesWithItsPaths)
{
	CLevelRig rig(scene({}));
	const fw::CRefHolder<CCountingTraffic> traffic = fw::adoptRef(new CCountingTraffic);
	rig.level->setTrafficManager(traffic.get());
	rig.level->setPaused(true);
	rig.step(20, 3);
	// Three ticks of 20 ms reach the traffic in full although the level is paused; the economy's
	// clock, on the same ticks, stays at 0.
	EXPECT_EQ(60u, traffic->elapsed);
	EXPECT_EQ(0.f, rig.level->getEconomy().getElapsed());
	rig.level->setLevelPaths(nullptr);
	EXPECT_NE(traffic.get(), rig.level->getTrafficManager()) << "new paths, new traffic";
	EXPECT_NE(nullptr, rig.level->getTrafficManager());
	// The one reference left is the test's own holder.
	EXPECT_EQ(1, traffic->getReferenceCount()) << "the level let go of the old one";
}

TEST(LevelMends, UnknownTypesAndMissingTemplatesFailSoft)
{
	fw::test::CLogCapture log;
	CLevelRig rig(scene({building("X1", "NoSuchType", 0, 0, true), building("N1", "Hotel1", 300, 0, false)}),
		levelXml(""), false);
	std::string templates = TEMPLATES;
	// Renames the sale sign's template so that it cannot be found. 13 is the length of the quoted
	// name, both quotation marks included, and has to change with it.
	templates.replace(templates.find("\"ForSaleNode\""), 13, "\"NoSign\"");
	rig.templates = fw::CRefHolder<fw::TemplateCollectionNode>(
		fw::nodeCast<fw::TemplateCollectionNode>(loadScene(rig.factory.get(), templates, "Templates.oscn").get()));
	// The changed templates go to the manager before set-up, when the buildings look for their
	// signs.
	rig.manager->setTemplateCollection(rig.templates.get());
	rig.setUpAndEnter();
	EXPECT_TRUE(log.contains("X1 has no building type"));
	// A building of unknown type still gets a type object, of level 0, so code that reads the type
	// needs no null check for it.
	EXPECT_EQ(0, rig.building("X1")->getType()->Level);
	GBuildingNode* hotel = rig.building("N1");
	EXPECT_EQ(nullptr, hotel->getForSaleNode());
	EXPECT_EQ(nullptr, hotel->getPriceText());
	// Without a sign the sale is still recorded, and updating the offer has to get by without the
	// sign and its price text.
	hotel->setForSale(true);
	EXPECT_TRUE(hotel->isForSale());
	hotel->updateOffer(100);
}

TEST(LevelMends, LetterAmountsClampToTheIntRange)
{
	CLevelRig rig(scene({building("H1", "Hotel1", 0, 0, true)}), levelXml(""), false);
	const fw::CRefHolder<GLevelModifierList> letters =
		modifiers("<Modifier Type=\"CanReceiveMoneyLetters\" Value=\"1\"/>");
	rig.effects->blocks.push_back(letters.get());
	rig.setUpAndEnter();
	// No type and no place is named, so H1, the only building, can receive the letter.
	GLetterRequestMessage* message = new GLetterRequestMessage();
	message->moneyMin = message->moneyMax = 1e30f;
	message->waitMin = message->waitMax = 1e30f;
	offer(rig.level.get(), message);
	ASSERT_EQ(1u, rig.level->getMoneyLetters().size());
	const GMoneyLetter* letter = dynamic_cast<GMoneyLetter*>(rig.level->getMoneyLetters()[0]->getUserData());
	// A share and a wait of 1e30 are far outside the 32-bit range, where converting a float to an
	// int is undefined in C++. The values have to be limited before they are converted.
	EXPECT_EQ(INT32_MAX, letter->amount);
	EXPECT_EQ(INT32_MAX, letter->duration);
}

TEST(LevelStep, FeatureResultsRecordTheirKindsAndGoOnToTheScreen)
{
	CLevelRig rig(scene({building("FA", "Factory", 0, 0, true)}));
	GBuildingNode* factory = rig.building("FA");
	struct SCase
	{
		fw::s32 index;
		fw::s32 kind;
	};
	// The feature's index decides the kind of record: 0 gives 5, 1 gives 6 and 2 gives 7, while 3
	// gives 5 again. Kinds therefore do not lead back to one index.
	const SCase cases[] = {{0, 5}, {1, 6}, {2, 7}, {3, 5}};
	rig.messages();
	for (const SCase& c : cases)
		offer(rig.level.get(), new GFeatureFinishedMessage(factory, c.index));
	// Handled by the level, then on at once to the screen; the level's own news is queued.
	EXPECT_EQ((Lines{"4107", "4107", "4107", "4107"}), rig.recorder->take());
	const fw::core::array<GLevelHistoryRecord>& history = rig.level->getHistory();
	ASSERT_EQ(4u, history.size());
	for (fw::u32 i = 0; i < 4; ++i)
	{
		EXPECT_EQ(cases[i].kind, history[i].kind) << cases[i].index;
		EXPECT_EQ(id("Factory"), history[i].buildingType);
		EXPECT_EQ(id("FA"), history[i].place);
	}

	const fw::f32 money = rig.level->getEconomy().getMoney();
	offer(rig.level.get(), new GFeatureIncomeMessage(factory, 25.f));
	EXPECT_EQ(money + 25.f, rig.level->getEconomy().getMoney());
	offer(rig.level.get(), new GFeatureIncomeMessage(nullptr, 25.f));
	EXPECT_EQ(money + 25.f, rig.level->getEconomy().getMoney()) << "a message without its building does nothing";

	// Puts the factory under a serving work so that the ready message has something to end. The
	// work is cleared, and 4105 goes out before the 4100.
	factory->setWork(GBuildingNode::WORK_SERVE, nullptr);
	rig.messages();
	offer(rig.level.get(), new GFeatureReadyMessage(factory));
	EXPECT_EQ(GBuildingNode::WORK_NONE, factory->getWorkCode());
	EXPECT_EQ((Lines{"4105", "4100"}), rig.messages());
}

TEST(LevelScene, BuildingsUnderANodeThatIsNoControlAreNotTheLevels)
{
	// The node bears the name Buildings but is a plain BaseNode, not a control. The level must not
	// take it as its buildings node, so the hotel inside it is not among the buildings and no
	// cargo node is made.
	const std::string text =
		"<SceneNode Type=\"GGameLevelScene\"><SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" "
		"Value=\"Buildings\"/></Properties>" +
		building("H1", "Hotel1", 0, 0, true) + "</SceneNode></SceneNode>";
	fw::test::CLogCapture log;
	CLevelRig rig(text);
	EXPECT_EQ(nullptr, rig.level->getBuildingsNode());
	EXPECT_EQ(0u, rig.level->getBuildings().size());
	EXPECT_EQ(nullptr, rig.level->getCargosNode());
	// A press on the map still deselects, and a hover is only written down.
	rig.messages();
	// There being no buildings node, the helper routes this press from the level itself. Nothing
	// was selected before, so both names in the message are dashes.
	press(rig, rig.level.get());
	EXPECT_EQ((Lines{"4098 - -"}), rig.messages());
	// The notice of a hover the level has (a control drops one of a hover it lacks).
	rig.level->setHovered(true);
	const fw::CRefHolder<fw::CEvent> hovered =
		fw::adoptRef<fw::CEvent>(new fw::CEventNodeHovered(nullptr, rig.level.get()));
	// False means that the hover is not consumed; the line in the log is the trace by which the
	// test knows that the level saw it.
	EXPECT_FALSE(rig.level->onEvent(hovered.get()));
	EXPECT_TRUE(log.contains("Node was hovered"));
}
