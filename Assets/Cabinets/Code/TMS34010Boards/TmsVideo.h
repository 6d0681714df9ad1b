// The video output of the TMS34010 boards: colour RAM words become 5-6-5
// colours through a conversion table, video RAM (an 8-bit pixel plane and a
// parallel bank plane) becomes the 16-bit frame line by line, and each shown
// line is erased afterwards unless the game holds it.
//
// The conversion table and the colour cache are shared by every driver of the
// process; only the main thread touches them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Assets/Cabinets/Code/Drivers/LayerRenderer.h"

class TMS34010Core;

namespace tmsboard
{
constexpr int kVideoRowBytes = 512;
constexpr int kVideoRows = 512;
constexpr uint32_t kBankPlaneBitAddress = 0x00200000u; // 0x40000 bytes after the pixel plane
constexpr int kEraseSourceRow = 510;

// Fills the 65,536-entry conversion table: field i of a colour RAM word (bits
// 10-14, 5-9, 0-4), times 8, shifted right by 8 - widths[i] and left by
// positions[i].
void BuildColourTable(const int positions[3], const int widths[3]);
// The conversion table (65,536 entries) and the colour cache (65,536 entries,
// indexed by (bank << 8 | pixel) & pixelMask).
uint16_t* ColourTable();
uint16_t* ColourCache();
// Where the 64 colour RAM rows of board type 1 land in the cache:
// (((j & 3) << 6) | (j >> 2)) << 8.
uint32_t BankIndex(int j);

// Refreshes the colour cache from the core's colour RAM.
void RefreshColourCache(TMS34010Core& core);

// A number that changes whenever an entry of the colour cache does.
uint32_t ColourCacheGeneration();

// What each frame line was last drawn from: the video RAM row (pixel and
// bank bytes), the colours and the display offsets. A line whose inputs are
// all unchanged already holds what drawing it gives and is left alone; the
// lines drawn anew are marked for the upload.
class ScanOutRows
{
public:
    // Room for `lines` frame lines; false when it cannot be allocated (then
    // every line is drawn and marked).
    bool Prepare(int lines);
    // Every line unknown and marked (the frame was written by someone else).
    void Invalidate();
    // Whether `line` was drawn anew since the last TakeChanged of it.
    bool TakeChanged(int line);
    void Release();

    struct Key
    {
        const uint16_t* out = nullptr;
        uint32_t generation = 0;
        uint32_t startColumn = 0;
        uint32_t mask = 0;
        int32_t width = -1;
        bool known = false;
    };
    int lines = 0;
    std::unique_ptr<uint8_t[]> sources; // lines x (pixel row, bank row)
    std::unique_ptr<Key[]> keys;
    std::unique_ptr<uint8_t[]> changed;
};

// Called by the core when a display interrupt line is reached, with the line
// drawn up to before and the current display line: sets frame-complete at the
// title's last line, refreshes the colours when the frame starts, draws lines
// into the core's frame and erases the lines the game does not hold. With
// `rows`, lines whose inputs did not change since they were last drawn are
// left as they stand (the frame holds the same either way).
void ScanOut(TMS34010Core& core, int32_t firstLine, int32_t endLine, ScanOutRows* rows = nullptr);

// RGB of a 5-6-5 colour, with the low bits filled as the board's output does.
inline void ExpandColour(uint16_t c, uint8_t rgb[3])
{
    rgb[0] = static_cast<uint8_t>(((c >> 8) & 0xF8) | (c >> 13));
    rgb[1] = static_cast<uint8_t>(((c >> 3) & 0xFC) | ((c >> 9) & 3));
    rgb[2] = static_cast<uint8_t>(((c << 3) & 0xF8) | ((c >> 2) & 7));
}
} // namespace tmsboard

// The frame layer of the TMS34010 boards: the boards draw during the frame,
// so rendering only clears the scroll fields and reports success.
class TmsFrameLayer : public LayerRenderer
{
public:
    explicit TmsFrameLayer(const uint8_t* videoRam_) : videoRam(videoRam_) { bytesPerPixel = 2; }
    int Render(int, int) override
    {
        scrollX = 0;
        scrollY = 0;
        return 1;
    }

    int scrollX = 0;
    int scrollY = 0;
    const uint8_t* videoRam; // the core's video RAM, not owned
};

// Holds the driver's core and reaches its inputs and CMOS; every operation
// does nothing without a core.
class TmsCoreHandle
{
public:
    // The input port reads the complement of `value` (active low).
    void SetInputs(uint32_t value);
    // The 4 KB CMOS window at bit address 0x1400000, or null.
    uint8_t* CmosPage() const;
    void SelectCmosBank(int bank);

    TMS34010Core* core = nullptr;
};
