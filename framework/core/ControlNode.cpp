/*
 * Gives a scene node the behaviour of a control: it can be hovered, focused, held down, pressed
 * and disabled, and shows each condition by asking for a named look. Input handlers hit-test and
 * change a flag through its setter, which queues a notification and updates the look. The visuals
 * live under a template root, filled from the scene manager's template collection. A press spans
 * several calls: click() starts the Press look, its completion reaches onStateChangeComplete(),
 * and only then is the pressed event queued.
 */
#include "core/ControlNode.h"

#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/CPropertyContainer.h"
#include "core/ISceneManager.h"
#include "core/PropertyAccessors.h"
#include "core/StateItem.h"
// Header-only event classes: the device builds them, controls read their fields.
#include "core/CEventInput.h"
#include "core/KeyCodes.h"

#include <map>
#include <vector>

namespace fw
{
namespace
{
// Received from construction on. Keyboard events are added by setFocused() and only while the
// control has the focus.
const u32 CONTROL_EVENT_MASK = EVENT_CATEGORY_MOUSE | EVENT_CATEGORY_NODE;

const c8* const DEFAULT_FOCUS_PROPERTY = "DefaultFocusObject";
const c8* const DEFAULT_FOCUS_KEY = "DefaultFocusObjectName";
const c8* const NAV_LEFT_PROPERTY = "NavLeftObjectName";
const c8* const NAV_RIGHT_PROPERTY = "NavRightObjectName";
const c8* const NAV_DOWN_PROPERTY = "NavDownObjectName";
const c8* const NAV_UP_PROPERTY = "NavUpObjectName";
const c8* const TEMPLATE_NAME_PROPERTY = "TemplateName";
const c8* const WANT_FOCUS_PROPERTY = "WantFocus";
const c8* const FOCUS_ON_HOVER_PROPERTY = "IsFocusOnHover";
const c8* const ENABLED_PROPERTY = "Enabled";
const c8* const HOVER_TRACK_PROPERTY = "HoverTrack";

// The look names as interned ids, and for a look the one to try in its place. Followed step by
// step, FocusDisable leads to NormalDisable, then to Normal, which has no entry and ends the
// chain.
struct SLooks
{
	s32 normal, focus, killFocus, press, pressed, killPressed, normalHover, normalKillHover, focusHover, focusKillHover,
		normalDisable, focusDisable;
	std::map<s32, s32> fallback;

	SLooks()
	{
		CNameTable& names = CNameTableSingleton::Instance();
		normal = names.intern("Normal");
		focus = names.intern("Focus");
		killFocus = names.intern("KillFocus");
		press = names.intern("Press");
		pressed = names.intern("Pressed");
		killPressed = names.intern("KillPressed");
		normalHover = names.intern("NormalHover");
		normalKillHover = names.intern("NormalKillHover");
		focusHover = names.intern("FocusHover");
		focusKillHover = names.intern("FocusKillHover");
		normalDisable = names.intern("NormalDisable");
		focusDisable = names.intern("FocusDisable");
		fallback = {{focus, normal}, {killFocus, normal}, {normalDisable, normal}, {normalKillHover, normal},
			{focusDisable, normalDisable}, {pressed, focus}, {killPressed, focus}, {press, focus},
			{focusKillHover, focus}, {focusHover, normalHover}};
	}
};

// Built on first use and never destroyed, so the reference stays valid until the process ends,
// even for nodes torn down during static destruction.
const SLooks& looks()
{
	static const SLooks& table = *new SLooks;
	return table;
}

const core::stringc& templateRootName()
{
	static const core::stringc& name = *new core::stringc("TemplateRoot");
	return name;
}
} // namespace

// One step of the chain; -1 means there is nothing further to try, as for Normal and NormalHover.
s32 controlStateFallback(s32 stateId)
{
	const SLooks& table = looks();
	const auto found = table.fallback.find(stateId);
	return found == table.fallback.end() ? -1 : found->second;
}

ControlNode::ControlNode(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	BaseNode(reference, parent, sceneManager)
{
	setEventMask(getEventMask() | CONTROL_EVENT_MASK);
}

ControlNode::~ControlNode()
{
	releaseTemplateRoot();
}

// ---------------------------------------------------------------------------------------------
// Properties.

const PropertyTable& ControlNode::getClassPropertyTable()
{
	// The template is read last, once the switches its looks depend on are set.
	static const PropertyTable& table = makePropertyTable<ControlNode>(BaseNode::getClassPropertyTable(),
		{
			makeNameProperty<&ControlNode::m_defaultFocusObjectName>(DEFAULT_FOCUS_PROPERTY)
				.underKey(DEFAULT_FOCUS_KEY),
			makeNameProperty<&ControlNode::m_navLeftObjectName>(NAV_LEFT_PROPERTY),
			makeNameProperty<&ControlNode::m_navRightObjectName>(NAV_RIGHT_PROPERTY),
			makeNameProperty<&ControlNode::m_navDownObjectName>(NAV_DOWN_PROPERTY),
			makeNameProperty<&ControlNode::m_navUpObjectName>(NAV_UP_PROPERTY),
			makeNameProperty<&ControlNode::m_templateName,
				static_cast<void (ControlNode::*)(s32)>(&ControlNode::setTemplateName)>(TEMPLATE_NAME_PROPERTY)
				.readLast(),
			makeProperty<&ControlNode::setEnabled, &ControlNode::isEnabled>(ENABLED_PROPERTY)
				.stored()
				.copiedIn<&ControlNode::m_enabled>(),
			makeProperty<&ControlNode::setWantFocus, &ControlNode::getWantFocus>(WANT_FOCUS_PROPERTY).stored(),
			makeProperty<&ControlNode::setIsFocusOnHover, &ControlNode::getIsFocusOnHover>(FOCUS_ON_HOVER_PROPERTY)
				.storedAlways(),
			makeProperty<&ControlNode::setHoverTrack, &ControlNode::getHoverTrack>(HOVER_TRACK_PROPERTY).stored(),
		});
	return table;
}

// ---------------------------------------------------------------------------------------------
// Identity, copies, tree.

void ControlNode::copyFrom(const BaseNode* source, ISceneManager* sceneManager)
{
	// The values (stored directly: no look changes, no instantiation) come with the table walk.
	BaseNode::copyFrom(source, sceneManager);
	// A source that is no control has only the base part to give, and the present template root
	// stays.
	if (!source || source == this || !source->isOfType(TypeId))
		return;
	const ControlNode* other = static_cast<const ControlNode*>(source);
	// The old root goes in any case, so copying from a control without one leaves this control
	// without one too. The new root takes the source's children and states instead of applying the
	// template again.
	releaseTemplateRoot();
	if (other->getTemplateRoot() && !m_isTemplateRoot)
	{
		createTemplateRoot();
		other->getTemplateRoot()->copyChildrenAndStatesTo(m_templateRoot.get());
	}
}

// The root is built without a parent and marked before setParent(), so that if attaching it leads
// to instantiateTemplate(), the mark is already there and stops it.
void ControlNode::createTemplateRoot()
{
	m_templateRoot =
		adoptRef(new ControlNode(ContentReference(getContentManager(), templateRootName()), nullptr, nullptr));
	m_templateRoot->m_isTemplateRoot = true;
	m_templateRoot->setInternal(true);
	m_templateRoot->setParent(this);
}

void ControlNode::releaseTemplateRoot()
{
	if (!m_templateRoot)
		return;
	// The local reference keeps the root alive until removeChild() has returned. A root that has
	// meanwhile gone to another parent is left there and only this reference is given up.
	const CRefHolder<ControlNode> root = std::move(m_templateRoot);
	if (root->getParent() == this)
		removeChild(root.get());
}

// Gives null for a root that is no longer parented here, so callers treat a detached root as
// absent even while m_templateRoot still holds it.
ControlNode* ControlNode::getTemplateRoot() const
{
	return m_templateRoot && m_templateRoot->getParent() == this ? m_templateRoot.get() : nullptr;
}

// The template root is served on its own, apart from the ordinary children; the transformation and
// colour overrides below do the same.
void ControlNode::attachToScene(ISceneManager* sceneManager, SceneNode* scene)
{
	BaseNode::attachToScene(sceneManager, scene);
	if (ControlNode* root = getTemplateRoot())
		root->attachToScene(sceneManager, scene);
}

// Strict: a node is not its own descendant. The argument is only compared by address and never
// dereferenced; a miss costs a walk over the whole subtree.
bool ControlNode::hasDescendant(const BaseNode* node) const
{
	if (!node)
		return false;
	// Walked from this side: the node may have been destroyed since it was remembered.
	std::vector<const BaseNode*> open(1, this);
	while (!open.empty())
	{
		const BaseNode* at = open.back();
		open.pop_back();
		const core::array<BaseNode*>& children = at->getChildren();
		for (u32 i = 0; i < children.size(); ++i)
		{
			if (children[i] == node)
				return true;
			open.push_back(children[i]);
		}
	}
	return false;
}

ControlNode* ControlNode::getFocusedChild() const
{
	// The order matters: the pointer may be stale, so it must be found in the tree before
	// isOfType() reads through it.
	if (!m_focusedChild || !hasDescendant(m_focusedChild) || !m_focusedChild->isOfType(TypeId))
		return nullptr;
	return static_cast<ControlNode*>(m_focusedChild);
}

// ---------------------------------------------------------------------------------------------
// Drawing, hit tests, transformations.

void ControlNode::collectChildRenderables(RenderList& list)
{
	// Held: a drawing node may change the tree while it is collected.
	const CRefHolder<ControlNode> root(getTemplateRoot());
	if (root)
		root->collectRenderables(list);
	collectEachChild(list);
}

// The control has no area of its own. It is hit where its template's content is hit, and without a
// template root not at all.
bool ControlNode::hitTest(const core::vector3df& point) const
{
	ControlNode* root = getTemplateRoot();
	return isVisible() && root && root->hitTestSubtree(point) != nullptr;
}

void ControlNode::updateAbsoluteTransformation()
{
	BaseNode::updateAbsoluteTransformation();
	if (ControlNode* root = getTemplateRoot())
		root->updateAbsoluteTransformation();
}

void ControlNode::updateAbsoluteColor()
{
	BaseNode::updateAbsoluteColor();
	if (ControlNode* root = getTemplateRoot())
		root->updateAbsoluteColor();
}

// ---------------------------------------------------------------------------------------------
// Templates and looks.

void ControlNode::setTemplateName(s32 nameId)
{
	// Setting the same name again also instantiates afresh. Without a scene manager or template
	// collection the name is just stored, and a later attach or refresh uses it.
	m_templateName = nameId;
	instantiateTemplate();
}

void ControlNode::setTemplateName(const c8* name)
{
	setTemplateName(CNameTableSingleton::Instance().intern(name ? name : ""));
}

// Fills the template root with the named template, creating the root if needed, brings its
// position and colour up to date and then lets the controls inside instantiate their own
// templates. It runs again on every attach, refresh and template change.
void ControlNode::instantiateTemplate()
{
	// A template root shows what its owner instantiated; one of its own would nest without end.
	if (m_isTemplateRoot)
		return;
	ISceneManager* manager = getSceneManager();
	BaseNode* collection = manager ? manager->getTemplateCollectionNode() : nullptr;
	if (!collection)
		return;
	// A reference to one counter in the manager, shared by all its controls: a control inside a
	// template instantiates its own within this call and so counts one deeper. The early return
	// below comes before the increment, which keeps increments and decrements paired.
	s32& nesting = manager->templateNesting();
	if (nesting >= MAX_TEMPLATE_NESTING)
	{
		logFormat(LOG_ERROR,
			"Control \"%s\": template \"%s\" not instantiated: templates are nested %d deep (a template that "
			"contains itself?)",
			getName().c_str(), CNameTableSingleton::Instance().lookup(m_templateName).c_str(), MAX_TEMPLATE_NESTING);
		return;
	}
	++nesting;
	// The manager too: a handler below may let go of the last reference to it.
	const CRefHolder<ISceneManager> keepManager(manager);
	const CRefHolder<ControlNode> self = holdForCall(this);
	// m_templateRoot may still hold a root that lost its parent; it is released before a new one
	// takes its place.
	if (!getTemplateRoot())
	{
		releaseTemplateRoot();
		createTemplateRoot();
	}
	// The rest works on this root even if a handler replaces m_templateRoot meanwhile.
	const CRefHolder<ControlNode> root(m_templateRoot);
	manager->applyTemplate(m_templateName, root.get());
	root->updateAbsoluteTransformation();
	root->updateAbsoluteColor();
	// To the fresh children only: the root itself would take it as its own instantiation.
	const CRefHolder<CEvent> changed = adoptRef<CEvent>(new CEventNodeTemplatesChanged(collection));
	root->routeDown(ROUTE_SELF_DOWN, changed.get());
	--nesting;
}

void ControlNode::askLook(s32 lookId)
{
	setState(lookId, &controlStateFallback);
}

void ControlNode::startPressLook()
{
	askLook(looks().press);
}

// Picks the look to go back to once a press has run its course, from the flags as they are by
// then. Focused and no longer hovered gives FocusKillHover, which falls back to Focus.
void ControlNode::restoreLook()
{
	const SLooks& l = looks();
	if (m_down)
		askLook(l.pressed);
	else if (m_hovered)
		askLook(m_focused ? l.focusHover : l.normalHover);
	else
		askLook(m_focused ? l.focusKillHover : l.normalKillHover);
}

// A release asks for nothing here: click() plays Press instead, and a tracked pointer that left
// while the button was held has already brought KillPressed.
void ControlNode::updateDownLook()
{
	if (m_down && !m_pressInProgress)
		askLook(looks().pressed);
}

void ControlNode::updateHoverLook()
{
	// The flag has changed all the same. After a press in progress restoreLook() reads it, so a
	// hover change made meanwhile is not lost.
	if (!m_enabled || m_pressInProgress)
		return;
	const SLooks& l = looks();
	// Down outranks focus: leaving a focused control with the button held gives KillPressed, not
	// FocusKillHover.
	if (m_hovered)
		askLook(m_down ? l.pressed : m_focused ? l.focusHover : l.normalHover);
	else
		askLook(m_down ? l.killPressed : m_focused ? l.focusKillHover : l.normalKillHover);
}

void ControlNode::updateFocusLook()
{
	const SLooks& l = looks();
	// Tested before the press, so that disabling a control shows at once even while it is down.
	if (!m_enabled)
	{
		askLook(m_focused ? l.focusDisable : l.normalDisable);
		return;
	}
	if (m_down || m_pressInProgress)
		return;
	if (m_focused)
		askLook(m_hovered ? l.focusHover : l.focus);
	else
		askLook(m_hovered ? l.normalHover : l.killFocus);
}

void ControlNode::updateEnabledLook()
{
	updateFocusLook();
}

// A control without content changes state by itself. Otherwise it announces the change and passes
// the state to its template root and children, so its look is made up of theirs.
void ControlNode::setState(s32 stateId, StateFallback fallback)
{
	ControlNode* ownRoot = getTemplateRoot();
	const bool rootHasChildren = ownRoot && !ownRoot->getChildren().empty();
	if (getChildren().empty() && !rootHasChildren)
	{
		BaseNode::setState(stateId, fallback);
		return;
	}
	const CRefHolder<ControlNode> self = holdForCall(this);
	{
		const CRefHolder<CEvent> begun = adoptRef<CEvent>(new CEventNodeStateChangeBegun(this, stateId));
		onEvent(begun.get());
	}
	// Set before any part starts, so that a completion arriving during the calls below finds it in
	// place. Two children and a root with content make 3; an empty root is neither counted nor
	// started.
	setPendingChildCount(stateId, static_cast<s32>(getChildren().size()) + (rootHasChildren ? 1 : 0));
	if (rootHasChildren)
	{
		const CRefHolder<ControlNode> root(ownRoot);
		root->setState(stateId, fallback);
	}
	// Handlers run by a state change may add or remove children, so the loop goes over held copies
	// and skips any that has left this parent.
	std::vector<CRefHolder<BaseNode>> children;
	for (u32 i = 0; i < getChildren().size(); ++i)
		children.emplace_back(getChildren()[i]);
	for (const CRefHolder<BaseNode>& child : children)
		if (child->getParent() == this)
			child->enterState(stateId, fallback, -1);
}

// ---------------------------------------------------------------------------------------------
// Condition.

void ControlNode::queueForSelf(CEvent* event)
{
	// Takes over the reference of a freshly created event, which is why callers pass a plain new.
	const CRefHolder<CEvent> held = adoptRef(event);
	postEvent(this, ROUTE_SELF_UP, held.get());
}

// The flag is set before anyone is told, so a nested call with the same value returns at once. The
// parent control then hovers itself and clears the hover of this control's siblings, and so on up
// the tree.
void ControlNode::setHovered(bool hovered)
{
	if (hovered == m_hovered)
		return;
	const CRefHolder<ControlNode> self = holdForCall(this);
	m_hovered = hovered;
	if (hovered)
	{
		if (BaseNode* parent = getParent())
		{
			const CRefHolder<BaseNode> held(parent);
			const CRefHolder<CEvent> set = adoptRef<CEvent>(new CEventNodeSetHover(nullptr, this));
			if (parent->acceptsEvent(set.get()))
				parent->routeEvent(ROUTE_SELF_UP, set.get());
		}
		queueForSelf(new CEventNodeHovered(nullptr, this));
		// The pointer passing over a button leaves the keyboard with a field being typed into: the
		// letters typed next would go nowhere.
		if (m_isFocusOnHover && !isTypingElsewhere())
			setFocused(true);
	}
	else
		queueForSelf(new CEventNodeUnhovered(this, nullptr));
	updateHoverLook();
}

// From each control above, follows the remembered focus downwards, looking for a focused control
// that takes typing. A chain that arrives at this control ends there, as its own typing does not
// count.
bool ControlNode::isTypingElsewhere() const
{
	for (const BaseNode* node = getParent(); node; node = node->getParent())
	{
		if (!node->isOfType(TypeId))
			continue;
		for (const ControlNode* focused = static_cast<const ControlNode*>(node)->getFocusedChild();
			 focused && focused != this; focused = focused->getFocusedChild())
			if (focused->isFocused() && focused->takesTyping())
				return true;
	}
	return false;
}

void ControlNode::setFocused(bool focused)
{
	// m_wantFocus can refuse the focus but never keeps a control from losing it.
	if (focused == m_focused || (focused && !m_wantFocus))
		return;
	const CRefHolder<ControlNode> self = holdForCall(this);
	m_focused = focused;
	if (focused)
	{
		setEventMask(getEventMask() | EVENT_CATEGORY_KEYBOARD);
		if (BaseNode* parent = getParent())
		{
			const CRefHolder<BaseNode> held(parent);
			const CRefHolder<CEvent> set = adoptRef<CEvent>(new CEventNodeSetFocus(nullptr, this));
			if (parent->acceptsEvent(set.get()))
				parent->routeEvent(ROUTE_SELF_UP, set.get());
		}
		queueForSelf(new CEventNodeFocused(nullptr, this));
		// When a direct child already holds the remembered focus it is left alone; otherwise the
		// default child is offered it. Addresses alone are compared, since the remembered node may
		// be gone.
		bool direct = false;
		for (u32 i = 0; m_focusedChild && i < getChildren().size(); ++i)
			direct = direct || getChildren()[i] == m_focusedChild;
		if (!direct)
			focusDefaultChild();
	}
	else
	{
		setEventMask(getEventMask() & ~static_cast<u32>(EVENT_CATEGORY_KEYBOARD));
		queueForSelf(new CEventNodeUnfocused(this, nullptr));
	}
	updateFocusLook();
}

// Changes the flag and the look only; hover, focus and down stay as they were. An unchanged value
// still asks for the look again.
void ControlNode::setEnabled(bool enabled)
{
	const bool wasDisabled = !m_enabled;
	m_enabled = enabled;
	// A part with no hover look of its own (the face under a hover frame) would keep the disabled look
	// when the control turns enabled under a resting pointer: the plain look takes it away first.
	if (enabled && wasDisabled && m_hovered && !m_down && !m_pressInProgress)
		askLook(m_focused ? looks().focus : looks().normal);
	updateEnabledLook();
}

void ControlNode::setDown(bool down)
{
	if (down == m_down)
		return;
	const CRefHolder<ControlNode> self = holdForCall(this);
	m_down = down;
	if (down)
		queueForSelf(new CEventNodeDown(nullptr, this));
	else
		queueForSelf(new CEventNodeUp(this, nullptr));
	updateDownLook();
}

// Starts a press and returns at once; a click during a running press is refused, not queued.
// m_down is cleared directly, so no up event is queued.
bool ControlNode::click()
{
	if (m_pressInProgress)
		return false;
	const CRefHolder<ControlNode> self = holdForCall(this);
	// Set before the look is asked for: the look may complete within that call, and
	// onStateChangeComplete() finishes the press only if it finds this flag.
	m_pressInProgress = true;
	++m_pressCount;
	m_down = false;
	queueForSelf(new CEventNodePressedPreview(this));
	startPressLook();
	return true;
}

// Offers the focus with a null target, which onSetFocus() takes as meant for whichever control
// receives it. The named default child is asked first; if it is missing or declines, the offer
// goes down the tree.
void ControlNode::focusDefaultChild()
{
	const CRefHolder<ControlNode> self = holdForCall(this);
	const CRefHolder<CEvent> offer = adoptRef<CEvent>(new CEventNodeSetFocus(nullptr, nullptr));
	if (m_defaultFocusObjectName != -1)
	{
		if (BaseNode* child = findChildByNameId(m_defaultFocusObjectName, 1))
		{
			const CRefHolder<BaseNode> held(child);
			if (child->onEvent(offer.get()))
				return;
		}
	}
	BaseNode::routeDown(ROUTE_SELF, offer.get());
}

// ---------------------------------------------------------------------------------------------
// Events.

const EventMap& ControlNode::getClassEventMap()
{
	static const EventMap& map = *new EventMap(makeEventMap(BaseNode::getClassEventMap(),
		{
			eventMapEntry<&ControlNode::onSetHover>(),
			eventMapEntry<&ControlNode::onClearHover>(),
			eventMapEntry<&ControlNode::onSetFocus>(),
			eventMapEntry<&ControlNode::onClearFocus>(),
			eventMapEntry<&ControlNode::onSetDown>(),
			eventMapEntry<&ControlNode::onClearDown>(),
			eventMapEntry<&ControlNode::onPressFinished>(),
			eventMapEntry<&ControlNode::onMouseMove>(),
			eventMapEntry<&ControlNode::onLeftDown>(),
			eventMapEntry<&ControlNode::onMouseUp>(),
			eventMapEntry<&ControlNode::onKeyDown>(),
			eventMapEntry<&ControlNode::onKeyUp>(),
		}));
	return map;
}

// A disabled control shuts input out of its whole subtree, while other events still pass. False
// leaves the input for others to handle.
bool ControlNode::routeDown(s32 mode, CEvent* event)
{
	if (!m_enabled && event && event->isOfType(CEventInput::TypeId))
		return false;
	return BaseNode::routeDown(mode, event);
}

// Swallows hover notices that are out of date on arrival. If the pointer enters and leaves before
// delivery, the hovered event is dropped and the unhovered one goes through. Notices about other
// nodes passing by are not touched.
bool ControlNode::onEvent(CEvent* event)
{
	if (event && event->getTypeId() == CEventNodeHovered::TypeId &&
		static_cast<CEventNodeHovered*>(event)->getTarget() == this && !m_hovered)
		return true;
	if (event && event->getTypeId() == CEventNodeUnhovered::TypeId &&
		static_cast<CEventNodeUnhovered*>(event)->getOnlyThis() == this && m_hovered)
		return true;
	return BaseNode::onEvent(event);
}

// A name set before there was a scene manager was only stored; this is where it takes effect.
bool ControlNode::onAttached(CEventNodeAttached*)
{
	instantiateTemplate();
	return false;
}

// Also reached from instantiateTemplate() of an enclosing control, which sends this event to the
// fresh content of its root.
bool ControlNode::onTemplatesChanged(CEventNodeTemplatesChanged*)
{
	instantiateTemplate();
	return false;
}

bool ControlNode::onRefresh(CEventNodeRefresh*)
{
	instantiateTemplate();
	return false;
}

bool ControlNode::onStateStarted(CEventNodeStateStarted* event)
{
	BaseNode::onStateStarted(event);
	return true;
}

bool ControlNode::onStateChangeComplete(CEventNodeStateChangeComplete* event)
{
	const CRefHolder<ControlNode> self = holdForCall(this);
	ControlNode* root = getTemplateRoot();
	// The root stands for part of this control's look, so its completion is turned into a
	// state-ended event that this control handles itself.
	if (root && event->getNode() == root)
	{
		const CRefHolder<CEvent> ended = adoptRef<CEvent>(new CEventNodeStateEnded(root, event->getStateId()));
		onEvent(ended.get());
		return true;
	}
	if (event->getNode() == this && event->getStateId() == looks().press && m_pressInProgress)
	{
		// Cleared first, so that a repeated completion cannot finish the same press twice and
		// handlers called below may click again.
		m_pressInProgress = false;
		restoreLook();
		const CRefHolder<CEvent> finished = adoptRef<CEvent>(new CEventNodePressFinished(this));
		if (!onEvent(finished.get()))
			routeUp(ROUTE_SELF_UP, finished.get());
		return true;
	}
	return false;
}

// Siblings A and B, with A hovered: when B becomes hovered, the parent gets B as the target,
// hovers itself and sends down a clear that excepts B, so A loses its hover and B keeps it.
bool ControlNode::onSetHover(CEventNodeSetHover* event)
{
	BaseNode* target = event->getTarget();
	if (target == this)
		setHovered(true);
	else if (target && hasDescendant(target))
	{
		const CRefHolder<ControlNode> self = holdForCall(this);
		setHovered(true);
		const CRefHolder<CEvent> clear = adoptRef<CEvent>(new CEventNodeClearHover(nullptr, target));
		BaseNode::routeDown(ROUTE_SELF, clear.get());
	}
	return true;
}

bool ControlNode::onClearHover(CEventNodeClearHover* event)
{
	// The excepted node is spared. With no only-this node set, every other control that receives
	// the event is cleared; otherwise that one alone.
	if (event->getExcepted() != this && (!event->getOnlyThis() || event->getOnlyThis() == this))
		setHovered(false);
	return false;
}

bool ControlNode::onSetFocus(CEventNodeSetFocus* event)
{
	BaseNode* target = event->getTarget();
	if (!target || target == this)
		setFocused(true);
	else if (hasDescendant(target))
	{
		const CRefHolder<ControlNode> self = holdForCall(this);
		// Stored before setFocused(), which would otherwise find no focused direct child and offer
		// the focus to the default child.
		m_focusedChild = target;
		setFocused(true);
		const CRefHolder<CEvent> clear = adoptRef<CEvent>(new CEventNodeClearFocus(nullptr, target));
		BaseNode::routeDown(ROUTE_SELF, clear.get());
	}
	return true;
}

bool ControlNode::onClearFocus(CEventNodeClearFocus* event)
{
	if (event->getExcepted() != this && (!event->getOnlyThis() || event->getOnlyThis() == this))
		setFocused(false);
	return false;
}

bool ControlNode::onSetDown(CEventNodeSetDown* event)
{
	if (event->getTarget() == this)
		setDown(true);
	return true;
}

bool ControlNode::onClearDown(CEventNodeClearDown* event)
{
	if (event->getExcepted() != this && (!event->getOnlyThis() || event->getOnlyThis() == this))
		setDown(false);
	return false;
}

// Queued after restoreLook() has run. Returning true keeps onStateChangeComplete() from sending
// the finished event up.
bool ControlNode::onPressFinished(CEventNodePressFinished*)
{
	queueForSelf(new CEventNodePressed(this));
	return true;
}

bool ControlNode::onMouseMove(CEventInputMouseMove* event)
{
	if (!m_hoverTrack)
		return false;
	const core::vector3df point(static_cast<f32>(event->X), static_cast<f32>(event->Y), 0.f);
	// A control hidden anywhere up the tree counts as missed, so its hover ends with the next
	// move.
	const bool hit = isShownInTree() && hitTestSubtree(point) != nullptr;
	setHovered(hit);
	return hit;
}

bool ControlNode::takesPressAt(s32 x, s32 y)
{
	return takesPressAt(core::vector3df(static_cast<f32>(x), static_cast<f32>(y), 0.f));
}

bool ControlNode::takesPressAt(const core::vector3df& point)
{
	return m_enabled && isShownInTree() && hitTestSubtree(point) != nullptr;
}

bool ControlNode::onLeftDown(CEventInputMouseLeftDown* event)
{
	// With a probe the event only asks who would take the press, and no condition changes. The
	// first control hit is kept as seen, even if disabled; taker is overwritten by each enabled
	// one. A knob asked before its slider gives seen = knob, taker = slider.
	SPressProbe* probe = event->Probe;
	if (!probe)
		return onMouseDown(event);
	const core::vector3df point(static_cast<f32>(event->X), static_cast<f32>(event->Y), 0.f);
	if (!isShownInTree() || !hitTestSubtree(point))
		return false;
	if (!probe->seen)
		probe->seen = this;
	if (!m_enabled)
		return false;
	// The last to take it: a part that takes a press may leave it to the control round it (a slider's
	// knob).
	probe->taker = this;
	return true;
}

bool ControlNode::onMouseDown(CEventInputMouseLeftDown* event)
{
	if (!takesPressAt(event->X, event->Y))
		return false;
	const CRefHolder<ControlNode> self = holdForCall(this);
	// Down comes before focus: updateFocusLook() does nothing while m_down is set, so the Pressed
	// look is not replaced by a focus look. During a running press the control just takes the
	// focus.
	if (!m_pressInProgress)
		setDown(true);
	setFocused(true);
	return true;
}

// A release over the control completes the click if it was down; anywhere else it cancels. False
// lets other controls see the release too.
bool ControlNode::onMouseUp(CEventInputMouseLeftUp* event)
{
	if (!takesPressAt(event->X, event->Y))
		setDown(false);
	else if (m_down)
		click();
	return false;
}

// Handled by the control that holds the focused child: the neighbour's name comes from that child,
// but the search starts here. If the child's right neighbour is named "B", KEY_RIGHT focuses the B
// found under this control. A missing or unwilling neighbour leaves the key unhandled.
bool ControlNode::onKeyDown(CEventInputKeyDown* event)
{
	ControlNode* focused = getFocusedChild();
	if (!focused)
		return false;
	s32 name = -1;
	switch (event->Key)
	{
	case KEY_LEFT:
		name = focused->m_navLeftObjectName;
		break;
	case KEY_UP:
		name = focused->m_navUpObjectName;
		break;
	case KEY_RIGHT:
		name = focused->m_navRightObjectName;
		break;
	case KEY_DOWN:
		name = focused->m_navDownObjectName;
		break;
	default:
		return false;
	}
	if (name == -1)
		return false;
	BaseNode* target = findChildByNameId(name, 1);
	if (!target || !target->isOfType(TypeId) || !static_cast<ControlNode*>(target)->m_wantFocus)
		return false;
	// Focusing the target runs handlers, through which its parent also clears the focus of the
	// others, so it is held for the call.
	const CRefHolder<BaseNode> held(target);
	static_cast<ControlNode*>(target)->setFocused(true);
	return true;
}

bool ControlNode::onKeyUp(CEventInputKeyUp*)
{
	return false;
}
} // namespace fw
