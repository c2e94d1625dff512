#pragma once

#include "core/CRefHolder.h"
#include "gameplay/GBaseSceneNode.h"
#include "gameplay/GTutorialHeldBackMark.h"

class GShopButton;
class GTutorialController;

namespace fw
{
class CEventInputKeyUp;
class CProfile;
class TextNode;
} // namespace fw

// The upgrades shop, opened from the map. The player's points are the sum of the best scores of
// all levels less the prices of the upgrades bought; one button per upgrade offers it once the
// campaign has come far enough, the upgrades the selected level needs are highlighted, the hovered
// upgrade's price and description show in a balloon, and the upgrades bought in four building
// groups count towards four achievements. Purchases go into the player's profile at once.
class GShopScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GShopScene, GBaseSceneNode, NODE_TYPE_GAME_SHOP_SCENE, L"GShopScene")

	static const fw::c8* const SCENE_FILE;
	static const fw::u32 GROUP_BUTTON_COUNT = 6;
	static const fw::u32 GROUP_COUNT = 4;

	GShopScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);
	~GShopScene() override;

	SSceneTable<SBoundChild> getBoundChildren() const override;
	// Binds the table's children, then collects the shop buttons and the group buttons.
	void onInit() override;
	// Escape goes back as the back button does.
	bool onKeyUp(fw::CEventInputKeyUp* event) override;
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onSceneSwitchCompleted(fw::CEventSceneTransitionEnd* event) override;
	bool onNodePressed(fw::CEventNodePressed* event) override;
	bool onNodeHovered(fw::CEventNodeHovered* event) override;
	bool onNodeUnhovered(fw::CEventNodeUnhovered* event) override;
	bool onTimer(fw::u32 step) override;
	// A press that no control takes but that lands on a locked tile, or on one the points do not
	// cover, is refused aloud: the miss sound and the tile's brief red flash.
	bool routeDown(fw::s32 mode, fw::CEvent* event) override;

	// Points, score text, buttons, group slots and the group achievements; afterPurchase saves the
	// achievements (and with them the profile) even when no group changed.
	void updateScoreAndGroups(bool afterPurchase);
	void updateHighlights();
	void showUpgradeInfo(GShopButton* button);
	// The balloon on show, filled again for the tile as it is now.
	void refreshUpgradeInfo();
	void showAchievementUnlocked(fw::u32 achievement);
	void releaseTutorial();
	// The tile a press at the point lands on, as the scene's dispatch finds it, that the press cannot buy
	// (locked, or not bought and disabled) and that nothing else takes the press from; null otherwise.
	GShopButton* refusedTileAt(const fw::core::vector3df& point);
	// A disabled tile the dispatch refused a press on flashes as a locked one does.
	void onPressMissed(fw::ControlNode* seen, bool came) override;
	bool isMarkingRefusedPress() const { return m_refusedMark.isShowing(); }

	// The building group (0 to 3) an upgrade's name counts in, -1 for none.
	static fw::s32 groupOf(fw::s32 upgradeNameId);
	// Thousands grouped with ",", for the 64-bit points.
	static fw::core::stringw formatPoints(fw::s64 points);

	fw::s64 getAvailablePoints() const { return m_availablePoints; }
	const fw::core::array<GShopButton*>& getShopButtons() const { return m_shopButtons; }
	GShopButton* getGroupButton(fw::u32 index) const
	{
		return index < GROUP_BUTTON_COUNT ? m_groupButtons[index] : nullptr;
	}
	fw::TextNode* getScoreText() const { return m_scoreText; }
	fw::BaseNode* getInfoHint() const { return m_infoHint; }
	GTutorialController* getTutorial() const { return m_tutorial.get(); }
	const fw::core::stringc& getTutorialKey() const { return m_tutorialKey; }
	// Pop-ups pushed since the shop was made, one per achievement whose target a change reached.
	fw::u32 getAchievementPopUps() const { return m_achievementPopUps; }

private:
	fw::CProfile* player() const;
	// The player's BoughtUpgrades, then every free upgrade.
	fw::core::array<fw::s32> boughtSet(const fw::CProfile& profile) const;
	// Whether a button offers a priced upgrade the player does not own, one a level needs or one
	// none needs.
	bool offersUnowned(bool neededByALevel) const;
	void openTutorial(const fw::c8* file, const fw::c8* key);
	// Tells the tutorial which tiles glow and which of them are still to buy.
	void tellTutorialOfChoices();
	void close();
	bool buy(GShopButton* button);

	fw::s64 m_availablePoints = 0;
	fw::BaseNode* m_sceneRoot = nullptr;
	fw::BaseNode* m_shopButtonsNode = nullptr;
	fw::core::array<GShopButton*> m_shopButtons;
	GShopButton* m_groupButtons[GROUP_BUTTON_COUNT] = {};
	fw::TextNode* m_scoreText = nullptr;
	fw::BaseNode* m_infoHint = nullptr;
	// The button the balloon tells of; a child of the buttons' node, which the scene keeps.
	GShopButton* m_hintButton = nullptr;
	fw::BaseNode* m_highlightTemplate = nullptr;
	fw::CRefHolder<GTutorialController> m_tutorial;
	fw::core::stringc m_tutorialKey;
	fw::u32 m_achievementPopUps = 0;
	GTutorialHeldBackMark m_refusedMark;
	// Pop-ups reached while a switch plays wait for the shop to be on top: a scene opened during
	// another switch could not be closed again.
	fw::core::array<fw::u32> m_waitingPopUps;
	// Opens the first waiting pop-up when the shop is the settled active scene.
	void showWaitingPopUp();
};
