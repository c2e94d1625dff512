// The pages of a selected building over the real screen and level1, with the real text nodes and the
// staged generated fonts: the information block (name and price, stats, description placement,
// after-upgrade preview, broken notice, icon and stars), the work texts, the owned-building page and
// its command panels, and the buy, offer and empty-place pages. The texts come from a small
// dictionary of the suite's own, so that each line shows what the block put together.

#include "GamePlayTestSupport.h"

#include "content/CAtlasTexture.h"
#include "core/IContentKinds.h"
#include "core/TextFormat.h"
#include "widgets/ProgressBarNode.h"
#include "widgets/SpriteNode.h"

#include <cmath>

using namespace fw;
using namespace apptest;
using namespace gameplaytest;

namespace
{
const char* const DICTIONARY = "<Dictionary>"
							   "<s n=\"MoneyDollar\">$#p</s>"
							   "<s n=\"GuestsSign\">#p guests</s>"
							   "<s n=\"GamePlay_Income\">Income: #p</s>"
							   "<s n=\"GamePlay_Guests\">Guests: #p</s>"
							   "<s n=\"GamePlay_ServedGuests\">Served: #p</s>"
							   "<s n=\"Panel_Short\">Inn</s>"
							   "<s n=\"Panel_Long\">Grand Riverside Harbour Hotel</s>"
							   "<s n=\"Building_Camping1\">Rosehip Inn</s>"
							   "<s n=\"Building_BuildingPlace\">Building place</s>"
							   "<s n=\"GamePlay_BuildingWorth\">worth #p</s>"
							   "</Dictionary>";

// An amount as the pages show it: to the nearest dollar, half up.
s32 wholeDollars(f32 amount)
{
	return static_cast<s32>(std::floor(amount + 0.5f));
}

const char* const FILLED_STAR = "levels/common/Stars/FilledStar.png";
const char* const EMPTY_STAR = "levels/common/Stars/EmptyStar.png";

// level1's configuration for the held level, with one property replaced or added.
std::string levelWith(const std::string& from, const std::string& to)
{
	std::string body = configuration("1", "<Objective Type=\"Workers\" Value=\"4\"/>");
	const size_t at = body.find(from);
	return at == std::string::npos ? body : body.replace(at, from.size(), to);
}

class BuildingPanelGame : public GamePlayGame
{
protected:
	std::string workingFolder() override
	{
		const std::string path = GamePlayGame::workingFolder();
		write("strings/Panel.xml", DICTIONARY);
		writeLevel("levels/nosell/",
			levelWith("</Properties>", "<bool Name=\"IsSellOn\" Value=\"false\"/></Properties>"));
		writeLevel("levels/snow/",
			levelWith("<int Name=\"SettingIndex\" Value=\"3\"/>", "<int Name=\"SettingIndex\" Value=\"4\"/>"));
		return path;
	}

	void SetUp() override
	{
		GamePlayGame::SetUp();
		if (HasFatalFailure())
			return;
		device->getDictionary()->clear();
		ASSERT_TRUE(device->getDictionary()->load("strings/Panel.xml"));
	}

	// The level held still, every building unselected but the one given.
	void open(const char* levelFolder = "levels/easy/")
	{
		openHeldLevel(levelFolder);
		if (HasFatalFailure())
			return;
		hotel = building("Place1");
		place = building("Place2");
		foreign = building("Place3");
		ASSERT_TRUE(hotel && place && foreign);
		economy().setMoney(20000.f);
		economy().setMaterials(200.f);
		economy().setWorkers(3, 3);
	}
	void select(GBuildingNode* selected)
	{
		for (u32 i = 0; i < level->getBuildings().size(); ++i)
			level->getBuildings()[i]->setFocused(false);
		if (selected)
			selected->setFocused(true);
		ASSERT_EQ(selected, level->getSelectedBuilding());
	}
	GLevelEconomy& economy() { return level->getEconomy(); }

	const GBuildingConfiguration* type(const char* name) const { return game->getBuildings()->getBuilding(id(name)); }
	// A copy of a type of the game, changed by the test and held by it.
	GBuildingConfiguration* variant(const char* name, const std::function<void(GBuildingConfiguration&)>& change)
	{
		const GBuildingConfiguration* original = type(name);
		EXPECT_NE(nullptr, original) << name;
		if (!original)
			return nullptr;
		CRefHolder<GBuildingConfiguration> copy = adoptRef(new GBuildingConfiguration(*original));
		change(*copy);
		variants.push_back(copy);
		return copy.get();
	}

	BaseNode* page(u32 tab) const { return screen->getTab(tab); }
	static BaseNode* child(BaseNode* parent, const char* name)
	{
		return parent ? parent->findChildByNameId(id(name), 1) : nullptr;
	}
	template <class T>
	static T* child(BaseNode* parent, const char* name)
	{
		return nodeCast<T>(child(parent, name));
	}
	BaseNode* info(u32 tab) const { return child(page(tab), "BuildingInfoNode"); }
	static std::string textOf(BaseNode* parent, const char* name)
	{
		TextNode* node = child<TextNode>(parent, name);
		return node ? text(node->getText()) : "<no text node>";
	}
	static bool visible(BaseNode* node) { return node && node->isVisible(); }

	// An image entered in the content manager under the name, unless the staged art already has it;
	// either way the one the screen receives for that name.
	CAtlasTexture* image(const char* name)
	{
		CContentManager* content = game->getContentManager();
		const CRefHolder<CAtlasTexture> made = adoptRef(new CAtlasTexture(ContentReference(content, name), nullptr,
			core::rect<f32>(0.f, 0.f, 1.f, 1.f), core::vector2df(0.f, 0.f), core::vector2df(0.f, 0.f)));
		content->addContent(made.get());
		CContent* found = content->getContent(CONTENT_TYPE_ATLAS_TEXTURE, name, true);
		if (found)
			found->drop(); // the cache keeps it
		return dynamic_cast<CAtlasTexture*>(found);
	}

	void checkIcon(const char* folder, bool snow);
	void checkSellButtons(const char* folder, bool sellOn);

	GBuildingNode* hotel = nullptr;
	GBuildingNode* place = nullptr;
	GBuildingNode* foreign = nullptr;
	std::vector<CRefHolder<GBuildingConfiguration>> variants;
};

// ---------------------------------------------------------------------------------------------
// The information block.

TEST_F(BuildingPanelGame, ANameThatLeavesNoRoomPutsThePriceOnALineOfItsOwn)
{
	ASSERT_NO_FATAL_FAILURE(open());
	BaseNode* block = info(GGamePlayScene::TAB_NOT_OWNED);
	TextNode* name = child<TextNode>(block, "NameText");
	ASSERT_TRUE(name);
	ASSERT_NE(nullptr, name->getFont()) << "the block's name needs the generated font";
	struct SCase
	{
		const char* key;
		const char* expected;
		u32 lines;
	};
	const SCase cases[] = {
		{"Panel_Short", "Inn: $4,000", 1},
		{"Panel_Long", "Grand Riverside Harbour Hotel:\n$4,000", 2},
	};
	// A building on offer: one its owner does not sell has no price beside its name.
	foreign->setForSale(true);
	for (const SCase& c : cases)
	{
		const GBuildingConfiguration* named = variant("Camping1",
			[&c](GBuildingConfiguration& t)
			{
				t.DisplayName = c.key;
				t.SellPrice = 3999.5f;
			});
		screen->updateBuildingInfo(block, named, foreign, true);
		EXPECT_EQ(c.expected, text(name->getText())) << c.key;
		ASSERT_EQ(c.lines, name->getLayout().getLines().size()) << c.key;
		if (c.lines > 1)
		{
			EXPECT_EQ("$4,000", text(name->getLayout().getLines().getLast())) << c.key;
		}
	}
}

// The number beside the name is one of three things, and the line says which: on a place, what
// building the type takes, as the construction takes it; on someone else's building, what buying it
// takes, as the purchase takes it; on the player's own building, what it is worth, which is neither
// what it cost to build nor any price the player pays, and so is named as such, on a line of its own
// when the name leaves no room.
TEST_F(BuildingPanelGame, ThePriceBesideTheNameSaysWhatItIs)
{
	ASSERT_NO_FATAL_FAILURE(open());
	economy().setMoney(1e6f);
	const GBuildingConfiguration* inn = variant("Camping1",
		[](GBuildingConfiguration& t)
		{
			t.Cost = 5000.f;
			t.SellPrice = 4000.f;
		});
	const GBuildingConfiguration* longInn = variant("Camping1",
		[](GBuildingConfiguration& t)
		{
			t.DisplayName = "Panel_Long";
			t.SellPrice = 4000.f;
		});
	ASSERT_TRUE(place->isOwnedByThePlayer());
	hotel->setType(inn, false);
	ASSERT_TRUE(hotel->isOwnedByThePlayer());
	foreign->setType(inn, false);
	foreign->setForSale(true);
	ASSERT_FALSE(foreign->isOwnedByThePlayer());
	struct SCase
	{
		const char* what;
		GBuildingNode* building;
		const GBuildingConfiguration* shown;
		const char* line;
	};
	const SCase cases[] = {
		{"built on a place", place, inn, "Rosehip Inn: $5,000"},
		{"bought from someone else", foreign, inn, "Rosehip Inn: $4,000"},
		{"the player's own", hotel, inn, "Rosehip Inn: worth $4,000"},
		{"the player's own, a long name", hotel, longInn, "Grand Riverside Harbour Hotel:\nworth $4,000"},
	};
	// The narrowest block: a long name leaves no room there.
	BaseNode* block = info(GGamePlayScene::TAB_NOT_OWNED);
	for (const SCase& c : cases)
	{
		screen->updateBuildingInfo(block, c.shown, c.building, true);
		EXPECT_EQ(c.line, textOf(block, "NameText")) << c.what;
	}

	// What the page named is what the action takes.
	select(foreign);
	screen->updateBuyTab();
	const std::string buying = textOf(info(GGamePlayScene::TAB_NOT_OWNED), "NameText");
	ASSERT_TRUE(level->buyBuilding(foreign));
	EXPECT_EQ("Rosehip Inn: $" + text(formatThousands(static_cast<s32>(1e6f - economy().getMoney()), L',')), buying);
	economy().setMoney(1e6f);
	select(place);
	screen->updateBuildingInfo(block, inn, place, true);
	const std::string building = textOf(block, "NameText");
	ASSERT_TRUE(level->startConstruction(place, inn));
	EXPECT_EQ("Rosehip Inn: $" + text(formatThousands(static_cast<s32>(1e6f - economy().getMoney()), L',')), building);
}

TEST_F(BuildingPanelGame, AnEmptyPlaceShowsOnlyItsNamePriceAndIcon)
{
	ASSERT_NO_FATAL_FAILURE(open());
	BaseNode* block = info(GGamePlayScene::TAB_EMPTY_PLACE);
	ASSERT_TRUE(block);
	CAtlasTexture* icon = image("scenes/images/GameMenu/Icons/BuildingPlace.png");
	ASSERT_NE(nullptr, icon);
	// Left over from a hotel shown before.
	screen->updateBuildingInfo(block, hotel->getType(), hotel, true);
	ASSERT_TRUE(visible(child(block, "StatsText")));

	place->setForSale(true);
	screen->updateBuildingInfo(block, place->getType(), place, true);
	EXPECT_EQ("Building place: worth $2,000", textOf(block, "NameText"));
	for (const char* hidden : {"StatsText", "AfterUpgradeNode", "BrokenNode", "DescriptionNode"})
		EXPECT_FALSE(visible(child(block, hidden))) << hidden;
	SpriteNode* preview = child<SpriteNode>(block, "Preview");
	ASSERT_TRUE(preview);
	EXPECT_EQ(icon, preview->getAtlasTexture());
	for (u32 k = 0; k < preview->getChildren().size(); ++k)
		EXPECT_EQ(nullptr, nodeCast<SpriteNode>(preview->getChildren()[k])->getAtlasTexture()) << k;
}

TEST_F(BuildingPanelGame, StarsCountTheLevelsAboveTheFirstOfAHotelOnly)
{
	ASSERT_NO_FATAL_FAILURE(open());
	CAtlasTexture* filled = image(FILLED_STAR);
	CAtlasTexture* empty = image(EMPTY_STAR);
	ASSERT_TRUE(filled && empty);
	BaseNode* block = info(GGamePlayScene::TAB_NOT_OWNED);
	SpriteNode* preview = child<SpriteNode>(block, "Preview");
	ASSERT_TRUE(preview);
	ASSERT_EQ(5u, preview->getChildren().size());
	struct SCase
	{
		s32 type;
		s32 level;
		const char* stars; // F filled, E empty, - none, per star sprite
	};
	const SCase cases[] = {
		{0, 1, "EEEEE"},
		{0, 2, "FEEEE"},
		{0, 3, "FFEEE"},
		{0, 6, "FFFFF"},
		{1, 2, "-----"},
		{3, 1, "-----"},
	};
	for (const SCase& c : cases)
	{
		const GBuildingConfiguration* rated = variant("Camping1",
			[&c](GBuildingConfiguration& t)
			{
				t.Type = c.type;
				t.Level = c.level;
			});
		screen->updateBuildingInfo(block, rated, foreign, true);
		std::string shown;
		for (u32 k = 0; k < preview->getChildren().size(); ++k)
		{
			const CAtlasTexture* texture = nodeCast<SpriteNode>(preview->getChildren()[k])->getAtlasTexture();
			shown += texture == filled ? 'F' : texture == empty ? 'E' : texture ? '?' : '-';
		}
		EXPECT_EQ(c.stars, shown) << "type " << c.type << " level " << c.level;
	}
}

TEST_F(BuildingPanelGame, TheStatsLinesShowIncomeGuestsTheLevelsExtraGuestsAndServedGuests)
{
	ASSERT_NO_FATAL_FAILURE(open());
	ASSERT_EQ(0.f, foreign->getIncomeBonusPercent());
	level->getLevelConfiguration()->getModifierValues().GuestsCountM = 1.2f;
	BaseNode* block = info(GGamePlayScene::TAB_NOT_OWNED);
	struct SCase
	{
		const char* name;
		s32 kind;
		f32 income;
		s32 guests;
		f32 serveIncome;
		std::string stats;
	};
	const SCase cases[] = {
		{"hotel", 0, 12345.4f, 10, 0.f, "Income: 12,345\nGuests: 10 guests + 2 guests\n"},
		{"small hotel", 0, 0.f, 5, 0.f, "Guests: 5 guests + 1 guests\n"},
		{"attraction", 1, 0.f, 10, 0.f, "Guests: 10 guests\n"},
		{"server", 1, 0.f, 0, 25.f, "Served: 0 guests\n"},
		{"nothing to say", 2, 0.f, 0, 0.f, ""},
	};
	for (const SCase& c : cases)
	{
		const GBuildingConfiguration* shown = variant("Camping1",
			[&c](GBuildingConfiguration& t)
			{
				t.Type = c.kind;
				t.Income = c.income;
				t.GuestsCount = c.guests;
				t.ServeIncome = c.serveIncome;
			});
		screen->updateBuildingInfo(block, shown, foreign, true);
		EXPECT_EQ(c.stats, textOf(block, "StatsText")) << c.name;
		EXPECT_EQ(!c.stats.empty(), visible(child(block, "StatsText"))) << c.name;
	}
}

TEST_F(BuildingPanelGame, TheDescriptionFollowsTheStatsOrTheNameByItsFourRules)
{
	ASSERT_NO_FATAL_FAILURE(open());
	BaseNode* block = info(GGamePlayScene::TAB_NOT_OWNED);
	TextNode* stats = child<TextNode>(block, "StatsText");
	TextNode* name = child<TextNode>(block, "NameText");
	BaseNode* description = child(block, "DescriptionNode");
	TextNode* descriptionText = child<TextNode>(description, "Text");
	ASSERT_TRUE(stats && name && descriptionText);
	ASSERT_EQ(0, descriptionText->getTextVAlign());
	const f32 statsY = stats->getPosition().Y;
	const f32 startX = description->getPosition().X;
	const f32 startZ = description->getPosition().Z;

	const GBuildingConfiguration* hotelType = variant("Camping1",
		[](GBuildingConfiguration& t)
		{
			t.DisplayName = "Panel_Long";
			t.GuestsCount = 10;
		});
	const GBuildingConfiguration* silent = variant("Camping1",
		[](GBuildingConfiguration& t)
		{
			t.DisplayName = "Panel_Long";
			t.Type = 2;
			t.Income = 0.f;
			t.GuestsCount = 0;
		});

	// A centred description hangs from the stats' last line.
	descriptionText->setTextVAlign(1);
	screen->updateBuildingInfo(block, hotelType, foreign, true);
	ASSERT_EQ("Income: 1,000\nGuests: 10 guests\n", text(stats->getText()));
	EXPECT_FLOAT_EQ(stats->getTextHeight() - 17.f + statsY, description->getPosition().Y);
	EXPECT_TRUE(visible(description));
	// Top-aligned, it stands under the stats.
	descriptionText->setTextVAlign(0);
	screen->updateBuildingInfo(block, hotelType, foreign, true);
	EXPECT_FLOAT_EQ(stats->getTextHeight() - 6.f + statsY, description->getPosition().Y);
	// Without stats, under the name, however many lines the name took (with its price, on offer).
	foreign->setForSale(true);
	screen->updateBuildingInfo(block, silent, foreign, true);
	ASSERT_EQ(2u, name->getLayout().getLines().size());
	EXPECT_FLOAT_EQ(name->getTextHeight() + name->getPosition().Y + 15.f, description->getPosition().Y);
	EXPECT_GT(description->getPosition().Y, name->getPosition().Y + 15.f + name->getTextHeight() / 2.f);
	// Without a name either, a fixed step under the stats' place.
	block->removeChild(name);
	screen->updateBuildingInfo(block, silent, foreign, true);
	EXPECT_FLOAT_EQ(statsY + 22.f, description->getPosition().Y);
	EXPECT_EQ(startX, description->getPosition().X);
	EXPECT_EQ(startZ, description->getPosition().Z);
}

TEST_F(BuildingPanelGame, TheDescriptionIsTheFullOneOnThePagesTheShortOneElsewhereAndNoneWhenEmpty)
{
	ASSERT_NO_FATAL_FAILURE(open());
	BaseNode* block = info(GGamePlayScene::TAB_NOT_OWNED);
	BaseNode* description = child(block, "DescriptionNode");
	ASSERT_TRUE(description);
	const GBuildingConfiguration* camping = type("Camping1");
	screen->updateBuildingInfo(block, camping, foreign, true);
	EXPECT_EQ(text(camping->FullDescription), textOf(description, "Text"));
	screen->updateBuildingInfo(block, camping, foreign, false);
	EXPECT_EQ(text(camping->Description), textOf(description, "Text"));
	EXPECT_TRUE(visible(description));
	const GBuildingConfiguration* undescribed =
		variant("Camping1", [](GBuildingConfiguration& t) { t.Description = L""; });
	screen->updateBuildingInfo(block, undescribed, foreign, true);
	EXPECT_FALSE(visible(description));
	// No feature hovered: a type with features still shows its description.
	const GBuildingConfiguration* featured = type("PRAgency");
	ASSERT_EQ(-1, screen->getShownFeatureIndex());
	screen->updateBuildingInfo(block, featured, foreign, false);
	EXPECT_EQ(text(featured->Description), textOf(description, "Text"));
}

TEST_F(BuildingPanelGame, AWorkingHotelPreviewsItsNextLevelWithPlainGuestCounts)
{
	ASSERT_NO_FATAL_FAILURE(open());
	GBuildingConfiguration* next = game->getBuildings()->getBuilding(id("Camping2"));
	ASSERT_TRUE(next);
	ASSERT_EQ(game->getBuildings(), level->getBuildingsConfiguration());
	const f32 income = next->Income;
	const s32 guests = next->GuestsCount;
	next->Income = 10000.f;
	next->GuestsCount = 1234;
	hotel->setType(type("Camping1"), false);
	// The fountain beside it adds a tenth to every income of the place.
	ASSERT_EQ(10.f, hotel->getIncomeBonusPercent());
	ASSERT_TRUE(hotel->isWorking());
	BaseNode* block = info(GGamePlayScene::TAB_OWNED_BUILDING);
	BaseNode* after = child(block, "AfterUpgradeNode");
	ASSERT_TRUE(after);

	screen->updateBuildingInfo(block, hotel->getType(), hotel, true);
	EXPECT_TRUE(visible(after));
	EXPECT_EQ("Income: 11,000", textOf(child(after, "IncomeNode"), "Text"));
	// In guests, as the page's own count says them.
	EXPECT_EQ("Guests: 1234 guests", textOf(child(after, "GuestsNode"), "Text"));
	EXPECT_FALSE(visible(child(block, "BrokenNode")));

	struct SCase
	{
		const char* name;
		std::function<void()> prepare;
	};
	const SCase hiddenCases[] = {
		{"next level unknown",
			[this]
			{
				hotel->setType(variant("Camping1",
								   [](GBuildingConfiguration& t) { t.NextLevelName = id("NoSuchHotel"); }),
					false);
			}},
		{"top of the chain", [this] { hotel->setType(type("Camping3"), false); }},
		{"for sale", [this] { hotel->setForSale(true); }},
		{"not the player's", [this] { hotel->setOwned(false); }},
		{"not a hotel",
			[this] { hotel->setType(variant("Camping1", [](GBuildingConfiguration& t) { t.Type = 1; }), false); }},
	};
	for (const SCase& c : hiddenCases)
	{
		hotel->setType(type("Camping1"), false);
		hotel->setOwned(true);
		hotel->setForSale(false);
		screen->updateBuildingInfo(block, type("Camping1"), hotel, true);
		ASSERT_TRUE(visible(after)) << c.name;
		c.prepare();
		screen->updateBuildingInfo(block, hotel->getType(), hotel, true);
		EXPECT_FALSE(visible(after)) << c.name;
	}
	next->Income = income;
	next->GuestsCount = guests;
}

TEST_F(BuildingPanelGame, TheBrokenNoticeShowsForABrokenBuildingOfThePlayersThatDoesNotWork)
{
	ASSERT_NO_FATAL_FAILURE(open());
	BaseNode* block = info(GGamePlayScene::TAB_OWNED_BUILDING);
	BaseNode* broken = child(block, "BrokenNode");
	ASSERT_TRUE(broken);
	struct SCase
	{
		const char* name;
		bool owned;
		bool forSale;
		s32 alert;
		s32 work;
		bool shown;
	};
	const SCase cases[] = {
		{"broken", true, false, GBuildingNode::ALERT_BROKEN, GBuildingNode::WORK_NONE, true},
		{"broken and for sale", true, true, GBuildingNode::ALERT_BROKEN, GBuildingNode::WORK_NONE, true},
		{"broken under repair", true, false, GBuildingNode::ALERT_BROKEN, GBuildingNode::WORK_REPAIR, true},
		{"broken, another's", false, false, GBuildingNode::ALERT_BROKEN, GBuildingNode::WORK_NONE, false},
		{"dirty", true, false, GBuildingNode::ALERT_DIRTY, GBuildingNode::WORK_NONE, false},
		{"sound", true, false, GBuildingNode::ALERT_NONE, GBuildingNode::WORK_NONE, false},
	};
	for (const SCase& c : cases)
	{
		hotel->setOwned(c.owned);
		hotel->setForSale(c.forSale);
		hotel->setAlertIcon(c.alert);
		hotel->setWork(c.work, nullptr);
		screen->updateBuildingInfo(block, hotel->getType(), hotel, true);
		EXPECT_EQ(c.shown, visible(broken)) << c.name;
	}
	hotel->setWork(GBuildingNode::WORK_NONE, nullptr);
	hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
	hotel->setForSale(false);
	hotel->setOwned(true);
}

// The icon the block shows for level1's hotel in the level of the folder.
void BuildingPanelGame::checkIcon(const char* folder, bool snow)
{
	ASSERT_NO_FATAL_FAILURE(open(folder));
	ASSERT_EQ(snow ? 4 : 3, level->getLevelConfiguration()->getSettingIndex());
	CAtlasTexture* plain = image("scenes/images/GameMenu/Icons/Camping1.png");
	CAtlasTexture* winter = image("scenes/images/GameMenu/Icons/Camping1_snow.png");
	ASSERT_TRUE(plain && winter);
	BaseNode* block = info(GGamePlayScene::TAB_OWNED_BUILDING);
	screen->updateBuildingInfo(block, type("Camping1"), hotel, true);
	SpriteNode* preview = child<SpriteNode>(block, "Preview");
	ASSERT_TRUE(preview);
	EXPECT_EQ(snow ? winter : plain, preview->getAtlasTexture());
}

TEST_F(BuildingPanelGame, TheIconIsTheTypesOwn)
{
	checkIcon("levels/easy/", false);
}

TEST_F(BuildingPanelGame, TheIconIsInSnowInTheWinterSetting)
{
	checkIcon("levels/snow/", true);
}

TEST_F(BuildingPanelGame, NoTypeNoBuildingOrNoSelectionChangesNothing)
{
	ASSERT_NO_FATAL_FAILURE(open());
	BaseNode* block = info(GGamePlayScene::TAB_OWNED_BUILDING);
	TextNode* name = child<TextNode>(block, "NameText");
	ASSERT_TRUE(name);
	name->setText(L"before");
	screen->updateBuildingInfo(block, nullptr, hotel, true);
	screen->updateBuildingInfo(block, type("Camping1"), nullptr, true);
	screen->updateBuildingInfo(nullptr, type("Camping1"), hotel, true);
	EXPECT_EQ("before", text(name->getText()));

	BaseNode* hotelPanel = child(page(GGamePlayScene::TAB_OWNED_BUILDING), "HotelButtonsNode");
	ASSERT_TRUE(hotelPanel);
	hotelPanel->setVisible(true);
	select(nullptr);
	screen->updateOwnedBuildingTab();
	screen->updateBuyTab();
	screen->updateOfferTab();
	screen->updateBuildingPlaceTab();
	EXPECT_EQ("before", text(name->getText()));
	EXPECT_TRUE(hotelPanel->isVisible());
	screen->updateHotelCommandButtons(nullptr, hotelPanel);
	screen->updateCustomServeButton(nullptr, hotelPanel);
	core::stringw title = L"title";
	core::stringw hint = L"hint";
	screen->getWorkTexts(nullptr, title, hint);
	EXPECT_EQ("title", text(title));
	EXPECT_EQ("hint", text(hint));
}

// ---------------------------------------------------------------------------------------------
// Work texts.

TEST_F(BuildingPanelGame, TheWorkTextsNameTheWorkByItsKindAndTheBuildingsType)
{
	ASSERT_NO_FATAL_FAILURE(open());
	struct SCase
	{
		s32 work;
		s32 kind;
		s32 level;
		const char* title; // "" leaves both texts as they were
	};
	const SCase cases[] = {
		{GBuildingNode::WORK_CONSTRUCTION, 0, 2, "InProgress_Upgrade"},
		{GBuildingNode::WORK_CONSTRUCTION, 0, 1, "InProgress_Building"},
		{GBuildingNode::WORK_CONSTRUCTION, 3, 0, "InProgress_Building"},
		{GBuildingNode::WORK_DESTROY, 0, 3, "InProgress_Destroy"},
		// Restoring, by the name of the button that started it.
		{GBuildingNode::WORK_REPAIR, 3, 1, "FishingCenterInProgress"},
		{GBuildingNode::WORK_REPAIR, 4, 1, "FishingCenterInProgress"},
		{GBuildingNode::WORK_REPAIR, 6, 1, "FishingCenterInProgress"},
		{GBuildingNode::WORK_REPAIR, 7, 1, "FishingCenterInProgress"},
		{GBuildingNode::WORK_REPAIR, 5, 1, "PyramidInProgress"},
		{GBuildingNode::WORK_REPAIR, 0, 1, "InProgress_Repare"},
		{GBuildingNode::WORK_REPAIR, 2, 1, "InProgress_Repare"},
		{GBuildingNode::WORK_FEATURE, 5, 1, "PyramidConfInProgress"},
		{GBuildingNode::WORK_FEATURE, 3, 1, "InProgress_Feature"},
		{GBuildingNode::WORK_NONE, 0, 1, ""},
		{GBuildingNode::WORK_SERVE, 0, 1, ""},
	};
	for (const SCase& c : cases)
	{
		hotel->setType(variant("Camping1",
						   [&c](GBuildingConfiguration& t)
						   {
							   t.Type = c.kind;
							   t.Level = c.level;
						   }),
			false);
		hotel->setWork(c.work, nullptr);
		core::stringw title = L"title";
		core::stringw hint = L"hint";
		screen->getWorkTexts(hotel, title, hint);
		const std::string key = c.title;
		// Keys the dictionary lacks come back between percent signs.
		EXPECT_EQ(key.empty() ? "title" : "%" + key + "%", text(title)) << c.work << "/" << c.kind;
		EXPECT_EQ(key.empty() ? "hint" : "%" + key + "Hint%", text(hint)) << c.work << "/" << c.kind;
	}
	hotel->setWork(GBuildingNode::WORK_NONE, nullptr);
}

// Serving, cleaning, repairing and restoring share one work code: the page names the work that runs,
// and offers to stop only a work that stops.
TEST_F(BuildingPanelGame, TheWorksThatShareACodeEachNameThemselves)
{
	ASSERT_NO_FATAL_FAILURE(open());
	economy().setMaterials(200.f);
	economy().setWorkers(10, 10);
	GBuildingNode* fountain = building("Place4");
	GBuildingNode* wheel = building("Place5");
	ASSERT_TRUE(fountain && wheel);
	ASSERT_EQ(2, fountain->getType()->Type);
	fountain->setOwned(true);
	wheel->setType(type("CityMall"), false);
	wheel->setOwned(true);
	BaseNode* progress = child(page(GGamePlayScene::TAB_OWNED_BUILDING), "ProgressNode");
	ASSERT_TRUE(progress);
	struct SCase
	{
		const char* name;
		GBuildingNode* building;
		std::function<bool()> start;
		const char* title;
		bool stoppable;
	};
	const SCase cases[] = {
		{"cleaning", fountain,
			[&]
			{
				fountain->setAlertIcon(GBuildingNode::ALERT_DIRTY);
				return level->startCleaning(fountain);
			},
			"InProgress_Clean", true},
		{"repairing", hotel,
			[&]
			{
				hotel->setAlertIcon(GBuildingNode::ALERT_BROKEN);
				return level->startRepair(hotel);
			},
			"InProgress_Repare", true},
		{"serving", foreign,
			[&]
			{
				foreign->setOwned(true);
				foreign->setAlertIcon(5);
				return level->startCustomServe(foreign);
			},
			"InProgress_Serve", false},
	};
	for (const SCase& c : cases)
	{
		ASSERT_TRUE(c.start()) << c.name;
		ASSERT_EQ(GBuildingNode::WORK_REPAIR, c.building->getWorkCode()) << c.name;
		select(c.building);
		screen->updateOwnedBuildingTab();
		EXPECT_TRUE(visible(progress)) << c.name;
		EXPECT_EQ("%" + std::string(c.title) + "%", textOf(progress, "Text")) << c.name;
		EXPECT_EQ("%" + std::string(c.title) + "Hint%", textOf(progress, "HintText")) << c.name;
		EXPECT_EQ(c.stoppable, visible(child(progress, "AbortButton"))) << c.name;
	}
}

// ---------------------------------------------------------------------------------------------
// The owned building's page.

TEST_F(BuildingPanelGame, DuringAWorkTheOwnedPageShowsItsProgressInsteadOfTheButtons)
{
	ASSERT_NO_FATAL_FAILURE(open());
	select(hotel);
	BaseNode* tab = page(GGamePlayScene::TAB_OWNED_BUILDING);
	ASSERT_TRUE(tab);
	ControlNode* progress = child<ControlNode>(tab, "ProgressNode");
	ASSERT_TRUE(progress);
	BaseNode* abort = child(progress, "AbortButton");
	BaseProgressBarNode* bar = child<BaseProgressBarNode>(progress, "ProgressBar");
	TextNode* pageHint = child<TextNode>(tab, "HintText");
	ASSERT_TRUE(abort && bar && pageHint);
	const char* panels[] = {"HotelButtonsNode", "JoyButtonsNode", "CustomServiceButtonsNode"};
	struct SCase
	{
		s32 work;
		bool abortShown;
		const char* title;
	};
	const SCase cases[] = {
		{GBuildingNode::WORK_CONSTRUCTION, true, "InProgress_Building"},
		{GBuildingNode::WORK_DESTROY, true, "InProgress_Destroy"},
		{GBuildingNode::WORK_REPAIR, true, "InProgress_Repare"},
		{GBuildingNode::WORK_FEATURE, false, "InProgress_Feature"},
	};
	for (const SCase& c : cases)
	{
		for (const char* panel : panels)
			setVisibleAndEnabled(child<ControlNode>(tab, panel), true);
		pageHint->setText(L"a hint of the page");
		bar->setValue(0.5f);
		hotel->setWork(c.work, nullptr);
		screen->updateOwnedBuildingTab();
		for (const char* panel : panels)
		{
			EXPECT_FALSE(visible(child(tab, panel))) << c.title << " " << panel;
			EXPECT_FALSE(child<ControlNode>(tab, panel)->isEnabled()) << c.title << " " << panel;
		}
		EXPECT_TRUE(progress->isVisible()) << c.title;
		EXPECT_TRUE(progress->isEnabled()) << c.title;
		EXPECT_EQ(c.abortShown, abort->isVisible()) << c.title;
		EXPECT_EQ("%" + std::string(c.title) + "%", textOf(progress, "Text"));
		EXPECT_EQ("%" + std::string(c.title) + "Hint%", textOf(progress, "HintText"));
		EXPECT_EQ("", text(pageHint->getText())) << c.title;
		EXPECT_EQ(1.f, bar->getMaxValue()) << c.title;
		EXPECT_EQ(hotel->getWorkProgress(), bar->getValue()) << c.title;
		// The block below describes the building all the same.
		EXPECT_EQ("Rosehip Inn: worth $4,000", textOf(info(GGamePlayScene::TAB_OWNED_BUILDING), "NameText")) << c.title;
	}
	// Serving is no work the page shows.
	hotel->setWork(GBuildingNode::WORK_SERVE, nullptr);
	screen->updateOwnedBuildingTab();
	EXPECT_FALSE(progress->isVisible());
	EXPECT_TRUE(visible(child(tab, "HotelButtonsNode")));
	hotel->setWork(GBuildingNode::WORK_NONE, nullptr);
}

TEST_F(BuildingPanelGame, TheOwnedPageShowsThePanelOfTheTypeAndAlert)
{
	ASSERT_NO_FATAL_FAILURE(open());
	select(hotel);
	BaseNode* tab = page(GGamePlayScene::TAB_OWNED_BUILDING);
	ASSERT_TRUE(tab);
	ControlNode* service = child<ControlNode>(tab, "CustomServiceButtonsNode");
	ASSERT_TRUE(service);
	ControlNode* serve = child<ControlNode>(service, "CustomServeButton");
	ASSERT_TRUE(serve);
	struct SCase
	{
		const char* name;
		s32 kind;
		s32 alert;
		const char* panel;
		const char* serveLook; // the serve button's look after the refresh
		// Hidden and disabled before, as a building without features leaves it; a request or a
		// restore brings it back, enabled when the press can answer it.
		bool serveShown;
		bool serveEnabled;
	};
	// Place4 provides the meals (service 4) and nothing provides the tickets (service 5).
	GBuildingNode* depot = building("Place4");
	ASSERT_TRUE(depot);
	depot->setType(variant("Cafe", [](GBuildingConfiguration& t) { t.ProvidedService = 4; }), false);
	depot->setOwned(true);
	const SCase cases[] = {
		{"hotel", 0, GBuildingNode::ALERT_NONE, "HotelButtonsNode", "Before", false, false},
		{"broken hotel", 0, GBuildingNode::ALERT_BROKEN, "HotelButtonsNode", "Before", false, false},
		{"dirty hotel", 0, GBuildingNode::ALERT_DIRTY, "CustomServiceButtonsNode", "Before", false, false},
		{"hotel asking for tickets nothing provides", 0, 5, "CustomServiceButtonsNode", "Game_TicketsOrderButton", true,
			false},
		{"hotel asking for meals", 0, 4, "CustomServiceButtonsNode", "Game_CafeOrderButton", true, true},
		{"attraction", 1, GBuildingNode::ALERT_NONE, "JoyButtonsNode", "Before", false, false},
		{"decoration", 2, GBuildingNode::ALERT_NONE, "JoyButtonsNode", "Before", false, false},
		{"service without features", 4, GBuildingNode::ALERT_NONE, "CustomServiceButtonsNode", "Before", false, false},
		{"service to be restored", 4, GBuildingNode::ALERT_UNFINISHED, "CustomServiceButtonsNode", "Game_RestoreButton",
			true, true},
	};
	for (const SCase& c : cases)
	{
		hotel->setType(variant("Camping1", [&c](GBuildingConfiguration& t) { t.Type = c.kind; }), false);
		hotel->setAlertIcon(c.alert);
		serve->setTemplateName("Before");
		setVisibleAndEnabled(serve, false);
		screen->updateOwnedBuildingTab();
		for (const char* panel : {"HotelButtonsNode", "JoyButtonsNode", "CustomServiceButtonsNode"})
		{
			const bool shown = std::string(panel) == c.panel;
			EXPECT_EQ(shown, visible(child(tab, panel))) << c.name << " " << panel;
			EXPECT_EQ(shown, child<ControlNode>(tab, panel)->isEnabled()) << c.name << " " << panel;
		}
		EXPECT_FALSE(visible(child(tab, "ProgressNode"))) << c.name;
		EXPECT_EQ(id(c.serveLook), serve->getTemplateName()) << c.name;
		EXPECT_EQ(c.serveShown, serve->isVisible()) << c.name;
		EXPECT_EQ(c.serveEnabled, serve->isEnabled()) << c.name;
	}
	// A provider busy serving another hotel cannot serve this one until it is free.
	hotel->setType(type("Camping1"), false);
	hotel->setAlertIcon(4);
	depot->setWork(GBuildingNode::WORK_SERVE, nullptr);
	screen->updateOwnedBuildingTab();
	EXPECT_TRUE(serve->isVisible());
	EXPECT_FALSE(serve->isEnabled());
	depot->setWork(GBuildingNode::WORK_NONE, nullptr);
	screen->updateOwnedBuildingTab();
	EXPECT_TRUE(serve->isEnabled());
	hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
}

TEST_F(BuildingPanelGame, TheHotelsButtonsFollowItsStateAndTheLevelsMeans)
{
	ASSERT_NO_FATAL_FAILURE(open());
	BaseNode* panel = child(page(GGamePlayScene::TAB_OWNED_BUILDING), "HotelButtonsNode");
	ASSERT_TRUE(panel);
	ControlNode* upgrade = child<ControlNode>(panel, "UpgradeButton");
	ControlNode* destroy = child<ControlNode>(panel, "DestroyButton");
	ControlNode* sell = child<ControlNode>(panel, "SellButton");
	ControlNode* repair = child<ControlNode>(panel, "RepairButton");
	ControlNode* custom = child<ControlNode>(panel, "CustomAction1Button");
	ASSERT_TRUE(upgrade && destroy && sell && repair && custom);
	// Each button as visible/enabled flags: "11" shown and enabled, "10" shown only, "0-" hidden.
	struct SCase
	{
		const char* name;
		std::function<void()> prepare;
		const char* upgrade;
		const char* destroy;
		const char* sell;
		bool repairEnabled;
		const char* sellLook;
	};
	auto broken = [this] { hotel->setAlertIcon(GBuildingNode::ALERT_BROKEN); };
	const SCase cases[] = {
		{"sound", [] {}, "11", "11", "11", false, "Game_SellButton"},
		{"for sale", [this] { hotel->setForSale(true); }, "10", "11", "11", false, "Game_UnSellButton"},
		{"broken", broken, "10", "11", "10", true, "Game_SellButton"},
		{"broken, no materials",
			[&]
			{
				broken();
				economy().setMaterials(3.f);
			},
			"10", "11", "10", false, "Game_SellButton"},
		{"broken, no free workers",
			[&]
			{
				broken();
				economy().setWorkers(0, 3);
			},
			"10", "10", "10", false, "Game_SellButton"},
		{"dirty", [this] { hotel->setAlertIcon(GBuildingNode::ALERT_DIRTY); }, "10", "11", "10", false,
			"Game_SellButton"},
		{"too poor to upgrade", [this] { economy().setMoney(9999.f); }, "10", "11", "11", false, "Game_SellButton"},
		{"top of the chain", [this] { hotel->setType(type("Camping3"), false); }, "10", "11", "11", false,
			"Game_SellButton"},
		{"next level unknown",
			[this] {
				hotel->setType(variant("Camping1",
								   [](GBuildingConfiguration& t) { t.NextLevelName = id("NoSuchHotel"); }),
					false);
			},
			"10", "11", "11", false, "Game_SellButton"},
		{"empty place", [this] { hotel->setType(type("BuildingPlace"), false); }, "0-", "0-", "11", false,
			"Game_SellButton"},
	};
	auto flags = [](ControlNode* button, bool withEnabled)
	{ return std::string(button->isVisible() ? "1" : "0") + (withEnabled ? (button->isEnabled() ? "1" : "0") : "-"); };
	bool repairShown = false;
	for (const SCase& c : cases)
	{
		hotel->setType(type("Camping1"), false);
		hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
		hotel->setForSale(false);
		economy().setMoney(20000.f);
		economy().setMaterials(200.f);
		economy().setWorkers(3, 3);
		setVisibleAndEnabled(custom, true);
		repairShown = !repairShown;
		repair->setVisible(repairShown);
		c.prepare();
		screen->updateHotelCommandButtons(hotel, panel);
		EXPECT_EQ(c.upgrade, flags(upgrade, upgrade->isVisible())) << c.name;
		EXPECT_EQ(c.destroy, flags(destroy, destroy->isVisible())) << c.name;
		EXPECT_EQ(c.sell, flags(sell, true)) << c.name;
		EXPECT_EQ(c.repairEnabled, repair->isEnabled()) << c.name;
		EXPECT_EQ(repairShown, repair->isVisible()) << c.name << ": the repair button keeps its visibility";
		EXPECT_EQ("00", flags(custom, true)) << c.name;
		EXPECT_EQ(id(c.sellLook), sell->getTemplateName()) << c.name;
	}
	hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
	hotel->setForSale(false);
}

TEST_F(BuildingPanelGame, TheServeButtonRestoresOrRunsTheFirstFeature)
{
	ASSERT_NO_FATAL_FAILURE(open());
	BaseNode* panel = child(page(GGamePlayScene::TAB_OWNED_BUILDING), "CustomServiceButtonsNode");
	ControlNode* serve = child<ControlNode>(panel, "CustomServeButton");
	ASSERT_TRUE(serve);
	const GBuildingConfiguration* agency = type("PRAgency");
	ASSERT_TRUE(agency);
	ASSERT_FALSE(agency->ActiveFeatures.empty());
	const f32 featureCost = agency->ActiveFeatures[0].MoneyCost;
	struct SCase
	{
		const char* name;
		std::function<void()> prepare;
		const char* look;
		// Shown, enabled: "-" keeps what the button had. The restore shows the button even after a
		// building without features hid it, or the player could not finish the building.
		const char* visibleEnabled;
	};
	const SCase cases[] = {
		{"to be restored", [this] { hotel->setAlertIcon(GBuildingNode::ALERT_UNFINISHED); }, "Game_RestoreButton",
			"11"},
		// Restoring takes the build materials and workers, not the price: the money does not count.
		{"to be restored, little money",
			[this]
			{
				hotel->setAlertIcon(GBuildingNode::ALERT_UNFINISHED);
				economy().setMoney(100.f);
			},
			"Game_RestoreButton", "11"},
		{"to be restored, too few materials",
			[&]
			{
				hotel->setAlertIcon(GBuildingNode::ALERT_UNFINISHED);
				economy().setMaterials(agency->getBuildMaterialsCost(nullptr) - 1.f);
			},
			"Game_RestoreButton", "10"},
		{"feature ready", [] {}, "FeatureButton1", "11"},
		{"feature ready, too poor", [&] { economy().setMoney(featureCost - 1.f); }, "FeatureButton1", "10"},
		{"feature ready, just enough", [&] { economy().setMoney(featureCost); }, "FeatureButton1", "11"},
		{"feature running", [this] { hotel->activateFeature(0); }, "FeatureButton1", "10"},
		{"no feature",
			[this]
			{
				hotel->setType(variant("PRAgency", [](GBuildingConfiguration& t) { t.ActiveFeatures.clear(); }), false);
				hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
			},
			"Before", "0-"},
	};
	const f32 materials = economy().getMaterials();
	for (const SCase& c : cases)
	{
		for (bool shownBefore : {false, true})
		{
			// A service building starts unfinished; the cases set their own alert.
			hotel->setType(agency, false);
			hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
			economy().setMoney(20000.f);
			economy().setMaterials(materials);
			serve->setTemplateName("Before");
			serve->setVisible(shownBefore);
			serve->setEnabled(!shownBefore);
			c.prepare();
			screen->updateCustomServeButton(hotel, panel);
			const std::string expected = c.visibleEnabled;
			const bool shownAfter = expected[0] == '-' ? shownBefore : expected[0] == '1';
			EXPECT_EQ(shownAfter, serve->isVisible()) << c.name;
			if (expected[1] != '-')
			{
				EXPECT_EQ(expected[1] == '1', serve->isEnabled()) << c.name;
			}
			EXPECT_EQ(id(c.look), serve->getTemplateName()) << c.name;
		}
	}
	hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
}

// A feature button is enabled exactly when its press starts the feature; a press without the
// money starts nothing and takes nothing.
TEST_F(BuildingPanelGame, AFeatureButtonIsEnabledExactlyWhenAPressStartsTheFeature)
{
	ASSERT_NO_FATAL_FAILURE(open());
	GBuildingConfiguration* attraction = variant("PRAgency", [](GBuildingConfiguration& t) { t.Type = 1; });
	GBuildingConfiguration* service = variant("PRAgency", [](GBuildingConfiguration& t) { t.Type = 3; });
	ASSERT_TRUE(attraction && service && !attraction->ActiveFeatures.empty());
	const f32 cost = attraction->ActiveFeatures[0].MoneyCost;
	ASSERT_GT(cost, 1.f);
	struct SCase
	{
		const char* name;
		GBuildingConfiguration* type;
		const char* panel;
		const char* button;
		f32 money;
		bool starts;
	};
	const SCase cases[] = {
		{"attraction, enough money", attraction, "JoyButtonsNode", "ActiveFeature1Button", cost + 1.f, true},
		{"attraction, just enough", attraction, "JoyButtonsNode", "ActiveFeature1Button", cost, true},
		{"attraction, too poor", attraction, "JoyButtonsNode", "ActiveFeature1Button", cost - 1.f, false},
		{"attraction, in debt", attraction, "JoyButtonsNode", "ActiveFeature1Button", -100.f, false},
		// Last: the started feature keeps the service building under its work.
		{"service, too poor", service, "CustomServiceButtonsNode", "CustomServeButton", cost - 1.f, false},
		{"service, enough money", service, "CustomServiceButtonsNode", "CustomServeButton", cost, true},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		hotel->setType(c.type, false);
		hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
		economy().setMoney(c.money);
		ASSERT_NO_FATAL_FAILURE(select(hotel));
		screen->updateOwnedBuildingTab();
		ControlNode* button = child<ControlNode>(child(page(GGamePlayScene::TAB_OWNED_BUILDING), c.panel), c.button);
		ASSERT_TRUE(visible(button));
		EXPECT_EQ(c.starts, button->isEnabled());
		press(c.button);
		EXPECT_EQ(c.starts, hotel->getFeatureState(0) == GFeatureState::ACTIVE);
		EXPECT_EQ(c.starts ? c.money - cost : c.money, economy().getMoney());
	}
	hotel->setType(type("Camping1"), false);
	hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
}

// A building of the player's up for sale runs no feature, as it runs no upgrade: an attraction's feature
// buttons are disabled like the hall's show, each says the sale holds it back, and a press starts
// nothing and takes nothing.
TEST_F(BuildingPanelGame, ABuildingUpForSaleRunsNoFeatureAndItsButtonsSaySo)
{
	ASSERT_NO_FATAL_FAILURE(open());
	GBuildingConfiguration* wheel = variant("PRAgency", [](GBuildingConfiguration& t) { t.Type = 1; });
	GBuildingConfiguration* garden = variant("PRAgency", [](GBuildingConfiguration& t) { t.Type = 2; });
	GBuildingConfiguration* hall = variant("PRAgency", [](GBuildingConfiguration& t) { t.Type = 3; });
	ASSERT_TRUE(wheel && garden && hall);
	struct SCase
	{
		const char* name;
		GBuildingConfiguration* type;
		const char* panel;
		const char* button;
	};
	const SCase cases[] = {
		{"attraction", wheel, "JoyButtonsNode", "ActiveFeature1Button"},
		{"decoration", garden, "JoyButtonsNode", "ActiveFeature1Button"},
		{"hall's show", hall, "CustomServiceButtonsNode", "CustomServeButton"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		hotel->setType(c.type, false);
		hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
		ASSERT_TRUE(hotel->isFeatureUnlocked(0));
		hotel->setForSale(true);
		economy().setMoney(1e6f);
		ASSERT_NO_FATAL_FAILURE(select(hotel));
		offerGameMessage(screen.get(), new GBuildingSelectionChangedMessage(hotel, hotel));
		ASSERT_EQ(GGamePlayScene::TAB_OWNED_BUILDING, screen->getActionsTabScene()->getActiveTabIndex());
		ControlNode* button = child<ControlNode>(child(page(GGamePlayScene::TAB_OWNED_BUILDING), c.panel), c.button);
		ASSERT_TRUE(visible(button));
		EXPECT_FALSE(button->isEnabled());
		screen->onEvent(adoptRef(new CEventNodeHovered(nullptr, button)).get());
		EXPECT_EQ("%Hint_BuildingTabForSale%", textOf(page(GGamePlayScene::TAB_OWNED_BUILDING), "HintText"));
		screen->onEvent(adoptRef(new CEventNodeUnhovered(button, nullptr)).get());
		press(c.button);
		EXPECT_EQ(GFeatureState::READY, hotel->getFeatureState(0)) << "the press started the feature";
		EXPECT_EQ(1e6f, economy().getMoney());
		// Off the market, the same button starts the feature.
		hotel->setForSale(false);
		offerGameMessage(screen.get(), new GBuildingSelectionChangedMessage(hotel, hotel));
		EXPECT_TRUE(button->isEnabled());
	}
	hotel->setType(type("Camping1"), false);
	hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
}

// The sell buttons of the hotel's page and of the empty place's page in the level of the folder, and
// the line each page shows while the pointer rests on them: where the street takes no sale, that
// line says so instead of inviting one.
void BuildingPanelGame::checkSellButtons(const char* folder, bool sellOn)
{
	ASSERT_NO_FATAL_FAILURE(open(folder));
	ASSERT_EQ(sellOn, level->getLevelConfiguration()->isSellOn());
	const std::string sellOff = "%Hint_SellOff%";
	// The line, and whether the sale price shows beside the button: only where its press puts the
	// building up for sale.
	auto hoveredLine = [this](ControlNode* button, u32 tab)
	{
		screen->onEvent(adoptRef(new CEventNodeHovered(nullptr, button)).get());
		const std::string line = textOf(page(tab), "HintText");
		EXPECT_EQ(button->isEnabled(), visible(screen->getTooltip("MoneyInfoNode")))
			<< "the sale price beside " << line;
		screen->onEvent(adoptRef(new CEventNodeUnhovered(button, nullptr)).get());
		return line;
	};

	select(hotel);
	screen->updateOwnedBuildingTab();
	BaseNode* hotelPanel = child(page(GGamePlayScene::TAB_OWNED_BUILDING), "HotelButtonsNode");
	ASSERT_TRUE(visible(hotelPanel));
	ControlNode* sell = child<ControlNode>(hotelPanel, "SellButton");
	ASSERT_TRUE(sell);
	EXPECT_TRUE(sell->isVisible());
	EXPECT_EQ(sellOn, sell->isEnabled());
	EXPECT_EQ(sellOn ? "%Hint_BuildingSellButton%" : sellOff, hoveredLine(sell, GGamePlayScene::TAB_OWNED_BUILDING));

	select(place);
	ControlNode* placeSell = child<ControlNode>(page(GGamePlayScene::TAB_EMPTY_PLACE), "SellButton");
	ASSERT_TRUE(placeSell);
	placeSell->setEnabled(!sellOn);
	screen->updateBuildingPlaceTab();
	EXPECT_TRUE(placeSell->isVisible());
	EXPECT_EQ(sellOn, placeSell->isEnabled());
	EXPECT_EQ(id("Game_SellButton"), placeSell->getTemplateName());
	EXPECT_EQ(sellOn ? "%Hint_BuildingPlaceSellButton%" : sellOff,
		hoveredLine(placeSell, GGamePlayScene::TAB_EMPTY_PLACE));
	// A place up for sale, however it came to be, can always be taken off the market.
	place->setForSale(true);
	screen->updateBuildingPlaceTab();
	EXPECT_EQ(id("Game_UnSellButton"), placeSell->getTemplateName());
	EXPECT_TRUE(placeSell->isEnabled());
	EXPECT_EQ("%Hint_BuildingPlaceUnSellButton%", hoveredLine(placeSell, GGamePlayScene::TAB_EMPTY_PLACE));
	EXPECT_EQ("Building place: worth $2,000", textOf(info(GGamePlayScene::TAB_EMPTY_PLACE), "NameText"));
	place->setForSale(false);
}

TEST_F(BuildingPanelGame, WithoutSellingTheSellButtonsStayInSightButDisabled)
{
	checkSellButtons("levels/nosell/", false);
}

TEST_F(BuildingPanelGame, WithSellingTheSellButtonsAreEnabled)
{
	checkSellButtons("levels/easy/", true);
}

// However a building of the player's came to be up for sale, the page it shows has a way off the
// market: the Sell button in its Cancel-sale look, shown and enabled, also on the panels that offer
// no sale and on a street that takes none. Keep it on a buyer's bid turns the bid down and leaves
// the building for sale, with that way still there. A press takes the building off the market.
TEST_F(BuildingPanelGame, ABuildingOfThePlayersUpForSaleCanAlwaysBeTakenOffTheMarketFromItsPage)
{
	struct SCase
	{
		const char* name;
		const char* type;
		s32 alert;
		bool bid;
		u32 tab;
		const char* panel; // null: the page itself
		bool shownOffTheMarket;
	};
	const u32 owned = GGamePlayScene::TAB_OWNED_BUILDING;
	const SCase cases[] = {
		{"hotel", "Camping1", GBuildingNode::ALERT_NONE, false, owned, "HotelButtonsNode", true},
		{"attraction", "CityMall", GBuildingNode::ALERT_NONE, false, owned, "JoyButtonsNode", false},
		{"concert hall", "PRAgency", GBuildingNode::ALERT_NONE, false, owned, "CustomServiceButtonsNode", false},
		{"concert hall, bid kept", "PRAgency", GBuildingNode::ALERT_NONE, true, owned, "CustomServiceButtonsNode",
			false},
		{"attraction, bid kept", "CityMall", GBuildingNode::ALERT_NONE, true, owned, "JoyButtonsNode", false},
		{"hotel whose guests wait", "Camping1", 4, false, owned, "CustomServiceButtonsNode", false},
		{"empty place", "BuildingPlace", GBuildingNode::ALERT_NONE, false, GGamePlayScene::TAB_EMPTY_PLACE, nullptr,
			true},
	};
	for (const char* folder : {"levels/easy/", "levels/nosell/"})
	{
		ASSERT_NO_FATAL_FAILURE(open(folder));
		const bool sellOn = level->getLevelConfiguration()->isSellOn();
		for (const SCase& c : cases)
		{
			SCOPED_TRACE(std::string(c.name) + " in " + folder);
			ASSERT_NE(nullptr, type(c.type));
			hotel->setType(type(c.type), false);
			hotel->setAlertIcon(c.alert);
			hotel->setForSale(true);
			if (c.bid)
				hotel->updateOffer(100000);
			ASSERT_EQ(c.bid, hotel->isBuyRequestActive());
			ASSERT_NO_FATAL_FAILURE(select(hotel));
			offerGameMessage(screen.get(), new GBuildingSelectionChangedMessage(hotel, hotel));
			if (c.bid)
			{
				ASSERT_EQ(GGamePlayScene::TAB_OFFER, screen->getActionsTabScene()->getActiveTabIndex());
				press("DeclineSellOfferButton");
				EXPECT_TRUE(hotel->isForSale()) << "Keep it keeps the building, and its sale";
				EXPECT_FALSE(hotel->isBuyRequestActive());
			}
			ASSERT_EQ(c.tab, screen->getActionsTabScene()->getActiveTabIndex());
			BaseNode* panel = c.panel ? child(page(c.tab), c.panel) : page(c.tab);
			ASSERT_TRUE(visible(panel));
			ControlNode* sell = child<ControlNode>(panel, "SellButton");
			ASSERT_TRUE(sell);
			EXPECT_TRUE(sell->isVisible());
			EXPECT_TRUE(sell->isEnabled());
			EXPECT_EQ(id("Game_UnSellButton"), sell->getTemplateName());

			press("SellButton");
			EXPECT_FALSE(hotel->isForSale());
			EXPECT_FALSE(hotel->getForSaleNode()->isVisible()) << "the price sign goes";
			// The page again, as a building off the market: a Sell button only where the page offers a sale.
			EXPECT_EQ(id("Game_SellButton"), sell->getTemplateName());
			EXPECT_EQ(c.shownOffTheMarket, sell->isVisible());
			EXPECT_EQ(c.shownOffTheMarket && sellOn && c.alert == GBuildingNode::ALERT_NONE, sell->isEnabled());
		}
		hotel->setType(type("Camping1"), false);
		hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
}

// The player puts an empty place up for sale, then builds the concert hall on it: the hall opens off
// the market, earns what its page says, and its show starts for its price.
TEST_F(BuildingPanelGame, AHallBuiltOnAPlaceUpForSaleOpensOffTheMarketAndEarns)
{
	ASSERT_NO_FATAL_FAILURE(open());
	// Chosen as a player chooses it: a press on the place, then Sell on its page.
	level->onEvent(adoptRef(new CEventNodePressed(place)).get());
	advance(100);
	ASSERT_EQ(GGamePlayScene::TAB_EMPTY_PLACE, screen->getActionsTabScene()->getActiveTabIndex());
	press("SellButton");
	ASSERT_TRUE(place->isForSale());
	const f32 incomeBefore = economy().getIncome();

	ASSERT_TRUE(level->startConstruction(place, type("PRAgency")));
	EXPECT_FALSE(place->isForSale());
	EXPECT_FALSE(place->getForSaleNode()->isVisible());
	offerGameMessage(level.get(), new GPauseRequestMessage(false));
	ASSERT_TRUE(advanceUntil([this] { return place->getWorkCode() == GBuildingNode::WORK_NONE; }));
	offerGameMessage(level.get(), new GPauseRequestMessage(true));
	EXPECT_FALSE(place->isForSale());
	ASSERT_TRUE(place->isWorking());
	EXPECT_GT(economy().getIncome(), incomeBefore) << "the level counts the hall's income";

	economy().setMoney(11234.f);
	offerGameMessage(screen.get(), new GBuildingSelectionChangedMessage(place, place));
	ASSERT_EQ(GGamePlayScene::TAB_OWNED_BUILDING, screen->getActionsTabScene()->getActiveTabIndex());
	BaseNode* panel = child(page(GGamePlayScene::TAB_OWNED_BUILDING), "CustomServiceButtonsNode");
	ControlNode* show = child<ControlNode>(panel, "CustomServeButton");
	ControlNode* sell = child<ControlNode>(panel, "SellButton");
	ASSERT_TRUE(visible(panel) && show && sell);
	EXPECT_TRUE(visible(show));
	EXPECT_TRUE(show->isEnabled()) << "$11,234 for a show of $500";
	EXPECT_FALSE(sell->isVisible()) << "nothing to take off the market";
	EXPECT_EQ("Income: " + text(formatThousands(wholeDollars(place->getIncome()), L',')) + "\n",
		textOf(info(GGamePlayScene::TAB_OWNED_BUILDING), "StatsText"));
}

// The level counts no income of a building of the player's up for sale: its pages say what it earns.
// A building of another's shows what it would earn its owner.
TEST_F(BuildingPanelGame, TheIncomeLineOfABuildingUpForSaleSaysWhatItEarns)
{
	ASSERT_NO_FATAL_FAILURE(open());
	struct SCase
	{
		const char* name;
		const char* type;
		bool owned;
		bool forSale;
		bool earns;
	};
	const SCase cases[] = {
		{"hotel", "Camping1", true, false, true},
		{"hotel for sale", "Camping1", true, true, false},
		{"concert hall", "PRAgency", true, false, true},
		{"concert hall for sale", "PRAgency", true, true, false},
		{"another's hotel for sale", "Camping1", false, true, true},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		hotel->setType(type(c.type), false);
		hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
		hotel->setOwned(c.owned);
		hotel->setForSale(c.forSale);
		level->recalculate();
		const s32 income = wholeDollars(hotel->getIncome());
		ASSERT_GT(income, 0);
		const u32 tab = c.owned ? GGamePlayScene::TAB_OWNED_BUILDING : GGamePlayScene::TAB_NOT_OWNED;
		screen->updateBuildingInfo(info(tab), hotel->getType(), hotel, true);
		const std::string stats = textOf(info(tab), "StatsText");
		EXPECT_EQ("Income: " + (c.earns ? text(formatThousands(income, L',')) : std::string("0")),
			stats.substr(0, stats.find('\n')));
	}
	hotel->setType(type("Camping1"), false);
	hotel->setOwned(true);
	hotel->setForSale(false);
}

// ---------------------------------------------------------------------------------------------
// The buy and offer pages.

TEST_F(BuildingPanelGame, TheBuyPageShowsThePriceAndLetsThePlayerBuyWhatIsForSaleAndAffordable)
{
	ASSERT_NO_FATAL_FAILURE(open());
	select(foreign);
	BaseNode* tab = page(GGamePlayScene::TAB_NOT_OWNED);
	ControlNode* buy = child<ControlNode>(tab, "BuyButton");
	ASSERT_TRUE(buy);
	struct SCase
	{
		const char* name;
		bool forSale;
		f32 money;
		f32 sellPrice;
		const char* price;
		bool enabled;
	};
	const SCase cases[] = {
		{"for sale", true, 20000.f, 4000.f, "$4,000", true},
		{"for sale, just enough", true, 4000.f, 4000.f, "$4,000", true},
		{"for sale, too poor", true, 3999.f, 4000.f, "$4,000", false},
		// Its owner does not sell it: no price to pay, beside Buy or the name.
		{"not for sale", false, 20000.f, 4000.f, "", false},
		{"rounded half up", true, 2000000.f, 1234567.5f, "$1,234,568", true},
	};
	for (const SCase& c : cases)
	{
		foreign->setType(variant("Camping1", [&c](GBuildingConfiguration& t) { t.SellPrice = c.sellPrice; }), false);
		foreign->setForSale(c.forSale);
		economy().setMoney(c.money);
		buy->setEnabled(!c.enabled);
		screen->updateBuyTab();
		EXPECT_EQ(c.price, textOf(tab, "PriceText")) << c.name;
		EXPECT_EQ(c.enabled, buy->isEnabled()) << c.name;
		EXPECT_EQ(*c.price ? "Rosehip Inn: " + std::string(c.price) : std::string("Rosehip Inn"),
			textOf(info(GGamePlayScene::TAB_NOT_OWNED), "NameText"))
			<< c.name;
		// The heading says only of a building on offer that it is for sale.
		EXPECT_EQ(c.forSale ? "%GamePlay_NotOwnedTab%" : "%GamePlay_OthersBuildingTab%", textOf(tab, "Title"))
			<< c.name;
	}
	// A place someone else holds with nothing on it is named as a place, not as a building.
	foreign->setType(type("BuildingPlace"), false);
	for (const bool forSale : {false, true})
	{
		foreign->setForSale(forSale);
		screen->updateBuyTab();
		EXPECT_EQ(forSale ? "%GamePlay_NotOwnedTab%" : "%GamePlay_OthersPlaceTab%", textOf(tab, "Title"))
			<< (forSale ? "for sale" : "not for sale");
	}
	foreign->setForSale(false);
}

TEST_F(BuildingPanelGame, TheOfferPageShowsTheOfferedPriceInWholeThousands)
{
	ASSERT_NO_FATAL_FAILURE(open());
	select(hotel);
	hotel->setType(variant("Camping1", [](GBuildingConfiguration& t) { t.SellPrice = 123456.f; }), false);
	ASSERT_EQ(123000, hotel->getSellPrice());
	screen->updateOfferTab();
	BaseNode* tab = page(GGamePlayScene::TAB_OFFER);
	EXPECT_EQ("$123,000", textOf(tab, "OfferPriceText"));
	EXPECT_EQ("Rosehip Inn: worth $123,456", textOf(info(GGamePlayScene::TAB_OFFER), "NameText"));
}

// Someone else's park in the last level: the button says yes exactly when a press buys, and the page
// says why not before any press.
TEST_F(BuildingPanelGame, TheBuyButtonIsEnabledExactlyWhenAPressBuysAndThePageSaysWhyNot)
{
	ASSERT_NO_FATAL_FAILURE(openHeldLevel("levels/level35/", "levels/level35/Level.oscn"));
	GBuildingNode* park = building("Place12");
	ASSERT_TRUE(park && !park->isOwnedByThePlayer());
	BaseNode* tab = page(GGamePlayScene::TAB_NOT_OWNED);
	ControlNode* buy = child<ControlNode>(tab, "BuyButton");
	ASSERT_TRUE(buy);
	// Chosen as a player chooses it: a press on the building.
	level->onEvent(adoptRef(new CEventNodePressed(park)).get());
	advance(100);
	ASSERT_EQ(park, level->getSelectedBuilding());
	ASSERT_EQ(GGamePlayScene::TAB_NOT_OWNED, screen->getActionsTabScene()->getActiveTabIndex());
	struct SCase
	{
		const char* name;
		bool forSale;
		f32 money;
		bool buys;
		const char* hint;
	};
	const SCase cases[] = {
		{"the owner does not sell", false, 1e6f, false, "%Hint_CantBuyNotForSaleButton%"},
		{"for sale, too poor", true, 100.f, false, "%Hint_CantBuyButton%"},
		{"for sale and affordable", true, 1e6f, true, "%Hint_BuyTab%"},
	};
	for (const SCase& c : cases)
	{
		park->setOwned(false);
		park->setForSale(c.forSale);
		economy().setMoney(c.money);
		offerGameMessage(screen.get(), new GBuildingSelectionChangedMessage(park, park));
		EXPECT_EQ(c.buys, buy->isEnabled()) << c.name;
		EXPECT_EQ(c.hint, textOf(tab, "HintText")) << c.name;
		press("BuyButton");
		EXPECT_EQ(c.buys, park->isOwnedByThePlayer()) << c.name;
		EXPECT_EQ(c.buys, economy().getMoney() < c.money) << c.name;
	}

	// A purchase that becomes possible, or stops being so, while the page is open.
	park->setOwned(false);
	park->setForSale(true);
	economy().setMoney(100.f);
	offerGameMessage(screen.get(), new GBuildingSelectionChangedMessage(park, park));
	ASSERT_FALSE(buy->isEnabled());
	economy().setMoney(1e6f);
	screen->refreshPanels();
	EXPECT_TRUE(buy->isEnabled());
	EXPECT_EQ("%Hint_BuyTab%", textOf(tab, "HintText"));
	park->setForSale(false);
	screen->refreshPanels();
	EXPECT_FALSE(buy->isEnabled());
	EXPECT_EQ("%Hint_CantBuyNotForSaleButton%", textOf(tab, "HintText"));

	// With nothing selected there is nothing to buy.
	park->setForSale(true);
	screen->refreshPanels();
	ASSERT_TRUE(buy->isEnabled());
	select(nullptr);
	screen->refreshPanels();
	EXPECT_FALSE(buy->isEnabled());
}
} // namespace
