// The pointer handlers of the screen, the pages' hint texts and the tooltips.
#include "gameplay/GGamePlayScene.h"

#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "core/TextFormat.h"
#include "gameplay/GGamePlayScenePanels.h"
#include "gameplay/TutorialNodes.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/scene/GGameLevelScene.h"
#include "level/scene/LevelServices.h"
#include "platform/CDictionary.h"
#include "widgets/CEventList.h"
#include "widgets/ListNode.h"
#include "widgets/TabSceneNode.h"
#include "widgets/TextNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace fw;
using namespace gameplaypanels;

namespace
{
// A button tooltip stands at this height, whatever the button's own.
const f32 TOOLTIP_Y = 632.f;
// The building tooltip stays inside the panel's width and above the level.
const f32 BUILDING_TOOLTIP_MIN_X = 38.f;
const f32 BUILDING_TOOLTIP_MAX_X = 846.f;
// Where a build page's heading goes in the information block while a type is shown: beside the
// picture, under the line of the name and price.
const f32 BUILD_LABEL_INSET = 62.f;
const f32 BUILD_LABEL_DROP = 19.f;
// A tooltip's plate keeps this far inside the design screen's sides.
const f32 DESIGN_WIDTH = 1024.f;
const f32 SCREEN_MARGIN = 4.f;
const video::SColor LACKING(0xFFFF8888);
const video::SColor ENOUGH(0xFFFFFFFF);

// The names the handlers compare, interned once: a hover runs often.
struct SHintNames
{
	s32 upgrade = nameId("UpgradeButton");
	s32 repair = nameId("RepairButton");
	s32 clean = nameId("CleanButton");
	s32 destroy = nameId("DestroyButton");
	s32 buy = nameId("BuyButton");
	s32 accept = nameId("AcceptSellOfferButton");
	s32 decline = nameId("DeclineSellOfferButton");
	s32 sell = nameId("SellButton");
	s32 feature1 = nameId("ActiveFeature1Button");
	s32 feature2 = nameId("ActiveFeature2Button");
	s32 customServe = nameId("CustomServeButton");
	s32 backToBuild = nameId("BackToBuildButton");
	s32 hotels = nameId("HotelsButton");
	s32 joys = nameId("JoysButton");
	s32 factories = nameId("FactoriesButton");
	s32 skipTutorial = nameId("SkipTutorialButton");
	s32 hotelsList = nameId("HotelsBuildList");
	s32 joysList = nameId("JoysBuildList");
	s32 factoriesList = nameId("FactoriesBuildList");
	s32 materialsList = nameId("BuyMaterialsList");
	s32 workersList = nameId("TrainWorkersList");
	s32 unSellLook = nameId("Game_UnSellButton");
	s32 hintText = nameId("HintText");
	s32 label = nameId("Label");
	s32 labelText = nameId("LabelText");
	s32 buildingInfo = nameId("BuildingInfoNode");
	s32 description = nameId("DescriptionNode");
	s32 nameText = nameId("NameText");
	s32 materialsText = nameId("MaterialsText");
	s32 workersText = nameId("WorkersText");
	s32 moneyText = nameId("MoneyText");
	s32 incomeText = nameId("IncomeText");
	s32 guestsText = nameId("GuestsText");
};

const SHintNames& names()
{
	static const SHintNames table;
	return table;
}

// The node a hover or unhover is about: the target of a hover, the only node of an unhover.
BaseNode* pairNode(CEventNodePair* event)
{
	if (!event)
		return nullptr;
	return event->getFirst() ? event->getFirst() : event->getSecond();
}

TextNode* textChild(const BaseNode* parent, s32 nameId)
{
	return parent ? nodeCast<TextNode>(parent->findChildByNameId(nameId, 1)) : nullptr;
}

BaseNode* child(const BaseNode* parent, s32 nameId)
{
	return parent ? parent->findChildByNameId(nameId, 1) : nullptr;
}

void setTextOf(TextNode* text, const core::stringw& value)
{
	if (text)
		text->setText(value);
}

void setTintOf(TextNode* text, bool lacking)
{
	if (text)
		text->setTintColor(lacking ? LACKING : ENOUGH);
}

// A button tooltip at the button's x, moved sideways as far as its plate needs to stay whole on the
// screen (a button at the right edge would cut it).
void showOnScreenAt(BaseNode* node, const core::vector3df& position)
{
	node->setVisible(true);
	core::vector3df at = position;
	if (const BaseNode* plate = node->findChildByNameId(nameId("Bg"), 1))
	{
		const f32 left = plate->getPosition().X;
		const f32 right = left + plate->getBounds().X;
		at.X = core::min_(at.X, DESIGN_WIDTH - SCREEN_MARGIN - right);
		at.X = core::max_(at.X, SCREEN_MARGIN - left);
	}
	node->setPosition(at);
}

core::stringw times(const core::stringw& value)
{
	return core::stringw(L"x ") + value;
}

bool isBuildList(s32 name)
{
	const SHintNames& n = names();
	return name == n.hotelsList || name == n.joysList || name == n.factoriesList;
}

// The buttons of the pages whose hover shows a tooltip or a hint.
bool isPageButton(s32 name)
{
	const SHintNames& n = names();
	for (s32 each : {n.upgrade, n.repair, n.clean, n.destroy, n.buy, n.accept, n.decline, n.sell, n.feature1,
			 n.feature2, n.customServe, n.backToBuild, n.hotels, n.joys, n.factories})
		if (name == each)
			return true;
	return false;
}

// The hovered page button among the shown nodes under the node.
ControlNode* hoveredPageButton(const BaseNode* node)
{
	const core::array<BaseNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
	{
		BaseNode* each = children[i];
		if (!each->isVisible())
			continue;
		ControlNode* control = nodeCast<ControlNode>(each);
		if (control && control->isHovered() && isPageButton(each->getNameId()))
			return control;
		if (ControlNode* found = hoveredPageButton(each))
			return found;
	}
	return nullptr;
}

// A Sell button's line: what its press does, that the street takes no sale, or, held back by the
// building's alert, that the alert comes first.
const wchar_t* sellLine(const ControlNode* sell, const GLevelConfiguration* level, const wchar_t* putUp,
	const wchar_t* takeOff)
{
	if (sell->getTemplateName() == names().unSellLook)
		return takeOff;
	if (level && !level->isSellOn())
		return L"%Hint_SellOff%";
	return sell->isEnabled() ? putUp : L"%Hint_SellAlert%";
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Pointer handlers.

bool GGamePlayScene::onNodeHovered(CEventNodeHovered* event)
{
	GBaseSceneNode::onNodeHovered(event);
	hideNode(m_incomeGuestsInfo);
	hideNode(m_guestsInfo);
	BaseNode* node = pairNode(event);
	if (!node)
		return false;
	if (isPageButton(node->getNameId()))
	{
		showButtonHints(node);
		return true;
	}
	if (node->getNameId() == names().skipTutorial)
		return true;
	if (GBuildingNode* building = nodeCast<GBuildingNode>(node))
	{
		const GBuildingConfiguration* own = building->getType();
		if (!own)
			return false;
		m_hoveredBuilding = building;
		showBuildingTooltip(own, building);
		highlightBuilding(own, building);
	}
	return false;
}

void GGamePlayScene::showButtonHints(BaseNode* node)
{
	// One button's tooltip at a time, whatever the order in which the hover's words come.
	hideButtonTooltips();
	const SHintNames& n = names();
	const s32 name = node->getNameId();
	ControlNode* control = nodeCast<ControlNode>(node);
	m_hintedButton = CRefHolder<ControlNode>(control);
	GBuildingNode* selected = selectedBuilding();
	const GBuildingConfiguration* type = selected ? selected->getType() : nullptr;
	const bool known = selected && type;
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	const core::vector3df at(node->getPosition().X, TOOLTIP_Y, BUTTON_TOOLTIP_Z);

	if (name == n.upgrade)
	{
		updateBuildingTabHint(control);
		const GBuildingsConfiguration* buildings = m_levelScene ? m_levelScene->getBuildingsConfiguration() : nullptr;
		const GBuildingConfiguration* next = known && buildings ? buildings->getBuilding(type->NextLevelName) : nullptr;
		// The upgrade takes the next level's building money as well: the title says how much.
		if (next && getServices().dictionary)
			showMaterialsWorkersTooltip(at,
				getServices().dictionary->translate(L"%Hint_UpgradeBuildingTitle%") + L": " +
					getServices().dictionary->format("MoneyDollar", formatThousands(nearest(next->Cost), L','), L"",
						L"", L""),
				truncated(next->getBuildMaterialsCost(configuration)), next->getBuildWorkersCost(configuration));
		return;
	}
	if (name == n.repair)
	{
		updateBuildingTabHint(control);
		if (known)
			showMaterialsWorkersTooltip(at, L"%Hint_RepairBuildingTitle%",
				truncated(type->getRepairMaterialsCost(configuration)), type->getRepairWorkersCost(configuration));
		return;
	}
	if (name == n.clean || name == n.destroy)
	{
		updateBuildingTabHint(control);
		if (known)
		{
			// Cleaning takes materials as a repair does.
			if (name == n.clean)
				showMaterialsWorkersTooltip(at, L"%Hint_CleanBuildingTitle%",
					truncated(type->getRepairMaterialsCost(configuration)), type->getRepairWorkersCost(configuration));
			else
				showWorkersTooltip(at, L"%Hint_DestroyBuildingTitle%", type->getDestroyWorkersCost(configuration));
		}
		return;
	}
	if (name == n.buy)
	{
		// A building its owner does not sell has no price to pay.
		if (known && isOnOffer(selected))
			showMoneyTooltip(at, L"%Hint_BuyBuildingTitle%", true, nearest(selected->getPrice(nullptr)));
		updateBuyTabHint(control);
		return;
	}
	if (name == n.accept || name == n.decline)
	{
		updateOfferTabHint(control);
		return;
	}
	if (name == n.sell)
	{
		// A Sell that takes no press (selling off on the street, an alert first) offers no price: its line
		// says why.
		if (known && control->isEnabled())
			showMoneyTooltip(at, L"%Hint_SaleBuildingTitle%", false, nearest(selected->getPrice(nullptr)));
		updateBuildingPlaceHint(control);
		updateBuildingTabHint(control);
		return;
	}
	if (name == n.feature1 || name == n.feature2)
	{
		updateBuildingTabHint(control);
		const GActiveFeature* feature = nullptr;
		if (known)
		{
			if (name == n.feature1)
			{
				if (type->ActiveFeatures.size() >= 1)
					feature = &type->ActiveFeatures[0];
			}
			else if (type->ActiveFeatures.size() >= 2 && selected->isFeatureUnlocked(1))
				feature = &type->ActiveFeatures[1];
		}
		// A feature that costs money says how much before the press takes it.
		if (feature && feature->MoneyCost > 0.f)
			showMoneyTooltip(at, feature->Name, true, truncated(feature->MoneyCost));
		else if (feature && !feature->Name.empty())
			showFeatureTooltip(at, feature->Name);
		return;
	}
	if (name == n.customServe)
	{
		updateBuildingTabHint(control);
		if (!known)
			return;
		const s32 alert = selected->getAlert();
		// The button answers what the building waits for, and the tooltip says what the press takes.
		if (type->Type < 3)
		{
			// Serving asks nothing of the player's stock: the building that provides the service sends it.
			// Rows of none would read as lacking; the tooltip names what is served, as a free feature's does.
			if (GBuildingNode::isRequest(alert) && getServices().dictionary)
				showFeatureTooltip(at, getServices().dictionary->getText(GBuildingNode::requestLook(alert).wanted));
			return;
		}
		if (alert != GBuildingNode::ALERT_UNFINISHED)
		{
			// A finished building's button starts its first feature: its price, under its name.
			if (!type->ActiveFeatures.empty() && selected->isFeatureUnlocked(0))
			{
				const GActiveFeature& feature = type->ActiveFeatures[0];
				showMoneyTooltip(at,
					feature.Name.empty() ? core::stringw(L"%Hint_ActivateFeatureTitle%") : feature.Name, true,
					truncated(feature.MoneyCost));
			}
			return;
		}
		core::stringw title;
		switch (type->Type)
		{
		case 3:
			title = L"%Hint_BuildingTabRestore%";
			break;
		case 4:
		case 6:
		case 7:
			title = L"%Hint_BuildingTabBuild%";
			break;
		case 5:
			title = L"%Hint_BuildingTabExcavate%";
			break;
		default:
			break;
		}
		showMaterialsWorkersTooltip(at, title, truncated(type->getBuildMaterialsCost(configuration)),
			type->getBuildWorkersCost(configuration));
		return;
	}
	if (name == n.backToBuild)
	{
		resetBuildTabHints(selected);
		return;
	}
	if (name == n.hotels || name == n.joys || name == n.factories)
		updateBuildingPlaceHint(control);
}

bool GGamePlayScene::onNodeUnhovered(CEventNodeUnhovered* event)
{
	GBaseSceneNode::onNodeUnhovered(event);
	BaseNode* node = pairNode(event);
	// Word of a button left may come after word of the one the pointer went on to, which the tooltip
	// and the hints belong to now: it takes nothing of theirs.
	const bool movedOn = node && m_hintedButton && m_hintedButton.get() != node && m_hintedButton->isHovered() &&
		isShownOnPanel(m_hintedButton.get());
	// Word that a control of a page now out of sight was left comes after the page changed under the
	// pointer, which took that control's tooltip then: the tooltip shown now is another's, a build-list
	// tile's say.
	bool onPanel = false;
	for (const BaseNode* at = node; at && !onPanel; at = at->getParent())
		onPanel = at == m_actionsTabScene;
	const bool outOfSight = onPanel && !isShownOnPanel(node) && node != m_hintedButton.get() &&
		!isBuildList(node->getNameId()) && !nodeCast<ListNode>(node);
	if (!movedOn && !outOfSight)
		hideButtonTooltips();
	if (!node)
		return false;
	const SHintNames& n = names();
	const s32 name = node->getNameId();
	if (isBuildList(name))
	{
		endBuildListPreview();
		return true;
	}
	if (name == n.materialsList)
	{
		updateMaterialsHint(nullptr, false);
		return true;
	}
	if (name == n.workersList)
	{
		updateWorkersHint(nullptr, false);
		return true;
	}
	if (isPageButton(name))
	{
		if (!movedOn)
			clearButtonHints(node);
		return true;
	}
	if (GBuildingNode* building = nodeCast<GBuildingNode>(node))
	{
		leaveBuilding(building);
		return true;
	}
	return false;
}

void GGamePlayScene::leaveBuilding(GBuildingNode* building)
{
	hideNode(m_incomeGuestsInfo);
	hideNode(m_guestsInfo);
	m_hoveredBuilding = nullptr;
	// A tile's preview the pointer came to first shows its glow again.
	highlightPointed();
	if (building != selectedBuilding())
		building->previewServeAreaTint(nullptr);
}

void GGamePlayScene::highlightPointed()
{
	if (m_hoveredBuilding)
		highlightBuilding(m_hoveredBuilding->getType(), m_hoveredBuilding);
	else
		highlightBuilding(m_previewType, m_previewPlace);
}

void GGamePlayScene::hideButtonTooltips()
{
	hideNode(m_moneyInfo);
	hideNode(m_materialsWorkersTooltip);
	hideNode(m_workersInfo);
	hideNode(m_featureInfo);
}

void GGamePlayScene::clearButtonHints(BaseNode* node)
{
	const SHintNames& n = names();
	const s32 name = node->getNameId();
	if (m_hintedButton.get() == node)
		m_hintedButton = CRefHolder<ControlNode>();
	if (name == n.sell)
	{
		updateBuildingPlaceHint(nullptr);
		updateBuildingTabHint(nullptr);
	}
	else if (name == n.buy)
		updateBuyTabHint(nullptr);
	else if (name == n.accept || name == n.decline)
		updateOfferTabHint(nullptr);
	else if (name == n.backToBuild)
		resetBuildTabHints(nullptr);
	else if (name == n.hotels || name == n.joys || name == n.factories)
		updateBuildingPlaceHint(nullptr);
	else
		updateBuildingTabHint(nullptr);
}

bool GGamePlayScene::onListItemHovered(CEventListItemHovered* event)
{
	GBaseSceneNode::onListItemHovered(event);
	ListNode* list = event ? nodeCast<ListNode>(event->getList()) : nullptr;
	if (!list)
		return false;
	if (isBuildList(list->getNameId()))
	{
		// The pointer came onto a tile: whatever press was held back before, this hover is new.
		m_heldBackTile = CRefHolder<BaseNode>();
		previewBuildListItem(list, event->getItem());
		return true;
	}
	return hoverPurchaseItem(list, event->getItem());
}

bool GGamePlayScene::onListItemPressed(CEventListItemPressed* event)
{
	ListNode* list = event ? nodeCast<ListNode>(event->getList()) : nullptr;
	const s32 item = event ? event->getItem() : -1;
	if (list && isBuildList(list->getNameId()) && item >= 0 && !list->getItemObject(static_cast<u32>(item)))
	{
		// A locked tile takes the pointer to say why it is locked, and builds nothing: its press is heard as
		// a refusal, as a disabled tile's is.
		logNodeEvent("List item was pressed", event);
		playCue("ButtonMissed");
		if (BaseNode* tile = tileOf(list, item))
			m_refusedMark.start({tile});
		return true;
	}
	GBaseSceneNode::onListItemPressed(event);
	if (!list)
		return false;
	if (isBuildList(list->getNameId()))
	{
		pressBuildListItem(list, event->getItem());
		return true;
	}
	return pressPurchaseItem(list, event->getItem());
}

// ---------------------------------------------------------------------------------------------
// The pointer over a panel that changes under it.

bool GGamePlayScene::routeDown(s32 mode, CEvent* event)
{
	// A press's dry run moves no pointer.
	if (pressProbeOf(event))
		return GBaseSceneNode::routeDown(mode, event);
	if (event && event->isOfType(CEventInputMouse::TypeId))
	{
		const CEventInputMouse* mouse = static_cast<const CEventInputMouse*>(event);
		m_pointer = core::position2di(mouse->X, mouse->Y);
		m_pointerKnown = true;
		if (event->getTypeId() == EVENT_TYPE_INPUT_MOUSE_LEFT_DOWN)
		{
			m_pressedAt = m_pointer;
			m_pressedAtKnown = true;
			m_missedPressesAtPress = getMissedPresses();
			m_noticeGuard.pressBegan();
		}
	}
	const CRefHolder<GGamePlayScene> self(this);
	// Before the move is offered: the leave is told before what the pointer went on to says its own.
	if (event && event->getTypeId() == EVENT_TYPE_INPUT_MOUSE_MOVE)
		leaveListsAwayFrom(m_pointer);
	const bool handled = GBaseSceneNode::routeDown(mode, event);
	// A move taken by a box drawn over the panel (a tutorial hint, paused or not) never reaches the
	// panel's button the pointer left: its hover, tooltip and hint would stay up beside the box.
	if (event && event->getTypeId() == EVENT_TYPE_INPUT_MOUSE_MOVE && m_hintedButton && m_hintedButton->isHovered() &&
		!m_hintedButton->hitTestSubtree(
			core::vector3df(static_cast<f32>(m_pointer.X), static_cast<f32>(m_pointer.Y), 0.f)))
		dropHintedButton();
	return handled;
}

void GGamePlayScene::leaveListsAwayFrom(const core::position2di& pointer)
{
	if (!m_actionsTabScene)
		return;
	BaseNode* page = m_actionsTabScene->getPage(m_actionsTabScene->getActiveTabIndex());
	if (!page || !isShownOnPanel(page))
		return;
	std::vector<CRefHolder<ListNode>> lists;
	std::vector<BaseNode*> walk{page};
	while (!walk.empty())
	{
		BaseNode* node = walk.back();
		walk.pop_back();
		if (!node->isVisible())
			continue;
		if (ListNode* list = nodeCast<ListNode>(node); list && list->isHovered())
			lists.emplace_back(list);
		for (u32 i = 0; i < node->getChildren().size(); ++i)
			walk.push_back(node->getChildren()[i]);
	}
	const core::vector3df at(static_cast<f32>(pointer.X), static_cast<f32>(pointer.Y), 0.f);
	const auto under = [&at](ControlNode* control)
	{ return control->isShownInTree() && control->hitTestSubtree(at) != nullptr; };
	for (const CRefHolder<ListNode>& list : lists)
	{
		// What each would do with the move itself, had it come to them.
		std::vector<CRefHolder<ControlNode>> left;
		for (u32 e = 0; e < list->getElementCount(); ++e)
			if (ControlNode* tile = nodeCast<ControlNode>(list->getElement(e));
				tile && tile->isHovered() && !under(tile))
				left.emplace_back(tile);
		for (const CRefHolder<ControlNode>& tile : left)
			tile->setHovered(false);
		if (list->isHovered() && !under(list.get()))
			list->setHovered(false);
	}
}

void GGamePlayScene::dropHintedButton()
{
	const CRefHolder<ControlNode> left = m_hintedButton;
	hideButtonTooltips();
	clearButtonHints(left.get());
	// Kept, it would answer no later move until the pointer came back over it, and a button out of
	// sight would lose it only when its page came back, over what that page shows.
	left->setHovered(false);
}

void GGamePlayScene::followPointer()
{
	if (!m_actionsTabScene || !m_pointerKnown)
		return;
	const CRefHolder<GGamePlayScene> self(this);
	// A button shown, moved or given another look since the last frame is hit where it will be drawn.
	if (BaseNode* page = m_actionsTabScene->getPage(m_actionsTabScene->getActiveTabIndex()))
		page->updateAbsoluteTransformation();
	// The pointer's position again, as a move to it: the control now under it takes the hover.
	const CRefHolder<CEvent> move = adoptRef<CEvent>(new CEventInputMouseMove(m_pointer.X, m_pointer.Y));
	m_actionsTabScene->routeEvent(ROUTE_DOWN_SELF, move.get());
	ControlNode* pointed = pointedButton();
	// A button that lost the hover hears so and takes its hints away then; one that keeps it out of
	// sight (a hidden panel takes no moves) hears nothing, so they go here.
	if (m_hintedButton && m_hintedButton.get() != pointed && m_hintedButton->isHovered())
		dropHintedButton();
	// A tile of a build page that comes back into sight may keep the hover it had when its page went:
	// it hears of no new hover, so its preview is shown here.
	for (ListNode* list : {m_hotelsBuildList, m_joysBuildList, m_factoriesBuildList})
		if (list && isShownOnPanel(list))
			for (u32 e = 0; e < list->getElementCount(); ++e)
			{
				const ControlNode* tile = nodeCast<ControlNode>(list->getElement(e));
				// The item as the list names it in its own hover.
				const s32 item = list->wrapIndex(list->getTopItem() + static_cast<s32>(e));
				if (tile && tile->isVisible() && tile->isHovered() && item < static_cast<s32>(list->getItemCount()))
					previewBuildListItem(list, item);
			}
	// Also for the same button: its building, state or look may be another now.
	if (pointed)
		showButtonHints(pointed);
}

ControlNode* GGamePlayScene::pointedButton() const
{
	BaseNode* page = m_actionsTabScene ? m_actionsTabScene->getPage(m_actionsTabScene->getActiveTabIndex()) : nullptr;
	return page && isShownOnPanel(page) ? hoveredPageButton(page) : nullptr;
}

bool GGamePlayScene::isShownOnPanel(const BaseNode* node) const
{
	for (const BaseNode* at = node; at; at = at->getParent())
	{
		if (!at->isVisible())
			return false;
		if (at == m_actionsTabScene)
			return true;
	}
	return false;
}

// ---------------------------------------------------------------------------------------------
// Hints.

void GGamePlayScene::updateBuildingPlaceHint(ControlNode* hovered)
{
	TextNode* hint = textChild(m_tabs[TAB_EMPTY_PLACE], names().hintText);
	if (!hint || !getServices().dictionary)
		return;
	if (!hovered)
	{
		// A place of the player's up for sale says so, and what building on it does to the sale.
		const GBuildingNode* selected = selectedBuilding();
		hint->setText(selected && selected->isOwnedByThePlayer() && selected->isForSale()
				? L"%Hint_BuildingPlaceForSale%"
				: L"%Hint_BuildingPlace%");
		return;
	}
	const SHintNames& n = names();
	const s32 name = hovered->getNameId();
	if (name == n.sell)
		hint->setText(sellLine(hovered, m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr,
			L"%Hint_BuildingPlaceSellButton%", L"%Hint_BuildingPlaceUnSellButton%"));
	// A kind locked on this level says what it waits for, as its list's locked tiles do.
	else if ((name == n.hotels || name == n.joys || name == n.factories) && !hovered->isEnabled())
		hint->setText(lockedCategoryLine(name));
	else if (name == n.hotels)
		hint->setText(L"%Hint_BuildingPlaceHotels%");
	else if (name == n.joys)
		hint->setText(L"%Hint_BuildingPlaceJoys%");
	else if (name == n.factories)
		hint->setText(L"%Hint_BuildingPlaceFactories%");
}

void GGamePlayScene::updateBuildTabHint(s32 kind, BaseNode* page, const GBuildingConfiguration* type,
	GBuildingNode* place)
{
	CDictionary* dictionary = getServices().dictionary;
	if (!page || !dictionary)
		return;
	const SHintNames& n = names();
	TextNode* hint = textChild(page, n.hintText);
	TextNode* label = textChild(page, n.label);
	TextNode* labelText = textChild(page, n.labelText);
	BaseNode* info = child(page, n.buildingInfo);
	if (labelText)
		labelText->setVisible(true);
	if (info)
		info->setVisible(false);
	if (!hint || !label || !labelText || !info)
		return;
	// The kind's heading stands over its tip at the block's top left; while a type is shown there, it
	// moves into the line under the type's name and price.
	const bool shown = place && type;
	label->setPosition(core::vector3df(info->getPosition().X + (shown ? BUILD_LABEL_INSET : 0.f),
		info->getPosition().Y + (shown ? BUILD_LABEL_DROP : 0.f), label->getPosition().Z));
	label->setBounds(
		core::vector3df(info->getBounds().X - (shown ? BUILD_LABEL_INSET : 0.f), label->getBounds().Y, 0.f));
	if (!place)
	{
		switch (kind)
		{
		case LIST_HOTELS:
			hint->setText(L"%Hint_BuildTab_Hotels%");
			break;
		case LIST_FACTORIES:
			hint->setText(L"%Hint_BuildTab_Factories%");
			break;
		case LIST_JOYS:
			hint->setText(L"%Hint_BuildTab_Joys%");
			label->setText(L"%Hint_BuildTabJoys%");
			labelText->setText(L"%Hint_BuildTabJoysTip%");
			break;
		default:
			break;
		}
		return;
	}
	if (!type)
	{
		hint->setText(L"%Hint_BuildTabBack%");
		return;
	}
	if (kind == LIST_JOYS)
	{
		const bool bonus = type->ServeAreaIncomeBonus > 0.f;
		label->setText(bonus ? L"%Hint_BuildTabJoys2%" : L"%Hint_BuildTabJoys1%");
		labelText->setText(bonus ? L"%Hint_BuildTabJoys2Tip%" : L"%Hint_BuildTabJoys1Tip%");
	}
	labelText->setVisible(false);
	info->setVisible(true);
	updateBuildingInfo(info, type, place, false);
	// A type's description starts under the heading where the heading has words.
	BaseNode* description = child(info, n.description);
	const f32 underLabel = BUILD_LABEL_DROP + label->getBounds().Y + 2.f;
	if (description && !label->getDisplayText().empty() && description->getPosition().Y < underLabel)
	{
		core::vector3df at = description->getPosition();
		at.Y = underLabel;
		description->setPosition(at);
	}
	hint->setText(dictionary->format("Hint_BuildTabBuild", dictionary->getText(type->DisplayName), L"", L"", L""));
}

void GGamePlayScene::resetBuildTabHints(GBuildingNode* place)
{
	updateBuildTabHint(LIST_HOTELS, m_tabs[TAB_HOTELS], nullptr, place);
	updateBuildTabHint(LIST_JOYS, m_tabs[TAB_JOYS], nullptr, place);
	updateBuildTabHint(LIST_FACTORIES, m_tabs[TAB_FACTORIES], nullptr, place);
}

void GGamePlayScene::updateBuildingTabHint(ControlNode* hovered)
{
	if (!m_tab6Hint || !getServices().dictionary)
		return;
	TextNode* hint = m_tab6Hint;
	GBuildingNode* selected = selectedBuilding();
	const GBuildingConfiguration* type = selected ? selected->getType() : nullptr;
	const bool known = selected && type;
	m_shownFeatureIndex = -1;
	const s32 work = selected ? selected->getWorkCode() : GBuildingNode::WORK_NONE;
	// The progress panel that stands on the page while a crew works says what the work is: the page's
	// own line says it no second time, whatever is hovered.
	if (work != GBuildingNode::WORK_NONE && work != GBuildingNode::WORK_SERVE)
		hint->setText(core::stringw());
	else if (!hovered)
	{
		const bool silent = known && type->Type >= 3 && selected->isWorking() && type->ActiveFeatures.empty();
		hint->setText(silent ? core::stringw() : core::stringw(L"%Hint_BuildingTab%"));
	}
	else
	{
		const SHintNames& n = names();
		const s32 name = hovered->getNameId();
		const bool enabled = hovered->isEnabled();
		auto either = [enabled](const wchar_t* on, const wchar_t* off) { return core::stringw(enabled ? on : off); };
		// A building up for sale runs no upgrade, no show and no feature: what the button lacks is the end
		// of the sale, whatever else it may take.
		const bool onSale = known && selected->isOwnedByThePlayer() && selected->isForSale();
		// A feature's word by its state: running, recharging, or what a press on it does.
		const auto featureHint = [selected](s32 index, const core::stringw& ready)
		{
			switch (selected->getFeatureState(index))
			{
			case GFeatureState::RECHARGING:
				return core::stringw(L"%Hint_BuildingTabFeatureRecharging%");
			case GFeatureState::ACTIVE:
				return core::stringw(L"%Hint_BuildingTabFeatureActive%");
			default:
				return ready;
			}
		};
		const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
		CDictionary* dictionary = getServices().dictionary;
		// A ready feature's line: what its press does, or what holds the press back (the sale, another
		// feature running, the money short by how much).
		const auto featureLine = [&](s32 index, const c8* cannot)
		{
			if (!known || static_cast<u32>(index) >= type->ActiveFeatures.size())
				return core::stringw();
			const GActiveFeature& feature = type->ActiveFeatures[static_cast<u32>(index)];
			if (enabled)
				return feature.ButtonInfoText;
			if (onSale)
				return core::stringw(L"%Hint_BuildingTabForSale%");
			for (u32 i = 0; i < type->ActiveFeatures.size(); ++i)
				if (i != static_cast<u32>(index) &&
					selected->getFeatureState(static_cast<s32>(i)) == GFeatureState::ACTIVE)
					return core::stringw(L"%Hint_BuildingTabOtherFeatureActive%");
			const core::stringw lack = describeLack(feature.MoneyCost, 0.f, 0);
			// Money is all a feature's press takes: where none is short, the building does not work.
			return lack.empty() ? core::stringw(L"%Hint_BuildingTabFeatureNotWorking%")
								: dictionary->format(cannot, lack, L"", L"", L"");
		};
		// Whether a building of the player's gives the service: busy now or not, it is there.
		const auto ownsServerOf = [this](s32 service)
		{
			if (m_levelScene)
				for (const GBuildingNode* building : levelservices::items(m_levelScene->getBuildings()))
					if (building->isOwnedByThePlayer() && building->getType() && building->getType()->Level != 0 &&
						building->getType()->ProvidedService == service)
						return true;
			return false;
		};
		// A repair's or cleaning's line where its press is held back: the materials and workers lacking.
		const auto repairLack = [&](const c8* cannot)
		{
			return lackLine(cannot, 0.f, type->getRepairMaterialsCost(configuration),
				type->getRepairWorkersCost(configuration));
		};
		if (name == n.sell)
			hint->setText(sellLine(hovered, m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr,
				L"%Hint_BuildingSellButton%", L"%Hint_BuildingUnSellButton%"));
		else if (name == n.destroy)
			hint->setText(either(L"%Hint_BuildingTabDestroy%", L"%Hint_BuildingTabCantDestroy%"));
		else if (name == n.feature1 || name == n.feature2)
		{
			const s32 index = name == n.feature1 ? 0 : 1;
			m_shownFeatureIndex = index;
			if (known)
			{
				if (!selected->isFeatureUnlocked(index) || static_cast<u32>(index) >= type->ActiveFeatures.size())
					hint->setText(L"%Hint_BuildingTabFeatureUnavailable%");
				else
					hint->setText(featureHint(index, featureLine(index, "Hint_BuildingTabCantFeature")));
			}
		}
		else if (known)
		{
			const s32 alert = selected->getAlert();
			const bool unfinished = alert == GBuildingNode::ALERT_UNFINISHED;
			if (name == n.upgrade)
			{
				const GBuildingsConfiguration* buildings =
					m_levelScene ? m_levelScene->getBuildingsConfiguration() : nullptr;
				const GBuildingConfiguration* next = buildings ? buildings->getBuilding(type->NextLevelName) : nullptr;
				if (!next)
					hint->setText(L"%Hint_BuildingTabNoUpgrade%");
				else if (enabled)
					hint->setText(L"%Hint_BuildingTabUpgrade%");
				else if (onSale)
					hint->setText(L"%Hint_BuildingTabForSale%");
				else
				{
					// The upgrade takes what building the next level takes; a broken building is repaired
					// first, and the line names what the upgrade lacks besides.
					const core::stringw lack = describeLack(next->Cost, next->getBuildMaterialsCost(configuration),
						next->getBuildWorkersCost(configuration));
					const bool broken = alert == GBuildingNode::ALERT_BROKEN;
					hint->setText(lack.empty() ? core::stringw(broken ? L"%Hint_BuildingTabUpgradeBroken%"
																	  : L"%Hint_BuildingTabCantUpgrade%")
											   : dictionary->format(broken ? "Hint_BuildingTabUpgradeBrokenLacking"
																		   : "Hint_BuildingTabUpgradeLacking",
													 lack, L"", L"", L""));
				}
			}
			else if (name == n.repair)
				hint->setText(alert == GBuildingNode::ALERT_BROKEN
						? (enabled ? core::stringw(L"%Hint_BuildingTabRepare%")
								   : repairLack("Hint_BuildingTabCantRepare"))
						: core::stringw(L"%Hint_BuildingTabNoRepare%"));
			else if (name == n.clean)
				hint->setText(alert == GBuildingNode::ALERT_DIRTY ? (enabled ? core::stringw(L"%Hint_BuildingTabClean%")
																			 : repairLack("Hint_BuildingTabCantClean"))
																  : core::stringw(L"%Hint_BuildingTabNoClean%"));
			else if (name == n.customServe && type->Type < 3)
			{
				if (GBuildingNode::isRequest(alert))
				{
					const core::stringw wanted = dictionary->getText(GBuildingNode::requestLook(alert).wanted);
					// Busy is said only of a server the player has: with none, one must be built.
					const c8* key = enabled   ? "Hint_BuildingTabServe"
						: ownsServerOf(alert) ? "Hint_BuildingTabCantServe"
											  : "Hint_BuildingTabNoServer";
					hint->setText(dictionary->format(key, wanted, L"", L"", L""));
				}
			}
			else if (name == n.customServe && !unfinished && type->Type != 5)
			{
				// A finished building's button starts its first feature, as a feature button does.
				if (!type->ActiveFeatures.empty() && selected->isFeatureUnlocked(0))
				{
					m_shownFeatureIndex = 0;
					hint->setText(featureHint(0, featureLine(0, "Hint_BuildingTabCantFeature")));
				}
			}
			else if (name == n.customServe)
			{
				// Restoring takes what building the type takes, the money aside.
				const auto restore = [&](const wchar_t* can, const c8* cannot)
				{
					return enabled ? core::stringw(can)
								   : lackLine(cannot, 0.f, type->getBuildMaterialsCost(configuration),
										 type->getBuildWorkersCost(configuration));
				};
				if (type->Type == 3 && unfinished)
					hint->setText(
						restore(L"%Hint_BuildingTabRestoreFishingCenter%", "Hint_BuildingTabCantRestoreFishingCenter"));
				else if (type->Type == 4 && unfinished)
					hint->setText(
						restore(L"%Hint_BuildingTabObservationBuild%", "Hint_BuildingTabObservationCantBuild"));
				else if (type->Type == 5 && unfinished)
					hint->setText(restore(L"%Hint_BuildingTabPyramidClean%", "Hint_BuildingTabCantPyramidClean"));
				else if (type->Type == 5)
				{
					// The show is the site's first feature: running, recharging, or what its press lacks.
					const core::stringw show = enabled ? core::stringw(L"%Hint_BuildingTabPyramidShow%")
													   : featureLine(0, "Hint_BuildingTabCantPyramidShow");
					hint->setText(type->ActiveFeatures.empty() ? show : featureHint(0, show));
				}
				else if (type->Type == 6 && unfinished)
					hint->setText(restore(L"%Hint_BuildingTabStationBuild%", "Hint_BuildingTabStationCantBuild"));
				else if (type->Type == 7 && unfinished)
					hint->setText(restore(L"%Hint_BuildingTabHQBuild%", "Hint_BuildingTabHQCantBuild"));
			}
		}
	}
	if (BaseNode* info = child(m_tabs[TAB_OWNED_BUILDING], names().buildingInfo))
		updateBuildingInfo(info, type, selected, true);
}

core::stringw GGamePlayScene::describeLack(f32 money, f32 materials, s32 workers, bool everyCost, bool listed) const
{
	const CDictionary* dictionary = getServices().dictionary;
	if (!dictionary || !m_levelScene)
		return core::stringw();
	const GLevelEconomy& economy = m_levelScene->getEconomy();
	// A build page's line has room for one line: its words are the shorter ones.
	const c8* const moneyKey = listed ? "Hint_BuildTabLackMoney" : "Hint_LackMoney";
	const c8* const someMoneyKey = listed ? "Hint_BuildTabLackSomeMoney" : "Hint_LackSomeMoney";
	const c8* const someMaterialsKey = listed ? "Hint_BuildTabLackMaterials" : "Hint_LackMaterials";
	const c8* const someWorkersKey = listed ? "Hint_BuildTabLackWorkers" : "Hint_LackWorkers";
	// Rounded up: the amount named is always enough.
	const auto shortBy = [](f32 cost, f32 held) { return static_cast<s32>(std::ceil(cost - held)); };
	// A count with its word, one or many: "1 material", "5 materials".
	const auto counted = [&](s32 count, const c8* one, const c8* many)
	{ return dictionary->format(count == 1 ? one : many, thousands(count), L"", L"", L""); };
	std::vector<core::stringw> parts;
	if (money > economy.getMoney())
		parts.push_back(dictionary->format(moneyKey,
			dictionary->format("MoneyDollar", thousands(shortBy(money, economy.getMoney())), L"", L"", L""), L"", L"",
			L""));
	else if (everyCost && money > 0.f)
		parts.push_back(dictionary->getText(someMoneyKey));
	if (materials > economy.getMaterials())
		parts.push_back(counted(shortBy(materials, economy.getMaterials()),
			listed ? "Hint_BuildTabLackMaterialsOne" : "Hint_LackMaterialsOne",
			listed ? "Hint_BuildTabLackMaterialsMany" : "Hint_LackMaterialsMany"));
	else if (everyCost && materials > 0.f)
		parts.push_back(dictionary->getText(someMaterialsKey));
	if (workers > economy.getFreeWorkers())
		parts.push_back(
			counted(workers - economy.getFreeWorkers(), listed ? "Hint_BuildTabLackWorkersOne" : "Hint_LackWorkersOne",
				listed ? "Hint_BuildTabLackWorkersMany" : "Hint_LackWorkersMany"));
	else if (everyCost && workers > 0)
		parts.push_back(dictionary->getText(someWorkersKey));
	// One list in the sentence: commas between, "and" before the last.
	core::stringw joined;
	for (size_t i = 0; i < parts.size(); ++i)
	{
		if (i == 0)
			joined = parts[i];
		else if (i + 1 < parts.size())
			joined += core::stringw(L", ") + parts[i];
		else
			joined = dictionary->format("Hint_LackBoth", joined, parts[i], L"", L"");
	}
	return joined;
}

core::stringw GGamePlayScene::lackLine(const c8* key, f32 money, f32 materials, s32 workers) const
{
	const CDictionary* dictionary = getServices().dictionary;
	if (!dictionary)
		return core::stringw();
	core::stringw lack = describeLack(money, materials, workers);
	if (lack.empty())
		lack = describeLack(money, materials, workers, true);
	return dictionary->format(key, lack, L"", L"", L"");
}

bool GGamePlayScene::isOnOffer(const GBuildingNode* building) const
{
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	// The level's own rule of a purchase, the money aside.
	return building && !building->isOwnedByThePlayer() &&
		(building->isForSale() ||
			(configuration && configuration->getModifierValues().BuyNotForSaleBuildingPriceBonus >= 1.f));
}

void GGamePlayScene::updateBuyTabHint(ControlNode* hovered)
{
	TextNode* hint = textChild(m_tabs[TAB_NOT_OWNED], names().hintText);
	if (!hint || !getServices().dictionary)
		return;
	if (hovered && hovered->getNameId() != names().buy)
		return;
	GBuildingNode* selected = selectedBuilding();
	if (!selected || !m_levelScene)
	{
		hint->setText(L"%Hint_BuyTab%");
		return;
	}
	// A place with nothing on it is named as the place it is.
	const bool place = tutorialnodes::isPlace(selected);
	// The test that enables the button and lets the press buy; the page tells why it says no before
	// the player tries.
	if (m_levelScene->canAffordPurchase(selected))
	{
		if (hovered)
			hint->setText(place ? L"%Hint_BuyButtonPlace%" : L"%Hint_BuyButton%");
		else
			hint->setText(place ? L"%Hint_BuyTabPlace%" : L"%Hint_BuyTab%");
		return;
	}
	if (!isOnOffer(selected))
		hint->setText(place ? L"%Hint_CantBuyNotForSalePlace%" : L"%Hint_CantBuyNotForSaleButton%");
	else
		hint->setText(lackLine(place ? "Hint_CantBuyButtonPlace" : "Hint_CantBuyButton", selected->getPrice(), 0.f, 0));
}

void GGamePlayScene::updateOfferTabHint(ControlNode* hovered)
{
	TextNode* hint = textChild(m_tabs[TAB_OFFER], names().hintText);
	if (!hint || !getServices().dictionary)
		return;
	const bool place = tutorialnodes::isPlace(selectedBuilding());
	if (!hovered)
		hint->setText(place ? L"%Hint_BuyRequestTabPlace%" : L"%Hint_BuyRequestTab%");
	else if (hovered->getNameId() == names().accept)
		hint->setText(place ? L"%Hint_BuyRequestAcceptPlace%" : L"%Hint_BuyRequestAcceptButton%");
	else if (hovered->getNameId() == names().decline)
		hint->setText(place ? L"%Hint_BuyRequestDeclinePlace%" : L"%Hint_BuyRequestDeclineButton%");
}

// ---------------------------------------------------------------------------------------------
// Tooltips.

void GGamePlayScene::showMaterialsWorkersTooltip(const core::vector3df& position, const core::stringw& title,
	s32 materials, s32 workers)
{
	CDictionary* dictionary = getServices().dictionary;
	if (!m_materialsWorkersTooltip || !dictionary)
		return;
	m_tooltipTitle = title;
	m_tooltipValues[0] = materials;
	m_tooltipValues[1] = workers;
	showOnScreenAt(m_materialsWorkersTooltip, position);
	const SHintNames& n = names();
	const GLevelEconomy* economy = m_levelScene ? &m_levelScene->getEconomy() : nullptr;
	TextNode* materialsText = textChild(m_materialsWorkersTooltip, n.materialsText);
	setTextOf(materialsText, times(core::stringw(materials)));
	setTintOf(materialsText, economy && economy->getMaterials() < static_cast<f32>(materials));
	TextNode* workersText = textChild(m_materialsWorkersTooltip, n.workersText);
	setTextOf(workersText, times(core::stringw(workers)));
	setTintOf(workersText, economy && economy->getFreeWorkers() < workers);
	setTextOf(textChild(m_materialsWorkersTooltip, n.nameText), dictionary->translate(title));
}

void GGamePlayScene::showWorkersTooltip(const core::vector3df& position, const core::stringw& title, s32 workers)
{
	CDictionary* dictionary = getServices().dictionary;
	if (!m_workersInfo || !dictionary)
		return;
	m_tooltipTitle = title;
	m_tooltipValues[1] = workers;
	showOnScreenAt(m_workersInfo, position);
	const SHintNames& n = names();
	TextNode* workersText = textChild(m_workersInfo, n.workersText);
	setTextOf(workersText, times(core::stringw(workers)));
	setTintOf(workersText, m_levelScene && m_levelScene->getEconomy().getFreeWorkers() < workers);
	setTextOf(textChild(m_workersInfo, n.nameText), dictionary->translate(title));
}

void GGamePlayScene::showMoneyTooltip(const core::vector3df& position, const core::stringw& title, bool payment,
	s32 amount)
{
	CDictionary* dictionary = getServices().dictionary;
	if (!m_moneyInfo || !dictionary)
		return;
	m_tooltipTitle = title;
	m_tooltipValues[1] = payment ? 1 : 0;
	m_tooltipValues[2] = amount;
	showOnScreenAt(m_moneyInfo, position);
	const SHintNames& n = names();
	TextNode* moneyText = textChild(m_moneyInfo, n.moneyText);
	setTextOf(moneyText, times(dictionary->format("MoneyDollar", formatThousands(amount, L','), L"", L"", L"")));
	// What the player would receive is never lacking.
	setTintOf(moneyText, payment && m_levelScene && m_levelScene->getEconomy().getMoney() < static_cast<f32>(amount));
	setTextOf(textChild(m_moneyInfo, n.nameText), dictionary->translate(title));
}

void GGamePlayScene::showFeatureTooltip(const core::vector3df& position, const core::stringw& text)
{
	if (!m_featureInfo || !getServices().dictionary)
		return;
	m_tooltipTitle = text;
	showOnScreenAt(m_featureInfo, position);
	setTextOf(textChild(m_featureInfo, names().nameText), text);
}

void GGamePlayScene::showBuildingTooltip(const GBuildingConfiguration* type, GBuildingNode* building)
{
	CDictionary* dictionary = getServices().dictionary;
	if (!type || !building || !m_levelScene || !dictionary)
		return;
	const bool serves = type->Type != 0 && type->ServeIncome > 0.f;
	const bool hotel = type->Type == 0 && type->Level > 0;
	if (!serves && !hotel)
		return;
	const bool owned = building->isOwnedByThePlayer();
	BaseNode* tooltip = owned ? m_incomeGuestsInfo : m_guestsInfo;
	if (!tooltip)
		return;
	const core::vector3df& at = building->getPosition();
	// Within the panel's width, and further in where the plate would leave the screen.
	const f32 x = core::clamp(at.X, BUILDING_TOOLTIP_MIN_X, BUILDING_TOOLTIP_MAX_X);
	showOnScreenAt(tooltip, core::vector3df(x, at.Y, BUILDING_TOOLTIP_Z));
	const SHintNames& n = names();
	setTextOf(textChild(tooltip, n.nameText), dictionary->getText(type->DisplayName));
	core::stringw income, guests;
	// A building of the player's earns only while it works: nothing while up for sale, broken down, dirty
	// or waiting for a work to end, as the level's income counts it.
	if (type->Level > 0 && owned)
		income = dictionary->format("MoneyDollar",
			building->isWorking() ? building->formatIncomeText() : formatThousands(0, L','), L"", L"", L"");
	if (serves)
		guests = dictionary->format("GuestsSign", core::stringw(building->countServedGuests(type)), L"", L"", L"");
	else
		guests = dictionary->format("GuestsSign",
			core::stringw(type->getGuestsCount(m_levelScene->getLevelConfiguration())), L"", L"", L"");
	setTextOf(textChild(tooltip, n.incomeText), times(income));
	setTextOf(textChild(tooltip, n.guestsText), times(guests));
}

void GGamePlayScene::refreshVisibleTooltip()
{
	// Copies: each tooltip stores its arguments again while it reads them.
	const core::stringw title = m_tooltipTitle;
	if (m_materialsWorkersTooltip && m_materialsWorkersTooltip->isVisible())
	{
		const core::vector3df at = m_materialsWorkersTooltip->getPosition();
		showMaterialsWorkersTooltip(at, title, m_tooltipValues[0], m_tooltipValues[1]);
	}
	else if (m_workersInfo && m_workersInfo->isVisible())
	{
		const core::vector3df at = m_workersInfo->getPosition();
		showWorkersTooltip(at, title, m_tooltipValues[1]);
	}
	else if (m_moneyInfo && m_moneyInfo->isVisible())
	{
		const core::vector3df at = m_moneyInfo->getPosition();
		showMoneyTooltip(at, title, m_tooltipValues[1] != 0, m_tooltipValues[2]);
	}
}
