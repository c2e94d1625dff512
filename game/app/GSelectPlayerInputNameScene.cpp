/*
 * Takes a typed name and turns it into a new player profile. Each value change runs the trimmed
 * text through isNameValid and keeps the verdict in the OK button's enabled state, which Enter
 * consults too. createPlayer tests the name again, with the player limit, before it adds anything.
 * Mouse presses are tried out with a probe first, so that those hitting none of the box's controls
 * count as misses.
 */
#include "app/GSelectPlayerInputNameScene.h"

#include "app/GSelectPlayerScene.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNameTable.h"
#include "core/KeyCodes.h"
#include "core/NodeCasts.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "widgets/CEventScene.h"
#include "widgets/CEventValueChanged.h"
#include "widgets/EditNode.h"

using namespace fw;

GSelectPlayerInputNameScene::GSelectPlayerInputNameScene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

SSceneTable<SBoundChild> GSelectPlayerInputNameScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GSelectPlayerInputNameScene::m_nameEdit>("Scene", "NameEdit"),
		boundChild<&GSelectPlayerInputNameScene::m_okButton>("Scene", "OkButton"),
	};
	return CHILDREN;
}

SSceneTable<SButtonAction> GSelectPlayerInputNameScene::getButtonActions() const
{
	static const SButtonAction BUTTONS[] = {
		buttonAction<&GSelectPlayerInputNameScene::createPlayer>("OkButton"),
		buttonAction<&GSelectPlayerInputNameScene::cancel>("CancelButton"),
	};
	return BUTTONS;
}

core::stringw GSelectPlayerInputNameScene::getName() const
{
	return m_nameEdit ? trimName(m_nameEdit->getText()) : core::stringw();
}

core::stringw GSelectPlayerInputNameScene::trimName(const core::stringw& name)
{
	// Trimming works on a copy, as the caller's name is const. The set includes the no-break space
	// U+00A0; blanks inside stay, so " Ann Lee " becomes "Ann Lee".
	core::stringw trimmed = name;
	return trimmed.trim(core::stringw(L" \t\r\n\u00A0"));
}

bool GSelectPlayerInputNameScene::isNameValid(const core::stringw& name) const
{
	// With "Ann" stored, " Ann " is refused as a duplicate, while "ann" is accepted.
	const core::stringw trimmed = trimName(name);
	if (trimmed.empty())
		return false;
	const CProfileManager* profiles = need(getServices().profiles, "profile manager");
	if (!profiles)
		return false;
	// Stored names may come from older files with blanks around them; they show trimmed.
	for (u32 i = 0; i < profiles->getProfileCount(); ++i)
		if (trimName(profiles->getProfile(i)->getName()) == trimmed)
			return false;
	return true;
}

bool GSelectPlayerInputNameScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	if (event->getTo() != this)
		return false;
	if (m_nameEdit)
		m_nameEdit->setText(L"");
	// The field has just been emptied and an empty name is not valid, so OK is disabled here
	// directly, whether or not setText reports a change.
	if (m_okButton)
		m_okButton->setEnabled(false);
	return true;
}

bool GSelectPlayerInputNameScene::onValueChanged(CEventNodeValueChanged* event)
{
	if (GBaseSceneNode::onValueChanged(event))
		return true;
	if (m_okButton)
		m_okButton->setEnabled(isNameValid(getName()));
	return false;
}

void GSelectPlayerInputNameScene::cancel()
{
	goBack(0, nameIdNavBackFrom(), nameIdNavBackTo());
}

bool GSelectPlayerInputNameScene::onKeyUp(CEventInputKeyUp* event)
{
	if (GBaseSceneNode::onKeyUp(event))
		return true;
	if (event->Key == KEY_ESCAPE)
		cancel();
	else if (event->Key == KEY_RETURN)
	{
		// Enter counts as handled even when OK is disabled or missing; it just creates nothing.
		if (m_okButton && m_okButton->isEnabled())
			createPlayer();
	}
	else
		return false;
	return true;
}

void GSelectPlayerInputNameScene::createPlayer()
{
	CProfileManager* profiles = need(getServices().profiles, "profile manager");
	// A player without a name could never be told apart in the list; nor could more than the list
	// holds be chosen.
	const core::stringw name = getName();
	// The order matters: addProfile comes last, so it runs only once the manager, the name and the
	// count have passed. The new profile is then taken to be the last one: with three players
	// before, its index is 3.
	const bool added = profiles && isNameValid(name) && profiles->getProfileCount() < GSelectPlayerScene::MAX_PLAYERS &&
		profiles->addProfile(name);
	// Over the list the new player is only picked there, for the player to confirm; with no list
	// below to confirm in, the player just named is the one who plays.
	if (added && !nodeCast<GSelectPlayerScene>(getPreviousScene()))
		GSelectPlayerScene::makePlayerActive(*profiles, profiles->getProfileCount() - 1);
	// Saving and going back happen even when no player was added.
	if (profiles)
		profiles->saveUserProfiles();
	goBack(0, nameIdNavBackFrom(), nameIdNavBackTo());
}

bool GSelectPlayerInputNameScene::routeBeneathGuard(s32 mode, CEvent* event)
{
	// Probes take the ordinary route, or each would send out another probe in turn.
	if (!event || event->getTypeId() != EVENT_TYPE_INPUT_MOUSE_LEFT_DOWN || pressProbeOf(event))
		return GBaseSceneNode::routeBeneathGuard(mode, event);
	const CEventInputMouseLeftDown* press = static_cast<const CEventInputMouseLeftDown*>(event);
	SPressProbe answer;
	const CRefHolder<CEventInputMouseLeftDown> probe = adoptRef(new CEventInputMouseLeftDown(press->X, press->Y));
	// The answer lives in this call's frame, so the probe must not be used after the call returns.
	probe->Probe = &answer;
	GBaseSceneNode::routeBeneathGuard(mode, probe.get());
	// A node other than the scene itself would take the press, so the real event now goes the same
	// way. Otherwise it is reported as a miss and consumed.
	if (answer.seen && answer.seen != this)
		return GBaseSceneNode::routeBeneathGuard(mode, event);
	onPressMissed(nullptr, false);
	return true;
}
