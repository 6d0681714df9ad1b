// TMS34010Core memory: the page space and map, loading of the images, the
// readers and the write handler families.
#include <cstring>
#include <initializer_list>
#include <new>

#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "Assets/Cabinets/Code/TMS34010/TMS34010Internal.h"

using tms::load16;
using tms::load24;
using tms::load32;
using tms::put_bits;
using tms::sign_extend;
using tms::store_le;

// --- page space ----------------------------------------------------------------

int TMS34010Core::alloc_pagespace(uint32_t size)
{
    // Returns 0 when the allocation fails. The page tables are cleared in either case, because
    // alloc_pages takes a null entry to mean that the page has no block yet.
    total_pages = size / kPageBytes;
    space_remain = size;
    // The guard tail keeps the multi-byte reads at the end of the last block
    // inside the allocation.
    byte_space = new (std::nothrow) uint8_t[size_t(size) + kGuardBytes]();
    // Blocks are handed out from the front in the order alloc_pages asks for them, so pages mapped
    // one after another also lie side by side in host memory.
    alloc_page = byte_space;
    for (int p = 0; p <= kPageCount; ++p)
        pages[p] = store_pages[p] = nullptr;
    return byte_space != nullptr;
}

// Works in two modes over the same page span. With map 0 it only returns the bytes the span would
// need; otherwise it gives the next free block to each page that has none and returns 0.
// map_memory sums the first mode, allocates, then repeats the regions in the second.
uint32_t TMS34010Core::alloc_pages(int map, uint32_t address, uint32_t length)
{
    const uint32_t first = address >> 19;
    // The last page is the one holding the byte just after the region, so a region that ends on a
    // page boundary takes one page more. Video RAM, address 0 with 0x40000 bytes, gives 0x40000 >>
    // 16 = 4 and so takes pages 0 to 4.
    uint64_t last = (uint64_t(address >> 3) + length) >> 16;
    if (last > uint64_t(kPageCount))
        last = kPageCount;
    if (!map)
        return kPageBytes * static_cast<uint32_t>(last - first + 1);
    for (uint32_t p = first; p <= last; ++p)
    {
        // Regions may share a page: the first one supplies the block and later ones reuse it. The
        // CMOS window at 0x01400000 and the banks at 0x01420000 both fall in page 0x28. The
        // counting pass charged that page twice, so the space reserved is never less than the
        // regions use.
        if (pages[p])
            continue;
        TMS34010_ASSERT(uint32_t((alloc_page - byte_space) / kPageBytes) < total_pages, "alloc_page < total_pages");
        pages[p] = alloc_page;
        alloc_page += kPageBytes;
        space_remain -= kPageBytes;
        TMS34010_ASSERT(space_remain >= 0, "space_remain >= 0");
    }
    return 0;
}

namespace
{
// The address counts bits, as the processor does, while the length counts bytes; they can be added
// only after address >> 3.
struct Region
{
    uint32_t address;
    uint32_t length; // bytes
};

// Repeats the span calculation of alloc_pages, extra end page included, so that map_memory visits
// the same pages the region was given. A change to one must be made in the other.
void page_range(const Region& r, uint32_t& first, uint32_t& last)
{
    first = r.address >> 19;
    uint64_t l = (uint64_t(r.address >> 3) + r.length) >> 16;
    last = static_cast<uint32_t>(l > uint64_t(TMS34010Core::kPageCount) ? TMS34010Core::kPageCount : l);
}

constexpr uint32_t kCmosWindow = 0x01400000u;
constexpr uint32_t kCmosBanks = 0x01420000u;
constexpr uint32_t kCmosWindowBytes = 0x1000;
constexpr uint32_t kCmosBankBytes = 0x4000;
} // namespace

// Builds the address map from board, which has to be filled in first, and returns 0 if the memory
// cannot be allocated. Each image may be null: the ROM areas then stay zero and the CMOS gets a
// fill byte. A non-null cmos must supply kCmosBankBytes bytes.
int TMS34010Core::map_memory(const uint8_t* program_rom, const uint8_t* image_rom, const uint8_t* cmos)
{
    const BoardConfig& b = board;
    // Order and position matter here. Entries 2 and 7 are looked up by index below, and an image
    // of several pages is copied with one memcpy, which needs its pages to be consecutive blocks.
    // That holds as long as no earlier region has claimed a page in the middle of it.
    const Region regions[] = {
        {0x00000000u, 0x40000},                          // video RAM
        {kShadowOffset, 0x40010},                        // shadow plane
        {b.rom_start, (b.rom_end - b.rom_start) / 8},    // program ROM
        {b.ram_start, (b.ram_end - b.ram_start) / 8},    // RAM
        {kCmosWindow, 0x4200},                           // CMOS window
        {kCmosBanks, kCmosBankBytes},                    // CMOS banks
        {b.colorram_start, (b.colorram_end - b.colorram_start) / 8},
        {b.image_rom_start, (b.image_rom_end - b.image_rom_start) / 8},
        {kIoBase, 0x240},                                // I/O registers
        {b.dma_base, (b.dma_end - b.dma_base) / 8},
        {b.input_start, (b.input_end - b.input_start) / 8},
    };
    uint64_t total = kPageBytes; // the blank page
    for (const Region& r : regions)
        total += alloc_pages(0, r.address, r.length);
    // The 64-bit total is checked before it is narrowed; a larger sum would be cut to a small size
    // and the mapping pass would run out of blocks.
    if (total > 0xFFFFFFFFull - kGuardBytes || !alloc_pagespace(static_cast<uint32_t>(total)))
        return 0;
    for (const Region& r : regions)
        alloc_pages(1, r.address, r.length);

    // Every page without a block of its own reads as all ones.
    alloc_pages(1, kBlankPageAddress, 0xFFFF);
    // The length 0xFFFF above is one byte short of a page, so a page-aligned address claims a
    // single block; 0x10000 would claim the following page too.
    blank_page = pages[kBlankPageAddress >> 19];
    std::memset(blank_page, 0xFF, kPageBytes);
    for (int p = 0; p <= kPageCount; ++p)
    {
        // After this loop no entry of pages is null, so the readers go without a check.
        // store_pages does keep null entries, which is why the store helpers test for them.
        if (!pages[p])
            pages[p] = blank_page;
        store_pages[p] = pages[p] == blank_page ? nullptr : pages[p];
    }
    // The ROM images stay intact: no raw store reaches them.
    for (const Region& r : {regions[2], regions[7]})
    {
        uint32_t first, last;
        page_range(r, first, last);
        for (uint32_t p = first; p <= last; ++p)
            store_pages[p] = nullptr;
    }
    io_page = pages[kIoBase >> 19];
    // Comes after the ROM loop, so the I/O page takes stores even if a ROM range covers it.
    store_pages[kIoBase >> 19] = io_page;

    // Program ROM.
    if (program_rom)
    {
        // An image longer than the region is cut; a shorter one leaves the rest of the region at
        // the zeros it was allocated with.
        uint32_t n = b.rom_length;
        if (n > regions[2].length)
            n = regions[2].length;
        std::memcpy(host_address(b.rom_start), program_rom, n);
    }

    // Image ROM.
    uint8_t* images = host_address(b.image_rom_start);
    const uint32_t image_region = regions[7].length;
    if (b.kind == 1)
    {
        // Three 2-bit planes of 1 MB each become 6-bit pixels, one per byte,
        // in four groups of 1 MB. Bytes beyond the end of the file read as 0.
        const uint32_t count = 262144;
        const uint32_t target = 16 * count < image_region ? 16 * count : image_region;
        // The planes are merged with OR, so the area has to start at zero.
        std::memset(images, 0, target);
        if (image_rom)
        {
            for (uint32_t i = 0; i < 4; ++i)
                for (uint32_t j = 0; j < 3; ++j)
                {
                    // The image is laid out as twelve blocks of 256 KB. Group i takes blocks i, i
                    // + 4 and i + 8 as its planes 0, 1 and 2.
                    const uint32_t block = (i + 4 * j) * count;
                    for (uint32_t k = 0; k < count; ++k)
                    {
                        const uint32_t src = block + k;
                        if (src >= b.image_rom_length)
                            break;
                        const uint32_t byte = image_rom[src];
                        for (uint32_t n = 0; n < 4; ++n)
                        {
                            // A source byte carries four pixels, lowest bits first, and plane j
                            // supplies bits 2j and 2j + 1 of each. With i = 1, j = 2 and k = 0 the
                            // byte is at offset 9 * 262144; the value 0xE4 adds 0x00, 0x10, 0x20
                            // and 0x30 to images[1048576] through images[1048579].
                            const uint32_t t = i * 4 * count + 4 * k + n;
                            if (t < target)
                                images[t] |= static_cast<uint8_t>(((byte >> (2 * n)) & 3) << (2 * j));
                        }
                    }
                }
        }
    }
    else if (image_rom)
    {
        uint32_t n = b.image_rom_length;
        if (n > 0x800000u)
            n = 0x800000u;
        if (n > image_region)
            n = image_region;
        std::memcpy(images, image_rom, n);
    }

    // CMOS: four banks, the window showing bank 0.
    uint8_t* banks = host_address(kCmosBanks);
    if (cmos)
        std::memcpy(banks, cmos, kCmosBankBytes);
    else
        std::memset(banks, 0xCD, kCmosBankBytes);
    // The window is a separate copy of the first 0x1000 bytes, not an alias, so a store to one
    // does not by itself show in the other.
    std::memcpy(host_address(kCmosWindow), banks, kCmosWindowBytes);
    return 1;
}

// --- write handler tables ----------------------------------------------------------

void TMS34010Core::map_write_handlers(uint32_t start, uint32_t end, const WriteHandler handlers[kHandlerSizes])
{
    // Handlers are chosen per page, so a range covering part of a page takes all of it, and a
    // later call replaces what an earlier one set. The range 0x01400000 to 0x01420000 is a quarter
    // of page 0x28 but sets the whole page.
    const uint32_t first = start >> 19;
    // Widened before rounding up, since an end near 0xFFFFFFFF would wrap to a small page number.
    // For video RAM (0x00200000 + 0x7FFFF) >> 19 is 4, so pages 0 to 3 are set.
    uint64_t stop = (uint64_t(end) + 0x7FFFF) >> 19; // a page-aligned end excludes its page
    if (stop > uint64_t(kPageCount) + 1)
        stop = kPageCount + 1;
    for (uint64_t p = first; p < stop; ++p)
        for (int i = 0; i < kHandlerSizes; ++i)
            write_handlers[i][p] = handlers[i];
}

// Needs board to be set and returns 0 if the table cannot be allocated. Every page first gets
// null_write, then the regions are laid over it; where two ranges meet in a page the later call
// wins, so the order of the calls is part of the map.
int TMS34010Core::install_write_handlers()
{
    using C = TMS34010Core;
    // One allocation holds a page table for each access size and the loop below slices it, so the
    // write_handlers pointers own nothing themselves.
    write_handler_space = new (std::nothrow) WriteHandler[size_t(kHandlerSizes) * (kPageCount + 1)];
    if (!write_handler_space)
        return 0;
    for (int i = 0; i < kHandlerSizes; ++i)
        write_handlers[i] = write_handler_space + size_t(i) * (kPageCount + 1);

    // The lists are indexed by access size in the order 1, 2, 4, 6, 7, 8, 16 and 32 bits. Other
    // code relies on the positions: byte_write uses slot 5, and slots 6 and 7 become the first
    // field writers below.
    const WriteHandler none[] = {null_write, null_write, null_write, null_write,
                                 null_write, null_write, null_write, null_write};
    const WriteHandler region_none[] = {null_write_region, null_write_region, null_write_region, null_write_region,
                                        null_write_region, null_write_region, null_write_region, null_write_region};
    const WriteHandler vram[] = {C::VRAM_bit1_write, C::VRAM_bit2_write, C::VRAM_bit4_write, C::VRAM_bit6_write,
                                 null_write,         C::VRAM_bit8_write, C::VRAM_bit16_write, C::VRAM_bit32_write};
    const WriteHandler ram[] = {C::RAM_bit1_write, C::RAM_bit2_write, C::RAM_bit4_write,  null_write,
                                null_write,        C::RAM_bit8_write, C::RAM_bit16_write, C::RAM_bit32_write};
    const WriteHandler colorram[] = {C::COLORRAM_bit1_write, C::COLORRAM_bit2_write,  C::COLORRAM_bit4_write,
                                     null_write,             C::COLORRAM_bit7_write,  C::COLORRAM_bit8_write,
                                     C::COLORRAM_bit16_write, C::COLORRAM_bit32_write};
    const WriteHandler dma[] = {null_write, null_write,        C::DMA_bit4_write,  null_write,
                                null_write, C::DMA_bit8_write, C::DMA_bit16_write, C::DMA_bit32_write};
    const WriteHandler special[] = {null_write, null_write,            C::Special_bit4_write,  null_write,
                                    null_write, C::Special_bit8_write, C::Special_bit16_write, C::Special_bit32_write};

    for (int i = 0; i < kHandlerSizes; ++i)
        for (int p = 0; p <= kPageCount; ++p)
            write_handlers[i][p] = none[i];
    map_write_handlers(0x00000000u, 0x00200000u, vram);
    map_write_handlers(board.ram_start, board.ram_end, ram);
    map_write_handlers(0x01400000u, 0x01420000u, ram);
    if (board.variant == 0)
        map_write_handlers(0x01880000u, 0x019FFFFFu, region_none);
    map_write_handlers(board.colorram_start, board.colorram_end, colorram);
    map_write_handlers(board.dma_base, board.dma_end, dma);
    map_write_handlers(0x01A00000u, 0x01A000A0u, dma);
    if (board.kind == 0 || board.kind == 1)
    {
        map_write_handlers(0xC0000000u, 0xC00001F0u, special);
        map_write_handlers(0x01E00000u, 0x01E00020u, special);
        map_write_handlers(0x01F00000u, 0x01F00020u, special);
        map_write_handlers(0x01C00000u, 0x01C00080u, region_none);
    }
    // Field 0 starts as a signed 16-bit field and field 1 as a 32-bit one. The reader and the
    // writer table of a field have to be changed together, or loads and stores would disagree on
    // the size.
    field0_writers = write_handlers[6];
    field0_reader = read_bit16_signed;
    field1_writers = write_handlers[7];
    field1_reader = read_bit32;
    return 1;
}

void TMS34010Core::raw_store(uint32_t address, uint32_t value, int bytes)
{
    // Stores straight into the page, past the write handlers, so no shadow fill or DMA start
    // follows. The direct path needs the whole run inside one page: four bytes at page offset
    // 0xFFFE do not fit.
    uint8_t* p = store_address(address);
    if (p && ((address >> 3) & 0xFFFF) <= kPageBytes - uint32_t(bytes))
    {
        store_le(p, value, bytes);
        return;
    }
    // Each byte looks up its own page here, so bytes in a page without stores are dropped while
    // the others are still written.
    for (int i = 0; i < bytes; ++i)
        if (uint8_t* q = store_address(address + 8u * uint32_t(i)))
            *q = static_cast<uint8_t>(value >> (8 * i));
}

// --- readers ----------------------------------------------------------------------

uint32_t TMS34010Core::read_bit8(TMS34010Core& c, uint32_t a)
{
    // An unaligned byte spans two host bytes: at s = 5 the result is bits 5 to 12 of the 16-bit
    // load. The readers for 2 to 7 bits narrow this result, so their fields may cross a byte
    // boundary too.
    const uint8_t* p = c.host_address(a);
    const uint32_t s = a & 7;
    return s == 0 ? p[0] : (load16(p) >> s) & 0xFF;
}
uint32_t TMS34010Core::read_bit8_signed(TMS34010Core& c, uint32_t a) { return sign_extend(read_bit8(c, a), 8); }
uint32_t TMS34010Core::read_bit1(TMS34010Core& c, uint32_t a) { return (c.host_address(a)[0] >> (a & 7)) & 1; }
// A set bit is the sign of a 1-bit field, so it reads as 0u - 1 = 0xFFFFFFFF.
uint32_t TMS34010Core::read_bit1_signed(TMS34010Core& c, uint32_t a) { return 0u - read_bit1(c, a); }
uint32_t TMS34010Core::read_bit2(TMS34010Core& c, uint32_t a) { return read_bit8(c, a) & 0x3; }
uint32_t TMS34010Core::read_bit2_signed(TMS34010Core& c, uint32_t a) { return sign_extend(read_bit8(c, a), 2); }
uint32_t TMS34010Core::read_bit4(TMS34010Core& c, uint32_t a) { return read_bit8(c, a) & 0xF; }
uint32_t TMS34010Core::read_bit4_signed(TMS34010Core& c, uint32_t a) { return sign_extend(read_bit8(c, a), 4); }
uint32_t TMS34010Core::read_bit6(TMS34010Core& c, uint32_t a) { return read_bit8(c, a) & 0x3F; }
uint32_t TMS34010Core::read_bit6_signed(TMS34010Core& c, uint32_t a) { return sign_extend(read_bit8(c, a), 6); }
uint32_t TMS34010Core::read_bit7(TMS34010Core& c, uint32_t a) { return read_bit8(c, a) & 0x7F; }
uint32_t TMS34010Core::read_bit7_signed(TMS34010Core& c, uint32_t a) { return sign_extend(read_bit8(c, a), 7); }

uint32_t TMS34010Core::read_bit16(TMS34010Core& c, uint32_t a)
{
    const uint8_t* p = c.host_address(a);
    const uint32_t s = a & 7;
    // Three bytes are enough, as the shift is at most 7 and 7 + 16 = 23 bits.
    return s == 0 ? load16(p) : (load24(p) >> s) & 0xFFFF;
}

uint32_t TMS34010Core::read_bit16_signed(TMS34010Core& c, uint32_t a)
{
    if ((a & 7) == 0)
        return sign_extend(load16(c.host_address(a)), 16);
    // Loading from the 16-bit boundary leaves a shift of at most 15, which keeps the field inside
    // 32 bits. Bit address 0x1B loads at 0x10 and shifts right by 11.
    const uint32_t w = load32(c.host_address(a & ~15u));
    return sign_extend(w >> (a & 15), 16);
}

uint32_t TMS34010Core::read_bit32(TMS34010Core& c, uint32_t a)
{
    if ((a & 7) == 0)
        return load32(c.host_address(a));
    const uint8_t* p = c.host_address(a & ~15u);
    const uint32_t t = a & 15;
    // t cannot be 0 because byte-aligned addresses have returned above; a shift by 32 would be
    // undefined. With t = 3, 29 bits come from the first load and 3 from the second.
    return (load32(p) >> t) | (load32(p + 4) << (32 - t));
}

// --- write handlers ------------------------------------------------------------------

void TMS34010Core::null_write(TMS34010Core&, uint32_t, uint32_t) {}
void TMS34010Core::null_write_region(TMS34010Core&, uint32_t, uint32_t) {}

namespace
{
// The RAM stores every family builds on. Each returns false when the page
// takes no stores.
inline bool store1(TMS34010Core& c, uint32_t a, uint32_t v)
{
    uint8_t* p = c.store_address(a);
    if (!p)
        return false;
    const unsigned s = a & 7;
    p[0] = static_cast<uint8_t>((p[0] & ~(1u << s)) | ((v & 1u) << s));
    return true;
}
inline bool store2(TMS34010Core& c, uint32_t a, uint32_t v)
{
    uint8_t* p = c.store_address(a);
    if (!p)
        return false;
    const unsigned s = a & 7;
    const uint32_t m = (3u << s) & 0xFF; // a field at bit 7 changes only bit 7
    p[0] = static_cast<uint8_t>((p[0] & ~m) | ((v << s) & m));
    return true;
}
// The nibble is chosen by address bit 2; an unaligned address rounds down.
inline uint8_t nibble_byte(TMS34010Core& c, uint32_t a, uint32_t v)
{
    // The old byte comes through the read map, so no store page is needed at this point. With old
    // 0x5A and v = 3 an address with bit 2 set gives 0x3A, otherwise 0x53.
    const uint32_t old = TMS34010Core::read_bit8(c, a & ~7u);
    return static_cast<uint8_t>((a & 4) ? ((old & 0x0F) | ((v & 0x0F) << 4)) : ((v & 0x0F) | (old & 0xF0)));
}
inline bool store4(TMS34010Core& c, uint32_t a, uint32_t v)
{
    uint8_t* p = c.store_address(a);
    if (!p)
        return false;
    p[0] = nibble_byte(c, a, v);
    return true;
}
inline bool store8(TMS34010Core& c, uint32_t a, uint32_t v)
{
    uint8_t* p = c.store_address(a);
    if (!p)
        return false;
    // Replaces the whole host byte whatever a & 7 is. Byte moves to unaligned addresses go to
    // write_byte_at_bit instead.
    p[0] = static_cast<uint8_t>(v);
    return true;
}
inline bool store16(TMS34010Core& c, uint32_t a, uint32_t v)
{
    uint8_t* p = c.store_address(a);
    if (!p)
        return false;
    // An unaligned 16-bit field touches up to three host bytes, and a 32-bit one in store32 up to
    // five.
    if ((a & 7) == 0)
        store_le(p, v, 2);
    else
        put_bits(p, a & 7, v, 16);
    return true;
}
inline bool store32(TMS34010Core& c, uint32_t a, uint32_t v)
{
    uint8_t* p = c.store_address(a);
    if (!p)
        return false;
    if ((a & 7) == 0)
        store_le(p, v, 4);
    else
        put_bits(p, a & 7, v, 32);
    return true;
}

// The shadow plane byte(s) of a video RAM store receive the fill pattern.
inline void shadow_bytes(TMS34010Core& c, uint32_t a, int bytes)
{
    if (c.shadow_off)
        return;
    if (uint8_t* p = c.store_address(a + TMS34010Core::kShadowOffset))
        store_le(p, c.shadow_fill, bytes);
}

inline uint32_t fold_colorram(const TMS34010Core& c, uint32_t a)
{
    // On kind 1 boards, addresses 0x10000 bits apart store to the same place: 0x01810000 becomes
    // 0x01800000.
    return c.board.kind == 1 ? (a & ~(1u << 16)) : a;
}

constexpr uint32_t kShadowFillRegister = 0x01A80080u;
} // namespace

void TMS34010Core::RAM_bit1_write(TMS34010Core& c, uint32_t a, uint32_t v) { store1(c, a, v); }
void TMS34010Core::RAM_bit2_write(TMS34010Core& c, uint32_t a, uint32_t v) { store2(c, a, v); }
void TMS34010Core::RAM_bit4_write(TMS34010Core& c, uint32_t a, uint32_t v) { store4(c, a, v); }
void TMS34010Core::RAM_bit8_write(TMS34010Core& c, uint32_t a, uint32_t v) { store8(c, a, v); }
void TMS34010Core::RAM_bit16_write(TMS34010Core& c, uint32_t a, uint32_t v) { store16(c, a, v); }
void TMS34010Core::RAM_bit32_write(TMS34010Core& c, uint32_t a, uint32_t v) { store32(c, a, v); }

void TMS34010Core::VRAM_bit1_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    if (store1(c, a, v))
        shadow_bytes(c, a, 1);
}
void TMS34010Core::VRAM_bit2_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    if (store2(c, a, v))
        shadow_bytes(c, a, 1);
}
void TMS34010Core::VRAM_bit4_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    if (store4(c, a, v))
        shadow_bytes(c, a, 1);
}
void TMS34010Core::VRAM_bit6_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    uint8_t* p = c.store_address(a);
    if (!p)
        return;
    p[0] = static_cast<uint8_t>((v & 0x3F) | (p[0] & 0xC0));
    shadow_bytes(c, a, 1);
}
void TMS34010Core::VRAM_bit8_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    if (store8(c, a, v))
        shadow_bytes(c, a, 1);
}
void TMS34010Core::VRAM_bit16_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    // Video RAM takes 16-bit stores at the byte that holds the address.
    uint8_t* p = c.store_address(a);
    if (!p)
        return;
    store_le(p, v, 2);
    shadow_bytes(c, a, 2);
}
void TMS34010Core::VRAM_bit32_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    if (!store32(c, a, v))
        return;
    if (c.shadow_off)
        return;
    uint8_t* p = c.store_address(a + kShadowOffset);
    if (!p)
        return;
    // Uses the same bit offset as the main store, so the fill covers just the 32 bits that were
    // written.
    if ((a & 7) == 0)
        store_le(p, c.shadow_fill, 4);
    else
        put_bits(p, a & 7, c.shadow_fill, 32);
}

void TMS34010Core::COLORRAM_bit1_write(TMS34010Core& c, uint32_t a, uint32_t v) { store1(c, fold_colorram(c, a), v); }
void TMS34010Core::COLORRAM_bit2_write(TMS34010Core& c, uint32_t a, uint32_t v) { store2(c, fold_colorram(c, a), v); }
void TMS34010Core::COLORRAM_bit4_write(TMS34010Core& c, uint32_t a, uint32_t v) { store4(c, fold_colorram(c, a), v); }
void TMS34010Core::COLORRAM_bit7_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    uint8_t* p = c.store_address(fold_colorram(c, a));
    if (p)
        p[0] = static_cast<uint8_t>((v & 0x7F) | (p[0] & 0x80));
}
void TMS34010Core::COLORRAM_bit8_write(TMS34010Core& c, uint32_t a, uint32_t v) { store8(c, fold_colorram(c, a), v); }
void TMS34010Core::COLORRAM_bit16_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    store16(c, fold_colorram(c, a), v);
}
void TMS34010Core::COLORRAM_bit32_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    store32(c, fold_colorram(c, a), v);
}

void TMS34010Core::DMA_bit4_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    // Passing on the merged byte at its aligned address lets the 8-bit handler recognise the
    // control and fill registers.
    DMA_bit8_write(c, a & ~7u, nibble_byte(c, a, v));
}
void TMS34010Core::DMA_bit8_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    if (a == c.board.dma_control)
    {
        c.start_dma(v & 0xFFFF);
        return;
    }
    // The value is repeated in both halves, ready for 32-bit shadow stores: 0x12 gives 0x00120012,
    // and 0x3412 in the 16-bit handler gives 0x34123412. The register itself is stored as well.
    if (a == kShadowFillRegister)
        c.shadow_fill = (v & 0xFF) | ((v & 0xFF) << 16);
    store8(c, a, v);
}
void TMS34010Core::DMA_bit16_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    if (a == c.board.dma_control)
    {
        c.start_dma(v & 0xFFFF);
        return;
    }
    if (a == kShadowFillRegister)
        c.shadow_fill = (v & 0xFFFF) | ((v & 0xFFFF) << 16);
    store16(c, a, v);
}
void TMS34010Core::DMA_bit32_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    if (a == c.board.dma_control)
    {
        c.start_dma(v & 0xFFFF);
        store16(c, a + 16, v >> 16);
        return;
    }
    // A 32-bit store can meet the control register with either half. Here it is the upper one, and
    // the lower half is stored first so that it is in place when start_dma runs.
    if (a + 16 == c.board.dma_control)
    {
        store16(c, a, v & 0xFFFF);
        c.start_dma(v >> 16);
        return;
    }
    if (a == kShadowFillRegister)
        c.shadow_fill = (v & 0xFFFF) | ((v & 0xFFFF) << 16);
    store32(c, a, v);
}

void TMS34010Core::Special_bit4_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    Special_bit8_write(c, a & ~7u, nibble_byte(c, a, v));
}
void TMS34010Core::Special_bit8_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    // The handler stores only when the filter returns 1.
    if (c.special_write_filter(a, v) == 1)
        store8(c, a, v);
}
void TMS34010Core::Special_bit16_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    if (c.special_write_filter(a, v) == 1)
        store16(c, a, v);
}
void TMS34010Core::Special_bit32_write(TMS34010Core& c, uint32_t a, uint32_t v)
{
    if (c.special_write_filter(a, v) == 1)
        store32(c, a, v);
}
