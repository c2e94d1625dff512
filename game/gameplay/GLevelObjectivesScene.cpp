#include "gameplay/GLevelObjectivesScene.h"

#include "level/scene/GGameLevelScene.h"

using namespace fw;

GLevelObjectivesScene::GLevelObjectivesScene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

GLevelObjectivesScene::~GLevelObjectivesScene() = default;

void GLevelObjectivesScene::setLevelScene(GGameLevelScene* level)
{
	m_levelScene.assign(level);
}
