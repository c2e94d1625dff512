#pragma once

#include <AL/al.h>

namespace fw
{
// Copies the samples into the OpenAL buffer (alBufferData). OpenAL copies them with code the thread
// sanitizer does not watch, and the sanitizer is told to leave what OpenAL's code does alone
// (tests/tsan-suppressions.txt): under the sanitizer the game reads the samples itself as it hands
// them over, so that a thread of the game's still writing them is reported.
void bufferSamples(ALuint buffer, ALenum format, const void* samples, ALsizei bytes, ALsizei frequency);
} // namespace fw
