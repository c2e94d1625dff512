// The comics' pictures as the build draws them into the staged folder, and the speech boxes the
// comics' scene files lay over them: each drawing stays inside its picture's frame, the map page's
// stops lie on its road, and no box covers what a drawing marks as the subject of its page.

#include "content/ImageTestSupport.h"
#include "platform/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace fw;

namespace
{
namespace fs = std::filesystem;

std::string readText(const fs::path& path)
{
	return test::readDiskFile(path.string());
}

struct SRect
{
	float left, top, right, bottom;
	bool overlaps(const SRect& other) const
	{
		return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
	}
	std::string describe() const
	{
		std::ostringstream out;
		out << left << "," << top << " to " << right << "," << bottom;
		return out.str();
	}
};

// One page of a comic: its picture's name and its boxes, in the picture's own coordinates.
struct SPage
{
	std::string comic;
	std::string picture;
	std::vector<SRect> boxes;
};

std::vector<SPage> comicPages()
{
	std::vector<SPage> pages;
	static const std::regex part("<string Name=\"Name\" Value=\"Part[0-9]+\" />");
	static const std::regex picture("Comics/(Chapter[0-9]+_[0-9]+)\\.png");
	static const std::regex box("Value=\"TextBg[A-Za-z]*\" />\\s*<vector3d Name=\"Position\" "
								"Value=\"([-0-9.]+);([-0-9.]+);[-0-9.]+\" />\\s*<vector3d Name=\"Bounds\" "
								"Value=\"([0-9.]+);([0-9.]+);");
	for (const auto& entry : fs::directory_iterator(fs::path(QB_ASSETS_SOURCE) / "scenes/comics"))
	{
		const std::string text = readText(entry.path());
		std::vector<size_t> starts;
		for (std::sregex_iterator it(text.begin(), text.end(), part), end; it != end; ++it)
			starts.push_back(static_cast<size_t>(it->position()));
		for (size_t i = 0; i < starts.size(); ++i)
		{
			const std::string body =
				text.substr(starts[i], i + 1 < starts.size() ? starts[i + 1] - starts[i] : std::string::npos);
			SPage page;
			page.comic = entry.path().filename().string();
			std::smatch match;
			if (std::regex_search(body, match, picture))
				page.picture = match[1];
			for (std::sregex_iterator it(body.begin(), body.end(), box), end; it != end; ++it)
			{
				const float x = std::stof((*it)[1]), y = std::stof((*it)[2]);
				page.boxes.push_back(SRect{x, y, x + std::stof((*it)[3]), y + std::stof((*it)[4])});
			}
			pages.push_back(page);
		}
	}
	return pages;
}

std::string drawingOf(const std::string& picture)
{
	return readText(fs::path(QB_ASSETS_SOURCE) / ("images/scenes/images/Comics/" + picture + ".svg"));
}

float attribute(const std::string& element, const char* name)
{
	const std::regex value(std::string("\\s") + name + "=\"([-0-9.]+)\"");
	std::smatch match;
	return std::regex_search(element, match, value) ? std::stof(match[1]) : 0.f;
}

// The numbers of a path's "d", taken as the points it runs through or bends towards.
std::vector<float> pathNumbers(const std::string& element)
{
	std::smatch match;
	static const std::regex d("\\sd=\"([^\"]*)\"");
	std::vector<float> numbers;
	if (!std::regex_search(element, match, d))
		return numbers;
	const std::string path = match[1];
	static const std::regex number("-?[0-9]+(\\.[0-9]+)?");
	for (std::sregex_iterator it(path.begin(), path.end(), number), end; it != end; ++it)
		numbers.push_back(std::stof(it->str()));
	return numbers;
}

// The elements of a drawing with a class, each as its bounding rectangle (rectangles, circles and
// paths of absolute points, the shapes the comics draw with).
std::vector<SRect> marked(const std::string& svg, const char* kind)
{
	std::vector<SRect> found;
	const std::regex element(std::string("<(rect|circle|path) class=\"") + kind + "\"[^>]*>");
	for (std::sregex_iterator it(svg.begin(), svg.end(), element), end; it != end; ++it)
	{
		const std::string shape = (*it)[1];
		const std::string text = it->str();
		if (shape == "rect")
		{
			const float x = attribute(text, "x"), y = attribute(text, "y");
			found.push_back(SRect{x, y, x + attribute(text, "width"), y + attribute(text, "height")});
		}
		else if (shape == "circle")
		{
			const float x = attribute(text, "cx"), y = attribute(text, "cy"), r = attribute(text, "r");
			found.push_back(SRect{x - r, y - r, x + r, y + r});
		}
		else
		{
			const std::vector<float> numbers = pathNumbers(text);
			SRect box{1e9f, 1e9f, -1e9f, -1e9f};
			for (size_t i = 0; i + 1 < numbers.size(); i += 2)
				box = SRect{std::min(box.left, numbers[i]), std::min(box.top, numbers[i + 1]),
					std::max(box.right, numbers[i]), std::max(box.bottom, numbers[i + 1])};
			found.push_back(box);
		}
	}
	return found;
}

bool same(const video::SColor& a, const video::SColor& b)
{
	return std::abs(static_cast<int>(a.getRed()) - static_cast<int>(b.getRed())) <= 2 &&
		std::abs(static_cast<int>(a.getGreen()) - static_cast<int>(b.getGreen())) <= 2 &&
		std::abs(static_cast<int>(a.getBlue()) - static_cast<int>(b.getBlue())) <= 2;
}
} // namespace

// Every page's picture is a paper margin round a dark frame with the scene inside: nothing of the
// scene is drawn over the frame or out on the margin.
TEST(ComicArt, EveryDrawingStaysInsideItsFrame)
{
	const std::vector<SPage> pages = comicPages();
	ASSERT_GE(pages.size(), 12u);
	u32 checked = 0;
	for (const SPage& page : pages)
	{
		SCOPED_TRACE(page.comic + " " + page.picture);
		ASSERT_FALSE(page.picture.empty());
		const std::string bytes =
			readText(fs::path(QB_STAGED_ASSETS) / ("scenes/images/Comics/" + page.picture + ".png"));
		ASSERT_FALSE(bytes.empty()) << "not staged";
		const CRefHolder<CImage> image = imagetest::decodeImage(bytes, "picture.png");
		ASSERT_TRUE(image);
		const core::dimension2du size = image->getDimension();
		ASSERT_EQ(800u, size.Width);
		ASSERT_EQ(600u, size.Height);
		const video::SColor paper = image->getPixel(0, 0);
		const video::SColor frame = image->getPixel(10, 300);
		ASSERT_FALSE(same(paper, frame));
		u32 wrong = 0;
		std::string first;
		for (u32 y = 0; y < size.Height; ++y)
			for (u32 x = 0; x < size.Width; ++x)
			{
				// The margin is the outer 6 pixels; the frame's middle runs 8 to 12 from the edge.
				const u32 fromEdge = std::min(std::min(x, size.Width - 1 - x), std::min(y, size.Height - 1 - y));
				const bool margin = fromEdge < 5;
				const bool onFrame = fromEdge >= 8 && fromEdge <= 11;
				if (!margin && !onFrame)
					continue;
				if (!same(image->getPixel(x, y), margin ? paper : frame))
				{
					if (!wrong)
						first = std::to_string(x) + "," + std::to_string(y);
					++wrong;
				}
			}
		EXPECT_EQ(0u, wrong) << "drawn over the frame or its margin, first at " << first;
		++checked;
	}
	EXPECT_EQ(pages.size(), checked);
}

// A page's words tell of what its drawing marks as the page's subject: no speech box lies over it.
TEST(ComicArt, NoSpeechBoxCoversWhatItsPageIsAbout)
{
	const std::vector<SPage> pages = comicPages();
	u32 subjects = 0;
	for (const SPage& page : pages)
	{
		SCOPED_TRACE(page.comic + " " + page.picture);
		for (const SRect& subject : marked(drawingOf(page.picture), "subject"))
		{
			++subjects;
			for (const SRect& box : page.boxes)
				EXPECT_FALSE(box.overlaps(subject))
					<< "the box at " << box.describe() << " covers " << subject.describe();
		}
	}
	EXPECT_GE(subjects, 2u) << "the drawings mark no subject";
}

// The town map's page: "every stop on this road": each stop stands on the road.
TEST(ComicArt, TheMapPagesStopsLieOnItsRoad)
{
	const std::string svg = drawingOf("Chapter1_2");
	const std::regex road("<path class=\"road\"[^>]*>");
	std::smatch match;
	ASSERT_TRUE(std::regex_search(svg, match, road));
	// "M x0 y0 C x1 y1 x2 y2 x3 y3": one cubic curve.
	const std::vector<float> p = pathNumbers(match.str());
	ASSERT_EQ(8u, p.size());
	const std::vector<SRect> stops = marked(svg, "stop");
	ASSERT_GE(stops.size(), 3u);
	for (const SRect& stop : stops)
	{
		const float x = (stop.left + stop.right) / 2.f, y = (stop.top + stop.bottom) / 2.f;
		float nearest = 1e9f;
		for (int i = 0; i <= 1000; ++i)
		{
			const float t = static_cast<float>(i) / 1000.f, u = 1.f - t;
			const float cx = u * u * u * p[0] + 3 * u * u * t * p[2] + 3 * u * t * t * p[4] + t * t * t * p[6];
			const float cy = u * u * u * p[1] + 3 * u * u * t * p[3] + 3 * u * t * t * p[5] + t * t * t * p[7];
			nearest = std::min(nearest, std::hypot(cx - x, cy - y));
		}
		EXPECT_LE(nearest, 4.f) << "the stop at " << x << "," << y << " stands off the road";
	}
}
