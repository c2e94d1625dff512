/*
 * Keeps one 2D layer for each video driver in a process-wide map and turns framework materials and
 * 2D vertices into the engine's own calls. A layer is registered only once the driver has taken
 * both material renderers, and is deleted when one of them reports its end. For drawing, the
 * caller sets the 2D mode and the material first; a draw is then checked, its vertices converted
 * if need be, and handed to the driver with an index list. The engine material, the converted
 * vertices and the sequential indices are scratch state reused from draw to draw.
 */
#include "content/video/CVideoDriver2D.h"

#include "content/video/C2DMaterialRenderer.h"
#include "content/video/CQuadBatch.h"
#include "content/video/ITextureContent.h"
#include "content/video/IdentityMatrix.h"
#include "content/video/TextureWithoutCopy.h"
#include "core/CLogger.h"
#include "core/CRefHolder.h"

#include <map>

namespace fw
{
namespace video2d
{
namespace
{
// Keyed by the driver's address, so an entry must be gone before another driver can be made at the
// same address.
typedef std::map<const video::IVideoDriver*, CVideoDriver2D*> LayerRegistry;

// Never destroyed: drivers can outlive static destruction and still report their end here.
LayerRegistry& registry()
{
	static LayerRegistry* layers = new LayerRegistry;
	return *layers;
}

const f32 DEPTH_RANGE = 10000.f;
// 16-bit indices address this many vertices.
const u32 MAX_INDEXED_VERTICES = 0x10000;

// Vertices (or indices) that primitiveCount primitives of the type take.
u64 verticesNeeded(u32 primitiveCount, u32 primitiveType)
{
	// Counted in 64 bits because the product can pass 32: 1431655766 triangles need 4294967298
	// vertices, which would wrap to 2.
	if (primitiveType == irr::scene::EPT_TRIANGLES)
		return static_cast<u64>(primitiveCount) * 3;
	if (primitiveType == irr::scene::EPT_LINES)
		return static_cast<u64>(primitiveCount) * 2;
	// Fans, the only other type prepareDraw lets through: 2 triangles take 4 vertices.
	return static_cast<u64>(primitiveCount) + 2;
}

// Position 0 is modulate and 1 is add here, in RENDERER_TYPES, m_renderers and m_rendererNumbers;
// getEngineMaterialType relies on that order.
const c8* const RENDERER_NAMES[2] = {"2D modulate", "2D add"};
const u32 RENDERER_TYPES[2] = {MATERIAL_2D_MODULATE, MATERIAL_2D_ADD};
} // namespace

CVideoDriver2D* CVideoDriver2D::get(video::IVideoDriver* driver)
{
	if (!driver)
		return nullptr;
	if (CVideoDriver2D* layer = find(driver))
		return layer;
	CVideoDriver2D* layer = new CVideoDriver2D(driver);
	if (!layer->addMaterialRenderers())
	{
		// The layer is not registered yet, so a later report from a renderer the driver did take
		// finds no entry for it.
		delete layer;
		logError("CVideoDriver2D", "The video driver did not take the 2D material renderers.");
		return nullptr;
	}
	registry()[driver] = layer;
	return layer;
}

CVideoDriver2D* CVideoDriver2D::find(video::IVideoDriver* driver)
{
	const LayerRegistry::const_iterator it = registry().find(driver);
	return it == registry().end() ? nullptr : it->second;
}

void CVideoDriver2D::onRendererDestroyed(video::IVideoDriver* driver, const C2DMaterialRenderer* renderer)
{
	LayerRegistry& layers = registry();
	const LayerRegistry::iterator it = layers.find(driver);
	if (it == layers.end())
		return;
	CVideoDriver2D* layer = it->second;
	// The pointer is only compared, never followed. The first of the two renderers to report ends
	// the layer; the second then finds no entry and returns above.
	if (layer->m_renderers[0] != renderer && layer->m_renderers[1] != renderer)
		return;
	// Erased before the deletion, so that a lookup during the destructor cannot return a layer
	// that is going away.
	layers.erase(it);
	delete layer;
}

// The driver's list holds the engine texture for as long as the driver lives, and so the layer.
class CVideoDriver2D::CWhiteTexture final : public ITextureContent
{
public:
	explicit CWhiteTexture(video::ITexture* texture) : m_texture(texture) {}
	~CWhiteTexture() = default;
	video::ITexture* getEngineTexture() const override { return m_texture; }

private:
	video::ITexture* m_texture;
};

CVideoDriver2D::CVideoDriver2D(video::IVideoDriver* driver) : m_driver(driver)
{
}

CVideoDriver2D::~CVideoDriver2D()
{
	// Gives up the layer's reference to the batch. Below, only the wrapper is deleted; the engine
	// texture stays with the driver.
	setQuadBatch(nullptr);
	delete m_whiteTexture;
}

ITextureContent* CVideoDriver2D::getWhiteTexture()
{
	// A failed attempt leaves this null, so the next call tries again.
	if (m_whiteTexture)
		return m_whiteTexture;
	const CRefHolder<video::IImage> image =
		adoptRef(m_driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(1, 3)));
	if (!image)
		return nullptr;
	// Alpha is full as well, so modulating with this texture leaves the vertex colour and alpha
	// unchanged.
	image->fill(video::SColor(0xFFFFFFFF));
	// Without mipmaps, as the game's pictures: a level more would make a sampler state of its own.
	const bool mipmaps = m_driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
	// The flag belongs to the whole driver, so it is put back below before the result is tested,
	// on failure too.
	m_driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
	video::ITexture* texture = addTextureWithoutCopy(m_driver, image.get());
	if (!texture)
		texture = m_driver->addTexture("fw-white", image.get());
	m_driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
	if (!texture)
		return nullptr;
	m_whiteTexture = new CWhiteTexture(texture);
	return m_whiteTexture;
}

bool CVideoDriver2D::addMaterialRenderers()
{
	for (u32 i = 0; i < 2; ++i)
	{
		C2DMaterialRenderer* renderer = new C2DMaterialRenderer(RENDERER_TYPES[i], m_driver);
		m_rendererNumbers[i] = m_driver->addMaterialRenderer(renderer, RENDERER_NAMES[i]);
		// Remembered only when the driver took it: a refused renderer loses its last reference in
		// the drop below, and the pointer would dangle.
		if (m_rendererNumbers[i] >= 0)
			m_renderers[i] = renderer;
		// The driver holds the renderer from now on, and destroys it when it goes.
		renderer->drop();
		if (m_rendererNumbers[i] < 0)
			return false;
	}
	return true;
}

CQuadBatch* CVideoDriver2D::getQuadBatch()
{
	// The new object's initial reference is the layer's own, hence no grab here, unlike in
	// setQuadBatch.
	if (!m_quadBatch)
		m_quadBatch = new CQuadBatch(m_driver);
	return m_quadBatch;
}

void CVideoDriver2D::setQuadBatch(CQuadBatch* batch)
{
	if (batch == m_quadBatch)
		return;
	CQuadBatch* old = m_quadBatch;
	m_quadBatch = batch;
	// A batch passed in keeps its caller's reference and gets a second one for the layer.
	if (batch)
		batch->grab();
	if (old)
		old->drop();
}

// Both numbers are 0 or above in a layer that get returned, so the casts do not change them.
u32 CVideoDriver2D::getEngineMaterialType(u32 materialType) const
{
	if (materialType == MATERIAL_2D_MODULATE)
		return static_cast<u32>(m_rendererNumbers[0]);
	if (materialType == MATERIAL_2D_ADD)
		return static_cast<u32>(m_rendererNumbers[1]);
	return materialType;
}

// Engine fields that are not assigned here keep what engineMaterial held before the call.
void CVideoDriver2D::toEngineMaterial(const SMaterial& material, video::SMaterial& engineMaterial) const
{
	engineMaterial.MaterialType = static_cast<video::E_MATERIAL_TYPE>(getEngineMaterialType(material.MaterialType));
	engineMaterial.AmbientColor = material.AmbientColor;
	engineMaterial.DiffuseColor = material.DiffuseColor;
	engineMaterial.EmissiveColor = material.EmissiveColor;
	engineMaterial.SpecularColor = material.SpecularColor;
	engineMaterial.Shininess = material.Shininess;
	engineMaterial.MaterialTypeParam = material.MaterialTypeParam;
	engineMaterial.MaterialTypeParam2 = material.MaterialTypeParam2;
	engineMaterial.Thickness = material.Thickness;

	const u32 usedLayers = material.getActiveLayerCount();
	// Runs over all the engine's slots, since the target is reused: with one used layer, slot 0 is
	// filled and the textures an earlier material left in the others are cleared.
	for (u32 i = 0; i < video::MATERIAL_MAX_TEXTURES; ++i)
	{
		video::SMaterialLayer& target = engineMaterial.TextureLayer[i];
		if (i >= usedLayers || i >= MATERIAL_MAX_LAYERS)
		{
			target.Texture = nullptr;
			continue;
		}
		const SMaterialLayer& layer = material.TextureLayer[i];
		target.Texture = layer.Texture ? layer.Texture->getEngineTexture() : nullptr;
		// A value above TEXTURE_WRAP_MIRROR, such as 5, becomes repeat. The one mode serves both
		// directions.
		const u8 wrap = layer.WrapMode <= TEXTURE_WRAP_MIRROR ? layer.WrapMode : static_cast<u8>(TEXTURE_WRAP_REPEAT);
		target.TextureWrapU = wrap;
		target.TextureWrapV = wrap;
		target.BilinearFilter = layer.BilinearFilter != 0;
		target.TrilinearFilter = layer.TrilinearFilter != 0;
		target.AnisotropicFilter = layer.AnisotropicFilter;
		target.LODBias = layer.LODBias;
		// Set even when the layer has no matrix: the identity then replaces one left from an
		// earlier material.
		target.setTextureMatrix(layer.getTextureMatrix());
	}

	engineMaterial.ColorMask = material.ColorMask & 15;
	engineMaterial.ColorMaterial = material.ColorMaterial <= video::ECM_DIFFUSE_AND_AMBIENT
		? material.ColorMaterial
		: static_cast<u8>(video::ECM_DIFFUSE);
	engineMaterial.Wireframe = material.Wireframe != 0;
	engineMaterial.PointCloud = material.PointCloud != 0;
	engineMaterial.GouraudShading = material.GouraudShading != 0;
	engineMaterial.Lighting = material.Lighting != 0;
	engineMaterial.ZWriteEnable = material.ZWriteEnable != 0;
	engineMaterial.BackfaceCulling = material.BackfaceCulling != 0;
	engineMaterial.FrontfaceCulling = material.FrontfaceCulling != 0;
	engineMaterial.FogEnable = material.FogEnable != 0;
	engineMaterial.NormalizeNormals = material.NormalizeNormals != 0;
	// An out-of-range depth test, such as 8, falls back to less or equal, as ColorMaterial above
	// falls back to diffuse.
	engineMaterial.ZBuffer =
		material.ZBuffer <= video::ECFN_ALWAYS ? material.ZBuffer : static_cast<u8>(video::ECFN_LESSEQUAL);
	engineMaterial.AntiAliasing = material.AntiAliasing;
}

// The size is read at the time of the call, so a render target of another size needs a new call.
// At 800 x 600, x 0 to 800 maps to -1 to 1 and y 0 to 600 to 1 to -1.
void CVideoDriver2D::enter2DMode()
{
	const core::dimension2d<u32>& size = m_driver->getCurrentRenderTargetSize();
	// A zero size counts as 1 to keep the divisions below finite.
	const f32 width = size.Width ? static_cast<f32>(size.Width) : 1.f;
	const f32 height = size.Height ? static_cast<f32>(size.Height) : 1.f;
	core::matrix4 projection(core::matrix4::EM4CONST_IDENTITY);
	projection[0] = 2.f / width;
	projection[5] = -2.f / height;
	projection[10] = 1.f / DEPTH_RANGE;
	projection[12] = -1.f;
	projection[13] = 1.f;
	m_driver->setTransform(video::ETS_PROJECTION, projection);
	m_driver->setTransform(video::ETS_VIEW, getIdentityMatrix());
}

void CVideoDriver2D::setMaterial(const SMaterial& material)
{
	// Device textures are looked up now; a content that gets another one later needs the material
	// set again.
	toEngineMaterial(material, m_engineMaterial);
	m_driver->setMaterial(m_engineMaterial);
}

const u16* CVideoDriver2D::prepareDraw(const void* vertices, u32 vertexCount, const u16* indices, u32 primitiveCount,
	u32 primitiveType)
{
	// An empty draw is no fault: it is refused without a log line.
	if (!vertices || !vertexCount || !primitiveCount)
		return nullptr;
	if (primitiveType != irr::scene::EPT_TRIANGLES && primitiveType != irr::scene::EPT_TRIANGLE_FAN &&
		primitiveType != irr::scene::EPT_LINES)
	{
		logFormat(LOG_ERROR,
			"CVideoDriver2D: primitive type %u is not drawn; only triangle lists and fans and line lists are",
			primitiveType);
		return nullptr;
	}
	if (vertexCount > MAX_INDEXED_VERTICES)
	{
		logFormat(LOG_ERROR, "CVideoDriver2D: %u vertices cannot be drawn with 16-bit indices", vertexCount);
		return nullptr;
	}
	if (primitiveCount > m_driver->getMaximalPrimitiveCount())
	{
		logFormat(LOG_ERROR, "CVideoDriver2D: %u primitives are more than the driver draws at once (%u)",
			primitiveCount, m_driver->getMaximalPrimitiveCount());
		return nullptr;
	}
	// Given indices are not examined: the caller answers for their number and for each lying below
	// vertexCount.
	if (indices)
		return indices;

	// Two triangles as a list need 6 vertices, so 4 are refused; as a fan they need just those 4.
	const u64 needed = verticesNeeded(primitiveCount, primitiveType);
	if (needed > vertexCount)
	{
		logFormat(LOG_ERROR, "CVideoDriver2D: %u primitives need more than the %u vertices given", primitiveCount,
			vertexCount);
		return nullptr;
	}
	// The stock OpenGL driver reads an index list even for fans.
	if (m_sequentialIndices.size() < vertexCount)
	{
		// Entry i holds i for any draw, so only new entries are written: growing from 4 to 6
		// writes 4 and 5.
		const u32 from = m_sequentialIndices.size();
		m_sequentialIndices.set_used(vertexCount);
		for (u32 i = from; i < vertexCount; ++i)
			m_sequentialIndices[i] = static_cast<u16>(i);
	}
	return m_sequentialIndices.const_pointer();
}

bool CVideoDriver2D::drawVertexPrimitiveList(const S2DVertex* vertices, u32 vertexCount, const u16* indices,
	u32 primitiveCount, u32 primitiveType)
{
	// Checked before anything is converted. The list returned is not used, as the overload called
	// below fetches it again.
	if (!prepareDraw(vertices, vertexCount, indices, primitiveCount, primitiveType))
		return false;
	// The normal is the same for every vertex and nothing else writes this buffer: it is set only
	// for the entries that come into use (those below the used size keep theirs).
	const u32 converted0 = m_convertedVertices.size();
	m_convertedVertices.set_used(vertexCount);
	// Taken after set_used, which may move the array.
	video::S3DVertex* converted = m_convertedVertices.pointer();
	for (u32 i = converted0; i < vertexCount; ++i)
		converted[i].Normal.set(0.f, 0.f, -1.f);
	for (u32 i = 0; i < vertexCount; ++i)
	{
		converted[i].Pos = vertices[i].Pos;
		converted[i].Color = vertices[i].Color;
		converted[i].TCoords = vertices[i].TCoords;
	}
	// The converted type selects the overload for the engine's layout, which does the drawing.
	return drawVertexPrimitiveList(converted, vertexCount, indices, primitiveCount, primitiveType);
}

bool CVideoDriver2D::drawVertexPrimitiveList(const video::S3DVertex* vertices, u32 vertexCount, const u16* indices,
	u32 primitiveCount, u32 primitiveType)
{
	const u16* drawn = prepareDraw(vertices, vertexCount, indices, primitiveCount, primitiveType);
	if (!drawn)
		return false;
	// The vertex and index types named here must match S3DVertex and u16. The cast holds because
	// prepareDraw passed only three known types.
	m_driver->drawVertexPrimitiveList(vertices, vertexCount, drawn, primitiveCount, video::EVT_STANDARD,
		static_cast<irr::scene::E_PRIMITIVE_TYPE>(primitiveType), video::EIT_16BIT);
	return true;
}
} // namespace video2d
} // namespace fw
