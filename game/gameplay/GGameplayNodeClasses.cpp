/*
 * Adds five scene classes to the node factory, one registerNodeClass call for each, so a further
 * gameplay scene that the factory should know needs its own line here.
 */
#include "gameplay/GGameplayNodeClasses.h"

#include "core/CNodeFactory.h"
#include "gameplay/GGamePlayScene.h"
#include "gameplay/GHelpScene.h"
#include "gameplay/GInGameMenuScene.h"
#include "gameplay/GLevelCompletedScene.h"
#include "gameplay/GLevelObjectivesScene.h"

void registerGameplayNodeClasses(fw::CNodeFactory& factory)
{
	fw::registerNodeClass<GGamePlayScene>(factory);
	fw::registerNodeClass<GLevelObjectivesScene>(factory);
	fw::registerNodeClass<GLevelCompletedScene>(factory);
	fw::registerNodeClass<GHelpScene>(factory);
	fw::registerNodeClass<GInGameMenuScene>(factory);
}
