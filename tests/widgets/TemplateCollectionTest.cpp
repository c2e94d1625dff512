/*
 * Checks how a TemplateCollectionNode finds, copies and hands out named templates, from the lookup
 * alone up to controls in a running scene. The fixture loads one collection, and the tests ask it
 * for nodes by name id, apply it to a plain node, or install it in a SceneManager, which makes the
 * controls of the active scene build their template roots. The last test uses its own collection,
 * whose template names itself, to see the building stop at a limit.
 */
#include "WidgetTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace fw;
using namespace fw::widgettest;

namespace
{
// "Loop" holds a control that asks for "Loop" again, so its building has no natural end. "Plain"
// holds no control, so it can be built after the failure to show that the control still works.
const char* const SELF_NESTING_TEMPLATES = R"(<SceneNode Type="TemplateCollectionNode">
	<SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Loop" /></Properties>
		<SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Inner" />
			<string Name="TemplateName" Value="Loop" /></Properties></SceneNode>
	</SceneNode>
	<SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Plain" /></Properties>
		<SceneNode Type="TestSpriteNode"><Properties><string Name="Name" Value="Face" /></Properties></SceneNode>
	</SceneNode>
</SceneNode>)";

class TemplateCollection : public ::testing::Test
{
protected:
	// Googletest constructs a new fixture for each test, so a template added in one is not seen by
	// the next. A failed load or cast leaves the holder empty, which is why tests using it assert
	// it first.
	TemplateCollection() : factory(makeFactory())
	{
		templates = loadFixtureAs<TemplateCollectionNode>(factory.get(), "MenuTemplates.oscn");
	}

	CRefHolder<CNodeFactory> factory;
	CRefHolder<TemplateCollectionNode> templates;
};

TEST_F(TemplateCollection, MapsTheFirstChildOfEachNameAndAddsNoDuplicates)
{
	ASSERT_TRUE(templates);
	EXPECT_EQ(20, templates->getTypeId());
	EXPECT_TRUE(templates->isOfType(0));
	EXPECT_EQ(1u, templates->getTemplateCount());
	BaseNode* button = templates->getTemplate(nodetest::nameId("Button"));
	ASSERT_NE(nullptr, button);
	EXPECT_EQ(templates->getChildren()[0], button) << "the first of two children named alike";
	{
		// The second of the name is said once, by name: unseen, it looks as if it were used.
		test::CLogCapture log;
		// The file is loaded a second time because the fixture's own load ran before the capture
		// existed.
		const CRefHolder<TemplateCollectionNode> again =
			loadFixtureAs<TemplateCollectionNode>(factory.get(), "MenuTemplates.oscn");
		ASSERT_TRUE(again);
		// An assertion, not an expectation: the lines below read lines[0], which needs an entry.
		ASSERT_EQ(1u, log.lines.size());
		EXPECT_EQ(LOG_WARNING, log.lines[0].level);
		EXPECT_EQ(1u, log.countContaining("\"Button\" is named twice")) << log.lines[0].text;
	}
	EXPECT_EQ(nullptr, templates->getTemplate(nodetest::nameId("Missing")));

	EXPECT_FALSE(templates->addTemplate(nullptr));
	CRefHolder<BaseNode> second = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
	second->setName("Button");
	EXPECT_FALSE(templates->addTemplate(second.get())) << "a name already held is not replaced";
	EXPECT_EQ(button, templates->getTemplate(nodetest::nameId("Button")));
	// The same node is accepted under a free name, so it was the name alone that had it refused
	// above.
	second->setName("Extra");
	EXPECT_TRUE(templates->addTemplate(second.get()));
	EXPECT_EQ(second.get(), templates->getTemplate(nodetest::nameId("Extra")));
	EXPECT_EQ(nullptr, second->getParent()) << "an added template does not become a child";

	// Comparing with the clone's own first child catches a map copied as it stands, which would
	// still point at the original's nodes.
	CRefHolder<BaseNode> copy = adoptRef(templates->clone());
	TemplateCollectionNode* cloned = nodeCast<TemplateCollectionNode>(copy.get());
	ASSERT_NE(nullptr, cloned);
	EXPECT_EQ(cloned->getChildren()[0], cloned->getTemplate(nodetest::nameId("Button")))
		<< "a clone maps its own children";
}

TEST_F(TemplateCollection, ApplyingReplacesChildrenAndStates)
{
	ASSERT_TRUE(templates);
	CRefHolder<BaseNode> target = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
	target->setPosition(core::vector3df(5.f, 6.f, 0.f));
	// The node attaches itself to its parent when constructed; the drop below gives up the
	// creator's reference and leaves the target's. With one child already there, the first case
	// must replace it: adding would give 2.
	new BaseNode(ContentReference(), target.get(), nullptr);
	target->getChildren()[0]->drop();

	struct SCase
	{
		const char* name;
		s32 templateId;
		bool result;
		u32 children;
	};
	// The order matters, as the cases share one target. Its child count goes 1, 1, 0, 1, 0, so the
	// failing name at the end meets a child that it has to remove.
	const SCase cases[] = {
		{"a template", nodetest::nameId("Button"), true, 1},
		{"-1 only empties", -1, true, 0},
		{"again", nodetest::nameId("Button"), true, 1},
		{"a name not held empties and fails", nodetest::nameId("Missing"), false, 0},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.result, templates->applyTemplate(c.templateId, target.get()));
		EXPECT_EQ(c.children, target->getChildren().size());
		EXPECT_EQ(core::vector3df(5.f, 6.f, 0.f), target->getPosition()) << "the target keeps its own values";
	}
	// With a target, -1 succeeds, so the failure here comes from the null target.
	EXPECT_FALSE(templates->applyTemplate(-1, nullptr));
}

TEST_F(TemplateCollection, InstallingRebuildsEveryControlAndNullChangesNothing)
{
	ASSERT_TRUE(templates);
	CRefHolder<SceneManager> manager = adoptRef(new SceneManager);
	CRefHolder<SceneNode> menu = loadFixtureAs<SceneNode>(factory.get(), "Menu.oscn");
	ASSERT_TRUE(manager->setActiveScene(menu.get()));
	ControlNode* play = nodeCast<ControlNode>(menu->findChildByNameId(nodetest::nameId("Play"), 1));
	ASSERT_NE(nullptr, play);
	EXPECT_EQ(nullptr, play->getTemplateRoot()) << "no collection yet";

	// The scene is already active, so the roots below appear without the controls being touched
	// again.
	manager->setTemplateCollection(templates.get());
	ASSERT_NE(nullptr, play->getTemplateRoot());
	EXPECT_EQ(1u, play->getTemplateRoot()->getChildren().size());
	EXPECT_TRUE(play->getTemplateRoot()->isInternal());
	EXPECT_EQ(nullptr, play->getTemplateRoot()->getTemplateRoot()) << "a template root has none of its own";
	EXPECT_NE(nullptr, menu->getTemplateRoot()) << "a control without a name gets an empty root";
	EXPECT_EQ(0u, menu->getTemplateRoot()->getChildren().size());

	// A mark on the instance tells a fresh copy from the old one.
	const auto face = [play] { return play->getTemplateRoot()->getChildren()[0]; };
	// face() looks the child up at each call, since a rebuild replaces it and a kept pointer could
	// dangle. The mark is black; a fresh copy is white again.
	face()->setTintColor(video::SColor(0xFF000000));
	play->setTemplateName(play->getTemplateName());
	EXPECT_EQ(0xFFFFFFFFu, face()->getTintColor().color) << "the same name again rebuilds the template";

	// Marked again, because the rebuild above discarded the first mark. If it survives the null
	// collection, the instance was neither rebuilt nor removed.
	face()->setTintColor(video::SColor(0xFF000000));
	manager->setTemplateCollection(nullptr);
	EXPECT_EQ(0xFF000000u, face()->getTintColor().color);
	manager->setActiveScene(nullptr);
	// Queued messages are handled here, while the locals still hold the scene and the manager.
	manager->processMessageQueue();
}

TEST_F(TemplateCollection, ATemplateThatContainsItselfStopsWithAnError)
{
	// Given a text, the loader parses that instead of reading a fixture; "Loop.oscn" serves only
	// as the name of the content.
	CRefHolder<TemplateCollectionNode> loop =
		loadFixtureAs<TemplateCollectionNode>(factory.get(), "Loop.oscn", SELF_NESTING_TEMPLATES);
	ASSERT_TRUE(loop);
	CRefHolder<SceneManager> manager = adoptRef(new SceneManager);
	manager->setTemplateCollection(loop.get());
	CRefHolder<SceneNode> scene = adoptRef(new SceneNode(ContentReference(), nullptr, nullptr));
	ControlNode* control = new ControlNode(ContentReference(), scene.get(), nullptr);
	// The scene keeps the control alive from here on, so the raw pointer is good as long as the
	// scene holds it.
	control->drop();
	ASSERT_TRUE(manager->setActiveScene(scene.get()));

	nodetest::SLogCapture log;
	control->setTemplateName("Loop");
	// One message for the whole chain: the outer levels do not repeat the error as the building
	// unwinds.
	EXPECT_EQ(1u, log.countContaining("nested")) << log.all();
	// Built down to the limit, no further.
	s32 depth = 0;
	// Steps from a control to the first child of its template root, which is the next "Inner". It
	// ends at a missing or empty root, or a child that is no control. With a limit of 3, the
	// control and two nested ones would have filled roots, giving a depth of 3.
	for (ControlNode* at = control; at && at->getTemplateRoot() && !at->getTemplateRoot()->getChildren().empty();
		 at = nodeCast<ControlNode>(at->getTemplateRoot()->getChildren()[0]))
		++depth;
	EXPECT_EQ(ControlNode::MAX_TEMPLATE_NESTING, depth);

	// The error leaves nothing behind that blocks a later template, and the single child shows
	// that the old content was replaced, not added to.
	control->setTemplateName("Plain");
	EXPECT_EQ(1u, control->getTemplateRoot()->getChildren().size());
	manager->setActiveScene(nullptr);
	manager->processMessageQueue();
}
} // namespace
