// The registration of every internal call: the names, their order by class,
// what serves each, and whether the runtime reaches the native side from a
// managed declaration.
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"

#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/Services/DeviceBindings.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace
{

TEST(InternalCallRegistration, ListsEveryNameOnceGroupedByClassWithTheClassCounts)
{
    const std::vector<InternalCallRegistration> dump = DumpInternalCallRegistration();
    ASSERT_EQ(dump.size(), 545u);
    std::set<std::string> names;
    std::map<std::string, int> perClass;
    std::vector<std::string> classOrder;
    for (size_t i = 0; i < dump.size(); ++i)
    {
        const std::string& name = dump[i].fullName;
        ASSERT_EQ(name.rfind("DovedArizez.", 0), 0u) << name;
        const size_t separator = name.find("::");
        ASSERT_NE(separator, std::string::npos) << name;
        EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
        const std::string className = name.substr(12, separator - 12);
        if (perClass[className]++ == 0)
            classOrder.push_back(className);
        else
            EXPECT_EQ(classOrder.back(), className) << "calls of " << className << " are not together";
        EXPECT_TRUE(dump[i].kind == kInternalCallExternal || dump[i].function != nullptr) << name;
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"Object", 10}, {"Component", 16}, {"GameObject", 42}, {"Transform", 31}, {"Application", 45},
        {"Debug", 2}, {"DuzadLogWriter", 1}, {"Input", 13}, {"Time", 6}, {"Random", 5}, {"MonoBehaviour", 9},
        {"Behaviour", 2}, {"Camera", 21}, {"Light", 2}, {"WWW", 9}, {"AsyncOperation", 1}, {"TextAsset", 2},
        {"Physics", 3}, {"Collider", 6}, {"BoxCollider", 4}, {"SphereCollider", 4}, {"CapsuleCollider", 8},
        {"MeshCollider", 6}, {"Rigidbody", 12}, {"CharacterController", 3}, {"Quaternion", 7}, {"Mathf", 1},
        {"Matrix4x4", 2}, {"Animation", 9}, {"AnimationCurve", 16}, {"AnimationEvent", 1}, {"AnimationState", 6},
        {"AssetBundleCreateRequest", 1}, {"Resources", 3}, {"ScriptableObject", 1}, {"Coroutine", 1},
        {"SystemInfo", 3}, {"PlayerPrefs", 8}, {"LayerMask", 1}, {"AudioClip", 9}, {"AudioSource", 14},
        {"SocialPlatforms.GameCenter.GameCenterPlatform", 17}, {"SocialPlatforms.GameCenter.GcLeaderboard", 4},
        {"Mesh", 36}, {"MeshFilter", 3}, {"Renderer", 8}, {"SkinnedMeshRenderer", 3}, {"Texture", 5},
        {"Texture2D", 5}, {"RenderTexture", 2}, {"Material", 10}, {"Shader", 1}, {"Graphics", 1}, {"Screen", 11},
        {"GUITexture", 6}, {"GUIElement", 1}, {"GUIText", 1}, {"GUI", 9}, {"GUIUtility", 16}, {"GUISettings", 1},
        {"GUIClip", 13}, {"GUIStyle", 15}, {"IDList", 3}, {"Gizmos", 3}, {"iPhone", 1}, {"TouchScreenKeyboard", 10},
        {"iPhoneKeyboard", 1}, {"NotificationServices", 5}, {"LocalNotification", 8}};
    ASSERT_EQ(classOrder.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(classOrder[i], expected[i].first);
        EXPECT_EQ(perClass[expected[i].first], expected[i].second) << expected[i].first;
    }
}

TEST(InternalCallRegistration, EveryImplementationServesOneListedCallAndNoBoundCallLacksOne)
{
    std::set<std::string> listed;
    for (size_t i = 0; i < GetInternalCallCount(); ++i)
        if (GetInternalCall(i).kind == kInternalCallBound)
            listed.insert(GetInternalCallFullName(i));
    std::set<std::string> implemented;
    for (const InternalCallBinding& binding : GetBoundInternalCalls())
    {
        const std::string name = std::string("DovedArizez.") + binding.className + "::" + binding.method;
        EXPECT_TRUE(implemented.insert(name).second) << "implemented twice: " << name;
        EXPECT_EQ(listed.count(name), 1u) << "implemented but not bound in the list: " << name;
    }
    for (const std::string& name : listed)
        EXPECT_EQ(implemented.count(name), 1u) << "bound without implementation: " << name;
}

// The declarations of one assembly marked as internal calls (implementation
// flag 0x1000) that the table does not list or the runtime cannot resolve
// to a registered function, by full name.
std::set<std::string> StrayInternalCalls(MonoImage* image, int& r_declared)
{
    std::set<std::string> listed;
    for (size_t i = 0; i < GetInternalCallCount(); ++i)
        listed.insert(GetInternalCallFullName(i));
    std::set<std::string> stray;
    const MonoTableInfo* types = mono_image_get_table_info(image, MONO_TABLE_TYPEDEF);
    for (int row = 0; row < mono_table_info_get_rows(types); ++row)
    {
        MonoClass* klass = mono_class_get(image, 0x02000000 | (row + 1));
        if (klass == nullptr)
            continue;
        std::string className = mono_class_get_name(klass);
        for (MonoClass* outer = mono_class_get_nesting_type(klass); outer != nullptr;
             outer = mono_class_get_nesting_type(outer))
            className = std::string(mono_class_get_name(outer)) + "." + className;
        const std::string nameSpace = mono_class_get_namespace(klass);
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementationFlags = 0;
            mono_method_get_flags(method, &implementationFlags);
            if ((implementationFlags & 0x1000 /* internal call */) == 0)
                continue;
            const std::string name = nameSpace + "." + className + "::" + mono_method_get_name(method);
            ++r_declared;
            if (listed.count(name) == 0 || mono_lookup_internal_call(method) == nullptr)
                stray.insert(name);
        }
    }
    return stray;
}

MonoImage* OpenAssembly(const std::string& path)
{
    MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), path.c_str());
    return assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
}

// Every internal call that an assembly of the build's managed folder (the
// engine assembly and whatever else the build compiles there) declares is
// one of the list, and the runtime finds a native function for it.
TEST(InternalCallRegistration, EngineAssemblyDeclarationsResolveToRegisteredCalls)
{
    int assemblies = 0;
    int declared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DUZAD_TEST_MANAGED_DIR))
    {
        if (entry.path().extension() != ".dll")
            continue;
        MonoImage* image = OpenAssembly(entry.path().string());
        ASSERT_NE(image, nullptr) << entry.path();
        ++assemblies;
        EXPECT_EQ(StrayInternalCalls(image, declared), std::set<std::string>()) << entry.path();
    }
    EXPECT_GT(assemblies, 0);
    EXPECT_GT(declared, 0);
}

// The same check reports a declaration outside the table.
TEST(InternalCallRegistration, ADeclarationOutsideTheTableIsReportedByName)
{
    MonoImage* image = OpenAssembly(DUZAD_TEST_STRAY_CALL_DLL);
    ASSERT_NE(image, nullptr);
    int declared = 0;
    EXPECT_EQ(StrayInternalCalls(image, declared), std::set<std::string>{"DovedArizez.Stray::NotInTheTable"});
    EXPECT_EQ(declared, 2);
}

// The object model's and the application's calls all reach the engine; the
// object model's calls that waited for the meshes and the animations are
// bound too, so none of these classes has a stub left.
TEST(InternalCallRegistration, ObjectComponentGameObjectAndApplicationCallsAreAllBound)
{
    const std::set<std::string> classes = {"Object", "Component", "GameObject", "Application"};
    const std::vector<InternalCallRegistration> dump = DumpInternalCallRegistration();
    std::set<std::string> stubs;
    int walked = 0;
    for (const InternalCallRegistration& registration : dump)
    {
        const std::string& name = registration.fullName;
        const std::string className = name.substr(12, name.find("::") - 12);
        if (classes.count(className) == 0)
            continue;
        ++walked;
        EXPECT_NE(registration.kind, kInternalCallExternal) << name;
        if (registration.kind == kInternalCallStub)
            stubs.insert(name);
        EXPECT_NE(registration.function, nullptr) << name;
    }
    EXPECT_EQ(walked, 10 + 16 + 42 + 45);
    EXPECT_EQ(stubs, std::set<std::string>());
}

// Every call has its engine side: no entry of the table raises "not
// implemented". The device classes' calls are listed as external, and the
// runtime reaches the device layer's functions from a declaration.
TEST(InternalCallRegistration, NoCallIsAStubAndTheDeviceCallsAreExternal)
{
    int deviceCount = 0;
    const char* const* deviceNames = GetDeviceInternalCallNames(deviceCount);
    ASSERT_EQ(deviceCount, 28);
    const std::set<std::string> device(deviceNames, deviceNames + deviceCount);
    std::set<std::string> stubs, external;
    for (const InternalCallRegistration& registration : DumpInternalCallRegistration())
    {
        if (registration.kind == kInternalCallStub)
            stubs.insert(registration.fullName);
        if (device.count(registration.fullName) != 0)
        {
            EXPECT_EQ(registration.kind, kInternalCallExternal) << registration.fullName;
            external.insert(registration.fullName);
        }
    }
    EXPECT_EQ(stubs, std::set<std::string>());
    EXPECT_EQ(external, device);

    bindingtest::ClearReports();
    EXPECT_EQ(bindingtest::Check("NotYetBuilt", {nullptr}), std::to_string(GetDeviceGeneration()) + "|null");
}

} // namespace
