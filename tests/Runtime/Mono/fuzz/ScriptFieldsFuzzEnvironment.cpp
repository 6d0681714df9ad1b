#include "tests/Runtime/Mono/fuzz/ScriptFieldsFuzzEnvironment.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/Mono/MonoBehaviourBindings.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/mono/ManagedDataFolder.h"
#include "tests/support/fuzz/SplitBlocks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace scriptfuzz
{
namespace
{
bool s_Started = false;
bool s_Running = false;
GameObject* s_GameObject = nullptr;
MonoClass* s_Roots[kRootClassCount] = {};

bool Fail(const char* what)
{
    std::fprintf(stderr, "script field fuzz: %s\n", what);
    return false;
}

class IdentityFunctor : public GenerateIDFunctor
{
public:
    int32_t RemapInstanceID(int32_t instanceID, uint32_t) override { return instanceID; }
};
} // namespace

bool Start()
{
    if (s_Started)
        return s_Running;
    s_Started = true;

    // The console stays quiet: the reads report corrupt data all the time.
    static FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleStream(quiet);

    managedtest::ManagedDataFolder folder;
    if (!folder.Create("duzad-scriptfuzz", {DUZAD_FUZZ_ENGINE_DLL, DUZAD_FUZZ_SCRIPTS_DLL}))
        return Fail("the script assemblies could not be copied");
    const std::string data = folder.DataFolder();
    const std::string managed = folder.ManagedFolder();
    SetBaseDirectory(data);

    RegisterScriptingClasses();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    InitializeManagerContext();
    // The engine classes' constructors and initialisers reach the table.
    SetRegisterAllInternalCallsFunction(RegisterAllGeneratedInternalCalls);
    if (!InitializeMonoRuntime({managed}, managed))
        return Fail("the runtime did not start");
    MonoManager* manager = static_cast<MonoManager*>(
        Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (manager == nullptr)
        return false;
    SetManagerByIndex(kMonoManager, manager);
    // Slot 1 is never loaded (the player keeps it for the first-pass scripts).
    manager->GetAssemblyNames() = {"DovedArizez.dll", "Unused.dll", "ScriptFuzz.dll"};
    if (manager->ReloadAssembly(manager->GetAvailableAssemblies()) != MonoManager::kReloadSucceeded)
        return Fail("the assemblies did not load");
    // The assemblies are loaded from memory: the folder is not needed again.
    folder.Remove();
    MonoImage* image = manager->GetAssemblyImage(2);
    if (image == nullptr)
        return Fail("no script assembly");
    const char* names[kRootClassCount] = {"FuzzTarget", "FuzzData", "FuzzPoint"};
    for (int i = 0; i < kRootClassCount; ++i)
        if ((s_Roots[i] = mono_class_from_name(image, "", names[i])) == nullptr)
            return Fail(names[i]);
    s_GameObject = static_cast<GameObject*>(
        Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s_Running = s_GameObject != nullptr;
    return s_Running;
}

GameObject* SharedGameObject()
{
    return s_GameObject;
}

MonoClass* RootClass(int index)
{
    return index >= 0 && index < kRootClassCount ? s_Roots[index] : nullptr;
}

MonoObject* NewRoot(MonoClass* klass)
{
    return NewScriptObject(klass, true);
}

void ReadFields(MonoObject* object, MonoClass* klass, const uint8_t* data, size_t size, uint32_t flags)
{
    fuzzsupport::SplitBlocks blocks(data, size);
    MemoryCacherReadBlocks reader = blocks.MakeReader();
    BinaryReadTransfer transfer;
    transfer.SetFlags(flags);
    transfer.GetCachedReader().BeginRead(reader, 0, size);
    TransferScriptInstance(transfer, object, klass);
    transfer.GetCachedReader().EndRead();
}

std::vector<uint8_t> WriteFields(MonoObject* object, MonoClass* klass)
{
    dynamic_array<uint8_t> bytes(kMemSerializationTemp);
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().BeginWrite(writer);
    TransferScriptInstance(transfer, object, klass);
    transfer.GetCachedWriter().FinishWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void RemapAndDescribe(MonoObject* object, MonoClass* klass)
{
    IdentityFunctor functor;
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    TransferScriptInstance(remap, object, klass);

    TypeTree tree;
    TypeTreeTransfer describe(tree, 0, nullptr, 0);
    describe.OpenNode("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptInstance(describe, object, klass);
    describe.CloseNode();
}
} // namespace scriptfuzz

// The runtime keeps the tables of its loaded assemblies until the process
// ends, so the leak check at exit (libFuzzer's, or the address sanitizer's
// under ctest) passes over what the runtime's own allocator holds, as the
// other programs that host the runtime do with their suppression file.
// A script field's style or curve owns a native part that its finaliser
// releases; the leak check does not scan the collector's heap, so after an
// input the part of an object not yet collected looks leaked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:monoeg_malloc\n"
           "leak:monoeg_malloc0\n"
           "leak:monoeg_g_calloc\n"
           "leak:monoeg_realloc\n"
           "leak:mono_image_open_from_data_with_name\n"
           "leak:GUIStyle_Init\n"
           "leak:AnimationCurve_Init\n";
}
