#pragma once

#include "gameplay/GBaseSceneNode.h"
#include "gameplay/GTutorialHeldBackMark.h"

namespace fw
{
class CEventInputKeyDown;
class CProfileManager;
class ListNode;
class TextNode;
} // namespace fw

// The list of players: pick one (OK, Escape or Enter makes it active, saves, applies its sound and
// reads its achievements, then goes back), delete one after a confirmation, or open the name entry
// for a new one (at most ten). The list cannot be left without an active player.
// A player who means to make a new one is never made to play as someone else: with ten players a
// press of New player is refused aloud and the line under the buttons says why; letters typed on the
// list, which takes none, are heard as the miss; and after either, Escape and Enter choose nobody
// until the player picks a row.
class GSelectPlayerScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GSelectPlayerScene, GBaseSceneNode, NODE_TYPE_GAME_SELECT_PLAYER_SCENE, L"GSelectPlayerScene")

	static const fw::c8* const INPUT_NAME_SCENE_FILE;
	static constexpr fw::u32 MAX_PLAYERS = 10;

	GSelectPlayerScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);

	SSceneTable<SBoundChild> getBoundChildren() const override;
	SSceneTable<SButtonAction> getButtonActions() const override;

	// One item per player, its text the name as typed but for blanks around it; with selectActive
	// the active one selected.
	void fillList(bool selectActive);
	void choosePlayer();
	// Makes player index active, saves, applies its sound and reads its achievements; false when
	// no player is active then.
	static bool makePlayerActive(fw::CProfileManager& profiles, fw::u32 index);
	// A name as a text node shows it unchanged: its percent signs doubled, so that the dictionary
	// expands none of it.
	static fw::core::stringw literalText(const fw::core::stringw& name);

	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onMessageBoxResult(fw::CEventMessageBoxResult* event) override;
	bool onKeyUp(fw::CEventInputKeyUp* event) override;
	// A key that types a letter, which nothing of the list takes.
	bool onKeyDown(fw::CEventInputKeyDown* event) override;
	bool onListItemPressed(fw::CEventListItemPressed* event) override;
	bool onNodePressed(fw::CEventNodePressed* event) override;
	bool onTimer(fw::u32 step) override;

	fw::u32 getRememberedCount() const { return m_rememberedCount; }
	fw::ListNode* getPlayersList() const { return m_playersList; }
	fw::ControlNode* getOkButton() const { return m_okButton; }
	fw::ControlNode* getNewPlayerButton() const { return m_newPlayerButton; }
	fw::ControlNode* getDeleteButton() const { return m_deleteButton; }
	fw::TextNode* getHintText() const { return m_hintText; }
	// Whether Escape and Enter are held back: the player asked for a new player or typed, and has
	// not picked a row since.
	bool isChoiceHeld() const;

protected:
	// A press on New player while the list is full.
	void onPressMissed(fw::ControlNode* seen, bool came) override;

private:
	void updateButtons();
	// The line under the buttons: why New player is off, or where a name is typed.
	void updateHint();
	// The player meant to make a new player: heard, shown why (the line in red, a disabled New player
	// flashing), and the choice held back.
	void refuseNewPlayer(bool heard);
	void releaseChoice() { m_choiceHeld = false; }
	// Moves the box off the selected row, nearest the middle, so that the player sees whom it asks about.
	void placeBesideSelectedRow(fw::SceneNode* box) const;
	fw::u32 profileCount() const;
	// Asks whether to delete the selected player.
	void confirmDelete();
	void selectItem(fw::u32 index);

	fw::u32 m_rememberedCount = 0;
	// Plain pointers into the scene's own tree, bound once.
	fw::ListNode* m_playersList = nullptr;
	fw::ControlNode* m_okButton = nullptr;
	fw::ControlNode* m_newPlayerButton = nullptr;
	fw::ControlNode* m_deleteButton = nullptr;
	fw::TextNode* m_hintText = nullptr;
	// The line's colour from the scene file, given back once the player has picked a row.
	fw::video::SColor m_hintOwnTint;
	bool m_hintOwnTintKnown = false;
	bool m_choiceHeld = false;
	// The row selected when the choice was held: one picked since releases it.
	fw::s32 m_heldSelection = -1;
	GTutorialHeldBackMark m_refusedMark;
};
