#pragma once

#include "core/CoreTypes.h"

#include <IImage.h>
#include <ITexture.h>
#include <IVideoDriver.h>

namespace fw
{
namespace video2d
{
// A texture of the engine's OpenGL driver holding the image's pixels without the copy of the
// image that the engine's OpenGL texture keeps in memory for as long as it lives (version 1.8 has
// no way to let it go). The engine makes the texture from a one-pixel stand-in, which is all it
// keeps; its OpenGL storage is then given the image in the same format, filtering and mipmap
// generation the engine would have given it, so that it draws exactly as the engine's own.
//
// The engine's view of the texture is the stand-in's: its getSize() and getOriginalSize() are 1 x 1
// and lock() reads and writes the stand-in. Users take the sizes from the image (the framework's
// texture contents do) and never lock it.
//
// Like addTexture, the texture is in the driver's list and the list holds its reference. Null
// where this cannot be done (another driver than OpenGL, an image format the engine would store
// otherwise than as 32-bit ARGB, a driver making mipmaps in software, a failed upload): the caller
// then makes the texture the engine's way.
video::ITexture* addTextureWithoutCopy(video::IVideoDriver* driver, video::IImage* image);
} // namespace video2d
} // namespace fw
