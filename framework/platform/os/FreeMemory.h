#pragma once

namespace fw
{
namespace os
{
// Hands the free pages of the process's heap back to the system. The C library keeps freed memory
// for later allocations, and after large blocks (decoded pictures, textures) are freed it raises its
// threshold for mapping blocks of their own, so that later pictures come from the heap and a screen
// closed long ago still counts in the resident size. Called after a batch of content is released
// and after a scene leaves the tree.
void returnFreeMemory();
// The calls so far: a test sees that a release asked for the pages back.
unsigned long getFreeMemoryReturns();
} // namespace os
} // namespace fw
