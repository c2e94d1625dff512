#include "gameplay/GTutorialArrowClicks.h"

#include "core/BaseNode.h"
#include "core/CEventInput.h"
#include "core/ControlNode.h"
#include "core/NodeCasts.h"
#include "widgets/SpriteNode.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The arrow's transformation as it stands now: its parent's, then its own place, turn and scale.
fw::core::matrix4 arrowTransformation(const fw::BaseNode* arrow)
{
	const fw::BaseNode* parent = arrow->getParent();
	return parent ? parent->getAbsoluteTransformation() * arrow->getRelativeTransformation()
				  : arrow->getRelativeTransformation();
}

fw::core::vector2df inWindow(const fw::core::matrix4& transformation, fw::f32 x, fw::f32 y)
{
	fw::core::vector3df at(x, y, 0.f);
	transformation.transformVect(at);
	return fw::core::vector2df(at.X, at.Y);
}

void addPoint(fw::core::rect<fw::f32>& area, bool& any, const fw::core::vector2df& point)
{
	if (any)
		area.addInternalPoint(point);
	else
		area = fw::core::rect<fw::f32>(point, point);
	any = true;
}

void addLocalRect(const fw::BaseNode* node, const fw::core::vector2df& a, const fw::core::vector2df& b,
	fw::core::rect<fw::f32>& area, bool& any)
{
	const fw::core::matrix4& m = node->getAbsoluteTransformation();
	addPoint(area, any, inWindow(m, a.X, a.Y));
	addPoint(area, any, inWindow(m, b.X, b.Y));
	addPoint(area, any, inWindow(m, a.X, b.Y));
	addPoint(area, any, inWindow(m, b.X, a.Y));
}

// Where the node and what shows under it may take the pointer, in the window: a picture by its quad
// (which may reach past the node's bounds), any other node by its bounds.
void addExtent(const fw::BaseNode* node, fw::core::rect<fw::f32>& area, bool& any)
{
	if (!node->isVisible())
		return;
	const fw::SpriteNode* sprite = fw::nodeCast<fw::SpriteNode>(node);
	if (sprite && sprite->getAtlasTexture())
		addLocalRect(node, sprite->getLocalQuad().corners[0], sprite->getLocalQuad().corners[2], area, any);
	else if (node->getBounds().X > 0.f && node->getBounds().Y > 0.f)
		addLocalRect(node, fw::core::vector2df(0.f, 0.f), fw::core::vector2df(node->getBounds().X, node->getBounds().Y),
			area, any);
	if (const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(node))
		if (const fw::ControlNode* root = control->getTemplateRoot())
			addExtent(root, area, any);
	const fw::core::array<fw::BaseNode*>& children = node->getChildren();
	for (fw::u32 i = 0; i < children.size(); ++i)
		addExtent(children[i], area, any);
}

bool holdsControls(const fw::BaseNode* node)
{
	const fw::core::array<fw::BaseNode*>& children = node->getChildren();
	for (fw::u32 i = 0; i < children.size(); ++i)
		if (fw::nodeCast<fw::ControlNode>(children[i]) || holdsControls(children[i]))
			return true;
	return false;
}

fw::ControlNode* takerUnder(fw::BaseNode* node, const fw::core::vector3df& point)
{
	if (!node->isVisible() || (node->getEventMask() & fw::EVENT_CATEGORY_MOUSE) == 0)
		return nullptr;
	fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(node);
	if (control && !control->isEnabled())
		return nullptr;
	const fw::core::array<fw::BaseNode*>& children = node->getChildren();
	for (fw::u32 i = children.size(); i-- > 0;)
		if (fw::ControlNode* taker = takerUnder(children[i], point))
			return taker;
	return control && control->hitTestSubtree(point) ? control : nullptr;
}
} // namespace

fw::core::vector2df GTutorialArrowClicks::tipOf(const fw::BaseNode* arrow)
{
	return inWindow(arrowTransformation(arrow), 0.f, 0.f);
}

fw::core::rect<fw::f32> GTutorialArrowClicks::pictureOf(const fw::BaseNode* arrow)
{
	fw::core::rect<fw::f32> area;
	bool any = false;
	const fw::core::matrix4 m = arrowTransformation(arrow);
	addPoint(area, any, inWindow(m, -ARROW_WIDTH / 2.f, -ARROW_LENGTH));
	addPoint(area, any, inWindow(m, ARROW_WIDTH / 2.f, -ARROW_LENGTH));
	addPoint(area, any, inWindow(m, -ARROW_WIDTH / 2.f, 0.f));
	addPoint(area, any, inWindow(m, ARROW_WIDTH / 2.f, 0.f));
	return area;
}

bool GTutorialArrowClicks::isOnArrow(const fw::BaseNode* arrow, const fw::core::vector2df& point)
{
	if (!arrow || !arrow->isShownInTree())
		return false;
	if (tipOf(arrow).getDistanceFrom(point) <= TIP_REACH)
		return true;
	fw::core::matrix4 toArrow;
	if (!arrowTransformation(arrow).getInverse(toArrow))
		return false;
	fw::core::vector3df local(point.X, point.Y, 0.f);
	toArrow.transformVect(local);
	return local.X >= -ARROW_WIDTH / 2.f && local.X <= ARROW_WIDTH / 2.f && local.Y >= -ARROW_LENGTH && local.Y <= 0.f;
}

fw::ControlNode* GTutorialArrowClicks::pressTaker(fw::BaseNode* root, const fw::core::vector2df& point)
{
	if (!root || !root->isShownInTree())
		return nullptr;
	return takerUnder(root, fw::core::vector3df(point.X, point.Y, 0.f));
}

bool GTutorialArrowClicks::findPressPoint(fw::BaseNode* root, fw::BaseNode* target, const fw::core::vector2df& spot,
	fw::core::vector2di& point)
{
	const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(target);
	// A target outside the scene that takes the input (under a menu's, or in no scene) takes no press.
	if (!root || !control || !control->isEnabled() || !target->isShownInTree() || !root->isAncestorOf(target))
		return false;
	fw::core::rect<fw::f32> extent;
	bool any = false;
	addExtent(target, extent, any);
	if (!any)
		return false;
	const fw::s32 x = static_cast<fw::s32>(std::floor(spot.X)), y = static_cast<fw::s32>(std::floor(spot.Y));
	const fw::s32 left = std::max(x - SEARCH_REACH, static_cast<fw::s32>(std::floor(extent.UpperLeftCorner.X)));
	const fw::s32 top = std::max(y - SEARCH_REACH, static_cast<fw::s32>(std::floor(extent.UpperLeftCorner.Y)));
	const fw::s32 right = std::min(x + SEARCH_REACH, static_cast<fw::s32>(std::ceil(extent.LowerRightCorner.X)));
	const fw::s32 bottom = std::min(y + SEARCH_REACH, static_cast<fw::s32>(std::ceil(extent.LowerRightCorner.Y)));
	std::vector<std::pair<fw::f32, fw::core::vector2di>> points;
	for (fw::s32 py = top; py <= bottom; ++py)
		for (fw::s32 px = left; px <= right; ++px)
		{
			const fw::core::vector2df at(static_cast<fw::f32>(px), static_cast<fw::f32>(py));
			points.push_back({at.getDistanceFromSQ(spot), fw::core::vector2di(px, py)});
		}
	std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
	fw::u32 walks = 0;
	for (const auto& candidate : points)
	{
		const fw::core::vector3df at(static_cast<fw::f32>(candidate.second.X), static_cast<fw::f32>(candidate.second.Y),
			0.f);
		// The target's own hit test first: the walk through the whole scene is the dearer one.
		if (!target->hitTestSubtree(at))
			continue;
		if (pressTaker(root, fw::core::vector2df(at.X, at.Y)) == target)
		{
			point = candidate.second;
			return true;
		}
		if (++walks >= MAX_SCENE_WALKS)
			break;
	}
	return false;
}

bool GTutorialArrowClicks::steer(fw::CEvent* event, const std::function<std::vector<SArrowTarget>()>& listArrows,
	fw::BaseNode* root)
{
	if (!event ||
		(event->getTypeId() != fw::EVENT_TYPE_INPUT_MOUSE_LEFT_DOWN &&
			event->getTypeId() != fw::EVENT_TYPE_INPUT_MOUSE_LEFT_UP))
		return false;
	if (m_lastEvent.get() == event)
		return false;
	m_lastEvent = fw::CRefHolder<fw::CEvent>(event);
	if (!root || !listArrows)
		return false;
	const std::vector<SArrowTarget> arrows = listArrows();
	fw::CEventInputMouse* mouse = static_cast<fw::CEventInputMouse*>(event);
	const fw::core::vector2df at(static_cast<fw::f32>(mouse->X), static_cast<fw::f32>(mouse->Y));
	// Of the arrows under the press, the one whose tip is nearest.
	const SArrowTarget* on = nullptr;
	fw::f32 nearest = 0.f;
	for (const SArrowTarget& pair : arrows)
	{
		if (!pair.target || !isOnArrow(pair.arrow, at))
			continue;
		const fw::f32 distance = tipOf(pair.arrow).getDistanceFromSQ(at);
		if (!on || distance < nearest)
		{
			on = &pair;
			nearest = distance;
		}
	}
	// A press that reaches the target where it lands goes on as it is, and so does one that another
	// control of its own takes there: the arrow's picture lies over a tab or a button the player means.
	// Only a press that nothing takes but what holds other controls (the street, a panel, a list) or a
	// plain control, which a scene lays only to take the presses between its controls (the panel's
	// shield), is the arrow's.
	if (!on)
		return false;
	const fw::ControlNode* under = pressTaker(root, at);
	if (under == on->target || (under && !holdsControls(under) && under->getTypeId() != fw::ControlNode::TypeId))
		return false;
	fw::core::vector2di point;
	if (!findPressPoint(root, on->target, tipOf(on->arrow), point))
		return false;
	mouse->X = point.X;
	mouse->Y = point.Y;
	return true;
}
