#include "gameplay/GTutorialController.h"

#include "core/BaseNode.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CEventNode.h"
#include "core/CNameTable.h"
#include "core/ControlNode.h"
#include "core/KeyCodes.h"
#include "core/NodeCasts.h"
#include "core/SServices.h"
#include "level/buildings/GBuildingNode.h"
#include "level/buildings/IGBuildingSite.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GGameMessages.h"
#include "level/scene/GGameLevelScene.h"
#include "level/scene/LevelServices.h"
#include "level/works/GServeWork.h"
#include "platform/CDeviceStub.h"
#include "widgets/ButtonNode.h"
#include "widgets/CEventList.h"
#include "widgets/ListNode.h"
#include "widgets/SceneManager.h"
#include "widgets/TabSceneNode.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/TextNode.h"

#include <algorithm>
#include <functional>

namespace
{
const fw::f32 ARROWS_Z = 2000.f;
const fw::f32 WINDOW_Z = 1999.f;
const fw::f32 TEXT_Z = 1.f;
const fw::f32 SKIP_BUTTON_BELOW_TEXT = 85.f;
// The arrow template's picture: 48 wide, hanging 64 from its tip.
const fw::f32 ARROW_LENGTH = 64.f;
const fw::f32 ARROW_WIDTH = 48.f;
// The lines a running hint's box shows in place of its text while the page holds its target back.
const wchar_t* const LINE_ANSWER_FIRST = L"%Tutorial_AnswerFirst%";
const wchar_t* const LINE_WORK_FIRST = L"%Tutorial_WorkFirst%";
const wchar_t* const LINE_SERVE_FIRST = L"%Tutorial_ServeFirst%";
const wchar_t* const LINE_LACKS_MATERIALS = L"%Tutorial_AnswerLacksMaterials%";
const wchar_t* const LINE_MATERIALS_COMING = L"%Tutorial_MaterialsComing%";
const wchar_t* const LINE_LACKS_WORKERS = L"%Tutorial_AnswerLacksWorkers%";
const wchar_t* const LINE_LACKS_SERVER = L"%Tutorial_AnswerLacksServer%";
const wchar_t* const LINE_ON_SALE = L"%Tutorial_TargetOnSale%";
const wchar_t* const LINE_CANNOT_YET = L"%Tutorial_TargetCannotYet%";
const wchar_t* const LINE_WAY_BACK = L"%Tutorial_WayBack%";
// How far beside a node an arrow's tip may stand and still point at it.
const fw::f32 ARROW_REACH = 16.f;

bool isPressOf(fw::CEvent* event, fw::s32 nameId)
{
	if (event->getTypeId() != fw::EVENT_TYPE_NODE_PRESSED)
		return false;
	const fw::BaseNode* node = static_cast<fw::CEventNodePressed*>(event)->getNode();
	return node && node->getNameId() == nameId;
}

// The arrows' layer, which also tells the guard when a frame draws the controller's nodes: the owner
// collects it for drawing every frame it draws, visible or not.
class CArrowLayer : public fw::BaseNode
{
public:
	CArrowLayer(fw::BaseNode* owner, SPressGuard* guard) :
		fw::BaseNode(fw::ContentReference(nullptr, ""), owner, owner->getSceneManager()), m_guard(guard)
	{
	}
	void forgetGuard() { m_guard = nullptr; }

protected:
	void onCollected() override
	{
		if (m_guard)
			m_guard->frameDrawn();
	}

private:
	SPressGuard* m_guard;
};

// The pressed node of a press, or the list of a list item's press; null for other events.
fw::BaseNode* pressedNode(fw::CEvent* event)
{
	if (event->getTypeId() == fw::EVENT_TYPE_NODE_PRESSED)
		return static_cast<fw::CEventNodePressed*>(event)->getNode();
	if (event->getTypeId() == fw::EVENT_TYPE_LIST_ITEM_PRESSED)
		return static_cast<fw::CEventListItemPressed*>(event)->getList();
	return nullptr;
}

// The page of a tab scene the node stands on, which shows the page of the selected building or one
// of the level's own; null for the tab buttons beside the pages and anything else.
const fw::BaseNode* tabPageOf(const fw::BaseNode* node)
{
	for (const fw::BaseNode* at = node; at && at->getParent(); at = at->getParent())
		if (const fw::TabSceneNode* tabs = fw::nodeCast<fw::TabSceneNode>(at->getParent()))
			for (fw::s32 i = 0; i < tabs->getTabsCount(); ++i)
				if (tabs->getPage(i) == at)
					return at;
	return nullptr;
}

// The first node under the root, itself first, that the test accepts; null when none does.
fw::BaseNode* findNode(fw::BaseNode* root, const std::function<bool(fw::BaseNode*)>& accept)
{
	if (!root || accept(root))
		return root;
	const fw::core::array<fw::BaseNode*>& children = root->getChildren();
	for (fw::u32 i = 0; i < children.size(); ++i)
		if (fw::BaseNode* found = findNode(children[i], accept))
			return found;
	return nullptr;
}

// Whether the hint waits for a press and holds back the others.
bool waitsForPress(const GTutorialHint& hint)
{
	for (fw::u32 i = 0; i < hint.Actions.size(); ++i)
		if (hint.Actions[i]->waitsForPress())
			return true;
	return false;
}

fw::core::array<fw::s32> targetsOf(const GTutorialHint& hint)
{
	fw::core::array<fw::s32> names;
	for (fw::u32 i = 0; i < hint.Actions.size(); ++i)
		hint.Actions[i]->collectTargets(names);
	return names;
}

// The node's area in the window as the last frame placed it.
fw::core::rect<fw::f32> drawnArea(const fw::BaseNode* node)
{
	fw::core::vector3df a(0.f, 0.f, 0.f);
	fw::core::vector3df b(node->getBounds().X, node->getBounds().Y, 0.f);
	node->getAbsoluteTransformation().transformVect(a);
	node->getAbsoluteTransformation().transformVect(b);
	fw::core::rect<fw::f32> area(a.X, a.Y, b.X, b.Y);
	area.repair();
	return area;
}

// How far the point lies outside the area; 0 inside it.
fw::f32 distanceTo(const fw::core::rect<fw::f32>& area, const fw::core::vector2df& point)
{
	const fw::f32 dx = fw::core::max_(area.UpperLeftCorner.X - point.X, 0.f, point.X - area.LowerRightCorner.X);
	const fw::f32 dy = fw::core::max_(area.UpperLeftCorner.Y - point.Y, 0.f, point.Y - area.LowerRightCorner.Y);
	return fw::core::vector2df(dx, dy).getLength();
}

// An empty building place that no work is turning into a building yet.
bool isEmptyPlace(const fw::BaseNode* node)
{
	static const fw::s32 placeName = fw::nameId("BuildingPlace");
	const GBuildingNode* building = fw::nodeCast<GBuildingNode>(node);
	return building && building->getType() && building->getType()->Name == placeName &&
		building->getWorkCode() == GBuildingNode::WORK_NONE;
}

// The tab button that shows the page, and the tab scene both stand in; null for a node on no page.
fw::BaseNode* tabButtonOf(const fw::BaseNode* page)
{
	const fw::TabSceneNode* tabs = page ? fw::nodeCast<fw::TabSceneNode>(page->getParent()) : nullptr;
	for (fw::s32 i = 0; tabs && i < tabs->getTabsCount(); ++i)
		if (tabs->getPage(i) == page)
			return tabs->getTabButton(i);
	return nullptr;
}

void detach(fw::CRefHolder<fw::BaseNode>& node)
{
	if (!node)
		return;
	if (fw::BaseNode* parent = node->getParent())
		parent->removeChild(node.get());
	node = fw::CRefHolder<fw::BaseNode>();
}
} // namespace

const std::vector<const wchar_t*>& GTutorialController::getWayLines()
{
	static const std::vector<const wchar_t*> lines = {LINE_ANSWER_FIRST, LINE_WORK_FIRST, LINE_SERVE_FIRST,
		LINE_LACKS_MATERIALS, LINE_MATERIALS_COMING, LINE_LACKS_WORKERS, LINE_LACKS_SERVER, LINE_ON_SALE,
		LINE_CANNOT_YET, LINE_WAY_BACK};
	return lines;
}

GTutorialController::GTutorialController(fw::BaseNode* owner, fw::BaseNode* templateCollection) : m_owner(owner)
{
	setEventMask(fw::EVENT_CATEGORY_KEYBOARD | fw::EVENT_CATEGORY_MOUSE | fw::EVENT_CATEGORY_NODE);
	fw::TemplateCollectionNode* templates = fw::nodeCast<fw::TemplateCollectionNode>(templateCollection);
	if (!owner || !templates)
		return;
	m_arrowNode = fw::adoptRef<fw::BaseNode>(new CArrowLayer(owner, &m_pressGuard));
	m_arrowNode->setPosition(fw::core::vector3df(0.f, 0.f, ARROWS_Z));
	m_arrowTemplate = fw::CRefHolder<fw::BaseNode>(templates->getTemplate(fw::nameId("TutorialArrow")));
	fw::BaseNode* windowTemplate = templates->getTemplate(fw::nameId("TutorialWindow"));
	if (!windowTemplate)
		return;
	m_window = fw::CRefHolder<fw::BaseNode>(windowTemplate->clone(owner, owner->getSceneManager()));
	if (!m_window)
		return;
	// The copy takes the owner's scene manager as a node loaded with the scene would.
	const fw::CRefHolder<fw::CEventNodeAttached> attached =
		fw::adoptRef(new fw::CEventNodeAttached(owner->getSceneManager()));
	m_window->routeEvent(fw::ROUTE_SELF_DOWN, attached.get());
	m_window->setVisible(false);
	m_text = fw::nodeCast<fw::TextNode>(m_window->findChildByNameId(fw::nameId("Text"), 0));
	m_skipButton = fw::nodeCast<fw::ButtonNode>(m_window->findChildByNameId(fw::nameId("SkipTutorialButton"), 0));
	if (m_skipButton)
		m_skipHighlight = m_skipButton->findChildByNameId(fw::nameId("bg"), 0);
	m_confirmButton = m_window->findChildByNameId(fw::nameId("Button"), 0);
	m_hints = fw::adoptRef(new GTutorialHintList);
}

GTutorialController::~GTutorialController()
{
	removeNodes();
}

bool GTutorialController::load(fw::IXMLReader* reader, fw::CEventReceiver* levelReceiver)
{
	m_level = levelReceiver;
	m_site = dynamic_cast<const IGBuildingSite*>(levelReceiver);
	return m_hints && readTutorial(m_hints.get(), reader);
}

void GTutorialController::start()
{
	m_currentHint = 0;
	m_pageBuilding = fw::CRefHolder<fw::BaseNode>();
	m_pageBuildingOwned = false;
	m_pageArrows.set_used(0);
	m_wayBack.clear();
	m_emptyPlaces.clear();
	m_othersBuildings.clear();
	if (m_site)
		for (GBuildingNode* building : levelservices::items(m_site->getBuildings()))
		{
			if (isEmptyPlace(building))
				m_emptyPlaces.push_back(fw::CRefHolder<fw::BaseNode>(building));
			else if (!building->isOwnedByThePlayer())
				m_othersBuildings.push_back(fw::CRefHolder<fw::BaseNode>(building));
		}
	if (!m_hints || !m_owner)
		return;
	if (fw::CDeviceStub* stub = device())
		stub->addEventReceiver(this, 0);
	showHintWindow();
}

void GTutorialController::stop()
{
	if (fw::CDeviceStub* stub = device())
		stub->removeEventReceiver(this);
	if (m_hints)
		m_currentHint = static_cast<fw::s32>(m_hints->Hints.size());
	update(0);
}

bool GTutorialController::hasCurrentHint() const
{
	return m_hints && m_currentHint >= 0 && static_cast<fw::u32>(m_currentHint) < m_hints->Hints.size();
}

GTutorialHint* GTutorialController::currentHint() const
{
	return hasCurrentHint() ? m_hints->Hints[static_cast<fw::u32>(m_currentHint)].get() : nullptr;
}

bool GTutorialController::update(fw::u32 ms)
{
	m_pressGuard.advance(ms);
	if (!hasCurrentHint())
	{
		removeNodes();
		return false;
	}
	if (m_updating)
		return true;
	m_updating = true;
	// The hint's actions may send requests whose answers come back here; the hint stays alive.
	const fw::CRefHolder<GTutorialHint> hint(currentHint());
	const fw::CRefHolder<GTutorialHintList> hints = m_hints;
	bool complete = false;
	for (fw::u32 i = 0; i < hint->Actions.size(); ++i)
	{
		const fw::CRefHolder<GTutorialAction> action = hint->Actions[i];
		action->update(ms);
		if (action->isComplete())
			complete = true;
	}
	if (!complete)
		complete = (hint->MessageBox && m_confirmed) || (m_skipTutorial && !hint->Tip) || (m_skipTips && hint->Tip);
	// A hint about a building the player has sold since can no longer be done: the tutorial goes on.
	if (!complete && waitsForPress(*hint) && isPageBuildingLost())
		complete = true;
	// A hint that asks for a tab the player has opened already is done: the page it leads to shows.
	if (!complete)
		if (fw::BaseNode* open = findOpenTabTarget(*hint))
		{
			complete = true;
			m_completingPress = fw::CRefHolder<fw::BaseNode>(open);
		}
	if (complete)
	{
		for (fw::u32 i = 0; i < hint->Actions.size(); ++i)
		{
			const fw::CRefHolder<GTutorialAction> action = hint->Actions[i];
			action->end();
		}
		followCompletingPress(*hint);
		++m_currentHint;
		showHintWindow();
	}
	else
		updateArrows(*hint);
	m_updating = false;
	return true;
}

void GTutorialController::followCompletingPress(const GTutorialHint& hint)
{
	const fw::CRefHolder<fw::BaseNode> pressed = m_completingPress;
	m_completingPress = fw::CRefHolder<fw::BaseNode>();
	if (const GBuildingNode* building = fw::nodeCast<GBuildingNode>(pressed.get()))
	{
		m_pageBuilding = pressed;
		m_pageBuildingOwned = building->isOwnedByThePlayer();
		m_pageArrows = hint.Arrows;
		m_wayBack.clear();
	}
	else if (pressed && m_pageBuilding && isOnBuildingPage(pressed.get()))
	{
		SWayStep step;
		step.nameId = pressed->getNameId();
		step.arrows = hint.Arrows;
		m_wayBack.push_back(step);
	}
	else
	{
		m_pageBuilding = fw::CRefHolder<fw::BaseNode>();
		m_pageArrows.set_used(0);
		m_wayBack.clear();
	}
}

void GTutorialController::showHintWindow()
{
	if (!hasCurrentHint())
		return;
	while (hasCurrentHint())
	{
		const bool tip = currentHint()->Tip;
		if (!(tip ? m_skipTips : m_skipTutorial))
			break;
		++m_currentHint;
	}
	if (!hasCurrentHint())
		return;
	const fw::CRefHolder<GTutorialHint> hint(currentHint());
	m_confirmed = false;
	m_wayLine = nullptr;
	m_enterDown = false;
	m_currentIsTip = hint->Tip;
	m_lastHeldBack = fw::CRefHolder<fw::CEvent>();
	m_completingPress = fw::CRefHolder<fw::BaseNode>();
	hint->begin(m_level);
	if (m_window)
		showWindowFor(*hint);
	showArrowsFor(*hint);
	updateArrows(*hint);
}

void GTutorialController::showWindowFor(const GTutorialHint& hint)
{
	const bool wasVisible = m_window->isVisible();
	if (hint.Text.empty() && !hint.Linnet)
	{
		m_window->setVisible(false);
		return;
	}
	m_window->setPosition(fw::core::vector3df(hint.Position.X, hint.Position.Y, WINDOW_Z));
	m_window->setVisible(true);
	// A new text in a window already up is a new box all the same.
	m_pressGuard.boxShown();
	// A press of it ends only a message-box hint: on any other it would be a button that does nothing.
	if (m_confirmButton)
		m_confirmButton->setVisible(hint.MessageBox);
	if (!wasVisible)
	{
		levelservices::playCue(m_owner, "TutorialWindow");
		m_window->enterState(fw::nameId("NavTo"), nullptr, -1);
	}
	if (!m_text)
		return;
	if (hint.Text.empty())
	{
		m_text->setVisible(false);
		if (m_skipButton)
			m_skipButton->setVisible(false);
		return;
	}
	m_text->setVisible(true);
	m_text->setPosition(fw::core::vector3df(hint.TextPosition.X, hint.TextPosition.Y, TEXT_Z));
	m_text->setState(fw::nameId(hint.TextBgType == 0 ? "Type1" : "Type2"), nullptr);
	m_text->setText(hint.Text);
	if (!m_skipButton)
		return;
	const fw::core::vector3df& at = m_skipButton->getPosition();
	m_skipButton->setPosition(fw::core::vector3df(at.X, hint.TextPosition.Y + SKIP_BUTTON_BELOW_TEXT, at.Z));
	m_skipButton->setVisible(true);
	m_skipButton->setText(hint.Tip ? L"%GamePlay_SkipTipsBtn%" : L"%GamePlay_SkipTutorialBtn%");
}

void GTutorialController::showArrowsFor(const GTutorialHint& hint)
{
	if (!m_arrowNode)
		return;
	m_arrowNode->removeAllChildren();
	m_wayArrows.set_used(0);
	m_wayStep = WAY_NONE;
	if (!m_arrowTemplate)
		return;
	for (fw::u32 i = 0; i < hint.Arrows.size(); ++i)
	{
		fw::BaseNode* arrow = m_arrowTemplate->clone(m_arrowNode.get(), m_arrowNode->getSceneManager());
		if (!arrow)
			continue;
		arrow->setVisible(true);
		arrow->setPosition(hint.Arrows[i].Position);
		arrow->setRotation(hint.Arrows[i].Rotation);
	}
}

void GTutorialController::removeNodes()
{
	// Whatever may still hold the layer, it no longer reaches this controller.
	if (m_arrowNode)
		static_cast<CArrowLayer*>(m_arrowNode.get())->forgetGuard();
	detach(m_arrowNode);
	m_wayArrows.set_used(0);
	m_wayStep = WAY_NONE;
	if (m_window)
	{
		detach(m_window);
		m_text = nullptr;
		m_skipButton = nullptr;
		m_confirmButton = nullptr;
		m_skipHighlight = nullptr;
	}
}

bool GTutorialController::onEvent(fw::CEvent* event)
{
	if (!event || !hasCurrentHint())
		return false;
	static const fw::s32 skipName = fw::nameId("SkipTutorialButton");
	static const fw::s32 buttonName = fw::nameId("Button");
	static const fw::s32 menuName = fw::nameId("MenuButton");
	if (event->getTypeId() == fw::EVENT_TYPE_INPUT_MOUSE_LEFT_DOWN)
		m_pressGuard.pressBegan();
	// Held back from the scene and from the hint alike: it is no answer to this box.
	if (isEarlyPressOfWindow(event))
		return true;
	if (isPressOf(event, skipName))
		return m_window && !m_window->isVisible();
	// The pause menu stays in reach whatever a hint waits for, as it is by Escape: a hint neither
	// holds the press back nor counts it as its answer.
	if (isPressOf(event, menuName))
		return false;
	if (m_skipButton && m_skipHighlight && event->getTypeId() == fw::EVENT_TYPE_INPUT_MOUSE_MOVE)
	{
		const fw::CEventInputMouse* move = static_cast<fw::CEventInputMouse*>(event);
		m_skipHighlight->setVisible(m_skipButton->hitTestSubtree(fw::core::vector3df(static_cast<fw::f32>(move->X),
										static_cast<fw::f32>(move->Y), 0.f)) != nullptr);
		return false;
	}
	const fw::CRefHolder<GTutorialHint> hint(currentHint());
	if (hint->MessageBox && isPressOf(event, buttonName))
	{
		m_confirmed = true;
		sendResume();
		return false;
	}
	if (isEnterOnConfirm(event))
	{
		// Enter is the box's OK, as on every other box: begun while the box shows and past its guard.
		// A held key's repeats are no new press: the guard keeps the time it first went down.
		if (event->getTypeId() == fw::EVENT_TYPE_INPUT_KEY_DOWN)
		{
			if (static_cast<fw::CEventInputKeyboard*>(event)->Repeat)
				return true;
			m_pressGuard.pressBegan();
			m_enterDown = true;
		}
		else if (m_enterDown && !m_pressGuard.isEarly() && !m_confirmed)
		{
			levelservices::playCue(m_owner, "ButtonClick");
			m_confirmed = true;
			sendResume();
		}
		return true;
	}
	return offerToActions(hint.get(), event);
}

bool GTutorialController::offerToActions(GTutorialHint* hint, fw::CEvent* event)
{
	// While the clock runs, a hint never stands between the player and the answer to a building's
	// alert, request or offer, nor between the player and the way back to its own page after one:
	// the press goes on to the level, and counts for the hint only when it is the hint's own target.
	const bool running = hint->leavesLevelRunning();
	const bool answer = running && isAnswerToAlert(event, m_site);
	// A hint that waits for a press on one building's page counts nothing pressed on another's; one
	// that waits for no press holds back only what its own actions do.
	if (waitsForPress(*hint) && isPressOffPage(event))
		return answer ? false : holdBack(event);
	// While the page's answer lacks materials or workers, the level's own pages where the player gets
	// them are the way.
	static const fw::s32 sellName = fw::nameId("SellButton");
	const bool passed = answer || isWayBack(event) || (m_wayStep == WAY_LACK && isOnLevelPage(pressedNode(event))) ||
		(m_wayStep == WAY_UNSELL && isPressOf(event, sellName));
	bool wasComplete = false;
	for (fw::u32 i = 0; i < hint->Actions.size(); ++i)
		wasComplete = wasComplete || hint->Actions[i]->isComplete();
	bool consumed = false;
	bool heldBack = false;
	bool complete = false;
	for (fw::u32 i = 0; i < hint->Actions.size(); ++i)
	{
		const fw::CRefHolder<GTutorialAction> action = hint->Actions[i];
		if (action->onEvent(event) && !passed)
			consumed = true;
		if (action->takeHeldBack() && !passed)
			heldBack = true;
		complete = complete || action->isComplete();
	}
	if (heldBack)
		holdBack(event);
	// The press that ends the hint leads the way to the next one's page.
	if (complete && !wasComplete && !consumed && event->getTypeId() == fw::EVENT_TYPE_NODE_PRESSED)
		m_completingPress = fw::CRefHolder<fw::BaseNode>(static_cast<fw::CEventNodePressed*>(event)->getNode());
	return consumed;
}

bool GTutorialController::holdBack(fw::CEvent* event)
{
	if (m_lastHeldBack.get() != event)
	{
		m_lastHeldBack = fw::CRefHolder<fw::CEvent>(event);
		levelservices::playCue(m_owner, "ButtonMissed");
	}
	return true;
}

bool GTutorialController::isPageShown() const
{
	return !m_pageBuilding || !m_site || m_site->getSelectedBuilding() == m_pageBuilding.get();
}

bool GTutorialController::isPressOffPage(fw::CEvent* event) const
{
	const fw::BaseNode* node = pressedNode(event);
	return node && !isPageShown() && isOnBuildingPage(node);
}

bool GTutorialController::isOnBuildingPage(const fw::BaseNode* node) const
{
	const fw::BaseNode* page = tabPageOf(node);
	return page && m_levelPages.linear_search(page) == -1;
}

bool GTutorialController::isWayBack(fw::CEvent* event) const
{
	if (!m_pageBuilding || event->getTypeId() != fw::EVENT_TYPE_NODE_PRESSED)
		return false;
	const fw::BaseNode* node = static_cast<fw::CEventNodePressed*>(event)->getNode();
	if (!node)
		return false;
	if (node == m_pageBuilding.get())
		return true;
	// Pressed on another building's page, the press is held back before it comes here.
	for (fw::u32 i = 0; i < m_wayBack.size(); ++i)
		if (m_wayBack[i].nameId == node->getNameId())
			return true;
	return false;
}

bool GTutorialController::isOnLevelPage(const fw::BaseNode* node) const
{
	if (!node)
		return false;
	if (const fw::BaseNode* page = tabPageOf(node))
		return m_levelPages.linear_search(page) != -1;
	for (fw::u32 i = 0; i < m_levelPages.size(); ++i)
		if (tabButtonOf(m_levelPages[i]) == node)
			return true;
	return false;
}

bool GTutorialController::isLevelPageShown() const
{
	for (fw::u32 i = 0; i < m_levelPages.size(); ++i)
		if (m_levelPages[i]->isShownInTree())
			return true;
	return false;
}

fw::BaseNode* GTutorialController::findOpenTabTarget(const GTutorialHint& hint) const
{
	if (!m_owner || !waitsForPress(hint))
		return nullptr;
	const fw::core::array<fw::s32> names = targetsOf(hint);
	if (names.empty())
		return nullptr;
	return findNode(m_owner,
		[&](fw::BaseNode* node)
		{
			if (names.linear_search(node->getNameId()) == -1)
				return false;
			const fw::TabSceneNode* tabs = fw::nodeCast<fw::TabSceneNode>(node->getParent());
			if (!tabs || !tabs->isShownInTree())
				return false;
			const fw::s32 active = tabs->getActiveTabIndex();
			const fw::BaseNode* page = tabs->getPage(active);
			return tabs->getTabButton(active) == node && page && page->isShownInTree();
		});
}

bool GTutorialController::isTargetShown(const GTutorialHint& hint, bool* usable) const
{
	if (usable)
		*usable = true;
	const fw::core::array<fw::s32> names = targetsOf(hint);
	const bool pageShown = isPageShown();
	// Arrows without a target to press point at what the page shows.
	if (names.empty() || !m_owner)
		return pageShown;
	bool found = false;
	const fw::BaseNode* shown = findNode(m_owner,
		[&](fw::BaseNode* node)
		{
			if (names.linear_search(node->getNameId()) == -1)
				return false;
			found = true;
			return isShownFor(node, pageShown);
		});
	const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(shown);
	if (usable)
		*usable = !found || (shown && (!control || control->isEnabled()));
	// A target the scene does not hold cannot be judged: its arrows stay.
	return shown || !found;
}

bool GTutorialController::isShownFor(const fw::BaseNode* node, bool pageShown) const
{
	return node->isShownInTree() && (pageShown || !isOnBuildingPage(node));
}

fw::BaseNode* GTutorialController::findShown(fw::s32 nameId) const
{
	const bool pageShown = isPageShown();
	return findNode(m_owner,
		[&](fw::BaseNode* node) { return node->getNameId() == nameId && isShownFor(node, pageShown); });
}

void GTutorialController::updateArrows(const GTutorialHint& hint)
{
	if (!m_arrowNode)
		return;
	bool usable = true;
	const bool shown = isTargetShown(hint, &usable);
	updateWay(hint, shown, usable);
	const fw::core::array<fw::BaseNode*>& arrows = m_arrowNode->getChildren();
	for (fw::u32 i = 0; i < arrows.size(); ++i)
		if (m_wayArrows.linear_search(arrows[i]) == -1)
			arrows[i]->setVisible(shown && (m_wayStep == WAY_NONE || m_wayStep == WAY_CANNOT_YET) &&
				!pointsAtChangedBuilding(arrows[i]) &&
				(!m_pageBuilding || !targetsOf(hint).empty() || pointsAtShownControl(arrows[i])));
}

bool GTutorialController::pointsAtShownControl(const fw::BaseNode* arrow) const
{
	if (!m_arrowNode || !isPageShown() || isLevelPageShown())
		return false;
	const fw::core::vector2df at = tipInWindow(arrow->getPosition());
	return findNode(m_owner,
			   [&](fw::BaseNode* node)
			   {
				   const fw::ButtonNode* button = fw::nodeCast<fw::ButtonNode>(node);
				   return button && button->isEnabled() && node->isShownInTree() && isOnBuildingPage(node) &&
					   distanceTo(drawnArea(node), at) <= ARROW_REACH;
			   }) != nullptr;
}

bool GTutorialController::isPageBuildingLost() const
{
	const GBuildingNode* building = fw::nodeCast<GBuildingNode>(m_pageBuilding.get());
	return building && m_pageBuildingOwned && !building->isOwnedByThePlayer();
}

bool GTutorialController::pointsAtChangedBuilding(const fw::BaseNode* arrow) const
{
	return pointsAtChangedBuilding(arrow->getPosition());
}

bool GTutorialController::pointsAtChangedBuilding(const fw::core::vector3df& position) const
{
	if (!m_arrowNode || !m_site || (m_emptyPlaces.empty() && m_othersBuildings.empty()))
		return false;
	const fw::core::vector2df tip = tipInWindow(position);
	// The building nearest the tip, within the arrow's reach.
	const GBuildingNode* nearest = nullptr;
	fw::f32 nearestDistance = ARROW_REACH;
	for (const GBuildingNode* building : levelservices::items(m_site->getBuildings()))
	{
		const fw::f32 distance = distanceTo(drawnArea(building), tip);
		if (building->isVisible() && distance <= nearestDistance)
		{
			nearest = building;
			nearestDistance = distance;
		}
	}
	const auto listed = [&](const std::vector<fw::CRefHolder<fw::BaseNode>>& list)
	{ return std::any_of(list.begin(), list.end(), [&](const auto& held) { return held.get() == nearest; }); };
	return nearest &&
		((listed(m_emptyPlaces) && !isEmptyPlace(nearest)) ||
			(listed(m_othersBuildings) && nearest->isOwnedByThePlayer()));
}

fw::core::rect<fw::f32> GTutorialController::windowArea() const
{
	fw::core::rect<fw::f32> area(0.f, 0.f, 0.f, 0.f);
	bool any = false;
	if (!m_window || !m_window->isShownInTree())
		return area;
	// What the box draws: its parts, not the window's own bounds, which reach past them.
	std::vector<const fw::BaseNode*> walk;
	for (const fw::BaseNode* part : levelservices::items(m_window->getChildren()))
		walk.push_back(part);
	while (!walk.empty())
	{
		const fw::BaseNode* node = walk.back();
		walk.pop_back();
		if (!node->isVisible())
			continue;
		if (node->getBounds().X > 0.f && node->getBounds().Y > 0.f)
		{
			const fw::core::rect<fw::f32> drawn = drawnArea(node);
			if (any)
			{
				area.addInternalPoint(drawn.UpperLeftCorner);
				area.addInternalPoint(drawn.LowerRightCorner);
			}
			else
				area = drawn;
			any = true;
		}
		for (const fw::BaseNode* child : levelservices::items(node->getChildren()))
			walk.push_back(child);
	}
	return area;
}

fw::core::vector2df GTutorialController::tipInWindow(const fw::core::vector3df& position) const
{
	fw::core::vector3df tip = position;
	m_arrowNode->getAbsoluteTransformation().transformVect(tip);
	return fw::core::vector2df(tip.X, tip.Y);
}

fw::core::array<GTutorialArrow> GTutorialController::arrowsOn(const fw::BaseNode* node,
	const fw::core::array<GTutorialArrow>& arrows) const
{
	fw::core::array<GTutorialArrow> on;
	if (!node || !m_arrowNode)
		return on;
	const fw::core::rect<fw::f32> area = drawnArea(node);
	for (fw::u32 i = 0; i < arrows.size(); ++i)
	{
		if (distanceTo(area, tipInWindow(arrows[i].Position)) <= ARROW_REACH)
			on.push_back(arrows[i]);
	}
	GTutorialArrow made;
	if (on.empty() && arrowAt(node, made))
		on.push_back(made);
	return on;
}

void GTutorialController::updateWay(const GTutorialHint& hint, bool targetShown, bool targetUsable)
{
	fw::s32 step = WAY_NONE;
	fw::core::array<GTutorialArrow> arrows;
	const wchar_t* line = nullptr;
	// Only a hint that waits for a press of something on a page loses its target off screen; one that
	// holds the clock keeps the player on its page.
	if (!targetUsable && m_owner && hint.leavesLevelRunning() && !targetsOf(hint).empty())
	{
		const GBuildingNode* selected = m_site ? m_site->getSelectedBuilding() : nullptr;
		const bool pageShown = isPageShown();
		// The page's building waits for an answer that lacks materials or workers: whatever page shows,
		// the way goes where the player gets them.
		if (pageShown && wayToWhatTheAnswerLacks(selected, arrows, line))
			step = WAY_LACK;
		// Another building's page shows, or one of the level's own: the way starts at the hint's building,
		// wherever the player chose it.
		else if (!targetShown && m_pageBuilding && (!pageShown || isLevelPageShown()))
		{
			step = WAY_BUILDING;
			arrows = arrowsOn(m_pageBuilding.get(), m_pageArrows);
			line = LINE_WAY_BACK;
		}
		else if (!targetShown)
		{
			// The furthest step of the way that shows: the earlier ones led to it.
			for (fw::s32 k = static_cast<fw::s32>(m_wayBack.size()) - 1; k >= 0 && step == WAY_NONE; --k)
				if (fw::BaseNode* control = findShown(m_wayBack[static_cast<fw::u32>(k)].nameId))
				{
					step = k;
					arrows = arrowsOn(control, m_wayBack[static_cast<fw::u32>(k)].arrows);
					line = LINE_WAY_BACK;
				}
		}
		// The page asks for its building's answer first (Serve where Upgrade stands, Repair, Clean): the
		// target shows disabled, or not at all, until it is answered.
		GTutorialArrow made;
		if (step == WAY_NONE && pageShown && awaitsPlayersAnswer(selected))
			if (fw::BaseNode* answer = findNode(m_owner,
					[&](fw::BaseNode* node)
					{
						const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(node);
						return control && isAlertAnswerButton(node) && control->isEnabled() && node->isShownInTree() &&
							isOnBuildingPage(node);
					}))
				if (arrowAt(answer, made))
				{
					step = WAY_ANSWER;
					arrows.push_back(made);
					line = LINE_ANSWER_FIRST;
				}
		// The answer's work runs on the page's building (a repair, guests being served): the target
		// comes back when it ends, and the box says what is at work meanwhile.
		if (step == WAY_NONE && pageShown && selected && selected->getWorkCode() != GBuildingNode::WORK_NONE)
		{
			step = WAY_WORK;
			const fw::s32 work = selected->getWorkCode();
			const bool serving = work == GBuildingNode::WORK_SERVE || work == GBuildingNode::WORK_FEATURE ||
				dynamic_cast<const GServeProgressWork*>(selected->getWork());
			line = serving ? LINE_SERVE_FIRST : LINE_WORK_FIRST;
		}
		// The target shows but takes no press while the page's building waits for nothing: the building is
		// up for sale (Sell again keeps it), or the player cannot afford it yet.
		GTutorialArrow unsell;
		if (step == WAY_NONE && targetShown && pageShown)
		{
			fw::BaseNode* sell = selected && selected->isOwnedByThePlayer() && selected->isForSale()
				? findShown(fw::nameId("SellButton"))
				: nullptr;
			const fw::ControlNode* sellControl = fw::nodeCast<fw::ControlNode>(sell);
			if (sellControl && sellControl->isEnabled() && arrowAt(sell, unsell))
			{
				step = WAY_UNSELL;
				arrows.push_back(unsell);
				line = LINE_ON_SALE;
			}
			else
			{
				step = WAY_CANNOT_YET;
				line = LINE_CANNOT_YET;
			}
		}
	}
	// A hint that asks for a press on an empty place, whose every arrow points at a place built on since,
	// points at a place still empty: any of them does.
	bool placesFilled = !hint.Arrows.empty() && step == WAY_NONE && hint.leavesLevelRunning() && waitsForPress(hint);
	for (fw::u32 i = 0; placesFilled && i < hint.Arrows.size(); ++i)
		placesFilled = pointsAtChangedBuilding(hint.Arrows[i].Position);
	GTutorialArrow toPlace;
	for (fw::u32 i = 0; placesFilled && i < m_emptyPlaces.size(); ++i)
		if (isEmptyPlace(m_emptyPlaces[i].get()) && m_emptyPlaces[i]->isShownInTree() &&
			arrowAt(m_emptyPlaces[i].get(), toPlace))
		{
			step = WAY_PLACE;
			arrows.push_back(toPlace);
			break;
		}
	showWayLine(hint, line);
	showWayArrows(step, arrows);
}

bool GTutorialController::wayToWhatTheAnswerLacks(const GBuildingNode* building,
	fw::core::array<GTutorialArrow>& arrows, const wchar_t*& line) const
{
	const GGameLevelScene* level = dynamic_cast<const GGameLevelScene*>(m_site);
	const GBuildingConfiguration* type = building ? building->getType() : nullptr;
	if (!level || !type || !building->isOwnedByThePlayer() || building->getWorkCode() != GBuildingNode::WORK_NONE)
		return false;
	const GLevelConfiguration* configuration = level->getLevelConfiguration();
	const GLevelEconomy& economy = level->getEconomy();
	const fw::s32 alert = building->getAlert();
	fw::f32 materials = 0.f;
	fw::s32 workers = 0;
	if (alert == GBuildingNode::ALERT_BROKEN || alert == GBuildingNode::ALERT_DIRTY)
	{
		materials = type->getRepairMaterialsCost(configuration);
		workers = type->getRepairWorkersCost(configuration);
	}
	else if (alert == GBuildingNode::ALERT_UNFINISHED)
	{
		materials = type->getBuildMaterialsCost(configuration);
		workers = type->getBuildWorkersCost(configuration);
	}
	else if (GBuildingNode::isRequest(alert))
	{
		// Guests wait for a service that none of the player's buildings can give now.
		if (level->canStartCustomServe(building))
			return false;
		line = LINE_LACKS_SERVER;
		return true;
	}
	else
		return false;
	const char* listName = nullptr;
	if (materials > economy.getMaterials())
	{
		const bool coming = level->isMaterialsDeliveryPending();
		line = coming ? LINE_MATERIALS_COMING : LINE_LACKS_MATERIALS;
		listName = coming ? nullptr : "BuyMaterialsList";
	}
	else if (workers > economy.getFreeWorkers())
	{
		line = LINE_LACKS_WORKERS;
		listName = "TrainWorkersList";
	}
	else
		return false;
	// The tab of the list's page until the page shows, then the list's first item that takes a press.
	const fw::s32 listId = listName ? fw::nameId(listName) : -1;
	const fw::ListNode* list = fw::nodeCast<fw::ListNode>(
		listName ? findNode(m_owner, [&](fw::BaseNode* node) { return node->getNameId() == listId; }) : nullptr);
	const fw::BaseNode* page = tabPageOf(list);
	GTutorialArrow made;
	if (page && !page->isShownInTree())
	{
		const fw::BaseNode* tab = tabButtonOf(page);
		if (tab && tab->isShownInTree() && arrowAt(tab, made))
			arrows.push_back(made);
	}
	else if (list && list->isShownInTree())
		for (fw::u32 i = 0; i < list->getElementCount(); ++i)
		{
			const fw::BaseNode* element = list->getElement(i);
			const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(element);
			if (element && element->isShownInTree() && (!control || control->isEnabled()))
			{
				if (arrowAt(element, made))
					arrows.push_back(made);
				break;
			}
		}
	return true;
}

void GTutorialController::showWayArrows(fw::s32 step, const fw::core::array<GTutorialArrow>& arrows)
{
	if (step != m_wayStep || arrows.size() != m_wayArrows.size())
	{
		for (fw::u32 i = 0; i < m_wayArrows.size(); ++i)
			m_arrowNode->removeChild(m_wayArrows[i]);
		m_wayArrows.set_used(0);
		m_wayStep = step;
		for (fw::u32 i = 0; m_arrowTemplate && i < arrows.size(); ++i)
			if (fw::BaseNode* arrow = m_arrowTemplate->clone(m_arrowNode.get(), m_arrowNode->getSceneManager()))
				m_wayArrows.push_back(arrow);
	}
	// Placed again every update: a page's button is placed by the frame that first draws it.
	for (fw::u32 i = 0; i < m_wayArrows.size(); ++i)
	{
		m_wayArrows[i]->setVisible(true);
		m_wayArrows[i]->setPosition(arrows[i].Position);
		m_wayArrows[i]->setRotation(arrows[i].Rotation);
	}
}

void GTutorialController::showWayLine(const GTutorialHint& hint, const wchar_t* line)
{
	if (line == m_wayLine)
		return;
	m_wayLine = line;
	if (m_text && m_text->isVisible())
		m_text->setText(line ? fw::core::stringw(line) : hint.Text);
}

bool GTutorialController::arrowAt(const fw::BaseNode* node, GTutorialArrow& arrow) const
{
	fw::core::matrix4 toLayer;
	if (!node || !m_arrowNode || !m_arrowNode->getAbsoluteTransformation().getInverse(toLayer))
		return false;
	const fw::core::rect<fw::f32> target = drawnArea(node);
	const fw::core::vector3df scale = m_arrowNode->getAbsoluteTransformation().getScale();
	// The arrow's picture hangs from its tip: ARROW_LENGTH along its way in, ARROW_WIDTH across.
	const fw::f32 length = ARROW_LENGTH * scale.Y, half = ARROW_WIDTH / 2.f * scale.X;
	const fw::core::vector2df middle = target.getCenter();
	struct SWay
	{
		fw::core::vector2df tip;
		fw::core::rect<fw::f32> area;
		fw::f32 degrees;
	};
	// From above first, as the tutorial files point at buttons; then from the left, the right and below.
	const SWay ways[] = {
		{fw::core::vector2df(middle.X, target.UpperLeftCorner.Y),
			fw::core::rect<fw::f32>(middle.X - half, target.UpperLeftCorner.Y - length, middle.X + half,
				target.UpperLeftCorner.Y),
			0.f},
		{fw::core::vector2df(target.UpperLeftCorner.X, middle.Y),
			fw::core::rect<fw::f32>(target.UpperLeftCorner.X - length, middle.Y - half, target.UpperLeftCorner.X,
				middle.Y + half),
			270.f},
		{fw::core::vector2df(target.LowerRightCorner.X, middle.Y),
			fw::core::rect<fw::f32>(target.LowerRightCorner.X, middle.Y - half, target.LowerRightCorner.X + length,
				middle.Y + half),
			90.f},
		{fw::core::vector2df(middle.X, target.LowerRightCorner.Y),
			fw::core::rect<fw::f32>(middle.X - half, target.LowerRightCorner.Y, middle.X + half,
				target.LowerRightCorner.Y + length),
			180.f},
	};
	// The first way whose picture hides no other button that shows, nor lies under the box: an arrow
	// over a button reads as pointing at it, and one under the box is not seen, which is the worse.
	const fw::core::rect<fw::f32> box = windowArea();
	// A way a quarter of whose picture or more lies under the box.
	const auto underBox = [&](const SWay& way)
	{
		if (box.getArea() <= 0.f || !box.isRectCollided(way.area))
			return false;
		fw::core::rect<fw::f32> covered = way.area;
		covered.clipAgainst(box);
		return covered.getArea() * 4.f >= way.area.getArea();
	};
	const auto hidesButton = [&](const SWay& way)
	{
		return findNode(m_owner,
				   [&](fw::BaseNode* other)
				   {
					   if (!fw::nodeCast<fw::ButtonNode>(other) || other == node || !other->isShownInTree())
						   return false;
					   for (const fw::BaseNode* at = node; at; at = at->getParent())
						   if (at == other)
							   return false;
					   for (const fw::BaseNode* at = other; at; at = at->getParent())
						   if (at == node || at == m_window.get() || at == m_arrowNode.get())
							   return false;
					   return drawnArea(other).isRectCollided(way.area);
				   }) != nullptr;
	};
	// The first way clear of both; else the first the box leaves in sight; else the first.
	const SWay* chosen = nullptr;
	for (const SWay& way : ways)
		if (!chosen && !underBox(way) && !hidesButton(way))
			chosen = &way;
	for (const SWay& way : ways)
		if (!chosen && !underBox(way))
			chosen = &way;
	if (!chosen)
		chosen = &ways[0];
	fw::core::vector3df tip(chosen->tip.X, chosen->tip.Y, 0.f);
	toLayer.transformVect(tip);
	arrow.Position = fw::core::vector3df(tip.X, tip.Y, 0.f);
	arrow.Rotation = fw::core::vector3df(0.f, 0.f, chosen->degrees);
	return true;
}

bool GTutorialController::isEnterOnConfirm(fw::CEvent* event) const
{
	const fw::s32 type = event->getTypeId();
	if (type != fw::EVENT_TYPE_INPUT_KEY_DOWN && type != fw::EVENT_TYPE_INPUT_KEY_UP)
		return false;
	if (static_cast<fw::CEventInputKeyboard*>(event)->Key != fw::KEY_RETURN)
		return false;
	const GTutorialHint* hint = currentHint();
	return hint && hint->MessageBox && m_window && m_window->isVisible() && m_confirmButton &&
		m_confirmButton->isShownInTree() && isSceneOnTop();
}

bool GTutorialController::isSceneOnTop() const
{
	// The keys come from the device whatever shows: a box under a menu or a panel takes none.
	const fw::ISceneManager* manager = m_owner ? m_owner->getSceneManager() : nullptr;
	const fw::BaseNode* active = manager ? manager->getActiveScene() : nullptr;
	for (const fw::BaseNode* at = m_owner; at && active; at = at->getParent())
		if (at == active)
			return true;
	return false;
}

bool GTutorialController::isEarlyPressOfWindow(fw::CEvent* event) const
{
	if (!m_window || !m_window->isVisible() || event->getTypeId() != fw::EVENT_TYPE_NODE_PRESSED)
		return false;
	const fw::BaseNode* node = static_cast<fw::CEventNodePressed*>(event)->getNode();
	if (!node || (node != m_skipButton && node != m_confirmButton))
		return false;
	return m_pressGuard.isEarly();
}

void GTutorialController::sendResume()
{
	if (m_level)
		offerGameMessage(m_level, new GPauseRequestMessage(false));
}

fw::CDeviceStub* GTutorialController::device() const
{
	return m_owner ? m_owner->getServices().device : nullptr;
}
