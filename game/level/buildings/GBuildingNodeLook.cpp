// The building's look: its overlays, alerts, tint, dials and sounds.

#include "level/buildings/GBuildingNode.h"

#include "content/CAtlasTexture.h"
#include "core/CContent.h"
#include "core/IContentKinds.h"
#include "core/IContentManager.h"
#include "core/ISceneManager.h"
#include "core/NodeCasts.h"
#include "level/data/GLevelConfiguration.h"
#include "level/nodes/GEllipseSectorNode.h"
#include "level/scene/LevelServices.h"
#include "level/works/GBuildingWork.h"
#include "platform/CSoundCue.h"
#include "platform/CSoundManager.h"
#include "widgets/ProgressBarNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/TextNode.h"

#include <cmath>

using levelservices::nameId;
using levelservices::roundToInt;

namespace
{
// Each axis may be off by up to a millionth. layoutSmileAndWorkers uses this to read a home
// position at the origin as one not recorded yet.
bool isZeroVector(const fw::core::vector3df& v)
{
	return std::fabs(v.X) <= 0.000001f && std::fabs(v.Y) <= 0.000001f && std::fabs(v.Z) <= 0.000001f;
}

// A null parent is allowed, so callers can pass the template root without testing it first. A
// child of that name that isn't a text also gives null.
fw::TextNode* textChild(const fw::BaseNode* parent, fw::s32 name)
{
	return parent ? fw::nodeCast<fw::TextNode>(parent->findChildByNameId(name, 1)) : nullptr;
}

// An atlas texture of the node's content manager (one reference for the caller), or null.
fw::CRefHolder<fw::IAtlasTextureContent> atlasTexture(const fw::BaseNode* node, const char* file)
{
	fw::IContentManager* content = node->getContentManager();
	if (!content)
		return fw::CRefHolder<fw::IAtlasTextureContent>();
	// adoptRef takes over the reference that getContent hands out, so it is let go when this
	// function ends. Content that isn't an atlas texture fails the cast and comes back as an empty
	// holder.
	fw::CRefHolder<fw::CContent> loaded =
		fw::adoptRef(content->getContent(fw::CONTENT_TYPE_ATLAS_TEXTURE, file, false));
	return fw::CRefHolder<fw::IAtlasTextureContent>(dynamic_cast<fw::IAtlasTextureContent*>(loaded.get()));
}

// Widens the area by the node's bounds as the transformation lays them out.
void addBounds(const fw::BaseNode* node, const fw::core::matrix4& transformation, fw::core::rectf& area, bool& any)
{
	const fw::core::vector3df& bounds = node->getBounds();
	// A node without width or height covers nothing, and counting it would stretch the area to its
	// origin.
	if (bounds.X <= 0.f || bounds.Y <= 0.f)
		return;
	// All four corners are needed: under a rotation, any of them can become the outermost point.
	for (const fw::core::vector3df& corner :
		{fw::core::vector3df(0.f, 0.f, 0.f), fw::core::vector3df(bounds.X, 0.f, 0.f),
			fw::core::vector3df(0.f, bounds.Y, 0.f), fw::core::vector3df(bounds.X, bounds.Y, 0.f)})
	{
		fw::core::vector3df at = corner;
		transformation.transformVect(at);
		// The first corner starts the area instead of widening it, or the caller's initial
		// rectangle would be counted as covered. The flag is shared across calls, so it also tells
		// the caller whether anything was found.
		if (any)
			area.addInternalPoint(at.X, at.Y);
		else
			area = fw::core::rectf(at.X, at.Y, at.X, at.Y);
		any = true;
	}
}

// Widens the area by what the visible node and the visible nodes under it cover, in the space of
// the node's parent.
void addCovered(const fw::BaseNode* node, const fw::core::matrix4& parentTransformation, fw::core::rectf& area,
	bool& any)
{
	// A hidden node hides everything under it, so its whole branch is left out.
	if (!node->isVisible())
		return;
	const fw::core::matrix4 transformation = parentTransformation * node->getRelativeTransformation();
	addBounds(node, transformation, area, any);
	for (const fw::BaseNode* child : levelservices::items(node->getChildren()))
		addCovered(child, transformation, area, any);
}

// Per channel, truncated: a x t + b x (1 - t).
fw::video::SColor blend(fw::video::SColor a, fw::video::SColor b, fw::f32 t)
{
	// With t = 0.5, channels 255 and 0 give 127.5, cut to 127. Keep t between 0 and 1: a negative
	// sum has no defined conversion to an unsigned number.
	const auto channel = [t](fw::u32 x, fw::u32 y)
	{ return static_cast<fw::u32>(static_cast<fw::f32>(x) * t + static_cast<fw::f32>(y) * (1.f - t)); };
	return fw::video::SColor(channel(a.getAlpha(), b.getAlpha()), channel(a.getRed(), b.getRed()),
		channel(a.getGreen(), b.getGreen()), channel(a.getBlue(), b.getBlue()));
}
} // namespace

// Null when there is no scene manager, no template collection or no such template. Callers treat
// that as an overlay to do without, not as an error.
const fw::BaseNode* GBuildingNode::findTemplate(fw::s32 templateName) const
{
	fw::ISceneManager* manager = getSceneManager();
	const fw::TemplateCollectionNode* collection =
		manager ? fw::nodeCast<fw::TemplateCollectionNode>(manager->getTemplateCollectionNode()) : nullptr;
	return collection ? collection->getTemplate(templateName) : nullptr;
}

// Clones the named template and hangs the copy under the parent. Null means that the template or
// the parent is missing.
fw::BaseNode* GBuildingNode::makeFromTemplate(fw::s32 templateName, fw::BaseNode* parent) const
{
	const fw::BaseNode* source = findTemplate(templateName);
	if (!source || !parent)
		return nullptr;
	fw::BaseNode* copy = source->clone(nullptr, getSceneManager());
	// Listed, so that it is drawn, hit and given the building's states, but never written or
	// copied with the building: the look makes it anew.
	copy->setTransient(true);
	parent->addChild(copy);
	// The parent holds the copy from here on, so the clone's own reference is given up. The
	// returned pointer is borrowed: a caller that keeps it past the parent's hold must take a
	// reference.
	copy->drop();
	return copy;
}

// An existing star is reused, so repeated calls only restart its state and don't pile up copies.
// The result tells whether there is a star to shine.
bool GBuildingNode::showMoneyStar()
{
	static const fw::s32 starName = nameId("MoneyStar");
	static const fw::s32 shineState = nameId("Shine");
	fw::BaseNode* star = findChildByNameId(starName, 1);
	if (!star)
		star = makeFromTemplate(starName, this);
	if (!star)
		return false;
	star->enterState(shineState, nullptr, -1);
	return true;
}

// Can run again for each new look. Overlays placed directly under the building (phone, sign, serve
// area, feature icons, burst) are made once and kept, while those that live in the template root
// (smile, selector, stars, workers) are looked up anew. At the end the stored state of the
// building is applied again to all of them.
void GBuildingNode::instantiateTemplate()
{
	static const fw::s32 smileName = nameId("SmileIcon");
	static const fw::s32 phoneName = nameId("PhoneIcon");
	static const fw::s32 forSaleName = nameId("ForSaleNode");
	static const fw::s32 priceName = nameId("PriceText");
	static const fw::s32 selectorName = nameId("Selector");
	static const fw::s32 sharedSelectorName = nameId("BuildingSelector");
	static const fw::s32 serveAreaName = nameId("ServeArea");
	static const fw::s32 starsName = nameId("StarIcons");
	static const fw::s32 workersName = nameId("WorkersText");
	static const fw::s32 feature1Name = nameId("Feature1Icon");
	static const fw::s32 feature2Name = nameId("Feature2Icon");
	static const fw::s32 burstName = nameId("MoneyBurst");
	static const fw::s32 doneState = nameId("Done");
	static const fw::s32 focusState = nameId("Focus");

	if (!getSceneManager())
		return;
	fw::ControlNode::instantiateTemplate();
	fw::ControlNode* root = getTemplateRoot();
	const GLevelConfiguration* level = m_levelConfiguration.get();

	if (root)
	{
		if (level)
		{
			fw::core::stringc setting("Setting");
			setting += level->getSettingIndex();
			enterBuildingState(nameId(setting.c_str()));
			enterBuildingState(doneState);
		}
		setOwned(m_isOwned);
	}

	// Smile: looked for again with every look, and shown afresh (a new text may take the old one's
	// place in memory).
	m_smileIcon.release();
	// No face has the index -1, so the next showSmile writes text and image even if the percentage
	// is unchanged.
	m_smileShownFace = -1;
	fw::TextNode* smile = textChild(this, smileName);
	if (!smile)
		smile = textChild(root, smileName);
	if (!smile && root)
		smile = fw::nodeCast<fw::TextNode>(makeFromTemplate(smileName, root));
	if (smile)
	{
		// The home is read before the face is taken out and before any layout.
		// layoutSmileAndWorkers later puts the smile, or the workers text in its stead, at this
		// spot.
		m_smileHome = smile->getPosition();
		takeSmileFace(smile);
		if (level && level->isBuildingPlaceLuckinessOn())
		{
			m_smileIcon.assign(smile);
			smile->setVisible(true);
		}
		else
		{
			// m_smileIcon stays empty here, which makes showSmile return at once. Nothing later
			// would hide the text and its face, so it is done now.
			smile->setVisible(false);
			if (m_smileFace)
				m_smileFace->setVisible(false);
		}
	}

	if (!m_phoneIcon)
	{
		m_phoneIcon.assign(makeFromTemplate(phoneName, this));
		if (m_phoneIcon)
			m_phoneIcon->setVisible(false);
	}

	if (!m_forSaleNode)
	{
		// A sign that the building already has as a child is preferred to a fresh copy of the
		// template.
		fw::BaseNode* sign = findChildByNameId(forSaleName, 1);
		if (!sign)
			sign = makeFromTemplate(forSaleName, this);
		// Without a sign the building shows no offer; the offers themselves still run.
		m_forSaleNode.assign(sign);
		if (sign)
		{
			sign->setVisible(false);
			m_priceText = textChild(sign, priceName);
		}
	}

	// Every look wears the shared selector, whose ring marks the selected building on the map; a
	// construction swaps it for its own, so it is looked up anew each time.
	fw::BaseNode* selector = root ? root->findChildByNameId(selectorName, 1) : nullptr;
	// The look's own selector is removed only once the shared one exists, so a missing shared
	// template leaves the old ring in place.
	if (fw::BaseNode* shared = root ? makeFromTemplate(sharedSelectorName, root) : nullptr)
	{
		if (selector)
			root->removeChild(selector);
		// The copy takes over the usual name, so the lookup above finds it next time and
		// setBodyTint passes over it.
		shared->setNameId(selectorName);
		selector = shared;
	}
	// A new selector knows nothing of the current focus, so a building that is selected while its
	// look changes has to be given the state again.
	if (selector && isFocused())
	{
		selector->enterState(focusState, nullptr, -1);
		if (root)
			root->setTintColor(fw::video::SColor(0xFFFFFFFF));
	}

	if (!m_serveAreaNode)
	{
		m_serveAreaNode.assign(makeFromTemplate(serveAreaName, this));
		if (m_serveAreaNode)
		{
			m_serveAreaNode->setVisible(false);
			// The reach spans the buildings it serves: a press there is theirs, not this building's.
			m_serveAreaNode->setCanBeHit(false);
		}
	}

	// The sprite list points into the star row of the previous look, so both are emptied together
	// before the new row is read.
	m_starIcons.release();
	m_starSprites.set_used(0);
	if (level && level->isBuildingLevelOn() && root)
		if (fw::BaseNode* stars = root->findChildByNameId(starsName, 1))
		{
			m_starIcons.assign(stars);
			stars->setVisible(true);
			for (fw::u32 i = 0; i < stars->getChildren().size(); ++i)
				if (fw::SpriteNode* sprite = fw::nodeCast<fw::SpriteNode>(stars->getChildren()[i]))
					m_starSprites.push_back(sprite);
		}

	m_workersText.release();
	fw::TextNode* workers = textChild(this, workersName);
	if (!workers)
		workers = textChild(root, workersName);
	if (!workers && root)
	{
		// The home is recorded only for a fresh copy. A text that was found may have been moved to
		// the smile's place by layoutSmileAndWorkers, and reading its position then would lose the
		// real home.
		workers = fw::nodeCast<fw::TextNode>(makeFromTemplate(workersName, root));
		if (workers)
			m_workersHome = workers->getPosition();
	}
	if (workers)
	{
		m_workersText.assign(workers);
		// Stays hidden until setWorkersText is given a count other than zero.
		workers->setVisible(false);
	}

	if (!m_feature1Icon)
	{
		m_feature1Icon.assign(makeFromTemplate(feature1Name, this));
		if (m_feature1Icon)
		{
			m_feature1Icon->setVisible(false);
			// Read at creation, because updateFeatureIcons may later move the icon to the middle.
			m_feature1Home = m_feature1Icon->getPosition();
		}
	}
	if (!m_feature2Icon)
	{
		m_feature2Icon.assign(makeFromTemplate(feature2Name, this));
		if (m_feature2Icon)
		{
			m_feature2Icon->setVisible(false);
			m_feature2Home = m_feature2Icon->getPosition();
		}
	}

	if (!m_moneyBurst)
	{
		m_moneyBurst.assign(makeFromTemplate(burstName, this));
		if (m_moneyBurst)
			m_moneyBurst->setVisible(false);
	}

	// The first -1 asks for the building's own level; the second matches no star, as stars are
	// numbered from 1.
	updateStars(-1, -1);
	showSmile();
	updateFeatureIcons();
	setForSale(m_isForSale);
	setBuyRequestActive(m_isBuyRequestActive);
	// Also rebuilds the icon: the old one is removed and a new one is made for the same alert.
	setAlertIcon(m_alert);

	joinSceneTimerManager(*this);
}

// Stars numbered below the level are filled: at level 3 the first two are filled and the rest
// empty, while level 1 shows only empty ones. Level 0 hides the whole row.
void GBuildingNode::updateStars(fw::s32 level, fw::s32 hiddenStar)
{
	if (!m_starIcons)
		return;
	if (level == -1)
	{
		// During construction the level shown is still that of the type being replaced. With no
		// previous type it is 0, so a first construction shows no stars.
		if (m_workCode == WORK_CONSTRUCTION)
			level = m_previousType ? m_previousType->Level : 0;
		else
			level = m_type->Level;
	}
	if (!m_isOwned || level == 0 || m_type->Type != 0)
	{
		m_starIcons->setVisible(false);
		return;
	}
	m_starIcons->setVisible(true);
	const fw::CRefHolder<fw::IAtlasTextureContent> empty = atlasTexture(this, "levels/common/Stars/EmptyStar.png");
	const fw::CRefHolder<fw::IAtlasTextureContent> filled = atlasTexture(this, "levels/common/Stars/FilledStar.png");
	const bool withImages = getContentManager() != nullptr;
	for (fw::u32 i = 0; i < m_starSprites.size(); ++i)
	{
		fw::SpriteNode* star = m_starSprites[i];
		const fw::s32 number = static_cast<fw::s32>(i) + 1;
		// Only this star disappears; the others keep their places and images.
		if (number == hiddenStar)
		{
			star->setVisible(false);
			continue;
		}
		star->setVisible(true);
		// Without a content manager the textures above are empty holders, and setting them would
		// wipe the images the template came with.
		if (withImages)
			star->setAtlasTexture(dynamic_cast<fw::CAtlasTexture*>(number < level ? filled.get() : empty.get()));
	}
}

fw::core::vector3df GBuildingNode::getNewStarPosition() const
{
	// The star gained last at level n is number n - 1, which has index n - 2: level 2 gives index
	// 0. Level 1 has gained none, so the zero vector is returned.
	const fw::s32 index = m_type->Level - 2;
	if (!m_starIcons || index < 0 || static_cast<fw::u32>(index) >= m_starSprites.size())
		return fw::core::vector3df(0.f, 0.f, 0.f);
	const fw::SpriteNode* star = m_starSprites[index];
	// Adds half the star's bounds to reach its centre. The building's own position is included, so
	// the result is in the space of the building's parent; X and Y are then cut to whole units.
	fw::core::vector3df position = m_starIcons->getPosition() + getPosition() + star->getPosition() +
		fw::core::vector3df(star->getBounds().X / 2.f, star->getBounds().Y / 2.f, star->getBounds().Z / 2.f);
	position.X = std::trunc(position.X);
	position.Y = std::trunc(position.Y);
	return position;
}

// Moves the face sprite from under the smile text to a place beside it. From then on the face no
// longer follows the text's position or visibility, so showSmile and layoutSmileAndWorkers must
// set both on it.
void GBuildingNode::takeSmileFace(fw::TextNode* smile)
{
	static const fw::s32 faceName = nameId("SmileFace");
	fw::BaseNode* parent = smile->getParent();
	fw::SpriteNode* face =
		smile->getChildren().empty() ? nullptr : fw::nodeCast<fw::SpriteNode>(smile->getChildren()[0]);
	if (!parent || !face)
	{
		// Taken before, from this very text: the face stands beside it already.
		if (m_smileFace && m_smileFace->getParent() != parent)
			m_smileFace.release();
		return;
	}
	// Keeps the face alive between removeChild, which gives up the text's hold on it, and
	// addChild.
	const fw::CRefHolder<fw::SpriteNode> held(face);
	m_smileFaceOffset = face->getPosition();
	smile->removeChild(face);
	face->setNameId(faceName);
	// The face's position was relative to the text; adding the text's position puts it at the same
	// spot in the parent's space.
	face->setPosition(smile->getPosition() + m_smileFaceOffset);
	face->setVisible(smile->isVisible());
	parent->addChild(face);
	m_smileFace.assign(face);
}

void GBuildingNode::showSmile()
{
	if (!m_smileIcon)
		return;
	// While a building is being destroyed, the type it had before also decides whether a smile may
	// show.
	const bool destroyingNonHotel = m_workCode == WORK_DESTROY && m_previousType && m_previousType->Type != 0;
	if (std::fabs(m_incomeBonusPercent) <= 0.000001f || m_type->Type != 0 || destroyingNonHotel)
	{
		m_smileIcon->setVisible(false);
		if (m_smileFace)
			m_smileFace->setVisible(false);
		// Needed on hiding too, since the workers text then moves into the place the smile leaves
		// free.
		layoutSmileAndWorkers();
		return;
	}
	m_smileIcon->setVisible(true);
	fw::SpriteNode* face = m_smileFace.get();
	if (face)
		face->setVisible(true);
	// A small positive bonus shows as "+0%": the sign comes from the bonus, the number truncated. The
	// face tells the sign apart (red below zero, green from 15%, blue between).
	const fw::s32 percent = static_cast<fw::s32>(std::trunc(m_incomeBonusPercent));
	fw::s32 faceIndex = m_incomeBonusPercent < 0.f ? 0 : 2;
	if (m_incomeBonusPercent >= 15.f)
		faceIndex = 1;
	// The face is compared as well as the number: a change from 0.4 to -0.4 leaves the number at
	// 0, but the plus sign must go and the face must turn red.
	if (m_smileShownPercent != percent || m_smileShownFace != faceIndex)
	{
		fw::core::stringw text;
		if (m_incomeBonusPercent > 0.f)
			text += L"+";
		text += fw::core::stringw(percent);
		text += L"%";
		m_smileIcon->setText(text);
		if (face && getContentManager())
		{
			static const char* const faces[3] = {"levels/common/Smiles/Red.png", "levels/common/Smiles/Green.png",
				"levels/common/Smiles/Blue.png"};
			face->setAtlasTexture(dynamic_cast<fw::CAtlasTexture*>(atlasTexture(this, faces[faceIndex]).get()));
		}
		m_smileShownPercent = percent;
		m_smileShownFace = faceIndex;
	}
	layoutSmileAndWorkers();
}

// Zero hides the text; a count of 3 shows "x3".
void GBuildingNode::setWorkersText(fw::s32 count)
{
	if (!m_workersText)
		return;
	if (count == 0)
		m_workersText->setVisible(false);
	else
	{
		fw::core::stringw text(L"x");
		text += fw::core::stringw(count);
		m_workersText->setText(text);
		m_workersText->setVisible(true);
	}
	// Both calls read whether the text is visible, so they must come after the change above: the
	// first places it, the second hides the feature icons while it shows.
	layoutSmileAndWorkers();
	updateFeatureIcons();
}

void GBuildingNode::layoutSmileAndWorkers()
{
	// Until both homes are known, nothing is moved, so the nodes stay where their templates put
	// them.
	if (isZeroVector(m_smileHome) || isZeroVector(m_workersHome))
		return;
	const bool smile = m_smileIcon && m_smileIcon->isVisible();
	const bool workers = m_workersText && m_workersText->isVisible();
	if (smile)
		m_smileIcon->setPosition(m_smileHome);
	if (smile && m_smileFace)
		m_smileFace->setPosition(m_smileHome + m_smileFaceOffset);
	// The workers text stands at its own home beside a visible smile, and takes the smile's place
	// when there is none.
	if (workers)
		m_workersText->setPosition(smile ? m_workersHome : m_smileHome);
}

// Starts from the template's position on each call, so the letter returns to its own place once
// the bar is gone, and repeated calls don't push it further down.
void GBuildingNode::placeMoneyLetter()
{
	static const fw::s32 letterName = nameId("MoneyLetter");
	// Room between the bar and the row below it.
	static constexpr fw::f32 GAP = 2.f;
	fw::BaseNode* letter = findChildByNameId(letterName, 1);
	const fw::BaseNode* source = findTemplate(letterName);
	if (!letter || !source)
		return;
	fw::core::vector3df at = source->getPosition();
	const fw::BaseNode* bar = m_work ? m_work->getProgressBar() : nullptr;
	if (bar && bar->isShownInTree())
	{
		// Both in the building's space: the row as it stands at its own place.
		fw::core::rectf row, barArea;
		bool anyRow = false, anyBar = false;
		addCovered(letter, fw::core::matrix4(), row, anyRow);
		// The letter may still be shifted from an earlier call. The measured row is moved back to
		// the template's place, so the overlap is judged there.
		row += fw::core::vector2df(at.X - letter->getPosition().X, at.Y - letter->getPosition().Y);
		fw::core::matrix4 toBuilding;
		bool underThis = false;
		// Climbs from the bar to this building, putting each parent's transformation in front, and
		// stops before the building's own. If the building is never reached, the bar's area stays
		// unset and the letter isn't moved.
		for (const fw::BaseNode* node = bar; node; node = node->getParent())
		{
			if (node == this)
			{
				underThis = true;
				break;
			}
			toBuilding = node->getRelativeTransformation() * toBuilding;
		}
		if (underThis)
			addBounds(bar, toBuilding, barArea, anyBar);
		// The bar with the gap above and below it.
		barArea.UpperLeftCorner.Y -= GAP;
		barArea.LowerRightCorner.Y += GAP;
		// With a row from 40 to 60 and a bar from 55 to 65, the widened bar spans 53 to 67. The
		// row moves down by 67 - 40 = 27 and starts at 67, just the gap below the bar.
		if (anyRow && anyBar && row.isRectCollided(barArea))
			at.Y += barArea.LowerRightCorner.Y - row.UpperLeftCorner.Y;
	}
	if (letter->getPosition() != at)
		letter->setPosition(at);
}

// An icon needs its feature to exist and be unlocked. The workers text, a building that isn't
// owned or isn't working, and type 5 each hide both icons.
void GBuildingNode::updateFeatureIcons()
{
	const fw::u32 features = m_type->ActiveFeatures.size();
	bool show1 = features >= 1 && isFeatureUnlocked(0);
	bool show2 = features >= 2 && isFeatureUnlocked(1);
	if ((m_workersText && m_workersText->isVisible()) || !m_isOwned || !isWorking() || m_type->Type == 5)
		show1 = show2 = false;
	if (m_feature1Icon)
		m_feature1Icon->setVisible(show1);
	if (m_feature2Icon)
		m_feature2Icon->setVisible(show2);
	// An icon shown alone stands halfway between the two homes: homes at X 10 and 50 put it at 30.
	const fw::core::vector3df middle = (m_feature1Home + m_feature2Home) * 0.5f;
	if (show1 && show2)
	{
		m_feature1Icon->setPosition(m_feature1Home);
		m_feature2Icon->setPosition(m_feature2Home);
	}
	else if (show1 && m_feature1Icon)
		m_feature1Icon->setPosition(middle);
	else if (show2 && m_feature2Icon)
		m_feature2Icon->setPosition(middle);
}

// Draws the value, a share from 0 to 1, as a fill rising from the bottom of a 28 by 26 icon. Child
// 0 must be the back sprite and child 1 the fill; otherwise the icon is left as it is.
void GBuildingNode::showFeatureGauge(fw::BaseNode* icon, fw::f32 value)
{
	if (!icon || icon->getChildren().size() < 2)
		return;
	fw::SpriteNode* back = fw::nodeCast<fw::SpriteNode>(icon->getChildren()[0]);
	fw::SpriteNode* fill = fw::nodeCast<fw::SpriteNode>(icon->getChildren()[1]);
	if (!back || !fill)
		return;
	if (value <= 0.f)
	{
		// With nothing to fill, the back covers the full height again, undoing the shorter bounds
		// of an earlier value.
		back->setBounds(fw::core::vector3df(28.f, 26.f, 0.f));
		fill->setVisible(false);
		back->setImageStretchY(3);
		return;
	}
	// The margin is the height left to the back. A value of 0.25 gives 15 + 3 = 18, so the fill is
	// 8 high; a full value leaves 3 of back, and the smallest values still leave 3 of fill.
	const fw::f32 margin = static_cast<fw::f32>(roundToInt((1.f - value) * 20.f) + 3);
	back->setBounds(fw::core::vector3df(28.f, margin, 0.f));
	fill->setVisible(true);
	fill->setPosition(fw::core::vector3df(0.f, margin, 0.01f));
	fill->setBounds(fw::core::vector3df(28.f, 26.f - margin, 0.f));
	fill->setImagePivotPoint(fw::core::vector2df(0.f, margin));
	fill->setImageStretchY(3);
	back->setImageStretchY(3);
}

// The looks are function statics, so the returned reference stays valid after the call.
const GBuildingNode::SRequestLook& GBuildingNode::requestLook(fw::s32 alert)
{
	// A request's alert is the number of the service it asks for (a type's ProvidedService).
	static const SRequestLook catering = {"CateringRequestIcon", "Game_CafeOrderButton", "Request_Catering"};
	static const SRequestLook tickets = {"TicketsRequestIcon", "Game_TicketsOrderButton", "Request_Tickets"};
	static const SRequestLook other = {"RequestIcon", "Game_CafeOrderButton", "Request_Service"};
	switch (alert)
	{
	case 4:
		return catering;
	case 5:
		return tickets;
	default:
		return other;
	}
}

void GBuildingNode::setAlertIcon(fw::s32 alert)
{
	static const fw::s32 repairIcon = nameId("RepairIcon");
	static const fw::s32 dirtyIcon = nameId("DirtyIcon");
	static const fw::s32 requestIcon = nameId("RequestIcon");
	static const fw::s32 active = nameId("Active");
	if (m_alertIcon)
	{
		// The extra reference keeps the icon alive while the member lets go of it and the parent
		// removes it.
		const fw::CRefHolder<fw::BaseNode> old = m_alertIcon;
		m_alertIcon.release();
		if (fw::BaseNode* parent = old->getParent())
			parent->removeChild(old.get());
	}
	// Stored even when no icon can be made, so that instantiateTemplate can try again with the
	// next look.
	m_alert = alert;
	fw::s32 templateName = -1;
	if (alert == ALERT_BROKEN)
		templateName = repairIcon;
	else if (alert == ALERT_DIRTY)
		templateName = dirtyIcon;
	else if (isRequest(alert))
		templateName = nameId(requestLook(alert).icon);
	// An alert that has no icon ends here, with the old icon already gone.
	if (templateName == -1)
		return;
	fw::BaseNode* icon = makeFromTemplate(templateName, this);
	// A request whose own icon is missing still shows that the guests wait for something.
	if (!icon && isRequest(alert) && templateName != requestIcon)
		icon = makeFromTemplate(requestIcon, this);
	if (icon)
	{
		m_alertIcon.assign(icon);
		icon->setVisible(true);
		icon->setTintColor(fw::video::SColor(0xFFFFFFFF));
		icon->enterState(active, nullptr, -1);
	}
}

// Colours the sprites directly under the building and directly under its template root, but not
// those nested deeper.
void GBuildingNode::setBodyTint(fw::video::SColor color)
{
	// These overlays keep their own colours. A new overlay sprite that should not take the body's
	// tint needs its name added here.
	static const char* const skipped[] = {"Selector", "RepairIcon", "DirtyIcon", "RequestIcon", "CateringRequestIcon",
		"TicketsRequestIcon", "UnfinishedIcon", "PhoneIcon", "ForSaleNode", "ServeArea", "SmileIcon", "SmileFace",
		"StarIcons", "WorkersText", "Feature1Icon", "Feature2Icon"};
	static fw::core::array<fw::s32> skippedIds;
	if (skippedIds.empty())
		for (const char* name : skipped)
			skippedIds.push_back(nameId(name));
	const auto tint = [&](fw::BaseNode* node)
	{
		for (fw::u32 i = 0; i < skippedIds.size(); ++i)
			if (node->getNameId() == skippedIds[i])
				return;
		if (fw::SpriteNode* sprite = fw::nodeCast<fw::SpriteNode>(node))
		{
			sprite->setBlendType(1);
			sprite->setTintColor(color);
		}
	};
	// A copy of the list is walked, so the loop doesn't depend on the building's own list staying
	// unchanged.
	const fw::core::array<fw::BaseNode*> children = getChildren();
	for (fw::u32 i = 0; i < children.size(); ++i)
		tint(children[i]);
	// The root's children are coloured only while the root's own tint is fully opaque.
	if (fw::ControlNode* root = getTemplateRoot())
		if (root->getTintColor().getAlpha() == 255)
		{
			const fw::core::array<fw::BaseNode*> rootChildren = root->getChildren();
			for (fw::u32 i = 0; i < rootChildren.size(); ++i)
				tint(rootChildren[i]);
		}
}

// Expects the sector as child 1 and the hand as child 2. The fraction runs from 0 to 1 for a full
// turn, and the colour goes from green through yellow at one half to red.
void GBuildingNode::setTimerDial(fw::BaseNode* node, fw::f32 fraction)
{
	static const fw::s32 alert = nameId("Alert");
	static const fw::s32 timedActionEnd = nameId("TimedActionEnd");
	if (!node || node->getChildren().size() < 3)
		return;
	const fw::s32 angle = roundToInt(fraction * 360.f);
	if (GEllipseSectorNode* sector = fw::nodeCast<GEllipseSectorNode>(node->getChildren()[1]))
	{
		sector->setAngle2(angle);
		// At 0.25 the angle is 90 and the colour is halfway from green to yellow, with red at 127;
		// at 0.75 it is 270 and halfway from yellow to red, with green at 127.
		const fw::video::SColor green(0xFF00FF00), yellow(0xFFFFFF00), red(0xFFFF0000);
		if (angle > 180)
			sector->setFillColor(blend(red, yellow, (fraction - 0.5f) * 2.f));
		else
			sector->setFillColor(blend(yellow, green, fraction * 2.f));
		// Testing the state makes the sound play once, when the fraction first passes three
		// quarters, and not on every update after that.
		if (fraction > 0.75f && sector->getCurrentStateId() != alert)
		{
			levelservices::playCue(node, timedActionEnd);
			sector->enterState(alert, nullptr, -1);
		}
	}
	fw::BaseNode* hand = node->getChildren()[2];
	hand->setRotation(fw::core::vector3df(0.f, 0.f, static_cast<fw::f32>(angle)));
}

// An active feature among the first two takes precedence over the current work. Three types have a
// feature sound of their own; others keep the sound of their type.
fw::s32 GBuildingNode::getWorkSoundCue() const
{
	static const fw::s32 truckStation = nameId("TruckStation");
	static const fw::s32 reAgency = nameId("REAgency");
	static const fw::s32 prAgency = nameId("PRAgency");
	for (fw::u32 i = 0; i < m_featureStates.size() && i < 2; ++i)
		if (m_featureStates[i].state == GFeatureState::ACTIVE)
		{
			if (m_type->Name == truckStation)
				return nameId("FeatureFactory");
			if (m_type->Name == reAgency)
				return nameId("FeatureREAgency");
			if (m_type->Name == prAgency)
				return nameId("FeaturePRAgency");
			return m_type->SelectedSoundCueName;
		}
	switch (m_workCode)
	{
	case WORK_NONE:
		return m_type->SelectedSoundCueName;
	case WORK_CONSTRUCTION:
		// Level 1 is a new building; from level 2 on, construction counts as an upgrade.
		return nameId(m_type->Level > 1 ? "Upgrading" : "Building");
	case WORK_DESTROY:
		return nameId("Destroying");
	case WORK_REPAIR:
		return nameId(m_type->Type == 1 || m_type->Type == 2 ? "CleaningDecoration" : "Building");
	default:
		// Other kinds of work have no cue.
		return -1;
	}
}

void GBuildingNode::playWorkSound()
{
	const fw::s32 cue = getWorkSoundCue();
	// The same cue is left to run on instead of starting over. One in state 0 no longer counts as
	// playing and is started again.
	if (m_workCue && m_workCue->getNameId() == cue && m_workCue->getState() != 0)
		return;
	// The old cue is stopped before the next begins, so the building has at most one work sound of
	// its own.
	stopWorkSound();
	if (fw::CSoundCue* playing = levelservices::playCue(this, cue))
		m_workCue.assign(playing);
}

void GBuildingNode::stopWorkSound()
{
	if (!m_workCue)
		return;
	// The member is cleared before the cue is stopped, and this local reference keeps the cue
	// alive until then.
	const fw::CRefHolder<fw::CSoundCue> cue = m_workCue;
	m_workCue.release();
	if (cue->getState() != 0)
		cue->stop(1000);
}
