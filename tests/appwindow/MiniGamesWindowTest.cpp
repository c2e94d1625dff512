// The mini-games played in a real window as the player plays them: the level's scene file opened
// over a stand-in of the loading scene through the scene manager, the piles and objects clicked
// with the X server's pointer (XTest), the results panel read back from the frame and left with
// its OK button (QB_SNAPSHOT_DIR keeps the frames). The game runs on the test's clock, a step a
// pass, and the draws of its generator are seeded.

#include "GameWindowSupport.h"

#include "app/GGame.h"
#include "app/GIntroScene.h"
#include "app/GLogosConfiguration.h"
#include "content/CContentManager.h"
#include "core/CEventInput.h"
#include "core/CEventReceiver.h"
#include "core/CNameTable.h"
#include "core/CXMLReader.h"
#include "core/NodeCasts.h"
#include "level/nodes/GAmbientMovers.h"
#include "level/nodes/GPathMovableNode.h"
#include "minigames/GMiniCompletedScene.h"
#include "minigames/GMiniGameAuctionScene.h"
#include "minigames/GMiniGameHiddenScenes.h"
#include "platform/CDeviceLinux.h"
#include "platform/CDictionary.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "platform/CRandomGenerator.h"
#include "platform/CVirtualFile.h"
#include "platform/ICursorControl.h"
#include "widgets/ParticleSystemNode.h"
#include "widgets/SceneManager.h"
#include "widgets/SpriteNode.h"
#include "widgets/TextNode.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <map>
#include <string>
#include <vector>

using namespace fw;
using namespace fw::wintest;

namespace
{
s32 id(const char* name)
{
	return CNameTableSingleton::Instance().intern(name);
}

bool isPanelCream(const video::SColor& c)
{
	return c.getRed() > 240 && c.getGreen() > 225 && c.getBlue() > 190 && c.getBlue() < 235;
}

// Counts the releases of the left button the game has taken from its window.
class CClickCounter : public CEventReceiver
{
public:
	CClickCounter() { setEventMask(EVENT_CATEGORY_MOUSE); }

	FW_RECEIVER_EVENT_MAP
	bool onLeftUp(CEventInputMouseLeftUp*)
	{
		++count;
		return false;
	}

	u32 count = 0;
};

const EventMap& CClickCounter::getClassEventMap()
{
	static const EventMap& map =
		*new EventMap(makeEventMap(CEventReceiver::getClassEventMap(), {eventMapEntry<&CClickCounter::onLeftUp>()}));
	return map;
}

class MiniGamesWindow : public CGameWindowTest
{
protected:
	void SetUp() override
	{
		CGameWindowTest::SetUp();
		if (HasFatalFailure())
			return;
		input = os::openDisplay();
		ASSERT_NE(nullptr, input);
		clicks = adoptRef(new CClickCounter);
		// Before every other receiver, which may take the click for itself.
		ASSERT_TRUE(device->addEventReceiver(clicks.get(), -1000000));
		// The loop draws only for a device that runs, as the game's own loop does: without drawing
		// passes, nodes that start their clocks when first drawn (flying numbers, the hint trail's
		// glitter) would never move. The base's run marks the device running without looping.
		device->CDeviceStub::run();
		// A window of the design's own size: design points are pixels.
		SDeviceCreationParameters params = game->getDeviceParameters();
		params.FullScreen = false;
		params.WindowSize = core::dimension2d<s32>(1024, 768);
		ASSERT_TRUE(game->changeDeviceParameters(params));
		CProfileManager& profiles = CProfileManagerSingleton::Instance();
		ASSERT_TRUE(profiles.addProfile(L"Ann"));
		profiles.setActiveProfile(0);
		profiles.getActiveProfile()->setInt("LevelIndex", 0);
		// Through the start-up to the menu, which loaded the atlases and templates.
		game->getLogos()->getLogos().clear();
		ASSERT_TRUE(pumpUntil([this] { return nodeCast<GIntroScene>(active()) != nullptr; }));
		ASSERT_TRUE(pumpUntil([this] { return nodeCast<GIntroScene>(active()) == nullptr && settled(); }));
		CRandomGeneratorSingleton::Instance().seed(1);
		menu = active();
		loading = menu->openSceneFile("scenes/LoadingLevelScene.oscn", false, id("NavFrom"), id("NavTo"));
		ASSERT_NE(nullptr, loading);
		ASSERT_TRUE(pumpUntil([this] { return settled(); }));
	}
	void TearDown() override
	{
		if (clicks && device)
			device->removeEventReceiver(clicks.get());
		if (input)
			XCloseDisplay(input);
		CGameWindowTest::TearDown();
	}

	SceneNode* active() const { return game->getSceneManager()->getActiveScene(); }
	bool settled() const { return game->getSceneManager()->getSwitchCount() == 0; }
	// One pass of the game at the test's pace: the window's waiting messages (the test's clicks),
	// then STEP ms of game time and a drawing pass. The game's clock is the test's: a slow machine
	// takes longer over a pass but never moves the game further in one.
	void pass()
	{
		os::IWindow* window = dynamic_cast<CDeviceLinux*>(device)->getWindow();
		ICursorControl* cursor = device->getCursorControl();
		os::SWindowMessage message;
		while (window && window->peekMessage(message))
		{
			// The pointer as of the messages read, which a click's handler may ask for.
			if (cursor)
				cursor->updatePosition();
			window->translateMessage(message);
			window->dispatchMessage(message);
		}
		device->postEvent(adoptRef(new CEventSystemFlowUpdate(STEP)).get());
		device->postEvent(adoptRef(new CEventSystemFlowDraw).get());
	}
	// Passes until the condition holds; false after a minute of the game's time.
	template <class F>
	bool pumpUntil(F condition)
	{
		for (u32 done = 0; done <= 60000; done += STEP)
		{
			if (condition())
				return true;
			pass();
		}
		return false;
	}
	void pumpFor(u32 ms)
	{
		for (u32 done = 0; done < ms; done += STEP)
			pass();
	}

	// As the loading scene opens a mini-game level; the body is read over the level's
	// configuration (a shorter game).
	template <class T>
	T* openLevel(const char* folder, const std::string& body = "")
	{
		const std::string file = std::string("levels/") + folder + "/Level.oscn";
		CRefHolder<CContent> content =
			adoptRef(game->getContentManager()->getContent(CONTENT_TYPE_SCENE_NODE, file.c_str(), true));
		GMiniGameScene* mini = nodeCast<GMiniGameScene>(dynamic_cast<BaseNode*>(content.get()));
		if (!mini)
			return nullptr;
		EXPECT_TRUE(mini->loadConfiguration((std::string("levels/") + folder + "/").c_str()));
		if (!body.empty())
		{
			CRefHolder<CVirtualFile> text = adoptRef(new CVirtualFile("test.xml", 0));
			const std::string xml = "<MiniGame>" + body + "</MiniGame>";
			text->write(xml.data(), static_cast<u32>(xml.size()));
			text->seek(0);
			mini->readConfiguration(adoptRef<IXMLReader>(new CXMLReader(text.get())).get());
		}
		EXPECT_TRUE(loading->openScene(mini, true, id("NavFrom"), id("NavTo")));
		EXPECT_TRUE(pumpUntil([this] { return settled(); }));
		return nodeCast<T>(mini);
	}

	core::position2d<s32> origin() const
	{
		int x = 0;
		int y = 0;
		Window child;
		XTranslateCoordinates(input, static_cast<Window>(dynamic_cast<CDeviceLinux*>(device)->getWindowId()),
			DefaultRootWindow(input), 0, 0, &x, &y, &child);
		return core::position2d<s32>(x, y);
	}
	// A click of the left button at a point of the window, played as the user would.
	// Returns once the game has taken the click, however long the X server takes to pass it on.
	void clickAt(s32 x, s32 y)
	{
		const u32 before = clicks->count;
		const core::position2d<s32> corner = origin();
		XTestFakeMotionEvent(input, -1, corner.X + x, corner.Y + y, CurrentTime);
		XTestFakeButtonEvent(input, 1, True, CurrentTime);
		XTestFakeButtonEvent(input, 1, False, CurrentTime);
		XFlush(input);
		EXPECT_TRUE(pumpUntil([this, before] { return clicks->count > before; })) << "the click at " << x << ", " << y;
	}
	void clickMiddle(BaseNode* node)
	{
		const core::vector3df at = node->getAbsoluteTransformation().getTranslation();
		clickAt(static_cast<s32>(at.X + node->getBounds().X / 2), static_cast<s32>(at.Y + node->getBounds().Y / 2));
	}

	// The frame drawn as the game draws it, kept for a look.
	std::vector<video::SColor> frame(const char* name)
	{
		video::IVideoDriver* driver = device->getVideoDriver();
		EXPECT_TRUE(driver->beginScene(true, true, video::SColor(255, 0, 0, 0)));
		game->drawFrame(driver);
		std::vector<video::SColor> pixels = readFrame(1024, 768);
		keepSnapshot(driver, pixels, 1024, 768, name);
		driver->endScene();
		return pixels;
	}
	static video::SColor at(const std::vector<video::SColor>& pixels, s32 x, s32 y) { return pixels[y * 1024 + x]; }
	// Pixels of the rectangle (window coordinates, clipped to the window) that differ between two
	// frames by more than a little in some channel.
	static u32 changedPixels(const std::vector<video::SColor>& a, const std::vector<video::SColor>& b,
		const core::rect<s32>& box)
	{
		u32 changed = 0;
		for (s32 y = std::max(0, box.UpperLeftCorner.Y); y < std::min(768, box.LowerRightCorner.Y); ++y)
			for (s32 x = std::max(0, box.UpperLeftCorner.X); x < std::min(1024, box.LowerRightCorner.X); ++x)
			{
				const video::SColor p = at(a, x, y);
				const video::SColor q = at(b, x, y);
				if (std::abs(static_cast<s32>(p.getRed()) - static_cast<s32>(q.getRed())) > 40 ||
					std::abs(static_cast<s32>(p.getGreen()) - static_cast<s32>(q.getGreen())) > 40 ||
					std::abs(static_cast<s32>(p.getBlue()) - static_cast<s32>(q.getBlue())) > 40)
					++changed;
			}
		return changed;
	}
	// A node's box on the screen, where it stands now (its ancestors may have moved since the
	// last drawing pass).
	static core::rect<s32> screenBox(BaseNode* node)
	{
		std::vector<BaseNode*> chain;
		for (BaseNode* at = node; at; at = at->getParent())
			chain.push_back(at);
		for (auto it = chain.rbegin(); it != chain.rend(); ++it)
			(*it)->updateAbsoluteTransformation();
		const core::vector3df corner = node->getAbsoluteTransformation().getTranslation();
		return core::rect<s32>(static_cast<s32>(corner.X), static_cast<s32>(corner.Y),
			static_cast<s32>(corner.X + node->getBounds().X), static_cast<s32>(corner.Y + node->getBounds().Y));
	}
	static BaseNode* uiNode(BaseNode* scene, const char* name)
	{
		return scene->findChildByNameId(id("Scene"), 1)->findChildByNameId(id("UI"), 1)->findChildByNameId(id(name), 1);
	}

	// Every object of both games is found by a click inside its outline (the middle of its box, and
	// the holes a drawing leaves: the horseshoe's inside, the key's bow) and by none well outside it.
	static void expectOutlinesFindTheirObjects(BaseNode* objects)
	{
		ASSERT_NE(nullptr, objects);
		ASSERT_FALSE(objects->getChildren().empty());
		// Points of a drawing, from its corner, with nothing drawn within the slack of them.
		const std::map<std::string, std::vector<core::vector2di>> holes = {{"Horseshoe", {{25, 32}, {25, 44}}},
			{"Key", {{14, 17}}}};
		u32 holesSeen = 0;
		for (u32 i = 0; i < objects->getChildren().size(); ++i)
		{
			BaseNode* object = objects->getChildren()[i];
			SCOPED_TRACE(object->getName().c_str());
			const core::rect<s32> box = screenBox(object);
			const core::position2d<s32> middle = box.getCenter();
			EXPECT_TRUE(GMiniGameHiddenScene::hitsObject(object, middle.X, middle.Y)) << "the middle";
			const auto hole = holes.find(object->getName().c_str());
			for (const core::vector2di& at : hole != holes.end() ? hole->second : std::vector<core::vector2di>())
			{
				const s32 x = box.UpperLeftCorner.X + at.X;
				const s32 y = box.UpperLeftCorner.Y + at.Y;
				ASSERT_FALSE(GMiniGameHiddenScene::hitsDrawnParts(object, x, y)) << at.X << ", " << at.Y << " is drawn";
				EXPECT_TRUE(GMiniGameHiddenScene::hitsObject(object, x, y)) << "the hole at " << at.X << ", " << at.Y;
				++holesSeen;
			}
			const s32 away = 2 * GMiniGameHiddenScene::HIT_SLACK;
			const s32 xs[3] = {box.UpperLeftCorner.X - away, middle.X, box.LowerRightCorner.X + away};
			const s32 ys[3] = {box.UpperLeftCorner.Y - away, middle.Y, box.LowerRightCorner.Y + away};
			for (s32 x : xs)
				for (s32 y : ys)
				{
					if (x == middle.X && y == middle.Y)
						continue;
					EXPECT_FALSE(GMiniGameHiddenScene::hitsObject(object, x, y))
						<< "well outside at " << x - box.UpperLeftCorner.X << ", " << y - box.UpperLeftCorner.Y;
				}
		}
		EXPECT_GT(holesSeen, 0u);
	}

	// The results panel over the finished game; OK takes the player back past the loading scene.
	void seeResultsAndLeave(GMiniGameScene* scene, const char* snapshot)
	{
		ASSERT_TRUE(pumpUntil([this] { return nodeCast<GMiniCompletedScene>(active()) && settled(); }));
		GMiniCompletedScene* panel = nodeCast<GMiniCompletedScene>(active());
		EXPECT_EQ(scene, panel->getPreviousScene());
		pumpFor(1600);
		const std::vector<video::SColor> pixels = frame(snapshot);
		EXPECT_TRUE(isPanelCream(at(pixels, 330, 260))) << at(pixels, 330, 260).color;
		BaseNode* ok = panel->findChildByNameId(id("Scene"), 1)->findChildByNameId(id("OkButton"), 1);
		ASSERT_NE(nullptr, ok);
		clickMiddle(ok);
		ASSERT_TRUE(pumpUntil([this] { return active() == menu && settled(); }));
	}

	static constexpr u32 STEP = 10;
	Display* input = nullptr;
	CRefHolder<CClickCounter> clicks;
	SceneNode* menu = nullptr;
	SceneNode* loading = nullptr;
};
} // namespace

TEST_F(MiniGamesWindow, TheAuctionIsWonByClickingTheBiggestPilesUntilTheClockRunsOut)
{
	GMiniGameAuctionScene* auction =
		openLevel<GMiniGameAuctionScene>("minigame_auction", "<MaxLevelTime Value=\"4000\"/>");
	ASSERT_NE(nullptr, auction);
	ASSERT_TRUE(pumpUntil([auction] { return auction->getState() == GMiniGameScene::STATE_GUIDE; }));
	frame("auction_guide");
	// The first click ends the guide's speech; then every click on the biggest pile scores.
	clickMiddle(auction->getZone(2));
	ASSERT_TRUE(pumpUntil([auction] { return auction->getState() == GMiniGameScene::STATE_PLAY; }));
	for (s32 pick = 0; pick < 3 && !auction->isCompleted(); ++pick)
	{
		const s32 turn = auction->getTurn();
		for (u32 zone = 0; zone < 3; ++zone)
			if (auction->getShownAmounts()[zone] == auction->getWinningAmount())
				clickMiddle(auction->getZone(zone));
		ASSERT_TRUE(pumpUntil([auction, turn] { return auction->getTurn() > turn || auction->isCompleted(); }));
		if (pick == 0)
			frame("auction_play");
	}
	EXPECT_GE(auction->getScore(), 15);
	EXPECT_EQ(0, auction->getScore() % 15);
	seeResultsAndLeave(auction, "auction_results");
}

TEST_F(MiniGamesWindow, TheLostPropertyOfficeIsWonByClickingEveryObject)
{
	GMiniGameHiddenScene* office = openLevel<GMiniGameHiddenScene>("minigame_hidden");
	ASSERT_NE(nullptr, office);
	BaseNode* objects = office->getParts().hitObjects;
	ASSERT_NE(nullptr, objects);
	ASSERT_EQ(15u, objects->getChildren().size());
	ASSERT_TRUE(pumpUntil([office] { return office->getState() == GMiniGameScene::STATE_GUIDE; }));
	frame("hidden_guide");
	// The guide asks for what this game shows: objects in the picture and a counter, no list.
	BaseNode* speech = uiNode(office, "RarodText")->findChildByNameId(id("Text"), 1);
	ASSERT_NE(nullptr, nodeCast<TextNode>(speech));
	ASSERT_NE(nullptr, device->getDictionary());
	const core::stringc guide(device->getDictionary()->translate(nodeCast<TextNode>(speech)->getText()).c_str());
	EXPECT_EQ(nullptr, std::strstr(guide.c_str(), "list")) << guide.c_str();
	EXPECT_NE(nullptr, std::strstr(guide.c_str(), "picture")) << guide.c_str();
	clickAt(512, 20);
	ASSERT_TRUE(pumpUntil([office] { return office->getState() == GMiniGameScene::STATE_PLAY; }));
	// A hint first: a trail sets off towards one of the objects.
	BaseNode* hint = office->findChildByNameId(id("Scene"), 1)
						 ->findChildByNameId(id("UI"), 1)
						 ->findChildByNameId(id("HintButton"), 1);
	ASSERT_NE(nullptr, hint);
	clickMiddle(hint);
	ASSERT_TRUE(pumpUntil([office] { return office->getHintedObject() != nullptr; }));
	pumpFor(300);
	frame("hidden_hint");
	// Each object where the scene file puts it: the first opaque point of a grid over its bounds.
	struct SObject
	{
		std::string name;
		core::vector3df position;
		core::vector3df size;
	};
	std::vector<SObject> list;
	for (u32 i = 0; i < objects->getChildren().size(); ++i)
	{
		BaseNode* object = objects->getChildren()[i];
		list.push_back({object->getName().c_str(), object->getPosition(), object->getBounds()});
	}
	u32 found = 0;
	for (const SObject& object : list)
	{
		SCOPED_TRACE(object.name);
		const auto present = [objects, &object]
		{ return objects->findChildByNameId(id(object.name.c_str()), 1) != nullptr; };
		for (s32 k = 0; k < 25 && present(); ++k)
		{
			// The middle first, then the rest of a 5 x 5 grid.
			const s32 gx = (k + 12) % 25 % 5;
			const s32 gy = (k + 12) % 25 / 5;
			const s32 x = static_cast<s32>(object.position.X + object.size.X * (gx + 0.5f) / 5);
			const s32 y = static_cast<s32>(object.position.Y + object.size.Y * (gy + 0.5f) / 5);
			clickAt(x, y);
			pumpFor(40);
		}
		EXPECT_FALSE(present());
		if (!present())
			++found;
		if (found == 7)
			frame("hidden_half");
	}
	EXPECT_EQ(15u, found);
	EXPECT_TRUE(office->isCompleted());
	EXPECT_EQ(500, office->getScore());
	seeResultsAndLeave(office, "hidden_results");
}

TEST_F(MiniGamesWindow, TheAtticWantsOneObjectAtATimeAndShowsItsPicture)
{
	GMiniGameHidden2Scene* attic = openLevel<GMiniGameHidden2Scene>("minigame_hidden2");
	ASSERT_NE(nullptr, attic);
	ASSERT_EQ(15u, attic->getObjects().size());
	ASSERT_TRUE(pumpUntil([attic] { return attic->getState() == GMiniGameScene::STATE_GUIDE; }));
	clickAt(512, 20);
	ASSERT_TRUE(pumpUntil([attic] { return attic->getState() == GMiniGameScene::STATE_PLAY; }));
	pumpFor(400);
	frame("hidden2_play");
	// The picture on the counter is the wanted object's; a click elsewhere finds nothing.
	ASSERT_NE(nullptr, attic->getPreviewImage()->getAtlasTexture());
	clickAt(1000, 620);
	pumpFor(100);
	EXPECT_EQ(0, attic->getCurrent());
	for (s32 wanted = 0; wanted < 15; ++wanted)
	{
		BaseNode* object = attic->getWantedObject();
		ASSERT_NE(nullptr, object);
		SCOPED_TRACE(object->getName().c_str());
		const core::vector3df position = object->getPosition();
		const core::vector3df size = object->getBounds();
		for (s32 k = 0; k < 25 && attic->getCurrent() == wanted; ++k)
		{
			const s32 gx = (k + 12) % 25 % 5;
			const s32 gy = (k + 12) % 25 / 5;
			clickAt(static_cast<s32>(position.X + size.X * (gx + 0.5f) / 5),
				static_cast<s32>(position.Y + size.Y * (gy + 0.5f) / 5));
			pumpFor(40);
		}
		ASSERT_EQ(wanted + 1, attic->getCurrent());
		EXPECT_FALSE(object->isVisible());
		if (wanted == 3)
			frame("hidden2_found");
	}
	EXPECT_TRUE(attic->isCompleted());
	seeResultsAndLeave(attic, "hidden2_results");
}

TEST_F(MiniGamesWindow, AClickInsideAnOfficeObjectsOutlineFindsIt)
{
	GMiniGameHiddenScene* office = openLevel<GMiniGameHiddenScene>("minigame_hidden");
	ASSERT_NE(nullptr, office);
	expectOutlinesFindTheirObjects(office->getParts().hitObjects);
}

TEST_F(MiniGamesWindow, AClickInsideAnAtticObjectsOutlineFindsIt)
{
	GMiniGameHidden2Scene* attic = openLevel<GMiniGameHidden2Scene>("minigame_hidden2");
	ASSERT_NE(nullptr, attic);
	expectOutlinesFindTheirObjects(attic->getParts().hitObjects);
}

TEST_F(MiniGamesWindow, TheAuctionsTextsLieOverNothingTheyHide)
{
	GMiniGameAuctionScene* auction =
		openLevel<GMiniGameAuctionScene>("minigame_auction", "<MaxLevelTime Value=\"20000\"/>");
	ASSERT_NE(nullptr, auction);
	ASSERT_TRUE(pumpUntil([auction] { return auction->getState() == GMiniGameScene::STATE_GUIDE; }));
	clickMiddle(auction->getZone(1));
	ASSERT_TRUE(pumpUntil([auction] { return auction->getState() == GMiniGameScene::STATE_PLAY; }));
	pumpFor(600);
	// The label of the clock: drawn and not drawn, the ground under its box is of one colour (no
	// picture frame, no edge of the wallpaper).
	BaseNode* label = uiNode(auction, "TimeLabel");
	ASSERT_NE(nullptr, label);
	const std::vector<video::SColor> withLabel = frame("auction_time_label");
	label->setVisible(false);
	const std::vector<video::SColor> ground = frame("auction_time_label_ground");
	label->setVisible(true);
	const core::rect<s32> labelBox = screenBox(label);
	EXPECT_GT(changedPixels(withLabel, ground, labelBox), 20u);
	const video::SColor plain = at(ground, labelBox.UpperLeftCorner.X, labelBox.UpperLeftCorner.Y);
	u32 other = 0;
	for (s32 y = labelBox.UpperLeftCorner.Y; y < labelBox.LowerRightCorner.Y; ++y)
		for (s32 x = labelBox.UpperLeftCorner.X; x < labelBox.LowerRightCorner.X; ++x)
			if (at(ground, x, y).color != plain.color)
				++other;
	EXPECT_EQ(0u, other) << "the clock's label lies over something drawn";
	// A right pick's number lands clear of the score box and its label.
	const s32 turn = auction->getTurn();
	for (u32 zone = 0; zone < 3; ++zone)
		if (auction->getShownAmounts()[zone] == auction->getWinningAmount())
		{
			clickMiddle(auction->getZone(zone));
			break;
		}
	ASSERT_TRUE(pumpUntil([auction, turn] { return auction->getTurn() > turn; }));
	BaseNode* game = auction->findChildByNameId(id("Scene"), 1)->findChildByNameId(id("Game"), 1);
	GTextTrailNode* number = nullptr;
	for (u32 i = 0; i < game->getChildren().size() && !number; ++i)
		number = nodeCast<GTextTrailNode>(game->getChildren()[i]);
	ASSERT_NE(nullptr, number);
	const CRefHolder<GTextTrailNode> held(number);
	// Where it lands: its route's end (moved there at once, whether or not its own clock runs yet).
	ASSERT_EQ(2u, number->getRemainingPointCount());
	const core::vector2df landing = number->getSegmentTarget();
	number->update(60000);
	ASSERT_EQ(landing, core::vector2df(number->getPosition().X, number->getPosition().Y));
	frame("auction_number_landed");
	BaseNode* text = number->findChildByNameId(id("Text"), 1);
	ASSERT_NE(nullptr, text);
	const core::rect<s32> numberBox = screenBox(text);
	for (const char* name : {"ScorePlaque", "ScoreText", "ScoreLabel"})
	{
		SCOPED_TRACE(name);
		BaseNode* node = uiNode(auction, name);
		ASSERT_NE(nullptr, node);
		EXPECT_FALSE(numberBox.isRectCollided(screenBox(node)));
	}
}

// A right pick's number flies on its own clock from where the player clicked to its landing point,
// drawn on the way, and leaves once it has landed.
TEST_F(MiniGamesWindow, TheAuctionsNumberFliesFromTheClickToItsLandingPoint)
{
	GMiniGameAuctionScene* auction =
		openLevel<GMiniGameAuctionScene>("minigame_auction", "<MaxLevelTime Value=\"30000\"/>");
	ASSERT_NE(nullptr, auction);
	ASSERT_TRUE(pumpUntil([auction] { return auction->getState() == GMiniGameScene::STATE_GUIDE; }));
	clickMiddle(auction->getZone(1));
	ASSERT_TRUE(pumpUntil([auction] { return auction->getState() == GMiniGameScene::STATE_PLAY; }));
	// Many passes first, so that the scene's drawing has long settled when the number is made.
	pumpFor(600);
	const s32 turn = auction->getTurn();
	BaseNode* picked = nullptr;
	for (u32 zone = 0; zone < 3 && !picked; ++zone)
		if (auction->getShownAmounts()[zone] == auction->getWinningAmount())
			picked = auction->getZone(zone);
	ASSERT_NE(nullptr, picked);
	const core::rect<s32> pickedBox = screenBox(picked);
	clickMiddle(picked);
	ASSERT_TRUE(pumpUntil([auction, turn] { return auction->getTurn() > turn; }));
	BaseNode* game = auction->findChildByNameId(id("Scene"), 1)->findChildByNameId(id("Game"), 1);
	GTextTrailNode* number = nullptr;
	for (u32 i = 0; i < game->getChildren().size() && !number; ++i)
		number = nodeCast<GTextTrailNode>(game->getChildren()[i]);
	ASSERT_NE(nullptr, number);
	const CRefHolder<GTextTrailNode> held(number);
	const core::vector2df landing(GMiniGameAuctionScene::BONUS_LANDING_X, GMiniGameAuctionScene::BONUS_LANDING_Y);
	const core::vector2df start(number->getPosition().X, number->getPosition().Y);
	EXPECT_TRUE(pickedBox.isPointInside(core::position2d<s32>(static_cast<s32>(start.X), static_cast<s32>(start.Y))))
		<< start.X << ", " << start.Y;

	// On the way: its own clock runs, it has come nearer to the landing point and is drawn there.
	pumpFor(250);
	EXPECT_TRUE(number->isTimerRunning());
	const core::vector2df onTheWay(number->getPosition().X, number->getPosition().Y);
	EXPECT_LT(onTheWay.getDistanceFrom(landing) + 20.f, start.getDistanceFrom(landing))
		<< "from " << start.X << ", " << start.Y << " to " << onTheWay.X << ", " << onTheWay.Y;
	BaseNode* text = number->findChildByNameId(id("Text"), 1);
	ASSERT_NE(nullptr, text);
	const std::vector<video::SColor> withNumber = frame("auction_number_flying");
	text->setVisible(false);
	const std::vector<video::SColor> withoutNumber = frame("auction_number_flying_hidden");
	text->setVisible(true);
	EXPECT_GT(changedPixels(withNumber, withoutNumber, screenBox(text)), 20u);

	// It lands where its route ends, then leaves the scene.
	ASSERT_TRUE(pumpUntil([number] { return number->getRemainingPointCount() < 2; }));
	EXPECT_EQ(landing, core::vector2df(number->getPosition().X, number->getPosition().Y));
	ASSERT_TRUE(pumpUntil([number] { return number->getParent() == nullptr; }));
}

TEST_F(MiniGamesWindow, AHintsSparkleLeavesWithItsTrail)
{
	GMiniGameHiddenScene* office = openLevel<GMiniGameHiddenScene>("minigame_hidden");
	ASSERT_NE(nullptr, office);
	ASSERT_TRUE(pumpUntil([office] { return office->getState() == GMiniGameScene::STATE_GUIDE; }));
	clickAt(512, 20);
	ASSERT_TRUE(pumpUntil([office] { return office->getState() == GMiniGameScene::STATE_PLAY; }));
	pumpFor(600);
	GPathMovableNode* trail = office->getParts().hintTrail;
	ASSERT_NE(nullptr, trail);
	BaseNode* sparkle = trail->findChildByNameId(id("Sparkle"), 1);
	ASSERT_NE(nullptr, sparkle);
	BaseNode* hint = uiNode(office, "HintButton");
	ASSERT_NE(nullptr, hint);

	// A trail that reaches the object: the sparkle shows on the way and is gone at the end.
	const std::vector<video::SColor> before = frame("sparkle_before");
	clickMiddle(hint);
	ASSERT_TRUE(pumpUntil([office] { return office->getHintedObject() != nullptr; }));
	// On its way: shown, off the first point and not yet at rest.
	const core::vector3df start = sparkle->getAbsoluteTransformation().getTranslation();
	ASSERT_TRUE(pumpUntil(
		[&]
		{
			return office->getParts().trailAtRest() ||
				(sparkle->isVisible() &&
					sparkle->getAbsoluteTransformation().getTranslation().getDistanceFrom(start) > 4.f);
		}));
	ASSERT_FALSE(office->getParts().trailAtRest()) << "the trail reached its end before any pass showed it on its way";
	const std::vector<video::SColor> onTheWay = frame("sparkle_on_the_way");
	// Part of the small sparkle lies over pixels of its own colour, more or less as it turns.
	EXPECT_GT(changedPixels(before, onTheWay, screenBox(sparkle)), 8u);
	ASSERT_TRUE(pumpUntil([office] { return office->getParts().trailAtRest(); }));
	pumpFor(200);
	const core::rect<s32> end = screenBox(sparkle);
	EXPECT_EQ(0u, changedPixels(before, frame("sparkle_at_the_end"), end)) << "at the end of the trail";

	// A trail whose object is found on the way: the sparkle does not stay where it stopped.
	ASSERT_TRUE(pumpUntil([office] { return office->getHintTime() <= 0; }));
	BaseNode* object = office->getHintedObject();
	ASSERT_NE(nullptr, object);
	const core::rect<s32> objectBox = screenBox(object);
	const std::vector<video::SColor> again = frame("sparkle_again");
	clickMiddle(hint);
	ASSERT_TRUE(pumpUntil([trail] { return trail->getRemainingPointCount() >= 2; }));
	// The sparkle shown and off its first point, with points still ahead of it.
	const core::vector3df again0 = sparkle->getAbsoluteTransformation().getTranslation();
	ASSERT_TRUE(pumpUntil(
		[&]
		{
			return trail->getRemainingPointCount() < 2 ||
				(sparkle->isVisible() &&
					sparkle->getAbsoluteTransformation().getTranslation().getDistanceFrom(again0) > 4.f);
		}));
	ASSERT_GE(trail->getRemainingPointCount(), 2u);
	clickMiddle(object);
	ASSERT_TRUE(pumpUntil([office] { return office->getHintedObject() == nullptr; }));
	const core::rect<s32> stopped = screenBox(sparkle);
	ASSERT_FALSE(stopped.isRectCollided(objectBox)) << "the trail should stop away from the object";
	// After the find's burst of stars.
	pumpFor(1500);
	EXPECT_EQ(0u, changedPixels(again, frame("sparkle_after_find"), stopped)) << "where the trail stopped";
}

TEST_F(MiniGamesWindow, TheAtticsTrailLeavesGlitterAtTheConfiguredRate)
{
	GMiniGameHidden2Scene* attic = openLevel<GMiniGameHidden2Scene>("minigame_hidden2");
	ASSERT_NE(nullptr, attic);
	ASSERT_TRUE(pumpUntil([attic] { return attic->getState() == GMiniGameScene::STATE_GUIDE; }));
	clickAt(512, 20);
	ASSERT_TRUE(pumpUntil([attic] { return attic->getState() == GMiniGameScene::STATE_PLAY; }));
	ParticleSystemNode* glitter =
		nodeCast<ParticleSystemNode>(attic->getParts().hintTrail->findChildByNameId(id("Particles"), 1));
	ASSERT_NE(nullptr, glitter);
	ASSERT_NE(nullptr, glitter->getEmitter());
	EXPECT_EQ(0u, glitter->getParticles().size());
	BaseNode* hint = uiNode(attic, "HintButton");
	ASSERT_NE(nullptr, hint);
	clickMiddle(hint);
	ASSERT_TRUE(pumpUntil([attic] { return !attic->getParts().trailAtRest(); }));
	pumpFor(300);
	frame("glitter");
	const f32 rate = static_cast<f32>(attic->getHintTrailPPS());
	EXPECT_EQ(core::vector2df(rate, rate), glitter->getEmitter()->getPPSRange());
	EXPECT_TRUE(glitter->isEmitterEnabled());
	EXPECT_GT(glitter->getParticles().size(), 0u);
	// Found on the way: the glitter stops and fades.
	clickMiddle(attic->getWantedObject());
	ASSERT_TRUE(pumpUntil([attic] { return attic->getParts().trailAtRest(); }));
	EXPECT_FALSE(glitter->isEmitterEnabled());
	pumpFor(1500);
	EXPECT_EQ(0u, glitter->getParticles().size());
}
