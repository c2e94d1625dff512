#include "minigames/GMiniGameScene.h"

using namespace fw;

GMiniGameScene::GMiniGameScene(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

bool GMiniGameScene::loadConfiguration(const core::stringc& levelFolder)
{
	(void)levelFolder;
	return false;
}
