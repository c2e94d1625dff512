/*
 * Starts the loading of a level from whichever scene asks for it.
 */
#include "app/GLevelLoadingOpener.h"

#include "app/GLoadingLevelScene.h"
#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "core/SceneNode.h"

using namespace fw;

SceneNode* openLevelLoading(SceneNode& over, const core::stringc& levelName, bool coveredStaysVisible,
	const c8* outState, const c8* inState)
{
	if (levelName.empty())
		return nullptr;
	SceneNode* loading =
		over.openSceneFile(GLoadingLevelScene::FILE_NAME, coveredStaysVisible, nameId(outState), nameId(inState));
	// Setting the name after the opening is early enough: the scene first reads it in
	// loadLevelScene, past its waiting stage.
	if (GLoadingLevelScene* scene = nodeCast<GLoadingLevelScene>(loading))
		scene->setLevelName(levelName);
	return loading;
}
