// The program's entry.

#include "app/GameProgram.h"

int main()
{
	return runGameProgram(nullptr);
}
