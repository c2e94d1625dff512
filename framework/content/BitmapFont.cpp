/*
 * Keeps a font's glyphs, texture pages and kerning distances, loads them from XML, and answers
 * lookups and text measurements from them. Loading appends glyphs and pairs in file order, then
 * finishLoading sorts the two key tables, because lookups search them by halving and would miss
 * entries in unsorted ones. The glyph table maps a character to a position in the glyph array, and
 * a character without an entry falls back to a default glyph chosen at the end of loading.
 * Measuring adds up glyph widths, margins, spacing and kerning line by line.
 */
#include "content/BitmapFont.h"

#include "content/ContentNumbers.h"
#include "core/CLogger.h"
#include "core/CPropertyContainer.h"
#include "core/CPropertyDataScalars.h"
#include "core/IContentManager.h"
#include "core/IXMLReader.h"
#include "core/TextParsing.h"

#include <algorithm>
#include <cmath>

namespace fw
{
namespace
{
// Characters are stored as 16-bit keys, which also lets two of them share one 32-bit kerning key.
const u32 MAX_KEY = 0xFFFF;
// The Unicode replacement character; its glyph is the first choice for characters the font lacks.
const u32 REPLACEMENT_CHARACTER = 0xFFFD;

// A kerning distance from a file: an integer, bounded like every pixel number.
s32 readBoundedInt(const core::stringw& text)
{
	return boundedInteger(strtol10(text.c_str()));
}
} // namespace

FontBase::FontBase(const ContentReference& key) : IFontContent(key), m_globalKerning(0.f, 0.f)
{
	setContentFlags(CONTENT_SHARED);
}

FontBase::~FontBase()
{
	clearGlyphs();
}

void FontBase::clearGlyphs()
{
	core::array<CAtlasTexture*> textures;
	textures.swap(m_textures);
	// Pages that failed to load are stored as null, hence the test.
	for (u32 i = 0; i < textures.size(); ++i)
		if (textures[i])
			textures[i]->drop();
	m_glyphs.clear();
	m_glyphIndex.clear();
}

void FontBase::writeProperties(CPropertyContainer* container) const
{
	if (!container)
		return;
	// Values equal to the defaults are left out; readProperties leaves a field as it is when its
	// property is absent.
	if (m_globalKerning != core::vector2df(0.f, 0.f))
		container->addVector2d("GlobalKerning", m_globalKerning);
	if (m_originalSize != DEFAULT_ORIGINAL_SIZE)
		container->add("OriginalSize", createPropertyDataFloat(m_originalSize));
}

void FontBase::readProperties(const CPropertyContainer* container)
{
	if (!container)
		return;
	const PropertyHolder kerning = container->get("GlobalKerning");
	if (kerning)
	{
		// A property of another type counts as (0, 0), whereas a missing one keeps the present
		// value. The finite test comes before the bounding so that a bad pair is reported and
		// replaced as a whole.
		m_globalKerning = kerning->isOfType(PDT_VECTOR2D)
			? static_cast<const CPropertyDataVector2d*>(kerning.get())->getValue()
			: core::vector2df(0.f, 0.f);
		if (!std::isfinite(m_globalKerning.X) || !std::isfinite(m_globalKerning.Y))
		{
			logError("Font: GlobalKerning is not a finite pair; (0, 0) is used",
				getContentReference().getName().c_str());
			m_globalKerning = core::vector2df(0.f, 0.f);
		}
		m_globalKerning = boundCoordinates(m_globalKerning);
	}
	const PropertyHolder size = container->get("OriginalSize");
	if (size)
	{
		// A wrong type becomes 0, which fails the test below, so it is logged and the old size
		// stays just as for a negative or infinite number.
		const f32 value =
			size->isOfType(PDT_FLOAT) ? static_cast<const CPropertyDataFloat*>(size.get())->getValue() : 0.f;
		if (std::isfinite(value) && value > 0.f)
			m_originalSize = value;
		else
			logFormat(LOG_ERROR, "Font %s: OriginalSize %g is not a positive number; %g is kept",
				getContentReference().getName().c_str(), static_cast<double>(value),
				static_cast<double>(m_originalSize));
	}
}

namespace
{
template <class Key, class Value>
const std::pair<Key, Value>* findSorted(const std::vector<std::pair<Key, Value>>& entries, Key key)
{
	// Finds the first entry not less than the key, which may be a larger one, so equality is
	// checked afterwards. The returned pointer goes stale once the vector changes.
	const auto found = std::lower_bound(entries.begin(), entries.end(), key,
		[](const std::pair<Key, Value>& entry, Key wanted) { return entry.first < wanted; });
	return found != entries.end() && found->first == key ? &*found : nullptr;
}

u32 kerningKey(u32 first, u32 second)
{
	// For 'A' (65) and 'V' (86) this is 65 * 65536 + 86 = 4259926. Both must be at most MAX_KEY,
	// or the second would run into the bits of the first.
	return (first << 16) | second;
}
} // namespace

void FontBase::finishLoading()
{
	const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
	// The stable sort keeps file order among equal characters and unique keeps the first, so a
	// character listed with glyphs 3 and 9 stays at 3. Glyph 9 remains in m_glyphs, as removing it
	// would shift the positions stored here.
	std::stable_sort(m_glyphIndex.begin(), m_glyphIndex.end(), byKey);
	m_glyphIndex.erase(std::unique(m_glyphIndex.begin(), m_glyphIndex.end(),
						   [](const std::pair<u16, s32>& a, const std::pair<u16, s32>& b)
						   { return a.first == b.first; }),
		m_glyphIndex.end());
	m_glyphIndex.shrink_to_fit();
	std::stable_sort(m_kerningPairs.begin(), m_kerningPairs.end(), byKey);
	// Of equal keys the last read: each one read later takes the place of the one before.
	size_t kept = 0;
	// Compacts in place: kept never passes the entry being read, so no unread pair is overwritten.
	// Distances -1 and then -2 for one pair leave a single entry with -2.
	for (const std::pair<u32, s32>& pair : m_kerningPairs)
		if (kept > 0 && m_kerningPairs[kept - 1].first == pair.first)
			m_kerningPairs[kept - 1].second = pair.second;
		else
			m_kerningPairs[kept++] = pair;
	m_kerningPairs.resize(kept);
	m_kerningPairs.shrink_to_fit();
	m_glyphs.reallocate(m_glyphs.size());
}

s32 FontBase::getGlyphIndex(u32 character) const
{
	// Checked before the narrowing cast, which would otherwise turn 0x10041 into 0x41 and return
	// the glyph of 'A'.
	if (character > MAX_KEY)
		return m_defaultGlyph;
	const std::pair<u16, s32>* found = findSorted(m_glyphIndex, static_cast<u16>(character));
	return found ? found->second : m_defaultGlyph;
}

const SGlyph* FontBase::findGlyph(u32 character) const
{
	const s32 index = getGlyphIndex(character);
	// Also covers a font without glyphs, where the default index 0 points at nothing.
	if (index < 0 || static_cast<u32>(index) >= m_glyphs.size())
		return nullptr;
	return &m_glyphs[static_cast<u32>(index)];
}

bool FontBase::hasGlyph(u32 character) const
{
	// Unlike findGlyph, this does not count the default glyph as a match.
	return character <= MAX_KEY && findSorted(m_glyphIndex, static_cast<u16>(character)) != nullptr;
}

s32 FontBase::getKerning(u32 first, u32 second) const
{
	if (first > MAX_KEY || second > MAX_KEY)
		return 0;
	const std::pair<u32, s32>* found = findSorted(m_kerningPairs, kerningKey(first, second));
	return found ? found->second : 0;
}

core::vector2df FontBase::getGlyphSize(u32 character, bool sizeOnly) const
{
	const SGlyph* glyph = findGlyph(character);
	if (!glyph)
		return core::vector2df(0.f, 0.f);
	core::vector2df size = glyph->size;
	// The full form is the horizontal advance, with margins and global kerning; the height stays
	// that of the glyph alone.
	if (!sizeOnly)
		size.X += glyph->marginAfter.X + glyph->marginBefore.X + m_globalKerning.X;
	return size;
}

core::vector2df FontBase::measureText(const wchar_t* text, f32 extraX, f32 extraY) const
{
	const f32 sx = m_globalKerning.X + extraX;
	const f32 sy = m_globalKerning.Y + extraY;
	f32 width = 0.f;
	f32 height = m_lineHeight;
	f32 line = 0.f;
	u32 count = 0;
	const auto endLine = [&]()
	{
		// Spacing belongs between characters, so the one after the last is taken off: two glyphs
		// 10 wide with a spacing of 2 add up to 24 and measure 22. An empty line has none to
		// remove.
		const f32 lineWidth = count > 0 ? line - sx : line;
		if (lineWidth > width)
			width = lineWidth;
		line = 0.f;
		count = 0;
	};
	for (const wchar_t* c = text; c && *c; ++c)
	{
		const u32 character = static_cast<u32>(*c);
		if (character == 13 || character == 10)
		{
			// A carriage return followed by a line feed is one break. Looking at c[1] stays within
			// the string, since at worst it is the terminator.
			if (character == 13 && c[1] == 10)
				++c;
			// Each break adds a line even if nothing follows it: with a line height of 20 and sy
			// of 3, one break gives 43. Null or empty text still has the height of one line.
			height += sy + m_lineHeight;
			endLine();
			continue;
		}
		// A character without a glyph (a font without any) advances nothing.
		if (const SGlyph* glyph = findGlyph(character))
			line += glyph->marginBefore.X + glyph->size.X + glyph->marginAfter.X + sx;
		if (c[1])
			line += static_cast<f32>(getKerning(character, static_cast<u32>(c[1])));
		++count;
	}
	// The last line has no break to end it, so the work of endLine is repeated here.
	if (count > 0)
		line -= sx;
	if (line > width)
		width = line;
	return core::vector2df(width, height);
}

void BitmapFont::loadXml(IXMLReader* reader)
{
	// Done before the reader is checked, so a null reader leaves the font without glyphs and
	// pages.
	clearGlyphs();
	if (!reader)
		return;
	IContentManager* manager = getContentManager();
	while (reader->read())
	{
		if (reader->getNodeType() != XML_NODE_ELEMENT)
			continue;
		const core::stringw& name = reader->getNodeName();
		if (name == L"Properties")
		{
			const CRefHolder<CPropertyContainer> properties = adoptRef(new CPropertyContainer(manager));
			properties->readFromXml(reader, true, core::stringw(L"Properties"));
			readProperties(properties.get());
		}
		else if (name == L"Texture")
		{
			CContent* content = manager ? manager->getContent(CONTENT_TYPE_ATLAS_TEXTURE,
											  core::stringc(reader->getAttributeValue(L"Filename")), true)
										: nullptr;
			CAtlasTexture* page = dynamic_cast<CAtlasTexture*>(content);
			if (!page && content)
				content->drop();
			// A missing page is stored as null so that the pages after it keep their positions.
			// For a found one, the reference from getContent passes to m_textures and is released
			// by clearGlyphs.
			m_textures.push_back(page);
		}
		else if (name == L"c")
		{
			SGlyph glyph;
			glyph.textureIndex = readBoundedInt(reader->getAttributeValue(L"i"));
			glyph.rect = boundCoordinates(parseRect(reader->getAttributeValue(L"r")));
			glyph.marginBefore = boundCoordinates(parseVector2d(reader->getAttributeValue(L"b")));
			glyph.marginAfter = boundCoordinates(parseVector2d(reader->getAttributeValue(L"a")));
			// Taken from the bounded rectangle: corners (10, 20) and (18, 36) give a size of 8 by
			// 16.
			glyph.size = core::vector2df(glyph.rect.LowerRightCorner.X - glyph.rect.UpperLeftCorner.X,
				glyph.rect.LowerRightCorner.Y - glyph.rect.UpperLeftCorner.Y);
			const core::stringw& character = reader->getAttributeValue(L"c");
			// Only the first character counts, and an empty attribute gives key 0.
			const u16 key = static_cast<u16>(character.empty() ? 0 : static_cast<u32>(character[0]) & MAX_KEY);
			// The size before the push is the position the new glyph is about to take.
			m_glyphIndex.emplace_back(key, static_cast<s32>(m_glyphs.size()));
			m_glyphs.push_back(glyph);
		}
		else if (name == L"k")
		{
			const core::stringw& pair = reader->getAttributeValue(L"c");
			// A pair must be exactly two characters; any other length is skipped.
			if (pair.size() != 2)
				continue;
			m_kerningPairs.emplace_back(kerningKey(static_cast<u32>(pair[0]) & MAX_KEY,
											static_cast<u32>(pair[1]) & MAX_KEY),
				readBoundedInt(reader->getAttributeValue(L"k")));
		}
	}
	// Has to run before the two searches below, which need the sorted table.
	finishLoading();

	const std::pair<u16, s32>* replacement = findSorted(m_glyphIndex, static_cast<u16>(REPLACEMENT_CHARACTER));
	const std::pair<u16, s32>* space = findSorted(m_glyphIndex, static_cast<u16>(' '));
	// Without a replacement or space glyph, the first glyph read serves as the default.
	m_defaultGlyph = replacement ? replacement->second : space ? space->second : 0;
	// The tallest glyph with its vertical margins sets the line height: 16 high with margins of 2
	// and 1 counts as 19.
	m_lineHeight = 0.f;
	for (u32 i = 0; i < m_glyphs.size(); ++i)
	{
		const SGlyph& glyph = m_glyphs[i];
		const f32 height = glyph.size.Y + glyph.marginBefore.Y + glyph.marginAfter.Y;
		if (height > m_lineHeight)
			m_lineHeight = height;
	}
}

void BitmapFont::saveXml(IXMLWriter*) const
{
}
} // namespace fw
