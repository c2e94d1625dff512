// A deliberate data race for scripts/test-tsan.sh check-suppressions, never part of a test suite:
// a thread of the game's fills a picture's pixels while the main thread hands them to OpenGL in
// the middle of a frame, with nothing between the two that the sanitizer can see. The driver's
// copy of the pixels is the read, so one side of the race lies inside the OpenGL driver and the
// other in the game's own code: the sanitizer's suppressions must leave it reported.
//
// Exit status: the sanitizer's own (66 by default) when it reports the race; 0 when it does not;
// 2 without an OpenGL window; 3 when the driver runs threads of its own, which the sanitizer's
// settings for the window tests rule out.

#include "core/CRefHolder.h"
#include "platform/CDeviceLinux.h"
#include "platform/IAudioDriver.h"
#include "platform/os/CThread.h"

#include <GL/gl.h>
#include <IVideoDriver.h>

#include <atomic>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace fw;

namespace
{
const GLsizei Side = 64;

// The names of this process's threads, the main one included.
std::vector<std::string> threadNames()
{
	std::vector<std::string> names;
	DIR* tasks = opendir("/proc/self/task");
	if (!tasks)
		return names;
	while (const dirent* entry = readdir(tasks))
	{
		if (entry->d_name[0] == '.')
			continue;
		std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
		std::string name;
		std::getline(comm, name);
		names.push_back(name);
	}
	closedir(tasks);
	return names;
}

// Fills the pixels and says so through a relaxed flag, which orders nothing for the sanitizer:
// to it the fill and the driver's later copy stay unordered, however the two ran.
class CPixelFiller : public CThread
{
public:
	std::vector<u8> pixels = std::vector<u8>(Side * Side * 4);
	std::atomic<bool> filled{false};

protected:
	void run() override
	{
		for (size_t i = 0; i < pixels.size(); ++i)
			pixels[i] = static_cast<u8>(i * 7);
		filled.store(true, std::memory_order_relaxed);
	}
};

// Uploads the pixels into a texture of its own, leaving the engine's binding as it found it. Out of
// line, like drawFrame, so that the report names the game's side of the call: the sanitizer sees
// no frame of the driver but the one that called its memcpy.
[[gnu::noinline]] void uploadTexture(const std::vector<u8>& pixels)
{
	GLint previous = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
	GLuint texture = 0;
	glGenTextures(1, &texture);
	glBindTexture(GL_TEXTURE_2D, texture);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Side, Side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Side, Side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	glFinish();
	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
	glDeleteTextures(1, &texture);
}

[[gnu::noinline]] bool drawFrame(video::IVideoDriver* driver, const std::vector<u8>* pixels)
{
	if (!driver->beginScene(true, true, video::SColor(255, 30, 60, 90)))
		return false;
	if (pixels)
		uploadTexture(*pixels);
	driver->draw2DRectangle(video::SColor(255, 250, 200, 10), core::rect<s32>(10, 10, 50, 50));
	return driver->endScene();
}
} // namespace

int main()
{
	CDeviceStub::setAudioDriverType(DEVICE_AUDIO_NULL);
	SDeviceCreationParameters params;
	params.VideoDriver = DEVICE_DRIVER_OPENGL;
	params.WindowSize = core::dimension2d<s32>(128, 128);
	params.ColorBits = 32;
	CRefHolder<CDeviceLinux> device = adoptRef(new CDeviceLinux(params));
	video::IVideoDriver* driver = device->getVideoDriver();
	if (!driver || driver->getDriverType() != video::EDT_OPENGL || !drawFrame(driver, nullptr))
	{
		std::fprintf(stderr, "race check: no OpenGL window (run it under xvfb-run)\n");
		return 2;
	}
	std::printf("race check: %s, %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
		reinterpret_cast<const char*>(glGetString(GL_VERSION)));
	// The check has started no thread yet: any beside the main one are the driver's.
	const std::vector<std::string> threads = threadNames();
	if (threads.size() != 1)
	{
		std::fprintf(stderr, "race check: %zu threads run beside the main one after a frame:", threads.size() - 1);
		for (const std::string& name : threads)
			std::fprintf(stderr, " '%s'", name.c_str());
		std::fprintf(stderr, "; the sanitizer would see the driver's hand-overs between them as races\n");
		return 3;
	}

	CPixelFiller filler;
	if (!filler.start())
		return 2;
	while (!filler.filled.load(std::memory_order_relaxed))
		std::this_thread::yield();
	const bool drawn = drawFrame(driver, &filler.pixels);
	filler.join();
	std::printf("race check: frame %s, no race reported\n", drawn ? "drawn" : "not drawn");
	return 0;
}
