// Tms34010Encoder: a small TMS34010 instruction encoder for home-made program
// ROMs and for the core's tests.
//
//   tms34010enc::Encoder e;               // origin 0xFFC00000
//   using namespace tms34010enc::regs;
//   e.label("start");
//   e.movi(0x1234, A0);
//   e.dsj(A1, "start");
//   std::vector<uint8_t> rom = e.image(e.address_of("start"));
//
// Addresses are bit addresses; every instruction word is 16 bits, stored
// little-endian at byte (address - 0xFFC00000) / 8 of the 512 KB image. 32-bit
// extension words are stored low half first. Labels may be used before they
// are defined; they are resolved by `image()` (or `resolve()`), and a
// displacement that does not fit is reported through `error()`.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace tms34010enc
{
// A register: file 0 (A) or 1 (B), number 0-14, or 15 for SP.
struct Reg
{
    uint8_t file;
    uint8_t n;
};

namespace regs
{
inline constexpr Reg A0{0, 0}, A1{0, 1}, A2{0, 2}, A3{0, 3}, A4{0, 4}, A5{0, 5}, A6{0, 6}, A7{0, 7}, A8{0, 8},
    A9{0, 9}, A10{0, 10}, A11{0, 11}, A12{0, 12}, A13{0, 13}, A14{0, 14}, SP{0, 15};
inline constexpr Reg B0{1, 0}, B1{1, 1}, B2{1, 2}, B3{1, 3}, B4{1, 4}, B5{1, 5}, B6{1, 6}, B7{1, 7}, B8{1, 8},
    B9{1, 9}, B10{1, 10}, B11{1, 11}, B12{1, 12}, B13{1, 13}, B14{1, 14}, SPB{1, 15};
} // namespace regs

enum Cond
{
    UC = 0, P, LS, HI, LT, GE, LE, GT, CC_C, NC, EQ, NE, CC_V, NV, CC_N, NN
};

enum class PixbltForm
{
    LL = 0, LXY, XYL, XYXY, BL, BXY
};

class Encoder
{
public:
    static constexpr uint32_t kRomStart = 0xFFC00000u;
    static constexpr uint32_t kRomBytes = 512 * 1024;
    static constexpr uint32_t kResetVector = 0xFFFFFFE0u;

    explicit Encoder(uint32_t origin = kRomStart);

    uint32_t here() const { return pc_; }
    void org(uint32_t address);
    void word(uint32_t w);
    void long32(uint32_t v);
    void label(const std::string& name);
    uint32_t address_of(const std::string& name) const;
    // Resolves the label references; false (with `error()`) on a failure.
    bool resolve();
    const std::string& error() const { return error_; }
    // The 512 KB program image with the trap 0 vector set to `reset_vector`.
    std::vector<uint8_t> image(uint32_t reset_vector);
    // The word at a bit address of the image (after resolve()).
    uint16_t word_at(uint32_t address) const;
    // Stores a 32-bit value at a bit address of the image, such as a trap vector.
    void put_long_at(uint32_t address, uint32_t value);

    // Arithmetic, logic and shifts.
    void add(Reg rs, Reg rd) { rr(0x4000, rs, rd); }
    void addc(Reg rs, Reg rd) { rr(0x4200, rs, rd); }
    void sub(Reg rs, Reg rd) { rr(0x4400, rs, rd); }
    void subb(Reg rs, Reg rd) { rr(0x4600, rs, rd); }
    void cmp(Reg rs, Reg rd) { rr(0x4800, rs, rd); }
    void btst(Reg rs, Reg rd) { rr(0x4A00, rs, rd); }
    void and_(Reg rs, Reg rd) { rr(0x5000, rs, rd); }
    void andn(Reg rs, Reg rd) { rr(0x5200, rs, rd); }
    void or_(Reg rs, Reg rd) { rr(0x5400, rs, rd); }
    void xor_(Reg rs, Reg rd) { rr(0x5600, rs, rd); }
    void divs(Reg rs, Reg rd) { rr(0x5800, rs, rd); }
    void divu(Reg rs, Reg rd) { rr(0x5A00, rs, rd); }
    void mpys(Reg rs, Reg rd) { rr(0x5C00, rs, rd); }
    void mpyu(Reg rs, Reg rd) { rr(0x5E00, rs, rd); }
    void sla(Reg rs, Reg rd) { rr(0x6000, rs, rd); }
    void sll(Reg rs, Reg rd) { rr(0x6200, rs, rd); }
    void sra(Reg rs, Reg rd) { rr(0x6400, rs, rd); }
    void srl(Reg rs, Reg rd) { rr(0x6600, rs, rd); }
    void rl(Reg rs, Reg rd) { rr(0x6800, rs, rd); }
    void lmo(Reg rs, Reg rd) { rr(0x6A00, rs, rd); }
    void mods(Reg rs, Reg rd) { rr(0x6C00, rs, rd); }
    void modu(Reg rs, Reg rd) { rr(0x6E00, rs, rd); }
    void addi_w(int32_t iw, Reg rd) { r(0x0B00, rd), word(uint32_t(iw)); }
    void addi_l(uint32_t il, Reg rd) { r(0x0B20, rd), long32(il); }
    void subi_w(int32_t iw, Reg rd) { r(0x0BE0, rd), word(~uint32_t(iw)); }
    void subi_l(uint32_t il, Reg rd) { r(0x0D00, rd), long32(~il); }
    void cmpi_w(int32_t iw, Reg rd) { r(0x0B40, rd), word(~uint32_t(iw)); }
    void cmpi_l(uint32_t il, Reg rd) { r(0x0B60, rd), long32(~il); }
    void andi(uint32_t il, Reg rd) { r(0x0B80, rd), long32(~il); }
    void ori(uint32_t il, Reg rd) { r(0x0BA0, rd), long32(il); }
    void xori(uint32_t il, Reg rd) { r(0x0BC0, rd), long32(il); }
    void addk(uint32_t k, Reg rd) { kr(0x1000, k, rd); }   // 1-32
    void subk(uint32_t k, Reg rd) { kr(0x1400, k, rd); }   // 1-32
    void movk(uint32_t k, Reg rd) { kr(0x1800, k, rd); }   // 1-32
    void btst_k(uint32_t bit, Reg rd) { kr(0x1C00, bit ^ 31, rd); }
    void sla_k(uint32_t k, Reg rd) { kr(0x2000, k, rd); }
    void sll_k(uint32_t k, Reg rd) { kr(0x2400, k, rd); }
    void sra_k(uint32_t k, Reg rd) { kr(0x2800, 32 - k, rd); } // 1-31
    void srl_k(uint32_t k, Reg rd) { kr(0x2C00, 32 - k, rd); } // 1-31
    void rl_k(uint32_t k, Reg rd) { kr(0x3000, k, rd); }
    // The K field as stored, for counts the forms above cannot express.
    void k_field(uint32_t base, uint32_t field, Reg rd) { kr(base, field, rd); }
    void abs(Reg rd) { r(0x0380, rd); }
    void neg(Reg rd) { r(0x03A0, rd); }
    void negb(Reg rd) { r(0x03C0, rd); }
    void not_(Reg rd) { r(0x03E0, rd); }

    // Jumps, calls, traps and control.
    void jr_short(Cond cc, const std::string& target);
    void jr_long(Cond cc, const std::string& target);
    void jr_short_disp(Cond cc, int32_t words) { word(0xC000u | (uint32_t(cc) << 8) | (uint32_t(words) & 0xFF)); }
    void jr_long_disp(Cond cc, int32_t words) { word(0xC000u | (uint32_t(cc) << 8)), word(uint32_t(words)); }
    void ja(Cond cc, uint32_t address) { word(0xC080u | (uint32_t(cc) << 8)), long32(address); }
    void dsj(Reg rd, const std::string& target) { disp_form(0x0D80, rd, target); }
    void dsjeq(Reg rd, const std::string& target) { disp_form(0x0DA0, rd, target); }
    void dsjne(Reg rd, const std::string& target) { disp_form(0x0DC0, rd, target); }
    void dsj_disp(Reg rd, int32_t words) { r(0x0D80, rd), word(uint32_t(words)); }
    // DSJS with a word offset 1-31, backward or forward from the next word.
    void dsjs(Reg rd, bool backward, uint32_t offset)
    {
        r(0x3800 | (backward ? 0x400 : 0) | ((offset & 31) << 5), rd);
    }
    void jump(Reg rs) { r(0x0160, rs); }
    void exgpc(Reg rd) { r(0x0120, rd); }
    void getpc(Reg rd) { r(0x0140, rd); }
    void call(Reg rs) { r(0x0920, rs); }
    void calla(uint32_t address) { word(0x0D5F), long32(address); }
    void calla(const std::string& target);
    void callr(const std::string& target);
    void rets(uint32_t n = 0) { word(0x0960 | (n & 31)); }
    void reti() { word(0x0940); }
    void trap(uint32_t n) { word(0x0900 | (n & 31)); }
    void getst(Reg rd) { r(0x0180, rd); }
    void putst(Reg rs) { r(0x01A0, rs); }
    void pushst() { word(0x01E0); }
    void popst() { word(0x01C0); }
    void dint() { word(0x0360); }
    void eint() { word(0x0D60); }
    void setc() { word(0x0DE0); }
    void clrc() { word(0x0320); }
    void nop() { word(0x0300); }
    void rev(Reg rd) { r(0x0020, rd); }
    void emu() { word(0x0100); }

    // Moves and fields. F selects field 0 or 1.
    void move(Reg rs, Reg rd);
    void movi_w(int32_t iw, Reg rd) { r(0x09C0, rd), word(uint32_t(iw)); }
    void movi_l(uint32_t il, Reg rd) { r(0x09E0, rd), long32(il); }
    void move_to_ind(Reg rs, Reg rd, int f) { rr(0x8000 | fbit(f), rs, rd); }         // Rs,*Rd
    void move_to_postinc(Reg rs, Reg rd, int f) { rr(0x9000 | fbit(f), rs, rd); }     // Rs,*Rd+
    void move_to_predec(Reg rs, Reg rd, int f) { rr(0xA000 | fbit(f), rs, rd); }      // Rs,-*Rd
    void move_from_ind(Reg rs, Reg rd, int f) { rr(0x8400 | fbit(f), rs, rd); }       // *Rs,Rd
    void move_from_postinc(Reg rs, Reg rd, int f) { rr(0x9400 | fbit(f), rs, rd); }   // *Rs+,Rd
    void move_from_predec(Reg rs, Reg rd, int f) { rr(0xA400 | fbit(f), rs, rd); }    // -*Rs,Rd
    void move_ind_ind(Reg rs, Reg rd, int f) { rr(0x8800 | fbit(f), rs, rd); }        // *Rs,*Rd
    void move_postinc_postinc(Reg rs, Reg rd, int f) { rr(0x9800 | fbit(f), rs, rd); } // *Rs+,*Rd+
    void move_predec_predec(Reg rs, Reg rd, int f) { rr(0xA800 | fbit(f), rs, rd); }  // -*Rs,-*Rd
    void move_to_offset(Reg rs, Reg rd, int16_t off, int f) { rr(0xB000 | fbit(f), rs, rd), word(uint16_t(off)); }
    void move_from_offset(Reg rs, int16_t off, Reg rd, int f) { rr(0xB400 | fbit(f), rs, rd), word(uint16_t(off)); }
    void move_offset_postinc(Reg rs, int16_t off, Reg rd, int f)
    {
        rr(0xD000 | fbit(f), rs, rd), word(uint16_t(off));
    }
    void move_offset_offset(Reg rs, int16_t soff, Reg rd, int16_t doff, int f)
    {
        rr(0xB800 | fbit(f), rs, rd), word(uint16_t(soff)), word(uint16_t(doff));
    }
    void move_from_abs(uint32_t saddr, Reg rd, int f) { r(0x05A0 | fbit(f), rd), long32(saddr); }
    void move_to_abs(Reg rs, uint32_t daddr, int f) { r(0x0580 | fbit(f), rs), long32(daddr); }
    void move_abs_postinc(uint32_t saddr, Reg rd, int f) { r(0xD400 | fbit(f), rd), long32(saddr); }
    void move_abs_abs(uint32_t saddr, uint32_t daddr, int f) { word(0x05C0 | fbit(f)), long32(saddr), long32(daddr); }
    void movb_to_ind(Reg rs, Reg rd) { rr(0x8C00, rs, rd); }
    void movb_from_ind(Reg rs, Reg rd) { rr(0x8E00, rs, rd); }
    void movb_ind_ind(Reg rs, Reg rd) { rr(0x9C00, rs, rd); }
    void movb_to_offset(Reg rs, Reg rd, int16_t off) { rr(0xAC00, rs, rd), word(uint16_t(off)); }
    void movb_from_offset(Reg rs, int16_t off, Reg rd) { rr(0xAE00, rs, rd), word(uint16_t(off)); }
    void movb_offset_offset(Reg rs, int16_t soff, Reg rd, int16_t doff)
    {
        rr(0xBC00, rs, rd), word(uint16_t(soff)), word(uint16_t(doff));
    }
    void movb_from_abs(uint32_t saddr, Reg rd) { r(0x07E0, rd), long32(saddr); }
    void movb_to_abs(Reg rs, uint32_t daddr) { r(0x05E0, rs), long32(daddr); }
    void movb_abs_abs(uint32_t saddr, uint32_t daddr) { word(0x0340), long32(saddr), long32(daddr); }
    // Register lists name register numbers 0-15 (15 is SP) of Rp's file.
    void mmtm(Reg rp, std::initializer_list<int> list);
    void mmfm(Reg rp, std::initializer_list<int> list);
    void mmtm_list(Reg rp, uint16_t bits) { r(0x0980, rp), word(bits); }
    void mmfm_list(Reg rp, uint16_t bits) { r(0x09A0, rp), word(bits); }
    void sext(Reg rd, int f) { r(0x0500 | fbit(f), rd); }
    void zext(Reg rd, int f) { r(0x0520 | fbit(f), rd); }
    void setf(uint32_t fs, bool fe, int f) { word(0x0540 | fbit(f) | (fe ? 0x20 : 0) | (fs & 31)); }
    void exgf(Reg rd, int f) { r(0xD500 | fbit(f), rd); }

    // Pixel and graphics instructions.
    void pixt_to_ind(Reg rs, Reg rd) { rr(0xF800, rs, rd); }        // Rs,*Rd
    void pixt_from_ind(Reg rs, Reg rd) { rr(0xFA00, rs, rd); }      // *Rs,Rd
    void pixt_ind_ind(Reg rs, Reg rd) { rr(0xFC00, rs, rd); }       // *Rs,*Rd
    void pixt_to_xy(Reg rs, Reg rd) { rr(0xF000, rs, rd); }         // Rs,*Rd.XY
    void pixt_from_xy(Reg rs, Reg rd) { rr(0xF200, rs, rd); }       // *Rs.XY,Rd
    void pixt_xy_xy(Reg rs, Reg rd) { rr(0xF400, rs, rd); }         // *Rs.XY,*Rd.XY
    void drav(Reg rs, Reg rd) { rr(0xF600, rs, rd); }
    void addxy(Reg rs, Reg rd) { rr(0xE000, rs, rd); }
    void subxy(Reg rs, Reg rd) { rr(0xE200, rs, rd); }
    void cmpxy(Reg rs, Reg rd) { rr(0xE400, rs, rd); }
    void cpw(Reg rs, Reg rd) { rr(0xE600, rs, rd); }
    void cvxyl(Reg rs, Reg rd) { rr(0xE800, rs, rd); }
    void movx(Reg rs, Reg rd) { rr(0xEC00, rs, rd); }
    void movy(Reg rs, Reg rd) { rr(0xEE00, rs, rd); }
    void pixblt(PixbltForm form) { word(0x0F00 | (uint32_t(form) << 5)); }
    void fill_l() { word(0x0FC0); }
    void fill_xy() { word(0x0FE0); }

    // Two-register form: SSSS in bits 8-5, the shared file in bit 4, DDDD in 3-0.
    void rr(uint32_t base, Reg rs, Reg rd);
    // One-register form: R·DDDD in bits 4-0.
    void r(uint32_t base, Reg rd) { word(base | (uint32_t(rd.file) << 4) | rd.n); }
    // Constant form: K in bits 9-5 (32 is stored as 0).
    void kr(uint32_t base, uint32_t k, Reg rd) { r(base | ((k & 31) << 5), rd); }

private:
    struct Fixup
    {
        enum Kind { Short, Long, Absolute } kind;
        uint32_t at;       // address of the word to patch
        uint32_t next_pc;  // base of the displacement
        std::string label;
    };

    static uint32_t fbit(int f) { return f ? 0x200u : 0u; }
    void disp_form(uint32_t base, Reg rd, const std::string& target);
    void fail(const std::string& what);
    bool in_rom(uint32_t address) const { return address - kRomStart < kRomBytes * 8u; }
    void put_word(uint32_t address, uint32_t w);

    uint32_t pc_;
    std::vector<uint16_t> words_;
    std::map<std::string, uint32_t> labels_;
    std::vector<Fixup> fixups_;
    std::string error_;
};
} // namespace tms34010enc
