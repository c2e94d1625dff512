// The headless player: the level set up as the gameplay screen sets it up (buildings, level
// configuration, upgrade effects, paths, the common template collection), stepped 20 ms at a time
// on its own timer manager, and played through the level's operations.

#include "LevelPlayer.h"

#include "core/CNameTable.h"
#include "core/CNodeFactory.h"
#include "core/CRefHolder.h"
#include "core/CXMLReader.h"
#include "core/NodeCasts.h"
#include "core/SceneFile.h"
#include "gameplay/GBuildLists.h"
#include "gameplay/GLevelUpgradeEffects.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/GLevelModifier.h"
#include "level/data/GLevelObjective.h"
#include "level/data/GLevelPaths.h"
#include "level/data/GLevelScores.h"
#include "level/data/GUpgradesConfiguration.h"
#include "level/scene/GGameLevelScene.h"
#include "level/scene/GLevelNodeClasses.h"
#include "level/scene/GMoneyLetter.h"
#include "level/scene/LevelServices.h"
#include "platform/CDeviceStub.h"
#include "platform/CDictionary.h"
#include "platform/CEngineDeviceSingleton.h"
#include "platform/CRandomGenerator.h"
#include "platform/CTimerManager.h"
#include "platform/CVirtualFile.h"
#include "platform/IAudioDriver.h"
#include "widgets/SceneManager.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/WidgetServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace levelplayer
{
namespace
{
constexpr fw::u32 STEP_MS = GGameLevelScene::INTERVAL;

bool readFile(const std::string& path, std::string* text)
{
	std::ifstream in(path, std::ios::binary);
	if (!in.good())
		return false;
	text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	return true;
}

fw::CRefHolder<fw::IXMLReader> readerOver(const std::string& text)
{
	fw::CRefHolder<fw::CVirtualFile> file = fw::adoptRef(new fw::CVirtualFile("level.xml", 0));
	if (!text.empty())
		file->write(text.data(), static_cast<fw::u32>(text.size()));
	file->seek(0);
	return fw::adoptRef<fw::IXMLReader>(new fw::CXMLReader(file.get()));
}

// Takes everything the game messages the level posts to its screen; the player reads the level.
class CScreenStandIn : public fw::BaseNode
{
public:
	CScreenStandIn() : fw::BaseNode(fw::ContentReference(), nullptr, nullptr)
	{
		setEventMask(fw::EVENT_CATEGORY_GAME_MESSAGE);
	}
	bool onEvent(fw::CEvent*) override { return true; }
};

// The upgrades every player has in the level: the free ones and those the map made obligatory by
// this level, bought as they fell due. The optional ones a player may have saved for are not
// assumed, so the level's times hold for a player who bought nothing else.
fw::core::array<fw::s32> obligatoryUpgradesBy(const GUpgradesConfiguration* upgrades, fw::s32 levelNumber)
{
	fw::core::array<fw::s32> names;
	for (const auto& entry : upgrades->getUpgrades())
		if (entry.second->ObligatoryLevel >= 1 && entry.second->ObligatoryLevel <= levelNumber)
			names.push_back(entry.first);
	return names;
}

// The map's location of an ordinary level numbered from 1: every eighth location is a mini-game.
fw::s32 locationOfLevel(fw::s32 levelNumber)
{
	return (levelNumber - 1) + (levelNumber - 1) / 7;
}

// Something the player could do now, with what it costs and what it is worth.
struct SAction
{
	enum EKind
	{
		Build,
		Upgrade,
		Buy,
		Feature,
		Workers
	};
	EKind kind = Build;
	GBuildingNode* building = nullptr;
	const GBuildingConfiguration* type = nullptr;
	fw::s32 feature = 0;
	float money = 0.f;
	float materials = 0.f;
	fw::s32 workers = 0;
	// Daily income gained for each unit of money spent; goals rank above everything.
	float value = 0.f;
	bool forGoal = false;
	// A building of a type only a new building gives (a goal's missing type): it may use the places
	// the others must leave free.
	bool essential = false;
};

class CPlayer
{
public:
	CPlayer(const SPlayOptions& options, SPlayResult& result) : m_options(options), m_result(result) {}

	bool load();
	void run();

private:
	bool loadText(const std::string& relative, std::string* text);
	fw::CRefHolder<fw::BaseNode> loadScene(const std::string& text, const char* name);

	const GBuildingConfiguration* type(fw::s32 name) const
	{
		return m_buildings ? m_buildings->getBuilding(name) : nullptr;
	}
	bool isAvailable(fw::s32 name) const;
	// The type to build on an empty place on the way to the wanted one: itself when it may be built,
	// else the first type of a chain of upgrades leading to it; null without one.
	const GBuildingConfiguration* firstStepTo(fw::s32 wanted) const;
	// True when upgrading the type leads to one of the wanted types.
	bool upgradesTowards(const GBuildingConfiguration* from, const fw::core::array<fw::s32>& wanted) const;
	// The player's buildings that are of the wanted types or upgrade into one of them.
	fw::s32 ownedTowards(const fw::core::array<fw::s32>& wanted) const;
	fw::s32 countEmptyPlaces() const;
	void markEssential(std::vector<SAction>& actions, fw::s32 wanted) const;
	GBuildingNode* emptyPlace(const GBuildingConfiguration* forType) const;
	bool isMine(const GBuildingNode* b) const { return b->isOwnedByThePlayer(); }
	// What the screen's pages offer for a building, so that the player presses only what a player
	// could: a type from a build list on an empty place, a feature button of the building's page.
	bool isOnBuildList(const GBuildingConfiguration* t) const;
	bool canBuildFromList(const GBuildingConfiguration* t) const;
	bool isFeatureOffered(const GBuildingNode* b, fw::s32 index) const;
	SOperation describe(EOperation kind, const GBuildingNode* b) const;
	void record(const SOperation& operation);
	bool isIdle(const GBuildingNode* b) const { return b->getWorkCode() == GBuildingNode::WORK_NONE; }

	void observe();
	void maintain();
	void collectLetters();
	std::vector<SAction> goalActions();
	std::vector<SAction> growthActions();
	void addBuildOrUpgrade(std::vector<SAction>& out, GBuildingNode* place, const GBuildingConfiguration* to,
		bool goal);
	bool canPay(const SAction& action) const;
	// True when the action's income reaches the money goal sooner than saving its price would.
	bool pays(const SAction& action, float moneyGoal) const;
	bool perform(const SAction& action);
	bool ensureMaterials(float needed);
	void decide();
	bool anyWorkRunning() const;

	const SPlayOptions& m_options;
	SPlayResult& m_result;
	fw::CRandomGenerator m_random;
	fw::CRefHolder<fw::CNodeFactory> m_factory;
	fw::CRefHolder<CScreenStandIn> m_screen;
	fw::CRefHolder<fw::SceneManager> m_manager;
	fw::CRefHolder<fw::TemplateCollectionNode> m_templates;
	fw::CRefHolder<GBuildingsConfiguration> m_buildings;
	fw::CRefHolder<GLevelConfiguration> m_config;
	fw::CRefHolder<GUpgradesConfiguration> m_upgradesConfiguration;
	fw::CRefHolder<GLevelUpgradeEffects> m_upgrades;
	fw::CRefHolder<GLevelPaths> m_paths;
	fw::CRefHolder<GGameLevelScene> m_level;
	fw::CTimerManager* m_timers = nullptr;
	std::map<const GBuildingNode*, fw::s32> m_lastAlert;
	std::map<const GBuildingNode*, fw::s32> m_lastLetterAmount;
	float m_lastOperationSeconds = 0.f;
	// Empty places that the goals' missing buildings will need.
	fw::s32 m_reserved = 0;
};

bool CPlayer::loadText(const std::string& relative, std::string* text)
{
	const std::string path = m_options.assetsDir + "/" + relative;
	if (readFile(path, text))
		return true;
	m_result.error = "cannot read " + path;
	return false;
}

fw::CRefHolder<fw::BaseNode> CPlayer::loadScene(const std::string& text, const char* name)
{
	const fw::CRefHolder<fw::IXMLReader> reader = readerOver(text);
	return fw::adoptRef(fw::loadSceneFile(reader.get(), m_factory.get(), fw::ContentReference(nullptr, name), name));
}

bool CPlayer::load()
{
	fw::CDeviceStub::setAudioDriverType(fw::DEVICE_AUDIO_NULL);
	fw::CDeviceStub* device = fw::CEngineDeviceSingleton::Instance().getDevice();
	if (!device)
	{
		m_result.error = "no device";
		return false;
	}
	static bool words = false;
	if (!words)
		words = device->getDictionary()->load((m_options.assetsDir + "/strings/Dictionary.xml").c_str());
	m_random.seed(m_options.seed);

	fw::registerWidgetServices();
	m_factory = fw::adoptRef(new fw::CNodeFactory);
	registerLevelNodeClasses(*m_factory);
	m_screen = fw::adoptRef(new CScreenStandIn);
	m_manager = fw::adoptRef(new fw::SceneManager);
	fw::SServices services = device->getServices();
	services.random = &m_random;
	m_manager->setServices(services);
	m_screen->addChild(m_manager.get());

	const std::string folder = "levels/" + m_options.level + "/";
	std::string text;
	if (!loadText("levels/common/TemplateCollection.oscn", &text))
		return false;
	m_templates = fw::CRefHolder<fw::TemplateCollectionNode>(
		fw::nodeCast<fw::TemplateCollectionNode>(loadScene(text, "TemplateCollection.oscn").get()));
	if (!m_templates)
	{
		m_result.error = "the common template collection does not load";
		return false;
	}
	m_manager->setTemplateCollection(m_templates.get());

	if (!loadText("levels/common/BuildingsConfiguration.xml", &text))
		return false;
	m_buildings = fw::adoptRef(new GBuildingsConfiguration);
	m_buildings->load(readerOver(text).get());

	if (!loadText(folder + "LevelConfiguration.xml", &text))
		return false;
	if (!m_options.randomEvents)
	{
		const size_t from = text.find("<RandomEvents>");
		const size_t to = text.find("</RandomEvents>");
		if (from != std::string::npos && to != std::string::npos)
			text.erase(from, to + 15 - from);
	}
	m_config = fw::adoptRef(new GLevelConfiguration);
	if (!m_config->read(readerOver(text).get()))
	{
		m_result.error = "the level configuration does not read";
		return false;
	}
	// The score table overrides the configuration as the gameplay screen's loading does.
	GLevelScores scores;
	if (loadText("levels/common/LevelScores.xml", &text))
		scores.load(readerOver(text).get());
	const GLevelScore& score = scores.getScore(fw::core::stringc("level") + fw::core::stringc(m_config->getName()));
	m_config->setLevelTime(score.time);
	m_config->setScore(score.score);
	m_config->setExpertScore(score.expertScore);
	m_result.levelTime = static_cast<float>(score.time);
	m_result.score = score.score;
	m_result.expertScore = score.expertScore;

	// The effects point into the upgrades, which the game object keeps for its whole life.
	m_upgradesConfiguration = fw::adoptRef(new GUpgradesConfiguration);
	if (loadText("levels/common/UpgradesConfiguration.xml", &text))
		m_upgradesConfiguration->load(readerOver(text).get());
	const fw::s32 levelNumber = std::max(1, m_config->getLevelNumber());
	m_upgrades = fw::adoptRef(new GLevelUpgradeEffects);
	m_upgrades->build(m_upgradesConfiguration.get(), m_config.get(), locationOfLevel(levelNumber),
		obligatoryUpgradesBy(m_upgradesConfiguration.get(), levelNumber));

	m_paths = fw::adoptRef(new GLevelPaths);
	if (readFile(m_options.assetsDir + "/" + folder + "LevelPaths.xml", &text))
		m_paths->load(readerOver(text).get());

	if (!loadText(folder + "Level.oscn", &text))
		return false;
	m_level = fw::CRefHolder<GGameLevelScene>(fw::nodeCast<GGameLevelScene>(loadScene(text, "Level.oscn").get()));
	if (!m_level)
	{
		m_result.error = "the level scene does not load";
		return false;
	}
	m_level->setBuildingsConfiguration(m_buildings.get());
	m_level->setLevelConfiguration(m_config.get());
	m_level->setLevelUpgradeEffects(m_upgrades.get());
	m_level->setLevelPaths(m_paths.get());
	m_level->setPaused(false);
	m_manager->setActiveScene(m_level.get());
	m_manager->processMessageQueue();
	m_timers = dynamic_cast<fw::CTimerManager*>(m_level->getTimerManager());
	if (!m_timers)
	{
		m_result.error = "the level has no timer manager";
		return false;
	}
	m_result.startMoney = m_level->getEconomy().getMoney();
	m_result.startIncome = m_level->getEconomy().getIncome();
	for (const auto& offer : levelservices::items(m_config->getMaterialsOffers()))
		if (m_result.smallestMaterialsOffer == 0.f || offer->price < m_result.smallestMaterialsOffer)
			m_result.smallestMaterialsOffer = offer->price;
	for (const auto& offer : levelservices::items(m_config->getWorkersOffers()))
		if (m_result.workerPrice == 0.f || offer->price / offer->amount < m_result.workerPrice)
			m_result.workerPrice = offer->price / offer->amount;
	return true;
}

bool CPlayer::isAvailable(fw::s32 name) const
{
	// The build lists lock a type the level offers but no upgrade of the player allows.
	if (!m_upgrades->isBuildingAllowed(name))
		return false;
	for (fw::s32 available : levelservices::items(m_config->getAvailableBuildings()))
		if (available == name)
			return true;
	return false;
}

bool CPlayer::isOnBuildList(const GBuildingConfiguration* t) const
{
	return t && t->Level >= 1 && gbuildlists::isListed(fw::CNameTableSingleton::Instance().lookup(t->Name).c_str());
}

bool CPlayer::canBuildFromList(const GBuildingConfiguration* t) const
{
	// The attractions' list offers a wheel (Type 1) only while the player has none.
	return isOnBuildList(t) && isAvailable(t->Name) && (t->Type != 1 || m_level->countBuildingsOfType(t->Name) == 0);
}

bool CPlayer::isFeatureOffered(const GBuildingNode* b, fw::s32 index) const
{
	const GBuildingConfiguration* t = b->getType();
	// The owned building's page shows its command panel only while no work but serving runs.
	if (!isMine(b) || t->Level <= 0 ||
		(b->getWorkCode() != GBuildingNode::WORK_NONE && b->getWorkCode() != GBuildingNode::WORK_SERVE))
		return false;
	if (!b->isFeatureUnlocked(index) || b->getFeatureState(index) != GFeatureState::READY)
		return false;
	// Attractions: a button for each of the first two features, enabled while none of them runs.
	if (t->Type == 1 || t->Type == 2)
		return index <= 1 && b->getFeatureState(0) != GFeatureState::ACTIVE &&
			b->getFeatureState(1) != GFeatureState::ACTIVE;
	// Services and the rest: the serve button runs the first feature, once the building is finished.
	if (t->Type >= 3)
		return index == 0 && b->getAlert() != GBuildingNode::ALERT_UNFINISHED &&
			m_level->getEconomy().getMoney() >= t->ActiveFeatures[0].MoneyCost;
	return false;
}

SOperation CPlayer::describe(EOperation kind, const GBuildingNode* b) const
{
	const GLevelEconomy& economy = m_level->getEconomy();
	SOperation op;
	op.kind = kind;
	op.seconds = economy.getElapsed() / 1000.f;
	op.money = economy.getMoney();
	op.materials = economy.getMaterials();
	op.freeWorkers = economy.getFreeWorkers();
	op.deliveryPending = kind == EOperation::Materials ? m_level->isMaterialsDeliveryPending()
		: kind == EOperation::Workers                  ? m_level->isWorkersTrainingPending()
													   : false;
	if (!b)
		return op;
	const GBuildingConfiguration* t = b->getType();
	op.typeName = fw::CNameTableSingleton::Instance().lookup(t->Name).c_str();
	op.buildingType = t->Type;
	op.buildingLevel = t->Level;
	op.alert = b->getAlert();
	op.work = b->getWorkCode();
	op.owned = b->isOwnedByThePlayer();
	op.forSale = b->isForSale();
	op.serveAreaBonus = t->ServeAreaIncomeBonus;
	for (fw::u32 i = 0; i < t->ActiveFeatures.size(); ++i)
		op.featureActive = op.featureActive || b->getFeatureState(static_cast<fw::s32>(i)) == GFeatureState::ACTIVE;
	return op;
}

void CPlayer::record(const SOperation& operation)
{
	++m_result.operations;
	m_lastOperationSeconds = m_level->getEconomy().getElapsed() / 1000.f;
	m_result.operationLog.push_back(operation);
}

const GBuildingConfiguration* CPlayer::firstStepTo(fw::s32 wanted) const
{
	const GBuildingConfiguration* target = type(wanted);
	if (!target)
		return nullptr;
	// Only the build lists' types go on an empty place; the rest of a chain comes by upgrading.
	if (isOnBuildList(target) && isAvailable(wanted))
		return target;
	for (const auto& entry : m_buildings->getBuildings())
	{
		const GBuildingConfiguration* start = entry.second.get();
		if (!isOnBuildList(start) || !isAvailable(start->Name))
			continue;
		for (const GBuildingConfiguration* step = start; step; step = type(step->NextLevelName))
		{
			if (step->Name == wanted)
				return start;
			if (step->NextLevelName == step->Name)
				break;
		}
	}
	return nullptr;
}

fw::s32 CPlayer::ownedTowards(const fw::core::array<fw::s32>& wanted) const
{
	fw::s32 count = 0;
	for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
	{
		if (!isMine(b) || b->getType()->Level == 0)
			continue;
		bool match = upgradesTowards(b->getType(), wanted);
		for (fw::s32 name : levelservices::items(wanted))
			match = match || b->getType()->Name == name;
		count += match ? 1 : 0;
	}
	return count;
}

bool CPlayer::upgradesTowards(const GBuildingConfiguration* from, const fw::core::array<fw::s32>& wanted) const
{
	int guard = 0;
	for (const GBuildingConfiguration* step = type(from->NextLevelName); step && guard < 10;
		 step = type(step->NextLevelName), ++guard)
		for (fw::s32 name : levelservices::items(wanted))
			if (step->Name == name)
				return true;
	return false;
}

GBuildingNode* CPlayer::emptyPlace(const GBuildingConfiguration* forType) const
{
	// A bonus building goes where its serve area reaches most of the player's hotels.
	GBuildingNode* best = nullptr;
	int bestReach = -1;
	for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
	{
		if (!b->isVisible() || !isMine(b) || b->getType()->Level != 0 || !isIdle(b))
			continue;
		int reach = 0;
		const fw::core::array<GBuildingNode*> reached =
			forType && forType->Type != 0 ? b->getBuildingsInServeArea(forType) : fw::core::array<GBuildingNode*>();
		for (GBuildingNode* other : levelservices::items(reached))
			if (other != b && isMine(other) && other->getType()->Type == 0 && other->getType()->Level > 0)
				++reach;
		// A hotel goes where a bonus building's area reaches it.
		if (forType && forType->Type == 0)
			for (GBuildingNode* other : levelservices::items(m_level->getBuildings()))
				if (isMine(other) && other->getType()->ServeAreaIncomeBonus > 0.f)
				{
					const fw::core::array<GBuildingNode*> served = other->getBuildingsInServeArea(other->getType());
					for (GBuildingNode* inside : levelservices::items(served))
						reach += inside == b ? 1 : 0;
				}
		if (reach > bestReach)
		{
			best = b;
			bestReach = reach;
		}
	}
	return best;
}

void CPlayer::markEssential(std::vector<SAction>& actions, fw::s32 wanted) const
{
	const GBuildingConfiguration* first = firstStepTo(wanted);
	for (SAction& action : actions)
		if (action.kind == SAction::Build && action.type == first)
			action.essential = true;
}

fw::s32 CPlayer::countEmptyPlaces() const
{
	fw::s32 count = 0;
	for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
		count += b->isVisible() && isMine(b) && b->getType()->Level == 0 && isIdle(b) ? 1 : 0;
	return count;
}

bool CPlayer::anyWorkRunning() const
{
	for (GBuildingWork* work : levelservices::items(m_level->getWorks()))
		if (work)
			return true;
	return m_level->isMaterialsDeliveryPending() || m_level->isWorkersTrainingPending();
}

void CPlayer::observe()
{
	const GLevelEconomy& economy = m_level->getEconomy();
	m_result.maxIncome = std::max(m_result.maxIncome, economy.getIncome());
	for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
	{
		const fw::s32 alert = b->getAlert();
		fw::s32& last = m_lastAlert[b];
		if (alert != last)
		{
			if (alert == GBuildingNode::ALERT_BROKEN)
			{
				++m_result.breakdowns;
				const float cost = b->getType()->getRepairMaterialsCost(m_config.get()) *
					(m_result.smallestMaterialsOffer > 0.f ? m_result.smallestMaterialsOffer / 125.f : 100.f);
				m_result.largestRepairCost = std::max(m_result.largestRepairCost, cost);
			}
			else if (alert == GBuildingNode::ALERT_DIRTY)
				++m_result.dirties;
			else if (alert >= 4)
			{
				++m_result.serviceRequests;
				m_result.requestLog.push_back({economy.getElapsed() / 1000.f, alert,
					fw::CNameTableSingleton::Instance().lookup(b->getType()->Name).c_str()});
			}
			last = alert;
		}
	}
	for (fw::BaseNode* node : levelservices::items(m_level->getMoneyLetters()))
		if (GMoneyLetter* letter = dynamic_cast<GMoneyLetter*>(node->getUserData()))
		{
			fw::s32& seen = m_lastLetterAmount[letter->building];
			if (seen != letter->amount)
			{
				seen = letter->amount;
				++m_result.letters;
				m_result.largestLetter = std::max(m_result.largestLetter, static_cast<float>(letter->amount));
			}
		}
}

void CPlayer::collectLetters()
{
	std::vector<GBuildingNode*> carriers;
	for (fw::BaseNode* node : levelservices::items(m_level->getMoneyLetters()))
		if (GMoneyLetter* letter = dynamic_cast<GMoneyLetter*>(node->getUserData()))
			carriers.push_back(letter->building);
	for (GBuildingNode* b : carriers)
	{
		const float before = m_level->getEconomy().getMoney();
		const SOperation op = describe(EOperation::Letter, b);
		if (m_level->collectMoneyLetter(b))
		{
			m_result.lettersCollected += m_level->getEconomy().getMoney() - before;
			m_lastLetterAmount[b] = 0;
			record(op);
		}
	}
}

bool CPlayer::ensureMaterials(float needed)
{
	GLevelEconomy& economy = m_level->getEconomy();
	if (economy.getMaterials() >= needed)
		return true;
	if (m_level->isMaterialsDeliveryPending())
		return false;
	const GPurchaseOffer* cheapest = nullptr;
	for (const auto& offer : levelservices::items(m_config->getMaterialsOffers()))
		if (economy.getMaterials() + offer->amount >= needed && (!cheapest || offer->price < cheapest->price))
			cheapest = offer.get();
	if (!cheapest)
		return false;
	SOperation op = describe(EOperation::Materials, nullptr);
	op.moneyCost = m_config->getModifierValues().MaterialPriceM * cheapest->price;
	if (economy.getMoney() >= op.moneyCost && m_level->buyMaterials(cheapest))
		record(op);
	return false;
}

// Broken, dirty and unfinished buildings and service requests, as soon as they can be paid for.
void CPlayer::maintain()
{
	for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
	{
		if (!isMine(b) || !isIdle(b) || b->getType()->Level == 0)
			continue;
		// Each by the button of the page the building's Type shows: repair on a hotel's, clean on an
		// attraction's, restore on a service's serve button, serve on a hotel's request.
		const GBuildingConfiguration* t = b->getType();
		const fw::s32 alert = b->getAlert();
		const GLevelEconomy& economy = m_level->getEconomy();
		bool done = false;
		SOperation op;
		if (alert == GBuildingNode::ALERT_BROKEN && t->Type == 0)
		{
			op = describe(EOperation::Repair, b);
			op.materialsCost = t->getRepairMaterialsCost(m_config.get());
			op.workersCost = t->getRepairWorkersCost(m_config.get());
			if (ensureMaterials(op.materialsCost) && economy.getFreeWorkers() >= op.workersCost)
			{
				op = describe(EOperation::Repair, b);
				op.materialsCost = t->getRepairMaterialsCost(m_config.get());
				op.workersCost = t->getRepairWorkersCost(m_config.get());
				done = m_level->startRepair(b);
			}
		}
		else if (alert == GBuildingNode::ALERT_DIRTY && (t->Type == 1 || t->Type == 2) && t->ServeAreaIncomeBonus > 0.f)
		{
			op = describe(EOperation::Clean, b);
			op.materialsCost = t->getRepairMaterialsCost(m_config.get());
			op.workersCost = t->getRepairWorkersCost(m_config.get());
			if (ensureMaterials(op.materialsCost) && economy.getFreeWorkers() >= op.workersCost)
			{
				op = describe(EOperation::Clean, b);
				op.materialsCost = t->getRepairMaterialsCost(m_config.get());
				op.workersCost = t->getRepairWorkersCost(m_config.get());
				done = m_level->startCleaning(b);
			}
		}
		else if (alert == GBuildingNode::ALERT_UNFINISHED && t->Type >= 3)
		{
			op = describe(EOperation::Restore, b);
			op.materialsCost = t->getBuildMaterialsCost(m_config.get());
			op.workersCost = t->getBuildWorkersCost(m_config.get());
			if (m_level->canAffordRestoring(t))
				done = m_level->startRestoring(b);
			else
				ensureMaterials(op.materialsCost);
		}
		else if (alert >= 4 && t->Type == 0)
		{
			op = describe(EOperation::Serve, b);
			done = m_level->startCustomServe(b);
			if (done)
				++m_result.serves;
		}
		if (done)
			record(op);
	}
}

void CPlayer::addBuildOrUpgrade(std::vector<SAction>& out, GBuildingNode* place, const GBuildingConfiguration* to,
	bool goal)
{
	if (!to || !place)
		return;
	SAction action;
	action.kind = place && place->getType()->Level > 0 ? SAction::Upgrade : SAction::Build;
	action.building = place;
	action.type = to;
	action.money = to->Cost;
	action.materials = to->getBuildMaterialsCost(m_config.get());
	action.workers = to->getBuildWorkersCost(m_config.get());
	float gain = to->Income;
	if (action.kind == SAction::Upgrade)
		gain -= place->getType()->Income;
	action.value = to->Cost > 0.f ? gain / to->Cost : gain;
	action.forGoal = goal;
	out.push_back(action);
}

std::vector<SAction> CPlayer::goalActions()
{
	std::vector<SAction> out;
	m_reserved = 0;
	GLevelObjectiveList* objectives = m_config->getObjectives();
	for (fw::u32 i = 0; objectives && i < objectives->size(); ++i)
	{
		GLevelObjective* objective = objectives->get(i);
		if (objective->isComplete(m_level.get()))
			continue;
		if (auto* typed = dynamic_cast<GHaveTypedBuildingsCountObjective*>(objective))
		{
			const bool wantsBonus = typed->MinIncomeBonus != OBJECTIVE_NO_MIN_INCOME_BONUS;
			bool bonusUnderway = false;
			for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
				bonusUnderway = bonusUnderway ||
					(isMine(b) && b->getWorkCode() == GBuildingNode::WORK_CONSTRUCTION &&
						b->getType()->ServeAreaIncomeBonus > 0.f);
			if (wantsBonus && !bonusUnderway)
			{
				// A bonus building beside one of the types.
				for (fw::s32 name : levelservices::items(m_config->getAvailableBuildings()))
				{
					const GBuildingConfiguration* t = type(name);
					if (t && canBuildFromList(t) && t->ServeAreaIncomeBonus > 0.f)
						addBuildOrUpgrade(out, emptyPlace(t), t, true);
				}
			}
			for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
				if (isMine(b) && b->getType()->Level > 0 && upgradesTowards(b->getType(), typed->BuildingTypes))
					addBuildOrUpgrade(out, b, type(b->getType()->NextLevelName), true);
			// New ones only while those built or on their way are too few.
			if (ownedTowards(typed->BuildingTypes) < typed->IntValue)
				for (fw::s32 wanted : levelservices::items(typed->BuildingTypes))
					addBuildOrUpgrade(out, emptyPlace(type(wanted)), firstStepTo(wanted), true);
			for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
				if (!isMine(b) && b->isForSale() &&
					GGameLevelScene::matchesFilter(b, typed->BuildingTypes, typed->PlaceNames))
				{
					SAction buy;
					buy.kind = SAction::Buy;
					buy.building = b;
					buy.money = b->getPrice();
					buy.forGoal = true;
					out.push_back(buy);
				}
		}
		else if (auto* each = dynamic_cast<GHaveEachTypeBuildingsCountObjective*>(objective))
		{
			for (fw::s32 wanted : levelservices::items(each->BuildingTypes))
				if (m_level->countBuildingsOfType(wanted) < static_cast<fw::u32>(std::max(1, each->IntValue)))
				{
					for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
					{
						fw::core::array<fw::s32> one;
						one.push_back(wanted);
						if (isMine(b) && b->getType()->Level > 0 && upgradesTowards(b->getType(), one))
							addBuildOrUpgrade(out, b, type(b->getType()->NextLevelName), true);
					}
					addBuildOrUpgrade(out, emptyPlace(type(wanted)), firstStepTo(wanted), true);
					markEssential(out, wanted);
					m_reserved +=
						std::max(1, each->IntValue) - static_cast<fw::s32>(m_level->countBuildingsOfType(wanted));
				}
		}
		else if (auto* history = dynamic_cast<GTypedHistoryActionsCountObjective*>(objective))
		{
			// Constructions (kind 0) of the types on the places: upgrades into them first, and a new
			// building on an empty place only when nothing is left to upgrade.
			if (history->Action == 0)
			{
				const size_t before = out.size();
				std::vector<GBuildingNode*> empty;
				for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
				{
					if (!isMine(b) ||
						(history->PlaceNames.size() && !GGameLevelScene::matchesFilter(b, {}, history->PlaceNames)))
						continue;
					if (b->getType()->Level > 0 && upgradesTowards(b->getType(), history->BuildingTypes))
						addBuildOrUpgrade(out, b, type(b->getType()->NextLevelName), true);
					else if (b->getType()->Level == 0 && isIdle(b))
						empty.push_back(b);
				}
				if (out.size() == before && !empty.empty())
					for (fw::s32 wanted : levelservices::items(history->BuildingTypes))
						addBuildOrUpgrade(out, empty.front(), firstStepTo(wanted), true);
			}
		}
		else if (auto* features = dynamic_cast<GHaveConcurrentFeaturesObjective*>(objective))
		{
			// Each pair needs a building of its own.
			for (fw::s32 wanted : levelservices::items(features->BuildingTypes))
			{
				fw::u32 needed = 0;
				for (fw::s32 other : levelservices::items(features->BuildingTypes))
					needed += other == wanted ? 1 : 0;
				if (m_level->countBuildingsOfType(wanted) < needed)
				{
					addBuildOrUpgrade(out, emptyPlace(type(wanted)), firstStepTo(wanted), true);
					markEssential(out, wanted);
					++m_reserved;
				}
			}
			// The features are switched on together once every pair has a building whose feature is
			// ready, so that they run at the same time.
			std::vector<SAction> together;
			std::vector<GBuildingNode*> used;
			const fw::u32 pairs = std::min(features->BuildingTypes.size(), features->FeatureIndices.size());
			for (fw::u32 pair = 0; pair < pairs; ++pair)
				for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
				{
					const fw::s32 index = features->FeatureIndices[pair];
					if (!isMine(b) || !b->isWorking() || b->getType()->Name != features->BuildingTypes[pair] ||
						std::find(used.begin(), used.end(), b) != used.end() || !isFeatureOffered(b, index))
						continue;
					SAction feature;
					feature.kind = SAction::Feature;
					feature.building = b;
					feature.feature = index;
					feature.money = b->getType()->ActiveFeatures[static_cast<fw::u32>(index)].MoneyCost;
					feature.forGoal = true;
					together.push_back(feature);
					used.push_back(b);
					break;
				}
			float price = 0.f;
			for (const SAction& feature : together)
				price += feature.money;
			// One after the other, as the player selects each building and presses its button.
			if (together.size() == pairs && m_level->getEconomy().getMoney() >= price)
				for (const SAction& feature : together)
					if (canPay(feature))
						perform(feature);
		}
		else if (auto* workers = dynamic_cast<GWorkersObjective*>(objective))
		{
			const GPurchaseOffer* cheapest = nullptr;
			for (const auto& offer : levelservices::items(m_config->getWorkersOffers()))
				if (!cheapest || offer->price < cheapest->price)
					cheapest = offer.get();
			if (cheapest && !m_level->isWorkersTrainingPending())
			{
				SAction train;
				train.kind = SAction::Workers;
				train.money = cheapest->price;
				train.forGoal = true;
				out.push_back(train);
			}
			(void)workers;
		}
	}
	// Places that the missing types need are kept from the other goals' new buildings.
	const fw::s32 spare = countEmptyPlaces() - m_reserved;
	out.erase(std::remove_if(out.begin(), out.end(),
				  [&](const SAction& action)
				  { return action.kind == SAction::Build && !action.essential && spare <= 0; }),
		out.end());
	return out;
}

std::vector<SAction> CPlayer::growthActions()
{
	std::vector<SAction> out;
	for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
	{
		if (!b->isVisible())
			continue;
		if (isMine(b) && b->getType()->Type == 0 && b->getType()->Level > 0 && b->getType()->NextLevelName >= 0)
			addBuildOrUpgrade(out, b, type(b->getType()->NextLevelName), false);
		if (!isMine(b) && b->isForSale() && b->getType()->Level > 0)
		{
			SAction buy;
			buy.kind = SAction::Buy;
			buy.building = b;
			buy.money = b->getPrice();
			buy.value = buy.money > 0.f ? b->getType()->Income / buy.money : 0.f;
			out.push_back(buy);
		}
	}
	for (fw::s32 name : levelservices::items(m_config->getAvailableBuildings()))
	{
		const GBuildingConfiguration* t = type(name);
		if (t && canBuildFromList(t) && t->Income > 0.f)
			addBuildOrUpgrade(out, emptyPlace(t), t, false);
	}
	// Features that earn: the expert switches them on whenever ready, the greedy player only when a
	// goal asks for them.
	const bool featuresWanted = m_options.strategy == EStrategy::Expert;
	GLevelObjectiveList* objectives = m_config->getObjectives();
	// Buildings whose features a goal wants together are left to that goal.
	std::vector<fw::s32> keptTypes;
	for (fw::u32 i = 0; objectives && i < objectives->size(); ++i)
		if (auto* together = dynamic_cast<GHaveConcurrentFeaturesObjective*>(objectives->get(i)))
			if (!together->isComplete(m_level.get()))
				for (fw::s32 name : levelservices::items(together->BuildingTypes))
					keptTypes.push_back(name);
	for (GBuildingNode* b : levelservices::items(m_level->getBuildings()))
	{
		if (!featuresWanted)
			break;
		if (std::find(keptTypes.begin(), keptTypes.end(), b->getType()->Name) != keptTypes.end())
			continue;
		if (!isMine(b) || !b->isWorking())
			continue;
		const fw::core::array<GActiveFeature>& list = b->getType()->ActiveFeatures;
		for (fw::u32 i = 0; i < list.size(); ++i)
			if (isFeatureOffered(b, static_cast<fw::s32>(i)))
			{
				SAction feature;
				feature.kind = SAction::Feature;
				feature.building = b;
				feature.feature = static_cast<fw::s32>(i);
				feature.money = list[i].MoneyCost;
				feature.value = 1.f;
				feature.forGoal = true;
				out.push_back(feature);
			}
	}
	return out;
}

bool CPlayer::canPay(const SAction& action) const
{
	const GLevelEconomy& economy = m_level->getEconomy();
	if (action.kind == SAction::Build || action.kind == SAction::Upgrade)
	{
		if (!action.building || !isIdle(action.building))
			return false;
		// The upgrade button is a hotel's, enabled while it works (no alert, not for sale).
		if (action.kind == SAction::Upgrade && (action.building->getType()->Type != 0 || !action.building->isWorking()))
			return false;
		if (action.kind == SAction::Build && !canBuildFromList(action.type))
			return false;
		return m_level->canAffordBuilding(action.type);
	}
	if (action.kind == SAction::Buy)
		return m_level->canAffordPurchase(action.building);
	if (action.kind == SAction::Feature && !isFeatureOffered(action.building, action.feature))
		return false;
	return economy.getMoney() >= action.money;
}

bool CPlayer::perform(const SAction& action)
{
	bool done = false;
	SOperation op;
	switch (action.kind)
	{
	case SAction::Build:
	case SAction::Upgrade:
		op = describe(action.kind == SAction::Build ? EOperation::Build : EOperation::Upgrade, action.building);
		op.moneyCost = action.type->Cost;
		op.materialsCost = action.type->getBuildMaterialsCost(m_config.get());
		op.workersCost = action.type->getBuildWorkersCost(m_config.get());
		if (action.kind == SAction::Build)
		{
			op.builtType = fw::CNameTableSingleton::Instance().lookup(action.type->Name).c_str();
			op.builtTypeOwned = static_cast<int>(m_level->countBuildingsOfType(action.type->Name));
			op.builtTypeType = action.type->Type;
			done = m_level->startConstruction(action.building, action.type);
		}
		else
			done = m_level->startUpgrade(action.building);
		break;
	case SAction::Buy:
		op = describe(EOperation::Buy, action.building);
		op.moneyCost = action.building->getPrice();
		done = m_level->buyBuilding(action.building);
		break;
	case SAction::Feature:
		op = describe(EOperation::Feature, action.building);
		op.feature = action.feature;
		op.moneyCost = action.money;
		done = m_level->activateFeature(action.building, action.feature);
		break;
	case SAction::Workers:
		op = describe(EOperation::Workers, nullptr);
		for (const auto& offer : levelservices::items(m_config->getWorkersOffers()))
			if (offer->price == action.money)
			{
				op.moneyCost = m_config->getModifierValues().WorkerPriceM * offer->price;
				done = m_level->buyWorkers(offer.get());
				break;
			}
		break;
	}
	if (done)
	{
		record(op);
		if (m_options.trace)
			std::fprintf(stderr, "%7.1f s money %8.0f: %s %s%s%s\n", m_lastOperationSeconds,
				m_level->getEconomy().getMoney(),
				action.kind == SAction::Build         ? "build"
					: action.kind == SAction::Upgrade ? "upgrade"
					: action.kind == SAction::Buy     ? "buy"
					: action.kind == SAction::Feature ? "feature"
													  : "workers",
				action.building ? action.building->getName().c_str() : "", action.type ? " " : "",
				action.type ? fw::core::stringc(action.type->DisplayName).c_str() : "");
	}
	return done;
}

bool CPlayer::pays(const SAction& action, float moneyGoal) const
{
	const GLevelEconomy& economy = m_level->getEconomy();
	const float income = std::max(1.f, economy.getIncome());
	const float gain = action.value * action.money;
	const float materials = action.materials * 100.f;
	const float now = (moneyGoal - economy.getMoney()) / income;
	const float after = (moneyGoal - economy.getMoney() + action.money + materials) / (income + gain);
	return after < now;
}

void CPlayer::decide()
{
	const bool expert = m_options.strategy == EStrategy::Expert;
	if (expert)
		collectLetters();
	maintain();
	std::vector<SAction> goals = goalActions();
	std::vector<SAction> growth = growthActions();
	if (expert)
	{
		// Goals first, cheapest first; then the best payback.
		// Workers earn nothing: they come last.
		std::stable_sort(goals.begin(), goals.end(),
			[](const SAction& a, const SAction& b)
			{
				const bool aWorkers = a.kind == SAction::Workers;
				const bool bWorkers = b.kind == SAction::Workers;
				return aWorkers != bWorkers ? bWorkers : a.money < b.money;
			});
		std::stable_sort(growth.begin(), growth.end(),
			[](const SAction& a, const SAction& b) { return a.value > b.value; });
	}
	bool blockedGoal = false;
	for (const SAction& action : goals)
	{
		if (!canPay(action))
		{
			if (action.building || action.kind == SAction::Workers)
				blockedGoal = true;
			// Materials short: order them when the money allows.
			if ((action.kind == SAction::Build || action.kind == SAction::Upgrade) && action.building &&
				m_level->getEconomy().getMoney() >= action.money)
				ensureMaterials(action.materials);
			continue;
		}
		if (perform(action))
			return;
	}
	if (m_options.trace && expert && m_level->getEconomy().getMoney() > 15000.f &&
		static_cast<int>(m_level->getEconomy().getElapsed()) % 30000 == 0)
		for (const SAction& action : growth)
			std::fprintf(stderr, "   option %d %s value %.3f pay %d money %.0f mats %.0f/%.0f workers %d/%d\n",
				action.kind, action.building ? action.building->getName().c_str() : "-", action.value, canPay(action),
				m_level->getEconomy().getMoney(), action.materials, m_level->getEconomy().getMaterials(),
				action.workers, m_level->getEconomy().getFreeWorkers());
	// The money still to be saved for a money goal, when one is unmet.
	float moneyGoal = 0.f;
	GLevelObjectiveList* objectives = m_config->getObjectives();
	for (fw::u32 i = 0; objectives && i < objectives->size(); ++i)
		if (auto* money = dynamic_cast<GMoneyObjective*>(objectives->get(i)))
		{
			if (!money->isComplete(m_level.get()))
				moneyGoal = money->FloatValue;
		}
	// An income or guests goal still open needs the growth: nothing is saved up then.
	for (fw::u32 i = 0; objectives && i < objectives->size(); ++i)
		if ((dynamic_cast<GIncomeObjective*>(objectives->get(i)) ||
				dynamic_cast<GGuestsCountObjective*>(objectives->get(i))) &&
			!objectives->get(i)->isComplete(m_level.get()))
			moneyGoal = 0.f;
	// Places the goals will build on are kept for them.
	fw::s32 placesForGoals = m_reserved;
	for (const SAction& action : goals)
		placesForGoals += action.kind == SAction::Build && !action.essential ? 1 : 0;
	const fw::s32 freePlaces = countEmptyPlaces() - placesForGoals;
	for (const SAction& action : growth)
	{
		if (action.kind == SAction::Build && freePlaces <= 0)
			continue;
		// Near a money goal the expert spends only what brings the goal closer.
		if (expert && moneyGoal > 0.f && (action.kind == SAction::Feature || !pays(action, moneyGoal)))
			continue;
		// The expert saves for a goal it cannot pay for yet unless the spending pays back quickly.
		if (expert && blockedGoal && action.kind != SAction::Feature && action.value < 0.1f)
			continue;
		if (!canPay(action))
		{
			// An offer may go away: nothing is saved up for it.
			if (!expert || action.kind == SAction::Buy || action.kind == SAction::Feature)
				continue;
			// Nor for a building that cannot take the work now (broken, dirty, busy).
			if (action.building &&
				(!isIdle(action.building) || (action.kind == SAction::Upgrade && !action.building->isWorking())))
				continue;
			if ((action.kind == SAction::Build || action.kind == SAction::Upgrade) && action.building &&
				m_level->getEconomy().getMoney() >= action.money)
				ensureMaterials(action.materials);
			break;
		}
		if (perform(action))
			return;
	}
}

void CPlayer::run()
{
	const float limitSeconds =
		std::max(600.f, (m_result.levelTime > 0.f ? m_result.levelTime : 360.f) * m_options.timeLimitFactor);
	const fw::u32 decisionSteps = m_options.strategy == EStrategy::Expert ? 5 : 150;
	const float daySeconds = static_cast<float>(std::max(1, m_config->getDayLength()));
	// The curve starts with the level's start, then one sample each game day.
	m_result.curve.push_back({0.f, m_level->getEconomy().getMoney(), m_level->getEconomy().getIncome()});
	float nextSample = daySeconds;
	float lastMoney = m_level->getEconomy().getMoney();
	float stuckSince = 0.f;
	for (fw::u32 step = 0;; ++step)
	{
		m_timers->update(STEP_MS);
		m_manager->processMessageQueue();
		const GLevelEconomy& economy = m_level->getEconomy();
		const float seconds = economy.getElapsed() / 1000.f;
		observe();
		if (m_level->areObjectivesMet() || m_level->isLevelCompleted())
		{
			m_result.won = true;
			m_result.seconds = seconds;
			break;
		}
		if (seconds >= nextSample)
		{
			m_result.curve.push_back({seconds, economy.getMoney(), economy.getIncome()});
			nextSample += daySeconds;
		}
		if (m_options.strategy != EStrategy::Idle && step % decisionSteps == 0)
			decide();
		// Stuck: for five game days no income, no money gained, nothing running and nothing done.
		if (economy.getMoney() > lastMoney + 0.5f || anyWorkRunning() || m_lastOperationSeconds > stuckSince)
		{
			stuckSince = seconds;
			lastMoney = economy.getMoney();
		}
		else if (m_options.strategy != EStrategy::Idle && economy.getIncome() <= 0.f &&
			seconds - stuckSince > 5.f * daySeconds)
		{
			m_result.lockedUp = true;
			m_result.seconds = seconds;
			break;
		}
		if (seconds >= limitSeconds)
		{
			m_result.seconds = seconds;
			break;
		}
	}
	GLevelObjectiveList* objectives = m_config->getObjectives();
	for (fw::u32 i = 0; objectives && i < objectives->size(); ++i)
		if (!objectives->get(i)->isComplete(m_level.get()))
			m_result.unmetObjectives.push_back(static_cast<int>(i));
	m_manager->setActiveScene(nullptr);
	m_manager->processMessageQueue();
	m_screen->removeChild(m_manager.get());
}
} // namespace

SPlayResult playLevel(const SPlayOptions& options)
{
	SPlayResult result;
	CPlayer player(options, result);
	result.loaded = player.load();
	if (result.loaded)
		player.run();
	return result;
}

const char* operationName(EOperation kind)
{
	switch (kind)
	{
	case EOperation::Build:
		return "build";
	case EOperation::Upgrade:
		return "upgrade";
	case EOperation::Repair:
		return "repair";
	case EOperation::Clean:
		return "clean";
	case EOperation::Restore:
		return "restore";
	case EOperation::Serve:
		return "serve";
	case EOperation::Feature:
		return "feature";
	case EOperation::Buy:
		return "buy";
	case EOperation::Materials:
		return "materials";
	case EOperation::Workers:
		return "workers";
	case EOperation::Letter:
		return "letter";
	}
	return "?";
}

const char* strategyName(EStrategy strategy)
{
	switch (strategy)
	{
	case EStrategy::Idle:
		return "idle";
	case EStrategy::Greedy:
		return "greedy";
	case EStrategy::Expert:
		return "expert";
	}
	return "?";
}

bool parseStrategy(const std::string& text, EStrategy* strategy)
{
	for (EStrategy s : {EStrategy::Idle, EStrategy::Greedy, EStrategy::Expert})
		if (text == strategyName(s))
		{
			*strategy = s;
			return true;
		}
	return false;
}
} // namespace levelplayer
