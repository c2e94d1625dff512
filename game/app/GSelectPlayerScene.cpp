#include "app/GSelectPlayerScene.h"

#include "app/GGame.h"
#include "app/GSelectPlayerInputNameScene.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNameTable.h"
#include "core/KeyCodes.h"
#include "core/NodeCasts.h"
#include "gameplay/GAchievementsProgress.h"
#include "gameplay/GGameSettings.h"
#include "platform/CDictionary.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "widgets/CEventScene.h"
#include "widgets/ListNode.h"
#include "widgets/TextNode.h"

using namespace fw;

const c8* const GSelectPlayerScene::INPUT_NAME_SCENE_FILE = "scenes/SelectPlayerInputNameScene.oscn";

namespace
{
// The confirmation's buttons in order: "%Yes%" is 0.
const s32 RESULT_YES = 0;

void enable(ControlNode* control, bool enabled)
{
	if (control)
		control->setEnabled(enabled);
}

// A key that writes into a text box: a character, or one that takes one away.
bool typesText(const CEventInputKeyDown& key)
{
	return (key.Char >= L' ' && key.Char != 0x7F && !key.Control) || key.Key == KEY_BACK;
}

// Where a node stands in the scene's own frame (its scene's position left out).
core::rect<f32> rectInScene(const BaseNode* node, const BaseNode* scene)
{
	core::vector2df at(0.f, 0.f);
	for (const BaseNode* n = node; n && n != scene; n = n->getParent())
		at += core::vector2df(n->getPosition().X, n->getPosition().Y) - n->getPivotPoint();
	return core::rect<f32>(at.X, at.Y, at.X + node->getBounds().X, at.Y + node->getBounds().Y);
}

// The line's colour while it says why a press or a key was refused: the red of a refusal, dark
// enough to read on the panel.
const u32 HINT_REFUSED_TINT = 0xFFB02A1E;

// Apart from the box's edge, so that the row's own frame shows whole.
const f32 BOX_GAP = 6.f;
} // namespace

GSelectPlayerScene::GSelectPlayerScene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

SSceneTable<SBoundChild> GSelectPlayerScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GSelectPlayerScene::m_playersList>("Scene", "PlayersList"),
		boundChild<&GSelectPlayerScene::m_okButton>("Scene", "OkButton"),
		boundChild<&GSelectPlayerScene::m_newPlayerButton>("Scene", "NewPlayerButton"),
		boundChild<&GSelectPlayerScene::m_deleteButton>("Scene", "DeletePlayerButton"),
		boundChild<&GSelectPlayerScene::m_hintText>("Scene", "HintText"),
	};
	return CHILDREN;
}

SSceneTable<SButtonAction> GSelectPlayerScene::getButtonActions() const
{
	static const SButtonAction BUTTONS[] = {
		buttonAction<&GSelectPlayerScene::choosePlayer>("OkButton"),
		buttonOpens("NewPlayerButton", INPUT_NAME_SCENE_FILE, "NavFrom", "NavTo"),
		buttonAction<&GSelectPlayerScene::confirmDelete>("DeletePlayerButton"),
	};
	return BUTTONS;
}

core::stringw GSelectPlayerScene::literalText(const core::stringw& name)
{
	core::stringw text;
	text.reserve(name.size());
	for (u32 i = 0; i < name.size(); ++i)
	{
		if (name[i] == L'%')
			text.append(L'%');
		text.append(name[i]);
	}
	return text;
}

void GSelectPlayerScene::fillList(bool selectActive)
{
	if (!m_playersList)
		return;
	const CProfileManager* profiles = need(getServices().profiles, "profile manager");
	const u32 count = profiles ? profiles->getProfileCount() : 0;
	m_playersList->setItemCount(count);
	for (u32 i = 0; i < count; ++i)
	{
		CProfile* player = profiles->getProfile(i);
		m_playersList->setItemText(i, 0, literalText(GSelectPlayerInputNameScene::trimName(player->getName())));
		if (selectActive && player == profiles->getActiveProfile())
			m_playersList->setSelectedItem(static_cast<s32>(i), true);
	}
	m_playersList->updateElements();
}

void GSelectPlayerScene::selectItem(u32 index)
{
	m_playersList->setSelectedItem(static_cast<s32>(index), true);
	m_playersList->updateElements();
}

u32 GSelectPlayerScene::profileCount() const
{
	const CProfileManager* profiles = need(getServices().profiles, "profile manager");
	return profiles ? profiles->getProfileCount() : 0;
}

void GSelectPlayerScene::updateButtons()
{
	const u32 count = profileCount();
	enable(m_okButton, count > 0);
	enable(m_newPlayerButton, count < MAX_PLAYERS);
	enable(m_deleteButton, count > 0);
	updateHint();
}

void GSelectPlayerScene::updateHint()
{
	if (!m_hintText)
		return;
	const bool full = profileCount() >= MAX_PLAYERS;
	if (!m_hintOwnTintKnown)
	{
		m_hintOwnTint = m_hintText->getTintColor();
		m_hintOwnTintKnown = true;
	}
	if (full)
		m_hintText->setText(L"%SelectPlayer_ListFull%");
	else if (m_choiceHeld)
		m_hintText->setText(L"%SelectPlayer_TypeAfterNew%");
	m_hintText->setVisible(full || m_choiceHeld);
	// Red while it answers what the player just did.
	m_hintText->setTintColor(m_choiceHeld ? video::SColor(HINT_REFUSED_TINT) : m_hintOwnTint);
}

bool GSelectPlayerScene::isChoiceHeld() const
{
	// A row picked since, by a press or by the arrow keys, is the player's choice.
	return m_choiceHeld && (!m_playersList || m_playersList->getSelectedIndex() == m_heldSelection);
}

void GSelectPlayerScene::refuseNewPlayer(bool heard)
{
	if (!heard)
		playCue("ButtonMissed");
	m_choiceHeld = true;
	m_heldSelection = m_playersList ? m_playersList->getSelectedIndex() : -1;
	// The disabled button took the focus as the pointer came over it; the arrow keys belong to the list.
	if (m_playersList)
		m_playersList->setFocused(true);
	updateHint();
	if (m_newPlayerButton && !m_newPlayerButton->isEnabled())
		m_refusedMark.start({m_newPlayerButton});
}

void GSelectPlayerScene::onPressMissed(ControlNode* seen, bool came)
{
	GBaseSceneNode::onPressMissed(seen, came);
	for (BaseNode* at = seen; at && !came; at = at->getParent())
		if (at == m_newPlayerButton)
		{
			refuseNewPlayer(true);
			return;
		}
}

bool GSelectPlayerScene::onKeyDown(CEventInputKeyDown* event)
{
	if (GBaseSceneNode::onKeyDown(event))
		return true;
	if (!typesText(*event))
		return false;
	refuseNewPlayer(false);
	return true;
}

bool GSelectPlayerScene::onListItemPressed(CEventListItemPressed* event)
{
	releaseChoice();
	updateHint();
	return GBaseSceneNode::onListItemPressed(event);
}

bool GSelectPlayerScene::onNodePressed(CEventNodePressed* event)
{
	// OK and Delete are the player's own choices; the name entry starts afresh.
	releaseChoice();
	updateHint();
	return GBaseSceneNode::onNodePressed(event);
}

bool GSelectPlayerScene::onTimer(u32 step)
{
	GBaseSceneNode::onTimer(step);
	m_refusedMark.advance(step);
	return true;
}

bool GSelectPlayerScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	const u32 count = profileCount();
	// A flash cut short by a switch leaves no red behind.
	if (event->getFrom() == this)
	{
		m_refusedMark.stop();
		m_rememberedCount = count;
		return true;
	}
	if (event->getTo() != this)
		return false;
	m_refusedMark.stop();
	releaseChoice();
	if (event->isForward())
	{
		fillList(true);
		m_rememberedCount = count;
	}
	else
	{
		fillList(false);
		// Back from the name entry with one more player: the new one is picked, not yet chosen.
		if (m_playersList && m_rememberedCount != count && count > 0)
			selectItem(count - 1);
		if (m_playersList)
			m_playersList->setFocused(true);
	}
	updateButtons();
	return true;
}

void GSelectPlayerScene::confirmDelete()
{
	core::array<core::stringw> buttons;
	buttons.push_back(L"%Yes%");
	buttons.push_back(L"%No%");
	// The box names whom it deletes: the selected row may lie under it.
	core::stringw body = L"%SelectPlayer_WantDelete%";
	const CProfileManager* profiles = need(getServices().profiles, "profile manager");
	const CDictionary* dictionary = getServices().dictionary;
	const s32 selected = m_playersList ? m_playersList->getSelectedIndex() : -1;
	CProfile* player = profiles && selected >= 0 ? profiles->getProfile(static_cast<u32>(selected)) : nullptr;
	if (player && dictionary)
		body = dictionary->format("SelectPlayer_WantDeleteNamed",
			literalText(GSelectPlayerInputNameScene::trimName(player->getName())), L"", L"", L"");
	placeBesideSelectedRow(openTemplateScene(nameId("MessageBox2Buttons"), buttons, L"", body));
}

void GSelectPlayerScene::placeBesideSelectedRow(SceneNode* box) const
{
	if (!box || !m_playersList)
		return;
	const s32 element = m_playersList->itemToElement(m_playersList->getSelectedIndex());
	const BaseNode* row = element >= 0 ? m_playersList->getElement(static_cast<u32>(element)) : nullptr;
	if (!row || !row->isVisible())
		return;
	const core::rect<f32> shown = rectInScene(row, this);
	const core::vector3df at = box->getPosition();
	const f32 height = box->getBounds().Y;
	const f32 top = at.Y - getPosition().Y;
	if (shown.LowerRightCorner.Y + BOX_GAP <= top || top + height + BOX_GAP <= shown.UpperLeftCorner.Y)
		return;
	// Above the row or below it, whichever stays on the screen nearer the middle.
	const f32 above = shown.UpperLeftCorner.Y - BOX_GAP - height;
	const f32 below = shown.LowerRightCorner.Y + BOX_GAP;
	const bool aboveFits = above >= 0.f;
	const bool belowFits = below + height <= getBounds().Y;
	if (!aboveFits && !belowFits)
		return;
	const f32 chosen = !belowFits || (aboveFits && top - above <= below - top) ? above : below;
	box->setPosition(core::vector3df(at.X, getPosition().Y + chosen, at.Z));
}

bool GSelectPlayerScene::onMessageBoxResult(CEventMessageBoxResult* event)
{
	if (GBaseSceneNode::onMessageBoxResult(event))
		return true;
	// The button that opened the box kept the focus; the arrow keys belong to the list again.
	if (m_playersList)
		m_playersList->setFocused(true);
	if (event->getResult() != RESULT_YES || !m_playersList)
		return true;
	CProfileManager* profiles = need(getServices().profiles, "profile manager");
	if (!profiles)
		return true;
	const s32 selected = m_playersList->getSelectedIndex();
	if (selected >= 0)
		profiles->removeProfile(static_cast<u32>(selected));
	profiles->saveUserProfiles();
	fillList(false);
	const u32 count = profiles->getProfileCount();
	if (count > 0)
		selectItem(core::min_(static_cast<u32>(selected < 0 ? 0 : selected), count - 1));
	updateButtons();
	return true;
}

void GSelectPlayerScene::choosePlayer()
{
	CProfileManager* profiles = need(getServices().profiles, "profile manager");
	if (!profiles)
		return;
	const s32 selected = m_playersList ? m_playersList->getSelectedIndex() : 0;
	// A negative index selects nobody, as one beyond the count does.
	if (!makePlayerActive(*profiles, selected < 0 ? profiles->getProfileCount() : static_cast<u32>(selected)))
		return;
	goBackSliding(*this);
}

bool GSelectPlayerScene::makePlayerActive(CProfileManager& profiles, u32 index)
{
	profiles.setActiveProfile(index);
	CProfile* player = profiles.getActiveProfile();
	if (!player)
		return false;
	profiles.saveUserProfiles();
	if (GGame* game = getGame())
	{
		game->applySoundSettings();
		game->getAchievements()->load(player->getString(PROFILE_ACHIEVEMENTS_PROGRESS));
	}
	return true;
}

bool GSelectPlayerScene::onKeyUp(CEventInputKeyUp* event)
{
	if (GBaseSceneNode::onKeyUp(event))
		return true;
	// A row picked by the arrow keys since the refusal: the line has had its say.
	if (m_choiceHeld && !isChoiceHeld())
	{
		releaseChoice();
		updateHint();
	}
	if (!isEscapeOrEnter(event->Key))
		return false;
	// Typed after a name, the key ends a name that went nowhere: it chooses nobody.
	if (isChoiceHeld())
		refuseNewPlayer(false);
	else
		choosePlayer();
	return true;
}
