// FrothbarDriver: the Frothbar board, the Tromplex board with these changes.
//
// Memory: program ROM 0x0000-0xDFFF (the image is 0xE000 bytes), high scores
// 0xE014-0xE04F (10 records: 3 initials, 3 BCD score bytes), sprite list
// 0xE800, tile map 0xF000, palette RAM 0xF800-0xFFFF. No tile inversion.
//
// Ports: reads 0 and 1 give input bytes 0 and 1 inverted, 2 gives 0xFF, 3
// gives 0xFB, 7 the last byte written to the sound mailbox (then 0), 28-31
// the last byte written there; writes to 28-31 are sound commands, to
// 0xF0-0xF3 the counter/timer.
//
// Sounds: a command v to port 29-31 plays on channel slot p - 29, with kind 3;
// the loop commands (46, 34, 35, 36, 11, 12) play with kind 4 on slot 3;
// command 2 stops the loop of slot 3 (10, its code); other commands below 7 do
// nothing. A slot that held a sound of 7 or more stops it (10, old code)
// before it takes the new one.
#pragma once

#include "Assets/Cabinets/Code/Z80Boards/TileBoardDriver.h"

class FrothbarDriver : public TileBoardDriver
{
public:
    static constexpr int kTileBytes = 0x8000;
    static constexpr int kSpriteBytes = 0x20000;
    static constexpr int kProgramBytes = 0xE000;
    static constexpr uint16_t kHighScores = 0xE014;
    static constexpr int kHighScoreRecords = 10;
    // The exchange array: per record the score as a little-endian int32, then
    // the 3 initials.
    static constexpr int kHighScoreTableBytes = kHighScoreRecords * 7;

    int Initialize() override;
    // The input word takes the value, but its coin bit (bit 0) is set only on
    // the rising edge of the value's bit 0.
    void UpdateControls(int port, uint32_t bits) override;

    uint8_t PortIn(uint8_t port) override;
    void PortOut(uint8_t port, uint8_t value) override;
    void MemoryWrite(uint16_t address, uint8_t value) override;

    int InitTiles(const uint8_t* data, int length);
    int InitSprites(const uint8_t* data, int length);
    int InitProgram(const uint8_t* data, int length);

    void SkipStartup();
    void AddCoin(int slot);
    void PressStart(int player);
    void GetHighScoreTable(uint8_t* table) const;
    void SetHighScoreTable(const uint8_t* table);

    uint32_t previousInput = 0;
    uint8_t mailbox[4] = {};   // ports 28-31
    uint8_t lastMailbox = 0;   // read back once through port 7
    int32_t slots[4] = {};     // slots 0-2 for ports 29-31, slot 3 for loops

private:
    void SoundCommand(int port, uint8_t value);
};
