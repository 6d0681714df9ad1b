// Table rows for single-instruction cases: code placed at 0x1000, a set-up,
// the cycles the instruction must charge, and the checks. A row with a budget
// runs through Z80Execute instead of StepInstruction (repeats need one): the
// instruction is followed by OUT (0xFE),A, whose recorded counter gives its
// cost, and a jump to itself.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Assets/Cabinets/Code/Common/RunList.h"
#include "tests/Assets/Cabinets/Code/Z80/Z80TestBoard.h"

struct InstructionRow
{
    const char* what;
    std::vector<uint8_t> code;
    std::function<void(Z80TestBoard&)> setup;
    int cycles;
    std::function<void(Z80TestBoard&)> check;
    int32_t budget = 0;
};

inline void RunRows(const std::vector<InstructionRow>& rows)
{
    for (const InstructionRow& r : rows)
    {
        SCOPED_TRACE(r.what);
        Z80TestBoard board;
        ASSERT_TRUE(board.ready);
        board.SP = 0x8000;
        std::vector<uint8_t> code = r.code;
        if (r.budget > 0)
            code.insert(code.end(), {0xD3, 0xFE, 0x18, 0xFE});
        board.Load(0x1000, code);
        if (r.setup)
            r.setup(board);
        board.calls.Clear();
        if (r.budget == 0)
            EXPECT_EQ(board.StepInstruction(), r.cycles);
        else
        {
            board.Z80Execute(RunList{r.budget, 0, 0});
            auto& calls = board.calls.calls;
            auto marker = std::find_if(calls.begin(), calls.end(),
                                       [](const Call& c) { return c.kind == "portOut" && c.address == 0xFE; });
            ASSERT_NE(marker, calls.end()) << "the instruction did not finish within the budget";
            EXPECT_EQ(r.budget - marker->cycles, r.cycles);
            calls.erase(marker, calls.end());
        }
        if (r.check)
            r.check(board);
    }
}
