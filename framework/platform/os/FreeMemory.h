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
// From here on every block of 128 KiB or more gets a mapping of its own, which goes back to the
// system when the block is freed, whatever blocks were freed before: without it the C library
// moves that threshold up to the largest block freed so far (a decoded picture of some MiB), and
// the pictures, sounds and buffers that follow come from the heap, whose freed pages stay resident
// between trims and whose holes keep the heap from shrinking. Called when a device is made.
void mapLargeBlocks();
} // namespace os
} // namespace fw
