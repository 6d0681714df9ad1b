/*
 * Assembles in one pass: instruction calls build words, and Put stores them through Patch at the
 * current section and address, then steps the address by two. A word that depends on a label is
 * stored incomplete and noted as a fixup, because the label may only be defined further on. Finish
 * completes those words through the same Patch, so it has to run before the images are taken.
 * Failures go to one shared error string and do not stop the calls that follow.
 */
#include "tools/t11enc/T11Encoder.h"

#include <cstdio>

namespace t11enc
{
namespace
{
// Shares the key space of sections_ with the banks, so it has to stay outside 0-63.
constexpr int kFixed = -1;
constexpr uint16_t kFixedBase = 0x8000;
constexpr size_t kFixedSize = 0x8000;
constexpr size_t kBankSize = 0x2000;

Operand Make(int mode, int reg)
{
    Operand o;
    o.mode = mode;
    o.reg = reg;
    return o;
}

// The cast wraps modulo 65536, so negative offsets work: Idx(-2, 5) stores 0xFFFE.
Operand WithWord(int mode, int reg, int value)
{
    Operand o = Make(mode, reg);
    o.hasExtension = true;
    o.extension = static_cast<uint16_t>(value);
    return o;
}

Operand WithLabel(int mode, const std::string& label, bool relative)
{
    Operand o = Make(mode, PC);
    o.hasExtension = true;
    o.label = label;
    o.pcRelative = relative;
    return o;
}

// Keeps the target address itself; the distance depends on where the extension word lands, which
// only Extension knows.
Operand RelativeTo(int mode, int address)
{
    Operand o = WithWord(mode, PC, address);
    o.relativeAddress = true;
    return o;
}
} // namespace

Operand R(int n) { return Make(0, n); }
Operand Def(int n) { return Make(1, n); }
Operand PostInc(int n) { return Make(2, n); }
Operand PostIncDef(int n) { return Make(3, n); }
Operand PreDec(int n) { return Make(4, n); }
Operand PreDecDef(int n) { return Make(5, n); }
Operand Idx(int x, int n) { return WithWord(6, n, x); }
Operand IdxDef(int x, int n) { return WithWord(7, n, x); }
// Mode 2 on PC reads the word after the instruction and steps over it, which makes it an
// immediate.
Operand Imm(int value) { return WithWord(2, PC, value); }
Operand Imm(const std::string& label) { return WithLabel(2, label, false); }
Operand Abs(int address) { return WithWord(3, PC, address); }
Operand Abs(const std::string& label) { return WithLabel(3, label, false); }
Operand Rel(int address) { return RelativeTo(6, address); }
Operand Rel(const std::string& label) { return WithLabel(6, label, true); }
Operand RelDef(int address) { return RelativeTo(7, address); }
Operand RelDef(const std::string& label) { return WithLabel(7, label, true); }

void T11Encoder::Fail(const std::string& message)
{
    // Later errors are often consequences of the first, so they are dropped.
    if (error_.empty())
        error_ = message;
}

void T11Encoder::Fixed(uint16_t address)
{
    section_ = kFixed;
    Org(address);
}

void T11Encoder::Bank(int bank, uint16_t window, uint16_t address)
{
    if (bank < 0 || bank > 63)
    {
        Fail("bank " + std::to_string(bank) + " outside 0-63");
        return;
    }
    if (window != 0x4000 && window != 0x6000)
    {
        Fail("bank window must be 0x4000 or 0x6000");
        return;
    }
    Section& s = sections_[bank];
    // Zero-filled on first selection only, so coming back to a bank keeps the code already in it.
    if (s.bytes.empty())
        s.bytes.assign(kBankSize, 0);
    // Patch subtracts the base in force when it runs, fixups included, so a bank has to keep one
    // window until Finish.
    s.base = window;
    section_ = bank;
    Org(address);
}

void T11Encoder::Org(uint16_t address) { here_ = address; }

void T11Encoder::Label(const std::string& name)
{
    // Labels form one namespace across the fixed ROM and all banks, and hold an address without
    // its section. A duplicate leaves the first definition in place.
    if (!labels_.emplace(name, here_).second)
        Fail("label '" + name + "' defined twice");
}

bool T11Encoder::LabelAddress(const std::string& name, uint16_t* address) const
{
    auto it = labels_.find(name);
    if (it == labels_.end())
        return false;
    *address = it->second;
    return true;
}

void T11Encoder::Put(uint16_t value)
{
    if (here_ & 1)
    {
        Fail("word at odd address");
        return;
    }
    if (!Patch(section_, here_, value, 0xFFFF))
        return;
    // Reached only after a successful store. After 0xFFFE the address wraps to 0, which the next
    // Put rejects as outside the image.
    here_ = static_cast<uint16_t>(here_ + 2);
}

bool T11Encoder::Patch(int section, uint16_t address, uint16_t value, uint16_t mask)
{
    char where[64];
    std::snprintf(where, sizeof where, "address 0x%04X", address);
    Section* s = nullptr;
    if (section == kFixed)
    {
        // The fixed image is created on its first write, whereas a bank must already have been
        // selected through Bank.
        s = &sections_[kFixed];
        if (s->bytes.empty())
        {
            s->bytes.assign(kFixedSize, 0);
            s->base = kFixedBase;
        }
    }
    else
    {
        auto it = sections_.find(section);
        if (it == sections_.end())
        {
            Fail("no image selected");
            return false;
        }
        s = &it->second;
    }
    // Signed, so an address below the base shows up as negative. With base 0x4000, a word at
    // 0x5FFE has offset 0x1FFE and just fits; 0x6000 does not.
    const int offset = address - s->base;
    if (offset < 0 || static_cast<size_t>(offset) + 2 > s->bytes.size())
    {
        Fail(std::string(where) + " lies outside its image");
        return false;
    }
    // Words are stored low byte first. Bits outside the mask survive, so a branch keeps its
    // opcode: 0x0100 patched with 0xFE under mask 0x00FF becomes 0x01FE.
    uint16_t old = static_cast<uint16_t>(s->bytes[offset] | (s->bytes[offset + 1] << 8));
    uint16_t w = static_cast<uint16_t>((old & ~mask) | (value & mask));
    s->bytes[offset] = static_cast<uint8_t>(w);
    s->bytes[offset + 1] = static_cast<uint8_t>(w >> 8);
    return true;
}

void T11Encoder::Word(uint16_t value) { Put(value); }

// Packs the six-bit operand field, mode above register: Imm has mode 2 and register 7, giving
// 0x17. A bad operand yields 0, and the recorded error makes Finish fail.
int T11Encoder::Field(const Operand& o)
{
    if (o.reg < 0 || o.reg > 7 || o.mode < 0 || o.mode > 7)
    {
        Fail("register or mode out of range");
        return 0;
    }
    return (o.mode << 3) | o.reg;
}

void T11Encoder::Extension(const Operand& o)
{
    if (!o.hasExtension)
        return;
    const uint16_t at = here_;
    if (!o.label.empty())
    {
        // The extension word's own address also serves as the instruction address, so Finish
        // measures from the word after the extension. Put(0) then reserves the space, which keeps
        // later addresses final.
        fixups_.push_back(Fixup{section_, at, at, o.pcRelative ? FixupKind::Relative : FixupKind::Value, o.label});
        Put(0);
    }
    else if (o.relativeAddress)
        Put(static_cast<uint16_t>(o.extension - (at + 2)));
    else
        Put(o.extension);
}

void T11Encoder::Double(uint16_t base, const Operand& s, const Operand& d)
{
    // Mov(Imm(0x1234), R(0)) gives 0x1000 | 0x17 << 6 | 0 = 0x15C0, followed by 0x1234.
    Put(static_cast<uint16_t>(base | (Field(s) << 6) | Field(d)));
    Extension(s);
    Extension(d);
}

void T11Encoder::Single(uint16_t base, const Operand& d)
{
    Put(static_cast<uint16_t>(base | Field(d)));
    Extension(d);
}

void T11Encoder::Xor(int reg, const Operand& d)
{
    // R(reg) has mode 0, so Field adds just the register number, with its range check.
    Put(static_cast<uint16_t>(0x7800 | (Field(R(reg)) << 6) | Field(d)));
    Extension(d);
}

void T11Encoder::Jsr(int reg, const Operand& d)
{
    Put(static_cast<uint16_t>(0x0800 | (Field(R(reg)) << 6) | Field(d)));
    Extension(d);
}

void T11Encoder::Rts(int reg) { Put(static_cast<uint16_t>(0x0080 | Field(R(reg)))); }

void T11Encoder::Sob(int reg, const std::string& label)
{
    // Recorded before Put, which moves here_ past the instruction.
    fixups_.push_back(Fixup{section_, here_, here_, FixupKind::Sob, label});
    Put(static_cast<uint16_t>(0x7E00 | (Field(R(reg)) << 6)));
}

void T11Encoder::Branch(uint16_t base, const std::string& label)
{
    fixups_.push_back(Fixup{section_, here_, here_, FixupKind::Branch, label});
    Put(base);
}

bool T11Encoder::Finish()
{
    for (const Fixup& f : fixups_)
    {
        if (!error_.empty())
            break;
        auto it = labels_.find(f.label);
        if (it == labels_.end())
        {
            Fail("label '" + f.label + "' is not defined");
            break;
        }
        const int target = it->second;
        // The processor has already stepped past the word when it applies the offset.
        const int next = f.instruction + 2;
        switch (f.kind)
        {
        case FixupKind::Value:
            Patch(f.section, f.address, static_cast<uint16_t>(target), 0xFFFF);
            break;
        case FixupKind::Relative:
            Patch(f.section, f.address, static_cast<uint16_t>(target - next), 0xFFFF);
            break;
        case FixupKind::Branch:
        {
            // The offset is a signed byte counting words, hence -256 to 254 bytes. A branch to
            // itself has distance -2 and stores 0xFF.
            const int distance = target - next;
            if ((distance & 1) || distance < -256 || distance > 254)
                Fail("branch to '" + f.label + "' is out of reach");
            else
                Patch(f.section, f.address, static_cast<uint16_t>((distance / 2) & 0xFF), 0x00FF);
            break;
        }
        case FixupKind::Sob:
        {
            // SOB holds an unsigned six-bit word count to subtract, at most 63 words. From 0x8004
            // back to 0x8000 the distance is 6, stored as 3.
            const int distance = next - target;
            if ((distance & 1) || distance < 0 || distance > 126)
                Fail("SOB to '" + f.label + "' is out of reach (it only branches back)");
            else
                Patch(f.section, f.address, static_cast<uint16_t>(distance / 2), 0x003F);
            break;
        }
        }
    }
    fixups_.clear();
    return error_.empty();
}

std::vector<uint8_t> T11Encoder::FixedImage() const
{
    auto it = sections_.find(kFixed);
    if (it == sections_.end())
        return std::vector<uint8_t>(kFixedSize, 0);
    return it->second.bytes;
}

std::vector<uint8_t> T11Encoder::BankImage(int bank) const
{
    auto it = sections_.find(bank);
    // Without the kFixed test, -1 would return the 32 KB fixed image as a bank.
    if (bank == kFixed || it == sections_.end())
        return std::vector<uint8_t>(kBankSize, 0);
    return it->second.bytes;
}

bool T11Encoder::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        Fail("cannot open '" + path + "' for writing");
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered data and can fail even when fwrite succeeded. It runs in either
    // case, so the handle is released.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed)
    {
        Fail("cannot write '" + path + "'");
        return false;
    }
    return true;
}
} // namespace t11enc
