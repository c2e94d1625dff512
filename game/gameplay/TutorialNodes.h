#pragma once

// Questions the tutorial asks of the scene's nodes: where a node stands among the tab pages, where
// it was drawn, which buildings are places.

#include "core/CoreTypes.h"

#include <rect.h>

#include <functional>

namespace fw
{
class BaseNode;
class CEvent;
class ListNode;
} // namespace fw

class GBuildingNode;

namespace tutorialnodes
{
// The first node under the root, itself first, that the test accepts; null when none does.
fw::BaseNode* findNode(fw::BaseNode* root, const std::function<bool(fw::BaseNode*)>& accept);
// The page of a tab scene the node stands on, which shows the page of the selected building or one
// of the level's own; null for the tab buttons beside the pages and anything else.
const fw::BaseNode* tabPageOf(const fw::BaseNode* node);
// The tab button that shows the page, and the tab scene both stand in; null for a node on no page.
fw::BaseNode* tabButtonOf(const fw::BaseNode* page);
// The element that shows the list's item; null while none does.
fw::BaseNode* elementOfItem(const fw::ListNode* list, fw::s32 item);
// Whether a press of the node would be taken: it shows, a control enabled, a list's element of an item
// enabled in its list.
bool takesPress(const fw::BaseNode* node);
// The node's area in the window as the last frame placed it.
fw::core::rect<fw::f32> drawnArea(const fw::BaseNode* node);
// The pressed node of a press, or the list of a list item's press; null for other events.
fw::BaseNode* pressedNode(fw::CEvent* event);

bool isPlaceType(fw::s32 typeName);
// A building place, built on or not.
bool isPlace(const GBuildingNode* building);
// An empty building place that no work is turning into a building yet.
bool isEmptyPlace(const fw::BaseNode* node);
bool isOfTypes(const GBuildingNode* building, const fw::core::array<fw::s32>& types);
// The building a hint that asks to click one of the kinds counts, chosen or still to choose: the
// player's own (a place sold to a bidder is no place of theirs to build on), of the kinds, on the
// street; a place only while it is empty (one a demolition still clears is none yet).
bool countsForHint(const fw::BaseNode* node, const fw::core::array<fw::s32>& types);
} // namespace tutorialnodes
