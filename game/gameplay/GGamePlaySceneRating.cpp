// The rating gauge with its stars, the level information page and the money burst.
#include "gameplay/GGamePlayScene.h"

#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "core/TextFormat.h"
#include "core/TextParsing.h"
#include "gameplay/GGamePlayScenePanels.h"
#include "gameplay/TutorialNodes.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GLevelConfiguration.h"
#include "level/scene/GGameLevelScene.h"
#include "level/scene/LevelServices.h"
#include "platform/CDictionary.h"
#include "widgets/ProgressBarNode.h"
#include "widgets/TextNode.h"

#include <cmath>

using namespace fw;
using namespace gameplaypanels;

namespace
{
// full is a count, not an index: 2 puts the first two stars in Full and the rest in Empty. A count
// below zero empties them all, and one above STAR_COUNT fills them all. Null slots are skipped, so
// a scene may lack some stars.
void setStars(BaseNode* const (&stars)[GGamePlayScene::STAR_COUNT], s32 full)
{
	static const s32 fullState = nameId("Full");
	static const s32 emptyState = nameId("Empty");
	for (s32 i = 0; i < static_cast<s32>(GGamePlayScene::STAR_COUNT); ++i)
		if (stars[i])
			stars[i]->enterState(i < full ? fullState : emptyState, nullptr, -1);
}

// page must not be null, as it is used unchecked. When the lookup yields no text node the line is
// skipped without any sign, so a misspelt name shows up only as text that never changes.
void setInfoText(BaseNode* page, const c8* name, const core::stringw& text)
{
	if (TextNode* node = nodeCast<TextNode>(page->findChildByNameId(nameId(name), 1)))
		node->setText(text);
}
} // namespace

void GGamePlayScene::updateRatingDisplay()
{
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	if (!configuration)
		return;
	const GLevelEconomy& economy = m_levelScene->getEconomy();
	// Below zero the level is short of its first rating level: the gauge shows that level empty.
	const s32 level = m_levelScene->getRatingLevel();
	f32 base = 0.f;
	// Thresholds are steps, each counted from the level before, so their sum up to the current
	// level is where this stretch of the gauge begins. With thresholds 0, 10 and 20 and a rating
	// of 15 at level 1, base is 10 and next is 20, and the bar stands at 5 of 20.
	for (s32 n = 0; n <= level; ++n)
		base += static_cast<f32>(configuration->getRatingThreshold(static_cast<u32>(n)));
	const f32 next = static_cast<f32>(configuration->getRatingThreshold(static_cast<u32>(level < 0 ? 1 : level + 1)));
	if (m_ratingText)
		if (const CDictionary* dictionary = getServices().dictionary)
			m_ratingText->setText(dictionary->format("GuestsSign", thousands(economy.getGuests()), L"", L"", L""));
	if (m_ratingBar)
	{
		if (next > 0.f)
		{
			m_ratingBar->setMaxValue(next);
			m_ratingBar->setValue(level < 0 ? 0.f : economy.getRating() - base);
		}
		else
		{
			// No threshold ahead: the rating cannot climb further, the bar stays full.
			m_ratingBar->setMaxValue(1.f);
			m_ratingBar->setValue(1.f);
		}
	}
	// The gauge's row and the info page's row are set together so that they show the same level.
	setStars(m_ratingStars, level);
	setStars(m_infoRatingStars, level);
}

void GGamePlayScene::updateLevelInfoTab()
{
	BaseNode* page = m_tabs[TAB_LEVEL_INFO];
	const GLevelConfiguration* configuration = m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
	const CDictionary* dictionary = getServices().dictionary;
	if (!page || !configuration || !dictionary)
		return;
	const GLevelEconomy& economy = m_levelScene->getEconomy();
	const auto format = [dictionary](const c8* key, const core::stringw& value)
	{ return dictionary->format(key, value, L"", L"", L""); };
	setInfoText(page, "LevelText", format("GamePlay_LEVEL", configuration->getName()));
	setInfoText(page, "MoneyText", format("GamePlay_MONEY", thousands(truncated(economy.getMoney()))));
	setInfoText(page, "IncomeText", format("GamePlay_INCOME", thousands(nearest(economy.getIncome()))));
	setInfoText(page, "GuestsText", format("GamePlay_GUESTS", thousands(economy.getGuests())));
	setInfoText(page, "PossibleIncomeText",
		format("GamePlay_POSSIBLE_INCOME", thousands(truncated(economy.getPotentialIncome()))));
	setInfoText(page, "PossibleGuestsText",
		format("GamePlay_POSSIBLE_GUESTS", thousands(economy.getPotentialGuests())));
	// The page's line asks for what the player can do now: build while an empty place of theirs is left,
	// else look after what they have, else buy.
	bool emptyPlace = false;
	bool owned = false;
	// Hidden buildings and those the player does not own count for neither flag. Once an empty
	// place is found, the short circuit skips further isEmptyPlace calls.
	for (const GBuildingNode* building : levelservices::items(m_levelScene->getBuildings()))
		if (building->isVisible() && building->isOwnedByThePlayer())
		{
			owned = true;
			emptyPlace = emptyPlace || tutorialnodes::isEmptyPlace(building);
		}
	// An empty place also sets owned, so emptyPlace has to be tested first; the other way round
	// the build hint would never show.
	setInfoText(page, "HintText",
		emptyPlace  ? L"%GamePlay_LevelInfoHint%"
			: owned ? L"%GamePlay_LevelInfoHintBuilt%"
					: L"%GamePlay_LevelInfoHintNothing%");
}

// The first argument is ignored, and a null node does nothing.
void GGamePlayScene::playMoneyBurst(s32, BaseNode* node)
{
	static const s32 burst = nameId("MoneyBurst");
	if (node)
		node->setState(burst, nullptr);
}
