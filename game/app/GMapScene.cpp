/*
 * Runs the level map: on arrival it reads the active profile, settles the selected location,
 * builds one record per location and dresses the buttons, then answers presses and hovers. A
 * location's place in m_locations is its index everywhere: in the records, in the profile's scores
 * and times and in the stored level index. The records must be built before the buttons, Play or
 * the balloons ask about upgrades, since the answers come from them. A tutorial is loaded when the
 * switch to the map starts, started when the switch completes, advanced by onTimer and released
 * when it ends or the player leaves.
 */
#include "app/GMapScene.h"

#include "app/GLevelLoadingOpener.h"
#include "app/GMapLocationButton.h"
#include "content/CAtlasTexture.h"
#include "content/CContentManager.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNameTable.h"
#include "core/IXMLReader.h"
#include "core/KeyCodes.h"
#include "core/NodeCasts.h"
#include "core/TextFormat.h"
#include "core/TextParsing.h"
#include "gameplay/GGameSettings.h"
#include "gameplay/GTutorialController.h"
#include "gameplay/IGGame.h"
#include "level/data/GLevelScores.h"
#include "level/data/GUpgradesConfiguration.h"
#include "platform/CDeviceStub.h"
#include "platform/CDictionary.h"
#include "platform/CFileSystem.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "platform/CSoundManager.h"
#include "widgets/CEventScene.h"
#include "widgets/SceneManager.h"
#include "widgets/SpriteNode.h"
#include "widgets/TextNode.h"

#include <algorithm>
#include <cstring>

using namespace fw;

const c8* const GMapScene::SCENE_FILE = "scenes/MapScene.oscn";
const c8* const GMapScene::SHOP_SCENE_FILE = "scenes/ShopScene.oscn";

namespace
{
// The order matters: hintIndexFor computes a place in this list, and m_hints is bound in the same
// order. The pairs stand for no, one and two or more obligatory upgrades; within a pair the first
// is for a location not yet completed, the second for a completed one.
const c8* const HINT_NAMES[GMapScene::HINT_COUNT] = {"LevelHint1Node", "LevelHint2Node", "LevelHint3Node",
	"LevelHint4Node", "LevelHint5Node", "LevelHint6Node"};
// hintPlacement returns one of these names, and placeLevelHint compares the text to show that
// arrow and hide the other two.
const c8* const ARROWS[] = {"Arrow", "ArrowL", "ArrowR"};

// The star a result earns on a level: 2 expert, 1 passed, 0 none (no score kept). The expert star
// also needs the expert time, where the level has one and a time is kept: a search may score its
// full points however long it took.
s32 rankOf(const core::array<s32>& scores, const core::array<s32>& times, u32 index, const GLevelScore& level)
{
	// The profile's lists may be shorter than the map: a missing score means no star, a missing
	// time counts as none kept.
	if (index >= scores.size())
		return 0;
	const s32 time = index < times.size() ? times[index] : 0;
	// Kept times are in milliseconds, the level's in seconds. With a level time of 90, a kept
	// 90000 is still in time and 90001 is not, which leaves at most the silver star. The 64-bit
	// product cannot overflow on a large level time.
	const bool inTime = level.time <= 0 || time <= 0 || static_cast<s64>(time) <= static_cast<s64>(level.time) * 1000;
	if (scores[index] >= level.expertScore && inTime)
		return 2;
	return scores[index] >= level.score ? 1 : 0;
}

// Without a game or its score table the result is a default GLevelScore, so callers need no check
// of their own.
GLevelScore scoreOf(const core::stringc& levelName)
{
	IGGame* game = currentGame();
	GLevelScores* scores = game ? game->getLevelScores() : nullptr;
	return scores ? scores->getScore(levelName) : GLevelScore();
}

template <class Node>
Node* childOf(BaseNode* parent, const c8* name)
{
	return parent ? nodeCast<Node>(parent->findChildByNameId(nameId(name), 1)) : nullptr;
}

// The node a hover or unhover is about.
BaseNode* pairNode(const CEventNodePair* event)
{
	return event->getFirst() ? event->getFirst() : event->getSecond();
}

// The returned pointer is only borrowed: holder owns the reference, so it must live until the
// texture has been handed on. The result is null when the content is not an atlas texture.
CAtlasTexture* loadImage(CContentManager* content, const core::stringc& name, CRefHolder<CContent>& holder)
{
	if (!content)
		return nullptr;
	holder = adoptRef(content->getContent(CONTENT_TYPE_ATLAS_TEXTURE, name, true));
	return dynamic_cast<CAtlasTexture*>(holder.get());
}
} // namespace

GMapScene::GMapScene(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

// The tutorial controller is registered as a pre-listener of this scene, so it is taken off and
// stopped before the members go.
GMapScene::~GMapScene()
{
	releaseTutorial();
}

SSceneTable<SBoundChild> GMapScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GMapScene::m_sceneRoot>("", "Scene"),
		boundChild<&GMapScene::m_playButton>("Scene", "PlayButton"),
		boundChild<&GMapScene::m_hints, 0>("Scene", HINT_NAMES[0]),
		boundChild<&GMapScene::m_hints, 1>("Scene", HINT_NAMES[1]),
		boundChild<&GMapScene::m_hints, 2>("Scene", HINT_NAMES[2]),
		boundChild<&GMapScene::m_hints, 3>("Scene", HINT_NAMES[3]),
		boundChild<&GMapScene::m_hints, 4>("Scene", HINT_NAMES[4]),
		boundChild<&GMapScene::m_hints, 5>("Scene", HINT_NAMES[5]),
	};
	return CHILDREN;
}

// The order of the children under "LocationButtons" decides the index of each location, so moving
// a button in the scene file shifts which stored score, time and upgrades it gets. Children of
// other types are skipped and take no index.
void GMapScene::onInit()
{
	GBaseSceneNode::onInit();
	m_locations.clear();
	BaseNode* buttons = m_sceneRoot ? m_sceneRoot->findChildByNameId(nameId("LocationButtons"), 1) : nullptr;
	if (!buttons)
		return;
	const core::array<BaseNode*>& children = buttons->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
		if (GMapLocationButton* location = nodeCast<GMapLocationButton>(children[i]))
			m_locations.push_back(location);
}

// Counts the location buttons from the scene's XML alone, without building any node. Only direct
// children of the "LocationButtons" node count; a null reader or a file without that node gives 0.
s32 GMapScene::countLocations(IXMLReader* reader)
{
	if (!reader)
		return 0;
	// Depths counted in SceneNode elements; the buttons' node is the one whose Name property names it.
	s32 depth = 0;
	s32 buttonsDepth = -1;
	s32 count = 0;
	while (reader->read())
	{
		const core::stringw& element = reader->getNodeName();
		if (reader->getNodeType() == XML_NODE_ELEMENT_END)
		{
			if (element == L"SceneNode")
			{
				// This end tag closes the buttons' node itself, so nothing further in the file can
				// add to the count.
				if (depth == buttonsDepth)
					return count;
				--depth;
			}
			continue;
		}
		if (reader->getNodeType() != XML_NODE_ELEMENT)
			continue;
		if (element == L"SceneNode")
		{
			if (buttonsDepth >= 0 && depth == buttonsDepth &&
				reader->getAttributeValue(L"Type") == L"GMapLocationButton")
				++count;
			// An empty element leaves the depth alone, because the matching step down is taken
			// only at an end tag.
			if (!reader->isEmptyElement())
				++depth;
		}
		else if (buttonsDepth < 0 && depth > 0 && element == L"string" &&
			reader->getAttributeValue(L"Name") == L"Name" && reader->getAttributeValue(L"Value") == L"LocationButtons")
			buttonsDepth = depth;
	}
	return count;
}

// Maps an upgrade's level number, counted from 1 and without the special locations, to a location
// index. Every eighth location is stepped over: level 7 gives 6 + 0 = 6, level 8 gives 7 + 1 = 8,
// level 15 gives 14 + 2 = 16, so 7 and 15 are never results. Zero or less means no location, -1.
s32 GMapScene::locationOfObligatoryLevel(s32 obligatoryLevel)
{
	if (obligatoryLevel <= 0)
		return -1;
	return (obligatoryLevel - 1) + (obligatoryLevel - 1) / 7;
}

// Goes the other way, but counts levels from 0: location 6 gives 6, location 8 gives 8 - 1 = 7. A
// special location shares the number of the one before it, as 7 also gives 6.
s32 GMapScene::ordinaryLevelOfLocation(s32 location)
{
	return location - (location + 1) / 8;
}

// Three or more upgrades use the same balloons as two. One upgrade on a completed location gives 1
// * 2 + 1 = 3.
u32 GMapScene::hintIndexFor(u32 obligatoryCount, bool completed)
{
	const u32 row = std::min<u32>(obligatoryCount, 2);
	return row * 2 + (completed ? 1 : 0);
}

// Chooses the arrow and the pivot, the point of the balloon that is laid on the location, so a
// larger pivot Y raises the balloon. Balloons from index 2 on list upgrades and are taller. In the
// middle columns a tall balloon at y 260 would have its top at 260 - 219 = 41, above the title's
// lower edge at 52, and therefore goes beside; a short one fits at 260 - 133 = 127.
GMapScene::SHintPlacement GMapScene::hintPlacement(u32 hintIndex, f32 x, f32 y)
{
	// The map's picture between its title and its button bar, which no balloon may cover.
	const f32 TITLE_BOTTOM = 52.f;
	const f32 BAR_TOP = 672.f;
	const bool tall = hintIndex >= 2;
	const f32 height = tall ? 206.f : 120.f;
	// Where a balloon hangs from when it stands beside a location of the lower rows, or above one.
	const f32 besideY = tall ? 81.f : 43.f;
	const f32 aboveY = tall ? 219.f : 133.f;
	SHintPlacement placement;
	// Above a location of the top rows the balloon would cover the map's title: beside it, hung from
	// its upper part, so that it stays under the title.
	if (y < 250.f || (x >= 100.f && x <= 924.f && y - aboveY < TITLE_BOTTOM))
		placement = x < 512.f ? SHintPlacement{"ArrowL", core::vector2df(-52.f, 43.f)}
							  : SHintPlacement{"ArrowR", core::vector2df(238.f, 43.f)};
	else if (x < 100.f)
		placement = {"ArrowL", core::vector2df(-52.f, besideY)};
	else if (x > 924.f)
		placement = {"ArrowR", core::vector2df(238.f, besideY)};
	else
		return {"Arrow", core::vector2df(92.f, aboveY)};
	// Beside a location of the bottom row, raised off the button bar.
	placement.pivot.Y = std::max(placement.pivot.Y, y + height - BAR_TOP);
	// For a tall balloon beside a location at y 600 the pivot becomes max(81, 600 + 206 - 672) =
	// 134: its top is then at 466 and its bottom exactly on the bar's edge at 672.
	return placement;
}

// Null when there is no profile manager or no active profile; the map then still works, with index
// 0 and empty results.
CProfile* GMapScene::player() const
{
	CProfileManager* profiles = getServices().profiles;
	return profiles ? profiles->getActiveProfile() : nullptr;
}

s32 GMapScene::locationIndex(const BaseNode* node) const
{
	for (u32 i = 0; i < m_locations.size(); ++i)
		if (m_locations[i] == node)
			return static_cast<s32>(i);
	return -1;
}

bool GMapScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	// An event the base class has already handled goes no further, and a switch to another scene
	// is left alone.
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	if (event->getTo() != this)
		return false;
	if (CContentManager* content = need(getServices().content, "content manager"))
		content->releaseUnused();
	if (CSoundManager* sounds = need(getServices().sound, "sound manager"))
		sounds->play(nameId("MenuMusic"), true, 0);

	CProfile* profile = player();
	const s32 count = static_cast<s32>(m_locations.size());
	// The fold comes before the reads below, so that they see the profile as it leaves it.
	foldResultsPastLastLocation(profile, count);
	const s32 maxUnlocked = profile ? profile->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX) : 0;
	s32 levelIndex = profile ? profile->getInt(PROFILE_LEVEL_INDEX) : 0;
	if (count > 0 && (levelIndex < 0 || levelIndex >= count || levelIndex > maxUnlocked + 1))
	{
		// An index off the map (left by the last location's win, or damaged) or on a location still
		// locked chooses the last location open, the one after the furthest won: after the last
		// location's win that is the last, where Play replays it under its own index; never a location
		// still locked, whose win would unlock the map up to it.
		levelIndex = std::clamp(maxUnlocked + 1, 0, count - 1);
		if (profile)
			profile->setInt(PROFILE_LEVEL_INDEX, levelIndex);
	}

	// On a map without locations the selection stays null, and pressing Play then opens nothing.
	m_selected = nullptr;
	f32 phase = 0.f;
	for (s32 i = 0; i < count; ++i)
	{
		GMapLocationButton* location = m_locations[static_cast<u32>(i)];
		if (i == levelIndex)
		{
			m_selected = location;
			location->setSelected(true);
			if (profile)
				profile->setString(PROFILE_LEVEL_NAME, location->getAssociatedLevelName());
		}
		else
			location->setSelected(false);
		// Phases run 0, 0.2, 0.4, 0.6, 0.8 and start over, so neighbouring locations wave out of
		// step.
		location->startWave(phase);
		phase += 0.2f;
		// Five steps of 0.2 make 1 only roughly in floating point.
		if (phase >= 0.999f)
			phase = 0.f;
	}

	// Everything below that asks about upgrades reads these records, including the platform
	// colours, the choice of the second tutorial and the state of Play.
	buildLevelRecords();
	updateLocationButtons();

	// A controller left from an earlier visit must come off the listeners before openTutorial
	// replaces it.
	releaseTutorial();
	if (profile && profile->getBool(PROFILE_SHOW_TUTORIAL_ON))
	{
		const bool fromShop = event->getFrom() && event->getFrom()->isOfType(NODE_TYPE_GAME_SHOP_SCENE);
		// The second tutorial explains a red platform and the shop: it waits for the first visit
		// that shows one.
		if (maxUnlocked == 0 && profile->getBool(PROFILE_SHOW_TUTORIAL_MAP1))
			openTutorial("scenes/MapTutorial1.xml", PROFILE_SHOW_TUTORIAL_MAP1);
		else if (!fromShop && firstWaitingLocation(maxUnlocked) >= 0 && profile->getBool(PROFILE_SHOW_TUTORIAL_MAP2))
			openTutorial("scenes/MapTutorial2.xml", PROFILE_SHOW_TUTORIAL_MAP2);
	}

	showLevelInfo(nullptr);
	if (m_playButton)
		m_playButton->setEnabled(areObligatoryUpgradesBought(levelIndex));
	return true;
}

// Loads a tutorial and puts it before the scene's own handlers, but does not start it;
// onSceneSwitchCompleted does that. If the file system, the scene root or the file is missing, the
// map simply runs without one.
void GMapScene::openTutorial(const c8* file, const c8* key)
{
	CDeviceStub* device = getServices().device;
	CFileSystem* files = device ? device->getFileSystem() : nullptr;
	if (!files || !m_sceneRoot)
		return;
	if (!files->existFile(file, true))
		return;
	CRefHolder<IXMLReader> reader = adoptRef(files->createXMLReader(file));
	if (!reader)
		return;
	// The key outlives the controller on purpose of the exit step: onSceneSwitchCompleted needs it
	// to clear the right flag after the controller is gone.
	m_tutorialKey = key;
	IGGame* game = currentGame();
	SceneManager* scenes = game ? game->getSceneManager() : nullptr;
	// The map's stops fill its picture in four rows: its box is a strip that stands below them, over
	// nothing the player presses.
	m_tutorial = adoptRef(new GTutorialController(m_sceneRoot, scenes ? scenes->getTemplateCollectionNode() : nullptr,
		"MapTutorialWindow"));
	m_tutorial->load(reader.get(), nullptr);
	addPreListener(m_tutorial.get());
}

bool GMapScene::onSceneSwitchCompleted(CEventSceneTransitionEnd* event)
{
	if (GBaseSceneNode::onSceneSwitchCompleted(event))
		return true;
	if (event->getTo() == this)
	{
		CProfile* profile = player();
		const s32 levelIndex = profile ? profile->getInt(PROFILE_LEVEL_INDEX) : 0;
		const bool fromComics = event->getFrom() && event->getFrom()->isOfType(NODE_TYPE_GAME_COMICS_SCENE);
		// Coming from the comics with one of these special locations chosen leads straight on to
		// its level. The return skips the start of a tutorial that may have been loaded.
		if (fromComics && (levelIndex == 7 || levelIndex == 15 || levelIndex == 31))
		{
			if (m_selected)
				openLevelLoading(m_selected->getAssociatedLevelName());
			return true;
		}
		if (m_tutorial)
			m_tutorial->start();
		return true;
	}
	if (event->getFrom() == this)
	{
		// An empty m_tutorial beside a remembered key means that the tutorial ended during the
		// visit, so its flag is cleared and saved. If it is still running when the player leaves,
		// this step does not clear the flag. The test must stand before releaseTutorial, which
		// empties m_tutorial in either case.
		if (!m_tutorial && !m_tutorialKey.empty())
		{
			if (CProfile* profile = player())
			{
				profile->setBool(m_tutorialKey, false);
				profile->save();
			}
		}
		releaseTutorial();
		return true;
	}
	return false;
}

bool GMapScene::onTimer(u32 step)
{
	GBaseSceneNode::onTimer(step);
	// update returns false once the tutorial is over; releasing it here is what later lets the
	// exit step count it as seen.
	if (m_tutorial && !m_tutorial->update(step))
		releaseTutorial();
	return true;
}

// May be called at any time, also without a tutorial. The local holder keeps the controller alive
// through the last two calls, and m_tutorial is emptied first, so a nested call returns at once.
void GMapScene::releaseTutorial()
{
	if (!m_tutorial)
		return;
	const CRefHolder<GTutorialController> tutorial = m_tutorial;
	m_tutorial.release();
	removePreListener(tutorial.get());
	tutorial->stop();
}

SceneNode* GMapScene::openLevelLoading(const core::stringc& levelName)
{
	// The leading :: is needed to reach the free function, which this method's own name hides.
	return ::openLevelLoading(*this, levelName, false, "NavFrom", "NavTo");
}

void GMapScene::goBackToMenu()
{
	goBack(0, nameIdNavBackFrom(), nameIdNavBackTo());
}

bool GMapScene::onNodePressed(CEventNodePressed* event)
{
	GBaseSceneNode::onNodePressed(event);
	BaseNode* node = event->getNode();
	if (!node)
		return false;
	const s32 name = node->getNameId();
	if (name == nameId("BackButton"))
	{
		goBackToMenu();
		return true;
	}
	if (name == nameId("ShopButton"))
	{
		openSceneFile(SHOP_SCENE_FILE, false, nameId("NavFrom"), nameId("NavTo"));
		return true;
	}
	if (name == nameId("PlayButton"))
	{
		// The upgrades are not checked again here; the gate is the enabled state that Play is
		// given on arrival and at each choice of a location.
		if (m_selected)
			openLevelLoading(m_selected->getAssociatedLevelName());
		return true;
	}
	if (name == nameId("SkipTutorialButton"))
	{
		// Stopping leaves the controller held, so its release falls to onTimer or to the switch
		// away. The general tutorial flag is cleared as well, which keeps both map tutorials from
		// opening on later visits.
		if (!m_tutorial)
			return false;
		m_tutorial->stop();
		if (CProfile* profile = player())
			profile->setBool(PROFILE_SHOW_TUTORIAL_ON, false);
		return false;
	}
	GMapLocationButton* location = nodeCast<GMapLocationButton>(node);
	if (!location)
		return false;
	s32 index = locationIndex(location);
	// The choice is saved at once. A button that is not among the map's locations is still
	// selected, but nothing is stored for it.
	if (index >= 0)
	{
		if (CProfile* profile = player())
		{
			profile->setInt(PROFILE_LEVEL_INDEX, index);
			profile->setString(PROFILE_LEVEL_NAME, location->getAssociatedLevelName());
			if (CProfileManager* profiles = getServices().profiles)
				profiles->saveUserProfiles();
		}
	}
	else
		index = static_cast<s32>(m_locations.size());
	if (m_selected && m_selected != location)
		m_selected->setSelected(false);
	m_selected = location;
	location->setSelected(true);
	if (m_playButton)
	{
		// Choosing a location that lacks an obligatory upgrade disables Play and takes the player
		// directly to the shop. The choice is already stored by then, so the map selects the same
		// location on the way back.
		m_playButton->setEnabled(areObligatoryUpgradesBought(index));
		if (!m_playButton->isEnabled())
			openSceneFile(SHOP_SCENE_FILE, false, nameId("NavFrom"), nameId("NavTo"));
	}
	return true;
}

bool GMapScene::onNodeHovered(CEventNodeHovered* event)
{
	GBaseSceneNode::onNodeHovered(event);
	// Play is held back while the chosen stop lacks an upgrade it needs: that stop's balloon, which
	// names the upgrades and marks those still to buy, says why.
	if (m_playButton && pairNode(event) == m_playButton)
	{
		if (!m_playButton->isEnabled() && m_selected)
			showLevelInfo(m_selected);
		return false;
	}
	// Hovering only borrows the selected look: m_selected stays as it was, and onNodeUnhovered
	// takes the look away again unless the location is the chosen one.
	GMapLocationButton* location = nodeCast<GMapLocationButton>(pairNode(event));
	if (!location)
		return false;
	location->setSelected(true);
	showLevelInfo(location);
	return true;
}

bool GMapScene::onNodeUnhovered(CEventNodeUnhovered* event)
{
	GBaseSceneNode::onNodeUnhovered(event);
	// Balloons are hidden whatever node was left, which also covers the one shown for Play.
	showLevelInfo(nullptr);
	GMapLocationButton* location = nodeCast<GMapLocationButton>(pairNode(event));
	if (!location)
		return false;
	if (location != m_selected)
		location->setSelected(false);
	return true;
}

bool GMapScene::onKeyUp(CEventInputKeyUp* event)
{
	if (event->Key == KEY_ESCAPE)
	{
		goBackToMenu();
		return true;
	}
	return GBaseSceneNode::onKeyUp(event);
}

// Makes one record per location even without a profile, so that indices into m_locations hold for
// m_records too. The upgrades need the game's configuration and are left empty without it.
void GMapScene::buildLevelRecords()
{
	m_records.clear();
	m_records.reallocate(m_locations.size());
	for (u32 i = 0; i < m_locations.size(); ++i)
		m_records.push_back(GMapLevelRecord());
	CProfile* profile = player();
	if (!profile)
		return;
	const s32 maxUnlocked = profile->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX);
	const core::array<s32> scores = parseIntList(profile->getString(PROFILE_SCORES));
	const core::array<s32> times = parseIntList(profile->getString(PROFILE_TIMES));
	for (u32 i = 0; i < m_records.size(); ++i)
	{
		GMapLevelRecord& record = m_records[i];
		record.completed = static_cast<s32>(i) <= maxUnlocked;
		const GLevelScore level = scoreOf(m_locations[i]->getAssociatedLevelName());
		// The time is in milliseconds in both cases: the player's own on a completed location,
		// otherwise the expert time to aim for, so 90 seconds become 90000.
		if (record.completed)
			record.time = i < times.size() ? times[i] : 0;
		else
			record.time = level.time * 1000;
		record.rank = rankOf(scores, times, i, level);
	}
	const core::array<s32> bought = split(profile->getString(PROFILE_BOUGHT_UPGRADES));
	IGGame* game = currentGame();
	GUpgradesConfiguration* upgrades = game ? game->getUpgrades() : nullptr;
	if (!upgrades)
		return;
	for (const auto& entry : upgrades->getUpgrades())
	{
		GUpgrade* upgrade = entry.second.get();
		const s32 location = locationOfObligatoryLevel(upgrade->ObligatoryLevel);
		// Upgrades tied to no level, or to one beyond the map, are not listed anywhere.
		if (location < 0 || location >= static_cast<s32>(m_records.size()))
			continue;
		GMapLevelRecord& record = m_records[static_cast<u32>(location)];
		// The two lists grow together, so entry k of upgradeDone always speaks of upgrade k.
		record.obligatoryUpgrades.push_back(upgrade);
		// A free upgrade is owned from the start, as the shop shows it.
		record.upgradeDone.push_back(upgrade->Price == 0 || bought.linear_search(upgrade->Name) >= 0);
	}
}

// True also for an index without a record and for a location that needs no upgrades.
bool GMapScene::areObligatoryUpgradesBought(s32 index) const
{
	if (index < 0 || index >= static_cast<s32>(m_records.size()))
		return true;
	const core::array<bool>& done = m_records[static_cast<u32>(index)].upgradeDone;
	for (u32 i = 0; i < done.size(); ++i)
		if (!done[i])
			return false;
	return true;
}

s32 GMapScene::firstWaitingLocation(s32 maxUnlocked) const
{
	// Looks only at open locations, up to the one after the furthest won. With no records the
	// bound is -1, the loop does not run and the answer is -1.
	const s32 open = std::min(maxUnlocked + 1, static_cast<s32>(m_records.size()) - 1);
	for (s32 i = 0; i <= open; ++i)
		if (!areObligatoryUpgradesBought(i))
			return i;
	return -1;
}

void GMapScene::updateLocationButtons()
{
	CProfile* profile = player();
	const s32 maxUnlocked = profile ? profile->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX) : 0;
	const core::array<s32> scores = profile ? parseIntList(profile->getString(PROFILE_SCORES)) : core::array<s32>();
	const core::array<s32> times = profile ? parseIntList(profile->getString(PROFILE_TIMES)) : core::array<s32>();
	for (u32 i = 0; i < m_locations.size(); ++i)
	{
		GMapLocationButton* location = m_locations[i];
		const s32 index = static_cast<s32>(i);
		// With maxUnlocked 3, locations 0 to 4 are open and 5 is the first closed one.
		if (index > maxUnlocked + 1)
			location->setEnabled(false);
		else
		{
			// The order counts: setEnabled sets the plain platform, setUpgradesReady may turn it
			// red, and the green of a special location below covers either. On a closed location
			// the green call has no effect.
			location->setEnabled(true);
			location->setUpgradesReady(areObligatoryUpgradesBought(index));
		}
		if (index == 7 || index == 15 || index == 23 || index == 31)
			location->setGreenPlatform(true);
		location->setRank(rankOf(scores, times, i, scoreOf(location->getAssociatedLevelName())));
	}
}

// Fills and shows the balloon that fits a location, or hides them all for null. Showing one does
// not hide the others; that is left to the call with null when the pointer leaves a node.
void GMapScene::showLevelInfo(GMapLocationButton* location)
{
	CDictionary* dictionary = getServices().dictionary;
	if (!dictionary)
		return;
	const s32 found = location ? locationIndex(location) : -1;
	const u32 index = found < 0 ? 0 : static_cast<u32>(found);
	if (!location || index >= m_records.size())
	{
		for (BaseNode* hint : m_hints)
			if (hint)
				hint->setVisible(false);
		return;
	}
	const GMapLevelRecord& record = m_records[index];
	const u32 upgradeCount = record.obligatoryUpgrades.size();
	BaseNode* hint = m_hints[hintIndexFor(upgradeCount, record.completed)];
	if (!hint)
		return;
	hint->setVisible(true);
	placeLevelHint(hint, location->getPosition().X, location->getPosition().Y);

	if (TextNode* text = childOf<TextNode>(hint, "LevelText"))
		text->setText(location->getText());
	if (TextNode* text = childOf<TextNode>(hint, "TimeText"))
	{
		// The cast to unsigned needs the clamp, as a negative time would turn into a huge one.
		const core::stringw time = formatTimeMinutesSeconds(static_cast<u32>(std::max(record.time, 0)));
		text->setText(dictionary->format(record.completed ? "Map_YourTime" : "Map_ExpertTime", time, L"", L"", L""));
	}
	if (TextNode* text = childOf<TextNode>(hint, "RankText"))
		text->setText(record.rank == 2 ? L"%Map_RankExpert%" : L"%Map_RankGamer%");

	const c8* const PLACE_TEXTS[] = {"Place1Text", "Place2Text"};
	const c8* const PLACE_SIGNS[] = {"Place1Sign", "Place2Sign"};
	const c8* const ICONS[] = {"Icon1", "Icon2"};
	CContentManager* content = getServices().content;
	// A balloon has two places, so a third upgrade is not shown, though it still counts in
	// areObligatoryUpgradesBought. The upgrade's name serves both as the dictionary key of its
	// text and as the file name of its icon.
	for (u32 k = 0; k < 2; ++k)
	{
		const core::stringc upgradeName = k < upgradeCount
			? CNameTableSingleton::Instance().lookup(record.obligatoryUpgrades[k]->Name)
			: core::stringc();
		if (k < upgradeCount)
			if (TextNode* text = childOf<TextNode>(hint, PLACE_TEXTS[k]))
				text->setText(dictionary->getText(upgradeName));
		if (k < record.upgradeDone.size())
			if (SpriteNode* sign = childOf<SpriteNode>(hint, PLACE_SIGNS[k]))
			{
				// The holder stays in scope until setAtlasTexture returns, since loadImage gives
				// only a borrowed pointer.
				CRefHolder<CContent> image;
				sign->setAtlasTexture(loadImage(content,
					record.upgradeDone[k] ? "scenes/images/Map/O.png" : "scenes/images/Map/N.png", image));
			}
		if (k < upgradeCount)
			if (SpriteNode* icon = childOf<SpriteNode>(hint, ICONS[k]))
			{
				CRefHolder<CContent> image;
				icon->setAtlasTexture(loadImage(content, "scenes/images/Map/Icons/" + upgradeName + ".png", image));
			}
	}
}

// Lays the balloon's pivot on the location and shows the one arrow that suits the side it stands
// on.
void GMapScene::placeLevelHint(BaseNode* hint, f32 x, f32 y)
{
	if (!hint)
		return;
	// A node whose name is not in the list keeps HINT_COUNT and is placed like a tall balloon.
	u32 hintIndex = HINT_COUNT;
	for (u32 i = 0; i < HINT_COUNT; ++i)
		if (hint->getNameId() == nameId(HINT_NAMES[i]))
			hintIndex = i;
	const SHintPlacement placement = hintPlacement(hintIndex, x, y);
	hint->setPivotPoint(placement.pivot);
	hint->setPosition(core::vector3df(x, y, 3000.f));
	for (const c8* arrow : ARROWS)
		if (BaseNode* node = hint->findChildByNameId(nameId(arrow), 1))
		{
			const bool chosen = std::strcmp(arrow, placement.arrow) == 0;
			node->setVisible(chosen);
			// A side arrow points at the location: its middle at the pivot's height.
			if (chosen && std::strcmp(arrow, "Arrow") != 0)
			{
				// For a pivot Y of 134 and an arrow 40 high the arrow's Y becomes 134 - 20 = 114.
				// This follows the raised pivot near the button bar, so the arrow still meets the
				// location.
				const core::vector3df at = node->getPosition();
				node->setPosition(core::vector3df(at.X, placement.pivot.Y - node->getBounds().Y * 0.5f, at.Z));
			}
		}
}
