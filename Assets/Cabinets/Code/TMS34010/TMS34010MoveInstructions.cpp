// TMS34010Core instructions: the moves, fields, pixels and graphics, and the
// memory helpers of the pixel and byte moves. The opcode tables in
// TMS34010Instructions.cpp register these executors.
#include <cstring>

#include "Assets/Cabinets/Code/TMS34010/TMS34010Executors.h"

namespace tms
{
// --- moves and fields ------------------------------------------------------------------------

void x_move_rr(C& c, uint32_t rs, uint32_t rd)
{
    c.regs[rd] = c.regs[rs];
    set_nzv0(c, c.regs[rd]);
}
void x_movi_w(C& c, uint32_t rd, uint32_t iw)
{
    // The immediate was fetched before the call, so the executor only steps pc_record over its one
    // instruction word and pays a cycle for it. iw is stored as it arrives, so any widening has to
    // be done by then.
    c.pc_record += 1;
    c.cycles_left -= 1;
    c.regs[rd] = iw;
    set_nzv0(c, iw);
}
void x_movi_l(C& c, uint32_t rd, uint32_t il)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    c.regs[rd] = il;
    set_nzv0(c, il);
}
// Leaves the flags alone, unlike the other immediate loads.
void x_movk(C& c, uint32_t rd, uint32_t k) { c.regs[rd] = k; }

template <int F>
inline uint32_t fread(C& c, uint32_t a)
{
    // F is a compile-time constant, so each executor exists once per field. The access size is
    // already settled in the field's reader and writer pointers and needs no test here.
    return F ? c.field1_reader(c, a) : c.field0_reader(c, a);
}
// The writer table is indexed by page, so a field store reaches whatever handler
// map_write_handlers put there, with its side effects: shadow fill in video RAM, a transfer start
// in the DMA pages.
template <int F>
inline void fwrite(C& c, uint32_t a, uint32_t v)
{
    (F ? c.field1_writers : c.field0_writers)[a >> 19](c, a, v);
}
template <int F>
inline uint32_t fsize(const C& c)
{
    return F ? c.field1_desc.size : c.field0_desc.size;
}
inline void load_reg(C& c, uint32_t rd, uint32_t v)
{
    c.regs[rd] = v;
    set_nzv0(c, v);
}

template <int F>
void x_mv_to_ind(C& c, uint32_t rd, uint32_t rs)
{
    fwrite<F>(c, c.regs[rd], c.regs[rs]);
}
template <int F>
void x_mv_to_postinc(C& c, uint32_t rd, uint32_t rs)
{
    fwrite<F>(c, c.regs[rd], c.regs[rs]);
    // Addresses count bits, so the pointer moves by the field size itself: with a 16-bit field
    // 0x1000 becomes 0x1010.
    c.regs[rd] += fsize<F>(c);
}
template <int F>
void x_mv_to_predec(C& c, uint32_t rd, uint32_t rs)
{
    // Taken before the decrement, so when rs and rd are the same register its old value is what
    // gets written.
    const uint32_t v = c.regs[rs];
    c.regs[rd] -= fsize<F>(c);
    fwrite<F>(c, c.regs[rd], v);
}
template <int F>
void x_mv_from_ind(C& c, uint32_t rd, uint32_t rs)
{
    load_reg(c, rd, fread<F>(c, c.regs[rs]));
}
template <int F>
void x_mv_from_postinc(C& c, uint32_t rd, uint32_t rs)
{
    const uint32_t v = fread<F>(c, c.regs[rs]);
    // The pointer moves before the load; when rs and rd are the same register, the loaded value
    // replaces the incremented pointer.
    c.regs[rs] += fsize<F>(c);
    load_reg(c, rd, v);
}
template <int F>
void x_mv_from_predec(C& c, uint32_t rd, uint32_t rs)
{
    c.regs[rs] -= fsize<F>(c);
    load_reg(c, rd, fread<F>(c, c.regs[rs]));
}
template <int F>
void x_mv_ind_ind(C& c, uint32_t rd, uint32_t rs)
{
    fwrite<F>(c, c.regs[rd], fread<F>(c, c.regs[rs]));
}
template <int F>
void x_mv_postinc_postinc(C& c, uint32_t rd, uint32_t rs)
{
    // The new source pointer is worked out from this copy. When rs and rd are the same register,
    // the last line overwrites the first increment with s0 plus the size, so the register moves
    // once, not twice.
    const uint32_t s0 = c.regs[rs];
    const uint32_t v = fread<F>(c, s0);
    fwrite<F>(c, c.regs[rd], v);
    c.regs[rd] += fsize<F>(c);
    c.regs[rs] = s0 + fsize<F>(c);
}
template <int F>
void x_mv_predec_predec(C& c, uint32_t rd, uint32_t rs)
{
    // As above, a shared register moves once. With a 16-bit field and both pointers in one
    // register at 0x1000, it ends at 0x0FF0, and the field is read and written there.
    const uint32_t s0 = c.regs[rs];
    c.regs[rd] -= fsize<F>(c);
    c.regs[rs] = s0 - fsize<F>(c);
    fwrite<F>(c, c.regs[rd], fread<F>(c, c.regs[rs]));
}
template <int F>
void x_mv_to_offset(C& c, uint32_t w, uint32_t off)
{
    // w is the opcode word, from which dst and src take the register numbers. The offset is added
    // modulo 2^32, so a negative one must arrive already sign-extended.
    c.pc_record += 1;
    c.cycles_left -= 1;
    fwrite<F>(c, c.regs[dst(c, w)] + off, c.regs[src(c, w)]);
}
template <int F>
void x_mv_from_offset(C& c, uint32_t w, uint32_t off)
{
    c.pc_record += 1;
    c.cycles_left -= 1;
    load_reg(c, dst(c, w), fread<F>(c, c.regs[src(c, w)] + off));
}
template <int F>
void x_mv_offset_postinc(C& c, uint32_t w, uint32_t off)
{
    c.pc_record += 1;
    c.cycles_left -= 1;
    const uint32_t rd = dst(c, w);
    fwrite<F>(c, c.regs[rd], fread<F>(c, c.regs[src(c, w)] + off));
    c.regs[rd] += fsize<F>(c);
}
template <int F>
void x_mv_offset_offset(C& c, uint32_t w, uint32_t offsets)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    // One operand packs both 16-bit offsets, the source's in the low half and the destination's in
    // the high half. 0x0010FFF0 reads at the source pointer minus 16 and writes at the destination
    // pointer plus 16.
    const uint32_t v = fread<F>(c, c.regs[src(c, w)] + uint32_t(sext16(offsets)));
    fwrite<F>(c, c.regs[dst(c, w)] + uint32_t(sext16(offsets >> 16)), v);
}
template <int F>
void x_mv_from_abs(C& c, uint32_t rd, uint32_t address)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    load_reg(c, rd, fread<F>(c, address));
}
template <int F>
void x_mv_to_abs(C& c, uint32_t rs, uint32_t address)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    fwrite<F>(c, address, c.regs[rs]);
}
template <int F>
void x_mv_abs_postinc(C& c, uint32_t rd, uint32_t address)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    fwrite<F>(c, c.regs[rd], fread<F>(c, address));
    c.regs[rd] += fsize<F>(c);
}
template <int F>
void x_mv_abs_abs(C& c, uint32_t from, uint32_t to)
{
    // Two 32-bit addresses take four instruction words.
    c.pc_record += 4;
    c.cycles_left -= 4;
    fwrite<F>(c, to, fread<F>(c, from));
}

// Byte loads are sign-extended, so 0x80 arrives as 0xFFFFFF80.
inline uint32_t byte_read(C& c, uint32_t a) { return C::read_bit8_signed(c, a); }
inline void byte_write(C& c, uint32_t a, uint32_t v)
{
    // An aligned byte goes to slot 5, the 8-bit handler of its page, and keeps that page's side
    // effects. An unaligned one goes past the handlers to write_byte_at_bit, which updates the
    // shadow plane itself.
    if ((a & 7) == 0)
        c.write_handlers[5][a >> 19](c, a, v);
    else
        c.write_byte_at_bit(a, v);
}
void x_movb_to_ind(C& c, uint32_t rd, uint32_t rs) { byte_write(c, c.regs[rd], c.regs[rs]); }
// The operand order is not uniform among the byte moves: some take rd first, others rs, and two of
// the offset forms take off before w. It has to match what the opcode tables pass, so it cannot be
// changed here alone.
void x_movb_from_ind(C& c, uint32_t rs, uint32_t rd) { load_reg(c, rd, byte_read(c, c.regs[rs])); }
void x_movb_ind_ind(C& c, uint32_t rs, uint32_t rd) { byte_write(c, c.regs[rd], byte_read(c, c.regs[rs])); }
void x_movb_to_offset(C& c, uint32_t off, uint32_t w)
{
    c.pc_record += 1;
    c.cycles_left -= 1;
    byte_write(c, c.regs[dst(c, w)] + off, c.regs[src(c, w)]);
}
void x_movb_from_offset(C& c, uint32_t off, uint32_t w)
{
    c.pc_record += 1;
    c.cycles_left -= 1;
    load_reg(c, dst(c, w), byte_read(c, c.regs[src(c, w)] + off));
}
void x_movb_offset_offset(C& c, uint32_t w, uint32_t offsets)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    const uint32_t v = byte_read(c, c.regs[src(c, w)] + uint32_t(sext16(offsets)));
    byte_write(c, c.regs[dst(c, w)] + uint32_t(sext16(offsets >> 16)), v);
}
void x_movb_from_abs(C& c, uint32_t rd, uint32_t address)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    load_reg(c, rd, byte_read(c, address));
}
void x_movb_to_abs(C& c, uint32_t address, uint32_t rs)
{
    c.pc_record += 2;
    c.cycles_left -= 2;
    byte_write(c, address, c.regs[rs]);
}
void x_movb_abs_abs(C& c, uint32_t from, uint32_t to)
{
    c.pc_record += 4;
    c.cycles_left -= 4;
    byte_write(c, to, byte_read(c, from));
}

// Register 15 is the one stack pointer in both files. For the others bit 4 of w selects the file,
// so n = 3 gives 3 or 19.
inline uint32_t file_reg(uint32_t w, uint32_t n) { return n == 15 ? C::kSP : ((w & 0x10) ? 16 : 0) + n; }

// Pushes the listed registers below the pointer, 32 bits each. Bit 15 of the list stands for
// register 0, so low-numbered registers end up at the higher addresses; x_mmfm pops in the
// opposite order.
void x_mmtm(C& c, uint32_t list, uint32_t w)
{
    c.pc_record += 1;
    c.cycles_left -= 1;
    const uint32_t rp = dst(c, w);
    for (uint32_t n = 0; n < 16; ++n)
    {
        if (!(list & (0x8000u >> n)))
            continue;
        // The pointer is lowered before v is read, so if it is in the list itself, the lowered
        // value is what gets saved. The earlier value is kept for the mirror test below.
        const uint32_t before = c.regs[rp];
        c.regs[rp] = before - 32;
        const uint32_t a = c.regs[rp];
        const uint32_t v = c.regs[file_reg(w, n)];
        c.cycles_left -= 4;
        const BoardConfig& b = c.board;
        // The raw stores below pass by the write handlers, so a push onto the DMA registers is
        // picked out here. Its low half is stored and its high half goes to special_write_filter
        // as a write to dma_base + 16. Kind 3 also matches when the old pointer, with the
        // dma_mirror bits set, equals dma_base + 32.
        const bool blitter_store =
            (b.kind == 2 || b.kind == 3) &&
            (a == b.dma_base || (b.kind == 3 && (before | b.dma_mirror) == b.dma_base + 32));
        if (blitter_store)
        {
            c.raw_store16(a & ~7u, v & 0xFFFF);
            uint32_t high = b.dma_base + 16;
            c.special_write_filter(high, v >> 16);
        }
        else
            c.raw_store32(a & ~7u, v);
    }
}
// Bit n stands for register n here, the reverse of x_mmtm: registers 0 and 1, pushed with the list
// 0xC000, come back with 0x0003. Counting down from 15 undoes the push order.
void x_mmfm(C& c, uint32_t list, uint32_t w)
{
    c.pc_record += 1;
    c.cycles_left -= 1;
    const uint32_t rp = dst(c, w);
    for (int n = 15; n >= 0; --n)
    {
        if (!(list & (1u << n)))
            continue;
        const uint32_t a = c.regs[rp] & ~7u;
        // Each half looks up its own page, so a value may have its halves on either side of a page
        // boundary.
        const uint32_t v = load16(c.host_address(a)) | (load16(c.host_address(a + 16)) << 16);
        // Moves on before the register is written, so if the pointer is in the list, the popped
        // value stays and any later pops continue from it.
        c.regs[rp] += 32;
        c.regs[file_reg(w, uint32_t(n))] = v;
        c.cycles_left -= 4;
    }
}
template <int F>
void x_sext(C& c, uint32_t rd, uint32_t)
{
    const FieldDescriptor& d = F ? c.field1_desc : c.field0_desc;
    uint32_t v = c.regs[rd];
    // A 32-bit field already fills the register. With an 8-bit field, mask 0xFF and sign bit 0x80,
    // 0x180 becomes 0xFFFFFF80 and 0x17F becomes 0x7F.
    if (d.size != 32)
        v = (v & d.sign_bit) ? (v | ~d.mask) : (v & d.mask);
    c.regs[rd] = v;
    set_nz(c, v);
}
template <int F>
void x_zext(C& c, uint32_t rd, uint32_t)
{
    const FieldDescriptor& d = F ? c.field1_desc : c.field0_desc;
    c.regs[rd] &= d.mask;
    // Z is the one flag this sets.
    c.flag_z = c.regs[rd] == 0;
}
void x_setf(C& c, uint32_t w, uint32_t)
{
    // Bit 9 of the opcode picks the field; the low six bits are the new setting, the same form
    // x_exgf takes from a register.
    if (w & 0x200)
        c.set_field1(w & 0x3F);
    else
        c.set_field0(w & 0x3F);
}
void x_exgf(C& c, uint32_t rd, uint32_t f)
{
    // Read before the new setting is installed, since rd supplies the one and receives the other.
    const uint32_t old = f ? c.get_field1() : c.get_field0();
    if (f)
        c.set_field1(c.regs[rd] & 0x3F);
    else
        c.set_field0(c.regs[rd] & 0x3F);
    c.regs[rd] = old;
}

// --- pixels and graphics ------------------------------------------------------------------------

constexpr int kSaddr = C::kB0 + 0, kSptch = C::kB0 + 1, kDaddr = C::kB0 + 2, kDptch = C::kB0 + 3,
              kOffset = C::kB0 + 4, kWstart = C::kB0 + 5, kWend = C::kB0 + 6, kDydx = C::kB0 + 7,
              kColor0 = C::kB0 + 8, kColor1 = C::kB0 + 9;

// An XY value holds signed X in the low half and signed Y in the high half: 0xFFFF0005 is x = 5, y
// = -1.
inline int32_t x_of(uint32_t v) { return static_cast<int16_t>(v & 0xFFFF); }
inline int32_t y_of(uint32_t v) { return static_cast<int16_t>(v >> 16); }
// X is masked so that a carry or sign out of it cannot reach Y.
inline uint32_t xy(uint32_t x, uint32_t y) { return (x & 0xFFFF) | (y << 16); }
// Turns an XY pair into a bit address. With kOffset 0, psize_shift 3 and convdp_shift 12, x = 5
// and y = 2 give 40 + 8192 = 8232. The coordinates are shifted as unsigned values, so negative
// ones wrap and still subtract from the offset.
inline uint32_t dest_address(const C& c, uint32_t v)
{
    return c.regs[kOffset] + (uint32_t(x_of(v)) << c.psize_shift) + (uint32_t(y_of(v)) << c.convdp_shift);
}
// Differs from dest_address only in using the source pitch shift.
inline uint32_t source_address(const C& c, uint32_t v)
{
    return c.regs[kOffset] + (uint32_t(x_of(v)) << c.psize_shift) + (uint32_t(y_of(v)) << c.convsp_shift);
}

void x_pixt_to_ind(C& c, uint32_t rs, uint32_t rd)
{
    const uint32_t a = c.regs[rd];
    // With dpyctl_sre set, an address below kShadowOffset moves a whole row out of shift_buffer
    // instead of one pixel, and rs is not used.
    if (c.dpyctl_sre && a < C::kShadowOffset)
        c.shift_register_store(a);
    else
        c.write_pixel(a & uint32_t(c.psize_neg), c.regs[rs], c.pixel_mask);
}
void x_pixt_from_ind(C& c, uint32_t rs, uint32_t rd)
{
    const uint32_t a = c.regs[rs];
    if (c.dpyctl_sre && a < C::kShadowOffset)
    {
        // The row load fills shift_buffer only; rd and the flags keep their values.
        c.shift_register_load(a);
        return;
    }
    c.regs[rd] = c.read_pixel(a);
    c.flag_v = c.regs[rd] != 0;
}
void x_pixt_ind_ind(C& c, uint32_t rs, uint32_t rd)
{
    c.write_pixel(c.regs[rd] & uint32_t(c.psize_neg), c.read_pixel(c.regs[rs]), c.pixel_mask);
}
void x_pixt_to_xy(C& c, uint32_t rs, uint32_t rd)
{
    c.write_pixel(dest_address(c, c.regs[rd]) & uint32_t(c.psize_neg), c.regs[rs], c.pixel_mask);
}
void x_pixt_from_xy(C& c, uint32_t rs, uint32_t rd)
{
    c.regs[rd] = c.read_pixel(source_address(c, c.regs[rs]));
    c.flag_v = c.regs[rd] != 0;
}
void x_pixt_xy_xy(C& c, uint32_t rs, uint32_t rd)
{
    const uint32_t v = c.read_pixel(source_address(c, c.regs[rs]));
    c.write_pixel(dest_address(c, c.regs[rd]) & uint32_t(c.psize_neg), v, c.pixel_mask);
}
void x_drav(C& c, uint32_t rs, uint32_t rd)
{
    // Always 8 bits and at the unaligned address.
    c.write_pixel(dest_address(c, c.regs[rd]), c.regs[kColor1] & 0xFFFF, 0xFF);
    // The point has been drawn at the old position; now rd moves on by rs. The halves are added
    // apart: 0x0001FFFF plus 0x00010001 gives x = 0 and y = 2, so 0x00020000.
    const uint32_t d = c.regs[rd], s = c.regs[rs];
    c.regs[rd] = xy(uint32_t(x_of(d) + x_of(s)), uint32_t(y_of(d) + y_of(s)));
}
// The flags take their own meaning for XY results: N and Z tell that x and y are zero, V and C are
// their sign bits. x = 0 with y = 0x8000 sets N and C and clears Z and V.
inline void xy_flags(C& c, uint32_t x, uint32_t y)
{
    c.flag_n = (x & 0xFFFF) == 0;
    c.flag_c = (y >> 15) & 1;
    c.flag_z = (y & 0xFFFF) == 0;
    c.flag_v = (x >> 15) & 1;
}
void x_addxy(C& c, uint32_t rs, uint32_t rd)
{
    const uint32_t d = c.regs[rd], s = c.regs[rs];
    // Each half wraps on its own: 0x0001FFFF plus 0x00000001 gives 0x00010000, with no carry into
    // Y.
    const uint32_t x = (d + s) & 0xFFFF, y = ((d >> 16) + (s >> 16)) & 0xFFFF;
    xy_flags(c, x, y);
    c.regs[rd] = xy(x, y);
}
void x_subxy(C& c, uint32_t rs, uint32_t rd)
{
    const uint32_t d = c.regs[rd], s = c.regs[rs];
    const uint32_t x = (d - s) & 0xFFFF, y = ((d >> 16) - (s >> 16)) & 0xFFFF;
    xy_flags(c, x, y);
    c.regs[rd] = xy(x, y);
}
void x_cmpxy(C& c, uint32_t rs, uint32_t rd)
{
    c.cycles_left -= 2;
    const uint32_t d = c.regs[rd], s = c.regs[rs];
    xy_flags(c, (d - s) & 0xFFFF, ((d >> 16) - (s >> 16)) & 0xFFFF);
}
void x_cpw(C& c, uint32_t rs, uint32_t rd)
{
    // The window includes both corners. A point at x = 10, y = 300 against a window from (0, 0) to
    // (319, 255) gives the code 0x100; V is set whenever the point is outside.
    const uint32_t p = c.regs[rs], lo = c.regs[kWstart], hi = c.regs[kWend];
    uint32_t code = 0;
    if (x_of(p) < x_of(lo))
        code |= 0x20;
    if (x_of(p) > x_of(hi))
        code |= 0x40;
    if (y_of(p) < y_of(lo))
        code |= 0x80;
    if (y_of(p) > y_of(hi))
        code |= 0x100;
    c.regs[rd] = code;
    c.flag_v = code != 0;
}
void x_cvxyl(C& c, uint32_t rs, uint32_t rd) { c.regs[rd] = dest_address(c, c.regs[rs]); }
void x_movx(C& c, uint32_t rd, uint32_t rs) { c.regs[rd] = (c.regs[rd] & 0xFFFF0000u) | (c.regs[rs] & 0xFFFF); }
void x_movy(C& c, uint32_t rd, uint32_t rs) { c.regs[rd] = (c.regs[rd] & 0xFFFF) | (c.regs[rs] & 0xFFFF0000u); }

// DX and DY with bit 15 set are taken as no block at all.
inline bool block_size(const C& c, uint32_t& dx, uint32_t& dy)
{
    // A zero size passes the test, and the callers' loops then have nothing to draw.
    dx = c.regs[kDydx] & 0xFFFF;
    dy = c.regs[kDydx] >> 16;
    return !(dx & 0x8000) && !(dy & 0x8000);
}

void x_pixblt_b_xy(C& c, uint32_t, uint32_t)
{
    uint32_t dx, dy;
    if (!block_size(c, dx, dy))
        return;
    const bool transparent = (c.io_reg(C::CONTROL) >> 5) & 1;
    const uint32_t daddr = c.regs[kDaddr];
    uint32_t xterm = uint32_t(x_of(daddr)) << c.psize_shift;
    if (transparent)
        xterm &= 0xFFFF;
    uint32_t drow = c.regs[kOffset] + xterm + (uint32_t(y_of(daddr)) << c.convdp_shift);
    uint32_t srow = c.regs[kSaddr];
    const uint32_t color0 = c.regs[kColor0], color1 = c.regs[kColor1];
    for (uint32_t row = 0; row < dy; ++row)
    {
        uint32_t s = srow, d = drow;
        const uint32_t step = c.io_reg(C::PSIZE);
        for (uint32_t i = 0; i < dx; ++i, ++s, d += step)
        {
            // The source holds one bit per pixel and s is a bit address, so pixels come from the
            // lowest bit of each byte up: 0x05 starts with color1, color0, color1.
            const uint32_t bit = (*c.host_address(s) >> (s & 7)) & 1;
            const uint32_t colour = bit ? color1 : color0;
            // Tests the full colour register, before the pixel mask is applied. The loop header
            // still advances s and d, so a skipped pixel keeps its place in the row.
            if (transparent && colour == 0)
                continue;
            c.write_pixel(d & uint32_t(c.psize_neg), colour, c.pixel_mask);
        }
        // The pitches are in bits and count from the start of a row, not from where its last pixel
        // ended.
        srow += c.regs[kSptch];
        drow += c.regs[kDptch];
    }
}
void x_fill_xy(C& c, uint32_t, uint32_t)
{
    uint32_t dx, dy;
    if (!block_size(c, dx, dy))
        return;
    uint32_t drow = dest_address(c, c.regs[kDaddr]);
    if (c.dpyctl_sre)
    {
        // In this mode a row receives the whole of shift_buffer, so DX matters only for the size
        // check. Rows at or above kShadowOffset are skipped.
        for (uint32_t row = 0; row < dy; ++row, drow += c.regs[kDptch])
            if (drow < C::kShadowOffset)
                c.shift_register_store(drow);
        return;
    }
    // Operation 20 keeps the greater of the two pixels: colour 0x30 replaces 0x20 but leaves 0x40.
    const bool max = ((c.io_reg(C::CONTROL) >> 10) & 0x1F) == 20;
    const uint32_t color1 = c.regs[kColor1];
    for (uint32_t row = 0; row < dy; ++row, drow += c.regs[kDptch])
    {
        uint32_t d = drow;
        const uint32_t step = c.io_reg(C::PSIZE);
        for (uint32_t i = 0; i < dx; ++i, d += step)
        {
            if (max)
            {
                // read_pixel returns a masked value, so the colour must be masked as well before
                // the two are compared.
                const uint32_t colour = color1 & c.pixel_mask;
                if (colour > c.read_pixel(d))
                    c.write_pixel(d & uint32_t(c.psize_neg), colour, c.pixel_mask);
            }
            else
                c.write_pixel(d & uint32_t(c.psize_neg), color1, c.pixel_mask);
        }
    }
}
void x_nothing(C&, uint32_t, uint32_t) {}

// The field sizes the opcode tables register.
template void x_mv_to_ind<0>(C&, uint32_t, uint32_t);
template void x_mv_to_ind<1>(C&, uint32_t, uint32_t);
// The template bodies are in this source file, so the opcode tables can link only to the instances
// listed here; a new field executor needs a line for each field.
template void x_mv_to_postinc<0>(C&, uint32_t, uint32_t);
template void x_mv_to_postinc<1>(C&, uint32_t, uint32_t);
template void x_mv_to_predec<0>(C&, uint32_t, uint32_t);
template void x_mv_to_predec<1>(C&, uint32_t, uint32_t);
template void x_mv_from_ind<0>(C&, uint32_t, uint32_t);
template void x_mv_from_ind<1>(C&, uint32_t, uint32_t);
template void x_mv_from_postinc<0>(C&, uint32_t, uint32_t);
template void x_mv_from_postinc<1>(C&, uint32_t, uint32_t);
template void x_mv_from_predec<0>(C&, uint32_t, uint32_t);
template void x_mv_from_predec<1>(C&, uint32_t, uint32_t);
template void x_mv_ind_ind<0>(C&, uint32_t, uint32_t);
template void x_mv_ind_ind<1>(C&, uint32_t, uint32_t);
template void x_mv_postinc_postinc<0>(C&, uint32_t, uint32_t);
template void x_mv_postinc_postinc<1>(C&, uint32_t, uint32_t);
template void x_mv_predec_predec<0>(C&, uint32_t, uint32_t);
template void x_mv_predec_predec<1>(C&, uint32_t, uint32_t);
template void x_mv_to_offset<0>(C&, uint32_t, uint32_t);
template void x_mv_to_offset<1>(C&, uint32_t, uint32_t);
template void x_mv_from_offset<0>(C&, uint32_t, uint32_t);
template void x_mv_from_offset<1>(C&, uint32_t, uint32_t);
template void x_mv_offset_postinc<0>(C&, uint32_t, uint32_t);
template void x_mv_offset_postinc<1>(C&, uint32_t, uint32_t);
template void x_mv_offset_offset<0>(C&, uint32_t, uint32_t);
template void x_mv_offset_offset<1>(C&, uint32_t, uint32_t);
template void x_mv_from_abs<0>(C&, uint32_t, uint32_t);
template void x_mv_from_abs<1>(C&, uint32_t, uint32_t);
template void x_mv_to_abs<0>(C&, uint32_t, uint32_t);
template void x_mv_to_abs<1>(C&, uint32_t, uint32_t);
template void x_mv_abs_postinc<0>(C&, uint32_t, uint32_t);
template void x_mv_abs_postinc<1>(C&, uint32_t, uint32_t);
template void x_mv_abs_abs<0>(C&, uint32_t, uint32_t);
template void x_mv_abs_abs<1>(C&, uint32_t, uint32_t);
template void x_sext<0>(C&, uint32_t, uint32_t);
template void x_sext<1>(C&, uint32_t, uint32_t);
template void x_zext<0>(C&, uint32_t, uint32_t);
template void x_zext<1>(C&, uint32_t, uint32_t);
} // namespace tms

// --- memory helpers of the pixel and byte moves ---------------------------------------------------

namespace
{
using namespace tms;

// Replaces the bits `mask` of the little-endian word of `bytes` bytes at bit
// address a (a multiple of 8); bytes in pages without stores are dropped.
inline void modify_word(C& c, uint32_t a, int bytes, uint32_t mask, uint32_t bits)
{
    // The direct path needs the whole word in one page that takes stores. A 4-byte word at page
    // offset 0xFFFE fails the test and is split, two bytes going to each page.
    uint8_t* p = c.store_address(a);
    if (p && ((a >> 3) & 0xFFFF) <= C::kPageBytes - uint32_t(bytes))
    {
        uint32_t w = bytes == 4 ? load32(p) : load16(p);
        w = (w & ~mask) | (bits & mask);
        tms::store_le(p, w, bytes);
        return;
    }
    for (int i = 0; i < bytes; ++i)
    {
        uint8_t* q = c.store_address(a + 8u * uint32_t(i));
        if (!q)
            continue;
        // Picks the part of the mask that falls in byte i: of 0x000FF000, byte 1 gets 0xF0 and
        // byte 2 gets 0x0F.
        const uint32_t m = (mask >> (8 * i)) & 0xFF;
        *q = static_cast<uint8_t>((*q & ~m) | ((bits >> (8 * i)) & m));
    }
}
// The last bit of the 0x1000-byte CMOS window, 0x01400000 + 0x8000 - 1. Pixel stores and unaligned
// byte stores above it are dropped.
constexpr uint32_t kPixelLimit = 0x01407FFFu;
} // namespace

void TMS34010Core::write_pixel(uint32_t address, uint32_t value, uint32_t mask)
{
    if (address > kPixelLimit)
        return;
    uint32_t a = address;
    if (pixel_filter_active && special_write_filter(a, value) == 1)
        return;
    // The 32-bit word starts at a 16-bit boundary, so a pixel of up to 16 bits fits at any offset:
    // 15 + 16 = 31. For address 0x108C and mask 0xFF, o is 12, base 0x1080 and m 0xFF000.
    const uint32_t o = a & 15;
    const uint32_t base = a - o;
    const uint32_t m = mask << o;
    const uint32_t bits = (value & mask) << o;
    const uint32_t offset = (base >> 3) & 0xFFFF;
    uint8_t* p = store_pages[base >> 19];
    if (p && offset <= kPageBytes - 4)
    {
        p += offset;
        tms::store_le(p, (load32(p) & ~m) | (bits & m), 4);
    }
    else
        modify_word(*this, base, 4, m, bits);
    if (shadow_off || base >= kShadowOffset)
        return;
    // Reuses the page offset of the main store, which is right only while kShadowOffset is a whole
    // number of pages. The same mask is used, so the fill covers just the pixel's bits.
    uint8_t* s = store_pages[(base + kShadowOffset) >> 19];
    if (s && offset <= kPageBytes - 4)
    {
        s += offset;
        tms::store_le(s, (load32(s) & ~m) | (shadow_fill & m), 4);
    }
    else
        modify_word(*this, base + kShadowOffset, 4, m, shadow_fill);
}

uint32_t TMS34010Core::read_pixel(uint32_t address)
{
    // The address is rounded down to the pixel size and no shift follows, so the pixel has to
    // begin on a byte boundary.
    const uint32_t p = address & uint32_t(psize_neg);
    return tms::load16(host_address(p)) & pixel_mask;
}

void TMS34010Core::write_byte_at_bit(uint32_t address, uint32_t value)
{
    if (address > kPixelLimit)
        return;
    uint32_t a = address;
    if (pixel_filter_active && special_write_filter(a, value) == 1)
        return;
    // At most 7 + 8 = 15 bits are involved, so a 2-byte word is enough. At o = 3 the mask is
    // 0x7F8.
    const uint32_t o = a & 7;
    const uint32_t m = 0xFFu << o;
    modify_word(*this, a - o, 2, m, (value & 0xFF) << o);
    if (!shadow_off && a < kShadowOffset)
        modify_word(*this, a - o + kShadowOffset, 2, m, shadow_fill);
}

void TMS34010Core::shift_register_load(uint32_t address)
{
    // Rows start at multiples of 512 bytes within the page, while the copy takes 1024. Bit address
    // 0x12345 is byte 0x2468, so the row starts at 0x2400.
    const uint32_t row = ((address >> 3) & 0xFE00);
    std::memcpy(shift_buffer, pages[address >> 19] + row, 1024);
    // The second 1024 bytes of the buffer hold the shadow row; with shadow_off set they keep their
    // earlier contents.
    if (!shadow_off)
        std::memcpy(shift_buffer + 1024, pages[(address + kShadowOffset) >> 19] + row, 1024);
}

void TMS34010Core::shift_register_store(uint32_t address)
{
    const uint32_t row = ((address >> 3) & 0xFE00);
    // Stores go through store_pages, so a row in a page that takes no stores is dropped. The video
    // and shadow parts are tested separately.
    if (uint8_t* p = store_pages[address >> 19])
        std::memcpy(p + row, shift_buffer, 1024);
    if (!shadow_off)
        if (uint8_t* p = store_pages[(address + kShadowOffset) >> 19])
            std::memcpy(p + row, shift_buffer + 1024, 1024);
}
