/*
 * Runs the question asked before the program ends. On entry it fits the body text to the scene
 * below, then waits for an answer: YesButton leads to quit, while NoButton and Escape share close.
 */
#include "app/GQuitConfirmationScene.h"

#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNameTable.h"
#include "core/KeyCodes.h"
#include "gameplay/GInGameMenuScene.h"
#include "platform/CDeviceStub.h"
#include "widgets/CEventScene.h"
#include "widgets/TextNode.h"

using namespace fw;

GQuitConfirmationScene::GQuitConfirmationScene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

bool GQuitConfirmationScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	if (event->getTo() != this)
		return false;
	// Nothing of a level or a mini-game in progress is saved: the pause menu below says which.
	const GInGameMenuScene* menu = nodeCast<GInGameMenuScene>(getPreviousScene());
	// The menu is null when the scene below is not the pause menu, and the body text is then left
	// as it stands.
	if (menu && m_bodyText)
		m_bodyText->setText(menu->isOverMiniGame() ? L"%Quit_BodyRound%" : L"%Quit_BodyLevel%");
	return true;
}

SSceneTable<SBoundChild> GQuitConfirmationScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GQuitConfirmationScene::m_bodyText>("Scene/Dialog", "BodyText"),
	};
	return CHILDREN;
}

void GQuitConfirmationScene::close()
{
	// Only the scene being returned to is given a transition name; -1 stands where other scenes
	// pass the name for their own way out.
	goBack(0, -1, nameId("NoTransTo"));
}

SSceneTable<SButtonAction> GQuitConfirmationScene::getButtonActions() const
{
	static const SButtonAction BUTTONS[] = {
		buttonAction<&GQuitConfirmationScene::close>("NoButton"),
		buttonAction<&GQuitConfirmationScene::quit>("YesButton"),
	};
	return BUTTONS;
}

void GQuitConfirmationScene::quit()
{
	// Without a device nothing happens and the question stays open.
	if (CDeviceStub* device = need(getServices().device, "device"))
		device->closeDevice();
}

bool GQuitConfirmationScene::onKeyUp(CEventInputKeyUp* event)
{
	if (GBaseSceneNode::onKeyUp(event))
		return true;
	if (event->Key != KEY_ESCAPE)
		return false;
	close();
	return true;
}
