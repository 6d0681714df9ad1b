// TromplexDriver: the Tromplex board.
//
// Memory: program ROM 0x0000-0xDFFF, RAM 0xE000-0xFFFF (its initial contents
// come with the program image); 0xE61D sound code, 0xE638-0xE64C high scores,
// 0xE800 sprite list, 0xEC00-0xEFFF palette RAM, 0xF000 tile map. The tile map
// entries have their colour-bank bits inverted (tile xor 0x3000) and the tile
// ROM is stored complemented.
//
// Ports: reads 0, 1, 2 and 4 give input bytes 0-3 inverted, others 0xFF;
// writes to 6 trigger a sound, to 0xF0-0xF3 program the counter/timer.
//
// Sounds: a port-6 write with bit 5 set reports the code byte at 0xE61D,
// (16, code) or (3, 0) for code 0, once per change of code; with bit 5 clear
// every write reports (16, 0).
#pragma once

#include "Assets/Cabinets/Code/Z80Boards/TileBoardDriver.h"

class TromplexDriver : public TileBoardDriver
{
public:
    static constexpr int kTileBytes = 0x8000;
    static constexpr int kSpriteBytes = 0x40000;
    static constexpr int kProgramBytes = 0x10000;
    static constexpr uint16_t kSoundCode = 0xE61D;
    static constexpr uint16_t kHighScores = 0xE638;
    static constexpr int kHighScoreBytes = 21;

    int Initialize() override;
    // Every value becomes the input word; the port is not used.
    void UpdateControls(int port, uint32_t bits) override;

    uint8_t PortIn(uint8_t port) override;
    void PortOut(uint8_t port, uint8_t value) override;
    void MemoryWrite(uint16_t address, uint8_t value) override;

    // Loaders: 1, or 0 (and nothing changed) for null data, a length other
    // than the image's, or a board that is not set up.
    int InitTiles(const uint8_t* data, int length);
    int InitSprites(const uint8_t* data, int length);
    int InitProgram(const uint8_t* data, int length);

    void SkipStartup();
    void AddCoin(int slot);
    void PressStart(int player);
    void GetHighScoreTable(uint8_t* table) const;
    void SetHighScoreTable(const uint8_t* table);

    int32_t lastSoundCode = -1;
};
