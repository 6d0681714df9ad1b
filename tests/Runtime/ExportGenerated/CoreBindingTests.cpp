// The core bindings as scripts see them: input, time, random, maths, and
// objects, components and game objects with their failures.
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/ApplicationBindings.h"
#include "Runtime/ExportGenerated/InputTimeRandomBindings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"

#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
using bindingtest::Check;

// Runs checks in the test scripts against native state that each test prepares, such as held keys,
// a fake touch source or a small hierarchy, and compares the joined answers. Failures that are
// logged instead of raised don't show in that text, so those tests also count the reports, which
// are cleared before each test. The managers belong to the whole process: the fixture resets the
// input, and a test that changes another one puts it back itself. The mesh test at the end calls a
// bound function straight through its table entry.
class CoreBindings : public ::testing::Test
{
protected:
    void SetUp() override { bindingtest::ClearReports(); }
    void TearDown() override
    {
        bindingtest::DestroyEverything();
        // Input state and the device source outlive a test, so a held key or the fake touches
        // would otherwise reach the next one.
        GetInputManager()->ResetInputs();
        SetInputDeviceSource(InputDeviceSource{});
    }
};

TEST_F(CoreBindings, KeyCodesOutsideTheRangeRaiseAndMouseButtonsOutsideReadFalse)
{
    EXPECT_EQ(Check("KeyCodes"), "DovedArizez.DuzadException: Invalid KeyCode enum.|"
                                 "DovedArizez.DuzadException: Invalid KeyCode enum.|False|False|False|False|False");
}

TEST_F(CoreBindings, MouseButtonsAreTheKeysFrom323)
{
    // Setting the key state stands in for a press: the mouse buttons share the key table from 323
    // on, so this holds the first button.
    GetInputManager()->SetKeyState(323, true);
    GetInputManager()->SetMousePosition(Vector3f(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(Check("HeldKeys"), "True|True|True|False|0");
}

TEST_F(CoreBindings, TouchIndexOutsideTheFrameTouchesRaises)
{
    EXPECT_EQ(Check("Touches"), "0|DovedArizez.DuzadException: Index out of bounds.|"
                                "DovedArizez.DuzadException: Index out of bounds.|-");
    InputDeviceSource source{};
    // The source claims two touches but delivers only the first, since getTouch returns false for
    // index 1. Finger ids start at 40 so that an id cannot be mistaken for an index: touch 0 reads
    // back as 40.
    source.touchCount = [] { return 2; };
    source.getTouch = [](int index, ScriptingTouch& out) {
        out.fingerId = 40 + index;
        return index == 0;
    };
    SetInputDeviceSource(source);
    EXPECT_EQ(Check("Touches"), "2|DovedArizez.DuzadException: Index out of bounds.|"
                                "DovedArizez.DuzadException: Index out of bounds.|40");
}

TEST_F(CoreBindings, ClosestPowerOfTwoRoundsHalfwayUp)
{
    // A value midway between two powers goes to the upper one: 3 lies between 2 and 4 and gives 4.
    EXPECT_EQ(Check("Powers"), "0,1,4,4,8,1024,1024");
}

TEST_F(CoreBindings, RotationFallbacksGiveTheIdentity)
{
    const std::string result = Check("Rotations");
    EXPECT_EQ(result, "0,0,0,1|0,0,0,1|0,0,0,1|0,0,0,2,-Infinity|1|0,0,0");
    // The zero viewing vector raises nothing and still yields a rotation, so the single log entry
    // is the only sign of it.
    EXPECT_EQ(bindingtest::CountReports("Look rotation viewing vector is zero"), 1);
}

TEST_F(CoreBindings, SingularMatrixInvertsToZero)
{
    EXPECT_EQ(Check("Matrices"), "True|True|0.5,0.25,0.125,-3");
}

// The low 23 bits of 0x714AC516 are 0x4AC516, or 4900118; divided by 2^23 - 1 that is about
// 0.58414.
TEST_F(CoreBindings, RandomGeneratorFollowsItsSeedAndRangeRules)
{
    // Seed 0: the first output is 0x714AC516, whose low 23 bits scaled give 0.58413965.
    EXPECT_EQ(Check("RandomSequence"), "True|True|5|True|True|True|2|True");
}

TEST_F(CoreBindings, TimeReadsTheTimeManager)
{
    EXPECT_EQ(Check("Clocks"), "0|0|0.02");
}

TEST_F(CoreBindings, GameObjectTagsLayersFindAndNames)
{
    GameObject* root = CreateGameObject("Root", "Transform", nullptr);
    GameObject* leaf = CreateGameObject("Leaf", "Transform", nullptr);
    leaf->GetTransformPtr()->SetParent(root->GetTransformPtr());
    GameObject* respawn = CreateGameObject("Spawn", "Transform", nullptr);
    // Respawn is a defined tag, unlike NoSuchTag and Nope, so a search for it cannot end in the
    // "not defined" error. Its one holder here is inactive.
    respawn->SetTag(StringToTag("Respawn"));
    respawn->Deactivate(kNormalDeactivate);
    EXPECT_EQ(Check("GameObjects", {root, leaf->GetTransformPtr(), root->GetTransformPtr()}),
              "Untagged|Player|True|DovedArizez.DuzadException: Tag: NoSuchTag is not defined!|"
              "DovedArizez.DuzadException: Tag: NoSuchTag is not defined!|System.NullReferenceException: |"
              "System.NullReferenceException: |5|null|null|Root|Leaf|null|Root|1|0|0|null|"
              "DovedArizez.DuzadException: Tag: Nope is not defined!|Root (DovedArizez.GameObject)|"
              "Root (DovedArizez.Transform)|True|Leaf (DovedArizez.GameObject)|True");
    // A bad layer is logged, not raised, so the returned text cannot show it.
    EXPECT_EQ(bindingtest::CountReports("A game object can only be in one layer"), 1);
}

TEST_F(CoreBindings, DestroyedNullAndDetachedReceivers)
{
    GameObject* go = CreateGameObject("Gone", "Transform", nullptr);
    // The wrapper must be taken while the object is alive; afterwards it is a managed object whose
    // native side is gone.
    MonoObject* destroyed = GetManagedWrapper(go);
    DestroyObjectImmediate(go);
    GameObject* holder = CreateGameObject("Holder", "Transform", nullptr);
    // Produced directly, this transform belongs to no game object. It is alive, so calls that need
    // its owner raise "not attached" where a destroyed receiver raises a null reference.
    Component* detached =
        static_cast<Component*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(bindingtest::CheckManaged("Receivers", {destroyed, GetManagedWrapper(detached), GetManagedWrapper(holder)}),
              "System.NullReferenceException: |System.NullReferenceException: |null|True|null|"
              "DovedArizez.DuzadException: The component is not attached to any game object!|"
              "DovedArizez.DuzadException: The component is not attached to any game object!|"
              "System.NullReferenceException: |System.NullReferenceException: |True|System.NullReferenceException: ");
    // The fixture destroys game objects only, so a component without one has to be destroyed by
    // hand.
    Object::DestroyObject(detached);
}

TEST_F(CoreBindings, RenamingAndCloning)
{
    GameObject* go = CreateGameObject("Original", "Transform", nullptr);
    // The clone is made after the renaming, so its name is built from the new one: "Renamed"
    // becomes "Renamed(Clone)".
    EXPECT_EQ(Check("Names", {go}), "Renamed|Renamed(Clone)|False|System.NullReferenceException: ");
}

TEST_F(CoreBindings, ComponentsByName)
{
    GameObject* go = CreateGameObject("Owner", "Transform", nullptr);
    EXPECT_EQ(Check("Components", {go}), "True|True");
    // Only a lower bound is asked for, so it does not matter how many entries name the unknown
    // class.
    EXPECT_GE(bindingtest::CountReports("NoSuchComponent"), 1);
}

TEST_F(CoreBindings, TransformHierarchyBoundsFallbacksAndDetaching)
{
    GameObject* root = CreateGameObject("Root", "Transform", nullptr);
    GameObject* a = CreateGameObject("A", "Transform", nullptr);
    GameObject* b = CreateGameObject("B", "Transform", nullptr);
    // The root gets two children, which makes 0 and 1 the valid child indexes; an index outside
    // them raises the out of bounds error.
    a->GetTransformPtr()->SetParent(root->GetTransformPtr());
    b->GetTransformPtr()->SetParent(root->GetTransformPtr());
    EXPECT_EQ(Check("Hierarchy", {root->GetTransformPtr(), a->GetTransformPtr(), b->GetTransformPtr()}),
              "DovedArizez.DuzadException: Transform child out of bounds|"
              "DovedArizez.DuzadException: Transform child out of bounds|True|True|True|False|"
              "System.NullReferenceException: |null|0,0,0,1|True|True|True|0|True|3,4,5");
}

TEST_F(CoreBindings, ApplicationQuitUrlsScreenshotsAndLog)
{
    // The hook is a plain function pointer, so its lambda cannot capture a local; the list is
    // static instead and is emptied in case the test runs again in the same process.
    static std::vector<std::string> opened;
    opened.clear();
    SetOpenURLFunction([](const char* url) { opened.push_back(url); });
    EXPECT_EQ(Check("ApplicationState"), "False|0|True|3.5.6f4|8|False");
    EXPECT_FALSE(GetInputManager()->ShouldQuit());
    // Comparing the whole list shows that exactly one address was opened and that its space was
    // passed on unescaped.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/a b"}));
    EXPECT_FALSE(IsScreenshotQueued());
    EXPECT_EQ(bindingtest::CountReports("External Call: alert(1)"), 1);
    int errors = 0, plain = 0;
    for (const bindingtest::Report& report : bindingtest::Reports())
    {
        // Text and mode must both match: the same message logged under another mode is not
        // counted, so the sums also check the severity.
        errors += report.message == "level seven" && report.mode == 0 ? 1 : 0;
        plain += report.message == "plain" && report.mode == 3 ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(plain, 1);
    // The hook would otherwise stay installed for later tests.
    SetOpenURLFunction(nullptr);
}

TEST_F(CoreBindings, ApplicationLevelLoadingAndPriorityWithoutBuildSettings)
{
    EXPECT_EQ(Check("ApplicationLoading"), "||False|False|True|True|4|True");
    EXPECT_EQ(bindingtest::CountReports("has not been added to the build settings"), 2);
    // The preload manager may not exist in this process; if it does, the refused loads must have
    // queued nothing.
    EXPECT_TRUE(GetPreloadManagerPtr() == nullptr || !GetPreloadManagerPtr()->IsLoadingOrQueued());
}

// A request for a mode not granted stays pending until it is answered; its
// managed operation follows, and is released once however often it is asked.
TEST_F(CoreBindings, UserAuthorizationRequestsGiveAsyncOperations)
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    MonoClass* checks = mono_class_from_name(image, "", "Checks");
    MonoMethod* request = mono_class_get_method_from_name(checks, "RequestAuthorization", 1);
    ASSERT_NE(request, nullptr);
    // Mono takes a value argument as a pointer to the value, hence the address of modes; the
    // receiver is null because the method is static. An exception comes back through the last
    // parameter and fails the test.
    auto ask = [&](int modes) {
        void* arguments[] = {&modes};
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(request, nullptr, arguments, &exception);
        EXPECT_EQ(exception, nullptr);
        return result;
    };
    // The manager is shared by the process, and a request left pending by another test would make
    // the first one here be refused.
    GetUserAuthorizationManager().Reset();
    float progress = -1.0f;
    bool done = false;

    MonoObject* granted = ask(1);
    // The call fills progress and done, and returns false when no operation stands behind the
    // object, as the check after the releases shows.
    ASSERT_TRUE(GetScriptAsyncOperationState(granted, progress, done));
    EXPECT_TRUE(done) << "a granted mode needs no waiting";

    MonoObject* pending = ask(4);
    ASSERT_TRUE(GetScriptAsyncOperationState(pending, progress, done));
    EXPECT_FALSE(done);
    EXPECT_EQ(progress, 0.0f);
    EXPECT_EQ(Check("AuthorizationMode"), "4");
    // Cleared so that the count below covers the second request only.
    bindingtest::ClearReports();
    // A second request while one is pending is logged and refused. The script still gets an
    // operation, already done, so code waiting on it does not hang.
    MonoObject* refused = ask(4);
    EXPECT_EQ(bindingtest::CountReports("A RequestUserAuthorization is already pending."), 1);
    ASSERT_TRUE(GetScriptAsyncOperationState(refused, progress, done));
    EXPECT_TRUE(done);

    // The reply settles the request, and the operation handed out earlier turns to done without
    // being asked for again.
    Check("Reply", {});
    ASSERT_TRUE(GetScriptAsyncOperationState(pending, progress, done));
    EXPECT_TRUE(done);
    EXPECT_EQ(bindingtest::CheckManaged("Release", {pending}), "DovedArizez.AsyncOperation");
    EXPECT_EQ(bindingtest::CheckManaged("Release", {granted}), "DovedArizez.AsyncOperation");
    EXPECT_EQ(bindingtest::CheckManaged("Release", {refused}), "DovedArizez.AsyncOperation");
    EXPECT_FALSE(GetScriptAsyncOperationState(pending, progress, done)) << "released";
    GetUserAuthorizationManager().Reset();
}

TEST_F(CoreBindings, PreferencesThroughTheDeviceStoreAndLayerNames)
{
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/duzad-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    // Reset before the path is set, so the check starts without values from an earlier store, and
    // again before the folder is deleted.
    ResetPlayerPrefsForTests();
    SetPlayerPrefsPath(folder + "/prefs.json");
    EXPECT_EQ(Check("Preferences"), "True|True|42|Zo\xC3\xAB|default|False|False|4|-1");
    ResetPlayerPrefsForTests();
    std::error_code ignored;
    // With an error code remove_all does not throw, so a failed clean-up does not fail the test.
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

TEST_F(CoreBindings, MeshConstructorMakesABoundEmptyMesh)
{
    // The table is searched by class and method name, and the assertion after the loop stops the
    // test before a null function could be called.
    const void* function = nullptr;
    for (const InternalCallBinding& binding : GetBoundInternalCalls())
        if (std::string(binding.className) == "Mesh" && std::string(binding.method) == "Internal_Create")
            function = binding.function;
    ASSERT_NE(function, nullptr);
    MonoClass* meshClass = GetMonoManager().GetEngineClass("Mesh", false);
    ASSERT_NE(meshClass, nullptr);
    // mono_object_new allocates without running a constructor, so the wrapper has no mesh until
    // the bound function below is called.
    MonoObject* wrapper = mono_object_new(mono_domain_get(), meshClass);
    // The function returns nothing, so the new mesh is found as the one object in the second list
    // that is not in the first. Other meshes may already exist.
    std::vector<Object*> before;
    Object::FindAllDerivedObjectPointers(Mesh::kClassID, before);
    // The table keeps an untyped pointer, so this cast must repeat the function's real signature:
    // one managed object and no result.
    reinterpret_cast<void (*)(MonoObject*)>(const_cast<void*>(function))(wrapper);
    std::vector<Object*> after;
    Object::FindAllDerivedObjectPointers(Mesh::kClassID, after);
    ASSERT_EQ(after.size(), before.size() + 1);
    Mesh* mesh = nullptr;
    for (Object* object : after)
        if (std::find(before.begin(), before.end(), object) == before.end())
            mesh = static_cast<Mesh*>(object);
    ASSERT_NE(mesh, nullptr);
    // The link is checked from the native side: the mesh must lead back to this very wrapper and
    // not to a new one.
    EXPECT_EQ(GetBoundManagedWrapper(mesh), wrapper);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
}
