// The campaign's levels played by the headless player through the level's own operations: the
// greedy player wins within three times a level's time but not within it, the expert player wins
// within it, doing nothing wins nothing, and no seed of the random events locks a level up.

#include "LevelPlayer.h"
#include "gameplay/GBuildLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace levelplayer;

namespace
{
SPlayResult play(const std::string& level, EStrategy strategy, std::uint32_t seed, bool events = true)
{
	SPlayOptions options;
	options.assetsDir = QB_ASSETS_DIR;
	options.level = level;
	options.strategy = strategy;
	options.seed = seed;
	options.randomEvents = events;
	SPlayResult result = playLevel(options);
	EXPECT_TRUE(result.loaded) << level << ": " << result.error;
	return result;
}

std::string describe(const SPlayResult& r)
{
	std::string text = (r.won               ? "won at "
							   : r.lockedUp ? "locked up at "
											: "lost at ") +
		std::to_string(static_cast<int>(r.seconds)) + " s of " + std::to_string(static_cast<int>(r.levelTime)) +
		" s; unmet objectives:";
	for (int i : r.unmetObjectives)
		text += " " + std::to_string(i);
	return text;
}

float median(std::vector<float> values)
{
	std::sort(values.begin(), values.end());
	return values.empty() ? 0.f : values[values.size() / 2];
}

// The hand-made levels and a few written ones from the start, the middle and the end.
const char* const LEVELS[] = {"level1", "level2", "level3", "level4", "level18", "level35"};
} // namespace

TEST(CampaignPlay, GreedyWinsWithinThreeTimesTheTimeButNotWithinIt)
{
	for (const char* level : LEVELS)
	{
		SCOPED_TRACE(level);
		std::vector<float> times;
		for (std::uint32_t seed = 1; seed <= 5; ++seed)
		{
			const SPlayResult r = play(level, EStrategy::Greedy, seed);
			ASSERT_TRUE(r.won) << "seed " << seed << ": " << describe(r);
			EXPECT_LE(r.seconds, 3.f * r.levelTime) << "seed " << seed << ": " << describe(r);
			times.push_back(r.seconds);
		}
		EXPECT_GT(median(times), play(level, EStrategy::Greedy, 1).levelTime) << "the expert time is too easy";
	}
}

TEST(CampaignPlay, TheExpertPlayerMakesTheExpertTime)
{
	for (const char* level : LEVELS)
	{
		SCOPED_TRACE(level);
		std::vector<float> times;
		float limit = 0.f;
		for (std::uint32_t seed = 1; seed <= 5; ++seed)
		{
			const SPlayResult r = play(level, EStrategy::Expert, seed);
			EXPECT_TRUE(r.won) << "seed " << seed << ": " << describe(r);
			times.push_back(r.won ? r.seconds : 1e9f);
			limit = r.levelTime;
		}
		EXPECT_LE(median(times), limit);
	}
}

TEST(CampaignPlay, DoingNothingWinsNothing)
{
	for (const char* level : LEVELS)
	{
		const SPlayResult r = play(level, EStrategy::Idle, 1);
		EXPECT_FALSE(r.won) << level << ": " << describe(r);
		EXPECT_FALSE(r.unmetObjectives.empty()) << level;
	}
}

// Twenty seeds of the random events on the hand-made levels: breakdowns, dirt, requests and offers
// never leave the player without an operation that leads to the win.
TEST(CampaignPlay, NoSeedLocksTheFirstLevelsUp)
{
	for (const char* level : {"level1", "level2", "level3"})
		for (std::uint32_t seed = 1; seed <= 20; ++seed)
		{
			const SPlayResult r = play(level, EStrategy::Greedy, seed);
			EXPECT_FALSE(r.lockedUp) << level << " seed " << seed << ": " << describe(r);
			EXPECT_TRUE(r.won) << level << " seed " << seed << ": " << describe(r);
		}
}

// The economy stays in bounds: a repair costs at most a day of the starting income, a money letter
// at most a few days of the best income, and the money curve is sampled once a day.
TEST(CampaignPlay, LettersAndRepairsStayWithinTheEconomy)
{
	for (const char* level : LEVELS)
	{
		SCOPED_TRACE(level);
		const SPlayResult r = play(level, EStrategy::Expert, 3);
		ASSERT_GT(r.startIncome, 0.f);
		EXPECT_LE(r.largestRepairCost, r.startIncome);
		EXPECT_LE(r.largestLetter, 3.f * std::max(r.maxIncome, 1.f));
		ASSERT_FALSE(r.curve.empty());
		EXPECT_EQ(0.f, r.curve.front().seconds);
		EXPECT_FLOAT_EQ(r.startMoney, r.curve.front().money);
	}
}

// Guests ask for catering and custom serve where a building provides them, and the player serves.
TEST(CampaignPlay, ServiceRequestsAreRaisedAndServed)
{
	int requests = 0;
	int serves = 0;
	for (std::uint32_t seed = 1; seed <= 3; ++seed)
	{
		const SPlayResult r = play("level3", EStrategy::Greedy, seed);
		requests += r.serviceRequests;
		serves += r.serves;
	}
	EXPECT_GT(requests, 0);
	EXPECT_GT(serves, 0);
}

TEST(CampaignPlay, AMissingLevelIsReportedAndNotPlayed)
{
	SPlayOptions options;
	options.assetsDir = QB_ASSETS_DIR;
	options.level = "no_such_level";
	const SPlayResult r = playLevel(options);
	EXPECT_FALSE(r.loaded);
	EXPECT_NE(std::string::npos, r.error.find("no_such_level")) << r.error;
	EXPECT_FALSE(r.won);
}

namespace
{
// Why the gameplay screen offers no button for the operation in that state; empty when one does.
// The owned building's page shows one command panel by the type's Type: a hotel's (0: upgrade,
// repair, destroy, sell, or the serve button on a guests' request), an attraction's (1, 2: a button
// for each of the first two features, clean), a service's (3 and above: the serve button, which
// restores an unfinished building or runs the first feature). Every button stays disabled while its
// cost is more than the player has.
std::string screenRefuses(const SOperation& op)
{
	if (op.money < op.moneyCost || op.materials < op.materialsCost || op.freeWorkers < op.workersCost)
		return "its button is disabled: the player cannot pay";
	const bool onBuilding = op.kind != EOperation::Materials && op.kind != EOperation::Workers;
	if (onBuilding && op.typeName.empty())
		return "no building";
	if (op.kind == EOperation::Letter)
		return "";
	if (op.kind == EOperation::Buy)
		return op.owned ? "the buy page is for buildings of others" : "";
	if (!onBuilding)
		return op.deliveryPending ? "the purchase lists wait for the last order" : "";
	if (!op.owned)
		return "not the player's building";
	// The command panels stand hidden behind the progress of any work but serving.
	if (op.work != 0 && op.work != 4)
		return "a work runs on the building";
	const bool hotel = op.buildingType == 0;
	const bool attraction = op.buildingType == 1 || op.buildingType == 2;
	const bool service = op.buildingType >= 3;
	switch (op.kind)
	{
	case EOperation::Build:
		if (op.buildingLevel != 0)
			return "builds go on empty places";
		if (!gbuildlists::isListed(op.builtType.c_str()))
			return "no build list offers " + op.builtType;
		return op.builtTypeType == 1 && op.builtTypeOwned > 0 ? "the list offers one " + op.builtType : "";
	case EOperation::Upgrade:
		return hotel && op.buildingLevel > 0 && op.alert == 0 && !op.forSale ? ""
																			 : "only a working hotel's page upgrades";
	case EOperation::Repair:
		return hotel && op.alert == 1 ? "" : "only a broken hotel's page repairs";
	case EOperation::Clean:
		return attraction && op.serveAreaBonus > 0.f && op.alert == 2 ? "" : "only a dirty attraction's page cleans";
	case EOperation::Restore:
		return service && op.alert == 3 ? "" : "only an unfinished service's serve button restores";
	case EOperation::Serve:
		return hotel && op.alert >= 2 ? "" : "only a hotel's request shows the serve button";
	case EOperation::Feature:
		if (attraction)
			return op.feature >= 0 && op.feature <= 1 && !op.featureActive ? "" : "no feature button for it";
		if (service)
			return op.feature == 0 && op.alert != 3 ? "" : "the serve button runs the first feature only";
		return "a hotel's page has no feature button";
	default:
		return "";
	}
}

std::string describe(const SOperation& op)
{
	return std::string(operationName(op.kind)) + " on " + op.typeName + " (Type " + std::to_string(op.buildingType) +
		", alert " + std::to_string(op.alert) + ", work " + std::to_string(op.work) + ", feature " +
		std::to_string(op.feature) + ") at " + std::to_string(static_cast<int>(op.seconds)) + " s";
}
} // namespace

// The rules above, held against the states that matter, so that the check of the played levels
// below does not pass for a rule that refuses nothing.
TEST(CampaignPlay, TheScreensRulesRefuseWhatNoButtonOffers)
{
	auto op = [](EOperation kind, int type, int alert, int feature = -1)
	{
		SOperation o;
		o.kind = kind;
		o.typeName = "Building";
		o.buildingType = type;
		o.buildingLevel = 1;
		o.alert = alert;
		o.owned = true;
		o.feature = feature;
		o.serveAreaBonus = 10.f;
		return o;
	};
	SOperation secondFeatureRunning = op(EOperation::Feature, 2, 0, 0);
	secondFeatureRunning.featureActive = true;
	SOperation grandHotel = op(EOperation::Build, 0, 0);
	grandHotel.buildingLevel = 0;
	grandHotel.builtType = "Camping3";
	SOperation inn = grandHotel;
	inn.builtType = "Camping1";
	SOperation secondWheel = grandHotel;
	secondWheel.builtType = "CityMall";
	secondWheel.builtTypeType = 1;
	secondWheel.builtTypeOwned = 1;
	SOperation poorFeature = op(EOperation::Feature, 3, 0, 0);
	poorFeature.moneyCost = 500.f;
	SOperation busy = op(EOperation::Repair, 0, 1);
	busy.work = 1;
	SOperation waiting = op(EOperation::Materials, -1, 0);
	waiting.typeName.clear();
	waiting.deliveryPending = true;
	struct SCase
	{
		const char* name;
		SOperation operation;
		bool offered;
	};
	const SCase cases[] = {
		{"a concert hall's encore night", op(EOperation::Feature, 3, 0, 0), true},
		{"a concert hall's second feature", op(EOperation::Feature, 3, 0, 1), false},
		{"an unfinished hall's feature", op(EOperation::Feature, 3, 3, 0), false},
		{"an attraction's second feature", op(EOperation::Feature, 2, 0, 1), true},
		{"an attraction's feature while another runs", secondFeatureRunning, false},
		{"a feature the player cannot pay", poorFeature, false},
		{"a hotel's feature", op(EOperation::Feature, 0, 0, 0), false},
		{"an inn on an empty place", inn, true},
		{"a grand hotel on an empty place", grandHotel, false},
		{"a second wheel", secondWheel, false},
		{"a hotel's upgrade", op(EOperation::Upgrade, 0, 0), true},
		{"a concert hall's upgrade", op(EOperation::Upgrade, 3, 0), false},
		{"a broken hotel's repair", op(EOperation::Repair, 0, 1), true},
		{"a broken service's repair", op(EOperation::Repair, 4, 1), false},
		{"a repair while a work runs", busy, false},
		{"a dirty fountain's cleaning", op(EOperation::Clean, 2, 2), true},
		{"a dirty hotel's cleaning", op(EOperation::Clean, 0, 2), false},
		{"an unfinished hall's restoring", op(EOperation::Restore, 3, 3), true},
		{"an unfinished hotel's restoring", op(EOperation::Restore, 0, 3), false},
		{"a hotel's request served", op(EOperation::Serve, 0, 4), true},
		{"a service's request served", op(EOperation::Serve, 4, 4), false},
		{"materials while a delivery comes", waiting, false},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(c.offered, screenRefuses(c.operation).empty()) << c.name << ": " << screenRefuses(c.operation);
}

// Whatever the headless player wins, a player at the screen can win the same way: every operation it
// does is one that a button of the screen offers in that state.
TEST(CampaignPlay, ThePlayerPressesOnlyWhatTheScreenOffers)
{
	int features = 0;
	for (const char* level : {"level1", "level2", "level3", "level11", "level18", "level35"})
		for (EStrategy strategy : {EStrategy::Greedy, EStrategy::Expert})
			for (std::uint32_t seed = 1; seed <= 2; ++seed)
			{
				const SPlayResult r = play(level, strategy, seed);
				EXPECT_TRUE(r.won) << level << " " << strategyName(strategy) << " seed " << seed << ": " << describe(r);
				for (const SOperation& op : r.operationLog)
				{
					features += op.kind == EOperation::Feature ? 1 : 0;
					const std::string refused = screenRefuses(op);
					EXPECT_TRUE(refused.empty()) << level << " " << strategyName(strategy) << " seed " << seed << ": "
												 << describe(op) << ": " << refused;
				}
			}
	// The concert halls' goals are met through their serve buttons.
	EXPECT_GT(features, 0);
}
