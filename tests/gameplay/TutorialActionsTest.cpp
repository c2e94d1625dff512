// Every action type through a running controller: one hint holding the action, one event offered
// to the controller, one update; then what was consumed, whether the hint ended, how often the
// miss sound played and what the level was asked.

#include "TutorialTestSupport.h"

#include "core/CEventControl.h"
#include "widgets/CEventList.h"

#include <gtest/gtest.h>

namespace
{
using namespace tutorialtest;

// Selects what eventFor builds for a row, and with it how the row's target and item are read:
// target is a node's name for the control and item kinds but a building type for PRESS_BUILDING
// and BUILT.
enum EOffered
{
	// No event is built, so onEvent is not called and consumed stays false; such a row shows what
	// start and the one update do by themselves.
	NOTHING,
	PRESS_CONTROL,  // a plain node named target
	PRESS_BUILDING, // a building whose type is target
	PRESS_ITEM,     // item of the list named target
	HOVER_ITEM,
	BUILT, // construction done of a building of type target; of no building for an empty target
	DIRTY_REQUEST,
	LETTER_REQUEST
};

// One case of the table, filled by position, so the order of the fields matters to each row. A new
// field belongs at the end with a default, as owns has, or the rows need editing.
struct SActionRow
{
	const char* name;
	// Put as it stands between the first hint's Actions tags, so it may hold several Action
	// elements, as the rows under a held clock do.
	const char* action;
	EOffered offered;
	const char* target;
	// Read for PRESS_ITEM and HOVER_ITEM only; the other rows carry 0 here.
	int item;
	// Length of the single update that follows the event. With Time="5000", 4999 leaves the hint
	// standing and 5000 ends it.
	unsigned ms;
	// What onEvent returned. It is separate from complete: a press on a listed building ends the
	// hint and yet is not consumed, while one on an unlisted building is consumed and ends
	// nothing.
	bool consumed;
	bool complete;
	// Expected plays of "ButtonMissed". A MouseClick action counts one even though the same press
	// ends its hint.
	int missed;
	// Compared whole and in order with what the level recorded, so a request too many fails the
	// row just as a missing one does.
	std::vector<std::string> requests;
	// The level's answer when it is asked about ownership. With true, BuildingCompletedOrExist
	// ends without a BUILT event; with false and no event, it keeps waiting.
	bool owns = false;
};

// The table is built on the first call and lives to the end of the program, so references to its
// rows stay valid. Some lists are untidy on purpose: " Hotel1 ; Cafe;;" must still match Cafe
// despite blanks and empty entries, and "-1 x 0" must still match item 0.
const std::vector<SActionRow>& rows()
{
	static const std::vector<SActionRow> table = {
		{"TimedZeroEndsInFirstUpdate", R"(<Action Type="Timed"/>)", NOTHING, "", 0, 0, false, true, 0, {}},
		{"TimedBeforeItsTime", R"(<Action Type="Timed" Time="5000"/>)", NOTHING, "", 0, 4999, false, false, 0, {}},
		{"TimedAtItsTime", R"(<Action Type="Timed" Time="5000"/>)", NOTHING, "", 0, 5000, false, true, 0, {}},
		{"TimedIgnoresPresses", R"(<Action Type="Timed" Time="10"/>)", PRESS_CONTROL, "Ok", 0, 0, false, false, 0, {}},
		{"MouseClickOnControl", R"(<Action Type="MouseClick"/>)", PRESS_CONTROL, "Ok", 0, 0, true, true, 1, {}},
		{"MouseClickOnItem", R"(<Action Type="MouseClick"/>)", PRESS_ITEM, "BuildList", 1, 0, true, true, 1, {}},
		{"BuildingPressListed", R"(<Action Type="BuildingPress" BuildingTypes=" Hotel1 ; Cafe;;"/>)", PRESS_BUILDING,
			"Cafe", 0, 0, false, true, 0, {}},
		{"BuildingPressOther", R"(<Action Type="BuildingPress" BuildingTypes="Hotel1;Cafe"/>)", PRESS_BUILDING,
			"Fountain", 0, 0, true, false, 1, {}},
		{"BuildingPressOnControl", R"(<Action Type="BuildingPress" BuildingTypes="Hotel1"/>)", PRESS_CONTROL, "Hotel1",
			0, 0, true, false, 1, {}},
		{"BuildingPressItemMissed", R"(<Action Type="BuildingPress" BuildingTypes="Hotel1"/>)", PRESS_ITEM, "BuildList",
			0, 0, true, false, 1, {}},
		{"ControlPressListed", R"(<Action Type="ControlPress" Controls="BuildButton;OkButton"/>)", PRESS_CONTROL,
			"OkButton", 0, 0, false, true, 0, {}},
		{"ControlPressOther", R"(<Action Type="ControlPress" Controls="BuildButton"/>)", PRESS_CONTROL, "OkButton", 0,
			0, true, false, 1, {}},
		// What a building's request or breakdown leaves on its page goes through, whatever is awaited.
		{"ControlPressLetsServeThrough", R"(<Action Type="ControlPress" Controls="UpgradeButton"/>)", PRESS_CONTROL,
			"CustomServeButton", 0, 0, false, false, 0, {}},
		{"ControlPressLetsRepairThrough", R"(<Action Type="ControlPress" Controls="UpgradeButton"/>)", PRESS_CONTROL,
			"RepairButton", 0, 0, false, false, 0, {}},
		// So while a box holds the clock: the answer is the page's, not the street's.
		{"ControlPressLetsServeThroughUnderAHeldClock",
			R"(<Action Type="ControlPress" Controls="UpgradeButton"/><Action Type="GeneratePauseRequest"/>)",
			PRESS_CONTROL, "CustomServeButton", 0, 0, false, false, 0, {"pause"}},
		{"ControlPressLetsRepairThroughUnderAHeldClock",
			R"(<Action Type="ControlPress" Controls="UpgradeButton"/><Action Type="GeneratePauseRequest"/>)",
			PRESS_CONTROL, "RepairButton", 0, 0, false, false, 0, {"pause"}},
		{"ControlPressHoldsBuyBackUnderAHeldClock",
			R"(<Action Type="ControlPress" Controls="UpgradeButton"/><Action Type="GeneratePauseRequest"/>)",
			PRESS_CONTROL, "BuyButton", 0, 0, true, false, 1, {"pause"}},
		{"ControlPressServeListed", R"(<Action Type="ControlPress" Controls="CustomServeButton"/>)", PRESS_CONTROL,
			"CustomServeButton", 0, 0, false, true, 0, {}},
		{"ControlPressEmptyList", R"(<Action Type="ControlPress"/>)", PRESS_CONTROL, "OkButton", 0, 0, true, false, 1,
			{}},
		// A list item is no control: held back with the miss sound as any other press the hint does not want.
		{"ControlPressItemMissed", R"(<Action Type="ControlPress" Controls="BuildList"/>)", PRESS_ITEM, "BuildList", 0,
			0, true, false, 1, {}},
		{"ListItemPressListed", R"(<Action Type="ListItemPress" List="BuildList" Indices="0;2"/>)", PRESS_ITEM,
			"BuildList", 2, 0, false, true, 0, {}},
		{"ListItemPressUnlisted", R"(<Action Type="ListItemPress" List="BuildList" Indices="0;2"/>)", PRESS_ITEM,
			"BuildList", 1, 0, true, false, 1, {}},
		{"ListItemPressOtherList", R"(<Action Type="ListItemPress" List="BuildList" Indices="2"/>)", PRESS_ITEM,
			"ShopList", 2, 0, true, false, 1, {}},
		{"ListItemPressControl", R"(<Action Type="ListItemPress" List="BuildList" Indices="2"/>)", PRESS_CONTROL,
			"BuildList", 0, 0, true, false, 1, {}},
		{"ListItemHoveredListed", R"(<Action Type="ListItemHovered" List="BuildList" Indices="-1 x 0"/>)", HOVER_ITEM,
			"BuildList", 0, 0, false, true, 0, {}},
		{"ListItemHoveredUnlisted", R"(<Action Type="ListItemHovered" List="BuildList" Indices="0"/>)", HOVER_ITEM,
			"BuildList", 1, 0, false, false, 0, {}},
		{"BuildingCompletedListed", R"(<Action Type="BuildingCompleted" Buildings="Cafe"/>)", BUILT, "Cafe", 0, 0,
			false, true, 0, {}},
		{"BuildingCompletedOther", R"(<Action Type="BuildingCompleted" Buildings="Cafe"/>)", BUILT, "Hotel1", 0, 0,
			false, false, 0, {}},
		{"BuildingCompletedOfNoBuilding", R"(<Action Type="BuildingCompleted" Buildings="Cafe"/>)", BUILT, "", 0, 0,
			false, false, 0, {}},
		{"BuildingCompletedHoldsAbort", R"(<Action Type="BuildingCompleted" Buildings="Cafe"/>)", PRESS_CONTROL,
			"AbortButton", 0, 0, true, false, 1, {}},
		{"BuildingCompletedLetsOthers", R"(<Action Type="BuildingCompleted" Buildings="Cafe"/>)", PRESS_CONTROL,
			"OkButton", 0, 0, false, false, 0, {}},
		{"CompletedOrExistBuilt", R"(<Action Type="BuildingCompletedOrExist" BuildingTypes="Cafe"/>)", BUILT, "Cafe", 0,
			0, false, true, 0, {"query"}},
		{"CompletedOrExistOwned", R"(<Action Type="BuildingCompletedOrExist" BuildingTypes="Cafe"/>)", NOTHING, "", 0,
			0, false, true, 0, {"query"}, true},
		{"CompletedOrExistNone", R"(<Action Type="BuildingCompletedOrExist" BuildingTypes="Cafe"/>)", NOTHING, "", 0, 0,
			false, false, 0, {"query"}},
		// The level's request for dirt or a letter finds no building for it at times (no hotel of the
		// player's works): the tips wait for the dirt or the letter itself, which the level shows.
		{"WaitDirtyNotOnItsRequest", R"(<Action Type="WaitDirty"/>)", DIRTY_REQUEST, "", 0, 0, false, false, 0, {}},
		{"WaitDirtyOnLetter", R"(<Action Type="WaitDirty"/>)", LETTER_REQUEST, "", 0, 0, false, false, 0, {}},
		{"WaitLetterNotOnItsRequest", R"(<Action Type="WaitLetter"/>)", LETTER_REQUEST, "", 0, 0, false, false, 0, {}},
		{"WaitLetterLetsPresses", R"(<Action Type="WaitLetter"/>)", PRESS_CONTROL, "Ok", 0, 0, false, false, 0, {}},
		{"PauseRequestOnShow", R"(<Action Type="GeneratePauseRequest"/>)", NOTHING, "", 0, 0, false, false, 0,
			{"pause"}},
		{"SellRequest", R"(<Action Type="GenerateSellBuildingRequest" BuildingTypes="Hotel1" PlaceNames="P1"/>)",
			NOTHING, "", 0, 0, false, true, 0, {"4111"}},
		{"BrokenRequest", R"(<Action Type="GenerateBrokenBuildingRequest"/>)", NOTHING, "", 0, 0, false, true, 0,
			{"4112"}},
		{"DirtyRequest", R"(<Action Type="GenerateDirtyBuildingRequest"/>)", NOTHING, "", 0, 0, false, true, 0,
			{"4113"}},
		{"LetterRequest", R"(<Action Type="GenerateLetterRequest"/>)", NOTHING, "", 0, 0, false, true, 0, {"4115"}},
	};
	return table;
}

// The node has neither parent nor scene manager, so its name is all an action can match it by. The
// returned holder is its owner.
fw::CRefHolder<fw::BaseNode> namedNode(const char* name)
{
	fw::CRefHolder<fw::BaseNode> node = fw::adoptRef(new fw::BaseNode(fw::ContentReference(), nullptr, nullptr));
	node->setName(name);
	return node;
}

// Unlike namedNode this gives the node a type and no name, so a BuildingTypes list can match it
// while a list of control names has nothing to match.
fw::CRefHolder<GBuildingNode> buildingOf(const char* type)
{
	fw::CRefHolder<GBuildingNode> building = fw::adoptRef(new GBuildingNode(fw::ContentReference(), nullptr, nullptr));
	GBuildingConfiguration record;
	record.Name = id(type);
	building->setType(&record, true);
	// The player's: a hint counts a press of the player's own building only.
	building->setOwned(true);
	return building;
}

// The event is made around a node that the caller goes on holding through keep, so the node stays
// alive while the controller handles the event. The holder must come in empty, because BUILT with
// an empty target leaves it untouched and relies on it being null.
fw::CRefHolder<fw::CEvent> eventFor(const SActionRow& row, fw::CRefHolder<fw::BaseNode>& keep)
{
	const fw::core::array<fw::s32> none;
	switch (row.offered)
	{
	case PRESS_CONTROL:
		keep = namedNode(row.target);
		return fw::adoptRef<fw::CEvent>(new fw::CEventNodePressed(keep.get()));
	case PRESS_BUILDING:
		// The holder returned by buildingOf lasts until the end of this statement, so the new one
		// takes its own reference before the first lets go.
		keep = fw::CRefHolder<fw::BaseNode>(buildingOf(row.target).get());
		return fw::adoptRef<fw::CEvent>(new fw::CEventNodePressed(keep.get()));
	case PRESS_ITEM:
		// A plain node stands in for the list, since the event needs only a node to name and an
		// item number.
		keep = namedNode(row.target);
		return fw::adoptRef<fw::CEvent>(new fw::CEventListItemPressed(keep.get(), row.item));
	case HOVER_ITEM:
		keep = namedNode(row.target);
		return fw::adoptRef<fw::CEvent>(new fw::CEventListItemHovered(keep.get(), row.item));
	case BUILT:
		if (*row.target)
			keep = fw::CRefHolder<fw::BaseNode>(buildingOf(row.target).get());
		// The cast holds because in this case keep has either a node made by buildingOf or null,
		// which stays null and gives a message of no building.
		return fw::adoptRef<fw::CEvent>(new GConstructionDoneMessage(static_cast<GBuildingNode*>(keep.get()), nullptr));
	case DIRTY_REQUEST:
		return fw::adoptRef<fw::CEvent>(new GDirtyBuildingRequestMessage(none, none));
	case LETTER_REQUEST:
		return fw::adoptRef<fw::CEvent>(new GLetterRequestMessage(none, none));
	case NOTHING:
		break;
	}
	// The empty holder tests false, which is how the caller knows there is nothing to offer.
	return fw::CRefHolder<fw::CEvent>();
}

// Each row gets a rig of its own, so the current hint and the recorded requests start afresh. The
// event is offered before the update, and the results are checked after both.
TEST(TutorialActions, EveryTypeAnswersItsEvents)
{
	for (const SActionRow& row : rows())
	{
		// Names the row in a failure's output. The EXPECT checks let the remaining rows run, while
		// a failed ASSERT ends the whole test there.
		SCOPED_TRACE(row.name);
		CTutorialRig rig;
		// An arrow at what goes through whatever the hint waits for shows the way on: the actions judge each
		// other press.
		GTutorialController* controller = rig.load(tutorial(std::string("<Hint><Actions>") + row.action +
			R"(</Actions><Arrows><Arrow Position="0;0;0"/></Arrows></Hint><Hint/>)"));
		ASSERT_TRUE(rig.loaded);
		// The empty second hint gives the controller somewhere to go on to: the current index is 1
		// once the first hint has ended and 0 while it stands.
		ASSERT_EQ(2u, controller->getHintCount());
		// The flag is found by searching the action text, so it is also true for rows where the
		// pause request is the second action.
		rig.wayOnAt(0.f, 0.f, std::string(row.action).find("GeneratePauseRequest") != std::string::npos);
		// Set before start, so the answer is ready whenever the action asks for it.
		rig.level->owns = row.owns;
		controller->start();

		fw::CRefHolder<fw::BaseNode> target;
		const fw::CRefHolder<fw::CEvent> event = eventFor(row, target);
		const bool consumed = event && controller->onEvent(event.get());
		// True is expected of each row, also where the first hint ends, as the second is then the
		// current one.
		EXPECT_TRUE(controller->update(row.ms));

		EXPECT_EQ(row.consumed, consumed);
		EXPECT_EQ(row.complete ? 1 : 0, controller->getCurrentHint());
		EXPECT_EQ(row.missed, CTutorialRig::count(CTutorialRig::plays(), "ButtonMissed"));
		EXPECT_EQ(row.requests, rig.level->take());
		rig.unlistenLevel();
	}
}

// A generating action asks once per showing; shown again after a restart, it asks again.
TEST(TutorialActions, GeneratingActionAsksOncePerShowing)
{
	// Both actions share one hint and the updates pass 0 ms, so the Timed action does not reach
	// its 10 ms and only the request can end the hint.
	CTutorialRig rig;
	GTutorialController* controller = rig.load(
		tutorial(R"(<Hint><Actions><Action Type="GenerateDirtyBuildingRequest"/><Action Type="Timed" Time="10"/>)"
				 R"(</Actions></Hint>)"));
	controller->start();
	// The hint ends in its first update, so the request is made once however often it is updated.
	controller->update(0);
	// Were the request repeated on each update, this one would add a second "4113" and the
	// comparison below would fail.
	controller->update(0);
	EXPECT_EQ((std::vector<std::string>{"4113"}), rig.level->take());
	// The take above emptied the level's record, so the single "4113" found next comes from this
	// second showing.
	controller->start();
	controller->update(0);
	EXPECT_EQ((std::vector<std::string>{"4113"}), rig.level->take());
	rig.unlistenLevel();
}

// The table sees only that a letter request was made; here a listener on the level reads the
// message's own fields.
TEST(TutorialActions, LetterRequestCarriesItsListsAndRanges)
{
	CTutorialRig rig;
	std::vector<fw::s32> types, places;
	// Start at zero, so a message that never arrives fails the range checks.
	float moneyMin = 0.f, moneyMax = 0.f, waitMin = 0.f, waitMax = 0.f;
	GTutorialController* controller = rig.load(tutorial(
		R"(<Hint><Actions><Action Type="GenerateLetterRequest" BuildingTypes="Hotel1;Cafe" PlaceNames=" P2 "/>)"
		R"(</Actions></Hint>)"));
	// A local class cannot use the variables of the function around it, so it writes its findings
	// through pointers to them.
	struct CLetterSpy : fw::CEventReceiver
	{
		std::vector<fw::s32>* types;
		std::vector<fw::s32>* places;
		float* moneyMin;
		float* moneyMax;
		float* waitMin;
		float* waitMax;
		// Returns false on both paths, so the spy watches the message without consuming it.
		bool onEvent(fw::CEvent* event) override
		{
			// The cast below is unchecked, so the type id has to be compared first.
			if (event->getTypeId() != GAME_MESSAGE_LETTER_REQUEST)
				return false;
			const GLetterRequestMessage* letter = static_cast<GLetterRequestMessage*>(event);
			*types = leveltest::ids(letter->buildingTypes);
			*places = leveltest::ids(letter->placeNames);
			*moneyMin = letter->moneyMin;
			*moneyMax = letter->moneyMax;
			*waitMin = letter->waitMin;
			*waitMax = letter->waitMax;
			return false;
		}
	};
	const fw::CRefHolder<CLetterSpy> spy = fw::adoptRef(new CLetterSpy);
	// The pointers have no initial values, so all six are set before the spy is added and can
	// receive anything.
	spy->types = &types;
	spy->places = &places;
	spy->moneyMin = &moneyMin;
	spy->moneyMax = &moneyMax;
	spy->waitMin = &waitMin;
	spy->waitMax = &waitMax;
	// Added before start, so the request is seen whether showing the hint or updating it sends it.
	rig.level->addPreListener(spy.get());
	controller->start();
	controller->update(0);
	// The order is checked too: Hotel1 before Cafe, as in the XML. For the places, " P2 " has to
	// lose its blanks to equal P2.
	EXPECT_EQ(leveltest::ids({"Hotel1", "Cafe"}), types);
	EXPECT_EQ(leveltest::ids({"P2"}), places);
	// The action names no ranges, so these four values are what a letter request carries by
	// default.
	EXPECT_FLOAT_EQ(1.5f, moneyMin);
	EXPECT_FLOAT_EQ(2.0f, moneyMax);
	EXPECT_FLOAT_EQ(200000000.f, waitMin);
	EXPECT_FLOAT_EQ(200000000.f, waitMax);
	// The spy is declared after the rig and so is destroyed before it; taking it off here keeps
	// the level from holding a listener that is gone.
	rig.level->removePreListener(spy.get());
	rig.unlistenLevel();
}
} // namespace
