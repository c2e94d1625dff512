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

void CKeptEntries::begin(RenderList& list)
{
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
} // namespace fw
