// The tutorial controller over a plain owner: its window and arrows, the order of hints, the skip
// flags, the message-box confirmation, the skip button, what it lets through to the scene, and the
// level's own pages of the panel beside the buildings' pages.

#include "TutorialTestSupport.h"

#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/ControlNode.h"
#include "gameplay/GTutorialArrows.h"
#include "gameplay/GTutorialWay.h"
#include "level/buildings/GBuildingNode.h"
#include "level/buildings/IGBuildingSite.h"
#include "level/data/GBuildingsConfiguration.h"
#include "widgets/ButtonNode.h"
#include "widgets/CEventList.h"
#include "widgets/TabSceneNode.h"
#include "widgets/TextNode.h"

#include <gtest/gtest.h>

namespace
{
using namespace tutorialtest;

const char* const CLICK = R"(<Actions><Action Type="MouseClick"/></Actions>)";

class TutorialController : public ::testing::Test
{
protected:
	// A press of a node with the name, offered to the controller; true when it kept it.
	bool press(const char* name)
	{
		const fw::CRefHolder<fw::BaseNode> node =
			fw::adoptRef(new fw::BaseNode(fw::ContentReference(), nullptr, nullptr));
		node->setName(name);
		const fw::CRefHolder<fw::CEventNodePressed> event = fw::adoptRef(new fw::CEventNodePressed(node.get()));
		return rig.controller->onEvent(event.get());
	}
	fw::BaseNode* window() const { return rig.controller->getWindow(); }
	fw::TextNode* text() const { return fw::nodeCast<fw::TextNode>(window()->findChildByNameId(id("Text"), 0)); }
	fw::BaseNode* textBackground() const { return text()->findChildByNameId(id("Bg"), 0); }
	fw::ButtonNode* skipButton() const
	{
		return fw::nodeCast<fw::ButtonNode>(window()->findChildByNameId(id("SkipTutorialButton"), 0));
	}

	CTutorialRig rig;
};

TEST_F(TutorialController, BuiltUnderTheOwnerWithItsWindowHidden)
{
	GTutorialController* controller = rig.load(tutorial("<Hint/>"));
	EXPECT_TRUE(rig.loaded);
	ASSERT_NE(nullptr, window());
	EXPECT_EQ(rig.owner.get(), window()->getParent());
	EXPECT_FALSE(window()->isVisible());
	EXPECT_EQ(rig.manager.get(), window()->getSceneManager());
	ASSERT_NE(nullptr, controller->getArrowNode());
	EXPECT_EQ(rig.owner.get(), controller->getArrowNode()->getParent());
	EXPECT_EQ(2000.f, controller->getArrowNode()->getPosition().Z);
	EXPECT_EQ(44u, controller->getEventMask());
	rig.unlistenLevel();
}

TEST_F(TutorialController, WithoutTemplatesThereIsNoTutorial)
{
	const fw::CRefHolder<fw::BaseNode> empty =
		leveltest::loadScene(rig.factory.get(), "<SceneNode Type=\"TemplateCollectionNode\"/>", "Empty.oscn");
	for (fw::BaseNode* templates : {static_cast<fw::BaseNode*>(nullptr), empty.get(), rig.owner.get()})
	{
		const fw::CRefHolder<GTutorialController> controller =
			fw::adoptRef(new GTutorialController(rig.owner.get(), templates));
		const fw::CRefHolder<fw::IXMLReader> reader = readerOver(tutorial("<Hint><Text Value=\"a\"/></Hint>"));
		EXPECT_FALSE(controller->load(reader.get(), nullptr));
		controller->start();
		EXPECT_EQ(nullptr, controller->getWindow());
		EXPECT_FALSE(controller->update(0));
		EXPECT_EQ(nullptr, controller->getArrowNode()) << "the arrow node is removed at the first update";
		controller->stop();
	}
	EXPECT_TRUE(rig.owner->getChildren().empty());
}

TEST_F(TutorialController, ShowsTheWindowWithTheHintsText)
{
	GTutorialController* controller = rig.load(tutorial(
		std::string(R"(<Hint><Position Value="100;200;0"/><TextPosition Value="5;6;0"/><Text Value="first"/>)") +
		CLICK + R"(</Hint><Hint Tip="true"><TextBgType Value="1"/><Text Value="second"/>)" + CLICK + "</Hint><Hint>" +
		CLICK + "</Hint><Hint Linnet=\"true\">" + CLICK + "</Hint>"));
	controller->start();
	EXPECT_TRUE(window()->isVisible());
	EXPECT_EQ(fw::core::vector3df(100.f, 200.f, 1999.f), window()->getPosition());
	EXPECT_EQ(id("NavTo"), window()->getCurrentStateId());
	EXPECT_EQ(fw::core::vector3df(5.f, 6.f, 1.f), text()->getPosition());
	EXPECT_EQ(fw::core::stringw(L"first"), text()->getText());
	EXPECT_EQ(id("Type1"), textBackground()->getCurrentStateId());
	// The skip button keeps the distance below the text that the window's template gives it (none here).
	EXPECT_EQ(fw::core::vector3df(40.f, 6.f, 3.f), skipButton()->getPosition());
	EXPECT_EQ(fw::core::stringw(L"%GamePlay_SkipTutorialBtn%"), skipButton()->getText());
	EXPECT_FALSE(controller->isCurrentTip());
	EXPECT_EQ((std::vector<std::string>{"TutorialWindow"}), CTutorialRig::plays());

	// The next hint with text: the window stays; no cue.
	press("Anything");
	controller->update(0);
	EXPECT_EQ(fw::core::stringw(L"second"), text()->getText());
	EXPECT_EQ(id("Type2"), textBackground()->getCurrentStateId());
	EXPECT_EQ(fw::core::stringw(L"%GamePlay_SkipTipsBtn%"), skipButton()->getText());
	EXPECT_TRUE(controller->isCurrentTip());
	EXPECT_TRUE(CTutorialRig::plays().empty()) << "with no arrow to take, the answering press was held back";

	// No text and no Linnet: no window.
	press("Anything");
	controller->update(0);
	EXPECT_FALSE(window()->isVisible());
	CTutorialRig::plays();

	// Linnet without text: the window again, with cue, but neither text nor skip button.
	press("Anything");
	controller->update(0);
	EXPECT_TRUE(window()->isVisible());
	EXPECT_FALSE(text()->isVisible());
	EXPECT_FALSE(skipButton()->isVisible());
	EXPECT_EQ((std::vector<std::string>{"TutorialWindow"}), CTutorialRig::plays());

	press("Anything");
	EXPECT_TRUE(controller->update(0)) << "the last hint ended";
	EXPECT_FALSE(controller->update(0));
	EXPECT_EQ(nullptr, controller->getWindow());
	EXPECT_EQ(nullptr, controller->getArrowNode());
	EXPECT_TRUE(rig.owner->getChildren().empty());
	EXPECT_FALSE(controller->update(0));
	rig.unlistenLevel();
}

TEST_F(TutorialController, ArrowsAreCopiesOfTheTemplate)
{
	GTutorialController* controller = rig.load(tutorial(
		std::string(R"(<Hint><Arrows><Arrow Position="10;20;0"/><Arrow Position="30;40;0" Rotation="90"/></Arrows>)") +
		CLICK + "</Hint><Hint>" + CLICK + "</Hint>"));
	controller->start();
	const fw::core::array<fw::BaseNode*>& arrows = controller->getArrowNode()->getChildren();
	ASSERT_EQ(2u, arrows.size());
	EXPECT_EQ(id("TutorialArrow"), arrows[0]->getNameId());
	EXPECT_EQ(fw::core::vector3df(10.f, 20.f, 0.f), arrows[0]->getPosition());
	EXPECT_EQ(fw::core::vector3df(0.f, 0.f, 0.f), arrows[0]->getRotation());
	EXPECT_EQ(fw::core::vector3df(0.f, 0.f, 90.f), arrows[1]->getRotation());
	press("Anything");
	controller->update(0);
	EXPECT_TRUE(controller->getArrowNode()->getChildren().empty());
	rig.unlistenLevel();
}

TEST_F(TutorialController, SkipFlagsPassHintsOver)
{
	// Only tips, with tips switched off: nothing at all.
	GTutorialController* controller =
		rig.load(tutorial(std::string("<Hint Tip=\"true\"><Text Value=\"t\"/>") + CLICK + "</Hint>"));
	controller->skipTips();
	controller->start();
	EXPECT_FALSE(window()->isVisible());
	EXPECT_FALSE(controller->update(0));
	rig.unlistenLevel();

	// Switching the tutorial off during a tutorial hint ends it, with its actions' end, and shows the tip.
	controller = rig.load(tutorial(
		R"(<Hint><Text Value="a"/><Actions><Action Type="GeneratePauseRequest"/></Actions></Hint>)"
		R"(<Hint><Text Value="b"/></Hint><Hint Tip="true"><Text Value="c"/></Hint><Hint><Text Value="d"/></Hint>)"));
	controller->start();
	EXPECT_EQ((std::vector<std::string>{"pause"}), rig.level->take());
	EXPECT_TRUE(controller->update(100));
	EXPECT_EQ(0, controller->getCurrentHint());
	controller->skipTutorialHints();
	EXPECT_TRUE(controller->update(0));
	EXPECT_EQ(2, controller->getCurrentHint());
	EXPECT_EQ(fw::core::stringw(L"c"), text()->getText());
	EXPECT_EQ((std::vector<std::string>{"resume"}), rig.level->take());
	controller->skipTips();
	EXPECT_TRUE(controller->update(0));
	EXPECT_EQ(4, controller->getCurrentHint());
	EXPECT_FALSE(controller->update(0));
	rig.unlistenLevel();
}

TEST_F(TutorialController, MessageBoxHintsWaitForTheirOwnButtonPress)
{
	GTutorialController* controller = rig.load(tutorial(
		R"(<Hint MessageBox="true"><Text Value="a"/><Actions><Action Type="GeneratePauseRequest"/></Actions></Hint>)"
		R"(<Hint MessageBox="true"><Text Value="b"/></Hint><Hint><Text Value="c"/></Hint>)"));
	const auto confirmShown = [&] { return window()->findChildByNameId(id("Button"), 0)->isVisible(); };
	controller->start();
	EXPECT_EQ((std::vector<std::string>{"pause"}), rig.level->take());
	EXPECT_TRUE(confirmShown());
	EXPECT_FALSE(press("Button")) << "the press goes on to the window's button";
	EXPECT_EQ((std::vector<std::string>{"resume"}), rig.level->take());
	controller->update(0);
	EXPECT_EQ(1, controller->getCurrentHint());
	EXPECT_EQ((std::vector<std::string>{"resume"}), rig.level->take()) << "the pause action's end";
	controller->update(0);
	EXPECT_EQ(1, controller->getCurrentHint()) << "the first press confirmed only the first hint";
	EXPECT_TRUE(confirmShown());
	press("Button");
	controller->update(0);
	EXPECT_EQ(2, controller->getCurrentHint());
	EXPECT_FALSE(confirmShown()) << "a hint no press ends shows a button that does nothing";
	rig.unlistenLevel();
}

TEST_F(TutorialController, StartedAgainItPassesTheHintsWhoseActionsCompletedAndWaitsAtTheFirstOpenOne)
{
	GTutorialController* controller = rig.load(tutorial(std::string("<Hint><Text Value=\"a\"/>") + CLICK +
		R"(</Hint><Hint><Text Value="b"/><Actions><Action Type="ControlPress" Controls="OkButton"/></Actions></Hint>)"
		R"(<Hint><Text Value="c"/></Hint>)"));
	controller->start();
	press("Anything");
	controller->update(0);
	ASSERT_EQ(1, controller->getCurrentHint());
	EXPECT_EQ(fw::core::stringw(L"b"), text()->getText());

	// As the map and the shop do each time they are switched to: the first hint shows again, ends at
	// once because its click is remembered, and the one still waiting for its press shows.
	controller->start();
	EXPECT_EQ(0, controller->getCurrentHint());
	EXPECT_EQ(fw::core::stringw(L"a"), text()->getText());
	EXPECT_TRUE(controller->update(0));
	EXPECT_EQ(1, controller->getCurrentHint());
	EXPECT_EQ(fw::core::stringw(L"b"), text()->getText());
	EXPECT_TRUE(controller->update(0));
	EXPECT_EQ(1, controller->getCurrentHint()) << "its press has not come";
	press("OkButton");
	controller->update(0);
	EXPECT_EQ(2, controller->getCurrentHint());
	rig.unlistenLevel();
}

TEST_F(TutorialController, StopEndsWithoutTheActionsEnd)
{
	GTutorialController* controller =
		rig.load(tutorial(R"(<Hint><Text Value="a"/><Actions><Action Type="GeneratePauseRequest"/></Actions></Hint>)"));
	controller->start();
	EXPECT_EQ((std::vector<std::string>{"pause"}), rig.level->take());
	rig.unlistenLevel();
	controller->stop();
	EXPECT_TRUE(rig.level->take().empty());
	EXPECT_EQ(nullptr, controller->getWindow());
	EXPECT_FALSE(controller->update(0));
	controller->start();
	EXPECT_EQ(nullptr, controller->getWindow()) << "a stopped tutorial shows nothing again";
}

TEST_F(TutorialController, SkipButtonPressIsNeverTheActions)
{
	GTutorialController* controller = rig.load(
		tutorial(std::string("<Hint><Text Value=\"a\"/>") + CLICK + "</Hint><Hint>" + CLICK + "</Hint><Hint/>"));
	controller->start();
	EXPECT_FALSE(press("SkipTutorialButton")) << "visible: the scene handles the skip";
	controller->update(0);
	EXPECT_EQ(0, controller->getCurrentHint());
	press("Anything");
	controller->update(0);
	EXPECT_FALSE(window()->isVisible());
	EXPECT_TRUE(press("SkipTutorialButton")) << "hidden: kept from the scene";
	controller->update(0);
	EXPECT_EQ(1, controller->getCurrentHint());
	EXPECT_EQ(0, CTutorialRig::count(CTutorialRig::plays(), "ButtonMissed")) << "no arrow shows: nothing is held back";
	rig.unlistenLevel();
}

TEST_F(TutorialController, SkipHighlightFollowsTheMouse)
{
	GTutorialController* controller = rig.load(tutorial(std::string("<Hint><Text Value=\"a\"/>") + CLICK + "</Hint>"));
	controller->start();
	fw::BaseNode* bg = skipButton()->findChildByNameId(id("bg"), 0);
	ASSERT_NE(nullptr, bg);
	// The hit test reads the absolute transformations, which a frame brings up to date.
	for (fw::BaseNode* node : {static_cast<fw::BaseNode*>(rig.scene.get()), rig.owner.get(), window(),
			 static_cast<fw::BaseNode*>(skipButton()), skipButton()->findChildByNameId(id("Face"), 0)})
		node->updateAbsoluteTransformation();
	const fw::core::vector3df at = skipButton()->getAbsoluteTransformation().getTranslation();
	for (const auto& c : {std::make_pair(at + fw::core::vector3df(5.f, 5.f, 0.f), true),
			 std::make_pair(at - fw::core::vector3df(5.f, 5.f, 0.f), false)})
	{
		const fw::CRefHolder<fw::CEventInputMouseMove> move = fw::adoptRef(
			new fw::CEventInputMouseMove(static_cast<fw::s32>(c.first.X), static_cast<fw::s32>(c.first.Y)));
		EXPECT_FALSE(controller->onEvent(move.get()));
		EXPECT_EQ(c.second, bg->isVisible());
	}
	rig.unlistenLevel();
}

// The controller listens for node events and keys and the mouse, yet the level's messages reach it
// as a pre-listener.
TEST_F(TutorialController, PreListenerSeesGameMessagesWhateverItsMask)
{
	GTutorialController* controller = rig.load(
		tutorial(R"(<Hint><Actions><Action Type="BuildingCompleted" Buildings="Cafe"/></Actions></Hint><Hint/>)"));
	controller->start();
	fw::CRefHolder<GBuildingNode> cafe = fw::adoptRef(new GBuildingNode(fw::ContentReference(), nullptr, nullptr));
	GBuildingConfiguration record;
	record.Name = id("Cafe");
	cafe->setType(&record, true);
	// The level here answers only requests: the message goes on unanswered, not consumed by the hint.
	EXPECT_FALSE(offerGameMessage(rig.level.get(), new GConstructionDoneMessage(cafe.get(), cafe->getType())));
	controller->update(0);
	EXPECT_EQ(1, controller->getCurrentHint());
	rig.unlistenLevel();
}

// A press held back is seen as well as heard: the box and the arrows flash red for a moment and come
// back to their own colours by themselves, on the controller's clock. Nothing moves, shows or hides
// meanwhile, and a press during the flash is judged as any other.
TEST_F(TutorialController, AHeldBackPressFlashesTheBoxAndArrowsForAMoment)
{
	GTutorialController* controller =
		rig.load(tutorial(R"(<Hint><Text Value="press Ok"/><Arrows><Arrow Position="10;20;0"/></Arrows>)"
						  R"(<Actions><Action Type="ControlPress" Controls="Ok"/></Actions></Hint>)"));
	// The arrow stands at what goes through: the way shows, and a press of anything else is held back.
	rig.wayOnAt(10.f, 20.f);
	controller->start();
	controller->update(0);
	fw::BaseNode* arrows = controller->getArrowNode();
	ASSERT_TRUE(arrows && !arrows->getChildren().empty());
	fw::BaseNode* arrow = arrows->getChildren()[0];
	const std::vector<fw::BaseNode*> shown = {window(), text(), skipButton(), arrow};
	struct SLook
	{
		fw::video::SColor colour;
		fw::core::vector3df position;
		fw::core::vector3df bounds;
		bool visible;
	};
	// The colour the node is drawn in: its parents' modulating its own, from the top down.
	const auto drawnColour = [](fw::BaseNode* node)
	{
		std::vector<fw::BaseNode*> chain;
		for (fw::BaseNode* at = node; at; at = at->getParent())
			chain.push_back(at);
		for (auto at = chain.rbegin(); at != chain.rend(); ++at)
			(*at)->updateAbsoluteColor();
		return node->getAbsoluteColor();
	};
	const auto looks = [&]
	{
		std::vector<SLook> out;
		for (fw::BaseNode* node : shown)
			out.push_back({drawnColour(node), node->getPosition(), node->getBounds(), node->isShownInTree()});
		return out;
	};
	const auto red = [&](fw::BaseNode* node)
	{
		const fw::video::SColor c = drawnColour(node);
		return c.getRed() > c.getGreen() + 60 && c.getRed() > c.getBlue() + 60;
	};
	const std::vector<SLook> before = looks();
	ASSERT_FALSE(red(text()));
	ASSERT_FALSE(red(arrow));
	CTutorialRig::plays();

	EXPECT_TRUE(press("Other"));
	ASSERT_EQ((std::vector<std::string>{"ButtonMissed"}), CTutorialRig::plays()) << "the press is held back";
	EXPECT_TRUE(controller->isMarkingHeldBack());
	bool flashed = false;
	for (fw::u32 ms = 0; ms < GTutorialHeldBackMark::DURATION_MS - 20; ms += 20)
	{
		controller->update(20);
		if (red(text()) && red(arrow))
			flashed = true;
		const std::vector<SLook> now = looks();
		for (size_t i = 0; i < now.size(); ++i)
		{
			EXPECT_EQ(before[i].position, now[i].position) << shown[i]->getName().c_str() << " moved";
			EXPECT_EQ(before[i].bounds, now[i].bounds) << shown[i]->getName().c_str();
			EXPECT_EQ(before[i].visible, now[i].visible) << shown[i]->getName().c_str();
			EXPECT_EQ(before[i].colour.getAlpha(), now[i].colour.getAlpha()) << shown[i]->getName().c_str();
		}
	}
	EXPECT_TRUE(flashed) << "the box and the arrow never turned red";
	// A press during the flash is judged as any: held back, heard again.
	EXPECT_TRUE(press("Other"));
	EXPECT_EQ((std::vector<std::string>{"ButtonMissed"}), CTutorialRig::plays());
	controller->update(GTutorialHeldBackMark::DURATION_MS);
	EXPECT_FALSE(controller->isMarkingHeldBack()) << "the flash ends by itself";
	const std::vector<SLook> after = looks();
	for (size_t i = 0; i < after.size(); ++i)
		EXPECT_EQ(before[i].colour, after[i].colour) << shown[i]->getName().c_str() << " keeps the flash's colour";
	EXPECT_EQ(0, controller->getCurrentHint());
	rig.unlistenLevel();
}

// A press held back plays the miss sound once, however many receivers offer it to the controller.
TEST_F(TutorialController, HeldBackPressPlaysTheMissOnce)
{
	GTutorialController* controller = rig.load(tutorial(
		R"(<Hint><Arrows><Arrow Position="10;20;0"/></Arrows>)"
		R"(<Actions><Action Type="ControlPress" Controls="Ok"/><Action Type="MouseClick"/></Actions></Hint>)"));
	// Held back only while an arrow shows at what goes through.
	rig.wayOnAt(10.f, 20.f);
	controller->start();
	controller->update(0);
	const fw::CRefHolder<fw::BaseNode> node = fw::adoptRef(new fw::BaseNode(fw::ContentReference(), nullptr, nullptr));
	node->setName("Other");
	const fw::CRefHolder<fw::CEventNodePressed> event = fw::adoptRef(new fw::CEventNodePressed(node.get()));
	EXPECT_TRUE(controller->onEvent(event.get()));
	EXPECT_TRUE(controller->onEvent(event.get()));
	EXPECT_EQ((std::vector<std::string>{"ButtonMissed"}), CTutorialRig::plays());
	EXPECT_TRUE(press("Other"));
	EXPECT_EQ((std::vector<std::string>{"ButtonMissed"}), CTutorialRig::plays()) << "a new press plays again";
	// The press held back by the first action reached the second too: the click ends the hint.
	controller->update(0);
	EXPECT_EQ(1, controller->getCurrentHint());
	rig.unlistenLevel();
}

// A request that the level answers by updating the tutorial again (a scene's update running inside
// the dispatch) changes the hint once.
TEST_F(TutorialController, RequestComingBackDoesNotChangeTheHintTwice)
{
	GTutorialController* controller = rig.load(tutorial(
		R"(<Hint><Actions><Action Type="GenerateDirtyBuildingRequest"/></Actions></Hint>)"
		R"(<Hint><Actions><Action Type="GenerateSellBuildingRequest"/></Actions></Hint><Hint><Text Value="x"/></Hint>)"));
	controller->start();
	int nested = 0;
	rig.level->onRequest = [&]()
	{
		++nested;
		controller->update(0);
	};
	EXPECT_TRUE(controller->update(0));
	EXPECT_EQ(1, controller->getCurrentHint());
	EXPECT_EQ(1, nested);
	rig.level->onRequest = nullptr;
	rig.unlistenLevel();
}

TEST_F(TutorialController, StartRegistersWithTheDeviceAndStopLeavesIt)
{
	GTutorialController* controller = rig.load(tutorial("<Hint><Text Value=\"a\"/></Hint>"));
	controller->start();
	EXPECT_NE(-1, rig.device->getEventReceivers().linear_search(controller));
	controller->stop();
	EXPECT_EQ(-1, rig.device->getEventReceivers().linear_search(controller));
	rig.unlistenLevel();
}
// The level as its buildings see it, with the building whose page shows set by the test.
class CSiteLevel : public CRecordingLevel, public IGBuildingSite
{
public:
	bool isPaused() const override { return false; }
	IGLevelUpgradeEffects* getLevelUpgradeEffects() const override { return nullptr; }
	const fw::core::array<GBuildingNode*>& getBuildings() const override { return buildings; }
	fw::core::rect<fw::s32> getMapBounds() const override { return fw::core::rect<fw::s32>(); }
	const GServeAreaIndex* getServeAreaIndex() const override { return nullptr; }
	bool hasMoneyLetter(const GBuildingNode*) const override { return false; }
	GBuildingNode* getSelectedBuilding() const override { return selected; }
	ELack getAnswerLack(const GBuildingNode*) const override { return LACKS_NOTHING; }
	bool getAnswerCost(const GBuildingNode*, SStepCost&) const override { return false; }
	ELack getBuildLack(const GBuildingConfiguration*) const override { return LACKS_NOTHING; }
	SStepCost getBuildCost(const GBuildingConfiguration*) const override { return SStepCost(); }
	bool offerBrings(const GPurchaseOffer*, bool, const SStepCost&) const override { return false; }
	const GBuildingConfiguration* getUpgradeType(const GBuildingNode*) const override { return nullptr; }
	bool isMaterialsDeliveryPending() const override { return false; }
	bool isWorkersTrainingPending() const override { return false; }
	GLevelConfiguration* getLevelConfiguration() const override { return nullptr; }
	IGTrafficManager* getTrafficManager() const override { return nullptr; }
	bool offerMessage(GGameMessage* message) override { return offerGameMessage(this, message); }

	fw::core::array<GBuildingNode*> buildings;
	GBuildingNode* selected = nullptr;
};

fw::CRefHolder<GBuildingNode> buildingOf(const char* name, const char* type)
{
	fw::CRefHolder<GBuildingNode> building = fw::adoptRef(new GBuildingNode(fw::ContentReference(), nullptr, nullptr));
	building->setName(name);
	GBuildingConfiguration record;
	record.Name = id(type);
	building->setType(&record, true);
	return building;
}

template <class T>
T* child(fw::BaseNode* parent, const char* name)
{
	T* node = new T(fw::ContentReference(), parent, parent->getSceneManager());
	node->setName(name);
	node->drop();
	return node;
}

// An arrow of the file whose tip stands beside a control, not on it, resolves to no building and no
// button; it points at the control that lay nearest its tip when the hint began, and a press on its
// picture is steered there, or nowhere once that control is gone: not to another control that has come
// to lie by the tip since. A plain control under the tip, which a scene lays only to shield what lies
// under it, is ground to a press, and no control the arrow points at.
TEST_F(TutorialController, AnArrowAtNoButtonPointsAtTheControlByItsTipWhenTheHintBegan)
{
	// The owner passes the mouse on to its controls, as a scene's panels do.
	rig.owner->setEventMask(rig.owner->getEventMask() | fw::EVENT_CATEGORY_MOUSE);
	fw::ControlNode* shield = child<fw::ControlNode>(rig.owner.get(), "Shield");
	shield->setPosition(fw::core::vector3df(110.f, 90.f, 0.f));
	shield->setBounds(fw::core::vector3df(20.f, 8.f, 0.f));
	const auto sign = [&](const char* name)
	{
		fw::ControlNode* made = child<fw::ButtonNode>(rig.owner.get(), name);
		made->setPosition(fw::core::vector3df(100.f, 100.f, 0.f));
		child<fw::TextNode>(made, "Face")->setBounds(fw::core::vector3df(40.f, 20.f, 0.f));
		return made;
	};
	fw::ControlNode* first = sign("First");
	// The tip 4 pixels above the sign; the picture hangs above the tip.
	GTutorialController* controller = rig.load(tutorial(R"(<Hint><Text Value="a"/>)"
														R"(<Actions><Action Type="Timed" Time="100000"/></Actions>)"
														R"(<Arrows><Arrow Position="120;96;0"/></Arrows></Hint>)"),
		false);
	fw::RenderList frame;
	rig.scene->collectRenderables(frame);
	controller->start();
	controller->update(0);
	rig.scene->collectRenderables(frame);
	auto pointed = controller->getPointedArrows();
	ASSERT_EQ(1u, pointed.size()) << "the arrow does not show";
	EXPECT_EQ(first, pointed[0].second);

	first->setVisible(false);
	sign("Second");
	controller->update(0);
	rig.scene->collectRenderables(frame);
	pointed = controller->getPointedArrows();
	ASSERT_EQ(1u, pointed.size()) << "the arrow does not show";
	EXPECT_EQ(first, pointed[0].second);
	for (const bool release : {false, true})
	{
		const fw::CRefHolder<fw::CEventInputMouse> press = release
			? fw::adoptRef<fw::CEventInputMouse>(new fw::CEventInputMouseLeftUp(120, 60))
			: fw::adoptRef<fw::CEventInputMouse>(new fw::CEventInputMouseLeftDown(120, 60));
		controller->onEvent(press.get());
		EXPECT_TRUE(press->X == 120 && press->Y == 60)
			<< "the press at 120;60 was moved to " << press->X << ";" << press->Y << ", the second sign";
	}
}

// The screen a way's arrow is placed on: the owner's nodes, no level, no page.
class CPlainScreen : public IGTutorialScreen
{
public:
	explicit CPlainScreen(fw::BaseNode* root) : m_root(root) {}
	fw::BaseNode* getRoot() const override { return m_root; }
	const IGBuildingSite* getSite() const override { return nullptr; }
	const fw::core::array<const fw::BaseNode*>& getLevelPages() const override { return m_levelPages; }
	const std::vector<STutorialPressResult>& getPressResults() const override { return m_results; }
	const std::vector<STutorialChoice>& getChoices() const override { return m_choices; }
	const std::vector<STutorialStartLook>& getStartLooks() const override { return m_looks; }
	const STutorialPage& getPage() const override { return m_page; }
	bool isAfterLost() const override { return false; }
	const GTutorialAction* getSubject() const override { return nullptr; }
	bool hasShownTipSubject() const override { return false; }
	const std::vector<STutorialAnchor>& getAnchors() const override { return m_anchors; }
	std::vector<std::pair<const fw::BaseNode*, fw::BaseNode*>> getShownArrows() const override { return {}; }
	void markHeldBack(fw::CEvent*) const override {}

private:
	fw::BaseNode* m_root;
	fw::core::array<const fw::BaseNode*> m_levelPages;
	std::vector<STutorialPressResult> m_results;
	std::vector<STutorialChoice> m_choices;
	std::vector<STutorialStartLook> m_looks;
	STutorialPage m_page;
	std::vector<STutorialAnchor> m_anchors;
};

// What draws a node where a press finds it: a text over the area given, in the node's own space.
fw::TextNode* drawnAt(fw::BaseNode* node, const fw::core::vector3df& at, const fw::core::vector3df& size)
{
	fw::TextNode* look = child<fw::TextNode>(node, "Look");
	look->setPosition(at);
	look->setBounds(size);
	return look;
}

// A way's arrow stands at the first side of its control, from above, whose picture hides nothing a
// press reads as a thing of its own: a button or a building above the control sends it to the left, a
// plain control that only shields what lies under it does not, and neither does a building beside it
// whose count of workers, drawn outside the building's bounds, stands above the control.
TEST_F(TutorialController, AWaysArrowStandsWhereItsPictureHidesNoThingOfItsOwn)
{
	struct SRow
	{
		const char* above;
		fw::f32 degrees;
	};
	const SRow rows[] = {{"button", 270.f}, {"building", 270.f}, {"workers' count", 270.f}, {"shield", 0.f},
		{"nothing", 0.f}};
	for (const SRow& row : rows)
	{
		SCOPED_TRACE(row.above);
		const fw::CRefHolder<fw::BaseNode> root =
			fw::adoptRef(new fw::BaseNode(fw::ContentReference(), rig.owner.get(), rig.manager.get()));
		// The screen the arrow keeps its picture on.
		root->setBounds(fw::core::vector3df(400.f, 400.f, 0.f));
		fw::ControlNode* target = child<fw::ButtonNode>(root.get(), "Target");
		target->setPosition(fw::core::vector3df(200.f, 200.f, 0.f));
		target->setBounds(fw::core::vector3df(40.f, 20.f, 0.f));
		const std::string above = row.above;
		fw::CRefHolder<GBuildingNode> building;
		fw::BaseNode* other = nullptr;
		if (above == "button")
			other = child<fw::ButtonNode>(root.get(), "Other");
		else if (above == "shield")
			other = child<fw::ControlNode>(root.get(), "Other");
		else if (above == "building" || above == "workers' count")
		{
			building = buildingOf("Other", "Cafe");
			root->addChild(building.get());
			other = building.get();
		}
		if (other)
		{
			other->setPosition(fw::core::vector3df(190.f, 150.f, 0.f));
			other->setBounds(fw::core::vector3df(60.f, 30.f, 0.f));
			drawnAt(other, fw::core::vector3df(0.f, 0.f, 0.f), other->getBounds());
		}
		// Right of the control, clear of the picture above it, its count drawn left of its bounds, where the
		// picture hangs.
		if (above == "workers' count")
		{
			other->setPosition(fw::core::vector3df(260.f, 150.f, 0.f));
			drawnAt(other, fw::core::vector3df(-50.f, 10.f, 0.f), fw::core::vector3df(30.f, 14.f, 0.f))
				->setName("WorkersText");
		}
		fw::RenderList frame;
		rig.scene->collectRenderables(frame);
		CPlainScreen screen(root.get());
		GTutorialArrows arrows(screen);
		const fw::CRefHolder<fw::BaseNode> arrowTemplate =
			fw::adoptRef(new fw::BaseNode(fw::ContentReference(), nullptr, rig.manager.get()));
		arrows.create(rig.owner.get(), arrowTemplate.get(), nullptr);
		SWay way;
		SWayArrow arrow;
		arrow.node = fw::CRefHolder<fw::BaseNode>(target);
		way.arrows.push_back(arrow);
		arrows.show(way);
		const auto pointed = arrows.getPointed(way);
		ASSERT_EQ(1u, pointed.size()) << "the way's arrow does not show";
		EXPECT_EQ(target, pointed[0].second);
		EXPECT_FLOAT_EQ(row.degrees, pointed[0].first->getRotation().Z);
		arrows.remove();
		rig.owner->removeChild(root.get());
	}
}

// The panel's tab scene beside the map: a building's page (its Upgrade and its build list) and a
// page of the level's own (the materials' order button and list), which the controller is told of
// as the gameplay screen tells it. The hotel's press ended the first hint, so the second is about
// the hotel's page; then the cafe is selected (the player answered its breakdown, say), and its
// page shows in the hotel's place. The level's page belongs to no building: what the hint waits
// for there goes through and its arrow shows, while the same hint holds back what it waits for on
// the building's page, which is the cafe's now.
TEST(TutorialPages, TheLevelsOwnPagesAreNoBuildingsPage)
{
	struct SRow
	{
		const char* action;
		// The control, or the list whose first item, the player presses.
		const char* pressed;
		bool listItem;
		// The press reaches the hint and ends it; otherwise it is held back with the miss sound.
		bool passes;
		// The hint's arrow shows: one of its targets stands on the level's page.
		bool arrowShows;
	};
	const SRow rows[] = {
		{R"(<Action Type="ControlPress" Controls="UpgradeButton;OrderButton"/>)", "OrderButton", false, true, true},
		{R"(<Action Type="ControlPress" Controls="UpgradeButton;OrderButton"/>)", "UpgradeButton", false, false, true},
		{R"(<Action Type="ListItemPress" List="MaterialsList" Indices="0"/>)", "MaterialsList", true, true, true},
		{R"(<Action Type="ListItemPress" List="BuildList" Indices="0"/>)", "BuildList", true, false, false},
	};
	for (const SRow& row : rows)
	{
		SCOPED_TRACE(std::string(row.action) + " pressed on " + row.pressed);
		CTutorialRig rig;
		const fw::CRefHolder<CSiteLevel> level = fw::adoptRef(new CSiteLevel);
		rig.level = fw::CRefHolder<CRecordingLevel>(level.get());
		// The player's: a hint counts a press of the player's own building only.
		const fw::CRefHolder<GBuildingNode> hotel = buildingOf("Place1", "Hotel1");
		const fw::CRefHolder<GBuildingNode> cafe = buildingOf("Place2", "Cafe");
		hotel->setOwned(true);
		cafe->setOwned(true);
		level->buildings.push_back(hotel.get());
		level->buildings.push_back(cafe.get());

		fw::TabSceneNode* tabs = child<fw::TabSceneNode>(rig.owner.get(), "ActionsTabScene");
		fw::BaseNode* buildingPage = child<fw::BaseNode>(tabs, "Tab1");
		child<fw::ButtonNode>(buildingPage, "UpgradeButton");
		child<fw::BaseNode>(buildingPage, "BuildList");
		fw::BaseNode* levelPage = child<fw::BaseNode>(tabs, "Tab2");
		child<fw::ButtonNode>(levelPage, "OrderButton");
		child<fw::BaseNode>(levelPage, "MaterialsList");
		tabs->setTabsCount(2);
		tabs->bindTabs();
		ASSERT_EQ(levelPage, tabs->getPage(1));

		GTutorialController* controller = rig.load(tutorial(
			std::string(R"(<Hint><Actions><Action Type="BuildingPress" BuildingTypes="Hotel1"/>)") +
			R"(</Actions></Hint><Hint><Actions>)" + row.action +
			R"(</Actions><Arrows><Arrow Position="600;500;0"/><Arrow Position="900;700;0"/></Arrows></Hint><Hint/>)"));
		// The second arrow stands at what goes through, so that the way shows while the hint's own arrows do;
		// the way back's arrow at the hotel, which stands on the screen, where its tip finds it.
		rig.wayOnAt(900.f, 700.f);
		rig.owner->addChild(hotel.get());
		hotel->setPosition(fw::core::vector3df(300.f, 300.f, 0.f));
		hotel->setBounds(fw::core::vector3df(80.f, 60.f, 0.f));
		child<fw::TextNode>(hotel.get(), "Face")->setBounds(fw::core::vector3df(80.f, 60.f, 0.f));
		fw::RenderList frame;
		rig.scene->collectRenderables(frame);
		fw::core::array<const fw::BaseNode*> levelPages;
		levelPages.push_back(levelPage);
		controller->setLevelPages(levelPages);
		controller->start();

		const fw::CRefHolder<fw::CEventNodePressed> hotelPress = fw::adoptRef(new fw::CEventNodePressed(hotel.get()));
		ASSERT_FALSE(controller->onEvent(hotelPress.get()));
		level->selected = hotel.get();
		controller->update(0);
		ASSERT_EQ(1, controller->getCurrentHint());
		level->selected = cafe.get();
		controller->update(0);
		CTutorialRig::plays();

		fw::BaseNode* arrow = controller->getArrowNode()->getChildren()[0];
		EXPECT_EQ(fw::core::vector3df(600.f, 500.f, 0.f), arrow->getPosition());
		EXPECT_EQ(row.arrowShows, arrow->isVisible())
			<< (row.arrowShows ? "the hint's target on the level's page shows, but its arrow does not"
							   : "the arrow points at the build list while it shows the cafe's, not the hotel's");

		fw::BaseNode* pressed = rig.owner->findChildByNameId(id(row.pressed), -1);
		ASSERT_NE(nullptr, pressed);
		const fw::CRefHolder<fw::CEvent> press = row.listItem
			? fw::adoptRef<fw::CEvent>(new fw::CEventListItemPressed(pressed, 0))
			: fw::adoptRef<fw::CEvent>(new fw::CEventNodePressed(pressed));
		EXPECT_EQ(!row.passes, controller->onEvent(press.get()))
			<< (row.passes ? "the press was held back" : "the press went through");
		EXPECT_EQ(row.passes ? 0 : 1, CTutorialRig::count(CTutorialRig::plays(), "ButtonMissed"))
			<< "the miss sound plays once for a press held back, and only then";
		controller->update(0);
		EXPECT_EQ(row.passes ? 2 : 1, controller->getCurrentHint())
			<< (row.passes ? "the press did not end the hint" : "the press held back ended the hint");
		rig.unlistenLevel();
	}
}
} // namespace
