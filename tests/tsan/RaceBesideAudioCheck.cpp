// Deliberate data races for scripts/test-tsan.sh check-suppressions, never part of a test suite.
//
// By default: a thread of the game's fills a sound's samples while the main thread hands them to
// OpenAL, with nothing between the two that the sanitizer can see. OpenAL's copy of the samples is
// the read, in code the sanitizer's suppressions leave alone; the game's hand-over must still have
// it reported.
//
// With the argument "callback": the game's code that OpenAL calls on a thread of its own (an event
// callback) notes what it was told while the main thread resets the note, with nothing between the
// two that the sanitizer can see. One side of the race lies under OpenAL's frames, so a suppression
// that names the library would hide it; the game's race must still be reported.
//
// Exit status: the sanitizer's own (66 by default) when it reports the race; 0 when it does not;
// 2 without an OpenAL device (run it with ALSOFT_DRIVERS=null) or its events.

#include "core/CoreTypes.h"
#include "platform/COpenALAudioDriver.h"
#include "platform/OpenALSamples.h"
#include "platform/os/CThread.h"

#include <AL/al.h>

#include <atomic>
#include <cstdio>
#include <cstring>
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

// What the game notes of OpenAL's events, and a relaxed flag that orders nothing for the sanitizer.
int s_eventsNoted = 0;
std::atomic<bool> s_eventCame{false};

// Out of line, so that the report names the game's side: OpenAL's event thread calls it.
[[gnu::noinline]] void AL_APIENTRY noteEvent(ALenum, ALuint, ALuint, ALsizei, const ALchar*, void*)
{
	++s_eventsNoted;
	s_eventCame.store(true, std::memory_order_relaxed);
}

using EventProc = void(AL_APIENTRY*)(ALenum, ALuint, ALuint, ALsizei, const ALchar*, void*);
using EventControl = void(AL_APIENTRY*)(ALsizei, const ALenum*, ALboolean);
using EventCallback = void(AL_APIENTRY*)(EventProc, void*);

int raceInEventCallback()
{
	const auto control = reinterpret_cast<EventControl>(alGetProcAddress("alEventControlSOFT"));
	const auto callback = reinterpret_cast<EventCallback>(alGetProcAddress("alEventCallbackSOFT"));
	const ALenum stateChanged = alGetEnumValue("AL_EVENT_TYPE_SOURCE_STATE_CHANGED_SOFT");
	if (!control || !callback || stateChanged == 0 || stateChanged == -1)
	{
		std::fprintf(stderr, "race check: OpenAL sends no events\n");
		return 2;
	}
	callback(&noteEvent, nullptr);
	control(1, &stateChanged, AL_TRUE);
	// A sound a moment long: OpenAL's mixer tells its event thread once the sound has begun and
	// ended, and that thread calls the game's code.
	std::vector<s16> silence(256);
	ALuint buffer = 0;
	ALuint source = 0;
	alGenBuffers(1, &buffer);
	alGenSources(1, &source);
	alBufferData(buffer, AL_FORMAT_MONO16, silence.data(), static_cast<ALsizei>(silence.size() * sizeof(s16)), 22050);
	alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
	alSourcePlay(source);
	for (int spin = 0; spin < 100000000 && !s_eventCame.load(std::memory_order_relaxed); ++spin)
		std::this_thread::yield();
	// Nothing orders the reset after OpenAL's call of the game's code.
	s_eventsNoted = 0;
	ALint state = AL_PLAYING;
	for (int spin = 0; spin < 100000000 && state == AL_PLAYING; ++spin)
	{
		std::this_thread::yield();
		alGetSourcei(source, AL_SOURCE_STATE, &state);
	}
	alDeleteSources(1, &source);
	alDeleteBuffers(1, &buffer);
	std::printf("race check: %d events noted, no race reported\n", s_eventsNoted);
	return 0;
}

// Through the game's own hand-over of samples to OpenAL; out of line, so that the report names the
// game's side of the call.
[[gnu::noinline]] bool fillBuffer(ALuint buffer, const std::vector<s16>& samples)
{
	bufferSamples(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(s16)), 22050);
	return alGetError() == AL_NO_ERROR;
}
} // namespace

int main(int argc, char** argv)
{
	// The game's own driver, so that OpenAL's threads run as in the game, beside its update thread.
	COpenALAudioDriver* driver = createOpenALAudioDriver(nullptr);
	if (!driver)
	{
		std::fprintf(stderr, "race check: no OpenAL device (run it with ALSOFT_DRIVERS=null)\n");
		return 2;
	}
	if (argc > 1 && std::strcmp(argv[1], "callback") == 0)
	{
		const int status = raceInEventCallback();
		driver->drop();
		return status;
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
