// Cruzell's entry points over the scripted board: every call logged (the
// pedal with its float as "%g"); Initialize, the loaders and InitializeCPU
// answer 1 unless a test scripts another answer under their short name;
// ReadMemBlock and WriteMem8 read and write the board's memory; the
// high-score table is the 175 bytes at kTableAddress; RunForOneFrame steps
// the board's frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "tests/scripts/game/cabinets/cruzell/CruzellFakeDriver.h"

TITLE_FAKE_INITIALIZE(Cruzell)
TITLE_FAKE_DISPOSE(Cruzell, 1)
TITLE_FAKE_LOADER(Cruzell, LoadAlphaRom)
TITLE_FAKE_LOADER(Cruzell, LoadPlayfieldRom)
TITLE_FAKE_LOADER(Cruzell, LoadMobRom)
TITLE_FAKE_LOADER(Cruzell, LoadFixedCPU)
TITLE_FAKE_LOADER(Cruzell, LoadPagedRom)
TITLE_FAKE_ANSWER(Cruzell, InitializeCPU)
TITLE_FAKE_CALL(Cruzell, SkipStartup)
TITLE_FAKE_FRAME(Cruzell)
TITLE_FAKE_CALL2(Cruzell, UpdateControls)
TITLE_FAKE_CALL_FLOAT(Cruzell, UpdatePedal)
TITLE_FAKE_CALL2(Cruzell, UpdateWheel)
TITLE_FAKE_CALL1(Cruzell, AddCoin)
TITLE_FAKE_CALL1(Cruzell, PressStart)
TITLE_FAKE_TABLE(Cruzell, kTableAddress, kTableBytes)
TITLE_FAKE_READ_BLOCK(Cruzell)

TITLE_FAKE void Cruzell_WriteMem8(int value, int address)
{
    faketitle::Call("WriteMem8", {value, address});
    faketitle::Board().SetByte(uint32_t(address), uint8_t(value));
}

// Render(texture, layer, width, height): each of the three layers.
TITLE_FAKE void Cruzell_Render(int, int layer, int width, int height)
{
    faketitle::Call("Render", {layer, width, height});
}
