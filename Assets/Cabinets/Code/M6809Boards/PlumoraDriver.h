// PlumoraDriver: the Plumora title on its 6809 board with the nibble blitter
// (see BitmapBoardDriver for the order of use and the frame).
#pragma once

#include "Assets/Cabinets/Code/M6809Boards/BitmapBoardDriver.h"
#include "Assets/Cabinets/Code/M6809Boards/PlumoraBoard.h"

#include <cstdint>

class TitleUploadBuffer;

class PlumoraDriver : public BitmapBoardDriver<PlumoraBoard>
{
public:
    static constexpr uint16_t kIdleLoop = 0xE07C;
    static constexpr int kHighScoreBytes = 260;

    // Copies the image to the start of the ROM overlay, at most 0x9000 bytes;
    // refused as InitializeBaseRom refuses.
    int InitializeBankRom(const uint8_t* data, int length);
    // Steps the processor until it reaches the idle loop (at most
    // kSkipStartupStepLimit instructions), then sets the CMOS bytes 48-207 to
    // the pairs 0xF0, 0xFA. 1 when the idle loop was reached, else 0; 0 and
    // nothing done without a processor.
    int SkipStartup();
    // Slot 0 or 1: the coin bit for 10 frames; other slots do nothing.
    void AddCoin(int slot);
    // Player 0 or 1: that player's start bits for one frame.
    void PressStart(int player);
    // The 260-byte exchange block: pairs of CMOS nibbles, one byte a pair.
    void GetHighScoreTable(uint8_t* table) const;
    void SetHighScoreTable(const uint8_t* table);
    // Upload rows 1-239 from frame lines 9-247, all 308 columns, where they
    // overlap the texture and the buffer; row 0 is left as it is.
    void Render(TitleUploadBuffer& buffer, uint32_t texture, int width, int height);

    // The first CMOS byte of the nibble pair exchange byte `index` (0-259)
    // packs.
    static int HighScorePair(int index);

private:
    void RenderLine(int line) override;
};
