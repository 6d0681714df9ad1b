// A fake Z80 board for the core's tests: records every bus call with the
// core's cycle counter, answers port reads from a queue (0xFF when empty), and
// keeps the canonical registers each call saw.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/Assets/Cabinets/Code/Support/CallRecorder.h"
#include "Assets/Cabinets/Code/Z80/Z80Core.h"

class Z80TestBoard : public Z80Core
{
public:
    Z80TestBoard() { ready = Init(0); }
    ~Z80TestBoard() override { Dispose(); }

    uint8_t PortIn(uint8_t port) override
    {
        uint8_t v = 0xFF;
        if (!portValues.empty())
        {
            v = portValues.front();
            portValues.pop_front();
        }
        calls.Record("portIn", port, v, cycleCount);
        Snapshot();
        return v;
    }
    void PortOut(uint8_t port, uint8_t value) override
    {
        calls.Record("portOut", port, value, cycleCount);
        outBytes.push_back(value);
        Snapshot();
    }
    void MemoryWrite(uint16_t address, uint8_t value) override
    {
        calls.Record("write", address, value, cycleCount);
        Snapshot();
    }

    // Places bytes at an address (wrapping) and points PC at them.
    void Load(uint16_t at, std::initializer_list<uint8_t> bytes, bool setPc = true)
    {
        uint16_t a = at;
        for (uint8_t b : bytes)
            memory[a++] = b;
        if (setPc)
            PC = at;
    }
    void Load(uint16_t at, const std::vector<uint8_t>& bytes)
    {
        uint16_t a = at;
        for (uint8_t b : bytes)
            memory[a++] = b;
        PC = at;
    }

    uint16_t BC() const { return static_cast<uint16_t>((B << 8) | C); }
    uint16_t DE() const { return static_cast<uint16_t>((D << 8) | E); }
    void SetBC(uint16_t v) { B = static_cast<uint8_t>(v >> 8); C = static_cast<uint8_t>(v); }
    void SetDE(uint16_t v) { D = static_cast<uint8_t>(v >> 8); E = static_cast<uint8_t>(v); }

    struct Seen
    {
        uint8_t A, F, B, C;
        uint16_t HL, PC;
    };
    void Snapshot() { seen.push_back({A, F, B, C, HL, PC}); }

    bool ready = false;
    CallRecorder calls;
    std::deque<uint8_t> portValues;
    std::vector<uint8_t> outBytes;
    std::vector<Seen> seen;
};
