/*
 * Starts one embedded Mono runtime for the whole test process, loads the engine and test script
 * assemblies into it, and gives each test a fresh fake game service. Tests call static script
 * methods through one checked invoke, wait for the fake's completions, and then deliver queued
 * results frame by frame while the script host records what it was told. The runtime must be up
 * before a fixture runs, and the fake must be idle before it is replaced. Log lines go into one
 * shared list behind a mutex, while console output is redirected to memory for as long as a
 * capture lives.
 */
#include "tests/PlatformDependent/zEroziVidode/GameCenter/GameCenterTestEnvironment.h"

#include "Classes/RegisterAllClasses.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenterBindings.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/support/image/PngTestSupport.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/mono/ManagedDataFolder.h"

#include <cstdlib>
#include <cstring>

#include <png.h>
#include <filesystem>

namespace gctest
{
namespace
{
// Set once when the environment starts and used by every call into the scripts, so those helpers
// must not run earlier, for example from a static initialiser.
MonoManager* s_Manager = nullptr;
// Log messages can come from threads other than the one that reads them, so the list is touched
// only under this mutex.
Mutex s_LogMutex;
std::vector<std::string> s_Logged;

void RecordLog(const char* message, const char*, int)
{
    MutexLock lock(s_LogMutex);
    s_Logged.push_back(message != nullptr ? message : "");
}

// Index 2 is the position of the test scripts in the assembly list set up below, and the two must
// stay in step.
MonoClass* HostClass()
{
    MonoImage* image = s_Manager->GetAssemblyImage(2);
    return image != nullptr ? mono_class_from_name(image, "", "GameCenterTestHost") : nullptr;
}

// Methods are found by name and parameter count and run without an instance, so they must be
// static, and overloads with the same count cannot be told apart. A missing method or a managed
// exception fails the current test but does not abort it.
MonoObject* Invoke(MonoClass* klass, const char* method, void** arguments, int count)
{
    MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, count) : nullptr;
    EXPECT_NE(found, nullptr) << method;
    if (found == nullptr)
        return nullptr;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr) << "managed exception from " << method;
    return result;
}

class MonoEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.Create("duzad-gameservice", {DUZAD_TEST_ENGINE_DLL, DUZAD_TEST_SCRIPTS_DLL}));
        const std::string data = m_Folder.DataFolder();
        const std::string managed = m_Folder.ManagedFolder();
        SetBaseDirectory(data);
        SetLogCallback(RecordLog, true);

        // The classes are registered before they are initialised, and both come before the manager
        // object is produced from its class ID.
        RegisterAllClasses();
        MonoManager::RegisterClass();
        Object::InitializeAllClasses();
        InitializeManagerContext();

        // The whole table (it registers the game-service calls too): the
        // engine classes the scripts use reach it.
        SetRegisterAllInternalCallsFunction(RegisterAllGeneratedInternalCalls);
        {
            // Keeps the runtime's start-up output off the test console. The scope ends the capture
            // before any test opens its own.
            ConsoleCapture quiet;
            ASSERT_TRUE(InitializeMonoRuntime({managed}, managed));
            s_Manager = static_cast<MonoManager*>(
                Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            ASSERT_NE(s_Manager, nullptr);
            // Index 1 is never loaded; the test scripts take index 2.
            s_Manager->GetAssemblyNames() = {"DovedArizez.dll", "Unused.dll", "GameCenterTestScripts.dll"};
            ASSERT_EQ(s_Manager->ReloadAssembly(s_Manager->GetAvailableAssemblies()), MonoManager::kReloadSucceeded);
        }
        ASSERT_NE(HostClass(), nullptr);
    }

    void TearDown() override
    {
        // The runtime is left running: its clean-up waits seconds for its threads.
        SetGameServiceBackend(nullptr);
        SetLogCallback(nullptr, true);
        m_Folder.Remove();
    }

private:
    managedtest::ManagedDataFolder m_Folder;
};

// The comma expression registers the environment during static initialisation, before the tests
// are run. Google Test takes ownership of the object, so it is not deleted here.
const bool s_Registered = (::testing::AddGlobalTestEnvironment(new MonoEnvironment()), true);
} // namespace

// The memory stream writes the buffer's address and length back through these two members, so they
// have to be initialised before it is opened.
ConsoleCapture::ConsoleCapture() : m_Buffer(nullptr), m_Length(0), m_Stream(open_memstream(&m_Buffer, &m_Length))
{
    SetConsoleStream(m_Stream);
}

// The console is detached before the stream closes, and the buffer is freed last because closing
// still flushes into it. The console goes back to null, not to an earlier stream, so captures must
// not be nested.
ConsoleCapture::~ConsoleCapture()
{
    SetConsoleStream(nullptr);
    fclose(m_Stream);
    free(m_Buffer);
}

// The buffer pointer and the length are only up to date after a flush.
std::string ConsoleCapture::Text()
{
    fflush(m_Stream);
    return std::string(m_Buffer, m_Length);
}

// Matches do not overlap: "aa" is counted twice in "aaaa". The text must not be empty, because the
// search would then not advance.
int ConsoleCapture::Count(const std::string& text)
{
    const std::string all = Text();
    int count = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++count;
    return count;
}

// All captures share one list, so starting or ending one also discards what another has collected.
LogCapture::LogCapture()
{
    MutexLock lock(s_LogMutex);
    s_Logged.clear();
}

LogCapture::~LogCapture()
{
    MutexLock lock(s_LogMutex);
    s_Logged.clear();
}

std::vector<std::string> LogCapture::Messages() const
{
    MutexLock lock(s_LogMutex);
    return s_Logged;
}

// Looks inside each message on its own, so text that spans two messages is not found.
bool LogCapture::Contains(const std::string& text) const
{
    for (const std::string& message : Messages())
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

// The result points to one static record that the next call overwrites, so read it before looking
// up another texture. An ID that is gone or is not a 2D texture gives null.
const TextureRecord* FindTexture(int instanceID)
{
    static TextureRecord record;
    Texture2D* texture = dynamic_pptr_cast<Texture2D>(Object::IDToPointer(instanceID));
    if (texture == nullptr)
        return nullptr;
    record = TextureRecord();
    record.width = texture->GetDataWidth();
    record.height = texture->GetDataHeight();
    record.format = texture->GetTextureFormat();
    record.mipMaps = texture->HasMipLevels();
    record.imageCount = texture->GetImageCount();
    const uint8_t* p = texture->GetRawImageData();
    record.holdsPhoto = p != nullptr && texture->GetTextureFormat() == kTexFormatARGB32 &&
                        std::memcmp(p, kPhotoPixelARGB, 4) == 0;
    return &record;
}

// The number ends at the first character that is not a digit, so "#123|done" gives 123. A line
// without a # gives 0.
int ImageIDIn(const std::string& line)
{
    const size_t at = line.find('#');
    return at != std::string::npos ? atoi(line.c_str() + at + 1) : 0;
}

// The pixel constant starts with alpha, so bytes 1 to 3 are the red, green and blue that an RGB
// image needs. Every row is the same.
std::vector<uint8_t> PngOfSize(int width, int height)
{
    const std::vector<uint8_t> row = [&] {
        std::vector<uint8_t> bytes;
        for (int x = 0; x < width; ++x)
            bytes.insert(bytes.end(), kPhotoPixelARGB + 1, kPhotoPixelARGB + 4);
        return bytes;
    }();
    return imagetest::MakePng(uint32_t(width), uint32_t(height), PNG_COLOR_TYPE_RGB, 8,
                              std::vector<std::vector<uint8_t>>(size_t(height), row));
}

std::string ToString(MonoObject* string)
{
    return ScriptingStringToCpp(reinterpret_cast<MonoString*>(string));
}

std::vector<std::string> TakeCalls()
{
    MonoArray* calls = reinterpret_cast<MonoArray*>(CallHost("TakeCalls", nullptr, 0));
    std::vector<std::string> lines;
    if (calls == nullptr)
        return lines;
    for (uintptr_t i = 0; i < mono_array_length(calls); ++i)
        lines.push_back(ScriptingStringToCpp(mono_array_get(calls, MonoString*, i)));
    return lines;
}

// A failed call gives -1, so it cannot pass for a count of zero.
int ForeignCalls()
{
    MonoObject* count = CallHost("ForeignCalls", nullptr, 0);
    return count != nullptr ? *static_cast<int*>(mono_object_unbox(count)) : -1;
}

MonoObject* CallHost(const char* method, void** arguments, int count)
{
    return Invoke(HostClass(), method, arguments, count);
}

MonoObject* CallPlatform(const char* method, void** arguments, int count)
{
    return Invoke(s_Manager->GetCommonClasses().gameCenterPlatform, method, arguments, count);
}

MonoArray* NewStringArray(const std::vector<std::string>& items)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), items.size());
    // The setter macro tells the collector about the stored reference, which a plain write into
    // the array would not.
    for (size_t i = 0; i < items.size(); ++i)
        mono_array_setref(array, i, ScriptingStringNew(items[i].c_str()));
    return array;
}

// Does not wait for the service: it stops once the queue is empty, even if a request is still
// running. The limit bounds the loop when results keep coming.
std::vector<std::string> DeliverAll(int limit)
{
    for (int frame = 0; frame < limit; ++frame)
    {
        DeliverGameCenterResult();
        if (GetGameCenterResultCount() == 0)
        {
            // One more frame runs callbacks queued by the last result.
            DeliverGameCenterResult();
            break;
        }
    }
    return TakeCalls();
}

void GameCenterTest::SetUp()
{
    auto fake = std::make_unique<FakeGameService>();
    // The backend owns the fake and this raw pointer only borrows it, so it must be cleared
    // whenever the backend is replaced.
    m_Fake = fake.get();
    SetGameServiceBackend(std::move(fake));
    SetGameCenterSystemVersion("6.0");
    CallHost("Install", nullptr, 0);
}

void GameCenterTest::TearDown()
{
    if (m_Fake != nullptr)
        m_Fake->WaitUntilIdle();
    EXPECT_EQ(ForeignCalls(), 0) << "a result reached scripts off the main thread";
    CallHost("Uninstall", nullptr, 0);
    SetGameServiceBackend(nullptr);
    m_Fake = nullptr;
}

void GameCenterTest::UseUnsupportedService()
{
    SetGameServiceBackend(CreateUnsupportedGameService());
    // Replacing the backend destroyed the fake. The null pointer makes Finish and TearDown skip
    // their wait.
    m_Fake = nullptr;
}

std::vector<std::string> GameCenterTest::Finish(int limit)
{
    if (m_Fake != nullptr)
        m_Fake->WaitUntilIdle();
    return DeliverAll(limit);
}
} // namespace gctest
