/*
 * Keeps the generators in one static array, reseeded together.
 */
#include "Runtime/Utilities/EngineRandom.h"

namespace
{
Xorshift128 s_Generators[kEngineRandomGeneratorCount];
}

Xorshift128& GetEngineRandomGenerator(int index)
{
    // An index out of range, such as -1 or 5, shares generator 0.
    if (index < 0 || index >= kEngineRandomGeneratorCount)
        index = 0;
    return s_Generators[index];
}

void ReseedEngineRandomGenerators()
{
    for (int i = 0; i < kEngineRandomGeneratorCount; ++i)
        s_Generators[i].SetSeed(uint32_t(i + 1));
}
