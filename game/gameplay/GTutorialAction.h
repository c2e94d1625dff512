#pragma once

// What a tutorial hint waits for, or asks the level for, while it is shown. The controller updates
// each action every frame and offers it the presses and messages of the scene first; a true answer
// keeps the event from the scene.

#include "core/CEventReceiver.h"
#include "core/CRefHolder.h"

namespace fw
{
class BaseNode;
class CEventNodePressed;
class CEventListItemPressed;
class CEventListItemHovered;
class IXMLReader;
} // namespace fw

class GBuildingNode;
class GConstructionDoneMessage;
class IGBuildingSite;
class GDirtyBuildingRequestMessage;
class GLetterRequestMessage;
class GGameMessage;

class GTutorialAction : public fw::CEventReceiver
{
public:
	// Remembers the level receiver where the action needs it; may be null.
	virtual void begin(fw::CEventReceiver* levelReceiver);
	virtual void update(fw::u32 ms);
	virtual bool isComplete() const = 0;
	virtual void end();
	// Reads the attributes of the Action element the reader stands on; never moves the reader.
	virtual void read(fw::IXMLReader* reader) = 0;

	// Whether the last event was held back (the controller then plays the miss sound once per
	// press); clears the mark.
	bool takeHeldBack();
	// Whether the action holds the level still while its hint shows.
	virtual bool pausesLevel() const { return false; }
	// Adds the names of the nodes a press of which the action waits for (controls, a list).
	virtual void collectTargets(fw::core::array<fw::s32>&) const {}
	// Whether the action waits for a press and holds back the presses that are not it.
	virtual bool waitsForPress() const { return false; }
	// Whether the presses the action waits for are of a page's controls: a request or a breakdown
	// hides or disables those until it is answered, so the answer stays in reach.
	virtual bool waitsForControl() const { return false; }
	// Whether a press of the node, landing now, is one the action holds back; it counts nothing.
	virtual bool holdsBackPressOf(const fw::BaseNode*) const { return false; }
	// The item of the target list a press of which the action waits for; -1 for no list's.
	virtual fw::s32 getTargetItem() const { return -1; }
	// Adds the building types a press of which the action waits for.
	virtual void collectBuildingTypes(fw::core::array<fw::s32>&) const {}
	// Whether the action waits for a work on a building of the player's to finish.
	virtual bool waitsForConstruction() const { return false; }
	// Adds the building types a work of which the action waits to finish.
	virtual void collectAwaitedTypes(fw::core::array<fw::s32>&) const {}
	// Whether the action waits for something on the street (dirt, a letter) that the hint after it tells
	// of; and whether that shows now.
	virtual bool waitsForSubject() const { return false; }
	virtual bool subjectShows() const { return false; }
	// The building of the player's that shows the subject, which the tip points at; null where the
	// subject is on none of them, or gone.
	virtual GBuildingNode* getSubjectBuilding() const { return nullptr; }
	// Makes the action wait again, as it did when first read: the tutorial leads back to its hint.
	virtual void rearm() {}

protected:
	// Marks the event held back and consumes it.
	bool holdBack();

private:
	bool m_heldBack = false;
};

// Whether the building waits for something the player can do there: a building of theirs with a
// breakdown, dirt, a ruin to restore or guests waiting, a money letter, or an offer whose countdown
// runs (someone else's building for sale, a buyer's bid for one of theirs).
bool awaitsPlayersAnswer(const GBuildingNode* building);
// Whether the event is a press that answers such a building: of the building itself, or of the
// answer on its page (Repair, Clean, Serve or Restore, Buy, or the bid's Accept and Decline) while
// the site's selected building is one that waits. Without a site a page's answer is taken on its
// name alone.
bool isAnswerToAlert(fw::CEvent* event, const IGBuildingSite* site);
// Whether the node is the button on a building's page that answers its alert or request (Repair,
// Clean, Serve or Restore).
bool isAlertAnswerButton(const fw::BaseNode* node);
// Those, and the buttons that answer an offer: Buy, and a bid's Accept and Decline.
bool isPageAnswerButtonNode(const fw::BaseNode* node);

// The action of the Type text; null for a text that names none.
fw::CRefHolder<GTutorialAction> createTutorialAction(const fw::core::stringw& type);

// ";"-separated names, trimmed, empty ones dropped, interned.
fw::core::array<fw::s32> parseNameList(const fw::core::stringw& text);

class GTimedAction : public GTutorialAction
{
public:
	void update(fw::u32 ms) override;
	bool isComplete() const override { return m_remaining <= 0; }
	void read(fw::IXMLReader* reader) override;
	void rearm() override { m_remaining = m_time; }

private:
	fw::s64 m_time = 0;
	fw::s64 m_remaining = 0;
};

// The base of the actions that complete by a flag that is never cleared.
class GFlagAction : public GTutorialAction
{
public:
	bool isComplete() const override { return m_complete; }
	void read(fw::IXMLReader*) override {}
	void rearm() override { m_complete = false; }

protected:
	bool m_complete = false;
};

class GMouseClickAction : public GFlagAction
{
public:
	FW_RECEIVER_EVENT_MAP
	bool waitsForPress() const override { return true; }
	bool holdsBackPressOf(const fw::BaseNode* node) const override;

private:
	bool onNodePressed(fw::CEventNodePressed* event);
	bool onListItemPressed(fw::CEventListItemPressed* event);
};

class GBuildingPressAction : public GFlagAction
{
public:
	FW_RECEIVER_EVENT_MAP
	void read(fw::IXMLReader* reader) override;
	bool waitsForPress() const override { return true; }
	bool holdsBackPressOf(const fw::BaseNode* node) const override;
	void collectBuildingTypes(fw::core::array<fw::s32>& types) const override;

private:
	bool onNodePressed(fw::CEventNodePressed* event);
	bool onListItemPressed(fw::CEventListItemPressed* event);
	fw::core::array<fw::s32> m_buildingTypes;
};

class GControlPressAction : public GFlagAction
{
public:
	FW_RECEIVER_EVENT_MAP
	void read(fw::IXMLReader* reader) override;
	void collectTargets(fw::core::array<fw::s32>& names) const override;
	bool waitsForPress() const override { return true; }
	bool waitsForControl() const override { return true; }
	bool holdsBackPressOf(const fw::BaseNode* node) const override;

private:
	bool onNodePressed(fw::CEventNodePressed* event);
	bool onListItemPressed(fw::CEventListItemPressed* event);
	fw::core::array<fw::s32> m_controls;
};

// The base of the two list actions: List and Indices.
class GListItemAction : public GFlagAction
{
public:
	void read(fw::IXMLReader* reader) override;
	void collectTargets(fw::core::array<fw::s32>& names) const override;
	fw::s32 getTargetItem() const override { return m_indices.empty() ? -1 : m_indices[0]; }

protected:
	bool matches(fw::BaseNode* list, fw::s32 item) const;

private:
	fw::s32 m_list = -1;
	fw::core::array<fw::s32> m_indices;
};

class GListItemPressAction : public GListItemAction
{
public:
	FW_RECEIVER_EVENT_MAP
	bool waitsForPress() const override { return true; }
	bool holdsBackPressOf(const fw::BaseNode* node) const override;

private:
	bool onListItemPressed(fw::CEventListItemPressed* event);
	bool onNodePressed(fw::CEventNodePressed* event);
};

class GListItemHoveredAction : public GListItemAction
{
public:
	FW_RECEIVER_EVENT_MAP

private:
	bool onListItemHovered(fw::CEventListItemHovered* event);
};

// The base of the actions that wait for a building of a listed type to be built.
class GBuildingTypesAction : public GFlagAction
{
protected:
	bool onConstructionDone(GConstructionDoneMessage* message);
	fw::core::array<fw::s32> m_buildingTypes;
};

class GBuildingCompletedAction : public GBuildingTypesAction
{
public:
	FW_RECEIVER_EVENT_MAP
	void read(fw::IXMLReader* reader) override;
	bool waitsForConstruction() const override { return true; }
	void collectAwaitedTypes(fw::core::array<fw::s32>& types) const override;
	bool holdsBackPressOf(const fw::BaseNode* node) const override;
	void begin(fw::CEventReceiver* levelReceiver) override;

private:
	bool onNodePressed(fw::CEventNodePressed* event);
	// Ends the wait only once no construction of the kinds is still going up: one the player ordered
	// before the tutorial asked may finish first, and the box speaks of the one it asked for.
	bool onConstructionDone(GConstructionDoneMessage* message);

	const IGBuildingSite* m_site = nullptr;
};

class GBuildingCompletedOrExistAction : public GBuildingTypesAction
{
public:
	FW_RECEIVER_EVENT_MAP
	void read(fw::IXMLReader* reader) override;
	void begin(fw::CEventReceiver* levelReceiver) override;
	void update(fw::u32 ms) override;

private:
	fw::CEventReceiver* m_level = nullptr;
};

// Completes when something the hint after it tells of shows on a building of the player's (see
// GWaitDirtyAction, GWaitLetterAction), whether it came before the action began or after.
class GWaitSubjectAction : public GFlagAction
{
public:
	void begin(fw::CEventReceiver* levelReceiver) override;
	void update(fw::u32 ms) override;
	bool waitsForSubject() const override { return true; }
	bool subjectShows() const override { return getSubjectBuilding() != nullptr; }
	// The first building of the level that shows it.
	GBuildingNode* getSubjectBuilding() const override;

protected:
	// Whether the building shows the subject.
	virtual bool shows(const IGBuildingSite& site, const GBuildingNode& building) const = 0;

private:
	const IGBuildingSite* m_site = nullptr;
};

// Completes when a building of the player's is dirty, and no cleaning has begun on it: the tip that
// follows tells of the dirt the player sees. The level's request for dirt is no dirt yet.
class GWaitDirtyAction : public GWaitSubjectAction
{
protected:
	bool shows(const IGBuildingSite& site, const GBuildingNode& building) const override;
};

// Completes when a money letter waits on the street at a building; not on the level's request for one,
// which makes no letter while none of the player's hotels works.
class GWaitLetterAction : public GWaitSubjectAction
{
protected:
	bool shows(const IGBuildingSite& site, const GBuildingNode& building) const override;
};

class GGeneratePauseRequestAction : public GTutorialAction
{
public:
	void begin(fw::CEventReceiver* levelReceiver) override;
	void end() override;
	bool isComplete() const override { return false; }
	void read(fw::IXMLReader*) override {}
	bool pausesLevel() const override { return true; }

private:
	fw::CEventReceiver* m_level = nullptr;
};

// Asks the level for a random event once per showing of its hint, and is complete at once.
class GGenerateRequestAction : public GTutorialAction
{
public:
	void begin(fw::CEventReceiver* levelReceiver) override;
	void update(fw::u32 ms) override;
	bool isComplete() const override { return true; }
	void read(fw::IXMLReader* reader) override;

protected:
	virtual GGameMessage* makeRequest() const = 0;
	fw::core::array<fw::s32> m_buildingTypes;
	fw::core::array<fw::s32> m_placeNames;

private:
	fw::CEventReceiver* m_level = nullptr;
	bool m_sent = false;
};

class GGenerateSellBuildingRequestAction : public GGenerateRequestAction
{
protected:
	GGameMessage* makeRequest() const override;
};

class GGenerateBrokenBuildingRequestAction : public GGenerateRequestAction
{
protected:
	GGameMessage* makeRequest() const override;
};

class GGenerateDirtyBuildingRequestAction : public GGenerateRequestAction
{
protected:
	GGameMessage* makeRequest() const override;
};

class GGenerateLetterRequestAction : public GGenerateRequestAction
{
protected:
	GGameMessage* makeRequest() const override;
};
