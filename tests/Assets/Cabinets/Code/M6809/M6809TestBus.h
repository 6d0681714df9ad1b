// Test fixtures for the 6809 core: a recording bus over 64 KB of RAM and a
// core that keeps the texts passed to Message.
//
// The bus answers every address up to 0x10000 (0x10000 reads 0xFF) and
// records each call with the core's remaining cycles at that moment. A write
// hook lets a test act from inside a bus write, as a board's device does.
#pragma once

#include "tests/Assets/Cabinets/Code/Support/CallRecorder.h"
#include "Assets/Cabinets/Code/M6809/M6809Core.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class RecordingBus : public M6809Bus
{
public:
    RecordingBus() : memory(0x10000, 0) {}

    uint8_t Peek(uint32_t address) const { return address <= 0xFFFF ? memory[address] : 0xFF; }
    uint16_t Peek16(uint32_t address) const { return static_cast<uint16_t>((Peek(address) << 8) | Peek(address + 1)); }
    void Poke(uint32_t address, uint8_t value)
    {
        if (address <= 0xFFFF)
            memory[address] = value;
    }
    void Poke16(uint32_t address, uint16_t value)
    {
        Poke(address, static_cast<uint8_t>(value >> 8));
        Poke(address + 1, static_cast<uint8_t>(value));
    }
    void Load(uint16_t address, std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes)
            Poke(address++, b);
    }

    uint8_t Read8(uint32_t address) override
    {
        uint8_t v = Peek(address);
        Note("read8", address, v);
        return v;
    }
    uint16_t Read16(uint32_t address) override
    {
        uint16_t v = Peek16(address);
        Note("read16", address, v);
        return v;
    }
    void Write8(uint32_t address, uint8_t value) override
    {
        Note("write8", address, value);
        Poke(address, value);
        if (onWrite)
            onWrite(address, value);
    }
    void Write16(uint32_t address, uint16_t value) override
    {
        Note("write16", address, value);
        Poke16(address, value);
        if (onWrite)
            onWrite(address, value);
    }

    // Highest address any call has used.
    uint32_t highestAddress = 0;
    CallRecorder recorder;
    bool recording = true;
    const M6809Core* core = nullptr; // for the cycle column
    std::function<void(uint32_t address, uint16_t value)> onWrite;
    std::vector<uint8_t> memory;

private:
    void Note(const char* kind, uint32_t address, uint32_t value)
    {
        if (address > highestAddress)
            highestAddress = address;
        if (recording)
            recorder.Record(kind, address, value, core ? core->remainingCycles : -1);
    }
};

class TestCore : public M6809Core
{
public:
    explicit TestCore(RecordingBus& bus) : M6809Core(bus) { bus.core = this; }
    void Message(const char* text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// A core over a recording bus, reset to 0x1000 with S = 0x0800.
struct CoreFixture
{
    static constexpr uint16_t kStart = 0x1000;

    CoreFixture()
    {
        bus.Poke16(0xFFFE, kStart);
        core.Init();
        core.S = 0x0800;
        bus.recorder.Clear();
    }

    // Places the instruction bytes at kStart, points PC at them and forgets
    // the calls made so far.
    void Code(std::initializer_list<uint8_t> bytes)
    {
        bus.Load(kStart, bytes);
        core.PC = kStart;
        bus.recorder.Clear();
    }

    // Runs exactly one instruction; returns the cycles Execute reports.
    int32_t Step() { return core.Execute(1); }

    RecordingBus bus;
    TestCore core{bus};
};

// Shorthand for expected bus calls; cycles -1 means "any".
inline Call R8(uint32_t a, uint32_t v, int64_t c = -1) { return Call{"read8", a, v, c}; }
inline Call R16(uint32_t a, uint32_t v, int64_t c = -1) { return Call{"read16", a, v, c}; }
inline Call W8(uint32_t a, uint32_t v, int64_t c = -1) { return Call{"write8", a, v, c}; }
inline Call W16(uint32_t a, uint32_t v, int64_t c = -1) { return Call{"write16", a, v, c}; }
