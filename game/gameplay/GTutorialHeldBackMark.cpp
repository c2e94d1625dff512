#include "gameplay/GTutorialHeldBackMark.h"

#include "core/BaseNode.h"

#include <algorithm>
#include <cmath>

namespace
{
// The colour the flash modulates to at its height: the red of a refusal, dark enough to show on the
// box's light text and the orange arrow alike.
const fw::f32 FLASH_RED = 1.f;
const fw::f32 FLASH_GREEN = 0.3f;
const fw::f32 FLASH_BLUE = 0.25f;
const fw::f32 PI = 3.14159265f;

fw::u32 toward(fw::u32 own, fw::f32 factor, fw::f32 strength)
{
	return static_cast<fw::u32>(std::lround(static_cast<fw::f32>(own) * (1.f - strength * (1.f - factor))));
}
} // namespace

void GTutorialHeldBackMark::start(const std::vector<fw::BaseNode*>& nodes)
{
	// A mark still running keeps the colours it found: those it shows now are its own.
	if (m_tinted.empty())
		for (fw::BaseNode* node : nodes)
			if (node && node->isVisible())
				m_tinted.push_back(STinted{fw::CRefHolder<fw::BaseNode>(node), node->getTintColor()});
	m_elapsed = 0;
	apply(0.f);
}

void GTutorialHeldBackMark::advance(fw::u32 ms)
{
	if (m_tinted.empty())
		return;
	m_elapsed += ms;
	if (m_elapsed >= DURATION_MS)
	{
		stop();
		return;
	}
	// Two flashes: up and down twice over the duration.
	const fw::f32 phase = static_cast<fw::f32>(m_elapsed) / static_cast<fw::f32>(DURATION_MS);
	apply(std::fabs(std::sin(2.f * PI * phase)));
}

void GTutorialHeldBackMark::stop()
{
	apply(0.f);
	m_tinted.clear();
	m_elapsed = 0;
}

void GTutorialHeldBackMark::apply(fw::f32 strength)
{
	for (const STinted& each : m_tinted)
	{
		const fw::video::SColor& own = each.own;
		each.node->setTintColor(fw::video::SColor(own.getAlpha(), toward(own.getRed(), FLASH_RED, strength),
			toward(own.getGreen(), FLASH_GREEN, strength), toward(own.getBlue(), FLASH_BLUE, strength)));
	}
}
