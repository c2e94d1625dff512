/*
 * Shows a window of an item array through a fixed set of elements cloned from one template node.
 * Instantiating the template finds the model, buttons and slider, indexes the model's text and
 * image children, clones the grid and binds items to the clones from m_topItem on. Scrolling
 * changes m_topItem and rebinds the same clones, so an element stands for a different item each
 * time; itemToElement and wrapIndex convert between the two. Setters for a single item just store,
 * and show at the next updateElements. Selection, presses, checks and hovers are queued for the
 * parent.
 */
#include "widgets/ListNode.h"

#include "core/CEventInput.h"
#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/KeyCodes.h"
#include "core/NodeCasts.h"
#include "core/PropertyAccessors.h"
#include "core/StateItem.h"
#include "widgets/CEventList.h"
#include "widgets/CEventValueChanged.h"
#include "widgets/CheckBoxNode.h"
#include "widgets/SliderNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TextNode.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace fw
{
namespace
{
// The line a slider's value may name: far beyond any list, still an s32.
const s32 MAX_LINE = 1 << 30;

// Ids of the child names that instantiateTemplate, indexTemplateChildren and the handlers look
// for, interned once.
struct SListNames
{
	s32 element, prevButton, nextButton, slider, text, image, checkBox, focus;
	SListNames()
	{
		CNameTable& names = CNameTableSingleton::Instance();
		element = names.intern("Element");
		prevButton = names.intern("PrevButton");
		nextButton = names.intern("NextButton");
		slider = names.intern("Slider");
		text = names.intern("Text");
		image = names.intern("Image");
		checkBox = names.intern("CheckBox");
		focus = names.intern("Focus");
	}
};

const SListNames& listNames()
{
	// Allocated and not deleted, so no destructor runs at exit.
	static const SListNames& table = *new SListNames;
	return table;
}

// How many templates fit across a side: at least one, also for a template without size.
s32 fitCount(f32 side, f32 templateSide)
{
	// Written as a negation so that a NaN size also ends here; the same holds for the count below.
	if (!(templateSide > 0.f))
		return 1;
	// A side of 100 with templates of 30 gives 3.33, so 3 fit; a part of an element isn't made.
	const f32 count = side / templateSide;
	if (!(count >= 1.f))
		return 1;
	// Compared as a float before the cast, since casting a float beyond the range of s32 is
	// undefined.
	return count < static_cast<f32>(ListNode::MAX_ELEMENTS) ? static_cast<s32>(count) : ListNode::MAX_ELEMENTS;
}
} // namespace

ListNode::ListNode(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	ControlNode(reference, parent, sceneManager)
{
	setIsFocusOnHover(true);
	// Made once and kept through every change of template; other methods use it without a null
	// check.
	m_elementContainer = adoptRef(new BaseNode(ContentReference(), this, sceneManager));
	m_elementContainer->setTransient(true);
}

ListNode::~ListNode() = default;

// The images are held by reference, so both lists share them after the copy.
void ListNode::copyItems(const ListNode& source)
{
	m_items = source.m_items;
}

const PropertyTable& ListNode::getClassPropertyTable()
{
	// Read after the switches: the orientation builds the elements, and the selection comes before
	// the strings make the items, so that a list read from a file starts at its first item.
	static const PropertyTable& table = makePropertyTable<ListNode>(ControlNode::getClassPropertyTable(),
		{
			makeProperty<&ListNode::setSelectedIndex, &ListNode::getSelectedIndex>("SelectedItem")
				.stored()
				.copiedIn<&ListNode::m_selectedItem>()
				.readLast(),
			makeProperty<&ListNode::setTopItem, &ListNode::getTopItem>("TopItem")
				.stored()
				.copiedIn<&ListNode::m_topItem>()
				.readLast(),
			makeProperty<&ListNode::setCircular, &ListNode::isCircular>("Circular")
				.stored()
				.copiedIn<&ListNode::m_circular>(),
			makeProperty<&ListNode::setOrientation, &ListNode::getOrientation>("Orientation")
				.stored()
				.copiedIn<&ListNode::m_orientation>(),
			makeProperty<&ListNode::setIsSelectWhileListingOn, &ListNode::getIsSelectWhileListingOn>(
				"IsSelectWhileListingOn")
				.stored()
				.copiedIn<&ListNode::m_isSelectWhileListingOn>(),
			makeProperty<&ListNode::setStrings, &ListNode::getStrings>("Strings")
				.stored()
				.copiedBy<&ListNode::copyItems>()
				.readLast(),
		});
	return table;
}

const EventMap& ListNode::getClassEventMap()
{
	static const EventMap& map = *new EventMap(makeEventMap(ControlNode::getClassEventMap(),
		{
			eventMapEntry<&ListNode::onNodePressedPreview>(),
			eventMapEntry<&ListNode::onNodePressed>(),
			eventMapEntry<&ListNode::onNodeHovered>(),
			eventMapEntry<&ListNode::onValueChanged>(),
		}));
	return map;
}

// Takes over the reference of a newly made event and drops it once the event is posted. Callers
// pass the result of new and must not use it afterwards.
void ListNode::postToParent(CEvent* event)
{
	const CRefHolder<CEvent> held = adoptRef(event);
	postEventToParent(ROUTE_SELF_UP, held.get());
}

// ---------------------------------------------------------------------------------------------
// Items

void ListNode::setItemCount(u32 count)
{
	// Items that remain keep their texts, images and flags.
	if (m_items.size() != count)
		m_items.resize(count);
	m_topItem = clampTopItem(m_topItem);
	// If every item fits, the list starts at item 0. A circular list needs this, as clampTopItem
	// would let any item be the top.
	if (m_items.size() <= getElementCount())
		m_topItem = 0;
	updateElements();
	// Brings the selection within the new count and queues a change if it moved. Item 9 selected
	// in a list cut to 4 items becomes 3, or 9 % 4 = 1 if circular.
	setSelectedItem(m_selectedItem, false);
	updateSlider();
}

void ListNode::setItemText(u32 item, u32 slot, const core::stringw& text)
{
	if (item >= m_items.size())
		return;
	if (slot >= MAX_ITEM_SLOTS)
	{
		logFormat(LOG_WARNING, "ListNode \"%s\": text slot %u of item %u refused; an item has at most %u",
			getName().c_str(), slot, item, MAX_ITEM_SLOTS);
		return;
	}
	core::array<core::stringw>& texts = m_items[item].texts;
	// Slots below the asked one are filled with empty texts: slot 2 of an item without texts makes
	// three.
	while (texts.size() <= slot)
		texts.push_back(core::stringw());
	texts[slot] = text;
}

void ListNode::setItemImage(u32 item, u32 slot, CAtlasTexture* image)
{
	if (item >= m_items.size())
		return;
	if (slot >= MAX_ITEM_SLOTS)
	{
		logFormat(LOG_WARNING, "ListNode \"%s\": image slot %u of item %u refused; an item has at most %u",
			getName().c_str(), slot, item, MAX_ITEM_SLOTS);
		return;
	}
	std::vector<CRefHolder<CAtlasTexture>>& images = m_items[item].images;
	// The slots added in between hold no image, and updateElements clears the sprites bound to
	// them.
	if (images.size() <= slot)
		images.resize(slot + 1);
	images[slot].assign(image);
}

// An id of -1 stands for the template name of the model element; updateElements makes that choice.
void ListNode::setItemTemplateName(u32 item, s32 nameId)
{
	if (item < m_items.size())
		m_items[item].templateName = nameId;
}

void ListNode::setItemEnabled(u32 item, bool enabled)
{
	if (item < m_items.size())
		m_items[item].enabled = enabled;
}

// An item outside the list counts as disabled.
bool ListNode::isItemEnabled(u32 item) const
{
	return item < m_items.size() && m_items[item].enabled;
}

bool ListNode::isItemChecked(u32 item) const
{
	return item < m_items.size() && m_items[item].checked;
}

void ListNode::setItemObject(u32 item, IReferenceCounted* object)
{
	if (item < m_items.size())
		m_items[item].object.assign(object);
}

IReferenceCounted* ListNode::getItemObject(u32 item) const
{
	return item < m_items.size() ? m_items[item].object.get() : nullptr;
}

// The pointer goes into m_items, so it must not be kept across a change of the item count.
const ListItem* ListNode::getItem(u32 item) const
{
	return item < m_items.size() ? &m_items[item] : nullptr;
}

void ListNode::setStrings(const core::array<core::stringw>& strings)
{
	setItemCount(strings.size());
	for (u32 i = 0; i < strings.size(); ++i)
		setItemText(i, 0, strings[i]);
	// setItemCount has already bound the elements, but with the former texts; this shows the new
	// ones.
	updateElements();
}

// Gives text slot 0 of each item, and an empty string for an item without texts, so the number of
// strings equals the number of items.
core::array<core::stringw> ListNode::getStrings() const
{
	core::array<core::stringw> strings;
	strings.reallocate(static_cast<u32>(m_items.size()));
	for (const ListItem& item : m_items)
		strings.push_back(item.texts.empty() ? core::stringw() : item.texts[0]);
	return strings;
}

// ---------------------------------------------------------------------------------------------
// Layout

ListNode::SLineMetrics ListNode::getLineMetrics() const
{
	// A line is what one scroll step moves by. Orientation 0 is one column and 1 is one row, both
	// with one item a line. Orientation 2 fills columns downwards and scrolls by columns; 3 fills
	// rows across and scrolls by rows.
	SLineMetrics metrics{1, 1, 0};
	switch (m_orientation)
	{
	case 0:
		metrics.visibleLines = m_rows;
		break;
	case 1:
		metrics.visibleLines = m_columns;
		break;
	case 2:
		metrics.itemsPerLine = m_rows;
		metrics.visibleLines = m_columns;
		break;
	case 3:
		metrics.itemsPerLine = m_columns;
		metrics.visibleLines = m_rows;
		break;
	default:
		break;
	}
	const s32 count = static_cast<s32>(m_items.size());
	// Rounded up so that a part-filled last line counts: 10 items at 4 a line give (10 + 3) / 4 =
	// 3 lines.
	metrics.lineCount = metrics.itemsPerLine > 0 ? (count + metrics.itemsPerLine - 1) / metrics.itemsPerLine : 0;
	return metrics;
}

// Takes as many whole templates as fit the list's bounds, then narrows orientations 0 and 1 to a
// single column or row. Without a template the previous counts stay.
void ListNode::computeGridSize()
{
	if (m_elementTemplate)
	{
		const core::vector3df& size = m_elementTemplate->getBounds();
		const core::vector3df& bounds = getBounds();
		m_columns = fitCount(bounds.X, size.X);
		m_rows = fitCount(bounds.Y, size.Y);
	}
	if (m_orientation == 0)
		m_columns = 1;
	else if (m_orientation == 1)
		m_rows = 1;
	// Multiplied in 64 bits so that the test itself can't overflow.
	if (static_cast<s64>(m_rows) * m_columns > MAX_ELEMENTS)
	{
		logFormat(LOG_WARNING, "ListNode \"%s\": %d rows by %d columns of elements; at most %d are made",
			getName().c_str(), m_rows, m_columns, MAX_ELEMENTS);
		if (m_columns > MAX_ELEMENTS)
			m_columns = MAX_ELEMENTS;
		// The columns are kept and the rows give way. With the columns capped first, the division
		// leaves at least one row.
		m_rows = MAX_ELEMENTS / m_columns;
	}
}

// Replaces all clones by a new grid. They come without items, which updateElements binds to them.
void ListNode::buildElements()
{
	const CRefHolder<ListNode> self = holdForCall(this);
	computeGridSize();
	// The count of elements is the count of the container's children, so the old clones must go
	// before new ones are added.
	m_elementContainer->removeAllChildren();
	if (!m_elementTemplate)
		return;
	const core::vector3df& size = m_elementTemplate->getBounds();
	const s32 count = m_rows * m_columns;
	for (s32 i = 0; i < count; ++i)
	{
		BaseNode* element = m_elementTemplate->clone(m_elementContainer.get(), m_elementTemplate->getSceneManager());
		// A failed clone ends the grid early, so there may be fewer elements than rows times
		// columns; other methods ask getElementCount for that reason.
		if (!element)
			return;
		c8 name[24];
		std::snprintf(name, sizeof(name), "Element%d", i);
		element->setName(name);
		s32 column = 0;
		s32 row = 0;
		// Places the elements in item order. In orientation 2 with 3 rows, element 4 goes to
		// column 1, row 1; in orientation 3 with 4 columns, element 6 goes to row 1, column 2.
		switch (m_orientation)
		{
		case 0:
			row = i;
			break;
		case 1:
			column = i;
			break;
		case 2:
			column = i / m_rows;
			row = i % m_rows;
			break;
		case 3:
			row = i / m_columns;
			column = i % m_columns;
			break;
		default:
			continue;
		}
		element->setPosition(core::vector3df(static_cast<f32>(column) * size.X, static_cast<f32>(row) * size.Y, 0.f));
		// The model is kept hidden, so each placed clone is shown explicitly; updateElements later
		// hides those without an item.
		element->setVisible(true);
	}
}

u32 ListNode::getElementCount() const
{
	return m_elementContainer->getChildren().size();
}

BaseNode* ListNode::getElement(u32 index) const
{
	const core::array<BaseNode*>& elements = m_elementContainer->getChildren();
	return index < elements.size() ? elements[index] : nullptr;
}

core::vector3df ListNode::getElementPosition(s32 index) const
{
	const BaseNode* element = index >= 0 ? getElement(static_cast<u32>(index)) : nullptr;
	return element ? element->getPosition() : core::vector3df(0.f, 0.f, 0.f);
}

// Finds direct children of the container. A node inside an element gives -1, so handlers pass its
// parent instead.
s32 ListNode::elementIndexOf(const BaseNode* node) const
{
	if (!node)
		return -1;
	const core::array<BaseNode*>& elements = m_elementContainer->getChildren();
	for (u32 i = 0; i < elements.size(); ++i)
		if (elements[i] == node)
			return static_cast<s32>(i);
	return -1;
}

void ListNode::setOrientation(s32 orientation)
{
	// The cast turns a negative number into a large one, so one comparison sends everything
	// outside 0 to 3 to orientation 0.
	m_orientation = static_cast<u32>(orientation) <= 3 ? orientation : 0;
	buildElements();
}

// ---------------------------------------------------------------------------------------------
// Indexes

s32 ListNode::wrapIndex(s32 index) const
{
	// With 5 items a circular list takes 7 to 2 and -1 to 4; otherwise they become 4 and 0. An
	// empty list gives 0, which names no item, so callers compare the result with the count.
	const s32 count = static_cast<s32>(m_items.size());
	if (count <= 0)
		return 0;
	if (index >= 0 && index < count)
		return index;
	if (index >= count)
		return m_circular ? index % count : count - 1;
	// In C++ the remainder of a negative number is negative or zero, hence the added count and the
	// second remainder.
	return m_circular ? (index % count + count) % count : 0;
}

s32 ListNode::clampTopItem(s32 index) const
{
	// In a circular list any item may be the top, as the window runs on from the last item to the
	// first.
	if (m_circular)
		return wrapIndex(index);
	const SLineMetrics metrics = getLineMetrics();
	// The top that puts the last line at the window's end. 10 items at 3 a line make 4 lines; with
	// 2 visible, the greatest top is (4 - 2) * 3 = 6.
	s32 greatest = (metrics.lineCount - metrics.visibleLines) * metrics.itemsPerLine;
	if (greatest < 0)
		greatest = 0;
	if (m_items.empty() || m_rows * m_columns <= 0 || index < 0)
		return 0;
	return index < greatest ? index : greatest;
}

s32 ListNode::itemToElement(s32 index) const
{
	const s32 count = static_cast<s32>(m_items.size());
	if (count == 0)
		return -1;
	const s32 top = m_topItem;
	const s32 elements = static_cast<s32>(getElementCount());
	// The window ends before the last item, so nothing wraps. The difference may be negative or
	// beyond the elements, and callers must check it.
	if (top + elements < count)
		return index - top;
	// The window reaches or passes the end. With 10 items, top 8 and 4 elements, 2 items wrap:
	// item 9 is element 1, item 0 is element 4 - 2 + 0 = 2, and item 5 gives -1.
	const s32 wrapped = (top + elements) % count;
	if (index >= top && index < count)
		return index - top;
	if (index >= 0 && index < wrapped)
		return elements - wrapped + index;
	return -1;
}

// ---------------------------------------------------------------------------------------------
// Binding, selecting and scrolling

void ListNode::updateElements()
{
	const CRefHolder<ListNode> self = holdForCall(this);
	const SListNames& names = listNames();
	const s32 count = static_cast<s32>(m_items.size());
	const s32 selected = itemToElement(m_selectedItem);
	// The model's own template name, for items that don't name one.
	const s32 ownTemplate = nodeCast<ControlNode>(m_elementTemplate.get())
		? static_cast<ControlNode*>(m_elementTemplate.get())->getTemplateName()
		: -1;
	// Held: binding runs handlers that may change the container.
	std::vector<CRefHolder<BaseNode>> elements;
	for (u32 i = 0; i < getElementCount(); ++i)
		elements.emplace_back(getElement(i));
	for (size_t i = 0; i < elements.size(); ++i)
	{
		BaseNode* element = elements[i].get();
		s32 c = m_topItem + static_cast<s32>(i);
		bool shown = true;
		if (c >= count)
		{
			// Wraps only when there are more items than elements; otherwise the same item would
			// show twice.
			if (m_circular && count > static_cast<s32>(elements.size()))
				c %= count;
			else
				shown = false;
		}
		element->setVisible(shown);
		if (!shown)
			continue;
		const ListItem& item = m_items[static_cast<u32>(c)];
		ControlNode* control = nodeCast<ControlNode>(element);
		// Set at each binding, also for items without a name, because the clone may still carry
		// the template of the item it showed before.
		if (control)
			control->setTemplateName(item.templateName != -1 ? item.templateName : ownTemplate);
		const core::array<BaseNode*>& children = element->getChildren();
		// The model's text child number j gets the item's text number j. A missing text is set
		// empty, which wipes what the previous item left.
		for (size_t j = 0; j < m_textSlots.size(); ++j)
		{
			// The position was found on the model, so it is checked against the clone's own
			// children, by range and by type.
			const u32 at = m_textSlots[j];
			if (TextNode* text = at < children.size() ? nodeCast<TextNode>(children[at]) : nullptr)
				text->setText(j < item.texts.size() ? item.texts[static_cast<u32>(j)] : core::stringw());
		}
		for (size_t j = 0; j < m_imageSlots.size(); ++j)
		{
			const u32 at = m_imageSlots[j];
			if (SpriteNode* sprite = at < children.size() ? nodeCast<SpriteNode>(children[at]) : nullptr)
				sprite->setAtlasTexture(j < item.images.size() ? item.images[j].get() : nullptr);
		}
		if (control)
			control->setEnabled(item.enabled);
		// Gives the selected element its "Focus" state; moving the real focus is left to
		// setSelectedItem.
		if (static_cast<s32>(i) == selected)
			element->setState(names.focus, nullptr);
		// setChecked queues nothing, so binding a box isn't taken for a click by the user.
		if (CheckBoxNode* box = nodeCast<CheckBoxNode>(element->findChildByNameId(names.checkBox, 1)))
			box->setChecked(item.checked);
	}
	updateSlider();
}

// Stores the wrapped index, moves the focus to the element that shows the item and queues a change
// if the index is a different one.
void ListNode::setSelectedItem(s32 index, bool scrollIntoView)
{
	const CRefHolder<ListNode> self = holdForCall(this);
	const s32 old = m_selectedItem;
	m_selectedItem = wrapIndex(index);
	const s32 element = itemToElement(m_selectedItem);
	// The item isn't in the window. A focused child lets go, since its element now stands for some
	// other item.
	if (element < 0 || element >= static_cast<s32>(getElementCount()))
	{
		if (ControlNode* focused = getFocusedChild())
		{
			const CRefHolder<ControlNode> held(focused);
			focused->setFocused(false);
		}
		// setTopItem calls back here with scrollIntoView false, so this goes one level deep. That
		// inner call finds the index unchanged and queues nothing; it does focus the element now
		// showing the item, if the list has the focus.
		if (scrollIntoView)
			setTopItem(m_selectedItem);
	}
	else if (isFocused())
	{
		ControlNode* control = nodeCast<ControlNode>(getElement(static_cast<u32>(element)));
		if (control && !control->isFocused())
		{
			const CRefHolder<ControlNode> held(control);
			control->setFocused(true);
		}
	}
	if (m_selectedItem != old)
		postToParent(new CEventListSelectionChanged(this, m_selectedItem));
}

// The elements are rebound first; then the selection is applied again, unchanged, so that the
// focus follows the item to its new element.
void ListNode::setTopItem(s32 index)
{
	const CRefHolder<ListNode> self = holdForCall(this);
	m_topItem = clampTopItem(index);
	if (m_items.size() <= getElementCount())
		m_topItem = 0;
	updateElements();
	setSelectedItem(m_selectedItem, false);
	updateSlider();
}

void ListNode::updateSlider()
{
	if (!m_slider)
		return;
	const SLineMetrics metrics = getLineMetrics();
	// With no lines to show, the slider keeps its last values.
	if (metrics.visibleLines == 0 || metrics.itemsPerLine == 0 || metrics.lineCount == 0)
		return;
	m_slider->setMinValue(0.f);
	// The slider counts lines, not items. With 10 items at 3 a line, 2 lines visible and top item
	// 6, the maximum is 4, the value 2 and the page 2.
	m_slider->setMaxValue(static_cast<f32>(metrics.lineCount));
	m_slider->setValue(static_cast<f32>(m_topItem / metrics.itemsPerLine));
	m_slider->setPageSize(static_cast<f32>(metrics.visibleLines));
}

// ---------------------------------------------------------------------------------------------
// Template

void ListNode::instantiateTemplate()
{
	if (!getSceneManager())
		return;
	const CRefHolder<ListNode> self = holdForCall(this);
	ControlNode::instantiateTemplate();
	// Emptied before the lookup, so a part that the new template lacks isn't left pointing into
	// the old one.
	m_elementTemplate.release();
	m_prevButton.release();
	m_nextButton.release();
	m_slider.release();
	if (ControlNode* root = getTemplateRoot())
	{
		const SListNames& names = listNames();
		m_elementTemplate.assign(root->findChildByNameId(names.element, 1));
		// Only the model of the elements: never shown itself.
		if (m_elementTemplate)
			m_elementTemplate->setVisible(false);
		m_prevButton.assign(root->findChildByNameId(names.prevButton, 1));
		m_nextButton.assign(root->findChildByNameId(names.nextButton, 1));
		m_slider.assign(nodeCast<SliderNode>(root->findChildByNameId(names.slider, 1)));
	}
	// This order matters: the slots are read from the model, the clones are made from it, and
	// binding needs both.
	indexTemplateChildren();
	buildElements();
	updateElements();
}

// The order of the children numbers the slots. Children "Image", "Text", "Text" give image slot 0
// at child 0 and text slots 0 and 1 at children 1 and 2. A child of the right name but the wrong
// type is passed over.
void ListNode::indexTemplateChildren()
{
	m_textSlots.clear();
	m_imageSlots.clear();
	if (!m_elementTemplate)
		return;
	const SListNames& names = listNames();
	const core::array<BaseNode*>& children = m_elementTemplate->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
	{
		if (children[i]->getNameId() == names.text && nodeCast<TextNode>(children[i]))
			m_textSlots.push_back(i);
		else if (children[i]->getNameId() == names.image && nodeCast<SpriteNode>(children[i]))
			m_imageSlots.push_back(i);
	}
}

// The list's default child is the selected element, scrolled into the window if need be.
void ListNode::focusDefaultChild()
{
	setSelectedItem(m_selectedItem, true);
}

// ---------------------------------------------------------------------------------------------
// Input

bool ListNode::onKeyDown(CEventInputKeyDown* event)
{
	const CRefHolder<ListNode> self = holdForCall(this);
	// Arrows along a line step by one item, arrows across lines by a whole line. In orientation 2
	// with 3 rows, Right takes item 4 to item 7.
	s32 step = 0;
	const u32 key = event->Key;
	switch (m_orientation)
	{
	case 0:
		step = key == KEY_UP ? -1 : key == KEY_DOWN ? 1 : 0;
		break;
	case 1:
		step = key == KEY_LEFT ? -1 : key == KEY_RIGHT ? 1 : 0;
		break;
	case 2:
		step = key == KEY_UP ? -1 : key == KEY_DOWN ? 1 : key == KEY_LEFT ? -m_rows : key == KEY_RIGHT ? m_rows : 0;
		break;
	case 3:
		step = key == KEY_LEFT ? -1
			: key == KEY_RIGHT ? 1
			: key == KEY_UP    ? -m_columns
			: key == KEY_DOWN  ? m_columns
							   : 0;
		break;
	default:
		break;
	}
	if (step != 0)
	{
		const s32 target = wrapIndex(m_selectedItem + step);
		// At the end of a list that isn't circular the target is the selected item itself. The key
		// then goes on to the control instead of being used up.
		if (target != m_selectedItem)
		{
			setSelectedItem(target, true);
			return true;
		}
	}
	return ControlNode::onKeyDown(event);
}

// At most one element should hold the focus, so when one gets it the others give it up. A target
// that isn't an element changes nothing in them.
bool ListNode::onSetFocus(CEventNodeSetFocus* event)
{
	const CRefHolder<ListNode> self = holdForCall(this);
	const bool taken = ControlNode::onSetFocus(event);
	takeFromOtherElements(elementIndexOf(event->getTarget()), &ControlNode::isFocused, &ControlNode::setFocused);
	return taken;
}

bool ListNode::onSetHover(CEventNodeSetHover* event)
{
	const CRefHolder<ListNode> self = holdForCall(this);
	const bool taken = ControlNode::onSetHover(event);
	takeFromOtherElements(elementIndexOf(event->getTarget()), &ControlNode::isHovered, &ControlNode::setHovered);
	return taken;
}

// Serves focus and hover alike: has tells whether an element holds the flag, set takes it away. A
// negative keeper means the event wasn't for an element.
void ListNode::takeFromOtherElements(s32 keeper, bool (ControlNode::*has)() const, void (ControlNode::*set)(bool))
{
	if (keeper < 0)
		return;
	// Collected first: an element letting go may change the elements.
	std::vector<CRefHolder<ControlNode>> others;
	for (u32 i = 0; i < getElementCount(); ++i)
		if (ControlNode* element = nodeCast<ControlNode>(getElement(i)))
			if (static_cast<s32>(i) != keeper && (element->*has)())
				others.emplace_back(element);
	for (const CRefHolder<ControlNode>& element : others)
		(element.get()->*set)(false);
}

// Sorts a press by its source: a scroll button, an element, or the check box directly inside an
// element. Anything else is left unconsumed.
bool ListNode::onNodePressed(CEventNodePressed* event)
{
	const CRefHolder<ListNode> self = holdForCall(this);
	const s32 old = m_selectedItem;
	const s32 perLine = m_orientation == 2 ? m_rows : m_orientation == 3 ? m_columns : 1;
	const s32 count = static_cast<s32>(m_items.size());
	BaseNode* pressed = event->getNode();
	bool consumed = false;
	if (pressed && (pressed == m_prevButton.get() || pressed == m_nextButton.get()))
	{
		// Moves by one line. It is clamped here as well as in setTopItem because the same value
		// may become the selection.
		const s32 top = clampTopItem(m_topItem + (pressed == m_prevButton.get() ? -perLine : perLine));
		setTopItem(top);
		if (m_isSelectWhileListingOn)
			setSelectedItem(top, false);
		consumed = true;
	}
	else if (const s32 element = elementIndexOf(pressed); element >= 0)
	{
		const s32 item = wrapIndex(m_topItem + element);
		// False just for an empty list, where wrapIndex gives 0.
		if (item < count)
		{
			// Directly: a press reports the item, not a selection change, and rebinds nothing.
			m_selectedItem = item;
			postToParent(new CEventListItemPressed(this, item));
		}
		consumed = true;
	}
	else if (pressed && pressed->getNameId() == listNames().checkBox && nodeCast<CheckBoxNode>(pressed) &&
		elementIndexOf(pressed->getParent()) >= 0)
	{
		// The box belongs to the element that is its parent, which leads to the item. The flag is
		// stored there, or the next binding would set the box back.
		const s32 item = wrapIndex(m_topItem + elementIndexOf(pressed->getParent()));
		if (item < count)
		{
			// The box has toggled itself already.
			const bool checked = static_cast<CheckBoxNode*>(pressed)->isChecked();
			m_items[static_cast<u32>(item)].checked = checked;
			postToParent(new CEventListItemChecked(this, item, checked));
		}
		consumed = true;
	}
	// Covers a selection changed either by pressing an element or by scrolling with
	// m_isSelectWhileListingOn set.
	if (m_selectedItem != old)
		postToParent(new CEventNodeValueChanged(this));
	return consumed;
}

bool ListNode::onNodePressedPreview(CEventNodePressedPreview* event)
{
	// The buttons' previews go on to the screen, as any button's.
	return elementIndexOf(event->getNode()) >= 0;
}

bool ListNode::onNodeHovered(CEventNodeHovered* event)
{
	const s32 element = elementIndexOf(event->getTarget());
	if (element < 0)
		return false;
	const s32 item = wrapIndex(m_topItem + element);
	if (item < static_cast<s32>(m_items.size()))
		postToParent(new CEventListItemHovered(this, item));
	// Consumed for any element, also when there is no item to report.
	return true;
}

bool ListNode::onValueChanged(CEventNodeValueChanged* event)
{
	// Value changes of other nodes, such as an edit field inside an element, are passed on.
	if (!m_slider || event->getNode() != m_slider.get())
		return false;
	const CRefHolder<ListNode> self = holdForCall(this);
	// A slider's range may come from a file: its value is brought within the lines before it counts.
	const f32 value = m_slider->getValue();
	const s32 line = value >= 0.f ? (value < static_cast<f32>(MAX_LINE) ? static_cast<s32>(value) : MAX_LINE) : 0;
	const s32 top = static_cast<s32>(
		std::min<s64>(static_cast<s64>(line) * getLineMetrics().itemsPerLine, std::numeric_limits<s32>::max()));
	setTopItem(top);
	if (m_isSelectWhileListingOn)
		setSelectedItem(top, false);
	return true;
}

// Offers an event to the control's own routing first, then to the buttons, the slider and lastly
// the elements, stopping at the first that takes it.
bool ListNode::routeDown(s32 mode, CEvent* event)
{
	if (!event)
		return false;
	const CRefHolder<ListNode> self = holdForCall(this);
	// The control's routing reaches the container unless the list is disabled (for input) or the
	// container declines the event: then the list offers it to the elements itself, once.
	const bool input = event->isOfType(CEventInput::TypeId);
	// Worked out before routing, since handlers may change the list's state or the container.
	const bool containerOffered =
		(isEnabled() || !input) && m_elementContainer->getParent() == this && m_elementContainer->acceptsEvent(event);
	if (ControlNode::routeDown(mode, event))
		return true;
	// Held locally, because a handler may instantiate the template anew and release the members.
	const CRefHolder<BaseNode> prev(m_prevButton.get());
	const CRefHolder<BaseNode> next(m_nextButton.get());
	const CRefHolder<SliderNode> slider(m_slider.get());
	if (prev && prev->acceptsEvent(event) && prev->routeEvent(mode, event))
		return true;
	if (next && next->acceptsEvent(event) && next->routeEvent(mode, event))
		return true;
	// Keyboard events aren't offered to the slider here.
	if (slider && !event->isOfType(CEventInputKeyboard::TypeId) && slider->acceptsEvent(event) &&
		slider->routeEvent(mode, event))
		return true;
	// The elements have had the event through the container; offering it again would run their
	// handlers twice.
	if (containerOffered)
		return false;
	std::vector<CRefHolder<BaseNode>> elements;
	for (u32 i = 0; i < getElementCount(); ++i)
		elements.emplace_back(getElement(i));
	// The parent is checked each time, as an earlier element's handler may have rebuilt the grid
	// and taken this one out.
	for (const CRefHolder<BaseNode>& element : elements)
		if (element->getParent() == m_elementContainer.get() && element->acceptsEvent(event) &&
			element->routeEvent(mode, event))
			return true;
	return false;
}
} // namespace fw
