#pragma once

// What a press does under the shown hint: one the way's value lets through goes through, whatever the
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

	// The left button went down under the way.
	void buttonDown(const SWay& way);
	// A press's look starts (its preview): one the way lets through, as it is or as it was when the
	// button went down, goes through when it lands, however the way changed meanwhile.
	void pressBegun(fw::CEvent* event, const SWay& way);
	// Lets the event through where the way does, and offers it to the hint's actions, which count it
	// and may hold it back otherwise. True when the scene is not to see it. The node whose press
	// completed the hint is kept in completing.
	bool offer(GTutorialHint& hint, fw::CEvent* event, const SWay& way, fw::CRefHolder<fw::BaseNode>& completing);
	// Whether offer would hold the press back, were it to land now; it counts nothing.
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
	// What a press is, asked of the screen and the way once: the gate decides from it alone.
	struct SPress
	{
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
	// What the way makes of a press, whatever the hint's actions would.
	enum EPressWay
	{
		// It goes through, and the hint's actions count it where it is theirs.
		PRESS_THROUGH,
		// An answer to the street on another building's page than the hint's: it goes through, and the hint
		// counts nothing pressed there.
		PRESS_PAST_HINT,
		// Pressed on another building's page than the hint's: held back.
		PRESS_HELD,
		// The hint's actions count it, or hold it back.
		PRESS_TO_HINT
	};
	SPress classify(fw::CEvent* event, const SWay& way) const;
	EPressWay wayOf(const SPress& press, const SWay& way) const;
	// Whether the press would be held back were the way shown on the screen.
	bool holdsBackUnderWay(const GTutorialHint& hint, const SPress& press, const SWay& way) const;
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
