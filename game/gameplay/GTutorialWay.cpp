#include "gameplay/GTutorialWay.h"

#include "core/BaseNode.h"
#include "core/CNameTable.h"
#include "core/ControlNode.h"
#include "core/NodeCasts.h"
#include "gameplay/GTutorialAction.h"
#include "gameplay/GTutorialHint.h"
#include "gameplay/TutorialNodes.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/scene/LevelServices.h"
#include "level/works/GServeWork.h"
#include "widgets/ButtonNode.h"
#include "widgets/ListNode.h"
#include "widgets/TabSceneNode.h"

#include <algorithm>

using tutorialnodes::countsForHint;
using tutorialnodes::elementOfItem;
using tutorialnodes::findNode;
using tutorialnodes::isEmptyPlace;
using tutorialnodes::isOfTypes;
using tutorialnodes::isPlace;
using tutorialnodes::isPlaceType;
using tutorialnodes::tabButtonOf;
using tutorialnodes::tabPageOf;

namespace
{
const wchar_t* const LINE_ANSWER_FIRST = L"%Tutorial_AnswerFirst%";
// The building's answer comes first, and the step stays out of reach once it is given.
const wchar_t* const LINE_ANSWER_FIRST_OUT_OF_REACH = L"%Tutorial_AnswerFirstOutOfReach%";
const wchar_t* const LINE_ANSWER_BID = L"%Tutorial_AnswerBid%";
const wchar_t* const LINE_ANSWER_BID_PLACE = L"%Tutorial_AnswerBidPlace%";
const wchar_t* const LINE_WORK_FIRST = L"%Tutorial_WorkFirst%";
const wchar_t* const LINE_SERVE_FIRST = L"%Tutorial_ServeFirst%";
const wchar_t* const LINE_LACKS_MATERIALS = L"%Tutorial_AnswerLacksMaterials%";
const wchar_t* const LINE_MATERIALS_COMING = L"%Tutorial_MaterialsComing%";
const wchar_t* const LINE_LACKS_WORKERS = L"%Tutorial_AnswerLacksWorkers%";
// Too few free workers now, and the training on its way brings enough.
const wchar_t* const LINE_WORKERS_COMING = L"%Tutorial_WorkersComing%";
// Too few free workers now, enough once the busy ones come back or a training on its way comes, and no
// further training within the money.
const wchar_t* const LINE_ANSWER_AWAITS_WORKERS = L"%Tutorial_AnswerAwaitsWorkers%";
const wchar_t* const LINE_TARGET_AWAITS_WORKERS = L"%Tutorial_TargetAwaitsWorkers%";
// Too few workers even once the training on its way comes; no other is taken meanwhile.
const wchar_t* const LINE_PLAY_ON_WORKERS_TRAINING = L"%Tutorial_PlayOnWorkersTraining%";
// Too few materials even once the load on its way comes; no other is ordered meanwhile.
const wchar_t* const LINE_PLAY_ON_MATERIALS_LOAD = L"%Tutorial_PlayOnMaterialsLoad%";
// The step waits for its building's repair, which lacks what nothing within the money brings.
const wchar_t* const LINE_PLAY_ON_REPAIR_MATERIALS = L"%Tutorial_PlayOnRepairMaterials%";
const wchar_t* const LINE_PLAY_ON_REPAIR_WORKERS = L"%Tutorial_PlayOnRepairWorkers%";
// A building's answer other than a repair lacks what nothing within the money brings.
const wchar_t* const LINE_PLAY_ON_ANSWER_MATERIALS = L"%Tutorial_PlayOnAnswerMaterials%";
const wchar_t* const LINE_PLAY_ON_ANSWER_WORKERS = L"%Tutorial_PlayOnAnswerWorkers%";
// The building up for sale, kept, still leaves the step out of reach.
const wchar_t* const LINE_ON_SALE_OUT_OF_REACH = L"%Tutorial_TargetOnSaleOutOfReach%";
const wchar_t* const LINE_LACKS_SERVER = L"%Tutorial_AnswerLacksServer%";
const wchar_t* const LINE_ON_SALE = L"%Tutorial_TargetOnSale%";
const wchar_t* const LINE_CANNOT_YET = L"%Tutorial_TargetCannotYet%";
const wchar_t* const LINE_WAY_BACK = L"%Tutorial_WayBack%";
const wchar_t* const LINE_TARGET_LACKS_MATERIALS = L"%Tutorial_TargetLacksMaterials%";
const wchar_t* const LINE_TARGET_MATERIALS_COMING = L"%Tutorial_TargetMaterialsComing%";
const wchar_t* const LINE_TARGET_LACKS_WORKERS = L"%Tutorial_TargetLacksWorkers%";
const wchar_t* const LINE_PLACE_CLEARING = L"%Tutorial_PlaceClearing%";
const wchar_t* const LINE_TRAIN_WORKERS = L"%Tutorial_TrainWorkers%";
const wchar_t* const LINE_PLAY_ON_MATERIALS = L"%Tutorial_PlayOnMaterials%";
const wchar_t* const LINE_PLAY_ON_WORKERS = L"%Tutorial_PlayOnWorkers%";
// A load or a training is within the money, but none leaves what the target itself costs.
const wchar_t* const LINE_PLAY_ON_MATERIALS_MONEY = L"%Tutorial_PlayOnMaterialsMoney%";
const wchar_t* const LINE_PLAY_ON_WORKERS_MONEY = L"%Tutorial_PlayOnWorkersMoney%";
const wchar_t* const LINE_PLAY_ON_SERVER = L"%Tutorial_PlayOnServer%";
const wchar_t* const LINE_PLAY_ON = L"%Tutorial_PlayOn%";

// The lines that name a wait that ends by itself: a work or a delivery under way, workers or a server
// a work holds, the level's clock (a target whose money is long in coming, OUT_OF_REACH_BOUND_MS).
const wchar_t* const WAIT_LINES[] = {LINE_WORK_FIRST, LINE_SERVE_FIRST, LINE_MATERIALS_COMING, LINE_LACKS_WORKERS,
	LINE_LACKS_SERVER, LINE_CANNOT_YET, LINE_TARGET_MATERIALS_COMING, LINE_TARGET_LACKS_WORKERS, LINE_PLACE_CLEARING,
	LINE_WORKERS_COMING, LINE_ANSWER_AWAITS_WORKERS, LINE_TARGET_AWAITS_WORKERS};
// The lines that tell the player to play on: nothing they can get now brings what is lacking.
const wchar_t* const PLAY_ON_LINES[] = {LINE_PLAY_ON_MATERIALS, LINE_PLAY_ON_WORKERS, LINE_PLAY_ON_SERVER, LINE_PLAY_ON,
	LINE_PLAY_ON_MATERIALS_MONEY, LINE_PLAY_ON_WORKERS_MONEY, LINE_PLAY_ON_WORKERS_TRAINING,
	LINE_PLAY_ON_MATERIALS_LOAD, LINE_PLAY_ON_REPAIR_MATERIALS, LINE_PLAY_ON_REPAIR_WORKERS,
	LINE_PLAY_ON_ANSWER_MATERIALS, LINE_PLAY_ON_ANSWER_WORKERS};
// The lines about a building's answer, which name the building: they may show on any page, and another
// building may be selected meanwhile.
const wchar_t* const BUILDING_LINES[] = {LINE_LACKS_MATERIALS, LINE_MATERIALS_COMING, LINE_LACKS_WORKERS,
	LINE_ANSWER_AWAITS_WORKERS, LINE_LACKS_SERVER, LINE_PLAY_ON_SERVER, LINE_PLAY_ON_REPAIR_MATERIALS,
	LINE_PLAY_ON_REPAIR_WORKERS, LINE_PLAY_ON_ANSWER_MATERIALS, LINE_PLAY_ON_ANSWER_WORKERS};

SWayArrow arrowAt(fw::BaseNode* node)
{
	SWayArrow arrow;
	arrow.node = fw::CRefHolder<fw::BaseNode>(node);
	return arrow;
}

// Whether one of the hint's targets has the name.
bool namesTarget(const std::vector<std::pair<fw::s32, fw::s32>>& targets, fw::s32 nameId)
{
	return std::any_of(targets.begin(), targets.end(),
		[&](const std::pair<fw::s32, fw::s32>& target) { return target.first == nameId; });
}

// Whether the building's page is the one a box about buildings of the kinds tells of: the player's, of
// one of the kinds, and not going up or coming down, which shows its work's panel instead.
bool hasAboutPage(const GBuildingNode* building, const fw::core::array<fw::s32>& about)
{
	const fw::s32 work = building ? building->getWorkCode() : GBuildingNode::WORK_NONE;
	return building && building->isOwnedByThePlayer() && isOfTypes(building, about) &&
		work != GBuildingNode::WORK_DESTROY && work != GBuildingNode::WORK_CONSTRUCTION;
}

// The arrows that stood at the spots on the node; one of its own where there are none.
std::vector<SWayArrow> arrowsAt(fw::BaseNode* node, const std::vector<STutorialSpot>& spots)
{
	std::vector<SWayArrow> arrows;
	for (const STutorialSpot& spot : spots)
	{
		SWayArrow arrow = arrowAt(node);
		arrow.hasSpot = true;
		arrow.spot = spot;
		arrows.push_back(arrow);
	}
	if (arrows.empty())
		arrows.push_back(arrowAt(node));
	return arrows;
}
} // namespace

const std::vector<const wchar_t*>& GTutorialWay::getLines()
{
	static const std::vector<const wchar_t*> lines = {LINE_ANSWER_FIRST, LINE_ANSWER_BID, LINE_ANSWER_BID_PLACE,
		LINE_WORK_FIRST, LINE_SERVE_FIRST, LINE_LACKS_MATERIALS, LINE_MATERIALS_COMING, LINE_LACKS_WORKERS,
		LINE_LACKS_SERVER, LINE_ON_SALE, LINE_CANNOT_YET, LINE_WAY_BACK, LINE_TARGET_LACKS_MATERIALS,
		LINE_TARGET_MATERIALS_COMING, LINE_TARGET_LACKS_WORKERS, LINE_PLACE_CLEARING, LINE_TRAIN_WORKERS,
		LINE_PLAY_ON_MATERIALS, LINE_PLAY_ON_WORKERS, LINE_PLAY_ON_SERVER, LINE_PLAY_ON, LINE_PLAY_ON_MATERIALS_MONEY,
		LINE_PLAY_ON_WORKERS_MONEY, LINE_WORKERS_COMING, LINE_ANSWER_AWAITS_WORKERS, LINE_TARGET_AWAITS_WORKERS,
		LINE_PLAY_ON_WORKERS_TRAINING, LINE_PLAY_ON_REPAIR_MATERIALS, LINE_PLAY_ON_REPAIR_WORKERS,
		LINE_ON_SALE_OUT_OF_REACH, LINE_ANSWER_FIRST_OUT_OF_REACH, LINE_PLAY_ON_ANSWER_MATERIALS,
		LINE_PLAY_ON_ANSWER_WORKERS, LINE_PLAY_ON_MATERIALS_LOAD};
	return lines;
}

const wchar_t* GTutorialWay::lackLine(const SWayReach& reach) const
{
	// A load or a training that leaves too little money for the step leads nowhere: the player would wait
	// for the money after it all the same.
	IGBuildingSite::SStepCost priceless = reach.cost;
	priceless.money = 0.f;
	const bool reached = canGet(reach.lack, priceless);
	const bool leavesEnough = canGet(reach.lack, reach.cost);
	const IGBuildingSite* site = m_screen.getSite();
	const bool forAnswer = reach.forAnswer;
	switch (reach.lack)
	{
	case IGBuildingSite::LACKS_MATERIALS:
		// The load on its way brings too few, and no other is ordered until it comes.
		if (site && site->isMaterialsDeliveryPending())
			return LINE_PLAY_ON_MATERIALS_LOAD;
		return !reached     ? LINE_PLAY_ON_MATERIALS
			: !leavesEnough ? LINE_PLAY_ON_MATERIALS_MONEY
			: forAnswer     ? LINE_LACKS_MATERIALS
							: LINE_TARGET_LACKS_MATERIALS;
	case IGBuildingSite::AWAITS_MATERIALS:
		return forAnswer ? LINE_MATERIALS_COMING : LINE_TARGET_MATERIALS_COMING;
	case IGBuildingSite::LACKS_WORKERS:
		// The training on its way brings too few, and no other is taken until it comes.
		if (site && site->isWorkersTrainingPending())
			return LINE_PLAY_ON_WORKERS_TRAINING;
		return !reached ? LINE_PLAY_ON_WORKERS : !leavesEnough ? LINE_PLAY_ON_WORKERS_MONEY : LINE_TRAIN_WORKERS;
	case IGBuildingSite::AWAITS_TRAINING:
		// Enough free once the training on its way comes.
		return forAnswer ? LINE_ANSWER_AWAITS_WORKERS : LINE_WORKERS_COMING;
	case IGBuildingSite::AWAITS_WORKERS:
		// Enough once the busy ones come back. A training within the money that brings enough free now is
		// offered beside the wait.
		if (!leavesEnough)
			return forAnswer ? LINE_ANSWER_AWAITS_WORKERS : LINE_TARGET_AWAITS_WORKERS;
		return forAnswer ? LINE_LACKS_WORKERS : LINE_TARGET_LACKS_WORKERS;
	case IGBuildingSite::LACKS_SERVER:
		return forAnswer ? LINE_PLAY_ON_SERVER : nullptr;
	case IGBuildingSite::AWAITS_SERVER:
		return forAnswer ? LINE_LACKS_SERVER : nullptr;
	default:
		return nullptr;
	}
}

const wchar_t* GTutorialWay::reachLine(const SWayReach& reach) const
{
	const wchar_t* line = lackLine(reach);
	// An answer's lack: the line names its building and the answer (a repair) rather than the step the box
	// asks for.
	if (reach.forAnswer && line == LINE_PLAY_ON_MATERIALS)
		return reach.repairFirst ? LINE_PLAY_ON_REPAIR_MATERIALS : LINE_PLAY_ON_ANSWER_MATERIALS;
	if (reach.forAnswer && line == LINE_PLAY_ON_WORKERS)
		return reach.repairFirst ? LINE_PLAY_ON_REPAIR_WORKERS : LINE_PLAY_ON_ANSWER_WORKERS;
	return line;
}

void GTutorialWay::judge(SWayReach& reach) const
{
	switch (reach.lack)
	{
	case IGBuildingSite::LACKS_NOTHING:
		reach.state = REACH_WITHIN;
		break;
	case IGBuildingSite::AWAITS_MATERIALS:
	case IGBuildingSite::AWAITS_WORKERS:
	case IGBuildingSite::AWAITS_TRAINING:
	case IGBuildingSite::AWAITS_SERVER:
		reach.state = REACH_COMING;
		break;
	case IGBuildingSite::LACKS_MATERIALS:
	case IGBuildingSite::LACKS_WORKERS:
		reach.state = canGet(reach.lack, reach.cost) ? REACH_TO_GET : REACH_OUT;
		break;
	default:
		reach.state = REACH_OUT;
		break;
	}
}

SWayReach GTutorialWay::answerReachOf(GBuildingNode* building) const
{
	SWayReach reach;
	const IGBuildingSite* site = m_screen.getSite();
	if (!site || !building)
		return reach;
	reach.lack = site->getAnswerLack(building);
	site->getAnswerCost(building, reach.cost);
	reach.forAnswer = true;
	reach.repairFirst = building->getAlert() == GBuildingNode::ALERT_BROKEN;
	reach.building = fw::CRefHolder<fw::BaseNode>(building);
	judge(reach);
	return reach;
}

SWayReach GTutorialWay::reachOf(const GTutorialHint& hint, bool targetWithheld) const
{
	SWayReach reach;
	const IGBuildingSite* site = m_screen.getSite();
	if (!site || !m_screen.getRoot())
		return reach;
	// A tip's step is the answer it asks for on any of the buildings that show what it tells of.
	if (hint.Tip)
	{
		if (hint.PageShownControl != -1)
			tipSubjectOf(hint, &reach);
		return reach;
	}
	static const fw::s32 upgradeName = fw::nameId("UpgradeButton");
	GBuildingNode* building = pageBuilding();
	const bool own = building && building->isOwnedByThePlayer();
	const GBuildingConfiguration* type = nullptr;
	bool upgrade = false;
	for (const auto& target : hint.getTargets())
	{
		if (!type)
			type = listedType(target);
		upgrade = upgrade || target.first == upgradeName;
	}
	if (upgrade && own && !type)
		type = site->getUpgradeType(building);
	// The building's answer comes first (a repair, guests served): its lack is the step's. A step of no
	// price waits for it only while its page withholds it.
	const bool onPage = type || upgrade || targetWithheld;
	if (own && onPage && site->getAnswerLack(building) != IGBuildingSite::LACKS_NOTHING)
		return answerReachOf(building);
	if (upgrade && own && building->getWorkCode() != GBuildingNode::WORK_NONE &&
		building->getWorkCode() != GBuildingNode::WORK_DESTROY)
	{
		// A work on it (a repair, guests served) ends by itself, and its Upgrade comes back.
		reach.state = REACH_COMING;
		return reach;
	}
	if (!type)
		return reach;
	reach.lack = site->getBuildLack(type);
	reach.cost = site->getBuildCost(type);
	judge(reach);
	return reach;
}

bool GTutorialWay::namesAWait(const wchar_t* line)
{
	return line && std::find(std::begin(WAIT_LINES), std::end(WAIT_LINES), line) != std::end(WAIT_LINES);
}

const wchar_t* GTutorialWay::playOnLineFor(const wchar_t* line)
{
	if (!line || namesAWait(line))
		return line;
	if (line == LINE_LACKS_MATERIALS || line == LINE_TARGET_LACKS_MATERIALS)
		return LINE_PLAY_ON_MATERIALS;
	if (line == LINE_TRAIN_WORKERS)
		return LINE_PLAY_ON_WORKERS;
	return isPlayOnLine(line) ? line : LINE_PLAY_ON;
}

bool GTutorialWay::namesABuilding(const wchar_t* line)
{
	return line && std::find(std::begin(BUILDING_LINES), std::end(BUILDING_LINES), line) != std::end(BUILDING_LINES);
}

bool GTutorialWay::isPlayOnLine(const wchar_t* line)
{
	return line && std::find(std::begin(PLAY_ON_LINES), std::end(PLAY_ON_LINES), line) != std::end(PLAY_ON_LINES);
}

SWay GTutorialWay::compute(const GTutorialHint& hint) const
{
	const bool running = hint.leavesLevelRunning();
	const bool hasTargets = !hint.getTargets().empty();
	bool found = false;
	fw::BaseNode* target = findShownTarget(hint, &found);
	// The page withholds the target: none of the hint's targets shows and takes a press. Only a hint
	// that lets the clock run loses its target so; one that holds the clock keeps the player on its
	// page. A target the scene does not hold cannot be judged.
	const bool targetWithheld =
		running && hasTargets && m_screen.getRoot() && found && !(target && isTargetEnabled(hint, target));
	const SWayReach reach = reachOf(hint, targetWithheld);
	const auto make = [&](EWayState state, const wchar_t* line, bool hintArrowsShow)
	{
		SWay way;
		way.state = state;
		way.reach = reach;
		way.line = line;
		way.hintArrowsShow = hintArrowsShow;
		way.hintArrows = hintArrowsOf(hint);
		// The street goes on while the clock runs: its alerts, requests and offers are answered whatever
		// the hint asks for.
		way.answersPass = running;
		// Without a level the answer is known by its name alone.
		const IGBuildingSite* level = m_screen.getSite();
		way.alertAnswersPass = hint.waitsForControl() && (!level || awaitsPlayersAnswer(level->getSelectedBuilding()));
		way.otherPageHeld = hint.waitsForPress() && !m_screen.isPageShown();
		GBuildingNode* subject = tipSubjectOf(hint);
		if (subject && subject->isShownInTree())
			way.tipSubject = fw::CRefHolder<fw::BaseNode>(subject);
		return way;
	};
	if (running && !hint.MessageBox && isPageBuildingLost(hint) && canChooseAgain())
		return make(WAY_CHOOSE_AGAIN, nullptr, false);
	if (isSubjectGone(hint) || (running && !hint.MessageBox && isRequestLost(hint, reach)))
		return make(WAY_LOST, nullptr, false);
	fw::BaseNode* done = findDoneTarget(hint);
	if (done || isAwaitedWorkDone(hint) || isEveryChoiceMade())
	{
		SWay way = make(WAY_DONE, nullptr, false);
		way.done = fw::CRefHolder<fw::BaseNode>(done);
		return way;
	}
	const IGBuildingSite* site = m_screen.getSite();
	const STutorialPage& page = m_screen.getPage();
	const bool pageShown = m_screen.isPageShown();
	const bool levelPageShown = m_screen.isLevelPageShown();
	GBuildingNode* selected = m_screen.getSelectedBuilding();
	// A lack that nothing the player can get now brings lets them play on, whatever page shows: the box
	// says so, and no page is held back for the hint's.
	const auto playOn = [&](SWay way)
	{
		if (!pageShown)
			way.otherPageHeld = false;
		return way;
	};
	// A building's answer that cannot start: the line for what it lacks, the arrows where that is got.
	const auto answerLacking = [&](const wchar_t* line)
	{
		SWay way = make(WAY_ANSWER_LACKS, line, false);
		way.arrows = arrowsToLack(reach.lack, reach.cost);
		way.levelPagesPass = true;
		return way;
	};
	// The step is out of reach, asked of the level whatever page shows: the way leads where the player gets
	// what it lacks, waits for it on its way, or lets the player play on. A building up for sale whose page
	// shows its Sell asks for that first, which keeps it.
	const bool lacking = targetWithheld && reach.lack != IGBuildingSite::LACKS_NOTHING;
	const bool onSale = pageShown && findShownKeep();
	// The page's building waits for an answer that cannot start.
	if (const wchar_t* line = lacking && reach.forAnswer ? reachLine(reach) : nullptr)
		return playOn(answerLacking(line));
	// The page asks for its building's answer first (Serve where Upgrade stands, Repair, a bid's
	// Accept or Decline): the target shows disabled, or not at all, until it is answered. The answer the
	// player can give now comes before whatever the target lacks besides.
	const bool answerFirst = targetWithheld && pageShown && awaitsPlayersAnswer(selected);
	const std::vector<fw::BaseNode*> bid = answerFirst ? findShownBidAnswers() : std::vector<fw::BaseNode*>();
	if (!bid.empty())
	{
		// Selling is as much the answer as keeping: the player put it up for sale. The line names both and
		// an arrow points at each, so that the way on shows whichever the player takes, and none steers
		// them from the sale they asked for.
		SWay way = make(WAY_ANSWER, isPlace(selected) ? LINE_ANSWER_BID_PLACE : LINE_ANSWER_BID, false);
		for (fw::BaseNode* answer : bid)
		{
			way.arrows.push_back(arrowAt(answer));
			way.passes.emplace_back(answer);
		}
		return way;
	}
	fw::BaseNode* answer = answerFirst ? findShownAnswer() : nullptr;
	if (answer)
	{
		// What the target lacks besides is got once it is answered; where nothing within reach brings it,
		// the line does not promise that the tutorial goes on.
		SWay way =
			make(WAY_ANSWER, reach.state == REACH_OUT ? LINE_ANSWER_FIRST_OUT_OF_REACH : LINE_ANSWER_FIRST, false);
		way.arrows.push_back(arrowAt(answer));
		way.passes.emplace_back(answer);
		return way;
	}
	// The target takes materials or workers the player lacks: whether it shows or the player has gone to
	// get them, the way leads where they are got. What the target itself costs stays the player's: a load
	// or a training must leave it.
	const bool targetLacking = lacking && !reach.forAnswer && !onSale;
	if (const wchar_t* targetLine = targetLacking ? reachLine(reach) : nullptr)
	{
		// The target's own arrows give way to the way's, which lead where the lack is got, and to a line that
		// tells the player to play on: the target takes no press meanwhile.
		std::vector<SWayArrow> arrows = arrowsToLack(reach.lack, reach.cost);
		SWay way = make(WAY_TARGET_LACKS, targetLine, target && arrows.empty() && !isPlayOnLine(targetLine));
		way.arrows = std::move(arrows);
		way.levelPagesPass = true;
		return playOn(way);
	}
	// The target takes more money than the player has, wherever the player stands: no way leads to a press
	// it takes. The box says so, pointing at the target where it shows; where it does not, it says the step
	// is out of reach for now. Nothing is held back meanwhile, least of all a sale that brings the money.
	if (targetLacking && reach.lack == IGBuildingSite::LACKS_MONEY)
	{
		if (!target)
			return playOn(make(WAY_PLAY_ON, LINE_PLAY_ON, false));
		SWay way = make(WAY_CANNOT_PRESS, LINE_CANNOT_YET, true);
		// The target goes through once the money has come, before the next update finds it so.
		way.passes.emplace_back(target);
		return playOn(way);
	}
	// The way back to a building: the arrows at it, where earlier arrows stood on it, whose press goes
	// through.
	const auto backTo = [&](fw::BaseNode* building, const std::vector<STutorialSpot>& spots)
	{
		SWay way = make(WAY_BACK_TO_BUILDING, LINE_WAY_BACK, false);
		way.arrows = arrowsAt(building, spots);
		way.passes.emplace_back(building);
		return way;
	};
	// Another building's page shows, or one of the level's own: the way starts at the hint's building,
	// wherever the player chose it. So too for a box that asks for no press but points into its
	// building's page, which has left the screen: it says how to bring the page back rather than speak
	// of what is gone. Its OK goes on as ever.
	if (page.building && (!pageShown || levelPageShown) &&
		((targetWithheld && !target) || (!hasTargets && !hint.waitsForPress() && pointsIntoPage())))
		return backTo(page.building.get(), page.spots);
	// The hint's page shows but not the target: the way back from where the page stands goes through.
	const std::vector<SWayArrow> step =
		targetWithheld && !target ? arrowsAtWayBack(pageShown, levelPageShown) : std::vector<SWayArrow>();
	if (!step.empty())
	{
		SWay way = make(WAY_BACK_STEP, LINE_WAY_BACK, false);
		way.arrows = step;
		way.passes.emplace_back(step.front().node.get());
		return way;
	}
	// The answer's work runs on the page's building (a repair, guests being served): the target comes
	// back when it ends.
	if (targetWithheld && pageShown && selected && selected->getWorkCode() != GBuildingNode::WORK_NONE)
	{
		const fw::s32 work = selected->getWorkCode();
		const bool serving = work == GBuildingNode::WORK_SERVE || work == GBuildingNode::WORK_FEATURE ||
			dynamic_cast<const GServeProgressWork*>(selected->getWork());
		return make(WAY_WORK, serving ? LINE_SERVE_FIRST : LINE_WORK_FIRST, false);
	}
	// Nothing the way knows leads to the target.
	if (targetWithheld && (!target || !pageShown))
		return make(WAY_NONE, nullptr, false);
	// The target shows but takes no press while the page's building waits for nothing: the building is
	// up for sale (Sell again keeps it), or the target takes more than the player has.
	fw::BaseNode* keep = targetWithheld ? findShownKeep() : nullptr;
	if (keep)
	{
		// Kept, it takes the press the hint asks for only where the step is within reach.
		const bool inReach = reach.state == REACH_WITHIN || reach.state == REACH_UNPRICED;
		SWay way = make(WAY_ON_SALE, inReach ? LINE_ON_SALE : LINE_ON_SALE_OUT_OF_REACH, false);
		way.arrows.push_back(arrowAt(keep));
		way.passes.emplace_back(keep);
		return way;
	}
	if (targetWithheld)
	{
		// Disabled for what the page does not tell.
		SWay way = make(WAY_CANNOT_PRESS, LINE_CANNOT_YET, true);
		way.passes.emplace_back(target);
		return way;
	}

	// The place the hint asks for is still being cleared: the box says what the player waits for.
	if (isPlaceBeingCleared(hint))
		return make(WAY_PLACE_CLEARING, LINE_PLACE_CLEARING, false);

	// Arrows without a target to press point at what the page shows; a target the scene does not hold
	// cannot be judged, and its arrows stay.
	SWay way =
		make(WAY_TARGET, nullptr, hasTargets && m_screen.getRoot() && found ? target != nullptr : pageShown || !found);
	if (target)
		way.passes.emplace_back(target);
	// Neither loses what the hint asks for: Back on a build list leads away from the target, and the way
	// leads back along its steps; Sell on a building of the player's up for sale keeps it.
	if (fw::BaseNode* back = findShownBack())
		way.passes.emplace_back(back);
	if (fw::BaseNode* sell = findShownKeep())
		way.passes.emplace_back(sell);
	// A hint that asks to click a building of its kinds, or one by its name, and has no arrow of its own
	// points at the player's building of those kinds, or at the one it names.
	const fw::core::array<fw::s32> types = hint.getBuildingTypes();
	const std::vector<std::pair<fw::s32, fw::s32>> targets = hint.getTargets();
	// A tip tells of what the wait before it found on the street (dirt, a letter), or of breakdowns: it
	// points at the building of the player's that shows it, wherever that is now; at the control the tip
	// asks to press once that building's page shows it.
	if (GBuildingNode* subject = tipSubjectOf(hint); subject && subject->isShownInTree())
	{
		// The answer is out of reach, whatever page shows (the Materials or Workers page too): the way leads
		// where what it lacks is got, waits for it, or lets the player play on.
		if (reach.forAnswer && reach.state != REACH_WITHIN)
			if (const wchar_t* line = reachLine(reach))
				return playOn(answerLacking(line));
		// The building is selected, but one of the level's pages shows in its panel's place: the way back
		// to the button starts at the building, which the box does not ask to select again.
		if (subject == selected && levelPageShown && hint.PageShownControl != -1)
			return backTo(subject, {});
		fw::BaseNode* control = subject == selected && !levelPageShown && hint.PageShownControl != -1
			? m_screen.findShown(hint.PageShownControl)
			: nullptr;
		const fw::ControlNode* button = fw::nodeCast<fw::ControlNode>(control);
		// The control shows but takes no press, and its answer lacks nothing a line names (the reach above led
		// to what it lacks): the arrow stays at the building.
		if (button && !button->isEnabled())
			control = nullptr;
		way.tipPageShown = control != nullptr;
		way.arrows.push_back(arrowAt(control ? control : subject));
	}
	if (hint.Arrows.empty() && site && hint.waitsForPress())
		for (GBuildingNode* building : levelservices::items(site->getBuildings()))
			if (way.arrows.empty() && building->isShownInTree() &&
				(countsForHint(building, types) || namesTarget(targets, building->getNameId())))
				way.arrows.push_back(arrowAt(building));
	// A box about the player's buildings of some kinds, with words for the page of one: where that page does
	// not show, its words ask to click one, and it points at one.
	if (!hint.Tip && !hint.About.empty() && !hint.PageShownText.empty())
	{
		way.aboutPageShown = !levelPageShown && hasAboutPage(selected, hint.About);
		if (GBuildingNode* building = way.aboutPageShown ? nullptr : aboutBuildingOf(hint);
			building && hint.Arrows.empty() && way.arrows.empty())
			way.arrows.push_back(arrowAt(building));
	}
	return way;
}

GBuildingNode* GTutorialWay::aboutBuildingOf(const GTutorialHint& hint) const
{
	const IGBuildingSite* site = m_screen.getSite();
	if (!site)
		return nullptr;
	const auto opens = [&](const GBuildingNode* building)
	{ return building && building->isShownInTree() && hasAboutPage(building, hint.About); };
	if (GBuildingNode* selected = m_screen.getSelectedBuilding(); opens(selected))
		return selected;
	GBuildingNode* first = nullptr;
	for (GBuildingNode* building : levelservices::items(site->getBuildings()))
	{
		if (!opens(building))
			continue;
		const STutorialStartLook* look = m_screen.startLookOf(building);
		if (!look || !look->owned || look->type != building->getType()->Name)
			return building;
		if (!first)
			first = building;
	}
	return first;
}

std::vector<GBuildingNode*> GTutorialWay::tipBuildingsOf(const GTutorialHint& hint) const
{
	std::vector<GBuildingNode*> buildings;
	const IGBuildingSite* site = m_screen.getSite();
	if (!hint.Tip || !site)
		return buildings;
	const GTutorialAction* wait = m_screen.getSubject();
	const GBuildingNode* found = wait ? wait->getSubjectBuilding() : nullptr;
	if (!found && !hint.tellsOfAlerts())
		return buildings;
	for (GBuildingNode* building : levelservices::items(site->getBuildings()))
	{
		// What the wait found (a letter), and any building of the player's that shows the alert it found or the
		// tip tells of: one whose work runs (a demolition) waits for no answer of the player's now.
		const bool shows = building->isOwnedByThePlayer() && building->isShownInTree() &&
			building->getWorkCode() == GBuildingNode::WORK_NONE &&
			(found ? found->getAlert() != GBuildingNode::ALERT_NONE && building->getAlert() == found->getAlert()
				   : hint.tellsOfAlertOn(building));
		if ((building == found && found->getAlert() == GBuildingNode::ALERT_NONE) || shows)
			buildings.push_back(building);
	}
	return buildings;
}

GBuildingNode* GTutorialWay::tipSubjectOf(const GTutorialHint& hint, SWayReach* reach) const
{
	const auto rank = [](EWayReach state)
	{
		switch (state)
		{
		case REACH_WITHIN:
			return 4;
		case REACH_TO_GET:
			return 3;
		case REACH_COMING:
			return 2;
		case REACH_OUT:
			return 1;
		default:
			return 0;
		}
	};
	const bool answers = hint.PageShownControl != -1;
	const GBuildingNode* selected = m_screen.getSelectedBuilding();
	GBuildingNode* best = nullptr;
	SWayReach bestReach;
	for (GBuildingNode* building : tipBuildingsOf(hint))
	{
		const SWayReach judged = answers ? answerReachOf(building) : SWayReach();
		const bool nearer = !best || rank(judged.state) > rank(bestReach.state);
		const bool selectedFirst = best && building == selected && rank(judged.state) == rank(bestReach.state) &&
			(judged.state == REACH_WITHIN || judged.state == REACH_UNPRICED);
		if (nearer || selectedFirst)
		{
			best = building;
			bestReach = judged;
		}
	}
	if (reach && best)
		*reach = bestReach;
	return best;
}

bool GTutorialWay::pointsIntoPage() const
{
	const fw::BaseNode* root = m_screen.getRoot();
	const std::vector<STutorialAnchor>& anchors = m_screen.getAnchors();
	return root &&
		std::any_of(anchors.begin(), anchors.end(),
			[&](const STutorialAnchor& anchor)
			{
				if (anchor.building || anchor.nameId == -1)
					return false;
				const fw::BaseNode* control = root->findChildByNameId(anchor.nameId, -1);
				return control && m_screen.isOnBuildingPage(control);
			});
}

bool GTutorialWay::isRequestLost(const GTutorialHint& hint, const SWayReach& reach) const
{
	if (isPageBuildingLost(hint))
		return true;
	const IGBuildingSite* site = m_screen.getSite();
	if (!site)
		return false;
	const fw::core::array<fw::s32> types = hint.getBuildingTypes();
	const std::vector<std::pair<fw::s32, fw::s32>> targets = hint.getTargets();
	// Nothing left of what the hint asks to click: every place of the player's it takes is built on or
	// sold, no building of its types of theirs stands.
	if (!types.empty())
	{
		bool any = false;
		for (const GBuildingNode* building : levelservices::items(site->getBuildings()))
			if (isLeftToChoose(building, types))
				any = true;
		if (!any)
			return true;
	}
	// A building the hint names, sold, demolished or built on since the tutorial started: the hint is
	// about it as it stood.
	for (const auto& target : targets)
		for (const GBuildingNode* building : levelservices::items(site->getBuildings()))
			if (building->getNameId() == target.first)
				if (const STutorialStartLook* look = m_screen.startLookOf(building))
					if (look->owned != building->isOwnedByThePlayer() || look->emptyPlace != isEmptyPlace(building) ||
						building->getWorkCode() == GBuildingNode::WORK_DESTROY)
						return true;
	// A target on a building's page with no page that leads to it: the hint that chose the building
	// went on without one, and the player shows no such page.
	if (m_screen.isAfterLost() && !m_screen.getPage().building && hint.waitsForPress() && !targets.empty() &&
		m_screen.getRoot())
	{
		bool onPages = true, shown = false, any = false;
		findNode(m_screen.getRoot(),
			[&](fw::BaseNode* node)
			{
				for (const auto& target : targets)
					if (node->getNameId() == target.first)
					{
						any = true;
						onPages = onPages && m_screen.isOnBuildingPage(node);
						shown = shown || node->isShownInTree();
					}
				return false;
			});
		if (any && onPages && !shown)
			return true;
	}
	// A build list's item that nothing the player does makes buildable.
	if (!reach.forAnswer && reach.lack == IGBuildingSite::LACKS_ROOM)
		return true;
	// It waits for a work to finish, and none of the kind it waits for is under way, nor has one brought
	// its building since: another construction of the player's is not the one the box speaks of.
	if (hint.waitsForConstruction())
	{
		const fw::core::array<fw::s32> awaited = hint.getAwaitedTypes();
		for (const GBuildingNode* building : levelservices::items(site->getBuildings()))
			if (building->isOwnedByThePlayer() && building->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION &&
				(awaited.empty() || isOfTypes(building, awaited)))
				return false;
		return !isAwaitedWorkDone(hint);
	}
	return false;
}

bool GTutorialWay::isSubjectGone(const GTutorialHint& hint) const
{
	if (hint.FollowsPrevious && m_screen.isAfterLost())
		return true;
	// The tip tells of what the wait before it found: the dirt cleaned, the letter collected, it is gone.
	if (hint.Tip && m_screen.getSubject() && !m_screen.getSubject()->subjectShows())
		return true;
	const IGBuildingSite* site = m_screen.getSite();
	// A tip of breakdowns or of guests' requests that has pointed at a building showing one tells of that
	// one: once the player has none left showing it, its answer running on each (a repair, a serving) or
	// each gone, it has told what it had to.
	if (hint.tellsOfAlerts() && m_screen.hasShownTipSubject() && site)
	{
		const auto items = levelservices::items(site->getBuildings());
		if (std::none_of(items.begin(), items.end(),
				[&](const GBuildingNode* building)
				{ return building->isVisible() && building->isOwnedByThePlayer() && hint.tellsOfAlertOn(building); }))
			return true;
	}
	if (hint.About.empty() || !site)
		return false;
	// The street brings what the tip tells of to a building at work. One that waits for a repair or a
	// cleaning counts while the player can get what the answer takes: one whose answer lacks materials or
	// workers that no load or training within the money brings would keep the tip waiting for ever.
	for (const GBuildingNode* building : levelservices::items(site->getBuildings()))
	{
		if (!building->isOwnedByThePlayer() || !isOfTypes(building, hint.About) ||
			building->getWorkCode() == GBuildingNode::WORK_DESTROY)
			continue;
		const SWayReach answer = answerReachOf(const_cast<GBuildingNode*>(building));
		if (answer.state != REACH_OUT ||
			(answer.lack != IGBuildingSite::LACKS_MATERIALS && answer.lack != IGBuildingSite::LACKS_WORKERS))
			return false;
	}
	return true;
}

bool GTutorialWay::isPageBuildingLost(const GTutorialHint& hint) const
{
	const STutorialPage& page = m_screen.getPage();
	const GBuildingNode* building = fw::nodeCast<GBuildingNode>(page.building.get());
	if (!building)
		return false;
	// A place whose building is being demolished becomes an empty place, which it was when the way led
	// to it; a building is lost once its demolition begins.
	if ((page.owned && !building->isOwnedByThePlayer()) ||
		(!page.wasPlace && (building->getWorkCode() == GBuildingNode::WORK_DESTROY || isPlace(building))))
		return true;
	// A place chosen to build on that the player has built on otherwise: its build pages show no more. What
	// the hint's press would have brought, going up there, is no loss.
	return page.wasPlace && page.owned && !isPlace(building) && buildsOnPlace(hint) && !findDoneTarget(hint) &&
		!isAwaitedWorkDone(hint);
}

bool GTutorialWay::buildsOnPlace(const GTutorialHint& hint) const
{
	const std::vector<std::pair<fw::s32, fw::s32>> targets = hint.getTargets();
	const std::vector<STutorialPressResult>& results = m_screen.getPressResults();
	for (const auto& target : targets)
	{
		if (listedType(target))
			return true;
		if (std::any_of(results.begin(), results.end(),
				[&](const STutorialPressResult& result) { return result.page && result.nameId == target.first; }))
			return true;
	}
	return false;
}

bool GTutorialWay::canChooseAgain() const
{
	const IGBuildingSite* site = m_screen.getSite();
	const STutorialPage& page = m_screen.getPage();
	if (!site || page.chooserTypes.empty())
		return false;
	for (const GBuildingNode* building : levelservices::items(site->getBuildings()))
		if (building != page.building.get() && isLeftToChoose(building, page.chooserTypes))
			return true;
	return false;
}

bool GTutorialWay::isLeftToChoose(const GBuildingNode* building, const fw::core::array<fw::s32>& types)
{
	// A place of the player's a demolition clears is one to choose once it is empty: the hint waits for it.
	return countsForHint(building, types) ||
		(building->isVisible() && building->isOwnedByThePlayer() && isPlace(building) && isOfTypes(building, types) &&
			building->getWorkCode() == GBuildingNode::WORK_DESTROY);
}

bool GTutorialWay::isPlaceBeingCleared(const GTutorialHint& hint) const
{
	const IGBuildingSite* site = m_screen.getSite();
	const fw::core::array<fw::s32> types = hint.getBuildingTypes();
	if (!site || types.empty() || !hint.waitsForPress())
		return false;
	bool clearing = false;
	for (const GBuildingNode* building : levelservices::items(site->getBuildings()))
	{
		if (countsForHint(building, types))
			return false;
		clearing = clearing || isLeftToChoose(building, types);
	}
	return clearing;
}

bool GTutorialWay::isAwaitedWorkDone(const GTutorialHint& hint) const
{
	const IGBuildingSite* site = m_screen.getSite();
	if (!site || !hint.waitsForConstruction())
		return false;
	const fw::core::array<fw::s32> awaited = hint.getAwaitedTypes();
	if (awaited.empty())
		return false;
	// A construction of the kind under way is the one the box speaks of: one the player finished before
	// is not the work it waits for.
	for (const GBuildingNode* building : levelservices::items(site->getBuildings()))
		if (building->isOwnedByThePlayer() && building->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION &&
			isOfTypes(building, awaited))
			return false;
	for (const GBuildingNode* building : levelservices::items(site->getBuildings()))
		if (building->isOwnedByThePlayer() && building->getWorkCode() == GBuildingNode::WORK_NONE &&
			isOfTypes(building, awaited))
		{
			// Built by the player's work: on a place, or over a building of theirs of another type. One bought
			// from someone else stands as it stood, and no work of theirs is done.
			const STutorialStartLook* look = m_screen.startLookOf(building);
			if (!look || look->emptyPlace || (look->owned && look->type != building->getType()->Name))
				return true;
		}
	return false;
}

fw::BaseNode* GTutorialWay::findDoneTarget(const GTutorialHint& hint) const
{
	fw::BaseNode* root = m_screen.getRoot();
	if (!root || !hint.waitsForPress())
		return nullptr;
	const std::vector<std::pair<fw::s32, fw::s32>> targets = hint.getTargets();
	GBuildingNode* selected = m_screen.getSelectedBuilding();
	// The building the hint asks to click is the one whose page shows, as the press would count it. One
	// selected behind a level's page (the Workers or Materials page the player turned to since) shows none.
	if (selected && !m_screen.isLevelPageShown())
	{
		if (countsForHint(selected, hint.getBuildingTypes()))
			return selected;
		if (namesTarget(targets, selected->getNameId()))
			return selected;
	}
	// What the press brings shows on the hint's page: the page its button opens, or a building of the
	// kinds its list offers going up on the chosen place; the construction it starts on the page's
	// building; the building of the list's item going up on the chosen place.
	const bool pageShown = m_screen.isPageShown();
	const bool building = pageShown && selected && selected->isOwnedByThePlayer() &&
		selected->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION;
	const bool builtOnPlace = building && selected->getPreviousType() && isPlaceType(selected->getPreviousType()->Name);
	// The page's building stands upgraded since the tutorial started: what an upgrade brings is there.
	const STutorialStartLook* look = selected ? m_screen.startLookOf(selected) : nullptr;
	const bool upgradedSinceStart = pageShown && look && look->owned && !look->emptyPlace &&
		selected->isOwnedByThePlayer() && selected->getWorkCode() == GBuildingNode::WORK_NONE && selected->getType() &&
		!isPlace(selected) && selected->getType()->Name != look->type;
	const auto offers = [&](fw::ListNode* list)
	{
		for (fw::u32 i = 0; list && selected && i < list->getItemCount(); ++i)
			if (const GBuildingConfiguration* type =
					dynamic_cast<const GBuildingConfiguration*>(list->getItemObject(i)))
				if (selected->getType() && type->Name == selected->getType()->Name)
					return true;
		return false;
	};
	for (const STutorialPressResult& result : m_screen.getPressResults())
	{
		if (!namesTarget(targets, result.nameId) || !pageShown)
			continue;
		fw::ListNode* list = result.page ? fw::nodeCast<fw::ListNode>(findNode(const_cast<fw::BaseNode*>(result.page),
											   [](fw::BaseNode* node) { return fw::nodeCast<fw::ListNode>(node); }))
										 : nullptr;
		if ((result.page && result.page->isShownInTree()) || (builtOnPlace && offers(list)) ||
			(result.startsConstruction && ((building && !builtOnPlace) || upgradedSinceStart)))
			if (fw::BaseNode* control =
					findNode(root, [&](fw::BaseNode* node) { return node->getNameId() == result.nameId; }))
				return control;
	}
	for (const auto& target : targets)
	{
		const GBuildingConfiguration* type = builtOnPlace ? listedType(target) : nullptr;
		if (type && type->Name == selected->getType()->Name)
			return findNode(root,
				[&](fw::BaseNode* node)
				{ return node->getNameId() == target.first && fw::nodeCast<fw::ListNode>(node); });
	}
	// A tab whose page shows already.
	return findNode(root,
		[&](fw::BaseNode* node)
		{
			if (!namesTarget(targets, node->getNameId()))
				return false;
			const fw::TabSceneNode* tabs = fw::nodeCast<fw::TabSceneNode>(node->getParent());
			if (!tabs || !tabs->isShownInTree())
				return false;
			const fw::s32 active = tabs->getActiveTabIndex();
			const fw::BaseNode* page = tabs->getPage(active);
			return tabs->getTabButton(active) == node && page && page->isShownInTree();
		});
}

fw::BaseNode* GTutorialWay::findShownTarget(const GTutorialHint& hint, bool* found) const
{
	*found = false;
	if (!m_screen.getRoot())
		return nullptr;
	const bool pageShown = m_screen.isPageShown();
	fw::BaseNode* shown = nullptr;
	for (const auto& target : hint.getTargets())
	{
		findNode(m_screen.getRoot(),
			[&](fw::BaseNode* node)
			{
				if (node->getNameId() != target.first)
					return false;
				*found = true;
				if (!m_screen.isShownFor(node, pageShown))
					return false;
				const fw::ListNode* list = fw::nodeCast<fw::ListNode>(node);
				fw::BaseNode* element = target.second >= 0 && list ? elementOfItem(list, target.second) : node;
				if (element && element->isShownInTree() && !shown)
					shown = element;
				return shown != nullptr;
			});
		if (shown)
			return shown;
	}
	return nullptr;
}

bool GTutorialWay::isTargetEnabled(const GTutorialHint& hint, const fw::BaseNode* target) const
{
	for (const auto& item : hint.getTargets())
	{
		const fw::ListNode* list = target ? fw::nodeCast<fw::ListNode>(target->getParent()) : nullptr;
		for (const fw::BaseNode* at = target; at && !list; at = at->getParent())
			list = fw::nodeCast<fw::ListNode>(at);
		if (item.second >= 0 && list && list->getNameId() == item.first && elementOfItem(list, item.second) == target)
			return static_cast<fw::u32>(item.second) < list->getItemCount() &&
				list->isItemEnabled(static_cast<fw::u32>(item.second));
	}
	const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(target);
	return !control || control->isEnabled();
}

GBuildingNode* GTutorialWay::pageBuilding() const
{
	return m_screen.isPageShown() ? m_screen.getSelectedBuilding()
								  : fw::nodeCast<GBuildingNode>(m_screen.getPage().building.get());
}

const GBuildingConfiguration* GTutorialWay::listedType(const std::pair<fw::s32, fw::s32>& target) const
{
	if (target.second < 0 || !m_screen.getRoot())
		return nullptr;
	const fw::ListNode* list = fw::nodeCast<fw::ListNode>(findNode(m_screen.getRoot(),
		[&](fw::BaseNode* node) { return node->getNameId() == target.first && fw::nodeCast<fw::ListNode>(node); }));
	return list && static_cast<fw::u32>(target.second) < list->getItemCount()
		? dynamic_cast<const GBuildingConfiguration*>(list->getItemObject(static_cast<fw::u32>(target.second)))
		: nullptr;
}

const STutorialChoice* GTutorialWay::choiceOf(const STutorialAnchor& anchor) const
{
	for (const STutorialChoice& choice : m_screen.getChoices())
		if (choice.control &&
			(choice.control == anchor.nearTip.get() ||
				(anchor.nameId != -1 && choice.control->getNameId() == anchor.nameId)))
			return &choice;
	return nullptr;
}

bool GTutorialWay::isEveryChoiceMade() const
{
	const std::vector<STutorialAnchor>& anchors = m_screen.getAnchors();
	if (std::none_of(anchors.begin(), anchors.end(), [&](const STutorialAnchor& anchor) { return choiceOf(anchor); }))
		return false;
	const std::vector<STutorialChoice>& choices = m_screen.getChoices();
	return std::none_of(choices.begin(), choices.end(), [](const STutorialChoice& choice) { return choice.open; });
}

std::vector<SHintArrow> GTutorialWay::hintArrowsOf(const GTutorialHint& hint) const
{
	const std::vector<STutorialAnchor>& anchors = m_screen.getAnchors();
	const bool pageShown = m_screen.isPageShown();
	const bool pressesNothing = hint.getTargets().empty();
	const bool aboutPage = m_screen.getPage().building && pressesNothing;
	// The buildings the arrows point at, as those before have moved off places built on.
	std::vector<const fw::BaseNode*> buildings;
	for (const STutorialAnchor& anchor : anchors)
		buildings.push_back(anchor.building.get());
	const std::vector<STutorialChoice>& choices = m_screen.getChoices();
	// The choices still to press that arrows point at, which no other arrow moves to.
	std::vector<const fw::BaseNode*> chosen;
	for (const STutorialAnchor& anchor : anchors)
		if (const STutorialChoice* choice = choiceOf(anchor))
			if (choice->open)
				chosen.push_back(choice->control);
	std::vector<SHintArrow> arrows(anchors.size());
	for (fw::u32 i = 0; i < anchors.size(); ++i)
	{
		const STutorialAnchor& anchor = anchors[i];
		SHintArrow& arrow = arrows[i];
		const STutorialChoice* choice = choiceOf(anchor);
		if (choice && !choice->open)
		{
			// A choice pressed since: the arrow points at the first still to press that shows, at none once
			// none is left.
			fw::BaseNode* moved = nullptr;
			for (const STutorialChoice& other : choices)
				if (!moved && other.open && other.control && other.control->isShownInTree() &&
					std::find(chosen.begin(), chosen.end(), other.control) == chosen.end())
					moved = other.control;
			if (moved)
				chosen.push_back(moved);
			arrow.node = fw::CRefHolder<fw::BaseNode>(moved);
			arrow.shows = moved != nullptr;
			arrow.movedFrom = fw::CRefHolder<fw::BaseNode>(choice->control);
			continue;
		}
		if (!anchor.isResolved())
		{
			// An arrow of the file at nothing the tutorial knows stands where the file put it; one of a box
			// about its building's page only once it is found there. On a level's street one of a box that
			// waits for no press points at nothing there: a page whose building went, or another page than
			// the one it is about.
			arrow.atFile = true;
			arrow.shows = !aboutPage && !(m_screen.getSite() && pressesNothing);
			arrow.node = anchor.nearTip;
			continue;
		}
		if (GBuildingNode* building = fw::nodeCast<GBuildingNode>(anchor.building.get()))
		{
			// Judged by the building the file's arrow stands on, wherever the arrow has moved since.
			GBuildingNode* fileBuilding = fw::nodeCast<GBuildingNode>(anchor.fileBuilding.get());
			if (!fileBuilding)
				fileBuilding = building;
			const STutorialStartLook* look = m_screen.startLookOf(fileBuilding);
			// Someone else's building it showed to buy is the player's since.
			if (look && !look->owned && !look->emptyPlace && fileBuilding->isOwnedByThePlayer())
				continue;
			// An empty place it showed is built on or sold since: it points at a place still empty, of the same
			// owner, the same spot of it; one empty from the start first, then one a demolition emptied. A place
			// a demolition still clears is no empty place yet: the arrow shows there once it is.
			const auto fits = [&](const GBuildingNode* place)
			{ return isEmptyPlace(place) && place->isVisible() && place->isOwnedByThePlayer() == look->owned; };
			if (look && look->emptyPlace && !fits(building))
			{
				GBuildingNode* moved = nullptr;
				for (const bool emptyAtStart : {true, false})
					for (const STutorialStartLook& other : m_screen.getStartLooks())
					{
						GBuildingNode* place = fw::nodeCast<GBuildingNode>(other.building.get());
						const bool taken = std::find(buildings.begin(), buildings.end(), place) != buildings.end();
						if (!moved && place && other.emptyPlace == emptyAtStart && fits(place) && !taken)
							moved = place;
					}
				if (!moved)
					continue;
				buildings[i] = moved;
				building = moved;
			}
			arrow.node = fw::CRefHolder<fw::BaseNode>(building);
			arrow.shows = building->isShownInTree();
			if (building != fileBuilding)
				arrow.movedFrom = fw::CRefHolder<fw::BaseNode>(fileBuilding);
			continue;
		}
		if (anchor.listId != -1)
		{
			const fw::ListNode* list = fw::nodeCast<fw::ListNode>(m_screen.findShown(anchor.listId));
			arrow.node = fw::CRefHolder<fw::BaseNode>(elementOfItem(list, anchor.item));
			arrow.shows = arrow.node && arrow.node->isShownInTree();
			// A list that shows with no element for the item: the arrow stands where the file put it.
			arrow.atFile = list && !arrow.node;
			arrow.shows = arrow.shows || arrow.atFile;
			continue;
		}
		fw::BaseNode* control = m_screen.findShown(anchor.nameId);
		arrow.node = fw::CRefHolder<fw::BaseNode>(control);
		arrow.shows = control != nullptr;
		// A box about a building's page that points at one of its buttons shows the arrow only while the
		// button takes a press there: not over another page, not once its show started.
		const fw::ButtonNode* button = fw::nodeCast<fw::ButtonNode>(control);
		if (arrow.shows && pressesNothing && m_screen.isOnBuildingPage(control))
			arrow.shows = button && button->isEnabled() && m_screen.getPage().building && pageShown &&
				!m_screen.isLevelPageShown();
	}
	return arrows;
}

const fw::ListNode* GTutorialWay::listOfLack(IGBuildingSite::ELack lack) const
{
	const char* listName = lack == IGBuildingSite::LACKS_MATERIALS                        ? "BuyMaterialsList"
		: lack == IGBuildingSite::LACKS_WORKERS || lack == IGBuildingSite::AWAITS_WORKERS ? "TrainWorkersList"
																						  : nullptr;
	if (!listName || !m_screen.getRoot())
		return nullptr;
	const fw::s32 listId = fw::nameId(listName);
	return fw::nodeCast<fw::ListNode>(
		findNode(m_screen.getRoot(), [&](fw::BaseNode* node) { return node->getNameId() == listId; }));
}

bool GTutorialWay::canGet(IGBuildingSite::ELack lack, const IGBuildingSite::SStepCost& step) const
{
	const IGBuildingSite* site = m_screen.getSite();
	const GLevelConfiguration* configuration = site ? site->getLevelConfiguration() : nullptr;
	const fw::ListNode* list = listOfLack(lack);
	if (!configuration || !list)
		return false;
	const bool workers = lack != IGBuildingSite::LACKS_MATERIALS;
	const fw::core::array<fw::CRefHolder<GPurchaseOffer>>& offers =
		workers ? configuration->getWorkersOffers() : configuration->getMaterialsOffers();
	for (fw::u32 i = 0; i < offers.size(); ++i)
		if (site->offerBrings(offers[i].get(), workers, step))
			return true;
	return false;
}

std::vector<SWayArrow> GTutorialWay::arrowsToLack(IGBuildingSite::ELack lack,
	const IGBuildingSite::SStepCost& step) const
{
	std::vector<SWayArrow> arrows;
	const fw::ListNode* list = listOfLack(lack);
	if (!list || !canGet(lack, step))
		return arrows;
	const fw::BaseNode* page = tabPageOf(list);
	if (page && !page->isShownInTree())
	{
		fw::BaseNode* tab = tabButtonOf(page);
		if (tab && tab->isShownInTree())
			arrows.push_back(arrowAt(tab));
	}
	else if (list->isShownInTree())
	{
		const bool workers = lack != IGBuildingSite::LACKS_MATERIALS;
		for (fw::u32 i = 0; i < list->getElementCount(); ++i)
		{
			fw::BaseNode* element = list->getElement(i);
			const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(element);
			const fw::s32 item = list->getTopItem() + static_cast<fw::s32>(i);
			const bool enabled = item >= 0 && static_cast<fw::u32>(item) < list->getItemCount() &&
				list->isItemEnabled(static_cast<fw::u32>(item));
			const GPurchaseOffer* offer = enabled
				? dynamic_cast<const GPurchaseOffer*>(list->getItemObject(static_cast<fw::u32>(item)))
				: nullptr;
			if (element && element->isShownInTree() && (!control || control->isEnabled()) && offer &&
				m_screen.getSite()->offerBrings(offer, workers, step))
			{
				arrows.push_back(arrowAt(element));
				break;
			}
		}
	}
	return arrows;
}

std::vector<SWayArrow> GTutorialWay::arrowsAtWayBack(bool pageShown, bool levelPageShown) const
{
	// The furthest step of the way that shows: the earlier ones led to it.
	const std::vector<STutorialWayStep>& wayBack = m_screen.getPage().wayBack;
	for (auto step = wayBack.rbegin(); step != wayBack.rend(); ++step)
		if (fw::BaseNode* control = m_screen.findShown(step->nameId))
			return arrowsAt(control, step->spots);
	// The page shows a view of its own over the target (a build list over the kinds): its Back leads there.
	fw::BaseNode* back = pageShown && !levelPageShown ? findShownBack() : nullptr;
	if (back)
		return {arrowAt(back)};
	return {};
}

fw::BaseNode* GTutorialWay::findShownBack() const
{
	static const fw::s32 backName = fw::nameId("BackToBuildButton");
	fw::BaseNode* back = m_screen.findShown(backName);
	return back && m_screen.isOnBuildingPage(back) ? back : nullptr;
}

std::vector<fw::BaseNode*> GTutorialWay::findShownBidAnswers() const
{
	static const fw::s32 acceptName = fw::nameId("AcceptSellOfferButton");
	static const fw::s32 declineName = fw::nameId("DeclineSellOfferButton");
	std::vector<fw::BaseNode*> answers;
	for (const fw::s32 name : {acceptName, declineName})
		if (fw::BaseNode* answer = m_screen.findShown(name))
			if (const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(answer))
				if (control->isEnabled() && m_screen.isOnBuildingPage(answer))
					answers.push_back(answer);
	return answers;
}

fw::BaseNode* GTutorialWay::findShownAnswer() const
{
	return findNode(m_screen.getRoot(),
		[&](fw::BaseNode* node)
		{
			const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(node);
			return control && isPageAnswerButtonNode(node) && control->isEnabled() && node->isShownInTree() &&
				m_screen.isOnBuildingPage(node);
		});
}

fw::BaseNode* GTutorialWay::findShownKeep() const
{
	const GBuildingNode* selected = m_screen.getSelectedBuilding();
	if (!selected || !selected->isOwnedByThePlayer() || !selected->isForSale())
		return nullptr;
	static const fw::s32 sellName = fw::nameId("SellButton");
	fw::BaseNode* sell = m_screen.findShown(sellName);
	const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(sell);
	return control && control->isEnabled() && m_screen.isOnBuildingPage(sell) ? sell : nullptr;
}
