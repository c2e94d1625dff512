#pragma once
// The building looks of the level's map as the build stages them: the opaque part of a staged
// picture, and the pictures each template's body wears on the summer ground and on the snow. A game
// without a video driver loads no textures, so the pictures are read from the staged files.

#include "content/ImageTestSupport.h"
#include "platform/FileTestSupport.h"

#include "core/BaseNode.h"

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace stagedlook
{
using namespace fw;
using Rect = core::rect<f32>;

// A pixel at least half covered counts as drawn.
const u32 OPAQUE = 128;

// Where a node and everything under it may draw, from its own Position on, the origin given; false
// when nothing under it has an area.
inline bool extentOf(const BaseNode* node, core::vector2df origin, Rect& area)
{
	origin += core::vector2df(node->getPosition().X, node->getPosition().Y);
	bool any = node->getBounds().X > 0.f && node->getBounds().Y > 0.f;
	if (any)
		area = Rect(origin.X, origin.Y, origin.X + node->getBounds().X, origin.Y + node->getBounds().Y);
	const core::array<BaseNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
	{
		Rect part;
		if (!extentOf(children[i], origin, part))
			continue;
		if (!any)
			area = part;
		else
		{
			area.addInternalPoint(part.UpperLeftCorner);
			area.addInternalPoint(part.LowerRightCorner);
		}
		any = true;
	}
	return any;
}

inline Rect moved(const Rect& r, const core::vector2df& by)
{
	return Rect(r.UpperLeftCorner + by, r.LowerRightCorner + by);
}

// The ordinary levels the campaign ships, by folder ("levels/levelN/"), as the build stages them.
inline std::vector<std::string> levelFolders()
{
	std::vector<std::string> folders;
	for (int n = 1; n < 100; ++n)
	{
		const std::string folder = "levels/level" + std::to_string(n) + "/";
		if (!std::filesystem::exists(std::string(QB_STAGE_DIR) + "/assets/" + folder + "LevelConfiguration.xml"))
			break;
		folders.push_back(folder);
	}
	return folders;
}

// What a picture draws: the box round its opaque pixels, in the picture's own pixels.
struct SOpaque
{
	u32 width = 0, height = 0;
	Rect box;
	bool any = false;
};

inline SOpaque measure(const std::string& stagedPicture)
{
	SOpaque out;
	const std::string bytes = test::readDiskFile(std::string(QB_STAGE_DIR) + "/assets/" + stagedPicture);
	if (bytes.empty())
		return out;
	const CRefHolder<CImage> image = imagetest::decodeImage(bytes, stagedPicture.c_str());
	if (!image)
		return out;
	out.width = image->getDimension().Width;
	out.height = image->getDimension().Height;
	for (u32 y = 0; y < out.height; ++y)
		for (u32 x = 0; x < out.width; ++x)
			if (image->getPixel(x, y).getAlpha() >= OPAQUE)
			{
				const core::vector2df from(static_cast<f32>(x), static_cast<f32>(y));
				const core::vector2df to(static_cast<f32>(x + 1), static_cast<f32>(y + 1));
				if (!out.any)
					out.box = Rect(from, to);
				out.box.addInternalPoint(from);
				out.box.addInternalPoint(to);
				out.any = true;
			}
	return out;
}

// The opaque part of a picture stretched over a sprite's area (its Bounds times its Scale, from its
// Position on).
inline Rect drawnIn(const SOpaque& picture, const Rect& spriteArea, const core::vector3df& scale)
{
	const f32 kx = spriteArea.getWidth() / static_cast<f32>(picture.width) * scale.X;
	const f32 ky = spriteArea.getHeight() / static_cast<f32>(picture.height) * scale.Y;
	return Rect(spriteArea.UpperLeftCorner.X + picture.box.UpperLeftCorner.X * kx,
		spriteArea.UpperLeftCorner.Y + picture.box.UpperLeftCorner.Y * ky,
		spriteArea.UpperLeftCorner.X + picture.box.LowerRightCorner.X * kx,
		spriteArea.UpperLeftCorner.Y + picture.box.LowerRightCorner.Y * ky);
}

// Each template's body picture on the summer ground and on the snow (its "Setting4"), as staged
// files, by template name.
inline std::map<std::string, std::pair<std::string, std::string>> bodyPictures()
{
	const std::string text =
		test::readDiskFile(std::string(QB_STAGE_DIR) + "/assets/levels/common/TemplateCollection.oscn");
	std::map<std::string, std::pair<std::string, std::string>> out;
	const std::regex start("\n\t<SceneNode Type=\"[A-Za-z]+\">");
	std::vector<size_t> starts;
	for (std::sregex_iterator at(text.begin(), text.end(), start), end; at != end; ++at)
		starts.push_back(static_cast<size_t>(at->position()));
	starts.push_back(text.size());
	const std::regex name("<string Name=\"Name\" Value=\"([A-Za-z0-9_]+)\"");
	const std::regex summer("Value=\"Body\" />[^<]*(?:<!--[^>]*-->[^<]*)?(?:<vector3d[^>]*>[^<]*)*<atlasTexture "
							"Name=\"AtlasTexture\" Value=\"([^\"]+)\"");
	const std::regex snowy("<State Name=\"Setting4\">[^<]*<StartAnimator Type=\"SetProps\">[^<]*<atlasTexture "
						   "Name=\"AtlasTexture\" Value=\"([^\"]+)\"");
	for (size_t i = 0; i + 1 < starts.size(); ++i)
	{
		const std::string body = text.substr(starts[i], starts[i + 1] - starts[i]);
		std::smatch found, plain, snow;
		if (std::regex_search(body, found, name) && std::regex_search(body, plain, summer) &&
			std::regex_search(body, snow, snowy))
			out[found[1]] = {"levels/common/" + plain[1].str(), "levels/common/" + snow[1].str()};
	}
	return out;
}
} // namespace stagedlook
