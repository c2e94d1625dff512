#include "platform/OpenALSamples.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QB_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QB_THREAD_SANITIZER 1
#endif

#ifdef QB_THREAD_SANITIZER
extern "C" void __tsan_read_range(void* address, unsigned long size);
#endif

namespace fw
{
void bufferSamples(ALuint buffer, ALenum format, const void* samples, ALsizei bytes, ALsizei frequency)
{
#ifdef QB_THREAD_SANITIZER
	if (samples && bytes > 0)
		__tsan_read_range(const_cast<void*>(samples), static_cast<unsigned long>(bytes));
#endif
	alBufferData(buffer, format, samples, bytes, frequency);
}
} // namespace fw
