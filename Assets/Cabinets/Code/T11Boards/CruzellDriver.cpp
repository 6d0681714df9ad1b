/*
 * Owns the T-11 core, its I/O board, the video buffers and the decoded graphics, and turns the
 * board's state into three uploaded pictures. Initialize either wires up the whole board or leaves
 * nothing allocated. The loaders fill the core and the graphics buffers; InitializeCpu then builds
 * layers that copy raw pointers to these, so graphics must be loaded before it and layers released
 * before the memory they point at. Controls enter the core before a frame runs, sounds collect in
 * the I/O board during it, and RenderTo draws what the frame left behind.
 */
#include "Assets/Cabinets/Code/T11Boards/CruzellDriver.h"

#include "Assets/Cabinets/Code/T11Boards/CruzellGraphics.h"
#include "Assets/Cabinets/Code/Drivers/PassPicture.h"
#include "Assets/Cabinets/Code/Drivers/RenderTarget.h"
#include "Assets/Cabinets/Code/T11/T11Core.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"
#include "Assets/Cabinets/Code/Drivers/WordRows.h"

#include <cstring>
#include <new>

using namespace cruzell;

namespace
{
constexpr int kRamSize = 0x2000;
constexpr int kInputWord = 0x1800;
constexpr int kSkipPatch = 0x500F; // paged-ROM offset of the start-up text
constexpr int kSkipFrames = 102;
constexpr int kHighScoreFrames = 90;

// Takes the pointer by reference and nulls it, so Dispose can run again, or after a partly failed
// Initialize, without a double delete.
template <typename T>
void DeleteArray(T*& p)
{
    delete[] p;
    p = nullptr;
}

template <typename T>
void DeleteObject(T*& p)
{
    delete p;
    p = nullptr;
}

// Where byte b of high-score record i lives in T-11 RAM; -1 for the byte that
// reads 0 and is ignored on write.
int HighScoreAddress(int i, int b)
{
    // The table is scattered over separate arrays. Record 3 has bytes 0 and 1 at 0x0F62 and
    // 0x0F63, byte 2 at 0x0F45, and bytes 4 to 6 at 0x0F93, 0x0FAD and 0x0FC7; byte 3 has no
    // address. Valid for i from 0 to 24: a larger i would run from one array into the next.
    switch (b)
    {
    case 0: return 0x0F5C + 2 * i;
    case 1: return 0x0F5D + 2 * i;
    case 2: return 0x0F42 + i;
    case 4: return 0x0F90 + i;
    case 5: return 0x0FAA + i;
    case 6: return 0x0FC4 + i;
    default: return -1;
    }
}
} // namespace

CruzellDriver::~CruzellDriver() { Dispose(); }

// Returns 1 on success. Each failure path goes through Dispose, so a 0 leaves core null, which the
// other methods test before doing work.
int CruzellDriver::Initialize()
{
    // A repeated Initialize without Dispose releases the earlier buffers.
    Dispose();
    core = new (std::nothrow) T11Core;
    if (core == nullptr || !T11BuildOpcodeTable(*core))
    {
        Dispose();
        return 0;
    }
    core->Reset();
    core->pageSelectValues[0] = 128; // alpha RAM
    core->pageSelectValues[1] = 192; // playfield RAM, first 8 KB
    core->pageSelectValues[2] = 224; // playfield RAM, second 8 KB
    core->resetPc = 0x8018;
    core->sliceLength = 2000;
    // The snapshot dimensions come from the motion-object layer because that layer reads
    // core->snapshots directly; the two must agree.
    core->snapshotRows = CruzellMobLayer::kBands;
    core->snapshotEntries = CruzellMobLayer::kEntries;
    core->bankShift = 10;
    core->bankStoreKb = kPagedRomSize / 1024;

    // The trailing parentheses zero the buffers, so a render before the program has written
    // anything reads defined data.
    alphaRam = new (std::nothrow) uint8_t[T11Core::kVideoBufferSize]();
    playfieldRam = new (std::nothrow) uint8_t[T11Core::kVideoBufferSize]();
    frame = new (std::nothrow) uint8_t[kPictureWidth * kPictureHeight]();
    io = new (std::nothrow) CruzellIoBoard;
    if (alphaRam == nullptr || playfieldRam == nullptr || frame == nullptr || io == nullptr)
    {
        Dispose();
        return 0;
    }
    core->videoA = alphaRam;
    core->videoB = playfieldRam;
    // The snapshots are taken from inside the alpha buffer, at offset 0x1800, so this pointer is
    // valid only as long as alphaRam is.
    core->snapshotSource = alphaRam + 0x1800;
    // The core borrows the I/O board; the driver keeps ownership and deletes it in Dispose.
    if (!core->AttachSoundPort(io))
    {
        Dispose();
        return 0;
    }
    core->ResetBoard();
    // The result is dropped on purpose: the first call builds the 65,536-entry table here instead
    // of during the first render.
    ColourConversionTable();
    std::memset(colourTable, 0, sizeof colourTable);
    // -1 stands for no bank drawn yet; RenderTo compares these with the frame's bank bits to
    // decide whether the cached tiles are stale.
    lastBankX = lastBankY = -1;
    return 1;
}

void CruzellDriver::ReleaseLayers()
{
    DeleteObject(playfield);
    DeleteObject(mask);
    DeleteObject(alpha);
    DeleteObject(mob);
}

// Layers go first because they and their mappers hold pointers into core->ram, the video buffers
// and the graphics. Members may be null in any combination, since Initialize also calls this
// halfway through.
void CruzellDriver::Dispose()
{
    ReleaseLayers();
    DeleteObject(core); // releases its opcode table and band buffer
    DeleteObject(io);
    DeleteArray(alphaRam);
    DeleteArray(playfieldRam);
    DeleteArray(frame);
    DeleteArray(alphaGraphics);
    DeleteArray(playfieldGraphics);
    DeleteArray(mobGraphics);
    for (PassPicture& picture : layerPictures)
        picture.Release();
    lastBankX = lastBankY = -1;
}

namespace
{
// Decodes a graphics ROM into its buffer, allocating the buffer on first use.
int LoadGraphics(const uint8_t* data, int length, int romSize, int graphicsSize, uint8_t*& graphics,
                 void (*decode)(const uint8_t*, uint8_t*))
{
    // The exact length test must precede decoding, because the decoders take no length and read
    // the full ROM size.
    if (data == nullptr || length != romSize)
        return 0;
    // A second load decodes into the same buffer, so the pointers that BuildLayers copied into the
    // layers stay valid.
    if (graphics == nullptr)
    {
        graphics = new (std::nothrow) uint8_t[graphicsSize];
        if (graphics == nullptr)
            return 0;
    }
    decode(data, graphics);
    return 1;
}
} // namespace

// Playfield and mask draw from the same tiles, RAM and bank words, so they go stale together. Both
// may still be null, as ROMs are loaded before the layers exist.
void CruzellDriver::InvalidateTileLayers()
{
    if (playfield != nullptr)
        playfield->Invalidate();
    if (mask != nullptr)
        mask->Invalidate();
}

int CruzellDriver::LoadAlphaRom(const uint8_t* data, int length)
{
    if (core == nullptr)
        return 0;
    return LoadGraphics(data, length, kAlphaRomSize, kAlphaGraphicsSize, alphaGraphics, DecodeAlphaRom);
}

int CruzellDriver::LoadPlayfieldRom(const uint8_t* data, int length)
{
    if (core == nullptr)
        return 0;
    const int loaded =
        LoadGraphics(data, length, kPlayfieldRomSize, kPlayfieldGraphicsSize, playfieldGraphics, DecodePlayfieldRom);
    if (loaded)
        InvalidateTileLayers(); // cells drawn from the old tiles
    return loaded;
}

int CruzellDriver::LoadMobRom(const uint8_t* data, int length)
{
    if (core == nullptr)
        return 0;
    const int loaded = LoadGraphics(data, length, kMobRomSize, kMobGraphicsSize, mobGraphics, DecodeMobRom);
    if (loaded && mob != nullptr)
        mob->strips.Forget(); // strips assembled from the old cells
    return loaded;
}

int CruzellDriver::LoadFixedCpu(const uint8_t* data, int length)
{
    if (core == nullptr || data == nullptr || length < 1 || length > kFixedRomSize)
        return 0;
    std::memcpy(core->fixedRom, data, static_cast<size_t>(length));
    // Zeroes the tail, so a short image leaves no bytes of a longer one loaded earlier. A
    // 0x6000-byte image is followed by 0x2000 zero bytes.
    std::memset(core->fixedRom + length, 0, static_cast<size_t>(kFixedRomSize - length));
    return 1;
}

int CruzellDriver::LoadPagedRom(const uint8_t* data, int length)
{
    if (core == nullptr || data == nullptr || length != kPagedRomSize)
        return 0;
    // Overwrites the whole store, including the bytes SkipStartup patches, so a reload has to be
    // followed by SkipStartup again.
    std::memcpy(core->bankStore, data, kPagedRomSize);
    return 1;
}

// Builds all four layers or none. Existing layers are released first, which lets InitializeCpu be
// called repeatedly.
bool CruzellDriver::BuildLayers()
{
    ReleaseLayers();
    playfield = new (std::nothrow) CruzellPlayfieldLayer(new (std::nothrow) PlayfieldPaletteMapper(core->ram, colourTable));
    mask = new (std::nothrow) CruzellMaskLayer;
    alpha = new (std::nothrow) CruzellAlphaLayer(new (std::nothrow) AlphaPaletteMapper(core->ram, colourTable));
    mob = new (std::nothrow) CruzellMobLayer(new (std::nothrow) MobPaletteMapper(core->ram, colourTable));
    // The order of the tests matters: a layer is checked before its mapper is read, and Create
    // runs only once all allocations are known to have succeeded. The mask is given no palette
    // mapper.
    if (playfield == nullptr || mask == nullptr || alpha == nullptr || mob == nullptr ||
        playfield->paletteMapper == nullptr || alpha->paletteMapper == nullptr || mob->paletteMapper == nullptr ||
        !playfield->Create() || !mask->Create() || !mob->Create())
    {
        ReleaseLayers();
        return false;
    }
    // Everything below is borrowed. The pointers are copied once, so a buffer allocated after this
    // point would not reach the layers.
    playfield->graphics = mask->graphics = playfieldGraphics;
    playfield->source = mask->source = playfieldRam;
    playfield->bankWordX = mask->bankWordX = core->bankWordA;
    playfield->bankWordY = mask->bankWordY = core->bankWordB;
    alpha->graphics = alphaGraphics;
    alpha->source = alphaRam;
    mob->graphics = mobGraphics;
    mob->source = core->snapshots;
    mob->mask = mask;
    return true;
}

// Returns 0 when the driver is not initialised or a layer cannot be built. In the second case the
// old layers are already gone and RenderTo uploads a blank picture.
int CruzellDriver::InitializeCpu()
{
    if (core == nullptr || !BuildLayers())
        return 0;
    core->ResetBoard();
    io->coinCounter = 0;
    // RAM is cleared but for the input word the driver keeps.
    std::memset(core->ram, 0, kInputWord);
    // Resumes just after the two-byte input word: 0x7FE bytes from 0x1802 to the end of RAM.
    std::memset(core->ram + kInputWord + 2, 0, kRamSize - kInputWord - 2);
    std::memset(alphaRam, 0, T11Core::kVideoBufferSize);
    std::memset(playfieldRam, 0, T11Core::kVideoBufferSize);
    // The I/O board hands these two bytes back as replies to command 11.
    io->configuration[0] = 7;
    io->configuration[1] = 0;
    lastBankX = lastBankY = -1;
    return 1;
}

// Must come after LoadPagedRom, whose data it patches, and after InitializeCpu, since it runs the
// program.
void CruzellDriver::SkipStartup()
{
    if (core == nullptr)
        return;
    // Blanks the start-up message the game would otherwise wait on.
    std::memset(core->bankStore + kSkipPatch, 0x20, 18);
    // The 18 spaces cover 0x500F to 0x5020, and the zero lands on 0x5021.
    core->bankStore[kSkipPatch + 18] = 0;
    // Runs synchronously without rendering. Every frame clears the sound list, so only the last
    // frame's sounds remain afterwards.
    for (int i = 0; i < kSkipFrames; ++i)
        RunForOneFrame();
}

void CruzellDriver::RunForOneFrame()
{
    if (core == nullptr)
        return;
    // Cleared before the frame, not after it, so the caller can read the sounds until the next
    // call.
    io->playedSounds.Clear();
    core->RunFrame();
}

void CruzellDriver::UpdateControls(int, uint32_t bits)
{
    if (core == nullptr)
        return;
    core->SetInputBits(static_cast<uint16_t>(bits), kInputMask);
    // The I/O board adds the wheel value to a running total, so a second call within one frame
    // would count the same movement twice.
    core->SendControlInput(wheel);
    // 254 released, 0 at full pedal. Out-of-range or undefined amounts are
    // held to the channel's byte instead of overflowing the conversion.
    double value = 254.0 - static_cast<double>(pedal);
    // Written as a negated comparison so that NaN, for which every ordered comparison is false,
    // also becomes 0. An amount of 0.5 gives 254 - 127 = 127, 2.0 gives -254 and is held at 0, and
    // -1.0 gives 508 and is held at 255.
    if (!(value >= 0.0))
        value = 0.0;
    if (value > 255.0)
        value = 255.0;
    core->SetAnalog(1, static_cast<int>(value));
}

// Coins beyond the limit are dropped, and InitializeCpu zeroes the counter, so coins added before
// it are lost.
void CruzellDriver::AddCoin()
{
    if (io != nullptr && io->coinCounter < CruzellIoBoard::kMaxCoins)
        ++io->coinCounter;
}

void CruzellDriver::GetHighScoreTable(uint8_t* table) const
{
    if (core == nullptr || table == nullptr)
        return;
    for (int i = 0; i < 25; ++i)
        for (int b = 0; b < 7; ++b)
        {
            const int address = HighScoreAddress(i, b);
            // The caller's table is packed, seven bytes a record: byte 4 of record 3 is at index
            // 25. Byte 3 of each record is written as 0.
            table[i * 7 + b] = address < 0 ? 0 : core->ram[address];
        }
}

void CruzellDriver::SetHighScoreTable(const uint8_t* table)
{
    if (core == nullptr || table == nullptr)
        return;
    for (int i = 0; i < 25; ++i)
        for (int b = 0; b < 7; ++b)
        {
            const int address = HighScoreAddress(i, b);
            if (address >= 0)
                core->ram[address] = table[i * 7 + b];
        }
    // The game takes the table in while it runs; the wheel sweeps meanwhile
    // as the attract sequence expects.
    for (int n = kHighScoreFrames; n >= 1; --n)
    {
        // Steps from 30 down to -59 over the 90 frames. The wheel stays at -59 until UpdateWheel
        // is next called.
        wheel = static_cast<int16_t>(n - 60);
        // No input bits are set, but the pedal keeps whatever UpdatePedal last stored.
        UpdateControls(0, 0);
        RunForOneFrame();
    }
}

void CruzellDriver::ReadMemBlock(uint8_t* destination, int address, int length) const
{
    if (core == nullptr || destination == nullptr || length < 1)
        return;
    for (int i = 0; i < length; ++i)
    {
        // The sum is widened so an address near the int limit cannot overflow. With address -2 and
        // length 4, destination[0] and [1] are untouched and [2] and [3] receive ram[0] and
        // ram[1].
        const long long a = static_cast<long long>(address) + i;
        if (a >= kRamSize)
            break;
        if (a >= 0)
            destination[i] = core->ram[a];
    }
}

void CruzellDriver::WriteMem8(int value, int address)
{
    // Keeps the low byte only, so 0x1FF is stored as 0xFF.
    if (core != nullptr && address >= 0 && address < kRamSize)
        core->ram[address] = static_cast<uint8_t>(value);
}

void CruzellDriver::RenderTo(TitleUploadBuffer& buffer, uint32_t texture, int layer, int width, int height)
{
    if (layer < 0 || layer > 2)
        return;
    if (core == nullptr || buffer.data == nullptr || width < 1 || height < 1)
        return;
    const int rows = buffer.RowsThatFit(width, height);
    // Before InitializeCpu there is nothing to draw, so a black, transparent picture is uploaded.
    if (playfield == nullptr)
        std::memset(buffer.data, 0, static_cast<size_t>(rows) * width * 4);
    else
    {
        const int32_t bankX = core->frameBankBitsA, bankY = core->frameBankBitsB;
        // All three layers draw into this one index buffer, so a picture must be converted before
        // the next layer is rendered.
        SetRenderTarget(frame, kPictureWidth, kPictureHeight, 1);
        // The mappers refresh the colour table while the layers draw, so a
        // render shows the colours the previous render read.
        std::memcpy(paletteFrame, colourTable, sizeof paletteFrame);
        // The converted colours carry 0 in their fourth byte, so opacity has to be set here.
        for (int i = 0; i < 256; ++i)
            paletteFrame[i * 4 + 3] = 255;
        if (layer != 0)
            paletteFrame[3] = 0; // colour 0 shows the layers beneath
        if (bankX != lastBankX || bankY != lastBankY)
        {
            InvalidateTileLayers();
            lastBankX = bankX;
            lastBankY = bankY;
        }
        // Drops the low six bits of each word; 0x0140 gives 5.
        const int sx = core->frameBankA >> 6, sy = core->frameBankB >> 6;
        const auto renderLayer = [&](LayerRenderer& l) {
            l.x = 0;
            l.y = 0;
            l.Render(sx, sy);
        };
        if (layer == 0)
            renderLayer(*playfield);
        else if (layer == 1)
        {
            // The motion-object layer holds a pointer to the mask, so the mask is brought up to
            // date first.
            renderLayer(*mask);
            renderLayer(*mob);
        }
        else
            renderLayer(*alpha);

        const int lines = rows < kPictureHeight ? rows : kPictureHeight;
        const int columns = width < kPictureWidth ? width : kPictureWidth;
        // A local copy of the colours, which no store into the buffer can
        // change; what the picture does not cover is black and transparent.
        uint32_t colours[256];
        std::memcpy(colours, paletteFrame, sizeof colours);
        // Each layer keeps its own converted picture: only the lines whose
        // indices changed since the layer's last render (all of them after a
        // colour change) are converted again, and the picture is uploaded
        // from there.
        PassPicture& picture = layerPictures[layer];
        // When this succeeds, the picture is uploaded from its own storage and the shared buffer
        // is left alone. Otherwise the code below converts every line into the shared buffer.
        if (picture.Begin(width, rows, static_cast<size_t>(columns), colours, sizeof colours))
        {
            for (int line = 0; line < lines; ++line)
            {
                const uint8_t* src = frame + line * kPictureWidth;
                if (!picture.Stale(line, src))
                    continue;
                ExpandRowToWords(picture.Row(line), src, columns, colours);
                // Records the indices just converted, which a later Stale call compares against.
                picture.Made(line, src);
            }
            UploadTitleFrame(texture, width, rows, UploadFormat::RGBA, picture.Pixels());
            return;
        }
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        for (int line = 0; line < lines; ++line)
        {
            const uint8_t* src = frame + line * kPictureWidth;
            uint8_t* out = buffer.data + static_cast<size_t>(line) * rowBytes;
            ExpandRowToWords(out, src, columns, colours);
            // Clears the part right of the picture: at width 1024 that is 640 pixels, or 2560
            // bytes, a line.
            std::memset(out + 4 * static_cast<size_t>(columns), 0, rowBytes - 4 * static_cast<size_t>(columns));
        }
        if (rows > lines)
            std::memset(buffer.data + static_cast<size_t>(lines) * rowBytes, 0,
                        static_cast<size_t>(rows - lines) * rowBytes);
    }
    // The upload never reaches past the buffer allocated at Initialize.
    UploadTitleFrame(texture, width, rows, UploadFormat::RGBA, buffer.data);
}
