/*
 * Keeps one unowned global game pointer, replaced without deleting the old.
 */
#include "gameplay/IGGame.h"

namespace
{
IGGame* s_game = nullptr;
}

IGGame* currentGame()
{
	return s_game;
}

void setCurrentGame(IGGame* game)
{
	s_game = game;
}
