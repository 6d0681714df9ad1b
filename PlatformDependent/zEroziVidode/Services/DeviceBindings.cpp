/*
 * Native functions behind the managed device classes, registered with Mono by their full managed
 * names. Instance calls find their native record through a pointer kept in a field of the managed
 * object: a constructor call allocates the record and stores the pointer, and a destroy call
 * clears the field and frees the record. Freeing happens on the main thread, directly or through
 * the release queue. Calls on an object without a record do nothing or return an empty or false
 * result.
 */
#include "PlatformDependent/zEroziVidode/Services/DeviceBindings.h"

#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/Services/Keyboard.h"
#include "PlatformDependent/zEroziVidode/Services/Notifications.h"
#include "PlatformDependent/zEroziVidode/Services/PluginStandIns.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Threads/Thread.h"

#include <cstddef>
#include <new>

namespace
{
// Null until SetReceivedNotificationClearHooks installs them; the two clearing calls then do
// nothing.
void (*s_ClearLocal)() = nullptr;
void (*s_ClearRemote)() = nullptr;

// The keyboard's constructor record as the managed side lays it out: two
// string references, then five 32-bit words.
struct KeyboardConstructorArguments
{
    MonoString* text;
    MonoString* placeholder;
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};
// The managed side passes a pointer to its own structure, so a shifted field would be read as
// another one's value without any error. With 8-byte pointers the checks put placeholder at 8,
// keyboardType at 16 and alert at 32.
static_assert(offsetof(KeyboardConstructorArguments, placeholder) == sizeof(void*), "managed layout");
static_assert(offsetof(KeyboardConstructorArguments, keyboardType) == 2 * sizeof(void*), "managed layout");
static_assert(offsetof(KeyboardConstructorArguments, alert) == 2 * sizeof(void*) + 16, "managed layout");

// The native handle is the object's first field, found by name.
void* GetHandle(MonoObject* self, const char* field)
{
    // Stays null when the class has no field of that name, so callers see a missing field and an
    // unset handle alike.
    void* handle = nullptr;
    if (self == nullptr)
        return nullptr;
    if (MonoClassField* found = mono_class_get_field_from_name(mono_object_get_class(self), field))
        mono_field_get_value(self, found, &handle);
    return handle;
}

// Mono expects the address of the value for a field of value type, hence the address of the
// parameter. The field holds a bare native pointer that the garbage collector does not follow, so
// the record behind it must be freed by hand.
void SetHandle(MonoObject* self, const char* field, void* handle)
{
    if (self == nullptr)
        return;
    if (MonoClassField* found = mono_class_get_field_from_name(mono_object_get_class(self), field))
        mono_field_set_value(self, found, &handle);
}

// These names have to match the managed classes' fields exactly. A mismatch raises no error: the
// handle is never stored and reads back as null.
const char kKeyboardField[] = "keyboardWrapper";
const char kNotificationField[] = "notificationWrapper";

// The cast is unchecked; it relies on this field only ever being filled with a KeyboardRecord, as
// the constructor helper does.
KeyboardRecord* GetKeyboard(MonoObject* self)
{
    return static_cast<KeyboardRecord*>(GetHandle(self, kKeyboardField));
}

LocalNotificationWrapper* GetNotification(MonoObject* self)
{
    return static_cast<LocalNotificationWrapper*>(GetHandle(self, kNotificationField));
}

// A managed string as UTF-8, keeping null apart from "".
struct OptionalText
{
    // The pointer from get() lives as long as this object. The setters below use a temporary,
    // which lasts until the end of the full call expression, so the text is valid during the call
    // but not after it.
    explicit OptionalText(MonoString* string) : present(string != nullptr), text(MonoStringToCpp(string)) {}
    const char* get() const { return present ? text.c_str() : nullptr; }
    bool present;
    std::string text;
};

int iPhone_get_generation()
{
    return GetDeviceGeneration();
}

// This and the next three setters differ only in the orientation number: 4 landscape right, 3
// landscape left, 2 portrait upside down, 1 portrait.
void TouchScreenKeyboard_set_autorotateToLandscapeRight(MonoBoolean value)
{
    SetKeyboardAutorotation(4, value != 0);
}
void TouchScreenKeyboard_set_autorotateToLandscapeLeft(MonoBoolean value)
{
    SetKeyboardAutorotation(3, value != 0);
}
void TouchScreenKeyboard_set_autorotateToPortraitUpsideDown(MonoBoolean value)
{
    SetKeyboardAutorotation(2, value != 0);
}
void TouchScreenKeyboard_set_autorotateToPortrait(MonoBoolean value)
{
    SetKeyboardAutorotation(1, value != 0);
}

// The done state is asked of the keyboard as a whole, not of this record. The record is only
// checked for existence, so a destroyed keyboard object answers false.
MonoBoolean TouchScreenKeyboard_get_done(MonoObject* self)
{
    return GetKeyboard(self) != nullptr && TouchScreenKeyboardIsDone();
}

void TouchScreenKeyboard_set_active(MonoObject* self, MonoBoolean active)
{
    if (KeyboardRecord* record = GetKeyboard(self))
        TouchScreenKeyboardSetActive(*record, active != 0);
}

void TouchScreenKeyboard_set_text(MonoObject* self, MonoString* text)
{
    if (KeyboardRecord* record = GetKeyboard(self))
        TouchScreenKeyboardSetText(*record, MonoStringToCpp(text).c_str());
}

// Without a record the script gets an empty string rather than null.
MonoString* TouchScreenKeyboard_get_text(MonoObject* self)
{
    KeyboardRecord* record = GetKeyboard(self);
    return MonoStringNew(record != nullptr ? TouchScreenKeyboardGetText(*record) : std::string());
}

// Takes void* so that it can serve as the release queue's callback; the handle must be a
// KeyboardRecord made with new. The keyboard is torn down before the memory it uses goes away, and
// this has to run on the main thread.
void FreeKeyboard(void* handle)
{
    KeyboardRecord* record = static_cast<KeyboardRecord*>(handle);
    TouchScreenKeyboardDestroy(*record);
    delete record;
}

void TouchScreenKeyboard_InternalConstructorHelper(MonoObject* self, KeyboardConstructorArguments* arguments)
{
    if (self == nullptr || arguments == nullptr)
        return;
    KeyboardRecord* record = new (std::nothrow) KeyboardRecord();
    // A failed allocation gives null instead of an exception, which must not unwind through
    // managed frames. The object is then left without a handle and its other calls do nothing.
    if (record == nullptr)
        return;
    const std::string text = MonoStringToCpp(arguments->text);
    const std::string placeholder = MonoStringToCpp(arguments->placeholder);
    // The flags arrive as 32-bit words, and any value other than zero counts as true.
    TouchScreenKeyboardCreate(*record, text.c_str(), int(arguments->keyboardType), arguments->autocorrection != 0,
                              arguments->multiline != 0, arguments->secure != 0, arguments->alert != 0,
                              placeholder.c_str());
    // Stored only once the record is fully set up, so no other call can reach a half-made keyboard
    // through the object.
    SetHandle(self, kKeyboardField, record);
    // Kept until Destroy, so that the record of a keyboard still alive when
    // the runtime shuts down is freed by the shutdown.
    GetMainThreadReleaseQueue().Keep(kMainThreadReleaseKeyboard, record, FreeKeyboard);
}

// The managed finaliser calls this on the runtime's own thread, where the
// keyboard must not be touched: the handle is cleared at once (so a second
// call frees nothing) and the record is freed on the main thread. A record
// the runtime's shutdown freed already is left alone.
void TouchScreenKeyboard_Destroy(MonoObject* self)
{
    KeyboardRecord* record = GetKeyboard(self);
    if (record == nullptr)
        return;
    SetHandle(self, kKeyboardField, nullptr);
    // Forget ends the registration made by Keep, so the shutdown will not free the record a second
    // time. When it returns false the record is gone already, and the pointer must not be used
    // again.
    if (!GetMainThreadReleaseQueue().Forget(record))
        return;
    // On the main thread the record is freed at once; elsewhere it is handed to the queue, which
    // gets the function to free it with.
    if (Thread::CurrentThreadIsMainThread())
        FreeKeyboard(record);
    else
        GetMainThreadReleaseQueue().Push(kMainThreadReleaseKeyboard, record, FreeKeyboard);
}

// Gizmos draw nothing in the player.
void Gizmos_INTERNAL_set_color(void*) {}
void Gizmos_INTERNAL_CALL_DrawWireCube(void*, void*) {}
void Gizmos_INTERNAL_CALL_DrawLine(void*, void*) {}

void NotificationServices_ClearRemoteNotifications()
{
    if (s_ClearRemote != nullptr)
        s_ClearRemote();
}

void NotificationServices_ClearLocalNotifications()
{
    if (s_ClearLocal != nullptr)
        s_ClearLocal();
}

void NotificationServices_CancelAllLocalNotifications()
{
    CancelAllLocalNotifications();
}

// A null notification is harmless here: the handle lookup returns null for it and nothing is
// presented.
void NotificationServices_PresentLocalNotificationNow(MonoObject* notification)
{
    if (LocalNotificationWrapper* wrapper = GetNotification(notification))
        PresentLocalNotificationNow(*wrapper);
}

void NotificationServices_ScheduleLocalNotification(MonoObject* notification)
{
    if (LocalNotificationWrapper* wrapper = GetNotification(notification))
        ScheduleLocalNotification(*wrapper);
}

// An object that already has a wrapper keeps it. Making a second one would overwrite the only
// pointer to the first, which could then never be freed.
void LocalNotification_InitWrapper(MonoObject* self)
{
    if (self == nullptr || GetNotification(self) != nullptr)
        return;
    LocalNotificationWrapper* wrapper = new (std::nothrow) LocalNotificationWrapper();
    if (wrapper == nullptr)
        return;
    LocalNotificationCreate(*wrapper);
    SetHandle(self, kNotificationField, wrapper);
}

// Same pattern as FreeKeyboard: the contents are destroyed first, then the wrapper itself.
void FreeNotification(void* handle)
{
    LocalNotificationWrapper* wrapper = static_cast<LocalNotificationWrapper*>(handle);
    LocalNotificationDestroy(*wrapper);
    delete wrapper;
}

// As the keyboard's: off the main thread the record waits for the main
// thread's release.
void LocalNotification_Destroy(MonoObject* self)
{
    LocalNotificationWrapper* wrapper = GetNotification(self);
    if (wrapper == nullptr)
        return;
    // Cleared before freeing, so a second Destroy finds null and returns. There is no Forget step
    // because InitWrapper does not register the wrapper with Keep.
    SetHandle(self, kNotificationField, nullptr);
    if (Thread::CurrentThreadIsMainThread())
        FreeNotification(wrapper);
    else
        GetMainThreadReleaseQueue().Push(kMainThreadReleaseNotification, wrapper, FreeNotification);
}

// Null and "" reach the wrapper as different values, here and in the two alert text setters: a
// null string arrives as a null pointer, an empty one as a pointer to "".
void LocalNotification_set_soundName(MonoObject* self, MonoString* text)
{
    if (LocalNotificationWrapper* wrapper = GetNotification(self))
        LocalNotificationSetSoundName(*wrapper, OptionalText(text).get());
}

void LocalNotification_set_applicationIconBadgeNumber(MonoObject* self, int number)
{
    if (LocalNotificationWrapper* wrapper = GetNotification(self))
        LocalNotificationSetBadgeNumber(*wrapper, number);
}

void LocalNotification_set_hasAction(MonoObject* self, MonoBoolean hasAction)
{
    if (LocalNotificationWrapper* wrapper = GetNotification(self))
        LocalNotificationSetHasAction(*wrapper, hasAction != 0);
}

void LocalNotification_set_alertAction(MonoObject* self, MonoString* text)
{
    if (LocalNotificationWrapper* wrapper = GetNotification(self))
        LocalNotificationSetAlertAction(*wrapper, OptionalText(text).get());
}

void LocalNotification_set_alertBody(MonoObject* self, MonoString* text)
{
    if (LocalNotificationWrapper* wrapper = GetNotification(self))
        LocalNotificationSetAlertBody(*wrapper, OptionalText(text).get());
}

void LocalNotification_SetFireDate(MonoObject* self, double seconds)
{
    if (LocalNotificationWrapper* wrapper = GetNotification(self))
        LocalNotificationSetFireDate(*wrapper, seconds);
}

struct InternalCall
{
    const char* name;
    const void* function;
};

// DEVICE_CALL(iPhone, get_generation) gives the name "DovedArizez.iPhone::get_generation" and the
// address of iPhone_get_generation, so a function has to be named class, underscore, method to be
// listed this way.
#define DEVICE_CALL(klass, method) {"DovedArizez." #klass "::" #method, reinterpret_cast<const void*>(&klass##_##method)}

// The casts drop the signatures, so the compiler cannot check them: each function's parameters
// must match its managed declaration, with the object first for instance methods. Two rows are
// written out because their function names do not fit the macro's pattern; iPhoneKeyboard's
// Destroy shares the function of TouchScreenKeyboard.
const InternalCall kCalls[] = {
    DEVICE_CALL(iPhone, get_generation),
    DEVICE_CALL(TouchScreenKeyboard, set_autorotateToLandscapeRight),
    DEVICE_CALL(TouchScreenKeyboard, set_autorotateToLandscapeLeft),
    DEVICE_CALL(TouchScreenKeyboard, set_autorotateToPortraitUpsideDown),
    DEVICE_CALL(TouchScreenKeyboard, set_autorotateToPortrait),
    DEVICE_CALL(TouchScreenKeyboard, get_done),
    DEVICE_CALL(TouchScreenKeyboard, set_active),
    DEVICE_CALL(TouchScreenKeyboard, set_text),
    DEVICE_CALL(TouchScreenKeyboard, get_text),
    {"DovedArizez.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
     reinterpret_cast<const void*>(&TouchScreenKeyboard_InternalConstructorHelper)},
    DEVICE_CALL(TouchScreenKeyboard, Destroy),
    {"DovedArizez.iPhoneKeyboard::Destroy", reinterpret_cast<const void*>(&TouchScreenKeyboard_Destroy)},
    DEVICE_CALL(Gizmos, INTERNAL_set_color),
    DEVICE_CALL(Gizmos, INTERNAL_CALL_DrawWireCube),
    DEVICE_CALL(Gizmos, INTERNAL_CALL_DrawLine),
    DEVICE_CALL(NotificationServices, ClearRemoteNotifications),
    DEVICE_CALL(NotificationServices, ClearLocalNotifications),
    DEVICE_CALL(NotificationServices, CancelAllLocalNotifications),
    DEVICE_CALL(NotificationServices, PresentLocalNotificationNow),
    DEVICE_CALL(NotificationServices, ScheduleLocalNotification),
    DEVICE_CALL(LocalNotification, InitWrapper),
    DEVICE_CALL(LocalNotification, Destroy),
    DEVICE_CALL(LocalNotification, set_soundName),
    DEVICE_CALL(LocalNotification, set_applicationIconBadgeNumber),
    DEVICE_CALL(LocalNotification, set_hasAction),
    DEVICE_CALL(LocalNotification, set_alertAction),
    DEVICE_CALL(LocalNotification, set_alertBody),
    DEVICE_CALL(LocalNotification, SetFireDate),
};
#undef DEVICE_CALL
const int kCallCount = int(sizeof kCalls / sizeof kCalls[0]);
// Adding or removing a row stops the build until this number is changed with it.
static_assert(sizeof kCalls / sizeof kCalls[0] == 28, "the device classes have 28 internal calls");

// The array is static, so the returned pointer stays valid for the life of the process. Each call
// refills it with the same string literals.
const char* const* CallNames()
{
    static const char* names[kCallCount];
    for (int i = 0; i < kCallCount; ++i)
        names[i] = kCalls[i].name;
    return names;
}
} // namespace

// Has to run before managed code first uses one of these methods, since Mono looks the function up
// by its registered name.
void RegisterDeviceInternalCalls()
{
    for (const InternalCall& call : kCalls)
        mono_add_internal_call(call.name, call.function);
    // The plug-ins' entry points are bound by name from the same start-up on.
    ReadPluginTestSettings();
}

// Gives the native offsets by managed field name, so that the two layouts can be compared. With
// 8-byte pointers they are 0, 8, 16, 20, 24, 28 and 32, and r_count is set to 7.
const DeviceRecordField* GetKeyboardArgumentFields(int& r_count)
{
    static const DeviceRecordField fields[] = {
        {"text", offsetof(KeyboardConstructorArguments, text)},
        {"textPlaceholder", offsetof(KeyboardConstructorArguments, placeholder)},
        {"keyboardType", offsetof(KeyboardConstructorArguments, keyboardType)},
        {"autocorrection", offsetof(KeyboardConstructorArguments, autocorrection)},
        {"multiline", offsetof(KeyboardConstructorArguments, multiline)},
        {"secure", offsetof(KeyboardConstructorArguments, secure)},
        {"alert", offsetof(KeyboardConstructorArguments, alert)},
    };
    r_count = int(sizeof fields / sizeof fields[0]);
    return fields;
}

const char* const* GetDeviceInternalCallNames(int& r_count)
{
    r_count = kCallCount;
    return CallNames();
}

// Both hooks are replaced together; passing null for one turns that clearing call into a no-op.
void SetReceivedNotificationClearHooks(void (*clearLocal)(), void (*clearRemote)())
{
    s_ClearLocal = clearLocal;
    s_ClearRemote = clearRemote;
}
