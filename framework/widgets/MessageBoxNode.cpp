/*
 * Keeps the title, body and button texts apart from the nodes that show them, so they can be set
 * before or after the template exists. instantiateTemplate finds those nodes and writes the kept
 * texts into them; from then on each setter updates both the copy and the node. A press event from
 * a bound button stores that button's index and then starts the way back to the previous scene.
 */
#include "widgets/MessageBoxNode.h"

#include "core/CEventInput.h"
#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "core/StateItem.h"
#include "widgets/ButtonNode.h"
#include "widgets/TextNode.h"

namespace fw
{
namespace
{
struct SBoxNames
{
	s32 titleText, bodyText, button, navBackFrom, navBackTo;
	SBoxNames()
	{
		CNameTable& names = CNameTableSingleton::Instance();
		titleText = names.intern("TitleText");
		bodyText = names.intern("BodyText");
		button = names.intern("Button");
		navBackFrom = names.intern("NavBackFrom");
		navBackTo = names.intern("NavBackTo");
	}
};

const SBoxNames& boxNames()
{
	// Made at the first call and never freed, so the ids stay usable while other statics are
	// destroyed.
	static const SBoxNames& table = *new SBoxNames;
	return table;
}
} // namespace

MessageBoxNode::MessageBoxNode(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	SceneNode(reference, parent, sceneManager)
{
}

MessageBoxNode::~MessageBoxNode() = default;

void MessageBoxNode::setTitle(const core::stringw& title)
{
	m_title = title;
	if (m_titleText)
		m_titleText->setText(title);
}

void MessageBoxNode::setBody(const core::stringw& body)
{
	m_body = body;
	if (m_bodyText)
		m_bodyText->setText(body);
}

void MessageBoxNode::setButtons(const core::array<core::stringw>& texts)
{
	m_buttonTexts = texts;
	applyButtonTexts();
}

void MessageBoxNode::applyButtonTexts()
{
	// With three buttons and two texts, button 2 gets an empty string, which also clears what an
	// earlier, longer list had put there.
	for (u32 i = 0; i < m_buttons.size(); ++i)
		m_buttons[i]->setText(i < m_buttonTexts.size() ? m_buttonTexts[i] : core::stringw());
}

void MessageBoxNode::instantiateTemplate()
{
	if (!getSceneManager())
		return;
	const CRefHolder<MessageBoxNode> self = holdForCall(this);
	ControlNode::instantiateTemplate();
	// Old bindings go first: if the new template lacks a part, or there is no root, they stay
	// empty instead of holding nodes of the earlier template.
	m_titleText.release();
	m_bodyText.release();
	m_buttons.clear();
	if (ControlNode* root = getTemplateRoot())
	{
		const SBoxNames& names = boxNames();
		m_titleText.assign(nodeCast<TextNode>(root->findChildByNameId(names.titleText, 1)));
		m_bodyText.assign(nodeCast<TextNode>(root->findChildByNameId(names.bodyText, 1)));
		// Child order sets the index: for TitleText, Button, BodyText, Button the buttons become 0
		// and 1. A child of that name that is no ButtonNode takes no index.
		const core::array<BaseNode*>& children = root->getChildren();
		for (u32 i = 0; i < children.size(); ++i)
			if (children[i]->getNameId() == names.button)
				if (ButtonNode* button = nodeCast<ButtonNode>(children[i]))
					m_buttons.emplace_back(button);
	}
	if (m_titleText)
		m_titleText->setText(m_title);
	if (m_bodyText)
		m_bodyText->setText(m_body);
	applyButtonTexts();
}

const EventMap& MessageBoxNode::getClassEventMap()
{
	static const EventMap& map = *new EventMap(makeEventMap(SceneNode::getClassEventMap(),
		{
			eventMapEntry<&MessageBoxNode::onButtonPressed>(),
		}));
	return map;
}

bool MessageBoxNode::onButtonPressed(CEventNodePressed* event)
{
	for (u32 i = 0; i < m_buttons.size(); ++i)
		if (m_buttons[i].get() == event->getNode())
		{
			const CRefHolder<MessageBoxNode> self = holdForCall(this);
			// Stored before goBack, so whatever that call sets off already reads the new index.
			m_resultIndex = static_cast<s32>(i);
			const SBoxNames& names = boxNames();
			goBack(0, names.navBackFrom, names.navBackTo);
			return true;
		}
	return false;
}

void MessageBoxNode::onPressMissed(ControlNode* seen, bool came)
{
	if (SceneNode* owner = getPreviousScene())
		owner->missPress(seen, came);
}

bool MessageBoxNode::routeBeneathGuard(s32 mode, CEvent* event)
{
	if (ControlNode::routeDown(mode, event))
		return true;
	if (!event)
		return false;
	// Input for a disabled box stops above.
	if (!isEnabled() && event->isOfType(CEventInput::TypeId))
		return false;
	// Held: a button's handler may close the box, which drops its bindings.
	const std::vector<CRefHolder<ButtonNode>> buttons(m_buttons);
	// The first button to take the event ends the walk, so the earlier child wins.
	for (const CRefHolder<ButtonNode>& button : buttons)
		if (button->routeEvent(mode, event))
			return true;
	return false;
}
} // namespace fw
