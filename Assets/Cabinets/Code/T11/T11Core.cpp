#include "Assets/Cabinets/Code/T11/T11Core.h"
#include "Assets/Cabinets/Code/T11/T11CoreInline.h"

#include <cstring>

using t11::LoadWord;
using t11::Push;
using t11::StoreWord;

namespace
{
constexpr uint16_t kIoStart = 0x1400;
constexpr uint16_t kVideoStart = 0x2000;
constexpr uint16_t kRomStart = 0x4000;
constexpr uint16_t kInputWord = 0x1800;

// Interrupt vectors of levels 0-3; the board requests only 1 and 2, and the
// levels above 3 have none.
constexpr uint16_t kVectors[4] = {0x0030, 0x0040, 0x0050, 0x0060};

uint8_t* VideoBlock(T11Core& c, uint8_t* buffer, int offset)
{
    return buffer ? buffer + offset : c.unmappedPage;
}

void MapResetPages(T11Core& c)
{
    c.pageTable[0] = c.ram;
    c.pageTable[1] = VideoBlock(c, c.videoA, 0);
    c.pageTable[2] = c.bankStore;
    c.pageTable[3] = c.bankStore;
    for (int p = 4; p < T11Core::kPages; ++p)
        c.pageTable[p] = c.fixedRom + (p - 4) * T11Core::kPageSize;
}

// Bank number from a bank register value; the mask keeps a configuration
// with a smaller shift inside the 64 banks.
int BankNumber(const T11Core& c, uint16_t value)
{
    if (c.bankShift < 0 || c.bankShift > 15)
        return 0;
    return (value >> c.bankShift) & (T11Core::kBanks - 1);
}
} // namespace

T11Core::T11Core()
{
    std::memset(fixedRom, 0, sizeof fixedRom);
    std::memset(ram, 0, sizeof ram);
    std::memset(bankStore, 0, sizeof bankStore);
    std::memset(unmappedPage, 0, sizeof unmappedPage);
    MapResetPages(*this);
    DerivePc();
    DeriveSp();
}

T11Core::~T11Core()
{
    delete[] opcodeTable;
    delete[] snapshots;
}

// ---------------------------------------------------------------- memory

uint16_t T11Core::ReadWord(uint16_t address)
{
    for (int32_t value : pageSelectValues)
        if (address == 0x8000 + value)
            SelectVideoPage(value);
    return LoadWord(HostAt(address & 0xFFFE));
}

uint8_t T11Core::ReadByte(uint16_t address) const { return *HostAt(address); }

void T11Core::WriteWord(uint16_t address, uint16_t value)
{
    address &= 0xFFFE;
    if (address < kIoStart)
        StoreWord(ram + address, value);
    else if (address >= kRomStart)
        return;
    else if (address >= kVideoStart)
        StoreWord(HostAt(address), value);
    else if (!WriteIo(address, value))
        StoreWord(ram + address, value);
}

void T11Core::WriteByte(uint16_t address, uint16_t value)
{
    if (address < kIoStart)
        ram[address] = static_cast<uint8_t>(value);
    else if (address >= kRomStart)
        return;
    else if (address >= kVideoStart)
        *HostAt(address) = static_cast<uint8_t>(value);
    else if (!WriteIo(address, value))
        ram[address] = static_cast<uint8_t>(value);
}

void T11Core::SelectVideoPage(int32_t value)
{
    if (value == pageSelectValues[0])
        pageTable[1] = VideoBlock(*this, videoA, 0);
    else if (value == pageSelectValues[1])
        pageTable[1] = VideoBlock(*this, videoB, 0);
    else if (value == pageSelectValues[2])
        pageTable[1] = VideoBlock(*this, videoB, kPageSize);
}

void T11Core::SelectLowBank(uint16_t value) { pageTable[2] = bankStore + BankNumber(*this, value) * kPageSize; }

void T11Core::SelectHighBank(uint16_t value)
{
    int bank = BankNumber(*this, value);
    if (bank >= 48)
        bank -= 16;
    pageTable[3] = bankStore + bank * kPageSize;
}

// ---------------------------------------------------------------- execution

int T11Core::Step()
{
    const uint16_t word = t11::FetchWord(*this);
    opcode = word;
    opcodeTable[word](*this);
    // A slice length of 0 or less still ends a slice after every instruction,
    // so a misconfigured record cannot loop for ever inside RunFrame.
    if (--budget <= 0)
        return EndSlice();
    return 0;
}

void T11Core::RunFrame()
{
    while (Step() == 0)
    {
    }
}

uint16_t T11Core::FoldPsw()
{
    psw = static_cast<uint16_t>((psw & ~0xFu) | flagC | (flagV << 1) | (flagZ << 2) | (flagN << 3));
    return psw;
}

void T11Core::SetPsw(uint16_t value)
{
    psw = value;
    flagC = value & 1;
    flagV = (value >> 1) & 1;
    flagZ = (value >> 2) & 1;
    flagN = (value >> 3) & 1;
    CheckInterrupts();
}

void T11Core::RequestInterrupt(int level)
{
    if (level < 0 || level > 3)
        return;
    if (((psw >> 5) & 7) >= level)
    {
        pending[level] = 1;
        return;
    }
    // Cleared before the new PSW is set, not after it as the sequence is
    // usually written: a vector PSW below the level would otherwise take the
    // same request again from inside SetPsw, without end. So one request is
    // taken once.
    pending[level] = 0;
    Push(*this, FoldPsw());
    Push(*this, static_cast<uint16_t>(r[7]));
    const uint16_t vector = kVectors[level];
    r[7] = ReadWord(vector);
    DerivePc();
    SetPsw(ReadWord(static_cast<uint16_t>(vector + 2)));
}

void T11Core::CheckInterrupts()
{
    const int priority = (psw >> 5) & 7;
    for (int level = 7; level > priority; --level)
    {
        if (pending[level])
        {
            RequestInterrupt(level);
            return;
        }
    }
}

void T11Core::Reset()
{
    MapResetPages(*this);
    for (int32_t& p : pending)
        p = 0;
    for (uint32_t& reg : r)
        reg = 0;
    irqEnable &= ~0xFFFFu;
    budget = sliceLength;
    r[7] = static_cast<uint32_t>(resetPc) & 0xFFFF;
    DerivePc();
    r[6] = 0x0800;
    DeriveSp();
    psw = 0x00E0;
    flagC = flagZ = flagN = flagV = 0;
    CheckInterrupts();
    ram[kInputWord + 1] |= 0x80;
}
