#include "platform/os/FreeMemory.h"

// Before the test below: __GLIBC__ comes from the C library's own headers, and without one of them
// included first the test fails and the function compiles to nothing.
#include <atomic>
#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fw
{
namespace os
{
namespace
{
std::atomic<unsigned long> returns{0};
}

void returnFreeMemory()
{
	++returns;
#if defined(__GLIBC__)
	malloc_trim(0);
#endif
}

unsigned long getFreeMemoryReturns()
{
	return returns.load();
}

void mapLargeBlocks()
{
#if defined(__GLIBC__)
	// Setting the threshold also stops the library from moving it (and the trim threshold).
	mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
} // namespace os
} // namespace fw
