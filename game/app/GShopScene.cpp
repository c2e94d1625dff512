#include "app/GShopScene.h"

#include "app/GMapScene.h"
#include "app/GShopButton.h"
#include "content/CContentManager.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNameTable.h"
#include "core/IXMLReader.h"
#include "core/KeyCodes.h"
#include "core/NodeCasts.h"
#include "core/TextParsing.h"
#include "gameplay/GAchievementUnlockedScene.h"
#include "gameplay/GAchievementsProgress.h"
#include "gameplay/GGameSettings.h"
#include "gameplay/GTutorialController.h"
#include "gameplay/IGGame.h"
#include "level/data/GUpgradesConfiguration.h"
#include "platform/CDeviceStub.h"
#include "platform/CDictionary.h"
#include "platform/CFileSystem.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "widgets/CEventScene.h"
#include "widgets/SceneManager.h"
#include "widgets/TextNode.h"

#include <vector>

using namespace fw;

const c8* const GShopScene::SCENE_FILE = "scenes/ShopScene.oscn";

namespace
{
// The upgrades of the four building groups that count towards achievements 0 to 3.
const c8* const GROUP_0[] = {"Camping", "Hostel", "GuestHouse", "BusinessHotel", "HotelN5", "HotelN6", nullptr};
const c8* const GROUP_1[] = {"Cafe", "CityMall", "AquaPark", nullptr};
const c8* const GROUP_2[] = {"Statue", "Garden", "Memorial", nullptr};
const c8* const GROUP_3[] = {"TruckStation", "REAgency", "PRAgency", nullptr};
const c8* const* const GROUPS[GShopScene::GROUP_COUNT] = {GROUP_0, GROUP_1, GROUP_2, GROUP_3};

// The three slots that show a building upgrade until it is owned, then its feature upgrade.
const c8* const GROUP_BUTTON_NAMES[GShopScene::GROUP_BUTTON_COUNT] = {"AquaPark", "AquaParkFeature2", "TruckStation",
	"TruckStationFeature2", "REAgency", "REAgencyFeature2"};

GUpgradesConfiguration* upgrades()
{
	IGGame* game = currentGame();
	return game ? game->getUpgrades() : nullptr;
}

GUpgrade* upgradeOf(const GShopButton* button)
{
	GUpgradesConfiguration* configuration = upgrades();
	return configuration && button->getUpgradeName() >= 0 ? configuration->getUpgrade(button->getUpgradeName())
														  : nullptr;
}

// An achievement's pop-up, which the shop pushes over itself.
bool isPopUp(const SceneNode* scene)
{
	return scene && scene->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE);
}

// Whether the street of the ordinary number, or one before it, needs the upgrade: its tile glows. An
// upgrade without an obligatory level is needed by no street.
bool isNeededBy(const GUpgrade* upgrade, s32 ordinary)
{
	return upgrade && upgrade->ObligatoryLevel > 0 && ordinary >= upgrade->ObligatoryLevel - 1;
}

// The balloon stands over the tutorial's box and arrows, which the tutorial puts at about 2000 in the
// scene: what the pointer asks about is never hidden under an arrow.
const f32 INFO_HINT_Z = 2500.f;
} // namespace

GShopScene::GShopScene(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

GShopScene::~GShopScene()
{
	releaseTutorial();
}

SSceneTable<SBoundChild> GShopScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GShopScene::m_sceneRoot>("", "Scene"),
		boundChild<&GShopScene::m_shopButtonsNode>("Scene", "ShopButtons"),
		boundChild<&GShopScene::m_groupButtons, 0>("Scene/ShopButtons", GROUP_BUTTON_NAMES[0]),
		boundChild<&GShopScene::m_groupButtons, 1>("Scene/ShopButtons", GROUP_BUTTON_NAMES[1]),
		boundChild<&GShopScene::m_groupButtons, 2>("Scene/ShopButtons", GROUP_BUTTON_NAMES[2]),
		boundChild<&GShopScene::m_groupButtons, 3>("Scene/ShopButtons", GROUP_BUTTON_NAMES[3]),
		boundChild<&GShopScene::m_groupButtons, 4>("Scene/ShopButtons", GROUP_BUTTON_NAMES[4]),
		boundChild<&GShopScene::m_groupButtons, 5>("Scene/ShopButtons", GROUP_BUTTON_NAMES[5]),
		boundChild<&GShopScene::m_scoreText>("Scene", "ScoreText"),
		boundChild<&GShopScene::m_infoHint>("Scene", "Hint1Node"),
		boundChild<&GShopScene::m_highlightTemplate>("Scene", "ShopButtonHLNode"),
	};
	return CHILDREN;
}

void GShopScene::onInit()
{
	GBaseSceneNode::onInit();
	m_shopButtons.clear();
	if (!m_shopButtonsNode)
		return;
	const core::array<BaseNode*>& children = m_shopButtonsNode->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
		if (GShopButton* button = nodeCast<GShopButton>(children[i]))
			m_shopButtons.push_back(button);
}

s32 GShopScene::groupOf(s32 upgradeNameId)
{
	if (upgradeNameId < 0)
		return -1;
	const core::stringc name = CNameTableSingleton::Instance().lookup(upgradeNameId);
	for (u32 group = 0; group < GROUP_COUNT; ++group)
		for (const c8* const* member = GROUPS[group]; *member; ++member)
			if (name == *member)
				return static_cast<s32>(group);
	return -1;
}

core::stringw GShopScene::formatPoints(s64 points)
{
	const bool negative = points < 0;
	// The magnitude as unsigned, so that the most negative value has one too.
	u64 magnitude = negative ? 0 - static_cast<u64>(points) : static_cast<u64>(points);
	core::stringw digits;
	u32 count = 0;
	do
	{
		if (count > 0 && count % 3 == 0)
			digits.append(L',');
		digits.append(static_cast<wchar_t>(L'0' + magnitude % 10));
		magnitude /= 10;
		++count;
	} while (magnitude > 0);
	core::stringw text;
	if (negative)
		text.append(L'-');
	for (s32 i = static_cast<s32>(digits.size()) - 1; i >= 0; --i)
		text.append(digits[static_cast<u32>(i)]);
	return text;
}

CProfile* GShopScene::player() const
{
	CProfileManager* profiles = getServices().profiles;
	return profiles ? profiles->getActiveProfile() : nullptr;
}

core::array<s32> GShopScene::boughtSet(const CProfile& profile) const
{
	core::array<s32> bought = split(profile.getString(PROFILE_BOUGHT_UPGRADES));
	if (GUpgradesConfiguration* configuration = upgrades())
		for (const auto& entry : configuration->getUpgrades())
			if (entry.second->Price == 0)
				bought.push_back(entry.first);
	return bought;
}

bool GShopScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	if (event->getTo() != this)
		return false;
	m_refusedMark.stop();
	if (m_highlightTemplate)
		m_highlightTemplate->setVisible(false);
	updateHighlights();
	updateScoreAndGroups(false);
	if (getServices().dictionary && m_infoHint)
		m_infoHint->setVisible(false);
	// Back from a pop-up pushed over the shop is no new visit: its tutorial goes on at the box it showed.
	if (isPopUp(event->getFrom()))
		return true;
	releaseTutorial();
	CProfile* profile = player();
	if (profile && profile->getBool(PROFILE_SHOW_TUTORIAL_ON))
	{
		// Each tutorial waits for the visit that shows what it explains: the first upgrade a level
		// needs that is for sale, then the first one no level needs.
		if (profile->getBool(PROFILE_SHOW_TUTORIAL_SHOP1) && offersUnowned(true))
			openTutorial("scenes/ShopTutorial1.xml", PROFILE_SHOW_TUTORIAL_SHOP1);
		else if (profile->getBool(PROFILE_SHOW_TUTORIAL_SHOP2) && offersUnowned(false))
			openTutorial("scenes/ShopTutorial2.xml", PROFILE_SHOW_TUTORIAL_SHOP2);
	}
	return true;
}

bool GShopScene::offersUnowned(bool neededByALevel) const
{
	for (u32 b = 0; b < m_shopButtons.size(); ++b)
	{
		const GShopButton* button = m_shopButtons[b];
		const GUpgrade* upgrade = upgradeOf(button);
		if (upgrade && !button->isLocked() && !button->isBought() && upgrade->Price > 0 &&
			(upgrade->ObligatoryLevel > 0) == neededByALevel)
			return true;
	}
	return false;
}

void GShopScene::openTutorial(const c8* file, const c8* key)
{
	CDeviceStub* device = getServices().device;
	CFileSystem* files = device ? device->getFileSystem() : nullptr;
	if (!files || !files->existFile(file, true))
		return;
	CRefHolder<IXMLReader> reader = adoptRef(files->createXMLReader(file));
	if (!reader)
		return;
	m_tutorialKey = key;
	if (!m_sceneRoot)
		return;
	IGGame* game = currentGame();
	SceneManager* scenes = game ? game->getSceneManager() : nullptr;
	// The shop's tiles fill its panel but for the room beside the last of the lowest row: its box is
	// shaped to stand there, over no tile.
	m_tutorial = adoptRef(new GTutorialController(m_sceneRoot, scenes ? scenes->getTemplateCollectionNode() : nullptr,
		"ShopTutorialWindow"));
	m_tutorial->load(reader.get(), nullptr);
	tellTutorialOfChoices();
	addPreListener(m_tutorial.get());
}

void GShopScene::tellTutorialOfChoices()
{
	CProfile* profile = player();
	if (!m_tutorial || !profile)
		return;
	// The glowing tiles, which the box that tells of them asks the player to buy.
	const s32 ordinary = GMapScene::ordinaryLevelOfLocation(profile->getInt(PROFILE_LEVEL_INDEX));
	std::vector<STutorialChoice> choices;
	for (u32 b = 0; b < m_shopButtons.size(); ++b)
	{
		GShopButton* button = m_shopButtons[b];
		if (!isNeededBy(upgradeOf(button), ordinary))
			continue;
		STutorialChoice choice;
		choice.control = button;
		choice.open = !button->isBought();
		choices.push_back(choice);
	}
	m_tutorial->setChoices(choices);
}

bool GShopScene::onSceneSwitchCompleted(CEventSceneTransitionEnd* event)
{
	if (GBaseSceneNode::onSceneSwitchCompleted(event))
		return true;
	if (event->getTo() == this)
	{
		if (m_tutorial && !isPopUp(event->getFrom()))
			m_tutorial->start();
		showWaitingPopUp();
		return true;
	}
	if (event->getFrom() == this)
	{
		// A pop-up pushed over the shop is no leaving.
		if (isPopUp(event->getTo()))
			return true;
		if (!m_tutorialKey.empty())
		{
			if (CProfile* profile = player())
			{
				profile->setBool(m_tutorialKey, false);
				profile->save();
			}
			m_tutorialKey = core::stringc();
		}
		releaseTutorial();
		return true;
	}
	return false;
}

bool GShopScene::onTimer(u32 step)
{
	GBaseSceneNode::onTimer(step);
	m_refusedMark.advance(step);
	if (m_tutorial && !m_tutorial->update(step))
		releaseTutorial();
	return true;
}

bool GShopScene::routeDown(s32 mode, CEvent* event)
{
	const CRefHolder<GShopScene> self(this);
	GShopButton* refused = nullptr;
	if (event && event->getTypeId() == EVENT_TYPE_INPUT_MOUSE_LEFT_DOWN && !pressProbeOf(event))
	{
		const CEventInputMouse* mouse = static_cast<const CEventInputMouse*>(event);
		refused = refusedTileAt(core::vector3df(static_cast<f32>(mouse->X), static_cast<f32>(mouse->Y), 0.f));
	}
	const u32 heard = getMissedPresses();
	const bool handled = GBaseSceneNode::routeDown(mode, event);
	// A disabled tile's refusal is the dispatch's (onPressMissed); an enabled one that is locked the shop's.
	if (refused && getMissedPresses() == heard)
	{
		playCue("ButtonMissed");
		m_refusedMark.start({refused});
	}
	return handled;
}

void GShopScene::onPressMissed(ControlNode* seen, bool came)
{
	GBaseSceneNode::onPressMissed(seen, came);
	for (BaseNode* at = seen; at && !came; at = at->getParent())
		for (u32 b = 0; b < m_shopButtons.size(); ++b)
			if (m_shopButtons[b] == at)
			{
				m_refusedMark.start({m_shopButtons[b]});
				return;
			}
}

GShopButton* GShopScene::refusedTileAt(const core::vector3df& point)
{
	// Asked of the scene's own dispatch: what the player sees there is the tile (or lies on it), whatever
	// lies over it that takes no press (the tutorial's arrows); what shows over it that does (the
	// tutorial's box) is the player's target there, not the tile beneath.
	const SPressProbe press = probePress(point);
	GShopButton* tile = nullptr;
	for (BaseNode* at = press.seen; at && !tile; at = at->getParent())
		for (u32 b = 0; b < m_shopButtons.size() && !tile; ++b)
			if (m_shopButtons[b] == at)
				tile = m_shopButtons[b];
	if (!tile || !(tile->isLocked() || (!tile->isBought() && !tile->isEnabled())))
		return nullptr;
	// A disabled tile takes no press: the panels it lies on take it, and without a sound the player cannot
	// tell a refusal from a lost click. The scene itself takes it only while its guard holds presses back.
	return !press.taker || (press.taker != this && press.taker->isAncestorOf(tile)) ? tile : nullptr;
}

void GShopScene::releaseTutorial()
{
	if (!m_tutorial)
		return;
	const CRefHolder<GTutorialController> tutorial = m_tutorial;
	m_tutorial.release();
	removePreListener(tutorial.get());
	tutorial->stop();
}

void GShopScene::updateScoreAndGroups(bool afterPurchase)
{
	CProfile* profile = player();
	if (!profile)
		return;
	const core::array<s32> scores = parseIntList(profile->getString(PROFILE_SCORES));
	const s32 maxUnlocked = profile->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX);
	s64 total = 0;
	for (u32 i = 0; i < scores.size(); ++i)
		total += scores[i];
	const core::array<s32> bought = boughtSet(*profile);
	GUpgradesConfiguration* configuration = upgrades();
	s64 spent = 0;
	s32 groupCounts[GROUP_COUNT] = {};
	for (u32 b = 0; b < bought.size(); ++b)
	{
		const s32 name = bought[b];
		GUpgrade* upgrade = configuration ? configuration->getUpgrade(name) : nullptr;
		if (!upgrade)
			continue;
		spent += upgrade->Price;
		const s32 group = groupOf(name);
		if (group >= 0)
			++groupCounts[group];
	}
	m_availablePoints = total - spent;

	if (m_scoreText)
	{
		CDictionary* dictionary = getServices().dictionary;
		const core::stringw points = formatPoints(m_availablePoints);
		m_scoreText->setText(dictionary ? dictionary->format("Shop_ScoreTxt", points, L"", L"", L"") : points);
	}

	const s32 ordinary = GMapScene::ordinaryLevelOfLocation(maxUnlocked);
	for (u32 b = 0; b < m_shopButtons.size(); ++b)
	{
		GShopButton* button = m_shopButtons[b];
		GUpgrade* upgrade = upgradeOf(button);
		if (!upgrade || ordinary < upgrade->Level - 1)
		{
			button->setBought(false);
			button->setPrice(0);
			button->setEnabled(false);
			button->setLocked(true);
			continue;
		}
		button->setLocked(false);
		const bool owned = bought.linear_search(button->getUpgradeName()) >= 0;
		button->setEnabled(!owned && m_availablePoints >= upgrade->Price);
		button->setPrice(upgrade->Price);
		button->setBought(owned);
	}

	for (u32 pair = 0; pair + 1 < GROUP_BUTTON_COUNT; pair += 2)
	{
		GShopButton* main = m_groupButtons[pair];
		GShopButton* feature = m_groupButtons[pair + 1];
		if (!main || !feature)
			continue;
		const bool showMain = main->isLocked() || (!main->isBought() && main->getPrice() > 0);
		main->setVisible(showMain);
		feature->setVisible(!showMain);
	}

	IGGame* game = currentGame();
	GAchievementsProgress* achievements = game ? game->getAchievements() : nullptr;
	if (!achievements)
		return;
	bool changed = false;
	for (u32 group = 0; group < GROUP_COUNT; ++group)
	{
		const s32 difference = groupCounts[group] - achievements->getProgress(group);
		if (difference == 0)
			continue;
		changed = true;
		if (achievements->addProgress(group, difference))
			showAchievementUnlocked(group);
	}
	if (changed || afterPurchase)
		achievements->save(profile);
}

void GShopScene::updateHighlights()
{
	CProfile* profile = player();
	if (!m_highlightTemplate || !profile)
		return;
	const s32 ordinary = GMapScene::ordinaryLevelOfLocation(profile->getInt(PROFILE_LEVEL_INDEX));
	const core::array<s32> bought = boughtSet(*profile);
	const s32 highlightName = nameId("ShopButtonHLNode");
	for (u32 b = 0; b < m_shopButtons.size(); ++b)
	{
		GShopButton* button = m_shopButtons[b];
		BaseNode* highlight = button->findChildByNameId(highlightName, 1);
		if (isNeededBy(upgradeOf(button), ordinary))
		{
			if (!highlight)
			{
				highlight = m_highlightTemplate->clone(button, getSceneManager());
				if (!highlight)
					continue;
			}
			highlight->setPosition(core::vector3df(0.f, 0.f, 10.f));
			highlight->setVisible(true);
			const bool owned = bought.linear_search(button->getUpgradeName()) >= 0;
			highlight->setState(nameId(owned ? "Off" : "On"), nullptr);
		}
		else if (highlight)
			highlight->setState(nameId("Off"), nullptr);
	}
}

void GShopScene::showUpgradeInfo(GShopButton* button)
{
	CDictionary* dictionary = getServices().dictionary;
	if (!m_infoHint || !dictionary)
		return;
	GUpgrade* upgrade = button ? upgradeOf(button) : nullptr;
	m_hintButton = upgrade ? button : nullptr;
	if (!upgrade)
	{
		m_infoHint->setVisible(false);
		return;
	}
	m_infoHint->setVisible(true);
	m_infoHint->setPosition(
		core::vector3df(button->getPosition().X + button->getBounds().X * 0.5f, button->getPosition().Y, INFO_HINT_Z));
	// A locked tile says when it is offered: its price alone read as a tile for sale that will not sell.
	// The shop offers an upgrade once the level its Level names is won, not as that level opens.
	if (TextNode* title = nodeCast<TextNode>(m_infoHint->findChildByNameId(nameId("Title"), 1)))
		title->setText(button->isBought() ? dictionary->getText("Shop_Bought")
				: button->isLocked() ? dictionary->format("Shop_Locked", formatPoints(upgrade->Level), L"", L"", L"")
									 : dictionary->format("Shop_Cost", formatPoints(upgrade->Price), L"", L"", L""));
	if (TextNode* info = nodeCast<TextNode>(m_infoHint->findChildByNameId(nameId("Info"), 1)))
		info->setText(upgrade->Info);
}

void GShopScene::showAchievementUnlocked(u32 achievement)
{
	m_waitingPopUps.push_back(achievement);
	showWaitingPopUp();
}

void GShopScene::showWaitingPopUp()
{
	SceneManager* manager = dynamic_cast<SceneManager*>(getSceneManager());
	if (m_waitingPopUps.empty() || !manager || manager->getActiveScene() != this || manager->isSwitching(this))
		return;
	const u32 achievement = m_waitingPopUps[0];
	m_waitingPopUps.erase(0);
	CContentManager* content = need(getServices().content, "content manager");
	if (!content)
		return;
	const CRefHolder<CContent> loaded =
		adoptRef(content->getContent(CONTENT_TYPE_SCENE_NODE, GAchievementUnlockedScene::SCENE_FILE, true));
	GAchievementUnlockedScene* popUp = dynamic_cast<GAchievementUnlockedScene*>(loaded.get());
	if (!popUp)
		return;
	popUp->show(achievement);
	playCue("AchievementUnlocked");
	if (!openScene(popUp, true, nameId("NavFrom"), nameId("NavTo")))
		return;
	++m_achievementPopUps;
	// The pointer is over the pop-up now, not over a tile: no balloon stays beside or under it, and
	// no tile keeps its hover, so that the tile under the pointer once the pop-up has gone is hovered
	// anew and shows its own balloon by it.
	showUpgradeInfo(nullptr);
	for (u32 b = 0; b < m_shopButtons.size(); ++b)
		m_shopButtons[b]->setHovered(false);
}

void GShopScene::close()
{
	goBack(0, nameIdNavBackFrom(), nameIdNavBackTo());
}

bool GShopScene::buy(GShopButton* button)
{
	if (!button->isEnabled() || button->isBought())
		return false;
	GUpgrade* upgrade = upgradeOf(button);
	CProfile* profile = player();
	if (!upgrade || !profile || m_availablePoints < upgrade->Price)
		return false;
	core::stringc bought = profile->getString(PROFILE_BOUGHT_UPGRADES);
	if (!bought.empty())
		bought += ";";
	bought += CNameTableSingleton::Instance().lookup(button->getUpgradeName());
	profile->setString(PROFILE_BOUGHT_UPGRADES, bought);
	updateHighlights();
	updateScoreAndGroups(true);
	refreshUpgradeInfo();
	tellTutorialOfChoices();
	// The box and its arrow follow the purchase at once: a pop-up it brings stands over the shop before the
	// tutorial's next beat.
	if (m_tutorial && m_tutorial->update(0) &&
		m_tutorial->getCurrentHint() >= static_cast<s32>(m_tutorial->getHintCount()))
		// The last box went on: its window and arrow leave the shop now, not at the beat after the pop-up.
		m_tutorial->update(0);
	return true;
}

void GShopScene::refreshUpgradeInfo()
{
	if (!m_hintButton || !m_infoHint || !m_infoHint->isVisible())
		return;
	// A slot whose building was bought now shows its feature in the same place: the balloon tells
	// of the tile the pointer is over.
	GShopButton* shown = m_hintButton;
	for (u32 i = 0; i < GROUP_BUTTON_COUNT && !shown->isVisible(); ++i)
		if (m_groupButtons[i] == m_hintButton && m_groupButtons[i ^ 1u])
			shown = m_groupButtons[i ^ 1u];
	showUpgradeInfo(shown->isVisible() ? shown : nullptr);
}

bool GShopScene::onNodePressed(CEventNodePressed* event)
{
	GBaseSceneNode::onNodePressed(event);
	BaseNode* node = event->getNode();
	if (!node)
		return false;
	if (node->getNameId() == nameId("BackButton"))
	{
		close();
		return true;
	}
	if (node->getNameId() == nameId("SkipTutorialButton"))
	{
		if (m_tutorial)
		{
			m_tutorial->stop();
			if (CProfile* profile = player())
				profile->setBool(PROFILE_SHOW_TUTORIAL_ON, false);
		}
		return false;
	}
	GShopButton* button = nodeCast<GShopButton>(node);
	if (button && m_shopButtonsNode && node->getParent() == m_shopButtonsNode)
		buy(button);
	return false;
}

bool GShopScene::onNodeHovered(CEventNodeHovered* event)
{
	GBaseSceneNode::onNodeHovered(event);
	GShopButton* button = nodeCast<GShopButton>(event->getFirst() ? event->getFirst() : event->getSecond());
	if (!button)
		return false;
	showUpgradeInfo(button);
	return true;
}

bool GShopScene::onNodeUnhovered(CEventNodeUnhovered* event)
{
	GBaseSceneNode::onNodeUnhovered(event);
	if (m_infoHint && getServices().dictionary)
		m_infoHint->setVisible(false);
	m_hintButton = nullptr;
	return nodeCast<GShopButton>(event->getFirst() ? event->getFirst() : event->getSecond()) != nullptr;
}

bool GShopScene::onKeyUp(CEventInputKeyUp* event)
{
	if (event->Key == KEY_ESCAPE)
	{
		close();
		return true;
	}
	return GBaseSceneNode::onKeyUp(event);
}
