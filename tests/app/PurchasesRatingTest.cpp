// The gameplay screen's materials and workers pages, the money achievements, the rating gauge and
// the level information page, over the real screen and level1, with a small dictionary whose texts
// show their arguments.

#include "GamePlayTestSupport.h"

#include "core/CAnimatorState.h"
#include "widgets/ProgressBarNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TemplateCollectionNode.h"

using namespace fw;
using namespace apptest;
using namespace gameplaytest;

namespace
{
// Drives the real gameplay screen by setting the level's money, rating, income or guests directly,
// asking the screen to refresh, and reading back the texts, item states and animator states of its
// nodes. SetUp() swaps the dictionary for the small one that workingFolder() writes, so expected
// strings show which arguments were passed and how they were formatted. Most tests start with
// run(), which loads the screen and holds the level's clock, so deliveries and training stand
// still until a test restarts the timers or settles the economy. Displays are refreshed by
// explicit update calls, so a changed value needs one before it is read.
class PurchasesRatingGame : public GamePlayGame
{
protected:
	void SetUp() override
	{
		GamePlayGame::SetUp();
		// Cleared first, so that a text missing from the small dictionary cannot be answered by
		// one loaded earlier. The file read next is the one workingFolder() writes, so the folder
		// must exist by then.
		device->getDictionary()->clear();
		ASSERT_TRUE(device->getDictionary()->load("strings/Purchases.xml"));
	}

	std::string workingFolder() override
	{
		const std::string path = GamePlayGame::workingFolder();
		// The #p marks are filled in order, and one text can be the argument of another. For two
		// workers and $63,001 missing, MoneyDollar gives "$63,001", Hint_LackMoney "$63,001 more"
		// and Hint_WorkersCantBuy "Cannot train 2: $63,001 more".
		write("strings/Purchases.xml",
			"<Dictionary>"
			"<s n=\"MoneyDollar\">$#p</s>"
			"<s n=\"InProgress_PBMaterials\">Delivering #p</s>"
			"<s n=\"InProgress_PBWorker\">Training #p worker</s>"
			"<s n=\"InProgress_PBWorkers\">Training #p workers</s>"
			"<s n=\"InProgress_MaterialsHint\">Materials on the way</s>"
			"<s n=\"InProgress_WorkersHint\">Workers in training</s>"
			"<s n=\"Hint_MaterialsBuy\">Buy #p for $#p</s>"
			"<s n=\"Hint_MaterialsCantBuy\">Cannot pay for #p: #p</s>"
			"<s n=\"Hint_MaterialsTab\">Materials page</s>"
			"<s n=\"Hint_WorkersBuy\">Train #p for $#p</s>"
			"<s n=\"Hint_WorkersCantBuy\">Cannot train #p: #p</s>"
			"<s n=\"Hint_LackMoney\">#p more</s>"
			"<s n=\"Hint_WorkersTab\">Workers page</s>"
			"<s n=\"GuestsSign\">#p guests</s>"
			"<s n=\"GamePlay_LEVEL\">Level #p</s>"
			"<s n=\"GamePlay_MONEY\">Money #p</s>"
			"<s n=\"GamePlay_INCOME\">Income #p</s>"
			"<s n=\"GamePlay_GUESTS\">Guests #p</s>"
			"<s n=\"GamePlay_POSSIBLE_INCOME\">Possible income #p</s>"
			"<s n=\"GamePlay_POSSIBLE_GUESTS\">Possible guests #p</s>"
			"</Dictionary>");
		return path;
	}

	// The screen running over level1 with the level's own clock held.
	void run()
	{
		// A failed assertion here ends run() only, not the test that called it.
		ASSERT_TRUE(loadScreen());
		playPastObjectives();
		// With the clock held, a delivery's progress stays at 0 until a test restarts the timers.
		levelTimers()->setRunning(false);
		// Set after loading, because the configuration belongs to the loaded level. The prices
		// expected below depend on both factors: 1.2 turns a material offer of 22,500 into 27,000,
		// while 1 leaves the workers' prices as configured.
		configuration()->getModifierValues().MaterialPriceM = 1.2f;
		configuration()->getModifierValues().WorkerPriceM = 1.f;
	}

	GLevelConfiguration* configuration() const { return level->getLevelConfiguration(); }
	GLevelEconomy& economy() const { return level->getEconomy(); }

	// A null parent gives null, so lookups can be nested and a missing page or node ends in a null
	// result that the test can report.
	BaseNode* child(BaseNode* parent, const char* name) const
	{
		return parent ? parent->findChildByNameId(id(name), 1) : nullptr;
	}
	BaseNode* page(u32 index) const { return screen->getTab(index); }
	ListNode* materialsList() const
	{
		return nodeCast<ListNode>(child(child(page(GGamePlayScene::TAB_MATERIALS), "ButtonsNode"), "BuyMaterialsList"));
	}
	ListNode* workersList() const
	{
		return nodeCast<ListNode>(child(child(page(GGamePlayScene::TAB_WORKERS), "ButtonsNode"), "TrainWorkersList"));
	}
	BaseNode* progress(u32 tab) const { return child(page(tab), "ProgressNode"); }
	std::string progressText(u32 tab) const
	{
		const TextNode* node = nodeCast<TextNode>(child(progress(tab), "Text"));
		return node ? text(node->getText()) : "<no text>";
	}
	BaseProgressBarNode* progressBar(u32 tab) const
	{
		return nodeCast<BaseProgressBarNode>(child(progress(tab), "ProgressBar"));
	}
	// What the page's hint line shows, after the dictionary.
	std::string hint(u32 tab) const
	{
		const TextNode* node = nodeCast<TextNode>(child(page(tab), "HintText"));
		return node ? text(device->getDictionary()->translate(node->getText())) : "<no hint>";
	}
	static std::string itemText(const ListNode* list, u32 item, u32 slot)
	{
		const ListItem* entry = list->getItem(item);
		return entry && slot < entry->texts.size() ? text(entry->texts[slot]) : "<none>";
	}
	// The pointer leaving the list, as the list reports it.
	bool leave(ListNode* list) const { return screen->onEvent(adoptRef(new CEventNodeUnhovered(list, nullptr)).get()); }
	// Returns the node's text as it stands, where hint() first runs it through the dictionary.
	std::string pageText(u32 tab, const char* name) const
	{
		const TextNode* node = nodeCast<TextNode>(child(page(tab), name));
		return node ? text(node->getText()) : "<no text>";
	}
};

// ---------------------------------------------------------------------------------------------
// Purchases.

TEST_F(PurchasesRatingGame, TheOffersShowTheirAmountsPricesAndLooks)
{
	run();
	ListNode* materials = materialsList();
	ListNode* workers = workersList();
	ASSERT_NE(nullptr, materials);
	ASSERT_NE(nullptr, workers);
	// One dollar short of the second offer's 27,000 and well above the first one's 15,000, so
	// exactly the first material offer is affordable.
	economy().setMoney(26999.f);
	screen->updateMaterialsTab();
	screen->updateWorkersTab();

	struct SItem
	{
		ListNode* list;
		u32 index;
		const char* amount;
		const char* price;
		const char* look;
		bool enabledAt26999;
	};
	// Covers both lists with their first items, the affordability boundary and the last looks. The
	// indices left out follow the same pattern and are covered by the item counts below.
	const SItem items[] = {
		{materials, 0, "125", "$15,000", "Game_MaterialsButton1", true},
		// 1.2 times 22,500.
		{materials, 1, "250", "$27,000", "Game_MaterialsButton2", false},
		{materials, 3, "1,000", "$90,000", "Game_MaterialsButton4", false},
		{materials, 4, "2,500", "$180,000", "Game_MaterialsButton5", false},
		// The sixth item has no look of its own: it takes the fifth one's.
		{materials, 5, "5,000", "$300,000", "Game_MaterialsButton5", false},
		{workers, 0, "1", "$50,000", "Game_WorkersButton1", false},
		{workers, 3, "4", "$150,000", "Game_WorkersButton4", false},
	};
	EXPECT_EQ(6u, materials->getItemCount());
	EXPECT_EQ(4u, workers->getItemCount());
	for (const SItem& item : items)
	{
		const std::string where = item.list->getName().c_str() + std::string(" ") + std::to_string(item.index);
		EXPECT_EQ(item.amount, itemText(item.list, item.index, 0)) << where;
		EXPECT_EQ(item.price, itemText(item.list, item.index, 1)) << where;
		EXPECT_EQ(id(item.look), item.list->getItem(item.index)->templateName) << where;
		EXPECT_EQ(item.enabledAt26999, item.list->isItemEnabled(item.index)) << where;
		EXPECT_NE(nullptr, dynamic_cast<GPurchaseOffer*>(item.list->getItemObject(item.index))) << where;
	}
	// The money stays a dollar off the price on either side because 1.2f is not exactly 1.2, so
	// the computed price need not be exactly 27,000.
	economy().setMoney(27001.f);
	screen->updateMaterialsTab();
	EXPECT_TRUE(materials->isItemEnabled(1));
	EXPECT_FALSE(materials->isItemEnabled(2));

	// A worker count is a plain number, where an amount of materials has its separator.
	configuration()->getWorkersOffers()[3]->amount = 1000.f;
	// Enough for the $150,000 and $90,000 offers, so the hints take their buying form and not the
	// one that names the missing money. Changing the amount leaves the price as it was.
	economy().setMoney(1e6f);
	screen->updateWorkersTab();
	screen->updateMaterialsTab();
	EXPECT_EQ("1000", itemText(workers, 3, 0));
	EXPECT_TRUE(screen->hoverPurchaseItem(workers, 3));
	EXPECT_EQ("Train 1000 for $150,000", hint(GGamePlayScene::TAB_WORKERS));
	EXPECT_TRUE(screen->hoverPurchaseItem(materials, 3));
	EXPECT_EQ("Buy 1,000 for $90,000", hint(GGamePlayScene::TAB_MATERIALS));
}

TEST_F(PurchasesRatingGame, APageHintFollowsTheHoveredOffer)
{
	run();
	ListNode* materials = materialsList();
	ListNode* workers = workersList();
	ASSERT_NE(nullptr, materials);
	EXPECT_EQ("Materials page", hint(GGamePlayScene::TAB_MATERIALS)) << "filled with the page's own hint";
	EXPECT_EQ("Workers page", hint(GGamePlayScene::TAB_WORKERS));
	// The hints name the exact shortfall: 27,000 less 26,999 is $1, and the second worker offer at
	// 90,000 lacks $63,001.
	economy().setMoney(26999.f);
	screen->updateMaterialsTab();
	screen->updateWorkersTab();
	struct SCase
	{
		ListNode* list;
		// A negative index stands for the pointer leaving the list.
		s32 index;
		u32 tab;
		const char* shown;
	};
	// Order matters: each leaving row follows a hover on the same list, so it proves that the
	// page's own hint comes back.
	const SCase cases[] = {
		{materials, 0, GGamePlayScene::TAB_MATERIALS, "Buy 125 for $15,000"},
		{materials, 1, GGamePlayScene::TAB_MATERIALS, "Cannot pay for 250: $1 more"},
		{materials, -1, GGamePlayScene::TAB_MATERIALS, "Materials page"},
		{workers, 1, GGamePlayScene::TAB_WORKERS, "Cannot train 2: $63,001 more"},
		{workers, -1, GGamePlayScene::TAB_WORKERS, "Workers page"},
	};
	for (const SCase& c : cases)
	{
		// The pointer leaves a list with the list's own unhover, not an item's.
		EXPECT_TRUE(c.index < 0 ? leave(c.list) : screen->hoverPurchaseItem(c.list, c.index));
		EXPECT_EQ(c.shown, hint(c.tab)) << c.index;
	}
	// The other lists are not the purchases' to answer.
	EXPECT_FALSE(screen->hoverPurchaseItem(screen->getHotelsBuildList(), 0));
	// A false result tells the caller that the list is not a purchase list. A press on a purchase
	// list gives true even when nothing is bought, as the delivery test shows.
	EXPECT_FALSE(screen->pressPurchaseItem(screen->getHotelsBuildList(), 0));
	EXPECT_FALSE(screen->hoverPurchaseItem(nullptr, 0));
}

// Follows one order from press to arrival: money is taken at the press, materials are added only
// on arrival, and meanwhile the page shows the progress and refuses further orders.
TEST_F(PurchasesRatingGame, ADeliveryShowsItsProgressAndASecondPressBuysNothing)
{
	run();
	ListNode* materials = materialsList();
	ASSERT_NE(nullptr, materials);
	economy().setMoney(100000.f);
	// The level's stock is kept as a base, so the arrival is checked as a gain of 250 whatever
	// level1 starts with.
	const f32 before = economy().getMaterials();
	screen->updateMaterialsTab();
	EXPECT_FALSE(progress(GGamePlayScene::TAB_MATERIALS)->isVisible());

	EXPECT_TRUE(screen->pressPurchaseItem(materials, 1));
	ASSERT_TRUE(level->isMaterialsDeliveryPending());
	// 100,000 less 27,000, rounded because the price is a float product that may be off by a
	// fraction.
	EXPECT_EQ(73000.f, std::round(economy().getMoney()));
	screen->updateMaterialsTab();
	EXPECT_TRUE(progress(GGamePlayScene::TAB_MATERIALS)->isVisible());
	EXPECT_EQ("Delivering 250", progressText(GGamePlayScene::TAB_MATERIALS));
	ASSERT_NE(nullptr, progressBar(GGamePlayScene::TAB_MATERIALS));
	// The bar runs in the delivery's own time: 6000 in full, and 0 now because run() holds the
	// clock.
	EXPECT_EQ(6000.f, progressBar(GGamePlayScene::TAB_MATERIALS)->getMaxValue());
	EXPECT_EQ(0.f, progressBar(GGamePlayScene::TAB_MATERIALS)->getValue());
	EXPECT_EQ("Materials on the way", hint(GGamePlayScene::TAB_MATERIALS));
	for (u32 i = 0; i < materials->getItemCount(); ++i)
		EXPECT_FALSE(materials->isItemEnabled(i)) << i;

	// Hovering keeps the delivery's hint; leaving the list shows the page's until the next refresh.
	EXPECT_TRUE(screen->hoverPurchaseItem(materials, 0));
	EXPECT_EQ("Materials on the way", hint(GGamePlayScene::TAB_MATERIALS));
	EXPECT_TRUE(leave(materials));
	EXPECT_EQ("Materials page", hint(GGamePlayScene::TAB_MATERIALS));
	// The refresh puts the delivery's hint back because the order is still pending.
	screen->updateMaterialsTab();
	EXPECT_EQ("Materials on the way", hint(GGamePlayScene::TAB_MATERIALS));

	// Presses during the delivery, on a disabled item or on one a stale refresh left enabled.
	EXPECT_TRUE(screen->pressPurchaseItem(materials, 0));
	// Enabled by hand, so that the pending delivery itself has to refuse the press and not the
	// item's disabled look.
	materials->setItemEnabled(0, true);
	EXPECT_TRUE(screen->pressPurchaseItem(materials, 0));
	// Past the six items: still answered, with nothing bought.
	EXPECT_TRUE(screen->pressPurchaseItem(materials, 17));
	EXPECT_EQ(73000.f, std::round(economy().getMoney()));
	// Still one order of 250; a second accepted press would have changed this sum or the money.
	EXPECT_EQ(250.f, economy().getOrderedMaterials());

	// Half way, then arrived: once.
	levelTimers()->setRunning(true);
	advance(3000);
	screen->updateMaterialsTab();
	// The margin allows for the step size of the advanced time.
	EXPECT_NEAR(3000.f, progressBar(GGamePlayScene::TAB_MATERIALS)->getValue(), 100.f);
	// 3000 and 4000 make 7000, past the 6000 the delivery takes.
	advance(4000);
	EXPECT_FALSE(level->isMaterialsDeliveryPending());
	EXPECT_EQ(before + 250.f, economy().getMaterials());
	// Longer than a whole delivery, so an order that stayed pending or repeated would add its
	// materials a second time.
	advance(7000);
	EXPECT_EQ(before + 250.f, economy().getMaterials());
	screen->updateMaterialsTab();
	EXPECT_FALSE(progress(GGamePlayScene::TAB_MATERIALS)->isVisible());
	EXPECT_TRUE(materials->isItemEnabled(0));
	EXPECT_EQ("Materials page", hint(GGamePlayScene::TAB_MATERIALS)) << "the arrival ends the delivery's hint";
}

// The item is affordable and then disabled by hand, so the refusal can come only from the item's
// state. The press is still answered with true.
TEST_F(PurchasesRatingGame, ADisabledOfferIsNotBought)
{
	run();
	ListNode* workers = workersList();
	ASSERT_NE(nullptr, workers);
	economy().setMoney(100000.f);
	screen->updateWorkersTab();
	ASSERT_TRUE(workers->isItemEnabled(0));
	workers->setItemEnabled(0, false);
	EXPECT_TRUE(screen->pressPurchaseItem(workers, 0));
	EXPECT_FALSE(level->isWorkersTrainingPending());
	EXPECT_EQ(100000.f, economy().getMoney());
}

// The singular text is for exactly one worker. The progress text puts a separator in 1,000, where
// the item and the hint of the same page show a plain 1000.
TEST_F(PurchasesRatingGame, TheWorkersProgressNamesOneWorkerOrMany)
{
	run();
	ListNode* workers = workersList();
	ASSERT_NE(nullptr, workers);
	struct SCase
	{
		u32 item;
		f32 amount;
		const char* shown;
	};
	const SCase cases[] = {
		{0, 1.f, "Training 1 worker"},
		{1, 2.f, "Training 2 workers"},
		{2, 1000.f, "Training 1,000 workers"},
	};
	for (const SCase& c : cases)
	{
		// Each order arrives before the next.
		economy().settle(60000, *configuration());
		// The offer is changed in the level's configuration before the refresh, so the list and
		// the order both see the new amount. The money is set anew each time, so earlier orders
		// cannot make a later one unaffordable.
		configuration()->getWorkersOffers()[c.item]->amount = c.amount;
		economy().setMoney(1e6f);
		screen->updateWorkersTab();
		EXPECT_TRUE(screen->pressPurchaseItem(workers, static_cast<s32>(c.item)));
		ASSERT_TRUE(level->isWorkersTrainingPending()) << c.item;
		screen->updateWorkersTab();
		EXPECT_EQ(c.shown, progressText(GGamePlayScene::TAB_WORKERS));
		EXPECT_EQ("Workers in training", hint(GGamePlayScene::TAB_WORKERS));
	}
}

// ---------------------------------------------------------------------------------------------
// Money achievements.

TEST_F(PurchasesRatingGame, MoneyAchievementsTakeTheRoundedMoneyAndSaveOnlyANewBest)
{
	run();
	GAchievementsProgress* achievements = game->getAchievements();
	ASSERT_NE(nullptr, achievements);
	struct SCase
	{
		// Progress of achievements 7, 8 and 9, in that order; the loops subtract 7 to index it.
		s32 progress[3];
		f32 money;
		s32 after[3];
		bool saved;
	};
	// Rounding decides the edges: 999,999.6 counts as 1,000,000, while 1,000,000.4 rounds to the
	// same 1,000,000 already held and is no new best. In the third case one achievement keeps
	// 3,000,000 while the other two rise to 2,000,000, and a rise in any of them is enough to
	// save.
	const SCase cases[] = {
		{{0, 0, 0}, 999999.6f, {1000000, 1000000, 1000000}, true},
		// Poorer than the best so far: nothing is lowered, nothing written.
		{{5000000, 5000000, 5000000}, 1000000.f, {5000000, 5000000, 5000000}, false},
		{{3000000, 0, 0}, 2000000.f, {3000000, 2000000, 2000000}, true},
		{{1000000, 1000000, 1000000}, 1000000.4f, {1000000, 1000000, 1000000}, false},
	};
	for (const SCase& c : cases)
	{
		// Known values on disk first, then the test's in memory only.
		for (u32 k = 7; k <= 9; ++k)
			achievements->addProgress(k, 1);
		// The ones on disk differ from each case's expected result. After the check, file and
		// memory can match only if the screen saved. addProgress() replaces the value here: 1
		// followed by 5,000,000 is expected to read back as 5,000,000.
		achievements->save(player);
		for (u32 k = 7; k <= 9; ++k)
			achievements->addProgress(k, c.progress[k - 7]);
		economy().setMoney(c.money);
		screen->checkMoneyAchievements();
		for (u32 k = 7; k <= 9; ++k)
			EXPECT_EQ(c.after[k - 7], achievements->getProgress(k)) << c.money << " achievement " << k;
		// In the cases that must not save, the file still holds the ones while memory holds the
		// case's own numbers, so the comparison is false as expected.
		EXPECT_EQ(c.saved, saved("AchievementsProgress") == achievements->toText().c_str()) << c.money;
		EXPECT_TRUE(screen->getPendingAchievements().empty());
	}
}

// Money equal to the target is enough to earn the achievement, and the next achievement stays
// open.
TEST_F(PurchasesRatingGame, ReachingAMoneyTargetShowsItsPopUp)
{
	run();
	GAchievementsProgress* achievements = game->getAchievements();
	for (u32 k = 7; k <= 9; ++k)
		achievements->addProgress(k, 0);
	economy().setMoney(static_cast<f32>(achievements->getTarget(7)));
	screen->checkMoneyAchievements();
	EXPECT_TRUE(achievements->isEarned(7));
	EXPECT_FALSE(achievements->isEarned(8));
	// Gives the screen time to open the queued pop-up; by then the queue must be empty again.
	advance(1000);
	ASSERT_NE(nullptr, activeScene());
	EXPECT_TRUE(activeScene()->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE));
	EXPECT_TRUE(screen->getPendingAchievements().empty());
}

// ---------------------------------------------------------------------------------------------
// Rating and level information.

TEST_F(PurchasesRatingGame, TheRatingGaugeFillsTowardTheNextLevel)
{
	run();
	BaseNode* infoRating = child(page(GGamePlayScene::TAB_LEVEL_INFO), "RatingNode");
	// Twelve entries: first the six stars of the gameplay screen's own row, then the six of the
	// level information page. That is why the check below takes i % 6 as the place in a row.
	std::vector<BaseNode*> stars;
	for (BaseNode* row : {screen->getRatingNode(), infoRating})
		for (int i = 1; i <= 6; ++i)
		{
			BaseNode* star = child(row, ("Star" + std::to_string(i)).c_str());
			ASSERT_NE(nullptr, star) << i;
			// The looks the scene file's stars are meant to carry.
			for (const char* state : {"Full", "Empty"})
				if (!star->findState(id(state)))
					star->addState(adoptRef(new CAnimatorState(id(state))).get());
			stars.push_back(star);
		}
	BaseProgressBarNode* bar = nodeCast<BaseProgressBarNode>(child(screen->getRatingNode(), "ProgressBar"));
	ASSERT_NE(nullptr, bar);
	// A reference into the configuration, so clearing and refilling it changes what the screen
	// reads.
	core::array<s32>& thresholds = configuration()->getRatingThresholds();
	thresholds.clear();
	for (s32 value : {0, 100, 150, 200})
		thresholds.push_back(value);
	// Unlike any rating used below, so the label check can tell guests from rating.
	economy().setGuests(1234, 0);

	struct SCase
	{
		f32 rating;
		f32 max;
		f32 value;
		int full;
	};
	// The thresholds are steps that add up, not totals: levels begin at 0, 100, 250 and 450, then
	// every 200. A rating of 130 has used up the step of 100, so one star is full and the bar
	// shows 30 of 150. 250 uses up 100 and 150, giving two stars and 0 of 200. 1650 is 450 plus
	// six more steps of 200, which is level nine, but only six stars exist.
	const SCase cases[] = {
		{130.f, 150.f, 30.f, 1},
		// On a boundary the next level starts empty.
		{100.f, 150.f, 0.f, 1},
		{250.f, 200.f, 0.f, 2},
		{0.f, 100.f, 0.f, 0},
		{99.f, 100.f, 99.f, 0},
		// Below zero: the first level, empty, and no star.
		{-20.f, 100.f, 0.f, 0},
		// Past the list the last threshold repeats; six stars at most.
		{1650.f, 200.f, 0.f, 6},
	};
	for (const SCase& c : cases)
	{
		economy().setRating(c.rating);
		screen->updateRatingDisplay();
		EXPECT_EQ(c.max, bar->getMaxValue()) << c.rating;
		EXPECT_EQ(c.value, bar->getValue()) << c.rating;
		for (size_t i = 0; i < stars.size(); ++i)
			EXPECT_EQ(static_cast<int>(i % 6) < c.full ? "Full" : "Empty", stateOf(stars[i]))
				<< c.rating << " star " << i;
	}
	const TextNode* label = nodeCast<TextNode>(child(screen->getRatingNode(), "ProgressBarText"));
	ASSERT_NE(nullptr, label);
	EXPECT_EQ("1,234 guests", text(label->getText())) << "the guests, not the rating";
}

// The rounding differs by line: income 1234.5 rounds up to 1,235, while money and possible income,
// both 1234.9, are cut to 1,234. The fractions are chosen so that the wrong rule would change the
// shown number.
TEST_F(PurchasesRatingGame, TheLevelInformationRoundsIncomeAndTruncatesMoney)
{
	run();
	economy().setMoney(1234.9f);
	// In both calls the first argument is the present value and the second the possible one.
	economy().setIncome(1234.5f, 1234.9f);
	economy().setGuests(1500, 2500);
	screen->updateLevelInfoTab();
	struct SText
	{
		const char* node;
		const char* shown;
	};
	const SText texts[] = {
		{"LevelText", "Level 1"},
		{"MoneyText", "Money 1,234"},
		{"IncomeText", "Income 1,235"},
		{"GuestsText", "Guests 1,500"},
		{"PossibleIncomeText", "Possible income 1,234"},
		{"PossibleGuestsText", "Possible guests 2,500"},
	};
	for (const SText& t : texts)
		EXPECT_EQ(t.shown, pageText(GGamePlayScene::TAB_LEVEL_INFO, t.node)) << t.node;
}

// The state sits on the child alone, so the burst must reach the node's children. The last call
// passes no node and must simply do nothing.
TEST_F(PurchasesRatingGame, AMoneyBurstSwitchesTheNodesChildren)
{
	run();
	const CRefHolder<BaseNode> node = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
	BaseNode* burst = new BaseNode(ContentReference(), node.get(), nullptr);
	burst->addState(adoptRef(new CAnimatorState(id("MoneyBurst"))).get());
	// Gives up the reference from new; the parent keeps the child alive for the checks that
	// follow.
	burst->drop();
	screen->playMoneyBurst(-1, node.get());
	EXPECT_EQ("MoneyBurst", stateOf(burst));
	screen->playMoneyBurst(-1, nullptr);
}

// The money effects over a building of level1, made from the level's own template collection as the
// game loads it from its assets.
TEST_F(PurchasesRatingGame, TheDaysIncomeBurstsACoinOverEveryEarningBuilding)
{
	run();
	GBuildingNode* hotel = building("Place1");
	// The test means something only for a working building with an income of at least 1, so level1
	// has to supply one at Place1.
	ASSERT_TRUE(hotel && hotel->isWorking() && hotel->getIncome() >= 1.f);
	BaseNode* coin = hotel->getMoneyBurst();
	ASSERT_NE(nullptr, coin) << "the level's templates hold the coin";
	// The coin exists before any income but plays no state, so the state seen after the message
	// comes from the message.
	EXPECT_EQ("none", stateOf(coin));
	offerGameMessage(screen.get(), new GDayPassedMessage);
	EXPECT_EQ("MoneyBurst", stateOf(coin));
	EXPECT_TRUE(coin->isVisible());
	EXPECT_EQ(nullptr, hotel->findChildByNameId(id("MoneyStar"), 1)) << "the star is a feature's";
}

// Income from a feature plays two effects on the building: the coin that the day's income also
// uses, and a star that the day's income does not add.
TEST_F(PurchasesRatingGame, FeatureIncomeFlaresTheLevelsStarAndBurstsTheCoin)
{
	run();
	const TemplateCollectionNode* templates = game->getLevelSceneManager()->getTemplateCollection();
	ASSERT_NE(nullptr, templates);
	// Checked first, so a collection without the star fails here and not as a missing child later.
	ASSERT_NE(nullptr, templates->getTemplate(id("MoneyStar")));
	GBuildingNode* hotel = building("Place1");
	ASSERT_TRUE(hotel && hotel->getMoneyBurst());
	offerGameMessage(screen.get(), new GFeatureIncomeMessage(hotel, 500.f));
	EXPECT_EQ("MoneyBurst", stateOf(hotel->getMoneyBurst()));
	BaseNode* star = hotel->findChildByNameId(id("MoneyStar"), 1);
	ASSERT_NE(nullptr, star);
	EXPECT_EQ("Shine", stateOf(star));
	EXPECT_TRUE(star->isVisible());
	EXPECT_NE(nullptr, nodeCast<SpriteNode>(star->findChildByNameId(id("Star"), 1)));
	// The next payment flares the same star again.
	advance(2000);
	offerGameMessage(screen.get(), new GFeatureIncomeMessage(hotel, 500.f));
	// Counts the building's direct children by name, because a lookup by name would not reveal a
	// second star left beside the first.
	u32 stars = 0;
	for (u32 i = 0; i < hotel->getChildren().size(); ++i)
		stars += hotel->getChildren()[i]->getNameId() == id("MoneyStar") ? 1u : 0u;
	EXPECT_EQ(1u, stars);
	// A message without its building changes nothing.
	offerGameMessage(screen.get(), new GFeatureIncomeMessage(nullptr, 500.f));
}

// Loads the screen without run(), so the level's clock is not held. The warning is started by hand
// after the screen has left its scene manager, to separate leaving the level from destroying the
// screen.
TEST_F(PurchasesRatingGame, DestroyingTheScreenStopsTheWarning)
{
	// Left for the menu, as a player leaves a level through the in-game menu: the level's sounds
	// pause with the warning among them, and would play on with the next level's.
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	// Shorter than the 1000 advanced after the screen is let go, so a fade-out has ended by the
	// last check.
	sounds->getGroup(2).fadeOutMs = 500;
	screen->goBack(0, id("NavBackFrom"), id("NavBackTo"));
	advance(1000);
	ASSERT_EQ(menu, activeScene());
	// The screen is out of the scene manager, but the fixture's holder still keeps it alive.
	ASSERT_EQ(nullptr, screen->getSceneManager());
	ASSERT_NE(nullptr, sounds->play(id("AlmostEnd"), false, 0));
	advance(1000);
	// Still playing after a second, so leaving the level alone does not end the sound.
	ASSERT_TRUE(sounds->isPlaying(id("AlmostEnd")));
	// Replacing the holder with an empty one lets go of the fixture's reference, and the screen's
	// destruction has to stop the warning.
	screen = CRefHolder<GGamePlayScene>();
	advance(1000);
	EXPECT_FALSE(sounds->isPlaying(id("AlmostEnd")));
}
} // namespace
