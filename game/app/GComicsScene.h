#pragma once

#include "gameplay/GBaseSceneNode.h"

namespace fw
{
class CEventInputKeyUp;
}

// The story between levels as a comic: pages shown one after another, each page's speech boxes one
// after another. A "TextBg" box waits for a press; "TextBgNoWait" and "TextBgNoDisappear" boxes
// lead on by themselves once they have appeared, the latter staying when its page ends; a press
// leads on only from a box that has appeared. A page
// holding the marker "NavToMini3Marker" first sends the player to the auction mini-game, once; the
// comic goes on with that page when the mini-game comes back. After the last page the back button
// shows; it or Escape returns to the map.
class GComicsScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GComicsScene, GBaseSceneNode, NODE_TYPE_GAME_COMICS_SCENE, L"GComicsScene")

	static const fw::c8* const DETOUR_LEVEL;

	GComicsScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);
	~GComicsScene() override;

	SSceneTable<SBoundChild> getBoundChildren() const override;
	// Binds the table's children, hides every page and listens to "Parts".
	void onInit() override;
	// A box's end of "OnAppear" or "OnDisappear".
	bool onStateEnded(fw::CEventNodeStateEnded* event) override;
	// A page's "OnAppear" or "OnDisappear" has completed.
	bool onStateChangeComplete(fw::CEventNodeStateChangeComplete* event) override;
	bool onKeyUp(fw::CEventInputKeyUp* event) override;
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onSceneSwitchCompleted(fw::CEventSceneTransitionEnd* event) override;
	bool onNodePressed(fw::CEventNodePressed* event) override;

	void showNextPart();
	void showNextText();

	const fw::core::array<fw::BaseNode*>& getParts() const { return m_parts; }
	fw::s32 getCurrentPart() const { return m_currentPart; }
	const fw::core::array<fw::BaseNode*>& getTextBoxes() const { return m_textBoxes; }
	fw::s32 getCurrentTextBox() const { return m_currentTextBox; }
	bool isPartDisappearing() const { return m_partDisappearing; }
	bool isDetourTaken() const { return m_detourTaken; }
	fw::BaseNode* getBackButton() const { return m_backButton; }
	fw::BaseNode* getDarkBackground() const { return m_darkBackground; }

private:
	bool hasCurrentPart() const;
	fw::BaseNode* currentBackground() const;
	void close();

	fw::BaseNode* m_sceneRoot = nullptr;
	fw::BaseNode* m_darkBackground = nullptr;
	fw::BaseNode* m_partsNode = nullptr;
	fw::core::array<fw::BaseNode*> m_parts;
	fw::s32 m_currentPart = 0;
	fw::core::array<fw::BaseNode*> m_textBoxes;
	fw::s32 m_currentTextBox = 0;
	bool m_partDisappearing = false;
	// The current box plays its "OnAppear": presses wait for it.
	bool m_boxAppearing = false;
	bool m_detourTaken = false;
	fw::BaseNode* m_backButton = nullptr;
	// The page background this scene listens to.
	fw::BaseNode* m_listenedBackground = nullptr;
};
