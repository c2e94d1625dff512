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
const fw::f32 ARROW_LENGTH = GTutorialArrowClicks::ARROW_LENGTH;
const fw::f32 ARROW_WIDTH = GTutorialArrowClicks::ARROW_WIDTH;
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
const wchar_t* const LINE_TARGET_LACKS_MATERIALS = L"%Tutorial_TargetLacksMaterials%";
const wchar_t* const LINE_TARGET_MATERIALS_COMING = L"%Tutorial_TargetMaterialsComing%";
const wchar_t* const LINE_TARGET_LACKS_WORKERS = L"%Tutorial_TargetLacksWorkers%";
// How long a target that takes more money than the player has holds its hint.
const fw::u32 CANNOT_PRESS_WAIT_MS = 90000;
// How far beside a node the tip of a file's arrow may stand and still point at it: as far as a press
// by the tip is still one where the arrow points.
const fw::f32 ARROW_REACH = GTutorialArrowClicks::TIP_REACH;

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

// Whether any of the hint's actions answers the question.
bool anyAction(const GTutorialHint& hint, bool (GTutorialAction::*question)() const)
{
	for (fw::u32 i = 0; i < hint.Actions.size(); ++i)
		if ((hint.Actions[i].get()->*question)())
			return true;
	return false;
}

// Whether the hint waits for a press and holds back the others.
bool waitsForPress(const GTutorialHint& hint)
{
	return anyAction(hint, &GTutorialAction::waitsForPress);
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

// The node nearest an arrow's tip within its reach; among nodes the tip lies in, the smallest, which is
// the one it points at.
class CNearestToTip
{
public:
	explicit CNearestToTip(const fw::core::vector2df& tip) : m_tip(tip) {}
	void consider(fw::BaseNode* node)
	{
		const fw::core::rect<fw::f32> area = drawnArea(node);
		const fw::f32 distance = distanceTo(area, m_tip);
		if (distance > ARROW_REACH)
			return;
		if (!m_nearest || distance < m_distance || (distance == m_distance && area.getArea() < m_area))
		{
			m_nearest = node;
			m_distance = distance;
			m_area = area.getArea();
		}
	}
	fw::BaseNode* get() const { return m_nearest; }

private:
	fw::core::vector2df m_tip;
	fw::BaseNode* m_nearest = nullptr;
	fw::f32 m_distance = 0.f;
	fw::f32 m_area = 0.f;
};

bool isPlaceType(fw::s32 typeName)
{
	static const fw::s32 placeName = fw::nameId("BuildingPlace");
	return typeName == placeName;
}

// A building place, built on or not.
bool isPlace(const GBuildingNode* building)
{
	return building && building->getType() && isPlaceType(building->getType()->Name);
}

// An empty building place that no work is turning into a building yet.
bool isEmptyPlace(const fw::BaseNode* node)
{
	const GBuildingNode* building = fw::nodeCast<GBuildingNode>(node);
	return isPlace(building) && building->getWorkCode() == GBuildingNode::WORK_NONE;
}

// The names of the nodes the hint waits to be pressed, each with the item of a list's (-1 for others).
std::vector<std::pair<fw::s32, fw::s32>> targetItemsOf(const GTutorialHint& hint)
{
	std::vector<std::pair<fw::s32, fw::s32>> targets;
	for (fw::u32 i = 0; i < hint.Actions.size(); ++i)
	{
		fw::core::array<fw::s32> names;
		hint.Actions[i]->collectTargets(names);
		for (fw::u32 k = 0; k < names.size(); ++k)
			targets.emplace_back(names[k], hint.Actions[i]->getTargetItem());
	}
	return targets;
}

fw::core::array<fw::s32> buildingTypesOf(const GTutorialHint& hint)
{
	fw::core::array<fw::s32> types;
	for (fw::u32 i = 0; i < hint.Actions.size(); ++i)
		hint.Actions[i]->collectBuildingTypes(types);
	return types;
}

bool waitsForConstruction(const GTutorialHint& hint)
{
	return anyAction(hint, &GTutorialAction::waitsForConstruction);
}

fw::core::array<fw::s32> awaitedTypesOf(const GTutorialHint& hint)
{
	fw::core::array<fw::s32> types;
	for (fw::u32 i = 0; i < hint.Actions.size(); ++i)
		hint.Actions[i]->collectAwaitedTypes(types);
	return types;
}

bool isOfTypes(const GBuildingNode* building, const fw::core::array<fw::s32>& types)
{
	return building && building->getType() && types.linear_search(building->getType()->Name) != -1;
}

// The element that shows the list's item; null while none does.
fw::BaseNode* elementOfItem(const fw::ListNode* list, fw::s32 item)
{
	const fw::s32 element = list && item >= 0 ? list->itemToElement(item) : -1;
	return element >= 0 && static_cast<fw::u32>(element) < list->getElementCount()
		? list->getElement(static_cast<fw::u32>(element))
		: nullptr;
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
		LINE_CANNOT_YET, LINE_WAY_BACK, LINE_TARGET_LACKS_MATERIALS, LINE_TARGET_MATERIALS_COMING,
		LINE_TARGET_LACKS_WORKERS};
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
	m_afterLost = false;
	m_pageBuilding = fw::CRefHolder<fw::BaseNode>();
	m_pageBuildingOwned = false;
	m_pageBuildingWasPlace = false;
	m_pageSpots.clear();
	m_wayBack.clear();
	m_pageHint = -1;
	m_subject = fw::CRefHolder<GTutorialAction>();
	m_startLooks.clear();
	if (m_site)
		for (GBuildingNode* building : levelservices::items(m_site->getBuildings()))
		{
			SStartLook look;
			look.building = fw::CRefHolder<fw::BaseNode>(building);
			look.emptyPlace = isEmptyPlace(building);
			look.owned = building->isOwnedByThePlayer();
			look.type = building->getType() ? building->getType()->Name : -1;
			m_startLooks.push_back(look);
		}
	if (!m_hints || !m_owner)
		return;
	if (fw::CDeviceStub* stub = device())
		if (stub->addEventReceiver(this, 0))
			m_device = fw::CRefHolder<fw::CDeviceStub>(stub);
	showHintWindow();
}

void GTutorialController::stop()
{
	leaveDevice();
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

void GTutorialController::leaveDevice()
{
	// The device it registered with: a screen that lets the tutorial go as it is destroyed has left
	// its scene manager by then, and with it the way to the device. Each holds the other meanwhile, so
	// a tutorial that has ended lets go at once.
	const fw::CRefHolder<fw::CDeviceStub> registered = m_device;
	m_device = fw::CRefHolder<fw::CDeviceStub>();
	if (registered)
		registered->removeEventReceiver(this);
}

bool GTutorialController::update(fw::u32 ms)
{
	m_pressGuard.advance(ms);
	if (!hasCurrentHint())
	{
		removeNodes();
		leaveDevice();
		return false;
	}
	if (m_updating)
		return true;
	m_updating = true;
	// A hint whose request is met already, or can no longer be, goes on in the same update: the player
	// never sees it ask for what is done.
	for (fw::u32 guard = 0; hasCurrentHint() && guard <= m_hints->Hints.size(); ++guard)
	{
		// The hint's actions may send requests whose answers come back here; the hint stays alive.
		const fw::CRefHolder<GTutorialHint> hint(currentHint());
		const fw::CRefHolder<GTutorialHintList> hints = m_hints;
		bool complete = false, lost = false;
		for (fw::u32 i = 0; i < hint->Actions.size(); ++i)
		{
			const fw::CRefHolder<GTutorialAction> action = hint->Actions[i];
			action->update(ms);
			if (action->isComplete())
				complete = true;
		}
		if (!complete)
			complete = (hint->MessageBox && m_confirmed) || (m_skipTutorial && !hint->Tip) || (m_skipTips && hint->Tip);
		if (!complete)
		{
			m_way = computeWay(*hint);
			if (m_way.state == WAY_CHOOSE_AGAIN)
			{
				chooseAgain();
				ms = 0;
				continue;
			}
			// A request that can no longer be met, or is met already, lets the tutorial go on.
			if (m_way.state == WAY_LOST)
				complete = lost = true;
			else if (m_way.state == WAY_DONE)
			{
				complete = true;
				m_completingPress = m_way.done;
			}
			// The money a target waits for may be long in coming: the tutorial does not hold the player for it,
			// however often the way leads elsewhere meanwhile.
			if (m_way.state == WAY_CANNOT_PRESS)
				m_cannotPressMs += ms;
			if (m_cannotPressMs > CANNOT_PRESS_WAIT_MS)
				complete = lost = true;
		}
		if (complete)
		{
			for (fw::u32 i = 0; i < hint->Actions.size(); ++i)
			{
				const fw::CRefHolder<GTutorialAction> action = hint->Actions[i];
				action->end();
			}
			m_afterLost = lost;
			m_subject = fw::CRefHolder<GTutorialAction>();
			for (fw::u32 i = 0; i < hint->Actions.size(); ++i)
				if (hint->Actions[i]->waitsForSubject())
					m_subject = hint->Actions[i];
			followCompletingPress(*hint);
			++m_currentHint;
			showHintWindow();
		}
		else
			applyWay(*hint);
		// A box met already never shows, not even for a frame; hints without a box keep to one a frame.
		if (!complete || !hasCurrentHint() ||
			(m_way.state != WAY_LOST && m_way.state != WAY_DONE && currentHint()->Text.empty()))
			break;
		ms = 0;
	}
	m_updating = false;
	return true;
}

void GTutorialController::followCompletingPress(const GTutorialHint&)
{
	const fw::CRefHolder<fw::BaseNode> pressed = m_completingPress;
	m_completingPress = fw::CRefHolder<fw::BaseNode>();
	if (const GBuildingNode* building = fw::nodeCast<GBuildingNode>(pressed.get()))
	{
		m_pageBuilding = pressed;
		m_pageHint = m_currentHint;
		m_pageBuildingOwned = building->isOwnedByThePlayer();
		m_pageBuildingWasPlace = isPlace(building);
		m_pageSpots = spotsOn(pressed.get());
		m_wayBack.clear();
	}
	else if (pressed && m_pageBuilding && isOnBuildingPage(pressed.get()))
	{
		SWayStep step;
		step.nameId = pressed->getNameId();
		step.spots = spotsOn(pressed.get());
		m_wayBack.push_back(step);
	}
	else
	{
		m_pageBuilding = fw::CRefHolder<fw::BaseNode>();
		m_pageHint = -1;
		m_pageSpots.clear();
		m_wayBack.clear();
	}
}

void GTutorialController::chooseAgain()
{
	const fw::CRefHolder<GTutorialHint> shown(currentHint());
	for (fw::u32 i = 0; shown && i < shown->Actions.size(); ++i)
	{
		const fw::CRefHolder<GTutorialAction> action = shown->Actions[i];
		action->end();
	}
	for (fw::s32 k = m_pageHint; k <= m_currentHint && hasCurrentHint(); ++k)
	{
		const GTutorialHint* again = m_hints->Hints[static_cast<fw::u32>(k)].get();
		for (fw::u32 i = 0; i < again->Actions.size(); ++i)
			again->Actions[i]->rearm();
	}
	m_currentHint = m_pageHint;
	m_afterLost = false;
	m_pageBuilding = fw::CRefHolder<fw::BaseNode>();
	m_pageHint = -1;
	m_pageSpots.clear();
	m_wayBack.clear();
	showHintWindow();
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
	m_cannotPressMs = 0;
	m_enterDown = false;
	m_currentIsTip = hint->Tip;
	m_lastHeldBack = fw::CRefHolder<fw::CEvent>();
	m_completingPress = fw::CRefHolder<fw::BaseNode>();
	hint->begin(m_level);
	if (m_window)
		showWindowFor(*hint);
	showArrowsFor(*hint);
	m_way = computeWay(*hint);
	applyWay(*hint);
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
	m_anchors.clear();
	if (!m_arrowNode)
		return;
	m_arrowNode->removeAllChildren();
	m_wayArrows.clear();
	for (fw::u32 i = 0; i < hint.Arrows.size(); ++i)
	{
		SAnchor anchor;
		anchor.file = hint.Arrows[i];
		if (m_arrowTemplate)
			anchor.arrow = m_arrowTemplate->clone(m_arrowNode.get(), m_arrowNode->getSceneManager());
		if (anchor.arrow)
		{
			anchor.arrow->setVisible(false);
			anchor.arrow->setPosition(anchor.file.Position);
			anchor.arrow->setRotation(anchor.file.Rotation);
		}
		m_anchors.push_back(anchor);
	}
	resolveAnchors(hint);
}

void GTutorialController::removeNodes()
{
	// Whatever may still hold the layer, it no longer reaches this controller.
	if (m_arrowNode)
		static_cast<CArrowLayer*>(m_arrowNode.get())->forgetGuard();
	detach(m_arrowNode);
	m_anchors.clear();
	m_wayArrows.clear();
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
	// A press on an arrow goes to what it points at, before anything below sees where it went down.
	if (m_owner && m_owner->getSceneManager())
		m_arrowClicks.steer(
			event,
			[this]
			{
				std::vector<SArrowTarget> pairs;
				for (const auto& pointed : getPointedArrows())
					if (fw::BaseNode* target = pointed.second ? pointed.second : controlNearTip(pointed.first))
						pairs.push_back(SArrowTarget{pointed.first, target});
				return pairs;
			},
			m_owner->getSceneManager()->getActiveScene());
	static const fw::s32 skipName = fw::nameId("SkipTutorialButton");
	static const fw::s32 buttonName = fw::nameId("Button");
	static const fw::s32 menuName = fw::nameId("MenuButton");
	if (event->getTypeId() == fw::EVENT_TYPE_INPUT_MOUSE_LEFT_DOWN)
	{
		m_pressGuard.pressBegan();
		m_wayAtDown = m_way;
		m_pressesLetThrough.clear();
	}
	if (event->getTypeId() == fw::EVENT_TYPE_NODE_PRESSED_PREVIEW)
		notePressBegun(event);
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
	// alert, request or offer, nor between the player and the way to its own target: the press goes on
	// to the level, and counts for the hint only when it is the hint's own target.
	const bool running = hint->leavesLevelRunning();
	const bool answer = running && isAnswerToAlert(event, m_site);
	// A hint that waits for a press on one building's page counts nothing pressed on another's; one
	// that waits for no press holds back only what its own actions do.
	if (waitsForPress(*hint) && isPressOffPage(event))
		return answer ? false : holdBack(event);
	const bool passed = answer || wayPasses(event);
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
	if (consumed || event->getTypeId() != fw::EVENT_TYPE_NODE_PRESSED)
		return consumed;
	fw::BaseNode* pressed = static_cast<fw::CEventNodePressed*>(event)->getNode();
	// The press that ends the hint leads the way to the next one's page.
	if (complete && !wasComplete)
		m_completingPress = fw::CRefHolder<fw::BaseNode>(pressed);
	// A press of a building that holds a letter only collects the letter. Where the tutorial asked for
	// it (the hint's building, or the one it just counted) the press is given again, so that its page
	// opens as the arrow promised.
	GBuildingNode* building = fw::nodeCast<GBuildingNode>(pressed);
	if (building && m_site && m_site->hasMoneyLetter(building) &&
		((complete && !wasComplete) || building == m_pageBuilding.get()))
	{
		const fw::CRefHolder<fw::CEvent> again = fw::adoptRef<fw::CEvent>(new fw::CEventNodePressed(building));
		building->postEvent(building, fw::ROUTE_SELF_UP, again.get());
	}
	return false;
}

bool GTutorialController::passesBy(const SWay& way, const fw::BaseNode* node) const
{
	return (way.levelPagesPass && isOnLevelPage(node)) ||
		std::find(way.passes.begin(), way.passes.end(), node) != way.passes.end();
}

void GTutorialController::notePressBegun(fw::CEvent* event)
{
	fw::BaseNode* node = static_cast<fw::CEventNodePressedPreview*>(event)->getNode();
	// A list's item lands as a press of its list.
	for (const fw::BaseNode* at = node; at; at = at->getParent())
		if (passesBy(m_way, at) || passesBy(m_wayAtDown, at))
		{
			m_pressesLetThrough.emplace_back(node);
			return;
		}
}

bool GTutorialController::wayPasses(fw::CEvent* event)
{
	static const fw::s32 sellName = fw::nameId("SellButton");
	// Back on a build list leads back along the way, to the kinds an earlier hint had pressed.
	static const fw::s32 backName = fw::nameId("BackToBuildButton");
	const fw::BaseNode* node = pressedNode(event);
	if (!node)
		return false;
	if (m_way.levelPagesPass && isOnLevelPage(node))
		return true;
	for (const fw::CRefHolder<fw::BaseNode>& begun : m_pressesLetThrough)
		for (const fw::BaseNode* at = begun.get(); at; at = at->getParent())
			if (at == node)
				return true;
	if (event->getTypeId() != fw::EVENT_TYPE_NODE_PRESSED)
		return false;
	// The way back to the hint's page: its building, and the controls earlier hints had pressed there.
	if (node == m_pageBuilding.get())
		return true;
	for (const SWayStep& step : m_wayBack)
		if (step.nameId == node->getNameId())
			return true;
	if (passesBy(m_way, node))
		return true;
	if (node->getNameId() == backName && isOnBuildingPage(node))
		return true;
	// Sell on a building of the player's up for sale keeps it: nothing the hint asks for is lost by it.
	const GBuildingNode* selected = m_site ? m_site->getSelectedBuilding() : nullptr;
	return node->getNameId() == sellName && selected && selected->isOwnedByThePlayer() && selected->isForSale() &&
		isOnBuildingPage(node);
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

GTutorialController::SWay GTutorialController::computeWay(const GTutorialHint& hint) const
{
	SWay way;
	const bool running = hint.leavesLevelRunning();
	if (running && !hint.MessageBox && isPageBuildingLost() && canChooseAgain())
	{
		way.state = WAY_CHOOSE_AGAIN;
		way.hintArrowsShow = false;
		return way;
	}
	if (isSubjectGone(hint) || (running && !hint.MessageBox && isRequestLost(hint)))
	{
		way.state = WAY_LOST;
		way.hintArrowsShow = false;
		return way;
	}
	fw::BaseNode* done = findDoneTarget(hint);
	if (done || isAwaitedWorkDone(hint))
	{
		way.state = WAY_DONE;
		way.done = fw::CRefHolder<fw::BaseNode>(done);
		way.hintArrowsShow = false;
		return way;
	}
	const bool pageShown = isPageShown();
	bool found = false;
	fw::BaseNode* target = findShownTarget(hint, &found);
	GTutorialArrow made;
	// A hint that asks to click a building of its kinds and has no arrow of its own points at the
	// player's building of those kinds.
	const fw::core::array<fw::s32> types = buildingTypesOf(hint);
	if (hint.Arrows.empty() && !types.empty() && m_site && waitsForPress(hint))
		for (GBuildingNode* building : levelservices::items(m_site->getBuildings()))
			if (way.arrows.empty() && building->isShownInTree() && building->isOwnedByThePlayer() &&
				building->getType() && types.linear_search(building->getType()->Name) != -1 &&
				(!isPlaceType(building->getType()->Name) || isEmptyPlace(building)) && arrowAt(building, made))
				way.arrows.push_back(SWayArrow{fw::CRefHolder<fw::BaseNode>(building), made});
	// Arrows without a target to press point at what the page shows; a target the scene does not hold
	// cannot be judged, and its arrows stay.
	if (targetItemsOf(hint).empty() || !m_owner || !found)
	{
		way.hintArrowsShow = pageShown || !found;
		return way;
	}
	if (target && takesPress(hint, target))
		return way;
	way.hintArrowsShow = target != nullptr;
	// Only a hint that lets the clock run loses its target off screen; one that holds the clock keeps
	// the player on its page.
	if (!running)
		return way;
	way.hintArrowsShow = false;
	GBuildingNode* selected = m_site ? m_site->getSelectedBuilding() : nullptr;
	// The page's building waits for an answer that cannot start: whatever page shows, the way goes
	// where the player gets what it lacks.
	if (pageShown && m_site && selected && wayToLack(m_site->getAnswerLack(selected), true, way))
	{
		way.state = WAY_ANSWER_LACKS;
		return way;
	}
	// The target takes materials or workers the player lacks: whether it shows or the player has gone to
	// get them, the way leads where they are got.
	if (pageShown && wayToLack(targetLack(hint), false, way))
	{
		way.state = WAY_TARGET_LACKS;
		way.hintArrowsShow = target != nullptr;
		return way;
	}
	// Another building's page shows, or one of the level's own: the way starts at the hint's building,
	// wherever the player chose it.
	if (!target && m_pageBuilding && (!pageShown || isLevelPageShown()))
	{
		way.state = WAY_BACK_TO_BUILDING;
		way.line = LINE_WAY_BACK;
		way.arrows = arrowsAt(m_pageBuilding.get(), m_pageSpots);
		return way;
	}
	// The furthest step of the way that shows: the earlier ones led to it.
	for (fw::s32 k = static_cast<fw::s32>(m_wayBack.size()) - 1; !target && k >= 0; --k)
		if (fw::BaseNode* control = findShown(m_wayBack[static_cast<fw::u32>(k)].nameId))
		{
			way.state = WAY_BACK_STEP;
			way.line = LINE_WAY_BACK;
			way.arrows = arrowsAt(control, m_wayBack[static_cast<fw::u32>(k)].spots);
			return way;
		}
	// The page shows a view of its own over the target (a build list over the kinds): its Back leads there.
	static const fw::s32 backName = fw::nameId("BackToBuildButton");
	if (!target && pageShown && !isLevelPageShown())
		if (fw::BaseNode* back = findShown(backName))
			if (isOnBuildingPage(back) && arrowAt(back, made))
			{
				way.state = WAY_BACK_STEP;
				way.line = LINE_WAY_BACK;
				way.arrows.push_back(SWayArrow{fw::CRefHolder<fw::BaseNode>(back), made});
				return way;
			}
	// The page asks for its building's answer first (Serve where Upgrade stands, Repair, a bid's
	// Accept): the target shows disabled, or not at all, until it is answered.
	if (pageShown && awaitsPlayersAnswer(selected))
		if (fw::BaseNode* answer = findShownAnswer())
			if (arrowAt(answer, made))
			{
				way.state = WAY_ANSWER;
				way.line = LINE_ANSWER_FIRST;
				way.arrows.push_back(SWayArrow{fw::CRefHolder<fw::BaseNode>(answer), made});
				return way;
			}
	// The answer's work runs on the page's building (a repair, guests being served): the target comes
	// back when it ends.
	if (pageShown && selected && selected->getWorkCode() != GBuildingNode::WORK_NONE)
	{
		const fw::s32 work = selected->getWorkCode();
		const bool serving = work == GBuildingNode::WORK_SERVE || work == GBuildingNode::WORK_FEATURE ||
			dynamic_cast<const GServeProgressWork*>(selected->getWork());
		way.state = WAY_WORK;
		way.line = serving ? LINE_SERVE_FIRST : LINE_WORK_FIRST;
		return way;
	}
	if (!target || !pageShown)
		return way;
	// The target shows but takes no press while the page's building waits for nothing: the building is
	// up for sale (Sell again keeps it), or the target takes more than the player has.
	fw::BaseNode* sell = selected && selected->isOwnedByThePlayer() && selected->isForSale()
		? findShown(fw::nameId("SellButton"))
		: nullptr;
	const fw::ControlNode* sellControl = fw::nodeCast<fw::ControlNode>(sell);
	if (sellControl && sellControl->isEnabled() && arrowAt(sell, made))
	{
		way.state = WAY_ON_SALE;
		way.line = LINE_ON_SALE;
		way.arrows.push_back(SWayArrow{fw::CRefHolder<fw::BaseNode>(sell), made});
		way.passes.push_back(sell);
		return way;
	}
	way.state = WAY_CANNOT_PRESS;
	way.hintArrowsShow = true;
	way.line = LINE_CANNOT_YET;
	return way;
}

bool GTutorialController::isRequestLost(const GTutorialHint& hint) const
{
	if (isPageBuildingLost())
		return true;
	if (!m_site)
		return false;
	const fw::core::array<fw::s32> types = buildingTypesOf(hint);
	const std::vector<std::pair<fw::s32, fw::s32>> targets = targetItemsOf(hint);
	// Nothing left of what the hint asks to click: every place it takes is built on, no building of
	// its types stands.
	if (!types.empty())
	{
		bool any = false;
		for (const GBuildingNode* building : levelservices::items(m_site->getBuildings()))
			if (building->isVisible() && building->getType() && types.linear_search(building->getType()->Name) != -1)
				any = true;
		if (!any)
			return true;
	}
	// A building the hint names, sold, demolished or built on since the tutorial started: the hint is
	// about it as it stood.
	for (const auto& target : targets)
		for (const GBuildingNode* building : levelservices::items(m_site->getBuildings()))
			if (building->getNameId() == target.first)
				if (const SStartLook* look = startLookOf(building))
					if (look->owned != building->isOwnedByThePlayer() || look->emptyPlace != isEmptyPlace(building) ||
						building->getWorkCode() == GBuildingNode::WORK_DESTROY)
						return true;
	// A target on a building's page with no page that leads to it: the hint that chose the building
	// went on without one, and the player shows no such page.
	if (m_afterLost && !m_pageBuilding && waitsForPress(hint) && !targets.empty() && m_owner)
	{
		bool onPages = true, shown = false, any = false;
		findNode(m_owner,
			[&](fw::BaseNode* node)
			{
				for (const auto& target : targets)
					if (node->getNameId() == target.first)
					{
						any = true;
						onPages = onPages && isOnBuildingPage(node);
						shown = shown || node->isShownInTree();
					}
				return false;
			});
		if (any && onPages && !shown)
			return true;
	}
	// A build list's item that nothing the player does makes buildable.
	if (targetLack(hint) == IGBuildingSite::LACKS_ROOM)
		return true;
	// It waits for a work to finish, and none of the kind it waits for is under way, nor has one brought
	// its building since: another construction of the player's is not the one the box speaks of.
	if (waitsForConstruction(hint))
	{
		const fw::core::array<fw::s32> awaited = awaitedTypesOf(hint);
		for (const GBuildingNode* building : levelservices::items(m_site->getBuildings()))
			if (building->isOwnedByThePlayer() && building->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION &&
				(awaited.empty() || isOfTypes(building, awaited)))
				return false;
		return !isAwaitedWorkDone(hint);
	}
	return false;
}

bool GTutorialController::isSubjectGone(const GTutorialHint& hint) const
{
	if (hint.FollowsPrevious && m_afterLost)
		return true;
	// The tip tells of what the wait before it found: the dirt cleaned, the letter collected, it is gone.
	if (hint.Tip && m_subject && !m_subject->subjectShows())
		return true;
	if (hint.About.empty() || !m_site)
		return false;
	for (const GBuildingNode* building : levelservices::items(m_site->getBuildings()))
		if (building->isOwnedByThePlayer() && isOfTypes(building, hint.About) &&
			building->getWorkCode() != GBuildingNode::WORK_DESTROY)
			return false;
	return true;
}

bool GTutorialController::canChooseAgain() const
{
	if (!m_site || m_pageHint < 0 || m_pageHint >= m_currentHint || !hasCurrentHint())
		return false;
	const fw::core::array<fw::s32> types = buildingTypesOf(*m_hints->Hints[static_cast<fw::u32>(m_pageHint)]);
	if (types.empty())
		return false;
	for (const GBuildingNode* building : levelservices::items(m_site->getBuildings()))
		if (building != m_pageBuilding.get() && building->isVisible() && building->isOwnedByThePlayer() &&
			isOfTypes(building, types) &&
			(isPlace(building) ? isEmptyPlace(building) : building->getWorkCode() != GBuildingNode::WORK_DESTROY))
			return true;
	return false;
}

bool GTutorialController::isAwaitedWorkDone(const GTutorialHint& hint) const
{
	if (!m_site || !waitsForConstruction(hint))
		return false;
	const fw::core::array<fw::s32> awaited = awaitedTypesOf(hint);
	if (awaited.empty())
		return false;
	for (const GBuildingNode* building : levelservices::items(m_site->getBuildings()))
		if (building->isOwnedByThePlayer() && building->getWorkCode() == GBuildingNode::WORK_NONE &&
			isOfTypes(building, awaited))
		{
			const SStartLook* look = startLookOf(building);
			if (!look || !look->owned || look->type != building->getType()->Name)
				return true;
		}
	return false;
}

fw::BaseNode* GTutorialController::findDoneTarget(const GTutorialHint& hint) const
{
	if (!m_owner || !waitsForPress(hint))
		return nullptr;
	const std::vector<std::pair<fw::s32, fw::s32>> targets = targetItemsOf(hint);
	const auto named = [&](fw::s32 nameId)
	{ return std::any_of(targets.begin(), targets.end(), [&](const auto& target) { return target.first == nameId; }); };
	GBuildingNode* selected = m_site ? m_site->getSelectedBuilding() : nullptr;
	// The building the hint asks to click is the one whose page shows: one of the player's (a place
	// sold to a bidder is no place of theirs to build on).
	if (selected)
	{
		const fw::core::array<fw::s32> types = buildingTypesOf(hint);
		// As the press would count it: a place whose building is being demolished is a place.
		if (isOfTypes(selected, types) && selected->isOwnedByThePlayer())
			return selected;
		if (named(selected->getNameId()))
			return selected;
	}
	// What the press brings shows on the hint's page: the page its button opens, or a building of the
	// kinds its list offers going up on the chosen place; the construction it starts on the page's
	// building; the building of the list's item going up on the chosen place.
	const bool pageShown = isPageShown();
	const bool building = pageShown && selected && selected->isOwnedByThePlayer() &&
		selected->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION;
	// The page's building stands upgraded since the tutorial started: what an upgrade brings is there.
	const SStartLook* look = selected ? startLookOf(selected) : nullptr;
	const bool upgradedSinceStart = pageShown && look && look->owned && !look->emptyPlace &&
		selected->isOwnedByThePlayer() && selected->getWorkCode() == GBuildingNode::WORK_NONE && selected->getType() &&
		!isPlace(selected) && selected->getType()->Name != look->type;
	const fw::s32 placeName = fw::nameId("BuildingPlace");
	const bool builtOnPlace = building && selected->getPreviousType() && selected->getPreviousType()->Name == placeName;
	const auto offers = [&](fw::ListNode* list)
	{
		for (fw::u32 i = 0; list && selected && i < list->getItemCount(); ++i)
			if (const GBuildingConfiguration* type =
					dynamic_cast<const GBuildingConfiguration*>(list->getItemObject(i)))
				if (selected->getType() && type->Name == selected->getType()->Name)
					return true;
		return false;
	};
	for (const SPressResult& result : m_pressResults)
	{
		if (!named(result.nameId) || !pageShown)
			continue;
		fw::ListNode* list = result.page ? fw::nodeCast<fw::ListNode>(findNode(const_cast<fw::BaseNode*>(result.page),
											   [](fw::BaseNode* node) { return fw::nodeCast<fw::ListNode>(node); }))
										 : nullptr;
		if ((result.page && result.page->isShownInTree()) || (builtOnPlace && offers(list)) ||
			(result.startsConstruction && ((building && !builtOnPlace) || upgradedSinceStart)))
			if (fw::BaseNode* control =
					findNode(m_owner, [&](fw::BaseNode* node) { return node->getNameId() == result.nameId; }))
				return control;
	}
	for (const auto& target : targets)
	{
		if (target.second < 0 || !builtOnPlace)
			continue;
		fw::ListNode* list = fw::nodeCast<fw::ListNode>(findNode(m_owner,
			[&](fw::BaseNode* node) { return node->getNameId() == target.first && fw::nodeCast<fw::ListNode>(node); }));
		const GBuildingConfiguration* type = list && static_cast<fw::u32>(target.second) < list->getItemCount()
			? dynamic_cast<const GBuildingConfiguration*>(list->getItemObject(static_cast<fw::u32>(target.second)))
			: nullptr;
		if (type && type->Name == selected->getType()->Name)
			return list;
	}
	// A tab whose page shows already.
	return findNode(m_owner,
		[&](fw::BaseNode* node)
		{
			if (!named(node->getNameId()))
				return false;
			const fw::TabSceneNode* tabs = fw::nodeCast<fw::TabSceneNode>(node->getParent());
			if (!tabs || !tabs->isShownInTree())
				return false;
			const fw::s32 active = tabs->getActiveTabIndex();
			const fw::BaseNode* page = tabs->getPage(active);
			return tabs->getTabButton(active) == node && page && page->isShownInTree();
		});
}

fw::BaseNode* GTutorialController::findShownTarget(const GTutorialHint& hint, bool* found) const
{
	*found = false;
	if (!m_owner)
		return nullptr;
	const bool pageShown = isPageShown();
	fw::BaseNode* shown = nullptr;
	for (const auto& target : targetItemsOf(hint))
	{
		findNode(m_owner,
			[&](fw::BaseNode* node)
			{
				if (node->getNameId() != target.first)
					return false;
				*found = true;
				if (!isShownFor(node, pageShown))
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

bool GTutorialController::takesPress(const GTutorialHint& hint, const fw::BaseNode* target) const
{
	for (const auto& item : targetItemsOf(hint))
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

IGBuildingSite::ELack GTutorialController::targetLack(const GTutorialHint& hint) const
{
	if (!m_site || !m_owner)
		return IGBuildingSite::LACKS_NOTHING;
	for (const auto& target : targetItemsOf(hint))
	{
		if (target.second < 0)
			continue;
		const fw::ListNode* list = fw::nodeCast<fw::ListNode>(findNode(m_owner,
			[&](fw::BaseNode* node) { return node->getNameId() == target.first && fw::nodeCast<fw::ListNode>(node); }));
		const GBuildingConfiguration* type = list && static_cast<fw::u32>(target.second) < list->getItemCount()
			? dynamic_cast<const GBuildingConfiguration*>(list->getItemObject(static_cast<fw::u32>(target.second)))
			: nullptr;
		if (type)
			return m_site->getBuildLack(type);
	}
	return IGBuildingSite::LACKS_NOTHING;
}

bool GTutorialController::wayToLack(IGBuildingSite::ELack lack, bool forAnswer, SWay& way) const
{
	const char* listName = nullptr;
	switch (lack)
	{
	case IGBuildingSite::LACKS_MATERIALS:
		way.line = forAnswer ? LINE_LACKS_MATERIALS : LINE_TARGET_LACKS_MATERIALS;
		listName = "BuyMaterialsList";
		break;
	case IGBuildingSite::AWAITS_MATERIALS:
		way.line = forAnswer ? LINE_MATERIALS_COMING : LINE_TARGET_MATERIALS_COMING;
		break;
	case IGBuildingSite::LACKS_WORKERS:
		way.line = forAnswer ? LINE_LACKS_WORKERS : LINE_TARGET_LACKS_WORKERS;
		listName = "TrainWorkersList";
		break;
	case IGBuildingSite::LACKS_SERVER:
		if (!forAnswer)
			return false;
		way.line = LINE_LACKS_SERVER;
		break;
	default:
		return false;
	}
	way.levelPagesPass = true;
	// The tab of the list's page until the page shows, then the list's first item that takes a press.
	const fw::s32 listId = listName ? fw::nameId(listName) : -1;
	const fw::ListNode* list = fw::nodeCast<fw::ListNode>(
		listName ? findNode(m_owner, [&](fw::BaseNode* node) { return node->getNameId() == listId; }) : nullptr);
	const fw::BaseNode* page = tabPageOf(list);
	GTutorialArrow made;
	if (page && !page->isShownInTree())
	{
		fw::BaseNode* tab = tabButtonOf(page);
		if (tab && tab->isShownInTree() && arrowAt(tab, made))
			way.arrows.push_back(SWayArrow{fw::CRefHolder<fw::BaseNode>(tab), made});
	}
	else if (list && list->isShownInTree())
		for (fw::u32 i = 0; i < list->getElementCount(); ++i)
		{
			fw::BaseNode* element = list->getElement(i);
			const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(element);
			if (element && element->isShownInTree() && (!control || control->isEnabled()))
			{
				if (arrowAt(element, made))
					way.arrows.push_back(SWayArrow{fw::CRefHolder<fw::BaseNode>(element), made});
				break;
			}
		}
	return true;
}

fw::BaseNode* GTutorialController::findShownAnswer() const
{
	// A buyer's bid for the building the hint is about: Decline keeps it.
	static const fw::s32 declineName = fw::nameId("DeclineSellOfferButton");
	if (fw::BaseNode* decline = findShown(declineName))
		if (const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(decline))
			if (control->isEnabled() && isOnBuildingPage(decline))
				return decline;
	return findNode(m_owner,
		[&](fw::BaseNode* node)
		{
			const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(node);
			return control && isPageAnswerButtonNode(node) && control->isEnabled() && node->isShownInTree() &&
				isOnBuildingPage(node);
		});
}

void GTutorialController::applyWay(const GTutorialHint& hint)
{
	updateArrows(hint);
	showWayLine(hint, m_way.line);
	showWayArrows(m_way.arrows);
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

bool GTutorialController::isPageBuildingLost() const
{
	const GBuildingNode* building = fw::nodeCast<GBuildingNode>(m_pageBuilding.get());
	if (!building)
		return false;
	// A place whose building is being demolished becomes an empty place, which it was when the way led
	// to it; a building is lost once its demolition begins.
	return (m_pageBuildingOwned && !building->isOwnedByThePlayer()) ||
		(!m_pageBuildingWasPlace && (building->getWorkCode() == GBuildingNode::WORK_DESTROY || isPlace(building)));
}

const GTutorialController::SStartLook* GTutorialController::startLookOf(const fw::BaseNode* building) const
{
	for (const SStartLook& look : m_startLooks)
		if (look.building.get() == building)
			return &look;
	return nullptr;
}

void GTutorialController::resolveAnchors(const GTutorialHint& hint)
{
	// A box about its building's page finds the controls it points at only while that page shows.
	if (m_pageBuilding && (!isPageShown() || isLevelPageShown()))
		return;
	const std::vector<std::pair<fw::s32, fw::s32>> targets = targetItemsOf(hint);
	for (SAnchor& anchor : m_anchors)
	{
		if (anchor.building || anchor.nameId != -1 || anchor.listId != -1)
			continue;
		// The list's item or the control the hint waits for, where it names one; else what stands at the
		// tip: a building, or a named control.
		// A target the scene does not hold cannot be found: the arrow stays where the file put it.
		const bool held = targets.size() == 1 &&
			findNode(m_owner, [&](fw::BaseNode* node) { return node->getNameId() == targets[0].first; });
		if (held)
		{
			if (targets[0].second >= 0)
			{
				anchor.listId = targets[0].first;
				anchor.item = targets[0].second;
			}
			else
				anchor.nameId = targets[0].first;
			continue;
		}
		fw::BaseNode* node = targets.size() == 1 ? nullptr : nodeAtTip(anchor.file);
		if (fw::nodeCast<GBuildingNode>(node))
			anchor.building = fw::CRefHolder<fw::BaseNode>(node);
		else if (node)
			anchor.nameId = node->getNameId();
	}
}

fw::BaseNode* GTutorialController::nodeAtTip(const GTutorialArrow& arrow) const
{
	if (!m_owner || !m_arrowNode)
		return nullptr;
	const fw::core::vector2df tip = tipInWindow(arrow.Position);
	CNearestToTip nearest(tip);
	if (m_site)
		for (GBuildingNode* building : levelservices::items(m_site->getBuildings()))
			if (building->isVisible())
				nearest.consider(building);
	findNode(m_owner,
		[&](fw::BaseNode* node)
		{
			// A named button that shows, the arrows and the box aside; none that holds other controls. A
			// button only where the tip lies on it: one beside it may be the part of what the arrow points at.
			// One on a building's page only where the hint is about that page; no list's element, whose name
			// each list repeats.
			if (node == m_window.get() || node == m_arrowNode.get())
				return false;
			if (fw::nodeCast<fw::ListNode>(node->getParent()) ||
				(node->getParent() && fw::nodeCast<fw::ListNode>(node->getParent()->getParent())))
				return false;
			if (fw::nodeCast<fw::ButtonNode>(node) && node->getNameId() != -1 && node->isShownInTree() &&
				!fw::nodeCast<fw::ListNode>(node) && node != m_owner && (m_pageBuilding || !isOnBuildingPage(node)) &&
				drawnArea(node).isPointInside(tip) &&
				!findNode(node,
					[&](fw::BaseNode* inner) { return inner != node && fw::nodeCast<fw::ControlNode>(inner); }))
				nearest.consider(node);
			return false;
		});
	return nearest.get();
}

void GTutorialController::findAnchorNode(SAnchor& anchor, const GTutorialHint& hint, bool pageShown)
{
	anchor.node = nullptr;
	anchor.shows = false;
	if (GBuildingNode* building = fw::nodeCast<GBuildingNode>(anchor.building.get()))
	{
		const SStartLook* look = startLookOf(building);
		// Someone else's building it showed to buy is the player's since.
		if (look && !look->owned && !look->emptyPlace && building->isOwnedByThePlayer())
			return;
		// An empty place it showed is built on or sold since: it points at a place of the player's still
		// empty, the same spot of it; one empty from the start first, then one a demolition emptied, then
		// one a demolition is clearing (a press of which counts as one of a place).
		if (look && look->emptyPlace && !(isEmptyPlace(building) && building->isOwnedByThePlayer() == look->owned))
		{
			GBuildingNode* moved = nullptr;
			for (const fw::s32 rank : {0, 1, 2})
				for (const SStartLook& other : m_startLooks)
				{
					GBuildingNode* place = fw::nodeCast<GBuildingNode>(other.building.get());
					const bool taken = std::any_of(m_anchors.begin(), m_anchors.end(),
						[&](const SAnchor& at) { return at.building.get() == place; });
					const bool fits = rank == 2 ? isPlace(place) && place->getWorkCode() == GBuildingNode::WORK_DESTROY
												: isEmptyPlace(place) && other.emptyPlace == (rank == 0);
					if (!moved && fits && place->isVisible() && place->isOwnedByThePlayer() == look->owned && !taken)
						moved = place;
				}
			if (!moved)
				return;
			anchor.building = fw::CRefHolder<fw::BaseNode>(moved);
			building = moved;
		}
		anchor.node = building;
		anchor.shows = building->isShownInTree();
		return;
	}
	if (anchor.listId != -1)
	{
		const fw::ListNode* list = fw::nodeCast<fw::ListNode>(findShown(anchor.listId));
		anchor.node = elementOfItem(list, anchor.item);
		anchor.shows = anchor.node && anchor.node->isShownInTree();
		return;
	}
	if (anchor.nameId == -1)
		return;
	anchor.node = findShown(anchor.nameId);
	anchor.shows = anchor.node != nullptr;
	// A box about a building's page that points at one of its buttons shows the arrow only while the
	// button takes a press there: not over another page, not once its show started.
	const fw::ButtonNode* button = fw::nodeCast<fw::ButtonNode>(anchor.node);
	if (anchor.shows && targetItemsOf(hint).empty() && isOnBuildingPage(anchor.node))
		anchor.shows = button && button->isEnabled() && m_pageBuilding && pageShown && !isLevelPageShown();
}

void GTutorialController::updateArrows(const GTutorialHint& hint)
{
	if (!m_arrowNode)
		return;
	resolveAnchors(hint);
	const bool pageShown = isPageShown();
	const bool aboutPage = m_pageBuilding && targetItemsOf(hint).empty();
	for (SAnchor& anchor : m_anchors)
	{
		if (!anchor.arrow)
			continue;
		const bool resolved = anchor.building || anchor.nameId != -1 || anchor.listId != -1;
		if (!resolved)
		{
			// An arrow of the file at nothing the controller knows stands where the file put it; one of a
			// box about its building's page only once it is found there.
			anchor.node = nullptr;
			// On a level's street a box's arrow that found nothing where the file put it points at nothing
			// there: a page whose building went, or another page than the one it is about.
			anchor.arrow->setVisible(m_way.hintArrowsShow && !aboutPage && !(m_site && targetItemsOf(hint).empty()));
			continue;
		}
		findAnchorNode(anchor, hint, pageShown);
		// A list that shows with no element for the item: the arrow stands where the file put it.
		if (anchor.listId != -1 && !anchor.node && findShown(anchor.listId))
		{
			anchor.arrow->setPosition(anchor.file.Position);
			anchor.arrow->setRotation(anchor.file.Rotation);
			anchor.arrow->setVisible(m_way.hintArrowsShow);
			continue;
		}
		const fw::core::rect<fw::f32> area =
			anchor.node ? drawnArea(anchor.node) : fw::core::rect<fw::f32>(0.f, 0.f, 0.f, 0.f);
		if (anchor.shows && !anchor.placed && area.getWidth() > 0.f && area.getHeight() > 0.f)
		{
			// The spot of the node where the file put the tip (one beside it on its edge), kept on the node.
			const fw::core::vector2df tip = tipInWindow(anchor.file.Position);
			anchor.spot.X = fw::core::clamp((tip.X - area.UpperLeftCorner.X) / area.getWidth(), 0.f, 1.f);
			anchor.spot.Y = fw::core::clamp((tip.Y - area.UpperLeftCorner.Y) / area.getHeight(), 0.f, 1.f);
			anchor.placed = true;
		}
		const bool shows = m_way.hintArrowsShow && anchor.shows && anchor.placed;
		anchor.arrow->setVisible(shows);
		if (!shows)
			continue;
		anchor.arrow->setPosition(
			layerPointOf(fw::core::vector2df(area.UpperLeftCorner.X + anchor.spot.X * area.getWidth(),
				area.UpperLeftCorner.Y + anchor.spot.Y * area.getHeight())));
		anchor.arrow->setRotation(anchor.file.Rotation);
	}
}

void GTutorialController::showWayArrows(const std::vector<SWayArrow>& arrows)
{
	if (arrows.size() != m_wayArrows.size())
	{
		for (fw::BaseNode* arrow : m_wayArrows)
			m_arrowNode->removeChild(arrow);
		m_wayArrows.clear();
		for (fw::u32 i = 0; m_arrowTemplate && i < arrows.size(); ++i)
			if (fw::BaseNode* arrow = m_arrowTemplate->clone(m_arrowNode.get(), m_arrowNode->getSceneManager()))
				m_wayArrows.push_back(arrow);
	}
	// Placed again every update: a page's button is placed by the frame that first draws it.
	for (fw::u32 i = 0; i < m_wayArrows.size() && i < arrows.size(); ++i)
	{
		m_wayArrows[i]->setVisible(true);
		m_wayArrows[i]->setPosition(arrows[i].arrow.Position);
		m_wayArrows[i]->setRotation(arrows[i].arrow.Rotation);
	}
}

std::vector<GTutorialController::SWayArrow> GTutorialController::arrowsAt(fw::BaseNode* node,
	const std::vector<SSpot>& spots) const
{
	std::vector<SWayArrow> arrows;
	if (!node || !m_arrowNode)
		return arrows;
	const fw::core::rect<fw::f32> area = drawnArea(node);
	for (const SSpot& spot : spots)
	{
		SWayArrow arrow;
		arrow.node = fw::CRefHolder<fw::BaseNode>(node);
		arrow.arrow.Position = layerPointOf(fw::core::vector2df(area.UpperLeftCorner.X + spot.spot.X * area.getWidth(),
			area.UpperLeftCorner.Y + spot.spot.Y * area.getHeight()));
		arrow.arrow.Rotation = spot.rotation;
		arrows.push_back(arrow);
	}
	SWayArrow made;
	made.node = fw::CRefHolder<fw::BaseNode>(node);
	if (arrows.empty() && arrowAt(node, made.arrow))
		arrows.push_back(made);
	return arrows;
}

std::vector<GTutorialController::SSpot> GTutorialController::spotsOn(const fw::BaseNode* node) const
{
	std::vector<SSpot> spots;
	for (const SAnchor& anchor : m_anchors)
		if (node && anchor.node == node && anchor.placed)
			spots.push_back(SSpot{anchor.spot, anchor.file.Rotation});
	return spots;
}

fw::core::vector3df GTutorialController::layerPointOf(const fw::core::vector2df& point) const
{
	fw::core::matrix4 toLayer;
	fw::core::vector3df at(point.X, point.Y, 0.f);
	if (m_arrowNode && m_arrowNode->getAbsoluteTransformation().getInverse(toLayer))
		toLayer.transformVect(at);
	return fw::core::vector3df(at.X, at.Y, 0.f);
}

std::vector<std::pair<const fw::BaseNode*, fw::BaseNode*>> GTutorialController::getPointedArrows() const
{
	std::vector<std::pair<const fw::BaseNode*, fw::BaseNode*>> pointed;
	for (const SAnchor& anchor : m_anchors)
		if (anchor.arrow && anchor.arrow->isShownInTree())
			pointed.emplace_back(anchor.arrow, anchor.node);
	for (fw::u32 i = 0; i < m_wayArrows.size() && i < m_way.arrows.size(); ++i)
		if (m_wayArrows[i]->isShownInTree())
			pointed.emplace_back(m_wayArrows[i], m_way.arrows[i].node.get());
	return pointed;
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
	// A way whose picture reaches past the scene's edge: only its tip would show. The scene is the first
	// node up from the owner that has an area.
	fw::core::rect<fw::f32> screen(0.f, 0.f, 0.f, 0.f);
	for (const fw::BaseNode* at = m_owner; at && screen.getArea() <= 0.f; at = at->getParent())
		if (at->getBounds().X > 0.f && at->getBounds().Y > 0.f)
			screen = drawnArea(at);
	const auto offScreen = [&](const SWay& way)
	{
		return screen.getArea() > 0.f &&
			!(screen.isPointInside(way.area.UpperLeftCorner) && screen.isPointInside(way.area.LowerRightCorner));
	};
	// The first way clear of all three; else the first on the screen the box leaves in sight; else the
	// first the box leaves in sight; else the first.
	const SWay* chosen = nullptr;
	for (const SWay& way : ways)
		if (!chosen && !underBox(way) && !offScreen(way) && !hidesButton(way))
			chosen = &way;
	for (const SWay& way : ways)
		if (!chosen && !underBox(way) && !offScreen(way))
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

fw::BaseNode* GTutorialController::controlNearTip(const fw::BaseNode* arrow) const
{
	// An arrow of the file at no node the controller resolved: the building or control that shows nearest
	// its tip, within an arrow's reach. A control that holds others (a scene, a panel, a list, a row of
	// buttons) is no target of its own.
	if (!m_arrowNode || !m_owner || !arrow)
		return nullptr;
	std::vector<fw::BaseNode*> candidates;
	if (m_site)
		for (GBuildingNode* building : levelservices::items(m_site->getBuildings()))
			candidates.push_back(building);
	std::function<bool(fw::BaseNode*)> visit = [&](fw::BaseNode* node)
	{
		if (node == m_window.get() || node == m_arrowNode.get())
			return false;
		bool holdsControl = false;
		for (fw::BaseNode* child : levelservices::items(node->getChildren()))
			holdsControl = visit(child) || holdsControl;
		const bool control = fw::nodeCast<fw::ControlNode>(node) != nullptr;
		if (control && !holdsControl && node != m_owner && !fw::nodeCast<GBuildingNode>(node))
			candidates.push_back(node);
		return control || holdsControl;
	};
	visit(m_owner);
	CNearestToTip nearest(tipInWindow(arrow->getPosition()));
	for (fw::BaseNode* node : candidates)
		if (node->isShownInTree())
			nearest.consider(node);
	return nearest.get();
}
