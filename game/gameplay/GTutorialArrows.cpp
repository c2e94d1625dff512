#include "gameplay/GTutorialArrows.h"

#include "core/BaseNode.h"
#include "core/ControlNode.h"
#include "core/NodeCasts.h"
#include "core/SPressGuard.h"
#include "gameplay/GTutorialArrowClicks.h"
#include "gameplay/GTutorialHint.h"
#include "gameplay/TutorialNodes.h"
#include "level/buildings/GBuildingNode.h"
#include "level/buildings/IGBuildingSite.h"
#include "level/scene/LevelServices.h"
#include "widgets/ListNode.h"

#include <algorithm>
#include <cmath>
#include <functional>

using tutorialnodes::drawnArea;
using tutorialnodes::elementOfItem;
using tutorialnodes::findNode;
using tutorialnodes::isEmptyPlace;

namespace
{
const fw::f32 ARROWS_Z = 2000.f;
// How far apart, in window pixels, the points of an arrow's picture are that are asked what lies there.
const fw::f32 PICTURE_PROBE_STEP = 8.f;

// The arrows' layer, which also tells the guard when a frame draws the tutorial's nodes: the owner
// collects it for drawing every frame it draws, visible or not.
class CArrowLayer : public fw::BaseNode
{
public:
	CArrowLayer(fw::BaseNode* owner, fw::SPressGuard* guard) :
		fw::BaseNode(fw::ContentReference(nullptr, ""), owner, owner->getSceneManager()), m_guard(guard)
	{
	}
	void forgetGuard() { m_guard = nullptr; }
	// A frame has placed the scene's nodes where they show: what lies by an arrow's tip can be told.
	bool wasDrawn() const { return m_drawn; }

protected:
	void onCollected() override
	{
		m_drawn = true;
		if (m_guard)
			m_guard->frameDrawn();
	}

private:
	fw::SPressGuard* m_guard;
	bool m_drawn = false;
};

// How far the point lies outside the area; 0 inside it.
fw::f32 distanceTo(const fw::core::rect<fw::f32>& area, const fw::core::vector2df& point)
{
	const fw::f32 dx = fw::core::max_(area.UpperLeftCorner.X - point.X, 0.f, point.X - area.LowerRightCorner.X);
	const fw::f32 dy = fw::core::max_(area.UpperLeftCorner.Y - point.Y, 0.f, point.Y - area.LowerRightCorner.Y);
	return fw::core::vector2df(dx, dy).getLength();
}

// The node nearest an arrow's tip within its reach, which is as far as a press by the tip is still one
// where the arrow points; among nodes the tip lies in, the smallest, which is the one it points at.
class CNearestToTip
{
public:
	explicit CNearestToTip(const fw::core::vector2df& tip) : m_tip(tip) {}
	void consider(fw::BaseNode* node)
	{
		const fw::core::rect<fw::f32> area = drawnArea(node);
		const fw::f32 distance = distanceTo(area, m_tip);
		if (distance > GTutorialArrowClicks::TIP_REACH)
			return;
		if (!m_nearest || distance < m_distance || (distance == m_distance && area.getArea() < m_area))
		{
			m_nearest = node;
			m_distance = distance;
			m_area = area.getArea();
		}
	}
	fw::BaseNode* get() const { return m_nearest; }

private:
	fw::core::vector2df m_tip;
	fw::BaseNode* m_nearest = nullptr;
	fw::f32 m_distance = 0.f;
	fw::f32 m_area = 0.f;
};
} // namespace

void GTutorialArrows::create(fw::BaseNode* owner, fw::BaseNode* arrowTemplate, fw::SPressGuard* guard)
{
	m_layer = fw::adoptRef<fw::BaseNode>(new CArrowLayer(owner, guard));
	m_layer->setPosition(fw::core::vector3df(0.f, 0.f, ARROWS_Z));
	m_template = fw::CRefHolder<fw::BaseNode>(arrowTemplate);
}

void GTutorialArrows::remove()
{
	m_anchors.clear();
	m_placed.clear();
	m_wayArrows.clear();
	m_window = nullptr;
	if (!m_layer)
		return;
	// Whatever may still hold the layer, it no longer reaches the guard.
	static_cast<CArrowLayer*>(m_layer.get())->forgetGuard();
	if (fw::BaseNode* parent = m_layer->getParent())
		parent->removeChild(m_layer.get());
	m_layer = fw::CRefHolder<fw::BaseNode>();
}

void GTutorialArrows::begin(const GTutorialHint& hint)
{
	m_anchors.clear();
	m_placed.clear();
	if (!m_layer)
		return;
	m_layer->removeAllChildren();
	m_wayArrows.clear();
	for (fw::u32 i = 0; i < hint.Arrows.size(); ++i)
	{
		STutorialAnchor anchor;
		anchor.file = hint.Arrows[i];
		SPlaced placed;
		if (m_template)
			placed.arrow = m_template->clone(m_layer.get(), m_layer->getSceneManager());
		if (placed.arrow)
		{
			placed.arrow->setVisible(false);
			placed.arrow->setPosition(anchor.file.Position);
			placed.arrow->setRotation(anchor.file.Rotation);
		}
		m_anchors.push_back(anchor);
		m_placed.push_back(placed);
	}
	resolve(hint);
}

void GTutorialArrows::resolve(const GTutorialHint& hint)
{
	// A box about its building's page finds the controls it points at only while that page shows.
	if (m_screen.getPage().building && (!m_screen.isPageShown() || m_screen.isLevelPageShown()))
		return;
	const std::vector<std::pair<fw::s32, fw::s32>> targets = hint.getTargets();
	for (STutorialAnchor& anchor : m_anchors)
	{
		if (anchor.isResolved())
			continue;
		// The list's item or the control the hint waits for, where it names one; else what stands at the
		// tip: a building, or a named control.
		// A target the scene does not hold cannot be found: the arrow stays where the file put it.
		const bool held = targets.size() == 1 &&
			findNode(m_screen.getRoot(), [&](fw::BaseNode* node) { return node->getNameId() == targets[0].first; });
		if (held)
		{
			if (targets[0].second >= 0)
			{
				anchor.listId = targets[0].first;
				anchor.item = targets[0].second;
			}
			else
				anchor.nameId = targets[0].first;
			continue;
		}
		fw::BaseNode* node = targets.size() == 1 ? nullptr : nodeAtTip(anchor.file);
		if (fw::nodeCast<GBuildingNode>(node))
		{
			anchor.building = fw::CRefHolder<fw::BaseNode>(node);
			anchor.fileBuilding = anchor.building;
		}
		else if (node)
			anchor.nameId = node->getNameId();
		else if (!anchor.nearTip && static_cast<CArrowLayer*>(m_layer.get())->wasDrawn())
			anchor.nearTip = fw::CRefHolder<fw::BaseNode>(controlNearTip(anchor.file));
	}
}

fw::BaseNode* GTutorialArrows::nodeAtTip(const GTutorialArrow& arrow) const
{
	fw::BaseNode* root = m_screen.getRoot();
	if (!root || !m_layer)
		return nullptr;
	const fw::core::vector2df tip = tipInWindow(arrow.Position);
	CNearestToTip nearest(tip);
	if (const IGBuildingSite* site = m_screen.getSite())
		for (GBuildingNode* building : levelservices::items(site->getBuildings()))
			if (building->isVisible())
				nearest.consider(building);
	const bool aboutPage = m_screen.getPage().building.get() != nullptr;
	findNode(root,
		[&](fw::BaseNode* node)
		{
			// A named thing of its own for the player that shows (as a press on it reads it), the arrows and
			// the box aside. One only where the tip lies on it: one beside it may be the part of what the arrow
			// points at. One on a building's page only where the hint is about that page; no list's element,
			// whose name each list repeats.
			if (node == m_window || node == m_layer.get())
				return false;
			if (fw::nodeCast<fw::ListNode>(node->getParent()) ||
				(node->getParent() && fw::nodeCast<fw::ListNode>(node->getParent()->getParent())))
				return false;
			if (node->getNameId() != -1 && node->isShownInTree() && (aboutPage || !m_screen.isOnBuildingPage(node)) &&
				drawnArea(node).isPointInside(tip) && GTutorialArrowClicks::thingOf(node, root) == node)
				nearest.consider(node);
			return false;
		});
	return nearest.get();
}

void GTutorialArrows::show(const SWay& way)
{
	if (!m_layer)
		return;
	// Where the way's arrows stand is judged before the box's line changes with the way: the box is what
	// they keep clear of.
	std::vector<std::pair<bool, GTutorialArrow>> places;
	for (const SWayArrow& arrow : way.arrows)
	{
		GTutorialArrow at;
		const bool placed = place(arrow, at);
		places.emplace_back(placed, at);
	}
	showHintArrows(way);
	showWayArrows(places);
}

void GTutorialArrows::showHintArrows(const SWay& way)
{
	for (fw::u32 i = 0; i < m_anchors.size() && i < way.hintArrows.size(); ++i)
	{
		STutorialAnchor& anchor = m_anchors[i];
		SPlaced& placed = m_placed[i];
		const SHintArrow& row = way.hintArrows[i];
		placed.node = row.node.get();
		// An arrow moved off a place built on keeps to the place it moved to.
		if (fw::nodeCast<GBuildingNode>(anchor.building.get()) && fw::nodeCast<GBuildingNode>(placed.node))
			anchor.building = row.node;
		if (!placed.arrow)
			continue;
		if (row.atFile)
		{
			placed.arrow->setPosition(anchor.file.Position);
			placed.arrow->setRotation(anchor.file.Rotation);
			placed.arrow->setVisible(way.hintArrowsShow && row.shows);
			continue;
		}
		const fw::core::rect<fw::f32> area =
			placed.node ? drawnArea(placed.node) : fw::core::rect<fw::f32>(0.f, 0.f, 0.f, 0.f);
		if (row.shows && !placed.placed && area.getWidth() > 0.f && area.getHeight() > 0.f)
		{
			// The spot of the node where the file put the tip (one beside it on its edge), kept on the node;
			// taken on the node the arrow moved off, where it moved before it first showed: the file's tip
			// clamped onto another node may stand on its edge pointing out of it.
			fw::core::rect<fw::f32> at = row.movedFrom && row.movedFrom->isShownInTree()
				? drawnArea(row.movedFrom.get())
				: fw::core::rect<fw::f32>(0.f, 0.f, 0.f, 0.f);
			if (at.getWidth() <= 0.f || at.getHeight() <= 0.f)
				at = area;
			const fw::core::vector2df tip = tipInWindow(anchor.file.Position);
			placed.spot.X = fw::core::clamp((tip.X - at.UpperLeftCorner.X) / at.getWidth(), 0.f, 1.f);
			placed.spot.Y = fw::core::clamp((tip.Y - at.UpperLeftCorner.Y) / at.getHeight(), 0.f, 1.f);
			placed.rotation = anchor.file.Rotation;
			placed.placed = true;
		}
		// Moved onto another node, the spot may lay the picture over a thing beside it (a tile's name): it
		// then points from the side of its node where it hides nothing, where there is one.
		if (row.shows && placed.placed && row.movedFrom && placed.clearOn != placed.node && area.getWidth() > 0.f &&
			area.getHeight() > 0.f)
		{
			placeClear(placed, area);
			placed.clearOn = placed.node;
		}
		const bool shows = way.hintArrowsShow && row.shows && placed.placed;
		placed.arrow->setVisible(shows);
		if (!shows)
			continue;
		placed.arrow->setPosition(
			layerPointOf(fw::core::vector2df(area.UpperLeftCorner.X + placed.spot.X * area.getWidth(),
				area.UpperLeftCorner.Y + placed.spot.Y * area.getHeight())));
		placed.arrow->setRotation(placed.rotation);
	}
}

void GTutorialArrows::placeClear(SPlaced& placed, const fw::core::rect<fw::f32>& area) const
{
	placed.arrow->setPosition(layerPointOf(fw::core::vector2df(area.UpperLeftCorner.X + placed.spot.X * area.getWidth(),
		area.UpperLeftCorner.Y + placed.spot.Y * area.getHeight())));
	placed.arrow->setRotation(placed.rotation);
	if (!hidesThing(placed.node, GTutorialArrowClicks::pictureOf(placed.arrow)))
		return;
	GTutorialArrow side;
	if (!arrowAt(placed.node, side))
		return;
	placed.arrow->setPosition(side.Position);
	placed.arrow->setRotation(side.Rotation);
	if (hidesThing(placed.node, GTutorialArrowClicks::pictureOf(placed.arrow)))
		return;
	const fw::core::vector2df tip = tipInWindow(side.Position);
	placed.spot.X = fw::core::clamp((tip.X - area.UpperLeftCorner.X) / area.getWidth(), 0.f, 1.f);
	placed.spot.Y = fw::core::clamp((tip.Y - area.UpperLeftCorner.Y) / area.getHeight(), 0.f, 1.f);
	placed.rotation = side.Rotation;
}

bool GTutorialArrows::hidesThing(const fw::BaseNode* node, const fw::core::rect<fw::f32>& picture) const
{
	fw::BaseNode* root = m_screen.getRoot();
	if (!root || picture.getWidth() <= 0.f || picture.getHeight() <= 0.f)
		return false;
	// What a press finds over the picture, at points a few pixels apart: the scene's own dispatch, which
	// knows what a thing draws beyond its bounds (a building's count of workers) and what lies over it.
	const fw::s32 columns = static_cast<fw::s32>(std::ceil(picture.getWidth() / PICTURE_PROBE_STEP));
	const fw::s32 rows = static_cast<fw::s32>(std::ceil(picture.getHeight() / PICTURE_PROBE_STEP));
	const fw::f32 dx = picture.getWidth() / static_cast<fw::f32>(columns);
	const fw::f32 dy = picture.getHeight() / static_cast<fw::f32>(rows);
	// Whether a is b or lies under it.
	const auto related = [](const fw::BaseNode* a, const fw::BaseNode* b)
	{ return b && (a == b || b->isAncestorOf(a)); };
	for (fw::s32 row = 0; row < rows; ++row)
		for (fw::s32 column = 0; column < columns; ++column)
		{
			const fw::core::vector2df at(picture.UpperLeftCorner.X + (static_cast<fw::f32>(column) + 0.5f) * dx,
				picture.UpperLeftCorner.Y + (static_cast<fw::f32>(row) + 0.5f) * dy);
			const fw::BaseNode* thing = GTutorialArrowClicks::whatLiesAt(root, at).thing;
			// The node, its parts and what holds it aside, and the box.
			if (thing && !related(thing, node) && !related(node, thing) && !related(thing, m_window))
				return true;
		}
	return false;
}

void GTutorialArrows::showWayArrows(const std::vector<std::pair<bool, GTutorialArrow>>& places)
{
	if (places.size() != m_wayArrows.size())
	{
		for (fw::BaseNode* arrow : m_wayArrows)
			m_layer->removeChild(arrow);
		m_wayArrows.clear();
		for (fw::u32 i = 0; m_template && i < places.size(); ++i)
			if (fw::BaseNode* arrow = m_template->clone(m_layer.get(), m_layer->getSceneManager()))
				m_wayArrows.push_back(arrow);
	}
	// Placed again every update: a page's button is placed by the frame that first draws it.
	for (fw::u32 i = 0; i < m_wayArrows.size() && i < places.size(); ++i)
	{
		m_wayArrows[i]->setVisible(places[i].first);
		m_wayArrows[i]->setPosition(places[i].second.Position);
		m_wayArrows[i]->setRotation(places[i].second.Rotation);
	}
}

bool GTutorialArrows::place(const SWayArrow& way, GTutorialArrow& arrow) const
{
	if (!way.node)
		return false;
	if (!way.hasSpot)
		return arrowAt(way.node.get(), arrow);
	const fw::core::rect<fw::f32> area = drawnArea(way.node.get());
	arrow.Position = layerPointOf(fw::core::vector2df(area.UpperLeftCorner.X + way.spot.spot.X * area.getWidth(),
		area.UpperLeftCorner.Y + way.spot.spot.Y * area.getHeight()));
	arrow.Rotation = way.spot.rotation;
	return true;
}

std::vector<STutorialSpot> GTutorialArrows::spotsOn(const fw::BaseNode* node) const
{
	std::vector<STutorialSpot> spots;
	for (fw::u32 i = 0; i < m_placed.size(); ++i)
		if (node && m_placed[i].node == node && m_placed[i].placed)
			spots.push_back(STutorialSpot{m_placed[i].spot, m_placed[i].rotation});
	return spots;
}

std::vector<std::pair<const fw::BaseNode*, fw::BaseNode*>> GTutorialArrows::getPointed(const SWay& way) const
{
	std::vector<std::pair<const fw::BaseNode*, fw::BaseNode*>> pointed;
	for (fw::u32 i = 0; i < m_placed.size() && i < way.hintArrows.size(); ++i)
		if (m_placed[i].arrow && m_placed[i].arrow->isShownInTree())
			pointed.emplace_back(m_placed[i].arrow, way.hintArrows[i].node.get());
	for (fw::u32 i = 0; i < m_wayArrows.size() && i < way.arrows.size(); ++i)
		if (m_wayArrows[i]->isShownInTree())
			pointed.emplace_back(m_wayArrows[i], way.arrows[i].node.get());
	return pointed;
}

fw::core::vector3df GTutorialArrows::layerPointOf(const fw::core::vector2df& point) const
{
	fw::core::matrix4 toLayer;
	fw::core::vector3df at(point.X, point.Y, 0.f);
	if (m_layer && m_layer->getAbsoluteTransformation().getInverse(toLayer))
		toLayer.transformVect(at);
	return fw::core::vector3df(at.X, at.Y, 0.f);
}

fw::core::vector2df GTutorialArrows::tipInWindow(const fw::core::vector3df& position) const
{
	fw::core::vector3df tip = position;
	m_layer->getAbsoluteTransformation().transformVect(tip);
	return fw::core::vector2df(tip.X, tip.Y);
}

fw::core::rect<fw::f32> GTutorialArrows::windowArea() const
{
	fw::core::rect<fw::f32> area(0.f, 0.f, 0.f, 0.f);
	bool any = false;
	if (!m_window || !m_window->isShownInTree())
		return area;
	// What the box draws: its parts, not the window's own bounds, which reach past them.
	std::vector<const fw::BaseNode*> walk;
	for (const fw::BaseNode* part : levelservices::items(m_window->getChildren()))
		walk.push_back(part);
	while (!walk.empty())
	{
		const fw::BaseNode* node = walk.back();
		walk.pop_back();
		if (!node->isVisible())
			continue;
		if (node->getBounds().X > 0.f && node->getBounds().Y > 0.f)
		{
			const fw::core::rect<fw::f32> drawn = drawnArea(node);
			if (any)
			{
				area.addInternalPoint(drawn.UpperLeftCorner);
				area.addInternalPoint(drawn.LowerRightCorner);
			}
			else
				area = drawn;
			any = true;
		}
		for (const fw::BaseNode* child : levelservices::items(node->getChildren()))
			walk.push_back(child);
	}
	return area;
}

bool GTutorialArrows::arrowAt(const fw::BaseNode* node, GTutorialArrow& arrow) const
{
	fw::core::matrix4 toLayer;
	if (!node || !m_layer || !m_layer->getAbsoluteTransformation().getInverse(toLayer))
		return false;
	const fw::core::rect<fw::f32> target = drawnArea(node);
	const fw::core::vector3df scale = m_layer->getAbsoluteTransformation().getScale();
	// The arrow's picture hangs from its tip: ARROW_LENGTH along its way in, ARROW_WIDTH across.
	const fw::f32 length = GTutorialArrowClicks::ARROW_LENGTH * scale.Y;
	const fw::f32 half = GTutorialArrowClicks::ARROW_WIDTH / 2.f * scale.X;
	const fw::core::vector2df middle = target.getCenter();
	struct SSide
	{
		fw::core::vector2df tip;
		fw::core::rect<fw::f32> area;
		fw::f32 degrees;
	};
	// From above first, as the tutorial files point at buttons; then from the left, the right and below.
	const SSide sides[] = {
		{fw::core::vector2df(middle.X, target.UpperLeftCorner.Y),
			fw::core::rect<fw::f32>(middle.X - half, target.UpperLeftCorner.Y - length, middle.X + half,
				target.UpperLeftCorner.Y),
			0.f},
		{fw::core::vector2df(target.UpperLeftCorner.X, middle.Y),
			fw::core::rect<fw::f32>(target.UpperLeftCorner.X - length, middle.Y - half, target.UpperLeftCorner.X,
				middle.Y + half),
			270.f},
		{fw::core::vector2df(target.LowerRightCorner.X, middle.Y),
			fw::core::rect<fw::f32>(target.LowerRightCorner.X, middle.Y - half, target.LowerRightCorner.X + length,
				middle.Y + half),
			90.f},
		{fw::core::vector2df(middle.X, target.LowerRightCorner.Y),
			fw::core::rect<fw::f32>(middle.X - half, target.LowerRightCorner.Y, middle.X + half,
				target.LowerRightCorner.Y + length),
			180.f},
	};
	// The first side whose picture hides no other thing that shows, nor lies under the box: an arrow
	// over a thing reads as pointing at it, and one under the box is not seen, which is the worse.
	const fw::core::rect<fw::f32> box = windowArea();
	// A side a quarter of whose picture or more lies under the box.
	const auto underBox = [&](const SSide& side)
	{
		if (box.getArea() <= 0.f || !box.isRectCollided(side.area))
			return false;
		fw::core::rect<fw::f32> covered = side.area;
		covered.clipAgainst(box);
		return covered.getArea() * 4.f >= side.area.getArea();
	};
	fw::BaseNode* root = m_screen.getRoot();
	const auto hidesButton = [&](const SSide& side) { return hidesThing(node, side.area); };
	// A side whose picture reaches past the scene's edge: only its tip would show. The scene is the first
	// node up from the owner that has an area.
	fw::core::rect<fw::f32> screen(0.f, 0.f, 0.f, 0.f);
	for (const fw::BaseNode* at = root; at && screen.getArea() <= 0.f; at = at->getParent())
		if (at->getBounds().X > 0.f && at->getBounds().Y > 0.f)
			screen = drawnArea(at);
	const auto offScreen = [&](const SSide& side)
	{
		return screen.getArea() > 0.f &&
			!(screen.isPointInside(side.area.UpperLeftCorner) && screen.isPointInside(side.area.LowerRightCorner));
	};
	// The first side clear of all three; else the first on the screen the box leaves in sight; else the
	// first the box leaves in sight; else the first.
	const SSide* chosen = nullptr;
	for (const SSide& side : sides)
		if (!chosen && !underBox(side) && !offScreen(side) && !hidesButton(side))
			chosen = &side;
	for (const SSide& side : sides)
		if (!chosen && !underBox(side) && !offScreen(side))
			chosen = &side;
	for (const SSide& side : sides)
		if (!chosen && !underBox(side))
			chosen = &side;
	if (!chosen)
		chosen = &sides[0];
	fw::core::vector3df tip(chosen->tip.X, chosen->tip.Y, 0.f);
	toLayer.transformVect(tip);
	arrow.Position = fw::core::vector3df(tip.X, tip.Y, 0.f);
	arrow.Rotation = fw::core::vector3df(0.f, 0.f, chosen->degrees);
	return true;
}

fw::BaseNode* GTutorialArrows::controlNearTip(const GTutorialArrow& arrow) const
{
	// Only a thing of its own for the player, as a press on it reads it: what holds others (a scene, a
	// panel, a list, a row of buttons) or only shields them is none.
	fw::BaseNode* root = m_screen.getRoot();
	if (!m_layer || !root)
		return nullptr;
	CNearestToTip nearest(tipInWindow(arrow.Position));
	if (const IGBuildingSite* site = m_screen.getSite())
		for (GBuildingNode* building : levelservices::items(site->getBuildings()))
			if (building->isShownInTree())
				nearest.consider(building);
	std::function<void(fw::BaseNode*)> visit = [&](fw::BaseNode* node)
	{
		if (node == m_window || node == m_layer.get())
			return;
		if (node->isShownInTree() && !fw::nodeCast<GBuildingNode>(node) &&
			GTutorialArrowClicks::thingOf(node, root) == node)
			nearest.consider(node);
		for (fw::BaseNode* child : levelservices::items(node->getChildren()))
			visit(child);
	};
	visit(root);
	return nearest.get();
}
