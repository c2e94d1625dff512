#pragma once

// The way to the shown hint's target, worked out afresh at every update from the hint's request and
// the screen: which state holds, the line the box shows in place of the hint's text, where the arrows
// point and what a press goes through to.

#include "core/CRefHolder.h"
#include "gameplay/IGTutorialScreen.h"
#include "level/buildings/IGBuildingSite.h"

#include <utility>
#include <vector>

namespace fw
{
class BaseNode;
class ListNode;
} // namespace fw

class GBuildingNode;
class GTutorialHint;

// The states in order of priority, the first that holds wins, each with the line the box shows in
// place of the hint's text, where the arrows point and what goes through. Whatever state holds, a
// hint that lets the level's clock run lets the answers to the street's alerts, requests and offers
// through; a hint that waits for a press of a page's control lets the answer to the selected
// building's alert or request through (it hides or disables the page's other controls until it is
// answered); a hint that waits for a press holds back the presses on another building's page than its
// own. Anything else is the hint's actions' to count, or to hold back; but nothing is held back where
// the screen shows no way on (GTutorialPressGate::showsTheWayOn), and the box then says that the player
// may play on (GTutorialWay::playOnLineFor).
enum EWayState
{
	// The building the hint's page belongs to was sold or demolished, and the hint that chose it can
	// choose another: the tutorial goes back to that hint. No line.
	WAY_CHOOSE_AGAIN = 0,
	// The request can no longer be met: its building was sold or demolished, nothing it accepts is
	// left, its target stands on a page none leads to any more, the work it waits for is not under
	// way, the money its target takes has been long in coming, the player has no building of those it
	// tells of, the tip's subject (dirt, a letter, the breakdowns it pointed at) is gone or answered (the
	// cleaning or repair runs, the letter collected), or the hint it follows up was passed over. The
	// hint goes on. No line.
	WAY_LOST,
	// What the hint asks for is done already: its tab's page shows, the page its button opens shows,
	// the building it asks to click is the one selected, the work its press starts or the one it
	// waits for runs or has brought its building, none of the choices its arrows point at is left to
	// press. The hint goes on. No line.
	WAY_DONE,
	// The rest hold while the page holds the target of a hint that lets the clock run back: none of
	// its targets shows and takes a press.
	//
	// The page's building waits for an answer that cannot start: "%Tutorial_AnswerLacksMaterials%"
	// (arrows at the Materials tab, then a load), "%Tutorial_MaterialsComing%",
	// "%Tutorial_AnswerLacksWorkers%" (the busy workers come back; arrows at the Workers tab, then a
	// training), "%Tutorial_TrainWorkers%" (none come back: arrows at the training) or
	// "%Tutorial_AnswerLacksServer%" (a server at work comes free). Where no load or training is within
	// the player's money and no server comes free: "%Tutorial_PlayOnMaterials%",
	// "%Tutorial_PlayOnWorkers%" or "%Tutorial_PlayOnServer%", no arrow. The level's own pages and their
	// tabs go through.
	WAY_ANSWER_LACKS,
	// The build list's item the hint waits for takes materials or workers the player lacks, whether
	// it shows or the player went to get them: "%Tutorial_TargetLacksMaterials%" (arrows at the
	// Materials tab, then a load), "%Tutorial_TargetMaterialsComing%",
	// "%Tutorial_TargetLacksWorkers%" (the busy workers come back; arrows at the Workers tab, then a
	// training) or "%Tutorial_TrainWorkers%"; the play-on lines as for an answer. The hint's arrows
	// stay on the item while it shows; the level's own pages and their tabs go through.
	WAY_TARGET_LACKS,
	// The target takes more money than the player has, and it does not show: there is nothing to press.
	// "%Tutorial_PlayOn%", no arrow, no page held back for the hint's. As for WAY_CANNOT_PRESS, the hint
	// goes on within OUT_OF_REACH_BOUND_MS.
	WAY_PLAY_ON,
	// Another building's page shows, or one of the level's own: "%Tutorial_WayBack%", the arrow at
	// the hint's building, whose press goes through. So too for a box that asks for no press and points
	// at a control on its building's page, once that page has left the screen.
	WAY_BACK_TO_BUILDING,
	// The hint's page shows, but not the target: "%Tutorial_WayBack%", the arrow at the furthest
	// control of the way back that shows (a tab an earlier hint had pressed), else at the page's
	// Back, where a view of its own (a build list) stands over the target. Its press goes through.
	WAY_BACK_STEP,
	// The page's building waits for its answer first (a breakdown's Repair, guests' Serve):
	// "%Tutorial_AnswerFirst%", the arrow at the answer, whose press goes through. A buyer's bid for
	// what the player put up for sale has two answers, selling and keeping, and the player chooses:
	// "%Tutorial_AnswerBid%" ("%Tutorial_AnswerBidPlace%" for a place) names both, an arrow at each,
	// and both go through.
	WAY_ANSWER,
	// The answer's work runs on the page's building: "%Tutorial_WorkFirst%", or
	// "%Tutorial_ServeFirst%" while guests are served. No arrow; nothing goes through.
	WAY_WORK,
	// Nothing the way knows leads to the target: it does not show and no page an earlier hint led to
	// holds it, or it shows, taking no press, while another building's page shows. No line, no arrow;
	// nothing is held back, so that the player finds a page that shows it.
	WAY_NONE,
	// The target shows but takes no press while the building is up for sale:
	// "%Tutorial_TargetOnSale%", the arrow at Sell, whose press goes through and keeps the building.
	WAY_ON_SALE,
	// The target shows but takes no press: it takes more money than the player has, or is disabled for
	// what the page does not tell. The hint's arrows stay on it: "%Tutorial_TargetCannotYet%". Money long
	// in coming does not hold the tutorial: the hint goes on within OUT_OF_REACH_BOUND_MS of first coming
	// here. The target goes through once it takes a press.
	WAY_CANNOT_PRESS,
	// The hint asks to click an empty place, and the only one the player will have is still being
	// cleared by a demolition: "%Tutorial_PlaceClearing%". No arrow until the place is empty (a click on
	// it now would be none the hint counts); then the hint's arrow stands there.
	WAY_PLACE_CLEARING,
	// The hint's own arrows at what they point at: its target shows and takes a press, or the hint
	// holds the clock and keeps the player on its page, or it waits for no press the page holds back.
	// No line. The target goes through; so do the page's Back, which the way leads back from, and Sell
	// on a building of the player's up for sale, which keeps it. Where no arrow shows at what takes a
	// press (the target hidden under a hint that holds the clock, no place left empty for the arrow
	// yet), nothing is held back. A tip of what the street brought has the way's arrow at the building
	// of the player's that shows it (the dirt, a letter, a breakdown).
	WAY_TARGET
};

// One arrow of the way: the node it points at, and where on it an earlier hint's arrow stood, turned
// as that one was; without a spot it stands at the node's side where it hides the least.
struct SWayArrow
{
	fw::CRefHolder<fw::BaseNode> node;
	bool hasSpot = false;
	STutorialSpot spot;
};

// One of the hint's own arrows: the node it points at now, null for none (an arrow of the file at
// nothing the tutorial knows and no control by its tip, a list with no element for the item), which a
// press on the arrow is steered to; whether that shows for the hint,
// or, for an arrow where the file put it, whether it stands there; and whether it stands where the file
// put it rather than at its spot of the node.
struct SHintArrow
{
	fw::CRefHolder<fw::BaseNode> node;
	bool shows = false;
	bool atFile = false;
	// The node the arrow moved off (a choice pressed since, a place built on or sold): it stands at the
	// spot of its node where it stood, or would stand, on that one, turned as there, so that it points
	// into its node as it did into that one.
	fw::CRefHolder<fw::BaseNode> movedFrom;
};

// Whether the hint's step can be taken now, asked of the level whatever page shows and whatever is selected.
// The step is the hint's target that has a price (a build list's item, Upgrade, or the answer its building
// waits for first), or the answer a tip asks for on any of the buildings that show what it tells of; its price
// in money, materials and workers is weighed by the level against what the player has and what is on its way.
enum EWayReach
{
	// The step has no price the level weighs (a tab, a page's button, a box's OK).
	REACH_UNPRICED = 0,
	// The player can take it now.
	REACH_WITHIN,
	// Out of reach, and what brings it is within the player's reach now: a load, a training within the money
	// that brings enough.
	REACH_TO_GET,
	// Out of reach, and what brings it is on its way: a load or a training that brings enough, busy workers or
	// a server a work holds, the work that holds the step's building.
	REACH_COMING,
	// Out of reach, and nothing within the player's reach brings it: they play on meanwhile.
	REACH_OUT
};

struct SWayReach
{
	EWayReach state = REACH_UNPRICED;
	// What the step lacks; LACKS_NOTHING within reach.
	IGBuildingSite::ELack lack = IGBuildingSite::LACKS_NOTHING;
	// The lack is an answer's: the tip's own, or the one the step's building waits for first.
	bool forAnswer = false;
	// The answer the lack is of is its building's repair.
	bool repairFirst = false;
	// The building whose answer the lack is of, which the line names: the tip's, or the step's; null where
	// the lack is no answer's.
	fw::CRefHolder<fw::BaseNode> building;
	// What the step takes: a load or a training must leave its money and bring enough of the rest.
	IGBuildingSite::SStepCost cost;
};

struct SWay
{
	EWayState state = WAY_TARGET;
	// Whether the hint's step can be taken now: the one answer the lines, the clock and the bound read. A step
	// of no price the level weighs is out of reach where the way shows it cannot be taken now (its target
	// takes no press, or the box says to play on) and within reach where the hint's own arrows lead to it.
	SWayReach reach;
	const wchar_t* line = nullptr;
	// The way's own arrows.
	std::vector<SWayArrow> arrows;
	// The hint's arrows, in the file's order; they show where hintArrowsShow and their own row say.
	std::vector<SHintArrow> hintArrows;
	bool hintArrowsShow = true;
	// The node whose press the hint counts as done (WAY_DONE).
	fw::CRefHolder<fw::BaseNode> done;
	// What goes through, whatever the hint's actions would make of it: presses of these nodes, presses
	// on the level's own pages and their tabs, the answers to the street (isAnswerToAlert), and the
	// answers to the selected building's alert (isAlertAnswerButton). Held, as the press gate keeps the
	// way from a button's going down to its press: an address freed meanwhile may be reused.
	std::vector<fw::CRefHolder<fw::BaseNode>> passes;
	bool levelPagesPass = false;
	// The hint lets the level's clock run (GTutorialPressGate::setClockLetRun tells of the tutorial's
	// letting it run under one that holds it).
	bool answersPass = false;
	bool alertAnswersPass = false;
	// What is held back, whatever the hint's actions would make of it: the presses on a building's page
	// while another building's page than the hint's shows (answers aside, where they go through).
	bool otherPageHeld = false;
	// The page of the building a tip tells of shows the control the tip asks to press: the box says so
	// rather than ask the player to select the building.
	bool tipPageShown = false;
	// The building of the player's that shows what the tip tells of, which the tip points at; null for
	// none, or for a hint that is no tip.
	fw::CRefHolder<fw::BaseNode> tipSubject;
	// The page of a building of the player's of the kinds a box tells of shows (one of them selected,
	// finished, its panel in sight): the box says so rather than ask the player to click one, which it
	// points at otherwise.
	bool aboutPageShown = false;
};

// Works the way out; holds nothing of its own, so that the way is what the hint and the screen say.
class GTutorialWay
{
public:
	// How long a hint that cannot be obeyed stands, counted from the moment it first could not be (its
	// target takes more money than the player has, or its box tells the player to play on, out of reach
	// of what it asks for), whatever the player does meanwhile; then it goes on.
	static constexpr fw::u32 OUT_OF_REACH_BOUND_MS = 90000;

	explicit GTutorialWay(const IGTutorialScreen& screen) : m_screen(screen) {}

	SWay compute(const GTutorialHint& hint) const;
	// Every line the box may show in place of a hint's text.
	static const std::vector<const wchar_t*>& getLines();
	// Whether the line names a wait that ends by itself (a work or a delivery under way, the workers or
	// the server a work holds, the level's clock): it shows the way on without an arrow.
	static bool namesAWait(const wchar_t* line);
	// The line the box shows where the screen shows no way on under the line: one that says what is
	// lacking, or that the step is out of reach, and that the player may play on meanwhile. A line that
	// names a wait is itself.
	static const wchar_t* playOnLineFor(const wchar_t* line);
	static bool isPlayOnLine(const wchar_t* line);
	// Whether the line names the building whose answer it speaks of ("#p" in its text): wherever it shows,
	// the player reads which one.
	static bool namesABuilding(const wchar_t* line);

private:
	// The line for what an answer (or the hint's target) lacks, the one place that chooses it; null for a
	// lack the level's pages do not give. Where nothing the player can get now brings it (no load or
	// training within their money that brings enough, or none that leaves them the step's money), the line
	// says so and that they may play on.
	const wchar_t* lackLine(const SWayReach& reach) const;
	// Whether the hint's step can be taken now (SWayReach), whatever page shows and whatever is selected. A
	// step of no price is judged by its building's answer only while the page withholds its target.
	SWayReach reachOf(const GTutorialHint& hint, bool targetWithheld) const;
	// The reach of the answer the building waits for (a repair, a cleaning, guests served): within reach for
	// a building that waits for none.
	SWayReach answerReachOf(GBuildingNode* building) const;
	// The reach's state from its lack.
	void judge(SWayReach& reach) const;
	// The line for the step's lack as the reach tells it; null for a lack the level's pages do not give.
	const wchar_t* reachLine(const SWayReach& reach) const;
	// The request can no longer be met (WAY_LOST).
	bool isRequestLost(const GTutorialHint& hint, const SWayReach& reach) const;
	// The hint speaks of what is gone: a building of the kinds it tells of that is at work or can be got
	// back to it, the tip's subject (or, for a
	// tip of breakdowns, every one it pointed at answered), the request of the hint it follows up
	// (WAY_LOST whether the clock runs or not).
	bool isSubjectGone(const GTutorialHint& hint) const;
	// The hint's building was the player's when the way led to it and is sold or demolished since; or it
	// was an empty place the hint builds on (its target lies on the place's build pages) and the player
	// has built something else there.
	bool isPageBuildingLost(const GTutorialHint& hint) const;
	// One of the hint's targets shows only on an empty place's build pages: a button that opens a build
	// list, or a build list's item.
	bool buildsOnPlace(const GTutorialHint& hint) const;
	// One of the hint's arrows points at a control on a building's page.
	bool pointsIntoPage() const;
	// The buildings of the player's that show what a tip tells of, in the street's order: the dirt or letter
	// the wait before it found (on any that shows the same alert), the breakdowns or guests' requests it tells
	// of; none for a hint that is no tip.
	std::vector<GBuildingNode*> tipBuildingsOf(const GTutorialHint& hint) const;
	// The one of them the tip leads to, and the reach of its answer where the tip asks for one: the first in
	// the street whose answer is within reach, else to get, else on its way, else out of reach; the one
	// selected before the others where it can be answered now (its page asks only for its answer), or where
	// the tip asks for no answer. Null for none.
	GBuildingNode* tipSubjectOf(const GTutorialHint& hint, SWayReach* reach = nullptr) const;
	// A building of the player's of the kinds the box tells of whose page a click opens: finished, on the
	// street. The selected one first, then one their work brought since the start, then the first.
	GBuildingNode* aboutBuildingOf(const GTutorialHint& hint) const;
	// The building the page belongs to is lost, and the hint that chose it finds another to choose.
	bool canChooseAgain() const;
	// A building the hint counts, or a place of the player's that a demolition clears for it.
	static bool isLeftToChoose(const GBuildingNode* building, const fw::core::array<fw::s32>& types);
	// The hint waits for a click on a building of its kinds, none is there to click, and a demolition
	// clears a place of the player's for it.
	bool isPlaceBeingCleared(const GTutorialHint& hint) const;
	// The work the hint waits for has brought a building of the player's that was not so at the start.
	bool isAwaitedWorkDone(const GTutorialHint& hint) const;
	// The node whose press the hint waits for, done already (WAY_DONE); null otherwise.
	fw::BaseNode* findDoneTarget(const GTutorialHint& hint) const;
	// The hint's target that shows, on the hint's page: a control, or the list's item the hint waits
	// for; null while none does. Found tells whether the scene holds a target at all.
	fw::BaseNode* findShownTarget(const GTutorialHint& hint, bool* found) const;
	// Whether the target is enabled as the hint names it: a control enabled, the hint's item of a list
	// enabled in its list.
	bool isTargetEnabled(const GTutorialHint& hint, const fw::BaseNode* target) const;
	// The choice the arrow was resolved to, by its name or as the control by its tip; null for none.
	const STutorialChoice* choiceOf(const STutorialAnchor& anchor) const;
	// The hint's arrows point at choices and none is left to press: what its box asks for is done.
	bool isEveryChoiceMade() const;
	// Where the hint's arrows point now. An arrow at a building someone else had at the start and the
	// player has since points at nothing; one at an empty place built on or sold since points at a place
	// still empty; one at a choice pressed since points at one still to press, none once none is left.
	std::vector<SHintArrow> hintArrowsOf(const GTutorialHint& hint) const;
	// The building whose page the hint's target stands on: the selected one where a page shows, else the one
	// the way led to.
	GBuildingNode* pageBuilding() const;
	// The building type the build list's item of the target offers; null for a target that is no
	// list's item, or no type's.
	const GBuildingConfiguration* listedType(const std::pair<fw::s32, fw::s32>& target) const;
	// The list where the player gets what the answer or the target lacks (a load, a training); null
	// for a lack no list gives.
	const fw::ListNode* listOfLack(IGBuildingSite::ELack lack) const;
	// The level offers a load or a training, as the lack asks, that brings enough for the step (as its list
	// offers it, shown or not).
	bool canGet(IGBuildingSite::ELack lack, const IGBuildingSite::SStepCost& step) const;
	// The arrows to where the player gets what the answer or the target lacks, while the level offers what
	// brings enough for the step: the tab of its list's page until the page shows, then the list's first item
	// that brings enough and takes a press.
	std::vector<SWayArrow> arrowsToLack(IGBuildingSite::ELack lack, const IGBuildingSite::SStepCost& step) const;
	// The arrows at the step of the way back that shows; none while none does.
	std::vector<SWayArrow> arrowsAtWayBack(bool pageShown, bool levelPageShown) const;
	// The answer the page's building waits for, shown and enabled on its page; null when none is.
	fw::BaseNode* findShownAnswer() const;
	// The answers to a buyer's bid for the page's building, Accept and Decline, those shown and enabled
	// on its page; none while no bid shows.
	std::vector<fw::BaseNode*> findShownBidAnswers() const;
	// Sell on the page of the selected building, while it is the player's and up for sale; null
	// otherwise.
	fw::BaseNode* findShownKeep() const;
	// The Back of a building's page view of its own (a build list's, back to the kinds), where it shows;
	// null otherwise.
	fw::BaseNode* findShownBack() const;

	const IGTutorialScreen& m_screen;
};
