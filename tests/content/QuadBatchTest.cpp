/*
 * Feeds quads and mesh buffers to a quad batch and checks the draws that reach a recording driver:
 * how many, with which primitives, indices, vertices and material. Each test gets its own driver
 * and the batch that getQuadBatch answers for it. Geometry goes in between begin() and end(),
 * gathers while it can share a draw, and comes out when the material changes, the 16-bit index
 * range is used up, quads and mesh buffers alternate, or flush() or end() is called. Expected
 * draws are mostly written as a list of primitive counts, in which a quad counts as two triangles.
 */
#include "video/VideoTestSupport.h"

#include "content/video/CQuadBatch.h"
#include "content/video/CVideoDriver2D.h"

namespace fw
{
namespace
{
using test::CRecordingVideoDriver;
using test::SRecordedDraw;
using test::SVideoLogCapture;
using video2d::CMeshBuffer;
using video2d::S2DVertex;
using video2d::SMaterial;

// Two materials made here differ in texture and type alone, so these arguments decide whether the
// batch sees a change. One layer is in use, which matters to the test that sets a texture on layer
// 2.
SMaterial spriteMaterial(video2d::ITextureContent* texture, u32 type = video2d::MATERIAL_2D_MODULATE)
{
	SMaterial material;
	material.MaterialType = type;
	material.UsedLayers = 1;
	material.TextureLayer[0].Texture = texture;
	material.Lighting = 0;
	material.ZBuffer = 0;
	material.ZWriteEnable = 0;
	return material;
}

// The corners run round the outline, (x, y), (x + 8, y), (x + 8, y + 8), (x, y + 8), so the
// triangles 0 1 2 and 0 2 3 cover the square. The quad carries the material's address as given,
// null included.
SQuad quadAt(const SMaterial* material, f32 x, f32 y, u32 color = 0xFFFFFFFF)
{
	SQuad quad;
	quad.Material = material;
	quad.Vertices[0] = S2DVertex(x, y, 0.f, video::SColor(color), 0.f, 0.f);
	quad.Vertices[1] = S2DVertex(x + 8, y, 0.f, video::SColor(color), 1.f, 0.f);
	quad.Vertices[2] = S2DVertex(x + 8, y + 8, 0.f, video::SColor(color), 1.f, 1.f);
	quad.Vertices[3] = S2DVertex(x, y + 8, 0.f, video::SColor(color), 0.f, 1.f);
	return quad;
}

// Members are initialised in the order they are declared: the batch needs the driver, and the
// material takes the address of the texture, so neither pair may be swapped.
class QuadBatchTest : public ::testing::Test
{
protected:
	// One entry per draw, in the order drawn: 50 quads of one material followed by 50 of another
	// read {100, 100}.
	std::vector<u32> drawnPrimitiveCounts() const
	{
		std::vector<u32> counts;
		for (const SRecordedDraw& draw : driver->draws)
			counts.push_back(draw.primitiveCount);
		return counts;
	}

	CRefHolder<CRecordingVideoDriver> driver = test::makeRecordingDriver();
	// A plain pointer that holds no reference. A test that lets the driver go and still uses the
	// batch has to take a reference of its own first.
	CQuadBatch* batch = getQuadBatch(driver.get());
	test::STestTextureContent texture;
	test::STestTextureContent otherTexture;
	SMaterial material = spriteMaterial(&texture);
};

TEST_F(QuadBatchTest, OneBatchPerDriverLivingAsLongAsTheDriver)
{
	ASSERT_NE(nullptr, batch);
	EXPECT_EQ(batch, getQuadBatch(driver.get()));
	EXPECT_EQ(driver.get(), batch->getDriver());
	EXPECT_EQ(nullptr, getQuadBatch(nullptr));

	const CRefHolder<CRecordingVideoDriver> second = test::makeRecordingDriver();
	EXPECT_NE(batch, getQuadBatch(second.get()));

	const CRefHolder<CQuadBatch> held(batch);
	driver.release();
	// A batch kept past its driver draws nothing.
	held->addQuad(quadAt(&material, 0, 0));
	held->flush();
	EXPECT_EQ(0u, held->getPrimitiveCount());
}

TEST_F(QuadBatchTest, FlushOfAnEmptyBatchCallsNothing)
{
	// No begin() comes before these calls, so they also have to do nothing outside a begin() and
	// end() pair. Not even a material may be set.
	batch->flush();
	batch->end();
	EXPECT_EQ(0u, driver->materialsSet);
	EXPECT_TRUE(driver->draws.empty());
}

TEST_F(QuadBatchTest, QuadsAreDrawnAsIndexedTriangleListsWithTheirMaterial)
{
	batch->begin();
	batch->addQuad(quadAt(&material, 0, 0, 0x80FF0000));
	batch->addTexturedQuad(&material, core::vector2df(10, 0), core::vector2df(20, 0), core::vector2df(20, 10),
		core::vector2df(10, 10), core::vector2df(0.f, 0.f), core::vector2df(0.5f, 0.f), core::vector2df(0.5f, 0.5f),
		core::vector2df(0.f, 0.5f), 7.f, video::SColor(0xFF00FF00));
	// Adding quads of one material just gathers them; the draw comes with end().
	EXPECT_TRUE(driver->draws.empty());
	batch->end();

	ASSERT_EQ(1u, driver->draws.size());
	const SRecordedDraw& draw = driver->draws[0];
	// Two quads make 4 triangles on 8 vertices. The second quad's indices are the first's, 0 1 2 0
	// 2 3, each moved up by the 4 vertices before it.
	EXPECT_EQ(4u, draw.primitiveCount);
	EXPECT_EQ(8u, draw.vertexCount);
	EXPECT_EQ(irr::scene::EPT_TRIANGLES, draw.primitiveType);
	EXPECT_EQ((std::vector<u16>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), draw.indexCopy);
	EXPECT_EQ(24, draw.material.MaterialType);
	EXPECT_EQ(0x80FF0000u, draw.vertexCopy[0].Color.color);
	// Vertices stay in the order they were added: 2 is the first quad's corner (0 + 8, 0 + 8), and
	// 6 is the second quad's corner 2, since 4 + 2 = 6, with the 7 passed as depth in its z.
	EXPECT_EQ(core::vector3df(8.f, 8.f, 0.f), draw.vertexCopy[2].Pos);
	EXPECT_EQ(core::vector3df(20.f, 10.f, 7.f), draw.vertexCopy[6].Pos);
	EXPECT_EQ(core::vector2df(0.5f, 0.5f), draw.vertexCopy[6].TCoords);
	EXPECT_EQ(0xFF00FF00u, draw.vertexCopy[7].Color.color);
}

TEST_F(QuadBatchTest, TenThousandQuadsOfOneTextureTakeTheFewestDrawsTheBatchAllows)
{
	// A draw carries as many quads as 16-bit indices address (16384): ten thousand take one.
	batch->begin();
	for (u32 i = 0; i < 10000; ++i)
		batch->addQuad(quadAt(&material, f32(i % 100), f32(i / 100)));
	batch->end();
	EXPECT_EQ(std::vector<u32>{10000 * 2}, drawnPrimitiveCounts());
	EXPECT_EQ(40000u, driver->draws[0].vertexCount) << "a draw passes the vertices it uses";
	EXPECT_EQ(1u, driver->materialsSet);

	// A material change flushes once, at once, with what is pending: one draw per run.
	driver->clearRecords();
	const SMaterial other = spriteMaterial(&otherTexture);
	batch->begin();
	for (u32 i = 0; i < 5000; ++i)
		batch->addQuad(quadAt(&material, 0, 0));
	// 5000 quads take 20000 vertices, well within one draw, so nothing has gone out yet.
	EXPECT_EQ(0u, driver->draws.size());
	batch->addQuad(quadAt(&other, 0, 0));
	// The first quad with the other texture sends out the 5000 waiting ones and stays behind as
	// the start of the next run.
	EXPECT_EQ(1u, driver->draws.size());
	// Counts from 1 because the quad that caused the flush belongs to this run too, which makes
	// 5000 quads and 10000 triangles.
	for (u32 i = 1; i < 5000; ++i)
		batch->addQuad(quadAt(&other, 0, 0));
	batch->end();
	EXPECT_EQ((std::vector<u32>{10000, 10000}), drawnPrimitiveCounts());

	// A short run gets one draw, and the change one more.
	driver->clearRecords();
	batch->begin();
	for (u32 i = 0; i < 100; ++i)
		batch->addQuad(quadAt(i < 50 ? &material : &other, 0, 0));
	batch->end();
	EXPECT_EQ((std::vector<u32>{100, 100}), drawnPrimitiveCounts());
}

TEST_F(QuadBatchTest, TheQuadPastWhatSixteenBitIndicesAddressFlushesTheRun)
{
	// With 4 vertices a quad, the 65536 vertices that 16-bit indices address make 16384 quads.
	const u32 full = CQuadBatch::QUAD_VERTEX_CAPACITY / 4;
	batch->begin();
	for (u32 i = 0; i < full; ++i)
		batch->addQuad(quadAt(&material, f32(i % 300), 0));
	// A batch that is exactly full still waits; it takes one more quad to send it out.
	EXPECT_TRUE(driver->draws.empty());
	batch->addQuad(quadAt(&material, 0, 0));
	ASSERT_EQ(1u, driver->draws.size());
	EXPECT_EQ(full * 2, driver->draws[0].primitiveCount);
	EXPECT_EQ(full * 4, driver->draws[0].vertexCount);
	// The last quad's indices reach the last vertex 16-bit indices address, and it is that quad.
	const std::vector<u16>& indices = driver->draws[0].indexCopy;
	ASSERT_EQ(full * 6, indices.size());
	EXPECT_EQ((std::vector<u16>{65532, 65533, 65534, 65532, 65534, 65535}),
		std::vector<u16>(indices.end() - 6, indices.end()));
	// The x of i % 300 tells the last quad apart: it is number 16383, and 16383 % 300 = 183. Its
	// first vertex is 16384 * 4 - 4 = 65532.
	EXPECT_EQ(core::vector3df(f32((full - 1) % 300), 0.f, 0.f), driver->draws[0].vertexCopy[full * 4 - 4].Pos);
	batch->end();
	EXPECT_EQ((std::vector<u32>{full * 2, 2}), drawnPrimitiveCounts());
}

TEST_F(QuadBatchTest, MaterialsAreComparedByContent)
{
	const SMaterial copy = spriteMaterial(&texture);
	SMaterial differentInUnusedLayer = spriteMaterial(&texture);
	// Layer 2 lies beyond the one layer in use, so this texture must not split the run.
	differentInUnusedLayer.TextureLayer[2].Texture = &otherTexture;
	const SMaterial additive = spriteMaterial(&texture, video2d::MATERIAL_2D_ADD);

	batch->begin();
	batch->addQuad(quadAt(&material, 0, 0));
	batch->addQuad(quadAt(&copy, 0, 0));
	batch->addQuad(quadAt(&differentInUnusedLayer, 0, 0));
	batch->addQuad(quadAt(&additive, 0, 0));
	batch->end();
	// The first three quads share a draw of 3 * 2 = 6 triangles, although their materials lie at
	// three addresses; the additive one gets its own.
	EXPECT_EQ((std::vector<u32>{6, 2}), drawnPrimitiveCounts());
	EXPECT_EQ(24, driver->draws[0].material.MaterialType);
	EXPECT_EQ(25, driver->draws[1].material.MaterialType);
}

TEST_F(QuadBatchTest, QuadWithoutMaterialIsIgnoredWithoutFlushing)
{
	batch->begin();
	batch->addQuad(quadAt(&material, 0, 0));
	batch->addQuad(quadAt(nullptr, 0, 0));
	batch->addTexturedQuad(nullptr, core::vector2df(), core::vector2df(), core::vector2df(), core::vector2df(),
		core::vector2df(), core::vector2df(), core::vector2df(), core::vector2df(), 0.f, video::SColor(0));
	// Had a quad without material counted as a change, the first quad would have been drawn by
	// now. The count of 2 shows it is still waiting, alone.
	EXPECT_TRUE(driver->draws.empty());
	EXPECT_EQ(2u, batch->getPrimitiveCount());
	batch->end();
	EXPECT_EQ((std::vector<u32>{2}), drawnPrimitiveCounts());
}

TEST_F(QuadBatchTest, BeginEntersTwoDModeAndDiscardsWhatIsPending)
{
	// Added ahead of begin(), this is the quad that begin() has to drop.
	batch->addQuad(quadAt(&material, 0, 0));
	// Moves the view away from identity, so that the identity found below can come from begin()
	// alone.
	driver->setTransform(video::ETS_VIEW, core::matrix4().setTranslation(core::vector3df(1.f, 2.f, 3.f)));
	batch->begin();
	EXPECT_EQ(0u, batch->getPrimitiveCount());
	EXPECT_TRUE(driver->getTransform(video::ETS_VIEW).isIdentity());
	// Element 12 is the translation in x: -1 puts x = 0 at the left edge of clip space.
	EXPECT_NEAR(-1.f, driver->getTransform(video::ETS_PROJECTION)[12], 1e-6f);
	batch->end();
	EXPECT_TRUE(driver->draws.empty());
}

// The context a frame is drawn with carries the driver's batch, which the core flushes as it is.
TEST_F(QuadBatchTest, TheCoreFlushReachesTheDriversBatch)
{
	const SRenderContext context = makeRenderContext(driver.get());
	EXPECT_EQ(driver.get(), context.driver);
	EXPECT_EQ(batch, context.quadBatch);
	batch->begin();
	batch->addQuad(quadAt(&material, 0, 0));
	context.flush();
	EXPECT_EQ(1u, driver->draws.size());
	context.flush();
	EXPECT_EQ(1u, driver->draws.size());
}

// A fan of n vertices has n - 2 triangles and a list n / 3, so 6 vertices give 4 or 2; a fan needs
// at least 2 vertices because the subtraction is unsigned. Indices are written for lists alone and
// run backwards, 5 4 3 2 1 0, which tells them from a list counted upwards.
CRefHolder<CMeshBuffer> makeMeshBuffer(const SMaterial& material, u32 primitiveType, u32 vertexCount, bool withIndices)
{
	CRefHolder<CMeshBuffer> buffer = adoptRef(new CMeshBuffer);
	buffer->Material = material;
	buffer->PrimitiveType = primitiveType;
	for (u32 i = 0; i < vertexCount; ++i)
		buffer->Vertices.push_back(S2DVertex(f32(i), f32(i % 7), 0.f, video::SColor(0xFFFFFFFF), 0.f, 0.f));
	if (primitiveType == irr::scene::EPT_TRIANGLE_FAN)
		buffer->PrimitiveCount = vertexCount - 2;
	else
		buffer->PrimitiveCount = vertexCount / 3;
	if (withIndices)
		for (u32 i = 0; i < buffer->PrimitiveCount * 3 && primitiveType == irr::scene::EPT_TRIANGLES; ++i)
			buffer->Indices.push_back(static_cast<u16>(vertexCount - 1 - i % vertexCount));
	return buffer;
}

TEST_F(QuadBatchTest, MeshBuffersAfterQuadsFlushEvenWithAnEqualMaterial)
{
	const CRefHolder<CMeshBuffer> list = makeMeshBuffer(material, irr::scene::EPT_TRIANGLES, 6, true);
	batch->begin();
	batch->addQuad(quadAt(&material, 0, 0));
	batch->addMeshBuffer(list.get());
	// The quad went out at once, though the materials are equal: quads and mesh buffers do not
	// share a draw.
	EXPECT_EQ(1u, driver->draws.size());
	batch->addMeshBuffer(list.get());
	batch->addQuad(quadAt(&material, 0, 0));
	batch->end();

	// The two lists share a draw, their indices moved past each other's vertices.
	ASSERT_EQ((std::vector<u32>{2, 4, 2}), drawnPrimitiveCounts());
	// The second list's indices are moved by the first one's 6 vertices, so its 5 becomes 11.
	EXPECT_EQ((std::vector<u16>{5, 4, 3, 2, 1, 0, 11, 10, 9, 8, 7, 6}), driver->draws[1].indexCopy);
}

TEST_F(QuadBatchTest, TriangleFansAreNeverJoinedAndAlwaysHaveAnIndexList)
{
	const CRefHolder<CMeshBuffer> fan = makeMeshBuffer(material, irr::scene::EPT_TRIANGLE_FAN, 6, false);
	batch->begin();
	batch->addMeshBuffer(fan.get());
	batch->addMeshBuffer(fan.get());
	batch->end();
	// In a joined draw the second fan would turn about the first one's centre, so each goes out
	// alone with 6 - 2 = 4 triangles.
	ASSERT_EQ((std::vector<u32>{4, 4}), drawnPrimitiveCounts());
	for (const SRecordedDraw& draw : driver->draws)
	{
		EXPECT_EQ(irr::scene::EPT_TRIANGLE_FAN, draw.primitiveType);
		EXPECT_EQ(6u, draw.vertexCount);
		ASSERT_NE(nullptr, draw.indices);
		EXPECT_EQ((std::vector<u16>{0, 1, 2, 3, 4, 5}), draw.indexCopy);
	}
}

TEST_F(QuadBatchTest, AMeshBufferLargerThanTheBatchIsDrawnOnItsOwn)
{
	// 4500 vertices are fewer than a run of quads may hold, yet this buffer is drawn when it is
	// added instead of being gathered.
	const CRefHolder<CMeshBuffer> large = makeMeshBuffer(material, irr::scene::EPT_TRIANGLES, 4500, false);
	batch->begin();
	batch->addQuad(quadAt(&material, 0, 0));
	batch->addMeshBuffer(large.get());
	// Nothing is left waiting: the quad was flushed to keep the order, and the large buffer has
	// been drawn already.
	EXPECT_EQ(0u, batch->getVertexCount());
	batch->addQuad(quadAt(&material, 0, 0));
	batch->end();
	ASSERT_EQ((std::vector<u32>{2, 1500, 2}), drawnPrimitiveCounts());
	EXPECT_EQ(4500u, driver->draws[1].vertexCount);
	EXPECT_EQ(4500u, driver->draws[1].indexCopy.size());
}

TEST_F(QuadBatchTest, MeshBuffersThatCannotBeDrawnAreRefused)
{
	SVideoLogCapture log;
	const CRefHolder<CMeshBuffer> broken = makeMeshBuffer(material, irr::scene::EPT_TRIANGLES, 6, true);
	// Six vertices allow the indices 0 to 5, so 6 is the first one out of range.
	broken->Indices[4] = 6;
	const CRefHolder<CMeshBuffer> short_ = makeMeshBuffer(material, irr::scene::EPT_TRIANGLES, 6, true);
	// Three triangles need 9 indices, and the buffer has 6.
	short_->PrimitiveCount = 3;
	const CRefHolder<CMeshBuffer> lines = makeMeshBuffer(material, irr::scene::EPT_TRIANGLES, 6, false);
	lines->PrimitiveType = irr::scene::EPT_LINES;
	const CRefHolder<CMeshBuffer> tooMany = makeMeshBuffer(material, irr::scene::EPT_TRIANGLES, 6, false);

	batch->begin();
	batch->addMeshBuffer(broken.get());
	batch->addMeshBuffer(short_.get());
	batch->addMeshBuffer(lines.get());
	batch->addMeshBuffer(nullptr);
	// The last buffer has 6 / 3 = 2 primitives, so a count equal to the driver's maximum is
	// refused already. The maximum is lowered after the other buffers, which leaves each of them
	// refused for its own reason.
	driver->maximalPrimitiveCount = 2;
	batch->addMeshBuffer(tooMany.get());
	batch->end();
	EXPECT_TRUE(driver->draws.empty());
	EXPECT_EQ(1u, log.countContaining("index 6 points past its 6 vertices"));
	EXPECT_EQ(1u, log.countContaining("3 primitives need more indices or vertices"));
	EXPECT_EQ(1u, log.countContaining("primitive type 3 is neither"));
}

TEST_F(QuadBatchTest, TheBatchMaterialOutlivesAFlush)
{
	batch->begin();
	batch->addQuad(quadAt(&material, 0, 0));
	batch->end();
	EXPECT_TRUE(batch->getMaterial() == material);
	batch->begin();
	batch->addQuad(quadAt(&material, 0, 0));
	// The batch still has this material from the run before, so the quad waits for end() and the
	// one draw is the earlier one.
	EXPECT_EQ(1u, driver->draws.size());
	batch->end();
	EXPECT_EQ(2u, driver->draws.size());
}
} // namespace
} // namespace fw
