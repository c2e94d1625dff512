// The build panel of an empty place: the category buttons and the build lists' preview.
#include "gameplay/GGamePlayScene.h"

#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "gameplay/GGamePlayScenePanels.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/IGLevelUpgradeEffects.h"
#include "level/scene/GGameLevelScene.h"
#include "platform/CDictionary.h"
#include "widgets/ListNode.h"
#include "widgets/TabSceneNode.h"

#include <cmath>

using namespace fw;
using namespace gameplaypanels;

namespace
{
// The preview's tooltip stands at this height, whatever the list's position.
const f32 TOOLTIP_Y = 632.f;
// Its foot reaches over the panel's top edge: it is drawn above the panel, as the scene file sets it.
const f32 TOOLTIP_Z = 21.f;

// Each category button is enabled by the first type of its list.
struct SCategory
{
	const c8* button;
	const c8* type;
};
const SCategory CATEGORIES[] = {
	{"HotelsButton", "Camping1"},
	{"JoysButton", "Cafe"},
	{"FactoriesButton", "TruckStation"},
};

const GBuildingConfiguration* itemType(const ListNode* list, s32 index)
{
	if (!list || index < 0)
		return nullptr;
	return dynamic_cast<const GBuildingConfiguration*>(list->getItemObject(static_cast<u32>(index)));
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
	const GBuildingConfiguration* type = itemType(list, index);
	if (!type)
	{
		// A locked item previews nothing and takes back what another item showed.
		endBuildListPreview();
		return;
	}
	const GBuildingConfiguration* own = place->getType();
	if (!own || own->Level != 0)
		return;
	m_hoveredBuilding = place;
	m_hoveredType = type;

	const core::vector3df at(list->getPosition().X + list->getElementPosition(index).X, TOOLTIP_Y, TOOLTIP_Z);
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
}

void GGamePlayScene::endBuildListPreview()
{
	hideNode(m_incomeGuestsInfo);
	hideNode(m_guestsInfo);
	if (m_hoveredBuilding)
		m_hoveredBuilding->showPreview(nullptr);
	m_hoveredBuilding = nullptr;
	m_hoveredType = nullptr;
	highlightBuilding(nullptr, nullptr);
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
	updateOwnedBuildingTab();
}
