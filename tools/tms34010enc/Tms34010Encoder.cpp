/*
 * Builds a TMS34010 program image by appending 16-bit words at a moving bit address. Instructions
 * that name a label store a placeholder and queue a fixup, which resolve() patches once the labels
 * are known. Failures don't stop encoding: they go into one shared error string, so callers check
 * it after resolve() or image().
 */
#include "tools/tms34010enc/Tms34010Encoder.h"

#include <cstdio>

namespace tms34010enc
{
Encoder::Encoder(uint32_t origin) : pc_(origin), words_(kRomBytes / 2, 0) {}

// Keeps the first failure only; later ones are often just its consequences.
void Encoder::fail(const std::string& what)
{
    if (error_.empty())
        error_ = what;
}

void Encoder::org(uint32_t address)
{
    if (address & 15)
        fail("org: address not word aligned");
    // The low four bits are dropped even after the error, so later words still land on word
    // boundaries.
    pc_ = address & ~15u;
}

void Encoder::put_word(uint32_t address, uint32_t w)
{
    // The unsigned subtraction in in_rom() makes addresses below the ROM wrap to huge values, so
    // one comparison covers both ends.
    if (!in_rom(address))
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "word outside the ROM at 0x%08X", address);
        fail(buf);
        return;
    }
    words_[(address - kRomStart) / 16] = static_cast<uint16_t>(w);
}

void Encoder::word(uint32_t w)
{
    put_word(pc_, w);
    // Advances even if the store was rejected, so labels that follow keep consistent spacing.
    pc_ += 16;
}

void Encoder::long32(uint32_t v)
{
    word(v & 0xFFFF);
    word(v >> 16);
}

void Encoder::label(const std::string& name)
{
    // A duplicate leaves the first address in place.
    if (!labels_.emplace(name, pc_).second)
        fail("label defined twice: " + name);
}

uint32_t Encoder::address_of(const std::string& name) const
{
    auto it = labels_.find(name);
    // An undefined label yields 0 without recording an error.
    return it == labels_.end() ? 0 : it->second;
}

void Encoder::rr(uint32_t base, Reg rs, Reg rd)
{
    // Both registers share one file bit; SP belongs to either file.
    uint32_t file = rs.file;
    if (rs.n == 15)
        file = rd.file;
    else if (rd.n != 15 && rd.file != rs.file)
        fail("two-register form with registers of different files");
    word(base | (uint32_t(rs.n) << 5) | (file << 4) | rd.n);
}

void Encoder::move(Reg rs, Reg rd)
{
    // R is the source's file; M moves the destination into the other file.
    const uint32_t file = rs.n == 15 ? rd.file : rs.file;
    // For example, A1 to B2 gives file 0 and M 1, encoded as 0x4E22.
    const uint32_t m = (rd.n != 15 && rd.file != file) ? 1 : 0;
    word(0x4C00 | (m << 9) | (uint32_t(rs.n) << 5) | (file << 4) | rd.n);
}

void Encoder::jr_short(Cond cc, const std::string& target)
{
    fixups_.push_back({Fixup::Short, pc_, pc_ + 16, target});
    // The low byte 0x01 is a placeholder that resolve() replaces, keeping the condition in the
    // high byte.
    word(0xC000u | (uint32_t(cc) << 8) | 0x01);
}

void Encoder::jr_long(Cond cc, const std::string& target)
{
    word(0xC000u | (uint32_t(cc) << 8));
    // Queued after the opcode is emitted, so pc_ is the displacement word and the base is the
    // address just past it.
    fixups_.push_back({Fixup::Long, pc_, pc_ + 16, target});
    word(0);
}

void Encoder::disp_form(uint32_t base, Reg rd, const std::string& target)
{
    r(base, rd);
    fixups_.push_back({Fixup::Long, pc_, pc_ + 16, target});
    word(0);
}

void Encoder::calla(const std::string& target)
{
    word(0x0D5F);
    // An absolute fixup ignores next_pc, hence the 0.
    fixups_.push_back({Fixup::Absolute, pc_, 0, target});
    long32(0);
}

void Encoder::callr(const std::string& target)
{
    word(0x0D3F);
    fixups_.push_back({Fixup::Long, pc_, pc_ + 16, target});
    word(0);
}

void Encoder::mmtm(Reg rp, std::initializer_list<int> list)
{
    // Register n is list bit 15 - n.
    uint32_t bits = 0;
    // Registers 0 and 1 give 0xC000 here, but 0x0003 in mmfm().
    for (int n : list)
        bits |= 1u << (15 - (n & 15));
    mmtm_list(rp, static_cast<uint16_t>(bits));
}

void Encoder::mmfm(Reg rp, std::initializer_list<int> list)
{
    // Register n is list bit n.
    uint32_t bits = 0;
    for (int n : list)
        bits |= 1u << (n & 15);
    mmfm_list(rp, static_cast<uint16_t>(bits));
}

bool Encoder::resolve()
{
    for (const Fixup& f : fixups_)
    {
        auto it = labels_.find(f.label);
        if (it == labels_.end())
        {
            fail("undefined label: " + f.label);
            continue;
        }
        const uint32_t target = it->second;
        // The signed 32-bit difference makes backward targets negative: target 0xFFC00000 with
        // next_pc 0xFFC00040 gives -64, or -4 words, stored as 0xFFFC in a long form.
        const int64_t delta = int64_t(int32_t(target - f.next_pc));
        if (f.kind == Fixup::Absolute)
        {
            put_word(f.at, target & 0xFFFF);
            put_word(f.at + 16, target >> 16);
            continue;
        }
        if (delta % 16 != 0)
        {
            fail("target not word aligned: " + f.label);
            continue;
        }
        const int64_t words = delta / 16;
        if (f.kind == Fixup::Short)
        {
            // 0x00 and 0x80 select the long and absolute forms.
            if (words < -127 || words > 127 || words == 0)
            {
                fail("short jump out of range: " + f.label);
                continue;
            }
            const uint16_t w = word_at(f.at);
            put_word(f.at, (w & 0xFF00u) | (uint32_t(words) & 0xFF));
        }
        else
        {
            if (words < -32768 || words > 32767)
            {
                fail("displacement out of range: " + f.label);
                continue;
            }
            put_word(f.at, uint32_t(words) & 0xFFFF);
        }
    }
    // Failed fixups are dropped too, so labels must be defined before the first call; the recorded
    // error keeps later calls returning false.
    fixups_.clear();
    return error_.empty();
}

uint16_t Encoder::word_at(uint32_t address) const
{
    // Reads outside the ROM return 0xFFFF and record no error.
    return in_rom(address) ? words_[(address - kRomStart) / 16] : 0xFFFF;
}

void Encoder::put_long_at(uint32_t address, uint32_t value)
{
    put_word(address, value & 0xFFFF);
    put_word(address + 16, value >> 16);
}

std::vector<uint8_t> Encoder::image(uint32_t reset_vector)
{
    resolve();
    // Written after resolving, so the vector replaces anything assembled in the last two words.
    put_long_at(kResetVector, reset_vector);
    std::vector<uint8_t> out(kRomBytes);
    for (size_t i = 0; i < words_.size(); ++i)
    {
        // Low byte first, independent of the host's byte order.
        out[2 * i] = static_cast<uint8_t>(words_[i]);
        out[2 * i + 1] = static_cast<uint8_t>(words_[i] >> 8);
    }
    return out;
}
} // namespace tms34010enc
