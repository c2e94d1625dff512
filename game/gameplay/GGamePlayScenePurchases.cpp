// The materials and workers pages: their offers, deliveries, hints, and the money achievements.
#include "gameplay/GGamePlayScene.h"

#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "core/TextFormat.h"
#include "core/TextParsing.h"
#include "gameplay/GAchievementsProgress.h"
#include "gameplay/GGamePlayScenePanels.h"
#include "gameplay/IGGame.h"
#include "level/data/GLevelConfiguration.h"
#include "level/scene/GGameLevelScene.h"
#include "platform/CDictionary.h"
#include "platform/CProfileManager.h"
#include "widgets/ListNode.h"
#include "widgets/ProgressBarNode.h"
#include "widgets/TextNode.h"

#include <cmath>

using namespace fw;
using namespace gameplaypanels;

namespace
{
// The money achievements: their progress is the best money held, not a count.
const u32 MONEY_ACHIEVEMENTS[] = {7, 8, 9};
// Items from this one on share the last look.
const u32 LAST_LOOK_SUFFIX = 5;
// Written to the hint and later compared with the hint's own text, so it also marks that the hint
// still speaks of a delivery. Setting and comparing must go on using the same constant, or the
// hint would not be cleared on arrival.
const wchar_t* const MATERIALS_IN_PROGRESS = L"%InProgress_MaterialsHint%";
const wchar_t* const WORKERS_IN_PROGRESS = L"%InProgress_WorkersHint%";

s32 nameBuyMaterialsList()
{
	// Looked up on the first call and kept, as hover and press compare list names against it each
	// time.
	static const s32 id = nameId("BuyMaterialsList");
	return id;
}

s32 nameTrainWorkersList()
{
	static const s32 id = nameId("TrainWorkersList");
	return id;
}

// Null for a missing list, an index outside the items (a negative one included) or an item whose
// object is not an offer. A non-null result therefore also proves the index is valid for the list,
// which hover and press rely on before they cast it.
const GPurchaseOffer* offerOf(const ListNode* list, s32 index)
{
	if (!list || index < 0 || static_cast<u32>(index) >= list->getItemCount())
		return nullptr;
	return dynamic_cast<const GPurchaseOffer*>(list->getItemObject(static_cast<u32>(index)));
}

void fillList(ListNode* list, const core::array<CRefHolder<GPurchaseOffer>>& offers, const c8* look)
{
	// The count comes first, since the loop then writes to the items by index.
	list->setItemCount(offers.size());
	for (u32 i = 0; i < offers.size(); ++i)
	{
		// Looks are numbered from 1 and stop at the last one: seven offers get 1, 2, 3, 4, 5, 5,
		// 5.
		const u32 suffix = i + 1 < LAST_LOOK_SUFFIX ? i + 1 : LAST_LOOK_SUFFIX;
		// The item carries the offer itself; offerOf reads it back for prices, hints and
		// purchases.
		list->setItemObject(i, offers[i].get());
		list->setItemTemplateName(i, nameId((core::stringc(look) + core::stringc(suffix)).c_str()));
	}
	list->updateElements();
}

// The progress node must not be null, which both callers check first. When nothing is on its way
// the node is only hidden, and its bar and label keep their last values until the next delivery.
void showDelivery(BaseNode* progress, bool delivering, f32 total, f32 countdown, const core::stringw& text)
{
	progress->setVisible(delivering);
	if (!delivering)
		return;
	if (BaseProgressBarNode* bar = childOf<BaseProgressBarNode>(progress, "ProgressBar"))
	{
		bar->setMaxValue(total);
		// The countdown runs toward zero while the bar fills: with a total of 10 and 4 left, it
		// stands at 6.
		bar->setValue(total - countdown);
	}
	if (TextNode* label = childOf<TextNode>(progress, "Text"))
		label->setText(text);
}

// Items enabled by the money and the idle page; amounts and prices written anew.
void refreshItems(ListNode* list, bool delivering, f32 money, f32 priceFactor, bool amountInThousands,
	const CDictionary* dictionary)
{
	// Items without an offer are skipped and keep their state and texts.
	for (u32 i = 0; i < list->getItemCount(); ++i)
	{
		const GPurchaseOffer* offer = offerOf(list, static_cast<s32>(i));
		if (!offer)
			continue;
		const f32 price = priceFactor * offer->price;
		// Compared with the unrounded price; only the written text drops the fraction. Money
		// exactly equal to the price is enough.
		list->setItemEnabled(i, !delivering && money >= price);
		const s32 amount = truncateToInt(offer->amount);
		list->setItemText(i, 0, amountInThousands ? thousands(amount) : core::stringw(amount));
		if (dictionary)
			list->setItemText(i, 1, dictionary->format("MoneyDollar", thousands(truncateToInt(price)), L"", L"", L""));
	}
	list->updateElements();
}
} // namespace

// Nothing is written unless the page, its two parts, the level's configuration and the dictionary
// are all there. Amounts, prices and enabled states are not set here; they come with
// updateMaterialsTab.
void GGamePlayScene::fillBuyMaterialsList()
{
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	if (!m_tabs[TAB_MATERIALS] || !m_tab4Progress || !m_tab4Buttons || !configuration || !getServices().dictionary)
		return;
	if (ListNode* list = childOf<ListNode>(m_tab4Buttons, "BuyMaterialsList"))
		fillList(list, configuration->getMaterialsOffers(), "Game_MaterialsButton");
	updateMaterialsHint(nullptr, false);
}

void GGamePlayScene::fillTrainWorkersList()
{
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	if (!m_tabs[TAB_WORKERS] || !m_tab5Progress || !m_tab5Buttons || !configuration || !getServices().dictionary)
		return;
	if (ListNode* list = childOf<ListNode>(m_tab5Buttons, "TrainWorkersList"))
		fillList(list, configuration->getWorkersOffers(), "Game_WorkersButton");
	updateWorkersHint(nullptr, false);
}

// Brings the page in line with the economy: the delivery bar, then the hint, then the items. The
// enabled states it leaves on the list are what hoverPurchaseItem and pressPurchaseItem go by.
void GGamePlayScene::updateMaterialsTab()
{
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	if (!m_tabs[TAB_MATERIALS] || !m_tab4Progress || !m_tab4Buttons || !configuration)
		return;
	const GLevelEconomy& economy = m_levelScene->getEconomy();
	const CDictionary* dictionary = getServices().dictionary;
	const bool delivering = m_levelScene->isMaterialsDeliveryPending();
	core::stringw progressText;
	if (delivering && dictionary)
		progressText = dictionary->format("InProgress_PBMaterials", thousands(nearest(economy.getOrderedMaterials())),
			L"", L"", L"");
	showDelivery(m_tab4Progress, delivering, economy.getMaterialsDeliveryTime(), economy.getMaterialsCountdown(),
		progressText);
	// The second branch acts only while the hint still holds the in-progress text, so a hint
	// written by hovering over an offer is not overwritten by each update.
	if (delivering && m_tab4Hint)
		m_tab4Hint->setText(MATERIALS_IN_PROGRESS);
	else if (m_tab4Hint && m_tab4Hint->getText() == MATERIALS_IN_PROGRESS)
		updateMaterialsHint(nullptr, false); // arrived: the page no longer says it is on its way
	if (ListNode* list = childOf<ListNode>(m_tab4Buttons, "BuyMaterialsList"))
		refreshItems(list, delivering, economy.getMoney(), configuration->getModifierValues().MaterialPriceM, true,
			dictionary);
}

// The same steps as updateMaterialsTab, with the workers' own price factor and with amounts
// written without a separator.
void GGamePlayScene::updateWorkersTab()
{
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	if (!m_tabs[TAB_WORKERS] || !m_tab5Progress || !m_tab5Buttons || !configuration)
		return;
	const GLevelEconomy& economy = m_levelScene->getEconomy();
	const CDictionary* dictionary = getServices().dictionary;
	const bool delivering = m_levelScene->isWorkersTrainingPending();
	core::stringw progressText;
	if (delivering && dictionary)
	{
		// Already a whole number, so it needs no rounding as the materials do; exactly one worker
		// takes the singular text.
		const s32 ordered = economy.getOrderedWorkers();
		progressText = dictionary->format(ordered == 1 ? "InProgress_PBWorker" : "InProgress_PBWorkers",
			thousands(ordered), L"", L"", L"");
	}
	showDelivery(m_tab5Progress, delivering, economy.getWorkersDeliveryTime(), economy.getWorkersCountdown(),
		progressText);
	if (delivering && m_tab5Hint)
		m_tab5Hint->setText(WORKERS_IN_PROGRESS);
	else if (m_tab5Hint && m_tab5Hint->getText() == WORKERS_IN_PROGRESS)
		updateWorkersHint(nullptr, false);
	if (ListNode* list = childOf<ListNode>(m_tab5Buttons, "TrainWorkersList"))
		refreshItems(list, delivering, economy.getMoney(), configuration->getModifierValues().WorkerPriceM, false,
			dictionary);
}

namespace
{
// The price as the offer's tile shows it, so that the money short adds up with what the player reads.
f32 shownPrice(f32 price)
{
	// A price of 1250.75 becomes 1250, the same cut refreshItems makes for the tile.
	return static_cast<f32>(truncateToInt(price));
}
} // namespace

// Without an offer the page's general line is shown and canBuy is ignored. Otherwise canBuy
// chooses between the offer's price and what is lacking for it.
void GGamePlayScene::updateMaterialsHint(const GPurchaseOffer* offer, bool canBuy)
{
	const CDictionary* dictionary = getServices().dictionary;
	if (!m_tab4Hint || !dictionary)
		return;
	if (!offer)
	{
		m_tab4Hint->setText(dictionary->getText("Hint_MaterialsTab"));
		return;
	}
	const core::stringw amount = thousands(truncateToInt(offer->amount));
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	// The same factor as in refreshItems, so hint and tile agree; without a configuration the
	// offer's bare price stands.
	const f32 price = configuration ? configuration->getModifierValues().MaterialPriceM * offer->price : offer->price;
	if (!canBuy)
	{
		// The money short, as every other line of what a press lacks names it.
		m_tab4Hint->setText(dictionary->format("Hint_MaterialsCantBuy", amount,
			describeLack(shownPrice(price), 0.f, 0, true), L"", L""));
		return;
	}
	m_tab4Hint->setText(dictionary->format("Hint_MaterialsBuy", amount, thousands(truncateToInt(price)), L"", L""));
}

void GGamePlayScene::updateWorkersHint(const GPurchaseOffer* offer, bool canBuy)
{
	const CDictionary* dictionary = getServices().dictionary;
	if (!m_tab5Hint || !dictionary)
		return;
	if (!offer)
	{
		m_tab5Hint->setText(dictionary->getText("Hint_WorkersTab"));
		return;
	}
	const core::stringw amount(truncateToInt(offer->amount));
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	const f32 price = configuration ? configuration->getModifierValues().WorkerPriceM * offer->price : offer->price;
	if (!canBuy)
	{
		m_tab5Hint->setText(
			dictionary->format("Hint_WorkersCantBuy", amount, describeLack(shownPrice(price), 0.f, 0, true), L"", L""));
		return;
	}
	m_tab5Hint->setText(dictionary->format("Hint_WorkersBuy", amount, thousands(truncateToInt(price)), L"", L""));
}

// True means the list is one of the two purchase lists, even if the hint stayed as it was; false
// leaves any other list to the caller.
bool GGamePlayScene::hoverPurchaseItem(ListNode* list, s32 index)
{
	if (!list)
		return false;
	const bool materials = list->getNameId() == nameBuyMaterialsList();
	if (!materials && list->getNameId() != nameTrainWorkersList())
		return false;
	const GPurchaseOffer* offer = offerOf(list, index);
	// The offer is tested first because it vouches for the index; a negative one must not reach
	// the cast.
	const bool canBuy = offer && list->isItemEnabled(static_cast<u32>(index));
	if (materials)
	{
		// While a delivery runs the page keeps telling about it.
		if (index < 0)
			updateMaterialsHint(nullptr, false);
		else if (!m_levelScene || !m_levelScene->isMaterialsDeliveryPending())
			updateMaterialsHint(offer, canBuy);
	}
	else
	{
		// A negative index brings back the general line even during training; updateWorkersTab
		// then puts the in-progress text back on its next run.
		if (index < 0)
			updateWorkersHint(nullptr, false);
		else if (!m_levelScene || !m_levelScene->isWorkersTrainingPending())
			updateWorkersHint(offer, canBuy);
	}
	return true;
}

// Like hovering, it answers true for either purchase list whether or not anything was bought, and
// false for other lists.
bool GGamePlayScene::pressPurchaseItem(ListNode* list, s32 index)
{
	if (!list)
		return false;
	const bool materials = list->getNameId() == nameBuyMaterialsList();
	if (!materials && list->getNameId() != nameTrainWorkersList())
		return false;
	const GPurchaseOffer* offer = offerOf(list, index);
	// A press that reaches a disabled item, or comes while the last order is on its way, buys
	// nothing: the order already paid for must arrive as it was.
	if (!offer || !m_levelScene || !list->isItemEnabled(static_cast<u32>(index)))
		return true;
	if (materials)
	{
		// Asked of the level again, since the item's enabled state dates from the last
		// refreshItems and an order may have begun since.
		if (!m_levelScene->isMaterialsDeliveryPending())
			m_levelScene->buyMaterials(offer);
	}
	else if (!m_levelScene->isWorkersTrainingPending())
		m_levelScene->buyWorkers(offer);
	return true;
}

void GGamePlayScene::onPressMissed(ControlNode* seen, bool came)
{
	GBaseSceneNode::onPressMissed(seen, came);
	// The mark is for a control whose grandparent is a list, that is, one lying directly in a
	// list's container; a press that came through gets none.
	const BaseNode* container = seen && !came ? seen->getParent() : nullptr;
	if (container && nodeCast<ListNode>(container->getParent()) && isShownOnPanel(seen))
		m_refusedMark.start({seen});
}

// True when the press went down on a disabled tile of this list, which is then marked as refused;
// false when the press point is unknown, the list is not shown or no such tile was hit.
bool GGamePlayScene::refuseDisabledTilePress(BaseNode* pressed)
{
	ListNode* list = nodeCast<ListNode>(pressed);
	if (!list || !m_pressedAtKnown || !isShownOnPanel(list))
		return false;
	// What the player saw where the press went down, by the scene's own hit test: a disabled tile of the
	// list. The list's press lands at the release, wherever the pointer has gone since.
	const ControlNode* seen =
		probePress(core::vector3df(static_cast<f32>(m_pressedAt.X), static_cast<f32>(m_pressedAt.Y), 0.f)).seen;
	for (u32 e = 0; e < list->getElementCount(); ++e)
	{
		ControlNode* tile = nodeCast<ControlNode>(list->getElement(e));
		// The hit test may name a control nested inside the tile, so descendants count as the tile
		// too.
		if (tile && !tile->isEnabled() && seen && (seen == tile || tile->isAncestorOf(seen)))
		{
			// The cue sounds only if the count of missed presses has not moved since the press
			// went down; a press already counted gets the mark without it.
			if (getMissedPresses() == m_missedPressesAtPress)
				playCue("ButtonMissed");
			m_refusedMark.start({tile});
			return true;
		}
	}
	return false;
}

void GGamePlayScene::checkMoneyAchievements()
{
	IGGame* game = currentGame();
	GAchievementsProgress* achievements = game ? game->getAchievements() : nullptr;
	if (achievements && m_levelScene)
	{
		// Rounded half up, unlike the prices: 999.5 counts as 1000.
		const s32 money = nearest(m_levelScene->getEconomy().getMoney());
		bool changed = false;
		for (u32 index : MONEY_ACHIEVEMENTS)
		{
			// Only a new best is written: the progress replaces, and a poorer moment must not lower it.
			if (achievements->getProgress(index) >= money)
				continue;
			// With a best of 800, money of 1000 is written, while 700 or another 800 is skipped
			// above. The flag lets one save after the loop cover all the changed entries.
			changed = true;
			if (achievements->addProgress(index, money))
				m_pendingAchievements.push_back(static_cast<s32>(index));
		}
		if (changed)
		{
			const CProfileManager* profiles = getServices().profiles;
			achievements->save(profiles ? profiles->getActiveProfile() : nullptr);
		}
	}
	// Outside the conditions, so achievements still waiting from earlier get their turn even when
	// no new best was reached.
	showNextAchievement();
}
