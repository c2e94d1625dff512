/*
 * Answers which buildings' rectangles overlap a given rectangle without testing all of them.
 * Building the index collects the buildings' rectangles and hands them to two grids, which file
 * each rectangle's number under the cells it touches. A lookup gathers the numbers from the cells
 * its area covers, tests them exactly and turns them back into buildings through lists kept in the
 * same order as the rectangles. Lookups are const but share mutable marks and a result list, so
 * two must not run on one index at the same time.
 */
#include "level/buildings/GServeAreaIndex.h"

#include "level/buildings/GBuildingNode.h"

#include <algorithm>

namespace
{
// Returns 64 bits so that later differences cannot overflow: from -2000000000 to 2000000000 is
// 4000000000, too much for 32 bits.
fw::s64 low(fw::s32 a, fw::s32 b)
{
	return a < b ? a : b;
}

fw::s64 high(fw::s32 a, fw::s32 b)
{
	return a < b ? b : a;
}

bool hasServeArea(const GBuildingConfiguration* type)
{
	return type && (type->ServeArea.X != 0.f || type->ServeArea.Y != 0.f);
}
} // namespace

// ---------------------------------------------------------------------------------------------

void GRectGrid::clear()
{
	m_rects.clear();
	// The cell lists are emptied but kept with their memory, so m_cells may hold more lists than
	// the current grid uses.
	for (std::vector<fw::u32>& cell : m_cells)
		cell.clear();
	m_columns = m_rows = 0;
}

void GRectGrid::build(std::vector<fw::core::rect<fw::s32>>& rects)
{
	clear();
	m_rects.swap(rects);
	if (m_rects.empty())
		return;
	// The cells cover the bounding boxes of all rectangles and are about their average size, with
	// at most a few cells per rectangle.
	fw::s64 minX = low(m_rects[0].UpperLeftCorner.X, m_rects[0].LowerRightCorner.X);
	fw::s64 minY = low(m_rects[0].UpperLeftCorner.Y, m_rects[0].LowerRightCorner.Y);
	fw::s64 maxX = minX, maxY = minY;
	fw::s64 widths = 0, heights = 0;
	for (const fw::core::rect<fw::s32>& r : m_rects)
	{
		const fw::s64 x0 = low(r.UpperLeftCorner.X, r.LowerRightCorner.X);
		const fw::s64 x1 = high(r.UpperLeftCorner.X, r.LowerRightCorner.X);
		const fw::s64 y0 = low(r.UpperLeftCorner.Y, r.LowerRightCorner.Y);
		const fw::s64 y1 = high(r.UpperLeftCorner.Y, r.LowerRightCorner.Y);
		minX = std::min(minX, x0);
		maxX = std::max(maxX, x1);
		minY = std::min(minY, y0);
		maxY = std::max(maxY, y1);
		widths += x1 - x0;
		heights += y1 - y0;
	}
	const fw::s64 count = static_cast<fw::s64>(m_rects.size());
	// The extra 1 gives the largest coordinate a cell of its own grid and keeps the width above
	// zero when all corners coincide.
	const fw::s64 width = maxX - minX + 1;
	const fw::s64 height = maxY - minY + 1;
	m_originX = minX;
	m_originY = minY;
	// At least 1, since rectangles without extent would otherwise lead to a division by zero
	// below.
	m_cellWidth = std::max<fw::s64>(widths / count, 1);
	m_cellHeight = std::max<fw::s64>(heights / count, 1);
	const fw::s64 maxCells = 4 * count + 16;
	fw::s64 columns = 0, rows = 0;
	// Doubles the cell size along the axis with more cells until the grid is small enough. Two 10
	// by 10 rectangles at opposite corners of a 1001 by 1001 area start with 101 by 101 cells; the
	// limit is 24, so the cells grow to 320 by 320 and the grid to 4 by 4.
	for (;;)
	{
		columns = (width + m_cellWidth - 1) / m_cellWidth;
		rows = (height + m_cellHeight - 1) / m_cellHeight;
		if (columns * rows <= maxCells)
			break;
		if (columns >= rows)
			m_cellWidth *= 2;
		else
			m_cellHeight *= 2;
	}
	m_columns = static_cast<fw::s32>(columns);
	m_rows = static_cast<fw::s32>(rows);
	if (m_cells.size() < static_cast<size_t>(columns * rows))
		m_cells.resize(static_cast<size_t>(columns * rows));
	for (fw::u32 i = 0; i < m_rects.size(); ++i)
	{
		fw::s32 x0, y0, x1, y1;
		cellRange(m_rects[i], x0, y0, x1, y1);
		for (fw::s32 y = y0; y <= y1; ++y)
			for (fw::s32 x = x0; x <= x1; ++x)
				m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_columns) + static_cast<size_t>(x)].push_back(i);
	}
	m_marks.assign(m_rects.size(), 0);
	m_stamp = 0;
}

void GRectGrid::cellRange(const fw::core::rect<fw::s32>& r, fw::s32& x0, fw::s32& y0, fw::s32& x1, fw::s32& y1) const
{
	const auto cell = [](fw::s64 value, fw::s64 origin, fw::s64 size, fw::s32 count)
	{
		// Values outside the grid go to its border cells. With origin 0, size 320 and 4 columns,
		// 700 gives 2, -50 gives 0 and 5000 gives 15, cut to 3.
		const fw::s64 index = value < origin ? 0 : (value - origin) / size;
		return static_cast<fw::s32>(std::min<fw::s64>(index, count - 1));
	};
	x0 = cell(low(r.UpperLeftCorner.X, r.LowerRightCorner.X), m_originX, m_cellWidth, m_columns);
	x1 = cell(high(r.UpperLeftCorner.X, r.LowerRightCorner.X), m_originX, m_cellWidth, m_columns);
	y0 = cell(low(r.UpperLeftCorner.Y, r.LowerRightCorner.Y), m_originY, m_cellHeight, m_rows);
	y1 = cell(high(r.UpperLeftCorner.Y, r.LowerRightCorner.Y), m_originY, m_cellHeight, m_rows);
}

void GRectGrid::query(const fw::core::rect<fw::s32>& area, std::vector<fw::u32>& found) const
{
	found.clear();
	if (m_rects.empty())
		return;
	// Two rectangles that overlap have bounding boxes that meet, so they share a cell.
	if (++m_stamp == 0)
	{
		// The stamp has wrapped round to 0, so marks from old queries could equal coming stamps;
		// all are reset, and 0 stays the value for "not seen".
		std::fill(m_marks.begin(), m_marks.end(), 0);
		m_stamp = 1;
	}
	fw::s32 x0, y0, x1, y1;
	cellRange(area, x0, y0, x1, y1);
	for (fw::s32 y = y0; y <= y1; ++y)
		for (fw::s32 x = x0; x <= x1; ++x)
			for (fw::u32 index :
				m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_columns) + static_cast<size_t>(x)])
			{
				if (m_marks[index] == m_stamp)
					continue;
				// Marked before the test, so a rectangle that fails it is not tested again in the
				// next cell either.
				m_marks[index] = m_stamp;
				if (overlaps(m_rects[index], area))
					found.push_back(index);
			}
	// Cells are visited row by row, which mixes the indices; sorting restores the order of the
	// built list.
	std::sort(found.begin(), found.end());
}

// ---------------------------------------------------------------------------------------------

void GServeAreaIndex::clear()
{
	m_built = false;
	m_buildings.clear();
	m_sources.clear();
	m_selfRects.clear();
	m_serveRects.clear();
}

void GServeAreaIndex::build(const fw::core::array<GBuildingNode*>& buildings)
{
	clear();
	std::vector<fw::core::rect<fw::s32>>& selfRects = m_selfScratch;
	std::vector<fw::core::rect<fw::s32>>& serveRects = m_serveScratch;
	selfRects.clear();
	serveRects.clear();
	for (fw::u32 i = 0; i < buildings.size(); ++i)
	{
		GBuildingNode* building = buildings[i];
		if (!building)
			continue;
		// Null entries take no position: after a null at 1, the building at 2 of the given list is
		// held at 1.
		m_buildings.push_back(building);
		selfRects.push_back(building->getSelfRect());
		const GBuildingConfiguration* type = building->getType();
		if (hasServeArea(type))
		{
			// Pushed together with its serve rectangle, so that an index from m_serveRects also
			// fits m_sources.
			m_sources.push_back(building);
			serveRects.push_back(building->getServeRect(type));
		}
	}
	m_selfRects.build(selfRects);
	m_serveRects.build(serveRects);
	m_built = true;
}

// Appends to the found list without emptying it; only m_found starts afresh with each query.
void GServeAreaIndex::findBuildingsIn(const fw::core::rect<fw::s32>& area, const GBuildingNode* self,
	fw::core::array<GBuildingNode*>& found) const
{
	m_selfRects.query(area, m_found);
	for (fw::u32 index : m_found)
		if (m_buildings[index] != self)
			found.push_back(m_buildings[index]);
}

// Takes no building to leave out, so the owner of the rectangle is among the results when its own
// serve area overlaps it.
void GServeAreaIndex::findServeAreasOver(const fw::core::rect<fw::s32>& own,
	fw::core::array<GBuildingNode*>& found) const
{
	m_serveRects.query(own, m_found);
	for (fw::u32 index : m_found)
		found.push_back(m_sources[index]);
}
