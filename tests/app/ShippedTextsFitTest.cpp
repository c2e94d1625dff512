// What the gameplay screen shows, laid out with the game's own fonts and the texts the game ships:
// every goal of every level, every building type on every page and tooltip, every tutorial hint.
// Each text must lie inside the box it is drawn in and over no other text or button.
#include "GamePlayTestSupport.h"
#include "StagedLookSupport.h"
#include "TextFitSupport.h"

#include "core/IXMLReader.h"
#include "gameplay/GBuildLists.h"
#include "gameplay/GHelpScene.h"
#include "gameplay/GTutorialWay.h"
#include "level/data/GLevelObjective.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CFileSystem.h"
#include "widgets/NineGridSpriteNode.h"
#include "widgets/TemplateCollectionNode.h"

#include <algorithm>
#include <regex>
#include <set>

namespace
{
using namespace gameplaytest;
using namespace textfit;
using stagedlook::extentOf;
using stagedlook::levelFolders;
using stagedlook::moved;

std::string typeName(const GBuildingConfiguration* type)
{
	return CNameTableSingleton::Instance().lookup(type->Name).c_str();
}

// One thing a page shows: a text's glyphs or a button's look.
struct SShown
{
	std::string what;
	Rect area;
	bool button = false;
};

// The shown texts (with their glyphs) and buttons (with their looks) under a node; a button's own
// label belongs to its look.
void collectShown(const BaseNode* node, std::vector<SShown>& out)
{
	const core::array<BaseNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
	{
		const BaseNode* child = children[i];
		if (!child->isVisible())
			continue;
		const ControlNode* control = nodeCast<ControlNode>(child);
		if (control && control->getTemplateRoot())
		{
			// Its look and its own label, which may wrap past the look.
			Rect look;
			if (lookOf(control, look))
			{
				std::vector<SShown> label;
				collectShown(control->getTemplateRoot(), label);
				for (const SShown& part : label)
				{
					look.addInternalPoint(part.area.UpperLeftCorner);
					look.addInternalPoint(part.area.LowerRightCorner);
				}
				out.push_back({child->getName().c_str(), look, true});
			}
			continue;
		}
		if (const TextNode* text = nodeCast<TextNode>(child))
		{
			Rect ink;
			if (inkOf(text, ink))
				out.push_back(
					{std::string(child->getName().c_str()) + " \"" + gameplaytest::text(text->getDisplayText()) + "\"",
						ink});
		}
		collectShown(child, out);
	}
}

// No two things shown on a page meet, and all of them lie in the area.
void expectApart(const BaseNode* page, const Rect& area, const std::string& context)
{
	std::vector<SShown> things;
	collectShown(page, things);
	for (size_t i = 0; i < things.size(); ++i)
	{
		EXPECT_TRUE(inside(things[i].area, area))
			<< context << ": " << things[i].what << " at " << describe(things[i].area) << " leaves " << describe(area);
		for (size_t j = i + 1; j < things.size(); ++j)
			EXPECT_FALSE(overlap(things[i].area, things[j].area))
				<< context << ": " << things[i].what << " at " << describe(things[i].area) << " meets "
				<< things[j].what << " at " << describe(things[j].area);
	}
}

// Every text under a node keeps its glyphs inside its own Bounds.
void expectTextsInTheirBounds(const BaseNode* node, const std::string& context)
{
	ASSERT_NE(nullptr, node) << context;
	const core::array<BaseNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
	{
		const BaseNode* child = children[i];
		if (!child->isVisible())
			continue;
		if (const TextNode* text = nodeCast<TextNode>(child))
		{
			Rect ink;
			if (inkOf(text, ink))
			{
				EXPECT_TRUE(inside(ink, boundsOf(child)))
					<< context << ": \"" << gameplaytest::text(text->getDisplayText()) << "\" at " << describe(ink)
					<< " leaves its box " << describe(boundsOf(child));
			}
		}
		expectTextsInTheirBounds(child, context);
	}
}

// What a screen draws: its visible pictures, texts and control looks.
void collectDrawn(const BaseNode* node, std::vector<SShown>& out)
{
	const core::array<BaseNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
	{
		const BaseNode* child = children[i];
		if (!child->isVisible())
			continue;
		const ControlNode* control = nodeCast<ControlNode>(child);
		Rect area;
		if (control && control->getTemplateRoot())
		{
			if (lookOf(control, area))
				out.push_back({child->getName().c_str(), area, true});
			continue;
		}
		if (const TextNode* text = nodeCast<TextNode>(child))
		{
			if (inkOf(text, area))
				out.push_back({child->getName().c_str(), area});
		}
		else if ((nodeCast<SpriteNode>(child) || nodeCast<NineGridSpriteNode>(child)) && child->getBounds().X > 0.f &&
			child->getBounds().Y > 0.f)
			out.push_back({child->getName().c_str(), drawnRect(child)});
		collectDrawn(child, out);
	}
}

core::vector3df centreOf(const Rect& r)
{
	const core::vector2df c = r.getCenter();
	return core::vector3df(c.X, c.Y, 0.f);
}

// The screen over a level with the shipped dictionary.
class ShippedTextsGame : public GamePlayGame
{
protected:
	void SetUp() override
	{
		GamePlayGame::SetUp();
		if (HasFatalFailure())
			return;
		device->getDictionary()->clear();
		ASSERT_TRUE(device->getDictionary()->load("strings/Dictionary.xml"));
	}

	BaseNode* node(const char* path) const
	{
		BaseNode* at = screen.get();
		std::string rest = path;
		while (at && !rest.empty())
		{
			const size_t slash = rest.find('/');
			at = at->findChildByNameId(id(rest.substr(0, slash).c_str()), 1);
			rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
		}
		return at;
	}

	// The level's buildings, as a list to walk.
	std::vector<GBuildingNode*> levelBuildings() const
	{
		const core::array<GBuildingNode*>& all = level->getBuildings();
		std::vector<GBuildingNode*> out;
		for (u32 i = 0; i < all.size(); ++i)
			out.push_back(all[i]);
		return out;
	}

	bool hover(BaseNode* target) { return screen->onEvent(adoptRef(new CEventNodeHovered(nullptr, target)).get()); }
	bool unhover(BaseNode* target) { return screen->onEvent(adoptRef(new CEventNodeUnhovered(target, nullptr)).get()); }
	void select(GBuildingNode* building)
	{
		for (u32 i = 0; i < level->getBuildings().size(); ++i)
			level->getBuildings()[i]->setFocused(false);
		if (building)
			building->setFocused(true);
	}
	// Every shipped building type that has a name to show.
	std::vector<const GBuildingConfiguration*> shippedTypes() const
	{
		std::vector<const GBuildingConfiguration*> types;
		for (const auto& entry : game->getBuildings()->getBuildings())
			if (!entry.second->DisplayName.empty())
				types.push_back(entry.second.get());
		return types;
	}
	// A tooltip's texts lie on its plate, and the plate on the screen.
	void expectTooltipWhole(const BaseNode* tooltip, const std::string& context)
	{
		ASSERT_TRUE(tooltip && tooltip->isVisible()) << context;
		const BaseNode* plate = tooltip->findChildByNameId(id("Bg"), 1);
		ASSERT_NE(nullptr, plate) << context;
		const Rect area = boundsOf(plate);
		EXPECT_TRUE(inside(area, shrunk(screenArea(), 2.f))) << context << ": the plate at " << describe(area);
		expectApart(tooltip, shrunk(area, 8.f), context);
		const core::array<BaseNode*>& children = tooltip->getChildren();
		for (u32 i = 0; i < children.size(); ++i)
			if (const TextNode* words = nodeCast<TextNode>(children[i]))
				if (words->isVisible())
				{
					const std::string shownText = gameplaytest::text(words->getDisplayText());
					EXPECT_NE("x", shownText.substr(0, shownText.find_last_not_of(' ') + 1))
						<< context << ": an amount without its number";
				}
	}

	// Around a place, from its corner: every sign, alert and label a building can show.
	void collectSigns(const BaseNode* templates, std::vector<std::pair<std::string, Rect>>& signs)
	{
		for (const char* name : {"SmileIcon", "PhoneIcon", "ForSaleNode", "Feature1Icon", "Feature2Icon", "RepairIcon",
				 "DirtyIcon", "CateringRequestIcon", "TicketsRequestIcon", "RequestIcon", "MoneyLetter", "MoneyStar",
				 "WorkersText", "ProgressBarOverBuilding"})
		{
			const BaseNode* sign = templates->findChildByNameId(id(name), 1);
			ASSERT_NE(nullptr, sign) << name;
			Rect area;
			ASSERT_TRUE(extentOf(sign, core::vector2df(0.f, 0.f), area)) << name;
			signs.push_back({name, area});
		}
	}

	// Everything a street of the loaded level may show where a box could lie: each place, what any
	// type built on it draws (its staged picture, as the building looks test measures it), and every
	// sign and alert of a place. Pictures measured once are kept in pictures.
	void collectStreet(const std::vector<std::pair<std::string, Rect>>& signs,
		const std::map<std::string, std::pair<std::string, std::string>>& looks,
		std::map<std::string, stagedlook::SOpaque>& pictures, std::vector<std::pair<std::string, Rect>>& everywhere)
	{
		const bool snow = level->getLevelConfiguration()->getSettingIndex() == 4;
		const std::vector<GBuildingNode*> buildings = levelBuildings();
		ASSERT_FALSE(buildings.empty());

		// What any type built on a place draws, from the place's corner: one place wears each look
		// in turn, then its own again.
		GBuildingNode* sample = buildings[0];
		// A copy: the place's own record is freed by the second type it wears.
		const CRefHolder<GBuildingConfiguration> ownType = adoptRef(new GBuildingConfiguration(*sample->getType()));
		const s32 ownTemplate = sample->getTemplateName();
		std::vector<std::pair<std::string, Rect>> faces;
		for (const auto& entry : game->getBuildings()->getBuildings())
		{
			const GBuildingConfiguration* type = entry.second.get();
			const auto named = looks.find(typeName(type));
			if (type->Level <= 0 || named == looks.end())
				continue;
			sample->setType(type, false);
			sample->setTemplateName(type->Name);
			const ControlNode* root = sample->getTemplateRoot();
			ASSERT_NE(nullptr, root) << typeName(type);
			const SpriteNode* body = nodeCast<SpriteNode>(root->findChildByNameId(id("Body"), 1));
			ASSERT_NE(nullptr, body) << typeName(type);
			const std::string look = snow ? named->second.second : named->second.first;
			auto measured = pictures.find(look);
			if (measured == pictures.end())
				measured = pictures.emplace(look, stagedlook::measure(look)).first;
			ASSERT_TRUE(measured->second.any) << look << " draws nothing or is not staged";
			const Rect bodyArea = moved(boundsOf(body), -boundsOf(sample).UpperLeftCorner);
			faces.push_back(
				{typeName(type) + " as " + look, stagedlook::drawnIn(measured->second, bodyArea, body->getScale())});
		}
		ASSERT_GE(faces.size(), 27u);
		sample->setType(ownType.get(), false);
		sample->setTemplateName(ownTemplate);

		for (GBuildingNode* building : buildings)
		{
			const Rect place = boundsOf(building);
			const std::string name = building->getName().c_str();
			everywhere.push_back({name, place});
			for (const auto& face : faces)
				everywhere.push_back({name + " built as " + face.first, moved(face.second, place.UpperLeftCorner)});
			for (const auto& sign : signs)
				everywhere.push_back({name + " " + sign.first, moved(sign.second, place.UpperLeftCorner)});
		}
	}

	static const Rect& screenArea()
	{
		static const Rect area(0.f, 0.f, 1024.f, 768.f);
		return area;
	}
	// The panel under the map, less a margin at the screen's edges.
	static const Rect& panelArea()
	{
		static const Rect area(4.f, 612.f, 1020.f, 766.f);
		return area;
	}
};

TEST_F(ShippedTextsGame, EveryLevelsGoalsStayOnTheirBoardsAndOffTheNextColumn)
{
	const std::vector<std::string> folders = levelFolders();
	ASSERT_GE(folders.size(), 30u);
	for (const std::string& folder : folders)
	{
		SCOPED_TRACE(folder);
		ASSERT_TRUE(loadScreen(folder.c_str()));
		playPastObjectives();
		screen->refreshGoalLists();
		// The strip over the map: inside its board's frame.
		const BaseNode* board = node("InternalGamePlayScene/GameMenu/GoalsBoard");
		ASSERT_NE(nullptr, board);
		const Rect inner = shrunk(boundsOf(board), 10.f);
		u32 shownGoals = 0;
		const core::array<CheckBoxNode*>& goals = screen->getGoalBoxes();
		for (u32 g = 0; g < goals.size(); ++g)
		{
			CheckBoxNode* box = goals[g];
			if (!box->isVisible())
				continue;
			++shownGoals;
			expectTextsInTheirBounds(box->getTemplateRoot(), folder + " goal strip");
			std::vector<SShown> things;
			collectShown(box->getTemplateRoot(), things);
			for (const SShown& thing : things)
				EXPECT_TRUE(inside(thing.area, inner))
					<< thing.what << " at " << describe(thing.area) << " leaves the board " << describe(inner);
		}
		EXPECT_GE(shownGoals, 1u);
		// The level page: the goals column keeps off the level's figures, the page off the edges.
		BaseNode* page = node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8");
		ASSERT_NE(nullptr, page);
		screen->updateLevelInfoTab();
		for (u32 i = 0; i < 4; ++i)
			if (CheckBoxNode* box = screen->getInfoGoalBox(i))
				if (box->isVisible())
					expectTextsInTheirBounds(box->getTemplateRoot(), folder + " level page");
		// Each line the page may show for what the player holds.
		TextNode* hint = nodeCast<TextNode>(page->findChildByNameId(id("HintText"), 1));
		ASSERT_NE(nullptr, hint);
		for (const wchar_t* line :
			{L"%GamePlay_LevelInfoHint%", L"%GamePlay_LevelInfoHintBuilt%", L"%GamePlay_LevelInfoHintNothing%"})
		{
			hint->setText(line);
			const std::string context = folder + " level page with " + core::stringc(line).c_str();
			expectTextsInTheirBounds(page, context);
			std::vector<SShown> things;
			collectShown(page, things);
			for (size_t i = 0; i < things.size(); ++i)
			{
				EXPECT_TRUE(inside(things[i].area, panelArea()))
					<< context << ": " << things[i].what << " at " << describe(things[i].area);
				for (size_t j = i + 1; j < things.size(); ++j)
					EXPECT_FALSE(overlap(things[i].area, things[j].area))
						<< context << ": " << things[i].what << " at " << describe(things[i].area) << " meets "
						<< things[j].what << " at " << describe(things[j].area);
			}
		}
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
}

// Every level's map under the screen while its goals board is up: each building place, and every sign
// and icon a building can show over or under it, lies clear of what the screen draws over the map,
// and a press there is the building's, not the screen's.
TEST_F(ShippedTextsGame, EveryLevelsBuildingsAndTheirSignsStayInSightBesideTheBoards)
{
	const CRefHolder<BaseNode> templates = load<BaseNode>("levels/common/TemplateCollection.oscn");
	ASSERT_TRUE(templates);
	// Around a place, relative to its corner: what any building may show.
	std::vector<std::pair<std::string, Rect>> signs;
	for (const char* name : {"SmileIcon", "PhoneIcon", "ForSaleNode", "Feature1Icon", "Feature2Icon", "RepairIcon",
			 "DirtyIcon", "MoneyLetter", "MoneyStar"})
	{
		const BaseNode* sign = templates->findChildByNameId(id(name), 1);
		ASSERT_NE(nullptr, sign) << name;
		Rect area;
		ASSERT_TRUE(extentOf(sign, core::vector2df(0.f, 0.f), area)) << name;
		signs.push_back({name, area});
	}
	const BaseNode* hotel = templates->findChildByNameId(id("Camping1"), 1);
	const BaseNode* stars = hotel ? hotel->findChildByNameId(id("StarIcons"), 1) : nullptr;
	ASSERT_NE(nullptr, stars);
	Rect starsArea;
	ASSERT_TRUE(extentOf(stars, core::vector2df(0.f, 0.f), starsArea));
	signs.push_back({"StarIcons", starsArea});

	std::vector<std::string> folders = levelFolders();
	ASSERT_GE(folders.size(), 35u);
	u32 threeRows = 0;
	for (const std::string& folder : folders)
	{
		SCOPED_TRACE(folder);
		ASSERT_TRUE(loadScreen(folder.c_str(), (folder + "Level.oscn").c_str()));
		playPastObjectives();
		screen->refreshGoalLists();
		BaseNode* gameMenu = node("InternalGamePlayScene/GameMenu");
		const BaseNode* board = node("InternalGamePlayScene/GameMenu/GoalsBoard");
		ASSERT_TRUE(gameMenu && board);
		ASSERT_TRUE(board->isVisible()) << "the goals board is up";
		std::vector<SShown> over;
		collectDrawn(gameMenu, over);
		for (BaseNode* scene : {static_cast<BaseNode*>(screen.get()), static_cast<BaseNode*>(level.get())})
		{
			while (scene->getParent())
				scene = scene->getParent();
			scene->updateAbsoluteTransformation();
		}
		std::set<s32> rows;
		for (GBuildingNode* building : levelBuildings())
		{
			const Rect place = boundsOf(building);
			rows.insert(static_cast<s32>(place.UpperLeftCorner.Y));
			std::vector<std::pair<std::string, Rect>> shown = {{"the place", place}};
			for (const auto& sign : signs)
				shown.push_back({sign.first, moved(sign.second, place.UpperLeftCorner)});
			for (const auto& thing : shown)
			{
				const std::string what =
					std::string(building->getName().c_str()) + " " + thing.first + " at " + describe(thing.second);
				EXPECT_TRUE(inside(thing.second, screenArea())) << what << " leaves the screen";
				for (const SShown& cover : over)
					EXPECT_FALSE(overlap(thing.second, cover.area))
						<< what << " under " << cover.what << " at " << describe(cover.area);
				EXPECT_EQ(nullptr, gameMenu->hitTestSubtree(centreOf(thing.second)))
					<< what << ": the screen takes the pointer there";
			}
		}
		if (rows.size() >= 3)
			++threeRows;
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
	EXPECT_GE(threeRows, 20u) << "levels with three rows of places";
}

// The pages that show a building, with every shipped type and each of the page's hints: its name,
// figures and description stay in their column, clear of the prices and buttons beside them.
TEST_F(ShippedTextsGame, EveryBuildingTypeFitsThePagesThatShowIt)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* building = this->building("Place3");
	ASSERT_NE(nullptr, building);
	select(building);
	// The empty place's page shows only the types of empty places.
	const struct
	{
		const char* page;
		bool emptyPlaces;
		std::vector<const char*> hints;
	} pages[] = {
		{"Tab7", false,
			{"%Hint_BuyTab%", "%Hint_BuyButton%", "%Hint_CantBuyButton%", "%Hint_CantBuyNotForSaleButton%",
				"%Hint_BuyTabPlace%", "%Hint_BuyButtonPlace%", "%Hint_CantBuyButtonPlace%",
				"%Hint_CantBuyNotForSalePlace%"}},
		{"Tab9", false,
			{"%Hint_BuyRequestTab%", "%Hint_BuyRequestAcceptButton%", "%Hint_BuyRequestDeclineButton%",
				"%Hint_BuyRequestTabPlace%", "%Hint_BuyRequestAcceptPlace%", "%Hint_BuyRequestDeclinePlace%"}},
		{"Tab10", true,
			{"%Hint_BuildingPlace%", "%Hint_BuildingPlaceForSale%", "%Hint_BuildingPlaceSellButton%",
				"%Hint_BuildingPlaceUnSellButton%", "%Hint_SellOff%", "%Hint_BuildingPlaceHotels%",
				"%Hint_BuildingPlaceJoys%", "%Hint_BuildingPlaceFactories%"}},
	};
	for (const auto& page : pages)
	{
		BaseNode* tab = node((std::string("InternalGamePlayScene/GameMenu/ActionsTabScene/") + page.page).c_str());
		ASSERT_NE(nullptr, tab) << page.page;
		BaseNode* info = tab->findChildByNameId(id("BuildingInfoNode"), 1);
		TextNode* hintText = nodeCast<TextNode>(tab->findChildByNameId(id("HintText"), 1));
		ASSERT_TRUE(info && hintText) << page.page;
		for (const char* price : {"PriceText", "OfferPriceText"})
			if (TextNode* words = nodeCast<TextNode>(tab->findChildByNameId(id(price), 1)))
				words->setText(L"$123,456");
		// The buy page's headings: for sale, someone else's building, someone else's place.
		std::vector<const char*> titles = {""};
		if (std::string(page.page) == "Tab7")
			titles = {"%GamePlay_NotOwnedTab%", "%GamePlay_OthersBuildingTab%", "%GamePlay_OthersPlaceTab%"};
		TextNode* title = nodeCast<TextNode>(tab->findChildByNameId(id("Title"), 1));
		for (const char* heading : titles)
		{
			if (!*heading)
				continue;
			ASSERT_NE(nullptr, title) << page.page;
			title->setText(core::stringw(heading));
			expectTextsInTheirBounds(tab, std::string(page.page) + " titled " + heading);
		}
		for (const GBuildingConfiguration* type : shippedTypes())
			for (const char* hint : page.hints)
			{
				if (page.emptyPlaces != (type->Level <= 0))
					continue;
				const std::string context = typeName(type) + " on " + page.page + " with " + hint;
				hintText->setText(core::stringw(hint));
				screen->updateBuildingInfo(info, type, building, true);
				expectTextsInTheirBounds(tab, context);
				expectApart(tab, panelArea(), context);
			}
	}
	// The player's own building of each type, on its page and on a buyer's offer for it: the line of
	// its name says what it is worth, the longer line.
	// A copy: the building's own record is freed by the types it wears next.
	const CRefHolder<GBuildingConfiguration> was = adoptRef(new GBuildingConfiguration(*building->getType()));
	const bool wasOwned = building->isOwnedByThePlayer();
	building->setOwned(true);
	for (const char* page : {"Tab6", "Tab9"})
	{
		BaseNode* tab = node((std::string("InternalGamePlayScene/GameMenu/ActionsTabScene/") + page).c_str());
		BaseNode* info = tab ? tab->findChildByNameId(id("BuildingInfoNode"), 1) : nullptr;
		ASSERT_TRUE(info) << page;
		for (const GBuildingConfiguration* type : shippedTypes())
		{
			if (type->Level <= 0)
				continue;
			const std::string context = "the player's own " + typeName(type) + " on " + page;
			building->setType(type, false);
			screen->updateBuildingInfo(info, building->getType(), building, true);
			ASSERT_NE(std::string::npos,
				text(nodeCast<TextNode>(info->findChildByNameId(id("NameText"), 1))->getText()).find("worth"))
				<< context;
			expectTextsInTheirBounds(info, context);
			expectApart(info, panelArea(), context);
		}
	}
	building->setType(was.get(), false);
	building->setOwned(wasOwned);
}

// The player's own building of every type up for sale: its page shows the Cancel-sale button whole,
// apart from the other buttons of its panel, the page's lines and the building's block.
TEST_F(ShippedTextsGame, EveryTypeUpForSaleShowsItsCancelSaleButtonWhole)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* building = this->building("Place3");
	ASSERT_NE(nullptr, building);
	select(building);
	BaseNode* tab = node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab6");
	TextNode* hintText = nodeCast<TextNode>(node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab6/HintText"));
	ASSERT_TRUE(tab && hintText);
	// A copy: the building's own record is freed by the types it wears next.
	const CRefHolder<GBuildingConfiguration> was = adoptRef(new GBuildingConfiguration(*building->getType()));
	const bool wasOwned = building->isOwnedByThePlayer();
	building->setOwned(true);
	u32 pages = 0;
	for (const GBuildingConfiguration* type : shippedTypes())
	{
		if (type->Level <= 0)
			continue;
		const std::string kind = typeName(type);
		building->setType(type, false);
		building->setAlertIcon(GBuildingNode::ALERT_NONE);
		building->setForSale(true);
		screen->updateOwnedBuildingTab();
		BaseNode* panel = nullptr;
		for (const char* name : {"HotelButtonsNode", "JoyButtonsNode", "CustomServiceButtonsNode"})
		{
			BaseNode* each = tab->findChildByNameId(id(name), 1);
			if (each && each->isVisible())
				panel = each;
		}
		ASSERT_NE(nullptr, panel) << kind;
		const ControlNode* sell = nodeCast<ControlNode>(panel->findChildByNameId(id("SellButton"), 1));
		ASSERT_TRUE(sell && sell->isVisible()) << kind;
		EXPECT_EQ(id("Game_UnSellButton"), sell->getTemplateName()) << kind;
		++pages;
		for (const char* hint : {"%Hint_BuildingUnSellButton%", "%Hint_BuildingTabForSale%"})
		{
			const std::string context = kind + " for sale with " + hint;
			hintText->setText(core::stringw(hint));
			expectTextsInTheirBounds(tab, context);
			// The page's lines and block, and the buttons of its panel (the walk of a page stops at a panel).
			std::vector<SShown> things;
			collectShown(tab, things);
			collectShown(panel, things);
			for (size_t i = 0; i < things.size(); ++i)
			{
				EXPECT_TRUE(inside(things[i].area, panelArea())) << context << ": " << things[i].what;
				for (size_t j = i + 1; j < things.size(); ++j)
					EXPECT_FALSE(overlap(things[i].area, things[j].area))
						<< context << ": " << things[i].what << " at " << describe(things[i].area) << " meets "
						<< things[j].what << " at " << describe(things[j].area);
			}
		}
	}
	EXPECT_GE(pages, 10u);
	building->setForSale(false);
	building->setType(was.get(), false);
	building->setOwned(wasOwned);
}

// The three build pages, before and while each of their items is pointed at: the type's name and
// price, figures, description and an attraction's kind stay clear of each other and on the panel.
TEST_F(ShippedTextsGame, TheBuildPagesShowEveryPointedTypeWhole)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* place = building("Place2");
	ASSERT_NE(nullptr, place);
	select(place);
	const struct
	{
		s32 kind;
		const char* page;
	} pages[] = {{0, "Tab1"}, {1, "Tab2"}, {2, "Tab3"}};
	for (const auto& page : pages)
	{
		BaseNode* tab = node((std::string("InternalGamePlayScene/GameMenu/ActionsTabScene/") + page.page).c_str());
		ASSERT_NE(nullptr, tab) << page.page;
		screen->updateBuildTabHint(page.kind, tab, nullptr, place);
		expectApart(tab, panelArea(), std::string(page.page) + " before a pointer");
		const gbuildlists::STable& items = gbuildlists::table(static_cast<u32>(page.kind));
		ASSERT_GT(items.count, 0u);
		for (u32 i = 0; i < items.count; ++i)
		{
			const GBuildingConfiguration* type = game->getBuildings()->getBuilding(id(items.entries[i].type));
			ASSERT_NE(nullptr, type) << items.entries[i].type;
			const std::string context = std::string(items.entries[i].type) + " pointed at on " + page.page;
			screen->updateBuildTabHint(page.kind, tab, type, place);
			expectTextsInTheirBounds(tab, context);
			expectApart(tab, panelArea(), context);
		}
	}
}

// Every build list's tile names its type between the rule under the picture and the tile's wooden edge,
// clear of the edge and its rounded corners.
TEST_F(ShippedTextsGame, EveryBuildTilesNameStaysWithinItsTilesEdge)
{
	ASSERT_TRUE(loadScreen());
	const TemplateCollectionNode* templates =
		nodeCast<TemplateCollectionNode>(game->getSceneManager()->getTemplateCollectionNode());
	ASSERT_NE(nullptr, templates);
	u32 tiles = 0;
	for (u32 kind = 0; kind < 3; ++kind)
	{
		const gbuildlists::STable& items = gbuildlists::table(kind);
		for (u32 i = 0; i < items.count; ++i)
		{
			const std::string name = std::string("BuildButton") + items.entries[i].type;
			const BaseNode* look = templates->getTemplate(id(name.c_str()));
			ASSERT_NE(nullptr, look) << name;
			// A tile of the look on the screen, where its name is translated.
			const CRefHolder<BaseNode> tile = adoptRef(look->clone(nullptr, game->getSceneManager()));
			screen->addChild(tile.get());
			TextNode* label = nodeCast<TextNode>(tile->findChildByNameId(id("Label"), 1));
			ASSERT_NE(nullptr, label) << name;
			label->setTranslated(true);
			Rect ink;
			ASSERT_TRUE(inkOf(label, ink)) << name << " shows no name";
			// The face's edge is 3 pixels wide, its inner side at 3.5 from the tile's; its corners round
			// with a radius of 12, which leaves 8 pixels clear at the name's height. The line's box ends
			// where its descenders do, and stays 1.5 pixels clear of the edge; its top, which holds the
			// space above the letters, stays below the picture's frame (at 77).
			const core::vector2df origin = toScreen(tile.get(), core::vector2df(0.f, 0.f));
			const Rect clear(origin.X + 8.f, origin.Y + 77.f, origin.X + tile->getBounds().X - 8.f, origin.Y + 94.f);
			EXPECT_TRUE(inside(ink, clear)) << name << ": \"" << gameplaytest::text(label->getDisplayText()) << "\" at "
											<< describe(ink) << " leaves " << describe(clear);
			screen->removeChild(tile.get());
			++tiles;
		}
	}
	EXPECT_GE(tiles, 15u);
}

// Over every building look of the map: the look (its ground, and its building as the staged summer and
// snowy pictures draw it) lies clear of the place's labels (its luck and its level's stars), and a
// money letter with a large amount clear of the stars and the luck.
TEST_F(ShippedTextsGame, TheLabelsAndLettersOverEveryBuildingLookStayClearOfIt)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	const CRefHolder<BaseNode> templates = load<BaseNode>("levels/common/TemplateCollection.oscn");
	ASSERT_TRUE(templates);
	ISceneManager* manager = screen->getSceneManager();
	const BaseNode* smileLook = templates->findChildByNameId(id("SmileIcon"), 1);
	const BaseNode* letterLook = templates->findChildByNameId(id("MoneyLetter"), 1);
	ASSERT_TRUE(smileLook && letterLook);
	const CRefHolder<BaseNode> smile = adoptRef(smileLook->clone(nullptr, manager));
	const CRefHolder<BaseNode> letter = adoptRef(letterLook->clone(nullptr, manager));
	TextNode* luck = nodeCast<TextNode>(smile.get());
	TextNode* amount = nodeCast<TextNode>(letter->findChildByNameId(id("Text"), 1));
	ASSERT_TRUE(luck && amount);
	luck->setText(L"+15%");
	amount->setText(L"$15,100");
	Rect luckInk, amountInk, envelope, dial;
	ASSERT_TRUE(inkOf(luck, luckInk));
	ASSERT_TRUE(inkOf(amount, amountInk));
	const BaseNode* face = smile->findChildByNameId(id("Face"), 1);
	const BaseNode* envelopeSprite = letter->findChildByNameId(id("Envelope"), 1);
	const BaseNode* progress = letter->findChildByNameId(id("Progress"), 1);
	ASSERT_TRUE(face && envelopeSprite && progress);
	const std::vector<std::pair<std::string, Rect>> labels = {{"the luck \"+15%\"", luckInk},
		{"the luck's face", boundsOf(face)}};
	const std::vector<std::pair<std::string, Rect>> letterParts = {{"the letter's amount", amountInk},
		{"the envelope", boundsOf(envelopeSprite)}, {"the letter's dial", boundsOf(progress)}};
	for (const auto& part : letterParts)
		for (const auto& label : labels)
			EXPECT_FALSE(overlap(part.second, label.second))
				<< part.first << " at " << describe(part.second) << " over " << label.first << " at "
				<< describe(label.second);
	u32 looks = 0;
	const std::map<std::string, std::pair<std::string, std::string>> bodies = stagedlook::bodyPictures();
	const core::array<BaseNode*>& kinds = templates->getChildren();
	for (u32 i = 0; i < kinds.size(); ++i)
	{
		const BaseNode* body = kinds[i]->findChildByNameId(id("Body"), 1);
		if (!body || !game->getBuildings()->getBuilding(kinds[i]->getNameId()))
			continue;
		++looks;
		const std::string kind = kinds[i]->getName().c_str();
		// Every picture of the look: the ground it stands on, and the building as its summer and snowy
		// pictures draw it over the body's frame.
		std::vector<std::pair<std::string, Rect>> pictures;
		for (u32 k = 0; k < kinds[i]->getChildren().size(); ++k)
			if (const SpriteNode* picture = nodeCast<SpriteNode>(kinds[i]->getChildren()[k]))
			{
				const Rect frame = moved(boundsOf(picture), -toScreen(kinds[i], core::vector2df(0.f, 0.f)));
				if (picture != body)
				{
					pictures.push_back({picture->getName().c_str(), frame});
					continue;
				}
				const auto named = bodies.find(kind);
				ASSERT_NE(bodies.end(), named) << kind << ": no body picture in the template";
				for (const std::string& look : {named->second.first, named->second.second})
				{
					const stagedlook::SOpaque drawn = stagedlook::measure(look);
					ASSERT_TRUE(drawn.any) << look << " draws nothing or is not staged";
					pictures.push_back({"building " + look, stagedlook::drawnIn(drawn, frame, picture->getScale())});
				}
			}
		ASSERT_GE(pictures.size(), 2u) << kind;
		std::vector<std::pair<std::string, Rect>> over = labels;
		if (const BaseNode* stars = kinds[i]->findChildByNameId(id("StarIcons"), 1))
		{
			Rect area;
			ASSERT_TRUE(extentOf(stars, core::vector2df(0.f, 0.f), area));
			over.push_back({"the stars", area});
			for (const auto& part : letterParts)
				EXPECT_FALSE(overlap(part.second, area))
					<< kind << ": " << part.first << " at " << describe(part.second) << " over the stars at "
					<< describe(area);
		}
		for (const auto& look : pictures)
			for (const auto& label : over)
				EXPECT_FALSE(overlap(look.second, label.second))
					<< kind << ": the look's " << look.first << " at " << describe(look.second) << " under "
					<< label.first << " at " << describe(label.second);
	}
	EXPECT_GE(looks, 28u);
}

// The owned page of every attraction: its command buttons stand one under the other, without the
// gap of a hidden one, centred beside its feature buttons and clear of the panel's border.
TEST_F(ShippedTextsGame, AnAttractionsCommandButtonsStandTogetherOffThePanelsBorder)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* building = this->building("Place2");
	ASSERT_NE(nullptr, building);
	select(building);
	BaseNode* column = node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab6/JoyButtonsNode");
	ASSERT_NE(nullptr, column);
	u32 pages = 0;
	for (const GBuildingConfiguration* type : shippedTypes())
	{
		if (type->Type != 1 && type->Type != 2)
			continue;
		++pages;
		const std::string kind = typeName(type);
		building->setType(type, false);
		ASSERT_TRUE(building->isWorking()) << kind;
		screen->updateOwnedBuildingTab();
		ASSERT_TRUE(column->isVisible()) << kind;
		std::vector<Rect> buttons;
		for (const char* name : {"DestroyButton", "SellButton", "CleanButton"})
		{
			const ControlNode* button = nodeCast<ControlNode>(column->findChildByNameId(id(name), 1));
			ASSERT_NE(nullptr, button) << name;
			Rect look;
			if (button->isVisible() && lookOf(button, look))
				buttons.push_back(look);
		}
		ASSERT_FALSE(buttons.empty()) << kind << ": a Demolish button at least";
		EXPECT_GE(buttons.front().UpperLeftCorner.Y, panelArea().UpperLeftCorner.Y + 8.f)
			<< kind << ": the first button at " << describe(buttons.front()) << " on the panel's border";
		for (size_t i = 1; i < buttons.size(); ++i)
			EXPECT_NEAR(buttons[i - 1].LowerRightCorner.Y + 8.f, buttons[i].UpperLeftCorner.Y, 0.5f)
				<< kind << ": a gap between " << describe(buttons[i - 1]) << " and " << describe(buttons[i]);
		// Beside the feature buttons' band, as high above its middle as below.
		const BaseNode* feature = column->findChildByNameId(id("ActiveFeature1Button"), 1);
		ASSERT_NE(nullptr, feature);
		const Rect band = boundsOf(feature);
		const f32 middle = (buttons.front().UpperLeftCorner.Y + buttons.back().LowerRightCorner.Y) / 2.f;
		EXPECT_NEAR(band.getCenter().Y, middle, 1.f) << kind << ": the column off the feature buttons' middle";
	}
	EXPECT_GE(pages, 5u);
}

// A work's bar over a building stands clear of the building's level stars, on every building type.
TEST_F(ShippedTextsGame, AWorksBarLeavesTheBuildingsStarsInSight)
{
	const CRefHolder<BaseNode> templates = load<BaseNode>("levels/common/TemplateCollection.oscn");
	ASSERT_TRUE(templates);
	const BaseNode* bar = templates->findChildByNameId(id("ProgressBarOverBuilding"), 1);
	ASSERT_NE(nullptr, bar);
	const Rect barArea(bar->getPosition().X, bar->getPosition().Y, bar->getPosition().X + bar->getBounds().X,
		bar->getPosition().Y + bar->getBounds().Y);
	u32 withStars = 0;
	const core::array<BaseNode*>& kinds = templates->getChildren();
	for (u32 i = 0; i < kinds.size(); ++i)
	{
		const BaseNode* stars = kinds[i]->findChildByNameId(id("StarIcons"), 1);
		if (!stars)
			continue;
		++withStars;
		const core::vector3df& at = stars->getPosition();
		const Rect starsArea(at.X, at.Y, at.X + stars->getBounds().X, at.Y + stars->getBounds().Y);
		EXPECT_FALSE(overlap(barArea, starsArea)) << kinds[i]->getName().c_str() << ": the bar " << describe(barArea)
												  << " over the stars " << describe(starsArea);
	}
	EXPECT_GE(withStars, 6u);
}

// The cost tooltip over each item of each build list, for every type: whole on the screen and off
// the page's hint, which says what the item builds.
TEST_F(ShippedTextsGame, TheBuildListsCostTooltipLeavesThePagesHintReadable)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* place = building("Place2");
	ASSERT_NE(nullptr, place);
	const struct
	{
		s32 kind;
		const char* page;
		const char* list;
	} lists[] = {{0, "Tab1", "HotelsBuildList"}, {1, "Tab2", "FactoriesBuildList"}, {2, "Tab3", "JoysBuildList"}};
	BaseNode* tooltip = node("InternalGamePlayScene/GameMenu/MaterialsWorkersTooltipNode");
	ASSERT_NE(nullptr, tooltip);
	for (const GBuildingConfiguration* type : shippedTypes())
		for (const auto& entry : lists)
		{
			const std::string context = std::string(typeName(type)) + " on " + entry.page;
			BaseNode* tab = node((std::string("InternalGamePlayScene/GameMenu/ActionsTabScene/") + entry.page).c_str());
			ASSERT_NE(nullptr, tab) << context;
			ListNode* list = nodeCast<ListNode>(tab->findChildByNameId(id(entry.list), 1));
			ASSERT_NE(nullptr, list) << context;
			screen->updateBuildTabHint(entry.kind, tab, type, place);
			// The cost tooltip over each item, as a hover puts it.
			for (s32 item = 0; item < static_cast<s32>(list->getItemCount()); ++item)
			{
				const core::vector3df at(list->getPosition().X + list->getElementPosition(item).X, 632.f, 21.f);
				screen->showMaterialsWorkersTooltip(at, type->DisplayName, 1234, 56);
				expectTooltipWhole(tooltip, context + " item " + std::to_string(item));
				const TextNode* hint = nodeCast<TextNode>(tab->findChildByNameId(id("HintText"), 1));
				Rect ink;
				ASSERT_TRUE(hint && inkOf(hint, ink)) << context;
				EXPECT_FALSE(overlap(ink, boundsOf(tooltip->findChildByNameId(id("Bg"), 1))))
					<< context << ": the tooltip covers the page's hint " << describe(ink);
			}
		}
}

TEST_F(ShippedTextsGame, TooltipsShowWholeAmountsInsideTheScreen)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	// Over a building of each shipped type, owned and not. An empty place and the buildings that
	// neither house guests nor earn by serving them have no income or guests to tell: they show no
	// tooltip; every other type shows its own.
	const std::set<std::string> silent = {"BuildingPlace", "Cafe", "PRAgency", "AquaPark", "TruckStation", "Statue",
		"Garden", "Memorial", "REAgency"};
	GBuildingNode* building = this->building("Place3");
	ASSERT_NE(nullptr, building);
	BaseNode* ownedTip = node("InternalGamePlayScene/GameMenu/IncomeGuestsInfoNode");
	BaseNode* saleTip = node("InternalGamePlayScene/GameMenu/GuestsInfoNode");
	ASSERT_TRUE(ownedTip && saleTip);
	u32 shown = 0;
	for (const GBuildingConfiguration* type : shippedTypes())
		for (const bool owned : {true, false})
		{
			const std::string context = typeName(type) + (owned ? " owned" : " for sale");
			building->setOwned(owned);
			ownedTip->setVisible(false);
			saleTip->setVisible(false);
			screen->showBuildingTooltip(type, building);
			BaseNode* tooltip = owned ? ownedTip : saleTip;
			BaseNode* other = owned ? saleTip : ownedTip;
			EXPECT_FALSE(other->isVisible()) << context << ": the other tooltip shows";
			if (silent.count(typeName(type)))
			{
				EXPECT_FALSE(tooltip->isVisible()) << context << ": a tooltip with nothing to tell";
				continue;
			}
			++shown;
			expectTooltipWhole(tooltip, context);
		}
	EXPECT_EQ(2 * (shippedTypes().size() - silent.size()), shown) << "a silent type is not shipped";

	// The buy and sell buttons' price, however far right their page puts them.
	select(building);
	building->setOwned(false);
	BaseNode* buy = node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab7/BuyButton");
	ASSERT_NE(nullptr, buy);
	building->setForSale(true);
	EXPECT_TRUE(hover(buy));
	expectTooltipWhole(node("InternalGamePlayScene/GameMenu/MoneyInfoNode"), "the buy button's price");
	// A building its owner does not sell has no price to pay.
	building->setForSale(false);
	unhover(buy);
	EXPECT_TRUE(hover(buy));
	EXPECT_FALSE(node("InternalGamePlayScene/GameMenu/MoneyInfoNode")->isVisible()) << "a price of what is not sold";
}

// The tutorial window with every hint text the game ships: the text stays above the buttons, and
// the buttons on the window's paper.
TEST_F(ShippedTextsGame, EveryTutorialHintFitsItsWindow)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	// The window a tutorial shows its hints in, as the screen's tutorial makes it.
	const CRefHolder<GTutorialController> tutorial = adoptRef(
		new GTutorialController(node("InternalGamePlayScene"), game->getSceneManager()->getTemplateCollectionNode()));
	BaseNode* window = tutorial->getWindow();
	ASSERT_NE(nullptr, window);
	window->setVisible(true);
	TextNode* words = nodeCast<TextNode>(window->findChildByNameId(id("Text"), 1));
	ASSERT_NE(nullptr, words);
	const BaseNode* paper = words->findChildByNameId(id("PaperBg"), 1);
	ASSERT_NE(nullptr, paper);
	// The map's and the shop's tutorials, the first levels' (the game's tutorial levels) and any other
	// level's that ships one: each must be there and hold hints.
	std::vector<std::string> files = {"scenes/MapTutorial1.xml", "scenes/MapTutorial2.xml", "scenes/ShopTutorial1.xml",
		"scenes/ShopTutorial2.xml", "levels/level1/Tutorial.xml", "levels/level2/Tutorial.xml",
		"levels/level3/Tutorial.xml"};
	for (const std::string& folder : levelFolders())
		if (std::find(files.begin(), files.end(), folder + "Tutorial.xml") == files.end() &&
			std::filesystem::exists(std::string(QB_STAGE_DIR) + "/assets/" + folder + "Tutorial.xml"))
			files.push_back(folder + "Tutorial.xml");
	const auto expectFits = [&](const std::string& shown, const std::string& context)
	{
		words->setText(core::stringw(shown.c_str()));
		for (const char* name : {"SkipTutorialButton", "Button"})
		{
			BaseNode* button = window->findChildByNameId(id(name), 1);
			ASSERT_NE(nullptr, button) << name;
			button->setVisible(true);
			Rect look;
			ASSERT_TRUE(lookOf(nodeCast<ControlNode>(button), look)) << name;
			EXPECT_TRUE(inside(look, shrunk(boundsOf(paper), 6.f)))
				<< context << ": " << name << " at " << describe(look) << " leaves the paper "
				<< describe(boundsOf(paper));
		}
		expectTextsInTheirBounds(window, context);
		expectApart(window, shrunk(boundsOf(paper), 6.f), context);
	};
	u32 texts = 0;
	for (const std::string& file : files)
	{
		std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/" + file);
		ASSERT_TRUE(in.is_open()) << file << " is not shipped";
		const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		ASSERT_FALSE(in.bad()) << file;
		// The hint's text, its words for a page that shows already and for the way back to one.
		const std::regex text("<(?:PageShown|WayBack)?Text Value=\"([^\"]+)\"");
		const u32 before = texts;
		for (std::sregex_iterator at(body.begin(), body.end(), text), end; at != end; ++at)
		{
			++texts;
			ASSERT_NO_FATAL_FAILURE(expectFits((*at)[1].str(), file + " " + (*at)[1].str()));
		}
		EXPECT_GE(texts - before, 2u) << file << " holds no hints";
	}
	EXPECT_GE(texts, 20u);
	// The lines a running hint's box shows in its text's place while its page holds its target back; a line
	// about a building's answer with the longest name a building has.
	CDictionary* dictionary = device->getDictionary();
	core::stringw longest;
	{
		std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/levels/common/BuildingsConfiguration.xml");
		ASSERT_TRUE(in.is_open());
		const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		const std::regex name("<string Name=\"DisplayName\" Value=\"([^\"]+)\"");
		for (std::sregex_iterator at(body.begin(), body.end(), name), end; at != end; ++at)
		{
			const core::stringw shown = dictionary->getText((*at)[1].str().c_str());
			if (shown.size() > longest.size())
				longest = shown;
		}
	}
	ASSERT_GT(longest.size(), 8u);
	for (const wchar_t* line : GTutorialController::getWayLines())
	{
		std::string key(core::stringc(line).c_str());
		if (GTutorialWay::namesABuilding(line))
			key = core::stringc(dictionary->format(key.substr(1, key.size() - 2).c_str(), longest, L"", L"", L""))
					  .c_str();
		ASSERT_NO_FATAL_FAILURE(expectFits(key, "the way's line " + key));
	}
}

// Where a tutorial arrow draws: its 48x64 picture hangs from its tip (24, 60), turned about the tip.
Rect arrowArea(f32 x, f32 y, f32 degrees)
{
	const f32 a = degrees * core::DEGTORAD;
	Rect area;
	bool first = true;
	for (const core::vector2df& corner : {core::vector2df(-24.f, -60.f), core::vector2df(24.f, -60.f),
			 core::vector2df(-24.f, 4.f), core::vector2df(24.f, 4.f)})
	{
		const core::vector2df at(x + corner.X * std::cos(a) - corner.Y * std::sin(a),
			y + corner.X * std::sin(a) + corner.Y * std::cos(a));
		if (first)
			area = Rect(at, at);
		else
			area.addInternalPoint(at);
		first = false;
	}
	return area;
}

// A tutorial's arrow element: its position and, when given, its rotation.
const std::regex& arrowElement()
{
	static const std::regex element("<Arrow Position=\"([-0-9.]+);([-0-9.]+);[-0-9.]+\"(?: Rotation=\"([-0-9.]+)\")?");
	return element;
}
Rect arrowArea(const std::smatch& arrow)
{
	return arrowArea(std::stof(arrow[1]), std::stof(arrow[2]), arrow[3].matched ? std::stof(arrow[3]) : 0.f);
}

// Everything a window draws, as one box.
Rect drawnBox(const BaseNode* window)
{
	std::vector<SShown> parts;
	collectDrawn(window, parts);
	if (parts.empty())
		return Rect();
	Rect box = parts[0].area;
	for (const SShown& part : parts)
	{
		box.addInternalPoint(part.area.UpperLeftCorner);
		box.addInternalPoint(part.area.LowerRightCorner);
	}
	return box;
}

// Every arrow of the levels' tutorials points at its target without hiding a sign or a label of the
// map (a sale's price, a place's luck, a hotel's stars) or a page's title on the panel.
TEST_F(ShippedTextsGame, TheTutorialArrowsHideNoSignOrTitle)
{
	const CRefHolder<BaseNode> templates = load<BaseNode>("levels/common/TemplateCollection.oscn");
	ASSERT_TRUE(templates);
	std::vector<std::pair<std::string, Rect>> signs;
	for (const char* name : {"SmileIcon", "ForSaleNode"})
	{
		const BaseNode* sign = templates->findChildByNameId(id(name), 1);
		ASSERT_NE(nullptr, sign) << name;
		Rect area;
		ASSERT_TRUE(extentOf(sign, core::vector2df(0.f, 0.f), area)) << name;
		signs.push_back({name, area});
	}
	const BaseNode* stars = templates->findChildByNameId(id("Camping1"), 1)->findChildByNameId(id("StarIcons"), 1);
	ASSERT_NE(nullptr, stars);
	Rect starsArea;
	ASSERT_TRUE(extentOf(stars, core::vector2df(0.f, 0.f), starsArea));
	signs.push_back({"StarIcons", starsArea});

	u32 arrows = 0;
	u32 tutorials = 0;
	for (const std::string& folder : levelFolders())
	{
		std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/" + folder + "Tutorial.xml");
		// Only the first levels teach; the others ship no tutorial.
		if (!in)
			continue;
		++tutorials;
		SCOPED_TRACE(folder);
		const std::string tutorial((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		ASSERT_TRUE(loadScreen(folder.c_str(), (folder + "Level.oscn").c_str()));
		playPastObjectives();
		// The pages' titles.
		std::vector<std::pair<std::string, Rect>> covered;
		for (int tab = 1; tab <= 10; ++tab)
		{
			const std::string path = "InternalGamePlayScene/GameMenu/ActionsTabScene/Tab" + std::to_string(tab);
			const TextNode* title = nodeCast<TextNode>(node((path + "/Title").c_str()));
			ASSERT_NE(nullptr, title) << path;
			Rect ink;
			if (inkOf(title, ink))
				covered.push_back({path + " \"" + gameplaytest::text(title->getDisplayText()) + "\"", ink});
		}
		for (GBuildingNode* building : levelBuildings())
			for (const auto& sign : signs)
				covered.push_back({std::string(building->getName().c_str()) + " " + sign.first,
					moved(sign.second, boundsOf(building).UpperLeftCorner)});
		for (std::sregex_iterator at(tutorial.begin(), tutorial.end(), arrowElement()), end; at != end; ++at)
		{
			++arrows;
			const Rect area = arrowArea(*at);
			EXPECT_TRUE(inside(area, screenArea())) << (*at)[0] << " at " << describe(area);
			for (const auto& thing : covered)
				EXPECT_FALSE(overlap(area, thing.second)) << (*at)[0] << " at " << describe(area) << " over "
														  << thing.first << " at " << describe(thing.second);
		}
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
	EXPECT_GE(tutorials, 3u) << "the first three levels' tutorials";
	EXPECT_GE(arrows, 10u);
}

// While the clock runs the player may buy a building that was someone else's before any box shows, so
// no box of the levels' tutorials tells them that a building is not theirs now.
TEST_F(ShippedTextsGame, NoLevelTutorialBoxSaysABuildingIsNotThePlayersNow)
{
	static const std::wregex notYours(L"(is|are)( still)? not yours|(isn't|aren't) yours|not yours yet");
	u32 boxes = 0;
	for (const std::string& folder : levelFolders())
	{
		std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/" + folder + "Tutorial.xml");
		if (!in.is_open())
			continue;
		const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		// The hint's text, and its words for a page that shows already.
		const std::regex text("<(?:PageShown)?Text Value=\"([^\"]+)\"");
		for (std::sregex_iterator at(body.begin(), body.end(), text), end; at != end; ++at, ++boxes)
		{
			const core::stringw said = device->getDictionary()->translate(core::stringw((*at)[1].str().c_str()));
			EXPECT_FALSE(std::regex_search(std::wstring(said.c_str()), notYours))
				<< folder << " " << (*at)[1].str() << " says a building is not the player's";
		}
	}
	EXPECT_GE(boxes, 20u);
}

// While the clock runs under a hint, the building its arrow points at may break down, get dirty, have
// its guests wait, get a letter or a bid: the arrow hides none of the signs that then wait for the
// player on it (the flourish of a feature's income aside, which flies off at once).
TEST_F(ShippedTextsGame, TheArrowOfAHintThatLeavesTheLevelRunningHidesNoAlertOfItsBuilding)
{
	const CRefHolder<BaseNode> templates = load<BaseNode>("levels/common/TemplateCollection.oscn");
	ASSERT_TRUE(templates);
	std::vector<std::pair<std::string, Rect>> signs;
	ASSERT_NO_FATAL_FAILURE(collectSigns(templates.get(), signs));
	signs.erase(std::remove_if(signs.begin(), signs.end(), [](const auto& sign) { return sign.first == "MoneyStar"; }),
		signs.end());
	const std::regex hintElement("<Hint([^>]*)>([\\s\\S]*?)</Hint>");
	u32 pointedAtBuildings = 0;
	for (const std::string& folder : levelFolders())
	{
		std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/" + folder + "Tutorial.xml");
		if (!in)
			continue;
		SCOPED_TRACE(folder);
		const std::string tutorial((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		ASSERT_TRUE(loadScreen(folder.c_str(), (folder + "Level.oscn").c_str()));
		playPastObjectives();
		for (std::sregex_iterator hint(tutorial.begin(), tutorial.end(), hintElement), end; hint != end; ++hint)
		{
			const std::string body = (*hint)[2];
			if (body.find("Type=\"GeneratePauseRequest\"") != std::string::npos)
				continue;
			for (std::sregex_iterator at(body.begin(), body.end(), arrowElement()); at != end; ++at)
			{
				const core::vector2df tip(std::stof((*at)[1]), std::stof((*at)[2]));
				const Rect area = arrowArea(*at);
				for (GBuildingNode* building : levelBuildings())
				{
					const Rect place = boundsOf(building);
					if (!place.isPointInside(tip) || !building->getType() || building->getType()->Level == 0)
						continue;
					++pointedAtBuildings;
					for (const auto& sign : signs)
					{
						const Rect shown = moved(sign.second, place.UpperLeftCorner);
						EXPECT_FALSE(overlap(area, shown))
							<< (*at)[0] << " at " << describe(area) << " over " << building->getName().c_str() << " "
							<< sign.first << " at " << describe(shown);
					}
				}
			}
		}
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
	EXPECT_GE(pointedAtBuildings, 1u) << "no running hint points at a building";
}

// A hint that leaves the level running stands over a street the player keeps on playing: wherever
// the controller lays its window, at the screen's size, it hides no place, no building any type can
// stand there in (its staged picture, as the building looks test measures it), no sign or alert of a
// place, not the goals board, and neither its own arrows nor the controls and lists its actions wait for. A tip's
// window comes up whenever a building of the street calls for it, so it keeps clear of every place alike.
TEST_F(ShippedTextsGame, TheBoxesThatLeaveTheLevelRunningHideNothingTheyMayBeAbout)
{
	const CRefHolder<BaseNode> templates = load<BaseNode>("levels/common/TemplateCollection.oscn");
	ASSERT_TRUE(templates);
	std::vector<std::pair<std::string, Rect>> signs;
	ASSERT_NO_FATAL_FAILURE(collectSigns(templates.get(), signs));
	const std::map<std::string, std::pair<std::string, std::string>> looks = stagedlook::bodyPictures();
	ASSERT_GE(looks.size(), 27u);
	std::map<std::string, stagedlook::SOpaque> pictures;

	const std::regex hintElement("<Hint([^>]*)>([\\s\\S]*?)</Hint>");
	const std::regex controls("Controls=\"([A-Za-z0-9_]+)\"");
	const std::regex list("List=\"([A-Za-z0-9_]+)\"");
	u32 running = 0, tips = 0, tutorials = 0;
	for (const std::string& folder : levelFolders())
	{
		std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/" + folder + "Tutorial.xml");
		if (!in)
			continue;
		++tutorials;
		SCOPED_TRACE(folder);
		const std::string tutorial((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		ASSERT_TRUE(loadScreen(folder.c_str(), (folder + "Level.oscn").c_str()));
		playPastObjectives();
		BaseNode* owner = node("InternalGamePlayScene");
		ASSERT_NE(nullptr, owner);
		std::vector<std::pair<std::string, Rect>> everywhere;
		ASSERT_NO_FATAL_FAILURE(collectStreet(signs, looks, pictures, everywhere));
		// The goals the player plays for, on their board over the street.
		const BaseNode* goals = node("InternalGamePlayScene/GameMenu/GoalsBoard");
		ASSERT_NE(nullptr, goals);
		everywhere.push_back({"the goals board", drawnRect(goals)});

		for (std::sregex_iterator at(tutorial.begin(), tutorial.end(), hintElement), end; at != end; ++at)
		{
			const std::string hint = (*at)[0];
			const std::string body = (*at)[2];
			if (body.find("Type=\"GeneratePauseRequest\"") != std::string::npos ||
				body.find("<Text ") == std::string::npos)
				continue;
			++running;
			tips += (*at)[1].str().find("Tip=\"true\"") != std::string::npos ? 1 : 0;
			std::smatch said;
			std::regex_search(body, said, std::regex("<Text Value=\"([^\"]+)\""));
			const std::string context = folder + " " + said[1].str();

			// The window as the controller shows this hint over the screen.
			write("boxes/Hint.xml", "<Tutorial>" + hint + "</Tutorial>");
			const CRefHolder<IXMLReader> reader = adoptRef(device->getFileSystem()->createXMLReader("boxes/Hint.xml"));
			const CRefHolder<GTutorialController> controller =
				adoptRef(new GTutorialController(owner, game->getSceneManager()->getTemplateCollectionNode()));
			ASSERT_TRUE(controller->load(reader.get(), nullptr)) << context;
			controller->start();
			BaseNode* window = controller->getWindow();
			ASSERT_TRUE(window && window->isVisible()) << context;
			const Rect box = drawnBox(window);
			ASSERT_FALSE(box.getArea() <= 0.f) << context << ": the box draws nothing";
			controller->stop();

			// What it points at and what it waits for.
			std::vector<std::pair<std::string, Rect>> targets;
			for (std::sregex_iterator arrow(body.begin(), body.end(), arrowElement()); arrow != end; ++arrow)
				targets.push_back({"its arrow " + (*arrow)[0].str(), arrowArea(*arrow)});
			std::smatch named;
			if (std::regex_search(body, named, controls))
			{
				BaseNode* control = screen->findChildByNameId(id(named[1].str().c_str()), -1);
				if (!control)
					control = level->findChildByNameId(id(named[1].str().c_str()), -1);
				ASSERT_NE(nullptr, control) << context << ": no " << named[1];
				Rect look = boundsOf(control);
				lookOf(nodeCast<ControlNode>(control), look);
				targets.push_back({"the " + named[1].str() + " it waits for", look});
			}
			if (std::regex_search(body, named, list))
			{
				const BaseNode* items = screen->findChildByNameId(id(named[1].str().c_str()), -1);
				ASSERT_NE(nullptr, items) << context << ": no " << named[1];
				targets.push_back({"the " + named[1].str() + " it waits for", boundsOf(items)});
			}

			EXPECT_TRUE(inside(box, screenArea()))
				<< context << ": the box at " << describe(box) << " leaves the screen";
			for (const auto* things : {&everywhere, &targets})
				for (const auto& thing : *things)
					EXPECT_FALSE(overlap(box, thing.second)) << context << ": the box at " << describe(box) << " hides "
															 << thing.first << " at " << describe(thing.second);
		}
		ASSERT_NO_FATAL_FAILURE(leaveForTheMenu());
	}
	EXPECT_GE(tutorials, 3u) << "the first three levels' tutorials";
	EXPECT_GE(running, 12u) << "hints that leave the level running";
	// Every tip holds the clock, so that the dirt, letter or breakdown it tells of stays while it shows.
	EXPECT_EQ(0u, tips) << "tips that leave the level running";
}

// The screen's own notice comes up by itself while the level runs (on the first two levels once their
// goals are met, on the others as soon as one goal is nearly met): on every street it hides no place,
// no building any type can stand there in, no sign or alert of a place, nor the goals board, the tabs
// or the bars, and each of its texts fits its box.
TEST_F(ShippedTextsGame, TheNoticeHidesNoPlaceBuildingOrSignOnAnyLevel)
{
	const CRefHolder<BaseNode> templates = load<BaseNode>("levels/common/TemplateCollection.oscn");
	ASSERT_TRUE(templates);
	std::vector<std::pair<std::string, Rect>> signs;
	ASSERT_NO_FATAL_FAILURE(collectSigns(templates.get(), signs));
	const std::map<std::string, std::pair<std::string, std::string>> looks = stagedlook::bodyPictures();
	std::map<std::string, stagedlook::SOpaque> pictures;
	const wchar_t* const notices[] = {L"%GamePlay_CompleteHintMoney%", L"%GamePlay_CompleteHintIncome%",
		L"%GamePlay_CompleteHintWorkers%", L"%GamePlay_CompleteHintGuests%", L"%GamePlay_CompleteBlocked1Hint%",
		L"%GamePlay_CompleteBlocked2Hint%", L"%GamePlay_CompleteBlocked3Hint%"};
	const std::vector<std::string> folders = stagedlook::levelFolders();
	ASSERT_GE(folders.size(), 35u);
	for (const std::string& folder : folders)
	{
		SCOPED_TRACE(folder);
		ASSERT_TRUE(loadScreen(folder.c_str(), (folder + "Level.oscn").c_str()));
		std::vector<std::pair<std::string, Rect>> everywhere;
		ASSERT_NO_FATAL_FAILURE(collectStreet(signs, looks, pictures, everywhere));
		for (const char* path :
			{"InternalGamePlayScene/GameMenu/GoalsBoard", "InternalGamePlayScene/GameMenu/ActionsTabScene/Tab4Button",
				"InternalGamePlayScene/GameMenu/ActionsTabScene/Tab5Button",
				"InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8Button"})
		{
			const BaseNode* part = node(path);
			ASSERT_NE(nullptr, part) << path;
			everywhere.push_back({path, drawnRect(part)});
		}
		for (const char* path :
			{"InternalGamePlayScene/GameMenu/TopBar", "InternalGamePlayScene/GameMenu/ActionsTabScene"})
		{
			const BaseNode* bar = node(path);
			ASSERT_NE(nullptr, bar) << path;
			everywhere.push_back({path, boundsOf(bar)});
		}

		BaseNode* window = screen->getNoticeWindow();
		ASSERT_NE(nullptr, window);
		window->setVisible(true);
		TextNode* words = nodeCast<TextNode>(window->findChildByNameId(id("Text"), 1));
		ASSERT_NE(nullptr, words);
		for (const wchar_t* notice : notices)
		{
			words->setText(notice);
			const std::string context = folder + " " + gameplaytest::text(notice);
			expectTextsInTheirBounds(window, context);
			const Rect box = drawnBox(window);
			ASSERT_FALSE(box.getArea() <= 0.f) << "the notice draws nothing";
			EXPECT_TRUE(inside(box, screenArea())) << "the notice at " << describe(box) << " leaves the screen";
			for (const auto& thing : everywhere)
				EXPECT_FALSE(overlap(box, thing.second)) << context << ": the notice at " << describe(box) << " hides "
														 << thing.first << " at " << describe(thing.second);
		}
		window->setVisible(false);
		screen = CRefHolder<GGamePlayScene>();
		level = CRefHolder<GGameLevelScene>();
	}
}

// The top bar: the rating's stars beside its bar, not under it; the buttons at both screen edges
// keep a margin.
TEST_F(ShippedTextsGame, TheTopBarAndTheTabButtonsShowWhole)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	BaseNode* rating = node("InternalGamePlayScene/GameMenu/RatingNode");
	ASSERT_NE(nullptr, rating);
	Rect bar;
	ASSERT_TRUE(lookOf(nodeCast<ControlNode>(rating->findChildByNameId(id("ProgressBar"), 1)), bar));
	for (int i = 1; i <= 6; ++i)
	{
		const BaseNode* star = rating->findChildByNameId(id(("Star" + std::to_string(i)).c_str()), 1);
		ASSERT_NE(nullptr, star);
		EXPECT_FALSE(overlap(drawnRect(star), bar))
			<< "star " << i << " at " << describe(drawnRect(star)) << " under the bar " << describe(bar);
		EXPECT_LE(drawnRect(star).LowerRightCorner.Y, 64.f) << "star " << i << " on the bar's edge";
	}
	for (const char* path : {"InternalGamePlayScene/GameMenu/GoalsButton", "InternalGamePlayScene/GameMenu/HelpButton",
			 "InternalGamePlayScene/GameMenu/MenuButton", "InternalGamePlayScene/GameMenu/ActionsTabScene/Tab4Button",
			 "InternalGamePlayScene/GameMenu/ActionsTabScene/Tab5Button",
			 "InternalGamePlayScene/GameMenu/ActionsTabScene/Tab8Button"})
	{
		const ControlNode* button = nodeCast<ControlNode>(node(path));
		ASSERT_NE(nullptr, button) << path;
		Rect look;
		ASSERT_TRUE(lookOf(button, look)) << path;
		EXPECT_GE(look.UpperLeftCorner.X, 4.f) << path << " at " << describe(look);
		EXPECT_LE(look.LowerRightCorner.X, 1020.f) << path << " at " << describe(look);
	}
	std::vector<SShown> top;
	collectShown(node("InternalGamePlayScene/GameMenu"), top);
	for (size_t i = 0; i < top.size(); ++i)
		for (size_t j = i + 1; j < top.size(); ++j)
			// The rating bar carries its own text.
			if (top[i].area.UpperLeftCorner.Y < 72.f && top[j].area.UpperLeftCorner.Y < 72.f &&
				top[j].what.compare(0, 15, "ProgressBarText") != 0)
			{
				EXPECT_FALSE(overlap(top[i].area, top[j].area))
					<< top[i].what << " at " << describe(top[i].area) << " meets " << top[j].what << " at "
					<< describe(top[j].area);
			}
}
} // namespace

namespace
{
// The greatest (or the smallest) depth of a node and everything under it, its look included.
f32 depthReach(const BaseNode* node, bool greatest)
{
	const auto keep = [greatest](f32 a, f32 b) { return greatest ? std::max(a, b) : std::min(a, b); };
	f32 depth = node->getAbsoluteTransformation()[14];
	if (const ControlNode* control = nodeCast<ControlNode>(node))
		if (control->getTemplateRoot())
			depth = keep(depth, depthReach(control->getTemplateRoot(), greatest));
	const core::array<BaseNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
		depth = keep(depth, depthReach(children[i], greatest));
	return depth;
}
f32 deepest(const BaseNode* node)
{
	return depthReach(node, true);
}
f32 shallowest(const BaseNode* node)
{
	return depthReach(node, false);
}

// The entries of the node and everything under it, its look included, in the list's order.
std::vector<SRenderEntry> entriesOf(const RenderList& list, const BaseNode* node)
{
	std::vector<SRenderEntry> found;
	for (u32 i = 0; i < list.size(); ++i)
		for (const BaseNode* at = list[i].node; at; at = at->getParent())
			if (at == node)
			{
				found.push_back(list[i]);
				break;
			}
	return found;
}

// The screen as a frame draws it: the pictures have their pixels, so each adds its entries.
class DrawnTextsGame : public ShippedTextsGame
{
protected:
	void afterInit() override { texturing.reset(new CScopedTexturingDriver(device)); }
	void TearDown() override
	{
		texturing.reset();
		ShippedTextsGame::TearDown();
	}

	// The entries of a frame in the order the scene manager draws them: its scenes' entries sorted by
	// depth, then key. A frame drawn first brings the absolute values up to date, as it would.
	RenderList drawOrder()
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		RenderList list;
		const core::array<BaseNode*>& scenes = game->getSceneManager()->getChildren();
		for (u32 i = 0; i < scenes.size(); ++i)
			scenes[i]->collectRenderables(list);
		list.set_sorted(false);
		list.sort();
		return list;
	}

	std::unique_ptr<CScopedTexturingDriver> texturing;
};

// The notice stands over the street's buildings, signs, alerts and weather, but a tooltip the player
// points for is drawn over it and over a tutorial's box: the costs of Upgrade come up where the notice
// stands and where level 2's box telling to look at them stands. Each tooltip is shown by the screen,
// which puts it at its own depth, and is drawn after every part of both boxes.
TEST_F(DrawnTextsGame, TheTooltipsAreDrawnOverTheNoticeAndATutorialsBox)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	ASSERT_TRUE(game->getSceneManager()->isSortingEnabled());
	write("boxes/Hint.xml",
		"<Tutorial><Hint><Position Value=\"628;440;0\"/><Text Value=\"%Tutorial2_Upgrade%\"/>"
		"<Actions><Action Type=\"ControlPress\" Controls=\"UpgradeButton\"/></Actions></Hint></Tutorial>");
	const CRefHolder<IXMLReader> reader = adoptRef(device->getFileSystem()->createXMLReader("boxes/Hint.xml"));
	ASSERT_TRUE(reader);
	const CRefHolder<GTutorialController> tutorial = adoptRef(
		new GTutorialController(node("InternalGamePlayScene"), game->getSceneManager()->getTemplateCollectionNode()));
	ASSERT_TRUE(tutorial->load(reader.get(), nullptr));
	tutorial->start();
	// The box fades in.
	advance(1000);
	ASSERT_TRUE(tutorial->getWindow() && tutorial->getWindow()->isVisible());
	// Put up after the time has passed: the screen would take a notice with nothing to tell away.
	BaseNode* notice = screen->getNoticeWindow();
	ASSERT_NE(nullptr, notice);
	notice->setVisible(true);
	TextNode* told = nodeCast<TextNode>(notice->findChildByNameId(id("Text"), 1));
	ASSERT_NE(nullptr, told);
	told->setText(L"%Tutorial2_Upgrade%");
	BaseNode* top = notice;
	while (top->getParent())
		top = top->getParent();
	top->updateAbsoluteTransformation();
	// The clouds drift over everything on the map, the notice as before, and let it read through.
	std::function<f32(const BaseNode*)> street = [&](const BaseNode* at)
	{
		f32 depth = at->getAbsoluteTransformation()[14];
		const core::array<BaseNode*>& children = at->getChildren();
		for (u32 i = 0; i < children.size(); ++i)
			if (std::string(children[i]->getName().c_str()).rfind("Cloud", 0) != 0)
				depth = std::max(depth, street(children[i]));
		return depth;
	};
	EXPECT_GT(shallowest(notice), street(level.get()))
		<< "the street, up to depth " << street(level.get()) << ", draws over the notice from " << shallowest(notice);

	GBuildingNode* hotel = building("Place1");
	GBuildingNode* foreign = building("Place3");
	ASSERT_TRUE(hotel && hotel->getType() && hotel->isOwnedByThePlayer() && foreign && !foreign->isOwnedByThePlayer());
	// A feature without a price shows its name alone.
	const CRefHolder<GBuildingConfiguration> featured = adoptRef(new GBuildingConfiguration(*hotel->getType()));
	featured->ActiveFeatures.clear();
	GActiveFeature encore;
	encore.Name = L"Encore";
	featured->ActiveFeatures.push_back(encore);
	const CRefHolder<GBuildingConfiguration> plain(hotel->getType());
	const std::string page = "InternalGamePlayScene/GameMenu/ActionsTabScene/";
	struct SCase
	{
		const char* tooltip;
		BaseNode* hovered;
		const GBuildingConfiguration* type;
	};
	const SCase cases[] = {
		{"MaterialsWorkersTooltipNode", node((page + "Tab6/HotelButtonsNode/UpgradeButton").c_str()), plain.get()},
		{"WorkersInfoNode", node((page + "Tab6/HotelButtonsNode/DestroyButton").c_str()), plain.get()},
		{"MoneyInfoNode", node((page + "Tab10/SellButton").c_str()), plain.get()},
		{"FeatureInfoNode", node((page + "Tab6/JoyButtonsNode/ActiveFeature1Button").c_str()), featured.get()},
		{"IncomeGuestsInfoNode", hotel, plain.get()},
		{"GuestsInfoNode", foreign, plain.get()},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.tooltip);
		ASSERT_NE(nullptr, c.hovered);
		BaseNode* tooltip = screen->getTooltip(c.tooltip);
		ASSERT_NE(nullptr, tooltip);
		hotel->setType(c.type, false);
		select(hotel);
		hover(c.hovered);
		ASSERT_TRUE(tooltip->isVisible()) << "shown by the hover of " << c.hovered->getName().c_str();
		const RenderList drawn = drawOrder();
		std::vector<SRenderEntry> boxes = entriesOf(drawn, notice);
		const std::vector<SRenderEntry> box = entriesOf(drawn, tutorial->getWindow());
		ASSERT_FALSE(boxes.empty()) << "nothing of the notice is drawn";
		ASSERT_FALSE(box.empty()) << "nothing of the tutorial's box is drawn";
		boxes.insert(boxes.end(), box.begin(), box.end());
		const std::vector<SRenderEntry> parts = entriesOf(drawn, tooltip);
		ASSERT_FALSE(parts.empty()) << "nothing of the tooltip is drawn";
		const SRenderEntry& boxesTop = *std::max_element(boxes.begin(), boxes.end());
		EXPECT_TRUE(boxesTop < parts.front()) << "drawn from depth " << parts.front().depth << ", under the boxes' "
											  << boxesTop.node->getName().c_str() << " at " << boxesTop.depth;
		screen->onEvent(adoptRef(new CEventNodeUnhovered(c.hovered, nullptr)).get());
		EXPECT_FALSE(tooltip->isVisible());
	}
	hotel->setType(plain.get(), false);
	tutorial->stop();
	notice->setVisible(false);
}

// The frame draws in ascending depth and, at one depth, a text before the pictures, so the guests
// on the rating bar must lie above every part of the bar to be seen.
TEST_F(ShippedTextsGame, TheRatingBarsGuestsAreDrawnOverTheBar)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	BaseNode* rating = node("InternalGamePlayScene/GameMenu/RatingNode");
	ASSERT_NE(nullptr, rating);
	const BaseNode* bar = rating->findChildByNameId(id("ProgressBar"), 1);
	const TextNode* guests = nodeCast<TextNode>(rating->findChildByNameId(id("ProgressBarText"), 1));
	ASSERT_TRUE(bar && guests);
	ASSERT_TRUE(guests->isVisible());
	ASSERT_FALSE(guests->getDisplayText().empty()) << "the guests are filled";
	BaseNode* top = rating;
	while (top->getParent())
		top = top->getParent();
	top->updateAbsoluteTransformation();
	SRenderEntry text{const_cast<TextNode*>(guests), guests->getAbsoluteTransformation()[14], 0};
	// The bar's pictures group by texture at their depth: any key at all.
	SRenderEntry barPart{const_cast<BaseNode*>(bar), deepest(bar), 1};
	EXPECT_TRUE(barPart < text) << "\"" << gameplaytest::text(guests->getDisplayText()) << "\" at depth " << text.depth
								<< " drawn under the bar, whose parts reach depth " << barPart.depth;
}
} // namespace

namespace
{
// The questions asked before the play in progress is thrown away, and the quit question's bodies:
// each text whole inside its box, the box's texts and buttons apart and on its panel.
TEST_F(ShippedTextsGame, TheLeavingQuestionsShowWholeInTheirBoxes)
{
	const struct
	{
		const wchar_t* title;
		const wchar_t* body;
	} questions[] = {
		{L"%InGameMenu_RestartTitle%", L"%InGameMenu_LoseLevel%"},
		{L"%InGameMenu_MainMenuTitle%", L"%InGameMenu_LoseLevel%"},
		{L"%InGameMenu_RestartTitle%", L"%InGameMenu_LoseRound%"},
		{L"%InGameMenu_MainMenuTitle%", L"%InGameMenu_LoseRound%"},
	};
	core::array<core::stringw> buttons;
	buttons.push_back(L"%Yes%");
	buttons.push_back(L"%No%");
	for (const auto& question : questions)
	{
		const std::string context = text(question.title) + " " + text(question.body);
		SceneNode* box = menu->openTemplateScene(id("MessageBox2Buttons"), buttons, question.title, question.body);
		ASSERT_NE(nullptr, box) << context;
		advance(1000);
		const ControlNode* root = nodeCast<ControlNode>(box) ? nodeCast<ControlNode>(box)->getTemplateRoot() : nullptr;
		ASSERT_NE(nullptr, root) << context;
		const BaseNode* frame = root->findChildByNameId(id("Frame"), 1);
		ASSERT_NE(nullptr, frame) << context;
		expectTextsInTheirBounds(root, context);
		expectApart(root, shrunk(boundsOf(frame), 8.f), context);
		box->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
	}
	const CRefHolder<SceneNode> quit = load<SceneNode>("scenes/QuitConfirmationScene.oscn");
	ASSERT_NE(nullptr, quit.get());
	TextNode* body = nodeCast<TextNode>(quit->findChildByNameId(id("BodyText"), -1));
	BaseNode* dialog = quit->findChildByNameId(id("Dialog"), -1);
	ASSERT_TRUE(body && dialog);
	ASSERT_TRUE(menu->openScene(quit.get(), true));
	advance(1000);
	for (const wchar_t* words : {L"%Quit_Body%", L"%Quit_BodyLevel%", L"%Quit_BodyRound%"})
	{
		body->setText(words);
		expectTextsInTheirBounds(dialog, text(words));
		expectApart(dialog, shrunk(boundsOf(dialog->findChildByNameId(id("Frame"), 1)), 8.f), text(words));
	}
}
} // namespace

// ---------------------------------------------------------------------------------------------
// What the texts claim.

namespace
{
// The first text shown in the node's subtree, its template's included.
std::string firstShownText(const BaseNode* node)
{
	if (const TextNode* words = nodeCast<TextNode>(node))
		if (!words->getDisplayText().empty())
			return gameplaytest::text(words->getDisplayText());
	const ControlNode* control = nodeCast<ControlNode>(node);
	if (control && control->getTemplateRoot())
	{
		const std::string inTemplate = firstShownText(control->getTemplateRoot());
		if (!inTemplate.empty())
			return inTemplate;
	}
	for (u32 i = 0; node && i < node->getChildren().size(); ++i)
	{
		const std::string below = firstShownText(node->getChildren()[i]);
		if (!below.empty())
			return below;
	}
	return "";
}

std::string lowered(std::string words)
{
	std::transform(words.begin(), words.end(), words.begin(), [](unsigned char c) { return std::tolower(c); });
	return words;
}

// The clause of the text (between stops and semicolons) that names the word, lower case; empty when none does.
std::string clauseNaming(const std::string& text, const std::string& word)
{
	std::stringstream parts(lowered(text));
	std::string clause;
	const std::regex named("\\b" + word + "\\b");
	while (std::getline(parts, clause, '.'))
	{
		std::stringstream halves(clause);
		std::string half;
		while (std::getline(halves, half, ';'))
			if (std::regex_search(half, named))
				return half;
	}
	return "";
}
} // namespace

// The help's money page names each work the player starts with what it takes, as the level takes it:
// the works are run headless and what they took is compared with the clause of the page that names
// them.
TEST_F(ShippedTextsGame, TheHelpsMoneyPageSaysWhatEachWorkTakes)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* hotel = building("Place1");
	GBuildingNode* place = building("Place2");
	GBuildingNode* other = building("Place3");
	ASSERT_TRUE(hotel && place && other);
	const GBuildingConfiguration* camping1 = game->getBuildings()->getBuilding(id("Camping1"));
	const GBuildingConfiguration* station = game->getBuildings()->getBuilding(id("TruckStation"));
	ASSERT_TRUE(camping1 && station);
	struct SWork
	{
		const char* word;
		std::function<bool()> start;
	};
	const SWork works[] = {
		{"building", [&] { return level->startConstruction(place, camping1); }},
		{"upgrading", [&] { return level->startUpgrade(hotel); }},
		{"repairing",
			[&]
			{
				hotel->setAlertIcon(GBuildingNode::ALERT_BROKEN);
				return level->startRepair(hotel);
			}},
		{"cleaning",
			[&]
			{
				hotel->setAlertIcon(GBuildingNode::ALERT_DIRTY);
				return level->startCleaning(hotel);
			}},
		{"restoring",
			[&]
			{
				other->setType(station, false);
				other->setOwned(true);
				other->setAlertIcon(GBuildingNode::ALERT_UNFINISHED);
				return level->startRestoring(other);
			}},
	};
	const std::string page = text(device->getDictionary()->getText("Help_MoneyText"));
	ASSERT_FALSE(page.empty());
	for (const SWork& work : works)
	{
		SCOPED_TRACE(work.word);
		for (GBuildingNode* each : {hotel, place, other})
			if (each->getWorkCode() != GBuildingNode::WORK_NONE)
				each->abortWork();
		step(10);
		hotel->setType(camping1, false);
		hotel->setAlertIcon(GBuildingNode::ALERT_NONE);
		level->getEconomy().setMoney(1e6f);
		level->getEconomy().setMaterials(1000.f);
		level->getEconomy().setWorkers(20, 20);
		ASSERT_TRUE(work.start()) << "the level refused the work";
		const std::set<std::string> taken = {level->getEconomy().getMoney() < 1e6f ? "money" : "",
			level->getEconomy().getMaterials() < 1000.f ? "materials" : "",
			level->getEconomy().getFreeWorkers() < 20 ? "workers" : ""};
		const std::string clause = clauseNaming(page, work.word);
		ASSERT_FALSE(clause.empty()) << "the money page does not say what " << work.word << " takes: " << page;
		std::set<std::string> named;
		for (const char* means : {"money", "materials", "workers"})
			named.insert(std::regex_search(clause, std::regex(std::string("\\b") + means + "\\b")) ? means : "");
		EXPECT_EQ(taken, named) << "\"" << clause << "\"";
	}
}

// The help's goals page names each state that keeps one of the player's buildings from counting for
// a goal to own it, and claims none that does not: each state is set on an owned building of the level
// headless, a goal to own such buildings counts them, and the count is compared with the sentence of
// the page that says what does not count.
TEST_F(ShippedTextsGame, TheHelpsGoalsPageNamesWhatKeepsABuildingFromItsGoal)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* hotel = building("Place1");
	GBuildingNode* other = building("Place3");
	ASSERT_TRUE(hotel && other);
	const GBuildingConfiguration* camping1 = game->getBuildings()->getBuilding(id("Camping1"));
	const GBuildingConfiguration* station = game->getBuildings()->getBuilding(id("TruckStation"));
	ASSERT_TRUE(camping1 && station);
	// As level 2's "Own a Rosehip Grand hotel", for both kinds the states are set on.
	GHaveTypedBuildingsCountObjective own;
	own.MustOwn = true;
	own.IntValue = 1;
	own.BuildingTypes.push_back(id("Camping1"));
	own.BuildingTypes.push_back(id("TruckStation"));
	struct SState
	{
		const char* what;
		// What names the state in the page's sentence.
		const char* named;
		bool holds;
		std::function<bool()> set;
	};
	const SState states[] = {
		{"broken", "broken", true,
			[&]
			{
				hotel->setAlertIcon(GBuildingNode::ALERT_BROKEN);
				return true;
			}},
		{"dirty", "dirty", true,
			[&]
			{
				hotel->setAlertIcon(GBuildingNode::ALERT_DIRTY);
				return true;
			}},
		{"still to be restored", "to be restored", true,
			[&]
			{
				other->setAlertIcon(GBuildingNode::ALERT_UNFINISHED);
				return true;
			}},
		{"repairing", "repaired", true,
			[&]
			{
				hotel->setAlertIcon(GBuildingNode::ALERT_BROKEN);
				return level->startRepair(hotel);
			}},
		{"cleaning", "cleaned", true,
			[&]
			{
				hotel->setAlertIcon(GBuildingNode::ALERT_DIRTY);
				return level->startCleaning(hotel);
			}},
		{"restoring", "restored", true,
			[&]
			{
				other->setAlertIcon(GBuildingNode::ALERT_UNFINISHED);
				return level->startRestoring(other);
			}},
		{"up for sale", "for sale", true,
			[&]
			{
				hotel->setForSale(true);
				return hotel->isForSale();
			}},
		{"guests waiting for a service", "wait", true,
			[&]
			{
				hotel->setAlertIcon(GBuildingNode::ALERT_FIRST_REQUEST);
				return true;
			}},
		// Under an upgrade it counts as what it was.
		{"upgrading", "upgrad", false, [&] { return level->startUpgrade(hotel); }},
	};
	const std::string page = text(device->getDictionary()->getText("Help_GoalsText"));
	ASSERT_FALSE(page.empty());
	std::string sentence;
	{
		std::stringstream sentences(lowered(page));
		std::string each;
		while (sentence.empty() && std::getline(sentences, each, '.'))
			if (std::regex_search(each, std::regex("\\bcount\\b")))
				sentence = each;
	}
	ASSERT_FALSE(sentence.empty()) << "the goals page does not say what keeps a building from its goal: " << page;
	for (const SState& state : states)
	{
		SCOPED_TRACE(state.what);
		for (GBuildingNode* each : {hotel, other})
		{
			if (each->getWorkCode() != GBuildingNode::WORK_NONE)
				each->abortWork();
			each->setForSale(false);
		}
		step(10);
		hotel->setType(camping1, false);
		other->setType(station, false);
		for (GBuildingNode* each : {hotel, other})
		{
			each->setOwned(true);
			each->setAlertIcon(GBuildingNode::ALERT_NONE);
		}
		level->getEconomy().setMoney(1e6f);
		level->getEconomy().setMaterials(1000.f);
		level->getEconomy().setWorkers(20, 20);
		const s32 whole = own.count(level.get());
		ASSERT_TRUE(state.set()) << "the level refused the state";
		EXPECT_EQ(state.holds ? whole - 1 : whole, own.count(level.get())) << "the goal's count";
		EXPECT_EQ(state.holds, std::regex_search(sentence, std::regex(std::string("\\b") + state.named)))
			<< "\"" << sentence << "\"";
	}
}

// The Restore button of a building still to be restored: its label, its tooltip, its hint (when it can
// be pressed and when not) and the work it starts name the one action.
TEST_F(ShippedTextsGame, TheRestoreButtonsLabelTooltipHintAndWorkNameOneAction)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* owned = building("Place1");
	ASSERT_NE(nullptr, owned);
	const GBuildingConfiguration* station = game->getBuildings()->getBuilding(id("TruckStation"));
	ASSERT_NE(nullptr, station);
	BaseNode* tooltip = screen->getTooltip("MaterialsWorkersTooltipNode");
	ButtonNode* serve = nodeCast<ButtonNode>(
		node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab6/CustomServiceButtonsNode/CustomServeButton"));
	TextNode* hint = nodeCast<TextNode>(node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab6/HintText"));
	ASSERT_TRUE(tooltip && serve && hint);
	for (s32 kind = 3; kind <= 7; ++kind)
		for (bool enabled : {true, false})
		{
			SCOPED_TRACE("Type " + std::to_string(kind) + (enabled ? ", enabled" : ", disabled"));
			const CRefHolder<GBuildingConfiguration> type = adoptRef(new GBuildingConfiguration(*station));
			type->Type = kind;
			owned->setType(type.get(), false);
			owned->setAlertIcon(GBuildingNode::ALERT_UNFINISHED);
			level->getEconomy().setMaterials(enabled ? 1000.f : 0.f);
			level->getEconomy().setWorkers(20, 20);
			select(owned);
			step(10);
			screen->updateOwnedBuildingTab();
			ASSERT_TRUE(serve->isVisible());
			ASSERT_EQ(enabled, serve->isEnabled());
			const std::string label = lowered(firstShownText(serve));
			ASSERT_EQ("restore", label);
			hover(serve);
			ASSERT_TRUE(tooltip->isVisible());
			EXPECT_EQ(label,
				lowered(text(nodeCast<TextNode>(tooltip->findChildByNameId(id("NameText"), 1))->getDisplayText())));
			EXPECT_NE(std::string::npos, lowered(text(hint->getDisplayText())).find(label))
				<< text(hint->getDisplayText());
			screen->onEvent(adoptRef(new CEventNodeUnhovered(serve, nullptr)).get());
			if (!enabled)
				continue;
			ASSERT_TRUE(level->startRestoring(owned));
			core::stringw title, workHint;
			screen->getWorkTexts(owned, title, workHint);
			EXPECT_NE(std::string::npos, lowered(text(title)).find("restor")) << text(title);
			EXPECT_NE(std::string::npos, lowered(text(workHint)).find("restor")) << text(workHint);
			owned->abortWork();
			step(10);
		}
}

// The words that say why a tile cannot be built or what the Restore button does, and the help's
// pages, stay inside their boxes: the longest names with every reason at once.
TEST_F(ShippedTextsGame, TheReasonsAndTheHelpPagesFitTheirBoxes)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* place = building("Place2");
	ASSERT_NE(nullptr, place);
	select(place);
	const struct
	{
		ListNode* list;
		s32 kind;
		const char* page;
	} lists[] = {{screen->getHotelsBuildList(), 0, "Tab1"}, {screen->getFactoriesBuildList(), 1, "Tab2"},
		{screen->getJoysBuildList(), 2, "Tab3"}};
	const u32 allLacking =
		GGamePlayScene::BUILD_BLOCK_MONEY | GGamePlayScene::BUILD_BLOCK_MATERIALS | GGamePlayScene::BUILD_BLOCK_WORKERS;
	// Nothing in stock: the lines name the money lacking by its whole amount.
	level->getEconomy().setMoney(0.f);
	level->getEconomy().setMaterials(0.f);
	level->getEconomy().setWorkers(0, 0);
	for (const auto& each : lists)
	{
		ASSERT_NE(nullptr, each.list);
		BaseNode* tab = node((std::string("InternalGamePlayScene/GameMenu/ActionsTabScene/") + each.page).c_str());
		ASSERT_NE(nullptr, tab);
		const gbuildlists::STable& items = gbuildlists::table(static_cast<u32>(each.kind));
		for (u32 i = 0; i < items.count; ++i)
		{
			const GBuildingConfiguration* type = game->getBuildings()->getBuilding(id(items.entries[i].type));
			ASSERT_NE(nullptr, type);
			for (u32 blocks : {allLacking, static_cast<u32>(GGamePlayScene::BUILD_BLOCK_ONE_PER_LEVEL)})
			{
				const std::string context = std::string(items.entries[i].type) + " blocked " + std::to_string(blocks);
				screen->explainBlockedBuildListItem(each.list, static_cast<s32>(i), type, blocks);
				expectTextsInTheirBounds(tab, context);
				if (blocks == GGamePlayScene::BUILD_BLOCK_ONE_PER_LEVEL)
					expectTooltipWhole(screen->getTooltip("FeatureInfoNode"), context);
			}
		}
	}
	BaseNode* owned = node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab6");
	TextNode* hint = nodeCast<TextNode>(node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab6/HintText"));
	ASSERT_TRUE(owned && hint);
	for (const char* key : {"Hint_BuildingTabRestoreFishingCenter", "Hint_BuildingTabCantRestoreFishingCenter",
			 "Hint_BuildingTabObservationBuild", "Hint_BuildingTabObservationCantBuild", "Hint_BuildingTabPyramidClean",
			 "Hint_BuildingTabCantPyramidClean", "Hint_BuildingTabStationBuild", "Hint_BuildingTabStationCantBuild",
			 "Hint_BuildingTabHQBuild", "Hint_BuildingTabHQCantBuild", "Hint_BuildingTabForSale", "Hint_SellOff",
			 "Hint_SellAlert"})
	{
		hint->setText(core::stringw(L"%") + core::stringw(key) + L"%");
		expectTextsInTheirBounds(owned, key);
	}
	// The lines that name what a press lacks, at their longest: every kind lacking by how much, the money
	// by eight figures, the materials and workers by more than any building takes.
	const core::stringw lack = screen->describeLack(12345678.f, 999.f, 99);
	ASSERT_NE(std::string::npos, text(lack).find("$12,345,678")) << text(lack);
	ASSERT_NE(std::string::npos, text(lack).find("999")) << text(lack);
	ASSERT_NE(std::string::npos, text(lack).find("99 more free workers")) << text(lack);
	CDictionary* dictionary = device->getDictionary();
	for (const char* key : {"Hint_BuildingTabUpgradeLacking", "Hint_BuildingTabCantRepare", "Hint_BuildingTabCantClean",
			 "Hint_BuildingTabCantRestoreFishingCenter", "Hint_BuildingTabObservationCantBuild",
			 "Hint_BuildingTabCantPyramidClean", "Hint_BuildingTabCantPyramidShow", "Hint_BuildingTabStationCantBuild",
			 "Hint_BuildingTabHQCantBuild", "Hint_BuildingTabCantFeature", "Hint_BuildingTabUpgradeBroken",
			 "Hint_BuildingTabUpgradeBrokenLacking", "Hint_BuildingTabOtherFeatureActive",
			 "Hint_BuildingTabFeatureNotWorking"})
	{
		hint->setText(dictionary->format(key, lack, L"", L"", L""));
		ASSERT_EQ(std::string::npos, text(hint->getText()).find('%')) << key << " is not shipped";
		expectTextsInTheirBounds(owned, key);
	}
	hint->setText(
		dictionary->format("Hint_BuildingTabNoServer", dictionary->getText("Request_Tickets"), L"", L"", L""));
	expectTextsInTheirBounds(owned, "Hint_BuildingTabNoServer");
	BaseNode* buyPage = node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab7");
	TextNode* buyHint = nodeCast<TextNode>(node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab7/HintText"));
	ASSERT_TRUE(buyPage && buyHint);
	buyHint->setText(dictionary->format("Hint_CantBuyButton", lack, L"", L"", L""));
	expectTextsInTheirBounds(buyPage, "Hint_CantBuyButton");
	// An order or a training the player cannot pay for names the money short, at eight figures.
	const core::stringw moneyLack = screen->describeLack(12345678.f, 0.f, 0, true);
	for (const auto& each :
		{std::make_pair("Tab4", "Hint_MaterialsCantBuy"), std::make_pair("Tab5", "Hint_WorkersCantBuy")})
	{
		TextNode* line = nodeCast<TextNode>(
			node((std::string("InternalGamePlayScene/GameMenu/ActionsTabScene/") + each.first + "/HintText").c_str()));
		ASSERT_NE(nullptr, line) << each.first;
		line->setText(dictionary->format(each.second, L"1,000", moneyLack, L"", L""));
		ASSERT_NE(std::string::npos, text(line->getText()).find("$12,345,678")) << each.second;
		Rect ink;
		ASSERT_TRUE(inkOf(line, ink)) << each.second;
		EXPECT_TRUE(inside(ink, boundsOf(line))) << each.second << ": \"" << text(line->getDisplayText()) << "\" at "
												 << describe(ink) << " leaves its box " << describe(boundsOf(line));
	}
	// A locked kind's button on the empty place's page says why, at the longest the shop's upgrade.
	BaseNode* placePage = node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab10");
	TextNode* placeHint = nodeCast<TextNode>(node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab10/HintText"));
	ASSERT_TRUE(placePage && placeHint);
	for (const char* kind : {"HotelsButton", "JoysButton", "FactoriesButton"})
	{
		placeHint->setText(screen->lockedCategoryLine(id(kind)));
		ASSERT_FALSE(placeHint->getText().empty()) << kind;
		expectTextsInTheirBounds(placePage, kind);
		placeHint->setText(dictionary->format("Hint_BuildTabLockedUpgrade", dictionary->getText("PRAgency"),
			dictionary->getText("Upgrade_PRAgency"), L"", L""));
		expectTextsInTheirBounds(placePage, kind);
	}

	// The staged help (the fixture's scenes folder holds a stand-in), opened over the screen as the
	// screen opens it.
	const CRefHolder<GHelpScene> help = load<GHelpScene>("assets/scenes/HelpScene.oscn");
	ASSERT_TRUE(help);
	ASSERT_TRUE(screen->openScene(help.get(), true, id("NavFrom"), id("NavTo")));
	advance(1000);
	TabSceneNode* pages = help->getPages();
	ASSERT_NE(nullptr, pages);
	ASSERT_GE(pages->getTabsCount(), 5);
	for (s32 i = 0; i < pages->getTabsCount(); ++i)
		expectTextsInTheirBounds(pages->getPage(i), "help page " + std::to_string(i + 1));
}
