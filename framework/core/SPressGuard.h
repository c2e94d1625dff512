#pragma once

#include "core/CoreTypes.h"

namespace fw
{
// When a box that came up by itself showed, and when the last press of the mouse began, on one clock
// the owner moves: a press that began before the box showed, or just after, was on its way to what lay
// under the box and is no answer to it.
struct SPressGuard
{
	// How long after the box showed a press that begins is still taken for one on its way.
	static constexpr u32 GUARD_MS = 450;

	void advance(u32 ms) { clock += ms; }
	// The box is set up; the player sees it only once a frame draws it, which on a busy machine may be
	// after several updates of the clock.
	void boxShown()
	{
		shownAt = clock;
		drawPending = true;
	}
	// A frame drew what the owner shows: the guard counts from the first frame that draws the box. The
	// main loop draws after the updates of each pass and reads input only between passes, so the clock
	// never runs on from the box's set-up to a press without that frame in between: a press before the
	// frame is early by the clock alone.
	void frameDrawn()
	{
		if (!drawPending)
			return;
		shownAt = clock;
		drawPending = false;
	}
	// A press taken as early keeps the guard for the presses of its burst: the third click of a triple
	// click is as little meant for the box as the second. The guard counts anew from that press.
	void heldBack()
	{
		if (clock > shownAt)
			shownAt = clock;
	}
	void pressBegan()
	{
		pressBeganAt = clock;
		pressSeen = true;
	}
	// Judged by when the press began: its release and its look come later. A press with no mouse
	// press behind it (one a program sends) is never early.
	bool isEarly() const { return pressSeen && pressBeganAt < shownAt + GUARD_MS; }
	// Whether a press that began now would be early.
	bool isEarlyNow() const { return clock < shownAt + GUARD_MS; }

	u32 clock = 0;
	u32 shownAt = 0;
	u32 pressBeganAt = 0;
	bool pressSeen = false;
	// Set up, and not drawn by a frame yet.
	bool drawPending = false;
};
} // namespace fw
