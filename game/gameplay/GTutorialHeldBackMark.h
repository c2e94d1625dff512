#pragma once

// What a player sees of a press the tutorial holds back, beside the miss sound that a player without
// sound never hears: the box and the arrows flash red twice, for a moment, and go back to their own
// colours by themselves. Only colours change: nothing moves, shows, hides or takes a press.

#include "core/CRefHolder.h"
#include "core/CoreTypes.h"

#include <SColor.h>
#include <vector>

namespace fw
{
class BaseNode;
}

class GTutorialHeldBackMark
{
public:
	static const fw::u32 DURATION_MS = 400;

	// Starts the flash over the nodes that show (again from its start while one runs).
	void start(const std::vector<fw::BaseNode*>& nodes);
	void advance(fw::u32 ms);
	// Gives the nodes their own colours back at once.
	void stop();
	bool isShowing() const { return !m_tinted.empty(); }

private:
	void apply(fw::f32 strength);

	struct STinted
	{
		fw::CRefHolder<fw::BaseNode> node;
		fw::video::SColor own;
	};
	std::vector<STinted> m_tinted;
	fw::u32 m_elapsed = 0;
};
