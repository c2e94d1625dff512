// A main-menu frame with its street busy: 40 movers (the rider, 10 cars, 15 walkers, 14 clouds,
// each with its picture from the staged menu atlas) on the menu's own paths, stepped at 100
// updates a second. One frame is one 10 ms update of the scene's clock and one drawing pass of the
// scene manager (the render list collected and sorted, the entries drawn through the quad batch)
// on the recording driver over the null driver, whose textures have a size, so that every mover
// lays out and draws its quad. Reported: the render entries and draw calls a frame. Movers that
// reach the end of their routes leave, so the street is built again every 1,000 frames, outside
// the timing.
#include "../tests/video/CRecordingVideoDriver.h"

#include "app/GMainMenuScene.h"
#include "app/GMainMenuTraffic.h"
#include "content/AtlasTextureCollection.h"
#include "content/CAtlasTexture.h"
#include "content/CContentManager.h"
#include "content/CContentProcessorsManager.h"
#include "core/CNodeFactory.h"
#include "core/CRefHolder.h"
#include "core/CXMLReader.h"
#include "level/data/GLevelPaths.h"
#include "platform/CDeviceLinux.h"
#include "platform/CFileSystem.h"
#include "platform/CRandomGenerator.h"
#include "platform/CTimerManager.h"
#include "platform/CVirtualFile.h"
#include "widgets/SceneManager.h"
#include "widgets/SpriteNode.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{
using namespace fw;

const u32 FRAMES_PER_STREET = 1000;

std::string pathsText()
{
	std::ifstream file(QB_STAGE_DIR "/assets/scenes/BgTrafficPaths.xml");
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

// A null device under the recording driver, and the staged menu atlas's pictures of the movers.
struct SPictures
{
	SPictures()
	{
		SDeviceCreationParameters params;
		params.VideoDriver = DEVICE_DRIVER_NULL;
		device = adoptRef(createDevice(params));
		if (!device || !device->getVideoDriver())
			return;
		driver = adoptRef(new test::CRecordingVideoDriver(device->getVideoDriver()));
		driver->keepDraws = false;
		driver->makeTextures = true;
		fileSystem = adoptRef(createFileSystem());
		if (!fileSystem->addFileArchive(QB_STAGE_DIR "/assets", false, false))
			return;
		factory = adoptRef(new CNodeFactory);
		processors = adoptRef(new CContentProcessorsManager(driver.get(), fileSystem.get(), factory.get()));
		content = adoptRef(new CContentManager(driver.get(), fileSystem.get(), processors.get()));
		content->getContent(CONTENT_TYPE_ATLAS_COLLECTION, "atlases/MainMenu.xml", false);
		const char* const names[KINDS] = {"Bike_Right", "CarRedFront", "Walker1Front", "Cloud1"};
		for (u32 i = 0; i < KINDS; ++i)
		{
			const core::stringc path = core::stringc("art/MainMenu/") + names[i] + ".png";
			pictures[i] = adoptRef(
				dynamic_cast<CAtlasTexture*>(content->getContent(CONTENT_TYPE_ATLAS_TEXTURE, path.c_str(), false)));
		}
	}
	~SPictures()
	{
		for (CRefHolder<CAtlasTexture>& picture : pictures)
			picture.release();
		content.release();
		processors.release();
		driver.release();
		device.release();
	}
	bool ready() const
	{
		for (const CRefHolder<CAtlasTexture>& picture : pictures)
			if (!picture)
				return false;
		return driver.get() != nullptr;
	}

	static const u32 KINDS = 4;
	CRefHolder<CDeviceStub> device;
	CRefHolder<test::CRecordingVideoDriver> driver;
	CRefHolder<CFileSystem> fileSystem;
	CRefHolder<CNodeFactory> factory;
	CRefHolder<CContentProcessorsManager> processors;
	CRefHolder<CContentManager> content;
	CRefHolder<CAtlasTexture> pictures[KINDS];
};

// The menu, the levels between it and its movers, and the movers.
class CStreet
{
public:
	explicit CStreet(SPictures& pictures) :
		pictures(pictures),
		manager(adoptRef(new SceneManager)),
		menu(adoptRef(new GMainMenuScene(ContentReference(), nullptr, nullptr)))
	{
		// The movers draw their routes from the services' generator.
		SServices services = pictures.device->getServices();
		services.random = &CRandomGeneratorSingleton::Instance();
		manager->setServices(services);
		manager->setSortingEnabled(true);
		const std::string text = pathsText();
		CRefHolder<CVirtualFile> file = adoptRef(new CVirtualFile("BgTrafficPaths.xml", 0));
		file->write(text.data(), static_cast<u32>(text.size()));
		file->seek(0);
		CRefHolder<IXMLReader> reader = adoptRef<IXMLReader>(new CXMLReader(file.get()));
		menu->getLevelPaths()->load(reader.get());
		manager->setActiveScene(menu.get());
		timers = dynamic_cast<CTimerManager*>(manager->getSceneTimerManager(menu.get()));
		BaseNode* parent = menu.get();
		for (CRefHolder<BaseNode>& level : levels)
		{
			level = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
			parent->addChild(level.get());
			parent = level.get();
		}
		add<GMainMenuBikeNode>(1, 2, 0);
		add<GMainMenuCarNode>(10, 3, 1);
		add<GMainMenuPedestrianNode>(15, 3, 2);
		add<GMainMenuCloudNode>(14, 3, 3);
		draw();
	}
	~CStreet() { manager->setActiveScene(nullptr); }

	// The scene manager's frame on the recording driver; the entries are counted as it collects
	// them, and the draw calls the batch makes of them.
	void draw()
	{
		pictures.driver->clearRecords();
		manager->drawAll(pictures.driver.get());
		list.set_used(0);
		menu->collectRenderables(list);
	}

	template <class T>
	void add(u32 count, u32 level, u32 kind)
	{
		for (u32 i = 0; i < count; ++i)
		{
			CRefHolder<T> mover = adoptRef(new T(ContentReference(), nullptr, nullptr));
			CRefHolder<SpriteNode> body = adoptRef(new SpriteNode(ContentReference(), nullptr, nullptr));
			body->setName("Body");
			body->setAtlasTexture(pictures.pictures[kind].get());
			mover->addChild(body.get());
			mover->onInit();
			levels[level]->addChild(mover.get());
		}
	}

	u32 movers() const { return levels[2]->getChildren().size() - 1 + levels[3]->getChildren().size(); }

	SPictures& pictures;
	CRefHolder<SceneManager> manager;
	CRefHolder<GMainMenuScene> menu;
	CRefHolder<BaseNode> levels[4];
	CTimerManager* timers = nullptr;
	RenderList list;
};

void BM_MainMenuFrameWith40Movers(benchmark::State& state)
{
	SPictures pictures;
	if (!pictures.ready())
	{
		state.SkipWithError("the staged menu atlas did not load");
		return;
	}
	CRandomGeneratorSingleton::Instance().seed(7);
	std::unique_ptr<CStreet> street(new CStreet(pictures));
	u32 frames = 0;
	u32 counted = 0;
	double movers = 0.;
	double entries = 0.;
	double draws = 0.;
	for (auto _ : state)
	{
		if (frames > 0 && frames % FRAMES_PER_STREET == 0)
		{
			state.PauseTiming();
			street.reset(new CStreet(pictures));
			state.ResumeTiming();
		}
		street->timers->update(10);
		pictures.driver->clearRecords();
		street->manager->drawAll(pictures.driver.get());
		// Every 16th frame is counted, outside the timing: one more collection of the same frame.
		if (frames % 16 == 0)
		{
			state.PauseTiming();
			street->list.set_used(0);
			street->menu->collectRenderables(street->list);
			movers += street->movers();
			entries += street->list.size();
			draws += pictures.driver->primitiveListDraws;
			++counted;
			state.ResumeTiming();
		}
		++frames;
	}
	state.counters["movers"] = counted ? movers / counted : 0.;
	state.counters["render entries"] = counted ? entries / counted : 0.;
	state.counters["draw calls"] = counted ? draws / counted : 0.;
}
BENCHMARK(BM_MainMenuFrameWith40Movers)->Unit(benchmark::kMicrosecond);
} // namespace
