#pragma once

// Runs a tutorial file in a scene: shows its hints one after another in a window made from the
// "TutorialWindow" template, points with copies of the "TutorialArrow" template, and offers the
// scene's presses and messages to the shown hint's actions before the scene sees them. The scene
// adds the controller to the pre-listener lists of the receivers the hints need and removes it
// before releasing it.

#include "core/CEventReceiver.h"
#include "core/CRefHolder.h"
#include "core/SPressGuard.h"
#include "gameplay/GTutorialArrowClicks.h"
#include "gameplay/GTutorialArrows.h"
#include "gameplay/GTutorialHeldBackMark.h"
#include "gameplay/GTutorialHint.h"
#include "gameplay/GTutorialPressGate.h"
#include "gameplay/GTutorialWay.h"
#include "gameplay/IGTutorialScreen.h"

#include <functional>
#include <utility>
#include <vector>

namespace fw
{
class BaseNode;
class ButtonNode;
class CDeviceStub;
class IXMLReader;
class TextNode;
} // namespace fw

class GTutorialController : public fw::CEventReceiver, private IGTutorialScreen
{
public:
	// Either may be null: the controller then has no window and no hints. The window is a copy of the
	// collection's template of that name: a scene whose free room is a strip takes a box of that shape.
	GTutorialController(fw::BaseNode* owner, fw::BaseNode* templateCollection,
		const fw::c8* windowTemplate = "TutorialWindow");
	~GTutorialController() override;

	// Reads the file into the hint list when there is one (false otherwise); keeps the level
	// receiver (null in scenes without a level) in both cases.
	bool load(fw::IXMLReader* reader, fw::CEventReceiver* levelReceiver);
	void skipTutorialHints() { m_skipTutorial = true; }
	void skipTips() { m_skipTips = true; }
	void start();
	// False once no hint is left; the window and arrows are gone then.
	bool update(fw::u32 ms);
	// Unregisters from the device and ends the tutorial without ending the hint's actions.
	void stop();

	bool onEvent(fw::CEvent* event) override;

	// The tab pages that belong to the level rather than to a building (materials, workers, goals):
	// a press on them is never one on another building's page.
	void setLevelPages(const fw::core::array<const fw::BaseNode*>& pages) { m_levelPages = pages; }
	// What a press of one of the screen's controls brings where the screen shows it: a hint that asks
	// for the press goes on once that shows.
	void setPressResults(const std::vector<STutorialPressResult>& results) { m_pressResults = results; }
	// The controls of a kind the boxes ask the player to press any one of, as they stand now: the scene
	// tells again whenever one is pressed.
	void setChoices(const std::vector<STutorialChoice>& choices) { m_choices = choices; }

	// The scene hears of each press held back, with the node pressed: what the press's hover showed of
	// the node (a preview, a line that invites the press) goes. None to stop hearing.
	void setHeldBackListener(std::function<void(fw::BaseNode*)> listener) { m_heldBackListener = std::move(listener); }
	// The flash that marks a press held back is running.
	bool isMarkingHeldBack() const { return m_heldBackMark.isShowing(); }

	bool isCurrentTip() const { return m_currentIsTip; }
	// The line the box shows in place of the hint's text while the page withholds its target: the
	// building asks for its answer first, or the answer's work runs; null while the hint's text shows.
	// In place of the way-back line the box shows the hint's own words for the way back, where it has them.
	const wchar_t* getWayLine() const { return m_wayLine; }
	// Every line the box may show in place of a hint's text.
	static const std::vector<const wchar_t*>& getWayLines() { return GTutorialWay::getLines(); }
	fw::s32 getCurrentHint() const { return m_currentHint; }
	fw::u32 getHintCount() const { return m_hints ? m_hints->Hints.size() : 0; }
	fw::BaseNode* getWindow() const { return m_window.get(); }
	fw::BaseNode* getArrowNode() const { return m_arrows.getLayer(); }

	// The way to the shown hint's target as the last update worked it out.
	const SWay& getWay() const { return m_way; }
	// The state of the way under which the last hint went on, which no update leaves as the way: WAY_LOST
	// or WAY_DONE where the way ended it, WAY_CHOOSE_AGAIN where it led back to an earlier hint, and
	// WAY_TARGET where its actions, its box's OK or a skip ended it (and before any hint went on).
	EWayState getLastEnding() const { return m_lastEnding; }
	// Each shown arrow, the hint's and the way's, with the node it points at (null for an arrow of the
	// file that points at no node the controller knows).
	std::vector<std::pair<const fw::BaseNode*, fw::BaseNode*>> getPointedArrows() const
	{
		return m_arrows.getPointed(m_way);
	}
	// Whether a press of the node, were it to land now, would be held back by the shown hint.
	bool holdsBackPressOf(fw::BaseNode* node) const;
	// Whether the screen shows the player the way on under the shown hint, as the press gate judges it
	// (GTutorialPressGate::showsTheWayOn); false with no hint. Nothing is held back without it.
	bool showsTheWayOn() const;

private:
	// What the way reads of the screen and of the way so far.
	fw::BaseNode* getRoot() const override { return m_owner; }
	const IGBuildingSite* getSite() const override { return m_site; }
	const fw::core::array<const fw::BaseNode*>& getLevelPages() const override { return m_levelPages; }
	const std::vector<STutorialPressResult>& getPressResults() const override { return m_pressResults; }
	const std::vector<STutorialChoice>& getChoices() const override { return m_choices; }
	const std::vector<STutorialStartLook>& getStartLooks() const override { return m_startLooks; }
	const STutorialPage& getPage() const override { return m_page; }
	bool isAfterLost() const override { return m_afterLost; }
	const GTutorialAction* getSubject() const override { return m_subject.get(); }
	bool hasShownTipSubject() const override { return m_tipSubjectShown; }
	const std::vector<STutorialAnchor>& getAnchors() const override { return m_arrows.getAnchors(); }
	std::vector<std::pair<const fw::BaseNode*, fw::BaseNode*>> getShownArrows() const override
	{
		return getPointedArrows();
	}
	void markHeldBack(fw::CEvent* press) const override;
	STutorialBox getBox() const override;

	bool hasCurrentHint() const;
	GTutorialHint* currentHint() const;
	void showHintWindow();
	void showWindowFor(const GTutorialHint& hint);
	// Hears the presses on the box's buttons that its going leaves unlanded; the OK's only where asked.
	void hearPressesGoingWithBox(bool confirmToo);
	void removeNodes();
	// Leaves the device's receivers, once.
	void leaveDevice();
	// Shows the way worked out last: the arrows and the box's line, which tells the player to play on
	// where the gate finds no way on under it.
	void applyWay(const GTutorialHint& hint);
	void showWayLine(const GTutorialHint& hint, const wchar_t* line);
	// Lets the level's clock run under a hint that holds it while the way waits for what needs the clock,
	// and holds it again once the way on shows.
	void letClockRunWhileWaiting(const GTutorialHint& hint);
	// The hint's text, or its words for the page it tells of where that page shows already.
	// The way's line as the box shows it: a line about a building's answer names that building.
	fw::core::stringw lineText(const wchar_t* line) const;
	const fw::core::stringw& textOf(const GTutorialHint& hint) const;
	// The hint ended: a press that ended it leads on to the next hint's page, anything else ends the way.
	void followCompletingPress();
	// Leads back to the hint that chose the page's building: it and every hint after it wait again.
	void chooseAgain();
	void forgetPage();
	// Takes a press that is the box's own (its Skip, its OK by the button or by Enter), as the gate decided
	// it: true where the scene is not to see it.
	bool takeBoxPress(GTutorialPressGate::EPressKind kind, fw::CEvent* event);
	// The scene the controller's nodes live in is the active one: nothing stands over its boxes.
	bool isSceneOnTop() const;
	void sendResume();
	fw::CDeviceStub* device() const;

	fw::CEventReceiver* m_level = nullptr;
	// The level as its buildings see it, where the level receiver is one: its selected building.
	const IGBuildingSite* m_site = nullptr;
	fw::CRefHolder<GTutorialHintList> m_hints;
	fw::s32 m_currentHint = 0;
	fw::BaseNode* m_owner;
	// Held while the controller is one of the device's receivers, which stop ends.
	fw::CRefHolder<fw::CDeviceStub> m_device;
	fw::CRefHolder<fw::BaseNode> m_window;
	fw::TextNode* m_text = nullptr;
	fw::ButtonNode* m_skipButton = nullptr;
	// How far below the text's top the window's template puts its skip button: a box's skip button
	// follows its text where a hint moves the text.
	fw::f32 m_skipBelowText = 85.f;
	// The window's "Button": shown for message-box hints only, the hints a press of it ends.
	fw::BaseNode* m_confirmButton = nullptr;
	fw::BaseNode* m_skipHighlight = nullptr;
	bool m_confirmed = false;
	// Enter went down while the shown message box was up: its release is the box's OK.
	bool m_enterDown = false;
	bool m_currentIsTip = false;
	bool m_skipTutorial = false;
	bool m_skipTips = false;
	// A hint change runs once at a time: an action's request may come back through the level to
	// this controller.
	bool m_updating = false;
	// On the controller's own clock, moved by update: when the current box came up, and when the
	// last press of the mouse began. The box comes unasked, as the screen's notice does: its guard holds
	// wherever the pointer went, and Enter, its OK, is judged on the same clock.
	fw::SPressGuard m_pressGuard;
	// Moves a press on an arrow, or by its tip, to the node the arrow points at.
	GTutorialArrowClicks m_arrowClicks;
	GTutorialArrows m_arrows{*this};
	GTutorialPressGate m_gate{*this};
	// The page the hints are about and the way back to it; none while they are about no page. And the
	// hint whose press chose the page's building (-1 while none did), and the node whose press, passed
	// on to the scene, completed the shown hint.
	STutorialPage m_page;
	fw::s32 m_pageHint = -1;
	fw::CRefHolder<fw::BaseNode> m_completingPress;
	fw::core::array<const fw::BaseNode*> m_levelPages;
	SWay m_way;
	EWayState m_lastEnding = WAY_TARGET;
	const wchar_t* m_wayLine = nullptr;
	// The level's buildings as they stood when the tutorial started: an arrow of the file at a place
	// empty then asks for an empty place, one at someone else's building shows one to buy.
	std::vector<STutorialStartLook> m_startLooks;
	std::vector<STutorialPressResult> m_pressResults;
	std::vector<STutorialChoice> m_choices;
	// The action of the last hint ended that waited for something on the street: the tip that follows
	// tells of it while it shows.
	fw::CRefHolder<GTutorialAction> m_subject;
	// The shown tip has pointed at a building that showed what it tells of.
	bool m_tipSubjectShown = false;
	// The last hint went on because its request could no longer be met: a target on a building's page
	// that it would have led to has no way to it.
	bool m_afterLost = false;
	// How long the shown hint's step has been out of reach, counted since it was last within reach.
	fw::u32 m_outOfReachMs = 0;
	// The shown hint holds the clock, and the tutorial lets it run while the way waits.
	bool m_clockLetRun = false;
	// What the player sees of a held-back press; a mark only, which the gate's const view of the screen
	// may start.
	mutable GTutorialHeldBackMark m_heldBackMark;
	std::function<void(fw::BaseNode*)> m_heldBackListener;
};
