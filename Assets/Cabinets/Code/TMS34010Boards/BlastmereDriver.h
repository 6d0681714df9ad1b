// BlastmereDriver: board type 1 with title setting 1, a 400 x 256 frame.
//
// The image ROM is 12 chunks of 0x40000 bytes that the core turns into 6-bit
// pixels. After the core is built, text runs of the program inside the core
// and two areas of the converted image are patched. Its 10 high scores live
// in CMOS bank 2; setting them also blanks bank 0's records, which stays
// selected.
#pragma once

#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardDriver.h"

class BlastmereDriver : public TmsBoardDriver
{
public:
    static constexpr int kRecords = 10;
    static constexpr uint32_t kImageBytes = 0x300000;

    BlastmereDriver();
    void SetHighScoreTable(const uint8_t* table) override;

protected:
    void PatchAfterCore() override;
    // Picture rows 0, 1 and 255 are black.
    int FirstShownRow() const override { return 2; }
    int EndShownRow() const override { return 255; }
};
