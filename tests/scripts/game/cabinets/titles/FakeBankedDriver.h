// The fakes of a driver shaped like Orbalon's and Plumora's (a base and a
// bank image, ReadMem8 for the board's bytes, a set-up that answers):
// TITLE_FAKE_BANKED_DRIVER(<title>, <table bytes>) defines its entry points
// over the scripted board. Every call goes into the call log; the image
// loaders log their length and their first byte (-1 for none); Initialize,
// InitializeMem, the loaders, InitializeCPU and SkipStartup answer 1 unless
// a test scripts another answer; the high-score table is the given number
// of bytes at kBankedHighScoreTable; the played sounds are the frame
// scripts'.
#pragma once

#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

// Where the fakes keep the high-score block, above the 16-bit address space
// the titles read.
constexpr uint32_t kBankedHighScoreTable = 0x10000;

#define TITLE_FAKE_MARKED_LOADER(title, name) \
    TITLE_FAKE int title##_##name(const uint8_t* data, int length) \
    { \
        return faketitle::Answered(#name, {length, data != nullptr ? data[0] : -1}); \
    }

#define TITLE_FAKE_BANKED_DRIVER(title, tableBytes) \
    TITLE_FAKE_INITIALIZE(title) \
    TITLE_FAKE_DISPOSE(title, 0) \
    TITLE_FAKE_ANSWER(title, InitializeMem) \
    TITLE_FAKE_MARKED_LOADER(title, InitializeBaseRom) \
    TITLE_FAKE_MARKED_LOADER(title, InitializeBankRom) \
    TITLE_FAKE_ANSWER(title, InitializeCPU) \
    TITLE_FAKE_ANSWER(title, SkipStartup) \
    TITLE_FAKE_FRAME(title) \
    TITLE_FAKE_CALL2(title, UpdateControls) \
    TITLE_FAKE_CALL1(title, AddCoin) \
    TITLE_FAKE_CALL1(title, PressStart) \
    TITLE_FAKE_TABLE(title, kBankedHighScoreTable, tableBytes) \
    TITLE_FAKE uint8_t title##_ReadMem8(int address) { return faketitle::ReadByte(address); } \
    TITLE_FAKE_RENDER(title)
