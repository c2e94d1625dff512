/*
 * Tests the textures made from images for a video driver, and the processors that cache them and
 * rebuild them when the driver changes. The first fixture calls createDeviceTexture directly on a
 * recording driver and checks padding, opacity bits, ownership and the size limit. The second puts
 * a content manager over files in memory, requests textures by name and posts the events for a
 * released and a created driver, first to the processors and then to the manager. Its tests then
 * look at which textures lost their engine texture, which got a new one, and whether the decoded
 * image came from the cache or was read again.
 */
#include "content/ContentTestSupport.h"
#include "content/ImageTestSupport.h"
#include "video/VideoTestSupport.h"

#include "content/CDeviceTexture.h"
#include "content/CImageProcessor.h"
#include "content/CTextureContent.h"
#include "content/CTextureProcessor.h"
#include "platform/CEventDevice.h"

#include <sys/stat.h>

namespace fw
{
namespace
{
// Asks the disk itself and not the file system in memory, because saved files go to a real
// temporary folder. A failing stat counts as a missing file.
bool fileExists(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0;
}

using imagetest::encodeImage;
using imagetest::makePatternImage;
using test::CRecordingVideoDriver;
using test::CTestTexture;
using test::SVideoLogCapture;

class DeviceTextureTest : public ::testing::Test
{
protected:
	DeviceTextureTest() { driver->makeTextures = true; }

	CRefHolder<CRecordingVideoDriver> driver = test::makeRecordingDriver();
	// Neither side is a power of two, so a padded texture gets spare columns on the right and
	// spare rows at the bottom.
	CRefHolder<CImage> image = makePatternImage(100, 60);
};

TEST_F(DeviceTextureTest, TheNullDriverMakesNone)
{
	// A driver that makes no texture, no driver at all and no image each give null, so callers
	// have one result to check for.
	driver->makeTextures = false;
	EXPECT_EQ(nullptr, createDeviceTexture(driver.get(), image.get()));
	EXPECT_EQ(nullptr, createDeviceTexture(nullptr, image.get()));
	EXPECT_EQ(nullptr, createDeviceTexture(driver.get(), nullptr));
}

TEST_F(DeviceTextureTest, PaddedToPowersOfTwoOnlyWhereTheDriverNeedsItAndNeverScaled)
{
	const CRefHolder<CDeviceTexture> padded = adoptRef(createDeviceTexture(driver.get(), image.get()));
	ASSERT_TRUE(padded);
	// Each side goes up to the next power of two, 100 to 128 and 60 to 64, while the original size
	// stays that of the picture.
	EXPECT_EQ(core::dimension2du(128, 64), padded->getSize());
	EXPECT_EQ(core::dimension2du(100, 60), padded->getOriginalSize());
	EXPECT_EQ(driver.get(), padded->getDriver());
	const CTestTexture* texels = static_cast<const CTestTexture*>(padded->getTexture());
	EXPECT_EQ(image->getPixel(99, 59), texels->getPixel(99, 59));
	EXPECT_EQ(image->getPixel(1, 0), texels->getPixel(1, 0));
	// The picture lies unscaled in the top left corner. The texels just past its last column and
	// row, and the far corner, are zero, which is transparent black.
	EXPECT_EQ(0u, texels->getPixel(100, 10).color);
	EXPECT_EQ(0u, texels->getPixel(10, 60).color);
	EXPECT_EQ(0u, texels->getPixel(127, 63).color);

	const CRefHolder<CTextureContent> content =
		adoptRef(new CTextureContent(ContentReference(), "x.png", padded.get()));
	// Picture pixels are divided by the padded size, not by the picture's: 99 / 128 is about 0.773
	// and 59 / 64 about 0.922.
	const core::vector2df corner = content->getTextureCoords(99.f, 59.f);
	EXPECT_FLOAT_EQ(99.f / 128.f, corner.X);
	EXPECT_FLOAT_EQ(59.f / 64.f, corner.Y);

	driver->nonPowerOfTwo = true;
	const CRefHolder<CDeviceTexture> exact = adoptRef(createDeviceTexture(driver.get(), image.get()));
	ASSERT_TRUE(exact);
	EXPECT_EQ(core::dimension2du(100, 60), exact->getSize());
	EXPECT_EQ(image->getPixel(99, 59), static_cast<const CTestTexture*>(exact->getTexture())->getPixel(99, 59));
	// The same content now divides by 100 instead of 128, so coordinates worked out earlier do not
	// fit after the texture is replaced.
	content->setTexture(exact.get());
	EXPECT_FLOAT_EQ(99.f / 100.f, content->getTextureCoords(99.f, 59.f).X);
}

TEST_F(DeviceTextureTest, OpacityIsAskedOfTheImageNotTheTexture)
{
	const CRefHolder<CDeviceTexture> texture = adoptRef(createDeviceTexture(driver.get(), image.get()));
	ASSERT_TRUE(texture);
	// The first column is transparent, the rest opaque.
	EXPECT_FALSE(texture->isPixelOpaque(0, 5));
	EXPECT_TRUE(texture->isPixelOpaque(1, 5));
	EXPECT_TRUE(texture->isPixelOpaque(99, 59));
	// Inside the padded texture, outside the image.
	EXPECT_FALSE(texture->isPixelOpaque(100, 5));
	EXPECT_FALSE(texture->isPixelOpaque(5, 60));
	// Coordinates are signed, so a point left of the picture or above it is simply a miss.
	EXPECT_FALSE(texture->isPixelOpaque(-1, 5));
	EXPECT_FALSE(texture->isPixelOpaque(5, -1));

	// This format stores no alpha, so the first column, transparent in the source, now counts as
	// opaque. The bounds still apply: x = 100 is outside.
	const CRefHolder<CImage> opaque = adoptRef(new CImage(ContentReference(), video::ECF_R8G8B8, image.get()));
	const CRefHolder<CDeviceTexture> withoutAlpha = adoptRef(createDeviceTexture(driver.get(), opaque.get()));
	EXPECT_TRUE(withoutAlpha->isPixelOpaque(0, 5));
	EXPECT_FALSE(withoutAlpha->isPixelOpaque(100, 5));
}

// The texture keeps one bit a pixel (none for a picture opaque everywhere): every pixel of images
// whose rows end inside a word, on a word's edge or span several words answers as its alpha against
// the threshold does, also where only the last pixel is transparent.
TEST_F(DeviceTextureTest, EveryPixelIsOpaqueExactlyWhenItsAlphaIsAboveTheHitThreshold)
{
	enum EAlphas
	{
		MIXED,
		OPAQUE,
		LAST_TRANSPARENT
	};
	struct SCase
	{
		video::ECOLOR_FORMAT format;
		u32 width, height;
		EAlphas alphas;
	};
	// Counted in words of 32 bits, a row of 32 fills one exactly, 33 and 37 run one and five bits
	// into a second, and 100 takes three full words and four bits of a fourth.
	const SCase cases[] = {
		{video::ECF_A8R8G8B8, 1, 1, MIXED},
		{video::ECF_A8R8G8B8, 37, 9, MIXED},
		{video::ECF_A8R8G8B8, 32, 4, MIXED},
		{video::ECF_A8R8G8B8, 100, 60, MIXED},
		{video::ECF_A1R5G5B5, 33, 7, MIXED},
		{video::ECF_R8G8B8, 37, 9, MIXED},
		{video::ECF_A8R8G8B8, 37, 9, OPAQUE},
		{video::ECF_A8R8G8B8, 37, 9, LAST_TRANSPARENT},
		{video::ECF_A1R5G5B5, 33, 7, OPAQUE},
		{video::ECF_A1R5G5B5, 33, 7, LAST_TRANSPARENT},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.format << " " << c.width << " x " << c.height << " alphas " << c.alphas);
		const CRefHolder<CImage> picture =
			adoptRef(new CImage(ContentReference(), c.format, core::dimension2du(c.width, c.height)));
		// Alphas around the threshold and far from it, in no order a row's layout would hide.
		const u32 mixed[] = {0, 255, CDeviceTexture::HIT_ALPHA_THRESHOLD, 21u, 128, 1, 19, 254};
		const u32 opaque[] = {255, 21u, 128, 254};
		for (u32 y = 0; y < c.height; ++y)
			for (u32 x = 0; x < c.width; ++x)
				picture->setPixel(x, y,
					video::SColor(c.alphas == MIXED ? mixed[(x * 3 + y * 5) % 8] : opaque[(x * 3 + y * 5) % 4], 90, 20,
						200));
		// No bits are kept for a picture that is opaque everywhere, so the search for a
		// transparent pixel has to reach the very last one, here (36, 8) in a 37 x 9 picture.
		if (c.alphas == LAST_TRANSPARENT)
			picture->setPixel(c.width - 1, c.height - 1, video::SColor(0, 90, 20, 200));
		const CRefHolder<CDeviceTexture> texture = adoptRef(createDeviceTexture(driver.get(), picture.get()));
		ASSERT_TRUE(texture);
		for (u32 y = 0; y < c.height; ++y)
			for (u32 x = 0; x < c.width; ++x)
			{
				// The alpha is read back from the picture because A1R5G5B5 keeps a single bit of
				// it, so a written 21 does not come back as 21. The comparison is strict: an alpha
				// equal to the threshold is not opaque.
				const bool expected = c.format == video::ECF_R8G8B8 ||
					picture->getPixel(x, y).getAlpha() > CDeviceTexture::HIT_ALPHA_THRESHOLD;
				ASSERT_EQ(expected, texture->isPixelOpaque(static_cast<s32>(x), static_cast<s32>(y)))
					<< "at " << x << ", " << y;
			}
		EXPECT_FALSE(texture->isPixelOpaque(static_cast<s32>(c.width), 0));
		EXPECT_FALSE(texture->isPixelOpaque(0, static_cast<s32>(c.height)));
	}
}

TEST_F(DeviceTextureTest, TheTextureIsHeldOnlyByWhoeverUsesIt)
{
	CRefHolder<CDeviceTexture> texture = adoptRef(createDeviceTexture(driver.get(), image.get()));
	ASSERT_TRUE(texture);
	// The driver keeps no texture, and the single reference to the engine texture is the device
	// texture's own. Dropping the device texture therefore frees the engine texture too.
	EXPECT_EQ(0u, driver->keptTextureCount());
	EXPECT_EQ(1, texture->getTexture()->getReferenceCount());
}

TEST_F(DeviceTextureTest, ImagesLargerThanTheDriversTexturesAreRefusedNotScaled)
{
	SVideoLogCapture log;
	// The limit is compared with the padded size. The picture is 60 high and its padded 64 would
	// fit, but its width of 100 becomes 128 and does not.
	driver->maxTextureSize = core::dimension2du(64, 64);
	EXPECT_EQ(nullptr, createDeviceTexture(driver.get(), image.get()));
	EXPECT_EQ(1u, log.countContaining("a 128 x 64 texture is larger than the driver's textures (64 x 64)"));
}

// A content manager over files in memory with the image and texture processors on a driver.
class TextureProcessorTest : public ::testing::Test
{
protected:
	TextureProcessorTest()
	{
		// Both drivers make textures because the tests rebuild contents of the first one on the
		// second.
		driver->makeTextures = true;
		secondDriver->makeTextures = true;
		// The two pictures differ in size so that their textures can be told apart. broken.png can
		// be opened but not decoded, which is another failure than a missing file.
		files->files["a.png"] = encodeImage(makePatternImage(6, 5).get(), "a.png");
		files->files["b.png"] = encodeImage(makePatternImage(3, 9).get(), "b.png");
		files->files["broken.png"] = "no image in here";
		factory = contenttest::makeTestFactory();
		processors = adoptRef(new CContentProcessorsManager(driver.get(), files.get(), factory.get()));
		// The processors manager registers both itself.
		EXPECT_NE(nullptr, processors->getProcessor(CONTENT_TYPE_TEXTURE));
		EXPECT_NE(nullptr, processors->getProcessor(CONTENT_TYPE_IMAGE));
		manager = adoptRef(new CContentManager(driver.get(), files.get(), processors.get()));
	}

	// Takes over the reference that getContent returns. Content of another type is dropped here,
	// so that its reference is not lost when null is returned.
	CRefHolder<CTextureContent> requestTexture(const char* name)
	{
		CContent* content = manager->getContent(CONTENT_TYPE_TEXTURE, name, false);
		CTextureContent* texture = dynamic_cast<CTextureContent*>(content);
		if (!texture && content)
			content->drop();
		return adoptRef(texture);
	}

	// The device's order: the processors manager first, then the content manager.
	void post(CEvent* event)
	{
		processors->routeEvent(ROUTE_SELF_DOWN, event);
		manager->routeEvent(ROUTE_SELF_DOWN, event);
	}
	// The release is posted before the creation, as the contents must let go of the old driver's
	// textures before they get new ones. The temporary holders keep each event alive until its
	// post returns.
	void recreateDriver(video::IVideoDriver* next)
	{
		post(adoptRef(new CEventDeviceVideoDriverReleased).get());
		post(adoptRef(new CEventDeviceVideoDriverCreated(next)).get());
	}

	// Looks into the cache without loading anything, so null means that the image is not held
	// there. Unlike a result of getContent, this one is not dropped by the callers.
	CContent* cachedImage(const char* name)
	{
		return manager->findContent(CONTENT_TYPE_IMAGE, ContentReference(manager.get(), name));
	}

	// Members are destroyed from the bottom up, so the manager and the processors go before the
	// files and drivers they were given.
	CRefHolder<CRecordingVideoDriver> driver = test::makeRecordingDriver();
	CRefHolder<CRecordingVideoDriver> secondDriver = test::makeRecordingDriver();
	CRefHolder<contenttest::CMemoryFileSystem> files = adoptRef(new contenttest::CMemoryFileSystem);
	CRefHolder<CNodeFactory> factory;
	CRefHolder<CContentProcessorsManager> processors;
	CRefHolder<CContentManager> manager;
};

TEST_F(TextureProcessorTest, RequestsForOneNameShareOneTextureAndOneDecodedImage)
{
	SVideoLogCapture log;
	const CRefHolder<CTextureContent> first = requestTexture("a.png");
	const CRefHolder<CTextureContent> second = requestTexture("a.png");
	ASSERT_TRUE(first);
	EXPECT_EQ(first, second);
	// Two holders here and one reference in the cache make three.
	EXPECT_EQ(3, first->getReferenceCount());
	EXPECT_STREQ("a.png", first->getFileName().c_str());
	EXPECT_EQ(core::dimension2du(6, 5), first->getOriginalSize());
	// Both sides are padded to powers of two: 6 and 5 each become 8.
	EXPECT_EQ(core::dimension2du(8, 8), first->getSize());
	EXPECT_EQ(1u, log.countContaining("Loaded image | a.png"));
	EXPECT_EQ(1u, log.countContaining("Loaded texture | a.png"));
	EXPECT_NE(nullptr, cachedImage("a.png"));
	EXPECT_NE(nullptr, first->getEngineTexture());

	// The image request goes through the cache.
	CContent* image = manager->getContent(CONTENT_TYPE_IMAGE, "a.png", false);
	// The request returns the very object that loading the texture left in the cache, with a
	// reference that has to be dropped by hand.
	EXPECT_EQ(cachedImage("a.png"), image);
	image->drop();
	EXPECT_EQ(1u, log.countContaining("Loaded image"));
}

TEST_F(TextureProcessorTest, FailedLoadsCacheNothing)
{
	SVideoLogCapture log;
	EXPECT_FALSE(requestTexture("missing.png"));
	EXPECT_FALSE(requestTexture("broken.png"));
	EXPECT_EQ(1u, log.countContaining("Can't load image | broken.png"));
	// The failure is not remembered: the second request tries the file again and logs a second
	// line.
	EXPECT_FALSE(requestTexture("broken.png"));
	EXPECT_EQ(2u, log.countContaining("Can't load image | broken.png"));

	// The driver makes no texture: nothing logged by the texture processor, nothing cached.
	driver->makeTextures = false;
	EXPECT_FALSE(requestTexture("b.png"));
	EXPECT_EQ(0u, log.countContaining("Loaded texture"));
	EXPECT_EQ(nullptr, manager->findContent(CONTENT_TYPE_TEXTURE, ContentReference(manager.get(), "b.png")));
}

TEST_F(TextureProcessorTest, TexturesAreReleasedAndRebuiltWithTheDriver)
{
	const CRefHolder<CTextureContent> a = requestTexture("a.png");
	const CRefHolder<CTextureContent> b = requestTexture("b.png");
	ASSERT_TRUE(a && b);
	EXPECT_EQ(driver.get(), a->getTexture()->getDriver());

	post(adoptRef(new CEventDeviceVideoDriverReleased).get());
	// The contents themselves stay valid and keep their identity; only the textures inside them
	// go, so holders need not request them again.
	EXPECT_EQ(nullptr, a->getTexture());
	EXPECT_EQ(nullptr, b->getEngineTexture());

	post(adoptRef(new CEventDeviceVideoDriverCreated(secondDriver.get())).get());
	ASSERT_NE(nullptr, a->getTexture());
	ASSERT_NE(nullptr, b->getTexture());
	EXPECT_EQ(secondDriver.get(), a->getTexture()->getDriver());
	EXPECT_EQ(secondDriver.get(), b->getTexture()->getDriver());
	EXPECT_EQ(core::dimension2du(3, 9), b->getOriginalSize());
	// The same pixels as before.
	const CRefHolder<CImage> source = makePatternImage(6, 5);
	// The pattern depends only on its size, so a newly made one can stand for the original. (5, 4)
	// is the last pixel of the 6 x 5 picture.
	EXPECT_EQ(source->getPixel(5, 4), static_cast<CTestTexture*>(a->getEngineTexture())->getPixel(5, 4));
}

TEST_F(TextureProcessorTest, ARebuildReadsAnImageTheCacheReleasedAgain)
{
	const CRefHolder<CTextureContent> a = requestTexture("a.png");
	ASSERT_TRUE(a);
	// Nobody outside the cache holds the decoded image, so it goes, while the texture stays
	// because the test holds it.
	manager->releaseUnused();
	EXPECT_EQ(nullptr, cachedImage("a.png"));

	// Capturing starts after the first load, so the single line counted below belongs to the
	// rebuild.
	SVideoLogCapture log;
	recreateDriver(secondDriver.get());
	EXPECT_EQ(1u, log.countContaining("Loaded image | a.png"));
	EXPECT_NE(nullptr, a->getTexture());
	EXPECT_NE(nullptr, cachedImage("a.png"));
}

TEST_F(TextureProcessorTest, ATextureWhoseFileIsGoneStaysWithoutWhileTheOthersAreRebuilt)
{
	const CRefHolder<CTextureContent> a = requestTexture("a.png");
	const CRefHolder<CTextureContent> b = requestTexture("b.png");
	manager->releaseUnused();
	// The cache was emptied of unused images just before; with the decoded image still there, the
	// rebuild could do without the file.
	files->files.erase("a.png");

	recreateDriver(secondDriver.get());
	EXPECT_EQ(nullptr, a->getTexture());
	EXPECT_NE(nullptr, b->getTexture());
}

TEST_F(TextureProcessorTest, ATextureNoLongerCachedDoesNotOutliveItsDriver)
{
	const CRefHolder<CTextureContent> kept = requestTexture("a.png");
	ASSERT_TRUE(kept && kept->getTexture());
	// Takes away the cache's reference and leaves only the one held by the test.
	manager->removeContent(kept.get());
	EXPECT_EQ(1, kept->getReferenceCount());
	// A reference to the engine texture shows when it goes.
	const CRefHolder<video::ITexture> engineTexture(kept->getEngineTexture());

	post(adoptRef(new CEventDeviceVideoDriverReleased).get());
	EXPECT_EQ(nullptr, kept->getTexture());
	EXPECT_EQ(1, engineTexture->getReferenceCount());

	// Its content manager may be gone by now: it is not rebuilt, and draws without a texture.
	post(adoptRef(new CEventDeviceVideoDriverCreated(secondDriver.get())).get());
	EXPECT_EQ(nullptr, kept->getTexture());
}

TEST_F(TextureProcessorTest, OnlyTheDriverThatGoesLosesItsTextures)
{
	const CRefHolder<CTextureContent> a = requestTexture("a.png");
	const CRefHolder<CImage> image = makePatternImage(4, 4);
	const CRefHolder<CDeviceTexture> other = adoptRef(createDeviceTexture(secondDriver.get(), image.get()));
	const CRefHolder<CTextureContent> elsewhere =
		adoptRef(new CTextureContent(ContentReference(), "other", other.get()));

	// The choice goes by the driver of each texture, not by a manager: the content made by hand on
	// the second driver belongs to no manager and keeps its texture.
	CTextureContent::releaseDeviceTextures(driver.get());
	EXPECT_EQ(nullptr, a->getTexture());
	EXPECT_EQ(other.get(), elsewhere->getTexture());
}

TEST_F(TextureProcessorTest, TexturesAreNotSaved)
{
	const CRefHolder<CTextureContent> a = requestTexture("a.png");
	test::CTempFolder folder;
	const std::string path = folder.path() + "/a.png";
	EXPECT_FALSE(manager->saveContent(CONTENT_TYPE_TEXTURE, a.get(), path.c_str(), nullptr));
	EXPECT_FALSE(fileExists(path));

	// Images are, with the quality pointer passed on.
	CContent* image = manager->getContent(CONTENT_TYPE_IMAGE, "a.png", false);
	// The parameter is a pointer to non-const data, hence the cast.
	const u32 quality = 50;
	const std::string jpeg = folder.path() + "/a.jpg";
	EXPECT_TRUE(manager->saveContent(CONTENT_TYPE_IMAGE, image, jpeg.c_str(), const_cast<u32*>(&quality)));
	EXPECT_TRUE(fileExists(jpeg));
	// A name ending in .pcx is refused, and so is a texture content handed over under the image
	// type: saving reports failure in both cases.
	EXPECT_FALSE(manager->saveContent(CONTENT_TYPE_IMAGE, image, (folder.path() + "/a.pcx").c_str(), nullptr));
	EXPECT_FALSE(manager->saveContent(CONTENT_TYPE_IMAGE, a.get(), (folder.path() + "/b.png").c_str(), nullptr));
	image->drop();
}
} // namespace
} // namespace fw
