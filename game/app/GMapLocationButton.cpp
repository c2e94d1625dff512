/*
 * Turns the map's calls about one level into what its button shows. instantiateTemplate finds the
 * template's parts, and the setters then switch visibility, swap pictures or start the wave on
 * them. Each part may be missing, in which case the calls that need it do nothing to it.
 * setEnabled picks the platform picture anew, so setUpgradesReady and setGreenPlatform have to
 * come after it.
 */
#include "app/GMapLocationButton.h"

#include "content/CAtlasTexture.h"
#include "content/CContentManager.h"
#include "core/CAnimatorState.h"
#include "core/CNameTable.h"
#include "core/IContentManager.h"
#include "core/NodeCasts.h"
#include "core/PropertyAccessors.h"
#include "core/SServices.h"
#include "core/StateItem.h"
#include "widgets/SpriteNode.h"

using namespace fw;

const c8* const GMapLocationButton::IMAGE_ENABLED = "scenes/images/Map/Platform.png";
const c8* const GMapLocationButton::IMAGE_DISABLED = "scenes/images/Map/Platform(Grey).png";
const c8* const GMapLocationButton::IMAGE_UPGRADES_NOT_READY = "scenes/images/Map/Platform(Red).png";
const c8* const GMapLocationButton::IMAGE_SPECIAL = "scenes/images/Map/Platform(Green).png";
const c8* const GMapLocationButton::IMAGE_GOLD_STAR = "scenes/images/Map/GoldStar.png";
const c8* const GMapLocationButton::IMAGE_SILVER_STAR = "scenes/images/Map/SilverStar.png";

GMapLocationButton::GMapLocationButton(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	ButtonNode(reference, parent, sceneManager)
{
}

const PropertyTable& GMapLocationButton::getClassPropertyTable()
{
	static const PropertyTable& table = makePropertyTable<GMapLocationButton>(ButtonNode::getClassPropertyTable(),
		{
			makeProperty<&GMapLocationButton::setAssociatedLevelName, &GMapLocationButton::getAssociatedLevelName>(
				"AssociatedLevelName")
				.stored(),
		});
	return table;
}

// The pointers are cleared before the search, so that a template lacking a part leaves null rather
// than a pointer into an earlier tree. Both sprites are looked up under the star node and stay
// null without it.
void GMapLocationButton::instantiateTemplate()
{
	ButtonNode::instantiateTemplate();
	m_selector = nullptr;
	m_starNode = nullptr;
	m_starSprite = nullptr;
	m_platform = nullptr;
	const ControlNode* root = getTemplateRoot();
	if (!root)
		return;
	m_selector = root->findChildByNameId(nameId("Selector"), 1);
	m_starNode = root->findChildByNameId(nameId("Star"), 1);
	if (!m_starNode)
		return;
	m_starSprite = nodeCast<SpriteNode>(m_starNode->findChildByNameId(nameId("Star"), 1));
	m_platform = nodeCast<SpriteNode>(m_starNode->findChildByNameId(nameId("Platform"), 1));
}

// A null image, or no content manager at all, leaves the holder empty and so takes the sprite's
// texture away; setRank uses this to show no star.
void GMapLocationButton::setImage(SpriteNode* sprite, const c8* image)
{
	if (!sprite)
		return;
	CRefHolder<CContent> texture;
	IContentManager* content = getContentManager();
	if (!content)
		content = getServices().content;
	// The holder owns the reference that getContent hands over and keeps the texture alive until
	// the sprite has been given it.
	if (image && content)
		texture = adoptRef(content->getContent(CONTENT_TYPE_ATLAS_TEXTURE, image, true));
	sprite->setAtlasTexture(dynamic_cast<CAtlasTexture*>(texture.get()));
}

void GMapLocationButton::setEnabled(bool enabled)
{
	ButtonNode::setEnabled(enabled);
	if (!m_starSprite || !m_platform)
		return;
	m_starSprite->setVisible(enabled);
	setImage(m_platform, enabled ? IMAGE_ENABLED : IMAGE_DISABLED);
}

void GMapLocationButton::setSelected(bool selected)
{
	if (m_selector)
		m_selector->setVisible(selected);
}

void GMapLocationButton::setUpgradesReady(bool ready)
{
	// A closed location keeps its grey platform whatever its upgrades are.
	if (m_platform && isEnabled())
		setImage(m_platform, ready ? IMAGE_ENABLED : IMAGE_UPGRADES_NOT_READY);
}

void GMapLocationButton::setGreenPlatform(bool green)
{
	if (m_platform && isEnabled() && green)
		setImage(m_platform, IMAGE_SPECIAL);
}

void GMapLocationButton::setRank(s32 rank)
{
	if (!m_starSprite)
		return;
	setImage(m_starSprite, rank == 2 ? IMAGE_GOLD_STAR : rank == 1 ? IMAGE_SILVER_STAR : nullptr);
}

void GMapLocationButton::startWave(f32 phase)
{
	if (!m_starNode)
		return;
	m_starNode->enterState(nameId("Wave"), nullptr, -1);
	const CAnimatorState* wave = m_starNode->findState(nameId("Wave"));
	Base* item = wave && wave->getAnimatorCount() > 0 ? wave->getAnimator(0) : nullptr;
	// With phase 0.4 and an animation of length 1000 the seek goes to 400. Without an animation
	// the state is entered and nothing is moved.
	if (item)
		item->seek(static_cast<u32>(phase * static_cast<f32>(item->getDuration())), true);
}
