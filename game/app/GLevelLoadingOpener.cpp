#include "app/GLevelLoadingOpener.h"

#include "core/CNameTable.h"
#include "core/SceneNode.h"
#include "level/data/GameNodeTypeIds.h"

using namespace fw;

namespace
{
const c8* const LOADING_SCENE_FILE = "scenes/LoadingLevelScene.oscn";

LevelNameHandOver& handOver()
{
	static LevelNameHandOver current = nullptr;
	return current;
}
} // namespace

void setLevelNameHandOver(LevelNameHandOver handOver_)
{
	handOver() = handOver_;
}

SceneNode* openLevelLoading(SceneNode& over, const core::stringc& levelName, bool coveredStaysVisible,
	const c8* outState, const c8* inState)
{
	if (levelName.empty())
		return nullptr;
	SceneNode* loading = over.openSceneFile(LOADING_SCENE_FILE, coveredStaysVisible, nameId(outState), nameId(inState));
	if (loading && loading->isOfType(NODE_TYPE_GAME_LOADING_LEVEL_SCENE) && handOver())
		handOver()(loading, levelName);
	return loading;
}
