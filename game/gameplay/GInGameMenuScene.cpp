#include "gameplay/GInGameMenuScene.h"

#include "gameplay/GLeaveLevel.h"
#include "gameplay/IGGame.h"
#include "widgets/CEventScene.h"

using namespace fw;

const c8* const GInGameMenuScene::FILE_NAME = "scenes/InGameMenuScene.oscn";

GInGameMenuScene::GInGameMenuScene(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
	setCloseOnEscapeOrEnter(true);
}

SSceneTable<SButtonAction> GInGameMenuScene::getButtonActions() const
{
	// The options, the help and the question stay over the menu, which shows beneath them.
	static const SButtonAction BUTTONS[] = {
		buttonAction<&GInGameMenuScene::resume>("ResumeButton"),
		buttonAction<&GInGameMenuScene::restart>("RestartButton"),
		buttonOpens("OptionsButton", "scenes/OptionsScene.oscn", "NavFrom", "NavTo"),
		buttonOpens("HelpButton", "scenes/HelpScene.oscn", "NavFrom", "NavTo"),
		buttonAction<&GInGameMenuScene::toMainMenu>("MainMenuButton"),
		buttonOpens("ExitGameButton", "scenes/QuitConfirmationScene.oscn", "NoTransTo", "NavTo"),
	};
	return BUTTONS;
}

void GInGameMenuScene::resume()
{
	goBack(0, nameIdNavBackFrom(), nameIdNavBackTo());
}

void GInGameMenuScene::restart()
{
	leaveLevel(currentGame(), getServices().sound);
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
