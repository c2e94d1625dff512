#include "content/CDeviceTexture.h"

#include "content/CImage.h"
#include "content/video/TextureWithoutCopy.h"
#include "core/CLogger.h"

#include <cstring>

namespace fw
{
std::atomic<u32> CDeviceTexture::s_liveCount{0};
std::atomic<u64> CDeviceTexture::s_liveTexels{0};

CDeviceTexture::CDeviceTexture(video::IVideoDriver* driver, video::ITexture* texture, const CImage* image,
	const core::dimension2d<u32>& size) :
	m_driver(driver), m_texture(texture), m_size(size)
{
	if (texture && (!m_size.Width || !m_size.Height))
		m_size = texture->getSize();
	++s_liveCount;
	s_liveTexels += static_cast<u64>(m_size.Width) * m_size.Height;
	if (!image || image->isEmpty())
		return;
	m_originalSize = image->getDimension();
	const video::ECOLOR_FORMAT format = image->getColorFormat();
	if (format != video::ECF_A8R8G8B8 && format != video::ECF_A1R5G5B5)
		return;
	const u32 count = m_originalSize.Width * m_originalSize.Height;
	m_opaque.set_used((count + 31) / 32);
	std::memset(m_opaque.pointer(), 0, m_opaque.size() * sizeof(u32));
	const u8* pixels = static_cast<const u8*>(image->getData());
	u32 opaque = 0;
	if (format == video::ECF_A8R8G8B8)
		for (u32 i = 0; i < count; ++i)
		{
			u32 pixel;
			std::memcpy(&pixel, pixels + i * 4, 4);
			if ((pixel >> 24) > HIT_ALPHA_THRESHOLD)
			{
				m_opaque[i / 32] |= 1u << (i % 32);
				++opaque;
			}
		}
	else
		for (u32 i = 0; i < count; ++i)
		{
			u16 pixel;
			std::memcpy(&pixel, pixels + i * 2, 2);
			if (pixel & 0x8000)
			{
				m_opaque[i / 32] |= 1u << (i % 32);
				++opaque;
			}
		}
	// A picture opaque everywhere (a background) needs no mask: without one every pixel is.
	if (opaque == count)
		m_opaque.clear();
}

CDeviceTexture::~CDeviceTexture()
{
	--s_liveCount;
	s_liveTexels -= static_cast<u64>(m_size.Width) * m_size.Height;
}

bool CDeviceTexture::isPixelOpaque(s32 x, s32 y) const
{
	if (x < 0 || y < 0 || static_cast<u32>(x) >= m_originalSize.Width || static_cast<u32>(y) >= m_originalSize.Height)
		return false;
	if (m_opaque.empty())
		return true;
	const u32 i = static_cast<u32>(y) * m_originalSize.Width + static_cast<u32>(x);
	return (m_opaque[i / 32] >> (i % 32)) & 1u;
}

namespace
{
// Whether the driver's textures have a size: the engine's null driver makes them without one, and
// its textures are given up. Asked with one pixel before a picture is padded for nothing.
bool makesSizedTextures(video::IVideoDriver* driver)
{
	const CRefHolder<video::IImage> pixel =
		adoptRef(driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(1, 1)));
	if (!pixel)
		return false;
	video::ITexture* texture = driver->addTexture("fw-texture-probe", pixel.get());
	if (!texture)
		return false;
	const bool sized = texture->getSize().Width && texture->getSize().Height;
	driver->removeTexture(texture);
	return sized;
}
} // namespace

CDeviceTexture* createDeviceTexture(video::IVideoDriver* driver, CImage* image)
{
	if (!driver || !image || image->isEmpty())
		return nullptr;
	const core::dimension2d<u32> imageSize = image->getDimension();
	core::dimension2d<u32> size = imageSize;
	if (!driver->queryFeature(video::EVDF_TEXTURE_NPOT))
		size = imageSize.getOptimalSize(true, false, true);
	const core::dimension2d<u32> maxSize = driver->getMaxTextureSize();
	if ((maxSize.Width && size.Width > maxSize.Width) || (maxSize.Height && size.Height > maxSize.Height))
	{
		// The engine would scale it down; an image is never scaled.
		logFormat(LOG_WARNING, "CDeviceTexture: a %u x %u texture is larger than the driver's textures (%u x %u)",
			size.Width, size.Height, maxSize.Width, maxSize.Height);
		return nullptr;
	}

	CRefHolder<CImage> upload(image);
	if (size != imageSize)
	{
		if (!makesSizedTextures(driver))
			return nullptr;
		upload = adoptRef(new CImage(ContentReference(), image->getColorFormat(), size));
		if (upload->isEmpty())
			return nullptr;
		std::memset(upload->getData(), 0, static_cast<size_t>(upload->getPitch()) * size.Height);
		image->copyToUnscaled(upload->getData(), size.Width, size.Height, upload->getColorFormat(), upload->getPitch());
	}

	core::dimension2d<u32> madeSize;
	video::ITexture* texture = video2d::addTextureWithoutCopy(driver, upload->getEngineImage());
	if (texture)
		madeSize = size;
	else
		texture = driver->addTexture("fw-texture", upload->getEngineImage());
	if (!texture)
		return nullptr;
	// The driver's texture list lets go: the device texture holds the only reference, so the
	// texture goes as soon as nothing uses it.
	const CRefHolder<video::ITexture> held(texture);
	driver->removeTexture(texture);
	// The null driver answers with a texture of no size.
	if (!held->getSize().Width || !held->getSize().Height)
		return nullptr;
	return new CDeviceTexture(driver, held.get(), image, madeSize);
}
} // namespace fw
