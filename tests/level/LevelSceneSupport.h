/*
 * Builds a level and its surroundings from XML held in strings and lets a test drive it by hand.
 * CLevelRig loads the templates, configurations and scene, enters the level through the scene
 * manager, and on each step updates the timer manager and then delivers the queued messages. What
 * happened is read from two logs, the recorder's messages and the shared sound trace, and reading
 * empties them. The device, the random generator and the sound trace outlive a rig, so each new
 * rig seeds the generator, silences the sounds and clears the trace before it loads its scene.
 */
#pragma once

// A fixture level for the building and level-scene tests: building types, a level configuration,
// a template collection with every overlay the buildings use, and a level scene file, all small.
// The level runs headless in a scene manager held by a recording node (in place of the gameplay
// screen), on a timer manager stepped by hand, with the device's sound manager playing scripted
// cues that write every play into one trace.

#include "LevelTestSupport.h"
#include "platform/SoundTestSupport.h"

#include "core/CNodeFactory.h"
#include "core/NodeCasts.h"
#include "core/SceneFile.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/GLevelModifier.h"
#include "level/data/IGLevelUpgradeEffects.h"
#include "level/scene/GGameLevelScene.h"
#include "level/scene/GLevelNodeClasses.h"
#include "level/scene/GMoneyLetter.h"
#include "minigames/GMiniGameNodeClasses.h"
#include "platform/CDeviceStub.h"
#include "platform/CDictionary.h"
#include "platform/CEngineDeviceSingleton.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CRandomGenerator.h"
#include "platform/CSoundCue.h"
#include "platform/CSoundManager.h"
#include "platform/CTimerManager.h"
#include "platform/CVirtualFile.h"
#include "widgets/SceneManager.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/WidgetServices.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace leveltest
{
// Types: an empty place, two hotels, a fountain that gives a bonus around it, a cafe that serves
// the hotels around it and a factory (Type 3) with an income feature and a serve-area feature.
const char* const BUILDINGS = R"(<BuildingsConfiguration>
	<Building><Properties><string Name="Name" Value="BuildingPlace"/><int Name="Level" Value="0"/></Properties></Building>
	<Building><Properties><string Name="Name" Value="Hotel1"/><int Name="Level" Value="1"/><int Name="Type" Value="0"/>
		<float Name="Cost" Value="400"/><float Name="SellPrice" Value="20000"/><float Name="Income" Value="1000"/>
		<int Name="GuestsCount" Value="4"/><string Name="NextLevelName" Value="Hotel3"/>
		<string Name="SelectedSoundCueName" Value="HotelIdle"/></Properties></Building>
	<Building><Properties><string Name="Name" Value="Hotel3"/><int Name="Level" Value="3"/><int Name="Type" Value="0"/>
		<float Name="SellPrice" Value="50000"/><float Name="Income" Value="1250"/><int Name="GuestsCount" Value="10"/></Properties></Building>
	<Building><Properties><string Name="Name" Value="Fountain"/><int Name="Level" Value="1"/><int Name="Type" Value="2"/>
		<vector2d Name="ServeArea" Value="300, 200"/><float Name="ServeAreaIncomeBonus" Value="10"/>
		<float Name="BrokenServeAreaIncomeBonus" Value="-5"/><float Name="SellPrice" Value="5000"/></Properties></Building>
	<Building><Properties><string Name="Name" Value="Cafe"/><int Name="Level" Value="1"/><int Name="Type" Value="1"/>
		<vector2d Name="ServeArea" Value="600, 200"/><float Name="ServeIncome" Value="5"/><int Name="ProvidedService" Value="4"/>
		<float Name="Income" Value="100"/></Properties></Building>
	<Building><Properties><string Name="Name" Value="Factory"/><int Name="Level" Value="1"/><int Name="Type" Value="3"/>
		<vector2d Name="ServeArea" Value="200, 100"/><vector2d Name="BoostedServeArea" Value="1000, 1000"/>
		<float Name="ServeIncome" Value="1"/><float Name="ServeBoostedIncome" Value="100"/><float Name="Income" Value="500"/>
		<float Name="SellPrice" Value="30000"/></Properties>
		<ActiveFeature DurationTime="12000" RechargeTime="20000" MoneyCost="50"><Feature Type="BoostIncome"/></ActiveFeature>
		<ActiveFeature DurationTime="4000" RechargeTime="6000"><Feature Type="BoostServeArea"/></ActiveFeature>
	</Building>
</BuildingsConfiguration>)";

// A goal no test reaches, so that the level keeps running (a level without objectives is complete).
const char* const FAR_GOAL = "<Objectives><Objective Type=\"Money\" Value=\"100000000\"/></Objectives>";

// The level's own properties; objectives and events are added by the tests that need them.
inline std::string levelXml(const std::string& properties, const std::string& rest = FAR_GOAL)
{
	// The caller's properties follow the defaults. LevelScenario passes DayLength 5 and InitMoney
	// 40000 this way, after the 60 and 1000 written here, and so counts on the later entry of a
	// name replacing the earlier one. A caller that passes its own rest replaces the far goal too,
	// so it has to bring the objectives that keep its level running.
	return "<Level><Properties><int Name=\"DayLength\" Value=\"60\"/><float Name=\"InitMoney\" Value=\"1000\"/>"
		   "<float Name=\"InitRating\" Value=\"10\"/><float Name=\"InitMaterialsCount\" Value=\"20\"/>"
		   "<int Name=\"InitWorkersCount\" Value=\"3\"/>" +
		properties + "</Properties>" + rest + "</Level>";
}

// A dial: background, sector and hand.
#define LEVELTEST_DIAL(name)                                                                                           \
	"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"" name "\"/></Properties>"                 \
	"<States><State Name=\"Normal\"/></States>"                                                                        \
	"<SceneNode Type=\"SpriteNode\"/>"                                                                                 \
	"<SceneNode Type=\"GEllipseSectorNode\"><States><State Name=\"Alert\"/></States></SceneNode>"                      \
	"<SceneNode Type=\"SpriteNode\"/></SceneNode>"

// Every building look has a body sprite, a selector and a star row of three.
#define LEVELTEST_LOOK(name)                                                                                           \
	"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"" name "\"/></Properties>"                 \
	"<SceneNode Type=\"SpriteNode\"><Properties><string Name=\"Name\" Value=\"Body\"/></Properties></SceneNode>"       \
	"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Selector\"/></Properties>"                 \
	"<States><State Name=\"Focus\"/></States></SceneNode>"                                                             \
	"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"StarIcons\"/>"                             \
	"<vector3d Name=\"Position\" Value=\"10;0;0\"/></Properties>"                                                      \
	"<SceneNode Type=\"SpriteNode\"><Properties><vector3d Name=\"Position\" Value=\"0;0;0\"/>"                         \
	"<vector3d Name=\"Bounds\" Value=\"10;10;0\"/></Properties></SceneNode>"                                           \
	"<SceneNode Type=\"SpriteNode\"><Properties><vector3d Name=\"Position\" Value=\"12;0;0\"/>"                        \
	"<vector3d Name=\"Bounds\" Value=\"10;10;0\"/></Properties></SceneNode>"                                           \
	"<SceneNode Type=\"SpriteNode\"><Properties><vector3d Name=\"Position\" Value=\"24;0;0\"/>"                        \
	"<vector3d Name=\"Bounds\" Value=\"10;10;0\"/></Properties></SceneNode>"                                           \
	"</SceneNode></SceneNode>"

// The parts are joined as adjacent string literals, so type, name and body must be literals and
// not variables. The body comes after the closed Properties and can therefore hold states and
// child nodes but no further properties. Every node made here sits at 5;6;0; a template that needs
// another place, such as WorkersText at 40;6;0, is written out in full.
#define LEVELTEST_NAMED(type, name, body)                                                                              \
	"<SceneNode Type=\"" type "\"><Properties><string Name=\"Name\" Value=\"" name "\"/>"                              \
	"<vector3d Name=\"Position\" Value=\"5;6;0\"/></Properties>" body "</SceneNode>"

// The nodes the works copy: a bus that drives the delivery path and the progress bar shown over a
// building. Further work templates join this list.
#define LEVELTEST_WORK_TEMPLATES                                                                                       \
	"<SceneNode Type=\"GPathMovableNode\"><Properties><string Name=\"Name\" Value=\"Bus\"/></Properties>"              \
	"<States><State Name=\"MovingTo\"/><State Name=\"MovingFrom\"/></States></SceneNode>"                              \
	"<SceneNode Type=\"ProgressBarNode\"><Properties><string Name=\"Name\" Value=\"ProgressBarOverBuilding\"/>"        \
	"</Properties></SceneNode>" LEVELTEST_CONSTRUCTION_TEMPLATES

// The construction work's nodes. Their states that the work waits for last 100 ms (on a child,
// since a node's change of state completes when its children have ended it); the helicopter's
// flights last what the work makes them.
#define LEVELTEST_TIMED_STATE(name)                                                                                    \
	"<State Name=\"" name "\"><Animator Type=\"KeyFrame\"><Properties><vector3d Name=\"Scale\" Value=\"1;1;1\"/>"      \
	"</Properties><KeyFrame t=\"0\" Value0=\"1;1;1\"/><KeyFrame t=\"100\" Value0=\"1;1;1\"/></Animator></State>"
// Has no animator and so adds no duration of its own. It takes the same single argument as the
// timed form, which lets either one be passed to the state lists below.
#define LEVELTEST_EMPTY_STATE(name) "<State Name=\"" name "\"/>"
// Both keys hold 0;0;0, so as written the node stays where it is for 1000 ms. The animator carries
// the name Mover so that it can be looked up and given a real flight.
#define LEVELTEST_MOVER_STATE(name)                                                                                    \
	"<State Name=\"" name "\"><Animator Type=\"KeyFrame\" Name=\"Mover\"><Properties>"                                 \
	"<vector3d Name=\"Position\" Value=\"0;0;0\"/></Properties><KeyFrame t=\"0\" Value0=\"0;0;0\"/>"                   \
	"<KeyFrame t=\"1000\" i=\"0\" Value0=\"0;0;0\"/></Animator></State>"
// The argument state is itself the name of a macro, applied here to four literals. For the heading
// RightUp the names are RightUp, RightUp_BeforeUnloading, RightUp_Unloading and
// RightUp_AfterUnloading.
#define LEVELTEST_HEADING_STATES(state, heading)                                                                       \
	state(heading) state(heading "_BeforeUnloading") state(heading "_Unloading") state(heading "_AfterUnloading")
// Four headings with four phases each make sixteen states. The helicopter takes the list with
// empty states and its Cargo child with timed ones, so both know the same names and the child's
// 100 ms set the length of a phase.
#define LEVELTEST_ALL_HEADING_STATES(state)                                                                            \
	LEVELTEST_HEADING_STATES(state, "RightUp")                                                                         \
	LEVELTEST_HEADING_STATES(state, "RightDown")                                                                       \
	LEVELTEST_HEADING_STATES(state, "LeftUp") LEVELTEST_HEADING_STATES(state, "LeftDown")
// Used twice for the construction site: empty on the Construction node and timed on its Crane. A
// phase added here reaches both, which keeps their names in step.
#define LEVELTEST_SITE_STATES(state)                                                                                   \
	state("PreBuild1") state("PreBuild2") state("Build") state("Working") state("PostBuild1") state("PostBuild2")
// Two nodes are called Cargo. The first is a child of the Helicopter and has all sixteen states;
// the second is a template of its own with the four plain headings. The macro may be defined after
// LEVELTEST_WORK_TEMPLATES, which uses it, because macros are expanded only where TEMPLATES names
// them, and by then both exist.
#define LEVELTEST_CONSTRUCTION_TEMPLATES                                                                                                                                                                                                             \
	"<SceneNode Type=\"GPathMovableNode\"><Properties><string Name=\"Name\" Value=\"Helicopter\"/></Properties>"                                                                                                                                     \
	"<States>" LEVELTEST_MOVER_STATE("MovingTo") LEVELTEST_MOVER_STATE("MovingFrom") LEVELTEST_ALL_HEADING_STATES(                                                                                                                                   \
		LEVELTEST_EMPTY_STATE) "</States>"                                                                                                                                                                                                           \
							   "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Cargo\"/></Properties>"                                                                                                                       \
							   "<States>" LEVELTEST_ALL_HEADING_STATES(                                                                                                                                                                              \
								   LEVELTEST_TIMED_STATE) "</States></SceneNode>"                                                                                                                                                                    \
														  "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"CargoShadow\"/></Properties></SceneNode>"                                                                          \
														  "</SceneNode>"                                                                                                                                                                             \
														  "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Cargo\"/></Properties><States>" LEVELTEST_TIMED_STATE(                                                             \
															  "RightUp") LEVELTEST_TIMED_STATE("RightDown")                                                                                                                                          \
															  LEVELTEST_TIMED_STATE("LeftUp") LEVELTEST_TIMED_STATE(                                                                                                                                 \
																  "LeftDown") "</States></SceneNode>"                                                                                                                                                \
																			  "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Construction\"/></Properties>"                                                                 \
																			  "<States>" LEVELTEST_SITE_STATES(                                                                                                                                      \
																				  LEVELTEST_EMPTY_STATE) "</States>"                                                                                                                                 \
																										 "<SceneNode Type=\"ProgressBarNode\"><Properties><string Name=\"Name\" Value=\"ProgressBar\"/></Properties>"                                \
																										 "</SceneNode>"                                                                                                                              \
																										 "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Crane\"/></Properties>"                                             \
																										 "<States>" LEVELTEST_SITE_STATES(                                                                                                           \
																											 LEVELTEST_TIMED_STATE) "</States></SceneNode></SceneNode>"                                                                              \
																																	"<SceneNode Type=\"SpriteNode\"><Properties><string Name=\"Name\" Value=\"ConstructionSelector\"/></Properties>" \
																																	"<States><State Name=\"Focus\"/></States></SceneNode>"                                                           \
																																	"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"LevelStarEffect\"/></Properties>"        \
																																	"<States><State Name=\"Activate\"/></States>"                                                                    \
																																	"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Star\"/></Properties>"                   \
																																	"<States>" LEVELTEST_TIMED_STATE(                                                                                \
																																		"Activate") "</States></SceneNode></SceneNode>"

// The six looks bear the names of the six types in BUILDINGS. A scene node made by building()
// carries a single type name, so a type added there needs a look of the same name here. Children
// without a name, such as the sprites of a dial, cannot be looked up by name, so their order
// within the parent has to stay. As a constant pointer at namespace scope, this has internal
// linkage and may be defined in a header that several test files include.
const char* const TEMPLATES = "<SceneNode Type=\"TemplateCollectionNode\">" LEVELTEST_LOOK("BuildingPlace") LEVELTEST_LOOK(
	"Hotel1") LEVELTEST_LOOK("Hotel3") LEVELTEST_LOOK("Fountain") LEVELTEST_LOOK("Cafe") LEVELTEST_LOOK("Factory") LEVELTEST_NAMED("TextNode",
	"SmileIcon", "<SceneNode Type=\"SpriteNode\"/>") LEVELTEST_NAMED("BaseNode", "PhoneIcon",
	"<States><State Name=\"Active\"/></States>" LEVELTEST_DIAL("Progress")) LEVELTEST_NAMED("BaseNode", "ForSaleNode",
	"<SceneNode Type=\"TextNode\"><Properties><string Name=\"Name\" Value=\"PriceText\"/></Properties></SceneNode>" LEVELTEST_DIAL(
		"Progress") "<SceneNode Type=\"SpriteNode\"><Properties><string Name=\"Name\" Value=\"Bg\"/></Properties></SceneNode>")
	LEVELTEST_NAMED("BaseNode", "ServeArea",
		"<States><State Name=\"Blue\"/><State Name=\"Green\"/></States>") "<SceneNode Type=\"TextNode\"><Properties><string Name=\"Name\" Value=\"WorkersText\"/>"
																		  "<vector3d Name=\"Position\" Value=\"40;6;0\"/></Properties></SceneNode>"
																		  "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Feature1Icon\"/>"
																		  "<vector3d Name=\"Position\" Value=\"0;100;0\"/></Properties>"
																		  "<States><State Name=\"Active\"/><State Name=\"Recharging\"/><State Name=\"Ready\"/></States>"
																		  "<SceneNode Type=\"SpriteNode\"/><SceneNode Type=\"SpriteNode\"/></SceneNode>"
																		  "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Feature2Icon\"/>"
																		  "<vector3d Name=\"Position\" Value=\"40;100;0\"/></Properties>"
																		  "<States><State Name=\"Active\"/><State Name=\"Recharging\"/><State Name=\"Ready\"/></States>"
																		  "<SceneNode Type=\"SpriteNode\"/><SceneNode Type=\"SpriteNode\"/></SceneNode>" LEVELTEST_NAMED(
																			  "BaseNode", "MoneyBurst",
																			  "") LEVELTEST_NAMED("BaseNode",
																			  "RepairIcon",
																			  "<States><State Name=\"Active\"/></States>")
																			  LEVELTEST_NAMED("BaseNode", "DirtyIcon",
																				  "<States><State Name=\"Active\"/></States>")
																				  LEVELTEST_NAMED("BaseNode",
																					  "CateringRequestIcon",
																					  "<States><State Name=\"Active\"/></States>")
																					  LEVELTEST_NAMED("BaseNode",
																						  "RequestIcon",
																						  "<States><State Name=\"Active\"/></States>")
																						  LEVELTEST_NAMED("BaseNode",
																							  "MoneyLetter",
																							  "<States><State Name=\"Appear\"/></States>"
																							  "<SceneNode Type=\"TextNode\"><Properties><string Name=\"Name\" Value=\"Text\"/></Properties></SceneNode>" LEVELTEST_DIAL(
																								  "Progress"))
																							  LEVELTEST_WORK_TEMPLATES
	"</SceneNode>";

// A building node of the scene file.
inline std::string building(const char* name, const char* type, int x, int y, bool owned)
{
	// The name and type are pasted into the XML unescaped, so they must not contain quotes,
	// ampersands or angle brackets. The call building("H2", "Hotel1", 0, 300, true) writes the
	// position 0;300;0. For a building that is not owned the property is left out instead of being
	// written as false, so the node keeps its own default.
	return std::string("<SceneNode Type=\"GBuildingNode\"><Properties><string Name=\"Name\" Value=\"") + name +
		"\"/><string Name=\"TemplateName\" Value=\"" + type + "\"/><vector3d Name=\"Position\" Value=\"" +
		std::to_string(x) + ";" + std::to_string(y) + ";0\"/><vector3d Name=\"Bounds\" Value=\"140;56;0\"/>" +
		(owned ? "<bool Name=\"IsOwnedByThePlayer\" Value=\"true\"/>" : "") + "</Properties></SceneNode>";
}

inline std::string levelScene(const std::string& buildings, bool withCargos = true)
{
	// The buildings become children of the control node Buildings, while CargosNode and
	// Pedestrians are its siblings directly under the level. The parentheses around the choice are
	// needed because + binds more tightly than the conditional operator.
	return "<SceneNode Type=\"GGameLevelScene\"><Properties><string Name=\"Name\" Value=\"Level\"/>"
		   "<vector3d Name=\"Bounds\" Value=\"1024;768;0\"/></Properties>"
		   "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Buildings\"/></Properties>" +
		buildings + "</SceneNode>" +
		(withCargos
				? "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"CargosNode\"/></Properties></SceneNode>"
				: "") +
		"<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Pedestrians\"/></Properties></SceneNode>"
		"</SceneNode>";
}

// The level scene file of the buildings' nodes, one after the other.
inline std::string scene(std::initializer_list<std::string> buildings)
{
	std::string all;
	for (const std::string& b : buildings)
		all += b;
	// The nodes keep the order of the arguments, and an empty list gives a level with an empty
	// Buildings node. CargosNode is always present here; a scene without it has to come from
	// levelScene with false.
	return levelScene(all);
}

// The player's upgrades: every feature allowed unless listed as forbidden; modifier blocks as given.
class CTestUpgradeEffects : public IGLevelUpgradeEffects
{
public:
	// Returns the member itself and not a copy, so a block pushed after the level got these
	// effects is seen at the next call. The array holds plain pointers and takes no references:
	// whoever adds a list must keep it alive for as long as the level may read it.
	const fw::core::array<const GLevelModifierList*>& getModifierBlocks() const override { return blocks; }
	bool isBuildingFeatureAllowed(fw::s32, fw::s32 featureIndex) const override
	{
		// Feature 0 is allowed whatever the flag says. Setting allowOthers to false forbids index
		// 1 and above for every building type, since the first argument is ignored; for the
		// factory that leaves BoostIncome and blocks BoostServeArea.
		return featureIndex == 0 || allowOthers;
	}
	fw::core::array<const GLevelModifierList*> blocks;
	bool allowOthers = true;
};

// In place of the gameplay screen: writes down the game messages that reach it.
class CMessageRecorder : public fw::BaseNode
{
public:
	CMessageRecorder() : fw::BaseNode(fw::ContentReference(), nullptr, nullptr)
	{
		setEventMask(fw::EVENT_CATEGORY_GAME_MESSAGE);
	}
	// Each event becomes one line that starts with its type number. A change of selection adds the
	// new and the previous building's names, with "-" for none, so selecting H1 when nothing was
	// selected ends the line in "H1 -".
	bool onEvent(fw::CEvent* event) override
	{
		std::string line = std::to_string(event->getTypeId());
		if (event->getTypeId() == GAME_MESSAGE_BUILDING_SELECTION_CHANGED)
		{
			// The type number checked above is what makes this static cast valid. The names are
			// copied into the line at once, so the log keeps no pointer to a building that may be
			// gone when a test reads it.
			GBuildingSelectionChangedMessage* change = static_cast<GBuildingSelectionChangedMessage*>(event);
			line += std::string(" ") + (change->building ? change->building->getName().c_str() : "-") + " " +
				(change->previousBuilding ? change->previousBuilding->getName().c_str() : "-");
		}
		// Other messages consist of the bare number, and LevelScenario relies on that when it
		// counts the lines that end in "message 4096".
		log.push_back(line);
		return true;
	}
	std::vector<std::string> take()
	{
		std::vector<std::string> out;
		// The swap hands over the lines and leaves the log empty, so a second call straight after
		// returns nothing and no message is reported twice.
		out.swap(log);
		return out;
	}
	std::vector<std::string> log;
};

// Every cue the level and its buildings play, registered once with scripted sounds that write
// "<cue>:play" into one trace.
inline std::vector<std::string>& soundTrace()
{
	// Created at the first call and, as a static of an inline function, one object shared by all
	// test files of the program. The scripted sounds are given its address, so the vector has to
	// stay in place for them; only its contents are cleared.
	static std::vector<std::string> trace;
	return trace;
}

inline void registerLevelCues(fw::CSoundManager* sounds)
{
	// HotelIdle is the cue that Hotel1 names in BUILDINGS. A cue that a changed fixture newly
	// refers to has to be added to this list, or its plays will not reach the trace.
	for (const char* name : {"Income", "MaterialsDelivered", "WorkersTrained", "Broken", "Dirty", "MoneyLetter",
			 "ObjFound", "Rain", "Bought", "Sold", "ForSale", "BuyRequest", "TimedActionEnd", "HotelIdle", "Building",
			 "Upgrading", "Destroying", "CleaningDecoration", "FeatureFactory"})
	{
		// The sound manager belongs to the device and stays when a rig goes, so from the second
		// rig on the cues are already there. Without this check each rig would register them
		// again.
		if (sounds->findCue(id(name)))
			continue;
		const fw::CRefHolder<fw::CSoundCue> cue = fw::adoptRef(new fw::CSoundCue(id(name)));
		// The holder around the new sound ends with this statement, so the cue must have its own
		// reference by then. In the same way the manager has to hold the cue itself, because the
		// local holder goes at the end of the round. The name passed here is the part before
		// ":play" that plays() returns.
		cue->addSound(fw::adoptRef(new fw::soundtest::CScriptedSound(name, &soundTrace())).get());
		sounds->registerCue(cue.get());
	}
}

// Stops every instance and lets the manager drop them, so that no cue counts as playing.
inline void silence(fw::CSoundManager* sounds)
{
	sounds->stopGroup(-1);
	// Stopping alone leaves the instances in the manager until its next update, so one is sent by
	// hand instead of waiting for a frame.
	const fw::CRefHolder<fw::CEventSystemFlowUpdate> update = fw::adoptRef(new fw::CEventSystemFlowUpdate(10));
	sounds->update(update.get());
}

inline fw::CRefHolder<fw::CNodeFactory> makeLevelFactory()
{
	// Takes no factory, so what it sets up is not tied to the one made below, and it runs again
	// for every rig. The node classes, in contrast, have to be registered with each new factory
	// before a scene is loaded through it.
	fw::registerWidgetServices();
	fw::CRefHolder<fw::CNodeFactory> factory = fw::adoptRef(new fw::CNodeFactory);
	registerLevelNodeClasses(*factory);
	// The common template collection holds the balloons and lake waves of the levels too.
	registerMiniGameNodeClasses(*factory);
	return factory;
}

inline fw::CRefHolder<fw::BaseNode> loadScene(fw::CNodeFactory* factory, const std::string& text, const char* name)
{
	const fw::CRefHolder<fw::IXMLReader> reader = readerOver(text);
	// The nodes come from the text alone; the name labels them as a scene file would be labelled.
	// adoptRef takes over the reference that comes with the loaded root, so the caller gets a
	// holder and has nothing to release.
	return fw::adoptRef(fw::loadSceneFile(reader.get(), factory, fw::ContentReference(nullptr, name), name));
}

inline fw::CRefHolder<GBuildingsConfiguration> makeBuildings(const char* text = BUILDINGS)
{
	// Every call parses the text into a new object, so a test can alter its configuration without
	// affecting another rig. Passing a different text replaces the whole set of types, including
	// those the templates above have looks for.
	fw::CRefHolder<GBuildingsConfiguration> buildings = fw::adoptRef(new GBuildingsConfiguration);
	const fw::CRefHolder<fw::IXMLReader> reader = readerOver(text);
	buildings->load(reader.get());
	return buildings;
}

inline fw::CRefHolder<GLevelConfiguration> makeLevelConfiguration(const std::string& text)
{
	fw::CRefHolder<GLevelConfiguration> level = fw::adoptRef(new GLevelConfiguration);
	const fw::CRefHolder<fw::IXMLReader> reader = readerOver(text);
	// The reader is passed on at the start of the text, so finding the Level element is left to
	// read. The modifier list in LevelScenario is treated differently: there the reader is moved
	// to its element first.
	level->read(reader.get());
	return level;
}

// The running fixture level.
class CLevelRig
{
public:
	// With attach false the level is loaded but not entered. A test can then still add modifier
	// blocks or change the effects and call setUpAndEnter itself, as CScenario does. Until that
	// call timers is null and step moves no clock.
	explicit CLevelRig(const std::string& scene, const std::string& configuration = levelXml(""), bool attach = true) :
		factory(makeLevelFactory()),
		recorder(fw::adoptRef(new CMessageRecorder)),
		manager(fw::adoptRef(new fw::SceneManager)),
		buildings(makeBuildings()),
		effects(fw::adoptRef(new CTestUpgradeEffects))
	{
		// The generator is a singleton and keeps its state from one test to the next. Seeding it
		// for every rig makes random events fall on the same ticks whether a test runs alone or
		// after others.
		fw::CRandomGeneratorSingleton::Instance().seed(1234);
		device = fw::CEngineDeviceSingleton::Instance().getDevice();
		sounds = device->getSoundManager();
		registerLevelCues(sounds);
		// Instances left from an earlier test would still count as playing. The trace is cleared
		// after this and not before, so that anything written while the sounds are stopped does
		// not show up in the new test.
		silence(sounds);
		// A static local is initialized once, so the dictionary is loaded by the first rig of the
		// process and later rigs find it in the same device. The variable exists for that effect
		// alone, and the cast to void keeps the compiler from warning that it is unused.
		static const bool words = device->getDictionary()->load(QB_ASSETS_DIR "/strings/Dictionary.xml");
		(void)words;
		soundTrace().clear();
		fw::SServices services = device->getServices();
		// Changes this copy of the services, not the device's own. The level then draws from the
		// same seeded sequence as code that asks the singleton directly, and this has to be in
		// place before the manager receives the services.
		services.random = &fw::CRandomGeneratorSingleton::Instance();
		manager->setServices(services);
		recorder->addChild(manager.get());
		// loadScene returns a temporary holder and nodeCast a plain pointer. The new holder takes
		// its own reference before the temporary drops its one at the end of the statement;
		// keeping the bare pointer instead would leave it dangling. The level below is taken over
		// in the same way.
		templates = fw::CRefHolder<fw::TemplateCollectionNode>(
			fw::nodeCast<fw::TemplateCollectionNode>(loadScene(factory.get(), TEMPLATES, "Templates.oscn").get()));
		manager->setTemplateCollection(templates.get());
		level = fw::CRefHolder<GGameLevelScene>(
			fw::nodeCast<GGameLevelScene>(loadScene(factory.get(), scene, "Level.oscn").get()));
		// An empty text leaves config null, and setUpAndEnter passes that null on, which lets a
		// test run a level that was given no configuration.
		if (!configuration.empty())
			config = makeLevelConfiguration(configuration);
		if (attach)
			setUpAndEnter();
	}
	~CLevelRig()
	{
		// The message pass completes the switch, so the level is left while the manager, the
		// recorder and the rig's other members still exist. Silencing comes after it to catch
		// sounds that leaving the level may start. Last, the manager is taken out of the recorder,
		// undoing the addChild of the constructor.
		manager->setActiveScene(nullptr);
		manager->processMessageQueue();
		silence(sounds);
		recorder->removeChild(manager.get());
	}
	// A copy would share the manager and recorder, and its destructor would take the same scene
	// down a second time.
	CLevelRig(const CLevelRig&) = delete;
	CLevelRig& operator=(const CLevelRig&) = delete;

	// As the gameplay screen sets a level up, then the scene manager's switch.
	void setUpAndEnter()
	{
		// All data is handed over before the level becomes active, because entering it may already
		// read the configurations and the effects. The null paths mean that levels in this rig run
		// without car or pedestrian paths.
		level->setBuildingsConfiguration(buildings.get());
		level->setLevelConfiguration(config.get());
		level->setLevelUpgradeEffects(effects.get());
		level->setLevelPaths(nullptr);
		level->setPaused(false);
		manager->setActiveScene(level.get());
		manager->processMessageQueue();
		// Fetched only after the switch, when the level has been entered. The cast gives the
		// concrete class, whose update step() calls; if the level returns no manager or one of
		// another class, timers stays null.
		timers = dynamic_cast<fw::CTimerManager*>(level->getTimerManager());
	}

	// Steps of ms each on the level's clock, each followed by the message pass.
	void step(fw::u32 ms, fw::u32 steps = 1)
	{
		// The call step(20, 3) makes three updates of 20 ms with a message pass after each, not
		// one update of 60 ms. A message queued in one step is therefore delivered before the
		// clock moves again. Without timers only the passes run.
		for (fw::u32 i = 0; i < steps; ++i)
		{
			if (timers)
				timers->update(ms);
			manager->processMessageQueue();
		}
	}

	GBuildingNode* building(const char* name) const
	{
		// Searches the level's current list and returns the first match, so names within a scene
		// should be unique. An unknown name gives null, which callers that use the result directly
		// have to rule out.
		for (GBuildingNode* b : buildingList())
			if (b->getName() == name)
				return b;
		return nullptr;
	}
	std::vector<GBuildingNode*> buildingList() const
	{
		const fw::core::array<GBuildingNode*>& list = level->getBuildings();
		// Copies the pointers, so a caller can loop over the result while the level changes its
		// own list. It takes no references: a building removed in the meantime may no longer
		// exist.
		return std::vector<GBuildingNode*>(list.const_pointer(), list.const_pointer() + list.size());
	}
	std::vector<std::string> messages()
	{
		// Delivers what is still queued, so messages sent since the last step are included. The
		// pass serves the whole scene manager, so it can also set off reactions in the level and
		// not merely fill the log.
		manager->processMessageQueue();
		return recorder->take();
	}
	// The cues played since the last call.
	static std::vector<std::string> plays()
	{
		std::vector<std::string> out;
		// A line such as "Rain:play" gives "Rain", the five characters of ":play" being cut off.
		// The size test protects the subtraction from wrapping around on short lines and skips a
		// line that has no cue name. Lines with other endings are passed over.
		for (const std::string& line : soundTrace())
			if (line.size() > 5 && line.compare(line.size() - 5, 5, ":play") == 0)
				out.push_back(line.substr(0, line.size() - 5));
		// Clears the lines that were passed over as well, so each call starts from an empty trace.
		// The trace is shared, so this empties it for every user, not for one rig.
		soundTrace().clear();
		return out;
	}

	// Members are destroyed in reverse order of declaration: the level goes first, then the
	// effects and configurations it was given, then the templates and the manager, and the factory
	// last. Keep that in mind when adding or moving one.
	fw::CRefHolder<fw::CNodeFactory> factory;
	fw::CRefHolder<CMessageRecorder> recorder;
	fw::CRefHolder<fw::SceneManager> manager;
	fw::CRefHolder<fw::TemplateCollectionNode> templates;
	fw::CRefHolder<GBuildingsConfiguration> buildings;
	fw::CRefHolder<GLevelConfiguration> config;
	fw::CRefHolder<CTestUpgradeEffects> effects;
	fw::CRefHolder<GGameLevelScene> level;
	// These three are borrowed, not owned. The device comes from its singleton, the sound manager
	// from the device and the timer manager from the level, so timers must not be used once the
	// level is gone.
	fw::CDeviceStub* device = nullptr;
	fw::CSoundManager* sounds = nullptr;
	fw::CTimerManager* timers = nullptr;
};
} // namespace leveltest
