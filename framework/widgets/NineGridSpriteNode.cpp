/*
 * Draws one atlas image as nine quads that share a single material. Setting the image puts its
 * texture into that material and reports the change to the render entries; deltas, bounds,
 * transform and colour are read only when updateCells runs, which render does before handing the
 * cells to the batch.
 */
#include "widgets/NineGridSpriteNode.h"

#include "content/ContentPropertyValues.h"
#include "widgets/DrawingSupport.h"
#include "widgets/SpriteGeometry.h"

namespace fw
{
namespace
{
const c8* const ATLAS_TEXTURE = "AtlasTexture";
const c8* const TOP_LEFT_DELTA = "TopLeftDelta";
const c8* const BOTTOM_RIGHT_DELTA = "BottomRightDelta";
} // namespace

NineGridSpriteNode::NineGridSpriteNode(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	BaseNode(reference, parent, sceneManager), m_material(makeQuadMaterial())
{
	// All cells point at the member material, so a new texture reaches them without rewriting the
	// quads.
	for (SQuad& cell : m_cells)
		cell.Material = &m_material;
}

NineGridSpriteNode::~NineGridSpriteNode()
{
	// Cleared here because the members, among them the image reference, are destroyed only after
	// this body.
	m_material.TextureLayer[0].Texture = nullptr;
}

const PropertyTable& NineGridSpriteNode::getClassPropertyTable()
{
	// The image is read after the deltas it is cut by.
	static const PropertyTable& table = makePropertyTable<NineGridSpriteNode>(BaseNode::getClassPropertyTable(),
		{
			makeProperty<&NineGridSpriteNode::setAtlasTexture, &NineGridSpriteNode::getAtlasTexture>(ATLAS_TEXTURE)
				.stored()
				.readLast(),
			makeProperty<&NineGridSpriteNode::setTopLeftDelta, &NineGridSpriteNode::getTopLeftDelta>(TOP_LEFT_DELTA)
				.stored(),
			makeProperty<&NineGridSpriteNode::setBottomRightDelta, &NineGridSpriteNode::getBottomRightDelta>(
				BOTTOM_RIGHT_DELTA)
				.stored(),
		});
	return table;
}

void NineGridSpriteNode::setAtlasTexture(CAtlasTexture* atlasTexture)
{
	if (atlasTexture == m_atlasTexture.get())
		return;
	m_atlasTexture.assign(atlasTexture);
	// The layer must not keep a texture that the dropped image may have been the last to hold.
	m_material.TextureLayer[0].Texture = atlasTexture ? atlasTexture->getTexture() : nullptr;
	// The entry depends on the image twice: it exists only with a texture, and its sort key comes
	// from that texture.
	entriesChanged();
}

void NineGridSpriteNode::updateCells()
{
	if (!hasTexture())
		return;
	SNineGridCell cells[9];
	const core::vector3df& bounds = getBounds();
	// For Bounds of 100 x 60 and the default deltas of 10, the columns are 10, 80 and 10 wide and
	// the rows 10, 40 and 10 high, before the transform.
	if (!layoutNineGrid(m_atlasTexture->getUVRect(), m_atlasTexture->getTexture()->getSize(),
			core::vector2df(bounds.X, bounds.Y), m_topLeftDelta, m_bottomRightDelta, cells))
		return;
	const core::matrix4& m = getAbsoluteTransformation();
	const video::SColor color = getAbsoluteColor();
	for (u32 c = 0; c < 9; ++c)
		for (u32 i = 0; i < 4; ++i)
		{
			const core::vector2df at = toScreen(m, cells[c].corners[i].X, cells[c].corners[i].Y);
			m_cells[c].Vertices[i] = video2d::S2DVertex(at.X, at.Y, 0.f, color, cells[c].uv[i].X, cells[c].uv[i].Y);
		}
}

void NineGridSpriteNode::appendRenderables(RenderList& list)
{
	// Element 14 is the matrix's z translation, used as the depth; the vertices themselves are
	// written with z 0.
	if (hasTexture() && getAbsoluteColor().getAlpha() != 0)
		list.push_back(
			SRenderEntry{this, getAbsoluteTransformation()[14], textureSortKey(m_atlasTexture->getTexture())});
}

void NineGridSpriteNode::render(const SRenderContext& context, const core::rect<f32>*)
{
	// Ahead of the batch check, so getCells is brought up to date even when nothing can be drawn.
	updateCells();
	if (!context.quadBatch)
		return;
	for (const SQuad& cell : m_cells)
		context.quadBatch->addQuad(cell);
}

bool NineGridSpriteNode::hitTest(const core::vector3df& point) const
{
	// The comparison is strict: a tint alpha of 20 misses, 21 can hit. Drawing goes by the
	// absolute colour instead.
	return getCanBeHit() && isVisible() && getTintColor().getAlpha() > HIT_ALPHA_THRESHOLD && isPointInside(point);
}
} // namespace fw
