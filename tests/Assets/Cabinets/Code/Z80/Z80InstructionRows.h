// Table rows for single-instruction cases: code placed at 0x1000, a set-up,
// the cycles StepInstruction must charge, and the checks.
#pragma once

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Z80TestBoard.h"

struct InstructionRow
{
    const char* what;
    std::vector<uint8_t> code;
    std::function<void(Z80TestBoard&)> setup;
    int cycles;
    std::function<void(Z80TestBoard&)> check;
};

inline void RunRows(const std::vector<InstructionRow>& rows)
{
    for (const InstructionRow& r : rows)
    {
        SCOPED_TRACE(r.what);
        Z80TestBoard board;
        ASSERT_TRUE(board.ready);
        board.SP = 0x8000;
        board.Load(0x1000, r.code);
        if (r.setup)
            r.setup(board);
        board.calls.Clear();
        EXPECT_EQ(board.StepInstruction(), r.cycles);
        if (r.check)
            r.check(board);
    }
}
