#pragma once

#include "core/CRefHolder.h"
#include "gameplay/GBaseSceneNode.h"

class GGameLevelScene;

class GLevelCompletedScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GLevelCompletedScene, GBaseSceneNode, NODE_TYPE_GAME_LEVEL_COMPLETED_SCENE, L"GLevelCompletedScene")

	GLevelCompletedScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);
	~GLevelCompletedScene() override;

	// The level the panel shows; null lets go of it.
	void setLevelScene(GGameLevelScene* level);
	GGameLevelScene* getLevelScene() const { return m_levelScene.get(); }

private:
	fw::CRefHolder<GGameLevelScene> m_levelScene;
};
