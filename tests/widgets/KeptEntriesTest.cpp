// Kept collection passes against plain walks: two trees built alike take the same changes; one is
// collected by a pass that keeps unchanged subtrees' entries, the other plainly, and every pass must
// give the same entries in the same order and leave the same absolute values.

#include "DisplayTestSupport.h"

#include "core/CKeptEntries.h"
#include "core/ControlNode.h"
#include "widgets/NineGridSpriteNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TextNode.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace fw;
using namespace fw::displaytest;

namespace
{
// A hook that counts its calls and may run one change while a pass goes on.
class CHookedNode : public BaseNode
{
public:
	CHookedNode(BaseNode* parent) : BaseNode(ContentReference(), parent, nullptr) {}
	CHookedNode(const ContentReference& reference, BaseNode* parent, ISceneManager* manager) :
		BaseNode(reference, parent, manager)
	{
	}
	BaseNode* clone(BaseNode* parent, ISceneManager* manager) const override
	{
		return cloneAs<CHookedNode>(parent, manager);
	}
	int calls = 0;
	std::function<void()> action;

protected:
	void onCollected() override
	{
		++calls;
		if (action)
		{
			const std::function<void()> once = action;
			action = nullptr;
			once();
		}
	}
};

// A sprite of a class that adds one more entry while a value of its own says so, and tells nobody
// when it changes: a class the passes know nothing of.
class CSilentSprite : public SpriteNode
{
public:
	CSilentSprite(BaseNode* parent) : SpriteNode(ContentReference(), parent, nullptr) {}
	bool extra = false;

protected:
	void appendRenderables(RenderList& list) override
	{
		SpriteNode::appendRenderables(list);
		if (extra)
			list.push_back(SRenderEntry{this, getAbsoluteTransformation()[14], 7});
	}
};

// A sprite that counts the instances alive.
class CCountedSprite : public SpriteNode
{
public:
	explicit CCountedSprite(BaseNode* parent) : SpriteNode(ContentReference(), parent, nullptr) { ++alive; }
	~CCountedSprite() override { --alive; }
	static int alive;
};
int CCountedSprite::alive = 0;

enum ENodeKind
{
	KIND_GROUP,
	KIND_SPRITE,
	KIND_TEXT,
	KIND_GRID,
	KIND_CONTROL,
	KIND_HOOKED,
	KIND_SILENT
};

// Nodes whose ancestors every pass enters are few, as in a game's scenes: most subtrees can be kept.
int kindFrom(u32 value)
{
	const u32 drawn = value % 40;
	return drawn == 0 ? KIND_HOOKED : drawn == 1 ? KIND_SILENT : static_cast<int>(drawn % KIND_HOOKED);
}

// One of the two trees. Nodes are named in the order they are made, so that the trees' nodes and
// entries answer to each other by name.
struct STree
{
	STree(CAtlasTexture* card, CAtlasTexture* panel, FontBase* font) : card(card), panel(panel), font(font)
	{
		root = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
		root->setName("root");
	}

	BaseNode* make(int kind, BaseNode* parent)
	{
		BaseNode* node = nullptr;
		switch (kind)
		{
		case KIND_SPRITE:
		{
			SpriteNode* sprite = new SpriteNode(ContentReference(), parent, nullptr);
			sprite->setAtlasTexture(card);
			node = sprite;
			break;
		}
		case KIND_TEXT:
		{
			TextNode* text = new TextNode(ContentReference(), parent, nullptr);
			text->setFont(font);
			text->setText(L"kept");
			node = text;
			break;
		}
		case KIND_GRID:
		{
			NineGridSpriteNode* grid = new NineGridSpriteNode(ContentReference(), parent, nullptr);
			grid->setAtlasTexture(panel);
			node = grid;
			break;
		}
		case KIND_CONTROL:
			node = new ControlNode(ContentReference(), parent, nullptr);
			break;
		case KIND_HOOKED:
			node = new CHookedNode(parent);
			break;
		case KIND_SILENT:
		{
			CSilentSprite* silent = new CSilentSprite(parent);
			silent->setAtlasTexture(card);
			node = silent;
			break;
		}
		default:
			node = new BaseNode(ContentReference(), parent, nullptr);
			break;
		}
		node->setName(("n" + std::to_string(made++)).c_str());
		node->setPosition(core::vector3df(static_cast<f32>(made % 7), static_cast<f32>(made % 5), 0.f));
		node->drop();
		return node;
	}

	// Every node below the root (hidden ones and those of clipped groups included), depth first.
	std::vector<BaseNode*> nodes() const
	{
		std::vector<BaseNode*> all;
		gather(root.get(), all);
		return all;
	}
	static void gather(BaseNode* node, std::vector<BaseNode*>& all)
	{
		for (u32 i = 0; i < node->getChildren().size(); ++i)
		{
			all.push_back(node->getChildren()[i]);
			gather(node->getChildren()[i], all);
		}
	}

	CAtlasTexture* card;
	CAtlasTexture* panel;
	FontBase* font;
	CRefHolder<BaseNode> root;
	int made = 0;
};

// An entry as the other tree's can be compared with it.
std::string describe(const SRenderEntry& entry)
{
	return std::string(entry.node->getName().c_str()) + " at " + std::to_string(entry.depth) + " key " +
		std::to_string(entry.key);
}

std::vector<std::string> describe(const RenderList& list)
{
	std::vector<std::string> described;
	for (u32 i = 0; i < list.size(); ++i)
		described.push_back(describe(list[i]));
	return described;
}

// The absolute values of every node a walk reaches (visible, outside clipped groups), and the
// hooks' counts.
void describeValues(BaseNode* node, std::vector<std::string>& values)
{
	if (const CHookedNode* hooked = dynamic_cast<CHookedNode*>(node))
		values.push_back(std::string(node->getName().c_str()) + " hooked " + std::to_string(hooked->calls));
	if (!node->isVisible())
		return;
	const core::matrix4& m = node->getAbsoluteTransformation();
	std::string value =
		std::string(node->getName().c_str()) + " colour " + std::to_string(node->getAbsoluteColor().color) + " matrix";
	for (u32 i = 0; i < 16; ++i)
		value += " " + std::to_string(m[i]);
	values.push_back(value);
	if (node->getChildrenClipped())
		return;
	for (u32 i = 0; i < node->getChildren().size(); ++i)
		describeValues(node->getChildren()[i], values);
}

// A change made to both trees alike: the node picked by index among the tree's nodes, its values
// drawn from the same numbers.
typedef std::function<void(STree&, BaseNode* node, BaseNode* other, u32 value)> Change;

struct SChange
{
	const char* name;
	Change change;
};

BaseNode* asParentFor(BaseNode* node, BaseNode* candidate)
{
	return candidate == node || node->isAncestorOf(candidate) ? nullptr : candidate;
}

const SChange CHANGES[] = {
	{"moved in the plane",
		[](STree&, BaseNode* node, BaseNode*, u32 value)
		{
			const core::vector3df& at = node->getPosition();
			node->setPosition(core::vector3df(static_cast<f32>(value % 50), static_cast<f32>(value % 30), at.Z));
		}},
	{"moved in depth",
		[](STree&, BaseNode* node, BaseNode*, u32 value)
		{
			const core::vector3df& at = node->getPosition();
			node->setPosition(core::vector3df(at.X, at.Y, static_cast<f32>(value % 4) - 1.f));
		}},
	{"shown or hidden", [](STree&, BaseNode* node, BaseNode*, u32) { node->setVisible(!node->isVisible()); }},
	{"tinted, alpha kept",
		[](STree&, BaseNode* node, BaseNode*, u32 value)
		{ node->setTintColor(video::SColor(node->getTintColor().getAlpha(), value % 256, 40, 90)); }},
	{"made clear or opaque",
		[](STree&, BaseNode* node, BaseNode*, u32 value)
		{
			const u32 alphas[] = {0, 0, 128, 255};
			node->setTintColor(video::SColor(alphas[value % 4], 255, 255, 255));
		}},
	{"rotated, turned or scaled",
		[](STree&, BaseNode* node, BaseNode*, u32 value)
		{
			switch (value % 4)
			{
			case 0:
				node->setRotation(core::vector3df(0.f, 0.f, static_cast<f32>(value % 90)));
				break;
			case 1:
				node->setRotation(core::vector3df(static_cast<f32>(value % 60), 0.f, 0.f));
				break;
			case 2:
				node->setScale(core::vector3df(1.f + static_cast<f32>(value % 3), 1.f, 1.f));
				break;
			default:
				node->setPivotPoint(core::vector2df(static_cast<f32>(value % 20), static_cast<f32>(value % 9)));
				break;
			}
		}},
	{"given a new child", [](STree& tree, BaseNode* node, BaseNode*, u32 value) { tree.make(kindFrom(value), node); }},
	{"taken off",
		[](STree&, BaseNode* node, BaseNode*, u32)
		{
			if (node->getParent())
				node->getParent()->removeChild(node);
		}},
	{"moved to another parent",
		[](STree& tree, BaseNode* node, BaseNode* other, u32 value)
		{
			BaseNode* parent = value % 3 == 0 ? tree.root.get() : asParentFor(node, other);
			if (parent)
				parent->addChild(node);
		}},
	{"put after another sibling",
		[](STree&, BaseNode* node, BaseNode*, u32 value)
		{
			BaseNode* parent = node->getParent();
			if (!parent)
				return;
			const core::array<BaseNode*>& siblings = parent->getChildren();
			BaseNode* after = value % 4 == 0 ? nullptr : siblings[value % siblings.size()];
			if (after != node)
				parent->insertChild(node, after);
		}},
	{"all children taken off and given back reversed",
		[](STree&, BaseNode* node, BaseNode*, u32)
		{
			std::vector<CRefHolder<BaseNode>> children;
			for (u32 i = 0; i < node->getChildren().size(); ++i)
				children.emplace_back(node->getChildren()[i]);
			node->removeAllChildren();
			for (auto child = children.rbegin(); child != children.rend(); ++child)
				node->addChild(child->get());
		}},
	{"given another image or none",
		[](STree& tree, BaseNode* node, BaseNode*, u32 value)
		{
			CAtlasTexture* images[] = {nullptr, tree.card, tree.panel};
			if (SpriteNode* sprite = nodeCast<SpriteNode>(node))
				sprite->setAtlasTexture(images[value % 3]);
			if (NineGridSpriteNode* grid = nodeCast<NineGridSpriteNode>(node))
				grid->setAtlasTexture(images[value % 3]);
		}},
	{"given another text or font",
		[](STree& tree, BaseNode* node, BaseNode*, u32 value)
		{
			TextNode* text = nodeCast<TextNode>(node);
			if (!text)
				return;
			switch (value % 5)
			{
			case 0:
				text->setText(L"");
				break;
			case 1:
				text->setText(L"ab");
				break;
			case 2:
				text->setFont(text->getFont() ? nullptr : tree.font);
				break;
			case 3:
				text->eraseAt(0);
				break;
			default:
				text->insertAt(L'x', 0);
				break;
			}
		}},
	{"clipped or not",
		[](STree&, BaseNode* node, BaseNode*, u32) { node->setChildrenClipped(!node->getChildrenClipped()); }},
	{"given another node's values",
		[](STree&, BaseNode* node, BaseNode* other, u32) { node->copyFrom(other, nullptr); }},
	{"silently given one more entry or one less",
		[](STree&, BaseNode* node, BaseNode*, u32)
		{
			if (CSilentSprite* silent = dynamic_cast<CSilentSprite*>(node))
				silent->extra = !silent->extra;
		}},
};

// Changes made by a hook while the pass runs, to nodes before and after it.
const SChange HOOK_CHANGES[] = {CHANGES[0], CHANGES[1], CHANGES[2], CHANGES[4], CHANGES[6], CHANGES[7], CHANGES[11]};

class KeptEntries : public DisplayContent
{
protected:
	KeptEntries() : cardImage(card()), panelImage(atlasTexture("Panel.png")), mono(font("fonts/Mono.ofnt")) {}

	// Both trees alike: a few levels of every kind of node, some hidden.
	void build(STree& tree, u32 seed)
	{
		std::mt19937 numbers(seed);
		std::vector<BaseNode*> parents{tree.root.get()};
		for (int i = 0; i < 90; ++i)
		{
			BaseNode* parent = parents[numbers() % parents.size()];
			BaseNode* node = tree.make(kindFrom(numbers()), parent);
			if (numbers() % 6 == 0)
				node->setVisible(false);
			parents.push_back(node);
		}
	}

	CRefHolder<CAtlasTexture> cardImage;
	CRefHolder<CAtlasTexture> panelImage;
	CRefHolder<BitmapFont> mono;
};
} // namespace

// Whatever changes between passes or during one (by a hook), a kept pass gives what a plain walk
// gives: the same entries in the same order, the same hooks called, and every node it reaches with
// its absolute transformation and colour up to date. A second kept pass over a part of the tree, run
// now and then, must neither be misled by the first nor mislead it.
TEST_F(KeptEntries, PassesGiveWhatPlainWalksGive)
{
	ASSERT_TRUE(cardImage && panelImage && mono);
	for (u32 seed = 1; seed <= 40; ++seed)
	{
		STree kept(cardImage.get(), panelImage.get(), mono.get());
		STree plain(cardImage.get(), panelImage.get(), mono.get());
		build(kept, seed);
		build(plain, seed);
		CKeptEntries pass;
		CKeptEntries partPass;
		std::mt19937 numbers(seed * 7919);
		RenderList keptList;
		std::vector<std::string> changes;
		double keptSubtrees = 0.0;
		// Hooks given a change, whose change holds a node until it runs: one that never runs (its hook
		// hidden or taken off) would keep the node, and with it perhaps the hook, alive.
		std::vector<CRefHolder<CHookedNode>> armed;
		for (int step = 0; step < 60; ++step)
		{
			// Nodes a hook changes live until the lists are compared: one taken off after it added its
			// entries would leave them pointing at nothing.
			std::vector<CRefHolder<BaseNode>> held;
			// A few changes, none at all now and then: most subtrees then stay as they were.
			const u32 count = step % 4 == 3 ? 0 : 1 + numbers() % 3;
			for (u32 i = 0; i < count; ++i)
			{
				const std::vector<BaseNode*> keptNodes = kept.nodes();
				const std::vector<BaseNode*> plainNodes = plain.nodes();
				ASSERT_EQ(keptNodes.size(), plainNodes.size());
				if (keptNodes.empty())
					break;
				const SChange& change = CHANGES[numbers() % (sizeof(CHANGES) / sizeof(CHANGES[0]))];
				const u32 at = numbers() % keptNodes.size();
				const u32 other = numbers() % keptNodes.size();
				const u32 value = numbers();
				changes.push_back(std::string(change.name) + " (" + keptNodes[at]->getName().c_str() + ")");
				CRefHolder<BaseNode> keptNode(keptNodes[at]);
				CRefHolder<BaseNode> plainNode(plainNodes[at]);
				change.change(kept, keptNode.get(), keptNodes[other], value);
				change.change(plain, plainNode.get(), plainNodes[other], value);
			}
			// Now and then a hook changes a node during the pass.
			if (step % 5 == 1)
			{
				const std::vector<BaseNode*> keptNodes = kept.nodes();
				const std::vector<BaseNode*> plainNodes = plain.nodes();
				std::vector<u32> hooked;
				for (u32 i = 0; i < keptNodes.size(); ++i)
					if (dynamic_cast<CHookedNode*>(keptNodes[i]))
						hooked.push_back(i);
				if (!hooked.empty())
				{
					const u32 by = hooked[numbers() % hooked.size()];
					const SChange& change = HOOK_CHANGES[numbers() % (sizeof(HOOK_CHANGES) / sizeof(HOOK_CHANGES[0]))];
					const u32 at = numbers() % keptNodes.size();
					const u32 value = numbers();
					changes.push_back(
						std::string("during the pass, ") + change.name + " (" + keptNodes[at]->getName().c_str() + ")");
					STree* trees[] = {&kept, &plain};
					const std::vector<BaseNode*>* lists[] = {&keptNodes, &plainNodes};
					for (int t = 0; t < 2; ++t)
					{
						STree* tree = trees[t];
						CRefHolder<BaseNode> node((*lists[t])[at]);
						held.push_back(node);
						armed.emplace_back(dynamic_cast<CHookedNode*>((*lists[t])[by]));
						armed.back()->action = [tree, node, &change, value]
						{ change.change(*tree, node.get(), tree->root.get(), value); };
					}
				}
			}
			// Now and then another pass over a part of the tree comes first.
			if (step % 3 == 2)
			{
				const std::vector<BaseNode*> keptNodes = kept.nodes();
				const std::vector<BaseNode*> plainNodes = plain.nodes();
				if (!keptNodes.empty())
				{
					const u32 at = numbers() % keptNodes.size();
					RenderList partKept;
					RenderList partPlain;
					partPass.collect(keptNodes[at], partKept);
					plainNodes[at]->collectRenderables(partPlain);
					ASSERT_EQ(describe(partPlain), describe(partKept))
						<< "seed " << seed << ", step " << step << ", the part from "
						<< keptNodes[at]->getName().c_str();
				}
			}

			keptList.set_used(0);
			pass.collect(kept.root.get(), keptList);
			RenderList plainList;
			plain.root->collectRenderables(plainList);
			std::vector<std::string> keptValues;
			std::vector<std::string> plainValues;
			describeValues(kept.root.get(), keptValues);
			describeValues(plain.root.get(), plainValues);
			std::string history;
			for (const std::string& change : changes)
				history += "\n  " + change;
			ASSERT_EQ(describe(plainList), describe(keptList)) << "seed " << seed << ", step " << step << history;
			ASSERT_EQ(plainValues, keptValues) << "seed " << seed << ", step " << step << history;
			changes.clear();
			if (step == 59)
				keptSubtrees = pass.getKeptSubtrees();
		}
		for (const CRefHolder<CHookedNode>& hook : armed)
			hook->action = nullptr;
		// The passes must have kept something, or they test nothing.
		EXPECT_GT(keptSubtrees, 0.0) << "seed " << seed;
	}
}

// Without a pass, collection is the plain walk: a clipped group's children are collected into a list
// of their own by the group's render, and a list that is not the pass's is walked plainly even
// while a pass runs.
TEST_F(KeptEntries, OnlyThePasssOwnListIsKept)
{
	STree tree(cardImage.get(), panelImage.get(), mono.get());
	BaseNode* group = tree.make(KIND_GROUP, tree.root.get());
	BaseNode* sprite = tree.make(KIND_SPRITE, group);
	CKeptEntries pass;
	RenderList first;
	pass.collect(tree.root.get(), first);
	ASSERT_EQ(1u, first.size());
	EXPECT_EQ(sprite, first[0].node);

	RenderList list;
	RenderList other;
	pass.begin(list);
	sprite->setVisible(false);
	// Walked plainly: hidden now.
	tree.root->collectRenderables(other);
	EXPECT_EQ(0u, other.size());
	pass.collect(tree.root.get());
	pass.end();
	EXPECT_EQ(0u, list.size());
}

// A value that leaves the node's entries as they are (a move in the plane, a turn, a tint that
// keeps the alpha, or the value the node holds) is worked out by the next pass without entering the
// node or the nodes above it; a move in depth or a clear tint changes the entries, and the pass
// enters the nodes down to it.
TEST_F(KeptEntries, ValuesThatLeaveTheEntriesAloneAreWorkedOutWithoutAWalk)
{
	STree tree(cardImage.get(), panelImage.get(), mono.get());
	BaseNode* group = tree.make(KIND_GROUP, tree.root.get());
	group->setPosition(core::vector3df(100.f, 50.f, 0.f));
	BaseNode* sprite = tree.make(KIND_SPRITE, group);
	sprite->setRotation(core::vector3df(0.f, 0.f, 30.f));
	sprite->setScale(core::vector3df(2.f, 1.f, 1.f));
	sprite->setPivotPoint(core::vector2df(3.f, 4.f));
	sprite->setTintColor(video::SColor(200, 10, 20, 30));
	CKeptEntries pass;
	RenderList list;
	pass.collect(tree.root.get(), list);
	ASSERT_EQ(1u, list.size());
	const double entered = pass.getEnteredNodes();

	const std::function<void()> sameValues[] = {
		[sprite] { sprite->setPosition(core::vector3df(sprite->getPosition())); },
		[sprite] { sprite->setRotation(core::vector3df(0.f, 0.f, 30.f)); },
		[sprite] { sprite->setScale(core::vector3df(2.f, 1.f, 1.f)); },
		[sprite] { sprite->setPivotPoint(core::vector2df(3.f, 4.f)); },
		[sprite] { sprite->setTintColor(video::SColor(200, 10, 20, 30)); },
	};
	for (const std::function<void()>& set : sameValues)
		set();
	EXPECT_TRUE(sprite->isTransformationDirty());
	EXPECT_TRUE(sprite->isColorDirty());
	list.set_used(0);
	pass.collect(tree.root.get(), list);
	EXPECT_EQ(entered, pass.getEnteredNodes());
	EXPECT_FALSE(sprite->isTransformationDirty());
	EXPECT_FALSE(sprite->isColorDirty());

	sprite->setRotation(core::vector3df(-0.f, 0.f, 0.f));
	sprite->setScale(core::vector3df(1.f, 1.f, 1.f));
	sprite->setPivotPoint(core::vector2df(0.f, 0.f));
	sprite->setPosition(core::vector3df(7.f, 9.f, 0.f));
	sprite->setTintColor(video::SColor(200, 90, 80, 70));
	list.set_used(0);
	pass.collect(tree.root.get(), list);
	EXPECT_EQ(entered, pass.getEnteredNodes());
	ASSERT_EQ(1u, list.size());
	EXPECT_EQ(core::vector3df(107.f, 59.f, 0.f), sprite->getAbsoluteTransformation().getTranslation());
	EXPECT_EQ(video::SColor(200, 90, 80, 70), sprite->getAbsoluteColor());
	const SpriteNode* drawn = nodeCast<SpriteNode>(sprite);
	ASSERT_TRUE(drawn);
	EXPECT_EQ(video::SColor(200, 90, 80, 70), drawn->getQuad().Vertices[0].Color);

	// The parent moved: the child's values follow, still without a walk.
	group->setPosition(core::vector3df(10.f, 20.f, 0.f));
	list.set_used(0);
	pass.collect(tree.root.get(), list);
	EXPECT_EQ(entered, pass.getEnteredNodes());
	EXPECT_EQ(core::vector3df(17.f, 29.f, 0.f), sprite->getAbsoluteTransformation().getTranslation());

	// In depth: the entry's depth changes; the root, the group and the sprite are entered.
	sprite->setPosition(core::vector3df(7.f, 9.f, 2.f));
	list.set_used(0);
	pass.collect(tree.root.get(), list);
	EXPECT_EQ(entered + 3.0, pass.getEnteredNodes());
	ASSERT_EQ(1u, list.size());
	EXPECT_EQ(2.f, list[0].depth);

	// Clear: the sprite adds no entry.
	sprite->setTintColor(video::SColor(0, 90, 80, 70));
	list.set_used(0);
	pass.collect(tree.root.get(), list);
	EXPECT_EQ(0u, list.size());
}

// A node taken from one parent to another, both collected in the last pass, is not drawn from the
// place it had under the old one: the new parent's entries at that place are others'.
TEST_F(KeptEntries, AMovedNodesOldPlaceIsNotTakenUnderItsNewParent)
{
	STree tree(cardImage.get(), panelImage.get(), mono.get());
	BaseNode* left = tree.make(KIND_GROUP, tree.root.get());
	BaseNode* right = tree.make(KIND_GROUP, tree.root.get());
	tree.make(KIND_SPRITE, left);
	BaseNode* moved = tree.make(KIND_SPRITE, right);
	tree.make(KIND_SPRITE, moved);
	CKeptEntries pass;
	RenderList list;
	pass.collect(tree.root.get(), list);
	ASSERT_EQ(3u, list.size());

	tree.root->insertChild(moved, nullptr);
	list.set_used(0);
	pass.collect(tree.root.get(), list);
	RenderList plain;
	tree.root->collectRenderables(plain);
	EXPECT_EQ(describe(plain), describe(list));
	EXPECT_EQ((std::vector<std::string>{"n3 at 0.000000 key " + std::to_string(list[0].key),
				  "n4 at 0.000000 key " + std::to_string(list[1].key),
				  "n2 at 0.000000 key " + std::to_string(list[2].key)}),
		describe(list));
}

// A node a hook takes off while the pass collects, after it added its entry, stays alive until the
// pass begins again: the list it was drawn from is drawn after the pass.
TEST_F(KeptEntries, ANodeTakenOffByAHookLivesUntilItsEntriesAreDrawn)
{
	STree tree(cardImage.get(), panelImage.get(), mono.get());
	CCountedSprite* sprite = new CCountedSprite(tree.root.get());
	sprite->setAtlasTexture(cardImage.get());
	sprite->drop();
	CHookedNode* hook = new CHookedNode(tree.root.get());
	hook->drop();
	BaseNode* root = tree.root.get();
	hook->action = [root, sprite] { root->removeChild(sprite); };
	CKeptEntries pass;
	RenderList list;
	pass.collect(root, list);
	ASSERT_EQ(1u, list.size());
	EXPECT_EQ(sprite, list[0].node);
	EXPECT_EQ(1, CCountedSprite::alive);
	EXPECT_EQ(nullptr, sprite->getParent());

	list.set_used(0);
	pass.collect(root, list);
	EXPECT_EQ(0u, list.size());
	EXPECT_EQ(0, CCountedSprite::alive);
}

// A node given another's values takes its absolute values from its own parent, even when every value
// it is given is one it already held.
TEST_F(KeptEntries, ValuesTakenFromAnotherNodeAreWorkedOutUnderTheNodesOwnParent)
{
	STree tree(cardImage.get(), panelImage.get(), mono.get());
	BaseNode* left = tree.make(KIND_GROUP, tree.root.get());
	BaseNode* right = tree.make(KIND_GROUP, tree.root.get());
	left->setPosition(core::vector3df(100.f, 0.f, 0.f));
	right->setPosition(core::vector3df(0.f, 200.f, 0.f));
	BaseNode* source = tree.make(KIND_SPRITE, left);
	BaseNode* copy = tree.make(KIND_SPRITE, right);
	for (BaseNode* node : {source, copy})
		node->setPosition(core::vector3df(10.f, 20.f, 0.f));
	CKeptEntries pass;
	RenderList list;
	pass.collect(tree.root.get(), list);
	ASSERT_EQ(110.f, source->getAbsoluteTransformation().getTranslation().X);

	copy->copyFrom(source, nullptr);
	list.set_used(0);
	pass.collect(tree.root.get(), list);
	EXPECT_EQ(core::vector3df(10.f, 220.f, 0.f), copy->getAbsoluteTransformation().getTranslation());
}

// A sprite stretched over its bounds, given new bounds and its transformation marked for update
// (as a progress bar lays its knob out: the bounds grow, the position stays), is drawn over its new
// bounds after the next pass.
TEST_F(KeptEntries, AStretchedSpritesQuadFollowsItsBounds)
{
	STree tree(cardImage.get(), panelImage.get(), mono.get());
	BaseNode* group = tree.make(KIND_GROUP, tree.root.get());
	SpriteNode* knob = nodeCast<SpriteNode>(tree.make(KIND_SPRITE, group));
	ASSERT_TRUE(knob);
	knob->setImageStretchX(1);
	knob->setBounds(core::vector3df(40.f, 10.f, 0.f));
	CKeptEntries pass;
	RenderList list;
	pass.collect(tree.root.get(), list);
	const f32 left = knob->getQuad().Vertices[0].Pos.X;
	f32 right = left;
	for (u32 i = 0; i < 4; ++i)
		right = std::max(right, knob->getQuad().Vertices[i].Pos.X);
	ASSERT_EQ(40.f, right - left);

	knob->setBounds(core::vector3df(90.f, 10.f, 0.f));
	knob->setPosition(core::vector3df(knob->getPosition()));
	list.set_used(0);
	pass.collect(tree.root.get(), list);
	right = left;
	for (u32 i = 0; i < 4; ++i)
		right = std::max(right, knob->getQuad().Vertices[i].Pos.X);
	EXPECT_EQ(90.f, right - left);
}

// A node with a collected hook that joins a settled tree between passes gets its hook called by the
// next pass, whichever way it came: made under its parent, cloned from a hidden template as a child,
// built apart with the hook further down and then added, or added to a hidden group then shown.
TEST_F(KeptEntries, AHookThatJoinsASettledTreeIsCalledByTheNextPass)
{
	struct SCase
	{
		const char* name;
		// Puts a hooked node under the group and returns it.
		std::function<CHookedNode*(BaseNode* group, const CHookedNode* hiddenTemplate)> add;
	};
	const SCase cases[] = {
		{"made under its parent",
			[](BaseNode* group, const CHookedNode*)
			{
				CHookedNode* hook = new CHookedNode(group);
				hook->drop();
				return hook;
			}},
		{"cloned from a hidden template",
			[](BaseNode* group, const CHookedNode* hiddenTemplate)
			{
				CHookedNode* hook = dynamic_cast<CHookedNode*>(hiddenTemplate->clone(group, nullptr));
				hook->setVisible(true);
				return hook;
			}},
		{"built apart, below a plain node",
			[](BaseNode* group, const CHookedNode*)
			{
				const CRefHolder<BaseNode> holder = adoptRef(new BaseNode(ContentReference(), nullptr, nullptr));
				CHookedNode* hook = new CHookedNode(holder.get());
				hook->drop();
				group->addChild(holder.get());
				return hook;
			}},
		{"added to a hidden group, then shown",
			[](BaseNode* group, const CHookedNode*)
			{
				BaseNode* hidden = new BaseNode(ContentReference(), group, nullptr);
				hidden->drop();
				hidden->setVisible(false);
				CHookedNode* hook = new CHookedNode(hidden);
				hook->drop();
				hidden->setVisible(true);
				return hook;
			}},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		STree tree(cardImage.get(), panelImage.get(), mono.get());
		build(tree, 5);
		CRefHolder<CHookedNode> hiddenTemplate = adoptRef(new CHookedNode(nullptr));
		hiddenTemplate->setVisible(false);
		// A group deep in the tree, under nodes that show.
		BaseNode* group = tree.root.get();
		while (!group->getChildren().empty() && group->getChildren()[0]->isVisible())
			group = group->getChildren()[0];
		CKeptEntries pass;
		RenderList list;
		for (int i = 0; i < 4; ++i)
		{
			list.set_used(0);
			pass.collect(tree.root.get(), list);
		}
		ASSERT_GT(pass.getKeptSubtrees(), 0.0);
		CHookedNode* hook = test.add(group, hiddenTemplate.get());
		ASSERT_NE(nullptr, hook);
		list.set_used(0);
		pass.collect(tree.root.get(), list);
		EXPECT_EQ(1, hook->calls);
		list.set_used(0);
		pass.collect(tree.root.get(), list);
		EXPECT_EQ(2, hook->calls);
	}
}
