/*
 * Turns a sound into an OpenAL buffer the first time its id is asked for. getBufferId calls fill
 * while a file system or a decoder is still held; fill opens the file if needed, decodes it
 * through a temporary CSoundData, uploads the samples and releases both sources.
 */
#include "platform/CSoundBuffer.h"

#include "core/CLogger.h"
#include "platform/CFileSystem.h"
#include "platform/CSoundData.h"
#include "platform/CSoundDecodersManager.h"
#include "platform/OpenALFormats.h"
#include "platform/OpenALSamples.h"

#include <AL/al.h>

namespace fw
{
CSoundBuffer::CSoundBuffer(CAudioDecoder* decoder) : m_decoder(decoder)
{
}

CSoundBuffer::CSoundBuffer(CFileSystem* fileSystem, const io::path& fileName) :
	m_fileSystem(fileSystem), m_fileName(fileName)
{
}

CSoundBuffer::~CSoundBuffer()
{
	if (m_bufferId)
	{
		ALuint id = m_bufferId;
		alDeleteBuffers(1, &id);
	}
}

u32 CSoundBuffer::getBufferId()
{
	if (!isFilled())
		fill();
	return m_bufferId;
}

void CSoundBuffer::fill()
{
	if (m_fileSystem)
	{
		const CRefHolder<io::IReadFile> file = adoptRef(m_fileSystem->createAndOpenFile(m_fileName));
		if (file)
			m_decoder = adoptRef(CSoundDecodersManagerSingleton::Instance().createDecoder(file.get()));
		// Letting go of the file system is part of what marks the buffer as filled, so a sound
		// that fails is not tried again on every request.
		m_fileSystem = CRefHolder<CFileSystem>();
	}
	const CRefHolder<CSoundData> data = adoptRef(new CSoundData(m_decoder.get()));
	// The name is taken while the decoder still exists, for the error message below.
	const core::stringc name = m_decoder ? m_decoder->getFileName() : core::stringc(m_fileName);
	// The file is let go of whatever came of it: a sound that did not decode stays silent.
	m_decoder = CRefHolder<CAudioDecoder>();
	if (!data->hasSamples())
	{
		logError("Sound that did not decode whole", name.c_str());
		return;
	}
	const s32 format = getOpenALFormat(data->getFormat());
	if (format == 0)
	{
		logError("Unsupported OpenAL buffer format", data->getFileName().c_str());
		return;
	}
	ALuint id = 0;
	// Clears any older error, so that the check below sees only the result of alGenBuffers.
	alGetError();
	alGenBuffers(1, &id);
	if (alGetError() != AL_NO_ERROR)
		return;
	m_bufferId = id;
	// The whole decode is capped far below the 32-bit size OpenAL takes.
	bufferSamples(id, format, data->getSamples().data(), static_cast<ALsizei>(data->getSamples().size()),
		data->getSampleRate());
}
} // namespace fw
