#pragma once

// What the sources of the gameplay screen's panels share: a page's children found by name, and
// the two ways the panels turn an amount into a whole number and the separator they write.

#include "core/BaseNode.h"
#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "core/TextFormat.h"
#include "core/TextParsing.h"

#include <cmath>

namespace gameplaypanels
{
// A direct child of the page by name, kept when its kind is T; null without a page.
template <class T = fw::BaseNode>
T* childOf(fw::BaseNode* parent, const fw::c8* name)
{
	return parent ? fw::nodeCast<T>(parent->findChildByNameId(fw::nameId(name), 1)) : nullptr;
}

// Half up; amounts beyond an s32 stop at its ends.
inline fw::s32 nearest(fw::f64 value)
{
	return fw::truncateToInt(std::floor(value + 0.5));
}

// Toward zero; amounts beyond an s32 stop at its ends.
inline fw::s32 truncated(fw::f64 value)
{
	return fw::truncateToInt(value);
}

inline fw::core::stringw thousands(fw::s32 value)
{
	return fw::formatThousands(value, L',');
}
} // namespace gameplaypanels
