/*
 * Starts one managed runtime for the whole test program and gives the tests ways to call static
 * methods of the test assemblies and compare the strings they return. A global GoogleTest
 * environment does the start and the shutdown; the calling functions look their classes up in the
 * loaded assemblies by image index, so they work only between the two. On start it also compares
 * the managed types with the native structs that mirror them, since a difference would make native
 * code read or write the wrong fields. Log messages are collected in a list under a mutex, which
 * tests can count and clear.
 */
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"

#include "Classes/RegisterAllClasses.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/ExportGenerated/GraphicsBindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/ExportGenerated/PhysicsBindings.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourBindings.h"
#include "Runtime/Mono/MonoBehaviourHooks.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Serialize/AnimationCurve.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/mono/ManagedDataFolder.h"
#include "tests/support/mono/ManagedRuntimeStart.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <initializer_list>

namespace bindingtest
{
namespace
{
// Time stands still at zero, so nothing a test sees through this clock depends on how fast the
// machine is.
class ManualClock : public PlatformClock
{
public:
    double NowSeconds() override { return 0.0; }
};

ManualClock s_Clock;
// The mutex is made on first use, so a message logged while other static objects are still being
// constructed finds it ready.
Mutex& ReportMutex()
{
    static Mutex mutex;
    return mutex;
}
// Guarded by ReportMutex when messages are added, counted or cleared. It keeps growing until
// ClearReports is called.
std::vector<Report> s_Reports;
MonoManager* s_Manager = nullptr;

// The log callback. Null strings are stored as empty ones, because a std::string must not be built
// from a null pointer.
void RecordReport(const char* message, const char* file, int mode)
{
    MutexLock lock(ReportMutex());
    s_Reports.push_back({message != nullptr ? message : "", file != nullptr ? file : "", mode});
}

// The curve transfer the program installs.
const ScriptCurveTransferFunctions kScriptCurveTransfer = {WriteScriptCurve, ReadScriptCurve, TypeTreeScriptCurve};

struct MirroredField
{
    const char* name;
    size_t nativeOffset;
};

// The fields of one engine-assembly type whose instances native code reads or
// writes through a mirror; offsets are counted from the first field.
void CompareLayout(const char* className, std::initializer_list<MirroredField> fields, std::vector<std::string>& out)
{
    MonoClass* klass = mono_class_from_name(GetMonoManager().GetAssemblyImage(0), "DovedArizez", className);
    if (klass == nullptr)
    {
        out.push_back(std::string(className) + " is not declared");
        return;
    }
    for (const MirroredField& field : fields)
    {
        MonoClassField* managed = mono_class_get_field_from_name(klass, field.name);
        // Mono counts field offsets from the start of the object, header included, for value types
        // too. With a 16-byte header, a field Mono puts at 28 is at 12 in the native struct. A
        // missing field gives -1, which no native offset equals, so it is reported as well.
        const long offset = managed != nullptr ? long(mono_field_get_offset(managed)) - long(sizeof(MonoObject)) : -1;
        if (offset != long(field.nativeOffset))
            out.push_back(std::string(className) + "." + field.name + " at " + std::to_string(offset) + ", native " +
                          std::to_string(field.nativeOffset));
    }
}

std::vector<std::string> ManagedLayoutMismatches()
{
    std::vector<std::string> out;
    CompareLayout("RaycastHit",
                  {{"m_Point", offsetof(RaycastHit, point)},
                   {"m_Normal", offsetof(RaycastHit, normal)},
                   {"m_FaceID", offsetof(RaycastHit, faceID)},
                   {"m_Distance", offsetof(RaycastHit, distance)},
                   {"m_UV", offsetof(RaycastHit, uv)},
                   {"m_Collider", offsetof(RaycastHit, collider)}},
                  out);
    CompareLayout("ContactPoint",
                  {{"m_Point", offsetof(ScriptContactPoint, point)},
                   {"m_Normal", offsetof(ScriptContactPoint, normal)},
                   {"m_ThisCollider", offsetof(ScriptContactPoint, thisCollider)},
                   {"m_OtherCollider", offsetof(ScriptContactPoint, otherCollider)}},
                  out);
    CompareLayout("Collision",
                  {{"m_RelativeVelocity", offsetof(ScriptCollisionFields, relativeVelocity)},
                   {"m_Rigidbody", offsetof(ScriptCollisionFields, rigidbody)},
                   {"m_Collider", offsetof(ScriptCollisionFields, collider)},
                   {"m_Contacts", offsetof(ScriptCollisionFields, contacts)}},
                  out);
    CompareLayout("Keyframe",
                  {{"m_Time", offsetof(Keyframe, time)},
                   {"m_Value", offsetof(Keyframe, value)},
                   {"m_InTangent", offsetof(Keyframe, inSlope)},
                   {"m_OutTangent", offsetof(Keyframe, outSlope)}},
                  out);
    // The managed Event is the engine's whole InputEvent, the command-name
    // pointer included.
    CompareLayout("Event",
                  {{"m_Type", offsetof(InputEvent, type)},
                   {"m_MousePositionX", offsetof(InputEvent, mousePositionX)},
                   {"m_MousePositionY", offsetof(InputEvent, mousePositionY)},
                   {"m_DeltaX", offsetof(InputEvent, deltaX)},
                   {"m_DeltaY", offsetof(InputEvent, deltaY)},
                   {"m_Button", offsetof(InputEvent, button)},
                   {"m_Modifiers", offsetof(InputEvent, modifiers)},
                   {"m_Pressure", offsetof(InputEvent, pressure)},
                   {"m_ClickCount", offsetof(InputEvent, clickCount)},
                   {"m_Character", offsetof(InputEvent, character)},
                   {"m_KeyCode", offsetof(InputEvent, keyCode)},
                   {"m_CommandName", offsetof(InputEvent, commandName)}},
                  out);
    MonoClass* event = mono_class_from_name(GetMonoManager().GetAssemblyImage(0), "DovedArizez", "Event");
    // The instance size includes the object header, which is taken off before comparing. A missing
    // class is skipped here because CompareLayout has already reported it.
    if (event != nullptr &&
        mono_class_instance_size(event) - int(sizeof(MonoObject)) != int(kInputEventManagedBytes))
        out.push_back("Event's instance fields are not the " + std::to_string(kInputEventManagedBytes) +
                      " bytes of the engine's record");
    MonoClass* keyframe = mono_class_from_name(GetMonoManager().GetAssemblyImage(0), "DovedArizez", "Keyframe");
    // The value size has no header in it, so nothing is subtracted. Matching offsets are not
    // enough for a struct kept in arrays: with an extra trailing field, every element after the
    // first would be read from the wrong place.
    if (keyframe != nullptr && mono_class_value_size(keyframe, nullptr) != int(sizeof(Keyframe)))
        out.push_back("Keyframe is not 16 bytes");
    MonoClass* contact = mono_class_from_name(GetMonoManager().GetAssemblyImage(0), "DovedArizez", "ContactPoint");
    if (contact != nullptr && mono_class_value_size(contact, nullptr) != int(sizeof(ScriptContactPoint)))
        out.push_back("ContactPoint is not the mirror's size");
    return out;
}

// GoogleTest calls SetUp once before the first test and TearDown once after the last, so all tests
// share one runtime and one set of managers.
class BindingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // ASSERT_TRUE returns from SetUp on failure, so none of the steps that need the folder are
        // tried without it.
        ASSERT_TRUE(m_Folder.Create("duzad-bindings", {DUZAD_TEST_ENGINE_DLL, DUZAD_TEST_BINDING_SCRIPTS_DLL,
                                                       DUZAD_TEST_BINDING_BEHAVIOURS_DLL}));
        const std::string data = m_Folder.DataFolder();
        const std::string managed = m_Folder.ManagedFolder();
        SetBaseDirectory(data);
        // Installed ahead of the start-up steps, so their messages are recorded too. A test that
        // counts messages should call ClearReports first.
        SetLogCallback(RecordReport, true);

        // The clock has to be in place before the first time query below, which is made only for
        // its effect; its result is dropped.
        SetPlatformClock(&s_Clock);
        PlatformGetTimeSinceStartup();
        // Classes must be registered before Object::Produce can make an instance from a class ID.
        // The two named here are added for the managers produced next.
        managedtest::InitializeScriptHostClasses({InputManager::RegisterClass, DelayedCallManager::RegisterClass});

        auto* time =
            static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* input =
            static_cast<InputManager*>(Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* delayed = static_cast<DelayedCallManager*>(
            Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The managers take their places before the runtime starts, so script code and bound calls
        // find them from the beginning.
        SetManagerByIndex(kTimeManager, time);
        SetManagerByIndex(kInputManager, input);
        SetManagerByIndex(kDelayedCallManager, delayed);
        time->ResetTime();
        // A fixed step of 0.02 s is 50 steps per second.
        time->SetFixedDeltaTime(0.02f);
        input->Reset();

        std::string failure;
        // The assembly order fixes the image indices used throughout this code: 0 is the engine
        // assembly, 2 BindingScripts.dll and 3 BindingBehaviours.dll. Loading them in another
        // order would make the class lookups fail.
        s_Manager = managedtest::StartManagedRuntime(managed, RegisterAllGeneratedInternalCalls, "BindingScripts.dll",
                                                     failure, {"BindingBehaviours.dll"});
        // The rest of SetUp uses the manager, so a failed start stops here with the reason the
        // helper wrote into `failure`.
        ASSERT_NE(s_Manager, nullptr) << failure;
        SetScriptCurveTransferFunctions(&kScriptCurveTransfer);
        // ADD_FAILURE doesn't leave the function, so all the differences are listed before the run
        // goes on.
        for (const std::string& mismatch : ManagedLayoutMismatches())
            ADD_FAILURE() << "managed layout: " << mismatch;
        // The records the graphics bindings read by field name: the test
        // scripts declare the combine instance as the engine interface does;
        // the GUI ones, with the draw-texture record, are the engine
        // interface's own.
        for (const std::string& difference : CheckGraphicsRecordLayouts(s_Manager->GetAssemblyImage(2)))
            ADD_FAILURE() << "record layout: " << difference;
        for (const std::string& difference : CheckGUIRecordLayouts(s_Manager->GetAssemblyImage(0)))
            ADD_FAILURE() << "GUI record layout: " << difference;
    }

    void TearDown() override
    {
        // The order matters: destroying the native objects lets go of their managed side, the
        // collection then finalises what scripts dropped, and the drain releases what the
        // finalisers queued. All of this needs the runtime and the curve functions still in place.
        DestroyEverything();
        // What scripts dropped is finalised, and handed back here.
        CheckManagedIn("BridgeChecks", "CollectGarbage", {});
        GetMainThreadReleaseQueue().Drain();
        SetScriptCurveTransferFunctions(nullptr);
        SetLogCallback(nullptr, true);
        m_Folder.Remove();
    }

private:
    managedtest::ManagedDataFolder m_Folder;
};

// The comma expression registers the environment while statics are initialised, before
// RUN_ALL_TESTS, and yields true for the constant. GoogleTest owns the environment from then on
// and deletes it.
const bool s_Registered = (::testing::AddGlobalTestEnvironment(new BindingEnvironment()), true);
} // namespace

MonoImage* EngineImage()
{
    return GetMonoManager().GetAssemblyImage(0);
}

// Calls a static method of the Checks class and returns its string. Failures come back as text in
// angle brackets, such as "<no method X>", so a test's string comparison fails and shows the
// reason.
std::string CheckManaged(const char* method, const std::vector<MonoObject*>& arguments)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* checks = image != nullptr ? mono_class_from_name(image, "", "Checks") : nullptr;
    if (checks == nullptr)
        return "<no Checks class>";
    // The lookup goes by name and number of parameters, so overloads that differ only in parameter
    // types can't be told apart.
    MonoMethod* found = mono_class_get_method_from_name(checks, method, int(arguments.size()));
    if (found == nullptr)
        return std::string("<no method ") + method + ">";
    // mono_runtime_invoke takes reference arguments as the object pointers themselves, so the
    // pointers are copied over unchanged.
    std::vector<void*> args(arguments.begin(), arguments.end());
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), &exception);
    if (exception != nullptr)
    {
        MonoString* text = mono_object_to_string(exception, nullptr);
        return "<threw " + MonoStringToCpp(text) + ">";
    }
    // The cast is not checked: the method called must be declared to return a string.
    return MonoStringToCpp(reinterpret_cast<MonoString*>(result));
}

// Gives null alike for a missing assembly, class or method with that number of parameters; the
// callers turn it into a message with the name.
MonoMethod* FindTestMethod(const char* className, const char* method, size_t argumentCount)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "", className) : nullptr;
    return klass != nullptr ? mono_class_get_method_from_name(klass, method, int(argumentCount)) : nullptr;
}

// Does what CheckManaged does for any class without a namespace in the test scripts. An exception
// the script doesn't catch comes back as "<threw ...>", while those it catches are part of its own
// string.
std::string CheckManagedIn(const char* className, const char* method, const std::vector<MonoObject*>& arguments)
{
    MonoMethod* found = FindTestMethod(className, method, arguments.size());
    if (found == nullptr)
        return std::string("<no method ") + className + "." + method + ">";
    std::vector<void*> args(arguments.begin(), arguments.end());
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), &exception);
    if (exception != nullptr)
        return "<threw " + MonoStringToCpp(mono_object_to_string(exception, nullptr)) + ">";
    return MonoStringToCpp(reinterpret_cast<MonoString*>(result));
}

namespace
{
// Calls a static method of a class of the test scripts with raw arguments;
// a missing method or an exception fails the test and gives null.
MonoObject* InvokeTestMethod(const char* className, const char* method, std::vector<void*> args)
{
    MonoMethod* found = FindTestMethod(className, method, args.size());
    if (found == nullptr)
    {
        ADD_FAILURE() << "no method " << className << "." << method;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), &exception);
    if (exception != nullptr)
    {
        ADD_FAILURE() << className << "." << method << " threw "
                      << MonoStringToCpp(mono_object_to_string(exception, nullptr));
        return nullptr;
    }
    return result;
}
} // namespace

// For calls whose result is an object or doesn't matter. Unlike CheckManagedIn, a missing method
// or an exception is recorded as a test failure here, so it shows even if the caller ignores the
// result.
MonoObject* CallManaged(const char* className, const char* method, const std::vector<MonoObject*>& arguments)
{
    return InvokeTestMethod(className, method, std::vector<void*>(arguments.begin(), arguments.end()));
}

MonoClass* BehaviourClass(const char* nameSpace, const char* name)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(3);
    return image != nullptr ? mono_class_from_name(image, nameSpace, name) : nullptr;
}

// The counterpart of CheckManagedIn for the WrapperChecks class, which is in the behaviours
// assembly and so is found through BehaviourClass.
std::string CheckWrapper(const char* method, const std::vector<MonoObject*>& arguments)
{
    MonoClass* klass = BehaviourClass("", "WrapperChecks");
    MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, int(arguments.size())) : nullptr;
    if (found == nullptr)
        return std::string("<no method WrapperChecks.") + method + ">";
    std::vector<void*> args(arguments.begin(), arguments.end());
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), &exception);
    if (exception != nullptr)
        return "<threw " + MonoStringToCpp(mono_object_to_string(exception, nullptr)) + ">";
    return MonoStringToCpp(reinterpret_cast<MonoString*>(result));
}

MonoObject* InvokeChecks(const char* method, const std::vector<void*>& arguments)
{
    return InvokeTestMethod("Checks", method, arguments);
}

// "<null>" stands both for a method that returned null and for a call that failed; in the second
// case InvokeTestMethod has already recorded the failure.
std::string CheckRaw(const char* method, const std::vector<void*>& arguments)
{
    MonoObject* result = InvokeChecks(method, arguments);
    return result != nullptr ? MonoStringToCpp(reinterpret_cast<MonoString*>(result)) : "<null>";
}

// Passes native objects by their managed wrappers, in the order given, so the method must take one
// parameter per object.
std::string Check(const char* method, const std::vector<Object*>& arguments)
{
    std::vector<MonoObject*> managed;
    for (Object* object : arguments)
        managed.push_back(GetManagedWrapper(object));
    return CheckManaged(method, managed);
}

const std::vector<Report>& Reports()
{
    return s_Reports;
}

void ClearReports()
{
    MutexLock lock(ReportMutex());
    s_Reports.clear();
}

// Counts messages, not occurrences: a message that contains the text twice adds 1. The match is
// case-sensitive and can be anywhere in the message.
int CountReports(const std::string& text)
{
    MutexLock lock(ReportMutex());
    int n = 0;
    for (const Report& report : s_Reports)
        n += report.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Covers game objects, and with them their components. Objects that belong to no game object, such
// as clips and scripts, are left for whoever made them to destroy.
void DestroyEverything()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
    for (Object* object : objects)
        if (Object::IDToPointer(object->GetInstanceID()) != nullptr)
            DestroyObjectImmediate(object);
}
} // namespace bindingtest
