// Table rows for single-instruction tests: code at TestCore::kCodeBase, a
// set-up on a cleared supervisor state, the checks, and the cycles the
// instruction must take (-1: not checked).
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Assets/Cabinets/Code/M68000/M68000TestCore.h"

struct InstructionCase
{
    const char* name;
    std::vector<uint16_t> code;
    std::function<void(TestCore&)> setup;
    std::function<void(TestCore&)> check;
    int cycles = -1;
};

// XNZVC of the composed status word.
inline int Ccr(TestCore& c) { return c.ComposeSr() & 0x1F; }
enum : int
{
    kC = 1,
    kV = 2,
    kZ = 4,
    kN = 8,
    kX = 16,
};

inline void RunCases(const std::vector<InstructionCase>& cases)
{
    TestCore c;
    for (const InstructionCase& k : cases)
    {
        SCOPED_TRACE(k.name);
        c.Fresh();
        if (k.setup)
            k.setup(c);
        uint32_t a = TestCore::kCodeBase;
        for (uint16_t w : k.code)
        {
            c.Put(a, {w});
            a += 2;
        }
        c.pc = TestCore::kCodeBase;
        int used = c.StepAtPc();
        if (k.cycles >= 0)
        {
            EXPECT_EQ(used, k.cycles) << "cycles";
        }
        k.check(c);
    }
}
