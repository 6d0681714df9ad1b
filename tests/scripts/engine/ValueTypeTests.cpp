// The managed value types through the embedded runtime: one process starts
// the runtime once over a temporary Data/Managed folder holding the engine
// assembly and the test tables (ValueTypeTests.dll, compiled against it),
// with every internal call registered. Each table returns the text of its
// failed rows; an empty text is a pass.
#include "Classes/RegisterAllClasses.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourBindings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/mono/ManagedDataFolder.h"
#include "tests/support/mono/ManagedRuntimeStart.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class StillClock : public PlatformClock
{
public:
    double NowSeconds() override { return 0.0; }
};

StillClock s_Clock;

class ValueTypeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_Folder.Create("duzad-value-types", {DUZAD_TEST_ENGINE_DLL, DUZAD_TEST_VALUE_TYPE_TESTS_DLL}));
        SetBaseDirectory(m_Folder.DataFolder());

        SetPlatformClock(&s_Clock);
        PlatformGetTimeSinceStartup();
        managedtest::InitializeScriptHostClasses();

        auto* time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kTimeManager, time);
        time->ResetTime();

        std::string failure;
        ASSERT_NE(managedtest::StartManagedRuntime(m_Folder.ManagedFolder(), RegisterAllGeneratedInternalCalls,
                                                   "ValueTypeTests.dll", failure),
                  nullptr)
            << failure;
    }

    void TearDown() override { m_Folder.Remove(); }

private:
    managedtest::ManagedDataFolder m_Folder;
};

const bool s_Registered = (::testing::AddGlobalTestEnvironment(new ValueTypeEnvironment()), true);

// Runs the static Run() of a table class; an exception that escapes the
// table is returned as its text.
std::string RunTable(const char* table)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "", table) : nullptr;
    if (klass == nullptr)
        return std::string("<no class ") + table + ">";
    MonoMethod* run = mono_class_get_method_from_name(klass, "Run", 0);
    if (run == nullptr)
        return std::string("<no ") + table + ".Run>";
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(run, nullptr, nullptr, &exception);
    if (exception != nullptr)
        return "<threw " + MonoStringToCpp(mono_object_to_string(exception, nullptr)) + ">";
    return MonoStringToCpp(reinterpret_cast<MonoString*>(result));
}

TEST(ManagedValueTypes, Vectors)
{
    EXPECT_EQ(RunTable("VectorTests"), "");
}

TEST(ManagedValueTypes, ScalarMathsAndTheDoublePrecisionModel)
{
    EXPECT_EQ(RunTable("MathfTests"), "");
}

TEST(ManagedValueTypes, RandomNumbersFromTheEngineGenerator)
{
    EXPECT_EQ(RunTable("RandomTests"), "");
}

TEST(ManagedValueTypes, QuaternionsAndMatrices)
{
    EXPECT_EQ(RunTable("RotationTests"), "");
}

TEST(ManagedValueTypes, ColoursBoundsAndBoneWeights)
{
    EXPECT_EQ(RunTable("ColourTests"), "");
}

TEST(ManagedValueTypes, GeometricRecords)
{
    EXPECT_EQ(RunTable("RecordTests"), "");
}
} // namespace
