// TmsBoardDriver: what the two TMS34010 title drivers share.
//
// The driver keeps copies of the three images the scripts hand over (CMOS,
// program ROM, image ROM); InitializeCPU builds a core from them, patches
// them as the title needs, and gives the core this driver as its board (the
// blitter and the scan-out). Each frame runs the core until the scan-out
// reports the title's last line; Render turns the 16-bit frame into RGB for
// the screen texture.
//
// High scores live in CMOS bank 2: record i at window byte 16 + 16 i, data on
// even bytes only (score as 8 BCD digits at 0, 2, 4, 6, initials at 8, 10, 12,
// check byte at 14 = NOT of the 8-bit sum of the other seven). The scripts'
// table holds 7 bytes a record: the score as a little-endian int32, then the
// three initials.
#pragma once

#include <cstdint>

#include "Assets/Cabinets/Code/Drivers/CabinetDriver.h"
#include "Assets/Cabinets/Code/Common/PlayedSoundList.h"
#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardConfig.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsVideo.h"

class TitleUploadBuffer;

namespace tmsboard
{
constexpr uint32_t kCmosImageBytes = 16384;
constexpr int kScoreRecordBytes = 7;

// Writes CMOS record `index` of the window: the lowest 8 decimal digits of
// `score` as BCD, the initials and the check byte. Odd bytes are untouched.
void WriteScoreRecord(uint8_t* window, int index, uint32_t score, const uint8_t initials[3]);
// Reads record `index`: each BCD nibble times its power of ten.
uint32_t ReadScoreRecord(const uint8_t* window, int index, uint8_t initials[3]);
// Writes records 0 to records - 1 from the exchange table (per record the
// score as a little-endian int32, then the 3 initials).
void WriteScoreTable(uint8_t* window, const uint8_t* table, int records);
} // namespace tmsboard

// The fixed facts of one title.
struct TmsTitleTraits
{
    int32_t boardType;
    int32_t title;
    int32_t frameWidth;
    int32_t frameHeight;
    uint32_t maxProgramBytes;
    uint32_t minImageBytes;
    uint32_t maxImageBytes;
    int skipFrames;
    uint32_t coinValues[2];
    uint32_t startValues[2];
    int scoreRecords;
};

class TmsBoardDriver : public CabinetDriver, public TMS34010BoardHooks
{
public:
    explicit TmsBoardDriver(const TmsTitleTraits& traits_);
    ~TmsBoardDriver() override;
    TmsBoardDriver(const TmsBoardDriver&) = delete;
    TmsBoardDriver& operator=(const TmsBoardDriver&) = delete;

    // Loaders: 1, or 0 (nothing changed) for null data, a refused length or
    // a failed allocation. The CMOS: at least 16,384 bytes, of which the
    // board keeps the first 16,384; the program: 1 byte or more, of which it
    // keeps up to 0x80000; the image: at least the title's least length, of
    // which it keeps up to the title's greatest.
    int LoadCmos(const uint8_t* data, int length);
    int LoadProgram(const uint8_t* data, int length);
    int LoadImage(const uint8_t* data, int length);

    // 1 when all three images are loaded; allocates nothing.
    int Initialize() override;
    // Releases the core, the 16-bit frame and the frame layer; the image
    // copies stay for the next InitializeCPU.
    void Dispose() override;
    void RunForOneFrame() override;
    void UpdateControls(int port, uint32_t value) override;

    // Builds a fresh core from the image copies (releasing any earlier one);
    // 1, or 0 on an allocation or core failure.
    int InitializeCPU();
    // Puts the built board back where InitializeCPU leaves it, without
    // building a new core, after the caller changed `bytes` bytes of the
    // program inside the core's memory from byte `offset`: those words are
    // decoded again, the processor is reset, video, work and colour RAM, the
    // I/O and DMA registers and the frame are cleared and the title's changes
    // to the core's memory are made again. 0, changing nothing, when no core
    // is built.
    int RestartCPU(uint32_t offset, uint32_t bytes);
    void SkipStartup();
    void AddCoin(int slot);
    void PressStart(int player);
    void GetHighScoreTable(uint8_t* table);
    virtual void SetHighScoreTable(const uint8_t* table) = 0;
    void GetPlayedSounds(int32_t* destination, int maximum) const;
    // Copies work RAM bytes from byte offset `address`; only bytes inside work
    // RAM are copied, the rest of the destination is left as it is.
    void ReadMemBlock(uint8_t* destination, int address, int length) const;
    // Converts the frame into `buffer` where it overlaps the texture and
    // uploads width x (rows that fit) pixels.
    void Render(TitleUploadBuffer& buffer, uint32_t texture, int width, int height);

    // The board side of the core.
    int run_dma(TMS34010Core& core, uint8_t* registers, int32_t variant, uint32_t value) override;
    void render_lines(TMS34010Core& core, int32_t from, int32_t to) override;

    const TmsTitleTraits traits;
    TmsFrameLayer* frameLayer = nullptr;
    TMS34010Core* core = nullptr;
    TmsCoreHandle handle;
    uint16_t* frame = nullptr;
    uint8_t* cmos = nullptr;
    uint8_t* program = nullptr;
    uint8_t* image = nullptr;
    tmsboard::BoardConfig config;
    // The frame lines the scan-out drew anew, for the upload.
    tmsboard::ScanOutRows scanRows;

protected:
    // Changes to the program copy before the core is built.
    virtual void PatchBeforeCore() {}
    // Changes to the core's memory after it is built.
    virtual void PatchAfterCore() {}
    // Frame rows Render converts; the rest of the picture rows are black.
    virtual int FirstShownRow() const { return 0; }
    virtual int EndShownRow() const { return traits.frameHeight; }

    // Stores `value` at byte `offset` of the program copy, unless the offset
    // lies beyond the loaded program.
    void PatchProgram(uint32_t offset, uint8_t value);
    void ReleaseBoard();
    // The clears and changes InitializeCPU makes once the core is built.
    void PrepareCore();

private:
    // The upload buffer as the last Render left it: while it is unchanged
    // only the lines the scan-out drew anew are converted again.
    uint64_t renderStamp = 0;
    const uint8_t* renderData = nullptr;
    int renderWidth = 0, renderRows = 0, renderFirst = 0, renderEnd = 0;
};
