// The selection grid: its lines from the bounds and cell size, bounded for sizes that would never
// end, and its fill and lines drawn through the video layer with index lists.

#include "AmbientTestSupport.h"

#include "content/video/CQuadBatch.h"
#include "minigames/GSelectGridNode.h"
#include "video/VideoTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ambienttest;
using fw::core::vector2df;
using fw::core::vector3df;

namespace
{
// Sets the bounds, cell size and colour before the two update calls, because the absolute colour
// and transformation are worked out from what is set by then. A test that moves or recolours the
// grid afterwards and renders it directly has to call the updates again.
fw::CRefHolder<GSelectGridNode> makeGrid(const vector3df& bounds, const vector2df& cell)
{
	fw::CRefHolder<GSelectGridNode> grid = fw::adoptRef(new GSelectGridNode(fw::ContentReference(), nullptr, nullptr));
	grid->setBounds(bounds);
	grid->setCellSize(cell);
	grid->setGridColor(fw::video::SColor(0xFF00FF00));
	grid->updateAbsoluteTransformation();
	grid->updateAbsoluteColor();
	return grid;
}

TEST(SelectGrid, LinesEveryCellIncludingTheFarEdges)
{
	// Infinity and NaN stand for sizes a damaged file or a division by zero could give. They must
	// end in a bounded number of lines, not in an endless loop.
	const fw::f32 inf = std::numeric_limits<fw::f32>::infinity();
	const fw::f32 nan = std::numeric_limits<fw::f32>::quiet_NaN();
	struct SCase
	{
		const char* what;
		vector3df bounds;
		vector2df cell;
		fw::u32 vertices;
	};
	// Each line takes two vertices. A width of 100 with cells of 40 gives x 0, 40 and 80, a height
	// of 80 gives y 0, 40 and 80: six lines, 12 vertices. With a width of 120 the line at 120 lies
	// exactly on the edge and still counts, so 4 + 2 lines also make 12. The last case has
	// MAX_LINES in both directions, hence the factor 4. Adding 1e-6 to a float of 32 or more gives
	// the same float, so a running position would stop advancing there.
	const SCase cases[] = {
		{"x 0, 40, 80 and y 0, 40, 80", {100.f, 80.f, 0.f}, {40.f, 40.f}, 12},
		{"the right and bottom edges", {120.f, 40.f, 0.f}, {40.f, 40.f}, 12},
		{"empty bounds: one line each way", {0.f, 0.f, 0.f}, {40.f, 40.f}, 4},
		{"no vertical lines for a zero width", {100.f, 80.f, 0.f}, {0.f, 40.f}, 6},
		{"none for negative sizes", {100.f, 80.f, 0.f}, {-5.f, -1.f}, 0},
		{"none for NaN", {100.f, 80.f, 0.f}, {nan, nan}, 0},
		{"one line each way for infinite cells", {100.f, 80.f, 0.f}, {inf, inf}, 4},
		{"tiny cells are capped", {100.f, 80.f, 0.f}, {1e-6f, 1e-6f}, 4 * GSelectGridNode::MAX_LINES},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		const fw::CRefHolder<GSelectGridNode> grid = makeGrid(c.bounds, c.cell);
		const fw::core::array<fw::video2d::S2DVertex>& lines = grid->getLineVertices();
		ASSERT_EQ(c.vertices, lines.size());
		for (fw::u32 i = 0; i < lines.size(); ++i)
			ASSERT_EQ(fw::video::SColor(0xFF00FF00), lines[i].Color);
	}
	const fw::CRefHolder<GSelectGridNode> grid = makeGrid(vector3df(120.f, 40.f, 0.f), vector2df(40.f, 40.f));
	// Four vertical lines (x 0, 40, 80, 120) fill vertices 0 to 7 and two horizontal ones 8 to 11.
	// So 6 and 7 are the line on the right edge, 10 and 11 the one on the bottom edge.
	const fw::core::array<fw::video2d::S2DVertex>& v = grid->getLineVertices();
	// Vertical lines first, then horizontal, in the node's own coordinates.
	EXPECT_EQ(vector3df(120.f, 0.f, 0.f), v[6].Pos);
	EXPECT_EQ(vector3df(120.f, 40.f, 0.f), v[7].Pos);
	EXPECT_EQ(vector3df(0.f, 40.f, 0.f), v[10].Pos);
	EXPECT_EQ(vector3df(120.f, 40.f, 0.f), v[11].Pos);
}

TEST(SelectGrid, DrawsTheFillFanAndTheLineListWithIndices)
{
	fw::CRefHolder<fw::test::CRecordingVideoDriver> driver = fw::test::makeRecordingDriver();
	const fw::CRefHolder<GSelectGridNode> grid = makeGrid(vector3df(100.f, 80.f, 0.f), vector2df(40.f, 40.f));
	grid->setPosition(vector3df(30.f, 20.f, 0.f));
	grid->setFillColor(fw::video::SColor(0x80102030));
	// makeGrid has already updated the node at its old place and without a fill, so both updates
	// are repeated before the direct render.
	grid->updateAbsoluteTransformation();
	grid->updateAbsoluteColor();
	const fw::SRenderContext context = fw::makeRenderContext(driver.get());
	grid->render(context, nullptr);
	ASSERT_EQ(2u, driver->draws.size());
	EXPECT_EQ(irr::scene::EPT_TRIANGLE_FAN, driver->draws[0].primitiveType);
	// Four corners as a fan make two triangles. The list below pairs its 12 vertices into six
	// lines.
	EXPECT_EQ(4u, driver->draws[0].vertexCount);
	EXPECT_EQ(2u, driver->draws[0].primitiveCount);
	EXPECT_EQ(fw::video::SColor(0x80102030), driver->draws[0].vertexCopy[0].Color);
	EXPECT_EQ(irr::scene::EPT_LINES, driver->draws[1].primitiveType);
	EXPECT_EQ(12u, driver->draws[1].vertexCount);
	EXPECT_EQ(6u, driver->draws[1].primitiveCount);
	for (const fw::test::SRecordedDraw& draw : driver->draws)
	{
		EXPECT_NE(nullptr, draw.indices);
		EXPECT_EQ(fw::video::EMT_TRANSPARENT_VERTEX_ALPHA, draw.material.MaterialType);
		EXPECT_FALSE(draw.material.ZBuffer);
		EXPECT_FALSE(draw.material.ZWriteEnable);
		// The vertices stay in the node's own coordinates, so the position has to arrive through
		// the world matrix of both draws.
		EXPECT_EQ(30.f, draw.world.getTranslation().X) << "placed by the node's transformation";
	}

	struct SCase
	{
		const char* what;
		fw::video::SColor fill, grid, tint;
		std::vector<irr::scene::E_PRIMITIVE_TYPE> drawn;
	};
	// Fill and lines are dropped separately when their own alpha is 0. The tint's alpha scales
	// both, so a tint of alpha 0 leaves no draw at all.
	const SCase cases[] = {
		{"no fill", 0, 0xFF00FF00, 0xFFFFFFFF, {irr::scene::EPT_LINES}},
		{"grid alpha 0", 0x80102030, 0x0000FF00, 0xFFFFFFFF, {irr::scene::EPT_TRIANGLE_FAN}},
		{"tinted to alpha 0", 0x80102030, 0xFF00FF00, 0x00FFFFFF, {}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		// The driver and the grid are shared by the cases, so the earlier draws are cleared and
		// all three colours set anew each time.
		driver->clearRecords();
		grid->setFillColor(c.fill);
		grid->setGridColor(c.grid);
		grid->setTintColor(c.tint);
		grid->updateAbsoluteColor();
		grid->render(context, nullptr);
		std::vector<irr::scene::E_PRIMITIVE_TYPE> drawn;
		for (const fw::test::SRecordedDraw& draw : driver->draws)
			drawn.push_back(draw.primitiveType);
		EXPECT_EQ(c.drawn, drawn);
	}
	// A node at alpha 0 adds no entry at all.
	fw::RenderList list;
	// The grid still has the tint of the last case, alpha 0.
	grid->collectRenderables(list);
	EXPECT_TRUE(list.empty());
	// No updateAbsoluteColor follows: the collection must take up the new tint by itself. Fill and
	// lines are both visible again, yet they share one entry.
	grid->setTintColor(0xFFFFFFFF);
	grid->collectRenderables(list);
	EXPECT_EQ(1u, list.size());
}

TEST(SelectGrid, ColoursAreWrittenWhenSetAndTheCellSizeUnlessItIsZero)
{
	const fw::CRefHolder<GSelectGridNode> grid =
		fw::adoptRef(new GSelectGridNode(fw::ContentReference(), nullptr, nullptr));
	// The initial cell size is written too: files keep every cell size but (0, 0).
	EXPECT_EQ(std::vector<std::string>{"CellSize=40.000000;40.000000"}, written(grid.get()));
	grid->setGridColor(fw::video::SColor(0xFF00FF00));
	grid->setCellSize(vector2df(24.f, 16.f));
	// The grid colour appears now that it has been set, and it comes before the cell size.
	const std::vector<std::string> items = written(grid.get());
	ASSERT_EQ(2u, items.size());
	EXPECT_EQ(0u, items[0].find("GridColor="));
	EXPECT_EQ("CellSize=24.000000;16.000000", items[1]);

	// The copy must carry the same two values that are written, the colour and the cell size.
	const fw::CRefHolder<fw::BaseNode> copyNode = fw::adoptRef(grid->clone());
	const GSelectGridNode* copy = fw::nodeCast<GSelectGridNode>(copyNode.get());
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(fw::video::SColor(0xFF00FF00), copy->getGridColor());
	EXPECT_EQ(vector2df(24.f, 16.f), copy->getCellSize());

	// Zero in both directions is the one size left out, so the colour remains as the single item.
	grid->setCellSize(vector2df(0.f, 0.f));
	EXPECT_EQ(1u, written(grid.get()).size());
}
} // namespace

// A new grid colour reaches the lines at the next collection, as a new tint would.
TEST(SelectGrid, ANewGridColourReachesTheLinesAtTheNextCollection)
{
	const fw::CRefHolder<GSelectGridNode> grid = makeGrid(vector3df(100.f, 80.f, 0.f), vector2df(40.f, 40.f));
	fw::RenderList list;
	grid->collectRenderables(list);
	grid->setGridColor(fw::video::SColor(0xFFFF0000));
	// Empties the list between the collections, so that the second one starts afresh. The colour
	// is changed without any explicit update.
	list.set_used(0);
	grid->collectRenderables(list);
	const fw::core::array<fw::video2d::S2DVertex>& lines = grid->getLineVertices();
	// Without this check an empty grid would pass, as the loop would compare nothing.
	ASSERT_FALSE(lines.empty());
	for (fw::u32 i = 0; i < lines.size(); ++i)
		ASSERT_EQ(fw::video::SColor(0xFFFF0000), lines[i].Color);
}
