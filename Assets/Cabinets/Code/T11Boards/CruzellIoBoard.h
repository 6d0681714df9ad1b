// CruzellIoBoard: the I/O and sound board of the Cruzell cabinet, replaced by
// the protocol it speaks rather than emulated as a processor.
//
// The main program writes command bytes to 0x1680 and reads reply bytes at
// 0x1C00 (the T-11 board frame forwards both here). A command byte names a
// sound and starts a short exchange: some commands are followed by parameter
// bytes, some answer a fixed series of replies. Sounds become PlayedSoundList
// events; the board also keeps the steering counter the game polls and the
// high-score table the game hands over.
//
// Protocol state lives in the port's `parser` words (phase, sub-step,
// parameter), so the board frame's sound reset and ResetBoard clear it.
#pragma once

#include "Assets/Cabinets/Code/T11/T11SoundPort.h"

#include <cstdint>

struct CruzellScoreRecord
{
    uint32_t score = 0;
    uint8_t initials[3] = {0, 0, 0};
};

class CruzellIoBoard : public T11SoundPort
{
public:
    static constexpr int kRecords = 15;
    static constexpr int kMaxCoins = 25;
    static constexpr int kRepliesExhausted = 0x55;
    static constexpr int kNoReply = 0xAA;

    CruzellIoBoard() = default;

    void Command(uint8_t byte) override;
    uint8_t ReadStatus() override;
    // The steering wheel, a 16-bit signed value, once per frame.
    void ControlInput(int32_t value) override;

    // Inserts into table 0 by score: the record goes before the first stored
    // score below it (unsigned), after any equal ones; the 15th record falls
    // out. A score not above any stored one is not kept.
    void InsertScore(const CruzellScoreRecord& record);

    int Phase() const { return parser[0]; }
    int SubStep() const { return parser[1]; }
    int Parameter() const { return parser[2]; }

    // Which record command 16 reports next; shared by every board in the
    // process, as the game's exchange expects one board.
    static int recordCounter;

    uint8_t steeringTotal = 0;  // 8-bit sum of the wheel values since the last read
    uint8_t steeringHigh = 0;   // high byte of the last wheel value
    CruzellScoreRecord pending; // the record command 15 is receiving
    CruzellScoreRecord tables[2][kRecords];
    uint8_t configuration[2] = {0, 0}; // 7 and 0 once the processor is set up
    int coinCounter = 0;               // nothing on the board reads it

private:
    void StartCommand(uint8_t command);
    int32_t& phase() { return parser[0]; }
    int32_t& subStep() { return parser[1]; }
    int32_t& parameter() { return parser[2]; }
};
