// A deliberate data race for scripts/test-tsan.sh check-suppressions, never part of a test suite:
// a thread of the game's fills a sound's samples while the main thread hands them to OpenAL, with
// nothing between the two that the sanitizer can see. OpenAL's copy of the samples is the read, in
// code the sanitizer's suppressions leave alone; the game's hand-over must still have it reported.
//
// Exit status: the sanitizer's own (66 by default) when it reports the race; 0 when it does not;
// 2 without an OpenAL device (run it with ALSOFT_DRIVERS=null).

#include "core/CoreTypes.h"
#include "platform/COpenALAudioDriver.h"
#include "platform/OpenALSamples.h"
#include "platform/os/CThread.h"

#include <AL/al.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace fw;

namespace
{
const ALsizei Samples = 4096;

// Fills the samples and says so through a relaxed flag, which orders nothing for the sanitizer:
// to it the fill and OpenAL's later copy stay unordered, however the two ran.
class CSampleFiller : public CThread
{
public:
	std::vector<s16> samples = std::vector<s16>(Samples);
	std::atomic<bool> filled{false};

protected:
	void run() override
	{
		for (size_t i = 0; i < samples.size(); ++i)
			samples[i] = static_cast<s16>(i * 7);
		filled.store(true, std::memory_order_relaxed);
	}
};

// Through the game's own hand-over of samples to OpenAL; out of line, so that the report names the
// game's side of the call.
[[gnu::noinline]] bool fillBuffer(ALuint buffer, const std::vector<s16>& samples)
{
	bufferSamples(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(s16)), 22050);
	return alGetError() == AL_NO_ERROR;
}
} // namespace

int main()
{
	// The game's own driver, so that OpenAL's threads run as in the game, beside its update thread.
	COpenALAudioDriver* driver = createOpenALAudioDriver(nullptr);
	if (!driver)
	{
		std::fprintf(stderr, "race check: no OpenAL device (run it with ALSOFT_DRIVERS=null)\n");
		return 2;
	}
	ALuint buffer = 0;
	alGenBuffers(1, &buffer);

	CSampleFiller filler;
	if (!filler.start())
		return 2;
	while (!filler.filled.load(std::memory_order_relaxed))
		std::this_thread::yield();
	const bool filled = fillBuffer(buffer, filler.samples);
	filler.join();
	alDeleteBuffers(1, &buffer);
	driver->drop();
	std::printf("race check: buffer %s, no race reported\n", filled ? "filled" : "not filled");
	return 0;
}
