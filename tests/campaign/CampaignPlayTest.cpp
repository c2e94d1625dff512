// The campaign's levels played by the headless player through the level's own operations: the
// greedy player wins within three times a level's time but not within it, the expert player wins
// within it, doing nothing wins nothing, and no seed of the random events locks a level up.

#include "LevelPlayer.h"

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
