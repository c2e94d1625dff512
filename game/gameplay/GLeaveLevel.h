#pragma once

class IGGame;

// The level is left (completed, restarted or abandoned for the main menu): the level's scene
// manager shows nothing any more, so the level scene and whatever it still had queued go, and the
// level's timer manager runs again for the next level. Nothing without a game.
void leaveLevel(IGGame* game);
