#include "platform/os/FreeMemory.h"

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
} // namespace os
} // namespace fw
