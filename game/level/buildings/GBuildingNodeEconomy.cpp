// The building's income, serve area, guests, sale offers and prices.

#include "level/buildings/GBuildingNode.h"

#include "core/NodeCasts.h"
#include "core/TextFormat.h"
#include "core/TextParsing.h"
#include "level/buildings/GServeAreaIndex.h"
#include "level/buildings/IGBuildingSite.h"
#include "level/data/GLevelConfiguration.h"
#include "level/scene/LevelServices.h"
#include "platform/CRandomGenerator.h"
#include "widgets/TextNode.h"

#include <cmath>

using levelservices::nameId;
using levelservices::roundToInt;

namespace
{
// One non-zero side is enough, so only a type whose width and height are both zero counts as
// having no serve area.
bool hasServeArea(const GBuildingConfiguration* type)
{
	return type->ServeArea.X != 0.f || type->ServeArea.Y != 0.f;
}

// A type that has an area but earns less than 1 per guest, such as one that only gives an income
// bonus, never claims buildings and counts no guests.
bool serves(const GBuildingConfiguration* type)
{
	return hasServeArea(type) && type->ServeIncome >= 1.f;
}

// Touching edges do not overlap.
bool overlaps(const fw::core::rect<fw::s32>& own, const fw::core::rect<fw::s32>& serve)
{
	return GRectGrid::overlaps(own, serve);
}

bool nonZero(fw::f32 value)
{
	return std::fabs(value) > 0.000001f;
}

// A duration drawn from a range of milliseconds, truncated to whole ms.
fw::s32 drawDuration(fw::CRandomGenerator* random, const fw::core::vector2df& range)
{
	// Without a generator the lower end of the range is taken, so the duration still has a value.
	return fw::truncateToInt(random ? random->nextFloatInRange(range.X, range.Y) : range.X);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The type's values as a level applies them.

fw::f32 GBuildingConfiguration::getServeAreaIncomeBonus(const GBuildingNode* building) const
{
	// The work test comes first: a source under any work, serving and feature works included,
	// gives nothing even if it also has an alert. The lower test then picks the separate bonus for
	// a source with an alert.
	if (building->getWorkCode() != GBuildingNode::WORK_NONE)
		return 0.f;
	if (building->getAlert() != GBuildingNode::ALERT_NONE)
		return BrokenServeAreaIncomeBonus;
	return ServeAreaIncomeBonus;
}

fw::s32 GBuildingConfiguration::getGuestsCount(const GLevelConfiguration* level) const
{
	// The level's modifier scales only types of Type 0. With a modifier of 1.5 and a count of 4
	// such a type has 6 guests, while any other keeps its 4.
	if (Type != 0 || !level)
		return GuestsCount;
	return roundToInt(level->getModifierValues().GuestsCountM * static_cast<fw::f32>(GuestsCount));
}

fw::s32 GBuildingConfiguration::getBuildWorkersCost(const GLevelConfiguration* level) const
{
	if (!level)
		return BuildWorkersCost;
	const fw::s32 cost =
		fw::truncateToInt(static_cast<fw::f32>(BuildWorkersCost) - level->getModifierValues().WorkersCostA);
	// The modifier is subtracted, and under a level the result never drops below one worker: a
	// cost of 3 with a reduction of 5 gives -2 and so 1. Without a level the record's own number
	// is returned as it stands, without this minimum.
	return cost < 1 ? 1 : cost;
}

fw::s32 GBuildingConfiguration::getDestroyWorkersCost(const GLevelConfiguration* level) const
{
	if (!level)
		return DestroyWorkersCost;
	const fw::s32 cost =
		fw::truncateToInt(static_cast<fw::f32>(DestroyWorkersCost) - level->getModifierValues().WorkersCostA);
	return cost < 1 ? 1 : cost;
}

bool GBuildingConfiguration::featureHasType(fw::u32 featureIndex, fw::s32 featureType) const
{
	// An index past the type's features is a plain no, so callers may ask about a feature the type
	// lacks.
	if (featureIndex >= ActiveFeatures.size())
		return false;
	return levelservices::contains(ActiveFeatures[featureIndex].FeatureTypes, featureType);
}

// ---------------------------------------------------------------------------------------------
// Rectangles, servers and guests.

fw::core::rect<fw::s32> GBuildingNode::getServeRect(const GBuildingConfiguration* type) const
{
	static const fw::s32 boostServeArea = nameId("BoostServeArea");
	fw::core::vector2df size = type->ServeArea;
	// The type may be a previewed one, while the states belong to the building's current features.
	// Their counts can differ, so only the indices present in both lists are read.
	const fw::u32 features = fw::core::min_(type->ActiveFeatures.size(), m_featureStates.size());
	for (fw::u32 i = 0; i < features; ++i)
		if (m_featureStates[i].state == GFeatureState::ACTIVE && type->featureHasType(i, boostServeArea))
		{
			// The first active boosting feature replaces the size; further ones add nothing to it.
			size = type->BoostedServeArea;
			break;
		}
	const fw::core::vector3df& position = getPosition();
	// The area is centred on a fixed point of the building, not on its top left corner. At
	// position (100, 200) the centre is (170, 228), and an area of 200 by 100 then spans x from 70
	// to 270 and y from 178 to 278.
	const fw::f32 cx = position.X + 70.f;
	const fw::f32 cy = position.Y + 28.f;
	return fw::core::rect<fw::s32>(fw::truncateToInt(cx - size.X / 2.f), fw::truncateToInt(cy - size.Y / 2.f),
		fw::truncateToInt(cx + size.X / 2.f), fw::truncateToInt(cy + size.Y / 2.f));
}

fw::core::rect<fw::s32> GBuildingNode::getSelfRect() const
{
	static const fw::s32 selfServingRect = nameId("SelfServingRect");
	const fw::core::vector3df& position = getPosition();
	fw::core::vector3df topLeft = position;
	fw::core::vector3df size = getBounds();
	if (const fw::BaseNode* own = findChildByNameId(selfServingRect, 1))
	{
		// The child's position is relative to the building, so the building's position is added to
		// bring the rectangle into the same coordinates as the serve rectangles. Without such a
		// child the building's own bounds are used.
		topLeft = own->getPosition() + position;
		size = own->getBounds();
	}
	return fw::core::rect<fw::s32>(fw::truncateToInt(topLeft.X), fw::truncateToInt(topLeft.Y),
		fw::truncateToInt(topLeft.X + size.X), fw::truncateToInt(topLeft.Y + size.Y));
}

fw::core::array<GBuildingNode*> GBuildingNode::getBuildingsInServeArea(const GBuildingConfiguration* type) const
{
	fw::core::array<GBuildingNode*> found;
	if (!m_levelScene || !type || !hasServeArea(type))
		return found;
	const fw::core::rect<fw::s32> serve = getServeRect(type);
	// The level's index answers the query when there is one; otherwise every building is tested in
	// turn. The scan below leaves out this building itself.
	if (const GServeAreaIndex* index = m_levelScene->getServeAreaIndex())
	{
		index->findBuildingsIn(serve, this, found);
		return found;
	}
	const fw::core::array<GBuildingNode*>& buildings = m_levelScene->getBuildings();
	for (fw::u32 i = 0; i < buildings.size(); ++i)
		if (buildings[i] != this && overlaps(buildings[i]->getSelfRect(), serve))
			found.push_back(buildings[i]);
	return found;
}

// Null means that no building serves this one for that type, either because nothing was ever
// stored under the name or because null was stored.
GBuildingNode* GBuildingNode::getServerOf(fw::s32 typeName) const
{
	auto it = m_servers.find(typeName);
	return it == m_servers.end() ? nullptr : it->second;
}

void GBuildingNode::setServerOf(fw::s32 typeName, GBuildingNode* server)
{
	m_servers[typeName] = server;
}

// The first building of a type to call this keeps the claim, so the order in which buildings are
// called decides who serves a shared one. Claims are kept per type name, so one building can have
// a server of each type. They must be made before guests are counted, or two servers of one type
// would both count the same guests. Old claims are not removed here.
void GBuildingNode::claimServedBuildings()
{
	if (!serves(m_type.get()))
		return;
	const fw::core::array<GBuildingNode*> served = getBuildingsInServeArea(m_type.get());
	for (fw::u32 i = 0; i < served.size(); ++i)
		if (!served[i]->getServerOf(m_type->Name))
			served[i]->setServerOf(m_type->Name, this);
}

fw::s32 GBuildingNode::countServedGuests(const GBuildingConfiguration* type) const
{
	if (!type || !serves(type))
		return 0;
	fw::s32 count = 0;
	const fw::core::array<GBuildingNode*> served = getBuildingsInServeArea(type);
	for (fw::u32 i = 0; i < served.size(); ++i)
	{
		const GBuildingNode* building = served[i];
		// Buildings under a work or with an alert bring no guests, whoever has claimed them.
		if (building->m_workCode != WORK_NONE || building->m_alert != ALERT_NONE)
			continue;
		const GBuildingNode* server = building->getServerOf(type->Name);
		// Only another building's claim excludes the guests. An unclaimed building still counts,
		// which lets a type that is merely being considered here, and so has claimed nothing yet,
		// show what it would earn.
		if (server && server != this)
			continue;
		count += building->m_type->getGuestsCount(m_levelConfiguration.get());
	}
	return count;
}

void GBuildingNode::computeServeAreaBonus(const fw::core::rect<fw::s32>& own)
{
	m_incomeBonusPercent = 0.f;
	m_bonusSources.set_used(0);
	if (m_levelScene)
	{
		// During a recalculation only the buildings whose serve area reaches this one are walked.
		// One list for every building of a recalculation, instead of one allocated for each.
		static thread_local fw::core::array<GBuildingNode*> candidates;
		// The list outlives the call, so what the previous building left in it must be dropped
		// first.
		candidates.set_used(0);
		const GServeAreaIndex* index = m_levelScene->getServeAreaIndex();
		if (index)
			index->findServeAreasOver(own, candidates);
		const fw::core::array<GBuildingNode*>& buildings = index ? candidates : m_levelScene->getBuildings();
		for (fw::u32 i = 0; i < buildings.size(); ++i)
		{
			GBuildingNode* source = buildings[i];
			const GBuildingConfiguration* type = source->m_type.get();
			if (!hasServeArea(type))
				continue;
			const fw::f32 bonus = type->getServeAreaIncomeBonus(source);
			if (std::fabs(bonus) <= 0.000001f || !overlaps(own, source->getServeRect(type)))
				continue;
			// Each type gives its bonus once, through the first source found. Since every building
			// holds its own copy of its record, comparing pointers is not enough and the names are
			// compared too. Two sources of one type with 10 percent and one of another type with 5
			// give 15, not 25.
			bool typeCounted = false;
			for (fw::u32 j = 0; j < m_bonusSources.size() && !typeCounted; ++j)
				typeCounted = m_bonusSources[j]->m_type.get() == type || m_bonusSources[j]->m_type->Name == type->Name;
			if (typeCounted)
				continue;
			m_incomeBonusPercent += bonus;
			m_bonusSources.push_back(source);
		}
	}
	// Taken before the level's bonuses are added, so that it holds only what the serve areas give.
	m_serveAreaBonusPercent = m_incomeBonusPercent;

	// The level's own bonuses; a missing configuration gives none.
	if (const GLevelConfiguration* level = m_levelConfiguration.get())
	{
		const GLevelModifierValues& values = level->getModifierValues();
		// This bonus goes by the name of the building's place, while the two station bonuses below
		// go by the name of its type.
		if (nonZero(values.PyramidIncomeBonus) &&
			levelservices::contains(level->getPyramidIncomeBonusPlaces(), getNameId()))
			m_incomeBonusPercent += values.PyramidIncomeBonus;
		const fw::f32 station1 = values.StationIncomeBonus1 + level->getStationIncomeBonus1();
		if (nonZero(station1) && levelservices::contains(level->getStationIncomeBonus1BuildingTypes(), m_type->Name))
			m_incomeBonusPercent += station1;
		const fw::f32 station2 = values.StationIncomeBonus2 + level->getStationIncomeBonus2();
		if (nonZero(station2) && levelservices::contains(level->getStationIncomeBonus2BuildingTypes(), m_type->Name))
			m_incomeBonusPercent += station2;
		// Type 7 is the only one that does not get this bonus; the next one goes to every
		// building.
		if (m_type->Type != 7)
			m_incomeBonusPercent += values.AquaParkIncomeBonus;
		m_incomeBonusPercent += values.PRIncomeBonus;
		// Luckiness 1 and -1 each select a level bonus; any other value adds nothing.
		if (m_luckinessType == 1)
			m_incomeBonusPercent += level->getIncomeBonus1();
		else if (m_luckinessType == -1)
			m_incomeBonusPercent += level->getIncomeBonus2();
	}
	// Comes last because the smile shows the finished percentage.
	showSmile();
}

fw::f32 GBuildingNode::getIncome(const GBuildingConfiguration* type) const
{
	if (!type)
	{
		type = m_type.get();
		// A hotel keeps its old income while a work runs on it (an upgrade).
		if (m_workCode != WORK_NONE && m_type->Type == 0)
		{
			// During a work the current type may already be the new one, so the income comes from
			// the type before it. Without a previous type there is nothing to earn from.
			type = m_previousType.get();
			if (!type)
				return 0.f;
		}
	}
	if (type->Level <= 0)
		return 0.f;
	// The bonus raises only the type's own income, not what served guests pay. With a bonus of 20
	// percent, an income of 100 and 3 guests at 5 each, the result is 120 + 15 = 135. The bonus is
	// the building's current one, even when another type is passed in.
	return (1.f + m_incomeBonusPercent * 0.01f) * type->Income +
		static_cast<fw::f32>(countServedGuests(type)) * type->ServeIncome;
}

fw::f32 GBuildingNode::getBoostedIncome() const
{
	fw::f32 total = 0.f;
	// Each active boosting feature is rounded by itself before the sum. With 7 guests at 1.2 each
	// pays 8.4, so 8, and two such features give 16, although 16.8 rounded once would give 17.
	for (fw::u32 i = 0; i < m_featureStates.size(); ++i)
		if (m_featureStates[i].state == GFeatureState::ACTIVE && m_featureStates[i].boostsIncome)
			total += static_cast<fw::f32>(
				roundToInt(static_cast<fw::f32>(countServedGuests(m_type.get())) * m_type->ServeBoostedIncome));
	return total;
}

fw::core::stringw GBuildingNode::formatIncomeText(const GBuildingConfiguration* type) const
{
	// The plain income follows the type passed in, but the boosted part always comes from the
	// building's own type and features. Both are added before the rounding.
	return fw::formatThousands(roundToInt(getIncome(type) + getBoostedIncome()), L',');
}

void GBuildingNode::previewServeAreaTint(const GBuildingConfiguration* type)
{
	static const fw::s32 blue = nameId("Blue");
	static const fw::s32 green = nameId("Green");
	if (!type)
	{
		// Null only hides the area; tints given to other buildings by an earlier preview are not
		// taken back here.
		if (m_serveAreaNode)
			m_serveAreaNode->setVisible(false);
		return;
	}
	if (type->Level > 0 && (type->Type == 0 || type->Type == 4 || type->Type == 7))
	{
		// A building that is served: light up what serves it and what gives it a bonus.
		for (auto& entry : m_servers)
		{
			GBuildingNode* server = entry.second;
			// An entry may hold null, since setServerOf stores whatever it is given. The tint is
			// blue for a server that gives an income bonus and green for one that does not, as
			// with the area's look further down.
			if (server && hasServeArea(server->m_type.get()))
				server->setBodyTint(
					fw::video::SColor(server->m_type->ServeAreaIncomeBonus > 0.f ? 0xFF000030 : 0xFF003000));
		}
		for (fw::u32 i = 0; i < m_bonusSources.size(); ++i)
			m_bonusSources[i]->setBodyTint(
				fw::video::SColor(m_bonusSources[i]->m_type->ServeAreaIncomeBonus > 0.f ? 0xFF000030 : 0xFF003000));
		return;
	}

	fw::core::rect<fw::s32> area = getServeRect(type);
	if (m_levelScene)
	{
		// The area is cut to the map, so its parts outside the map do not take part in the test
		// for an empty area.
		const fw::core::rect<fw::s32> map = m_levelScene->getMapBounds();
		area.UpperLeftCorner.X = fw::core::max_(area.UpperLeftCorner.X, map.UpperLeftCorner.X);
		area.UpperLeftCorner.Y = fw::core::max_(area.UpperLeftCorner.Y, map.UpperLeftCorner.Y);
		area.LowerRightCorner.X = fw::core::min_(area.LowerRightCorner.X, map.LowerRightCorner.X);
		area.LowerRightCorner.Y = fw::core::min_(area.LowerRightCorner.Y, map.LowerRightCorner.Y);
	}
	// A type without a serve area ends up here with a rectangle of no size, and a marker left from
	// an earlier preview is hidden.
	if (area.getWidth() == 0 && area.getHeight() == 0)
	{
		if (m_serveAreaNode)
			m_serveAreaNode->setVisible(false);
		return;
	}
	const fw::core::array<GBuildingNode*> inside = getBuildingsInServeArea(type);
	const fw::core::vector3df& position = getPosition();
	// The marker is drawn around the buildings found, not around the serve rectangle itself. The
	// box starts as the single point of this building's position and grows with each building
	// inside.
	fw::f32 left = position.X, top = position.Y, right = position.X, bottom = position.Y;
	for (fw::u32 i = 0; i < inside.size(); ++i)
	{
		const fw::core::vector3df& p = inside[i]->getPosition();
		const fw::core::vector3df q = p + inside[i]->getBounds();
		left = fw::core::min_(left, fw::core::min_(p.X, q.X));
		top = fw::core::min_(top, fw::core::min_(p.Y, q.Y));
		right = fw::core::max_(right, fw::core::max_(p.X, q.X));
		bottom = fw::core::max_(bottom, fw::core::max_(p.Y, q.Y));
	}
	// Both sides are rounded to steps of 40, and the height gets one step more. A box of 240 by
	// 200 gives a width of 6 * 40 = 240 and a height of (5 + 1) * 40 = 240.
	const fw::f32 width = static_cast<fw::f32>(roundToInt((right - left) / 40.f) * 40);
	const fw::f32 height = static_cast<fw::f32>((roundToInt((bottom - top) / 40.f) + 1) * 40);
	if (m_serveAreaNode)
	{
		m_serveAreaNode->setVisible(true);
		// The box is in level coordinates and the marker's position is relative to the building,
		// hence the subtractions. The pivot set below is the marker's middle, to match the centre
		// given here.
		m_serveAreaNode->setPosition(fw::core::vector3df((left + right) / 2.f - position.X,
			(top + bottom) / 2.f - position.Y, -500.f - position.Z));
		m_serveAreaNode->setBounds(fw::core::vector3df(width, height, 0.f));
		m_serveAreaNode->setPivotPoint(fw::core::vector2df(width / 2.f, height / 2.f));
		const fw::s32 look = type->ServeAreaIncomeBonus > 0.f ? blue : green;
		if (m_serveAreaNode->getCurrentStateId() != look)
			m_serveAreaNode->enterState(look, nullptr, -1);
		updateAbsoluteTransformation();
	}
	const fw::video::SColor tint(type->ServeAreaIncomeBonus > 0.f ? 0xFF000030 : 0xFF003000);
	for (fw::u32 i = 0; i < inside.size(); ++i)
	{
		GBuildingNode* building = inside[i];
		// The same exclusions as in countServedGuests, so the tint matches the buildings whose
		// guests would count. Empty places are the exception: they have no guests but are tinted
		// as well.
		if (building->m_workCode != WORK_NONE || building->m_alert != ALERT_NONE)
			continue;
		if (building->m_type->getGuestsCount(m_levelConfiguration.get()) == 0 && building->m_type->Level != 0)
			continue;
		const GBuildingNode* server = building->getServerOf(type->Name);
		if (server && server != this)
			continue;
		building->setBodyTint(tint);
	}
}

void GBuildingNode::showPreview(const GBuildingConfiguration* type)
{
	static const fw::s32 focus = nameId("Focus");
	if (type)
	{
		// Only an empty place can show a preview, and one that already shows this type is left
		// alone.
		if (m_type->Level != 0 || getTemplateName() == type->Name)
			return;
		// Only the look changes; m_type stays the empty place. That is what lets a later call with
		// null find the look to go back to.
		setTemplateName(type->Name);
		if (fw::ControlNode* root = getTemplateRoot())
			root->setTintColor(fw::video::SColor(0xCCFFFFFF));
		if (type->Type == 0)
			previewServeAreaTint(type);
		return;
	}
	if (getTemplateName() == m_type->Name)
		return;
	setTemplateName(m_type->Name);
	if (fw::ControlNode* root = getTemplateRoot())
		root->setTintColor(fw::video::SColor(0xFFFFFFFF));
	// The restored look does not know that the building has the focus, so the focus state is
	// entered again.
	if (isFocused())
		enterBuildingState(focus);
}

// ---------------------------------------------------------------------------------------------
// Sale offers and prices.

fw::f32 GBuildingNode::getPrice(const GBuildingConfiguration* type) const
{
	// Records are compared by address: any record other than the building's own copy is priced at
	// its plain SellPrice, without the level's modifiers.
	if (type && type != m_type.get())
		return type->SellPrice;
	fw::f32 percent = 0.f;
	// Without a configuration the price is neutral.
	if (const GLevelConfiguration* level = m_levelConfiguration.get())
	{
		const GLevelModifierValues& values = level->getModifierValues();
		if (m_isOwned)
			percent = values.OwnedBuildingPriceBonus;
		else
		{
			// The discount applies to every building the player does not own, and the surcharge
			// only to one that is not on offer. With a price of 100000, a discount of 10 and a
			// surcharge of 25, a building for sale costs 90000 and one not for sale 115000.
			percent = -values.BuyBuildingPriceDiscount;
			if (!m_isForSale && values.BuyNotForSaleBuildingPriceBonus > 0.f)
				percent += values.BuyNotForSaleBuildingPriceBonus;
		}
	}
	return m_type->SellPrice * (1.f + percent * 0.01f);
}

fw::s32 GBuildingNode::getSellPrice() const
{
	// The price offered for the building is rounded to whole thousands: 100000 with a factor of
	// 1.2345 is 123450, so 123000. Scaling back up could leave the 32-bit range, so the thousands
	// are checked before they are multiplied.
	const fw::s32 thousands = roundToInt(static_cast<fw::f64>(getPrice() * m_saleFactor) / 1000.0);
	return thousands > INT32_MAX / 1000 ? INT32_MAX : thousands < INT32_MIN / 1000 ? INT32_MIN : thousands * 1000;
}

void GBuildingNode::setPriceText(fw::s32 price)
{
	if (m_priceText)
		m_priceText->setText(levelservices::moneyText(this, price));
}

void GBuildingNode::setForSale(bool forSale)
{
	static const fw::s32 progressName = nameId("Progress");
	static const fw::s32 bgName = nameId("Bg");
	static const fw::s32 normal = nameId("Normal");
	// Set before the price text is written, because getPrice reads this flag.
	m_isForSale = forSale;
	fw::BaseNode* progress = m_forSaleNode ? m_forSaleNode->findChildByNameId(progressName, 1) : nullptr;
	fw::BaseNode* background = m_forSaleNode ? m_forSaleNode->findChildByNameId(bgName, 1) : nullptr;
	if (m_forSaleNode)
	{
		m_forSaleNode->setVisible(forSale);
		setPriceText(roundToInt(getPrice()));
		if (progress)
			progress->setVisible(false);
		if (background)
			background->setVisible(false);
	}
	// Without a configuration there are no times to draw from, so the offer is marked and shown
	// but its timing is not restarted.
	if (!forSale || !m_levelConfiguration)
		return;
	levelservices::playCue(this, "ForSale");
	if (m_isOwned)
	{
		// For the player's own building this is the wait until a buyer calls. For any other
		// building, below, it is how long the offer stands, and only that one shows a dial on the
		// sale sign.
		m_offerDurationMs =
			drawDuration(levelservices::random(this), m_levelConfiguration->getBuildingsBuyRequestTime());
		m_offerElapsedMs = 0;
	}
	else
	{
		m_offerDurationMs = drawDuration(levelservices::random(this), m_levelConfiguration->getBuildingsSellTime());
		m_offerElapsedMs = 0;
		if (progress)
		{
			setTimerDial(progress, 0.f);
			progress->setVisible(true);
			progress->enterState(normal, nullptr, -1);
		}
		if (background)
			background->setVisible(true);
	}
	// A new offer starts without a buyer. This is not reached when an offer is withdrawn, so a
	// caller that withdraws one must end a running request itself.
	setBuyRequestActive(false);
}

void GBuildingNode::setBuyRequestActive(bool active)
{
	static const fw::s32 progressName = nameId("Progress");
	static const fw::s32 activeState = nameId("Active");
	static const fw::s32 normal = nameId("Normal");
	// The flag is kept even without a phone icon, so the request runs its course whether or not it
	// can be shown.
	m_isBuyRequestActive = active;
	if (!m_phoneIcon)
		return;
	m_phoneIcon->setVisible(active);
	m_phoneIcon->setTintColor(fw::video::SColor(0xFFFFFFFF));
	if (!active)
		return;
	levelservices::playCue(this, "BuyRequest");
	m_phoneIcon->enterState(activeState, nullptr, -1);
	if (fw::BaseNode* progress = m_phoneIcon->findChildByNameId(progressName, 1))
	{
		setTimerDial(progress, 0.f);
		progress->setVisible(true);
		progress->enterState(normal, nullptr, -1);
	}
}

void GBuildingNode::declineBuyRequest()
{
	// A fresh wait for the next buyer is drawn; without a configuration the old duration stays.
	// The building remains for sale.
	if (m_levelConfiguration)
		m_offerDurationMs =
			drawDuration(levelservices::random(this), m_levelConfiguration->getBuildingsBuyRequestTime());
	m_offerElapsedMs = 0;
	setBuyRequestActive(false);
	// The sign goes back from the buyer's offer to the plain price.
	if (m_forSaleNode)
		setPriceText(roundToInt(getPrice()));
	postSelectionChanged();
}

void GBuildingNode::clearOffersAndAlert()
{
	// Withdrawing the offer leaves a running buy request alone, so declineBuyRequest has to
	// follow.
	setForSale(false);
	declineBuyRequest();
	setAlertIcon(ALERT_NONE);
	postSelectionChanged();
}

void GBuildingNode::updateOffer(fw::u32 stepMs)
{
	static const fw::s32 progressName = nameId("Progress");
	const fw::s32 step = static_cast<fw::s32>(stepMs);
	// The sum stops at the largest value instead of overflowing.
	m_offerElapsedMs = m_offerElapsedMs > INT32_MAX - step ? INT32_MAX : m_offerElapsedMs + step;
	// Zero means that the price text is left as it is.
	fw::s32 price = 0;
	// The time must be exceeded, not just reached: with a duration of 100 and steps of 50 this
	// branch runs on the third call, at 150.
	if (m_offerElapsedMs > m_offerDurationMs)
	{
		m_offerElapsedMs = 0;
		if (!m_isForSale)
			return;
		if (!m_isOwned)
		{
			// An offer the player did not take runs out and the building leaves the market.
			setForSale(false);
			postSelectionChanged();
			return;
		}
		if (!m_levelConfiguration)
			return;
		// The player's building swaps between two phases for as long as it is for sale: waiting
		// for a buyer, and a buyer waiting for an answer. An unanswered request ends here and the
		// next wait begins.
		if (m_isBuyRequestActive)
		{
			price = roundToInt(getPrice());
			m_offerDurationMs =
				drawDuration(levelservices::random(this), m_levelConfiguration->getBuildingsBuyRequestTime());
			setBuyRequestActive(false);
		}
		else
		{
			const fw::core::vector2df& factors = m_levelConfiguration->getBuildingsBuyRequestPriceMultiplier();
			fw::CRandomGenerator* random = levelservices::random(this);
			// Drawn once for each request, so the offer stays the same while the buyer waits. It
			// must be set before getSellPrice, which multiplies by it.
			m_saleFactor = random ? random->nextFloatInRange(factors.X, factors.Y) : factors.X;
			price = getSellPrice();
			m_offerDurationMs =
				drawDuration(levelservices::random(this), m_levelConfiguration->getBuildingsBuyRequestTimeWaiting());
			setBuyRequestActive(true);
		}
		postSelectionChanged();
	}
	else if (m_isForSale)
	{
		fw::BaseNode* dial = nullptr;
		if (!m_isOwned)
		{
			price = roundToInt(getPrice());
			// The dial depends on what is running out: the sale sign's for a building on offer to
			// the player, the phone's for a buyer's request. While the player waits for a buyer no
			// dial is moved.
			dial = m_forSaleNode ? m_forSaleNode->findChildByNameId(progressName, 1) : nullptr;
		}
		else if (!m_isBuyRequestActive)
			price = roundToInt(getPrice());
		else
		{
			price = getSellPrice();
			dial = m_phoneIcon ? m_phoneIcon->findChildByNameId(progressName, 1) : nullptr;
		}
		// A duration of zero would divide by zero. Here the elapsed time is at most the duration,
		// so the fraction stays within 1: 50 of 200 ms gives 0.25.
		if (dial && m_offerDurationMs != 0)
			setTimerDial(dial, static_cast<fw::f32>(m_offerElapsedMs) / static_cast<fw::f32>(m_offerDurationMs));
	}
	if (m_priceText && price > 0)
		setPriceText(price);
}
