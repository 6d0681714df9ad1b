// The managed engine interface on live engine objects: transforms, input and
// notifications, textures, preferences and resources, cameras and colliders.
// One process starts the runtime once over a temporary Data/Managed folder
// holding the engine assembly and the test tables (InterfaceTests.dll), with
// every internal call registered as the program registers them. Each table
// returns the text of its failed rows; an empty text is a pass.
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "PlatformDependent/zEroziVidode/Services/Notifications.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/ExportGenerated/DeviceLayerBindings.h"
#include "Runtime/ExportGenerated/GraphicsBindingHelpers.h"
#include "Runtime/ExportGenerated/InputTimeRandomBindings.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Utilities/File.h"
#include "tests/support/mono/ManagedDataFolder.h"
#include "tests/support/mono/ManagedRuntimeStart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Time stands still for the whole process: every reading is 0.0, so nothing that asks this clock
// can depend on how long the runtime takes to start or a table takes to run.
class StillClock : public PlatformClock
{
public:
    double NowSeconds() override { return 0.0; }
};

// SetUp hands out the address of this object, so it has static storage and outlives the
// environment and all tests.
StillClock s_Clock;
MonoManager* s_Manager = nullptr;

// Texture2D.SetPixels as it reaches the engine: the block and the level are
// recorded, then the table's implementation runs.
struct PixelBlock
{
    // The order of the fields matters, because RecordSetPixels and the expected rows fill the
    // struct by position: {0, 0, 2, 1, 3} is a block of 2 by 1 pixels at the origin of level 3.
    int x, y, width, height, level;
};
// Grows with each recorded call. A test that counts calls has to clear it first.
std::vector<PixelBlock> s_Blocks;
// Must agree with the internal call's native signature: the instance first, then the managed
// arguments in order. The pointer comes out of a reinterpret_cast, so the compiler cannot notice a
// mismatch.
typedef void (*SetPixelsFunction)(MonoObject*, int, int, int, int, MonoArray*, int);
SetPixelsFunction s_EngineSetPixels = nullptr;

// Stands in for the engine function under the same internal call name. The block is stored before
// the call is passed on, so the record does not depend on what the engine then does with it.
void RecordSetPixels(MonoObject* self, int x, int y, int width, int height, MonoArray* colors, int level)
{
    s_Blocks.push_back({x, y, width, height, level});
    s_EngineSetPixels(self, x, y, width, height, colors, level);
}

void RegisterInternalCalls()
{
    // The full table has to be registered first. Mono keeps one function per internal call name
    // and a later registration replaces an earlier one, so in the opposite order the engine's
    // entry would displace the recorder.
    RegisterAllGeneratedInternalCalls();
    for (const InternalCallRegistration& registration : DumpInternalCallRegistration())
        if (registration.fullName == "DovedArizez.Texture2D::SetPixels")
            s_EngineSetPixels = reinterpret_cast<SetPixelsFunction>(const_cast<void*>(registration.function));
    // Without an engine function to forward to, the recorder would call through a null pointer, so
    // it is installed only when the lookup succeeded. SetUp turns a failed lookup into a test
    // failure.
    if (s_EngineSetPixels != nullptr)
        mono_add_internal_call("DovedArizez.Texture2D::SetPixels", reinterpret_cast<const void*>(&RecordSetPixels));
}

// GoogleTest runs SetUp once before the first test and TearDown once after the last, so all tests
// share one runtime, one set of managers and one preferences file. A test that changes this shared
// state has to put it back.
class InterfaceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.Create("duzad-engine-interface",
                                    {DUZAD_TEST_ENGINE_DLL, DUZAD_TEST_INTERFACE_TESTS_DLL}));
        SetBaseDirectory(m_Folder.DataFolder());
        ResetPlayerPrefsForTests();
        // The preferences file lies inside the temporary folder, so it goes away with the folder
        // in TearDown.
        SetPlayerPrefsPath(m_Folder.DataFolder() + "/prefs.json");

        SetPlatformClock(&s_Clock);
        PlatformGetTimeSinceStartup();
        // The classes have to be registered before the Produce calls below, which create objects
        // from nothing but a class ID. InputManager is named here because one is produced below.
        managedtest::InitializeScriptHostClasses({InputManager::RegisterClass});

        // Each manager is produced by class ID, put into its slot and then reset. The static_cast
        // is unchecked and relies on the class ID and the target type naming the same class.
        auto* time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kTimeManager, time);
        time->ResetTime();
        auto* input = static_cast<InputManager*>(
            Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kInputManager, input);
        input->Reset();
        auto* render = static_cast<RenderManager*>(
            Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kRenderManager, render);
        render->SetWindowRect(Rectf(0, 0, 320, 480));
        auto* physics = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kPhysicsManager, physics);
        physics->Reset();
        // The manager is produced in memory, not read from a data file, so the step that follows a
        // load is called by hand, after Reset.
        physics->AfterLoad(kDefaultAwakeFromLoad);

        CreateScreenManager();
        // Same size as the render manager's window rectangle above; change the two together.
        SetScreenManagerSize(320, 480);
        SetInputContentScale(1.0f);
        ResetInput();
        InstallDeviceLayerBindings();

        std::string failure;
        // Started last: managed code can call into the engine from here on, and by now the
        // managers, the screen, the input and the device bindings exist.
        s_Manager = managedtest::StartManagedRuntime(m_Folder.ManagedFolder(), RegisterInternalCalls,
                                                     "InterfaceTests.dll", failure);
        ASSERT_NE(s_Manager, nullptr) << failure;
        ASSERT_NE(s_EngineSetPixels, nullptr);
    }

    void TearDown() override
    {
        // Undoes SetUp roughly backwards: the bindings go before the input and the screen manager,
        // and the folder goes last because the preferences path points into it.
        UninstallDeviceLayerBindings();
        ShutdownInput();
        ReleaseScreenManager();
        ResetPlayerPrefsForTests();
        m_Folder.Remove();
    }

private:
    managedtest::ManagedDataFolder m_Folder;
};

// The comma expression yields true, but its purpose is the call: initialising this constant
// registers the environment before main runs. GoogleTest takes ownership of the object and deletes
// it.
const bool s_Registered = (::testing::AddGlobalTestEnvironment(new InterfaceEnvironment()), true);

// Looks a method up by name and number of arguments; argument types are not compared. Image 2 is
// the test assembly, while image 0, used further down, is the engine's. Returns null if the image,
// the class or the method is missing.
MonoMethod* TableMethod(const char* table, const char* method, int count)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "", table) : nullptr;
    return klass != nullptr ? mono_class_get_method_from_name(klass, method, count) : nullptr;
}

// Calls a static method of a table class; an exception fails the test.
MonoObject* Invoke(const char* table, const char* method, std::vector<void*> arguments = {})
{
    MonoMethod* found = TableMethod(table, method, int(arguments.size()));
    if (found == nullptr)
    {
        ADD_FAILURE() << "no " << table << "." << method;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    // Mono expects a pointer to the value for a value type and the object itself for a reference
    // type, so callers pass &width but MonoStringNew(...) directly. Because &exception is given, a
    // managed exception comes back here instead of going unhandled.
    MonoObject* result = mono_runtime_invoke(found, nullptr, arguments.empty() ? nullptr : arguments.data(), &exception);
    if (exception != nullptr)
        ADD_FAILURE() << table << "." << method << " threw "
                      << MonoStringToCpp(mono_object_to_string(exception, nullptr));
    return result;
}

std::string Text(MonoObject* result)
{
    // Null must not become an empty text, since empty means that a table passed. A missing Run()
    // therefore yields "<null>" and fails the comparison too.
    return result != nullptr ? MonoStringToCpp(reinterpret_cast<MonoString*>(result)) : "<null>";
}

// Runs the table's Run().
std::string RunTable(const char* table)
{
    return Text(Invoke(table, "Run"));
}

// The device notification behind a managed LocalNotification.
LocalNotificationStandIn* NotificationOf(MonoObject* managed)
{
    if (managed == nullptr)
        return nullptr;
    // The managed field holds a native pointer, which is copied out as it stands. The wrapper
    // keeps ownership of the notification, so the returned pointer must not be used after
    // DestroyNotification.
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(managed), "notificationWrapper");
    LocalNotificationWrapper* wrapper = nullptr;
    if (field != nullptr)
        mono_field_get_value(managed, field, &wrapper);
    return wrapper != nullptr ? wrapper->notification.get() : nullptr;
}

// What the finaliser would do, here on the main thread: frees the record.
void DestroyNotification(MonoObject* managed)
{
    MonoMethod* destroy =
        managed != nullptr ? mono_class_get_method_from_name(mono_object_get_class(managed), "Destroy", 0) : nullptr;
    // A fatal assertion leaves only this helper; the calling test carries on.
    ASSERT_NE(destroy, nullptr);
    MonoObject* exception = nullptr;
    mono_runtime_invoke(destroy, managed, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(NotificationOf(managed), nullptr);
}

TEST(ManagedEngineInterface, Transforms)
{
    EXPECT_EQ(RunTable("TransformTests"), "");
}

TEST(ManagedEngineInterface, InputWithoutTouchesAndTheKeyCheck)
{
    // Expects that no finger is down. SetUp resets the input, and the test that simulates touches
    // empties the table when it ends.
    EXPECT_EQ(RunTable("InputTests"), "");
}

TEST(ManagedEngineInterface, TheMouseButtonFollowsTheFirstFinger)
{
    const PlatformTouch down{7, kTouchBegan, 1.0, Vector2f(10, 20), Vector2f(10, 20), 1};
    // A finger that has just gone down is in both lists. On release, below, it is only in the
    // first and the second is empty.
    ProcessTouches(&down, 1, &down, 1);
    AgeTouches();
    EXPECT_EQ(Text(Invoke("InputTests", "Fingers")), "1 0:0, True");

    const PlatformTouch up{7, kTouchEnded, 1.1, Vector2f(10, 20), Vector2f(10, 20), 1};
    ProcessTouches(&up, 1, nullptr, 0);
    // Two rounds of frame end and ageing pass before the script looks again; by then it must see
    // neither a touch nor a held button.
    GetInputManager()->EndFrame();
    AgeTouches();
    GetInputManager()->EndFrame();
    AgeTouches();
    EXPECT_EQ(Text(Invoke("InputTests", "Fingers")), "0  False");
    ResetTouchTable();
}

TEST(ManagedEngineInterface, FireDatesAreSecondsAfterTheReferenceDate)
{
    const double offset = *static_cast<double*>(mono_object_unbox(Invoke("InputTests", "LocalOffsetHours")));
    // Away from Greenwich, a missed conversion between local and universal time shows up as an
    // error of 9 * 3600 = 32400 seconds; with an offset of zero it would go unnoticed.
    ASSERT_EQ(offset, 9.0) << "the test runs nine hours east of Greenwich (TZ)";
    const struct
    {
        int row;
        // Covers a whole day (86400) and a fractional moment before the reference date (-1.5). All
        // four values are exact in binary, so the test can compare with plain equality.
        double seconds;
    } rows[] = {{0, 0.0}, {1, 86400.0}, {2, 0.0}, {3, -1.5}};
    for (const auto& row : rows)
    {
        int which = row.row;
        MonoObject* managed = Invoke("InputTests", "Dated", {&which});
        LocalNotificationStandIn* notification = NotificationOf(managed);
        ASSERT_NE(notification, nullptr) << row.row;
        ASSERT_TRUE(notification->fireDate.has_value()) << row.row;
        EXPECT_EQ(*notification->fireDate, row.seconds) << row.row;
        DestroyNotification(managed);
    }
}

TEST(ManagedEngineInterface, ANullAlertBodyClearsTheText)
{
    MonoObject* managed = Invoke("InputTests", "WithBody", {MonoStringNew("wake up")});
    LocalNotificationStandIn* notification = NotificationOf(managed);
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->alertBody, std::optional<std::string>("wake up"));
    // The null pointer arrives as a managed null. The body must then be absent, not an empty
    // string, and the same native record must take a new text afterwards, since the pointer is
    // fetched only once.
    Invoke("InputTests", "SetBody", {managed, nullptr});
    EXPECT_FALSE(notification->alertBody.has_value());
    Invoke("InputTests", "SetBody", {managed, MonoStringNew("again")});
    EXPECT_EQ(notification->alertBody, std::optional<std::string>("again"));
    DestroyNotification(managed);
}

TEST(ManagedEngineInterface, SetPixelsCoversTheWholeMipLevel)
{
    const struct
    {
        int width, height, level;
        // Each side is shifted right by the level and never drops below 1: for 16 by 4 at level 3,
        // 16 >> 3 is 2 and 4 >> 3 is 0, raised to 1. The level itself is passed on unchanged, even
        // when it is 33.
        PixelBlock expected;
    } rows[] = {
        {16, 4, 3, {0, 0, 2, 1, 3}},
        {4, 4, 5, {0, 0, 1, 1, 5}},
        {16, 4, 0, {0, 0, 16, 4, 0}},
        // The shift count is taken modulo 32: level 33 shifts by 1.
        {16, 4, 33, {0, 0, 8, 2, 33}},
    };
    for (const auto& row : rows)
    {
        // Drops blocks from earlier rows and tests, so that the size check below counts this row's
        // calls alone.
        s_Blocks.clear();
        int width = row.width, height = row.height, level = row.level;
        Invoke("TextureTests", "SetLevel", {&width, &height, &level});
        ASSERT_EQ(s_Blocks.size(), 1u) << row.width << "x" << row.height << " level " << row.level;
        const PixelBlock& block = s_Blocks[0];
        EXPECT_EQ(block.x, row.expected.x);
        EXPECT_EQ(block.y, row.expected.y);
        EXPECT_EQ(block.width, row.expected.width) << row.width << "x" << row.height << " level " << row.level;
        EXPECT_EQ(block.height, row.expected.height) << row.width << "x" << row.height << " level " << row.level;
        EXPECT_EQ(block.level, row.expected.level);
    }
}

TEST(ManagedEngineInterface, NewTexturesAreMipMappedARGB32)
{
    int width = 8, height = 8;
    MonoObject* managed = Invoke("TextureTests", "Make", {&width, &height});
    // Gives null when the wrapper's native object is not a Texture2D, which the next assertion
    // catches before the pointer is used.
    auto* texture = dynamic_cast<Texture2D*>(ScriptingWrapperToObject(managed));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetTextureFormat(), 5);
    EXPECT_TRUE(texture->HasMipLevels());
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(RunTable("TextureTests"), "");
}

TEST(ManagedEngineInterface, PreferencesKeepTheirTypesAndDefaults)
{
    EXPECT_EQ(RunTable("PrefsResourceTests"), "");
}

TEST(ManagedEngineInterface, ResourcesLoadByPathWhateverTheCase)
{
    auto* resources = static_cast<ResourceManager*>(
        Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kResourceManager, resources);
    auto* notes = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    notes->SetName("Notes");
    notes->SetScriptText("line one\nline two");
    // The key is the full path in lower case, unlike the object's own name, "Notes". The entry
    // only refers to the asset, which is why the test destroys it separately.
    resources->m_Container.insert({"texts/notes", PPtr<Object>(notes)});

    EXPECT_EQ(Text(Invoke("PrefsResourceTests", "Resources")), "");

    // The slot is emptied first, so that nobody can reach the manager through it once it is
    // destroyed. The asset goes after the container that refers to it. The check above is not
    // fatal, so this clean-up runs even when it fails.
    SetManagerByIndex(kResourceManager, nullptr);
    Object::DestroyObject(resources);
    DestroyObjectImmediate(notes);
}

TEST(ManagedEngineInterface, CamerasAndColliders)
{
    EXPECT_EQ(RunTable("CameraColliderTests"), "");
}

TEST(ManagedEngineInterface, MeshChannelsClearAndCombine)
{
    EXPECT_EQ(RunTable("MeshTests"), "");
}

// Mesh.CombineMeshes reads the engine assembly's CombineInstance by field
// name; its fields sit where the native mirror has them.
TEST(ManagedEngineInterface, CombineInstanceMatchesTheNativeMirror)
{
    MonoClass* klass = mono_class_from_name(GetMonoManager().GetAssemblyImage(0), "DovedArizez", "CombineInstance");
    // Compare returns a list of differences, so a failure prints what does not match instead of
    // just failing.
    EXPECT_EQ(CombineInstanceLayout().Compare(klass), std::vector<std::string>());
}

// Input.GetTouch hands back the engine's touch record whole.
TEST(ManagedEngineInterface, TouchMatchesTheEnginesRecord)
{
    MonoClass* klass = mono_class_from_name(GetMonoManager().GetAssemblyImage(0), "DovedArizez", "Touch");
    ASSERT_NE(klass, nullptr);
    EXPECT_EQ(mono_class_value_size(klass, nullptr), int(sizeof(ScriptingTouch)));
    // Fixes the size as a number too; otherwise both sides could grow together unnoticed.
    EXPECT_EQ(sizeof(ScriptingTouch), 32u);
    // The managed and native names differ (m_PositionDelta and deltaPosition), so the pairs are
    // written out by hand. A new field needs a row here.
    const std::pair<const char*, size_t> fields[] = {
        {"m_FingerId", offsetof(ScriptingTouch, fingerId)},     {"m_Position", offsetof(ScriptingTouch, position)},
        {"m_PositionDelta", offsetof(ScriptingTouch, deltaPosition)}, {"m_TimeDelta", offsetof(ScriptingTouch, deltaTime)},
        {"m_TapCount", offsetof(ScriptingTouch, tapCount)},      {"m_Phase", offsetof(ScriptingTouch, phase)},
    };
    for (const auto& field : fields)
    {
        MonoClassField* managed = mono_class_get_field_from_name(klass, field.first);
        ASSERT_NE(managed, nullptr) << field.first;
        // Mono counts field offsets from the start of the boxed object, even for a value type, so
        // the object header is subtracted. With 64-bit pointers the header is 16 bytes, and a
        // first field reported at 16 compares as 0.
        EXPECT_EQ(size_t(mono_field_get_offset(managed)) - sizeof(MonoObject), field.second) << field.first;
    }
}
} // namespace
