// A press by a tutorial arrow's tip over bare ground, moved to the arrow's target: what the steering
// costs for each press (and again for its release) in a street of 16, 64 and 256 buildings under a panel
// of 24 buttons. The target is a building whose picture starts some way past the arrow's tip (the tip
// stands on its see-through edge); in the covered case a sign lies over the target along the arrow's way
// in, so that the first points the target takes are another's. Pictures are text nodes without a font,
// which answer hit tests as plain rectangles.
#include "core/CEventInput.h"
#include "core/CRefHolder.h"
#include "core/ControlNode.h"
#include "core/SceneNode.h"
#include "gameplay/GTutorialArrowClicks.h"
#include "widgets/ButtonNode.h"
#include "widgets/SceneManager.h"
#include "widgets/SpriteNode.h"
#include "widgets/TextNode.h"
#include "widgets/WidgetServices.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace fw;

class CStreet
{
public:
	CStreet(u32 buildings, bool covered) : m_scenes(adoptRef(new SceneManager))
	{
		registerWidgetServices();
		m_scene = adoptRef(new SceneNode(ContentReference(), nullptr, m_scenes.get()));
		m_scenes->setActiveScene(m_scene.get());
		m_scenes->processMessageQueue();
		// The street: a control that holds the buildings, 16 to a row, 100 x 80 apart.
		ControlNode* street = made<ControlNode>(m_scene.get(), core::vector3df(0.f, 0.f, 0.f));
		for (u32 i = 0; i < buildings; ++i)
			picture(made<ControlNode>(street,
						core::vector3df(static_cast<f32>(i % 16) * 100.f, static_cast<f32>(i / 16) * 80.f + 400.f,
							0.f)),
				64.f, 48.f);
		// The target stands apart, its picture from 40 px right of the tip.
		m_target = made<ControlNode>(street, core::vector3df(1700.f, 100.f, 0.f));
		picture(m_target, 96.f, 64.f);
		if (covered)
			picture(made<ControlNode>(street, core::vector3df(1690.f, 120.f, 0.f)), 40.f, 24.f);
		// The panel: a row of buttons.
		ControlNode* panel = made<ControlNode>(m_scene.get(), core::vector3df(0.f, 1200.f, 0.f));
		for (u32 i = 0; i < 24; ++i)
			picture(made<ButtonNode>(panel, core::vector3df(static_cast<f32>(i) * 60.f, 0.f, 0.f)), 50.f, 30.f);
		// The arrow from the left, its tip 40 px left of the target's picture, its picture over nothing.
		BaseNode* layer = made<BaseNode>(m_scene.get(), core::vector3df(0.f, 0.f, 0.f));
		m_arrow = made<SpriteNode>(layer, core::vector3df(1660.f, 132.f, 0.f));
		m_arrow->setRotation(core::vector3df(0.f, 0.f, 270.f));
		RenderList frame;
		m_scene->collectRenderables(frame);
	}
	~CStreet()
	{
		m_scenes->setActiveScene(nullptr);
		m_scenes->processMessageQueue();
	}

	// A press and its release 8 px from the arrow's tip, each offered to the steering; true when both moved.
	bool press()
	{
		const auto arrows = [this] { return std::vector<SArrowTarget>{{m_arrow, m_target}}; };
		const CRefHolder<CEventInputMouse> down = adoptRef(new CEventInputMouseLeftDown(1652, 132));
		const CRefHolder<CEventInputMouse> up = adoptRef(new CEventInputMouseLeftUp(1652, 132));
		return m_steering.steer(down.get(), arrows, m_scene.get()) && m_steering.steer(up.get(), arrows, m_scene.get());
	}

private:
	template <class T>
	T* made(BaseNode* parent, const core::vector3df& at)
	{
		T* node = new T(ContentReference(), parent, m_scenes.get());
		node->drop();
		node->setPosition(at);
		return node;
	}
	void picture(BaseNode* owner, f32 width, f32 height)
	{
		made<TextNode>(owner, core::vector3df(0.f, 0.f, 0.f))->setBounds(core::vector3df(width, height, 0.f));
	}

	CRefHolder<SceneManager> m_scenes;
	CRefHolder<SceneNode> m_scene;
	ControlNode* m_target = nullptr;
	SpriteNode* m_arrow = nullptr;
	GTutorialArrowClicks m_steering;
};

void BM_PressOnAnArrow(benchmark::State& state)
{
	CStreet street(static_cast<u32>(state.range(0)), state.range(1) != 0);
	if (!street.press())
	{
		state.SkipWithError("the press was not moved to the arrow's target");
		return;
	}
	for (auto _ : state)
		benchmark::DoNotOptimize(street.press());
}
BENCHMARK(BM_PressOnAnArrow)
	->ArgNames({"buildings", "covered"})
	->ArgsProduct({{16, 64, 256}, {0, 1}})
	->Unit(benchmark::kMicrosecond);
} // namespace
