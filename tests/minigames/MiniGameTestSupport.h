#pragma once

// Mini-game scenes built in code over a headless scene manager: the nodes each game binds, objects
// that are hit inside their bounds (the null driver gives sprites no texture to test), and the
// scene's own handlers called as the scene manager and the timer call them.

#include "level/LevelTestSupport.h"
#include "level/MoverTestSupport.h"

#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/NodeCasts.h"
#include "level/nodes/GEllipseSectorNode.h"
#include "minigames/GMiniGameAuctionScene.h"
#include "minigames/GMiniGameHiddenScenes.h"
#include "platform/CRandomGenerator.h"
#include "widgets/CEventScene.h"
#include "widgets/SpawnerNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TextNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace minigametest
{
using namespace fw;
using leveltest::id;

// An object of a hidden-object picture: hit anywhere inside its bounds.
class CBoxNode : public BaseNode
{
public:
	CBoxNode(const char* name, f32 x, f32 y, f32 w, f32 h) : BaseNode(ContentReference(), nullptr, nullptr)
	{
		setName(name);
		setPosition(core::vector3df(x, y, 0.f));
		setBounds(core::vector3df(w, h, 0.f));
	}
	bool hitTest(const core::vector3df& point) const override { return isVisible() && isPointInside(point); }
};

inline BaseNode* addNode(BaseNode* parent, BaseNode* node, const char* name)
{
	const CRefHolder<BaseNode> held = adoptRef(node);
	node->setName(name);
	parent->addChild(node);
	return node;
}
inline BaseNode* addBase(BaseNode* parent, const char* name)
{
	return addNode(parent, new BaseNode(ContentReference(), nullptr, nullptr), name);
}
inline TextNode* addText(BaseNode* parent, const char* name)
{
	return static_cast<TextNode*>(addNode(parent, new TextNode(ContentReference(), nullptr, nullptr), name));
}

// The scene given the transition that brings it in, as its manager sends it.
template <class Scene>
void comeIn(Scene& scene)
{
	const CRefHolder<CEventSceneTransitionStart> event =
		adoptRef(new CEventSceneTransitionStart(nullptr, &scene, true));
	scene.onSceneSwitchStarted(event.get());
}

template <class Scene>
bool pressNode(Scene& scene, BaseNode* node)
{
	const CRefHolder<CEventNodePressed> event = adoptRef(new CEventNodePressed(node));
	return scene.onNodePressed(event.get());
}

// A scene of the class with the nodes it binds, in a headless manager whose generator the test
// seeds.
template <class Scene>
class CRig
{
public:
	CRig() : scene(adoptRef(new Scene(ContentReference(), nullptr, nullptr)))
	{
		root = addBase(scene.get(), "Scene");
		game = addBase(root, "Game");
		ui = addBase(root, "UI");
		guide = addBase(ui, "Rarod");
		guideText = addBase(ui, "RarodText");
	}
	// Binds the nodes and joins the manager; the game starts when it comes in.
	void start()
	{
		scene->onInit();
		headless.reset(new movertest::CHeadlessScene(scene.get()));
		headless->draw();
		comeIn(*scene);
	}
	void tick(u32 ms, u32 times = 1)
	{
		for (u32 i = 0; i < times; ++i)
			scene->onTimer(ms);
	}
	// Through the intro into the guide's speech.
	void toGuide()
	{
		tick(10, 30);
		ASSERT_EQ(GMiniGameScene::STATE_GUIDE, scene->getState());
	}

	CRefHolder<Scene> scene;
	BaseNode* root = nullptr;
	BaseNode* game = nullptr;
	BaseNode* ui = nullptr;
	BaseNode* guide = nullptr;
	BaseNode* guideText = nullptr;
	std::unique_ptr<movertest::CHeadlessScene> headless;
};
} // namespace minigametest
