/*
 * Carries out a whole blit inside one register write. Write decodes the register block, rejects or
 * clips the rectangle, and fills a Rows object that walks the source and both destination planes.
 * ModeOf turns the low six control bits into a pixel rule, a read direction and a row step, and
 * Source supplies bytes when a row is not wholly inside the loaded image. The planes are 512
 * entries wide and share one index, so a pixel and its bank entry sit at the same offset.
 */
#include "Assets/Cabinets/Code/TMS34010Boards/DmaBlitter.h"

#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsVideo.h"

namespace
{
inline uint32_t Reg(const uint8_t* r, int n) { return static_cast<uint32_t>(r[2 * n] | (r[2 * n + 1] << 8)); }
// Sign-extends the 16-bit word: 0xFFF0 reads as -16.
inline int32_t SignedReg(const uint8_t* r, int n) { return static_cast<int16_t>(Reg(r, n)); }
inline void SetReg(uint8_t* r, int n, uint32_t v)
{
    r[2 * n] = static_cast<uint8_t>(v);
    r[2 * n + 1] = static_cast<uint8_t>(v >> 8);
}

enum class Read { None, Forward, Backward };
enum class Pixel { Nothing, SourceOpaque, SourceAlways, ColourOpaque, ColourOrZero, ColourFill };

// The step is kept apart from the read direction because modes 40 and 42 read forward but use the
// backward step.
struct Mode
{
    Read read;
    bool backwardStep;
    Pixel pixel;
};

// Expects the control word already masked to 0-63. Any mode not matched here comes back as
// Pixel::Nothing, which Write rejects.
Mode ModeOf(uint32_t m)
{
    switch (m)
    {
    case 2: case 34: return {Read::Forward, false, Pixel::SourceOpaque};
    case 3: return {Read::Forward, false, Pixel::SourceAlways};
    case 8: case 10: return {Read::Forward, false, Pixel::ColourOpaque};
    case 9: case 11: return {Read::Forward, false, Pixel::ColourOrZero};
    case 18: case 50: return {Read::Backward, true, Pixel::SourceOpaque};
    case 19: return {Read::Backward, true, Pixel::SourceAlways};
    case 24: case 26: return {Read::Backward, true, Pixel::ColourOpaque};
    case 40: case 42: return {Read::Forward, true, Pixel::ColourOpaque};
    default: break;
    }
    // 12-15, 28-31, 44-47 and 60-63: bits 2 and 3 set.
    if ((m & 0x0C) == 0x0C)
        return {Read::None, false, Pixel::ColourFill};
    return {Read::None, false, Pixel::Nothing};
}

// Reads source bytes by map byte address: inside the loaded image straight
// from its block, before the image region through the page table, and past
// the loaded image as 0.
struct Source
{
    TMS34010Core& core;
    const uint8_t* image;
    uint32_t imageByte; // map byte address of the image region's start
    uint32_t loaded;

    uint8_t At(int64_t byte) const
    {
        const int64_t offset = byte - static_cast<int64_t>(imageByte);
        if (offset >= 0)
            return offset < static_cast<int64_t>(loaded) ? image[offset] : 0;
        // Reading backward from a low address can pass below zero; the signed 64-bit value shows
        // this before the cast would wrap it.
        if (byte < 0)
            return 0;
        return *core.host_address(static_cast<uint32_t>(byte) << 3);
    }
};

// The row loop of one pixel rule and read direction. Rows whose source lies
// wholly inside the loaded image read it straight from its block.
struct Rows
{
    // Both planes are passed from their first entry. s is the source byte of row 0's first pixel,
    // d its plane index, h the row count and n the pixels per row after right-edge clipping.
    uint8_t* pixels;
    uint8_t* banks;
    const Source& source;
    uint8_t palette, colour;
    int32_t h, n, rowStep;
    int64_t s;
    int32_t d;

    // Applies the rule to one pixel, with v the source byte. The bank entry changes only together
    // with the pixel, so a transparent source byte leaves both planes as they were.
    template <Pixel P>
    static inline void Put(uint8_t* p, uint8_t* q, uint8_t v, uint8_t colour, uint8_t palette)
    {
        if constexpr (P == Pixel::SourceOpaque)
        {
            if (v != 0)
                *p = v, *q = palette;
        }
        else if constexpr (P == Pixel::SourceAlways)
            *p = v, *q = palette;
        else if constexpr (P == Pixel::ColourOpaque)
        {
            if (v != 0)
                *p = colour, *q = palette;
        }
        else if constexpr (P == Pixel::ColourOrZero)
            *p = v != 0 ? colour : 0, *q = palette;
        else
            *p = colour, *q = palette;
    }

    // Rule and direction are template arguments, so the inner loops do not test them for each
    // pixel.
    template <Pixel P, int Direction>
    void Draw() const
    {
        int64_t src = s;
        int32_t dst = d;
        for (int32_t row = 0; row < h; ++row, dst += 512, src += rowStep)
        {
            // Only row 0 with a negative DST_X can start before the plane;
            // those pixels are skipped while the source still advances.
            const int32_t k0 = dst < 0 ? -dst : 0;
            uint8_t* p = pixels + dst;
            uint8_t* q = banks + dst;
            if constexpr (P == Pixel::ColourFill)
            {
                for (int32_t k = k0; k < n; ++k)
                    Put<P>(p + k, q + k, 0, colour, palette);
                continue;
            }
            // The lowest and highest source bytes the row touches. With n = 4, k0 = 0 and src =
            // 100 they are 100 and 103 forward, 97 and 100 backward. One byte outside the image
            // sends the whole row through Source::At.
            const int64_t lo = Direction > 0 ? src + k0 : src - (n - 1);
            const int64_t hi = Direction > 0 ? src + (n - 1) : src - k0;
            const int64_t base = static_cast<int64_t>(source.imageByte);
            if (k0 < n && lo >= base && hi < base + static_cast<int64_t>(source.loaded))
            {
                const uint8_t* from = source.image + (src - base);
                for (int32_t k = k0; k < n; ++k)
                    Put<P>(p + k, q + k, from[Direction * k], colour, palette);
            }
            else
                for (int32_t k = k0; k < n; ++k)
                    Put<P>(p + k, q + k, source.At(src + Direction * k), colour, palette);
        }
    }
};
} // namespace

uint32_t DmaBlitter::LoadedImageBytes(const TMS34010Core& core)
{
    const ::BoardConfig& b = core.board;
    const uint32_t region = (b.image_rom_end - b.image_rom_start) / 8u;
    if (b.image_rom_length == 0)
        return 0;
    // Board type 1 holds the converted pixels: four blocks of 1 MB.
    uint32_t n = b.kind == 1 ? 0x400000u : (b.image_rom_length < 0x800000u ? b.image_rom_length : 0x800000u);
    // The region's size in bytes caps the result, so reads never run past the configured image
    // range. For type 0 a length of 0x600000 in a region of 0x800000 gives 0x600000.
    return n < region ? n : region;
}

int DmaBlitter::Write(TMS34010Core& core, uint8_t* r, uint32_t value)
{
    value &= 0xFFFF;
    SetReg(r, CONTROL, value);
    // A stop clears only these four registers; source, destination and offset keep their values.
    // The result 0 means no interrupt follows.
    if ((value & 0x8000) == 0)
    {
        SetReg(r, WIDTH, 0);
        SetReg(r, HEIGHT, 0);
        SetReg(r, PALETTE, 0);
        SetReg(r, COLOUR, 0);
        return 0;
    }
    // The blit is over before the game can read CONTROL back.
    SetReg(r, CONTROL, value & 0x7FFF);

    const int32_t dstX = SignedReg(r, DST_X);
    const int32_t dstY = SignedReg(r, DST_Y);
    const int32_t width = static_cast<int32_t>(Reg(r, WIDTH));
    const int32_t height = static_cast<int32_t>(Reg(r, HEIGHT));
    const int32_t offset = SignedReg(r, OFFSET);
    // Clips at the bottom edge: 20 rows from row 500 become 12. The limits below test the clipped
    // sizes, so a height of 300 at row 300 passes as 212 rows.
    const int32_t h = dstY + height >= 512 ? 512 - dstY : height;
    const int32_t w = dstX + width >= 512 ? 512 - dstX : width;
    const Mode mode = ModeOf(value & 0x3F);
    if (h > 256 || w > 512 || dstY < 0 || dstY > 510 || dstX > 512 || h <= 0 || w <= 0 || (value & 0x3F) < 2 ||
        mode.pixel == Pixel::Nothing)
        return 1;

    uint8_t* pixels = core.store_address(0);
    uint8_t* banks = core.store_address(tmsboard::kBankPlaneBitAddress);
    if (pixels == nullptr || banks == nullptr)
        return 1;

    const uint8_t palette = static_cast<uint8_t>(Reg(r, PALETTE));
    const uint8_t colour = static_cast<uint8_t>(Reg(r, COLOUR));
    // The source address counts bits across two registers; it is shifted down to a byte address
    // when Rows is filled.
    const uint32_t srcBits = Reg(r, SRC_LOW) | (Reg(r, SRC_HIGH) << 16);
    const ::BoardConfig& b = core.board;
    const Source source{core, core.host_address(b.image_rom_start), b.image_rom_start >> 3, LoadedImageBytes(core)};
    // Row steps rounded down to a multiple of 4 (towards minus infinity).
    const int32_t forwardStep = (width + offset + 3) & ~3;
    // With width 10 and offset 0 the forward step is 12 and the backward one -8. Both use the full
    // width rather than the clipped n, so clipping does not shift the rows that follow.
    const int32_t backwardStep = (offset - width + 3) & ~3;
    const int32_t rowStep = mode.backwardStep ? backwardStep : forwardStep;
    const int32_t n = width < 512 - dstX ? width : 512 - dstX;

    // The plane index is row times 512 plus column: row 2, column 10 gives 1034. A negative column
    // in row 0 makes it negative, which Draw handles by skipping pixels.
    const Rows rows{pixels, banks, source, palette, colour, h, n, rowStep, srcBits >> 3, dstY * 512 + dstX};
    switch (mode.pixel)
    {
    case Pixel::SourceOpaque:
        mode.read == Read::Backward ? rows.Draw<Pixel::SourceOpaque, -1>() : rows.Draw<Pixel::SourceOpaque, 1>();
        break;
    case Pixel::SourceAlways:
        mode.read == Read::Backward ? rows.Draw<Pixel::SourceAlways, -1>() : rows.Draw<Pixel::SourceAlways, 1>();
        break;
    case Pixel::ColourOpaque:
        mode.read == Read::Backward ? rows.Draw<Pixel::ColourOpaque, -1>() : rows.Draw<Pixel::ColourOpaque, 1>();
        break;
    // Modes 9 and 11 read forward only, so no backward version is needed; the fill below reads no
    // source at all.
    case Pixel::ColourOrZero:
        rows.Draw<Pixel::ColourOrZero, 1>();
        break;
    case Pixel::ColourFill:
        rows.Draw<Pixel::ColourFill, 1>();
        break;
    default:
        break;
    }
    return 1;
}
