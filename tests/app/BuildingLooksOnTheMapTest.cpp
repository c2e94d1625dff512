// Every building type as each level's map shows it, on the summer ground and on the snow: the staged
// picture of its look, measured by its opaque pixels where the type's template lays it over the place,
// fills the place (or stands tall), stands in its middle on its ground, grows with each level of its
// chain and keeps off the streets and the other places; the labels and signs the overlays' templates
// put around a building stay off its face and off each other whenever they can show together.
#include "GamePlayTestSupport.h"
#include "TextFitSupport.h"

#include "StagedLookSupport.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace gameplaytest;
using namespace textfit;
using stagedlook::extentOf;
using stagedlook::levelFolders;
using stagedlook::moved;
using stagedlook::SOpaque;

// A node's area in the coordinates of an ancestor (the building, or a template's root).
Rect areaIn(const BaseNode* node, const BaseNode* ancestor)
{
	core::vector2df at(0.f, 0.f);
	for (const BaseNode* n = node; n && n != ancestor; n = n->getParent())
		at += core::vector2df(n->getPosition().X, n->getPosition().Y) - n->getPivotPoint();
	return Rect(at.X, at.Y, at.X + node->getBounds().X, at.Y + node->getBounds().Y);
}

// When an overlay can show: always, only while the building works (its feature gauges, a money
// letter), or only while it does not (works on site, a sale, an alert).
enum EWhen
{
	ALWAYS,
	WORKING,
	NOT_WORKING
};

struct SOverlay
{
	std::string name;
	Rect area;
	EWhen when;
};

class BuildingLooks : public GamePlayGame
{
protected:
	// The built types by name, so that a chain's levels come in their order.
	std::map<std::string, const GBuildingConfiguration*> typesByName() const
	{
		std::map<std::string, const GBuildingConfiguration*> out;
		for (const auto& entry : game->getBuildings()->getBuildings())
			if (entry.second->Level > 0) // The empty place keeps its own plot.
				out[CNameTableSingleton::Instance().lookup(entry.second->Name).c_str()] = entry.second.get();
		return out;
	}

	const SOpaque& picture(const std::string& name)
	{
		auto known = pictures.find(name);
		if (known == pictures.end())
			known = pictures.emplace(name, stagedlook::measure(name)).first;
		return known->second;
	}

	// The overlays around any building, from their templates, in the place's coordinates.
	std::vector<SOverlay> sharedOverlays(const BaseNode* templates)
	{
		std::vector<SOverlay> out;
		const struct
		{
			const char* name;
			EWhen when;
		} shared[] = {{"ForSaleNode", NOT_WORKING}, {"PhoneIcon", NOT_WORKING}, {"RepairIcon", NOT_WORKING},
			{"DirtyIcon", NOT_WORKING}, {"CateringRequestIcon", NOT_WORKING}, {"TicketsRequestIcon", NOT_WORKING},
			{"RequestIcon", NOT_WORKING}, {"Feature1Icon", WORKING}, {"Feature2Icon", WORKING},
			{"MoneyLetter", WORKING}};
		for (const auto& overlay : shared)
		{
			const BaseNode* node = templates->findChildByNameId(id(overlay.name), 1);
			Rect area;
			if (!node || !extentOf(node, core::vector2df(0.f, 0.f), area))
			{
				ADD_FAILURE() << "no template " << overlay.name;
				continue;
			}
			out.push_back({overlay.name, area, overlay.when});
		}
		// A single feature shows halfway between the two.
		if (out.size() == std::size(shared))
		{
			const Rect& one = out[7].area;
			const Rect& two = out[8].area;
			out.push_back(
				{"a single feature icon", moved(one, (two.UpperLeftCorner - one.UpperLeftCorner) * 0.5f), WORKING});
		}
		// The luck and the workers count are texts: their boxes, and the luck's face beside it.
		const BaseNode* smile = templates->findChildByNameId(id("SmileIcon"), 1);
		const BaseNode* workers = templates->findChildByNameId(id("WorkersText"), 1);
		const BaseNode* face = smile ? smile->findChildByNameId(id("Face"), 1) : nullptr;
		if (!smile || !workers || !face)
		{
			ADD_FAILURE() << "no luck, face or workers count";
			return out;
		}
		out.push_back({"the luck", areaIn(smile, templates), ALWAYS});
		out.push_back({"the luck's face", areaIn(face, templates), ALWAYS});
		out.push_back({"the workers count", areaIn(workers, templates), NOT_WORKING});
		return out;
	}

	std::map<std::string, SOpaque> pictures;
};

bool showTogether(const SOverlay& a, const SOverlay& b)
{
	if ((a.when == WORKING && b.when == NOT_WORKING) || (a.when == NOT_WORKING && b.when == WORKING))
		return false;
	// One alert at a time; the single feature icon stands for the two.
	const std::set<std::string> alerts = {"RepairIcon", "DirtyIcon", "CateringRequestIcon", "TicketsRequestIcon",
		"RequestIcon"};
	if (alerts.count(a.name) && alerts.count(b.name))
		return false;
	const std::set<std::string> features = {"Feature1Icon", "Feature2Icon", "a single feature icon"};
	if (features.count(a.name) && features.count(b.name) && (a.name[0] == 'a' || b.name[0] == 'a'))
		return false;
	return true;
}
} // namespace

TEST_F(BuildingLooks, EveryTypeFillsItsPlaceOnEveryLevelAndGroundClearOfItsSigns)
{
	const CRefHolder<BaseNode> templates = load<BaseNode>("levels/common/TemplateCollection.oscn");
	ASSERT_TRUE(templates);
	const std::vector<SOverlay> shared = sharedOverlays(templates.get());
	// The signs around any building off each other whenever they can show together.
	for (size_t i = 0; i < shared.size(); ++i)
		for (size_t j = i + 1; j < shared.size(); ++j)
		{
			if (showTogether(shared[i], shared[j]))
			{
				EXPECT_FALSE(overlap(shared[i].area, shared[j].area))
					<< shared[i].name << " at " << describe(shared[i].area) << " meets " << shared[j].name << " at "
					<< describe(shared[j].area);
			}
		}
	const std::map<std::string, std::pair<std::string, std::string>> looks = stagedlook::bodyPictures();
	ASSERT_GE(looks.size(), 27u);
	ASSERT_EQ(14u, shared.size());
	const std::vector<std::string> folders = levelFolders();
	ASSERT_GE(folders.size(), 35u);
	u32 snowLevels = 0, measured = 0, grown = 0;
	for (const std::string& folder : folders)
	{
		SCOPED_TRACE(folder);
		ASSERT_TRUE(loadScreen(folder.c_str(), (folder + "Level.oscn").c_str()));
		// On the screen, as a player finds it: its buildings take their looks from the level's templates.
		playPastObjectives();
		const bool snow = level->getLevelConfiguration()->getSettingIndex() == 4;
		snowLevels += snow ? 1 : 0;
		const core::array<GBuildingNode*>& buildings = level->getBuildings();
		ASSERT_GE(buildings.size(), 2u);
		// What a building must keep off: the streets and the other places.
		std::vector<std::pair<std::string, Rect>> around;
		const BaseNode* streets = level->findChildByNameId(id("Streets"), 1);
		ASSERT_NE(nullptr, streets);
		for (u32 i = 0; i < streets->getChildren().size(); ++i)
			around.push_back({"a street", areaIn(streets->getChildren()[i], level.get())});
		ASSERT_FALSE(around.empty());
		GBuildingNode* place = buildings[0];
		const Rect placeArea(0.f, 0.f, place->getBounds().X, place->getBounds().Y);
		ASSERT_GT(placeArea.getWidth(), 0.f);
		// Each chain's levels by chain: width and height of the level before.
		std::map<std::string, std::pair<s32, Rect>> chains;
		for (const auto& entry : typesByName())
		{
			const std::string& name = entry.first;
			const GBuildingConfiguration* type = entry.second;
			SCOPED_TRACE(name + (snow ? " on the snow" : ""));
			// Built as a work finishes a building: its type, then its look.
			place->setType(type, false);
			place->setTemplateName(type->Name);
			const ControlNode* root = place->getTemplateRoot();
			ASSERT_NE(nullptr, root);
			const SpriteNode* body = nodeCast<SpriteNode>(root->findChildByNameId(id("Body"), 1));
			ASSERT_NE(nullptr, body);
			// The whole place takes the pointer, however large the building.
			const BaseNode* selector = root->findChildByNameId(id("Selector"), 1);
			ASSERT_NE(nullptr, selector);
			EXPECT_EQ(placeArea, areaIn(selector, place)) << "the place's pointer area";
			// The picture the body wears on this ground, as the template names it (a game without a
			// video driver loads no textures to ask).
			const auto named = looks.find(name);
			ASSERT_NE(looks.end(), named) << "no body picture in the template";
			const std::string look = snow ? named->second.second : named->second.first;
			ASSERT_FALSE(look.empty()) << "no picture for this ground";
			if (snow)
			{
				EXPECT_EQ("Setting4", stateOf(body)) << "the body does not wear its snowy look";
			}
			const SOpaque& drawn = picture(look);
			ASSERT_TRUE(drawn.any) << look << " draws nothing or is not staged";
			++measured;
			// The picture stretched over the body's Bounds and scaled by its Scale, where the body stands.
			const Rect bodyArea = areaIn(body, place);
			const Rect face = stagedlook::drawnIn(drawn, bodyArea, body->getScale());
			const std::string where = look + " drawn at " + describe(face) + " on a place " + describe(placeArea);

			// It fills the place, or stands tall; in its middle, on its ground.
			EXPECT_TRUE(face.getWidth() >= 0.6f * placeArea.getWidth() || face.getHeight() >= 70.f)
				<< where << ": " << face.getWidth() << " wide, " << face.getHeight() << " tall";
			EXPECT_LE(std::fabs(face.getCenter().X - placeArea.getCenter().X), 0.1f * placeArea.getWidth())
				<< where << ": off the place's middle";
			EXPECT_LE(face.LowerRightCorner.Y, placeArea.LowerRightCorner.Y) << where << ": below its place";
			EXPECT_GE(face.LowerRightCorner.Y, placeArea.LowerRightCorner.Y - 8.f)
				<< where << ": floats over its ground";

			// Each level of a chain larger or taller than the one below.
			if (type->Type == 0 && name.size() > 1 && std::isdigit(static_cast<unsigned char>(name.back())))
			{
				const std::string chain = name.substr(0, name.size() - 1);
				const auto before = chains.find(chain);
				if (before != chains.end() && before->second.first == type->Level - 1)
				{
					++grown;
					EXPECT_TRUE(face.getWidth() > before->second.second.getWidth() ||
						face.getHeight() > before->second.second.getHeight())
						<< where << ": no larger than level " << before->second.first << " at "
						<< describe(before->second.second);
				}
				chains[chain] = {type->Level, face};
			}

			// The labels and signs off the face; the type's stars off the signs that can show with them.
			std::vector<SOverlay> overlays = shared;
			if (const BaseNode* stars = root->findChildByNameId(id("StarIcons"), 1))
			{
				const SOverlay row = {"the stars", areaIn(stars, place), ALWAYS};
				for (const SOverlay& other : shared)
					EXPECT_FALSE(overlap(row.area, other.area)) << "the stars at " << describe(row.area) << " meet "
																<< other.name << " at " << describe(other.area);
				overlays.push_back(row);
			}
			else
			{
				EXPECT_NE(0, type->Type) << "a hotel without its stars";
			}
			for (const SOverlay& overlay : overlays)
				EXPECT_FALSE(overlap(overlay.area, face))
					<< overlay.name << " at " << describe(overlay.area) << " over " << where;

			// On every place of the level: off the streets and the other places, and the labels and
			// signs of each place off the buildings of the others.
			const core::vector2df levelOrigin = toScreen(level.get(), core::vector2df(0.f, 0.f));
			for (u32 p = 0; p < buildings.size(); ++p)
			{
				const core::vector2df at = toScreen(buildings[p], core::vector2df(0.f, 0.f)) - levelOrigin;
				const Rect onMap = moved(face, at);
				EXPECT_TRUE(onMap.UpperLeftCorner.Y >= 0.f && onMap.LowerRightCorner.Y <= 768.f &&
					onMap.UpperLeftCorner.X >= 0.f && onMap.LowerRightCorner.X <= 1024.f)
					<< buildings[p]->getName().c_str() << ": " << describe(onMap) << " leaves the map";
				for (const auto& thing : around)
					EXPECT_FALSE(overlap(onMap, thing.second))
						<< buildings[p]->getName().c_str() << ": " << where << " over " << thing.first << " at "
						<< describe(thing.second);
				for (u32 q = 0; q < buildings.size(); ++q)
				{
					if (q == p)
						continue;
					EXPECT_FALSE(overlap(onMap, areaIn(buildings[q], level.get())))
						<< buildings[p]->getName().c_str() << ": " << where << " over "
						<< buildings[q]->getName().c_str();
					const Rect other = moved(face, toScreen(buildings[q], core::vector2df(0.f, 0.f)) - levelOrigin);
					for (const SOverlay& overlay : overlays)
						EXPECT_FALSE(overlap(moved(overlay.area, at), other))
							<< buildings[p]->getName().c_str() << " " << overlay.name << " over "
							<< buildings[q]->getName().c_str() << "'s " << where;
				}
			}
		}
		screen->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
		ASSERT_EQ(menu, activeScene());
		screen = CRefHolder<GGamePlayScene>();
		level = CRefHolder<GGameLevelScene>();
	}
	EXPECT_GE(snowLevels, 1u) << "no level on the snow";
	EXPECT_GE(measured, 27u * folders.size());
	// Six chains of three levels: two steps each, on every level.
	EXPECT_EQ(12u * folders.size(), grown);
}

// The selected building wears a ring on the ground round its foot, whatever its look: an empty
// place, a building of any type, a look put on again while it is selected (as the end of a
// construction or an upgrade puts it), so that the map says which of two alike inns the page is
// about. The ring takes no pointer, and goes when the selection moves on.
TEST_F(BuildingLooks, TheSelectedBuildingWearsARingOnTheGroundWhateverItsLook)
{
	ASSERT_TRUE(stagedlook::measure("levels/common/Works/SelectedRing.png").any) << "the ring draws nothing";
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* place = building("Place2");
	GBuildingNode* other = building("Place1");
	ASSERT_TRUE(place && other);
	auto select = [&](GBuildingNode* target)
	{
		level->onEvent(adoptRef(new CEventNodePressed(target)).get());
		advance(400);
	};
	// The ring's opacity, or -1 without a ring (its picture is the staged one above: a game without a
	// video driver loads no textures to ask).
	auto ring = [&]() -> s32
	{
		const ControlNode* root = place->getTemplateRoot();
		const BaseNode* selector = root ? root->findChildByNameId(id("Selector"), 1) : nullptr;
		const SpriteNode* sprite =
			selector ? nodeCast<SpriteNode>(selector->findChildByNameId(id("Ring"), 1)) : nullptr;
		if (!sprite || !sprite->isVisible())
			return -1;
		EXPECT_FALSE(sprite->getCanBeHit()) << "the ring takes the pointer";
		return static_cast<s32>(sprite->getTintColor().getAlpha());
	};
	std::map<std::string, const GBuildingConfiguration*> types = typesByName();
	types["BuildingPlace"] = game->getBuildings()->getBuilding(id("BuildingPlace"));
	ASSERT_NE(nullptr, types["BuildingPlace"]);
	for (const auto& [name, type] : types)
	{
		SCOPED_TRACE(name);
		select(other);
		place->setType(type, false);
		place->setTemplateName(type->Name);
		advance(400);
		EXPECT_EQ(0, ring()) << "a ring round a building not selected";
		select(place);
		EXPECT_GE(ring(), 0xA0) << "no ring round the selected building";
		// The look put on again under the selection, as a finished work does.
		place->setTemplateName(type->Name);
		advance(400);
		EXPECT_GE(ring(), 0xA0) << "the ring lost with the new look";
		select(other);
		EXPECT_EQ(0, ring()) << "the ring stays after the selection moved on";
	}
}

// While a box holds the level's clock the player still selects, demolishes and sells: the ring goes
// from the building the selection left at once, not when the clock runs again, so that the street never
// shows two rings, nor one round a building the player no longer has selected.
TEST_F(BuildingLooks, TheRingLeavesWithTheSelectionWhileTheLevelIsHeld)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* inn = building("Place1");
	GBuildingNode* place = building("Place2");
	ASSERT_TRUE(inn && place);
	ASSERT_TRUE(inn->isOwnedByThePlayer() && inn->getType()->Level > 0);
	ASSERT_TRUE(place->isOwnedByThePlayer() && place->getType()->Level == 0);
	level->getEconomy().setMoney(1e6f);
	level->getEconomy().setWorkers(20, 20);
	// A copy: the inn's own record is freed by the types it wears next.
	const CRefHolder<GBuildingConfiguration> innType = adoptRef(new GBuildingConfiguration(*inn->getType()));
	const auto ringOn = [&](GBuildingNode* b)
	{
		const ControlNode* root = b->getTemplateRoot();
		const BaseNode* selector = root ? root->findChildByNameId(id("Selector"), 1) : nullptr;
		// A construction's glow adds its colour: black shows nothing.
		if (const SpriteNode* glow = nodeCast<SpriteNode>(selector))
			return glow->isShownInTree() && (glow->getTintColor().color & 0x00FFFFFFu) != 0;
		const SpriteNode* ring = selector ? nodeCast<SpriteNode>(selector->findChildByNameId(id("Ring"), 1)) : nullptr;
		return ring && ring->isShownInTree() && ring->getTintColor().getAlpha() > 0;
	};
	const auto select = [&](BaseNode* target)
	{
		level->onEvent(adoptRef(new CEventNodePressed(target)).get());
		advance(400);
	};
	struct SCase
	{
		const char* what;
		GBuildingNode* first;
		std::function<void()> leave;
	};
	const SCase cases[] = {
		{"another building selected", inn, [&] { select(place); }},
		{"the empty ground pressed", inn, [&] { select(level.get()); }},
		{"a building going up, another selected", place, [&] { select(inn); }},
		{"sold, then another selected", inn,
			[&]
			{
				inn->setForSale(true);
				inn->setBuyRequestActive(true);
				press("AcceptSellOfferButton");
				ASSERT_FALSE(inn->isOwnedByThePlayer()) << "not sold";
				advance(400);
				select(place);
			}},
		{"demolished, then another selected", inn,
			[&]
			{
				EXPECT_TRUE(press("DestroyButton"));
				advance(400);
				select(place);
			}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		offerGameMessage(level.get(), new GPauseRequestMessage(false));
		inn->setType(innType.get(), false);
		inn->setTemplateName(innType->Name);
		inn->setOwned(true);
		select(c.first);
		if (c.first == place)
		{
			ASSERT_TRUE(level->startConstruction(place, game->getBuildings()->getBuilding(id("Camping1"))));
			advance(400);
		}
		ASSERT_TRUE(ringOn(c.first));
		// Held, as a tutorial box holds it.
		offerGameMessage(level.get(), new GPauseRequestMessage(true));
		c.leave();
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			EXPECT_EQ(b == level->getSelectedBuilding(), ringOn(b)) << b->getName().c_str();
		// Let go, the clock runs and the rings stay as they are.
		offerGameMessage(level.get(), new GPauseRequestMessage(false));
		advance(400);
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			EXPECT_EQ(b == level->getSelectedBuilding(), ringOn(b)) << b->getName().c_str() << " once the clock runs";
		for (GBuildingNode* worked : {inn, place})
			if (worked->getWorkCode() != GBuildingNode::WORK_NONE)
				worked->abortWork();
	}
}

namespace
{
// Where a sprite's picture draws its opaque pixels in the window, its look stretched over its Bounds
// and placed by its absolute transformation (position, pivot and scale), a frame drawn before.
Rect drawnInWindow(const SpriteNode* sprite, const SOpaque& picture)
{
	const f32 kx = sprite->getBounds().X / static_cast<f32>(picture.width);
	const f32 ky = sprite->getBounds().Y / static_cast<f32>(picture.height);
	Rect out(windowPointOf(sprite, picture.box.UpperLeftCorner.X * kx, picture.box.UpperLeftCorner.Y * ky),
		windowPointOf(sprite, picture.box.LowerRightCorner.X * kx, picture.box.LowerRightCorner.Y * ky));
	out.repair();
	return out;
}

Rect windowAreaOf(const BaseNode* node)
{
	Rect out(windowPointOf(node, 0.f, 0.f), windowPointOf(node, node->getBounds().X, node->getBounds().Y));
	out.repair();
	return out;
}
} // namespace

// A building site on level 3's map, as a construction lays it over a place of the top row: its glow
// frames the site's earth on the place (not a band above it), and nothing of the site, its crane the
// tallest, reaches under the screen's top bar, on that place or on any place of any level (the rows
// stand alike on every map). No building's star row lies over the site's crane either.
TEST_F(BuildingLooks, TheBuildingSiteIsFramedOnItsPlaceAndStandsClearOfTheTopBar)
{
	// The parts of the site and the pictures their template gives them (a game without a video driver
	// loads no textures to ask); the load the helicopter drops, a piece of an atlas, counts whole.
	const std::map<std::string, std::string> sitePictures = {{"Ground", "Works/SiteGround.png"},
		{"Scaffold", "Works/Scaffold.png"}, {"Crane", "Works/Crane.png"}, {"Hook", "Works/CraneHook.png"},
		{"Cargo", ""}};
	const SOpaque glowPicture = stagedlook::measure("levels/common/Works/Selector.png");
	ASSERT_TRUE(glowPicture.any);
	ASSERT_TRUE(loadScreen("levels/level3/", "levels/level3/Level.oscn"));
	playPastObjectives();
	level->getEconomy().setMoney(1e6f);
	level->getEconomy().setWorkers(20, 20);
	GBuildingNode* place = building("Place3");
	ASSERT_NE(nullptr, place);
	ASSERT_TRUE(place->isOwnedByThePlayer() && place->getType()->Level == 0)
		<< "Place3 is no empty place of the player's";
	level->onEvent(adoptRef(new CEventNodePressed(place)).get());
	ASSERT_TRUE(level->startConstruction(place, game->getBuildings()->getBuilding(id("Camping1"))));
	advance(100);
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());

	const BaseNode* topBar = screen->findChildByNameId(id("TopBar"), -1);
	ASSERT_TRUE(topBar && topBar->isShownInTree());
	const Rect bar = windowAreaOf(topBar);
	const Rect placeArea = windowAreaOf(place);
	ASSERT_LT(placeArea.UpperLeftCorner.Y - bar.LowerRightCorner.Y, 100.f) << "Place3 is not on the top row";

	const BaseNode* site = place->findChildByNameId(id("Construction"), 1);
	ASSERT_NE(nullptr, site) << "no building site on the place";
	std::map<std::string, Rect> parts;
	for (const BaseNode* child : levelservices::items(site->getChildren()))
	{
		const SpriteNode* sprite = nodeCast<SpriteNode>(child);
		if (!sprite)
			continue;
		const std::string name = child->getName().c_str();
		const auto named = sitePictures.find(name);
		ASSERT_NE(sitePictures.end(), named) << "a part of the site with no known picture: " << name;
		if (named->second.empty())
		{
			parts[name] = windowAreaOf(sprite);
			continue;
		}
		const SOpaque& drawn = picture("levels/common/" + named->second);
		ASSERT_TRUE(drawn.any) << named->second << " draws nothing or is not staged";
		parts[name] = drawnInWindow(sprite, drawn);
	}
	ASSERT_EQ(sitePictures.size(), parts.size());

	// The glow round the site's earth, within the place.
	const ControlNode* root = place->getTemplateRoot();
	const SpriteNode* glow = root ? nodeCast<SpriteNode>(root->findChildByNameId(id("Selector"), 1)) : nullptr;
	ASSERT_TRUE(glow && glow->isShownInTree()) << "no glow round the selected site";
	const Rect frame = drawnInWindow(glow, glowPicture);
	const Rect& earth = parts["Ground"];
	EXPECT_TRUE(frame.isRectCollided(earth) && frame.isPointInside(earth.UpperLeftCorner) &&
		frame.isPointInside(earth.LowerRightCorner - core::vector2df(0.5f, 0.5f)))
		<< "the glow at " << describe(frame) << " does not frame the site's earth at " << describe(earth);
	EXPECT_LE(std::fabs(frame.getCenter().Y - earth.getCenter().Y), 4.f)
		<< "the glow at " << describe(frame) << " stands off the earth at " << describe(earth);
	EXPECT_TRUE(placeArea.isPointInside(frame.UpperLeftCorner) &&
		placeArea.isPointInside(frame.LowerRightCorner - core::vector2df(0.5f, 0.5f)))
		<< "the glow at " << describe(frame) << " leaves the place at " << describe(placeArea);

	// Every part of the site clear of the top bar, moved to every place of every level; and off the
	// star rows of level 3's hotels.
	std::vector<Rect> starRows;
	for (GBuildingNode* b : levelservices::items(level->getBuildings()))
		if (const ControlNode* look = b->getTemplateRoot())
			if (const BaseNode* stars = look->findChildByNameId(id("StarIcons"), 1))
				starRows.push_back(windowAreaOf(stars));
	ASSERT_FALSE(starRows.empty()) << "no hotel on level 3";
	for (const Rect& row : starRows)
		EXPECT_FALSE(overlap(row, parts["Crane"]) || overlap(row, parts["Hook"]))
			<< "a star row at " << describe(row) << " over the crane at " << describe(parts["Crane"]);
	const core::vector2df origin = placeArea.UpperLeftCorner;
	const core::vector2df unit = windowPointOf(level.get(), 1.f, 1.f) - windowPointOf(level.get(), 0.f, 0.f);
	u32 placesMet = 0;
	for (const std::string& folder : levelFolders())
	{
		const CRefHolder<GGameLevelScene> map = load<GGameLevelScene>((folder + "Level.oscn").c_str());
		ASSERT_TRUE(map) << folder;
		const BaseNode* buildings = map->findChildByNameId(id("Buildings"), 1);
		ASSERT_NE(nullptr, buildings) << folder;
		for (const BaseNode* other : levelservices::items(buildings->getChildren()))
		{
			if (!nodeCast<GBuildingNode>(other))
				continue;
			++placesMet;
			// Every map stands on the screen where level 3's does, under the same bar.
			// The loaded map's own units, scaled as the screen fits the design into the window.
			const core::vector2df step =
				toScreen(other, core::vector2df(0.f, 0.f)) - toScreen(map.get(), core::vector2df(0.f, 0.f));
			const core::vector2df at =
				windowPointOf(level.get(), 0.f, 0.f) + core::vector2df(step.X * unit.X, step.Y * unit.Y);
			for (const auto& part : parts)
			{
				const Rect there = moved(part.second, at - origin);
				EXPECT_GE(there.UpperLeftCorner.Y, bar.LowerRightCorner.Y)
					<< folder << other->getName().c_str() << ": the site's " << part.first << " at " << describe(there)
					<< " under the top bar at " << describe(bar);
			}
		}
	}
	EXPECT_GE(placesMet, 35u * 5u);
}

// A place sold to a bidder is someone else's: it wears a look of its own that the player's empty
// places do not, within the place and taking no pointer of its own, and that goes once the place is
// the player's again.
TEST_F(BuildingLooks, ASoldPlaceLooksLikeNoneOfThePlayersOwn)
{
	ASSERT_TRUE(stagedlook::measure("levels/common/Buildings/PlaceTaken.png").any) << "the mark draws nothing";
	ASSERT_TRUE(loadScreen("levels/level3/", "levels/level3/Level.oscn"));
	playPastObjectives();
	GBuildingNode* sold = building("Place8");
	GBuildingNode* own = building("Place7");
	ASSERT_TRUE(sold && own);
	for (GBuildingNode* b : {sold, own})
		ASSERT_TRUE(b->isOwnedByThePlayer() && b->getType()->Level == 0) << b->getName().c_str();
	// The sprites that show on a place, its look's and its overlays', by name.
	const auto shown = [](const GBuildingNode* b)
	{
		std::map<std::string, const SpriteNode*> out;
		std::function<void(const BaseNode*)> walk = [&](const BaseNode* node)
		{
			for (const BaseNode* child : levelservices::items(node->getChildren()))
			{
				const SpriteNode* sprite = nodeCast<SpriteNode>(child);
				if (sprite && sprite->isShownInTree() && sprite->getTintColor().getAlpha() > 0)
					out[child->getName().c_str()] = sprite;
				walk(child);
			}
		};
		walk(b);
		// The look the building wears is a tree of its own.
		if (const ControlNode* look = b->getTemplateRoot())
			walk(look);
		return out;
	};
	const auto before = shown(sold);
	ASSERT_EQ(before.size(), shown(own).size()) << "two empty places of the player's look apart";

	level->onEvent(adoptRef(new CEventNodePressed(sold)).get());
	advance(400);
	sold->setForSale(true);
	sold->setBuyRequestActive(true);
	press("AcceptSellOfferButton");
	ASSERT_FALSE(sold->isOwnedByThePlayer()) << "not sold";
	level->onEvent(adoptRef(new CEventNodePressed(level.get())).get());
	advance(400);

	const auto after = shown(sold);
	const auto ownNow = shown(own);
	std::vector<const SpriteNode*> marks;
	for (const auto& entry : after)
		if (!ownNow.count(entry.first))
			marks.push_back(entry.second);
	ASSERT_FALSE(marks.empty()) << "the sold place shows nothing that the player's own empty place does not";
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	const Rect placeArea = windowAreaOf(sold);
	for (const SpriteNode* mark : marks)
	{
		const Rect area = windowAreaOf(mark);
		EXPECT_TRUE(placeArea.isPointInside(area.UpperLeftCorner) &&
			placeArea.isPointInside(area.LowerRightCorner - core::vector2df(0.5f, 0.5f)))
			<< mark->getName().c_str() << " at " << describe(area) << " leaves the place at " << describe(placeArea);
		// The place under it takes the pointer, as it does on the player's own.
		EXPECT_FALSE(mark->getCanBeHit()) << mark->getName().c_str() << " takes the pointer";
	}

	// The player's again: the mark goes.
	level->getEconomy().setMoney(1e6f);
	ASSERT_TRUE(level->getEconomy().buyBuilding(sold));
	advance(400);
	EXPECT_EQ(shown(own).size(), shown(sold).size()) << "the mark stays on a place the player has bought back";
}

// The count of workers at a building says what it counts: a picture (the workers' icon of the screen's
// tooltips) stands just left of it, on its line, clear of its text and of the luck's face, whether the luck shows
// above it or the count stands in the luck's place.
TEST_F(BuildingLooks, TheWorkersCountAtABuildingShowsTheWorkersIconBesideIt)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	GBuildingNode* hotel = building("Place1");
	ASSERT_NE(nullptr, hotel);
	const struct
	{
		const char* name;
		bool luck;
	} cases[] = {{"under the luck", true}, {"in the luck's place", false}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_NE(nullptr, hotel->getSmileIcon());
		hotel->getSmileIcon()->setVisible(c.luck);
		hotel->setWorkersText(3);
		advance(100);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		const TextNode* count = hotel->getWorkersText();
		ASSERT_TRUE(count && count->isShownInTree()) << "no count of workers";
		ASSERT_EQ("x3", gameplaytest::text(count->getDisplayText()));
		const SpriteNode* icon = nullptr;
		for (const BaseNode* child : levelservices::items(count->getChildren()))
			if (const SpriteNode* sprite = nodeCast<SpriteNode>(child))
				if (sprite->isShownInTree() && sprite->getTintColor().getAlpha() > 0)
					icon = sprite;
		ASSERT_NE(nullptr, icon) << "the count shows bare";
		const Rect text = windowAreaOf(count);
		const Rect picture = windowAreaOf(icon);
		EXPECT_LE(picture.LowerRightCorner.X, text.UpperLeftCorner.X + 0.5f)
			<< "the icon at " << describe(picture) << " lies over the count at " << describe(text);
		EXPECT_GE(picture.LowerRightCorner.X, text.UpperLeftCorner.X - 6.f)
			<< "the icon at " << describe(picture) << " stands away from the count at " << describe(text);
		EXPECT_TRUE(text.isPointInside(core::vector2df(text.getCenter().X, picture.getCenter().Y)))
			<< "the icon at " << describe(picture) << " is off the count's line at " << describe(text);
		const BaseNode* face = hotel->findChildByNameId(id("SmileFace"), -1);
		if (c.luck && face && face->isShownInTree())
		{
			EXPECT_FALSE(overlap(picture, windowAreaOf(face))) << "the icon lies over the luck's face";
		}
		hotel->setWorkersText(0);
		EXPECT_FALSE(icon->isShownInTree()) << "the icon stays without workers";
	}
}

namespace
{
// Draws by writing its name where it stands among what the frame draws.
class CDrawnMark : public BaseNode
{
public:
	CDrawnMark(const std::string& name, BaseNode* parent, f32 z, std::vector<std::string>& log) :
		BaseNode(ContentReference(), parent, nullptr), m_log(log)
	{
		setName(name.c_str());
		setPosition(core::vector3df(0.f, 0.f, z));
	}
	void appendRenderables(RenderList& list) override
	{
		list.push_back(SRenderEntry{this, getAbsoluteTransformation()[14], 0});
	}
	void render(const SRenderContext&, const core::rect<f32>*) override { m_log.push_back(getName().c_str()); }

private:
	std::vector<std::string>& m_log;
};
} // namespace

// What flies over the street (a construction's supply helicopter at its hover height and the star in
// front of everything on the map, the balloons and birds) flies under the screen's bars, buttons, goals
// board and tabs: each is drawn before any of them.
TEST_F(BuildingLooks, WhatFliesOverTheStreetIsDrawnUnderTheScreensPanels)
{
	ASSERT_TRUE(loadScreen());
	playPastObjectives();
	std::vector<std::string> log;
	std::vector<CRefHolder<CDrawnMark>> marks;
	const struct
	{
		const char* parent;
		f32 z;
	} flyers[] = {{"CargosNode", 2000.f}, {"CargosNode", 3000.f}, {"Ambient", 0.f}};
	for (const auto& flyer : flyers)
	{
		BaseNode* parent = level->findChildByNameId(id(flyer.parent), -1);
		ASSERT_NE(nullptr, parent) << flyer.parent;
		marks.push_back(
			adoptRef(new CDrawnMark(std::string("flyer in ") + flyer.parent + " at " + std::to_string(flyer.z), parent,
				flyer.z, log)));
	}
	const size_t flyerCount = marks.size();
	for (const char* panel :
		{"TopBar", "GoalsButton", "HelpButton", "MenuButton", "GoalsBoard", "Tab4Button", "Tab5Button", "Tab8Button"})
	{
		BaseNode* parent = shownOnScreen(panel);
		ASSERT_NE(nullptr, parent) << panel;
		// At the back of the panel: what draws under it, draws under this too.
		marks.push_back(adoptRef(new CDrawnMark(panel, parent, -0.5f, log)));
	}
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	ASSERT_EQ(marks.size(), log.size()) << "a mark was not drawn";
	size_t lastFlyer = 0, firstPanel = log.size();
	for (size_t i = 0; i < log.size(); ++i)
	{
		const bool flyer = std::any_of(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(flyerCount),
			[&](const CRefHolder<CDrawnMark>& m) { return log[i] == m->getName().c_str(); });
		if (flyer)
			lastFlyer = i;
		else
			firstPanel = std::min(firstPanel, i);
	}
	EXPECT_LT(lastFlyer, firstPanel) << log[lastFlyer] << " is drawn over " << log[firstPanel];
	for (const CRefHolder<CDrawnMark>& mark : marks)
		mark->getParent()->removeChild(mark.get());
}
