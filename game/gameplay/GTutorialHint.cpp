/*
 * Reads a tutorial's XML into a list of hints and answers questions about a hint by asking its
 * actions. Reading goes down by nesting: readTutorial finds each Hint, readHint takes its
 * attributes and hands its child elements to the rows of HINT_FIELDS, two of which go on into
 * readActions and readArrows. All of them move one shared reader that only goes forward, so
 * attributes have to be taken before the children are read. The questions go through anyAction and
 * collectFromActions, which put one member function to the actions in order.
 */
#include "gameplay/GTutorialHint.h"

#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/IXMLReader.h"
#include "core/TextParsing.h"
#include "level/buildings/GBuildingNode.h"

namespace
{
// Far beyond any tutorial the game ships; a file past them is cut there.
const fw::u32 MAX_HINTS = 4096;
const fw::u32 MAX_ITEMS_PER_HINT = 256;

// The count is the size before the new item is added: with a limit of 256, a count of 255 still
// has room and 256 has none.
bool roomFor(fw::u32 count, fw::u32 limit, const char* what)
{
	if (count < limit)
		return true;
	if (count == limit)
		fw::logFormat(fw::LOG_WARNING, "Tutorial file holds more than %u %s; the rest is skipped", limit, what);
	return false;
}

bool isElement(fw::IXMLReader* reader, const wchar_t* name)
{
	return reader->getNodeType() == fw::XML_NODE_ELEMENT && reader->getNodeName() == name;
}

bool isElementEnd(fw::IXMLReader* reader, const wchar_t* name)
{
	return reader->getNodeType() == fw::XML_NODE_ELEMENT_END && reader->getNodeName() == name;
}

// Reads the children of the element the reader stands on, up to its end tag or the end of the
// file, giving each element to visit. A self-closing element has no children: it ends at once.
template <class Visit>
void readChildren(fw::IXMLReader* reader, const wchar_t* name, Visit visit)
{
	// Without this the loop would look for an end tag that never comes and swallow the siblings
	// that follow.
	if (reader->isEmptyElement())
		return;
	while (reader->read())
	{
		// The end is known by name alone, with no count of depth, so an element read this way must
		// not hold another of its own name.
		if (isElementEnd(reader, name))
			return;
		// Deeper descendants reach visit too, unless an earlier visit has already read past them;
		// visit therefore has to check the name itself.
		if (reader->getNodeType() == fw::XML_NODE_ELEMENT)
			visit();
	}
}

// Only the exact lower-case word counts: "True" or "1" reads as false.
bool isTrue(fw::IXMLReader* reader, const wchar_t* attribute)
{
	return reader->getAttributeValue(attribute) == L"true";
}

fw::core::vector3df readVector(fw::IXMLReader* reader, const wchar_t* attribute)
{
	return fw::parseVector3d(reader->getAttributeValue(attribute));
}

typedef void (*HintFieldReader)(GTutorialHint* hint, fw::IXMLReader* reader);

struct SHintField
{
	const wchar_t* element;
	HintFieldReader read;
};

// One row for each child element of a Hint. Names are unique, so the order of rows is free, and an
// element with no row is passed over.
const SHintField HINT_FIELDS[] = {
	{L"Position", [](GTutorialHint* hint, fw::IXMLReader* reader) { hint->Position = readVector(reader, L"Value"); }},
	{L"TextBgType",
		[](GTutorialHint* hint, fw::IXMLReader* reader)
		{ hint->TextBgType = reader->getAttributeValueAsInt(L"Value", 0); }},
	{L"TextPosition",
		[](GTutorialHint* hint, fw::IXMLReader* reader) { hint->TextPosition = readVector(reader, L"Value"); }},
	{L"Text", [](GTutorialHint* hint, fw::IXMLReader* reader) { hint->Text = reader->getAttributeValue(L"Value"); }},
	{L"PageShownText",
		[](GTutorialHint* hint, fw::IXMLReader* reader)
		{
			hint->PageShownText = reader->getAttributeValue(L"Value");
			const fw::core::stringw control = reader->getAttributeValue(L"Control");
			hint->PageShownControl = control.empty() ? -1 : fw::nameId(fw::core::stringc(control).c_str());
		}},
	{L"WayBackText",
		[](GTutorialHint* hint, fw::IXMLReader* reader) { hint->WayBackText = reader->getAttributeValue(L"Value"); }},
	{L"ImageFilename",
		[](GTutorialHint* hint, fw::IXMLReader* reader)
		{ hint->ImageFilename = fw::core::stringc(reader->getAttributeValue(L"Value")); }},
	{L"Actions", &readActions},
	{L"Arrows", &readArrows},
};
} // namespace

// False for a hint without actions, so such a hint waits for nothing and leavesLevelRunning is
// true for it.
bool GTutorialHint::anyAction(bool (GTutorialAction::*question)() const) const
{
	for (fw::u32 i = 0; i < Actions.size(); ++i)
		if ((Actions[i].get()->*question)())
			return true;
	return false;
}

bool GTutorialHint::leavesLevelRunning() const
{
	return !anyAction(&GTutorialAction::pausesLevel);
}

bool GTutorialHint::tellsOfAlertOn(const GBuildingNode* building) const
{
	// A null building is judged as one that shows no alert.
	const fw::s32 alert = building ? building->getAlert() : GBuildingNode::ALERT_NONE;
	return (TellsOfBreakdowns && alert == GBuildingNode::ALERT_BROKEN) ||
		(TellsOfRequests && GBuildingNode::isRequest(alert));
}

bool GTutorialHint::waitsForPress() const
{
	return anyAction(&GTutorialAction::waitsForPress);
}

bool GTutorialHint::waitsForControl() const
{
	return anyAction(&GTutorialAction::waitsForControl);
}

bool GTutorialHint::waitsForConstruction() const
{
	return anyAction(&GTutorialAction::waitsForConstruction);
}

std::vector<std::pair<fw::s32, fw::s32>> GTutorialHint::getTargets() const
{
	std::vector<std::pair<fw::s32, fw::s32>> targets;
	for (fw::u32 i = 0; i < Actions.size(); ++i)
	{
		// A fresh array for each action, so that names are paired with their own action's item:
		// names 7 and 9 with item 2 give (7, 2) and (9, 2).
		fw::core::array<fw::s32> names;
		Actions[i]->collectTargets(names);
		for (fw::u32 k = 0; k < names.size(); ++k)
			targets.emplace_back(names[k], Actions[i]->getTargetItem());
	}
	return targets;
}

fw::core::array<fw::s32> GTutorialHint::collectFromActions(
	void (GTutorialAction::*collect)(fw::core::array<fw::s32>&) const) const
{
	// All actions share this array, so a collector must append to it; one that cleared it would
	// lose the names of the actions before it.
	fw::core::array<fw::s32> names;
	for (fw::u32 i = 0; i < Actions.size(); ++i)
		(Actions[i].get()->*collect)(names);
	return names;
}

fw::core::array<fw::s32> GTutorialHint::getBuildingTypes() const
{
	return collectFromActions(&GTutorialAction::collectBuildingTypes);
}

fw::core::array<fw::s32> GTutorialHint::getAwaitedTypes() const
{
	return collectFromActions(&GTutorialAction::collectAwaitedTypes);
}

void GTutorialHint::begin(fw::CEventReceiver* levelReceiver)
{
	// The size is asked anew on each pass, which keeps the index in range if the list shrinks
	// during a begin.
	for (fw::u32 i = 0; i < Actions.size(); ++i)
	{
		// An action's request may reach a listener that changes the hint's list.
		const fw::CRefHolder<GTutorialAction> action = Actions[i];
		action->begin(levelReceiver);
	}
}

bool readTutorial(GTutorialHintList* list, fw::IXMLReader* reader)
{
	if (!list)
		return false;
	// Cleared before the reader is checked: a null reader leaves an empty list, not the old hints.
	list->Hints.clear();
	if (!reader)
		return false;
	while (reader->read())
	{
		if (isElement(reader, L"Hint"))
		{
			fw::CRefHolder<GTutorialHint> hint = fw::adoptRef(new GTutorialHint);
			// Read even when there is no room to keep it, which takes the reader past the hint's
			// children.
			readHint(hint.get(), reader);
			if (roomFor(list->Hints.size(), MAX_HINTS, "hints"))
				list->Hints.push_back(hint);
		}
		else if (isElementEnd(reader, L"Tutorial"))
			return true;
	}
	return false;
}

void readHint(GTutorialHint* hint, fw::IXMLReader* reader)
{
	hint->Tip = isTrue(reader, L"Tip");
	hint->MessageBox = isTrue(reader, L"MessageBox");
	hint->Linnet = isTrue(reader, L"Linnet");
	hint->About = parseNameList(reader->getAttributeValue(L"About"));
	hint->FollowsPrevious = isTrue(reader, L"FollowsPrevious");
	hint->TellsOfBreakdowns = isTrue(reader, L"TellsOfBreakdowns");
	hint->TellsOfRequests = isTrue(reader, L"TellsOfRequests");
	readChildren(reader, L"Hint",
		[&]()
		{
			for (const SHintField& field : HINT_FIELDS)
				if (reader->getNodeName() == field.element)
				{
					field.read(hint, reader);
					// The row may have moved the reader, as readActions does to the Actions end
					// tag, so the remaining rows must not be compared with its node.
					return;
				}
		});
}

void readActions(GTutorialHint* hint, fw::IXMLReader* reader)
{
	readChildren(reader, L"Actions",
		[&]()
		{
			// The name is tested first, so that a foreign element never sets off the warning about
			// room.
			if (reader->getNodeName() != L"Action" ||
				!roomFor(hint->Actions.size(), MAX_ITEMS_PER_HINT, "actions in a hint"))
				return;
			fw::CRefHolder<GTutorialAction> action = createTutorialAction(reader->getAttributeValue(L"Type"));
			if (!action)
				return;
			action->read(reader);
			// Appended, so a second Actions element in the same hint adds to the first, while a
			// repeated Text replaces the earlier one.
			hint->Actions.push_back(action);
		});
}

void readArrows(GTutorialHint* hint, fw::IXMLReader* reader)
{
	readChildren(reader, L"Arrows",
		[&]()
		{
			if (reader->getNodeName() != L"Arrow" ||
				!roomFor(hint->Arrows.size(), MAX_ITEMS_PER_HINT, "arrows in a hint"))
				return;
			GTutorialArrow arrow;
			arrow.Position = readVector(reader, L"Position");
			arrow.Rotation = fw::core::vector3df(0.f, 0.f, reader->getAttributeValueAsFloat(L"Rotation", 0.f));
			hint->Arrows.push_back(arrow);
		});
}
