#pragma once

#include "core/CRefHolder.h"
#include "gameplay/GBaseSceneNode.h"
#include "gameplay/GTutorialHeldBackMark.h"

namespace fw
{
class BaseProgressBarNode;
class CEventListItemHovered;
class CEventListItemPressed;
class CEventNodeHovered;
class CEventNodeUnhovered;
class ControlNode;
class ButtonNode;
class CheckBoxNode;
class ListNode;
class SceneManager;
class TabSceneNode;
class TextNode;
} // namespace fw

class GBuildingConfiguration;
class GBuildingNode;
class GBuildingSelectionChangedMessage;
class GConstructionDoneMessage;
class GDayPassedMessage;
class GEllipseSectorNode;
class GFeatureIncomeMessage;
class GGameLevelScene;
class GGameMessage;
class GLevelObjectiveList;
class GLevelStateChangedMessage;
class GResourcesReturnedMessage;
class GPurchaseOffer;
class GTutorialController;

// The screen laid over a running level: the top bar with money, income, rating and the clock, the
// goal list, the tab panel of build lists and building commands, the tooltips and the tutorial
// window. The level loading scene loads it and hands it the level through loadLevel; the level
// itself is drawn inside "InternalGamePlayScene" through the game's second scene manager, so that
// the messages the level posts climb to this screen.
class GGamePlayScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GGamePlayScene, GBaseSceneNode, NODE_TYPE_GAME_GAMEPLAY_SCENE, L"GGamePlayScene")

	static constexpr fw::u32 INTERVAL = 20;
	static constexpr fw::u32 TAB_COUNT = 10;
	static constexpr fw::u32 STAR_COUNT = 6;
	static constexpr fw::u32 INFO_GOAL_COUNT = 4;
	// What the next update that finds the screen on top does.
	enum EPendingStep
	{
		STEP_NONE = 0,
		STEP_OBJECTIVES = 1,
		STEP_TUTORIAL = 2,
		STEP_COMPLETION = 3
	};
	// Tab pages of "ActionsTabScene", from 0.
	enum ETab
	{
		TAB_HOTELS = 0,
		TAB_FACTORIES = 1,
		TAB_JOYS = 2,
		TAB_MATERIALS = 3,
		TAB_WORKERS = 4,
		TAB_OWNED_BUILDING = 5,
		TAB_NOT_OWNED = 6,
		TAB_LEVEL_INFO = 7,
		TAB_OFFER = 8,
		TAB_EMPTY_PLACE = 9
	};
	// Build list kinds.
	enum EListKind
	{
		LIST_HOTELS = 0,
		LIST_FACTORIES = 1,
		LIST_JOYS = 2
	};
	// Almost-end cue from this many remaining ms.
	static constexpr fw::s32 ALMOST_END_MS = 15000;
	static constexpr fw::s32 NOTICE_SHOWN_MS = 10000;
	static constexpr fw::s32 NOTICE_PAUSE_MS = 30000;
	// What holds a level whose goals are all met stays up; sent away, it is back after this many ms.
	static constexpr fw::s32 NOTICE_RETURN_MS = 8000;

	static const fw::c8* const SCENE_FILE;
	static const fw::c8* const OBJECTIVES_SCENE_FILE;
	static const fw::c8* const COMPLETED_SCENE_FILE;
	static const fw::c8* const IN_GAME_MENU_SCENE_FILE;
	static const fw::c8* const HELP_SCENE_FILE;

	GGamePlayScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);
	~GGamePlayScene() override;

	static const fw::EventMap& getClassEventMap();

	SSceneTable<SBoundChild> getBoundChildren() const override;
	SSceneTable<SButtonAction> getButtonActions() const override;
	// The table's children, then the goal boxes in child order.
	void onInit() override;

	// Takes the level scene just loaded from the level folder ("levels/NAME/"): its configuration,
	// scores, paths, tutorial and upgrades, and makes it the only scene of the level's scene
	// manager. False (and a log line) when the level cannot run.
	bool loadLevel(const fw::core::stringc& levelFolder, GGameLevelScene* level);
	// Detaches, stops and releases the tutorial controller.
	void endTutorial();

	// --- Running side.

	// The 20 ms timer: clock, day bar, pending step, tutorial and notices.
	bool onTimer(fw::u32 step) override;
	bool update(fw::u32 step);
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onSceneSwitchCompleted(fw::CEventSceneTransitionEnd* event) override;
	bool onWindowFocus(fw::CEventSystemFlowActivate* event) override;
	bool onKeyUp(fw::CEventInputKeyUp* event) override;
	// Also notes where the pointer's messages put the pointer.
	bool routeDown(fw::s32 mode, fw::CEvent* event) override;

protected:
	// A frame draws the screen: the notice's press guard counts from the first one that draws it.
	void onCollected() override;

public:
	// A press the notice's guard holds back is heard as the miss alone, without the click of its start.
	bool onNodePressedPreview(fw::CEventNodePressedPreview* event) override;
	bool onNodePressed(fw::CEventNodePressed* event) override;
	bool onNodeUnfocused(fw::CEventNodeUnfocused* event) override;

	// --- Game messages.

	bool onLevelCompletedMessage(GGameMessage* message);
	bool onDayPassed(GDayPassedMessage* message);
	bool onBuildingSelectionChanged(GBuildingSelectionChangedMessage* message);
	bool onUnusedMessage(GGameMessage* message);
	bool onLevelStateChanged(GLevelStateChangedMessage* message);
	bool onConstructionDone(GConstructionDoneMessage* message);
	bool onFeatureIncome(GFeatureIncomeMessage* message);
	bool onResourcesReturned(GResourcesReturnedMessage* message);

	// --- Completion.

	void onLevelCompleted();
	bool showNextAchievement();
	bool openLevelCompletedScene();

	// --- Lists and displays.

	void fillHotelsBuildList();
	void fillJoysBuildList();
	void fillFactoriesBuildList();
	void updateBuildListAvailability(fw::s32 kind);
	void refreshGoalLists();
	void fillGoalList(const fw::core::array<fw::CheckBoxNode*>& boxes, const GLevelObjectiveList* objectives,
		bool withProgress);
	void updateGoalChecks();
	void refreshPanels();
	void highlightBuilding(const GBuildingConfiguration* type, GBuildingNode* building);
	void updateBuildingCommandButtons(GBuildingNode* building, fw::BaseNode* page);
	void stackCommandColumn(fw::BaseNode* page);
	void setFeatureGauge(fw::ButtonNode* button, fw::f32 value);

	// --- Build panel: the category buttons of an empty place and the build lists' preview.

	void updateBuildCategoryButtons();
	// The pointer rests on item index of a build list: the type is previewed on the selected place.
	void previewBuildListItem(fw::ListNode* list, fw::s32 index);
	// The pointer rests on a locked item: its building's name, and on the page why it is locked.
	void explainLockedBuildListItem(fw::ListNode* list, fw::s32 index);
	// Why the type is locked on this level: the shop's upgrade it waits for, or the level's offer.
	fw::core::stringw lockedReason(const GBuildingConfiguration* type) const;
	// A disabled category button's line: why the first type of its list, which enables it, is locked.
	fw::core::stringw lockedCategoryLine(fw::s32 button) const;
	// What keeps the type from being built now, as BUILD_BLOCK_ flags; 0 when the level would build it.
	enum EBuildBlock
	{
		BUILD_BLOCK_ONE_PER_LEVEL = 1,
		BUILD_BLOCK_MONEY = 2,
		BUILD_BLOCK_MATERIALS = 4,
		BUILD_BLOCK_WORKERS = 8
	};
	fw::u32 buildBlocks(const GBuildingConfiguration* type) const;
	// The pointer rests on an item that cannot be built now: the page says why.
	void explainBlockedBuildListItem(fw::ListNode* list, fw::s32 index, const GBuildingConfiguration* type,
		fw::u32 blocks);
	// The pointer left the build lists: the place shows its own look again.
	void endBuildListPreview();
	// The tutorial held back a press of the node: a tile's preview and its line, which promised what the
	// press would build, go, and stay away while the pointer rests on that tile. A tile that cannot build
	// keeps its line, which says why.
	void forgetHeldBackPress(fw::BaseNode* node);
	// The list's element that shows the item now; null where none does.
	fw::BaseNode* tileOf(fw::ListNode* list, fw::s32 index) const;
	void pressBuildListItem(fw::ListNode* list, fw::s32 index);
	// The default hints on the three build pages; with a place, each page says how to go back.
	void resetBuildTabHints(GBuildingNode* place);

	// --- Building panel: the pages of a selected building.

	void updateBuildingInfo(fw::BaseNode* info, const GBuildingConfiguration* type, GBuildingNode* building,
		bool fullDescription);
	void getWorkTexts(GBuildingNode* building, fw::core::stringw& title, fw::core::stringw& hint) const;
	void updateOwnedBuildingTab();
	void updateHotelCommandButtons(GBuildingNode* building, fw::BaseNode* panel);
	void updateCustomServeButton(GBuildingNode* building, fw::BaseNode* panel);
	// A panel's Sell button: in its Cancel-sale look, shown and enabled while the building is for sale;
	// otherwise shown only where the panel offers a sale, and enabled while the level lets it go.
	void updateSellButton(fw::ControlNode* sell, GBuildingNode* building, bool offersSale);
	void updateBuyTab();
	void updateOfferTab();
	void updateBuildingPlaceTab();

	// --- Purchases of materials and workers.

	void fillBuyMaterialsList();
	void fillTrainWorkersList();
	void updateMaterialsTab();
	void updateWorkersTab();
	void updateMaterialsHint(const GPurchaseOffer* offer, bool canBuy);
	void updateWorkersHint(const GPurchaseOffer* offer, bool canBuy);
	// The purchase lists' branches of the pointer handlers; true when the list is one of the two.
	// An index below 0 is the pointer leaving the list. A press while the kind's delivery is on
	// its way, or on a disabled item, buys nothing.
	bool hoverPurchaseItem(fw::ListNode* list, fw::s32 index);
	bool pressPurchaseItem(fw::ListNode* list, fw::s32 index);
	// A press on a tile of a panel's list that takes none (a load beyond the money, a building the level
	// would not build now) lands on the list itself: it is refused aloud, with the miss sound and the tile
	// flashing red, as a press held back is. True when the press was one. Beside the dispatch's refusal
	// (SceneNode::isRefused), which judges the press as it begins: the list lands its press at the release,
	// and the tile may have turned disabled meanwhile; one the dispatch refused already is heard once.
	bool refuseDisabledTilePress(fw::BaseNode* pressed);
	// A press of the notice begun before its guard ran out: it is held back.
	bool isEarlyPressOfNotice(const fw::BaseNode* pressed) const;
	// A tile's refusal at the press's start flashes it as well.
	void onPressMissed(fw::ControlNode* seen, bool came) override;
	void checkMoneyAchievements();

	// --- Rating gauge and level information.

	void updateRatingDisplay();
	void updateLevelInfoTab();
	void playMoneyBurst(fw::s32 templateName, fw::BaseNode* node);

	// --- Hints and tooltips.

	bool onNodeHovered(fw::CEventNodeHovered* event) override;
	bool onNodeUnhovered(fw::CEventNodeUnhovered* event) override;
	bool onListItemHovered(fw::CEventListItemHovered* event) override;
	bool onListItemPressed(fw::CEventListItemPressed* event) override;
	void updateBuildingPlaceHint(fw::ControlNode* hovered);
	void updateBuildTabHint(fw::s32 kind, fw::BaseNode* page, const GBuildingConfiguration* type, GBuildingNode* place);
	void updateBuildingTabHint(fw::ControlNode* hovered);
	void updateBuyTabHint(fw::ControlNode* hovered);
	// What the level's stock lacks of the costs, as the pages name it, each kind by how much: the money,
	// then the materials and free workers ("$7,646 more money, 5 more materials and 1 more free worker");
	// empty when it lacks none. With everyCost, each kind the costs take that the stock does not lack is
	// named too, without an amount: the words for a press that another rule holds back while the stock
	// would do. Listed, the build pages' shorter words ("$1,328, 5 materials and 2 workers").
	fw::core::stringw describeLack(fw::f32 money, fw::f32 materials, fw::s32 workers, bool everyCost = false,
		bool listed = false) const;
	// The key's line with "#p" as what the stock lacks of the costs (each kind they take where it lacks none).
	fw::core::stringw lackLine(const fw::c8* key, fw::f32 money, fw::f32 materials, fw::s32 workers) const;
	// Whether someone else's building can be bought at all: it is for sale, or the level buys what is not.
	bool isOnOffer(const GBuildingNode* building) const;
	void updateOfferTabHint(fw::ControlNode* hovered);
	void showMaterialsWorkersTooltip(const fw::core::vector3df& position, const fw::core::stringw& title,
		fw::s32 materials, fw::s32 workers);
	void showWorkersTooltip(const fw::core::vector3df& position, const fw::core::stringw& title, fw::s32 workers);
	void showMoneyTooltip(const fw::core::vector3df& position, const fw::core::stringw& title, bool payment,
		fw::s32 amount);
	void showFeatureTooltip(const fw::core::vector3df& position, const fw::core::stringw& text);
	void showBuildingTooltip(const GBuildingConfiguration* type, GBuildingNode* building);
	// The level's state changed: the visible button tooltip is shown again with its stored arguments,
	// so that its colours follow the money, materials and workers.
	void refreshVisibleTooltip();
	// The panel changed under a pointer that may rest on it (another page, buttons shown, hidden,
	// enabled or in another look, another building): the panel's controls take the hover as the
	// pointer now gives it, and the tooltip and the hints are those of the page button now under it,
	// or go when there is none. Nothing before the screen has heard of the pointer.
	void followPointer();
	// The button the pointer has left loses its hover, its tooltip and its hints.
	void dropHintedButton();
	// The building the pointer has left loses its card, its glow and its serve area's tint.
	void leaveBuilding(GBuildingNode* building);
	// The glow and serve area of what the pointer shows: the hovered building, else the previewed place.
	void highlightPointed();
	// A move taken by what lies in front of the panel (the tutorial's box, a page button) never
	// reaches a list the pointer left: its tile would keep the hover, and the page the tile's line. The
	// shown page's lists and their tiles that are not under the pointer let the hover go.
	void leaveListsAwayFrom(const fw::core::position2di& pointer);
	const fw::core::stringw& getTooltipTitle() const { return m_tooltipTitle; }
	fw::s32 getTooltipValue(fw::u32 index) const { return index < 3 ? m_tooltipValues[index] : 0; }
	fw::s32 getShownFeatureIndex() const { return m_shownFeatureIndex; }
	// The type the hovered building or build list's item shows: the hovered building's own, as it is
	// now, or else the list item's its place previews.
	const GBuildingConfiguration* getHoveredType() const;

	// --- What tests and the panels read.

	GGameLevelScene* getLevelScene() const { return m_levelScene.get(); }
	GTutorialController* getTutorialController() const { return m_tutorial.get(); }
	fw::BaseNode* getInternalScene() const { return m_internalScene; }
	fw::BaseNode* getNoticeWindow() const { return m_noticeWindow; }
	fw::TabSceneNode* getActionsTabScene() const { return m_actionsTabScene; }
	fw::BaseNode* getTab(fw::u32 index) const { return index < TAB_COUNT ? m_tabs[index] : nullptr; }
	// The pages that belong to the level rather than to a building (materials, workers, goals), as the
	// tutorial is told of them.
	fw::core::array<const fw::BaseNode*> getLevelPages() const;
	fw::ListNode* getHotelsBuildList() const { return m_hotelsBuildList; }
	fw::ListNode* getJoysBuildList() const { return m_joysBuildList; }
	fw::ListNode* getFactoriesBuildList() const { return m_factoriesBuildList; }
	fw::TextNode* getMoneyText() const { return m_moneyText; }
	fw::TextNode* getIncomeText() const { return m_incomeText; }
	fw::TextNode* getTimeText() const { return m_timeText; }
	fw::TextNode* getTargetTimeText() const { return m_targetTimeText; }
	fw::BaseNode* getLongArrow() const { return m_longArrow; }
	GEllipseSectorNode* getEllipse() const { return m_ellipse; }
	fw::BaseProgressBarNode* getDayBar() const { return m_dayBar; }
	fw::BaseNode* getRatingNode() const { return m_ratingNode; }
	fw::TextNode* getMaterialsAmountText() const { return m_materialsAmountText; }
	fw::TextNode* getWorkersAmountText() const { return m_workersAmountText; }
	const fw::core::array<fw::CheckBoxNode*>& getGoalBoxes() const { return m_goalBoxes; }
	fw::CheckBoxNode* getInfoGoalBox(fw::u32 index) const
	{
		return index < INFO_GOAL_COUNT ? m_infoGoalBoxes[index] : nullptr;
	}
	fw::BaseNode* getTooltip(const fw::c8* name) const;
	const fw::core::array<fw::s32>& getPendingAchievements() const { return m_pendingAchievements; }
	fw::s32 getPendingStep() const { return m_pendingStep; }
	fw::s32 getNoticeCountdown() const { return m_noticeCountdown; }
	const fw::core::array<fw::core::stringw>& getShownNotices() const { return m_shownNotices; }
	fw::s32 getMusicCue() const { return m_musicCue; }
	fw::s32 getLevelMusicCue() const override { return m_musicCue; }
	bool isSwitchedIn() const { return m_switchedIn; }
	bool isObjectivesShown() const { return m_objectivesShown; }
	bool isTutorialStarted() const { return m_tutorialStarted; }
	bool isAlmostEndPlaying() const { return m_almostEndPlaying; }
	bool isCompletedSceneOpened() const { return m_completedSceneOpened; }
	// The building of the street under the pointer; null for none.
	GBuildingNode* getHoveredBuilding() const { return m_hoveredBuilding; }
	// The selected place that shows the build list's item under the pointer; null for none.
	GBuildingNode* getPreviewPlace() const { return m_previewPlace; }

private:
	// Hides the notice window once it has faded out, so that it takes no presses and the next
	// notice may come. The window reports the end of its states to its parent, the internal scene,
	// where this listens.
	class CNoticeListener : public fw::CEventReceiver
	{
	public:
		explicit CNoticeListener(fw::BaseNode* window);
		bool onEvent(fw::CEvent* event) override;

	private:
		fw::BaseNode* m_window;
	};
	// Right of the goals board and above the tabs: below the lowest row of places of every street,
	// so that it hides no building, sign or alert while the level runs.
	static constexpr fw::f32 NOTICE_X = 568.f;
	static constexpr fw::f32 NOTICE_Y = 507.f;
	static constexpr fw::f32 NOTICE_Z = 1999.f;
	// The tooltips' depths in the menu, as the scene file sets them: a button's foot reaches over the
	// panel's top edge and its plate, like a building's, may come up where a tutorial box or the notice
	// stands (1999 to 2002 on the screen); they are drawn over them all.
	static constexpr fw::f32 BUTTON_TOOLTIP_Z = 1921.f;
	static constexpr fw::f32 BUILDING_TOOLTIP_Z = 2000.f;

	// --- Commands of the buttons (by name, in the button table).
	void openInGameMenu();
	void openHelp();
	void showHotelsTab() { showBuildTab(TAB_HOTELS, LIST_HOTELS); }
	void showFactoriesTab() { showBuildTab(TAB_FACTORIES, LIST_FACTORIES); }
	void showJoysTab() { showBuildTab(TAB_JOYS, LIST_JOYS); }
	void showBuildTab(fw::s32 tab, fw::s32 kind);
	void backToBuild();
	void destroySelected();
	void upgradeSelected();
	void abortSelected();
	void repairSelected();
	void cleanSelected();
	void toggleSaleOfSelected();
	void buySelected();
	bool acceptSellOffer();
	bool declineSellOffer();
	bool skipTutorial();
	bool openGoals();
	void customServe();
	void activateFeature1() { activateFeature(0); }
	void activateFeature2() { activateFeature(1); }
	void activateFeature3() { activateFeature(2); }
	void activateFeature(fw::s32 index);

	// --- Helpers.
	// The hover's tooltip and hints of a page button (the buttons the hover handler names), and
	// their end.
	void showButtonHints(fw::BaseNode* button);
	void clearButtonHints(fw::BaseNode* button);
	void hideButtonTooltips();
	// The page button under the pointer: hovered, on the page shown, with its panels shown.
	fw::ControlNode* pointedButton() const;
	// Shown with every node above it up to the panel.
	bool isShownOnPanel(const fw::BaseNode* node) const;
	GBuildingNode* selectedBuilding() const;
	GLevelObjectiveList* objectives() const;
	void handleSelectionChangeNow();
	void hideNode(fw::BaseNode* node);
	void fillBuildList(fw::ListNode* list, fw::BaseNode* page, fw::u32 kind);
	fw::ListNode* buildList(fw::s32 kind) const;
	void setTab(fw::s32 tab);
	void runPendingStep(fw::s32 step);
	void updateClock();
	void showClockTime(fw::u32 elapsedMs);
	void updateNotices(fw::u32 step);
	void queueAchievement(fw::u32 index, fw::s32 value);
	// Over the screen with "NavFrom" and "NavTo"; the screen stays visible.
	bool pushScene(fw::SceneNode* scene);
	fw::SceneNode* loadPanel(const fw::c8* file, fw::s32 kind);
	bool isActiveScene() const;
	void pauseLevel(bool pause);
	// The level's timer manager runs or stands (nothing without a level).
	void runLevelTimers(bool running);
	// Leaving the screen: the level's clock stands and its sounds pause.
	void stopLevel();
	// Scene manager B leaves "InternalGamePlayScene"; the level keeps its own links.
	void releaseLevelSceneManager();

	fw::core::array<fw::s32> m_pendingAchievements;
	fw::BaseNode* m_internalScene = nullptr;
	fw::BaseNode* m_gameMenu = nullptr;
	fw::BaseNode* m_moneyNode = nullptr;
	fw::TextNode* m_moneyText = nullptr;
	fw::TextNode* m_incomeText = nullptr;
	fw::BaseProgressBarNode* m_dayBar = nullptr;
	fw::BaseNode* m_ratingNode = nullptr;
	fw::TextNode* m_ratingText = nullptr;
	fw::BaseProgressBarNode* m_ratingBar = nullptr;
	fw::BaseNode* m_ratingStars[STAR_COUNT] = {};
	fw::BaseNode* m_infoRatingStars[STAR_COUNT] = {};
	fw::BaseNode* m_timeNode = nullptr;
	GEllipseSectorNode* m_ellipse = nullptr;
	fw::TextNode* m_timeText = nullptr;
	fw::TextNode* m_targetTimeText = nullptr;
	fw::BaseNode* m_longArrow = nullptr;
	fw::BaseNode* m_goalsNode = nullptr;
	fw::core::array<fw::CheckBoxNode*> m_goalBoxes;
	fw::CheckBoxNode* m_infoGoalBoxes[INFO_GOAL_COUNT] = {};
	fw::core::array<fw::CheckBoxNode*> m_infoGoalBoxList;
	fw::TabSceneNode* m_actionsTabScene = nullptr;
	fw::BaseNode* m_tabs[TAB_COUNT] = {};
	fw::ListNode* m_hotelsBuildList = nullptr;
	fw::ListNode* m_joysBuildList = nullptr;
	fw::ListNode* m_factoriesBuildList = nullptr;
	fw::TextNode* m_materialsAmountText = nullptr;
	fw::TextNode* m_workersAmountText = nullptr;
	fw::ControlNode* m_tab6Progress = nullptr;
	fw::TextNode* m_tab6ProgressHint = nullptr;
	fw::TextNode* m_tab6Hint = nullptr;
	fw::BaseNode* m_tab4Progress = nullptr;
	fw::BaseNode* m_tab4Buttons = nullptr;
	fw::TextNode* m_tab4Hint = nullptr;
	fw::BaseNode* m_tab5Progress = nullptr;
	fw::BaseNode* m_tab5Buttons = nullptr;
	fw::TextNode* m_tab5Hint = nullptr;
	fw::BaseNode* m_materialsWorkersTooltip = nullptr;
	fw::BaseNode* m_workersInfo = nullptr;
	fw::BaseNode* m_moneyInfo = nullptr;
	fw::BaseNode* m_featureInfo = nullptr;
	fw::BaseNode* m_incomeGuestsInfo = nullptr;
	fw::BaseNode* m_guestsInfo = nullptr;
	// The arguments of the button tooltip last shown: materials, workers or the payment flag, amount.
	fw::core::stringw m_tooltipTitle;
	fw::s32 m_tooltipValues[3] = {};
	// The page button whose tooltip and hints are shown; none when the pages show their own.
	fw::CRefHolder<fw::ControlNode> m_hintedButton;
	// Where the last pointer message the screen took put the pointer.
	fw::core::position2di m_pointer;
	bool m_pointerKnown = false;
	// Where the left button last went down: a press is judged where it began, not where it is let go.
	fw::core::position2di m_pressedAt;
	// The dispatch's refusals heard when the last press began: one it heard needs no second sound.
	fw::u32 m_missedPressesAtPress = 0;
	bool m_pressedAtKnown = false;
	// The street's building under the pointer and the place a build list's item is previewed on are kept
	// apart: the pointer may go from a tile straight onto a building, and either's word may come first.
	GBuildingNode* m_hoveredBuilding = nullptr;
	GBuildingNode* m_previewPlace = nullptr;
	// The previewed item's type (the game's record); the hovered building shows its own, which it replaces
	// when it is built, upgraded or demolished.
	const GBuildingConfiguration* m_previewType = nullptr;
	// The build list's tile whose press the tutorial held back while the pointer still rests on it: its
	// preview is not shown again until the pointer leaves it.
	fw::CRefHolder<fw::BaseNode> m_heldBackTile;
	fw::s32 m_shownFeatureIndex = -1;
	fw::CRefHolder<GGameLevelScene> m_levelScene;
	fw::CRefHolder<GTutorialController> m_tutorial;
	fw::BaseNode* m_noticeWindow = nullptr;
	fw::CRefHolder<CNoticeListener> m_noticeListener;
	fw::s32 m_noticeCountdown = 0;
	// Ms since the notice of a held level last went away.
	fw::s32 m_noticeAwayMs = 0;
	// On the notices' own clock, moved by their update: when the notice came up, and when the last
	// press of the mouse began. The notice comes unasked, as a scene with a press guard does
	// (GBaseSceneNode::setPressGuard): a press begun before it or just after is no answer to it wherever
	// the pointer went, where the dispatch's guard lets a move of the player's go.
	fw::SPressGuard m_noticeGuard;
	// The flash of a list's tile whose press was refused.
	GTutorialHeldBackMark m_refusedMark;
	fw::core::array<fw::core::stringw> m_shownNotices;
	bool m_objectivesShown = false;
	bool m_tutorialStarted = false;
	fw::s32 m_musicCue = -1;
	bool m_musicStarted = false;
	bool m_almostEndPlaying = false;
	// The whole second "TimeText" shows; -1 before the first.
	fw::s64 m_shownClockSecond = -1;
	bool m_switchedIn = false;
	fw::s32 m_pendingStep = STEP_NONE;
	// The completed panel opens once per level.
	bool m_completedSceneOpened = false;
	// The level's completion was taken: its result stored, its panel due.
	bool m_levelWon = false;
	// Scene manager B while this screen holds it under "InternalGamePlayScene".
	fw::SceneManager* m_levelManagerInScene = nullptr;
};

// Shows and enables the control, or hides and disables it; nothing for null. The building panel's
// buttons come and go this way.
void setVisibleAndEnabled(fw::ControlNode* control, bool flag);
