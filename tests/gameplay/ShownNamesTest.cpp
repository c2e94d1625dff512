// A player reads one name for one thing. A level is called the same on its map pin and balloon as in
// its own objectives panel and tutorial, and its number is the same on the pin, in the balloon and
// in the panel, the map's mini-games standing outside that numbering. A building is called the same
// on its build button, in its tooltip and panel, in the shop, on the map's upgrade list, in the
// goals and in the tutorials that point at it.

#include "gameplay/GBuildLists.h"
#include "level/LevelTestSupport.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/GLevelObjective.h"
#include "level/data/GUpgradesConfiguration.h"
#include "platform/CDictionary.h"
#include "platform/CFileSystem.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using leveltest::id;
using leveltest::narrow;

namespace
{
const fs::path kAssets(QB_ASSETS_DIR);

std::string readFile(const fs::path& relative)
{
	std::ifstream in(kAssets / relative, std::ios::binary);
	EXPECT_TRUE(in.good()) << relative;
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fw::CRefHolder<fw::IXMLReader> readerOverFile(const fs::path& relative)
{
	return leveltest::readerOver(readFile(relative));
}

std::string nameOf(fw::s32 nameId)
{
	return fw::CNameTableSingleton::Instance().lookup(nameId).c_str();
}

// A node of a scene file: its class, its own properties by name and its children.
struct SSceneNode
{
	std::string type;
	std::map<std::string, std::string> properties;
	std::vector<std::unique_ptr<SSceneNode>> children;

	std::string property(const char* name) const
	{
		const auto found = properties.find(name);
		return found == properties.end() ? std::string() : found->second;
	}

	const SSceneNode* find(const std::string& name) const
	{
		if (property("Name") == name)
			return this;
		for (const auto& child : children)
			if (const SSceneNode* found = child->find(name))
				return found;
		return nullptr;
	}

	const SSceneNode* child(const std::string& name) const
	{
		for (const auto& node : children)
			if (node->property("Name") == name)
				return node.get();
		return nullptr;
	}

	void collect(const char* property, std::vector<const SSceneNode*>& out) const
	{
		if (properties.count(property))
			out.push_back(this);
		for (const auto& node : children)
			node->collect(property, out);
	}
};

// The nodes of a scene file under one root. A node's properties are the elements of the
// "Properties" element right under its "SceneNode"; those of its states' animators are not its own.
SSceneNode readScene(const fs::path& relative)
{
	SSceneNode root;
	std::vector<SSceneNode*> open{&root};
	std::vector<std::string> elements;
	fw::CRefHolder<fw::IXMLReader> reader = readerOverFile(relative);
	while (reader->read())
	{
		const std::string element = narrow(reader->getNodeName());
		if (reader->getNodeType() == fw::XML_NODE_ELEMENT)
		{
			const bool ownProperty =
				elements.size() >= 2 && elements.back() == "Properties" && elements[elements.size() - 2] == "SceneNode";
			if (element == "SceneNode")
			{
				open.back()->children.push_back(std::make_unique<SSceneNode>());
				open.push_back(open.back()->children.back().get());
				open.back()->type = narrow(reader->getAttributeValue(L"Type"));
			}
			else if (ownProperty)
				open.back()->properties[narrow(reader->getAttributeValue(L"Name"))] =
					narrow(reader->getAttributeValue(L"Value"));
			if (reader->isEmptyElement())
			{
				if (element == "SceneNode")
					open.pop_back();
			}
			else
				elements.push_back(element);
		}
		else if (reader->getNodeType() == fw::XML_NODE_ELEMENT_END && !elements.empty())
		{
			if (elements.back() == "SceneNode")
				open.pop_back();
			elements.pop_back();
		}
	}
	return root;
}

class ShownNames : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(dictionary->load((kAssets / "strings" / "Dictionary.xml").string().c_str()));
		ASSERT_TRUE(buildings.load(readerOverFile("levels/common/BuildingsConfiguration.xml").get()));
		ASSERT_TRUE(upgrades.load(readerOverFile("levels/common/UpgradesConfiguration.xml").get()));
	}

	std::string shown(const std::string& text) const
	{
		return narrow(dictionary->translate(fw::core::stringw(text.c_str())));
	}

	std::string shown(const fw::core::stringw& text) const { return narrow(dictionary->translate(text)); }

	// The name of a building type, as its tooltip and its panel show it.
	std::string buildingName(fw::s32 type) const
	{
		const GBuildingConfiguration* record = buildings.getBuilding(type);
		return record ? narrow(dictionary->getText(record->DisplayName)) : std::string();
	}

	fw::CRefHolder<GLevelConfiguration> readLevel(const std::string& folder) const
	{
		fw::CRefHolder<GLevelConfiguration> level = fw::adoptRef(new GLevelConfiguration);
		EXPECT_TRUE(level->read(readerOverFile("levels/" + folder + "/LevelConfiguration.xml").get())) << folder;
		return level;
	}

	// A level's own name: its description up to the colon ("Old Market: a winter season ...").
	static std::string ownName(const GLevelConfiguration& level)
	{
		const std::string description = narrow(level.getDescription());
		return description.substr(0, description.find(':'));
	}

	fw::CRefHolder<fw::CFileSystem> files = fw::adoptRef(fw::createFileSystem());
	fw::CRefHolder<fw::CDictionary> dictionary = fw::adoptRef(new fw::CDictionary(files.get()));
	GBuildingsConfiguration buildings;
	GUpgradesConfiguration upgrades;
};

// The list names of the build lists, by list kind.
const char* const BUILD_LISTS[gbuildlists::LIST_COUNT] = {"HotelsBuildList", "FactoriesBuildList", "JoysBuildList"};

TEST_F(ShownNames, EveryLevelHasOneNameAndOneNumber)
{
	const SSceneNode map = readScene("scenes/MapScene.oscn");
	const SSceneNode* buttons = map.find("LocationButtons");
	ASSERT_NE(nullptr, buttons);
	ASSERT_GE(buttons->children.size(), 39u);
	int levels = 0;
	for (size_t i = 0; i < buttons->children.size(); ++i)
	{
		const SSceneNode& location = *buttons->children[i];
		ASSERT_EQ("GMapLocationButton", location.type);
		const std::string folder = location.property("AssociatedLevelName");
		SCOPED_TRACE("location " + std::to_string(i) + " (" + folder + ")");
		const SSceneNode* pin = location.child("Number");
		ASSERT_NE(nullptr, pin);
		const std::string balloon = shown(location.property("Text"));
		if ((i + 1) % 8 == 0)
		{
			// A mini-game: no number of the levels' own, on the pin or in the balloon; its pin tells its
			// place among the mini-games after their word.
			EXPECT_EQ(0u, folder.rfind("minigame_", 0));
			EXPECT_EQ("%Map_MiniStop% " + std::to_string((i + 1) / 8), pin->property("Text"));
			EXPECT_FALSE(balloon.empty() || std::isdigit(static_cast<unsigned char>(balloon[0]))) << balloon;
			continue;
		}
		++levels;
		const std::string number = std::to_string(i - (i + 1) / 8 + 1);
		EXPECT_EQ("level" + number, folder);
		EXPECT_EQ(number, pin->property("Text"));
		const fw::CRefHolder<GLevelConfiguration> level = readLevel(folder);
		// The objectives panel and the level's information page read "Level N" from the name.
		EXPECT_EQ(number, narrow(level->getName()));
		EXPECT_EQ(number + ". " + ownName(*level), balloon);

		// A tutorial that welcomes the player names the level.
		if (!fs::exists(kAssets / "levels" / folder / "Tutorial.xml"))
			continue;
		fw::CRefHolder<fw::IXMLReader> tutorial = readerOverFile("levels/" + folder + "/Tutorial.xml");
		while (leveltest::moveTo(tutorial.get(), L"Text"))
		{
			const std::string text = shown(tutorial->getAttributeValue(L"Value"));
			const size_t welcome = text.find("Welcome to ");
			if (welcome != std::string::npos)
			{
				EXPECT_EQ(0, text.compare(welcome + 11, ownName(*level).size() + 1, ownName(*level) + "!")) << text;
			}
		}
	}
	EXPECT_EQ(35, levels);
}

TEST_F(ShownNames, EveryBuildingHasOneName)
{
	const SSceneNode looks = readScene("scenes/TemplateCollection.oscn");
	const SSceneNode shop = readScene("scenes/ShopScene.oscn");
	std::vector<const SSceneNode*> shopButtons;
	shop.collect("UpgradeName", shopButtons);
	ASSERT_GE(shopButtons.size(), 15u);
	// What the shop calls each upgrade; the map's balloon lists the upgrades a level needs by the
	// upgrade's own key, which names them the same.
	std::map<std::string, std::string> shopNames;
	for (const SSceneNode* button : shopButtons)
	{
		const std::string upgrade = button->property("UpgradeName");
		shopNames[upgrade] = shown(button->property("Text"));
		EXPECT_EQ(shopNames[upgrade], narrow(dictionary->getText(upgrade.c_str()))) << upgrade;
	}

	for (fw::u32 kind = 0; kind < gbuildlists::LIST_COUNT; ++kind)
		for (fw::u32 i = 0; i < gbuildlists::table(kind).count; ++i)
		{
			const fw::s32 type = id(gbuildlists::table(kind).entries[i].type);
			SCOPED_TRACE(nameOf(type));
			const std::string name = buildingName(type);
			ASSERT_FALSE(name.empty());
			ASSERT_NE('%', name[0]) << "no display name";

			// Its build button.
			const SSceneNode* look = looks.find(nameOf(buildings.getBuilding(type)->ButtonTemplate));
			ASSERT_NE(nullptr, look);
			ASSERT_NE(nullptr, look->child("Label"));
			EXPECT_EQ(name, shown(look->child("Label")->property("Text")));

			// The shop sells it under its name, and every upgrade that brings it names it.
			int namedAfterIt = 0;
			for (const auto& entry : upgrades.getUpgrades())
			{
				const GUpgrade& upgrade = *entry.second;
				bool allows = false;
				for (fw::u32 k = 0; k < upgrade.AllowedBuildings.size(); ++k)
					allows = allows || upgrade.AllowedBuildings[k] == type;
				if (!allows)
					continue;
				const std::string upgradeName = nameOf(upgrade.Name);
				ASSERT_TRUE(shopNames.count(upgradeName)) << upgradeName << " has no shop button";
				namedAfterIt += shopNames[upgradeName] == name;
				EXPECT_NE(std::string::npos, shown(upgrade.Info).find(name))
					<< upgradeName << "'s description: " << shown(upgrade.Info);
			}
			EXPECT_EQ(1, namedAfterIt) << "upgrades named " << name;
		}
}

TEST_F(ShownNames, GoalsAndTutorialsCallABuildingByItsName)
{
	int goals = 0;
	int pointers = 0;
	for (const auto& entry : fs::directory_iterator(kAssets / "levels"))
	{
		const std::string folder = entry.path().filename().string();
		if (!fs::exists(entry.path() / "LevelConfiguration.xml"))
			continue;
		SCOPED_TRACE(folder);
		const fw::CRefHolder<GLevelConfiguration> level = readLevel(folder);
		GLevelObjectiveList* objectives = level->getObjectives();
		for (fw::u32 i = 0; objectives && i < objectives->size(); ++i)
		{
			auto* objective = dynamic_cast<GLevelObjectiveBase*>(objectives->get(i));
			ASSERT_NE(nullptr, objective);
			// A goal that counts buildings of one or two kinds of its own, by their names.
			const bool byKind = dynamic_cast<GHaveEachTypeBuildingsCountObjective*>(objective) ||
				dynamic_cast<GHaveConcurrentFeaturesObjective*>(objective) ||
				(dynamic_cast<GHaveTypedBuildingsCountObjective*>(objective) && objective->BuildingTypes.size() == 1);
			if (!byKind || objective->InfoStr.empty())
				continue;
			++goals;
			const std::string text = shown(objective->InfoStr);
			for (fw::u32 k = 0; k < objective->BuildingTypes.size(); ++k)
				EXPECT_NE(std::string::npos, text.find(buildingName(objective->BuildingTypes[k]))) << text;
		}

		// A tutorial hint that asks for a build button names the building on it.
		if (!fs::exists(entry.path() / "Tutorial.xml"))
			continue;
		fw::CRefHolder<fw::IXMLReader> tutorial = readerOverFile("levels/" + folder + "/Tutorial.xml");
		std::string text;
		while (tutorial->read())
		{
			if (tutorial->getNodeType() != fw::XML_NODE_ELEMENT)
				continue;
			const std::string element = narrow(tutorial->getNodeName());
			if (element == "Hint")
				text.clear();
			else if (element == "Text")
				text = shown(tutorial->getAttributeValue(L"Value"));
			else if (element == "Action" && tutorial->getAttributeValue(L"Type") == L"ListItemPress")
				for (fw::u32 kind = 0; kind < gbuildlists::LIST_COUNT; ++kind)
				{
					const gbuildlists::STable& list = gbuildlists::table(kind);
					const fw::u32 index = std::stoul(narrow(tutorial->getAttributeValue(L"Indices")));
					if (tutorial->getAttributeValue(L"List") != fw::core::stringw(BUILD_LISTS[kind]) ||
						index >= list.count)
						continue;
					++pointers;
					EXPECT_NE(std::string::npos, text.find(buildingName(id(list.entries[index].type)))) << text;
				}
		}
	}
	EXPECT_GT(goals, 10);
	EXPECT_GE(pointers, 2);
}
} // namespace
