// The ground of the shipped levels: every vehicle sent along a level's car paths stays clear of
// its building places and drives on the streets drawn under those paths; the parked vehicles stand
// on a street too; and each level lies on the ground of its own setting.

#include "LevelSceneSupport.h"

#include "core/TypeIds.h"
#include "level/data/GLevelPaths.h"
#include "widgets/SpriteNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace leveltest;

namespace
{
const int FIRST_LEVEL = 1;
const int LAST_LEVEL = 35;
const fw::f32 SCREEN_W = 1024.f;
const fw::f32 SCREEN_H = 768.f;

struct SBox
{
	fw::f32 left, top, right, bottom;

	bool overlaps(const SBox& other) const
	{
		return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
	}
	std::string text() const
	{
		return std::to_string(left) + "," + std::to_string(top) + " to " + std::to_string(right) + "," +
			std::to_string(bottom);
	}
};

// The largest vehicle, the builders' bus, around the point it drives: 96 wide, 36 tall above its
// wheels, its shadow 4 below them.
const SBox VEHICLE = {-48.f, -36.f, 48.f, 4.f};
// Wheels drawn on a street stand at least this far inside its kerbs.
const fw::f32 KERB = 6.f;

std::string readAsset(const fs::path& relative)
{
	std::ifstream in(fs::path(QB_ASSETS_DIR) / relative, std::ios::binary);
	EXPECT_TRUE(in.good()) << relative;
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SBox boxOf(const fw::BaseNode* node)
{
	const fw::core::vector3df at = node->getAbsoluteTransformation().getTranslation();
	const fw::core::vector3df& size = node->getBounds();
	return {at.X, at.Y, at.X + size.X, at.Y + size.Y};
}

bool onAStreet(const std::vector<SBox>& streets, fw::f32 x, fw::f32 y)
{
	for (const SBox& street : streets)
		if (x >= street.left && x <= street.right && y >= street.top + KERB && y <= street.bottom - KERB)
			return true;
	return false;
}

// One shipped level's map as its files lay it out.
struct SLevelMap
{
	fw::CRefHolder<fw::CNodeFactory> factory = makeLevelFactory();
	fw::CRefHolder<fw::BaseNode> scene;
	fw::CRefHolder<GLevelPaths> paths = fw::adoptRef(new GLevelPaths);
	std::vector<std::pair<std::string, SBox>> places;
	std::vector<SBox> streets;
	std::vector<fw::core::vector2df> parked;

	explicit SLevelMap(const fs::path& folder)
	{
		scene = loadScene(factory.get(), readAsset(folder / "Level.oscn"), "Level.oscn");
		if (!scene)
			return;
		scene->updateAbsoluteTransformation();
		if (const fw::BaseNode* buildings = scene->findChildByNameId(id("Buildings"), 1))
			for (fw::u32 i = 0; i < buildings->getChildren().size(); ++i)
			{
				const fw::BaseNode* place = buildings->getChildren()[i];
				places.emplace_back(place->getName().c_str(), boxOf(place));
			}
		if (const fw::BaseNode* group = scene->findChildByNameId(id("Streets"), 1))
			for (fw::u32 i = 0; i < group->getChildren().size(); ++i)
				if (group->getChildren()[i]->isOfType(fw::NODE_TYPE_SPRITE))
					streets.push_back(boxOf(group->getChildren()[i]));
		for (fw::u32 i = 0; i < scene->getChildren().size(); ++i)
			if (const fw::BaseNode* child = scene->getChildren()[i]; child->getName().find("ParkedVehicle") == 0)
			{
				const fw::core::vector3df at = child->getAbsoluteTransformation().getTranslation();
				parked.emplace_back(at.X, at.Y);
			}
		const fw::CRefHolder<fw::IXMLReader> reader = readerOver(readAsset(folder / "LevelPaths.xml"));
		paths->load(reader.get());
	}
};
} // namespace

TEST(LevelGround, VehiclesDriveOnTheStreetsAndStopClearOfEveryBuildingPlace)
{
	for (int n = FIRST_LEVEL; n <= LAST_LEVEL; ++n)
	{
		const std::string level = "level" + std::to_string(n);
		SCOPED_TRACE(level);
		const SLevelMap map(fs::path("levels") / level);
		ASSERT_TRUE(map.scene);
		ASSERT_FALSE(map.places.empty());
		EXPECT_FALSE(map.streets.empty()) << "no street is drawn";
		for (const SBox& street : map.streets)
			for (const auto& place : map.places)
				EXPECT_FALSE(street.overlaps(place.second))
					<< "a street at " << street.text() << " over " << place.first;

		size_t driven = 0;
		const fw::core::array<fw::s32> groups = map.paths->getGroupIds();
		for (fw::u32 g = 0; g < groups.size(); ++g)
		{
			const fw::s32 group = groups[g];
			const fw::core::array<GLevelPath*> paths = map.paths->getPaths(group);
			for (fw::u32 k = 0; k < paths.size(); ++k)
			{
				const GLevelPath* path = paths[k];
				const std::string name = fw::CNameTableSingleton::Instance().lookup(group).c_str();
				ASSERT_GE(path->points.size(), 2u) << name;
				++driven;
				// Each path is walked in steps of at most 2 units, its end point included; a fault
				// is told once for each path.
				bool clear = true;
				bool carried = true;
				for (fw::u32 i = 0; i + 1 < path->points.size(); ++i)
				{
					const GPathPoint& a = path->points[i];
					const GPathPoint& b = path->points[i + 1];
					const fw::f32 length = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
					const int steps = std::max(1, static_cast<int>(std::ceil(length / 2.f)));
					for (int s = (i == 0 ? 0 : 1); s <= steps; ++s)
					{
						const fw::f32 t = static_cast<fw::f32>(s) / static_cast<fw::f32>(steps);
						const fw::f32 x = a.x + (b.x - a.x) * t;
						const fw::f32 y = a.y + (b.y - a.y) * t;
						const SBox body = {x + VEHICLE.left, y + VEHICLE.top, x + VEHICLE.right, y + VEHICLE.bottom};
						for (const auto& place : map.places)
							if (clear && body.overlaps(place.second))
							{
								clear = false;
								ADD_FAILURE() << "a vehicle of " << name << " at " << x << "," << y << " stands on "
											  << place.first << " (" << place.second.text() << ")";
							}
						const bool onScreen = x >= 0.f && x <= SCREEN_W && y >= 0.f && y <= SCREEN_H;
						if (carried && onScreen && !onAStreet(map.streets, x, y))
						{
							carried = false;
							ADD_FAILURE()
								<< "a vehicle of " << name << " at " << x << "," << y << " drives off the streets";
						}
					}
				}
			}
		}
		EXPECT_GT(driven, map.places.size()) << "every place is served and neutral cars drive";
		for (const fw::core::vector2df& at : map.parked)
			EXPECT_TRUE(onAStreet(map.streets, at.X, at.Y)) << "a vehicle parked at " << at.X << "," << at.Y;
	}
}

// The ground picture of each setting, 0 to 4 as the level configuration numbers them: level 3's
// winter lies on snow, the last level's autumn on fallen leaves.
TEST(LevelGround, EachLevelLiesOnTheGroundOfItsSetting)
{
	const char* const grounds[] = {"Autumn", "Valley", "Shore", "Town", "Snow"};
	const std::regex groundPicture("Value=\"Ground\" />[^<]*<vector3d[^>]*>[^<]*<vector3d[^>]*>[^<]*"
								   "<atlasTexture Name=\"AtlasTexture\" Value=\"([^\"]+)\"");
	for (int n = FIRST_LEVEL; n <= LAST_LEVEL; ++n)
	{
		const std::string level = "level" + std::to_string(n);
		SCOPED_TRACE(level);
		const fw::CRefHolder<GLevelConfiguration> configuration =
			makeLevelConfiguration(readAsset(fs::path("levels") / level / "LevelConfiguration.xml"));
		const fw::s32 setting = configuration->getSettingIndex();
		ASSERT_GE(setting, 0);
		ASSERT_LE(setting, 4);
		const std::string scene = readAsset(fs::path("levels") / level / "Level.oscn");
		std::smatch found;
		ASSERT_TRUE(std::regex_search(scene, found, groundPicture)) << "no ground picture";
		EXPECT_EQ(std::string("../common/Ground/") + grounds[setting] + ".png", found[1].str());
	}
	for (const char* ground : grounds)
		EXPECT_TRUE(
			fs::exists(fs::path(QB_ASSETS_DIR) / "images/levels/common/Ground" / (std::string(ground) + ".svg")))
			<< ground;
}
