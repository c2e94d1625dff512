/*
 * Does the work the mini-games share: reading the level's configuration, stepping through the
 * phases before play, opening the pause menu and storing a finished game's result.
 * loadConfiguration may run before the scene is opened, so it finds its file system through
 * anyServices. onInit looks up the guide nodes that setState animates, and onTimer leads from the
 * intro to the guide's speech. completeMiniGame takes m_score and m_playTime as they stand, writes
 * them to the profile and passes them to the results panel.
 */
#include "minigames/GMiniGameScene.h"

#include "content/CContentManager.h"
#include "core/CEventInput.h"
#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/IContentManager.h"
#include "core/ISceneManager.h"
#include "core/IXMLReader.h"
#include "core/KeyCodes.h"
#include "core/NodeCasts.h"
#include "gameplay/GGameSettings.h"
#include "gameplay/GInGameMenuScene.h"
#include "gameplay/IGGame.h"
#include "level/data/GGameStatistics.h"
#include "minigames/GMiniCompletedScene.h"
#include "platform/CDeviceStub.h"
#include "platform/CFileSystem.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "platform/CSoundManager.h"
#include "widgets/SceneManager.h"

#include <algorithm>

using namespace fw;

const c8* const GMiniGameScene::CONFIGURATION_FILE = "MiniGameConfiguration.xml";
const c8* const GMiniGameScene::COMPLETED_SCENE_FILE = "scenes/MiniCompletedScene.oscn";

GMiniGameScene::GMiniGameScene(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
	// Inside this constructor the name means this class's 20, even for a derived scene that
	// declares its own TIMER_INTERVAL; such a scene has to set its interval itself.
	setInterval(TIMER_INTERVAL);
}

const SServices& GMiniGameScene::anyServices() const
{
	// The device tells whether the scene's own services are filled in. When the running game has
	// none to lend either, the scene's are returned with a null device, so callers must test it as
	// findFileSystem does.
	if (getServices().device)
		return getServices();
	IGGame* game = currentGame();
	SceneManager* manager = game ? game->getSceneManager() : nullptr;
	return manager ? manager->getServices() : getServices();
}

CFileSystem* GMiniGameScene::findFileSystem() const
{
	CDeviceStub* device = anyServices().device;
	return device ? device->getFileSystem() : nullptr;
}

bool GMiniGameScene::loadConfiguration(const core::stringc& levelFolder)
{
	// Kept before the file is tried, so the folder is known even when loading fails.
	m_levelFolder = levelFolder;
	const core::stringc path = levelFolder + CONFIGURATION_FILE;
	CFileSystem* files = findFileSystem();
	CRefHolder<IXMLReader> reader;
	if (files && files->existFile(path.c_str(), true))
		reader = adoptRef(files->createXMLReader(path.c_str()));
	if (!reader)
	{
		logError("Unable to find configuration for the minigame", levelFolder.c_str());
		return false;
	}
	readConfiguration(reader.get());
	return true;
}

void GMiniGameScene::readConfiguration(IXMLReader* reader)
{
	if (!reader)
		return;
	while (reader->read())
	{
		const core::stringw& name = reader->getNodeName();
		if (reader->getNodeType() == XML_NODE_ELEMENT)
		{
			// The present value is passed as the fallback, so an element without a Value attribute
			// leaves the field as it was.
			if (name == L"MaxLevelTime")
				m_maxLevelTime = reader->getAttributeValueAsInt(L"Value", m_maxLevelTime);
			else if (name == L"ExpertScore")
				m_expertScore = reader->getAttributeValueAsInt(L"Value", m_expertScore);
			else
				readConfigurationElement(reader);
		}
		else if (reader->getNodeType() == XML_NODE_ELEMENT_END && name == L"MiniGame")
		{
			break;
		}
	}
}

void GMiniGameScene::readConfigurationElement(IXMLReader*)
{
}

void GMiniGameScene::onInit()
{
	GBaseSceneNode::onInit();
	// Cleared first, so that a repeated init that finds no UI leaves no pointers to nodes of an
	// earlier one. Both may stay null, which setState allows for.
	m_guide = nullptr;
	m_guideText = nullptr;
	BaseNode* scene = findChildByNameId(nameId("Scene"), 1);
	BaseNode* ui = scene ? scene->findChildByNameId(nameId("UI"), 1) : nullptr;
	if (!ui)
		return;
	m_guide = ui->findChildByNameId(nameId("Rarod"), 1);
	m_guideText = ui->findChildByNameId(nameId("RarodText"), 1);
}

SSceneTable<SButtonAction> GMiniGameScene::getButtonActions() const
{
	static const SButtonAction BUTTONS[] = {
		buttonAction<&GMiniGameScene::openPauseMenu>("MenuButton"),
	};
	return BUTTONS;
}

void GMiniGameScene::openPauseMenu()
{
	// The game's timer lets go when the menu comes over it, so that its clock waits.
	openSceneFile(GInGameMenuScene::FILE_NAME, true, nameId("NavFrom"), nameId("NavTo"));
}

bool GMiniGameScene::onKeyUp(CEventInputKeyUp* event)
{
	// The base sees the key first; one it handles never reaches the menu.
	if (GBaseSceneNode::onKeyUp(event))
		return true;
	if (event->Key != KEY_ESCAPE)
		return false;
	openPauseMenu();
	return true;
}

void GMiniGameScene::setState(s32 state)
{
	// Entering a phase restarts its clock, even when the phase is the current one.
	m_state = state;
	m_timeInState = 0;
	switch (state)
	{
	case STATE_INTRO:
		// White with alpha 0: the speech is invisible during the intro.
		if (m_guideText)
			m_guideText->setTintColor(video::SColor(0x00FFFFFF));
		break;
	case STATE_GUIDE:
		if (m_guideText)
			m_guideText->enterState(nameId("Appear"), nullptr, -1);
		break;
	case STATE_PLAY:
		if (m_guide)
			m_guide->enterState(nameId("Disappear"), nullptr, -1);
		if (m_guideText)
			m_guideText->enterState(nameId("Disappear"), nullptr, -1);
		break;
	default:
		break;
	}
}

bool GMiniGameScene::isCovered() const
{
	const ISceneManager* manager = getSceneManager();
	// A scene without a manager counts as uncovered, so its clock runs.
	return manager && manager->getActiveScene() != this;
}

bool GMiniGameScene::onTimer(u32 step)
{
	if (!GBaseSceneNode::onTimer(step))
		return false;
	if (isCovered())
		return true;
	// With steps of 20 the default delay of 300 is reached on the fifteenth uncovered step, since
	// 15 * 20 = 300 and the test includes equality.
	m_timeInState += static_cast<s32>(step);
	if (m_state == STATE_INTRO && m_timeInState >= m_introDelay)
		setState(STATE_GUIDE);
	return true;
}

void GMiniGameScene::resetGame()
{
	// The phase and the limits from the configuration stay; a caller that starts over sets the
	// phase itself.
	m_playTime = 0;
	m_score = 0;
	m_completed = false;
	m_lastGain = 0;
}

IContentManager* GMiniGameScene::findContentManager() const
{
	if (IContentManager* content = getContentManager())
		return content;
	return need(getServices().content, "content manager");
}

void GMiniGameScene::playCueOnce(const c8* name) const
{
	if (CSoundManager* sounds = need(getServices().sound, "sound manager"))
		sounds->play(nameId(name), true, 0);
}

namespace
{
// The list with at least count entries, the new ones 0.
core::array<s32> paddedList(const core::stringc& text, s32 count)
{
	// Two stored values and a count of 4 give those two followed by 0, 0; a longer list keeps its
	// extra entries. Asking for index + 1 entries makes [index] valid.
	core::array<s32> values = parseIntList(text);
	while (static_cast<s32>(values.size()) < count)
		values.push_back(0);
	return values;
}
} // namespace

void GMiniGameScene::completeMiniGame()
{
	// The last find and the clock's end may both arrive in one tick; the result counts once.
	if (m_completed)
		return;
	// Set before the work, so a failure further down, such as a panel that does not load, is not
	// tried again until resetGame.
	m_completed = true;
	s32 gain = 0;
	// The best kept for this level after the game; -1 while nothing is kept.
	s32 best = -1;
	CProfileManager* profiles = need(getServices().profiles, "profile manager");
	CProfile* player = profiles ? profiles->getActiveProfile() : nullptr;
	if (player)
	{
		const IGGame* game = currentGame();
		// Lists past the map are folded by the map, which a mini-game is always started from (or from
		// a comic over it).
		const s32 locations = game ? game->getLocationCount() : 0;
		const s32 maxUnlocked = player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX);
		// Read before the unlock below changes the profile's value, so the score and time go to
		// the level just played.
		const s32 index = player->getInt(PROFILE_LEVEL_INDEX);
		if (index < 0 || index >= locations)
		{
			// No location of the map: nothing to unlock and no entry to keep the result in.
			logFormat(LOG_WARNING, "The mini-game's result is not stored: level index %d is out of range", index);
		}
		else
		{
			// Only a level beyond the furthest one moves the player on: with 3 stored and index 4,
			// the two values become 4 and 5, while replaying level 2 changes neither.
			if (maxUnlocked < index)
			{
				player->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, index);
				player->setInt(PROFILE_LEVEL_INDEX, index + 1);
			}
			core::array<s32> scores = paddedList(player->getString(PROFILE_SCORES), index + 1);
			// A best of 120 and a score of 150 give a gain of 30; a score of 100 gives 0 and the
			// 120 stays.
			if (scores[index] < m_score)
			{
				gain = m_score - scores[index];
				scores[index] = m_score;
			}
			best = scores[index];
			player->setString(PROFILE_SCORES, joinIntList(scores));
			core::array<s32> times = paddedList(player->getString(PROFILE_TIMES), index + 1);
			// The best time stays, as for the levels; 0 is no time yet.
			const s32 time = static_cast<s32>(std::min<u32>(m_playTime, 0x7FFFFFFF));
			if (times[index] <= 0 || time < times[index])
				times[index] = time;
			player->setString(PROFILE_TIMES, joinIntList(times));
			// One save covers the unlock, score and time. A failure is only logged, and the panel
			// still opens.
			if (!player->save())
				logError("The mini-game's result could not be saved");
		}
		if (GGameStatistics* statistics = game ? game->getStatistics() : nullptr)
		{
			// Appending the number to an empty string writes its digits, in whole seconds: 61999
			// gives 61.
			core::stringc seconds;
			seconds += m_playTime / 1000;
			statistics->reportLevelResult(player->getString(PROFILE_LEVEL_NAME), seconds);
		}
	}
	m_lastGain = gain;

	IContentManager* content = findContentManager();
	if (!content)
		return;
	// loaded holds the reference until the function returns; panel is only a typed view of it,
	// null when the root is of another class.
	CRefHolder<CContent> loaded = adoptRef(content->getContent(CONTENT_TYPE_SCENE_NODE, COMPLETED_SCENE_FILE, true));
	GMiniCompletedScene* panel = nodeCast<GMiniCompletedScene>(dynamic_cast<BaseNode*>(loaded.get()));
	if (!panel)
	{
		logError("Unable to open the mini-game's results", COMPLETED_SCENE_FILE);
		return;
	}
	// The clamp keeps a play time above the signed range from turning negative.
	panel->setResults(m_maxLevelTime, static_cast<s32>(std::min<u32>(m_playTime, 0x7FFFFFFF)), gain, m_score, best);
	// The finished game stays visible under the panel.
	openScene(panel, true);
}
