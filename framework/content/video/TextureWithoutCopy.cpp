#include "content/video/TextureWithoutCopy.h"

#include "core/CRefHolder.h"

#include <GL/gl.h>

#include <cstring>

namespace fw
{
namespace video2d
{
namespace
{
// Whether the engine would store an image of this format as 32-bit ARGB under the driver's texture
// creation flags (its defaults), which is the only layout uploaded here.
bool storedAsArgb(video::IVideoDriver* driver, video::ECOLOR_FORMAT format)
{
	if (driver->getTextureCreationFlag(video::ETCF_ALWAYS_16_BIT) ||
		driver->getTextureCreationFlag(video::ETCF_OPTIMIZED_FOR_SPEED) ||
		driver->getTextureCreationFlag(video::ETCF_NO_ALPHA_CHANNEL))
		return false;
	return format == video::ECF_A8R8G8B8 || format == video::ECF_R8G8B8;
}

void clearErrors()
{
	for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
	{
	}
}
} // namespace

video::ITexture* addTextureWithoutCopy(video::IVideoDriver* driver, video::IImage* image)
{
	if (!driver || !image || driver->getDriverType() != video::EDT_OPENGL)
		return nullptr;
	const core::dimension2d<u32> size = image->getDimension();
	if (!size.Width || !size.Height || !storedAsArgb(driver, image->getColorFormat()))
		return nullptr;
	if (!driver->queryFeature(video::EVDF_TEXTURE_NPOT) && size != size.getOptimalSize(true, false, true))
		return nullptr;

	// An image of the texture's own layout: the decoded one, or the engine's conversion of it (the
	// one its texture would have kept), freed once uploaded.
	CRefHolder<video::IImage> argb(image);
	if (image->getColorFormat() != video::ECF_A8R8G8B8)
	{
		argb = adoptRef(driver->createImage(video::ECF_A8R8G8B8, size));
		if (!argb)
			return nullptr;
		image->copyTo(argb.get());
	}
	if (argb->getPitch() != size.Width * 4)
		return nullptr;

	const CRefHolder<video::IImage> standIn =
		adoptRef(driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(1, 1)));
	if (!standIn)
		return nullptr;
	std::memset(standIn->lock(), 0, 4);
	standIn->unlock();
	clearErrors();
	video::ITexture* texture = driver->addTexture("fw-texture", standIn.get());
	if (!texture)
		return nullptr;

	// The engine leaves a texture it has just made bound on the first texture unit, where it also
	// records it as bound: the storage written here is that texture's, and the engine's record of
	// what is bound stays true. Anything else found there and the engine's way is taken.
	GLint unit = 0, bound = 0, width = 0, height = 0, internalFormat = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
	// The engine has the driver make a texture's mipmaps where the driver can (as here, below);
	// those it would make itself are not made here.
	const bool mipmaps = texture->hasMipMaps();
	const bool usable = glGetError() == GL_NO_ERROR && unit == GL_TEXTURE0 && bound != 0 && width == 1 && height == 1 &&
		texture->getColorFormat() == video::ECF_A8R8G8B8 &&
		(!mipmaps || driver->queryFeature(video::EVDF_MIP_MAP_AUTO_UPDATE));
	if (usable)
	{
		GLint rowLength = 0, skipRows = 0, skipPixels = 0;
		glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
		glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
		glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
		if (rowLength == 0 && skipRows == 0 && skipPixels == 0)
		{
			GLint generate = GL_FALSE;
			glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &generate);
			if (mipmaps)
				glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
			// The engine's own upload of a 32-bit ARGB image: BGRA bytes in memory order.
			glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, static_cast<GLsizei>(size.Width),
				static_cast<GLsizei>(size.Height), 0, GL_BGRA, GL_UNSIGNED_BYTE, argb->lock());
			argb->unlock();
			glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, generate);
			if (glGetError() == GL_NO_ERROR)
				return texture;
		}
	}
	driver->removeTexture(texture);
	return nullptr;
}
} // namespace video2d
} // namespace fw
