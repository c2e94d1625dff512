#pragma once

#include "core/CRefHolder.h"
#include "platform/CSoundData.h"

namespace fw
{
// One OpenAL buffer holding a whole decoded sound. OpenAL keeps its own copy of the samples, so
// the decoded data is not held once it is uploaded.
class CSoundBuffer : public virtual IReferenceCounted
{
public:
	// Uploads the data; an unsupported format leaves buffer 0, on which a source plays nothing.
	explicit CSoundBuffer(CSoundData* data);
	~CSoundBuffer() override;

	u32 getBufferId() const { return m_bufferId; }

private:
	CSoundBuffer(const CSoundBuffer&) = delete;
	CSoundBuffer& operator=(const CSoundBuffer&) = delete;

	u32 m_bufferId = 0;
};
} // namespace fw
