#pragma once

// Runs a tutorial file in a scene: shows its hints one after another in a window made from the
// "TutorialWindow" template, points with copies of the "TutorialArrow" template, and offers the
// scene's presses and messages to the shown hint's actions before the scene sees them. The scene
// adds the controller to the pre-listener lists of the receivers the hints need and removes it
// before releasing it.

#include "core/CEventReceiver.h"
#include "core/CRefHolder.h"
#include "gameplay/GTutorialArrowClicks.h"
#include "gameplay/GTutorialHint.h"
#include "gameplay/SPressGuard.h"
#include "level/buildings/IGBuildingSite.h"

#include <rect.h>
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

class GBuildingNode;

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
	// What a press of one of the screen's controls brings where the screen shows it: the page it opens
	// (a build list over a place's kinds), or a construction it starts on the selected building (an
	// upgrade). A hint that asks for the press goes on once that shows.
	struct SPressResult
	{
		fw::s32 nameId = -1;
		const fw::BaseNode* page = nullptr;
		bool startsConstruction = false;
	};
	void setPressResults(const std::vector<SPressResult>& results) { m_pressResults = results; }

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

public:
	// The way to the shown hint's target, worked out afresh at every update from the hint's request and
	// the screen by one function (computeWay). The states in order of priority, the first that holds
	// wins, each with the line the box shows in place of the hint's text:
	enum EWayState
	{
		// The building the hint's page belongs to was sold or demolished, and the hint that chose it can
		// choose another: the tutorial goes back to that hint. No line.
		WAY_CHOOSE_AGAIN = 0,
		// The request can no longer be met: its building was sold or demolished, nothing it accepts is
		// left, its target stands on a page none leads to any more, the work it waits for is not under
		// way, the money its target takes has been long in coming, the player has no building of those it
		// tells of, the tip's subject (dirt, a letter) is gone, or the hint it follows up was passed over.
		// The hint goes on. No line.
		WAY_LOST,
		// What the hint asks for is done already: its tab's page shows, the page its button opens shows,
		// the building it asks to click is the one selected, the work its press starts or the one it
		// waits for runs or has brought its building. The hint goes on. No line.
		WAY_DONE,
		// The page's building waits for an answer that cannot start: "%Tutorial_AnswerLacksMaterials%"
		// (arrows at the Materials tab, then a load), "%Tutorial_MaterialsComing%",
		// "%Tutorial_AnswerLacksWorkers%" (arrows at the Workers tab, then a training) or
		// "%Tutorial_AnswerLacksServer%". The level's own pages go through.
		WAY_ANSWER_LACKS,
		// The build list's item the hint waits for takes materials or workers the player lacks, whether
		// it shows or the player went to get them: "%Tutorial_TargetLacksMaterials%" (arrows at the
		// Materials tab, then a load), "%Tutorial_TargetMaterialsComing%" or
		// "%Tutorial_TargetLacksWorkers%" (arrows at the Workers tab, then a training). The hint's arrows
		// stay on the item while it shows; the level's own pages go through.
		WAY_TARGET_LACKS,
		// Another building's page shows, or one of the level's own: "%Tutorial_WayBack%", the arrow at
		// the hint's building, whose press goes through.
		WAY_BACK_TO_BUILDING,
		// The hint's page shows, but not the target: "%Tutorial_WayBack%", the arrow at the furthest
		// control of the way back that shows (a tab an earlier hint had pressed), else at the page's
		// Back, where a view of its own (a build list) stands over the target.
		WAY_BACK_STEP,
		// The page's building waits for its answer first (a breakdown's Repair, guests' Serve, a
		// bid's Accept or Decline): "%Tutorial_AnswerFirst%", the arrow at the answer.
		WAY_ANSWER,
		// The answer's work runs on the page's building: "%Tutorial_WorkFirst%", or
		// "%Tutorial_ServeFirst%" while guests are served. No arrow.
		WAY_WORK,
		// The target shows but takes no press while the building is up for sale:
		// "%Tutorial_TargetOnSale%", the arrow at Sell, whose press goes through.
		WAY_ON_SALE,
		// The target shows but takes no press: it takes more money than the player has (or more of what
		// the page does not tell). The hint's arrows stay on it: "%Tutorial_TargetCannotYet%". Money long
		// in coming does not hold the tutorial: after a while in this state the hint goes on.
		WAY_CANNOT_PRESS,
		// The hint's own arrows at what they point at. No line.
		WAY_TARGET
	};
	// One arrow of the way: the node it points at, and where it stands in the arrows' layer.
	struct SWayArrow
	{
		fw::CRefHolder<fw::BaseNode> node;
		GTutorialArrow arrow;
	};
	struct SWay
	{
		EWayState state = WAY_TARGET;
		const wchar_t* line = nullptr;
		// The way's own arrows; the hint's show only where hintArrowsShow says.
		std::vector<SWayArrow> arrows;
		bool hintArrowsShow = true;
		// The node whose press the hint counts as done (WAY_DONE).
		fw::CRefHolder<fw::BaseNode> done;
		// Besides the hint's target and the answers to the street: presses of these nodes, and presses
		// on the level's own pages and their tabs, go through.
		std::vector<const fw::BaseNode*> passes;
		bool levelPagesPass = false;
	};
	const SWay& getWay() const { return m_way; }
	// Each shown arrow, the hint's and the way's, with the node it points at (null for an arrow of the
	// file that points at no node the controller knows).
	std::vector<std::pair<const fw::BaseNode*, fw::BaseNode*>> getPointedArrows() const;

private:
	// Where one of the hint's arrows points, resolved when the hint begins: a building of the level, a
	// control by its name, or a list's item (found afresh at each update, as pages come and go). The
	// arrow stands at the same spot of that node as the file placed it, and hides while the node does.
	struct SAnchor
	{
		GTutorialArrow file;
		fw::CRefHolder<fw::BaseNode> building;
		fw::s32 nameId = -1;
		fw::s32 listId = -1;
		fw::s32 item = -1;
		// The tip's place in the node's drawn area, as fractions of its size, once the node has shown.
		bool placed = false;
		fw::core::vector2df spot;
		fw::BaseNode* arrow = nullptr;
		// The node it points at now, and whether it shows.
		fw::BaseNode* node = nullptr;
		bool shows = false;
	};
	// Where an arrow stood on the node a press of which ended a hint: the way back points there again.
	struct SSpot
	{
		fw::core::vector2df spot;
		fw::core::vector3df rotation;
	};
	// One step of the way back: the control pressed, and where the arrows of the hint its press ended
	// stood on it.
	struct SWayStep
	{
		fw::s32 nameId = -1;
		std::vector<SSpot> spots;
	};
	// A building as it stood when the tutorial started.
	struct SStartLook
	{
		fw::CRefHolder<fw::BaseNode> building;
		bool emptyPlace = false;
		bool owned = false;
		fw::s32 type = -1;
	};

	bool hasCurrentHint() const;
	GTutorialHint* currentHint() const;
	void showHintWindow();
	void showWindowFor(const GTutorialHint& hint);
	void showArrowsFor(const GTutorialHint& hint);
	void removeNodes();
	// Leaves the device's receivers, once.
	void leaveDevice();
	bool offerToActions(GTutorialHint* hint, fw::CEvent* event);
	// Consumes the press with the miss sound, once for a press that climbs through several receivers.
	bool holdBack(fw::CEvent* event);
	// Whether the way lets the press through though the hint's actions would hold it back: the way as
	// it is, or as it was when the press began.
	bool wayPasses(fw::CEvent* event);
	// Whether the way lets a press of the node through by its passes or the level's pages.
	bool passesBy(const SWay& way, const fw::BaseNode* node) const;
	// Notes a press whose look starts now, which the way lets through as it is or as it was when the
	// button went down: the press goes through when it lands, however the way changed meanwhile.
	void notePressBegun(fw::CEvent* event);

	// The way, from the hint and the screen; the states' order is EWayState's.
	SWay computeWay(const GTutorialHint& hint) const;
	// The request can no longer be met (WAY_LOST).
	bool isRequestLost(const GTutorialHint& hint) const;
	// The hint speaks of what is gone: a building of the kinds it tells of, the tip's subject, the
	// request of the hint it follows up (WAY_LOST whether the clock runs or not).
	bool isSubjectGone(const GTutorialHint& hint) const;
	// The building the page belongs to is lost, and the hint that chose it finds another to choose.
	bool canChooseAgain() const;
	// The work the hint waits for has brought a building of the player's that was not so at the start.
	bool isAwaitedWorkDone(const GTutorialHint& hint) const;
	// Leads back to the hint that chose the page's building: it and every hint after it wait again.
	void chooseAgain();
	// The node whose press the hint waits for, done already (WAY_DONE); null otherwise.
	fw::BaseNode* findDoneTarget(const GTutorialHint& hint) const;
	// The hint's target that shows, on the hint's page: a control, or the list's item the hint waits
	// for; null while none does. Found tells whether the scene holds a target at all.
	fw::BaseNode* findShownTarget(const GTutorialHint& hint, bool* found) const;
	// Whether the shown target takes a press: a control enabled, a list's item enabled in its list.
	bool takesPress(const GTutorialHint& hint, const fw::BaseNode* target) const;
	// What the build list's item the hint waits for lacks, asked of the level whether it shows or not;
	// LACKS_NOTHING for any other target.
	IGBuildingSite::ELack targetLack(const GTutorialHint& hint) const;
	// The way to what the player lacks: the line, and arrows at the tab and then the list where it is
	// got. False for a lack the level's pages do not give.
	bool wayToLack(IGBuildingSite::ELack lack, bool forAnswer, SWay& way) const;
	// The answer the page's building waits for, shown and enabled on its page; null when none is.
	fw::BaseNode* findShownAnswer() const;
	void applyWay(const GTutorialHint& hint);

	// The hint's page is the one shown: its building is the selected one, or it has none.
	bool isPageShown() const;
	// A press of a control or a list on a building's page of the panel while another building's page
	// shows.
	bool isPressOffPage(fw::CEvent* event) const;
	// Whether the node stands on a tab page that belongs to a building.
	bool isOnBuildingPage(const fw::BaseNode* node) const;
	// A node on one of the level's own pages, or the tab button that shows one.
	bool isOnLevelPage(const fw::BaseNode* node) const;
	// Whether one of the level's own pages shows (the panel then shows no building's page).
	bool isLevelPageShown() const;
	// The node shows, and on a building's page only where the page is the hint's.
	bool isShownFor(const fw::BaseNode* node, bool pageShown) const;
	// A control of the name that shows, on a building's page only where the page is the hint's.
	fw::BaseNode* findShown(fw::s32 nameId) const;
	// The hint's building was the player's when the way led to it and is sold or demolished since.
	bool isPageBuildingLost() const;
	// How the building stood when the tutorial started; null for one the controller did not see.
	const SStartLook* startLookOf(const fw::BaseNode* building) const;

	// Resolves the hint's arrows to the nodes they point at (those not found yet).
	void resolveAnchors(const GTutorialHint& hint);
	// Finds the node the anchor points at now and whether it shows; moves an arrow at an empty place
	// built on since to one still empty.
	void findAnchorNode(SAnchor& anchor, const GTutorialHint& hint, bool pageShown);
	// For a shown arrow at no node resolved: the building or control that shows nearest its tip now.
	fw::BaseNode* controlNearTip(const fw::BaseNode* arrow) const;
	// The building or named control nearest the tip of a file's arrow, within the arrow's reach.
	fw::BaseNode* nodeAtTip(const GTutorialArrow& arrow) const;
	void updateArrows(const GTutorialHint& hint);
	void showWayArrows(const std::vector<SWayArrow>& arrows);
	void showWayLine(const GTutorialHint& hint, const wchar_t* line);
	// The arrows that stood at the spots on the node; one made for it when there are none.
	std::vector<SWayArrow> arrowsAt(fw::BaseNode* node, const std::vector<SSpot>& spots) const;
	// The spots of the shown hint's arrows that point at the node.
	std::vector<SSpot> spotsOn(const fw::BaseNode* node) const;
	// Where an arrow standing at the position of the arrows' layer has its tip in the window.
	fw::core::vector2df tipInWindow(const fw::core::vector3df& position) const;
	// The position in the arrows' layer of a point of the window.
	fw::core::vector3df layerPointOf(const fw::core::vector2df& point) const;
	// Where the box draws in the window; empty while it is hidden.
	fw::core::rect<fw::f32> windowArea() const;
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
	// Held while the controller is one of the device's receivers, which stop ends.
	fw::CRefHolder<fw::CDeviceStub> m_device;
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
	// Moves a press on an arrow, or by its tip, to the node the arrow points at.
	GTutorialArrowClicks m_arrowClicks;
	// The way to the shown hint's page: the building whose press ended an earlier hint (with where that
	// hint's arrows stood on it), then the controls later hints had pressed on its page; none when the
	// hint is about no page. And the node whose press, passed on to the scene, completed the shown hint.
	fw::CRefHolder<fw::BaseNode> m_pageBuilding;
	bool m_pageBuildingOwned = false;
	bool m_pageBuildingWasPlace = false;
	std::vector<SSpot> m_pageSpots;
	std::vector<SWayStep> m_wayBack;
	fw::CRefHolder<fw::BaseNode> m_completingPress;
	fw::core::array<const fw::BaseNode*> m_levelPages;
	// The shown hint's arrows, the way as the last update worked it out, and the way's arrows in the
	// arrows' layer beside the hint's own.
	std::vector<SAnchor> m_anchors;
	SWay m_way;
	// The way as it was when the left button last went down, and the presses begun under it or the way
	// since that it let through: a press already on its way is not held back by a change of the way.
	SWay m_wayAtDown;
	std::vector<fw::CRefHolder<fw::BaseNode>> m_pressesLetThrough;
	std::vector<fw::BaseNode*> m_wayArrows;
	const wchar_t* m_wayLine = nullptr;
	// The level's buildings as they stood when the tutorial started: an arrow of the file at a place
	// empty then asks for an empty place, one at someone else's building shows one to buy.
	std::vector<SStartLook> m_startLooks;
	std::vector<SPressResult> m_pressResults;
	// The hint whose press chose the page's building; -1 while none did.
	fw::s32 m_pageHint = -1;
	// The action of the last hint ended that waited for something on the street: the tip that follows
	// tells of it while it shows.
	fw::CRefHolder<GTutorialAction> m_subject;
	// The last hint went on because its request could no longer be met: a target on a building's page
	// that it would have led to has no way to it.
	bool m_afterLost = false;
	// How long, in all, the shown hint's target has taken more money than the player has.
	fw::u32 m_cannotPressMs = 0;
};
