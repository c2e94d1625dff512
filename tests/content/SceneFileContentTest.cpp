/*
 * Loads scene files through the content manager, saves them back, and checks the node trees,
 * bytes, cached prototypes and log lines that result. A request reads a file and the files it
 * includes, keeps each as a prototype in the manager's cache, and answers a clone. The tests
 * therefore look into the cache with findContent and count the "Loaded scene node" lines to see
 * how often a file was read. The parameterised tests use the fixture assets from a mounted folder
 * or an encrypted archive; the others write small files to try empty, unknown, looping and
 * oversized scenes. The last one runs the managers on a real device and changes its driver.
 */
#include "ContentTestSupport.h"
#include "video/VideoTestSupport.h"

#include "../../game/gameplay/AssetKey.h"

#include "content/CSceneNodeProcessor.h"
#include "content/ContentServices.h"
#include "core/CPropertyContainer.h"
#include "core/PropertyAccessors.h"
#include "core/SceneNode.h"
#include "platform/CDeviceLinux.h"
#include "platform/CEncryptedArchiveWriter.h"
#include "platform/IFileArchive.h"

#include <unistd.h>

#include <set>

using namespace fw;
using namespace fw::contenttest;
using nodetest::CAllTypesNode;
using nodetest::CSpriteNode;

namespace
{
// The class and name of every node, children in brackets.
std::string describe(const BaseNode* node)
{
	std::string text = core::stringc(node->getTypeName()).c_str() + std::string(" ") + node->getName().c_str();
	const core::array<BaseNode*>& children = node->getChildren();
	if (children.empty())
		return text;
	text += "[";
	// Every child but the first gets a space before it, so a node with two children reads
	// "BaseNode A[BaseNode B BaseNode C]". A node without children ends at its name, with no
	// brackets.
	for (u32 i = 0; i < children.size(); ++i)
		text += (i ? " " : "") + describe(children[i]);
	return text + "]";
}

// The tree with its includes resolved. Panel stands in it twice because the scene names that file
// twice, and the positions used below follow from it: Everything 0, Panel 1, Marker 2, Panel 3,
// Play 4.
const char* const MAIN_TREE = "SceneNode Main[AllTypesNode Everything[TestSpriteNode Icon] "
							  "AllTypesNode Panel[TestSpriteNode Button BaseNode Back] TestSpriteNode Marker "
							  "AllTypesNode Panel[TestSpriteNode Button BaseNode Back] ControlNode Play]";

// Gathers the addresses of a node and everything beneath it. Trees with the same content still
// give different sets, which is how shared nodes are found.
void collectNodes(const BaseNode* node, std::set<const BaseNode*>& nodes)
{
	nodes.insert(node);
	for (u32 i = 0; i < node->getChildren().size(); ++i)
		collectNodes(node->getChildren()[i], nodes);
}

// The container nested inside Extra under "Deeper", or null when the node or its Extra is null.
// The caller gets a plain pointer and must not use it after the node is gone.
CPropertyContainer* deeperOf(const CAllTypesNode* node)
{
	return node && node->getExtra() ? SPropertyValue<CPropertyContainer*>::get(node->getExtra()->get("Deeper"))
									: nullptr;
}

// Answers an empty string when getcwd fails, for instance on a path that does not fit the buffer.
// Changing to an empty path fails as well, so the expectation in the destructor below reports it.
std::string currentFolder()
{
	char buffer[4096];
	return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

// Runs the test in an empty working folder, so that every name is served by the mounted archive
// and none by the disk.
class CEmptyWorkingFolder
{
public:
	// The previous folder is read while the members are initialised, before the body changes the
	// working folder.
	CEmptyWorkingFolder() : m_previous(currentFolder()) { EXPECT_EQ(0, chdir(m_folder.path().c_str())); }
	// The body of a destructor runs before the members are destroyed, so the process has left the
	// temporary folder by the time m_folder goes.
	~CEmptyWorkingFolder() { EXPECT_EQ(0, chdir(m_previous.c_str())); }

	const test::CTempFolder& folder() const { return m_folder; }

private:
	test::CTempFolder m_folder;
	std::string m_previous;
};

enum class ESource
{
	Folder,
	Archive
};

// The content manager over the fixture assets, mounted as a folder or packed into an encrypted
// archive with the game's key.
class SceneFiles : public ::testing::TestWithParam<ESource>
{
protected:
	// The setup takes plain pointers to the file system and the driver, so both have to be made
	// before it; the order in which the members are declared sees to that.
	SceneFiles() :
		m_fileSystem(adoptRef(createFileSystem())), m_driver(makeDriver()), m_setup(m_fileSystem.get(), m_driver.get())
	{
		const CRefHolder<CPropertyContainer> settings = adoptRef(new CPropertyContainer(nullptr));
		// The key is in the settings before any archive is added, so that it is there when the
		// packed one is opened.
		settings->setString("AssetsCryptKey", GAME_ASSET_KEY);
		m_fileSystem->setSettings(settings.get());
		if (GetParam() == ESource::Folder)
		{
			IFileArchive* folder = m_fileSystem->addFileArchive(assetFolder().c_str(), false, false);
			EXPECT_TRUE(folder && folder->getArchiveType() == "mount");
		}
		else
		{
			const CRefHolder<CVirtualFile> packed = adoptRef(new CVirtualFile("assets.oca", 0));
			u32 count = 0;
			EXPECT_TRUE(packFolderToEncryptedArchive(assetFolder().c_str(), GAME_ASSET_KEY, packed.get(), &count));
			// The number of fixture files packed; it has to be changed here when one is added or
			// removed.
			EXPECT_EQ(8u, count);
			// Packing leaves the position behind the last byte written, and the archive has to be
			// read from its start.
			packed->seek(0);
			IFileArchive* archive = m_fileSystem->addFileArchive(packed.get(), false, false);
			EXPECT_TRUE(archive && archive->getArchiveType() == "oca");
		}
	}

	CContentManager* manager() { return m_setup.manager.get(); }

	// Saves the node through the content manager under an asset name, into the working folder,
	// and answers the file's bytes. Names of content are written relative to that name.
	std::string saveAndRead(BaseNode* node, const std::string& assetName)
	{
		// Writing an empty file first puts the folders of the name in place and gives the path to
		// read back. The save itself goes by the asset name, which leads to the same file because
		// the working folder is the temporary one. If the save fails, the expectation reports it.
		const std::string path = m_working.folder().write(assetName, "");
		EXPECT_TRUE(manager()->saveContent(CONTENT_TYPE_SCENE_NODE, node, assetName.c_str(), nullptr));
		return test::readDiskFile(path);
	}

	// The pictures and fonts that node values name need textures.
	static CRefHolder<test::CRecordingVideoDriver> makeDriver()
	{
		CRefHolder<test::CRecordingVideoDriver> driver = test::makeRecordingDriver();
		driver->makeTextures = true;
		return driver;
	}

	// Declared first, so the working folder is changed before the file system exists and changed
	// back after all the other members are gone.
	CEmptyWorkingFolder m_working;
	CRefHolder<CFileSystem> m_fileSystem;
	CRefHolder<test::CRecordingVideoDriver> m_driver;
	SContentSetup m_setup;
};

TEST_P(SceneFiles, FixtureLoadsWithItsIncludes)
{
	SLogCapture log;
	const CRefHolder<BaseNode> main = requestScene(manager(), "scenes/Main.oscn");
	ASSERT_TRUE(main) << log.all();
	EXPECT_EQ(MAIN_TREE, describe(main.get()));
	// One entry is left on the path stack after a load with nested includes. The tests for failed
	// loads expect the same: whatever is pushed for a file has to be popped on every way out, or
	// later relative names would resolve against the wrong folder.
	EXPECT_EQ(1u, manager()->getPathStackSize());

	// One value of every registered type arrived.
	EXPECT_EQ(core::vector3df(10.f, 20.f, 0.f), main->getPosition());
	EXPECT_EQ(core::vector3df(0.f, 0.f, 30.f), main->getRotation());
	EXPECT_EQ(core::vector3df(2.f, 2.f, 1.f), main->getScale());
	EXPECT_EQ(core::vector3df(800.f, 600.f, 0.f), main->getBounds());
	EXPECT_EQ(core::vector2df(400.f, 300.f), main->getPivotPoint());
	EXPECT_EQ(0x80ff4020u, main->getTintColor().color);
	EXPECT_FALSE(main->getCanBeHit());
	const CAllTypesNode* everything = nodeCast<CAllTypesNode>(main->getChildren()[0]);
	ASSERT_TRUE(everything);
	EXPECT_TRUE(everything->getChildrenClipped());
	EXPECT_EQ(-42, everything->getCount());
	EXPECT_FLOAT_EQ(-3.75f, everything->getSpeed());
	EXPECT_FLOAT_EQ(0.75f, everything->getGlow().b);
	EXPECT_EQ(core::rect<f32>(0.f, -8.f, 32.f, 16.f), everything->getArea());
	// Holds the five characters that XML escapes, so an escape left undone or done twice would
	// show.
	EXPECT_STREQ("a&b<c>d\"e'f", everything->getTag().c_str());
	// Both special characters lie outside ASCII and take more than one byte in UTF-8, which
	// catches a reader that turns each byte into a character.
	EXPECT_EQ(core::stringw(L"Caf\u00e9 \u20ac5"), everything->getCaption());
	ASSERT_EQ(3u, everything->getLines().size());
	EXPECT_EQ(core::stringw(L"third & last"), everything->getLines()[2]);
	ASSERT_TRUE(everything->getExtra());
	EXPECT_EQ(3, everything->getExtra()->getInt("Level"));
	// Content values resolve relative to the file that names them.
	ASSERT_TRUE(everything->getPicture());
	EXPECT_STREQ("scenes/images/Badge_0001.png", everything->getPicture()->getContentReference().getName().c_str());
	EXPECT_EQ(1, everything->getPicture()->getFrameNumber());
	ASSERT_TRUE(everything->getFace());
	EXPECT_STREQ("scenes/fonts/Tiny.ofnt", everything->getFace()->getContentReference().getName().c_str());
	ASSERT_TRUE(deeperOf(everything));
	EXPECT_GE(deeperOf(everything)->indexOf("On"), 0);
	const CAllTypesNode* panel = nodeCast<CAllTypesNode>(main->getChildren()[1]);
	ASSERT_TRUE(panel);
	EXPECT_EQ(3, panel->getCount());
	// Compares pointers, not names: "../images/" seen from scenes/parts/ is scenes/images/, the
	// folder the main scene names as well, so both nodes share one texture.
	EXPECT_EQ(everything->getPicture(), panel->getPicture()) << "named from scenes/parts/ as ../images/";
	const CSpriteNode* button = nodeCast<CSpriteNode>(panel->getChildren()[0]);
	ASSERT_TRUE(button);
	EXPECT_EQ(3, button->getKey());
	EXPECT_EQ(core::vector3df(40.f, 20.f, 0.f), panel->getChildren()[1]->getBounds());
	const SceneNode* scene = nodeCast<SceneNode>(main.get());
	ASSERT_TRUE(scene);
	// The node keeps an entry of the name table, so the expected name is interned before the two
	// are compared.
	EXPECT_EQ(CNameTableSingleton::Instance().intern("Play"), scene->getDefaultFocusObjectName());
	const ControlNode* play = nodeCast<ControlNode>(main->getChildren()[4]);
	ASSERT_TRUE(play);
	EXPECT_EQ(CNameTableSingleton::Instance().intern("Panel"), play->getNavDownObjectName());
	EXPECT_EQ(CNameTableSingleton::Instance().intern("Button"), play->getTemplateName());
	EXPECT_FALSE(play->isEnabled());
	EXPECT_FALSE(play->getWantFocus());
	EXPECT_TRUE(play->getIsFocusOnHover());
	EXPECT_FALSE(play->getHoverTrack());

	// Each file read once; the panel named twice is copied from its prototype.
	for (const char* name :
		{"scenes/Main.oscn", "scenes/parts/Panel.oscn", "scenes/parts/Button.oscn", "scenes/common/Back.oscn"})
		EXPECT_EQ(1u, log.countContaining(std::string("Loaded scene node | ") + name)) << name << "\n" << log.all();
	// A warning or an error anywhere in the load fails the test, even when the tree came out
	// right.
	for (const auto& line : log.lines)
		EXPECT_EQ(LOG_INFORMATION, line.level) << line.text;
}

TEST_P(SceneFiles, SavesBackByteIdentical)
{
	// "File" children are written out in place: the file with includes saves as its expansion.
	const CRefHolder<BaseNode> main = requestScene(manager(), "scenes/Main.oscn");
	ASSERT_TRUE(main);
	const std::string expanded = fixtureText("scenes/MainExpanded.oscn");
	// A fixture that could not be read would give an empty text, which would match a save that
	// wrote nothing.
	ASSERT_FALSE(expanded.empty());
	EXPECT_TRUE(saveAndRead(main.get(), "scenes/Saved.oscn") == expanded);

	// Files without includes come back byte for byte.
	for (const char* name : {"scenes/MainExpanded.oscn", "scenes/parts/Button.oscn", "scenes/common/Back.oscn"})
	{
		SCOPED_TRACE(name);
		const CRefHolder<BaseNode> node = requestScene(manager(), name);
		ASSERT_TRUE(node);
		const std::string original = fixtureText(name);
		ASSERT_FALSE(original.empty());
		// Beside the original, so that relative names come out the same.
		const std::string folder = std::string(name).substr(0, std::string(name).rfind('/') + 1);
		// The folder keeps its slash: for "scenes/parts/Button.oscn" it is "scenes/parts/", and
		// the copy is saved as "scenes/parts/Saved.oscn".
		const std::string saved = saveAndRead(node.get(), folder + "Saved.oscn");
		EXPECT_TRUE(saved == original) << nodetest::narrowText(std::vector<u8>(saved.begin(), saved.end()));
	}
	EXPECT_EQ(1u, manager()->getPathStackSize());
}

// Runs each SceneFiles test once per source. The function gives the readable ending of the test's
// name; without it the ending would be a bare index.
INSTANTIATE_TEST_SUITE_P(FromMountedFolderAndArchive, SceneFiles, ::testing::Values(ESource::Folder, ESource::Archive),
	[](const ::testing::TestParamInfo<ESource>& info)
	{ return info.param == ESource::Folder ? std::string("Folder") : std::string("EncryptedArchive"); });

// The same fixture under a second name, so that its tests can be instantiated for the folder alone
// while those of SceneFiles run for both sources.
class ScenePrototypes : public SceneFiles
{
};

TEST_P(ScenePrototypes, EveryRequestReceivesAFreshCloneOfOnePrototype)
{
	SLogCapture log;
	const CRefHolder<BaseNode> first = requestScene(manager(), "scenes/Main.oscn");
	const CRefHolder<BaseNode> second = requestScene(manager(), "scenes/Main.oscn");
	ASSERT_TRUE(first && second);
	// Two requests but one read: the second was served from the cache. The panel was likewise read
	// once, although the tree holds it twice in each copy.
	EXPECT_EQ(1u, log.countContaining("Loaded scene node | scenes/Main.oscn"));
	EXPECT_EQ(1u, log.countContaining("Loaded scene node | scenes/parts/Panel.oscn"));

	// This looks into the cache and makes no clone. The pointer takes no reference, or the count
	// checked below would not be 1.
	const BaseNode* prototype = dynamic_cast<BaseNode*>(
		manager()->findContent(CONTENT_TYPE_SCENE_NODE, ContentReference(manager(), "scenes/Main.oscn")));
	ASSERT_TRUE(prototype);
	EXPECT_EQ(1, prototype->getReferenceCount()) << "only the cache holds the prototype";
	EXPECT_EQ(0u, prototype->getContentFlags());
	EXPECT_EQ(MAIN_TREE, describe(prototype));
	// A copy belongs to its holder alone and has no parent, but still knows the manager and the
	// name of the file it came from.
	for (const BaseNode* copy : {first.get(), second.get()})
	{
		EXPECT_EQ(1, copy->getReferenceCount());
		EXPECT_EQ(nullptr, copy->getParent());
		EXPECT_EQ(manager(), copy->getContentManager());
		EXPECT_STREQ("scenes/Main.oscn", copy->getContentReference().getName().c_str());
	}
	// The included files are cached too, under the names they resolve to.
	EXPECT_TRUE(
		manager()->findContent(CONTENT_TYPE_SCENE_NODE, ContentReference(manager(), "scenes/parts/Panel.oscn")));
	EXPECT_TRUE(
		manager()->findContent(CONTENT_TYPE_SCENE_NODE, ContentReference(manager(), "scenes/common/Back.oscn")));
}

TEST_P(ScenePrototypes, CloneSharesNoMutableStateWithItsPrototype)
{
	const CRefHolder<BaseNode> changed = requestScene(manager(), "scenes/Main.oscn");
	const CRefHolder<BaseNode> untouched = requestScene(manager(), "scenes/Main.oscn");
	ASSERT_TRUE(changed && untouched);
	const BaseNode* prototype = dynamic_cast<BaseNode*>(
		manager()->findContent(CONTENT_TYPE_SCENE_NODE, ContentReference(manager(), "scenes/Main.oscn")));
	ASSERT_TRUE(prototype);
	// The saved text stands for the state of the whole tree, so one comparison after the changes
	// finds a difference in any value that is written out.
	const std::string before = nodetest::savedText(prototype);

	std::set<const BaseNode*> prototypeNodes, changedNodes, untouchedNodes;
	collectNodes(prototype, prototypeNodes);
	collectNodes(changed.get(), changedNodes);
	collectNodes(untouched.get(), untouchedNodes);
	// Equal sizes rule out that the copy has no shared nodes merely because some are missing.
	EXPECT_EQ(prototypeNodes.size(), changedNodes.size());
	for (const BaseNode* node : changedNodes)
	{
		EXPECT_EQ(0u, prototypeNodes.count(node));
		EXPECT_EQ(0u, untouchedNodes.count(node));
	}

	CAllTypesNode* everything = nodeCast<CAllTypesNode>(changed->getChildren()[0]);
	const CAllTypesNode* prototypeEverything = nodeCast<CAllTypesNode>(prototype->getChildren()[0]);
	ASSERT_TRUE(everything && prototypeEverything);
	// Extra is held by pointer, and so is the container inside it. A copy that stopped at the
	// outer one would pass this check and fail the one on "Deeper".
	EXPECT_NE(prototypeEverything->getExtra(), everything->getExtra());
	ASSERT_TRUE(deeperOf(everything));
	EXPECT_NE(deeperOf(prototypeEverything), deeperOf(everything));

	// Change everything that can be changed in one copy.
	changed->setName("Changed");
	changed->setPosition(core::vector3df(1.f, 2.f, 3.f));
	changed->setTintColor(video::SColor(0xFF000000));
	everything->setCount(7);
	everything->setCaption(L"other");
	// The lines are changed in a local array and set back as a whole, whereas Extra below is
	// changed in place through its pointer; that is where a shared container would give itself
	// away.
	core::array<core::stringw> lines = everything->getLines();
	lines.push_back(L"added");
	everything->setLines(lines);
	everything->getExtra()->setInt("Level", 99);
	deeperOf(everything)->setBool("On", true);
	everything->getChildren()[0]->setName("Renamed");
	// Emptying the first Panel leaves the root's own list as it was, so index 2 on the next line
	// is still Marker.
	changed->getChildren()[1]->removeAllChildren();
	changed->removeChild(changed->getChildren()[2]);
	const CRefHolder<BaseNode> extra = adoptRef(new BaseNode(ContentReference(), changed.get(), nullptr));

	EXPECT_EQ(before, nodetest::savedText(prototype));
	EXPECT_EQ(before, nodetest::savedText(untouched.get()));

	// Nor does a copy depend on its prototype staying alive.
	manager()->clear();
	// The cache held the prototype, so after clear() the plain pointer `prototype` must not be
	// used any more; what is read here is the copy's own.
	EXPECT_EQ(before, nodetest::savedText(untouched.get()));
}

INSTANTIATE_TEST_SUITE_P(FromMountedFolder, ScenePrototypes, ::testing::Values(ESource::Folder));

// Scene files that are not what they should be, read through the content manager.
TEST(SceneFileContent, BrokenAndSelfIncludingFilesLoadWhatTheyCan)
{
	const CRefHolder<CMemoryFileSystem> fileSystem = adoptRef(new CMemoryFileSystem);
	// These three give no node at all: no content, no markup, and a root of an unknown class. In
	// the last one the child is of a known class, which does not save the file.
	fileSystem->files["empty.oscn"] = "";
	fileSystem->files["text.oscn"] = "not a scene at all";
	fileSystem->files["unknown.oscn"] = "<SceneNode Type=\"NoSuchNode\"><SceneNode Type=\"BaseNode\" /></SceneNode>";
	// An include of itself and one of a file that does not exist stand before an ordinary child,
	// so After shows that reading goes on past both.
	fileSystem->files["scenes/Self.oscn"] =
		"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Self\" /></Properties>"
		"<SceneNode File=\"./Self.oscn\" /><SceneNode File=\"Missing.oscn\" />"
		"<SceneNode Type=\"TestSpriteNode\"><Properties><string Name=\"Name\" Value=\"After\" /></Properties>"
		"</SceneNode></SceneNode>";
	// A loop over two files: A names b/B.oscn, and from scenes/b/ the name ../A.oscn leads back to
	// scenes/A.oscn.
	fileSystem->files["scenes/A.oscn"] =
		"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"A\" /></Properties>"
		"<SceneNode File=\"b/B.oscn\" /></SceneNode>";
	fileSystem->files["scenes/b/B.oscn"] =
		"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"B\" /></Properties>"
		"<SceneNode File=\"../A.oscn\" /></SceneNode>";
	SContentSetup setup(fileSystem.get());
	CContentManager* manager = setup.manager.get();

	for (const char* name : {"empty.oscn", "text.oscn", "unknown.oscn"})
	{
		SCOPED_TRACE(name);
		SLogCapture log;
		EXPECT_FALSE(requestScene(manager, name));
		// A failed load leaves nothing in the cache that a later request could mistake for a
		// scene.
		EXPECT_EQ(nullptr, manager->findContent(CONTENT_TYPE_SCENE_NODE, ContentReference(manager, name)));
		// This line is logged for the failed load too, so it tells that the file was read and not
		// that a node came of it. The capture is made anew for each name, hence 1 every time.
		EXPECT_EQ(1u, log.countContaining("Loaded scene node"));
		EXPECT_EQ(1u, manager->getPathStackSize());
	}

	SLogCapture log;
	const CRefHolder<BaseNode> self = requestScene(manager, "scenes/Self.oscn");
	ASSERT_TRUE(self) << log.all();
	EXPECT_EQ("BaseNode Self[TestSpriteNode After]", describe(self.get()));
	EXPECT_EQ(1u, log.countContaining("includes itself")) << log.all();
	EXPECT_EQ(1u, log.countContaining("Missing.oscn could not be loaded")) << log.all();

	const CRefHolder<BaseNode> cycle = requestScene(manager, "scenes/A.oscn");
	ASSERT_TRUE(cycle);
	// A loads B, and B's include of A is refused because A is still being read, so B ends up
	// without children.
	EXPECT_EQ("BaseNode A[BaseNode B]", describe(cycle.get()));
	// The capture has been running since the request for Self, so this is one line from there and
	// one from the loop.
	EXPECT_EQ(2u, log.countContaining("includes itself"));
	EXPECT_EQ(1u, manager->getPathStackSize());
}

// On disk a name that goes into a folder and back out opens the same file: it is still the file
// being read, refused with one line that names it, and the rest of the file loads.
TEST(SceneFileContent, AFileNamingItselfThroughAFolderAndBackIsRefused)
{
	test::CTempFolder folder;
	// From scenes/parts/ the name ../Self.oscn leads back to the scene that is including this
	// part, so the loop closes one file further down.
	folder.write("scenes/parts/Part.oscn",
		"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Part\" /></Properties>"
		"<SceneNode File=\"../Self.oscn\" />"
		"<SceneNode Type=\"TestSpriteNode\"><Properties><string Name=\"Name\" Value=\"InPart\" /></Properties>"
		"</SceneNode></SceneNode>");
	// The path that write() answers serves both as the name requested and as the one expected in
	// the log, so the detour through parts/ must not show up in the message.
	const std::string self = folder.write("scenes/Self.oscn",
		"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Self\" /></Properties>"
		"<SceneNode File=\"./parts/../Self.oscn\" /><SceneNode File=\"parts/Part.oscn\" />"
		"<SceneNode Type=\"TestSpriteNode\"><Properties><string Name=\"Name\" Value=\"After\" /></Properties>"
		"</SceneNode></SceneNode>");
	const CRefHolder<CFileSystem> fileSystem = adoptRef(createFileSystem());
	SContentSetup setup(fileSystem.get());
	SLogCapture log;
	const CRefHolder<BaseNode> root = requestScene(setup.manager.get(), self.c_str());
	ASSERT_TRUE(root) << log.all();
	EXPECT_EQ("BaseNode Self[BaseNode Part[TestSpriteNode InPart] TestSpriteNode After]", describe(root.get()));
	// Its own "File" child and the part's, each with one line.
	EXPECT_EQ(2u, log.countContaining("Scene file " + self + " includes itself")) << log.all();
	// A refused include gives its one line and is not reported a second time as a file that failed
	// to load.
	EXPECT_EQ(0u, log.countContaining("could not be loaded")) << log.all();
	// The loop is recognised by the file's name and not by running into the limit on how deep
	// includes may go.
	EXPECT_EQ(0u, log.countContaining("files deep")) << log.all();
	EXPECT_EQ(1u, setup.manager->getPathStackSize());
}

// Files that include each other many times over multiply their nodes: a load makes no more than
// its bound and says so once; a file within the bound loads whole.
TEST(SceneFileContent, ALoadStopsAtItsBoundOfNodes)
{
	const CRefHolder<CMemoryFileSystem> fileSystem = adoptRef(new CMemoryFileSystem);
	std::string leaves;
	for (int i = 0; i < 9; ++i)
		leaves += "<SceneNode Type=\"BaseNode\" />";
	// Nine leaves and their root make 10 nodes, the start of the sums below.
	fileSystem->files["fan/4.oscn"] = "<SceneNode Type=\"BaseNode\">" + leaves + "</SceneNode>";
	// Ten copies of the next file each: 101, 1011, 10111 and 101111 nodes.
	for (int file = 3; file >= 0; --file)
	{
		// Each file is a root and ten copies of the next: 10 * 10 + 1 = 101, 10 * 101 + 1 = 1011,
		// 10 * 1011 + 1 = 10111.
		std::string body = "<SceneNode Type=\"BaseNode\">";
		// The top file gets a marker at either end: Before has to be loaded, and After, which
		// comes once the bound is reached, has to be missing.
		if (file == 0)
			body += "<SceneNode Type=\"TestSpriteNode\"><Properties><string Name=\"Name\" Value=\"Before\" />"
					"</Properties></SceneNode>";
		for (int copy = 0; copy < 10; ++copy)
			body += "<SceneNode File=\"" + std::to_string(file + 1) + ".oscn\" />";
		if (file == 0)
			body += "<SceneNode Type=\"TestSpriteNode\"><Properties><string Name=\"Name\" Value=\"After\" />"
					"</Properties></SceneNode>";
		fileSystem->files["fan/" + std::to_string(file) + ".oscn"] = body + "</SceneNode>";
	}
	// The function captures itself by reference in order to recurse, so it can be called only
	// while this variable exists. It counts the node it is given as well.
	const std::function<s32(const BaseNode*)> count = [&count](const BaseNode* node)
	{
		s32 total = 1;
		for (u32 i = 0; i < node->getChildren().size(); ++i)
			total += count(node->getChildren()[i]);
		return total;
	};
	SContentSetup setup(fileSystem.get());
	SLogCapture log;
	const CRefHolder<BaseNode> root = requestScene(setup.manager.get(), "fan/0.oscn");
	ASSERT_TRUE(root) << log.all();
	// The root and "Before", then as many whole copies of 1.oscn as fit.
	ASSERT_LE(2 + 9 * 10111, MAX_SCENE_FILE_NODES);
	// The bound has to lie between 2 + 9 * 10111 = 91001 and 2 + 10 * 10111 = 101112. If it is
	// moved out of that range, these two checks fail first and say that the expected numbers need
	// working out again.
	ASSERT_GT(2 + 10 * 10111, MAX_SCENE_FILE_NODES);
	// The tenth copy is left out whole instead of being cut off at the bound.
	EXPECT_EQ(2 + 9 * 10111, count(root.get()));
	// Before and nine copies make ten children; neither the tenth copy nor After is among them.
	ASSERT_EQ(10u, root->getChildren().size());
	EXPECT_STREQ("Before", root->getChildren()[0]->getName().c_str());
	EXPECT_EQ(1u, log.countContaining("Scene file fan/0.oscn makes more than")) << log.all();
	// Together with the line above: the one message names the file requested, and none of the
	// included files adds its own.
	EXPECT_EQ(1u, log.countContaining("makes more than")) << log.all();

	const CRefHolder<BaseNode> within = requestScene(setup.manager.get(), "fan/1.oscn");
	ASSERT_TRUE(within);
	EXPECT_EQ(10111, count(within.get()));
	// Still the message from the first load: its nodes do not count against this one.
	EXPECT_EQ(1u, log.countContaining("makes more than"));
}

TEST(SceneFileContent, SavingAnythingButANodeIsRefused)
{
	test::CTempFolder folder;
	// The target has content beforehand, so a save that emptied the file before looking at the
	// node would be noticed.
	const std::string target = folder.write("keep.oscn", "kept");
	const CRefHolder<CFileSystem> fileSystem = adoptRef(createFileSystem());
	SContentSetup setup(fileSystem.get());
	// It states the content type of a scene node but is of another class, so the type alone must
	// not be enough for a save.
	const CRefHolder<CTestContent> notANode =
		adoptRef(new CTestContent(ContentReference(), CONTENT_TYPE_SCENE_NODE, 0, "text"));
	EXPECT_FALSE(setup.manager->saveContent(CONTENT_TYPE_SCENE_NODE, notANode.get(), target.c_str(), nullptr));
	EXPECT_FALSE(setup.manager->saveContent(CONTENT_TYPE_SCENE_NODE, nullptr, target.c_str(), nullptr));
	EXPECT_EQ("kept", test::readDiskFile(target));
}

// The program's way: the managers made on the device's services, the processors handed to the
// device, which gives them its driver events first.
TEST(SceneFileContent, ManagersMadeOnTheDeviceFollowItsDriver)
{
	registerContentServices();
	// Called a second time on purpose: registering again must not disturb what follows.
	registerContentServices();
	// The button scene has a TestSpriteNode as its root, which the factory can make only after
	// this call.
	nodetest::registerTestClasses(CNodeFactorySingleton::Instance());

	const CRefHolder<CDeviceStub> device = adoptRef(createDevice(SDeviceCreationParameters()));
	ASSERT_TRUE(device && device->getVideoDriver());
	const CRefHolder<CContentProcessorsManager> held = adoptRef(new CContentProcessorsManager(device->getVideoDriver(),
		device->getAudioDriver(), device->getFileSystem(), &CNodeFactorySingleton::Instance()));
	CContentProcessorsManager* processors = held.get();
	device->setProcessorsManager(processors);
	const CRefHolder<CContentManager> content =
		adoptRef(new CContentManager(device->getVideoDriver(), device->getFileSystem(), processors));
	CContentManager* manager = content.get();
	EXPECT_TRUE(device->addEventReceiver(manager, 1));

	ASSERT_TRUE(device->getFileSystem()->addFileArchive(assetFolder().c_str(), false, false));
	const CRefHolder<BaseNode> button = requestScene(manager, "scenes/parts/Button.oscn");
	ASSERT_TRUE(button);
	EXPECT_EQ("TestSpriteNode Button", describe(button.get()));

	// A new driver reaches both managers and the scene-node processor.
	ASSERT_TRUE(device->reinitialize(SDeviceCreationParameters()));
	// Fetched again because reinitialize() has replaced the driver; a pointer taken before it
	// would be out of date.
	video::IVideoDriver* driver = device->getVideoDriver();
	ASSERT_TRUE(driver);
	EXPECT_EQ(driver, processors->getVideoDriver());
	EXPECT_EQ(driver, manager->getVideoDriver());
	EXPECT_EQ(driver,
		static_cast<CSceneNodeProcessor*>(processors->getProcessor(CONTENT_TYPE_SCENE_NODE))->getVideoDriver());
	// The manager is declared after the device and so lets go of its reference first. It is taken
	// off the device's receivers while both still exist.
	device->removeEventReceiver(manager);
}
} // namespace
