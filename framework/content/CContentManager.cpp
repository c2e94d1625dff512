/*
 * Serves contents by type and name, from a cache or through the processor registered for the type,
 * and saves them the same way. A request resolves its name, looks in the cache, and on a miss
 * opens the file and lets the processor build the object, which the cache then tries to take.
 * Cached and newly cached objects leave through the same step, which decides between sharing and
 * copying. Loading and saving put the file's name on the path stack around the processor's work,
 * so pushes and pops must stay paired. Reference counts tie it together: the cache owns one per
 * entry, the caller one per answer.
 */
#include "content/CContentManager.h"

#include "core/SLoadContext.h"

#include "content/CContentProcessorsManager.h"
#include "core/CLogger.h"
#include "platform/CEventDevice.h"
#include "platform/CFileSystem.h"
#include "platform/CVirtualFile.h"
#include "platform/Paths.h"
#include "platform/os/FreeMemory.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fw
{
CContentManager::CContentManager(video::IVideoDriver* videoDriver, CFileSystem* fileSystem,
	CContentProcessorsManager* processorsManager) :
	m_videoDriver(videoDriver), m_fileSystem(fileSystem), m_processorsManager(processorsManager)
{
	setEventMask(EVENT_CATEGORY_DEVICE);
	// The empty bottom entry gives getLast() something to return when no file is being read or
	// written.
	m_pathStack.push_back(core::stringc());
}

CContentManager::~CContentManager()
{
	// The contents go first, while the processors, driver and file system are still held.
	clear();
	m_processorsManager.release();
	m_videoDriver.release();
	m_fileSystem.release();
}

// ---------------------------------------------------------------------------------------------
// Device events.

const EventMap& CContentManager::getClassEventMap()
{
	// Built once on first use and never deleted, so the map remains valid during static
	// destruction.
	static const EventMap& map = *new EventMap(makeEventMap(CEventReceiver::getClassEventMap(),
		{
			eventMapEntry<&CContentManager::onVideoDriverReleased>(),
			eventMapEntry<&CContentManager::onVideoDriverCreated>(),
		}));
	return map;
}

bool CContentManager::onVideoDriverReleased(CEventDeviceVideoDriverReleased*)
{
	m_videoDriver.release();
	return false;
}

bool CContentManager::onVideoDriverCreated(CEventDeviceVideoDriverCreated* event)
{
	m_videoDriver.assign(event->getDriver());
	return false;
}

bool CContentManager::routeDown(s32, CEvent* event)
{
	if (!event)
		return false;
	struct SEntry
	{
		CRefHolder<IContentProcessor> processor;
		ContentCacheMap* cache;
		s32 priority;
	};
	// The targets are collected before any of them is called, since a handler that loads content
	// may add types to m_cache. Inserting into a std::map leaves the addresses of its other values
	// unchanged, so the cache pointers hold through that.
	std::vector<SEntry> entries;
	for (auto& type : m_cache)
	{
		if (type.second.empty())
			continue;
		if (IContentProcessor* processor = getProcessor(type.first))
			entries.push_back({CRefHolder<IContentProcessor>(processor), &type.second, processor->getPriority()});
	}
	// The stable sort keeps processors of equal priority in ascending order of type tag.
	std::stable_sort(entries.begin(), entries.end(),
		[](const SEntry& a, const SEntry& b) { return a.priority < b.priority; });
	for (SEntry& entry : entries)
		entry.processor->onCacheEvent(event, *entry.cache);
	return false;
}

// ---------------------------------------------------------------------------------------------
// Requests.

IContentProcessor* CContentManager::getProcessor(u32 contentType) const
{
	return m_processorsManager ? m_processorsManager->getProcessor(contentType) : nullptr;
}

CContent* CContentManager::getContent(u32 contentType, const core::stringc& name, bool isRelative)
{
	if (name.empty())
		return nullptr;
	const core::stringc resolved = isRelative ? makeAbsolute(name) : name;
	const ContentReference key(this, resolved);
	// The cache is asked before the file system, so a hit opens no file.
	if (CContent* cached = findContent(contentType, key))
		return handOut(cached);

	if (!m_fileSystem)
		return nullptr;
	io::IReadFile* file = m_fileSystem->createAndOpenFile(resolved);
	if (!file)
		return nullptr;
	CContent* content = loadAndHandOut(contentType, key, file);
	// The file is closed here even when loading failed; a processor gets it on loan.
	file->drop();
	return content;
}

CContent* CContentManager::getContentWithin(u32 contentType, const core::stringc& name, const SLoadContext& within)
{
	if (name.empty())
		return nullptr;
	// One spelling per file: a file that names itself through "x/.." is seen to be the one being read.
	const core::stringc resolved = collapseDotSegments(getAbsolutePathFromBase(within.fileName, name));
	const ContentReference key(this, resolved);
	if (CContent* cached = findContent(contentType, key))
		return handOut(cached);
	if (!m_fileSystem)
		return nullptr;
	io::IReadFile* file = m_fileSystem->createAndOpenFile(resolved);
	if (!file)
		return nullptr;
	// The load context goes along so that the processor can continue the load in progress instead
	// of starting a separate one.
	CContent* content = loadAndHandOut(contentType, key, file, &within);
	file->drop();
	return content;
}

CContent* CContentManager::getContent(u32 contentType, io::IReadFile* file)
{
	if (!file)
		return nullptr;
	const ContentReference key(this, core::stringc(file->getFileName()));
	if (CContent* cached = findContent(contentType, key))
		return handOut(cached);
	return loadAndHandOut(contentType, key, file);
}

CContent* CContentManager::loadAndHandOut(u32 contentType, const ContentReference& key, io::IReadFile* file,
	const SLoadContext* within)
{
	bool cached = false;
	// A prototype that has just been cached is copied even for its first caller, so that changes
	// to the copy do not reach later requests.
	CContent* content = loadWithProcessor(contentType, key, file, cached, within);
	// An object the cache did not take is the caller's as it came from the processor.
	return content && cached ? handOut(content) : content;
}

CContent* CContentManager::loadWithProcessor(u32 contentType, const ContentReference& key, io::IReadFile* file,
	bool& cached, const SLoadContext* within)
{
	cached = false;
	IContentProcessor* processor = getProcessor(contentType);
	if (!processor)
	{
		const std::string hint = std::string("IContentProcessor for the content ") +
			core::stringc(file->getFileName()).c_str() + " and type #" + std::to_string(contentType) + " not found";
		logWarning("CContentManager", hint.c_str());
		return nullptr;
	}
	// Held while it loads: the processor may ask this manager for further content.
	const CRefHolder<IContentProcessor> hold(processor);
	// Names inside the file (a texture a property names) resolve against its folder meanwhile.
	pushPath(core::stringc(file->getFileName()));
	CContent* content = within ? processor->load(this, file, key, *within) : processor->load(this, file, key);
	popPath();
	// The cache adds its own reference, and the creator's is then dropped: a new object goes from
	// 1 to 2 and back to 1. If the name was taken meanwhile, for instance by a nested request, the
	// object stays out of the cache and keeps the creator's reference for the caller.
	if (content && addContent(content))
	{
		content->drop();
		cached = true;
	}
	return content;
}

CContent* CContentManager::handOut(CContent* cached)
{
	// Atlas textures take this way: they are flagged as shared, and their cloneAsContent() returns
	// null.
	if (cached->getContentFlags() & (CONTENT_NOT_CACHED | CONTENT_SHARED))
	{
		cached->grab();
		return cached;
	}
	CContent* copy = cached->cloneAsContent();
	if (!copy)
		logFormat(LOG_WARNING, "CContentManager: the cached prototype %s cannot be copied",
			cached->getContentReference().getName().c_str());
	// Null when the copy failed; the prototype itself is not given out in its place.
	return copy;
}

CContent* CContentManager::findContent(u32 contentType, const ContentReference& key) const
{
	const auto type = m_cache.find(contentType);
	if (type == m_cache.end())
		return nullptr;
	const auto entry = type->second.find(static_cast<u32>(key.nameId));
	return entry == type->second.end() ? nullptr : entry->second;
}

// ---------------------------------------------------------------------------------------------
// The cache.

bool CContentManager::addContent(const ContentReference& key, CContent* content)
{
	if (!content || !m_cachingEnabled || (content->getContentFlags() & CONTENT_NOT_CACHED))
		return false;
	ContentCacheMap& type = m_cache[content->getContentType()];
	// emplace leaves an existing entry alone, so the first content under a name stays. The grab
	// comes after this test, because a refused content must not gain a reference.
	if (!type.emplace(static_cast<u32>(key.nameId), content).second)
		return false;
	content->grab();
	return true;
}

bool CContentManager::addContent(CContent* content)
{
	return content ? addContent(content->getContentReference(), content) : false;
}

void CContentManager::removeContent(CContent* content)
{
	if (!content)
		return;
	const auto type = m_cache.find(content->getContentType());
	if (type == m_cache.end())
		return;
	const auto entry = type->second.find(static_cast<u32>(content->getContentReference().nameId));
	if (entry == type->second.end())
		return;
	// Out of the map before the drop: a destructor must not find it there.
	CContent* cached = entry->second;
	type->second.erase(entry);
	cached->drop();
}

// Dropping one entry can free the last outside reference to another. If that one belongs to a type
// already passed, it stays until the next call.
bool CContentManager::releaseUnused()
{
	bool released = false;
	for (auto& type : m_cache)
	{
		ContentCacheMap& cache = type.second;
		auto entry = cache.begin();
		while (entry != cache.end())
		{
			CContent* content = entry->second;
			// A count of 1 is the cache's own reference, so nobody else holds the object.
			if (content->getReferenceCount() != 1)
			{
				++entry;
				continue;
			}
			// Copied first, because the erase destroys the entry that holds it.
			const u32 nameId = entry->first;
			cache.erase(entry);
			content->drop();
			released = true;
			// The destruction may have released other entries of this type.
			entry = cache.upper_bound(nameId);
		}
	}
	if (released)
		os::returnFreeMemory();
	return released;
}

void CContentManager::clear()
{
	// Emptied first, so that what the drops destroy finds nothing of the old cache.
	std::map<u32, ContentCacheMap> cache;
	cache.swap(m_cache);
	for (auto& type : cache)
		for (auto& entry : type.second)
			entry.second->drop();
}

// ---------------------------------------------------------------------------------------------
// Saving.

bool CContentManager::saveContent(u32 contentType, CContent* content, const core::stringc& fileName, void* parameter)
{
	// The processor follows the type passed in, not the type the content reports.
	IContentProcessor* processor = getProcessor(contentType);
	if (!processor)
	{
		const std::string hint = std::string("IContentProcessor for saving the content ") + fileName.c_str() +
			" of type #" + std::to_string(contentType) + " not found";
		logWarning("CContentManager", hint.c_str());
		return false;
	}
	if (!m_fileSystem)
		return false;

	// Written into memory first, under the target's name (the processor resolves names against it).
	const CRefHolder<CVirtualFile> buffer = adoptRef(new CVirtualFile(fileName, 0));
	const CRefHolder<IContentProcessor> hold(processor);
	// Content names are written relative to the file's folder meanwhile.
	pushPath(fileName);
	const bool saved = processor->save(this, content, buffer.get(), parameter);
	popPath();
	// A failed save ends here, before the target is opened, so an existing file is left as it was.
	if (!saved)
		return false;

	const CRefHolder<io::IWriteFile> file = adoptRef(m_fileSystem->createAndWriteFile(fileName, false));
	if (!file)
		return false;
	// Writing left the position at the end of the buffer; without the rewind the copy would read
	// nothing.
	buffer->seek(0);
	bool written = true;
	u8 block[16384];
	for (;;)
	{
		// Copied in blocks: 40000 bytes go as 16384, 16384 and 7232, and the next read returns 0
		// and ends the loop.
		const s32 count = buffer->read(block, sizeof(block));
		if (count <= 0)
			break;
		// A short write, on a full disk for example, counts as a failure.
		if (file->write(block, static_cast<u32>(count)) != count)
		{
			written = false;
			break;
		}
	}
	// Flushed before success is reported, since buffered data may fail to reach the disk only at
	// this point.
	if (!m_fileSystem->flushFile(file.get()))
		written = false;
	if (!written)
		logFormat(LOG_ERROR, "CContentManager: writing %s failed; the file is incomplete", fileName.c_str());
	return written;
}

// ---------------------------------------------------------------------------------------------
// The path stack.

void CContentManager::pushPath(const core::stringc& path)
{
	m_pathStack.push_back(path);
}

void CContentManager::popPath()
{
	// A pop too many is ignored, which keeps getLast() valid for the functions below.
	if (m_pathStack.size() > 1)
		m_pathStack.erase(m_pathStack.size() - 1);
}

core::stringc CContentManager::makeAbsolute(const core::stringc& name) const
{
	// With "ui/menu.xml" on top, the name "a.png" means the file beside it, "ui/a.png".
	return getAbsolutePathFromBase(m_pathStack.getLast(), name);
}

core::stringc CContentManager::makeRelative(const core::stringc& path) const
{
	return getRelativePath(m_pathStack.getLast(), path);
}

IXMLReader* CContentManager::createXMLReader(const core::stringc& fileName)
{
	return m_fileSystem ? m_fileSystem->createXMLReader(fileName.c_str()) : nullptr;
}
} // namespace fw
