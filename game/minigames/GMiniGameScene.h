#pragma once

#include "gameplay/GBaseSceneNode.h"

// The base of the mini-game scenes (the auction and the hidden-object games): the guide, the time
// limit and score, the reader of the level's MiniGameConfiguration.xml and the completion step.
// Only its derived scenes are made from scene files.
class GMiniGameScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GMiniGameScene, GBaseSceneNode, NODE_TYPE_GAME_MINI_GAME_SCENE, L"GMiniGameScene")

	GMiniGameScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);

	// Reads MiniGameConfiguration.xml from the level folder (ending in "/"); false, with a log
	// line, when the file cannot be opened.
	bool loadConfiguration(const fw::core::stringc& levelFolder);
};
