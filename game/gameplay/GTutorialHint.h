#pragma once

// A tutorial file's hints: where the window stands, what it says, where arrows point and what the
// hint waits for. Read from the framework's XML reader.

#include "core/CRefHolder.h"
#include "gameplay/GTutorialAction.h"

#include <utility>
#include <vector3d.h>
#include <vector>

namespace fw
{
class IXMLReader;
}

struct GTutorialArrow
{
	fw::core::vector3df Position;
	// (0, 0, degrees about the screen's z axis).
	fw::core::vector3df Rotation;
};

class GTutorialHint : public virtual fw::IReferenceCounted
{
public:
	// Every action, in file order.
	void begin(fw::CEventReceiver* levelReceiver);
	// No action of the hint holds the level still: its clock runs while the hint shows.
	bool leavesLevelRunning() const;
	// An action waits for a press and holds back the presses that are not it.
	bool waitsForPress() const;
	// An action waits for a press of a page's control.
	bool waitsForControl() const;
	// An action waits for a work on a building of the player's to finish.
	bool waitsForConstruction() const;
	// The tip tells of what the street brings at random (breakdowns, guests' requests), and the building
	// shows it: its alert waits for the player's answer.
	bool tellsOfAlertOn(const GBuildingNode* building) const;
	bool tellsOfAlerts() const { return TellsOfBreakdowns || TellsOfRequests; }
	// The names of the nodes a press of which the hint waits for, each with the item of a list's (-1
	// for other nodes).
	std::vector<std::pair<fw::s32, fw::s32>> getTargets() const;
	// The building types a press of which the hint waits for.
	fw::core::array<fw::s32> getBuildingTypes() const;
	// The building types a work of which the hint waits to finish.
	fw::core::array<fw::s32> getAwaitedTypes() const;

	bool Tip = false;
	bool MessageBox = false;
	bool Linnet = false;
	// The building types the hint tells of: it shows only while the player has a building of one of
	// them, and is passed over otherwise. Empty for a hint about no building.
	fw::core::array<fw::s32> About;
	// The hint tells of what the hint before it brought: when that one went on without it (its request
	// could no longer be met), this one is passed over too.
	bool FollowsPrevious = false;
	// The tip tells of breakdowns, or of guests who wait for a service, which come at random and are
	// waited for by no action: while a building of the player's shows one, the tip points at it, and it
	// ends once the player has answered each it pointed at.
	bool TellsOfBreakdowns = false;
	bool TellsOfRequests = false;
	fw::core::stringw Text;
	// What the box says in the text's place while the page of a building of the player's it tells of
	// (About, or a tip's building) shows already: a box never asks the player to open what is open.
	// Empty for none. On a tip, the control of that page it asks to press (its Control, -1 for none):
	// the text stands while the control shows, and the arrow points at it.
	fw::core::stringw PageShownText;
	fw::s32 PageShownControl = -1;
	// What the box says in place of the way-back line, the hint's own words with the way back in them:
	// a tip first met while another page stands in its building's panel's place would otherwise never say
	// what it tells of. Empty for the way-back line alone.
	fw::core::stringw WayBackText;
	fw::core::stringc ImageFilename;
	fw::core::vector3df Position = fw::core::vector3df(570.f, 516.f, 0.f);
	fw::s32 TextBgType = 0;
	fw::core::vector3df TextPosition = fw::core::vector3df(-35.f, -11.f, 1.f);
	fw::core::array<GTutorialArrow> Arrows;
	fw::core::array<fw::CRefHolder<GTutorialAction>> Actions;

private:
	bool anyAction(bool (GTutorialAction::*question)() const) const;
	fw::core::array<fw::s32> collectFromActions(
		void (GTutorialAction::*collect)(fw::core::array<fw::s32>&) const) const;
};

class GTutorialHintList : public virtual fw::IReferenceCounted
{
public:
	fw::core::array<fw::CRefHolder<GTutorialHint>> Hints;
};

// Replaces the list's hints by those of the file; false when the Tutorial end tag is missing (the
// hints read so far stay).
bool readTutorial(GTutorialHintList* list, fw::IXMLReader* reader);
// The reader stands on a Hint element; reads up to its end.
void readHint(GTutorialHint* hint, fw::IXMLReader* reader);
void readActions(GTutorialHint* hint, fw::IXMLReader* reader);
void readArrows(GTutorialHint* hint, fw::IXMLReader* reader);
