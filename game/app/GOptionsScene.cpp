/*
 * Turns the player's input on the options controls into stored settings, and stored settings back
 * into what the controls show. Entering the scene copies the profiles' values into the controls;
 * after that a press or a slider move runs the other way, from control to profile to GGame. The
 * on/off buttons have no flag beside them: their template name is the state, written by
 * setOnOffLook and read by isOn. The common profile and the active player may each be absent, and
 * the code copes with either one alone.
 */
#include "app/GOptionsScene.h"

#include "app/GGame.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "gameplay/GGameSettings.h"
#include "platform/CDeviceStub.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "platform/CSoundManager.h"
#include "widgets/ButtonNode.h"
#include "widgets/CEventScene.h"
#include "widgets/CEventValueChanged.h"
#include "widgets/SliderNode.h"

using namespace fw;

const c8* const GOptionsScene::ON_TEMPLATE = "Options_OnOffButtonGreen";
const c8* const GOptionsScene::OFF_TEMPLATE = "Options_OnOffButtonRed";

namespace
{

// The look-up runs on the first call and its result is kept, so comparing a button's template
// costs no further name search.
s32 onTemplateId()
{
	static const s32 id = nameId(GOptionsScene::ON_TEMPLATE);
	return id;
}

s32 offTemplateId()
{
	static const s32 id = nameId(GOptionsScene::OFF_TEMPLATE);
	return id;
}

// A dragged slider can report many values in quick succession; starting the cue only while it is
// silent keeps it from piling up on itself.
void playCueIfIdle(CSoundManager* sounds, const c8* name)
{
	if (sounds && !sounds->isPlaying(nameId(name)))
		sounds->play(nameId(name), false, 0);
}

void applySoundSettings()
{
	if (GGame* game = getGame())
		game->applySoundSettings();
}
} // namespace

GOptionsScene::GOptionsScene(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

SSceneTable<SBoundChild> GOptionsScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GOptionsScene::m_soundSlider>("Scene", "SoundSlider"),
		boundChild<&GOptionsScene::m_musicSlider>("Scene", "MusicSlider"),
		boundChild<&GOptionsScene::m_fullscreenButton>("Scene", "FullscreenButton"),
		boundChild<&GOptionsScene::m_cursorButton>("Scene", "CursorButton"),
		boundChild<&GOptionsScene::m_soundButton>("Scene", "MuteSoundButton"),
		boundChild<&GOptionsScene::m_musicButton>("Scene", "MuteMusicButton"),
	};
	return CHILDREN;
}

SSceneTable<SButtonAction> GOptionsScene::getButtonActions() const
{
	static const SButtonAction BUTTONS[] = {
		buttonAction<&GOptionsScene::leave>("BackButton"),
		buttonAction<&GOptionsScene::pressSoundButton>("MuteSoundButton"),
		buttonAction<&GOptionsScene::pressMusicButton>("MuteMusicButton"),
		buttonAction<&GOptionsScene::pressFullscreenButton>("FullscreenButton"),
		buttonAction<&GOptionsScene::pressCursorButton>("CursorButton"),
	};
	return BUTTONS;
}

// The template is what isOn reads back later; the text is only for show. Changing a button's
// template anywhere else would change its setting as the toggles see it.
void GOptionsScene::setOnOffLook(ButtonNode* button, bool on)
{
	if (!button)
		return;
	button->setTemplateName(on ? onTemplateId() : offTemplateId());
	button->setText(on ? L"%Options_On%" : L"%Options_Off%");
}

bool GOptionsScene::isOn(const ButtonNode* button)
{
	// A missing button reads as off.
	return button && button->getTemplateName() == onTemplateId();
}

void GOptionsScene::applyCursorMode(bool windowsCursor) const
{
	if (GGame* game = getGame())
		game->applyCursorMode(windowsCursor);
}

bool GOptionsScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	// A switch that leads to some other scene must not reload the controls, so only an arrival
	// here goes on.
	if (event->getTo() != this)
		return false;
	loadSettings();
	return true;
}

// The two profiles are read independently. Without a common profile the player's settings still
// load; without an active player the sliders and the sound and music buttons stay as they were.
void GOptionsScene::loadSettings()
{
	CProfileManager* profiles = need(getServices().profiles, "profile manager");
	if (!profiles)
		return;
	if (const CProfile* common = profiles->getCommonProfile())
	{
		setOnOffLook(m_fullscreenButton, common->getBool(PROFILE_FULL_SCREEN));
		setOnOffLook(m_cursorButton, common->getBool(PROFILE_WINDOWS_CURSOR));
	}
	const CProfile* player = profiles->getActiveProfile();
	if (!player)
		return;
	if (m_soundSlider)
		m_soundSlider->setValue(getFloatValue(player, PROFILE_SOUND_VOLUME));
	if (m_musicSlider)
		m_musicSlider->setValue(getFloatValue(player, PROFILE_MUSIC_VOLUME));
	setOnOffLook(m_soundButton, player->getBool(PROFILE_SOUND_ON));
	setOnOffLook(m_musicButton, player->getBool(PROFILE_MUSIC_ON));
}

// The toggle must come first in the condition, because isOn then reads the new look: a press on an
// off button turns it on and clicks, a press on an on button stays silent.
bool GOptionsScene::pressSoundButton()
{
	// The click is heard only once the effects are audible again.
	if (togglePlayerSwitch(m_soundButton, PROFILE_SOUND_ON) && isOn(m_soundButton))
		playCue("ButtonClick");
	return false;
}

bool GOptionsScene::pressMusicButton()
{
	togglePlayerSwitch(m_musicButton, PROFILE_MUSIC_ON);
	return false;
}

bool GOptionsScene::pressFullscreenButton()
{
	toggleFullScreen();
	return false;
}

bool GOptionsScene::pressCursorButton()
{
	toggleCursor();
	return false;
}

bool GOptionsScene::togglePlayerSwitch(ButtonNode* button, const c8* key)
{
	CProfileManager* profiles = need(getServices().profiles, "profile manager");
	CProfile* player = profiles ? profiles->getActiveProfile() : nullptr;
	// Without a player there is nowhere to keep the switch: the button keeps showing the truth.
	if (!player)
		return false;
	// The new state is the opposite of what the button shows, not of what the profile holds;
	// loadSettings brought the two into line on entry.
	const bool on = !isOn(button);
	setOnOffLook(button, on);
	// The value goes into the profile before applySoundSettings, which is handed neither the key
	// nor the new state.
	player->setBool(key, on);
	player->save();
	applySoundSettings();
	return true;
}

void GOptionsScene::toggleFullScreen()
{
	GGame* game = getGame();
	CProfileManager* profiles = need(getServices().profiles, "profile manager");
	CProfile* common = profiles ? profiles->getCommonProfile() : nullptr;
	if (!game || !common)
		return;
	const bool on = !isOn(m_fullscreenButton);
	// This is a copy, so setting the flag leaves the game's own parameters alone until
	// changeDeviceParameters is asked. All other parameters go back unchanged.
	SDeviceCreationParameters parameters = game->getDeviceParameters();
	parameters.FullScreen = on;
	// A display that cannot be had is neither shown as chosen nor kept for the next start.
	if (!game->changeDeviceParameters(parameters))
		return;
	setOnOffLook(m_fullscreenButton, on);
	common->setBool(PROFILE_FULL_SCREEN, on);
	profiles->saveProfile(common);
	// Only the return to a window applies the stored cursor choice again; going to full screen
	// makes no cursor call here.
	if (!on)
		applyCursorMode(common->getBool(PROFILE_WINDOWS_CURSOR));
}

// Unlike full screen, this cannot be refused, so the look and the mode change first. Without a
// common profile the choice still takes effect but is not stored.
void GOptionsScene::toggleCursor()
{
	CProfileManager* profiles = need(getServices().profiles, "profile manager");
	CProfile* common = profiles ? profiles->getCommonProfile() : nullptr;
	const bool on = !isOn(m_cursorButton);
	setOnOffLook(m_cursorButton, on);
	applyCursorMode(on);
	if (!common)
		return;
	common->setBool(PROFILE_WINDOWS_CURSOR, on);
	profiles->saveProfile(common);
}

bool GOptionsScene::onValueChanged(CEventNodeValueChanged* event)
{
	if (GBaseSceneNode::onValueChanged(event))
		return true;
	BaseNode* node = event->getNode();
	// Without this check an event with no node would match a slider pointer that is null, and
	// storeVolume would then read through it.
	if (!node)
		return false;
	if (node == m_soundSlider)
	{
		storeVolume(m_soundSlider, PROFILE_SOUND_VOLUME);
		const CProfileManager* profiles = getServices().profiles;
		// storeVolume has run by now, so the cue follows the new setting. Without an active player
		// it stored nothing, and there is no new volume to let the player hear.
		if (profiles && profiles->getActiveProfile())
			playCueIfIdle(need(getServices().sound, "sound manager"), "SoundVolumeChange");
	}
	else if (node == m_musicSlider)
		storeVolume(m_musicSlider, PROFILE_MUSIC_VOLUME);
	return false;
}

// The slider must not be null; onValueChanged ensures this by matching it against the event's
// node. Each change is saved at once, so a drag may save many times.
void GOptionsScene::storeVolume(SliderNode* slider, const c8* key)
{
	CProfileManager* profiles = need(getServices().profiles, "profile manager");
	CProfile* player = profiles ? profiles->getActiveProfile() : nullptr;
	if (!player)
		return;
	player->setFloat(key, slider->getValue());
	player->save();
	applySoundSettings();
}

bool GOptionsScene::onKeyUp(CEventInputKeyUp* event)
{
	if (GBaseSceneNode::onKeyUp(event))
		return true;
	if (!isEscapeOrEnter(event->Key))
		return false;
	leave();
	return true;
}

void GOptionsScene::leave()
{
	SceneNode* previous = getPreviousScene();
	// With no previous scene the plain transition names are used as well.
	if (previous && previous->isOfType(NODE_TYPE_GAME_MAIN_MENU_SCENE))
		goBack(0, nameId("NavBackFromSlide"), nameId("NavBackToSlide"));
	else
		goBack(0, nameIdNavBackFrom(), nameIdNavBackTo());
}
