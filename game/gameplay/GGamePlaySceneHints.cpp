// The pointer handlers of the screen, the pages' hint texts and the tooltips.
#include "gameplay/GGamePlayScene.h"

#include "core/CEventControl.h"
#include "widgets/CEventList.h"

using namespace fw;

bool GGamePlayScene::onNodeHovered(CEventNodeHovered* event)
{
	return GBaseSceneNode::onNodeHovered(event);
}

bool GGamePlayScene::onNodeUnhovered(CEventNodeUnhovered* event)
{
	return GBaseSceneNode::onNodeUnhovered(event);
}

bool GGamePlayScene::onListItemHovered(CEventListItemHovered* event)
{
	return GBaseSceneNode::onListItemHovered(event);
}

bool GGamePlayScene::onListItemPressed(CEventListItemPressed* event)
{
	return GBaseSceneNode::onListItemPressed(event);
}

void GGamePlayScene::updateBuildingPlaceHint(ControlNode*) {}

void GGamePlayScene::updateBuildTabHint(s32, BaseNode*, const GBuildingConfiguration*, GBuildingNode*) {}

void GGamePlayScene::updateBuildingTabHint(ControlNode*) {}

void GGamePlayScene::updateBuyTabHint(ControlNode*) {}

void GGamePlayScene::updateOfferTabHint(ControlNode*) {}

void GGamePlayScene::showMaterialsWorkersTooltip(const core::vector3df&, const core::stringw&, s32, s32) {}

void GGamePlayScene::showWorkersTooltip(const core::vector3df&, const core::stringw&, s32) {}

void GGamePlayScene::showMoneyTooltip(const core::vector3df&, const core::stringw&, bool, s32) {}

void GGamePlayScene::showFeatureTooltip(const core::vector3df&, const core::stringw&) {}

void GGamePlayScene::showBuildingTooltip(const GBuildingConfiguration*, GBuildingNode*) {}

void GGamePlayScene::refreshVisibleTooltip() {}
