#pragma once

#include "core/CoreTypes.h"

namespace fw
{
class CEventReceiver;
class CTimerManager;
class SceneManager;
} // namespace fw

class GAchievementsProgress;
class GBuildingsConfiguration;
class GComicsConfiguration;
class GGameStatistics;
class GLevelScores;
class GUpgradesConfiguration;

// What the game object offers the screens: the two scene managers and the level's timer manager,
// the configurations read at start-up and the active player's achievements. The program's game
// object implements it; any answer may be null (a game that has not read that part yet).
class IGGame
{
public:
	virtual ~IGGame() = default;

	// Scene manager A: the menus, panels and the gameplay screen.
	virtual fw::SceneManager* getSceneManager() const = 0;
	// Scene manager B: the running level.
	virtual fw::SceneManager* getLevelSceneManager() const = 0;
	// The timer manager that runs scene manager B.
	virtual fw::CTimerManager* getLevelTimerManager() const = 0;
	virtual GComicsConfiguration* getComics() const = 0;
	virtual GLevelScores* getLevelScores() const = 0;
	virtual GBuildingsConfiguration* getBuildings() const = 0;
	virtual GUpgradesConfiguration* getUpgrades() const = 0;
	virtual GAchievementsProgress* getAchievements() const = 0;
	virtual GGameStatistics* getStatistics() const = 0;
	// The number of the map's locations, as the map's scene file lays them out; 0 when that file
	// cannot be read. Results are kept per location, so no index at or past it names a level.
	virtual fw::s32 getLocationCount() const = 0;
	// The game's own receiver, which draws a frame when handed a draw event; null by default.
	virtual fw::CEventReceiver* getGameReceiver() { return nullptr; }
};

// The running game as the screens see it: set by the game object while it runs, null otherwise.
IGGame* currentGame();
void setCurrentGame(IGGame* game);
