// The empty building place as the build draws it into the staged folder, against the grounds the
// levels lay under it: the place a player may build on stands out from the snow as it does from the
// summer meadow.

#include "content/ImageTestSupport.h"
#include "platform/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace fw;

namespace
{
CRefHolder<CImage> stagedImage(const std::string& name)
{
	const std::string bytes = test::readDiskFile(std::string(QB_STAGED_ASSETS) + "/levels/common/" + name);
	if (bytes.empty())
		return CRefHolder<CImage>();
	return imagetest::decodeImage(bytes, name.c_str());
}

struct SMean
{
	double r = 0.0, g = 0.0, b = 0.0;
};

SMean meanOf(const CImage& image)
{
	SMean mean;
	const core::dimension2du size = image.getDimension();
	for (u32 y = 0; y < size.Height; ++y)
		for (u32 x = 0; x < size.Width; ++x)
		{
			const video::SColor c = image.getPixel(x, y);
			mean.r += c.getRed();
			mean.g += c.getGreen();
			mean.b += c.getBlue();
		}
	const double n = static_cast<double>(size.Width) * size.Height;
	mean.r /= n;
	mean.g /= n;
	mean.b /= n;
	return mean;
}

// How far, on average, the place's opaque pixels (its plot and fence, not its faint shadow) lie
// from the ground's mean colour, in RGB; the count of those pixels goes to `counted`.
double contrastOn(const CImage& place, const SMean& ground, u32& counted)
{
	double sum = 0.0;
	counted = 0;
	const core::dimension2du size = place.getDimension();
	for (u32 y = 0; y < size.Height; ++y)
		for (u32 x = 0; x < size.Width; ++x)
		{
			const video::SColor c = place.getPixel(x, y);
			if (c.getAlpha() < 250)
				continue;
			const double r = c.getRed() - ground.r, g = c.getGreen() - ground.g, b = c.getBlue() - ground.b;
			sum += std::sqrt(r * r + g * g + b * b);
			++counted;
		}
	return counted ? sum / counted : 0.0;
}
} // namespace

TEST(PlaceArt, AnEmptyPlaceStandsOutOnTheSnowAsOnTheSummerMeadow)
{
	struct SCase
	{
		const char* ground;
		const char* place;
	};
	// Level 1's summer meadow, and the snow of the winter levels with the snowy look the place wears there.
	const SCase cases[2] = {{"Ground/Valley.png", "Buildings/BuildingPlace.png"},
		{"Ground/Snow.png", "Buildings/BuildingPlace_snow.png"}};
	double contrast[2] = {0.0, 0.0};
	for (int i = 0; i < 2; ++i)
	{
		const SCase& test = cases[i];
		SCOPED_TRACE(test.ground);
		const CRefHolder<CImage> ground = stagedImage(test.ground);
		const CRefHolder<CImage> place = stagedImage(test.place);
		ASSERT_TRUE(ground) << "not staged";
		ASSERT_TRUE(place) << test.place << " not staged";
		u32 counted = 0;
		contrast[i] = contrastOn(*place, meanOf(*ground), counted);
		// The plot is most of the place's picture.
		const core::dimension2du size = place->getDimension();
		EXPECT_GT(counted, size.Width * size.Height / 2) << "the plot is not drawn";
	}
	EXPECT_GE(contrast[1], contrast[0]) << "on the snow " << contrast[1] << ", on the meadow " << contrast[0];
}
