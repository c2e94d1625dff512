/*
 * Hands the factory the concrete node classes of the mini-games library, one call a class, so that
 * the factory can make nodes of them by name.
 */
#include "minigames/GMiniGameNodeClasses.h"

#include "core/CNodeFactory.h"
#include "minigames/GAmbientEffects.h"
#include "minigames/GBirdFireworkNodes.h"
#include "minigames/GLakeWaveNode.h"
#include "minigames/GMiniCompletedScene.h"
#include "minigames/GMiniGameAuctionScene.h"
#include "minigames/GMiniGameHiddenScenes.h"
#include "minigames/GSelectGridNode.h"
#include "minigames/GShieldNodes.h"

void registerMiniGameNodeClasses(fw::CNodeFactory& factory)
{
	fw::registerNodeClass<GSpiralMovableNode>(factory);
	fw::registerNodeClass<GBaloonNode>(factory);
	fw::registerNodeClass<GPicEffectNode>(factory);
	fw::registerNodeClass<GShieldStarNode>(factory);
	fw::registerNodeClass<GShieldEffectNode>(factory);
	fw::registerNodeClass<GLakeWaveNode>(factory);
	fw::registerNodeClass<GCircularBirdNode>(factory);
	fw::registerNodeClass<GFireworkNode>(factory);
	fw::registerNodeClass<GSelectGridNode>(factory);
	// The mini-games and their results panel; their base is never made on its own.
	fw::registerNodeClass<GMiniGameAuctionScene>(factory);
	fw::registerNodeClass<GMiniGameHiddenScene>(factory);
	fw::registerNodeClass<GMiniGameHidden2Scene>(factory);
	// completeMiniGame casts the root node of its panel file to this class; without this entry the
	// factory could not make that node, and a finished game would log an error instead of showing
	// its results.
	fw::registerNodeClass<GMiniCompletedScene>(factory);
}
