#include "Assets/Cabinets/Code/Z80Boards/MazewickDriver.h"

#include "Assets/Cabinets/Code/Z80Boards/MazewickTables.h"
#include "Assets/Cabinets/Code/Drivers/RgbPairTable.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"
#include "Assets/Cabinets/Code/Z80Boards/Z80MemoryBlock.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <new>

namespace
{
// Input line -> (input byte 0-3 for ports 16-19, bit); a bit of 0 is a line
// with no input.
struct InputLine { int8_t byte; uint8_t bit; };
constexpr InputLine kInputLines[18] = {
    {2, 0x04}, {2, 0x08}, {2, 0x01}, {2, 0x02}, {2, 0x20}, // 0-4: player 0 (port 18)
    {1, 0x04}, {1, 0x08}, {1, 0x01}, {1, 0x02}, {1, 0x20}, // 5-9: player 1 (port 17)
    {0, 0x01}, {0, 0x20}, {0, 0x20}, {0, 0x40}, {0, 0x08}, // 10-14: coins and panel (port 16)
    {0, 0x00},                                             // 15: none
    {0, 0x20}, {0, 0x40},                                  // 16, 17: start 1 and 2
};

constexpr int kGeneratorClock = 1789772;

// The four 2-bit pixels of a byte in reverse order.
uint8_t FlipPixels(uint8_t b)
{
    return static_cast<uint8_t>(((b & 0x03) << 6) | ((b & 0x0C) << 2) | ((b & 0x30) >> 2) | ((b & 0xC0) >> 6));
}
}

RunList& MazewickDriver::FrameList()
{
    static RunList list{14914, 0xCA, 29829, 0xCA, 0};
    return list;
}

int MazewickDriver::Initialize()
{
    // A repeated Initialize without Dispose releases the earlier buffers.
    Dispose();
    if (!Init(kWritableBoundary))
        return 0;
    lineBuffer = new (std::nothrow) uint8_t[static_cast<size_t>(kLineRows) * kLineBytes]();
    rowTable = new (std::nothrow) uint8_t*[kLineRows];
    if (lineBuffer == nullptr || rowTable == nullptr)
    {
        Dispose();
        return 0;
    }
    for (int r = 0; r < kLineRows; ++r)
        rowTable[r] = lineBuffer + static_cast<size_t>(r) * kLineBytes;
    for (int i = 0; i < 256; ++i)
    {
        const uint32_t c = MazewickTables::Colour(i);
        colourTable[i][0] = static_cast<uint8_t>(c >> 16);
        colourTable[i][1] = static_cast<uint8_t>(c >> 8);
        colourTable[i][2] = static_cast<uint8_t>(c);
    }
    std::memset(palette, 0, sizeof palette);
    splitColumn = 0;
    lineCount = 0;
    for (ColourRange& r : ranges)
        r = ColourRange{};
    port15 = previousPort15 = port14 = 0;
    for (SoundGenerator& g : generators)
        g = SoundGenerator{};
    collision = 0;
    expandColours = nibbleToggle = shiftCarry = magicMode = 0;
    moverSource = moverDestination = 0;
    moverStep = moverFlags = moverWidth = moverHeight = 0;
    randomState = kRandomSeed;
    playedSounds.Clear();
    return 1;
}

void MazewickDriver::Dispose()
{
    delete[] lineBuffer;
    lineBuffer = nullptr;
    delete[] rowTable;
    rowTable = nullptr;
    Z80Core::Dispose();
}

void MazewickDriver::RunForOneFrame()
{
    if (memory == nullptr || lineBuffer == nullptr)
        return;
    playedSounds.Clear();
    DrawVideoLines();
    Z80Execute(FrameList());
}

int MazewickDriver::InitializeRom(const uint8_t* data, int length)
{
    if (data == nullptr || length < kRomBytes || memory == nullptr)
        return 0;
    std::memcpy(memory, data + 8, 0x4000);
    std::memcpy(memory + 0x8000, data + 0x4010, 0x3000);
    return 1;
}

int MazewickDriver::InitializeCPU()
{
    if (memory == nullptr)
        return 0;
    inputs[0] = 0xFF;
    inputs[1] = inputs[2] = inputs[3] = 0xEF;
    writeIndex = 7;
    Reset();
    Z80Execute(FrameList());
    std::memset(memory + 0xD304, 0, 20);
    return 1;
}

void MazewickDriver::SkipStartup()
{
    if (memory == nullptr)
        return;
    // Skips the power-on checks of the program.
    std::memset(memory + 0x32DA, 0x40, 20);
    std::memset(memory + 0x3323, 0x40, 19);
}

void MazewickDriver::SetInputLine(int line, bool pressed)
{
    if (line < 0 || line >= static_cast<int>(sizeof kInputLines / sizeof kInputLines[0]))
        return;
    const InputLine& l = kInputLines[line];
    if (l.bit == 0)
        return;
    if (pressed)
        inputs[l.byte] = static_cast<uint8_t>(inputs[l.byte] & ~l.bit);
    else
        inputs[l.byte] = static_cast<uint8_t>(inputs[l.byte] | l.bit);
    // The start lines also tell the game how many players start.
    if (pressed && (line == 16 || line == 17) && memory != nullptr)
        memory[kStartLine] = static_cast<uint8_t>(line - 15);
}

void MazewickDriver::UpdateControls(int player, uint32_t bits)
{
    const int b = player == 1 ? 5 : 0;
    SetInputLine(b, bits & 0x20);
    SetInputLine(b + 1, bits & 0x40);
    SetInputLine(b | 2, bits & 0x08);
    SetInputLine(b + 3, bits & 0x10);
    SetInputLine(b + 4, bits & 0x04);
    SetInputLine(b | 16, bits & 0x01);
    SetInputLine(b + 17, bits & 0x02);
}

void MazewickDriver::AddCoin(int slot)
{
    if (slot == 0 || slot == 1)
        SetInputLine(10 + slot, true);
}

void MazewickDriver::PressStart(int player)
{
    if (player == 0 || player == 1)
        SetInputLine(16 + player, true);
}

namespace
{
// xorshift32: the same numbers on every run from the same seed; the top
// three bits of each step.
inline int NextRandom8(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<int>(state >> 29);
}
} // namespace

int MazewickDriver::Random8()
{
    return NextRandom8(randomState);
}

void MazewickDriver::MarkColourRange(int a)
{
    if (a < 4 || a > 11)
        return;
    ColourRange& r = ranges[a / 2 - 2];
    if ((a & 1) == 0)
    {
        r.active = 1;
        r.first = previousPort15;
    }
    else
    {
        r.active = 0;
        r.last = previousPort15;
    }
}

uint8_t MazewickDriver::PortIn(uint8_t port)
{
    switch (port)
    {
    case 8:
    {
        const uint8_t v = collision;
        collision = 0;
        return v;
    }
    case 16: case 17: case 18: return inputs[port - 16];
    case 19:
        // The speech routine reads here with its phrase number in E.
        if (HL == 0x9476)
            playedSounds.Add(3, 50 + E / 2);
        return inputs[3];
    case 21:
        MarkColourRange(A);
        return 0;
    default: return 0;
    }
}

void MazewickDriver::WriteGenerator(SoundGenerator& g, int reg, uint8_t value)
{
    switch (reg)
    {
    case 0: g.base = kGeneratorClock / (value + 1); break;
    case 1: case 2: case 3: g.tonePeriod[reg - 1] = g.base / (2 * value + 2); break;
    case 4:
        g.noise = value & 0x3F;
        g.noiseMode = value >> 6;
        break;
    case 5: case 6:
        g.volume[(reg - 5) * 2] = value >> 4;
        g.volume[(reg - 5) * 2 + 1] = value & 15;
        break;
    case 7: g.enable = value; break;
    case 8:
    {
        // The register the write index selects, then the index counts down.
        const int target = writeIndex;
        writeIndex = static_cast<uint8_t>((writeIndex + 7) & 7);
        WriteGenerator(g, target, value);
        break;
    }
    default: break;
    }
}

void MazewickDriver::PortOut(uint8_t port, uint8_t value)
{
    if (port <= 7)
    {
        palette[port] = value;
        return;
    }
    if (port >= 16 && port <= 24)
    {
        WriteGenerator(generators[0], port - 16, value);
        return;
    }
    if (port >= 80 && port <= 88)
    {
        WriteGenerator(generators[1], port - 80, value);
        return;
    }
    switch (port)
    {
    case 9: splitColumn = static_cast<uint8_t>((value << 1) & 0x7E); break;
    case 10: lineCount = value; break;
    case 11:
        palette[writeIndex] = value;
        writeIndex = static_cast<uint8_t>((writeIndex + 7) & 7);
        break;
    case 12:
        magicMode = value;
        nibbleToggle = 0;
        shiftCarry = 0;
        break;
    case 13:
    {
        RunList& list = FrameList();
        const int32_t vector = value | (I << 8);
        for (int i = 0; i + 1 < RunList::kCapacity && list.words[i] != 0; i += 2)
            list.words[i + 1] = vector;
        break;
    }
    case 14: port14 = value; break;
    case 15:
        previousPort15 = port15;
        port15 = value;
        break;
    case 25: expandColours = value; break;
    case 120: moverSource = value; break;
    case 121: moverSource = static_cast<uint16_t>(moverSource + (value << 8)); break;
    case 122: moverFlags = value; break;
    case 123: moverStep = value; break;
    case 124: moverDestination = static_cast<uint16_t>(moverStep + (value << 8)); break;
    case 125: moverWidth = value; break;
    case 126:
        moverHeight = value;
        RunBlockMover();
        break;
    default: break;
    }
}

void MazewickDriver::MagicWrite(uint16_t address, uint8_t v)
{
    uint8_t* target = memory + kVideoRam + (address & 0x3FFF);
    const uint8_t old = *target;
    uint8_t b = v;
    if (magicMode & 0x08)
    {
        // Two colours from four bits: the high nibble first, then the low.
        if (nibbleToggle)
            b = static_cast<uint8_t>(b << 4);
        nibbleToggle ^= 1;
        const uint8_t on = (expandColours >> 2) & 3;
        const uint8_t off = expandColours & 3;
        uint8_t out = 0;
        for (int i = 0; i < 4; ++i)
            out = static_cast<uint8_t>(out | (((b & (0x80 >> i)) ? on : off) << (6 - 2 * i)));
        b = out;
    }
    const int shift = magicMode & 3;
    if (shift != 0)
    {
        const uint8_t pushed = static_cast<uint8_t>(b << (8 - 2 * shift));
        b = static_cast<uint8_t>((b >> (2 * shift)) | shiftCarry);
        shiftCarry = pushed;
    }
    if (magicMode & 0x40)
        b = FlipPixels(b);
    if (magicMode & 0x30)
    {
        for (int p = 0; p < 4; ++p) // p = 0 is the rightmost pixel
        {
            const bool hit = ((b >> (2 * p)) & 3) != 0 && ((old >> (2 * p)) & 3) != 0;
            if (hit)
                collision = static_cast<uint8_t>(collision | (0x88 >> p));
            else
                collision = static_cast<uint8_t>(collision & ~(0x80 >> p));
        }
    }
    if (magicMode & 0x10)
        b |= old;
    if (magicMode & 0x20)
        b ^= old;
    *target = b;
}

void MazewickDriver::RunBlockMover()
{
    const int rows = moverHeight + 1;
    const bool forward = (moverFlags & 0x20) != 0;
    const bool advance = (moverFlags & 0x04) != 0;
    const bool halfRate = (moverFlags & 0x02) != 0;
    for (int row = 0; row < rows; ++row)
    {
        for (int step = 0; step < moverWidth; ++step)
        {
            if (moverFlags & 0x01)
                WriteByte(moverSource, memory[moverDestination]);
            else
                WriteByte(moverDestination, memory[moverSource]);
            moverDestination = static_cast<uint16_t>(moverDestination + (forward ? 1 : -1));
            if (advance && (!halfRate || (step & 1)))
                ++moverSource;
        }
        if ((moverWidth & 1) == 0)
            WriteByte(moverDestination, 0);
        else
        {
            if (halfRate)
            {
                WriteByte(moverDestination, memory[moverSource]);
                if (advance)
                    ++moverSource;
            }
            if (moverFlags & 0x08)
                WriteByte(moverDestination, 0);
        }
        if ((moverFlags & 0x0A) == 0)
            ++moverSource;
        moverDestination = static_cast<uint16_t>(moverDestination + static_cast<int8_t>(moverStep));
    }
}

void MazewickDriver::ReportSoundRequests()
{
    // Every requested sound is restarted: stopped, then played.
    for (int i = 0; i < 32; ++i)
        if (memory[kSoundRequests + i / 8] & (1 << (i % 8)))
        {
            playedSounds.Add(10, i);
            playedSounds.Add(3, i);
        }
}

void MazewickDriver::MemoryWrite(uint16_t address, uint8_t value)
{
    if (address < kVideoRam)
    {
        MagicWrite(address, value);
        return;
    }
    memory[address] = value;
    if (address >= kSoundRequests && address < kSoundRequests + 4)
        ReportSoundRequests();
}

void MazewickDriver::DrawVideoLines()
{
    const int count = lineCount < kLineRows ? lineCount : kLineRows;
    // For lines no colour range covers: each video byte's four indices in
    // either set, with colour 0 as an unlit pixel shows it.
    uint8_t quads[2][256][4];
    for (int half = 0; half < 2; ++half)
    {
        const uint8_t* set = half ? palette + 4 : palette;
        const uint8_t unlit = ranges[0].active ? 0 : set[0];
        for (int b = 0; b < 256; ++b)
            for (int p = 0; p < 4; ++p)
            {
                const int c = (b >> (6 - 2 * p)) & 3;
                quads[half][b][p] = c == 0 ? unlit : set[c];
            }
    }
    for (int y = 0; y < count; ++y)
    {
        const uint8_t* video = memory + kVideoRam + kVideoBytesPerLine * y;
        uint8_t* out = rowTable[y] + kFirstShownByte;
        const uint8_t* stars = MazewickTables::StarRow(y);
        const auto starAt = [stars](int column) {
            return stars != nullptr && column < MazewickTables::kStarColumns && ((stars[column / 8] >> (column % 8)) & 1);
        };
        bool covered = false;
        for (const ColourRange& r : ranges)
            covered = covered || (r.first < y && y < r.last);
        if (!covered)
        {
            // No random colours on this line: table lookups, and a star only
            // changes an unlit pixel where unlit is not colour 0's own index.
            for (int x = 0; x < kVideoBytesPerLine; ++x)
            {
                const int half = x < splitColumn ? 1 : 0;
                const uint8_t b = video[x];
                std::memcpy(out + 4 * x, quads[half][b], 4);
                if (stars == nullptr || !ranges[0].active)
                    continue;
                for (int p = 0; p < 4; ++p)
                    if (((b >> (6 - 2 * p)) & 3) == 0 && starAt(4 * x + p))
                        out[4 * x + p] = (half ? palette + 4 : palette)[0];
            }
            continue;
        }
        // Left to right, so the random colours come in the generator's order.
        static_assert(kVideoBytesPerLine * 4 <= MazewickTables::kStarColumns, "every column has a star bit");
        bool randomColour[4];
        for (int c = 0; c < 4; ++c)
            randomColour[c] = ranges[c].first < y && y < ranges[c].last;
        const bool unlitBlack = ranges[0].active != 0;
        uint32_t state = randomState;
        for (int x = 0; x < kVideoBytesPerLine; ++x)
        {
            const uint8_t* set = x < splitColumn ? palette + 4 : palette;
            const uint8_t b = video[x];
            const int starBits = stars != nullptr ? (stars[x >> 1] >> ((x & 1) * 4)) & 15 : 0;
            if ((b | starBits) == 0)
            {
                std::memset(out + 4 * x, unlitBlack ? 0 : set[0], 4);
                continue;
            }
            for (int p = 0; p < 4; ++p)
            {
                const int c = (b >> (6 - 2 * p)) & 3;
                uint8_t index;
                if (c == 0 && ((starBits >> p) & 1) == 0)
                    index = unlitBlack ? 0 : set[0];
                else if (randomColour[c])
                {
                    // Random8's generator on a local copy of its state.
                    index = static_cast<uint8_t>((set[c] & 0xF8) + NextRandom8(state));
                }
                else
                    index = set[c];
                out[4 * x + p] = index;
            }
        }
        randomState = state;
    }
    for (ColourRange& r : ranges)
    {
        if (r.active)
        {
            r.first = 0;
            r.last = lineCount;
        }
        else
            r.first = lineCount;
    }
}

void MazewickDriver::ReadMemBlock(uint8_t* destination, int address, int length) const
{
    ReadZ80MemoryBlock(memory, destination, address, length);
}

void MazewickDriver::WriteMemBlock(const uint8_t* source, int address, int length)
{
    WriteZ80MemoryBlock(memory, source, address, length);
}

void MazewickDriver::RenderTo(TitleUploadBuffer& buffer, uint32_t texture, int width, int height)
{
    if (lineBuffer == nullptr || buffer.data == nullptr)
        return;
    const int rows = buffer.RowsThatFit(width, height);
    if (rows < 1)
        return;
    const int convertRows = rows < kPictureSize ? rows : kPictureSize;
    const int columns = width < kPictureSize ? width : kPictureSize;
    // Each colour as a word whose first three bytes in memory are R, G, B.
    static_assert(std::endian::native == std::endian::little, "a word's low byte comes first in memory");
    uint32_t words[256];
    for (int i = 0; i < 256; ++i)
        words[i] = colourTable[i][0] | (colourTable[i][1] << 8) | (static_cast<uint32_t>(colourTable[i][2]) << 16);
    for (int r = 0; r < convertRows; ++r)
    {
        const uint8_t* src = rowTable[r] + kFirstShownByte;
        uint8_t* out = buffer.data + static_cast<size_t>(r) * width * 3;
        ConvertRowByWords(out, src, columns, words);
    }
    UploadTitleFrame(texture, width, rows, UploadFormat::RGB, buffer.data);
}
