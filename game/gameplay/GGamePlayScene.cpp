#include "gameplay/GGamePlayScene.h"

#include "content/CAtlasTexture.h"
#include "content/CContentManager.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CEventNode.h"
#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/ITimerManager.h"
#include "core/IXMLReader.h"
#include "core/KeyCodes.h"
#include "core/NodeCasts.h"
#include "core/TextFormat.h"
#include "gameplay/GAchievementUnlockedScene.h"
#include "gameplay/GAchievementsProgress.h"
#include "gameplay/GBuildLists.h"
#include "gameplay/GGameSettings.h"
#include "gameplay/GLevelCompletedScene.h"
#include "gameplay/GLevelObjectivesScene.h"
#include "gameplay/GLevelUpgradeEffects.h"
#include "gameplay/GTutorialController.h"
#include "gameplay/IGGame.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GGameMessages.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/GLevelObjective.h"
#include "level/data/GLevelPaths.h"
#include "level/data/GLevelScores.h"
#include "level/nodes/GEllipseSectorNode.h"
#include "level/scene/GGameLevelScene.h"
#include "level/scene/LevelServices.h"
#include "platform/CDeviceStub.h"
#include "platform/CDictionary.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CFileSystem.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "platform/CSoundManager.h"
#include "widgets/ButtonNode.h"
#include "widgets/CEventScene.h"
#include "widgets/CheckBoxNode.h"
#include "widgets/ListNode.h"
#include "widgets/ProgressBarNode.h"
#include "widgets/SceneManager.h"
#include "widgets/SpriteNode.h"
#include "widgets/TabSceneNode.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/TextNode.h"

#include <algorithm>
#include <cmath>

using namespace fw;

const c8* const GGamePlayScene::SCENE_FILE = "scenes/GamePlayScene.oscn";
const c8* const GGamePlayScene::OBJECTIVES_SCENE_FILE = "scenes/LevelObjectivesScene.oscn";
const c8* const GGamePlayScene::COMPLETED_SCENE_FILE = "scenes/LevelCompletedScene.oscn";
const c8* const GGamePlayScene::IN_GAME_MENU_SCENE_FILE = "scenes/InGameMenuScene.oscn";
const c8* const GGamePlayScene::HELP_SCENE_FILE = "scenes/HelpScene.oscn";

namespace
{
// Sound group of the level's own cues.
const s32 LEVEL_SOUND_GROUP = 2;
// Achievements the screen advances.
const u32 ACHIEVEMENT_FIRST_LEVEL_BUILDINGS[] = {4, 5, 6};
const u32 ACHIEVEMENT_LEVELS_COMPLETED = 10;
const u32 ACHIEVEMENT_EXPERT_RESULTS = 11;

const c8* const GAME_MENU = "InternalGamePlayScene/GameMenu";
const c8* const TABS = "InternalGamePlayScene/GameMenu/ActionsTabScene";
const c8* const LOCKED_IMAGE_FOLDER = "scenes/images/GameMenu/Buttons/";

s32 nameIdOf(const c8* name)
{
	return CNameTableSingleton::Instance().intern(name);
}

// The names shared by this screen and its panels, interned once.
s32 nameNavFrom()
{
	static const s32 id = nameIdOf("NavFrom");
	return id;
}
s32 nameNavTo()
{
	static const s32 id = nameIdOf("NavTo");
	return id;
}

GLevelConfiguration* configurationOf(const GGameLevelScene* level)
{
	return level ? level->getLevelConfiguration() : nullptr;
}

CProfile* activeProfile(const SServices& services)
{
	return services.profiles ? services.profiles->getActiveProfile() : nullptr;
}

// Pads the list with zeros up to index + 1 entries.
void padTo(core::array<s32>& list, s32 index)
{
	while (static_cast<s32>(list.size()) <= index)
		list.push_back(0);
}

ButtonNode* buttonOn(BaseNode* page, const c8* name)
{
	return page ? nodeCast<ButtonNode>(page->findChildByNameId(nameIdOf(name), 1)) : nullptr;
}
} // namespace

void setVisibleAndEnabled(ControlNode* control, bool flag)
{
	if (!control)
		return;
	control->setVisible(flag);
	control->setEnabled(flag);
}

GGamePlayScene::CNoticeListener::CNoticeListener(BaseNode* window) : m_window(window)
{
	setEventMask(EVENT_CATEGORY_NODE);
}

bool GGamePlayScene::CNoticeListener::onEvent(CEvent* event)
{
	if (event->getTypeId() != EVENT_TYPE_NODE_STATE_ENDED)
		return false;
	const CEventNodeStateEnded* ended = static_cast<CEventNodeStateEnded*>(event);
	if (ended->getNode() == m_window && ended->getStateId() == nameNavFrom())
		m_window->setVisible(false);
	return false;
}

GGamePlayScene::GGamePlayScene(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
	setInterval(INTERVAL);
	setEventMask(getEventMask() | EVENT_CATEGORY_GAME_MESSAGE);
}

GGamePlayScene::~GGamePlayScene()
{
	if (m_internalScene && m_noticeListener)
		m_internalScene->removePreListener(m_noticeListener.get());
	// The tutorial listens to the level: it goes first, so that it never outlives the level.
	endTutorial();
	releaseLevelSceneManager();
	m_levelScene = CRefHolder<GGameLevelScene>();
	// The warning belongs to this level: it must not play on over the scene that follows. A screen
	// already taken out of its scene manager reaches the sounds through the game's.
	const IGGame* game = currentGame();
	const SceneManager* menus = game ? game->getSceneManager() : nullptr;
	if (CSoundManager* sounds = getSceneManager() ? getServices().sound : menus ? menus->getServices().sound : nullptr)
		sounds->stop(nameIdOf("AlmostEnd"), 0);
	// The nodes belong to the tree; only the screen's own lists go.
	m_shownNotices.clear();
	m_tooltipTitle = core::stringw();
	m_infoGoalBoxList.clear();
	m_goalBoxes.clear();
	m_pendingAchievements.clear();
}

void GGamePlayScene::releaseLevelSceneManager()
{
	SceneManager* manager = m_levelManagerInScene;
	m_levelManagerInScene = nullptr;
	if (!manager || !m_internalScene || manager->getParent() != m_internalScene)
		return;
	// Kept alive across the removal: the game holds it, but the removal must not be its last hold.
	const CRefHolder<SceneManager> hold(manager);
	m_internalScene->removeChild(manager);
	// The removal cleared the scene links below the manager; its level keeps running in it.
	if (SceneNode* level = manager->getActiveScene())
		level->attachToScene(manager, level);
}

const EventMap& GGamePlayScene::getClassEventMap()
{
	static const EventMap& map = *new EventMap(makeEventMap(GBaseSceneNode::getClassEventMap(),
		{
			eventMapEntry<&GGamePlayScene::onLevelCompletedMessage>(),
			eventMapEntry<&GGamePlayScene::onDayPassed>(),
			eventMapEntry<&GGamePlayScene::onBuildingSelectionChanged>(),
			EventMapEntry(GAME_MESSAGE_UNUSED_4099, &callEventMethod<&GGamePlayScene::onUnusedMessage>),
			eventMapEntry<&GGamePlayScene::onLevelStateChanged>(),
			eventMapEntry<&GGamePlayScene::onConstructionDone>(),
			eventMapEntry<&GGamePlayScene::onFeatureIncome>(),
			eventMapEntry<&GGamePlayScene::onResourcesReturned>(),
		}));
	return map;
}

// ---------------------------------------------------------------------------------------------
// Binding.

SSceneTable<SBoundChild> GGamePlayScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GGamePlayScene::m_internalScene>("", "InternalGamePlayScene"),
		boundChild<&GGamePlayScene::m_gameMenu>("InternalGamePlayScene", "GameMenu"),
		boundChild<&GGamePlayScene::m_moneyNode>(GAME_MENU, "MoneyNode"),
		boundChild<&GGamePlayScene::m_moneyText>("InternalGamePlayScene/GameMenu/MoneyNode", "MoneyText"),
		boundChild<&GGamePlayScene::m_incomeText>("InternalGamePlayScene/GameMenu/MoneyNode", "IncomeText"),
		boundChild<&GGamePlayScene::m_dayBar>("InternalGamePlayScene/GameMenu/MoneyNode", "ProgressBar"),
		boundChild<&GGamePlayScene::m_ratingNode>(GAME_MENU, "RatingNode"),
		boundChild<&GGamePlayScene::m_ratingText>("InternalGamePlayScene/GameMenu/RatingNode", "ProgressBarText"),
		boundChild<&GGamePlayScene::m_ratingBar>("InternalGamePlayScene/GameMenu/RatingNode", "ProgressBar"),
		boundChild<&GGamePlayScene::m_ratingStars, 0>("InternalGamePlayScene/GameMenu/RatingNode", "Star1"),
		boundChild<&GGamePlayScene::m_ratingStars, 1>("InternalGamePlayScene/GameMenu/RatingNode", "Star2"),
		boundChild<&GGamePlayScene::m_ratingStars, 2>("InternalGamePlayScene/GameMenu/RatingNode", "Star3"),
		boundChild<&GGamePlayScene::m_ratingStars, 3>("InternalGamePlayScene/GameMenu/RatingNode", "Star4"),
		boundChild<&GGamePlayScene::m_ratingStars, 4>("InternalGamePlayScene/GameMenu/RatingNode", "Star5"),
		boundChild<&GGamePlayScene::m_ratingStars, 5>("InternalGamePlayScene/GameMenu/RatingNode", "Star6"),
		boundChild<&GGamePlayScene::m_timeNode>(GAME_MENU, "TimeNode"),
		boundChild<&GGamePlayScene::m_ellipse>("InternalGamePlayScene/GameMenu/TimeNode", "Ellipse"),
		boundChild<&GGamePlayScene::m_timeText>("InternalGamePlayScene/GameMenu/TimeNode", "TimeText"),
		boundChild<&GGamePlayScene::m_targetTimeText>("InternalGamePlayScene/GameMenu/TimeNode", "TargetTimeText"),
		boundChild<&GGamePlayScene::m_longArrow>("InternalGamePlayScene/GameMenu/TimeNode", "LongArrow"),
		boundChild<&GGamePlayScene::m_goalsNode>(GAME_MENU, "GoalsNode"),
		boundChild<&GGamePlayScene::m_actionsTabScene>(GAME_MENU, "ActionsTabScene"),
		boundChild<&GGamePlayScene::m_tabs, 0>(TABS, "Tab1"),
		boundChild<&GGamePlayScene::m_tabs, 1>(TABS, "Tab2"),
		boundChild<&GGamePlayScene::m_tabs, 2>(TABS, "Tab3"),
		boundChild<&GGamePlayScene::m_tabs, 3>(TABS, "Tab4"),
		boundChild<&GGamePlayScene::m_tabs, 4>(TABS, "Tab5"),
		boundChild<&GGamePlayScene::m_tabs, 5>(TABS, "Tab6"),
		boundChild<&GGamePlayScene::m_tabs, 6>(TABS, "Tab7"),
		boundChild<&GGamePlayScene::m_tabs, 7>(TABS, "Tab8"),
		boundChild<&GGamePlayScene::m_tabs, 8>(TABS, "Tab9"),
		boundChild<&GGamePlayScene::m_tabs, 9>(TABS, "Tab10"),
		boundChild<&GGamePlayScene::m_hotelsBuildList>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab1",
			"HotelsBuildList"),
		boundChild<&GGamePlayScene::m_joysBuildList>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab3",
			"JoysBuildList"),
		boundChild<&GGamePlayScene::m_factoriesBuildList>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab2",
			"FactoriesBuildList"),
		boundChild<&GGamePlayScene::m_tab4Progress>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab4",
			"ProgressNode"),
		boundChild<&GGamePlayScene::m_tab4Buttons>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab4",
			"ButtonsNode"),
		boundChild<&GGamePlayScene::m_tab4Hint>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab4", "HintText"),
		boundChild<&GGamePlayScene::m_tab5Buttons>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab5",
			"ButtonsNode"),
		boundChild<&GGamePlayScene::m_tab5Progress>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab5",
			"ProgressNode"),
		boundChild<&GGamePlayScene::m_tab5Hint>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab5", "HintText"),
		boundChild<&GGamePlayScene::m_tab6Progress>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab6",
			"ProgressNode"),
		boundChild<
			&GGamePlayScene::m_tab6ProgressHint>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab6/ProgressNode",
			"HintText"),
		boundChild<&GGamePlayScene::m_tab6Hint>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab6", "HintText"),
		boundChild<&GGamePlayScene::m_infoRatingStars,
			0>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8/RatingNode", "Star1"),
		boundChild<&GGamePlayScene::m_infoRatingStars,
			1>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8/RatingNode", "Star2"),
		boundChild<&GGamePlayScene::m_infoRatingStars,
			2>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8/RatingNode", "Star3"),
		boundChild<&GGamePlayScene::m_infoRatingStars,
			3>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8/RatingNode", "Star4"),
		boundChild<&GGamePlayScene::m_infoRatingStars,
			4>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8/RatingNode", "Star5"),
		boundChild<&GGamePlayScene::m_infoRatingStars,
			5>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8/RatingNode", "Star6"),
		boundChild<&GGamePlayScene::m_infoGoalBoxes, 0>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8/GoalsNode",
			"Goal1"),
		boundChild<&GGamePlayScene::m_infoGoalBoxes, 1>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8/GoalsNode",
			"Goal2"),
		boundChild<&GGamePlayScene::m_infoGoalBoxes, 2>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8/GoalsNode",
			"Goal3"),
		boundChild<&GGamePlayScene::m_infoGoalBoxes, 3>("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8/GoalsNode",
			"Goal4"),
		boundChild<&GGamePlayScene::m_materialsAmountText>(GAME_MENU, "MaterialsAmountTabText"),
		boundChild<&GGamePlayScene::m_workersAmountText>(GAME_MENU, "WorkersAmountTabText"),
		boundChild<&GGamePlayScene::m_incomeGuestsInfo>(GAME_MENU, "IncomeGuestsInfoNode"),
		boundChild<&GGamePlayScene::m_guestsInfo>(GAME_MENU, "GuestsInfoNode"),
		boundChild<&GGamePlayScene::m_materialsWorkersTooltip>(GAME_MENU, "MaterialsWorkersTooltipNode"),
		boundChild<&GGamePlayScene::m_workersInfo>(GAME_MENU, "WorkersInfoNode"),
		boundChild<&GGamePlayScene::m_moneyInfo>(GAME_MENU, "MoneyInfoNode"),
		boundChild<&GGamePlayScene::m_featureInfo>(GAME_MENU, "FeatureInfoNode"),
	};
	return CHILDREN;
}

SSceneTable<SButtonAction> GGamePlayScene::getButtonActions() const
{
	// The screen's commands; a press not in the table goes on up.
	static const SButtonAction BUTTONS[] = {
		buttonAction<&GGamePlayScene::openInGameMenu>("MenuButton"),
		buttonAction<&GGamePlayScene::openHelp>("HelpButton"),
		buttonAction<&GGamePlayScene::showHotelsTab>("HotelsButton"),
		buttonAction<&GGamePlayScene::showFactoriesTab>("FactoriesButton"),
		buttonAction<&GGamePlayScene::showJoysTab>("JoysButton"),
		buttonAction<&GGamePlayScene::backToBuild>("BackToBuildButton"),
		buttonAction<&GGamePlayScene::destroySelected>("DestroyButton"),
		buttonAction<&GGamePlayScene::upgradeSelected>("UpgradeButton"),
		buttonAction<&GGamePlayScene::abortSelected>("AbortButton"),
		buttonAction<&GGamePlayScene::repairSelected>("RepairButton"),
		buttonAction<&GGamePlayScene::cleanSelected>("CleanButton"),
		buttonAction<&GGamePlayScene::toggleSaleOfSelected>("SellButton"),
		buttonAction<&GGamePlayScene::buySelected>("BuyButton"),
		buttonAction<&GGamePlayScene::acceptSellOffer>("AcceptSellOfferButton"),
		buttonAction<&GGamePlayScene::declineSellOffer>("DeclineSellOfferButton"),
		buttonAction<&GGamePlayScene::skipTutorial>("SkipTutorialButton"),
		buttonAction<&GGamePlayScene::openGoals>("GoalsButton"),
		buttonAction<&GGamePlayScene::customServe>("CustomServeButton"),
		buttonAction<&GGamePlayScene::activateFeature1>("ActiveFeature1Button"),
		buttonAction<&GGamePlayScene::activateFeature2>("ActiveFeature2Button"),
		buttonAction<&GGamePlayScene::activateFeature3>("ActiveFeature3Button"),
	};
	return BUTTONS;
}

void GGamePlayScene::onInit()
{
	GBaseSceneNode::onInit();
	m_goalBoxes.set_used(0);
	if (m_goalsNode)
		for (BaseNode* child : levelservices::items(m_goalsNode->getChildren()))
			if (CheckBoxNode* box = nodeCast<CheckBoxNode>(child))
				m_goalBoxes.push_back(box);
	m_infoGoalBoxList.set_used(0);
	for (CheckBoxNode* box : m_infoGoalBoxes)
		m_infoGoalBoxList.push_back(box);
}

BaseNode* GGamePlayScene::getTooltip(const c8* name) const
{
	const core::stringc wanted(name);
	if (wanted == "MaterialsWorkersTooltipNode")
		return m_materialsWorkersTooltip;
	if (wanted == "WorkersInfoNode")
		return m_workersInfo;
	if (wanted == "MoneyInfoNode")
		return m_moneyInfo;
	if (wanted == "FeatureInfoNode")
		return m_featureInfo;
	if (wanted == "IncomeGuestsInfoNode")
		return m_incomeGuestsInfo;
	if (wanted == "GuestsInfoNode")
		return m_guestsInfo;
	return nullptr;
}

core::array<const BaseNode*> GGamePlayScene::getLevelPages() const
{
	core::array<const BaseNode*> pages;
	for (const u32 tab : {TAB_MATERIALS, TAB_WORKERS, TAB_LEVEL_INFO})
		if (m_tabs[tab])
			pages.push_back(m_tabs[tab]);
	return pages;
}

// ---------------------------------------------------------------------------------------------
// Loading a level.

bool GGamePlayScene::loadLevel(const core::stringc& levelFolder, GGameLevelScene* level)
{
	if (levelFolder.empty() || !level)
	{
		logError("The gameplay screen was given no level to load", levelFolder.c_str());
		return false;
	}
	if (!m_internalScene)
	{
		logError("The gameplay screen has no \"InternalGamePlayScene\"", levelFolder.c_str());
		return false;
	}
	IGGame* game = currentGame();
	SceneManager* levelManager = game ? game->getLevelSceneManager() : nullptr;
	if (!levelManager)
	{
		logError("The gameplay screen has no game or no level scene manager", levelFolder.c_str());
		return false;
	}
	// The loading scene hands the level over before the screen is opened: until then the screen
	// reaches the program's services and templates through the game's first scene manager.
	SceneManager* menus = game->getSceneManager();
	ISceneManager* manager = getSceneManager() ? getSceneManager() : menus;
	const SServices& services = manager ? manager->getServices() : getServices();
	CProfile* player = activeProfile(services);
	if (!player)
	{
		logError("The gameplay screen has no active player to play the level", levelFolder.c_str());
		return false;
	}
	CFileSystem* files = services.device ? services.device->getFileSystem() : nullptr;
	const core::stringc configurationFile = levelFolder + "LevelConfiguration.xml";
	CRefHolder<IXMLReader> reader;
	if (files && files->existFile(configurationFile, true))
		reader = adoptRef(files->createXMLReader(configurationFile));
	if (!reader)
	{
		logError("Unable to find configuration for the level", levelFolder.c_str());
		return false;
	}
	const CRefHolder<GLevelConfiguration> configuration = adoptRef(new GLevelConfiguration);
	configuration->read(reader.get());
	reader = CRefHolder<IXMLReader>();

	// A second level on the same screen starts from a clean slate: the old tutorial leaves its
	// receivers, and nothing of the old level is pointed at any more.
	endTutorial();
	m_hoveredBuilding = nullptr;
	m_previewPlace = nullptr;
	m_previewType = nullptr;
	m_shownFeatureIndex = -1;
	m_noticeCountdown = 0;
	m_noticeAwayMs = 0;
	m_shownNotices.clear();
	m_objectivesShown = false;
	m_tutorialStarted = false;
	m_almostEndPlaying = false;
	m_pendingAchievements.set_used(0);
	m_completedSceneOpened = false;
	m_levelWon = false;
	m_shownClockSecond = -1;

	if (GLevelScores* scores = game->getLevelScores())
	{
		const GLevelScore& score = scores->getScore(core::stringc("level") + core::stringc(configuration->getName()));
		configuration->setLevelTime(score.time);
		configuration->setScore(score.score);
		configuration->setExpertScore(score.expertScore);
	}

	const CRefHolder<GLevelPaths> paths = adoptRef(new GLevelPaths);
	const core::stringc pathsFile = levelFolder + "LevelPaths.xml";
	if (files->existFile(pathsFile, true))
		if (const CRefHolder<IXMLReader> pathsReader = adoptRef(files->createXMLReader(pathsFile)))
			paths->load(pathsReader.get());

	m_levelScene.assign(level);

	const bool tutorial = player->getBool(PROFILE_SHOW_TUTORIAL_ON) &&
		player->getInt(PROFILE_SHOW_TUTORIAL_LEVEL) < player->getInt(PROFILE_LEVEL_INDEX);
	const bool tips = player->getBool(PROFILE_SHOW_TIPS_ON);
	BaseNode* templates = menus ? menus->getTemplateCollectionNode() : nullptr;
	if (tutorial || tips)
	{
		const core::stringc tutorialFile = levelFolder + "Tutorial.xml";
		if (files->existFile(tutorialFile, true))
			if (const CRefHolder<IXMLReader> tutorialReader = adoptRef(files->createXMLReader(tutorialFile)))
			{
				m_tutorial = adoptRef(new GTutorialController(m_internalScene, templates));
				m_tutorial->load(tutorialReader.get(), level);
				// The level's own tabs belong to no building: a hint about one building's page holds
				// nothing back there.
				m_tutorial->setLevelPages(getLevelPages());
				// What the buttons the tutorial asks for bring: a hint whose press shows so already goes on.
				m_tutorial->setPressResults({
					{nameId("HotelsButton"), m_tabs[TAB_HOTELS], false},
					{nameId("FactoriesButton"), m_tabs[TAB_FACTORIES], false},
					{nameId("JoysButton"), m_tabs[TAB_JOYS], false},
					{nameId("UpgradeButton"), nullptr, true},
				});
				if (!tutorial)
					m_tutorial->skipTutorialHints();
				if (!tips)
					m_tutorial->skipTips();
				m_tutorial->setHeldBackListener([this](BaseNode* node) { forgetHeldBackPress(node); });
				addPreListener(m_tutorial.get());
				level->addPreListener(m_tutorial.get());
				if (m_actionsTabScene)
					m_actionsTabScene->addPreListener(m_tutorial.get());
				for (GBuildingNode* building : levelservices::items(level->getBuildings()))
					if (building)
						building->addPreListener(m_tutorial.get());
			}
	}

	if (m_ratingNode)
		m_ratingNode->setVisible(configuration->isRatingOn());
	if (m_timeText)
		m_timeText->setVisible(configuration->isClockOn());
	if (m_ellipse)
		m_ellipse->setAngle1(0);

	if (!m_noticeWindow)
	{
		TemplateCollectionNode* collection = nodeCast<TemplateCollectionNode>(templates);
		BaseNode* windowTemplate = collection ? collection->getTemplate(nameIdOf("NoticeWindow")) : nullptr;
		if (windowTemplate)
			m_noticeWindow = windowTemplate->clone(m_internalScene, manager);
		if (m_noticeWindow)
		{
			const CRefHolder<CEventNodeAttached> attached = adoptRef(new CEventNodeAttached(manager));
			m_noticeWindow->routeEvent(ROUTE_SELF_DOWN, attached.get());
			m_noticeWindow->setVisible(false);
			m_noticeWindow->setPosition(core::vector3df(NOTICE_X, NOTICE_Y, NOTICE_Z));
			m_noticeListener = adoptRef(new CNoticeListener(m_noticeWindow));
			m_internalScene->addPreListener(m_noticeListener.get());
		}
	}

	level->setBuildingsConfiguration(game->getBuildings());
	level->setLevelConfiguration(configuration.get());
	const CRefHolder<GLevelUpgradeEffects> effects = adoptRef(new GLevelUpgradeEffects);
	effects->build(game->getUpgrades(), configuration.get(), player->getInt(PROFILE_LEVEL_INDEX), player);
	level->setLevelUpgradeEffects(effects.get());
	level->setLevelPaths(paths.get());
	level->setPaused(false);

	levelManager->setActiveScene(level, -1);
	return true;
}

void GGamePlayScene::endTutorial()
{
	if (!m_tutorial)
		return;
	GTutorialController* controller = m_tutorial.get();
	removePreListener(controller);
	if (m_levelScene)
	{
		m_levelScene->removePreListener(controller);
		for (GBuildingNode* building : levelservices::items(m_levelScene->getBuildings()))
			if (building)
				building->removePreListener(controller);
	}
	if (m_actionsTabScene)
		m_actionsTabScene->removePreListener(controller);
	controller->setHeldBackListener(nullptr);
	controller->stop();
	m_tutorial = CRefHolder<GTutorialController>();
}

// ---------------------------------------------------------------------------------------------
// Build and goal lists.

ListNode* GGamePlayScene::buildList(s32 kind) const
{
	switch (kind)
	{
	case LIST_HOTELS:
		return m_hotelsBuildList;
	case LIST_FACTORIES:
		return m_factoriesBuildList;
	case LIST_JOYS:
		return m_joysBuildList;
	default:
		return nullptr;
	}
}

void GGamePlayScene::fillHotelsBuildList()
{
	fillBuildList(m_hotelsBuildList, m_tabs[TAB_HOTELS], LIST_HOTELS);
}

void GGamePlayScene::fillJoysBuildList()
{
	fillBuildList(m_joysBuildList, m_tabs[TAB_JOYS], LIST_JOYS);
}

void GGamePlayScene::fillFactoriesBuildList()
{
	fillBuildList(m_factoriesBuildList, m_tabs[TAB_FACTORIES], LIST_FACTORIES);
}

void GGamePlayScene::fillBuildList(ListNode* list, BaseNode* page, u32 kind)
{
	if (!m_levelScene || !page || !list)
		return;
	const GLevelConfiguration* configuration = m_levelScene->getLevelConfiguration();
	const IGLevelUpgradeEffects* allowed = m_levelScene->getLevelUpgradeEffects();
	const GBuildingsConfiguration* buildings = m_levelScene->getBuildingsConfiguration();
	if (!configuration || !allowed || !buildings)
		return;
	const gbuildlists::STable& table = gbuildlists::table(kind);
	list->setItemCount(table.count);
	CContentManager* content = getServices().content;
	for (u32 i = 0; i < table.count; ++i)
	{
		GBuildingConfiguration* type = buildings->getBuilding(nameIdOf(table.entries[i].type));
		if (!type)
			continue;
		if (allowed->isBuildingAllowed(type->Name))
		{
			list->setItemTemplateName(i, type->ButtonTemplate);
			list->setItemObject(i, type);
			list->setItemEnabled(i, true);
			continue;
		}
		CRefHolder<CAtlasTexture> locked;
		if (content)
			locked = adoptRef(static_cast<CAtlasTexture*>(content->getContent(CONTENT_TYPE_ATLAS_TEXTURE,
				core::stringc(LOCKED_IMAGE_FOLDER) + table.entries[i].lockedImage, true)));
		list->setItemImage(i, 0, locked.get());
		list->setItemTemplateName(i, -1);
		list->setItemObject(i, nullptr);
		// A locked item takes the pointer, so that it can say what it is and why it is locked; having no
		// type, a press on it builds nothing, and its look has no hover or press of its own.
		list->setItemEnabled(i, true);
	}
	list->updateElements();
	updateBuildingTabHint(nullptr);
}

void GGamePlayScene::updateBuildListAvailability(s32 kind)
{
	ListNode* list = buildList(kind);
	if (!list || !configurationOf(m_levelScene.get()))
		return;
	for (u32 i = 0; i < list->getItemCount(); ++i)
	{
		const GBuildingConfiguration* type = dynamic_cast<const GBuildingConfiguration*>(list->getItemObject(i));
		if (!type)
			continue;
		const bool enabled = buildBlocks(type) == 0;
		const bool changed = enabled != list->isItemEnabled(i);
		list->setItemEnabled(i, enabled);
		// A tile that changes under a resting pointer says at once whether it builds, and why not.
		const s32 element = list->itemToElement(static_cast<s32>(i));
		const ControlNode* tile =
			changed && element >= 0 ? nodeCast<ControlNode>(list->getElement(static_cast<u32>(element))) : nullptr;
		if (tile && tile->isHovered() && isShownOnPanel(list))
			previewBuildListItem(list, static_cast<s32>(i));
	}
	list->updateElements();
}

GLevelObjectiveList* GGamePlayScene::objectives() const
{
	const GLevelConfiguration* configuration = configurationOf(m_levelScene.get());
	return configuration ? configuration->getObjectives() : nullptr;
}

void GGamePlayScene::refreshGoalLists()
{
	if (!configurationOf(m_levelScene.get()))
		return;
	fillGoalList(m_goalBoxes, objectives(), true);
	fillGoalList(m_infoGoalBoxList, objectives(), false);
}

void GGamePlayScene::fillGoalList(const core::array<CheckBoxNode*>& boxes, const GLevelObjectiveList* list,
	bool withProgress)
{
	const u32 count = list ? list->size() : 0;
	// The running y starts at the first box laid out, wherever that is in the list.
	bool started = false;
	f32 y = 0.f;
	u32 j = 0;
	for (; j < boxes.size() && j < count; ++j)
	{
		CheckBoxNode* box = boxes[j];
		const GLevelObjective* objective = list->get(j);
		if (!box || !objective)
			continue;
		box->setVisible(true);
		core::stringw text = objective->getDisplayName(box, true);
		if (withProgress)
			text += core::stringw(L" (") + objective->getProgressText(m_levelScene.get()) + L")";
		box->setText(text);
		ControlNode* root = box->getTemplateRoot();
		TextNode* label = root ? nodeCast<TextNode>(root->findChildByNameId(nameIdOf("Text"), 1)) : nullptr;
		if (!label)
			continue;
		if (!started)
		{
			y = box->getPosition().Y;
			started = true;
		}
		else
		{
			const core::vector3df position = box->getPosition();
			box->setPosition(core::vector3df(position.X, y, position.Z));
		}
		y += label->getTextHeight() + 1.f + (withProgress ? 0.f : 3.f);
	}
	for (; j < boxes.size(); ++j)
		if (boxes[j])
			boxes[j]->setVisible(false);
}

void GGamePlayScene::updateGoalChecks()
{
	GLevelObjectiveList* list = objectives();
	if (!list)
		return;
	for (u32 i = 0; i < list->size(); ++i)
	{
		const GLevelObjective* objective = list->get(i);
		if (!objective)
			continue;
		const bool met = objective->isComplete(m_levelScene.get());
		if (i < m_goalBoxes.size() && m_goalBoxes[i])
		{
			core::stringw text = objective->getDisplayName(m_goalBoxes[i], true);
			if (!met)
				text += core::stringw(L" (") + objective->getProgressText(m_levelScene.get()) + L")";
			m_goalBoxes[i]->setText(text);
			m_goalBoxes[i]->setChecked(met);
		}
		if (i < INFO_GOAL_COUNT && m_infoGoalBoxes[i])
			m_infoGoalBoxes[i]->setChecked(met);
	}
}

// ---------------------------------------------------------------------------------------------
// Update.

bool GGamePlayScene::onTimer(u32 step)
{
	return update(step);
}

bool GGamePlayScene::isActiveScene() const
{
	const ISceneManager* manager = getSceneManager();
	return manager && manager->getActiveScene() == this;
}

bool GGamePlayScene::update(u32 step)
{
	GBaseSceneNode::onTimer(step);
	m_refusedMark.advance(step);
	// The tutorial a win stopped goes at the first update after it, whatever is on top by then.
	if (m_levelWon && m_tutorial)
		endTutorial();
	const ISceneManager* manager = getSceneManager();
	if (manager && manager->getActiveScene() && manager->getActiveScene() != this)
		return true;
	const SServices& services = getServices();

	if (m_elapsedTime >= 2000 && !m_musicStarted)
	{
		if (services.sound && m_musicCue >= 0)
			services.sound->play(m_musicCue, true, 0);
		m_musicStarted = true;
	}

	if (m_pendingStep != STEP_NONE)
	{
		const s32 pending = m_pendingStep;
		m_pendingStep = STEP_NONE;
		runPendingStep(pending);
		return true;
	}
	// Achievements earned while the screen was covered show now that it is on top again.
	if (!m_pendingAchievements.empty() && showNextAchievement())
		return true;

	if (m_levelScene && services.dictionary)
	{
		updateClock();
		if (m_dayBar)
			if (const GLevelConfiguration* configuration = m_levelScene->getLevelConfiguration())
			{
				m_dayBar->setMaxValue(static_cast<f32>(configuration->getDayLength()));
				m_dayBar->setValue(m_levelScene->getEconomy().getDayTime());
			}
		if (const GBuildingNode* selected = selectedBuilding())
		{
			// A feature the type lacks reads as never ready: only the type's own count.
			bool moving = selected->getWorkCode() != GBuildingNode::WORK_NONE;
			const u32 features = selected->getType() ? selected->getType()->ActiveFeatures.size() : 0;
			for (u32 i = 0; i < features && i < 2; ++i)
				moving = moving || selected->getFeatureState(static_cast<s32>(i)) != GFeatureState::READY;
			// Only the bar and the gauges move here: what changes the page's buttons is a work or feature
			// that starts or ends, which the level tells, and whose refresh follows the pointer.
			if (moving)
				updateOwnedBuildingTab();
		}
		if (m_levelScene->isMaterialsDeliveryPending())
			updateMaterialsTab();
		if (m_levelScene->isWorkersTrainingPending())
			updateWorkersTab();
	}

	// Before its start (when the objectives panel has closed) the tutorial stands still: an update
	// would end hints that never began and begin the next one before the start begins it again.
	if (m_tutorial && m_tutorialStarted && !m_tutorial->update(step))
		endTutorial();

	updateNotices(step);
	return true;
}

void GGamePlayScene::runPendingStep(s32 step)
{
	switch (step)
	{
	case STEP_OBJECTIVES:
	{
		bool pushed = false;
		if (SceneNode* panel = loadPanel(OBJECTIVES_SCENE_FILE, NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE))
		{
			static_cast<GLevelObjectivesScene*>(panel)->setLevelScene(m_levelScene.get());
			pushed = pushScene(panel);
			panel->drop();
		}
		m_objectivesShown = true;
		// Without the panel nothing comes back to start the tutorial: it starts at the next update.
		if (!pushed)
			m_pendingStep = STEP_TUTORIAL;
		break;
	}
	case STEP_TUTORIAL:
		if (m_objectivesShown && !m_tutorialStarted)
		{
			m_tutorialStarted = true;
			if (m_tutorial)
				m_tutorial->start();
		}
		break;
	case STEP_COMPLETION:
		if (!showNextAchievement() && m_levelWon)
			openLevelCompletedScene();
		break;
	default:
		break;
	}
}

void GGamePlayScene::updateClock()
{
	const GLevelConfiguration* configuration = m_levelScene->getLevelConfiguration();
	if (!m_longArrow || !configuration || !configuration->isClockOn())
		return;
	const f64 limit = static_cast<f64>(configuration->getLevelTime()) * 1000.0;
	const f64 elapsed = m_levelScene->getEconomy().getElapsed();
	f64 fraction = 0.0;
	s64 remaining = 0;
	if (configuration->getLevelTime() > 0)
	{
		fraction = elapsed / limit;
		if (fraction > 1.0)
			fraction = 1.0;
		remaining = static_cast<s64>(std::floor(limit - elapsed + 0.5));
	}
	m_longArrow->setRotation(core::vector3df(0.f, 0.f, static_cast<f32>(360.0 * fraction)));
	showClockTime(m_levelScene->getEconomy().getElapsedMs());
	CSoundManager* sounds = getServices().sound;
	if (remaining >= 0)
	{
		if (remaining < ALMOST_END_MS && !m_almostEndPlaying)
		{
			if (sounds)
				sounds->play(nameIdOf("AlmostEnd"), false, 0);
			m_almostEndPlaying = true;
		}
	}
	else if (m_almostEndPlaying)
	{
		if (sounds)
		{
			sounds->stop(nameIdOf("AlmostEnd"), 0);
			sounds->play(nameIdOf("TimeOver"), false, 0);
		}
		m_almostEndPlaying = false;
	}
	if (m_ellipse)
		m_ellipse->setAngle1(static_cast<s32>(360.0 * fraction));
}

void GGamePlayScene::showClockTime(u32 elapsedMs)
{
	// The text changes once a second; formatting it only then keeps the update free of allocations.
	if (m_timeText && static_cast<s64>(elapsedMs / 1000u) != m_shownClockSecond)
	{
		m_shownClockSecond = elapsedMs / 1000u;
		m_timeText->setText(formatTimeMinutesSeconds(elapsedMs));
	}
}

void GGamePlayScene::onCollected()
{
	m_noticeGuard.frameDrawn();
}

void GGamePlayScene::updateNotices(u32 step)
{
	m_noticeGuard.advance(step);
	const GLevelConfiguration* configuration = configurationOf(m_levelScene.get());
	if (!m_noticeWindow || !configuration)
		return;
	// A tutorial hint on screen keeps the notices away; one that was up comes back after it.
	BaseNode* hintWindow = m_tutorial ? m_tutorial->getWindow() : nullptr;
	if (hintWindow && hintWindow->isVisible())
	{
		if (m_noticeWindow->isVisible() && m_noticeCountdown > 0)
		{
			m_noticeCountdown = 0;
			m_noticeWindow->enterState(nameNavFrom(), nullptr, -1);
			if (!m_shownNotices.empty())
				m_shownNotices.erase(m_shownNotices.size() - 1);
		}
		return;
	}
	// The first levels leave the player to find the goals alone, but never leave met goals
	// unexplained: what still holds the level back is always told.
	const bool told = configuration->getLevelNumber() > 2 || m_levelScene->areObjectivesMet();
	static const core::stringw none;
	const core::stringw& notice = told ? m_levelScene->getCompletionHint() : none;
	if (notice.empty())
	{
		if (m_noticeWindow->isVisible())
		{
			m_noticeCountdown = 0;
			m_noticeWindow->enterState(nameNavFrom(), nullptr, -1);
		}
		return;
	}
	bool shownBefore = false;
	for (const core::stringw& shown : levelservices::items(m_shownNotices))
		shownBefore = shownBefore || shown == notice;
	TextNode* text = nodeCast<TextNode>(m_noticeWindow->findChildByNameId(nameIdOf("Text"), 1));
	if (m_levelScene->areObjectivesMet())
	{
		// Every goal is met and this is all that holds the level: the player must not be left waiting
		// without a word. It stays up, follows a change of reason, and comes back after a press sent it
		// away.
		if (m_noticeWindow->isVisible() && m_noticeCountdown > 0)
		{
			m_noticeCountdown = NOTICE_SHOWN_MS;
			m_noticeAwayMs = 0;
			if (text && text->getText() != notice)
			{
				text->setText(notice);
				// A new text in the box up is a new box all the same.
				m_noticeGuard.boxShown();
			}
			if (!shownBefore)
				m_shownNotices.push_back(notice);
			return;
		}
		m_noticeAwayMs += static_cast<s32>(step);
		if (shownBefore && m_noticeAwayMs < NOTICE_RETURN_MS)
			return;
		m_noticeAwayMs = 0;
	}
	else
	{
		m_noticeCountdown -= static_cast<s32>(step);
		if (m_noticeCountdown > 0)
			return;
		if (m_noticeWindow->isVisible())
		{
			m_noticeCountdown = NOTICE_PAUSE_MS;
			m_noticeWindow->enterState(nameNavFrom(), nullptr, -1);
			return;
		}
		if (shownBefore)
			return;
	}
	playCue("TutorialWindow");
	m_noticeCountdown = NOTICE_SHOWN_MS;
	m_noticeGuard.boxShown();
	m_noticeWindow->setVisible(true);
	m_noticeWindow->enterState(nameNavTo(), nullptr, -1);
	if (text)
		text->setText(notice);
	if (!shownBefore)
		m_shownNotices.push_back(notice);
}

// ---------------------------------------------------------------------------------------------
// Switches, focus and keys.

void GGamePlayScene::pauseLevel(bool pause)
{
	if (CSoundManager* sounds = getServices().sound)
		sounds->pauseGroup(pause, LEVEL_SOUND_GROUP);
}

void GGamePlayScene::runLevelTimers(bool running)
{
	if (ITimerManager* timers = m_levelScene ? m_levelScene->getSceneTimerManager() : nullptr)
		timers->setRunning(running);
}

void GGamePlayScene::stopLevel()
{
	runLevelTimers(false);
	pauseLevel(true);
}

const GBuildingConfiguration* GGamePlayScene::getHoveredType() const
{
	if (m_hoveredBuilding)
		return m_hoveredBuilding->getType();
	return m_previewPlace ? m_previewType : nullptr;
}

bool GGamePlayScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	m_switchedIn = false;
	if (event->getTo() == this)
	{
		CSoundManager* sounds = getServices().sound;
		if (sounds)
		{
			sounds->pauseGroup(false, LEVEL_SOUND_GROUP);
			sounds->stop(nameIdOf("MenuMusic"), 0);
		}
		const GLevelConfiguration* configuration = configurationOf(m_levelScene.get());
		if (configuration)
			m_musicCue =
				nameIdOf((core::stringc("GameMusicSetting") + core::stringc(configuration->getSettingIndex())).c_str());
		if (event->isForward())
		{
			IGGame* game = currentGame();
			SceneManager* levelManager = game ? game->getLevelSceneManager() : nullptr;
			if (levelManager && m_internalScene)
			{
				if (levelManager->getParent() != m_internalScene)
				{
					const CRefHolder<SceneManager> hold(levelManager);
					if (BaseNode* parent = levelManager->getParent())
						parent->removeChild(levelManager);
					m_internalScene->insertChild(levelManager, nullptr);
				}
				m_levelManagerInScene = levelManager;
				if (m_levelScene)
					m_levelScene->attachToScene(levelManager, m_levelScene.get());
			}
			m_musicStarted = false;
		}
		updateBuildCategoryButtons();
		fillHotelsBuildList();
		fillJoysBuildList();
		fillFactoriesBuildList();
		fillBuyMaterialsList();
		fillTrainWorkersList();
		refreshGoalLists();
		updateBuildingTabHint(nullptr);
		updateBuildingPlaceHint(nullptr);
		update(0);
		onLevelStateChanged(nullptr);
		if (configuration && m_targetTimeText)
			m_targetTimeText->setText(formatTimeMinutesSeconds(
				configuration->getLevelTime() > 0 ? static_cast<u32>(configuration->getLevelTime()) * 1000u : 0u));
		if (m_timeText)
			m_timeText->setText(formatTimeMinutesSeconds(0));
		m_shownClockSecond = 0;
		return true;
	}
	if (event->getFrom() == this)
	{
		stopLevel();
		// The scene laid over the screen (the menu) takes the pointer and sends the screen no move: the
		// button under the pointer would keep its hover, and its tooltip would stay beside that scene.
		if (m_hintedButton && m_hintedButton->isHovered())
			dropHintedButton();
		// So would the building under it keep its card and its glow.
		if (GBuildingNode* hovered = m_hoveredBuilding)
		{
			hovered->setHovered(false);
			leaveBuilding(hovered);
		}
	}
	return false;
}

bool GGamePlayScene::onSceneSwitchCompleted(CEventSceneTransitionEnd* event)
{
	if (GBaseSceneNode::onSceneSwitchCompleted(event))
		return true;
	if (event->getTo() == this)
	{
		m_switchedIn = true;
		if (event->isForward())
			m_pendingStep = STEP_OBJECTIVES;
		else if (const SceneNode* from = event->getFrom())
		{
			// A level completed while the panel stood over the screen keeps its results waiting.
			if (from->isOfType(NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE) && m_pendingStep != STEP_COMPLETION)
				m_pendingStep = STEP_TUTORIAL;
			else if (from->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE))
				m_pendingStep = STEP_COMPLETION;
		}
		// A level the tutorial paused stays paused until the tutorial resumes it.
		if (m_levelScene && !m_levelScene->isPaused())
			runLevelTimers(true);
		return true;
	}
	if (event->getFrom() == this)
		stopLevel();
	return false;
}

bool GGamePlayScene::onWindowFocus(CEventSystemFlowActivate* event)
{
	if (GBaseSceneNode::onWindowFocus(event))
		return true;
	if (event->isActive())
		return false;
	pauseLevel(true);
	if (isActiveScene() && m_switchedIn && m_objectivesShown)
		openInGameMenu();
	// No time passes while the window is away, and a scene's way in plays on time: what stands over the
	// screen (the menu opened now, or one still on its way in) shows at once, or every frame drawn
	// meanwhile would show the first key of its way in, where the menu is not seen.
	SceneNode* top = getSceneManager() ? getSceneManager()->getActiveScene() : nullptr;
	if (!top || top->getPreviousScene() != this)
		return false;
	top->stopStateInChildren(nameNavTo());
	// One frame with it, drawn now: an inactive window may not be drawn again for a while.
	IGGame* game = currentGame();
	if (CEventReceiver* receiver = game ? game->getGameReceiver() : nullptr)
	{
		const CRefHolder<CEventSystemFlowDraw> draw = adoptRef(new CEventSystemFlowDraw);
		if (!receiver->onEvent(draw.get()))
			receiver->routeDown(ROUTE_SELF_DOWN, draw.get());
	}
	return false;
}

bool GGamePlayScene::onKeyUp(CEventInputKeyUp* event)
{
	if (GBaseSceneNode::onKeyUp(event))
		return true;
	if (event->Key != KEY_ESCAPE)
		return false;
	openInGameMenu();
	return true;
}

// ---------------------------------------------------------------------------------------------
// Commands.

GBuildingNode* GGamePlayScene::selectedBuilding() const
{
	return m_levelScene ? m_levelScene->getSelectedBuilding() : nullptr;
}

bool GGamePlayScene::isEarlyPressOfNotice(const BaseNode* pressed) const
{
	// Judged by when the press began: one on its way when the notice came up was meant for what lay
	// under it.
	if (!m_noticeWindow || !m_noticeWindow->isVisible() || m_noticeCountdown <= 0 || !m_noticeGuard.isEarly())
		return false;
	for (const BaseNode* node = pressed; node; node = node->getParent())
		if (node == m_noticeWindow)
			return true;
	return false;
}

bool GGamePlayScene::onNodePressedPreview(CEventNodePressedPreview* event)
{
	if (isEarlyPressOfNotice(event->getNode()))
		return true;
	return GBaseSceneNode::onNodePressedPreview(event);
}

bool GGamePlayScene::onNodePressed(CEventNodePressed* event)
{
	logNodeEvent("Node was pressed", event);
	if (refuseDisabledTilePress(event->getNode()))
		return true;
	// It leaves the notice up, and the notice's own button takes nothing of it, nor of the rest of its burst.
	if (isEarlyPressOfNotice(event->getNode()))
	{
		m_noticeGuard.heldBack();
		playCue("ButtonMissed");
		return true;
	}
	if (m_noticeWindow && m_noticeWindow->isVisible() && m_noticeCountdown > 0 && !m_noticeGuard.isEarly())
	{
		m_noticeCountdown = 0;
		m_noticeWindow->enterState(nameNavFrom(), nullptr, -1);
	}
	return runButtonAction(event->getNode());
}

bool GGamePlayScene::onNodeUnfocused(CEventNodeUnfocused* event)
{
	if (GBaseSceneNode::onNodeUnfocused(event))
		return true;
	GBuildingNode* building = nodeCast<GBuildingNode>(event->getFirst() ? event->getFirst() : event->getSecond());
	if (!building)
		return false;
	building->previewServeAreaTint(nullptr);
	return true;
}

void GGamePlayScene::hideNode(BaseNode* node)
{
	if (node)
		node->setVisible(false);
}

void GGamePlayScene::setTab(s32 tab)
{
	if (m_actionsTabScene)
		m_actionsTabScene->setActiveTab(tab, false);
}

void GGamePlayScene::openInGameMenu()
{
	openSceneFile(IN_GAME_MENU_SCENE_FILE, true, nameNavFrom(), nameNavTo());
}

void GGamePlayScene::openHelp()
{
	openSceneFile(HELP_SCENE_FILE, true, nameNavFrom(), nameNavTo());
}

void GGamePlayScene::showBuildTab(s32 tab, s32 kind)
{
	setTab(tab);
	updateBuildListAvailability(kind);
	updateBuildTabHint(kind, m_tabs[tab], nullptr, nullptr);
	followPointer();
}

void GGamePlayScene::backToBuild()
{
	setTab(TAB_EMPTY_PLACE);
	updateBuildingPlaceTab();
	updateBuildingPlaceHint(nullptr);
	followPointer();
}

void GGamePlayScene::destroySelected()
{
	if (m_levelScene && m_levelScene->startDestroy(selectedBuilding()))
		hideNode(m_workersInfo);
}

void GGamePlayScene::upgradeSelected()
{
	if (m_levelScene && m_levelScene->startUpgrade(selectedBuilding()))
		hideNode(m_materialsWorkersTooltip);
}

void GGamePlayScene::abortSelected()
{
	GBuildingNode* selected = selectedBuilding();
	if (!m_levelScene || !selected)
		return;
	const s32 work = selected->getWorkCode();
	if (work != GBuildingNode::WORK_CONSTRUCTION && work != GBuildingNode::WORK_DESTROY &&
		work != GBuildingNode::WORK_REPAIR)
		return;
	selected->abortWork();
	m_hoveredBuilding = nullptr;
	m_previewPlace = nullptr;
	m_previewType = nullptr;
	highlightBuilding(nullptr, nullptr);
	handleSelectionChangeNow();
	m_levelScene->recalculate();
}

void GGamePlayScene::repairSelected()
{
	if (m_levelScene && m_levelScene->startRepair(selectedBuilding()))
		hideNode(m_materialsWorkersTooltip);
}

void GGamePlayScene::cleanSelected()
{
	if (m_levelScene && m_levelScene->startCleaning(selectedBuilding()))
		hideNode(m_materialsWorkersTooltip);
}

void GGamePlayScene::toggleSaleOfSelected()
{
	GBuildingNode* selected = selectedBuilding();
	if (!m_levelScene || !selected || !selected->isOwnedByThePlayer())
		return;
	selected->setForSale(!selected->isForSale());
	m_levelScene->recalculate();
	selected->postSelectionChanged();
}

void GGamePlayScene::buySelected()
{
	GBuildingNode* selected = selectedBuilding();
	if (!m_levelScene || !selected)
		return;
	if (m_levelScene->canAffordPurchase(selected) && m_levelScene->buyBuilding(selected))
	{
		hideNode(m_moneyInfo);
		handleSelectionChangeNow();
	}
}

bool GGamePlayScene::acceptSellOffer()
{
	GBuildingNode* selected = selectedBuilding();
	if (!m_levelScene || !selected || !selected->isOwnedByThePlayer())
		return false;
	if (m_levelScene->sellBuilding(selected))
	{
		handleSelectionChangeNow();
		checkMoneyAchievements();
	}
	return false;
}

bool GGamePlayScene::declineSellOffer()
{
	GBuildingNode* selected = selectedBuilding();
	if (!m_levelScene || !selected || !selected->isOwnedByThePlayer())
		return false;
	selected->declineBuyRequest();
	handleSelectionChangeNow();
	return false;
}

bool GGamePlayScene::skipTutorial()
{
	if (!m_tutorial)
		return false;
	CProfile* player = activeProfile(getServices());
	if (m_tutorial->isCurrentTip())
	{
		m_tutorial->skipTips();
		if (player)
			player->setBool(PROFILE_SHOW_TIPS_ON, false);
	}
	else
	{
		m_tutorial->skipTutorialHints();
		if (player)
			player->setBool(PROFILE_SHOW_TUTORIAL_ON, false);
	}
	if (player)
		player->save();
	if (m_levelScene && m_levelScene->isPaused())
		offerGameMessage(m_levelScene.get(), new GPauseRequestMessage(false));
	return false;
}

bool GGamePlayScene::openGoals()
{
	if (SceneNode* panel = loadPanel(OBJECTIVES_SCENE_FILE, NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE))
	{
		static_cast<GLevelObjectivesScene*>(panel)->setLevelScene(m_levelScene.get());
		pushScene(panel);
		panel->drop();
	}
	return false;
}

void GGamePlayScene::customServe()
{
	if (!m_levelScene)
		return;
	GBuildingNode* selected = selectedBuilding();
	const GBuildingConfiguration* type = selected ? selected->getType() : nullptr;
	if (type && type->Type >= 3)
	{
		if (selected->getAlert() == GBuildingNode::ALERT_UNFINISHED)
		{
			m_levelScene->startRestoring(selected);
			hideNode(m_materialsWorkersTooltip);
		}
		else
		{
			m_levelScene->activateFeature(selected, 0);
			hideNode(m_moneyInfo);
		}
		return;
	}
	// The request answered, the button and its tooltip go.
	if (m_levelScene->startCustomServe(selected))
		hideNode(m_featureInfo);
}

void GGamePlayScene::activateFeature(s32 index)
{
	if (!m_levelScene)
		return;
	// The level tells that the feature started; that refresh follows the pointer.
	m_levelScene->activateFeature(selectedBuilding(), index);
	updateOwnedBuildingTab();
}

void GGamePlayScene::handleSelectionChangeNow()
{
	GBuildingNode* selected = selectedBuilding();
	const CRefHolder<GBuildingSelectionChangedMessage> message =
		adoptRef(new GBuildingSelectionChangedMessage(selected, selected));
	onBuildingSelectionChanged(message.get());
}

SceneNode* GGamePlayScene::loadPanel(const c8* file, s32 kind)
{
	CContentManager* content = need(getServices().content, "content manager");
	if (!content)
		return nullptr;
	CContent* loaded = content->getContent(CONTENT_TYPE_SCENE_NODE, file, true);
	SceneNode* scene = dynamic_cast<SceneNode*>(loaded);
	if (scene && scene->isOfType(kind))
		return scene;
	if (loaded)
		loaded->drop();
	return nullptr;
}

bool GGamePlayScene::pushScene(SceneNode* scene)
{
	return openScene(scene, true, nameNavFrom(), nameNavTo());
}

// ---------------------------------------------------------------------------------------------
// Highlight and the owned building's buttons.

void GGamePlayScene::highlightBuilding(const GBuildingConfiguration* type, GBuildingNode* building)
{
	if (!m_levelScene)
		return;
	for (GBuildingNode* each : levelservices::items(m_levelScene->getBuildings()))
		if (each)
			each->setBodyTint(video::SColor(0xFF000000));
	if (building)
		building->previewServeAreaTint(type);
	GBuildingNode* selected = selectedBuilding();
	if (selected && selected != building && selected->getType())
		selected->previewServeAreaTint(selected->getType());
	if (building)
		building->setBodyTint(video::SColor(0xFF202020));
}

void GGamePlayScene::updateBuildingCommandButtons(GBuildingNode* building, BaseNode* page)
{
	const GBuildingConfiguration* type = building ? building->getType() : nullptr;
	if (!type || !page || !m_levelScene)
		return;
	const GLevelConfiguration* configuration = m_levelScene->getLevelConfiguration();
	const GLevelEconomy& economy = m_levelScene->getEconomy();
	if (ButtonNode* destroy = buttonOn(page, "DestroyButton"))
	{
		destroy->setVisible(type->Level > 0);
		destroy->setEnabled(type->getDestroyWorkersCost(configuration) <= economy.getFreeWorkers());
	}
	// Attractions are not offered for sale, but one up for sale keeps its way off the market.
	updateSellButton(buttonOn(page, "SellButton"), building, false);
	const bool featureActive =
		building->getFeatureState(0) == GFeatureState::ACTIVE || building->getFeatureState(1) == GFeatureState::ACTIVE;
	const u32 features = type->ActiveFeatures.size();
	ButtonNode* first = buttonOn(page, "ActiveFeature1Button");
	if (first)
	{
		if (features >= 1)
		{
			first->setVisible(true);
			first->setTemplateName(type->ActiveFeatures[0].ButtonName);
			if (building->isFeatureUnlocked(0))
			{
				const s32 state = building->getFeatureState(0);
				// Enabled only where the press starts the feature: the level's own test, money included.
				first->setEnabled(!featureActive && m_levelScene->canActivateFeature(building, 0));
				setFeatureGauge(first, state != GFeatureState::READY ? building->getFeatureProgress(0) : -1.f);
			}
			else
				first->setEnabled(false);
		}
		else
			first->setVisible(false);
	}
	ButtonNode* second = buttonOn(page, "ActiveFeature2Button");
	if (second)
	{
		if (features >= 2)
		{
			second->setVisible(true);
			SpriteNode* addImage = nodeCast<SpriteNode>(second->findChildByNameId(nameIdOf("AddImage"), 1));
			if (building->isFeatureUnlocked(1))
			{
				second->setTemplateName(type->ActiveFeatures[1].ButtonName);
				const s32 state = building->getFeatureState(1);
				second->setEnabled(!featureActive && m_levelScene->canActivateFeature(building, 1));
				setFeatureGauge(second, state != GFeatureState::READY ? building->getFeatureProgress(1) : -1.f);
				if (addImage)
					addImage->setAtlasTexture(nullptr);
			}
			else
			{
				second->setTemplateName("Game_U");
				if (addImage)
				{
					CRefHolder<CAtlasTexture> locked;
					if (CContentManager* content = getServices().content)
						locked = adoptRef(static_cast<CAtlasTexture*>(content->getContent(CONTENT_TYPE_ATLAS_TEXTURE,
							core::stringc(LOCKED_IMAGE_FOLDER) + CNameTableSingleton::Instance().lookup(type->Name) +
								"Feature2ButtonLock.png",
							true)));
					addImage->setAtlasTexture(locked.get());
					addImage->setPosition(addImage->getPosition());
				}
				second->setEnabled(false);
			}
		}
		else
			second->setVisible(false);
	}
	if (first && second && first->isVisible())
	{
		if (second->isVisible())
		{
			first->setPosition(core::vector3df(564.f, 10.f, 0.f));
			second->setPosition(core::vector3df(685.f, 10.f, 0.f));
		}
		else
			first->setPosition(core::vector3df(625.f, 10.f, 0.f));
	}
	if (ButtonNode* clean = buttonOn(page, "CleanButton"))
	{
		// Dirt comes only to working buildings, so one up for sale has none to come: its column keeps the
		// room of the button for Cancel sale.
		clean->setVisible(type->ServeAreaIncomeBonus > 0.f &&
			(!building->isForSale() || building->getAlert() == GBuildingNode::ALERT_DIRTY));
		clean->setEnabled(building->getAlert() == GBuildingNode::ALERT_DIRTY &&
			type->getRepairMaterialsCost(configuration) <= economy.getMaterials() &&
			type->getRepairWorkersCost(configuration) <= economy.getFreeWorkers());
	}
	stackCommandColumn(page);
}

void GGamePlayScene::stackCommandColumn(BaseNode* page)
{
	// The shown ones of the column, one under the other without the gaps of the hidden ones, centred
	// on the band of the feature buttons beside them and never on the panel's border.
	const f32 bandTop = 10.f, bandHeight = 101.f, gap = 8.f, lowest = 10.f;
	core::array<ButtonNode*> shown;
	for (const char* name : {"DestroyButton", "SellButton", "CleanButton"})
		if (ButtonNode* button = buttonOn(page, name))
			if (button->isVisible())
				shown.push_back(button);
	if (shown.empty())
		return;
	f32 height = gap * static_cast<f32>(shown.size() - 1);
	for (u32 i = 0; i < shown.size(); ++i)
		height += shown[i]->getBounds().Y;
	f32 y = std::max(lowest, std::floor(bandTop + (bandHeight - height) / 2.f));
	for (u32 i = 0; i < shown.size(); ++i)
	{
		core::vector3df at = shown[i]->getPosition();
		at.Y = y;
		shown[i]->setPosition(at);
		y += shown[i]->getBounds().Y + gap;
	}
}

void GGamePlayScene::setFeatureGauge(ButtonNode* button, f32 value)
{
	ControlNode* root = button ? button->getTemplateRoot() : nullptr;
	if (!root || root->getChildren().size() < 2)
		return;
	SpriteNode* top = nodeCast<SpriteNode>(root->getChildren()[0]);
	SpriteNode* fill = nodeCast<SpriteNode>(root->getChildren()[1]);
	if (!top || !fill)
		return;
	if (value < 0.f)
	{
		top->setBounds(core::vector3df(119.f, 101.f, 0.f));
		fill->setVisible(false);
	}
	else
	{
		const f32 cut = std::floor((1.f - value) * 91.f) + 5.f;
		top->setBounds(core::vector3df(119.f, cut, 0.f));
		fill->setVisible(true);
		fill->setPosition(core::vector3df(0.f, cut, 0.01f));
		fill->setBounds(core::vector3df(119.f, 101.f - cut, 0.f));
		fill->setImagePivotPoint(core::vector2df(0.f, cut));
		fill->setImageStretchY(3);
	}
	top->setImageStretchY(3);
}

void GGamePlayScene::refreshPanels()
{
	updateBuildListAvailability(LIST_HOTELS);
	updateBuildListAvailability(LIST_JOYS);
	updateBuildListAvailability(LIST_FACTORIES);
	updateMaterialsTab();
	updateWorkersTab();
	updateOwnedBuildingTab();
	updateBuyTab();
	updateOfferTab();
	updateLevelInfoTab();
	followPointer();
}

// ---------------------------------------------------------------------------------------------
// Game messages.

bool GGamePlayScene::onLevelCompletedMessage(GGameMessage*)
{
	onLevelCompleted();
	return true;
}

bool GGamePlayScene::onUnusedMessage(GGameMessage*)
{
	return true;
}

bool GGamePlayScene::onDayPassed(GDayPassedMessage*)
{
	if (m_levelScene)
	{
		for (GBuildingNode* building : levelservices::items(m_levelScene->getBuildings()))
		{
			const GBuildingConfiguration* type = building ? building->getType() : nullptr;
			if (type && type->Level != 0 && building->isWorking() && building->getIncome() >= 1.f)
				playMoneyBurst(-1, building);
		}
	}
	checkMoneyAchievements();
	return true;
}

bool GGamePlayScene::onBuildingSelectionChanged(GBuildingSelectionChangedMessage* message)
{
	GBuildingNode* building = message ? message->building : nullptr;
	GBuildingNode* previous = message ? message->previousBuilding : nullptr;
	if (previous)
		previous->stopWorkSound();
	if (building && building != previous)
		building->playWorkSound();
	if (m_actionsTabScene)
	{
		const GBuildingConfiguration* type = building ? building->getType() : nullptr;
		if (!building || !type)
			setTab(TAB_LEVEL_INFO);
		else if (!building->isOwnedByThePlayer())
		{
			setTab(TAB_NOT_OWNED);
			updateBuyTab();
			updateBuyTabHint(nullptr);
		}
		else if (building->isForSale() && building->isBuyRequestActive())
		{
			setTab(TAB_OFFER);
			updateOfferTab();
			updateOfferTabHint(nullptr);
		}
		else if (type->Level == 0 && building->getWorkCode() == GBuildingNode::WORK_NONE)
		{
			setTab(TAB_EMPTY_PLACE);
			updateBuildingPlaceTab();
			updateBuildingPlaceHint(nullptr);
		}
		else
		{
			setTab(TAB_OWNED_BUILDING);
			updateOwnedBuildingTab();
			updateBuildingTabHint(nullptr);
		}
	}
	highlightPointed();
	followPointer();
	return true;
}

bool GGamePlayScene::onLevelStateChanged(GLevelStateChangedMessage*)
{
	if (!m_levelScene)
		return true;
	const GLevelEconomy& economy = m_levelScene->getEconomy();
	CDictionary* dictionary = getServices().dictionary;
	if (dictionary)
	{
		if (m_moneyText)
			m_moneyText->setText(dictionary->format("MoneyDollar",
				formatThousands(static_cast<s32>(economy.getMoney()), L','), L"", L"", L""));
		if (m_incomeText)
			m_incomeText->setText(dictionary->format("MoneyDollar",
				formatThousands(static_cast<s32>(std::floor(economy.getIncome() + 0.5f)), L','), L"", L"", L""));
	}
	if (m_materialsAmountText)
		m_materialsAmountText->setText(core::stringw(static_cast<s32>(economy.getMaterials())));
	if (m_workersAmountText)
		m_workersAmountText->setText(
			core::stringw(economy.getFreeWorkers()) + L"/" + core::stringw(economy.getAllWorkers()));
	updateRatingDisplay();
	updateGoalChecks();
	refreshPanels();
	if (m_hoveredBuilding &&
		((m_incomeGuestsInfo && m_incomeGuestsInfo->isVisible()) || (m_guestsInfo && m_guestsInfo->isVisible())))
		showBuildingTooltip(getHoveredType(), m_hoveredBuilding);
	if (m_hoveredBuilding || m_previewPlace)
		highlightPointed();
	refreshVisibleTooltip();
	return true;
}

bool GGamePlayScene::onConstructionDone(GConstructionDoneMessage* message)
{
	onLevelStateChanged(nullptr);
	GBuildingNode* building = message ? message->building : nullptr;
	const GBuildingConfiguration* type = building ? building->getType() : nullptr;
	if (!type || type->Level != 1)
		return true;
	for (u32 index : ACHIEVEMENT_FIRST_LEVEL_BUILDINGS)
		queueAchievement(index, 1);
	IGGame* game = currentGame();
	if (GAchievementsProgress* achievements = game ? game->getAchievements() : nullptr)
		achievements->save(activeProfile(getServices()));
	showNextAchievement();
	return true;
}

bool GGamePlayScene::onFeatureIncome(GFeatureIncomeMessage* message)
{
	onLevelStateChanged(nullptr);
	GBuildingNode* building = message ? message->building : nullptr;
	// The star comes from the level's own templates, where the building's other overlays are.
	if (building && building->showMoneyStar())
		playMoneyBurst(-1, building);
	checkMoneyAchievements();
	return true;
}

bool GGamePlayScene::onResourcesReturned(GResourcesReturnedMessage*)
{
	onLevelStateChanged(nullptr);
	return true;
}

void GGamePlayScene::queueAchievement(u32 index, s32 value)
{
	IGGame* game = currentGame();
	GAchievementsProgress* achievements = game ? game->getAchievements() : nullptr;
	if (achievements && achievements->addProgress(index, value))
		m_pendingAchievements.push_back(static_cast<s32>(index));
}

// ---------------------------------------------------------------------------------------------
// Completion.

void GGamePlayScene::onLevelCompleted()
{
	GGameLevelScene* level = m_levelScene.get();
	const GLevelConfiguration* configuration = configurationOf(level);
	// A level is won once: a second word of it would store the result again under the index the
	// first one moved on to, a level never played.
	if (!configuration || m_levelWon)
		return;
	m_levelWon = true;
	// What the tutorial, the tips and the notice had to say of the level no longer holds once it is won:
	// their boxes go before the results come up, and none comes after. The tutorial is released at the
	// next update, outside whatever of it may be running now; a won level has no completion hint left,
	// so the notice has nothing more to tell.
	if (m_tutorial)
		m_tutorial->stop();
	if (m_noticeWindow)
	{
		m_noticeCountdown = 0;
		m_noticeWindow->setVisible(false);
	}
	const SServices& services = getServices();
	if (CSoundManager* sounds = services.sound)
	{
		sounds->stopGroup(LEVEL_SOUND_GROUP);
		if (m_musicCue >= 0)
			sounds->stop(m_musicCue, 0);
		sounds->play(nameIdOf("LevelCompleted"), false, 0);
	}
	// The clock updates on a timer of its own and stops with the screen covered: at the win it shows
	// the time recorded, which the map shows later.
	const u32 elapsed = level->getEconomy().getElapsedMs();
	if (configuration->isClockOn())
		showClockTime(elapsed);
	const s32 score = static_cast<s64>(elapsed) <= static_cast<s64>(configuration->getLevelTime()) * 1000
		? configuration->getExpertScore()
		: configuration->getScore();
	const s32 total = static_cast<s32>(static_cast<f32>(score) + level->getEconomy().getScore());
	s32 old = 0;
	IGGame* game = currentGame();
	if (CProfile* player = activeProfile(services))
	{
		const s32 locations = game ? game->getLocationCount() : 0;
		// The first level is started from the main menu, before any visit to the map that folds the
		// lists: its save must not keep entries past the map.
		foldResultsPastLastLocation(player, locations);
		const s32 max = player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX);
		const s32 index = player->getInt(PROFILE_LEVEL_INDEX);
		// An index outside the map names no level: nothing is stored under it.
		if (index < 0 || index >= locations)
			logError("The level's index is outside the map; its result is not stored", core::stringc(index).c_str());
		else
		{
			if (max < index)
			{
				player->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, index);
				player->setInt(PROFILE_LEVEL_INDEX, index + 1);
			}
			if (player->getInt(PROFILE_SHOW_TUTORIAL_LEVEL) < index)
				player->setInt(PROFILE_SHOW_TUTORIAL_LEVEL, index);
			core::array<s32> scores = parseIntList(player->getString(PROFILE_SCORES));
			padTo(scores, index);
			old = scores[index];
			if (old < total)
			{
				if (total == configuration->getExpertScore())
					queueAchievement(ACHIEVEMENT_EXPERT_RESULTS, 1);
				if (old == 0)
					queueAchievement(ACHIEVEMENT_LEVELS_COMPLETED, 1);
				scores[index] = total;
			}
			player->setString(PROFILE_SCORES, joinIntList(scores));
			core::array<s32> times = parseIntList(player->getString(PROFILE_TIMES));
			padTo(times, index);
			if (times[index] == 0 || static_cast<s64>(elapsed) < static_cast<s64>(times[index]))
				times[index] = static_cast<s32>(elapsed);
			player->setString(PROFILE_TIMES, joinIntList(times));
			if (GAchievementsProgress* achievements = game ? game->getAchievements() : nullptr)
				achievements->save(player);
			else
				player->save();
		}
	}
	level->getEconomy().setScore(static_cast<f32>(total - old > 0 ? total - old : 0));
	if (!showNextAchievement() && !openLevelCompletedScene())
		// Covered now (a menu or a pop-up): the panel follows when the screen is on top again.
		m_pendingStep = STEP_COMPLETION;
}

bool GGamePlayScene::showNextAchievement()
{
	// Only over this screen once it has come in: over the in-game menu, another pop-up or a switch
	// still running, the achievement waits in the queue for the update that finds the screen on top.
	if (m_pendingAchievements.empty() || !isActiveScene() || !m_switchedIn)
		return false;
	const s32 index = m_pendingAchievements[0];
	m_pendingAchievements.erase(0);
	SceneNode* popup = loadPanel(GAchievementUnlockedScene::SCENE_FILE, NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE);
	if (!popup)
		return false;
	static_cast<GAchievementUnlockedScene*>(popup)->show(static_cast<u32>(index));
	playCue("AchievementUnlocked");
	const bool pushed = pushScene(popup);
	popup->drop();
	return pushed;
}

bool GGamePlayScene::openLevelCompletedScene()
{
	// Once per level, and only over this screen: over a pop-up or a menu the panel's OK would go
	// back to the wrong scene.
	if (m_completedSceneOpened || !isActiveScene())
		return false;
	SceneNode* panel = loadPanel(COMPLETED_SCENE_FILE, NODE_TYPE_GAME_LEVEL_COMPLETED_SCENE);
	if (!panel)
		return false;
	static_cast<GLevelCompletedScene*>(panel)->setLevelScene(m_levelScene.get());
	const bool pushed = pushScene(panel);
	panel->drop();
	m_completedSceneOpened = pushed;
	return pushed;
}
