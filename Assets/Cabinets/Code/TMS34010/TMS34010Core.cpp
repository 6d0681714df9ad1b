// TMS34010Core: construction, initialisation, the run loop with its per-line
// budget, display lines, interrupts and traps, and the status register.
#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "Assets/Cabinets/Code/TMS34010/TMS34010Internal.h"

// Runs a TMS34010 program from records decoded ahead of time, one for each 16-bit ROM word.
// initialize maps the memory, decodes the program and calls reset, which points pc_record at the
// start address; this order matters, since set_pc needs the records. run_frame then executes
// records until the line budget is spent, and the end of the line moves the display counters on,
// hands finished lines to the board hooks and may enter an interrupt through trap. The N, C, Z and
// V flags live outside st while the program runs, and get_st and set_st convert between the two
// forms.
void Tms34010AssertFailed(const char* what)
{
    std::fprintf(stderr, "Assets/Cabinets/Code/TMS34010/TMS34010Core: assertion failed: %s\n", what);
    std::abort();
}

TMS34010Core::TMS34010Core()
{
    played_sounds.Clear();
    Tms34010BuildOpcodeTables();
}

TMS34010Core::~TMS34010Core()
{
    release_memory();
    // The tables are freed here and not in release_memory, because initialize calls that first and
    // still needs them afterwards.
    delete[] executor_table;
    delete[] decoder_table;
}

// Also the way out of a failed initialize. Pointers are nulled as well as freed, so a second call
// does no harm and run_frame returns at once on the null pc_record.
void TMS34010Core::release_memory()
{
    delete[] code_records;
    code_records = nullptr;
    pc_record = nullptr;
    code_record_count = 0;
    delete[] byte_space;
    byte_space = nullptr;
    delete[] write_handler_space;
    write_handler_space = nullptr;
    for (auto& t : write_handlers)
        t = nullptr;
    field0_writers = field1_writers = nullptr;
    blank_page = nullptr;
    io_page = nullptr;
    for (int p = 0; p <= kPageCount; ++p)
        pages[p] = store_pages[p] = nullptr;
}

// Returns 1 on success and 0 on failure. Whatever was loaded before is released first, even when
// the call then fails.
int TMS34010Core::initialize(const BoardConfig& config, const uint8_t* program_rom, const uint8_t* image_rom,
                             const uint8_t* cmos)
{
    release_memory();
    board = config;
    if (!executor_table || !decoder_table)
        return 0;

    // Register codes: dst R·DDDD, src SSSS·R; both SP encodings reach index 15.
    for (int code = 0; code < 32; ++code)
    {
        // Code 5 as a destination is register 5 of file 0, index 5; as a source it is register 2
        // of file 1, index 18.
        int file = code >> 4, n = code & 15;
        reg_by_dst_code[code] = static_cast<uint8_t>(n == 15 ? kSP : file * 16 + n);
        int sn = code >> 1, sfile = code & 1;
        reg_by_src_code[code] = static_cast<uint8_t>(sn == 15 ? kSP : sfile * 16 + sn);
    }

    // The filter acts on colour RAM, the DMA registers (signed bounds), the I/O
    // page and the two board registers; pixel stores skip it when none of
    // these lies at or below the highest pixel address.
    {
        const int32_t limit = 0x01407FFF;
        const bool colour = int32_t(board.colorram_start) <= limit && int32_t(board.colorram_end) >= 0 &&
                            int32_t(board.colorram_start) <= int32_t(board.colorram_end);
        const bool dma = int32_t(board.dma_base) <= limit && int32_t(board.dma_end) >= 0 &&
                         int32_t(board.dma_base) <= int32_t(board.dma_end);
        pixel_filter_active = colour || dma || board.sound_register <= uint32_t(limit) ||
                              board.control_register <= uint32_t(limit);
    }

    if (!map_memory(program_rom, image_rom, cmos) || !install_write_handlers())
    {
        release_memory();
        return 0;
    }

    // Addresses count bits, hence 16 per word. A rom_end of 0 means the top of the address space,
    // and the unsigned subtraction still works: a start of 0xFF800000 gives 0x800000 bits, or
    // 0x80000 words.
    const uint32_t word_count = (board.rom_end - board.rom_start) / 16u;
    code_records = new (std::nothrow) DecodedWord[size_t(word_count) + kSentinelRecords];
    if (!code_records)
    {
        release_memory();
        return 0;
    }
    code_record_count = word_count;

    decode_program(0, word_count);

    reset();
    display_start = 0;
    display_tap = 0;
    return 1;
}

void TMS34010Core::decode_program(uint32_t first, uint32_t count)
{
    const uint32_t word_count = code_record_count;
    // An instruction takes its operands from up to four words after it, so
    // the words before the range are decoded again too.
    const uint32_t kOperandWords = 4;
    // With first 10 and count 2, decoding covers words 6 to 11; near the start it steps back no
    // further than word 0.
    const uint32_t back = first < kOperandWords ? first : kOperandWords;
    first -= back;
    // Saturates, so that a huge count meaning "to the end" does not wrap to a small one.
    count = count > UINT32_MAX - back ? UINT32_MAX : count + back;
    if (code_records == nullptr || first >= word_count)
        return;
    const uint32_t end = count < word_count - first ? first + count : word_count;
    // Stakewell: the predecoded program sees a substitute value at one place
    // while data reads of the ROM keep the original.
    const uint32_t kSubstituteAddress = 0xFFF6E240u;
    uint32_t saved_value = 0;
    const bool substitute = board.variant == 0 && kSubstituteAddress - board.rom_start < word_count * 16u &&
                            kSubstituteAddress >= board.rom_start;
    if (substitute)
    {
        saved_value = read_bit32(*this, kSubstituteAddress);
        // The loop below fetches its words from this same memory, so the substitute has to be in
        // place before it and taken out after it.
        tms::store_le(host_address(kSubstituteAddress), 0xFFC000F0u, 4);
    }

    // Operand words are decoded too, as if an instruction began there, so a jump to any word of
    // the ROM finds a record.
    for (uint32_t i = first; i < end; ++i)
    {
        const uint32_t word = tms::load16(host_address(board.rom_start + 16u * i));
        decode_cursor = i + 1;
        DecodedWord& r = code_records[i];
        r.executor = executor_table[word];
        // Cleared first, so a decoder that sets no operand leaves nothing over from an earlier
        // decode.
        r.operand0 = 0;
        r.operand1 = 0;
        decoder_table[word](*this, word, r);
    }
    // run_frame steps pc_record without a bounds check; a program that runs past its last word
    // meets these records first.
    for (int s = 0; s < kSentinelRecords; ++s)
        code_records[word_count + s] = DecodedWord{&TMS34010Core::sentinel, 0, 0};

    if (substitute)
        tms::store_le(host_address(kSubstituteAddress), saved_value, 4);

    // Gives null for an address outside the ROM, which makes the patches below skip it. The
    // patches are applied on every call, because decoding again overwrites the patched records.
    auto record_of = [&](uint32_t address) -> DecodedWord* {
        const uint32_t offset = address - board.rom_start;
        if (address < board.rom_start || offset / 16u >= word_count)
            return nullptr;
        return &code_records[offset / 16u];
    };
    if (board.variant == 1)
    {
        DecodedWord* to = record_of(0xFFD1FB60u);
        DecodedWord* from = record_of(0xFFD1FE20u);
        if (to && from)
            *to = *from;
        // Just the executor is replaced; the operands decoded for this word stay.
        if (DecodedWord* r = record_of(0xFFC21340u))
            r->executor = executor_table[0x0300];
        for (uint32_t a : {0xFFD1EDA0u, 0xFFD1E8E0u, 0xFFD1DC90u, 0xFFD1E2C0u})
            if (DecodedWord* r = record_of(a))
                r->executor = &TMS34010Core::idle_skip;
    }
    // The list ends at its first 0 or at its capacity, so 0 cannot be an entry.
    for (int k = 0; k < BoardConfig::kBudgetReadCapacity && board.budget_read_list[k] != 0; ++k)
        if (DecodedWord* r = record_of(board.budget_read_list[k]))
            r->executor = &TMS34010Core::line_budget_read;
    // After the patches, which may change the words of a loop anywhere in
    // the program (a copied record among them).
    mark_poll_loops(0, word_count);
}

void TMS34010Core::reset()
{
    for (uint32_t& r : regs)
        r = 0;
    std::memset(line_flags, 0xFF, sizeof line_flags);
    raw_store16(board.input_extra, 0xFFFF);
    set_inputs(0xFFFFFFFFu, 0xFFFFFFFFu);
    cycles_left = 1;
    // A vector outside the ROM leaves the program at its first word.
    pc_record = code_records;
    // The same address trap computes for n = 0.
    set_pc(read_bit32(*this, 0xFFFFFFE0u));
    regs[kSP] = 0;
    st = 0x10;
    flag_c = flag_n = flag_v = flag_z = 0;
    // Storing 0x10 in st is not enough: these calls also build the field descriptors and choose
    // the readers and writers. A size of 0 stands for 32 bits.
    set_field0(16);
    set_field1(0);
}

void TMS34010Core::run_frame()
{
    played_sounds.Clear();
    frame_done = 0;
    if (!pc_record)
        return;
    poll_skip = true;
    for (int lines = 0; lines < kMaxLinesPerFrame; ++lines)
    {
        // An instruction costs one cycle here, and some work, such as trap, takes more. The budget
        // is tested after every fourth instruction and 0 still continues, so a budget of 8 with no
        // extra charges runs 12 instructions.
        do
        {
            for (int i = 0; i < 4; ++i)
            {
                // Advanced before the call, so a jump made by the executor through set_pc is not
                // stepped past afterwards.
                DecodedWord* r = pc_record++;
                r->executor(*this, r->operand0, r->operand1);
            }
            cycles_left -= 4;
        } while (cycles_left >= 0);
        if (end_of_line())
            break;
    }
    poll_skip = false;
}

int TMS34010Core::end_of_line()
{
    frame_done = 0;
    // Must come before advance_line: an interrupt taken there charges its 16 cycles to the new
    // line, and loading the budget later would wipe that out. The overrun of the old line is
    // dropped.
    cycles_left = board.cycles_per_line;
    advance_line();
    return frame_done;
}

void TMS34010Core::advance_line()
{
    const uint16_t vcount = static_cast<uint16_t>(io_reg(VCOUNT) + 1);
    set_io_reg(VCOUNT, vcount);
    line = vcount & 0x1FF;
    const int32_t a = line - static_cast<int32_t>(io_reg(VEBLNK));
    // Visible line a keeps its own flag at entry a, where the scan-out looks
    // for the flag of the line it erases.
    if (a >= 1 && a <= board.screen_height && a < static_cast<int32_t>(sizeof line_flags))
        line_flags[a] = static_cast<uint8_t>((control_latch >> 4) & 1);
    // A program may move DPYINT several times in a frame. With VEBLNK 20 and a height of 400,
    // stops at 120 and 420 hand over 0 to 100, then 100 to 400, and the second completes the
    // frame. The next stop at 120 is below the last line drawn, so drawing restarts from 0.
    if (line == io_reg(DPYINT))
    {
        if (board.variant == 0 || board.variant == 1)
        {
            // A DPYINT above VEBLNK gives a negative line, stored as it is;
            // the scan-out clamps what it is handed, and the frame completes.
            if (last_drawn_line > a)
                last_drawn_line = 0;
            if (board_hooks)
                board_hooks->render_lines(*this, last_drawn_line, a);
            last_drawn_line = a;
            // Compared unsigned, so a negative line counts as beyond any height.
            if (static_cast<uint32_t>(a) >= static_cast<uint32_t>(board.screen_height))
                frame_done = 1;
        }
        set_io_reg(INTPEND, static_cast<uint16_t>(io_reg(INTPEND) | 0x0400));
        check_interrupts();
    }
    // Wrapping after the DPYINT test lets a DPYINT equal to VTOTAL match before the count returns
    // to 0.
    if (line >= io_reg(VTOTAL))
    {
        line = 0;
        set_io_reg(VCOUNT, 0);
    }
}

// Enters at most one interrupt, in the order 9, 10, 11, 1, 2. Bit 21 of st enables them, and trap
// clears it, so no further one is taken here until the program sets it again. Requests that are
// masked or passed over stay pending.
void TMS34010Core::check_interrupts()
{
    if (!(st & (1u << 21)))
        return;
    const uint32_t p = io_reg(INTPEND) & io_reg(INTENB);
    if (!p)
        return;
    if (p & 0x0200)
        trap(9);
    else if (p & 0x0400)
        trap(10);
    else if (p & 0x0800)
        trap(11);
    else if (p & 0x0002)
    {
        trap(1);
        // Of the requests tested here, this is the one acknowledged on entry; the others keep
        // their INTPEND bit.
        set_io_reg(INTPEND, static_cast<uint16_t>(io_reg(INTPEND) & ~1u));
    }
    else if (p & 0x0004)
        trap(2);
}

void TMS34010Core::trap(uint32_t n)
{
    cycles_left -= 16;
    push32(pc());
    // Uses get_st because st alone does not hold the current flags. The status is pushed last, so
    // it has to be popped first.
    push32(get_st());
    // Vectors go down 32 bits at a time: trap 10 reads 0xFFFFFEA0.
    set_pc(read_bit32(*this, 0xFFFFFFE0u - 32u * (n & 31)));
    st = 0x10;
    flag_c = flag_n = flag_v = flag_z = 0;
    set_field0(16);
    set_field1(0);
}

void TMS34010Core::set_pc(uint32_t address)
{
    // 64 bits wide, because the end of a ROM reaching the top of the address space is 2^32. An
    // address outside the ROM leaves pc_record unchanged.
    const uint64_t end = board.rom_end == 0 ? (uint64_t(1) << 32) : board.rom_end;
    if (address < board.rom_start || uint64_t(address) > end - 1 || !code_records)
        return;
    const uint32_t index = (address - board.rom_start) >> 4;
    if (index >= code_record_count)
        return;
    pc_record = code_records + index;
}

void TMS34010Core::push32(uint32_t value)
{
    regs[sp_index] -= 32;
    // The access is rounded down to a byte boundary while the register keeps its low three bits,
    // so pop32 undoes a push exactly.
    const uint32_t a = regs[sp_index] & ~7u;
    raw_store16(a, value & 0xFFFF);
    raw_store16(a + 16, value >> 16);
}

uint32_t TMS34010Core::pop32()
{
    const uint32_t a = regs[sp_index] & ~7u;
    const uint32_t v = tms::load16(host_address(a)) | (uint32_t(tms::load16(host_address(a + 16))) << 16);
    regs[sp_index] += 32;
    return v;
}

uint32_t TMS34010Core::get_st()
{
    // The flags must be exactly 0 or 1 for these shifts. With N and Z set and the rest of st at
    // 0x10, the result is 0xA0000010.
    st = (st & 0x0FFFFFFFu) | (flag_n << 31) | (flag_c << 30) | (flag_z << 29) | (flag_v << 28);
    return st;
}

void TMS34010Core::set_st(uint32_t value)
{
    st = value;
    flag_n = (value >> 31) & 1;
    flag_c = (value >> 30) & 1;
    flag_z = (value >> 29) & 1;
    flag_v = (value >> 28) & 1;
    set_field0(value & 0x3F);
    set_field1((value >> 6) & 0x3F);
}

namespace
{
// Bits 0-4 are the size, with 0 meaning 32, and bit 5 asks for sign extension. 0x28 gives size 8,
// mask 0xFF, sign bit 0x80 and extension mask 0xFFFFFF00. Size 32 is handled apart because
// shifting a 32-bit value by 32 is undefined.
void build_descriptor(FieldDescriptor& d, uint32_t v)
{
    const uint32_t size = (v & 0x1F) ? (v & 0x1F) : 32;
    const bool ext = (v & 0x20) != 0;
    d.size = size;
    d.size_complement = 32 - size;
    d.mask = size == 32 ? 0xFFFFFFFFu : (1u << size) - 1;
    d.sign_bit = size == 32 ? 0 : 1u << (size - 1);
    d.ext_mask = ext ? ~d.mask : 0;
    d.fill_mask = ext ? 0xFFFFFFFFu : d.mask;
}

// Field size -> write table index and readers; -1 where the size has none.
int size_index(uint32_t size)
{
    switch (size)
    {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 6: return 3;
    case 7: return 4;
    case 8: return 5;
    case 16: return 6;
    case 32: return 7;
    default: return -1;
    }
}

// The index must come from size_index and not be -1; both lists follow its order. Signed and
// unsigned share the 32-bit reader, as there is nothing left to extend.
FieldReader reader_for(int index, bool ext)
{
    using C = TMS34010Core;
    static const FieldReader unsigned_readers[] = {C::read_bit1, C::read_bit2, C::read_bit4, C::read_bit6,
                                                   C::read_bit7, C::read_bit8, C::read_bit16, C::read_bit32};
    static const FieldReader signed_readers[] = {C::read_bit1_signed, C::read_bit2_signed, C::read_bit4_signed,
                                                 C::read_bit6_signed, C::read_bit7_signed, C::read_bit8_signed,
                                                 C::read_bit16_signed, C::read_bit32};
    return ext ? signed_readers[index] : unsigned_readers[index];
}
} // namespace

void TMS34010Core::set_field0(uint32_t v)
{
    v &= 0x3F;
    st = (st & ~0x3Fu) | v;
    build_descriptor(field0_desc, v);
    const int i = size_index(field0_desc.size);
    // A size without an index, such as 5, updates st and the descriptor and leaves the reader and
    // writers as they were.
    if (i >= 0)
    {
        field0_reader = reader_for(i, (v & 0x20) != 0);
        if (write_handlers[i])
            field0_writers = write_handlers[i];
    }
}

void TMS34010Core::set_field1(uint32_t v)
{
    v &= 0x3F;
    // Field 1 sits in bits 6-11 of st, so a value of 8 is stored as 0x200.
    st = (st & ~0xFC0u) | (v << 6);
    build_descriptor(field1_desc, v);
    const int i = size_index(field1_desc.size);
    if (i >= 0)
    {
        field1_reader = reader_for(i, (v & 0x20) != 0);
        if (write_handlers[i])
            field1_writers = write_handlers[i];
    }
}
