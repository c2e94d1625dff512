#pragma once

#include "core/CoreTypes.h"

namespace fw
{
class SceneNode;
}

// Opens "scenes/LoadingLevelScene.oscn" over the scene and hands the opened loading scene the
// level's folder name. Nothing opens for an empty name. The loading scene, or null when it did not
// open.
fw::SceneNode* openLevelLoading(fw::SceneNode& over, const fw::core::stringc& levelName, bool coveredStaysVisible,
	const fw::c8* outState, const fw::c8* inState);

// How the name reaches a loading scene (kind NODE_TYPE_GAME_LOADING_LEVEL_SCENE) that opened;
// the loading scene's own setter once the program has that class. Null hands nothing.
typedef void (*LevelNameHandOver)(fw::SceneNode* loadingScene, const fw::core::stringc& levelName);
void setLevelNameHandOver(LevelNameHandOver handOver);
