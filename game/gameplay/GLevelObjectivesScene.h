#pragma once

#include "core/CRefHolder.h"
#include "gameplay/GBaseSceneNode.h"

class GGameLevelScene;

class GLevelObjectivesScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GLevelObjectivesScene, GBaseSceneNode, NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE,
		L"GLevelObjectivesScene")

	GLevelObjectivesScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);
	~GLevelObjectivesScene() override;

	// The level the panel shows; null lets go of it.
	void setLevelScene(GGameLevelScene* level);
	GGameLevelScene* getLevelScene() const { return m_levelScene.get(); }

private:
	fw::CRefHolder<GGameLevelScene> m_levelScene;
};
