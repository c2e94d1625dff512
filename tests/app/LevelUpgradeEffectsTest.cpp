#include "app/GMapScene.h"
#include "app/GShopScene.h"
#include "core/CNameTable.h"
#include "core/CXMLReader.h"
#include "gameplay/GAchievementsProgress.h"
#include "gameplay/GLevelUpgradeEffects.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/GLevelObjective.h"
#include "level/data/GLevelScores.h"
#include "level/data/GUpgradesConfiguration.h"
#include "platform/CVirtualFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

using namespace fw;

namespace
{
CRefHolder<IXMLReader> readerOver(const std::string& text)
{
	CRefHolder<CVirtualFile> file = adoptRef(new CVirtualFile("test.xml", 0));
	file->write(text.data(), static_cast<u32>(text.size()));
	file->seek(0);
	return adoptRef<IXMLReader>(new CXMLReader(file.get()));
}

s32 id(const char* name)
{
	return CNameTableSingleton::Instance().intern(name);
}

core::array<s32> names(std::initializer_list<const char*> list)
{
	core::array<s32> ids;
	for (const char* name : list)
		ids.push_back(id(name));
	return ids;
}

// Free upgrades at levels 0 and 1, bought ones at levels 6 and 7 (one of them giving a feature).
const char* const UPGRADES = R"(<?xml version="1.0"?>
<UpgradesConfiguration>
	<Upgrade><Name Value="FreeStart"/><Price Value="0"/><Level Value="0"/><AllowsBuilding Value="Hotel1"/>
		<LevelModifiers><Modifier Type="WorkerDeliveryTimeM" Value="1.2"/></LevelModifiers></Upgrade>
	<Upgrade><Name Value="FreeLater"/><Price Value="0"/><Level Value="1"/><AllowsBuilding Value="Fountain"/></Upgrade>
	<Upgrade><Name Value="Parade"/><Price Value="500"/><Level Value="6"/><AllowsBuilding Value="ConcertHall"/>
		<AllowsBuildingFeature Building="ConcertHall" FeatureIndex="2"/></Upgrade>
	<Upgrade><Name Value="Mall"/><Price Value="900"/><Level Value="7"/><AllowsBuilding Value="CityMall"/></Upgrade>
</UpgradesConfiguration>
)";

class UpgradeEffects : public ::testing::Test
{
protected:
	UpgradeEffects() : upgrades(adoptRef(new GUpgradesConfiguration)) { upgrades->load(readerOver(UPGRADES).get()); }

	CRefHolder<GLevelUpgradeEffects> build(s32 levelIndex, std::initializer_list<const char*> bought,
		const GLevelConfiguration* level = nullptr)
	{
		CRefHolder<GLevelUpgradeEffects> effects = adoptRef(new GLevelUpgradeEffects);
		effects->build(upgrades.get(), level, levelIndex, names(bought));
		return effects;
	}

	CRefHolder<GUpgradesConfiguration> upgrades;
};

TEST_F(UpgradeEffects, EveryEighthLocationIsNoOrdinaryLevel)
{
	const std::pair<s32, s32> cases[] = {{0, 0}, {6, 6}, {7, 6}, {8, 7}, {14, 13}, {15, 13}, {16, 14}};
	for (const auto& c : cases)
		EXPECT_EQ(c.second, GLevelUpgradeEffects::ordinaryLevelNumber(c.first)) << c.first;
}

TEST_F(UpgradeEffects, TheLevelNumberLimitsWhichUpgradesApply)
{
	const CRefHolder<GLevelUpgradeEffects> first = build(0, {"Parade", "Mall"});
	EXPECT_TRUE(first->isBuildingAllowed(id("Hotel1")));
	EXPECT_FALSE(first->isBuildingAllowed(id("Fountain")));
	EXPECT_FALSE(first->isBuildingAllowed(id("ConcertHall")));
	EXPECT_EQ(1u, first->getModifierBlocks().size());

	// Location 7 is level 6, location 8 level 7.
	EXPECT_TRUE(build(7, {"Parade", "Mall"})->isBuildingAllowed(id("ConcertHall")));
	EXPECT_FALSE(build(7, {"Parade", "Mall"})->isBuildingAllowed(id("CityMall")));
	EXPECT_TRUE(build(8, {"Parade", "Mall"})->isBuildingAllowed(id("CityMall")));
	// Not bought: not allowed, whatever the level.
	EXPECT_FALSE(build(8, {})->isBuildingAllowed(id("CityMall")));
	EXPECT_FALSE(build(8, {"NoSuchUpgrade"})->isBuildingAllowed(id("CityMall")));
}

TEST_F(UpgradeEffects, AnUpgradeBoughtTwiceRepeatsOnlyItsFeatures)
{
	const CRefHolder<GLevelUpgradeEffects> effects = build(8, {"Parade", "Parade"});
	EXPECT_EQ(2u, effects->getAllowedFeatures().size());
	u32 concertHalls = 0;
	for (u32 i = 0; i < effects->getAllowedBuildings().size(); ++i)
		concertHalls += effects->getAllowedBuildings()[i] == id("ConcertHall");
	EXPECT_EQ(1u, concertHalls);
	// FreeStart's block, FreeLater's and Parade's once each.
	EXPECT_EQ(3u, effects->getModifierBlocks().size());
}

TEST_F(UpgradeEffects, TheFirstFeatureNeedsNoUpgrade)
{
	const CRefHolder<GLevelUpgradeEffects> none = build(8, {});
	EXPECT_TRUE(none->isBuildingFeatureAllowed(id("ConcertHall"), 0));
	EXPECT_FALSE(none->isBuildingFeatureAllowed(id("ConcertHall"), 1));
	// The file's FeatureIndex 2 is the feature 1 counted from 0.
	const CRefHolder<GLevelUpgradeEffects> parade = build(8, {"Parade"});
	EXPECT_TRUE(parade->isBuildingFeatureAllowed(id("ConcertHall"), 1));
	EXPECT_FALSE(parade->isBuildingFeatureAllowed(id("ConcertHall"), 2));
	EXPECT_FALSE(parade->isBuildingFeatureAllowed(id("Hotel1"), 1));
}

TEST_F(UpgradeEffects, ALevelAllowsOnlyWhatItOffersForBuilding)
{
	CRefHolder<GLevelConfiguration> level = adoptRef(new GLevelConfiguration);
	ASSERT_TRUE(level->read(readerOver(R"(<?xml version="1.0"?>
<Level><Properties><string Name="AvailableBuildingsForBuild" Value="Hotel1; ConcertHall"/></Properties></Level>
)")
								.get()));
	const CRefHolder<GLevelUpgradeEffects> effects = build(8, {"Parade", "Mall"}, level.get());
	EXPECT_TRUE(effects->isBuildingAllowed(id("Hotel1")));
	EXPECT_TRUE(effects->isBuildingAllowed(id("ConcertHall")));
	EXPECT_FALSE(effects->isBuildingAllowed(id("Fountain")));
	EXPECT_FALSE(effects->isBuildingAllowed(id("CityMall")));
	EXPECT_EQ(4u, effects->getModifierBlocks().size()) << "the blocks apply whatever the level offers";
}

TEST_F(UpgradeEffects, WithoutAPlayerOnlyTheFreeUpgradesApply)
{
	CRefHolder<GLevelUpgradeEffects> effects = adoptRef(new GLevelUpgradeEffects);
	effects->build(upgrades.get(), nullptr, 8, nullptr);
	EXPECT_TRUE(effects->isBuildingAllowed(id("Fountain")));
	EXPECT_FALSE(effects->isBuildingAllowed(id("ConcertHall")));
	EXPECT_FALSE(effects->isBuildingAllowed(id("CityMall")));
}
} // namespace

namespace
{
std::string stagedText(const std::string& name)
{
	std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/" + name, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The campaign as the map walks it: its locations in the map's order, what each one scores, and
// the shipped upgrades and building types.
class Campaign : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(upgrades->load(readerOver(stagedText("levels/common/UpgradesConfiguration.xml")).get()));
		ASSERT_TRUE(buildings->load(readerOver(stagedText("levels/common/BuildingsConfiguration.xml")).get()));
		ASSERT_TRUE(scores.load(readerOver(stagedText("levels/common/LevelScores.xml")).get()));
		const std::string map = stagedText("scenes/MapScene.oscn");
		static const std::regex name("\"AssociatedLevelName\" Value=\"([^\"]+)\"");
		for (std::sregex_iterator it(map.begin(), map.end(), name), end; it != end; ++it)
			locations.push_back((*it)[1]);
		ASSERT_EQ(39u, locations.size());
	}

	// What a location stores in Scores: a level its plain or expert score; a mini-game nothing for a
	// plain player (the auction may end at 0) and its expert score for a good one.
	s32 scoreOf(const std::string& location, bool expert)
	{
		const std::string miniGame = stagedText("levels/" + location + "/MiniGameConfiguration.xml");
		if (!miniGame.empty())
		{
			std::smatch match;
			static const std::regex top("<ExpertScore Value=\"([0-9]+)\"");
			EXPECT_TRUE(std::regex_search(miniGame, match, top)) << location;
			return expert && !match.empty() ? std::stoi(match[1]) : 0;
		}
		EXPECT_TRUE(scores.hasScore(location.c_str())) << location;
		const GLevelScore& score = scores.getScore(location.c_str());
		return expert ? score.expertScore : score.score;
	}

	// The upgrades the map demands at a location.
	std::vector<const GUpgrade*> obligatoryAt(s32 location) const
	{
		std::vector<const GUpgrade*> out;
		for (const auto& entry : upgrades->getUpgrades())
			if (GMapScene::locationOfObligatoryLevel(entry.second->ObligatoryLevel) == location)
				out.push_back(entry.second.get());
		return out;
	}

	static std::string nameOf(s32 nameId) { return CNameTableSingleton::Instance().lookup(nameId).c_str(); }

	CRefHolder<GUpgradesConfiguration> upgrades = adoptRef(new GUpgradesConfiguration);
	CRefHolder<GBuildingsConfiguration> buildings = adoptRef(new GBuildingsConfiguration);
	GLevelScores scores;
	std::vector<std::string> locations;
};

// A player who earns only each level's plain score, and one who earns every expert score, play the
// locations in order and buy what the map demands as it demands it: the shop offers it by then, the
// points cover it with every earlier purchase paid, and it acts in the level that needs it. Both
// reach the last level.
TEST_F(Campaign, NeitherAPlainNorAnExpertPlayerIsEverStoppedByTheMap)
{
	for (const bool expert : {false, true})
	{
		SCOPED_TRACE(expert ? "expert scores" : "plain scores");
		s64 points = 0;
		s32 maxUnlocked = -1;
		std::set<s32> bought;
		for (s32 i = 0; i < s32(locations.size()); ++i)
		{
			SCOPED_TRACE(locations[u32(i)]);
			for (const GUpgrade* upgrade : obligatoryAt(i))
			{
				// The free welcome gift is owned from the start and acts from the second level on.
				if (upgrade->Price == 0)
					continue;
				EXPECT_LE(upgrade->Level, GMapScene::ordinaryLevelOfLocation(i))
					<< nameOf(upgrade->Name) << " does not act in the level that needs it";
				if (bought.count(upgrade->Name))
					continue;
				EXPECT_GE(GMapScene::ordinaryLevelOfLocation(maxUnlocked), upgrade->Level - 1)
					<< nameOf(upgrade->Name) << " is still locked in the shop";
				EXPECT_GE(points, upgrade->Price) << nameOf(upgrade->Name) << " costs more than the points";
				points -= upgrade->Price;
				bought.insert(upgrade->Name);
			}
			points += scoreOf(locations[u32(i)], expert);
			maxUnlocked = i;
		}
	}
	EXPECT_EQ("level35", locations.back());
	for (s32 v = 1; v <= 35; ++v)
		EXPECT_EQ("level" + std::to_string(v), locations[u32(GMapScene::locationOfObligatoryLevel(v))]);
}

// Each level's goals need only what every player has there: the free upgrades and the obligatory
// ones bought by then. The types the shop sells that a level offers are allowed once bought.
TEST_F(Campaign, LevelGoalsNeedNoOptionalPurchaseAndOfferedTypesCanBeBought)
{
	core::array<s32> everything;
	for (const auto& entry : upgrades->getUpgrades())
		everything.push_back(entry.first);
	int levels = 0;
	for (s32 location = 0; location < s32(locations.size()); ++location)
	{
		if (location % 8 == 7)
			continue;
		const std::string folder = locations[u32(location)];
		SCOPED_TRACE(folder);
		CRefHolder<GLevelConfiguration> level = adoptRef(new GLevelConfiguration);
		ASSERT_TRUE(level->read(readerOver(stagedText("levels/" + folder + "/LevelConfiguration.xml")).get()));
		core::array<s32> obligatory;
		for (const auto& entry : upgrades->getUpgrades())
		{
			const s32 due = GMapScene::locationOfObligatoryLevel(entry.second->ObligatoryLevel);
			if (due >= 0 && due <= location)
				obligatory.push_back(entry.first);
		}
		CRefHolder<GLevelUpgradeEffects> owned = adoptRef(new GLevelUpgradeEffects);
		owned->build(upgrades.get(), level.get(), location, obligatory);
		// A type is reached when it may be built or is an upgrade of one that may.
		auto reached = [&](s32 wanted)
		{
			for (const auto& entry : buildings->getBuildings())
			{
				if (!owned->isBuildingAllowed(entry.first))
					continue;
				for (const GBuildingConfiguration* step = entry.second.get(); step;
					 step = step->NextLevelName == step->Name ? nullptr : buildings->getBuilding(step->NextLevelName))
					if (step->Name == wanted)
						return true;
			}
			return false;
		};
		GLevelObjectiveList* objectives = level->getObjectives();
		for (u32 i = 0; i < objectives->size(); ++i)
		{
			auto* objective = dynamic_cast<GLevelObjectiveBase*>(objectives->get(i));
			ASSERT_NE(nullptr, objective);
			for (u32 k = 0; k < objective->BuildingTypes.size(); ++k)
				EXPECT_TRUE(reached(objective->BuildingTypes[k]))
					<< "a goal needs " << nameOf(objective->BuildingTypes[k]);
		}
		CRefHolder<GLevelUpgradeEffects> all = adoptRef(new GLevelUpgradeEffects);
		all->build(upgrades.get(), level.get(), location, everything);
		for (u32 i = 0; i < level->getAvailableBuildings().size(); ++i)
			EXPECT_TRUE(all->isBuildingAllowed(level->getAvailableBuildings()[i]))
				<< nameOf(level->getAvailableBuildings()[i]) << " stays locked whatever the player buys";
		++levels;
	}
	EXPECT_EQ(35, levels);
}

// Every button of the shop sells an upgrade, and every upgrade has its button. Each building group's
// achievement needs at least one purchase and can be reached, and everything the shop sells costs
// no more than the plain scores of the whole campaign.
TEST_F(Campaign, TheShopSellsAnUpgradeOnEveryButtonAndItsAchievementsCanBeReached)
{
	const std::string shop = stagedText("scenes/ShopScene.oscn");
	static const std::regex button("\"UpgradeName\" Value=\"([^\"]+)\"");
	std::set<s32> buttons;
	for (std::sregex_iterator it(shop.begin(), shop.end(), button), end; it != end; ++it)
	{
		const s32 name = id(std::string((*it)[1]).c_str());
		EXPECT_NE(nullptr, upgrades->getUpgrade(name)) << "the button of " << nameOf(name) << " sells nothing";
		buttons.insert(name);
	}
	EXPECT_EQ(20u, buttons.size());
	s64 prices = 0;
	s32 members[GShopScene::GROUP_COUNT] = {};
	bool priced[GShopScene::GROUP_COUNT] = {};
	for (const auto& entry : upgrades->getUpgrades())
	{
		EXPECT_TRUE(buttons.count(entry.first)) << nameOf(entry.first) << " has no button";
		prices += entry.second->Price;
		const s32 group = GShopScene::groupOf(entry.first);
		if (group < 0)
			continue;
		++members[group];
		priced[group] = priced[group] || entry.second->Price > 0;
	}
	s64 campaign = 0;
	for (const std::string& location : locations)
		campaign += scoreOf(location, false);
	EXPECT_LE(prices, campaign);
	GAchievementsProgress achievements;
	for (u32 g = 0; g < GShopScene::GROUP_COUNT; ++g)
	{
		EXPECT_GE(members[g], achievements.getTarget(g)) << "group " << g;
		EXPECT_TRUE(priced[g]) << "group " << g << " is complete without a purchase";
	}
}
} // namespace
