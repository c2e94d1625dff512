#pragma once

#include "core/CRefHolder.h"
#include "core/CoreTypes.h"

#include <rect.h>
#include <vector2d.h>

#include <functional>
#include <vector>

namespace fw
{
class BaseNode;
class CEvent;
class ControlNode;
} // namespace fw

// A press on a tutorial arrow goes to what the arrow points at. The arrow's tip may stand on a clear
// part of its target's picture (a building's see-through corner) or just beside it, where the target
// takes no press: the player who clicks where the arrow shows, or on the arrow itself, means the
// target all the same.

// A tutorial arrow that shows and the node it points at. The arrow's position is its tip in its
// parent's space; its picture hangs from the tip, turned by its rotation (0: from above).
struct SArrowTarget
{
	const fw::BaseNode* arrow = nullptr;
	fw::BaseNode* target = nullptr;
};

class GTutorialArrowClicks
{
public:
	// The arrow's picture: ARROW_WIDTH across, hanging ARROW_LENGTH from the tip.
	static constexpr fw::f32 ARROW_WIDTH = 48.f;
	static constexpr fw::f32 ARROW_LENGTH = 64.f;
	// How far from the tip, in window pixels, a press is still one where the arrow points.
	static constexpr fw::f32 TIP_REACH = 16.f;
	// How far from the tip the point of the target that takes the press is looked for.
	static constexpr fw::s32 SEARCH_REACH = 256;
	// How many of the target's points, nearest first, are tried against what lies over them before the
	// search gives up: each costs a walk through the scene.
	static constexpr fw::u32 MAX_SCENE_WALKS = 1024;

	// A left button's press or release on an arrow's picture or by its tip, where no control takes it
	// but one that holds others (the street, a panel) or a plain control that only shields what lies
	// under it (a press on a tab under the picture stays the tab's), is moved to the point of the target nearest the
	// tip that the target takes itself: the event's coordinates are rewritten before the scene sees it, so the press
	// goes through the scene's own dispatch (its guards, the pages, what lies over the target). The root is the node
	// the scene manager routes input into, its active scene. The same event offered again (through the listener lists
	// it also stands in) is left as it is. The arrows are listed only for a press or release met the first time. True
	// when the event was moved.
	bool steer(fw::CEvent* event, const std::function<std::vector<SArrowTarget>()>& listArrows, fw::BaseNode* root);

	// Whether the window's point lies on the arrow's picture or within TIP_REACH of its tip.
	static bool isOnArrow(const fw::BaseNode* arrow, const fw::core::vector2df& point);
	// The arrow's tip in the window.
	static fw::core::vector2df tipOf(const fw::BaseNode* arrow);
	// The area the arrow's picture covers in the window, turned as it stands.
	static fw::core::rect<fw::f32> pictureOf(const fw::BaseNode* arrow);
	// The control that takes a left press at the point, as the routing from the root offers it: the
	// last child first, the deepest first, no input into a disabled control's subtree. Null when
	// nothing takes it.
	static fw::ControlNode* pressTaker(fw::BaseNode* root, const fw::core::vector2df& point);
	// The whole-pixel point of the target nearest to the spot, within SEARCH_REACH, at which the
	// press goes to the target itself; false when there is none (or none among the first
	// MAX_SCENE_WALKS points of the target that something else covers).
	static bool findPressPoint(fw::BaseNode* root, fw::BaseNode* target, const fw::core::vector2df& spot,
		fw::core::vector2di& point);

private:
	// Held so that its address is not reused while it is remembered.
	fw::CRefHolder<fw::CEvent> m_lastEvent;
};
