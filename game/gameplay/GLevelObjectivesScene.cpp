/*
 * Fills and runs the panel that presents the level it holds. setLevelScene must hand over the
 * level before the switch to the panel starts, because that switch triggers fillTexts, which reads
 * the level's configuration and the active player's profile and writes the texts. The nodes
 * written to are bound through the table of getBoundChildren, and a missing one is skipped. After
 * that onTimer waits out a delay and asks for the music cue of the gameplay screen underneath.
 */
#include "gameplay/GLevelObjectivesScene.h"

#include "core/TextFormat.h"
#include "gameplay/GGameSettings.h"
#include "gameplay/GPanelText.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/GLevelObjective.h"
#include "level/scene/GGameLevelScene.h"
#include "platform/CProfile.h"
#include "platform/CSoundManager.h"
#include "widgets/CEventScene.h"
#include "widgets/TextNode.h"

using namespace fw;

const c8* const GLevelObjectivesScene::FILE_NAME = "scenes/LevelObjectivesScene.oscn";

GLevelObjectivesScene::GLevelObjectivesScene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
	setCloseOnEscapeOrEnter(true);
}

GLevelObjectivesScene::~GLevelObjectivesScene() = default;

SSceneTable<SBoundChild> GLevelObjectivesScene::getBoundChildren() const
{
	// Static because the returned table keeps only a pointer to the entries and their count. The
	// pointer type of each member also sets the kind of node it accepts, so a TextNode member
	// binds no other kind.
	static const SBoundChild CHILDREN[] = {
		boundChild<&GLevelObjectivesScene::m_levelText>("Scene", "LevelText"),
		boundChild<&GLevelObjectivesScene::m_welcomeText>("Scene", "WelcomeText"),
		boundChild<&GLevelObjectivesScene::m_infoText>("Scene", "InfoText"),
		boundChild<&GLevelObjectivesScene::m_goalsText>("Scene", "GoalsText"),
		boundChild<&GLevelObjectivesScene::m_clock>("Scene", "Clock"),
		boundChild<&GLevelObjectivesScene::m_expertTimeText>("Scene", "ExpertTimeText"),
		boundChild<&GLevelObjectivesScene::m_goldStar>("Scene", "GStar"),
		boundChild<&GLevelObjectivesScene::m_expertScoreText>("Scene", "ExpertScoreText"),
		boundChild<&GLevelObjectivesScene::m_silverStar>("Scene", "SStar"),
		boundChild<&GLevelObjectivesScene::m_scoreText>("Scene", "ScoreText"),
	};
	return CHILDREN;
}

SSceneTable<SButtonAction> GLevelObjectivesScene::getButtonActions() const
{
	static const SButtonAction BUTTONS[] = {
		buttonAction<&GLevelObjectivesScene::close>("OkButton"),
	};
	return BUTTONS;
}

void GLevelObjectivesScene::setLevelScene(GGameLevelScene* level)
{
	m_levelScene.assign(level);
}

void GLevelObjectivesScene::close()
{
	goBack(0, nameIdNavBackFrom(), nameIdNavBackTo());
}

bool GLevelObjectivesScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	// Only the switch that leads to this panel fills it; the one that leaves it must not.
	if (event->getTo() != this)
		return false;
	playCue("ObjectivesWindow");
	fillTexts();
	return true;
}

void GLevelObjectivesScene::fillTexts()
{
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	// Without a level or its configuration the texts and the visibility stay as they were.
	if (!configuration)
		return;
	const SServices& services = getServices();
	const CProfile* player = activePlayer(services);

	setNodeText(m_levelText, formatText(services, "GamePlay_LEVEL", configuration->getName()));
	// Only a player who has won nothing yet is welcomed, not one who replays the first level; nobody
	// playing is nobody to welcome.
	const bool welcome = player && !hasWonALevel(player);
	if (m_welcomeText)
	{
		m_welcomeText->setVisible(welcome);
		if (welcome)
			m_welcomeText->setText(formatText(services, "MainMenu_WelcomeNewTxt", activePlayerNameText(services)));
	}
	setNodeText(m_infoText, configuration->getDescription());
	// The level's goals under their heading, one a line, as the goals board names them in full.
	if (m_goalsText)
	{
		core::stringw goals;
		if (const GLevelObjectiveList* list = configuration->getObjectives())
			for (u32 i = 0; i < list->size(); ++i)
				if (const GLevelObjective* objective = list->get(i))
				{
					// The break goes before every goal but the first, so a null entry leaves no
					// blank line: goals A, null, B give A, a break, B.
					if (!goals.empty())
						goals += L"\n";
					goals += objective->getDisplayName(m_goalsText, true);
				}
		m_goalsText->setText(goals);
	}
	const s32 levelTime = configuration->getLevelTime();
	// The level time is in seconds and the formatter gets milliseconds, so 90 becomes 90000. A
	// negative time counts as zero, as the unsigned cast would turn it into a huge number.
	setNodeText(m_expertTimeText,
		formatLine(services, "Obj_ExpertTimeTxt",
			formatTimeMinutesSeconds(levelTime > 0 ? static_cast<u32>(levelTime) * 1000u : 0u)));
	setNodeText(m_expertScoreText,
		formatLine(services, "Obj_ExpertScoreTxt", formatThousands(configuration->getExpertScore(), L',')));
	setNodeText(m_scoreText, formatLine(services, "Obj_ScoreTxt", formatThousands(configuration->getScore(), L',')));

	// The first levels show only the expert score goal; without a player every goal shows.
	const bool allGoals = !player || player->getInt(PROFILE_LEVEL_INDEX) >= FIRST_FULL_GOALS_LEVEL_INDEX;
	// Level index 2 hides these four and index 3 shows them. The gold star and the expert score
	// are not in the list, so their visibility is not touched here.
	BaseNode* const laterGoals[] = {m_clock, m_expertTimeText, m_silverStar, m_scoreText};
	for (BaseNode* node : laterGoals)
		if (node)
			node->setVisible(allGoals);
}

bool GLevelObjectivesScene::onTimer(u32 step)
{
	GBaseSceneNode::onTimer(step);
	// At 1999 ms the panel still waits; the music can start from 2000 ms on.
	if (m_elapsedTime <= MUSIC_DELAY_MS)
		return true;
	// The cue belongs to the gameplay screen, so a panel opened over any other scene starts no
	// music. A negative cue starts none either.
	const GBaseSceneNode* screen = nodeCast<GBaseSceneNode>(getPreviousScene());
	if (!screen || !screen->isOfType(NODE_TYPE_GAME_GAMEPLAY_SCENE) || screen->getLevelMusicCue() < 0)
		return true;
	if (CSoundManager* sounds = need(getServices().sound, "sound manager"))
		sounds->play(screen->getLevelMusicCue(), true, 0);
	return true;
}
