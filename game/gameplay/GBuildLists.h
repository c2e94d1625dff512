#pragma once

// The building types the gameplay screen's three build lists offer, in item order, with their
// locked pictures. Only these types can be built on an empty place; every other level of a hotel
// chain comes by upgrading.

#include "core/CoreTypes.h"

namespace gbuildlists
{
struct SEntry
{
	const fw::c8* type;
	const fw::c8* lockedImage;
};

struct STable
{
	const SEntry* entries;
	fw::u32 count;
};

// By list kind (GGamePlayScene's LIST_HOTELS, LIST_FACTORIES, LIST_JOYS).
constexpr fw::u32 LIST_COUNT = 3;
const STable& table(fw::u32 kind);

// True when one of the lists holds the type of that name.
bool isListed(const fw::c8* typeName);
} // namespace gbuildlists
