// TMS34010Core instructions: the operand decoders, the executors of
// arithmetic, logic, shifts, multiply and divide, jumps, calls and control,
// the speed patches and the registration of every opcode pattern (the
// moves, fields, pixels and graphics are in TMS34010MoveInstructions.cpp).
//
// Decoders run once per program word at initialisation and leave register
// indices (into `regs`) and immediates in the record's two operand words.
// Executors run with `pc_record` already past the opcode word; those with
// extension words step past them first, and each subtracts its cost less the
// one cycle the run loop charges per instruction.
#include <array>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "Assets/Cabinets/Code/TMS34010/TMS34010Executors.h"

namespace
{
using namespace tms;

// The register after an even-numbered one (A14 and B14 are followed by SP).
inline uint32_t next_reg(uint32_t i) { return i == 30 ? C::kSP : i + 1; }
// SP counts as odd whatever its index, so multiply and divide treat it as a single register and
// never as the high half of a pair.
inline bool is_odd_reg(uint32_t i) { return i == C::kSP || (i & 1) != 0; }

// --- decoders --------------------------------------------------------------------

void d_rd_rs(C& c, uint32_t w, DecodedWord& o) { o.operand0 = dst(c, w), o.operand1 = src(c, w); }
// The same two register fields as the decoder above, in the other order. An executor takes its
// operands by position, so each pattern must pair it with the matching decoder: x_sub expects the
// destination first, x_cmp the source first. A mismatch still compiles and swaps the registers.
void d_rs_rd(C& c, uint32_t w, DecodedWord& o) { o.operand0 = src(c, w), o.operand1 = dst(c, w); }
// Register move that can cross between the two register files. Bit 9 set makes the destination
// come from the other file than the one the opcode names: subtracting 16 and masking to five bits
// flips bit 4. For 0x4E03 the code 0x03 becomes 0x13, while the source is still looked up from the
// unchanged word.
void d_move_rr(C& c, uint32_t w, DecodedWord& o)
{
    const uint32_t m = (w >> 9) & 1;
    o.operand0 = src(c, w);
    o.operand1 = c.reg_by_dst_code[(w - 16 * m) & 0x1F];
}
void d_rd(C& c, uint32_t w, DecodedWord& o) { o.operand0 = dst(c, w); }
void d_none(C&, uint32_t, DecodedWord&) {}
// Keeps the whole opcode as the second operand; multiply and divide pull the source register out
// of it when they run.
void d_rd_opcode(C& c, uint32_t w, DecodedWord& o) { o.operand0 = dst(c, w), o.operand1 = w; }
// The second operand is 0 or 0x200, not 0 or 1. It tells apart the two opcode patterns that share
// the x_exgf executor.
void d_rd_f(C& c, uint32_t w, DecodedWord& o) { o.operand0 = dst(c, w), o.operand1 = w & 0x200; }
// The low byte is a signed count of words from the next PC: 0xFB becomes 0xFFFFFFFB, which jump_by
// reads as -5.
void d_short(C&, uint32_t w, DecodedWord& o) { o.operand0 = static_cast<uint32_t>(static_cast<int8_t>(w & 0xFF)); }
void d_long(C& c, uint32_t, DecodedWord& o) { o.operand0 = uint32_t(sext16(c.next_extension_word())); }
void d_abs(C& c, uint32_t, DecodedWord& o) { o.operand0 = c.next_extension_long(); }
void d_rd_iw(C& c, uint32_t w, DecodedWord& o)
{
    o.operand0 = dst(c, w), o.operand1 = uint32_t(sext16(c.next_extension_word()));
}
// SUBI and CMPI hold their immediate inverted in the program. Undoing that here lets the executors
// use a plain value: for an immediate of 5 the word is 0xFFFA, which extends to 0xFFFFFFFA and
// complements to 5.
void d_rd_ciw(C& c, uint32_t w, DecodedWord& o)
{
    o.operand0 = dst(c, w), o.operand1 = ~uint32_t(sext16(c.next_extension_word()));
}
void d_rd_il(C& c, uint32_t w, DecodedWord& o) { o.operand0 = dst(c, w), o.operand1 = c.next_extension_long(); }
// The long form of the same inversion. ANDI uses it too, so x_andi receives the mask it really
// ANDs with.
void d_rd_cil(C& c, uint32_t w, DecodedWord& o) { o.operand0 = dst(c, w), o.operand1 = ~c.next_extension_long(); }
void d_addr_rs(C& c, uint32_t w, DecodedWord& o) { o.operand0 = c.next_extension_long(), o.operand1 = dst(c, w); }
void d_two_addr(C& c, uint32_t, DecodedWord& o)
{
    o.operand0 = c.next_extension_long();
    o.operand1 = c.next_extension_long();
}
void d_opcode_offset(C& c, uint32_t w, DecodedWord& o)
{
    o.operand0 = w, o.operand1 = uint32_t(sext16(c.next_extension_word()));
}
void d_offset_opcode(C& c, uint32_t w, DecodedWord& o)
{
    o.operand0 = uint32_t(sext16(c.next_extension_word())), o.operand1 = w;
}
void d_opcode_two_offsets(C& c, uint32_t w, DecodedWord& o) { o.operand0 = w, o.operand1 = c.next_extension_long(); }
void d_list_opcode(C& c, uint32_t w, DecodedWord& o) { o.operand0 = c.next_extension_word(), o.operand1 = w; }
inline uint32_t k_field(uint32_t w) { return (w >> 5) & 31; }
// A five-bit field cannot hold 32, so a stored 0 stands for it: ADDK with a zero field adds 32,
// never nothing. In the rotate, which shares the decoder, masking with 31 turns the 32 back into
// 0.
inline uint32_t k_or_32(uint32_t w) { return k_field(w) ? k_field(w) : 32; }
void d_k32_rd(C& c, uint32_t w, DecodedWord& o) { o.operand0 = k_or_32(w), o.operand1 = dst(c, w); }
void d_rd_k32(C& c, uint32_t w, DecodedWord& o) { o.operand0 = dst(c, w), o.operand1 = k_or_32(w); }
void d_k_rd(C& c, uint32_t w, DecodedWord& o) { o.operand0 = k_field(w), o.operand1 = dst(c, w); }
// Right shifts store 32 minus the count: a field of 28 shifts by 4. A field of 0 gives 32, which
// the executors mask to a shift by 0.
void d_32mk_rd(C& c, uint32_t w, DecodedWord& o) { o.operand0 = 32 - k_field(w), o.operand1 = dst(c, w); }
// The bit number is stored inverted, so a field of 31 tests bit 0 and a field of 0 tests bit 31.
void d_rd_ck(C& c, uint32_t w, DecodedWord& o) { o.operand0 = dst(c, w), o.operand1 = k_field(w) ^ 31; }
void d_disp_rd(C& c, uint32_t w, DecodedWord& o)
{
    o.operand0 = uint32_t(sext16(c.next_extension_word())), o.operand1 = dst(c, w);
}
void d_opcode_rd(C& c, uint32_t w, DecodedWord& o) { o.operand0 = w, o.operand1 = dst(c, w); }
// RETS counts 16-bit words, while SP holds a bit address, hence the factor of 16.
void d_n16(C&, uint32_t w, DecodedWord& o) { o.operand0 = (w & 0x1F) * 16; }
void d_n(C&, uint32_t w, DecodedWord& o) { o.operand0 = w & 0x1F; }

// --- arithmetic and logic ---------------------------------------------------------------

inline void add_flags(C& c, uint32_t d, uint32_t s, uint64_t sum)
{
    const uint32_t r = static_cast<uint32_t>(sum);
    set_nz(c, r);
    c.flag_c = static_cast<uint32_t>(sum >> 32) & 1;
    // Overflow means both operands had the same sign and the result has the other one: 0x7FFFFFFF
    // + 1 gives 0x80000000 and sets V. It stays right with a carry in, since r already includes
    // it.
    c.flag_v = ((~(d ^ s) & (d ^ r)) >> 31) & 1;
}
inline uint32_t do_add(C& c, uint32_t d, uint32_t s, uint32_t carry)
{
    // The sum is formed in 64 bits so that bit 32 is the carry out. Even 0xFFFFFFFF + 0xFFFFFFFF +
    // 1 is 0x1FFFFFFFF, so that one bit is enough.
    const uint64_t sum = uint64_t(d) + s + carry;
    add_flags(c, d, s, sum);
    return static_cast<uint32_t>(sum);
}
inline uint32_t do_sub(C& c, uint32_t d, uint32_t s, uint32_t borrow)
{
    const uint32_t r = d - s - borrow;
    set_nz(c, r);
    // C is the borrow. The comparison is widened because s + borrow can pass 32 bits: for s =
    // 0xFFFFFFFF with a borrow of 1, a 32-bit sum would wrap to 0 and report no borrow.
    c.flag_c = uint64_t(d) < uint64_t(s) + borrow;
    // Subtraction overflows only when the operands differ in sign and the result's sign differs
    // from d: 0x80000000 - 1 gives 0x7FFFFFFF and sets V.
    c.flag_v = (((d ^ s) & (d ^ r)) >> 31) & 1;
    return r;
}

void x_add(C& c, uint32_t rd, uint32_t rs) { c.regs[rd] = do_add(c, c.regs[rd], c.regs[rs], 0); }
// The old carry is passed by value before do_add rewrites flag_c. It is added as a number, so
// flag_c has to stay exactly 0 or 1.
void x_addc(C& c, uint32_t rd, uint32_t rs) { c.regs[rd] = do_add(c, c.regs[rd], c.regs[rs], c.flag_c); }
void x_addi_w(C& c, uint32_t rd, uint32_t iw)
{
    // The immediate was put in the record at decoding; this step only passes the extension word,
    // which would otherwise be run as the next instruction. The long forms pass two words.
    c.pc_record += 1;
    c.cycles_left -= 1;
    c.regs[rd] = do_add(c, c.regs[rd], iw, 0);
}
void x_addi_l(C& c, uint32_t rd, uint32_t il)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    c.regs[rd] = do_add(c, c.regs[rd], il, 0);
}
void x_addk(C& c, uint32_t k, uint32_t rd) { c.regs[rd] = do_add(c, c.regs[rd], k, 0); }
void x_sub(C& c, uint32_t rd, uint32_t rs) { c.regs[rd] = do_sub(c, c.regs[rd], c.regs[rs], 0); }
void x_subb(C& c, uint32_t rd, uint32_t rs) { c.regs[rd] = do_sub(c, c.regs[rd], c.regs[rs], c.flag_c); }
void x_subi_w(C& c, uint32_t rd, uint32_t iw)
{
    c.pc_record += 1;
    c.cycles_left -= 1;
    c.regs[rd] = do_sub(c, c.regs[rd], iw, 0);
}
void x_subi_l(C& c, uint32_t rd, uint32_t il)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    c.regs[rd] = do_sub(c, c.regs[rd], il, 0);
}
void x_subk(C& c, uint32_t rd, uint32_t k) { c.regs[rd] = do_sub(c, c.regs[rd], k, 0); }
// Computes Rd - Rs for the flags alone and drops the difference.
void x_cmp(C& c, uint32_t rs, uint32_t rd) { do_sub(c, c.regs[rd], c.regs[rs], 0); }
void x_cmpi_w(C& c, uint32_t rd, uint32_t iw)
{
    c.pc_record += 1;
    c.cycles_left -= 1;
    do_sub(c, c.regs[rd], iw, 0);
}
void x_cmpi_l(C& c, uint32_t rd, uint32_t il)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    do_sub(c, c.regs[rd], il, 0);
}
void x_neg(C& c, uint32_t rd, uint32_t)
{
    const uint32_t d = c.regs[rd];
    const uint32_t r = 0u - d;
    set_nz(c, r);
    c.flag_c = d != 0;
    // 0x80000000 is the one value with no positive counterpart; it negates to itself.
    c.flag_v = d == 0x80000000u;
    c.regs[rd] = r;
}
void x_negb(C& c, uint32_t rd, uint32_t) { c.regs[rd] = do_sub(c, 0, c.regs[rd], c.flag_c); }
void x_abs(C& c, uint32_t rd, uint32_t)
{
    const uint32_t d = c.regs[rd];
    const uint32_t negated = 0u - d;
    const uint32_t r = (d >> 31) ? negated : d;
    // N is the sign of 0 - d, not of the result: 5 sets N, -5 clears it. For 0x80000000 the
    // register stays as it is, with both N and V set. C is not touched.
    c.flag_n = negated >> 31;
    c.flag_z = d == 0;
    c.flag_v = r == 0x80000000u;
    c.regs[rd] = r;
}
void x_not(C& c, uint32_t rd, uint32_t)
{
    c.regs[rd] = ~c.regs[rd];
    // Only Z follows the result; N, C and V keep their earlier values here and in the AND, OR and
    // XOR executors below.
    c.flag_z = c.regs[rd] == 0;
}
void x_and(C& c, uint32_t rs, uint32_t rd)
{
    c.regs[rd] &= c.regs[rs];
    c.flag_z = c.regs[rd] == 0;
}
void x_andi(C& c, uint32_t rd, uint32_t il)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    c.regs[rd] &= il;
    c.flag_z = c.regs[rd] == 0;
}
void x_andn(C& c, uint32_t rs, uint32_t rd)
{
    c.regs[rd] &= ~c.regs[rs];
    c.flag_z = c.regs[rd] == 0;
}
void x_or(C& c, uint32_t rd, uint32_t rs)
{
    c.regs[rd] |= c.regs[rs];
    c.flag_z = c.regs[rd] == 0;
}
void x_ori(C& c, uint32_t rd, uint32_t il)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    c.regs[rd] |= il;
    c.flag_z = c.regs[rd] == 0;
}
void x_xor(C& c, uint32_t rs, uint32_t rd)
{
    c.regs[rd] ^= c.regs[rs];
    c.flag_z = c.regs[rd] == 0;
}
void x_xori(C& c, uint32_t rd, uint32_t il)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    c.regs[rd] ^= il;
    c.flag_z = c.regs[rd] == 0;
}
// mark_poll_loops recognises this executor by its address, and x_jr_poll repeats its test. A
// change to what it does to flags or cycles has to be carried over to both the prediction and the
// turn cost there.
void x_btst_k(C& c, uint32_t rd, uint32_t bit) { c.flag_z = ((c.regs[rd] >> (bit & 31)) & 1) == 0; }
void x_btst_r(C& c, uint32_t rd, uint32_t rs)
{
    c.cycles_left -= 1;
    c.flag_z = ((c.regs[rd] >> (c.regs[rs] & 31)) & 1) == 0;
}

// --- shifts -----------------------------------------------------------------------

inline void sla(C& c, uint32_t rd, uint32_t n)
{
    c.cycles_left -= 2;
    const uint32_t d = c.regs[rd];
    // A count of 0 needs its own path, since d >> 32 below would be undefined in C++. The callers
    // mask the count to 0..31, so 32 and more cannot arrive.
    if (n == 0)
    {
        c.flag_c = 0;
        c.flag_v = 0;
        set_nz(c, d);
        return;
    }
    const uint32_t r = d << n;
    const uint32_t top = 0xFFFFFFFFu << (31 - n); // the bits shifted out and the new sign
    c.flag_c = (d >> (32 - n)) & 1;
    // V is set if the sign changes at any point of the shift, that is unless the bits in top are
    // all alike. For n = 1 top is 0xC0000000: 0x40000000 has just one of the two bits set, so V is
    // 1, while 0xC0000000 shifts to 0x80000000 with V 0.
    c.flag_v = (d & top) != 0 && (d & top) != top;
    set_nz(c, r);
    c.regs[rd] = r;
}
inline void sll(C& c, uint32_t rd, uint32_t n)
{
    const uint32_t d = c.regs[rd];
    const uint32_t r = n ? d << n : d;
    // C is the last bit shifted out, bit 32 - n, and 0 when nothing is shifted. Unlike sla, this
    // leaves N and V alone.
    c.flag_c = n ? (d >> (32 - n)) & 1 : 0;
    c.flag_z = r == 0;
    c.regs[rd] = r;
}
inline void sra(C& c, uint32_t rd, uint32_t n)
{
    const uint32_t d = c.regs[rd];
    // Shifting the signed value copies the sign bit in from the left; srl uses the unsigned value
    // and brings in zeros.
    const uint32_t r = n ? static_cast<uint32_t>(static_cast<int32_t>(d) >> n) : d;
    c.flag_c = n ? (d >> (n - 1)) & 1 : 0;
    set_nz(c, r);
    c.regs[rd] = r;
}
inline void srl(C& c, uint32_t rd, uint32_t n)
{
    const uint32_t d = c.regs[rd];
    const uint32_t r = n ? d >> n : d;
    c.flag_c = n ? (d >> (n - 1)) & 1 : 0;
    c.flag_z = r == 0;
    c.regs[rd] = r;
}
inline void rl(C& c, uint32_t rd, uint32_t n)
{
    const uint32_t d = c.regs[rd];
    const uint32_t r = n ? (d << n) | (d >> (32 - n)) : d;
    c.flag_c = r & 1;
    c.flag_z = r == 0;
    c.regs[rd] = r;
}
void x_sla_k(C& c, uint32_t k, uint32_t rd) { sla(c, rd, k & 31); }
void x_sla_r(C& c, uint32_t rd, uint32_t rs) { sla(c, rd, c.regs[rs] & 31); }
void x_sll_k(C& c, uint32_t k, uint32_t rd) { sll(c, rd, k & 31); }
void x_sll_r(C& c, uint32_t rd, uint32_t rs) { sll(c, rd, c.regs[rs] & 31); }
void x_sra_k(C& c, uint32_t k, uint32_t rd) { sra(c, rd, k & 31); }
// Right shifts by register take a negative count: Rs = -4 (0xFFFFFFFC) shifts right by 4. Only the
// low five bits of the negated value count, so the immediate and register forms differ in how they
// encode the same shift.
void x_sra_r(C& c, uint32_t rd, uint32_t rs) { sra(c, rd, (0u - c.regs[rs]) & 31); }
void x_srl_k(C& c, uint32_t k, uint32_t rd) { srl(c, rd, k & 31); }
void x_srl_r(C& c, uint32_t rd, uint32_t rs) { srl(c, rd, (0u - c.regs[rs]) & 31); }
void x_rl_k(C& c, uint32_t rd, uint32_t k) { rl(c, rd, k & 31); }
void x_rl_r(C& c, uint32_t rd, uint32_t rs) { rl(c, rd, c.regs[rs] & 31); }
void x_lmo(C& c, uint32_t rs, uint32_t rd)
{
    const uint32_t s = c.regs[rs];
    // The result is the number of zeros above the highest set bit: 0x00010000 gives 15. Zero is
    // handled apart because __builtin_clz(0) is undefined; it also yields 0, like a source with
    // bit 31 set, and only Z tells the two apart.
    c.regs[rd] = s ? static_cast<uint32_t>(__builtin_clz(s)) : 0;
    c.flag_z = s == 0;
}

// --- multiply and divide ------------------------------------------------------------------

void x_mpys(C& c, uint32_t rd, uint32_t w)
{
    c.cycles_left -= 20;
    const uint32_t fs = c.field1_desc.size;
    // The multiplier is just the low field-1-size bits of Rs, so the result depends on the current
    // field setting. With a size of 16, 0x0001FFFF multiplies as -1.
    const int64_t m = tms::sign_extend(c.regs[src(c, w)], fs);
    const int64_t p = m * int64_t(static_cast<int32_t>(c.regs[rd]));
    const uint64_t u = static_cast<uint64_t>(p);
    // An odd destination has no partner register: it keeps the low 32 bits and the flags describe
    // those alone. An even one gets the high half, its neighbour the low half, and the flags
    // describe all 64 bits. A product of -6 leaves 0xFFFFFFFF and 0xFFFFFFFA.
    if (is_odd_reg(rd))
    {
        c.regs[rd] = static_cast<uint32_t>(u);
        set_nz(c, c.regs[rd]);
        return;
    }
    c.regs[rd] = static_cast<uint32_t>(u >> 32);
    c.regs[next_reg(rd)] = static_cast<uint32_t>(u);
    c.flag_n = static_cast<uint32_t>(u >> 63);
    c.flag_z = u == 0;
}
void x_mpyu(C& c, uint32_t rd, uint32_t w)
{
    c.cycles_left -= 20;
    // The field-1 mask cuts the multiplier to its low bits, unsigned this time. The 64-bit type of
    // m makes the product below 64 bits wide; in 32 bits the high half would be lost.
    const uint64_t m = c.regs[src(c, w)] & c.field1_desc.mask;
    const uint64_t u = m * c.regs[rd];
    if (is_odd_reg(rd))
    {
        c.regs[rd] = static_cast<uint32_t>(u);
        c.flag_z = c.regs[rd] == 0;
        return;
    }
    c.regs[rd] = static_cast<uint32_t>(u >> 32);
    c.regs[next_reg(rd)] = static_cast<uint32_t>(u);
    c.flag_z = u == 0;
}
inline void zero_divisor(C& c, bool clear_n)
{
    if (clear_n)
        c.flag_n = 0;
    // A zero divisor is reported through V alone: the callers return at once, so the destination
    // registers keep their values and the host never divides by zero.
    c.flag_v = 1;
    c.flag_z = 0;
}
void x_divs(C& c, uint32_t rd, uint32_t w)
{
    c.cycles_left -= 40;
    const int32_t s = static_cast<int32_t>(c.regs[src(c, w)]);
    if (s == 0)
        return zero_divisor(c, true);
    uint32_t q;
    if (is_odd_reg(rd))
    {
        const int32_t d = static_cast<int32_t>(c.regs[rd]);
        // The one quotient a host division cannot form wraps to the dividend.
        q = (d == INT32_MIN && s == -1) ? 0x80000000u : static_cast<uint32_t>(d / s);
    }
    else
    {
        const uint32_t lo_reg = next_reg(rd);
        // For an even Rd the dividend is 64 bits, high half in Rd and low half in the next
        // register. It is built before either register is written, as both are overwritten by the
        // results.
        const int64_t d = static_cast<int64_t>((uint64_t(c.regs[rd]) << 32) | c.regs[lo_reg]);
        int64_t quotient, remainder;
        // This one pair would overflow the host's division, which is undefined in C++ and traps on
        // some processors.
        if (d == INT64_MIN && s == -1)
            quotient = INT64_MIN, remainder = 0;
        else
            quotient = d / s, remainder = d % s;
        q = static_cast<uint32_t>(quotient);
        // The remainder replaces the low half of the dividend and takes the dividend's sign: -7 /
        // 2 leaves -3 in Rd and -1 here. For an odd Rd no remainder is kept.
        c.regs[lo_reg] = static_cast<uint32_t>(remainder);
    }
    c.regs[rd] = q;
    c.flag_n = q >> 31;
    c.flag_z = q == 0;
    c.flag_v = 0;
}
void x_divu(C& c, uint32_t rd, uint32_t w)
{
    c.cycles_left -= 40;
    const uint32_t s = c.regs[src(c, w)];
    if (s == 0)
        return zero_divisor(c, true);
    uint32_t q;
    if (is_odd_reg(rd))
        q = c.regs[rd] / s;
    else
    {
        const uint32_t lo_reg = next_reg(rd);
        const uint64_t d = (uint64_t(c.regs[rd]) << 32) | c.regs[lo_reg];
        q = static_cast<uint32_t>(d / s);
        c.regs[lo_reg] = static_cast<uint32_t>(d % s);
    }
    c.regs[rd] = q;
    c.flag_z = q == 0;
    c.flag_v = 0;
}
void x_modu(C& c, uint32_t rd, uint32_t rs)
{
    const uint32_t s = c.regs[rs];
    if (s == 0)
    {
        // A zero divisor ends early and costs far less than a real division. N is left alone,
        // unlike in the divides.
        c.cycles_left -= 6;
        return zero_divisor(c, false);
    }
    c.cycles_left -= 38;
    c.regs[rd] %= s;
    c.flag_z = c.regs[rd] == 0;
    c.flag_v = 0;
}

// --- jumps, calls and control ------------------------------------------------------------

template <int CC>
inline bool cond_of(uint32_t n, uint32_t cf, uint32_t z, uint32_t v)
{
    // CC is the condition number from bits 8 to 11 of the jump opcode, fixed at compile time so
    // each jump executor carries just its own test. The flags come as arguments, which lets
    // x_jr_poll ask about flags that are not set yet. Conditions 4 to 7 compare signed values
    // through N ^ V: 3 - 5 gives N = 1, V = 0, so condition 4 holds.
    switch (CC)
    {
    case 0: return true;
    case 1: return !n && !z;
    case 2: return cf || z;
    case 3: return !cf && !z;
    case 4: return (n ^ v) != 0;
    case 5: return (n ^ v) == 0;
    case 6: return z || (n ^ v);
    case 7: return !z && !(n ^ v);
    case 8: return cf;
    case 9: return !cf;
    case 10: return z;
    case 11: return !z;
    case 12: return v;
    case 13: return !v;
    case 14: return n;
    default: return !n;
    }
}
template <int CC>
inline bool cond(const C& c)
{
    return cond_of<CC>(c.flag_n, c.flag_c, c.flag_z, c.flag_v);
}
// A jump by `disp` words from the next PC. Within the ROM the target record
// is the one `disp` records on; a target outside it is ignored, as set_pc
// does (displacements are far too short to wrap around into the ROM).
inline void jump_by(C& c, uint32_t disp)
{
    const int64_t index = int64_t(c.pc_record - c.code_records) + int64_t(int32_t(disp));
    // As an unsigned number a negative index is huge, so this one comparison rejects targets
    // before the first record as well as those past the last.
    if (uint64_t(index) < uint64_t(c.record_count()))
        c.pc_record = c.code_records + index;
}
template <int CC>
void x_jr_short(C& c, uint32_t disp, uint32_t)
{
    c.cycles_left -= 1;
    if (cond<CC>(c))
        jump_by(c, disp);
}
template <int CC>
void x_jr_long(C& c, uint32_t disp, uint32_t)
{
    // The step comes before the jump because the displacement counts from the word after the
    // extension word.
    c.pc_record += 1;
    c.cycles_left -= 2;
    if (cond<CC>(c))
        jump_by(c, disp);
}
template <int CC>
void x_ja(C& c, uint32_t address, uint32_t)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    if (cond<CC>(c))
    {
        // A taken absolute jump costs one cycle more; in the relative forms above the cost is the
        // same either way.
        c.cycles_left -= 1;
        c.set_pc(address);
    }
}
template <template <int> class Pick, size_t... I>
constexpr auto by_condition(std::index_sequence<I...>)
{
    return std::array<Executor, sizeof...(I)>{Pick<int(I)>::value...};
}
template <int CC>
struct JrShort
{
    static constexpr Executor value = x_jr_short<CC>;
};
template <int CC>
struct JrLong
{
    static constexpr Executor value = x_jr_long<CC>;
};
template <int CC>
struct Ja
{
    static constexpr Executor value = x_ja<CC>;
};

// --- polling loops ---------------------------------------------------------------------
//
// MOVE @address,Rd,F; BTST k,Rs; JRcc back to the MOVE reads a word that
// nothing changes within a line: no instruction of the loop stores, reads
// have no side effects, and interrupts are examined only at points the loop
// never reaches. Once a turn of it jumps back, every further turn in the
// line reads the same value, leaves the same registers and flags and jumps
// back again. Its JRcc records get an executor that does what JRcc does and,
// inside the run loop, passes over whole rounds of four turns at once:
// twelve instructions, three budget checks, so the run loop's place in its
// group of four is unchanged, and the line still ends at the check where
// stepping every turn would have ended it.
constexpr uint32_t kPollDisplacement = 0u - 5u; // the MOVE's record from the next PC
// Per turn the JRcc charges 1 and x_btst_k nothing, which leaves 2 for the MOVE; the run loop adds
// 1 for each of the three instructions. A round is thus 4 * 6 = 24 cycles. If one of these charges
// changes, this sum must change too, or skipped and stepped loops would end a line at different
// points.
constexpr int32_t kPollTurnCost = 3 + 3;         // executors' own costs plus the run loop's
constexpr int32_t kPollRoundCost = 4 * kPollTurnCost;

template <int CC, int F>
void x_jr_poll(C& c, uint32_t disp, uint32_t)
{
    c.cycles_left -= 1;
    if (!cond<CC>(c))
        return;
    jump_by(c, disp);
    // The jump is already complete here, so returning leaves the state of a plain JRcc. With less
    // than one round of budget left, the remaining turns are stepped normally.
    if (!c.poll_skip || c.cycles_left < kPollRoundCost)
        return;
    // After the jump pc_record stands on the MOVE, whose two extension words put the BTST three
    // records on. mark_poll_loops has checked both before installing this executor.
    const DecodedWord& move = c.pc_record[0];
    const DecodedWord& test = c.pc_record[3];
    const uint32_t v = F ? c.field1_reader(c, move.operand1) : c.field0_reader(c, move.operand1);
    // The BTST may test another register than the one the MOVE loads; no instruction of the loop
    // changes that one, so its present value is used.
    const uint32_t tested = test.operand0 == move.operand0 ? v : c.regs[test.operand0];
    const uint32_t z = ((tested >> (test.operand1 & 31)) & 1) == 0;
    // The condition is tried on the flags the next turn would produce: N from the value read, V
    // clear, Z from the tested bit and C unchanged. If the loop is about to end, nothing is
    // skipped and the last turn runs as ordinary instructions.
    if (!cond_of<CC>(v >> 31, c.flag_c, z, 0))
        return; // the next turn falls through
    // Only whole rounds are charged: with 100 cycles left, four rounds take 96 and leave 4 for
    // normal stepping.
    c.cycles_left -= (c.cycles_left / kPollRoundCost) * kPollRoundCost;
    // Registers and flags are left as the last skipped turn would leave them, with pc_record still
    // on the MOVE.
    c.regs[move.operand0] = v;
    c.flag_n = v >> 31;
    c.flag_v = 0;
    c.flag_z = z;
}
template <int CC>
struct JrPoll0
{
    static constexpr Executor value = x_jr_poll<CC, 0>;
};
template <int CC>
struct JrPoll1
{
    static constexpr Executor value = x_jr_poll<CC, 1>;
};

inline void dsj_taken(C& c, uint32_t disp, uint32_t rd)
{
    // The count is lowered before it is tested, so a register holding 0 wraps to 0xFFFFFFFF and
    // the jump is taken.
    c.regs[rd] -= 1;
    if (c.regs[rd] != 0)
    {
        c.cycles_left -= 2;
        jump_by(c, disp);
    }
    else
        c.cycles_left -= 1;
}
void x_dsj(C& c, uint32_t disp, uint32_t rd)
{
    c.pc_record += 1;
    dsj_taken(c, disp, rd);
}
void x_dsjeq(C& c, uint32_t disp, uint32_t rd)
{
    c.pc_record += 1;
    // When the condition fails the counter is not lowered; the instruction just falls through.
    if (c.flag_z)
        dsj_taken(c, disp, rd);
    else
        c.cycles_left -= 1;
}
void x_dsjne(C& c, uint32_t disp, uint32_t rd)
{
    c.pc_record += 1;
    if (!c.flag_z)
        dsj_taken(c, disp, rd);
    else
        c.cycles_left -= 1;
}
void x_dsjs(C& c, uint32_t w, uint32_t rd)
{
    const uint32_t offset = (w >> 5) & 31;
    const bool backward = (w & 0x400) != 0;
    const uint32_t old = c.regs[rd];
    // The offset counts from the next PC, so one word back is this instruction itself. A count of
    // 1 would not jump and takes the ordinary path below.
    if (backward && offset == 1 && old != 1)
    {
        // A countdown onto itself: run it to its end at once, at 3 cycles a
        // turn. The charge is taken in full, never wrapped to 32 bits: a
        // count of 0 (2^32 turns) would otherwise give the line a cycle, so a
        // row of them runs on to the end of the ROM in one line, and a count
        // such as 0x30000000 would give the line a budget of nearly 2^31.
        c.regs[rd] = 0;
        // Each turn costs 2 here plus the run loop's 1. The run loop charges this instruction only
        // once, so the other turns are charged at 3 each: a count of 4 gives 3 * 3 + 2 = 11, and
        // 12 with the run loop's cycle, as four stepped turns would.
        const int64_t charge = 3 * int64_t(uint32_t(old - 1u)) + 2;
        // The floor leaves room for the costs still subtracted in this line.
        constexpr int64_t kFloor = INT32_MIN / 2;
        const int64_t left = int64_t(c.cycles_left) - charge;
        c.cycles_left = left < kFloor ? static_cast<int32_t>(kFloor) : static_cast<int32_t>(left);
        return;
    }
    c.cycles_left -= 2;
    c.regs[rd] = old - 1;
    if (c.regs[rd] != 0)
        jump_by(c, backward ? 0u - offset : offset);
}
void x_jump(C& c, uint32_t rs, uint32_t)
{
    c.cycles_left -= 1;
    c.set_pc(c.regs[rs]);
}
void x_exgpc(C& c, uint32_t rd, uint32_t)
{
    c.cycles_left -= 1;
    // The return point is read before set_pc moves the PC, and the register is read before it is
    // overwritten.
    const uint32_t next = c.pc();
    c.set_pc(c.regs[rd]);
    c.regs[rd] = next;
}
void x_getpc(C& c, uint32_t rd, uint32_t) { c.regs[rd] = c.pc(); }
void x_call(C& c, uint32_t rs, uint32_t)
{
    c.cycles_left -= 1;
    // The target is read before SP changes, so a call through SP itself goes to its old value.
    const uint32_t target = c.regs[rs];
    const uint32_t next = c.pc();
    const uint32_t a = c.regs[C::kSP] - 32;
    if (a <= 0x01407FFFu)
        c.raw_store32(a & ~7u, next);
    else
    {
        uint32_t to = a;
        // For addresses above the limit, the store happens only if the filter returns 1. It works
        // on the copy `to`, so SP is set from `a` in either case. Both stores drop the low three
        // address bits; SP keeps them.
        if (c.special_write_filter(to, next) == 1)
            c.raw_store32(to & ~7u, next);
    }
    c.set_pc(target);
    c.regs[C::kSP] = a;
}
void x_calla(C& c, uint32_t address, uint32_t)
{
    c.pc_record += 2;
    c.cycles_left -= 4;
    // The return address must lie beyond the two address words, so pc_record has to be stepped
    // before this push.
    c.push32(c.pc());
    c.set_pc(address);
}
void x_callr(C& c, uint32_t disp, uint32_t)
{
    c.pc_record += 1;
    c.cycles_left -= 3;
    c.push32(c.pc());
    jump_by(c, disp);
}
void x_rets(C& c, uint32_t n16, uint32_t)
{
    c.cycles_left -= 6;
    c.set_pc(c.pop32());
    // The return address is popped first, then the arguments are dropped: RETS 2 adds another 32
    // bits, one 32-bit argument.
    c.regs[C::kSP] += n16;
}
void x_reti(C& c, uint32_t, uint32_t)
{
    c.cycles_left -= 10;
    // ST lies on top of the stack with the PC beneath it, so the two pops cannot be swapped.
    // Interrupts are checked last, when both the restored status and the restored PC are in place.
    c.set_st(c.pop32());
    c.set_pc(c.pop32());
    c.check_interrupts();
}
void x_trap(C& c, uint32_t n, uint32_t) { c.trap(n); }
void x_getst(C& c, uint32_t rd, uint32_t) { c.regs[rd] = c.get_st(); }
void x_putst(C& c, uint32_t rs, uint32_t)
{
    c.cycles_left -= 2;
    c.set_st(c.regs[rs]);
}
void x_pushst(C& c, uint32_t, uint32_t)
{
    c.cycles_left -= 2;
    c.push32(c.get_st());
}
void x_popst(C& c, uint32_t, uint32_t)
{
    c.cycles_left -= 5;
    c.set_st(c.pop32());
}
void x_dint(C& c, uint32_t, uint32_t)
{
    c.cycles_left -= 2;
    // Bit 21 of the status is the interrupt enable. N, C, Z and V have fields of their own, so
    // this bit can be changed in place without get_st and set_st.
    c.st &= ~(1u << 21);
}
void x_eint(C& c, uint32_t, uint32_t)
{
    c.cycles_left -= 2;
    c.st |= 1u << 21;
}
void x_setc(C& c, uint32_t, uint32_t) { c.flag_c = 1; }
void x_clrc(C& c, uint32_t, uint32_t) { c.flag_c = 0; }
// pc() is already past the opcode, so the address compared belongs to the word after the NOP; the
// jump goes 16 bits, one word, further.
void x_nop(C& c, uint32_t, uint32_t)
{
    // One program has a word after its NOP at this address that must not run.
    if (c.pc() == 0xFFF48ED0u)
        c.set_pc(0xFFF48EE0u);
}
void x_rev(C& c, uint32_t rd, uint32_t) { c.regs[rd] = 8; }
} // namespace

// --- speed patches -------------------------------------------------------------------------------

void TMS34010Core::idle_loop_check(TMS34010Core& c, uint32_t op0, uint32_t op1)
{
    uint32_t d = op0;
    // pc() is one word past the opcode, hence the 16. The same opcode elsewhere in the program
    // goes straight to the saved jump with its own displacement.
    if (c.pc() == c.board.idle_loop_address + 16)
    {
        // The program waits here for the next line: give up the budget and
        // re-enter the loop closer to its end.
        c.cycles_left = 0;
        // The word's own displacement is -7 (0xF9), so -4 lands three words later. The saved
        // executor still tests the condition; if that fails, the loop is left, though the budget
        // is gone.
        d = static_cast<uint32_t>(-4);
    }
    c.saved_executor(c, d, op1);
}

void TMS34010Core::idle_loop_decode(TMS34010Core& c, uint32_t word, DecodedWord& out)
{
    c.saved_decoder(c, word, out);
}

void TMS34010Core::line_budget_read(TMS34010Core& c, uint32_t op0, uint32_t)
{
    c.pc_record += 2;
    const int32_t left = c.cycles_left;
    // The program gets a value that rises as the line's budget falls: the negative of what remains
    // after this instruction's own 2 cycles. With 100 left it reads -98 and the budget becomes 98.
    // The flags describe this value, with Z at exactly 2 left.
    const uint32_t v = static_cast<uint32_t>(2 - left);
    c.regs[op0 & 31] = v;
    c.cycles_left = left - 2;
    c.flag_n = v >> 31;
    c.flag_z = left == 2;
    c.flag_v = 0;
}

void TMS34010Core::idle_skip(TMS34010Core& c, uint32_t, uint32_t)
{
    // The register gets the current line counter and the line ends. pc_record is not moved, so
    // running resumes at the next record.
    c.regs[kA0] = c.io_reg(VCOUNT);
    c.cycles_left = 0;
}

// --- polling loops ---------------------------------------------------------------------------------

void TMS34010Core::mark_poll_loops(uint32_t first, uint32_t end)
{
    static constexpr auto jr = by_condition<JrShort>(std::make_index_sequence<16>());
    static constexpr auto poll0 = by_condition<JrPoll0>(std::make_index_sequence<16>());
    static constexpr auto poll1 = by_condition<JrPoll1>(std::make_index_sequence<16>());
    if (end > code_record_count)
        end = static_cast<uint32_t>(code_record_count);
    // The range selects the JRcc records, but the checks look back up to four records, even before
    // `first`. After a change to a MOVE or BTST, the range has to reach the JRcc that closes its
    // loop, or that keeps an outdated mark.
    for (uint32_t j = first; j < end; ++j)
    {
        // Only a displacement of -5 closes such a loop, and a record keeps
        // the operands of the word its executor came with.
        DecodedWord& r = code_records[j];
        if (r.operand0 != kPollDisplacement)
            continue;
        int cc = -1;
        // The polling executors are matched as well as the plain ones, so the function can run
        // again over records it has already marked. The condition is recovered from the executor's
        // address alone, which relies on each condition having a distinct function. Long jumps are
        // not in these tables and stay as they are.
        for (int k = 0; k < 16 && cc < 0; ++k)
            if (r.executor == jr[k] || r.executor == poll0[k] || r.executor == poll1[k])
                cc = k;
        if (cc < 0)
            continue;
        // The plain jump is put back first, so a loop that no longer has the right MOVE or BTST
        // loses its shortcut.
        r.executor = jr[cc];
        // With j at least 4, the MOVE's record exists and the jump in x_jr_poll stays within the
        // ROM.
        if (j < 4 || code_records[j - 1].executor != &x_btst_k)
            continue;
        // The MOVE starts four records before the JRcc: one opcode, two address words and the
        // BTST. Its template argument picks the field reader that x_jr_poll uses.
        const Executor move = code_records[j - 4].executor;
        if (move == &x_mv_from_abs<0>)
            r.executor = poll0[cc];
        else if (move == &x_mv_from_abs<1>)
            r.executor = poll1[cc];
    }
}

// --- the tables ------------------------------------------------------------------------------------

void TMS34010Core::Tms34010BuildOpcodeTables()
{
    executor_table = new (std::nothrow) Executor[65536];
    decoder_table = new (std::nothrow) Decoder[65536];
    if (!executor_table || !decoder_table)
    {
        // If either allocation fails, both tables are released and nulled, so they exist together
        // or not at all. Deleting the null one does nothing.
        delete[] executor_table;
        delete[] decoder_table;
        executor_table = nullptr;
        decoder_table = nullptr;
        return;
    }
    // Every word starts as illegal, so whatever no pattern below claims ends up in illegal_opcode.
    for (uint32_t w = 0; w < 65536; ++w)
        set_opcode_handlers(w, illegal_opcode, decode_opcode_word);

    struct Pattern
    {
        Executor executor;
        Decoder decoder;
        // A word belongs to the pattern when its bits under `mask` equal `match`; the other bits
        // are operands. SETF's 0xFDC0 leaves bit 9 and the low six free, covering 0x0540 to 0x057F
        // and 0x0740 to 0x077F.
        uint32_t match, mask;
    };
    static const Pattern patterns[] = {
        // arithmetic, logic and shifts
        {x_add, d_rd_rs, 0x4000, 0xFE00},
        {x_addc, d_rd_rs, 0x4200, 0xFE00},
        {x_addi_w, d_rd_iw, 0x0B00, 0xFFE0},
        {x_addi_l, d_rd_il, 0x0B20, 0xFFE0},
        {x_addk, d_k32_rd, 0x1000, 0xFC00},
        {x_sub, d_rd_rs, 0x4400, 0xFE00},
        {x_subb, d_rd_rs, 0x4600, 0xFE00},
        {x_subi_w, d_rd_ciw, 0x0BE0, 0xFFE0},
        {x_subi_l, d_rd_cil, 0x0D00, 0xFFE0},
        {x_subk, d_rd_k32, 0x1400, 0xFC00},
        {x_cmp, d_rs_rd, 0x4800, 0xFE00},
        {x_cmpi_w, d_rd_ciw, 0x0B40, 0xFFE0},
        {x_cmpi_l, d_rd_cil, 0x0B60, 0xFFE0},
        {x_neg, d_rd, 0x03A0, 0xFFE0},
        {x_negb, d_rd, 0x03C0, 0xFFE0},
        {x_abs, d_rd, 0x0380, 0xFFE0},
        {x_not, d_rd, 0x03E0, 0xFFE0},
        {x_and, d_rs_rd, 0x5000, 0xFE00},
        {x_andi, d_rd_cil, 0x0B80, 0xFFE0},
        {x_andn, d_rs_rd, 0x5200, 0xFE00},
        {x_or, d_rd_rs, 0x5400, 0xFE00},
        {x_ori, d_rd_il, 0x0BA0, 0xFFE0},
        {x_xor, d_rs_rd, 0x5600, 0xFE00},
        {x_xori, d_rd_il, 0x0BC0, 0xFFE0},
        {x_btst_k, d_rd_ck, 0x1C00, 0xFC00},
        {x_btst_r, d_rd_rs, 0x4A00, 0xFE00},
        {x_sla_k, d_k_rd, 0x2000, 0xFC00},
        {x_sla_r, d_rd_rs, 0x6000, 0xFE00},
        {x_sll_k, d_k_rd, 0x2400, 0xFC00},
        {x_sll_r, d_rd_rs, 0x6200, 0xFE00},
        {x_sra_k, d_32mk_rd, 0x2800, 0xFC00},
        {x_sra_r, d_rd_rs, 0x6400, 0xFE00},
        {x_srl_k, d_32mk_rd, 0x2C00, 0xFC00},
        {x_srl_r, d_rd_rs, 0x6600, 0xFE00},
        {x_rl_k, d_rd_k32, 0x3000, 0xFC00},
        {x_rl_r, d_rd_rs, 0x6800, 0xFE00},
        {x_lmo, d_rs_rd, 0x6A00, 0xFE00},
        {x_mpys, d_rd_opcode, 0x5C00, 0xFE00},
        {x_mpyu, d_rd_opcode, 0x5E00, 0xFE00},
        {x_divs, d_rd_opcode, 0x5800, 0xFE00},
        {x_divu, d_rd_opcode, 0x5A00, 0xFE00},
        {x_modu, d_rd_rs, 0x6E00, 0xFE00},
        {illegal_opcode, decode_opcode_word, 0x6C00, 0xFE00}, // MODS
        // jumps, calls and control (JRcc short below, per condition)
        {x_dsj, d_disp_rd, 0x0D80, 0xFFE0},
        {x_dsjeq, d_disp_rd, 0x0DA0, 0xFFE0},
        {x_dsjne, d_disp_rd, 0x0DC0, 0xFFE0},
        {x_dsjs, d_opcode_rd, 0x3800, 0xF800},
        {x_jump, d_rd, 0x0160, 0xFFE0},
        {x_exgpc, d_rd, 0x0120, 0xFFE0},
        {x_getpc, d_rd, 0x0140, 0xFFE0},
        {x_call, d_rd, 0x0920, 0xFFE0},
        {x_rets, d_n16, 0x0960, 0xFFE0},
        {x_trap, d_n, 0x0900, 0xFFE0},
        {x_getst, d_rd, 0x0180, 0xFFE0},
        {x_putst, d_rd, 0x01A0, 0xFFE0},
        {x_rev, d_rd, 0x0020, 0xFFE0},
        // moves
        {x_move_rr, d_move_rr, 0x4C00, 0xFC00},
        {x_movi_w, d_rd_iw, 0x09C0, 0xFFE0},
        {x_movi_l, d_rd_il, 0x09E0, 0xFFE0},
        {x_movk, d_rd_k32, 0x1800, 0xFC00},
        {x_mv_to_ind<0>, d_rd_rs, 0x8000, 0xFE00},
        {x_mv_to_ind<1>, d_rd_rs, 0x8200, 0xFE00},
        {x_mv_to_postinc<0>, d_rd_rs, 0x9000, 0xFE00},
        {x_mv_to_postinc<1>, d_rd_rs, 0x9200, 0xFE00},
        {x_mv_to_predec<0>, d_rd_rs, 0xA000, 0xFE00},
        {x_mv_to_predec<1>, d_rd_rs, 0xA200, 0xFE00},
        {x_mv_from_ind<0>, d_rd_rs, 0x8400, 0xFE00},
        {x_mv_from_ind<1>, d_rd_rs, 0x8600, 0xFE00},
        {x_mv_from_postinc<0>, d_rd_rs, 0x9400, 0xFE00},
        {x_mv_from_postinc<1>, d_rd_rs, 0x9600, 0xFE00},
        {x_mv_from_predec<0>, d_rd_rs, 0xA400, 0xFE00},
        {x_mv_from_predec<1>, d_rd_rs, 0xA600, 0xFE00},
        {x_mv_ind_ind<0>, d_rd_rs, 0x8800, 0xFE00},
        {x_mv_ind_ind<1>, d_rd_rs, 0x8A00, 0xFE00},
        {x_mv_postinc_postinc<0>, d_rd_rs, 0x9800, 0xFE00},
        {x_mv_postinc_postinc<1>, d_rd_rs, 0x9A00, 0xFE00},
        {x_mv_predec_predec<0>, d_rd_rs, 0xA800, 0xFE00},
        {x_mv_predec_predec<1>, d_rd_rs, 0xAA00, 0xFE00},
        {x_mv_to_offset<0>, d_opcode_offset, 0xB000, 0xFE00},
        {x_mv_to_offset<1>, d_opcode_offset, 0xB200, 0xFE00},
        {x_mv_from_offset<0>, d_opcode_offset, 0xB400, 0xFE00},
        {x_mv_from_offset<1>, d_opcode_offset, 0xB600, 0xFE00},
        {x_mv_offset_postinc<0>, d_opcode_offset, 0xD000, 0xFE00},
        {x_mv_offset_postinc<1>, d_opcode_offset, 0xD200, 0xFE00},
        {x_mv_offset_offset<0>, d_opcode_two_offsets, 0xB800, 0xFE00},
        {x_mv_offset_offset<1>, d_opcode_two_offsets, 0xBA00, 0xFE00},
        {x_mv_from_abs<0>, d_rd_il, 0x05A0, 0xFFE0},
        {x_mv_from_abs<1>, d_rd_il, 0x07A0, 0xFFE0},
        {x_mv_to_abs<0>, d_rd_il, 0x0580, 0xFFE0},
        {x_mv_to_abs<1>, d_rd_il, 0x0780, 0xFFE0},
        {x_mv_abs_postinc<0>, d_rd_il, 0xD400, 0xFFE0},
        {x_mv_abs_postinc<1>, d_rd_il, 0xD600, 0xFFE0},
        {x_mv_abs_abs<0>, d_two_addr, 0x05C0, 0xFFFF},
        {x_mv_abs_abs<1>, d_two_addr, 0x07C0, 0xFFFF},
        {x_movb_to_ind, d_rd_rs, 0x8C00, 0xFE00},
        {x_movb_from_ind, d_rs_rd, 0x8E00, 0xFE00},
        {x_movb_ind_ind, d_rs_rd, 0x9C00, 0xFE00},
        {x_movb_to_offset, d_offset_opcode, 0xAC00, 0xFE00},
        {x_movb_from_offset, d_offset_opcode, 0xAE00, 0xFE00},
        {x_movb_offset_offset, d_opcode_two_offsets, 0xBC00, 0xFE00},
        {x_movb_from_abs, d_rd_il, 0x07E0, 0xFFE0},
        {x_movb_to_abs, d_addr_rs, 0x05E0, 0xFFE0},
        {x_mmtm, d_list_opcode, 0x0980, 0xFFE0},
        {x_mmfm, d_list_opcode, 0x09A0, 0xFFE0},
        {x_sext<0>, d_rd, 0x0500, 0xFFE0},
        {x_sext<1>, d_rd, 0x0700, 0xFFE0},
        {x_zext<0>, d_rd, 0x0520, 0xFFE0},
        {x_zext<1>, d_rd, 0x0720, 0xFFE0},
        {x_setf, decode_opcode_word, 0x0540, 0xFDC0},
        {x_exgf, d_rd_f, 0xD500, 0xFFE0},
        {x_exgf, d_rd_f, 0xD700, 0xFFE0},
        // pixels and graphics
        {x_pixt_to_ind, d_rs_rd, 0xF800, 0xFE00},
        {x_pixt_from_ind, d_rs_rd, 0xFA00, 0xFE00},
        {x_pixt_ind_ind, d_rs_rd, 0xFC00, 0xFE00},
        {x_pixt_to_xy, d_rs_rd, 0xF000, 0xFE00},
        {x_pixt_from_xy, d_rs_rd, 0xF200, 0xFE00},
        {x_pixt_xy_xy, d_rs_rd, 0xF400, 0xFE00},
        {x_drav, d_rs_rd, 0xF600, 0xFE00},
        {x_addxy, d_rs_rd, 0xE000, 0xFE00},
        {x_subxy, d_rs_rd, 0xE200, 0xFE00},
        {x_cmpxy, d_rs_rd, 0xE400, 0xFE00},
        {x_cpw, d_rs_rd, 0xE600, 0xFE00},
        {x_cvxyl, d_rs_rd, 0xE800, 0xFE00},
        {x_movx, d_rd_rs, 0xEC00, 0xFE00},
        {x_movy, d_rd_rs, 0xEE00, 0xFE00},
    };
    for (const Pattern& p : patterns)
        register_opcode(p.executor, p.decoder, p.match, p.mask);

    static constexpr auto jr_short = by_condition<JrShort>(std::make_index_sequence<16>());
    static constexpr auto jr_long = by_condition<JrLong>(std::make_index_sequence<16>());
    static constexpr auto ja = by_condition<Ja>(std::make_index_sequence<16>());
    for (uint32_t cc = 0; cc < 16; ++cc)
        register_opcode(jr_short[cc], d_short, 0xC000 + 256 * cc, 0xFF00);

    // Single words, each after the pattern that contains it.
    for (uint32_t cc = 0; cc < 16; ++cc)
    {
        // Within a short jump's 256 words, low byte 0x80 means an absolute address follows and
        // 0x00 a 16-bit displacement. Registered before the short pattern, they would be
        // overwritten and run as jumps by -128 and 0 words.
        set_opcode_handlers(0xC080 + 256 * cc, ja[cc], d_abs);
        set_opcode_handlers(0xC000 + 256 * cc, jr_long[cc], d_long);
    }
    set_opcode_handlers(0x0D5F, x_calla, d_abs);
    set_opcode_handlers(0x0D3F, x_callr, d_long);
    set_opcode_handlers(0x0940, x_reti, d_none);
    set_opcode_handlers(0x01E0, x_pushst, d_none);
    set_opcode_handlers(0x01C0, x_popst, d_none);
    set_opcode_handlers(0x0100, illegal_opcode, decode_opcode_word); // EMU
    set_opcode_handlers(0x0360, x_dint, d_none);
    set_opcode_handlers(0x0DE0, x_setc, d_none);
    set_opcode_handlers(0x0320, x_clrc, d_none);
    set_opcode_handlers(0x0D60, x_eint, d_none);
    set_opcode_handlers(0x0300, x_nop, d_none);
    for (uint32_t w : {0x0F00u, 0x0F20u, 0x0F40u, 0x0F60u, 0x0F80u})
        set_opcode_handlers(w, x_nothing, d_none);
    set_opcode_handlers(0x0FA0, x_pixblt_b_xy, d_none);
    set_opcode_handlers(0x0FC0, illegal_opcode, decode_opcode_word); // FILL L
    set_opcode_handlers(0x0FE0, x_fill_xy, d_none);
    set_opcode_handlers(0x0340, x_movb_abs_abs, d_two_addr);

    // Last: the idle-loop word keeps the short JREQ it replaces and calls it.
    saved_executor = executor_table[0xCAF9];
    // Both entries must be saved before the next statement replaces them; taken afterwards,
    // idle_loop_check would call itself without end.
    saved_decoder = decoder_table[0xCAF9];
    set_opcode_handlers(0xCAF9, idle_loop_check, idle_loop_decode);
}
