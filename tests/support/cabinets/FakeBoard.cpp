/*
 * Each entry point a cabinet would call appends a line to one shared log, while file-level state
 * keeps the frame count, score block and program image between calls. Running a frame only
 * advances the count, and both the rendered picture and the reported sound command are computed
 * from it, so a test can predict them. The helpers after Fake_Render read or set this state
 * without logging.
 */
#include "tests/support/cabinets/FakeBoard.h"

#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string s_Log;
int s_InitializeResult = 1;
bool s_Initialized = false;
int s_Frames = 0;
uint8_t s_HighScores[kFakeHighScoreBytes] = {};
std::vector<uint8_t> s_Program;

void Note(const std::string& line)
{
    s_Log += line;
    s_Log += '\n';
}
} // namespace

void FakePicture(int frame, uint8_t* rgb)
{
    for (int y = 0; y < kFakePictureHeight; ++y)
        for (int x = 0; x < kFakePictureWidth; ++x)
        {
            uint8_t* p = rgb + 3 * (y * kFakePictureWidth + x);
            // The cast wraps modulo 256: at x = 63 in frame 10, 252 + 10 = 262 is stored as 6.
            p[0] = static_cast<uint8_t>(x * 4 + frame);
            p[1] = static_cast<uint8_t>(y * 5);
            // The frame count in binary along the top row, one 4-pixel cell a bit.
            p[2] = y < 4 ? static_cast<uint8_t>(((frame >> (x / 4)) & 1) ? 255 : 0) : static_cast<uint8_t>(frame * 3);
        }
}

int Fake_Initialize(int width, int height)
{
    Note("Initialize " + std::to_string(width) + " " + std::to_string(height));
    s_Initialized = s_InitializeResult != 0;
    // The count restarts even when the scripted result is 0; log, scores and program image are
    // kept.
    s_Frames = 0;
    return s_InitializeResult;
}

int Fake_Dispose()
{
    Note("Dispose");
    s_Initialized = false;
    return 1;
}

int Fake_InitProgram(const uint8_t* data, int length)
{
    if (data == nullptr || length < 1 || length > 4096)
    {
        Note("InitProgram refused " + std::to_string(length));
        return 0;
    }
    // A refused call has returned by now, so it leaves the earlier image in place.
    s_Program.assign(data, data + length);
    Note("InitProgram " + std::to_string(length));
    return 1;
}

void Fake_RunForOneFrame()
{
    ++s_Frames;
    Note("RunForOneFrame");
}

void Fake_UpdateControls(int port, int value)
{
    Note("UpdateControls " + std::to_string(port) + " " + std::to_string(value));
}

void Fake_AddCoin(int slot)
{
    Note("AddCoin " + std::to_string(slot));
}

void Fake_PressStart(int player)
{
    Note("PressStart " + std::to_string(player));
}

void Fake_GetHighScoreTable(uint8_t* table)
{
    Note("GetHighScoreTable");
    if (table != nullptr)
        std::memcpy(table, s_HighScores, sizeof s_HighScores);
}

void Fake_SetHighScoreTable(const uint8_t* table)
{
    Note("SetHighScoreTable");
    if (table != nullptr)
        std::memcpy(s_HighScores, table, sizeof s_HighScores);
}

int32_t FakeSoundWord(int frame)
{
    switch (frame)
    {
    case 30: return (3 << 16) | kFakeOneShotId;
    case 45: return (4 << 16) | kFakeLoopId;
    case 120: return (10 << 16) | kFakeLoopStopId;
    default: return -1;
    }
}

void Fake_GetPlayedSounds(int32_t* destination, int maximum)
{
    Note("GetPlayedSounds " + std::to_string(maximum));
    // The word depends on the frame count alone, so asking twice within a frame repeats it. After
    // frame 30 entry 0 is 3 * 65536 + 100 = 196708.
    for (int i = 0; destination != nullptr && i < maximum; ++i)
        destination[i] = i == 0 ? FakeSoundWord(s_Frames) : -1;
}

void Fake_Render(int texture, int width, int height)
{
    Note("Render");
    if (width < 1 || height < 1)
        return;
    std::vector<uint8_t> picture(3 * kFakePictureWidth * kFakePictureHeight);
    FakePicture(s_Frames, picture.data());
    // Only the overlap of picture and texture is written.
    const int w = width < kFakePictureWidth ? width : kFakePictureWidth;
    const int h = height < kFakePictureHeight ? height : kFakePictureHeight;
    // The upload is given no row stride, so rows are packed tightly: a 32-pixel-wide texture takes
    // 96 bytes from each 192-byte picture row.
    std::vector<uint8_t> overlap(3 * w * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&overlap[3 * y * w], &picture[3 * y * kFakePictureWidth], 3 * w);
    UploadTitleFrame(static_cast<uint32_t>(texture), w, h, UploadFormat::RGB, overlap.data());
}

const char* Fake_CallLog()
{
    // The pointer holds only until the next logged call or clear changes the string.
    return s_Log.c_str();
}

void Fake_ClearCallLog()
{
    s_Log.clear();
}

void Fake_SetInitializeResult(int result)
{
    s_InitializeResult = result;
}

void Fake_WriteHighScoreBytes(int offset, const uint8_t* data, int length)
{
    // A range that does not fit is dropped whole: offset 68 with 3 bytes would end at 71, past the
    // 70-byte block.
    if (offset < 0 || length < 0 || offset + length > kFakeHighScoreBytes)
        return;
    std::memcpy(s_HighScores + offset, data, length);
}

int Fake_FramesRun()
{
    return s_Frames;
}

const uint8_t* Fake_ProgramImage(int* length)
{
    *length = static_cast<int>(s_Program.size());
    return s_Program.data();
}
