#pragma once

#include "core/CRefHolder.h"
#include "minigames/GMiniGameScene.h"

#include <map>

class GHOHintParticlesNode;
class GLevelPaths;
class GPathMovableNode;

namespace fw
{
class SpawnerNode;
class SpriteNode;
class TextNode;
} // namespace fw

// What both hidden-object games bind in their scene file and read from their configuration: the
// objects to find, the displays, the find burst, the hint trail and its paths (one group of paths
// per object, named as the object's node).
struct SHiddenObjectsParts
{
	fw::BaseNode* hitObjects = nullptr;
	fw::TextNode* objCount = nullptr;
	fw::TextNode* timeTarg = nullptr;
	fw::TextNode* timeCurr = nullptr;
	fw::SpawnerNode* foundNode = nullptr;
	GPathMovableNode* hintTrail = nullptr;
	// The sparkles round a hinted object: an optional "HintParticles" beside the trail.
	GHOHintParticlesNode* hintMarker = nullptr;
	fw::CRefHolder<GLevelPaths> hintPaths;

	SHiddenObjectsParts();
	~SHiddenObjectsParts();
	// Scene/Game/BgObjects/{HintTrailNode, FoundNode, HintParticles}, Scene/Game/HitObjects and
	// Scene/UI/{TimeTarg, TimeCurr, ObjCount}.
	void bind(fw::BaseNode& scene);
	// The HintPaths element: its file read through the file system; a file that does not open
	// leaves the paths empty.
	void readHintPaths(fw::IXMLReader* reader, fw::CFileSystem* files);
	// The burst of stars at the object's centre; denser and longer for bigger objects.
	void showFindBurst(fw::BaseNode& object, fw::ISceneManager* manager) const;
	// The trail at rest: arrived, stopped or never started.
	bool trailAtRest() const;
	// Starts the trail along a path of the object's group, from the path's first point to its last,
	// passes times; false when there is no trail, no path or no group for the object.
	bool startTrail(const fw::BaseNode& object, fw::u32 passes, fw::f32 velocity, fw::CRandomGenerator* random);
};

// Every object of the picture is to be found, in any order; the hint button points a trail at one
// of those left. Completes with ExpertScore when the last one is found.
class GMiniGameHiddenScene : public GMiniGameScene
{
public:
	FW_NODE_CLASS(GMiniGameHiddenScene, GMiniGameScene, NODE_TYPE_GAME_MINI_GAME_HIDDEN_SCENE, L"GMiniGameHiddenScene")

	static constexpr fw::u32 TIMER_INTERVAL = 10;
	static constexpr fw::s32 HINT_TIME = 4000;
	static constexpr fw::f32 HINT_VELOCITY = 275.f;
	// How far from a drawn pixel, in window pixels, a click still finds its object.
	static constexpr fw::s32 HIT_SLACK = 6;

	GMiniGameHiddenScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);
	~GMiniGameHiddenScene() override;

	// Whether a click at the window's point (x, y) finds the object: on a drawn part of it, within
	// HIT_SLACK of one, or inside the convex outline of its drawn parts.
	static bool hitsObject(fw::BaseNode* object, fw::s32 x, fw::s32 y);
	// On a drawn part of the object or within HIT_SLACK of one.
	static bool hitsDrawnParts(fw::BaseNode* object, fw::s32 x, fw::s32 y);

	void onInit() override;
	void readConfigurationElement(fw::IXMLReader* reader) override;
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onNodePressed(fw::CEventNodePressed* event) override;
	bool onTimer(fw::u32 step) override;
	// Clicks are seen on their way down into the scene and go on as usual.
	bool routeDown(fw::s32 mode, fw::CEvent* event) override;

	// A left click at (x, y): in the guide's speech it starts play; in play it finds the first
	// object under it.
	void onItemHit(fw::s32 x, fw::s32 y);
	// The hint button: picks an object when none is hinted and starts a trail unless one runs.
	void showHint();

	const SHiddenObjectsParts& getParts() const { return m_parts; }
	fw::BaseNode* getHintedObject() const { return m_hintedObject; }
	fw::s32 getHintTime() const { return m_hintTime; }
	fw::u32 getObjectsLeft() const;

private:
	void endHint();

	SHiddenObjectsParts m_parts;
	fw::BaseNode* m_hintedObject = nullptr;
	fw::s32 m_hintTime = 0;
};

// The objects are wanted one at a time, in an order drawn when the game starts, with a preview of
// the one wanted now; hovering over it or the hint button sends a trail of sparkles along its
// hint path. Completes with ExpertScore when the last one is found.
class GMiniGameHidden2Scene : public GMiniGameScene
{
public:
	FW_NODE_CLASS(GMiniGameHidden2Scene, GMiniGameScene, NODE_TYPE_GAME_MINI_GAME_HIDDEN2_SCENE,
		L"GMiniGameHidden2Scene")

	static constexpr fw::u32 TIMER_INTERVAL = 10;
	static const fw::c8* const PREVIEW_FOLDER;
	// Preview items read at most.
	static constexpr fw::u32 MAX_ITEMS = 10000;

	GMiniGameHidden2Scene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);
	~GMiniGameHidden2Scene() override;

	void onInit() override;
	void readConfigurationElement(fw::IXMLReader* reader) override;
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onNodePressed(fw::CEventNodePressed* event) override;
	bool onTimer(fw::u32 step) override;
	bool routeDown(fw::s32 mode, fw::CEvent* event) override;

	void onItemHit(fw::s32 x, fw::s32 y);
	void onItemHover(fw::s32 x, fw::s32 y);
	// Shows the next wanted object, or completes the game when none is left.
	void showNextItemPreview();
	// A trail of passes along a path of the object's group.
	void startHintTrail(fw::BaseNode* object, fw::u32 passes);
	// The play order: HitObjects' children drawn one by one from the generator's main sequence.
	void shuffleObjects(fw::CRandomGenerator& random);

	const SHiddenObjectsParts& getParts() const { return m_parts; }
	const fw::core::array<fw::BaseNode*>& getObjects() const { return m_objects; }
	fw::s32 getCurrent() const { return m_current; }
	fw::BaseNode* getWantedObject() const;
	bool isHovering() const { return m_hovering; }
	fw::SpriteNode* getPreviewImage() const { return m_previewImage; }
	fw::f32 getHintTrailVelocity() const { return m_hintTrailVelocity; }
	fw::s32 getHintTrailPPS() const { return m_hintTrailPPS; }
	// The preview picture's name of the object's name id; empty when the configuration has none.
	fw::core::stringc getPreviewName(fw::s32 objectNameId) const;

private:
	SHiddenObjectsParts m_parts;
	fw::core::array<fw::BaseNode*> m_objects;
	fw::SpriteNode* m_previewImage = nullptr;
	fw::s32 m_current = 0;
	bool m_hovering = false;
	fw::f32 m_hintTrailVelocity = 100.f;
	fw::s32 m_hintTrailPPS = 100;
	std::map<fw::s32, fw::core::stringc> m_previews;
};
