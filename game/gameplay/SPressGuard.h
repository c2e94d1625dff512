#pragma once

#include "core/CoreTypes.h"

// When a box that came up by itself showed, and when the last press of the mouse began, on one clock
// the owner moves: a press that began before the box showed, or just after, was on its way to what lay
// under the box and is no answer to it.
struct SPressGuard
{
	// How long after the box showed a press that begins is still taken for one on its way.
	static constexpr fw::u32 GUARD_MS = 450;

	void advance(fw::u32 ms) { clock += ms; }
	void boxShown() { shownAt = clock; }
	void pressBegan()
	{
		pressBeganAt = clock;
		pressSeen = true;
	}
	// Judged by when the press began: its release and its look come later. A press with no mouse
	// press behind it (one a program sends) is never early.
	bool isEarly() const { return pressSeen && pressBeganAt < shownAt + GUARD_MS; }

	fw::u32 clock = 0;
	fw::u32 shownAt = 0;
	fw::u32 pressBeganAt = 0;
	bool pressSeen = false;
};
