/*
 * Shows the result of a finished level, counts the score up and decides where the player goes
 * next. setLevelScene has to come before the scene opens, because the transition start calls fill,
 * which copies the figures out of the level and resets the count. onTimer then moves the count
 * from waiting through counting to idle and starts the fanfare and the music. OK, Escape or Enter
 * end in onOk, which leaves the level, goes back through the scene stack and may open the map and
 * a comic on top.
 */
#include "gameplay/GLevelCompletedScene.h"

#include "core/CEventInput.h"
#include "core/TextFormat.h"
#include "gameplay/GGameSettings.h"
#include "gameplay/GLeaveLevel.h"
#include "gameplay/GPanelText.h"
#include "gameplay/IGGame.h"
#include "level/data/GComicsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/scene/GGameLevelScene.h"
#include "platform/CProfile.h"
#include "platform/CSoundManager.h"
#include "widgets/CEventScene.h"
#include "widgets/TextNode.h"

#include <algorithm>
#include <cwchar>

using namespace fw;

const c8* const GLevelCompletedScene::FILE_NAME = "scenes/LevelCompletedScene.oscn";
const c8* const GLevelCompletedScene::MAP_SCENE_FILE = "scenes/MapScene.oscn";

namespace
{
const s32 FANFARE_AFTER_MS = 2000;
const s32 MUSIC_AFTER_MS = 5000;
// The pause before the count-up starts.
const s32 COUNT_DELAY_MS = 100;
// Each count climbs this share of its target a second.
const f32 COUNT_RATE = 0.75f;

// Zero, negative values and NaN give 0; casting a float of -1 or less to an unsigned type is
// undefined in C++.
u32 truncatedNonNegative(f32 value)
{
	return value > 0.f ? static_cast<u32>(value) : 0u;
}

core::stringw thousands(u32 value)
{
	// Capped first, since a value above 2147483647 would turn negative in the signed cast.
	return formatThousands(static_cast<s32>(std::min<u32>(value, 0x7fffffffu)), L',');
}

void moveTo(BaseNode* node, f32 x, f32 y)
{
	if (node)
		node->setPosition(core::vector3df(x, y, 1.f));
}

void hide(BaseNode* node)
{
	if (node)
		node->setVisible(false);
}
} // namespace

GLevelCompletedScene::GLevelCompletedScene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
	// It comes up as the level ends, while the player may be clicking on the street.
	setPressGuard(PRESS_GUARD_MS);
}

GLevelCompletedScene::~GLevelCompletedScene() = default;

SSceneTable<SBoundChild> GLevelCompletedScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GLevelCompletedScene::m_expertTimeNode>("Scene", "ExpertTimeNode"),
		boundChild<&GLevelCompletedScene::m_expertTimeText>("Scene/ExpertTimeNode", "Text"),
		boundChild<&GLevelCompletedScene::m_timeNode>("Scene", "TimeNode"),
		boundChild<&GLevelCompletedScene::m_timeText>("Scene/TimeNode", "Text"),
		boundChild<&GLevelCompletedScene::m_timeScoreNode>("Scene", "TimeScoreNode"),
		boundChild<&GLevelCompletedScene::m_timeScoreText>("Scene/TimeScoreNode", "Text"),
		boundChild<&GLevelCompletedScene::m_expertScoreNode>("Scene", "ExpertScoreNode"),
		boundChild<&GLevelCompletedScene::m_expertScoreText>("Scene/ExpertScoreNode", "Text"),
		boundChild<&GLevelCompletedScene::m_scoreNode>("Scene", "ScoreNode"),
		boundChild<&GLevelCompletedScene::m_scoreText>("Scene/ScoreNode", "Text"),
		boundChild<&GLevelCompletedScene::m_doneText>("Scene", "DoneText"),
		boundChild<&GLevelCompletedScene::m_expertScoreGold>("Scene/ExpertScoreNode", "Icon"),
		boundChild<&GLevelCompletedScene::m_expertScoreSilver>("Scene/ExpertScoreNode", "SilverIcon"),
		boundChild<&GLevelCompletedScene::m_scoreGold>("Scene/ScoreNode", "Icon"),
		boundChild<&GLevelCompletedScene::m_scoreSilver>("Scene/ScoreNode", "SilverIcon"),
	};
	return CHILDREN;
}

SSceneTable<SButtonAction> GLevelCompletedScene::getButtonActions() const
{
	static const SButtonAction BUTTONS[] = {
		buttonAction<&GLevelCompletedScene::onOk>("OkButton"),
	};
	return BUTTONS;
}

void GLevelCompletedScene::setLevelScene(GGameLevelScene* level)
{
	m_levelScene.assign(level);
}

bool GLevelCompletedScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	if (event->getTo() != this)
		return false;
	fill();
	return true;
}

void GLevelCompletedScene::fill()
{
	m_countState = COUNT_WAITING;
	m_stateTime = 0;
	m_musicStarted = false;
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	if (!configuration)
	{
		// Without a level the count stays idle and the texts keep what they had; onTimer still
		// plays its sounds.
		m_countState = COUNT_IDLE;
		return;
	}
	const SServices& services = getServices();
	// Reads the number the name starts with: "12" gives 12, a name without a leading number gives
	// 0.
	m_levelNumber = static_cast<s32>(std::wcstol(configuration->getName().c_str(), nullptr, 10));
	const GLevelEconomy& economy = m_levelScene->getEconomy();
	const f32 gain = economy.getScore();
	m_shownTime = economy.getElapsed();
	m_targetTime = economy.getElapsedMs();
	m_shownScore = 0.f;
	m_targetScore = truncatedNonNegative(gain);

	// The completion score counts only when the result beat the old best by at least that much.
	const f32 completion = static_cast<f32>(configuration->getScore()) <= gain ? configuration->getScore() : 0.f;
	// In seconds, while the played time is in milliseconds: 90 becomes 90000, and a played time of
	// exactly 90000 can still earn the expert's star while 90001 cannot. With 0 or less the score
	// alone decides. The comparison multiplies in s64 so that it cannot overflow.
	const s32 levelTime = configuration->getLevelTime();
	setNodeText(m_timeScoreText,
		formatLine(services, "LevelCompleted_ComplScoreTxt", thousands(truncatedNonNegative(completion))));
	// The rest of the gain, so the two lines add up to it apart from the fractions cut off. With a
	// level score of 500, a gain of 700 shows 500 and 200, a gain of 400 shows 0 and 400.
	setNodeText(m_expertScoreText,
		formatLine(services, "LevelCompleted_BonusScoreTxt", thousands(truncatedNonNegative(gain - completion))));
	setNodeText(m_scoreText, formatLine(services, "LevelCompleted_ScoreTxt", thousands(0)));
	setNodeText(m_expertTimeText,
		formatLine(services, "LevelCompleted_ExpertTimeTxt",
			formatTimeMinutesSeconds(levelTime > 0 ? static_cast<u32>(levelTime) * 1000u : 0u)));
	setNodeText(m_timeText, formatLine(services, "LevelCompleted_TimeTxt", formatTimeMinutesSeconds(m_targetTime)));
	arrangeLines();
	// The map's star for the result: the expert's score, in the expert's time where the level has one.
	showStars(gain >= static_cast<f32>(configuration->getExpertScore()) &&
		(levelTime <= 0 || static_cast<s64>(m_targetTime) <= static_cast<s64>(levelTime) * 1000));
	setNodeText(m_doneText, formatText(services, "LevelCompleted_Done", activePlayerNameText(services)));
}

// Levels up to LAST_LEVEL_WITHOUT_TIMES show no times, and the three remaining lines move to fixed
// places. It needs m_levelNumber, so fill calls it after reading the name.
void GLevelCompletedScene::arrangeLines()
{
	if (m_levelNumber <= LAST_LEVEL_WITHOUT_TIMES)
	{
		hide(m_expertTimeNode);
		hide(m_timeNode);
		moveTo(m_timeScoreNode, 81.f, 126.f);
		moveTo(m_expertScoreNode, 81.f, 162.f);
		moveTo(m_scoreNode, 81.f, 283.f);
	}
}

void GLevelCompletedScene::showStars(bool expert)
{
	for (BaseNode* gold : {m_expertScoreGold, m_scoreGold})
		if (gold)
			gold->setVisible(expert);
	for (BaseNode* silver : {m_expertScoreSilver, m_scoreSilver})
		if (silver)
			silver->setVisible(!expert);
}

bool GLevelCompletedScene::onTimer(u32 step)
{
	GBaseSceneNode::onTimer(step);
	if (m_elapsedTime > FANFARE_AFTER_MS && !m_fanfarePlayed)
	{
		playCue("AchievementUnlocked");
		m_fanfarePlayed = true;
	}
	if (m_elapsedTime > MUSIC_AFTER_MS && !m_musicStarted)
	{
		if (CSoundManager* sounds = need(getServices().sound, "sound manager"))
			sounds->play(nameId("MenuMusic"), true, 0);
		// Set even when there is no sound manager, so the attempt is not repeated on later ticks.
		m_musicStarted = true;
	}
	m_stateTime += static_cast<s32>(step);
	switch (m_countState)
	{
	case COUNT_WAITING:
		if (m_stateTime >= COUNT_DELAY_MS)
		{
			m_countState = COUNT_COUNTING;
			m_stateTime = 0;
		}
		break;
	case COUNT_COUNTING:
	{
		const f32 k = static_cast<f32>(step) / 1000.f;
		// Each step adds a share of the target, so the counting time does not depend on its size:
		// for a target of 1000, a 20 ms step adds 0.02 * 0.75 * 1000 = 15, and from 0 the end
		// comes after about 1.33 seconds. The min lands exactly on the target, which the test for
		// the end below relies on.
		m_shownTime = std::min(m_shownTime + k * COUNT_RATE * m_targetTime, static_cast<f32>(m_targetTime));
		m_shownScore = std::min(m_shownScore + k * COUNT_RATE * m_targetScore, static_cast<f32>(m_targetScore));
		const SServices& services = getServices();
		setNodeText(m_scoreText,
			formatLine(services, "LevelCompleted_ScoreTxt", thousands(truncatedNonNegative(m_shownScore))));
		if (m_levelNumber > LAST_LEVEL_WITHOUT_TIMES)
			setNodeText(m_timeText,
				formatLine(services, "LevelCompleted_TimeTxt",
					formatTimeMinutesSeconds(truncatedNonNegative(m_shownTime))));
		if (m_shownTime >= m_targetTime && m_shownScore >= m_targetScore)
		{
			m_countState = COUNT_IDLE;
			m_stateTime = 0;
		}
		break;
	}
	default:
		break;
	}
	return true;
}

bool GLevelCompletedScene::onKeyUp(CEventInputKeyUp* event)
{
	if (GBaseSceneNode::onKeyUp(event))
		return true;
	if (!isEscapeOrEnter(event->Key))
		return false;
	onOk();
	return true;
}

void GLevelCompletedScene::onOk()
{
	// OK and Enter in one go leave once: a second comic or map is not pushed.
	if (m_left)
		return;
	m_left = true;
	IGGame* game = currentGame();
	// The level scene may be gone after this call; the rest uses m_levelNumber, copied in fill,
	// and the profile instead.
	leaveLevel(game, getServices().sound);

	CProfile* player = activePlayer(getServices());
	// The profile holds the indices after the level's completion step.
	const s32 maxUnlocked = player ? player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX) : -1;
	const s32 index = player ? player->getInt(PROFILE_LEVEL_INDEX) : -1;
	// A comic follows only when the level played is not below the furthest index: with maxUnlocked
	// 4, index 4 gives 4, and a replay at index 2 gives -1, no comic. Without a player it is -1
	// too.
	const s32 comicsIndex = player && index >= maxUnlocked ? index : -1;

	if (m_levelNumber == LAST_LEVEL && player && player->getBool(PROFILE_SHOW_FINAL_CREDITS))
	{
		// Cleared and saved before leaving, so that a later finish of the last level takes the
		// ordinary way back.
		player->setBool(PROFILE_SHOW_FINAL_CREDITS, false);
		player->save();
		// Past the map to the main menu, which shows the final sequence.
		goBack(3, nameIdNavBackFrom(), nameIdNavBackTo());
	}
	else
	{
		// Past the screen and the loading scene: the scene three steps down.
		SceneNode* target = getPreviousScene();
		// Looked up before goBack changes the stack. A shorter stack ends in null and counts as
		// not being the main menu.
		for (s32 i = 0; target && i < 2; ++i)
			target = target->getPreviousScene();
		const bool backToMenu = target && target->isOfType(NODE_TYPE_GAME_MAIN_MENU_SCENE);
		goBack(2, nameIdNavBackFrom(), nameIdNavBackTo());
		// The very first level is started from the main menu: the map opens over it. A stack that
		// went back to the map already gets no second one.
		if (index == 1 && backToMenu)
			openSceneFile(MAP_SCENE_FILE, false, nameId("NavFrom"), nameId("NavTo"));
	}
	// Opened last, so the comic lies over the map when both are opened.
	if (comicsIndex >= 0)
		openComic(comicsIndex);
}

// A missing game, configuration or entry, or an empty path, opens nothing.
void GLevelCompletedScene::openComic(s32 levelIndex)
{
	IGGame* game = currentGame();
	const GComicsConfiguration* comics = game ? game->getComics() : nullptr;
	const GComicsEntry* entry = comics ? comics->getComics(levelIndex) : nullptr;
	if (entry && !entry->ScenePath.empty())
		openSceneFile(entry->ScenePath, false, nameId("NavFrom"), nameId("NavTo"));
}
