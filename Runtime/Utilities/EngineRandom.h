// The engine's own random generators: generator 0 serves the shared maths
// helpers, 1 to 4 the legacy particle code. They are apart from the
// scripts' generator (DovedArizez.Random), so that reseeding them after a
// level load makes the engine's effects repeat without touching what
// scripts draw. Main thread only.
#pragma once

#include "Runtime/Utilities/Xorshift128.h"

enum { kEngineRandomGeneratorCount = 5 };

Xorshift128& GetEngineRandomGenerator(int index);
// Seeds generator i with i + 1 (after each level that replaced the scene).
void ReseedEngineRandomGenerators();
