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
