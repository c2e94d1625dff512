#pragma once

#include "gameplay/GBaseSceneNode.h"

namespace fw
{
class ButtonNode;
class TabSceneNode;
} // namespace fw

// The game's help: pages of a tab scene ("TabScene") turned with "BackButton" and "NextButton" and
// closed with "CloseButton", Escape or Enter. The pages are the scene file's; the scene only turns
// them and enables each button while there is a page its way.
class GHelpScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GHelpScene, GBaseSceneNode, NODE_TYPE_GAME_HELP_SCENE, L"GHelpScene")

	static const fw::c8* const FILE_NAME;

	GHelpScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);

	SSceneTable<SBoundChild> getBoundChildren() const override;
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onNodePressed(fw::CEventNodePressed* event) override;

	fw::TabSceneNode* getPages() const { return m_pages; }
	fw::ButtonNode* getBackButton() const { return m_backButton; }
	fw::ButtonNode* getNextButton() const { return m_nextButton; }

private:
	void updateButtons();

	fw::TabSceneNode* m_pages = nullptr;
	fw::ButtonNode* m_backButton = nullptr;
	fw::ButtonNode* m_nextButton = nullptr;
};
