// TMS34010Core: the TMS34010 graphics processor together with the memory system
// of the two boards that run it.
//
// The program ROM is decoded once, at `initialize`, into one DecodedWord per
// 16-bit word; the run loop calls the stored executors and never decodes again.
// Memory is bit addressed: 8,192 pages of 64 KB (page = address >> 19) carved
// out of one host block. Reads take their bits straight from the page blocks;
// writes go through a handler per page and field size that stores, keeps the
// video shadow plane in step, or acts on a board register.
//
// Driving it (the title drivers do this):
//
//   TMS34010Core* core = new (std::nothrow) TMS34010Core;
//   core->board_hooks = &hooks;            // DMA blitter and line renderer
//   if (!core->initialize(config, program, images, cmos)) ...   // 0: out of memory
//   core->frame_buffer = frame; core->frame_pitch = 512;
//   every frame: core->set_inputs(~buttons, ~0u); core->run_frame();
//                read core->played_sounds
//
// Time is counted in cycle units per display line; pending interrupts are
// examined only on the display-interrupt line, after a DMA transfer, on writes
// of INTENB/INTPEND and by RETI. No threads, no floating point, no logging.
// Register references inside decoded operands are indices into `regs`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Assets/Cabinets/Code/Common/PlayedSoundList.h"

class TMS34010Core;

// Configuration of one TMS34010 board, copied whole into the core by
// `initialize`. Addresses are bit addresses; `rom_end` 0 stands for 2^32.
struct BoardConfig
{
    static constexpr int kBudgetReadCapacity = 32;

    int32_t kind = 4;
    int32_t variant = 6;
    uint32_t rom_start = 0;
    uint32_t rom_end = 0;
    uint32_t rom_length = 0;       // bytes of the loaded program ROM file
    uint32_t image_rom_length = 0; // bytes of the loaded image ROM file
    uint32_t ram_start = 0;
    uint32_t ram_end = 0;
    uint32_t colorram_start = 0;
    uint32_t colorram_end = 0;
    uint32_t dma_base = 0;
    uint32_t dma_end = 0;
    uint32_t dma_control = 0;
    uint32_t dma_mirror = 0;
    uint32_t input_start = 0;
    uint32_t input_end = 0;
    uint32_t input_extra = 0;
    uint32_t sound_register = 0;
    uint32_t control_register = 0;
    uint32_t image_rom_start = 0;
    uint32_t image_rom_end = 0;
    uint32_t image_rom_banks = 0;
    int32_t screen_width = 0;
    int32_t screen_height = 0;
    int32_t cycles_per_line = 0;
    uint32_t idle_loop_address = 0;
    // Bit addresses that receive `line_budget_read`; the first 0 ends the list.
    uint32_t budget_read_list[kBudgetReadCapacity + 1] = {};
    // Carried for the board; the core does not read these.
    uint32_t clock_rate = 0;
    uint32_t renderer_mask = 0;
    const uint16_t* color_table = nullptr;
    uint32_t cmos_length = 0;
};

// What the core calls on its board. Without hooks no transfer is made and
// nothing is drawn.
class TMS34010BoardHooks
{
public:
    virtual ~TMS34010BoardHooks() = default;
    // A write of the DMA control register. `registers` is the register block in
    // page memory (ten little-endian 16-bit words at `dma_base`). Returns 1 when
    // a transfer was made.
    virtual int run_dma(TMS34010Core& core, uint8_t* registers, int32_t variant, uint32_t value) = 0;
    // Draw visible lines from..to into the core's frame buffer.
    virtual void render_lines(TMS34010Core& core, int32_t from, int32_t to) = 0;
};

struct DecodedWord;
using Executor = void (*)(TMS34010Core& core, uint32_t operand0, uint32_t operand1);
using Decoder = void (*)(TMS34010Core& core, uint32_t word, DecodedWord& out);
using WriteHandler = void (*)(TMS34010Core& core, uint32_t address, uint32_t value);
using FieldReader = uint32_t (*)(TMS34010Core& core, uint32_t address);

// The predecoded record of one program word.
struct DecodedWord
{
    Executor executor;
    uint32_t operand0;
    uint32_t operand1;
};
static_assert(sizeof(DecodedWord) == 16, "a decoded record is an executor and two 32-bit operands");

// One field size (FS/FE) as the field instructions use it.
struct FieldDescriptor
{
    uint32_t mask;      // low `size` bits set (all ones for 32)
    uint32_t sign_bit;  // 1 << (size - 1), 0 for size 32
    uint32_t ext_mask;  // ~mask with sign extension, else 0
    uint32_t size;      // 1-32
    uint32_t size_complement; // 32 - size
    uint32_t fill_mask; // all ones with sign extension, else mask
};

class TMS34010Core
{
public:
    static constexpr int kPageCount = 8192;
    static constexpr uint32_t kPageBytes = 65536;
    static constexpr int kHandlerSizes = 8; // 1, 2, 4, 6, 7, 8, 16, 32 bits
    static constexpr int kMaxLinesPerFrame = 1024;
    static constexpr int kSentinelRecords = 8;
    static constexpr int kGuardBytes = 16;
    static constexpr uint32_t kIoBase = 0xC0000000u;
    static constexpr uint32_t kShadowOffset = 0x00200000u;
    static constexpr uint32_t kBlankPageAddress = 0x10000000u;

    // I/O register numbers (word n at 0xC0000000 + 16n).
    enum IoRegister
    {
        HESYNC = 0, HEBLNK, HSBLNK, HTOTAL, VESYNC, VEBLNK, VSBLNK, VTOTAL,
        DPYCTL, DPYSTRT, DPYINT, CONTROL, HSTDATA, HSTADRL, HSTADRH, HSTCTLL,
        HSTCTLH, INTENB, INTPEND, CONVSP, CONVDP, PSIZE, PMASK,
        DPYTAP = 27, HCOUNT, VCOUNT, DPYADR, REFCNT
    };

    // Register indices into `regs`.
    static constexpr int kA0 = 0;
    static constexpr int kSP = 15;
    static constexpr int kB0 = 16;

    TMS34010Core();
    ~TMS34010Core();
    TMS34010Core(const TMS34010Core&) = delete;
    TMS34010Core& operator=(const TMS34010Core&) = delete;

    // --- core -------------------------------------------------------------
    // Returns 1, or 0 when an allocation failed (the core then runs nothing).
    int initialize(const BoardConfig& config, const uint8_t* program_rom, const uint8_t* image_rom,
                   const uint8_t* cmos);
    // Decodes program words [first, first + count) from the ROM bytes in
    // memory, then applies the board's fixed changes to the decoded program;
    // `initialize` does this for every word, a caller that changed ROM bytes
    // in place (through host_address) for the words it changed (the four
    // words before them, whose operands may reach into them, are decoded
    // again too). Words beyond the ROM are ignored.
    void decode_program(uint32_t first, uint32_t count);
    // Gives the JRcc words that close a polling loop (a MOVE from an
    // absolute address, a BTST, a JRcc back to the MOVE) the executor that
    // passes over the loop's turns; records [first, end) are looked at.
    void mark_poll_loops(uint32_t first, uint32_t end);
    void reset();
    void run_frame();
    int end_of_line();
    void advance_line();
    void check_interrupts();
    void trap(uint32_t n);
    void set_pc(uint32_t address);
    uint32_t pc() const { return board.rom_start + 16u * static_cast<uint32_t>(pc_record - code_records); }
    void push32(uint32_t value);
    uint32_t pop32();
    uint32_t get_st();
    void set_st(uint32_t value);
    void set_field0(uint32_t v);
    void set_field1(uint32_t v);
    uint32_t get_field0() const { return st & 0x3F; }
    uint32_t get_field1() const { return (st >> 6) & 0x3F; }
    size_t record_count() const { return code_record_count; }

    // --- memory -----------------------------------------------------------
    int alloc_pagespace(uint32_t size);
    uint32_t alloc_pages(int map, uint32_t address, uint32_t length);
    int map_memory(const uint8_t* program_rom, const uint8_t* image_rom, const uint8_t* cmos);
    int install_write_handlers();
    void map_write_handlers(uint32_t start, uint32_t end, const WriteHandler handlers[kHandlerSizes]);

    // Host byte of a bit address, for reads (unmapped pages give `blank_page`).
    uint8_t* host_address(uint32_t address) const { return pages[address >> 19] + ((address >> 3) & 0xFFFF); }
    // Host byte of a bit address for a raw store, or null when the page takes no
    // stores (no block of its own, program ROM, image ROM).
    uint8_t* store_address(uint32_t address) const
    {
        uint8_t* b = store_pages[address >> 19];
        return b ? b + ((address >> 3) & 0xFFFF) : nullptr;
    }
    // The one way raw stores reach page memory: bytes in pages that take no
    // stores are dropped, one byte at a time across page ends.
    void raw_store(uint32_t address, uint32_t value, int bytes);
    void raw_store16(uint32_t address, uint32_t value) { raw_store(address, value, 2); }
    void raw_store32(uint32_t address, uint32_t value) { raw_store(address, value, 4); }
    uint16_t io_reg(int n) const { return static_cast<uint16_t>(io_page[2 * n] | (io_page[2 * n + 1] << 8)); }
    void set_io_reg(int n, uint16_t v)
    {
        io_page[2 * n] = static_cast<uint8_t>(v);
        io_page[2 * n + 1] = static_cast<uint8_t>(v >> 8);
    }

    static uint32_t read_bit1(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit1_signed(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit2(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit2_signed(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit4(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit4_signed(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit6(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit6_signed(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit7(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit7_signed(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit8(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit8_signed(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit16(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit16_signed(TMS34010Core& c, uint32_t a);
    static uint32_t read_bit32(TMS34010Core& c, uint32_t a);

    static void null_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void null_write_region(TMS34010Core& c, uint32_t a, uint32_t v);
    static void RAM_bit1_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void RAM_bit2_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void RAM_bit4_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void RAM_bit8_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void RAM_bit16_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void RAM_bit32_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void VRAM_bit1_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void VRAM_bit2_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void VRAM_bit4_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void VRAM_bit6_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void VRAM_bit8_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void VRAM_bit16_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void VRAM_bit32_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void COLORRAM_bit1_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void COLORRAM_bit2_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void COLORRAM_bit4_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void COLORRAM_bit7_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void COLORRAM_bit8_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void COLORRAM_bit16_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void COLORRAM_bit32_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void DMA_bit4_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void DMA_bit8_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void DMA_bit16_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void DMA_bit32_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void Special_bit4_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void Special_bit8_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void Special_bit16_write(TMS34010Core& c, uint32_t a, uint32_t v);
    static void Special_bit32_write(TMS34010Core& c, uint32_t a, uint32_t v);

    // Write handler of a page for a field size index (0-7: 1, 2, 4, 6, 7, 8, 16, 32 bits).
    WriteHandler handler(int size_index, uint32_t address) const
    {
        return write_handlers[size_index][address >> 19];
    }

    // --- I/O and board registers -------------------------------------------
    // Answers 1 when the caller is to store the value at `address` (which the
    // filter may have changed), 0 when the write was dealt with or dropped.
    int special_write_filter(uint32_t& address, uint32_t value);
    void start_dma(uint32_t value);
    void control_write(uint32_t value);
    void select_cmos_bank(int32_t n);
    void set_inputs(uint32_t value, uint32_t value2);
    // The sound-command state lives for the whole process; tests reset it.
    static void reset_sound_state();
    static int32_t sound_bank_flag;
    static int32_t sound_prefix;
    static int32_t last_track;

    // --- opcode tables and speed patches ------------------------------------
    void set_opcode_handlers(uint32_t word, Executor executor, Decoder decoder);
    void register_opcode(Executor executor, Decoder decoder, uint32_t match, uint32_t mask);
    void Tms34010BuildOpcodeTables();
    static void illegal_opcode(TMS34010Core& c, uint32_t op0, uint32_t op1);
    static void decode_opcode_word(TMS34010Core& c, uint32_t word, DecodedWord& out);
    static void idle_loop_check(TMS34010Core& c, uint32_t op0, uint32_t op1);
    static void idle_loop_decode(TMS34010Core& c, uint32_t word, DecodedWord& out);
    static void line_budget_read(TMS34010Core& c, uint32_t op0, uint32_t op1);
    static void idle_skip(TMS34010Core& c, uint32_t op0, uint32_t op1);
    static void sentinel(TMS34010Core& c, uint32_t op0, uint32_t op1);
    // The next extension word at `decode_cursor` (0xFFFF past the ROM's end).
    uint32_t next_extension_word();
    uint32_t next_extension_long();

    // --- pixels and bytes ----------------------------------------------------
    void write_pixel(uint32_t address, uint32_t value, uint32_t mask);
    uint32_t read_pixel(uint32_t address);
    void write_byte_at_bit(uint32_t address, uint32_t value);
    void shift_register_load(uint32_t address);
    void shift_register_store(uint32_t address);

    // --- state ----------------------------------------------------------------
    Executor* executor_table = nullptr;
    Decoder* decoder_table = nullptr;
    DecodedWord* pc_record = nullptr;
    DecodedWord* code_records = nullptr;
    uint32_t decode_cursor = 0; // word index into the program ROM
    int32_t line = 0;
    int32_t last_drawn_line = 0; // the visible line last handed to render_lines, negative ones as they are
    Executor saved_executor = nullptr;
    Decoder saved_decoder = nullptr;
    uint32_t regs[32] = {};
    uint8_t reg_by_dst_code[32] = {};
    uint8_t reg_by_src_code[32] = {};
    uint32_t st = 0;
    FieldDescriptor field0_desc = {};
    FieldDescriptor field1_desc = {};
    uint32_t control_latch = 0;
    uint32_t flag_c = 0;
    uint32_t flag_n = 0;
    uint32_t flag_v = 0;
    uint32_t flag_z = 0;
    int32_t cycles_left = 0;
    int32_t sp_index = 15;
    // Set while run_frame runs: polling loops may then pass over their turns
    // (a single instruction stepped outside it is only that instruction).
    bool poll_skip = false;

    uint8_t* byte_space = nullptr;
    int64_t space_remain = 0;
    uint8_t* alloc_page = nullptr;
    uint32_t total_pages = 0;
    uint8_t* blank_page = nullptr;
    uint8_t* pages[kPageCount + 1] = {};
    uint8_t* store_pages[kPageCount + 1] = {}; // null where stores are dropped
    WriteHandler* write_handler_space = nullptr;
    WriteHandler* write_handlers[kHandlerSizes] = {};
    WriteHandler* field0_writers = nullptr;
    WriteHandler* field1_writers = nullptr;
    FieldReader field0_reader = nullptr;
    FieldReader field1_reader = nullptr;
    int32_t cmos_bank = -1;
    uint8_t* io_page = nullptr;

    uint32_t convdp_shift = 0;
    uint32_t psize_shift = 0;
    uint32_t convsp_shift = 0;
    int32_t psize_neg = 0;
    uint32_t pixel_mask = 0;
    uint8_t shadow_off = 0;
    uint32_t shadow_fill = 0;
    uint8_t dpyctl_sre = 0;
    uint8_t shift_buffer[2048] = {};
    // Whether any address a pixel or byte store can reach (up to 0x01407FFF)
    // is one the write filter acts on; set by `initialize`.
    bool pixel_filter_active = true;

    BoardConfig board;
    TMS34010BoardHooks* board_hooks = nullptr;
    uint8_t frame_done = 0;
    // Keep flags (bit 4 of the board's control register as each visible line
    // starts): entry a belongs to visible line a, entry 0 to none.
    uint8_t line_flags[512] = {};
    uint32_t display_start = 0;
    uint32_t display_tap = 0;
    uint16_t* frame_buffer = nullptr;
    int32_t frame_pitch = 0;
    PlayedSoundList played_sounds;

private:
    void release_memory();
    size_t code_record_count = 0;
};

// Stops the program when an internal invariant of the memory set-up fails.
// A host may define its own before including this header.
#ifndef TMS34010_ASSERT
[[noreturn]] void Tms34010AssertFailed(const char* what);
#define TMS34010_ASSERT(cond, what) ((cond) ? static_cast<void>(0) : Tms34010AssertFailed(what))
#endif
