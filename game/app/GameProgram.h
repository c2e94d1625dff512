#pragma once

class GGame;

// The program: one instance per user, the game object, its main loop; status 0 when the game ran
// and was closed, 1 when it could not start or its loop failed. afterInit, when given, runs once
// the game has started, before its main loop (a test build adds its own receivers there).
int runGameProgram(void (*afterInit)(GGame& game));
