// The rating gauge with its stars, the level information page and the money burst.
#include "gameplay/GGamePlayScene.h"

using namespace fw;

void GGamePlayScene::updateRatingDisplay() {}

void GGamePlayScene::updateLevelInfoTab() {}

void GGamePlayScene::playMoneyBurst(s32, BaseNode*) {}
