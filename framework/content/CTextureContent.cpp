/*
 * Keeps a texture's identity and sizes apart from the device texture behind it, which can be taken
 * away and set again. Every live object sits in one linked list, entered on construction and left
 * on destruction.
 */
#include "content/CTextureContent.h"

namespace fw
{
namespace
{
CTextureContent* s_firstLive = nullptr;
} // namespace

CTextureContent::CTextureContent(const ContentReference& key, const core::stringc& fileName, CDeviceTexture* texture) :
	CContent(key), m_fileName(fileName)
{
	setContentFlags(CONTENT_SHARED);
	setTexture(texture);
	m_nextLive = s_firstLive;
	if (s_firstLive)
		s_firstLive->m_previousLive = this;
	s_firstLive = this;
}

CTextureContent::~CTextureContent()
{
	// Without a previous entry this object is the head, so the head has to move on to the next
	// one.
	if (m_previousLive)
		m_previousLive->m_nextLive = m_nextLive;
	else
		s_firstLive = m_nextLive;
	if (m_nextLive)
		m_nextLive->m_previousLive = m_previousLive;
}

void CTextureContent::setTexture(CDeviceTexture* texture)
{
	m_texture.assign(texture);
	// A null texture leaves both sizes as they were, so measuring still works.
	if (texture)
	{
		m_originalSize = texture->getOriginalSize();
		m_size = texture->getSize();
	}
}

core::vector2df CTextureContent::getTextureCoords(f32 x, f32 y) const
{
	if (!m_size.Width || !m_size.Height)
		return core::vector2df(0.f, 0.f);
	// With a 100 pixel wide image padded to 128, x = 64 gives 0.5, not 0.64.
	return core::vector2df(x / static_cast<f32>(m_size.Width), y / static_cast<f32>(m_size.Height));
}

bool CTextureContent::isPixelOpaque(s32 x, s32 y) const
{
	return m_texture && m_texture->isPixelOpaque(x, y);
}

void CTextureContent::releaseDeviceTextures(video::IVideoDriver* driver)
{
	if (!driver)
		return;
	for (CTextureContent* content = s_firstLive; content; content = content->m_nextLive)
		if (content->m_texture && content->m_texture->getDriver() == driver)
			content->m_texture.release();
}
} // namespace fw
