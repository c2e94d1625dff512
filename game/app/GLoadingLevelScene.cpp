/*
 * Loads a level as a small state machine driven by onTimer. Entering the scene resets it to the
 * waiting stage, and each stage method does its work and then sets m_stage and m_reachedProgress
 * for the next beat. m_levelScene and m_gamePlayScene carry the loaded scenes from one beat to
 * another until startLevel or the mini-game branch takes them over. A stage that returns false
 * ends in giveUp, which drops both.
 */
#include "app/GLoadingLevelScene.h"

#include "content/CContentManager.h"
#include "core/CLogger.h"
#include "core/NodeCasts.h"
#include "gameplay/GGamePlayScene.h"
#include "level/scene/GGameLevelScene.h"
#include "minigames/GMiniGameScene.h"
#include "platform/CSoundManager.h"
#include "widgets/CEventScene.h"

#include <algorithm>

using namespace fw;

const c8* const GLoadingLevelScene::FILE_NAME = "scenes/LoadingLevelScene.oscn";
const c8* const GLoadingLevelScene::GAMEPLAY_SCENE_FILE = "scenes/GamePlayScene.oscn";

namespace
{
// The level's own sounds, silenced when a level is being (re)loaded.
const s32 LEVEL_SOUND_GROUP = 2;
// How long the scene is shown before the first stage, so that its entrance is seen.
const s32 FIRST_STAGE_DELAY_MS = 500;
} // namespace

GLoadingLevelScene::GLoadingLevelScene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

GLoadingLevelScene::~GLoadingLevelScene() = default;

SSceneTable<SBoundChild> GLoadingLevelScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GLoadingLevelScene::m_sceneRoot>("", "Scene"),
		boundChild<&GLoadingLevelScene::m_progressBg>("Scene", "ProgressBg"),
		boundChild<&GLoadingLevelScene::m_progress>("Scene", "Progress"),
	};
	return CHILDREN;
}

core::stringc GLoadingLevelScene::getLevelFolder() const
{
	return core::stringc("levels/") + m_levelName + "/";
}

bool GLoadingLevelScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	// A true from the base class ends the handling here, before anything is reset.
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	if (event->getTo() == this)
	{
		if (CSoundManager* sounds = need(getServices().sound, "sound manager"))
			sounds->stopGroup(LEVEL_SOUND_GROUP);
		// What an earlier loading held (a restart enters this scene again).
		m_levelScene.release();
		m_gamePlayScene.release();
		m_reachedProgress = 0.f;
		m_stage = STAGE_WAITING;
		// After an earlier loading the shown progress may still be 100: min(100 + 100, 0) brings
		// the bar back to empty at once.
		updateProgressBar();
		return true;
	}
	return event->getFrom() == this;
}

bool GLoadingLevelScene::onTimer(u32 step)
{
	GBaseSceneNode::onTimer(step);
	bool going = true;
	// A stage set inside a case takes effect on the next beat, so the bar is updated between the
	// loads. A regular level passes 10, 50, 60, 80 and 100, while a mini-game goes from 50
	// straight to 100.
	switch (m_stage)
	{
	case STAGE_WAITING:
		if (m_elapsedTime > FIRST_STAGE_DELAY_MS)
		{
			m_stage = STAGE_LOAD_LEVEL_SCENE;
			m_reachedProgress = 10.f;
		}
		break;
	case STAGE_LOAD_LEVEL_SCENE:
		going = loadLevelScene();
		break;
	case STAGE_IDENTIFY:
		going = identifyLevelScene();
		break;
	case STAGE_LOAD_GAMEPLAY_SCENE:
		going = loadGamePlayScene();
		break;
	case STAGE_START:
		going = startLevel();
		break;
	// STAGE_IDLE ends up here: beats after a finished loading do no work until the scene is
	// entered again.
	default:
		break;
	}
	if (!going)
		return giveUp();
	updateProgressBar();
	return true;
}

bool GLoadingLevelScene::giveUp()
{
	// Idle comes first, so that a further beat cannot run the failed stage again.
	m_stage = STAGE_IDLE;
	m_levelScene.release();
	m_gamePlayScene.release();
	goBack(0, nameIdNavBackFrom(), nameIdNavBackTo());
	return false;
}

CRefHolder<BaseNode> GLoadingLevelScene::loadScene(const core::stringc& file) const
{
	CContentManager* content = need(getServices().content, "content manager");
	if (!content)
		return CRefHolder<BaseNode>();
	const CRefHolder<CContent> loaded = adoptRef(content->getContent(CONTENT_TYPE_SCENE_NODE, file, true));
	return CRefHolder<BaseNode>(dynamic_cast<BaseNode*>(loaded.get()));
}

bool GLoadingLevelScene::loadLevelScene()
{
	// An empty name would otherwise make the folder "levels//".
	if (m_levelName.empty())
		return false;
	const core::stringc file = getLevelFolder() + "Level.oscn";
	const CRefHolder<BaseNode> loaded = loadScene(file);
	SceneNode* scene = nodeCast<SceneNode>(loaded.get());
	if (!scene)
	{
		logError("Unable to load level scene", file.c_str());
		return false;
	}
	// The local holder lets go on return, so the member has to keep the scene for the stages on
	// later beats.
	m_levelScene.assign(scene);
	m_reachedProgress = 50.f;
	m_stage = STAGE_IDENTIFY;
	return true;
}

bool GLoadingLevelScene::identifyLevelScene()
{
	if (!m_levelScene)
		return false;
	// A regular level stays held, because startLevel needs it together with the gameplay screen.
	// The mini-game below skips both remaining stages.
	if (m_levelScene->isOfType(NODE_TYPE_GAME_LEVEL_SCENE))
	{
		m_stage = STAGE_LOAD_GAMEPLAY_SCENE;
		m_reachedProgress = 60.f;
		return true;
	}
	if (GMiniGameScene* miniGame = nodeCast<GMiniGameScene>(m_levelScene.get()))
	{
		// Taken before the release below, which may give up the last other reference to the
		// mini-game.
		const CRefHolder<GMiniGameScene> held(miniGame);
		m_levelScene.release();
		// The mini-game says itself what it could not read.
		miniGame->loadConfiguration(getLevelFolder());
		m_reachedProgress = 100.f;
		m_stage = STAGE_IDLE;
		// Although the stage is already idle, a false from openScene still makes onTimer give up.
		return openScene(miniGame, true, nameId("NavFrom"), nameId("NavTo"));
	}
	logError("Unable to identify level scene", getLevelFolder().c_str());
	return false;
}

bool GLoadingLevelScene::loadGamePlayScene()
{
	const CRefHolder<BaseNode> loaded = loadScene(GAMEPLAY_SCENE_FILE);
	if (!loaded)
	{
		logError("Unable to load GamePlayScene.oscn");
		return false;
	}
	GGamePlayScene* screen = nodeCast<GGamePlayScene>(loaded.get());
	if (!screen)
	{
		logError("Unable to identify GamePlayScene.oscn");
		return false;
	}
	m_gamePlayScene.assign(screen);
	m_reachedProgress = 80.f;
	m_stage = STAGE_START;
	return true;
}

bool GLoadingLevelScene::startLevel()
{
	GGameLevelScene* level = nodeCast<GGameLevelScene>(m_levelScene.get());
	if (!m_gamePlayScene || !level)
		return false;
	// The local holders take over before the members are emptied: both scenes live through
	// loadLevel and the opening, and this scene keeps neither afterwards.
	const CRefHolder<GGamePlayScene> screen(m_gamePlayScene.get());
	const CRefHolder<GGameLevelScene> heldLevel(level);
	m_gamePlayScene.release();
	m_levelScene.release();
	const bool loaded = screen->loadLevel(getLevelFolder(), level);
	if (loaded)
		openScene(screen.get(), false, nameId("NavFrom"), nameId("NavTo"));
	m_reachedProgress = 100.f;
	m_stage = STAGE_IDLE;
	return loaded;
}

void GLoadingLevelScene::updateProgressBar()
{
	// No stage goes past m_total, which is 100, so one call closes the gap: from 10 to 50, min(10
	// + 100, 50) gives 50.
	if (m_total == 0.f || m_shownProgress == m_reachedProgress)
		return;
	// The bar jumps to the stage reached.
	m_shownProgress = std::min(m_shownProgress + m_total, m_reachedProgress);
	if (!m_progressBg || !m_progress)
		return;
	core::vector3df bounds = m_progressBg->getBounds();
	bounds.X *= m_shownProgress / m_total;
	m_progress->setBounds(bounds);
	m_progress->updateAbsoluteTransformation();
}
