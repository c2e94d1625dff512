// A player who plays the first levels' shipped tutorials as they please, not only as the arrows show:
// at every step they take, drawn from a seed, one of what the screen offers them (a click on any
// building or place, or at any point of the screen, under the box and the arrows too, and on an arrow's
// picture where it lies over another control; any shown button of the panel, a tab or a list's item;
// Help and the level's own buttons under any hint; building, buying, selling or demolishing under any
// hint, the message boxes too, building on a place put up for sale; a build list opened under a box;
// under a tip, cleaning, repairing or demolishing the building it tells of, or collecting its letter;
// the pointer resting over something; Enter or Escape; an alert the street raises, at times where it
// matters (a letter on the building the way leads back to, guests at two hotels that share one server;
// under the box before a build hint, works that take every free worker); a wait) while the level's own
// events come on their own timing, and, now and then, what the tutorial asks: from that very state an
// obedient player presses OK, clicks at the tip of each arrow, waits where the box's line says to and
// presses what it names, and must reach the next hint within a bounded time of play. After every step, and at every
// frame for what the box says, the explorer checks what such a player relies on, judged from the scene and the level
// rather than from the tutorial's own account; a failure names its seed and the numbered steps that led to it.
//
// A few seeds run by default. QB_EXPLORER_SEEDS=N runs N seeds from QB_EXPLORER_FIRST (1 by default),
// so that a long run splits over processes; QB_EXPLORER_SEED=N replays seed N alone and prints its steps;
// QB_EXPLORER_RECORD=FILE adds every seed's steps to the file.

#include "GamePlayTestSupport.h"
#include "TextFitSupport.h"
#include "support/Sanitizers.h"

#include "core/KeyCodes.h"
#include "gameplay/GLeaveLevel.h"
#include "level/scene/GLevelEconomy.h"
#include "level/works/GServeWork.h"
#include "platform/CRandomGenerator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <typeinfo>

namespace
{
using namespace gameplaytest;
using textfit::describe;
using textfit::overlap;

// Seeds 1 to 6 play each level twice: the seed picks the level. Under a sanitizer a seed plays some twenty
// times slower (its obedient player waits out minutes of play): one seed looks for what the sanitizer
// finds, in the time a test has.
const u32 DEFAULT_SEEDS = test::UNDER_SANITIZER ? 1 : 6;
// Steps a seed takes at random at most; the tutorial or the level ending ends it before. An obedient
// player then plays the rest of the tutorial.
const u32 STEPS_PER_SEED = 120;
// What an obedient player may spend to reach the next hint: the longest wait a hint asks for (a
// building put up, the street's letter or dirt, the income a price needs) fits in the time.
const u32 OBEDIENT_MS = 240000;
const u32 OBEDIENT_PRESSES = 16;
// How long an obedient player waits under a tip that shows nothing before the street brings what it
// waits for (the level's own dirt and letters may have stopped coming), and in all: the player may
// first have to sell, build and wait for a building the street comes to.
const u32 STREET_PATIENCE_MS = 30000;
const u32 OBEDIENT_STREET_MS = 480000;
// How often, of about a hundred, a step of the random play is an obedient player's from there.
const u32 OBEY_WEIGHT = 12;
// How near an arrow's tip a click counts as one where it points, in pixels.
const f32 AT_THE_TIP = 4.f;

u32 numberFrom(const char* name, u32 otherwise)
{
	const char* text = std::getenv(name);
	return text && *text ? static_cast<u32>(std::strtoul(text, nullptr, 10)) : otherwise;
}

std::vector<u32> seedsToRun()
{
	if (const u32 one = numberFrom("QB_EXPLORER_SEED", 0))
		return {one};
	std::vector<u32> seeds;
	const u32 first = std::max(1u, numberFrom("QB_EXPLORER_FIRST", 1));
	for (u32 n = 0; n < numberFrom("QB_EXPLORER_SEEDS", DEFAULT_SEEDS); ++n)
		seeds.push_back(first + n);
	return seeds;
}

struct SExploredLevel
{
	const char* name;
	s32 index;
};
const SExploredLevel LEVELS[] = {{"level1", 0}, {"level2", 1}, {"level3", 2}};

std::vector<std::string> namesIn(const std::string& list)
{
	std::vector<std::string> out;
	std::stringstream in(list);
	for (std::string name; std::getline(in, name, ';');)
	{
		name.erase(0, name.find_first_not_of(' '));
		name.erase(name.find_last_not_of(' ') + 1);
		if (!name.empty())
			out.push_back(name);
	}
	return out;
}

std::string fileText(const std::string& name)
{
	std::ifstream in(name);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the street of a level asks of the player, as its random events do: the kind (a sale offer, a
// breakdown, dirt, guests waiting, a letter), and the building types and places it comes to (any,
// where it names none). The explorer raises them at its own times too.
struct SStreetEvent
{
	std::string kind;
	std::vector<std::string> types, places;
};

std::vector<SStreetEvent> streetEventsOf(const std::string& levelName)
{
	const std::string text =
		fileText(std::string(QB_STAGE_DIR) + "/assets/levels/" + levelName + "/LevelConfiguration.xml");
	static const std::regex event("<Event Type=\"(\\w+)\"([^>]*)/>");
	static const std::regex types("BuildingTypes=\"([^\"]*)\"");
	static const std::regex places("PlaceNames=\"([^\"]*)\"");
	std::vector<SStreetEvent> out;
	for (std::sregex_iterator at(text.begin(), text.end(), event), end; at != end; ++at)
	{
		const std::string type = (*at)[1], attributes = (*at)[2];
		SStreetEvent street;
		for (const char* kind : {"Sell", "Broken", "Dirty", "Cafe", "Letter"})
			if (type.find(kind) != std::string::npos)
				street.kind = kind;
		if (street.kind.empty())
			continue;
		std::smatch value;
		if (std::regex_search(attributes, value, types))
			street.types = namesIn(value[1]);
		if (std::regex_search(attributes, value, places))
			street.places = namesIn(value[1]);
		out.push_back(street);
	}
	return out;
}

// The shipped texts by key, as the player reads them.
const std::map<std::string, std::string>& shippedTexts()
{
	static const std::map<std::string, std::string> texts = []
	{
		std::map<std::string, std::string> out;
		const std::string file = fileText(std::string(QB_STAGE_DIR) + "/assets/strings/Dictionary.xml");
		static const std::regex entry("<s n=\"([^\"]+)\">([^<]*)</s>");
		for (std::sregex_iterator at(file.begin(), file.end(), entry), end; at != end; ++at)
			out[(*at)[1]] = (*at)[2];
		return out;
	}();
	return texts;
}

std::string keyOf(std::string text)
{
	text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
	return text;
}

std::string lowered(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
	return text;
}

// What a line the box shows in place of a hint's text tells the player: whether it says why what an
// arrow points at takes no press yet, whether it asks them to wait, and the buttons it names for them
// to press, the one an obedient player takes first (the others ask them to follow an arrow). Every line
// the controller may show is here.
struct SWayLineKind
{
	const char* key;
	bool explainsHeldTarget;
	bool saysWait;
	// It tells the player to play on meanwhile: nothing may be held back under it.
	bool playsOn = false;
	// The buttons it names, which the obedient player presses where no arrow points.
	std::vector<const char*> names = {};
};
const SWayLineKind WAY_LINES[] = {
	{"Tutorial_AnswerFirst", false, false},
	{"Tutorial_AnswerFirstOutOfReach", true, false},
	// A bid's answers: keeping what was put up for sale, or selling it.
	{"Tutorial_AnswerBid", false, false, false, {"DeclineSellOfferButton", "AcceptSellOfferButton"}},
	{"Tutorial_AnswerBidPlace", false, false, false, {"DeclineSellOfferButton", "AcceptSellOfferButton"}},
	{"Tutorial_WorkFirst", true, true},
	{"Tutorial_ServeFirst", true, true},
	{"Tutorial_AnswerLacksMaterials", true, false},
	{"Tutorial_MaterialsComing", true, true},
	{"Tutorial_AnswerLacksWorkers", true, true},
	{"Tutorial_AnswerLacksServer", true, true},
	{"Tutorial_TargetOnSale", true, false},
	{"Tutorial_TargetOnSaleOutOfReach", true, false},
	{"Tutorial_TargetCannotYet", true, true},
	{"Tutorial_WayBack", false, false},
	{"Tutorial_TargetLacksMaterials", true, false},
	{"Tutorial_TargetMaterialsComing", true, true},
	{"Tutorial_TargetLacksWorkers", true, true},
	{"Tutorial_WorkersComing", true, true},
	{"Tutorial_AnswerAwaitsWorkers", true, true},
	{"Tutorial_TargetAwaitsWorkers", true, true},
	{"Tutorial_PlaceClearing", true, true},
	{"Tutorial_TrainWorkers", true, false},
	// Play on meanwhile: nothing is held back, and the tutorial goes on in a while.
	{"Tutorial_PlayOnMaterials", true, false, true},
	{"Tutorial_PlayOnWorkers", true, false, true},
	// A load or a training is within the money, but none leaves what the target costs.
	{"Tutorial_PlayOnMaterialsMoney", true, false, true},
	{"Tutorial_PlayOnWorkersMoney", true, false, true},
	{"Tutorial_PlayOnServer", true, false, true},
	{"Tutorial_PlayOn", true, false, true},
	// A training or a load on its way brings too few; the step waits for a repair first.
	{"Tutorial_PlayOnWorkersTraining", true, false, true},
	{"Tutorial_PlayOnMaterialsLoad", true, false, true},
	{"Tutorial_PlayOnRepairMaterials", true, false, true},
	{"Tutorial_PlayOnRepairWorkers", true, false, true},
	// An answer other than a repair lacks what nothing within the money brings.
	{"Tutorial_PlayOnAnswerMaterials", true, false, true},
	{"Tutorial_PlayOnAnswerWorkers", true, false, true},
};

const SWayLineKind* wayLineKind(const wchar_t* line)
{
	if (!line)
		return nullptr;
	const std::string key = keyOf(core::stringc(line).c_str());
	for (const SWayLineKind& kind : WAY_LINES)
		if (key == kind.key)
			return &kind;
	return nullptr;
}

// What the screen and the level show, as the explorer judges it without the tutorial.
enum EScreenFact
{
	NO_FACT,
	// The node of the name shows: a build list, the list on a tab's page.
	NODE_SHOWS,
	// The selected building stands at the place, or is of one of the types.
	SELECTED,
	// The building at the place is the player's and of one of the types.
	PLACE_TYPE,
	// The building at the place is the player's and no place, and is not being demolished; or, without
	// a place, a building of the player's of one of the types stands built.
	OWNS,
	// A hotel of the player's stands or is going up, and is not being demolished.
	OWNS_HOTEL,
	// The player's workers put up a building of one of the types (an upgrade to it too).
	BUILDS,
	// A building of the player's is dirty.
	DIRT,
	// A letter waits on the street.
	LETTER,
};
struct SScreenFact
{
	EScreenFact kind = NO_FACT;
	const char* types = "";
	const char* place = "";
};
// The shipped hints by their text: the request a player may have met before the hint came (the list or
// page its press opens shows, the building it asks to select is selected, the work it starts runs),
// which its box must not ask for; and what its box speaks of, which the player must have while it
// shows.
struct SHintFacts
{
	const char* text;
	SScreenFact met;
	SScreenFact about;
};
const SHintFacts HINT_FACTS[] = {
	{"Tutorial1_SelectPlace", {SELECTED, "BuildingPlace"}, {}},
	{"Tutorial1_Hotels", {NODE_SHOWS, "HotelsBuildList"}, {}},
	{"Tutorial1_Wait", {}, {BUILDS, "Camping1"}},
	{"Tutorial1_Upgrade", {}, {OWNS_HOTEL}},
	{"Tutorial1_Dirty", {}, {DIRT}},
	{"Tutorial2_SelectInn", {SELECTED, "", "Place1"}, {OWNS, "", "Place1"}},
	{"Tutorial2_Upgrade", {PLACE_TYPE, "Camping2; Camping3", "Place1"}, {OWNS, "", "Place1"}},
	{"Tutorial2_Wait", {}, {BUILDS, "Camping2"}},
	{"Tutorial2_Materials", {NODE_SHOWS, "BuyMaterialsList"}, {}},
	{"Tutorial2_Letter", {}, {LETTER}},
	{"Tutorial3_SelectPlace", {SELECTED, "BuildingPlace"}, {}},
	{"Tutorial3_Services", {NODE_SHOWS, "FactoriesBuildList"}, {}},
	{"Tutorial3_Wait", {}, {BUILDS, "PRAgency"}},
	{"Tutorial3_SelectHall", {SELECTED, "PRAgency"}, {OWNS, "PRAgency"}},
	{"Tutorial3_Shows", {}, {OWNS, "PRAgency"}},
	{"Tutorial3_Workers", {NODE_SHOWS, "TrainWorkersList"}, {}},
};

// The key of a text as the echoing dictionary shows it, for the steps' list.
std::string shortText(const std::string& text)
{
	return text.empty() ? "(no box)" : text;
}

// Seeding sets the Twister and the first multiply-with-carry word: the second keeps what every draw
// since the program started left in it, and the particles and spawners draw their delays and rates
// from that pair. The generator is made anew, then seeded; whoever holds it keeps their reference.
void seedAsMade(CRandomGenerator& random, u32 seed)
{
	const s32 references = random.getReferenceCount();
	const CRandomGenerator made;
	random = made;
	// The copy took the new generator's count too.
	while (random.getReferenceCount() < references)
		random.grab();
	random.seed(seed);
}

// A fault as one seed met it: what failed where, the level and state, and the steps that led to it.
struct SFinding
{
	std::string signature;
	u32 seed;
	std::string message;
	std::vector<std::string> steps;
};

// What a seed did and found, to tell that it plays the same again.
struct SPlayed
{
	std::vector<std::string> steps;
	std::vector<SFinding> findings;
};

class TutorialExplorer : public TutorialScreen
{
protected:
	void SetUp() override
	{
		TutorialScreen::SetUp();
		if (HasFatalFailure())
			return;
		ASSERT_NO_FATAL_FAILURE(scriptTheMissCue());
	}

	// ---------------------------------------------------------------------------------------------
	// What the screen shows.

	s32 current() const { return controller->getCurrentHint(); }
	bool tutorialOn() const { return current() >= 0 && current() < static_cast<s32>(hints.size()); }
	const SWalkedHint* hint() const { return tutorialOn() ? &hints[static_cast<u32>(current())] : nullptr; }
	bool onTop() const { return activeScene() == screen.get(); }
	bool levelOver() const { return level->isLevelCompleted(); }
	bool playing() const { return tutorialOn() && onTop() && !levelOver(); }

	static bool within(const BaseNode* node, const BaseNode* root)
	{
		for (const BaseNode* at = node; at; at = at->getParent())
			if (at == root)
				return true;
		return false;
	}
	bool ofTheTutorial(const BaseNode* node) const
	{
		return within(node, controller->getWindow()) || within(node, controller->getArrowNode());
	}

	std::vector<GBuildingNode*> buildings() const
	{
		std::vector<GBuildingNode*> out;
		for (GBuildingNode* b : levelservices::items(level->getBuildings()))
			if (b->isShownInTree())
				out.push_back(b);
		return out;
	}
	static bool isPlace(const GBuildingNode* b) { return typeNameOf(b) == "BuildingPlace"; }

	// The shown buttons of the screen outside the lists, the box's own OK among them but never its Skip.
	std::vector<BaseNode*> buttons() const
	{
		std::vector<BaseNode*> out;
		std::vector<BaseNode*> walk{screen.get()};
		while (!walk.empty())
		{
			BaseNode* node = walk.back();
			walk.pop_back();
			if (!node->isVisible() || nodeCast<ListNode>(node) || node == controller->getArrowNode() ||
				nodeCast<GBuildingNode>(node))
				continue;
			for (u32 i = 0; i < node->getChildren().size(); ++i)
				walk.push_back(node->getChildren()[i]);
			if (nodeCast<ButtonNode>(node) && node->getBounds().X > 0.f && node->isShownInTree() &&
				node->getName() != "SkipTutorialButton")
				out.push_back(node);
		}
		return out;
	}
	BaseNode* shownButton(const char* name) const
	{
		for (BaseNode* button : buttons())
			if (button->getName() == name)
				return button;
		return nullptr;
	}

	// The first button the box's line names that shows and takes a press; null for none.
	BaseNode* namedButton(const SWayLineKind& kind) const
	{
		for (const char* name : kind.names)
			if (BaseNode* button = shownButton(name); button && pressable(button))
				return button;
		return nullptr;
	}

	struct SItem
	{
		ListNode* list;
		u32 item;
		BaseNode* element;
	};
	std::vector<SItem> listItems() const
	{
		std::vector<SItem> out;
		std::vector<BaseNode*> walk{screen.get()};
		while (!walk.empty())
		{
			BaseNode* node = walk.back();
			walk.pop_back();
			if (!node->isVisible())
				continue;
			if (ListNode* list = nodeCast<ListNode>(node))
			{
				for (u32 item = 0; item < list->getItemCount(); ++item)
					if (BaseNode* element = elementOf(list, static_cast<s32>(item)))
						if (element->isShownInTree())
							out.push_back({list, item, element});
				continue;
			}
			for (u32 i = 0; i < node->getChildren().size(); ++i)
				walk.push_back(node->getChildren()[i]);
		}
		return out;
	}

	// Where the window is, as the screen fills it.
	core::rectf windowRect() const
	{
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		const core::vector2df a = windowPointOf(screen.get(), 0.f, 0.f);
		const core::vector2df b = windowPointOf(screen.get(), screen->getBounds().X, screen->getBounds().Y);
		return core::rectf(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
	}
	bool onTheBox(const core::vector3df& at) const
	{
		BaseNode* window = controller->getWindow();
		return window && window->isShownInTree() && window->hitTestSubtree(at);
	}
	bool onSkip(const core::vector3df& at) const
	{
		BaseNode* window = controller->getWindow();
		BaseNode* skip = window ? window->findChildByNameId(id("SkipTutorialButton"), -1) : nullptr;
		return skip && skip->isShownInTree() && skip->hitTestSubtree(at);
	}

	// A point of the node in the window where the pointer reaches it: the node takes it there, and
	// nothing of the tutorial's (its box, its arrows) lies over it, unless the node is the box's own.
	bool pointToPress(BaseNode* node, core::vector2df& point) const
	{
		if (GBuildingNode* b = nodeCast<GBuildingNode>(node))
			return freePointOf(device, b, controller.get(), point);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		BaseNode* arrows = controller->getArrowNode();
		const bool own = within(node, controller->getWindow());
		const core::vector3df& bounds = node->getBounds();
		for (f32 fy : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
			for (f32 fx : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
			{
				const core::vector2df in = windowPointOf(node, bounds.X * fx, bounds.Y * fy);
				const core::vector3df at(std::floor(in.X), std::floor(in.Y), 0.f);
				if (!node->hitTestSubtree(at))
					continue;
				if (!own && onTheBox(at))
					continue;
				if (arrows && arrows->hitTestSubtree(at))
					continue;
				point = core::vector2df(at.X, at.Y);
				return true;
			}
		return false;
	}

	static core::vector2df tipOf(const BaseNode* arrow) { return windowPointOf(arrow, 0.f, 0.f); }

	// What a player may press on the screen: the buildings, the buttons but the tutorial's own, the lists'
	// elements.
	std::vector<BaseNode*> pressables() const
	{
		std::vector<BaseNode*> out;
		for (GBuildingNode* b : buildings())
			out.push_back(b);
		for (BaseNode* button : buttons())
			if (!ofTheTutorial(button))
				out.push_back(button);
		for (const SItem& item : listItems())
			out.push_back(item.element);
		return out;
	}

	// What a shown arrow points at: the building, button or list element just past its tip (its
	// picture hangs back from the tip), the smallest where they nest; else the nearest beside its tip.
	BaseNode* pointedBy(BaseNode* arrow) const
	{
		const core::vector2df tip = tipOf(arrow);
		const core::vector2df past = windowPointOf(arrow, 0.f, 10.f);
		const std::vector<BaseNode*> candidates = pressables();
		BaseNode* best = nullptr;
		f32 bestArea = 0.f, bestDistance = 17.f;
		for (BaseNode* node : candidates)
		{
			const core::rectf area = areaOf(node, 0.f);
			if (area.isPointInside(past))
			{
				if (bestDistance > 0.f || area.getArea() < bestArea)
				{
					best = node;
					bestArea = area.getArea();
					bestDistance = 0.f;
				}
				continue;
			}
			const f32 dx = std::max({area.UpperLeftCorner.X - tip.X, 0.f, tip.X - area.LowerRightCorner.X});
			const f32 dy = std::max({area.UpperLeftCorner.Y - tip.Y, 0.f, tip.Y - area.LowerRightCorner.Y});
			const f32 distance = std::sqrt(dx * dx + dy * dy);
			if (distance < bestDistance)
			{
				best = node;
				bestDistance = distance;
				bestArea = area.getArea();
			}
		}
		return best;
	}

	std::vector<BaseNode*> shownArrows() const
	{
		std::vector<BaseNode*> out;
		BaseNode* layer = controller->getArrowNode();
		if (!layer || !layer->isShownInTree())
			return out;
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		for (BaseNode* arrow : levelservices::items(layer->getChildren()))
			if (arrow->isShownInTree())
				out.push_back(arrow);
		return out;
	}

	// Whether the node can be pressed: a control enabled, a list's item enabled.
	bool pressable(const BaseNode* node) const
	{
		for (const SItem& item : listItems())
			if (item.element == node)
				return item.list->isItemEnabled(item.item);
		const ControlNode* control = nodeCast<ControlNode>(node);
		return !control || control->isEnabled();
	}

	// What takes a left press at the point as the scene routes it, the tutorial's arrows left out: the
	// control the player sees there, whatever arrow lies over it.
	ControlNode* takerAt(const core::vector2df& point) const
	{
		BaseNode* arrows = controller->getArrowNode();
		const bool shown = arrows && arrows->isVisible();
		if (shown)
			arrows->setVisible(false);
		ControlNode* taker = activeScene()->findPressTaker(core::vector3df(point.X, point.Y, 0.f));
		if (shown)
			arrows->setVisible(true);
		return taker;
	}
	// A control whose press is its own (a button, a check box, a building, a list's item), not a panel
	// or scene round others, which only keeps a press from what lies under it.
	static bool takesItsOwnPress(const BaseNode* node)
	{
		if (!node)
			return false;
		if (nodeCast<ButtonNode>(node) || nodeCast<CheckBoxNode>(node) || nodeCast<GBuildingNode>(node))
			return true;
		for (const BaseNode* at = node->getParent(); at; at = at->getParent())
			if (const ListNode* list = nodeCast<ListNode>(at))
				for (u32 i = 0; i < list->getElementCount(); ++i)
					if (list->getElement(i) == node)
						return true;
		return false;
	}
	// What the player reads at the point as a thing of its own, as the explorer sees the screen: the
	// smallest button, list's item or building drawn there, enabled or not, that nothing else lies over
	// (the control the scene gives the press to, the arrows left out, is it, lies within it, or holds it,
	// as a panel holds its disabled button); null on bare ground.
	BaseNode* thingSeenAt(const core::vector2df& point) const
	{
		const core::vector3df at(point.X, point.Y, 0.f);
		std::vector<BaseNode*> candidates = buttons();
		for (const SItem& item : listItems())
			candidates.push_back(item.element);
		for (GBuildingNode* b : buildings())
			candidates.push_back(b);
		BaseNode* best = nullptr;
		f32 bestArea = 0.f;
		for (BaseNode* node : candidates)
			if (!ofTheTutorial(node) && node->hitTestSubtree(at))
			{
				const f32 area = areaOf(node, 0.f).getArea();
				if (!best || area < bestArea)
				{
					best = node;
					bestArea = area;
				}
			}
		const BaseNode* taker = takerAt(point);
		return best && (!taker || within(taker, best) || within(best, taker)) ? best : nullptr;
	}
	static bool related(const BaseNode* a, const BaseNode* b) { return within(a, b) || within(b, a); }

	// Whether a press of the node is one the hint waits for: a control it names, its list's item, a
	// building of its types.
	bool hintTakes(const SWalkedHint& shown, const BaseNode* node) const
	{
		for (const std::string& name : shown.names("ControlPress", "Controls"))
			if (name == node->getName().c_str())
				return true;
		for (const auto& action : shown.actions)
			if (action.first == "ListItemPress")
				if (BaseNode* element = elementOf(nodeCast<ListNode>(shownNode(action.second.at("List"))),
						std::atoi(action.second.at("Indices").c_str())))
					if (within(node, element))
						return true;
		// Only a building of the player's counts, a place only while it is empty: someone else's of the kind
		// is none the box asks for.
		const GBuildingNode* b = nodeCast<GBuildingNode>(node);
		return b && choosable(b, shown.names("BuildingPress", "BuildingTypes"));
	}

	// The arrows shown at what takes a press, each with what it points at.
	std::vector<std::pair<BaseNode*, BaseNode*>> usableArrows() const
	{
		std::vector<std::pair<BaseNode*, BaseNode*>> out;
		for (BaseNode* arrow : shownArrows())
			if (BaseNode* pointed = pointedBy(arrow))
				if (pressable(pointed))
					out.push_back({arrow, pointed});
		return out;
	}

	// What a click at the point reaches where an arrow points (at its tip, or on what it points at): what
	// the arrow points at; null where no arrow points.
	BaseNode* pointedAt(const core::vector2df& point) const
	{
		const core::vector3df at(point.X, point.Y, 0.f);
		for (const auto& shown : usableArrows())
			if (tipOf(shown.first).getDistanceFrom(point) <= AT_THE_TIP ||
				(shown.second->hitTestSubtree(at) && !onTheBox(at)))
				return shown.second;
		return nullptr;
	}

	std::string nameOf(const BaseNode* node) const
	{
		if (const GBuildingNode* b = nodeCast<GBuildingNode>(node))
		{
			std::string what = std::string(b->getName().c_str()) + " (" +
				(b->isOwnedByThePlayer() ? "the player's " : "someone else's ") + typeNameOf(b);
			if (b->isForSale())
				what += ", for sale";
			if (b->getAlert() != GBuildingNode::ALERT_NONE)
				what += ", alert " + std::to_string(b->getAlert());
			if (b->getWorkCode() != GBuildingNode::WORK_NONE)
				what += ", work " + std::to_string(b->getWorkCode());
			if (level->hasMoneyLetter(b))
				what += ", a letter";
			return what + ")";
		}
		for (const SItem& item : listItems())
			if (item.element == node)
				return "item " + std::to_string(item.item) + " of " + item.list->getName().c_str();
		const std::string name = node->getName().c_str();
		return name.empty() ? "a nameless node" : name;
	}

	// What lies under a point of the window, for the steps' list: the tutorial's box or arrow, a
	// building, a control; the smallest where they nest.
	std::string whatIsAt(const core::vector2df& point) const
	{
		const core::vector3df at(point.X, point.Y, 0.f);
		if (onTheBox(at))
			return "the box";
		BaseNode* arrows = controller->getArrowNode();
		if (arrows && arrows->isShownInTree() && arrows->hitTestSubtree(at))
			return "an arrow";
		const BaseNode* best = nullptr;
		f32 bestArea = 0.f;
		std::vector<BaseNode*> candidates = buttons();
		for (const SItem& item : listItems())
			candidates.push_back(item.element);
		for (GBuildingNode* b : buildings())
			candidates.push_back(b);
		for (BaseNode* node : candidates)
			if (node->hitTestSubtree(at))
			{
				const f32 area = areaOf(node, 0.f).getArea();
				if (!best || area < bestArea)
				{
					best = node;
					bestArea = area;
				}
			}
		return best ? nameOf(best) : "nothing";
	}

	// The player's buildings and places, for a report.
	std::string owned() const
	{
		std::string out;
		for (const GBuildingNode* b : buildings())
			if (b->isOwnedByThePlayer())
				out += (out.empty() ? "" : ", ") + nameOf(b);
		return out.empty() ? "nothing" : out;
	}

	std::string state() const
	{
		std::ostringstream out;
		const GBuildingNode* selected = level->getSelectedBuilding();
		out << "hint " << current();
		if (const SWalkedHint* shown = hint())
			out << " " << shortText(shown->text);
		if (const wchar_t* line = controller->getWayLine())
			out << ", the box's line " << core::stringc(line).c_str();
		out << ", selected " << (selected ? nameOf(selected) : "none") << ", money "
			<< static_cast<s64>(level->getEconomy().getMoney()) << ", free workers "
			<< level->getEconomy().getFreeWorkers() << ", materials "
			<< static_cast<s64>(level->getEconomy().getMaterials());
		for (BaseNode* arrow : shownArrows())
		{
			const core::vector2df tip = tipOf(arrow);
			BaseNode* pointed = pointedBy(arrow);
			out << ", an arrow at " << static_cast<s32>(tip.X) << ";" << static_cast<s32>(tip.Y) << " on "
				<< (pointed ? nameOf(pointed) : "nothing") << (pointed && !pressable(pointed) ? " (held)" : "");
		}
		return out.str();
	}
	// Where the arrows stand, to tell that a press moved the way on.
	std::string arrowsNow() const
	{
		std::ostringstream out;
		for (BaseNode* arrow : shownArrows())
			out << tipOf(arrow).X << ";" << tipOf(arrow).Y << " ";
		return out.str();
	}

	// ---------------------------------------------------------------------------------------------
	// The run's record.

	void note(const std::string& step) { steps.push_back(std::to_string(steps.size() + 1) + ". " + step); }
	// A fault, once a seed: what failed and where (the hint, what it is about), for the
	// report that groups the seeds by what they found; the step that met it; the state it was met in.
	// A press is about the hint it was given under (underHint), whatever hint it led to; a fault of the
	// level alone is about none (ANY_HINT).
	static constexpr s32 ANY_HINT = -2;
	void fail(const std::string& kind, const std::string& about, const std::string& what, s32 underHint = -1)
	{
		const SWalkedHint* shown =
			underHint >= 0 && underHint < static_cast<s32>(hints.size()) ? &hints[static_cast<u32>(underHint)] : hint();
		const std::string signature = kind + " | " +
			(underHint == ANY_HINT ? "any hint"
					: shown        ? shortText(shown->text)
								   : "no hint") +
			" | " + about;
		for (const SFault& fault : faults)
			if (fault.signature == signature)
				return;
		faults.push_back({signature, what + "\n    at: " + state(), static_cast<u32>(steps.size())});
	}

	// ---------------------------------------------------------------------------------------------
	// Time, and what the explorer watches at every update: the hint that comes and how the tutorial ends.

	void tick()
	{
		step(10);
		// A frame after each update, as the game's own loop draws one: what a change brings is in sight
		// from then on.
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		watch();
	}
	void play(u32 ms)
	{
		for (u32 t = 0; t < ms && onTop() && !levelOver(); t += 10)
			tick();
	}

	bool anyBuilding(const std::function<bool(const GBuildingNode*)>& holds) const
	{
		const std::vector<GBuildingNode*> all = buildings();
		return std::any_of(all.begin(), all.end(), holds);
	}

	// A node of the screen by its name, found once a seed.
	BaseNode* named(const char* name)
	{
		const auto known = namedNodes.find(name);
		if (known != namedNodes.end())
			return known->second;
		return namedNodes[name] = screen->findChildByNameId(id(name), -1);
	}
	// A building a hint that asks to click one of the kinds takes, as a player reads the box: one of
	// theirs, a place only while it is empty.
	template <class Types>
	static bool choosable(const GBuildingNode* b, const Types& types)
	{
		return b->isOwnedByThePlayer() && ofTypes(b, types) &&
			(!isPlace(b) || b->getWorkCode() == GBuildingNode::WORK_NONE);
	}
	static bool ofTypes(const GBuildingNode* b, const std::vector<std::string>& types)
	{
		return std::find(types.begin(), types.end(), typeNameOf(b)) != types.end();
	}
	static bool ofTypes(const GBuildingNode* b, const char* types)
	{
		const std::vector<std::string> listed = namesIn(types);
		return b && std::find(listed.begin(), listed.end(), typeNameOf(b)) != listed.end();
	}
	// The selected building, while its page is in sight: the Materials, Workers or level's page the player
	// turned to since shows none of it, and a box may ask to click it again.
	const GBuildingNode* selectedInSight() const
	{
		const s32 tab = screen->getActionsTabScene() ? screen->getActionsTabScene()->getActiveTabIndex() : -1;
		return tab == GGamePlayScene::TAB_MATERIALS || tab == GGamePlayScene::TAB_WORKERS ||
				tab == GGamePlayScene::TAB_LEVEL_INFO
			? nullptr
			: level->getSelectedBuilding();
	}
	bool holds(const SScreenFact& fact)
	{
		const GBuildingNode* at = *fact.place ? building(fact.place) : nullptr;
		const GBuildingNode* selected = selectedInSight();
		switch (fact.kind)
		{
		case NODE_SHOWS:
		{
			const BaseNode* node = named(fact.types);
			return node && node->isShownInTree();
		}
		case SELECTED:
			return selected && (at ? selected == at : choosable(selected, fact.types));
		case PLACE_TYPE:
			return at && at->isOwnedByThePlayer() && ofTypes(at, fact.types);
		case OWNS:
			if (*fact.place)
				return at && at->isOwnedByThePlayer() && !isPlace(at) &&
					at->getWorkCode() != GBuildingNode::WORK_DESTROY;
			return anyBuilding(
				[&](const GBuildingNode* b)
				{
					return b->isOwnedByThePlayer() && ofTypes(b, fact.types) &&
						b->getWorkCode() != GBuildingNode::WORK_CONSTRUCTION &&
						b->getWorkCode() != GBuildingNode::WORK_DESTROY;
				});
		case OWNS_HOTEL:
			return anyBuilding([](const GBuildingNode* b)
				{ return b->isOwnedByThePlayer() && isHotel(b) && b->getWorkCode() != GBuildingNode::WORK_DESTROY; });
		case BUILDS:
			return anyBuilding(
				[&](const GBuildingNode* b) {
					return b->isOwnedByThePlayer() && ofTypes(b, fact.types) &&
						b->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION;
				});
		case DIRT:
			return anyBuilding([](const GBuildingNode* b)
				{ return b->isOwnedByThePlayer() && b->getAlert() == GBuildingNode::ALERT_DIRTY; });
		case LETTER:
			return anyBuilding([&](const GBuildingNode* b) { return level->hasMoneyLetter(b); });
		default:
			return false;
		}
	}
	static std::string told(const SScreenFact& fact)
	{
		const std::string types = fact.types, place = fact.place;
		switch (fact.kind)
		{
		case NODE_SHOWS:
			return types + " shows";
		case SELECTED:
			return place.empty() ? "a " + types + " is selected" : "the building at " + place + " is selected";
		case PLACE_TYPE:
			return "the building at " + place + " is the player's " + types;
		case OWNS:
			return place.empty() ? "the player has a " + types + " built" : "the player has the building at " + place;
		case OWNS_HOTEL:
			return "the player has a hotel";
		case BUILDS:
			return "the player's workers put up a " + types;
		case DIRT:
			return "a building of the player's is dirty";
		case LETTER:
			return "a letter waits";
		default:
			return "";
		}
	}
	static const SHintFacts* factsOf(const SWalkedHint& shown)
	{
		const std::string key = keyOf(shown.text);
		for (const SHintFacts& facts : HINT_FACTS)
			if (key == facts.text)
				return &facts;
		return nullptr;
	}

	// The shown box against the screen and the level, at every frame: it does not ask for what the
	// screen shows already, nor speak of what the player does not have, for more than a frame (the level
	// may change after the tutorial's update of a frame).
	void watchTheBox(bool newHint)
	{
		const SHintFacts* facts = playing() ? factsOf(*hint()) : nullptr;
		std::string kind, fact;
		// The end of a work reaches the tutorial by the level's message, a frame after the building's work
		// has changed.
		u32 frames = 1;
		if (facts && facts->met.kind != NO_FACT && holds(facts->met))
		{
			kind = "the box asks for what is done";
			fact = told(facts->met);
			// A demolition's end makes the selected place an empty one: as any work's end, a frame late.
			frames = facts->met.kind == SELECTED ? 2 : 1;
		}
		else if (facts && facts->about.kind != NO_FACT && !holds(facts->about))
		{
			kind = "the box speaks of what is not so";
			fact = "not: " + told(facts->about);
			frames = facts->about.kind == BUILDS ? 2 : 1;
		}
		framesAgainstTheBox = kind.empty() ? 0 : newHint ? 1 : framesAgainstTheBox + 1;
		if (framesAgainstTheBox == frames + 1)
			fail(kind, fact, "the box shows hint " + std::to_string(current()) + " " + hint()->text + ", and " + fact);
		watchTheAnsweredTip(newHint);
	}

	// A tip that tells of breakdowns or guests waiting, once a building of the player's has shown one
	// under it, ends when none shows it any more: each answered (its repair or serving under way) or gone.
	// The tip's end reaches the screen at the tutorial's next update, a frame after the answer.
	void watchTheAnsweredTip(bool newHint)
	{
		if (newHint)
			alertSeenUnderTip = false;
		const SWalkedHint* tip = playing() && hint()->tip ? hint() : nullptr;
		const bool shows = tip &&
			anyBuilding([&](const GBuildingNode* b)
				{ return b->isVisible() && b->isOwnedByThePlayer() && tip->tellsOfAlert(b->getAlert()); });
		if (tip && (tip->tellsOfBreakdowns || tip->tellsOfRequests) && shows)
			alertSeenUnderTip = true;
		framesAfterTheAnswer = tip && alertSeenUnderTip && !shows ? framesAfterTheAnswer + 1 : 0;
		if (framesAfterTheAnswer == 3)
			fail("a tip that stays once answered", tip->text,
				"the tip " + tip->text + " still shows while no building of the player's shows what it tells of");
	}

	// A building the player put up on a place for sale comes off the market: once it stands it is not
	// for sale, unless the player put it up for sale again.
	void watchBuiltForSale()
	{
		for (size_t i = 0; i < builtForSale.size();)
		{
			GBuildingNode* b = builtForSale[i].get();
			const bool standing = b->getWorkCode() == GBuildingNode::WORK_NONE && !isPlace(b);
			if (standing && b->isOwnedByThePlayer() && b->isForSale())
				fail("a building put up on a place for sale stays for sale", typeNameOf(b),
					nameOf(b) + ", put up on a place for sale, stands and is still for sale", ANY_HINT);
			if (standing || !b->isForSale() || !b->isOwnedByThePlayer() ||
				(isPlace(b) && b->getWorkCode() == GBuildingNode::WORK_NONE))
				builtForSale.erase(builtForSale.begin() + static_cast<std::ptrdiff_t>(i));
			else
				++i;
		}
	}

	// Whether the hints from the one at the index to the last are passed over for what the player has: a
	// tip that waits for the street's dirt or letter, and the box after it that tells of what came, with
	// no building of the player's the street brings it to.
	bool passedOverForTheStreet(s32 from)
	{
		for (s32 k = from; k < static_cast<s32>(hints.size()); ++k)
		{
			const SWalkedHint& passed = hints[static_cast<u32>(k)];
			const SHintFacts* facts = factsOf(passed);
			const bool tellsOfTheStreet = facts && (facts->about.kind == DIRT || facts->about.kind == LETTER);
			if (!(passed.text.empty() && (passed.has("WaitDirty") || passed.has("WaitLetter"))) && !tellsOfTheStreet)
				return false;
			if (passed.text.empty() && ownsWhatTheStreetComesTo(passed))
				return false;
		}
		return true;
	}
	// A building of the player's of the kind the street brings what the tip waits for to, not being
	// demolished, and at work or to be got back to it: one whose repair or cleaning lacks materials or
	// workers that nothing on the Materials or Workers page within the money brings gets nothing.
	bool ownsWhatTheStreetComesTo(const SWalkedHint& tip)
	{
		const s32 kind = kindTheStreetComesTo(tip);
		const bool loads = offersAny("BuyMaterialsList"), trainings = offersAny("TrainWorkersList");
		return anyBuilding(
			[&](const GBuildingNode* b)
			{
				if (!b->isOwnedByThePlayer() || isPlace(b) || !b->getType() || b->getType()->Type != kind ||
					b->getWorkCode() == GBuildingNode::WORK_DESTROY)
					return false;
				const IGBuildingSite::ELack lack = level->getAnswerLack(b);
				return !(lack == IGBuildingSite::LACKS_MATERIALS && !loads) &&
					!(lack == IGBuildingSite::LACKS_WORKERS && !trainings);
			});
	}

	void watch()
	{
		const s32 now = current();
		watchTheBox(now != watched);
		watchBuiltForSale();
		// A tip that waits for a letter or dirt shows as soon as there is one, one already there too.
		const SWalkedHint* waiting =
			tutorialOn() && (hint()->has("WaitLetter") || hint()->has("WaitDirty")) ? hint() : nullptr;
		const bool there = waiting &&
			anyBuilding(
				[&](const GBuildingNode* b)
				{
					return waiting->has("WaitLetter")
						? level->hasMoneyLetter(b)
						: b->isOwnedByThePlayer() && b->getAlert() == GBuildingNode::ALERT_DIRTY;
				});
		ticksWithWhatTheTipWaitsFor = there ? ticksWithWhatTheTipWaitsFor + 1 : 0;
		if (ticksWithWhatTheTipWaitsFor == 5)
			fail("a tip that waits for what is there", waiting->has("WaitLetter") ? "letter" : "dirt",
				std::string("the tip about ") + (waiting->has("WaitLetter") ? "a letter" : "dirt") +
					" still waits while there is one");
		if (now == watched)
			return;
		const s32 before = watched;
		watched = now;
		selectedWhenShown = nullptr;
		if (!tutorialOn())
		{
			// The tutorial ends by its last hint, by a won level, or by passing over the tip that waits for the
			// street with no building it comes to; the explorer never presses Skip.
			if (before >= 0 && before + 1 < static_cast<s32>(hints.size()) && !levelOver() &&
				!passedOverForTheStreet(before + 1))
				fail("ended early", shortText(hints[static_cast<u32>(before)].text),
					"the tutorial ended under hint " + std::to_string(before) + " " +
						shortText(hints[static_cast<u32>(before)].text));
			return;
		}
		const SWalkedHint& shown = hints[static_cast<u32>(now)];
		// A tip that tells of a letter or dirt shows when there is one to see.
		if (now > 0)
		{
			const SWalkedHint& waited = hints[static_cast<u32>(now - 1)];
			if (waited.has("WaitLetter") &&
				!anyBuilding([&](const GBuildingNode* b) { return level->hasMoneyLetter(b); }))
				fail("a letter's tip with no letter", "", "the tip about a letter came up while no letter waits");
			if (waited.has("WaitDirty") &&
				!anyBuilding([](const GBuildingNode* b) { return b->getAlert() == GBuildingNode::ALERT_DIRTY; }))
				fail("a dirt tip with no dirt", "", "the tip about dirt came up while no building is dirty");
		}
		// A hint that asks for a press on a building the player has selected already asks for what is done.
		const std::vector<std::string> types = shown.names("BuildingPress", "BuildingTypes");
		const GBuildingNode* selected = selectedInSight();
		if (selected && choosable(selected, shown.names("BuildingPress", "BuildingTypes")))
			selectedWhenShown = selected;
	}

	// ---------------------------------------------------------------------------------------------
	// The player's input, through the device.

	struct SClick
	{
		bool missed = false;
		// Something took the press: a button's click, the selection, the hint, or the way moved on.
		bool reached = false;
	};

	// Clicks at a point of the window. A press where an arrow points, and any press under a hint that
	// waits for none, is never held back, unless the box takes it. A click at an arrow's tip says itself
	// whether it reached what the arrow points at.
	SClick clickAt(const core::vector2df& point, const std::string& why, bool atTheTip = false)
	{
		const core::vector3df at(point.X, point.Y, 0.f);
		BaseNode* aim = pointedAt(point);
		const bool pointed = aim != nullptr;
		const bool box = onTheBox(at);
		// What the arrow asks for: a press, under a hint that waits for one.
		const bool asked = pointed && playing() && hint()->waitsForPress() && !hint()->messageBox;
		// What the player holds: a building they put up for sale, whose buyer bids now, they may sell where
		// the tutorial points as at the bid's either answer.
		std::vector<std::string> owned;
		for (const GBuildingNode* b : buildings())
			if (b->isOwnedByThePlayer() && b->getWorkCode() != GBuildingNode::WORK_DESTROY &&
				!(b->isForSale() && b->isBuyRequestActive()))
				owned.push_back(b->getName().c_str());
		const std::string under = whatIsAt(point);
		note(why + " at " + std::to_string(static_cast<s32>(point.X)) + ";" +
			std::to_string(static_cast<s32>(point.Y)) + " on " + under + (pointed ? ", where an arrow points" : ""));
		const int missed = plays("ButtonMissed"), clicked = plays("ButtonClick");
		const GBuildingNode* selected = level->getSelectedBuilding();
		const std::string arrows = arrowsNow();
		const s32 hintBefore = current();
		s32 hintAtPress = current();
		const SPressAim aimed = pressAimAt(point);
		const CRefHolder<CPressEar> ear = adoptRef(new CPressEar);
		for (const CRefHolder<BaseNode>& node : aimed.listened)
			node->addPreListener(ear.get());
		// The tutorial marks a press it holds back (the box and its arrows flash red) beside the miss sound;
		// the screen's own miss (a control that came under a pointer at rest, pressed at once) has no mark.
		const bool markedBefore = controller->isMarkingHeldBack();
		bool marked = false;
		clickAtSpot(device, point);
		// The press look plays before a press counts: the hint it meets is the one shown then.
		for (u32 t = 0; t < 600; t += 10)
		{
			if (plays("ButtonMissed") == missed)
				hintAtPress = current();
			tick();
			marked = marked || controller->isMarkingHeldBack();
		}
		for (const CRefHolder<BaseNode>& node : aimed.listened)
			node->removePreListener(ear.get());
		SClick result;
		result.missed = plays("ButtonMissed") != missed;
		checkPress(point, aimed, *ear, result.missed, hintBefore);
		result.reached = !result.missed &&
			(plays("ButtonClick") != clicked || level->getSelectedBuilding() != selected || current() != hintBefore ||
				arrowsNow() != arrows);
		if (pointed)
			checkFollowed(aim, owned, asked && !result.missed);
		// A press on a list's tile that takes none is refused aloud by the screen, whatever the hint: its miss
		// is no press held back.
		const ControlNode* tile = nodeCast<ControlNode>(aimed.seen.get());
		const bool refused = tile && !tile->isEnabled() && tile->getParent() &&
			nodeCast<ListNode>(tile->getParent()->getParent()) != nullptr;
		if (!result.missed || refused || !(marked || markedBefore))
			return result;
		const SWalkedHint* met = hintAtPress >= 0 && hintAtPress < static_cast<s32>(hints.size())
			? &hints[static_cast<u32>(hintAtPress)]
			: nullptr;
		// A hint that waits for a building to be built holds back its Abort, and only that.
		const bool mayHoldBack =
			met && (met->waitsForPress() || (met->has("BuildingCompleted") && under == "AbortButton"));
		if (pointed && !atTheTip)
			fail("held back where an arrow points", under,
				"the press on " + under + ", where the tutorial's arrow points, was held back");
		else if (!mayHoldBack && !box)
			fail("held back under a hint that waits for no press", under,
				"the press on " + under + " was held back under a hint that waits for no press");
		return result;
	}

	// What a click at a point should reach: the control that lies there for the player (none where only
	// a panel or a scene does), and what each arrow points at whose picture or tip the point lies on.
	struct SPressAim
	{
		CRefHolder<BaseNode> taker;
		std::string takerName;
		// What the player reads there as a thing of its own, enabled or not; null on bare ground.
		CRefHolder<BaseNode> seen;
		// What the arrows whose tips the press is by point at, and what those whose pictures alone it is
		// on point at.
		std::vector<CRefHolder<BaseNode>> targets, underPicture;
		// The nodes whose presses are listened to.
		std::vector<CRefHolder<BaseNode>> listened;
	};
	SPressAim pressAimAt(const core::vector2df& point) const
	{
		SPressAim aim;
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		ControlNode* taker = takerAt(point);
		if (takesItsOwnPress(taker))
		{
			aim.taker = CRefHolder<BaseNode>(taker);
			aim.takerName = nameOf(taker);
			aim.listened.push_back(aim.taker);
		}
		aim.seen = CRefHolder<BaseNode>(thingSeenAt(point));
		for (BaseNode* arrow : shownArrows())
			if (GTutorialArrowClicks::isOnArrow(arrow, point))
				if (BaseNode* pointed = pointedBy(arrow))
				{
					(GTutorialArrowClicks::isAtTip(arrow, point) ? aim.targets : aim.underPicture)
						.emplace_back(pointed);
					if (std::none_of(aim.listened.begin(), aim.listened.end(),
							[&](const CRefHolder<BaseNode>& node) { return node.get() == pointed; }))
						aim.listened.emplace_back(pointed);
				}
		return aim;
	}

	// A press reaches the control that lies under the pointer, arrow or no arrow over it, or is held
	// back with the miss sound; one on a thing of its own that takes no press (a disabled control, a
	// locked tile) reaches nothing else; where nothing lies there, a press by an arrow's tip goes to what
	// the arrow points at, and one on its picture away from the tip nowhere else. Judged by the scene's own
	// dispatch, the arrows left out, and by what the nodes heard.
	void checkPress(const core::vector2df& point, const SPressAim& aim, const CPressEar& ear, bool missed, s32 under)
	{
		if (missed || (aim.taker && ear.heardOf(aim.taker.get())))
			return;
		const std::string at =
			std::to_string(static_cast<s32>(point.X)) + ";" + std::to_string(static_cast<s32>(point.Y));
		// The arrow's picture takes no press: what it points at hears none that lands on the picture alone.
		for (const CRefHolder<BaseNode>& target : aim.underPicture)
			if (ear.heardOf(target.get()) && !(aim.seen && related(aim.seen.get(), target.get())) &&
				!(aim.taker && related(aim.taker.get(), target.get())))
				return fail("an arrow's picture takes a press", nameOf(target.get()),
					"the press at " + at + " on a tutorial arrow's picture, away from its tip, went to " +
						nameOf(target.get()) + ", where the arrow points",
					under);
		std::string went;
		for (const CRefHolder<BaseNode>& target : aim.targets)
			if (ear.heardOf(target.get()) && !(aim.seen && related(aim.seen.get(), target.get())))
				went = nameOf(target.get());
		if (!aim.taker && aim.seen)
		{
			if (!went.empty())
				fail("a press moved off what lies under it", std::string(aim.seen->getName().c_str()) + " to " + went,
					"the press at " + at + " on " + nameOf(aim.seen.get()) +
						(pressable(aim.seen.get()) ? "" : ", which takes no press,") +
						" under a tutorial's arrow went to " + went + ", where the arrow points",
					under);
			return;
		}
		if (aim.taker)
			return fail("a press taken from what lies under it",
				std::string(aim.taker->getName().c_str()) + (went.empty() ? "" : " to " + went),
				"the press at " + at + " on " + aim.takerName +
					(aim.targets.empty() ? "" : ", under a tutorial's arrow,") +
					(went.empty() ? " reached nothing, and no miss sound played"
								  : " went to " + went + ", where the arrow points"),
				under);
		const bool anyPressable = std::any_of(aim.targets.begin(), aim.targets.end(),
			[&](const CRefHolder<BaseNode>& target) { return pressable(target.get()); });
		if (!anyPressable || !went.empty())
			return;
		std::string pointed;
		for (const CRefHolder<BaseNode>& target : aim.targets)
			pointed += (pointed.empty() ? "" : ", ") + nameOf(target.get());
		fail("a press on an arrow that reaches nothing", pointed,
			"the press at " + at + " on a tutorial's arrow, where nothing of its own lies, reached neither what " +
				"the arrow points at (" + pointed + ") nor was held back",
			under);
	}

	// A press where the tutorial's arrow points never gives up a building of the player's (sells or
	// demolishes it); one at a building that the hint's press asks for opens its page, whatever the
	// building held (a letter there takes a press of its own).
	void checkFollowed(BaseNode* aim, const std::vector<std::string>& owned, bool asked)
	{
		for (const std::string& name : owned)
			if (const GBuildingNode* b = building(name.c_str()))
				if (!b->isOwnedByThePlayer() || b->getWorkCode() == GBuildingNode::WORK_DESTROY)
					return fail("an arrow gives up a building", nameOf(aim),
						"the press where the tutorial's arrow points, at " + nameOf(aim) + ", gave up " + nameOf(b));
		GBuildingNode* pointedBuilding = nodeCast<GBuildingNode>(aim);
		if (asked && pointedBuilding && onTop() && !levelOver() && level->getSelectedBuilding() != pointedBuilding)
			fail("an arrow's building does not open", typeNameOf(pointedBuilding),
				"the press where the tutorial's arrow points, at " + nameOf(pointedBuilding) +
					", did not open its page");
	}

	// Clicks the node where the pointer reaches it; false where nothing does.
	bool click(BaseNode* node, const std::string& why)
	{
		core::vector2df point;
		if (!pointToPress(node, point))
			return false;
		clickAt(point, why);
		return true;
	}

	void key(u32 code)
	{
		device->postEvent(adoptRef(new CEventInputKeyDown(0, code, false, false)).get());
		tick();
		device->postEvent(adoptRef(new CEventInputKeyUp(0, code, false, false)).get());
		for (u32 t = 0; t < 600; t += 10)
			tick();
	}

	// ---------------------------------------------------------------------------------------------
	// The steps.

	template <class T>
	T& pick(std::vector<T>& from)
	{
		return from[rng() % from.size()];
	}

	bool clickABuilding()
	{
		std::vector<GBuildingNode*> all = buildings();
		core::vector2df point;
		all.erase(std::remove_if(all.begin(), all.end(),
					  [&](GBuildingNode* b) { return !freePointOf(device, b, controller.get(), point); }),
			all.end());
		return !all.empty() && click(pick(all), "click");
	}

	// A click at any point of the window but the box's Skip, which ends what there is to explore.
	bool clickAnywhere()
	{
		const core::rectf area = windowRect();
		for (u32 tries = 0; tries < 20; ++tries)
		{
			const core::vector2df point(std::floor(area.UpperLeftCorner.X +
											static_cast<f32>(rng() % 1000) / 1000.f * area.getWidth()),
				std::floor(area.UpperLeftCorner.Y + static_cast<f32>(rng() % 1000) / 1000.f * area.getHeight()));
			if (onSkip(core::vector3df(point.X, point.Y, 0.f)))
				continue;
			clickAt(point, "click");
			return true;
		}
		return false;
	}

	bool pressAButton()
	{
		std::vector<BaseNode*> all = buttons();
		return !all.empty() && click(pick(all), "press");
	}

	bool pressAnItem()
	{
		std::vector<SItem> all = listItems();
		return !all.empty() && click(pick(all).element, "press");
	}

	// The pointer comes to rest on a control, a building or any point, and stays a while.
	bool hover()
	{
		std::vector<BaseNode*> all = buttons();
		for (const SItem& item : listItems())
			all.push_back(item.element);
		for (GBuildingNode* b : buildings())
			all.push_back(b);
		core::vector2df point;
		if (rng() % 3 == 0 || all.empty() || !pointToPress(pick(all), point))
		{
			const core::rectf area = windowRect();
			point = core::vector2df(std::floor(area.UpperLeftCorner.X +
										static_cast<f32>(rng() % 1000) / 1000.f * area.getWidth()),
				std::floor(area.UpperLeftCorner.Y + static_cast<f32>(rng() % 1000) / 1000.f * area.getHeight()));
		}
		static const u32 rests[] = {300, 1000, 2500};
		const u32 ms = rests[rng() % 3];
		note("the pointer rests at " + std::to_string(static_cast<s32>(point.X)) + ";" +
			std::to_string(static_cast<s32>(point.Y)) + " on " + whatIsAt(point) + " for " + std::to_string(ms) +
			" ms");
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		device->postEvent(
			adoptRef(new CEventInputMouseMove(static_cast<s32>(point.X), static_cast<s32>(point.Y))).get());
		play(ms);
		return true;
	}

	// A building or place of the player's goes to a buyer: a bid that waits is taken, or one is put up for
	// sale (or kept there) and its bid taken when it comes (the level's clock runs meanwhile), whatever the
	// box says; then the player clicks what is no longer theirs.
	bool sellToABidderAndClickIt()
	{
		std::vector<GBuildingNode*> bids, forSale, own;
		core::vector2df point;
		for (GBuildingNode* b : buildings())
			if (b->isOwnedByThePlayer() && b->getWorkCode() == GBuildingNode::WORK_NONE &&
				freePointOf(device, b, controller.get(), point))
				(!b->isForSale() ? own : b->isBuyRequestActive() ? bids : forSale).push_back(b);
		// A buyer comes only while the level's clock runs: under a box that holds it, one more goes up for
		// sale, for its bid to wait there when the clock runs again.
		const bool clockRuns = !hint()->pausing;
		GBuildingNode* b = !bids.empty()    ? pick(bids)
			: clockRuns && !forSale.empty() ? pick(forSale)
			: !own.empty()                  ? pick(own)
			: !forSale.empty()              ? pick(forSale)
											: nullptr;
		if (!b)
			return false;
		if (!b->isForSale())
		{
			if (!click(b, "to sell it to a buyer, click") || !onTop())
				return true;
			BaseNode* sell = shownButton("SellButton");
			if (!sell || !pressable(sell))
				return true;
			click(sell, "press");
		}
		if (!b->isBuyRequestActive())
		{
			// A buyer comes within the level's time for a bid, and not while the box holds the clock.
			for (u32 waited = 0; waited < 60000 && b->isForSale() && !b->isBuyRequestActive() && playing() &&
				 !hint()->messageBox && !hint()->pausing;
				 waited += 1000)
				play(1000);
			if (!b->isBuyRequestActive())
				return true;
			note("a buyer bids for " + nameOf(b));
		}
		if (!click(b, "to take the bid, click") || !onTop())
			return true;
		BaseNode* accept = shownButton("AcceptSellOfferButton");
		if (!accept || !pressable(accept))
			return true;
		click(accept, "press");
		if (!b->isOwnedByThePlayer() && playing() && freePointOf(device, b, controller.get(), point))
			click(b, "what is no longer the player's, click");
		return true;
	}

	// What a player does with a building whatever the box says: builds on an empty place, buys one up
	// for sale, sells, demolishes or upgrades one of theirs, or sells one to a buyer and clicks it again.
	bool doADeed()
	{
		static const char* const deeds[] = {"build on", "buy", "sell", "demolish", "upgrade"};
		if (rng() % 6 == 0)
			return sellToABidderAndClickIt();
		const u32 deed = rng() % 5;
		std::vector<GBuildingNode*> fits;
		for (GBuildingNode* b : buildings())
		{
			// An empty place of the player's sells as a building does.
			const bool fit = deed == 0 ? isPlace(b)
				: deed == 1            ? !b->isOwnedByThePlayer() && b->isForSale()
				: deed == 2            ? b->isOwnedByThePlayer()
									   : b->isOwnedByThePlayer() && !isPlace(b);
			core::vector2df point;
			if (fit && freePointOf(device, b, controller.get(), point))
				fits.push_back(b);
		}
		if (fits.empty() || !click(pick(fits), std::string("to ") + deeds[deed] + " it, click"))
			return false;
		if (!onTop())
			return true;
		static const char* const buttonOf[] = {nullptr, "BuyButton", "SellButton", "DestroyButton", "UpgradeButton"};
		if (deed != 0)
		{
			if (BaseNode* button = shownButton(buttonOf[deed]))
				click(button, "press");
			return true;
		}
		std::vector<BaseNode*> tabs;
		for (const char* name : {"HotelsButton", "JoysButton", "FactoriesButton"})
			if (BaseNode* tab = shownButton(name))
				tabs.push_back(tab);
		if (tabs.empty() || !click(pick(tabs), "press"))
			return true;
		// Now and then the player only looks at the list and leaves it open.
		if (rng() % 3 == 0)
			return true;
		std::vector<SItem> items = listItems();
		items.erase(std::remove_if(items.begin(), items.end(),
						[](const SItem& item)
						{ return std::string(item.list->getName().c_str()).find("BuildList") == std::string::npos; }),
			items.end());
		if (!items.empty())
			click(pick(items).element, "press");
		return true;
	}

	// Whether the hint waits for an item of a build list.
	static bool waitsForABuild(const SWalkedHint& shown)
	{
		for (const auto& action : shown.actions)
			if (action.first == "ListItemPress" && action.second.count("List") &&
				action.second.at("List").find("BuildList") != std::string::npos)
				return true;
		return false;
	}
	// The shown box pauses the level, and a hint after it asks to build before another box comes.
	bool buildHintAhead() const
	{
		if (!playing() || !hint()->messageBox)
			return false;
		for (u32 next = static_cast<u32>(current()) + 1; next < hints.size() && !hints[next].messageBox; ++next)
			if (waitsForABuild(hints[next]))
				return true;
		return false;
	}

	// On an empty place of the player's, the build list's item that costs least (one that takes a worker,
	// where asked; of the kind, where one is given: 0 hotels, 1 services, 2 attractions), built; false
	// where none is.
	bool buildTheCheapest(GBuildingNode* place, bool takesAWorker = true, s32 kind = -1)
	{
		if (!click(place, "to build on it, click") || !onTop())
			return false;
		const char* bestTab = nullptr;
		std::string bestList;
		u32 bestItem = 0;
		f32 bestCost = 0.f;
		for (const char* tab : {"HotelsButton", "JoysButton", "FactoriesButton"})
		{
			BaseNode* button = shownButton(tab);
			if (!button || !click(button, "press") || !onTop())
				continue;
			for (const SItem& item : listItems())
			{
				const auto* type = dynamic_cast<const GBuildingConfiguration*>(item.list->getItemObject(item.item));
				if (std::string(item.list->getName().c_str()).find("BuildList") == std::string::npos || !type ||
					!item.list->isItemEnabled(item.item) || (kind >= 0 && type->Type != kind) ||
					(takesAWorker && type->getBuildWorkersCost(level->getLevelConfiguration()) < 1) ||
					(bestTab && type->Cost >= bestCost))
					continue;
				bestTab = tab;
				bestList = item.list->getName().c_str();
				bestItem = item.item;
				bestCost = type->Cost;
			}
			if (BaseNode* back = shownButton("BackToBuildButton"))
				click(back, "press");
		}
		BaseNode* tab = bestTab ? shownButton(bestTab) : nullptr;
		if (!tab || !click(tab, "press"))
			return false;
		ListNode* list = nodeCast<ListNode>(shownOnScreen(bestList));
		BaseNode* element = elementOf(list, static_cast<s32>(bestItem));
		return element && click(element, "press");
	}

	// Under the box before a build hint the player starts works that take every free worker (answers
	// the street's breakdowns and dirt on their buildings, finishes what is unfinished, demolishes, builds
	// what costs least), hires nobody, then does as the tutorial says up to the build list, whose item
	// then lacks workers while the works run.
	bool setTheWorkersToWork()
	{
		note("the player sets every free worker to work");
		std::set<const GBuildingNode*> tried;
		for (u32 tries = 0; tries < 10 && onTop() && level->getEconomy().getFreeWorkers() > 0; ++tries)
		{
			GBuildingNode* building = nullptr;
			GBuildingNode* place = nullptr;
			core::vector2df point;
			for (GBuildingNode* b : buildings())
				if (b->isOwnedByThePlayer() && b->getWorkCode() == GBuildingNode::WORK_NONE && !tried.count(b) &&
					freePointOf(device, b, controller.get(), point))
				{
					if (!isPlace(b) && !building)
						building = b;
					else if (isPlace(b) && !place)
						place = b;
				}
			if (!building)
			{
				if (place)
					tried.insert(place);
				if (!place || !buildTheCheapest(place))
					break;
				continue;
			}
			tried.insert(building);
			for (const auto& offer : streetOffers())
				if (offer.second == building && building->getAlert() == GBuildingNode::ALERT_NONE &&
					(offer.first->kind == "Broken" || offer.first->kind == "Dirty"))
					raise(*offer.first, building);
			const bool answers = building->getAlert() == GBuildingNode::ALERT_BROKEN ||
				building->getAlert() == GBuildingNode::ALERT_DIRTY ||
				building->getAlert() == GBuildingNode::ALERT_UNFINISHED;
			if (!click(building, answers ? "to answer it, click" : "to demolish it, click") || !onTop())
				continue;
			for (const char* name : answers
					? std::vector<const char*>{"RepairButton", "CleanButton", "CustomServeButton"}
					: std::vector<const char*>{"DestroyButton"})
				if (BaseNode* button = shownButton(name))
				{
					click(button, "press");
					break;
				}
		}
		for (u32 n = 0; n < 4 && playing() && !waitsForABuild(*hint()); ++n)
			obey();
		// The screen draws the list before the player looks at it: the hint's arrow stands on its item.
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		tick();
		return true;
	}

	// What the level's street may ask of the player now: each of its events with a building it comes to.
	typedef std::vector<std::pair<const SStreetEvent*, GBuildingNode*>> SOffers;
	SOffers streetOffers() const
	{
		SOffers offers;
		for (const SStreetEvent& event : streetEvents)
			for (GBuildingNode* b : buildings())
			{
				const auto listed = [](const std::vector<std::string>& names, const std::string& name)
				{ return names.empty() || std::find(names.begin(), names.end(), name) != names.end(); };
				if (!listed(event.types, typeNameOf(b)) || !listed(event.places, b->getName().c_str()))
					continue;
				const bool taken = event.kind == "Sell"
					? !b->isOwnedByThePlayer() && !b->isForSale() && b->getType() && b->getType()->Level != 0
					: b->isOwnedByThePlayer() && b->isWorking() && b->getAlert() == GBuildingNode::ALERT_NONE &&
						!level->hasMoneyLetter(b);
				if (taken)
					offers.push_back({&event, b});
			}
		return offers;
	}

	void raise(const SStreetEvent& event, GBuildingNode* b)
	{
		const std::string& kind = event.kind;
		const std::string what = nameOf(b);
		bool taken = false;
		if (kind == "Sell")
		{
			offerGameMessage(level.get(), new GSellBuildingRequestMessage(core::array<s32>(), placeOf(b)));
			taken = b->isForSale();
		}
		else
			taken = kind == "Broken" ? raiseBreakdown(b)
				: kind == "Dirty"    ? raiseDirt(b)
				: kind == "Cafe"     ? raiseGuestsWaiting(b)
									 : raiseLetter(b);
		note("the street raises " + kind + " on " + what + (taken ? "" : " (refused)"));
		play(100);
	}

	static bool isHotel(const GBuildingNode* b) { return b->getType() && b->getType()->Type == 0 && !isPlace(b); }

	// The way leads back to a building where the street leaves a letter: the player clicks it now and
	// then at once, and the press that collects the letter must open its page as the arrow promised.
	bool letterOnTheWayBack(const SOffers& offers)
	{
		const SWayLineKind* line = wayLineKind(controller->getWayLine());
		if (!line || std::string(line->key) != "Tutorial_WayBack")
			return false;
		for (const auto& shown : usableArrows())
			for (const auto& offer : offers)
				if (offer.first->kind == "Letter" && offer.second == shown.second)
				{
					GBuildingNode* b = offer.second;
					raise(*offer.first, b);
					if (rng() % 2 && playing())
						click(b, "press where the arrow points:");
					return true;
				}
		return false;
	}

	// Guests wait at the selected hotel, whose page a hint may be about, and at another of the
	// player's: the player serves the other first and comes back while the server is still busy there.
	bool guestsElsewhereFirst(const SOffers& offers)
	{
		GBuildingNode* selected = level->getSelectedBuilding();
		if (!selected || !isHotel(selected))
			return false;
		const SStreetEvent* here = nullptr;
		SOffers elsewhere;
		for (const auto& offer : offers)
			if (offer.first->kind == "Cafe" && isHotel(offer.second))
			{
				if (offer.second == selected)
					here = offer.first;
				else
					elsewhere.push_back(offer);
			}
		if (!here || elsewhere.empty())
			return false;
		const auto other = pick(elsewhere);
		raise(*here, selected);
		raise(*other.first, other.second);
		if (!click(other.second, "to serve it first, click") || !onTop())
			return true;
		if (BaseNode* serve = shownButton("CustomServeButton"))
			click(serve, "press");
		if (onTop())
			click(selected, "back, click");
		return true;
	}

	// One of the street's events on a building it comes to, at the moments that matter now and then.
	bool raiseAnAlert()
	{
		SOffers offers = streetOffers();
		if (offers.empty())
			return false;
		if (rng() % 2 == 0 && letterOnTheWayBack(offers))
			return true;
		if (rng() % 3 == 0 && guestsElsewhereFirst(offers))
			return true;
		// Half the time on the selected building, whose page a hint may be about: its answer comes first.
		// A third of the time on a building an arrow points at: a letter there takes the press the arrow
		// asks for.
		SOffers onSelected, onPointed;
		std::vector<BaseNode*> pointed;
		for (const auto& shown : usableArrows())
			pointed.push_back(shown.second);
		for (const auto& offer : offers)
		{
			if (offer.second == level->getSelectedBuilding())
				onSelected.push_back(offer);
			if (std::find(pointed.begin(), pointed.end(), offer.second) != pointed.end())
				onPointed.push_back(offer);
		}
		const auto offer = !onPointed.empty() && rng() % 3 == 0 ? pick(onPointed)
			: !onSelected.empty() && rng() % 2                  ? pick(onSelected)
																: pick(offers);
		raise(*offer.first, offer.second);
		return true;
	}

	// A thing under an arrow's picture that the steering once took for bare ground: a building with a
	// work running (its bar is a control), a list's item, a control that takes no press.
	bool isEasilyMissed(const BaseNode* thing) const
	{
		const GBuildingNode* b = nodeCast<GBuildingNode>(thing);
		if (b)
			return b->getWorkCode() != GBuildingNode::WORK_NONE;
		if (!pressable(thing))
			return true;
		for (const SItem& item : listItems())
			if (item.element == thing)
				return true;
		return false;
	}

	// A work of the player's started on a building that lies under an arrow's picture (its dirt cleaned,
	// its breakdown repaired, or where the street brings neither, its demolition), for a click on the
	// picture over it to follow; false where none lies so.
	bool startAWorkUnderAnArrow()
	{
		std::vector<GBuildingNode*> under;
		for (BaseNode* arrow : shownArrows())
			for (GBuildingNode* b : buildings())
				if (b->isOwnedByThePlayer() && !isPlace(b) && b->getWorkCode() == GBuildingNode::WORK_NONE &&
					areaOf(b, 0.f).isRectCollided(GTutorialArrowClicks::pictureOf(arrow)))
					under.push_back(b);
		if (under.empty())
			return false;
		GBuildingNode* b = pick(under);
		if (b->isWorking() && b->getAlert() == GBuildingNode::ALERT_NONE && (raiseDirt(b) || raiseBreakdown(b)))
			note("the street raises " + std::string(b->getAlert() == GBuildingNode::ALERT_DIRTY ? "Dirty" : "Broken") +
				" on " + nameOf(b) + ", under an arrow's picture");
		const bool alerted =
			b->getAlert() == GBuildingNode::ALERT_DIRTY || b->getAlert() == GBuildingNode::ALERT_BROKEN;
		if (!click(b, "to set it to work, click") || !onTop())
			return true;
		for (const char* name : {"CleanButton", "RepairButton", "DestroyButton"})
			if (BaseNode* button = shownButton(name); button && (alerted || std::string(name) == "DestroyButton"))
			{
				click(button, "press");
				break;
			}
		if (b->getWorkCode() != GBuildingNode::WORK_NONE)
			note("a work runs on " + nameOf(b) + ", under an arrow's picture");
		return true;
	}

	// A click at a point of a shown arrow's picture, or by its tip, where another control lies for the
	// player (a tab under the arrow at the button beside it), most of all a thing a steering may take for
	// bare ground (a building at work, a list's item, a control that takes no press); now and then at any
	// point of it.
	bool clickAnArrowsPicture()
	{
		if (rng() % 3 == 0 && startAWorkUnderAnArrow() && !playing())
			return true;
		std::vector<core::vector2df> over, missed, any;
		for (BaseNode* arrow : shownArrows())
		{
			BaseNode* pointed = pointedBy(arrow);
			core::rectf reach = GTutorialArrowClicks::pictureOf(arrow);
			const core::vector2df tip = GTutorialArrowClicks::tipOf(arrow);
			const f32 r = GTutorialArrowClicks::TIP_REACH;
			reach.addInternalPoint(tip - core::vector2df(r, r));
			reach.addInternalPoint(tip + core::vector2df(r, r));
			for (f32 y = std::ceil(reach.UpperLeftCorner.Y); y <= reach.LowerRightCorner.Y; y += 4.f)
				for (f32 x = std::ceil(reach.UpperLeftCorner.X); x <= reach.LowerRightCorner.X; x += 4.f)
				{
					const core::vector2df point(x, y);
					if (!GTutorialArrowClicks::isOnArrow(arrow, point) || onSkip(core::vector3df(x, y, 0.f)))
						continue;
					any.push_back(point);
					ControlNode* taker = takerAt(point);
					if (takesItsOwnPress(taker) && !ofTheTutorial(taker) && !(pointed && within(taker, pointed)))
						over.push_back(point);
					const BaseNode* thing = thingSeenAt(point);
					if (thing && isEasilyMissed(thing) && !(pointed && related(thing, pointed)))
						missed.push_back(point);
				}
		}
		std::vector<core::vector2df>& from = !missed.empty() && rng() % 2 == 0 ? missed
			: !over.empty() && rng() % 4 != 0                                  ? over
																			   : any;
		if (from.empty())
			return false;
		clickAt(pick(from), "click on an arrow");
		return true;
	}

	// Under a box the player chooses an empty place of theirs and opens one of its build lists, and half
	// the time presses OK at once: the hints after the box find the place chosen and the list open.
	bool openAListUnderTheBox()
	{
		if (!playing() || !hint()->messageBox)
			return false;
		std::vector<GBuildingNode*> places;
		core::vector2df point;
		for (GBuildingNode* b : buildings())
			if (isPlace(b) && b->isOwnedByThePlayer() && b->getWorkCode() == GBuildingNode::WORK_NONE &&
				freePointOf(device, b, controller.get(), point))
				places.push_back(b);
		if (places.empty() || !click(pick(places), "to look at its lists, click") || !onTop())
			return !places.empty();
		std::vector<BaseNode*> tabs;
		for (const char* name : {"HotelsButton", "JoysButton", "FactoriesButton"})
			if (BaseNode* tab = shownButton(name))
				tabs.push_back(tab);
		if (tabs.empty() || !click(pick(tabs), "press") || !playing() || !hint()->messageBox || rng() % 2)
			return true;
		BaseNode* ok = controller->getWindow() ? controller->getWindow()->findChildByNameId(id("Button"), 1) : nullptr;
		if (ok && ok->isShownInTree())
			click(ok, "press");
		return true;
	}

	// An empty place of the player's, no work on it, that a click reaches and that is not among those tried;
	// null for none.
	GBuildingNode* untriedPlaceOfThePlayers(const std::set<const GBuildingNode*>& tried)
	{
		core::vector2df point;
		for (GBuildingNode* b : buildings())
			if (isPlace(b) && b->isOwnedByThePlayer() && b->getWorkCode() == GBuildingNode::WORK_NONE &&
				!tried.count(b) && freePointOf(device, b, controller.get(), point))
				return b;
		return nullptr;
	}

	// Under the greeting the player demolishes a building of theirs and builds on every empty place they
	// can afford, the cheapest first: the hints after the box find no place empty but the one being
	// cleared, and what the tutorial would build is not built.
	bool fillThePlacesUnderTheGreeting()
	{
		if (!playing() || current() != 0 || !hint()->messageBox)
			return false;
		note("the player fills the places");
		std::vector<GBuildingNode*> standing;
		core::vector2df point;
		for (GBuildingNode* b : buildings())
			if (b->isOwnedByThePlayer() && !isPlace(b) && b->getWorkCode() == GBuildingNode::WORK_NONE &&
				freePointOf(device, b, controller.get(), point))
				standing.push_back(b);
		if (!standing.empty() && click(pick(standing), "to demolish it, click") && onTop())
			if (BaseNode* destroy = shownButton("DestroyButton"))
				click(destroy, "press");
		std::set<const GBuildingNode*> tried;
		for (u32 n = 0; n < 6 && onTop(); ++n)
		{
			GBuildingNode* place = untriedPlaceOfThePlayers(tried);
			if (!place)
				break;
			tried.insert(place);
			buildTheCheapest(place, false);
		}
		return true;
	}

	// Help, the pause menu and the level's own pages, under whatever hint shows.
	bool pressALevelButton()
	{
		std::vector<BaseNode*> shown;
		for (const char* name : {"HelpButton", "GoalsButton", "MenuButton", "Tab4Button", "Tab5Button", "Tab8Button"})
			if (BaseNode* button = shownButton(name))
				shown.push_back(button);
		return !shown.empty() && click(pick(shown), "press");
	}

	// Under a tip the player answers what the street asks, or does away with it: cleans, repairs or
	// demolishes a building of theirs that waits, collects a letter.
	bool answerUnderATip()
	{
		if (!playing() || !hint()->tip)
			return false;
		std::vector<GBuildingNode*> waiting;
		core::vector2df point;
		for (GBuildingNode* b : buildings())
			if ((level->hasMoneyLetter(b) ||
					(b->isOwnedByThePlayer() &&
						(b->getAlert() == GBuildingNode::ALERT_DIRTY ||
							b->getAlert() == GBuildingNode::ALERT_BROKEN))) &&
				freePointOf(device, b, controller.get(), point))
				waiting.push_back(b);
		if (waiting.empty())
			return false;
		GBuildingNode* b = pick(waiting);
		const bool letter = level->hasMoneyLetter(b);
		const bool dirty = b->getAlert() == GBuildingNode::ALERT_DIRTY;
		if (!click(b, letter ? "to collect its letter, click" : "to answer it, click") || letter || !onTop())
			return true;
		const char* answer = rng() % 2 ? "DestroyButton" : dirty ? "CleanButton" : "RepairButton";
		if (BaseNode* button = shownButton(answer))
			click(button, "press");
		return true;
	}

	// The player puts an empty place of theirs up for sale and builds on it.
	bool buildOnAPlaceForSale()
	{
		std::vector<GBuildingNode*> places;
		core::vector2df point;
		for (GBuildingNode* b : buildings())
			if (isPlace(b) && b->isOwnedByThePlayer() && b->getWorkCode() == GBuildingNode::WORK_NONE &&
				freePointOf(device, b, controller.get(), point))
				places.push_back(b);
		if (places.empty())
			return false;
		GBuildingNode* place = pick(places);
		if (!place->isForSale())
		{
			if (!click(place, "to sell it, click") || !onTop())
				return true;
			if (BaseNode* sell = shownButton("SellButton"))
				click(sell, "press");
		}
		if (!onTop() || !place->isForSale())
			return true;
		buildTheCheapest(place);
		if (place->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION && place->isForSale())
			builtForSale.emplace_back(place);
		return true;
	}

	// The player is left short under whatever hint shows, through the level's own API as the debug keys
	// do: money below every price, no materials, no worker free (every one at work, with training out of
	// the money's reach or not, or none at all), every building that earns sold, a breakdown forced on a
	// building of theirs (the selected one half the time), a buyer's bid for one of theirs taken or
	// declined, a load or a training on its way.
	bool leaveThePlayerShort()
	{
		GLevelEconomy& economy = level->getEconomy();
		std::vector<GBuildingNode*> own, earning;
		core::vector2df point;
		for (GBuildingNode* b : buildings())
			if (b->isOwnedByThePlayer() && !isPlace(b) && b->getWorkCode() == GBuildingNode::WORK_NONE)
			{
				own.push_back(b);
				if (b->isWorking())
					earning.push_back(b);
			}
		// Under a tip of dirt or breakdowns, half the time more of what it tells of.
		const u32 shortage = hint() && tellsOfAnswers(*hint()) && rng() % 2 ? 4 : rng() % 9;
		switch (shortage)
		{
		case 0:
			note("the player's money falls below every price");
			economy.setMoney(static_cast<f32>(rng() % 2 ? 0 : 900));
			break;
		case 1:
			// Run out, or run low: below what one building's repair takes and above another's.
			if (rng() % 2)
			{
				note("the player's materials run out");
				economy.setMaterials(0.f);
			}
			else
			{
				economy.setMaterials(static_cast<f32>(1 + rng() % 9));
				note("the player's materials run low");
			}
			break;
		case 2:
			switch (rng() % 3)
			{
			case 0:
				note("no worker of the player's is free, and none is left");
				economy.setWorkers(0, 0);
				break;
			case 1:
				return setTheWorkersAtWork();
			default:
			{
				if (!setTheWorkersAtWork())
					return false;
				const auto& offers = level->getLevelConfiguration()->getWorkersOffers();
				if (offers.empty())
					return true;
				note("no training is within the player's money");
				economy.setMoney(std::min(economy.getMoney(), offers[0]->price - 1.f));
				break;
			}
			}
			break;
		case 7:
		case 8:
		{
			const bool workers = rng() % 2;
			const auto& offers = workers ? level->getLevelConfiguration()->getWorkersOffers()
										 : level->getLevelConfiguration()->getMaterialsOffers();
			if (offers.empty() || (workers ? level->isWorkersTrainingPending() : level->isMaterialsDeliveryPending()))
				return false;
			// Paid for as a player who had the money would, leaving them what they had.
			const f32 money = economy.getMoney();
			economy.setMoney(money + offers[0]->price * 2.f);
			const bool ordered = workers ? level->buyWorkers(offers[0].get()) : level->buyMaterials(offers[0].get());
			economy.setMoney(money);
			if (!ordered)
				return false;
			note(workers ? "a training of the player's is on its way" : "a load of the player's is on its way");
			break;
		}
		case 3:
			if (earning.empty())
				return false;
			note("every building of the player's that earns is sold");
			for (GBuildingNode* b : earning)
				level->sellBuilding(b);
			break;
		case 4:
		{
			// A breakdown, or dirt where it can be cleaned, on one building or on up to three at once, the
			// selected one first half the time.
			const bool dirt = rng() % 3 == 0;
			// Under a tip of what it brings, always on several.
			const u32 count = (hint() && tellsOfAnswers(*hint()) ? 2 : 1) + rng() % 2;
			std::vector<GBuildingNode*> takers;
			for (GBuildingNode* b : earning)
				if (!dirt || (b->getType() && b->getType()->ServeAreaIncomeBonus > 0.f))
					takers.push_back(b);
			GBuildingNode* selected = level->getSelectedBuilding();
			if (std::find(takers.begin(), takers.end(), selected) != takers.end() && rng() % 2)
				std::swap(*std::find(takers.begin(), takers.end(), selected), takers.front());
			else if (!takers.empty())
				std::swap(takers[rng() % takers.size()], takers.front());
			std::string raised;
			u32 taken = 0;
			for (GBuildingNode* b : takers)
				if (taken < count && (dirt ? raiseDirt(b) : raiseBreakdown(b)))
				{
					raised += (taken++ ? ", " : "") + nameOf(b);
				}
			if (!taken)
				return false;
			note(std::string(dirt ? "dirt is forced on " : "a breakdown is forced on ") + raised);
			// Half the time with several, the materials the cheapest answer of theirs takes and no more: one
			// can be answered now, another perhaps not.
			f32 cheapest = -1.f, dearest = -1.f;
			for (GBuildingNode* b : takers)
				if (b->getAlert() == (dirt ? GBuildingNode::ALERT_DIRTY : GBuildingNode::ALERT_BROKEN) &&
					b->getWorkCode() == GBuildingNode::WORK_NONE)
				{
					const f32 materials = answerNeedsOf(b).materials;
					cheapest = cheapest < 0.f ? materials : std::min(cheapest, materials);
					dearest = std::max(dearest, materials);
				}
			if (taken > 1 && cheapest < dearest && rng() % 2)
			{
				economy.setMaterials(cheapest);
				note("the player's materials are what the cheapest answer takes");
			}
			break;
		}
		default:
		{
			own.erase(std::remove_if(own.begin(), own.end(),
						  [&](GBuildingNode* b) { return !freePointOf(device, b, controller.get(), point); }),
				own.end());
			if (own.empty())
				return false;
			GBuildingNode* b = pick(own);
			b->setForSale(true);
			b->setBuyRequestActive(true);
			note("a buyer bids for " + nameOf(b));
			level->recalculate();
			play(100);
			if (!playing() || !click(b, "to answer the bid, click") || !onTop())
				return true;
			if (BaseNode* answer = shownButton(rng() % 2 ? "AcceptSellOfferButton" : "DeclineSellOfferButton"))
				click(answer, "press");
			return true;
		}
		}
		level->recalculate();
		play(100);
		return true;
	}

	// Every free worker of the player's set to a work that ends: a building of theirs demolished, or the
	// cheapest built on a place, while workers are free.
	bool setTheWorkersAtWork()
	{
		note("every free worker of the player's is set to work");
		std::set<const GBuildingNode*> tried;
		for (u32 tries = 0; tries < 6 && onTop() && level->getEconomy().getFreeWorkers() > 0; ++tries)
		{
			GBuildingNode* place = untriedPlaceOfThePlayers(tried);
			if (!place)
				break;
			tried.insert(place);
			buildTheCheapest(place);
		}
		return true;
	}

	// Closes what stands over the screen, as its own back button or Resume would.
	void closeTheScene()
	{
		SceneNode* top = activeScene();
		const std::string name = top ? top->getName().c_str() : "";
		note("close " + (name.empty() ? std::string("the panel over the screen") : name));
		if (top)
			top->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		for (u32 t = 0; t < 1000; t += 10)
			tick();
	}

	// ---------------------------------------------------------------------------------------------
	// Under a tip that shows nothing, what it waits for comes from the street: dirt to a working attraction
	// of the player's, a letter to a working hotel. Where the player has none, the obedient player makes
	// one work (keeps it off the market, declines a bid for it, answers what it waits for) or builds the
	// cheapest of its kind; short of money, it takes a bid for what it has for sale, answers what its other
	// buildings wait for, so that they earn, and, where nothing earns, puts one up for sale for what a
	// buyer brings; short of room, it demolishes one. False where nothing was done: then every page is
	// tried again at the next try, as what it offers changes with the money, the bids and the alerts.
	bool bringWhatTheTipWaitsFor(const SWalkedHint& shown)
	{
		withoutMeans = false;
		const bool dirt = shown.has("WaitDirty");
		if (!dirt && !shown.has("WaitLetter"))
			return false;
		const s32 kind = kindTheStreetComesTo(shown);
		std::vector<GBuildingNode*> working, idle, places, placesForSale, spares, bids;
		for (GBuildingNode* b : buildings())
		{
			if (!b->isOwnedByThePlayer() || b->getWorkCode() != GBuildingNode::WORK_NONE)
			{
				if (b->isOwnedByThePlayer() && b->getWorkCode() != GBuildingNode::WORK_DESTROY && !isPlace(b) &&
					b->getType() && b->getType()->Type == kind)
					idle.push_back(b);
				continue;
			}
			const bool ofKind = !isPlace(b) && b->getType() && b->getType()->Type == kind && b->getType()->Level > 0;
			if (ofKind && b->isWorking())
				working.push_back(b);
			else if (ofKind)
				idle.push_back(b);
			else if (isPlace(b))
				(b->isForSale() ? placesForSale : places).push_back(b);
			else if (b->isForSale() && b->isBuyRequestActive())
				bids.push_back(b);
			else if (!b->isForSale())
				spares.push_back(b);
		}
		if (!working.empty())
		{
			raise(SStreetEvent{dirt ? "Dirty" : "Letter", {}, {}}, pick(working));
			return true;
		}
		// A building whose page does not offer the button is not tried again this try.
		const auto pressOn = [&](GBuildingNode* b, const char* button, const char* why)
		{
			if (!click(b, std::string("obey: ") + why + ", click") || !onTop())
				return;
			BaseNode* shownButton = this->shownButton(button);
			if (shownButton && pressable(shownButton))
				click(shownButton, "obey: press");
			else if (!orderWhatIsShort())
				fruitless.insert(b);
		};
		// One going up or at work comes to work in a while; one whose answer its page does not offer
		// (nothing to pay it with) is as good as none.
		bool coming = false;
		for (GBuildingNode* b : idle)
		{
			const char* answer = b->isForSale() && b->isBuyRequestActive() ? "DeclineSellOfferButton"
				: b->isForSale()                                           ? "SellButton"
				: b->getAlert() == GBuildingNode::ALERT_BROKEN             ? "RepairButton"
				: b->getAlert() == GBuildingNode::ALERT_DIRTY              ? "CleanButton"
				: b->getAlert() == GBuildingNode::ALERT_UNFINISHED         ? "CustomServeButton"
				: GBuildingNode::isRequest(b->getAlert())                  ? "CustomServeButton"
																		   : nullptr;
			if (fruitless.count(b))
				continue;
			if (!answer)
			{
				coming = true;
				continue;
			}
			pressOn(b, answer, "for the street to come to it");
			return true;
		}
		if (coming)
			return false;
		for (GBuildingNode* b : bids)
			if (!fruitless.count(b))
			{
				pressOn(b, "AcceptSellOfferButton", "for the money it brings");
				return true;
			}
		// A place up for sale is built on once it is off the market.
		if (places.empty() && !placesForSale.empty())
		{
			pressOn(placesForSale.front(), "SellButton", "to build on it");
			return true;
		}
		if (!places.empty() && buildTheCheapest(places.front(), false, kind))
			return true;
		// Buildings that wait for an answer earn nothing meanwhile.
		spares.erase(std::remove_if(spares.begin(), spares.end(),
						 [&](const GBuildingNode* b) { return fruitless.count(b) != 0; }),
			spares.end());
		for (GBuildingNode* b : spares)
		{
			const char* answer = b->getAlert() == GBuildingNode::ALERT_BROKEN ? "RepairButton"
				: b->getAlert() == GBuildingNode::ALERT_DIRTY                 ? "CleanButton"
				: b->getAlert() == GBuildingNode::ALERT_UNFINISHED            ? "CustomServeButton"
				: GBuildingNode::isRequest(b->getAlert())                     ? "CustomServeButton"
																			  : nullptr;
			if (answer)
			{
				pressOn(b, answer, "for the money it earns");
				return true;
			}
		}
		// Where no money comes in, a buyer's for what the player can spare.
		if (level->getEconomy().getIncome() <= 0.f)
			for (GBuildingNode* b : spares)
				if (b->getPrice() > 0.f)
				{
					pressOn(b, "SellButton", "for the money a buyer brings, to sell it");
					return true;
				}
		// Short of room the player demolishes what it can spare.
		if (places.empty() && !spares.empty())
		{
			pressOn(spares.front(), "DestroyButton", "to make room");
			return true;
		}
		withoutMeans = true;
		fruitless.clear();
		return false;
	}

	// An answer short of materials or workers: the player orders a load, or a training, that their money
	// reaches, on the level's own pages; false where none is within it, or one is on its way already.
	bool orderWhatIsShort()
	{
		const GLevelEconomy& economy = level->getEconomy();
		const struct
		{
			const char* tab;
			const char* list;
			bool short_;
		} supplies[] = {{"Tab4Button", "BuyMaterialsList", !economy.isMaterialsDeliveryPending()},
			{"Tab5Button", "TrainWorkersList", !economy.isWorkersTrainingPending()}};
		for (const auto& supply : supplies)
		{
			BaseNode* tab = supply.short_ ? shownButton(supply.tab) : nullptr;
			if (!tab || !click(tab, "obey: for what the answer lacks, press") || !onTop())
				continue;
			for (const SItem& item : listItems())
				if (item.list->getName() == supply.list && item.list->isItemEnabled(item.item))
				{
					click(item.element, "obey: press");
					return true;
				}
		}
		return false;
	}

	// The kind of building the street brings what the tip waits for to: dirt to attractions, letters to
	// hotels.
	static s32 kindTheStreetComesTo(const SWalkedHint& shown) { return shown.has("WaitDirty") ? 2 : 0; }

	// Whether money will come in, as the screen shows it: a daily income, or a building of the player's
	// up for sale at a price, for which a buyer comes.
	bool somethingEarns() const
	{
		if (level->getEconomy().getIncome() > 0.f)
			return true;
		return anyBuilding([](const GBuildingNode* b)
			{ return b->isOwnedByThePlayer() && !isPlace(b) && b->isForSale() && b->getPrice() > 0.f; });
	}

	// Nothing the player has earns or brings what the tip waits for, and nothing will: the level is played
	// on to its end, won or over in its time, which ends the tutorial. A level whose clock has run its
	// time with the tutorial still waiting never ends.
	template <typename FWait>
	void playTheLevelOut(const SWalkedHint& shown, const FWait& waitASecond)
	{
		const s32 from = current();
		const std::string subject = shown.has("WaitDirty") ? "dirt" : "a letter";
		note("obey: nothing the player has earns or brings " + subject + ": " + owned() +
			"; the player plays the level on to its end");
		const u64 levelMs = static_cast<u64>(std::max(0, level->getLevelConfiguration()->getLevelTime())) * 1000u;
		for (u64 played = 0;
			 playing() && current() == from && level->getEconomy().getElapsedMs() < levelMs && played <= levelMs;
			 played += 1000)
			waitASecond("the player plays the level on to its end");
		if (!playing() || current() != from)
			return;
		stuck = true;
		fail("the level never ends", subject,
			"nothing the player has earns money or can bring " + subject +
				" for the tip that waits for it, and the level did not end in its time of " +
				std::to_string(levelMs / 1000) + " s: it can never end, and the tutorial waits on; the player has " +
				owned());
	}

	// The obedient player: from the state the random play left, presses the box's OK, clicks at the tip
	// of an arrow at what takes a press, waits where the box's line says to, presses what the line names
	// where no arrow shows, and presses what the text names under a hint without arrows of its own. The next hint must
	// come within a bounded time of play and number of presses; a hint that shows nothing and waits for the street may
	// wait longer.
	void obey()
	{
		const s32 from = current();
		note("an obedient player plays on from here");
		++obeyed;
		fruitless.clear();
		if (wanderedUnder == from)
			++offPath[exploring][from];
		u32 spent = 0, presses = 0, waited = 0, streetWait = 0;
		size_t waitNote = 0;
		static constexpr u32 PLAYER_REACTION_MS = 600;
		// One line in the steps for a run of waits.
		const auto waitASecond = [&](const std::string& why)
		{
			if (waitNote != steps.size())
			{
				note("");
				waitNote = steps.size();
				waited = 0;
			}
			waited += 1000;
			steps.back() =
				std::to_string(steps.size()) + ". obey: wait " + std::to_string(waited / 1000) + " s, as " + why;
			play(1000);
			spent += 1000;
		};
		while (playing() && current() == from)
		{
			const SWalkedHint& shown = *hint();
			// A seed whose obedient player is stuck plays no more: every later one would wait as long.
			if (spent >= (shown.text.empty() ? OBEDIENT_STREET_MS : OBEDIENT_MS) || presses >= OBEDIENT_PRESSES)
			{
				stuck = true;
				return fail("stuck", "",
					"an obedient player did not reach the next hint in " + std::to_string(spent / 1000) +
						" s of play and " + std::to_string(presses) + " presses" +
						(shown.has("WaitDirty") ? ", the street's dirt never came; the player has " + owned()
								: shown.has("WaitLetter")
								? ", the street's letter never came; the player has " + owned()
								: "; the player has " + owned()));
			}
			if (shown.messageBox)
			{
				BaseNode* ok =
					controller->getWindow() ? controller->getWindow()->findChildByNameId(id("Button"), 1) : nullptr;
				if (!ok || !ok->isShownInTree() || !click(ok, "obey: press"))
					return fail("no OK", "", "the message box shows no OK a click reaches");
				++presses;
				spent += 600;
				continue;
			}
			std::vector<std::pair<BaseNode*, BaseNode*>> arrows = usableArrows();
			if (!arrows.empty())
			{
				const auto chosen = pick(arrows);
				const std::string what = nameOf(chosen.second);
				const std::string name = chosen.second->getName().c_str();
				const core::vector2df tip = tipOf(chosen.first);
				// The player goes to the tip and sees what lies there before pressing it: no one presses a
				// thing in the same instant it appears (a button a finished work brings under the pointer).
				const core::vector2df spot(std::floor(tip.X), std::floor(tip.Y));
				device->postEvent(
					adoptRef(new CEventInputMouseMove(static_cast<s32>(spot.X), static_cast<s32>(spot.Y))).get());
				const ControlNode* atTip = takerAt(spot);
				u32 steady = 0;
				for (u32 t = 0; t < 3000 && steady < PLAYER_REACTION_MS && playing() && current() == from; t += 10)
				{
					tick();
					const ControlNode* now = takerAt(spot);
					steady = now == atTip ? steady + 10 : 0;
					atTip = now;
				}
				spent += PLAYER_REACTION_MS;
				// What the player looked at may have gone meanwhile: the arrows as they stand now lead.
				const auto now = usableArrows();
				if (!playing() || current() != from || std::find(now.begin(), now.end(), chosen) == now.end() ||
					tipOf(chosen.first) != tip)
					continue;
				const SClick clicked = clickAt(core::vector2df(std::floor(tip.X), std::floor(tip.Y)),
					"obey: click at the tip of the arrow on " + what, true);
				++presses;
				spent += 600;
				if (!clicked.reached)
				{
					fail("a click at an arrow's tip misses", name,
						"a click at the tip of the arrow on " + what + ", at " +
							std::to_string(static_cast<s32>(tip.X)) + ";" + std::to_string(static_cast<s32>(tip.Y)) +
							", did not reach it" + (clicked.missed ? " (the miss sound played)" : ""));
					// The player clicks further into what the arrow shows.
					if (playing() && current() == from && chosen.second->isShownInTree())
						click(chosen.second, "obey: click further into");
				}
				continue;
			}
			const wchar_t* line = controller->getWayLine();
			if (const SWayLineKind* kind = wayLineKind(line))
			{
				// Told to play on, the player waits: the hint goes on in a while.
				if (kind->playsOn)
				{
					waitASecond(std::string("the box's line ") + kind->key + " says to play on meanwhile");
					continue;
				}
				if (BaseNode* named = namedButton(*kind))
				{
					click(named, std::string("obey: press, as the box's line ") + kind->key + " names it,");
					++presses;
					spent += 600;
					continue;
				}
				if (!kind->saysWait)
					return fail("no way", kind->key,
						std::string("the box's line ") + kind->key +
							" asks to follow an arrow, and none shows at what takes a press");
				waitASecond(std::string("the box's line ") + kind->key + " says");
				continue;
			}
			if (!shown.waitsForPress())
			{
				// A tip that shows nothing waits for the street's dirt or letter, which may have stopped
				// coming: after a while the street brings one, as its events do, where one can come.
				if (shown.text.empty())
				{
					streetWait += 1000;
					if (streetWait >= STREET_PATIENCE_MS && streetWait % 5000 == 0)
					{
						if (bringWhatTheTipWaitsFor(shown))
							continue;
						// Short of what brings it, the player plays on while money comes in, and tries again.
						if (withoutMeans && !playedOn)
						{
							playedOn = true;
							note("obey: nothing the player has brings what the tip waits for yet: " + owned());
						}
						if (withoutMeans && !somethingEarns())
							return playTheLevelOut(shown, waitASecond);
					}
				}
				waitASecond("the hint waits for the street or the clock");
				continue;
			}
			if (!shown.arrows)
				if (BaseNode* target = this->target(shown))
					if (pressable(target) && click(target, "obey: as the text says, press"))
					{
						++presses;
						spent += 600;
						continue;
					}
			// Nothing is held back while no way shows (the box asks for an empty place while a demolition
			// clears one): the way comes with it.
			if (!heldBackPress())
			{
				waitASecond("nothing is held back, and no way shows yet");
				continue;
			}
			return fail("no way", "",
				"nothing shows the way to the hint's target: no arrow at what takes a press, and no line");
		}
	}

	void takeAStep()
	{
		if (!onTop())
			return closeTheScene();
		// How often each step comes: what the screen offers, and the tutorial now and then.
		enum EStep
		{
			CLICK_BUILDING,
			CLICK_ANYWHERE,
			PRESS_BUTTON,
			PRESS_ITEM,
			DEED,
			HOVER,
			ENTER,
			ESCAPE,
			RAISE,
			WAIT,
			FOLLOW_ARROW,
			OBEY,
			ON_AN_ARROW,
			LIST_UNDER_A_BOX,
			LEVEL_BUTTON,
			ANSWER_UNDER_A_TIP,
			BUILD_ON_A_PLACE_FOR_SALE,
			FILL_THE_PLACES,
			POOR,
			STEP_KINDS
		};
		// Under a message box the player does more of their own before OK: a box holds nothing back. Under
		// a tip they answer what it tells of as often as not.
		static const u32 running[STEP_KINDS] = {11, 9, 12, 7, 11, 5, 3, 2, 5, 7, 7, OBEY_WEIGHT, 6, 0, 4, 0, 2, 0, 5};
		static const u32 underABox[STEP_KINDS] = {11, 9, 8, 7, 20, 5, 2, 2, 5, 5, 6, 7, 5, 8, 4, 0, 3, 4, 3};
		u32 weights[STEP_KINDS];
		std::copy(std::begin(running), std::end(running), weights);
		if (hint()->messageBox)
			std::copy(std::begin(underABox), std::end(underABox), weights);
		if (hint()->tip && hint()->messageBox)
			weights[ANSWER_UNDER_A_TIP] = 80;
		// Under a tip of dirt or breakdowns the street brings more of what it tells of, to several at once.
		if (tellsOfAnswers(*hint()))
			weights[POOR] = 60;
		u32 total = 0;
		for (const u32 weight : weights)
			total += weight;
		for (u32 tries = 0; tries < 8; ++tries)
		{
			u32 draw = rng() % total;
			u32 kind = 0;
			while (draw >= weights[kind])
				draw -= weights[kind++];
			switch (kind)
			{
			case CLICK_BUILDING:
				if (clickABuilding())
					return;
				break;
			case CLICK_ANYWHERE:
				if (clickAnywhere())
					return;
				break;
			case PRESS_BUTTON:
				if (pressAButton())
					return;
				break;
			case PRESS_ITEM:
				if (pressAnItem())
					return;
				break;
			case DEED:
				if (buildHintAhead() && rng() % 5 == 0 && setTheWorkersToWork())
					return;
				if (doADeed())
					return;
				break;
			case HOVER:
				hover();
				return;
			case ENTER:
				note("Enter");
				return key(KEY_RETURN);
			case ESCAPE:
				note("Escape");
				return key(KEY_ESCAPE);
			case RAISE:
				if (raiseAnAlert())
					return;
				break;
			case WAIT:
			{
				static const u32 waits[] = {1000, 3000, 10000, 30000};
				const u32 ms = waits[rng() % 4];
				note("wait " + std::to_string(ms / 1000) + " s");
				return play(ms);
			}
			case FOLLOW_ARROW:
			{
				std::vector<std::pair<BaseNode*, BaseNode*>> arrows = usableArrows();
				if (!arrows.empty() && click(pick(arrows).second, "press where the arrow points:"))
					return;
				break;
			}
			case ON_AN_ARROW:
				if (clickAnArrowsPicture())
					return;
				break;
			case LIST_UNDER_A_BOX:
				if (openAListUnderTheBox())
					return;
				break;
			case LEVEL_BUTTON:
				if (pressALevelButton())
					return;
				break;
			case ANSWER_UNDER_A_TIP:
				if (answerUnderATip())
					return;
				break;
			case BUILD_ON_A_PLACE_FOR_SALE:
				if (buildOnAPlaceForSale())
					return;
				break;
			case FILL_THE_PLACES:
				if (fillThePlacesUnderTheGreeting())
					return;
				break;
			case POOR:
				if (leaveThePlayerShort())
					return;
				break;
			default:
				return obey();
			}
		}
		note("wait 1 s");
		play(1000);
	}

	// ---------------------------------------------------------------------------------------------
	// What holds after every step.

	// What an arrow points at shows and can be pressed, or the box's line says why not.
	void checkArrows()
	{
		for (BaseNode* arrow : shownArrows())
		{
			BaseNode* pointed = pointedBy(arrow);
			if (!pointed)
				return fail("arrow at nothing", "", "an arrow points at nothing that shows");
			const wchar_t* line = controller->getWayLine();
			const SWayLineKind* kind = wayLineKind(line);
			if (!pressable(pointed) && !(kind && kind->explainsHeldTarget))
				return fail("arrow at what cannot be pressed", pointed->getName().c_str(),
					"the arrow points at " + nameOf(pointed) + ", which cannot be pressed, and " +
						(line ? "the box's line does not say why" : "no line says why"));
		}
	}

	// The tutorial is never stuck: under a hint that waits for a press while the street runs, the box's
	// line says what to wait for, or an arrow points at what takes a press; with no line, an arrow points
	// at what the hint waits to be pressed, as a press at the arrow's tip reaches it through the scene's
	// dispatch and the tutorial lets it through. Again is
	// the second look, a frame later: what the arrow points at may move after the tutorial's update.
	void checkWay(bool again = false)
	{
		const SWalkedHint& shown = *hint();
		if (shown.messageBox || shown.pausing || !shown.waitsForPress())
			return;
		// Where nothing is held back the player finds their own way (no place is empty yet for the arrow).
		if (!heldBackPress())
			return;
		if (const SWayLineKind* kind = wayLineKind(controller->getWayLine()))
		{
			if (kind->playsOn)
				return fail("held back under a line that says to play on", kind->key,
					std::string("the box's line ") + kind->key + " tells the player to play on, and a press of " +
						nameOf(heldBackPress()) + " is held back");
			if (!usableArrows().empty() || namedButton(*kind))
				return;
			return fail("no way", kind->key,
				std::string("the box's line ") + kind->key +
					" asks to follow an arrow, and none shows at what takes a press");
		}
		std::string seen;
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		for (const auto& pointed : controller->getPointedArrows())
		{
			BaseNode* taker = passedAtTip(pointed.first, pointed.second);
			if (taker && hintTakes(shown, taker))
				return;
			seen +=
				std::string(seen.empty() ? "" : "; ") + "one at " + (taker ? nameOf(taker) : "nothing it lets through");
		}
		if (!again)
		{
			const s32 was = current();
			tick();
			if (playing() && current() == was)
				checkWay(true);
			return;
		}
		fail("no arrow at what the hint takes", "",
			"the box shows the hint's own text, and no arrow points at what it waits to be pressed (" +
				(seen.empty() ? std::string("no arrow shows") : seen) + ")");
	}

	// A node of the screen (a building, a button, a list's element) a press of which the shown hint would
	// hold back, were it to land now, as the tutorial answers for it; null where it holds none back.
	BaseNode* heldBackPress() const
	{
		for (BaseNode* node : pressables())
			if (controller->holdsBackPressOf(node))
				return node;
		return nullptr;
	}

	// What a press at the shown arrow's tip reaches through the scene's dispatch (its hit test, and the
	// steering of a press on an arrow over bare ground to what the arrow points at), as the thing the
	// player reads there, where the tutorial lets that press through; null where it reaches nothing, or
	// the tutorial would hold it back.
	BaseNode* passedAtTip(const BaseNode* arrow, BaseNode* target) const
	{
		BaseNode* root = activeScene();
		BaseNode* thing = GTutorialArrowClicks::thingOf(GTutorialArrowClicks::reachedAtTip(root, arrow, target), root);
		return thing && !controller->holdsBackPressOf(thing) ? thing : nullptr;
	}

	// No dead end: while the tutorial would hold back a press of anything on the screen, an arrow shows
	// whose press at its tip, through the scene's dispatch, the tutorial lets through. No line counts, not
	// even one that names a wait, nor the hint's own text: while the way waits, every press goes through.
	// Asked of the scene and the tutorial, whatever state led there. Again is the second look, a frame
	// later: the tutorial's update may follow a change the step made.
	void checkNoDeadEnd(bool again = false)
	{
		BaseNode* held = heldBackPress();
		if (!held)
			return;
		const SWayLineKind* kind = wayLineKind(controller->getWayLine());
		const SWalkedHint& shown = *hint();
		std::string seen;
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		for (const auto& pointed : controller->getPointedArrows())
		{
			if (passedAtTip(pointed.first, pointed.second))
				return;
			const core::vector2df tip = tipOf(pointed.first);
			seen += std::string(seen.empty() ? "" : "; ") + "one at " + std::to_string(static_cast<s32>(tip.X)) + ";" +
				std::to_string(static_cast<s32>(tip.Y));
		}
		if (!again)
		{
			const s32 was = current();
			tick();
			if (playing() && current() == was)
				checkNoDeadEnd(true);
			return;
		}
		fail("dead end", shortText(shown.text) + (kind ? std::string(" ") + kind->key : ""),
			"the hint holds back a press of " + nameOf(held) + ", and the screen shows " +
				(kind ? std::string("the line ") + kind->key : std::string("no line")) +
				" and no arrow whose press at its tip goes through (" +
				(seen.empty() ? std::string("no arrow shows") : seen) + ")");
	}

	// The building whose answer (a repair, a cleaning, guests served) the hint's step waits for, whatever page
	// shows: for a tip of dirt or breakdowns, the one of those that show what it tells of the explorer judges it
	// leads to; else the selected one where it waits for one, else the building a tip tells of, or the one an
	// earlier box chose for the step; null for none.
	const GBuildingNode* answeringBuilding() const
	{
		const auto waits = [](const GBuildingNode* b)
		{
			const s32 alert = b ? b->getAlert() : GBuildingNode::ALERT_NONE;
			return b && b->isOwnedByThePlayer() && b->getWorkCode() == GBuildingNode::WORK_NONE &&
				(alert == GBuildingNode::ALERT_BROKEN || alert == GBuildingNode::ALERT_DIRTY ||
					alert == GBuildingNode::ALERT_UNFINISHED || GBuildingNode::isRequest(alert));
		};
		const GBuildingNode* selected = level->getSelectedBuilding();
		const SWalkedHint* shown = hint();
		if (shown && tellsOfAnswers(*shown))
			return tipSubject(*shown);
		if (shown && shown->tip)
		{
			const auto tellsOf = [&](const GBuildingNode* b)
			{ return waits(b) && (shown->tellsOfAlert(b->getAlert()) || b->getAlert() == GBuildingNode::ALERT_DIRTY); };
			if (tellsOf(selected))
				return selected;
			for (const GBuildingNode* b : buildings())
				if (tellsOf(b))
					return b;
			return nullptr;
		}
		if (const GBuildingNode* chosen = shown ? chosenBefore(current()) : nullptr)
			return waits(chosen) ? chosen : waits(selected) ? selected : nullptr;
		return waits(selected) ? selected : nullptr;
	}
	// The building an earlier box than the hint at the index asked to click by its place's name, the latest;
	// null for none.
	GBuildingNode* chosenBefore(s32 index) const
	{
		for (s32 k = index - 1; k >= 0; --k)
			for (const std::string& name : hints[static_cast<u32>(k)].names("ControlPress", "Controls"))
				if (GBuildingNode* chosen = building(name.c_str()))
					return chosen;
		return nullptr;
	}

	// Whether the box's words are the line's text with "#p" the name of a building of the player's that waits
	// for an answer (a repair, a cleaning, guests served): a line about an answer names its building.
	bool namesAWaitingBuilding(const std::string& shown, const std::string& line,
		const GBuildingNode* only = nullptr) const
	{
		const auto& texts = shippedTexts();
		const auto said = texts.find(keyOf(line));
		const size_t at = said == texts.end() ? std::string::npos : said->second.find("#p");
		if (at == std::string::npos)
			return false;
		for (const GBuildingNode* b : buildings())
		{
			const s32 alert = b->getAlert();
			const auto name = b->getType() ? texts.find(keyOf(b->getType()->DisplayName.c_str())) : texts.end();
			if ((!only || b == only) && b->isOwnedByThePlayer() && alert != GBuildingNode::ALERT_NONE &&
				name != texts.end() && shown == std::string(said->second).replace(at, 2, name->second))
				return true;
		}
		return false;
	}

	// What the box says holds: a line about work while that work runs on the selected building, about
	// what the answer lacks while it lacks it; a hint's own text about the workers' building while they
	// build.
	// Looks are taken a frame apart, up to three: the level may change after the tutorial's update of a
	// frame (a worker back from a work, which reaches the tutorial by the level's message a frame after
	// its work has ended), and the box's line follows at its next update.
	void checkLine(u32 look = 1)
	{
		const SWayLineKind* kind = wayLineKind(controller->getWayLine());
		const GLevelEconomy& economy = level->getEconomy();
		// The answer lines speak of the building the step waits for, whatever page shows.
		const GBuildingNode* answering = kind ? answeringBuilding() : nullptr;
		const GBuildingNode* selected = answering ? answering : level->getSelectedBuilding();
		if (kind)
		{
			const std::string key = kind->key;
			const s32 work = selected ? selected->getWorkCode() : GBuildingNode::WORK_NONE;
			const bool serving = work == GBuildingNode::WORK_SERVE || work == GBuildingNode::WORK_FEATURE ||
				(selected && dynamic_cast<const GServeProgressWork*>(selected->getWork()));
			const GBuildingConfiguration* type = selected ? selected->getType() : nullptr;
			const GLevelConfiguration* configuration = level->getLevelConfiguration();
			const s32 alert = selected ? selected->getAlert() : GBuildingNode::ALERT_NONE;
			const s32 workersNeeded = !type ? 0
				: alert == GBuildingNode::ALERT_BROKEN || alert == GBuildingNode::ALERT_DIRTY
				? type->getRepairWorkersCost(configuration)
				: alert == GBuildingNode::ALERT_UNFINISHED ? type->getBuildWorkersCost(configuration)
														   : 0;
			const f32 materialsNeeded = !type ? 0.f
				: alert == GBuildingNode::ALERT_BROKEN || alert == GBuildingNode::ALERT_DIRTY
				? type->getRepairMaterialsCost(configuration)
				: alert == GBuildingNode::ALERT_UNFINISHED ? type->getBuildMaterialsCost(configuration)
														   : 0.f;
			// What the step the line speaks of takes: the answer its building waits for, or the target's type.
			const SStepNeeds answerNeeds = answerNeedsOf(answering);
			const GBuildingConfiguration* stepType = tutorialOn() ? stepTypeOf(current()) : nullptr;
			const SStepNeeds stepNeeds = answering ? answerNeeds : stepType ? buildNeedsOf(stepType) : SStepNeeds();
			const bool weighed = answering || stepType;
			// What a tip of dirt or breakdowns leads to, judged over every building that shows what it tells of.
			const EJudgedReach tipReach = hint() && tellsOfAnswers(*hint()) ? judgeReach(current()) : UNWEIGHED;
			static const std::set<std::string> lackLines = {"Tutorial_AnswerLacksMaterials", "Tutorial_MaterialsComing",
				"Tutorial_AnswerLacksWorkers", "Tutorial_AnswerAwaitsWorkers", "Tutorial_TrainWorkers",
				"Tutorial_PlayOnMaterials", "Tutorial_PlayOnWorkers", "Tutorial_PlayOnMaterialsMoney",
				"Tutorial_PlayOnWorkersMoney", "Tutorial_PlayOnWorkersTraining", "Tutorial_PlayOnMaterialsLoad",
				"Tutorial_PlayOnRepairMaterials", "Tutorial_PlayOnRepairWorkers", "Tutorial_PlayOnAnswerMaterials",
				"Tutorial_PlayOnAnswerWorkers"};
			std::string wrong;
			if (tipReach == IN_REACH && lackLines.count(key))
				wrong = "a building the tip tells of can be answered now";
			else if (tipReach == TO_GET && kind->playsOn)
				wrong = "a load or a training within the money brings the answer to a building the tip tells of";
			else if (key == "Tutorial_WorkFirst" && (work == GBuildingNode::WORK_NONE || serving))
				wrong = "no work of the workers runs on the selected building";
			else if (key == "Tutorial_ServeFirst" && !serving)
				wrong = "no guests are being served at the selected building";
			else if (key == "Tutorial_MaterialsComing" &&
				(!economy.isMaterialsDeliveryPending() || economy.getMaterials() >= materialsNeeded ||
					economy.getMaterials() + economy.getOrderedMaterials() < materialsNeeded))
				wrong = "no load of materials that brings what the selected building's answer waits for is on its way";
			else if (key == "Tutorial_AnswerLacksMaterials" &&
				(economy.isMaterialsDeliveryPending() || economy.getMaterials() >= materialsNeeded))
				wrong = "the selected building's answer has the materials it needs, or they are on their way";
			else if (key == "Tutorial_AnswerLacksWorkers" && economy.getFreeWorkers() >= workersNeeded)
				wrong = "the selected building's answer has the free workers it needs";
			else if (key == "Tutorial_AnswerLacksServer" &&
				!anyBuilding(
					[&](const GBuildingNode* b)
					{
						return b->isOwnedByThePlayer() && GBuildingNode::isRequest(b->getAlert()) &&
							b->getWorkCode() == GBuildingNode::WORK_NONE && !level->canStartCustomServe(b);
					}))
				wrong = "nothing waits for a server, or one can serve it";
			else if (key == "Tutorial_TargetMaterialsComing" &&
				(!economy.isMaterialsDeliveryPending() ||
					(stepType &&
						economy.getMaterials() + economy.getOrderedMaterials() < buildNeedsOf(stepType).materials)))
				wrong = "no load of materials that brings enough is on its way";
			// Once they come: only where the training on its way brings enough free workers.
			else if (key == "Tutorial_WorkersComing" &&
				(!economy.isWorkersTrainingPending() ||
					(stepType &&
						economy.getFreeWorkers() + economy.getOrderedWorkers() < buildNeedsOf(stepType).workers)))
				wrong = "no training that brings enough free workers is on its way";
			else if (key == "Tutorial_PlaceClearing" &&
				(anyBuilding(
					 [](const GBuildingNode* b) {
						 return b->isVisible() && b->isOwnedByThePlayer() && isPlace(b) &&
							 b->getWorkCode() == GBuildingNode::WORK_NONE;
					 }) ||
					!anyBuilding([](const GBuildingNode* b)
						{ return b->isOwnedByThePlayer() && b->getWorkCode() == GBuildingNode::WORK_DESTROY; })))
				wrong = "an empty place of the player's is there to click, or no demolition of theirs runs";
			else if ((key == "Tutorial_AnswerBid" || key == "Tutorial_AnswerBidPlace") &&
				!(selected && selected->isOwnedByThePlayer() && selected->isBuyRequestActive()))
				wrong = "no buyer bids for the selected building";
			else if (key == "Tutorial_AnswerBid" && isPlace(selected))
				wrong = "the selected building the buyer bids for is a place";
			else if (key == "Tutorial_AnswerBidPlace" && !isPlace(selected))
				wrong = "the selected building the buyer bids for is no place";
			else if (weighed &&
				(((key == "Tutorial_PlayOnMaterials" || key == "Tutorial_PlayOnRepairMaterials" ||
					  key == "Tutorial_PlayOnAnswerMaterials") &&
					 offersEnough(false, stepNeeds)) ||
					((key == "Tutorial_PlayOnWorkers" || key == "Tutorial_PlayOnRepairWorkers" ||
						 key == "Tutorial_PlayOnAnswerWorkers") &&
						offersEnough(true, stepNeeds))))
				wrong = "the level offers what brings enough of what is lacking within the player's money";
			else if ((key == "Tutorial_PlayOnMaterialsMoney" && !offersAny("BuyMaterialsList")) ||
				(key == "Tutorial_PlayOnWorkersMoney" && !offersAny("TrainWorkersList")))
				wrong = "the level's page offers nothing within the player's money";
			else if (key == "Tutorial_TrainWorkers" && !offersAny("TrainWorkersList"))
				wrong = "no training is within the player's money";
			else if ((key == "Tutorial_PlayOnRepairMaterials" || key == "Tutorial_PlayOnRepairWorkers") &&
				(!answering || answering->getAlert() != GBuildingNode::ALERT_BROKEN) &&
				// A tip of breakdowns tells of any broken building of the player's, whatever else is selected.
				!(hint()->tip &&
					anyBuilding(
						[](const GBuildingNode* b)
						{
							return b->isOwnedByThePlayer() && b->getAlert() == GBuildingNode::ALERT_BROKEN &&
								b->getWorkCode() == GBuildingNode::WORK_NONE;
						})))
				wrong = "no building the step waits for is broken";
			else if (key == "Tutorial_PlayOnWorkersTraining" && !economy.isWorkersTrainingPending())
				wrong = "no training is on its way";
			else if (key == "Tutorial_PlayOnMaterialsLoad" && !economy.isMaterialsDeliveryPending())
				wrong = "no load is on its way";
			else if ((key == "Tutorial_AnswerAwaitsWorkers" || key == "Tutorial_TargetAwaitsWorkers") && weighed &&
				offersEnough(true, stepNeeds))
				wrong = "a training that brings enough is within the player's money, and the line does not offer it";
			else if (key == "Tutorial_TargetOnSale" &&
				!(selected && selected->isOwnedByThePlayer() && selected->isForSale()))
				wrong = "the selected building is not the player's up for sale";
			// What the build list's item the hint waits for takes, against what the player has.
			else if (const GBuildingConfiguration* wanted = buildTarget(*hint()))
			{
				const bool money = wanted->Cost > economy.getMoney();
				const bool materials = wanted->getBuildMaterialsCost(configuration) > economy.getMaterials();
				const bool workers = wanted->getBuildWorkersCost(configuration) > economy.getFreeWorkers();
				if (key == "Tutorial_TargetCannotYet" && !money && (materials || workers))
					wrong = std::string("the build list's item takes no more money than the player has, and lacks ") +
						(workers ? "workers" : "materials");
				else if (key == "Tutorial_TargetLacksWorkers" && !workers)
					wrong = "the build list's item has the free workers it needs";
				else if ((key == "Tutorial_TargetLacksMaterials" || key == "Tutorial_TargetMaterialsComing") &&
					!materials)
					wrong = "the build list's item has the materials it needs";
			}
			if (!wrong.empty() && look < 3)
			{
				advance(10);
				return checkLine(look + 1);
			}
			if (!wrong.empty())
				fail("a line that does not fit", key, "the box's line " + key + " shows, but " + wrong);
		}
		// The end of a work reaches the tutorial by the level's message, a frame after the building's work
		// has changed: the box may say the workers build for two frames after they stopped.
		const auto building = [](const GBuildingNode* b)
		{ return b->isOwnedByThePlayer() && b->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION; };
		const s32 was = current();
		for (u32 frame = 0; playing() && current() == was && !controller->getWayLine() &&
			 hint()->has("BuildingCompleted") && !anyBuilding(building);
			 ++frame)
		{
			if (frame == 2)
			{
				fail("a line that does not fit", shortText(hint()->text),
					"the box says the workers build, but no building of the player's is being built");
				break;
			}
			tick();
		}
		// A hint that began with its building selected asks for what is done while that holds.
		if (selectedWhenShown && selectedInSight() == selectedWhenShown)
			fail("asks for what is done", typeNameOf(selectedWhenShown),
				"the hint asks for a press on " + nameOf(selectedWhenShown) +
					", which was selected already when it came");
	}

	// The list of the name offers an item the player can take, shown or not: a load, a training within
	// their money.
	bool offersAny(const char* name)
	{
		const ListNode* list = nodeCast<ListNode>(named(name));
		for (u32 i = 0; list && i < list->getItemCount(); ++i)
			if (list->isItemEnabled(i))
				return true;
		return false;
	}

	// The building type of the build list's item the hint waits for; null for any other target.
	const GBuildingConfiguration* buildTarget(const SWalkedHint& shown) const
	{
		for (const auto& action : shown.actions)
			if (action.first == "ListItemPress")
			{
				const ListNode* list =
					nodeCast<ListNode>(screen->findChildByNameId(id(action.second.at("List").c_str()), -1));
				const s32 item = std::atoi(action.second.at("Indices").c_str());
				if (list && item >= 0 && static_cast<u32>(item) < list->getItemCount())
					return dynamic_cast<const GBuildingConfiguration*>(list->getItemObject(static_cast<u32>(item)));
			}
		return nullptr;
	}

	// No box covers a building or place of the player's, one the street offers for sale, or one the
	// box's text names.
	// A look is retaken a frame later, up to three, where the line names another building than the one the
	// explorer judges a tip leads to: the street may change after the tutorial's update of a frame.
	void checkBox(u32 look = 1)
	{
		BaseNode* window = controller->getWindow();
		if (!window || !window->isShownInTree())
			return;
		// The box's words are the way's line, or the hint's own text without one: never what an earlier
		// way or hint left there.
		if (const TextNode* words = nodeCast<TextNode>(window->findChildByNameId(id("Text"), 0)))
			if (words->isShownInTree())
			{
				const wchar_t* line = controller->getWayLine();
				const std::string shown = core::stringc(words->getText()).c_str();
				// In place of the way-back line, a hint's own words for the way back where it has them.
				const std::string lineText = line ? std::string(core::stringc(line).c_str()) : std::string();
				const std::string meant = !line                                             ? hint()->text
					: keyOf(lineText) == "Tutorial_WayBack" && !hint()->wayBackText.empty() ? hint()->wayBackText
																							: lineText;
				// Without a line, a hint may word itself for the page the player already has open: only
				// while a building of the player's of the kinds it speaks of is selected.
				const GBuildingNode* selected = level->getSelectedBuilding();
				const auto& about = hint()->about;
				const bool pageShown = !line && !hint()->pageShownText.empty() && selected &&
					selected->isOwnedByThePlayer() && selected->getWorkCode() != GBuildingNode::WORK_CONSTRUCTION &&
					selected->getWorkCode() != GBuildingNode::WORK_DESTROY &&
					std::find(about.begin(), about.end(), typeNameOf(selected)) != about.end();
				// A tip that asks to select its building and press a control there: while the panel of a
				// building of the player's that shows what it tells of shows that control, enabled, it asks
				// only for the control, never for the building the player has selected.
				const ControlNode* control = !line && hint()->tip && !hint()->pageShownControl.empty() && selected &&
						selected->isOwnedByThePlayer() && hint()->tellsOfAlert(selected->getAlert())
					? nodeCast<ControlNode>(shownOnScreen(hint()->pageShownControl.c_str()))
					: nullptr;
				if (control && control->isShownInTree() && control->isEnabled() && shown != hint()->pageShownText)
					fail("box asks for the building selected", shown,
						"the box reads " + shown + " with " + hint()->pageShownControl + " showing on the panel");
				else if (shown != meant && !(pageShown && shown == hint()->pageShownText) &&
					!(control && shown == hint()->pageShownText) && !namesAWaitingBuilding(shown, lineText))
					fail("box's words left behind", shown, "the box reads " + shown + " where the way says " + meant);
				// A tip of dirt or breakdowns speaks of the building it leads to: of those that show what it tells
				// of, the one the explorer judges nearest within reach, the first in the street among equals.
				else if (line && tellsOfAnswers(*hint()) && namesAWaitingBuilding(shown, lineText) &&
					!namesAWaitingBuilding(shown, lineText, tipSubject(*hint())))
				{
					if (look < 3)
					{
						advance(10);
						return checkBox(look + 1);
					}
					const GBuildingNode* judged = tipSubject(*hint());
					fail("a tip's line names another building", shown,
						"the box reads " + shown + " where the explorer judges the tip leads to " +
							(judged ? nameOf(judged) : std::string("no building")));
				}
			}
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		core::rectf box;
		bool any = false;
		for (const BaseNode* part : levelservices::items(window->getChildren()))
			collectDrawn(part, box, any);
		if (!any)
			return;
		const auto& texts = shippedTexts();
		const auto said = texts.find(keyOf(hint()->text));
		const std::string text = said == texts.end() ? "" : lowered(said->second);
		for (GBuildingNode* b : buildings())
		{
			const bool toBuy = std::find(forSale.begin(), forSale.end(), b->getName().c_str()) != forSale.end();
			const auto name = b->getType() ? texts.find(keyOf(b->getType()->DisplayName.c_str())) : texts.end();
			const bool named =
				name != texts.end() && !name->second.empty() && text.find(lowered(name->second)) != std::string::npos;
			if (!b->isOwnedByThePlayer() && !toBuy && !named)
				continue;
			const core::rectf area = drawnArea(b);
			if (overlap(box, area))
				fail("box over a building", std::string(b->getName().c_str()) + " " + typeNameOf(b),
					"the box at " + describe(box) + " covers " + nameOf(b) +
						(toBuy ? ", which the street offers for sale," : "") +
						(named ? ", which its text names," : "") + " at " + describe(area));
		}
	}

	// Whether the step of the hint can be taken now, judged from the level alone: the step's price in money,
	// materials and workers against what the player has, and what is on its way.
	enum EJudgedReach
	{
		// No step the explorer weighs: a tab, a box's OK, a tip with nothing to answer, guests' requests.
		UNWEIGHED,
		IN_REACH,
		// A load or a training within the money brings it.
		TO_GET,
		// A load, a training or busy workers bring it, or a work on its building ends.
		COMING,
		// Nothing within reach brings it.
		OUT_OF_REACH
	};
	static const char* reachName(EJudgedReach reach)
	{
		const char* const names[] = {"unweighed", "within reach", "to get", "on its way", "out of reach"};
		return names[reach];
	}
	// What a step takes: its price, which what brings the rest must leave the player, its materials and its free
	// workers.
	struct SStepNeeds
	{
		f32 money = 0.f;
		f32 materials = 0.f;
		s32 workers = 0;
	};
	// What the answer to the building's breakdown, dirt or unfinished work takes.
	SStepNeeds answerNeedsOf(const GBuildingNode* b) const
	{
		const GLevelConfiguration* configuration = level->getLevelConfiguration();
		const GBuildingConfiguration* type = b ? b->getType() : nullptr;
		SStepNeeds needs;
		const s32 alert = b ? b->getAlert() : GBuildingNode::ALERT_NONE;
		if (type && (alert == GBuildingNode::ALERT_BROKEN || alert == GBuildingNode::ALERT_DIRTY))
		{
			needs.materials = type->getRepairMaterialsCost(configuration);
			needs.workers = type->getRepairWorkersCost(configuration);
		}
		else if (type && alert == GBuildingNode::ALERT_UNFINISHED)
		{
			needs.materials = type->getBuildMaterialsCost(configuration);
			needs.workers = type->getBuildWorkersCost(configuration);
		}
		return needs;
	}
	SStepNeeds buildNeedsOf(const GBuildingConfiguration* type) const
	{
		const GLevelConfiguration* configuration = level->getLevelConfiguration();
		SStepNeeds needs;
		needs.money = static_cast<f32>(type->Cost);
		needs.materials = type->getBuildMaterialsCost(configuration);
		needs.workers = type->getBuildWorkersCost(configuration);
		return needs;
	}
	// Whether the level offers a load (or a training) the money reaches that leaves the step's money and brings
	// enough: once it has come, the materials (or the free workers) the step takes are there. One order of a kind
	// at a time.
	bool offersEnough(bool workers, const SStepNeeds& needs) const
	{
		const GLevelEconomy& economy = level->getEconomy();
		if (workers ? economy.isWorkersTrainingPending() : economy.isMaterialsDeliveryPending())
			return false;
		const GLevelConfiguration* configuration = level->getLevelConfiguration();
		const auto& offers = workers ? configuration->getWorkersOffers() : configuration->getMaterialsOffers();
		for (u32 i = 0; i < offers.size(); ++i)
		{
			const GPurchaseOffer* offer = offers[i].get();
			const bool enough = workers
				? static_cast<f32>(economy.getFreeWorkers()) + offer->amount >= static_cast<f32>(needs.workers)
				: economy.getMaterials() + offer->amount >= needs.materials;
			if (enough && level->getChargedPrice(offer, workers) + needs.money <= economy.getMoney())
				return true;
		}
		return false;
	}
	// The reach of a step that takes what is given, against what the player has and what is on its way.
	EJudgedReach reachOfNeeds(const SStepNeeds& needs) const
	{
		const GLevelEconomy& economy = level->getEconomy();
		if (needs.money > economy.getMoney())
			return OUT_OF_REACH;
		if (needs.materials > economy.getMaterials())
		{
			if (economy.isMaterialsDeliveryPending())
				return needs.materials <= economy.getMaterials() + economy.getOrderedMaterials() ? COMING
																								 : OUT_OF_REACH;
			return offersEnough(false, needs) ? TO_GET : OUT_OF_REACH;
		}
		if (needs.workers > economy.getFreeWorkers())
		{
			const bool training = economy.isWorkersTrainingPending();
			if (needs.workers <= economy.getAllWorkers() + (training ? economy.getOrderedWorkers() : 0))
				return COMING;
			return offersEnough(true, needs) ? TO_GET : OUT_OF_REACH;
		}
		return IN_REACH;
	}
	static s32 rankOf(EJudgedReach reach)
	{
		const s32 ranks[] = {0, 4, 3, 2, 1};
		return ranks[reach];
	}
	// The tip's step is the answer on a building of the player's that shows dirt or a breakdown.
	static bool tellsOfAnswers(const SWalkedHint& shown)
	{
		return shown.tip && (shown.pageShownControl == "CleanButton" || shown.pageShownControl == "RepairButton");
	}
	// The building a tip whose step is an answer on a building of the player's (a cleaning, a repair) leads to,
	// judged by the explorer over every building that shows what it tells of: the first in the street's order
	// whose answer is within reach, else to get, else on its way, else the first; the selected one before the
	// others where it can be answered now. Null for none; an answer running is none.
	const GBuildingNode* tipSubject(const SWalkedHint& shown, EJudgedReach* reach = nullptr) const
	{
		const bool dirt = shown.pageShownControl == "CleanButton";
		const GBuildingNode* selected = level->getSelectedBuilding();
		const GBuildingNode* best = nullptr;
		EJudgedReach bestReach = UNWEIGHED;
		for (const GBuildingNode* b : buildings())
		{
			if (!b->isOwnedByThePlayer() || b->getWorkCode() != GBuildingNode::WORK_NONE ||
				!(dirt ? b->getAlert() == GBuildingNode::ALERT_DIRTY
					   : shown.tellsOfBreakdowns && b->getAlert() == GBuildingNode::ALERT_BROKEN))
				continue;
			const EJudgedReach judged = reachOfNeeds(answerNeedsOf(b));
			if (!best || rankOf(judged) > rankOf(bestReach) ||
				(b == selected && judged == IN_REACH && bestReach == IN_REACH))
			{
				best = b;
				bestReach = judged;
			}
		}
		if (reach)
			*reach = bestReach;
		return best;
	}
	// The building type the step of the hint at the index gets the player: the build list's item's, or the next
	// level's of the building an earlier box chose for its Upgrade; null for none.
	const GBuildingConfiguration* stepTypeOf(s32 index) const
	{
		const SWalkedHint& shown = hints[static_cast<u32>(index)];
		if (const GBuildingConfiguration* type = buildTarget(shown))
			return type;
		const std::vector<std::string> pressed = shown.names("ControlPress", "Controls");
		const GBuildingNode* chosen =
			std::find(pressed.begin(), pressed.end(), "UpgradeButton") != pressed.end() ? chosenBefore(index) : nullptr;
		return chosen && chosen->getType() && chosen->getType()->NextLevelName != -1
			? level->getBuildingsConfiguration()->getBuilding(chosen->getType()->NextLevelName)
			: nullptr;
	}
	EJudgedReach judgeReach(s32 index) const
	{
		if (index < 0 || index >= static_cast<s32>(hints.size()))
			return UNWEIGHED;
		const SWalkedHint& shown = hints[static_cast<u32>(index)];
		// A tip's step is the answer on any of the buildings that show what it tells of: the best of theirs.
		if (shown.tip && !shown.pageShownControl.empty())
		{
			EJudgedReach reach = UNWEIGHED;
			return tipSubject(shown, &reach) ? reach : UNWEIGHED;
		}
		const GBuildingNode* answering = nullptr;
		const GBuildingConfiguration* type = buildTarget(shown);
		// An attraction stands once a level: one standing or going up is no step to weigh.
		if (type && type->Type == 1)
			for (GBuildingNode* b : buildings())
				if (b->isOwnedByThePlayer() && b->getType() && b->getType()->Name == type->Name)
					return UNWEIGHED;
		const std::vector<std::string> pressed = shown.names("ControlPress", "Controls");
		if (std::find(pressed.begin(), pressed.end(), "UpgradeButton") != pressed.end())
		{
			// The building an earlier box asked to click by its place's name.
			GBuildingNode* chosen = chosenBefore(index);
			if (!chosen || !chosen->isOwnedByThePlayer() || !chosen->getType() ||
				chosen->getType()->NextLevelName == -1 || chosen->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION ||
				chosen->getWorkCode() == GBuildingNode::WORK_DESTROY)
				return UNWEIGHED;
			// A work on it ends by itself; guests' requests are the level's to judge.
			if (chosen->getWorkCode() != GBuildingNode::WORK_NONE)
				return COMING;
			if (GBuildingNode::isRequest(chosen->getAlert()))
				return UNWEIGHED;
			if (chosen->getAlert() == GBuildingNode::ALERT_BROKEN)
				answering = chosen;
			else
				type = stepTypeOf(index);
		}
		if (!answering && !type)
			return UNWEIGHED;
		return reachOfNeeds(answering ? answerNeedsOf(answering) : buildNeedsOf(type));
	}

	// The step judged from the level, whatever page shows. A box that holds the clock lets it run while what
	// the step needs is on its way or out of reach. A hint whose step nothing within reach brings goes on
	// within REACH_BOUND_MS of level time counted while it is so, from the first such moment, and anew only
	// once the step is within reach. No hint goes on by itself while its step is within reach, to get, or on
	// its way: once it has gone, the step is still as it was.
	void checkReach()
	{
		const s32 now = current();
		const u32 levelMs = level->getEconomy().getElapsedMs();
		if (now != reachHint)
		{
			const EJudgedReach after = judgeReach(reachHint);
			// Judged where one hint went on: the last ending is that hint's.
			if (now == reachHint + 1 && controller->getLastEnding() == WAY_LOST && reachHint >= 0 &&
				lastReach != UNWEIGHED && lastReach != OUT_OF_REACH && after != UNWEIGHED && after != OUT_OF_REACH)
				fail("went on with its step in reach", reachName(after),
					"hint " + std::to_string(reachHint) + " went on by itself while its step was " + reachName(after),
					reachHint);
			reachHint = now;
			outOfReachMs = 0;
			lastReach = UNWEIGHED;
			reachAtMs = levelMs;
		}
		if (!tutorialOn())
			return;
		const EJudgedReach reach = judgeReach(now);
		if (lastReach == OUT_OF_REACH && levelMs > reachAtMs)
			outOfReachMs += levelMs - reachAtMs;
		if (reach == IN_REACH)
			outOfReachMs = 0;
		lastReach = reach;
		reachAtMs = levelMs;
		if (outOfReachMs > REACH_BOUND_MS)
			fail("stood out of reach", reachName(reach),
				"the hint stood " + std::to_string(outOfReachMs / 1000) +
					" s of level time with its step out of reach and nothing on its way to bring it");
		const BaseNode* window = controller->getWindow();
		if ((reach == COMING || reach == OUT_OF_REACH) && onTop() && level->isPaused() && window &&
			window->isShownInTree())
			fail("a wait under a held clock", reachName(reach),
				std::string("the box holds the clock while its step is ") + reachName(reach));
	}

	// The checks that hold whenever the screen shows the tutorial.
	void checkScreen()
	{
		if (!playing())
			return;
		checkArrows();
		checkReach();
		checkNoDeadEnd();
		if (!playing())
			return;
		checkWay();
		checkLine();
		checkBox();
	}

	// The places the level's street may put up for sale to the player, from its events.
	std::vector<std::string> placesForSale() const
	{
		std::vector<std::string> out;
		for (const SStreetEvent& event : streetEvents)
			if (event.kind == "Sell")
				for (GBuildingNode* b : buildings())
				{
					const std::string place = b->getName().c_str();
					const bool listed =
						(event.places.empty() ||
							std::find(event.places.begin(), event.places.end(), place) != event.places.end()) &&
						(event.types.empty() ||
							std::find(event.types.begin(), event.types.end(), typeNameOf(b)) != event.types.end());
					if (listed && !b->isOwnedByThePlayer() && !isPlace(b))
						out.push_back(place);
				}
		return out;
	}

	// Plays the seed on its level: its steps and the faults it met, each with the steps that led to it.
	SPlayed explore(u32 seed)
	{
		const SExploredLevel& explored = LEVELS[(seed - 1) % 3];
		playFresh(seed);
		loadShippedTutorial(explored.name, explored.index, "explored" + std::to_string(++runs), hints, controller,
			true);
		if (HasFatalFailure())
			return {};
		rng.seed(seed);
		streetEvents = streetEventsOf(explored.name);
		forSale = placesForSale();
		steps.clear();
		faults.clear();
		watched = current();
		selectedWhenShown = nullptr;
		reachHint = current();
		lastReach = UNWEIGHED;
		reachAtMs = 0;
		outOfReachMs = 0;
		ticksWithWhatTheTipWaitsFor = 0;
		framesAgainstTheBox = 0;
		alertSeenUnderTip = false;
		framesAfterTheAnswer = 0;
		namedNodes.clear();
		builtForSale.clear();
		exploring = explored.name;
		wanderedUnder = -1;
		withoutMeans = playedOn = stuck = false;
		checkScreen();
		for (u32 n = 0; n < STEPS_PER_SEED && tutorialOn() && !levelOver() && !stuck; ++n)
		{
			const s32 before = current();
			const u32 obeyedBefore = obeyed;
			takeAStep();
			// The player has left the tutorial's path under this hint: an obedient player from here starts off it.
			if (obeyed == obeyedBefore && current() == before)
				wanderedUnder = before;
			if (current() != before && !steps.empty())
				steps.back() += tutorialOn() ? "  -> hint " + std::to_string(current()) + " " + shortText(hint()->text)
											 : "  -> the tutorial is over";
			checkScreen();
		}
		// From wherever the play left it, the obedient player takes the tutorial to its end.
		for (s32 before = -1; playing() && current() != before && !stuck;)
		{
			if (!onTop())
				closeTheScene();
			before = current();
			obey();
			if (current() != before && !steps.empty())
				steps.back() += tutorialOn() ? "  -> hint " + std::to_string(current()) + " " + shortText(hint()->text)
											 : "  -> the tutorial is over";
			checkScreen();
		}
		// A won level takes the tutorial with it, once the screen has heard of the win.
		if (levelOver())
		{
			for (u32 t = 0; t < 20 && tutorialOn(); ++t)
				tick();
			if (tutorialOn())
				fail("the tutorial outlives the level", shortText(hint()->text),
					"the level is won, and the tutorial still shows hint " + std::to_string(current()) + " " +
						shortText(hint()->text));
		}
		++reached[explored.name][tutorialOn() ? current() : static_cast<s32>(hints.size())];
		if (playedOn)
			playedOnSeeds[explored.name].push_back(seed);
		SPlayed played;
		played.steps = steps;
		for (const SFault& fault : faults)
		{
			SFinding finding{fault.signature, seed, std::string(explored.name) + ": " + fault.message, {}};
			finding.steps.assign(steps.begin(), steps.begin() + fault.step);
			played.findings.push_back(finding);
		}
		leaveTheLevel();
		return played;
	}

	// A seed plays the same alone as after others: a new player with no past, achievements afresh, the
	// pointer in one place, the device's receivers standing as they stood for the first seed, and every
	// random draw (the street's, the sounds', the particles') from the seed.
	void playFresh(u32 seed)
	{
		CProfileManager& profiles = CProfileManagerSingleton::Instance();
		while (profiles.getProfileCount() > 0)
			profiles.removeProfile(0);
		ASSERT_TRUE(profiles.addProfile(L"Ann"));
		profiles.setActiveProfile(0);
		player = profiles.getActiveProfile();
		game->getAchievements()->reset();
		trace.clear();
		// The pointer stays where the last seed left it, over what it hovered then.
		device->postEvent(adoptRef(new CEventInputMouseMove(0, 0)).get());
		advance(100);
		registerReceiversAnew();
		seedAsMade(CRandomGeneratorSingleton::Instance(), seed);
		// The level's own: the menu's traffic, which has moved since the game started, may draw from the
		// game's while the menu slides away under the screen.
		streetRandom = adoptRef(new CRandomGenerator);
		streetRandom->seed(seed);
		useRandom(streetRandom.get());
	}
	void useRandom(CRandomGenerator* random)
	{
		SceneManager* manager = game->getLevelSceneManager();
		SServices services = manager->getServices();
		services.random = random;
		manager->setServices(services);
	}

	// The device offers an event to receivers of one priority in the order its sort left them after
	// every registration since the program started (each scene a level opens registers its timers):
	// that order carries every level played before, and decides, say, whether the level's timers or
	// the screen's run first in an update. Each seed finds the receivers the first seed found, which
	// a level must not leave behind, registered anew in one order.
	void registerReceiversAnew()
	{
		std::vector<SRegistered> now;
		const core::array<CEventReceiver*> receivers = device->getEventReceivers();
		for (u32 i = 0; i < receivers.size(); ++i)
		{
			SRegistered entry{CRefHolder<CEventReceiver>(receivers[i]), 0};
			ASSERT_TRUE(device->getEventReceiverPriority(receivers[i], entry.priority));
			now.push_back(entry);
		}
		if (firstReceivers.empty())
			firstReceivers = now;
		const auto among = [](const std::vector<SRegistered>& list, const CEventReceiver* receiver)
		{
			return std::any_of(list.begin(), list.end(),
				[&](const SRegistered& entry) { return entry.receiver.get() == receiver; });
		};
		const auto kindOf = [](const SRegistered& entry)
		{
			const CEventReceiver& receiver = *entry.receiver;
			return std::string(" ") + typeid(receiver).name();
		};
		std::string left, gone;
		for (const SRegistered& entry : now)
			if (!among(firstReceivers, entry.receiver.get()))
				left += kindOf(entry);
		for (const SRegistered& entry : firstReceivers)
			if (!among(now, entry.receiver.get()))
				gone += kindOf(entry);
		ASSERT_TRUE(left.empty() && gone.empty())
			<< "the device's receivers are not those the first seed found: left registered by a level" << left
			<< "; gone" << gone;
		for (const SRegistered& entry : now)
			device->removeEventReceiver(entry.receiver.get());
		for (const SRegistered& entry : firstReceivers)
			ASSERT_TRUE(device->addEventReceiver(entry.receiver.get(), entry.priority));
	}

	// Back to the menu from whatever shows (the pause menu, the results, the screen), the level left
	// as the pause menu's Main menu leaves it.
	void leaveTheLevel()
	{
		leaveLevel(game.get(), sounds);
		for (u32 tries = 0; tries < 6 && activeScene() != menu; ++tries)
		{
			activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
			advance(1000);
		}
		if (activeScene() != menu)
		{
			game->getSceneManager()->setActiveScene(menu, -1);
			advance(1000);
		}
		ASSERT_EQ(menu, activeScene());
		screen = CRefHolder<GGamePlayScene>();
		level = CRefHolder<GGameLevelScene>();
		controller = CRefHolder<GTutorialController>();
		useRandom(&CRandomGeneratorSingleton::Instance());
	}

	void TearDown() override
	{
		firstReceivers.clear();
		TutorialScreen::TearDown();
	}

	struct SFault
	{
		std::string signature, message;
		u32 step;
	};
	std::mt19937 rng;
	std::vector<std::string> steps;
	std::vector<SFault> faults;
	std::vector<SStreetEvent> streetEvents;
	std::vector<std::string> forSale;
	CRefHolder<CRandomGenerator> streetRandom;
	struct SRegistered
	{
		CRefHolder<CEventReceiver> receiver;
		s32 priority;
	};
	// The device's receivers as the first seed found them, in the order they stood.
	std::vector<SRegistered> firstReceivers;
	// By level, how many seeds ended under each hint (the hint count: past the last).
	std::map<std::string, std::map<s32, u32>> reached;
	// The hint the watch last saw, and the building selected already when it came, which it asks to press.
	s32 watched = 0;
	const GBuildingNode* selectedWhenShown = nullptr;
	// The hint whose step the explorer last judged, how, at what level time, and how long it has been out of
	// reach with nothing on its way.
	static constexpr u32 REACH_BOUND_MS = 100000;
	s32 reachHint = -1;
	EJudgedReach lastReach = UNWEIGHED;
	u32 reachAtMs = 0;
	u32 outOfReachMs = 0;
	u32 ticksWithWhatTheTipWaitsFor = 0;
	u32 runs = 0;
	// The frames the shown box has asked for what is done, or spoken of what is not so.
	u32 framesAgainstTheBox = 0;
	bool alertSeenUnderTip = false;
	u32 framesAfterTheAnswer = 0;
	std::map<std::string, BaseNode*> namedNodes;
	// Buildings the player put up on a place for sale, until they stand or come off the market.
	std::vector<CRefHolder<GBuildingNode>> builtForSale;
	// The level played, the obedient players run, and the hint the random play last left the path under.
	std::string exploring;
	u32 obeyed = 0;
	// Buildings an obedient player found no use for in this try under a tip that shows nothing; whether
	// its last try found nothing to do; whether the seed has had the player play on so, short of what
	// brings what the tip waits for; whether an obedient player met a fault that ends the seed.
	std::set<const GBuildingNode*> fruitless;
	bool withoutMeans = false;
	bool playedOn = false;
	bool stuck = false;
	// By level, the seeds that had the player play on so.
	std::map<std::string, std::vector<u32>> playedOnSeeds;
	s32 wanderedUnder = -1;
	// By level, how many obedient players started under each hint after the random play had left the
	// tutorial's path there.
	std::map<std::string, std::map<s32, u32>> offPath;
};

// A generator that has drawn before, seeded as made, draws what a new one seeded alike draws.
TEST(TutorialExplorerRandom, SeedingAsMadeForgetsEveryEarlierDraw)
{
	const CRefHolder<CRandomGenerator> used = adoptRef(new CRandomGenerator);
	for (int i = 0; i < 5; ++i)
		used->nextUInt();
	const CRefHolder<CRandomGenerator> held(used.get());
	seedAsMade(*used, 7);
	const CRefHolder<CRandomGenerator> made = adoptRef(new CRandomGenerator);
	made->seed(7);
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_EQ(made->nextUInt(), used->nextUInt()) << "draw " << i;
		EXPECT_EQ(made->next(), used->next()) << "draw " << i;
	}
	EXPECT_EQ(2, used->getReferenceCount());
}

// Every line the box may show is one the explorer knows what it tells the player.
TEST(TutorialExplorerLines, KnowsEveryLineTheBoxMayShow)
{
	for (const wchar_t* line : GTutorialController::getWayLines())
		EXPECT_NE(nullptr, wayLineKind(line)) << core::stringc(line).c_str();
}

// A player who takes any choice the screen offers meets no press held back where an arrow points or
// under a hint that waits for none; no press that misses the control the scene puts under the pointer,
// arrow or no arrow over it, unless held back with the miss sound; no arrow at what cannot be pressed
// without the line that says why; no line that does not fit the state; with the hint's own text, an
// arrow at what the hint waits to be pressed; a way to the hint's target from wherever they are, which
// an obedient player follows to the next hint within a bounded time; no box that asks for what the
// screen shows done, or speaks of a building, dirt or a letter that is not there, for more than a frame;
// no box over a building or place of theirs, one the street offers or one the box names; no press where
// an arrow points that gives up a building of theirs, or that leaves the building it points at closed;
// no building put up on a place for sale that stays for sale; and a tutorial that ends only by its last
// hint, by a won level that takes it along, or by passing over a tip that waits for the street's dirt or
// letter where the player has no building the street brings it to; where the player has something that
// brings it, an obedient player gets there, and where nothing earns, the level ends in its time. A seed
// plays the same alone and after others.
TEST_F(TutorialExplorer, APlayerWhoTakesAnyChoiceIsNeverLeftWithoutAWayOrHiddenBuildings)
{
	// The seeds by what they found: what failed, under which hint, about what.
	std::map<std::string, std::vector<SFinding>> found;
	std::vector<test::SLogLine> firstFailure;
	const std::vector<u32> seeds = seedsToRun();
	SPlayed first;
	for (const u32 seed : seeds)
	{
		log->lines.clear();
		const SPlayed played = explore(seed);
		ASSERT_FALSE(HasFatalFailure()) << "seed " << seed;
		if (seed == seeds.front())
			first = played;
		for (const SFinding& finding : played.findings)
			found[finding.signature].push_back(finding);
		if (!played.findings.empty() && firstFailure.empty())
			firstFailure = log->lines;
		// One seed asked for: every step it took.
		if (seeds.size() == 1)
			for (const std::string& line : played.steps)
				std::printf("%s\n", line.c_str());
		// Every seed's steps, to set runs of the same seeds side by side.
		if (const char* record = std::getenv("QB_EXPLORER_RECORD"))
		{
			std::ofstream out(record, std::ios::app);
			for (const std::string& line : played.steps)
				out << "seed " << seed << ": " << line << "\n";
		}
	}
	// The first seed again, after the others: it plays as it did.
	if (seeds.size() > 1)
	{
		const SPlayed again = explore(seeds.front());
		ASSERT_FALSE(HasFatalFailure());
		size_t differ = 0;
		while (differ < first.steps.size() && differ < again.steps.size() && first.steps[differ] == again.steps[differ])
			++differ;
		EXPECT_TRUE(differ == first.steps.size() && differ == again.steps.size())
			<< "seed " << seeds.front() << " played differently after the others, from step " << differ + 1 << ": "
			<< (differ < first.steps.size() ? first.steps[differ] : "(none)") << " then, "
			<< (differ < again.steps.size() ? again.steps[differ] : "(none)") << " now";
	}
	// How far the seeds took each tutorial, and from where off its path an obedient player took it on.
	for (const auto& level : reached)
	{
		std::printf("%s, runs by the hint they ended under:", level.first.c_str());
		for (const auto& at : level.second)
			std::printf(" %d:%u", at.first, at.second);
		std::printf("\n%s, obedient players by the hint they took on from off the path:", level.first.c_str());
		for (const auto& at : offPath[level.first])
			std::printf(" %d:%u", at.first, at.second);
		if (!playedOnSeeds[level.first].empty())
		{
			std::printf("\n%s, seeds whose player played on, short of what brings what a tip waits for:",
				level.first.c_str());
			for (const u32 seed : playedOnSeeds[level.first])
				std::printf(" %u", seed);
		}
		std::printf("\n");
	}
	// The game's log of the first seed that failed, as the fixture prints it.
	log->lines = firstFailure;
	for (const auto& kind : found)
	{
		// The seed that shows it in the fewest steps, and the others that met it.
		const SFinding& shortest = *std::min_element(kind.second.begin(), kind.second.end(),
			[](const SFinding& a, const SFinding& b) { return a.steps.size() < b.steps.size(); });
		std::string report = kind.first + "\n  in " + std::to_string(kind.second.size()) + " seeds:";
		for (size_t i = 0; i < kind.second.size() && i < 30; ++i)
			report += " " + std::to_string(kind.second[i].seed);
		report += "\n  seed " + std::to_string(shortest.seed) + ", " + shortest.message + "\n  after the steps:\n";
		for (const std::string& line : shortest.steps)
			report += "    " + line + "\n";
		ADD_FAILURE() << report;
	}
}
} // namespace
