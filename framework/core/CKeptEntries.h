#pragma once

#include "core/SRenderEntry.h"

#include <algorithm>
#include <vector>

namespace fw
{
class BaseNode;

// Collection passes that keep what they collected for the next: a subtree in which nothing changed
// since this object's last pass adds the entries it added then, without being entered. The entries
// come as a plain walk (collectRenderables) gives them, in the same order. The nodes tell what
// changed: every change that would make a walk add other entries, or leave a value stale that the
// walk refreshes, marks the node and its ancestors, and a pass clears the marks of the nodes it
// enters. Subtrees of nodes whose class does not keep its entries, or with a collected hook, are
// entered every pass. Each drawing pass of the same roots should use one object of its own.
class CKeptEntries
{
public:
	CKeptEntries() = default;
	// Drops the nodes it still holds.
	~CKeptEntries();
	CKeptEntries(const CKeptEntries&) = delete;
	CKeptEntries& operator=(const CKeptEntries&) = delete;

	// Starts a pass that adds to the list: collectRenderables calls into it, from collect or from the
	// nodes, keep entries until end. Passes of other objects may run inside one (a clipped group's
	// list is not the pass's list and is walked plainly).
	void begin(RenderList& list);
	// Adds the root's entries, within the pass.
	void collect(BaseNode* root);
	// Ends the pass, keeping what it added for the next.
	void end();
	// A pass over one root.
	void collect(BaseNode* root, RenderList& list)
	{
		begin(list);
		collect(root);
		end();
	}

	// Counted over every pass: the nodes entered (visible ones and hidden ones with a hook), the
	// subtrees kept whole and the entries these added.
	double getEnteredNodes() const { return m_enteredNodes; }
	double getKeptSubtrees() const { return m_keptSubtrees; }
	double getKeptEntries() const { return m_keptEntries; }

	// Takes over a reference given up while a pass collects on this thread (a node taken off by a
	// hook, which may have added entries already): the outermost pass holds it until it begins
	// again, past the drawing of its list. False, taking nothing, when no pass collects.
	static bool holdWhileCollecting(BaseNode* node);

private:
	friend class BaseNode;

	// The node whose children are being collected, as the pass sees it.
	struct SFrame
	{
		// Its node; null for the pass's roots.
		const BaseNode* node;
		// Its first entry in this pass's list, and in the last pass's (when childPass is not 0).
		u32 begin;
		u32 previousBegin;
		// The pass its children's places must come from to be kept; 0 when none can be.
		u32 childPass;
		// Every node entered under it keeps its entries and has no hook: the node's mark may go.
		bool keeps;
	};

	// The pass collecting into the list, if one runs.
	static CKeptEntries* activeFor(const RenderList& list)
	{
		CKeptEntries* pass = s_active;
		return pass && pass->m_list == &list ? pass : nullptr;
	}

	// Whether the node was one of the last pass's roots: a place kept in that pass under another node
	// is not a root's.
	bool wasRoot(const BaseNode* node) const
	{
		return std::find(m_lastRoots.begin(), m_lastRoots.end(), node) != m_lastRoots.end();
	}
	// Keeps where the node's subtree put its entries, under the parent.
	void keepPlace(BaseNode* node, const SFrame& parent, u32 begin, u32 count) const;
	void dropHeld();

	static thread_local CKeptEntries* s_active;

	// The last pass's entries, from its list's start.
	RenderList m_previous;
	RenderList* m_list = nullptr;
	u32 m_listStart = 0;
	// This pass's number (numbers are shared by all objects) and the last one's; 0: none.
	u32 m_pass = 0;
	u32 m_lastPass = 0;
	SFrame m_roots = {nullptr, 0, 0, 0, true};
	// The roots collected in this pass and in the last.
	std::vector<const BaseNode*> m_rootNodes;
	std::vector<const BaseNode*> m_lastRoots;
	SFrame* m_frame = nullptr;
	CKeptEntries* m_outer = nullptr;
	// References given up while this pass collected, one each.
	std::vector<BaseNode*> m_held;
	double m_enteredNodes = 0.0;
	double m_keptSubtrees = 0.0;
	double m_keptEntries = 0.0;
};
} // namespace fw
