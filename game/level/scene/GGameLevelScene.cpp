/*
 * Binds a loaded map to its configurations and drives the level's simulation in timed steps.
 * onInit collects the building nodes, the setters then hand them their configuration and types,
 * and a scene switch towards the level joins it to the timer manager, which makes onTimer run.
 * Each step passes through the economy, the works and the letters, and whatever they change ends
 * in recalculate, which refreshes the totals, tests the objectives and rebuilds the list of
 * provided services. Purchases, sales and presses enter between steps and report through the same
 * queued messages to the parent. The building list and the level configuration are shared by
 * nearly all of these paths, so onInit has to come before the setters.
 */
#include "level/scene/GGameLevelScene.h"

#include "content/CAtlasTexture.h"
#include "core/CEventControl.h"
#include "core/CLogger.h"
#include "core/IContentManager.h"
#include "core/ISceneManager.h"
#include "core/ITimerManager.h"
#include "core/NodeCasts.h"
#include "core/TextParsing.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/GLevelPaths.h"
#include "level/data/IGLevelUpgradeEffects.h"
#include "level/nodes/GWeatherParticlesNode.h"
#include "level/scene/GCloudsEffect.h"
#include "level/scene/GTrafficManager.h"
#include "level/scene/IGTrafficManager.h"
#include "level/scene/LevelServices.h"
#include "level/works/GServeWork.h"
#include "platform/CSoundManager.h"
#include "platform/CTimerManager.h"
#include "widgets/CEventScene.h"

using levelservices::nameId;

GGameLevelScene::GGameLevelScene(const fw::ContentReference& reference, fw::BaseNode* parent,
	fw::ISceneManager* sceneManager) :
	fw::SceneNode(reference, parent, sceneManager)
{
	// Only the interval is set here; the timer joins a manager when a scene switch to this level
	// starts.
	setInterval(INTERVAL);
	// Every load of a level's scene file makes a level of its own.
	setContentFlags(fw::CONTENT_NOT_CACHED);
	// Added to the inherited mask rather than assigned, so the categories of the base class stay.
	setEventMask(getEventMask() | fw::EVENT_CATEGORY_GAME_MESSAGE);
}

GGameLevelScene::~GGameLevelScene()
{
	// Has to come before the configuration is released, because the events are reached through it.
	stopRandomEvents();
	releaseBuildingsNode();
	m_levelConfiguration.release();
	m_buildingsConfiguration.release();
	m_upgradeEffects.release();
	m_levelPaths.release();
	// The works leave the cargos node's listeners before it goes.
	m_works.clear();
	m_cargosNode.release();
	m_weatherNode.release();
	// Each building was grabbed in onInit, and this drop pairs with that. The back pointer is
	// cleared first, since a building held elsewhere can outlive the level.
	for (GBuildingNode* building : levelservices::items(m_buildings))
	{
		building->setLevelScene(nullptr);
		building->drop();
	}
	m_buildings.clear();
	m_traffic.release();
	if (m_soundManager)
		m_soundManager->stopGroup(2);
	if (fw::ITimerManager* manager = getManager())
		manager->removeTimer(this);
}

void GGameLevelScene::releaseBuildingsNode()
{
	// The level registered itself as a listener in onInit, so it leaves the node before giving up
	// its reference; otherwise a surviving node would keep a pointer to a dead level.
	if (m_buildingsNode)
		m_buildingsNode->removePostListener(this);
	m_buildingsNode.release();
}

// ---------------------------------------------------------------------------------------------
// Loading and set-up.

void GGameLevelScene::onInit()
{
	static const fw::s32 buildingsName = nameId("Buildings");
	static const fw::s32 cargosName = nameId("CargosNode");
	static const fw::s32 pedestriansName = nameId("Pedestrians");
	fw::SceneNode::onInit();

	// Everything gathered by an earlier run is given back first, so a second onInit neither lists
	// a building twice nor leaks its references.
	releaseBuildingsNode();
	for (GBuildingNode* building : levelservices::items(m_buildings))
		building->drop();
	m_buildings.clear();
	if (fw::ControlNode* buildings = fw::nodeCast<fw::ControlNode>(findChildByNameId(buildingsName, 1)))
	{
		m_buildingsNode.assign(buildings);
		buildings->addPostListener(this);
		// Only direct children of the buildings node that are building nodes are taken. The array
		// holds plain pointers, hence the explicit grab for each entry.
		for (fw::BaseNode* child : levelservices::items(buildings->getChildren()))
			if (GBuildingNode* building = fw::nodeCast<GBuildingNode>(child))
			{
				building->grab();
				m_buildings.push_back(building);
			}
	}
	m_cargosNode.assign(findChildByNameId(cargosName, 1));
	if (fw::BaseNode* pedestrians = findChildByNameId(pedestriansName, 1))
		pedestrians->setVisible(false);
}

void GGameLevelScene::copyFrom(const fw::BaseNode* source, fw::ISceneManager* sceneManager)
{
	fw::SceneNode::copyFrom(source, sceneManager);
	// Only the configuration is shared with the copy. The economy is not started and no events are
	// started here; that is the work of setLevelConfiguration.
	if (const GGameLevelScene* level = fw::nodeCast<GGameLevelScene>(source))
		m_levelConfiguration = level->m_levelConfiguration;
}

void GGameLevelScene::setBuildingsConfiguration(GBuildingsConfiguration* configuration)
{
	m_buildingsConfiguration.assign(configuration);
}

void GGameLevelScene::setLevelConfiguration(GLevelConfiguration* configuration)
{
	// The events of the configuration being replaced stop with it.
	if (m_levelConfiguration.get() != configuration)
		stopRandomEvents();
	// Assigned after the stop above, because stopRandomEvents finds the old events through this
	// very member.
	m_levelConfiguration.assign(configuration);
	if (!configuration)
		return;
	m_economy.start(*configuration);
	for (GBuildingNode* building : levelservices::items(m_buildings))
	{
		building->setLevelScene(this);
		building->setLevelConfiguration(configuration);
		// Types are looked up by each building's template name, which works only if
		// setBuildingsConfiguration was called before; otherwise the buildings keep the type they
		// have.
		if (m_buildingsConfiguration)
			building->setType(m_buildingsConfiguration->getBuilding(building->getTemplateName()), false);
	}
	startRandomEvents();
	if (GLevelObjectiveList* objectives = configuration->getObjectives())
		for (fw::u32 i = 0; i < objectives->size(); ++i)
			objectives->get(i)->reset();
}

void GGameLevelScene::startRandomEvents()
{
	GRandomEventList* events = m_levelConfiguration ? m_levelConfiguration->getRandomEvents() : nullptr;
	if (!events)
		return;
	fw::ITimerManager* manager = getSceneTimerManager();
	// Outside a scene manager nothing runs the events yet: they draw again when the level opens.
	fw::CRandomGenerator* random = manager ? levelservices::random(this) : nullptr;
	// Runs once when the configuration is set and again when the level is entered, so an event has
	// to accept a null manager and generator as well as a repeated start.
	for (fw::u32 i = 0; i < events->size(); ++i)
		events->get(i)->start(this, manager, random);
	m_eventsStartedFor = m_levelConfiguration.get();
}

void GGameLevelScene::stopRandomEvents()
{
	// Only the level that started them: a copy shares the configuration but not its events.
	if (!m_eventsStartedFor || m_eventsStartedFor != m_levelConfiguration.get())
		return;
	if (GRandomEventList* events = m_levelConfiguration->getRandomEvents())
		for (fw::u32 i = 0; i < events->size(); ++i)
			events->get(i)->stop();
	// Forgetting the configuration makes a second stop do nothing until the events are started
	// again.
	m_eventsStartedFor = nullptr;
}

void GGameLevelScene::setLevelUpgradeEffects(IGLevelUpgradeEffects* effects)
{
	// The effects feed the economy's modifiers, so the totals are worked out again at once; this
	// can also complete the level.
	m_upgradeEffects.assign(effects);
	recalculate();
}

void GGameLevelScene::setLevelPaths(GLevelPaths* paths)
{
	m_levelPaths.assign(paths);
	// The traffic of the old paths goes with them.
	m_traffic.release();
	// The cargos node is found in onInit, so paths set earlier would give the traffic a null node.
	// This also replaces a manager given through setTrafficManager.
	m_traffic = fw::adoptRef<IGTrafficManager>(new GTrafficManager(this, m_cargosNode.get()));
}

void GGameLevelScene::setTrafficManager(IGTrafficManager* traffic)
{
	m_traffic.assign(traffic);
}

fw::core::rect<fw::s32> GGameLevelScene::getMapBounds() const
{
	const fw::core::vector3df& position = getPosition();
	const fw::core::vector3df& bounds = getBounds();
	// The far edges are truncated after the addition, not before: a position of 10.6 with bounds
	// of 100.6 gives 111, where truncating each part would give 110.
	return fw::core::rect<fw::s32>(fw::truncateToInt(position.X), fw::truncateToInt(position.Y),
		fw::truncateToInt(position.X + bounds.X), fw::truncateToInt(position.Y + bounds.Y));
}

GBuildingNode* GGameLevelScene::getSelectedBuilding() const
{
	if (!m_buildingsNode)
		return nullptr;
	fw::ControlNode* focused = m_buildingsNode->getFocusedChild();
	// The buildings node can name a child that does not hold the focus itself; such a child does
	// not count as selected.
	if (!focused || !focused->isFocused())
		return nullptr;
	return fw::nodeCast<GBuildingNode>(focused);
}

void GGameLevelScene::addHistory(fw::s32 kind, const GBuildingNode* building, const GBuildingConfiguration* type)
{
	GLevelHistoryRecord record;
	record.kind = kind;
	// The value -1 stands for a missing type or building, so a record can be written without
	// either.
	record.buildingType = type ? type->Name : -1;
	record.place = building ? building->getNameId() : -1;
	m_history.push_back(record);
}

void GGameLevelScene::postToParent(GGameMessage* message)
{
	// Takes over the caller's reference: the message is dropped whether or not it was posted, so
	// callers pass a new one and do not touch it afterwards.
	if (getSceneManager())
		postEventToParent(fw::ROUTE_SELF_UP, message);
	message->drop();
}

// ---------------------------------------------------------------------------------------------
// Events.

const fw::EventMap& GGameLevelScene::getClassEventMap()
{
	// Built on the first call and never deleted, so the returned reference stays valid even while
	// other statics are being destroyed.
	static const fw::EventMap& map = *new fw::EventMap(fw::makeEventMap(fw::ControlNode::getClassEventMap(),
		{
			fw::eventMapEntry<&GGameLevelScene::onSceneSwitchStarted>(),
			fw::eventMapEntry<&GGameLevelScene::onNodePressedPreview>(),
			fw::eventMapEntry<&GGameLevelScene::onNodePressed>(),
			fw::eventMapEntry<&GGameLevelScene::onNodeHovered>(),
			fw::eventMapEntry<&GGameLevelScene::onNodeUnhovered>(),
			fw::eventMapEntry<&GGameLevelScene::onNodeFocused>(),
			fw::eventMapEntry<&GGameLevelScene::onNodeUnfocused>(),
			fw::eventMapEntry<&GGameLevelScene::onConstructionDone>(),
			fw::eventMapEntry<&GGameLevelScene::onRepairDone>(),
			fw::eventMapEntry<&GGameLevelScene::onCleaningDone>(),
			fw::eventMapEntry<&GGameLevelScene::onServeDone>(),
			fw::eventMapEntry<&GGameLevelScene::onFeatureReady>(),
			fw::eventMapEntry<&GGameLevelScene::onFeatureIncome>(),
			fw::eventMapEntry<&GGameLevelScene::onFeatureFinished>(),
			fw::eventMapEntry<&GGameLevelScene::onDestroyDone>(),
			fw::eventMapEntry<&GGameLevelScene::onResourcesReturned>(),
			fw::eventMapEntry<&GGameLevelScene::onSellBuildingRequest>(),
			fw::eventMapEntry<&GGameLevelScene::onBrokenBuildingRequest>(),
			fw::eventMapEntry<&GGameLevelScene::onDirtyBuildingRequest>(),
			fw::eventMapEntry<&GGameLevelScene::onCafeBuildingRequest>(),
			fw::eventMapEntry<&GGameLevelScene::onLetterRequest>(),
			fw::eventMapEntry<&GGameLevelScene::onPauseRequest>(),
			fw::eventMapEntry<&GGameLevelScene::onBuildingTypesQuery>(),
			fw::eventMapEntry<&GGameLevelScene::onWeatherEffectRequest>(),
		}));
	return map;
}

bool GGameLevelScene::onSceneSwitchStarted(fw::CEventSceneTransitionStart* event)
{
	if (event->getFrom() == this && event->getTo() != this)
	{
		// Leaving the level takes it off the timer manager, so no further steps arrive while
		// another scene is shown.
		if (fw::ITimerManager* manager = getManager())
			manager->removeTimer(this);
		return false;
	}
	if (event->getTo() != this)
		return false;
	setManager(getSceneTimerManager());
	// Kept for the end, when the level has left its scene manager.
	m_soundManager.assign(levelservices::soundManager(this));
	recalculate();
	if (m_levelConfiguration)
	{
		// The works list takes its own reference in addWork; this holder gives up the first one at
		// the end of the block.
		const fw::CRefHolder<GCloudsEffect> clouds =
			fw::adoptRef(new GCloudsEffect(m_cargosNode.get(), m_works.getWorkTemplates()));
		addWork(clouds.get());
		// The start made by setLevelConfiguration may have had no timer manager or random
		// generator; here the events get those of the scene the level has entered.
		startRandomEvents();
	}
	// Made on the first entry only and kept for later ones.
	if (!m_weatherNode)
		createWeatherNode();
	return true;
}

void GGameLevelScene::createWeatherNode()
{
	// Setting index 4 picks the snow files; any other index, or no configuration at all, picks
	// rain.
	const bool snow = m_levelConfiguration && m_levelConfiguration->getSettingIndex() == 4;
	fw::CRefHolder<GWeatherParticlesNode> weather =
		fw::adoptRef(new GWeatherParticlesNode(fw::ContentReference(getContentManager(), ""), this, getSceneManager()));
	weather->setPosition(fw::core::vector3df(0.f, 0.f, 5000.f));
	weather->setEnabled(false);
	weather->setConfigurationFilename(snow ? "levels/common/Effects/Snow.xml" : "levels/common/Effects/Rain.xml");
	if (fw::IContentManager* content = getContentManager())
	{
		fw::CRefHolder<fw::CContent> texture = fw::adoptRef(content->getContent(fw::CONTENT_TYPE_ATLAS_TEXTURE,
			snow ? "particles/Snow.png" : "particles/Rain.png", false));
		// The cast gives null for content of another kind, and then the node gets no texture.
		weather->setAtlasTexture(dynamic_cast<fw::CAtlasTexture*>(texture.get()));
	}
	m_weatherNode = weather;
}

bool GGameLevelScene::hasMoneyLetter(const GBuildingNode* building) const
{
	return m_letters.hasLetter(building);
}

bool GGameLevelScene::onNodePressedPreview(fw::CEventNodePressedPreview*)
{
	return false;
}

bool GGameLevelScene::onNodePressed(fw::CEventNodePressed* event)
{
	fw::BaseNode* node = event->getNode();
	GBuildingNode* building = fw::nodeCast<GBuildingNode>(node);
	// A letter takes the press before selection does, so collecting money leaves the selected
	// building as it was.
	if (building && m_letters.collect(building))
		return true;
	fw::logFormat(fw::LOG_INFORMATION, "Node was pressed: %s", node ? node->getName().c_str() : "");
	if (building)
	{
		// Both pointers move before the message is made, so it carries the new pair. Pressing
		// building A twice makes both of them A.
		m_previousSelectedBuilding = m_selectedBuilding;
		m_selectedBuilding = building;
		postToParent(new GBuildingSelectionChangedMessage(m_selectedBuilding, m_previousSelectedBuilding));
		building->setFocused(true);
		return true;
	}
	if (node == this)
	{
		// The focus and m_selectedBuilding are kept separately, so a press on the bare map has to
		// clear each of them.
		if (GBuildingNode* selected = getSelectedBuilding())
			selected->setFocused(false);
		m_previousSelectedBuilding = m_selectedBuilding;
		m_selectedBuilding = nullptr;
		postToParent(new GBuildingSelectionChangedMessage(nullptr, m_previousSelectedBuilding));
	}
	return false;
}

bool GGameLevelScene::onNodeHovered(fw::CEventNodeHovered* event)
{
	fw::BaseNode* node = event->getTarget();
	fw::logFormat(fw::LOG_INFORMATION, "Node was hovered: %s", node ? node->getName().c_str() : "");
	return false;
}

bool GGameLevelScene::onNodeUnhovered(fw::CEventNodeUnhovered*)
{
	return false;
}

bool GGameLevelScene::onNodeFocused(fw::CEventNodeFocused* event)
{
	fw::BaseNode* node = event->getTarget();
	fw::logFormat(fw::LOG_INFORMATION, "Node was focused: %s", node ? node->getName().c_str() : "");
	return false;
}

bool GGameLevelScene::onNodeUnfocused(fw::CEventNodeUnfocused*)
{
	return false;
}

bool GGameLevelScene::onPauseRequest(GPauseRequestMessage* message)
{
	// This does more than setPaused, which sets the flag alone: the events are paused one by one
	// and the scene's timer manager is switched too, which affects its other timers as well.
	m_paused = message->pause;
	if (m_levelConfiguration)
		if (GRandomEventList* events = m_levelConfiguration->getRandomEvents())
			for (fw::u32 i = 0; i < events->size(); ++i)
				events->get(i)->paused = message->pause;
	if (fw::ITimerManager* manager = getSceneTimerManager())
		manager->setRunning(!message->pause);
	return true;
}

// ---------------------------------------------------------------------------------------------
// Step and recalculation.

bool GGameLevelScene::onTimer(fw::u32 dt)
{
	// Keeps the level alive to the end of the step, even if something called below lets go of the
	// last other reference.
	const fw::CRefHolder<GGameLevelScene> self(this);
	// Traffic moves before the tests below, so it goes on after the level is completed or when
	// only the paused flag is set.
	if (m_traffic)
		m_traffic->update(dt);
	if (m_paused || isLevelCompleted() || !m_levelConfiguration)
		return true;
	m_economy.advanceClock(dt);
	updateWorks(dt);
	m_letters.update(dt);

	// The result is a set of bits, and one step can carry several, so each is tested on its own. A
	// day that passes in the step that also brings materials plays both cues.
	const fw::u32 events = m_economy.settle(dt, *m_levelConfiguration);
	if (events & GLevelEconomy::STEP_DAY_PASSED)
	{
		// The cue needs a positive income, but the day is announced either way.
		if (m_economy.getIncome() > 0.f)
			levelservices::playCue(this, "Income");
		postToParent(new GDayPassedMessage);
	}
	if (events & GLevelEconomy::STEP_MATERIALS_DELIVERED)
		levelservices::playCue(this, "MaterialsDelivered");
	if (events & GLevelEconomy::STEP_WORKERS_TRAINED)
		levelservices::playCue(this, "WorkersTrained");
	if (events != 0)
	{
		recalculate();
		postStateChanged();
	}
	m_requests.stepWeather(dt);
	return true;
}

void GGameLevelScene::recalculate()
{
	// Nothing moves, changes type or switches a feature from the economy's modifiers to the end
	// of the objectives (messages are queued), so the serve areas are looked up in an index.
	m_economy.recalculate(m_levelConfiguration.get(), m_upgradeEffects.get(), m_buildings, &m_serveAreaIndex);
	postStateChanged();
	checkLevelCompleted();
	// The index describes the buildings only for the span above. Clearing it here keeps later
	// lookups from using areas that a move or a change of type has made stale.
	m_serveAreaIndex.clear();
	updateServiceLists();
}

void GGameLevelScene::updateServiceLists()
{
	m_providedServices.set_used(0);
	for (GBuildingNode* building : levelservices::items(m_buildings))
	{
		const GBuildingConfiguration* type = building->getType();
		// Owned places whose type has Level 0 provide nothing.
		if (!building->isOwnedByThePlayer() || type->Level == 0)
			continue;
		const GBuildingConfiguration* counted = type;
		// While a building is under construction the service of its previous type counts. An
		// upgrade from a type providing 5 to one providing 6 keeps 5 in the list until the work
		// ends; without a previous type nothing is added.
		if (building->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION && type->Level > 0)
			counted = building->getPreviousType();
		if (counted && counted->ProvidedService != 0)
			m_providedServices.push_back(counted->ProvidedService);
	}
}

void GGameLevelScene::dropUnprovidedRequests()
{
	for (GBuildingNode* building : levelservices::items(m_buildings))
	{
		// Alerts from 4 upwards are compared directly with the provided services, so the list has
		// to be current. With 4 and 5 in the list, alert 6 is cleared and alert 5 stays.
		if (!building->isOwnedByThePlayer() || building->getType()->Level == 0 || building->getAlert() < 4)
			continue;
		bool provided = false;
		for (fw::u32 i = 0; i < m_providedServices.size() && !provided; ++i)
			provided = m_providedServices[i] == building->getAlert();
		if (!provided)
			building->setAlertIcon(GBuildingNode::ALERT_NONE);
	}
}

void GGameLevelScene::checkLevelCompleted()
{
	// Completion is final: later calls leave here, so the completion message is not posted twice.
	if (isLevelCompleted())
		return;
	m_completionHint = fw::core::stringw();
	// Starts as met and is only ever disproved below, so a level without objectives counts as
	// having met them.
	m_objectivesMet = true;
	GLevelObjectiveList* objectives = m_levelConfiguration ? m_levelConfiguration->getObjectives() : nullptr;
	if (objectives)
	{
		GLevelObjective* missing = nullptr;
		fw::u32 missingCount = 0;
		fw::u32 i = 0;
		for (; i < objectives->size(); ++i)
		{
			if (objectives->get(i)->isComplete(this))
				continue;
			m_objectivesMet = false;
			// A hint is given only when exactly one objective is missing, so the second one ends
			// the search. If just the second of three is missing, the count is 1 and i reaches 3;
			// if the first two are missing, the loop breaks with i at 1 and no hint is set.
			if (++missingCount == 2)
				break;
			missing = objectives->get(i);
		}
		if (missingCount == 1 && i == objectives->size() && missing->isNearlyComplete(this))
			m_completionHint = missing->getHint();
	}
	if (m_completionHint.empty() && m_objectivesMet)
	{
		bool broken = false;
		bool dirty = false;
		for (const GBuildingNode* building : levelservices::items(m_buildings))
		{
			if (!building->isOwnedByThePlayer())
				continue;
			// A hotel whose guests are being served runs its bus under the repair's work code: it is no
			// repair, and nothing of the player's is broken.
			const bool repairing = building->getWorkCode() == GBuildingNode::WORK_REPAIR &&
				!dynamic_cast<const GServeProgressWork*>(building->getWork());
			// A repair counts as broken for Type 0 and as dirty for every other Type.
			if (building->getType()->Type == 0 && (building->getAlert() == GBuildingNode::ALERT_BROKEN || repairing))
				broken = true;
			else if (building->getAlert() == GBuildingNode::ALERT_DIRTY || repairing)
				dirty = true;
		}
		// A hint set here blocks completion although m_objectivesMet stays true, so the next
		// recalculation tests the buildings again.
		if (broken && dirty)
			m_completionHint = L"%GamePlay_CompleteBlocked1Hint%";
		else if (broken)
			m_completionHint = L"%GamePlay_CompleteBlocked2Hint%";
		else if (dirty)
			m_completionHint = L"%GamePlay_CompleteBlocked3Hint%";
	}
	if (m_objectivesMet && m_completionHint.empty())
	{
		// Completion holds only once the message is on its way: a level complete before it has a
		// scene manager checks again when it is entered.
		if (!getSceneManager())
		{
			m_objectivesMet = false;
			return;
		}
		postToParent(new GLevelCompletedMessage);
	}
}

// ---------------------------------------------------------------------------------------------
// Purchases and sales.

bool GGameLevelScene::canAffordBuilding(const GBuildingConfiguration* type) const
{
	return m_economy.canAffordBuilding(type, m_levelConfiguration.get());
}

bool GGameLevelScene::canAffordRestoring(const GBuildingConfiguration* type) const
{
	return m_economy.canAffordRestoring(type, m_levelConfiguration.get());
}

bool GGameLevelScene::canAffordPurchase(const GBuildingNode* building) const
{
	return m_economy.canAffordPurchase(building, m_levelConfiguration.get());
}

IGBuildingSite::ELack GGameLevelScene::getAnswerLack(const GBuildingNode* building) const
{
	const GBuildingConfiguration* type = building ? building->getType() : nullptr;
	// A building already at work has its answer under way, so it is reported as lacking nothing.
	if (!type || !building->isOwnedByThePlayer() || building->getWorkCode() != GBuildingNode::WORK_NONE)
		return LACKS_NOTHING;
	if (GBuildingNode::isRequest(building->getAlert()))
	{
		if (canStartCustomServe(building))
			return LACKS_NOTHING;
		// A server of the kind the guests ask for, busy with a work that ends.
		return findServer(building->getAlert(), true) ? AWAITS_SERVER : LACKS_SERVER;
	}
	SStepCost cost;
	if (!getAnswerCost(building, cost))
		return LACKS_NOTHING;
	const ELack materials = materialsLack(cost.materials);
	// Materials are reported first; a shortage of workers shows only once the materials suffice.
	return materials != LACKS_NOTHING ? materials : workersLack(cost.workers);
}

bool GGameLevelScene::getAnswerCost(const GBuildingNode* building, SStepCost& cost) const
{
	const GBuildingConfiguration* type = building ? building->getType() : nullptr;
	if (!type)
		return false;
	const GLevelConfiguration* configuration = m_levelConfiguration.get();
	const fw::s32 alert = building->getAlert();
	// Cleared before the alert is tested, so a false result leaves zero costs here. With a null
	// building or type the caller's value is left untouched.
	cost = SStepCost();
	if (alert == GBuildingNode::ALERT_BROKEN || alert == GBuildingNode::ALERT_DIRTY)
	{
		cost.materials = type->getRepairMaterialsCost(configuration);
		cost.workers = type->getRepairWorkersCost(configuration);
		return true;
	}
	if (alert == GBuildingNode::ALERT_UNFINISHED)
	{
		cost.materials = type->getBuildMaterialsCost(configuration);
		cost.workers = type->getBuildWorkersCost(configuration);
		return true;
	}
	return false;
}

IGBuildingSite::ELack GGameLevelScene::materialsLack(fw::f32 materials) const
{
	// An exact match is enough. For a need of 50 with 30 in stock, an order of 20 gives
	// AWAITS_MATERIALS and an order of 15 gives LACKS_MATERIALS.
	if (materials <= m_economy.getMaterials())
		return LACKS_NOTHING;
	// The load on its way counts only where it brings enough.
	const bool enoughComing = m_economy.isMaterialsDeliveryPending() &&
		materials <= m_economy.getMaterials() + m_economy.getOrderedMaterials();
	return enoughComing ? AWAITS_MATERIALS : LACKS_MATERIALS;
}

IGBuildingSite::ELack GGameLevelScene::workersLack(fw::s32 workers) const
{
	if (workers <= m_economy.getFreeWorkers())
		return LACKS_NOTHING;
	// A training on its way adds its workers; the busy ones come back as their works end.
	const fw::s32 coming = isWorkersTrainingPending() ? m_economy.getOrderedWorkers() : 0;
	// With 2 free workers, 6 in all and 2 in training, a need of 4 awaits the training, a need of
	// 5 to 8 awaits the busy workers, and a need of 9 lacks workers.
	if (workers <= m_economy.getFreeWorkers() + coming)
		return AWAITS_TRAINING;
	return workers <= m_economy.getAllWorkers() + coming ? AWAITS_WORKERS : LACKS_WORKERS;
}

IGBuildingSite::ELack GGameLevelScene::getBuildLack(const GBuildingConfiguration* type) const
{
	if (!type || !m_levelConfiguration)
		return LACKS_NOTHING;
	// An attraction of this Type stands once per level.
	if (type->Type == 1 && countBuildingsOfType(type->Name) > 0)
		return LACKS_ROOM;
	const SStepCost cost = getBuildCost(type);
	// The first shortage found is the one reported, in the order room, money, materials, workers.
	if (cost.money > m_economy.getMoney())
		return LACKS_MONEY;
	const ELack materials = materialsLack(cost.materials);
	return materials != LACKS_NOTHING ? materials : workersLack(cost.workers);
}

IGBuildingSite::SStepCost GGameLevelScene::getBuildCost(const GBuildingConfiguration* type) const
{
	SStepCost cost;
	if (!type)
		return cost;
	const GLevelConfiguration* configuration = m_levelConfiguration.get();
	cost.money = static_cast<fw::f32>(type->Cost);
	cost.materials = type->getBuildMaterialsCost(configuration);
	cost.workers = type->getBuildWorkersCost(configuration);
	return cost;
}

bool GGameLevelScene::offerBrings(const GPurchaseOffer* offer, bool workers, const SStepCost& step) const
{
	// One order of a kind at a time.
	if (!offer || (workers ? isWorkersTrainingPending() : isMaterialsDeliveryPending()))
		return false;
	// The offer and the step it is bought for must be payable together: with 1000 in hand, a price
	// of 300 and a step of 800 fail.
	if (getChargedPrice(offer, workers) + step.money > m_economy.getMoney())
		return false;
	return workers
		? static_cast<fw::f32>(m_economy.getFreeWorkers()) + offer->amount >= static_cast<fw::f32>(step.workers)
		: m_economy.getMaterials() + offer->amount >= step.materials;
}

const GBuildingConfiguration* GGameLevelScene::getUpgradeType(const GBuildingNode* building) const
{
	const GBuildingConfiguration* type = building ? building->getType() : nullptr;
	// A NextLevelName of -1 marks a type without a further level.
	if (!type || type->NextLevelName == -1 || !m_buildingsConfiguration)
		return nullptr;
	return m_buildingsConfiguration->getBuilding(type->NextLevelName);
}

fw::f32 GGameLevelScene::getMoney() const
{
	return m_economy.getMoney();
}

fw::f32 GGameLevelScene::getChargedPrice(const GPurchaseOffer* offer, bool workers) const
{
	return offer ? GLevelEconomy::chargedPrice(offer, m_levelConfiguration.get(), workers) : 0.f;
}

bool GGameLevelScene::buyMaterials(const GPurchaseOffer* offer)
{
	if (!m_economy.buyMaterials(offer, m_levelConfiguration.get()))
		return false;
	// Only the news goes out here; the recalculation follows in onTimer when the delivery arrives.
	postStateChanged();
	return true;
}

bool GGameLevelScene::buyWorkers(const GPurchaseOffer* offer)
{
	if (!m_economy.buyWorkers(offer, m_levelConfiguration.get()))
		return false;
	postStateChanged();
	return true;
}

bool GGameLevelScene::buyBuilding(GBuildingNode* building)
{
	if (!m_economy.buyBuilding(building))
		return false;
	levelservices::playCue(this, "Bought");
	// Recorded before the recalculation, because the objectives tested there count the history.
	// Kind 2 is a purchase, and sellBuilding writes kind 3.
	addHistory(2, building, building->getType());
	recalculate();
	postStateChanged();
	return true;
}

bool GGameLevelScene::sellBuilding(GBuildingNode* building)
{
	if (!m_economy.sellBuilding(building))
		return false;
	levelservices::playCue(this, "Sold");
	addHistory(3, building, building->getType());
	// The sold building no longer serves: requests only it answered are dropped.
	updateServiceLists();
	// Done before the recalculation, so that it already sees the cleared alerts.
	dropUnprovidedRequests();
	recalculate();
	postStateChanged();
	return true;
}

fw::u32 GGameLevelScene::countBuildingsOfType(fw::s32 typeName) const
{
	fw::u32 count = 0;
	for (const GBuildingNode* building : levelservices::items(m_buildings))
	{
		// A building being destroyed still counts under its previous type, so an attraction
		// limited to one per level cannot be built elsewhere until that work ends. The else keeps
		// a building from counting twice.
		if (building->isOwnedByThePlayer() && building->getType()->Name == typeName)
			++count;
		else if (building->getWorkCode() == GBuildingNode::WORK_DESTROY && building->getPreviousType() &&
			building->getPreviousType()->Name == typeName)
			++count;
	}
	return count;
}
