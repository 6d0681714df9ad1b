/*
 * Owns the image copies, the core and the 16-bit frame, and carries a title from loading to the
 * screen texture. The loaders fill the copies, InitializeCPU builds and clears a board from them,
 * and RunForOneFrame lets the core call back into run_dma and render_lines. The scan-out notes in
 * scanRows which lines it drew, and Render uses that record to convert as little as it can. Most
 * calls check for a missing core or frame, so they may come before a board is built.
 */
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardDriver.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "Assets/Cabinets/Code/TMS34010Boards/DmaBlitter.h"
#include "Assets/Cabinets/Code/Drivers/PlayedSounds.h"
#include "Assets/Cabinets/Code/Drivers/RenderTarget.h"
#include "Assets/Cabinets/Code/Drivers/RgbPairTable.h"
#include "Assets/Cabinets/Code/Drivers/ScoreDigits.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

namespace tmsboard
{
namespace
{
constexpr int kFirstRecordByte = 16;
constexpr int kRecordStride = 16;
} // namespace

void WriteScoreRecord(uint8_t* window, int index, uint32_t score, const uint8_t initials[3])
{
    // Record 0 starts at window byte 16 and record 20 at 16 + 16 * 20 = 336. The index is not
    // checked, so the caller must keep it inside the window.
    uint8_t* r = window + kFirstRecordByte + kRecordStride * index;
    uint8_t bytes[7];
    EncodeBcd(score, bytes, 4);
    bytes[4] = initials[0];
    bytes[5] = initials[1];
    bytes[6] = initials[2];
    uint32_t sum = 0;
    for (int i = 0; i < 7; ++i)
    {
        r[2 * i] = bytes[i];
        sum += bytes[i];
    }
    // The low byte of the sum plus this byte is always 0xFF. For a zero score and three spaces the
    // sum is 0x60, so 0x9F is stored.
    r[14] = static_cast<uint8_t>(~sum);
}

uint32_t ReadScoreRecord(const uint8_t* window, int index, uint8_t initials[3])
{
    const uint8_t* r = window + kFirstRecordByte + kRecordStride * index;
    // The initials are data bytes 4 to 6, and data byte k sits at offset 2k, hence 8, 10 and 12.
    // The check byte is not compared here.
    initials[0] = r[8];
    initials[1] = r[10];
    initials[2] = r[12];
    return DecodeBcd(r, 4, 2);
}

void WriteScoreTable(uint8_t* window, const uint8_t* table, int records)
{
    for (int i = 0; i < records; ++i)
    {
        const uint8_t* in = table + kScoreRecordBytes * i;
        WriteScoreRecord(window, i, ReadLittleEndian32(in), in + 4);
    }
}
} // namespace tmsboard

namespace
{
// ExpandColour of every 16-bit colour as a word whose bytes, in memory order,
// are R, G, B and 0; built once on first use.
struct ExpandedColourTable
{
    static_assert(std::endian::native == std::endian::little, "a word's low byte comes first in memory");
    uint32_t colours[65536];
    ExpandedColourTable()
    {
        for (uint32_t c = 0; c < 65536; ++c)
        {
            uint8_t rgb[3];
            tmsboard::ExpandColour(static_cast<uint16_t>(c), rgb);
            colours[c] = rgb[0] | (rgb[1] << 8) | (static_cast<uint32_t>(rgb[2]) << 16);
        }
    }
};

const uint32_t* ExpandedColours()
{
    static const ExpandedColourTable table;
    return table.colours;
}

constexpr uint32_t kMaxProgramBytes = 0x80000;
constexpr uint32_t kVideoPlaneBytes = 0x40000;
constexpr uint32_t kWorkRamBytes = 0x20000;
constexpr uint32_t kIoRegisterBytes = 64;

// Copies `length` bytes into a fresh heap block that replaces `*slot`;
// false (and `*slot` untouched) when the allocation fails.
bool CopyImage(uint8_t** slot, const uint8_t* data, uint32_t length)
{
    // Allocating and copying before the old block is freed is what keeps the earlier image usable
    // on failure.
    uint8_t* copy = new (std::nothrow) uint8_t[length];
    if (copy == nullptr)
        return false;
    std::memcpy(copy, data, length);
    delete[] *slot;
    *slot = copy;
    return true;
}

// Clears `bytes` bytes of the core's memory from a bit address, page by page;
// pages that take no stores are left alone.
void ClearMemory(TMS34010Core& core, uint32_t address, uint32_t bytes)
{
    uint32_t byte = address >> 3;
    while (bytes > 0)
    {
        // Limits each step to the end of the current 64 KB page, since the pointer from
        // store_address is used only within one page. A start at page offset 0xFFF0 clears 16
        // bytes first, then goes on at the next page.
        const uint32_t inPage = TMS34010Core::kPageBytes - (byte & 0xFFFF);
        const uint32_t n = bytes < inPage ? bytes : inPage;
        if (uint8_t* p = core.store_address(byte << 3))
            std::memset(p, 0, n);
        byte += n;
        bytes -= n;
    }
}
} // namespace

TmsBoardDriver::TmsBoardDriver(const TmsTitleTraits& traits_) : traits(traits_)
{
    config.romLength = 0;
    config.imageLength = 0;
    config.cmosLength = 0;
}

TmsBoardDriver::~TmsBoardDriver()
{
    ReleaseBoard();
    delete[] cmos;
    delete[] program;
    delete[] image;
}

int TmsBoardDriver::LoadCmos(const uint8_t* data, int length)
{
    if (data == nullptr || length < static_cast<int>(tmsboard::kCmosImageBytes) ||
        !CopyImage(&cmos, data, tmsboard::kCmosImageBytes))
        return 0;
    config.cmosLength = tmsboard::kCmosImageBytes;
    return 1;
}

int TmsBoardDriver::LoadProgram(const uint8_t* data, int length)
{
    if (data == nullptr || length < 1)
        return 0;
    // The length is known to be positive here, so the cast to unsigned cannot turn a negative
    // value into a huge one.
    const uint32_t kept = std::min({static_cast<uint32_t>(length), kMaxProgramBytes, traits.maxProgramBytes});
    if (!CopyImage(&program, data, kept))
        return 0;
    config.romLength = kept;
    return 1;
}

int TmsBoardDriver::LoadImage(const uint8_t* data, int length)
{
    if (data == nullptr || length < 1 || static_cast<uint32_t>(length) < traits.minImageBytes)
        return 0;
    const uint32_t kept = std::min(static_cast<uint32_t>(length), traits.maxImageBytes);
    if (!CopyImage(&image, data, kept))
        return 0;
    config.imageLength = kept;
    return 1;
}

int TmsBoardDriver::Initialize()
{
    return cmos != nullptr && program != nullptr && image != nullptr ? 1 : 0;
}

void TmsBoardDriver::ReleaseBoard()
{
    // Cleared before the delete so that the handle never points at a freed core.
    handle.core = nullptr;
    delete core;
    core = nullptr;
    delete[] frame;
    frame = nullptr;
    delete frameLayer;
    frameLayer = nullptr;
    scanRows.Release();
    // Render refuses to reuse a buffer whose stamp is 0, so zero here forces a full conversion
    // after the next build.
    renderStamp = 0;
    renderData = nullptr;
}

void TmsBoardDriver::Dispose() { ReleaseBoard(); }

int TmsBoardDriver::InitializeCPU()
{
    // Runs before the image check, so a call that fails still discards the earlier board.
    ReleaseBoard();
    if (Initialize() == 0)
        return 0;
    core = new (std::nothrow) TMS34010Core;
    // The parentheses zero the pixels. The size comes from the traits while the core's screen size
    // comes from the config row, so the two must be kept in step; board type 0 and its title both
    // say 512 x 400.
    frame = new (std::nothrow) uint16_t[static_cast<size_t>(traits.frameWidth) * traits.frameHeight]();
    if (core == nullptr || frame == nullptr)
        return 0;

    config.SetBoardType(traits.boardType);
    config.SetTitle(traits.title);
    static const int kPositions[3] = {11, 5, 0};
    static const int kWidths[3] = {5, 6, 5};
    tmsboard::BuildColourTable(kPositions, kWidths);

    // Has to come after the images are loaded and before initialize, which is handed the patched
    // program copy.
    PatchBeforeCore();
    core->board_hooks = this;
    if (core->initialize(config.ToCore(tmsboard::ColourTable()), program, image, cmos) == 0)
        return 0;
    // The core took its CMOS banks from the image at initialisation; no
    // separate reload is needed.

    frameLayer = new (std::nothrow) TmsFrameLayer(core->store_address(0));
    if (frameLayer == nullptr)
        return 0;
    PrepareCore();
    core->frame_buffer = frame;
    core->frame_pitch = traits.frameWidth;
    // Without the record every line is drawn and converted each frame.
    scanRows.Prepare(traits.frameHeight);
    // Set last, as the sign of a complete build: RestartCPU refuses a board whose handle does not
    // point at the core.
    handle.core = core;
    return 1;
}

void TmsBoardDriver::PrepareCore()
{
    ClearMemory(*core, 0, kVideoPlaneBytes);
    // Region bounds are bit addresses, so the difference is divided by 8: 0x100000 bits of RAM on
    // board type 0 are 0x20000 bytes.
    ClearMemory(*core, config.ramStart, (config.ramEnd - config.ramStart) / 8u);
    ClearMemory(*core, config.colourRamStart, (config.colourRamEnd - config.colourRamStart) / 8u);
    ClearMemory(*core, TMS34010Core::kIoBase, kIoRegisterBytes);
    ClearMemory(*core, config.dmaStart, (config.dmaEnd - config.dmaStart) / 8u);
    // Follows the clears because they would wipe any change the title makes in those regions.
    PatchAfterCore();
}

int TmsBoardDriver::RestartCPU(uint32_t offset, uint32_t bytes)
{
    if (core == nullptr || frame == nullptr || frameLayer == nullptr || handle.core != core)
        return 0;
    // Rounds the byte range out to whole 16-bit words. Offset 3 with 4 bytes touches bytes 3 to 6,
    // so decoding starts at word 1 and covers (4 + 1 + 1) / 2 = 3 words.
    core->decode_program(offset / 2, (bytes + (offset & 1) + 1) / 2);
    core->reset();
    core->display_start = 0;
    core->display_tap = 0;
    std::memset(frame, 0, static_cast<size_t>(traits.frameWidth) * traits.frameHeight * sizeof(uint16_t));
    // The frame was just cleared behind the scan-out's back, so its record of drawn lines no
    // longer describes it.
    scanRows.Invalidate();
    PrepareCore();
    return 1;
}

void TmsBoardDriver::PatchProgram(uint32_t offset, uint8_t value)
{
    // A program shorter than a title's patch offsets simply misses those patches instead of being
    // written past its end.
    if (program != nullptr && offset < config.romLength)
        program[offset] = value;
}

void TmsBoardDriver::RunForOneFrame()
{
    // Nothing on these boards draws through the render target; it is set so
    // that it never points at another driver's frame.
    SetRenderTarget(reinterpret_cast<uint8_t*>(frame), traits.frameWidth, traits.frameHeight, 2);
    if (core != nullptr)
        core->run_frame();
}

void TmsBoardDriver::UpdateControls(int, uint32_t value) { handle.SetInputs(value); }

void TmsBoardDriver::SkipStartup()
{
    for (int i = 0; i < traits.skipFrames; ++i)
        RunForOneFrame();
}

void TmsBoardDriver::AddCoin(int slot)
{
    if (slot < 0 || slot > 1)
        return;
    // The value is set for one emulated frame and no release is sent afterwards; the caller's next
    // UpdateControls supplies the following state.
    UpdateControls(0, traits.coinValues[slot]);
    RunForOneFrame();
}

void TmsBoardDriver::PressStart(int player)
{
    if (player < 0 || player > 1)
        return;
    UpdateControls(0, traits.startValues[player]);
    RunForOneFrame();
}

void TmsBoardDriver::GetHighScoreTable(uint8_t* table)
{
    if (table == nullptr || core == nullptr)
        return;
    handle.SelectCmosBank(2);
    const uint8_t* window = handle.CmosPage();
    if (window == nullptr)
        return;
    for (int i = 0; i < traits.scoreRecords; ++i)
    {
        uint8_t* out = table + tmsboard::kScoreRecordBytes * i;
        // ReadScoreRecord fills bytes 4 to 6 with the initials and returns the score for bytes 0
        // to 3. The caller's table must hold 7 bytes for each of the title's records, 140 for
        // twenty.
        WriteLittleEndian32(out, tmsboard::ReadScoreRecord(window, i, out + 4));
    }
}

void TmsBoardDriver::GetPlayedSounds(int32_t* destination, int maximum) const
{
    static const PlayedSoundList kNone;
    CopyPlayedSounds(core != nullptr ? core->played_sounds : kNone, destination, maximum);
}

void TmsBoardDriver::ReadMemBlock(uint8_t* destination, int address, int length) const
{
    if (destination == nullptr || core == nullptr || length < 1)
        return;
    const uint8_t* ram = core->store_address(config.ramStart);
    if (ram == nullptr)
        return;
    const int64_t ramBytes = kWorkRamBytes;
    // The sums are 64-bit so that address + length cannot overflow an int. With address -2 and
    // length 5, RAM bytes 0 to 2 land in destination[2] to destination[4], and the first two stay
    // untouched.
    const int64_t from = address < 0 ? 0 : address;
    const int64_t to = static_cast<int64_t>(address) + length < ramBytes ? static_cast<int64_t>(address) + length : ramBytes;
    for (int64_t a = from; a < to; ++a)
        destination[a - address] = ram[a];
}

void TmsBoardDriver::Render(TitleUploadBuffer& buffer, uint32_t texture, int width, int height)
{
    if (frameLayer != nullptr)
        frameLayer->Render(0, 0);
    if (frame == nullptr || buffer.data == nullptr)
        return;
    const int rows = buffer.RowsThatFit(width, height);
    if (rows < 1)
        return;
    // Only the overlap of picture and texture is converted, but rows are spaced by the texture's
    // width, so columns to the right of the picture are not written.
    const int columns = width < traits.frameWidth ? width : traits.frameWidth;
    const int pictureRows = rows < traits.frameHeight ? rows : traits.frameHeight;
    const int firstShown = FirstShownRow(), endShown = EndShownRow();
    // The buffer still holds the last Render's picture: only the lines drawn
    // anew since then need converting.
    const bool kept = scanRows.lines == traits.frameHeight && buffer.contentStamp != 0 &&
                      buffer.contentStamp == renderStamp && buffer.data == renderData && width == renderWidth &&
                      rows == renderRows && firstShown == renderFirst && endShown == renderEnd;
    for (int row = 0; row < pictureRows; ++row)
    {
        uint8_t* out = buffer.data + static_cast<size_t>(row) * width * 3;
        if (row < firstShown || row >= endShown)
        {
            // Hidden rows need blacking only on a full pass; in a kept buffer they are black
            // already, because a change in the shown range makes kept false.
            if (!kept)
                std::memset(out, 0, static_cast<size_t>(columns) * 3);
            continue;
        }
        // TakeChanged stands on the left so that it is called for each shown row, even when the
        // whole buffer is converted anyway.
        if (!scanRows.TakeChanged(row) && kept)
            continue;
        const uint16_t* in = frame + static_cast<size_t>(row) * traits.frameWidth;
        ConvertRowByWords(out, in, columns, ExpandedColours());
    }
    // A fresh stamp on every call ties the buffer to this Render; if another writer stamps it
    // differently, the next comparison fails and everything is converted.
    buffer.contentStamp = TitleUploadBuffer::NewContentStamp();
    renderStamp = buffer.contentStamp;
    renderData = buffer.data;
    renderWidth = width;
    renderRows = rows;
    renderFirst = firstShown;
    renderEnd = endShown;
    UploadTitleFrame(texture, width, rows, UploadFormat::RGB, buffer.data);
}

int TmsBoardDriver::run_dma(TMS34010Core& c, uint8_t* registers, int32_t, uint32_t value)
{
    return DmaBlitter::Write(c, registers, value);
}

void TmsBoardDriver::render_lines(TMS34010Core& c, int32_t from, int32_t to)
{
    // The record is passed on only when it has lines and the call comes from this driver's own
    // core; otherwise the scan-out works without one.
    tmsboard::ScanOut(c, from, to, scanRows.lines > 0 && &c == core ? &scanRows : nullptr);
}
