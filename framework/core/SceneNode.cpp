#include "core/SceneNode.h"

#include "core/CEventInput.h"
#include "core/IContentManager.h"
#include "core/ISceneManager.h"
#include "core/StateItem.h"

#include <vector>

namespace fw
{
SceneNode::SceneNode(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	ControlNode(reference, parent, sceneManager)
{
}

SceneNode::~SceneNode()
{
	m_previousScene.release();
}

// Every game scene uses the control's properties.
bool SceneNode::onStateChangeComplete(CEventNodeStateChangeComplete* event)
{
	if (ControlNode::onStateChangeComplete(event))
		return true;
	// Handed up here also when the change completed at once; consumed, so that the node's count
	// of ended children does not hand it up a second time.
	const CRefHolder<SceneNode> self = holdForCall(this);
	routeUp(ROUTE_SELF_UP, event);
	return true;
}

void SceneNode::setPreviousScene(SceneNode* scene)
{
	if (scene == m_previousScene.get())
		return;
	m_previousScene.assign(scene);
}

bool SceneNode::openScene(SceneNode* scene, bool fromStaysVisible, s32 outState, s32 inState)
{
	ISceneManager* manager = getSceneManager();
	if (!scene || !manager)
		return false;
	return manager->pushScene(manager->getActiveScene(), scene, outState, inState, fromStaysVisible);
}

bool SceneNode::goBack(s32 count, s32 outState, s32 inState)
{
	ISceneManager* manager = getSceneManager();
	SceneNode* target = m_previousScene.get();
	for (s32 i = 0; target && i < count; ++i)
		target = target->getPreviousScene();
	if (!manager || !target)
		return false;
	return manager->popToScene(this, target, outState, inState);
}

bool SceneNode::goBackToType(s32 typeId, s32 outState, s32 inState)
{
	ISceneManager* manager = getSceneManager();
	SceneNode* target = m_previousScene.get();
	// A chain that loops (the manager refuses to make one) must not hang the walk.
	for (s32 steps = 0; target && target->getTypeId() != typeId && steps < 100000; ++steps)
		target = target->getPreviousScene();
	if (!manager || !target || target->getTypeId() != typeId)
		return false;
	return manager->popToScene(this, target, outState, inState);
}

SceneNode* SceneNode::openTemplateScene(s32 templateNameId, const core::array<core::stringw>& buttons,
	const core::stringw& title, const core::stringw& body)
{
	ISceneManager* manager = getSceneManager();
	return manager ? manager->showMessageBox(this, templateNameId, buttons, title, body) : nullptr;
}

SceneNode* SceneNode::openSceneFile(const core::stringc& fileName, bool fromStaysVisible, s32 outState, s32 inState)
{
	if (fileName.empty())
		return nullptr;
	IContentManager* contentManager = getContentManager();
	if (!contentManager)
		return nullptr;
	CContent* content = contentManager->getContent(CONTENT_TYPE_SCENE_NODE, fileName, true);
	if (!content)
		return nullptr;
	const CRefHolder<CContent> held = adoptRef(content);
	BaseNode* node = dynamic_cast<BaseNode*>(content);
	SceneNode* scene = node && node->isOfType(TypeId) ? static_cast<SceneNode*>(node) : nullptr;
	if (!scene || !openScene(scene, fromStaysVisible, outState, inState))
		return nullptr;
	return scene;
}

void SceneNode::stopStateInChildren(s32 stateId)
{
	std::vector<CRefHolder<BaseNode>> nodes;
	if (ControlNode* root = getTemplateRoot())
		for (u32 i = 0; i < root->getChildren().size(); ++i)
			nodes.emplace_back(root->getChildren()[i]);
	for (u32 i = 0; i < getChildren().size(); ++i)
		nodes.emplace_back(getChildren()[i]);
	for (const CRefHolder<BaseNode>& node : nodes)
		if (node->findState(stateId))
			node->stopState(stateId, true);
}

// ---------------------------------------------------------------------------------------------
// What stands under the pointer.

void SceneNode::onPressMissed(ControlNode*, bool)
{
}

bool SceneNode::isPointersScene() const
{
	const ISceneManager* manager = getSceneManager();
	return manager && manager->getActiveScene() == this && getParent() && !getParent()->getParent();
}

SPressProbe SceneNode::probeBeneathGuard(const core::position2di& at)
{
	SPressProbe answer;
	const CRefHolder<CEventInputMouseLeftDown> probe = adoptRef(new CEventInputMouseLeftDown(at.X, at.Y));
	probe->Probe = &answer;
	if (!routeBeneathGuard(ROUTE_DOWN_SELF, probe.get()))
		onEvent(probe.get());
	return answer;
}

bool SceneNode::isShake(const core::position2di& from, const core::position2di& to)
{
	const core::position2di moved = to - from;
	return moved.X * moved.X + moved.Y * moved.Y <= SHAKE_PX * SHAKE_PX;
}

bool SceneNode::isShakeFromCame(const core::position2di& at) const
{
	return isShake(m_pointerWhenCame, at);
}

const ControlNode* SceneNode::thingOf(const ControlNode* seen) const
{
	return seen == this ? nullptr : seen;
}

bool SceneNode::holdsBack(const core::position2di& at, const ControlNode* seen) const
{
	seen = thingOf(seen);
	return m_changed && m_cameGuard.isEarlyNow() && isShakeFromCame(at) &&
		(seen == m_came.get() || (m_came && m_came->isAncestorOf(seen)));
}

bool SceneNode::isBusy(const SPressProbe& press) const
{
	return press.taker && press.taker != this && press.taker->isPressInProgress();
}

bool SceneNode::isOtherThanRecorded(const ControlNode* seen) const
{
	seen = thingOf(seen);
	return seen != m_underPointer.get() || (seen && seen->getPressMeaning() != m_meaningUnderPointer);
}

void SceneNode::record(ControlNode* seen)
{
	if (seen == this)
		seen = nullptr;
	m_underPointer = CRefHolder<ControlNode>(seen);
	m_meaningUnderPointer = seen ? seen->getPressMeaning() : -1;
}

void SceneNode::cameUnder(ControlNode* seen, const core::position2di& at)
{
	record(seen);
	m_changed = true;
	m_came = m_underPointer;
	m_pointerWhenCame = at;
	m_cameGuard.boxShown();
}

void SceneNode::uncover(const std::optional<core::position2di>& pointer)
{
	// Where the pointer is not known, nothing is known to lie under it: the next move tells.
	m_pointerKnown = false;
	m_changed = false;
	m_came = CRefHolder<ControlNode>();
	m_cameUnseen = false;
	if (!pointer)
		return;
	m_pointer = *pointer;
	m_pointerKnown = true;
	cameUnder(nullptr, m_pointer);
	// Counted from now: the frames of the switch that brought the scene showed it coming. What came is
	// looked at once the scene stands as a frame draws it.
	m_cameGuard.frameDrawn();
	m_cameUnseen = true;
}

void SceneNode::lookAtWhatCame()
{
	if (!m_cameUnseen)
		return;
	m_cameUnseen = false;
	record(probeBeneathGuard(m_pointerWhenCame).seen);
	m_came = m_underPointer;
}

void SceneNode::onFrameDrawn()
{
	m_cameGuard.frameDrawn();
	lookAtWhatCame();
}

bool SceneNode::movesTo(const core::position2di& at) const
{
	return !m_pointerKnown || (m_changed ? !isShakeFromCame(at) : at != m_pointer);
}

bool SceneNode::isRefused(const SPressProbe& press)
{
	return press.seen && !press.seen->isEnabled() &&
		(!press.taker || (press.taker != press.seen && press.taker->isAncestorOf(press.seen)));
}

void SceneNode::pointerMovedTo(const core::position2di& at)
{
	m_pointer = at;
	m_pointerKnown = true;
	// A shake keeps the aim where the pointer rested; a move further on aims at what is there.
	if (m_changed && isShakeFromCame(at))
		return;
	m_changed = false;
	m_came = CRefHolder<ControlNode>();
	record(probeBeneathGuard(at).seen);
}

void SceneNode::followPointer(u32 elapsedMs)
{
	m_cameGuard.advance(elapsedMs);
	if (!m_pointerKnown || m_cameUnseen)
		return;
	const CRefHolder<SceneNode> self = holdForCall(this);
	ControlNode* seen = probeBeneathGuard(m_pointer).seen;
	if (isOtherThanRecorded(seen))
		cameUnder(seen, m_pointer);
}

bool SceneNode::routeDown(s32 mode, CEvent* event)
{
	// Only the scene the root manager hands the input to keeps the record; scenes inside it (a page, a
	// nested manager's scene) route as controls.
	if (!event || !event->isOfType(CEventInputMouse::TypeId) || !isPointersScene())
		return routeBeneathGuard(mode, event);
	const CEventInputMouse* mouse = static_cast<const CEventInputMouse*>(event);
	const core::position2di at(mouse->X, mouse->Y);
	lookAtWhatCame();
	// A press comes after the pointer's move to its point, which may let the guard go.
	if (SPressProbe* probe = pressProbeOf(event))
	{
		const bool taken = routeBeneathGuard(mode, event);
		if ((movesTo(at) || !holdsBack(at, probe->seen)) && !isBusy(*probe) && !isRefused(*probe))
			return taken;
		probe->taker = this;
		return true;
	}
	const CRefHolder<SceneNode> self = holdForCall(this);
	if (event->getTypeId() == EVENT_TYPE_INPUT_MOUSE_MOVE)
	{
		const bool handled = routeBeneathGuard(mode, event);
		// After the move's own effects (a hover's look): they are the player's doing. A move the program
		// makes (a scene that takes the pointer again asks what lies under it) is never the player's.
		if (!static_cast<const CEventInputMouseMove*>(event)->ByProgram)
			pointerMovedTo(at);
		else if (!m_pointerKnown || at != m_pointer)
			uncover(at);
		return handled;
	}
	if (event->getTypeId() != EVENT_TYPE_INPUT_MOUSE_LEFT_DOWN)
	{
		if (!m_pointerKnown || at != m_pointer)
			pointerMovedTo(at);
		if (event->getTypeId() == EVENT_TYPE_INPUT_MOUSE_LEFT_UP)
			return routeRelease(mode, event, at);
		return routeBeneathGuard(mode, event);
	}
	m_pressedDown = CRefHolder<ControlNode>();
	if (movesTo(at))
		pointerMovedTo(at);
	const SPressProbe press = probeBeneathGuard(at);
	// What changed under the pointer since it was last looked at, unseen yet, came just now. Looked at where
	// the pointer rests, as the record was: a shake, or a tutorial arrow steering a press by its tip onto
	// what it points at, leaves the press a few pixels off, on what may have stood there all along.
	ControlNode* resting = at == m_pointer ? press.seen : probeBeneathGuard(m_pointer).seen;
	if (isOtherThanRecorded(resting))
		cameUnder(resting, m_pointer);
	const CRefHolder<ControlNode> seen(press.seen);
	// Taken before any control goes down: its release then completes no press either.
	if (holdsBack(at, seen.get()))
	{
		m_cameGuard.heldBack();
		onPressMissed(seen.get(), true);
		return true;
	}
	// A control still playing out the press before takes nothing of this one: heard, not lost.
	if (isBusy(press))
	{
		onPressMissed(seen.get(), true);
		return true;
	}
	// A disabled control takes no press, and what lies behind it takes none meant for it.
	if (isRefused(press))
	{
		onPressMissed(seen.get(), false);
		return true;
	}
	const bool taken = routeBeneathGuard(mode, event);
	// Kept only where the press went down on it: one held back on the way is another's to hear.
	if (press.taker && press.taker != this && press.taker->isDown() && !press.taker->isPressInProgress())
	{
		m_pressedDown = CRefHolder<ControlNode>(press.taker);
		m_pressedDownAt = at;
		m_pressedDownCount = press.taker->getPressCount();
	}
	return taken;
}

bool SceneNode::routeRelease(s32 mode, CEvent* event, const core::position2di& at)
{
	const CRefHolder<ControlNode> down = std::move(m_pressedDown);
	m_pressedDown = CRefHolder<ControlNode>();
	const bool handled = routeBeneathGuard(mode, event);
	// Released where it went down, and the control started no press: it went, turned disabled, or
	// something came over it while the button was held (on a busy machine a frame can pass between a
	// press and its release). A press dragged away is the player's own cancel, and silent.
	if (down && isShake(m_pressedDownAt, at) && down->getPressCount() == m_pressedDownCount)
	{
		if (down->isDown())
			down->setDown(false);
		onPressMissed(nullptr, true);
	}
	return handled;
}
} // namespace fw
