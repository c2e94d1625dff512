#pragma once

#include "core/CoreTypes.h"

#include <irrArray.h>
#include <rect.h>

#include <vector>

class GBuildingNode;

// Rectangles sorted into a uniform grid of cells, so that the rectangles overlapping a query are
// found from the cells it covers instead of from all of them. Overlapping means what the serve
// areas mean by it: the interiors meet (touching edges do not overlap); a rectangle whose corners
// are swapped is matched as the corner comparisons say, exactly as a test of every rectangle would.
class GRectGrid
{
public:
	// Takes the rectangles over and hands back the list it held before, emptied, so that a caller
	// building again and again reuses both lists instead of allocating them each time.
	void build(std::vector<fw::core::rect<fw::s32>>& rects);
	void clear();
	// The rectangle built at the index.
	const fw::core::rect<fw::s32>& rectAt(fw::u32 index) const { return m_rects[index]; }
	// Indices (into the built list) of the rectangles that overlap the area, in ascending order.
	void query(const fw::core::rect<fw::s32>& area, std::vector<fw::u32>& found) const;

	static bool overlaps(const fw::core::rect<fw::s32>& a, const fw::core::rect<fw::s32>& b)
	{
		return a.UpperLeftCorner.Y < b.LowerRightCorner.Y && b.UpperLeftCorner.Y < a.LowerRightCorner.Y &&
			a.UpperLeftCorner.X < b.LowerRightCorner.X && b.UpperLeftCorner.X < a.LowerRightCorner.X;
	}

private:
	// The cells a rectangle's bounding box touches, clamped to the grid.
	void cellRange(const fw::core::rect<fw::s32>& r, fw::s32& x0, fw::s32& y0, fw::s32& x1, fw::s32& y1) const;

	std::vector<fw::core::rect<fw::s32>> m_rects;
	// Per cell, row by row, the indices of the rectangles that touch it, ascending.
	std::vector<std::vector<fw::u32>> m_cells;
	fw::s64 m_originX = 0;
	fw::s64 m_originY = 0;
	fw::s64 m_cellWidth = 1;
	fw::s64 m_cellHeight = 1;
	fw::s32 m_columns = 0;
	fw::s32 m_rows = 0;
	// Marks of the current query, so that a rectangle in several cells is reported once.
	mutable std::vector<fw::u32> m_marks;
	mutable fw::u32 m_stamp = 0;
};

// The serve-area lookups of one recalculation of the level: the own rectangles of all buildings
// and the serve rectangles of those whose type has a serve area, each in a grid, so that a
// recalculation costs about the number of buildings instead of its square. It stands for the
// buildings as they were when it was built; the level builds it where nothing moves, changes type
// or switches a feature until it is cleared, and buildings test every candidate it gives them
// against their current rectangles, so the results are those of a walk over all buildings.
class GServeAreaIndex
{
public:
	void build(const fw::core::array<GBuildingNode*>& buildings);
	void clear();
	bool isBuilt() const { return m_built; }

	// The own rectangle of the building the index holds at `position` (buildings in the level's
	// order, as built), or null when the building there is another one.
	const fw::core::rect<fw::s32>* selfRectAt(fw::u32 position, const GBuildingNode* building) const
	{
		return position < m_buildings.size() && m_buildings[position] == building ? &m_selfRects.rectAt(position)
																				  : nullptr;
	}
	// The buildings other than `self` whose own rectangle overlaps the area, in the level's order.
	void findBuildingsIn(const fw::core::rect<fw::s32>& area, const GBuildingNode* self,
		fw::core::array<GBuildingNode*>& found) const;
	// The buildings with a serve area whose serve rectangle overlaps the rectangle, in the level's
	// order.
	void findServeAreasOver(const fw::core::rect<fw::s32>& own, fw::core::array<GBuildingNode*>& found) const;

private:
	bool m_built = false;
	std::vector<GBuildingNode*> m_buildings;
	std::vector<GBuildingNode*> m_sources;
	GRectGrid m_selfRects;
	GRectGrid m_serveRects;
	// Lists filled by build and handed to the grids, which give their old ones back.
	std::vector<fw::core::rect<fw::s32>> m_selfScratch;
	std::vector<fw::core::rect<fw::s32>> m_serveScratch;
	mutable std::vector<fw::u32> m_found;
};
