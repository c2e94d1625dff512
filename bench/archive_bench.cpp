// The encrypted asset archive: mount time and lookup rate with 5,000 entries, and reading a
// 5 MB entry against reading the same bytes from a plain file: repeatedly from one mount, and the
// first read after a fresh mount (the one that counts: the game reads each asset once) paired
// with a plain read in the same loop.

#include "core/CRefHolder.h"
#include "platform/CEncryptedArchive.h"
#include "platform/CEncryptedArchiveWriter.h"
#include "platform/CReadFile.h"
#include "platform/CWriteFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace fw;

namespace
{
const u32 ENTRY_COUNT = 5000;
const u32 BIG_SIZE = 5 * 1024 * 1024;
const char* const KEY = "bench key of the same length as the game's: 0123456789abcde";

struct SArchiveFiles
{
	std::string folder;
	std::string archive;
	std::string plain;
	std::vector<core::stringc> names;

	SArchiveFiles()
	{
		char pattern[] = "/tmp/qb-archive-bench-XXXXXX";
		folder = mkdtemp(pattern);
		archive = folder + "/assets.oca";
		plain = folder + "/big.bin";

		std::vector<u8> big(BIG_SIZE);
		u32 state = 12345;
		for (u8& b : big)
		{
			state = state * 1664525u + 1013904223u;
			b = (u8)(state >> 24);
		}
		CRefHolder<CWriteFile> plainFile = adoptRef(CWriteFile::open(plain.c_str(), false));
		plainFile->write(big.data(), (u32)big.size());
		plainFile->flush();

		CRefHolder<CWriteFile> out = adoptRef(CWriteFile::open(archive.c_str(), false));
		CEncryptedArchiveWriter writer(out.get(), KEY);
		std::string content(200, 'x');
		for (u32 i = 0; i < ENTRY_COUNT - 1; ++i)
		{
			char name[64];
			std::snprintf(name, sizeof(name), "scenes/group%03u/node%04u.oscn", i % 97, i);
			names.push_back(name);
			writer.addData(name, content.data(), (u32)content.size());
		}
		names.push_back("music/big.bin");
		writer.addData("music/big.bin", big.data(), (u32)big.size());
		if (!writer.finish() || !out->flush())
			std::fprintf(stderr, "archive_bench: could not write %s\n", archive.c_str());
		plainFile.release();
		out.release();
		// How the files were written decides how the kernel caches them (one large write reads back
		// about three times faster than the archive writer's 64 KB pieces); out of the cache and read
		// back once, both are held as files read from disk are, as the game's are.
		recache(plain);
		recache(archive);
	}

	static void recache(const std::string& path)
	{
		const int fd = ::open(path.c_str(), O_RDONLY);
		if (fd < 0)
			return;
		fdatasync(fd);
		posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
		std::vector<u8> buffer(1 << 20);
		while (::read(fd, buffer.data(), buffer.size()) > 0)
		{
		}
		::close(fd);
	}

	~SArchiveFiles()
	{
		nftw(
			folder.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 8,
			FTW_DEPTH | FTW_PHYS);
	}
};

SArchiveFiles& files()
{
	static SArchiveFiles instance;
	return instance;
}

CRefHolder<CEncryptedArchive> mount()
{
	CRefHolder<CReadFile> file = adoptRef(CReadFile::open(files().archive.c_str()));
	return adoptRef(new CEncryptedArchive(file.get(), KEY, false, false));
}

void BM_MountEncryptedArchive(benchmark::State& state)
{
	files();
	for (auto _ : state)
	{
		CRefHolder<CEncryptedArchive> archive = mount();
		benchmark::DoNotOptimize(archive->getFileCount());
	}
	state.counters["entries"] = (double)mount()->getFileCount();
}
BENCHMARK(BM_MountEncryptedArchive)->Unit(benchmark::kMillisecond);

void BM_LookupEncryptedArchive(benchmark::State& state)
{
	CRefHolder<CEncryptedArchive> archive = mount();
	const std::vector<core::stringc>& names = files().names;
	size_t next = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(archive->findFile(names[next]));
		if (++next == names.size())
			next = 0;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupEncryptedArchive);

void readWhole(benchmark::State& state, io::IReadFile* file, std::vector<u8>& buffer)
{
	if (!file || file->getSize() != (long)BIG_SIZE || file->read(buffer.data(), BIG_SIZE) != (s32)BIG_SIZE)
		state.SkipWithError("the 5 MB file did not read");
	if (file)
		file->drop();
}

void BM_Read5MBEntryFromArchive(benchmark::State& state)
{
	CRefHolder<CEncryptedArchive> archive = mount();
	std::vector<u8> buffer(BIG_SIZE);
	for (auto _ : state)
		readWhole(state, archive->openFile("music/big.bin"), buffer);
	state.SetBytesProcessed(state.iterations() * (int64_t)BIG_SIZE);
}
BENCHMARK(BM_Read5MBEntryFromArchive)->Unit(benchmark::kMillisecond);

void BM_Read5MBPlainFile(benchmark::State& state)
{
	files();
	std::vector<u8> buffer(BIG_SIZE);
	for (auto _ : state)
		readWhole(state, CReadFile::open(files().plain.c_str()), buffer);
	state.SetBytesProcessed(state.iterations() * (int64_t)BIG_SIZE);
}
BENCHMARK(BM_Read5MBPlainFile)->Unit(benchmark::kMillisecond);

// The calling thread's CPU time, the kernel's copying included: on a loaded machine the wall
// clock mostly measures the waits for a core.
double threadSeconds()
{
	timespec now;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Each pair: a fresh mount (not timed), the first read of its 5 MB entry, and a plain open and
// read() of the same bytes from a file, in alternating order. Reported: the median of the pairs'
// ratios (archive / plain) and the median times (the thread's CPU time); a pair ahead of the
// timed ones warms both up.
void BM_FirstReadAfterMountAgainstPlainRead(benchmark::State& state)
{
	files();
	const int PAIRS = 15;
	std::vector<u8> buffer(BIG_SIZE);
	std::vector<double> ratios, archiveTimes, plainTimes;
	for (auto _ : state)
	{
		for (int pair = -1; pair < PAIRS; ++pair)
		{
			double archiveTime = 0.0, plainTime = 0.0;
			for (int side = 0; side < 2; ++side)
			{
				if ((side == 0) == (pair % 2 == 0))
				{
					CRefHolder<CEncryptedArchive> archive = mount();
					const double start = threadSeconds();
					readWhole(state, archive->openFile("music/big.bin"), buffer);
					archiveTime = threadSeconds() - start;
				}
				else
				{
					const double start = threadSeconds();
					readWhole(state, CReadFile::open(files().plain.c_str()), buffer);
					plainTime = threadSeconds() - start;
				}
			}
			if (pair < 0)
				continue;
			ratios.push_back(archiveTime / plainTime);
			archiveTimes.push_back(archiveTime);
			plainTimes.push_back(plainTime);
		}
	}
	const auto median = [](std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		return values.empty() ? 0.0 : values[values.size() / 2];
	};
	state.counters["ratio"] = median(ratios);
	state.counters["archive_ms"] = median(archiveTimes) * 1e3;
	state.counters["plain_ms"] = median(plainTimes) * 1e3;
}
BENCHMARK(BM_FirstReadAfterMountAgainstPlainRead)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
