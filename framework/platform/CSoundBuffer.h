#pragma once

#include "core/CRefHolder.h"
#include "platform/CAudioDecoder.h"

#include <path.h>

namespace fw
{
class CFileSystem;

// One OpenAL buffer holding a whole decoded sound, decoded and filled when a source first asks for
// it: a sound that waits in its cue holds the name of its file, or its decoder where the file does
// not open again by its name (one made in memory), not its samples. OpenAL keeps its own copy of
// the samples, so the decoded data is not held once it is uploaded, nor the file.
class CSoundBuffer : public virtual IReferenceCounted
{
public:
	explicit CSoundBuffer(CAudioDecoder* decoder);
	CSoundBuffer(CFileSystem* fileSystem, const io::path& fileName);
	~CSoundBuffer() override;

	// The buffer, filled on the first call; 0 (on which a source plays nothing) when the sound does
	// not decode or OpenAL does not take its format.
	u32 getBufferId();
	// Whether the samples have been decoded into the buffer yet.
	bool isFilled() const { return !m_decoder && !m_fileSystem; }

private:
	CSoundBuffer(const CSoundBuffer&) = delete;
	CSoundBuffer& operator=(const CSoundBuffer&) = delete;

	void fill();

	CRefHolder<CAudioDecoder> m_decoder;
	CRefHolder<CFileSystem> m_fileSystem;
	io::path m_fileName;
	u32 m_bufferId = 0;
};
} // namespace fw
