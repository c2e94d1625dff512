// The pages of a selected building: its information block, work progress and command buttons.
#include "gameplay/GGamePlayScene.h"

#include "content/CAtlasTexture.h"
#include "content/CContentManager.h"
#include "core/CNameTable.h"
#include "core/IContentKinds.h"
#include "core/NodeCasts.h"
#include "core/TextFormat.h"
#include "gameplay/GGamePlayScenePanels.h"
#include "gameplay/TutorialNodes.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/scene/GGameLevelScene.h"
#include "level/works/GCleaningWork.h"
#include "level/works/GServeWork.h"
#include "platform/CDictionary.h"
#include "widgets/ProgressBarNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TextNode.h"

#include <cmath>

using namespace fw;
using namespace gameplaypanels;

namespace
{
const c8* const ICON_FOLDER = "scenes/images/GameMenu/Icons/";
const c8* const FILLED_STAR = "levels/common/Stars/FilledStar.png";
const c8* const EMPTY_STAR = "levels/common/Stars/EmptyStar.png";
// The level setting whose buildings stand in snow.
const s32 SNOW_SETTING = 4;

core::stringw formatted(const CDictionary& dictionary, const c8* key, const core::stringw& argument)
{
	return dictionary.format(key, argument, L"", L"", L"");
}

core::stringw moneyText(const CDictionary& dictionary, s32 amount)
{
	return formatted(dictionary, "MoneyDollar", thousands(amount));
}

core::stringw guestsText(const CDictionary& dictionary, s32 count)
{
	return formatted(dictionary, "GuestsSign", thousands(count));
}

void hide(BaseNode* node)
{
	if (node)
		node->setVisible(false);
}

void show(BaseNode* node)
{
	if (node)
		node->setVisible(true);
}

void setText(TextNode* text, const core::stringw& value)
{
	if (text)
		text->setText(value);
}

// Only a new name rebuilds the look: a refresh runs at every change of the level's state, and
// rebuilding the same look would drop the button's hover and press looks each time.
void setTemplate(ControlNode* control, s32 name)
{
	if (control && control->getTemplateName() != name)
		control->setTemplateName(name);
}

void setTemplate(ControlNode* control, const c8* name)
{
	setTemplate(control, nameId(name));
}

// An image of the atlas by its file name; none when the content manager has no such image.
CRefHolder<CAtlasTexture> atlasTexture(CContentManager* content, const core::stringc& name)
{
	if (!content)
		return CRefHolder<CAtlasTexture>();
	CContent* loaded = content->getContent(CONTENT_TYPE_ATLAS_TEXTURE, name, true);
	CAtlasTexture* texture = dynamic_cast<CAtlasTexture*>(loaded);
	if (!texture && loaded)
		loaded->drop();
	return adoptRef(texture);
}
} // namespace

void GGamePlayScene::updateBuildingInfo(BaseNode* info, const GBuildingConfiguration* type, GBuildingNode* building,
	bool fullDescription)
{
	const CDictionary* dictionary = getServices().dictionary;
	if (!dictionary || !info || !building || !type)
		return;
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	TextNode* nameText = childOf<TextNode>(info, "NameText");
	TextNode* statsText = childOf<TextNode>(info, "StatsText");
	BaseNode* afterUpgrade = childOf(info, "AfterUpgradeNode");
	BaseNode* broken = childOf(info, "BrokenNode");
	BaseNode* description = childOf(info, "DescriptionNode");
	BaseNode* preview = childOf(info, "Preview");
	hide(statsText);
	hide(afterUpgrade);
	hide(broken);
	hide(description);
	// A type shown on a place that does not hold it is one the player may build there.
	const GBuildingConfiguration* own = building->getType();
	const bool toBuild = !own || type->Name != own->Name;

	if (nameText)
	{
		const core::stringw name = dictionary->getText(type->DisplayName);
		// The price of a type to build is what building it takes, not what such a building is worth.
		const f32 amount = toBuild ? type->Cost : building->getPrice(type);
		core::stringw price = moneyText(*dictionary, nearest(amount));
		// The player's own building is shown at what it is worth, which is neither what it cost nor what
		// a buyer will bid: the line says so.
		if (!toBuild && building->isOwnedByThePlayer())
			price = formatted(*dictionary, "GamePlay_BuildingWorth", price);
		// Someone else's building that its owner does not sell has no price to pay: the name alone.
		if (!toBuild && !building->isOwnedByThePlayer() && !isOnOffer(building))
			nameText->setText(name);
		else
		{
			nameText->setText(name + L": " + price);
			// A price that does not fit beside the name goes on a line of its own.
			if (nameText->getLayout().getLines().size() > 1)
				nameText->setText(name + L":\n" + price);
		}
	}

	if (type->Level > 0)
	{
		core::stringw stats;
		if (statsText)
		{
			const s32 income = nearest(building->getIncome(type));
			const s32 boosted = nearest(building->getBoostedIncome());
			// The player's building up for sale earns nothing until the sale is called off.
			const bool onSale = !toBuild && building->isOwnedByThePlayer() && building->isForSale();
			if (income != 0 || boosted != 0)
			{
				core::stringw amount = thousands(onSale ? 0 : income);
				if (boosted > 0 && !onSale)
					amount += core::stringw(L" + ") + moneyText(*dictionary, boosted);
				stats += formatted(*dictionary, "GamePlay_Income", amount) + L"\n";
				statsText->setVisible(true);
			}
			const s32 configured = type->GuestsCount;
			const s32 adjusted = type->getGuestsCount(configuration);
			if (configured > 0)
			{
				core::stringw guests = guestsText(*dictionary, configured);
				if (adjusted != configured)
					guests += core::stringw(L" + ") + guestsText(*dictionary, adjusted - configured);
				stats += formatted(*dictionary, "GamePlay_Guests", guests) + L"\n";
				statsText->setVisible(true);
			}
			if (type->ServeIncome > 0.f)
			{
				stats += formatted(*dictionary, "GamePlay_ServedGuests",
							 guestsText(*dictionary, building->countServedGuests(type))) +
					L"\n";
				statsText->setVisible(true);
			}
			statsText->setText(stats);
		}

		TextNode* descriptionText = childOf<TextNode>(description, "Text");
		if (descriptionText && !type->Description.empty())
		{
			const s32 feature = m_shownFeatureIndex;
			if (feature >= 0 && static_cast<u32>(feature) < type->ActiveFeatures.size())
				descriptionText->setText(type->ActiveFeatures[static_cast<u32>(feature)].InfoText);
			else
				descriptionText->setText(fullDescription ? type->FullDescription : type->Description);
			description->setVisible(true);
			if (statsText)
			{
				const f32 statsY = statsText->getPosition().Y;
				f32 y = statsY + 22.f;
				if (descriptionText->getTextVAlign() == 1)
					y = statsText->getTextHeight() - 17.f + statsY;
				else if (!stats.empty())
					y = statsText->getTextHeight() - 6.f + statsY;
				else if (nameText)
					y = nameText->getTextHeight() + nameText->getPosition().Y + 15.f;
				core::vector3df position = description->getPosition();
				position.Y = y;
				description->setPosition(position);
			}
		}

		if (building->isOwnedByThePlayer())
		{
			if (building->isWorking())
			{
				GBuildingsConfiguration* types = m_levelScene ? m_levelScene->getBuildingsConfiguration() : nullptr;
				const GBuildingConfiguration* next = type->Type == 0 && type->NextLevelName != -1 && types
					? types->getBuilding(type->NextLevelName)
					: nullptr;
				if (next)
				{
					setText(childOf<TextNode>(childOf(afterUpgrade, "IncomeNode"), "Text"),
						formatted(*dictionary, "GamePlay_Income", thousands(nearest(building->getIncome(next)))));
					// The guest count of the next level stands without separators, and in guests as the
					// count above it.
					setText(childOf<TextNode>(childOf(afterUpgrade, "GuestsNode"), "Text"),
						formatted(*dictionary, "GamePlay_Guests",
							formatted(*dictionary, "GuestsSign", core::stringw(next->getGuestsCount(configuration)))));
					show(afterUpgrade);
				}
			}
			else if (building->getAlert() == GBuildingNode::ALERT_BROKEN)
				show(broken);
		}
	}

	SpriteNode* icon = nodeCast<SpriteNode>(preview);
	if (icon)
	{
		core::stringc file = core::stringc(ICON_FOLDER) + CNameTableSingleton::Instance().lookup(type->Name);
		if (configuration && configuration->getSettingIndex() == SNOW_SETTING)
			file += "_snow";
		file += ".png";
		icon->setAtlasTexture(atlasTexture(getServices().content, file).get());
	}
	if (preview)
	{
		const bool rated = type->Type == 0 && type->Level >= 1;
		const core::array<BaseNode*>& children = preview->getChildren();
		for (u32 k = 0; k < children.size(); ++k)
		{
			SpriteNode* star = nodeCast<SpriteNode>(children[k]);
			if (!star)
				continue;
			if (!rated)
				star->setAtlasTexture(nullptr);
			else
				star->setAtlasTexture(atlasTexture(getServices().content,
					static_cast<s32>(k) + 1 < type->Level ? FILLED_STAR : EMPTY_STAR)
										  .get());
		}
	}
}

void GGamePlayScene::getWorkTexts(GBuildingNode* building, core::stringw& title, core::stringw& hint) const
{
	const CDictionary* dictionary = getServices().dictionary;
	const GBuildingConfiguration* type = building ? building->getType() : nullptr;
	if (!dictionary || !type)
		return;
	const c8* titleKey = nullptr;
	const c8* hintKey = nullptr;
	switch (building->getWorkCode())
	{
	case GBuildingNode::WORK_CONSTRUCTION:
		if (type->Level > 1)
		{
			titleKey = "InProgress_Upgrade";
			hintKey = "InProgress_UpgradeHint";
		}
		else
		{
			titleKey = "InProgress_Building";
			hintKey = "InProgress_BuildingHint";
		}
		break;
	case GBuildingNode::WORK_DESTROY:
		titleKey = "InProgress_Destroy";
		hintKey = "InProgress_DestroyHint";
		break;
	case GBuildingNode::WORK_REPAIR:
		// Serving, cleaning, restoring and repairing share the work code: the work itself tells them apart.
		if (dynamic_cast<const GServeProgressWork*>(building->getWork()))
		{
			titleKey = "InProgress_Serve";
			hintKey = "InProgress_ServeHint";
		}
		else if (dynamic_cast<const GCleaningWork*>(building->getWork()))
		{
			titleKey = "InProgress_Clean";
			hintKey = "InProgress_CleanHint";
		}
		else if (type->Type == 3 || type->Type == 4 || type->Type == 6 || type->Type == 7)
		{
			// The press was Restore: the work says so, whatever the building.
			titleKey = "FishingCenterInProgress";
			hintKey = "FishingCenterInProgressHint";
		}
		else if (type->Type == 5)
		{
			titleKey = "PyramidInProgress";
			hintKey = "PyramidInProgressHint";
		}
		else
		{
			titleKey = "InProgress_Repare";
			hintKey = "InProgress_RepareHint";
		}
		break;
	case GBuildingNode::WORK_FEATURE:
		if (type->Type == 5)
		{
			titleKey = "PyramidConfInProgress";
			hintKey = "PyramidConfInProgressHint";
		}
		else
		{
			titleKey = "InProgress_Feature";
			hintKey = "InProgress_FeatureHint";
		}
		break;
	default:
		return;
	}
	title = dictionary->getText(titleKey);
	hint = dictionary->getText(hintKey);
}

void GGamePlayScene::updateOwnedBuildingTab()
{
	BaseNode* page = m_tabs[TAB_OWNED_BUILDING];
	GBuildingNode* building = selectedBuilding();
	const GBuildingConfiguration* type = building ? building->getType() : nullptr;
	if (!m_levelScene || !page || !m_tab6Progress || !m_levelScene->getLevelConfiguration() || !type)
		return;
	ControlNode* hotelButtons = childOf<ControlNode>(page, "HotelButtonsNode");
	ControlNode* joyButtons = childOf<ControlNode>(page, "JoyButtonsNode");
	ControlNode* serviceButtons = childOf<ControlNode>(page, "CustomServiceButtonsNode");
	setVisibleAndEnabled(hotelButtons, false);
	setVisibleAndEnabled(joyButtons, false);
	setVisibleAndEnabled(serviceButtons, false);
	setVisibleAndEnabled(m_tab6Progress, false);
	// The service panel offers no sale, but a building of it up for sale keeps its way off the market.
	const auto serviceSale = [this, building, serviceButtons]
	{
		updateSellButton(childOf<ControlNode>(serviceButtons, "SellButton"), building, false);
		stackCommandColumn(serviceButtons);
	};

	const s32 work = building->getWorkCode();
	if (work != GBuildingNode::WORK_NONE && work != GBuildingNode::WORK_SERVE)
	{
		// Guests being served cannot be stopped: only the works of the crews offer to stop.
		const bool serving = dynamic_cast<const GServeProgressWork*>(building->getWork()) != nullptr;
		if (BaseNode* abort = childOf(m_tab6Progress, "AbortButton"))
			abort->setVisible(work == GBuildingNode::WORK_CONSTRUCTION || work == GBuildingNode::WORK_DESTROY ||
				(work == GBuildingNode::WORK_REPAIR && !serving));
		if (BaseProgressBarNode* bar = childOf<BaseProgressBarNode>(m_tab6Progress, "ProgressBar"))
		{
			bar->setMaxValue(1.f);
			bar->setValue(building->getWorkProgress());
		}
		core::stringw title;
		core::stringw hint;
		getWorkTexts(building, title, hint);
		setText(childOf<TextNode>(m_tab6Progress, "Text"), title);
		setText(m_tab6ProgressHint, hint);
		setText(m_tab6Hint, L"");
		setVisibleAndEnabled(m_tab6Progress, true);
	}
	else if (type->Type == 1 || type->Type == 2)
	{
		if (joyButtons)
		{
			updateBuildingCommandButtons(building, joyButtons);
			setVisibleAndEnabled(joyButtons, true);
		}
	}
	else if (type->Type >= 3)
	{
		if (serviceButtons)
		{
			updateCustomServeButton(building, serviceButtons);
			serviceSale();
			setVisibleAndEnabled(serviceButtons, true);
		}
	}
	else if (type->Type == 0)
	{
		const s32 alert = building->getAlert();
		if (alert == GBuildingNode::ALERT_NONE || alert == GBuildingNode::ALERT_BROKEN)
		{
			if (hotelButtons)
			{
				updateHotelCommandButtons(building, hotelButtons);
				setVisibleAndEnabled(hotelButtons, true);
			}
		}
		else if (serviceButtons)
		{
			ControlNode* serve = childOf<ControlNode>(serviceButtons, "CustomServeButton");
			// The button answers the request in the request's own look; a building shown before may have
			// left it hidden, disabled or in another look. It is usable while a building can serve.
			if (GBuildingNode::isRequest(alert) && serve)
			{
				setTemplate(serve, GBuildingNode::requestLook(alert).button);
				serve->setVisible(true);
				serve->setEnabled(m_levelScene->canStartCustomServe(building));
			}
			serviceSale();
			setVisibleAndEnabled(serviceButtons, true);
		}
	}
	updateBuildingInfo(childOf(page, "BuildingInfoNode"), type, building, true);
}

void GGamePlayScene::updateHotelCommandButtons(GBuildingNode* building, BaseNode* panel)
{
	const GBuildingConfiguration* type = building ? building->getType() : nullptr;
	if (!type || !panel || !m_levelScene)
		return;
	const GLevelConfiguration* configuration = m_levelScene->getLevelConfiguration();
	const GLevelEconomy& economy = m_levelScene->getEconomy();
	const s32 alert = building->getAlert();
	if (ControlNode* upgrade = childOf<ControlNode>(panel, "UpgradeButton"))
	{
		GBuildingsConfiguration* types = m_levelScene->getBuildingsConfiguration();
		const GBuildingConfiguration* next =
			types && type->NextLevelName != -1 ? types->getBuilding(type->NextLevelName) : nullptr;
		upgrade->setVisible(type->Level > 0);
		upgrade->setEnabled(!building->isForSale() && alert == GBuildingNode::ALERT_NONE && next &&
			m_levelScene->canAffordBuilding(next));
	}
	if (ControlNode* destroy = childOf<ControlNode>(panel, "DestroyButton"))
	{
		destroy->setVisible(type->Level > 0);
		destroy->setEnabled(type->getDestroyWorkersCost(configuration) <= economy.getFreeWorkers());
	}
	updateSellButton(childOf<ControlNode>(panel, "SellButton"), building, true);
	if (ControlNode* repair = childOf<ControlNode>(panel, "RepairButton"))
		repair->setEnabled(alert == GBuildingNode::ALERT_BROKEN &&
			type->getRepairMaterialsCost(configuration) <= economy.getMaterials() &&
			economy.getFreeWorkers() >= type->getRepairWorkersCost(configuration));
	setVisibleAndEnabled(childOf<ControlNode>(panel, "CustomAction1Button"), false);
}

void GGamePlayScene::updateCustomServeButton(GBuildingNode* building, BaseNode* panel)
{
	const GBuildingConfiguration* type = building ? building->getType() : nullptr;
	ControlNode* serve = childOf<ControlNode>(panel, "CustomServeButton");
	if (!type || !serve || !m_levelScene)
		return;
	if (building->getAlert() == GBuildingNode::ALERT_UNFINISHED)
	{
		setTemplate(serve, "Game_RestoreButton");
		// A building without a feature shown before hides the button; the restore must stay in reach.
		serve->setVisible(true);
		// Restoring takes materials and workers only: the price is not asked of a building owned.
		serve->setEnabled(m_levelScene->canAffordRestoring(type));
	}
	else if (building->isFeatureUnlocked(0))
	{
		serve->setVisible(true);
		setTemplate(serve, type->ActiveFeatures[0].ButtonName);
		serve->setEnabled(m_levelScene->canActivateFeature(building, 0));
	}
	else
		serve->setVisible(false);
}

void GGamePlayScene::updateBuyTab()
{
	BaseNode* page = m_tabs[TAB_NOT_OWNED];
	GBuildingNode* building = selectedBuilding();
	const CDictionary* dictionary = getServices().dictionary;
	ControlNode* buy = childOf<ControlNode>(page, "BuyButton");
	if (!m_levelScene || !page || !m_levelScene->getLevelConfiguration() || !building || !building->getType())
	{
		// Nothing to buy: a press must not look possible.
		if (buy)
			buy->setEnabled(false);
		return;
	}
	if (buy)
	{
		const bool buyable = m_levelScene->canAffordPurchase(building);
		const bool changed = buyable != buy->isEnabled();
		buy->setEnabled(buyable);
		// The page's word on the purchase follows the button.
		if (changed)
			updateBuyTabHint(nullptr);
	}
	// The price beside Buy is one to pay: none for a building its owner does not sell.
	if (dictionary)
		setText(childOf<TextNode>(page, "PriceText"),
			isOnOffer(building) ? moneyText(*dictionary, nearest(building->getPrice())) : core::stringw());
	// The heading agrees with the page's word on the sale: only a building on offer is for sale. A place
	// sold with nothing on it is named as the place it is.
	setText(childOf<TextNode>(page, "Title"),
		building->isForSale()                  ? L"%GamePlay_NotOwnedTab%"
			: tutorialnodes::isPlace(building) ? L"%GamePlay_OthersPlaceTab%"
											   : L"%GamePlay_OthersBuildingTab%");
	updateBuildingInfo(childOf(page, "BuildingInfoNode"), building->getType(), building, true);
}

void GGamePlayScene::updateOfferTab()
{
	BaseNode* page = m_tabs[TAB_OFFER];
	GBuildingNode* building = selectedBuilding();
	const CDictionary* dictionary = getServices().dictionary;
	if (!m_levelScene || !page || !m_levelScene->getLevelConfiguration() || !building || !building->getType())
		return;
	if (dictionary)
		setText(childOf<TextNode>(page, "OfferPriceText"), moneyText(*dictionary, building->getSellPrice()));
	updateBuildingInfo(childOf(page, "BuildingInfoNode"), building->getType(), building, true);
}

void GGamePlayScene::updateBuildingPlaceTab()
{
	BaseNode* page = m_tabs[TAB_EMPTY_PLACE];
	GBuildingNode* building = selectedBuilding();
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	if (!page || !configuration || !building || !building->getType())
		return;
	updateSellButton(childOf<ControlNode>(page, "SellButton"), building, true);
	updateBuildingInfo(childOf(page, "BuildingInfoNode"), building->getType(), building, true);
}

void GGamePlayScene::updateSellButton(ControlNode* sell, GBuildingNode* building, bool offersSale)
{
	if (!sell || !building || !m_levelScene)
		return;
	const GLevelConfiguration* configuration = m_levelScene->getLevelConfiguration();
	// Calling a sale off is never refused, whatever put the building up for sale.
	const bool forSale = building->isOwnedByThePlayer() && building->isForSale();
	setTemplate(sell, forSale ? "Game_UnSellButton" : "Game_SellButton");
	sell->setVisible(forSale || offersSale);
	sell->setEnabled(forSale ||
		(offersSale && configuration && configuration->isSellOn() &&
			building->getAlert() == GBuildingNode::ALERT_NONE));
}
