#pragma once

// What a press does under the shown hint, decided in one pass: what the press is (the box's own button
// pressed too soon, its Skip or OK, Enter as its OK, the menu's button, or a press of the scene), then
// what happens to it. A press of the scene that the way's value lets through goes through, whatever the
// hint's actions make of it; any other is the actions' to count as their target or to hold back with
// the miss sound. A press already on its way when the way changes (its button went down before) is
// judged by the way it began under. Nothing is held back while the screen shows the player no arrow
// they can take now: the gate asks that of itself (showsTheWayOn), so that no state of the way, however
// it came, leaves the player held with nothing to follow.

#include "core/CRefHolder.h"
#include "gameplay/GTutorialWay.h"

#include <vector>

namespace fw
{
class BaseNode;
class CEvent;
} // namespace fw

class GTutorialHint;
class IGTutorialScreen;

class GTutorialPressGate
{
public:
	explicit GTutorialPressGate(const IGTutorialScreen& screen) : m_screen(screen) {}

	// What a press is.
	enum EPressKind
	{
		// A press of the scene, or an event that presses nothing: the way and the hint's actions judge it.
		KIND_SCENE,
		// The box's Skip or OK pressed too soon after the box came up: no answer to it.
		KIND_BOX_EARLY,
		KIND_SKIP,
		// A message box's OK, by its button or by Enter.
		KIND_BOX_OK,
		KIND_ENTER_ON_BOX,
		// The pause menu's button, in reach whatever a hint waits for, as it is by Escape.
		KIND_MENU
	};
	// What happens to a press.
	enum EPressVerdict
	{
		// Held back from the scene and from the hint alike, heard as the miss.
		PRESS_HELD,
		// The box's own: its Skip, its OK; the tutorial takes it.
		PRESS_BOX_OWN,
		// It goes to the scene, and the hint counts nothing of it.
		PRESS_PAST_HINT,
		// It goes to the scene, and the hint's actions count it where it is theirs.
		PRESS_THROUGH,
		// The hint's actions count it, or hold it back.
		PRESS_TO_HINT
	};
	// What a press is, asked of the screen, the box and the way once: the gate decides from it alone.
	struct SPress
	{
		EPressKind kind = KIND_SCENE;
		// The node pressed, or the list whose item was pressed; null for an event that presses nothing.
		const fw::BaseNode* node = nullptr;
		// A press of the node itself rather than of a list's item.
		bool ofNode = false;
		bool onBuildingPage = false;
		bool onLevelPage = false;
		// It answers a building's alert, request or offer (isAnswerToAlert).
		bool answersAlert = false;
		// The button on a building's page that answers its alert or request (isAlertAnswerButton).
		bool alertAnswerButton = false;
		// The way lists the node.
		bool listed = false;
		// A press of the node began while the way let it through.
		bool begunThrough = false;
	};

	SPress classify(const GTutorialHint& hint, fw::CEvent* event, const SWay& way) const;
	// The one decision of what happens to the press.
	EPressVerdict decide(const GTutorialHint& hint, const SPress& press, const SWay& way) const;

	// The left button went down under the way.
	void buttonDown(const SWay& way);
	// A press's look starts (its preview): one the way lets through, as it is or as it was when the
	// button went down, goes through when it lands, however the way changed meanwhile.
	void pressBegun(fw::CEvent* event, const SWay& way);
	// Offers a press decided PRESS_THROUGH or PRESS_TO_HINT to the hint's actions, which count it, and may
	// hold back one decided PRESS_TO_HINT. True when the scene is not to see it. The node whose press
	// completed the hint is kept in completing.
	bool offer(GTutorialHint& hint, fw::CEvent* event, const SPress& press, EPressVerdict verdict,
		fw::CRefHolder<fw::BaseNode>& completing);
	// Whether the press, were it to land now, would be held back: the same decision, and what the hint's
	// actions would make of it. It counts nothing.
	bool holdsBack(const GTutorialHint& hint, fw::CEvent* press, const SWay& way) const;
	// Whether the screen shows the player the way on under the way: an arrow shows whose press at its tip,
	// through the scene's dispatch from its root (its hit test, and the steering of a press on an arrow
	// over bare ground to its target), reaches a thing of its own for the player that takes it and that
	// this gate lets through. The one judge of it: nothing is held back without it. No line counts, not
	// even one that names a wait: while the way waits for a work, a delivery, money or a worker, every
	// press goes to the scene.
	bool showsTheWayOn(const GTutorialHint& hint, const SWay& way) const;
	// Consumes the press with the miss sound, once for a press that climbs through several receivers.
	bool holdBack(fw::CEvent* event);
	// A new box: no press is held back under it yet.
	void forgetHeldBack() { m_lastHeldBack = fw::CRefHolder<fw::CEvent>(); }
	// The tutorial lets the level's clock run under a hint that holds it, while the way waits: the street's
	// answers then go through as under a hint that lets the clock run.
	void setClockLetRun(bool letRun) { m_clockLetRun = letRun; }

private:
	// What the way alone makes of a press of the scene: PRESS_HELD, PRESS_PAST_HINT (an answer to the street
	// on another building's page than the hint's), PRESS_THROUGH or PRESS_TO_HINT.
	EPressVerdict wayOf(const SPress& press, const SWay& way) const;
	// Whether a press of the scene would be held back were the way shown on the screen.
	bool holdsBackUnderWay(const GTutorialHint& hint, const SPress& press, const SWay& way) const;
	// Whether a press of the node with the verdict is held back: held by the gate, or left to the hint and
	// held by one of its actions.
	static bool holdsBackBy(const GTutorialHint& hint, EPressVerdict verdict, const fw::BaseNode* node);
	// Whether the way lets a press of the node through by its passes or the level's pages.
	bool passesBy(const SWay& way, const fw::BaseNode* node) const;
	static bool isListed(const SWay& way, const fw::BaseNode* node);
	// Whether the answers to the street's alerts, requests and offers go through: the level's clock runs.
	bool answersPass(const SWay& way) const { return way.answersPass || m_clockLetRun; }

	const IGTutorialScreen& m_screen;
	// The way as it was when the left button last went down, and the presses begun under it or the way
	// since that it let through.
	SWay m_wayAtDown;
	std::vector<fw::CRefHolder<fw::BaseNode>> m_pressesLetThrough;
	// The last press held back; held so that its address is not reused meanwhile.
	fw::CRefHolder<fw::CEvent> m_lastHeldBack;
	bool m_clockLetRun = false;
};
