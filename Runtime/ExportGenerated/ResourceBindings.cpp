// DovedArizez.AssetBundleCreateRequest, Resources and SystemInfo: the bundle
// a creation request loaded, objects of the resource table by path and
// type, the unused-asset collection, and the device's texts.
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Utilities/Word.h"

#include <string>

namespace
{

enum
{
    kScriptComponentClassID = 114,
    // FindAllObjectsOfType's mode that also returns objects hidden with bit 2.
    kFindIncludingHiddenObjects = 2,
};

AsyncOperation* OperationOf(MonoObject* self)
{
    return self != nullptr
               ? *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(self) + sizeof(MonoObject))
               : nullptr;
}

MonoObject* AssetBundleCreateRequest_get_assetBundle(MonoObject* self)
{
    AsyncOperation* operation = OperationOf(self);
    const int bundle = operation != nullptr ? operation->GetAssetBundleInstanceID() : 0;
    if (bundle == 0)
        return nullptr;
    Object* object = ResolveInstanceID(bundle);
    return object != nullptr ? GetManagedWrapper(object) : nullptr;
}

MonoObject* Resources_UnloadUnusedAssets()
{
    MonoManager* manager = GetMonoManagerIfExists();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().asyncOperation : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoObject* wrapper = mono_object_new(mono_domain_get(), klass);
    if (wrapper == nullptr)
        return nullptr;
    // The creator's reference passes to the managed object.
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(wrapper) + sizeof(MonoObject)) =
        GetPreloadManager().UnloadUnusedAssetsAsync();
    return wrapper;
}

// The entry's object when it is of the class, else the first component of
// that class of a game object entry; null otherwise.
Object* MatchResourceEntry(Object* object, MonoClass* klass)
{
    MonoObject* wrapper = object != nullptr ? GetManagedWrapper(object) : nullptr;
    if (wrapper == nullptr)
        return nullptr;
    if (mono_object_isinst(wrapper, klass) != nullptr)
        return object;
    if (object->GetClassID() != GameObject::kClassID)
        return nullptr;
    const int classID = ScriptingClassToClassID(klass);
    if (classID < 0)
        return nullptr;
    return GetComponentOfType(*static_cast<GameObject*>(object), classID,
                              classID == kScriptComponentClassID ? klass : nullptr);
}

MonoObject* Resources_Load(MonoString* path, MonoReflectionType* type)
{
    if (type == nullptr)
        RaiseNullExceptionMessage("%s", "(null)");
    MonoClass* klass = TypeToClass(type);
    ResourceManager* resources = GetResourceManagerPtr();
    if (klass == nullptr || resources == nullptr)
        return nullptr;
    const ResourceManager::Range range = resources->GetPathRange(ToLowerString(ScriptingStringToCpp(path)));
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        Object* object = entry->second.Resolve();
        Object* found = MatchResourceEntry(object, klass);
        if (found == nullptr)
            continue;
        resources->PreloadDependencies(object->GetInstanceID());
        return GetManagedWrapper(found);
    }
    return nullptr;
}

MonoArray* Resources_FindObjectsOfTypeAll(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindIncludingHiddenObjects);
}

MonoString* SystemInfo_get_deviceModel()
{
    return ScriptingStringNew(GetDeviceModel().c_str());
}

MonoString* SystemInfo_get_deviceName()
{
    return ScriptingStringNew(GetDeviceName().c_str());
}

MonoString* SystemInfo_get_operatingSystem()
{
    return ScriptingStringNew((GetSystemName() + " " + GetSystemVersionText()).c_str());
}

} // namespace

void AppendResourceBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(
        Bind("AssetBundleCreateRequest", "get_assetBundle", &AssetBundleCreateRequest_get_assetBundle));
    out.push_back(Bind("Resources", "UnloadUnusedAssets", &Resources_UnloadUnusedAssets));
    out.push_back(Bind("Resources", "Load", &Resources_Load));
    out.push_back(Bind("Resources", "FindObjectsOfTypeAll", &Resources_FindObjectsOfTypeAll));
    out.push_back(Bind("SystemInfo", "get_deviceModel", &SystemInfo_get_deviceModel));
    out.push_back(Bind("SystemInfo", "get_deviceName", &SystemInfo_get_deviceName));
    out.push_back(Bind("SystemInfo", "get_operatingSystem", &SystemInfo_get_operatingSystem));
}
