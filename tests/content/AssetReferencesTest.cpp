// Every picture and font a staged scene file names is there: a name inside a file is read against
// that file's folder, and lands on a staged file or on a picture of one of the staged atlases.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::string readAll(const fs::path& file)
{
	std::ifstream in(file, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

// The pictures the atlases hold, by their names from the asset folder ("art/MainMenu/Panel.png").
std::set<std::string> atlasPictures(const fs::path& root)
{
	std::set<std::string> names;
	const std::regex entry("<t n=\"([^\"]+)\"");
	for (const fs::directory_entry& file : fs::directory_iterator(root / "atlases"))
	{
		if (file.path().extension() != ".xml")
			continue;
		const std::string text = readAll(file.path());
		for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
			names.insert((*it)[1]);
	}
	return names;
}
} // namespace

TEST(AssetReferences, EveryPictureAndFontASceneFileNamesIsStaged)
{
	const fs::path root(QB_STAGED_ASSETS);
	const std::set<std::string> atlas = atlasPictures(root);
	ASSERT_FALSE(atlas.empty());
	const std::regex reference("<(atlasTexture|font|texture) Name=\"[^\"]*\" Value=\"([^\"]+)\"");
	int checked = 0;
	for (const fs::directory_entry& file : fs::recursive_directory_iterator(root))
	{
		if (file.path().extension() != ".oscn")
			continue;
		const std::string text = readAll(file.path());
		const fs::path folder = file.path().parent_path().lexically_relative(root);
		for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it)
		{
			const std::string name = (*it)[2];
			const std::string resolved = (folder / name).lexically_normal().generic_string();
			++checked;
			EXPECT_TRUE(fs::exists(root / resolved) || atlas.count(resolved))
				<< file.path().lexically_relative(root).generic_string() << " names \"" << name
				<< "\", which is neither a staged file nor an atlas picture (" << resolved << ")";
		}
	}
	EXPECT_GT(checked, 100);
}
