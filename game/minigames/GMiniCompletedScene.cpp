/*
 * Shows the results of a mini-game by counting time and score up from zero. setResults() has to
 * come before the switch to this scene, because onSceneSwitchStarted() takes the targets from it
 * and restarts the count. onTimer() then goes from waiting to counting to idle, rewriting the
 * texts through showTexts() at each counting step. The OK button and the keys both end in leave(),
 * which can be used at any stage of the count.
 */
#include "minigames/GMiniCompletedScene.h"

#include "core/CEventInput.h"
#include "core/TextFormat.h"
#include "gameplay/IGGame.h"
#include "platform/CDictionary.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "platform/CTimerManager.h"
#include "widgets/CEventScene.h"
#include "widgets/SceneManager.h"
#include "widgets/TextNode.h"

#include <algorithm>

using namespace fw;

GMiniCompletedScene::GMiniCompletedScene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

// Only stores the values. The count's targets are not touched, so a call during the count changes
// the old best and the greeting but not where the numbers stop.
void GMiniCompletedScene::setResults(s32 timeLimit, s32 time, s32 scoreGain, s32 score, s32 best)
{
	m_timeLimit = timeLimit;
	m_time = time;
	m_scoreGain = scoreGain;
	m_score = score;
	m_best = best;
}

// Both labels are called "Text" and are told apart by the path of their parent.
SSceneTable<SBoundChild> GMiniCompletedScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GMiniCompletedScene::m_timeNode>("Scene", "TimeNode"),
		boundChild<&GMiniCompletedScene::m_timeText>("Scene/TimeNode", "Text"),
		boundChild<&GMiniCompletedScene::m_scoreNode>("Scene", "ScoreNode"),
		boundChild<&GMiniCompletedScene::m_scoreText>("Scene/ScoreNode", "Text"),
		boundChild<&GMiniCompletedScene::m_doneText>("Scene", "DoneText"),
	};
	return CHILDREN;
}

SSceneTable<SButtonAction> GMiniCompletedScene::getButtonActions() const
{
	static const SButtonAction BUTTONS[] = {
		buttonAction<&GMiniCompletedScene::leave>("OkButton"),
	};
	return BUTTONS;
}

// Rebuilds all three lines from the current counts. Each label may be missing, and without a
// dictionary a line falls back to its bare first argument.
void GMiniCompletedScene::showTexts()
{
	CDictionary* dictionary = need(getServices().dictionary, "dictionary");
	const core::stringw none;
	auto format = [&](const c8* key, const core::stringw& argument, const core::stringw& second = core::stringw())
	{ return dictionary ? dictionary->format(key, argument, second, none, none) : argument; };
	if (m_scoreText)
	{
		// The best that stood before this game: the count says "a new best" only once it passes it,
		// and a best of none is not shown.
		const s32 shown = static_cast<s32>(m_shownScore);
		// With a best of 1200 after a gain of 200 the old best is 1000: a count of 1000 still
		// shows it beside the score, and 1001 turns to the new-best line. A first best of 500
		// gives 0, so only the score is shown until the count passes zero.
		const s32 oldBest = m_best - m_scoreGain;
		core::stringw line;
		if (m_scoreGain > 0 && shown > oldBest)
			line = format("MiniCompleted_NewBestTxt", formatThousands(shown, L','));
		else if (oldBest > 0)
			line = format("MiniCompleted_ScoreTxt", formatThousands(shown, L','), formatThousands(oldBest, L','));
		else
			line = format("MiniCompleted_ScoreOnlyTxt", formatThousands(shown, L','));
		m_scoreText->setText(core::stringw(L"- ") + line);
	}
	// The time is held at zero or above before the cast, since a negative float has no defined
	// value as an unsigned number.
	if (m_timeText)
		m_timeText->setText(core::stringw(L"- ") +
			format("LevelCompleted_TimeTxt", formatTimeMinutesSeconds(static_cast<u32>(std::max(0.f, m_shownTime)))));
	if (m_doneText)
	{
		CProfileManager* profiles = need(getServices().profiles, "profile manager");
		CProfile* player = profiles ? profiles->getActiveProfile() : nullptr;
		core::stringw name = player ? player->getName() : core::stringw();
		// The name is shown as typed: a "%" of it is no dictionary key.
		core::stringw literal;
		for (u32 i = 0; i < name.size(); ++i)
		{
			// Each "%" goes in doubled, so a name "A%B" is passed on as "A%%B".
			literal.append(name[i]);
			if (name[i] == L'%')
				literal.append(L'%');
		}
		// No praise for a game that scored nothing.
		m_doneText->setText(format(m_score > 0 ? "LevelCompleted_Done" : "MiniCompleted_NoPoints", literal));
	}
}

bool GMiniCompletedScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	if (event->getTo() != this)
		return false;
	playCue("AchievementUnlocked");
	m_shownTime = 0.f;
	m_targetTime = m_time;
	m_shownScore = 0.f;
	m_targetScore = std::max(m_score, m_scoreGain);
	m_state = STATE_WAITING;
	m_counter = 0;
	// Written at once, so the panel comes in with zeros and not with the last texts.
	showTexts();
	return true;
}

bool GMiniCompletedScene::onTimer(u32 step)
{
	GBaseSceneNode::onTimer(step);
	m_counter += static_cast<s32>(step);
	if (m_state == STATE_WAITING)
	{
		// The tick that ends the pause only changes the state; counting begins with the next one.
		if (m_counter >= WAIT_TIME)
		{
			m_state = STATE_COUNTING;
			m_counter = 0;
		}
	}
	else if (m_state == STATE_COUNTING)
	{
		// Both values reach their targets together, about 1.33 s after the pause.
		const f32 f = static_cast<f32>(step) * 0.001f;
		// Each step adds its share of three quarters of the target per second: a time of 60000 at
		// steps of 50 ms grows by 2250 a tick. The 27th tick would give 60750 and is cut to 60000,
		// so the test for the end is met exactly. A target of 0 is reached at the first counting
		// tick.
		m_shownTime =
			std::min(m_shownTime + f * static_cast<f32>(m_targetTime) * 0.75f, static_cast<f32>(m_targetTime));
		m_shownScore =
			std::min(m_shownScore + f * static_cast<f32>(m_targetScore) * 0.75f, static_cast<f32>(m_targetScore));
		showTexts();
		if (m_shownTime >= static_cast<f32>(m_targetTime) && m_shownScore >= static_cast<f32>(m_targetScore))
		{
			m_state = STATE_IDLE;
			m_counter = 0;
		}
	}
	return true;
}

bool GMiniCompletedScene::onKeyUp(CEventInputKeyUp* event)
{
	if (GBaseSceneNode::onKeyUp(event))
		return true;
	if (!isEscapeOrEnter(event->Key))
		return false;
	leave();
	return true;
}

// Without a current game the level is left alone and only the way back is taken.
void GMiniCompletedScene::leave()
{
	if (IGGame* game = currentGame())
	{
		if (SceneManager* level = game->getLevelSceneManager())
			level->setActiveScene(nullptr);
		if (CTimerManager* timers = game->getLevelTimerManager())
			timers->setRunning(true);
	}
	goBack(2, nameIdNavBackFrom(), nameIdNavBackTo());
}
