// The game's own data in assets/: every XML file is readable as the reader decodes it, and every
// configuration loads whole, with every kind recognised and every name it uses defined.
#include "LevelTestSupport.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GComicsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/GLevelPaths.h"
#include "level/data/GLevelScores.h"
#include "level/data/GParticleDescription.h"
#include "level/data/GUpgradesConfiguration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// QB_ASSETS_DIR has to be defined by the build as a string naming the assets folder.
const fs::path kAssets(QB_ASSETS_DIR);

// Opened in binary mode so that the bytes arrive untranslated, as the byte order mark check needs.
// A file that cannot be opened records a failure and gives an empty string, so the caller still
// runs on.
std::string readBytes(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	EXPECT_TRUE(in.good()) << path;
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fw::CRefHolder<fw::IXMLReader> readerOverFile(const fs::path& relative)
{
	return leveltest::readerOver(readBytes(kAssets / relative));
}

// rfind with position 0 can only match at the very start, so each call is a "starts with" test.
// The three marks are those of UTF-8 and of UTF-16 in little and big endian order.
bool hasByteOrderMark(const std::string& bytes)
{
	return bytes.rfind("\xEF\xBB\xBF", 0) == 0 || bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0;
}

// Collects by extension through all subfolders. The order of a directory walk is unspecified, so
// the list is sorted to keep failures in the same order on each run.
std::vector<fs::path> xmlFiles()
{
	std::vector<fs::path> files;
	for (const auto& entry : fs::recursive_directory_iterator(kAssets))
	{
		const std::string extension = entry.path().extension().string();
		if (entry.is_regular_file() && (extension == ".xml" || extension == ".oscn"))
			files.push_back(entry.path());
	}
	std::sort(files.begin(), files.end());
	return files;
}

std::string nameOf(fw::s32 nameId)
{
	return fw::CNameTableSingleton::Instance().lookup(nameId).c_str();
}

TEST(Assets, XmlFilesBeyondAsciiStartWithAByteOrderMark)
{
	const std::vector<fs::path> files = xmlFiles();
	// Without this an empty or wrong folder would pass, since the loop would have nothing to
	// check.
	ASSERT_FALSE(files.empty());
	for (const fs::path& file : files)
	{
		const std::string bytes = readBytes(file);
		// The cast matters where char is signed: a byte such as 0xC3 would be negative there,
		// hence below 0x80, and would pass as ASCII.
		const bool ascii =
			std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
		EXPECT_TRUE(ascii || hasByteOrderMark(bytes)) << fs::relative(file, kAssets) << " holds text beyond ASCII";
	}
}

// The Type attribute of every element of that name in every XML file.
std::map<std::string, std::set<std::wstring>> typesByElement()
{
	std::map<std::string, std::set<std::wstring>> types;
	for (const fs::path& file : xmlFiles())
	{
		fw::CRefHolder<fw::IXMLReader> reader = leveltest::readerOver(readBytes(file));
		while (reader->read())
			if (reader->getNodeType() == fw::XML_NODE_ELEMENT)
			{
				const fw::core::stringc element(reader->getNodeName());
				const fw::core::stringw& type = reader->getAttributeValue(L"Type");
				// Elements are entered without a check that they have a Type, so the callers see
				// whatever the reader returns for one that lacks it.
				types[element.c_str()].insert(std::wstring(type.c_str(), type.size()));
			}
	}
	return types;
}

// Feeds each Type found in the data to the matching create function, which answers null for a kind
// it does not know. The exact counts at the end catch a kind that drops out of the data.
TEST(Assets, EveryKindIsRecognisedAndEveryObjectiveAndEventKindIsUsed)
{
	// Not const, because operator[] is used below. An element name that never occurs gives an
	// empty set, not an error.
	auto types = typesByElement();
	for (const std::wstring& type : types["Modifier"])
	{
		// Modifiers are reference counted, so the test gives back its reference with drop(). The
		// null check is needed because a failed EXPECT carries on.
		GLevelModifier* modifier = createLevelModifier(type.c_str());
		EXPECT_NE(nullptr, modifier) << fw::core::stringc(type.c_str()).c_str();
		if (modifier)
			modifier->drop();
	}
	// Objectives are deleted rather than dropped, so a unique_ptr owns each one for the length of
	// the check.
	for (const std::wstring& type : types["Objective"])
		EXPECT_NE(nullptr, std::unique_ptr<GLevelObjective>(createLevelObjective(type.c_str())))
			<< fw::core::stringc(type.c_str()).c_str();
	for (const std::wstring& type : types["Event"])
	{
		GRandomEvent* event = createRandomEvent(type.c_str());
		EXPECT_NE(nullptr, event) << fw::core::stringc(type.c_str()).c_str();
		if (event)
			event->drop();
	}
	// Only the concert hall has features, and only its first (an income boost) has a button.
	EXPECT_EQ((std::set<std::wstring>{L"BoostIncome"}), types["Feature"]);
	// Exact counts: data that uses a new objective or event kind, or stops using one, has to
	// change these numbers too.
	EXPECT_EQ(8u, types["Objective"].size());
	EXPECT_EQ(11u, types["Event"].size());
}

// The class of each template of a template collection file, by the template's name.
std::map<std::string, std::string> templateClasses(const fs::path& relative)
{
	std::map<std::string, std::string> classes;
	fw::CRefHolder<fw::IXMLReader> reader = readerOverFile(relative);
	// The number of elements open around the current one. The root is at 0, a template's SceneNode
	// at 1, its Properties at 2 and the strings inside at 3. A nested node's own strings lie at 4
	// or deeper, so their names are not taken for the template's.
	int depth = 0;
	std::string type;
	while (reader->read())
	{
		// Lowered on the end tag before anything else is looked at, so the next sibling is seen at
		// the same depth as the element just closed.
		if (reader->getNodeType() == fw::XML_NODE_ELEMENT_END)
			--depth;
		if (reader->getNodeType() != fw::XML_NODE_ELEMENT)
			continue;
		const std::string element = fw::core::stringc(reader->getNodeName()).c_str();
		// Remembered until the template's Name turns up further in; the two together make one
		// entry.
		if (depth == 1 && element == "SceneNode")
			type = fw::core::stringc(reader->getAttributeValue(L"Type")).c_str();
		// The template's own Name, in its Properties.
		if (depth == 3 && element == "string" && reader->getAttributeValue(L"Name") == L"Name")
			classes[fw::core::stringc(reader->getAttributeValue(L"Value")).c_str()] = type;
		// An empty element brings no end tag to lower the depth again, so it must not raise it.
		if (!reader->isEmptyElement())
			++depth;
	}
	return classes;
}

// The states of each template of a template collection file (under its States), by the template's name.
std::map<std::string, std::set<std::string>> templateStates(const fs::path& relative)
{
	std::map<std::string, std::set<std::string>> states;
	fw::CRefHolder<fw::IXMLReader> reader = readerOverFile(relative);
	// Counts as in templateClasses: a template's States element is at depth 2 and each State in it
	// at 3.
	int depth = 0;
	std::string name;
	std::vector<std::string> pending;
	while (reader->read())
	{
		if (reader->getNodeType() == fw::XML_NODE_ELEMENT_END)
			--depth;
		if (reader->getNodeType() != fw::XML_NODE_ELEMENT)
			continue;
		const std::string element = fw::core::stringc(reader->getNodeName()).c_str();
		// Forgets the last template's name, so states that come before a name are not added to the
		// wrong template.
		if (depth == 1 && element == "SceneNode")
			name.clear();
		if (depth == 3 && element == "string" && reader->getAttributeValue(L"Name") == L"Name")
			name = fw::core::stringc(reader->getAttributeValue(L"Value")).c_str();
		// Uses the name read so far, so a template's Properties must stand before its States in
		// the file.
		if (depth == 3 && element == "State")
			states[name].insert(fw::core::stringc(reader->getAttributeValue(L"Name")).c_str());
		if (!reader->isEmptyElement())
			++depth;
	}
	return states;
}

// The cue names of the sound pack.
std::set<std::string> soundCues()
{
	// Takes SoundCue elements at any depth, so grouping cues inside the pack makes no difference
	// here.
	std::set<std::string> cues;
	fw::CRefHolder<fw::IXMLReader> reader = readerOverFile("sounds/SoundPack.xml");
	while (reader->read())
		if (reader->getNodeType() == fw::XML_NODE_ELEMENT && fw::core::stringw(reader->getNodeName()) == L"SoundCue")
			cues.insert(fw::core::stringc(reader->getAttributeValue(L"Name")).c_str());
	return cues;
}

// The goal boxes of each "GoalsNode" of a scene file (its CheckBoxNode children), in file order.
std::vector<size_t> goalBoards(const char* sceneFile)
{
	struct SOpenNode
	{
		std::string type;
		std::string name;
		size_t boxes = 0;
	};
	std::vector<size_t> boards;
	// The scene nodes open at this point of the file, innermost last. A name or a box is credited
	// to the last entry.
	std::vector<SOpenNode> open;
	// Finishes the innermost node. A GoalsNode reports its count, and a CheckBoxNode adds one to
	// its direct parent: three boxes in a GoalsNode raise it to 3 before it closes and pushes 3.
	// Boxes nested deeper do not count.
	auto close = [&]
	{
		// Copied, because pop_back() destroys the entry while its type and name are still needed.
		const SOpenNode node = open.back();
		open.pop_back();
		if (node.name == "GoalsNode")
			boards.push_back(node.boxes);
		if (!open.empty() && node.type == "CheckBoxNode")
			++open.back().boxes;
	};
	fw::CRefHolder<fw::IXMLReader> reader = readerOverFile(sceneFile);
	while (reader->read())
	{
		const std::string element = fw::core::stringc(reader->getNodeName()).c_str();
		if (reader->getNodeType() == fw::XML_NODE_ELEMENT && element == "SceneNode")
		{
			// Type comes with the tag, but the name arrives later in a string element, so it
			// starts empty. An empty name also marks that the first "Name" string is still to
			// come.
			open.push_back({fw::core::stringc(reader->getAttributeValue(L"Type")).c_str(), "", 0});
			if (reader->isEmptyElement())
				close();
		}
		else if (reader->getNodeType() == fw::XML_NODE_ELEMENT && element == "string" && !open.empty() &&
			open.back().name.empty() && reader->getAttributeValue(L"Name") == L"Name")
			open.back().name = fw::core::stringc(reader->getAttributeValue(L"Value")).c_str();
		else if (reader->getNodeType() == fw::XML_NODE_ELEMENT_END && element == "SceneNode" && !open.empty())
			close();
	}
	return boards;
}

// Loads the data shared by all levels and lists the level folders, so each test can check names in
// one file against definitions in another. gtest builds a new fixture for each test, so nothing
// carries over.
class AssetsConfiguration : public testing::Test
{
protected:
	void SetUp() override
	{
		// A fatal failure in SetUp keeps gtest from running the test body, so the tests can rely
		// on all four files being loaded.
		ASSERT_TRUE(buildings.load(readerOverFile("levels/common/BuildingsConfiguration.xml").get()));
		ASSERT_TRUE(upgrades.load(readerOverFile("levels/common/UpgradesConfiguration.xml").get()));
		ASSERT_TRUE(scores.load(readerOverFile("levels/common/LevelScores.xml").get()));
		ASSERT_TRUE(comics.load(readerOverFile("scenes/ComicsConfiguration.xml").get()));
		for (const auto& entry : fs::directory_iterator(kAssets / "levels"))
			// A mini-game's folder holds its own configuration instead of a level's.
			if (entry.is_directory() && entry.path().filename() != "common" &&
				!fs::exists(entry.path() / "MiniGameConfiguration.xml"))
				levelFolders.insert(entry.path().filename().string());
	}

	// Expects rather than asserts, so one run reports every unknown name; the second argument says
	// who used it.
	void expectBuildingType(fw::s32 nameId, const std::string& where) const
	{
		EXPECT_NE(nullptr, buildings.getBuilding(nameId))
			<< where << " names the unknown building type \"" << nameOf(nameId) << "\"";
	}

	void expectBuildingTypes(const fw::core::array<fw::s32>& nameIds, const std::string& where) const
	{
		for (fw::u32 i = 0; i < nameIds.size(); ++i)
			expectBuildingType(nameIds[i], where);
	}

	GBuildingsConfiguration buildings;
	GUpgradesConfiguration upgrades;
	GLevelScores scores;
	GComicsConfiguration comics;
	// Folder names directly under levels, such as appear as keys in the scores and in the levels'
	// unlock lists.
	std::set<std::string> levelFolders;
};

TEST_F(AssetsConfiguration, BuildingTypesAndUpgradesNameOnlyWhatExists)
{
	std::set<fw::s32> kinds;
	for (const auto& entry : buildings.getBuildings())
	{
		const GBuildingConfiguration& b = *entry.second;
		EXPECT_NE(-1, b.Name);
		// -1 marks a type with nothing to upgrade to. Otherwise the next type must exist and be
		// exactly one level higher, so a type of level 1 may not lead to one of level 3.
		if (b.NextLevelName != -1)
		{
			expectBuildingType(b.NextLevelName, nameOf(b.Name));
			EXPECT_EQ(b.Level + 1, buildings.getBuilding(b.NextLevelName)->Level) << nameOf(b.Name);
		}
		kinds.insert(b.Type);
	}
	EXPECT_NE(nullptr, buildings.getBuilding(leveltest::id("BuildingPlace")));
	EXPECT_TRUE(kinds.count(3) && kinds.count(7));

	// The data must hold at least one upgrade that costs nothing and one with a price; each
	// upgrade sets one of the two flags.
	bool free = false;
	bool paid = false;
	for (const auto& entry : upgrades.getUpgrades())
	{
		const GUpgrade& upgrade = *entry.second;
		const std::string where = "upgrade " + nameOf(upgrade.Name);
		EXPECT_NE(-1, upgrade.Name);
		(upgrade.Price == 0 ? free : paid) = true;
		expectBuildingTypes(upgrade.AllowedBuildings, where);
		for (fw::u32 i = 0; i < upgrade.AllowedFeatures.size(); ++i)
		{
			const GBuildingConfiguration* type = buildings.getBuilding(upgrade.AllowedFeatures[i].building);
			// Fatal, because the lines below read through the pointer.
			ASSERT_NE(nullptr, type) << where;
			// Feature 0 needs no upgrade.
			EXPECT_GE(upgrade.AllowedFeatures[i].featureIndex, 1) << where;
			// The index counts from 0, so a type with three features allows 1 and 2 here.
			EXPECT_LT(upgrade.AllowedFeatures[i].featureIndex, fw::s32(type->ActiveFeatures.size())) << where;
		}
	}
	EXPECT_TRUE(free && paid);
}

// The map's balloon and star of a mini-game's location come from the level scores as a level's do:
// the expert time is the game's length, and a result of no points earns no star.
TEST_F(AssetsConfiguration, EveryMiniGameOnTheMapHasItsTimeAndScores)
{
	// The map is searched as plain text instead of parsed, so the attribute must be written
	// exactly as in the pattern below, with Name directly before Value.
	const std::string map = readBytes(kAssets / "scenes/MapScene.oscn");
	const std::string attribute = "Name=\"AssociatedLevelName\" Value=\"";
	std::set<std::string> games;
	// Each search begins one character past the last hit, so it moves on and ends at npos.
	for (size_t at = map.find(attribute); at != std::string::npos; at = map.find(attribute, at + 1))
	{
		const size_t start = at + attribute.size();
		// The name runs from behind the pattern to the next quotation mark.
		const std::string name = map.substr(start, map.find('"', start) - start);
		if (fs::exists(kAssets / "levels" / name / "MiniGameConfiguration.xml"))
			games.insert(name);
	}
	// The exact number also guards the text search: if the map were written differently, nothing
	// would be found and the loop below would pass without checking anything.
	ASSERT_EQ(3u, games.size());
	for (const std::string& name : games)
	{
		SCOPED_TRACE(name);
		// Both start at 0, so a setting absent from the file shows up as a mismatch with the
		// scores.
		fw::s32 maxLevelTime = 0;
		fw::s32 expertScore = 0;
		fw::CRefHolder<fw::IXMLReader> reader = readerOverFile("levels/" + name + "/MiniGameConfiguration.xml");
		while (reader->read())
			if (reader->getNodeType() == fw::XML_NODE_ELEMENT && reader->getNodeName() == L"MaxLevelTime")
				maxLevelTime = reader->getAttributeValueAsInt(L"Value", 0);
			else if (reader->getNodeType() == fw::XML_NODE_ELEMENT && reader->getNodeName() == L"ExpertScore")
				expertScore = reader->getAttributeValueAsInt(L"Value", 0);
		// Checked first and fatal, so getScore() is asked only for a name that has an entry.
		ASSERT_TRUE(scores.hasScore(name.c_str()));
		const GLevelScore& score = scores.getScore(name.c_str());
		// The game's configuration counts in milliseconds and the scores in seconds: a time of 120
		// must match 120000.
		EXPECT_EQ(maxLevelTime, score.time * 1000);
		EXPECT_GT(score.score, 0);
		EXPECT_LE(score.score, score.expertScore);
		// One expert score: the one the game's own configuration names (a finished search's score).
		EXPECT_EQ(expertScore, score.expertScore);
	}
}

// Goes through every level folder and checks each name its files use against the shared data, the
// level's own paths, the templates, the sound cues and the goal boards. Most checks go on after a
// failure, so one run shows many faults in the data.
TEST_F(AssetsConfiguration, LevelsLoadWholeAndNameOnlyWhatExists)
{
	ASSERT_GE(levelFolders.size(), 2u);
	// Not const, since operator[] is used on it: an unknown template gives an empty class name,
	// and the comparison then fails with a readable message.
	std::map<std::string, std::string> levelTemplates = templateClasses("levels/common/TemplateCollection.oscn");
	for (const char* cloud : {"Cloud1", "Cloud2", "Cloud3"})
		EXPECT_EQ("GPathMovableNode", levelTemplates[cloud]) << cloud;
	std::map<std::string, std::set<std::string>> lookStates = templateStates("levels/common/TemplateCollection.oscn");
	const std::set<std::string> cues = soundCues();
	// The screen's goal board over the map and the one of the level's information page list the
	// objectives in order, one box each: an objective past the last box is never shown.
	const std::vector<size_t> boards = goalBoards("scenes/GamePlayScene.oscn");
	ASSERT_EQ(2u, boards.size());
	// Objectives must fit on both boards, so the smaller one sets the limit: boards of 5 and 4
	// boxes would allow 4.
	const size_t goalBoxes = *std::min_element(boards.begin(), boards.end());
	ASSERT_GT(goalBoxes, 0u);
	// Set once a level with setting 4 is met; at least one level has to use it.
	bool snowy = false;
	// Gathered here and used after the loop, when the comics entries are checked against the
	// complete list.
	std::set<fw::s32> levelNumbers;
	for (const std::string& folder : levelFolders)
	{
		SCOPED_TRACE(folder);
		fw::CRefHolder<GLevelConfiguration> level = fw::adoptRef(new GLevelConfiguration);
		ASSERT_TRUE(level->read(readerOverFile("levels/" + folder + "/LevelConfiguration.xml").get()));
		fw::CRefHolder<GLevelPaths> paths = fw::adoptRef(new GLevelPaths);
		ASSERT_TRUE(paths->load(readerOverFile("levels/" + folder + "/LevelPaths.xml").get()));

		// The folder is the scores key: "level" followed by the level's name.
		const std::string key = "level" + leveltest::narrow(level->getName());
		EXPECT_EQ(folder, key);
		EXPECT_TRUE(scores.hasScore(key.c_str()));
		levelNumbers.insert(level->getLevelNumber());
		snowy = snowy || level->getSettingIndex() == 4;
		// Unlocked levels are named by their folder, so a misspelt one would unlock nothing that
		// exists.
		for (fw::u32 i = 0; i < level->getUnlockLevels().size(); ++i)
			EXPECT_TRUE(levelFolders.count(level->getUnlockLevels()[i].c_str())) << level->getUnlockLevels()[i].c_str();

		const fw::core::array<fw::s32> groups = paths->getGroupIds();
		// The level's path groups serve as its place names; a set makes the many lookups below
		// simple.
		const std::set<fw::s32> places(groups.const_pointer(), groups.const_pointer() + groups.size());
		EXPECT_TRUE(places.count(leveltest::id("NeutralCar")));
		// The street traffic's cars are car templates of the levels' collection.
		const fw::core::array<GLevelPath*> neutral = paths->getPaths(leveltest::id("NeutralCar"));
		for (fw::u32 i = 0; i < neutral.size(); ++i)
			for (fw::u32 k = 0; k < neutral[i]->cars.size(); ++k)
				EXPECT_EQ("GCarNode", levelTemplates[nameOf(neutral[i]->cars[k])]) << nameOf(neutral[i]->cars[k]);
		EXPECT_FALSE(paths->getPedestrianPaths().empty());
		// Captures this level's places, so a name is looked up in the level that uses it; the same
		// name in another level does not help.
		auto expectPlaces = [&](const fw::core::array<fw::s32>& names, const std::string& where)
		{
			for (fw::u32 i = 0; i < names.size(); ++i)
				EXPECT_TRUE(places.count(names[i]))
					<< where << " names the unknown place \"" << nameOf(names[i]) << "\"";
		};

		expectBuildingTypes(level->getAvailableBuildings(), "AvailableBuildingsForBuild");
		// The setting picks the level's music and every building look's state ("Setting" + N, and
		// the works' "DestroySetting" and "DoneSetting"); a type offered for building has a look
		// (its icons are checked with the panels' art).
		const std::string setting = std::to_string(level->getSettingIndex());
		EXPECT_TRUE(cues.count("GameMusicSetting" + setting)) << "no music for setting " << setting;
		// Covers all building types, not just those offered in this level. A type without a
		// template gives an empty set and so fails for all three prefixes.
		for (const auto& entry : buildings.getBuildings())
		{
			const std::string type = nameOf(entry.first);
			for (const char* prefix : {"Setting", "DestroySetting", "DoneSetting"})
				EXPECT_TRUE(lookStates[type].count(prefix + setting)) << type << " has no state " << prefix << setting;
		}
		// Uses count(), because operator[] would add a missing name and let the same check pass
		// for a later level.
		for (fw::u32 i = 0; i < level->getAvailableBuildings().size(); ++i)
			EXPECT_TRUE(levelTemplates.count(nameOf(level->getAvailableBuildings()[i])))
				<< nameOf(level->getAvailableBuildings()[i]) << " has no look";
		expectBuildingTypes(level->getStationIncomeBonus1BuildingTypes(), "StationIncomeBonus1BuildingTypes");
		expectBuildingTypes(level->getStationIncomeBonus2BuildingTypes(), "StationIncomeBonus2BuildingTypes");
		expectPlaces(level->getPyramidIncomeBonusPlaces(), "PyramidIncomeBonusPlaces");

		GLevelObjectiveList* objectives = level->getObjectives();
		EXPECT_GT(objectives->size(), 0u);
		EXPECT_LE(objectives->size(), goalBoxes) << "the goal board has " << goalBoxes << " boxes";
		for (fw::u32 i = 0; i < objectives->size(); ++i)
		{
			// The list hands out a more general type, so the cast is needed to reach the names. It
			// is fatal on null because they are read at once.
			auto* objective = dynamic_cast<GLevelObjectiveBase*>(objectives->get(i));
			ASSERT_NE(nullptr, objective);
			expectBuildingTypes(objective->BuildingTypes, "an objective");
			expectPlaces(objective->PlaceNames, "an objective");
			if (auto* features = dynamic_cast<GHaveConcurrentFeaturesObjective*>(objective))
				for (fw::u32 f = 0; f < features->FeatureIndices.size(); ++f)
				{
					// The two arrays run in parallel: feature index f belongs to building type f.
					const GBuildingConfiguration* type = buildings.getBuilding(features->BuildingTypes[f]);
					ASSERT_NE(nullptr, type);
					// Only the upper end is checked. Index 0 is allowed here, unlike in the
					// upgrades, which start at 1.
					EXPECT_LT(features->FeatureIndices[f], fw::s32(type->ActiveFeatures.size()));
				}
		}

		GRandomEventList* events = level->getRandomEvents();
		EXPECT_GT(events->size(), 0u);
		for (fw::u32 i = 0; i < events->size(); ++i)
		{
			// One-time and regular events keep their times in different members, so each has its
			// own branch. An event of neither class is passed over.
			if (auto* once = dynamic_cast<GOneTimeEvent*>(events->get(i)))
			{
				expectBuildingTypes(once->BuildingTypes, "an event");
				expectPlaces(once->PlaceNames, "an event");
				EXPECT_LE(once->TimeRange.min, once->TimeRange.max);
			}
			else if (auto* regular = dynamic_cast<GRegularEvent*>(events->get(i)))
			{
				expectBuildingTypes(regular->BuildingTypes, "an event");
				expectPlaces(regular->PlaceNames, "an event");
				EXPECT_LE(regular->PeriodRange.min, regular->PeriodRange.max);
				// A period must be positive, not just ordered: 0 would leave no time between two
				// occurrences.
				EXPECT_GT(regular->PeriodRange.min, 0);
			}
		}
	}
	EXPECT_TRUE(snowy);
	// Comics are keyed by level number, not by folder, hence the separate set.
	for (const auto& entry : comics.getEntries())
		EXPECT_TRUE(levelNumbers.count(entry.first)) << "comics after the unknown level " << entry.first;
	// A mini-game's folder holds its configuration in place of a level's.
	for (const auto& entry : scores.getScores())
		EXPECT_TRUE(levelFolders.count(entry.first.c_str()) ||
			fs::exists(kAssets / "levels" / entry.first.c_str() / "MiniGameConfiguration.xml"))
			<< "scores of the unknown level " << entry.first.c_str();
}
} // namespace

namespace
{
// The weather descriptions the level loads by name, and the drawings its particles show.
TEST(Assets, WeatherDescriptionsDescribeFallingParticles)
{
	for (const char* name : {"levels/common/Effects/Rain.xml", "levels/common/Effects/Snow.xml"})
	{
		SCOPED_TRACE(name);
		GWeatherParticlesDescription description;
		// Set to a value that cannot pass, so the check below proves that read() took a rate from
		// the file.
		description.PPS = -1;
		description.read(readerOverFile(name).get());
		EXPECT_GT(description.PPS, 0);
		EXPECT_GT(description.ParticleLifetimeRange.X, 0.f);
		// X is the lower end of the range and Y the upper; equal values are allowed and mean a
		// fixed lifetime.
		EXPECT_LE(description.ParticleLifetimeRange.X, description.ParticleLifetimeRange.Y);
		EXPECT_GT(description.ParticleVelRange.X, 0.f);
		// Drops start above the screen's top edge and head below its bottom edge.
		EXPECT_LE(description.EmitRectangleYSize.X, 0.f);
		EXPECT_GT(description.CenterPoint.Y, 768.f);
		EXPECT_FALSE(description.ColorA.empty());
		// The drawing shares the description's base name: Rain.xml needs
		// images/particles/Rain.svg.
		EXPECT_TRUE(fs::is_regular_file(kAssets / "images/particles" / (fs::path(name).stem().string() + ".svg")));
	}
}
} // namespace
