// What the gameplay screen shows, laid out with the game's own fonts and the texts the game ships:
// every goal of every level, every building type on every page and tooltip, every tutorial hint.
// Each text must lie inside the box it is drawn in and over no other text or button.
#include "GamePlayTestSupport.h"
#include "TextFitSupport.h"

#include "level/data/GLevelObjective.h"
#include "widgets/NineGridSpriteNode.h"

#include <regex>

namespace
{
using namespace gameplaytest;
using namespace textfit;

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

	// The ordinary levels the campaign ships, by folder.
	std::vector<std::string> levelFolders() const
	{
		std::vector<std::string> folders;
		for (int n = 1; n < 100; ++n)
		{
			const std::string folder = "levels/level" + std::to_string(n) + "/";
			if (!std::filesystem::exists(std::string(QB_STAGE_DIR) + "/assets/" + folder + "LevelConfiguration.xml"))
				break;
			folders.push_back(folder);
		}
		return folders;
	}

	bool hover(BaseNode* target) { return screen->onEvent(adoptRef(new CEventNodeHovered(nullptr, target)).get()); }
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
		std::vector<SShown> things;
		collectShown(page, things);
		for (size_t i = 0; i < things.size(); ++i)
		{
			EXPECT_TRUE(inside(things[i].area, panelArea())) << things[i].what << " at " << describe(things[i].area);
			for (size_t j = i + 1; j < things.size(); ++j)
				EXPECT_FALSE(overlap(things[i].area, things[j].area))
					<< things[i].what << " at " << describe(things[i].area) << " meets " << things[j].what << " at "
					<< describe(things[j].area);
		}
		screen->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
		ASSERT_EQ(menu, activeScene());
		screen = CRefHolder<GGamePlayScene>();
		level = CRefHolder<GGameLevelScene>();
	}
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
			{"%Hint_BuyTab%", "%Hint_BuyButton%", "%Hint_CantBuyButton%", "%Hint_CantBuyNotForSaleButton%"}},
		{"Tab9", false, {"%Hint_BuyRequestTab%", "%Hint_BuyRequestAcceptButton%", "%Hint_BuyRequestDeclineButton%"}},
		{"Tab10", true,
			{"%Hint_BuildingPlace%", "%Hint_BuildingPlaceSellButton%", "%Hint_BuildingPlaceUnSellButton%",
				"%Hint_BuildingPlaceHotels%", "%Hint_BuildingPlaceJoys%", "%Hint_BuildingPlaceFactories%"}},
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
	// Over a building of each shipped type, owned and not.
	GBuildingNode* building = this->building("Place3");
	ASSERT_NE(nullptr, building);
	for (const GBuildingConfiguration* type : shippedTypes())
		for (const bool owned : {true, false})
		{
			building->setOwned(owned);
			for (const char* name : {"IncomeGuestsInfoNode", "GuestsInfoNode"})
				if (BaseNode* tip = node((std::string("InternalGamePlayScene/GameMenu/") + name).c_str()))
					tip->setVisible(false);
			screen->showBuildingTooltip(type, building);
			BaseNode* tooltip = node(owned ? "InternalGamePlayScene/GameMenu/IncomeGuestsInfoNode"
										   : "InternalGamePlayScene/GameMenu/GuestsInfoNode");
			if (tooltip && tooltip->isVisible())
				expectTooltipWhole(tooltip, std::string(typeName(type)) + (owned ? " owned" : " for sale"));
		}

	// The buy and sell buttons' price, however far right their page puts them.
	select(building);
	building->setOwned(false);
	BaseNode* buy = node("InternalGamePlayScene/GameMenu/ActionsTabScene/Tab7/BuyButton");
	ASSERT_NE(nullptr, buy);
	EXPECT_TRUE(hover(buy));
	expectTooltipWhole(node("InternalGamePlayScene/GameMenu/MoneyInfoNode"), "the buy button's price");
}

// The tutorial window with every hint text the game ships: the text stays above the buttons, and
// the buttons on the window's paper.
TEST_F(ShippedTextsGame, EveryTutorialHintFitsItsWindow)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	BaseNode* window = nullptr;
	const core::array<BaseNode*>& children = node("InternalGamePlayScene")->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
		if (children[i]->getName() == "TutorialWindow" || children[i]->findChildByNameId(id("SkipTutorialButton"), 1))
			window = children[i];
	ASSERT_NE(nullptr, window);
	window->setVisible(true);
	TextNode* words = nodeCast<TextNode>(window->findChildByNameId(id("Text"), 1));
	ASSERT_NE(nullptr, words);
	const BaseNode* paper = words->findChildByNameId(id("PaperBg"), 1);
	ASSERT_NE(nullptr, paper);
	std::vector<std::string> files = {"scenes/MapTutorial1.xml", "scenes/MapTutorial2.xml", "scenes/ShopTutorial1.xml",
		"scenes/ShopTutorial2.xml"};
	for (const std::string& folder : levelFolders())
		files.push_back(folder + "Tutorial.xml");
	u32 texts = 0;
	for (const std::string& file : files)
	{
		std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/" + file);
		const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		const std::regex text("<Text Value=\"([^\"]+)\"");
		for (std::sregex_iterator at(body.begin(), body.end(), text), end; at != end; ++at)
		{
			++texts;
			const std::string context = file + " " + (*at)[1].str();
			words->setText(core::stringw((*at)[1].str().c_str()));
			for (const char* name : {"SkipTutorialButton", "Button"})
				if (BaseNode* button = window->findChildByNameId(id(name), 1))
				{
					button->setVisible(true);
					Rect look;
					ASSERT_TRUE(lookOf(nodeCast<ControlNode>(button), look)) << name;
					EXPECT_TRUE(inside(look, shrunk(boundsOf(paper), 6.f)))
						<< context << ": " << name << " at " << describe(look) << " leaves the paper "
						<< describe(boundsOf(paper));
				}
			expectTextsInTheirBounds(window, context);
			expectApart(window, shrunk(boundsOf(paper), 6.f), context);
		}
	}
	EXPECT_GE(texts, 20u);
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
// The greatest depth of a node and everything under it, its look included.
f32 deepest(const BaseNode* node)
{
	f32 depth = node->getAbsoluteTransformation()[14];
	if (const ControlNode* control = nodeCast<ControlNode>(node))
		if (control->getTemplateRoot())
			depth = std::max(depth, deepest(control->getTemplateRoot()));
	const core::array<BaseNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
		depth = std::max(depth, deepest(children[i]));
	return depth;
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
