// The build panel of an empty place: the category buttons and the build lists' preview.
#include "gameplay/GGamePlayScene.h"

#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "gameplay/GBuildLists.h"
#include "gameplay/GGamePlayScenePanels.h"
#include "gameplay/IGGame.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/GUpgradesConfiguration.h"
#include "level/data/IGLevelUpgradeEffects.h"
#include "level/scene/GGameLevelScene.h"
#include "platform/CDictionary.h"
#include "widgets/ListNode.h"
#include "widgets/TabSceneNode.h"
#include "widgets/TextNode.h"

#include <cmath>

using namespace fw;
using namespace gameplaypanels;

namespace
{
// The preview's tooltip stands at this height, whatever the list's position.
const f32 TOOLTIP_Y = 632.f;

// Each category button is enabled by the first type of its list.
struct SCategory
{
	const c8* button;
	const c8* type;
	u32 list;
	// The line of a kind the level offers none of.
	const c8* noneOffered;
};
const SCategory CATEGORIES[] = {
	{"HotelsButton", "Camping1", GGamePlayScene::LIST_HOTELS, "Hint_BuildTabNoHotels"},
	{"JoysButton", "Cafe", GGamePlayScene::LIST_JOYS, "Hint_BuildTabNoJoys"},
	{"FactoriesButton", "TruckStation", GGamePlayScene::LIST_FACTORIES, "Hint_BuildTabNoFactories"},
};

const GBuildingConfiguration* itemType(const ListNode* list, s32 index)
{
	if (!list || index < 0)
		return nullptr;
	return dynamic_cast<const GBuildingConfiguration*>(list->getItemObject(static_cast<u32>(index)));
}

// The shop's upgrade that allows the type: a bought one before a free one; none when no upgrade does.
const GUpgrade* upgradeAllowing(const GUpgradesConfiguration* upgrades, s32 type)
{
	if (!upgrades)
		return nullptr;
	const GUpgrade* found = nullptr;
	for (const auto& entry : upgrades->getUpgrades())
		for (u32 i = 0; i < entry.second->AllowedBuildings.size(); ++i)
			if (entry.second->AllowedBuildings[i] == type && (!found || found->Price == 0))
				found = entry.second.get();
	return found;
}

// The build list's kind by its name.
s32 kindOf(const ListNode* list)
{
	static const s32 hotels = nameId("HotelsBuildList");
	static const s32 joys = nameId("JoysBuildList");
	const s32 name = list ? list->getNameId() : -1;
	return name == hotels ? GGamePlayScene::LIST_HOTELS
		: name == joys    ? GGamePlayScene::LIST_JOYS
						  : GGamePlayScene::LIST_FACTORIES;
}

bool contains(const core::array<s32>& list, s32 value)
{
	for (u32 i = 0; i < list.size(); ++i)
		if (list[i] == value)
			return true;
	return false;
}
} // namespace

void GGamePlayScene::updateBuildCategoryButtons()
{
	BaseNode* page = m_tabs[TAB_EMPTY_PLACE];
	const IGLevelUpgradeEffects* effects = m_levelScene ? m_levelScene->getLevelUpgradeEffects() : nullptr;
	if (!page || !effects || !m_levelScene->getLevelConfiguration())
		return;
	for (const SCategory& category : CATEGORIES)
		if (ControlNode* button = nodeCast<ControlNode>(page->findChildByNameId(nameId(category.button), 1)))
			button->setEnabled(effects->isBuildingAllowed(nameId(category.type)));
}

void GGamePlayScene::previewBuildListItem(ListNode* list, s32 index)
{
	GBuildingNode* place = selectedBuilding();
	if (!list || !place)
		return;
	if (m_heldBackTile)
	{
		// The tile whose press was held back shows nothing while the pointer rests on it.
		if (tileOf(list, index) == m_heldBackTile.get() && nodeCast<ControlNode>(m_heldBackTile.get())->isHovered())
			return;
		m_heldBackTile = CRefHolder<BaseNode>();
	}
	const GBuildingConfiguration* type = itemType(list, index);
	if (!type)
	{
		// A locked item previews nothing and takes back what another item showed; it says what it is and
		// why it is locked.
		endBuildListPreview();
		hideNode(m_materialsWorkersTooltip);
		explainLockedBuildListItem(list, index);
		return;
	}
	hideNode(m_featureInfo);
	const GBuildingConfiguration* own = place->getType();
	if (!own || own->Level != 0)
		return;
	const u32 blocks = buildBlocks(type);
	if (blocks & BUILD_BLOCK_ONE_PER_LEVEL)
	{
		// Nothing the player can do makes it buildable here: it is told as a locked item is.
		endBuildListPreview();
		hideNode(m_materialsWorkersTooltip);
		explainBlockedBuildListItem(list, index, type, blocks);
		return;
	}
	m_previewPlace = place;
	m_previewType = type;

	const core::vector3df at(list->getPosition().X + list->getElementPosition(index).X, TOOLTIP_Y, BUTTON_TOOLTIP_Z);
	const GLevelConfiguration* configuration = m_levelScene->getLevelConfiguration();
	CDictionary* dictionary = getServices().dictionary;
	const core::stringw title = dictionary ? dictionary->getText(type->DisplayName) : core::stringw();
	// The build list rounds the materials where the command tooltips cut them.
	showMaterialsWorkersTooltip(at, title, nearest(type->getBuildMaterialsCost(configuration)),
		type->getBuildWorkersCost(configuration));
	highlightBuilding(type, place);
	place->showPreview(type);

	const s32 name = list->getNameId();
	static const s32 hotels = nameId("HotelsBuildList");
	static const s32 joys = nameId("JoysBuildList");
	if (name == hotels)
		updateBuildTabHint(LIST_HOTELS, m_tabs[TAB_HOTELS], type, place);
	else if (name == joys)
		updateBuildTabHint(LIST_JOYS, m_tabs[TAB_JOYS], type, place);
	else
		updateBuildTabHint(LIST_FACTORIES, m_tabs[TAB_FACTORIES], type, place);
	// What the player lacks is in red in the tooltip; the page names it, money included.
	if (blocks != 0)
		explainBlockedBuildListItem(list, index, type, blocks);
}

u32 GGamePlayScene::buildBlocks(const GBuildingConfiguration* type) const
{
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	if (!type || !configuration)
		return 0;
	const GLevelEconomy& economy = m_levelScene->getEconomy();
	u32 blocks = 0;
	// An attraction of this Type stands once per level.
	if (type->Type == 1 && m_levelScene->countBuildingsOfType(type->Name) > 0)
		blocks |= BUILD_BLOCK_ONE_PER_LEVEL;
	// The tests of the level's canAffordBuilding, one by one.
	if (type->Cost > economy.getMoney())
		blocks |= BUILD_BLOCK_MONEY;
	if (type->getBuildMaterialsCost(configuration) > economy.getMaterials())
		blocks |= BUILD_BLOCK_MATERIALS;
	if (type->getBuildWorkersCost(configuration) > economy.getFreeWorkers())
		blocks |= BUILD_BLOCK_WORKERS;
	return blocks;
}

void GGamePlayScene::explainBlockedBuildListItem(ListNode* list, s32 index, const GBuildingConfiguration* type,
	u32 blocks)
{
	CDictionary* dictionary = getServices().dictionary;
	BaseNode* page = m_tabs[kindOf(list) == LIST_HOTELS ? TAB_HOTELS
			: kindOf(list) == LIST_JOYS                 ? TAB_JOYS
														: TAB_FACTORIES];
	TextNode* hint = page ? nodeCast<TextNode>(page->findChildByNameId(nameId("HintText"), 1)) : nullptr;
	if (!dictionary || !hint)
		return;
	const core::stringw name = dictionary->getText(type->DisplayName);
	if (blocks & BUILD_BLOCK_ONE_PER_LEVEL)
	{
		const core::vector3df at(list->getPosition().X + list->getElementPosition(index).X, TOOLTIP_Y,
			BUTTON_TOOLTIP_Z);
		showFeatureTooltip(at, dictionary->format("Hint_BuildTabOnePerLevelTitle", name, L"", L"", L""));
		hint->setText(dictionary->format("Hint_BuildTabOnePerLevel", name, L"", L"", L""));
		return;
	}
	// The blocks name what lacks; the costs say how much money.
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	const core::stringw lacking = describeLack((blocks & BUILD_BLOCK_MONEY) ? type->Cost : 0.f,
		(blocks & BUILD_BLOCK_MATERIALS) ? type->getBuildMaterialsCost(configuration) : 0.f,
		(blocks & BUILD_BLOCK_WORKERS) ? type->getBuildWorkersCost(configuration) : 0, true, true);
	hint->setText(dictionary->format("Hint_BuildTabLacking", name, lacking, L"", L""));
}

void GGamePlayScene::explainLockedBuildListItem(ListNode* list, s32 index)
{
	const u32 kind = static_cast<u32>(kindOf(list));
	const gbuildlists::STable& table = gbuildlists::table(kind);
	CDictionary* dictionary = getServices().dictionary;
	const GBuildingsConfiguration* buildings = m_levelScene ? m_levelScene->getBuildingsConfiguration() : nullptr;
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	if (index < 0 || static_cast<u32>(index) >= table.count || !dictionary || !buildings || !configuration)
		return;
	const GBuildingConfiguration* type = buildings->getBuilding(nameId(table.entries[index].type));
	if (!type)
		return;
	const core::stringw name = dictionary->getText(type->DisplayName);
	const core::vector3df at(list->getPosition().X + list->getElementPosition(index).X, TOOLTIP_Y, BUTTON_TOOLTIP_Z);
	showFeatureTooltip(at, dictionary->format("Hint_BuildTabLockedTitle", name, L"", L"", L""));
	const core::stringw reason = lockedReason(type);
	BaseNode* page = m_tabs[kind == LIST_HOTELS ? TAB_HOTELS : kind == LIST_JOYS ? TAB_JOYS : TAB_FACTORIES];
	if (TextNode* hint = page ? nodeCast<TextNode>(page->findChildByNameId(nameId("HintText"), 1)) : nullptr)
		hint->setText(reason);
}

void GGamePlayScene::forgetHeldBackPress(BaseNode* node)
{
	// A tile's press lands as one of its list.
	ListNode* list = nullptr;
	for (BaseNode* at = node; at && !list; at = at->getParent())
		for (ListNode* each : {m_hotelsBuildList, m_joysBuildList, m_factoriesBuildList})
			if (each && at == each)
				list = each;
	if (!list)
		return;
	ControlNode* hovered = nullptr;
	s32 item = -1;
	for (u32 e = 0; e < list->getElementCount(); ++e)
		if (ControlNode* tile = nodeCast<ControlNode>(list->getElement(e)); tile && tile->isHovered())
		{
			hovered = tile;
			item = list->wrapIndex(list->getTopItem() + static_cast<s32>(e));
		}
	// A locked tile, or one the level would not build now, promised nothing: its line says why it takes no
	// press, which the held-back press bears out, and stays while the pointer rests there.
	const GBuildingConfiguration* type = hovered ? itemType(list, item) : nullptr;
	if (hovered && (!type || buildBlocks(type) != 0))
		return;
	if (hovered)
		m_heldBackTile = CRefHolder<BaseNode>(hovered);
	endBuildListPreview();
	hideNode(m_materialsWorkersTooltip);
	hideNode(m_featureInfo);
}

BaseNode* GGamePlayScene::tileOf(ListNode* list, s32 index) const
{
	for (u32 e = 0; list && e < list->getElementCount(); ++e)
		if (list->wrapIndex(list->getTopItem() + static_cast<s32>(e)) == index)
			return list->getElement(e);
	return nullptr;
}

core::stringw GGamePlayScene::lockedReason(const GBuildingConfiguration* type) const
{
	CDictionary* dictionary = getServices().dictionary;
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	if (!dictionary || !configuration || !type)
		return core::stringw();
	const core::stringw name = dictionary->getText(type->DisplayName);
	// A level that does not offer the type keeps it locked whatever the player has bought; else it
	// waits for the shop's upgrade.
	const IGGame* game = currentGame();
	const GUpgrade* upgrade = contains(configuration->getAvailableBuildings(), type->Name) && game
		? upgradeAllowing(game->getUpgrades(), type->Name)
		: nullptr;
	if (upgrade && upgrade->Price > 0)
	{
		// The shop names each upgrade under its own key.
		const core::stringc upgradeKey =
			core::stringc("Upgrade_") + CNameTableSingleton::Instance().lookup(upgrade->Name);
		return dictionary->format("Hint_BuildTabLockedUpgrade", name, dictionary->getText(upgradeKey), L"", L"");
	}
	return dictionary->format("Hint_BuildTabLockedLevel", name, L"", L"", L"");
}

core::stringw GGamePlayScene::lockedCategoryLine(s32 button) const
{
	const GBuildingsConfiguration* buildings = m_levelScene ? m_levelScene->getBuildingsConfiguration() : nullptr;
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	CDictionary* dictionary = getServices().dictionary;
	for (const SCategory& category : CATEGORIES)
	{
		if (nameId(category.button) != button || !buildings || !configuration)
			continue;
		// A kind the level offers none of is named as a kind: no one building of it stands for all.
		const gbuildlists::STable& items = gbuildlists::table(category.list);
		bool offered = false;
		for (u32 i = 0; i < items.count; ++i)
			offered = offered || contains(configuration->getAvailableBuildings(), nameId(items.entries[i].type));
		if (!offered && dictionary)
			return dictionary->getText(category.noneOffered);
		return lockedReason(buildings->getBuilding(nameId(category.type)));
	}
	return core::stringw();
}

void GGamePlayScene::endBuildListPreview()
{
	if (m_previewPlace)
		m_previewPlace->showPreview(nullptr);
	m_previewPlace = nullptr;
	m_previewType = nullptr;
	// A building of the street the pointer went on to keeps its card and its glow.
	if (!m_hoveredBuilding)
	{
		hideNode(m_incomeGuestsInfo);
		hideNode(m_guestsInfo);
	}
	highlightPointed();
	resetBuildTabHints(nullptr);
}

void GGamePlayScene::pressBuildListItem(ListNode* list, s32 index)
{
	const GBuildingConfiguration* type = itemType(list, index);
	GBuildingNode* place = selectedBuilding();
	if (!type || !place || !m_levelScene->startConstruction(place, type))
		return;
	hideNode(m_materialsWorkersTooltip);
	if (m_actionsTabScene)
		m_actionsTabScene->setActiveTab(TAB_OWNED_BUILDING, false);
	// The level tells that the construction started; that refresh follows the pointer.
	updateOwnedBuildingTab();
}
