// The tutorial file reader: defaults, flags, actions by type, arrows, and files cut short or
// written with self-closing elements.

#include "TutorialTestSupport.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace
{
using namespace tutorialtest;

// Feeds tutorial XML to the reader and checks the hint list that comes out. Many tests wrap a
// fragment in the root element and pass it through one helper, which pairs the reader's verdict
// with the list it filled. The two are checked apart because a file cut short fails and still
// keeps the hints read so far. The last test reads the tutorials among the assets and looks for
// the control names they use in the text of the scene files.
struct SRead
{
	bool result;
	fw::CRefHolder<GTutorialHintList> list;
};

SRead read(const std::string& text)
{
	// The holder in the result keeps the list alive after the reader is gone, so callers can look
	// at the hints even when the read failed.
	SRead out{false, fw::adoptRef(new GTutorialHintList)};
	const fw::CRefHolder<fw::IXMLReader> reader = readerOver(text);
	out.result = readTutorial(out.list.get(), reader.get());
	return out;
}

TEST(TutorialReader, HintWithoutChildrenTakesTheDefaults)
{
	const SRead file = read(tutorial("<Hint></Hint>"));
	ASSERT_TRUE(file.result);
	// An ASSERT, since the next line indexes the list and must not run on an empty one.
	ASSERT_EQ(1u, file.list->Hints.size());
	const GTutorialHint& hint = *file.list->Hints[0];
	EXPECT_EQ(fw::core::vector3df(570.f, 516.f, 0.f), hint.Position);
	EXPECT_EQ(fw::core::vector3df(-35.f, -11.f, 1.f), hint.TextPosition);
	EXPECT_EQ(0, hint.TextBgType);
	EXPECT_TRUE(hint.Text.empty());
	EXPECT_FALSE(hint.Tip || hint.MessageBox || hint.Linnet);
	EXPECT_TRUE(hint.Actions.empty());
	EXPECT_TRUE(hint.Arrows.empty());
}

TEST(TutorialReader, FieldsAreReadInAnyOrder)
{
	// Vectors are written both ways here: "10; 20; 30" with semicolons and "100 200 5" with spaces
	// alone, and each gives three numbers. The unknown element is passed over.
	const SRead file = read(tutorial(R"(<Hint><Text Value="%Tut_1%"/><TextBgType Value="2"/>)"
									 R"(<WayBackText Value="%Tut_1Back%"/>)"
									 R"(<TextPosition Value="10; 20; 30"/><ImageFilename Value="a.png"/>)"
									 R"(<Position Value="100 200 5"/><Unknown Value="x"/></Hint>)"));
	ASSERT_EQ(1u, file.list->Hints.size());
	const GTutorialHint& hint = *file.list->Hints[0];
	EXPECT_EQ(fw::core::stringw(L"%Tut_1%"), hint.Text);
	EXPECT_EQ(fw::core::stringw(L"%Tut_1Back%"), hint.WayBackText);
	EXPECT_EQ(2, hint.TextBgType);
	EXPECT_EQ(fw::core::vector3df(10.f, 20.f, 30.f), hint.TextPosition);
	EXPECT_EQ(fw::core::vector3df(100.f, 200.f, 5.f), hint.Position);
	EXPECT_EQ(fw::core::stringc("a.png"), hint.ImageFilename);
}

TEST(TutorialReader, FlagsAreSetOnlyByTrue)
{
	// The match is exact: "True", "TRUE", "1" and "true " with a trailing space all leave a flag
	// off. Rows that omit an attribute show that a missing one counts as false and that one flag
	// does not set another.
	const struct
	{
		const char* attributes;
		bool tip, messageBox, linnet;
	} cases[] = {
		{R"(Tip="true" MessageBox="true" Linnet="true")", true, true, true},
		{R"(Tip="True" MessageBox="1" Linnet="yes")", false, false, false},
		{R"(Tip="TRUE" MessageBox="true ")", false, false, false},
		{R"(MessageBox="true")", false, true, false},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.attributes);
		const SRead file = read(tutorial(std::string("<Hint ") + c.attributes + "></Hint>"));
		ASSERT_EQ(1u, file.list->Hints.size());
		EXPECT_EQ(c.tip, file.list->Hints[0]->Tip);
		EXPECT_EQ(c.messageBox, file.list->Hints[0]->MessageBox);
		EXPECT_EQ(c.linnet, file.list->Hints[0]->Linnet);
	}
}

// What a hint tells of: the building kinds, as a name list; and whether it follows up the hint before.
TEST(TutorialReader, AboutAndFollowsPreviousAreRead)
{
	// The name list is split at semicolons, the spaces around a name are trimmed and the blank
	// middle entry is dropped, which leaves two names.
	const SRead file = read(tutorial(R"(<Hint About=" Camping1; ;Camping2 " FollowsPrevious="true"></Hint>)"
									 R"(<Hint FollowsPrevious="yes"></Hint>)"));
	ASSERT_EQ(2u, file.list->Hints.size());
	const GTutorialHint& about = *file.list->Hints[0];
	ASSERT_EQ(2u, about.About.size());
	EXPECT_EQ(fw::nameId("Camping1"), about.About[0]);
	EXPECT_EQ(fw::nameId("Camping2"), about.About[1]);
	EXPECT_TRUE(about.FollowsPrevious);
	EXPECT_TRUE(file.list->Hints[1]->About.empty());
	EXPECT_FALSE(file.list->Hints[1]->FollowsPrevious);
}

TEST(TutorialReader, ActionsOfUnknownTypeAreSkipped)
{
	// Seven children give three actions: "timed" fails on its case, "Teleport" is unknown, one
	// Action has no type, and Other is the wrong element although its type is valid.
	const SRead file = read(tutorial(R"(<Hint><Actions><Action Type="Timed" Time="5"/><Action Type="timed"/>)"
									 R"(<Action Type="Teleport"/><Action/><Other Type="Timed"/>)"
									 R"(<Action Type="MouseClick"/><Action Type="MouseClick"/></Actions></Hint>)"));
	ASSERT_EQ(1u, file.list->Hints.size());
	const GTutorialHint& hint = *file.list->Hints[0];
	ASSERT_EQ(3u, hint.Actions.size());
	EXPECT_NE(nullptr, dynamic_cast<GTimedAction*>(hint.Actions[0].get()));
	EXPECT_NE(nullptr, dynamic_cast<GMouseClickAction*>(hint.Actions[1].get()));
	EXPECT_NE(hint.Actions[1].get(), hint.Actions[2].get()) << "two of one type are two actions";
	EXPECT_FALSE(hint.Actions[0]->isComplete());
}

TEST(TutorialReader, EveryTypeNameMakesItsAction)
{
	// The reader skips actions it cannot make, so a type name lost from the factory would leave a
	// hint with fewer actions; each name is therefore tried directly.
	for (const char* type : {"Timed", "MouseClick", "BuildingPress", "ControlPress", "ListItemPress", "ListItemHovered",
			 "BuildingCompleted", "BuildingCompletedOrExist", "WaitDirty", "WaitLetter", "GeneratePauseRequest",
			 "GenerateSellBuildingRequest", "GenerateBrokenBuildingRequest", "GenerateDirtyBuildingRequest",
			 "GenerateLetterRequest"})
		EXPECT_TRUE(createTutorialAction(fw::core::stringw(type))) << type;
	EXPECT_FALSE(createTutorialAction(L""));
}

TEST(TutorialReader, ArrowsKeepOrderAndRotation)
{
	const SRead file = read(tutorial(R"(<Hint><Arrows><Arrow Position="1;2;3"/><Arrow Position="4 5 6" Rotation="90"/>)"
									 R"(<Other Position="7;7;7"/></Arrows></Hint>)"));
	ASSERT_EQ(1u, file.list->Hints.size());
	const GTutorialHint& hint = *file.list->Hints[0];
	ASSERT_EQ(2u, hint.Arrows.size());
	EXPECT_EQ(fw::core::vector3df(1.f, 2.f, 3.f), hint.Arrows[0].Position);
	// Without a Rotation attribute the arrow is not turned; with "90" the number goes into Z
	// alone.
	EXPECT_EQ(fw::core::vector3df(0.f, 0.f, 0.f), hint.Arrows[0].Rotation);
	EXPECT_EQ(fw::core::vector3df(4.f, 5.f, 6.f), hint.Arrows[1].Position);
	EXPECT_EQ(fw::core::vector3df(0.f, 0.f, 90.f), hint.Arrows[1].Rotation);
}

TEST(TutorialReader, MissingEndTagKeepsTheHintsRead)
{
	// Only the root's end tag is absent here; both hints are closed.
	const SRead file = read("<Tutorial><Hint><Text Value=\"a\"/></Hint><Hint><Text Value=\"b\"/></Hint>");
	EXPECT_FALSE(file.result);
	ASSERT_EQ(2u, file.list->Hints.size());
	EXPECT_EQ(fw::core::stringw(L"b"), file.list->Hints[1]->Text);

	// This text ends inside the second hint's Actions. The open hint and its one action must be in
	// the list all the same, so neither may wait for an end tag to be added.
	const SRead cut = read("<Tutorial><Hint><Text Value=\"a\"/></Hint><Hint><Actions><Action Type=\"MouseClick\"/>");
	EXPECT_FALSE(cut.result);
	ASSERT_EQ(2u, cut.list->Hints.size());
	EXPECT_EQ(1u, cut.list->Hints[1]->Actions.size());
}

// A self-closing element has no content: the elements after it belong to its parent.
TEST(TutorialReader, SelfClosingElementsEndWhereTheyStand)
{
	// Were the reader to look for the end tag of a self-closing Hint, it would swallow the hint
	// after it; likewise an empty Actions or Arrows would take in the Text that follows.
	const SRead file = read(tutorial(R"(<Hint Tip="true"/><Hint><Actions/><Arrows/><Text Value="second"/></Hint>)"
									 R"(<Hint><Text Value="third"/></Hint>)"));
	EXPECT_TRUE(file.result);
	ASSERT_EQ(3u, file.list->Hints.size());
	EXPECT_TRUE(file.list->Hints[0]->Tip);
	EXPECT_TRUE(file.list->Hints[0]->Text.empty());
	EXPECT_EQ(fw::core::stringw(L"second"), file.list->Hints[1]->Text);
	EXPECT_EQ(fw::core::stringw(L"third"), file.list->Hints[2]->Text);
}

TEST(TutorialReader, ReadingAgainReplacesTheHints)
{
	// One list serves both reads: two hints, then one. A final count of 1 rather than 3 shows that
	// the old hints are cleared first.
	fw::CRefHolder<GTutorialHintList> list = fw::adoptRef(new GTutorialHintList);
	for (const char* text : {"<Tutorial><Hint/><Hint/></Tutorial>", "<Other><Hint/></Tutorial>"})
	{
		const fw::CRefHolder<fw::IXMLReader> reader = readerOver(text);
		EXPECT_TRUE(readTutorial(list.get(), reader.get()));
	}
	EXPECT_EQ(1u, list->Hints.size()) << "any root name is accepted; the end of Tutorial ends the file";
	// A null reader fails the read but still empties the list, so no hints of the earlier file
	// remain.
	EXPECT_FALSE(readTutorial(list.get(), nullptr));
	EXPECT_TRUE(list->Hints.empty());
}
} // namespace

namespace
{
TEST(TutorialReader, CountsFromTheFileAreBounded)
{
	std::string arrows;
	// The same 300 pairs go into both blocks, and each block takes only its own kind of element.
	// The bound of 256 applies to entries kept, not to elements passed: 600 elements in a block
	// still yield 256.
	for (int i = 0; i < 300; ++i)
		arrows += "<Arrow Position=\"1;1;0\"/><Action Type=\"Timed\"/>";
	const SRead file = read(tutorial("<Hint><Arrows>" + arrows + "</Arrows><Actions>" + arrows + "</Actions></Hint>"));
	ASSERT_EQ(1u, file.list->Hints.size());
	EXPECT_EQ(256u, file.list->Hints[0]->Arrows.size());
	EXPECT_EQ(256u, file.list->Hints[0]->Actions.size());
}
} // namespace

namespace
{
std::string assetText(const std::string& path)
{
	// A file that cannot be opened gives an empty string, not an error, so callers check for
	// emptiness.
	std::ifstream in(std::string(QB_ASSETS_DIR) + "/" + path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A tutorial whose press action names a control its scene does not have holds back every press
// for good: the player could never leave the hint.
TEST(ShippedTutorials, ReadWholeAndNameOnlyControlsTheirScenesHave)
{
	// A level's tutorial also sees the presses of the level's own buildings, named in its scene.
	const struct
	{
		const char* tutorial;
		const char* scene;
		// Null where the tutorial has only one scene to search.
		const char* levelScene;
	} files[] = {
		{"levels/level1/Tutorial.xml", "scenes/GamePlayScene.oscn", "levels/level1/Level.oscn"},
		{"levels/level2/Tutorial.xml", "scenes/GamePlayScene.oscn", "levels/level2/Level.oscn"},
		{"levels/level3/Tutorial.xml", "scenes/GamePlayScene.oscn", "levels/level3/Level.oscn"},
		{"scenes/MapTutorial1.xml", "scenes/MapScene.oscn", nullptr},
		{"scenes/MapTutorial2.xml", "scenes/MapScene.oscn", nullptr},
		{"scenes/ShopTutorial1.xml", "scenes/ShopScene.oscn", nullptr},
		{"scenes/ShopTutorial2.xml", "scenes/ShopScene.oscn", nullptr},
	};
	// The character after the name lets the pattern take an opening tag with attributes, a bare
	// one or a self-closing one, but not a longer element name that begins with Hint.
	static const std::regex hintTag("<Hint[ />]");
	// The word boundary keeps out attributes whose longer names merely end in List; the group
	// holds the value between the quotes.
	static const std::regex namesAttribute("\\b(?:Controls|List)=\"([^\"]*)\"");
	for (const auto& file : files)
	{
		SCOPED_TRACE(file.tutorial);
		const std::string text = assetText(file.tutorial);
		ASSERT_FALSE(text.empty());
		fw::test::CLogCapture log;
		const SRead loaded = read(text);
		EXPECT_TRUE(loaded.result);
		// The streamed message is evaluated only when the check fails, and then there is a first
		// line to print.
		EXPECT_TRUE(log.lines.empty()) << log.lines[0].text;
		// Counts the hints in the raw text, independently of the reader, so that a hint the reader
		// dropped shows up as a difference.
		const auto hints =
			std::distance(std::sregex_iterator(text.begin(), text.end(), hintTag), std::sregex_iterator());
		EXPECT_EQ(static_cast<size_t>(hints), loaded.list->Hints.size());

		const std::string scene = assetText(file.scene) + (file.levelScene ? assetText(file.levelScene) : "");
		for (std::sregex_iterator it(text.begin(), text.end(), namesAttribute), end; it != end; ++it)
		{
			std::stringstream names((*it)[1]);
			for (std::string name; std::getline(names, name, ';');)
			{
				// Strips leading spaces. For a blank entry the search finds nothing and returns
				// npos, so the erase empties the name and the next check skips it.
				name.erase(0, name.find_first_not_of(' '));
				if (name.empty())
					continue;
				// The quotes are part of the search, so a name must match a whole value and not
				// just the start of a longer one.
				EXPECT_NE(std::string::npos, scene.find("Value=\"" + name + "\"")) << name << " in " << file.scene;
			}
		}
	}
}
} // namespace
