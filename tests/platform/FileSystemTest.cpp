/*
 * Exercises the file system against real files: each test builds a scratch folder, makes a file
 * system with test settings, mounts folders or archives on it and checks what names open, what is
 * logged and what is refused. The helpers below supply the settings, the packed archive and a
 * reader that turns a file into a string. The packer and the settings share one key, and a mount
 * of the encrypted archive depends on that match. The working directory and environment variables
 * belong to the whole process, so tests that change them do so through guard objects.
 */
#include "FileTestSupport.h"

#include "core/CPropertyContainer.h"
#include "core/CRefHolder.h"
#include "core/IXMLReader.h"
#include "core/IXMLWriter.h"
#include "platform/CEncryptedArchiveWriter.h"
#include "platform/CFileList.h"
#include "platform/CFileSystem.h"
#include "platform/CReadFile.h"
#include "platform/CWriteFile.h"
#include "platform/IFileArchive.h"
#include "platform/Paths.h"

#include <unistd.h>

#include <vector>

using namespace fw;
using fw::test::CTempFolder;

namespace
{
const char* const KEY = "test-key: not the game's, but as long as it: 0123456789ABCD";

// The publisher and title become the last two levels of the data folders, as in
// data/Fennlark/Quillbrook, and the key has to equal the one given to pack or the archive is
// refused at mounting.
CRefHolder<CPropertyContainer> makeSettings()
{
	CRefHolder<CPropertyContainer> settings = adoptRef(new CPropertyContainer(nullptr));
	settings->setString("PublisherName", "Fennlark");
	settings->setString("TitleName", "Quillbrook");
	settings->setString("AssetsCryptKey", KEY);
	return settings;
}

CRefHolder<CFileSystem> makeFileSystem()
{
	CRefHolder<CFileSystem> fileSystem = adoptRef(createFileSystem());
	// The holder returned by makeSettings is a temporary that ends with this statement, so from
	// here on the tests reach the settings through the file system's getSettings.
	fileSystem->setSettings(makeSettings().get());
	return fileSystem;
}

// Packs the folder the way the packing tool does.
void pack(const std::string& folder, const std::string& archive, const char* key)
{
	CRefHolder<CWriteFile> out = adoptRef(CWriteFile::open(archive.c_str(), false));
	// A failed ASSERT returns from pack alone, not from the test that called it. It also needs a
	// function returning void, which is why the packing sits here and not directly in the
	// constructor of SAssetLayout.
	ASSERT_TRUE(out);
	u32 count = 0;
	ASSERT_TRUE(packFolderToEncryptedArchive(folder.c_str(), key, out.get(), &count));
	EXPECT_TRUE(out->flush());
}

// Gives "<null>" for a name that does not open and "" for an empty file, so a test can tell the
// two apart. The file handed out is dropped by takeContent, leaving nothing for the caller to
// release.
std::string open(CFileSystem* fileSystem, const char* name)
{
	return test::takeContent(fileSystem->createAndOpenFile(name));
}

// Falls back to a marker that is no real path when getcwd fails, as it does once the current
// folder has been deleted.
std::string currentFolder()
{
	char buffer[4096];
	return getcwd(buffer, sizeof(buffer)) ? buffer : "<unreadable>";
}

// Restores the working directory at the end of a test that changes it.
class CWorkingDirectoryGuard
{
public:
	// Remembers the folder at construction, so the guard must be declared before the first change.
	// Declare it after the scratch folder as well: it is then destroyed first, and the process has
	// left that folder before it is removed.
	CWorkingDirectoryGuard() : m_folder(currentFolder()) {}
	~CWorkingDirectoryGuard() { EXPECT_EQ(0, chdir(m_folder.c_str())); }

private:
	std::string m_folder;
};

// The game's layout: a loose asset folder and, beside it, the archive packed from another one.
struct SAssetLayout
{
	// Declared first, so it exists before the constructor body builds paths from it and writes
	// files into it.
	CTempFolder root;
	std::string folder;
	std::string archive;

	// The file both.xml lies in both trees with different text, so the text read back shows which
	// mount answered. The folder named packed is just the source of the archive and is not mounted
	// itself.
	SAssetLayout()
	{
		folder = root / "assets";
		archive = root / "assets.oca";
		root.write("assets/onlyInFolder.txt", "folder only");
		root.write("assets/scenes/both.xml", "from the folder");
		root.write("packed/onlyInArchive.txt", "archive only");
		root.write("packed/scenes/both.xml", "from the archive");
		root.write("packed/scenes/menu/Main.xml", "names ../images/Cursor.png");
		root.write("packed/scenes/images/Cursor.png", "cursor");
		root.write("packed/strings/empty.txt", "");
		// Packing comes last because the archive holds what the folder contains at this moment; a
		// file written to it later would be missing.
		pack(root / "packed", archive, KEY);
	}
};
} // namespace

TEST(FileSystem, FolderFirstThenArchiveAsTheGameMountsThem)
{
	SAssetLayout layout;
	CRefHolder<CFileSystem> fileSystem = makeFileSystem();
	// The folder is mounted before the archive, and that order decides the name they share:
	// scenes/both.xml must come from the folder. The pointers returned are not dropped here, as
	// the file system's list keeps the reference.
	IFileArchive* folder = fileSystem->addFileArchive(layout.folder.c_str(), false, false);
	IFileArchive* archive = fileSystem->addFileArchive(layout.archive.c_str(), false, false);
	ASSERT_TRUE(folder);
	ASSERT_TRUE(archive);
	EXPECT_STREQ("mount", folder->getArchiveType().c_str());
	EXPECT_STREQ("oca", archive->getArchiveType().c_str());
	EXPECT_EQ(2u, fileSystem->getFileArchiveCount());
	// Five files were written under packed; its subfolders, such as scenes/menu, do not add to the
	// count.
	EXPECT_EQ(5u, archive->getFileCount());

	EXPECT_EQ("folder only", open(fileSystem.get(), "onlyInFolder.txt"));
	EXPECT_EQ("archive only", open(fileSystem.get(), "onlyInArchive.txt"));
	EXPECT_EQ("from the folder", open(fileSystem.get(), "scenes/both.xml"));
	EXPECT_EQ("", open(fileSystem.get(), "strings/empty.txt"));
	EXPECT_EQ("<null>", open(fileSystem.get(), "nowhere.txt"));
	// Names are case-sensitive.
	EXPECT_EQ("<null>", open(fileSystem.get(), "Scenes/both.xml"));
	EXPECT_EQ("<null>", open(fileSystem.get(), "onlyinarchive.txt"));

	// A file named inside another file resolves against that file's folder.
	const core::stringc base = "scenes/menu/Main.xml";
	EXPECT_EQ("names ../images/Cursor.png", open(fileSystem.get(), base.c_str()));
	// The base file's own name is cut off first, leaving scenes/menu; the two dots then go up to
	// scenes, and images/Cursor.png is added to that.
	const core::stringc named = getAbsolutePathFromBase(base, "../images/Cursor.png");
	EXPECT_STREQ("scenes/images/Cursor.png", named.c_str());
	EXPECT_EQ("cursor", open(fileSystem.get(), named.c_str()));
}

TEST(FileSystem, FoldersWhosePathsHoldDotsAndSpacesMount)
{
	// Installs and checkouts live in versioned and temporary folders; hidden folders too.
	const char* const folders[] = {
		"games/quillbrook-1.2/assets", "tmp.Xy3/p", "dotted.path v1.2/my game/assets", ".local/share/quillbrook",
		"plain/assets/", // a trailing separator
		// The folder's own name holds a dot.
		"assets.v2", "games/quillbrook-1.2", ".quillbrook",
		"mods/old.zip", // named like an archive, but a folder
	};
	CTempFolder root;
	for (const char* folder : folders)
	{
		SCOPED_TRACE(folder);
		// The folder's name doubles as the file's content, so the read at the end of the pass
		// proves that this very folder was mounted. A new file system in each pass keeps earlier
		// mounts from answering.
		root.write(std::string(folder) + "/scenes/intro 1.xml", folder);
		CRefHolder<CFileSystem> fileSystem = makeFileSystem();
		test::CLogCapture log;
		IFileArchive* archive = fileSystem->addFileArchive((root / folder).c_str(), false, false);
		ASSERT_TRUE(archive) << log.all();
		EXPECT_TRUE(log.lines.empty()) << log.all();
		EXPECT_STREQ("mount", archive->getArchiveType().c_str());
		// The archive's name is the full path with one separator at the end. It is added for
		// "assets.v2" but not for "plain/assets/", which already has it.
		std::string name = root / folder;
		if (name.back() != '/')
			name += "/";
		EXPECT_STREQ(name.c_str(), archive->getArchiveName().c_str());
		EXPECT_EQ(folder, open(fileSystem.get(), "scenes/intro 1.xml"));
	}

	// Archives in such folders are still told by their own extension.
	const std::string zip = root / "tmp.Xy3/p/data.zip";
	root.write("tmp.Xy3/p/data.zip", test::readDiskFile(test::fixturePath("files/mixed.zip")));
	// Relies on the loop above, which created this assets folder and the file in it; the archive
	// is written beside it, inside a folder with a dot in its name.
	pack(root / "games/quillbrook-1.2/assets", root / "games/quillbrook-1.2/assets.oca", KEY);
	CRefHolder<CFileSystem> fileSystem = makeFileSystem();
	IFileArchive* byName = fileSystem->addFileArchive(zip.c_str(), false, false);
	ASSERT_TRUE(byName);
	EXPECT_STREQ("zip", byName->getArchiveType().c_str());
	IFileArchive* encrypted =
		fileSystem->addFileArchive((root / "games/quillbrook-1.2/assets.oca").c_str(), false, false);
	ASSERT_TRUE(encrypted);
	EXPECT_STREQ("oca", encrypted->getArchiveType().c_str());
}

TEST(FileSystem, BackslashesFromFilesAreSeparatorsOnDisk)
{
	SAssetLayout layout;
	CRefHolder<CFileSystem> fileSystem = makeFileSystem();
	ASSERT_TRUE(fileSystem->addFileArchive(layout.folder.c_str(), false, false));
	io::IReadFile* file = fileSystem->createAndOpenFile("scenes\\both.xml");
	ASSERT_TRUE(file);
	EXPECT_STREQ("scenes\\both.xml", file->getFileName().c_str()); // the name as it was asked
	// This drops the file, so the check of its name has to come before.
	EXPECT_EQ("from the folder", test::takeContent(file));

	const std::string onDisk = layout.root / "assets/scenes/both.xml";
	std::string withBackslashes = onDisk;
	for (char& c : withBackslashes)
		if (c == '/')
			c = '\\';
	EXPECT_EQ("from the folder", open(fileSystem.get(), withBackslashes.c_str()));
	// With false the mounted archives are left out of the question, so the file must be found on
	// disk under the converted name.
	EXPECT_TRUE(fileSystem->existFile(withBackslashes.c_str(), false));
}

TEST(FileSystem, DiskBeforeArchivesWhenOpeningArchivesBeforeDiskWhenAsking)
{
	SAssetLayout layout;
	CRefHolder<CFileSystem> fileSystem = makeFileSystem();
	ASSERT_TRUE(fileSystem->addFileArchive(layout.archive.c_str(), false, false));

	CWorkingDirectoryGuard guard;
	ASSERT_TRUE(fileSystem->changeWorkingDirectoryTo(layout.root.path().c_str()));
	// Written by its full path, so the change of working directory has no effect on where it
	// lands. The archive holds the same name, and the text shows that the copy on disk is opened
	// first.
	layout.root.write("scenes/both.xml", "from the working directory");
	EXPECT_EQ("from the working directory", open(fileSystem.get(), "scenes/both.xml"));

	// The second argument says whether mounted archives count. This file exists in the archive
	// alone, so the answer turns from true to false with it.
	EXPECT_TRUE(fileSystem->existFile("onlyInArchive.txt", true));
	EXPECT_FALSE(fileSystem->existFile("onlyInArchive.txt", false));
	EXPECT_TRUE(fileSystem->existFile("assets", false)); // a folder counts
	EXPECT_FALSE(fileSystem->existFile("missing", true));

	// The relative name resolves against the working directory.
	IFileArchive* folder = fileSystem->addFileArchive("assets", false, false);
	ASSERT_TRUE(folder);
	const core::stringc expected = (layout.root.path() + "/assets/").c_str();
	EXPECT_STREQ(expected.c_str(), folder->getArchiveName().c_str());
}

TEST(FileSystem, MountingNeverLeavesTheWorkingDirectoryChanged)
{
	SAssetLayout layout;
	CRefHolder<CFileSystem> fileSystem = makeFileSystem();
	const std::string before = currentFolder();
	ASSERT_TRUE(fileSystem->addFileArchive(layout.folder.c_str(), false, false));
	EXPECT_EQ(before, currentFolder());
	{
		test::CLogCapture log;
		// A failed mount has to leave the working directory as it was, just like a successful one.
		EXPECT_FALSE(fileSystem->addFileArchive((layout.root / "nothing").c_str(), false, false));
	}
	EXPECT_EQ(before, currentFolder());

	// A working directory that cannot be read (it was deleted under us) stays where it is.
	CWorkingDirectoryGuard guard;
	const std::string doomed = layout.root / "doomed";
	// The file x serves to get the folder made, since write creates the parents of a file name. It
	// must be removed again before rmdir, which takes empty folders only.
	layout.root.write("doomed/x", "");
	// The process has to stand in the folder before it is deleted; Linux permits that, and getcwd
	// fails from then on.
	ASSERT_EQ(0, chdir(doomed.c_str()));
	ASSERT_EQ(0, ::remove((doomed + "/x").c_str()));
	ASSERT_EQ(0, rmdir(doomed.c_str()));
	ASSERT_EQ("<unreadable>", currentFolder());
	EXPECT_TRUE(fileSystem->getWorkingDirectory().empty());

	// A full path needs no working directory, so this mount succeeds where the relative name below
	// cannot be resolved.
	ASSERT_TRUE(fileSystem->addFileArchive(layout.archive.c_str(), false, false));
	test::CLogCapture log;
	EXPECT_FALSE(fileSystem->addFileArchive("relative", false, false));
	EXPECT_TRUE(log.contains("Could not create archive for"));
	EXPECT_EQ("<unreadable>", currentFolder());
	EXPECT_EQ("archive only", open(fileSystem.get(), "onlyInArchive.txt"));
}

TEST(FileSystem, ArchiveThatNoLoaderTakesIsLoggedAndNotListed)
{
	CTempFolder root;
	const std::string plain = root.write("notes.txt", "just text");
	CRefHolder<CFileSystem> fileSystem = makeFileSystem();
	// Three ways to be refused: an existing file that is no archive, a missing file with an
	// archive's extension and a missing name without one. Each must give exactly one error line,
	// with the name as it was passed in the hint.
	for (const std::string& name : {plain, root / "missing.zip", root / "missing"})
	{
		test::CLogCapture log;
		EXPECT_EQ(nullptr, fileSystem->addFileArchive(name.c_str(), false, false)) << name;
		ASSERT_EQ(1u, log.lines.size()) << log.all();
		EXPECT_EQ(LOG_ERROR, log.lines[0].level);
		EXPECT_EQ("Could not create archive for", log.lines[0].text);
		EXPECT_EQ(name, log.lines[0].hint);
	}
	EXPECT_EQ(0u, fileSystem->getFileArchiveCount());
	EXPECT_EQ(nullptr, fileSystem->getFileArchive(0));
	// The cast selects the overload that takes an open file; null is refused there too.
	EXPECT_EQ(nullptr, fileSystem->addFileArchive((io::IReadFile*)nullptr, false, false));
}

TEST(FileSystem, ZipMountedByNameOrByContent)
{
	CTempFolder root;
	// The same zip under a name without an extension, which leaves its content as the sole clue to
	// its type.
	const std::string noExtension = root.write("data", test::readDiskFile(test::fixturePath("files/mixed.zip")));
	CRefHolder<CFileSystem> fileSystem = makeFileSystem();
	IFileArchive* byName = fileSystem->addFileArchive(test::fixturePath("files/mixed.zip").c_str(), false, false);
	ASSERT_TRUE(byName);
	EXPECT_STREQ("zip", byName->getArchiveType().c_str());
	// No extension: the folder loader declines a file, then the zip loader knows the content.
	IFileArchive* byContent = fileSystem->addFileArchive(noExtension.c_str(), false, false);
	ASSERT_TRUE(byContent);
	EXPECT_STREQ("zip", byContent->getArchiveType().c_str());
	EXPECT_EQ(300u, (u32)open(fileSystem.get(), "Images/a.png").size());

	// Removing hands the list's reference to the caller; later archives move down.
	fileSystem->removeFileArchive(byName);
	EXPECT_EQ(1u, fileSystem->getFileArchiveCount());
	// The archive found by content was at index 1 and has moved to 0.
	EXPECT_EQ(byContent, fileSystem->getFileArchive(0));
	// The reference handed over by the removal is released here; without this the archive would
	// leak.
	byName->drop();
}

TEST(FileSystem, ArchiveKeyIsReadWhenMounting)
{
	SAssetLayout layout;
	CRefHolder<CFileSystem> fileSystem = makeFileSystem();
	// Changed after the file system was made but before the mount, so the refusal shows that the
	// key is looked up at mounting and not kept from earlier.
	fileSystem->getSettings()->setString("AssetsCryptKey", "wrong");
	test::CLogCapture log;
	EXPECT_EQ(nullptr, fileSystem->addFileArchive(layout.archive.c_str(), false, false));
	EXPECT_TRUE(log.contains("Unable to read file description"));
	// The archive says why it was refused; the file system adds no second line.
	EXPECT_EQ(1u, log.lines.size()) << log.all();

	CRefHolder<CReadFile> file = adoptRef(CReadFile::open(layout.archive.c_str()));
	ASSERT_TRUE(file);
	// A second capture, so that the count below covers this attempt alone. Mounting through an
	// open file must be refused with a single line as well.
	test::CLogCapture openLog;
	EXPECT_EQ(nullptr, fileSystem->addFileArchive(file.get(), false, false));
	EXPECT_EQ(1u, openLog.lines.size()) << openLog.all();
	EXPECT_EQ(0u, fileSystem->getFileArchiveCount());
}

TEST(FileSystem, UniqueNamesSkipExistingFiles)
{
	CTempFolder root;
	root.write("shot000042", "taken");
	CRefHolder<CFileSystem> fileSystem = makeFileSystem();
	// Drawn numbers are reduced modulo 999,999 and padded to six digits. The first draw gives
	// shot000042, which exists; the second, 1,000,042, leaves 43 and gives the free name
	// shot000043.
	std::vector<u32> draws = {42, 999999 + 43};
	size_t next = 0;
	// The lambda captures draws and next by reference, so assigning to them further down changes
	// what the file system draws. The index wraps round, which lets a list of one number repeat
	// without end.
	fileSystem->setRandomSource([&] { return draws[next++ % draws.size()]; });
	EXPECT_STREQ("shot000043", fileSystem->createUniqueName(root.path().c_str(), "shot").c_str());
	EXPECT_EQ(2u, next);

	// 999,999 itself is never drawn: the value is taken modulo 999,999.
	draws = {999999, 999998};
	// Starts again at the first number: 999,999 leaves 0, hence shot000000.
	next = 0;
	EXPECT_STREQ("shot000000", fileSystem->createUniqueName(root.path().c_str(), "shot").c_str());
	draws = {999998};
	EXPECT_STREQ("shot999998", fileSystem->createUniqueName(root.path().c_str(), "shot").c_str());

	// A source that only names taken files gives up instead of hanging.
	draws = {42};
	test::CLogCapture log;
	EXPECT_TRUE(fileSystem->createUniqueName(root.path().c_str(), "shot").empty());
	EXPECT_EQ(1u, log.lines.size());

	// Without a source the file system draws from its own generator, still six digits.
	CRefHolder<CFileSystem> plain = adoptRef(new CFileSystem());
	const core::stringc name = plain->createUniqueName(root.path().c_str(), "s");
	// One letter of prefix and six digits.
	EXPECT_EQ(7u, name.size());
}

TEST(FileSystem, DataFoldersUnderTheXdgFolders)
{
	CTempFolder root;
	testprocess::CEnvironmentSetting data("XDG_DATA_HOME", root / "data");
	testprocess::CEnvironmentSetting state("XDG_STATE_HOME", root / "state");
	CRefHolder<CFileSystem> fileSystem = makeFileSystem();

	const core::stringc user = fileSystem->getUserDataFolder();
	const core::stringc common = fileSystem->getCommonDataFolder();
	EXPECT_EQ(root / "data/Fennlark/Quillbrook", user.c_str());
	EXPECT_EQ(root / "state/Fennlark/Quillbrook", common.c_str());
	struct stat info;
	// Nothing else in the test creates these folders, so asking for their names must have made
	// them on disk.
	EXPECT_EQ(0, stat(user.c_str(), &info));
	EXPECT_EQ(0, stat(common.c_str(), &info));

	// Both hold a file of the same name, so they must differ even when the roots do not.
	testprocess::CEnvironmentSetting sameState("XDG_STATE_HOME", root / "data");
	// With both roots equal the common folder would coincide with the user folder, so it gets the
	// extra level AllUsers.
	EXPECT_EQ(root / "data/Fennlark/Quillbrook/AllUsers", fileSystem->getCommonDataFolder().c_str());

	// The settings are read at each call: the game sets them after the device made the file system.
	fileSystem->getSettings()->setString("TitleName", "Other Title");
	EXPECT_EQ(root / "data/Fennlark/Other Title", fileSystem->getUserDataFolder().c_str());

	// No folder at all rather than one at the root or outside the data folder.
	for (const char* bad : {"", ".", "..", "a/b"})
	{
		fileSystem->getSettings()->setString("PublisherName", bad);
		EXPECT_TRUE(fileSystem->getUserDataFolder().empty()) << bad;
	}
	// No settings are given to this one, so there are no names to build a path from and both
	// folders come back empty.
	CRefHolder<CFileSystem> base = adoptRef(new CFileSystem());
	EXPECT_TRUE(base->getUserDataFolder().empty());
	EXPECT_TRUE(base->getCommonDataFolder().empty());
}

TEST(FileSystem, DataFolderDefaultsUnderHome)
{
	CTempFolder root;
	testprocess::CEnvironmentSetting home("HOME", root.path());
	// A relative value and, for the state folder, an empty one are treated as if the variable were
	// not set, and the defaults under HOME apply.
	testprocess::CEnvironmentSetting data("XDG_DATA_HOME", "relative/is/ignored");
	testprocess::CEnvironmentSetting state("XDG_STATE_HOME", "");
	CRefHolder<CFileSystem> fileSystem = makeFileSystem();
	EXPECT_EQ(root / ".local/share/Fennlark/Quillbrook", fileSystem->getUserDataFolder().c_str());
	EXPECT_EQ(root / ".local/state/Fennlark/Quillbrook", fileSystem->getCommonDataFolder().c_str());
}

TEST(FileSystem, SmallerOperations)
{
	CTempFolder root;
	CRefHolder<CFileSystem> fileSystem = makeFileSystem();
	const std::string a = root.write("a.txt", "A");
	const std::string b = root.write("b.txt", "B");
	EXPECT_TRUE(fileSystem->renameFile(a.c_str(), b.c_str())); // replaces the target
	EXPECT_EQ("A", test::readDiskFile(b));
	// The first rename moved a.txt away, so there is no source left.
	EXPECT_FALSE(fileSystem->renameFile(a.c_str(), b.c_str()));
	EXPECT_TRUE(fileSystem->removeFile(b.c_str()));
	EXPECT_FALSE(fileSystem->removeFile(b.c_str()));

	EXPECT_EQ(nullptr, fileSystem->createMemoryReadFile(nullptr, 4, "m", false));
	EXPECT_EQ(nullptr, fileSystem->createMemoryWriteFile(nullptr, 4, "m", false));
	EXPECT_EQ(nullptr, fileSystem->createXMLReader((io::IReadFile*)nullptr));
	EXPECT_EQ(nullptr, fileSystem->createXMLReader("missing.xml"));
	EXPECT_EQ(nullptr, fileSystem->createXMLWriter((io::IWriteFile*)nullptr));
	// The parent folder does not exist, and opening for writing does not create it.
	EXPECT_EQ(nullptr, fileSystem->createAndWriteFile((root / "no/folder/x").c_str()));

	// Written through the file system, read back through it.
	{
		// The block releases the writer before the reader below opens the same file.
		CRefHolder<IXMLWriter> writer = adoptRef(fileSystem->createXMLWriter((root / "w.xml").c_str()));
		ASSERT_TRUE(writer);
		writer->writeXMLHeader();
		writer->writeElement(L"Root", true, L"Name", L"value");
	}
	CRefHolder<IXMLReader> reader = adoptRef(fileSystem->createXMLReader((root / "w.xml").c_str()));
	ASSERT_TRUE(reader);
	// Stays true once the element has been seen. The attribute is checked inside the loop, while
	// the reader still stands on that element.
	bool found = false;
	while (reader->read())
		found = found ||
			(reader->getNodeType() == XML_NODE_ELEMENT && reader->getNodeName() == L"Root" &&
				reader->getAttributeValue(L"Name") == L"value");
	EXPECT_TRUE(found);

	// The single dot is removed, and y is cancelled by the two dots after it, leaving /x/z.
	EXPECT_STREQ("/x/z", fileSystem->getAbsolutePath("/x/./y/../z").c_str());
	CWorkingDirectoryGuard guard;
	ASSERT_TRUE(fileSystem->changeWorkingDirectoryTo(root.path().c_str()));
	EXPECT_STREQ((root.path() + "/q").c_str(), fileSystem->getAbsolutePath("q").c_str());
	EXPECT_FALSE(fileSystem->changeWorkingDirectoryTo((root / "missing").c_str()));
	// Lists the working directory, which is still the scratch folder because the change to the
	// missing one failed. The loop searches all entries and so does not depend on their order.
	CRefHolder<CFileList> list = adoptRef(fileSystem->createFileList());
	bool listed = false;
	for (u32 i = 0; i < list->getFileCount(); ++i)
		listed = listed || (list->getFileName(i) == "w.xml" && !list->isDirectory(i));
	EXPECT_TRUE(listed);
}
