// DovedArizez.PlayerPrefs, LayerMask.NameToLayer and the device answers of
// Application (system language, reachability), over the device layer.
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"

#include <string>

namespace
{

// Script calls for preferences, layer names and device answers pass through thin wrappers that
// turn managed strings into engine strings, forward to the engine and convert the result back.
// They hold no state of their own. The wrappers are local to this unit, so scripts reach them
// through the table entries that AppendDeviceBindings adds at the end.
void PlayerPrefs_Save()
{
    PlayerPrefs::Sync();
}
void PlayerPrefs_DeleteAll()
{
    PlayerPrefs::DeleteAll();
}
void PlayerPrefs_DeleteKey(MonoString* key)
{
    PlayerPrefs::DeleteKey(ScriptingStringToCpp(key));
}
ScriptingBool PlayerPrefs_HasKey(MonoString* key)
{
    return FromBool(PlayerPrefs::HasKey(ScriptingStringToCpp(key)));
}
MonoString* PlayerPrefs_GetString(MonoString* key, MonoString* defaultValue)
{
    std::string value;
    value = PlayerPrefs::GetString(ScriptingStringToCpp(key), ScriptingStringToCpp(defaultValue));
    // The text passes through c_str(), so it ends at its first zero byte: a stored "ab", zero,
    // "cd" reaches the script as "ab".
    return ScriptingStringNew(value.c_str());
}
int PlayerPrefs_GetInt(MonoString* key, int defaultValue)
{
    return PlayerPrefs::GetInt(ScriptingStringToCpp(key), defaultValue);
}
ScriptingBool PlayerPrefs_TrySetSetString(MonoString* key, MonoString* value)
{
    PlayerPrefs::SetString(ScriptingStringToCpp(key), ScriptingStringToCpp(value));
    // No result is taken from the store, so the script gets true whenever the call returns.
    return 1;
}
// DevicePreferenceServices reads integers from this same store, so a script that writes a key the
// settings use changes what they read next.
ScriptingBool PlayerPrefs_TrySetInt(MonoString* key, int value)
{
    PlayerPrefs::SetInt(ScriptingStringToCpp(key), value);
    return 1;
}
int LayerMask_NameToLayer(MonoString* name)
{
    return StringToLayer(ScriptingStringToCpp(name));
}
int Application_get_systemLanguage()
{
    return GetSystemLanguage();
}
int Application_get_internetReachability()
{
    return GetInternetReachability();
}

} // namespace

// Entries are added behind whatever the list already holds, so several units can fill one list in
// turn.
void AppendDeviceBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("PlayerPrefs", "Save", &PlayerPrefs_Save));
    out.push_back(Bind("PlayerPrefs", "DeleteAll", &PlayerPrefs_DeleteAll));
    out.push_back(Bind("PlayerPrefs", "DeleteKey", &PlayerPrefs_DeleteKey));
    out.push_back(Bind("PlayerPrefs", "HasKey", &PlayerPrefs_HasKey));
    out.push_back(Bind("PlayerPrefs", "GetString", &PlayerPrefs_GetString));
    out.push_back(Bind("PlayerPrefs", "GetInt", &PlayerPrefs_GetInt));
    out.push_back(Bind("PlayerPrefs", "TrySetSetString", &PlayerPrefs_TrySetSetString));
    out.push_back(Bind("PlayerPrefs", "TrySetInt", &PlayerPrefs_TrySetInt));
    out.push_back(Bind("LayerMask", "NameToLayer", &LayerMask_NameToLayer));
    out.push_back(Bind("Application", "get_systemLanguage", &Application_get_systemLanguage));
    out.push_back(Bind("Application", "get_internetReachability", &Application_get_internetReachability));
}
