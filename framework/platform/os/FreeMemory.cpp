#include "platform/os/FreeMemory.h"

// Any header of the C library defines what it is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fw
{
namespace os
{
void returnFreeMemory()
{
#if defined(__GLIBC__)
	malloc_trim(0);
#endif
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
