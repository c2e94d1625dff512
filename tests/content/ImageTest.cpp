/*
 * Exercises the image container, the loaders and writers held by the image manager, and the checks
 * made on a file before it is decoded. Container tests build images directly and compare pixels,
 * pitch and raw bytes. File tests pass bytes through encodeImage and decodeImage, where the name's
 * extension matters as well as the content, and a refused file comes back as an empty holder.
 * Because refusals are reported only as log text, these tests place an SVideoLogCapture ahead of
 * the call and count matching lines afterwards. Byte strings come from small header builders, from
 * the writers themselves, or from fixture files on disk.
 */
#include "content/ImageTestSupport.h"
#include "support/Fixtures.h"
#include "video/VideoTestSupport.h"

#include "content/CImageLoader.h"
#include "content/CImageWriter.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace fw
{
namespace
{
using imagetest::decodeImage;
using imagetest::encodeImage;
using imagetest::makePatternImage;
using test::SVideoLogCapture;

TEST(CImageTest, FormatDecidesThePixelSizeAndThePitch)
{
	struct SCase
	{
		video::ECOLOR_FORMAT format;
		u32 bits;
	};
	const SCase cases[] = {
		{video::ECF_A1R5G5B5, 16},
		{video::ECF_R5G6B5, 16},
		{video::ECF_R8G8B8, 24},
		{video::ECF_A8R8G8B8, 32},
	};
	for (const SCase& c : cases)
	{
		// The odd width shows that rows are not padded to a multiple of four bytes: 7 pixels of 24
		// bits give a pitch of 7 * 24 / 8 = 21, not 24.
		const CRefHolder<CImage> image = adoptRef(new CImage(ContentReference(), c.format, core::dimension2du(7, 3)));
		EXPECT_EQ(c.bits, image->getBitsPerPixel()) << c.format;
		EXPECT_EQ(c.bits / 8, image->getBytesPerPixel()) << c.format;
		EXPECT_EQ(7 * c.bits / 8, image->getPitch()) << c.format;
		EXPECT_EQ(7, image->getWidth());
		EXPECT_EQ(3, image->getHeight());
		EXPECT_EQ(CONTENT_TYPE_IMAGE, image->getContentType());
		EXPECT_EQ(u32(CONTENT_SHARED), image->getContentFlags());
		// The content is flagged as shared, and asking for a clone yields null rather than a
		// second image, so callers have to handle that result.
		EXPECT_EQ(nullptr, image->cloneAsContent());
	}
}

TEST(CImageTest, SizesBeyondTheLimitsAndUnknownFormatsGiveAnEmptyImage)
{
	// One capture serves every case, so each expected text must be distinct from the others for
	// the count of exactly 1 to hold.
	SVideoLogCapture log;
	struct SCase
	{
		video::ECOLOR_FORMAT format;
		core::dimension2du size;
		const char* logged;
	};
	// The sides are tested one at a time and then together. A height of 0x80000000 also matters
	// for arithmetic: at 4 bytes a pixel the size is 2^33, which is 0 when kept in 32 bits, so a
	// check on the product alone could be fooled.
	const SCase cases[] = {
		{video::ECF_A8R8G8B8, {MAX_IMAGE_SIDE + 1, 1}, "16385 x 1 pixels"},
		{video::ECF_A8R8G8B8, {1, 0x80000000u}, "1 x 2147483648 pixels"},
		// Each side within bounds, the memory not: 16384 x 16384 x 4 bytes is 1 GiB.
		{video::ECF_A8R8G8B8, {MAX_IMAGE_SIDE, MAX_IMAGE_SIDE}, "16384 x 16384 pixels"},
		{video::ECF_R16F, {4, 4}, "colour format"},
	};
	for (const SCase& c : cases)
	{
		const CRefHolder<CImage> image = adoptRef(new CImage(ContentReference(), c.format, c.size));
		EXPECT_TRUE(image->isEmpty()) << c.logged;
		EXPECT_EQ(0, image->getWidth()) << c.logged;
		EXPECT_EQ(0u, image->getPitch()) << c.logged;
		EXPECT_EQ(1u, log.countContaining(c.logged)) << c.logged;
	}
	// Pixel operations on an empty image do nothing.
	const CRefHolder<CImage> empty =
		adoptRef(new CImage(ContentReference(), video::ECF_A8R8G8B8, core::dimension2du(0, 5)));
	// A size of 0 x 5 counts as empty, so even 0,0 lies outside it. Reading there yields colour 0
	// although white was just written.
	empty->setPixel(0, 0, video::SColor(0xFFFFFFFF));
	empty->fill(video::SColor(0xFFFFFFFF));
	EXPECT_EQ(0u, empty->getPixel(0, 0).color);
	EXPECT_EQ(nullptr, empty->getEngineImage());
}

TEST(CImageTest, MemoryIsTakenAsItIsOrCopied)
{
	// The test has no delete[] for this block, because the image named taken receives it further
	// down.
	u8* pixels = new u8[2 * 2 * 4];
	for (u32 i = 0; i < 16; ++i)
		pixels[i] = static_cast<u8>(i);
	{
		// This image is destroyed at the end of the scope, while the block is still needed below,
		// so a copying image must leave the caller's memory alone.
		const CRefHolder<CImage> copied = adoptRef(
			new CImage(ContentReference(), video::ECF_A8R8G8B8, core::dimension2du(2, 2), pixels, false, true));
		EXPECT_NE(pixels, copied->getData());
		EXPECT_EQ(0, std::memcmp(pixels, copied->getData(), 16));
	}
	const CRefHolder<CImage> taken =
		adoptRef(new CImage(ContentReference(), video::ECF_A8R8G8B8, core::dimension2du(2, 2), pixels, true, true));
	EXPECT_EQ(pixels, taken->getData());
	// Pixel 1,1 starts at byte (1 * 2 + 1) * 4 = 12. Bytes 0C 0D 0E 0F read as a little-endian
	// 32-bit value give 0x0F0E0D0C.
	EXPECT_EQ(video::SColor(0x0F0E0D0C), taken->getPixel(1, 1));
}

TEST(CImageTest, ImageFromASourceHoldsItsPixelsInItsOwnFormat)
{
	const CRefHolder<CImage> source = makePatternImage(5, 4);
	const CRefHolder<CImage> same = adoptRef(new CImage(ContentReference(), video::ECF_A8R8G8B8, source.get()));
	const CRefHolder<CImage> rgb = adoptRef(new CImage(ContentReference(), video::ECF_R8G8B8, source.get()));
	const CRefHolder<CImage> packed = adoptRef(new CImage(ContentReference(), video::ECF_A1R5G5B5, source.get()));
	ASSERT_EQ(core::dimension2du(5, 4), rgb->getDimension());
	// Five pixels of three bytes: the pitch follows the new format, not the 20 bytes a row of the
	// source.
	EXPECT_EQ(15u, rgb->getPitch());
	for (u32 y = 0; y < 4; ++y)
		for (u32 x = 0; x < 5; ++x)
		{
			const video::SColor original = source->getPixel(x, y);
			EXPECT_EQ(original, same->getPixel(x, y));
			const video::SColor converted = rgb->getPixel(x, y);
			EXPECT_EQ(original.getRed(), converted.getRed());
			EXPECT_EQ(original.getGreen(), converted.getGreen());
			// Three bytes a pixel leave no room for alpha, so every pixel reads back opaque
			// whatever the source held.
			EXPECT_EQ(0xFFu, converted.getAlpha());
			// One bit of alpha remains in this format, with the threshold at 0x80: a source alpha
			// of 0x7F comes back as not opaque, 0x80 as 0xFF.
			EXPECT_EQ(original.getAlpha() >= 0x80, packed->getPixel(x, y).getAlpha() == 0xFF);
		}
	// The cast selects the constructor that takes a source image. A null source gives an empty
	// image instead of a crash.
	const CRefHolder<CImage> none =
		adoptRef(new CImage(ContentReference(), video::ECF_A8R8G8B8, static_cast<const CImage*>(nullptr)));
	EXPECT_TRUE(none->isEmpty());
	EXPECT_EQ(core::dimension2du(0, 0), none->getDimension());
}

// Holds a 100 x 60 source of four bytes a pixel, thus 400 bytes a row, and supplies target blocks
// pre-filled with a marker byte. Any marker that survives shows a byte the copy did not write.
class CopyToUnscaledTest : public ::testing::Test
{
protected:
	static constexpr u8 UNTOUCHED = 0xAB;
	std::vector<u8> block(u32 bytes) { return std::vector<u8>(bytes, UNTOUCHED); }

	CRefHolder<CImage> image = makePatternImage(100, 60);
};

TEST_F(CopyToUnscaledTest, IntoALargerBlockCopiesRowsAndLeavesTheRest)
{
	std::vector<u8> target = block(128 * 64 * 4);
	// The target row is 128 * 4 = 512 bytes, so each image row of 400 bytes leaves 112 bytes that
	// must keep the marker.
	image->copyToUnscaled(target.data(), 128, 64, video::ECF_A8R8G8B8, 512);
	const u8* pixels = static_cast<const u8*>(image->getData());
	for (u32 y = 0; y < 64; ++y)
	{
		if (y < 60)
		{
			EXPECT_EQ(0, std::memcmp(pixels + y * 400, target.data() + y * 512, 400)) << y;
		}
		// Rows 0 to 59 are checked from byte 400 on, rows 60 to 63 from their first byte. ASSERT
		// stops at the first stray byte, as a wrong pitch could otherwise print thousands of
		// failures.
		for (u32 x = (y < 60 ? 400 : 0); x < 512; ++x)
			ASSERT_EQ(UNTOUCHED, target[y * 512 + x]) << x << "," << y;
	}

	// A pitch of 0 is the block's row; the same pixels land in the same places.
	std::vector<u8> packed = block(128 * 64 * 4);
	image->copyToUnscaled(packed.data(), 128, 64, video::ECF_A8R8G8B8, 0);
	EXPECT_EQ(target, packed);

	// Same pitch as the image: one block copy.
	std::vector<u8> exact = block(100 * 60 * 4);
	image->copyToUnscaled(exact.data(), 100, 60, video::ECF_A8R8G8B8, 400);
	EXPECT_EQ(0, std::memcmp(pixels, exact.data(), exact.size()));
}

TEST_F(CopyToUnscaledTest, BlocksTooSmallOrPitchesTooShortAreLeftAlone)
{
	struct SCase
	{
		const char* name;
		u32 width;
		u32 height;
		video::ECOLOR_FORMAT format;
		u32 pitch;
	};
	// Each case breaks one condition for the 100 x 60 image: height 59 lacks a single row, pitch
	// 400 holds an image row but not the block's 512 bytes, and 508 is one pixel short of it. The
	// copy is all or nothing, so even the rows that would fit must not be written.
	const SCase cases[] = {
		{"narrower", 64, 64, video::ECF_A8R8G8B8, 0},
		{"lower", 128, 59, video::ECF_A8R8G8B8, 0},
		{"empty", 0, 64, video::ECF_A8R8G8B8, 0},
		{"pitch shorter than a row", 128, 64, video::ECF_A8R8G8B8, 400},
		{"pitch shorter than the block's row", 128, 64, video::ECF_A8R8G8B8, 508},
		{"unknown format", 128, 64, video::ECF_R16F, 0},
	};
	for (const SCase& c : cases)
	{
		std::vector<u8> target = block(128 * 64 * 4);
		image->copyToUnscaled(target.data(), c.width, c.height, c.format, c.pitch);
		EXPECT_EQ(block(128 * 64 * 4), target) << c.name;
	}
	// With a null target there is nothing to compare; returning at all is the result wanted.
	image->copyToUnscaled(nullptr, 128, 64, video::ECF_A8R8G8B8, 0);
}

TEST_F(CopyToUnscaledTest, IntoAnotherFormatConvertsEveryPixel)
{
	std::vector<u8> target = block(128 * 64 * 2);
	image->copyToUnscaled(target.data(), 128, 64, video::ECF_R5G6B5, 0);
	// Steps of 7 and 9 sample the image instead of visiting each pixel, and being unequal they
	// vary the positions in both directions.
	for (u32 y = 0; y < 60; y += 7)
		for (u32 x = 0; x < 100; x += 9)
		{
			u16 pixel;
			// memcpy reads the two bytes without assuming that the byte buffer is aligned for a
			// u16. A pitch of 0 means 128 * 2 = 256 bytes a row here.
			std::memcpy(&pixel, target.data() + y * 256 + x * 2, 2);
			const video::SColor original = image->getPixel(x, y);
			// Channels are cut, not rounded: red and blue lose their low 3 bits and green its low
			// 2. A red of 0xFF becomes 31 and is found in bits 11 to 15.
			EXPECT_EQ(original.getRed() >> 3, u32(pixel >> 11)) << x << "," << y;
			EXPECT_EQ(original.getGreen() >> 2, u32((pixel >> 5) & 0x3F)) << x << "," << y;
			EXPECT_EQ(original.getBlue() >> 3, u32(pixel & 0x1F)) << x << "," << y;
		}
	// The first byte to the right of row 0 and the first byte below the last image row, where an
	// overrun would show first.
	EXPECT_EQ(UNTOUCHED, target[0 * 256 + 100 * 2]);
	EXPECT_EQ(UNTOUCHED, target[60 * 256]);
}

TEST(CImageManagerTest, LoadersAndWritersStandInTheirOrder)
{
	CImageManager& manager = CImageManager::Instance();
	ASSERT_EQ(7u, manager.getLoaderCount());
	const EImageFileFormat formats[] = {IMAGE_FILE_BMP, IMAGE_FILE_JPEG, IMAGE_FILE_TGA, IMAGE_FILE_PCX, IMAGE_FILE_PNG,
		IMAGE_FILE_WAL, IMAGE_FILE_PPM};
	// Entry i must be accepted by loader i and by no other, so both arrays follow the manager's
	// order. The .pgm name stands for the loader that also takes .pbm.
	const char* names[] = {"a.bmp", "a.jpg", "a.tga", "a.pcx", "a.png", "a.wal", "a.pgm"};
	for (u32 i = 0; i < 7; ++i)
	{
		EXPECT_EQ(formats[i], manager.getLoader(i)->getFormat());
		for (u32 j = 0; j < 7; ++j)
			EXPECT_EQ(i == j, manager.getLoader(i)->isALoadableFileExtension(names[j])) << i << " " << names[j];
	}
	// Loader and writer differ on purpose of this check: .jpeg is not a loader extension, yet the
	// JPEG writer below accepts both .jpeg and .jpg. A name must also contain the dot and end with
	// the extension, so "png" and "a.png.txt" fail.
	EXPECT_FALSE(manager.getLoader(1)->isALoadableFileExtension("a.jpeg"));
	EXPECT_TRUE(manager.getLoader(6)->isALoadableFileExtension("a.PBM"));
	EXPECT_FALSE(manager.getLoader(4)->isALoadableFileExtension("png"));
	EXPECT_FALSE(manager.getLoader(4)->isALoadableFileExtension("a.png.txt"));

	ASSERT_EQ(6u, manager.getWriterCount());
	const char* writerNames[] = {"a.bmp", "a.jpeg", "a.tga", "a.pcx", "a.png", "a.ppm"};
	for (u32 i = 0; i < 6; ++i)
		for (u32 j = 0; j < 6; ++j)
			EXPECT_EQ(i == j, manager.getWriter(i)->isAWriteableFileExtension(writerNames[j])) << i << " " << j;
	EXPECT_TRUE(manager.getWriter(1)->isAWriteableFileExtension("x.JPG"));
}

TEST(CImageManagerTest, ImagesWrittenAreReadBackByNameOrByContent)
{
	const CRefHolder<CImage> image = makePatternImage(6, 5);
	const std::string png = encodeImage(image.get(), "x.png");
	ASSERT_GT(png.size(), 8u);
	EXPECT_EQ("\x89PNG", png.substr(0, 4));

	// The extension is compared without letter case; a wrong extension falls back to the content
	// test; a WAL name is never taken for WAL content, the content test finds the PNG.
	for (const char* name : {"IMAGE.PNG", "x.jpg", "x.wal", "noextension"})
	{
		const CRefHolder<CImage> read = decodeImage(png, name);
		ASSERT_TRUE(read) << name;
		ASSERT_EQ(core::dimension2du(6, 5), read->getDimension()) << name;
		for (u32 y = 0; y < 5; ++y)
			for (u32 x = 0; x < 6; ++x)
				EXPECT_EQ(image->getPixel(x, y), read->getPixel(x, y)) << name << " " << x << "," << y;
		// The image and its engine image share their bytes: a change through one shows through
		// the other.
		video::IImage* engine = read->getEngineImage();
		ASSERT_NE(nullptr, engine);
		// The engine image hands out the very pointer of the content image, so neither may outlive
		// the shared bytes. The lock taken here is released on the next line.
		EXPECT_EQ(read->getData(), engine->lock());
		engine->unlock();
		// Kept after the pixel comparison because it overwrites pixel 1,1. Each name decodes an
		// image of its own, so the change does not reach the next round.
		read->setPixel(1, 1, video::SColor(0x12345678));
		EXPECT_EQ(0x12345678u, engine->getPixel(1, 1).color);
	}

	for (const char* name : {"x.bmp", "x.tga", "x.ppm"})
	{
		const CRefHolder<CImage> read = decodeImage(encodeImage(image.get(), name), name);
		ASSERT_TRUE(read) << name;
		EXPECT_EQ(core::dimension2du(6, 5), read->getDimension()) << name;
		// These writers store no alpha.
		for (u32 y = 0; y < 5; ++y)
			for (u32 x = 0; x < 6; ++x)
				EXPECT_EQ(image->getPixel(x, y).color & 0xFFFFFF, read->getPixel(x, y).color & 0xFFFFFF)
					<< name << " " << x << "," << y;
	}
	// Neither the extension nor the content test helps here: the name says PNG but the bytes fit
	// no loader, and the result is an empty holder.
	EXPECT_FALSE(decodeImage("not an image at all, not even close", "x.png"));
}

TEST(CImageManagerTest, WritingChoosesByExtensionWithQualityOneHundredByDefault)
{
	SVideoLogCapture log;
	const CRefHolder<CImage> image = makePatternImage(32, 32);
	const u32 best = 100;
	const u32 poor = 5;
	const std::string byDefault = encodeImage(image.get(), "x.jpg");
	ASSERT_GT(byDefault.size(), 2u);
	EXPECT_EQ("\xFF\xD8", byDefault.substr(0, 2));
	// Quality is passed by address, and leaving it out must give the same bytes as an explicit
	// 100. Comparing whole files is stricter than comparing their sizes.
	EXPECT_EQ(byDefault, encodeImage(image.get(), "x.jpg", &best));
	EXPECT_LT(encodeImage(image.get(), "x.jpeg", &poor).size(), byDefault.size());

	// Starts as true so that the false expected below can only come from the call.
	bool written = true;
	// The extension does find a writer, but that writer only logs its message and reports failure.
	encodeImage(image.get(), "x.pcx", nullptr, &written);
	EXPECT_FALSE(written);
	EXPECT_EQ(1u, log.countContaining("PCX writer not yet implemented. Image not written."));
	encodeImage(image.get(), "x.gif", nullptr, &written);
	EXPECT_FALSE(written);
}

// Returns the lowest bytes of value, least significant first: 20000 is 0x4E20, so two bytes give
// 20 4E. Higher bits are dropped without notice, and bytes must not exceed 4, since shifting a u32
// by 32 is undefined.
std::string littleEndian(u32 value, u32 bytes)
{
	std::string text;
	for (u32 i = 0; i < bytes; ++i)
		text.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
	return text;
}

// The counterpart for JPEG and PNG headers: 20000 in two bytes gives 4E 20. The same limit of 4
// bytes applies.
std::string bigEndian(u32 value, u32 bytes)
{
	std::string text;
	// The test comes before the decrement, so the unsigned counter runs from bytes - 1 down to 0
	// and the loop ends without using a wrapped index.
	for (u32 i = bytes; i-- > 0;)
		text.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
	return text;
}

// Fills up with zero bytes to the given size. A longer text would be cut, so size must cover the
// header passed in.
std::string padded(std::string text, size_t size)
{
	text.resize(size, '\0');
	return text;
}

TEST(CImageManagerTest, DeclaredSizesBeyondTheLimitsAreRefusedBeforeDecoding)
{
	// Chosen to exceed the limit of 16384 a side and still fit the 16-bit size fields of JPEG, TGA
	// and PCX.
	const u32 side = 20000;
	struct SCase
	{
		const char* name;
		std::string bytes;
	};
	// Each entry is a header with hardly any pixel data, so a refusal must come from the declared
	// size. std::string(1, 2) is one byte of value 2, not a digit, and literals with zero bytes
	// carry an explicit length because they would otherwise end at the first zero. PCX stores the
	// last coordinate, hence side - 1: 19999 - 0 + 1 = 20000.
	const SCase cases[] = {
		{"x.bmp",
			padded("BM" + std::string(12, '\0') + littleEndian(40, 4) + littleEndian(side, 4) + littleEndian(side, 4) +
					littleEndian(1, 2) + littleEndian(32, 2),
				64)},
		{"x.jpg",
			std::string("\xFF\xD8\xFF\xE0", 4) + bigEndian(4, 2) + "JF" + std::string("\xFF\xC0", 2) +
				bigEndian(17, 2) + std::string(1, 8) + bigEndian(side, 2) + bigEndian(side, 2) + std::string(12, '\0')},
		{"x.tga",
			padded(std::string(2, '\0') + std::string(1, 2) + std::string(9, '\0') + littleEndian(side, 2) +
					littleEndian(side, 2) + std::string(1, 32),
				64)},
		{"x.pcx",
			padded(std::string("\x0A\x05\x01\x08", 4) + littleEndian(0, 4) + littleEndian(side - 1, 2) +
					littleEndian(side - 1, 2),
				128)},
		{"x.png",
			std::string("\x89PNG\r\n\x1A\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(side, 4) + bigEndian(side, 4) +
				std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0')},
		{"x.wal", padded(std::string(32, 'n') + littleEndian(side, 4) + littleEndian(side, 4), 200)},
		{"x.ppm", "P6\n# a comment\n20000 20000\n255\n" + std::string(64, '\0')},
	};
	for (const SCase& c : cases)
	{
		// A new capture for each case, because every format has to log the same text and an
		// earlier line would satisfy a later case.
		SVideoLogCapture log;
		EXPECT_FALSE(decodeImage(c.bytes, c.name)) << c.name;
		EXPECT_GE(log.countContaining("20000 x 20000 pixels"), 1u) << c.name;
	}

	// Headers that make no sense are refused without a size.
	const SCase broken[] = {
		{"x.bmp",
			padded("BM" + std::string(12, '\0') + littleEndian(40, 4) + littleEndian(0xFFFFFFF0u, 4) +
					littleEndian(4, 4),
				64)},
		{"x.pcx",
			padded(std::string("\x0A\x05\x01\x08", 4) + littleEndian(10, 2) + littleEndian(0, 2) + littleEndian(2, 2) +
					littleEndian(2, 2),
				128)},
		{"x.ppm", "P6 123456789012345 2 255\n"},
		{"x.jpg", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6)},
	};
	// The BMP width 0xFFFFFFF0 is -16 as a signed number, the PCX window starts at 10 and ends at
	// 2, the PPM width does not fit in 32 bits, and the JPEG begins a scan with no frame header
	// before it.
	for (const SCase& c : broken)
		EXPECT_FALSE(decodeImage(c.bytes, c.name)) << c.name;
}

// An uncompressed BMP: 40-byte info header, the palette, then the rows as given.
std::string bmpFile(u32 bitsPerPixel, u32 width, u32 height, u32 paletteEntries, const std::string& rows)
{
	// A 14-byte file header plus 40 bytes of info header make 54, and each palette entry takes
	// four bytes: 4 entries put the rows at 70.
	const u32 dataOffset = 54 + 4 * paletteEntries;
	// The 24 zero bytes include the count of colours used, so a short palette shows only in the
	// data offset: (70 - 54) / 4 = 4 entries. Rows are appended untouched, so callers supply the
	// padding to four bytes themselves.
	return "BM" + littleEndian(dataOffset + static_cast<u32>(rows.size()), 4) + littleEndian(0, 4) +
		littleEndian(dataOffset, 4) + littleEndian(40, 4) + littleEndian(width, 4) + littleEndian(height, 4) +
		littleEndian(1, 2) + littleEndian(bitsPerPixel, 2) + std::string(24, '\0') +
		std::string(4 * paletteEntries, '\x40') + rows;
}

// An uncompressed 8-bit colour-mapped TGA with a 24-bit map of the given length.
std::string tgaFile(bool colorMap, u32 mapEntries, u32 width, u32 height, const std::string& pixels)
{
	// The header adds up to 18 bytes, followed by three bytes for each map entry. The image type
	// stays 1, colour-mapped, even when colorMap is false, which yields indices with no map to
	// look them up in.
	return std::string(1, '\0') + std::string(1, colorMap ? 1 : 0) + std::string(1, 1) + littleEndian(0, 2) +
		littleEndian(mapEntries, 2) + std::string(1, 24) + littleEndian(0, 4) + littleEndian(width, 2) +
		littleEndian(height, 2) + std::string(1, 8) + std::string(1, '\0') + std::string(3 * mapEntries, '\x40') +
		pixels;
}

TEST(CImageManagerTest, DecodersAreGivenOnlyLayoutsTheyReadSafely)
{
	struct SCase
	{
		const char* name;
		std::string bytes;
		// When false, the file must give no image and also leave a refusal line in the log.
		bool loads;
	};
	// Cases come in near pairs around a limit. With 4 palette entries index 3 loads and index 4
	// does not. With 2 entries, nibbles 1, 0, 2 fail on the last. In the 16-bit case rows start 8
	// bytes apart, so the last begins at 16 and a 10-byte read ends at 26: 24 bytes fail, 26 load.
	// The WAL needs 100 + 4 bytes, and one byte fewer is refused.
	const SCase cases[] = {
		{"x.bmp", bmpFile(8, 2, 2, 256, std::string("\xFF\x00\0\0\x01\x02\0\0", 8)), true},
		{"x.bmp", bmpFile(8, 2, 2, 4, std::string("\x03\x00\0\0\x01\x02\0\0", 8)), true},
		{"x.bmp", bmpFile(8, 2, 2, 4, std::string("\x04\x00\0\0\x01\x02\0\0", 8)), false},
		{"x.bmp", bmpFile(8, 2, 2, 0, std::string(8, '\0')), false},
		{"x.bmp", bmpFile(4, 3, 1, 16, std::string("\xF1\xE0\0\0", 4)), true},
		{"x.bmp", bmpFile(4, 3, 1, 2, std::string("\x10\x20\0\0", 4)), false},
		// Padding is not looked up: only the three pixels' nibbles count.
		{"x.bmp", bmpFile(4, 3, 1, 2, std::string("\x10\x0F\xFF\xFF", 4)), true},
		// 16 bits, 3 pixels a row (6 bytes and 2 of padding): the decoder reads 10 bytes a row.
		{"x.bmp", bmpFile(16, 3, 3, 0, std::string(24, '\0')), false},
		{"x.bmp", bmpFile(16, 3, 3, 0, std::string(26, '\0')), true},
		{"x.tga", tgaFile(true, 4, 2, 2, std::string("\x00\x01\x02\x03", 4)), true},
		{"x.tga", tgaFile(true, 4, 2, 2, std::string("\x00\x01\x02\x04", 4)), false},
		{"x.tga", tgaFile(false, 0, 2, 2, std::string(4, '\0')), false},
		{"x.tga", tgaFile(true, 4, 2, 2, std::string(3, '\0')), false},
		// Bitmaps go through a one-byte buffer in the decoder, whatever their size.
		{"x.pbm", "P1\n4 4\n1 0 1 0\n0 1 0 1\n1 0 1 0\n0 1 0 1\n", false},
		{"x.pbm", "P4\n16 2\n" + std::string(4, '\xAA'), false},
		{"x.pgm", "P5\n2 2\n255\n" + std::string(4, '\x80'), true},
		// WAL: 2 x 2 indices at the first mip-map offset (100), all of them in the file or none loads.
		{"x.wal",
			padded(std::string(32, 'n') + littleEndian(2, 4) + littleEndian(2, 4) + littleEndian(100, 4), 100) +
				std::string(4, '\x07'),
			true},
		{"x.wal",
			padded(std::string(32, 'n') + littleEndian(2, 4) + littleEndian(2, 4) + littleEndian(100, 4), 100) +
				std::string(3, '\x07'),
			false},
	};
	for (const SCase& c : cases)
	{
		SVideoLogCapture log;
		const CRefHolder<CImage> image = decodeImage(c.bytes, c.name);
		// Many cases share a name, so the message adds the index. The subtraction works only
		// because c is a reference into the array; a copy would have an unrelated address.
		EXPECT_EQ(c.loads, image.get() != nullptr) << c.name << " case " << (&c - cases);
		if (!c.loads)
		{
			EXPECT_GE(log.countContaining("Refused image file"), 1u) << c.name << " case " << (&c - cases);
		}
	}

	// JPEG: the engine's source reads past its buffer when the data ends before the end marker or a
	// segment runs past the end of the file.
	const std::string jpeg = encodeImage(makePatternImage(24, 16).get(), "x.jpg");
	// Ensures that the cuts below really shorten the file and that half of it is still more than
	// 100 bytes.
	ASSERT_GT(jpeg.size(), 200u);
	EXPECT_TRUE(decodeImage(jpeg, "x.jpg"));
	EXPECT_TRUE(decodeImage(jpeg + "trailing bytes", "x.jpg"));
	// Puts a comment segment right after the two-byte start marker. Its declared length of 0x1000
	// is 4096 bytes, so skipping it jumps past the real frame header.
	const std::string longComment = jpeg.substr(0, 2) + std::string("\xFF\xFE\x10\x00", 4) + jpeg.substr(2);
	// The decoder counts a row's bytes in 16 bits: a later frame of 21,846 three-byte pixels
	// makes 65,538.
	const std::string wideSecondFrame = jpeg.substr(0, jpeg.size() - 2) +
		std::string("\xFF\xC0\x00\x11\x08\x00\x01\x55\x56\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 19) +
		std::string("\xFF\xD9", 2);
	// Cut after the frame header, the file is refused with a reason; cut before it, or with a
	// segment that hides the frame header, it is no JPEG at all.
	const std::pair<std::string, bool> refused[] = {{jpeg.substr(0, jpeg.size() - 2), true},
		{jpeg.substr(0, jpeg.size() / 2), true}, {jpeg.substr(0, 100), false}, {longComment, false},
		{jpeg.substr(0, jpeg.size() - 2) + std::string("\xFF\xFE\x10\x00", 4) + "a comment", true},
		{wideSecondFrame, true}};
	// The flag in each pair tells whether a refusal line is expected. Taking off the last two
	// bytes removes the end marker. In the second frame, 65,538 row bytes would be counted as
	// 65,538 - 65,536 = 2.
	for (const auto& bytes : refused)
	{
		SVideoLogCapture log;
		EXPECT_FALSE(decodeImage(bytes.first, "x.jpg")) << bytes.first.size();
		EXPECT_EQ(bytes.second, log.countContaining("Refused image file") > 0) << bytes.first.size();
	}
}
// Returns a fixture's raw bytes; binary mode keeps line-end bytes as they are. EXPECT is used
// since gtest's fatal assertions need a function returning void, so a missing file gives an empty
// string and the caller's check on the decoded image then fails.
std::string readFixture(const std::string& name)
{
	const std::string path = std::string(QB_FIXTURES_DIR) + "/images/colours/" + name;
	std::ifstream in(path, std::ios::binary);
	EXPECT_TRUE(in) << path;
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The pictures of the colour fixtures (made by tests/fixtures/images/colours/make-fixtures.sh),
// 5 x 2 pixels, top row first.
enum EPicture
{
	PICTURE_COLOUR,
	PICTURE_GREY,
	// Red and blue.
	PICTURE_TWO_COLOURS,
	PICTURE_BLACK_AND_WHITE
};

// Gives the expected ARGB colour of pixel i, counted row by row, so i must lie in 0 to 9: pixel 7
// is column 2 of the second row.
video::SColor pictureColour(EPicture picture, bool withAlpha, u32 i)
{
	static const u32 colours[10] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x102030, 0x000000, 0x204080, 0xC08040,
		0x10E0A0, 0x808080};
	static const u32 greys[10] = {0, 64, 128, 255, 32, 16, 96, 200, 240, 8};
	// Shared by both two-tone pictures: true is red in one and black in the other, false is blue
	// or white.
	static const bool firstOfTwo[10] = {true, false, true, true, false, false, false, true, false, true};
	static const u32 alphas[5] = {0x00, 0x40, 0x80, 0xC0, 0xFF};
	u32 rgb = 0;
	switch (picture)
	{
	case PICTURE_COLOUR:
		rgb = colours[i];
		break;
	case PICTURE_GREY:
		// Copies the grey level into all three channels: 64 * 0x010101 is 0x404040. Levels stop at
		// 255, so no channel carries into the next.
		rgb = greys[i] * 0x010101u;
		break;
	case PICTURE_TWO_COLOURS:
		rgb = firstOfTwo[i] ? 0xFF0000 : 0x0000FF;
		break;
	case PICTURE_BLACK_AND_WHITE:
		rgb = firstOfTwo[i] ? 0x000000 : 0xFFFFFF;
		break;
	}
	// Alpha depends on the column alone, so both rows run through the same five values. Since rgb
	// never uses the top byte, a plain OR is enough.
	return video::SColor((withAlpha ? alphas[i % 5] : 0xFF) << 24 | rgb);
}

// Files written by netpbm and ImageMagick (and, for the kinds they do not write, exact bytes),
// whose colours other decoders read as listed: every pixel comes out in the file's own colour and
// place. The tolerance is for what the file cannot hold exactly: 5 bits a channel, 15 steps a
// sample, JPEG's loss.
TEST(CImageManagerTest, FilesMadeByStandardToolsLoadWithTheirOwnColours)
{
	struct SCase
	{
		const char* file;
		EPicture picture;
		bool withAlpha;
		// The largest difference allowed in a colour channel; alpha has to match exactly. Dropping
		// 3 of 8 bits loses up to 7, and 15 steps lie 255 / 15 = 17 apart, so rounding is off by
		// at most 8.5, hence 9.
		u32 tolerance;
	};
	const SCase cases[] = {
		{"ppm-text.ppm", PICTURE_COLOUR, false, 0},
		{"ppm-binary.ppm", PICTURE_COLOUR, false, 0},
		{"ppm-max15.ppm", PICTURE_COLOUR, false, 9},
		{"pgm-text.pgm", PICTURE_GREY, false, 0},
		{"pgm-binary.pgm", PICTURE_GREY, false, 0},
		{"pgm-max15.pgm", PICTURE_GREY, false, 9},
		{"bmp-1bit.bmp", PICTURE_TWO_COLOURS, false, 0},
		{"bmp-1bit-white-black.bmp", PICTURE_BLACK_AND_WHITE, false, 0},
		{"bmp-4bit.bmp", PICTURE_COLOUR, false, 0},
		{"bmp-4bit-long-header.bmp", PICTURE_COLOUR, false, 0},
		{"bmp-8bit.bmp", PICTURE_COLOUR, false, 0},
		{"bmp-16bit.bmp", PICTURE_COLOUR, false, 7},
		{"bmp-24bit.bmp", PICTURE_COLOUR, false, 0},
		{"bmp-32bit.bmp", PICTURE_COLOUR, false, 0},
		{"tga-16bit.tga", PICTURE_COLOUR, false, 7},
		{"tga-24bit.tga", PICTURE_COLOUR, false, 0},
		{"tga-24bit-rle.tga", PICTURE_COLOUR, false, 0},
		{"tga-32bit-alpha-top-down.tga", PICTURE_COLOUR, true, 0},
		{"tga-mapped.tga", PICTURE_COLOUR, false, 0},
		{"tga-grey.tga", PICTURE_GREY, false, 0},
		{"pcx-8bit.pcx", PICTURE_COLOUR, false, 0},
		{"pcx-24bit.pcx", PICTURE_COLOUR, false, 0},
		{"png-grey.png", PICTURE_GREY, false, 0},
		{"png-palette.png", PICTURE_COLOUR, false, 0},
		{"png-alpha.png", PICTURE_COLOUR, true, 0},
		{"png-grey-alpha.png", PICTURE_GREY, true, 0},
		{"png-16bit.png", PICTURE_COLOUR, false, 0},
		{"jpeg-grey.jpg", PICTURE_GREY, false, 6},
		{"jpeg-colour.jpg", PICTURE_COLOUR, false, 6},
	};
	// Subtracts the smaller from the larger, because an unsigned difference below zero would wrap
	// to a huge value.
	const auto near = [](u32 a, u32 b, u32 tolerance) { return (a > b ? a - b : b - a) <= tolerance; };
	for (const SCase& c : cases)
	{
		SVideoLogCapture log;
		const CRefHolder<CImage> image = decodeImage(readFixture(c.file), c.file);
		ASSERT_TRUE(image) << c.file;
		ASSERT_EQ(core::dimension2du(5, 2), image->getDimension()) << c.file;
		for (u32 i = 0; i < 10; ++i)
		{
			const video::SColor expected = pictureColour(c.picture, c.withAlpha, i);
			const video::SColor loaded = image->getPixel(i % 5, i / 5);
			EXPECT_TRUE(near(expected.getRed(), loaded.getRed(), c.tolerance) &&
				near(expected.getGreen(), loaded.getGreen(), c.tolerance) &&
				near(expected.getBlue(), loaded.getBlue(), c.tolerance) && expected.getAlpha() == loaded.getAlpha())
				<< c.file << " pixel " << i % 5 << "," << i / 5 << ": expected " << std::hex << expected.color
				<< ", loaded " << loaded.color;
		}
		// A file that loads must not have been reported as refused on the way, even if another
		// loader ended up reading it.
		EXPECT_EQ(0u, log.countContaining("Refused")) << c.file;
	}
}

// Kinds the engine's decoders give no image for, or would read wrong, are refused with a line that
// says why.
TEST(CImageManagerTest, KindsTheDecodersCannotReadAreRefusedSayingWhy)
{
	// Pairs a fixture with a phrase of the reason expected, so rewording a log message means
	// changing it here too.
	const std::pair<const char*, const char*> cases[] = {
		{"ppm-16bit.ppm", "16-bit samples"},
		{"pgm-16bit.pgm", "16-bit samples"},
		{"bmp-masks-565.bmp", "colour masks"},
		{"bmp-masks-555.bmp", "colour masks"},
		{"bmp-masks-alpha.bmp", "colour masks"},
		{"bmp-os2.bmp", "OS/2 bitmap header"},
		{"tga-mapped-rle.tga", "run-length coded colour-mapped or grey pixels"},
		{"jpeg-cmyk.jpg", "four colour channels (CMYK)"},
	};
	for (const auto& c : cases)
	{
		SVideoLogCapture log;
		EXPECT_FALSE(decodeImage(readFixture(c.first), c.first)) << c.first;
		EXPECT_GE(log.countContaining(c.second), 1u) << c.first;
		// The reason may turn up more than once, but the line naming the file must appear exactly
		// once.
		EXPECT_EQ(1u, log.countContaining((std::string("Refused image file ") + c.first).c_str())) << c.first;
	}
}
} // namespace
} // namespace fw

namespace fw
{
namespace
{
// Inputs the image fuzzer found, in its form: the first byte picks the extension, the rest is the
// file. Each once made the engine's decoder read or write outside its buffers, allocate gigabytes, or
// spin on a file that had ended.
TEST(CImageManagerTest, HostileFilesFoundByFuzzingAreRefused)
{
	// The order and the count of 8 belong to the format of the stored inputs: moving or adding a
	// name would send existing files to a different loader.
	static const char* const names[] = {"f.png", "f.jpg", "f.tga", "f.bmp", "f.pcx", "f.ppm", "f.wal", "f.bin"};
	for (int i = 1; i <= 15; ++i)
	{
		const std::string path = test::fixturePath("images/hostile/found" + std::to_string(i) + ".bin");
		std::ifstream in(path, std::ios::binary);
		// A missing file has to stop the test, since empty input would be refused as well and look
		// like a pass.
		ASSERT_TRUE(in) << path;
		// The extra parentheses around the first iterator keep this from being parsed as a
		// function declaration.
		const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		ASSERT_FALSE(input.empty());
		SVideoLogCapture quiet;
		// The cast matters where char is signed: a first byte of 0xFF would be -1 and index before
		// the array, while as u8 it is 255 % 8 = 7, the .bin name. The check for empty input above
		// protects both input[0] and substr(1).
		EXPECT_FALSE(imagetest::decodeImage(input.substr(1), names[static_cast<u8>(input[0]) % 8])) << path;
	}
}
} // namespace
} // namespace fw
