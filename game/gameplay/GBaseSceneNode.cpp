/*
 * Gives the game's scenes their common behaviour: children bound from a table, button presses run
 * from a table, sound cues, event logging and a guard that holds back input just after a scene
 * comes up. Derived scenes supply the tables; onInit() binds the children, and the event map
 * brings presses to runButtonAction(). When a switch to the scene ends, its clocks restart and its
 * timer is attached, and the ticks then run the guard out. When a switch away starts, the timer is
 * detached. Handlers return true to claim an event and false to leave it unclaimed.
 */
#include "gameplay/GBaseSceneNode.h"

#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/ISceneManager.h"
#include "core/KeyCodes.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CSoundManager.h"
#include "widgets/CEventList.h"
#include "widgets/CEventScene.h"
#include "widgets/CEventValueChanged.h"

#include <algorithm>
#include <string>

using namespace fw;

namespace
{

// The node a control event is about: the event's own node, or the node of a set or clear pair.
BaseNode* eventNode(CEvent* event)
{
	if (CEventNodeOfControl* of = dynamic_cast<CEventNodeOfControl*>(event))
		return of->getNode();
	// A pair may lack its first node, in which case the second is the one meant.
	if (CEventNodePair* pair = dynamic_cast<CEventNodePair*>(event))
		return pair->getFirst() ? pair->getFirst() : pair->getSecond();
	return nullptr;
}
} // namespace

s32 nameIdNavBackTo()
{
	static const s32 id = CNameTableSingleton::Instance().intern("NavBackTo");
	return id;
}

s32 nameIdNavBackFrom()
{
	static const s32 id = CNameTableSingleton::Instance().intern("NavBackFrom");
	return id;
}

GBaseSceneNode::GBaseSceneNode(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	SceneNode(reference, parent, sceneManager)
{
	setInterval(30);
}

GBaseSceneNode::~GBaseSceneNode()
{
	// Covers a scene destroyed without a switch away from it, which would have detached the timer.
	setManager(nullptr);
}

const EventMap& GBaseSceneNode::getClassEventMap()
{
	// Built once, on top of ControlNode's map, and never freed, so the returned reference stays
	// valid until the program ends. An entry naming a virtual method reaches a derived scene's
	// override, which needs no entry of its own.
	static const EventMap& map = *new EventMap(makeEventMap(ControlNode::getClassEventMap(),
		{
			eventMapEntry<&GBaseSceneNode::onApplicationClose>(),
			eventMapEntry<&GBaseSceneNode::onWindowFocus>(),
			eventMapEntry<&GBaseSceneNode::onMessageBoxResult>(),
			eventMapEntry<&GBaseSceneNode::onSceneSwitchStarted>(),
			eventMapEntry<&GBaseSceneNode::onSceneSwitchCompleted>(),
			eventMapEntry<&GBaseSceneNode::onTabSwitchStarted>(),
			eventMapEntry<&GBaseSceneNode::onTabSwitchCompleted>(),
			eventMapEntry<&GBaseSceneNode::onNodePressedPreview>(),
			eventMapEntry<&GBaseSceneNode::onNodePressed>(),
			eventMapEntry<&GBaseSceneNode::onNodeHovered>(),
			eventMapEntry<&GBaseSceneNode::onNodeUnhovered>(),
			eventMapEntry<&GBaseSceneNode::onNodeFocused>(),
			eventMapEntry<&GBaseSceneNode::onNodeUnfocused>(),
			eventMapEntry<&GBaseSceneNode::onValueChanged>(),
			eventMapEntry<&GBaseSceneNode::onListItemPressed>(),
			eventMapEntry<&GBaseSceneNode::onListItemHovered>(),
		}));
	return map;
}

// An override that uses bound members must call this first, as they are filled here.
void GBaseSceneNode::onInit()
{
	SceneNode::onInit();
	bindChildren();
}

void GBaseSceneNode::bindChildren()
{
	for (const SBoundChild& bound : getBoundChildren())
	{
		// The path's names, one level each.
		BaseNode* parent = this;
		const std::string path(bound.path);
		// For "Scene/Panel" the first round takes 0 to 5, "Scene", and the second 6 to 11,
		// "Panel"; start is then 12 and the walk ends. A missing level makes parent null and stops
		// it early, and an empty path leaves the scene itself as the parent.
		for (size_t start = 0; parent && start < path.size();)
		{
			const size_t end = std::min(path.find('/', start), path.size());
			parent = parent->findChildByNameId(nameId(path.substr(start, end - start).c_str()), 1);
			start = end + 1;
		}
		BaseNode* child = parent ? parent->findChildByNameId(nameId(bound.name), 1) : nullptr;
		// Called even when the child is null: a failed binding costs a warning, not the scene, so
		// users of bound members must test them.
		bound.store(*this, child);
		if (child && child->isOfType(bound.kind))
			continue;
		logFormat(LOG_WARNING, "%s \"%s\" binds no child \"%s\" under \"%s\": %s",
			core::stringc(getClassName()).c_str(), getName().c_str(), bound.name, bound.path,
			child ? "it is of another kind" : "there is none");
	}
}

bool GBaseSceneNode::runButtonAction(const BaseNode* button)
{
	if (!button)
		return false;
	const s32 name = button->getNameId();
	// The first row with the button's name decides, and its result becomes the result of the
	// press. A button in no row leaves the press unclaimed.
	for (const SButtonAction& action : getButtonActions())
		if (name == nameId(action.button))
			return action.run(*this, action);
	return false;
}

bool scene_tables::openSceneFileAction(GBaseSceneNode& scene, const SButtonAction& action)
{
	// A press is reported once its look has played: a scene that has left the top meanwhile (a key
	// closed it, or the window was away while the press waited) would open its file over whatever
	// scene now shows.
	const ISceneManager* manager = scene.getSceneManager();
	if (!manager || manager->getActiveScene() != &scene)
	{
		logInfo("Press ignored: its scene is no longer on top", action.button);
		// Still claimed, since the press belonged to this scene even though nothing opens.
		return true;
	}
	scene.openSceneFile(action.file, true, nameId(action.outState), nameId(action.inState));
	return true;
}

// Lets a table row claim a button's press without doing anything else.
bool scene_tables::takePressAction(GBaseSceneNode&, const SButtonAction&)
{
	return true;
}

bool GBaseSceneNode::onKeyUp(CEventInputKeyUp* event)
{
	if (ControlNode::onKeyUp(event))
		return true;
	// Reached only when the control base has not used the key itself.
	if (!m_closeOnEscapeOrEnter || !isEscapeOrEnter(event->Key))
		return false;
	goBack(0, nameIdNavBackFrom(), nameIdNavBackTo());
	return true;
}

bool GBaseSceneNode::onTimer(u32 step)
{
	// Play time counts only while the scene has the focus, but the guard runs down regardless. Its
	// clock stops at the first tick that reaches the limit: with a guard of 100 and steps of 30 it
	// ends at 120.
	if (isFocused())
		m_elapsedTime += static_cast<s32>(step);
	if (m_shownMs < m_pressGuardMs)
		m_shownMs += step;
	return true;
}

bool GBaseSceneNode::routeDown(s32 mode, CEvent* event)
{
	// Taken here, before any button of the scene can go down: the press that began before the guard
	// ran out never completes either, as its button was never down.
	if (event && event->getTypeId() == EVENT_TYPE_INPUT_MOUSE_LEFT_DOWN && m_shownMs < m_pressGuardMs)
	{
		// A probe only asks who would take the press, so it gets its answer without restarting the
		// guard or counting a miss.
		if (SPressProbe* probe = pressProbeOf(event))
			probe->taker = this;
		else
		{
			// The rest of its burst is as little meant for the scene: the guard counts anew from this press.
			m_shownMs = 0;
			onPressMissed(nullptr, true);
		}
		return true;
	}
	// Keys are tracked only in scenes with a guard; the others pass them straight on.
	if (event && m_pressGuardMs > 0 && isKeyHeldBack(event))
		return true;
	return SceneNode::routeDown(mode, event);
}

// The arguments go unused here; they serve overrides that give feedback on the control itself.
void GBaseSceneNode::onPressMissed(ControlNode*, bool)
{
	++m_missedPresses;
	playCue("ButtonMissed");
}

// Judges a key by when it went down, not by when it comes up. With a guard of 100, a key pressed
// at 40 and released at 150 is held back throughout, repeats included, so its release cannot close
// the scene.
bool GBaseSceneNode::isKeyHeldBack(CEvent* event)
{
	const s32 type = event->getTypeId();
	if (type != EVENT_TYPE_INPUT_KEY_DOWN && type != EVENT_TYPE_INPUT_KEY_UP)
		return false;
	const CEventInputKeyboard* key = static_cast<CEventInputKeyboard*>(event);
	// Keys outside the table cannot be tracked and are let through.
	if (key->Key >= m_keysPressed.size())
		return false;
	// A release passes only if its key down was accepted by this scene, and it clears the mark so
	// that the next release needs a new key down.
	if (type == EVENT_TYPE_INPUT_KEY_UP)
	{
		const bool pressed = m_keysPressed[key->Key];
		m_keysPressed[key->Key] = false;
		return !pressed;
	}
	// A repeat keeps the verdict of the key down it repeats.
	if (!key->Repeat)
		m_keysPressed[key->Key] = m_shownMs >= m_pressGuardMs;
	return !m_keysPressed[key->Key];
}

void GBaseSceneNode::playCue(const c8* name) const
{
	if (CSoundManager* sounds = need(getServices().sound, "sound manager"))
		sounds->play(nameId(name), false, 0);
}

// For callers that hand over the services themselves; without a sound manager the cue is dropped
// with a warning.
void GBaseSceneNode::playCue(const SServices& services, const c8* name)
{
	if (services.sound)
		services.sound->play(nameId(name), false, 0);
	else
		logWarning("No sound manager to play the cue", name);
}

void GBaseSceneNode::logMissingService(const c8* what) const
{
	logWarning((core::stringc("Scene \"") + getName() + "\" has no " + what + "; it does without.").c_str());
}

void GBaseSceneNode::logNodeEvent(const c8* text, CEvent* event)
{
	const BaseNode* node = eventNode(event);
	logInfo(text, node ? node->getName().c_str() : "");
}

bool GBaseSceneNode::onApplicationClose(CEventSystemFlowDestroy*)
{
	logInfo("Application Close, scene cleanup", core::stringc(getClassName()).c_str());
	return false;
}

bool GBaseSceneNode::onWindowFocus(CEventSystemFlowActivate*)
{
	return false;
}

bool GBaseSceneNode::onMessageBoxResult(CEventMessageBoxResult* event)
{
	logFormat(LOG_INFORMATION, "Message box result %d", event->getResult());
	return false;
}

bool GBaseSceneNode::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	// Ticks end as the switch begins, so neither clock advances while the scene is leaving.
	if (event->getFrom() == this)
		setManager(nullptr);
	return false;
}

bool GBaseSceneNode::onSceneSwitchCompleted(CEventSceneTransitionEnd* event)
{
	if (event->getTo() != this)
		return false;
	// Every arrival starts afresh, a return from another scene included: the guard is armed again,
	// and with it set, keys still held from before are forgotten, so their releases are held back.
	m_elapsedTime = 0;
	m_shownMs = 0;
	m_keysPressed.reset();
	ITimerManager* timers = getSceneTimerManager();
	// A scene that was never detached already has this manager and keeps it.
	if (timers != getManager())
		setManager(timers);
	return false;
}

bool GBaseSceneNode::onTabSwitchStarted(CEventTabSelected*)
{
	return false;
}

bool GBaseSceneNode::onTabSwitchCompleted(CEventTabSwitched*)
{
	return false;
}

bool GBaseSceneNode::onNodePressedPreview(CEventNodePressedPreview* event)
{
	logNodeEvent("Node was pressed (preview)", event);
	// The click sounds at the preview because the press itself is reported only after the button's
	// look has played.
	if (event->getNode() && event->getNode()->isOfType(NODE_TYPE_BUTTON))
		playCue("ButtonClick");
	return false;
}

// An override that does not call this one loses the button table.
bool GBaseSceneNode::onNodePressed(CEventNodePressed* event)
{
	logNodeEvent("Node was pressed", event);
	return runButtonAction(event->getNode());
}

bool GBaseSceneNode::onNodeHovered(CEventNodeHovered* event)
{
	logNodeEvent("Node was hovered", event);
	BaseNode* node = eventNode(event);
	if (node && node->isOfType(NODE_TYPE_BUTTON))
		playCue("ButtonOver");
	return false;
}

bool GBaseSceneNode::onNodeUnhovered(CEventNodeUnhovered* event)
{
	logNodeEvent("Node was unhovered", event);
	return false;
}

bool GBaseSceneNode::onNodeFocused(CEventNodeFocused* event)
{
	logNodeEvent("Node was focused", event);
	return false;
}

bool GBaseSceneNode::onNodeUnfocused(CEventNodeUnfocused* event)
{
	logNodeEvent("Node was unfocused", event);
	return false;
}

bool GBaseSceneNode::onValueChanged(CEventNodeValueChanged* event)
{
	logNodeEvent("Value was changed", event);
	return false;
}

bool GBaseSceneNode::onListItemPressed(CEventListItemPressed* event)
{
	// Unlike the button handlers, the list handlers play their cue without testing the node's
	// kind.
	logNodeEvent("List item was pressed", event);
	playCue("ButtonClick");
	return false;
}

bool GBaseSceneNode::onListItemHovered(CEventListItemHovered* event)
{
	logNodeEvent("List item was hovered", event);
	playCue("ButtonOver");
	return false;
}

// Goes back with the slide's name where the other scenes pass "NavBackTo", and -1 in place of
// "NavBackFrom".
bool goBackSliding(SceneNode& scene)
{
	static const s32 slide = CNameTableSingleton::Instance().intern("NavBackToSlide");
	return scene.goBack(0, -1, slide);
}

// A key added here would close each scene that has closing by Escape or Enter switched on.
bool isEscapeOrEnter(u32 key)
{
	return key == KEY_ESCAPE || key == KEY_RETURN;
}
