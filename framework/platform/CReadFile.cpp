/*
 * Reads regular disk files through a stdio stream that stays open for the object's life. Both open
 * functions go through openRegular, which refuses what is not a regular file and reports the size
 * that is then kept as m_size. read, seek and getPos share the stream's position, while map and
 * readAt work on the descriptor beneath it and leave that position alone.
 */
#include "platform/CReadFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fw
{
std::FILE* CReadFile::openRegular(const io::path& fileName, long& size)
{
	size = 0;
	if (fileName.empty())
		return nullptr;
	std::FILE* file = std::fopen(fileName.c_str(), "rb");
	if (!file)
		return nullptr;
	// fopen accepts a folder here; reading it would fail later in confusing ways.
	struct stat info;
	// The size limit keeps offsets and byte counts within a signed 32-bit value.
	if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 0x7fffffff)
	{
		std::fclose(file);
		return nullptr;
	}
	size = (long)info.st_size;
	return file;
}

CReadFile* CReadFile::open(const io::path& fileName)
{
	long size = 0;
	std::FILE* file = openRegular(fileName, size);
	return file ? new CReadFile(file, size, fileName) : nullptr;
}

CReadFile::CReadFile(std::FILE* file, long size, const io::path& fileName) :
	m_file(file), m_size(size), m_fileName(fileName)
{
}

CReadFile::~CReadFile()
{
	if (m_mapping)
		munmap(m_mapping, (size_t)m_size);
	std::fclose(m_file);
}

const u8* CReadFile::map()
{
	if (!m_mapping && m_size > 0)
	{
		// A failed mapping is stored as null, so the next call tries again.
		void* mapping = mmap(nullptr, (size_t)m_size, PROT_READ, MAP_PRIVATE, fileno(m_file), 0);
		m_mapping = mapping == MAP_FAILED ? nullptr : mapping;
	}
	return (const u8*)m_mapping;
}

s32 CReadFile::readAt(void* buffer, u32 sizeToRead, long offset) const
{
	if (!buffer || offset < 0)
		return -1;
	if (sizeToRead > 0x7fffffffu)
		sizeToRead = 0x7fffffffu;
	u8* out = (u8*)buffer;
	u32 done = 0;
	while (done < sizeToRead)
	{
		// pread may return fewer bytes than asked, so the loop continues behind what has arrived;
		// an interrupted call is simply repeated.
		const ssize_t got = pread(fileno(m_file), out + done, sizeToRead - done, (off_t)offset + done);
		if (got < 0 && errno == EINTR)
			continue;
		// An error after some bytes still reports those bytes; -1 means that none were read.
		if (got < 0)
			return done ? (s32)done : -1;
		if (got == 0)
			break;
		done += (u32)got;
	}
	return (s32)done;
}

long CReadFile::getCurrentSize() const
{
	struct stat info;
	return fstat(fileno(m_file), &info) == 0 ? (long)info.st_size : -1;
}

s32 CReadFile::read(void* buffer, u32 sizeToRead)
{
	if (!buffer || sizeToRead == 0)
		return 0;
	if (sizeToRead > 0x7fffffffu)
		sizeToRead = 0x7fffffffu;
	return (s32)std::fread(buffer, 1, sizeToRead, m_file);
}

bool CReadFile::seek(long finalPos, bool relativeMovement)
{
	const long target = relativeMovement ? getPos() + finalPos : finalPos;
	// The end itself is a valid target. The limit is the size measured at opening, even if the
	// file has grown since.
	if (target < 0 || target > m_size)
		return false;
	return std::fseek(m_file, target, SEEK_SET) == 0;
}

long CReadFile::getPos() const
{
	return std::ftell(m_file);
}

CNamedReadFile* CNamedReadFile::open(const io::path& fullPath, const io::path& logicalName)
{
	long size = 0;
	std::FILE* file = openRegular(fullPath, size);
	return file ? new CNamedReadFile(file, size, logicalName) : nullptr;
}
} // namespace fw
