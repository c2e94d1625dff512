/*
 * Switches between the pages of a tab scene. bindTabs must run first, as setActiveTab ignores an
 * index without a bound page. setActiveTab ends what is left of an earlier switch, tells the
 * pages, starts the switch state on them and leaves pageCompleted to strike them off as they
 * finish, whether reported by onStateChangeComplete or counted directly. A switch is running while
 * m_switchState is not -1 and m_pendingPages is above 0; routeDown holds input back by the same
 * count. Handlers run in the middle of these steps, so nodes are held and lists copied before
 * calling out.
 */
#include "widgets/TabSceneNode.h"

#include "core/CEventInput.h"
#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/PropertyAccessors.h"
#include "core/StateItem.h"
#include "widgets/CEventScene.h"

#include <string>

namespace fw
{
namespace
{
const c8* const TABS_COUNT = "TabsCount";
const c8* const ACTIVE_TAB_INDEX = "ActiveTabIndex";
const c8* const HIDE_TAB_BUTTON_ON_SELECT = "HideTabButtonOnSelect";

s32 defaultStateId()
{
	static const s32 id = CNameTableSingleton::Instance().intern("Default");
	return id;
}

s32 nameId(const std::string& name)
{
	return CNameTableSingleton::Instance().intern(name.c_str());
}

// A null child, such as the last page when it was not found, gives -1, which no position in the
// drawing loop equals.
s32 childIndex(const BaseNode* parent, const BaseNode* child)
{
	const core::array<BaseNode*>& children = parent->getChildren();
	for (u32 i = 0; child && i < children.size(); ++i)
		if (children[i] == child)
			return static_cast<s32>(i);
	return -1;
}
} // namespace

TabSceneNode::TabSceneNode(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	SceneNode(reference, parent, sceneManager)
{
}

TabSceneNode::~TabSceneNode()
{
	releaseTabs();
}

const PropertyTable& TabSceneNode::getClassPropertyTable()
{
	// The active index is read through storeActiveTabIndex because the public setter drops the
	// value while no pages are bound; onAttached then shows the stored page.
	static const PropertyTable& table = makePropertyTable<TabSceneNode>(SceneNode::getClassPropertyTable(),
		{
			makeProperty<&TabSceneNode::setTabsCount, &TabSceneNode::getTabsCount>(TABS_COUNT)
				.stored()
				.copiedIn<&TabSceneNode::m_tabsCount>(),
			makeProperty<&TabSceneNode::setActiveTabIndex, &TabSceneNode::getActiveTabIndex>(ACTIVE_TAB_INDEX)
				.stored()
				.readBy<&TabSceneNode::storeActiveTabIndex>()
				.copiedIn<&TabSceneNode::m_activeTabIndex>(),
			makeProperty<&TabSceneNode::setHideTabButtonOnSelect, &TabSceneNode::getHideTabButtonOnSelect>(
				HIDE_TAB_BUTTON_ON_SELECT)
				.stored()
				.copiedIn<&TabSceneNode::m_hideTabButtonOnSelect>(),
		});
	return table;
}

void TabSceneNode::setTabsCount(s32 count)
{
	// Every page is searched for and held when the pages are bound.
	if (count > MAX_TABS)
	{
		logFormat(LOG_WARNING, "Tab scene \"%s\": TabsCount %d is more than %d; %d pages are used", getName().c_str(),
			count, MAX_TABS, MAX_TABS);
		count = MAX_TABS;
	}
	// Zero or a negative count is kept as it is and binds no pages, since bindTabs counts up from
	// 1.
	m_tabsCount = count;
}

// An index of -1 stands for no page and gives null, so callers pass m_previousTabIndex and
// m_activeTabIndex without checking them first.
BaseNode* TabSceneNode::getPage(s32 index) const
{
	return index >= 0 && index < static_cast<s32>(m_pages.size()) ? m_pages[index].get() : nullptr;
}

BaseNode* TabSceneNode::getTabButton(s32 index) const
{
	return index >= 0 && index < static_cast<s32>(m_tabButtons.size()) ? m_tabButtons[index].get() : nullptr;
}

void TabSceneNode::releaseTabs()
{
	m_pages.clear();
	m_tabButtons.clear();
}

void TabSceneNode::bindTabs()
{
	releaseTabs();
	// The positions belong to the old binding; with no tabs they stay at -1.
	m_lastPageChildIndex = -1;
	m_lastButtonChildIndex = -1;
	for (s32 i = 1; i <= m_tabsCount; ++i)
	{
		const std::string page = "Tab" + std::to_string(i);
		// A page that is not found still takes an entry, a null one, so that index i keeps meaning
		// "Tab<i+1>" for the pages and buttons after it.
		m_pages.emplace_back(findChildByNameId(nameId(page), 1));
		m_tabButtons.emplace_back(findChildByNameId(nameId(page + "Button"), 1));
	}
	if (m_pages.empty() || m_tabButtons.empty())
		return;
	m_lastPageChildIndex = childIndex(this, m_pages.back().get());
	m_lastButtonChildIndex = childIndex(this, m_tabButtons.back().get());
}

void TabSceneNode::post(BaseNode* page, CEvent* event)
{
	// Takes over the reference the caller got from new, so the event is released even when there
	// is no page to post it to.
	const CRefHolder<CEvent> held = adoptRef(event);
	if (page)
		postEvent(page, ROUTE_SELF_UP, held.get());
}

bool TabSceneNode::hasNothingToPlay(const BaseNode* page)
{
	if (!page->getChildren().empty())
		return false;
	// A control can have no children of its own and still play the state on the children of its
	// template root.
	const ControlNode* control = page->isOfType(ControlNode::TypeId) ? static_cast<const ControlNode*>(page) : nullptr;
	const ControlNode* root = control ? control->getTemplateRoot() : nullptr;
	return !root || root->getChildren().empty();
}

void TabSceneNode::cutSwitchShort(BaseNode* page)
{
	if (!page)
		return;
	// Ending states may run handlers, so the page is held until the end of the call.
	const CRefHolder<BaseNode> held(page);
	page->stopAllStates(true);
	// The switch plays on the page's children; ending it there completes the page's part at once,
	// so that the page being left is hidden rather than left on show beside the next one.
	if (m_switchState == -1)
		return;
	std::vector<CRefHolder<BaseNode>> children;
	for (u32 i = 0; i < page->getChildren().size(); ++i)
		children.emplace_back(page->getChildren()[i]);
	// The list is a copy, as a handler may change the children while it is walked; one that has
	// left the page meanwhile is skipped.
	for (const CRefHolder<BaseNode>& child : children)
		if (child->getParent() == page && child->findState(m_switchState))
			child->stopState(m_switchState, true);
}

void TabSceneNode::setActiveTab(s32 index, bool force)
{
	if (index < 0 || index >= static_cast<s32>(m_pages.size()) || (!force && index == m_activeTabIndex) ||
		!m_pages[index])
		return;
	const CRefHolder<TabSceneNode> self = holdForCall(this);
	// Both pages are ended before the indices change, because completions are matched against
	// m_previousTabIndex and m_activeTabIndex. Later, the page being left would no longer be
	// recognised and would stay visible.
	cutSwitchShort(getPage(m_previousTabIndex));
	cutSwitchShort(getPage(m_activeTabIndex));

	const CRefHolder<BaseNode> oldPage(index == m_activeTabIndex ? nullptr : getPage(m_activeTabIndex));
	const CRefHolder<BaseNode> newPage(m_pages[index]);
	// Going from index 0 to 2 leaves 0 here. A first selection or a forced one of the active page
	// has no page to leave and stores -1, which picks the "Default" branch below.
	m_previousTabIndex = oldPage ? m_activeTabIndex : -1;
	m_activeTabIndex = index;

	if (oldPage)
	{
		const CRefHolder<CEvent> tab = adoptRef<CEvent>(new CEventTab(oldPage.get(), newPage.get()));
		// Each page hears of the change directly here, before any state is set, and again later
		// through the queue.
		oldPage->onEvent(tab.get());
		post(oldPage.get(), new CEventTabSelected(oldPage.get(), newPage.get()));
	}
	{
		const CRefHolder<CEvent> tab = adoptRef<CEvent>(new CEventTab(oldPage.get(), newPage.get()));
		newPage->onEvent(tab.get());
		post(newPage.get(), new CEventTabSelected(oldPage.get(), newPage.get()));
	}

	newPage->setVisible(true);
	BaseNode* newButton = getTabButton(index);
	if (m_hideTabButtonOnSelect && newButton)
		newButton->setVisible(false);

	if (oldPage)
	{
		// Indices count from 0 and state names from 1, so going from index 0 to 2 plays "1To3".
		// The count is set up before any setState, so that an end reported during that call is
		// already matched to this switch.
		beginSwitch(nameId(std::to_string(m_previousTabIndex + 1) + "To" + std::to_string(index + 1)), 2);
		for (BaseNode* page : {oldPage.get(), newPage.get()})
		{
			// Judged before the state is set, from the page as it stands. No end will be reported
			// for such a page, so it is counted off here; otherwise the switch would never finish
			// and input would stay blocked.
			const bool silent = hasNothingToPlay(page);
			page->setState(m_switchState, nullptr);
			if (silent)
				pageCompleted(page);
		}
		if (m_hideTabButtonOnSelect)
			if (BaseNode* oldButton = getTabButton(m_previousTabIndex))
				oldButton->setVisible(true);
		return;
	}

	// All pages take the state, but only the page entered is waited for, hence a count of 1. Ends
	// reported by the others do not match the active or previous index and are not counted.
	beginSwitch(defaultStateId(), 1);
	const std::vector<CRefHolder<BaseNode>> pages(m_pages);
	for (const CRefHolder<BaseNode>& page : pages)
	{
		if (!page)
			continue;
		const bool silent = hasNothingToPlay(page.get());
		page->setState(m_switchState, nullptr);
		if (page != newPage)
			page->setVisible(false);
		else if (silent)
			pageCompleted(page.get());
	}
	if (m_hideTabButtonOnSelect)
		for (const CRefHolder<BaseNode>& button : m_tabButtons)
			if (button)
				button->setVisible(button != m_tabButtons[index]);
}

void TabSceneNode::finishSwitch()
{
	if (m_switchState == -1 || m_pendingPages <= 0)
		return;
	const CRefHolder<TabSceneNode> self = holdForCall(this);
	const CRefHolder<BaseNode> oldPage(getPage(m_previousTabIndex));
	const CRefHolder<BaseNode> newPage(getPage(m_activeTabIndex));
	// Ending the states reports each page's end as its completion would; a page whose report does
	// not come back that way (its state plays deeper down) is counted off here.
	const s32 switchState = m_switchState;
	// The state is compared again for each page: ending the first may finish the switch or let a
	// handler start another, whose pages must not be cut short here. Where cutSwitchShort already
	// had the end reported, pageCompleted ignores the second call.
	for (BaseNode* page : {oldPage.get(), newPage.get()})
		if (page && m_switchState == switchState)
		{
			cutSwitchShort(page);
			pageCompleted(page);
		}
}

void TabSceneNode::beginSwitch(s32 stateId, s32 pendingPages)
{
	m_switchState = stateId;
	m_pendingPages = pendingPages;
	// A page can take part in two switches running one after the other, so the ends noted for the
	// last one must not count for this one.
	m_completedPages.clear();
}

// For a switch from index 0 to 2 the count starts at 2. When page 0 ends it is hidden and 1
// remains; when page 2 ends the count reaches 0, the state returns to -1 and both pages are sent
// the switched event. The order in which they end does not matter.
void TabSceneNode::pageCompleted(BaseNode* page)
{
	if (m_switchState == -1 || m_pendingPages <= 0)
		return;
	// A page may be counted both by its report and directly. Without this check one page could use
	// up both counts and end the switch while the other still plays.
	for (const BaseNode* completed : m_completedPages)
		if (completed == page)
			return;
	m_completedPages.push_back(page);
	BaseNode* oldPage = getPage(m_previousTabIndex);
	BaseNode* newPage = getPage(m_activeTabIndex);
	if (page == oldPage)
		page->setVisible(false);
	if (--m_pendingPages > 0)
		return;
	m_switchState = -1;
	if (oldPage)
		post(oldPage, new CEventTabSwitched(oldPage, newPage));
	post(newPage, new CEventTabSwitched(oldPage, newPage));
}

const EventMap& TabSceneNode::getClassEventMap()
{
	// Allocated once and never deleted, so the map outlives any static object that might still use
	// it at exit.
	static const EventMap& map = *new EventMap(makeEventMap(SceneNode::getClassEventMap(),
		{
			eventMapEntry<&TabSceneNode::onTabButtonPressed>(),
		}));
	return map;
}

bool TabSceneNode::onAttached(CEventNodeAttached* event)
{
	const CRefHolder<TabSceneNode> self = holdForCall(this);
	SceneNode::onAttached(event);
	// Forced, because the index being shown is already stored as the active one and would
	// otherwise be taken for no change. An index of -1 shows nothing.
	setActiveTab(m_activeTabIndex, true);
	return false;
}

bool TabSceneNode::onStateChangeComplete(CEventNodeStateChangeComplete* event)
{
	// Only a direct child that is the page left or the page entered counts; the template root and
	// every other completion go to the base class.
	BaseNode* page = event->getNode();
	if (m_switchState != -1 && event->getStateId() == m_switchState && page && page->getParent() == this &&
		page != getTemplateRoot() && (page == getPage(m_previousTabIndex) || page == getPage(m_activeTabIndex)))
	{
		const CRefHolder<TabSceneNode> self = holdForCall(this);
		pageCompleted(page);
		return true;
	}
	return SceneNode::onStateChangeComplete(event);
}

bool TabSceneNode::onTabButtonPressed(CEventNodePressed* event)
{
	for (u32 i = 0; i < m_tabButtons.size(); ++i)
		if (m_tabButtons[i] && m_tabButtons[i].get() == event->getNode())
		{
			// Not forced, so pressing the button of the page already shown does nothing.
			setActiveTab(static_cast<s32>(i), false);
			break;
		}
	return false;
}

bool TabSceneNode::routeDown(s32 mode, CEvent* event)
{
	if (!event)
		return false;
	const CRefHolder<TabSceneNode> self = holdForCall(this);
	if (event->isOfType(CEventInput::TypeId))
	{
		if (m_pendingPages != 0)
		{
			// A press is the player's and must not be lost to a page's animation: the switch ends
			// at once and the press goes to what is under the pointer on the page now shown. Other
			// input waits out the switch, as a move or release over a page still moving would land
			// on what is about to go.
			if (!event->isOfType(CEventInputMouseLeftDown::TypeId))
				return false;
			// A press's dry run ends nothing: it goes where the press would once the switch has ended, to
			// the page entered as it stands now.
			if (!pressProbeOf(event))
			{
				// The count can still be above 0 afterwards if a handler began a new switch; the
				// press is then not taken.
				finishSwitch();
				if (m_pendingPages != 0)
					return false;
			}
		}
		// Held: a handler may select another page or rebind the tabs.
		const CRefHolder<BaseNode> page(getPage(m_activeTabIndex));
		// The active page and its button are asked before the other buttons, and the first to take
		// the event ends the search.
		if (page && page->routeEvent(ROUTE_DOWN_SELF, event))
			return true;
		const CRefHolder<BaseNode> activeButton(getTabButton(m_activeTabIndex));
		if (activeButton && activeButton->routeEvent(ROUTE_DOWN_SELF, event))
			return true;
		const std::vector<CRefHolder<BaseNode>> buttons(m_tabButtons);
		for (const CRefHolder<BaseNode>& button : buttons)
			if (button && button != activeButton && button->routeEvent(ROUTE_DOWN_SELF, event))
				return true;
		return false;
	}
	std::vector<CRefHolder<BaseNode>> children;
	for (u32 i = 0; i < getChildren().size(); ++i)
		children.emplace_back(getChildren()[i]);
	// The children were copied because a handler may add or remove some; one no longer parented
	// here is passed over.
	for (const CRefHolder<BaseNode>& child : children)
		if (child->getParent() == this && child->acceptsEvent(event) && child->routeEvent(mode, event))
			return true;
	return false;
}

void TabSceneNode::collectChildRenderables(RenderList& list)
{
	const CRefHolder<ControlNode> root(getTemplateRoot());
	if (root)
		root->collectRenderables(list);
	const CRefHolder<BaseNode> page(getPage(m_activeTabIndex));
	const CRefHolder<BaseNode> button(getTabButton(m_activeTabIndex));
	// Starting as collected covers a missing page as well as one that has moved to another parent,
	// so the code below never follows a null pointer.
	bool pageCollected = !page || page->getParent() != this;
	bool buttonCollected = !button || button->getParent() != this;
	std::vector<CRefHolder<BaseNode>> children;
	for (u32 i = 0; i < getChildren().size(); ++i)
		children.emplace_back(getChildren()[i]);
	// With children Tab1, Tab2, Tab3, Tab1Button, Tab2Button, Tab3Button and index 0 active, the
	// order becomes Tab2, Tab3, Tab1, Tab2Button, Tab3Button, Tab1Button.
	for (u32 i = 0; i < children.size(); ++i)
	{
		BaseNode* child = children[i].get();
		if (child->getParent() == this && child != page.get() && child != button.get())
			child->collectRenderables(list);
		if (!pageCollected && static_cast<s32>(i) == m_lastPageChildIndex)
		{
			page->collectRenderables(list);
			pageCollected = true;
		}
		if (!buttonCollected && static_cast<s32>(i) == m_lastButtonChildIndex)
		{
			button->collectRenderables(list);
			buttonCollected = true;
		}
	}
	// The child after which they go was never reached (missing, or the children changed since the
	// pages were bound): they still go on top.
	if (!pageCollected && page->getParent() == this)
		page->collectRenderables(list);
	if (!buttonCollected && button->getParent() == this)
		button->collectRenderables(list);
}
} // namespace fw
