#pragma once

// What the tutorial's way reads of the screen it runs over and of the way so far: the scene's nodes,
// the level, the pages that belong to the level, the building whose page an earlier hint led to and
// the controls pressed there since, the buildings as they stood at the start, and what the hint's
// arrows were resolved to point at. The tutorial controller implements it.

#include "core/CRefHolder.h"
#include "gameplay/GTutorialHint.h"

#include <utility>
#include <vector2d.h>
#include <vector>

namespace fw
{
class BaseNode;
class CEvent;
} // namespace fw

class GBuildingNode;
class GTutorialAction;
class IGBuildingSite;

// Where an arrow stood on a node, as fractions of the node's drawn area, and how it was turned.
struct STutorialSpot
{
	fw::core::vector2df spot;
	fw::core::vector3df rotation;
};

// One step of the way back: the control pressed, and where the arrows of the hint its press ended
// stood on it.
struct STutorialWayStep
{
	fw::s32 nameId = -1;
	std::vector<STutorialSpot> spots;
};

// The building whose press ended an earlier hint, whose page later hints are about, and the way back
// to their targets from it. No building while the hints are about no page.
struct STutorialPage
{
	fw::CRefHolder<fw::BaseNode> building;
	// How the building stood when the way led to it.
	bool owned = false;
	bool wasPlace = false;
	// Where the arrows of the hint its press ended stood on it.
	std::vector<STutorialSpot> spots;
	// The controls later hints had pressed on its page, in order.
	std::vector<STutorialWayStep> wayBack;
	// The building types the hint that chose it asks to click: another of them may be chosen in its
	// place. Empty where no hint chose it so.
	fw::core::array<fw::s32> chooserTypes;
};

// A building as it stood when the tutorial started.
struct STutorialStartLook
{
	fw::CRefHolder<fw::BaseNode> building;
	bool emptyPlace = false;
	bool owned = false;
	fw::s32 type = -1;
};

// What a press of one of the screen's controls brings where the screen shows it: the page it opens
// (a build list over a place's kinds), or a construction it starts on the selected building (an
// upgrade). A hint that asks for the press goes on once that shows.
struct STutorialPressResult
{
	fw::s32 nameId = -1;
	const fw::BaseNode* page = nullptr;
	bool startsConstruction = false;
};

// One of the screen's controls of a kind a box asks the player to press any one of (the shop's tiles the
// chosen street needs), and whether it is still to press: an arrow at one pressed since moves to one
// still to press.
struct STutorialChoice
{
	fw::BaseNode* control = nullptr;
	bool open = false;
};

// Where one of the hint's arrows points, resolved when the hint begins or when the page it is about
// first shows: a building of the level, a control by its name, or a list's item (whose element is
// found afresh, as pages come and go). None of them for an arrow at nothing the tutorial knows.
struct STutorialAnchor
{
	GTutorialArrow file;
	// The building it points at now, and the one it was resolved to, which the file's arrow stands on.
	fw::CRefHolder<fw::BaseNode> building;
	fw::CRefHolder<fw::BaseNode> fileBuilding;
	fw::s32 nameId = -1;
	fw::s32 listId = -1;
	fw::s32 item = -1;
	// For an arrow resolved to none of those: the control that lay nearest its tip then, within its
	// reach, which a press on the arrow means (a map's stop, a button beside the tip). The arrow stands
	// where the file put it all the same.
	fw::CRefHolder<fw::BaseNode> nearTip;

	bool isResolved() const { return building || nameId != -1 || listId != -1; }
};

// The tutorial's box as a press meets it now: its own buttons while it shows (null while it does not),
// whether a press begun now is too soon after it came up (its guard), and whether Enter is its OK (a
// message box that shows its OK on the scene on top).
struct STutorialBox
{
	const fw::BaseNode* skip = nullptr;
	const fw::BaseNode* confirm = nullptr;
	bool early = false;
	bool enterConfirms = false;
};

class IGTutorialScreen
{
public:
	// The scene the hints' targets stand in; null where the tutorial runs over none.
	virtual fw::BaseNode* getRoot() const = 0;
	// The level as its buildings see it; null in scenes without a level.
	virtual const IGBuildingSite* getSite() const = 0;
	// The tab pages that belong to the level rather than to a building (materials, workers, goals).
	virtual const fw::core::array<const fw::BaseNode*>& getLevelPages() const = 0;
	virtual const std::vector<STutorialPressResult>& getPressResults() const = 0;
	virtual const std::vector<STutorialChoice>& getChoices() const = 0;
	virtual const std::vector<STutorialStartLook>& getStartLooks() const = 0;
	virtual const STutorialPage& getPage() const = 0;
	// The last hint went on because its request could no longer be met.
	virtual bool isAfterLost() const = 0;
	// The action of the last hint ended that waited for something on the street (dirt, a letter),
	// which the tip after it tells of; null when it waited for none.
	virtual const GTutorialAction* getSubject() const = 0;
	// The shown tip has pointed at a building of the player's that showed what it tells of.
	virtual bool hasShownTipSubject() const = 0;
	// The shown hint's arrows, in the file's order.
	virtual const std::vector<STutorialAnchor>& getAnchors() const = 0;
	// Each arrow drawn now, the hint's and the way's, with the node it points at (null for none).
	virtual std::vector<std::pair<const fw::BaseNode*, fw::BaseNode*>> getShownArrows() const = 0;
	// A press was held back with the miss sound: it is marked where the box and its arrows show, for a
	// player who hears nothing, and the scene lets go of what the press's hover showed.
	virtual void markHeldBack(fw::CEvent* press) const = 0;
	// The box the hints show in; a screen without one has none to press.
	virtual STutorialBox getBox() const { return STutorialBox(); }

	// The building whose page the panel shows; null when none is.
	GBuildingNode* getSelectedBuilding() const;
	// The page the hints are about is the one shown: its building is the selected one, or there is none.
	bool isPageShown() const;
	// Whether the node stands on a tab page that belongs to a building.
	bool isOnBuildingPage(const fw::BaseNode* node) const;
	// A node on one of the level's own pages, or the tab button that shows one.
	bool isOnLevelPage(const fw::BaseNode* node) const;
	// Whether one of the level's own pages shows (the panel then shows no building's page).
	bool isLevelPageShown() const;
	// The node shows, and on a building's page only where the page is the one the hints are about.
	bool isShownFor(const fw::BaseNode* node, bool pageShown) const;
	// A control of the name that shows, on a building's page only where the page is the hints'.
	fw::BaseNode* findShown(fw::s32 nameId) const;
	// How the building stood when the tutorial started; null for one the tutorial did not see.
	const STutorialStartLook* startLookOf(const fw::BaseNode* building) const;

protected:
	~IGTutorialScreen() = default;
};
