/*
 * Walks the scene tree to tell the tutorial where nodes stand, whether they would take a press and
 * which buildings a hint may count. The small tests feed the larger ones: takesPress matches nodes
 * through elementOfItem, and countsForHint combines isOfTypes, isPlace and isEmptyPlace. Most
 * answer null or false for a null node, but drawnArea and pressedNode need a real argument.
 */
#include "gameplay/TutorialNodes.h"

#include "core/BaseNode.h"
#include "core/CEventNode.h"
#include "core/CNameTable.h"
#include "core/ControlNode.h"
#include "core/NodeCasts.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "widgets/CEventList.h"
#include "widgets/ListNode.h"
#include "widgets/TabSceneNode.h"

namespace tutorialnodes
{
fw::BaseNode* findNode(fw::BaseNode* root, const std::function<bool(fw::BaseNode*)>& accept)
{
	// Testing the root first keeps null from reaching accept; the search then goes depth-first, in
	// child order.
	if (!root || accept(root))
		return root;
	const fw::core::array<fw::BaseNode*>& children = root->getChildren();
	for (fw::u32 i = 0; i < children.size(); ++i)
		if (fw::BaseNode* found = findNode(children[i], accept))
			return found;
	return nullptr;
}

const fw::BaseNode* tabPageOf(const fw::BaseNode* node)
{
	// Climbs until an ancestor is itself a page of its parent, so with nested tab scenes the
	// innermost page wins.
	for (const fw::BaseNode* at = node; at && at->getParent(); at = at->getParent())
		if (const fw::TabSceneNode* tabs = fw::nodeCast<fw::TabSceneNode>(at->getParent()))
			for (fw::s32 i = 0; i < tabs->getTabsCount(); ++i)
				if (tabs->getPage(i) == at)
					return at;
	return nullptr;
}

fw::BaseNode* tabButtonOf(const fw::BaseNode* page)
{
	const fw::TabSceneNode* tabs = page ? fw::nodeCast<fw::TabSceneNode>(page->getParent()) : nullptr;
	for (fw::s32 i = 0; tabs && i < tabs->getTabsCount(); ++i)
		if (tabs->getPage(i) == page)
			return tabs->getTabButton(i);
	return nullptr;
}

fw::BaseNode* elementOfItem(const fw::ListNode* list, fw::s32 item)
{
	// The sign is tested before the cast, since -1 as unsigned would become a huge index.
	const fw::s32 element = list && item >= 0 ? list->itemToElement(item) : -1;
	return element >= 0 && static_cast<fw::u32>(element) < list->getElementCount()
		? list->getElement(static_cast<fw::u32>(element))
		: nullptr;
}

bool takesPress(const fw::BaseNode* node)
{
	if (!node || !node->isShownInTree())
		return false;
	const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(node);
	if (control && !control->isEnabled())
		return false;
	const fw::ListNode* list = nullptr;
	for (const fw::BaseNode* at = node->getParent(); at && !list; at = at->getParent())
		list = fw::nodeCast<fw::ListNode>(at);
	// Only the list's element itself is matched to an item; a node deeper inside one falls through
	// and counts as taking the press.
	for (fw::u32 i = 0; list && i < list->getItemCount(); ++i)
		if (elementOfItem(list, static_cast<fw::s32>(i)) == node)
			return list->isItemEnabled(i);
	return true;
}

fw::core::rect<fw::f32> drawnArea(const fw::BaseNode* node)
{
	fw::core::vector3df a(0.f, 0.f, 0.f);
	fw::core::vector3df b(node->getBounds().X, node->getBounds().Y, 0.f);
	node->getAbsoluteTransformation().transformVect(a);
	node->getAbsoluteTransformation().transformVect(b);
	fw::core::rect<fw::f32> area(a.X, a.Y, b.X, b.Y);
	// A mirroring transform can swap the corners; repair orders them, so (50, 10) and (20, 40)
	// become (20, 10) and (50, 40).
	area.repair();
	return area;
}

fw::BaseNode* pressedNode(fw::CEvent* event)
{
	if (event->getTypeId() == fw::EVENT_TYPE_NODE_PRESSED)
		return static_cast<fw::CEventNodePressed*>(event)->getNode();
	if (event->getTypeId() == fw::EVENT_TYPE_LIST_ITEM_PRESSED)
		return static_cast<fw::CEventListItemPressed*>(event)->getList();
	return nullptr;
}

bool isPlaceType(fw::s32 typeName)
{
	static const fw::s32 placeName = fw::nameId("BuildingPlace");
	return typeName == placeName;
}

bool isPlace(const GBuildingNode* building)
{
	return building && building->getType() && isPlaceType(building->getType()->Name);
}

bool isEmptyPlace(const fw::BaseNode* node)
{
	const GBuildingNode* building = fw::nodeCast<GBuildingNode>(node);
	// isPlace refuses null, so a node that is no building never reaches getWorkCode.
	return isPlace(building) && building->getWorkCode() == GBuildingNode::WORK_NONE;
}

bool isOfTypes(const GBuildingNode* building, const fw::core::array<fw::s32>& types)
{
	return building && building->getType() && types.linear_search(building->getType()->Name) != -1;
}

bool countsForHint(const fw::BaseNode* node, const fw::core::array<fw::s32>& types)
{
	const GBuildingNode* building = fw::nodeCast<GBuildingNode>(node);
	// A place must be among the types and also have no work running; other buildings skip the work
	// test.
	return building && building->isVisible() && building->isOwnedByThePlayer() && isOfTypes(building, types) &&
		(!isPlace(building) || isEmptyPlace(building));
}
} // namespace tutorialnodes
