#include "Assets/Cabinets/Code/M68000Boards/HoopstrelDriver.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>

#include "Assets/Cabinets/Code/M68000Boards/HoopstrelBoard.h"
#include "Assets/Cabinets/Code/Drivers/CopyRows.h"
#include "Assets/Cabinets/Code/Drivers/PassPicture.h"
#include "Assets/Cabinets/Code/Drivers/PlayedSounds.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"
#include "Assets/Cabinets/Code/Drivers/UploadRowCache.h"
#include "Assets/Cabinets/Code/Drivers/WordRows.h"

namespace
{
constexpr int kSpriteRows = 512; // rows 0-511 of the line buffers: the sprite buffer
constexpr int kBackgroundRow = 512;
constexpr int kSpriteColumn = 64; // sprite column x is stored at byte x + 64

// The screen table SkipStartup writes at two places of the program's data.
const char kScreenTable[] =
    "2030203020302030203020302030203020309bb020309bb020302030203020309b8009109b809b809b809b809b809b80"
    "9b809b809b809b809b809b809b809b809b802030203020302030203020309bb020302030203020309b80203020302030"
    "9b809b809b809b809b809b809b809b809b809b809b809b809b809b802030203020302030203020302030203020302030"
    "2030203020309bb0203020309bb0203020302030203020309bb49b809b809b809b809b809b809b809b809b809b809b80"
    "9b802030203020302030203020302030203020309bb4203020302030203020309bb09bb49bb49b809b809b809b809b80"
    "9b809b809b809b809b809b809b80091009109bb09bb09bb09bb09bb09bb09bb09bb09bb09bb09bb09bb49bb49bb49bb4"
    "9bb49bb49bb49b809b809b809b809b809b809b809b809b809b80091009102030203020309bb020302030203020302030"
    "20309bb020302030203020302030203020302030";
static_assert(sizeof kScreenTable - 1 == 356 * 2, "the screen table is 356 bytes");

int Hex(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }
} // namespace

HoopstrelDriver::~HoopstrelDriver() { Dispose(); }

int HoopstrelDriver::Initialize()
{
    Dispose();
    processor = new (std::nothrow) HoopstrelCpu();
    memory = new (std::nothrow) uint8_t[HoopstrelCpu::kMemorySize + 4]();
    graphics = new (std::nothrow) uint8_t[kGraphicsSize]();
    colourSet = new (std::nothrow) uint8_t[512][3];
    lineBuffers = new (std::nothrow) uint8_t[kLineBufferRows * kLineBufferWidth]();
    indexed = new (std::nothrow) uint8_t[kPictureSize * kPictureSize]();
    if (!processor || !memory || !graphics || !colourSet || !lineBuffers || !indexed || processor->Attach(memory) != 1)
    {
        Dispose();
        return 0;
    }
    for (int i = 0; i < 512; ++i)
    {
        colourSet[i][0] = static_cast<uint8_t>((i >> 6) * 36);
        colourSet[i][1] = static_cast<uint8_t>((i & 7) * 36);
        colourSet[i][2] = static_cast<uint8_t>(((i >> 3) & 7) * 36);
    }
    std::memset(palette, 0, sizeof palette);
    for (int32_t& c : tileCache)
        c = -1;
    return 1;
}

void HoopstrelDriver::Dispose()
{
    delete processor;
    processor = nullptr;
    delete[] memory;
    memory = nullptr;
    delete[] graphics;
    graphics = nullptr;
    delete[] colourSet;
    colourSet = nullptr;
    delete[] lineBuffers;
    lineBuffers = nullptr;
    delete[] indexed;
    indexed = nullptr;
    delete uploadCache;
    uploadCache = nullptr;
    backgroundPicture.Release();
    foregroundStamp = 0;
    foregroundData = nullptr;
    foregroundWidth = foregroundRows = 0;
}

int HoopstrelDriver::InitializeRom(const uint8_t* data, int length)
{
    if (data == nullptr || processor == nullptr || length < 1 || length > static_cast<int>(HoopstrelCpu::kRomEnd))
        return 0;
    std::memcpy(memory, data, static_cast<size_t>(length));
    processor->ApplyTitleHooks(3);
    memory[kInputs] = memory[kInputs + 1] = 0xFF;
    memory[kJoysticks] = memory[kJoysticks + 1] = 0xFF;
    memory[kOptions] = 0xFB;
    memory[kOptions + 1] = 0x43;
    processor->Reset();
    return 1;
}

int HoopstrelDriver::InitializeGfx(const uint8_t* data, int length)
{
    if (data == nullptr || graphics == nullptr || length < 1 || length > static_cast<int>(kGraphicsSize))
        return 0;
    std::memcpy(graphics, data, static_cast<size_t>(length));
    return 1;
}

void HoopstrelDriver::RefreshPalette()
{
    for (int l = 0; l < 64; ++l)
    {
        const uint8_t* w = memory + kPaletteRam + 2 * l;
        const int index = ((w[0] & 1) << 8) | w[1];
        uint8_t* e = palette[64 + l];
        e[0] = colourSet[index][0];
        e[1] = colourSet[index][1];
        e[2] = colourSet[index][2];
        e[3] = 0xFF;
    }
}

void HoopstrelDriver::RedrawBackground()
{
    for (int e = 0; e < kMapEntries; ++e)
    {
        const uint8_t* entry = memory + kMap + 4 * e;
        const int32_t key = (entry[1] << 8) | entry[3];
        if (tileCache[e] == key)
            continue;
        tileCache[e] = key;
        const int attributes = entry[3];
        const int tile = entry[1] | ((attributes & 3) << 8) | ((attributes >> 6) << 10);
        const bool flipX = (attributes & 4) != 0;
        const bool flipY = (attributes & 8) != 0;
        const uint8_t colour = static_cast<uint8_t>(0x70 ^ (attributes & 0x30));
        const uint8_t* pixels = graphics + kTileGraphics + 64 * tile;
        uint8_t* cell = lineBuffers + (kBackgroundRow + 16 * (e >> 5)) * kLineBufferWidth + 16 * (e & 31);
        for (int r = 0; r < 8; ++r)
        {
            const uint8_t* src = pixels + 8 * (flipY ? 7 - r : r);
            // Each tile row goes to every second line, each pixel twice.
            uint8_t* out = cell + 2 * r * kLineBufferWidth;
            for (int c = 0; c < 8; ++c)
            {
                const uint8_t v = static_cast<uint8_t>(src[flipX ? 7 - c : c] | colour);
                out[2 * c] = out[2 * c + 1] = v;
            }
        }
    }
}

void HoopstrelDriver::RedrawSprites()
{
    ClearRows(lineBuffers + kSpriteColumn, kLineBufferWidth, 512, kSpriteRows);
    for (int k = 0; k < 255; ++k)
    {
        const uint8_t* entry = memory + kSpriteList + 8 * k;
        const int y = entry[1];
        // y = 0 marks an unused entry. y = 1 would start at row 512, one past
        // the buffer: wrapped it would fall wholly into rows 0-31, which the
        // foreground never shows, so it is skipped like y = 0.
        if (y == 0 || 514 - 2 * y >= 512)
            continue;
        const int attributes = entry[3];
        const int number = entry[5] | (((attributes >> 3) & 1) << 8) | (((attributes >> 6) & 1) << 9);
        const int x = 2 * entry[7];
        const uint8_t colour = static_cast<uint8_t>(0x70 ^ ((attributes & 3) << 4));
        const bool flipX = (attributes & 0x10) != 0;
        const bool flipY = (attributes & 0x20) != 0;
        const uint8_t* pixels = graphics + 1024 * number;
        const int top = 514 - 2 * y;
        for (int r = 0; r < 32; ++r)
        {
            const uint8_t* src = pixels + 32 * (flipY ? 31 - r : r);
            uint8_t* line = lineBuffers + ((top + r) & 511) * kLineBufferWidth + kSpriteColumn;
            for (int c = 0; c < 32; ++c)
            {
                const uint8_t p = src[flipX ? 31 - c : c];
                if ((p & 0x0F) != 0)
                    line[(x + c) & 511] = static_cast<uint8_t>(colour | p);
            }
        }
    }
    ClearRows(lineBuffers + 576, kLineBufferWidth, 32, kSpriteRows);
}

void HoopstrelDriver::RunForOneFrame()
{
    if (processor == nullptr)
        return;
    RefreshPalette();
    RedrawBackground();
    RedrawSprites();
    processor->RunFrame();
}

void HoopstrelDriver::UpdateControls(int, uint32_t bits)
{
    if (memory == nullptr)
        return;
    uint8_t& buttons = memory[kInputs];
    memory[kInputs] = memory[kInputs + 1] = 0xFF;
    memory[kJoysticks] = memory[kJoysticks + 1] = 0xFF;
    struct Button
    {
        uint32_t bit;
        uint8_t mask;
    };
    static constexpr Button kButtons[] = {{0x0004, 0x01}, {0x0008, 0x02}, {0x0100, 0x10},
                                          {0x0200, 0x20}, {0x4000, 0x40}, {0x8000, 0x80}};
    for (const Button& b : kButtons)
        if (bits & b.bit)
            buttons = static_cast<uint8_t>(buttons & ~b.mask);
    // Each joystick nibble: the second bit of its pair wins over the first.
    auto nibble = [bits](uint32_t first, uint32_t second, int hi, int lo) {
        return (bits & second) ? lo : (bits & first) ? hi : 8;
    };
    const int p1Low = nibble(0x0010, 0x0020, 15, 7);
    const int p1High = nibble(0x0040, 0x0080, 15, 7);
    const int p2Low = nibble(0x0400, 0x0800, 15, 7);
    const int p2High = nibble(0x1000, 0x2000, 15, 7);
    memory[kJoysticks + 1] = static_cast<uint8_t>((p1High << 4) | p1Low);
    memory[kJoysticks] = static_cast<uint8_t>((p2High << 4) | p2Low);
}

void HoopstrelDriver::AddCoin()
{
    if (memory == nullptr)
        return;
    memory[kInputs] &= 0xFE;
    RunForOneFrame();
}

void HoopstrelDriver::SkipStartup()
{
    if (memory == nullptr)
        return;
    std::memset(memory + 0x1AD8, ' ', 15);
    std::memset(memory + 0x1AE8, ' ', 190);
    std::memset(memory + 0x3BD63, ' ', 190);
    for (uint32_t at : {0x2F4D8u, 0x2FD58u})
        for (int i = 0; i < 356; ++i)
            memory[at + i] = static_cast<uint8_t>((Hex(kScreenTable[2 * i]) << 4) | Hex(kScreenTable[2 * i + 1]));
    std::memcpy(memory + 0x397BD, "   KORVANE  ", 12);
    for (int f = 0; f < 120; ++f)
        RunForOneFrame();
}

void HoopstrelDriver::CopyPlayedSounds(int32_t* destination, int maximum)
{
    if (processor != nullptr)
        CopyAndClearPlayedSounds(processor->soundLatch.playedSounds, destination, maximum);
}

void HoopstrelDriver::ReadMemBlock(uint8_t* destination, int address, int length) const
{
    if (memory == nullptr || destination == nullptr || length < 1)
        return;
    for (int i = 0; i < length; ++i)
        destination[i] = memory[(static_cast<uint32_t>(address) + static_cast<uint32_t>(i)) & HoopstrelCpu::kAddressMask];
}

void HoopstrelDriver::WriteMemBlock(const uint8_t* source, int address, int length)
{
    if (memory == nullptr || source == nullptr || length < 1)
        return;
    for (int i = 0; i < length; ++i)
        memory[(static_cast<uint32_t>(address) + static_cast<uint32_t>(i)) & HoopstrelCpu::kAddressMask] = source[i];
}

const uint8_t* HoopstrelDriver::ShownRow(int line, bool foreground) const
{
    // The picture's 480 lines come from the line buffers: the foreground's
    // one to one, the background's each twice. The lines below show the
    // picture buffer's last rows, which nothing draws.
    if (line >= 480)
        return indexed + line * kPictureSize;
    if (foreground)
        return lineBuffers + (32 + line) * kLineBufferWidth + kSpriteColumn;
    return lineBuffers + (kBackgroundRow + (line & ~1)) * kLineBufferWidth;
}

void HoopstrelDriver::Upload(TitleUploadBuffer& buffer, uint32_t texture, int width, int height, bool foreground)
{
    const int rows = buffer.RowsThatFit(width, height);
    if (rows < 1 || buffer.bytesPerPixel != 4)
        return;
    const int lines = rows < kPictureSize ? rows : kPictureSize;
    const int columns = width < kPictureSize ? width : kPictureSize;
    // Each palette entry as one word in the buffer's byte order. The
    // background leaves the fourth byte as the last upload left it: the mask
    // holds the three colour bytes.
    uint32_t words[256];
    std::memcpy(words, palette, sizeof(words));
    static const uint8_t kColourBytes[4] = {0xFF, 0xFF, 0xFF, 0x00};
    uint32_t written;
    std::memcpy(&written, kColourBytes, sizeof(written));
    const uint64_t written2 = written | (static_cast<uint64_t>(written) << 32);
    // The background's colour bytes of pixels [from, to) of one line over
    // the fourth bytes of `under`, into `out`; two pixels a step.
    const auto mergeColours = [written, written2](uint8_t* out, const uint8_t* under, const uint32_t* colours,
                                                  int from, int to) {
        int x = from;
        for (; x + 1 < to; x += 2)
        {
            uint64_t pair, colour;
            std::memcpy(&pair, under + 4 * x, 8);
            std::memcpy(&colour, &colours[x], 8);
            pair = (pair & ~written2) | (colour & written2);
            std::memcpy(out + 4 * x, &pair, 8);
        }
        if (x < to)
        {
            uint32_t pixel;
            std::memcpy(&pixel, under + 4 * x, 4);
            pixel = (pixel & ~written) | (colours[x] & written);
            std::memcpy(out + 4 * x, &pixel, 4);
        }
    };
    // The background's colour words of the last source line: its two output
    // lines share one conversion.
    uint32_t colours[kPictureSize];
    const uint8_t* coloursFrom = nullptr;

    // The background keeps a picture of its own while the shared buffer holds
    // what this driver's foreground left there (or nothing yet): its fourth
    // bytes are then the foreground's, and a background line is converted
    // again only when its indices, the palette or the foreground line under
    // it changed. The shared buffer is left to the foreground.
    const bool bufferIsForegrounds =
        buffer.contentStamp == 0 || (buffer.contentStamp == foregroundStamp && buffer.data == foregroundData &&
                                     width == foregroundWidth && rows == foregroundRows);
    if (!foreground && bufferIsForegrounds &&
        backgroundPicture.Begin(width, rows, static_cast<size_t>(columns), words, sizeof words))
    {
        if (buffer.contentStamp == 0)
            backgroundPicture.Invalidate(); // a fresh buffer: the fourth bytes are new
        // Both lines of a source line are always made together, from the same
        // bytes, so the second is stale exactly when the first is.
        const uint8_t* staleFrom = nullptr;
        bool stale = false;
        for (int line = 0; line < lines; ++line)
        {
            const uint8_t* src = ShownRow(line, false);
            if (src != staleFrom)
            {
                stale = backgroundPicture.Stale(line, src);
                staleFrom = src;
            }
            if (!stale && backgroundUnder[line] == foregroundLineVersion[line])
                continue;
            const uint8_t* under = buffer.data + static_cast<size_t>(line) * width * 4;
            if (!stale)
            {
                // Only the foreground line under it changed: its colour bytes
                // are still those of its indices, take the new fourth bytes
                // of the pixels the foreground converted since.
                const int from = foregroundChangedFrom[line];
                const int to = foregroundChangedTo[line] < columns ? foregroundChangedTo[line] : columns;
                uint8_t* row = backgroundPicture.Row(line);
                mergeColours(row, under, reinterpret_cast<const uint32_t*>(row), from, to);
                backgroundUnder[line] = foregroundLineVersion[line];
                foregroundChangedFrom[line] = foregroundChangedTo[line] = 0;
                continue;
            }
            if (src != coloursFrom)
            {
                ExpandRowToWords(reinterpret_cast<uint8_t*>(colours), src, columns, words);
                coloursFrom = src;
            }
            mergeColours(backgroundPicture.Row(line), under, colours, 0, columns);
            backgroundPicture.Made(line, src);
            backgroundUnder[line] = foregroundLineVersion[line];
            foregroundChangedFrom[line] = foregroundChangedTo[line] = 0;
        }
        UploadTitleFrame(texture, width, rows, UploadFormat::RGBA, backgroundPicture.Pixels());
        return;
    }

    // A row whose indexed bytes and palette are those of the pass's last
    // upload is left as it is (or copied back when another pass wrote the
    // shared buffer since; the background's only when the row held the same
    // before, as it keeps the fourth bytes).
    if (uploadCache == nullptr)
        uploadCache = new (std::nothrow) UploadRowCache(2, kPictureSize, kPictureSize * 4, kPictureSize, sizeof words);
    const size_t rowBytes = static_cast<size_t>(columns) * 4;
    const bool cached = uploadCache != nullptr && uploadCache->Begin(buffer, foreground ? 1 : 0, width, rowBytes,
                                                                      static_cast<size_t>(columns), words, sizeof words);
    for (int line = 0; line < lines; ++line)
    {
        const uint8_t* src = ShownRow(line, foreground);
        uint8_t* out = buffer.data + static_cast<size_t>(line) * width * 4;
        if (cached && uploadCache->Reuse(line, out, src, !foreground))
            continue;
        if (foreground)
        {
            // The row still holds what the last upload made: convert only
            // the eight-pixel steps from the first to the last that changed.
            const uint8_t* kept = cached ? uploadCache->KeptSource(line) : nullptr;
            int from = 0, to = columns;
            if (kept != nullptr)
            {
                while (from + 8 <= columns && std::memcmp(kept + from, src + from, 8) == 0)
                    from += 8;
                while (to - 8 >= from && std::memcmp(kept + to - 8, src + to - 8, 8) == 0)
                    to -= 8;
            }
            ExpandRowToWords(out + 4 * from, src + from, to - from, words);
            ++foregroundLineVersion[line];
            if (foregroundChangedFrom[line] == foregroundChangedTo[line])
            {
                foregroundChangedFrom[line] = static_cast<uint16_t>(from);
                foregroundChangedTo[line] = static_cast<uint16_t>(to);
            }
            else
            {
                if (from < foregroundChangedFrom[line])
                    foregroundChangedFrom[line] = static_cast<uint16_t>(from);
                if (to > foregroundChangedTo[line])
                    foregroundChangedTo[line] = static_cast<uint16_t>(to);
            }
            if (kept != nullptr)
            {
                uploadCache->KeepPart(line, out, src, static_cast<size_t>(from), static_cast<size_t>(to),
                                      static_cast<size_t>(from) * 4, static_cast<size_t>(to) * 4);
                continue;
            }
        }
        else
        {
            if (src != coloursFrom)
            {
                ExpandRowToWords(reinterpret_cast<uint8_t*>(colours), src, columns, words);
                coloursFrom = src;
            }
            mergeColours(out, out, colours, 0, columns);
        }
        if (cached)
            uploadCache->Keep(line, out, src);
    }
    if (uploadCache != nullptr)
        uploadCache->End(buffer);
    else
        buffer.contentStamp = TitleUploadBuffer::NewContentStamp();
    if (foreground)
    {
        foregroundStamp = buffer.contentStamp;
        foregroundData = buffer.data;
        foregroundWidth = width;
        foregroundRows = rows;
    }
    UploadTitleFrame(texture, width, rows, UploadFormat::RGBA, buffer.data);
}

void HoopstrelDriver::RenderBackground(TitleUploadBuffer& buffer, uint32_t texture, int width, int height)
{
    if (indexed == nullptr || lineBuffers == nullptr)
        return;
    Upload(buffer, texture, width, height, false);
}

void HoopstrelDriver::RenderForeground(TitleUploadBuffer& buffer, uint32_t texture, int width, int height)
{
    if (indexed == nullptr || lineBuffers == nullptr)
        return;
    Upload(buffer, texture, width, height, true);
}
