// OrbalonDriver: the Orbalon title on its 6809 board (see BitmapBoardDriver
// for the order of use and the frame).
#pragma once

#include "Assets/Cabinets/Code/M6809Boards/BitmapBoardDriver.h"
#include "Assets/Cabinets/Code/M6809Boards/OrbalonBoard.h"

#include <cstdint>

class TitleUploadBuffer;

class OrbalonDriver : public BitmapBoardDriver<OrbalonBoard>
{
public:
    static constexpr uint16_t kIdleLoop = 0xD76C;
    static constexpr int kSkipStartupFrames = 500;
    static constexpr int kHighScoreBytes = 96;
    static constexpr int kHighScoreCmos = 29;
    static constexpr uint16_t kHighScoreRam = 0xB260;

    // Draws one line of the palette frame, then clears the RAM bytes the
    // board clears after a line.
    void RenderLine(int line) override;

    // Copies the image to the start of the bank store, at most 0x10000 bytes;
    // refused as InitializeBaseRom refuses.
    int InitializeBankRom(const uint8_t* data, int length);
    // Steps the processor until it reaches the idle loop (at most
    // kSkipStartupStepLimit instructions), patches the bank store and runs
    // 500 frames. 1 when the idle loop was reached, else 0; 0 and nothing done
    // without a processor.
    int SkipStartup();
    void AddCoin(int slot);
    void PressStart(int player);
    // CMOS bytes 29-124 as stored.
    void GetHighScoreTable(uint8_t* table) const;
    // Into CMOS bytes 29-124, then the RAM copy of the table is reset.
    void SetHighScoreTable(const uint8_t* table);
    // Upload rows 0-239 from frame lines 8-247, columns 0-299, where they
    // overlap the texture and the buffer.
    void Render(TitleUploadBuffer& buffer, uint32_t texture, int width, int height);
};
