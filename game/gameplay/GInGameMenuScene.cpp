/*
 * Runs the pause menu: some buttons open further scenes over it, the others resume, restart or go
 * to the main menu. The last two share one path: ask opens a message box and notes the question in
 * m_question, and onMessageBoxResult reads that note and calls restart or toMainMenu. Both of
 * those call leaveLevel before they go back through the scene stack.
 */
#include "gameplay/GInGameMenuScene.h"

#include "gameplay/GLeaveLevel.h"
#include "gameplay/IGGame.h"
#include "widgets/CEventScene.h"

using namespace fw;

const c8* const GInGameMenuScene::FILE_NAME = "scenes/InGameMenuScene.oscn";
const c8* const GInGameMenuScene::QUESTION_TEMPLATE = "MessageBox2Buttons";

namespace
{
// The question's buttons, in the order of the box's results.
const s32 RESULT_YES = 0;
} // namespace

GInGameMenuScene::GInGameMenuScene(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
	setCloseOnEscapeOrEnter(true);
}

SSceneTable<SButtonAction> GInGameMenuScene::getButtonActions() const
{
	// The options, the help and the questions stay over the menu, which shows beneath them.
	static const SButtonAction BUTTONS[] = {
		buttonAction<&GInGameMenuScene::resume>("ResumeButton"),
		buttonAction<&GInGameMenuScene::askRestart>("RestartButton"),
		buttonOpens("OptionsButton", "scenes/OptionsScene.oscn", "NavFrom", "NavTo"),
		buttonOpens("HelpButton", "scenes/HelpScene.oscn", "NavFrom", "NavTo"),
		buttonAction<&GInGameMenuScene::askMainMenu>("MainMenuButton"),
		buttonOpens("ExitGameButton", "scenes/QuitConfirmationScene.oscn", "NoTransTo", "NavTo"),
	};
	return BUTTONS;
}

void GInGameMenuScene::resume()
{
	goBack(0, nameIdNavBackFrom(), nameIdNavBackTo());
}

// The scene directly beneath decides; with none below, the answer is false and the level's text is
// used.
bool GInGameMenuScene::isOverMiniGame() const
{
	const SceneNode* below = getPreviousScene();
	return below && below->isOfType(NODE_TYPE_GAME_MINI_GAME_SCENE);
}

const wchar_t* GInGameMenuScene::getLeavingText() const
{
	return isOverMiniGame() ? L"%InGameMenu_LoseRound%" : L"%InGameMenu_LoseLevel%";
}

void GInGameMenuScene::ask(EQuestion question, const wchar_t* title)
{
	// The order fixes the results: Yes is pushed first, so it comes back as 0, RESULT_YES.
	core::array<core::stringw> buttons;
	buttons.push_back(L"%Yes%");
	buttons.push_back(L"%No%");
	// Noted only when the box opened, so a box that fails to open does not change the pending
	// question.
	if (openTemplateScene(nameId(QUESTION_TEMPLATE), buttons, title, getLeavingText()))
		m_question = question;
}

void GInGameMenuScene::askRestart()
{
	ask(QUESTION_RESTART, L"%InGameMenu_RestartTitle%");
}

void GInGameMenuScene::askMainMenu()
{
	ask(QUESTION_MAIN_MENU, L"%InGameMenu_MainMenuTitle%");
}

bool GInGameMenuScene::onMessageBoxResult(CEventMessageBoxResult* event)
{
	if (GBaseSceneNode::onMessageBoxResult(event))
		return true;
	// Taken and cleared before acting, so No leaves nothing pending and a further result cannot
	// repeat the action.
	const s32 question = m_question;
	m_question = QUESTION_NONE;
	if (event->getResult() != RESULT_YES)
		return true;
	if (question == QUESTION_RESTART)
		restart();
	else if (question == QUESTION_MAIN_MENU)
		toMainMenu();
	return true;
}

void GInGameMenuScene::restart()
{
	leaveLevel(currentGame(), getServices().sound);
	// 1 skips the game screen beneath the menu and lands on the loading scene, where resume with 0
	// stops at the screen.
	goBack(1, nameIdNavBackFrom(), nameIdNavBackTo());
}

void GInGameMenuScene::toMainMenu()
{
	leaveLevel(currentGame(), getServices().sound);
	goBackToType(NODE_TYPE_GAME_MAIN_MENU_SCENE, nameIdNavBackFrom(), nameIdNavBackTo());
}

bool GInGameMenuScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	return event->getTo() == this;
}

bool GInGameMenuScene::onSceneSwitchCompleted(CEventSceneTransitionEnd* event)
{
	if (GBaseSceneNode::onSceneSwitchCompleted(event))
		return true;
	return event->getTo() == this;
}
