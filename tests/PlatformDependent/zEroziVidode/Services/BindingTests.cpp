// The device internal calls, driven through the managed declarations of the
// engine assembly. The runtime starts once for this program.
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/Services/DeviceBindings.h"
#include "PlatformDependent/zEroziVidode/Services/Keyboard.h"
#include "PlatformDependent/zEroziVidode/Services/Notifications.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"

#include <gtest/gtest.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/debug-helpers.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

// The managed runtime keeps its own allocations until the process ends.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer drops a leak when this pattern matches its allocation stack, so blocks that
    // Mono's own library allocated stay quiet while leaks in the tested code are still reported.
    return "leak:libmonosgen\n";
}
#endif

namespace
{
MonoImage* s_Image = nullptr;

// Starts the runtime on the first call and hands back the cached image afterwards. A failed start
// is cached as well: later calls return null without a second attempt.
MonoImage* EngineImage()
{
    static bool tried = false;
    if (tried)
        return s_Image;
    // Set before the work begins, so an early return below also counts as the one attempt.
    tried = true;
    namespace fs = std::filesystem;
    // The process id in the path keeps test programs that run at the same time from overwriting
    // each other's copy of the assembly.
    const fs::path managed = fs::temp_directory_path() / ("deviceservices-" + std::to_string(getpid())) / "Managed";
    fs::create_directories(managed);
    fs::copy_file(DEVICESERVICES_ENGINE_DLL, managed / "DovedArizez.dll", fs::copy_options::overwrite_existing);
    if (!InitializeMonoRuntime({managed.string()}, managed.string()))
        return nullptr;
    // Registered before any managed method is invoked, because Mono finds the native function
    // behind an internal call by its registered name.
    RegisterDeviceInternalCalls();
    MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), (managed / "DovedArizez.dll").c_str());
    s_Image = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    return s_Image;
}

// Gives null for a name the assembly does not hold, so a test should assert the result before it
// uses the class.
MonoClass* Class(const char* name)
{
    return mono_class_from_name(EngineImage(), "DovedArizez", name);
}

// Finds a method by name and parameter count, then invokes it. Pass null as self for a static
// method. The argument array follows Mono's convention: a value type goes in as the address of the
// value, a reference type as the object pointer itself. A value type comes back boxed, which is
// why callers unbox booleans and enums; a void method gives null.
MonoObject* Call(MonoClass* klass, const char* method, int count, MonoObject* self, void** arguments)
{
    MonoMethod* found = mono_class_get_method_from_name(klass, method, count);
    EXPECT_NE(found, nullptr) << method;
    if (found == nullptr)
        return nullptr;
    // With an address to write to, Mono hands a managed exception back here, so it becomes a test
    // failure that names the method.
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, self, arguments, &exception);
    EXPECT_EQ(exception, nullptr) << method << " raised";
    return result;
}

MonoObject* New(MonoClass* klass, int count, void** arguments)
{
    // mono_object_new only allocates the object and runs no constructor, so the constructor has to
    // be invoked as an ordinary method on the next line.
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    Call(klass, ".ctor", count, object, arguments);
    return object;
}

// The cast is unchecked: pass only the result of a method that returns a string.
std::string Text(MonoObject* string)
{
    return MonoStringToCpp(reinterpret_cast<MonoString*>(string));
}

// Gives each test a running engine assembly and a view of 320 by 480 for the keyboard layout. The
// runtime is shared by the tests, so only the keyboard and the host hooks are put back afterwards.
class DeviceBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use
        // EngineImage without checking it again.
        ASSERT_NE(EngineImage(), nullptr) << "the managed runtime did not start";
        GetServiceHost().viewBounds = []() { return ServiceRect{0, 0, 320, 480}; };
    }
    void TearDown() override
    {
        // The delegate goes first, while the host hooks it was laid out with are still installed.
        DestroyKeyboardDelegateForTests();
        ResetServiceHost();
    }
};

// Checks the native name table against the assembly: each name must parse, match a declared method
// and have that method marked as an internal call. A misspelt entry fails here under its own name.
TEST_F(DeviceBindingTest, EveryCallHasItsManagedDeclaration)
{
    int count = 0;
    const char* const* names = GetDeviceInternalCallNames(count);
    // Adding a call to the table or removing one means changing this number too.
    ASSERT_EQ(count, 28);
    for (int i = 0; i < count; ++i)
    {
        // The second argument says that the names include the namespace.
        MonoMethodDesc* description = mono_method_desc_new(names[i], true);
        ASSERT_NE(description, nullptr) << names[i];
        MonoMethod* method = mono_method_desc_search_in_image(description, EngineImage());
        // The method found belongs to the image and not to the description, so the description can
        // go before the assertion that may leave the test.
        mono_method_desc_free(description);
        ASSERT_NE(method, nullptr) << names[i] << " is not declared";
        uint32_t implementation = 0;
        // The return value holds the ordinary method attributes; the internal call bit is among
        // the implementation flags, which come back through the pointer.
        mono_method_get_flags(method, &implementation);
        EXPECT_NE(implementation & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL, 0u) << names[i];
    }
}

TEST_F(DeviceBindingTest, KeyboardThroughItsManagedObject)
{
    MonoClass* keyboard = Class("TouchScreenKeyboard");
    ASSERT_NE(keyboard, nullptr);
    int type = 3;
    MonoBoolean yes = 1, no = 0;
    // Strings go in as object pointers, the type and the four booleans by address. The seven
    // entries must match the count given to New.
    void* arguments[] = {MonoStringNew("abc"), &type, &yes, &no, &no, &no, MonoStringNew("Name")};
    MonoObject* object = New(keyboard, 7, arguments);
    ASSERT_NE(GetKeyboardDelegate(), nullptr);
    EXPECT_TRUE(IsKeyboardVisible());
    EXPECT_EQ(GetKeyboardDelegate()->textField.placeholder, "Name");
    EXPECT_EQ(GetKeyboardDelegate()->textField.keyboardType, 3);
    EXPECT_EQ(Text(Call(keyboard, "get_text", 0, object, nullptr)), "abc");
    void* text[] = {MonoStringNew("typed")};
    Call(keyboard, "set_text", 1, object, text);
    EXPECT_EQ(GetKeyboardDelegate()->textField.text, "typed");
    EXPECT_FALSE(*static_cast<MonoBoolean*>(mono_object_unbox(Call(keyboard, "get_done", 0, object, nullptr))));
    void* inactive[] = {&no};
    Call(keyboard, "set_active", 1, object, inactive);
    EXPECT_TRUE(*static_cast<MonoBoolean*>(mono_object_unbox(Call(keyboard, "get_done", 0, object, nullptr))));

    // Landscape-left is flag 3 of the keyboard only.
    void* on[] = {&yes};
    void* off[] = {&no};
    // The autorotation properties are static, hence the null object.
    Call(keyboard, "set_autorotateToLandscapeLeft", 1, nullptr, on);
    EXPECT_TRUE(GetKeyboardAutorotation(3));
    Call(keyboard, "set_autorotateToLandscapeLeft", 1, nullptr, off);
    EXPECT_FALSE(GetKeyboardAutorotation(3));

    // Destroy clears the handle; a second Destroy frees nothing (the
    // sanitizer build reports a double free here).
    Call(keyboard, "Destroy", 0, object, nullptr);
    Call(keyboard, "Destroy", 0, object, nullptr);
    EXPECT_EQ(Text(Call(keyboard, "get_text", 0, object, nullptr)), "");
    // The keyboard reported done before Destroy, so false here shows that an empty handle no
    // longer passes that state on.
    EXPECT_FALSE(*static_cast<MonoBoolean*>(mono_object_unbox(Call(keyboard, "get_done", 0, object, nullptr))));
    Call(keyboard, "set_active", 1, object, on);
    EXPECT_FALSE(IsKeyboardVisible()) << "an empty handle shows nothing";
}

// Sends one managed notification three times and changes its body in between. The earlier entries
// must keep the values they were sent with, so the scheduler may not share state with the managed
// object.
TEST_F(DeviceBindingTest, LocalNotificationsThroughTheirManagedObjects)
{
    SetLocalNotificationPlatform(true);
    // The scheduler is global and the checks below count its entries, so the test begins with a
    // fresh one.
    GetLocalNotificationScheduler() = LocalNotificationScheduler();
    MonoClass* notificationClass = Class("LocalNotification");
    MonoClass* services = Class("NotificationServices");
    ASSERT_NE(notificationClass, nullptr);
    ASSERT_NE(services, nullptr);
    MonoObject* notification = New(notificationClass, 0, nullptr);

    void* body[] = {MonoStringNew("Play again")};
    Call(notificationClass, "set_alertBody", 1, notification, body);
    // A null slot in the array is how a managed null reference is passed.
    void* none[] = {nullptr};
    Call(notificationClass, "set_alertAction", 1, notification, none);
    double seconds = 0;
    void* date[] = {&seconds};
    Call(notificationClass, "SetFireDate", 1, notification, date);
    void* argument[] = {notification};
    Call(services, "ScheduleLocalNotification", 1, nullptr, argument);
    Call(notificationClass, "set_alertBody", 1, notification, none);
    Call(services, "PresentLocalNotificationNow", 1, nullptr, argument);
    void* empty[] = {MonoStringNew("")};
    Call(notificationClass, "set_alertBody", 1, notification, empty);
    Call(services, "PresentLocalNotificationNow", 1, nullptr, argument);

    const LocalNotificationScheduler& scheduler = GetLocalNotificationScheduler();
    ASSERT_EQ(scheduler.scheduled.size(), 1u);
    EXPECT_EQ(scheduler.scheduled[0].alertBody.value_or("(none)"), "Play again");
    EXPECT_FALSE(scheduler.scheduled[0].alertAction.has_value());
    // Zero is a real date here and differs from no date: an unset one would give -1.
    EXPECT_EQ(scheduler.scheduled[0].fireDate.value_or(-1), 0.0) << "the reference date itself";
    ASSERT_EQ(scheduler.presented.size(), 2u);
    EXPECT_FALSE(scheduler.presented[0].alertBody.has_value()) << "null clears the body";
    EXPECT_EQ(scheduler.presented[1].alertBody.value_or("(none)"), "") << "\"\" sets an empty body";

    Call(services, "CancelAllLocalNotifications", 0, nullptr, nullptr);
    EXPECT_TRUE(scheduler.scheduled.empty());
    // The list is empty after the cancel, so an entry made from the null reference or from the
    // destroyed object would show up in the final check.
    void* nullNotification[] = {nullptr};
    Call(services, "ScheduleLocalNotification", 1, nullptr, nullNotification);
    Call(notificationClass, "Destroy", 0, notification, nullptr);
    Call(notificationClass, "Destroy", 0, notification, nullptr);
    Call(services, "ScheduleLocalNotification", 1, nullptr, argument);
    EXPECT_TRUE(scheduler.scheduled.empty()) << "null and destroyed notifications are ignored";
}

// The runtime's finaliser thread, as far as the calls can tell: a thread of
// its own attached to the runtime.
void CallOnAnotherThread(MonoClass* klass, const char* method, MonoObject* self)
{
    std::thread other(
        [&]
        {
            // A thread must be attached to the runtime before it runs managed code, and is
            // detached before it ends.
            MonoThread* attached = mono_thread_attach(mono_get_root_domain());
            Call(klass, method, 0, self, nullptr);
            mono_thread_detach(attached);
        });
    // Waiting here means the release has been queued by the time the caller reads the pending
    // counts.
    other.join();
}

// Destroy on another thread clears the managed handle at once but only queues the native record.
// The record lives until Drain runs on the main thread.
TEST_F(DeviceBindingTest, FinalisedKeyboardsAndNotificationsAreFreedOnTheMainThread)
{
    // Releases left over from earlier tests would spoil the exact counts below.
    GetMainThreadReleaseQueue().Drain();
    MonoClass* keyboard = Class("TouchScreenKeyboard");
    int type = 0;
    MonoBoolean no = 0;
    void* arguments[] = {MonoStringNew(""), &type, &no, &no, &no, &no, MonoStringNew("")};
    MonoObject* object = New(keyboard, 7, arguments);
    ASSERT_TRUE(IsKeyboardVisible());
    CallOnAnotherThread(keyboard, "Destroy", object);
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(kMainThreadReleaseKeyboard), 1u);
    EXPECT_EQ(Text(Call(keyboard, "get_text", 0, object, nullptr)), "") << "the handle is cleared at once";
    CallOnAnotherThread(keyboard, "Destroy", object);
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(kMainThreadReleaseKeyboard), 1u) << "released once";

    MonoClass* notificationClass = Class("LocalNotification");
    MonoObject* notification = New(notificationClass, 0, nullptr);
    MonoClassField* field = mono_class_get_field_from_name(notificationClass, "notificationWrapper");
    ASSERT_NE(field, nullptr);
    LocalNotificationWrapper* wrapper = nullptr;
    mono_field_get_value(notification, field, &wrapper);
    ASSERT_NE(wrapper, nullptr);
    // A weak pointer watches the object without keeping it alive. The wrapper itself must not be
    // read once Drain has freed it.
    std::weak_ptr<LocalNotificationStandIn> standIn = wrapper->notification;
    CallOnAnotherThread(notificationClass, "Destroy", notification);
    CallOnAnotherThread(notificationClass, "Destroy", notification);
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(kMainThreadReleaseNotification), 1u);
    EXPECT_FALSE(standIn.expired());

    // The sanitizer build reports a record freed twice or never.
    EXPECT_EQ(GetMainThreadReleaseQueue().Drain(), 2u);
    EXPECT_TRUE(standIn.expired());
}

// The keyboard's argument record sits in the engine assembly where the
// native side reads it.
TEST_F(DeviceBindingTest, KeyboardArgumentRecordMatchesTheNativeLayout)
{
    MonoClass* record = Class("TouchScreenKeyboard_InternalConstructorHelperArguments");
    ASSERT_NE(record, nullptr);
    int count = 0;
    const DeviceRecordField* fields = GetKeyboardArgumentFields(count);
    ASSERT_EQ(count, 7);
    for (int i = 0; i < count; ++i)
    {
        MonoClassField* managed = mono_class_get_field_from_name(record, fields[i].name);
        ASSERT_NE(managed, nullptr) << fields[i].name;
        // Mono counts a field's offset from the start of the boxed object, even for a value type.
        // With a 16-byte header, a field reported at 24 therefore lies at native offset 8.
        EXPECT_EQ(size_t(mono_field_get_offset(managed)) - sizeof(MonoObject), fields[i].offset) << fields[i].name;
    }
    // Catches what the offsets cannot: a managed field added at the end leaves the seven offsets
    // as they are but enlarges the record.
    EXPECT_EQ(mono_class_value_size(record, nullptr), 40);
}

// The hooks below are lambdas without captures, so they count in globals.
int s_LocalClears = 0;
int s_RemoteClears = 0;

TEST_F(DeviceBindingTest, GenerationClearsAndGizmos)
{
    MonoObject* generation = Call(Class("iPhone"), "get_generation", 0, nullptr, nullptr);
    ASSERT_NE(generation, nullptr);
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(generation)), GetDeviceGeneration());

    MonoClass* services = Class("NotificationServices");
    Call(services, "ClearLocalNotifications", 0, nullptr, nullptr); // no hooks yet: nothing
    SetReceivedNotificationClearHooks([]() { ++s_LocalClears; }, []() { ++s_RemoteClears; });
    Call(services, "ClearLocalNotifications", 0, nullptr, nullptr);
    Call(services, "ClearRemoteNotifications", 0, nullptr, nullptr);
    Call(services, "ClearRemoteNotifications", 0, nullptr, nullptr);
    // One and not two: the clear made before the hooks were set is not delivered later.
    EXPECT_EQ(s_LocalClears, 1);
    EXPECT_EQ(s_RemoteClears, 2);
    SetReceivedNotificationClearHooks(nullptr, nullptr);

    // The gizmo calls run without raising.
    MonoClass* gizmos = Class("Gizmos");
    // Vectors and colours are passed by value, so each argument is the address of three or four
    // consecutive floats.
    float point[3] = {1, 2, 3};
    float colour[4] = {1, 0, 0, 1};
    void* line[] = {point, point};
    void* colourArgument[] = {colour};
    Call(gizmos, "DrawLine", 2, nullptr, line);
    Call(gizmos, "DrawWireCube", 2, nullptr, line);
    Call(gizmos, "set_color", 1, nullptr, colourArgument);
}
} // namespace
