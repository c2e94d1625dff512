#pragma once

#include "core/ControlNode.h"
#include "core/SPressGuard.h"

#include <optional>

namespace fw
{
// One screen: the root of a scene file, kept by the scene manager on its stack. It knows the scene
// it was opened over, hands its nodes the timer manager their states run on, and asks its manager
// to open other scenes, go back or show a message box.
class SceneNode : public ControlNode
{
public:
	FW_NODE_CLASS(SceneNode, ControlNode, NODE_TYPE_SCENE, L"SceneNode")

	SceneNode(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager);
	~SceneNode() override;

	// A completed change that the control does not take goes to the parent, the scene manager,
	// which follows the transitions this way.
	bool onStateChangeComplete(CEventNodeStateChangeComplete* event) override;

	SceneNode* getPreviousScene() const { return m_previousScene.get(); }
	// Held; set by the scene manager.
	void setPreviousScene(SceneNode* scene);
	ITimerManager* getTimerManager() const { return m_timerManager; }
	// Not held: the scene manager keeps the timer managers of its scenes.
	void setTimerManager(ITimerManager* timerManager) { m_timerManager = timerManager; }

	// Pushes the scene over the manager's top scene (whichever scene asks). -1 transitions take the
	// manager's defaults. False for null, without a manager or when the manager refuses.
	bool openScene(SceneNode* scene, bool fromStaysVisible, s32 outState = -1, s32 inState = -1);
	// Back to the previous scene (count 0), or count scenes further down the chain.
	bool goBack(s32 count, s32 outState = -1, s32 inState = -1);
	// Back to the nearest scene below of that type id; the scene itself is not considered.
	bool goBackToType(s32 typeId, s32 outState = -1, s32 inState = -1);
	// A message box from the template, over this scene; null without a manager.
	SceneNode* openTemplateScene(s32 templateNameId, const core::array<core::stringw>& buttons,
		const core::stringw& title, const core::stringw& body);
	// Loads the scene file (relative to the content manager's base path) and opens it. The manager's
	// stack holds the result; null for an empty name, a file that does not load or whose root is not
	// a scene, or a refused opening.
	SceneNode* openSceneFile(const core::stringc& fileName, bool fromStaysVisible, s32 outState = -1, s32 inState = -1);
	// The direct children (and the template root's) leave the state, finishing it.
	void stopStateInChildren(s32 stateId);

	// Input as a control routes it, beside a record of what stands under the pointer. Whatever changes
	// there while the pointer rests (a control that comes or leaves, whatever brought it: the player's
	// own press turning the page, or something of the program's; the scene itself coming or being
	// uncovered) starts the guard: no left press that begins there within PRESS_GUARD_MS of the first
	// frame that showed the change is taken, unless the pointer moved on further than a shake: the press
	// was meant for what stood there before. Nor is one that begins on a control still playing out the
	// press before (its press look), which would take nothing of it. The press is held back before
	// anything goes down, and told to onPressMissed; so is one that begins on a disabled control, which
	// what lies behind it does not take either. A press's dry run answers the scene itself where it would
	// hold the press.
	bool routeDown(s32 mode, CEvent* event) override;
	// The record's clock: after each pass of the manager's messages, what stands under the pointer now
	// is looked at again. Called by the scene manager for its active scene.
	void followPointer(u32 elapsedMs);
	// A frame showed the scene: a change under the pointer is seen from now.
	void onFrameDrawn();
	// The scene takes the pointer again, having come or been uncovered: what lies where the pointer rests
	// came just now. Where the pointer is not known, the next move tells what the player aims at.
	void uncover(const std::optional<core::position2di>& pointer);
	// A left press that no control of the scene takes, heard as the scene's own (onPressMissed): the
	// manager's while the scene switches, a box's for its owner.
	void missPress(ControlNode* seen, bool came) { onPressMissed(seen, came); }
	// The active scene of a root manager: the one the device's input goes to.
	bool isPointersScene() const;

	static constexpr u32 PRESS_GUARD_MS = SPressGuard::GUARD_MS;
	// How far the pointer may shake, in window pixels, and still aim where it rested.
	static constexpr s32 SHAKE_PX = 6;

protected:
	// A left press refused by the dispatch, nothing of the scene having gone down: it began within the
	// guard (came: on what came under the resting pointer, or on a control still playing out the press
	// before), or on a disabled control. seen is what lay there for the player, null for nothing. Nothing
	// by default.
	virtual void onPressMissed(ControlNode* seen, bool came);
	// Input beneath the guard: as a control routes it, unless a scene routes it its own way.
	virtual bool routeBeneathGuard(s32 mode, CEvent* event) { return ControlNode::routeDown(mode, event); }
	// It collects as a control does.
	bool keepsEntries() const override { return typeid(*this) == typeid(SceneNode); }

private:
	// What a press at the point would meet and reach, the guard left out.
	SPressProbe probeBeneathGuard(const core::position2di& at);
	bool isShakeFromCame(const core::position2di& at) const;
	static bool isShake(const core::position2di& from, const core::position2di& to);
	// The release of a press that went down on a control: heard where the control took nothing of it.
	bool routeRelease(s32 mode, CEvent* event, const core::position2di& at);
	// Whether a press that begins now at the point, meeting seen first, is held back by the guard.
	bool holdsBack(const core::position2di& at, const ControlNode* seen) const;
	// Whether the press would go to a control that is still playing out its press before: it would take
	// nothing of it.
	bool isBusy(const SPressProbe& press) const;
	// A press that met a disabled control first, which nothing in front of it took.
	static bool isRefused(const SPressProbe& press);
	// The pointer went to the point by the player's hand: what stands there is what they aim at.
	void pointerMovedTo(const core::position2di& at);
	// Whether seen is another thing to press than the one last looked at under the pointer.
	bool isOtherThanRecorded(const ControlNode* seen) const;
	// The scene itself, met where none of its controls lies, is nothing to press: the record holds none,
	// which would hold the scene by itself.
	const ControlNode* thingOf(const ControlNode* seen) const;
	void record(ControlNode* seen);
	// Seen came under the pointer resting at the point, or nothing did where something stood: a press
	// there is held back from now, once a frame shows it.
	void cameUnder(ControlNode* seen, const core::position2di& at);
	// What came with the scene where the pointer rests, once it stands where a press would find it.
	void lookAtWhatCame();
	// Whether the pointer's going to the point is a move of the player's hand: further than a shake from
	// where a control came under it, or, with none, anywhere else than where it was.
	bool movesTo(const core::position2di& at) const;

	ITimerManager* m_timerManager = nullptr;
	core::position2di m_pointer;
	bool m_pointerKnown = false;
	// The control a press at the pointer met first, and what a press on it meant, as last looked at.
	CRefHolder<ControlNode> m_underPointer;
	s32 m_meaningUnderPointer = -1;
	// Something changed under the resting pointer: what came there (null for nothing), where the pointer
	// was then, and the guard's clock.
	bool m_changed = false;
	CRefHolder<ControlNode> m_came;
	core::position2di m_pointerWhenCame;
	SPressGuard m_cameGuard;
	// The scene was uncovered, and what came under the pointer with it is not looked at yet.
	bool m_cameUnseen = false;
	// The control the last left press went down on, where, and how many presses it had started then:
	// released where it went down, a press that it did not take (it went, or something came over it)
	// is heard.
	CRefHolder<ControlNode> m_pressedDown;
	core::position2di m_pressedDownAt;
	u32 m_pressedDownCount = 0;
	CRefHolder<SceneNode> m_previousScene;
};
} // namespace fw
