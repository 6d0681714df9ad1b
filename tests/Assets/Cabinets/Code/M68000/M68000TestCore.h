// A processor class over the base bus slots for the 68000 core's tests.
//
// It owns a 1 MB image (address mask 0xFFFFF, plus the four spare bytes),
// records every bus call in a CallRecorder when asked to, and lets a test
// choose what EndOfSlice and BusWriteOther answer. Code is placed at kCodeBase
// and run one instruction at a time with Step().
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "tests/Assets/Cabinets/Code/Support/CallRecorder.h"
#include "Assets/Cabinets/Code/M68000/M68000Core.h"

class TestCore : public M68000Core
{
public:
    static constexpr uint32_t kMask = 0xFFFFF;
    static constexpr uint32_t kCodeBase = 0x1000;

    // Every address writable unless a test narrows the map and calls Init again.
    TestCore() : image(new uint8_t[kMask + 1 + 4]())
    {
        map[kMapAddressMask] = kMask;
        map[kMapDirectWriteFrom] = 0;
        ok = Init(map, image.get()) == 1;
    }

    void WindowAccess(uint32_t address) override { bus.Record("window", address, 0, cycles); }
    uint32_t BusRead32(uint32_t address) override
    {
        uint32_t v = M68000Core::BusRead32(address);
        if (recording)
            bus.Record("read32", address, v, cycles);
        return v;
    }
    uint16_t BusRead16(uint32_t address) override
    {
        uint16_t v = M68000Core::BusRead16(address);
        if (recording)
            bus.Record("read16", address, v, cycles);
        return v;
    }
    uint8_t BusRead8(uint32_t address) override
    {
        uint8_t v = M68000Core::BusRead8(address);
        if (recording)
            bus.Record("read8", address, v, cycles);
        return v;
    }
    int BusWriteOther(uint32_t address, uint32_t value) override
    {
        bus.Record("other", address, value, cycles);
        return acceptOther;
    }
    void BusWrite8(uint32_t address, uint32_t value) override
    {
        if (recording)
            bus.Record("write8", address, value & 0xFF, cycles);
        M68000Core::BusWrite8(address, value);
    }
    void BusWrite16(uint32_t address, uint32_t value) override
    {
        if (recording)
            bus.Record("write16", address, value & 0xFFFF, cycles);
        M68000Core::BusWrite16(address, value);
    }
    void BusWrite32(uint32_t address, uint32_t value) override
    {
        if (recording)
            bus.Record("write32", address, value, cycles);
        M68000Core::BusWrite32(address, value);
    }
    int EndOfSlice() override
    {
        ++endOfSliceCalls;
        return endOfSliceResult;
    }

    // Big-endian words at an address.
    void Put(uint32_t address, std::initializer_list<uint16_t> words)
    {
        for (uint16_t w : words)
        {
            image[address & kMask] = uint8_t(w >> 8);
            image[(address + 1) & kMask] = uint8_t(w);
            address += 2;
        }
    }
    void PutLong(uint32_t address, uint32_t v) { Put(address, {uint16_t(v >> 16), uint16_t(v)}); }
    uint16_t Word(uint32_t a) const { return uint16_t((image[a & kMask] << 8) | image[(a + 1) & kMask]); }
    uint32_t Long(uint32_t a) const { return (uint32_t(Word(a)) << 16) | Word(a + 2); }

    // A clean supervisor state with the flags clear, as a base for cases.
    void Clear()
    {
        for (uint32_t& r : regs)
            r = 0;
        regs[15] = 0x8000;
        ssp = 0x8000;
        usp = 0x4000;
        LoadSr(0x2700);
        for (uint8_t& p : pendingIrq)
            p = 0;
    }

    // Clear() over a zeroed image with nothing recorded, so one core can serve
    // many table rows.
    void Fresh()
    {
        std::memset(image.get(), 0, kMask + 1 + 4);
        Clear();
        bus.Clear();
        recording = false;
        frameCyclesLeft = 0;
    }

    // Runs exactly one instruction at kCodeBase; returns the cycles it took.
    int Step(std::initializer_list<uint16_t> code)
    {
        Put(kCodeBase, code);
        pc = kCodeBase;
        return StepAtPc();
    }
    int StepAtPc()
    {
        cycles = 0;
        endOfSliceResult = 1;
        Execute();
        return -cycles;
    }

    std::unique_ptr<uint8_t[]> image;
    uint32_t map[kMapWords] = {};
    bool ok = false;
    bool recording = false;
    int acceptOther = 0;
    int endOfSliceResult = 1;
    int endOfSliceCalls = 0;
    CallRecorder bus;
};
