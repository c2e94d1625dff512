#pragma once

#include "core/CRefHolder.h"

#include <ITexture.h>
#include <IVideoDriver.h>
#include <dimension2d.h>
#include <irrArray.h>

#include <atomic>

namespace fw
{
class CImage;

// A texture of a video driver made from an image, with what the engine's texture does not keep:
// the size of the image (the texture may be padded to powers of two) and, for per-pixel hit tests,
// which of the image's pixels are opaque: one bit a pixel.
class CDeviceTexture : public virtual IReferenceCounted
{
public:
	// Takes a reference to the engine texture; the driver is not referenced. The texture's own size
	// is the engine texture's unless given (a texture made without the engine's copy of its image
	// reports the stand-in's size to the engine).
	CDeviceTexture(video::IVideoDriver* driver, video::ITexture* texture, const CImage* image,
		const core::dimension2d<u32>& size = core::dimension2d<u32>());
	CDeviceTexture(const CDeviceTexture&) = delete;
	CDeviceTexture& operator=(const CDeviceTexture&) = delete;
	~CDeviceTexture() override;

	// Device textures alive in the process and their texels: a long run watches them to tell
	// pictures kept for screens long left from a cache that settles.
	static u32 getLiveCount() { return s_liveCount.load(std::memory_order_relaxed); }
	static u64 getLiveTexels() { return s_liveTexels.load(std::memory_order_relaxed); }

	video::ITexture* getTexture() const { return m_texture.get(); }
	// The driver that made the texture; the texture must go before it.
	video::IVideoDriver* getDriver() const { return m_driver; }
	// The image's size.
	const core::dimension2d<u32>& getOriginalSize() const { return m_originalSize; }
	// The texture's own size: the image's, or the next powers of two where the driver needs them.
	const core::dimension2d<u32>& getSize() const { return m_size; }
	// A pixel counts as opaque for hit tests with an alpha above this (of 255).
	static constexpr u8 HIT_ALPHA_THRESHOLD = 20;
	// Inside the image and with an alpha above HIT_ALPHA_THRESHOLD.
	bool isPixelOpaque(s32 x, s32 y) const;

private:
	static std::atomic<u32> s_liveCount;
	static std::atomic<u64> s_liveTexels;

	video::IVideoDriver* m_driver;
	CRefHolder<video::ITexture> m_texture;
	core::dimension2d<u32> m_originalSize;
	core::dimension2d<u32> m_size;
	// Bit x % 32 of word x / 32 for pixel x of the rows laid end to end; empty when the image's
	// format has no alpha (every pixel opaque).
	core::array<u32> m_opaque;
};

// The driver's texture of the image, never scaled: where the driver cannot use the image's size,
// the texture has the next powers of two and the image in its top-left corner, the rest zero. On
// the OpenGL driver the engine keeps no copy of the image (video2d::addTextureWithoutCopy).
// Count 1 for the caller; null when the driver makes no texture of it (the null driver, an image
// larger than the driver's textures, which is logged).
CDeviceTexture* createDeviceTexture(video::IVideoDriver* driver, CImage* image);
} // namespace fw
