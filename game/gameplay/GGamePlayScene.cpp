#include "gameplay/GGamePlayScene.h"

#include "level/scene/GGameLevelScene.h"

using namespace fw;

GGamePlayScene::GGamePlayScene(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

GGamePlayScene::~GGamePlayScene() = default;

bool GGamePlayScene::loadLevel(const core::stringc& levelFolder, GGameLevelScene* level)
{
	(void)levelFolder;
	if (!level)
		return false;
	m_levelScene.assign(level);
	return true;
}
