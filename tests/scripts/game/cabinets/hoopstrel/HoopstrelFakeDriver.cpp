// Hoopstrel's entry points over the scripted board: every call logged (a
// handle other than the one Initialize gave logs "BadHandle <name>");
// Initialize hands out a handle unless a test answers 0 under "Initialize";
// the loaders answer 1 unless scripted; the memory blocks are the board's
// memory; RunForOneFrame steps the board's frame script.
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

using namespace faketitle;

namespace
{
void* const kHandle = reinterpret_cast<void*>(0xB00B);
} // namespace

TITLE_FAKE_HANDLED_INITIALIZE(Hoopstrel, kHandle)
TITLE_FAKE_HANDLED_CALL(Hoopstrel, kHandle, Dispose)
TITLE_FAKE_HANDLED_LOADER(Hoopstrel, kHandle, InitializeRom)
TITLE_FAKE_HANDLED_LOADER(Hoopstrel, kHandle, InitializeGfx)
TITLE_FAKE_HANDLED_CALL(Hoopstrel, kHandle, SkipStartup)
TITLE_FAKE_HANDLED_FRAME(Hoopstrel, kHandle)
TITLE_FAKE_HANDLED_CALL2(Hoopstrel, kHandle, UpdateControls)
TITLE_FAKE_HANDLED_CALL1(Hoopstrel, kHandle, AddCoin)
TITLE_FAKE_HANDLED_CALL1(Hoopstrel, kHandle, PressStart)
TITLE_FAKE_HANDLED_READ_BLOCK(Hoopstrel, kHandle)

TITLE_FAKE void Hoopstrel_WriteMemBlock(void* handle, const uint8_t* source, int address, int length)
{
    CheckHandle(handle, kHandle, "WriteMemBlock");
    WriteBlock(source, address, length);
}

TITLE_FAKE_HANDLED_RENDER(Hoopstrel, kHandle, RenderBackground)
TITLE_FAKE_HANDLED_RENDER(Hoopstrel, kHandle, RenderForeground)
