// TMS34010Core board and I/O registers: the write filter in front of the
// register pages, DMA start, sound-command capture, the control register with
// its CMOS banks, and the input ports.
#include <cstring>

#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "Assets/Cabinets/Code/TMS34010/TMS34010Internal.h"

// The three are static, so all cores share them. A sound command can take several register writes,
// and these values carry its state from one write to the next.
int32_t TMS34010Core::sound_bank_flag = 0;
int32_t TMS34010Core::sound_prefix = 0;
// -1 means that no track is on record, so starting one adds no (10, ...) entry first.
int32_t TMS34010Core::last_track = -1;

void TMS34010Core::reset_sound_state()
{
    sound_bank_flag = 0;
    sound_prefix = 0;
    last_track = -1;
}

namespace
{
constexpr uint32_t kShadowFillRegister = 0x01A80080u;
constexpr uint32_t kCmosWindow = 0x01400000u;
constexpr uint32_t kCmosBanks = 0x01420000u;
// Addresses count bits, so 0x8000 is 4096 bytes; bank 2 starts at 0x01430000.
constexpr uint32_t kCmosBankStride = 0x8000u; // bits: 4 KB
constexpr uint32_t kCmosWindowBytes = 0x1000;

// Compares as signed numbers, so an address with the top bit set is negative: 0xFFFFFFF0 is -16
// and lies below a range that starts at 0.
inline bool within_signed(uint32_t a, uint32_t lo, uint32_t hi)
{
    return static_cast<int32_t>(lo) <= static_cast<int32_t>(a) && static_cast<int32_t>(a) <= static_cast<int32_t>(hi);
}

// The high byte selects the action and the low byte is its argument; other high bytes are ignored.
// After 0xFD00, a write of 0xFF05 gives m = 261, adds (14, 261) and makes 261 the last track.
void capture_sound_kind0(PlayedSoundList& sounds, uint32_t v)
{
    const uint32_t h = v & 0xFF00, c = v & 0xFF;
    auto& flag = TMS34010Core::sound_bank_flag;
    auto& track = TMS34010Core::last_track;
    if (h == 0xFD00)
        flag = 1;
    else if (h == 0xFE00)
        flag = 0;
    else if (h == 0xFF00)
    {
        // The flag is not used up here: each later 0xFF write still gets the 256 until 0xFE00
        // clears it. With the flag set, a low byte of 0 gives 256 and so misses the zero branch.
        const int32_t m = static_cast<int32_t>(flag == 1 ? c + 256 : c);
        if (m == 0)
        {
            sounds.Add(16, 0);
            track = -1;
        }
        else if (flag == 1 && c < 100)
        {
            if (track != -1)
                sounds.Add(10, track + 1);
            sounds.Add(14, m);
            track = m;
        }
        else
            sounds.Add(3, m);
    }
}

// Here the prefix lasts for one 0xFF write only: 0xFF7A followed by 0xFF05 adds (10, 5), and the
// next 0xFF write is read normally again.
void capture_sound_kind1(PlayedSoundList& sounds, uint32_t v)
{
    const uint32_t h = v & 0xFF00;
    const int32_t c = static_cast<int32_t>(v & 0xFF);
    auto& prefix = TMS34010Core::sound_prefix;
    auto& track = TMS34010Core::last_track;
    if (h == 0xFE00)
    {
        prefix = 0;
        sounds.Add(3, c);
    }
    else if (h == 0xFF00)
    {
        // Tested before the value ranges, so any low byte after the prefix, even 0x7A or a track
        // number, is taken as its argument.
        if (prefix == 1)
        {
            sounds.Add(10, c);
            prefix = 0;
        }
        else if (c == 0x7A)
            prefix = 1;
        else if (c >= 1 && c <= 17)
        {
            if (track != -1)
                sounds.Add(10, track + 1);
            sounds.Add(14, c);
            track = c;
        }
        else
            sounds.Add(3, c);
    }
}
} // namespace

// The first matching range decides. The address is a reference, so the caller sees the folded one.
// Colour RAM, I/O registers and DMA registers other than control give 1; everything else gives 0,
// including registers fully dealt with here.
int TMS34010Core::special_write_filter(uint32_t& address, uint32_t value)
{
    const BoardConfig& b = board;
    if (within_signed(address, b.colorram_start, b.colorram_end))
    {
        // Clearing bit 16 folds two halves onto one: 0x01810020 becomes 0x01800020.
        address &= ~(1u << 16);
        return 1;
    }
    if (within_signed(address, b.dma_base, b.dma_end))
    {
        // Done before the comparisons below, so both views of a register match; dma_control must
        // therefore be configured with the mirror bits set.
        address |= b.dma_mirror;
        if (address == b.dma_control)
        {
            start_dma(value & 0xFFFF);
            return 0;
        }
        if (address == kShadowFillRegister)
            shadow_fill = (value & 0xFFFF) | ((value & 0xFFFF) << 16);
        return 1;
    }
    if (address >= kIoBase && address <= kIoBase + 0x1F0)
    {
        const uint32_t v = value & 0xFFFF;
        // Each register takes 16 bit addresses, so an offset of 0x1F0 is index 31.
        switch ((address - kIoBase) >> 4)
        {
        case DPYCTL:
            dpyctl_sre = static_cast<uint8_t>((v >> 11) & 1);
            break;
        case DPYSTRT:
            // The register holds the start inverted: 0xFFEF gives 1. The mask also drops the ones
            // that the inversion sets above bit 15.
            display_start = ((~v) >> 4) & 0xFFF;
            break;
        case INTENB:
        case INTPEND:
            // Examined against the registers as they were before this write.
            check_interrupts();
            break;
        case CONVSP:
            // Turns the stored leftmost-one code back into a shift count: 19 gives 12, a pitch of
            // 4096 bits.
            convsp_shift = 31 - (v & 0x1F);
            break;
        case CONVDP:
            convdp_shift = 31 - (v & 0x1F);
            break;
        case PSIZE:
        {
            // Other sizes are stored but leave the cached pixel values.
            static const uint32_t masks[] = {0x1, 0x3, 0xF, 0xFF, 0xFFFF};
            // Only exact powers of two from 1 to 16 match: 8 gives shift 3, psize_neg -8 and mask
            // 0xFF.
            for (uint32_t shift = 0; shift <= 4; ++shift)
                if (v == (1u << shift))
                {
                    psize_neg = -static_cast<int32_t>(v);
                    psize_shift = shift;
                    pixel_mask = masks[shift];
                }
            break;
        }
        case DPYTAP:
            display_tap = (v << 1) & 0x1FFE;
            break;
        default:
            break;
        }
        return 1;
    }
    if (address == b.sound_register)
    {
        if (b.kind == 0)
            capture_sound_kind0(played_sounds, value);
        else if (b.kind == 1)
            capture_sound_kind1(played_sounds, value);
        return 0;
    }
    if (address == b.control_register)
    {
        if (b.kind == 0 || b.kind == 1)
            control_write(value);
        return 0;
    }
    return 0;
}

void TMS34010Core::start_dma(uint32_t value)
{
    if (board.kind != 0 && board.kind != 1)
        return;
    uint8_t* registers = store_address(board.dma_base);
    if (!board_hooks || !registers)
        return;
    // A result other than 1 raises nothing. The pending bit has to be set before check_interrupts,
    // which would otherwise not see it.
    if (board_hooks->run_dma(*this, registers, board.variant, value) == 1)
    {
        set_io_reg(INTPEND, static_cast<uint16_t>(io_reg(INTPEND) | 0x0002));
        check_interrupts();
    }
}

// Bit 5 drives shadow_off, inverted, and bits 6 and 7 choose the CMOS bank: 0x00A0 turns
// shadow_off to 0 and selects bank 2. Repeating the latched value does nothing.
void TMS34010Core::control_write(uint32_t value)
{
    const uint32_t v = value & 0xFFFF;
    if (v == control_latch)
        return;
    const uint32_t changed = v ^ control_latch;
    control_latch = v;
    if (changed & 0x20)
        shadow_off = (v & 0x20) ? 0 : 1;
    // The window is the live copy of the selected bank, whose own storage goes stale meanwhile.
    // The window must be saved to the old bank before the new one is copied over it.
    const int32_t bank = static_cast<int32_t>((v >> 6) & 3);
    if (bank != cmos_bank)
    {
        // With no bank selected yet the window goes to the 4 KB below the banks.
        std::memcpy(host_address(kCmosBanks + uint32_t(cmos_bank) * kCmosBankStride), host_address(kCmosWindow),
                    kCmosWindowBytes);
        cmos_bank = bank;
        std::memcpy(host_address(kCmosWindow), host_address(kCmosBanks + uint32_t(bank) * kCmosBankStride),
                    kCmosWindowBytes);
    }
}

// Unlike control_write, this drops the window's contents when no bank is selected yet, and it
// leaves control_latch alone. Choosing the current bank again saves and reloads the same bytes.
void TMS34010Core::select_cmos_bank(int32_t n)
{
    if (n < 0 || n > 3 || !byte_space)
        return;
    if (cmos_bank != -1)
        std::memcpy(host_address(kCmosBanks + uint32_t(cmos_bank) * kCmosBankStride), host_address(kCmosWindow),
                    kCmosWindowBytes);
    cmos_bank = n;
    std::memcpy(host_address(kCmosWindow), host_address(kCmosBanks + uint32_t(n) * kCmosBankStride), kCmosWindowBytes);
}

void TMS34010Core::set_inputs(uint32_t value, uint32_t value2)
{
    if (board.kind == 0 || board.kind == 1)
        raw_store32(board.input_start, value);
}
