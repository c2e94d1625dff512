#include "platform/os/FreeMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

// The sanitizers bring allocators of their own, which keep freed memory by design.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QB_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QB_OWN_ALLOCATOR 1
#endif
#endif

using namespace fw;

namespace
{
long residentBytes()
{
	long size = 0, resident = 0;
	if (std::FILE* statm = std::fopen("/proc/self/statm", "r"))
	{
		if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
			resident = 0;
		std::fclose(statm);
	}
	return resident * sysconf(_SC_PAGESIZE);
}

// Blocks freed under one still in use stay in the heap, resident, until they are handed back: the
// pages of a closed screen's nodes and pictures. The blocks are below the size the C library maps
// on its own, so they come from the heap as the game's nodes do.
TEST(FreeMemory, TheFreedPagesOfTheHeapLeaveTheResidentSize)
{
#if defined(QB_OWN_ALLOCATOR) || !defined(__GLIBC__)
	GTEST_SKIP() << "the C library's allocator is not the one in use";
#endif
	const size_t block = 32 * 1024, count = 1024;
	std::vector<char*> blocks;
	for (size_t i = 0; i < count; ++i)
	{
		blocks.push_back(static_cast<char*>(std::malloc(block)));
		ASSERT_NE(nullptr, blocks.back());
		std::memset(blocks.back(), 1, block);
	}
	// Holds the top of the heap, so that the free blocks lie under it.
	char* above = static_cast<char*>(std::malloc(block));
	ASSERT_NE(nullptr, above);
	std::memset(above, 1, block);
	for (char* freed : blocks)
		std::free(freed);
	const long before = residentBytes();
	const unsigned long returns = os::getFreeMemoryReturns();

	os::returnFreeMemory();

	const long after = residentBytes();
	std::free(above);
	EXPECT_EQ(returns + 1, os::getFreeMemoryReturns());
	ASSERT_GT(before, 0);
	// Most of the 32 MiB freed; some pages may hold the allocator's own bookkeeping.
	EXPECT_GE(before - after, static_cast<long>(block * count / 2))
		<< "resident " << before / 1024 << " KiB before, " << after / 1024 << " KiB after";
}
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

// What the C library does with a large block depends on the free space its heap holds: a block
// that fits in a hole left by earlier frees is cut from the hole, whatever the threshold. The
// check runs in a process of its own, whose heap no earlier test has left holes in.
std::string largeBlockFaults()
{
	std::string faults;
	os::mapLargeBlocks();
	// A freed block of 8 MiB would have moved the C library's threshold above the blocks below.
	std::free(touched(8 << 20));
	const size_t sizes[] = {128 << 10, 512 << 10, 3 << 20};
	for (size_t size : sizes)
	{
		const size_t before = mappedBytes();
		void* block = touched(size);
		if (!block)
			return faults + "no block of " + std::to_string(size) + "\n";
		if (mappedBytes() < before + size)
			faults += "a block of " + std::to_string(size) + " came from the heap\n";
		std::free(block);
		if (mappedBytes() != before)
			faults += "the mapping of a block of " + std::to_string(size) + " outlived it\n";
	}
	// Small blocks still come from the heap.
	const size_t before = mappedBytes();
	void* small = touched(16 << 10);
	if (mappedBytes() != before)
		faults += "a small block has a mapping of its own\n";
	std::free(small);
	return faults;
}

TEST(FreeMemory, LargeBlocksKeepMappingsOfTheirOwnAfterLargerOnesAreFreed)
{
#if defined(QB_OWN_ALLOCATOR) || !defined(__GLIBC__)
	GTEST_SKIP() << "the C library's allocator is not the one in use";
#endif
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			const std::string faults = largeBlockFaults();
			std::fputs(faults.c_str(), stderr);
			std::exit(faults.empty() ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "");
}
} // namespace
