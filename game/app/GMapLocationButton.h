#pragma once

#include "level/data/GameNodeTypeIds.h"
#include "widgets/ButtonNode.h"

namespace fw
{
class SpriteNode;
}

// The button of one level on the map: names the level's folder and shows, through the parts of its
// template, whether it is selected, whether the level is open, whether the level's obligatory
// upgrades are bought, whether it is a special location, the star earned and a gentle wave. The map
// drives every look; the button only turns each call into visibility, images and states.
class GMapLocationButton : public fw::ButtonNode
{
public:
	FW_NODE_CLASS(GMapLocationButton, fw::ButtonNode, NODE_TYPE_GAME_MAP_LOCATION_BUTTON, L"GMapLocationButton")
	static const fw::PropertyTable& getClassPropertyTable();

	static const fw::c8* const IMAGE_ENABLED;
	static const fw::c8* const IMAGE_DISABLED;
	static const fw::c8* const IMAGE_UPGRADES_NOT_READY;
	static const fw::c8* const IMAGE_SPECIAL;
	static const fw::c8* const IMAGE_GOLD_STAR;
	static const fw::c8* const IMAGE_SILVER_STAR;

	GMapLocationButton(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);

	// Binds "Selector", "Star" and, under the star node, the "Star" and "Platform" sprites.
	void instantiateTemplate() override;
	// The star and the platform follow: the star shows only on an open location, the platform is
	// grey on a closed one.
	void setEnabled(bool enabled) override;

	void setSelected(bool selected);
	// On an open location: the plain platform when ready, the red one when not.
	void setUpgradesReady(bool ready);
	// On an open location, true gives the green platform; false changes nothing.
	void setGreenPlatform(bool green);
	// 2 gold, 1 silver, anything else no star.
	void setRank(fw::s32 rank);
	// The star node's "Wave" state, its first animation moved to phase (0 to 1) of its length.
	void startWave(fw::f32 phase);

	const fw::core::stringc& getAssociatedLevelName() const { return m_associatedLevelName; }
	void setAssociatedLevelName(const fw::core::stringc& name) { m_associatedLevelName = name; }

	fw::BaseNode* getSelector() const { return m_selector; }
	fw::BaseNode* getStarNode() const { return m_starNode; }
	fw::SpriteNode* getStarSprite() const { return m_starSprite; }
	fw::SpriteNode* getPlatform() const { return m_platform; }

private:
	void setImage(fw::SpriteNode* sprite, const fw::c8* image);

	fw::core::stringc m_associatedLevelName;
	fw::BaseNode* m_selector = nullptr;
	fw::BaseNode* m_starNode = nullptr;
	fw::SpriteNode* m_starSprite = nullptr;
	fw::SpriteNode* m_platform = nullptr;
};
