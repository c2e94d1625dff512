#include "platform/os/FreeMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

using namespace fw;

namespace
{
// Bytes in blocks that have a mapping of their own.
size_t mappedBytes()
{
	return mallinfo2().hblkhd;
}

// Where the blocks are written, so that the compiler keeps every allocation and free.
void* volatile s_lastBlock = nullptr;

void* touched(size_t bytes)
{
	void* block = std::malloc(bytes);
	if (block)
		std::memset(block, 1, bytes);
	s_lastBlock = block;
	return block;
}
} // namespace

TEST(FreeMemory, LargeBlocksKeepMappingsOfTheirOwnAfterLargerOnesAreFreed)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
	GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#else
	os::mapLargeBlocks();
	// A freed block of 8 MiB would have moved the C library's threshold above the blocks below.
	std::free(touched(8 << 20));
	const size_t sizes[] = {128 << 10, 512 << 10, 3 << 20};
	for (size_t size : sizes)
	{
		SCOPED_TRACE(size);
		const size_t before = mappedBytes();
		void* block = touched(size);
		ASSERT_NE(nullptr, block);
		EXPECT_GE(mappedBytes(), before + size) << "the block came from the heap";
		std::free(block);
		EXPECT_EQ(before, mappedBytes()) << "the mapping outlived its block";
	}
	// Small blocks still come from the heap.
	const size_t before = mappedBytes();
	void* small = touched(16 << 10);
	EXPECT_EQ(before, mappedBytes());
	std::free(small);
#endif
}

namespace
{
// The process's resident anonymous memory in KiB, as the system counts it.
long residentAnonymousKiB()
{
	FILE* status = std::fopen("/proc/self/status", "r");
	if (!status)
		return -1;
	char line[256];
	long kiB = -1;
	while (std::fgets(line, sizeof line, status))
		if (std::strncmp(line, "RssAnon:", 8) == 0)
			kiB = std::strtol(line + 8, nullptr, 10);
	std::fclose(status);
	return kiB;
}
} // namespace

TEST(FreeMemory, FreedHeapPagesBelowABlockStillHeldGoBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
	GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#else
	// 24 MiB of small blocks from the heap, then one more that stays: the freed ones lie below it,
	// where the heap cannot shrink.
	const size_t count = 1536, size = 16 << 10;
	std::vector<void*> blocks;
	for (size_t i = 0; i < count; ++i)
		blocks.push_back(touched(size));
	void* kept = touched(size);
	for (void* block : blocks)
		std::free(block);
	const long before = residentAnonymousKiB();
	ASSERT_GT(before, 0);
	os::returnFreeMemory();
	const long after = residentAnonymousKiB();
	EXPECT_LT(after, before - 12 * 1024) << "freed pages still resident: " << before << " KiB, then " << after;
	std::free(kept);
#endif
}
