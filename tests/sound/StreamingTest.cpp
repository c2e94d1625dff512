#include "sound/SoundDeviceSupport.h"

#include "platform/CStaticSound.h"
#include "platform/CStreamedSound.h"
#include "support/LogCapture.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fw
{
namespace
{
using soundtest::CCountingDecoder;
using soundtest::countingWav;
using soundtest::eventually;
using soundtest::memoryFile;

const bool nullBackend = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

struct SDriverFixture
{
	SDriverFixture()
	{
		EXPECT_TRUE(nullBackend);
		files = adoptRef(createFileSystem());
		driver = adoptRef(createOpenALAudioDriver(files.get()));
		EXPECT_TRUE(driver);
	}

	CRefHolder<ISound> load(const std::string& bytes, const std::string& name = "sound.wav")
	{
		const CRefHolder<io::IReadFile> file = memoryFile(bytes, name);
		return adoptRef(driver->createSound(file.get(), ContentReference(nullptr, name.c_str())));
	}

	CRefHolder<CFileSystem> files;
	CRefHolder<COpenALAudioDriver> driver;
};

ALint sourceInt(u32 source, ALenum what)
{
	ALint value = 0;
	alGetSourcei(source, what, &value);
	return value;
}

// Decoded sizes above the threshold stream, the rest is decoded whole.
TEST(SoundDriver, StreamingThreshold)
{
	SDriverFixture f;
	ASSERT_TRUE(f.driver);
	EXPECT_EQ(262144u, f.driver->getStreamingThreshold());
	struct SCase
	{
		u32 threshold;
		u32 frames;
		bool streams;
	};
	const SCase cases[] = {
		{262144, 65536, false}, // 16-bit stereo: exactly 262,144 bytes
		{262144, 65537, true},
		{0, 1, true},
		{0xFFFFFFFFu, 65537, false},
	};
	for (const SCase& c : cases)
	{
		f.driver->setStreamingThreshold(c.threshold);
		const CRefHolder<ISound> sound = f.load(countingWav(2, c.frames));
		ASSERT_TRUE(sound) << c.frames;
		EXPECT_EQ(c.streams, dynamic_cast<CStreamedSound*>(sound.get()) != nullptr) << c.threshold << " " << c.frames;
		EXPECT_EQ(c.streams ? CONTENT_NOT_CACHED : 0u, sound->getContentFlags());
		EXPECT_EQ(0, sound->getPlayPosition());
		EXPECT_EQ(0, sound->getState());
	}
	EXPECT_FALSE(f.load("not a sound at all"));
	EXPECT_NE(std::string::npos, std::string(f.driver->getDescription().c_str()).find("OpenAL\n Device: "));
}

// Copies of a static sound play at once, each on its own source, from one buffer; resuming a
// sound that plays never restarts it.
// A whole sound read from a file is decoded on its first play from the file opened again by its
// name, so that the sounds waiting in their cues hold no open file; a file gone by then leaves the
// sound silent, with one line in the log.
TEST(SoundDriver, WholeSoundFromAFileOpensItAgainOnItsFirstPlay)
{
	SDriverFixture f;
	ASSERT_TRUE(f.driver);
	const std::string path = ::testing::TempDir() + "whole sound.v1.wav";
	for (const bool removed : {false, true})
	{
		std::ofstream(path, std::ios::binary) << countingWav(2, 4410);
		const CRefHolder<io::IReadFile> file = adoptRef(f.files->createAndOpenFile(path.c_str()));
		ASSERT_TRUE(file);
		const CRefHolder<ISound> sound =
			adoptRef(f.driver->createSound(file.get(), ContentReference(nullptr, "whole sound.v1.wav")));
		CStaticSound* whole = dynamic_cast<CStaticSound*>(sound.get());
		ASSERT_TRUE(whole);
		EXPECT_FALSE(whole->getBuffer()->isFilled());
		if (removed)
			std::remove(path.c_str());
		test::CLogCapture log;
		EXPECT_TRUE(whole->play());
		EXPECT_TRUE(whole->getBuffer()->isFilled());
		const u32 buffer = whole->getBuffer()->getBufferId();
		if (removed)
		{
			EXPECT_EQ(0u, buffer);
			EXPECT_EQ(1u, log.countContaining("Sound that did not decode whole")) << log.all();
			continue;
		}
		ASSERT_NE(0u, buffer);
		EXPECT_TRUE(log.lines.empty()) << log.all();
		ALint size = 0;
		alGetBufferi(buffer, AL_SIZE, &size);
		EXPECT_EQ(4410 * 2 * 2, size);
		EXPECT_EQ(static_cast<ALint>(buffer), sourceInt(whole->getSource(), AL_BUFFER));
	}
	std::remove(path.c_str());
}

TEST(SoundDriver, StaticCopiesShareOneBuffer)
{
	SDriverFixture f;
	ASSERT_TRUE(f.driver);
	const CRefHolder<ISound> prototype = f.load(countingWav(1, 88200));
	CStaticSound* original = dynamic_cast<CStaticSound*>(prototype.get());
	ASSERT_TRUE(original);
	original->setVolume(0.25f);
	original->setLoop(true);
	const CRefHolder<CStaticSound> a = adoptRef(static_cast<CStaticSound*>(original->cloneAsContent()));
	const CRefHolder<CStaticSound> b = adoptRef(static_cast<CStaticSound*>(original->cloneAsContent()));
	EXPECT_EQ(original->getBuffer(), a->getBuffer());
	EXPECT_EQ(original->getBuffer(), b->getBuffer());
	EXPECT_EQ(0u, a->getSource());
	// Decoded by the first play of any copy, once for all of them.
	EXPECT_FALSE(original->getBuffer()->isFilled());
	ASSERT_TRUE(a->play());
	EXPECT_TRUE(original->getBuffer()->isFilled());
	ASSERT_TRUE(b->play());
	EXPECT_NE(a->getSource(), b->getSource());
	EXPECT_EQ(2, a->getState());
	EXPECT_EQ(2, b->getState());
	EXPECT_EQ(AL_TRUE, sourceInt(a->getSource(), AL_LOOPING));
	ALfloat gain = 0;
	alGetSourcef(b->getSource(), AL_GAIN, &gain);
	EXPECT_FLOAT_EQ(0.25f, gain);
	EXPECT_EQ(static_cast<ALint>(original->getBuffer()->getBufferId()), sourceInt(b->getSource(), AL_BUFFER));

	ASSERT_TRUE(eventually([&] { return sourceInt(a->getSource(), AL_SAMPLE_OFFSET) > 0; }));
	const ALint before = sourceInt(a->getSource(), AL_SAMPLE_OFFSET);
	a->pause(false);
	EXPECT_GE(sourceInt(a->getSource(), AL_SAMPLE_OFFSET), before) << "resuming a playing sound restarted it";
	a->pause(true);
	EXPECT_EQ(1, a->getState());
	a->pause(false);
	EXPECT_EQ(2, a->getState());
	a->stop();
	EXPECT_EQ(0, a->getState());
	EXPECT_EQ(2, b->getState());
}

// A manual stream: the test runs the refill passes itself, with no thread involved.
struct SManualStream : SDriverFixture
{
	explicit SManualStream(s32 frames, u32 framesPerBuffer, int dryFrom = 0)
	{
		decoder = adoptRef(new CCountingDecoder(frames, dryFrom));
		stream = adoptRef(new CStreamedSound(ContentReference(), nullptr, decoder.get(), framesPerBuffer));
	}

	ALint bufferFrames(u32 buffer) const
	{
		ALint size = 0;
		alGetBufferi(buffer, AL_SIZE, &size);
		return size / 2;
	}

	CRefHolder<CCountingDecoder> decoder;
	CRefHolder<CStreamedSound> stream;
};

// Priming fills the three buffers; a looping stream of 1.5 buffers wraps inside the second one.
TEST(SoundStream, PrimingAndLoopWrap)
{
	SManualStream s(1500, 1000);
	ASSERT_TRUE(s.driver);
	s.stream->setLoop(true);
	ASSERT_TRUE(s.stream->play());
	EXPECT_EQ(2, s.stream->getState());
	EXPECT_EQ(0, sourceInt(s.stream->getSource(), AL_BUFFERS_QUEUED)) << "primed on the next pass, not in play";
	s.stream->update();
	EXPECT_EQ(3, sourceInt(s.stream->getSource(), AL_BUFFERS_QUEUED));
	for (u32 i = 0; i < 3; ++i)
		EXPECT_EQ(1000, s.bufferFrames(s.stream->getBuffers()[i])) << "buffer " << i;
	// play's rewind, then the wrap in the middle of the second buffer.
	EXPECT_EQ(2, s.decoder->rewinds);
	EXPECT_EQ(3000u, s.decoder->framesRead);
	EXPECT_EQ(AL_PLAYING, sourceInt(s.stream->getSource(), AL_SOURCE_STATE));
}

// A non-looping stream shorter than three buffers primes fewer, plays them out and ends at state 0;
// played again it starts over from the beginning.
TEST(SoundStream, EndsAtStateZeroAndReplays)
{
	SManualStream s(1500, 1000);
	ASSERT_TRUE(s.driver);
	ASSERT_TRUE(s.stream->play());
	s.stream->update();
	EXPECT_EQ(2, sourceInt(s.stream->getSource(), AL_BUFFERS_QUEUED));
	EXPECT_EQ(500, s.bufferFrames(s.stream->getBuffers()[1]));
	ASSERT_TRUE(eventually(
		[&]
		{
			s.stream->update();
			return s.stream->getState() == 0;
		}));
	EXPECT_EQ(1500u, s.decoder->framesRead);

	ASSERT_TRUE(s.stream->play());
	EXPECT_EQ(2, s.stream->getState());
	s.stream->update();
	EXPECT_EQ(3000u, s.decoder->framesRead) << "the second play reads the file again from its start";
	s.stream->stop();
	EXPECT_EQ(0, s.stream->getState());
	EXPECT_EQ(0, sourceInt(s.stream->getSource(), AL_BUFFERS_QUEUED));
	ASSERT_TRUE(s.stream->play());
	s.stream->update();
	EXPECT_EQ(AL_PLAYING, sourceInt(s.stream->getSource(), AL_SOURCE_STATE));
}

// A stream paused before its priming is primed without starting; resuming starts it.
TEST(SoundStream, PauseBeforePriming)
{
	SManualStream s(5000, 1000);
	ASSERT_TRUE(s.driver);
	ASSERT_TRUE(s.stream->play());
	s.stream->pause(true);
	EXPECT_EQ(1, s.stream->getState());
	s.stream->update();
	s.stream->update();
	EXPECT_EQ(3, sourceInt(s.stream->getSource(), AL_BUFFERS_QUEUED));
	EXPECT_NE(AL_PLAYING, sourceInt(s.stream->getSource(), AL_SOURCE_STATE));
	s.stream->pause(false);
	EXPECT_EQ(2, s.stream->getState());
	EXPECT_EQ(AL_PLAYING, sourceInt(s.stream->getSource(), AL_SOURCE_STATE));
}

// Streams whose decoder yields nothing end instead of spinning or playing for ever.
TEST(SoundStream, NothingToPlayEnds)
{
	{
		// Nothing at all after play's rewind: priming queues nothing and the stream ends.
		SManualStream s(1000, 1000, 1);
		ASSERT_TRUE(s.driver);
		s.stream->setLoop(true);
		ASSERT_TRUE(s.stream->play());
		s.stream->update();
		EXPECT_EQ(0, s.stream->getState());
	}
	{
		// A looping stream whose decoder yields nothing after its first wrap plays what it has, then ends.
		SManualStream s(700, 1000, 2);
		ASSERT_TRUE(s.driver);
		s.stream->setLoop(true);
		ASSERT_TRUE(s.stream->play());
		s.stream->update();
		EXPECT_EQ(1, sourceInt(s.stream->getSource(), AL_BUFFERS_QUEUED));
		EXPECT_LT(s.decoder->reads, 10);
		ASSERT_TRUE(eventually(
			[&]
			{
				s.stream->update();
				return s.stream->getState() == 0;
			}));
		EXPECT_LT(s.decoder->reads, 1000);
	}
}

// Streams on the driver's update thread: priming and refills happen there; destroying a stream
// while it is pending, active or being refilled is safe.
TEST(SoundStream, UpdateThreadAndDestruction)
{
	SDriverFixture f;
	ASSERT_TRUE(f.driver);
	f.driver->setStreamingThreshold(0);
	const std::string wav = countingWav(2, 22050);
	{
		const CRefHolder<ISound> stream = f.load(wav);
		ASSERT_TRUE(dynamic_cast<CStreamedSound*>(stream.get()));
		stream->setLoop(true);
		ASSERT_TRUE(stream->play());
		const u32 source = static_cast<CStreamedSound*>(stream.get())->getSource();
		ASSERT_TRUE(eventually([&] { return sourceInt(source, AL_BUFFERS_QUEUED) == 3; }));
		EXPECT_EQ(2, stream->getState());
	}
	// Destroyed right after play (often still pending), or after some passes (active, perhaps in a
	// refill at that moment).
	for (int round = 0; round < 40; ++round)
	{
		std::vector<CRefHolder<ISound>> streams;
		for (int i = 0; i < 4; ++i)
		{
			streams.push_back(f.load(wav));
			streams.back()->setLoop(i % 2 == 0);
			streams.back()->play();
		}
		if (round % 2)
			std::this_thread::sleep_for(std::chrono::milliseconds(round % 7));
		streams.clear();
	}
	// The thread lives on and serves the next stream (with nothing playing it sleeps, so it is
	// judged by a stream played after the churn).
	const u64 passes = f.driver->getStreamingStats().passes;
	const CRefHolder<ISound> after = f.load(wav);
	after->setLoop(true);
	ASSERT_TRUE(after->play());
	const u32 source = static_cast<CStreamedSound*>(after.get())->getSource();
	ASSERT_TRUE(eventually([&] { return sourceInt(source, AL_BUFFERS_QUEUED) == 3; }));
	ASSERT_TRUE(eventually([&] { return f.driver->getStreamingStats().passes > passes + 2; }));
}

// With no stream playing the update thread waits instead of passing every 10 ms; a play, and a
// resume after a pause, wake it again.
TEST(SoundStream, UpdateThreadSleepsWhileNothingPlays)
{
	SDriverFixture f;
	ASSERT_TRUE(f.driver);
	f.driver->setStreamingThreshold(0);
	const std::string wav = countingWav(1, 22050);
	const CRefHolder<ISound> stream = f.load(wav);
	ASSERT_TRUE(stream);
	stream->setLoop(true);
	ASSERT_TRUE(stream->play());
	const u32 source = static_cast<CStreamedSound*>(stream.get())->getSource();
	ASSERT_TRUE(eventually([&] { return sourceInt(source, AL_BUFFERS_QUEUED) == 3; }));

	// Paused, then stopped: after at most one more pass the count stands still. A loaded machine
	// may hold a pass up, so the test waits until two readings 50 ms apart agree.
	stream->pause(true);
	stream->stop();
	u64 before = 0, now = f.driver->getStreamingStats().passes;
	for (int tries = 0; tries < 100 && before != now; ++tries)
	{
		before = now;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
		now = f.driver->getStreamingStats().passes;
	}
	ASSERT_EQ(before, now) << "the thread kept passing with nothing playing";

	ASSERT_TRUE(stream->play());
	ASSERT_TRUE(eventually([&] { return f.driver->getStreamingStats().passes > now + 2; }));
	ASSERT_TRUE(eventually([&] { return sourceInt(source, AL_BUFFERS_QUEUED) >= 1; }));
}

// A stream that outlives its driver learns of it and plays no more; nothing touches the dead driver.
TEST(SoundStream, OutlivesItsDriver)
{
	SDriverFixture f;
	ASSERT_TRUE(f.driver);
	f.driver->setStreamingThreshold(0);
	const CRefHolder<ISound> played = f.load(countingWav(1, 5000));
	const CRefHolder<ISound> idle = f.load(countingWav(1, 5000));
	ASSERT_TRUE(played && idle);
	played->play();
	f.driver.release();
	played->stop();
	idle->play();
	idle->setVolume(0.5f);
	EXPECT_NE(1, played->getState());
}
} // namespace
} // namespace fw
