// StakewellDriver: board type 0 with title setting 0, a 512 x 400 frame.
//
// Before the core is built the program copy is patched (text runs blanked, a
// code block replaced, the built-in high-score table emptied); its table of 20
// high scores lives both in CMOS bank 2 and, for the next InitializeCPU, in
// the program copy at 0x33E02.
#pragma once

#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardDriver.h"

class StakewellDriver : public TmsBoardDriver
{
public:
    static constexpr int kRecords = 20;
    static constexpr uint32_t kRomTable = 0x33E02;
    static constexpr uint32_t kRomBlankTable = 0x33EA2;

    StakewellDriver();
    void SetHighScoreTable(const uint8_t* table) override;

protected:
    void PatchBeforeCore() override;
};
