/*
 * Implements the steps a tutorial can wait for or trigger, and decides which presses get through
 * meanwhile. createTutorialAction turns a type name into an action, read takes its settings from
 * XML attributes, begin hands it the level, and update and the event handlers then mark it
 * complete or send its request. A handler that answers through holdBack claims the event and
 * leaves a flag that takeHeldBack reads and clears; one that returns false lets the event pass.
 * Separate functions judge whether a press answers something a building waits for.
 */
#include "gameplay/GTutorialAction.h"

#include "core/BaseNode.h"
#include "core/CEventControl.h"
#include "core/CNameTable.h"
#include "core/IXMLReader.h"
#include "core/NodeCasts.h"
#include "gameplay/TutorialNodes.h"
#include "level/buildings/GBuildingNode.h"
#include "level/buildings/IGBuildingSite.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GGameMessages.h"
#include "level/data/GLevelObjective.h"
#include "level/scene/LevelServices.h"
#include "widgets/CEventList.h"

#include <cstring>

namespace
{
bool listed(const fw::core::array<fw::s32>& list, fw::s32 id)
{
	// The helpers below give -1 when there is no node or building type, so -1 must never match,
	// even if a list held it. linear_search reports a miss as -1 too.
	return id != -1 && list.linear_search(id) != -1;
}

fw::s32 nodeNameId(const fw::BaseNode* node)
{
	return node ? node->getNameId() : -1;
}

// The Name id of the building's configuration; -1 for anything else.
fw::s32 buildingTypeId(const fw::BaseNode* node)
{
	const GBuildingNode* building = fw::nodeCast<GBuildingNode>(node);
	const GBuildingConfiguration* type = building ? building->getType() : nullptr;
	return type ? type->Name : -1;
}

fw::core::array<fw::s32> readNames(fw::IXMLReader* reader, const wchar_t* attribute)
{
	return parseNameList(reader->getAttributeValue(attribute));
}

// Offers the message to the level and, unanswered, up from it; releases it.
void sendToLevel(fw::CEventReceiver* level, GGameMessage* message)
{
	offerGameMessage(level, message);
}

// The page's buttons that answer a building's alert or request. A request or a breakdown hides or
// disables the page's other buttons until it is answered.
bool isAnswerButton(fw::s32 nameId)
{
	// The ids are looked up once, on the first call, and kept.
	static const fw::s32 serve = fw::nameId("CustomServeButton");
	static const fw::s32 repair = fw::nameId("RepairButton");
	static const fw::s32 clean = fw::nameId("CleanButton");
	return nameId != -1 && (nameId == serve || nameId == repair || nameId == clean);
}

// Those, and the buttons that answer an offer: Buy, and a bid's Accept and Decline.
bool isPageAnswerButton(fw::s32 nameId)
{
	static const fw::s32 buy = fw::nameId("BuyButton");
	static const fw::s32 accept = fw::nameId("AcceptSellOfferButton");
	static const fw::s32 decline = fw::nameId("DeclineSellOfferButton");
	return isAnswerButton(nameId) || (nameId != -1 && (nameId == buy || nameId == accept || nameId == decline));
}

// The Serve button also switches a feature on, and Buy stands on the page of every building that is
// not the player's: the page's building says whether a press of a page's answer is one. Without a
// site the press is taken on its name alone.
bool selectedAwaitsAnswer(const IGBuildingSite* site)
{
	return !site || awaitsPlayersAnswer(site->getSelectedBuilding());
}

// One plain function for each action class, so the table can store how to make an action without
// making one.
typedef fw::CRefHolder<GTutorialAction> (*ActionMaker)();
template <class T>
fw::CRefHolder<GTutorialAction> makeAction()
{
	return fw::adoptRef<GTutorialAction>(new T);
}

struct SActionType
{
	const wchar_t* name;
	ActionMaker make;
};

// createTutorialAction compares the type text with these names, so a new action class can be
// created by name only once it has an entry here.
const SActionType ACTION_TYPES[] = {
	{L"Timed", &makeAction<GTimedAction>},
	{L"MouseClick", &makeAction<GMouseClickAction>},
	{L"BuildingPress", &makeAction<GBuildingPressAction>},
	{L"ControlPress", &makeAction<GControlPressAction>},
	{L"ListItemPress", &makeAction<GListItemPressAction>},
	{L"ListItemHovered", &makeAction<GListItemHoveredAction>},
	{L"BuildingCompleted", &makeAction<GBuildingCompletedAction>},
	{L"BuildingCompletedOrExist", &makeAction<GBuildingCompletedOrExistAction>},
	{L"WaitDirty", &makeAction<GWaitDirtyAction>},
	{L"WaitLetter", &makeAction<GWaitLetterAction>},
	{L"GeneratePauseRequest", &makeAction<GGeneratePauseRequestAction>},
	{L"GenerateSellBuildingRequest", &makeAction<GGenerateSellBuildingRequestAction>},
	{L"GenerateBrokenBuildingRequest", &makeAction<GGenerateBrokenBuildingRequestAction>},
	{L"GenerateDirtyBuildingRequest", &makeAction<GGenerateDirtyBuildingRequestAction>},
	{L"GenerateLetterRequest", &makeAction<GGenerateLetterRequestAction>},
};
} // namespace

bool awaitsPlayersAnswer(const GBuildingNode* building)
{
	if (!building)
		return false;
	// A money letter waits for a click on its building as an alert waits for its answer, and goes
	// as soon.
	if (building->getLevelScene() && building->getLevelScene()->hasMoneyLetter(building))
		return true;
	// Someone else's building that is for sale waits for the player to buy it, the player's own
	// only while a buy request is active. An own building on sale without such a request falls
	// through to the alert test, so it still counts when it is dirty, for example.
	if (building->isForSale() && (!building->isOwnedByThePlayer() || building->isBuyRequestActive()))
		return true;
	// An alert counts only on the player's own building.
	return building->isOwnedByThePlayer() && building->getAlert() != GBuildingNode::ALERT_NONE;
}

bool isAnswerToAlert(fw::CEvent* event, const IGBuildingSite* site)
{
	// The type test has to come first, because the cast below is unchecked.
	if (!event || event->getTypeId() != fw::EVENT_TYPE_NODE_PRESSED)
		return false;
	fw::BaseNode* node = static_cast<fw::CEventNodePressed*>(event)->getNode();
	// A pressed building is judged by its own state, whatever is selected. Only a page button has
	// to be judged by the selected building.
	if (const GBuildingNode* building = fw::nodeCast<GBuildingNode>(node))
		return awaitsPlayersAnswer(building);
	if (!isPageAnswerButton(nodeNameId(node)))
		return false;
	return selectedAwaitsAnswer(site);
}

// Covers the Serve, Repair and Clean buttons alone; isPageAnswerButtonNode adds Buy, Accept and
// Decline. Both go by the name and do not ask whether a building is waiting, unlike
// isAnswerToAlert.
bool isAlertAnswerButton(const fw::BaseNode* node)
{
	return isAnswerButton(nodeNameId(node));
}

bool isPageAnswerButtonNode(const fw::BaseNode* node)
{
	return isPageAnswerButton(nodeNameId(node));
}

fw::CRefHolder<GTutorialAction> createTutorialAction(const fw::core::stringw& type)
{
	for (const SActionType& entry : ACTION_TYPES)
		if (type == entry.name)
			return entry.make();
	// An unknown type gives an empty holder, which the caller has to test for.
	return fw::CRefHolder<GTutorialAction>();
}

fw::core::array<fw::s32> parseNameList(const fw::core::stringw& text)
{
	fw::core::array<fw::s32> ids;
	fw::u32 start = 0;
	// The start may equal the size, so that the end of the text is handled like any other piece.
	// "A; B;" gives A, then B with its blank trimmed, then an empty piece that is dropped; start
	// becomes 6 and the loop ends. An empty text passes once and gives an empty list.
	while (start <= text.size())
	{
		fw::s32 stop = text.findNext(L';', start);
		const fw::u32 end = stop < 0 ? text.size() : static_cast<fw::u32>(stop);
		fw::core::stringw piece = text.subString(start, end - start);
		piece.trim();
		if (!piece.empty())
			ids.push_back(fw::CNameTableSingleton::Instance().intern(fw::core::stringc(piece)));
		start = end + 1;
	}
	return ids;
}

// The level is not kept here; an action that needs it stores it in its own begin.
void GTutorialAction::begin(fw::CEventReceiver*)
{
}

void GTutorialAction::update(fw::u32)
{
}

void GTutorialAction::end()
{
}

// Reading clears the flag, so an answer covers only the time since the last call.
bool GTutorialAction::takeHeldBack()
{
	const bool heldBack = m_heldBack;
	m_heldBack = false;
	return heldBack;
}

// The result is always true, so a handler can return this call directly and claim the event with
// it.
bool GTutorialAction::holdBack()
{
	m_heldBack = true;
	return true;
}

void GTimedAction::update(fw::u32 ms)
{
	// Stops once nothing is left: 500 with steps of 250 goes to 250, then to 0, and stays there.
	if (m_remaining > 0)
		m_remaining -= ms;
}

void GTimedAction::read(fw::IXMLReader* reader)
{
	m_time = reader->getAttributeValueAsInt(L"Time", 0);
	// A missing Time gives 0, which leaves nothing to count down.
	m_remaining = m_time;
}

const fw::EventMap& GMouseClickAction::getClassEventMap()
{
	// Adds these handlers to the map of the parent class. The map is built on the first call and
	// shared by all objects of the class, so it must not depend on one action's settings.
	static const fw::EventMap map = fw::makeEventMap(GFlagAction::getClassEventMap(),
		{
			fw::eventMapEntry<&GMouseClickAction::onNodePressed>(),
			fw::eventMapEntry<&GMouseClickAction::onListItemPressed>(),
		});
	return map;
}

// Any press completes this action, yet none goes on to the thing pressed: the click is spent on
// the tutorial.
bool GMouseClickAction::holdsBackPressOf(const fw::BaseNode*) const
{
	return true;
}

bool GMouseClickAction::onNodePressed(fw::CEventNodePressed*)
{
	m_complete = true;
	return holdBack();
}

bool GMouseClickAction::onListItemPressed(fw::CEventListItemPressed*)
{
	m_complete = true;
	return holdBack();
}

const fw::EventMap& GBuildingPressAction::getClassEventMap()
{
	static const fw::EventMap map = fw::makeEventMap(GFlagAction::getClassEventMap(),
		{
			fw::eventMapEntry<&GBuildingPressAction::onNodePressed>(),
			fw::eventMapEntry<&GBuildingPressAction::onListItemPressed>(),
		});
	return map;
}

void GBuildingPressAction::read(fw::IXMLReader* reader)
{
	m_buildingTypes = readNames(reader, L"BuildingTypes");
}

void GBuildingPressAction::collectBuildingTypes(fw::core::array<fw::s32>& types) const
{
	// Appends without clearing, so a caller can gather the types of several actions in one array.
	for (fw::u32 i = 0; i < m_buildingTypes.size(); ++i)
		types.push_back(m_buildingTypes[i]);
}

bool GBuildingPressAction::holdsBackPressOf(const fw::BaseNode* node) const
{
	// Counted as the way and the arrows count it: someone else's building, or a place not yet empty, is
	// none the box asks for.
	return !tutorialnodes::countsForHint(node, m_buildingTypes);
}

bool GBuildingPressAction::onNodePressed(fw::CEventNodePressed* event)
{
	// The handler uses the same test that a caller can ask beforehand, so the forecast and the
	// outcome agree. The right press is answered with false, because the building still has to
	// react to it.
	if (holdsBackPressOf(event->getNode()))
		return holdBack();
	m_complete = true;
	return false;
}

// A press in a list cannot be the building asked for, so it never completes the action.
bool GBuildingPressAction::onListItemPressed(fw::CEventListItemPressed*)
{
	return holdBack();
}

const fw::EventMap& GControlPressAction::getClassEventMap()
{
	static const fw::EventMap map = fw::makeEventMap(GFlagAction::getClassEventMap(),
		{
			fw::eventMapEntry<&GControlPressAction::onNodePressed>(),
			fw::eventMapEntry<&GControlPressAction::onListItemPressed>(),
		});
	return map;
}

void GControlPressAction::read(fw::IXMLReader* reader)
{
	m_controls = readNames(reader, L"Controls");
}

void GControlPressAction::collectTargets(fw::core::array<fw::s32>& names) const
{
	for (fw::u32 i = 0; i < m_controls.size(); ++i)
		names.push_back(m_controls[i]);
}

bool GControlPressAction::holdsBackPressOf(const fw::BaseNode* node) const
{
	// A control without a name has the id -1, which listed refuses, so its press is held back.
	return !listed(m_controls, nodeNameId(node));
}

bool GControlPressAction::onNodePressed(fw::CEventNodePressed* event)
{
	if (holdsBackPressOf(event->getNode()))
		return holdBack();
	// The awaited control still gets its press, as the event is let through after the action is
	// marked.
	m_complete = true;
	return false;
}

bool GControlPressAction::onListItemPressed(fw::CEventListItemPressed*)
{
	return holdBack();
}

void GListItemAction::read(fw::IXMLReader* reader)
{
	const fw::core::stringw& list = reader->getAttributeValue(L"List");
	// An absent list is stored as -1 instead of interning an empty name; matches and
	// collectTargets both test for that.
	m_list = list.empty() ? -1 : fw::CNameTableSingleton::Instance().intern(fw::core::stringc(list));
	m_indices = parseIntListW(reader->getAttributeValue(L"Indices"));
}

void GListItemAction::collectTargets(fw::core::array<fw::s32>& names) const
{
	// The target is the list as a whole; the wanted items inside it are not reported.
	if (m_list != -1)
		names.push_back(m_list);
}

bool GListItemAction::matches(fw::BaseNode* list, fw::s32 item) const
{
	// Both the list and the item must fit. With indices 0 and 2, item 1 of the right list is
	// refused, and so is item 0 of another list. Without indices nothing matches.
	return m_list != -1 && nodeNameId(list) == m_list && m_indices.linear_search(item) != -1;
}

const fw::EventMap& GListItemPressAction::getClassEventMap()
{
	static const fw::EventMap map = fw::makeEventMap(GListItemAction::getClassEventMap(),
		{
			fw::eventMapEntry<&GListItemPressAction::onListItemPressed>(),
			fw::eventMapEntry<&GListItemPressAction::onNodePressed>(),
		});
	return map;
}

bool GListItemPressAction::onListItemPressed(fw::CEventListItemPressed* event)
{
	// A wrong item is held back, while the right one completes the action and passes on, so the
	// choice still takes effect.
	if (!matches(event->getList(), event->getItem()))
		return holdBack();
	m_complete = true;
	return false;
}

// A press on a plain node is never the awaited item, so all of them are held back.
bool GListItemPressAction::holdsBackPressOf(const fw::BaseNode*) const
{
	return true;
}

bool GListItemPressAction::onNodePressed(fw::CEventNodePressed*)
{
	return holdBack();
}

const fw::EventMap& GListItemHoveredAction::getClassEventMap()
{
	static const fw::EventMap map = fw::makeEventMap(GListItemAction::getClassEventMap(),
		{
			fw::eventMapEntry<&GListItemHoveredAction::onListItemHovered>(),
		});
	return map;
}

// Only watches: the event passes on whether it matched or not, so hovering works as usual.
bool GListItemHoveredAction::onListItemHovered(fw::CEventListItemHovered* event)
{
	if (matches(event->getList(), event->getItem()))
		m_complete = true;
	return false;
}

// Accepts a finished building of a listed type whoever owns it. The answer is false even on a
// match, so the message can go on to others.
bool GBuildingTypesAction::onConstructionDone(GConstructionDoneMessage* message)
{
	if (listed(m_buildingTypes, buildingTypeId(message->building)))
		m_complete = true;
	return false;
}

const fw::EventMap& GBuildingCompletedAction::getClassEventMap()
{
	static const fw::EventMap map = fw::makeEventMap(GBuildingTypesAction::getClassEventMap(),
		{
			fw::eventMapEntry<&GBuildingCompletedAction::onConstructionDone>(),
			fw::eventMapEntry<&GBuildingCompletedAction::onNodePressed>(),
		});
	return map;
}

void GBuildingCompletedAction::begin(fw::CEventReceiver* levelReceiver)
{
	// Null when the level is missing or is no building site. The search for other constructions is
	// then skipped, and the first finished building of a listed type completes the action.
	m_site = dynamic_cast<const IGBuildingSite*>(levelReceiver);
}

bool GBuildingCompletedAction::onConstructionDone(GConstructionDoneMessage* message)
{
	// Waits for the last construction, not the first. With listed buildings A and B in work, the
	// message for A stops here because of B; the message for B finds no other and goes on to the
	// type test. The finished building is left out of the search, so its own work code cannot
	// block the step.
	if (m_site)
		for (const GBuildingNode* building : levelservices::items(m_site->getBuildings()))
			if (building != message->building && building->isOwnedByThePlayer() &&
				building->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION &&
				listed(m_buildingTypes, buildingTypeId(building)))
				return false;
	return GBuildingTypesAction::onConstructionDone(message);
}

void GBuildingCompletedAction::read(fw::IXMLReader* reader)
{
	// The attribute is Buildings here, while the other actions with building types read
	// BuildingTypes.
	m_buildingTypes = readNames(reader, L"Buildings");
}

void GBuildingCompletedAction::collectAwaitedTypes(fw::core::array<fw::s32>& types) const
{
	for (fw::u32 i = 0; i < m_buildingTypes.size(); ++i)
		types.push_back(m_buildingTypes[i]);
}

bool GBuildingCompletedAction::holdsBackPressOf(const fw::BaseNode* node) const
{
	// Only this button is stopped during the wait; a press of anything else passes and leaves the
	// action as it was.
	static const fw::s32 abort = fw::nameId("AbortButton");
	return nodeNameId(node) == abort;
}

bool GBuildingCompletedAction::onNodePressed(fw::CEventNodePressed* event)
{
	return holdsBackPressOf(event->getNode()) ? holdBack() : false;
}

const fw::EventMap& GBuildingCompletedOrExistAction::getClassEventMap()
{
	static const fw::EventMap map = fw::makeEventMap(GBuildingTypesAction::getClassEventMap(),
		{
			fw::eventMapEntry<&GBuildingCompletedOrExistAction::onConstructionDone>(),
		});
	return map;
}

void GBuildingCompletedOrExistAction::read(fw::IXMLReader* reader)
{
	m_buildingTypes = readNames(reader, L"BuildingTypes");
}

void GBuildingCompletedOrExistAction::begin(fw::CEventReceiver* levelReceiver)
{
	m_level = levelReceiver;
}

void GBuildingCompletedOrExistAction::update(fw::u32)
{
	// The level is asked on each update, so a building that stood before the action began is found
	// without a construction message.
	if (!m_level)
		return;
	// Asked of the level alone: the answer is read back from the message.
	const fw::CRefHolder<GBuildingTypesQueryMessage> query =
		fw::adoptRef(new GBuildingTypesQueryMessage(m_buildingTypes));
	// Keeps the level alive through the call, whatever its handlers do. The query has its own
	// holder because found is read after the call returns.
	const fw::CRefHolder<fw::CEventReceiver> hold(m_level);
	m_level->onEvent(query.get());
	if (query->found)
		m_complete = true;
}

void GWaitSubjectAction::begin(fw::CEventReceiver* levelReceiver)
{
	m_site = dynamic_cast<const IGBuildingSite*>(levelReceiver);
}

void GWaitSubjectAction::update(fw::u32)
{
	if (subjectShows())
		m_complete = true;
}

// Asks shows about the buildings in the site's order and returns the first that fits, so with two
// dirty ones it is the earlier in the list. Nothing is remembered between calls; without a site or
// a match the result is null.
GBuildingNode* GWaitSubjectAction::getSubjectBuilding() const
{
	if (m_site)
		for (GBuildingNode* building : levelservices::items(m_site->getBuildings()))
			if (shows(*m_site, *building))
				return building;
	return nullptr;
}

bool GWaitDirtyAction::shows(const IGBuildingSite&, const GBuildingNode& building) const
{
	return building.isOwnedByThePlayer() && building.getAlert() == GBuildingNode::ALERT_DIRTY;
}

bool GWaitLetterAction::shows(const IGBuildingSite& site, const GBuildingNode& building) const
{
	// Unlike the dirty case, this does not ask who owns the building.
	return site.hasMoneyLetter(&building);
}

void GGeneratePauseRequestAction::begin(fw::CEventReceiver* levelReceiver)
{
	// Kept because end has to send the matching false to the same level; a begin without its end
	// would leave the pause request standing.
	m_level = levelReceiver;
	if (m_level)
		sendToLevel(m_level, new GPauseRequestMessage(true));
}

void GGeneratePauseRequestAction::end()
{
	if (m_level)
		sendToLevel(m_level, new GPauseRequestMessage(false));
}

void GGenerateRequestAction::begin(fw::CEventReceiver* levelReceiver)
{
	// Only arms the request. The message goes out with the next update, and a new begin allows one
	// more.
	m_level = levelReceiver;
	m_sent = false;
}

void GGenerateRequestAction::update(fw::u32)
{
	if (!m_level || m_sent)
		return;
	// Marked first: the level's pre-listener may update the tutorial again while it handles this.
	m_sent = true;
	sendToLevel(m_level, makeRequest());
}

void GGenerateRequestAction::read(fw::IXMLReader* reader)
{
	m_buildingTypes = readNames(reader, L"BuildingTypes");
	m_placeNames = readNames(reader, L"PlaceNames");
}

GGameMessage* GGenerateSellBuildingRequestAction::makeRequest() const
{
	// Each call makes a new message and gives it away: sendToLevel releases it, so the caller must
	// not keep the pointer.
	return new GSellBuildingRequestMessage(m_buildingTypes, m_placeNames);
}

GGameMessage* GGenerateBrokenBuildingRequestAction::makeRequest() const
{
	return new GBrokenBuildingRequestMessage(m_buildingTypes, m_placeNames);
}

GGameMessage* GGenerateDirtyBuildingRequestAction::makeRequest() const
{
	return new GDirtyBuildingRequestMessage(m_buildingTypes, m_placeNames);
}

GGameMessage* GGenerateLetterRequestAction::makeRequest() const
{
	GLetterRequestMessage* letter = new GLetterRequestMessage(m_buildingTypes, m_placeNames);
	// The money range runs from 1.5 to 2, while the wait has two equal ends and so leaves no
	// spread.
	letter->moneyMin = 1.5f;
	letter->moneyMax = 2.0f;
	letter->waitMin = 200000000.f;
	letter->waitMax = 200000000.f;
	return letter;
}
