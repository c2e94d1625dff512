#include "gameplay/GLeaveLevel.h"

#include "gameplay/IGGame.h"
#include "platform/CSoundManager.h"
#include "platform/CTimerManager.h"
#include "widgets/SceneManager.h"

namespace
{
// The running level's own sounds.
const fw::s32 LEVEL_SOUND_GROUP = 2;
} // namespace

void leaveLevel(IGGame* game, fw::CSoundManager* sounds)
{
	if (!game)
		return;
	if (fw::SceneManager* level = game->getLevelSceneManager())
		level->setActiveScene(nullptr);
	if (fw::CTimerManager* timers = game->getLevelTimerManager())
		timers->setRunning(true);
	if (sounds)
	{
		// Stopped first: a paused loop of the old level would otherwise be heard again.
		sounds->stopGroup(LEVEL_SOUND_GROUP);
		sounds->pauseGroup(false, LEVEL_SOUND_GROUP);
	}
}
