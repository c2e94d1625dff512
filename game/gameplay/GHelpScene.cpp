/*
 * Turns the pages of the help and keeps the two turning buttons in step with the page shown.
 * Opening the scene disables the back button; a press the base class leaves alone then closes the
 * help or moves the active tab by at most one, and updateButtons recomputes both buttons from the
 * tab index.
 */
#include "gameplay/GHelpScene.h"

#include "core/CEventControl.h"
#include "widgets/ButtonNode.h"
#include "widgets/CEventScene.h"
#include "widgets/TabSceneNode.h"

using namespace fw;

const c8* const GHelpScene::FILE_NAME = "scenes/HelpScene.oscn";

GHelpScene::GHelpScene(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
	setCloseOnEscapeOrEnter(true);
}

SSceneTable<SBoundChild> GHelpScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GHelpScene::m_pages>("Scene", "TabScene"),
		boundChild<&GHelpScene::m_backButton>("Scene", "BackButton"),
		boundChild<&GHelpScene::m_nextButton>("Scene", "NextButton"),
	};
	return CHILDREN;
}

bool GHelpScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	if (event->getTo() != this)
		return false;
	// The help opens on its first page.
	if (m_backButton)
		m_backButton->setEnabled(false);
	return true;
}

bool GHelpScene::onNodePressed(CEventNodePressed* event)
{
	if (GBaseSceneNode::onNodePressed(event))
		return true;
	const BaseNode* node = event->getNode();
	if (node && node->getNameId() == nameId("CloseButton"))
	{
		goBack(0, nameIdNavBackFrom(), nameIdNavBackTo());
		return true;
	}
	if (m_pages && node)
	{
		// The bounds are checked here too, not only through the disabled buttons: with 3 pages at
		// index 2, 2 + 1 < 3 fails and the page stays.
		const s32 index = m_pages->getActiveTabIndex();
		if (node == m_backButton && index > 0)
			m_pages->setActiveTab(index - 1, false);
		else if (node == m_nextButton && index + 1 < m_pages->getTabsCount())
			m_pages->setActiveTab(index + 1, false);
	}
	// Has to follow the turn, since updateButtons reads the active index again.
	updateButtons();
	return false;
}

void GHelpScene::updateButtons()
{
	if (!m_pages)
		return;
	const s32 index = m_pages->getActiveTabIndex();
	if (m_backButton)
		m_backButton->setEnabled(index > 0);
	if (m_nextButton)
		m_nextButton->setEnabled(index + 1 < m_pages->getTabsCount());
}
