/*
 * Decides which scene nodes count as shown for the tutorial, from state the implementing class
 * hands out through its virtual getters. The tests build on each other: findShown asks isPageShown
 * once, then isShownFor for each node whose name matches. A control on a building's page thus
 * counts only while the hints' building is selected.
 */
#include "gameplay/IGTutorialScreen.h"

#include "core/BaseNode.h"
#include "gameplay/TutorialNodes.h"
#include "level/buildings/GBuildingNode.h"
#include "level/buildings/IGBuildingSite.h"

using tutorialnodes::findNode;
using tutorialnodes::tabButtonOf;
using tutorialnodes::tabPageOf;

GBuildingNode* IGTutorialScreen::getSelectedBuilding() const
{
	return getSite() ? getSite()->getSelectedBuilding() : nullptr;
}

bool IGTutorialScreen::isPageShown() const
{
	const fw::BaseNode* building = getPage().building.get();
	// With no building or no level there is nothing to compare, so the page counts as shown.
	return !building || !getSite() || getSite()->getSelectedBuilding() == building;
}

bool IGTutorialScreen::isOnBuildingPage(const fw::BaseNode* node) const
{
	const fw::BaseNode* page = tabPageOf(node);
	// A tab page missing from the level's list is taken for a building's.
	return page && getLevelPages().linear_search(page) == -1;
}

bool IGTutorialScreen::isOnLevelPage(const fw::BaseNode* node) const
{
	if (!node)
		return false;
	const fw::core::array<const fw::BaseNode*>& pages = getLevelPages();
	// A node on a page is judged by that page alone; only nodes off the pages are compared with
	// the tab buttons.
	if (const fw::BaseNode* page = tabPageOf(node))
		return pages.linear_search(page) != -1;
	for (fw::u32 i = 0; i < pages.size(); ++i)
		if (tabButtonOf(pages[i]) == node)
			return true;
	return false;
}

bool IGTutorialScreen::isLevelPageShown() const
{
	const fw::core::array<const fw::BaseNode*>& pages = getLevelPages();
	for (fw::u32 i = 0; i < pages.size(); ++i)
		if (pages[i]->isShownInTree())
			return true;
	return false;
}

bool IGTutorialScreen::isShownFor(const fw::BaseNode* node, bool pageShown) const
{
	return node->isShownInTree() && (pageShown || !isOnBuildingPage(node));
}

fw::BaseNode* IGTutorialScreen::findShown(fw::s32 nameId) const
{
	const bool pageShown = isPageShown();
	return findNode(getRoot(),
		[&](fw::BaseNode* node) { return node->getNameId() == nameId && isShownFor(node, pageShown); });
}

const STutorialStartLook* IGTutorialScreen::startLookOf(const fw::BaseNode* building) const
{
	for (const STutorialStartLook& look : getStartLooks())
		if (look.building.get() == building)
			return &look;
	return nullptr;
}
