/*
 * Starts the runtime for the test process, records what start-up printed and returned, and gives
 * the tests helpers for script lookups, console text and log entries. A global environment,
 * registered during static initialisation, sets up before the first test and tears down after the
 * last. Log messages go through one callback into a shared vector guarded by a mutex, and
 * LogCapture empties that vector at both ends of its life. The runtime is shut down only when a
 * test has asked for it.
 */
#include "tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/mono/ManagedDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace monotest
{
namespace
{
Startup s_Startup = {};
bool s_ShutdownRequested = false;
MonoManager* s_Manager = nullptr;

// A function-local static is built on first use, by one thread only, whatever the order of static
// initialisation elsewhere.
Mutex& LogMutex()
{
    static Mutex mutex;
    return mutex;
}
std::vector<LoggedEntry> s_Logged;

void RecordLog(const char* message, const char* strippedTrace, int logType)
{
    MutexLock lock(LogMutex());
    // Null pointers are stored as empty strings, because building a std::string from null is
    // undefined.
    s_Logged.push_back({message != nullptr ? message : "", strippedTrace != nullptr ? strippedTrace : "", logType});
}

// TestNative.Raise(which, length): the ways an internal call raises. A raise
// does not return, so the messages live outside the raising frame.
void TestNativeRaise(int which, int length)
{
    static std::string message;
    switch (which)
    {
    case 0:
        message.assign(size_t(length), 'x');
        RaiseDuzadException("%s", message.c_str());
        return;
    case 1:
        message.assign(size_t(length), 'n');
        RaiseNullExceptionMessage("%s", message.c_str());
        return;
    case 2:
        RaiseOutOfRangeException("index %d", length);
        return;
    case 3:
    {
        // Raised while the ID-map lock is held: refused there, raised on exit.
        ManagedExceptionOnExit onExit;
        // Declared after onExit and so destroyed before it: the lock is already released when
        // onExit's destructor raises the recorded exception. Swapping the two declarations would
        // raise it with the lock still held.
        ScopedObjectIDMapLock lock;
        RecordManagedException(MakeDuzadException("%s", std::string(size_t(length), 'l').c_str()));
        RaisePendingManagedException();
        return;
    }
    default:
        return;
    }
}

// The engine's whole table (the engine classes' constructors and initialisers
// reach it), then the tests' own calls.
void RegisterTestInternalCalls()
{
    RegisterAllGeneratedInternalCalls();
    // The name carries no parameter list, so Mono matches it by class and method alone. The
    // managed declaration must therefore agree with the two ints taken here.
    mono_add_internal_call("TestNative::Raise", reinterpret_cast<const void*>(&TestNativeRaise));
}

class MonoEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A failed ASSERT returns from SetUp at once, and the fields of s_Startup not yet filled
        // keep their zero or empty values.
        ASSERT_TRUE(m_Folder.Create("duzad-mono", {DUZAD_TEST_ENGINE_DLL, DUZAD_TEST_SCRIPTS_DLL}));
        s_Startup.dataFolder = m_Folder.DataFolder();
        s_Startup.managedFolder = m_Folder.ManagedFolder();
        SetBaseDirectory(s_Startup.dataFolder);
        SetLogCallback(RecordLog, true);

        RegisterAllClasses();
        MonoManager::RegisterClass();
        Object::InitializeAllClasses();
        InitializeManagerContext();

        // Lives to the end of SetUp, so one capture spans start-up and the first reload. The text
        // is copied out before the destructor frees the buffer.
        ConsoleCapture console;
        SetRegisterAllInternalCallsFunction(RegisterTestInternalCalls);
        s_Startup.initialized = InitializeMonoRuntime({s_Startup.managedFolder}, s_Startup.managedFolder);
        ASSERT_TRUE(s_Startup.initialized);
        s_Manager = static_cast<MonoManager*>(
            Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(s_Manager, nullptr);
        s_Manager->GetAssemblyNames() = StandardAssemblyNames();
        s_Startup.reloadResult = s_Manager->ReloadAssembly(s_Manager->GetAvailableAssemblies());
        s_Startup.console = console.Text();
    }

    void TearDown() override
    {
        // The runtime's clean-up waits about two seconds for its threads, so
        // only the process of the test that asks for it shuts down.
        if (s_ShutdownRequested)
        {
            // Class ID 1 is GameObject. Asking for its wrapper ties a managed object to it, so
            // that destroying it after the shutdown tests an object whose managed side has gone.
            Object* bound = Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault);
            GetManagedWrapper(bound);
            // A record that a wrapper still alive owns (kept) and one that a
            // finaliser queued are both released by the shutdown, once.
            static int s_Released[2] = {0, 0};
            // Adds one to the slot it is given, so a count of exactly 1 shows that a record was
            // released and was not released twice.
            const MainThreadReleaseFunction count = [](void* slot) { ++*static_cast<int*>(slot); };
            GetMainThreadReleaseQueue().Keep(kMainThreadReleaseGUIStyle, &s_Released[0], count);
            GetMainThreadReleaseQueue().Push(kMainThreadReleaseGUIStyle, &s_Released[1], count);
            ShutdownMonoRuntime();
            EXPECT_EQ(GetMonoRuntimeState(), kMonoRuntimeShutDown);
            EXPECT_EQ(s_Released[0], 1) << "the kept record is released";
            EXPECT_EQ(s_Released[1], 1) << "the queued release is run";
            EXPECT_FALSE(GetMainThreadReleaseQueue().Forget(&s_Released[0]))
                << "a finaliser after the shutdown finds its record released already";
            // Objects outliving the runtime release no managed handles.
            Object::DestroyObject(bound);
            ShutdownMonoRuntime();
            EXPECT_EQ(GetMonoRuntimeState(), kMonoRuntimeShutDown) << "a second shutdown does nothing";
        }
        SetLogCallback(nullptr, true);
        m_Folder.Remove();
    }

private:
    managedtest::ManagedDataFolder m_Folder;
};

// The comma expression exists for its side effect: the environment is registered during static
// initialisation, before the tests are run. GoogleTest takes ownership of the object, so nothing
// here deletes it.
const bool s_Registered = (::testing::AddGlobalTestEnvironment(new MonoEnvironment()), true);
} // namespace

void RestoreLogRecording()
{
    SetLogCallback(RecordLog, true);
}

void RequestShutdownAtExit()
{
    s_ShutdownRequested = true;
}

const Startup& GetStartup()
{
    return s_Startup;
}

// The order matters: ScriptClass asks for image 3, which is TestScripts.dll here. Adding or moving
// a name means changing that index too.
std::vector<std::string> StandardAssemblyNames()
{
    return {"DovedArizez.dll", "Missing1.dll", "Missing2.dll", "TestScripts.dll"};
}

// The list is assigned again first, since a test may have changed it. Start-up makes the same call
// and is expected to return 0.
int ReloadStandardAssemblies()
{
    MonoManager& manager = GetMonoManager();
    manager.GetAssemblyNames() = StandardAssemblyNames();
    return manager.ReloadAssembly(manager.GetAvailableAssemblies());
}

// Looks only in the global namespace of TestScripts.dll. A missing image gives null, and
// ScriptMethod passes a null class on as a null method instead of searching it.
MonoClass* ScriptClass(const char* name)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(3);
    return image != nullptr ? mono_class_from_name(image, "", name) : nullptr;
}

MonoMethod* ScriptMethod(const char* className, const char* methodName, int parameters)
{
    MonoClass* klass = ScriptClass(className);
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, parameters) : nullptr;
}

// open_memstream stores the buffer and its length through the two addresses. The members are
// initialised in their order of declaration, so both are set to zero before the stream takes them
// over; with the stream first, its results would be overwritten.
ConsoleCapture::ConsoleCapture() : m_Buffer(nullptr), m_Length(0), m_Stream(open_memstream(&m_Buffer, &m_Length))
{
    SetConsoleStream(m_Stream);
}

ConsoleCapture::~ConsoleCapture()
{
    // The console lets go of the stream before it is closed, and the buffer is freed last because
    // fclose can still write to it. The console stream is set to null, not to an earlier capture's
    // stream, so captures must not be nested.
    SetConsoleStream(nullptr);
    fclose(m_Stream);
    free(m_Buffer);
}

std::string ConsoleCapture::Text()
{
    // The buffer and length are only up to date after a flush. Capturing goes on afterwards, and a
    // later call returns the text from the beginning again.
    fflush(m_Stream);
    return std::string(m_Buffer, m_Length);
}

// All captures share one vector, so creating or destroying an inner one also empties what an outer
// one has gathered.
LogCapture::LogCapture()
{
    MutexLock lock(LogMutex());
    s_Logged.clear();
}

LogCapture::~LogCapture()
{
    MutexLock lock(LogMutex());
    s_Logged.clear();
}

const std::vector<LoggedEntry>& LogCapture::Entries() const
{
    // Refers to the shared vector itself and takes no lock: use it while no other thread logs, and
    // copy what must outlast the capture.
    return s_Logged;
}

bool LogCapture::Contains(const std::string& text) const
{
    MutexLock lock(LogMutex());
    for (const LoggedEntry& entry : s_Logged)
        if (entry.message.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace monotest
