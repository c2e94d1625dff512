// The pages of a selected building: its information block, work progress and command buttons.
#include "gameplay/GGamePlayScene.h"

using namespace fw;

void GGamePlayScene::updateBuildingInfo(BaseNode*, const GBuildingConfiguration*, GBuildingNode*, bool) {}

void GGamePlayScene::getWorkTexts(GBuildingNode*, core::stringw&, core::stringw&) const {}

void GGamePlayScene::updateOwnedBuildingTab() {}

void GGamePlayScene::updateHotelCommandButtons(GBuildingNode*, BaseNode*) {}

void GGamePlayScene::updateCustomServeButton(GBuildingNode*, BaseNode*) {}

void GGamePlayScene::updateBuyTab() {}

void GGamePlayScene::updateOfferTab() {}

void GGamePlayScene::updateBuildingPlaceTab() {}
