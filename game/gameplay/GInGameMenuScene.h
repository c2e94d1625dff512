#pragma once

#include "gameplay/GBaseSceneNode.h"

// The pause menu over a running level or mini-game: resume, restart, the options, the help, back
// to the main menu, or the question whether to quit. Escape or Enter resume. Restart and the main
// menu throw the play in progress away, so each asks first in a message box over the menu. It
// binds nothing: it acts on the names of the pressed buttons.
class GInGameMenuScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GInGameMenuScene, GBaseSceneNode, NODE_TYPE_GAME_IN_GAME_MENU_SCENE, L"GInGameMenuScene")

	static const fw::c8* const FILE_NAME;
	static const fw::c8* const QUESTION_TEMPLATE;

	// What the open question would do on its Yes.
	enum EQuestion
	{
		QUESTION_NONE = 0,
		QUESTION_RESTART = 1,
		QUESTION_MAIN_MENU = 2
	};

	GInGameMenuScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);

	SSceneTable<SButtonAction> getButtonActions() const override;
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onSceneSwitchCompleted(fw::CEventSceneTransitionEnd* event) override;
	// Yes on the question does what it asked about; No leaves the menu as it was.
	bool onMessageBoxResult(fw::CEventMessageBoxResult* event) override;

	void resume();
	// The question, then on Yes: the level is left and the loading scene below the screen loads
	// it again.
	void askRestart();
	// The question, then on Yes: the level is left for the main menu, past whatever lies between.
	void askMainMenu();
	void restart();
	void toMainMenu();

	fw::s32 getOpenQuestion() const { return m_question; }
	// Whether the menu stands over a mini-game rather than a level's screen.
	bool isOverMiniGame() const;
	// What leaving loses and keeps, said of a level or of a mini-game's round.
	const wchar_t* getLeavingText() const;

private:
	void ask(EQuestion question, const wchar_t* title);

	fw::s32 m_question = QUESTION_NONE;
};
