/*
 * Plays the game's logos against a countdown and then opens the intro. Once the switch to the
 * scene completes, showNextLogo takes an entry off the front of the list and sets m_timeLeft;
 * update subtracts each timer step and, when the count falls below zero, asks for the next logo.
 * With the list empty, showNextLogo sets m_finished and a last wait, after which update opens the
 * intro. A click only empties the countdown, so the picture changes on a timer beat and not inside
 * the input event.
 */
#include "app/GLogosScene.h"

#include "app/GGame.h"
#include "app/GLogosConfiguration.h"
#include "content/CAtlasTexture.h"
#include "content/CContentManager.h"
#include "core/CEventInput.h"
#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/CPropertyContainer.h"
#include "core/NodeCasts.h"
#include "platform/CDeviceStub.h"
#include "platform/CDictionary.h"
#include "platform/DeviceSettings.h"
#include "widgets/CEventScene.h"
#include "widgets/SpriteNode.h"

using namespace fw;

const c8* const GLogosScene::INTRO_SCENE_FILE = "scenes/IntroScene.oscn";
const c8* const GLogosScene::DICTIONARY_FILE = "strings/Dictionary.xml";

GLogosScene::GLogosScene(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

SSceneTable<SBoundChild> GLogosScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GLogosScene::m_firstSprite>("Scene", "Logo1"),
		boundChild<&GLogosScene::m_secondSprite>("Scene", "Logo2"),
	};
	return CHILDREN;
}

bool GLogosScene::routeDown(s32 mode, CEvent* event)
{
	if (event && event->isOfType(EVENT_TYPE_INPUT_MOUSE_LEFT_DOWN))
	{
		// The scene keeps every press.
		if (SPressProbe* probe = pressProbeOf(event))
		{
			// A probe gets its answer without onClick, so asking who takes the press skips no
			// logo.
			probe->taker = this;
			return true;
		}
		return onClick(event);
	}
	return GBaseSceneNode::routeDown(mode, event);
}

bool GLogosScene::onClick(CEvent*)
{
	if (m_skippable)
	{
		// Zero is not yet below zero, so the change waits for the next beat; with the flag
		// cleared, more clicks on this logo do nothing.
		m_timeLeft = 0;
		m_skippable = false;
	}
	return true;
}

bool GLogosScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	GBaseSceneNode::onSceneSwitchStarted(event);
	if (event->getTo() == this)
		loadDictionaryAndTitle();
	return true;
}

bool GLogosScene::onSceneSwitchCompleted(CEventSceneTransitionEnd* event)
{
	GBaseSceneNode::onSceneSwitchCompleted(event);
	if (event->getTo() == this)
		showNextLogo();
	// Covered by the intro for good: the last logo, which nothing shows again, leaves memory.
	else if (event->getFrom() == this && m_finished && m_firstSprite)
		m_firstSprite->setAtlasTexture(nullptr);
	return true;
}

void GLogosScene::loadDictionaryAndTitle()
{
	CDeviceStub* device = need(getServices().device, "device");
	if (!device)
		return;
	CDictionary* dictionary = need(getServices().dictionary, "dictionary");
	core::stringw title;
	if (dictionary)
	{
		dictionary->load(DICTIONARY_FILE);
		title = dictionary->getText("TitleName");
	}
	if (title.empty())
		title = L"Quillbrook";
	device->getSettings()->setStringW(SETTING_TITLE_CAPTION, title);
	device->setWindowCaption(title.c_str());
}

void GLogosScene::showNextLogo()
{
	GGame* game = getGame();
	core::array<GLogosConfiguration::SLogo>* logos = game ? &game->getLogos()->getLogos() : nullptr;
	const s32 swap = nameId("Swap");
	if (logos && !logos->empty())
	{
		// A copy, because erase removes the entry it comes from.
		const GLogosConfiguration::SLogo logo = (*logos)[0];
		logos->erase(0);
		CRefHolder<CContent> loaded;
		if (CContentManager* content = need(getServices().content, "content manager"))
			loaded = adoptRef(content->getContent(CONTENT_TYPE_ATLAS_TEXTURE, logo.image, true));
		// Null for content of another kind or none; the logo then still runs its time, without a
		// picture.
		CAtlasTexture* picture = dynamic_cast<CAtlasTexture*>(loaded.get());
		// A negative time shows the logo for one beat, as 0 does; counting down from the bottom of
		// the int range would overflow.
		m_timeLeft = logo.time > 0 ? logo.time : 0;
		m_skippable = logo.skippable;
		if (m_secondSprite)
		{
			if (m_firstSprite)
			{
				m_firstSprite->enterState(swap, nullptr, -1);
				// The first sprite must take the old picture before the second gets the new one,
				// or both would show the same.
				m_firstSprite->setAtlasTexture(m_secondSprite->getAtlasTexture());
			}
			// Tested before the new picture goes in: a second sprite that is still empty enters
			// "Swap0" instead.
			m_secondSprite->enterState(m_secondSprite->getAtlasTexture() ? swap : nameId("Swap0"), nullptr, -1);
			m_secondSprite->setAtlasTexture(picture);
		}
		return;
	}
	if (m_secondSprite)
	{
		if (m_firstSprite)
		{
			m_firstSprite->enterState(swap, nullptr, -1);
			m_firstSprite->setAtlasTexture(m_secondSprite->getAtlasTexture());
		}
		m_secondSprite->setAtlasTexture(nullptr);
	}
	m_finished = true;
	// With steps of 40 the count reaches 0 after 25 beats, and the 26th opens the intro.
	m_timeLeft = 1000;
}

bool GLogosScene::onTimer(u32 step)
{
	return update(step);
}

bool GLogosScene::update(u32 step)
{
	GBaseSceneNode::onTimer(step);
	m_timeLeft -= static_cast<s32>(step);
	if (m_timeLeft >= 0)
		return true;
	GGame* game = getGame();
	// An empty list alone is not the end: showNextLogo must run once more to move the last picture
	// over and set m_finished.
	if ((game && !game->getLogos()->getLogos().empty()) || !m_finished)
	{
		showNextLogo();
		return true;
	}
	if (openSceneFile(INTRO_SCENE_FILE, false, nameId("NavFrom"), nameId("NavTo")))
		return false;
	// The intro is tried again on the next beat rather than leaving the last picture for ever.
	logError("The intro scene cannot be opened; trying again", INTRO_SCENE_FILE);
	return true;
}
