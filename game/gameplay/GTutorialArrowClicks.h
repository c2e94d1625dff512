#pragma once

#include "core/CRefHolder.h"
#include "core/CoreTypes.h"

#include <matrix4.h>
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

// A press where a tutorial arrow points goes to what the arrow points at. The arrow's tip may stand on a
// clear part of its target's picture (a building's see-through corner) or just beside it, where the
// target takes no press: the player who clicks where the arrow points means the target all the same.
// The arrow's picture takes no press: one on it away from the tip goes to what lies under it, a thing
// the picture lies over or the ground, as if the arrow were not there. A shop's banner under the
// picture buys nothing.

// A tutorial arrow that shows and the node it points at. The arrow's position is its tip in its
// parent's space; its picture hangs from the tip, turned by its rotation (0: from above).
struct SArrowTarget
{
	const fw::BaseNode* arrow = nullptr;
	fw::BaseNode* target = nullptr;
};

// What lies at a point of the window for a press, the tutorial's arrows left out (they take none).
struct SPressSpot
{
	// The control the scene's own routing gives the press to; null where none takes it.
	fw::ControlNode* taker = nullptr;
	// What a player reads there as a thing of its own: a building or place, a list's element, a control
	// that holds no others and is more than a plain control (a button, a tab, a check box), enabled or
	// not. Null on bare ground: the street, a panel or a list between its controls, a scene, a shield.
	fw::BaseNode* thing = nullptr;
};

class GTutorialArrowClicks
{
public:
	// The arrow's picture: ARROW_WIDTH across, hanging ARROW_LENGTH from the tip.
	static constexpr fw::f32 ARROW_WIDTH = 48.f;
	static constexpr fw::f32 ARROW_LENGTH = 64.f;
	// How far from the tip, in window pixels, a press is still one where the arrow points.
	static constexpr fw::f32 TIP_REACH = 16.f;
	// How far from the tip, along the arrow's way in, the point of the target that takes the press is
	// looked for.
	static constexpr fw::s32 SEARCH_REACH = 256;
	// How many points the target's own hit test accepts are tried against what lies over them before the
	// search gives up: each costs a walk through the scene.
	static constexpr fw::u32 MAX_SCENE_WALKS = 64;

	// A left button's press by an arrow's tip (within TIP_REACH), where nothing of its own lies for the
	// player (see SPressSpot), is moved to a point of the arrow's target that the target takes itself: the
	// event's coordinates are rewritten before the scene sees it, so the press goes through the scene's
	// own dispatch (its guards, the pages, what lies over the target). A press on anything the player
	// reads as its own, enabled or not, goes on as it is. Its release is judged with it: on the arrow as it
	// stood at the press, it goes where the press went, whatever has moved or come there since; elsewhere,
	// or after a press left as it was, it stays. The root is the node the scene manager routes input into,
	// its active scene. The same event offered again (through the listener lists it also stands in) is
	// left as it is. The arrows are listed only for a press met the first time. True when the event was
	// moved.
	bool steer(fw::CEvent* event, const std::function<std::vector<SArrowTarget>()>& listArrows, fw::BaseNode* root);

	// Whether the window's point lies on the arrow's picture or within TIP_REACH of its tip.
	static bool isOnArrow(const fw::BaseNode* arrow, const fw::core::vector2df& point);
	// Whether the window's point lies within TIP_REACH of the tip of an arrow that shows: where it points.
	static bool isAtTip(const fw::BaseNode* arrow, const fw::core::vector2df& point);
	// The arrow's tip in the window.
	static fw::core::vector2df tipOf(const fw::BaseNode* arrow);
	// The area the arrow's picture covers in the window, turned as it stands.
	static fw::core::rect<fw::f32> pictureOf(const fw::BaseNode* arrow);
	// What lies at the window's point under the root: what the scene's routing gives a press there to,
	// and what the player reads there as a thing of its own.
	static SPressSpot whatLiesAt(fw::BaseNode* root, const fw::core::vector2df& point);
	// Whether the node is a thing of its own for the player (see SPressSpot), wherever it lies.
	static bool isThing(const fw::BaseNode* node);
	// The thing the player reads the node as, or as part of: the nearest building or list's element that
	// holds it below the root, else the node itself where it is a thing; null where it is ground. What the
	// steering reads at a press, and what the arrows point at and keep their pictures off.
	static fw::BaseNode* thingOf(fw::BaseNode* node, const fw::BaseNode* root);
	// A whole-pixel point of the target at which a press goes to the target itself: the arrow's tip, else
	// the first along the arrow's way in (within SEARCH_REACH), else the target's middle or another of a
	// few spread over it, the nearest the tip first; false when there is none.
	static bool findPressPoint(fw::BaseNode* root, const fw::BaseNode* arrow, fw::BaseNode* target,
		fw::core::vector2di& point);

	// What a left press at the arrow's tip reaches through the scene's dispatch from the root: what the
	// scene's hit test finds taking it there, or, where the press is the arrow's (nothing of its own lies
	// there for the player), the target it is steered to; null where nothing takes it.
	static fw::ControlNode* reachedAtTip(fw::BaseNode* root, const fw::BaseNode* arrow, fw::BaseNode* target);

private:
	// Held so that its address is not reused while it is remembered.
	fw::CRefHolder<fw::CEvent> m_lastEvent;
	// The last press was moved: where to, and how the arrow it was on stood then.
	bool m_steered = false;
	fw::core::matrix4 m_steeredArrow;
	fw::core::vector2di m_steeredTo;
};
