// The 2D video layer on the engine's OpenGL driver in a real window: blended pixels of both 2D
// materials, the pixel grid of the 2D mode, fans drawn through the batch, and textures that come
// back after the driver is re-created. Frames are read from the back buffer before the swap.

#include "WindowTestSupport.h"

#include "content/CContentManager.h"
#include "content/CContentProcessorsManager.h"
#include "content/CDeviceTexture.h"
#include "content/CImage.h"
#include "content/CImageProcessor.h"
#include "content/CTextureContent.h"
#include "content/CTextureProcessor.h"
#include "content/ContentTestSupport.h"
#include "content/ImageTestSupport.h"
#include "content/video/CQuadBatch.h"
#include "content/video/CVideoDriver2D.h"
#include "platform/CEventDevice.h"

#include <GL/gl.h>

#include <cstdlib>

using namespace fw;
using namespace fw::wintest;

namespace
{
// The frames are cleared to this colour and blend() mixes with it, so expected values and drawn
// pixels share one source. Its channels differ from each other, so a swapped channel shows up in a
// comparison.
const video::SColor BACKGROUND(255, 40, 80, 120);

// All texels are alike, so neither filtering nor the exact texture coordinates can change the
// sampled colour, and a test on such an image sees blending and geometry alone.
CRefHolder<CImage> uniformImage(video::SColor color, u32 width = 8, u32 height = 8)
{
	CRefHolder<CImage> image =
		adoptRef(new CImage(ContentReference(), video::ECF_A8R8G8B8, core::dimension2du(width, height)));
	image->fill(color);
	return image;
}

// Depth test and depth writes are off, so overlapping quads are decided by drawing order and not
// by depth, and without culling the winding of the corners does not matter. Filtering starts at
// nearest; a test that needs more sets it on the returned copy.
video2d::SMaterial spriteMaterial(video2d::ITextureContent* texture, u32 type)
{
	video2d::SMaterial material;
	material.MaterialType = type;
	material.UsedLayers = 1;
	material.TextureLayer[0].Texture = texture;
	material.TextureLayer[0].BilinearFilter = 0;
	material.Lighting = 0;
	material.ZBuffer = 0;
	material.ZWriteEnable = 0;
	material.BackfaceCulling = 0;
	return material;
}

// Corners run top left, top right, bottom right, bottom left and span the whole texture. With x =
// 10 and size = 20 the pixels 10 to 29 are covered. The quad refers to the material by pointer, so
// the material has to live until the batch has drawn it.
SQuad quad(const video2d::SMaterial* material, f32 x, f32 y, f32 size, video::SColor color, f32 depth = 0.f)
{
	SQuad result;
	result.Material = material;
	result.Vertices[0] = video2d::S2DVertex(x, y, depth, color, 0.f, 0.f);
	result.Vertices[1] = video2d::S2DVertex(x + size, y, depth, color, 1.f, 0.f);
	result.Vertices[2] = video2d::S2DVertex(x + size, y + size, depth, color, 1.f, 1.f);
	result.Vertices[3] = video2d::S2DVertex(x, y + size, depth, color, 0.f, 1.f);
	return result;
}

// The sum is taken in 32 bits before it is narrowed: 100 + 200 gives 300 and is held at 255, where
// a plain cast would wrap to 44.
u8 clampAdd(u32 a, u32 b)
{
	return static_cast<u8>(a + b > 255 ? 255 : a + b);
}

// source x alpha + background x (1 - alpha), per channel.
video::SColor blend(u32 red, u32 green, u32 blue, f32 alpha)
{
	// Adding 0.5 before the cast rounds to the nearest integer. Red 200 over the background's 40
	// at alpha 128/255 is 100.39 + 19.92 = 120.31, which becomes 120.
	const auto mix = [alpha](u32 source, u32 target)
	{ return static_cast<u32>(source * alpha + target * (1.f - alpha) + 0.5f); };
	return video::SColor(255, mix(red, BACKGROUND.getRed()), mix(green, BACKGROUND.getGreen()),
		mix(blue, BACKGROUND.getBlue()));
}

// Makes each new driver refuse textures whose sides are not powers of two, before anything builds
// textures on it.
class CPowerOfTwoOnly : public CEventReceiver
{
public:
	// The mask limits the receiver to device events, the category in which a new driver is
	// announced.
	CPowerOfTwoOnly() { setEventMask(EVENT_CATEGORY_DEVICE); }
	bool onEvent(CEvent* event) override
	{
		if (event->getTypeId() == CEventDeviceVideoDriverCreated::TypeId)
		{
			video::IVideoDriver* driver = static_cast<CEventDeviceVideoDriverCreated*>(event)->getDriver();
			// The flag is true to disable. This has to happen while the driver is still new,
			// because textures uploaded earlier would already have their unpadded size.
			driver->disableFeature(video::EVDF_TEXTURE_NPOT, true);
		}
		// The event is left unhandled, since the processors and the content manager need the same
		// event to rebuild on the new driver.
		return false;
	}
};

class Video2DWindowTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The display is opened just to probe for one, so that a missing X server ends in a clear
		// message before the device is created. A fatal failure in SetUp also keeps the test body
		// from running.
		Display* display = XOpenDisplay(nullptr);
		ASSERT_NE(nullptr, display) << "no X display: run the window tests under xvfb-run";
		XCloseDisplay(display);
		device = adoptRef(new CWindowDevice(openGLParameters()));
		ASSERT_NE(nullptr, device->getVideoDriver());
		ASSERT_EQ(video::EDT_OPENGL, device->getVideoDriver()->getDriverType());
	}

	video::IVideoDriver* driver() const { return device->getVideoDriver(); }

	// The local holder drops its reference on return, leaving the content to keep the device
	// texture alive. The check is an EXPECT because gtest's fatal assertions can be used only in
	// functions returning void.
	CRefHolder<CTextureContent> textureOf(const CRefHolder<CImage>& image)
	{
		const CRefHolder<CDeviceTexture> texture = adoptRef(createDeviceTexture(driver(), image.get()));
		EXPECT_TRUE(texture);
		return adoptRef(new CTextureContent(ContentReference(), "uniform", texture.get()));
	}

	CRefHolder<CWindowDevice> device;
};

TEST_F(Video2DWindowTest, TwoDRenderersFollowTheEnginesOwnOnOpenGL)
{
	ASSERT_NE(nullptr, video2d::CVideoDriver2D::get(driver()));
	// The count is exact, so a renderer registered twice or not at all fails here. The material
	// types used below are indexes into this same list, which is why the names are looked up by
	// them.
	EXPECT_EQ(26u, driver()->getMaterialRendererCount());
	EXPECT_STREQ("2D modulate", driver()->getMaterialRendererName(video2d::MATERIAL_2D_MODULATE));
	EXPECT_STREQ("2D add", driver()->getMaterialRendererName(video2d::MATERIAL_2D_ADD));
}

TEST_F(Video2DWindowTest, BothMaterialsBlendOverTheBackground)
{
	const video::SColor texel(255, 200, 100, 50);
	// Same colour channels as the opaque texel, so a difference between the two textures' results
	// comes from alpha alone.
	const video::SColor halfTexel(128, 200, 100, 50);
	const CRefHolder<CTextureContent> opaque = textureOf(uniformImage(texel));
	const CRefHolder<CTextureContent> half = textureOf(uniformImage(halfTexel));
	const video2d::SMaterial modulateOpaque = spriteMaterial(opaque.get(), video2d::MATERIAL_2D_MODULATE);
	const video2d::SMaterial modulateHalf = spriteMaterial(half.get(), video2d::MATERIAL_2D_MODULATE);
	const video2d::SMaterial addOpaque = spriteMaterial(opaque.get(), video2d::MATERIAL_2D_ADD);
	const video2d::SMaterial addHalf = spriteMaterial(half.get(), video2d::MATERIAL_2D_ADD);

	struct SCase
	{
		const char* name;
		const video2d::SMaterial* material;
		video::SColor vertex;
		video::SColor expected;
	};
	const f32 halfAlpha = 128.f / 255.f;
	// Texture and vertex alpha multiply: 0.502 x 0.251 is about 0.126, so red 200 over 40 ends
	// near 60.
	const f32 quarterAlpha = halfAlpha * (64.f / 255.f);
	// Modulate multiplies texel and vertex channels: green 100 x 128 / 255 gives 50. Add sums
	// them, 200 + 30 = 230, and holds the sum at 255. In both materials the alphas multiply and
	// the result is then blended over the background. White is therefore the neutral vertex colour
	// for modulate and black for add.
	const SCase cases[] = {
		{"modulate, opaque", &modulateOpaque, video::SColor(255, 255, 255, 255), texel},
		{"modulate, tinted", &modulateOpaque, video::SColor(255, 255, 128, 0),
			video::SColor(255, 200, (100 * 128 + 127) / 255, 0)},
		{"modulate, half-transparent vertex", &modulateOpaque, video::SColor(128, 255, 255, 255),
			blend(200, 100, 50, halfAlpha)},
		{"modulate, half-transparent texture", &modulateHalf, video::SColor(255, 255, 255, 255),
			blend(200, 100, 50, halfAlpha)},
		{"modulate, both alphas multiply", &modulateHalf, video::SColor(64, 255, 255, 255),
			blend(200, 100, 50, quarterAlpha)},
		{"add, opaque", &addOpaque, video::SColor(255, 30, 100, 180), video::SColor(255, 230, 200, 230)},
		{"add, black vertex keeps the texture", &addOpaque, video::SColor(255, 0, 0, 0), texel},
		{"add, clamped", &addOpaque, video::SColor(255, 100, 200, 250),
			video::SColor(255, 255, clampAdd(100, 200), 255)},
		{"add, half-transparent texture", &addHalf, video::SColor(255, 30, 100, 180), blend(230, 200, 230, halfAlpha)},
		{"add, tinted half-transparent vertex", &addOpaque, video::SColor(128, 50, 0, 0),
			blend(250, 100, 50, halfAlpha)},
	};

	CQuadBatch* batch = getQuadBatch(driver());
	ASSERT_NE(nullptr, batch);
	ASSERT_TRUE(driver()->beginScene(true, true, BACKGROUND));
	// Nothing has been queued by this test yet; a flush outside begin and end must leave the batch
	// usable for the quads that follow.
	batch->flush();
	batch->begin();
	// Quads are 20 wide at a step of 40, leaving a gap between neighbours. Case 0 covers x 20 to
	// 39 and is sampled at 30; case 9 starts at 380 and is sampled at 390. Neighbouring cases
	// often change material, so the batch must keep each quad with its own.
	for (u32 i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
		batch->addQuad(quad(cases[i].material, 20.f + 40.f * i, 20.f, 20.f, cases[i].vertex));
	batch->end();
	for (u32 i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
		EXPECT_TRUE(near(cases[i].expected, readPixel(driver(), 30 + 40 * i, 30))) << cases[i].name;
	EXPECT_TRUE(near(BACKGROUND, readPixel(driver(), 5, 5)));
	driver()->endScene();
}

TEST_F(Video2DWindowTest, TwoDModeIsTheWindowsPixelGridWithYDown)
{
	// Under modulate a white texture yields the vertex colour itself, so the quads below need no
	// picture of their own.
	const CRefHolder<CTextureContent> white = textureOf(uniformImage(video::SColor(255, 255, 255, 255)));
	const video2d::SMaterial material = spriteMaterial(white.get(), video2d::MATERIAL_2D_MODULATE);
	const video::SColor red(255, 255, 0, 0);
	const video::SColor green(255, 0, 255, 0);

	CQuadBatch* batch = getQuadBatch(driver());
	ASSERT_TRUE(driver()->beginScene(true, true, BACKGROUND));
	batch->begin();
	batch->addQuad(quad(&material, 10.f, 10.f, 20.f, red));
	// Depths at both ends of the range are inside it.
	batch->addQuad(quad(&material, 100.f, 700.f, 10.f, green, 9999.f));
	batch->addQuad(quad(&material, 1000.f, 50.f, 10.f, green, -9999.f));
	batch->end();

	// The quad covers 10 to 29 on both axes. Its first and last pixels must be red and the
	// neighbours just outside, 9 and 30, must not, so a shift of one pixel in either direction
	// fails.
	EXPECT_TRUE(near(red, readPixel(driver(), 10, 10)));
	EXPECT_TRUE(near(red, readPixel(driver(), 29, 29)));
	EXPECT_TRUE(near(BACKGROUND, readPixel(driver(), 9, 10)));
	EXPECT_TRUE(near(BACKGROUND, readPixel(driver(), 10, 9)));
	EXPECT_TRUE(near(BACKGROUND, readPixel(driver(), 30, 29)));
	EXPECT_TRUE(near(BACKGROUND, readPixel(driver(), 29, 30)));
	// A point far down the window: with the y axis flipped the quad would land near the top and
	// this pixel would stay background.
	EXPECT_TRUE(near(green, readPixel(driver(), 105, 705)));
	EXPECT_TRUE(near(green, readPixel(driver(), 1005, 55)));
	driver()->endScene();
}

TEST_F(Video2DWindowTest, FansAndMeshBuffersAreDrawnWithIndexLists)
{
	const CRefHolder<CTextureContent> white = textureOf(uniformImage(video::SColor(255, 255, 255, 255)));
	const video::SColor blue(255, 0, 0, 255);
	const CRefHolder<video2d::CMeshBuffer> fan = adoptRef(new video2d::CMeshBuffer);
	fan->Material = spriteMaterial(white.get(), video2d::MATERIAL_2D_MODULATE);
	fan->PrimitiveType = irr::scene::EPT_TRIANGLE_FAN;
	// The centre comes first, then the four corners of the square from 150 to 250, then the first
	// corner again to close it. Six vertices make 6 - 2 = 4 triangles, the count set below.
	const f32 corners[][2] = {{200, 200}, {150, 150}, {250, 150}, {250, 250}, {150, 250}, {150, 150}};
	for (const auto& corner : corners)
		fan->Vertices.push_back(video2d::S2DVertex(corner[0], corner[1], 0.f, blue, 0.5f, 0.5f));
	fan->PrimitiveCount = 4;

	CQuadBatch* batch = getQuadBatch(driver());
	ASSERT_TRUE(driver()->beginScene(true, true, BACKGROUND));
	batch->begin();
	batch->addMeshBuffer(fan.get());
	// The same fan again puts two meshes into one batch. The colour is opaque, so the second pass
	// leaves the same pixels.
	batch->addMeshBuffer(fan.get());
	batch->end();
	// This point lies in the fourth triangle, the one that needs the repeated corner; a fan cut
	// one triangle short would leave it background.
	EXPECT_TRUE(near(blue, readPixel(driver(), 160, 200)));
	EXPECT_TRUE(near(blue, readPixel(driver(), 240, 240)));
	EXPECT_TRUE(near(BACKGROUND, readPixel(driver(), 260, 200)));
	driver()->endScene();
}

TEST_F(Video2DWindowTest, TexturesDrawTheSamePixelsAfterTheDriverIsRecreated)
{
	// Files in memory, the processors and the content manager at the device's priorities.
	const CRefHolder<contenttest::CMemoryFileSystem> files = adoptRef(new contenttest::CMemoryFileSystem);
	const CRefHolder<CImage> picture = imagetest::makePatternImage(100, 60);
	files->files["picture.png"] = imagetest::encodeImage(picture.get(), "picture.png");
	const CRefHolder<CNodeFactory> factory = contenttest::makeTestFactory();
	const CRefHolder<CContentProcessorsManager> processors =
		adoptRef(new CContentProcessorsManager(driver(), files.get(), factory.get()));
	const CRefHolder<CContentManager> manager = adoptRef(new CContentManager(driver(), files.get(), processors.get()));
	// Both managers listen to the device so that they learn of a replaced driver; without that the
	// texture could not come back after reinitialize().
	device->addEventReceiver(processors.get(), CDeviceStub::PROCESSORS_MANAGER_PRIORITY);
	device->addEventReceiver(manager.get(), 1);

	CContent* content = manager->getContent(CONTENT_TYPE_TEXTURE, "picture.png", false);
	// The holder takes over the reference that getContent() returned. Content of another type
	// makes the cast null, and the assertion below stops the test.
	const CRefHolder<CTextureContent> texture = adoptRef(dynamic_cast<CTextureContent*>(content));
	ASSERT_TRUE(texture);
	// The material refers to the content and not to an engine texture, so it stays usable when the
	// content gets a new texture from another driver.
	video2d::SMaterial material = spriteMaterial(texture.get(), video2d::MATERIAL_2D_MODULATE);

	// The image drawn 1:1, each pixel sampled at its centre.
	const auto draw = [&](std::vector<video::SColor>& seen)
	{
		// The batch is fetched on each call because the driver, and its batch with it, may have
		// been replaced since the last one.
		CQuadBatch* batch = getQuadBatch(driver());
		ASSERT_TRUE(driver()->beginScene(true, true, BACKGROUND));
		batch->begin();
		// Where the image ends within the texture, asked anew for each drawing. It is (1, 1) for a
		// 100 x 60 texture, but 100/128 = 0.78 and 60/64 = 0.94 once the texture is padded to 128
		// x 64.
		const core::vector2df end = texture->getTextureCoords(100.f, 60.f);
		batch->addTexturedQuad(&material, core::vector2df(300, 300), core::vector2df(400, 300),
			core::vector2df(400, 360), core::vector2df(300, 360), core::vector2df(0.f, 0.f),
			core::vector2df(end.X, 0.f), end, core::vector2df(0.f, end.Y), 0.f, video::SColor(0xFFFFFFFF));
		batch->end();
		seen.clear();
		for (u32 y = 0; y < 60; y += 11)
			for (u32 x = 0; x < 100; x += 13)
				seen.push_back(readPixel(driver(), 300 + x, 300 + y));
		driver()->endScene();
	};

	std::vector<video::SColor> before;
	draw(before);
	// Walks the samples in the order draw() stored them, so the loops here must keep the same
	// steps of 11 and 13.
	u32 index = 0;
	for (u32 y = 0; y < 60; y += 11)
		for (u32 x = 0; x < 100; x += 13, ++index)
		{
			const video::SColor source = picture->getPixel(x, y);
			// A fully transparent pixel lets the background through; others are compared with
			// their own colour, unblended.
			const video::SColor expected = source.getAlpha() ? source : BACKGROUND;
			EXPECT_TRUE(near(expected, before[index])) << x << "," << y;
		}

	// A new driver: the same content draws the same pixels.
	ASSERT_TRUE(device->reinitialize(openGLParameters()));
	ASSERT_NE(nullptr, texture->getTexture());
	// driver() now returns the new driver, so this shows that the texture was rebuilt and is not a
	// leftover of the old one.
	EXPECT_EQ(driver(), texture->getTexture()->getDriver());
	EXPECT_EQ(core::dimension2du(100, 60), texture->getSize());
	std::vector<video::SColor> after;
	draw(after);
	// Compared exactly, without the tolerance of near(): the same image on the same kind of driver
	// has to repeat itself.
	EXPECT_EQ(before, after);

	// Once more, on a driver that takes only powers of two: the texture is padded and the
	// coordinates follow its new size.
	const CRefHolder<CPowerOfTwoOnly> powerOfTwo = adoptRef(new CPowerOfTwoOnly);
	// One below the processors manager's priority, so that the feature is switched off before that
	// manager sees the new driver.
	device->addEventReceiver(powerOfTwo.get(), CDeviceStub::PROCESSORS_MANAGER_PRIORITY - 1);
	ASSERT_TRUE(device->reinitialize(openGLParameters()));
	ASSERT_NE(nullptr, texture->getTexture());
	// Each side grows to the next power of two, 100 to 128 and 60 to 64, while the original size
	// keeps the image's own.
	EXPECT_EQ(core::dimension2du(128, 64), texture->getSize());
	EXPECT_EQ(core::dimension2du(100, 60), texture->getOriginalSize());
	draw(after);
	EXPECT_EQ(before, after);

	// The device belongs to the fixture and outlives these local holders, so the receivers are
	// taken off before the test ends.
	device->removeEventReceiver(powerOfTwo.get());
	device->removeEventReceiver(manager.get());
	device->removeEventReceiver(processors.get());
}

// A texture content holding an engine texture the test made itself.
struct SEngineTextureContent : video2d::ITextureContent
{
	video::ITexture* getEngineTexture() const override { return texture; }
	// Not owned: whoever sets it keeps the texture alive while the content is in use.
	video::ITexture* texture = nullptr;
};

// Colours and alpha that change from texel to texel, so that any difference in sampling, filtering
// or mipmaps shows in the drawn pixels.
// With white, only the alpha changes (as on a font's page).
CRefHolder<CImage> busyImage(video::ECOLOR_FORMAT format, u32 width, u32 height, bool white = false)
{
	CRefHolder<CImage> image = adoptRef(new CImage(ContentReference(), format, core::dimension2du(width, height)));
	// The factors make neighbouring texels differ and the mask wraps each value into a byte. Texel
	// (3, 2) has alpha 111 + 22 = 133, red 39, green 58 and blue (3 ^ 2) x 7 = 7.
	for (u32 y = 0; y < height; ++y)
		for (u32 x = 0; x < width; ++x)
			image->setPixel(x, y,
				white
					? video::SColor((x * 37 + y * 11) & 0xFF, 255, 255, 255)
					: video::SColor((x * 37 + y * 11) & 0xFF, (x * 13) & 0xFF, (y * 29) & 0xFF, ((x ^ y) * 7) & 0xFF));
	return image;
}

TEST_F(Video2DWindowTest, TexturesWithoutTheEnginesImageCopyDrawTheEnginesPixels)
{
	struct SCase
	{
		const char* name;
		video::ECOLOR_FORMAT format;
		u32 width, height;
		// The drawn quad's side against the image's.
		f32 scale;
		bool bilinear, trilinear;
		// Defaults for the two last fields let most rows stop after the filters; a row that sets
		// the material has to give this one too.
		bool white = false;
		u32 material = video2d::MATERIAL_2D_MODULATE;
	};
	const SCase cases[] = {
		{"one to one", video::ECF_A8R8G8B8, 100, 60, 1.f, false, false},
		{"one to one, filtered", video::ECF_A8R8G8B8, 100, 60, 1.f, true, false},
		{"magnified", video::ECF_A8R8G8B8, 37, 23, 3.5f, true, false},
		// Smaller than the image: the mipmaps the driver made from the upload are sampled.
		{"minified", video::ECF_A8R8G8B8, 256, 200, 0.3f, true, false},
		{"minified, trilinear", video::ECF_A8R8G8B8, 256, 200, 0.45f, false, true},
		{"minified, nearest", video::ECF_A8R8G8B8, 256, 200, 0.3f, false, false},
		{"no alpha, converted", video::ECF_R8G8B8, 90, 70, 0.7f, true, false},
		{"added", video::ECF_A8R8G8B8, 100, 60, 1.f, true, false, false, video2d::MATERIAL_2D_ADD},
		// White with its alpha only, as a font's page.
		{"white, one to one", video::ECF_A8R8G8B8, 100, 60, 1.f, false, false, true},
		{"white, magnified", video::ECF_A8R8G8B8, 37, 23, 3.5f, true, false, true},
		{"white, minified", video::ECF_A8R8G8B8, 256, 200, 0.3f, true, false, true},
		{"white, minified, trilinear", video::ECF_A8R8G8B8, 256, 200, 0.45f, false, true, true},
		{"white, added", video::ECF_A8R8G8B8, 100, 60, 0.8f, true, false, true, video2d::MATERIAL_2D_ADD},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		const CRefHolder<CImage> image = busyImage(c.format, c.width, c.height, c.white);
		const CRefHolder<CDeviceTexture> lean = adoptRef(createDeviceTexture(driver(), image.get()));
		ASSERT_TRUE(lean);
		// The engine keeps no more than a one-pixel stand-in; the sizes are the image's.
		EXPECT_EQ(core::dimension2du(1, 1), lean->getTexture()->getSize());
		EXPECT_EQ(core::dimension2du(c.width, c.height), lean->getSize());
		EXPECT_EQ(core::dimension2du(c.width, c.height), lean->getOriginalSize());
		const CRefHolder<CTextureContent> leanContent =
			adoptRef(new CTextureContent(ContentReference(), "lean", lean.get()));

		// The engine's own texture of the same image, with its copy.
		video::ITexture* made = driver()->addTexture("engine", image->getEngineImage());
		ASSERT_NE(nullptr, made);
		// The holder takes its own reference before removeTexture() drops the driver's; in the
		// other order the texture would be destroyed. It then lives until the end of this case.
		const CRefHolder<video::ITexture> engine(made);
		driver()->removeTexture(made);
		// Had the engine resized the image, the two drawings would sample different texels and the
		// comparison would mean nothing.
		ASSERT_EQ(core::dimension2du(c.width, c.height), engine->getSize());
		SEngineTextureContent engineContent;
		engineContent.texture = engine.get();

		const f32 width = c.width * c.scale, height = c.height * c.scale;
		const auto draw = [&](video2d::ITextureContent* texture)
		{
			video2d::SMaterial material = spriteMaterial(texture, c.material);
			material.TextureLayer[0].BilinearFilter = c.bilinear;
			material.TextureLayer[0].TrilinearFilter = c.trilinear;
			std::vector<video::SColor> frame;
			// A lambda that returns a value cannot use a fatal assertion, so failure is reported
			// as an empty frame and caught by the check after both drawings.
			if (!driver()->beginScene(true, true, BACKGROUND))
				return frame;
			CQuadBatch* batch = getQuadBatch(driver());
			batch->begin();
			// Tinted and partly transparent, so vertex colour and blending take part in the
			// comparison as well as sampling.
			batch->addTexturedQuad(&material, core::vector2df(10.f, 10.f), core::vector2df(10.f + width, 10.f),
				core::vector2df(10.f + width, 10.f + height), core::vector2df(10.f, 10.f + height),
				core::vector2df(0.f, 0.f), core::vector2df(1.f, 0.f), core::vector2df(1.f, 1.f),
				core::vector2df(0.f, 1.f), 0.f, video::SColor(230, 90, 160, 40));
			batch->end();
			const core::dimension2du screen = driver()->getScreenSize();
			frame = readFrame(static_cast<s32>(screen.Width), static_cast<s32>(screen.Height));
			driver()->endScene();
			return frame;
		};
		const std::vector<video::SColor> expected = draw(&engineContent);
		const std::vector<video::SColor> seen = draw(leanContent.get());
		ASSERT_FALSE(expected.empty());
		const size_t centre = static_cast<size_t>(height / 2 + 10) * driver()->getScreenSize().Width +
			static_cast<size_t>(width / 2 + 10);
		// Guards against a hollow match: two frames with nothing drawn would also be equal. For
		// 100 x 60 at scale 1 the index is row 40, column 60, the middle of the quad.
		EXPECT_NE(BACKGROUND, expected[centre]);
		EXPECT_TRUE(expected == seen) << "the texture made without the engine's copy draws other pixels";
	}
}
} // namespace
