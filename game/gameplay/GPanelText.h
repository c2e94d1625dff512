#pragma once

#include "core/CoreTypes.h"
#include "core/SServices.h"

namespace fw
{
class CProfile;
class TextNode;
} // namespace fw

// What the level's panels write into their text nodes: dictionary formats of one argument, the
// player's name shown as typed, and the active player, who may be missing.

// The key's text with its "#p" replaced by the argument; the argument alone without a dictionary.
fw::core::stringw formatText(const fw::SServices& services, const fw::c8* key, const fw::core::stringw& argument);
// "- " and the format: the lines of the goals and the results.
fw::core::stringw formatLine(const fw::SServices& services, const fw::c8* key, const fw::core::stringw& argument);
// The active player; null when nobody plays (or without a profile manager).
fw::CProfile* activePlayer(const fw::SServices& services);
// The active player's name as a text node shows it literally (each "%" doubled); empty when nobody
// plays.
fw::core::stringw activePlayerNameText(const fw::SServices& services);
// Sets the node's text when there is a node.
void setNodeText(fw::TextNode* node, const fw::core::stringw& text);
