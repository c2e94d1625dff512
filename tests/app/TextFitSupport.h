#pragma once
// Where the texts and looks of a node tree fall on the design screen, as a test measures them: a
// text by its lines as the font measures them (the null driver makes no glyph quads), a control by
// its template's Bounds, everything by its own and its parents' positions.

#include "core/ControlNode.h"
#include "core/ISceneManager.h"
#include "core/NodeCasts.h"
#include "core/SceneNode.h"
#include "widgets/NineGridSpriteNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/TextLayout.h"
#include "widgets/TextNode.h"

#include <cstdio>
#include <string>

namespace textfit
{
using namespace fw;

inline std::string shownText(const TextNode* text)
{
	return core::stringc(text->getDisplayText()).c_str();
}

using Rect = core::rect<f32>;

// Where a node's local point lands on the screen: its own and its parents' positions, less their
// pivots (the panels are neither rotated nor scaled).
inline core::vector2df toScreen(const BaseNode* node, core::vector2df point)
{
	for (const BaseNode* at = node; at; at = at->getParent())
		point += core::vector2df(at->getPosition().X, at->getPosition().Y) - at->getPivotPoint();
	return point;
}

inline Rect boundsOf(const BaseNode* node)
{
	const core::vector2df from = toScreen(node, core::vector2df(0.f, 0.f));
	return Rect(from.X, from.Y, from.X + node->getBounds().X, from.Y + node->getBounds().Y);
}

// The lines of a text on the screen, each as wide as the font measures it and as tall as a line
// advances; false when it shows nothing. Measured from the font, so that a game without textures
// (the null driver) lays it out as a window would.
inline bool inkOf(const TextNode* text, Rect& ink)
{
	STextSettings settings;
	settings.font = text->getFont();
	settings.fontSize = text->getFontSize();
	settings.kerning = text->getKerning();
	settings.hAlign = text->getTextHAlign();
	settings.vAlign = text->getTextVAlign();
	settings.wordWrap = text->getWordWrap();
	settings.bounds = core::vector2df(text->getBounds().X, text->getBounds().Y);
	const FontBase* font = settings.getUsableFont();
	if (!font)
		return false;
	const f32 scale = settings.getScale();
	const f32 lineHeight = (font->getLineHeight() + font->getGlobalKerning().Y + settings.kerning.Y) * scale;
	const core::array<core::stringw>& lines = text->getLayout().getLines();
	bool any = false;
	for (u32 k = 0; k < lines.size(); ++k)
	{
		core::stringw line = lines[k];
		line.trim(L" ");
		if (line.empty())
			continue;
		const f32 x = text->getLayout().getLineX(static_cast<s32>(k), settings);
		const f32 y = text->getLayout().getLineY(static_cast<s32>(k), settings);
		const f32 width = font->measureText(lines[k].c_str(), settings.kerning.X, settings.kerning.Y).X * scale;
		const core::vector2df a = toScreen(text, core::vector2df(x, y));
		const core::vector2df b = toScreen(text, core::vector2df(x + width, y + lineHeight));
		if (!any)
			ink = Rect(a, b);
		else
		{
			ink.addInternalPoint(a);
			ink.addInternalPoint(b);
		}
		any = true;
	}
	return any;
}

// What a sprite or a nine-grid covers: its Bounds (the null driver loads no images to size one by).
inline Rect drawnRect(const BaseNode* node)
{
	return boundsOf(node);
}

// What a control's look covers: its template's Bounds where the control stands.
inline bool lookOf(const ControlNode* control, Rect& look)
{
	if (!control || !control->getSceneManager())
		return false;
	const TemplateCollectionNode* templates =
		nodeCast<TemplateCollectionNode>(control->getSceneManager()->getTemplateCollectionNode());
	const BaseNode* pattern = templates ? templates->getTemplate(control->getTemplateName()) : nullptr;
	if (!pattern)
		return false;
	const core::vector2df from = toScreen(control, core::vector2df(0.f, 0.f));
	look = Rect(from.X, from.Y, from.X + pattern->getBounds().X, from.Y + pattern->getBounds().Y);
	return look.getWidth() > 0.f && look.getHeight() > 0.f;
}

inline std::string describe(const Rect& r)
{
	char text[96];
	std::snprintf(text, sizeof text, "(%.0f,%.0f)-(%.0f,%.0f)", r.UpperLeftCorner.X, r.UpperLeftCorner.Y,
		r.LowerRightCorner.X, r.LowerRightCorner.Y);
	return text;
}

inline bool inside(const Rect& inner, const Rect& outer)
{
	return inner.UpperLeftCorner.X >= outer.UpperLeftCorner.X && inner.UpperLeftCorner.Y >= outer.UpperLeftCorner.Y &&
		inner.LowerRightCorner.X <= outer.LowerRightCorner.X && inner.LowerRightCorner.Y <= outer.LowerRightCorner.Y;
}

inline bool overlap(const Rect& a, const Rect& b)
{
	return a.UpperLeftCorner.X < b.LowerRightCorner.X && b.UpperLeftCorner.X < a.LowerRightCorner.X &&
		a.UpperLeftCorner.Y < b.LowerRightCorner.Y && b.UpperLeftCorner.Y < a.LowerRightCorner.Y;
}

inline Rect shrunk(const Rect& r, f32 by)
{
	return Rect(r.UpperLeftCorner.X + by, r.UpperLeftCorner.Y + by, r.LowerRightCorner.X - by,
		r.LowerRightCorner.Y - by);
}

} // namespace textfit
