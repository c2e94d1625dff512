#pragma once

#include "level/data/GameNodeTypeIds.h"
#include "widgets/ButtonNode.h"

namespace fw
{
class TextNode;
}

// The button of one upgrade in the shop: names its upgrade and, besides the ordinary control looks,
// shows it locked (not offered yet) or bought. The shop sets its price, its flags and whether it is
// enabled; the button shows or hides its price and its bought mark and picks its look.
class GShopButton : public fw::ButtonNode
{
public:
	FW_NODE_CLASS(GShopButton, fw::ButtonNode, NODE_TYPE_GAME_SHOP_BUTTON, L"GShopButton")
	static const fw::PropertyTable& getClassPropertyTable();

	GShopButton(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);

	// Binds the direct children "PriceText" and "Bought".
	void onInit() override;
	void updateHoverLook() override;
	void updateFocusLook() override;
	void updateEnabledLook() override;

	// A price of 0 or less hides the price; a bought button keeps its price text as it is.
	void setPrice(fw::s32 price);
	void setBought(bool bought);
	void setLocked(bool locked);
	// "Bought" falls back to "Normal"; every other look as the controls' looks do.
	static fw::s32 stateFallback(fw::s32 stateId);

	fw::s32 getUpgradeName() const { return m_upgradeName; }
	void setUpgradeName(fw::s32 nameId) { m_upgradeName = nameId; }
	fw::s32 getPrice() const { return m_price; }
	bool isBought() const { return m_bought; }
	bool isLocked() const { return m_locked; }
	fw::TextNode* getPriceText() const { return m_priceText; }
	fw::BaseNode* getBoughtMark() const { return m_boughtMark; }

private:
	// The bought or locked look; false for the control's own looks.
	bool askSpecialLook();

	bool m_bought = false;
	bool m_locked = false;
	fw::s32 m_price = 0;
	fw::s32 m_upgradeName = -1;
	fw::TextNode* m_priceText = nullptr;
	fw::BaseNode* m_boughtMark = nullptr;
};
