// The level's handling of the requests of random events and the tutorial: offers for sale,
// breakdowns, dirt, rain or snow and the question whether the player owns a building type.

#include "level/scene/GLevelRequests.h"

#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/nodes/GWeatherParticlesNode.h"
#include "level/scene/GGameLevelScene.h"
#include "level/scene/LevelServices.h"
#include "platform/CRandomGenerator.h"

// Both filters have to pass: one compares the name of the building's type, the other the name id
// of the building itself.
bool GLevelRequests::matchesFilter(const GBuildingNode* building, const fw::core::array<fw::s32>& types,
	const fw::core::array<fw::s32>& places)
{
	return levelservices::passesFilter(types, building->getType()->Name) &&
		levelservices::passesFilter(places, building->getNameId());
}

GBuildingNode* GLevelRequests::pickOne(const fw::core::array<GBuildingNode*>& candidates, fw::CRandomGenerator* random)
{
	// The remainder keeps the index inside the list: a draw of 17 with 5 candidates picks index 2.
	// An empty list would divide by zero.
	return candidates[random ? random->nextUInt() % candidates.size() : 0];
}

void GLevelRequests::stepWeather(fw::u32 stepMs)
{
	GWeatherParticlesNode* weather = m_level.getWeatherNode();
	if (weather && m_weatherTime > 0)
	{
		// The time may end below 0: 10 ms left and a step of 16 give -6. The check above then
		// skips later steps, so the node is switched off once.
		m_weatherTime -= static_cast<fw::s32>(stepMs);
		if (m_weatherTime <= 0)
			weather->setEnabled(false);
	}
}

bool GLevelRequests::onSellBuildingRequest(GSellBuildingRequestMessage* message)
{
	fw::core::array<GBuildingNode*> candidates;
	for (GBuildingNode* building : levelservices::items(m_level.getBuildings()))
		if (building->isVisible() && !building->isOwnedByThePlayer() && !building->isForSale() &&
			matchesFilter(building, message->buildingTypes, message->placeNames))
			candidates.push_back(building);
	// The request counts as handled even when no building fits.
	if (candidates.empty())
		return true;
	GBuildingNode* chosen = pickOne(candidates, levelservices::random(&m_level));
	// No recalculation is needed, since an unowned building adds neither modifiers nor income.
	chosen->setForSale(true);
	chosen->postSelectionChanged();
	return true;
}

void GLevelRequests::pickForAlert(const GRandomEventMessage* message, fw::s32 typeKind, fw::s32 alert, const char* cue)
{
	fw::core::array<GBuildingNode*> candidates;
	for (GBuildingNode* building : levelservices::items(m_level.getBuildings()))
		if (building->isWorking() && building->getType()->Type == typeKind && building->msSinceWork >= 10000 &&
			matchesFilter(building, message->buildingTypes, message->placeNames))
			candidates.push_back(building);
	if (candidates.empty())
		return;
	// The cue waits until a candidate is certain, so a request that finds no building stays
	// silent.
	levelservices::playCue(&m_level, cue);
	pickOne(candidates, levelservices::random(&m_level))->setAlertIcon(alert);
	// The alert can change whether the building works, so the totals are renewed before the change
	// is announced.
	m_level.recalculate();
	GLevelStateChangedMessage* changed = new GLevelStateChangedMessage;
	m_level.routeUp(fw::ROUTE_SELF_UP, changed);
	// Gives up the reference held since the message was created.
	changed->drop();
}

bool GLevelRequests::onBrokenBuildingRequest(GBrokenBuildingRequestMessage* message)
{
	// GLevelEconomy::recalculate clears broken alerts while this flag is off, so a breakdown set
	// then would not last.
	if (m_level.getLevelConfiguration() && m_level.getLevelConfiguration()->getModifierValues().CanBuildingsBroke)
		pickForAlert(message, 0, GBuildingNode::ALERT_BROKEN, "Broken");
	return true;
}

bool GLevelRequests::onDirtyBuildingRequest(GDirtyBuildingRequestMessage* message)
{
	pickForAlert(message, 2, GBuildingNode::ALERT_DIRTY, "Dirty");
	return true;
}

bool GLevelRequests::onCafeBuildingRequest(GCafeBuildingRequestMessage* message)
{
	// A hotel's guests ask for a service that one of the player's buildings provides (catering,
	// custom serve); without such a building nobody asks. The request stops the hotel until served.
	const fw::core::array<fw::s32>& provided = m_level.getProvidedServices();
	if (provided.empty())
		return true;
	fw::CRandomGenerator* random = levelservices::random(&m_level);
	// The upper bound is the last index: three services draw from 0 to 2. A single service needs
	// no draw.
	const fw::u32 pick = random && provided.size() > 1
		? static_cast<fw::u32>(random->nextIntInRange(0, static_cast<fw::s32>(provided.size()) - 1))
		: 0;
	fw::core::array<GBuildingNode*> candidates;
	for (GBuildingNode* building : levelservices::items(m_level.getBuildings()))
		if (building->isOwnedByThePlayer() && building->isWorking() && building->getType()->Level > 0 &&
			building->getType()->Type == 0 && building->msSinceWork >= 10000 &&
			matchesFilter(building, message->buildingTypes, message->placeNames))
			candidates.push_back(building);
	if (candidates.empty())
		return true;
	levelservices::playCue(&m_level, "BuyRequest");
	// The alert is the service number itself; GLevelWorks::findServer later compares it with the
	// ProvidedService of the player's buildings.
	pickOne(candidates, random)->setAlertIcon(provided[pick]);
	m_level.recalculate();
	GLevelStateChangedMessage* changed = new GLevelStateChangedMessage;
	m_level.routeUp(fw::ROUTE_SELF_UP, changed);
	changed->drop();
	return true;
}

bool GLevelRequests::onWeatherEffectRequest(GWeatherEffectRequestMessage* message)
{
	GWeatherParticlesNode* weather = m_level.getWeatherNode();
	if (!weather)
		return true;
	weather->setEnabled(true);
	fw::CRandomGenerator* random = levelservices::random(&m_level);
	// Without a generator the shortest duration is used.
	const fw::s32 extra =
		random ? random->nextIntInRange(message->minDuration, message->maxDuration) : message->minDuration;
	// Long rain saturates instead of wrapping round to none.
	const fw::s64 total = static_cast<fw::s64>(m_weatherTime) + extra;
	// Requests add up: 4000 ms left and 6000 more make 10000. The sum is formed in 64 bits, so
	// 2147483000 plus 1000 stops at 2147483647.
	m_weatherTime = total > INT32_MAX ? INT32_MAX : total < INT32_MIN ? INT32_MIN : static_cast<fw::s32>(total);
	// Setting 4 gets the particles without this cue; a level that has no configuration does play
	// it.
	if (!m_level.getLevelConfiguration() || m_level.getLevelConfiguration()->getSettingIndex() != 4)
		levelservices::playCue(&m_level, "Rain", true);
	return true;
}

bool GLevelRequests::onBuildingTypesQuery(GBuildingTypesQueryMessage* message)
{
	for (const GBuildingNode* building : levelservices::items(m_level.getBuildings()))
		if (building->isOwnedByThePlayer() &&
			levelservices::contains(message->buildingTypes, building->getType()->Name))
		{
			// The answer travels back in the message. It is only ever raised here, so the sender
			// has to start it at false, and one match is enough to stop looking.
			message->found = true;
			break;
		}
	return true;
}
