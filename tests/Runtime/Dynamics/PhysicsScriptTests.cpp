// Trigger messages reaching a script component in the managed runtime: the
// kit's report during the fixed step, the dispatch after it, and the script
// receiving the other collider as its managed wrapper.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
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
#include "tests/Runtime/Mono/ManagedDataFolder.h"
#include "tests/Runtime/Mono/ManagedRuntimeStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Log;
MonoManager* s_Manager = nullptr;

void PhysicsTestLogWrite(MonoString* text)
{
    s_Log.push_back(MonoStringToCpp(text));
}

void RegisterInternalCalls()
{
    RegisterAllGeneratedInternalCalls();
    mono_add_internal_call("PhysicsTestLog::Write", reinterpret_cast<const void*>(&PhysicsTestLogWrite));
}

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
        ASSERT_NE(s_Manager, nullptr) << failure;
    }
    void TearDown() override { m_Folder.Remove(); }

private:
    managedtest::ManagedDataFolder m_Folder;
};

const bool s_Registered = (::testing::AddGlobalTestEnvironment(new PhysicsScriptEnvironment()), true);

MonoScript* ScriptFor(const char* className)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "", className) : nullptr;
    return klass != nullptr ? CreateScriptForClass(klass) : nullptr;
}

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
    trigger->SetSize(Vector3f(4, 4, 4));
    std::string error;
    ASSERT_NE(AddComponent(*zone, MonoBehaviour::kClassID, ScriptFor("TriggerWatcher"), &error), nullptr)
        << error;

    GameObject* ball = CreateGameObject("ball", "Transform", nullptr);
    ball->GetTransformPtr()->SetPosition(Vector3f(0, 1, 0));
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(*ball, Rigidbody::kClassID));
    body->SetUseGravity(false);
    AddComponent(*ball, SphereCollider::kClassID);

    StepTo(0.0);
    StepTo(0.02);
    ASSERT_FALSE(s_Log.empty());
    EXPECT_EQ(s_Log[0], "enter ball True") << "the ball's collider, as its managed wrapper";

    s_Log.clear();
    ball->GetTransformPtr()->SetPosition(Vector3f(0, 50, 0));
    StepTo(0.04);
    StepTo(0.06);
    ASSERT_FALSE(s_Log.empty());
    EXPECT_EQ(s_Log.back(), "exit ball");
    DestroyObjectImmediate(ball);
    DestroyObjectImmediate(zone);
}
