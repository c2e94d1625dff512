// Each building type wears drawings of its own: its look on the map (summer and snowy), its icons on
// the gameplay panels, its build-list item and the shop's icon of the upgrade that sells it all show
// the same building, and no two types share one. The drawings mark the building they show, so that
// the map's look and an icon can be compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path kAssets(QB_ASSETS_DIR);

std::string readFile(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The building a drawing shows, as it marks it, up to the end of its mark; empty when it marks none.
std::string buildingIn(const fs::path& svg)
{
	const std::string text = readFile(svg);
	const size_t from = text.find("<g class=\"building\">");
	if (from == std::string::npos)
		return std::string();
	int depth = 0;
	for (size_t at = from; at < text.size(); ++at)
	{
		if (text.compare(at, 2, "<g") == 0 && (text[at + 2] == ' ' || text[at + 2] == '>'))
			++depth;
		else if (text.compare(at, 4, "</g>") == 0 && --depth == 0)
			return text.substr(from, at + 4 - from);
	}
	return std::string();
}

// The drawing of an atlas picture named in a scene file ("Buildings/X.png" under the level's images).
fs::path drawingOf(const fs::path& folder, const std::string& picture)
{
	return folder / fs::path(std::regex_replace(picture, std::regex("\\.png$"), ".svg"));
}

// The top-level templates of a template collection, by name, with their text.
std::map<std::string, std::string> templatesOf(const fs::path& file)
{
	const std::string text = readFile(file);
	std::map<std::string, std::string> out;
	const std::regex start("\n\t<SceneNode Type=\"[A-Za-z]+\">");
	std::vector<size_t> starts;
	for (std::sregex_iterator at(text.begin(), text.end(), start), end; at != end; ++at)
		starts.push_back(static_cast<size_t>(at->position()));
	starts.push_back(text.size());
	for (size_t i = 0; i + 1 < starts.size(); ++i)
	{
		const std::string body = text.substr(starts[i], starts[i + 1] - starts[i]);
		std::smatch name;
		if (std::regex_search(body, name, std::regex("<string Name=\"Name\" Value=\"([A-Za-z0-9_]+)\"")))
			out[name[1]] = body;
	}
	return out;
}

std::vector<std::string> buildingTypes()
{
	const std::string text = readFile(kAssets / "levels/common/BuildingsConfiguration.xml");
	std::vector<std::string> out;
	const std::regex name("<string Name=\"Name\" Value=\"([A-Za-z0-9]+)\"/>");
	for (std::sregex_iterator at(text.begin(), text.end(), name), end; at != end; ++at)
		out.push_back((*at)[1]);
	return out;
}

TEST(BuildingArt, EveryTypeShowsItsOwnBuildingOnTheMapAndOnItsIcons)
{
	const fs::path levelImages = kAssets / "images/levels/common";
	const fs::path icons = kAssets / "images/scenes/images/GameMenu/Icons";
	const std::map<std::string, std::string> looks = templatesOf(kAssets / "levels/common/TemplateCollection.oscn");
	const std::vector<std::string> types = buildingTypes();
	ASSERT_GE(types.size(), 28u);
	std::map<std::string, std::string> shownBy;
	for (const std::string& type : types)
	{
		SCOPED_TRACE(type);
		const auto look = looks.find(type);
		ASSERT_NE(looks.end(), look) << "no look on the map";
		std::smatch summer, snowy;
		ASSERT_TRUE(std::regex_search(look->second, summer,
			std::regex("Value=\"Body\" />[^<]*(?:<!--[^>]*-->[^<]*)?(?:<vector3d[^>]*>[^<]*)*<atlasTexture Name="
					   "\"AtlasTexture\" Value=\"([^\"]+)\"")))
			<< "a look without a body";
		ASSERT_TRUE(std::regex_search(look->second, snowy,
			std::regex("<State Name=\"Setting4\">[^<]*<StartAnimator Type=\"SetProps\">[^<]*<atlasTexture "
					   "Name=\"AtlasTexture\" Value=\"([^\"]+)\"")))
			<< "no look of its own on the snow ground";
		EXPECT_EQ("Buildings/" + type + ".png", summer[1].str());
		EXPECT_EQ("Buildings/" + type + "_snow.png", snowy[1].str());
		ASSERT_TRUE(fs::exists(drawingOf(levelImages, summer[1])));
		ASSERT_TRUE(fs::exists(drawingOf(levelImages, snowy[1])));
		if (type == "BuildingPlace")
			continue; // An empty place keeps its wide plot, the size of the place it marks.
		const std::string building = buildingIn(drawingOf(levelImages, summer[1]));
		ASSERT_FALSE(building.empty()) << summer[1] << " marks no building";
		EXPECT_EQ(building, buildingIn(icons / (type + ".svg"))) << "the panel's icon shows another building";
		const std::string snow = buildingIn(drawingOf(levelImages, snowy[1]));
		EXPECT_NE(building, snow) << "the snowy look is the summer one";
		EXPECT_EQ(snow, buildingIn(icons / (type + "_snow.svg"))) << "the snowy icon shows another building";
		const auto known = shownBy.emplace(building, type);
		EXPECT_TRUE(known.second) << "the same building as " << known.first->second;
	}
}

TEST(BuildingArt, TheBuildListsAndTheShopShowTheBuildingTheyOffer)
{
	const fs::path images = kAssets / "images/scenes/images";
	const std::map<std::string, std::string> buttons = templatesOf(kAssets / "scenes/TemplateCollection.oscn");
	const std::vector<std::string> types = buildingTypes();
	const std::set<std::string> known(types.begin(), types.end());
	unsigned items = 0;
	for (const auto& button : buttons)
	{
		if (button.first.rfind("BuildButton", 0) != 0)
			continue;
		const std::string type = button.first.substr(11);
		SCOPED_TRACE(button.first);
		ASSERT_TRUE(known.count(type)) << "an item of no building type";
		++items;
		EXPECT_NE(std::string::npos, button.second.find("Value=\"images/GameMenu/Icons/" + type + ".png\""))
			<< "the item's icon is another building's";
		EXPECT_NE(std::string::npos, button.second.find("Value=\"%Building_" + type + "%\""))
			<< "the item's label names another building";
	}
	EXPECT_EQ(15u, items);

	// The shop sells a chain or a kind by an upgrade of its name; its icon shows the chain's first
	// building or the kind itself.
	const std::string upgrades = readFile(kAssets / "levels/common/UpgradesConfiguration.xml");
	const std::regex upgrade("<Upgrade>([\\s\\S]*?)</Upgrade>");
	unsigned sold = 0;
	for (std::sregex_iterator at(upgrades.begin(), upgrades.end(), upgrade), end; at != end; ++at)
	{
		const std::string body = (*at)[1];
		std::smatch name, allowed;
		if (!std::regex_search(body, name, std::regex("<Name Value=\"([A-Za-z0-9]+)\"/>")) ||
			!std::regex_search(body, allowed, std::regex("<AllowsBuilding Value=\"([A-Za-z0-9]+)\"/>")))
			continue;
		const std::string first = allowed[1];
		if (first != name[1].str() && first != name[1].str() + "1")
			continue; // A pack or a feature, drawn as itself.
		SCOPED_TRACE(name[1].str());
		++sold;
		const std::string building = buildingIn(kAssets / "images/levels/common/Buildings" / (first + ".svg"));
		ASSERT_FALSE(building.empty());
		EXPECT_EQ(building, buildingIn(images / "Map/Icons" / (name[1].str() + ".svg")))
			<< "the shop's icon shows another building than " << first;
	}
	EXPECT_GE(sold, 15u);
}
} // namespace
