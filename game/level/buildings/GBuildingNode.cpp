/*
 * Runs one building of the level: its type record, ownership, current work, alert and timed
 * features. The level sets type and work from outside, and isWorking joins visibility, level,
 * ownership, sale, alert and work code into the test that decides whether the feature clocks
 * advance. Time comes in through onTimer, which drives offers and features and stands still while
 * the level is paused. A feature passes from ready to active to recharging and back, reporting to
 * the level by messages. saveFeatureState has to run before a type change if the old states are to
 * be restored later.
 */
#include "level/buildings/GBuildingNode.h"

#include "core/CEventInput.h"
#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/CPropertyContainer.h"
#include "core/ITimerManager.h"
#include "core/NodeCasts.h"
#include "core/PropertyAccessors.h"
#include "core/TextParsing.h"
#include "level/buildings/IGBuildingSite.h"
#include "level/data/GGameMessages.h"
#include "level/data/GLevelConfiguration.h"
#include "level/data/IGLevelUpgradeEffects.h"
#include "level/scene/LevelServices.h"
#include "level/works/GBuildingWork.h"
#include "platform/CSoundCue.h"
#include "widgets/SpriteNode.h"
#include "widgets/TextNode.h"

using levelservices::nameId;

// m_type begins as a default record and setType puts another default in place of null, so the
// methods here read m_type without testing it.
GBuildingNode::GBuildingNode(const fw::ContentReference& reference, fw::BaseNode* parent,
	fw::ISceneManager* sceneManager) :
	fw::ControlNode(reference, parent, sceneManager),
	GNodeTimer(INTERVAL),
	m_type(fw::adoptRef(new GBuildingConfiguration))
{
}

// Takes the node off its timer manager, which would otherwise go on calling a deleted object.
GBuildingNode::~GBuildingNode()
{
	if (fw::ITimerManager* manager = getManager())
		manager->removeTimer(this);
}

const fw::PropertyTable& GBuildingNode::getClassPropertyTable()
{
	static const fw::PropertyTable& table =
		fw::makePropertyTable<GBuildingNode>(fw::ControlNode::getClassPropertyTable(),
			{
				fw::makeProperty<&GBuildingNode::setOwned, &GBuildingNode::isOwnedByThePlayer>("IsOwnedByThePlayer")
					.stored()
					.copiedIn<&GBuildingNode::m_isOwned>(),
				fw::makeProperty<&GBuildingNode::setLuckinessType, &GBuildingNode::getLuckinessType>("LuckinessType")
					.stored()
					.copiedIn<&GBuildingNode::m_luckinessType>(),
			});
	return table;
}

void GBuildingNode::onInit()
{
}

void GBuildingNode::copyFrom(const fw::BaseNode* source, fw::ISceneManager* sceneManager)
{
	fw::ControlNode::copyFrom(source, sceneManager);
	if (const GBuildingNode* building = fw::nodeCast<GBuildingNode>(source))
	{
		// The members are written directly, not through setOwned, so these lines enter no state
		// and reset no tint. Work, alert and feature states are not taken over here.
		m_isOwned = building->m_isOwned;
		m_luckinessType = building->m_luckinessType;
		// The record is shared with the source, as it is never changed in place.
		m_type = building->m_type;
	}
}

void GBuildingNode::readProperties(fw::CPropertyContainer* container)
{
	fw::ControlNode::readProperties(container);
	// Ownership, read after the base's properties, resets the tint: a tint the file gives is the
	// one the node had when it was written, and holds over that reset, so that a saved building
	// reads back as it was.
	if (!container)
		return;
	const fw::PropertyTable& table = getPropertyTable();
	const fw::s32 tint = fw::findPropertyIndex(table, "TintColor");
	if (tint < 0)
		return;
	const fw::s32 given = container->indexOf(table[tint].getFileKey());
	// A property's reader is preferred, with the setter as the fallback. A negative index from
	// either lookup means there is no tint to put back.
	if (given >= 0)
		(table[tint].reader ? table[tint].reader : table[tint].setter)(this, container->getValueAt(given));
}

void GBuildingNode::enterBuildingState(fw::s32 stateId)
{
	setState(stateId, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Type, ownership and work.

void GBuildingNode::setType(const GBuildingConfiguration* record, bool restore)
{
	// Copied first: the record may be this building's own previous type, which the step below lets go.
	fw::CRefHolder<GBuildingConfiguration> next;
	if (record)
		next = fw::adoptRef(new GBuildingConfiguration(*record));
	else
	{
		fw::logFormat(fw::LOG_WARNING, "Building %s has no building type; it stays an empty place", getName().c_str());
		next = fw::adoptRef(new GBuildingConfiguration);
	}
	// The outgoing type becomes the previous one, and the type that was previous until now is let
	// go. Only one step back is kept, so two type changes in a row lose the first type.
	m_previousType = m_type;
	m_type = next;
	const GBuildingConfiguration& type = *m_type;

	// A new type starts with one default state for each of its features, and both icons show a
	// full gauge. States of the old type are gone after this unless saveFeatureState was called.
	if (!restore)
	{
		m_featureStates.set_used(0);
		for (fw::u32 i = 0; i < type.ActiveFeatures.size(); ++i)
			m_featureStates.push_back(GFeatureState());
		static const fw::s32 ready = nameId("Ready");
		for (fw::BaseNode* icon : {m_feature1Icon.get(), m_feature2Icon.get()})
			if (icon)
			{
				showFeatureGauge(icon, 1.f);
				icon->enterState(ready, nullptr, -1);
			}
	}
	else
	{
		// Goes back to what saveFeatureState kept. A feature that was active is not resumed: it
		// loses its income boost and continues as recharging.
		setAlertIcon(m_savedAlert);
		m_featureStates = m_savedFeatureStates;
		for (fw::u32 i = 0; i < m_featureStates.size(); ++i)
		{
			GFeatureState& record = m_featureStates[i];
			record.boostsIncome = false;
			record.incomeCountdownMs = 0;
			if (record.state == GFeatureState::ACTIVE)
				endActiveFeature(i, record, true);
		}
	}

	// Types of kind 3 and above begin with an alert, which keeps isWorking false until
	// startRestoring has answered it. Kind 2 begins dirty only when it is not owned, gives a serve
	// area bonus and the level asks for it.
	if (type.Type >= 3)
		setAlertIcon(ALERT_UNFINISHED);
	else if (type.Type == 2 && !m_isOwned && type.ServeAreaIncomeBonus > 0.f && m_levelConfiguration &&
		m_levelConfiguration->isNotOwnedDecorationsDirty())
		setAlertIcon(ALERT_DIRTY);

	updateStars(-1, -1);
	showSmile();
	claimServedBuildings();
}

// Called by updateFeatures when the active time runs out and by setType when it restores. An index
// beyond the type's features gets a recharge of 0, so such a state turns ready at the next update.
void GBuildingNode::endActiveFeature(fw::u32 index, GFeatureState& record, bool fromRestore)
{
	static const fw::s32 recharging = nameId("Recharging");
	enterBuildingState(levelservices::featureStateId(index, true));
	stopWorkSound();
	const GActiveFeature* feature = index < m_type->ActiveFeatures.size() ? &m_type->ActiveFeatures[index] : nullptr;
	const fw::s32 recharge = feature ? feature->RechargeTime : 0;
	record.state = GFeatureState::RECHARGING;
	if (fromRestore)
	{
		// The share of the active time already used is the share of the recharge already done; a
		// feature without an active time has used none of it and recharges fully.
		const fw::s32 duration = feature ? feature->DurationTime : 0;
		if (duration <= 0)
			record.remainingMs = recharge;
		else
			record.remainingMs = fw::truncateToInt(
				(1.0 - static_cast<fw::f64>(record.remainingMs) / duration) * static_cast<fw::f64>(recharge));
	}
	else
		record.remainingMs = recharge;
	if (fw::BaseNode* icon = featureIconOf(index))
		icon->enterState(recharging, nullptr, -1);
}

void GBuildingNode::setLevelConfiguration(GLevelConfiguration* configuration)
{
	m_levelConfiguration.assign(configuration);
	computeServeAreaBonus();
}

void GBuildingNode::setLuckinessType(fw::s32 luckiness)
{
	m_luckinessType = luckiness;
	// While properties are being read there may be no level yet. The bonus is then left to
	// setLevelConfiguration, which computes it whatever the luckiness is.
	if (m_levelScene && m_levelConfiguration)
		computeServeAreaBonus();
}

// There is no early return for an unchanged value: each call whitens the tint and enters the owned
// or not owned state again. Code that wants to keep a tint has to set it afterwards, as
// readProperties does.
void GBuildingNode::setOwned(bool owned)
{
	static const fw::s32 ownedState = nameId("Owned");
	static const fw::s32 notOwnedState = nameId("NotOwned");
	m_isOwned = owned;
	setTintColor(fw::video::SColor(0xFFFFFFFF));
	if (owned)
	{
		enterBuildingState(ownedState);
		if (fw::ControlNode* root = getTemplateRoot())
			root->setTintColor(fw::video::SColor(0xFFFFFFFF));
	}
	else
		enterBuildingState(notOwnedState);
	updateStars(-1, -1);
	updateFeatureIcons();
}

// Code and work are set as a pair, WORK_NONE going with null. A work that is being replaced is not
// cancelled here, so callers check for WORK_NONE first.
void GBuildingNode::setWork(fw::s32 code, GBuildingWork* work)
{
	// Ends the look of active features while m_featureStates still lists them; startDestroy
	// changes the type right after this call, which empties the list.
	if (code == WORK_DESTROY)
		for (fw::u32 i = 0; i < m_featureStates.size(); ++i)
			if (m_featureStates[i].state == GFeatureState::ACTIVE)
				enterBuildingState(levelservices::featureStateId(i, true));
	m_workCode = code;
	m_work = work;
	updateStars(-1, -1);
	showSmile();
	updateFeatureIcons();
	// The letter a hotel keeps through its upgrade steps clear of the site's bar as the work starts and
	// back as it ends, at once, the level paused or not.
	placeMoneyLetter();
}

// Only asks the work to cancel; the work code and the pointer are not reset in this method.
void GBuildingNode::abortWork()
{
	if (m_work)
		m_work->cancel();
}

fw::f32 GBuildingNode::getWorkProgress() const
{
	// No work counts as complete, 1. A work code without a work object counts as not begun, 0.
	if (m_workCode == WORK_NONE)
		return 1.f;
	return m_work ? m_work->getProgress() : 0.f;
}

bool GBuildingNode::isWorking() const
{
	if (!isVisible() || m_type->Level <= 0 || !m_isOwned || m_isForSale || m_alert != ALERT_NONE)
		return false;
	// A building of another kind than 0 that has active features goes on working while it serves
	// or runs a feature. Kind 0, or a type without features, works only when idle: under
	// WORK_SERVE a kind 2 building with one feature gives true, a kind 0 building false.
	if (m_type->Type != 0 && m_type->ActiveFeatures.size() > 0)
		return m_workCode == WORK_NONE || m_workCode == WORK_SERVE || m_workCode == WORK_FEATURE;
	return m_workCode == WORK_NONE;
}

void GBuildingNode::saveFeatureState()
{
	m_savedAlert = m_alert;
	m_savedFeatureStates = m_featureStates;
}

void GBuildingNode::postSelectionChanged()
{
	if (!isFocused())
		return;
	GBuildingSelectionChangedMessage* message = new GBuildingSelectionChangedMessage(this, this);
	// A handler of the message may let go of the last other reference to this building, so it
	// holds itself until the routing is over.
	const fw::CRefHolder<GBuildingNode> self(this);
	routeEvent(fw::ROUTE_SELF_UP, message);
	message->drop();
}

bool GBuildingNode::onTimer(fw::u32 elapsed)
{
	// Paused time is lost to the building's clocks, not made up later: no counter, offer or
	// feature moves.
	if (m_levelScene && m_levelScene->isPaused())
		return true;
	const fw::CRefHolder<GBuildingNode> self(this);
	const fw::s32 step = static_cast<fw::s32>(elapsed);
	// Both only matter up to a few seconds; they stop short of overflowing in a level left running.
	msSinceMoneyLetter = msSinceMoneyLetter > INT32_MAX - step ? INT32_MAX : msSinceMoneyLetter + step;
	msSinceWork = msSinceWork > INT32_MAX - step ? INT32_MAX : msSinceWork + step;
	updateOffer(elapsed);
	updateFeatures(elapsed);
	return true;
}

// ---------------------------------------------------------------------------------------------
// Features.

bool GBuildingNode::featureIs(fw::u32 index, fw::s32 featureType) const
{
	return m_type->featureHasType(index, featureType);
}

bool GBuildingNode::isFeatureUnlocked(fw::s32 index) const
{
	if (index < 0 || static_cast<fw::u32>(index) >= m_type->ActiveFeatures.size() || !m_levelScene)
		return false;
	// The type must have the feature and the level's upgrade effects must allow it for this type's
	// name. Without a level, its configuration or its effects every feature stays locked.
	const IGLevelUpgradeEffects* effects = m_levelScene->getLevelUpgradeEffects();
	return m_levelScene->getLevelConfiguration() && effects && effects->isBuildingFeatureAllowed(m_type->Name, index);
}

fw::s32 GBuildingNode::getFeatureState(fw::s32 index) const
{
	// RECHARGING for an unknown index makes callers that ask for READY refuse it.
	if (index < 0 || static_cast<fw::u32>(index) >= m_featureStates.size())
		return GFeatureState::RECHARGING;
	return m_featureStates[index].state;
}

fw::f32 GBuildingNode::getFeatureProgress(fw::s32 index) const
{
	if (index < 0 || static_cast<fw::u32>(index) >= m_featureStates.size() ||
		static_cast<fw::u32>(index) >= m_type->ActiveFeatures.size())
		return 1.f;
	const GFeatureState& record = m_featureStates[index];
	const GActiveFeature& feature = m_type->ActiveFeatures[index];
	// The gauge falls while a feature is active and rises while it recharges: 5000 ms left of
	// 20000 active gives 0.25, and 10000 ms left of 40000 recharging gives 1 - 0.25 = 0.75. A time
	// of 0 gives 0 instead of a division by zero.
	switch (record.state)
	{
	case GFeatureState::READY:
		return 1.f;
	case GFeatureState::ACTIVE:
		return feature.DurationTime > 0 ? static_cast<fw::f32>(record.remainingMs) / feature.DurationTime : 0.f;
	case GFeatureState::RECHARGING:
		return feature.RechargeTime > 0 ? 1.f - static_cast<fw::f32>(record.remainingMs) / feature.RechargeTime : 0.f;
	default:
		return 0.f;
	}
}

void GBuildingNode::activateFeature(fw::s32 index)
{
	static const fw::s32 boostIncome = nameId("BoostIncome");
	static const fw::s32 active = nameId("Active");
	if (index < 0 || static_cast<fw::u32>(index) >= m_featureStates.size() ||
		static_cast<fw::u32>(index) >= m_type->ActiveFeatures.size())
		return;
	GFeatureState& record = m_featureStates[index];
	// An active or recharging feature is left alone, so a second call cannot restart its clock.
	if (record.state != GFeatureState::READY)
		return;
	const GActiveFeature& feature = m_type->ActiveFeatures[index];
	record.state = GFeatureState::ACTIVE;
	record.remainingMs = feature.DurationTime;
	record.boostsIncome = false;
	for (fw::u32 i = 0; i < feature.FeatureTypes.size(); ++i)
		if (feature.FeatureTypes[i] == boostIncome)
		{
			record.boostsIncome = true;
			// The first payment falls due after a quarter of the active time; updateFeatures sets
			// the later intervals to a third of it.
			record.incomeCountdownMs = record.remainingMs / 4;
		}
	enterBuildingState(levelservices::featureStateId(static_cast<fw::u32>(index), false));
	if (fw::BaseNode* icon = featureIconOf(static_cast<fw::u32>(index)))
		icon->enterState(active, nullptr, -1);
}

// One payment is a quarter of the boosted income of all guests served: 40 guests at 5 each make
// 200, so 50 is paid.
fw::f32 GBuildingNode::featureIncomePayment() const
{
	return static_cast<fw::f32>(static_cast<fw::f32>(countServedGuests(m_type.get())) * m_type->ServeBoostedIncome) *
		0.25f;
}

// The callers pass a message straight from new and do not touch it again. Without a level to take
// it, it has to be dropped here or it would leak.
void GBuildingNode::sendFeatureMessage(GGameMessage* message)
{
	if (m_levelScene)
		m_levelScene->offerMessage(message);
	else
		message->drop();
}

void GBuildingNode::updateFeatures(fw::u32 stepMs)
{
	static const fw::s32 ready = nameId("Ready");
	// The clocks freeze while the building is not working and go on from the same value
	// afterwards.
	if (!isWorking())
		return;
	// The level's handlers may act on the building: it stays alive and the records are re-read.
	const fw::CRefHolder<GBuildingNode> self(this);
	const fw::s32 step = static_cast<fw::s32>(stepMs);
	for (fw::u32 i = 0; i < m_featureStates.size(); ++i)
	{
		if (m_featureStates[i].state == GFeatureState::READY)
			continue;
		const fw::s32 duration = i < m_type->ActiveFeatures.size() ? m_type->ActiveFeatures[i].DurationTime : 0;
		if (m_featureStates[i].state == GFeatureState::ACTIVE && m_featureStates[i].boostsIncome)
		{
			m_featureStates[i].incomeCountdownMs -= step;
			if (m_featureStates[i].incomeCountdownMs < 0)
			{
				// With 12000 ms active and steps of 100 ms, payments come at 3100, 7200 and 11300
				// ms, each time when the countdown falls below 0. The one sent at the end is the
				// fourth, and four quarters make up the whole boosted income.
				m_featureStates[i].incomeCountdownMs = duration / 3;
				sendFeatureMessage(new GFeatureIncomeMessage(this, featureIncomePayment()));
				// A handler may have given the building a type with fewer features, so the index
				// is tested again before it is used.
				if (i >= m_featureStates.size())
					break;
			}
		}
		// Taken only after the message above: a reference from before it could point into an array
		// that has since been refilled.
		GFeatureState& record = m_featureStates[i];
		record.remainingMs -= step;
		fw::f32 gauge;
		if (record.remainingMs > 0)
			gauge = getFeatureProgress(static_cast<fw::s32>(i));
		else
		{
			record.remainingMs = 0;
			if (record.state == GFeatureState::ACTIVE)
			{
				// Copied to a local, so that record is not needed once messages go out and
				// handlers may have changed the list.
				const bool boosts = record.boostsIncome;
				endActiveFeature(i, record, false);
				if (boosts)
					sendFeatureMessage(new GFeatureIncomeMessage(this, featureIncomePayment()));
				sendFeatureMessage(new GFeatureFinishedMessage(this, static_cast<fw::s32>(i)));
				gauge = 0.f;
			}
			else
			{
				record.state = GFeatureState::READY;
				if (fw::BaseNode* icon = featureIconOf(i))
					icon->enterState(ready, nullptr, -1);
				sendFeatureMessage(new GFeatureReadyMessage(this));
				gauge = 1.f;
			}
		}
		// The messages of the branches above can shorten the list as well, and then there is no
		// feature left whose gauge could be shown.
		if (i >= m_featureStates.size())
			break;
		if (fw::BaseNode* icon = featureIconOf(i))
			showFeatureGauge(icon, gauge);
	}
}

// ---------------------------------------------------------------------------------------------
// Control behaviour.

bool GBuildingNode::onStateChangeComplete(fw::CEventNodeStateChangeComplete* event)
{
	static const fw::s32 moneyLetter = nameId("MoneyLetter");
	static const fw::s32 disappear = nameId("Disappear");
	static const fw::s32 disappearHit = nameId("DisappearHit");
	fw::BaseNode* node = event->getNode();
	// removeLetterAt has already taken the letter off the level's list and started one of these
	// two states; here the node itself leaves the building. Any other finished state goes on to
	// the base class.
	if (node && node->getNameId() == moneyLetter &&
		(event->getStateId() == disappear || event->getStateId() == disappearHit))
	{
		// Detaching may release the parent's reference, so the node is held until removeChild has
		// returned.
		const fw::CRefHolder<fw::BaseNode> hold(node);
		if (fw::BaseNode* parent = node->getParent())
			parent->removeChild(node);
		return true;
	}
	return fw::ControlNode::onStateChangeComplete(event);
}

void GBuildingNode::startPressLook()
{
	static const fw::s32 press = nameId("Press");
	enterBuildingState(press);
}

void GBuildingNode::updateHoverLook()
{
	static const fw::s32 focusHover = nameId("FocusHover");
	static const fw::s32 normalHover = nameId("NormalHover");
	static const fw::s32 focusKillHover = nameId("FocusKillHover");
	static const fw::s32 normalKillHover = nameId("NormalKillHover");
	if (isHovered())
		enterBuildingState(isFocused() ? focusHover : normalHover);
	else
		enterBuildingState(isFocused() ? focusKillHover : normalKillHover);
}

void GBuildingNode::updateFocusLook()
{
	static const fw::s32 focus = nameId("Focus");
	static const fw::s32 killFocus = nameId("KillFocus");
	// During a press the press look stays; a focus change does not replace it.
	if (isDown() || isPressInProgress())
		return;
	enterBuildingState(isFocused() ? focus : killFocus);
}

bool GBuildingNode::onMouseDown(fw::CEventInputMouseLeftDown* event)
{
	// A press outside the building is left to others. One that falls into a press still in
	// progress is taken, but does not start it anew.
	if (!takesPressAt(event->X, event->Y))
		return false;
	// The selection is the level's business: the building does not take the focus here.
	if (!isPressInProgress())
		setDown(true);
	return true;
}

bool GBuildingNode::onMouseUp(fw::CEventInputMouseLeftUp* event)
{
	return fw::ControlNode::onMouseUp(event);
}

fw::s32 GBuildingNode::getPressMeaning() const
{
	// A waiting letter goes before the control's usual meaning, so pressing a building that has
	// one collects the money.
	return m_levelScene && m_levelScene->hasMoneyLetter(this) ? MEANING_COLLECT_LETTER : ControlNode::getPressMeaning();
}
