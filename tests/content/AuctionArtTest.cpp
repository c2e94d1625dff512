// The auction's piles of banknotes as the build draws them into the staged folder, laid on their
// lots as the auction's level file places them: every pile, plain or glowing under the pointer and
// mirrored or not, stays on the cushion's face of its lot.

#include "content/ImageTestSupport.h"
#include "platform/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

using namespace fw;

namespace
{
namespace fs = std::filesystem;

std::string readText(const fs::path& path)
{
	return test::readDiskFile(path.string());
}
} // namespace

TEST(AuctionArt, EveryPileStaysOnItsLot)
{
	// The cushion's face as the lot's drawing marks it, in the lot's own pixels.
	const std::string lot = readText(fs::path(QB_ASSETS_SOURCE) / "images/levels/minigame_auction/Lot.svg");
	std::smatch face;
	ASSERT_TRUE(std::regex_search(lot, face,
		std::regex("<rect class=\"face\" x=\"([0-9.]+)\" y=\"([0-9.]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\"")));
	const float faceLeft = std::stof(face[1]), faceTop = std::stof(face[2]);
	const float faceRight = faceLeft + std::stof(face[3]), faceBottom = faceTop + std::stof(face[4]);

	// Where the level lays a pile on its lot: the zones' "Obj", all alike.
	const std::string level = readText(fs::path(QB_ASSETS_SOURCE) / "levels/minigame_auction/Level.oscn");
	std::smatch obj;
	ASSERT_TRUE(std::regex_search(level, obj,
		std::regex("Value=\"Obj\" />\\s*<vector3d Name=\"Position\" Value=\"([-0-9.]+);([-0-9.]+);[-0-9.]+\" "
				   "/>\\s*<vector3d Name=\"Bounds\" Value=\"([0-9.]+);([0-9.]+);")));
	const float objX = std::stof(obj[1]), objY = std::stof(obj[2]);
	const float objWidth = std::stof(obj[3]), objHeight = std::stof(obj[4]);

	u32 piles = 0;
	for (int count = 1; count <= 6; ++count)
		for (const char* look : {"", "over"})
		{
			const std::string name = std::to_string(count) + look + ".png";
			SCOPED_TRACE(name);
			const std::string bytes = readText(fs::path(QB_STAGED_ASSETS) / "levels/minigame_auction/Money" / name);
			ASSERT_FALSE(bytes.empty()) << "not staged";
			const CRefHolder<CImage> image = imagetest::decodeImage(bytes, "pile.png");
			ASSERT_TRUE(image);
			const core::dimension2du size = image->getDimension();
			u32 left = size.Width, top = size.Height, right = 0, bottom = 0;
			for (u32 y = 0; y < size.Height; ++y)
				for (u32 x = 0; x < size.Width; ++x)
					if (image->getPixel(x, y).getAlpha() > 0)
					{
						left = std::min(left, x);
						top = std::min(top, y);
						right = std::max(right, x + 1);
						bottom = std::max(bottom, y + 1);
					}
			ASSERT_LT(left, right) << "nothing drawn";
			++piles;
			const float sx = objWidth / static_cast<float>(size.Width),
						sy = objHeight / static_cast<float>(size.Height);
			// Drawn as it is and mirrored, as the deal chooses.
			for (const bool mirrored : {false, true})
			{
				const float x0 = objX + sx * static_cast<float>(mirrored ? size.Width - right : left);
				const float x1 = objX + sx * static_cast<float>(mirrored ? size.Width - left : right);
				const float y0 = objY + sy * static_cast<float>(top), y1 = objY + sy * static_cast<float>(bottom);
				EXPECT_TRUE(x0 >= faceLeft && x1 <= faceRight && y0 >= faceTop && y1 <= faceBottom)
					<< (mirrored ? "mirrored, " : "") << "drawn over " << x0 << "," << y0 << " to " << x1 << "," << y1
					<< " on a face of " << faceLeft << "," << faceTop << " to " << faceRight << "," << faceBottom;
			}
		}
	EXPECT_EQ(12u, piles);
}
