/*
 * Keeps a map from name to emitter and fills it from XML, each entry owning one reference to its
 * emitter. load empties the map, then walks the reader and hands each emitter element to
 * loadEmitter, which has the factory create the object, lets it read its own properties, and then
 * registers it with the content manager and the map.
 */
#include "content/ParticleCollection.h"

#include "content/CEmitterFactory.h"
#include "content/ParticleEmitters.h"
#include "core/CLogger.h"
#include "core/ContentReference.h"
#include "core/IContentManager.h"
#include "core/IXMLReader.h"

namespace fw
{
ParticleCollection::ParticleCollection(const ContentReference& reference) : CContent(reference)
{
	setContentFlags(CONTENT_NOT_CACHED);
}

ParticleCollection::~ParticleCollection()
{
	clear();
}

BaseEmitter* ParticleCollection::addEmitter(BaseEmitter* emitter)
{
	if (!emitter)
		return nullptr;
	// emplace refuses a name already present, and only a stored pointer is grabbed, so clear has
	// exactly one reference to drop per entry.
	if (m_emitters.emplace(emitter->getName(), emitter).second)
		emitter->grab();
	return emitter;
}

void ParticleCollection::clear()
{
	// The map is detached before any drop, so the member is already empty while emitters are being
	// released.
	std::map<core::stringc, BaseEmitter*> emitters;
	emitters.swap(m_emitters);
	for (auto& entry : emitters)
		entry.second->drop();
}

BaseEmitter* ParticleCollection::getEmitter(const core::stringc& name) const
{
	const auto found = m_emitters.find(name);
	return found == m_emitters.end() ? nullptr : found->second;
}

void ParticleCollection::load(IXMLReader* reader)
{
	clear();
	if (!reader || !getContentManager())
		return;
	while (reader->read())
	{
		const EXmlNodeType type = reader->getNodeType();
		const core::stringw& name = reader->getNodeName();
		if (type == XML_NODE_ELEMENT && name == L"ParticleEmitter")
			loadEmitter(reader);
		else if (type == XML_NODE_ELEMENT_END && name == L"ParticleCollection")
			break;
	}
}

void ParticleCollection::loadEmitter(IXMLReader* reader)
{
	IContentManager* manager = getContentManager();
	const core::stringw className = reader->getAttributeValue(L"Type");
	BaseEmitter* emitter = CEmitterFactory::Instance().create(className, ContentReference(manager, core::stringc()));
	if (!emitter)
	{
		// What it holds is passed over node by node, as anything else the collection does not know.
		logWarning("Unknown particle emitter type; the emitter is skipped", core::stringc(className).c_str());
		return;
	}
	// An empty element has no properties and no closing tag: the next element is not its own.
	if (!reader->isEmptyElement())
		emitter->loadXml(reader);
	// The name is known only now, because it is one of the properties loadXml reads.
	const core::stringc& emitterName = emitter->getName();
	if (!emitterName.empty())
	{
		manager->addContent(ContentReference(manager, emitterName), emitter);
		addEmitter(emitter);
	}
	// Gives up the reference from create; an emitter the map took lives on through the one
	// addEmitter grabbed.
	emitter->drop();
}
} // namespace fw
