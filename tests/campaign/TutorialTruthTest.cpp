// What the first levels' tutorials tell the player holds for the levels as shipped and as played by
// the headless player: the inns that are the player's, what the clock means, how many places there
// are to build on, how often breakdowns and letters come, and what the guests wait for first.

#include "LevelPlayer.h"
#include "level/buildings/GBuildingNode.h"
#include "platform/CDictionary.h"
#include "platform/CFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

using namespace levelplayer;

namespace
{
const std::filesystem::path kAssets(QB_ASSETS_DIR);

std::string readFile(const std::filesystem::path& relative)
{
	std::ifstream in(kAssets / relative, std::ios::binary);
	EXPECT_TRUE(in.good()) << relative;
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string lower(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(),
		[](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return text;
}

bool holds(const std::string& text, const std::string& part)
{
	return lower(text).find(lower(part)) != std::string::npos;
}

// A building of a level's scene file as it stands at the start.
struct SBuilding
{
	std::string place;
	std::string type;
	bool owned = false;
};

std::vector<SBuilding> buildingsOf(const std::string& level)
{
	const std::string scene = readFile("levels/" + level + "/Level.oscn");
	std::vector<SBuilding> out;
	static const std::regex node("<SceneNode Type=\"GBuildingNode\">([\\s\\S]*?)</SceneNode>");
	static const std::regex name("<string Name=\"Name\" Value=\"([^\"]+)\"");
	static const std::regex type("<string Name=\"TemplateName\" Value=\"([^\"]+)\"");
	for (std::sregex_iterator it(scene.begin(), scene.end(), node), end; it != end; ++it)
	{
		const std::string body = (*it)[1];
		std::smatch m;
		SBuilding b;
		if (std::regex_search(body, m, name))
			b.place = m[1];
		if (std::regex_search(body, m, type))
			b.type = m[1];
		b.owned = body.find("<bool Name=\"IsOwnedByThePlayer\" Value=\"true\"") != std::string::npos;
		out.push_back(b);
	}
	return out;
}

int count(const std::vector<SBuilding>& buildings, const std::string& type, bool owned)
{
	return static_cast<int>(std::count_if(buildings.begin(), buildings.end(),
		[&](const SBuilding& b) { return b.type == type && b.owned == owned; }));
}

// A hint of a level's tutorial: its text as the player reads it and its actions' elements.
struct SHint
{
	std::string text;
	std::string actions;
	bool tip = false;
};

// A random event of a level's configuration: its Type and its attributes.
struct SEvent
{
	std::string type;
	std::string attributes;
};

class TutorialTruth : public testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(dictionary->load((kAssets / "strings" / "Dictionary.xml").string().c_str())); }

	std::string shown(const std::string& text) const
	{
		return fw::core::stringc(dictionary->translate(fw::core::stringw(text.c_str()))).c_str();
	}

	std::vector<SHint> hintsOf(const std::string& level) const
	{
		const std::string tutorial = readFile("levels/" + level + "/Tutorial.xml");
		std::vector<SHint> out;
		static const std::regex hint("<Hint([^>]*)>([\\s\\S]*?)</Hint>");
		static const std::regex text("<Text Value=\"([^\"]*)\"");
		for (std::sregex_iterator it(tutorial.begin(), tutorial.end(), hint), end; it != end; ++it)
		{
			SHint h;
			h.tip = (*it)[1].str().find("Tip=\"true\"") != std::string::npos;
			const std::string body = (*it)[2];
			std::smatch m;
			if (std::regex_search(body, m, text))
				h.text = shown(m[1]);
			h.actions = body;
			out.push_back(h);
		}
		return out;
	}

	static std::vector<SEvent> eventsOf(const std::string& level)
	{
		const std::string configuration = readFile("levels/" + level + "/LevelConfiguration.xml");
		std::vector<SEvent> out;
		static const std::regex event("<Event Type=\"([A-Za-z]+)\"([^>]*)/>");
		for (std::sregex_iterator it(configuration.begin(), configuration.end(), event), end; it != end; ++it)
			out.push_back({(*it)[1], (*it)[2]});
		return out;
	}

	fw::CRefHolder<fw::CFileSystem> files = fw::adoptRef(fw::createFileSystem());
	fw::CRefHolder<fw::CDictionary> dictionary = fw::adoptRef(new fw::CDictionary(files.get()));
};

const char* const LEVELS[] = {"level1", "level2", "level3"};
} // namespace

// Level 1 starts with one inn of the player's own beside one of somebody else's, and its clock is
// the expert's time: the level goes on past it and is still won.
TEST_F(TutorialTruth, TheFirstWelcomeCountsThePlayersOwnInnsAndCallsTheClockTheExpertsTime)
{
	const std::vector<SBuilding> buildings = buildingsOf("level1");
	ASSERT_EQ(1, count(buildings, "Camping1", true)) << "the player's own inns";
	ASSERT_GE(count(buildings, "Camping1", false), 1) << "inns of somebody else";
	const std::string configuration = readFile("levels/level1/LevelConfiguration.xml");
	ASSERT_NE(std::string::npos, configuration.find("<bool Name=\"IsClockOn\" Value=\"true\"/>"));
	bool wonPastTheClock = false;
	for (std::uint32_t seed = 1; seed <= 5 && !wonPastTheClock; ++seed)
	{
		SPlayOptions options;
		options.assetsDir = QB_ASSETS_DIR;
		options.level = "level1";
		options.seed = seed;
		const SPlayResult r = playLevel(options);
		ASSERT_TRUE(r.loaded) << r.error;
		ASSERT_GT(r.levelTime, 0.f);
		wonPastTheClock = r.won && r.seconds > r.levelTime;
	}
	ASSERT_TRUE(wonPastTheClock) << "no play won after the clock's time";

	const std::vector<SHint> hints = hintsOf("level1");
	ASSERT_FALSE(hints.empty());
	const std::string welcome = hints[0].text;
	ASSERT_TRUE(holds(welcome, "Welcome")) << welcome;
	EXPECT_FALSE(std::regex_search(lower(welcome), std::regex("\\byour\\b[^.!?]*\\binns\\b")))
		<< "one inn is the player's: " << welcome;
	EXPECT_TRUE(std::regex_search(lower(welcome), std::regex("\\bone\\b[^.!?]*\\binns?\\b"))) << welcome;

	// Wherever a tutorial speaks of the clock, it is the expert's time, not the end of the level.
	int clockTexts = 0;
	const std::string all = readFile("strings/Dictionary.xml");
	static const std::regex entry("<s n=\"([A-Za-z0-9_]*Tutorial[A-Za-z0-9_]*)\">([^<]*)</s>");
	for (std::sregex_iterator it(all.begin(), all.end(), entry), end; it != end; ++it)
	{
		const std::string text = (*it)[2];
		if (!holds(text, "clock"))
			continue;
		++clockTexts;
		EXPECT_TRUE(holds(text, "expert")) << (*it)[1] << ": " << text;
		EXPECT_FALSE(holds(text, "runs out")) << (*it)[1] << ": " << text;
	}
	EXPECT_GE(clockTexts, 1);
}

// A hint that asks for an empty place to build on says "the" place only where the level has one.
TEST_F(TutorialTruth, AHintForAnEmptyPlaceCountsTheLevelsEmptyPlaces)
{
	int checked = 0;
	for (const char* level : LEVELS)
	{
		SCOPED_TRACE(level);
		const int places = count(buildingsOf(level), "BuildingPlace", true);
		for (const SHint& hint : hintsOf(level))
		{
			if (hint.actions.find("BuildingTypes=\"BuildingPlace\"") == std::string::npos)
				continue;
			++checked;
			EXPECT_TRUE(holds(hint.text, places > 1 ? "an empty" : "the empty"))
				<< places << " empty places: " << hint.text;
		}
	}
	EXPECT_GE(checked, 2);
}

// A tip that says how often breakdowns or letters come says what the level's random events bring:
// "now and then" is an event that comes again and again, "more often" one that comes sooner than
// in the levels before.
TEST_F(TutorialTruth, ATipSaysHowOftenThingsComeAsTheLevelsEventsBringThem)
{
	const struct
	{
		const char* words;
		const char* event;
	} subjects[] = {{"break", "BrokenBuildingRequest"}, {"letter", "LetterRequest"}};
	// The shortest period of each subject's regular event in the levels so far.
	std::map<std::string, int> shortestBefore;
	int claims = 0;
	for (const char* level : LEVELS)
	{
		SCOPED_TRACE(level);
		const std::vector<SEvent> events = eventsOf(level);
		std::map<std::string, int> shortestHere;
		for (const auto& subject : subjects)
			for (const SEvent& e : events)
			{
				std::smatch m;
				if (e.type == std::string("Regular") + subject.event &&
					std::regex_search(e.attributes, m, std::regex("PeriodRange=\"([0-9]+)")))
					shortestHere[subject.words] = std::stoi(m[1]);
			}
		for (const SHint& hint : hintsOf(level))
			for (const auto& subject : subjects)
			{
				if (!hint.tip || !holds(hint.text, subject.words))
					continue;
				const bool regular = shortestHere.count(subject.words) > 0;
				const bool sooner = regular &&
					(!shortestBefore.count(subject.words) ||
						shortestHere[subject.words] < shortestBefore[subject.words]);
				claims += holds(hint.text, "now and then") + holds(hint.text, "more often");
				EXPECT_TRUE(regular || !holds(hint.text, "now and then")) << "comes once at most: " << hint.text;
				EXPECT_TRUE(sooner || !holds(hint.text, "more often")) << "comes no sooner: " << hint.text;
			}
		for (const auto& period : shortestHere)
			if (!shortestBefore.count(period.first) || period.second < shortestBefore[period.first])
				shortestBefore[period.first] = period.second;
	}
	EXPECT_GE(claims, 2);
}

// A tutorial that tells of serving names what the level's guests wait for first, as the serve
// button's hint names it: in level 2 that is Ferris Wheel tickets, long before any Catering Depot
// can stand.
TEST_F(TutorialTruth, ATutorialThatTellsOfServingNamesWhatTheGuestsFirstWaitFor)
{
	const std::string serve =
		std::string("press ") + fw::core::stringc(dictionary->getText("GamePlay_CafeOrderBtn")).c_str();
	int levels = 0;
	for (const char* level : LEVELS)
	{
		SCOPED_TRACE(level);
		std::vector<std::string> texts;
		for (const SHint& hint : hintsOf(level))
			if (holds(hint.text, serve))
				texts.push_back(hint.text);
		if (texts.empty())
			continue;
		++levels;
		for (std::uint32_t seed = 1; seed <= 3; ++seed)
		{
			SPlayOptions options;
			options.assetsDir = QB_ASSETS_DIR;
			options.level = level;
			options.strategy = EStrategy::Idle;
			options.seed = seed;
			options.timeLimitFactor = 1.f;
			const SPlayResult r = playLevel(options);
			ASSERT_TRUE(r.loaded) << r.error;
			ASSERT_FALSE(r.requestLog.empty()) << "seed " << seed << ": no guests waited for anything";
			const SServiceRequest& first = r.requestLog.front();
			const std::string wanted =
				fw::core::stringc(dictionary->getText(GBuildingNode::requestLook(first.service).wanted)).c_str();
			ASSERT_FALSE(wanted.empty());
			for (const std::string& text : texts)
				EXPECT_TRUE(holds(text, wanted))
					<< "seed " << seed << ": the guests of a " << first.typeName << " first waited for " << wanted
					<< " at " << first.seconds << " s; the tutorial says: " << text;
		}
	}
	EXPECT_GE(levels, 2);
}
