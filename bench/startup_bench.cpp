// CPU time of each start-up step of the intro scene, on the null video driver, with the staged
// assets. Target: each step within one 30 ms timer beat, so that the bar keeps moving.
// BM_StartupStep times each step as the start-up runs it: every iteration starts from an empty
// content cache, loads the intro scene's own file (its fonts and pictures, loaded before the first
// step) and runs the steps before the timed one untimed. BM_StartupStepAlone times the step from
// an empty cache, charging it with whatever the intro and the earlier steps had loaded.

#include "app/GGame.h"
#include "app/GIntroScene.h"
#include "app/GLogosScene.h"
#include "content/CContentManager.h"
#include "core/CPropertyContainer.h"
#include "gameplay/GGameSettings.h"
#include "platform/CDeviceStub.h"
#include "platform/CEngineDeviceSingleton.h"
#include "platform/IAudioDriver.h"
#include "widgets/SceneManager.h"
#include "widgets/WidgetServices.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace fw;

namespace
{
// The game started once for every step's benchmark, headless, on throw-away data folders.
GGame* startedGame()
{
	static GGame* game = []
	{
		const std::string data = (std::filesystem::temp_directory_path() / "qb-startup-bench").string();
		setenv("XDG_DATA_HOME", data.c_str(), 1);
		setenv("XDG_STATE_HOME", data.c_str(), 1);
		if (chdir(QB_STAGE_DIR) != 0)
			return static_cast<GGame*>(nullptr);
		CDeviceStub::setAudioDriverType(DEVICE_AUDIO_NULL);
		registerWidgetServices();
		CEngineDeviceSingleton::Instance().getDevice()->getSettings()->setInt(SETTING_VIDEO_DRIVER, DEVICE_DRIVER_NULL);
		GGame* made = new GGame;
		if (!made->init())
			return static_cast<GGame*>(nullptr);
		return made;
	}();
	return game;
}

// The intro scene as the logos scene opens it, before the first step.
CRefHolder<CContent> loadIntroScene(GGame* game)
{
	return adoptRef(
		game->getContentManager()->getContent(CONTENT_TYPE_SCENE_NODE, GLogosScene::INTRO_SCENE_FILE, true));
}

void BM_StartupStep(benchmark::State& state)
{
	GGame* game = startedGame();
	if (!game)
	{
		state.SkipWithError("the game does not start headless from the staged folder");
		return;
	}
	const s32 index = static_cast<s32>(state.range(0));
	const GIntroScene::SStep* steps = GIntroScene::getSteps();
	state.SetLabel(steps[index].name);
	for (auto _ : state)
	{
		state.PauseTiming();
		game->getContentManager()->clear();
		{
			const CRefHolder<CContent> intro = loadIntroScene(game);
			// Under the game's scene manager, whose services the steps take (without them a step
			// finds no content manager and does nothing).
			CRefHolder<GIntroScene> scene =
				adoptRef(new GIntroScene(ContentReference(), nullptr, game->getSceneManager()));
			for (s32 i = 0; i < index; ++i)
				(scene.get()->*steps[i].operation)();
			state.ResumeTiming();
			(scene.get()->*steps[index].operation)();
			state.PauseTiming();
		}
		state.ResumeTiming();
	}
}
// A fixed count: each iteration runs the whole start-up before its step, untimed.
BENCHMARK(BM_StartupStep)->DenseRange(0, GIntroScene::STEP_COUNT - 1)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_StartupStepAlone(benchmark::State& state)
{
	GGame* game = startedGame();
	if (!game)
	{
		state.SkipWithError("the game does not start headless from the staged folder");
		return;
	}
	const GIntroScene::SStep& step = GIntroScene::getSteps()[state.range(0)];
	state.SetLabel(step.name);
	CRefHolder<GIntroScene> intro = adoptRef(new GIntroScene(ContentReference(), nullptr, game->getSceneManager()));
	for (auto _ : state)
	{
		state.PauseTiming();
		game->getContentManager()->clear();
		state.ResumeTiming();
		(intro.get()->*step.operation)();
	}
}
BENCHMARK(BM_StartupStepAlone)->DenseRange(0, GIntroScene::STEP_COUNT - 1)->Unit(benchmark::kMillisecond);
} // namespace
