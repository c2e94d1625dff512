// The staged program itself under the X server: its window is found and read from outside, as a
// player sees it. The test focuses the window as a window manager would (the game's clock stands
// still while it is in the background), clicks with XTest and closes it with WM_DELETE_WINDOW.

#include "e2e/GameProgramFixture.h"
#include "support/InputMethodServer.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>

using namespace e2e;

namespace
{

TEST_F(GameProgram, StartsShowsItsScenesKeepsOneInstanceAndClosesWithZero)
{
	const pid_t first = start();
	ASSERT_GT(first, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;

	// The window wears the program's icon, every size of it.
	EXPECT_EQ((std::vector<unsigned long>{256, 48, 32, 16}), iconSizes(window));

	// Something else has the keyboard; a second start raises the first and ends at once.
	XSetInputFocus(display, PointerRoot, RevertToParent, CurrentTime);
	XSync(display, False);
	const pid_t second = start();
	ASSERT_GT(second, 0);
	const int secondStatus = waitForExit(second);
	ASSERT_TRUE(WIFEXITED(secondStatus)) << "the second start did not end";
	EXPECT_EQ(0, WEXITSTATUS(secondStatus));
	Window focused = 0;
	int revert = 0;
	ASSERT_TRUE(waitUntil(
		[&]
		{
			XGetInputFocus(display, &focused, &revert);
			return focused == window;
		}))
		<< "the first window was not raised";

	closeWindow(window);
	const int status = waitForExit(first);
	ASSERT_TRUE(WIFEXITED(status)) << "the game did not end when its window was closed";
	EXPECT_EQ(0, WEXITSTATUS(status));
	// The profile folder was made under the publisher's and the title's names.
	EXPECT_TRUE(fs::is_directory(folder.root + "/data/Fennlark/Quillbrook"));
}

TEST_F(GameProgram, RunsFromTheArchiveAlone)
{
	fs::remove(stage + "/assets");
	const pid_t game = start();
	ASSERT_GT(game, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;
	closeWindow(window);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(GameProgram, WithoutADisplayItSaysSoAndEndsWithOne)
{
	const std::string output = folder.root + "/printed.txt";
	const pid_t game = start({"DISPLAY", "ALSOFT_DRIVERS=null"}, output);
	ASSERT_GT(game, 0);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status)) << "a game without a window must not run on unseen";
	EXPECT_EQ(1, WEXITSTATUS(status));
	EXPECT_EQ((std::vector<std::string>{
				  "quillbrook: error: Can't open the X display: DISPLAY is not set, so no window can be made.",
				  "quillbrook: error: Could not create OpenGL driver: there is no window to draw into",
				  "quillbrook: error: Failed to initialize game",
			  }),
		printed(output, true));
}

// No sound card: ALSA finds none for the default device (a configuration of the test's own, so
// that the machine's sound cards do not matter). The game says once that it runs without sound;
// the libraries' own lines show only when the player asks OpenAL Soft for a log level. (Without
// a display the start ends there, which is all this needs.)
TEST_F(GameProgram, WithoutASoundCardItSaysSoOnceAndTheLibrariesKeepQuiet)
{
	const std::string alsa = folder.root + "/asound.conf";
	std::ofstream(alsa) << "pcm.!default { type hw card \"QbNoSuchCard\" }\n";
	const struct
	{
		const char* logLevel;
		bool libraryLines;
	} cases[] = {{"ALSOFT_LOGLEVEL", false}, {"ALSOFT_LOGLEVEL=1", true}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.logLevel);
		const std::string output = folder.root + "/printed.txt";
		const pid_t game =
			start({"DISPLAY", "ALSOFT_DRIVERS=alsa", "ALSOFT_LOGFILE", "ALSA_CONFIG_PATH=" + alsa, c.logLevel}, output);
		ASSERT_GT(game, 0);
		const int status = waitForExit(game);
		ASSERT_TRUE(WIFEXITED(status));
		EXPECT_EQ(1, WEXITSTATUS(status));
		const std::vector<std::string> all = printed(output, false);
		std::vector<std::string> sound, library;
		for (const std::string& line : all)
		{
			if (line.compare(0, 12, "quillbrook: ") == 0 &&
				(line.find("sound") != std::string::npos || line.find("audio") != std::string::npos ||
					line.find("Audio") != std::string::npos))
				sound.push_back(line);
			if (line.compare(0, 7, "AL lib:") == 0 || line.compare(0, 8, "ALSA lib") == 0)
				library.push_back(line);
		}
		EXPECT_EQ(std::vector<std::string>{"quillbrook: No sound device could be opened: the game runs without sound."},
			sound);
		EXPECT_EQ(c.libraryLines, !library.empty()) << library.size() << " lines of the libraries";
	}
}
} // namespace

namespace
{
// The 16-bit samples of a WAV file written by OpenAL Soft's wave backend; empty when unreadable.
std::vector<short> waveSamples(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	std::vector<short> samples;
	if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
		return samples;
	size_t at = 12;
	while (at + 8 <= bytes.size())
	{
		const unsigned size = static_cast<unsigned char>(bytes[at + 4]) |
			static_cast<unsigned char>(bytes[at + 5]) << 8 | static_cast<unsigned char>(bytes[at + 6]) << 16 |
			static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 7])) << 24;
		if (bytes.compare(at, 4, "data") == 0)
		{
			// A file cut short (or sized 0 while written) keeps what is there.
			const size_t end = std::min(bytes.size(), size ? at + 8 + size : bytes.size());
			for (size_t i = at + 8; i + 1 < end; i += 2)
				samples.push_back(static_cast<short>(static_cast<unsigned char>(bytes[i]) | bytes[i + 1] << 8));
			return samples;
		}
		at += 8 + size + (size & 1);
	}
	return samples;
}

class MenuProgram : public GameProgram
{
protected:
	void SetUp() override
	{
		GameProgram::SetUp();
		// A player who has been here before: the menu greets Ann, with no first-start dialogs.
		fs::create_directories(folder.root + "/data/Fennlark/Quillbrook");
		std::ofstream(folder.root + "/data/Fennlark/Quillbrook/profile.dat")
			<< "<?xml version=\"1.0\"?>\n<Profiles>\n\t<CommonProfile>\n\t\t<Properties />\n\t</CommonProfile>\n"
			   "\t<Profile Name=\"Ann\" Active=\"true\">\n\t\t<Properties />\n\t</Profile>\n</Profiles>\n";
		// What the game mixes goes into a file.
		wave = folder.root + "/out.wav";
		const std::string conf = folder.root + "/alsoft.conf";
		std::ofstream(conf) << "[general]\nfrequency = 22050\nchannels = stereo\nsample-type = int16\n"
							   "hrtf = false\n[wave]\nfile = "
							<< wave << "\n";
		const char* drivers = std::getenv("ALSOFT_DRIVERS");
		savedDrivers = drivers ? drivers : "";
		hadDrivers = drivers != nullptr;
		setenv("ALSOFT_CONF", conf.c_str(), 1);
		setenv("ALSOFT_DRIVERS", "wave", 1);
	}
	void TearDown() override
	{
		unsetenv("ALSOFT_CONF");
		if (hadDrivers)
			setenv("ALSOFT_DRIVERS", savedDrivers.c_str(), 1);
		else
			unsetenv("ALSOFT_DRIVERS");
		GameProgram::TearDown();
	}

	// Escape, again after a while without the condition (a key a scene's transition held back),
	// never once it holds; false at the deadline.
	bool closeWithEscape(Window, const std::function<bool()>& closed)
	{
		return retryUntil([&] { pressKey(XK_Escape); }, closed);
	}

	bool panelOver(Window window) { return isPanelCream(designPixel(window, 300, 400)); }

	std::string wave;
	std::string savedDrivers;
	bool hadDrivers = false;
};
} // namespace

TEST_F(MenuProgram, TheMenuLivesOpensItsScenesAndQuitsWithZeroAfterAsking)
{
	const pid_t game = start();
	ASSERT_GT(game, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;

	// The board has slid all the way in.
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); })) << "the board in place";

	// The street moves between frames.
	const std::vector<unsigned long> street = designArea(window, 0, 680, 1024, 88);
	ASSERT_FALSE(street.empty());
	EXPECT_TRUE(waitUntil([&] { return designArea(window, 0, 680, 1024, 88) != street; })) << "a still street";

	// Credits and achievements slide over the menu and close with Escape.
	const struct
	{
		int x, y;
		const char* scene;
	} overlays[] = {{820, 476, "credits"}, {820, 406, "achievements"}};
	for (const auto& overlay : overlays)
	{
		ASSERT_FALSE(panelOver(window));
		// Clicks count once the menu's own transition has ended: the board all the way in.
		ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); }));
		ASSERT_TRUE(retryUntil([&] { click(window, overlay.x, overlay.y); }, [&] { return panelOver(window); },
			std::chrono::milliseconds(3000)))
			<< overlay.scene << " did not open";
		// Keys count once the overlay's entrance has ended; the board's far edge arrives last.
		ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 130, 400)); }));
		EXPECT_TRUE(
			closeWithEscape(window, [&] { return !panelOver(window) && isPanelCream(designPixel(window, 820, 590)); }))
			<< overlay.scene << " did not close";
	}

	// Quitting asks first; Escape keeps the game, "Yes" ends it with 0.
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); }));
	ASSERT_TRUE(retryUntil([&] { click(window, 820, 546); },
		[&] { return isPanelCream(designPixel(window, 400, 480)); }, std::chrono::milliseconds(3000)))
		<< "no quit confirmation";
	ASSERT_TRUE(closeWithEscape(window, [&] { return !isPanelCream(designPixel(window, 400, 480)); }))
		<< "Escape did not close it";
	EXPECT_EQ(0, waitpid(game, nullptr, WNOHANG)) << "still running";
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); }));
	ASSERT_TRUE(retryUntil([&] { click(window, 820, 546); },
		[&] { return isPanelCream(designPixel(window, 400, 480)); }, std::chrono::milliseconds(3000)));
	// "Yes" again only while the game still runs after a long while (a click lost to the entrance).
	int status = 0;
	const bool ended = retryUntil([&] { click(window, 412, 440); },
		[&] { return waitpid(game, &status, WNOHANG) == game; }, std::chrono::milliseconds(5000));
	ASSERT_TRUE(ended) << "the game did not end on Yes";
	ASSERT_TRUE(WIFEXITED(status)) << "the game did not end on Yes";
	EXPECT_EQ(0, WEXITSTATUS(status));

	// The menu music sounded: the mixed file is not silent.
	const std::vector<short> samples = waveSamples(wave);
	ASSERT_GT(samples.size(), 22050u) << "less than half a second mixed";
	int loudest = 0;
	for (short sample : samples)
		loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
	EXPECT_GT(loudest, 1000) << "silence in " << wave;
}

namespace
{

TEST_F(PlayersProgram, AFirstStartNamesThePlayerAndTheOptionsLastAcrossARestart)
{
	pid_t game = start();
	ASSERT_GT(game, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;

	// No player yet: the name entry opens over the list; a typed name is created and picked.
	ASSERT_TRUE(waitUntil([&] { return isFieldWhite(designPixel(window, NAME_FIELD_X, NAME_FIELD_Y)); }))
		<< "the name entry";
	// The field is empty: a name typed now is the player's (the field ignores keys right after it
	// was cleared, so the typing is repeated until it shows).
	// The entry must stand still first: while it slides in, its Cancel button passes where OK is
	// read and would look like an enabled OK. Each look is read twice, a frame or more apart.
	const auto steady = [&](const std::function<bool()>& look)
	{
		if (!look())
			return false;
		poll(nullptr, 0, 200);
		return look();
	};
	ASSERT_TRUE(waitUntil(
		[&]
		{
			return steady([&]
				{ return isFieldWhite(designPixel(window, NAME_FIELD_X, NAME_FIELD_Y)) && !isNameOkEnabled(window); });
		}))
		<< "the name entry in place";
	EXPECT_TRUE(retryUntil([&] { typeText("q"); }, [&] { return steady([&] { return isNameOkEnabled(window); }); }))
		<< "typing reaches the field";
	typeText("uill");
	// The list again, without the name entry's shade over it; its new player picked, not chosen.
	EXPECT_TRUE(retryUntil(
		[&]
		{
			if (isFieldWhite(designPixel(window, NAME_FIELD_X, NAME_FIELD_Y)))
				click(window, NAME_OK_X, NAME_OK_Y);
		},
		[&] { return isPanelCream(designPixel(window, LIST_PANEL_X, LIST_PANEL_Y)); }, std::chrono::milliseconds(3000)))
		<< "back to the list";
	std::string saved = profileText();
	EXPECT_NE(std::string::npos, saved.find("quill\"")) << saved;
	EXPECT_EQ(std::string::npos, saved.find("Active=")) << "nobody plays yet";
	// Play makes the player active and saves; the list then slides away.
	ASSERT_TRUE(retryUntil([&] { click(window, LIST_PLAY_X, LIST_PLAY_Y); },
		[&] { return profileText().find("Active=") != std::string::npos; }, std::chrono::milliseconds(3000)))
		<< "the player chosen";

	// Sound off and the music slider moved in the options, each saved at once.
	// Clicks while a scene slides are not taken: the menu's button is clicked until the options show.
	openOptions(window);
	ASSERT_TRUE(waitUntil([&] { return isSwitchGreen(designPixel(window, SOUND_SWITCH_X, SOUND_SWITCH_Y)); }))
		<< "the options, sound on";
	// The switch is clicked again only when neither its look nor the saved profile changed for a
	// long while (a click taken as the options still slid in).
	ASSERT_TRUE(retryUntil([&] { click(window, SOUND_SWITCH_X, SOUND_SWITCH_Y); },
		[&]
		{
			return isSwitchRed(designPixel(window, SOUND_SWITCH_X, SOUND_SWITCH_Y)) ||
				profileText().find("<bool Name=\"SoundOn\" Value=\"false\"") != std::string::npos;
		},
		std::chrono::milliseconds(5000)))
		<< "the sound switch turned off";
	ASSERT_TRUE(waitUntil([&] { return isSwitchRed(designPixel(window, SOUND_SWITCH_X, SOUND_SWITCH_Y)); }))
		<< "the sound switch shows off";
	ASSERT_TRUE(retryUntil([&] { click(window, MUSIC_SLIDER_X, MUSIC_SLIDER_Y); },
		[&] { return profileText().find("Name=\"MusicVolume\" Value=\"50.000000\"") == std::string::npos; },
		std::chrono::milliseconds(3000)))
		<< "the music volume saved";
	ASSERT_TRUE(retryUntil([&] { click(window, OPTIONS_BACK_X, OPTIONS_BACK_Y); },
		[&] { return !isPanelCream(designPixel(window, OPTIONS_PANEL_X, OPTIONS_PANEL_Y)); },
		std::chrono::milliseconds(3000)));
	closeAndExpectZero(game, window);
	if (HasFatalFailure())
		return;

	// The profile file holds the common defaults and every player default, with the changes.
	saved = profileText();
	for (const char* key : {"FullScreen", "WindowsCursor", "VSync", "AntiAlias", "VideoDriver", "SoundOn", "MusicOn",
			 "SoundVolume", "MusicVolume", "MaxUnlockedLevelIndex", "LevelIndex", "LevelProgressFilename", "Scores",
			 "Times", "BoughtUpgrades", "ShowTutorialOn", "ShowTipsOn", "ShowTutorialMap1", "ShowTutorialMap2",
			 "ShowTutorialShop1", "ShowTutorialShop2", "ShowTutorialLevel", "AchievementsProgress", "ShowFinalCredits"})
		EXPECT_NE(std::string::npos, saved.find(std::string("Name=\"") + key + "\"")) << key;
	EXPECT_NE(std::string::npos, saved.find("<bool Name=\"SoundOn\" Value=\"false\"")) << saved;
	EXPECT_NE(std::string::npos, saved.find("quill\"")) << saved;

	// A restart: the same player without asking, and the options as they were left.
	game = start();
	ASSERT_GT(game, 0);
	playThrough(window);
	if (HasFatalFailure())
		return;
	openOptions(window);
	EXPECT_TRUE(waitUntil([&] { return isSwitchRed(designPixel(window, SOUND_SWITCH_X, SOUND_SWITCH_Y)); }))
		<< "the options, sound still off: no name entry was in the way";
	closeAndExpectZero(game, window);
}
TEST_F(NamesProgram, ANameIsOneLineOfLettersTheFontDrawsAndTheListPicksOneRow)
{
	ASSERT_TRUE(mapKeys({XK_ediaeresis, XK_Zabovedot, XK_oacute, XK_lstroke, XK_cacute})) << "no free keycodes";
	ASSERT_NO_FATAL_FAILURE(beginName(XK_q, false));
	ASSERT_TRUE(retryUntil([&] { typeKey(XK_BackSpace); }, [&] { return nameEntryStands(window); }))
		<< "the field empty again";

	// Enter on an empty field: no player, and the entry stays.
	typeKey(XK_Return);
	typeKey(XK_Return);
	settleFor(500);
	EXPECT_TRUE(nameEntryStands(window)) << "Enter on an empty field left the name entry";

	// "Zoë" and Enter: the name alone is stored, without a line break.
	typeKey(XK_z, true);
	typeKey(XK_o);
	typeKey(XK_ediaeresis);
	ASSERT_TRUE(waitUntil([&] { return isNameOkEnabled(window); }));
	typeKey(XK_Return);
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, LIST_PANEL_X, LIST_PANEL_Y)); }))
		<< "back to the list";
	ASSERT_TRUE(waitUntil([&] { return !profileNames().empty(); })) << "saved";
	EXPECT_EQ(std::vector<std::u16string>{u"Zo\u00EB"}, profileNames());

	// Another player, "Żółć": each letter shows in the field as it is typed.
	int empty = -1;
	ASSERT_NO_FATAL_FAILURE(openNameEntryAgain(window, empty));
	// The first letter again only after a long while without it (lost to the entrance).
	ASSERT_TRUE(retryUntil([&] { typeKey(XK_Zabovedot, true); }, [&] { return inkColumns(window) > empty; },
		std::chrono::milliseconds(5000)))
		<< "\u017B does not show";
	int before = inkColumns(window);
	for (const KeySym letter : {XK_oacute, XK_lstroke, XK_cacute})
	{
		typeKey(letter);
		EXPECT_TRUE(waitUntil([&] { return inkColumns(window) > before; })) << "letter " << letter << " does not show";
		before = inkColumns(window);
	}
	ASSERT_TRUE(waitUntil([&] { return isNameOkEnabled(window); }));
	typeKey(XK_Return);
	ASSERT_TRUE(waitUntil([&] { return profileNames().size() == 2; })) << "the second player saved";
	EXPECT_EQ((std::vector<std::u16string>{u"Zo\u00EB", u"\u017B\u00F3\u0142\u0107"}), profileNames());

	// Back in the list the new player's row alone is picked.
	ASSERT_TRUE(waitUntil([&] { return isRowPicked(window, 1); })) << "the new player picked";
	settleFor(300);
	EXPECT_TRUE(isRowPicked(window, 1));
	EXPECT_FALSE(isRowPicked(window, 0)) << "two rows picked";
	closeAndExpectZero(game, window);
}
} // namespace

namespace
{
// Gives the test's X server a keyboard as setxkbmap does for a player: true once it has.
bool setKeyboard(const std::string& displayName, std::vector<std::string> options)
{
	std::vector<std::string> arguments = {"setxkbmap", "-display", displayName};
	arguments.insert(arguments.end(), options.begin(), options.end());
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(&argument[0]);
	argv.push_back(nullptr);
	pid_t pid = -1;
	if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
		return false;
	int status = 0;
	return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A Swedish keyboard with Compose on the right Alt key.
bool setSwedishKeyboardWithCompose(const std::string& displayName)
{
	return setKeyboard(displayName, {"-layout", "se", "-option", "compose:ralt"});
}

} // namespace

// A player types their name as a keyboard types it: "Zoë" with the dead diaeresis, "Ørn" with Shift on
// a key bound to ø and Ø, "Ærø" with Compose, A and E; each name is stored whole.
TEST_F(NamesProgram, ANameTypedWithDeadKeysComposeAndShiftedCapitalsArrivesWhole)
{
	ASSERT_TRUE(setSwedishKeyboardWithCompose(xserver.name)) << "setxkbmap (x11-xkb-utils, xkb-data)";
	ASSERT_TRUE(mapKeys({XK_oslash})) << "no free keycodes";
	for (const KeySym needed : {XK_dead_diaeresis, XK_Multi_key})
		ASSERT_NE(0, XKeysymToKeycode(display, needed)) << XKeysymToString(needed) << " has no key";
	// The locale's own sequences, whatever the user running the tests has made their own.
	ASSERT_NO_FATAL_FAILURE(beginName(XK_z, true, {"XCOMPOSEFILE=" QB_FIXTURES_DIR "/input/Compose"}));
	for (const KeySym key : {XK_o, XK_dead_diaeresis, XK_e, XK_space})
		typeKey(key);
	typeKey(XK_Ooblique, true);
	for (const KeySym key : {XK_r, XK_n})
		typeKey(key);
	typeKey(XK_Return);
	ASSERT_TRUE(waitUntil([&] { return profileNames().size() == 1; })) << "the first player saved";
	EXPECT_EQ(std::vector<std::u16string>{u"Zo\u00EB \u00D8rn"}, profileNames());

	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, LIST_PANEL_X, LIST_PANEL_Y)); }))
		<< "back to the list";
	int empty = -1;
	ASSERT_NO_FATAL_FAILURE(openNameEntryAgain(window, empty));
	// The sequence again only after a long while without its letter (lost to the entrance).
	ASSERT_TRUE(retryUntil(
		[&]
		{
			typeKey(XK_Multi_key);
			typeKey(XK_a, true);
			typeKey(XK_e, true);
		},
		[&] { return inkColumns(window) > empty; }, std::chrono::milliseconds(5000)))
		<< "\u00C6 does not show";
	for (const KeySym key : {XK_r, XK_oslash})
		typeKey(key);
	ASSERT_TRUE(waitUntil([&] { return isNameOkEnabled(window); }));
	typeKey(XK_Return);
	ASSERT_TRUE(waitUntil([&] { return profileNames().size() == 2; })) << "the second player saved";
	EXPECT_EQ((std::vector<std::u16string>{u"Zo\u00EB \u00D8rn", u"\u00C6r\u00F8"}), profileNames());
	closeAndExpectZero(game, window);
}

// A player whose keyboard has a second layout, Russian, switched to as a layout switch does (its
// group locked): "Иван" on the keys of B (with Shift), D, F and Y shows letter by letter in the
// font and is stored whole.
TEST_F(NamesProgram, ANameTypedInASecondLayoutShowsAndArrivesWhole)
{
	ASSERT_TRUE(setKeyboard(xserver.name, {"-layout", "us,ru"})) << "setxkbmap (x11-xkb-utils, xkb-data)";
	ASSERT_TRUE(XkbLockGroup(display, XkbUseCoreKbd, 1));
	XSync(display, False);
	ASSERT_NO_FATAL_FAILURE(beginName(XK_b, true));
	ASSERT_GE(emptyInk, 0);
	int before = emptyInk;
	EXPECT_TRUE(waitUntil([&] { return inkColumns(window) > before; })) << "\u0418 does not show";
	before = inkColumns(window);
	for (const KeySym key : {XK_d, XK_f, XK_y})
	{
		typeKey(key);
		EXPECT_TRUE(waitUntil([&] { return inkColumns(window) > before; }))
			<< "the letter of " << key << " does not show";
		before = inkColumns(window);
	}
	typeKey(XK_Return);
	ASSERT_TRUE(waitUntil([&] { return profileNames().size() == 1; })) << "the player saved";
	EXPECT_EQ(std::vector<std::u16string>{u"\u0418\u0432\u0430\u043D"}, profileNames());
	closeAndExpectZero(game, window);
}

// A player whose desktop runs ibus, as desktops start every program under their input method: with
// its English (US) engine over a keyboard with dead keys, "Zo", the dead acute and e, a stray x taken
// back at once with Backspace, and Return store "Zoé".
TEST_F(NamesProgram, ANameTypedThroughTheUsersInputMethodArrivesWhole)
{
	fw::testprocess::CInputMethodServer method(xserver.name);
	const std::string failure = method.start();
	ASSERT_EQ("", failure);
	ASSERT_TRUE(method.setEngine("xkb:us::eng")) << "ibus did not take its English (US) engine";
	ASSERT_TRUE(setKeyboard(xserver.name, {"-layout", "us", "-variant", "intl"}))
		<< "setxkbmap (x11-xkb-utils, xkb-data)";
	ASSERT_NO_FATAL_FAILURE(
		beginName(XK_z, true, {std::string("XMODIFIERS=") + fw::testprocess::CInputMethodServer::MODIFIERS}));
	for (const KeySym key : {XK_o, XK_dead_acute, XK_e, XK_x, XK_BackSpace, XK_Return})
		typeKey(key);
	ASSERT_TRUE(waitUntil([&] { return profileNames().size() == 1; })) << "the player saved";
	EXPECT_EQ(std::vector<std::u16string>{u"Zo\u00E9"}, profileNames());
	// The method's server ends while the game runs on: the game goes on answering, with Xlib's own
	// method, and does not wait for good on the server that went.
	method.stop();
	closeAndExpectZero(game, window);
}

TEST_F(CampaignProgram, TheMapShowsABalloonTheShopSellsAnUpgradeAndPlayOpensTheLoadingScene)
{
	const pid_t game = start({"ALSOFT_DRIVERS=null"});
	ASSERT_GT(game, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); })) << "the menu's board";

	// The menu's Play opens the map of a player who has played before.
	ASSERT_TRUE(retryUntil([&] { click(window, 820, 194); }, [&] { return isMapGrass(designPixel(window, 20, 300)); },
		std::chrono::milliseconds(3000)))
		<< "no map";
	// Over the third stop its balloon shows to the right of it: much of the paper right of the stop
	// turns the balloon's cream (its texts and icons take the rest).
	const auto balloonShown = [&]
	{
		const std::vector<unsigned long> area = designArea(window, 330, 110, 220, 180);
		size_t cream = 0;
		for (unsigned long value : area)
			cream += isPanelCream({static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
				static_cast<int>(value & 0xFF)});
		return !area.empty() && cream * 4 > area.size();
	};
	ASSERT_FALSE(balloonShown());
	ASSERT_TRUE(retryUntil(
		[&]
		{
			moveTo(window, 260, 150);
			moveTo(window, 272, 148);
		},
		balloonShown))
		<< "no balloon";
	moveTo(window, 600, 620);
	ASSERT_TRUE(waitUntil([&] { return !balloonShown(); })) << "the balloon stays";

	// The shop; the player has 24,000 points, and the street parade, one of the two upgrades the
	// third stop's balloon asks for (with the aqua park), costs 1,200 of them.
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 722); }, [&] { return isAwningRed(designPixel(window, 32, 20)); },
		std::chrono::milliseconds(3000)))
		<< "no shop";
	// The upgrades that come free count as bought: the achievements they reach pop up first, one
	// after the other, each closed with its OK.
	const auto achievementShown = [&] { return isButtonTeal(designPixel(window, 445, 463)); };
	for (int shown = 0; shown < 4; ++shown)
	{
		const auto end = std::chrono::steady_clock::now() +
			std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(3) * machineSlowness());
		while (!achievementShown() && std::chrono::steady_clock::now() < end)
			poll(nullptr, 0, 20);
		if (!achievementShown())
			break;
		ASSERT_TRUE(retryUntil([&] { click(window, 512, 463); }, [&] { return !achievementShown(); },
			std::chrono::milliseconds(3000)))
			<< "an achievement stays";
	}
	const std::vector<unsigned long> points = designArea(window, 436, 700, 220, 36);
	ASSERT_EQ(std::string::npos, profileText().find("StreetParade"));
	ASSERT_TRUE(retryUntil([&] { click(window, 328, 170); },
		[&] { return profileText().find("Name=\"BoughtUpgrades\" Value=\"StreetParade\"") != std::string::npos; },
		std::chrono::milliseconds(3000)))
		<< "the purchase is not in profile.dat";
	EXPECT_TRUE(waitUntil([&] { return designArea(window, 436, 700, 220, 36) != points; }))
		<< "the points stay at 24,000";

	// Back to the map, and Play opens the level loading scene.
	ASSERT_TRUE(retryUntil([&] { click(window, 120, 722); }, [&] { return isMapGrass(designPixel(window, 20, 300)); },
		std::chrono::milliseconds(3000)))
		<< "not back on the map";
	ASSERT_TRUE(retryUntil(
		[&]
		{
			if (isMapGrass(designPixel(window, 20, 300)))
				click(window, 904, 722);
		},
		[&] { return loadingOrLater(window); }, std::chrono::milliseconds(3000)))
		<< "no loading scene";
	EXPECT_NE(std::string::npos, profileText().find("Name=\"LevelName\" Value=\"level4\""));

	closeWindow(window);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(LevelLoopProgram, PlayLoadsTheLevelTheClockRunsTheMenuPausesAndACompletedLevelLeadsToTheComicAndTheMap)
{
	const pid_t game = start({"ALSOFT_DRIVERS=null"});
	ASSERT_GT(game, 0);
	Window window = 0;
	playFirstLevel(window);
	if (HasFatalFailure())
		return;

	// The clock runs: its face and time differ a few seconds apart.
	const std::vector<unsigned long> clock = designArea(window, 612, 4, 120, 60);
	EXPECT_TRUE(waitUntil([&] { return designArea(window, 612, 4, 120, 60) != clock; })) << "the clock stands";

	// Escape pauses the level under the in-game menu; Resume returns.
	ASSERT_TRUE(
		retryUntil([&] { pressKey(XK_Escape); }, [&] { return panelShown(window); }, std::chrono::milliseconds(3000)))
		<< "no in-game menu";
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 227); }, [&] { return !panelShown(window); },
		std::chrono::milliseconds(3000)))
		<< "the in-game menu stays";

	// The level completed: the results panel, and the player's progress on disk.
	ASSERT_TRUE(
		retryUntil([&] { pressKey(XK_F12); }, [&] { return panelShown(window); }, std::chrono::milliseconds(3000)))
		<< "no results panel";
	const std::string profile = profileText();
	EXPECT_NE(std::string::npos, profile.find("Name=\"MaxUnlockedLevelIndex\" Value=\"0\"")) << profile;
	EXPECT_NE(std::string::npos, profile.find("Name=\"LevelIndex\" Value=\"1\"")) << profile;
	EXPECT_NE(std::string::npos, profile.find("Name=\"Scores\" Value=\"1500\"")) << profile;

	// OK: the first comic over the map, its picture on its navy page; Escape leaves it for the map.
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 571); },
		[&] { return isIntroNavy(designPixel(window, 40, 40)) && !isIntroNavy(designPixel(window, 512, 100)); },
		std::chrono::milliseconds(3000)))
		<< "no comic";
	ASSERT_TRUE(retryUntil([&] { pressKey(XK_Escape); }, [&] { return isMapGrass(designPixel(window, 20, 300)); },
		std::chrono::milliseconds(3000)))
		<< "no map";

	closeWindow(window);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(MiniGameProgram, TheAuctionOpensFromTheMapIsWonByPickingTheBiggestPilesAndStoresItsResult)
{
	// The auction is the eighth location; the seven levels before it are done.
	writeProfile(7);
	const std::vector<SFileNode> scene = sceneFileNodes(stage + "/assets/levels/minigame_auction/Level.oscn");
	const SFileNode* zones[3] = {nodeNamed(scene, "Zone1"), nodeNamed(scene, "Zone2"), nodeNamed(scene, "Zone3")};
	for (const SFileNode* zone : zones)
		ASSERT_TRUE(zone && zone->width > 0) << "a zone missing from the auction's scene file";
	const std::vector<SFileNode> map = sceneFileNodes(stage + "/assets/scenes/MapScene.oscn");
	const SFileNode* location = nodeNamed(map, "Location8");
	ASSERT_TRUE(location && location->width > 0);

	// The auction's minute at four times real time: on a machine busy with other work the game
	// draws few frames, a frame late by more than the loop catches up on loses its time, and at
	// real time the minute outlasted the test's twenty minutes. Each turn waits for its pick, so
	// the speed takes no pick away.
	fasterThanRealTime = true;
	const pid_t game = start({"ALSOFT_DRIVERS=null", "QB_GAME_SPEED=4"}, output);
	ASSERT_GT(game, 0);
	Window window = 0;
	openFromTheMap(window, static_cast<int>(location->centreX()), static_cast<int>(location->centreY()),
		"minigame_auction", [&] { return isCurtainRed(designPixel(window, 20, 200)); });
	if (HasFatalFailure())
		return;

	// The first press ends the guide's speech and counts for nothing.
	ASSERT_TRUE(
		retryUntil([&] { click(window, static_cast<int>(zones[1]->centreX()), static_cast<int>(zones[1]->centreY())); },
			[&] { return askMiniGame().state >= 3; }, std::chrono::milliseconds(3000)))
		<< "play does not start";
	SMiniGameLine line = askMiniGame();
	ASSERT_EQ(0, line.turn);
	ASSERT_EQ(0, line.score);
	const std::vector<unsigned long> scoreBefore = designArea(window, 780, 720, 160, 34);

	// Every turn the biggest pile, until the clock has run out. The piles shown change with the turn.
	const std::vector<unsigned long> piles = designArea(window, 82, 250, 860, 220);
	int picks = 0;
	// However long a busy machine takes over the auction's minute: each turn comes within the
	// deadline, and the minute holds far fewer turns than this.
	for (int turns = 0; !line.completed && turns < 1000; ++turns)
	{
		ASSERT_TRUE(line.winning >= 0 && line.winning < 3) << "no winning pile at turn " << line.turn;
		const SFileNode* zone = zones[line.winning];
		click(window, static_cast<int>(zone->centreX()), static_cast<int>(zone->centreY()));
		const int turn = line.turn;
		ASSERT_TRUE(askUntil([&](const SMiniGameLine& l) { return l.turn > turn || l.completed; }, &line))
			<< "the pick of turn " << turn << " was not taken";
		if (line.turn == turn + 1)
		{
			if (picks == 0)
			{
				EXPECT_TRUE(waitUntil([&] { return designArea(window, 82, 250, 860, 220) != piles; }))
					<< "the same piles after a pick";
			}
			++picks;
			ASSERT_EQ(15 * picks, line.score) << "a pick of the biggest pile scored otherwise at turn " << turn;
		}
		if (picks == 2)
		{
			screenshot(window, "4-play");
			EXPECT_TRUE(waitUntil([&] { return designArea(window, 780, 720, 160, 34) != scoreBefore; }))
				<< "the score shown stays";
		}
	}
	ASSERT_TRUE(line.completed) << "the clock never ran out";
	ASSERT_GE(picks, 3);

	// The result is in profile.dat: the auction done, its score and its time at its index.
	ASSERT_TRUE(waitUntil([&] { return profileInt("MaxUnlockedLevelIndex") == 7; })) << profileText();
	EXPECT_EQ(8, profileInt("LevelIndex"));
	const std::vector<long> scores = profileList("Scores");
	ASSERT_EQ(8u, scores.size()) << profileText();
	EXPECT_EQ(line.score, scores[7]);
	EXPECT_EQ(1006, scores[6]) << "an earlier level's score changed";
	const std::vector<long> times = profileList("Times");
	ASSERT_EQ(8u, times.size()) << profileText();
	EXPECT_GE(times[7], 60000) << "the auction lasts its minute";
	EXPECT_LT(times[7], 65000);

	leaveTheResults(window);
	closeWindow(window);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(MiniGameProgram, TheHiddenObjectGameOpensFromTheMapIsWonByFindingEveryObjectAndStoresItsResult)
{
	// The hidden-object game is the sixteenth location.
	writeProfile(15);
	const std::vector<SFileNode> scene = sceneFileNodes(stage + "/assets/levels/minigame_hidden/Level.oscn");
	std::map<std::string, SFileNode> objects;
	for (const SFileNode& node : scene)
		if (node.parent == "HitObjects")
			objects[node.name] = node;
	ASSERT_GE(objects.size(), 15u);
	const std::vector<SFileNode> map = sceneFileNodes(stage + "/assets/scenes/MapScene.oscn");
	const SFileNode* location = nodeNamed(map, "Location16");
	ASSERT_TRUE(location && location->width > 0);
	std::ifstream configuration(stage + "/assets/levels/minigame_hidden/MiniGameConfiguration.xml");
	const std::string configured((std::istreambuf_iterator<char>(configuration)), std::istreambuf_iterator<char>());
	const size_t expertAt = configured.find("<ExpertScore Value=\"");
	ASSERT_NE(std::string::npos, expertAt);
	const long expertScore = std::strtol(configured.c_str() + expertAt + 20, nullptr, 10);

	const pid_t game = start({"ALSOFT_DRIVERS=null"}, output);
	ASSERT_GT(game, 0);
	Window window = 0;
	openFromTheMap(window, static_cast<int>(location->centreX()), static_cast<int>(location->centreY()),
		"minigame_hidden", [&] { return isBarWood(designPixel(window, 20, 680)); });
	if (HasFatalFailure())
		return;
	SMiniGameLine line = askMiniGame();
	ASSERT_EQ(objects.size(), static_cast<size_t>(line.left));

	// A click in the picture's sky ends the guide's speech and finds nothing.
	ASSERT_TRUE(retryUntil([&] { click(window, 980, 20); }, [&] { return askMiniGame().state >= 3; },
		std::chrono::milliseconds(3000)))
		<< "play does not start";
	line = askMiniGame();
	ASSERT_EQ(objects.size(), static_cast<size_t>(line.left)) << "the click that started play found an object";

	// Each object still hidden, at a point of its rectangle where its picture is: the middle
	// first, then the points around it (a pair of glasses is empty in its middle).
	const double grid[][2] = {{0.5, 0.5}, {0.3, 0.5}, {0.7, 0.5}, {0.5, 0.3}, {0.5, 0.7}, {0.3, 0.3}, {0.7, 0.3},
		{0.3, 0.7}, {0.7, 0.7}, {0.15, 0.5}, {0.85, 0.5}, {0.5, 0.15}, {0.5, 0.85}};
	const std::vector<unsigned long> count = designArea(window, 700, 693, 120, 34);
	while (!line.objects.empty() && !line.completed)
	{
		const std::string wanted = line.objects.front();
		ASSERT_EQ(1u, objects.count(wanted)) << wanted << " is not in the scene file";
		const SFileNode& object = objects[wanted];
		bool found = false;
		for (const auto& point : grid)
		{
			click(window, static_cast<int>(object.x + object.width * point[0]),
				static_cast<int>(object.y + object.height * point[1]));
			// A click that finds nothing changes nothing to wait for: a few seconds, then the next point.
			const auto next = std::chrono::steady_clock::now() +
				std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(4) * machineSlowness());
			while (!found && std::chrono::steady_clock::now() < next)
			{
				const SMiniGameLine answer = askMiniGame();
				if (!answer.found)
					continue;
				line = answer;
				found = std::find(line.objects.begin(), line.objects.end(), wanted) == line.objects.end();
			}
			if (found)
				break;
		}
		ASSERT_TRUE(found) << wanted << " is not found at any point of its rectangle";
		if (line.left == static_cast<int>(objects.size()) - 3)
		{
			screenshot(window, "4-play");
			EXPECT_TRUE(waitUntil([&] { return designArea(window, 700, 693, 120, 34) != count; }))
				<< "the count of objects left stands";
		}
	}
	ASSERT_TRUE(line.completed || askMiniGame().completed) << "the last object found does not finish the game";
	EXPECT_EQ(expertScore, askMiniGame().score);

	ASSERT_TRUE(waitUntil([&] { return profileInt("MaxUnlockedLevelIndex") == 15; })) << profileText();
	EXPECT_EQ(16, profileInt("LevelIndex"));
	const std::vector<long> scores = profileList("Scores");
	ASSERT_EQ(16u, scores.size()) << profileText();
	EXPECT_EQ(expertScore, scores[15]);
	const std::vector<long> times = profileList("Times");
	ASSERT_EQ(16u, times.size()) << profileText();
	EXPECT_GT(times[15], 0);

	leaveTheResults(window);
	closeWindow(window);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(PanelsProgram, APlayerBuildsAnInnOnAnEmptyPlaceUpgradesItAndBuysMaterials)
{
	const pid_t game = start({"ALSOFT_DRIVERS=null"});
	ASSERT_GT(game, 0);
	Window window = 0;
	playFirstLevel(window);
	if (HasFatalFailure())
		return;

	// The empty place beside the fountain: its page offers the three kinds of building.
	ASSERT_TRUE(retryUntil([&] { click(window, 350, 345); },
		[&] { return isButtonTeal(designPixel(window, 872, 697)); }, std::chrono::milliseconds(3000)))
		<< "no page for the empty place";
	ASSERT_TRUE(retryUntil([&] { click(window, 672, 686); },
		[&] { return isButtonTeal(designPixel(window, 930, 632)); }, std::chrono::milliseconds(3000)))
		<< "no hotels' build list";
	screenshot(window, "1-build-list");

	// The pointer on the inn: the place shows it, and its costs stand in the tooltip over the list.
	const std::vector<unsigned long> place = designArea(window, 287, 290, 126, 76);
	ASSERT_FALSE(isTooltipWalnut(designPixel(window, 190, 560)));
	ASSERT_TRUE(retryUntil(
		[&]
		{
			moveTo(window, 60, 690);
			moveTo(window, 70, 700);
		},
		[&] { return isTooltipWalnut(designPixel(window, 190, 560)); }))
		<< "no cost tooltip";
	EXPECT_TRUE(waitUntil([&] { return designArea(window, 287, 290, 126, 76) != place; })) << "no preview";
	screenshot(window, "2-preview-and-tooltip");

	// Built: the work runs, then the hotel's buttons come.
	// A short work on a busy machine may have ended, even with the achievement it wins, by the
	// first look.
	const bool started = retryUntil([&] { click(window, 70, 700); },
		[&]
		{
			return !isButtonTeal(designPixel(window, 930, 632)) &&
				(workRunning(window) || hotelButtonsShown(window) || achievementShown(window));
		},
		std::chrono::milliseconds(3000));
	screenshot(window, "3-construction");
	ASSERT_TRUE(started) << "the construction does not start";
	EXPECT_FALSE(isTooltipWalnut(designPixel(window, 190, 560))) << "the tooltip stays after the press";
	// A player's first inn wins an achievement, whose pop-up is closed with its OK.
	ASSERT_TRUE(waitUntil([&] { return hotelButtonsShown(window) || achievementShown(window); }))
		<< "the construction does not end";
	if (achievementShown(window))
	{
		screenshot(window, "3-achievement");
		ASSERT_TRUE(retryUntil([&] { click(window, 512, 466); }, [&] { return !achievementShown(window); },
			std::chrono::milliseconds(3000)))
			<< "the achievement stays";
	}
	ASSERT_TRUE(waitUntil([&] { return hotelButtonsShown(window); })) << "no hotel buttons after the construction";
	EXPECT_FALSE(isStarGold(designPixel(window, 34, 722))) << "a first-level inn has no star";
	screenshot(window, "3-built");

	// Upgraded: the next level's work, whose page shows the new level's star, then the buttons again.
	const std::vector<unsigned long> money = designArea(window, 60, 10, 120, 22);
	pressKey(XK_F9);
	ASSERT_TRUE(waitUntil([&] { return designArea(window, 60, 10, 120, 22) != money; })) << "no windfall";
	// A slow run may reach the street's first breakdown, a minute into the level, before the upgrade:
	// a broken inn takes no upgrade, so the player repairs it first. Only the upgrade brings the star.
	ASSERT_TRUE(retryUntil(
		[&]
		{
			if (repairTakesAPress(window))
				click(window, 600, 712);
			else
				click(window, 600, 668);
		},
		[&] { return isStarGold(designPixel(window, 34, 722)); }, std::chrono::milliseconds(3000)))
		<< "the upgrade does not start";
	ASSERT_TRUE(waitUntil([&] { return hotelButtonsShown(window); })) << "the upgrade does not end";
	EXPECT_TRUE(waitUntil([&] { return isStarGold(designPixel(window, 34, 722)); })) << "no star after the upgrade";
	screenshot(window, "4-upgraded");

	// Materials: the smallest offer is delivered after its countdown and the top bar's count grows.
	ASSERT_TRUE(retryUntil([&] { click(window, 736, 594); },
		[&] { return !isButtonTeal(designPixel(window, 600, 668)); }, std::chrono::milliseconds(3000)))
		<< "no materials page";
	const std::vector<unsigned long> materials = designArea(window, 468, 28, 60, 18);
	ASSERT_TRUE(retryUntil([&] { click(window, 430, 670); },
		[&]
		{ return !isPanelCream(designPixel(window, 100, 690)) || designArea(window, 468, 28, 60, 18) != materials; },
		std::chrono::milliseconds(3000)))
		<< "no delivery";
	screenshot(window, "5-delivery");
	EXPECT_TRUE(waitUntil([&] { return designArea(window, 468, 28, 60, 18) != materials; })) << "nothing delivered";
	EXPECT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 100, 690)); })) << "the delivery stays";

	closeWindow(window);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}

namespace
{
// The profile file checked as a whole document: UTF-16LE after a byte-order mark as the game
// writes it (or 8-bit text, as a test writes its first one), an XML declaration, every element
// closed in order and "Profiles" the outermost, nothing but blanks after it. A file cut short
// anywhere fails. The reason goes into why.
bool isWholeProfile(const std::string& raw, std::string& why)
{
	std::string text;
	if (raw.compare(0, 2, "\xFF\xFE") == 0)
	{
		if (raw.size() % 2 != 0)
		{
			why = "half a character at the end: " + std::to_string(raw.size()) + " bytes";
			return false;
		}
		for (size_t i = 2; i + 1 < raw.size(); i += 2)
			text += raw[i + 1] ? '?' : raw[i];
	}
	else
		text = raw;
	if (text.compare(0, 5, "<?xml") != 0)
	{
		why = "no XML declaration in " + std::to_string(raw.size()) + " bytes";
		return false;
	}
	std::vector<std::string> open;
	bool closedProfiles = false;
	for (size_t at = text.find('<', 5); at != std::string::npos; at = text.find('<', at + 1))
	{
		const size_t end = text.find('>', at);
		if (end == std::string::npos)
		{
			why = "a tag cut short at character " + std::to_string(at);
			return false;
		}
		const std::string tag = text.substr(at + 1, end - at - 1);
		if (tag.empty() || tag[0] == '?' || tag[0] == '!')
			continue;
		if (closedProfiles)
		{
			why = "an element after the end of Profiles";
			return false;
		}
		const bool closing = tag[0] == '/';
		const bool empty = tag.back() == '/';
		const size_t nameStart = closing ? 1 : 0;
		const std::string name = tag.substr(nameStart, tag.find_first_of(" \t\r\n/", nameStart) - nameStart);
		if (closing)
		{
			if (open.empty() || open.back() != name)
			{
				why = "</" + name + "> closes " + (open.empty() ? std::string("nothing") : open.back());
				return false;
			}
			open.pop_back();
			closedProfiles = open.empty();
			if (closedProfiles && name != "Profiles")
			{
				why = "the outermost element is " + name;
				return false;
			}
		}
		else if (!empty)
			open.push_back(name);
		at = end;
	}
	if (!closedProfiles)
	{
		why = open.empty() ? "no elements" : "cut short inside " + open.back();
		return false;
	}
	const size_t last = text.rfind('>');
	if (text.find_first_not_of(" \t\r\n", last + 1) != std::string::npos)
	{
		why = "text after the end of Profiles";
		return false;
	}
	return true;
}

TEST(ProfileDocument, TheCheckTakesAWholeFileAndRefusesOneCutShort)
{
	const auto utf16 = [](const std::string& text)
	{
		std::string raw = "\xFF\xFE";
		for (char c : text)
			raw += std::string(1, c) + '\0';
		return raw;
	};
	const std::string whole = "<?xml version=\"1.0\"?>\n<Profiles>\n\t<CommonProfile>\n\t\t<Properties />\n"
							  "\t</CommonProfile>\n\t<Profile Name=\"Ann\">\n\t\t<Properties />\n\t</Profile>\n"
							  "</Profiles>\n";
	std::string why;
	EXPECT_TRUE(isWholeProfile(utf16(whole), why)) << why;
	// Cut anywhere, at a character's edge or inside one.
	for (size_t length = 0; length < utf16(whole).size() - 2; ++length)
		EXPECT_FALSE(isWholeProfile(utf16(whole).substr(0, length), why)) << length;
	EXPECT_FALSE(isWholeProfile(utf16(whole + "<Profiles>"), why));
	EXPECT_TRUE(isWholeProfile(whole, why)) << why;
	EXPECT_FALSE(isWholeProfile(whole.substr(0, whole.size() - 4), why));
}

// The game killed with SIGKILL, again and again, at random moments of play and in the middle of
// saves: each time the profile file on disk is either the one before or the one being written,
// whole. QB_KILL_COUNT sets the number of kills (scripts/soak.sh --kill runs 50), QB_KILL_SEED
// the random draws (printed, so that a failure can be played again).
class KillProgram : public MiniGameProgram
{
protected:
	void SetUp() override
	{
		MiniGameProgram::SetUp();
		// A window the server has not yet taken away after a kill may still be asked about.
		previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
	}
	void TearDown() override
	{
		XSetErrorHandler(previousHandler);
		MiniGameProgram::TearDown();
	}

	std::string profileBytes() const
	{
		std::ifstream in(profilePath(), std::ios::binary);
		return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	}

	// Until the profile folder reports the new file of a save, the action again and again (a click
	// taken while a scene slides is lost); then SIGKILL after the delay. False when no save came.
	bool killInSave(pid_t pid, const std::function<void()>& action, std::chrono::microseconds delay)
	{
		const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
		if (watch < 0)
			return false;
		const std::string folderPath = fs::path(profilePath()).parent_path().string();
		inotify_add_watch(watch, folderPath.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_CLOSE_WRITE);
		const auto saving = [&]
		{
			alignas(inotify_event) char buffer[4096];
			bool seen = false;
			for (ssize_t length; (length = read(watch, buffer, sizeof(buffer))) > 0;)
				for (ssize_t at = 0; at < length;)
				{
					const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
					if (event->len && std::string(event->name).compare(0, 11, "profile.dat") == 0)
						seen = true;
					at += sizeof(inotify_event) + event->len;
				}
			return seen;
		};
		bool saved = false;
		const auto end = std::chrono::steady_clock::now() + DEADLINE;
		while (!saved && std::chrono::steady_clock::now() < end)
		{
			action();
			const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
			struct pollfd wait = {watch, POLLIN, 0};
			while (!saved && std::chrono::steady_clock::now() < next)
				saved = poll(&wait, 1, 20) > 0 && saving();
		}
		if (saved)
		{
			const auto until = std::chrono::steady_clock::now() + delay;
			while (std::chrono::steady_clock::now() < until)
			{
			}
		}
		kill(pid, SIGKILL);
		close(watch);
		return saved;
	}

	bool menuStands(Window window)
	{
		const SRgb a = designPixel(window, MENU_PANEL_X, MENU_PANEL_Y);
		poll(nullptr, 0, 100);
		return isPanelCream(a) && isPanelCream(designPixel(window, MENU_PANEL_X, MENU_PANEL_Y));
	}

	// Whether the game still runs, and how it ended if not (the screenshots and its output are kept).
	std::string describe(pid_t game)
	{
		int status = 0;
		if (waitpid(game, &status, WNOHANG) != game)
			return "the game still runs";
		started.erase(std::remove(started.begin(), started.end(), game), started.end());
		return WIFSIGNALED(status) ? "the game died of signal " + std::to_string(WTERMSIG(status))
								   : "the game ended with status " + std::to_string(WEXITSTATUS(status));
	}

	XErrorHandler previousHandler = nullptr;
};
} // namespace

TEST_F(KillProgram, TheProfileIsAlwaysThePreviousOrTheNewOneWhole)
{
	const char* countText = std::getenv("QB_KILL_COUNT");
	const int count = countText && std::atoi(countText) > 0 ? std::atoi(countText) : 10;
	const char* seedText = std::getenv("QB_KILL_SEED");
	const unsigned seed = seedText && *seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
												: static_cast<unsigned>(std::random_device()());
	std::printf("kills: %d, QB_KILL_SEED=%u\n", count, seed);
	std::mt19937 random(seed);
	// A delay after the save began: none, inside the write, about the rename, well after it.
	const auto drawDelay = [&]
	{
		static const int ceilings[] = {0, 200, 2000, 20000};
		const int ceiling = ceilings[random() % 4];
		return std::chrono::microseconds(ceiling ? random() % ceiling : 0);
	};

	std::string previous = profileBytes();
	std::string why;
	ASSERT_TRUE(isWholeProfile(previous, why)) << why;
	int kept = 0, replaced = 0, inPlay = 0, inSave = 0, leftOver = 0;
	for (int attempt = 0; attempt < count; ++attempt)
	{
		SCOPED_TRACE("kill " + std::to_string(attempt + 1) + " of " + std::to_string(count) +
			", QB_KILL_SEED=" + std::to_string(seed));
		const pid_t game = start({"ALSOFT_DRIVERS=null"}, output);
		ASSERT_GT(game, 0);
		Window window = 0;
		playThrough(window);
		if (HasFatalFailure())
			return;
		// The first two levels only: the map's Play at the third stop opens no loading scene here.
		int kind = static_cast<int>(random() % 3);
		const std::string text = profileText();
		const std::string key = "Name=\"LevelIndex\" Value=\"";
		const size_t level = text.find(key);
		if (kind == 2 && level != std::string::npos && std::atoi(text.c_str() + level + key.size()) >= 2)
			kind = 1;
		bool saved = false;
		if (kind == 0)
		{
			// Play: the menu, the map, the loading scene or the level, whichever the moment finds.
			if (random() % 2)
				click(window, 820, 194);
			poll(nullptr, 0, static_cast<int>(random() % 4000));
			::kill(game, SIGKILL);
			++inPlay;
		}
		else
		{
			ASSERT_TRUE(waitUntil([&] { return menuStands(window); })) << "the menu";
			if (kind == 1)
			{
				// The sound switch in the options, saved at once.
				ASSERT_TRUE(retryUntil([&] { click(window, MENU_OPTIONS_X, MENU_OPTIONS_Y); },
					[&]
					{
						const SRgb c = designPixel(window, SOUND_SWITCH_X, SOUND_SWITCH_Y);
						return isSwitchGreen(c) || isSwitchRed(c);
					},
					std::chrono::milliseconds(3000)))
					<< "the options";
				settleFor(500);
				previous = profileBytes();
				saved = killInSave(
					game, [&] { click(window, SOUND_SWITCH_X, SOUND_SWITCH_Y); }, drawDelay());
			}
			else
			{
				// A level completed: the menu's Play opens the level, or the map for a player who has
				// played before, whose Play then opens the next level.
				const bool loading = retryUntil(
					[&]
					{
						if (isMapGrass(designPixel(window, 20, 300)))
							click(window, 904, 722);
						else
							click(window, 820, 194);
					},
					[&] { return loadingOrLater(window); }, std::chrono::milliseconds(3000));
				if (!loading)
					screenshot(window, "no-loading-scene");
				ASSERT_TRUE(loading) << "no loading scene; " << describe(game);
				const bool objectives = waitUntil([&] { return panelShown(window); });
				if (!objectives)
					screenshot(window, "no-objectives");
				ASSERT_TRUE(objectives) << "no objectives panel; " << describe(game);
				ASSERT_TRUE(retryUntil([&] { click(window, 512, 591); }, [&] { return !panelShown(window); },
					std::chrono::milliseconds(3000)))
					<< "the objectives panel stays";
				previous = profileBytes();
				saved = killInSave(
					game, [&] { pressKey(XK_F12); }, drawDelay());
			}
			EXPECT_TRUE(saved) << "no save came";
			++inSave;
		}
		int status = 0;
		ASSERT_EQ(game, waitpid(game, &status, 0));
		started.erase(std::remove(started.begin(), started.end(), game), started.end());
		// The server takes the window away once it sees the connection closed.
		ASSERT_TRUE(waitUntil([&] { return findWindow() == 0; })) << "the killed game's window stays";

		const std::string now = profileBytes();
		ASSERT_TRUE(isWholeProfile(now, why)) << "profile.dat damaged: " << why;
		if (now == previous)
			++kept;
		else
			++replaced;
		if (fs::exists(profilePath() + ".new"))
			++leftOver;
		previous = now;
	}
	std::printf("kills: %d in play, %d in a save; the file was the previous one %d times, the new one %d "
				"times; a half-written new file was left beside it %d times\n",
		inPlay, inSave, kept, replaced, leftOver);
}
