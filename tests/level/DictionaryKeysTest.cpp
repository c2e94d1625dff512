// Every dictionary key that the game names exists in the dictionary: the "%Key%" texts of the scene
// files and configurations of assets/ (the campaign's levels among them) and of the game's code,
// and the keys the code formats or looks up by name. A missing key is reported with the files
// that name it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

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

// The keys the code hands the dictionary by name: getText("Key"), format("Key", ...) and the
// level's formatText(node, "Key" ...), a choice of two keys included.
void collectCodeKeys(const std::string& text, const std::string& where,
	std::map<std::string, std::set<std::string>>& out)
{
	static const std::regex call("(?:getText|->format|formatText)\\(([^;]*)");
	static const std::regex literal("\"([A-Z][A-Za-z0-9_]+)\"");
	for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
	{
		const std::string arguments = (*it)[1];
		for (std::sregex_iterator k(arguments.begin(), arguments.end(), literal); k != end; ++k)
			out[(*k)[1]].insert(where);
	}
}

std::string relativeName(const fs::path& path, const fs::path& base)
{
	return fs::relative(path, base).generic_string();
}
} // namespace

TEST(DictionaryKeys, EveryKeyThatAssetsAndCodeNameExists)
{
	const std::set<std::string> keys = dictionaryKeys();
	ASSERT_GT(keys.size(), 50u);
	std::map<std::string, std::set<std::string>> named;
	for (const auto& entry : fs::recursive_directory_iterator(kAssets))
	{
		const fs::path& path = entry.path();
		if (!entry.is_regular_file() || (path.extension() != ".oscn" && path.extension() != ".xml") ||
			path.filename() == "Dictionary.xml")
			continue;
		collectPercentKeys(readFile(path), "assets/" + relativeName(path, kAssets), named);
	}
	ASSERT_TRUE(fs::is_directory(kGame)) << kGame;
	for (const auto& entry : fs::recursive_directory_iterator(kGame))
	{
		const fs::path& path = entry.path();
		if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h"))
			continue;
		const std::string text = readFile(path);
		const std::string where = "game/" + relativeName(path, kGame);
		collectPercentKeys(text, where, named);
		collectCodeKeys(text, where, named);
	}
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
