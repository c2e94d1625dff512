#include "core/BaseNode.h"

#include "core/CAnimatorState.h"
#include "core/CKeptEntries.h"
#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/CNodeFactory.h"
#include "core/CPropertyContainer.h"
#include "core/ControlNode.h"
#include "core/IContentManager.h"
#include "core/ISceneManager.h"
#include "core/IXMLReader.h"
#include "core/IXMLWriter.h"
#include "core/PropertyAccessors.h"
#include "core/SceneFile.h"
#include "core/StateItem.h"
#include "core/TextParsing.h"
#include "core/XMLElements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace fw
{
namespace
{
// Device, system flow, node and game-message events.
const u32 BASE_NODE_EVENT_MASK =
	EVENT_CATEGORY_DEVICE | EVENT_CATEGORY_SYSTEM_FLOW | EVENT_CATEGORY_NODE | EVENT_CATEGORY_GAME_MESSAGE;

const f32 DEGREES_TO_RADIANS = 0.017453292f;
const f32 VECTOR_TOLERANCE = 0.000001f;

const core::vector3df UNIT_SCALE(1.f, 1.f, 1.f);

const c8* const NAME_PROPERTY = "Name";
const c8* const VISIBLE_PROPERTY = "Visible";
const c8* const POSITION_PROPERTY = "Position";
const c8* const ROTATION_PROPERTY = "Rotation";
const c8* const SCALE_PROPERTY = "Scale";
const c8* const BOUNDS_PROPERTY = "Bounds";
const c8* const PIVOT_POINT_PROPERTY = "PivotPoint";
const c8* const TINT_COLOR_PROPERTY = "TintColor";
const c8* const CAN_BE_HIT_PROPERTY = "CanBeHit";
const c8* const CHILDREN_CLIPPED_PROPERTY = "ChildrenClipped";
const c8* const DEFAULT_STATE_PROPERTY = "DefaultState";

const wchar_t* const PROPERTIES_ELEMENT = L"Properties";
const wchar_t* const STATES_ELEMENT = L"States";
const wchar_t* const STATE_ELEMENT = L"State";

const core::stringw& stateNameAttribute()
{
	static const core::stringw& name = *new core::stringw(L"Name");
	return name;
}

const core::stringw& nextStateAttribute()
{
	static const core::stringw& name = *new core::stringw(L"NextState");
	return name;
}

// Counts an enterState call on the node for as long as it runs.
struct SStateEntryGuard
{
	explicit SStateEntryGuard(s32& depth) : m_depth(depth) { ++m_depth; }
	~SStateEntryGuard() { --m_depth; }
	SStateEntryGuard(const SStateEntryGuard&) = delete;
	SStateEntryGuard& operator=(const SStateEntryGuard&) = delete;
	s32& m_depth;
};

bool differs(const core::vector3df& a, const core::vector3df& b)
{
	return !a.equals(b, VECTOR_TOLERANCE);
}

const core::stringw& fileAttribute()
{
	static const core::stringw& name = *new core::stringw(SCENE_NODE_FILE_ATTRIBUTE);
	return name;
}

// The children of a node at one moment, each held, so that a handler called for one of them may
// add, remove or destroy children (the running one included) without invalidating the walk.
class CChildSnapshot
{
public:
	explicit CChildSnapshot(const core::array<BaseNode*>& children) : m_size(children.size())
	{
		m_nodes = m_size <= INLINE_SIZE ? m_inline : new BaseNode*[m_size];
		for (u32 i = 0; i < m_size; ++i)
		{
			m_nodes[i] = children[i];
			m_nodes[i]->grab();
		}
	}
	~CChildSnapshot()
	{
		for (u32 i = 0; i < m_size; ++i)
			m_nodes[i]->drop();
		if (m_nodes != m_inline)
			delete[] m_nodes;
	}
	CChildSnapshot(const CChildSnapshot&) = delete;
	CChildSnapshot& operator=(const CChildSnapshot&) = delete;

	u32 size() const { return m_size; }
	BaseNode* operator[](u32 index) const { return m_nodes[index]; }

private:
	static const u32 INLINE_SIZE = 16;
	BaseNode* m_inline[INLINE_SIZE];
	BaseNode** m_nodes;
	u32 m_size;
};

// The marks of the places below that one (of 32).
u32 marksBelow(u32 place)
{
	return place >= 32 ? ~u32(0) : (u32(1) << place) - 1;
}

s32 indexOfChild(const core::array<BaseNode*>& children, const BaseNode* child)
{
	for (u32 i = 0; i < children.size(); ++i)
		if (children[i] == child)
			return static_cast<s32>(i);
	return -1;
}
} // namespace

// A collection walk over a node's children, registered on that node for as long as it runs. It
// neither copies nor holds the children, which would touch every node twice more per frame: it reads
// the node's own list until that list is about to change, when it keeps a copy of the list as it was;
// and a child taken off the node while the walk runs keeps the reference its parent gave up until the
// walk ends (the outermost walk, when collection comes back to the same node). So the walk goes over
// the children present when it began, each alive until it ends, as with a held snapshot.
class CChildWalk
{
public:
	// Out of line: inlined, the compiler takes the registration of a local for a dangling pointer,
	// not seeing that the destructor takes it back.
	[[gnu::noinline]] explicit CChildWalk(BaseNode* parent, const core::array<BaseNode*>& children) :
		m_parent(parent), m_children(children), m_outer(parent->m_childWalk)
	{
		parent->m_childWalk = this;
	}
	~CChildWalk()
	{
		if (m_parent)
			m_parent->m_childWalk = m_outer;
		// After leaving the list: a destruction here may take children off other walked nodes.
		if (m_changes)
			for (BaseNode* child : m_changes->released)
				dropOrHold(child);
	}
	CChildWalk(const CChildWalk&) = delete;
	CChildWalk& operator=(const CChildWalk&) = delete;

	// The child at that place in the list as the walk found it.
	BaseNode* child(u32 index) const { return m_copy ? m_copy[index] : m_children[index]; }
	// Whether the node's list has changed since the walk began: its places are no longer the walk's.
	bool listChanged() const { return m_copy != nullptr; }

	// Called before the parent's list of children changes: walks over it keep its present order.
	static void listChanging(const BaseNode* parent)
	{
		for (CChildWalk* walk = parent->m_childWalk; walk; walk = walk->m_outer)
			if (!walk->m_copy)
			{
				std::vector<BaseNode*>& copy = walk->changes().copy;
				copy.assign(walk->m_children.const_pointer(),
					walk->m_children.const_pointer() + walk->m_children.size());
				walk->m_copy = copy.data();
			}
	}

	// The parent is being destroyed under its walks: they run on over the copies its emptying made.
	static void parentGone(BaseNode* parent)
	{
		for (CChildWalk* walk = parent->m_childWalk; walk; walk = walk->m_outer)
			walk->m_parent = nullptr;
		parent->m_childWalk = nullptr;
	}

	// Gives up the reference a parent held on a child it has just unlinked: kept by the outermost
	// walk over that parent's children, if one runs; dropped now otherwise.
	static void release(const BaseNode* parent, BaseNode* child)
	{
		CChildWalk* keeper = nullptr;
		for (CChildWalk* walk = parent->m_childWalk; walk; walk = walk->m_outer)
			keeper = walk;
		if (keeper)
			keeper->changes().released.push_back(child);
		else
			dropOrHold(child);
	}

	// Drops a reference given up during a walk; while a drawing pass collects, the pass keeps it
	// until it begins again, so that entries the node added before it left stay drawable.
	static void dropOrHold(BaseNode* child)
	{
		if (!CKeptEntries::holdWhileCollecting(child))
			child->drop();
	}

private:
	// What a walk needs only once its list changes under it: made then, so that the walks of every
	// frame, which see no change, build and tear down nothing.
	struct SChanges
	{
		std::vector<BaseNode*> copy;
		std::vector<BaseNode*> released;
	};
	SChanges& changes()
	{
		if (!m_changes)
			m_changes.reset(new SChanges);
		return *m_changes;
	}

	BaseNode* m_parent;
	const core::array<BaseNode*>& m_children;
	// The walk over the same node that this one runs inside.
	CChildWalk* m_outer;
	// The list as the walk found it, once the node's own list has changed.
	BaseNode* const* m_copy = nullptr;
	std::unique_ptr<SChanges> m_changes;
};

BaseNode::BaseNode(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	CContent(reference), m_sceneManager(sceneManager)
{
	setEventMask(getEventMask() | BASE_NODE_EVENT_MASK);
	if (parent)
		parent->addChild(this);
}

BaseNode::~BaseNode()
{
	removeAllChildren();
	// Internal children whose owner did not take them back (one handed here through the tree calls).
	std::vector<BaseNode*> internalChildren;
	internalChildren.swap(m_internalChildren);
	for (BaseNode* child : internalChildren)
	{
		unlinkChild(child);
		CChildWalk::release(this, child);
	}
	CChildWalk::parentGone(this);
	clearStates();
	m_userData.release();
	unlistForRefresh();
}

namespace
{
// The stored value would not change, to the bit: a setter given the value it holds (an animation
// between equal keys, a layout run again) still marks the absolute values for update, but no walk
// need come to the node for it, since working them out again would give the same. The sign of a
// zero counts, since the transformation keeps it.
template <class T>
bool isSameValue(const T& stored, const T& value)
{
	return std::memcmp(&stored, &value, sizeof(T)) == 0;
}

// The nodes whose absolute values wait for update (nodes live on the thread that draws them).
std::vector<BaseNode*>& refreshList()
{
	static std::vector<BaseNode*>& list = *new std::vector<BaseNode*>;
	return list;
}
} // namespace

inline void BaseNode::absoluteInputSet(bool changed)
{
	listForRefresh();
	// A node marked already needs no pass asked about.
	if (changed && !m_mustWalk && CKeptEntries::s_active)
		markParentsForWalk();
}

void BaseNode::listForRefreshNow()
{
	std::vector<BaseNode*>& list = refreshList();
	list.push_back(this);
	m_refreshSlot = static_cast<u32>(list.size());
}

void BaseNode::unlistForRefresh()
{
	if (!m_refreshSlot)
		return;
	std::vector<BaseNode*>& list = refreshList();
	BaseNode* last = list.back();
	list[m_refreshSlot - 1] = last;
	last->m_refreshSlot = m_refreshSlot;
	list.pop_back();
	m_refreshSlot = 0;
}

void BaseNode::refreshListedNodes()
{
	// From the end: a node destroyed meanwhile leaves by moving the last one into its place. A node
	// brought up to date before a dirty ancestor is brought up to date again with the ancestor's.
	std::vector<BaseNode*>& list = refreshList();
	while (!list.empty())
	{
		BaseNode* node = list.back();
		list.pop_back();
		node->m_refreshSlot = 0;
		if (node->m_visible)
			node->refreshAbsoluteValues();
	}
}

// ---------------------------------------------------------------------------------------------
// Properties: the table, its setters and getters, and the exchange with property containers.

const PropertyTable& BaseNode::getClassPropertyTable()
{
	static const PropertyTable& table = makePropertyTable<BaseNode>(IPropertyOwner::getClassPropertyTable(),
		{
			makeNameProperty<&BaseNode::m_nameId>(NAME_PROPERTY),
			makeProperty<&BaseNode::setVisible, &BaseNode::isVisible>(VISIBLE_PROPERTY)
				.stored()
				.writtenAfter(TINT_COLOR_PROPERTY)
				.copiedIn<&BaseNode::m_visible>(),
			makeProperty<&BaseNode::setPosition, &BaseNode::getPosition>(POSITION_PROPERTY)
				.stored()
				.copiedIn<&BaseNode::m_position>(),
			makeProperty<&BaseNode::setRotation, &BaseNode::getRotation>(ROTATION_PROPERTY)
				.stored()
				.copiedIn<&BaseNode::m_rotation>(),
			makeProperty<&BaseNode::setScale, &BaseNode::getScale>(SCALE_PROPERTY)
				.stored()
				.copiedIn<&BaseNode::m_scale>(),
			// Animations store the value as it comes; files go through the clamping of setBounds.
			makeProperty<&BaseNode::setBoundsProperty, &BaseNode::getBounds>(BOUNDS_PROPERTY)
				.stored()
				.readBy<&BaseNode::setBounds>()
				.copiedIn<&BaseNode::m_bounds>(),
			makeProperty<&BaseNode::setPivotPoint, &BaseNode::getPivotPoint>(PIVOT_POINT_PROPERTY)
				.stored()
				.copiedIn<&BaseNode::m_pivotPoint>(),
			makeProperty<&BaseNode::setTintColor, &BaseNode::getTintColor>(TINT_COLOR_PROPERTY)
				.stored()
				.copiedIn<&BaseNode::m_tintColor>(),
			makeProperty<&BaseNode::setCanBeHit, &BaseNode::getCanBeHit>(CAN_BE_HIT_PROPERTY)
				.stored()
				.copiedIn<&BaseNode::m_canBeHit>(),
			makeProperty<&BaseNode::setChildrenClipped, &BaseNode::getChildrenClipped>(CHILDREN_CLIPPED_PROPERTY)
				.stored()
				.copiedIn<&BaseNode::m_childrenClipped>(),
		});
	return table;
}

const core::stringc& BaseNode::getName() const
{
	return CNameTableSingleton::Instance().lookup(m_nameId);
}

void BaseNode::setName(const core::stringc& name)
{
	m_nameId = CNameTableSingleton::Instance().intern(name);
}

void BaseNode::setPosition(const core::vector3df& position)
{
	const bool changed = !isSameValue(m_position, position);
	m_position = position;
	m_transformationDirty = true;
	absoluteInputSet(changed);
}

void BaseNode::setRotation(const core::vector3df& rotation)
{
	const bool changed = !isSameValue(m_rotation, rotation);
	m_rotation = rotation;
	m_transformationDirty = true;
	absoluteInputSet(changed);
}

void BaseNode::setScale(const core::vector3df& scale)
{
	const bool changed = !isSameValue(m_scale, scale);
	m_scale = scale;
	m_transformationDirty = true;
	absoluteInputSet(changed);
}

void BaseNode::setBounds(const core::vector3df& bounds)
{
	setBoundsProperty(core::vector3df(bounds.X < 0.f ? 0.f : bounds.X, bounds.Y < 0.f ? 0.f : bounds.Y, 0.f));
}

// Animations store the value as it comes, without the clamping of setBounds.
void BaseNode::setBoundsProperty(const core::vector3df& bounds)
{
	// What a node draws is laid out in its bounds (a sprite's quad, a grid's lines) when its
	// transformation, marked for update beside, is worked out again; its entries do not depend on
	// them. While a pass walks, a change is marked for the walk as the other values' are.
	if (CKeptEntries::s_active && !isSameValue(m_bounds, bounds))
		markForWalk();
	m_bounds = bounds;
}

void BaseNode::setPivotPoint(const core::vector2df& pivotPoint)
{
	const bool changed = !isSameValue(m_pivotPoint, pivotPoint);
	m_pivotPoint = pivotPoint;
	// The pivot moves the node as much as Position does.
	m_transformationDirty = true;
	absoluteInputSet(changed);
}

void BaseNode::setTintColor(video::SColor color)
{
	const bool changed = color != m_tintColor;
	m_tintColor = color;
	m_colorDirty = true;
	absoluteInputSet(changed);
}

void BaseNode::setChildrenClipped(bool clipped)
{
	if (clipped == m_childrenClipped)
		return;
	m_childrenClipped = clipped;
	markForWalk();
}

void BaseNode::writeProperties(CPropertyContainer* container) const
{
	IPropertyStorable::writeProperties(container);
	writePropertyTable(this, container);
}

void BaseNode::readProperties(CPropertyContainer* container)
{
	IPropertyStorable::readProperties(container);
	readPropertyTable(this, container);
}

// ---------------------------------------------------------------------------------------------
// Class identity and copies.

const wchar_t* BaseNode::getTypeName() const
{
	return TypeName;
}

const wchar_t* BaseNode::getClassName() const
{
	return TypeName;
}

BaseNode* BaseNode::clone(BaseNode* parent, ISceneManager* sceneManager) const
{
	return cloneAs<BaseNode>(parent, sceneManager);
}

BaseNode* BaseNode::finishClone(BaseNode* copy, BaseNode* parent, ISceneManager* sceneManager) const
{
	copy->copyFrom(this, sceneManager);
	copy->onInit();
	// The parent keeps the copy alive.
	if (parent && copy->m_parent == parent)
		copy->drop();
	return copy;
}

CContent* BaseNode::cloneAsContent() const
{
	return clone(nullptr, nullptr);
}

void BaseNode::onInit()
{
}

void BaseNode::copyFrom(const BaseNode* source, ISceneManager*)
{
	if (!source || source == this)
		return;
	m_absoluteTransformation = source->m_absoluteTransformation;
	// The visibility is copied as a stored value, past setVisible.
	copyPropertyTableValues(this, source);
	// The stored values are copied as they are, past the setters: the absolute values taken over are
	// the source's, under its parent, and are worked out again under this node's own.
	m_transformationDirty = true;
	m_colorDirty = true;
	listForRefresh();
	updateIdleMark();
	markParentsForWalk();
	source->copyChildrenAndStatesTo(this);
}

void BaseNode::copyChildrenAndStatesTo(BaseNode* target) const
{
	if (!target)
		return;
	const CChildSnapshot children(m_children);
	// Room for the copies at once, rather than growing the list child by child.
	const u32 wanted = target->m_children.size() + children.size();
	if (target->m_children.allocated_size() < wanted)
		target->m_children.reallocate(wanted);
	for (u32 i = 0; i < children.size(); ++i)
	{
		BaseNode* child = children[i];
		if (child->m_parent != this || child->m_internal || child->m_transient)
			continue;
		// A copy made inside its own source would copy itself without end.
		if (child == target || child->isAncestorOf(target))
			continue;
		child->clone(target, target->m_sceneManager);
	}
	for (const auto& entry : getStates())
	{
		CAnimatorState* copy = entry.second->clone(target, target->m_sceneManager);
		target->addState(copy);
		copy->drop();
	}
	target->m_currentStateId = m_currentStateId;
	if (m_currentStateId != -1)
		target->enterState(m_currentStateId, nullptr, -1);
}

// ---------------------------------------------------------------------------------------------
// Tree.

const SServices& BaseNode::getServices() const
{
	return m_sceneManager ? m_sceneManager->getServices() : noServices();
}

bool BaseNode::isAncestorOf(const BaseNode* node) const
{
	for (const BaseNode* p = node ? node->m_parent : nullptr; p; p = p->m_parent)
		if (p == this)
			return true;
	return false;
}

void BaseNode::addChild(BaseNode* child)
{
	if (!child || child == this)
		return;
	// A node without children is nobody's ancestor (a new node or a leaf: most additions).
	const bool mayBeAncestor = !child->m_children.empty() || !child->m_internalChildren.empty();
	if (mayBeAncestor && child->isAncestorOf(this))
	{
		logWarning("A node cannot become a child of its own descendant; the child is not added");
		return;
	}
	linkChild(child, true, nullptr);
}

void BaseNode::insertChild(BaseNode* child, BaseNode* after)
{
	if (!child || child == this)
		return;
	if (child->isAncestorOf(this))
	{
		logWarning("A node cannot become a child of its own descendant; the child is not inserted");
		return;
	}
	linkChild(child, false, after);
}

void BaseNode::linkChild(BaseNode* child, bool atEnd, BaseNode* after)
{
	// This node's reference, taken before the old parent lets go of its own.
	child->grab();
	if (child->m_parent)
		child->m_parent->removeChild(child);

	if (child->m_internal)
		m_internalChildren.push_back(child);
	else
	{
		CChildWalk::listChanging(this);
		// Positions are taken after the removal: the child may have been listed here already.
		const s32 afterIndex = atEnd || !after ? -1 : indexOfChild(m_children, after);
		u32 place = m_children.size();
		if (atEnd || (after && afterIndex < 0))
			m_children.push_back(child);
		else
		{
			place = static_cast<u32>(afterIndex + 1);
			m_children.insert(child, place);
		}
		if (place < IDLE_MARKED)
		{
			const u32 below = marksBelow(place);
			m_idleChildren = (m_idleChildren & below) | ((m_idleChildren & ~below) << 1) |
				(static_cast<u32>(child->isIdle()) << place);
		}
	}
	child->m_parent = this;
	// The absolute values were those under the old parent.
	child->m_transformationDirty = true;
	child->m_colorDirty = true;
	child->listForRefresh();
	child->markForWalk();
	markForWalk();
	child->attachToScene(m_sceneManager, m_scene);
}

void BaseNode::unlinkChild(BaseNode* child)
{
	child->m_parent = nullptr;
	// Its place in the last pass was under this node: under another, or here again at another
	// place, it is not known. Passes are numbered, not parents: a node moved between two nodes whose
	// children were collected in the same pass would otherwise take its old place for one under
	// the new parent.
	child->m_keptPass = 0;
	child->attachToScene(nullptr, nullptr);
}

bool BaseNode::removeChild(BaseNode* child)
{
	// By the parent link, not the list: an internal child is not listed, and one whose internal flag
	// changed since it was linked must still give back the reference its parent holds.
	if (!child || child->m_parent != this)
		return false;
	const s32 index = indexOfChild(m_children, child);
	if (index >= 0)
	{
		CChildWalk::listChanging(this);
		m_children.erase(static_cast<u32>(index));
		// The places after it move down one; the one moved into the last marked place is unknown.
		if (static_cast<u32>(index) < IDLE_MARKED)
		{
			const u32 below = marksBelow(static_cast<u32>(index));
			m_idleChildren = (m_idleChildren & below) | ((m_idleChildren >> 1) & ~below);
		}
	}
	const auto internal = std::find(m_internalChildren.begin(), m_internalChildren.end(), child);
	if (internal != m_internalChildren.end())
		m_internalChildren.erase(internal);
	markForWalk();
	unlinkChild(child);
	CChildWalk::release(this, child);
	return true;
}

void BaseNode::removeAllChildren()
{
	// Taken out first: a child's destruction must not find itself in this list.
	core::array<BaseNode*> children;
	CChildWalk::listChanging(this);
	children.swap(m_children);
	m_idleChildren = 0;
	markForWalk();
	for (u32 i = 0; i < children.size(); ++i)
	{
		unlinkChild(children[i]);
		CChildWalk::release(this, children[i]);
	}
}

void BaseNode::setParent(BaseNode* parent)
{
	if (parent && (parent == this || isAncestorOf(parent)))
	{
		logWarning("A node cannot become a child of its own descendant; the parent is not changed");
		return;
	}
	// Removing it from the old parent may release the last other reference.
	const CRefHolder<BaseNode> self(this);
	if (m_parent)
		m_parent->removeChild(this);
	if (parent)
		parent->addChild(this);
}

BaseNode* BaseNode::findChildByNameId(s32 nameId, s32 depth) const
{
	for (u32 i = 0; i < m_children.size(); ++i)
		if (m_children[i]->m_nameId == nameId)
			return m_children[i];
	const s32 next = depth == -1 ? -1 : depth - 1;
	if (next <= 0 && next != -1)
		return nullptr;
	for (u32 i = 0; i < m_children.size(); ++i)
		if (BaseNode* found = m_children[i]->findChildByNameId(nameId, next))
			return found;
	return nullptr;
}

void BaseNode::attachToScene(ISceneManager* sceneManager, SceneNode* scene)
{
	m_sceneManager = sceneManager;
	m_scene = scene;
	// The current state restarts on the scene's timers.
	if (scene && m_currentStateId != -1)
		enterState(m_currentStateId, nullptr, -1);
	if (m_children.empty())
		return;
	const CChildSnapshot children(m_children);
	for (u32 i = 0; i < children.size(); ++i)
		if (children[i]->m_parent == this)
			children[i]->attachToScene(sceneManager, scene);
}

// ---------------------------------------------------------------------------------------------
// Transformations, colour, drawing and hit tests.

core::matrix4 BaseNode::getRelativeTransformation() const
{
	core::matrix4 matrix;
	if (m_rotation.X == 0.f && m_rotation.Y == 0.f && m_rotation.Z == 0.f)
	{
		// Unrotated, as most nodes are: the values the rotation below gives for zero angles, the
		// signs of the zeros included, without its sines and cosines.
		const f32 x = m_rotation.X * DEGREES_TO_RADIANS;
		const f32 y = m_rotation.Y * DEGREES_TO_RADIANS;
		const f32 z = m_rotation.Z * DEGREES_TO_RADIANS;
		matrix[1] = z;
		matrix[2] = -y;
		matrix[4] = x * y - z;
		matrix[6] = x;
		matrix[8] = y + x * z;
		matrix[9] = y * z - x;
	}
	else
		matrix.setRotationRadians(m_rotation * DEGREES_TO_RADIANS);
	matrix.setTranslation(m_position);
	// Times the scale and then times the translation by the negated pivot, written out: the one
	// scales the first three columns, the other moves the translation column along the first two.
	if (differs(m_scale, UNIT_SCALE))
		for (u32 row = 0; row < 3; ++row)
		{
			matrix[row] *= m_scale.X;
			matrix[4 + row] *= m_scale.Y;
			matrix[8 + row] *= m_scale.Z;
		}
	if (m_pivotPoint.X != 0.f || m_pivotPoint.Y != 0.f)
		for (u32 row = 0; row < 3; ++row)
			matrix[12 + row] -= matrix[row] * m_pivotPoint.X + matrix[4 + row] * m_pivotPoint.Y;
	return matrix;
}

void BaseNode::updateAbsoluteTransformation()
{
	// Entries hold the depth: a node whose depth moves adds its entries again.
	const f32 depth = m_absoluteTransformation[14];
	const core::matrix4 relative = getRelativeTransformation();
	if (!m_parent)
		m_absoluteTransformation = relative;
	else
	{
		const core::matrix4& a = m_parent->m_absoluteTransformation;
		if (a.isIdentity())
			m_absoluteTransformation = relative;
		else if (relative.isIdentity())
			m_absoluteTransformation = a;
		else
		{
			// The 2-D product: only x, y and the depth are combined. The other elements are those of
			// the identity, whatever the node held before, so that the result does not depend on the
			// order in which a node and its ancestors were brought up to date.
			const core::matrix4& b = relative;
			core::matrix4& r = m_absoluteTransformation;
			r[2] = r[3] = r[6] = r[7] = r[8] = r[9] = r[11] = 0.f;
			r[10] = r[15] = 1.f;
			r[0] = a[0] * b[0] + a[4] * b[1];
			r[1] = a[1] * b[0] + a[5] * b[1];
			r[4] = a[0] * b[4] + a[4] * b[5];
			r[5] = a[1] * b[4] + a[5] * b[5];
			r[12] = a[0] * b[12] + a[4] * b[13] + a[12];
			r[13] = a[1] * b[12] + a[5] * b[13] + a[13];
			r[14] = a[14] + b[14];
		}
	}
	if (m_absoluteTransformation[14] != depth)
		markForWalk();
	for (u32 i = 0; i < m_children.size(); ++i)
		m_children[i]->updateAbsoluteTransformation();
	m_transformationDirty = false;
}

void BaseNode::updateAbsoluteColor()
{
	// Drawing nodes add entries only while their absolute colour is not fully clear.
	const bool clear = m_absoluteColor.getAlpha() == 0;
	m_absoluteColor = m_parent ? modulateColor(m_parent->m_absoluteColor, m_tintColor) : m_tintColor;
	if ((m_absoluteColor.getAlpha() == 0) != clear)
		markForWalk();
	for (u32 i = 0; i < m_children.size(); ++i)
		m_children[i]->updateAbsoluteColor();
	m_colorDirty = false;
}

void BaseNode::collectRenderables(RenderList& list)
{
	if (CKeptEntries* pass = CKeptEntries::activeFor(list))
	{
		collectKeeping(*pass);
		return;
	}
	if (!m_noCollectedHook)
		onCollected();
	if (!m_visible)
		return;
	if (m_transformationDirty || m_colorDirty)
		refreshAbsoluteValues();
	if (!m_noOwnEntries)
		appendRenderables(list);
	collectChildRenderables(list);
}

void BaseNode::collectKeeping(CKeptEntries& pass)
{
	CKeptEntries::SFrame& parent = *pass.m_frame;
	if (!m_noCollectedHook)
	{
		onCollected();
		// A hook is called every pass: the parent is entered every pass.
		if (!m_noCollectedHook)
			parent.keeps = false;
	}
	if (!m_visible)
		return;
	RenderList& list = *pass.m_list;
	const u32 begin = list.size();
	// The place of the subtree's entries in the last pass, taken under this parent.
	const bool placeKnown = parent.childPass != 0 && m_keptPass == parent.childPass &&
		(parent.node ? parent.node == m_parent : pass.wasRoot(this));
	const u32 previousBegin = placeKnown ? parent.previousBegin + m_keptOffset : 0;
	if (placeKnown && !m_mustWalk && previousBegin + m_keptCount <= pass.m_previous.size())
	{
		const u32 count = m_keptCount;
		const u32 end = begin + count;
		if (list.allocated_size() < end)
			list.reallocate(std::max(end, list.allocated_size() * 2));
		list.set_used(end);
		if (count)
			std::memcpy(list.pointer() + begin, pass.m_previous.const_pointer() + previousBegin,
				count * sizeof(SRenderEntry));
		pass.keepPlace(this, parent, begin, count);
		++pass.m_keptSubtrees;
		pass.m_keptEntries += count;
		return;
	}

	++pass.m_enteredNodes;
	if (!m_keepsEntries)
		m_keepsEntries = keepsEntries() ? 1 : 2;
	// Cleared before the walk: a change made while the subtree is walked marks it for the next pass.
	// A refresh that moves the depths or clears the colour marks the nodes whose entries it changes,
	// this one included, which the walk enters now.
	if (m_transformationDirty || m_colorDirty)
		refreshAbsoluteValues();
	m_mustWalk = false;
	CKeptEntries::SFrame frame{this, begin, previousBegin, placeKnown ? m_keptChildPass : 0,
		m_keepsEntries == 1 && m_noCollectedHook};
	if (!m_noOwnEntries)
		appendRenderables(list);
	pass.m_frame = &frame;
	collectChildRenderables(list);
	pass.m_frame = &parent;
	m_keptChildPass = pass.m_pass;
	pass.keepPlace(this, parent, begin, list.size() - begin);
	if (!frame.keeps)
	{
		m_mustWalk = true;
		parent.keeps = false;
	}
}

bool BaseNode::keepsEntries() const
{
	return typeid(*this) == typeid(BaseNode);
}

void BaseNode::refreshAbsoluteValues()
{
	if (m_transformationDirty)
		updateAbsoluteTransformation();
	if (m_colorDirty)
		updateAbsoluteColor();
}

void BaseNode::onCollected()
{
	m_noCollectedHook = true;
	if (!m_visible)
		updateIdleMark();
}

void BaseNode::updateIdleMark()
{
	if (!m_parent)
		return;
	const core::array<BaseNode*>& siblings = m_parent->m_children;
	const u32 marked = std::min(siblings.size(), IDLE_MARKED);
	for (u32 i = 0; i < marked; ++i)
		if (siblings[i] == this)
		{
			const u32 mark = u32(1) << i;
			m_parent->m_idleChildren = isIdle() ? m_parent->m_idleChildren | mark : m_parent->m_idleChildren & ~mark;
			return;
		}
}

void BaseNode::appendRenderables(RenderList&)
{
	m_noOwnEntries = true;
}

void BaseNode::collectChildRenderables(RenderList& list)
{
	if (m_childrenClipped)
	{
		// The children are collected by render, inside the clip.
		if (!m_children.empty())
			list.push_back(SRenderEntry{this, m_absoluteTransformation[14], 0});
		return;
	}
	collectEachChild(list);
}

void BaseNode::prefetchWalkedLines(const BaseNode* node, bool kept)
{
	// The line of its class's table pointer, and its walk line.
	if (!kept)
		__builtin_prefetch(node);
	__builtin_prefetch(&node->m_visible);
}

void BaseNode::collectListedChildren(RenderList& list)
{
	const u32 count = m_children.size();
	const CChildWalk walk(this, m_children);
	const u32 marked = std::min(count, IDLE_MARKED);
	const u32 markedPlaces = marksBelow(marked);
	// The children to enter are asked for at once, so that their loads overlap instead of each
	// waiting for the walk of the one before.
	BaseNode* const* children = m_children.const_pointer();
	const bool kept = CKeptEntries::activeFor(list) != nullptr;
	for (u32 todo = markedPlaces & ~m_idleChildren; todo; todo &= todo - 1)
		prefetchWalkedLines(children[__builtin_ctz(todo)], kept);
	for (u32 i = marked; i < count; ++i)
		prefetchWalkedLines(children[i], kept);

	for (u32 i = 0; i < count; ++i)
	{
		// The next marked place not idle, the marks read afresh: an earlier child may have shown or
		// hidden a later one. Once the list has changed, its places are no longer the walk's, and
		// each child answers for itself.
		if (i < marked && !walk.listChanged())
		{
			const u32 todo = markedPlaces & ~m_idleChildren & ~marksBelow(i);
			if (!todo)
			{
				i = marked - 1;
				continue;
			}
			i = static_cast<u32>(__builtin_ctz(todo));
		}
		BaseNode* child = walk.child(i);
		// A hidden child without a hook has nothing to do: it is not entered.
		if (child->m_parent == this && (child->m_visible || !child->m_noCollectedHook))
			child->collectRenderables(list);
	}
}

void BaseNode::render(const SRenderContext& context, const core::rect<f32>*)
{
	if (!m_childrenClipped)
		return;
	RenderList entries;
	const CChildSnapshot children(m_children);
	for (u32 i = 0; i < children.size(); ++i)
		if (children[i]->m_parent == this)
			children[i]->collectRenderables(entries);
	if (entries.empty())
		return;

	core::vector3df topLeft(0.f, 0.f, 0.f);
	core::vector3df bottomRight(m_bounds.X, m_bounds.Y, m_bounds.Z);
	m_absoluteTransformation.transformVect(topLeft);
	m_absoluteTransformation.transformVect(bottomRight);
	core::rect<f32> clip(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
	// A rotated or mirrored node turns the corners around.
	clip.repair();

	context.flush();
	for (u32 i = 0; i < entries.size(); ++i)
		entries[i].node->render(context, &clip);
	context.flush();
}

bool BaseNode::missesQuad(const core::matrix4& transformation, const core::vector2df (&corners)[4],
	const core::vector3df& point)
{
	// The corners lie at depth 0: only the plane's part of the transformation moves them.
	const f32* m = transformation.pointer();
	// A quad flattened to a line or a point is not judged here: the callers' own inverse fails on it.
	if (m[0] * m[5] - m[1] * m[4] == 0.f)
		return false;
	f32 minX = 0.f, maxX = 0.f, minY = 0.f, maxY = 0.f;
	for (u32 i = 0; i < 4; ++i)
	{
		const f32 x = corners[i].X * m[0] + corners[i].Y * m[4] + m[12];
		const f32 y = corners[i].X * m[1] + corners[i].Y * m[5] + m[13];
		minX = i ? std::min(minX, x) : x;
		maxX = i ? std::max(maxX, x) : x;
		minY = i ? std::min(minY, y) : y;
		maxY = i ? std::max(maxY, y) : y;
	}
	return point.X < minX - 1.f || point.X > maxX + 1.f || point.Y < minY - 1.f || point.Y > maxY + 1.f;
}

bool BaseNode::isPointInside(const core::vector3df& point) const
{
	const core::vector2df corners[4] = {{0.f, 0.f}, {m_bounds.X, 0.f}, {m_bounds.X, m_bounds.Y}, {0.f, m_bounds.Y}};
	if (missesQuad(m_absoluteTransformation, corners, point))
		return false;
	core::vector3df local(point);
	core::matrix4 inverse;
	if (m_absoluteTransformation.getInverse(inverse))
		inverse.transformVect(local);
	return local.X > 0.f && local.X < m_bounds.X && local.Y > 0.f && local.Y < m_bounds.Y;
}

bool BaseNode::hitTest(const core::vector3df&) const
{
	return false;
}

BaseNode* BaseNode::hitTestSubtree(const core::vector3df& point)
{
	if (!m_visible || !m_canBeHit)
		return nullptr;
	if (hitTest(point))
		return this;
	for (u32 i = 0; i < m_children.size(); ++i)
		if (BaseNode* found = m_children[i]->hitTestSubtree(point))
			return found;
	return nullptr;
}

bool BaseNode::isShownInTree() const
{
	for (const BaseNode* node = this; node; node = node->m_parent)
		if (!node->m_visible)
			return false;
	return true;
}

// ---------------------------------------------------------------------------------------------
// Events.

const EventMap& BaseNode::getClassEventMap()
{
	static const EventMap& map = *new EventMap(makeEventMap(CEventReceiver::getClassEventMap(),
		{
			eventMapEntry<&BaseNode::onEvent34>(),
			eventMapEntry<&BaseNode::onEvent35>(),
			eventMapEntry<&BaseNode::onEvent36>(),
			eventMapEntry<&BaseNode::onEvent65>(),
			eventMapEntry<&BaseNode::onEvent66>(),
			eventMapEntry<&BaseNode::onEvent67>(),
			eventMapEntry<&BaseNode::onEvent68>(),
			eventMapEntry<&BaseNode::onEvent71>(),
			eventMapEntry<&BaseNode::onEvent75>(),
		}));
	return map;
}

bool BaseNode::routeUp(s32 mode, CEvent* event)
{
	if (!m_parent || !m_parent->acceptsEvent(event))
		return false;
	const CRefHolder<BaseNode> parent(m_parent);
	return parent->routeEvent(mode, event);
}

bool BaseNode::routeDown(s32 mode, CEvent* event)
{
	if (!event || m_children.empty())
		return false;
	const CChildSnapshot children(m_children);
	for (u32 i = children.size(); i-- > 0;)
	{
		BaseNode* child = children[i];
		// A child that an earlier handler took away is not offered the event.
		if (child->m_parent != this || !child->acceptsEvent(event))
			continue;
		if (child->routeEvent(mode, event))
			return true;
	}
	return false;
}

SPressProbe BaseNode::probePress(const core::vector3df& point)
{
	SPressProbe answer;
	const CRefHolder<CEventInputMouseLeftDown> press = adoptRef(
		new CEventInputMouseLeftDown(static_cast<s32>(std::floor(point.X)), static_cast<s32>(std::floor(point.Y))));
	press->Probe = &answer;
	routeEvent(ROUTE_DOWN_SELF, press.get());
	return answer;
}

void BaseNode::postEvent(CEventReceiver* receiver, s32 mode, CEvent* event)
{
	if (!m_sceneManager || !receiver || !receiver->acceptsEvent(event))
		return;
	m_sceneManager->queueMessage(receiver, mode, event);
}

void BaseNode::postEventToParent(s32 mode, CEvent* event)
{
	postEvent(m_parent, mode, event);
}

bool BaseNode::onAttached(CEventNodeAttached*)
{
	return false;
}

bool BaseNode::onTemplatesChanged(CEventNodeTemplatesChanged*)
{
	return false;
}

bool BaseNode::onRefresh(CEventNodeRefresh*)
{
	return false;
}

bool BaseNode::onStateMessage(CEventNodeStateMessage*)
{
	return false;
}

bool BaseNode::onStateItemNotify(CEventNodeStateItemNotify*)
{
	return false;
}

bool BaseNode::onStateStarted(CEventNodeStateStarted*)
{
	return false;
}

bool BaseNode::onStateFinished(CEventNodeStateFinished* event)
{
	if (!m_currentState || event->getState() != m_currentState)
		return false;
	const s32 nextStateId = m_currentState->getNextStateId();
	const CRefHolder<BaseNode> self = holdForCall(this);
	const BaseNode* parentBefore = m_parent;
	bool consumed = false;
	{
		const CRefHolder<CEvent> ended = adoptRef<CEvent>(new CEventNodeStateEnded(this, event->getReportedStateId()));
		consumed = routeUp(ROUTE_SELF, ended.get());
	}
	// A parent that took the node out while handling the report has let it go; the references
	// left are those of the calls under way (this one, the dispatch), which a count cannot tell
	// from an owner's.
	const bool letGo = parentBefore && !m_parent;
	if (getReferenceCount() > 1 && !letGo && !consumed && !event->isStopped() && nextStateId != -1)
		enterState(nextStateId, nullptr, -1);
	return false;
}

bool BaseNode::onStateEnded(CEventNodeStateEnded* event)
{
	const BaseNode* child = event->getNode();
	if (!child || child->m_parent != this)
		return false;
	if (!m_stateMaps)
		return false;
	std::map<s32, s32>& pendingChildren = m_stateMaps->pendingChildren;
	const auto pending = pendingChildren.find(event->getStateId());
	if (pending == pendingChildren.end() || pending->second <= 0)
		return false;
	if (--pending->second > 0)
		return false;
	const CRefHolder<BaseNode> self = holdForCall(this);
	const CRefHolder<CEvent> complete = adoptRef<CEvent>(new CEventNodeStateChangeComplete(this, event->getStateId()));
	if (!onEvent(complete.get()))
		routeUp(ROUTE_SELF, complete.get());
	return false;
}

bool BaseNode::onStateChangeComplete(CEventNodeStateChangeComplete*)
{
	return false;
}

// ---------------------------------------------------------------------------------------------
// States.

void BaseNode::setState(s32 stateId, StateFallback fallback)
{
	const CRefHolder<BaseNode> self = holdForCall(this);
	{
		const CRefHolder<CEvent> begun = adoptRef<CEvent>(new CEventNodeStateChangeBegun(this, stateId));
		onEvent(begun.get());
	}
	if (m_children.empty())
	{
		const CRefHolder<CEvent> complete = adoptRef<CEvent>(new CEventNodeStateChangeComplete(this, stateId));
		onEvent(complete.get());
		return;
	}
	setPendingChildCount(stateId, static_cast<s32>(m_children.size()));
	const CChildSnapshot children(m_children);
	for (u32 i = 0; i < children.size(); ++i)
		if (children[i]->m_parent == this)
			children[i]->enterState(stateId, fallback, -1);
}

void BaseNode::enterState(s32 stateId, StateFallback fallback, s32 reportedStateId)
{
	if (stateId == -1)
		return;
	const CNameTable& names = CNameTableSingleton::Instance();
	if (m_stateEntryDepth >= MAX_IMMEDIATE_STATE_ENTRIES)
	{
		// States that end at once and lead back to each other would recurse without end.
		logFormat(LOG_ERROR,
			"Node \"%s\": state \"%s\" not entered: %d state entries are already running inside each other "
			"(a cycle of next states or fallbacks that end at once)",
			getName().c_str(), names.lookup(stateId).c_str(), MAX_IMMEDIATE_STATE_ENTRIES);
		return;
	}
	const CRefHolder<BaseNode> self = holdForCall(this);
	const SStateEntryGuard entry(m_stateEntryDepth);
	if (reportedStateId == -1)
		reportedStateId = stateId;

	if (findState(stateId))
	{
		// The state left reports its end while it is still current. Whoever handles that report may
		// switch the node meanwhile; whatever it started is left too.
		for (s32 i = 0; m_currentState && i < MAX_IMMEDIATE_STATE_ENTRIES; ++i)
		{
			const CRefHolder<CAnimatorState> old = holdForCall(m_currentState);
			old->leave(false);
			if (m_currentState == old.get())
				m_currentState = nullptr;
		}
		// Those handlers may also have replaced the node's states.
		if (CAnimatorState* state = findState(stateId))
		{
			const CRefHolder<CAnimatorState> held = holdForCall(state);
			m_currentStateId = stateId;
			m_currentState = state;
			state->enter(getSceneTimerManager(), reportedStateId);
			return;
		}
	}
	else if (fallback)
	{
		const s32 replacement = fallback(stateId);
		if (replacement != -1)
		{
			enterState(replacement, fallback, reportedStateId);
			return;
		}
	}

	// Without such a state the parent still learns of its start and end, so that a change of state
	// applied to all its children can complete.
	const CRefHolder<CEvent> entered = adoptRef<CEvent>(new CEventNodeStateEntered(this, reportedStateId));
	routeUp(ROUTE_SELF, entered.get());
	const CRefHolder<CEvent> ended = adoptRef<CEvent>(new CEventNodeStateEnded(this, reportedStateId));
	routeUp(ROUTE_SELF, ended.get());
}

ITimerManager* BaseNode::getSceneTimerManager() const
{
	return m_scene && m_sceneManager ? m_sceneManager->getSceneTimerManager(m_scene) : nullptr;
}

CAnimatorState* BaseNode::findState(s32 stateId) const
{
	if (!m_stateMaps)
		return nullptr;
	const auto found = m_stateMaps->states.find(stateId);
	return found == m_stateMaps->states.end() ? nullptr : found->second;
}

const std::map<s32, CAnimatorState*>& BaseNode::getStates() const
{
	static const std::map<s32, CAnimatorState*> none;
	return m_stateMaps ? m_stateMaps->states : none;
}

bool BaseNode::addState(CAnimatorState* state)
{
	if (!state || findState(state->getNameId()))
		return false;
	state->grab();
	state->setTarget(this);
	stateMaps().states[state->getNameId()] = state;
	return true;
}

void BaseNode::stopState(s32 stateId, bool finish)
{
	const CRefHolder<CAnimatorState> state = holdForCall(findState(stateId));
	if (state)
		state->leave(finish);
}

void BaseNode::stopAllStates(bool finish)
{
	// Held: what leaving sets off may clear or replace the states.
	std::vector<CRefHolder<CAnimatorState>> states;
	states.reserve(getStates().size());
	for (const auto& entry : getStates())
		states.emplace_back(entry.second);
	for (const CRefHolder<CAnimatorState>& state : states)
		if (state->getTarget() == this)
			state->leave(finish);
}

void BaseNode::clearStates()
{
	std::map<s32, CAnimatorState*> states;
	if (m_stateMaps)
		states.swap(m_stateMaps->states);
	m_currentStateId = -1;
	m_currentState = nullptr;
	// Unbound first: a state still held elsewhere (a call under way) must not reach this node.
	for (const auto& entry : states)
	{
		entry.second->setTarget(nullptr);
		entry.second->drop();
	}
}

s32 BaseNode::getPendingChildCount(s32 stateId) const
{
	if (!m_stateMaps)
		return -1;
	const auto found = m_stateMaps->pendingChildren.find(stateId);
	return found == m_stateMaps->pendingChildren.end() ? -1 : found->second;
}

// ---------------------------------------------------------------------------------------------
// Scene files.

void BaseNode::loadFromXml(IXMLReader* reader, CNodeFactory* factory)
{
	SLoadContext context;
	context.contentManager = getContentManager();
	context.factory = factory;
	loadFromXml(reader, context);
}

void BaseNode::loadFromXml(IXMLReader* reader, SLoadContext& context)
{
	removeAllChildren();
	clearStates();
	if (!reader)
		return;
	// An empty element has no closing tag; reading on would take in its siblings.
	if (reader->getNodeType() == XML_NODE_ELEMENT && reader->isEmptyElement())
	{
		onInit();
		return;
	}
	++context.nodeDepth;
	readChildElements(reader, SCENE_NODE_ELEMENT,
		[&](IXMLReader* child)
		{
			const core::stringw& name = child->getNodeName();
			if (name == PROPERTIES_ELEMENT)
			{
				const CRefHolder<CPropertyContainer> container = adoptRef(new CPropertyContainer(getContentManager()));
				container->readFromXml(child, false, PROPERTIES_ELEMENT);
				readProperties(container.get());
			}
			else if (name == STATES_ELEMENT)
				readStates(child);
			else if (name == SCENE_NODE_ELEMENT)
				loadChild(child, context);
		});
	--context.nodeDepth;
	onInit();
}

namespace
{
// The node and its descendants, counted up to just past the limit.
s32 countNodesUpTo(const BaseNode* node, s32 limit)
{
	s32 count = 1;
	const core::array<BaseNode*>& children = node->getChildren();
	for (u32 i = 0; i < children.size() && count <= limit; ++i)
		count += countNodesUpTo(children[i], limit - count);
	return count;
}

// True when the load may make that many more nodes. The first time it may not, one line says so and
// the load makes no more nodes.
bool takeNodes(SLoadContext& context, s32 count)
{
	if (context.nodeBoundReached)
		return false;
	if (count <= MAX_SCENE_FILE_NODES - context.nodeCount)
	{
		context.nodeCount += count;
		return true;
	}
	context.nodeBoundReached = true;
	logFormat(LOG_ERROR, "Scene file %s makes more than %d nodes; the nodes past that are skipped",
		context.fileName.c_str(), MAX_SCENE_FILE_NODES);
	return false;
}
} // namespace

void BaseNode::loadChild(IXMLReader* reader, SLoadContext& context)
{
	const core::stringw& file = reader->getAttributeValue(fileAttribute());
	if (!file.empty())
	{
		const core::stringc fileName(file);
		// Such an element carries nothing else.
		skipXmlElement(reader);
		loadFileChild(fileName, context);
		return;
	}
	if (context.nodeDepth >= MAX_SCENE_NODE_NESTING)
	{
		logFormat(LOG_ERROR, "Scene nodes nested deeper than %d levels; the deeper nodes are skipped",
			MAX_SCENE_NODE_NESTING);
		skipXmlElement(reader);
		return;
	}
	if (!takeNodes(context, 1))
	{
		skipXmlElement(reader);
		return;
	}
	BaseNode* child =
		createNodeForElement(reader, context.factory, ContentReference(getContentManager(), getEmptyStringC()));
	if (!child)
	{
		--context.nodeCount;
		// The whole element goes, so that its content is not read as this node's.
		logFormat(LOG_WARNING, "Scene node of unknown class \"%s\" (override \"%s\") skipped",
			core::stringc(getSceneNodeTypeName(reader)).c_str(),
			core::stringc(reader->getAttributeValue(core::stringw(SCENE_NODE_CLASS_OVERRIDE_ATTRIBUTE))).c_str());
		skipXmlElement(reader);
		return;
	}
	addChild(child);
	child->loadFromXml(reader, context);
	child->drop();
}

void BaseNode::loadFileChild(const core::stringc& fileName, SLoadContext& context)
{
	IContentManager* manager = context.contentManager;
	if (!manager)
	{
		logFormat(LOG_WARNING, "Scene file %s not loaded: the node has no content manager", fileName.c_str());
		return;
	}
	if (context.nodeBoundReached)
		return;
	context.inclusionRefused = false;
	CContent* content = manager->getContentWithin(CONTENT_TYPE_SCENE_NODE, fileName, context);
	BaseNode* node = dynamic_cast<BaseNode*>(content);
	if (!node)
	{
		if (content)
			content->drop();
		if (!context.inclusionRefused)
			logFormat(LOG_WARNING, "Scene file %s could not be loaded; no child is added for it", fileName.c_str());
		return;
	}
	if (!takeNodes(context, countNodesUpTo(node, MAX_SCENE_FILE_NODES - context.nodeCount)))
	{
		node->drop();
		return;
	}
	addChild(node);
	node->drop();
}

void BaseNode::readStates(IXMLReader* reader)
{
	clearStates();
	readChildElements(reader, STATES_ELEMENT,
		[this](IXMLReader* child)
		{
			const core::stringw& name = child->getNodeName();
			if (name == PROPERTIES_ELEMENT)
			{
				const CRefHolder<CPropertyContainer> container = adoptRef(new CPropertyContainer(getContentManager()));
				container->readFromXml(child, false, PROPERTIES_ELEMENT);
				// Entered when the node is attached to a scene.
				if (container->indexOf(DEFAULT_STATE_PROPERTY) >= 0)
					m_currentStateId = propertyToNameId(container->get(DEFAULT_STATE_PROPERTY));
			}
			else if (name == STATE_ELEMENT)
			{
				CNameTable& names = CNameTableSingleton::Instance();
				const CRefHolder<CAnimatorState> state = adoptRef(
					new CAnimatorState(names.intern(core::stringc(child->getAttributeValue(stateNameAttribute())))));
				state->setNextStateId(names.intern(core::stringc(child->getAttributeValue(nextStateAttribute()))));
				state->loadFromXml(child, m_sceneManager, this, getContentManager());
				if (!addState(state.get()))
					logFormat(LOG_WARNING, "Node \"%s\": a second state named \"%s\" is ignored; the first is kept",
						getName().c_str(), state->getName().c_str());
			}
		});
}

void BaseNode::saveToXml(IXMLWriter* writer) const
{
	if (!writer || m_internal || m_transient)
		return;
	writer->writeElement(SCENE_NODE_ELEMENT, false, SCENE_NODE_TYPE_ATTRIBUTE, getTypeName());
	writer->writeLineBreak();

	const CRefHolder<CPropertyContainer> container = adoptRef(new CPropertyContainer(getContentManager()));
	writeProperties(container.get());
	if (container->getItemCount() > 0)
		container->writeToXml(writer, false, PROPERTIES_ELEMENT, true);

	if (!getStates().empty())
	{
		writer->writeElement(STATES_ELEMENT, false);
		writer->writeLineBreak();
		const CRefHolder<CPropertyContainer> defaults = adoptRef(new CPropertyContainer(getContentManager()));
		const core::stringc& currentName = CNameTableSingleton::Instance().lookup(m_currentStateId);
		if (!currentName.empty())
			defaults->addString(DEFAULT_STATE_PROPERTY, currentName);
		if (defaults->getItemCount() > 0)
			defaults->writeToXml(writer, false, PROPERTIES_ELEMENT, true);
		for (const auto& entry : getStates())
			entry.second->saveToXml(writer);
		writer->writeClosingTag(STATES_ELEMENT);
		writer->writeLineBreak();
	}

	for (u32 i = 0; i < m_children.size(); ++i)
		m_children[i]->saveToXml(writer);

	writer->writeClosingTag(SCENE_NODE_ELEMENT);
	writer->writeLineBreak();
}
} // namespace fw
