// Feeds arbitrary bytes to the mini-games' configuration reader, as each of the three games reads
// MiniGameConfiguration.xml: the base's values, the auction's Sequence list, the hidden-object
// games' hint paths, trail values and preview items. Then the read values are used the way the
// games use them.
#include "core/CXMLReader.h"
#include "minigames/GMiniGameAuctionScene.h"
#include "minigames/GMiniGameHiddenScenes.h"

#include <IReadFile.h>

#include <cstddef>
#include <cstdint>

namespace
{
void readInto(GMiniGameScene* scene, const uint8_t* data, size_t size)
{
	irr::io::IReadFile* file = irr::io::createMemoryReadFile(const_cast<uint8_t*>(data), static_cast<long>(size),
		"MiniGameConfiguration.xml", false);
	if (!file)
		return;
	fw::IXMLReader* reader = new fw::CXMLReader(file);
	file->drop();
	scene->readConfiguration(reader);
	reader->drop();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	GMiniGameAuctionScene* auction = new GMiniGameAuctionScene(fw::ContentReference(), nullptr, nullptr);
	readInto(auction, data, size);
	for (fw::u32 i = 0; i < auction->getSequence().size(); ++i)
		(void)auction->getSequence()[i].m;
	auction->drop();

	GMiniGameHiddenScene* hidden = new GMiniGameHiddenScene(fw::ContentReference(), nullptr, nullptr);
	readInto(hidden, data, size);
	hidden->drop();

	GMiniGameHidden2Scene* attic = new GMiniGameHidden2Scene(fw::ContentReference(), nullptr, nullptr);
	readInto(attic, data, size);
	(void)attic->getPreviewName(0);
	(void)attic->getHintTrailVelocity();
	attic->drop();
	return 0;
}
