// The pictures and looks that the gameplay screen's panels ask for by names made from the buildings
// configuration: each type's icons, the locked build-list and feature pictures, the stars of the
// information block, and the templates the types, the code and the screen's scene file name. The
// pictures are read through the content manager as the screen reads them, from the staged folder.

#include "content/AtlasTestSupport.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace fw;
using namespace fw::atlastest;

namespace
{
namespace fs = std::filesystem;

std::string readText(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

struct SBuildingType
{
	std::string name;
	std::string buttonTemplate;
	std::vector<std::string> featureButtons;
};

// The <Building> records of the buildings configuration, with the names that pick their art.
std::vector<SBuildingType> buildingTypes()
{
	const std::string text = readText(fs::path(QB_ASSETS_SOURCE) / "levels/common/BuildingsConfiguration.xml");
	static const std::regex record("<Building>([\\s\\S]*?)</Building>");
	static const std::regex name("<string Name=\"Name\" Value=\"([^\"]+)\"");
	static const std::regex button("<string Name=\"ButtonTemplate\" Value=\"([^\"]+)\"");
	static const std::regex feature("<ActiveFeature [^>]*ButtonName=\"([^\"]+)\"");
	std::vector<SBuildingType> types;
	for (std::sregex_iterator it(text.begin(), text.end(), record), end; it != end; ++it)
	{
		const std::string body = (*it)[1];
		SBuildingType type;
		std::smatch match;
		if (std::regex_search(body, match, name))
			type.name = match[1];
		if (std::regex_search(body, match, button))
			type.buttonTemplate = match[1];
		for (std::sregex_iterator f(body.begin(), body.end(), feature); f != end; ++f)
			type.featureButtons.push_back((*f)[1]);
		types.push_back(type);
	}
	return types;
}

// The names of the templates of a collection: the first Name of each node directly under its root.
std::set<std::string> templateNames(const fs::path& file)
{
	const std::string text = readText(file);
	static const std::regex token("<SceneNode[ >]|</SceneNode>|<string Name=\"Name\" Value=\"([^\"]*)\"");
	std::set<std::string> names;
	int depth = 0;
	bool named = true;
	for (std::sregex_iterator it(text.begin(), text.end(), token), end; it != end; ++it)
	{
		const std::string found = (*it)[0];
		if (found.rfind("<SceneNode", 0) == 0)
		{
			++depth;
			named = false;
		}
		else if (found == "</SceneNode>")
			--depth;
		else if (depth == 2 && !named)
		{
			names.insert((*it)[1]);
			named = true;
		}
	}
	return names;
}

class PanelArt : public ::testing::Test
{
protected:
	PanelArt() : fileSystem(adoptRef(createFileSystem())), driver(test::makeRecordingDriver())
	{
		driver->makeTextures = true;
		setup = std::make_unique<SContentSetup>(fileSystem.get(), driver.get());
		EXPECT_TRUE(fileSystem->addFileArchive(QB_STAGED_ASSETS, false, false));
	}

	// The picture as the screen asks for it: atlas texture content by its name from the root.
	CRefHolder<CAtlasTexture> picture(const std::string& name)
	{
		CContent* content = setup->manager->getContent(CONTENT_TYPE_ATLAS_TEXTURE, name.c_str(), false);
		CAtlasTexture* atlas = dynamic_cast<CAtlasTexture*>(content);
		if (!atlas && content)
			content->drop();
		return adoptRef(atlas);
	}

	CRefHolder<CFileSystem> fileSystem;
	CRefHolder<test::CRecordingVideoDriver> driver;
	std::unique_ptr<SContentSetup> setup;
};
} // namespace

TEST_F(PanelArt, EveryBuildingTypeHasItsIconsAndItsLockedPictures)
{
	const std::vector<SBuildingType> types = buildingTypes();
	ASSERT_GT(types.size(), 20u);
	const std::string icons = "scenes/images/GameMenu/Icons/";
	const std::string buttons = "scenes/images/GameMenu/Buttons/";
	int listed = 0;
	for (const SBuildingType& type : types)
	{
		SCOPED_TRACE(type.name);
		ASSERT_FALSE(type.name.empty());
		// Winter levels ask for the snowy twin of the same size.
		const CRefHolder<CAtlasTexture> summer = picture(icons + type.name + ".png");
		const CRefHolder<CAtlasTexture> snow = picture(icons + type.name + "_snow.png");
		ASSERT_TRUE(summer && snow);
		EXPECT_EQ(summer->getFrameSize(), snow->getFrameSize());
		EXPECT_GE(summer->getFrameSize().X, 64.f);

		// A type the build lists offer wears its own look; its locked picture drops the level digit
		// of a hotel chain's first level ("HotelN51" is locked as "HotelN5").
		if (type.buttonTemplate == "BuildButton" + type.name)
		{
			++listed;
			std::string chain = type.name;
			if (chain.size() > 1 && chain.back() == '1')
				chain.pop_back();
			const CRefHolder<CAtlasTexture> locked = picture(buttons + chain + "ButtonLock.png");
			ASSERT_TRUE(locked) << chain;
			EXPECT_EQ(core::vector2df(119.f, 101.f), locked->getFrameSize());
		}
		if (type.featureButtons.size() >= 2)
		{
			EXPECT_TRUE(picture(buttons + type.name + "Feature2ButtonLock.png"));
		}
	}
	// Hotels, attractions and services: six, six and three.
	EXPECT_EQ(15, listed);

	// The second features the shop sells on their own.
	const std::string upgrades = readText(fs::path(QB_ASSETS_SOURCE) / "levels/common/UpgradesConfiguration.xml");
	static const std::regex second("<AllowsBuildingFeature Building=\"([^\"]+)\" FeatureIndex=\"2\"");
	for (std::sregex_iterator it(upgrades.begin(), upgrades.end(), second), end; it != end; ++it)
		EXPECT_TRUE(picture(buttons + std::string((*it)[1]) + "Feature2ButtonLock.png")) << (*it)[1];
	for (const char* type : {"PRAgency", "AquaPark", "TruckStation", "REAgency"})
		EXPECT_TRUE(picture(buttons + type + "Feature2ButtonLock.png")) << type;
}

TEST_F(PanelArt, StarsOfTheInformationBlockAreOneSize)
{
	const CRefHolder<CAtlasTexture> filled = picture("levels/common/Stars/FilledStar.png");
	const CRefHolder<CAtlasTexture> empty = picture("levels/common/Stars/EmptyStar.png");
	ASSERT_TRUE(filled && empty);
	EXPECT_EQ(filled->getFrameSize(), empty->getFrameSize());
	// A name that is not there is no picture: the checks above can fail.
	SLogCapture log;
	EXPECT_FALSE(picture("scenes/images/GameMenu/Icons/NoSuchType.png"));
}

TEST(PanelTemplates, EveryLookTheTypesTheCodeAndTheScreenNameIsATemplate)
{
	const fs::path staged(QB_STAGED_ASSETS);
	const std::set<std::string> templates = templateNames(staged / "scenes/TemplateCollection.oscn");
	ASSERT_GT(templates.size(), 20u);
	ASSERT_TRUE(templates.count("GameButton"));
	const auto isTemplate = [&](const std::string& name) { return templates.count(name) > 0; };
	// A stem that the code numbers ("Game_MaterialsButton" + 1 .. 5) names the numbered templates.
	const auto isStem = [&](const std::string& name)
	{
		const auto next = templates.lower_bound(name);
		return next != templates.end() && next->rfind(name, 0) == 0 && next->size() > name.size() &&
			std::isdigit(static_cast<unsigned char>((*next)[name.size()]));
	};

	std::map<std::string, std::string> named;
	for (const SBuildingType& type : buildingTypes())
	{
		if (!type.buttonTemplate.empty())
			named[type.buttonTemplate] = "the type " + type.name;
		for (const std::string& button : type.featureButtons)
			named[button] = "a feature of " + type.name;
	}
	const std::string screen = readText(staged / "scenes/GamePlayScene.oscn");
	static const std::regex templateName("<string Name=\"TemplateName\" Value=\"([^\"]+)\"");
	for (std::sregex_iterator it(screen.begin(), screen.end(), templateName), end; it != end; ++it)
		named[(*it)[1]] = "scenes/GamePlayScene.oscn";
	EXPECT_GT(named.size(), 15u);
	for (const auto& item : named)
		EXPECT_TRUE(isTemplate(item.first)) << item.first << ", named by " << item.second;

	// The panels' looks the code switches to by name.
	const fs::path game = fs::path(QB_ASSETS_SOURCE) / ".." / "game";
	static const std::regex look("\"(Game_[A-Za-z0-9_]+)\"");
	int looks = 0;
	for (const auto& entry : fs::recursive_directory_iterator(game))
	{
		if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h"))
			continue;
		const std::string text = readText(entry.path());
		for (std::sregex_iterator it(text.begin(), text.end(), look), end; it != end; ++it)
		{
			++looks;
			EXPECT_TRUE(isTemplate((*it)[1]) || isStem((*it)[1]))
				<< (*it)[1] << ", named by " << fs::relative(entry.path(), game).generic_string();
		}
	}
	EXPECT_GT(looks, 0);
}
