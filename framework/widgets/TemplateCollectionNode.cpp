/*
 * Looks templates up by name id and stamps copies of them onto other nodes. The map is filled from
 * the children by onInit or singly by addTemplate, and holds one reference per entry, which the
 * destructor gives back.
 */
#include "widgets/TemplateCollectionNode.h"

#include "core/CLogger.h"

namespace fw
{
TemplateCollectionNode::TemplateCollectionNode(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	BaseNode(reference, parent, sceneManager)
{
}

TemplateCollectionNode::~TemplateCollectionNode()
{
	std::map<s32, BaseNode*> templates;
	// Swapped out first, so that code run by a drop finds an empty map and not released nodes.
	templates.swap(m_templates);
	for (auto& entry : templates)
		entry.second->drop();
}

void TemplateCollectionNode::onInit()
{
	const core::array<BaseNode*>& children = getChildren();
	for (u32 i = 0; i < children.size(); ++i)
	{
		// The reference is taken only when the entry is new, to match the single drop in the
		// destructor.
		if (m_templates.emplace(children[i]->getNameId(), children[i]).second)
			children[i]->grab();
		else
			// Said aloud: the later one, often the one meant, would otherwise be ignored unseen.
			logFormat(LOG_WARNING,
				"TemplateCollectionNode \"%s\": the template \"%s\" is named twice; the first is kept",
				getName().c_str(), children[i]->getName().c_str());
	}
}

BaseNode* TemplateCollectionNode::getTemplate(s32 nameId) const
{
	const auto found = m_templates.find(nameId);
	return found == m_templates.end() ? nullptr : found->second;
}

bool TemplateCollectionNode::applyTemplate(s32 nameId, BaseNode* target) const
{
	if (!target)
		return false;
	const CRefHolder<BaseNode> held(target);
	// Held: leaving a state may set off handlers that change the children.
	core::array<BaseNode*> children(target->getChildren());
	for (u32 i = 0; i < children.size(); ++i)
		children[i]->grab();
	// States end on the children before the target's own, and all before the children are removed.
	for (u32 i = 0; i < children.size(); ++i)
		children[i]->stopAllStates(false);
	for (u32 i = 0; i < children.size(); ++i)
		children[i]->drop();
	target->stopAllStates(false);
	target->removeAllChildren();
	target->clearStates();
	if (nameId == -1)
		return true;
	const BaseNode* templateNode = getTemplate(nameId);
	if (!templateNode)
		return false;
	templateNode->copyChildrenAndStatesTo(target);
	return true;
}

bool TemplateCollectionNode::addTemplate(BaseNode* node)
{
	// Null is tested first because the name is read from the node.
	if (!node || !m_templates.emplace(node->getNameId(), node).second)
		return false;
	node->grab();
	return true;
}
} // namespace fw
