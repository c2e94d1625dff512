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

namespace fw
{
class BaseNode;
class ButtonNode;
class CDeviceStub;
class IXMLReader;
class TextNode;
} // namespace fw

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

	bool isCurrentTip() const { return m_currentIsTip; }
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
	// A press of a control or a list on a page of the panel while another building's page shows.
	bool isPressOffPage(fw::CEvent* event) const;
	// A press that brings the hint's page back: its building, or a control an earlier hint had
	// pressed on it.
	bool isWayBack(fw::CEvent* event) const;
	// What the hint waits to be pressed is on screen: arrows point only at a target that is there.
	bool isTargetShown(const GTutorialHint& hint) const;
	void updateArrows(const GTutorialHint& hint);
	// The hint ended: a press that ended it leads on to the next hint's page, anything else ends the way.
	void followCompletingPress();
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
	// The way to the shown hint's page: the building whose press ended an earlier hint, then the
	// controls later hints had pressed on its page; none when the hint is about no page. And the node
	// whose press, passed on to the scene, completed the shown hint.
	fw::CRefHolder<fw::BaseNode> m_pageBuilding;
	fw::core::array<fw::s32> m_wayBack;
	fw::CRefHolder<fw::BaseNode> m_completingPress;
};
