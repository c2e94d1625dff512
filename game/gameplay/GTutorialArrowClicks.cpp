#include "gameplay/GTutorialArrowClicks.h"

#include "core/BaseNode.h"
#include "core/CEventInput.h"
#include "core/ControlNode.h"
#include "core/NodeCasts.h"
#include "core/SceneNode.h"
#include "level/buildings/GBuildingNode.h"
#include "widgets/ListNode.h"
#include "widgets/SpriteNode.h"

#include <algorithm>
#include <cmath>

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

// Whether the window's point lies on the picture of an arrow that stands so, or within TIP_REACH of its
// tip.
bool liesOnArrow(const fw::core::matrix4& transformation, const fw::core::vector2df& point)
{
	if (inWindow(transformation, 0.f, 0.f).getDistanceFrom(point) <= GTutorialArrowClicks::TIP_REACH)
		return true;
	fw::core::matrix4 toArrow;
	if (!transformation.getInverse(toArrow))
		return false;
	fw::core::vector3df local(point.X, point.Y, 0.f);
	toArrow.transformVect(local);
	const fw::f32 half = GTutorialArrowClicks::ARROW_WIDTH / 2.f;
	return local.X >= -half && local.X <= half && local.Y >= -GTutorialArrowClicks::ARROW_LENGTH && local.Y <= 0.f;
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

// Whether the node stands in a list's element container: one of the list's elements.
bool isListElement(const fw::BaseNode* node)
{
	const fw::BaseNode* container = node->getParent();
	const fw::ListNode* list = container ? fw::nodeCast<fw::ListNode>(container->getParent()) : nullptr;
	return list && list->getElementContainer() == container;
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
	return arrow && arrow->isShownInTree() && liesOnArrow(arrowTransformation(arrow), point);
}

bool GTutorialArrowClicks::isAtTip(const fw::BaseNode* arrow, const fw::core::vector2df& point)
{
	return arrow && arrow->isShownInTree() && tipOf(arrow).getDistanceFrom(point) <= TIP_REACH;
}

bool GTutorialArrowClicks::isThing(const fw::BaseNode* node)
{
	if (!node || fw::nodeCast<GBuildingNode>(node) || isListElement(node))
		return node != nullptr;
	const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(node);
	// A plain control is what a scene lays to take the presses between its controls (a panel's shield),
	// and a list or a scene holds the things; what holds other controls is their ground.
	return control && control->getTypeId() != fw::ControlNode::TypeId && !fw::nodeCast<fw::ListNode>(node) &&
		!fw::nodeCast<fw::SceneNode>(node) && !holdsControls(node);
}

SPressSpot GTutorialArrowClicks::whatLiesAt(fw::BaseNode* root, const fw::core::vector2df& point)
{
	SPressSpot spot;
	if (!root || !root->isShownInTree())
		return spot;
	const fw::SPressProbe press = root->probePress(fw::core::vector3df(point.X, point.Y, 0.f));
	spot.taker = press.taker;
	// What the press meets there first, or the thing that holds it: a building under its work's bar, the
	// list's element under its check box.
	spot.thing = thingOf(press.seen, root);
	return spot;
}

fw::BaseNode* GTutorialArrowClicks::thingOf(fw::BaseNode* node, const fw::BaseNode* root)
{
	if (!node || node == root)
		return nullptr;
	for (fw::BaseNode* at = node; at && at != root; at = at->getParent())
		if (fw::nodeCast<GBuildingNode>(at) || isListElement(at))
			return at;
	return isThing(node) ? node : nullptr;
}

bool GTutorialArrowClicks::findPressPoint(fw::BaseNode* root, const fw::BaseNode* arrow, fw::BaseNode* target,
	fw::core::vector2di& point)
{
	const fw::ControlNode* control = fw::nodeCast<fw::ControlNode>(target);
	// A target outside the scene that takes the input (under a menu's, or in no scene) takes no press.
	if (!root || !arrow || !control || !control->isEnabled() || !target->isShownInTree() || !root->isAncestorOf(target))
		return false;
	const fw::core::vector2df tip = tipOf(arrow);
	fw::u32 walks = 0;
	const auto takes = [&](const fw::core::vector2df& candidate)
	{
		const fw::core::vector3df at(std::floor(candidate.X), std::floor(candidate.Y), 0.f);
		// The target's own hit test first: the walk through the whole scene is the dearer one.
		if (walks >= MAX_SCENE_WALKS || !target->hitTestSubtree(at))
			return false;
		++walks;
		if (root->findPressTaker(at) != target)
			return false;
		point = fw::core::vector2di(static_cast<fw::s32>(at.X), static_cast<fw::s32>(at.Y));
		return true;
	};
	// Along the arrow's way in: from its picture through the tip, a pixel at a time.
	fw::core::vector2df way = inWindow(arrowTransformation(arrow), 0.f, 1.f) - tip;
	if (way.getLengthSQ() > 0.f)
		way.normalize();
	for (fw::s32 step = 0; step <= SEARCH_REACH; ++step)
		if (takes(tip + way * static_cast<fw::f32>(step)))
			return true;
	// Else the target's middle, then points spread over where it draws, the nearest the tip first.
	fw::core::rect<fw::f32> extent;
	bool any = false;
	addExtent(target, extent, any);
	if (!any)
		return false;
	std::vector<fw::core::vector2df> spread;
	for (fw::f32 fy : {0.5f, 0.3f, 0.7f, 0.1f, 0.9f})
		for (fw::f32 fx : {0.5f, 0.3f, 0.7f, 0.1f, 0.9f})
			spread.emplace_back(extent.UpperLeftCorner.X + fx * extent.getWidth(),
				extent.UpperLeftCorner.Y + fy * extent.getHeight());
	std::stable_sort(spread.begin() + 1, spread.end(),
		[&](const fw::core::vector2df& a, const fw::core::vector2df& b)
		{ return a.getDistanceFromSQ(tip) < b.getDistanceFromSQ(tip); });
	for (const fw::core::vector2df& candidate : spread)
		if (takes(candidate))
			return true;
	return false;
}

fw::ControlNode* GTutorialArrowClicks::reachedAtTip(fw::BaseNode* root, const fw::BaseNode* arrow, fw::BaseNode* target)
{
	if (!root || !arrow)
		return nullptr;
	// As the window reports a press: at whole pixels.
	const fw::core::vector2df tip = tipOf(arrow);
	const fw::core::vector2df at(std::floor(tip.X), std::floor(tip.Y));
	const SPressSpot spot = whatLiesAt(root, at);
	fw::core::vector2di point;
	if (!target || spot.taker == target || spot.thing || !findPressPoint(root, arrow, target, point))
		return spot.taker;
	return fw::nodeCast<fw::ControlNode>(target);
}

bool GTutorialArrowClicks::steer(fw::CEvent* event, const std::function<std::vector<SArrowTarget>()>& listArrows,
	fw::BaseNode* root)
{
	const bool press = event && event->getTypeId() == fw::EVENT_TYPE_INPUT_MOUSE_LEFT_DOWN;
	if (!event || (!press && event->getTypeId() != fw::EVENT_TYPE_INPUT_MOUSE_LEFT_UP) || fw::pressProbeOf(event))
		return false;
	if (m_lastEvent.get() == event)
		return false;
	m_lastEvent = fw::CRefHolder<fw::CEvent>(event);
	fw::CEventInputMouse* mouse = static_cast<fw::CEventInputMouse*>(event);
	const fw::core::vector2df at(static_cast<fw::f32>(mouse->X), static_cast<fw::f32>(mouse->Y));
	if (!press)
	{
		// The release follows its press, judged once, at the press: on the arrow as it stood then, it goes
		// where the press went, whatever moved since; anywhere else, or after a press left as it was, it
		// stays where it is.
		const bool follows = m_steered && liesOnArrow(m_steeredArrow, at);
		m_steered = false;
		if (!follows)
			return false;
		mouse->X = m_steeredTo.X;
		mouse->Y = m_steeredTo.Y;
		return true;
	}
	m_steered = false;
	if (!root || !listArrows)
		return false;
	const std::vector<SArrowTarget> arrows = listArrows();
	// Of the arrows whose tips the press is by, the one whose tip is nearest.
	const SArrowTarget* on = nullptr;
	fw::f32 nearest = 0.f;
	for (const SArrowTarget& pair : arrows)
	{
		if (!pair.target || !isAtTip(pair.arrow, at))
			continue;
		const fw::f32 distance = tipOf(pair.arrow).getDistanceFromSQ(at);
		if (!on || distance < nearest)
		{
			on = &pair;
			nearest = distance;
		}
	}
	// A press that reaches the target where it lands goes on as it is, and so does one on anything the
	// player reads as its own there, enabled or not: the tip lies by a tab, a tile or a building the
	// player means. Only a press on bare ground by the tip is the arrow's.
	if (!on)
		return false;
	const SPressSpot spot = whatLiesAt(root, at);
	if (spot.taker == on->target || spot.thing)
		return false;
	fw::core::vector2di point;
	if (!findPressPoint(root, on->arrow, on->target, point))
		return false;
	m_steered = true;
	m_steeredArrow = arrowTransformation(on->arrow);
	m_steeredTo = point;
	mouse->X = point.X;
	mouse->Y = point.Y;
	return true;
}
