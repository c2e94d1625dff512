// The circling bird, the firework, the shield effect and star, the lake wave: each law on a clock
// stepped by hand, with seeded draws.

#include "AmbientTestSupport.h"

#include "core/CAnimatorState.h"
#include "core/SceneFile.h"
#include "core/StateItem.h"
#include "level/LevelTestSupport.h"
#include "level/nodes/GFacing.h"
#include "minigames/GAmbientEffects.h"
#include "minigames/GBirdFireworkNodes.h"
#include "minigames/GLakeWaveNode.h"
#include "minigames/GShieldNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace ambienttest;
using fw::core::vector2df;
using fw::core::vector3df;

namespace
{
// Turns degrees into radians: the bird's angles and angular velocities are in degrees, std::cos
// and std::sin take radians.
constexpr fw::f32 K = 3.14159265f / 180.f;

// Each test has a fresh scene and the same seed, so what the nodes draw repeats from run to run.
// Tests that need a plain bird call addBirdTemplate before the drawing pass that should find it.
class AmbientFlights : public ::testing::Test
{
protected:
	AmbientFlights() { fw::CRandomGeneratorSingleton::Instance().seed(23); }

	// A template "Bird" whose Body has the eight facings and their flaps.
	void addBirdTemplate()
	{
		const fw::CRefHolder<fw::BaseNode> bird =
			fw::adoptRef(new fw::BaseNode(fw::ContentReference(), nullptr, scene.headless.manager.get()));
		bird->setName("Bird");
		bird->setVisible(false);
		const fw::CRefHolder<fw::BaseNode> body =
			fw::adoptRef(new fw::BaseNode(fw::ContentReference(), nullptr, scene.headless.manager.get()));
		body->setName("Body");
		// Sixteen states, one plain and one with the suffix _Flap for each facing. They have no
		// animators, so this template serves for checking state names, not the timing of a beat.
		for (const char* facing : {"Right", "RightUp", "Up", "LeftUp", "Left", "LeftDown", "Down", "RightDown"})
		{
			body->addState(fw::adoptRef(new fw::CAnimatorState(fw::nameId(facing))).get());
			body->addState(
				fw::adoptRef(new fw::CAnimatorState(fw::nameId((std::string(facing) + "_Flap").c_str()))).get());
		}
		bird->addChild(body.get());
		scene.collection->addTemplate(bird.get());
	}

	CAmbientScene scene;
};

TEST_F(AmbientFlights, ABirdCirclesTheSumOfTwoEllipsesFacingAlongItsWay)
{
	addBirdTemplate();
	GCircularBirdNode* node = scene.place<GCircularBirdNode>(vector3df(500.f, 300.f, 0.f));
	node->setEllipse2Size(vector2df(100.f, 50.f));
	// With the first angular velocity at 0 the motion comes from the second ellipse. Its size
	// gives half axes: X runs from -100 to 100 and Y from -50 to 50.
	node->setAngularVelocity1(0.f);
	node->setAngularVelocity2(30.f);
	scene.headless.draw();
	EXPECT_FALSE(node->isTimerRunning()) << "no template named yet";
	// The pass before this found no template and left the node unstarted. The next pass tries
	// again, so the template may be named late.
	node->setBirdTemplate(fw::nameId("Bird"));
	scene.headless.draw();
	ASSERT_TRUE(node->isTimerRunning());
	fw::BaseNode* bird = node->getBird();
	ASSERT_NE(nullptr, bird);
	EXPECT_TRUE(bird->isTransient()) << "never written with the scene";
	// The wait for the first wing beat is drawn at the start, from 4000 ms up to but not including
	// 7000.
	EXPECT_GE(node->getFlapCountdown(), 4000);
	EXPECT_LT(node->getFlapCountdown(), 7000);

	const fw::f32 start = node->getAngle2();
	// 30 degrees a second make 0.9 a step, and 400 steps make 360. The angle is not wrapped, so it
	// can be compared with start + 0.9 * i all the way round.
	for (int i = 1; i <= 400; ++i)
	{
		scene.headless.step(30);
		const fw::f32 a = node->getAngle2();
		ASSERT_NEAR(start + 30.f * 0.03f * static_cast<fw::f32>(i), a, 1e-2f);
		// The bird is a child of the node, so its position is relative: the node's own place at
		// 500, 300 does not appear here.
		ASSERT_NEAR(100.f * std::cos(a * K), bird->getPosition().X, 1e-2f);
		ASSERT_NEAR(50.f * std::sin(a * K), bird->getPosition().Y, 1e-2f);
		// Clockwise on screen: the tangent of the circle at angle2.
		const fw::s32 facing = directionStateName(-5000.f * std::sin(a * K), 5000.f * std::cos(a * K));
		// The facing does not take the flattened ellipse into account. At 45 degrees the real path
		// runs along (-70.7, 35.4), twice as much across as down, but the expected facing is that
		// of equal parts.
		ASSERT_EQ(facing, node->getDirectionStateId());
		// A beat may be running at any step, as its start was drawn, so both the plain facing and
		// its flap are accepted.
		const fw::s32 state = bird->getCurrentStateId();
		ASSERT_TRUE(state == facing || state == fw::nameId((movertest::nameOf(facing) + "_Flap").c_str()))
			<< movertest::nameOf(state);
	}
	// Round once every 12 s.
	EXPECT_NEAR(start + 360.f, node->getAngle2(), 1e-2f);

	// A copy finds its template again and flies a bird of its own.
	const fw::CRefHolder<fw::BaseNode> copyNode = fw::adoptRef(node->clone());
	// Cloning takes over the properties but not the bird, so getBird is null until the copy's own
	// first pass makes one from the template.
	GCircularBirdNode* copy = fw::nodeCast<GCircularBirdNode>(copyNode.get());
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(fw::nameId("Bird"), copy->getBirdTemplateID());
	EXPECT_EQ(nullptr, copy->getBird());
	scene.headless.scene->addChild(copy);
	scene.headless.draw();
	ASSERT_NE(nullptr, copy->getBird());
	EXPECT_NE(bird, copy->getBird());
	// AngularVelocity1 is written although it is 0, so 0 is not its default. The template is kept
	// as an id but written by its name.
	EXPECT_EQ((std::vector<std::string>{"BirdTemplateID=Bird", "Ellipse2Size=100.000000;50.000000",
				  "AngularVelocity1=0.000000", "AngularVelocity2=30.000000"}),
		written(node));
}

TEST_F(AmbientFlights, ABirdWithoutItsTemplateNeverStarts)
{
	GCircularBirdNode* node = scene.place<GCircularBirdNode>();
	node->setBirdTemplate(fw::nameId("Nowhere"));
	// The lookup fails in the drawing pass, and the steps after it must not start the node or give
	// it a child.
	scene.headless.draw();
	scene.headless.step(30, 5);
	EXPECT_FALSE(node->isTimerRunning());
	EXPECT_TRUE(node->getChildren().empty());
}

TEST_F(AmbientFlights, AFireworkRisesSlowsToAStopThenBoostsAndLeaves)
{
	// The recording node logs the states it is sent into, which shows when the firework moves its
	// children on. It has no lasting Boost animation, so for it that state ends at once.
	const fw::CRefHolder<movertest::CRecordingNode> spark = fw::adoptRef(new movertest::CRecordingNode("Spark"));
	GFireworkNode* firework = scene.place<GFireworkNode>(vector3df(400.f, 500.f, 1.f));
	firework->addChild(spark.get());
	firework->setVelocityYRange(vector2df(-300.f, -300.f));
	firework->setAcceleration(vector2df(0.f, 200.f));
	// The flight time matches the speeds: -300 with 200 per second squared comes to rest after 1.5
	// s, the moment the flight should end.
	firework->setMoveTimeRange(vector2df(1500.f, 1500.f));
	scene.headless.draw();
	// The start shifts the firework at random by up to 10 across and 5 up or down, so later checks
	// count from this point and not from where it was placed. Its depth is raised by 2000.
	const vector3df start = firework->getPosition();
	EXPECT_LE(std::fabs(start.X - 400.f), 10.f);
	EXPECT_LE(std::fabs(start.Y - 500.f), 5.f);
	EXPECT_EQ(2001.f, start.Z);
	EXPECT_EQ(1500, firework->getMoveTime());
	EXPECT_EQ((std::vector<std::string>{"enter Up"}), spark->log);

	// 50 steps make 1500 ms: the flight time is spent but not yet below 0.
	scene.headless.step(30, 50);
	// Each step adds 200 * 0.03 = 6 to the velocity, so fifty steps take it from -300 to 0. As the
	// change comes before the move, the rise is 225 - 4.5 = 220.5.
	EXPECT_NEAR(0.f, firework->getYVelocity(), 1e-3f);
	// Rises 0.5 * 300 * 1.5 = 225, less what each step adds its speed change before it moves.
	EXPECT_NEAR(start.Y - 225.f + 0.5f * 200.f * 1.5f * 0.03f, firework->getPosition().Y, 0.05f);
	EXPECT_EQ(start.Z, firework->getPosition().Z);
	EXPECT_EQ(1u, scene.headless.scene->getChildren().size());

	// Step 51 takes the flight time to -30, and this sends the children into Boost. With no
	// animation to wait for, the firework leaves within the same step.
	scene.headless.step(30);
	EXPECT_EQ((std::vector<std::string>{"enter Up", "enter Boost"}), spark->log);
	EXPECT_TRUE(scene.headless.scene->getChildren().empty()) << "its children ended Boost at once";
	scene.headless.step(30, 3);
}

// The scene alone holds the firework, and its timer has long let go when the spark's animation
// ends: the firework's own handler of that end takes it out of the tree (ASan).
TEST_F(AmbientFlights, AFireworkLeavesFromTheEndOfItsChildrensBoost)
{
	// The flight lasts 60 ms and the spark's Boost fades over 300 ms, so here the end of the
	// flight and the end of the animation fall in different steps. The spark has no Up state.
	const std::string file = "<SceneNode Type=\"GFireworkNode\"><Properties>"
							 "<vector2d Name=\"MoveTimeRange\" Value=\"60, 60\"/></Properties>"
							 "<SceneNode Type=\"BaseNode\"><States><State Name=\"Boost\">"
							 "<Animator Type=\"KeyFrame\"><Properties><color Name=\"TintColor\" Value=\"ffffffff\"/>"
							 "</Properties><KeyFrame t=\"0\" Value0=\"ffffffff\"/>"
							 "<KeyFrame t=\"300\" i=\"0\" Value0=\"00ffffff\"/></Animator>"
							 "</State></States></SceneNode></SceneNode>";
	fw::CRefHolder<fw::BaseNode> loaded = fw::adoptRef(
		fw::loadSceneFile(leveltest::readerOver(file).get(), scene.factory.get(), fw::ContentReference(), "firework"));
	ASSERT_NE(nullptr, fw::nodeCast<GFireworkNode>(loaded.get()));
	fw::BaseNode* spark = loaded->getChildren()[0];
	scene.headless.scene->addChild(loaded.get());
	// Gives up the test's reference so that the scene alone keeps the firework. The spark pointer
	// is good just as long as the tree stands.
	loaded.release();
	scene.headless.draw();
	// The flight time goes 30, 0, -30, so the third step starts Boost.
	scene.headless.step(30, 3);
	ASSERT_EQ(1u, scene.headless.scene->getChildren().size()) << "the spark is still boosting";
	EXPECT_EQ(fw::nameId("Boost"), spark->getCurrentStateId());
	// 12 steps make 360 ms, past the 300 ms of the fade, so the animation ends within them. The
	// spark must not be touched after this.
	scene.headless.step(30, 12);
	EXPECT_TRUE(scene.headless.scene->getChildren().empty());
	// Steps on the emptied scene would show a timer or handler that still reaches the freed nodes.
	scene.headless.step(30, 3);
}

TEST_F(AmbientFlights, AShieldStartsOnTheRingAndGlidesOnItsPowerCurve)
{
	// Start points over many nodes: inside the outer rectangle, outside the inner one, all four bands.
	std::set<int> bands;
	for (int i = 0; i < 200; ++i)
	{
		GShieldEffectNode* shield = scene.place<GShieldEffectNode>();
		// Sizes are full widths around 0, so 800 by 600 reaches 400 and 300 out. With the inner
		// 600 by 400 this leaves a ring 100 wide on every side.
		shield->setArea1Rect1Size(vector2df(800.f, 600.f));
		shield->setArea1Rect2Size(vector2df(600.f, 400.f));
		scene.headless.draw();
		const vector3df& p = shield->getStartPoint();
		ASSERT_LE(std::fabs(p.X), 400.f);
		ASSERT_LE(std::fabs(p.Y), 300.f);
		ASSERT_TRUE(std::fabs(p.X) >= 300.f || std::fabs(p.Y) >= 200.f) << p.X << ", " << p.Y;
		// The numbers are labels for counting the bands. The side bands take the corners: a start
		// at (-350, 250) counts as 0, not as 3.
		bands.insert(p.X <= -300.f ? 0 : p.X >= 300.f ? 2 : p.Y < 0.f ? 1 : 3);
		scene.headless.scene->removeChild(shield);
	}
	EXPECT_EQ(4u, bands.size());

	struct SCase
	{
		fw::f32 power;
		fw::f32 fractionAt510;
	};
	// The path covered is the share of the time raised to the power: 510 of 1000 ms gives 0.51,
	// its square 0.2601, its root 0.71414. So 2 starts slowly and 0.5 starts fast.
	const SCase cases[] = {{1.f, 0.51f}, {2.f, 0.2601f}, {0.5f, 0.71414f}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.power);
		GShieldEffectNode* shield = scene.place<GShieldEffectNode>();
		shield->setArea1Rect1Size(vector2df(800.f, 600.f));
		shield->setArea1Rect2Size(vector2df(600.f, 400.f));
		shield->setArea2RectSize(vector2df(100.f, 60.f));
		shield->setVelocityPower(c.power);
		shield->setMovingTime(1000);
		shield->setDisappearWaitTime(60);
		shield->setDisappearTime(300);
		scene.headless.draw();
		const vector3df a = shield->getStartPoint();
		const vector3df b = shield->getEndPoint();
		EXPECT_LE(std::fabs(b.X), 50.f);
		EXPECT_LE(std::fabs(b.Y), 30.f);
		// Depth is X + Y + 100, so an end point at (20, -10) lies at 110. The same sum is checked
		// again on the way.
		EXPECT_EQ(b.X + b.Y + 100.f, b.Z);
		EXPECT_EQ(a, shield->getPosition());
		scene.headless.step(30, 17);
		const vector3df& p = shield->getPosition();
		EXPECT_NEAR(a.X + c.fractionAt510 * (b.X - a.X), p.X, 1e-2f);
		EXPECT_NEAR(a.Y + c.fractionAt510 * (b.Y - a.Y), p.Y, 1e-2f);
		EXPECT_NEAR(p.X + p.Y + 100.f, p.Z, 1e-3f);
		// 1020 ms: at the end point exactly, waiting.
		scene.headless.step(30, 17);
		// Equality is exact because the node is set on its end point. At 1020 ms the plain
		// fraction would be 1.02 and carry it 2 percent too far.
		EXPECT_EQ(b, shield->getPosition());
		EXPECT_EQ(GShieldEffectNode::PHASE_WAITING, shield->getPhase());
		// The wait of 60 ms is used up by two steps, and the second one already shows the fading
		// phase.
		scene.headless.step(30, 2);
		EXPECT_EQ(GShieldEffectNode::PHASE_FADING, shield->getPhase());
		scene.headless.step(30, 5);
		// 150 of 300 ms: 255 - 127.5 rounded up.
		EXPECT_EQ(127u, shield->getTintColor().getAlpha());
		// The other 150 ms complete the fade of 300, counted from the step that entered it, and
		// the shield leaves its parent at that step.
		scene.headless.step(30, 5);
		EXPECT_TRUE(scene.headless.scene->getChildren().empty());
	}
}

TEST_F(AmbientFlights, AStarAcceleratesOnlyStrictlyInsideItsWindows)
{
	GShieldStarNode* star = scene.place<GShieldStarNode>(vector3df(10.f, 20.f, 3.f));
	// Window times count from the start of the life, while the checks run on what remains: 300 to
	// 480 of 10000 means between 9700 and 9520 left, and 600 to 660 means between 9400 and 9340.
	star->setAccel1StartTimeRange(vector2df(300.f, 300.f));
	star->setAccel1EndTimeRange(vector2df(480.f, 480.f));
	star->setAccel1Range(vector2df(-500.f, -500.f));
	star->setAccel2StartTimeRange(vector2df(600.f, 600.f));
	star->setAccel2EndTimeRange(vector2df(660.f, 660.f));
	star->setAccel2Range(vector2df(1000.f, 1000.f));
	star->setVelocityRange(vector2df(400.f, 400.f));
	// 90 degrees points along positive Y, so X must stay where it was and the whole speed goes
	// into Y.
	star->setVelocityAngleRange(vector2df(90.f, 90.f));
	star->setAngularVelocityRange(vector2df(100.f, 100.f));
	star->setLifeTime(10000);
	scene.headless.draw();
	struct SCase
	{
		int step;
		fw::f32 speed;
	};
	// Window 1 holds the steps that leave 9670 to 9550 ms (11 to 15; 10 and 16 land on its bounds),
	// window 2 the one that leaves 9370 (step 21).
	const SCase cases[] = {{10, 400.f}, {11, 385.f}, {15, 325.f}, {16, 325.f}, {20, 325.f}, {21, 355.f}, {22, 355.f}};
	int done = 0;
	fw::f32 y = 20.f;
	fw::f32 speed = 400.f;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.step);
		// Steps are taken singly because the reference adds up the speed as it stands after each
		// step, the value the star itself moved with.
		for (; done < c.step; ++done)
		{
			scene.headless.step(30);
			y += star->getSpeed() * 0.03f;
		}
		speed = c.speed;
		EXPECT_NEAR(speed, star->getSpeed(), 1e-3f);
		EXPECT_NEAR(10.f, star->getPosition().X, 1e-3f) << "straight down the screen";
		EXPECT_NEAR(y, star->getPosition().Y, 1e-2f);
		EXPECT_NEAR(100.f * 0.03f * static_cast<fw::f32>(c.step), star->getRotation().Z, 1e-3f);
	}
	// The list has the order in which the node writes, not that of the setters: Accel1Range was
	// set third but comes seventh.
	EXPECT_EQ((std::vector<std::string>{"Accel1StartTimeRange=300.000000;300.000000",
				  "Accel1EndTimeRange=480.000000;480.000000", "Accel2StartTimeRange=600.000000;600.000000",
				  "Accel2EndTimeRange=660.000000;660.000000", "VelocityRange=400.000000;400.000000",
				  "VelocityAngleRange=90.000000;90.000000", "Accel1Range=-500.000000;-500.000000",
				  "Accel2Range=1000.000000;1000.000000", "AngularVelocityRange=100.000000;100.000000",
				  "LifeTime=10000"}),
		written(star));
}

TEST_F(AmbientFlights, ALakeWaveDriftsFadesLeavesAndBlinksItsStar)
{
	GLakeWaveNode* lake = scene.place<GLakeWaveNode>(vector3df(0.f, 0.f, 0.f));
	// The lake finds its parts by the names Wave and Star and sends them into the states Normal
	// and Blink, so the names must match exactly.
	const fw::CRefHolder<fw::BaseNode> wave = fw::adoptRef(new fw::BaseNode(fw::ContentReference(), nullptr, nullptr));
	wave->setName("Wave");
	wave->addState(fw::adoptRef(new fw::CAnimatorState(fw::nameId("Normal"))).get());
	const fw::CRefHolder<fw::BaseNode> star = fw::adoptRef(new fw::BaseNode(fw::ContentReference(), nullptr, nullptr));
	star->setName("Star");
	star->addState(fw::adoptRef(new fw::CAnimatorState(fw::nameId("Blink"))).get());
	lake->addChild(wave.get());
	lake->addChild(star.get());
	// Binds the two children and must therefore come after both are added. A lake loaded from a
	// file has its wave bound without this call.
	lake->onInit();
	lake->setBounds(vector3df(200.f, 40.f, 0.f));
	lake->setVelocity(vector3df(10.f, 0.f, 0.f));
	lake->setLifeTime(3000);
	lake->setStarBlinkRange(vector2df(300.f, 600.f));
	EXPECT_TRUE(written(lake).size() == 3u);
	scene.headless.draw();
	ASSERT_TRUE(lake->isTimerRunning());
	// The start sends the wave into Normal and hides the star, which stays hidden until its first
	// blink.
	EXPECT_EQ(GLakeWaveNode::nameIdNormal(), wave->getCurrentStateId());
	EXPECT_FALSE(star->isVisible());
	// The first wait lies between 500 and 600, although the range set above begins at 300. The
	// lower end counts from the second wait on.
	EXPECT_GE(lake->getStarCountdown(), 500);
	EXPECT_LT(lake->getStarCountdown(), 600);

	int blinks = 0;
	// 49 steps of 60 ms leave 60 of the 3000 ms, so the lake is still there after the loop and the
	// next step ends it.
	for (int i = 1; i < 50; ++i)
	{
		// Read before the step, because a countdown of 60 or less is what makes this step a blink.
		const fw::s32 countdown = lake->getStarCountdown();
		scene.headless.step(60);
		ASSERT_NEAR(0.6f * static_cast<fw::f32>(i), lake->getPosition().X, 1e-3f);
		// Opaque white until less than 1500 ms remain, then alpha 255 * left / 1500.
		const fw::s32 left = 3000 - 60 * i;
		const fw::u32 alpha = left < 1500 ? static_cast<fw::u32>(255 * left / 1500) : 255u;
		// Step 25 leaves 1500 ms and is still opaque. Step 26 leaves 1440: 255 * 1440 / 1500 =
		// 244.8, cut to 244.
		ASSERT_EQ(fw::video::SColor(alpha, 255, 255, 255), lake->getTintColor()) << "step " << i;
		if (countdown <= 60)
		{
			++blinks;
			EXPECT_TRUE(star->isVisible());
			EXPECT_EQ(GLakeWaveNode::nameIdBlink(), star->getCurrentStateId());
			// The star's place is drawn anew within the bounds of 200 by 40, relative to the lake,
			// and at depth 1.
			EXPECT_GE(star->getPosition().X, 0.f);
			EXPECT_LT(star->getPosition().X, 200.f);
			EXPECT_LT(star->getPosition().Y, 40.f);
			EXPECT_EQ(1.f, star->getPosition().Z);
			// The new wait is added to what the countdown held before the step, so a countdown of
			// 40 becomes at least 339 and less than 640. The 1 allows for rounding.
			EXPECT_GE(lake->getStarCountdown(), countdown + 300 - 1);
			EXPECT_LT(lake->getStarCountdown(), countdown + 600);
		}
	}
	// The first wait is under 600, so a blink comes by step 10. Later waits are under 660, at most
	// 11 steps each: 10, 21, 32 and 43 all fall within the 49 steps.
	EXPECT_GE(blinks, 4);
	EXPECT_EQ(1u, scene.headless.scene->getChildren().size());
	scene.headless.step(60);
	EXPECT_TRUE(scene.headless.scene->getChildren().empty()) << "60 ms left at a 60 ms step";
	scene.headless.step(60, 2);

	// Without a limit it never fades nor leaves; defaults are not written.
	for (fw::s32 life : {-1, 0})
	{
		GLakeWaveNode* endless = scene.place<GLakeWaveNode>();
		EXPECT_TRUE(written(endless).empty());
		// For a lake 0 means no end, as -1 does. The balloon, picture effect, spiral and star
		// instead leave at their first step with a life of 0.
		endless->setLifeTime(life);
		scene.headless.draw();
		scene.headless.step(60, 100);
		EXPECT_EQ(255u, endless->getTintColor().getAlpha());
		EXPECT_EQ(endless, scene.headless.scene->getChildren()[0]);
		scene.headless.scene->removeAllChildren();
	}
}
TEST_F(AmbientFlights, WavesSideBySideStartTheirAnimationAtDifferentPoints)
{
	// The wave's Normal state holds one animation of 1000 ms, which gives the start point a range
	// to be drawn from.
	const std::string file = "<SceneNode Type=\"GLakeWaveNode\"><SceneNode Type=\"BaseNode\"><Properties>"
							 "<string Name=\"Name\" Value=\"Wave\"/></Properties><States><State Name=\"Normal\">"
							 "<Animator Type=\"KeyFrame\"><Properties><color Name=\"TintColor\" Value=\"ffffffff\"/>"
							 "</Properties><KeyFrame t=\"0\" Value0=\"ffffffff\"/>"
							 "<KeyFrame t=\"1000\" i=\"0\" Value0=\"00ffffff\"/></Animator>"
							 "</State></States></SceneNode></SceneNode>";
	std::set<fw::u32> starts;
	for (int i = 0; i < 4; ++i)
	{
		const fw::CRefHolder<fw::BaseNode> loaded = fw::adoptRef(
			fw::loadSceneFile(leveltest::readerOver(file).get(), scene.factory.get(), fw::ContentReference(), "lake"));
		GLakeWaveNode* lake = fw::nodeCast<GLakeWaveNode>(loaded.get());
		ASSERT_NE(nullptr, lake);
		ASSERT_NE(nullptr, lake->getWave()) << "bound when loaded";
		// The scene keeps each lake once the local holder goes at the end of the round, so all
		// four stand side by side.
		scene.headless.scene->addChild(lake);
		scene.headless.draw();
		const fw::CAnimatorState* normal = lake->getWave()->getCurrentState();
		ASSERT_NE(nullptr, normal);
		ASSERT_EQ(1u, normal->getAnimatorCount());
		// No step has run since the draw, so a time other than 0 comes from the start alone and
		// not from a moving clock.
		const fw::u32 at = normal->getAnimator(0)->getCurrentTime();
		EXPECT_LT(at, 1000u);
		starts.insert(at);
	}
	// Three different points out of four leave room for two waves that happen to draw the same
	// one.
	EXPECT_GE(starts.size(), 3u);
	scene.headless.scene->removeAllChildren();
}

// A node that takes another out of the scene from its own tick, while the manager walks its timers.
class CRemovingNode : public GAmbientNode
{
public:
	// Built without a reference, factory or manager: it needs nothing but its place in the scene
	// to be ticked.
	CRemovingNode() : GAmbientNode(fw::ContentReference(), nullptr, nullptr) {}
	bool onTimer(fw::u32) override
	{
		if (victim && victim->getParent())
			victim->getParent()->removeChild(victim);
		// Removal may have freed the victim, so the pointer is dropped at once. Later ticks find
		// null and just count.
		victim = nullptr;
		++ticks;
		// The timer goes on after the removal, which is why the test can expect three ticks.
		return true;
	}
	void onStart() override {}

	// A plain pointer that holds no reference, so the victim really dies when the scene lets it
	// go.
	fw::BaseNode* victim = nullptr;
	int ticks = 0;
};

TEST_F(AmbientFlights, ANodeTakenAwayByAnotherDuringTheWalkIsNotCalledAgain)
{
	// The victim is placed before the remover in one round and after it in the other. Whichever
	// way the manager walks, one of the rounds takes away a node whose turn is still to come.
	for (bool victimFirst : {true, false})
	{
		SCOPED_TRACE(victimFirst);
		GSpiralMovableNode* spiral = nullptr;
		if (victimFirst)
			spiral = scene.place<GSpiralMovableNode>();
		const fw::CRefHolder<CRemovingNode> remover = fw::adoptRef(new CRemovingNode);
		scene.headless.scene->addChild(remover.get());
		if (!victimFirst)
			spiral = scene.place<GSpiralMovableNode>();
		// Long enough that the spiral cannot end by itself in the three steps, so its leaving is
		// the remover's doing.
		spiral->setLifeTime(100000);
		remover->victim = spiral;
		scene.headless.draw();
		ASSERT_TRUE(spiral->isTimerRunning());
		// The scene held the spiral alone: it goes with its removal, in the middle of the walk.
		scene.headless.step(30, 3);
		EXPECT_EQ(3, remover->ticks);
		EXPECT_EQ(1u, scene.headless.scene->getChildren().size());
		scene.headless.scene->removeAllChildren();
	}
}
// A turn in the middle of a wing beat goes on with the beat in the new facing, at the same phase.
TEST_F(AmbientFlights, ATurnDuringAFlapKeepsTheBeat)
{
	// Each plain facing has no animator, while each flap runs for 600 ms and then goes to its own
	// facing through NextState.
	std::string states;
	for (const char* facing : {"Right", "RightUp", "Up", "LeftUp", "Left", "LeftDown", "Down", "RightDown"})
		states += std::string("<State Name=\"") + facing + "\"/><State Name=\"" + facing + "_Flap\" NextState=\"" +
			facing +
			"\"><Animator Type=\"KeyFrame\"><Properties><color Name=\"TintColor\" Value=\"ffffffff\"/>"
			"</Properties><KeyFrame t=\"0\" Value0=\"ffffffff\"/><KeyFrame t=\"600\" i=\"0\" "
			"Value0=\"80ffffff\"/></Animator></State>";
	const std::string file = "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Bird\"/>"
							 "</Properties><SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" "
							 "Value=\"Body\"/></Properties><States>" +
		states + "</States></SceneNode></SceneNode>";
	const fw::CRefHolder<fw::BaseNode> birdTemplate = fw::adoptRef(
		fw::loadSceneFile(leveltest::readerOver(file).get(), scene.factory.get(), fw::ContentReference(), "bird"));
	ASSERT_NE(nullptr, birdTemplate.get());
	scene.collection->addTemplate(birdTemplate.get());

	GCircularBirdNode* node = scene.place<GCircularBirdNode>();
	node->setEllipse2Size(vector2df(100.f, 100.f));
	node->setAngularVelocity1(0.f);
	// 200 degrees a second pass an eighth of the circle in 225 ms, so a beat of 600 ms is sure to
	// meet a turn.
	node->setAngularVelocity2(200.f);
	node->setBirdTemplate(fw::nameId("Bird"));
	scene.headless.draw();
	fw::BaseNode* bird = node->getBird();
	ASSERT_NE(nullptr, bird);
	// Gives the time within the running beat, or -1 when there is none, as in the plain facings,
	// which have no animator.
	auto flapTime = [bird]() -> int
	{
		const fw::CAnimatorState* state = bird->getCurrentState();
		if (!state || state->getAnimatorCount() == 0 || !state->getAnimator(0)->isRunning())
			return -1;
		return static_cast<int>(state->getAnimator(0)->getCurrentTime());
	};
	int turnsInBeat = 0;
	int flaps = 0;
	for (int i = 0; i < 1000; ++i)
	{
		// Facing and beat are both taken before the step, so a turn made in it can be told from
		// one made earlier.
		const fw::s32 facing = node->getDirectionStateId();
		const int before = flapTime();
		scene.headless.step(30);
		const int after = flapTime();
		// A turn during a beat goes from one running flap to another, so it does not count as a
		// new beat here.
		if (before < 0 && after >= 0)
			++flaps;
		if (before >= 0 && node->getDirectionStateId() != facing)
		{
			++turnsInBeat;
			EXPECT_EQ(movertest::nameOf(node->getDirectionStateId()) + "_Flap",
				movertest::nameOf(bird->getCurrentStateId()));
			EXPECT_GE(after, before) << "the beat goes on from where it was";
			// One step adds 30 ms, and the bound leaves room for a second. A beat begun again from
			// 0 would fail the check above as soon as it had run longer than a step.
			EXPECT_LE(after, before + 60);
		}
	}
	// 30 s: a flap every 4 to 7 s.
	EXPECT_GE(flaps, 4);
	// Waits of at most 7 s fit four times into 30 s, and waits of at least 4 s seven times, so 8
	// leaves one to spare.
	EXPECT_LE(flaps, 8);
	EXPECT_GE(turnsInBeat, 1);
}
} // namespace

// This test stands after the end of the unnamed namespace, but the fixture's name is still visible
// in the rest of the file.
TEST_F(AmbientFlights, AFireworkAndAShieldWriteWhatDiffersReadItBackAndTheShieldKeepsItsVelocityRangeToItself)
{
	const fw::CRefHolder<GFireworkNode> firework = scene.make<GFireworkNode>();
	const fw::CRefHolder<GShieldEffectNode> shield = scene.make<GShieldEffectNode>();
	EXPECT_TRUE(written(firework.get()).empty());
	EXPECT_TRUE(written(shield.get()).empty()) << "VelocityPower 1 is its default";

	firework->setVelocityYRange(vector2df(-320.f, -260.f));
	firework->setAcceleration(vector2df(0.f, 200.f));
	firework->setMoveTimeRange(vector2df(1200.f, 1500.f));
	shield->setArea1Rect1Size(vector2df(800.f, 600.f));
	shield->setArea2RectSize(vector2df(100.f, 0.f));
	shield->setVelocityPower(2.f);
	shield->setMovingTime(400);
	shield->setDisappearTime(300);
	// Set by name, as key frames do; never written, read from a file or copied.
	const fw::PropertyTable& table = shield->getPropertyTable();
	const fw::s32 velocity = fw::findPropertyIndex(table, "VelocityRange");
	// Checked before the cast below, where a negative index would become a huge unsigned one.
	ASSERT_GE(velocity, 0);
	table[static_cast<fw::u32>(velocity)].setter(shield.get(), fw::makePropertyDataVector2d(vector2df(5.f, 9.f)));
	EXPECT_EQ(vector2df(5.f, 9.f), shield->getVelocityRange());
	EXPECT_EQ((std::vector<std::string>{"VelocityYRange=-320.000000;-260.000000", "Acceleration=0.000000;200.000000",
				  "MoveTimeRange=1200.000000;1500.000000"}),
		written(firework.get()));
	// VelocityRange holds 5 and 9 at this point, yet it does not appear among the written values.
	EXPECT_EQ((std::vector<std::string>{"Area1Rect1Size=800.000000;600.000000", "Area2RectSize=100.000000;0.000000",
				  "VelocityPower=2.000000", "MovingTime=400", "DisappearTime=300"}),
		written(shield.get()));

	const fw::CRefHolder<fw::CPropertyContainer> fireworkFile = fw::adoptRef(new fw::CPropertyContainer(nullptr));
	firework->writeProperties(fireworkFile.get());
	const fw::CRefHolder<GFireworkNode> readFirework = scene.make<GFireworkNode>();
	readFirework->readProperties(fireworkFile.get());
	// Comparing the two lists covers all written properties at once. The check of one value after
	// it makes sure the entries were really read and the lists are not just alike by being empty.
	EXPECT_EQ(written(firework.get()), written(readFirework.get()));
	EXPECT_EQ(vector2df(1200.f, 1500.f), readFirework->getMoveTimeRange());

	const fw::CRefHolder<fw::CPropertyContainer> shieldFile = fw::adoptRef(new fw::CPropertyContainer(nullptr));
	shield->writeProperties(shieldFile.get());
	// Put in by hand, since writeProperties leaves this entry out and the reading side would
	// otherwise have nothing to ignore.
	shieldFile->addVector2d("VelocityRange", vector2df(7.f, 7.f));
	const fw::CRefHolder<GShieldEffectNode> readShield = scene.make<GShieldEffectNode>();
	readShield->readProperties(shieldFile.get());
	EXPECT_EQ(written(shield.get()), written(readShield.get()));
	EXPECT_EQ(2.f, readShield->getVelocityPower());
	EXPECT_EQ(vector2df(0.f, 0.f), readShield->getVelocityRange()) << "a file's VelocityRange is not read";

	// The source still has 5 and 9 in VelocityRange, so the zeros in the copy show that cloning
	// passes it over.
	const fw::CRefHolder<fw::BaseNode> copyNode = fw::adoptRef(shield->clone());
	const GShieldEffectNode* copy = fw::nodeCast<GShieldEffectNode>(copyNode.get());
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(written(shield.get()), written(copy));
	EXPECT_EQ(vector2df(0.f, 0.f), copy->getVelocityRange()) << "a copy leaves VelocityRange out";

	// A float of another type is 0, as every typed property.
	const fw::CRefHolder<fw::CPropertyContainer> wrong = fw::adoptRef(new fw::CPropertyContainer(nullptr));
	wrong->addVector2d("VelocityPower", vector2df(1.f, 1.f));
	// VelocityPower was 2 from the file read above. It must become 0, which is neither that value
	// nor the default of 1.
	readShield->readProperties(wrong.get());
	EXPECT_EQ(0.f, readShield->getVelocityPower());
}
