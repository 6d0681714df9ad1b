// What the instruction sources of TMS34010Core share: the operand helpers
// of the executors, and the executors of TMS34010MoveInstructions.cpp (moves,
// fields, pixels and graphics) that the opcode tables in
// TMS34010Instructions.cpp register. Those with a field-size parameter F are
// made there for F = 0 and 1.
#pragma once

#include <cstdint>

#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "Assets/Cabinets/Code/TMS34010/TMS34010Internal.h"

namespace tms
{
using C = TMS34010Core;

// Only the low 16 bits count; bit 15 becomes the sign, so 0xFFF0 gives -16 and 0x00017FFF gives
// 32767.
inline int32_t sext16(uint32_t v) { return static_cast<int16_t>(v & 0xFFFF); }
// The five-bit mask keeps the lookup inside the 32-entry table; the result is an index into
// `regs`, not a register's value.
inline uint32_t dst(const C& c, uint32_t w) { return c.reg_by_dst_code[w & 0x1F]; }
// Bit 4 of the word belongs to both codes: it is the top bit of the destination code but the
// lowest bit of the source code, so the two need separate tables. For w = 0x0035 the destination
// code is 0x15 and the source code is 3.
inline uint32_t src(const C& c, uint32_t w) { return c.reg_by_src_code[(w >> 4) & 0x1F]; }

// Leaves C and V as they were. N becomes 0 or 1 from bit 31, so 0x80000000 gives N = 1, Z = 0.
inline void set_nz(C& c, uint32_t r)
{
    c.flag_n = r >> 31;
    c.flag_z = r == 0;
}
// For results that must also clear V; C still keeps its earlier value.
inline void set_nzv0(C& c, uint32_t r)
{
    set_nz(c, r);
    c.flag_v = 0;
}

// moves and fields
void x_move_rr(C& c, uint32_t rs, uint32_t rd);
void x_movi_w(C& c, uint32_t rd, uint32_t iw);
void x_movi_l(C& c, uint32_t rd, uint32_t il);
void x_movk(C& c, uint32_t rd, uint32_t k);
// The bodies are not in this header, so using an F other than 0 or 1 compiles here but fails at
// link time.
template <int F> void x_mv_to_ind(C& c, uint32_t rd, uint32_t rs);
template <int F> void x_mv_to_postinc(C& c, uint32_t rd, uint32_t rs);
template <int F> void x_mv_to_predec(C& c, uint32_t rd, uint32_t rs);
template <int F> void x_mv_from_ind(C& c, uint32_t rd, uint32_t rs);
template <int F> void x_mv_from_postinc(C& c, uint32_t rd, uint32_t rs);
template <int F> void x_mv_from_predec(C& c, uint32_t rd, uint32_t rs);
template <int F> void x_mv_ind_ind(C& c, uint32_t rd, uint32_t rs);
template <int F> void x_mv_postinc_postinc(C& c, uint32_t rd, uint32_t rs);
template <int F> void x_mv_predec_predec(C& c, uint32_t rd, uint32_t rs);
template <int F> void x_mv_to_offset(C& c, uint32_t w, uint32_t off);
template <int F> void x_mv_from_offset(C& c, uint32_t w, uint32_t off);
template <int F> void x_mv_offset_postinc(C& c, uint32_t w, uint32_t off);
// A decoded record has room for two operands only, so both offsets travel packed in one and `w` is
// left for the registers.
template <int F> void x_mv_offset_offset(C& c, uint32_t w, uint32_t offsets);
template <int F> void x_mv_from_abs(C& c, uint32_t rd, uint32_t address);
template <int F> void x_mv_to_abs(C& c, uint32_t rs, uint32_t address);
template <int F> void x_mv_abs_postinc(C& c, uint32_t rd, uint32_t address);
template <int F> void x_mv_abs_abs(C& c, uint32_t from, uint32_t to);
void x_movb_to_ind(C& c, uint32_t rd, uint32_t rs);
// Operand order varies between these executors, and both are plain uint32_t, so the compiler
// accepts a swapped pair. A decoder must fill operand0 and operand1 in the order of the executor
// it stores.
void x_movb_from_ind(C& c, uint32_t rs, uint32_t rd);
void x_movb_ind_ind(C& c, uint32_t rs, uint32_t rd);
void x_movb_to_offset(C& c, uint32_t off, uint32_t w);
void x_movb_from_offset(C& c, uint32_t off, uint32_t w);
void x_movb_offset_offset(C& c, uint32_t w, uint32_t offsets);
void x_movb_from_abs(C& c, uint32_t rd, uint32_t address);
void x_movb_to_abs(C& c, uint32_t address, uint32_t rs);
void x_movb_abs_abs(C& c, uint32_t from, uint32_t to);
void x_mmtm(C& c, uint32_t list, uint32_t w);
void x_mmfm(C& c, uint32_t list, uint32_t w);
template <int F> void x_sext(C& c, uint32_t rd, uint32_t);
template <int F> void x_zext(C& c, uint32_t rd, uint32_t);
void x_setf(C& c, uint32_t w, uint32_t);
// The field is chosen by the operand `f` at run time, not by a template parameter as in the
// executors above.
void x_exgf(C& c, uint32_t rd, uint32_t f);

// pixels and graphics
void x_pixt_to_ind(C& c, uint32_t rs, uint32_t rd);
void x_pixt_from_ind(C& c, uint32_t rs, uint32_t rd);
void x_pixt_ind_ind(C& c, uint32_t rs, uint32_t rd);
void x_pixt_to_xy(C& c, uint32_t rs, uint32_t rd);
void x_pixt_from_xy(C& c, uint32_t rs, uint32_t rd);
void x_pixt_xy_xy(C& c, uint32_t rs, uint32_t rd);
void x_drav(C& c, uint32_t rs, uint32_t rd);
void x_addxy(C& c, uint32_t rs, uint32_t rd);
void x_subxy(C& c, uint32_t rs, uint32_t rd);
void x_cmpxy(C& c, uint32_t rs, uint32_t rd);
void x_cpw(C& c, uint32_t rs, uint32_t rd);
void x_cvxyl(C& c, uint32_t rs, uint32_t rd);
void x_movx(C& c, uint32_t rd, uint32_t rs);
void x_movy(C& c, uint32_t rd, uint32_t rs);
void x_pixblt_b_xy(C& c, uint32_t, uint32_t);
void x_fill_xy(C& c, uint32_t, uint32_t);
// Keeps the full Executor signature so that it can be stored in a decoded record like the others.
void x_nothing(C&, uint32_t, uint32_t);
} // namespace tms
