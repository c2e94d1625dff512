#pragma once

namespace fw
{
class CSoundManager;
} // namespace fw

class IGGame;

// The level is left (completed, restarted or abandoned for the main menu): the level's scene
// manager shows nothing any more, so the level scene and whatever it still had queued go, and the
// level's timer manager runs again for the next level. The level's sounds end at once and their
// group is no longer paused: the screen paused it when the panel or menu covered it, and nothing
// that plays in that group after the level may start silent. Nothing without a game.
void leaveLevel(IGGame* game, fw::CSoundManager* sounds);
