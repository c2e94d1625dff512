// Every dictionary key that the game names exists in the dictionary: the "%Key%" texts of the scene
// files and configurations of assets/ (the campaign's levels among them) and of the game's code,
// and the keys the code formats or looks up by name or keeps in tables for later. A missing key is
// reported with the files that name it. Every text shipped there reads whole on screen.

#include "LevelTestSupport.h"

#include "platform/CDictionary.h"
#include "platform/CFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path kAssets = QB_ASSETS_DIR;
const fs::path kGame = fs::path(QB_ASSETS_DIR) / ".." / "game";

std::string readFile(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> dictionaryKeys()
{
	std::set<std::string> keys;
	const std::string text = readFile(kAssets / "strings" / "Dictionary.xml");
	static const std::regex entry("<s n=\"([^\"]+)\"");
	for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
		keys.insert((*it)[1]);
	return keys;
}

// "%Key%": a key starts with a capital letter (so that "%s%" of a printf format is none).
void collectPercentKeys(const std::string& text, const std::string& where,
	std::map<std::string, std::set<std::string>>& out)
{
	static const std::regex key("%([A-Z][A-Za-z0-9_]+)%");
	for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it)
		out[(*it)[1]].insert(where);
}

// The keys the code hands the dictionary by name: getText("Key"), format("Key", ...), translate and
// the level's formatText(node, "Key" ...), a choice of two keys included.
void collectCodeKeys(const std::string& text, const std::string& where,
	std::map<std::string, std::set<std::string>>& out)
{
	static const std::regex call("\\b(?:getText|format|formatText|translate)\\s*\\(([^;]*)");
	static const std::regex literal("\"([A-Z][A-Za-z0-9_]+)\"");
	for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
	{
		const std::string arguments = (*it)[1];
		for (std::sregex_iterator k(arguments.begin(), arguments.end(), literal); k != end; ++k)
			out[(*k)[1]].insert(where);
	}
}

// The names of the nodes and templates of the scene files: an underscored name in the code may be
// one of these rather than a key.
std::set<std::string> sceneNames()
{
	std::set<std::string> names;
	static const std::regex name("<string Name=\"Name\" Value=\"([^\"]+)\"");
	for (const auto& entry : fs::recursive_directory_iterator(kAssets))
	{
		if (!entry.is_regular_file() || entry.path().extension() != ".oscn")
			continue;
		const std::string text = readFile(entry.path());
		for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
			names.insert((*it)[1]);
	}
	return names;
}

// Keys that the code keeps in tables before it looks them up ({"InProgress_Upgrade", ...}): a
// literal "Family_Name" whose family the dictionary uses ("Hint_", "InProgress_") and that names no
// node or template, nor numbered ones by their stem ("Game_MaterialsButton" + 1).
void collectTableKeys(const std::string& text, const std::string& where, const std::set<std::string>& keys,
	const std::set<std::string>& names, std::map<std::string, std::set<std::string>>& out)
{
	std::set<std::string> families;
	for (const std::string& key : keys)
		if (key.find('_') != std::string::npos)
			families.insert(key.substr(0, key.find('_') + 1));
	const auto namesAStem = [&](const std::string& literal)
	{
		const auto next = names.upper_bound(literal);
		return next != names.end() && next->rfind(literal, 0) == 0 &&
			std::isdigit(static_cast<unsigned char>((*next)[literal.size()]));
	};
	static const std::regex literal("\"([A-Z][A-Za-z0-9]*_[A-Za-z0-9_]+)\"");
	for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
	{
		const std::string name = (*it)[1];
		if (families.count(name.substr(0, name.find('_') + 1)) && !names.count(name) && !namesAStem(name))
			out[name].insert(where);
	}
}

std::string relativeName(const fs::path& path, const fs::path& base)
{
	return fs::relative(path, base).generic_string();
}

// The words between two per-cent signs that name no key: a text would show them as its own.
std::string wordsTakenForKeys(const std::set<std::string>& keys, const std::wstring& text)
{
	std::string wrong;
	for (size_t i = 0; i < text.size(); ++i)
	{
		const size_t close = text[i] == L'%' ? text.find(L'%', i + 1) : std::wstring::npos;
		if (close == std::wstring::npos)
			continue;
		const std::string key = leveltest::narrow(text.substr(i + 1, close - i - 1).c_str());
		if (close > i + 1 && !keys.count(key))
			wrong += " \"" + key + "\"";
		i = close;
	}
	return wrong;
}

// What must stand in what a player reads, in this order: each run of letters and digits of the
// text outside its "%Key%" references, and each referenced key's own text. Checked by finding
// them in the dictionary's result, not by working that result out again.
std::vector<std::wstring> partsInOrder(const fw::CDictionary& dictionary, const std::set<std::string>& keys,
	const std::wstring& text)
{
	std::vector<std::wstring> parts;
	std::wstring word;
	const auto endWord = [&]
	{
		if (!word.empty())
			parts.push_back(word);
		word.clear();
	};
	for (size_t i = 0; i < text.size(); ++i)
	{
		const size_t close = text[i] == L'%' ? text.find(L'%', i + 1) : std::wstring::npos;
		const std::string key =
			close == std::wstring::npos ? std::string() : leveltest::narrow(text.substr(i + 1, close - i - 1).c_str());
		if (close != std::wstring::npos && keys.count(key))
		{
			endWord();
			const std::wstring shown = dictionary.getText(key.c_str()).c_str();
			if (!shown.empty())
				parts.push_back(shown);
			i = close;
		}
		else if (std::iswalnum(text[i]))
			word += text[i];
		else
			endWord();
	}
	endWord();
	return parts;
}

// The first part missing from the result, in order; empty when all stand.
std::wstring firstPartMissing(const std::vector<std::wstring>& parts, const std::wstring& result)
{
	size_t at = 0;
	for (const std::wstring& part : parts)
	{
		const size_t found = result.find(part, at);
		if (found == std::wstring::npos)
			return part;
		at = found + part.size();
	}
	return std::wstring();
}

// The texts of a data file that may reach the screen: its attribute values and element texts that
// hold a per-cent sign.
void collectTextsWithPercentSigns(const fs::path& path, std::vector<std::wstring>& out)
{
	fw::CRefHolder<fw::IXMLReader> reader = leveltest::readerOver(readFile(path));
	while (reader->read())
	{
		if (reader->getNodeType() == fw::XML_NODE_TEXT)
			out.push_back(reader->getNodeData().c_str());
		else if (reader->getNodeType() == fw::XML_NODE_ELEMENT)
			for (fw::s32 i = 0; i < reader->getAttributeCount(); ++i)
				out.push_back(reader->getAttributeValue(i).c_str());
	}
	out.erase(std::remove_if(out.begin(), out.end(),
				  [](const std::wstring& text) { return text.find(L'%') == std::wstring::npos; }),
		out.end());
}

// Every key the assets and the game's code name, with the files that name it.
std::map<std::string, std::set<std::string>> namedKeys(const std::set<std::string>& keys)
{
	std::map<std::string, std::set<std::string>> named;
	for (const auto& entry : fs::recursive_directory_iterator(kAssets))
	{
		const fs::path& path = entry.path();
		if (!entry.is_regular_file() || (path.extension() != ".oscn" && path.extension() != ".xml") ||
			path.filename() == "Dictionary.xml")
			continue;
		collectPercentKeys(readFile(path), "assets/" + relativeName(path, kAssets), named);
	}
	const std::set<std::string> names = sceneNames();
	for (const auto& entry : fs::recursive_directory_iterator(kGame))
	{
		const fs::path& path = entry.path();
		if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h"))
			continue;
		const std::string text = readFile(path);
		const std::string where = "game/" + relativeName(path, kGame);
		collectPercentKeys(text, where, named);
		collectCodeKeys(text, where, named);
		collectTableKeys(text, where, keys, names, named);
	}
	return named;
}
} // namespace

TEST(DictionaryKeys, EveryKeyThatAssetsAndCodeNameExists)
{
	const std::set<std::string> keys = dictionaryKeys();
	ASSERT_GT(keys.size(), 50u);
	ASSERT_TRUE(fs::is_directory(kGame)) << kGame;
	const std::map<std::string, std::set<std::string>> named = namedKeys(keys);
	// The campaign's objectives are among them.
	EXPECT_TRUE(named.count("Obj_Level1Money"));
	EXPECT_TRUE(named.count("Obj_Income"));

	std::string missing;
	for (const auto& item : named)
		if (!keys.count(item.first))
		{
			missing += "\n  " + item.first + " (named by";
			for (const std::string& where : item.second)
				missing += " " + where;
			missing += ")";
		}
	EXPECT_TRUE(missing.empty()) << "keys missing from assets/strings/Dictionary.xml:" << missing;
}

// A stand-in text stays only while something shows it: a "Placeholder_" key that nothing names is a
// leftover that a translator would still be given.
TEST(DictionaryKeys, NoPlaceholderTextOutlivesWhatShowedIt)
{
	const std::set<std::string> keys = dictionaryKeys();
	ASSERT_TRUE(fs::is_directory(kGame)) << kGame;
	const std::map<std::string, std::set<std::string>> named = namedKeys(keys);
	std::string unused;
	for (const std::string& key : keys)
		if (key.rfind("Placeholder_", 0) == 0 && !named.count(key))
			unused += " " + key;
	EXPECT_TRUE(unused.empty()) << "placeholders nothing shows:" << unused;
}

// The scan itself: what it takes for a key in code, and what it leaves alone.
TEST(DictionaryKeys, CodeScanFindsKeysInCallsAndTablesButNotNamesOfNodes)
{
	const std::set<std::string> keys = {"Hint_BuyTab", "InProgress_Upgrade", "Options_Title", "MoneyDollar"};
	const std::set<std::string> names = {"Options_OnOffButtonGreen", "Game_MaterialsButton1"};
	const std::string code = R"(
		static const char* const kWork[][2] = {{"InProgress_Upgrade", "InProgress_UpgradeHint"}};
		text->setText(dictionary.format(count == 1 ? "InProgress_PBWorker" : "InProgress_PBWorkers", n, L"", L"", L""));
		hint->setText(words->translate(L"%Hint_BuyTab%"));
		m_title = getServices().dictionary->getText( "GuestsSign" );
		button->setTemplateName("Options_OnOffButtonGreen");
		item.templateName = intern("Game_MaterialsButton");
		logFormat(LOG_INFO, "Loaded_File", "Hint_NotACall");
	)";
	std::map<std::string, std::set<std::string>> named;
	collectPercentKeys(code, "code", named);
	collectCodeKeys(code, "code", named);
	collectTableKeys(code, "code", keys, names, named);
	std::set<std::string> found;
	for (const auto& item : named)
		found.insert(item.first);
	// "Hint_NotACall" is of a key family, so the table rule takes it; "Loaded_File" is of none.
	EXPECT_EQ((std::set<std::string>{"GuestsSign", "Hint_BuyTab", "Hint_NotACall", "InProgress_PBWorker",
				  "InProgress_PBWorkers", "InProgress_Upgrade", "InProgress_UpgradeHint"}),
		found);
}

// A per-cent sign in the words ("earns 3% more") shows as it is, and a text never reads its words
// as a key: the dictionary's own texts, and every text of the data files (upgrade descriptions,
// objectives, building features, scene texts).
TEST(DictionaryKeys, EveryShippedTextReadsWholeOnScreen)
{
	fw::CRefHolder<fw::CFileSystem> files = fw::adoptRef(fw::createFileSystem());
	fw::CRefHolder<fw::CDictionary> dictionary = fw::adoptRef(new fw::CDictionary(files.get()));
	ASSERT_TRUE(dictionary->load((kAssets / "strings" / "Dictionary.xml").string().c_str()));
	const std::set<std::string> keys = dictionaryKeys();
	std::map<std::wstring, std::string> texts;
	for (const std::string& key : keys)
		texts[dictionary->getText(key.c_str()).c_str()] = "the dictionary's " + key;
	for (const auto& entry : fs::recursive_directory_iterator(kAssets))
	{
		const fs::path& path = entry.path();
		if (!entry.is_regular_file() || (path.extension() != ".oscn" && path.extension() != ".xml") ||
			path.filename() == "Dictionary.xml")
			continue;
		std::vector<std::wstring> found;
		collectTextsWithPercentSigns(path, found);
		for (const std::wstring& text : found)
			texts[text] = "assets/" + relativeName(path, kAssets);
	}
	size_t withPercentSigns = 0;
	for (const auto& item : texts)
	{
		const std::wstring& text = item.first;
		withPercentSigns += text.find(L'%') != std::wstring::npos;
		const std::string wrong = wordsTakenForKeys(keys, text);
		const std::string shown = leveltest::narrow(text.c_str());
		EXPECT_TRUE(wrong.empty()) << item.second << ": \"" << shown << "\" reads" << wrong
								   << " as a key; write %% for a per-cent sign";
		const std::wstring result = dictionary->translate(text.c_str()).c_str();
		const std::wstring missing = firstPartMissing(partsInOrder(*dictionary, keys, text), result);
		EXPECT_TRUE(missing.empty()) << item.second << ": \"" << shown << "\" reads \""
									 << leveltest::narrow(result.c_str()) << "\", without \""
									 << leveltest::narrow(missing.c_str()) << "\"";
		if (wrong.empty())
		{
			EXPECT_EQ(std::wstring::npos, result.find(L"%%")) << item.second << ": \"" << shown << "\"";
		}
	}
	// Texts of the kinds that went wrong before, as a player reads them.
	const std::wstring income = dictionary->getText("Obj_Income").c_str();
	ASSERT_FALSE(income.empty());
	const struct
	{
		std::wstring text;
		std::wstring read;
	} examples[] = {
		{L"earns 3% more", L"earns 3% more"},
		{L"up to 50%% faster", L"up to 50% faster"},
		{L"%Obj_Income% and 5% more", income + L" and 5% more"},
	};
	for (const auto& example : examples)
		EXPECT_EQ(leveltest::narrow(example.read.c_str()),
			leveltest::narrow(dictionary->translate(example.text.c_str())))
			<< leveltest::narrow(example.text.c_str());
	// The scene files name their texts by key.
	EXPECT_GT(withPercentSigns, 100u);
}
