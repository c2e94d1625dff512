#include "gameplay/GTutorialPressGate.h"

#include "core/BaseNode.h"
#include "core/CEventNode.h"
#include "core/ControlNode.h"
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

bool GTutorialPressGate::offer(GTutorialHint& hint, fw::CEvent* event, const SWay& way,
	fw::CRefHolder<fw::BaseNode>& completing)
{
	const IGBuildingSite* site = m_screen.getSite();
	// Where the screen shows no way on, nothing is held back: the hint's actions count what they wait
	// for, and the scene has every press. Asked only of a press that would be held otherwise.
	// A hint that waits for a press on its building's page counts nothing pressed on another's, where
	// only the answers to the street go on.
	if (way.otherPageHeld && isOnBuildingPage(event) && showsTheWayOn(hint, way))
		return answersPass(way) && isAnswerToAlert(event, site) ? false : holdBack(event);
	const bool passed = wayPasses(event, way) || !pressedNode(event) || !showsTheWayOn(hint, way);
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
	if (building && site && site->hasMoneyLetter(building) && (completes || isListed(way, building)))
	{
		const fw::CRefHolder<fw::CEvent> again = fw::adoptRef<fw::CEvent>(new fw::CEventNodePressed(building));
		building->postEvent(building, fw::ROUTE_SELF_UP, again.get());
	}
	return false;
}

bool GTutorialPressGate::holdsBack(const GTutorialHint& hint, fw::CEvent* press, const SWay& way) const
{
	return holdsBackUnderWay(hint, press, way) && showsTheWayOn(hint, way);
}

bool GTutorialPressGate::holdsBackUnderWay(const GTutorialHint& hint, fw::CEvent* press, const SWay& way) const
{
	if (way.otherPageHeld && isOnBuildingPage(press))
		return !(answersPass(way) && isAnswerToAlert(press, m_screen.getSite()));
	if (wayPasses(press, way))
		return false;
	const fw::BaseNode* node = pressedNode(press);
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
		if (!holdsBackUnderWay(hint, press.get(), way))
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

bool GTutorialPressGate::wayPasses(fw::CEvent* event, const SWay& way) const
{
	const fw::BaseNode* node = pressedNode(event);
	if (!node)
		return false;
	if (answersPass(way) && isAnswerToAlert(event, m_screen.getSite()))
		return true;
	if (way.alertAnswersPass && event->getTypeId() == fw::EVENT_TYPE_NODE_PRESSED && isAlertAnswerButton(node))
		return true;
	if (way.levelPagesPass && m_screen.isOnLevelPage(node))
		return true;
	for (const fw::CRefHolder<fw::BaseNode>& begun : m_pressesLetThrough)
		for (const fw::BaseNode* at = begun.get(); at; at = at->getParent())
			if (at == node)
				return true;
	return event->getTypeId() == fw::EVENT_TYPE_NODE_PRESSED && isListed(way, node);
}

bool GTutorialPressGate::isOnBuildingPage(fw::CEvent* event) const
{
	const fw::BaseNode* node = pressedNode(event);
	return node && m_screen.isOnBuildingPage(node);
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
