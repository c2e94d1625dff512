/*
 * Builds the texts the level's panels show and passes them to their nodes, coping with a missing
 * dictionary, profile manager, player or node.
 */
#include "gameplay/GPanelText.h"

#include "platform/CDictionary.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "widgets/TextNode.h"

using namespace fw;

core::stringw formatText(const SServices& services, const c8* key, const core::stringw& argument)
{
	if (!services.dictionary)
		return argument;
	return services.dictionary->format(key, argument, L"", L"", L"");
}

core::stringw formatLine(const SServices& services, const c8* key, const core::stringw& argument)
{
	return core::stringw(L"- ") + formatText(services, key, argument);
}

CProfile* activePlayer(const SServices& services)
{
	return services.profiles ? services.profiles->getActiveProfile() : nullptr;
}

core::stringw activePlayerNameText(const SServices& services)
{
	const CProfile* player = activePlayer(services);
	if (!player)
		return core::stringw();
	const core::stringw& name = player->getName();
	core::stringw literal;
	// The reserved size is only a start, as each percent sign adds one more character: Al%1 has
	// four and becomes Al%%1 with five.
	literal.reserve(name.size());
	for (u32 i = 0; i < name.size(); ++i)
	{
		literal.append(name[i]);
		if (name[i] == L'%')
			literal.append(L'%');
	}
	return literal;
}

void setNodeText(TextNode* node, const core::stringw& text)
{
	if (node)
		node->setText(text);
}
