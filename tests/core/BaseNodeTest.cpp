/*
 * Exercises the scene node class BaseNode and the subclasses it is built to carry: tree links,
 * transformation and colour, hit tests, collecting and clipped drawing, event routing and copies.
 * The tests build small trees in which the parent owns its children, change them through the
 * public calls, and compare names, reference counts or logs with expected values. Many are tables
 * of cases, and the trees, logs and counters that cases alter are rebuilt or reset before the next
 * one. Tests that change the tree from inside a walk use node classes whose hooks run an action,
 * and so check which nodes are still visited and how long removed ones live. The walk that passes
 * over idle children is also checked against a simple reference walk.
 */
#include "NodeTestSupport.h"

#include "core/NodeCasts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace fw;
using namespace fw::nodetest;

namespace
{
typedef CRefHolder<BaseNode> NodeRef;

// The holder takes over the reference that new created, so a node made here has a count of 1 until
// something else holds it.
NodeRef makeNode(const c8* name = "")
{
	NodeRef node = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
	node->setName(name);
	return node;
}

// A child owned by its parent only; the pointer is borrowed.
BaseNode* addNode(BaseNode* parent, const c8* name)
{
	// The constructor attaches the node to the parent, which takes its own reference, so the count
	// is 2 here; the drop below gives up the creator's and leaves the parent's.
	BaseNode* node = new BaseNode(ContentReference(), parent, nullptr);
	node->setName(name);
	node->drop();
	return node;
}

// Names come in list order with repeats kept, so one comparison checks the order of the children
// and that none is listed twice.
std::vector<std::string> childNames(const BaseNode* node)
{
	std::vector<std::string> names;
	for (u32 i = 0; i < node->getChildren().size(); ++i)
		names.push_back(node->getChildren()[i]->getName().c_str());
	return names;
}

// A scene pointer for link tests only; never dereferenced by the core.
SceneNode* fakeScene(uintptr_t value)
{
	return reinterpret_cast<SceneNode*>(value);
}

// The point is a copy that is transformed in place. The matrix is read as it stands, so the tests
// update or collect the tree before they call this.
core::vector3df transformed(const BaseNode* node, core::vector3df point)
{
	node->getAbsoluteTransformation().transformVect(point);
	return point;
}

void expectNear(const core::vector3df& expected, const core::vector3df& actual, const std::string& label)
{
	EXPECT_NEAR(expected.X, actual.X, 1e-4f) << label;
	EXPECT_NEAR(expected.Y, actual.Y, 1e-4f) << label;
	EXPECT_NEAR(expected.Z, actual.Z, 1e-4f) << label;
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Tree

TEST(BaseNodeTree, ParentHoldsChildrenButChildrenNeverHoldTheParent)
{
	NodeRef parent = makeNode("parent");
	BaseNode* child = new BaseNode(ContentReference(), parent.get(), nullptr);
	// One reference is the creator's from new and one is the parent's. The parent's count stays at
	// 1 below: a reference back from the child would form a cycle, and neither node would ever be
	// destroyed.
	EXPECT_EQ(2, child->getReferenceCount());
	EXPECT_EQ(1, parent->getReferenceCount());
	EXPECT_EQ(parent.get(), child->getParent());

	// Lets go of the last reference to the parent, so its destructor has to drop the child and
	// clear the child's parent pointer, which would otherwise dangle.
	parent.release();
	// The parent's reference went with it; the creator's remains.
	EXPECT_EQ(1, child->getReferenceCount());
	EXPECT_EQ(nullptr, child->getParent());
	child->drop();
}

TEST(BaseNodeTree, AddChildRefusesTheNodeItselfAndItsAncestorsWithoutChange)
{
	// The chain is root > middle > leaf. Putting any of the three under leaf would close a loop,
	// and walks down the tree would not end.
	NodeRef root = makeNode("root");
	BaseNode* middle = addNode(root.get(), "middle");
	BaseNode* leaf = addNode(middle, "leaf");
	SLogCapture log;

	struct
	{
		BaseNode* candidate;
		const char* label;
	} cases[] = {{leaf, "itself"}, {middle, "parent"}, {root.get(), "grandparent"}};
	for (const auto& c : cases)
	{
		// Count and parent are noted before the call, because a refusal that came too late could
		// already have taken the candidate from its old parent or left an extra reference on it.
		const s32 count = c.candidate->getReferenceCount();
		BaseNode* oldParent = c.candidate->getParent();
		leaf->addChild(c.candidate);
		EXPECT_TRUE(leaf->getChildren().empty()) << c.label;
		EXPECT_EQ(count, c.candidate->getReferenceCount()) << c.label;
		EXPECT_EQ(oldParent, c.candidate->getParent()) << c.label;
	}
	EXPECT_EQ(std::vector<std::string>{"middle"}, childNames(root.get()));
	EXPECT_EQ(std::vector<std::string>{"leaf"}, childNames(middle));

	// The same through setParent and insertChild.
	root->setParent(leaf);
	EXPECT_EQ(nullptr, root->getParent());
	leaf->insertChild(middle, nullptr);
	EXPECT_EQ(root.get(), middle->getParent());
	EXPECT_TRUE(leaf->getChildren().empty());
	// Five calls are refused in this test, three in the loop and two after it, while four messages
	// with this word are expected; one refusal is thus reported without it.
	EXPECT_EQ(4u, log.countContaining("descendant"));
}

TEST(BaseNodeTree, AddingAChildAgainMovesItToTheEndListedOnce)
{
	NodeRef root = makeNode();
	BaseNode* a = addNode(root.get(), "a");
	addNode(root.get(), "b");
	addNode(root.get(), "c");
	root->addChild(a);
	EXPECT_EQ((std::vector<std::string>{"b", "c", "a"}), childNames(root.get()));
	// The move must neither lose the parent's reference, which is the last one, nor add a second
	// for the same child.
	EXPECT_EQ(1, a->getReferenceCount());
}

TEST(BaseNodeTree, InsertChildPositions)
{
	// A null position means the front, and a node that is not a child of the root means the end. A
	// child that is already listed is moved: "c" after null gives c, a, b. With "a" after "a" the
	// result is b, c, a, as if a were taken off first and then no longer found as the position, so
	// it goes to the end.
	struct
	{
		const char* child; // an existing child, or "new"
		const char* after; // a child name, "null" or "stranger"
		std::vector<std::string> expected;
	} cases[] = {
		{"new", "null", {"new", "a", "b", "c"}},
		{"new", "a", {"a", "new", "b", "c"}},
		{"new", "c", {"a", "b", "c", "new"}},
		{"new", "stranger", {"a", "b", "c", "new"}},
		{"c", "null", {"c", "a", "b"}},
		{"a", "b", {"b", "a", "c"}},
		{"a", "a", {"b", "c", "a"}},
	};
	for (const auto& c : cases)
	{
		// Each case gets its own tree, since the insertion changes the order the next case starts
		// from.
		NodeRef root = makeNode();
		BaseNode* named[3] = {addNode(root.get(), "a"), addNode(root.get(), "b"), addNode(root.get(), "c")};
		NodeRef stranger = makeNode("stranger");
		// Maps the names in the table to nodes. The word "null" matches no node and so yields the
		// null pointer the case asks for.
		const auto find = [&](const std::string& name) -> BaseNode*
		{
			for (BaseNode* n : named)
				if (name == n->getName().c_str())
					return n;
			return name == "stranger" ? stranger.get() : nullptr;
		};
		NodeRef fresh = makeNode("new");
		BaseNode* child = std::string(c.child) == "new" ? fresh.get() : find(c.child);
		root->insertChild(child, find(c.after));
		EXPECT_EQ(c.expected, childNames(root.get())) << c.child << " after " << c.after;
		EXPECT_EQ(root.get(), child->getParent());
	}
}

TEST(BaseNodeTree, RemoveChildClearsTheLinksOfTheWholeSubtree)
{
	CFakeSceneManager manager;
	NodeRef root = makeNode("root");
	BaseNode* child = addNode(root.get(), "child");
	BaseNode* grandchild = addNode(child, "grandchild");
	// Attaching the root hands the manager and scene down the whole subtree, which the two checks
	// on the grandchild confirm.
	root->attachToScene(&manager, fakeScene(0x1000));
	EXPECT_EQ(&manager, grandchild->getSceneManager());
	EXPECT_EQ(fakeScene(0x1000), grandchild->getScene());

	NodeRef stranger = makeNode();
	// Just direct children can be removed: a foreign node, a grandchild and null are refused with
	// false, and the list stays as it was.
	EXPECT_FALSE(root->removeChild(stranger.get()));
	EXPECT_FALSE(root->removeChild(grandchild));
	EXPECT_FALSE(root->removeChild(nullptr));
	EXPECT_EQ(1u, root->getChildren().size());

	// The parent holds the only reference to the child, so without this holder removeChild would
	// destroy it, and the grandchild with it, before the checks below.
	const NodeRef keep(child);
	EXPECT_TRUE(root->removeChild(child));
	EXPECT_TRUE(root->getChildren().empty());
	EXPECT_EQ(1, child->getReferenceCount());
	EXPECT_EQ(nullptr, child->getParent());
	EXPECT_EQ(nullptr, child->getSceneManager());
	EXPECT_EQ(nullptr, grandchild->getSceneManager());
	EXPECT_EQ(nullptr, grandchild->getScene());
	// The cut is made between root and child alone. Below it the tree stays whole, and only the
	// scene links are cleared.
	EXPECT_EQ(child, grandchild->getParent());
}

TEST(BaseNodeTree, RemoveAllChildrenClearsTheLinksOfEveryRemovedSubtree)
{
	CFakeSceneManager manager;
	NodeRef root = makeNode("root");
	// a and b are held so that they outlive the removal. b1 needs no holder because b goes on
	// owning it.
	const NodeRef a(addNode(root.get(), "a"));
	const NodeRef b(addNode(root.get(), "b"));
	BaseNode* b1 = addNode(b.get(), "b1");
	root->attachToScene(&manager, fakeScene(0x1000));

	root->removeAllChildren();
	EXPECT_TRUE(root->getChildren().empty());
	for (BaseNode* node : {a.get(), b.get(), b1})
	{
		EXPECT_EQ(nullptr, node->getSceneManager()) << node->getName().c_str();
		EXPECT_EQ(nullptr, node->getScene()) << node->getName().c_str();
	}
	EXPECT_EQ(nullptr, a->getParent());
	EXPECT_EQ(b.get(), b1->getParent());
	EXPECT_EQ(1, a->getReferenceCount());
}

TEST(BaseNodeTree, MovingANodeTakesItFromTheOldParentAndGivesItTheNewScene)
{
	CFakeSceneManager managerA, managerB;
	NodeRef first = makeNode("first");
	NodeRef second = makeNode("second");
	first->attachToScene(&managerA, fakeScene(0xA0));
	second->attachToScene(&managerB, fakeScene(0xB0));
	// Added after the scene was attached, so a new child has to pick up the scene links from its
	// parent when it is linked, not just when attachToScene runs.
	BaseNode* node = addNode(first.get(), "node");
	BaseNode* below = addNode(node, "below");
	EXPECT_EQ(&managerA, below->getSceneManager());

	// The old parent's reference is the only one on the node, so the move has to keep the node
	// alive between leaving the first parent and joining the second.
	node->setParent(second.get());
	EXPECT_TRUE(first->getChildren().empty());
	EXPECT_EQ(std::vector<std::string>{"node"}, childNames(second.get()));
	EXPECT_EQ(1, node->getReferenceCount());
	EXPECT_EQ(&managerB, below->getSceneManager());
	EXPECT_EQ(fakeScene(0xB0), below->getScene());

	// Without a new parent nobody would own the node after the next call. This holder keeps it,
	// and accounts for the count of 1 checked at the end.
	const NodeRef keep(node);
	node->setParent(nullptr);
	EXPECT_EQ(nullptr, node->getParent());
	EXPECT_EQ(nullptr, below->getSceneManager());
	EXPECT_EQ(1, node->getReferenceCount());
}

TEST(BaseNodeTree, FindChildByNameIdSearchesAsDeepAsAsked)
{
	// root > a > b > c, plus a sibling "a" deeper under "x" to check that direct children come first.
	NodeRef root = makeNode("root");
	BaseNode* x = addNode(root.get(), "x");
	BaseNode* a = addNode(root.get(), "a");
	BaseNode* b = addNode(a, "b");
	BaseNode* c = addNode(b, "c");
	addNode(x, "a");

	// Depth counts levels below the start: c is on level 3, so depth 2 misses it and depth 3 finds
	// it. Both 0 and -1 search without a limit, while another negative value such as -2 finds
	// nothing.
	struct
	{
		const char* name;
		s32 depth;
		BaseNode* expected;
	} cases[] = {
		{"a", 1, a},
		{"b", 1, nullptr},
		{"b", 2, b},
		{"c", 2, nullptr},
		{"c", 3, c},
		{"c", -1, c},
		{"c", 0, c},
		{"c", -2, nullptr},
		{"missing", -1, nullptr},
	};
	for (const auto& test : cases)
		EXPECT_EQ(test.expected, root->findChildByNameId(nameId(test.name), test.depth))
			<< test.name << " depth " << test.depth;
}

TEST(BaseNodeTree, UserDataHoldsOneReference)
{
	NodeRef node = makeNode();
	NodeRef first = makeNode();
	NodeRef second = makeNode();
	node->setUserData(first.get());
	EXPECT_EQ(2, first->getReferenceCount());
	// Replacing the user data must drop the old object and hold the new one, so first goes back to
	// 1 and second rises to 2. Releasing the node then gives back that last reference.
	node->setUserData(second.get());
	EXPECT_EQ(1, first->getReferenceCount());
	EXPECT_EQ(2, second->getReferenceCount());
	node.release();
	EXPECT_EQ(1, second->getReferenceCount());
}

TEST(BaseNodeTree, CastsFollowTheTypeTest)
{
	NodeRef plain = makeNode();
	// The template argument is given so that the new sprite is held as its base type, as NodeRef
	// requires.
	NodeRef sprite = adoptRef<BaseNode>(new CSpriteNode(ContentReference(), nullptr, nullptr));
	EXPECT_EQ(nullptr, nodeCast<CSpriteNode>(plain.get()));
	EXPECT_EQ(sprite.get(), nodeCast<CSpriteNode>(sprite.get()));
	// Without the static_cast the source type could not be deduced from a bare nullptr. A null
	// node casts to null, so callers can pass one on and test only the result.
	EXPECT_EQ(nullptr, nodeCast<CSpriteNode>(static_cast<BaseNode*>(nullptr)));
	EXPECT_TRUE(sprite->isOfType(0));
	EXPECT_FALSE(plain->isOfType(CSpriteNode::TypeId));
	EXPECT_EQ(CONTENT_TYPE_SCENE_NODE, plain->getContentType());
	EXPECT_EQ(0x646f6e73u, CONTENT_TYPE_SCENE_NODE);
}

// ------------------------------------------------------------------------------------------------
// Transformations and colour

TEST(BaseNodeTransform, PointsOfTheNodeInItsParentsSpace)
{
	struct SNodeSetup
	{
		core::vector3df position, rotation, scale;
		core::vector2df pivot;
	};
	const SNodeSetup none{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0}};
	// A point has the pivot taken off, is scaled, rotated and moved, and then goes through the
	// parent. For "parent scaled, child rotated with pivot": (2, 0) less pivot (1, 0) is (1, 0),
	// turned by 90 degrees (0, 1), moved (10, 11), and doubled by the parent (20, 22). For "parent
	// rotated, child scaled": (1, 0) becomes (2, 0), then (12, 0, 5), turned (0, 12, 5), and moved
	// (100, 12, 15).
	struct
	{
		const char* label;
		bool hasParent;
		SNodeSetup parent;
		SNodeSetup node;
		core::vector3df local;
		core::vector3df expected;
	} cases[] = {
		{"position and pivot", false, none, {{10, 20, 0}, {0, 0, 0}, {1, 1, 1}, {5, 5}}, {5, 5, 0}, {10, 20, 0}},
		{"rotation 90", false, none, {{0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {0, 0}}, {1, 0, 0}, {0, 1, 0}},
		{"rotation then position", false, none, {{3, 4, 0}, {0, 0, 90}, {1, 1, 1}, {0, 0}}, {1, 0, 0}, {3, 5, 0}},
		{"scale", false, none, {{0, 0, 0}, {0, 0, 0}, {2, 3, 1}, {0, 0}}, {1, 1, 0}, {2, 3, 0}},
		{"pivot scaled and rotated", false, none, {{50, 50, 0}, {0, 0, 180}, {2, 2, 1}, {10, 5}}, {10, 5, 0},
			{50, 50, 0}},
		{"parent rotated, child scaled", true, {{100, 0, 10}, {0, 0, 90}, {1, 1, 1}, {0, 0}},
			{{10, 0, 5}, {0, 0, 0}, {2, 2, 1}, {0, 0}}, {1, 0, 0}, {100, 12, 15}},
		{"parent scaled, child rotated with pivot", true, {{0, 0, 0}, {0, 0, 0}, {2, 2, 1}, {0, 0}},
			{{10, 10, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0}}, {2, 0, 0}, {20, 22, 0}},
		{"identity parent", true, none, {{7, 8, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0}}, {1, 1, 0}, {8, 9, 0}},
		{"depths add up", true, {{0, 0, 10}, {0, 0, 0}, {1, 1, 1}, {0, 0}}, {{1, 0, 5}, {0, 0, 0}, {1, 1, 1}, {0, 0}},
			{0, 0, 0}, {1, 0, 15}},
	};
	for (const auto& c : cases)
	{
		NodeRef parent = makeNode();
		NodeRef node = makeNode();
		const auto apply = [](BaseNode* n, const SNodeSetup& s)
		{
			n->setPosition(s.position);
			n->setRotation(s.rotation);
			n->setScale(s.scale);
			n->setPivotPoint(s.pivot);
		};
		apply(node.get(), c.node);
		if (c.hasParent)
		{
			apply(parent.get(), c.parent);
			parent->addChild(node.get());
			// Updating the parent is enough: the call goes down to the child, whose matrix and
			// dirty flag are checked below.
			parent->updateAbsoluteTransformation();
		}
		else
			node->updateAbsoluteTransformation();
		expectNear(c.expected, transformed(node.get(), c.local), c.label);
		EXPECT_FALSE(node->isTransformationDirty()) << c.label;
	}
}

TEST(BaseNodeTransform, ScaleWithinOneMillionthCountsAsUnscaled)
{
	NodeRef node = makeNode();
	node->setScale(core::vector3df(1.0000005f, 1.f, 1.f));
	EXPECT_TRUE(node->getRelativeTransformation().isIdentity());
	// Compared exactly, because an identity test may allow a tolerance of its own. The element has
	// to be 1 itself, so the tiny scale was left out and not merely judged close enough.
	EXPECT_EQ(1.f, node->getRelativeTransformation()[0]);
	// Ten millionths away from 1, which is past the limit, so this scale has to reach the matrix.
	node->setScale(core::vector3df(1.00001f, 1.f, 1.f));
	EXPECT_FALSE(node->getRelativeTransformation().isIdentity());
}

TEST(BaseNodeTransform, SettersMarkDirtyAndCollectingRefreshesTheSubtree)
{
	NodeRef root = makeNode();
	BaseNode* child = addNode(root.get(), "child");
	RenderList list;
	// The first collection brings the new nodes up to date, so a dirty flag seen later comes from
	// a setter and not from their creation.
	root->collectRenderables(list);
	EXPECT_FALSE(child->isTransformationDirty());
	EXPECT_FALSE(child->isColorDirty());

	root->setPosition(core::vector3df(5, 6, 0));
	EXPECT_TRUE(root->isTransformationDirty());
	root->collectRenderables(list);
	// The child's own position was never touched. Its origin lands on (5, 6, 0) only if refreshing
	// the dirty root also recomputed the child below it.
	expectNear({5, 6, 0}, transformed(child, {0, 0, 0}), "child follows its parent");

	// The two flags are independent: position, rotation, scale and pivot mark the transformation,
	// the tint marks the colour, and the bounds mark neither, since they take no part in the
	// matrix.
	const struct
	{
		const char* label;
		std::function<void(BaseNode*)> change;
		bool transformation;
		bool color;
	} cases[] = {
		{"position",
			[](BaseNode* n) {
				n->setPosition({1, 0, 0});
			},
			true, false},
		{"rotation",
			[](BaseNode* n) {
				n->setRotation({0, 0, 1});
			},
			true, false},
		{"scale",
			[](BaseNode* n) {
				n->setScale({2, 2, 1});
			},
			true, false},
		{"pivot",
			[](BaseNode* n) {
				n->setPivotPoint({1, 1});
			},
			true, false},
		{"bounds",
			[](BaseNode* n) {
				n->setBounds({5, 5, 0});
			},
			false, false},
		{"tint", [](BaseNode* n) { n->setTintColor(video::SColor(0xFF00FF00)); }, false, true},
	};
	for (const auto& c : cases)
	{
		// Clears the flags the previous case left on the same child; without it a setter that
		// marks nothing could pass on an old flag.
		root->collectRenderables(list);
		c.change(child);
		EXPECT_EQ(c.transformation, child->isTransformationDirty()) << c.label;
		EXPECT_EQ(c.color, child->isColorDirty()) << c.label;
	}
}

TEST(BaseNodeTransform, AMovedNodeRecomputesUnderItsNewParent)
{
	NodeRef first = makeNode();
	NodeRef second = makeNode();
	second->setPosition(core::vector3df(100, 0, 0));
	BaseNode* node = addNode(first.get(), "node");
	RenderList list;
	// Both trees are brought up to date before the move. With neither parent nor node dirty, only
	// the move itself can cause the matrix to be computed again under the second parent.
	first->collectRenderables(list);
	second->collectRenderables(list);
	node->setParent(second.get());
	second->collectRenderables(list);
	expectNear({100, 0, 0}, transformed(node, {0, 0, 0}), "moved node");
}

TEST(BaseNodeColor, TintIsModulatedByTheParentsAbsoluteColour)
{
	NodeRef root = makeNode();
	root->setTintColor(video::SColor(0x80808080));
	BaseNode* child = addNode(root.get(), "child");
	child->setTintColor(video::SColor(0x80FF0000));
	BaseNode* grandchild = addNode(child, "grandchild");
	root->updateAbsoluteColor();
	EXPECT_EQ(0x80808080u, root->getAbsoluteColor().color);
	// Each channel is the product of the two over 255. Alpha is 0x80 times 0x80, 128 * 128 / 255 =
	// 64 or 0x40; red is 0xFF times 0x80, which stays 0x80; green and blue are multiplied by 0.
	EXPECT_EQ(0x40800000u, child->getAbsoluteColor().color);
	// The grandchild was given no tint, so it shows its parent's absolute colour unchanged.
	EXPECT_EQ(0x40800000u, grandchild->getAbsoluteColor().color);
	EXPECT_FALSE(grandchild->isColorDirty());
}

// ------------------------------------------------------------------------------------------------
// Hit tests

TEST(BaseNodeHitTest, PointInsideIsStrictAndFollowsTheTransformation)
{
	// The point is taken back into the node's space and must lie strictly between 0 and the bounds
	// of 100 by 50. Scaled twice, (190, 90) becomes (95, 45) and is inside, while (201, 90)
	// becomes (100.5, 45) and is not. In "rotated, inside", (100, 145) less the position is (0,
	// 45), turned back (45, 0), and with the pivot added (95, 25). In "rotated, outside", (140,
	// 100) ends at (50, -15).
	struct
	{
		const char* label;
		core::vector3df position, rotation, scale;
		core::vector2df pivot;
		core::vector3df point;
		bool inside;
	} cases[] = {
		{"centre", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0}, {50, 25, 0}, true},
		{"left edge", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0}, {0, 25, 0}, false},
		{"right edge", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0}, {100, 25, 0}, false},
		{"top edge", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0}, {50, 0, 0}, false},
		{"bottom edge", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0}, {50, 50, 0}, false},
		{"moved", {200, 100, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0}, {201, 101, 0}, true},
		{"moved, old place", {200, 100, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0}, {50, 25, 0}, false},
		{"scaled twice", {0, 0, 0}, {0, 0, 0}, {2, 2, 1}, {0, 0}, {190, 90, 0}, true},
		{"scaled twice, beyond", {0, 0, 0}, {0, 0, 0}, {2, 2, 1}, {0, 0}, {201, 90, 0}, false},
		// Turned 90 degrees about its centre: 50 wide and 100 high around (100, 100).
		{"rotated, inside", {100, 100, 0}, {0, 0, 90}, {1, 1, 1}, {50, 25}, {100, 145, 0}, true},
		{"rotated, outside", {100, 100, 0}, {0, 0, 90}, {1, 1, 1}, {50, 25}, {140, 100, 0}, false},
		// A scale of 0 cannot be inverted: the point is tested as it is.
		{"not invertible", {500, 500, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0}, {50, 25, 0}, true},
	};
	for (const auto& c : cases)
	{
		NodeRef node = makeNode();
		node->setBounds(core::vector3df(100, 50, 0));
		node->setPosition(c.position);
		node->setRotation(c.rotation);
		node->setScale(c.scale);
		node->setPivotPoint(c.pivot);
		node->updateAbsoluteTransformation();
		EXPECT_EQ(c.inside, node->isPointInside(c.point)) << c.label;
		// A plain node takes no hits itself, even for a point inside its bounds; isPointInside
		// answers the geometry alone.
		EXPECT_FALSE(node->hitTest(c.point)) << c.label;
	}
}

TEST(BaseNodeHitTest, SubtreeAnswersTheFirstNodeThatAcceptsThePoint)
{
	NodeRef root = makeNode("root");
	const auto sprite = [](BaseNode* parent, const c8* name, core::vector3df position)
	{
		CSpriteNode* node = new CSpriteNode(ContentReference(), parent, nullptr);
		node->setName(name);
		node->setPosition(position);
		node->drop();
		return node;
	};
	CSpriteNode* back = sprite(root.get(), "back", {0, 0, 0});
	CSpriteNode* front = sprite(root.get(), "front", {50, 50, 0});
	CSpriteNode* inner = sprite(front, "inner", {10, 10, 0});
	root->updateAbsoluteTransformation();

	// The absolute places are back (0, 0), front (50, 50) and inner (60, 60). Inner by itself
	// would take (120, 120): that is its local (60, 60), the point back accepts in the first case.
	// So the two cases that expect nobody there show that a hidden or unhittable front shuts off
	// its children too.
	struct
	{
		const char* label;
		std::function<void()> change;
		core::vector3df point;
		BaseNode* expected;
	} cases[] = {
		{"first child wins", [] {}, {60, 60, 0}, back},
		{"only the second", [] {}, {120, 120, 0}, front},
		{"nobody", [] {}, {500, 500, 0}, nullptr},
		{"hidden node skips its subtree", [&] { front->setVisible(false); }, {120, 120, 0}, nullptr},
		{"a node that cannot be hit skips its subtree", [&] { front->setCanBeHit(false); }, {120, 120, 0}, nullptr},
		{"the parent answers before its children", [&] { back->setVisible(false); }, {70, 70, 0}, front},
		{"a child answers where the parent does not",
			[&]
			{
				back->setVisible(false);
				// Moves inner to (250, 250) absolute, so the point (255, 255) is its local (5, 5)
				// and far outside front. A parent that is missed must still ask its children.
				inner->setPosition({200, 200, 0});
				root->updateAbsoluteTransformation();
			},
			{255, 255, 0}, inner},
	};
	for (const auto& c : cases)
	{
		// The cases share one tree, so the switches, and below them the position, are set back
		// before each change. The update must come after the position, because the hit test works
		// on the absolute matrices.
		for (BaseNode* n : {static_cast<BaseNode*>(back), static_cast<BaseNode*>(front), static_cast<BaseNode*>(inner)})
		{
			n->setVisible(true);
			n->setCanBeHit(true);
		}
		inner->setPosition({10, 10, 0});
		root->updateAbsoluteTransformation();
		c.change();
		EXPECT_EQ(c.expected, root->hitTestSubtree(c.point)) << c.label;
	}
}

// ------------------------------------------------------------------------------------------------
// Render entries and clipped drawing

namespace
{
// The frame's batch as the core sees it: the flushes are counted.
struct SCountingBatch : IRenderBatch
{
	void flush() override { ++flushes; }
	int flushes = 0;
};
} // namespace

TEST(BaseNodeRender, ClippedGroupsAddOneEntryAndDrawTheirChildrenInside)
{
	NodeRef root = makeNode("root");
	BaseNode* group = addNode(root.get(), "group");
	group->setChildrenClipped(true);
	group->setPosition(core::vector3df(10, 20, 3));
	group->setBounds(core::vector3df(40, 30, 0));

	RenderList list;
	root->collectRenderables(list);
	// The group is visible and has bounds, but with no children there is nothing to draw inside
	// the clip, so no entry is made.
	EXPECT_TRUE(list.empty()) << "a clipped node without children adds nothing";

	CSpriteNode* a = new CSpriteNode(ContentReference(), group, nullptr);
	a->setName("a");
	a->drop();
	CSpriteNode* b = new CSpriteNode(ContentReference(), group, nullptr);
	b->setName("b");
	// A lower depth than a's: had the group sorted its children by depth, b would be drawn first.
	b->setPosition(core::vector3df(0, 0, -1));
	b->drop();

	root->collectRenderables(list);
	// The group stands in the list for its children, which do not appear there themselves; they
	// are drawn when the group's render is called.
	ASSERT_EQ(1u, list.size());
	EXPECT_EQ(group, list[0].node);
	EXPECT_EQ(3.f, list[0].depth);
	EXPECT_EQ(0u, list[0].key);

	SCountingBatch batch;
	SRenderContext context;
	context.batch = &batch;
	// The record of draws is shared by all sprites, so it is emptied before each render that is
	// checked.
	CSpriteNode::draws().clear();
	group->render(context, nullptr);
	// Collection order, not depth order, and the clip of the group's rectangle.
	ASSERT_EQ(2u, CSpriteNode::draws().size());
	EXPECT_EQ("a", CSpriteNode::draws()[0].name);
	EXPECT_EQ("b", CSpriteNode::draws()[1].name);
	EXPECT_TRUE(CSpriteNode::draws()[0].clipped);
	// The rectangle runs from the group's position (10, 20) over its bounds of 40 by 30 to (50,
	// 50).
	EXPECT_EQ(core::rect<f32>(10, 20, 50, 50), CSpriteNode::draws()[0].clip);
	EXPECT_EQ(2, batch.flushes);

	// Turned half round, the corners swap; the clip stays a proper rectangle.
	group->setRotation(core::vector3df(0, 0, 180));
	// Rendering uses the matrices as last computed, so the tree has to be collected again for the
	// new rotation to reach the clip.
	root->collectRenderables(list);
	CSpriteNode::draws().clear();
	group->render(context, nullptr);
	ASSERT_EQ(2u, CSpriteNode::draws().size());
	const core::rect<f32> clip = CSpriteNode::draws()[0].clip;
	// The far corner (40, 30) turns into (-40, -30) and lands at (-30, -10), so it is now the
	// upper left one, and the position (10, 20) the lower right. The checks allow a small error
	// because the sine of 180 degrees is not exactly 0 in floating point.
	EXPECT_NEAR(-30.f, clip.UpperLeftCorner.X, 1e-4f);
	EXPECT_NEAR(-10.f, clip.UpperLeftCorner.Y, 1e-4f);
	EXPECT_NEAR(10.f, clip.LowerRightCorner.X, 1e-4f);
	EXPECT_NEAR(20.f, clip.LowerRightCorner.Y, 1e-4f);

	// Without a batch nothing is flushed, and unclipped nodes draw nothing themselves.
	batch.flushes = 0;
	group->render(SRenderContext(), nullptr);
	root->render(context, nullptr);
	EXPECT_EQ(0, batch.flushes);
}

namespace
{
// A node that runs an action when it is collected and counts the nodes of its class destroyed.
class CActingNode : public BaseNode
{
public:
	using BaseNode::BaseNode;
	~CActingNode() override { ++destroyed(); }
	// One counter for the whole class, which outlives the nodes it counts. Tests set it to 0
	// through the returned reference before they build their trees.
	static int& destroyed()
	{
		static int count = 0;
		return count;
	}
	std::function<void()> action;
	int collected = 0;

protected:
	void onCollected() override
	{
		// Counted before the action runs, so a nested walk started by the action finds this call
		// already included.
		++collected;
		// The action may take this very node off its parent. The function object belongs to the
		// node, so the walk has to keep the node alive until the action has returned.
		if (action)
			action();
	}
};

// The parent alone owns the node, so the returned pointer is valid only as long as the parent, or
// a walk over it, still holds the node.
CActingNode* addActingNode(BaseNode* parent)
{
	CActingNode* node = new CActingNode(ContentReference(), parent, nullptr);
	node->drop();
	return node;
}
} // namespace

TEST(BaseNodeRender, ChildrenTakenOffDuringCollectionLiveUntilTheWalkEnds)
{
	// first takes itself and second off the parent and adds a new child (and, in the nested case,
	// first collects the parent again before): second and the new child are skipped, third is still
	// collected, and the nodes taken off are destroyed only once the walk over the parent's children
	// is over.
	for (const bool nested : {false, true})
	{
		CActingNode::destroyed() = 0;
		NodeRef root = makeNode("root");
		CActingNode* first = addActingNode(root.get());
		CActingNode* second = addActingNode(root.get());
		CActingNode* third = addActingNode(root.get());
		// Starts at -1 so that an action that never ran can be told from one that ran and saw 0
		// destroyed.
		int destroyedWhenThirdCollected = -1;
		int secondCollected = 0;
		second->action = [&] { ++secondCollected; };
		third->action = [&] { destroyedWhenThirdCollected = CActingNode::destroyed(); };
		BaseNode* parent = root.get();
		bool inner = false;
		CActingNode* added = nullptr;
		// In the nested case the inner walk collects first again, and that call does the removals
		// and adds the child. Back in the outer call, second and first are passed to removeChild
		// once more; it changes nothing, but the pointers are still used, so ending the inner walk
		// must not destroy the nodes yet. That is left to the outermost walk over this parent.
		first->action = [&, first, second, parent]
		{
			if (nested && !inner)
			{
				inner = true;
				RenderList again;
				parent->collectRenderables(again);
			}
			parent->removeChild(second);
			parent->removeChild(first);
			// The action runs twice in the nested case; this test keeps it from adding a second
			// child.
			if (!added)
				added = addActingNode(parent);
		};
		RenderList list;
		root->collectRenderables(list);
		EXPECT_EQ(0, destroyedWhenThirdCollected) << "nested " << nested;
		EXPECT_EQ(2, CActingNode::destroyed()) << "nested " << nested;
		EXPECT_EQ(0, secondCollected) << "nested " << nested;
		// In the nested case the inner and the outer walk each reach third once.
		EXPECT_EQ(nested ? 2 : 1, third->collected) << "nested " << nested;
		ASSERT_NE(nullptr, added);
		// The child was not listed when either walk began, so both pass it by. It is one of the
		// two children left, together with third.
		EXPECT_EQ(0, added->collected) << "nested " << nested;
		EXPECT_EQ(2u, root->getChildren().size()) << "nested " << nested;
	}
}

// The walk is registered on the node it walks: a node whose child lets go of the last reference
// to it during the walk is gone before the walk ends, which then runs on over its copy.
TEST(BaseNodeRender, AParentDestroyedDuringTheWalkOverItsChildrenEndsTheWalkQuietly)
{
	CActingNode::destroyed() = 0;
	// Held by a plain pointer because the action drops the only reference. A holder would drop it
	// a second time when the test ends.
	BaseNode* parent = new BaseNode(ContentReference(), nullptr, nullptr);
	CActingNode* first = addActingNode(parent);
	CActingNode* second = addActingNode(parent);
	int destroyedDuringWalk = -1;
	first->action = [&, parent] { parent->drop(); };
	// Must not run. The dying parent clears its children's parent links, so the walk finds second
	// no longer a child and leaves the value at -1.
	second->action = [&] { destroyedDuringWalk = CActingNode::destroyed(); };
	RenderList list;
	parent->collectRenderables(list);
	EXPECT_EQ(-1, destroyedDuringWalk) << "taken off with its parent, not collected";
	// Counts the two acting nodes; the parent is of another class and not included. They must
	// still be destroyed although the parent they were walked for is already gone.
	EXPECT_EQ(2, CActingNode::destroyed()) << "both dropped when the walk ended";
}

namespace
{
// A node that adds one entry of its own.
class CEntryNode : public BaseNode
{
public:
	using BaseNode::BaseNode;

protected:
	void appendRenderables(RenderList& list) override { list.push_back(SRenderEntry{this, 0.f, 0}); }
};
} // namespace

// Walks pass by hidden nodes that have nothing to do while hidden, and ask no entries of nodes that
// add none: neither may cost a node with a hook its call, nor a drawing node shown again its entry.
TEST(BaseNodeRender, HiddenNodesWithAHookAreToldEveryPassAndPlainOnesAreNotEntered)
{
	NodeRef root = makeNode("root");
	CActingNode* hooked = addActingNode(root.get());
	BaseNode* plain = new BaseNode(ContentReference(), root.get(), nullptr);
	plain->drop();
	CActingNode* inside = addActingNode(plain);
	CEntryNode* drawing = new CEntryNode(ContentReference(), plain, nullptr);
	drawing->drop();
	hooked->setVisible(false);
	// The hidden hook is called in all five passes. The node inside the plain one is reached only
	// in passes 3 and 5, when plain is visible, and the drawing node gives its entry in the same
	// two. Going back and forth checks that what a walk learns about a hidden node does not stick
	// once it is shown.
	const struct
	{
		bool plainVisible;
		int hookedCalls;
		int insideCalls;
		u32 entries;
	} passes[] = {{false, 1, 0, 0}, {false, 2, 0, 0}, {true, 3, 1, 1}, {false, 4, 1, 0}, {true, 5, 2, 1}};
	for (const auto& pass : passes)
	{
		plain->setVisible(pass.plainVisible);
		RenderList list;
		root->collectRenderables(list);
		EXPECT_EQ(pass.hookedCalls, hooked->collected);
		EXPECT_EQ(pass.insideCalls, inside->collected);
		ASSERT_EQ(pass.entries, list.size());
		if (pass.entries)
		{
			EXPECT_EQ(drawing, list[0].node);
		}
	}
}

namespace
{
// Nodes of a walk compared with a plain one: each writes what the walk does with it into a log.
class CLoggingHookNode : public BaseNode
{
public:
	CLoggingHookNode(BaseNode* parent, std::vector<std::string>* log) :
		BaseNode(ContentReference(), parent, nullptr), m_log(log)
	{
	}
	// What the hook does, for the walk and for the plain walk alike.
	void hook()
	{
		// The hook's name is logged before its action runs, so the order in the log is the order
		// of the calls even when the action changes the tree.
		m_log->push_back("hook " + std::string(getName().c_str()));
		if (action)
		{
			// The action is moved to a local copy and cleared first. It thus runs in one pass
			// only, and the copy stays valid whatever the action does to the node.
			const std::function<void()> once = action;
			action = nullptr;
			once();
		}
	}
	std::function<void()> action;

protected:
	void onCollected() override { hook(); }

private:
	std::vector<std::string>* m_log;
};

class CLoggingEntryNode : public BaseNode
{
public:
	CLoggingEntryNode(BaseNode* parent, std::vector<std::string>* log) :
		BaseNode(ContentReference(), parent, nullptr), m_log(log)
	{
	}
	void entry(RenderList& list)
	{
		m_log->push_back("entry " + std::string(getName().c_str()));
		list.push_back(SRenderEntry{this, 0.f, 0});
	}

protected:
	void appendRenderables(RenderList& list) override { entry(list); }

private:
	std::vector<std::string>* m_log;
};

// The walk as stated: every listed child present when the walk over its parent begins, still a
// child when reached, is told it is collected; a visible one adds its entries and its children's.
void plainWalk(BaseNode* node, RenderList& list)
{
	// The walk's own callbacks are protected, so the two logging classes offer their work as
	// public methods, which are reached through a cast. Nodes of other classes fall through both
	// tests.
	if (CLoggingHookNode* hooked = dynamic_cast<CLoggingHookNode*>(node))
		hooked->hook();
	if (!node->isVisible())
		return;
	if (CLoggingEntryNode* drawing = dynamic_cast<CLoggingEntryNode*>(node))
		drawing->entry(list);
	// A copy of the list that also holds the children: hooks may then add, move or remove nodes
	// without upsetting the loop or destroying a child that is still to be checked. Added children
	// are not in the copy and wait for the next walk.
	std::vector<CRefHolder<BaseNode>> children(node->getChildren().size());
	for (u32 i = 0; i < node->getChildren().size(); ++i)
		children[i] = CRefHolder<BaseNode>(node->getChildren()[i]);
	// A child that an earlier sibling's hook took off or moved elsewhere has another parent by now
	// and is skipped.
	for (const CRefHolder<BaseNode>& child : children)
		if (child->getParent() == node)
			plainWalk(child.get(), list);
}

// A root of forty children, more than walks keep marks for, of five kinds in turn: hooked with a
// drawing child, drawing, a hidden plain node with a drawing child, hidden hooked, hidden drawing.
struct SWalkTree
{
	SWalkTree()
	{
		root = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
		for (int i = 0; i < 40; ++i)
		{
			// The kinds repeat every five places, so a case can pick a node by its number: c0, c15
			// and c35 are visible hooks, c13 and c33 hidden hooks, c2 and c17 hidden plain nodes
			// with a drawing child, c4, c24 and c39 hidden drawing nodes, c1 and c6 visible
			// drawing nodes.
			BaseNode* child = make(i % 5 == 0 || i % 5 == 3 ? 'h'
					: i % 5 == 2                            ? 'b'
															: 'd',
				root.get(), "c" + std::to_string(i));
			child->setVisible(i % 5 < 2);
			if (i % 5 == 0 || i % 5 == 2)
				make('d', child, "c" + std::to_string(i) + ".g");
		}
	}
	BaseNode* make(char kind, BaseNode* parent, const std::string& name)
	{
		BaseNode* node = kind == 'h' ? static_cast<BaseNode*>(new CLoggingHookNode(parent, &log))
			: kind == 'd'            ? static_cast<BaseNode*>(new CLoggingEntryNode(parent, &log))
									 : new BaseNode(ContentReference(), parent, nullptr);
		node->setName(name.c_str());
		node->drop();
		return node;
	}
	// Searches the tree at any depth as it is at that moment, so a node taken off the root is no
	// longer found; cases that need it later keep the pointer or a holder.
	BaseNode* operator[](const char* name) const
	{
		return root->findChildByNameId(CNameTableSingleton::Instance().intern(name), -1);
	}
	// Returns the hooks and entry requests in call order, followed by the content of the list in
	// list order. Comparing two results thus checks both what was called and what was collected.
	std::vector<std::string> walk(bool plain)
	{
		log.clear();
		RenderList list;
		if (plain)
			plainWalk(root.get(), list);
		else
			root->collectRenderables(list);
		for (u32 i = 0; i < list.size(); ++i)
			log.push_back("listed " + std::string(list[i].node->getName().c_str()));
		return log;
	}
	// Members are destroyed in reverse order, so the log goes before the nodes that point to it.
	// The nodes must therefore not write to it from their destructors.
	NodeRef root;
	std::vector<std::string> log;
};
} // namespace

// Walks pass idle children (hidden, known to have no hook) by marks their parent keeps. Whatever
// changes between walks or during one, by setters, the tree calls or a copy, a walk does exactly
// what the plain walk does: the same hooks and entries in the same order.
TEST(BaseNodeRender, WalksPassingIdleChildrenDoWhatAPlainWalkDoes)
{
	typedef std::function<void(SWalkTree&)> Change;
	const struct
	{
		const char* name;
		Change between;
		// Run by the hook of c0 (first place), c15, c35 (beyond the marked places) or c13 (hidden).
		const char* by;
		Change during;
	} cases[] = {
		{"nothing changes", nullptr, nullptr, nullptr},
		{"idle nodes shown, visible ones hidden",
			[](SWalkTree& t)
			{
				t["c2"]->setVisible(true);
				t["c4"]->setVisible(true);
				t["c39"]->setVisible(true);
				t["c1"]->setVisible(false);
				t["c36"]->setVisible(false);
			},
			nullptr, nullptr},
		{"children taken off, inserted and added",
			[](SWalkTree& t)
			{
				t.root->removeChild(t["c1"]);
				t.root->removeChild(t["c33"]);
				// make puts x at the end of the root's children, and inserting it after null then
				// moves it to the front, so the place of each child behind it changes.
				t.root->insertChild(t.make('d', t.root.get(), "x"), nullptr);
				t.make('d', t.root.get(), "y");
				// Lifts the drawing child of c0 to the root's own level, right behind c9.
				t.root->insertChild(t["c0.g"], t["c9"]);
				t["c4"]->setVisible(true);
			},
			nullptr, nullptr},
		{"an idle node moved to another parent and shown",
			[](SWalkTree& t)
			{
				BaseNode* moved = t["c4"];
				t["c5"]->addChild(moved);
				moved->setVisible(true);
				t["c7"]->setParent(t.root.get());
			},
			nullptr, nullptr},
		{"an idle node given a visible one's values", [](SWalkTree& t) { t["c9"]->copyFrom(t["c6"], nullptr); },
			nullptr, nullptr},
		{"all children taken off and given again",
			[](SWalkTree& t)
			{
				// Looked up and held before the children are removed: afterwards the root finds
				// none of them, and those without a holder are destroyed.
				std::vector<NodeRef> kept;
				for (const char* name : {"c2", "c1", "c6", "c11", "c16"})
					kept.emplace_back(t[name]);
				t.root->removeAllChildren();
				for (const NodeRef& node : kept)
					t.root->addChild(node.get());
				kept[0]->setVisible(true);
			},
			nullptr, nullptr},
		{"a later idle sibling shown", nullptr, "c0", [](SWalkTree& t) { t["c4"]->setVisible(true); }},
		{"a later visible sibling hidden", nullptr, "c0", [](SWalkTree& t) { t["c6"]->setVisible(false); }},
		{"an idle sibling beyond the marks shown", nullptr, "c15", [](SWalkTree& t) { t["c39"]->setVisible(true); }},
		{"a later sibling taken off and idle ones shown", nullptr, "c15",
			[](SWalkTree& t)
			{
				// Taking c16 off moves the later children down one place, c17 from 17 to 16, while
				// the walk is under way. A mark read by the wrong place would belong to another
				// child, and c17 or c24 could be missed.
				t.root->removeChild(t["c16"]);
				t["c17"]->setVisible(true);
				t["c24"]->setVisible(true);
			}},
		{"a child inserted before a later idle one shown", nullptr, "c0",
			[](SWalkTree& t)
			{
				// z goes in behind c3 and pushes c4 from place 4 to 5. z is new and not visited in
				// this walk, while c4 is now visible and still ahead, so it has to be.
				t.root->insertChild(t.make('d', t.root.get(), "z"), t["c3"]);
				t["c4"]->setVisible(true);
			}},
		{"an earlier idle sibling shown, a later one of the hidden hook", nullptr, "c13",
			[](SWalkTree& t)
			{
				// The walk is past c2 when the hook of c13 runs, so c2 shows up from the next pass
				// on; c14 is still ahead and is entered in this one.
				t["c2"]->setVisible(true);
				t["c14"]->setVisible(true);
			}},
		{"a hidden node of another parent shown and moved on", nullptr, "c35",
			[](SWalkTree& t)
			{
				t["c37"]->setVisible(true);
				// c38 leaves the root before its turn and joins c0, which the walk has already
				// passed. It is not reached in this pass, but in the next one under c0.
				t["c0"]->addChild(t["c38"]);
				t["c38"]->setVisible(true);
			}},
	};
	for (const auto& c : cases)
	{
		// Two trees built alike, each with its own log: one is walked by the node, the other by
		// the reference. Both get the same changes, so their logs must agree by name.
		SWalkTree walked;
		SWalkTree plain;
		// Pass 0 runs on the fresh tree, pass 1 follows the change made between walks, and pass 2
		// has the change made by a hook. Pass 3 makes no change and checks that nothing stale was
		// left behind.
		for (int pass = 0; pass < 4; ++pass)
		{
			// The first pass learns which nodes have no hook; the change comes after it.
			if (pass == 1 && c.between)
			{
				c.between(walked);
				c.between(plain);
			}
			if (pass == 2 && c.by)
			{
				// Each action changes the tree it belongs to. The cast relies on the node named in
				// the table being a hook node, which c0, c13, c15 and c35 are.
				SWalkTree* trees[] = {&walked, &plain};
				for (SWalkTree* tree : trees)
					dynamic_cast<CLoggingHookNode*>((*tree)[c.by])->action = [tree, &c] { c.during(*tree); };
			}
			EXPECT_EQ(plain.walk(true), walked.walk(false)) << c.name << ", pass " << pass;
		}
	}
}

TEST(BaseNodeTransform, UnrotatedNodesGetTheRotationsZerosSignsIncluded)
{
	// Each way of giving a zero its sign over the three axes, plus one real rotation as a control.
	// The expected matrix always takes the full rotation, so a shortcut for unrotated nodes has to
	// produce the same zeros.
	const f32 angles[][3] = {{0.f, 0.f, 0.f}, {-0.f, 0.f, 0.f}, {0.f, -0.f, 0.f}, {0.f, 0.f, -0.f}, {-0.f, -0.f, 0.f},
		{-0.f, 0.f, -0.f}, {0.f, -0.f, -0.f}, {-0.f, -0.f, -0.f}, {0.f, 0.f, 30.f}};
	for (const auto& angle : angles)
	{
		NodeRef node = makeNode();
		const core::vector3df rotation(angle[0], angle[1], angle[2]);
		node->setRotation(rotation);
		node->setPosition(core::vector3df(3, 4, 5));
		core::matrix4 expected;
		expected.setRotationRadians(rotation * 0.017453292f);
		expected.setTranslation(core::vector3df(3, 4, 5));
		const core::matrix4 relative = node->getRelativeTransformation();
		// Checks the signs one by one, so that a failure names the element.
		for (u32 i = 0; i < 16; ++i)
			EXPECT_EQ(std::signbit(expected[i]), std::signbit(relative[i])) << i;
		// Compares the bits, because 0 and -0 are equal to the == operator and a wrong sign would
		// go unnoticed.
		EXPECT_EQ(0, std::memcmp(expected.pointer(), relative.pointer(), sizeof(f32) * 16))
			<< rotation.X << " " << rotation.Y << " " << rotation.Z;
	}
}

TEST(BaseNodeRender, HiddenNodesAddNothing)
{
	NodeRef root = makeNode();
	CSpriteNode* sprite = new CSpriteNode(ContentReference(), root.get(), nullptr);
	sprite->drop();
	RenderList list;
	root->collectRenderables(list);
	EXPECT_EQ(1u, list.size());
	list.clear();
	// Hides the node the collection starts from, not the sprite: the start is tested for
	// visibility like the nodes below it.
	root->setVisible(false);
	root->collectRenderables(list);
	EXPECT_TRUE(list.empty());
}

TEST(BaseNodeRender, EntriesSortByDepthThenKey)
{
	// The entries carry no node, so sorting may use just the depth and the key. Depths rise, and
	// the two entries at depth 2 are put in order by key, 0 before 1.
	RenderList list;
	list.push_back(SRenderEntry{nullptr, 2.f, 1});
	list.push_back(SRenderEntry{nullptr, 1.f, 9});
	list.push_back(SRenderEntry{nullptr, 2.f, 0});
	list.push_back(SRenderEntry{nullptr, -1.f, 5});
	list.sort();
	const f32 depths[] = {-1.f, 1.f, 2.f, 2.f};
	const u32 keys[] = {5, 9, 0, 1};
	for (u32 i = 0; i < 4; ++i)
	{
		EXPECT_EQ(depths[i], list[i].depth);
		EXPECT_EQ(keys[i], list[i].key);
	}
}

// ------------------------------------------------------------------------------------------------
// Routing

namespace
{
// Logs each offer and consumes when told to; a handler may run on the offer.
class CLogNode : public BaseNode
{
public:
	CLogNode(const c8* name, BaseNode* parent, std::vector<std::string>* log) :
		BaseNode(ContentReference(), parent, nullptr), m_log(log)
	{
		setName(name);
		// Counts the living nodes of this class, so tests can tell that a removed node was
		// destroyed and that none is left behind.
		++s_alive;
	}
	~CLogNode() override { --s_alive; }

	bool onEvent(CEvent*) override
	{
		// Logged before the handler runs, so the offer is on record whatever the handler does to
		// the tree.
		m_log->push_back(getName().c_str());
		if (handler)
			handler(this);
		// Read after the handler, which may have removed this node from its parent. Routing
		// therefore has to hold the node until onEvent has returned.
		return consume;
	}

	bool consume = false;
	std::function<void(CLogNode*)> handler;
	static inline int s_alive = 0;

private:
	std::vector<std::string>* m_log;
};

// root > (a > (a1, a2), b)
struct SRouteTree
{
	// Declared before root and so destroyed after it: the nodes keep a pointer to this log.
	std::vector<std::string> log;
	CRefHolder<CLogNode> root;
	// Borrowed from the tree. A handler that removes one of them leaves its pointer dangling here,
	// and byName reads all five, so it is called only before events are routed.
	CLogNode *a, *a1, *a2, *b;

	SRouteTree()
	{
		root = adoptRef(new CLogNode("root", nullptr, &log));
		a = child(root.get(), "a");
		a1 = child(a, "a1");
		a2 = child(a, "a2");
		b = child(root.get(), "b");
	}
	CLogNode* child(BaseNode* parent, const c8* name)
	{
		CLogNode* node = new CLogNode(name, parent, &log);
		node->drop();
		return node;
	}
	CLogNode* byName(const std::string& name)
	{
		for (CLogNode* node : {root.get(), a, a1, a2, b})
			if (name == node->getName().c_str())
				return node;
		return nullptr;
	}
};

std::string joined(const std::vector<std::string>& parts)
{
	std::string text;
	for (const std::string& part : parts)
		text += (text.empty() ? "" : " ") + part;
	return text;
}
} // namespace

TEST(BaseNodeRouting, TheFiveModesVisitTheTreeInOrder)
{
	// Going down, children are taken last to first and each with its whole subtree: b comes before
	// a, and a2 before a1. ROUTE_DOWN_SELF offers the children before the node, and ROUTE_UP_SELF
	// starts at the root and ends at the node. The first node that consumes ends the route with
	// true: with a2 as consumer a1 is not asked. Unknown modes such as 5 and -1 offer the event to
	// nobody and return false.
	struct
	{
		s32 mode;
		const char* start;
		const char* consumer; // "" for nobody
		const char* expectedLog;
		bool expectedResult;
	} cases[] = {
		{ROUTE_SELF, "root", "", "root", false},
		{ROUTE_SELF_DOWN, "root", "", "root b a a2 a1", false},
		{ROUTE_SELF_DOWN, "root", "a2", "root b a a2", true},
		{ROUTE_DOWN_SELF, "root", "", "b a2 a1 a root", false},
		{ROUTE_DOWN_SELF, "root", "a1", "b a2 a1", true},
		{ROUTE_SELF_UP, "a1", "", "a1 a root", false},
		{ROUTE_SELF_UP, "a1", "a", "a1 a", true},
		{ROUTE_UP_SELF, "a1", "", "root a a1", false},
		{ROUTE_UP_SELF, "a1", "root", "root", true},
		{5, "root", "", "", false},
		{-1, "a1", "", "", false},
	};
	for (const auto& c : cases)
	{
		SRouteTree tree;
		if (*c.consumer)
			tree.byName(c.consumer)->consume = true;
		const CRefHolder<CEvent> event = adoptRef<CEvent>(new CEventNode);
		EXPECT_EQ(c.expectedResult, tree.byName(c.start)->routeEvent(c.mode, event.get()))
			<< "mode " << c.mode << " from " << c.start;
		EXPECT_EQ(c.expectedLog, joined(tree.log)) << "mode " << c.mode << " from " << c.start;
	}
}

TEST(BaseNodeRouting, NeighboursWhoseMaskLacksTheCategoryAreNotOffered)
{
	SRouteTree tree;
	tree.a->setEventMask(EVENT_CATEGORY_MOUSE);
	const CRefHolder<CEvent> event = adoptRef<CEvent>(new CEventNode);
	tree.root->routeEvent(ROUTE_SELF_DOWN, event.get());
	EXPECT_EQ("root b", joined(tree.log)) << "a and its subtree are passed over";

	tree.log.clear();
	// a refuses the category, and the route ends there: root would take the event but is not
	// reached past a.
	EXPECT_FALSE(tree.a1->routeEvent(ROUTE_SELF_UP, event.get()));
	EXPECT_EQ("a1", joined(tree.log)) << "the parent does not take node events";
	EXPECT_EQ(0x1023u, BaseNode(ContentReference(), nullptr, nullptr).getEventMask());
}

TEST(BaseNodeRouting, HandlersMayChangeTheChildrenWhileAnEventGoesDown)
{
	// Routing takes the children as they are when it reaches their parent, last to first, and
	// skips one that is no longer there at its turn. A node that has been offered the event still
	// passes it on after its removal, so a, having removed itself, is followed by a2 and a1. In
	// the last case b has had its turn under the root; a1's children are read later, when b is
	// among them, so it is offered again.
	struct
	{
		const char* label;
		std::function<void(SRouteTree&)> arrange;
		const char* expectedLog;
	} cases[] = {
		{"b removes a before its turn",
			[](SRouteTree& t) { t.b->handler = [&t](CLogNode*) { t.root->removeChild(t.a); }; }, "root b"},
		{"b removes all of the root's children",
			[](SRouteTree& t) { t.b->handler = [&t](CLogNode*) { t.root->removeAllChildren(); }; }, "root b"},
		{"a removes itself, its parent holding the only reference",
			[](SRouteTree& t) { t.a->handler = [&t](CLogNode* self) { t.root->removeChild(self); }; },
			"root b a a2 a1"},
		{"a1 destroys its parent a while a's children are being walked",
			[](SRouteTree& t) { t.a1->handler = [&t](CLogNode*) { t.root->removeChild(t.a); }; }, "root b a a2 a1"},
		{"b adds a child to the root: not offered in this pass",
			[](SRouteTree& t)
			{
				t.b->handler = [&t](CLogNode*)
				{
					// Keeps the handler from adding a second node of that name should it run
					// again.
					if (!t.root->findChildByNameId(nameId("late"), 1))
						t.child(t.root.get(), "late");
				};
			},
			"root b a a2 a1"},
		{"a2 moves b under a1: b is offered again there",
			[](SRouteTree& t) { t.a2->handler = [&t](CLogNode*) { t.a1->addChild(t.b); }; }, "root b a a2 a1 b"},
	};
	for (const auto& c : cases)
	{
		{
			// The tree lives in a block of its own, so it is destroyed before the count below is
			// checked. A reference that routing failed to give back would leave a node alive.
			SRouteTree tree;
			c.arrange(tree);
			const CRefHolder<CEvent> event = adoptRef<CEvent>(new CEventNode);
			EXPECT_FALSE(tree.root->routeEvent(ROUTE_SELF_DOWN, event.get())) << c.label;
			EXPECT_EQ(c.expectedLog, joined(tree.log)) << c.label;
		}
		EXPECT_EQ(0, CLogNode::s_alive) << c.label;
	}
}

TEST(BaseNodeRouting, ANodeReleasedByItsParentDuringRouteUpIsKeptUntilTheCallEnds)
{
	SRouteTree tree;
	// The root drops a while a's event bubbles through the root.
	tree.root->handler = [&tree](CLogNode*) { tree.root->removeChild(tree.a); };
	const CRefHolder<CEvent> event = adoptRef<CEvent>(new CEventNode);
	// a owns a1, and a is about to be destroyed. This holder lets a1 survive, so its parent
	// pointer can be checked afterwards.
	CRefHolder<CLogNode> a1(tree.a1);
	EXPECT_FALSE(a1->routeEvent(ROUTE_SELF_UP, event.get()));
	EXPECT_EQ("a1 a root", joined(tree.log));
	// Nobody holds a any more: it is gone with a2, and a1 is left without a parent.
	EXPECT_EQ(nullptr, a1->getParent());
	// Root, b and the held a1 are left of five; a and a2 are gone.
	EXPECT_EQ(3, CLogNode::s_alive);
}

TEST(BaseNodeRouting, PostedEventsGoToTheSceneManagerOnlyWhenTheReceiverTakesThem)
{
	CFakeSceneManager manager;
	NodeRef parent = makeNode();
	BaseNode* node = addNode(parent.get(), "node");
	const CRefHolder<CEvent> event = adoptRef<CEvent>(new CEventNode);
	NodeRef mouseOnly = makeNode();
	mouseOnly->setEventMask(EVENT_CATEGORY_MOUSE);

	node->postEvent(parent.get(), ROUTE_SELF_UP, event.get());
	EXPECT_TRUE(manager.messages.empty()) << "no scene manager";

	// The manager alone is enough for posting; the scene may be null.
	parent->attachToScene(&manager, nullptr);
	node->postEvent(parent.get(), ROUTE_SELF_UP, event.get());
	node->postEvent(nullptr, ROUTE_SELF, event.get());
	node->postEvent(mouseOnly.get(), ROUTE_SELF, event.get());
	node->postEventToParent(ROUTE_DOWN_SELF, event.get());
	parent->postEventToParent(ROUTE_SELF, event.get());
	// Of the five calls above, two leave a message: the one to the parent and the one from the
	// node to its parent. A null receiver, a receiver whose mask lacks the category and a node
	// without a parent post nothing.
	ASSERT_EQ(2u, manager.messages.size());
	EXPECT_EQ(parent.get(), manager.messages[0].receiver.get());
	EXPECT_EQ(ROUTE_SELF_UP, manager.messages[0].mode);
	EXPECT_EQ(event.get(), manager.messages[0].event.get());
	EXPECT_EQ(parent.get(), manager.messages[1].receiver.get());
	EXPECT_EQ(ROUTE_DOWN_SELF, manager.messages[1].mode);
}

TEST(BaseNodeEvents, TheEventMapForwardsEachIdToItsHook)
{
	class CHandlerNode : public BaseNode
	{
	public:
		CHandlerNode() : BaseNode(ContentReference(), nullptr, nullptr) {}
		bool onAttached(CEventNodeAttached* e) override { return note(34, e); }
		bool onTemplatesChanged(CEventNodeTemplatesChanged* e) override { return note(35, e); }
		bool onRefresh(CEventNodeRefresh* e) override { return note(36, e); }
		bool onStateMessage(CEventNodeStateMessage* e) override { return note(65, e); }
		bool onStateItemNotify(CEventNodeStateItemNotify* e) override { return note(66, e); }
		bool onStateStarted(CEventNodeStateStarted* e) override { return note(67, e); }
		bool onStateFinished(CEventNodeStateFinished* e) override { return note(68, e); }
		bool onStateEnded(CEventNodeStateEnded* e) override { return note(71, e); }
		bool onStateChangeComplete(CEventNodeStateChangeComplete* e) override { return note(75, e); }
		// True only if the event that arrived has the id the hook stands for, so the result of
		// onEvent shows both that a hook ran and that it was the right one.
		bool note(s32 id, CEvent* e)
		{
			handled.push_back(id);
			return e->getTypeId() == id;
		}
		std::vector<s32> handled;
	};
	const CRefHolder<CHandlerNode> node = adoptRef(new CHandlerNode);

	std::vector<CRefHolder<CEvent>> events;
	events.push_back(adoptRef<CEvent>(new CEventNodeAttached(nullptr)));
	events.push_back(adoptRef<CEvent>(new CEventNodeTemplatesChanged(nullptr)));
	events.push_back(adoptRef<CEvent>(new CEventNodeRefresh));
	events.push_back(adoptRef<CEvent>(new CEventNodeStateMessage));
	events.push_back(adoptRef<CEvent>(new CEventNodeStateItemNotify(nullptr, 0, false)));
	events.push_back(adoptRef<CEvent>(new CEventNodeStateStarted(nullptr, -1)));
	events.push_back(adoptRef<CEvent>(new CEventNodeStateFinished(nullptr, -1, false)));
	events.push_back(adoptRef<CEvent>(new CEventNodeStateEnded(nullptr, -1)));
	events.push_back(adoptRef<CEvent>(new CEventNodeStateChangeComplete(nullptr, -1)));
	for (const auto& event : events)
		EXPECT_TRUE(node->onEvent(event.get())) << event->getTypeId();
	// Each id appears once and in the order sent, so no event reached two hooks.
	EXPECT_EQ((std::vector<s32>{34, 35, 36, 65, 66, 67, 68, 71, 75}), node->handled);

	// Exact ids only: neither the base id nor an unmapped node event reaches a handler.
	node->handled.clear();
	// This event is a kind of CEventNode, as the isOfType check below shows, but its id has no
	// hook. The map must compare exact ids and not fall back on the base type.
	const CRefHolder<CEvent> entered = adoptRef<CEvent>(new CEventNodeStateEntered(nullptr, -1));
	const CRefHolder<CEvent> base = adoptRef<CEvent>(new CEventNode);
	EXPECT_FALSE(node->onEvent(entered.get()));
	EXPECT_FALSE(node->onEvent(base.get()));
	EXPECT_TRUE(node->handled.empty());
	EXPECT_TRUE(entered->isOfType(CEventNode::TypeId));

	// BaseNode's own handlers take nothing.
	const NodeRef plain = makeNode();
	for (const auto& event : events)
		EXPECT_FALSE(plain->onEvent(event.get())) << event->getTypeId();
}

// ------------------------------------------------------------------------------------------------
// Copies

TEST(BaseNodeClone, ACloneMadeInsideItsOwnSourceStops)
{
	NodeRef root = makeNode("root");
	addNode(root.get(), "a");
	BaseNode* b = addNode(root.get(), "b");
	addNode(b, "b1");

	// The copy becomes a child of the very node being copied. If the children were read after it
	// was linked, it would copy itself without end, so it has to be left out of its own children.
	BaseNode* copy = root->clone(root.get());
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(root.get(), copy->getParent());
	// The copy takes over its source's name, so the last "root" in the list is the copy.
	EXPECT_EQ((std::vector<std::string>{"a", "b", "root"}), childNames(root.get()));
	EXPECT_EQ((std::vector<std::string>{"a", "b"}), childNames(copy));
	EXPECT_EQ(std::vector<std::string>{"b1"}, childNames(copy->getChildren()[1]));

	// Into a descendant: the branch that holds the copy is left out of it.
	BaseNode* deep = b->getChildren()[0];
	BaseNode* copy2 = root->clone(deep);
	EXPECT_EQ(deep, copy2->getParent());
	// By now root has the children a, b and the first copy, named root. The target b1 lies under
	// b, so b is left out as a whole, and a and the first copy remain.
	EXPECT_EQ((std::vector<std::string>{"a", "root"}), childNames(copy2));
}

TEST(BaseNodeClone, CloneAsContentIsAnUnparentedCopyForTheCaller)
{
	NodeRef root = makeNode("root");
	root->setPosition(core::vector3df(1, 2, 3));
	addNode(root.get(), "child");
	CContent* content = root->cloneAsContent();
	BaseNode* copy = dynamic_cast<BaseNode*>(content);
	ASSERT_NE(nullptr, copy);
	EXPECT_NE(root.get(), copy);
	// The one reference belongs to the caller, since there is no parent to own the copy; the drop
	// at the end gives it back.
	EXPECT_EQ(1, copy->getReferenceCount());
	EXPECT_EQ(nullptr, copy->getParent());
	EXPECT_EQ(core::vector3df(1, 2, 3), copy->getPosition());
	EXPECT_EQ(std::vector<std::string>{"child"}, childNames(copy));
	copy->drop();
}
