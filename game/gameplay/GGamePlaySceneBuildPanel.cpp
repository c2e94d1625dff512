// The build panel of an empty place: the category buttons and the build lists' preview.
#include "gameplay/GGamePlayScene.h"

#include "widgets/ListNode.h"

using namespace fw;

void GGamePlayScene::updateBuildCategoryButtons() {}

void GGamePlayScene::previewBuildListItem(ListNode*, s32) {}

void GGamePlayScene::endBuildListPreview() {}

void GGamePlayScene::pressBuildListItem(ListNode*, s32) {}
