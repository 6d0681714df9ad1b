// A T-11 record set up as the Cruzell driver sets it up, with a recording
// sound port and helpers to load encoded programs and run them.
#pragma once

#include "tests/Assets/Cabinets/Code/Support/CallRecorder.h"
#include "Assets/Cabinets/Code/T11/T11Core.h"
#include "tools/t11enc/T11Encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

class RecordingSoundPort : public T11SoundPort
{
public:
    void Command(uint8_t byte) override { calls.Record("command", 0x1680, byte); }
    uint8_t ReadStatus() override
    {
        calls.Record("status", 0x1C00, status);
        return status;
    }
    void ControlInput(int32_t value) override { calls.Record("control", 0, static_cast<uint32_t>(value)); }

    uint8_t status = 0xAA;
    CallRecorder calls;
};

// The configuration the Cruzell driver gives the record.
inline void ConfigureCruzell(T11Core& c)
{
    c.pageSelectValues[0] = 128;
    c.pageSelectValues[1] = 192;
    c.pageSelectValues[2] = 224;
    c.resetPc = 0x8018;
    c.sliceLength = 2000;
    c.snapshotRows = 6;
    c.snapshotEntries = 256;
    c.bankShift = 10;
    c.bankStoreKb = 384;
}

class T11Rig
{
public:
    T11Rig()
    {
        core = new (std::nothrow) T11Core;
        if (!core || !T11BuildOpcodeTable(*core))
            return;
        core->Reset();
        ConfigureCruzell(*core);
        videoA = new (std::nothrow) uint8_t[T11Core::kVideoBufferSize]();
        videoB = new (std::nothrow) uint8_t[T11Core::kVideoBufferSize]();
        core->videoA = videoA;
        core->videoB = videoB;
        core->snapshotSource = videoA + 0x1800;
        ready = videoA && videoB && core->AttachSoundPort(&port);
        core->ResetBoard();
    }
    ~T11Rig()
    {
        delete core;
        delete[] videoA;
        delete[] videoB;
    }
    T11Rig(const T11Rig&) = delete;
    T11Rig& operator=(const T11Rig&) = delete;

    // Copies the encoded fixed ROM (and any bank images asked for) into the
    // record; the program then starts at the reset address on ResetBoard.
    ::testing::AssertionResult Load(t11enc::T11Encoder& e, std::initializer_list<int> banks = {})
    {
        if (!e.Finish())
            return ::testing::AssertionFailure() << "encoder: " << e.Error();
        const std::vector<uint8_t> rom = e.FixedImage();
        std::memcpy(core->fixedRom, rom.data(), rom.size());
        for (int b : banks)
        {
            const std::vector<uint8_t> bank = e.BankImage(b);
            std::memcpy(core->bankStore + b * T11Core::kPageSize, bank.data(), bank.size());
        }
        return ::testing::AssertionSuccess();
    }

    // Steps until R7 equals `address`, at most `limit` instructions; returns
    // the number of instructions executed, or -1 when R7 never got there.
    int RunTo(uint16_t address, int limit = 10000)
    {
        for (int n = 0; n < limit; ++n)
        {
            if (core->r[7] == address)
                return n;
            core->Step();
        }
        return core->r[7] == address ? limit : -1;
    }

    uint16_t RamWord(uint16_t a) const { return static_cast<uint16_t>(core->ram[a] | (core->ram[a + 1] << 8)); }
    void SetRamWord(uint16_t a, uint16_t v)
    {
        core->ram[a] = static_cast<uint8_t>(v);
        core->ram[a + 1] = static_cast<uint8_t>(v >> 8);
    }
    uint16_t RomWord(uint16_t a) const
    {
        return static_cast<uint16_t>(core->fixedRom[a - 0x8000] | (core->fixedRom[a - 0x8000 + 1] << 8));
    }
    int Nzvc() const { return core->flagN << 3 | core->flagZ << 2 | core->flagV << 1 | core->flagC; }

    T11Core* core = nullptr;
    uint8_t* videoA = nullptr;
    uint8_t* videoB = nullptr;
    RecordingSoundPort port;
    bool ready = false;
};

// Encodes a program at the reset address, ending in a label "end" that
// branches to itself.
template <typename Body>
::testing::AssertionResult LoadProgram(T11Rig& rig, Body body, uint16_t* end)
{
    t11enc::T11Encoder e;
    e.Fixed(0x8018);
    body(e);
    e.Label("end");
    e.Br("end");
    ::testing::AssertionResult r = rig.Load(e);
    if (r)
        e.LabelAddress("end", end);
    return r;
}
