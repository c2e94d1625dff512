#include "core/CKeptEntries.h"

#include "core/BaseNode.h"

#include <atomic>
#include <cstring>

namespace fw
{
namespace
{
// Pass numbers are shared by every object, so that a place one object kept is never taken for
// another's.
std::atomic<u32> g_lastPassNumber{0};
} // namespace

thread_local CKeptEntries* CKeptEntries::s_active = nullptr;

CKeptEntries::~CKeptEntries()
{
	dropHeld();
}

bool CKeptEntries::holdWhileCollecting(BaseNode* node)
{
	CKeptEntries* outermost = s_active;
	if (!outermost)
		return false;
	while (outermost->m_outer)
		outermost = outermost->m_outer;
	outermost->m_held.push_back(node);
	return true;
}

void CKeptEntries::dropHeld()
{
	// Taken out first: a destruction may give up more nodes, held by a pass that runs then.
	std::vector<BaseNode*> held;
	held.swap(m_held);
	for (BaseNode* node : held)
		node->drop();
}

void CKeptEntries::begin(RenderList& list)
{
	dropHeld();
	// Values set since the last pass are worked out first: what they change of the entries (depths,
	// clear nodes) marks the nodes for this pass's walk.
	if (!s_active)
		BaseNode::refreshListedNodes();
	m_outer = s_active;
	s_active = this;
	m_list = &list;
	m_listStart = list.size();
	m_pass = ++g_lastPassNumber;
	// 0 stands for no pass.
	if (m_pass == 0)
		m_pass = ++g_lastPassNumber;
	m_roots = SFrame{nullptr, m_listStart, 0, m_lastPass, true};
	m_rootNodes.clear();
	m_frame = &m_roots;
}

void CKeptEntries::collect(BaseNode* root)
{
	if (!root || !m_list)
		return;
	m_rootNodes.push_back(root);
	root->collectRenderables(*m_list);
}

void CKeptEntries::end()
{
	if (!m_list)
		return;
	const u32 count = m_list->size() - m_listStart;
	m_previous.set_used(count);
	if (count)
		std::memcpy(m_previous.pointer(), m_list->const_pointer() + m_listStart, count * sizeof(SRenderEntry));
	m_lastPass = m_pass;
	m_lastRoots.swap(m_rootNodes);
	s_active = m_outer;
	m_outer = nullptr;
	m_list = nullptr;
	m_frame = nullptr;
}

void CKeptEntries::keepPlace(BaseNode* node, const SFrame& parent, u32 begin, u32 count) const
{
	// Under a node other than its parent the place would be taken for one under the parent.
	if (parent.node && parent.node != node->m_parent)
		return;
	const u32 offset = begin - parent.begin;
	// Twice in one pass: which place the next pass would find is not known.
	const bool known = node->m_keptPass != m_pass && offset <= 0xFFFF && count <= 0xFFFF;
	node->m_keptPass = known ? m_pass : 0;
	node->m_keptOffset = static_cast<u16>(offset);
	node->m_keptCount = static_cast<u16>(count);
}
} // namespace fw
