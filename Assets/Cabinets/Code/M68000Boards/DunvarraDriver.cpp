/*
 * Builds one machine from a processor, a memory image and pixel layers, runs it frame by frame and
 * converts its picture to RGB. Initialize allocates the shared buffers; the graphics loaders then
 * build layers that keep pointers into them, and the program loader fills memory and resets the
 * processor. Running a frame draws nothing: Render calls DrawFrame, which reads the same memory
 * image the processor writes. Inputs and high scores are plain bytes in that image, while coins
 * and played sounds pass through the sound latch.
 */
#include "Assets/Cabinets/Code/M68000Boards/DunvarraDriver.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "Assets/Cabinets/Code/M68000Boards/DunvarraBoard.h"
#include "Assets/Cabinets/Code/M68000Boards/DunvarraVideo.h"
#include "Assets/Cabinets/Code/M68000Boards/EepromRecordCodec.h"
#include "Assets/Cabinets/Code/Drivers/RenderTarget.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"
#include "Assets/Cabinets/Code/Drivers/UploadRowCache.h"

namespace
{
using Config = DunvarraBoardConfig;
using dunvarra::kScreenHeight;
using dunvarra::kScreenWidth;

// A 5-6-5 colour c as the bytes red, green, blue (each widened by repeating
// its top bits), read as one little-endian word: the OR of a part that
// depends only on c's high byte and one that depends only on its low byte.
struct RgbHalves
{
    uint32_t high[256], low[256];
    constexpr RgbHalves() : high(), low()
    {
        // Green straddles the two bytes, so each table holds its share of it. For c = 0x07E0,
        // high[0x07] gives 0xE300 and low[0xE0] gives 0x1C00; their OR is 0xFF00, full green with
        // no red or blue.
        for (uint32_t b = 0; b < 256; ++b)
        {
            const uint32_t h = b << 8;
            const uint32_t red = ((h >> 8) & 0xF8) | (h >> 13);
            const uint32_t greenHigh = ((h >> 3) & 0xFC) | ((h >> 9) & 3);
            high[b] = red | (greenHigh << 8);
            const uint32_t greenLow = (b >> 3) & 0xFC;
            const uint32_t blue = ((b << 3) & 0xF8) | ((b >> 2) & 7);
            low[b] = (greenLow << 8) | (blue << 16);
        }
    }
};
constexpr RgbHalves kRgbHalves;
constexpr const uint32_t* kRgbFromHigh = kRgbHalves.high;
constexpr const uint32_t* kRgbFromLow = kRgbHalves.low;
} // namespace

DunvarraDriver::~DunvarraDriver() { Dispose(); }

int DunvarraDriver::Initialize()
{
    // Releasing first lets a second call start over without leaking; the layers go too, so the
    // graphics loaders must run again.
    Dispose();
    processor = new (std::nothrow) DunvarraCpu();
    memory = new (std::nothrow) uint8_t[Config::kMemorySize + 4]();
    frame = new (std::nothrow) uint16_t[kScreenWidth * kScreenHeight]();
    alphaGraphics = new (std::nothrow) uint8_t[kAlphaGraphicsSize]();
    tileGraphics = new (std::nothrow) uint8_t[kTileGraphicsSize]();
    uploadCache = new (std::nothrow) UploadRowCache(1, kScreenHeight, kScreenWidth * 3, kScreenWidth * sizeof(uint16_t),
                                                    sizeof variant);
    // Any failed allocation undoes the rest. After this a non-null processor or frame therefore
    // means that the other buffers exist as well, which later methods rely on when they test just
    // one of them.
    if (!processor || !memory || !frame || !alphaGraphics || !tileGraphics || !uploadCache ||
        processor->Attach(memory) != 1)
    {
        Dispose();
        return 0;
    }
    return 1;
}

void DunvarraDriver::ReleaseTileLayers()
{
    // The object layer was built with a reference to playfieldCopy, so it is deleted before the
    // layer it refers to.
    delete objects;
    objects = nullptr;
    delete playfieldCopy;
    playfieldCopy = nullptr;
    delete playfield;
    playfield = nullptr;
}

void DunvarraDriver::Dispose()
{
    // Layers hold pointers into memory and the graphics arrays, so they go before those buffers.
    // Each pointer is cleared after its delete, which makes a repeated call, such as the one from
    // the destructor, do nothing.
    ReleaseTileLayers();
    delete alphanumerics;
    alphanumerics = nullptr;
    delete processor;
    processor = nullptr;
    delete[] memory;
    memory = nullptr;
    delete[] frame;
    frame = nullptr;
    delete[] alphaGraphics;
    alphaGraphics = nullptr;
    delete[] tileGraphics;
    tileGraphics = nullptr;
    delete uploadCache;
    uploadCache = nullptr;
}

int DunvarraDriver::InitializeMobRom(const uint8_t* data, int length)
{
    if (data == nullptr || tileGraphics == nullptr || length < 1 || length > static_cast<int>(kTileGraphicsSize))
        return 0;
    // New layers also drop the tile strips the old object layer had assembled from earlier
    // graphics, which would otherwise outlive the bytes they were copied from.
    ReleaseTileLayers();
    playfield = new (std::nothrow) dunvarra::PlayfieldLayer(memory, tileGraphics);
    playfieldCopy = new (std::nothrow) dunvarra::PlayfieldCopyLayer(memory, tileGraphics);
    objects = playfieldCopy ? new (std::nothrow) dunvarra::ObjectLayer(memory, tileGraphics, *playfieldCopy) : nullptr;
    // The playfield bitmap stores finished 16-bit colours, hence 2 bytes a pixel; the copy stores
    // palette indices, hence 1.
    if (!playfield || !playfieldCopy || !objects || !playfield->Create(512, 2) ||
        !playfieldCopy->Create(dunvarra::PlayfieldCopyLayer::kSize, 1) || !objects->Create() ||
        objects->paletteMapper == nullptr)
    {
        ReleaseTileLayers();
        return 0;
    }
    // The layers were given this array's address, so filling it after they are built still reaches
    // them. Zeroing it first leaves blank tiles after a ROM shorter than the array.
    std::memset(tileGraphics, 0, kTileGraphicsSize);
    std::memcpy(tileGraphics, data, static_cast<size_t>(length));
    return 1;
}

int DunvarraDriver::InitializeAnRom(const uint8_t* data, int length)
{
    if (data == nullptr || alphaGraphics == nullptr || length < 1 || length > static_cast<int>(kAlphaGraphicsSize))
        return 0;
    delete alphanumerics;
    alphanumerics = new (std::nothrow) dunvarra::AlphaLayer(memory, alphaGraphics);
    if (alphanumerics == nullptr || alphanumerics->paletteMapper == nullptr)
    {
        delete alphanumerics;
        alphanumerics = nullptr;
        return 0;
    }
    // As with the tiles, the array is refilled in place because the layer keeps its address, and
    // characters past the end of a short ROM become blank.
    std::memset(alphaGraphics, 0, kAlphaGraphicsSize);
    std::memcpy(alphaGraphics, data, static_cast<size_t>(length));
    return 1;
}

int DunvarraDriver::InitializeEEROM(const uint8_t* data, int length)
{
    if (data == nullptr || processor == nullptr || length != static_cast<int>(Config::kEepromSize))
        return 0;
    processor->LoadEeprom(data);
    return 1;
}

int DunvarraDriver::InitializeFixedCPU(const uint8_t* data, int length, int variant_)
{
    if (data == nullptr || processor == nullptr || length != static_cast<int>(Config::kProgramSize))
        return 0;
    // 1. The program, 2. the bank store: a copy of the window's 32 KB.
    std::memcpy(memory, data, Config::kProgramSize);
    for (uint32_t k = 0; k < 4; ++k)
        std::memcpy(memory + Config::kBankStore + k * 0x2000, memory + Config::kWindow + k * 0x2000, 0x2000);
    // 3. The variant, the processor reset and the window's bank.
    variant = variant_;
    // The program has to be in memory by now, since a 68010 takes its stack pointer and start
    // address from the first eight bytes at reset.
    processor->Reset();
    processor->SetWindowBank(0);
    // 4. and 5. The EEPROM survives the memory clear.
    processor->SaveOrRestoreEeprom();
    // This range ends at 0x02FFFF, just below the bank store, so the copy made in step 2 is kept.
    std::memset(memory + 0x010000, 0, 0x020000);
    // This range runs over the EEPROM at 0x802000, which is why the backup is taken before it and
    // copied back after it.
    std::memset(memory + 0x060000, 0, 0x811FFF - 0x060000 + 1);
    std::memset(memory + 0x803400, 0, Config::kMemorySize - 0x803400);
    std::memcpy(memory + Config::kEeprom, processor->eepromBackup, Config::kEepromSize);
    // 6. EEPROM-status level 0.
    processor->SetEepromStatus(0);
    // 7. The stored settings the game checks at start-up.
    uint8_t record[EepromRecordCodec::kDataBytes];
    // Reading the record first keeps its other bytes while 6 and 7 change. The value 0x4070 goes
    // in twice, here as two bytes and below as settings word 12. All of this must follow the
    // EEPROM copy above, which would overwrite it.
    EepromRecordCodec::ReadRecord(memory, 33, record);
    record[6] = 0x40;
    record[7] = 0x70;
    EepromRecordCodec::WriteRecord(memory, 33, record);
    EepromRecordCodec::WriteSettingsWord(*processor, 12, 0x4070);
    EepromRecordCodec::WriteSettingsWord(*processor, 10, 0x00FF);
    return 1;
}

void DunvarraDriver::SkipStartup()
{
    if (processor == nullptr)
        return;
    // Needs the character graphics and the variant already loaded, as InitializeAnRom would bring
    // the cleared pixels back. At 64 bytes a character, 14400 to 14591 is characters 225 to 227;
    // the next two clears take the top four rows of 237 and 238, and the loop takes the left half
    // of the top four rows of 239.
    if (variant == 2)
    {
        std::memset(alphaGraphics + 14400, 0, 14592 - 14400);
        std::memset(alphaGraphics + 15168, 0, 32);
        std::memset(alphaGraphics + 15232, 0, 32);
        for (int at : {15296, 15304, 15312, 15320})
            std::memset(alphaGraphics + at, 0, 4);
    }
    for (int f = 0; f < 160; ++f)
        RunForOneFrame();
}

void DunvarraDriver::RunForOneFrame()
{
    if (processor != nullptr)
        processor->RunFrame();
}

void DunvarraDriver::UpdateControls(int player, uint32_t bits)
{
    if (memory == nullptr || player < 0 || player > 3)
        return;
    // The inputs are active low: bits = 1 stores 0xFE, so bit 0 reads as pressed. Player 1's byte
    // is at 0x803003.
    memory[Config::kPlayerInputs + 2 * player] = static_cast<uint8_t>(~bits);
}

void DunvarraDriver::AddCoin(int slot)
{
    if (processor == nullptr || slot < 0 || slot > 3)
        return;
    processor->latch.AddCoin(1, slot ^ 3);
    // Each coin also advances the emulation by one frame, giving the program time to run after the
    // counter changes.
    RunForOneFrame();
}

void DunvarraDriver::PressStart(int player)
{
    if (processor == nullptr || player < 0 || player > 3)
        return;
    // Bit 0 low and the rest high, held for two frames. The byte replaces whatever UpdateControls
    // stored and stays until it is written again.
    memory[Config::kPlayerInputs + 2 * player] = 0xFE;
    processor->RunFrame();
    RunForOneFrame();
}

void DunvarraDriver::CopyPlayedSounds(int32_t* destination, int maximum)
{
    if (processor != nullptr)
        processor->latch.CopyOutAndClear(destination, maximum);
}

void DunvarraDriver::GetHighScoreTable(uint8_t* table) const
{
    if (memory != nullptr && table != nullptr)
        std::memcpy(table, memory + Config::kHighScores, Config::kHighScoreBytes);
}

void DunvarraDriver::SetHighScoreTable(const uint8_t* table)
{
    // InitializeFixedCPU clears this area, so a saved table has to be put back after the program
    // is loaded. The table must hold 200 bytes.
    if (memory != nullptr && table != nullptr)
        std::memcpy(memory + Config::kHighScores, table, Config::kHighScoreBytes);
}

int DunvarraDriver::ReadMem8(int address) const
{
    if (memory == nullptr || address < 0 || static_cast<uint32_t>(address) >= Config::kMemorySize)
        return 0;
    // Reads the image directly and not through the processor's bus, so an address in the banked
    // window gives the image's own bytes, not those of the selected bank. An address outside the
    // image gives 0, just like a stored zero.
    return memory[address];
}

void DunvarraDriver::ReadMemBlock(uint8_t* destination, int address, int length) const
{
    if (memory == nullptr || destination == nullptr || length < 1)
        return;
    for (int i = 0; i < length; ++i)
    {
        // The 64-bit sum cannot overflow near the top of int. Bytes outside the image leave their
        // destination untouched: address -2 with length 4 skips destination[0] and [1] and puts
        // memory[0] and [1] into [2] and [3].
        const long long a = static_cast<long long>(address) + i;
        if (a >= static_cast<long long>(Config::kMemorySize))
            break;
        if (a >= 0)
            destination[i] = memory[a];
    }
}

void DunvarraDriver::DrawFrame()
{
    if (frame == nullptr)
        return;
    SetRenderTarget(reinterpret_cast<uint8_t*>(frame), kScreenWidth, kScreenHeight, 2);
    const int h = processor->HorizontalScroll(), v = processor->VerticalScroll();
    // The order matters: the playfield goes at the bottom, the copy then updates its private
    // bitmap, which the objects sample, and the characters land on top. A layer whose loader has
    // not run is null and skipped.
    LayerRenderer* const layers[] = {playfield, playfieldCopy, objects, alphanumerics};
    for (LayerRenderer* layer : layers)
    {
        if (layer == nullptr)
            continue;
        layer->x = layer->y = 0;
        layer->Render(h, v);
    }
}

void DunvarraDriver::Render(TitleUploadBuffer& buffer, uint32_t texture, int width, int height)
{
    if (frame == nullptr || buffer.data == nullptr || buffer.bytesPerPixel != 3)
        return;
    DrawFrame();
    const int rows = buffer.RowsThatFit(width, height);
    if (rows < 1)
        return;
    const int lines = rows < kScreenHeight ? rows : kScreenHeight;
    const int columns = width < kScreenWidth ? width : kScreenWidth;
    // The rows the buffer already holds from these pixels are not converted
    // again; the variant decides the bottom-right box.
    const size_t rowBytes = static_cast<size_t>(columns) * 3;
    const size_t sourceBytes = static_cast<size_t>(columns) * sizeof(uint16_t);
    // The variant is part of the cache key because the same source pixels give different bottom
    // rows with and without the black box.
    const bool cached = uploadCache != nullptr &&
                        uploadCache->Begin(buffer, 0, width, rowBytes, sourceBytes, &variant, sizeof variant);
    for (int line = 0; line < lines; ++line)
    {
        const uint16_t* src = frame + line * kScreenWidth;
        uint8_t* out = buffer.data + static_cast<size_t>(line) * width * 3;
        const uint8_t* source = reinterpret_cast<const uint8_t*>(src);
        if (cached && uploadCache->Reuse(line, out, source, false))
            continue;
        // Four bytes a pixel, the fourth overwritten by the next pixel; the
        // row's last pixel stores only its three.
        int x = 0;
        for (; x + 1 < columns; ++x, out += 3)
        {
            const uint32_t rgb = kRgbFromHigh[src[x] >> 8] | kRgbFromLow[src[x] & 0xFF];
            std::memcpy(out, &rgb, 4);
        }
        // A four-byte store here would run past the row into the next one, or past the picture on
        // the last line.
        if (x < columns)
        {
            const uint32_t rgb = kRgbFromHigh[src[x] >> 8] | kRgbFromLow[src[x] & 0xFF];
            out[0] = static_cast<uint8_t>(rgb);
            out[1] = static_cast<uint8_t>(rgb >> 8);
            out[2] = static_cast<uint8_t>(rgb >> 16);
        }
        // The bottom-right box is blacked out except in variant 2.
        if (variant != 2 && line >= 224)
            for (int x = 240; x < columns; ++x)
                std::memset(buffer.data + (static_cast<size_t>(line) * width + x) * 3, 0, 3);
        // Kept after the box is drawn, so a reused row already contains it and the loop can skip
        // that step.
        if (cached)
            uploadCache->Keep(line, buffer.data + static_cast<size_t>(line) * width * 3, source);
    }
    if (uploadCache != nullptr)
        uploadCache->End(buffer);
    else
        buffer.contentStamp = TitleUploadBuffer::NewContentStamp();
    // Passes rows, not lines: in a texture taller than 240 the rows below the picture are uploaded
    // as the buffer holds them.
    UploadTitleFrame(texture, width, rows, UploadFormat::RGB, buffer.data);
}
