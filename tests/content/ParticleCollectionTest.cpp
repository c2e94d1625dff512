/*
 * Checks how particle emitters get from files into the content manager's cache and back out as
 * clones. The fixture serves files from memory, loads them through the manager with request, which
 * gives the test its own reference, and looks into the cache with cached, which only borrows. A
 * collection file enters the cache emitter by emitter under their own names, while a file of one
 * emitter is cached under the name it was requested by. The later tests cover release of unused
 * prototypes, the refusal to save, and the collections in the game's assets folder.
 */
#include "ContentTestSupport.h"

#include "content/CParticleProcessors.h"
#include "content/ParticleCollection.h"
#include "content/ParticleEmitters.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace fw;
using namespace fw::contenttest;

namespace
{
// Every case of the file format in one collection: two classes, a nameless emitter, classes the
// factory does not know, an empty emitter element before a full one, the short acceleration key,
// two emitters of one name and an emitter after the collection's end.
const char* const COLLECTION = R"(<?xml version="1.0"?>
<ParticleCollection>
	<ParticleEmitter Type="PointEmitter">
		<Properties>
			<string Name="Name" Value="Fountain" />
			<vector2d Name="PPSRange" Value="40, 60" />
			<vector2d Name="RadiusRange" Value="0, 4" />
			<vector2d Name="AccelerationYRange" Value="90, 100" />
			<vector2d Name="AccelXRange" Value="5, 5" />
			<color Name="ColorEnd" Value="00FF0000" />
			<float Name="ScaleVariation" Value="0.5" />
		</Properties>
	</ParticleEmitter>
	<ParticleEmitter Type="PointEmitter">
		<Properties><vector2d Name="PPSRange" Value="5, 5" /></Properties>
	</ParticleEmitter>
	<ParticleEmitter Type="BaseEmitter">
		<Properties><string Name="Name" Value="Plain" /></Properties>
	</ParticleEmitter>
	<ParticleEmitter Type="GlitterEmitter">
		<Properties><string Name="Name" Value="Glitter" /></Properties>
	</ParticleEmitter>
	<ParticleEmitter Type="RectangleEmitter" />
	<ParticleEmitter Type="RectangleEmitter">
		<Properties>
			<string Name="Name" Value="Rain" />
			<vector2d Name="XRange" Value="0, 512" />
		</Properties>
		<Properties><vector2d Name="YRange" Value="0, 8" /></Properties>
	</ParticleEmitter>
	<ParticleEmitter Type="RectangleEmitter">
		<Properties>
			<string Name="Name" Value="Fountain" />
		</Properties>
	</ParticleEmitter>
</ParticleCollection>
<ParticleEmitter Type="PointEmitter">
	<Properties><string Name="Name" Value="Outside" /></Properties>
</ParticleEmitter>
)";

// Each test gets a fresh file system and manager, so no cached emitter passes from one test to the
// next. The collection text is stored under a path but not parsed until a test requests it.
class ParticleCollectionTest : public ::testing::Test
{
protected:
	ParticleCollectionTest() : fileSystem(adoptRef(new CMemoryFileSystem)), setup(fileSystem.get())
	{
		fileSystem->files["fx/Particles.xml"] = COLLECTION;
	}

	CContentManager* manager() const { return setup.manager.get(); }

	// Loads through the manager and takes over the reference that getContent returns. If the
	// content is of another class the cast gives null, and the reference has to be dropped here
	// because the holder would have nothing to release. A failed load stays null all the way, so
	// callers test the holder.
	template <class T>
	CRefHolder<T> request(u32 type, const char* name)
	{
		CContent* content = manager()->getContent(type, name, false);
		T* typed = dynamic_cast<T*>(content);
		if (!typed && content)
			content->drop();
		return adoptRef(typed);
	}

	// Looks in the cache without loading anything or adding a reference, so the pointer is good
	// only while the cache or another owner holds the emitter. Null means either that the name is
	// absent or that the content is no emitter.
	BaseEmitter* cached(const char* name) const
	{
		return dynamic_cast<BaseEmitter*>(
			manager()->findContent(CONTENT_TYPE_PARTICLE_EMITTER, ContentReference(manager(), name)));
	}

	// Must stay declared before setup: members are built in this order and destroyed in reverse,
	// and setup is constructed from this pointer.
	CRefHolder<CMemoryFileSystem> fileSystem;
	SContentSetup setup;
};
} // namespace

TEST_F(ParticleCollectionTest, NamedEmittersOfKnownClassesEnterTheCache)
{
	// Has to exist before the request, or the message logged during loading would be missed.
	test::CLogCapture log;
	const CRefHolder<ParticleCollection> collection =
		request<ParticleCollection>(CONTENT_TYPE_PARTICLE_COLLECTION, "fx/Particles.xml");
	ASSERT_TRUE(collection);
	// The collection itself is neither cached nor cloneable. What stays behind after a load is its
	// emitters, which the cache holds one by one.
	EXPECT_EQ(CONTENT_NOT_CACHED, collection->getContentFlags());
	EXPECT_EQ(nullptr, collection->cloneAsContent());
	EXPECT_TRUE(log.has(LOG_INFORMATION, "Loaded particle collection")) << log.all();

	// The cast tells the two emitters named Fountain apart: the first in the text is a
	// PointEmitter, the later one a RectangleEmitter, so a replaced entry would give null here.
	PointEmitter* fountain = dynamic_cast<PointEmitter*>(cached("Fountain"));
	ASSERT_NE(nullptr, fountain) << "the first of two emitters of one name stays";
	EXPECT_EQ(fountain, collection->getEmitter("Fountain"));
	EXPECT_EQ(core::vector2df(40.f, 60.f), fountain->getPPSRange());
	EXPECT_EQ(core::vector2df(0.f, 4.f), fountain->getRadiusRange());
	EXPECT_EQ(core::vector2df(90.f, 100.f), fountain->getAccelYRange());
	// The text gives AccelXRange as 5, 5, yet the value stays at its default of zero, because a
	// file has to use the long key, as AccelerationYRange does just before it.
	EXPECT_EQ(core::vector2df(0.f, 0.f), fountain->getAccelXRange()) << "files spell the acceleration out";
	// The text 00FF0000 is read as hexadecimal with alpha first: alpha 0, red 255. The start
	// colour has no entry in the text and keeps its default, opaque white.
	EXPECT_EQ(0x00FF0000u, fountain->getColorEnd().color);
	EXPECT_EQ(0xFFFFFFFFu, fountain->getColorStart().color);
	EXPECT_EQ(0.5f, fountain->getScaleVariation());
	EXPECT_EQ(core::vector2df(2000.f, 3000.f), fountain->getLifeTimeRange()) << "the default life time";

	RectangleEmitter* rain = dynamic_cast<RectangleEmitter*>(cached("Rain"));
	ASSERT_NE(nullptr, rain) << "an empty emitter element before it does not take it away";
	EXPECT_EQ(core::vector2df(0.f, 512.f), rain->getXRange());
	EXPECT_EQ(core::vector2df(0.f, 8.f), rain->getYRange()) << "a second Properties element adds to the first";

	EXPECT_EQ(nullptr, cached("Plain")) << "the factory makes no BaseEmitter";
	EXPECT_EQ(nullptr, cached("Glitter"));
	EXPECT_EQ(nullptr, cached("Outside")) << "nothing after the collection's end is read";
	// Seven emitters stand inside the collection element. The nameless one, the BaseEmitter, the
	// GlitterEmitter, the empty RectangleEmitter and the second Fountain are left out, which
	// leaves Fountain and Rain.
	EXPECT_EQ(2u, collection->getEmitterCount());
	// Also shows that neither cached nor getEmitter adds a reference; if one did, the count would
	// be above 2 by now.
	EXPECT_EQ(2, fountain->getReferenceCount()) << "held by the cache and the collection";

	// A particle system's request: a clone of the prototype, no file opened.
	const int opens = fileSystem->opens;
	// Asks by the emitter's own name, which is no file path. It can succeed only because the
	// collection was loaded first and put the prototype into the cache.
	const CRefHolder<PointEmitter> copy = request<PointEmitter>(CONTENT_TYPE_PARTICLE_EMITTER, "Fountain");
	ASSERT_TRUE(copy);
	EXPECT_NE(fountain, copy.get());
	EXPECT_EQ(core::vector2df(40.f, 60.f), copy->getPPSRange());
	EXPECT_EQ(opens, fileSystem->opens);

	// Never cached: a second request reads the file again, and its emitters do not replace the cached ones.
	const CRefHolder<ParticleCollection> again =
		request<ParticleCollection>(CONTENT_TYPE_PARTICLE_COLLECTION, "fx/Particles.xml");
	ASSERT_TRUE(again);
	EXPECT_EQ(opens + 1, fileSystem->opens);
	// The second load parses its own Fountain, but the name is already taken in the cache, so the
	// first prototype stays there and anyone who holds it is not affected.
	EXPECT_NE(again->getEmitter("Fountain"), fountain);
	EXPECT_EQ(fountain, cached("Fountain"));
}

TEST_F(ParticleCollectionTest, EmittersOutliveTheirCollectionInTheCacheAndNamelessOnesAreGone)
{
	// Three ways to be left out: a type without a name, an element with neither name nor content,
	// and a name without a type. The file still loads, as a collection of no emitters.
	fileSystem->files["fx/Nameless.xml"] = R"(<ParticleCollection>
		<ParticleEmitter Type="PointEmitter"><Properties><vector2d Name="PPSRange" Value="1, 1" /></Properties></ParticleEmitter>
		<ParticleEmitter Type="RectangleEmitter" />
		<ParticleEmitter><Properties><string Name="Name" Value="Typeless" /></Properties></ParticleEmitter>
	</ParticleCollection>)";
	{
		const CRefHolder<ParticleCollection> nameless =
			request<ParticleCollection>(CONTENT_TYPE_PARTICLE_COLLECTION, "fx/Nameless.xml");
		ASSERT_TRUE(nameless);
		EXPECT_EQ(0u, nameless->getEmitterCount());
		EXPECT_EQ(nullptr, cached("Typeless"));
	}
	{
		// The inner block ends the collection's life before releaseUnused is called, so that its
		// references cannot keep the emitters in the cache.
		const CRefHolder<ParticleCollection> collection =
			request<ParticleCollection>(CONTENT_TYPE_PARTICLE_COLLECTION, "fx/Particles.xml");
		ASSERT_TRUE(collection);
		collection->clear();
		EXPECT_EQ(0u, collection->getEmitterCount());
		// Adding null is allowed: it returns null and is not counted as an emitter.
		EXPECT_EQ(nullptr, collection->addEmitter(nullptr));
	}
	// Clearing or destroying the collection gives up only its own references. The cached emitters
	// go here, in a separate step, once the cache is their last owner.
	manager()->releaseUnused();
	EXPECT_EQ(nullptr, cached("Fountain")) << "released once nothing but the cache held it";

	// A collection made outside any content manager reads nothing.
	const CRefHolder<ParticleCollection> loose = adoptRef(new ParticleCollection(ContentReference()));
	// The length comes from strlen, so the terminating zero is not handed to the XML reader as
	// part of the document.
	const std::vector<u8> bytes(COLLECTION, COLLECTION + std::strlen(COLLECTION));
	const CRefHolder<IXMLReader> reader = nodetest::readerOverBytes(bytes);
	loose->load(reader.get());
	EXPECT_EQ(0u, loose->getEmitterCount());

	// The unreadable: no collection.
	EXPECT_FALSE(request<ParticleCollection>(CONTENT_TYPE_PARTICLE_COLLECTION, "fx/Missing.xml"));
}

TEST_F(ParticleCollectionTest, AnEmitterFileGivesAPlainEmitterCachedUnderTheRequestedName)
{
	fileSystem->files["fx/Smoke.xml"] = R"(<?xml version="1.0"?>
<ParticleEmitter Type="PointEmitter">
	<Properties>
		<string Name="Name" Value="SomethingElse" />
		<vector2d Name="PPSRange" Value="3, 4" />
		<vector2d Name="LifeTimeRange" Value="100, 200" />
		<vector2d Name="RadiusRange" Value="9, 9" />
	</Properties>
</ParticleEmitter>)";
	test::CLogCapture log;
	// This path makes a BaseEmitter whatever the file says, so RadiusRange has no property to go
	// to and only the base's name, rate and life time are read.
	const CRefHolder<BaseEmitter> smoke = request<BaseEmitter>(CONTENT_TYPE_PARTICLE_EMITTER, "fx/Smoke.xml");
	ASSERT_TRUE(smoke);
	EXPECT_EQ(EMITTER_TYPE_BASE, smoke->getTypeId()) << "the Type attribute is not read";
	EXPECT_STREQ(L"BaseEmitter", smoke->getClassName());
	EXPECT_STREQ("SomethingElse", smoke->getName().c_str());
	EXPECT_EQ(core::vector2df(3.f, 4.f), smoke->getPPSRange());
	EXPECT_EQ(core::vector2df(100.f, 200.f), smoke->getLifeTimeRange());
	EXPECT_TRUE(log.has(LOG_INFORMATION, "Loaded particle emitter")) << log.all();
	// The key is the string that was requested, so a later request by the emitter's own name does
	// not find it.
	BaseEmitter* prototype = cached("fx/Smoke.xml");
	ASSERT_NE(nullptr, prototype) << "cached under the requested name, whatever its own";
	EXPECT_NE(prototype, smoke.get()) << "requests get clones";
	EXPECT_EQ(nullptr, cached("SomethingElse"));

	// An empty emitter element ends the emitter: later Properties are not its own.
	fileSystem->files["fx/Empty.xml"] = R"(<Root><ParticleEmitter Type="PointEmitter" />
		<Properties><vector2d Name="PPSRange" Value="7, 7" /></Properties></Root>)";
	const CRefHolder<BaseEmitter> empty = request<BaseEmitter>(CONTENT_TYPE_PARTICLE_EMITTER, "fx/Empty.xml");
	ASSERT_TRUE(empty);
	// 10, 10 is the default rate. Had the reader gone on past the empty element, the 7, 7 of the
	// Properties beside it would show here.
	EXPECT_EQ(core::vector2df(10.f, 10.f), empty->getPPSRange());
}

TEST_F(ParticleCollectionTest, NeitherKindOfFileIsWritten)
{
	const CRefHolder<ParticleCollection> collection =
		request<ParticleCollection>(CONTENT_TYPE_PARTICLE_COLLECTION, "fx/Particles.xml");
	ASSERT_TRUE(collection);
	// The collection is loaded first because that is what puts Fountain into the cache. The clone
	// belongs to the test and is released by the holder.
	const CRefHolder<CContent> fountain = adoptRef(cached("Fountain")->cloneAsContent());
	const test::CTempFolder folder;
	struct SCase
	{
		u32 type;
		CContent* content;
	};
	const SCase cases[] = {{CONTENT_TYPE_PARTICLE_COLLECTION, collection.get()},
		{CONTENT_TYPE_PARTICLE_EMITTER, fountain.get()}};
	for (const SCase& c : cases)
	{
		// A new capture for each case, so that the expected count of one message covers this save
		// alone.
		test::CLogCapture log;
		const std::string target = folder / "written.xml";
		EXPECT_FALSE(manager()->saveContent(c.type, c.content, target.c_str(), nullptr));
		EXPECT_EQ(1u, log.countContaining("Particle collection can't be saved | " + target)) << log.all();
		EXPECT_TRUE(log.has(LOG_WARNING, "Particle collection can't be saved"));
		EXPECT_TRUE(test::readDiskFile(target).empty()) << "no file written";
	}

	// The processors stand after the font processor, one per type.
	CContentProcessorsManager* processors = setup.processors.get();
	// The casts check the class of the processor found for each type, as a lookup that returned
	// some other processor would also be non-null.
	EXPECT_NE(nullptr,
		dynamic_cast<CParticleCollectionProcessor*>(processors->getProcessor(CONTENT_TYPE_PARTICLE_COLLECTION)));
	EXPECT_NE(nullptr,
		dynamic_cast<CParticleEmitterProcessor*>(processors->getProcessor(CONTENT_TYPE_PARTICLE_EMITTER)));
}

TEST(ParticleAssetsTest, TheGamesCollectionsGiveAPointAndARectangleEmitterEach)
{
	const CRefHolder<CFileSystem> fileSystem = adoptRef(createFileSystem());
	ASSERT_TRUE(fileSystem->addFileArchive(QB_ASSETS_SOURCE, false, false));
	SContentSetup setup(fileSystem.get());
	struct SCase
	{
		const char* file;
		u32 count;
		const char* point;
		const char* rectangle;
	};
	// The second collection has three emitters but only two are looked up by name; the third is
	// covered by the count alone. An emitter added to or removed from these asset files needs the
	// count changed here.
	const SCase cases[] = {{"scenes/ParticleCollection.xml", 2u, "MenuFountain", "MenuSparkles"},
		{"levels/common/ParticleCollection.xml", 3u, "LevelIncomeBurst", "LevelBuildDust"}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.file);
		CContent* content = setup.manager->getContent(CONTENT_TYPE_PARTICLE_COLLECTION, c.file, false);
		const CRefHolder<ParticleCollection> collection = adoptRef(dynamic_cast<ParticleCollection*>(content));
		ASSERT_TRUE(collection);
		EXPECT_EQ(c.count, collection->getEmitterCount());
		// The names resolve in this setup's cache only after the collection has been loaded, so
		// the lookups have to follow getContent.
		const ContentReference point(setup.manager.get(), c.point);
		const ContentReference rectangle(setup.manager.get(), c.rectangle);
		EXPECT_NE(nullptr,
			dynamic_cast<PointEmitter*>(setup.manager->findContent(CONTENT_TYPE_PARTICLE_EMITTER, point)));
		EXPECT_NE(nullptr,
			dynamic_cast<RectangleEmitter*>(setup.manager->findContent(CONTENT_TYPE_PARTICLE_EMITTER, rectangle)));
	}
}
