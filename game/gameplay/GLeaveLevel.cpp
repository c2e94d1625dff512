#include "gameplay/GLeaveLevel.h"

#include "gameplay/IGGame.h"
#include "platform/CTimerManager.h"
#include "widgets/SceneManager.h"

void leaveLevel(IGGame* game)
{
	if (!game)
		return;
	if (fw::SceneManager* level = game->getLevelSceneManager())
		level->setActiveScene(nullptr);
	if (fw::CTimerManager* timers = game->getLevelTimerManager())
		timers->setRunning(true);
}
