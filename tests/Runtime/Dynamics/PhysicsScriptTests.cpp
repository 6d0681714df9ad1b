// Trigger messages reaching a script component in the managed runtime: the
// kit's report during the fixed step, the dispatch after it, and the script
// receiving the other collider as its managed wrapper; a character
// controller's hits reaching a script as managed ControllerColliderHits.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/ExportGenerated/PhysicsBindings.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/File.h"
#include "tests/support/mono/ManagedDataFolder.h"
#include "tests/support/mono/ManagedRuntimeStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs native physics against scripts in a real managed runtime and checks what the scripts report
// back. A global test environment creates the time and physics managers, starts the runtime and
// installs a counting wrapper for controller hits. Scripts answer through internal calls that
// append to s_Log and s_Hits, which the tests clear before an action and read after it. Fixed
// steps are driven by hand through StepTo, and controller moves go through a managed method. The
// managers, logs and counter are shared by the tests, so each test destroys its own objects at the
// end.
std::vector<std::string> s_Log;
MonoManager* s_Manager = nullptr;

void PhysicsTestLogWrite(MonoString* text)
{
    s_Log.push_back(MonoStringToCpp(text));
}

// The hits a script received, as the managed objects themselves.
std::vector<MonoObject*> s_Hits;

void HitLogWrite(MonoObject* hit)
{
    s_Hits.push_back(hit);
}

void RegisterInternalCalls()
{
    RegisterAllGeneratedInternalCalls();
    // The string must match the managed class and method name, and the function's parameters must
    // match the managed signature, because Mono passes the arguments on without checking them.
    mono_add_internal_call("PhysicsTestLog::Write", reinterpret_cast<const void*>(&PhysicsTestLogWrite));
    mono_add_internal_call("HitLog::Write", reinterpret_cast<const void*>(&HitLogWrite));
}

int s_ManagedHitsMade = 0;

// The program's managed-hit function, counting what it makes.
void* CountedManagedHit(CharacterController& controller, const ControllerHitRecord& hit)
{
    // The conversion itself stays the program's own. Counting here lets a test see that a record
    // was made, apart from whether the script received it.
    void* managed = ConvertControllerHitToManaged(controller, hit);
    s_ManagedHitsMade += managed != nullptr ? 1 : 0;
    return managed;
}

// Sets up one runtime for the whole test program. The managers are put in their slots before the
// managed runtime starts, and the hit function is installed last, once the runtime exists.
// TearDown takes the hit function out again before the data folder is removed.
class PhysicsScriptEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.Create("duzad-physics-scripts",
                                    {DUZAD_TEST_ENGINE_DLL, DUZAD_TEST_PHYSICS_SCRIPTS_DLL}));
        SetBaseDirectory(m_Folder.DataFolder());
        managedtest::InitializeScriptHostClasses();
        TimeManager* time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kTimeManager, time);
        time->SetTime(0.0);
        auto* physics = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kPhysicsManager, physics);
        physics->Reset();
        physics->AfterLoad(kDefaultAwakeFromLoad);
        std::string failure;
        s_Manager = managedtest::StartManagedRuntime(m_Folder.ManagedFolder(), RegisterInternalCalls,
                                                     "PhysicsScripts.dll", failure);
        // A fatal failure here leaves s_Manager null or unset, and the tests check it first so
        // that they do not go on without a runtime.
        ASSERT_NE(s_Manager, nullptr) << failure;
        SetManagedControllerHitFunction(&CountedManagedHit);
    }
    void TearDown() override
    {
        SetManagedControllerHitFunction(nullptr);
        m_Folder.Remove();
    }

private:
    managedtest::ManagedDataFolder m_Folder;
};

// The comma expression registers the environment while statics are initialised, before the tests
// run. The variable exists just to trigger that call. GoogleTest takes ownership of the
// environment, so it is not deleted here.
const bool s_Registered = (::testing::AddGlobalTestEnvironment(new PhysicsScriptEnvironment()), true);

// Looks the class up in assembly image 2, the one ManagedMove uses for the test scripts too. A
// missing image or class gives null, which the callers pass on to AddComponent and notice through
// its result.
MonoScript* ScriptFor(const char* className)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "", className) : nullptr;
    return klass != nullptr ? CreateScriptForClass(klass) : nullptr;
}

// Sets the time to t and runs one physics FixedUpdate for each fixed step that StepFixedTime
// reports as due. Returns the number of steps, which can be zero.
int StepTo(double t)
{
    TimeManager* time = GetTimeManager();
    time->SetTime(t);
    int steps = 0;
    while (time->StepFixedTime())
    {
        GetPhysicsManager()->FixedUpdate();
        ++steps;
    }
    return steps;
}
} // namespace

TEST(PhysicsScripts, OnTriggerEnterReceivesTheOtherCollidersWrapper)
{
    ASSERT_NE(s_Manager, nullptr);
    GameObject* zone = CreateGameObject("zone", "Transform", nullptr);
    BoxCollider* trigger = static_cast<BoxCollider*>(AddComponent(*zone, BoxCollider::kClassID));
    ASSERT_NE(trigger, nullptr);
    trigger->SetIsTrigger(true);
    // A size of 4 around the origin spans -2 to 2 on each axis, so the ball's centre at y = 1
    // starts inside the zone.
    trigger->SetSize(Vector3f(4, 4, 4));
    std::string error;
    ASSERT_NE(AddComponent(*zone, MonoBehaviour::kClassID, ScriptFor("TriggerWatcher"), &error), nullptr)
        << error;

    GameObject* ball = CreateGameObject("ball", "Transform", nullptr);
    ball->GetTransformPtr()->SetPosition(Vector3f(0, 1, 0));
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(*ball, Rigidbody::kClassID));
    // Without gravity the ball stays where the test puts it, so entering and leaving depend on
    // SetPosition alone.
    body->SetUseGravity(false);
    AddComponent(*ball, SphereCollider::kClassID);

    StepTo(0.0);
    StepTo(0.02);
    ASSERT_FALSE(s_Log.empty());
    EXPECT_EQ(s_Log[0], "enter ball True") << "the ball's collider, as its managed wrapper";

    s_Log.clear();
    // At y = 50 the ball is far above the zone's top at 2. The log was cleared first, so the exit
    // line must come from this move.
    ball->GetTransformPtr()->SetPosition(Vector3f(0, 50, 0));
    StepTo(0.04);
    StepTo(0.06);
    ASSERT_FALSE(s_Log.empty());
    EXPECT_EQ(s_Log.back(), "exit ball");
    DestroyObjectImmediate(ball);
    DestroyObjectImmediate(zone);
}

namespace
{
template <class T> T FieldAt(MonoObject* object, size_t offset)
{
    // Skips the MonoObject header and reads the raw bytes at offset, which counts from the first
    // field. Nothing checks T against the field's real type, so the caller has to name the right
    // one.
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + sizeof(MonoObject) + offset);
}

// The managed record's fields where the native side writes them.
std::vector<std::string> ControllerHitLayoutMismatches()
{
    MonoClass* klass = mono_class_from_name(GetMonoManager().GetAssemblyImage(0), "DovedArizez", "ControllerColliderHit");
    if (klass == nullptr)
        return {"no ControllerColliderHit"};
    // Pairs each managed field name with its offset in the native struct. A field added to the
    // struct needs a row here to be covered.
    const std::pair<const char*, size_t> fields[] = {
        {"m_Controller", offsetof(ScriptControllerColliderHitFields, controller)},
        {"m_Collider", offsetof(ScriptControllerColliderHitFields, collider)},
        {"m_Point", offsetof(ScriptControllerColliderHitFields, point)},
        {"m_Normal", offsetof(ScriptControllerColliderHitFields, normal)},
        {"m_MoveDirection", offsetof(ScriptControllerColliderHitFields, moveDirection)},
        {"m_MoveLength", offsetof(ScriptControllerColliderHitFields, moveLength)},
        {"m_Push", offsetof(ScriptControllerColliderHitFields, push)},
    };
    std::vector<std::string> out;
    for (const auto& field : fields)
    {
        MonoClassField* managed = mono_class_get_field_from_name(klass, field.first);
        // Mono counts a field's offset from the start of the object, header included, so the
        // header size is taken off to compare with offsetof. On a 64-bit build the header is 16
        // bytes, and a managed offset of 16 becomes 0. The casts to long keep the arithmetic
        // signed, and -1 marks a field that was not found.
        const long offset = managed != nullptr ? long(mono_field_get_offset(managed)) - long(sizeof(MonoObject)) : -1;
        if (offset != long(field.second))
            out.push_back(std::string(field.first) + " at " + std::to_string(offset) + ", native " +
                          std::to_string(field.second));
    }
    return out;
}

// Calls the script's static Move and returns its unboxed int, or -1 when the method is missing or
// gives no result. An exception is recorded as a test failure without ending the test.
int ManagedMove(CharacterController& controller, const Vector3f& motion)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* klass = mono_class_from_name(image, "", "HitReceiver");
    MonoMethod* move = klass != nullptr ? mono_class_get_method_from_name(klass, "Move", 4) : nullptr;
    if (move == nullptr)
    {
        ADD_FAILURE() << "no HitReceiver.Move";
        return -1;
    }
    float x = motion.x, y = motion.y, z = motion.z;
    // mono_runtime_invoke takes a reference argument as the object pointer itself and a value
    // argument as a pointer to the value, hence the addresses of the local floats.
    void* arguments[] = {GetManagedWrapper(&controller), &x, &y, &z};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(move, nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr);
    return result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1;
}
} // namespace

TEST(PhysicsScripts, ControllerHitsReachTheScriptAsManagedRecords)
{
    ASSERT_NE(s_Manager, nullptr);
    // Checked first because FieldAt below reads raw memory at the native offsets. An empty list
    // means the layouts agree, and a mismatch is printed by name.
    EXPECT_EQ(ControllerHitLayoutMismatches(), std::vector<std::string>());

    GameObject* box = CreateGameObject("box", "Transform", nullptr);
    // A unit box centred at x = 2 has its near face at 1.5, which is the contact point expected
    // below, with a normal pointing back along -X.
    box->GetTransformPtr()->SetPosition(Vector3f(2, 0, 0));
    ASSERT_NE(AddComponent(*box, BoxCollider::kClassID), nullptr);
    GameObject* walker = CreateGameObject("walker", "Transform", nullptr);
    auto* controller = static_cast<CharacterController*>(AddComponent(*walker, CharacterController::kClassID));
    ASSERT_NE(controller, nullptr);
    std::string error;
    ASSERT_NE(AddComponent(*walker, MonoBehaviour::kClassID, ScriptFor("HitReceiver"), &error), nullptr) << error;
    StepTo(1.0);
    // Hits and count start from zero here, so the numbers below belong to the two moves.
    s_Hits.clear();
    s_ManagedHitsMade = 0;

    // Sideways into the open: nothing touched, no managed record made.
    ManagedMove(*controller, Vector3f(0, 0, 0.5f));
    EXPECT_TRUE(s_Hits.empty());
    EXPECT_EQ(s_ManagedHitsMade, 0);

    // Into the box.
    ManagedMove(*controller, Vector3f(3, 0, 0));
    ASSERT_EQ(s_Hits.size(), 1u);
    MonoObject* hit = s_Hits[0];
    ASSERT_NE(hit, nullptr) << "the script received null";
    // The count carries over from the first move, which made none, so 1 means this hit was
    // converted once.
    EXPECT_EQ(s_ManagedHitsMade, 1);
    EXPECT_EQ(FieldAt<MonoObject*>(hit, offsetof(ScriptControllerColliderHitFields, controller)),
              GetManagedWrapper(controller));
    EXPECT_EQ(FieldAt<MonoObject*>(hit, offsetof(ScriptControllerColliderHitFields, collider)),
              GetManagedWrapper(box->QueryComponent<BoxCollider>()));
    const Vector3f normal = FieldAt<Vector3f>(hit, offsetof(ScriptControllerColliderHitFields, normal));
    EXPECT_NEAR(normal.x, -1.0f, 0.01f) << "the box's face towards the walker";
    const Vector3f direction = FieldAt<Vector3f>(hit, offsetof(ScriptControllerColliderHitFields, moveDirection));
    EXPECT_NEAR(direction.x, 1.0f, 1e-3f);
    EXPECT_GT(FieldAt<float>(hit, offsetof(ScriptControllerColliderHitFields, moveLength)), 0.0f);
    EXPECT_EQ(FieldAt<int32_t>(hit, offsetof(ScriptControllerColliderHitFields, push)), 0);
    const Vector3f point = FieldAt<Vector3f>(hit, offsetof(ScriptControllerColliderHitFields, point));
    EXPECT_NEAR(point.x, 1.5f, 0.1f) << "on the box's face";

    s_Hits.clear();
    DestroyObjectImmediate(walker);
    DestroyObjectImmediate(box);
}
