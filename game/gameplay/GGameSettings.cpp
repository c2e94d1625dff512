/*
 * Names the profile keys, writes the defaults for them, and turns raw profile values into ones the
 * game can use. Scores and times live in a profile as text: parseIntList reads them into arrays
 * and joinIntList writes them back, which is how foldResultsPastLastLocation edits them. The
 * container passed in holds all the state; the functions keep none of their own, and none of them
 * saves a profile.
 */
#include "gameplay/GGameSettings.h"

#include "core/CPropertyContainer.h"
#include "core/PropertyAccessors.h"
#include "gameplay/AssetKey.h"
#include "level/data/GLevelObjective.h"
#include "platform/DeviceSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// These constants have external linkage only because the header declares them extern first;
// without that include a const pointer at namespace scope stays private to this file. The texts
// are the stored names, so changing one cuts it off from values already kept under the old name.
const fw::c8* const PROFILE_FULL_SCREEN = "FullScreen";
const fw::c8* const PROFILE_WINDOWS_CURSOR = "WindowsCursor";
const fw::c8* const PROFILE_VSYNC = "VSync";
const fw::c8* const PROFILE_ANTI_ALIAS = "AntiAlias";
const fw::c8* const PROFILE_VIDEO_DRIVER = "VideoDriver";

const fw::c8* const PROFILE_SOUND_ON = "SoundOn";
const fw::c8* const PROFILE_MUSIC_ON = "MusicOn";
const fw::c8* const PROFILE_SOUND_VOLUME = "SoundVolume";
const fw::c8* const PROFILE_MUSIC_VOLUME = "MusicVolume";
const fw::c8* const PROFILE_MAX_UNLOCKED_LEVEL_INDEX = "MaxUnlockedLevelIndex";
const fw::c8* const PROFILE_LEVEL_INDEX = "LevelIndex";
const fw::c8* const PROFILE_LEVEL_NAME = "LevelName";
const fw::c8* const PROFILE_LEVEL_PROGRESS_FILENAME = "LevelProgressFilename";
const fw::c8* const PROFILE_SCORES = "Scores";
const fw::c8* const PROFILE_TIMES = "Times";
const fw::c8* const PROFILE_BOUGHT_UPGRADES = "BoughtUpgrades";
const fw::c8* const PROFILE_SHOW_TUTORIAL_ON = "ShowTutorialOn";
const fw::c8* const PROFILE_SHOW_TIPS_ON = "ShowTipsOn";
const fw::c8* const PROFILE_SHOW_TUTORIAL_MAP1 = "ShowTutorialMap1";
const fw::c8* const PROFILE_SHOW_TUTORIAL_MAP2 = "ShowTutorialMap2";
const fw::c8* const PROFILE_SHOW_TUTORIAL_SHOP1 = "ShowTutorialShop1";
const fw::c8* const PROFILE_SHOW_TUTORIAL_SHOP2 = "ShowTutorialShop2";
const fw::c8* const PROFILE_SHOW_TUTORIAL_LEVEL = "ShowTutorialLevel";
const fw::c8* const PROFILE_ACHIEVEMENTS_PROGRESS = "AchievementsProgress";
const fw::c8* const PROFILE_SHOW_FINAL_CREDITS = "ShowFinalCredits";

// Same text as PROFILE_VIDEO_DRIVER, but meant for the application settings, a different
// container.
const fw::c8* const SETTING_VIDEO_DRIVER = "VideoDriver";

using namespace fw;

void writeApplicationSettings(CPropertyContainer* settings)
{
	settings->setStringW(SETTING_PUBLISHER_NAME, L"Fennlark");
	settings->setStringW(SETTING_TITLE_NAME, L"Quillbrook");
	settings->setStringW(SETTING_TITLE_CAPTION, L"Quillbrook");
	settings->setStringW(SETTING_ASSETS_CRYPT_KEY, core::stringw(GAME_ASSET_KEY));
	settings->setStringW(SETTING_ASSETS_FOLDER, L"assets");
}

void writeCommonDefaults(CPropertyContainer* defaults)
{
	defaults->setBool(PROFILE_FULL_SCREEN, true);
	defaults->setBool(PROFILE_WINDOWS_CURSOR, false);
	defaults->setBool(PROFILE_VSYNC, true);
	defaults->setInt(PROFILE_ANTI_ALIAS, 0);
	defaults->setInt(PROFILE_VIDEO_DRIVER, 1);
}

void writePlayerDefaults(CPropertyContainer* defaults)
{
	defaults->setBool(PROFILE_SOUND_ON, true);
	defaults->setBool(PROFILE_MUSIC_ON, true);
	defaults->setFloat(PROFILE_SOUND_VOLUME, 50.f);
	defaults->setFloat(PROFILE_MUSIC_VOLUME, 50.f);
	// -1 lies below the first index, so together with the empty Scores a new player fails both
	// tests of hasWonALevel.
	defaults->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, -1);
	defaults->setInt(PROFILE_LEVEL_INDEX, -1);
	// LevelName has no default: the map writes it when a level is chosen.
	defaults->setString(PROFILE_LEVEL_PROGRESS_FILENAME, "");
	defaults->setString(PROFILE_SCORES, "");
	defaults->setString(PROFILE_TIMES, "");
	defaults->setString(PROFILE_BOUGHT_UPGRADES, "");
	defaults->setBool(PROFILE_SHOW_TUTORIAL_ON, true);
	defaults->setBool(PROFILE_SHOW_TIPS_ON, true);
	defaults->setBool(PROFILE_SHOW_TUTORIAL_MAP1, true);
	defaults->setBool(PROFILE_SHOW_TUTORIAL_MAP2, true);
	defaults->setBool(PROFILE_SHOW_TUTORIAL_SHOP1, true);
	defaults->setBool(PROFILE_SHOW_TUTORIAL_SHOP2, true);
	defaults->setInt(PROFILE_SHOW_TUTORIAL_LEVEL, -1);
	defaults->setString(PROFILE_ACHIEVEMENTS_PROGRESS, "");
	defaults->setBool(PROFILE_SHOW_FINAL_CREDITS, true);
}

bool hasWonALevel(const CPropertyContainer* player)
{
	if (!player)
		return false;
	if (player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX) >= 0)
		return true;
	// The index shows no win, so a positive score decides: "0;0;350" counts as one, "0;0" or an
	// empty text does not.
	const core::array<s32> scores = parseIntList(player->getString(PROFILE_SCORES));
	for (u32 i = 0; i < scores.size(); ++i)
		if (scores[i] > 0)
			return true;
	return false;
}

// With 3 locations, Scores "100;200;300;450" and a MaxUnlockedLevelIndex of 3, the last score
// becomes max(300, 450), the list "100;200;450" and the index 2. Had the index been below 2, the
// extra entries would be cut without being merged. Only the container is changed here; saving it
// is left to the caller.
bool foldResultsPastLastLocation(CPropertyContainer* player, s32 locationCount)
{
	if (!player || locationCount <= 0)
		return false;
	const u32 count = static_cast<u32>(locationCount);
	const s32 last = locationCount - 1;
	const bool lastWon = player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX) >= last;
	bool changed = false;
	core::array<s32> scores = parseIntList(player->getString(PROFILE_SCORES));
	if (scores.size() > count)
	{
		for (u32 i = count; lastWon && i < scores.size(); ++i)
			scores[count - 1] = std::max(scores[count - 1], scores[i]);
		scores.set_used(count);
		player->setString(PROFILE_SCORES, joinIntList(scores));
		changed = true;
	}
	// With 2 locations and the last one won, "60;0;90" becomes "60;90": the last place had no
	// time, so a positive one replaces it.
	core::array<s32> times = parseIntList(player->getString(PROFILE_TIMES));
	if (times.size() > count)
	{
		// 0 is no time.
		for (u32 i = count; lastWon && i < times.size(); ++i)
			if (times[i] > 0 && (times[count - 1] <= 0 || times[i] < times[count - 1]))
				times[count - 1] = times[i];
		times.set_used(count);
		player->setString(PROFILE_TIMES, joinIntList(times));
		changed = true;
	}
	if (player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX) > last)
	{
		player->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, last);
		changed = true;
	}
	return changed;
}

s32 videoDriverFromProfile(s32 value)
{
	return value >= 1 && value <= 3 ? value : 1;
}

u8 antiAliasFromProfile(s32 value)
{
	// Clamped before the cast, as 256 would otherwise wrap to 0 and -1 to 255.
	return static_cast<u8>(core::clamp(value, 0, 255));
}

f32 volumeFromPercent(f32 percent)
{
	const f32 volume = percent * 0.01f;
	// Negated so that NaN, for which volume > 0 is false, ends here; a plain volume <= 0 test
	// would let it through to the last line, which would return full volume.
	if (!(volume > 0.f))
		return 0.f;
	return volume < 1.f ? volume : 1.f;
}

f32 getFloatValue(const CPropertyContainer* container, const c8* name)
{
	return container ? SPropertyValue<f32>::get(container->get(name)) : 0.f;
}

core::array<s32> parseIntList(const core::stringc& text)
{
	// The level data reads its number lists the same way; only the text's width differs.
	return parseIntListW(core::stringw(text));
}

core::stringc joinIntList(const core::array<s32>& values)
{
	core::stringc text;
	for (u32 i = 0; i < values.size(); ++i)
	{
		if (i > 0)
			text += ";";
		// The engine's number constructor negates INT_MIN, which overflows.
		c8 number[16];
		// The longest value, -2147483648, takes 11 characters and the terminator, so 16 bytes
		// suffice.
		std::snprintf(number, sizeof(number), "%d", values[i]);
		text += number;
	}
	return text;
}
