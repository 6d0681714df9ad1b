// The game-service tests run in one process that starts the managed runtime
// once (a global test environment) over a temporary Data/Managed folder with
// the engine assembly and GameCenterTestScripts.dll. Each test installs its
// service with GameCenterTest::SetUp, which also installs the recording
// result receiver and the recording texture hooks.
#pragma once

#include "PlatformDependent/zEroziVidode/GameCenter/FakeGameService.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _MonoArray MonoArray;
typedef struct _MonoObject MonoObject;

namespace gctest
{
// Console text written while an object lives.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    std::string Text();
    // How often text occurs in the console text.
    int Count(const std::string& text);

private:
    char* m_Buffer;
    size_t m_Length;
    FILE* m_Stream;
};

// Engine log messages reported while an object lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> Messages() const;
    bool Contains(const std::string& text) const;
};

// The state of one texture (by instance ID).
struct TextureRecord
{
    int width = 0;
    int height = 0;
    int format = 0;
    bool mipMaps = true;
    int imageCount = 0;
    bool holdsPhoto = false; // its first pixel is the photo colour of PngOfSize
};
// Every pixel of PngOfSize's pictures, as ARGB32 bytes.
const uint8_t kPhotoPixelARGB[4] = {255, 10, 20, 30};
const TextureRecord* FindTexture(int instanceID);
// The instance ID of a receiver line's image ("#<id>"), 0 when none.
int ImageIDIn(const std::string& line);

// A PNG of that size, every pixel the photo colour.
std::vector<uint8_t> PngOfSize(int width, int height);

// Calls of the managed test host.
std::vector<std::string> TakeCalls();
int ForeignCalls();
MonoObject* CallHost(const char* method, void** arguments, int count);
// Invokes a GameCenterPlatform internal call through its managed method.
MonoObject* CallPlatform(const char* method, void** arguments, int count);
MonoArray* NewStringArray(const std::vector<std::string>& items);
std::string ToString(MonoObject* string);

// Delivers frames until nothing is queued (at most limit frames); returns
// the receiver's calls.
std::vector<std::string> DeliverAll(int limit = 100);

class GameCenterTest : public ::testing::Test
{
protected:
    // Installs a fake service (the default) or the unsupported one.
    void SetUp() override;
    void TearDown() override;
    void UseUnsupportedService();
    // Waits for the fake's worker, then delivers everything.
    std::vector<std::string> Finish(int limit = 100);

    FakeGameService* m_Fake = nullptr;
};
} // namespace gctest
