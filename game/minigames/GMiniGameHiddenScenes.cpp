/*
 * Runs two find-the-object mini-games over a scene tree: one accepts its objects in any order, the
 * other asks for them one at a time with a preview picture. Both bind the same set of nodes
 * through SHiddenObjectsParts, which also plays the find burst and runs the hint trail. A left
 * press goes from routeDown to onItemHit, which ends the guide's speech or tests the objects; the
 * timer advances the play clock and the hints. onInit has to bind the nodes before a forward scene
 * switch resets the game and fills the displays. Finding the last object sets the score and
 * completes the game.
 */
#include "minigames/GMiniGameHiddenScenes.h"

#include "content/CAtlasTexture.h"
#include "content/ParticleEmitters.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/IContentManager.h"
#include "core/ISceneManager.h"
#include "core/IXMLReader.h"
#include "core/NodeCasts.h"
#include "core/TextFormat.h"
#include "level/data/GLevelPaths.h"
#include "level/data/LevelXml.h"
#include "level/nodes/GHOHintParticlesNode.h"
#include "level/nodes/GPathMovableNode.h"
#include "minigames/GShieldNodes.h"
#include "platform/CFileSystem.h"
#include "platform/CRandomGenerator.h"
#include "widgets/CEventScene.h"
#include "widgets/ParticleSystemNode.h"
#include "widgets/SpawnerNode.h"
#include "widgets/SpriteGeometry.h"
#include "widgets/SpriteNode.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/TextNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace fw;

namespace
{
// Searches with depth 1 and passes a null parent through as null, so lookups can be chained
// without a check at each level.
BaseNode* child(BaseNode* parent, const c8* name)
{
	return parent ? parent->findChildByNameId(nameId(name), 1) : nullptr;
}

void showCount(TextNode* text, u32 count)
{
	if (!text)
		return;
	core::stringw value;
	value += count;
	text->setText(value);
}

void showTime(TextNode* text, u32 ms)
{
	if (text)
		text->setText(formatTimeMinutesSeconds(ms));
}

// The time played counts from the click that ends the guide's speech to the last find.
void tickPlayClock(GMiniGameScene& scene, u32& playTime, u32 step, TextNode* display)
{
	if (scene.getState() != GMiniGameScene::STATE_PLAY || scene.isCompleted())
		return;
	playTime += step;
	showTime(display, playTime);
}

// Gives the anonymous helpers' callers the full test, drawn parts with slack or outline, in both
// games.
bool isHit(BaseNode* object, s32 x, s32 y)
{
	return GMiniGameHiddenScene::hitsObject(object, x, y);
}

// Twice the signed area of the triangle o, a, b. For o (0,0), a (1,0), b (1,1) it is 1; swapping a
// and b gives -1, and three points on a line give 0. The hull and the inside test below both rely
// on this sign.
f32 cross(const core::vector2df& o, const core::vector2df& a, const core::vector2df& b)
{
	return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// Whether the texel (x, y) lies inside the convex outline of the opaque texels of the region: the
// shape a player sees an object by, with the inside of a horseshoe or the gap between two lenses.
bool isInsideOutline(const CTextureContent& texture, const core::rect<s32>& region, s32 x, s32 y)
{
	// Keeps the answer within the sprite's own part of the texture, and skips the scan of the
	// whole region for points outside it.
	if (!region.isPointInside(core::position2d<s32>(x, y)))
		return false;
	// Only the first and last opaque texel of a row can be corners of the outline.
	std::vector<core::vector2df> corners;
	for (s32 row = region.UpperLeftCorner.Y; row < region.LowerRightCorner.Y; ++row)
	{
		// Start values that no opaque texel can leave in place: first past the right edge, last
		// before the left one. A row without opaque texels keeps last < first and is skipped
		// below.
		s32 first = region.LowerRightCorner.X;
		s32 last = region.UpperLeftCorner.X - 1;
		for (s32 column = region.UpperLeftCorner.X; column < region.LowerRightCorner.X; ++column)
			if (texture.isPixelOpaque(column, row))
			{
				first = std::min(first, column);
				last = column;
			}
		if (last < first)
			continue;
		const f32 top = static_cast<f32>(row);
		// A texel covers a unit square, so both ends of the row give their upper and lower
		// corners. A single opaque texel at (4, 7) yields (4,7), (4,8), (5,7) and (5,8), which is
		// a hull with an area instead of a point.
		corners.emplace_back(static_cast<f32>(first), top);
		corners.emplace_back(static_cast<f32>(first), top + 1.f);
		corners.emplace_back(static_cast<f32>(last + 1), top);
		corners.emplace_back(static_cast<f32>(last + 1), top + 1.f);
	}
	// A fully transparent region has no hull; the chain below needs at least one corner, since it
	// computes size() - 1 on an unsigned value.
	if (corners.empty())
		return false;
	// The chain needs the corners ordered by X, then Y. Rows that touch contribute the same corner
	// twice; such duplicates give a cross product of 0 and are popped.
	std::sort(corners.begin(), corners.end(),
		[](const core::vector2df& a, const core::vector2df& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
	// The hull, counter-clockwise (monotone chain).
	std::vector<core::vector2df> hull(corners.size() * 2);
	size_t count = 0;
	for (size_t i = 0; i < corners.size(); ++i)
	{
		// Drops the previous corner while it makes a right turn or lies on the line, so that only
		// strict left turns remain.
		while (count >= 2 && cross(hull[count - 2], hull[count - 1], corners[i]) <= 0.f)
			--count;
		hull[count++] = corners[i];
	}
	// The way back starts at the second to last corner, because i is decremented before the body
	// runs and the last corner is already on the hull. The limit lower stops this pass from
	// popping corners of the first one.
	for (size_t i = corners.size() - 1, lower = count + 1; i-- > 0;)
	{
		while (count >= lower && cross(hull[count - 2], hull[count - 1], corners[i]) <= 0.f)
			--count;
		hull[count++] = corners[i];
	}
	// The middle of the texel is tested, since the hull runs along texel edges: texel (4, 7) is
	// tested at (4.5, 7.5).
	const core::vector2df centre(static_cast<f32>(x) + 0.5f, static_cast<f32>(y) + 0.5f);
	// The hull ends with its first corner repeated, so pairs i, i + 1 include the closing edge. A
	// negative cross product puts the point outside that edge; a point exactly on an edge counts
	// as inside.
	for (size_t i = 0; i + 1 < count; ++i)
		if (cross(hull[i], hull[i + 1], centre) < 0.f)
			return false;
	return true;
}

// As BaseNode::hitTestSubtree, with each shown sprite's outline in place of its drawn texels.
bool isInsideSubtreeOutline(BaseNode* node, const core::vector3df& point)
{
	// A hidden or unhittable node rules out its whole subtree, not just its own sprite.
	if (!node->isVisible() || !node->getCanBeHit())
		return false;
	const SpriteNode* sprite = nodeCast<SpriteNode>(node);
	const CAtlasTexture* image = sprite ? sprite->getAtlasTexture() : nullptr;
	const CTextureContent* texture = image ? image->getTexture() : nullptr;
	core::matrix4 inverse;
	// Nearly transparent sprites are skipped, and so are those whose transformation has no
	// inverse, such as one scaled to zero; their children are still tested below.
	if (texture && sprite->getTintColor().getAlpha() > SpriteNode::HIT_ALPHA_THRESHOLD &&
		sprite->getAbsoluteTransformation().getInverse(inverse))
	{
		// Works on a copy, because the children need the untransformed point for their own
		// absolute transformations.
		core::vector3df local(point);
		inverse.transformVect(local);
		s32 x = 0;
		s32 y = 0;
		const core::dimension2d<u32>& size = texture->getSize();
		const core::rect<f32>& uv = image->getUVRect();
		// UV fractions times the texture size give the image's texel rectangle: 0.25 of a 1024
		// wide texture is 256. Rounding instead of truncating keeps a product such as 255.9999
		// from losing a texel.
		const core::rect<s32> region(static_cast<s32>(std::lround(uv.UpperLeftCorner.X * size.Width)),
			static_cast<s32>(std::lround(uv.UpperLeftCorner.Y * size.Height)),
			static_cast<s32>(std::lround(uv.LowerRightCorner.X * size.Width)),
			static_cast<s32>(std::lround(uv.LowerRightCorner.Y * size.Height)));
		if (spriteTexelAt(sprite->getLocalQuad(), size, core::vector2df(local.X, local.Y), x, y) &&
			isInsideOutline(*texture, region, x, y))
			return true;
	}
	const core::array<BaseNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size(); ++i)
		if (isInsideSubtreeOutline(children[i], point))
			return true;
	return false;
}

// The left press or the move of a mouse event; false for other events.
bool mousePoint(CEvent* event, s32 typeId, s32& x, s32& y)
{
	// The type check has to come before the static_cast, which checks nothing itself. x and y stay
	// untouched when this returns false.
	if (!event || !event->isOfType(typeId))
		return false;
	const CEventInputMouse* mouse = static_cast<const CEventInputMouse*>(event);
	x = mouse->X;
	y = mouse->Y;
	return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The parts both games share.

SHiddenObjectsParts::SHiddenObjectsParts() : hintPaths(adoptRef(new GLevelPaths))
{
}

SHiddenObjectsParts::~SHiddenObjectsParts() = default;

// Looks the nodes up along fixed paths, Scene/Game/BgObjects and Scene/UI. A node that is absent
// or of another type is left null, and the code using these members checks for that, so a scene
// may lack some of them.
void SHiddenObjectsParts::bind(BaseNode& sceneRoot)
{
	BaseNode* scene = child(&sceneRoot, "Scene");
	BaseNode* game = child(scene, "Game");
	BaseNode* bg = child(game, "BgObjects");
	BaseNode* ui = child(scene, "UI");
	hintTrail = nodeCast<GPathMovableNode>(child(bg, "HintTrailNode"));
	foundNode = nodeCast<SpawnerNode>(child(bg, "FoundNode"));
	hintMarker = nodeCast<GHOHintParticlesNode>(child(bg, "HintParticles"));
	hitObjects = child(game, "HitObjects");
	timeTarg = nodeCast<TextNode>(child(ui, "TimeTarg"));
	timeCurr = nodeCast<TextNode>(child(ui, "TimeCurr"));
	objCount = nodeCast<TextNode>(child(ui, "ObjCount"));
}

void SHiddenObjectsParts::readHintPaths(IXMLReader* reader, CFileSystem* files)
{
	const core::stringc name(reader->getAttributeValue(L"Value").c_str());
	CRefHolder<IXMLReader> paths;
	// A missing file system, an empty name and a missing file all leave paths null and end in the
	// one warning below; the game goes on, and startTrail then finds no route to run.
	if (files && !name.empty() && files->existFile(name.c_str(), true))
		paths = adoptRef(files->createXMLReader(name.c_str()));
	if (!paths)
	{
		logWarning("The mini-game's hint paths do not open; hints show no trail", name.c_str());
		return;
	}
	hintPaths->load(paths.get());
}

// Sizes the star template and the spawner by the object found, then restarts the spawner at its
// middle. It reads the object's bounds and position, so callers run it before they remove or hide
// the object.
void SHiddenObjectsParts::showFindBurst(BaseNode& object, ISceneManager* manager) const
{
	TemplateCollectionNode* templates =
		manager ? nodeCast<TemplateCollectionNode>(manager->getTemplateCollectionNode()) : nullptr;
	GShieldStarNode* star =
		templates ? nodeCast<GShieldStarNode>(templates->getTemplate(nameId("HOFoundStarNode"))) : nullptr;
	if (!foundNode || !star)
		return;
	const core::vector3df& size = object.getBounds();
	// The start value grows with the shorter side: an object of 100 x 60 gives 30 * 8 + 80 = 320,
	// and the end value is 180 more, 500. Equal ends of a range leave no spread.
	const f32 r = std::min(size.X, size.Y) * 0.5f * 8.f + 80.f;
	star->setAccel1StartTimeRange(core::vector2df(r, r));
	star->setAccel1EndTimeRange(core::vector2df(r + 180.f, r + 180.f));
	// One and a half objects per second for each unit of width plus height, but at least 250: 200
	// x 100 gives 450, while 100 x 60 gives 240 and is raised to 250.
	s32 n = static_cast<s32>(static_cast<f32>(static_cast<s32>(size.X + size.Y)) * 1.5f);
	n = std::max(n, 250);
	foundNode->setObjectsPerSecRange(core::vector2df(static_cast<f32>(n), static_cast<f32>(n)));
	foundNode->setPosition(object.getPosition() + size / 2.f);
	// Clears what an earlier find left under the spawner before it is switched on again at the new
	// place.
	foundNode->removeAllChildren();
	foundNode->enterState(nameId("On"), nullptr, -1);
}

// Fewer than two remaining points leave no segment to travel. A scene without a trail node counts
// as at rest too.
bool SHiddenObjectsParts::trailAtRest() const
{
	return !hintTrail || hintTrail->getRemainingPointCount() < 2;
}

// Returns false, with the trail unchanged, when a node, the generator or a route for the object's
// name is lacking. The generator is handed to findPath for its choice of route.
bool SHiddenObjectsParts::startTrail(const BaseNode& object, u32 passes, f32 velocity, CRandomGenerator* random)
{
	if (!hintTrail || !hintPaths || !random)
		return false;
	GLevelPath* path = hintPaths->findPath(object.getNameId(), *random);
	if (!path || path->points.empty())
		return false;
	// Reversed, since the trail runs a reversed route from its last point to its first.
	core::array<core::vector2df> route;
	// Repeats the whole route once per pass. Points p0, p1, p2 with two passes are stored as p2,
	// p1, p0, p2, p1, p0, so the run from the back visits p0, p1, p2 twice.
	for (u32 pass = 0; pass < passes; ++pass)
		for (s32 i = static_cast<s32>(path->points.size()) - 1; i >= 0; --i)
			route.push_back(core::vector2df(path->points[i].x, path->points[i].y));
	hintTrail->setVelocity(velocity);
	hintTrail->start(route, nameId("HintFinished"), true, false);
	return true;
}

// ---------------------------------------------------------------------------------------------
// Every object in any order.

GMiniGameHiddenScene::GMiniGameHiddenScene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GMiniGameScene(reference, parent, sceneManager)
{
	setInterval(TIMER_INTERVAL);
}

GMiniGameHiddenScene::~GMiniGameHiddenScene() = default;

void GMiniGameHiddenScene::onInit()
{
	GMiniGameScene::onInit();
	m_parts.bind(*this);
	m_hintedObject = nullptr;
}

void GMiniGameHiddenScene::readConfigurationElement(IXMLReader* reader)
{
	if (reader->getNodeName() == L"HintPaths")
		m_parts.readHintPaths(reader, findFileSystem());
}

// Counts the children still present, since finds are removed from the node; no separate counter
// has to be kept in step.
u32 GMiniGameHiddenScene::getObjectsLeft() const
{
	return m_parts.hitObjects ? m_parts.hitObjects->getChildren().size() : 0;
}

bool GMiniGameHiddenScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GMiniGameScene::onSceneSwitchStarted(event))
		return true;
	if (event->getTo() != this)
		return false;
	// Back from the pause menu the same game goes on.
	if (!event->isForward())
		return true;
	playCueOnce("MiniGamesMusic");
	resetGame();
	// A negative limit is shown as zero; cast straight to unsigned it would become a huge time.
	showTime(m_parts.timeCurr, static_cast<u32>(std::max(0, m_maxLevelTime)));
	showTime(m_parts.timeTarg, 0);
	showCount(m_parts.objCount, getObjectsLeft());
	setState(STATE_INTRO);
	return true;
}

bool GMiniGameHiddenScene::onTimer(u32 step)
{
	if (!GMiniGameScene::onTimer(step))
		return false;
	// While the scene is covered, the play clock, the hint countdown and the trail all stand
	// still.
	if (isCovered())
		return true;
	tickPlayClock(*this, m_playTime, step, m_parts.timeTarg);
	// Counts the marker's remaining time down. The step that reaches zero or below switches it
	// off, and later steps skip this block. m_hintedObject stays set, so the next hint points at
	// the same object.
	if (m_hintTime > 0)
	{
		m_hintTime -= static_cast<s32>(step);
		if (m_hintTime <= 0 && m_parts.hintMarker)
			m_parts.hintMarker->setState(nameId("HintOff"), nullptr);
	}
	if (m_parts.hintTrail)
		m_parts.hintTrail->update(step);
	return true;
}

bool GMiniGameHiddenScene::routeDown(s32 mode, CEvent* event)
{
	s32 x = 0;
	s32 y = 0;
	// A press that pressProbeOf recognises is not taken as a click on an object. The event goes on
	// to the base class either way.
	if (mousePoint(event, CEventInputMouseLeftDown::TypeId, x, y) && !pressProbeOf(event))
	{
		// Held: finding the last object opens the results, which may change the stack.
		const CRefHolder<GMiniGameHiddenScene> self(this);
		onItemHit(x, y);
	}
	return GMiniGameScene::routeDown(mode, event);
}

// Forgets the hinted object and stops both its trail and its marker; a time of -1 lets the next
// hint start at once.
void GMiniGameHiddenScene::endHint()
{
	m_hintedObject = nullptr;
	m_hintTime = -1;
	if (m_parts.hintTrail)
		m_parts.hintTrail->stop();
	if (m_parts.hintMarker)
		m_parts.hintMarker->setState(nameId("HintOff"), nullptr);
}

// The cheaper, more exact test on drawn parts runs first; the outline test, which scans texels,
// runs only when that one fails.
bool GMiniGameHiddenScene::hitsObject(BaseNode* object, s32 x, s32 y)
{
	return hitsDrawnParts(object, x, y) ||
		(object && isInsideSubtreeOutline(object, core::vector3df(static_cast<f32>(x), static_cast<f32>(y), 0.f)));
}

bool GMiniGameHiddenScene::hitsDrawnParts(BaseNode* object, s32 x, s32 y)
{
	if (!object)
		return false;
	// The player points at the object, not at its pixels: a click on the rim of a thin stroke finds
	// it too.
	static const s32 OFFSETS[][2] = {{0, 0}, {0, -3}, {3, 0}, {0, 3}, {-3, 0}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2},
		{0, -HIT_SLACK}, {HIT_SLACK, 0}, {0, HIT_SLACK}, {-HIT_SLACK, 0}, {4, -4}, {4, 4}, {-4, 4}, {-4, -4}};
	// Tries the click itself first, then points around it at growing distance. The diagonal steps
	// are shorter per axis to keep the ring roughly round: (2, 2) lies about 2.8 away, next to the
	// 3 of the straight ones.
	for (const auto& offset : OFFSETS)
		if (object->hitTestSubtree(
				core::vector3df(static_cast<f32>(x + offset[0]), static_cast<f32>(y + offset[1]), 0.f)))
			return true;
	return false;
}

void GMiniGameHiddenScene::onItemHit(s32 x, s32 y)
{
	// Relies on the order of the states: those before STATE_GUIDE ignore clicks.
	if (m_state < STATE_GUIDE)
		return;
	if (m_state == STATE_GUIDE)
	{
		// This click only ends the guide's speech.
		setState(STATE_PLAY);
		return;
	}
	BaseNode* objects = m_parts.hitObjects;
	if (!objects || isCompleted())
		return;
	const core::array<BaseNode*>& children = objects->getChildren();
	BaseNode* found = nullptr;
	// A drawn part under the click comes before another object's outline around it.
	for (u32 i = 0; i < children.size() && !found; ++i)
		if (hitsDrawnParts(children[i], x, y))
			found = children[i];
	for (u32 i = 0; i < children.size() && !found; ++i)
		if (isHit(children[i], x, y))
			found = children[i];
	if (found)
	{
		// Removing the child below may release the parent's reference; this one keeps the object
		// alive until the block ends.
		const CRefHolder<BaseNode> held(found);
		// Done before the removal, so that m_hintedObject does not go on pointing at an object
		// that has left the scene.
		if (found == m_hintedObject)
			endHint();
		m_parts.showFindBurst(*found, getSceneManager());
		objects->removeChild(found);
		showCount(m_parts.objCount, getObjectsLeft());
		playCue("ObjFound");
	}
	if (objects->getChildren().empty())
	{
		// The full expert score is given whatever the time played or hints used. It is set before
		// completion, so the completed game already carries it.
		m_score = m_expertScore;
		completeMiniGame();
	}
}

// Picks a random object for the first hint and keeps to it until it is found. Further presses
// during the hint time play the cue but restart nothing.
void GMiniGameHiddenScene::showHint()
{
	playCue("HOHint");
	BaseNode* objects = m_parts.hitObjects;
	if (!objects || objects->getChildren().empty())
		return;
	CRandomGenerator* random = need(getServices().random, "random generator");
	if (!m_hintedObject)
	{
		if (!random)
			return;
		// The remainder gives an index from 0 to size - 1; the check for an empty list above also
		// prevents a division by zero here.
		m_hintedObject = objects->getChildren()[random->nextUInt() % objects->getChildren().size()];
	}
	if (m_hintTime > 0)
		return;
	m_hintTime = HINT_TIME;
	// The result is not needed: without a route the marker below still shows the place.
	m_parts.startTrail(*m_hintedObject, 1, HINT_VELOCITY, random);
	if (GHOHintParticlesNode* marker = m_parts.hintMarker)
	{
		const core::vector3df& size = m_hintedObject->getBounds();
		marker->setPosition(m_hintedObject->getPosition() + size / 2.f);
		marker->description.EmitRadiusXRange.set(size.X / 2.f, size.X / 2.f);
		marker->description.EmitRadiusYRange.set(size.Y / 2.f, size.Y / 2.f);
		// The rate follows the square root of the area, so it grows with the object's size and not
		// its area: 100 x 64 gives 80. The lower bound of 0 keeps a negative product out of the
		// root.
		marker->description.PPS =
			static_cast<s32>(std::sqrt(static_cast<f32>(std::max(0, static_cast<s32>(size.X * size.Y)))));
		// Removes particles from the previous hint's position before the marker starts at the new
		// one.
		marker->clearParticles();
		marker->setState(nameId("HintOn"), nullptr);
	}
}

bool GMiniGameHiddenScene::onNodePressed(CEventNodePressed* event)
{
	if (GMiniGameScene::onNodePressed(event))
		return true;
	BaseNode* node = event->getNode();
	if (!node)
		return false;
	if (node->getNameId() == nameId("HintButton"))
	{
		showHint();
		return true;
	}
	return false;
}

// ---------------------------------------------------------------------------------------------
// One object at a time, with a preview.

const c8* const GMiniGameHidden2Scene::PREVIEW_FOLDER = "levels/minigame_hidden2/Preview/";

GMiniGameHidden2Scene::GMiniGameHidden2Scene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GMiniGameScene(reference, parent, sceneManager)
{
	setInterval(TIMER_INTERVAL);
}

GMiniGameHidden2Scene::~GMiniGameHidden2Scene() = default;

void GMiniGameHidden2Scene::onInit()
{
	GMiniGameScene::onInit();
	m_parts.bind(*this);
	m_current = 0;
	// An empty list makes the next forward entry draw a new order from the nodes just bound.
	m_objects.clear();
	m_previewImage = nodeCast<SpriteNode>(child(child(child(this, "Scene"), "UI"), "PrevewImage"));
	if (m_previewImage)
	{
		m_previewImage->setImageStretchX(2);
		m_previewImage->setImageStretchY(2);
	}
}

// Draws the order in which the objects will be wanted, working on a copy so that the scene's child
// list keeps its own order.
void GMiniGameHidden2Scene::shuffleObjects(CRandomGenerator& random)
{
	m_objects.clear();
	if (!m_parts.hitObjects)
		return;
	core::array<BaseNode*> copy = m_parts.hitObjects->getChildren();
	while (!copy.empty())
	{
		const u32 i = random.next() % copy.size();
		m_objects.push_back(copy[i]);
		// The last entry fills the gap and the list shrinks by one, so no object is drawn twice.
		// From A, B, C with i = 0, A is taken and C, B remain.
		copy[i] = copy.getLast();
		copy.erase(copy.size() - 1);
	}
}

core::stringc GMiniGameHidden2Scene::getPreviewName(s32 objectNameId) const
{
	const auto found = m_previews.find(objectNameId);
	return found == m_previews.end() ? core::stringc() : found->second;
}

void GMiniGameHidden2Scene::readConfigurationElement(IXMLReader* reader)
{
	const core::stringw& name = reader->getNodeName();
	if (name == L"HintPaths")
	{
		m_parts.readHintPaths(reader, findFileSystem());
	}
	else if (name == L"HintTrailVelocity")
	{
		m_hintTrailVelocity = reader->getAttributeValueAsFloat(L"Value", 0.f);
	}
	else if (name == L"HintTrailPPS")
	{
		m_hintTrailPPS = reader->getAttributeValueAsInt(L"Value", 0);
	}
	else if (name == L"ItemsToFind")
	{
		m_previews.clear();
		// An empty element has no end tag, so the loop below would run on through the elements
		// after it.
		if (reader->isEmptyElement())
			return;
		while (reader->read())
		{
			if (levelxml::isElementEnd(reader, L"ItemsToFind"))
				return;
			// Once MAX_ITEMS names are stored, further items are skipped but still read, so that
			// the reader ends up at the closing tag.
			if (!levelxml::isElement(reader, L"Item") || m_previews.size() >= MAX_ITEMS)
				continue;
			// Items are keyed by name id, matching getNameId() of the objects; a repeated name
			// replaces the earlier file name.
			const core::stringw item = reader->getAttributeValue(L"Name");
			if (!item.empty())
				m_previews[nameId(core::stringc(item.c_str()).c_str())] =
					core::stringc(reader->getAttributeValue(L"Filename").c_str());
		}
	}
}

// Null before any order is drawn and after the last find; the callers take that as nothing left to
// hit, hover or hint at.
BaseNode* GMiniGameHidden2Scene::getWantedObject() const
{
	return m_current >= 0 && m_current < static_cast<s32>(m_objects.size()) ? m_objects[m_current] : nullptr;
}

bool GMiniGameHidden2Scene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GMiniGameScene::onSceneSwitchStarted(event))
		return true;
	if (event->getTo() != this)
		return false;
	// Back from the pause menu the same game goes on.
	if (!event->isForward())
		return true;
	playCueOnce("MiniGamesMusic");
	// Drawn here, where the scene has its generator: a scene file is set up before it is opened.
	if (m_objects.empty())
		if (CRandomGenerator* random = need(getServices().random, "random generator"))
			shuffleObjects(*random);
	m_current = 0;
	resetGame();
	showTime(m_parts.timeCurr, static_cast<u32>(std::max(0, m_maxLevelTime)));
	showTime(m_parts.timeTarg, 0);
	if (m_parts.objCount)
		m_parts.objCount->setText(L"0");
	showNextItemPreview();
	setState(STATE_INTRO);
	return true;
}

bool GMiniGameHidden2Scene::onTimer(u32 step)
{
	if (!GMiniGameScene::onTimer(step))
		return false;
	if (isCovered())
		return true;
	tickPlayClock(*this, m_playTime, step, m_parts.timeTarg);
	if (m_parts.hintTrail)
		m_parts.hintTrail->update(step);
	// Restarts the trail each time it runs out while the cursor stays on the wanted object;
	// onItemHover only reports the change.
	if (m_hovering && getWantedObject() && m_parts.trailAtRest())
		startHintTrail(getWantedObject(), 1);
	return true;
}

bool GMiniGameHidden2Scene::routeDown(s32 mode, CEvent* event)
{
	s32 x = 0;
	s32 y = 0;
	// Covers the base call as well, because a press can complete the game before the event is
	// passed on.
	const CRefHolder<GMiniGameHidden2Scene> self(this);
	if (mousePoint(event, CEventInputMouseLeftDown::TypeId, x, y))
	{
		if (!pressProbeOf(event))
			onItemHit(x, y);
	}
	else if (mousePoint(event, CEventInputMouseMove::TypeId, x, y))
		onItemHover(x, y);
	return GMiniGameScene::routeDown(mode, event);
}

void GMiniGameHidden2Scene::onItemHit(s32 x, s32 y)
{
	if (m_state < STATE_GUIDE)
		return;
	if (m_state == STATE_GUIDE)
	{
		setState(STATE_PLAY);
		return;
	}
	BaseNode* wanted = getWantedObject();
	if (!wanted || isCompleted() || !isHit(wanted, x, y))
		return;
	// The trail leads to the object just found, so it is stopped before the next one becomes
	// wanted.
	if (m_parts.hintTrail)
		m_parts.hintTrail->stop();
	m_parts.showFindBurst(*wanted, getSceneManager());
	// Hidden and not removed, unlike in the other game: m_objects keeps its entries and m_current
	// stays a valid index into it.
	wanted->setVisible(false);
	// Has to precede the preview, which reads m_current to pick the next object or to complete the
	// game.
	++m_current;
	showNextItemPreview();
	playCue("ObjFound");
}

// Acts on entering and leaving the wanted object, not on every move over it. If a trail is still
// running on entry, the timer starts the next one when it ends.
void GMiniGameHidden2Scene::onItemHover(s32 x, s32 y)
{
	BaseNode* wanted = getWantedObject();
	if (!wanted)
		return;
	const bool hit = isHit(wanted, x, y);
	if (hit == m_hovering)
		return;
	if (hit && m_parts.trailAtRest())
		startHintTrail(wanted, 1);
	m_hovering = hit;
}

void GMiniGameHidden2Scene::showNextItemPreview()
{
	if (m_current >= static_cast<s32>(m_objects.size()))
	{
		// Nothing is wanted any more: the results open over an empty counter and no picture.
		showCount(m_parts.objCount, 0);
		if (m_previewImage)
			m_previewImage->setAtlasTexture(nullptr);
		m_score = m_expertScore;
		completeMiniGame();
		return;
	}
	// With five objects and m_current at 2, three are left, the one shown now included.
	showCount(m_parts.objCount, m_objects.size() - static_cast<u32>(m_current));
	if (m_previewImage)
	{
		const core::stringc file =
			core::stringc(PREVIEW_FOLDER) + getPreviewName(m_objects[m_current]->getNameId()) + ".png";
		IContentManager* content = findContentManager();
		CRefHolder<CContent> picture;
		if (content)
			picture = adoptRef(content->getContent(CONTENT_TYPE_ATLAS_TEXTURE, file, true));
		// No content manager, a failed load or content of another type all end in null here, which
		// clears the previous picture instead of leaving a wrong one.
		m_previewImage->setAtlasTexture(dynamic_cast<CAtlasTexture*>(picture.get()));
		m_previewImage->updateAbsoluteTransformation();
		m_previewImage->updateAbsoluteColor();
		// The pivot is rounded to whole units: a width of 101 gives 51, a width of 100 gives 50.
		const core::vector3df& size = m_previewImage->getBounds();
		// About its centre, so that its looks turn and scale it in place.
		m_previewImage->setPivotPoint(
			core::vector2df(std::floor(size.X * 0.5f + 0.5f), std::floor(size.Y * 0.5f + 0.5f)));
	}
	// Hovering belonged to the previous object; cleared, the next move over the new one counts as
	// entering it.
	m_hovering = false;
}

void GMiniGameHidden2Scene::startHintTrail(BaseNode* object, u32 passes)
{
	if (!object || !m_parts.hintTrail)
		return;
	// The configured rate is written to the trail's emitter before each start, with equal ends so
	// that it does not vary.
	if (ParticleSystemNode* particles = nodeCast<ParticleSystemNode>(child(m_parts.hintTrail, "Particles")))
		if (BaseEmitter* emitter = particles->getEmitter())
			emitter->setPPSRange(static_cast<f32>(m_hintTrailPPS), static_cast<f32>(m_hintTrailPPS));
	m_parts.startTrail(*object, passes, m_hintTrailVelocity, getServices().random);
}

bool GMiniGameHidden2Scene::onNodePressed(CEventNodePressed* event)
{
	if (GMiniGameScene::onNodePressed(event))
		return true;
	BaseNode* node = event->getNode();
	if (!node)
		return false;
	if (node->getNameId() == nameId("HintButton"))
	{
		playCue("HOHint");
		// The button asks for four passes where hovering asks for one. While a trail is still
		// running, a press plays the cue and leaves that trail alone.
		if (getWantedObject() && m_parts.trailAtRest())
			startHintTrail(getWantedObject(), 4);
		return true;
	}
	return false;
}
