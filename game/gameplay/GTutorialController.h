#pragma once

// Runs a tutorial file in a scene: shows its hints one after another in a window made from the
// "TutorialWindow" template, points with copies of the "TutorialArrow" template, and offers the
// scene's presses and messages to the shown hint's actions before the scene sees them. The scene
// adds the controller to the pre-listener lists of the receivers the hints need and removes it
// before releasing it.

#include "core/CEventReceiver.h"
#include "core/CRefHolder.h"
#include "gameplay/GTutorialHint.h"
#include "gameplay/SPressGuard.h"

#include <rect.h>
#include <vector>

namespace fw
{
class BaseNode;
class ButtonNode;
class CDeviceStub;
class IXMLReader;
class TextNode;
} // namespace fw

class GBuildingNode;
class IGBuildingSite;

class GTutorialController : public fw::CEventReceiver
{
public:
	// Either may be null: the controller then has no window and no hints.
	GTutorialController(fw::BaseNode* owner, fw::BaseNode* templateCollection);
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

	bool isCurrentTip() const { return m_currentIsTip; }
	// The line the box shows in place of the hint's text while the page holds its target back: the
	// building asks for its answer first, or the answer's work runs; null while the hint's text shows.
	const wchar_t* getWayLine() const { return m_wayLine; }
	// Every line the box may show in place of a hint's text.
	static const std::vector<const wchar_t*>& getWayLines();
	fw::s32 getCurrentHint() const { return m_currentHint; }
	fw::u32 getHintCount() const { return m_hints ? m_hints->Hints.size() : 0; }
	fw::BaseNode* getWindow() const { return m_window.get(); }
	fw::BaseNode* getArrowNode() const { return m_arrowNode.get(); }

private:
	bool hasCurrentHint() const;
	GTutorialHint* currentHint() const;
	void showHintWindow();
	void showWindowFor(const GTutorialHint& hint);
	void showArrowsFor(const GTutorialHint& hint);
	void removeNodes();
	bool offerToActions(GTutorialHint* hint, fw::CEvent* event);
	// Consumes the press with the miss sound, once for a press that climbs through several receivers.
	bool holdBack(fw::CEvent* event);
	// The hint's page is the one shown: its building is the selected one, or it has none.
	bool isPageShown() const;
	// A press of a control or a list on a building's page of the panel while another building's page
	// shows.
	bool isPressOffPage(fw::CEvent* event) const;
	// Whether the node stands on a tab page that belongs to a building.
	bool isOnBuildingPage(const fw::BaseNode* node) const;
	// A press that brings the hint's page back: its building, or a control an earlier hint had
	// pressed on it.
	bool isWayBack(fw::CEvent* event) const;
	// A node on one of the level's own pages, or the tab button that shows one.
	bool isOnLevelPage(const fw::BaseNode* node) const;
	// Whether one of the level's own pages shows (the panel then shows no building's page).
	bool isLevelPageShown() const;
	// The tab button of the hint's target whose page is already the one shown: the press it waits for
	// is done; null otherwise.
	fw::BaseNode* findOpenTabTarget(const GTutorialHint& hint) const;
	// Whether the arrow of the hint's own, as the layer places it, points at a building that has changed
	// since the tutorial started: a place empty then and built on now, or someone else's building the
	// player has bought. It no longer shows what its text asks for.
	bool pointsAtChangedBuilding(const fw::BaseNode* arrow) const;
	bool pointsAtChangedBuilding(const fw::core::vector3df& position) const;
	// Where an arrow standing at the position of the arrows' layer has its tip in the window.
	fw::core::vector2df tipInWindow(const fw::core::vector3df& position) const;
	// Where the box draws in the window; empty while it is hidden.
	fw::core::rect<fw::f32> windowArea() const;
	// Whether the arrow of a box about its building's page, which has no target of its own, points at a
	// control that shows and takes a press on that page: a button the box tells of goes when its page
	// gives way to another or the button hides.
	bool pointsAtShownControl(const fw::BaseNode* arrow) const;
	// The hint's building was the player's when the way led to it and is sold since: what the hint asks
	// for on its page can no longer be done.
	bool isPageBuildingLost() const;
	// What the hint waits to be pressed is on screen: arrows point only at a target that is there.
	// And, where asked, whether it can be pressed: it shows enabled, or cannot be judged.
	bool isTargetShown(const GTutorialHint& hint, bool* usable = nullptr) const;
	void updateArrows(const GTutorialHint& hint);
	// While a running hint's target is off screen, the arrows point at the next step of the way to
	// it: its building, a control an earlier hint had pressed on its page, or the answer the page
	// asks for first, which the box then names.
	void updateWay(const GTutorialHint& hint, bool targetShown, bool targetUsable);
	void showWayArrows(fw::s32 step, const fw::core::array<GTutorialArrow>& arrows);
	void showWayLine(const GTutorialHint& hint, const wchar_t* line);
	// The page asks for its building's answer first but the answer cannot start: the line says what
	// it lacks, the arrows point at where the player gets it. False when nothing is lacking.
	bool wayToWhatTheAnswerLacks(const GBuildingNode* building, fw::core::array<GTutorialArrow>& arrows,
		const wchar_t*& line) const;
	// The arrows among the given that point at the node; one made for it when none does.
	fw::core::array<GTutorialArrow> arrowsOn(const fw::BaseNode* node,
		const fw::core::array<GTutorialArrow>& arrows) const;
	// The node shows, and on a building's page only where the page is the hint's.
	bool isShownFor(const fw::BaseNode* node, bool pageShown) const;
	// A control of the name that shows, on a building's page only where the page is the hint's.
	fw::BaseNode* findShown(fw::s32 nameId) const;
	// An arrow that points at the node as the window draws it, from the first side where it hides no
	// other button: above, left, right, below.
	bool arrowAt(const fw::BaseNode* node, GTutorialArrow& arrow) const;
	// The hint ended: a press that ended it leads on to the next hint's page, anything else ends the way.
	void followCompletingPress(const GTutorialHint& hint);
	bool isEarlyPressOfWindow(fw::CEvent* event) const;
	// A key of Enter while a message-box hint shows its OK on the scene on top.
	bool isEnterOnConfirm(fw::CEvent* event) const;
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
	fw::CRefHolder<fw::BaseNode> m_arrowNode;
	fw::CRefHolder<fw::BaseNode> m_arrowTemplate;
	fw::CRefHolder<fw::BaseNode> m_window;
	fw::TextNode* m_text = nullptr;
	fw::ButtonNode* m_skipButton = nullptr;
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
	// last press of the mouse began.
	SPressGuard m_pressGuard;
	// The last press held back; a press that climbs through several receivers this controller
	// listens to plays the miss sound once. Held so that its address is not reused meanwhile.
	fw::CRefHolder<fw::CEvent> m_lastHeldBack;
	enum
	{
		WAY_NONE = -8,
		WAY_PLACE = -7,
		WAY_UNSELL = -6,
		WAY_CANNOT_YET = -5,
		WAY_LACK = -4,
		WAY_WORK = -3,
		WAY_ANSWER = -2,
		WAY_BUILDING = -1
	};
	// One step of the way: the control pressed, and the arrows of the hint its press ended, which
	// pointed at it.
	struct SWayStep
	{
		fw::s32 nameId = -1;
		fw::core::array<GTutorialArrow> arrows;
	};
	// The way to the shown hint's page: the building whose press ended an earlier hint (with that
	// hint's arrows), then the controls later hints had pressed on its page; none when the hint is
	// about no page. And the node whose press, passed on to the scene, completed the shown hint.
	fw::CRefHolder<fw::BaseNode> m_pageBuilding;
	bool m_pageBuildingOwned = false;
	fw::core::array<GTutorialArrow> m_pageArrows;
	std::vector<SWayStep> m_wayBack;
	fw::CRefHolder<fw::BaseNode> m_completingPress;
	fw::core::array<const fw::BaseNode*> m_levelPages;
	// The step of the way the arrows show (WAY_NONE when the hint's own arrows show), and the way's
	// arrows in the arrow layer beside the hint's own.
	fw::s32 m_wayStep = WAY_NONE;
	fw::core::array<fw::BaseNode*> m_wayArrows;
	const wchar_t* m_wayLine = nullptr;
	// The building places that were empty when the tutorial started: an arrow of the file that points
	// at one asks for an empty place.
	std::vector<fw::CRefHolder<fw::BaseNode>> m_emptyPlaces;
	// The buildings that were someone else's when the tutorial started: an arrow of the file that points
	// at one shows a building to buy.
	std::vector<fw::CRefHolder<fw::BaseNode>> m_othersBuildings;
};
