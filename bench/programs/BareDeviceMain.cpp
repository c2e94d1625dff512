// The framework's device as the game makes it, with nothing of the game: its OpenGL window of
// 1024 x 768 at 32 bits, the sound driver it opens, frames cleared and swapped as the game's are.
// It prints "ready" once it has drawn its first frames, then draws on until it is killed, so that
// the menu memory benchmark reads its memory as it reads the game's: from outside, while it runs.
#include "core/CRefHolder.h"
#include "platform/CDeviceLinux.h"
#include "platform/CMainLoop.h"

#include <IVideoDriver.h>

#include <cstdio>

using namespace fw;

int main()
{
	CRefHolder<CDeviceStub> made = adoptRef(createDevice(SDeviceCreationParameters()));
	CDeviceLinux* device = dynamic_cast<CDeviceLinux*>(made.get());
	if (!device)
		return 1;
	// The game's own parameters (GGame::fillDeviceParameters with a new player's settings: full
	// screen at the desktop's resolution, as the game's window and back buffer are, and vertical sync).
	SDeviceCreationParameters params;
	params.VideoDriver = DEVICE_DRIVER_OPENGL;
	params.WindowSize = core::dimension2d<s32>(1024, 768);
	params.ColorBits = 32;
	params.DepthBits = 16;
	params.FullScreen = true;
	params.VSync = true;
	params.DesktopResolution = true;
	if (!device->reinitialize(params) || !device->getVideoDriver())
		return 1;
	video::IVideoDriver* driver = device->getVideoDriver();
	device->setFrameInterval(20);
	device->setUpdateStep(20);
	CMainLoop loop(device);
	for (unsigned frame = 0;; ++frame)
	{
		loop.runPass();
		if (!driver->beginScene(true, true, video::SColor(0)))
			return 1;
		// The game draws its two black bars last of every frame.
		driver->draw2DRectangle(video::SColor(0xFF000000), core::rect<s32>(0, 0, 0, 0));
		driver->draw2DRectangle(video::SColor(0xFF000000), core::rect<s32>(0, 0, 0, 0));
		driver->endScene();
		if (frame == 20)
		{
			std::printf("ready\n");
			std::fflush(stdout);
		}
	}
}
