#pragma once

namespace fw
{
class CNodeFactory;
}

// Registers the gameplay library's scenes (the gameplay screen and the panels that open over it)
// with the factory by their class names. The game's class registry calls it.
void registerGameplayNodeClasses(fw::CNodeFactory& factory);
