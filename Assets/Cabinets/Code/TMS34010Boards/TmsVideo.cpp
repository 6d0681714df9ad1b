#include "Assets/Cabinets/Code/TMS34010Boards/TmsVideo.h"

#include <cstring>
#include <new>

#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"

namespace tmsboard
{
namespace
{
uint16_t g_colourTable[65536];
uint16_t g_colourCache[65536];
uint32_t g_colourGeneration = 1;

// The colour RAM words the cache was last filled from, and how: the cache is
// a function of these words, the board kind, the pixel mask, the colour RAM
// size and the conversion table, and only RefreshColourCache writes it. With
// the same layout, only the words that differ from these need converting.
struct CacheSource
{
    bool known = false;
    int32_t kind = 0;
    uint32_t mask = 0;
    uint32_t words = 0;
    uint32_t tableStamp = 0;
};
CacheSource g_cacheSource;
uint16_t g_colourRamCopy[65536];
uint32_t g_tableStamp = 1;

constexpr uint32_t kCmosWindow = 0x01400000u;

inline uint16_t ColourRamWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
} // namespace

void BuildColourTable(const int positions[3], const int widths[3])
{
    for (uint32_t v = 0; v < 65536; ++v)
    {
        const uint32_t fields[3] = {(v >> 10) & 31, (v >> 5) & 31, v & 31};
        uint32_t c = 0;
        for (int i = 0; i < 3; ++i)
            c |= ((fields[i] * 8) >> (8 - widths[i])) << positions[i];
        g_colourTable[v] = static_cast<uint16_t>(c);
    }
    ++g_tableStamp;
}

uint16_t* ColourTable() { return g_colourTable; }
uint16_t* ColourCache() { return g_colourCache; }

uint32_t BankIndex(int j) { return static_cast<uint32_t>((((j & 3) << 6) | (j >> 2)) << 8); }

uint32_t ColourCacheGeneration() { return g_colourGeneration; }

void RefreshColourCache(TMS34010Core& core)
{
    const ::BoardConfig& b = core.board;
    // Colour RAM is one contiguous block from its first page.
    const uint8_t* ram = core.host_address(b.colorram_start);
    const uint32_t words = (b.colorram_end - b.colorram_start) / 16u;
    const uint32_t mask = b.renderer_mask & 0xFFFF;
    // Colour RAM word w goes to cache entry index(w); words from `used` on
    // are not read and their entries get 0.
    const bool banked = b.kind == 1;
    const uint32_t count = banked ? 64u * 64u : mask + 1;
    const uint32_t used = words < count ? words : count;
    const auto index = [banked](uint32_t w) {
        return banked ? BankIndex(static_cast<int>(w >> 6)) + (w & 63) : w;
    };
    bool changed = false;
    const auto store = [&changed](uint32_t i, uint16_t value) {
        if (g_colourCache[i] != value)
        {
            g_colourCache[i] = value;
            changed = true;
        }
    };
    const CacheSource source{true, b.kind, mask, words, g_tableStamp};
    const CacheSource& last = g_cacheSource;
    const bool same = last.known && last.kind == source.kind && last.mask == source.mask &&
                      last.words == source.words && last.tableStamp == source.tableStamp;
    if (same)
    {
        // Entries of words past `used` hold 0 already.
        for (uint32_t w = 0; w < used; ++w)
        {
            const uint16_t v = ColourRamWord(ram + 2 * w);
            if (v != g_colourRamCopy[w])
            {
                g_colourRamCopy[w] = v;
                store(index(w), g_colourTable[v]);
            }
        }
    }
    else
    {
        for (uint32_t w = 0; w < count; ++w)
        {
            const uint16_t v = w < used ? ColourRamWord(ram + 2 * w) : 0;
            g_colourRamCopy[w] = v;
            store(index(w), w < used ? g_colourTable[v] : 0);
        }
        g_cacheSource = source;
    }
    if (changed)
        ++g_colourGeneration;
}

bool ScanOutRows::Prepare(int lines_)
{
    if (lines_ == lines && sources)
        return true;
    Release();
    if (lines_ < 1)
        return false;
    const size_t count = static_cast<size_t>(lines_);
    sources.reset(new (std::nothrow) uint8_t[count * 2 * kVideoRowBytes]);
    keys.reset(new (std::nothrow) Key[count]);
    changed.reset(new (std::nothrow) uint8_t[count]);
    if (!sources || !keys || !changed)
    {
        Release();
        return false;
    }
    lines = lines_;
    Invalidate();
    return true;
}

void ScanOutRows::Invalidate()
{
    for (int y = 0; y < lines; ++y)
    {
        keys[y] = Key();
        changed[y] = 1;
    }
}

bool ScanOutRows::TakeChanged(int line)
{
    if (line < 0 || line >= lines)
        return true;
    const bool was = changed[line] != 0;
    changed[line] = 0;
    return was;
}

void ScanOutRows::Release()
{
    sources.reset();
    keys.reset();
    changed.reset();
    lines = 0;
}

void ScanOut(TMS34010Core& core, int32_t a, int32_t b, ScanOutRows* rows)
{
    const ::BoardConfig& cfg = core.board;
    if ((cfg.variant == 1 && b == 256) || (cfg.variant == 0 && b == 400))
        core.frame_done = 1;
    const int32_t top = cfg.screen_height - 1;
    auto clamp = [top](int32_t v) { return v < 1 ? 1 : (v > top ? top : v); };
    const int32_t first = clamp(a);
    const int32_t end = clamp(b);
    if (first == 1)
        RefreshColourCache(core);
    if (core.frame_buffer == nullptr)
        return;

    uint8_t* pixels = core.store_address(0);
    uint8_t* banks = core.store_address(kBankPlaneBitAddress);
    if (pixels == nullptr || banks == nullptr)
        return;
    const uint32_t mask = cfg.renderer_mask & 0xFFFF;
    const int32_t width = cfg.screen_width < kVideoRowBytes ? cfg.screen_width : kVideoRowBytes;
    // Display offsets wrap around video RAM as the display address does.
    const uint32_t yOffset = core.display_start;
    const uint32_t xOffset = core.display_tap;
    // A shown line starts at column xOffset and wraps once to column 0: two
    // straight runs.
    const uint32_t startColumn = xOffset & (kVideoRowBytes - 1);
    const int32_t headColumns = width < static_cast<int32_t>(kVideoRowBytes - startColumn)
                                    ? width
                                    : static_cast<int32_t>(kVideoRowBytes - startColumn);
    const uint16_t* cache = g_colourCache;
    // Four pixels a step: their pixel and bank bytes read as one word each,
    // their colours stored as one 8-byte word (on the little-endian order).
    const auto scanRun = [cache, mask](const uint8_t* p, const uint8_t* bank, uint16_t* out, int32_t n) {
        int32_t x = 0;
        for (; x + 4 <= n; x += 4)
        {
            uint32_t pw, bw;
            std::memcpy(&pw, p + x, 4);
            std::memcpy(&bw, bank + x, 4);
            const uint64_t c0 = cache[(((bw << 8) & 0xFF00u) | (pw & 0xFFu)) & mask];
            const uint64_t c1 = cache[((bw & 0xFF00u) | ((pw >> 8) & 0xFFu)) & mask];
            const uint64_t c2 = cache[(((bw >> 8) & 0xFF00u) | ((pw >> 16) & 0xFFu)) & mask];
            const uint64_t c3 = cache[(((bw >> 16) & 0xFF00u) | (pw >> 24)) & mask];
            const uint64_t four = c0 | (c1 << 16) | (c2 << 32) | (c3 << 48);
            std::memcpy(out + x, &four, 8);
        }
        for (; x < n; ++x)
            out[x] = cache[((uint32_t(bank[x]) << 8) | p[x]) & mask];
    };
    bool tracked = rows != nullptr && end <= rows->lines;
    if (rows != nullptr && !tracked)
        rows->Invalidate(); // lines beyond the record: nothing it holds stays sure
    const uint32_t generation = g_colourGeneration;
    for (int32_t y = first; y < end; ++y)
    {
        const uint32_t r = (yOffset + static_cast<uint32_t>(y)) & (kVideoRows - 1);
        const uint8_t* prow = pixels + r * kVideoRowBytes;
        const uint8_t* brow = banks + r * kVideoRowBytes;
        uint16_t* out = core.frame_buffer + static_cast<size_t>(y) * static_cast<size_t>(core.frame_pitch);
        if (tracked)
        {
            // The line as drawn last time, from the same bytes and colours
            // at the same offsets, is what drawing it again gives.
            ScanOutRows::Key& key = rows->keys[y];
            uint8_t* kept = rows->sources.get() + static_cast<size_t>(y) * 2 * kVideoRowBytes;
            if (key.known && key.out == out && key.generation == generation && key.startColumn == startColumn &&
                key.mask == mask && key.width == width && std::memcmp(kept, prow, kVideoRowBytes) == 0 &&
                std::memcmp(kept + kVideoRowBytes, brow, kVideoRowBytes) == 0)
                continue;
            std::memcpy(kept, prow, kVideoRowBytes);
            std::memcpy(kept + kVideoRowBytes, brow, kVideoRowBytes);
            key.out = out;
            key.generation = generation;
            key.startColumn = startColumn;
            key.mask = mask;
            key.width = width;
            key.known = true;
            rows->changed[y] = 1;
        }
        scanRun(prow + startColumn, brow + startColumn, out, headColumns);
        scanRun(prow, brow, out + headColumns, width - headColumns);
    }

    if (cfg.kind == 3)
        return;
    // Row 510 as it stands before this scan-out is the erase pattern.
    uint8_t pixelSource[kVideoRowBytes];
    uint8_t bankSource[kVideoRowBytes];
    std::memcpy(pixelSource, pixels + kEraseSourceRow * kVideoRowBytes, kVideoRowBytes);
    std::memcpy(bankSource, banks + kEraseSourceRow * kVideoRowBytes, kVideoRowBytes);
    const uint32_t c0 = xOffset & (kVideoRowBytes - 1);
    const uint32_t headBytes = kVideoRowBytes - c0;
    for (int32_t y = first; y < end; ++y)
    {
        // The core keeps visible line y's keep flag at entry y.
        if (core.line_flags[y] != 0)
            continue;
        const uint32_t r = (yOffset + static_cast<uint32_t>(y)) & (kVideoRows - 1);
        uint8_t* prow = pixels + r * kVideoRowBytes;
        uint8_t* brow = banks + r * kVideoRowBytes;
        if (c0 == 0)
        {
            std::memcpy(prow, pixelSource, kVideoRowBytes);
            std::memcpy(brow, bankSource, kVideoRowBytes);
            continue;
        }
        // The 512 bytes go to columns c0 ... 511, then wrap to 0 ... c0 - 1.
        std::memcpy(prow + c0, pixelSource, headBytes);
        std::memcpy(prow, pixelSource + headBytes, c0);
        std::memcpy(brow + c0, bankSource, headBytes);
        std::memcpy(brow, bankSource + headBytes, c0);
    }
}
} // namespace tmsboard

void TmsCoreHandle::SetInputs(uint32_t value)
{
    if (core == nullptr)
        return;
    const uint32_t sign = (value & 0x80000000u) ? 0xFFFFFFFFu : 0;
    core->set_inputs(~value, ~sign);
}

uint8_t* TmsCoreHandle::CmosPage() const
{
    return core != nullptr ? core->store_address(tmsboard::kCmosWindow) : nullptr;
}

void TmsCoreHandle::SelectCmosBank(int bank)
{
    if (core != nullptr)
        core->select_cmos_bank(bank);
}
