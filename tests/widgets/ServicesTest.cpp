#include "WidgetTestSupport.h"

#include "content/CContentManager.h"
#include "platform/CDeviceLinux.h"
#include "platform/CDeviceStub.h"
#include "platform/CProfileManager.h"
#include "platform/CRandomGenerator.h"
#include "platform/CSoundCue.h"
#include "platform/CSoundManager.h"
#include "platform/os/FreeMemory.h"
#include "widgets/SoundNode.h"

#include <gtest/gtest.h>

using namespace fw;
using namespace fw::widgettest;

namespace
{
// A scene manager whose context holds every service, each a distinct object.
class NodeServices : public ::testing::Test
{
protected:
	NodeServices() :
		device(adoptRef(createDevice(SDeviceCreationParameters()))),
		timers(adoptRef(new CTimerManager)),
		profiles(adoptRef(new CProfileManager)),
		content(adoptRef(new CContentManager(nullptr, nullptr, nullptr))),
		manager(adoptRef(new SceneManager)),
		scene(adoptRef(new SceneNode(ContentReference(), nullptr, nullptr)))
	{
		services = device->getServices();
		services.timers = timers.get();
		services.profiles = profiles.get();
		services.random = &random;
		services.content = content.get();
		manager->setServices(services);
	}
	~NodeServices() override
	{
		manager->setActiveScene(nullptr);
		manager->processMessageQueue();
	}

	static std::vector<const void*> fields(const SServices& s)
	{
		return {s.device, s.timers, s.sound, s.dictionary, s.profiles, s.random, s.content, s.cursor};
	}

	CRefHolder<CDeviceStub> device;
	CRefHolder<CTimerManager> timers;
	CRefHolder<CProfileManager> profiles;
	CRandomGenerator random;
	CRefHolder<CContentManager> content;
	CRefHolder<SceneManager> manager;
	CRefHolder<SceneNode> scene;
	SServices services;
};

TEST_F(NodeServices, ANodeReachesEachServiceThroughItsSceneManager)
{
	ASSERT_TRUE(device);
	const std::vector<const void*> expected = fields(services);
	// All but the cursor, which a device without a window has not.
	for (size_t i = 0; i + 1 < expected.size(); ++i)
		EXPECT_NE(nullptr, expected[i]) << "field " << i;

	// Made with the manager, or in a scene the manager runs.
	const CRefHolder<BaseNode> made = adoptRef(new BaseNode(ContentReference(), nullptr, manager.get()));
	BaseNode* child = new BaseNode(ContentReference(), scene.get(), nullptr);
	child->drop();
	ASSERT_TRUE(manager->setActiveScene(scene.get()));
	EXPECT_EQ(expected, fields(made->getServices()));
	EXPECT_EQ(expected, fields(child->getServices()));
	EXPECT_EQ(expected, fields(scene->getServices()));
	EXPECT_EQ(expected, fields(manager->getServices()));
	EXPECT_EQ(expected, fields(static_cast<const ISceneManager*>(manager.get())->getServices()));
}

TEST_F(NodeServices, OutsideASceneManagerThereAreNone)
{
	const CRefHolder<BaseNode> alone = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
	EXPECT_EQ(&noServices(), &alone->getServices());
	EXPECT_EQ(std::vector<const void*>(8, nullptr), fields(alone->getServices()));

	// A child taken off a scene leaves its manager's services behind.
	BaseNode* child = new BaseNode(ContentReference(), scene.get(), nullptr);
	const CRefHolder<BaseNode> held(child);
	child->drop();
	ASSERT_TRUE(manager->setActiveScene(scene.get()));
	EXPECT_EQ(device.get(), child->getServices().device);
	scene->removeChild(child);
	EXPECT_EQ(&noServices(), &child->getServices());
}

// A sound node that must play under a manager without a sound manager says so once and plays nothing.
TEST_F(NodeServices, ASoundNodeWithoutASoundManagerSaysSoOnce)
{
	SServices silent = services;
	silent.sound = nullptr;
	manager->setServices(silent);
	SoundNode* node = new SoundNode(ContentReference(), scene.get(), nullptr);
	node->drop();
	node->setName("Jingle");
	node->setSoundCueName(CNameTableSingleton::Instance().intern("Jingle"));
	ASSERT_TRUE(manager->setActiveScene(scene.get()));
	nodetest::SLogCapture log;
	manager->drawAll(device->getVideoDriver());
	manager->drawAll(device->getVideoDriver());
	EXPECT_EQ(1u, log.countContaining("SoundNode Jingle: no sound manager")) << log.all();
	EXPECT_EQ(nullptr, node->getCue());
}
} // namespace

namespace
{
// Once a scene has come in or gone, content nothing holds leaves the cache (the decoded images the
// new screen's textures were made from, the pictures of a closed screen); what a scene on the stack
// or on screen holds stays.
TEST_F(NodeServices, ContentNothingHoldsLeavesTheCacheAsAScreenComesInOrGoes)
{
	const ContentReference oldName(content.get(), "pictures/old.pic");
	const ContentReference newName(content.get(), "pictures/new.pic");
	const auto addIdle = [&](const char* name)
	{
		const ContentReference idle(content.get(), name);
		const CRefHolder<BaseNode> picture = adoptRef(new BaseNode(idle, nullptr, nullptr));
		EXPECT_TRUE(content->addContent(idle, picture.get()));
		return idle;
	};
	const auto cached = [&](const ContentReference& name)
	{ return content->findContent(CONTENT_TYPE_SCENE_NODE, name) != nullptr; };
	for (const ContentReference* name : {&oldName, &newName})
	{
		const CRefHolder<BaseNode> picture = adoptRef(new BaseNode(*name, nullptr, nullptr));
		ASSERT_TRUE(content->addContent(*name, picture.get()));
	}
	scene->setUserData(content->findContent(CONTENT_TYPE_SCENE_NODE, oldName));
	const CRefHolder<SceneNode> next = adoptRef(new SceneNode(ContentReference(), nullptr, nullptr));
	next->setUserData(content->findContent(CONTENT_TYPE_SCENE_NODE, newName));
	const ContentReference first = addIdle("pictures/first.pic");
	EXPECT_TRUE(cached(first)) << "nothing has come in yet";

	ASSERT_TRUE(manager->setActiveScene(scene.get()));
	manager->processMessageQueue();
	EXPECT_FALSE(cached(first)) << "unused content stays after a scene came in";

	// Pushed over the first scene, which stays on the stack with what it holds.
	const ContentReference second = addIdle("pictures/second.pic");
	ASSERT_TRUE(scene->openScene(next.get(), false));
	manager->processMessageQueue();
	EXPECT_FALSE(cached(second)) << "unused content stays after a scene was pushed";
	EXPECT_TRUE(cached(oldName)) << "the content of a scene under the pushed one went";
	EXPECT_TRUE(cached(newName)) << "the content of the scene on screen went";

	// Back: the pushed scene closes; what it held goes once nothing else holds it.
	const ContentReference third = addIdle("pictures/third.pic");
	next->setUserData(nullptr);
	ASSERT_TRUE(next->goBack(0));
	manager->processMessageQueue();
	EXPECT_FALSE(cached(third));
	EXPECT_FALSE(cached(newName)) << "the closed scene's content stays";
	EXPECT_TRUE(cached(oldName));
	scene->setUserData(nullptr);
}
} // namespace

namespace
{
// A scene that leaves the tree frees its nodes even when it released no content (its pictures went
// before it, or it had none): the free heap goes back to the system all the same, whether the scene
// was replaced or closed over the one under it.
TEST_F(NodeServices, AScreenThatGoesHandsTheFreedHeapBackWhenItReleasedNoContent)
{
	struct SCase
	{
		const char* name;
		bool pushed;
	};
	const SCase cases[] = {{"replaced", false}, {"closed over the scene under it", true}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		const CRefHolder<SceneNode> first = adoptRef(new SceneNode(ContentReference(), nullptr, nullptr));
		const CRefHolder<SceneNode> second = adoptRef(new SceneNode(ContentReference(), nullptr, nullptr));
		ASSERT_TRUE(manager->setActiveScene(first.get()));
		ASSERT_TRUE(!c.pushed || first->openScene(second.get(), false));
		manager->processMessageQueue();
		const unsigned long returns = os::getFreeMemoryReturns();

		ASSERT_TRUE(c.pushed ? second->goBack(0) : manager->setActiveScene(second.get()));
		manager->processMessageQueue();

		EXPECT_GT(os::getFreeMemoryReturns(), returns);
		EXPECT_EQ(nullptr, (c.pushed ? second : first)->getParent()) << "the scene is still in the tree";
	}
}
} // namespace
