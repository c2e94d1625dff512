#include "gameplay/GLevelCompletedScene.h"

#include "level/scene/GGameLevelScene.h"

using namespace fw;

GLevelCompletedScene::GLevelCompletedScene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

GLevelCompletedScene::~GLevelCompletedScene() = default;

void GLevelCompletedScene::setLevelScene(GGameLevelScene* level)
{
	m_levelScene.assign(level);
}
