// Fixture of the threaded-loading tests: probe classes that record their
// hooks (and the thread they ran on), a temporary data folder, a fake clock
// that only the probes' AfterLoad advances, and a persistent manager.
#pragma once

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "tools/playerdata/SerializedFileBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace threaded_test
{
struct Event
{
    int instanceID;
    char kind; // 'T' AfterLoadThreaded, 'C' CheckConsistency, 'A' AfterLoad
    int mode;
    bool onMainThread;
};

// Probes record from the loading thread as well as from the main one. A function-local static is
// initialized once even if two threads arrive together.
inline std::mutex& EventMutex()
{
    static std::mutex m;
    return m;
}
// Touch the list only while holding EventMutex, as Record and TakeEvents do.
inline std::vector<Event>& Events()
{
    static std::vector<Event> e;
    return e;
}
// The thread check runs on the calling thread, so the stored flag tells where the hook itself ran.
inline void Record(int id, char kind, int mode)
{
    std::lock_guard<std::mutex> lock(EventMutex());
    Events().push_back({id, kind, mode, Object::CurrentThreadIsMainThread()});
}
// Swapping under the lock empties the shared list, so a second call returns only what was recorded
// since the first.
inline std::vector<Event> TakeEvents()
{
    std::lock_guard<std::mutex> lock(EventMutex());
    std::vector<Event> out;
    out.swap(Events());
    return out;
}

// Seconds of the fake clock; each AfterLoad of a probe adds s_AfterLoadCost.
inline std::atomic<double> s_Now{0.0};
// With a cost of 0.5, three AfterLoad calls move s_Now from 0 to 1.5, so elapsed time depends on
// the number of calls and not on the machine.
inline std::atomic<double> s_AfterLoadCost{0.0};
// Called from AfterLoadThreaded of a GatedProbe.
inline std::function<void(Object&)> s_ThreadedHook;
// Called from AfterLoad of every probe, on the main thread.
inline std::function<void(Object&)> s_AfterLoadHook;

class FakeClock : public PlatformClock
{
public:
    double NowSeconds() override { return s_Now.load(); }
};

template <int ID, class Base>
class Probe : public Base
{
public:
    Probe(MemoryLabel label, ObjectCreationMode mode) : Base(label, mode) {}
    int GetClassID() const override { return ID; }
    // The event is recorded before the hook runs, so a test can already see it while the hook
    // blocks the loading thread.
    void AfterLoadThreaded() override
    {
        Record(this->GetInstanceID(), 'T', 0);
        if (ID == kGatedClassID && s_ThreadedHook)
            s_ThreadedHook(*this);
    }
    void CheckConsistency() override { Record(this->GetInstanceID(), 'C', 0); }
    // The clock advances before the hook, which therefore sees the time with this object's cost
    // included. Load and store are two separate steps, which is enough while AfterLoad runs on the
    // main thread only.
    void AfterLoad(int mode) override
    {
        Record(this->GetInstanceID(), 'A', mode);
        s_Now.store(s_Now.load() + s_AfterLoadCost.load());
        if (s_AfterLoadHook)
            s_AfterLoadHook(*this);
    }
    static void Register(int baseID, const char* name)
    {
        Object::RegisterClass(ID, baseID, name, sizeof(Probe), ProduceObject<Probe>, false);
    }
    // Must stay equal to kGatedProbe, which is declared after this template; with another value
    // the gated probe would not call s_ThreadedHook.
    enum { kGatedClassID = 201 };
};

enum
{
    kAssetProbe = 200,
    kGatedProbe = 201,
    kGlobalProbe = 11,     // a global manager
    kLightmapProbe = 157,
    kRenderSettingsProbe = 104, // another level manager
};

// Checks up to 2000 times with 5 ms between, so it gives up after about 10 seconds. The last check
// covers a condition that came true during the final sleep.
inline bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class ThreadedTest : public ::testing::Test
{
protected:
    // Classes a derived fixture registers besides the probes.
    virtual void RegisterMoreClasses() {}

    void SetUp() override
    {
        // Record asks whether it runs on the main thread, so this must precede the first hook.
        Object::RecordMainThread();
        Object::CleanupAllClasses();
        RegisterMaximumClassID(221);
        // Base classes are registered before the probes that name them as parents.
        EditorExtension::RegisterClass();
        GlobalGameManager::RegisterClass();
        LevelGameManager::RegisterClass();
        Probe<kAssetProbe, EditorExtension>::Register(EditorExtension::kClassID, "AssetProbe");
        Probe<kGatedProbe, EditorExtension>::Register(EditorExtension::kClassID, "GatedProbe");
        Probe<kGlobalProbe, GlobalGameManager>::Register(GlobalGameManager::kClassID, "GlobalProbe");
        Probe<kLightmapProbe, LevelGameManager>::Register(LevelGameManager::kClassID, "LightmapSettings");
        Probe<kRenderSettingsProbe, LevelGameManager>::Register(LevelGameManager::kClassID, "RenderSettings");
        // Placed before InitializeAllClasses so that the classes of a derived fixture are
        // initialized together with the probes.
        RegisterMoreClasses();
        RegisterClassCallbacks(kAssetProbe, [] {}, nullptr, nullptr);
        Object::InitializeAllClasses();

        // mkdtemp replaces the X characters in place, hence a writable array and not a literal.
        char pattern[] = "/tmp/threaded_tests_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        m_OldBase = GetBaseDirectory();
        SetBaseDirectory(folder);
        // These are globals shared by the tests of the process, so values from an earlier test
        // must not leak in.
        s_Now = 0.0;
        s_AfterLoadCost = 0.0;
        s_ThreadedHook = nullptr;
        s_AfterLoadHook = nullptr;
        SetPlatformClock(&m_Clock);
        manager = std::make_unique<PathNamePersistentManager>(0, 2);
        manager->DoneLoadingManagers();
        // Drops anything recorded during set-up; a test starts with an empty list.
        TakeEvents();
    }

    void TearDown() override
    {
        // IDs are collected first and looked up again one by one, because an object may be gone by
        // the time its turn comes. This happens while the manager still exists.
        std::vector<int> ids;
        Object::FindAllDerivedObjects(0, &ids, false);
        for (int id : ids)
            if (Object* object = Object::IDToPointer(id))
            {
                object->SetIsPersistent(false);
                Object::DestroyObject(object);
            }
        manager.reset();
        // m_Clock is a member of the fixture, so the global pointer to it must be cleared before
        // the fixture is destroyed.
        SetPlatformClock(nullptr);
        s_ThreadedHook = nullptr;
        s_AfterLoadHook = nullptr;
        SetBaseDirectory(m_OldBase);
        Object::CleanupAllClasses();
        const std::string command = "rm -rf '" + folder + "'";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << folder;
    }

    // A file of zero-byte objects: (path ID, ClassID) pairs.
    void WriteFile(const std::string& name, const std::vector<std::pair<int, int>>& objects)
    {
        SerializedFileDescription description;
        for (const auto& [pathID, classID] : objects)
        {
            SerializedObjectRecord record;
            // The pair {5, 200} gives an asset probe with path ID 5. The class ID is narrowed to
            // 16 bits, the type ID is not.
            record.pathID = pathID;
            record.classID = int16_t(classID);
            record.typeID = classID;
            description.objects.push_back(record);
        }
        WriteBytes(name, BuildSerializedFile(description));
    }
    // A failed ASSERT returns from this helper only; the calling test carries on with the failure
    // recorded.
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), int(bytes.size()), folder + "/" + name)) << name;
    }

    // Keeps the recorded order, so the hook sequence of one object can be compared even when loads
    // of several objects interleave.
    static std::vector<Event> EventsOf(const std::vector<Event>& events, int id)
    {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.instanceID == id)
                out.push_back(e);
        return out;
    }

    std::string folder;
    std::unique_ptr<PathNamePersistentManager> manager;

private:
    std::string m_OldBase;
    FakeClock m_Clock;
};
} // namespace threaded_test
