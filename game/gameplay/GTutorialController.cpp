#include "gameplay/GTutorialController.h"

#include "core/BaseNode.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CEventNode.h"
#include "core/CNameTable.h"
#include "core/KeyCodes.h"
#include "core/NodeCasts.h"
#include "core/SServices.h"
#include "core/SceneNode.h"
#include "gameplay/TutorialNodes.h"
#include "level/buildings/GBuildingNode.h"
#include "level/buildings/IGBuildingSite.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GGameMessages.h"
#include "level/scene/LevelServices.h"
#include "platform/CDeviceStub.h"
#include "platform/CDictionary.h"
#include "widgets/ButtonNode.h"
#include "widgets/SceneManager.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/TextNode.h"

namespace
{
const fw::f32 WINDOW_Z = 1999.f;
const fw::f32 TEXT_Z = 1.f;

void detach(fw::CRefHolder<fw::BaseNode>& node)
{
	if (!node)
		return;
	if (fw::BaseNode* parent = node->getParent())
		parent->removeChild(node.get());
	node = fw::CRefHolder<fw::BaseNode>();
}
} // namespace

GTutorialController::GTutorialController(fw::BaseNode* owner, fw::BaseNode* templateCollection,
	const fw::c8* windowTemplate) :
	m_owner(owner)
{
	setEventMask(fw::EVENT_CATEGORY_KEYBOARD | fw::EVENT_CATEGORY_MOUSE | fw::EVENT_CATEGORY_NODE);
	fw::TemplateCollectionNode* templates = fw::nodeCast<fw::TemplateCollectionNode>(templateCollection);
	if (!owner || !templates)
		return;
	m_arrows.create(owner, templates->getTemplate(fw::nameId("TutorialArrow")), &m_pressGuard);
	fw::BaseNode* windowNode = templates->getTemplate(fw::nameId(windowTemplate));
	if (!windowNode)
		return;
	m_window = fw::CRefHolder<fw::BaseNode>(windowNode->clone(owner, owner->getSceneManager()));
	if (!m_window)
		return;
	// The copy takes the owner's scene manager as a node loaded with the scene would.
	const fw::CRefHolder<fw::CEventNodeAttached> attached =
		fw::adoptRef(new fw::CEventNodeAttached(owner->getSceneManager()));
	m_window->routeEvent(fw::ROUTE_SELF_DOWN, attached.get());
	m_window->setVisible(false);
	m_arrows.setWindow(m_window.get());
	m_text = fw::nodeCast<fw::TextNode>(m_window->findChildByNameId(fw::nameId("Text"), 0));
	m_skipButton = fw::nodeCast<fw::ButtonNode>(m_window->findChildByNameId(fw::nameId("SkipTutorialButton"), 0));
	if (m_skipButton)
		m_skipHighlight = m_skipButton->findChildByNameId(fw::nameId("bg"), 0);
	if (m_skipButton && m_text)
		m_skipBelowText = m_skipButton->getPosition().Y - m_text->getPosition().Y;
	m_confirmButton = m_window->findChildByNameId(fw::nameId("Button"), 0);
	m_hints = fw::adoptRef(new GTutorialHintList);
}

GTutorialController::~GTutorialController()
{
	removeNodes();
}

bool GTutorialController::load(fw::IXMLReader* reader, fw::CEventReceiver* levelReceiver)
{
	m_level = levelReceiver;
	m_site = dynamic_cast<const IGBuildingSite*>(levelReceiver);
	return m_hints && readTutorial(m_hints.get(), reader);
}

void GTutorialController::start()
{
	m_currentHint = 0;
	m_lastEnding = WAY_TARGET;
	m_afterLost = false;
	forgetPage();
	m_subject = fw::CRefHolder<GTutorialAction>();
	m_startLooks.clear();
	if (m_site)
		for (GBuildingNode* building : levelservices::items(m_site->getBuildings()))
		{
			STutorialStartLook look;
			look.building = fw::CRefHolder<fw::BaseNode>(building);
			look.emptyPlace = tutorialnodes::isEmptyPlace(building);
			look.owned = building->isOwnedByThePlayer();
			look.type = building->getType() ? building->getType()->Name : -1;
			m_startLooks.push_back(look);
		}
	if (!m_hints || !m_owner)
		return;
	if (fw::CDeviceStub* stub = device())
		if (stub->addEventReceiver(this, 0))
			m_device = fw::CRefHolder<fw::CDeviceStub>(stub);
	showHintWindow();
}

void GTutorialController::stop()
{
	leaveDevice();
	if (m_hints)
		m_currentHint = static_cast<fw::s32>(m_hints->Hints.size());
	update(0);
}

bool GTutorialController::hasCurrentHint() const
{
	return m_hints && m_currentHint >= 0 && static_cast<fw::u32>(m_currentHint) < m_hints->Hints.size();
}

GTutorialHint* GTutorialController::currentHint() const
{
	return hasCurrentHint() ? m_hints->Hints[static_cast<fw::u32>(m_currentHint)].get() : nullptr;
}

void GTutorialController::leaveDevice()
{
	// The device it registered with: a screen that lets the tutorial go as it is destroyed has left
	// its scene manager by then, and with it the way to the device. Each holds the other meanwhile, so
	// a tutorial that has ended lets go at once.
	const fw::CRefHolder<fw::CDeviceStub> registered = m_device;
	m_device = fw::CRefHolder<fw::CDeviceStub>();
	if (registered)
		registered->removeEventReceiver(this);
}

bool GTutorialController::update(fw::u32 ms)
{
	m_pressGuard.advance(ms);
	m_heldBackMark.advance(ms);
	if (!hasCurrentHint())
	{
		if (m_confirmed)
			hearPressesGoingWithBox(true);
		removeNodes();
		leaveDevice();
		return false;
	}
	if (m_updating)
		return true;
	m_updating = true;
	// A hint whose request is met already, or can no longer be, goes on in the same update: the player
	// never sees it ask for what is done.
	for (fw::u32 guard = 0; hasCurrentHint() && guard <= m_hints->Hints.size(); ++guard)
	{
		// The hint's actions may send requests whose answers come back here; the hint stays alive.
		const fw::CRefHolder<GTutorialHint> hint(currentHint());
		const fw::CRefHolder<GTutorialHintList> hints = m_hints;
		bool complete = false;
		EWayState ending = WAY_TARGET;
		for (fw::u32 i = 0; i < hint->Actions.size(); ++i)
		{
			const fw::CRefHolder<GTutorialAction> action = hint->Actions[i];
			action->update(ms);
			if (action->isComplete())
				complete = true;
		}
		if (!complete)
			complete = (hint->MessageBox && m_confirmed) || (m_skipTutorial && !hint->Tip) || (m_skipTips && hint->Tip);
		if (!complete)
		{
			m_arrows.resolve(*hint);
			m_way = GTutorialWay(*this).compute(*hint);
			m_tipSubjectShown = m_tipSubjectShown || m_way.tipSubject;
			if (m_way.state == WAY_CHOOSE_AGAIN)
			{
				m_lastEnding = WAY_CHOOSE_AGAIN;
				chooseAgain();
				ms = 0;
				continue;
			}
			// A request that can no longer be met, or is met already, lets the tutorial go on.
			if (m_way.state == WAY_LOST || m_way.state == WAY_DONE)
			{
				complete = true;
				ending = m_way.state;
			}
			if (m_way.state == WAY_DONE)
				m_completingPress = m_way.done;
			if (!complete)
			{
				applyWay(*hint);
				// What a step out of reach lacks may be long in coming, or never come: the tutorial does not hold
				// the player for it. The bound counts while nothing within the player's reach brings it, whatever
				// pages they visit meanwhile, and starts anew only once the step is within reach: a load or a
				// training to get or on its way, the player waits for meanwhile. It grows only at an update whose
				// step, asked of the level then, is out of reach, so it ends the hint only then: money that came while
				// a box or a menu stood over the level counts at once.
				if (m_way.reach.state == REACH_WITHIN)
					m_outOfReachMs = 0;
				if (m_way.reach.state == REACH_OUT)
					m_outOfReachMs += ms;
				if (m_outOfReachMs > GTutorialWay::OUT_OF_REACH_BOUND_MS)
				{
					complete = true;
					ending = WAY_LOST;
				}
			}
		}
		if (complete)
		{
			m_lastEnding = ending;
			for (fw::u32 i = 0; i < hint->Actions.size(); ++i)
			{
				const fw::CRefHolder<GTutorialAction> action = hint->Actions[i];
				action->end();
			}
			m_afterLost = ending == WAY_LOST;
			m_subject = fw::CRefHolder<GTutorialAction>();
			for (fw::u32 i = 0; i < hint->Actions.size(); ++i)
				// Only a wait that found what it waited for: one its countdown ended found nothing to tell of.
				if (hint->Actions[i]->waitsForSubject() && hint->Actions[i]->isComplete())
					m_subject = hint->Actions[i];
			followCompletingPress();
			++m_currentHint;
			showHintWindow();
		}
		// A box met already never shows, not even for a frame; hints without a box keep to one a frame.
		if (!complete || !hasCurrentHint() ||
			(m_way.state != WAY_LOST && m_way.state != WAY_DONE && currentHint()->Text.empty()))
			break;
		ms = 0;
	}
	m_updating = false;
	return true;
}

void GTutorialController::followCompletingPress()
{
	const fw::CRefHolder<fw::BaseNode> pressed = m_completingPress;
	m_completingPress = fw::CRefHolder<fw::BaseNode>();
	if (const GBuildingNode* building = fw::nodeCast<GBuildingNode>(pressed.get()))
	{
		m_page = STutorialPage();
		m_page.building = pressed;
		m_page.owned = building->isOwnedByThePlayer();
		m_page.wasPlace = tutorialnodes::isPlace(building);
		m_page.spots = m_arrows.spotsOn(pressed.get());
		m_page.chooserTypes = currentHint()->getBuildingTypes();
		m_pageHint = m_currentHint;
	}
	else if (pressed && m_page.building && isOnBuildingPage(pressed.get()))
	{
		STutorialWayStep step;
		step.nameId = pressed->getNameId();
		step.spots = m_arrows.spotsOn(pressed.get());
		m_page.wayBack.push_back(step);
	}
	else
		forgetPage();
}

void GTutorialController::forgetPage()
{
	m_page = STutorialPage();
	m_pageHint = -1;
}

void GTutorialController::chooseAgain()
{
	const fw::CRefHolder<GTutorialHint> shown(currentHint());
	for (fw::u32 i = 0; shown && i < shown->Actions.size(); ++i)
	{
		const fw::CRefHolder<GTutorialAction> action = shown->Actions[i];
		action->end();
	}
	for (fw::s32 k = m_pageHint; k <= m_currentHint && hasCurrentHint(); ++k)
	{
		const GTutorialHint* again = m_hints->Hints[static_cast<fw::u32>(k)].get();
		for (fw::u32 i = 0; i < again->Actions.size(); ++i)
			again->Actions[i]->rearm();
	}
	m_currentHint = m_pageHint;
	m_afterLost = false;
	forgetPage();
	showHintWindow();
}

void GTutorialController::showHintWindow()
{
	if (!hasCurrentHint())
		return;
	while (hasCurrentHint())
	{
		const bool tip = currentHint()->Tip;
		if (!(tip ? m_skipTips : m_skipTutorial))
			break;
		++m_currentHint;
	}
	if (!hasCurrentHint())
		return;
	const fw::CRefHolder<GTutorialHint> hint(currentHint());
	m_confirmed = false;
	m_wayLine = nullptr;
	m_outOfReachMs = 0;
	// The hint's actions begin the clock's hold anew, and end it.
	m_clockLetRun = false;
	m_enterDown = false;
	m_currentIsTip = hint->Tip;
	m_gate.forgetHeldBack();
	m_completingPress = fw::CRefHolder<fw::BaseNode>();
	m_tipSubjectShown = false;
	hint->begin(m_level);
	m_arrows.begin(*hint);
	m_way = GTutorialWay(*this).compute(*hint);
	m_tipSubjectShown = static_cast<bool>(m_way.tipSubject);
	// A hint passed over as it comes, its request lost or met already, is neither seen nor heard: the
	// update that brings it goes on past it. The arrows find their places once the box stands.
	if (m_window && m_way.state != WAY_LOST && m_way.state != WAY_DONE)
		showWindowFor(*hint);
	applyWay(*hint);
}

void GTutorialController::showWindowFor(const GTutorialHint& hint)
{
	const bool wasVisible = m_window->isVisible();
	// A press begun on the last box's OK, not released yet, goes with the OK: the dispatch hears it at its
	// release, and the rest of its burst is held back.
	const fw::ControlNode* ok = fw::nodeCast<fw::ControlNode>(m_confirmButton);
	const bool okDown = ok && ok->isDown();
	const auto hearLostPress = [&]
	{
		if (okDown && !m_confirmButton->isShownInTree())
			m_pressGuard.heldBack();
	};
	if (hint.Text.empty() && !hint.Linnet)
	{
		m_window->setVisible(false);
		hearLostPress();
		hearPressesGoingWithBox(false);
		return;
	}
	m_window->setPosition(fw::core::vector3df(hint.Position.X, hint.Position.Y, WINDOW_Z));
	m_window->setVisible(true);
	// A new text in a window already up is a new box all the same.
	m_pressGuard.boxShown();
	// A press of it ends only a message-box hint: on any other it would be a button that does nothing.
	if (m_confirmButton)
		m_confirmButton->setVisible(hint.MessageBox);
	hearLostPress();
	if (!wasVisible)
	{
		levelservices::playCue(m_owner, "TutorialWindow");
		m_window->enterState(fw::nameId("NavTo"), nullptr, -1);
	}
	if (!m_text)
		return;
	if (hint.Text.empty())
	{
		m_text->setVisible(false);
		if (m_skipButton)
			m_skipButton->setVisible(false);
		return;
	}
	m_text->setVisible(true);
	m_text->setPosition(fw::core::vector3df(hint.TextPosition.X, hint.TextPosition.Y, TEXT_Z));
	m_text->setState(fw::nameId(hint.TextBgType == 0 ? "Type1" : "Type2"), nullptr);
	m_text->setText(textOf(hint));
	if (!m_skipButton)
		return;
	const fw::core::vector3df& at = m_skipButton->getPosition();
	m_skipButton->setPosition(fw::core::vector3df(at.X, hint.TextPosition.Y + m_skipBelowText, at.Z));
	m_skipButton->setVisible(true);
	m_skipButton->setText(hint.Tip ? L"%GamePlay_SkipTipsBtn%" : L"%GamePlay_SkipTutorialBtn%");
}

void GTutorialController::hearPressesGoingWithBox(bool confirmToo)
{
	// A press on the box's button held back as the box was answered lands only as its press look ends: a box
	// that goes before takes it along unheard, so it is heard here.
	for (fw::BaseNode* button : {static_cast<fw::BaseNode*>(m_skipButton), confirmToo ? m_confirmButton : nullptr})
		if (const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(button))
			if (control->isPressInProgress())
			{
				m_pressGuard.heldBack();
				levelservices::playCue(m_owner, "ButtonMissed");
			}
}

void GTutorialController::removeNodes()
{
	m_heldBackMark.stop();
	m_arrows.remove();
	if (m_window)
	{
		detach(m_window);
		m_text = nullptr;
		m_skipButton = nullptr;
		m_confirmButton = nullptr;
		m_skipHighlight = nullptr;
	}
}

bool GTutorialController::onEvent(fw::CEvent* event)
{
	if (!event || !hasCurrentHint())
		return false;
	// A press on an arrow goes to what it points at, before anything below sees where it went down.
	if (m_owner && m_owner->getSceneManager())
		m_arrowClicks.steer(
			event,
			[this]
			{
				std::vector<SArrowTarget> pairs;
				for (const auto& pointed : getPointedArrows())
					if (pointed.second)
						pairs.push_back(SArrowTarget{pointed.first, pointed.second});
				return pairs;
			},
			m_owner->getSceneManager()->getActiveScene());
	if (event->getTypeId() == fw::EVENT_TYPE_INPUT_MOUSE_LEFT_DOWN)
	{
		m_pressGuard.pressBegan();
		m_gate.buttonDown(m_way);
	}
	if (event->getTypeId() == fw::EVENT_TYPE_NODE_PRESSED_PREVIEW)
	{
		m_gate.pressBegun(event, m_way);
		// A press that will be held back sounds only so when it lands: the screen's click at the start
		// of its look is kept from it.
		if (holdsBackPressOf(static_cast<fw::CEventNodePressedPreview*>(event)->getNode()))
			return true;
	}
	if (m_skipButton && m_skipHighlight && event->getTypeId() == fw::EVENT_TYPE_INPUT_MOUSE_MOVE)
	{
		const fw::CEventInputMouse* move = static_cast<fw::CEventInputMouse*>(event);
		m_skipHighlight->setVisible(m_skipButton->hitTestSubtree(fw::core::vector3df(static_cast<fw::f32>(move->X),
										static_cast<fw::f32>(move->Y), 0.f)) != nullptr);
		return false;
	}
	const fw::CRefHolder<GTutorialHint> hint(currentHint());
	const GTutorialPressGate::SPress press = m_gate.classify(*hint, event, m_way);
	const GTutorialPressGate::EPressVerdict verdict = m_gate.decide(*hint, press, m_way);
	switch (verdict)
	{
	case GTutorialPressGate::PRESS_HELD:
		if (press.kind != GTutorialPressGate::KIND_BOX_EARLY)
			return m_gate.holdBack(event);
		// No answer to this box, nor is the rest of its burst. Heard as the miss, as every press held back.
		m_pressGuard.heldBack();
		levelservices::playCue(m_owner, "ButtonMissed");
		return true;
	case GTutorialPressGate::PRESS_BOX_OWN:
		return takeBoxPress(press.kind, event);
	case GTutorialPressGate::PRESS_PAST_HINT:
		return false;
	case GTutorialPressGate::PRESS_THROUGH:
	case GTutorialPressGate::PRESS_TO_HINT:
		break;
	}
	return m_gate.offer(*hint, event, press, verdict, m_completingPress);
}

bool GTutorialController::takeBoxPress(GTutorialPressGate::EPressKind kind, fw::CEvent* event)
{
	switch (kind)
	{
	case GTutorialPressGate::KIND_SKIP:
		// The scene skips the tutorial; a Skip of a box that does not show does nothing. A Skip answers the
		// box as its OK does: the rest of the burst that pressed it is held back until the box has gone.
		if (!m_window || !m_window->isVisible())
			return true;
		m_confirmed = true;
		return false;
	case GTutorialPressGate::KIND_BOX_OK:
		m_confirmed = true;
		sendResume();
		return false;
	case GTutorialPressGate::KIND_ENTER_ON_BOX:
		// Enter is the box's OK, as on every other box: begun while the box shows and past its guard.
		// A held key's repeats are no new press: the guard keeps the time it first went down.
		if (event->getTypeId() == fw::EVENT_TYPE_INPUT_KEY_DOWN)
		{
			if (static_cast<fw::CEventInputKeyboard*>(event)->Repeat)
				return true;
			m_pressGuard.pressBegan();
			m_enterDown = true;
		}
		else if (m_enterDown && !m_pressGuard.isEarly() && !m_confirmed)
		{
			levelservices::playCue(m_owner, "ButtonClick");
			m_confirmed = true;
			sendResume();
		}
		return true;
	default:
		return false;
	}
}

void GTutorialController::applyWay(const GTutorialHint& hint)
{
	m_arrows.show(m_way);
	// Judged at the arrows' tips as they now stand. A line that asks the player to follow an arrow the
	// gate finds no way on under says what is out of reach instead. Judged under the clock as the hint
	// holds it: whether the tutorial lets the clock run follows from this line, and a judgement that let
	// the street's answers through for it could take back the very line that lets them through.
	m_gate.setClockLetRun(false);
	if (m_way.line && !GTutorialWay::namesAWait(m_way.line) && !GTutorialWay::isPlayOnLine(m_way.line) &&
		!m_gate.showsTheWayOn(hint, m_way))
		m_way.line = GTutorialWay::playOnLineFor(m_way.line);
	// A step of no price the level weighs is out of reach where the way shows it cannot be taken now, and
	// within reach where the hint's own arrows lead to a press the player can make.
	if (m_way.reach.state == REACH_UNPRICED)
	{
		if (m_way.state == WAY_CANNOT_PRESS || m_way.state == WAY_PLAY_ON || GTutorialWay::isPlayOnLine(m_way.line))
			m_way.reach.state = REACH_OUT;
		else if (m_way.state == WAY_TARGET && m_gate.showsTheWayOn(hint, m_way))
			m_way.reach.state = REACH_WITHIN;
	}
	showWayLine(hint, m_way.line);
	letClockRunWhileWaiting(hint);
}

void GTutorialController::letClockRunWhileWaiting(const GTutorialHint& hint)
{
	// A box that holds the clock names no wait that needs it: while its line names a wait (a work, a
	// delivery, a worker, a server) or tells the player to play on, the clock runs, and the street's
	// answers go through as under any hint that lets it run. So too while a load or a training the player
	// ordered is on its way: a box, however it came, never stands over a wait it freezes. It stops again
	// once the way on shows and nothing ordered is on its way. Only while the screen is on top: a menu over
	// it keeps the level stopped.
	const bool ordered = m_site && (m_site->isMaterialsDeliveryPending() || m_site->isWorkersTrainingPending());
	const bool waiting = GTutorialWay::namesAWait(m_wayLine) || GTutorialWay::isPlayOnLine(m_wayLine) ||
		m_way.reach.state == REACH_COMING || m_way.reach.state == REACH_OUT || ordered;
	const bool letRun = m_level && !hint.leavesLevelRunning() && waiting;
	if (letRun != m_clockLetRun && isSceneOnTop())
	{
		m_clockLetRun = letRun;
		offerGameMessage(m_level, new GPauseRequestMessage(!letRun));
	}
	m_gate.setClockLetRun(m_clockLetRun);
}

void GTutorialController::showWayLine(const GTutorialHint& hint, const wchar_t* line)
{
	m_wayLine = line;
	if (!m_text || !m_text->isVisible())
		return;
	// Set only when it changes: the page a building's box tells of may open or close under the same line.
	const bool wayBack = m_way.state == WAY_BACK_TO_BUILDING || m_way.state == WAY_BACK_STEP;
	const fw::core::stringw text = !line       ? textOf(hint)
		: wayBack && !hint.WayBackText.empty() ? hint.WayBackText
											   : lineText(line);
	if (text != m_text->getText())
		m_text->setText(text);
}

fw::core::stringw GTutorialController::lineText(const wchar_t* line) const
{
	const GBuildingNode* building = fw::nodeCast<GBuildingNode>(m_way.reach.building.get());
	const fw::CDictionary* dictionary = m_owner ? m_owner->getServices().dictionary : nullptr;
	if (!GTutorialWay::namesABuilding(line) || !building || !building->getType() || !dictionary)
		return fw::core::stringw(line);
	// The key between its percent signs, its "#p" the building's name as its panel shows it.
	fw::core::stringc key(line);
	key = key.subString(1, key.size() - 2);
	return dictionary->format(key, dictionary->getText(building->getType()->DisplayName), L"", L"", L"");
}

const fw::core::stringw& GTutorialController::textOf(const GTutorialHint& hint) const
{
	if (hint.Tip && !hint.PageShownText.empty())
		return m_way.tipPageShown ? hint.PageShownText : hint.Text;
	return m_way.aboutPageShown && !hint.PageShownText.empty() ? hint.PageShownText : hint.Text;
}

bool GTutorialController::isSceneOnTop() const
{
	// The keys come from the device whatever shows: a box under a menu or a panel takes none.
	const fw::ISceneManager* manager = m_owner ? m_owner->getSceneManager() : nullptr;
	const fw::BaseNode* active = manager ? manager->getActiveScene() : nullptr;
	for (const fw::BaseNode* at = m_owner; at && active; at = at->getParent())
		if (at == active)
			return true;
	return false;
}

bool GTutorialController::holdsBackPressOf(fw::BaseNode* node) const
{
	const GTutorialHint* hint = currentHint();
	if (!node || !hint)
		return false;
	const fw::CRefHolder<fw::CEvent> press = fw::adoptRef<fw::CEvent>(new fw::CEventNodePressed(node));
	return m_gate.holdsBack(*hint, press.get(), m_way);
}

bool GTutorialController::showsTheWayOn() const
{
	const GTutorialHint* hint = currentHint();
	return hint && m_gate.showsTheWayOn(*hint, m_way);
}

STutorialBox GTutorialController::getBox() const
{
	STutorialBox box;
	if (!m_window || !m_window->isVisible())
		return box;
	box.skip = m_skipButton;
	box.confirm = m_confirmButton;
	// A box answered already takes no more of the burst that answered it, while the next one is on its way.
	box.early = m_pressGuard.isEarly() || m_confirmed;
	const GTutorialHint* hint = currentHint();
	box.enterConfirms =
		hint && hint->MessageBox && m_confirmButton && m_confirmButton->isShownInTree() && isSceneOnTop();
	return box;
}

void GTutorialController::markHeldBack(fw::CEvent* press) const
{
	// The box's board with its words, which the window's own fade leaves alone, and the arrows.
	std::vector<fw::BaseNode*> shown;
	if (m_window && m_window->isVisible() && m_text)
		shown.push_back(m_text);
	if (fw::BaseNode* arrows = m_arrows.getLayer(); arrows && !arrows->getChildren().empty())
		shown.push_back(arrows);
	m_heldBackMark.start(shown);
	// A copy: the listener may end the tutorial.
	const std::function<void(fw::BaseNode*)> listener = m_heldBackListener;
	if (listener)
		if (fw::BaseNode* node = tutorialnodes::pressedNode(press))
			listener(node);
}

void GTutorialController::sendResume()
{
	if (m_level)
		offerGameMessage(m_level, new GPauseRequestMessage(false));
}

fw::CDeviceStub* GTutorialController::device() const
{
	return m_owner ? m_owner->getServices().device : nullptr;
}
