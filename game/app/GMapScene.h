#pragma once

#include "core/CRefHolder.h"
#include "gameplay/GBaseSceneNode.h"

class GMapLocationButton;
class GTutorialController;
class GUpgrade;

namespace fw
{
class CProfile;
class CEventInputKeyUp;
class IXMLReader;
} // namespace fw

// What the map knows of one location's level when it is entered.
struct GMapLevelRecord
{
	// The location's index is at most MaxUnlockedLevelIndex.
	bool completed = false;
	// 2 expert, 1 passed, 0 none.
	fw::s32 rank = 0;
	// Completed: the player's time; otherwise the level's expert time. Milliseconds.
	fw::s32 time = 0;
	// One per obligatory upgrade, true when bought.
	fw::core::array<bool> upgradeDone;
	// The upgrades whose ObligatoryLevel names this location; owned by the upgrades configuration.
	fw::core::array<GUpgrade*> obligatoryUpgrades;
};

// The city map between levels: one location button per level of the campaign, in campaign order,
// showing which levels are open, the star earned in each and whether the upgrades a level needs are
// bought. Hovering a location shows its level's balloon, pressing one selects its level, Play starts
// it through the level loading scene and Shop opens the upgrades shop. On its first visit and on the
// first that shows a location waiting for an upgrade a map tutorial runs; back from a comic before
// locations 7, 15 and 31 the map starts that level at once.
class GMapScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GMapScene, GBaseSceneNode, NODE_TYPE_GAME_MAP_SCENE, L"GMapScene")

	static const fw::c8* const SCENE_FILE;
	static const fw::c8* const SHOP_SCENE_FILE;
	static const fw::u32 HINT_COUNT = 6;

	GMapScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);
	~GMapScene() override;

	SSceneTable<SBoundChild> getBoundChildren() const override;
	// Binds the table's children, then collects the location buttons.
	void onInit() override;
	// Escape goes back as the back button does.
	bool onKeyUp(fw::CEventInputKeyUp* event) override;
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onSceneSwitchCompleted(fw::CEventSceneTransitionEnd* event) override;
	bool onNodePressed(fw::CEventNodePressed* event) override;
	bool onNodeHovered(fw::CEventNodeHovered* event) override;
	bool onNodeUnhovered(fw::CEventNodeUnhovered* event) override;
	bool onTimer(fw::u32 step) override;

	void buildLevelRecords();
	void updateLocationButtons();
	// Shows and fills the hint that fits the location, or hides all six (null).
	void showLevelInfo(GMapLocationButton* location);
	void placeLevelHint(fw::BaseNode* hint, fw::f32 x, fw::f32 y);
	// True for an index without a record (below 0 or past the count) and for a location without
	// obligatory upgrades.
	bool areObligatoryUpgradesBought(fw::s32 index) const;
	// The first open location (up to the one after MaxUnlockedLevelIndex) that waits for an
	// obligatory upgrade, or -1.
	fw::s32 firstWaitingLocation(fw::s32 maxUnlocked) const;
	void releaseTutorial();

	// Opens the level loading scene over the map (covered map hidden) with the level's name.
	fw::SceneNode* openLevelLoading(const fw::core::stringc& levelName);

	// The location buttons a map scene file lays out, counted as the map collects them: the
	// GMapLocationButton nodes right under the node named "LocationButtons".
	static fw::s32 countLocations(fw::IXMLReader* reader);

	// Every eighth location (7, 15, 23, ...) lies outside the ordinary numbering. The location an
	// upgrade's ObligatoryLevel names (-1 for 0 or less), and the ordinary number of a location.
	static fw::s32 locationOfObligatoryLevel(fw::s32 obligatoryLevel);
	static fw::s32 ordinaryLevelOfLocation(fw::s32 location);
	// The hint (0 to 5, "LevelHint1Node" to "LevelHint6Node") for a location with that many
	// obligatory upgrades, completed or not.
	static fw::u32 hintIndexFor(fw::u32 obligatoryCount, bool completed);
	// Where a hint stands beside a location at (x, y): the arrow it shows and its pivot point.
	struct SHintPlacement
	{
		const fw::c8* arrow;
		fw::core::vector2df pivot;
	};
	static SHintPlacement hintPlacement(fw::u32 hintIndex, fw::f32 x, fw::f32 y);

	const fw::core::array<GMapLocationButton*>& getLocations() const { return m_locations; }
	const fw::core::array<GMapLevelRecord>& getRecords() const { return m_records; }
	GMapLocationButton* getSelectedLocation() const { return m_selected; }
	fw::ControlNode* getPlayButton() const { return m_playButton; }
	fw::BaseNode* getHint(fw::u32 index) const { return index < HINT_COUNT ? m_hints[index] : nullptr; }
	GTutorialController* getTutorial() const { return m_tutorial.get(); }
	const fw::core::stringc& getTutorialKey() const { return m_tutorialKey; }

private:
	fw::CProfile* player() const;
	fw::s32 locationIndex(const fw::BaseNode* node) const;
	void openTutorial(const fw::c8* file, const fw::c8* key);
	void goBackToMenu();

	fw::BaseNode* m_sceneRoot = nullptr;
	fw::core::array<GMapLocationButton*> m_locations;
	GMapLocationButton* m_selected = nullptr;
	fw::CRefHolder<GTutorialController> m_tutorial;
	fw::core::stringc m_tutorialKey;
	fw::ControlNode* m_playButton = nullptr;
	fw::BaseNode* m_hints[HINT_COUNT] = {};
	fw::core::array<GMapLevelRecord> m_records;
};
