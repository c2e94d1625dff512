// The gameplay screen's pointer handlers over the real screen and level1: the hint texts of every
// page, the tooltips with their colours and places, the build lists' preview and presses, and the
// category buttons of an empty place.
#include "GamePlayTestSupport.h"

#include "core/CEventInput.h"
#include "core/IXMLReader.h"
#include "core/KeyCodes.h"
#include "core/TextFormat.h"
#include "gameplay/GBuildLists.h"
#include "gameplay/GLevelUpgradeEffects.h"
#include "gameplay/GTutorialController.h"
#include "level/data/IGLevelUpgradeEffects.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CFileSystem.h"
#include "widgets/CEventList.h"
#include "widgets/SpriteNode.h"

#include <cmath>
#include <functional>
#include <set>

namespace
{
using namespace gameplaytest;

const video::SColor RED(0xFFFF8888);
const video::SColor WHITE(0xFFFFFFFF);

class HintsGame : public GamePlayGame
{
protected:
	void SetUp() override
	{
		GamePlayGame::SetUp();
		if (HasFatalFailure())
			return;
		// Texts whose arguments the tests read; every other key shows as itself.
		write("strings/Hints.xml",
			"<Dictionary><s n=\"MoneyDollar\">$#p</s><s n=\"GuestsSign\">#p guests</s>"
			"<s n=\"Hint_BuildTabBuild\">Build #p</s><s n=\"Building_Hostel1\">Brook Hostel</s>"
			"<s n=\"Upgrade_Hostel\">Hostels</s><s n=\"Hint_BuildTabLockedTitle\">#p, locked</s>"
			"<s n=\"Hint_BuildTabLockedUpgrade\">#p waits for #p</s>"
			"<s n=\"Hint_BuildTabLockedLevel\">#p is not offered here</s></Dictionary>");
		ASSERT_TRUE(device->getDictionary()->load("strings/Hints.xml"));
		ASSERT_TRUE(loadScreen());
		playPastObjectives();
		hotel = building("Place1");
		place = building("Place2");
		foreign = building("Place3");
		ASSERT_TRUE(hotel && place && foreign);
		camping1 = game->getBuildings()->getBuilding(id("Camping1"));
		ASSERT_NE(nullptr, camping1);
	}

	void TearDown() override
	{
		texturing.reset();
		GamePlayGame::TearDown();
	}
	// A pointer's message finds a button where its pictures are opaque: the pictures need their
	// pixels from the first atlas the game loads.
	virtual bool pointsAtPictures() const { return false; }
	void afterInit() override
	{
		if (pointsAtPictures())
			texturing.reset(new CScopedTexturingDriver(device));
	}

	// A node of the screen by its path of names below "ActionsTabScene" or "GameMenu".
	BaseNode* node(const std::string& path) const
	{
		BaseNode* at = screen->getActionsTabScene();
		if (path.rfind("Tab", 0) != 0)
			at = at ? at->getParent() : nullptr;
		std::stringstream parts(path);
		std::string part;
		while (at && std::getline(parts, part, '/'))
			at = at->findChildByNameId(id(part.c_str()), 1);
		return at;
	}
	ButtonNode* button(const std::string& path) const { return nodeCast<ButtonNode>(node(path)); }

	bool hover(BaseNode* target) { return screen->onEvent(adoptRef(new CEventNodeHovered(nullptr, target)).get()); }
	bool unhover(BaseNode* target) { return screen->onEvent(adoptRef(new CEventNodeUnhovered(target, nullptr)).get()); }
	bool hoverItem(ListNode* list, s32 item)
	{
		return screen->onEvent(adoptRef(new CEventListItemHovered(list, item)).get());
	}
	bool pressItem(ListNode* list, s32 item)
	{
		return screen->onEvent(adoptRef(new CEventListItemPressed(list, item)).get());
	}
	// The pointer moved over the middle of the node, as the window reports it; with a press there too.
	void pointAt(const BaseNode* node)
	{
		ASSERT_NE(nullptr, node);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		// The node's place is in window pixels already; its size is in design points.
		const core::vector3df at = node->getAbsoluteTransformation().getTranslation();
		const core::vector3df& bounds = node->getBounds();
		const core::vector3df& scale = game->getSceneManager()->getScale();
		pointer = core::vector2di(static_cast<s32>(at.X + bounds.X / 2 * scale.X),
			static_cast<s32>(at.Y + bounds.Y / 2 * scale.Y));
		device->postEvent(adoptRef(new CEventInputMouseMove(pointer.X, pointer.Y)).get());
		step(10);
	}
	void clickAt(const BaseNode* node)
	{
		pointAt(node);
		device->postEvent(adoptRef(new CEventInputMouseLeftDown(pointer.X, pointer.Y)).get());
		step(10);
		device->postEvent(adoptRef(new CEventInputMouseLeftUp(pointer.X, pointer.Y)).get());
		// The press reaches the list once its look has played.
		advance(500);
	}
	core::vector2di pointer;

	std::string textOf(BaseNode* parent, const char* name) const
	{
		TextNode* t = parent ? nodeCast<TextNode>(parent->findChildByNameId(id(name), 1)) : nullptr;
		return t ? text(t->getText()) : "<none>";
	}
	video::SColor tintOf(BaseNode* parent, const char* name) const
	{
		BaseNode* t = parent ? parent->findChildByNameId(id(name), 1) : nullptr;
		return t ? t->getTintColor() : video::SColor(0);
	}
	std::string hintOf(u32 tab) const { return textOf(screen->getTab(tab), "HintText"); }
	void select(GBuildingNode* building)
	{
		for (u32 i = 0; i < level->getBuildings().size(); ++i)
			level->getBuildings()[i]->setFocused(false);
		if (building)
			building->setFocused(true);
	}
	GLevelEconomy& economy() { return level->getEconomy(); }
	// A type of its own, a copy of the first hotel.
	CRefHolder<GBuildingConfiguration> typeLike(const GBuildingConfiguration* model)
	{
		return adoptRef(new GBuildingConfiguration(*model));
	}
	BaseNode* tooltip(const char* name) const { return screen->getTooltip(name); }

	GBuildingNode* hotel = nullptr;
	GBuildingNode* place = nullptr;
	GBuildingNode* foreign = nullptr;
	GBuildingConfiguration* camping1 = nullptr;
	std::unique_ptr<CScopedTexturingDriver> texturing;
};

// The screen driven by the pointer's own messages, as the window sends them.
class PointerHintsGame : public HintsGame
{
protected:
	bool pointsAtPictures() const override { return true; }

	// The level held, money to build anything, and the empty place's page shown: its Hotels button and
	// the Back button of the build pages.
	void openEmptyPlacePage(ButtonNode*& hotels, ButtonNode*& back)
	{
		offerGameMessage(level.get(), new GPauseRequestMessage(true));
		economy().setMoney(1e6f);
		level->onEvent(adoptRef(new CEventNodePressed(place)).get());
		step(10);
		ASSERT_EQ(GGamePlayScene::TAB_EMPTY_PLACE, screen->getActionsTabScene()->getActiveTabIndex());
		hotels = button("Tab10/HotelsButton");
		back = button("Tab1/BackToBuildButton");
		ASSERT_TRUE(hotels && hotels->isEnabled() && back);
	}
};

// ---------------------------------------------------------------------------------------------
// Hints.

TEST_F(HintsGame, EveryPagesHintFollowsTheHoveredButtonAndTheBuildingsState)
{
	GBuildingsConfiguration* buildings = game->getBuildings();
	// Types with the Type numbers the custom serve button knows, and one with two features.
	auto typed = [&](s32 type, u32 features)
	{
		CRefHolder<GBuildingConfiguration> record = typeLike(camping1);
		record->Type = type;
		record->ActiveFeatures.clear();
		for (u32 i = 0; i < features; ++i)
		{
			GActiveFeature feature;
			feature.Name = i == 0 ? L"Encore" : L"Parade";
			feature.ButtonInfoText = i == 0 ? L"Hold an encore" : L"Send a parade";
			feature.DurationTime = 1000;
			feature.MoneyCost = 500.f;
			record->ActiveFeatures.push_back(feature);
		}
		return record;
	};
	struct SRow
	{
		const char* what;
		std::function<void()> prepare;
		const char* button;
		bool hovered;
		bool enabled;
		u32 tab;
		std::string expected;
	};
	auto on = [this](GBuildingNode* b) { return [this, b] { select(b); }; };
	auto as = [this](GBuildingConfiguration* record, s32 alert)
	{
		const CRefHolder<GBuildingConfiguration> held(record);
		return [this, held, alert]
		{
			hotel->setType(held.get(), false);
			hotel->setAlertIcon(alert);
			select(hotel);
		};
	};
	// The same, with the building up for sale.
	auto onSale = [this](const std::function<void()>& prepare)
	{
		return [this, prepare]
		{
			prepare();
			hotel->setForSale(true);
		};
	};
	// The same, with less money than a feature takes.
	auto poor = [this](const std::function<void()>& prepare)
	{
		return [this, prepare]
		{
			prepare();
			economy().setMoney(100.f);
		};
	};
	const auto type3 = typed(3, 0), type4 = typed(4, 0), type5 = typed(5, 1), type6 = typed(6, 0), type7 = typed(7, 0),
			   featured = typed(4, 2);
	GBuildingConfiguration* camping3 = buildings->getBuilding(id("Camping3"));
	ASSERT_NE(nullptr, camping3);
	const char* upgrade = "Tab6/HotelButtonsNode/UpgradeButton";
	const char* repair = "Tab6/HotelButtonsNode/RepairButton";
	const char* destroy = "Tab6/HotelButtonsNode/DestroyButton";
	const char* clean = "Tab6/JoyButtonsNode/CleanButton";
	const char* serve = "Tab6/CustomServiceButtonsNode/CustomServeButton";
	const char* feature1 = "Tab6/JoyButtonsNode/ActiveFeature1Button";
	const char* feature2 = "Tab6/JoyButtonsNode/ActiveFeature2Button";
	const u32 owned = GGamePlayScene::TAB_OWNED_BUILDING;
	const u32 empty = GGamePlayScene::TAB_EMPTY_PLACE;
	const u32 buy = GGamePlayScene::TAB_NOT_OWNED;
	const u32 offer = GGamePlayScene::TAB_OFFER;
	// Someone else's building place, on sale or not, and the money the player has.
	// Held: the building lets go of its types as rows give it others.
	const CRefHolder<GBuildingConfiguration> foreignType(foreign->getType());
	ASSERT_TRUE(foreignType && place->getType() && foreignType.get() != place->getType());
	auto othersPlace = [this](bool onOffer, f32 money)
	{
		return [this, onOffer, money]
		{
			foreign->setType(place->getType(), false);
			foreign->setForSale(onOffer);
			economy().setMoney(money);
			select(foreign);
		};
	};
	auto placeOnSale = [this]
	{
		place->setForSale(true);
		select(place);
	};
	const SRow rows[] = {
		{"place, none", on(place), "Tab10/HotelsButton", false, true, empty, "%Hint_BuildingPlace%"},
		{"place, hotels", on(place), "Tab10/HotelsButton", true, true, empty, "%Hint_BuildingPlaceHotels%"},
		{"place, joys", on(place), "Tab10/JoysButton", true, true, empty, "%Hint_BuildingPlaceJoys%"},
		{"place, services", on(place), "Tab10/FactoriesButton", true, true, empty, "%Hint_BuildingPlaceFactories%"},
		{"place, sell", on(place), "Tab10/SellButton", true, true, empty, "%Hint_BuildingPlaceSellButton%"},
		{"place, take back the sale", [this] { button("Tab10/SellButton")->setTemplateName("Game_UnSellButton"); },
			"Tab10/SellButton", true, true, empty, "%Hint_BuildingPlaceUnSellButton%"},
		{"owned, none", on(hotel), upgrade, false, true, owned, "%Hint_BuildingTab%"},
		{"upgrade", on(hotel), upgrade, true, true, owned, "%Hint_BuildingTabUpgrade%"},
		{"upgrade disabled", on(hotel), upgrade, true, false, owned, "%Hint_BuildingTabCantUpgrade%"},
		{"upgrade disabled, for sale", onSale(on(hotel)), upgrade, true, false, owned, "%Hint_BuildingTabForSale%"},
		{"no upgrade", as(camping3, 0), upgrade, true, true, owned, "%Hint_BuildingTabNoUpgrade%"},
		{"repair", as(camping1, 1), repair, true, true, owned, "%Hint_BuildingTabRepare%"},
		{"repair disabled", as(camping1, 1), repair, true, false, owned, "%Hint_BuildingTabCantRepare%"},
		{"nothing to repair", as(camping1, 2), repair, true, true, owned, "%Hint_BuildingTabNoRepare%"},
		{"clean", as(camping1, 2), clean, true, true, owned, "%Hint_BuildingTabClean%"},
		{"clean disabled", as(camping1, 2), clean, true, false, owned, "%Hint_BuildingTabCantClean%"},
		{"nothing to clean", as(camping1, 0), clean, true, true, owned, "%Hint_BuildingTabNoClean%"},
		{"destroy", as(camping1, 0), destroy, true, true, owned, "%Hint_BuildingTabDestroy%"},
		{"destroy disabled", as(camping1, 0), destroy, true, false, owned, "%Hint_BuildingTabCantDestroy%"},
		{"sell", as(camping1, 0), "Tab6/HotelButtonsNode/SellButton", true, true, owned, "%Hint_BuildingSellButton%"},
		{"sell disabled by a breakdown", as(camping1, 1), "Tab6/HotelButtonsNode/SellButton", true, false, owned,
			"%Hint_SellAlert%"},
		{"restore", as(type3.get(), 3), serve, true, true, owned, "%Hint_BuildingTabRestoreFishingCenter%"},
		{"restore disabled", as(type3.get(), 3), serve, true, false, owned,
			"%Hint_BuildingTabCantRestoreFishingCenter%"},
		{"observation", as(type4.get(), 3), serve, true, true, owned, "%Hint_BuildingTabObservationBuild%"},
		{"excavate", as(type5.get(), 3), serve, true, true, owned, "%Hint_BuildingTabPyramidClean%"},
		{"show", as(type5.get(), 0), serve, true, true, owned, "%Hint_BuildingTabPyramidShow%"},
		{"show disabled", poor(as(type5.get(), 0)), serve, true, false, owned, "%Hint_BuildingTabCantPyramidShow%"},
		{"show disabled, for sale", onSale(as(type5.get(), 0)), serve, true, false, owned, "%Hint_BuildingTabForSale%"},
		{"feature of the serve button", as(featured.get(), 0), serve, true, true, owned, "Hold an encore"},
		{"feature of the serve button disabled", poor(as(featured.get(), 0)), serve, true, false, owned,
			"%Hint_BuildingTabCantFeature%"},
		{"feature of the serve button disabled, for sale", onSale(as(featured.get(), 0)), serve, true, false, owned,
			"%Hint_BuildingTabForSale%"},
		{"station", as(type6.get(), 3), serve, true, true, owned, "%Hint_BuildingTabStationBuild%"},
		{"head office", as(type7.get(), 3), serve, true, false, owned, "%Hint_BuildingTabHQCantBuild%"},
		// A finished observation building keeps the text it had.
		{"finished",
			[&, as]
			{
				as(type4.get(), 0)();
				screen->updateBuildingTabHint(button(upgrade));
			},
			serve, true, true, owned, "%Hint_BuildingTabUpgrade%"},
		// A working building of Type 3 or more without features has nothing to say.
		{"quiet", as(type4.get(), 0), serve, false, true, owned, ""},
		{"feature ready", as(featured.get(), 0), feature1, true, true, owned, "Hold an encore"},
		{"feature active",
			[&, as]
			{
				as(featured.get(), 0)();
				hotel->activateFeature(0);
			},
			feature1, true, true, owned, "%Hint_BuildingTabFeatureActive%"},
		{"feature recharging",
			[&, as]
			{
				as(featured.get(), 0)();
				hotel->activateFeature(0);
				hotel->updateFeatures(1000);
			},
			feature1, true, true, owned, "%Hint_BuildingTabFeatureRecharging%"},
		{"feature locked",
			[&, as]
			{
				// Effects that allow no feature beyond the first.
				level->setLevelUpgradeEffects(adoptRef(new GLevelUpgradeEffects).get());
				as(featured.get(), 0)();
			},
			feature2, true, true, owned, "%Hint_BuildingTabFeatureUnavailable%"},
		{"buy, none",
			[&]
			{
				foreign->setForSale(true);
				select(foreign);
			},
			"Tab7/BuyButton", false, true, buy, "%Hint_BuyTab%"},
		{"buy, none, not selling", on(foreign), "Tab7/BuyButton", false, true, buy, "%Hint_CantBuyNotForSaleButton%"},
		{"not for sale", on(foreign), "Tab7/BuyButton", true, true, buy, "%Hint_CantBuyNotForSaleButton%"},
		{"buy",
			[&]
			{
				foreign->setForSale(true);
				select(foreign);
			},
			"Tab7/BuyButton", true, true, buy, "%Hint_BuyButton%"},
		{"too dear",
			[&]
			{
				foreign->setForSale(true);
				economy().setMoney(foreign->getPrice() - 1.f);
				select(foreign);
			},
			"Tab7/BuyButton", true, true, buy, "%Hint_CantBuyButton%"},
		{"offer, none", on(hotel), "Tab9/AcceptSellOfferButton", false, true, offer, "%Hint_BuyRequestTab%"},
		{"accept", on(hotel), "Tab9/AcceptSellOfferButton", true, true, offer, "%Hint_BuyRequestAcceptButton%"},
		{"decline", on(hotel), "Tab9/DeclineSellOfferButton", true, true, offer, "%Hint_BuyRequestDeclineButton%"},
		// A place with nothing on it is named a place, not a building.
		{"place up for sale, none", placeOnSale, "Tab10/HotelsButton", false, true, empty,
			"%Hint_BuildingPlaceForSale%"},
		{"place up for sale, hotels", placeOnSale, "Tab10/HotelsButton", true, true, empty,
			"%Hint_BuildingPlaceHotels%"},
		{"another's place, none", othersPlace(true, 1e6f), "Tab7/BuyButton", false, true, buy, "%Hint_BuyTabPlace%"},
		{"another's place, buy", othersPlace(true, 1e6f), "Tab7/BuyButton", true, true, buy, "%Hint_BuyButtonPlace%"},
		{"another's place, too dear", othersPlace(true, 1.f), "Tab7/BuyButton", true, true, buy,
			"%Hint_CantBuyButtonPlace%"},
		{"another's place, not selling", othersPlace(false, 1e6f), "Tab7/BuyButton", false, true, buy,
			"%Hint_CantBuyNotForSalePlace%"},
		{"place, offer", on(place), "Tab9/AcceptSellOfferButton", false, true, offer, "%Hint_BuyRequestTabPlace%"},
		{"place, accept", on(place), "Tab9/AcceptSellOfferButton", true, true, offer, "%Hint_BuyRequestAcceptPlace%"},
		{"place, decline", on(place), "Tab9/DeclineSellOfferButton", true, true, offer,
			"%Hint_BuyRequestDeclinePlace%"},
	};
	for (const SRow& row : rows)
	{
		hotel->setType(camping1, false);
		hotel->setAlertIcon(0);
		hotel->setForSale(false);
		place->setForSale(false);
		foreign->setType(foreignType.get(), false);
		foreign->setForSale(false);
		economy().setMoney(20000.f);
		row.prepare();
		ButtonNode* target = button(row.button);
		ASSERT_NE(nullptr, target) << row.what;
		target->setEnabled(row.enabled);
		EXPECT_TRUE(row.hovered ? hover(target) : unhover(target)) << row.what;
		EXPECT_EQ(row.expected, hintOf(row.tab)) << row.what;
		target->setEnabled(true);
	}

	// A feature button's hover shows that feature in the information block until the next refresh.
	select(hotel);
	hotel->setType(featured.get(), false);
	hotel->setAlertIcon(0);
	hover(button(feature2));
	EXPECT_EQ(1, screen->getShownFeatureIndex());
	unhover(button(feature2));
	EXPECT_EQ(-1, screen->getShownFeatureIndex());

	// A building at work shows what the work says in its progress panel, once, whatever is hovered: the
	// page's own line does not say it again under the panel.
	hotel->setType(camping1, false);
	hotel->setAlertIcon(0);
	ASSERT_TRUE(level->startUpgrade(hotel));
	core::stringw title, workHint;
	screen->getWorkTexts(hotel, title, workHint);
	screen->updateOwnedBuildingTab();
	hover(button(upgrade));
	EXPECT_EQ(text(workHint), textOf(node("Tab6/ProgressNode"), "HintText"));
	EXPECT_EQ("", hintOf(owned));
}

// A button the level's own state leaves disabled says on its page what its press lacks, and only that:
// the money, materials and free workers each short by how much, the repair that comes first, the
// server the guests wait for that the player does not have. Each button is left as the screen sets it.
TEST_F(HintsGame, ADisabledButtonsLineNamesWhatItsPressLacks)
{
	write("strings/Lacks.xml",
		"<Dictionary><s n=\"MoneyDollar\">$#p</s><s n=\"Hint_LackMoney\">#p more money</s>"
		"<s n=\"Hint_LackMaterials\">more materials</s><s n=\"Hint_LackWorkers\">more free "
		"workers</s><s n=\"Hint_LackBoth\">#p and #p</s><s n=\"Hint_LackSomeMoney\">more money</s>"
		"<s n=\"Hint_LackMaterialsOne\">#p more material</s><s n=\"Hint_LackMaterialsMany\">#p more materials</s>"
		"<s n=\"Hint_LackWorkersOne\">#p more free worker</s><s n=\"Hint_LackWorkersMany\">#p more free workers</s>"
		"<s n=\"Hint_BuildingTabUpgradeLacking\">You need #p to upgrade it.</s>"
		"<s n=\"Hint_BuildingTabUpgradeBrokenLacking\">Repair it first; you also need #p.</s>"
		"<s n=\"Hint_BuildingTabCantRepare\">You need #p to repair it.</s>"
		"<s n=\"Hint_CantBuyButton\">You need #p to buy this building.</s>"
		"<s n=\"Hint_BuildingTabNoServer\">Nobody of yours serves #p.</s>"
		"<s n=\"Hint_BuildingTabCantServe\">What serves #p is busy.</s>"
		"<s n=\"Request_Catering\">meals</s></Dictionary>");
	ASSERT_TRUE(device->getDictionary()->load("strings/Lacks.xml"));
	const GLevelConfiguration* configuration = level->getLevelConfiguration();
	const GBuildingConfiguration* next = game->getBuildings()->getBuilding(camping1->NextLevelName);
	ASSERT_NE(nullptr, next);
	const f32 nextMaterials = next->getBuildMaterialsCost(configuration);
	const s32 nextWorkers = next->getBuildWorkersCost(configuration);
	ASSERT_TRUE(nextMaterials >= 3.f && nextWorkers >= 2);
	const f32 repairMaterials = camping1->getRepairMaterialsCost(configuration);
	const s32 repairWorkers = camping1->getRepairWorkersCost(configuration);
	ASSERT_TRUE(repairMaterials >= 4.f && repairWorkers >= 1);
	const char* upgrade = "Tab6/HotelButtonsNode/UpgradeButton";
	const char* repair = "Tab6/HotelButtonsNode/RepairButton";
	const char* serve = "Tab6/CustomServiceButtonsNode/CustomServeButton";
	struct SRow
	{
		const char* what;
		s32 alert;
		bool selectForeign;
		f32 money;
		f32 materials;
		s32 workers;
		const char* button;
		u32 tab;
		std::string expected;
	};
	const f32 plenty = 1e6f;
	const SRow rows[] = {
		{"upgrade, money alone", 0, false, next->Cost - 7646.f, plenty, 1000, upgrade,
			GGamePlayScene::TAB_OWNED_BUILDING, "You need $7,646 more money to upgrade it."},
		{"upgrade, money short by a fraction", 0, false, next->Cost - 0.25f, plenty, 1000, upgrade,
			GGamePlayScene::TAB_OWNED_BUILDING, "You need $1 more money to upgrade it."},
		{"upgrade, money and materials", 0, false, next->Cost - 7646.f, nextMaterials - 1.f, 1000, upgrade,
			GGamePlayScene::TAB_OWNED_BUILDING, "You need $7,646 more money and 1 more material to upgrade it."},
		{"upgrade, everything", 0, false, next->Cost - 7646.f, nextMaterials - 3.f, nextWorkers - 2, upgrade,
			GGamePlayScene::TAB_OWNED_BUILDING,
			"You need $7,646 more money, 3 more materials and 2 more free workers to upgrade it."},
		{"upgrade, workers alone", 0, false, plenty, plenty, nextWorkers - 1, upgrade,
			GGamePlayScene::TAB_OWNED_BUILDING, "You need 1 more free worker to upgrade it."},
		{"upgrade, broken", GBuildingNode::ALERT_BROKEN, false, plenty, plenty, 1000, upgrade,
			GGamePlayScene::TAB_OWNED_BUILDING, "%Hint_BuildingTabUpgradeBroken%"},
		{"upgrade, broken and money short", GBuildingNode::ALERT_BROKEN, false, next->Cost - 798.f, plenty, 1000,
			upgrade, GGamePlayScene::TAB_OWNED_BUILDING, "Repair it first; you also need $798 more money."},
		{"repair, workers alone", GBuildingNode::ALERT_BROKEN, false, plenty, plenty, repairWorkers - 1, repair,
			GGamePlayScene::TAB_OWNED_BUILDING, "You need 1 more free worker to repair it."},
		{"repair, materials alone", GBuildingNode::ALERT_BROKEN, false, plenty, repairMaterials - 4.f, 1000, repair,
			GGamePlayScene::TAB_OWNED_BUILDING, "You need 4 more materials to repair it."},
		{"serve, no building of the player's serves it", 4, false, plenty, plenty, 1000, serve,
			GGamePlayScene::TAB_OWNED_BUILDING, "Nobody of yours serves meals."},
		{"buy, money", 0, true, -1.f, plenty, 1000, "Tab7/BuyButton", GGamePlayScene::TAB_NOT_OWNED,
			"You need $100 more money to buy this building."},
	};
	for (const SRow& row : rows)
	{
		SCOPED_TRACE(row.what);
		hotel->setType(camping1, false);
		hotel->setAlertIcon(row.alert);
		foreign->setForSale(row.selectForeign);
		economy().setMoney(row.money >= 0.f ? row.money : foreign->getPrice() - 100.f);
		economy().setMaterials(row.materials);
		economy().setWorkers(row.workers, 1000);
		select(row.selectForeign ? foreign : hotel);
		screen->refreshPanels();
		ButtonNode* target = button(row.button);
		ASSERT_TRUE(target && target->isVisible());
		ASSERT_FALSE(target->isEnabled()) << "the level leaves the button enabled";
		hover(target);
		EXPECT_EQ(row.expected, hintOf(row.tab));
		unhover(target);
	}
	foreign->setForSale(false);
}

// A build tile and a button the stock leaves disabled say what they lack in one sentence of the shipped
// texts, each kind by how much: the money as the level would charge it, short by at least a dollar, the
// materials and the workers counted, one or many, joined with commas and "and". The tile and the Upgrade
// button cost the same here, so one stock makes both lines.
TEST_F(HintsGame, ALineThatNamesALackIsOneSentenceWithEveryAmount)
{
	device->getDictionary()->clear();
	ASSERT_TRUE(device->getDictionary()->load("strings/Dictionary.xml"));
	const GLevelConfiguration* configuration = level->getLevelConfiguration();
	const GBuildingConfiguration* next = game->getBuildings()->getBuilding(camping1->NextLevelName);
	ASSERT_NE(nullptr, next);
	const CRefHolder<GBuildingConfiguration> tileType = typeLike(camping1);
	tileType->Cost = next->Cost;
	tileType->BuildMaterialsCost = next->BuildMaterialsCost;
	tileType->BuildWorkersCost = next->BuildWorkersCost;
	const f32 materials = next->getBuildMaterialsCost(configuration);
	const s32 workers = next->getBuildWorkersCost(configuration);
	ASSERT_TRUE(next->Cost >= 1328.f && materials >= 5.f && workers >= 2) << "the table's amounts fit the costs";
	ASSERT_EQ(workers, tileType->getBuildWorkersCost(configuration));
	ListNode* hotels = screen->getHotelsBuildList();
	ASSERT_NE(nullptr, hotels);
	hotels->setItemObject(0, tileType.get());
	const std::string name = text(device->getDictionary()->getText(camping1->DisplayName));
	ASSERT_EQ("Rosehip Inn", name);
	ButtonNode* upgrade = button("Tab6/HotelButtonsNode/UpgradeButton");
	ASSERT_NE(nullptr, upgrade);
	// How much of each the stock lacks; none where 0.
	struct SCase
	{
		const char* what;
		f32 money;
		f32 materials;
		s32 workers;
		const char* tile;
		const char* button;
	};
	const SCase cases[] = {
		{"money alone, rounded up", 1327.5f, 0.f, 0, "To build Rosehip Inn you lack $1,328.",
			"You need $1,328 more money to upgrade it."},
		{"materials alone", 0.f, 5.f, 0, "To build Rosehip Inn you lack 5 materials.",
			"You need 5 more materials to upgrade it."},
		{"workers alone", 0.f, 0.f, 2, "To build Rosehip Inn you lack 2 workers.",
			"You need 2 more free workers to upgrade it."},
		{"money and materials", 1327.5f, 5.f, 0, "To build Rosehip Inn you lack $1,328 and 5 materials.",
			"You need $1,328 more money and 5 more materials to upgrade it."},
		{"materials and workers", 0.f, 5.f, 2, "To build Rosehip Inn you lack 5 materials and 2 workers.",
			"You need 5 more materials and 2 more free workers to upgrade it."},
		{"all three", 1327.5f, 5.f, 2, "To build Rosehip Inn you lack $1,328, 5 materials and 2 workers.",
			"You need $1,328 more money, 5 more materials and 2 more free workers to upgrade it."},
		{"one of each", 1.f, 1.f, 1, "To build Rosehip Inn you lack $1, 1 material and 1 worker.",
			"You need $1 more money, 1 more material and 1 more free worker to upgrade it."},
		{"a fraction of a material", 0.f, 0.5f, 0, "To build Rosehip Inn you lack 1 material.",
			"You need 1 more material to upgrade it."},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		economy().setMoney(c.money > 0.f ? next->Cost - c.money : 1e6f);
		economy().setMaterials(c.materials > 0.f ? materials - c.materials : 1000.f);
		economy().setWorkers(c.workers > 0 ? workers - c.workers : 20, 20);

		select(place);
		EXPECT_TRUE(hoverItem(hotels, 0));
		EXPECT_EQ(c.tile, hintOf(GGamePlayScene::TAB_HOTELS));
		EXPECT_TRUE(unhover(hotels));

		hotel->setType(camping1, false);
		hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
		select(hotel);
		screen->refreshPanels();
		ASSERT_TRUE(upgrade->isVisible());
		ASSERT_FALSE(upgrade->isEnabled()) << "the level leaves Upgrade enabled";
		hover(upgrade);
		EXPECT_EQ(c.button, hintOf(GGamePlayScene::TAB_OWNED_BUILDING));
		unhover(upgrade);
	}
}

TEST_F(HintsGame, BackToBuildPutsTheBuildPagesHintsByTheSelection)
{
	const u32 pages[] = {GGamePlayScene::TAB_HOTELS, GGamePlayScene::TAB_FACTORIES, GGamePlayScene::TAB_JOYS};
	BaseNode* back = node("Tab1/BackToBuildButton");
	ASSERT_NE(nullptr, back);
	select(nullptr);
	EXPECT_TRUE(hover(back));
	EXPECT_EQ("%Hint_BuildTab_Hotels%", hintOf(pages[0]));
	EXPECT_EQ("%Hint_BuildTab_Factories%", hintOf(pages[1]));
	EXPECT_EQ("%Hint_BuildTab_Joys%", hintOf(pages[2]));
	EXPECT_EQ("%Hint_BuildTabJoys%", textOf(screen->getTab(pages[2]), "Label"));
	EXPECT_EQ("%Hint_BuildTabJoysTip%", textOf(screen->getTab(pages[2]), "LabelText"));
	select(place);
	EXPECT_TRUE(hover(back));
	for (u32 page : pages)
		EXPECT_EQ("%Hint_BuildTabBack%", hintOf(page)) << page;
	EXPECT_TRUE(unhover(back));
	EXPECT_EQ("%Hint_BuildTab_Hotels%", hintOf(pages[0]));

	// Names the screen does not know go on to its other receivers and change nothing.
	ButtonNode* other = button("GoalsButton");
	ASSERT_NE(nullptr, other);
	EXPECT_FALSE(hover(other));
	EXPECT_FALSE(unhover(other));
	EXPECT_EQ("%Hint_BuildTab_Hotels%", hintOf(pages[0]));
}

// ---------------------------------------------------------------------------------------------
// Tooltips.

TEST_F(HintsGame, TooltipsTintWhatThePlayerLacksAndFollowTheLevelsState)
{
	BaseNode* costs = tooltip("MaterialsWorkersTooltipNode");
	BaseNode* workers = tooltip("WorkersInfoNode");
	BaseNode* money = tooltip("MoneyInfoNode");
	ASSERT_TRUE(costs && workers && money);
	ButtonNode* upgrade = button("Tab6/HotelButtonsNode/UpgradeButton");
	ButtonNode* destroy = button("Tab6/HotelButtonsNode/DestroyButton");
	ButtonNode* buyButton = button("Tab7/BuyButton");
	ButtonNode* sell = button("Tab10/SellButton");
	ASSERT_TRUE(upgrade && destroy && buyButton && sell);

	// The upgrade's materials are cut, not rounded: 12.9 shows 12.
	GBuildingConfiguration* next = game->getBuildings()->getBuilding(camping1->NextLevelName);
	ASSERT_NE(nullptr, next);
	const f32 kept = next->BuildMaterialsCost;
	next->BuildMaterialsCost = 12.9f;
	select(hotel);
	economy().setMaterials(12.f);
	economy().setWorkers(next->getBuildWorkersCost(level->getLevelConfiguration()) - 1, 5);
	EXPECT_TRUE(hover(upgrade));
	next->BuildMaterialsCost = kept;
	EXPECT_TRUE(costs->isVisible());
	EXPECT_EQ(core::vector3df(upgrade->getPosition().X, 632.f, 1921.f), costs->getPosition());
	EXPECT_EQ("%Hint_UpgradeBuildingTitle%: $" + text(formatThousands(static_cast<s32>(next->Cost), L',')),
		text(screen->getTooltipTitle()));
	EXPECT_EQ("x 12", textOf(costs, "MaterialsText"));
	EXPECT_EQ(WHITE, tintOf(costs, "MaterialsText"));
	EXPECT_EQ(RED, tintOf(costs, "WorkersText"));
	// The level's state follows: more workers, the same tooltip now white; fewer materials, red.
	economy().setWorkers(10, 10);
	economy().setMaterials(11.f);
	screen->onLevelStateChanged(nullptr);
	EXPECT_TRUE(costs->isVisible());
	EXPECT_EQ(WHITE, tintOf(costs, "WorkersText"));
	EXPECT_EQ(RED, tintOf(costs, "MaterialsText"));
	EXPECT_TRUE(unhover(upgrade));
	EXPECT_FALSE(costs->isVisible());

	// Workers only.
	economy().setWorkers(0, 3);
	EXPECT_TRUE(hover(destroy));
	EXPECT_TRUE(workers->isVisible());
	EXPECT_EQ("x " + std::to_string(camping1->getDestroyWorkersCost(level->getLevelConfiguration())),
		textOf(workers, "WorkersText"));
	EXPECT_EQ(RED, tintOf(workers, "WorkersText"));
	EXPECT_TRUE(unhover(destroy));

	// Money: a payment the player cannot make is red; a sale never is, even with no money at all.
	foreign->setForSale(true);
	select(foreign);
	economy().setMoney(0.f);
	EXPECT_TRUE(hover(buyButton));
	EXPECT_TRUE(money->isVisible());
	const s32 price = static_cast<s32>(std::floor(foreign->getPrice() + 0.5f));
	EXPECT_EQ(price, screen->getTooltipValue(2));
	EXPECT_EQ("x $" + text(formatThousands(price, L',')), textOf(money, "MoneyText"));
	EXPECT_EQ(RED, tintOf(money, "MoneyText"));
	economy().setMoney(1e9f);
	screen->onLevelStateChanged(nullptr);
	EXPECT_EQ(WHITE, tintOf(money, "MoneyText"));
	EXPECT_TRUE(unhover(buyButton));
	economy().setMoney(0.f);
	select(hotel);
	EXPECT_TRUE(hover(sell));
	EXPECT_TRUE(money->isVisible());
	EXPECT_EQ(0, screen->getTooltipValue(1));
	EXPECT_EQ(WHITE, tintOf(money, "MoneyText"));
	screen->onLevelStateChanged(nullptr);
	EXPECT_EQ(WHITE, tintOf(money, "MoneyText"));
	EXPECT_TRUE(unhover(sell));
	EXPECT_FALSE(money->isVisible());

	// The custom serve button: a Type-5 building shows its first feature's price (cut), until it is
	// to be excavated, when it shows the building's costs under the excavation's title.
	ButtonNode* serve = button("Tab6/CustomServiceButtonsNode/CustomServeButton");
	ASSERT_NE(nullptr, serve);
	const CRefHolder<GBuildingConfiguration> site = typeLike(camping1);
	site->Type = 5;
	site->BuildMaterialsCost = 7.9f;
	site->ActiveFeatures.clear();
	GActiveFeature show;
	show.MoneyCost = 1500.7f;
	site->ActiveFeatures.push_back(show);
	hotel->setType(site.get(), false);
	select(hotel);
	hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
	EXPECT_TRUE(hover(serve));
	EXPECT_TRUE(money->isVisible());
	EXPECT_EQ("%Hint_ActivateFeatureTitle%", text(screen->getTooltipTitle()));
	EXPECT_EQ(1, screen->getTooltipValue(1));
	EXPECT_EQ(1500, screen->getTooltipValue(2));
	EXPECT_TRUE(unhover(serve));
	hotel->setAlertIcon(GBuildingNode::ALERT_UNFINISHED);
	EXPECT_TRUE(hover(serve));
	EXPECT_FALSE(money->isVisible());
	EXPECT_TRUE(costs->isVisible());
	EXPECT_EQ("%Hint_BuildingTabExcavate%", text(screen->getTooltipTitle()));
	EXPECT_EQ("x 7", textOf(costs, "MaterialsText"));
	EXPECT_TRUE(unhover(serve));
	hotel->setType(camping1, false);

	// Without a selection the command buttons show no tooltip.
	select(nullptr);
	for (ButtonNode* each : {upgrade, destroy, buyButton, sell})
	{
		hover(each);
		EXPECT_FALSE(costs->isVisible() || workers->isVisible() || money->isVisible()) << each->getName().c_str();
		unhover(each);
	}
}

// A building that the level gives another type under a still pointer (an upgrade done, a demolition)
// shows its new type on its card: the screen keeps no type of its own for it, which the building frees
// when it takes the next one.
TEST_F(HintsGame, TheHoveredBuildingsCardFollowsItsTypeThroughEveryChange)
{
	BaseNode* ownedTip = tooltip("IncomeGuestsInfoNode");
	ASSERT_NE(nullptr, ownedTip);
	hover(hotel);
	ASSERT_TRUE(ownedTip->isVisible());
	GBuildingsConfiguration* buildings = game->getBuildings();
	for (const char* type : {"Camping2", "Camping3", "Camping1"})
	{
		SCOPED_TRACE(type);
		const GBuildingConfiguration* record = buildings->getBuilding(id(type));
		ASSERT_NE(nullptr, record);
		hotel->setType(record, false);
		EXPECT_TRUE(screen->onEvent(adoptRef(new GLevelStateChangedMessage).get()));
		EXPECT_EQ(hotel->getType(), screen->getHoveredType());
		EXPECT_EQ(text(device->getDictionary()->getText(record->DisplayName)), textOf(ownedTip, "NameText"));
	}
}

TEST_F(HintsGame, TheBuildingTooltipStaysInsideThePanelAndNamesWhoseItIs)
{
	BaseNode* ownedTip = tooltip("IncomeGuestsInfoNode");
	BaseNode* otherTip = tooltip("GuestsInfoNode");
	ASSERT_TRUE(ownedTip && otherTip);
	struct SCase
	{
		GBuildingNode* building;
		f32 x;
		f32 shownX;
	};
	// The plate is 200 wide: from 820 on it would leave the screen's right edge, cut.
	const SCase cases[] = {{hotel, 10.f, 38.f}, {hotel, 900.f, 820.f}, {foreign, 400.f, 400.f}, {foreign, 38.f, 38.f},
		{hotel, 846.f, 820.f}, {foreign, 820.f, 820.f}};
	for (const SCase& c : cases)
	{
		const core::vector3df old = c.building->getPosition();
		c.building->setPosition(core::vector3df(c.x, 150.f, 0.f));
		EXPECT_FALSE(hover(c.building)) << c.x;
		const bool isOwned = c.building->isOwnedByThePlayer();
		BaseNode* shown = isOwned ? ownedTip : otherTip;
		EXPECT_TRUE(shown->isVisible()) << c.x;
		EXPECT_FALSE((isOwned ? otherTip : ownedTip)->isVisible()) << c.x;
		EXPECT_EQ(core::vector3df(c.shownX, 150.f, 2000.f), shown->getPosition()) << c.x;
		EXPECT_EQ(c.building, screen->getHoveredBuilding());
		EXPECT_EQ(c.building->getType(), screen->getHoveredType());
		const std::string guests =
			std::to_string(c.building->getType()->getGuestsCount(level->getLevelConfiguration())) + " guests";
		EXPECT_EQ("x " + guests, textOf(shown, "GuestsText")) << c.x;
		if (isOwned)
		{
			EXPECT_EQ("x $" + text(c.building->formatIncomeText()), textOf(shown, "IncomeText"));
		}
		EXPECT_TRUE(unhover(c.building));
		EXPECT_FALSE(shown->isVisible());
		EXPECT_EQ(nullptr, screen->getHoveredBuilding());
		c.building->setPosition(old);
	}
	// A building of the player's earns nothing while up for sale or broken down, as the level's income
	// counts it, until the sale is called off or the building repaired.
	ASSERT_TRUE(hotel->isWorking());
	hotel->setForSale(true);
	hover(hotel);
	EXPECT_EQ("x $0", textOf(ownedTip, "IncomeText")) << "up for sale";
	unhover(hotel);
	hotel->setForSale(false);
	hotel->setAlertIcon(GBuildingNode::ALERT_BROKEN);
	hover(hotel);
	EXPECT_EQ("x $0", textOf(ownedTip, "IncomeText")) << "broken down";
	unhover(hotel);
	hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
	hover(hotel);
	EXPECT_NE("x $0", textOf(ownedTip, "IncomeText"));
	unhover(hotel);
	// An empty place has nothing to tell.
	hover(place);
	EXPECT_FALSE(ownedTip->isVisible() || otherTip->isVisible());
	unhover(place);
}

// ---------------------------------------------------------------------------------------------
// Build panel.

TEST_F(HintsGame, TheBuildListPreviewShowsTheTypeOnTheEmptySelectedPlaceUntilThePointerLeaves)
{
	ListNode* hotels = screen->getHotelsBuildList();
	ListNode* joys = screen->getJoysBuildList();
	BaseNode* costs = tooltip("MaterialsWorkersTooltipNode");
	ASSERT_TRUE(hotels && joys && costs);
	// Item 1 holds a type of the test's own: its materials cost rounds half up in this tooltip.
	const CRefHolder<GBuildingConfiguration> offered = typeLike(camping1);
	offered->BuildMaterialsCost = 12.5f;
	hotels->setItemObject(1, offered.get());
	hotels->setItemObject(2, nullptr);
	const s32 placeLook = place->getTemplateName();
	select(place);
	const u32 pages[] = {GGamePlayScene::TAB_HOTELS, GGamePlayScene::TAB_FACTORIES, GGamePlayScene::TAB_JOYS};

	EXPECT_TRUE(hoverItem(hotels, 1));
	EXPECT_EQ(offered->Name, place->getTemplateName());
	EXPECT_EQ(place, screen->getPreviewPlace());
	EXPECT_EQ(offered.get(), screen->getHoveredType());
	EXPECT_TRUE(costs->isVisible());
	EXPECT_EQ(core::vector3df(hotels->getPosition().X + hotels->getElementPosition(1).X, 632.f, 1921.f),
		costs->getPosition());
	EXPECT_EQ("x 13", textOf(costs, "MaterialsText"));
	EXPECT_EQ("x " + std::to_string(offered->getBuildWorkersCost(level->getLevelConfiguration())),
		textOf(costs, "WorkersText"));
	EXPECT_EQ("Build " + text(device->getDictionary()->getText(offered->DisplayName)), hintOf(pages[0]));
	BaseNode* info = screen->getTab(pages[0])->findChildByNameId(id("BuildingInfoNode"), 1);
	BaseNode* labelText = screen->getTab(pages[0])->findChildByNameId(id("LabelText"), 1);
	ASSERT_TRUE(info && labelText);
	EXPECT_TRUE(info->isVisible());
	EXPECT_FALSE(labelText->isVisible());

	// A locked item takes the preview back and its costs with it.
	EXPECT_TRUE(hoverItem(hotels, 2));
	EXPECT_EQ(placeLook, place->getTemplateName());
	EXPECT_EQ(nullptr, screen->getPreviewPlace());
	EXPECT_FALSE(costs->isVisible());
	EXPECT_FALSE(info->isVisible());

	// Attractions say whether they serve their neighbours with a bonus.
	const CRefHolder<GBuildingConfiguration> plain = typeLike(camping1);
	plain->ServeAreaIncomeBonus = 0.f;
	const CRefHolder<GBuildingConfiguration> bonus = typeLike(camping1);
	bonus->ServeAreaIncomeBonus = 10.f;
	joys->setItemObject(0, plain.get());
	joys->setItemObject(1, bonus.get());
	EXPECT_TRUE(hoverItem(joys, 0));
	EXPECT_EQ("%Hint_BuildTabJoys1%", textOf(screen->getTab(pages[2]), "Label"));
	EXPECT_EQ("%Hint_BuildTabJoys1Tip%", textOf(screen->getTab(pages[2]), "LabelText"));
	EXPECT_TRUE(hoverItem(joys, 1));
	EXPECT_EQ("%Hint_BuildTabJoys2%", textOf(screen->getTab(pages[2]), "Label"));

	// Leaving the list gives the place its own look and resets all three pages.
	hoverItem(hotels, 1);
	EXPECT_TRUE(unhover(hotels));
	EXPECT_EQ(placeLook, place->getTemplateName());
	EXPECT_EQ(nullptr, screen->getPreviewPlace());
	EXPECT_EQ(nullptr, screen->getHoveredType());
	EXPECT_FALSE(costs->isVisible());
	EXPECT_EQ("%Hint_BuildTab_Hotels%", hintOf(pages[0]));
	EXPECT_EQ("%Hint_BuildTab_Factories%", hintOf(pages[1]));
	EXPECT_EQ("%Hint_BuildTab_Joys%", hintOf(pages[2]));

	// A place that holds a building previews nothing and leaves the page as it was.
	select(hotel);
	const s32 hotelLook = hotel->getTemplateName();
	EXPECT_TRUE(hoverItem(hotels, 1));
	EXPECT_EQ(hotelLook, hotel->getTemplateName());
	EXPECT_FALSE(costs->isVisible());
	EXPECT_EQ(nullptr, screen->getPreviewPlace());
	EXPECT_EQ("%Hint_BuildTab_Hotels%", hintOf(pages[0]));
	// Nor does a hover with nothing selected.
	select(nullptr);
	EXPECT_TRUE(hoverItem(hotels, 1));
	EXPECT_FALSE(costs->isVisible());
}

// The player's upgrades with one type not yet allowed.
class COneTypeForbidden : public IGLevelUpgradeEffects
{
public:
	explicit COneTypeForbidden(s32 forbidden) : m_forbidden(forbidden) {}
	const core::array<const GLevelModifierList*>& getModifierBlocks() const override { return m_blocks; }
	bool isBuildingFeatureAllowed(s32, s32) const override { return true; }
	bool isBuildingAllowed(s32 building) const override { return building != m_forbidden; }

private:
	s32 m_forbidden;
	core::array<const GLevelModifierList*> m_blocks;
};

// A kind of building locked on the level leaves its button on the empty place's page disabled: the
// button's line says why (the lock of the first type of its list, which enables it), not what the kind
// is good for; a kind that is open keeps its own words. A kind the level offers none of is named as a
// kind, not by one building of it.
TEST_F(HintsGame, ALockedKindsButtonSaysWhyItIsLocked)
{
	write("strings/Kinds.xml",
		"<Dictionary><s n=\"Building_Cafe\">Fountain</s><s n=\"Upgrade_Cafe\">Fountains</s>"
		"<s n=\"Hint_BuildTabNoFactories\">No services on this street</s></Dictionary>");
	ASSERT_TRUE(device->getDictionary()->load("strings/Kinds.xml"));
	level->setLevelUpgradeEffects(adoptRef<IGLevelUpgradeEffects>(new COneTypeForbidden(id("Cafe"))).get());
	select(place);
	screen->updateBuildCategoryButtons();
	ButtonNode* joys = button("Tab10/JoysButton");
	ButtonNode* hotels = button("Tab10/HotelsButton");
	ASSERT_TRUE(joys && hotels);
	ASSERT_FALSE(joys->isEnabled()) << "the attractions are locked";
	ASSERT_TRUE(hotels->isEnabled());
	hover(joys);
	const std::string line = hintOf(GGamePlayScene::TAB_EMPTY_PLACE);
	EXPECT_NE("%Hint_BuildingPlaceJoys%", line);
	EXPECT_TRUE(line == "Fountain is not offered here" || line == "Fountain waits for Fountains") << line;
	unhover(joys);
	hover(hotels);
	EXPECT_EQ("%Hint_BuildingPlaceHotels%", hintOf(GGamePlayScene::TAB_EMPTY_PLACE));
	unhover(hotels);

	// The test level offers no service at all.
	level->setLevelUpgradeEffects(adoptRef<IGLevelUpgradeEffects>(new COneTypeForbidden(id("TruckStation"))).get());
	screen->updateBuildCategoryButtons();
	ButtonNode* services = button("Tab10/FactoriesButton");
	ASSERT_TRUE(services && !services->isEnabled());
	hover(services);
	EXPECT_EQ("No services on this street", hintOf(GGamePlayScene::TAB_EMPTY_PLACE));
}

TEST_F(HintsGame, TheBuildListLocksWhatIsNotAllowedAndDisablesWhatCannotBeBuilt)
{
	ListNode* hotels = screen->getHotelsBuildList();
	ASSERT_NE(nullptr, hotels);
	const gbuildlists::STable& table = gbuildlists::table(GGamePlayScene::LIST_HOTELS);
	s32 item = -1;
	for (u32 i = 0; i < table.count; ++i)
		if (id(table.entries[i].type) == camping1->Name)
			item = static_cast<s32>(i);
	ASSERT_GE(item, 0) << "the hotels' list offers Camping1";
	const u32 at = static_cast<u32>(item);

	// Not allowed yet: the locked picture, the element's own look, no type; it takes the pointer, to say
	// why it is locked.
	level->setLevelUpgradeEffects(adoptRef<IGLevelUpgradeEffects>(new COneTypeForbidden(camping1->Name)).get());
	log->lines.clear();
	screen->fillHotelsBuildList();
	const ListItem* locked = hotels->getItem(at);
	ASSERT_NE(nullptr, locked);
	// Headless, the picture's file is read but makes no texture.
	EXPECT_TRUE(log->contains("Loaded image | scenes/images/GameMenu/Buttons/CampingButtonLock.png")) << log->all();
	EXPECT_EQ(-1, locked->templateName);
	EXPECT_EQ(nullptr, hotels->getItemObject(at));
	EXPECT_TRUE(hotels->isItemEnabled(at));

	// Allowed: enabled while the player can pay; a type of which one per level may stand is
	// disabled once the level has one.
	level->setLevelUpgradeEffects(adoptRef<IGLevelUpgradeEffects>(new COneTypeForbidden(-1)).get());
	screen->fillHotelsBuildList();
	EXPECT_EQ(camping1->ButtonTemplate, hotels->getItem(at)->templateName);
	EXPECT_EQ(camping1, hotels->getItemObject(at));
	struct SCase
	{
		f32 money;
		s32 type;
		bool enabled;
	};
	const SCase cases[] = {{0.f, 0, false}, {1e6f, 0, true}, {1e6f, 1, false}};
	const CRefHolder<GBuildingConfiguration> onePerLevel = typeLike(camping1);
	onePerLevel->Type = 1;
	ASSERT_GT(level->countBuildingsOfType(camping1->Name), 0u) << "the level has a Camping1";
	for (const SCase& c : cases)
	{
		economy().setMoney(c.money);
		hotels->setItemObject(at, c.type == 1 ? onePerLevel.get() : camping1);
		screen->updateBuildListAvailability(GGamePlayScene::LIST_HOTELS);
		EXPECT_EQ(c.enabled, hotels->isItemEnabled(at)) << c.money << " " << c.type;
	}
}

// A locked build-list item names its building and says why it is locked: the shop's upgrade it waits
// for, or that the level does not offer it (which a bought upgrade does not change). A bought upgrade
// that the level offers unlocks it. The pointer reaches the tile as the window reports it: the list
// passes it on only over an enabled tile, and a press on a locked one builds nothing and is heard as the
// miss.
TEST_F(PointerHintsGame, ALockedBuildListItemNamesItsBuildingAndWhyItIsLocked)
{
	ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	const gbuildlists::STable& table = gbuildlists::table(GGamePlayScene::LIST_HOTELS);
	s32 item = -1;
	for (u32 i = 0; i < table.count; ++i)
		if (std::string(table.entries[i].type) == "Hostel1")
			item = static_cast<s32>(i);
	ASSERT_GE(item, 0);
	std::string offering = configuration("7", FOUR_OBJECTIVES);
	offering.replace(offering.find("Cafe\""), 5, "Cafe; Hostel1\"");
	writeLevel("levels/hostels/", offering);
	BaseNode* lockTip = tooltip("FeatureInfoNode");
	ASSERT_NE(nullptr, lockTip);
	struct SCase
	{
		const char* what;
		const char* levelFolder;
		const char* bought;
		s32 levelIndex;
		bool locked;
		const char* hint;
	};
	const SCase cases[] = {
		{"not offered", "levels/screen1/", "", 0, true, "Brook Hostel is not offered here"},
		{"not offered, though bought", "levels/screen1/", "Hostel", 6, true, "Brook Hostel is not offered here"},
		{"offered, not bought", "levels/hostels/", "", 6, true, "Brook Hostel waits for Hostels"},
		{"offered and bought", "levels/hostels/", "Hostel", 6, false, nullptr},
	};
	for (const SCase& c : cases)
	{
		player->setString("BoughtUpgrades", c.bought);
		player->setInt("LevelIndex", c.levelIndex);
		ASSERT_TRUE(screen->loadLevel(c.levelFolder, level.get())) << c.what;
		screen->fillHotelsBuildList();
		ListNode* hotels = screen->getHotelsBuildList();
		select(place);
		screen->getActionsTabScene()->setActiveTab(GGamePlayScene::TAB_HOTELS, true);
		advance(1000);
		ASSERT_EQ(GGamePlayScene::TAB_HOTELS, screen->getActionsTabScene()->getActiveTabIndex()) << c.what;
		economy().setMoney(1e6f);
		EXPECT_EQ(c.locked, hotels->getItemObject(static_cast<u32>(item)) == nullptr) << c.what;
		// The tile in sight, taking the pointer.
		hotels->setTopItem(hotels->clampTopItem(item));
		hotels->updateElements();
		const s32 element = hotels->itemToElement(item);
		ASSERT_GE(element, 0) << c.what;
		ASSERT_LT(static_cast<u32>(element), hotels->getElementCount()) << c.what;
		const ControlNode* tile = nodeCast<ControlNode>(hotels->getElement(static_cast<u32>(element)));
		ASSERT_NE(nullptr, tile) << c.what;
		ASSERT_TRUE(tile->isVisible()) << c.what;
		EXPECT_TRUE(hotels->isItemEnabled(static_cast<u32>(item))) << c.what;
		EXPECT_TRUE(tile->isEnabled()) << c.what;
		ASSERT_FALSE(lockTip->isVisible()) << c.what;
		pointAt(tile);
		ASSERT_TRUE(tile->isHovered()) << c.what << ": the pointer reaches the tile";
		if (!c.locked)
		{
			EXPECT_FALSE(lockTip->isVisible()) << c.what;
			EXPECT_EQ(place, screen->getPreviewPlace()) << c.what << ": the tile previews its building";
			EXPECT_TRUE(hoverItem(hotels, item)) << c.what;
			// A press on the unlocked tile builds: the press reaches the list as the locked one's does.
			clickAt(tile);
			EXPECT_EQ(GBuildingNode::WORK_CONSTRUCTION, place->getWorkCode()) << c.what;
			continue;
		}
		EXPECT_TRUE(lockTip->isVisible()) << c.what;
		EXPECT_EQ("Brook Hostel, locked", textOf(lockTip, "NameText")) << c.what;
		EXPECT_EQ(core::vector3df(hotels->getPosition().X + hotels->getElementPosition(item).X, 632.f, 1921.f),
			lockTip->getPosition())
			<< c.what;
		EXPECT_EQ(c.hint, hintOf(GGamePlayScene::TAB_HOTELS)) << c.what;
		// A press on it builds nothing, and its page stays; it is heard as a refusal, not as a click.
		const int missed = plays("ButtonMissed"), clicked = plays("ButtonClick");
		clickAt(tile);
		EXPECT_EQ(GBuildingNode::WORK_NONE, place->getWorkCode()) << c.what;
		EXPECT_EQ(missed + 1, plays("ButtonMissed")) << c.what << ": the miss sound";
		EXPECT_EQ(clicked, plays("ButtonClick")) << c.what << ": the click";
		EXPECT_EQ(GGamePlayScene::TAB_HOTELS, screen->getActionsTabScene()->getActiveTabIndex()) << c.what;
		// The screen takes the list's hover as its own.
		EXPECT_TRUE(hoverItem(hotels, item)) << c.what;
		EXPECT_TRUE(lockTip->isVisible()) << c.what;
		// Leaving the list takes both away.
		EXPECT_TRUE(unhover(hotels));
		EXPECT_FALSE(lockTip->isVisible()) << c.what;
		EXPECT_EQ("%Hint_BuildTab_Hotels%", hintOf(GGamePlayScene::TAB_HOTELS)) << c.what;
		// The pointer off the tile, so that the next case's comes in anew.
		pointAt(screen->getTab(GGamePlayScene::TAB_HOTELS)->findChildByNameId(id("HintText"), 1));
		ASSERT_FALSE(tile->isHovered()) << c.what;
	}
}

// A build-list tile the level would not build now is dimmed and, under the pointer, says why: the
// attraction that stands once per level and stands already is told as a locked tile is, without a
// preview; what the player lacks is named on the page beside the costs. A press builds nothing. A
// tile that changes under a resting pointer tells the change at once.
TEST_F(PointerHintsGame, ATileThatCannotBeBuiltSaysWhy)
{
	write("strings/Blocks.xml",
		"<Dictionary><s n=\"Building_CityMall\">Ferris Wheel</s><s n=\"Hint_BuildTabOnePerLevelTitle\">#p once</s>"
		"<s n=\"Hint_BuildTabOnePerLevel\">only one #p</s><s n=\"Hint_BuildTabLacking\">#p lacks #p</s>"
		"<s n=\"Hint_BuildTabLackMoney\">money (#p short)</s><s n=\"Hint_BuildTabLackMaterials\">materials</s>"
		"<s n=\"Hint_BuildTabLackWorkers\">workers</s><s n=\"MoneyDollar\">$#p</s>"
		"<s n=\"Hint_BuildTabLackMaterialsOne\">#p material</s><s n=\"Hint_BuildTabLackMaterialsMany\">#p materials</s>"
		"<s n=\"Hint_BuildTabLackWorkersOne\">#p worker</s><s n=\"Hint_BuildTabLackWorkersMany\">#p workers</s>"
		"<s n=\"Hint_LackBoth\">#p and #p</s></Dictionary>");
	ASSERT_TRUE(device->getDictionary()->load("strings/Blocks.xml"));
	offerGameMessage(level.get(), new GPauseRequestMessage(true));
	level->setLevelUpgradeEffects(adoptRef<IGLevelUpgradeEffects>(new COneTypeForbidden(-1)).get());
	screen->fillJoysBuildList();
	ListNode* joys = screen->getJoysBuildList();
	const GBuildingConfiguration* wheel = game->getBuildings()->getBuilding(id("CityMall"));
	ASSERT_TRUE(joys && wheel);
	ASSERT_EQ(1, wheel->Type) << "one per level";
	const gbuildlists::STable& table = gbuildlists::table(GGamePlayScene::LIST_JOYS);
	s32 item = -1;
	for (u32 i = 0; i < table.count; ++i)
		if (id(table.entries[i].type) == wheel->Name)
			item = static_cast<s32>(i);
	ASSERT_GE(item, 0);
	ASSERT_EQ(wheel, joys->getItemObject(static_cast<u32>(item)));
	const GLevelConfiguration* configuration = level->getLevelConfiguration();
	const f32 materials = wheel->getBuildMaterialsCost(configuration);
	const s32 workers = wheel->getBuildWorkersCost(configuration);
	const auto counted = [](s32 count, const std::string& word)
	{ return std::to_string(count) + " " + word + (count == 1 ? "" : "s"); };
	BaseNode* lockTip = tooltip("FeatureInfoNode");
	BaseNode* costs = tooltip("MaterialsWorkersTooltipNode");
	ASSERT_TRUE(lockTip && costs);
	const s32 placeLook = place->getTemplateName();
	struct SCase
	{
		const char* what;
		bool wheelStands;
		f32 money;
		f32 materials;
		s32 workers;
		const char* tooltip;
		std::string hint;
	};
	const SCase cases[] = {
		{"one per level", true, 1e6f, 1000.f, 20, "FeatureInfoNode", "only one Ferris Wheel"},
		{"one per level and poor", true, 0.f, 0.f, 0, "FeatureInfoNode", "only one Ferris Wheel"},
		// The money by how much it is short, rounded up.
		{"money", false, wheel->Cost - 1234.5f, 1000.f, 20, "MaterialsWorkersTooltipNode",
			"Ferris Wheel lacks money ($1,235 short)"},
		{"materials", false, 1e6f, materials - 1.f, 20, "MaterialsWorkersTooltipNode", "Ferris Wheel lacks 1 material"},
		{"workers", false, 1e6f, 1000.f, workers - 1, "MaterialsWorkersTooltipNode", "Ferris Wheel lacks 1 worker"},
		{"everything", false, 0.f, 0.f, 0, "MaterialsWorkersTooltipNode",
			"Ferris Wheel lacks money ($" + text(formatThousands(static_cast<s32>(std::ceil(wheel->Cost)), L',')) +
				" short), " + counted(static_cast<s32>(std::ceil(materials)), "material") + " and " +
				counted(workers, "worker")},
		{"buildable", false, 1e6f, 1000.f, 20, "MaterialsWorkersTooltipNode", "Build Ferris Wheel"},
	};
	GBuildingNode* other = building("Place4");
	ASSERT_NE(nullptr, other);
	// A copy: the place's own record is freed by the types it wears next.
	const CRefHolder<GBuildingConfiguration> otherType = adoptRef(new GBuildingConfiguration(*other->getType()));
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		other->setType(c.wheelStands ? wheel : otherType.get(), false);
		other->setOwned(c.wheelStands);
		economy().setMoney(c.money);
		economy().setMaterials(c.materials);
		economy().setWorkers(c.workers, 20);
		select(place);
		step(10);
		ASSERT_TRUE(press("JoysButton"));
		advance(1000);
		ASSERT_EQ(GGamePlayScene::TAB_JOYS, screen->getActionsTabScene()->getActiveTabIndex());
		const bool buildable = c.hint.rfind("Build", 0) == 0;
		EXPECT_EQ(buildable, joys->isItemEnabled(static_cast<u32>(item))) << "dimmed";
		joys->setTopItem(joys->clampTopItem(item));
		joys->updateElements();
		const s32 element = joys->itemToElement(item);
		ASSERT_GE(element, 0);
		const ControlNode* tile = nodeCast<ControlNode>(joys->getElement(static_cast<u32>(element)));
		ASSERT_TRUE(tile && tile->isVisible());
		pointAt(tile);
		ASSERT_TRUE(tile->isHovered()) << "the pointer reaches the tile";
		EXPECT_TRUE(tooltip(c.tooltip)->isVisible());
		EXPECT_EQ(std::string(c.tooltip) == "FeatureInfoNode", lockTip->isVisible());
		EXPECT_EQ(std::string(c.tooltip) != "FeatureInfoNode", costs->isVisible());
		if (lockTip->isVisible())
		{
			EXPECT_EQ("Ferris Wheel once", textOf(lockTip, "NameText"));
			EXPECT_EQ(placeLook, place->getTemplateName()) << "no preview of what cannot stand here";
		}
		EXPECT_EQ(c.hint, hintOf(GGamePlayScene::TAB_JOYS));
		if (!buildable)
		{
			clickAt(tile);
			EXPECT_EQ(GBuildingNode::WORK_NONE, place->getWorkCode());
		}
		pointAt(screen->getTab(GGamePlayScene::TAB_JOYS)->findChildByNameId(id("HintText"), 1));
		ASSERT_FALSE(tile->isHovered());
	}

	// The pointer rests on the buildable tile while the money goes: the page says so at once, and
	// again when it comes back.
	const ControlNode* tile = nodeCast<ControlNode>(joys->getElement(static_cast<u32>(joys->itemToElement(item))));
	pointAt(tile);
	ASSERT_EQ("Build Ferris Wheel", hintOf(GGamePlayScene::TAB_JOYS));
	economy().setMoney(0.f);
	screen->onLevelStateChanged(nullptr);
	EXPECT_FALSE(joys->isItemEnabled(static_cast<u32>(item)));
	EXPECT_EQ("Ferris Wheel lacks money ($" + text(formatThousands(static_cast<s32>(std::ceil(wheel->Cost)), L',')) +
			" short)",
		hintOf(GGamePlayScene::TAB_JOYS));
	economy().setMoney(1e6f);
	screen->onLevelStateChanged(nullptr);
	EXPECT_EQ("Build Ferris Wheel", hintOf(GGamePlayScene::TAB_JOYS));
	other->setType(otherType.get(), false);
}

// The pointer goes from a build tile straight onto a building of the street, whose hover the screen hears
// before the list's leave: the place gives the tile's preview back and shows its own look, and the building
// shows its card; back on the tile, the preview comes again and the card goes. The same for a building of
// the player's and for someone else's.
TEST_F(PointerHintsGame, APreviewAndAHoveredBuildingEachKeepToTheirOwn)
{
	ButtonNode* hotels = nullptr;
	ButtonNode* back = nullptr;
	ASSERT_NO_FATAL_FAILURE(openEmptyPlacePage(hotels, back));
	clickAt(hotels);
	ASSERT_EQ(GGamePlayScene::TAB_HOTELS, screen->getActionsTabScene()->getActiveTabIndex());
	ListNode* list = screen->getHotelsBuildList();
	ASSERT_NE(nullptr, list);
	ASSERT_EQ(camping1, list->getItemObject(0));
	const ControlNode* tile = nodeCast<ControlNode>(list->getElement(static_cast<u32>(list->itemToElement(0))));
	ASSERT_TRUE(tile && tile->isVisible());
	const s32 placeLook = place->getTemplateName();
	const struct
	{
		GBuildingNode* building;
		const char* card;
	} rows[] = {{hotel, "IncomeGuestsInfoNode"}, {foreign, "GuestsInfoNode"}};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.building->getName().c_str());
		BaseNode* card = tooltip(row.card);
		ASSERT_NE(nullptr, card);
		pointAt(tile);
		ASSERT_EQ(camping1->Name, place->getTemplateName()) << "the tile does not preview the inn";
		pointAt(row.building);
		ASSERT_TRUE(row.building->isHovered()) << "the pointer does not reach the building";
		EXPECT_EQ(placeLook, place->getTemplateName()) << "the inn's preview stays on the place";
		EXPECT_TRUE(card->isVisible()) << "the building shows no card";
		pointAt(tile);
		EXPECT_EQ(camping1->Name, place->getTemplateName()) << "back on the tile";
		EXPECT_FALSE(card->isVisible()) << "the building's card stays beside the tile";
	}
}

// A category button pressed under a still pointer opens its build page, whose tile now under the
// pointer takes the hover: it shows what it is at once, as it would for a pointer that came to it.
// Back to the empty place and to the build page again, the tile does the same: the Back button left
// behind takes nothing of it.
TEST_F(PointerHintsGame, ABuildPageOpenedUnderAStillPointerShowsTheTileUnderIt)
{
	ButtonNode* hotels = nullptr;
	ButtonNode* back = nullptr;
	ASSERT_NO_FATAL_FAILURE(openEmptyPlacePage(hotels, back));
	ListNode* list = screen->getHotelsBuildList();
	ASSERT_NE(nullptr, list);
	for (const char* round : {"first", "after going back"})
	{
		SCOPED_TRACE(round);
		clickAt(hotels);
		ASSERT_EQ(GGamePlayScene::TAB_HOTELS, screen->getActionsTabScene()->getActiveTabIndex());
		// The tile under the pointer, found by where it is drawn.
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		const ControlNode* under = nullptr;
		for (u32 e = 0; e < list->getElementCount(); ++e)
		{
			const ControlNode* tile = nodeCast<ControlNode>(list->getElement(e));
			const core::vector3df at = tile ? tile->getAbsoluteTransformation().getTranslation() : core::vector3df();
			if (tile && tile->isVisible() && pointer.X >= at.X && pointer.X < at.X + tile->getBounds().X &&
				pointer.Y >= at.Y && pointer.Y < at.Y + tile->getBounds().Y)
				under = tile;
		}
		ASSERT_NE(nullptr, under) << "a tile of the hotels' list lies where the button was";
		EXPECT_TRUE(under->isHovered());
		EXPECT_TRUE(tooltip("MaterialsWorkersTooltipNode")->isVisible() || tooltip("FeatureInfoNode")->isVisible());
		EXPECT_NE("%Hint_BuildTab_Hotels%", hintOf(GGamePlayScene::TAB_HOTELS));
		clickAt(back);
		ASSERT_EQ(GGamePlayScene::TAB_EMPTY_PLACE, screen->getActionsTabScene()->getActiveTabIndex());
		// Nothing of the empty place's page lies where Back was.
		for (const char* name : {"MaterialsWorkersTooltipNode", "FeatureInfoNode", "MoneyInfoNode", "WorkersInfoNode"})
			EXPECT_FALSE(tooltip(name)->isVisible()) << name;
		EXPECT_EQ("%Hint_BuildingPlace%", hintOf(GGamePlayScene::TAB_EMPTY_PLACE));
	}
}

// The pointer comes to the first tile of the hotels' list over the others, from the right, and rests
// there while the money changes, up and down: the tooltip and the page's hint stay those of the tile
// under the pointer, not of a locked tile it passed on the way.
TEST_F(PointerHintsGame, TheBuildListTooltipStaysWithTheTileUnderAStillPointerWhileTheMoneyChanges)
{
	write("strings/Lacks.xml",
		"<Dictionary><s n=\"Building_Camping1\">Rosehip Inn</s><s n=\"Hint_BuildTabLacking\">#p lacks #p</s>"
		"<s n=\"Hint_BuildTabLackMoney\">money</s></Dictionary>");
	ASSERT_TRUE(device->getDictionary()->load("strings/Lacks.xml"));
	ButtonNode* hotels = nullptr;
	ButtonNode* back = nullptr;
	ASSERT_NO_FATAL_FAILURE(openEmptyPlacePage(hotels, back));
	ListNode* list = screen->getHotelsBuildList();
	ASSERT_NE(nullptr, list);
	clickAt(hotels);
	ASSERT_EQ(GGamePlayScene::TAB_HOTELS, screen->getActionsTabScene()->getActiveTabIndex());
	ASSERT_EQ(0, list->getTopItem());
	ASSERT_EQ(camping1, list->getItemObject(0));
	ASSERT_GE(list->getElementCount(), 3u);
	for (u32 e = 1; e < list->getElementCount(); ++e)
		ASSERT_EQ(nullptr, list->getItemObject(e)) << "item " << e << " is locked on this level";
	for (u32 e = list->getElementCount(); e-- > 0;)
		pointAt(list->getElement(e));
	BaseNode* costs = tooltip("MaterialsWorkersTooltipNode");
	BaseNode* lockTip = tooltip("FeatureInfoNode");
	ASSERT_TRUE(costs && lockTip);
	ASSERT_TRUE(costs->isVisible());
	ASSERT_FALSE(lockTip->isVisible());
	for (const f32 money : {economy().getMoney() + 1000.f, 10.f, 1e6f})
	{
		SCOPED_TRACE(money);
		economy().setMoney(money);
		screen->onLevelStateChanged(nullptr);
		u32 hovered = 0;
		for (u32 e = 0; e < list->getElementCount(); ++e)
			hovered += nodeCast<ControlNode>(list->getElement(e))->isHovered() ? 1 : 0;
		EXPECT_EQ(1u, hovered) << "the tile under the pointer alone";
		EXPECT_TRUE(nodeCast<ControlNode>(list->getElement(0))->isHovered());
		EXPECT_FALSE(lockTip->isVisible()) << textOf(lockTip, "NameText");
		EXPECT_TRUE(costs->isVisible());
		EXPECT_EQ("Rosehip Inn", textOf(costs, "NameText"));
		EXPECT_EQ(money >= camping1->Cost ? "Build Rosehip Inn" : "Rosehip Inn lacks money",
			hintOf(GGamePlayScene::TAB_HOTELS));
	}
}

// Back under a still pointer opens the empty place's page, whose button now under the pointer takes
// the hover: its tooltip and hint show at once. The shipped page has nothing where Back stands, so
// each case puts its button there.
TEST_F(PointerHintsGame, BackUnderAStillPointerGivesTheHoverToTheButtonUnderIt)
{
	ButtonNode* hotels = nullptr;
	ButtonNode* back = nullptr;
	ASSERT_NO_FATAL_FAILURE(openEmptyPlacePage(hotels, back));
	struct SCase
	{
		const char* button;
		const char* tooltip; // null: none
		const char* hint;
	};
	const SCase cases[] = {
		{"SellButton", "MoneyInfoNode", "%Hint_BuildingPlaceSellButton%"},
		{"JoysButton", nullptr, "%Hint_BuildingPlaceJoys%"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.button);
		ButtonNode* under = button(std::string("Tab10/") + c.button);
		ASSERT_NE(nullptr, under);
		const core::vector3df was = under->getPosition();
		under->setPosition(core::vector3df(back->getPosition().X, back->getPosition().Y, was.Z));
		clickAt(hotels);
		ASSERT_EQ(GGamePlayScene::TAB_HOTELS, screen->getActionsTabScene()->getActiveTabIndex());
		clickAt(back);
		ASSERT_EQ(GGamePlayScene::TAB_EMPTY_PLACE, screen->getActionsTabScene()->getActiveTabIndex());
		EXPECT_TRUE(under->isHovered());
		EXPECT_FALSE(back->isHovered()) << "Back, out of sight, keeps no hover";
		for (const char* name : {"MaterialsWorkersTooltipNode", "FeatureInfoNode", "MoneyInfoNode", "WorkersInfoNode"})
			EXPECT_EQ(c.tooltip && std::string(c.tooltip) == name, tooltip(name)->isVisible()) << name;
		EXPECT_EQ(c.hint, hintOf(GGamePlayScene::TAB_EMPTY_PLACE));
		under->setPosition(was);
	}
}

TEST_F(HintsGame, APressStartsTheConstructionAndOpensTheBuildingPageOrChangesNothing)
{
	ListNode* hotels = screen->getHotelsBuildList();
	TabSceneNode* tabs = screen->getActionsTabScene();
	BaseNode* costs = tooltip("MaterialsWorkersTooltipNode");
	ASSERT_TRUE(hotels && tabs && costs);
	hotels->setItemObject(0, camping1);
	hotels->setItemObject(1, nullptr);
	select(place);
	tabs->setActiveTab(GGamePlayScene::TAB_HOTELS, true);

	// Refused: the player cannot pay.
	economy().setMoney(0.f);
	hoverItem(hotels, 0);
	ASSERT_TRUE(costs->isVisible());
	EXPECT_TRUE(pressItem(hotels, 0));
	EXPECT_EQ(GGamePlayScene::TAB_HOTELS, tabs->getActiveTabIndex());
	EXPECT_TRUE(costs->isVisible());
	EXPECT_EQ(GBuildingNode::WORK_NONE, place->getWorkCode());
	// A locked item is no construction either.
	economy().setMoney(20000.f);
	EXPECT_TRUE(pressItem(hotels, 1));
	EXPECT_EQ(GBuildingNode::WORK_NONE, place->getWorkCode());

	EXPECT_TRUE(pressItem(hotels, 0));
	EXPECT_EQ(GBuildingNode::WORK_CONSTRUCTION, place->getWorkCode());
	EXPECT_EQ(GGamePlayScene::TAB_OWNED_BUILDING, tabs->getActiveTabIndex());
	EXPECT_FALSE(costs->isVisible());
	unhover(hotels);
}

TEST_F(HintsGame, TheCategoryButtonsFollowTheFirstTypeOfEachList)
{
	struct SCase
	{
		std::vector<const char*> allowed;
		bool hotels, joys, factories;
	};
	const SCase cases[] = {
		{{"Cafe", "Camping2", "Hostel1", "REAgency", "PRAgency"}, false, true, false},
		{{"Camping1", "TruckStation"}, true, false, true},
		{{}, false, false, false},
	};
	ButtonNode* hotelsButton = button("Tab10/HotelsButton");
	ButtonNode* joysButton = button("Tab10/JoysButton");
	ButtonNode* factoriesButton = button("Tab10/FactoriesButton");
	ASSERT_TRUE(hotelsButton && joysButton && factoriesButton);
	for (const SCase& c : cases)
	{
		const CRefHolder<GLevelUpgradeEffects> effects = adoptRef(new GLevelUpgradeEffects);
		for (const char* name : c.allowed)
			effects->addAllowedBuilding(id(name));
		level->setLevelUpgradeEffects(effects.get());
		screen->updateBuildCategoryButtons();
		EXPECT_EQ(c.hotels, hotelsButton->isEnabled()) << c.allowed.size();
		EXPECT_EQ(c.joys, joysButton->isEnabled()) << c.allowed.size();
		EXPECT_EQ(c.factories, factoriesButton->isEnabled()) << c.allowed.size();
	}
}

// ---------------------------------------------------------------------------------------------
// Prices before the press.

// What follows the last "$" of a shown text: the money it names.
std::string moneyIn(const std::string& shown)
{
	const size_t at = shown.rfind('$');
	return at == std::string::npos ? "<no price in \"" + shown + "\">" : shown.substr(at);
}

std::string dollars(f32 amount)
{
	return "$" + text(formatThousands(static_cast<s32>(std::floor(amount + 0.5f)), L','));
}

TEST_F(HintsGame, EveryPriceShownBeforeAnActionIsWhatTheActionTakes)
{
	BaseNode* costs = tooltip("MaterialsWorkersTooltipNode");
	BaseNode* money = tooltip("MoneyInfoNode");
	ListNode* hotels = screen->getHotelsBuildList();
	ASSERT_TRUE(costs && money && hotels);
	auto plenty = [this]
	{
		economy().setMoney(1e6f);
		economy().setMaterials(1000.f);
		economy().setWorkers(20, 20);
	};

	// Building on a place: the build page names the money the construction takes, not the worth of
	// such a building.
	plenty();
	hotels->setItemObject(0, camping1);
	select(place);
	EXPECT_TRUE(hoverItem(hotels, 0));
	BaseNode* info = screen->getTab(GGamePlayScene::TAB_HOTELS)->findChildByNameId(id("BuildingInfoNode"), 1);
	ASSERT_NE(nullptr, info);
	const std::string building = moneyIn(textOf(info, "NameText"));
	EXPECT_TRUE(pressItem(hotels, 0));
	ASSERT_EQ(GBuildingNode::WORK_CONSTRUCTION, place->getWorkCode());
	EXPECT_EQ(dollars(1e6f - economy().getMoney()), building);
	unhover(hotels);

	// Upgrading: the tooltip beside its materials and workers names its money.
	plenty();
	select(hotel);
	ASSERT_TRUE(hotel->isWorking());
	ButtonNode* upgrade = button("Tab6/HotelButtonsNode/UpgradeButton");
	ASSERT_NE(nullptr, upgrade);
	EXPECT_TRUE(hover(upgrade));
	ASSERT_TRUE(costs->isVisible());
	const std::string upgrading = moneyIn(text(screen->getTooltipTitle()));
	const std::string upgradeTitle = textOf(costs, "NameText");
	EXPECT_TRUE(press("UpgradeButton"));
	ASSERT_EQ(GBuildingNode::WORK_CONSTRUCTION, hotel->getWorkCode());
	EXPECT_EQ(dollars(1e6f - economy().getMoney()), upgrading);
	EXPECT_EQ(upgrading, moneyIn(upgradeTitle));
	unhover(upgrade);
	hotel->abortWork();

	// Buying someone else's building for sale: the page and the tooltip name what the purchase takes.
	plenty();
	foreign->setForSale(true);
	select(foreign);
	screen->updateBuyTab();
	ButtonNode* buy = button("Tab7/BuyButton");
	ASSERT_NE(nullptr, buy);
	EXPECT_TRUE(hover(buy));
	ASSERT_TRUE(money->isVisible());
	const std::string tooltipPrice = moneyIn(textOf(money, "MoneyText"));
	const std::string pagePrice = moneyIn(textOf(screen->getTab(GGamePlayScene::TAB_NOT_OWNED), "PriceText"));
	EXPECT_TRUE(press("BuyButton"));
	ASSERT_TRUE(foreign->isOwnedByThePlayer());
	EXPECT_EQ(dollars(1e6f - economy().getMoney()), tooltipPrice);
	EXPECT_EQ(tooltipPrice, pagePrice);
	unhover(buy);

	// Repairing and cleaning: the materials and workers shown are those taken.
	struct SCase
	{
		const char* button;
		s32 alert;
	};
	const SCase works[] = {
		{"RepairButton", GBuildingNode::ALERT_BROKEN},
		{"CleanButton", GBuildingNode::ALERT_DIRTY},
	};
	for (const SCase& c : works)
	{
		plenty();
		hotel->setAlertIcon(c.alert);
		select(hotel);
		BaseNode* pressed = screen->findChildByNameId(id(c.button), -1);
		ASSERT_NE(nullptr, pressed) << c.button;
		EXPECT_TRUE(hover(pressed));
		EXPECT_TRUE(costs->isVisible()) << c.button;
		const std::string materials = textOf(costs, "MaterialsText");
		const std::string workers = textOf(costs, "WorkersText");
		EXPECT_TRUE(press(c.button));
		EXPECT_EQ(GBuildingNode::WORK_REPAIR, hotel->getWorkCode()) << c.button;
		EXPECT_EQ("x " + std::to_string(static_cast<s32>(1000.f - economy().getMaterials())), materials) << c.button;
		EXPECT_EQ("x " + std::to_string(20 - economy().getFreeWorkers()), workers) << c.button;
		unhover(pressed);
		hotel->abortWork();
	}

	// A feature that costs money says how much before it is run.
	plenty();
	const CRefHolder<GBuildingConfiguration> featured = typeLike(camping1);
	featured->ActiveFeatures.clear();
	GActiveFeature encore;
	encore.Name = L"Encore";
	encore.MoneyCost = 500.f;
	featured->ActiveFeatures.push_back(encore);
	hotel->setType(featured.get(), false);
	hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
	select(hotel);
	BaseNode* feature = screen->findChildByNameId(id("ActiveFeature1Button"), -1);
	ASSERT_NE(nullptr, feature);
	EXPECT_TRUE(hover(feature));
	ASSERT_TRUE(money->isVisible());
	EXPECT_EQ("Encore", text(screen->getTooltipTitle()));
	const std::string featurePrice = moneyIn(textOf(money, "MoneyText"));
	EXPECT_TRUE(press("ActiveFeature1Button"));
	EXPECT_EQ(dollars(1e6f - economy().getMoney()), featurePrice);
	unhover(feature);
	hotel->setType(camping1, false);

	// A guests' request: the tooltip names what they wait for and, serving taking nothing of the
	// player's stock, shows no cost (a row of none would read as lacking); serving then takes nothing.
	GBuildingNode* depot = foreign;
	depot->setType(game->getBuildings()->getBuilding(id("TruckStation")), false);
	depot->setAlertIcon(GBuildingNode::ALERT_NONE);
	depot->setOwned(true);
	ASSERT_EQ(4, depot->getType()->ProvidedService);
	plenty();
	ButtonNode* serve = button("Tab6/CustomServiceButtonsNode/CustomServeButton");
	ASSERT_NE(nullptr, serve);
	hotel->setAlertIcon(4);
	select(hotel);
	screen->updateOwnedBuildingTab();
	BaseNode* named = tooltip("FeatureInfoNode");
	ASSERT_NE(nullptr, named);
	EXPECT_TRUE(hover(serve));
	EXPECT_FALSE(costs->isVisible()) << "no rows of materials and workers";
	EXPECT_FALSE(money->isVisible());
	ASSERT_TRUE(named->isVisible());
	EXPECT_EQ(text(device->getDictionary()->getText("Request_Catering")), textOf(named, "NameText"));
	EXPECT_TRUE(press("CustomServeButton"));
	EXPECT_EQ(GBuildingNode::ALERT_NONE, hotel->getAlert());
	EXPECT_EQ(GBuildingNode::WORK_SERVE, depot->getWorkCode());
	EXPECT_EQ(1e6f, economy().getMoney());
	EXPECT_EQ(1000.f, economy().getMaterials());
	EXPECT_EQ(20, economy().getFreeWorkers());
	EXPECT_FALSE(named->isVisible()) << "the answered request's tooltip goes with its button";
	unhover(serve);

	// A finished Concert Hall's button holds its encore night: the tooltip names the night and its
	// price, and the press takes that and starts it.
	plenty();
	const GBuildingConfiguration* hall = game->getBuildings()->getBuilding(id("PRAgency"));
	ASSERT_TRUE(hall && !hall->ActiveFeatures.empty());
	hotel->setType(hall, false);
	hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
	select(hotel);
	screen->updateOwnedBuildingTab();
	ASSERT_TRUE(serve->isVisible() && serve->isEnabled());
	EXPECT_TRUE(hover(serve));
	ASSERT_TRUE(money->isVisible());
	EXPECT_FALSE(costs->isVisible());
	EXPECT_EQ(text(hall->ActiveFeatures[0].Name), text(screen->getTooltipTitle()));
	EXPECT_EQ(text(hall->ActiveFeatures[0].ButtonInfoText), hintOf(GGamePlayScene::TAB_OWNED_BUILDING));
	const std::string encorePrice = moneyIn(textOf(money, "MoneyText"));
	const f32 materials = economy().getMaterials();
	EXPECT_TRUE(press("CustomServeButton"));
	EXPECT_EQ(GFeatureState::ACTIVE, hotel->getFeatureState(0));
	EXPECT_EQ(dollars(1e6f - economy().getMoney()), encorePrice);
	EXPECT_EQ(materials, economy().getMaterials());
	EXPECT_EQ(20, economy().getFreeWorkers());
	unhover(serve);
}

// The pointer rests on the panel while the page under it changes: a request puts Serve where Upgrade
// was, the request served puts Upgrade back, the selection moves on to a broken hotel or to an
// attraction whose one feature button stands where the other's second one was, the hotel breaks.
// The tooltip and the hint are those of the button now under the pointer, as it is shown and enabled
// now, and the same as the pointer finds when it comes to the button again. The pointer's messages
// are those of the window; the level's changes come as the level sends them.
TEST_F(PointerHintsGame, TheTooltipAndHintFollowThePageThatChangesUnderAStillPointer)
{
	write("strings/Serve.xml",
		"<Dictionary><s n=\"Request_Catering\">meals</s><s n=\"Hint_BuildingTabServe\">Serve #p</s>"
		"<s n=\"Hint_BuildingTabCantServe\">Nobody serves #p</s><s n=\"Request_Tickets\">tickets</s>"
		"<s n=\"InProgress_ServeHint\">Serving</s></Dictionary>");
	ASSERT_TRUE(device->getDictionary()->load("strings/Serve.xml"));
	// Nothing of the level's own happens while the pointer rests.
	offerGameMessage(level.get(), new GPauseRequestMessage(true));
	const char* const tooltips[] = {"MaterialsWorkersTooltipNode", "WorkersInfoNode", "MoneyInfoNode",
		"FeatureInfoNode"};
	for (const char* name : tooltips)
		ASSERT_NE(nullptr, tooltip(name)) << name;
	// The button tooltips shown, each with the title of the last one shown, or "none".
	auto shownTooltip = [&]
	{
		std::string shown;
		for (const char* name : tooltips)
			if (tooltip(name)->isVisible())
				shown += std::string(shown.empty() ? "" : " and ") + name + ": " + text(screen->getTooltipTitle());
		return shown.empty() ? std::string("none") : shown;
	};
	// A second hotel of the player's, a depot whose trucks serve the guests' meals, a mall whose bus
	// brings them tickets, and attractions with two features and with one.
	GBuildingNode* inn = foreign;
	GBuildingNode* depot = building("Place4");
	GBuildingNode* mall = building("Place5");
	ASSERT_TRUE(depot && mall);
	depot->setType(game->getBuildings()->getBuilding(id("TruckStation")), false);
	depot->setOwned(true);
	mall->setType(game->getBuildings()->getBuilding(id("CityMall")), false);
	mall->setOwned(true);
	auto attraction = [&](u32 features)
	{
		CRefHolder<GBuildingConfiguration> record = typeLike(camping1);
		record->Type = 1;
		record->ActiveFeatures.clear();
		for (u32 i = 0; i < features; ++i)
		{
			GActiveFeature feature;
			feature.ButtonName = i == 0 ? id("FeatureButton1") : id("FeatureButton2");
			feature.Name = i == 0 ? L"Encore" : L"Parade";
			feature.ButtonInfoText = i == 0 ? L"Hold an encore" : L"Send a parade";
			record->ActiveFeatures.push_back(feature);
		}
		return record;
	};
	const CRefHolder<GBuildingConfiguration> twoShows = attraction(2), oneShow = attraction(1);
	const GBuildingConfiguration* next = game->getBuildings()->getBuilding(camping1->NextLevelName);
	ASSERT_NE(nullptr, next);
	const std::string upgradeTitle =
		"%Hint_UpgradeBuildingTitle%: $" + text(formatThousands(static_cast<s32>(next->Cost), L','));

	// The level selects a building as a press on it does, and tells the screen through its queue.
	auto choose = [this](GBuildingNode* b)
	{
		level->onEvent(adoptRef(new CEventNodePressed(b)).get());
		step(10);
	};
	// The level's word that its state changed, as its requests and breakdowns send it.
	auto levelChanged = [this]
	{
		level->recalculate();
		step(10);
	};
	// A frame drawn, then the pointer's move as the window reports it.
	auto pointTo = [this](const core::vector2di& at)
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		device->postEvent(adoptRef(new CEventInputMouseMove(at.X, at.Y)).get());
		step(10);
	};
	// A button's rectangle on the screen as drawn.
	auto drawnRect = [this](const char* path)
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		BaseNode* b = node(path);
		if (!b || !b->isVisible())
			return core::rectf(0.f, 0.f, 0.f, 0.f);
		const core::vector3df at = b->getAbsoluteTransformation().getTranslation();
		return core::rectf(at.X, at.Y, at.X + b->getBounds().X, at.Y + b->getBounds().Y);
	};
	// The middle of where the rectangles overlap; (-1, -1) when they do not.
	auto middle = [](std::initializer_list<core::rectf> rects)
	{
		core::rectf common(-1e9f, -1e9f, 1e9f, 1e9f);
		for (const core::rectf& r : rects)
			common.clipAgainst(r);
		if (!common.isValid() || common.getArea() <= 0.f)
			return core::vector2di(-1, -1);
		return core::vector2di(static_cast<s32>(common.getCenter().X), static_cast<s32>(common.getCenter().Y));
	};
	const char* upgrade = "Tab6/HotelButtonsNode/UpgradeButton";
	const char* repair = "Tab6/HotelButtonsNode/RepairButton";
	const char* serve = "Tab6/CustomServiceButtonsNode/CustomServeButton";
	const core::vector2di onUpgrade = middle({drawnRect(upgrade), drawnRect(serve)});
	const core::vector2di onRepair = middle({drawnRect(repair), drawnRect(serve)});
	// The one feature button of an attraction stands in the middle of the two of another.
	hotel->setType(oneShow.get(), false);
	choose(hotel);
	const core::rectf oneFeature = drawnRect("Tab6/JoyButtonsNode/ActiveFeature1Button");
	hotel->setType(twoShows.get(), false);
	choose(hotel);
	const core::vector2di onMovedFeature = middle({oneFeature, drawnRect("Tab6/JoyButtonsNode/ActiveFeature2Button")});
	for (const core::vector2di& at : {onUpgrade, onRepair, onMovedFeature})
		ASSERT_GT(at.X, 0);
	const core::vector2di away(2, 2);
	auto costs = [](const std::string& title) { return "MaterialsWorkersTooltipNode: " + title; };

	struct SCase
	{
		const char* what;
		std::function<void()> before;
		core::vector2di at;
		std::string tooltipBefore;
		std::function<void()> change;
		std::string tooltipAfter;
		std::string hintAfter;
	};
	const SCase cases[] = {
		{"a request puts Serve in Upgrade's place",
			[&]
			{
				// The depot is busy: Serve comes disabled.
				depot->setWork(GBuildingNode::WORK_SERVE, nullptr);
				choose(hotel);
			},
			onUpgrade, costs(upgradeTitle),
			[&]
			{
				hotel->setAlertIcon(4);
				levelChanged();
			},
			"FeatureInfoNode: meals", "Nobody serves meals"},
		{"the request served puts Upgrade back",
			[&]
			{
				hotel->setAlertIcon(5);
				choose(hotel);
			},
			onUpgrade, "FeatureInfoNode: tickets",
			[&]
			{
				// The mall's bus goes, and the hotel's page shows the serving until it is over.
				device->postEvent(adoptRef(new CEventInputMouseLeftDown(onUpgrade.X, onUpgrade.Y)).get());
				step(10);
				device->postEvent(adoptRef(new CEventInputMouseLeftUp(onUpgrade.X, onUpgrade.Y)).get());
				// The press counts once the button's press look has played.
				EXPECT_TRUE(advanceUntil([&] { return hotel->getAlert() == GBuildingNode::ALERT_NONE; }, 2000))
					<< "served";
				step(10);
				EXPECT_EQ("none", shownTooltip()) << "while serving";
				EXPECT_EQ("Serving", textOf(node("Tab6/ProgressNode"), "HintText")) << "while serving";
				offerGameMessage(level.get(), new GServeDoneMessage(hotel));
				step(10);
				EXPECT_EQ(GBuildingNode::WORK_NONE, hotel->getWorkCode());
			},
			costs(upgradeTitle), "%Hint_BuildingTabUpgrade%"},
		{"the selection moves on to a broken hotel",
			[&]
			{
				hotel->setAlertIcon(4);
				inn->setAlertIcon(GBuildingNode::ALERT_BROKEN);
				choose(hotel);
			},
			onUpgrade, "FeatureInfoNode: meals", [&] { choose(inn); }, costs(upgradeTitle),
			"%Hint_BuildingTabUpgradeBroken%"},
		{"the selection moves on to an attraction of one feature",
			[&]
			{
				hotel->setType(twoShows.get(), false);
				inn->setType(oneShow.get(), false);
				choose(hotel);
			},
			// The second feature is locked in this level: it has no tooltip.
			onMovedFeature, "none", [&] { choose(inn); }, "FeatureInfoNode: Encore", "Hold an encore"},
		{"the hotel breaks", [&] { choose(hotel); }, onRepair, costs("%Hint_RepairBuildingTitle%"),
			[&]
			{
				hotel->setAlertIcon(GBuildingNode::ALERT_BROKEN);
				levelChanged();
			},
			costs("%Hint_RepairBuildingTitle%"), "%Hint_BuildingTabRepare%"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		pointTo(away);
		for (GBuildingNode* each : {hotel, inn})
		{
			each->setType(camping1, false);
			each->setOwned(true);
			each->setForSale(false);
			each->setAlertIcon(GBuildingNode::ALERT_NONE);
		}
		depot->setWork(GBuildingNode::WORK_NONE, nullptr);
		mall->setWork(GBuildingNode::WORK_NONE, nullptr);
		economy().setMoney(1e6f);
		economy().setMaterials(1000.f);
		economy().setWorkers(20, 20);
		c.before();
		pointTo(c.at);
		EXPECT_EQ(c.tooltipBefore, shownTooltip()) << "before";
		c.change();
		EXPECT_EQ(c.tooltipAfter, shownTooltip());
		EXPECT_EQ(c.hintAfter, hintOf(GGamePlayScene::TAB_OWNED_BUILDING));
		// The pointer that comes to the button again finds the same.
		pointTo(away);
		EXPECT_EQ("none", shownTooltip());
		pointTo(c.at);
		EXPECT_EQ(c.tooltipAfter, shownTooltip()) << "pointed again";
		EXPECT_EQ(c.hintAfter, hintOf(GGamePlayScene::TAB_OWNED_BUILDING)) << "pointed again";
	}
	depot->setWork(GBuildingNode::WORK_NONE, nullptr);
	mall->setWork(GBuildingNode::WORK_NONE, nullptr);
}

// The pointer rests on a selected inn's Upgrade button while the inn breaks down, as the level's
// random event breaks it: the page follows at once (the broken line, Repair enabled, Upgrade's
// tooltip and hint as it is now), and a click on Repair repairs. The repair done, and an upgrade
// done under a still pointer, bring the page back as it is then. The level runs; nothing of the
// pointer moves but where a case says so.
TEST_F(PointerHintsGame, ABreakdownOrAWorkDoneRefreshesThePageUnderAStillPointer)
{
	economy().setMoney(1e6f);
	economy().setMaterials(1000.f);
	economy().setWorkers(20, 20);
	level->onEvent(adoptRef(new CEventNodePressed(hotel)).get());
	step(10);
	ASSERT_EQ(GGamePlayScene::TAB_OWNED_BUILDING, screen->getActionsTabScene()->getActiveTabIndex());
	ButtonNode* upgrade = button("Tab6/HotelButtonsNode/UpgradeButton");
	ButtonNode* repair = button("Tab6/HotelButtonsNode/RepairButton");
	BaseNode* broken = node("Tab6/BuildingInfoNode/BrokenNode");
	BaseNode* costs = tooltip("MaterialsWorkersTooltipNode");
	ASSERT_TRUE(upgrade && repair && broken && costs);
	const u32 owned = GGamePlayScene::TAB_OWNED_BUILDING;
	auto nextCost = [this]
	{
		const GBuildingConfiguration* next = game->getBuildings()->getBuilding(hotel->getType()->NextLevelName);
		return next ? "%Hint_UpgradeBuildingTitle%: $" + text(formatThousands(static_cast<s32>(next->Cost), L','))
					: std::string("<no next level>");
	};
	pointAt(upgrade);
	ASSERT_TRUE(upgrade->isHovered());
	ASSERT_EQ(nextCost(), text(screen->getTooltipTitle()));
	ASSERT_EQ("%Hint_BuildingTabUpgrade%", hintOf(owned));

	// The breakdown, as the level's random event sends it, for this inn alone.
	core::array<s32> places;
	places.push_back(hotel->getNameId());
	hotel->msSinceWork = 20000;
	offerGameMessage(level.get(), new GBrokenBuildingRequestMessage(core::array<s32>(), places));
	ASSERT_EQ(GBuildingNode::ALERT_BROKEN, hotel->getAlert());
	step(10);
	EXPECT_TRUE(broken->isVisible()) << "the broken line";
	EXPECT_TRUE(repair->isEnabled());
	EXPECT_FALSE(upgrade->isEnabled());
	EXPECT_TRUE(upgrade->isHovered());
	EXPECT_TRUE(costs->isVisible());
	EXPECT_EQ(nextCost(), text(screen->getTooltipTitle()));
	EXPECT_EQ("%Hint_BuildingTabUpgradeBroken%", hintOf(owned));

	// The click on Repair repairs; the repair done, the page under the pointer says so.
	clickAt(repair);
	EXPECT_EQ(GBuildingNode::WORK_REPAIR, hotel->getWorkCode());
	EXPECT_TRUE(advanceUntil([&] { return hotel->getWorkCode() == GBuildingNode::WORK_NONE; }, 60000));
	step(10);
	EXPECT_EQ(GBuildingNode::ALERT_NONE, hotel->getAlert());
	EXPECT_FALSE(broken->isVisible());
	EXPECT_TRUE(repair->isVisible() && repair->isHovered());
	EXPECT_EQ("%Hint_BuildingTabNoRepare%", hintOf(owned));
	EXPECT_EQ("%Hint_RepairBuildingTitle%", text(screen->getTooltipTitle()));

	// An upgrade started and done under the pointer resting on Upgrade: its tooltip is the next one's.
	clickAt(upgrade);
	ASSERT_EQ(GBuildingNode::WORK_CONSTRUCTION, hotel->getWorkCode());
	EXPECT_TRUE(advanceUntil([&] { return hotel->getWorkCode() == GBuildingNode::WORK_NONE; }, 60000));
	step(10);
	EXPECT_TRUE(upgrade->isVisible() && upgrade->isHovered());
	EXPECT_TRUE(costs->isVisible());
	EXPECT_EQ(nextCost(), text(screen->getTooltipTitle()));
	EXPECT_EQ("%Hint_BuildingTabUpgrade%", hintOf(owned));
}

// A tutorial box over the screen takes the moves of the pointer over it: a page's button the pointer
// left for the box loses its hover, tooltip and hint all the same, whether the box pauses the level
// or leaves it running.
TEST_F(PointerHintsGame, APageButtonLeftForATutorialBoxTakesItsTooltipAway)
{
	const struct
	{
		const char* what;
		const char* hint;
	} cases[] = {
		{"a box that pauses",
			"<Hint MessageBox=\"true\"><Position Value=\"312;220;0\"/><Text Value=\"%Tutorial2_Fountain%\"/>"
			"<Actions><Action Type=\"GeneratePauseRequest\"/></Actions></Hint>"},
		{"a box that leaves the level running",
			"<Hint><Position Value=\"628;440;0\"/><Text Value=\"%Tutorial2_Materials%\"/>"
			"<Actions><Action Type=\"ControlPress\" Controls=\"Tab4Button\"/></Actions></Hint>"},
	};
	economy().setMoney(1e6f);
	economy().setMaterials(1000.f);
	economy().setWorkers(20, 20);
	level->onEvent(adoptRef(new CEventNodePressed(hotel)).get());
	step(10);
	ButtonNode* upgrade = button("Tab6/HotelButtonsNode/UpgradeButton");
	BaseNode* costs = tooltip("MaterialsWorkersTooltipNode");
	ASSERT_TRUE(upgrade && costs);
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		pointAt(upgrade);
		ASSERT_TRUE(upgrade->isHovered());
		ASSERT_TRUE(costs->isVisible());
		ASSERT_EQ("%Hint_BuildingTabUpgrade%", hintOf(GGamePlayScene::TAB_OWNED_BUILDING));

		write("boxes/Hint.xml", std::string("<Tutorial>") + c.hint + "</Tutorial>");
		const CRefHolder<IXMLReader> reader = adoptRef(device->getFileSystem()->createXMLReader("boxes/Hint.xml"));
		ASSERT_TRUE(reader);
		const CRefHolder<GTutorialController> box =
			adoptRef(new GTutorialController(screen->findChildByNameId(id("InternalGamePlayScene"), 1),
				game->getSceneManager()->getTemplateCollectionNode()));
		ASSERT_TRUE(box->load(reader.get(), level.get()));
		box->start();
		advance(600);
		ASSERT_TRUE(box->getWindow() && box->getWindow()->isVisible());

		pointAt(box->getWindow()->findChildByNameId(id("Text"), 1));
		EXPECT_FALSE(upgrade->isHovered());
		EXPECT_FALSE(costs->isVisible()) << "the costs tooltip stays beside the box";
		EXPECT_EQ("%Hint_BuildingTab%", hintOf(GGamePlayScene::TAB_OWNED_BUILDING));
		box->stop();
		offerGameMessage(level.get(), new GPauseRequestMessage(false));
		step(10);
	}
}

// The menu laid over the screen, by Escape or by the window losing the focus, takes the pointer: the
// page's button under it loses its hover and its tooltip, which would stay as an empty dark box beside
// the menu. Back on the screen, the button under the pointer takes them again.
TEST_F(PointerHintsGame, APageButtonUnderTheMenuTakesItsTooltipAway)
{
	economy().setMoney(1e6f);
	economy().setMaterials(1000.f);
	economy().setWorkers(20, 20);
	level->onEvent(adoptRef(new CEventNodePressed(hotel)).get());
	step(10);
	ButtonNode* upgrade = button("Tab6/HotelButtonsNode/UpgradeButton");
	BaseNode* costs = tooltip("MaterialsWorkersTooltipNode");
	ASSERT_TRUE(upgrade && costs);
	const struct
	{
		const char* what;
		std::function<void()> open;
	} cases[] = {
		{"Escape",
			[&]
			{
				device->postEvent(adoptRef(new CEventInputKeyDown(0, fw::KEY_ESCAPE, false, false)).get());
				device->postEvent(adoptRef(new CEventInputKeyUp(0, fw::KEY_ESCAPE, false, false)).get());
			}},
		{"the focus lost", [&] { device->postEvent(adoptRef(new CEventSystemFlowActivate(false)).get()); }},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		pointAt(upgrade);
		ASSERT_TRUE(upgrade->isHovered());
		ASSERT_TRUE(costs->isVisible());
		c.open();
		advance(1000);
		ASSERT_TRUE(activeScene());
		ASSERT_EQ("InGameMenu", std::string(activeScene()->getName().c_str()));
		EXPECT_FALSE(costs->isVisible()) << "the costs tooltip stays under the menu";
		EXPECT_FALSE(upgrade->isHovered());
		activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
		ASSERT_EQ(screen.get(), activeScene());
		device->postEvent(adoptRef(new CEventSystemFlowActivate(true)).get());
		pointAt(upgrade);
		EXPECT_TRUE(upgrade->isHovered());
		EXPECT_TRUE(costs->isVisible()) << "back on the screen";
	}
	// The same for a building under the pointer: its card and its glow.
	BaseNode* card = tooltip("IncomeGuestsInfoNode");
	ASSERT_NE(nullptr, card);
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		pointAt(hotel);
		ASSERT_EQ(hotel, screen->getHoveredBuilding());
		ASSERT_TRUE(card->isVisible());
		c.open();
		advance(1000);
		ASSERT_EQ("InGameMenu", std::string(activeScene()->getName().c_str()));
		EXPECT_FALSE(card->isVisible()) << "the building's card stays under the menu";
		EXPECT_EQ(nullptr, screen->getHoveredBuilding());
		activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
		device->postEvent(adoptRef(new CEventSystemFlowActivate(true)).get());
		pointAt(hotel);
		EXPECT_EQ(hotel, screen->getHoveredBuilding()) << "back on the screen";
		EXPECT_TRUE(card->isVisible()) << "back on the screen";
	}
}

// A move that the scene manager sends from its queue (to where the pointer is when the screen takes
// the focus back from a panel) takes the hover from one button to the next while the queue runs, and
// the word that the first was left comes after the word of the next. It takes nothing of the next
// button's tooltip and hint.
TEST_F(PointerHintsGame, WordOfAButtonLeftThatComesLateTakesNothingOfTheNextButtonsTooltip)
{
	offerGameMessage(level.get(), new GPauseRequestMessage(true));
	economy().setWorkers(20, 20);
	level->onEvent(adoptRef(new CEventNodePressed(hotel)).get());
	step(10);
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	// Inside a button's picture, near its left end.
	auto inside = [this](const char* path)
	{
		BaseNode* b = node(path);
		const core::vector3df at = b ? b->getAbsoluteTransformation().getTranslation() : core::vector3df(-20.f);
		return core::vector2di(static_cast<s32>(at.X) + 20, static_cast<s32>(at.Y + (b ? b->getBounds().Y / 2 : 0)));
	};
	const core::vector2di upgrade = inside("Tab6/HotelButtonsNode/UpgradeButton");
	const core::vector2di destroy = inside("Tab6/HotelButtonsNode/DestroyButton");
	ASSERT_TRUE(upgrade.X > 0 && destroy.X > 0);
	device->postEvent(adoptRef(new CEventInputMouseMove(upgrade.X, upgrade.Y)).get());
	step(10);
	ASSERT_TRUE(tooltip("MaterialsWorkersTooltipNode")->isVisible());
	game->getSceneManager()->queueMessage(screen.get(), ROUTE_DOWN_SELF,
		adoptRef(new CEventInputMouseMove(destroy.X, destroy.Y)).get());
	step(10);
	EXPECT_FALSE(tooltip("MaterialsWorkersTooltipNode")->isVisible());
	EXPECT_TRUE(tooltip("WorkersInfoNode")->isVisible());
	EXPECT_EQ("%Hint_DestroyBuildingTitle%", text(screen->getTooltipTitle()));
	EXPECT_EQ("%Hint_BuildingTabDestroy%", hintOf(GGamePlayScene::TAB_OWNED_BUILDING));
}
} // namespace

// The hovered building stands out with a faint glow on every sprite of its body; the others go
// back to no glow. A change of the level's state keeps the glow where the pointer is; leaving the
// building takes it away.
TEST_F(HintsGame, TheHoveredBuildingAloneGlowsUntilThePointerLeavesIt)
{
	const video::SColor glow(0xFF202020);
	const video::SColor none(0xFF000000);
	// The tints of the body's sprites, markers and icons aside.
	auto bodyTints = [](GBuildingNode* b)
	{
		static const std::set<std::string> marks = {"Selector", "RepairIcon", "DirtyIcon", "UnfinishedIcon",
			"PhoneIcon", "ForSaleNode", "ServeArea", "SmileIcon", "SmileFace", "StarIcons", "WorkersText",
			"Feature1Icon", "Feature2Icon"};
		std::set<u32> tints;
		core::array<BaseNode*> parts = b->getChildren();
		if (b->getTemplateRoot())
			for (u32 i = 0; i < b->getTemplateRoot()->getChildren().size(); ++i)
				parts.push_back(b->getTemplateRoot()->getChildren()[i]);
		for (u32 i = 0; i < parts.size(); ++i)
			if (nodeCast<SpriteNode>(parts[i]) && !marks.count(parts[i]->getName().c_str()))
				tints.insert(parts[i]->getTintColor().color);
		return tints;
	};
	const std::set<u32> glowing = {glow.color};
	const std::set<u32> plain = {none.color};
	ASSERT_FALSE(bodyTints(hotel).empty());
	ASSERT_FALSE(bodyTints(foreign).empty());

	hover(hotel);
	EXPECT_EQ(glowing, bodyTints(hotel));
	EXPECT_EQ(plain, bodyTints(foreign));
	// The pointer moves straight on to the next building: the glow follows it.
	hover(foreign);
	EXPECT_EQ(plain, bodyTints(hotel));
	EXPECT_EQ(glowing, bodyTints(foreign));
	// What the level redraws (a new look after a purchase) loses the glow; the level's next
	// messages bring it back where the pointer is.
	foreign->setBodyTint(none);
	EXPECT_TRUE(screen->onEvent(adoptRef(new GLevelStateChangedMessage).get()));
	EXPECT_EQ(glowing, bodyTints(foreign));
	foreign->setBodyTint(none);
	GBuildingSelectionChangedMessage picked(hotel, nullptr);
	screen->onBuildingSelectionChanged(&picked);
	EXPECT_EQ(glowing, bodyTints(foreign)) << "a selection elsewhere leaves the glow under the pointer";
	EXPECT_EQ(plain, bodyTints(hotel));
	unhover(foreign);
	EXPECT_EQ(plain, bodyTints(hotel));
	EXPECT_EQ(plain, bodyTints(foreign));
}

// The player chooses a hotel whose guests wait by a press on it and presses Serve at once, while
// the building page still comes in: the press lands on Serve and the guests are served. The panel's
// pages are given a switch that plays for 600 ms, as a panel file may give them.
TEST_F(PointerHintsGame, ServePressedWhileTheBuildingPageComesInServesTheGuests)
{
	write("scenes/SwitchPlayer.oscn",
		"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"SwitchPlayer\"/></Properties>"
		"<States><State Name=\"8To6\"><Animator Type=\"KeyFrame\"><Properties><color Name=\"TintColor\" "
		"Value=\"ffffffff\"/></Properties><KeyFrame t=\"0\" Value0=\"80ffffff\"/><KeyFrame t=\"600\" "
		"Value0=\"ffffffff\"/></Animator></State></States></SceneNode>");
	TabSceneNode* tabs = screen->getActionsTabScene();
	ASSERT_EQ(7, tabs->getActiveTabIndex()) << "the level's page shows";
	for (s32 page : {7, static_cast<s32>(GGamePlayScene::TAB_OWNED_BUILDING)})
	{
		const CRefHolder<BaseNode> player = load<BaseNode>("scenes/SwitchPlayer.oscn");
		ASSERT_TRUE(player);
		tabs->getPage(page)->addChild(player.get());
	}
	// The depot's trucks serve the guests' meals.
	GBuildingNode* depot = foreign;
	depot->setType(game->getBuildings()->getBuilding(id("TruckStation")), false);
	depot->setOwned(true);
	depot->setAlertIcon(GBuildingNode::ALERT_NONE);
	economy().setMoney(1e6f);
	hotel->setAlertIcon(4);
	ASSERT_TRUE(GBuildingNode::isRequest(hotel->getAlert()));
	// A press as the window reports it, with the frame drawn before it and 10 ms between messages.
	auto pressAt = [this](const core::vector2di& at)
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		device->postEvent(adoptRef(new CEventInputMouseMove(at.X, at.Y)).get());
		step(10);
		device->postEvent(adoptRef(new CEventInputMouseLeftDown(at.X, at.Y)).get());
		step(10);
		device->postEvent(adoptRef(new CEventInputMouseLeftUp(at.X, at.Y)).get());
		step(10);
	};
	pointAt(hotel);
	pressAt(pointer);
	ASSERT_EQ(GGamePlayScene::TAB_OWNED_BUILDING, tabs->getActiveTabIndex());
	ASSERT_NE(0, tabs->getPendingPages()) << "the pages still play";
	ButtonNode* serve = button("Tab6/CustomServiceButtonsNode/CustomServeButton");
	ASSERT_TRUE(serve && serve->isShownInTree() && serve->isEnabled());
	const core::vector3df at = serve->getAbsoluteTransformation().getTranslation();
	const core::vector3df& scale = game->getSceneManager()->getScale();
	const core::vector2di onServe(static_cast<s32>(at.X + serve->getBounds().X / 2 * scale.X),
		static_cast<s32>(at.Y + serve->getBounds().Y / 2 * scale.Y));
	ASSERT_TRUE(serve->hitTest(core::vector3df(static_cast<f32>(onServe.X), static_cast<f32>(onServe.Y), 0.f)))
		<< "the press is on Serve as drawn";
	pressAt(onServe);
	// The button's pressed look plays before its action.
	EXPECT_TRUE(advanceUntil([&] { return !GBuildingNode::isRequest(hotel->getAlert()); }, 1000));
	EXPECT_EQ(GBuildingNode::WORK_SERVE, depot->getWorkCode());
}

// The player serves one hotel's guests their tickets and chooses the other hotel whose guests wait
// for tickets too, while the mall's bus is still out: its Serve is disabled and says the mall is
// busy. The pointer rests on Serve while the level runs; the bus back, Serve turns enabled under it
// and looks it (its face drawn as an enabled button's, not greyed under the hover frame), and its
// line says so.
TEST_F(PointerHintsGame, ServeTurningEnabledUnderAStillPointerLooksAndReadsEnabled)
{
	write("strings/Serve.xml",
		"<Dictionary><s n=\"Request_Tickets\">tickets</s><s n=\"Hint_BuildingTabServe\">Serve #p</s>"
		"<s n=\"Hint_BuildingTabCantServe\">Busy with #p</s></Dictionary>");
	ASSERT_TRUE(device->getDictionary()->load("strings/Serve.xml"));
	GBuildingNode* inn = foreign;
	GBuildingNode* mall = building("Place5");
	ASSERT_NE(nullptr, mall);
	mall->setType(game->getBuildings()->getBuilding(id("CityMall")), false);
	mall->setOwned(true);
	for (GBuildingNode* each : {hotel, inn})
	{
		each->setType(camping1, false);
		each->setOwned(true);
		each->setForSale(false);
		each->setAlertIcon(5);
	}
	economy().setMoney(1e6f);
	ButtonNode* serve = button("Tab6/CustomServiceButtonsNode/CustomServeButton");
	ASSERT_NE(nullptr, serve);
	// The face of the button, drawn with its tint.
	auto face = [serve]
	{
		ControlNode* root = serve->getTemplateRoot();
		BaseNode* top = root ? root->findChildByNameId(id("Top"), 1) : nullptr;
		return top ? top->getTintColor() : video::SColor(0);
	};
	const u32 owned = GGamePlayScene::TAB_OWNED_BUILDING;

	clickAt(hotel);
	ASSERT_EQ(owned, screen->getActionsTabScene()->getActiveTabIndex());
	pointAt(serve);
	ASSERT_TRUE(serve->isHovered() && serve->isEnabled());
	const video::SColor enabledFace = face();
	EXPECT_EQ("Serve tickets", hintOf(owned));
	clickAt(serve);
	ASSERT_EQ(GBuildingNode::WORK_SERVE, mall->getWorkCode()) << "the mall's bus is out";

	clickAt(inn);
	ASSERT_EQ(inn, level->getSelectedBuilding());
	pointAt(serve);
	ASSERT_TRUE(serve->isShownInTree() && serve->isHovered());
	ASSERT_FALSE(serve->isEnabled());
	EXPECT_NE(enabledFace, face()) << "greyed while the mall is busy";
	EXPECT_EQ("Busy with tickets", hintOf(owned));

	// Nothing of the pointer moves while the bus comes back.
	ASSERT_TRUE(advanceUntil([&] { return mall->getWorkCode() == GBuildingNode::WORK_NONE; }, 60000));
	step(10);
	ASSERT_TRUE(serve->isHovered());
	EXPECT_TRUE(serve->isEnabled());
	EXPECT_EQ(enabledFace, face()) << "the face of an enabled Serve";
	EXPECT_EQ("Serve tickets", hintOf(owned));
}

// The player presses Serve a while after the inn's page came in, and while its pressed look plays the
// page changes under it: the level refreshes the panel (which hides and shows its button groups), or
// Serve turns disabled and enabled again. The press still serves the guests, and the button takes
// the next press.
TEST_F(PointerHintsGame, ServePressedWhileItsPageIsRefreshedServesTheGuests)
{
	GBuildingNode* depot = foreign;
	const struct
	{
		const char* what;
		std::function<void(ButtonNode*)> meanwhile;
	} cases[] = {
		{"the level refreshes the page", [this](ButtonNode*) { screen->onLevelStateChanged(nullptr); }},
		{"Serve turns disabled and enabled again",
			[this](ButtonNode* serve)
			{
				serve->setEnabled(false);
				step(10);
				serve->setEnabled(true);
			}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		depot->setType(game->getBuildings()->getBuilding(id("TruckStation")), false);
		depot->setOwned(true);
		depot->setAlertIcon(GBuildingNode::ALERT_NONE);
		ASSERT_TRUE(advanceUntil([&] { return depot->getWorkCode() == GBuildingNode::WORK_NONE; }, 60000));
		economy().setMoney(1e6f);
		hotel->setAlertIcon(4);
		clickAt(hotel);
		advance(3800);
		ButtonNode* serve = button("Tab6/CustomServiceButtonsNode/CustomServeButton");
		ASSERT_TRUE(serve && serve->isShownInTree() && serve->isEnabled());
		pointAt(serve);
		device->postEvent(adoptRef(new CEventInputMouseLeftDown(pointer.X, pointer.Y)).get());
		step(10);
		device->postEvent(adoptRef(new CEventInputMouseLeftUp(pointer.X, pointer.Y)).get());
		step(10);
		c.meanwhile(serve);
		EXPECT_TRUE(advanceUntil([&] { return !GBuildingNode::isRequest(hotel->getAlert()); }, 1000));
		EXPECT_EQ(GBuildingNode::WORK_SERVE, depot->getWorkCode());
		EXPECT_FALSE(serve->isPressInProgress()) << "the button is left waiting for its look";
		pointAt(screen->getTab(GGamePlayScene::TAB_OWNED_BUILDING)->findChildByNameId(id("HintText"), 1));
	}
}
