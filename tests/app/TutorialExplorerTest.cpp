// A player who plays the first levels' shipped tutorials as they please, not only as the arrows show:
// at every step they take, drawn from a seed, one of what the screen offers them (a click on any
// building or place, any shown button of the panel, a tab or a list's item, Enter or Escape, an alert
// the street raises, a wait) and, now and then, what the tutorial asks. After every step the explorer
// checks what such a player relies on; a failure names its seed and the numbered steps that led to it.
//
// A few seeds run by default. QB_EXPLORER_SEEDS=N runs seeds 1 to N, QB_EXPLORER_SEED=N seed N alone.

#include "GamePlayTestSupport.h"
#include "TextFitSupport.h"

#include "core/KeyCodes.h"
#include "level/scene/GLevelEconomy.h"
#include "platform/CRandomGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>

namespace
{
using namespace gameplaytest;
using textfit::describe;
using textfit::overlap;

// Seeds 1 to 6 play each level twice: the seed picks the level.
const u32 DEFAULT_SEEDS = 6;
// Steps a seed takes at most; the tutorial or the level ending ends it before.
const u32 STEPS_PER_SEED = 150;
// Presses that following the arrows from any state takes at most to the hint's target: back to the
// hint's building, a control an earlier hint had pressed on its page, the answer its building asks for
// first, the target.
const u32 PRESSES_TO_TARGET = 4;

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
	for (u32 seed = 1; seed <= numberFrom("QB_EXPLORER_SEEDS", DEFAULT_SEEDS); ++seed)
		seeds.push_back(seed);
	return seeds;
}

struct SExploredLevel
{
	const char* name;
	s32 index;
	// The buildings a box of the level tells the player to buy: level 2's points at the Concert Hall
	// and the inn by the road.
	std::vector<std::string> toBuy;
};
const SExploredLevel LEVELS[] = {
	{"level1", 0, {}},
	{"level2", 1, {"Place4", "Place7"}},
	{"level3", 2, {}},
};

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

// What the street of a level asks of the player, as its random events do: the kind (a sale offer, a
// breakdown, dirt, guests waiting, a letter), and the building types and places it comes to (any,
// where it names none). The explorer raises them in the events' place.
struct SStreetEvent
{
	std::string kind;
	std::vector<std::string> types, places;
};

std::vector<SStreetEvent> streetEventsOf(const std::string& levelName)
{
	std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/levels/" + levelName + "/LevelConfiguration.xml");
	const std::string text(std::istreambuf_iterator<char>(in), {});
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

// The key of a text as the echoing dictionary shows it, for the steps' list.
std::string shortText(const std::string& text)
{
	return text.empty() ? "(no box)" : text;
}

// A fault as one seed met it: what failed where, the level and state, and the steps that led to it.
struct SFinding
{
	std::string signature;
	u32 seed;
	std::string message;
	std::vector<std::string> steps;
};

class TutorialExplorer : public TutorialScreen
{
protected:
	void SetUp() override
	{
		TutorialScreen::SetUp();
		if (HasFatalFailure())
			return;
		// The cue a hint plays when it holds a press back, in place of the staged pack's.
		sounds->unregisterCue(id("ButtonMissed"));
		const CRefHolder<CSoundCue> cue = adoptRef(new CSoundCue(id("ButtonMissed")));
		cue->addSound(adoptRef(new soundtest::CScriptedSound("ButtonMissed", &trace)).get());
		cue->setGroupId(packGroupOf("ButtonMissed"));
		ASSERT_TRUE(sounds->registerCue(cue.get()));
	}

	// ---------------------------------------------------------------------------------------------
	// What the screen shows.

	s32 current() const { return controller->getCurrentHint(); }
	bool tutorialOn() const { return current() >= 0 && current() < static_cast<s32>(hints.size()); }
	const SWalkedHint* hint() const { return tutorialOn() ? &hints[static_cast<u32>(current())] : nullptr; }
	bool onTop() const { return activeScene() == screen.get(); }
	bool levelOver() const { return level->isLevelCompleted(); }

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

	// A point of the node in the window where the pointer reaches it: the node takes it there, and
	// nothing of the tutorial's (its box, its arrows) lies over it, unless the node is the box's own.
	bool pointToPress(BaseNode* node, core::vector2df& point) const
	{
		if (GBuildingNode* b = nodeCast<GBuildingNode>(node))
			return freePointOf(device, b, controller.get(), point);
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		BaseNode* window = controller->getWindow();
		BaseNode* arrows = controller->getArrowNode();
		const bool own = within(node, window);
		const core::vector3df& bounds = node->getBounds();
		for (f32 fy : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
			for (f32 fx : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
			{
				const core::vector2df in = windowPointOf(node, bounds.X * fx, bounds.Y * fy);
				const core::vector3df at(std::floor(in.X), std::floor(in.Y), 0.f);
				if (!node->hitTestSubtree(at))
					continue;
				if (!own && window && window->isShownInTree() && window->hitTestSubtree(at))
					continue;
				if (arrows && arrows->hitTestSubtree(at))
					continue;
				point = core::vector2df(at.X, at.Y);
				return true;
			}
		return false;
	}

	// What a shown arrow points at: the building, button or list element just past its tip (its
	// picture hangs back from the tip), the smallest where they nest; else the nearest beside its tip.
	BaseNode* pointedBy(BaseNode* arrow) const
	{
		const core::vector2df tip = windowPointOf(arrow, 0.f, 0.f);
		const core::vector2df past = windowPointOf(arrow, 0.f, 10.f);
		std::vector<BaseNode*> candidates;
		for (GBuildingNode* b : buildings())
			candidates.push_back(b);
		for (BaseNode* button : buttons())
			if (!ofTheTutorial(button))
				candidates.push_back(button);
		for (const SItem& item : listItems())
			candidates.push_back(item.element);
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

	bool pointedAt(const BaseNode* node) const
	{
		for (BaseNode* arrow : shownArrows())
			if (BaseNode* pointed = pointedBy(arrow))
				if (within(pointed, node) || within(node, pointed))
					return true;
		return false;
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
			return what + ")";
		}
		for (const SItem& item : listItems())
			if (item.element == node)
				return "item " + std::to_string(item.item) + " of " + item.list->getName().c_str();
		const std::string name = node->getName().c_str();
		return name.empty() ? "a nameless node" : name;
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
			<< static_cast<s64>(level->getEconomy().getMoney());
		for (BaseNode* arrow : shownArrows())
		{
			const core::vector2df tip = windowPointOf(arrow, 0.f, 0.f);
			BaseNode* pointed = pointedBy(arrow);
			out << ", an arrow at " << static_cast<s32>(tip.X) << ";" << static_cast<s32>(tip.Y) << " on "
				<< (pointed ? nameOf(pointed) : "nothing");
		}
		return out.str();
	}

	// ---------------------------------------------------------------------------------------------
	// The run's record.

	void note(const std::string& step) { steps.push_back(std::to_string(steps.size() + 1) + ". " + step); }
	// A fault, once a seed: what failed and where (the hint, what it is about), for the
	// report that groups the seeds by what they found; the step that met it; the state it was met in.
	void fail(const std::string& kind, const std::string& about, const std::string& what)
	{
		const SWalkedHint* shown = hint();
		const std::string signature = kind + " | " + (shown ? shortText(shown->text) : "no hint") + " | " + about;
		for (const SFault& fault : faults)
			if (fault.signature == signature)
				return;
		faults.push_back({signature, what + "\n    at: " + state(), static_cast<u32>(steps.size())});
		stop = true;
	}

	// ---------------------------------------------------------------------------------------------
	// The player's input, through the device.

	// Clicks the node where the pointer reaches it; false where nothing does. A press where an arrow
	// points, and any press under a hint that waits for none, is never held back.
	bool click(BaseNode* node, const std::string& why)
	{
		core::vector2df point;
		if (!pointToPress(node, point))
			return false;
		// An arrow at what cannot be pressed is a fault of its own (checkArrows).
		const bool pointed = pointedAt(node) && pressable(node);
		const std::string what = nameOf(node);
		note(why + " " + what + " at " + std::to_string(static_cast<s32>(point.X)) + ";" +
			std::to_string(static_cast<s32>(point.Y)) + (pointed ? ", where an arrow points" : ""));
		const int missed = plays("ButtonMissed");
		s32 hintAtPress = current();
		clickAtSpot(device, point);
		// The press look plays before a press counts: the hint it meets is the one shown then.
		for (u32 t = 0; t < 600; t += 10)
		{
			if (plays("ButtonMissed") == missed)
				hintAtPress = current();
			step(10);
		}
		if (plays("ButtonMissed") == missed)
			return true;
		const SWalkedHint* met = hintAtPress >= 0 && hintAtPress < static_cast<s32>(hints.size())
			? &hints[static_cast<u32>(hintAtPress)]
			: nullptr;
		// A hint that waits for a building to be built holds back its Abort, and only that.
		const bool mayHoldBack =
			met && (met->waitsForPress() || (met->has("BuildingCompleted") && node->getName() == "AbortButton"));
		if (pointed)
			fail("held back where an arrow points", node->getName().c_str(),
				"the press of " + what + ", where the tutorial's arrow points, was held back");
		else if (!mayHoldBack)
			fail("held back under a hint that waits for no press", node->getName().c_str(),
				"the press of " + what + " was held back under a hint that waits for no press");
		return true;
	}

	void key(u32 code)
	{
		device->postEvent(adoptRef(new CEventInputKeyDown(0, code, false, false)).get());
		step(10);
		device->postEvent(adoptRef(new CEventInputKeyUp(0, code, false, false)).get());
		advance(600);
	}

	void wait(u32 ms)
	{
		for (u32 t = 0; t < ms && !levelOver() && onTop(); t += 10)
			step(10);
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

	// What the level's street may ask of the player now: one of its events, on a building it comes to.
	bool raiseAnAlert()
	{
		std::vector<std::pair<const SStreetEvent*, GBuildingNode*>> offers;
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
		if (offers.empty())
			return false;
		const auto offer = pick(offers);
		const std::string& kind = offer.first->kind;
		GBuildingNode* b = offer.second;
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
		advance(100);
		return true;
	}

	// Does what the tutorial asks: the box's OK; under a hint that waits for a press, the presses
	// where its arrows point (or its target where the hint has no arrows) until the hint ends, which
	// takes a few; under one that waits for the street, the street.
	void followTheTutorial()
	{
		const s32 index = current();
		const SWalkedHint& shown = *hint();
		if (shown.messageBox)
		{
			BaseNode* ok =
				controller->getWindow() ? controller->getWindow()->findChildByNameId(id("Button"), 1) : nullptr;
			if (!ok || !ok->isShownInTree())
				return fail("no OK", "", "the message box shows no OK");
			if (!click(ok, "follow the tutorial: press"))
				return fail("no OK", "", "the message box's OK cannot be clicked");
			return;
		}
		if (!shown.waitsForPress())
		{
			if (shown.has("WaitDirty") || shown.has("WaitLetter"))
			{
				// The street's dirt or letter comes to a working building that waits for nothing.
				for (GBuildingNode* b : buildings())
					if (b->isOwnedByThePlayer() && b->isWorking() && b->getAlert() == GBuildingNode::ALERT_NONE &&
						!level->hasMoneyLetter(b))
					{
						note(std::string("follow the tutorial: the street raises ") +
							(shown.has("WaitDirty") ? "dirt" : "a letter") + " on " + nameOf(b));
						if (shown.has("WaitDirty") ? raiseDirt(b) : raiseLetter(b))
							break;
					}
				note("follow the tutorial: wait 1 s");
				return wait(1000);
			}
			note("follow the tutorial: wait for the hint to end");
			wait(130000);
			if (current() == index && onTop() && !levelOver())
				fail("no end", "", "the hint that waits for the street did not end in 130 s");
			return;
		}
		u32 presses = 0;
		for (u32 guard = 0; current() == index && onTop() && !levelOver() && !stop && guard < 10; ++guard)
		{
			if (presses == PRESSES_TO_TARGET)
				return fail("no way", "",
					"following the arrows did not reach the hint's target in " + std::to_string(PRESSES_TO_TARGET) +
						" presses");
			std::vector<BaseNode*> arrows = shownArrows();
			BaseNode* next = nullptr;
			if (!arrows.empty())
			{
				next = pointedBy(pick(arrows));
				if (!next)
					return fail("no way", "", "the arrow points at nothing that shows");
			}
			else if (!shown.arrows)
				next = target(shown);
			if (!next)
			{
				const GBuildingNode* selected = level->getSelectedBuilding();
				if (controller->getWayLine() && selected && selected->getWorkCode() != GBuildingNode::WORK_NONE)
				{
					note("follow the tutorial: wait for the work on " + nameOf(selected));
					wait(60000);
					continue;
				}
				return fail("no way", "", "nothing shows the way to the hint's target");
			}
			// The box's line says what comes first (money the income brings, a load on its way): the player
			// waits for it as the line asks.
			if (!pressable(next) && controller->getWayLine())
			{
				note("follow the tutorial: wait, as the box's line asks");
				return wait(60000);
			}
			if (!click(next, "follow the tutorial: press"))
				return fail("no way", next->getName().c_str(),
					nameOf(next) + ", which the tutorial points at, cannot be clicked");
			++presses;
		}
	}

	// Closes what stands over the screen, as its own back button or Resume would.
	void closeTheScene()
	{
		SceneNode* top = activeScene();
		const std::string name = top ? top->getName().c_str() : "";
		note("close " + (name.empty() ? std::string("the panel over the screen") : name));
		if (top)
			top->goBack(0, id("NavBackFrom"), id("NavBackTo"));
		advance(1000);
	}

	void takeAStep()
	{
		if (!onTop())
			return closeTheScene();
		// How often each step comes: what the screen offers, and the tutorial now and then.
		enum EStep
		{
			CLICK_BUILDING,
			PRESS_BUTTON,
			PRESS_ITEM,
			ENTER,
			ESCAPE,
			RAISE,
			WAIT,
			FOLLOW_ARROW,
			FOLLOW_TUTORIAL,
			STEP_KINDS
		};
		static const u32 weights[STEP_KINDS] = {22, 20, 10, 4, 3, 8, 10, 8, 15};
		for (u32 tries = 0; tries < 8; ++tries)
		{
			u32 draw = rng() % 100;
			u32 kind = 0;
			while (draw >= weights[kind])
				draw -= weights[kind++];
			switch (kind)
			{
			case CLICK_BUILDING:
				if (clickABuilding())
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
				return wait(ms);
			}
			case FOLLOW_ARROW:
			{
				std::vector<BaseNode*> arrows = shownArrows();
				if (arrows.empty())
					break;
				BaseNode* pointed = pointedBy(pick(arrows));
				if (pointed && click(pointed, "press where the arrow points:"))
					return;
				break;
			}
			default:
				return followTheTutorial();
			}
		}
		note("wait 1 s");
		wait(1000);
	}

	// ---------------------------------------------------------------------------------------------
	// What holds after every step.

	// What an arrow points at shows and can be pressed, or the box's line says what comes first.
	void checkArrows()
	{
		for (BaseNode* arrow : shownArrows())
		{
			BaseNode* pointed = pointedBy(arrow);
			if (!pointed)
				return fail("arrow at nothing", "", "an arrow points at nothing that shows");
			if (!pressable(pointed) && !controller->getWayLine())
				return fail("arrow at what cannot be pressed", pointed->getName().c_str(),
					"the arrow points at " + nameOf(pointed) + ", which cannot be pressed, and no line says why");
		}
	}

	// No box covers a building or place of the player's, or one a box tells them to buy.
	void checkBox(const SExploredLevel& explored)
	{
		BaseNode* window = controller->getWindow();
		if (!window || !window->isShownInTree())
			return;
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		core::rectf box;
		bool any = false;
		for (const BaseNode* part : levelservices::items(window->getChildren()))
			collectDrawn(part, box, any);
		if (!any)
			return;
		for (GBuildingNode* b : buildings())
		{
			const bool toBuy =
				std::find(explored.toBuy.begin(), explored.toBuy.end(), b->getName().c_str()) != explored.toBuy.end();
			if (!b->isOwnedByThePlayer() && !toBuy)
				continue;
			const core::rectf area = drawnArea(b);
			if (overlap(box, area))
				fail("box over a building", std::string(b->getName().c_str()) + " " + typeNameOf(b),
					"the box at " + describe(box) + " covers " + nameOf(b) +
						(toBuy ? ", which a box tells the player to buy," : "") + " at " + describe(area));
		}
	}

	// The checks that hold whenever the screen shows the tutorial.
	void checkScreen(const SExploredLevel& explored)
	{
		if (!tutorialOn() || !onTop() || levelOver())
			return;
		stop = false;
		checkArrows();
		checkBox(explored);
	}

	// Plays the seed on its level: the faults it met, each with the steps that led to it.
	std::vector<SFinding> explore(u32 seed)
	{
		const SExploredLevel& explored = LEVELS[(seed - 1) % 3];
		playFresh(seed);
		loadShippedTutorial(explored.name, explored.index, "explored" + std::to_string(seed), hints, controller);
		if (HasFatalFailure())
			return {};
		rng.seed(seed);
		streetEvents = streetEventsOf(explored.name);
		steps.clear();
		faults.clear();
		checkScreen(explored);
		for (u32 n = 0; n < STEPS_PER_SEED && tutorialOn() && !levelOver(); ++n)
		{
			const s32 before = current();
			const std::string text = hint()->text;
			stop = false;
			takeAStep();
			if (current() != before && !steps.empty())
				steps.back() += tutorialOn() ? "  -> hint " + std::to_string(current()) + " " + shortText(hint()->text)
											 : "  -> the tutorial is over";
			// The tutorial ends by its last hint, or by a won level; the explorer never presses Skip.
			if (!tutorialOn() && before != static_cast<s32>(hints.size()) - 1 && !levelOver())
				fail("ended early", shortText(text),
					"the tutorial ended under hint " + std::to_string(before) + " " + shortText(text));
			checkScreen(explored);
		}
		++reached[explored.name][tutorialOn() ? current() : static_cast<s32>(hints.size())];
		std::vector<SFinding> found;
		for (const SFault& fault : faults)
		{
			SFinding finding{fault.signature, seed, std::string(explored.name) + ": " + fault.message, {}};
			finding.steps.assign(steps.begin(), steps.begin() + fault.step);
			found.push_back(finding);
		}
		leaveTheLevel();
		return found;
	}

	// A seed plays the same alone as after others: the player's achievements start afresh, and the
	// street draws from a generator of the seed's own (the program's is seeded from the clock, and
	// keeps what earlier draws left).
	void playFresh(u32 seed)
	{
		game->getAchievements()->reset();
		streetRandom = adoptRef(new CRandomGenerator);
		streetRandom->seed(seed);
		useRandom(streetRandom.get());
	}
	void useRandom(CRandomGenerator* random)
	{
		for (SceneManager* manager : {game->getSceneManager(), game->getLevelSceneManager()})
		{
			SServices services = manager->getServices();
			services.random = random;
			manager->setServices(services);
		}
	}

	// Back to the menu from whatever shows: the pause menu, the results, the screen.
	void leaveTheLevel()
	{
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

	struct SFault
	{
		std::string signature, message;
		u32 step;
	};
	std::mt19937 rng;
	std::vector<std::string> steps;
	std::vector<SFault> faults;
	std::vector<SStreetEvent> streetEvents;
	CRefHolder<CRandomGenerator> streetRandom;
	// By level, how many seeds ended under each hint (the hint count: past the last).
	std::map<std::string, std::map<s32, u32>> reached;
	// A fault met during the step: a step that goes on (following the tutorial) stops there.
	bool stop = false;
};

// A player who takes any choice the screen offers meets no press held back where an arrow points or
// under a hint that waits for none, no arrow at what cannot be pressed without a line that says why,
// arrows that lead to the hint's target in a few presses from wherever they are, no box over a building
// or place of theirs or one a box tells them to buy, and a tutorial that ends only by its last hint.
TEST_F(TutorialExplorer, APlayerWhoTakesAnyChoiceIsNeverLeftWithoutAWayOrHiddenBuildings)
{
	// The seeds by what they found: what failed, under which hint, about what.
	std::map<std::string, std::vector<SFinding>> found;
	std::vector<test::SLogLine> firstFailure;
	const std::vector<u32> seeds = seedsToRun();
	for (const u32 seed : seeds)
	{
		log->lines.clear();
		const std::vector<SFinding> findings = explore(seed);
		ASSERT_FALSE(HasFatalFailure()) << "seed " << seed;
		for (const SFinding& finding : findings)
			found[finding.signature].push_back(finding);
		if (!findings.empty() && firstFailure.empty())
			firstFailure = log->lines;
		// One seed asked for: every step it took.
		if (seeds.size() == 1)
			for (const std::string& line : steps)
				std::printf("%s\n", line.c_str());
	}
	// How far the seeds took each tutorial.
	for (const auto& level : reached)
	{
		std::printf("%s, seeds by the hint they ended under:", level.first.c_str());
		for (const auto& at : level.second)
			std::printf(" %d:%u", at.first, at.second);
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
