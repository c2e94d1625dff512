/*
 * Turns an image file into a CImage in stages. The size and the layout are checked from the file
 * before the engine's decoder runs, and the decoder's result is then checked and corrected from
 * the same file. A stage that fails ends the load with null. The name and content tests stand
 * apart from loading and leave the choice of loader to the caller.
 */
#include "content/CImageLoader.h"

#include "content/CImage.h"
#include "content/ImageCorrections.h"
#include "core/CLogger.h"
#include "platform/Paths.h"

namespace fw
{
CImageLoader::CImageLoader(EImageFileFormat format, const c8* const* extensions, video::IImageLoader* decoder,
	bool contentTest) :
	m_format(format), m_extensions(extensions), m_decoder(decoder), m_contentTest(contentTest)
{
}

bool CImageLoader::isALoadableFileExtension(const io::path& fileName) const
{
	for (const c8* const* extension = m_extensions; *extension; ++extension)
		if (hasFileExtension(fileName, *extension))
			return true;
	return false;
}

bool CImageLoader::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file || !m_contentTest || !m_decoder || !canTestImageFileFormat(m_format, file))
		return false;
	// The header test has used the same file, so the decoder's own test is given it from the
	// start.
	file->seek(0);
	return m_decoder->isALoadableFileFormat(file);
}

CImage* CImageLoader::loadImage(io::IReadFile* file, const ContentReference& key) const
{
	if (!file || !m_decoder)
		return nullptr;
	u32 width = 0;
	u32 height = 0;
	if (!readImageFileSize(m_format, file, width, height))
		return nullptr;
	// Checked at 32 bits a pixel, the most a decoder makes.
	const core::stringc what = core::stringc("image file ") + file->getFileName();
	if (!CImage::checkSize(width, height, video::ECF_A8R8G8B8, what.c_str()))
		return nullptr;
	if (const c8* problem = checkImageFileLayout(m_format, file, width, height))
	{
		logFormat(LOG_ERROR, "Refused %s: %s", what.c_str(), problem);
		return nullptr;
	}

	file->seek(0);
	video::IImage* decoded = m_decoder->loadImage(file);
	if (!decoded)
		return nullptr;
	// The holder takes over the reference that the decoder returned, so every return below gives
	// it up.
	const CRefHolder<video::IImage> holder = adoptRef(decoded);
	const core::dimension2d<u32> size = decoded->getDimension();
	const video::ECOLOR_FORMAT format = decoded->getColorFormat();
	// The decoder's size and format need not be those assumed for the first check, so the limits
	// are applied again to what it really made.
	if (!size.Width || !size.Height || !CImage::getBitsPerPixelFromFormat(format) ||
		!CImage::checkSize(size.Width, size.Height, format, what.c_str()))
		return nullptr;

	// The decoded pixels are used where the decoder put them, not copied.
	CRefHolder<CImage> image = adoptRef(new CImage(key, decoded));
	if (image->isEmpty())
		return nullptr;
	if (const c8* problem = correctDecodedImage(m_format, file, image))
	{
		logFormat(LOG_ERROR, "Refused %s: %s", what.c_str(), problem);
		return nullptr;
	}
	// Hands the reference to the caller; without the detach the holder would drop it on return.
	return image.detach();
}
} // namespace fw
