/*
 * Checks the helpers that turn stored settings into values the game can use, and that keep a
 * player's profile consistent with the map. They are called directly with plain numbers, strings
 * or property containers, so no device or window is needed. Number lists and container names are
 * first copied into standard vectors, which compare by content and order. The profile tests start
 * from the default writers, and the last one then overwrites single values, folds the results and
 * reads them back.
 */
#include "app/GGame.h"
#include "core/CPropertyContainer.h"
#include "gameplay/GGameSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace fw;

namespace
{
// An empty list gives an empty range and so an empty vector.
std::vector<s32> values(const core::array<s32>& list)
{
	return std::vector<s32>(list.const_pointer(), list.const_pointer() + list.size());
}

// Reads the names by index, so both their order and a name stored twice would show in the result.
std::vector<std::string> keys(const CPropertyContainer& container)
{
	std::vector<std::string> names;
	for (u32 i = 0; i < container.getItemCount(); ++i)
		names.push_back(container.getNameAt(static_cast<s32>(i)).c_str());
	return names;
}

TEST(ScreenFit, PlacesTheDesignScreenAsTheFloatArithmeticGivesIt)
{
	struct SCase
	{
		s32 width, height;
		bool stretched;
		f32 x, y, scaleX, scaleY;
		core::rect<s32> first, second;
	};
	// 1920x1080 has a ratio of 1.78, too far from 1.33 to stretch. It scales by 1080 / 768 =
	// 1.40625, which makes the picture 1440 wide, leaves (1920 - 1440) / 2 = 240 on each side and
	// starts the second bar at 240 + 1440 = 1680. Stretched screens keep two bars without width at
	// their left and right edges.
	const SCase cases[] = {
		{1024, 768, true, 0.f, 0.f, 1.f, 1.f, {0, 0, 0, 768}, {1024, 0, 1024, 768}},
		// Ratio 1.25 lies within a tenth of 4:3: stretched, no bars.
		{1280, 1024, true, 0.f, 0.f, 1.25f, 1024.f / 768.f, {0, 0, 0, 1024}, {1280, 0, 1280, 1024}},
		{1920, 1080, false, 240.f, 0.f, 1.40625f, 1.40625f, {0, 0, 240, 1080}, {1680, 0, 1920, 1080}},
		// The single-precision ratio makes the fitted height 767, not 768.
		{1024, 1024, false, 0.f, 128.f, 1.f, 1.f, {0, 0, 1024, 128}, {0, 895, 1024, 1024}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
		const SScreenFit fit = computeScreenFit(c.width, c.height, 1024.f, 768.f);
		ASSERT_TRUE(fit.fitted);
		EXPECT_EQ(c.stretched, fit.stretched);
		EXPECT_FLOAT_EQ(c.x, fit.position.X);
		EXPECT_FLOAT_EQ(c.y, fit.position.Y);
		EXPECT_FLOAT_EQ(c.scaleX, fit.scale.X);
		EXPECT_FLOAT_EQ(c.scaleY, fit.scale.Y);
		// The bars need not be equal: at 1024x1024 the second starts at 128 + 767 = 895, so it is
		// 129 high and the first 128.
		EXPECT_EQ(c.first, fit.firstBar);
		EXPECT_EQ(c.second, fit.secondBar);
	}
	// The difference is relative to the design's ratio: 1.3333 - 1.25 = 0.0833, and 0.0833 /
	// 1.3333 = 0.0625.
	EXPECT_FLOAT_EQ(0.0625f, computeScreenFit(1280, 1024, 1024.f, 768.f).difference);
}

TEST(ScreenFit, AScreenWithoutAreaPlacesNothing)
{
	// Each side is zero once by itself, since a check of only one of them would let the other
	// through to the ratio or the scale.
	for (const auto& size : {std::make_pair(0, 0), std::make_pair(0, 768), std::make_pair(1024, 0)})
		EXPECT_FALSE(computeScreenFit(size.first, size.second, 1024.f, 768.f).fitted)
			<< size.first << "x" << size.second;
}

TEST(NumberLists, JoinWritesDecimalsBetweenSemicolons)
{
	core::array<s32> list;
	EXPECT_EQ(core::stringc(""), joinIntList(list));
	list.push_back(3);
	list.push_back(-1);
	list.push_back(250);
	EXPECT_EQ(core::stringc("3;-1;250"), joinIntList(list));
	// The magnitude of INT_MIN does not fit an s32, so writing it by negating first would
	// overflow.
	list.push_back(INT_MIN);
	EXPECT_EQ(core::stringc("3;-1;250;-2147483648"), joinIntList(list));
}

TEST(NumberLists, ParseSkipsWhatIsNoNumberAndClampsToTheIntRange)
{
	struct SCase
	{
		const char* text;
		std::vector<s32> expected;
	};
	// A fraction belongs to its number and is cut off, so "12.9" is 12 and not 12 and 9. An
	// exponent is read too, which takes "1e99" to the upper limit. A lone minus still counts as an
	// entry, of value 0, while letters only separate.
	const SCase cases[] = {
		{"3;-1;250", {3, -1, 250}},
		{"3, 4 5", {3, 4, 5}},
		{"12.9", {12}},
		{"-;5", {0, 5}},
		{"", {}},
		{"1e99", {INT_MAX}},
		{"-1e99;2", {INT_MIN, 2}},
		{"99999999999", {INT_MAX}},
		{"x7y-8", {7, -8}},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(c.expected, values(parseIntList(c.text))) << c.text;
	core::array<s32> list;
	list.push_back(7);
	list.push_back(-70000);
	EXPECT_EQ(values(list), values(parseIntList(joinIntList(list))));
}

TEST(ProfileValues, OnlyTheThreeKnownDriversArePassedOn)
{
	// Pairs of stored value and value passed on. Anything outside 1 to 3 becomes 1, including the
	// neighbours 0 and 4.
	const std::pair<s32, s32> cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {4, 1}, {-1, 1}, {7, 1}, {INT_MAX, 1}};
	for (const auto& c : cases)
		EXPECT_EQ(c.second, videoDriverFromProfile(c.first)) << c.first;
}

TEST(ProfileValues, AntiAliasAndVolumesAreClampedToWhatTheDeviceTakes)
{
	EXPECT_EQ(0, antiAliasFromProfile(-5));
	EXPECT_EQ(4, antiAliasFromProfile(4));
	EXPECT_EQ(255, antiAliasFromProfile(255));
	EXPECT_EQ(255, antiAliasFromProfile(1000));
	EXPECT_FLOAT_EQ(0.5f, volumeFromPercent(50.f));
	EXPECT_FLOAT_EQ(1.f, volumeFromPercent(250.f));
	EXPECT_FLOAT_EQ(0.f, volumeFromPercent(-20.f));
	// NaN compares false with every bound, so a clamp built on comparisons alone can let it
	// through; here it must give 0.
	EXPECT_FLOAT_EQ(0.f, volumeFromPercent(std::nanf("")));
}

TEST(ProfileValues, DefaultsAreWrittenInTheirOrderAndNeverTwice)
{
	CPropertyContainer common(nullptr);
	CPropertyContainer player(nullptr);
	// The second pass finds every value present; a writer that appended blindly would double the
	// names compared below.
	for (int pass = 0; pass < 2; ++pass)
	{
		writeCommonDefaults(&common);
		writePlayerDefaults(&player);
	}
	EXPECT_EQ((std::vector<std::string>{"FullScreen", "WindowsCursor", "VSync", "AntiAlias", "VideoDriver"}),
		keys(common));
	EXPECT_EQ((std::vector<std::string>{"SoundOn", "MusicOn", "SoundVolume", "MusicVolume", "MaxUnlockedLevelIndex",
				  "LevelIndex", "LevelProgressFilename", "Scores", "Times", "BoughtUpgrades", "ShowTutorialOn",
				  "ShowTipsOn", "ShowTutorialMap1", "ShowTutorialMap2", "ShowTutorialShop1", "ShowTutorialShop2",
				  "ShowTutorialLevel", "AchievementsProgress", "ShowFinalCredits"}),
		keys(player));
	EXPECT_TRUE(common.getBool("FullScreen"));
	EXPECT_EQ(1, common.getInt("VideoDriver"));
	EXPECT_EQ(-1, player.getInt("MaxUnlockedLevelIndex"));
	EXPECT_FLOAT_EQ(50.f, getFloatValue(&player, "SoundVolume"));
	EXPECT_FLOAT_EQ(0.f, getFloatValue(&player, "SoundOn")) << "a value of another type reads as 0";
}

// A map of three locations and what an old profile keeps of the entries past it.
TEST(ProfileValues, ResultsPastTheLastLocationFoldIntoItOnlyWhenItIsWon)
{
	struct SCase
	{
		const char* what;
		s32 maxUnlocked;
		const char* scores;
		const char* times;
		bool changed;
		s32 maxAfter;
		const char* scoresAfter;
		const char* timesAfter;
	};
	// Locations count from 0, so the last of three is index 2 and is won once the highest unlocked
	// index reaches 2. Folding keeps the higher score and the shorter time separately: 30 and 25
	// give 30, while 7 and 4 give 4. A time of 0 means none was kept, so 0 and 9 give 9. If the
	// last is not won, the extra entries are dropped.
	const SCase cases[] = {
		{"within the map", 2, "10;20;30", "5;6;7", false, 2, "10;20;30", "5;6;7"},
		{"a faster replay of the last", 3, "10;20;30;25", "5;6;7;4", true, 2, "10;20;30", "5;6;4"},
		{"a better replay of the last", 3, "10;20;30;45", "5;6;7;9", true, 2, "10;20;45", "5;6;7"},
		{"no time kept for the last", 3, "10;20;0;45", "5;6;0;9", true, 2, "10;20;45", "5;6;9"},
		{"no time in the entry past it", 3, "10;20;30;0", "5;6;7;0", true, 2, "10;20;30", "5;6;7"},
		{"only one list too long", 2, "10;20;30;45", "5;6;7", true, 2, "10;20;45", "5;6;7"},
		{"the last not won", 1, "10;20;0;45", "5;6;0;9", true, 1, "10;20;0", "5;6;0"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		CPropertyContainer player(nullptr);
		writePlayerDefaults(&player);
		player.setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, c.maxUnlocked);
		// Lies past the three locations on purpose, to show that folding leaves this index alone.
		player.setInt(PROFILE_LEVEL_INDEX, 4);
		player.setString(PROFILE_SCORES, c.scores);
		player.setString(PROFILE_TIMES, c.times);
		EXPECT_EQ(c.changed, foldResultsPastLastLocation(&player, 3));
		EXPECT_EQ(c.maxAfter, player.getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX));
		EXPECT_EQ(c.scoresAfter, std::string(player.getString(PROFILE_SCORES).c_str()));
		EXPECT_EQ(c.timesAfter, std::string(player.getString(PROFILE_TIMES).c_str()));
		EXPECT_EQ(4, player.getInt(PROFILE_LEVEL_INDEX)) << "the map chooses what Play starts";
		// Without a map to measure by, nothing changes.
		player.setString(PROFILE_SCORES, c.scores);
		// The scores were put back first, because the fold above may already have shortened them.
		// With a count of 0 even an overlong list must stay as it is.
		EXPECT_FALSE(foldResultsPastLastLocation(&player, 0));
		EXPECT_EQ(c.scores, std::string(player.getString(PROFILE_SCORES).c_str()));
	}
}
} // namespace
