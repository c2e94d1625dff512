/*
 * Keeps a typed text in two places, its own string and a laid-out text child, together with a
 * caret held both as line and column and as an index into the text. Caret moves change line and
 * column and then derive the index through caretMoved; edits change the child at the index and
 * derive line and column through placeCaretAt. After either, updateCaretPosition moves the cursor
 * child and tells the device where typing happens. Edits end in textEdited, which copies the
 * child's text back and queues the change. Until a template supplies a text child, setText just
 * stores the string.
 */
#include "widgets/EditNode.h"

#include "content/BitmapFont.h"
#include "core/CEventInput.h"
#include "core/CNameTable.h"
#include "core/KeyCodes.h"
#include "core/NodeCasts.h"
#include "core/PropertyAccessors.h"
#include "core/StateItem.h"
#include "platform/CDeviceStub.h"
#include "widgets/CEventValueChanged.h"
#include "widgets/CharacterClasses.h"
#include "widgets/SceneManager.h"
#include "widgets/TextNode.h"

namespace fw
{
namespace
{

// Interned once, so that template lookups compare ids instead of strings.
struct SEditNames
{
	s32 text, cursor;
	SEditNames()
	{
		CNameTable& names = CNameTableSingleton::Instance();
		text = names.intern("Text");
		cursor = names.intern("Cursor");
	}
};

const SEditNames& editNames()
{
	// Allocated and not deleted, so no destructor runs at exit while other statics may still use
	// the table.
	static const SEditNames& table = *new SEditNames;
	return table;
}

// A line outside the layout counts as empty. Callers take the result less one as the last column,
// so an empty line gives -1, the caret's place at the line's start.
s32 lineLength(const TextNode* text, s32 line)
{
	const core::array<core::stringw>& lines = text->getLayout().getLines();
	return line >= 0 && line < static_cast<s32>(lines.size()) ? static_cast<s32>(lines[static_cast<u32>(line)].size())
															  : 0;
}

s32 lineCount(const TextNode* text)
{
	return static_cast<s32>(text->getLayout().getLines().size());
}
} // namespace

EditNode::EditNode(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	ControlNode(reference, parent, sceneManager)
{
}

// Defaulted here, where TextNode is a complete type; the header only forward-declares it.
EditNode::~EditNode() = default;

const PropertyTable& EditNode::getClassPropertyTable()
{
	static const PropertyTable& table = makePropertyTable<EditNode>(ControlNode::getClassPropertyTable(),
		{
			makeProperty<&EditNode::setText, &EditNode::getText>("Text").stored(),
			makeProperty<&EditNode::setMaxTextLength, &EditNode::getMaxTextLength>("MaxTextLength")
				.stored()
				.copiedIn<&EditNode::m_maxTextLength>(),
			makeProperty<&EditNode::setInputMask, &EditNode::getInputMask>("InputMask").stored(),
			makeProperty<&EditNode::setSingleLine, &EditNode::isSingleLine>("SingleLine")
				.stored()
				.copiedIn<&EditNode::m_singleLine>(),
		});
	return table;
}

// On false, now is left as the caller set it.
bool EditNode::readRealTime(u32& now) const
{
	CDeviceStub* device = getServices().device;
	if (!device || !device->getTimer())
		return false;
	now = device->getTimer()->getRealTime();
	return true;
}

bool EditNode::isKeyLocked() const
{
	u32 now = 0;
	// A text set while no clock was at hand locks nothing.
	if (!m_textChangeTimed || !readRealTime(now))
		return false;
	// Compared as a difference: the clock's 32 bits wrap.
	return now - m_lastTextChange <= KEY_LOCK_INTERVAL;
}

void EditNode::setText(const core::stringw& text)
{
	m_text = text;
	if (!m_textChild)
		return;
	// A box opened anew with its text takes nothing the method held for it before.
	endTextInput();
	// The child must have the new text before the caret is placed, since caretMoved and
	// updateCaretPosition both ask its layout.
	m_textChild->setText(text);
	m_caretLine = 0;
	m_caretColumn = -1;
	caretMoved();
	updateCaretPosition();
	// Starts the key lock. Set at 0xFFFFFFF0 and read at 0x10, the wrapped difference is 32, so
	// keys are still locked.
	m_textChangeTimed = readRealTime(m_lastTextChange);
}

void EditNode::endTextInput()
{
	// What the user's input method still holds for the field goes with it: nothing typed into it
	// before reaches the field, or another, later.
	if (CDeviceStub* device = getServices().device)
		device->endTextInput();
}

// Turns the mask's letters into class bits, in either case: "0A" gives 1 | 2 = 3. Other characters
// add nothing, so a mask made up of them alone gives 0, which refuses every character, unlike the
// -1 of no mask.
void EditNode::setInputMask(const core::stringc& mask)
{
	m_inputMask = mask;
	if (mask.empty())
	{
		m_maskClasses = -1;
		return;
	}
	s32 classes = 0;
	for (u32 i = 0; i < mask.size(); ++i)
		switch (mask[i])
		{
		case '0':
			classes |= MASK_DIGITS;
			break;
		case 'A':
		case 'a':
			classes |= MASK_LETTERS;
			break;
		case 'S':
		case 's':
			classes |= MASK_BLANKS;
			break;
		case 'R':
		case 'r':
			classes |= MASK_LINE_BREAKS;
			break;
		case 'T':
		case 't':
			classes |= MASK_TABS;
			break;
		default:
			break;
		}
	m_maskClasses = classes;
}

// A single-line field refuses CR and LF before the mask is asked, so an "R" in the mask can't let
// them in.
bool EditNode::isCharAllowed(wchar_t c) const
{
	const bool lineBreak = c == 13 || c == 10;
	if (lineBreak && m_singleLine)
		return false;
	if (!isAllowedByMask(c))
		return false;
	// Line breaks are the layout's, not glyphs; every other character must show as itself.
	const FontBase* font = m_textChild ? m_textChild->getFont() : nullptr;
	return lineBreak || !font || font->hasGlyph(static_cast<u32>(c));
}

bool EditNode::isAllowedByMask(wchar_t c) const
{
	// Needs its own test: -1 has every class bit set, yet the tests below would still refuse a
	// character that belongs to no class.
	if (m_maskClasses == -1)
		return true;
	if ((m_maskClasses & MASK_LINE_BREAKS) && (c == 13 || c == 10))
		return true;
	if ((m_maskClasses & MASK_TABS) && c == L'\t')
		return true;
	// No mask letter selects punctuation; the class stays for masks set in code.
	return ((m_maskClasses & MASK_DIGITS) && isDigitChar(c)) || ((m_maskClasses & MASK_LETTERS) && isLetterChar(c)) ||
		((m_maskClasses & MASK_BLANKS) && isBlankChar(c)) ||
		((m_maskClasses & MASK_PUNCTUATION) && c > 32 && c < 127 && !isDigitChar(c) && !isLetterChar(c));
}

// The limit isn't applied when a text is set, so the text may already be longer; hence at least,
// not equal. A limit of 0 refuses every insertion.
bool EditNode::isFull() const
{
	return m_maxTextLength != -1 && static_cast<s64>(m_text.size()) >= m_maxTextLength;
}

void EditNode::setFocused(bool focused)
{
	// The field may be released by handlers that run during the base call, and its members are
	// used afterwards.
	const CRefHolder<EditNode> self = holdForCall(this);
	const bool wasFocused = isFocused();
	ControlNode::setFocused(focused);
	if (m_cursorChild)
		m_cursorChild->setVisible(isFocused());
	// Compares the focus before and after the base call, not the argument, so the input method is
	// told only of a real change.
	if (wasFocused && !isFocused())
		endTextInput();
	else if (!wasFocused && isFocused())
		placeTextInputSpot();
}

void EditNode::instantiateTemplate()
{
	if (!getSceneManager())
		return;
	const CRefHolder<EditNode> self = holdForCall(this);
	ControlNode::instantiateTemplate();
	// The old template's nodes are let go first: if the new one lacks "Text", both holders stay
	// empty and keys do nothing.
	m_textChild.release();
	m_cursorChild.release();
	if (ControlNode* root = getTemplateRoot())
	{
		const SEditNames& names = editNames();
		TextNode* text = nodeCast<TextNode>(root->findChildByNameId(names.text, 1));
		if (text)
		{
			m_textChild.assign(text);
			text->setTranslated(false);
			m_cursorChild.assign(text->findChildByNameId(names.cursor, 1));
		}
	}
	// Puts the stored text into the new child; this also resets the caret and starts the key lock.
	setText(m_text);
}

// The caret stands after its column, so the index is that of the next one: column 2 asks for
// column 3, and -1 for column 0.
void EditNode::caretMoved()
{
	if (m_textChild)
		m_caretPosition = m_textChild->getTextPosition(m_caretLine, m_caretColumn + 1);
}

// The index is kept as given, not read back from the line and column found for it.
void EditNode::placeCaretAt(s32 position)
{
	m_caretPosition = position;
	if (m_textChild)
		m_textChild->getLineColumn(position, m_caretLine, m_caretColumn);
}

void EditNode::updateCaretPosition()
{
	if (!m_textChild || !m_cursorChild)
		return;
	// The caret stands at the right edge of its column's character; before the first character,
	// at the line's start.
	f32 x;
	// The casts to unsigned need a column of at least 0, which is why -1 takes the other branches.
	// An empty line has no character to measure, so the layout's own start of the line is used.
	if (m_caretColumn >= 0)
		x = m_textChild->getCharRect(static_cast<u32>(m_caretLine), static_cast<u32>(m_caretColumn)).LowerRightCorner.X;
	else if (lineLength(m_textChild.get(), m_caretLine) > 0)
		x = m_textChild->getCharRect(static_cast<u32>(m_caretLine), 0).UpperLeftCorner.X;
	else
		x = m_textChild->getLineX(m_caretLine);
	m_cursorChild->setPosition(core::vector3df(x, m_textChild->getLineY(m_caretLine), 0.f));
	placeTextInputSpot();
}

void EditNode::placeTextInputSpot()
{
	CDeviceStub* device = getServices().device;
	if (!device || !m_textChild || !m_cursorChild || !isFocused())
		return;
	// At the caret, on the foot of its line, where the window's pixels are.
	core::vector3df spot(0.f, m_textChild->getFontSize(), 0.f);
	// The cursor has usually just been moved, so its absolute transformation is brought up to date
	// before it is read.
	m_cursorChild->updateAbsoluteTransformation();
	m_cursorChild->getAbsoluteTransformation().transformVect(spot);
	device->setTextInputSpot(
		core::position2d<s32>(static_cast<s32>(std::floor(spot.X)), static_cast<s32>(std::floor(spot.Y))));
}

// Needs the text child. The text is read back whole, so m_text matches what the child made of the
// edit.
void EditNode::textEdited()
{
	m_text = m_textChild->getText();
	const CRefHolder<CEvent> changed = adoptRef<CEvent>(new CEventNodeValueChanged(this));
	postEventToParent(ROUTE_SELF_UP, changed.get());
}

// Cases that change the text break out to the common end, which moves the caret and queues the
// change; cases that only move the caret return by themselves. True means the key was used, also
// when it is swallowed by the lock.
bool EditNode::onKeyDown(CEventInputKeyDown* event)
{
	if (!m_textChild || isKeyLocked())
		return true;
	const CRefHolder<EditNode> self = holdForCall(this);
	TextNode* text = m_textChild.get();
	const s32 lastLine = lineCount(text) - 1;
	switch (event->Key)
	{
	case KEY_BACK:
	{
		if (m_caretPosition <= 0)
			return true;
		// The size is taken before erasing to learn how much went. In "a", CR, LF, "b" with the
		// caret at 3, two characters go and the caret lands at 1.
		const u32 before = text->getText().size();
		text->eraseAt(m_caretPosition - 1);
		// A CR LF goes as one.
		placeCaretAt(m_caretPosition - static_cast<s32>(before - text->getText().size()));
		break;
	}
	case KEY_RETURN:
		// A line break a press, as Enter is a press everywhere else; characters and erasing repeat.
		if (event->Repeat || isFull() || !isCharAllowed(L'\n'))
			return true;
		text->insertAt(L'\n', m_caretPosition);
		placeCaretAt(m_caretPosition + 1);
		break;
	case KEY_END:
		m_caretColumn = lineLength(text, m_caretLine) - 1;
		caretMoved();
		updateCaretPosition();
		return true;
	case KEY_HOME:
		m_caretColumn = -1;
		caretMoved();
		updateCaretPosition();
		return true;
	// From column 0 the caret goes to -1, the line's start; one more press gives -2 and moves it
	// to the end of the line above. On the first line it stays at -1.
	case KEY_LEFT:
		if (--m_caretColumn < 0)
		{
			if (m_caretColumn < -1 && m_caretLine > 0)
			{
				--m_caretLine;
				m_caretColumn = lineLength(text, m_caretLine) - 1;
			}
			else
				m_caretColumn = -1;
		}
		caretMoved();
		updateCaretPosition();
		return true;
	// Past the last character the caret goes to the start of the next line; on the last line it
	// stays. With length 3 and column 2, the step to 3 is taken back to 2 before the next line is
	// tried.
	case KEY_RIGHT:
	{
		const s32 length = lineLength(text, m_caretLine);
		if (++m_caretColumn >= length)
		{
			m_caretColumn = length - 1;
			if (m_caretLine < lastLine)
			{
				++m_caretLine;
				m_caretColumn = -1;
			}
		}
		caretMoved();
		updateCaretPosition();
		return true;
	}
	// On the first line the key goes on to the control, so it can still serve to leave the field.
	case KEY_UP:
		if (m_caretLine <= 0)
			return ControlNode::onKeyDown(event);
		--m_caretLine;
		// Column 7 taken to a line of three characters becomes 2; on an empty line it becomes -1.
		if (m_caretColumn > lineLength(text, m_caretLine) - 1)
			m_caretColumn = lineLength(text, m_caretLine) - 1;
		caretMoved();
		updateCaretPosition();
		return true;
	case KEY_DOWN:
		if (m_caretLine >= lastLine)
			return ControlNode::onKeyDown(event);
		++m_caretLine;
		if (m_caretColumn != -1 && m_caretColumn > lineLength(text, m_caretLine) - 1)
			m_caretColumn = lineLength(text, m_caretLine) - 1;
		caretMoved();
		updateCaretPosition();
		return true;
	// The index stays, but line and column are found anew, since lines may have joined.
	case KEY_DELETE:
		text->eraseAt(m_caretPosition);
		placeCaretAt(m_caretPosition);
		break;
	// A key without a usable character goes on to the control. One that is allowed but finds the
	// field full is swallowed.
	default:
		if (event->Char == 0 || !isCharAllowed(event->Char))
			return ControlNode::onKeyDown(event);
		if (isFull())
			return true;
		text->insertAt(event->Char, m_caretPosition);
		placeCaretAt(m_caretPosition + 1);
		break;
	}
	updateCaretPosition();
	textEdited();
	return true;
}

bool EditNode::onKeyUp(CEventInputKeyUp* event)
{
	return ControlNode::onKeyUp(event);
}

// The click is taken into the text child's own space before the layout is asked which character it
// hit. If the transformation has no inverse, as with a zero scale, the caret stays where it is.
bool EditNode::onMouseDown(CEventInputMouseLeftDown* event)
{
	const CRefHolder<EditNode> self = holdForCall(this);
	if (!ControlNode::onMouseDown(event))
		return false;
	if (m_textChild)
	{
		core::matrix4 inverse;
		if (m_textChild->getAbsoluteTransformation().getInverse(inverse))
		{
			core::vector3df local(static_cast<f32>(event->X), static_cast<f32>(event->Y), 0.f);
			inverse.transformVect(local);
			m_textChild->getCharIndexAt(core::vector2df(local.X, local.Y), m_caretLine, m_caretColumn);
			caretMoved();
			updateCaretPosition();
		}
	}
	return true;
}
} // namespace fw
