// The materials and workers pages: their offers, deliveries, hints, and the money achievements.
#include "gameplay/GGamePlayScene.h"

#include "widgets/ListNode.h"

using namespace fw;

void GGamePlayScene::fillBuyMaterialsList() {}

void GGamePlayScene::fillTrainWorkersList() {}

void GGamePlayScene::updateMaterialsTab() {}

void GGamePlayScene::updateWorkersTab() {}

void GGamePlayScene::updateMaterialsHint(const GPurchaseOffer*, bool) {}

void GGamePlayScene::updateWorkersHint(const GPurchaseOffer*, bool) {}

bool GGamePlayScene::hoverPurchaseItem(ListNode*, s32)
{
	return false;
}

bool GGamePlayScene::pressPurchaseItem(ListNode*, s32)
{
	return false;
}

void GGamePlayScene::checkMoneyAchievements() {}
