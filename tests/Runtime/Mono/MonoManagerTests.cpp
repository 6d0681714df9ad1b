#include "tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "tests/Runtime/Mono/MethodBodyLocator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace monotest;

namespace
{
class MonoManagerReload : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(ReloadStandardAssemblies(), 0) << "restoring the standard assemblies"; }
};

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace

TEST_F(MonoManagerReload, BytesThatAreNoAssemblyAreReportedAndGiveOne)
{
    WriteFile(GetStartup().managedFolder + "/Broken.dll", std::string(300, 'Z'));
    MonoManager& manager = GetMonoManager();
    manager.GetAssemblyNames() = {"DovedArizez.dll", "Missing1.dll", "Missing2.dll", "Broken.dll"};
    const DynamicBitSet set = manager.GetAvailableAssemblies();
    ASSERT_EQ(set.Size(), 4u);
    EXPECT_TRUE(set.Test(0));
    EXPECT_FALSE(set.Test(1));
    EXPECT_FALSE(set.Test(2));
    EXPECT_TRUE(set.Test(3));

    ConsoleCapture console;
    LogCapture log;
    EXPECT_EQ(manager.ReloadAssembly(set), MonoManager::kReloadSomeAssembliesFailed);
    // Bytes that are no assembly are refused before the runtime sees them.
    EXPECT_TRUE(log.Contains("The script assembly Managed/Broken.dll is damaged: it has no DOS header"));
    EXPECT_EQ(console.Text().find("Loading " + GetStartup().managedFolder + "/Broken.dll"), std::string::npos)
        << console.Text();
    EXPECT_TRUE(log.Contains("Loading script assembly \"Managed/Broken.dll\" failed!"));
    EXPECT_TRUE(log.Contains("Reload Assembly may not be called multiple times in the player"));
    EXPECT_EQ(manager.GetAssemblyImage(3), nullptr);
    EXPECT_NE(manager.GetEngineImage(), nullptr) << "the engine assembly still loads";
}

// A refused assembly stays out of the runtime even where another assembly
// refers to it: the runtime would otherwise load the refused file itself when
// it resolves the reference, and compile the damaged body.
TEST_F(MonoManagerReload, AnAssemblyReferringToARefusedOneIsRefusedToo)
{
    const std::string folder = GetStartup().managedFolder;
    std::string bodies, uses;
    ASSERT_TRUE(ReadWholeFile(DUZAD_TEST_METHOD_BODIES_DLL, bodies));
    ASSERT_TRUE(ReadWholeFile(DUZAD_TEST_USES_METHOD_BODIES_DLL, uses));
    MethodBodyLocation body;
    ASSERT_TRUE(FindMethodBody(bodies, "MethodBodies", "Calls", body));
    // The call's row, past the MemberRef table.
    const size_t call = bodies.find('\x28', body.code);
    ASSERT_LT(call, body.code + body.codeSize);
    bodies[call + 3] = char(0x6B);
    WriteFile(folder + "/MethodBodies.dll", bodies);
    WriteFile(folder + "/UsesMethodBodies.dll", uses);

    MonoManager& manager = GetMonoManager();
    manager.GetAssemblyNames() = {"DovedArizez.dll", "Missing1.dll", "Missing2.dll", "UsesMethodBodies.dll",
                                  "MethodBodies.dll"};
    LogCapture log;
    EXPECT_EQ(manager.ReloadAssembly(manager.GetAvailableAssemblies()), MonoManager::kReloadSomeAssembliesFailed);
    EXPECT_TRUE(log.Contains("The script assembly Managed/MethodBodies.dll is damaged: method MethodBodies.Calls, "
                             "IL offset 0x0006: call 0x0A6B"));
    EXPECT_TRUE(log.Contains("The script assembly Managed/UsesMethodBodies.dll is not loaded: it refers to the "
                             "refused assembly MethodBodies"))
        << "listed before the assembly it refers to";
    EXPECT_TRUE(log.Contains("Loading script assembly \"Managed/UsesMethodBodies.dll\" failed!"));
    EXPECT_EQ(manager.GetAssemblyImage(3), nullptr);
    EXPECT_EQ(manager.GetAssemblyImage(4), nullptr);
    EXPECT_NE(manager.GetEngineImage(), nullptr) << "the engine assembly still loads";
    std::remove((folder + "/MethodBodies.dll").c_str());
    std::remove((folder + "/UsesMethodBodies.dll").c_str());
}

TEST_F(MonoManagerReload, MissingEngineAssemblyGivesTwoAndEmptyTables)
{
    MonoManager& manager = GetMonoManager();
    manager.GetAssemblyNames() = {"NoEngine.dll", "Missing1.dll", "Missing2.dll", "TestScripts.dll"};
    LogCapture log;
    EXPECT_EQ(manager.ReloadAssembly(manager.GetAvailableAssemblies()), MonoManager::kReloadEngineAssemblyMissing);
    EXPECT_TRUE(log.Contains("Loading script assembly \"Managed/NoEngine.dll\" failed!"));
    EXPECT_EQ(GetClassIDTableSize(), 0);
    EXPECT_EQ(GetClassIDToScriptingClassTable(), nullptr);
    EXPECT_EQ(GetClassIDToVTableTable(), nullptr);
    EXPECT_EQ(manager.ClassIDToScriptingClass(1), nullptr);
    EXPECT_EQ(manager.GetCommonClasses().engineObject, nullptr);
    EXPECT_EQ(manager.GetAssemblyImage(3), nullptr) << "every entry is cleared";
}

TEST(MonoManager, EveryReportedCommonSlotIsFoundInTheEngineAssembly)
{
    LogCapture log;
    ASSERT_EQ(ReloadStandardAssemblies(), 0);
    for (const LoggedEntry& entry : log.Entries())
        EXPECT_EQ(entry.message.find("couldn't be found"), std::string::npos) << entry.message;

    const CommonClassSlot* slots = GetCommonClassSlots();
    void* const* values = reinterpret_cast<void* const*>(&GetMonoManager().GetCommonClasses());
    int reported = 0;
    for (int i = 0; i < kCommonScriptingClassSlots; ++i)
    {
        if (slots[i].kind == 'E' || slots[i].kind == 'M' || slots[i].kind == 'C')
        {
            EXPECT_NE(values[i], nullptr) << "slot " << i << " " << slots[i].className;
            ++reported;
        }
    }
    EXPECT_GT(reported, 50);
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    EXPECT_EQ(common.event, common.event2) << "two slots for one class";
    EXPECT_EQ(common.unused, nullptr);
    EXPECT_EQ(common.enumClass, mono_get_enum_class());
    EXPECT_EQ(common.floatArray, mono_array_class_get(mono_get_single_class(), 1));
    EXPECT_EQ(common.hostData, nullptr) << "optional classes the assembly lacks stay empty quietly";
    EXPECT_NE(common.raycastHit, nullptr) << "optional classes the assembly has are found";
    EXPECT_NE(GetMonoManager().GetGUIStateIDListHandle(), 0u) << "the GUI state got its IDList";
}

TEST(MonoManager, ClassTableMapsEachClassIDToItsNearestManagedClass)
{
    MonoManager& manager = GetMonoManager();
    struct Case
    {
        int classID;
        const char* managedName;
    } cases[] = {
        {1, "GameObject"},     // its own class
        {114, "MonoBehaviour"}, // its own class
        {205, "Component"},    // LODGroup has no managed twin: its base Component
        {23, "Renderer"},      // MeshRenderer: its base Renderer
        {5, "Object"},         // TimeManager: nothing below Object has one
        {28, "Texture2D"},
    };
    for (const Case& c : cases)
    {
        MonoClass* klass = manager.ClassIDToScriptingClass(c.classID);
        ASSERT_NE(klass, nullptr) << c.classID;
        EXPECT_STREQ(mono_class_get_name(klass), c.managedName) << c.classID;
        EXPECT_STREQ(mono_class_get_namespace(klass), "DovedArizez");
        EXPECT_NE(GetClassIDToVTableTable()[c.classID], nullptr);
    }
    EXPECT_EQ(manager.ClassIDToScriptingClass(7), nullptr) << "a ClassID nobody registered";
    EXPECT_EQ(manager.ClassIDToScriptingClass(100000), nullptr);
}

TEST(MonoManager, LooksUpClassesMethodsAndScriptClasses)
{
    MonoManager& manager = GetMonoManager();
    LogCapture log;
    EXPECT_EQ(manager.GetEngineClass("NoSuchClass", true), nullptr);
    EXPECT_FALSE(log.Contains("NoSuchClass"));
    EXPECT_EQ(manager.GetEngineClass("NoSuchClass", false), nullptr);
    EXPECT_TRUE(log.Contains("Mono Class NoSuchClass couldn't be found! This might lead to random crashes later on!"));
    EXPECT_EQ(manager.GetEngineMethod("Application", "Nope"), nullptr);
    EXPECT_TRUE(log.Contains(
        "Mono Class Application and method Nope couldn't be found! This might lead to random crashes later on!"));

    EXPECT_NE(manager.FindScriptClass("TestScripts.dll", "", "Receiver"), nullptr);
    EXPECT_EQ(manager.FindScriptClass("Missing1.dll", "", "Receiver"), nullptr) << "an entry that is not loaded";
    EXPECT_NE(manager.FindScriptClass("mscorlib", "System", "String"), nullptr) << "a full assembly name";
    EXPECT_EQ(manager.GetAssemblyIndex(manager.GetAssemblyImage(3)), 3);
    EXPECT_EQ(manager.GetAssemblyIndex(mono_get_corlib()), -1);
    EXPECT_NE(manager.FindClassInEngineNamespaces("StackTraceUtility", "ExtractStackTrace"), nullptr);
}

namespace
{
const char* ScriptName(Object* script)
{
    return script->GetName();
}
} // namespace

TEST(MonoManager, ScriptRegistryDropsDestroyedScripts)
{
    MonoManagerHooks hooks = GetMonoManagerHooks();
    MonoManagerHooks withNames = hooks;
    withNames.getScriptClassName = ScriptName;
    SetMonoManagerHooks(withNames);

    MonoManager& manager = GetMonoManager();
    Object* first = Object::Produce(115, 0, kMemBaseObject, kCreateObjectDefault);
    Object* second = Object::Produce(115, 0, kMemBaseObject, kCreateObjectDefault);
    first->SetName("Receiver");
    second->SetName("Data");
    manager.AddScript(first);
    manager.AddScript(second);
    EXPECT_EQ(manager.FindScriptByClassName("Data"), second);
    Object::DestroyObject(first);
    EXPECT_EQ(manager.FindScriptByClassName("Data"), second) << "the dead entry is dropped, the others found";
    EXPECT_EQ(manager.FindScriptByClassName("Receiver"), nullptr);
    EXPECT_EQ(manager.GetScripts().size(), 1u);
    Object::DestroyObject(second);
    EXPECT_EQ(manager.FindScriptByClassName("Data"), nullptr);
    SetMonoManagerHooks(hooks);
}
