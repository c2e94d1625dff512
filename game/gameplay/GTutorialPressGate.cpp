#include "gameplay/GTutorialPressGate.h"

#include "core/BaseNode.h"
#include "core/CEventInput.h"
#include "core/CEventNode.h"
#include "core/CNameTable.h"
#include "core/ControlNode.h"
#include "core/KeyCodes.h"
#include "core/NodeCasts.h"
#include "gameplay/GTutorialAction.h"
#include "gameplay/GTutorialArrowClicks.h"
#include "gameplay/GTutorialHint.h"
#include "gameplay/IGTutorialScreen.h"
#include "gameplay/TutorialNodes.h"
#include "level/buildings/GBuildingNode.h"
#include "level/buildings/IGBuildingSite.h"
#include "level/scene/LevelServices.h"

#include <algorithm>

using tutorialnodes::pressedNode;

void GTutorialPressGate::buttonDown(const SWay& way)
{
	m_wayAtDown = way;
	m_pressesLetThrough.clear();
}

void GTutorialPressGate::pressBegun(fw::CEvent* event, const SWay& way)
{
	fw::BaseNode* node = static_cast<fw::CEventNodePressedPreview*>(event)->getNode();
	// A list's item lands as a press of its list.
	for (const fw::BaseNode* at = node; at; at = at->getParent())
		if (passesBy(way, at) || passesBy(m_wayAtDown, at))
		{
			m_pressesLetThrough.emplace_back(node);
			return;
		}
}

GTutorialPressGate::SPress GTutorialPressGate::classify(const GTutorialHint& hint, fw::CEvent* event,
	const SWay& way) const
{
	SPress press;
	const fw::s32 type = event->getTypeId();
	if (type == fw::EVENT_TYPE_INPUT_KEY_DOWN || type == fw::EVENT_TYPE_INPUT_KEY_UP)
	{
		if (static_cast<fw::CEventInputKeyboard*>(event)->Key == fw::KEY_RETURN && m_screen.getBox().enterConfirms)
			press.kind = KIND_ENTER_ON_BOX;
		return press;
	}
	press.node = pressedNode(event);
	if (!press.node)
		return press;
	press.ofNode = type == fw::EVENT_TYPE_NODE_PRESSED;
	if (press.ofNode)
	{
		static const fw::s32 skipName = fw::nameId("SkipTutorialButton");
		static const fw::s32 menuName = fw::nameId("MenuButton");
		static const fw::s32 buttonName = fw::nameId("Button");
		const STutorialBox box = m_screen.getBox();
		const fw::s32 name = press.node->getNameId();
		if (box.early && (press.node == box.skip || press.node == box.confirm))
			press.kind = KIND_BOX_EARLY;
		else if (name == skipName)
			press.kind = KIND_SKIP;
		else if (name == menuName)
			press.kind = KIND_MENU;
		else if (hint.MessageBox && name == buttonName)
			press.kind = KIND_BOX_OK;
	}
	// Where it stands, for every kind: the arrows' judgement (showsTheWayOn) weighs what the way makes of
	// whatever lies at their tips.
	press.onBuildingPage = m_screen.isOnBuildingPage(press.node);
	press.onLevelPage = m_screen.isOnLevelPage(press.node);
	press.answersAlert = isAnswerToAlert(event, m_screen.getSite());
	press.alertAnswerButton = isAlertAnswerButton(press.node);
	press.listed = isListed(way, press.node);
	for (const fw::CRefHolder<fw::BaseNode>& begun : m_pressesLetThrough)
		for (const fw::BaseNode* at = begun.get(); at && !press.begunThrough; at = at->getParent())
			press.begunThrough = at == press.node;
	return press;
}

GTutorialPressGate::EPressVerdict GTutorialPressGate::decide(const GTutorialHint& hint, const SPress& press,
	const SWay& way) const
{
	switch (press.kind)
	{
	case KIND_BOX_EARLY:
		return PRESS_HELD;
	case KIND_SKIP:
	case KIND_BOX_OK:
	case KIND_ENTER_ON_BOX:
		return PRESS_BOX_OWN;
	case KIND_MENU:
		return PRESS_PAST_HINT;
	case KIND_SCENE:
		break;
	}
	const EPressVerdict byWay = wayOf(press, way);
	// Where the screen shows no way on, nothing is held back: the hint's actions count what they wait for,
	// and the scene has every press. Asked only of a press that would be held otherwise.
	if (byWay == PRESS_THROUGH || !press.node || !showsTheWayOn(hint, way))
		return PRESS_THROUGH;
	return byWay;
}

GTutorialPressGate::EPressVerdict GTutorialPressGate::wayOf(const SPress& press, const SWay& way) const
{
	const bool answerPasses = answersPass(way) && press.answersAlert;
	// A hint that waits for a press on its building's page counts nothing pressed on another's, where only
	// the answers to the street go on.
	if (way.otherPageHeld && press.onBuildingPage)
		return answerPasses ? PRESS_PAST_HINT : PRESS_HELD;
	if (!press.node)
		return PRESS_TO_HINT;
	// The way as it is, or as it was when the press began.
	const bool passes = answerPasses || (way.alertAnswersPass && press.ofNode && press.alertAnswerButton) ||
		(way.levelPagesPass && press.onLevelPage) || press.begunThrough || (press.ofNode && press.listed);
	return passes ? PRESS_THROUGH : PRESS_TO_HINT;
}

bool GTutorialPressGate::offer(GTutorialHint& hint, fw::CEvent* event, const SPress& press, EPressVerdict verdict,
	fw::CRefHolder<fw::BaseNode>& completing)
{
	const bool passed = verdict != PRESS_TO_HINT;
	bool wasComplete = false;
	for (fw::u32 i = 0; i < hint.Actions.size(); ++i)
		wasComplete = wasComplete || hint.Actions[i]->isComplete();
	bool consumed = false;
	bool heldBack = false;
	bool complete = false;
	// The actions see what goes through too, and count it where it is their target.
	for (fw::u32 i = 0; i < hint.Actions.size(); ++i)
	{
		const fw::CRefHolder<GTutorialAction> action = hint.Actions[i];
		if (action->onEvent(event) && !passed)
			consumed = true;
		if (action->takeHeldBack() && !passed)
			heldBack = true;
		complete = complete || action->isComplete();
	}
	if (heldBack)
		holdBack(event);
	if (consumed || event->getTypeId() != fw::EVENT_TYPE_NODE_PRESSED)
		return consumed;
	fw::BaseNode* pressed = static_cast<fw::CEventNodePressed*>(event)->getNode();
	const bool completes = complete && !wasComplete;
	// The press that ends the hint leads the way to the next one's page.
	if (completes)
		completing = fw::CRefHolder<fw::BaseNode>(pressed);
	// A press of a building that holds a letter only collects the letter. Where the tutorial asked for
	// it (the hint's target, or the building the way leads to) the press is given again, so that its page
	// opens as the arrow promised.
	GBuildingNode* building = fw::nodeCast<GBuildingNode>(pressed);
	const IGBuildingSite* site = m_screen.getSite();
	if (building && site && site->hasMoneyLetter(building) && (completes || press.listed))
	{
		const fw::CRefHolder<fw::CEvent> again = fw::adoptRef<fw::CEvent>(new fw::CEventNodePressed(building));
		building->postEvent(building, fw::ROUTE_SELF_UP, again.get());
	}
	return false;
}

bool GTutorialPressGate::holdsBack(const GTutorialHint& hint, fw::CEvent* press, const SWay& way) const
{
	const SPress pressed = classify(hint, press, way);
	return holdsBackBy(hint, decide(hint, pressed, way), pressed.node);
}

bool GTutorialPressGate::holdsBackUnderWay(const GTutorialHint& hint, const SPress& press, const SWay& way) const
{
	return holdsBackBy(hint, wayOf(press, way), press.node);
}

bool GTutorialPressGate::holdsBackBy(const GTutorialHint& hint, EPressVerdict verdict, const fw::BaseNode* node)
{
	if (verdict == PRESS_HELD)
		return true;
	if (verdict != PRESS_TO_HINT)
		return false;
	for (fw::u32 i = 0; i < hint.Actions.size(); ++i)
		if (hint.Actions[i]->holdsBackPressOf(node))
			return true;
	return false;
}

bool GTutorialPressGate::showsTheWayOn(const GTutorialHint& hint, const SWay& way) const
{
	// Only an arrow the player can take now: a line, even one that names a wait, or a text that says what
	// the hint waits for, holds no press. While the way waits, the scene has every press.
	fw::BaseNode* root = m_screen.getRoot();
	if (!root)
		return false;
	for (const std::pair<const fw::BaseNode*, fw::BaseNode*>& shown : m_screen.getShownArrows())
	{
		fw::ControlNode* taker = GTutorialArrowClicks::reachedAtTip(root, shown.first, shown.second);
		// A panel or a scene that only keeps the press from what lies under it leads nowhere.
		fw::BaseNode* thing = GTutorialArrowClicks::thingOf(taker, root);
		if (!thing)
			continue;
		const fw::CRefHolder<fw::CEvent> press = fw::adoptRef<fw::CEvent>(new fw::CEventNodePressed(thing));
		if (!holdsBackUnderWay(hint, classify(hint, press.get(), way), way))
			return true;
	}
	return false;
}

bool GTutorialPressGate::isListed(const SWay& way, const fw::BaseNode* node)
{
	return std::any_of(way.passes.begin(), way.passes.end(),
		[&](const fw::CRefHolder<fw::BaseNode>& passed) { return passed.get() == node; });
}

bool GTutorialPressGate::passesBy(const SWay& way, const fw::BaseNode* node) const
{
	return (way.levelPagesPass && m_screen.isOnLevelPage(node)) || isListed(way, node);
}

bool GTutorialPressGate::holdBack(fw::CEvent* event)
{
	if (m_lastHeldBack.get() != event)
	{
		m_lastHeldBack = fw::CRefHolder<fw::CEvent>(event);
		levelservices::playCue(m_screen.getRoot(), "ButtonMissed");
		m_screen.markHeldBack(event);
	}
	return true;
}
