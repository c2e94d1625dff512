#pragma once

#include "gameplay/GBaseSceneNode.h"

// The pause menu over a running level: resume, restart the level, the options, the help, back to
// the main menu, or the question whether to quit. Escape or Enter resume. It binds nothing: it acts
// on the names of the pressed buttons.
class GInGameMenuScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GInGameMenuScene, GBaseSceneNode, NODE_TYPE_GAME_IN_GAME_MENU_SCENE, L"GInGameMenuScene")

	static const fw::c8* const FILE_NAME;

	GInGameMenuScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);

	SSceneTable<SButtonAction> getButtonActions() const override;
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onSceneSwitchCompleted(fw::CEventSceneTransitionEnd* event) override;

	void resume();
	// The level is left and the loading scene below the screen loads it again.
	void restart();
	// The level is left for the main menu, past whatever lies between.
	void toMainMenu();
};
