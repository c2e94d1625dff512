#pragma once

// A player without a screen: loads a level of the asset folder through the game's own level code,
// runs its simulation on the null driver as fast as it goes and plays it through the operations
// the gameplay screen's buttons call (build, upgrade, repair, clean, restore, serve, features,
// materials, workers, buying and selling buildings, money letters). It tells whether the level
// was won, when, and how the money went.

#include <cstdint>
#include <string>
#include <vector>

namespace levelplayer
{
enum class EStrategy
{
	// Presses nothing.
	Idle,
	// Every few seconds the first thing it can pay for: what the goals ask, then more income.
	Greedy,
	// Looks often, collects letters, saves for what the goals need and ranks the rest by payback.
	Expert
};

struct SPlayOptions
{
	// The asset folder (holding levels/ and strings/).
	std::string assetsDir;
	// The level's folder name under levels/, e.g. "level1".
	std::string level;
	EStrategy strategy = EStrategy::Greedy;
	std::uint32_t seed = 1;
	bool randomEvents = true;
	// Game time after which the run gives up, as a multiple of the level's time (at least 10 min).
	float timeLimitFactor = 4.f;
	// Writes every operation done to the standard error.
	bool trace = false;
};

// What the player did, as a press of the screen: the operation and the building's state just before.
enum class EOperation
{
	Build,
	Upgrade,
	Repair,
	Clean,
	Restore,
	Serve,
	Feature,
	Buy,
	Materials,
	Workers,
	Letter
};

struct SOperation
{
	EOperation kind = EOperation::Build;
	float seconds = 0.f;
	// The building's type name, Type and Level (none for materials and workers); for a build the
	// place's, with the type built in builtType.
	std::string typeName;
	int buildingType = -1;
	int buildingLevel = 0;
	std::string builtType;
	int builtTypeType = -1;
	// Buildings of the built type the player had before (the build list offers a wheel once).
	int builtTypeOwned = 0;
	int alert = 0;
	int work = 0;
	bool owned = false;
	bool forSale = false;
	// The type's serve-area income bonus (what makes a building cleanable).
	float serveAreaBonus = 0.f;
	int feature = -1;
	// Some feature of the building was running.
	bool featureActive = false;
	// A delivery or a training of the same kind was on its way.
	bool deliveryPending = false;
	// What the player had just before, and what the operation costs as the screen's button counts it.
	float money = 0.f;
	float materials = 0.f;
	int freeWorkers = 0;
	float moneyCost = 0.f;
	float materialsCost = 0.f;
	int workersCost = 0;
};

// A hotel's guests began to wait for a service (a building type's ProvidedService).
struct SServiceRequest
{
	float seconds = 0.f;
	int service = 0;
	std::string typeName;
};

struct SMoneySample
{
	float seconds = 0.f;
	float money = 0.f;
	float income = 0.f;
};

struct SPlayResult
{
	// False when the level could not be loaded; error says why.
	bool loaded = false;
	std::string error;
	bool won = false;
	// A state from which nothing the player could pay for led anywhere: no income, nothing running,
	// nothing affordable that the goals or the income need.
	bool lockedUp = false;
	// Game seconds at the win (or when the run ended).
	float seconds = 0.f;
	// The level's time and scores from the common score table.
	float levelTime = 0.f;
	int score = 0;
	int expertScore = 0;
	// The economy met on the way.
	float startMoney = 0.f;
	float startIncome = 0.f;
	float maxIncome = 0.f;
	float largestLetter = 0.f;
	float lettersCollected = 0.f;
	int letters = 0;
	int breakdowns = 0;
	int dirties = 0;
	int serviceRequests = 0;
	int serves = 0;
	float largestRepairCost = 0.f;
	float smallestMaterialsOffer = 0.f;
	float workerPrice = 0.f;
	int operations = 0;
	// Every operation done, in order.
	std::vector<SOperation> operationLog;
	// Every service request raised, in order.
	std::vector<SServiceRequest> requestLog;
	// One sample each game day.
	std::vector<SMoneySample> curve;
	// Objectives still unmet at the end, by their position in the file.
	std::vector<int> unmetObjectives;
};

SPlayResult playLevel(const SPlayOptions& options);

const char* strategyName(EStrategy strategy);
const char* operationName(EOperation kind);
// "idle", "greedy" or "expert"; false for another text.
bool parseStrategy(const std::string& text, EStrategy* strategy);
} // namespace levelplayer
