#pragma once

// The tutorial's arrows in their layer over the scene: the shown hint's own and the way's. The hint's
// arrows are resolved here to what they point at when the hint begins, or when the page it is about
// first shows; what they point at now and whether they show is the way's to say. Each arrow stands at
// the spot of its node where it was placed, or at the side of the node where its picture hides the
// least.

#include "core/CRefHolder.h"
#include "gameplay/GTutorialWay.h"
#include "gameplay/IGTutorialScreen.h"

#include <rect.h>
#include <utility>
#include <vector>

namespace fw
{
class BaseNode;
struct SPressGuard;
} // namespace fw

class GTutorialHint;

class GTutorialArrows
{
public:
	explicit GTutorialArrows(const IGTutorialScreen& screen) : m_screen(screen) {}
	GTutorialArrows(const GTutorialArrows&) = delete;
	GTutorialArrows& operator=(const GTutorialArrows&) = delete;
	~GTutorialArrows() { remove(); }

	// Makes the arrows' layer under the owner, which also tells the guard when a frame draws it; the
	// arrows are copies of the template.
	void create(fw::BaseNode* owner, fw::BaseNode* arrowTemplate, fw::SPressGuard* guard);
	// The box, which no arrow stands under and no arrow points at.
	void setWindow(const fw::BaseNode* window) { m_window = window; }
	// Takes the layer and every arrow off the scene.
	void remove();
	fw::BaseNode* getLayer() const { return m_layer.get(); }

	// Makes the hint's arrows, hidden, and resolves them.
	void begin(const GTutorialHint& hint);
	// Resolves the hint's arrows to the nodes they point at, those not resolved yet: when the hint
	// begins, or once the page it is about shows. The list's item the hint waits for, or the control,
	// where it names one; else the building or named control at the arrow's tip; else, for a press on
	// the arrow, the control nearest its tip.
	void resolve(const GTutorialHint& hint);
	const std::vector<STutorialAnchor>& getAnchors() const { return m_anchors; }
	// Shows the hint's arrows as the way says, and the way's own.
	void show(const SWay& way);
	// The spots of the shown hint's arrows that point at the node.
	std::vector<STutorialSpot> spotsOn(const fw::BaseNode* node) const;
	// Each shown arrow, the hint's and the way's, with the node the way says it points at (null for
	// none).
	std::vector<std::pair<const fw::BaseNode*, fw::BaseNode*>> getPointed(const SWay& way) const;

private:
	// Where a hint's arrow stands: the node the way last said it points at, and the tip's place in the
	// node's drawn area, as fractions of its size, once the node has shown.
	struct SPlaced
	{
		fw::BaseNode* arrow = nullptr;
		fw::BaseNode* node = nullptr;
		bool placed = false;
		fw::core::vector2df spot;
		fw::core::vector3df rotation;
		// The node the arrow moved onto whose things beside it the spot was last kept clear of.
		const fw::BaseNode* clearOn = nullptr;
	};

	// The building or named control nearest the tip of a file's arrow, within the arrow's reach: only
	// what a press reads as a thing of its own (GTutorialArrowClicks::thingOf).
	fw::BaseNode* nodeAtTip(const GTutorialArrow& arrow) const;
	// The building or control that shows nearest the tip of a file's arrow, within the arrow's reach;
	// only what a press reads as a thing of its own (GTutorialArrowClicks::thingOf).
	fw::BaseNode* controlNearTip(const GTutorialArrow& arrow) const;
	void showHintArrows(const SWay& way);
	// The way's arrows, each where it is placed; hidden where it has no place.
	void showWayArrows(const std::vector<std::pair<bool, GTutorialArrow>>& places);
	// Where an arrow of the way stands: at its spot, or where arrowAt puts it.
	bool place(const SWayArrow& way, GTutorialArrow& arrow) const;
	// Keeps the placed arrow's spot of the node in its drawn area where its picture hides no other thing;
	// else moves it to the side arrowAt finds, where that hides none.
	void placeClear(SPlaced& placed, const fw::core::rect<fw::f32>& area) const;
	// A thing of its own for the player, other than the node, its parts and what holds it, lies under the
	// picture, as a press there reads it (GTutorialArrowClicks::whatLiesAt): an arrow there would read as
	// pointing at it.
	bool hidesThing(const fw::BaseNode* node, const fw::core::rect<fw::f32>& picture) const;
	// An arrow that points at the node as the window draws it, from the first side where it hides no
	// other thing a press reads as its own: above, left, right, below.
	bool arrowAt(const fw::BaseNode* node, GTutorialArrow& arrow) const;
	// Where an arrow standing at the position of the arrows' layer has its tip in the window.
	fw::core::vector2df tipInWindow(const fw::core::vector3df& position) const;
	// The position in the arrows' layer of a point of the window.
	fw::core::vector3df layerPointOf(const fw::core::vector2df& point) const;
	// Where the box draws in the window; empty while it is hidden.
	fw::core::rect<fw::f32> windowArea() const;

	const IGTutorialScreen& m_screen;
	fw::CRefHolder<fw::BaseNode> m_layer;
	fw::CRefHolder<fw::BaseNode> m_template;
	const fw::BaseNode* m_window = nullptr;
	// The shown hint's arrows: what each was resolved to, and where it stands.
	std::vector<STutorialAnchor> m_anchors;
	std::vector<SPlaced> m_placed;
	std::vector<fw::BaseNode*> m_wayArrows;
};
