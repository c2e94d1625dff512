/*
 * Counts a building's BuildTime down while keeping the building's own animation in step with the
 * countdown. The constructor sets the remaining time and stretches the animation before the job
 * starts; startJob switches the building to the Restoring state, and runClock subtracts scaled
 * time until it falls below 0, unless cancel ends the job first. The clock and the animation share
 * m_buildTimeFactor, so a new factor has to be stored and followed by retimeRestoring, or the two
 * drift apart.
 */
#include "level/works/GRestoringWork.h"

#include "core/BaseNode.h"
#include "core/CAnimatorState.h"
#include "core/KeyFrame.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GGameMessages.h"
#include "level/scene/LevelServices.h"

#include <cmath>
#include <limits>

namespace
{
fw::s32 restoringStateId()
{
	static const fw::s32 id = levelservices::nameId("Restoring");
	return id;
}
} // namespace

GRestoringWork::GRestoringWork(IGWorkSite* level, GBuildingNode* building, fw::BaseNode* cargosNode,
	fw::TemplateCollectionNode* templates, GLevelPath* path, fw::f32 materials, fw::s32 workers) :
	GCrewWork(level, building, cargosNode, templates, path, materials, workers, ARRIVAL_WORK_SOUND)
{
	m_remaining = getType()->BuildTime;
	m_buildTimeFactor = buildTimeFactor(level);
	retimeRestoring();
}

fw::f32 GRestoringWork::getProgress()
{
	const fw::f32 total = getType()->BuildTime;
	if (total <= 0.f)
		return 1.f;
	return (total - m_remaining) / total;
}

void GRestoringWork::setRestoringPeriod(fw::u32 ms)
{
	GBuildingNode* building = getBuilding();
	if (!building)
		return;
	const fw::core::array<fw::BaseNode*>& children = building->getChildren();
	for (fw::u32 i = 0; i < children.size(); ++i)
	{
		fw::CAnimatorState* state = children[i]->findState(restoringStateId());
		if (!state)
			continue;
		for (fw::u32 k = 0; k < state->getAnimatorCount(); ++k)
		{
			fw::Base* item = state->getAnimator(k);
			if (!item || !item->isOfType(fw::KeyFrame::TypeId))
				continue;
			fw::KeyFrame* keyFrame = static_cast<fw::KeyFrame*>(item);
			// With fewer than two keys there is no key 1 to move.
			if (keyFrame->getKeys().size() >= 2)
				keyFrame->setKeyTime(1, ms);
		}
	}
}

void GRestoringWork::retimeRestoring()
{
	if (m_buildTimeFactor <= 0.f)
		return;
	// Rounded to the nearest ms and kept within what a key's time can hold.
	const fw::f64 ms = std::floor(static_cast<fw::f64>(m_remaining) / static_cast<fw::f64>(m_buildTimeFactor) + 0.5);
	const fw::f64 most = static_cast<fw::f64>(std::numeric_limits<fw::u32>::max());
	// With 3000 ms remaining and a factor of 1.5 the key lands at 2000. The negated test also
	// turns a NaN into 0, which a plain comparison with 0 would let through to the cast.
	setRestoringPeriod(!(ms > 0.0) ? 0u : ms >= most ? std::numeric_limits<fw::u32>::max() : static_cast<fw::u32>(ms));
}

void GRestoringWork::startJob()
{
	GBuildingNode* building = getBuilding();
	building->setState(restoringStateId(), nullptr);
	building->setWorkersText(getWorkers());
	if (isBuildingSelected())
		building->playWorkSound();
}

void GRestoringWork::runClock(fw::u32 stepMs)
{
	const fw::f32 factor = buildTimeFactor(getLevelScene());
	if (factor != m_buildTimeFactor)
	{
		// Stored first, since retimeRestoring divides by the member and not by the local value.
		m_buildTimeFactor = factor;
		retimeRestoring();
	}
	m_remaining -= static_cast<fw::f32>(stepMs) * m_buildTimeFactor;
	// Strictly below 0: a step that lands exactly on 0 still shows progress, now 1, and the job
	// ends at a later step.
	if (m_remaining < 0.f)
	{
		GBuildingNode* building = getBuilding();
		m_remaining = 0.f;
		endJob();
		post(new GRepairDoneMessage(building));
		// The materials are used up by a finished job, so 0 goes back; cancel passes the full
		// amount.
		postResourcesReturned(0.f);
		building->setWorkersText(0);
		building->stopWorkSound();
	}
	else
		showProgress();
}

void GRestoringWork::cancel()
{
	static const fw::s32 cancelRestoring = levelservices::nameId("CancelRestoring");
	if (m_phase == PHASE_OVER)
		return;
	GBuildingNode* building = getBuilding();
	// The bar goes with the work at once, the level paused or not.
	endJob();
	leaveWorkSlot(getBuilding());
	building->setAlertIcon(GBuildingNode::ALERT_UNFINISHED);
	building->setState(cancelRestoring, nullptr);
	building->setWorkersText(0);
	building->stopWorkSound();
	postResourcesReturned(getMaterials());
}
