/*
 * Keeps a shop tile's price text, bought mark and look in step with its bought and locked flags.
 * Their setters store the flag first, then call updateEnabledLook, which goes through
 * updateFocusLook to askSpecialLook; that reads the flags and either sets a look or leaves the
 * choice to ButtonNode. Hover updates ask it first too, so ButtonNode's looks apply only while
 * both flags are clear.
 */
#include "app/GShopButton.h"

#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "core/PropertyAccessors.h"
#include "core/TextFormat.h"
#include "widgets/TextNode.h"

using namespace fw;

GShopButton::GShopButton(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	ButtonNode(reference, parent, sceneManager)
{
}

const PropertyTable& GShopButton::getClassPropertyTable()
{
	static const PropertyTable& table = makePropertyTable<GShopButton>(ButtonNode::getClassPropertyTable(),
		{
			makeNameProperty<&GShopButton::m_upgradeName>("UpgradeName"),
		});
	return table;
}

void GShopButton::onInit()
{
	ButtonNode::onInit();
	// Either child may be missing: the setters test both pointers before use.
	m_priceText = nodeCast<TextNode>(findChildByNameId(nameId("PriceText"), 1));
	m_boughtMark = findChildByNameId(nameId("Bought"), 1);
}

void GShopButton::setPrice(s32 price)
{
	// Stored even for a bought button or one without price text, since getPrice reports it
	// regardless.
	m_price = price;
	if (!m_priceText || m_bought)
		return;
	if (price <= 0)
	{
		m_priceText->setVisible(false);
		return;
	}
	m_priceText->setVisible(true);
	m_priceText->setText(formatThousands(price, L','));
}

void GShopButton::setBought(bool bought)
{
	m_bought = bought;
	if (m_priceText)
		m_priceText->setVisible(!bought);
	if (m_boughtMark)
		m_boughtMark->setVisible(bought);
	updateEnabledLook();
}

void GShopButton::setLocked(bool locked)
{
	m_locked = locked;
	if (m_priceText)
		m_priceText->setVisible(!m_bought);
	updateEnabledLook();
}

s32 GShopButton::stateFallback(s32 stateId)
{
	static const s32 bought = nameId("Bought");
	static const s32 normal = nameId("Normal");
	if (stateId == bought)
		return normal;
	return controlStateFallback(stateId);
}

bool GShopButton::askSpecialLook()
{
	// Bought wins when both flags are set.
	if (m_bought)
		setState(nameId("Bought"), &GShopButton::stateFallback);
	else if (m_locked)
		setState(nameId("Locked"), &GShopButton::stateFallback);
	else
		return false;
	return true;
}

void GShopButton::updateHoverLook()
{
	if (!askSpecialLook())
		ButtonNode::updateHoverLook();
}

void GShopButton::updateFocusLook()
{
	if (!askSpecialLook())
		ButtonNode::updateFocusLook();
}

void GShopButton::updateEnabledLook()
{
	updateFocusLook();
}
