/*
 * Emulates a Z80 driving game with tiles, sprites and a text layer on top. Each frame takes its
 * slice list from the ctc and runs the Z80; the port and memory writes made meanwhile update
 * lamps, scroll, palette, dirty cells and the list of played sounds. RenderTo later builds the
 * picture from the same memory block, so it shows the state the last frame left. That block exists
 * from a successful Initialize until Dispose, and the methods a host calls between frames test it
 * for null first.
 */
#include "Assets/Cabinets/Code/Z80Boards/RoadvaneDriver.h"

#include "Assets/Cabinets/Code/Drivers/ScoreDigits.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardDriver.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"
#include "Assets/Cabinets/Code/Z80Boards/Z80MemoryBlock.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

namespace
{
// The sound board's kind for each code 0-152: 3 plays once, 4 loops, 0 is
// reported as it is. Written as ranges (first, last) so the table reads like
// the sound board's own list.
struct KindRange { int first, last, kind; };
// No two ranges overlap, so their order has no effect on the result. Codes 34 and 47 are single
// loops among the play-once effects; the longer looping ranges are music.
constexpr KindRange kKindRanges[] = {
    {0, 2, 3}, {7, 7, 3}, {9, 9, 3}, {11, 13, 3}, {15, 15, 3}, {17, 19, 3}, {21, 21, 3}, {23, 23, 3},
    {25, 25, 3}, {27, 27, 3}, {29, 29, 3}, {31, 31, 3}, {36, 46, 3}, {48, 49, 3}, {51, 51, 3}, {53, 53, 3},
    {55, 55, 3}, {68, 69, 3}, {75, 75, 3}, {77, 77, 3}, {79, 79, 3}, {81, 81, 3},
    {34, 34, 4}, {47, 47, 4}, {95, 103, 4}, {111, 133, 4}, {141, 152, 4},
};
// One more than the highest code in the ranges. A range reaching past it would index outside the
// array during constant evaluation and fail to compile.
constexpr int kKindCodes = 153;

constexpr std::array<uint8_t, kKindCodes> BuildKindTable()
{
    // The braces zero the array, so a code that no range covers, such as 3 to 6, keeps kind 0.
    std::array<uint8_t, kKindCodes> table{};
    for (const KindRange& r : kKindRanges)
        for (int c = r.first; c <= r.last; ++c)
            table[c] = static_cast<uint8_t>(r.kind);
    return table;
}
constexpr std::array<uint8_t, kKindCodes> kKindTable = BuildKindTable();

// The board's RAM as the game expects to find it at power-on: all zero (its
// settings at their defaults) except the default high-score table: ten
// scores from 20000 down to 11000 in steps of 1000, highest first, each as 4
// BCD bytes, most significant first, each with its three initials.
constexpr char kDefaultInitials[RoadvaneDriver::kHighScoreRecords][4] = {
    "RJV", "TED", "AMY", "KIM", "LOU", "MAX", "NED", "OLA", "PAM", "SAM",
};

// Index 0 of the image stands for address kRam, which is why kRam is subtracted from each field's
// address.
constexpr std::array<uint8_t, RoadvaneDriver::kRamImageBytes> BuildRamImage()
{
    std::array<uint8_t, RoadvaneDriver::kRamImageBytes> image{};
    for (int i = 0; i < RoadvaneDriver::kHighScoreRecords; ++i)
    {
        // Record 1 has thousands = 19: byte 1 becomes 0x01 and byte 2 becomes 0x90, so the four
        // bytes 00 01 90 00 read as 00019000.
        const int thousands = 20 - i; // 20000 ... 11000: digits 00 0T T0 00
        const int offset = RoadvaneDriver::kScores - RoadvaneDriver::kRam + 4 * i;
        image[offset + 1] = static_cast<uint8_t>(thousands / 10);
        image[offset + 2] = static_cast<uint8_t>((thousands % 10) << 4);
        // Stops at three characters, leaving out the string's terminating zero, because the next
        // record's initials follow directly.
        for (int k = 0; k < 3; ++k)
            image[RoadvaneDriver::kInitials - RoadvaneDriver::kRam + 3 * i + k] =
                static_cast<uint8_t>(kDefaultInitials[i][k]);
    }
    return image;
}
constexpr std::array<uint8_t, RoadvaneDriver::kRamImageBytes> kRamImage = BuildRamImage();
}

int RoadvaneDriver::SoundKind(int code)
{
    if (code >= 0 && code < kKindCodes)
        return kKindTable[code];
    // The music run 141-152 loops; the two codes past it (153, 154) are music
    // too.
    return 4;
}

int RoadvaneDriver::Initialize()
{
    analogSelect = 0;
    lastPort4 = 0;
    // PortIn inverts this word, so 0 reads back as 0xFF: nothing pressed.
    inputWord = 0;
    previousInput = 0;
    std::memset(slotCode, 0, sizeof slotCode);
    std::memset(slotActive, 0, sizeof slotActive);
    pedal = kPedalMin;
    wheel = kWheelCentre;
    // A repeated Initialize without Dispose releases the earlier buffers.
    Dispose();
    if (!Init(kWritableBoundary))
        return 0;
    // The RAM image can be copied in only after Init has succeeded, since the memory pointer may
    // be null before that.
    ctc.Clear();
    std::memcpy(memory + kRam, kRamImage.data(), kRamImageBytes);
    return video.Initialize(0) ? 1 : 0;
}

void RoadvaneDriver::Dispose()
{
    video.Dispose();
    // The class name is needed here: a plain Dispose() would call this same method again without
    // end.
    Z80Core::Dispose();
}

void RoadvaneDriver::RunForOneFrame()
{
    if (memory == nullptr)
        return;
    // The list is rebuilt each frame because the game can reprogram the ctc through ports
    // 0xF0-0xF3.
    RunList list;
    ctc.BuildRunList(list.words);
    // Cleared before the Z80 runs, so the list holds one frame's sounds and must be read before
    // the next frame. AddCoin, PressStart and SkipStartup run frames too, and so also clear it.
    playedSounds.Clear();
    Z80Execute(list);
}

void RoadvaneDriver::UpdateControls(int, uint32_t bits)
{
    // Bit 4 is a gear button that toggles on the press, not while held. The inputs 0x10, 0x10, 0,
    // 0x10 flip the gear on the first and last call.
    if ((bits & 0x10) && !(previousInput & 0x10))
        gear ^= 1;
    // Keeps the raw bits, not inputWord, where bit 4 holds the gear; comparing against that would
    // mistake high gear for a held button.
    previousInput = bits;
    inputWord = (bits & ~0x10u) | (gear ? 0x10u : 0u);
}

uint8_t RoadvaneDriver::PortIn(uint8_t port)
{
    switch (port)
    {
    case 0: return static_cast<uint8_t>(~inputWord);
    case 1: return static_cast<uint8_t>(~(inputWord >> 8));
    // Pedal and wheel share this port; bit 7 of the last write to port 4 chooses between them.
    case 2: return static_cast<uint8_t>(analogSelect ? wheel : pedal);
    case 3: return 0xFD;
    case 7:
    {
        // Reading takes the value: a second read gives 0 until another mailbox port is written.
        // Ports 28-31 can be read repeatedly.
        const uint8_t v = lastMailbox;
        lastMailbox = 0;
        return v;
    }
    case 28: case 29: case 30: case 31: return mailbox[port - 28];
    default: return 0xFF;
    }
}

void RoadvaneDriver::PortOut(uint8_t port, uint8_t value)
{
    if (port >= 0xF0 && port <= 0xF3)
        ctc.Write(port - 0xF0, value);
    else if (port >= 0x84 && port <= 0x86)
        video.WriteScroll(port - 0x84, value);
    else if (port == 4)
        WritePort4(value);
    else if (port >= 28 && port <= 31)
    {
        // All four mailboxes also feed lastMailbox, so port 7 sees just the latest write. Ports
        // 29-31 pass on sources 0-2, and port 28 makes no sound.
        mailbox[port - 28] = value;
        lastMailbox = value;
        if (port != 28)
            SoundCommand(port - 29, value);
    }
}

// One byte carries several signals: bit 7 selects the analog input, bit 5 latches a lamp and bit 4
// strobes a sound. The low four bits are data for both latches. Writing 0x29 and then 0x09 drops
// bit 5 and turns lamp 1 on, since bit 3 is set.
void RoadvaneDriver::WritePort4(uint8_t v)
{
    analogSelect = v >> 7;
    const uint8_t changed = static_cast<uint8_t>(v ^ lastPort4);
    // Lamps latch on a falling edge of bit 5; only lamps 0-4 exist.
    if ((changed & 0x20) && !(v & 0x20) && (v & 7) < kLamps)
        lamps[v & 7] = (v >> 3) & 1;
    // A sound is taken on the rising edge of bit 4, so repeating the same byte does not trigger it
    // again.
    if ((changed & 0x10) && (v & 0x10))
        SoundCommand(-1, v & 15);
    lastPort4 = v;
}

// A slot code of 0 means an empty slot, so callers must pass a nonzero code; those here pass 6 or
// more.
void RoadvaneDriver::Play(int slot, int code)
{
    slotCode[slot] = static_cast<uint8_t>(code);
    slotActive[slot] = 1;
    playedSounds.Add(SoundKind(code), code);
}

void RoadvaneDriver::Stop(int slot)
{
    if (slotCode[slot] != 0)
    {
        // Kind 10 reports that the code stops. An empty slot reports nothing, so stopping twice
        // adds one entry.
        playedSounds.Add(10, slotCode[slot]);
        slotActive[slot] = 0;
    }
    slotCode[slot] = 0;
}

// Picks the tune from three bytes of game RAM. With 5 at 0xF082 and 0x10 at 0xF083 the result is
// 95 + 5 = 100, or 129 when 0xF015 is nonzero. The largest result is 95 + 30 + 29 = 154.
int RoadvaneDriver::MusicCode() const
{
    int a = memory[0xF082];
    if (memory[0xF083] != 0x10)
        a = (a + 11) & 0xFF;
    if (a == 0 || a > 30)
        return 95;
    int m = 95 + a;
    // Folding has to come before the 29 is added: 111 becomes 104 and then 133, a looping code,
    // while 111 + 29 = 140 has kind 0.
    if (m >= 105 && m <= 112)
        m = 104;
    if (memory[0xF015] != 0)
        m += 29;
    return m;
}

void RoadvaneDriver::SoundCommand(int source, int v)
{
    // A negative source is port 4, with its own small code set: 0-2 play, 3 stops code 3, and 4-15
    // do nothing.
    if (source < 0)
    {
        if (v == 3)
        {
            playedSounds.Add(10, 3);
            slotActive[0] = 0;
        }
        else if (v <= 2)
            playedSounds.Add(SoundKind(v), v);
        return;
    }
    if (v < 6)
        return;
    switch (v)
    {
    case 20: Stop(1); Stop(2); Stop(3); return;
    case 35: Stop(1); return;
    case 67: case 74: Stop(3); return;
    case 76: Stop(2); return;
    case 34: Play(1, v); return;
    case 47: Play(2, v); return;
    // These two are caught here because the test for 128 and above would otherwise start music.
    case 170: case 255: return;
    default: break;
    }
    if (v >= 128)
    {
        // The command value does not choose the tune; the game's RAM does. If that tune already
        // holds slot 3 it plays on without a restart.
        const int m = MusicCode();
        if (m == slotCode[3])
            return;
        if (slotCode[3] != 0)
        {
            // The stop of the old tune is listed before the start of the new one. Play then
            // overwrites the slot code.
            playedSounds.Add(10, slotCode[3]);
            slotActive[3] = 0;
        }
        Play(3, m);
        return;
    }
    Play(4, v);
}

void RoadvaneDriver::MemoryWrite(uint16_t address, uint8_t value)
{
    if (address >= kPaletteRam)
    {
        // A colour has nine bits: eight from the value and the ninth from address bit 0, so a
        // single write sets the whole entry. Value 0x07 at an odd address gives 0x107, which
        // splits into 4, 7 and 0 for the first, second and third components.
        const int colour = value | ((address & 1) << 8);
        video.SetPaletteEntry((address >> 1) & 63, ExpandColour3((colour >> 6) & 7), ExpandColour3(colour & 7),
                              ExpandColour3((colour >> 3) & 7));
    }
    else if (address >= kTileRam && address < kAlphaRam)
        video.MarkDirty(address & 0x7FF);
}

int RoadvaneDriver::InitAlpha(const uint8_t* data, int length)
{
    // The length must match exactly, and the cache must already exist, so Initialize has to come
    // before this call.
    if (data == nullptr || length != kAlphaBytes || video.alphaCache == nullptr)
        return 0;
    video.DecodeAlpha(data, kAlphaBytes);
    return 1;
}

int RoadvaneDriver::InitTiles(const uint8_t* data, int length)
{
    if (video.LoadTiles(data, length, kTileBytes) == 0)
        return 0;
    // Cells already painted from the earlier image are painted again.
    for (int cell = 0; cell < RoadvaneVideo::kCells; ++cell)
        video.MarkDirty(cell);
    return 1;
}

int RoadvaneDriver::InitSprites(const uint8_t* data, int length)
{
    return video.LoadSprites(data, length, kSpriteBytes);
}

int RoadvaneDriver::InitProgram(const uint8_t* data, int length)
{
    return LoadZ80Program(memory, data, length, kProgramBytes);
}

void RoadvaneDriver::SkipStartup()
{
    if (memory == nullptr)
        return;
    for (int i = 0; i < 30; ++i)
        RunForOneFrame();
    // Blank the power-on test texts so attract mode starts at once.
    std::memset(memory + 0x006B, 0x20, 34);
    // This fill covers 0x981F-0x9858, which includes the two bytes zeroed next, so it has to run
    // before them.
    std::memset(memory + 0x981F, 0x20, 58);
    memory[0x9830] = 0;
    memory[0x9845] = 0;
}

void RoadvaneDriver::UpdatePedal(bool pressed)
{
    // Moves one step per call, so the pedal's speed depends on how often the host calls this.
    pedal += pressed ? 10 : -10;
    if (pedal < kPedalMin)
        pedal = kPedalMin;
    if (pedal > kPedalMax)
        pedal = kPedalMax;
}

void RoadvaneDriver::UpdateWheel(float value)
{
    // -1 to 1 spans the wheel; the position is truncated towards zero and
    // clamped. A value that is not a number leaves the wheel centred.
    const double w = static_cast<double>(value) * 70.0 + kWheelCentre;
    // Not-a-number fails both comparisons below and would reach the integer conversion, which is
    // undefined for it. The limits are also tested before converting, so infinities end at a stop.
    if (std::isnan(w))
        wheel = kWheelCentre;
    else if (w <= kWheelMin)
        wheel = kWheelMin;
    else if (w >= kWheelMax)
        wheel = kWheelMax;
    else
        wheel = static_cast<int32_t>(std::trunc(w));
}

void RoadvaneDriver::GetLampState(int32_t* out) const
{
    if (out == nullptr)
        return;
    for (int i = 0; i < kLamps; ++i)
        out[i] = lamps[i];
}

void RoadvaneDriver::AddCoin(int slot)
{
    // Replaces all inputs for the frame, and the coin bit stays set until the next UpdateControls.
    UpdateControls(slot, 1);
    RunForOneFrame();
}

void RoadvaneDriver::PressStart(int player)
{
    // Bit 10 appears as bit 2 of port 1, which then reads 0xFB.
    UpdateControls(player, 0x400);
    RunForOneFrame();
}

void RoadvaneDriver::GetHighScoreTable(uint8_t* table) const
{
    if (table == nullptr || memory == nullptr)
        return;
    for (int i = 0; i < kHighScoreRecords; ++i)
    {
        // A record is 7 bytes: the score as a little-endian 32-bit number, then three initials.
        // The default first record is 20 4E 00 00 (20000) followed by RJV.
        uint8_t* out = table + 7 * i;
        WriteLittleEndian32(out, DecodeBcd(memory + kScores + 4 * i, 4));
        std::memcpy(out + 4, memory + kInitials + 3 * i, 3);
    }
}

void RoadvaneDriver::SetHighScoreTable(const uint8_t* table)
{
    if (table == nullptr || memory == nullptr)
        return;
    for (int i = 0; i < kHighScoreRecords; ++i)
    {
        const uint8_t* in = table + 7 * i;
        const uint32_t score = ReadLittleEndian32(in);
        // The board keeps eight digits.
        EncodeBcd(score, memory + kScores + 4 * i, 4);
        std::memcpy(memory + kInitials + 3 * i, in + 4, 3);
        if (i == 0)
        {
            // The top score is also shown from five unpacked digits.
            uint32_t rest = score;
            // Fills from the last digit back: 20000 is stored as 2, 0, 0, 0, 0. A larger score
            // keeps its lowest five digits, so 123456 shows 23456.
            for (int d = 4; d >= 0; --d)
            {
                memory[kTopScoreDigits + d] = static_cast<uint8_t>(rest % 10);
                rest /= 10;
            }
        }
    }
}

void RoadvaneDriver::ReadMemBlock(uint8_t* destination, int address, int length) const
{
    ReadZ80MemoryBlock(memory, destination, address, length);
}

void RoadvaneDriver::RenderTo(TitleUploadBuffer& buffer, uint32_t texture, int width, int height)
{
    if (memory == nullptr || video.Frame() == nullptr || buffer.data == nullptr)
        return;
    uint8_t palette[68][3];
    for (int i = 0; i < 68; ++i)
        video.GetPaletteEntry(i, &palette[i][0], &palette[i][1], &palette[i][2]);
    // Every index as one word whose low three bytes (memory order) are its
    // RGB; indices beyond the 68 colours show colour 0.
    uint32_t words[256];
    for (int i = 0; i < 256; ++i)
    {
        const uint8_t* rgb = palette[i < 68 ? i : 0];
        words[i] = rgb[0] | (rgb[1] << 8) | (static_cast<uint32_t>(rgb[2]) << 16);
    }
    // The text layer must be drawn second, since it goes over the tiles and sprites in the same
    // frame.
    video.Render(memory + kTileRam, memory + kSpriteList);
    video.DrawAlphaLayer(memory + kAlphaRam);

    const int rows = buffer.RowsThatFit(width, height);
    if (rows < 1)
        return;
    const int columns = width < kPictureSize ? width : kPictureSize;
    const uint8_t* frame = video.Frame();
    // Allocated on first use. A failure is remembered so it is not retried each frame, and rows
    // are then converted through words instead.
    if (!pairTable && !pairTableFailed)
    {
        pairTable.reset(new (std::nothrow) RgbPairTable<256>());
        pairTableFailed = pairTable == nullptr;
    }
    if (pairTable)
    {
        uint8_t colours[256][3];
        for (int i = 0; i < 256; ++i)
            std::memcpy(colours[i], palette[i < 68 ? i : 0], 3);
        pairTable->Update(colours);
    }
    // Output row 479 - i shows frame row i.
    for (int i = 0; i < kPictureSize; ++i)
    {
        const int outRow = kPictureSize - 1 - i;
        // With 400 rows available, frame rows 0-79 map to output rows 479-400 and are skipped, so
        // a short texture loses the top of the picture.
        if (outRow >= rows)
            continue;
        const uint8_t* src = frame + i * TileBoardVideo::kFrameSize + kPictureLeft;
        // The stride is the texture width, not the picture width, so any pixels to the right of
        // the picture keep what the buffer held.
        uint8_t* out = buffer.data + static_cast<size_t>(outRow) * width * 3;
        if (pairTable)
            pairTable->ConvertByteRow(out, src, columns);
        else
            ConvertRowByWords(out, src, columns, words);
    }
    UploadTitleFrame(texture, width, rows, UploadFormat::RGB, buffer.data);
}
