// DovedArizez.Application, Debug and DuzadLogWriter: static calls on the
// player, its settings and folders, the log, screenshots, URLs and the
// user-authorization requests. None raises.
#include "Runtime/ExportGenerated/ApplicationBindings.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Utilities/ApplicationFolders.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace
{

// The managed AsyncOperation's first field: the engine operation (a level
// load, an authorization request), one reference of it held for the
// managed object, whose release hands it back on the main thread.
AsyncOperation*& OperationOf(MonoObject* managed)
{
    return *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(managed) + sizeof(MonoObject));
}

// A managed AsyncOperation, made without running a constructor, taking over
// the caller's reference; null (and the reference released) when the class
// is missing.
MonoObject* WrapOperation(AsyncOperation* operation)
{
    MonoManager* manager = GetMonoManagerIfExists();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().asyncOperation : nullptr;
    MonoObject* wrapper = klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
    if (wrapper == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    OperationOf(wrapper) = operation;
    return wrapper;
}

OpenURLFunction s_OpenURL = nullptr;

MonoString* Application_get_dataPath()
{
    return ScriptingStringNew(GetAppDataPath().c_str());
}
MonoString* Application_get_streamingAssetsPath()
{
    return ScriptingStringNew(GetStreamingAssetsPath().c_str());
}
MonoString* Application_get_persistentDataPath()
{
    return ScriptingStringNew(GetPersistentDataPath().c_str());
}
MonoString* Application_get_temporaryCachePath()
{
    return ScriptingStringNew(GetTemporaryCachePath().c_str());
}
MonoString* Application_get_duzadVersion()
{
    return ScriptingStringNew("3.5.6f4");
}
int Application_GetBuildDuzadVersion()
{
    return int(GetBuildSettings().GetNumericVersion());
}
int Application_GetNumericDuzadVersion(MonoString* version)
{
    uint32_t number;
    {
        const std::string text = ScriptingStringToCpp(version);
        number = VersionStringToNumber(text.c_str());
    }
    return int(number);
}
int Application_get_platform()
{
    return 8;
}
ScriptingBool Application_False()
{
    return 0;
}
MonoString* Application_get_webSecurityHostUrl()
{
    return ScriptingStringNew("");
}
ScriptingBool Application_get_isPlaying()
{
    return FromBool(IsWorldRunning());
}
int Application_get_levelCount()
{
    return GetLevelCount();
}
// A local player keeps both texts in its settings (empty for this build).
MonoString* Application_get_absoluteURL()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return ScriptingStringNew(settings != nullptr ? settings->GetAbsoluteURL().c_str() : "");
}
MonoString* Application_get_srcValue()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return ScriptingStringNew(settings != nullptr ? settings->GetSourceValue().c_str() : "");
}
ScriptingBool Application_get_isLoadingLevel()
{
    return FromBool(IsLoadingLevel());
}
ScriptingBool Application_CanStreamedLevelBeLoadedByName(MonoString* name)
{
    const std::string level = ScriptingStringToCpp(name);
    BuildSettings* settings = GetBuildSettingsPtr();
    return FromBool((settings != nullptr && settings->GetLevelIndex(level) != -1) || IsStreamedLevelLoaded(level));
}
MonoObject* Application_LoadLevelAsync(MonoString* name, int index, ScriptingBool additive,
                                       ScriptingBool mustCompleteNextFrame)
{
    AsyncOperation* operation = nullptr;
    {
        const std::string level = ScriptingStringToCpp(name);
        operation = PlayerLoadLevelAsync(level, index, ToBool(additive), ToBool(mustCompleteNextFrame));
    }
    if (operation == nullptr)
        return nullptr;
    return WrapOperation(operation);
}
int Application_get_backgroundLoadingPriority()
{
    return GetPreloadManager().GetThreadPriority();
}
void Application_set_backgroundLoadingPriority(int priority)
{
    GetPreloadManager().SetThreadPriority(priority);
}
MonoObject* Application_RequestUserAuthorization(int modes)
{
    UserAuthorizationAsyncOperation* operation = GetUserAuthorizationManager().RequestUserAuthorization(modes);
    if (operation == nullptr)
        return nullptr;
    return WrapOperation(operation);
}
int Application_get_loadedLevel()
{
    return GetLoadedLevel();
}
MonoString* Application_get_loadedLevelName()
{
    return ScriptingStringNew(GetLoadedLevelName().c_str());
}
ScriptingBool Application_CanStreamedLevelBeLoaded(int index)
{
    return FromBool(index >= 0 && index < GetLevelCount());
}
float Application_GetStreamProgressForLevel(int index)
{
    return index >= 0 && index < GetLevelCount() ? 1.0f : 0.0f;
}
float Application_GetStreamProgressForLevelByName(MonoString*)
{
    return 1.0f;
}
int Application_get_streamedBytes()
{
    return 0;
}
void Application_DontDestroyOnLoad(MonoObject* object)
{
    if (Object* native = ScriptingWrapperToObject(object))
        DontDestroyOnLoad(native);
}
void Application_Quit()
{
    if (InputManager* input = GetInputManager())
        input->SetShouldQuit(true);
}
void Application_CancelQuit()
{
    if (InputManager* input = GetInputManager())
        input->SetShouldQuit(false);
}
ScriptingBool Application_get_runInBackground()
{
    return FromBool(GetRunInBackground());
}
void Application_set_runInBackground(ScriptingBool run)
{
    SetRunInBackground(ToBool(run));
}
int Application_get_targetFrameRate()
{
    return GetTargetFrameRate();
}
void Application_set_targetFrameRate(int rate)
{
    SetTargetFrameRate(rate);
}

// The name is a plain file name inside the screenshot folder: one holding a
// path separator, or naming the folder or its parent, is refused.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

void Application_CaptureScreenshot(MonoString* fileName, int superSize)
{
    const std::string name = ScriptingStringToCpp(fileName);
    if (!IsPlainFileName(name))
    {
        ErrorString(("Screenshot file name \"" + name + "\" must not name a folder or a path").c_str());
        return;
    }
    const int clamped = superSize < 0 ? 0 : superSize > kMaxScreenshotSupersize ? kMaxScreenshotSupersize : superSize;
    QueueScreenshot(name, clamped);
}

void Application_OpenURL(MonoString* url)
{
    const std::string text = ScriptingStringToCpp(url);
    if (!IsOpenableURL(text.c_str()))
    {
        ErrorString(("Only http and https URLs can be opened: " + text).c_str());
        return;
    }
    if (s_OpenURL != nullptr)
        s_OpenURL(text.c_str());
}

void Application_Internal_ExternalCall(MonoString* script)
{
    const std::string text = "External Call: " + ScriptingStringToCpp(script);
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, 0, 0);
}

// Hands every log entry to the scripts' Application.CallLogCallback.
void ForwardLogToScripts(const char* message, const char* stackTrace, int logType)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return;
    MonoMethod* callback = manager->GetCommonClasses().callLogCallback;
    if (callback == nullptr)
        return;
    // A message of another thread (a threaded hook) reaches the script only
    // once that thread is attached; when the attachment table is full it is
    // not passed. Nothing is logged about it: this runs inside the logger.
    const bool attachHere = !CurrentThreadMayCallScripts();
    if (attachHere && AttachManagedThread(GetMonoRootDomain()) == 0)
        return;
    void* arguments[] = {ScriptingStringNew(message != nullptr ? message : ""),
                         ScriptingStringNew(stackTrace != nullptr ? stackTrace : ""), &logType};
    CallStaticManagedMethod(callback, arguments);
    if (attachHere)
        DetachManagedThread();
}

void Application_SetLogCallbackDefined(ScriptingBool defined, ScriptingBool threaded)
{
    SetLogCallback(ToBool(defined) ? &ForwardLogToScripts : nullptr, ToBool(threaded));
}

ScriptingBool Application_HasUserAuthorization(int modes)
{
    return FromBool(GetUserAuthorizationManager().HasUserAuthorization(modes));
}
int Application_GetUserAuthorizationRequestMode_Internal()
{
    return GetUserAuthorizationManager().GetUserAuthorizationRequestMode();
}
void Application_ReplyToUserAuthorizationRequest(ScriptingBool reply, ScriptingBool remember)
{
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(ToBool(reply), ToBool(remember));
}

void Application_CommitSuicide(int mode)
{
    switch (mode)
    {
    case 0:
        // Asked to crash: print the line and end abnormally, without
        // dereferencing anything.
        PrintConsole("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
        std::abort();
    case 1:
        FatalErrorString("Intentionally caused fatal error");
        break;
    case 2:
        std::abort();
    default:
        break;
    }
}

void Debug_Internal_Log(int level, MonoString* message, MonoObject* context)
{
    const int mode = level == 0 ? kLogModeScriptLog : level == 1 ? kLogModeScriptWarning : 0x4100;
    const int instanceID = context != nullptr ? WrapperInstanceID(context) : 0;
    LogMessageString(ScriptingStringToCpp(message), 0, "", 0, mode, instanceID, 0);
}

// Lines are not drawn in the player.
void Debug_DrawLine(const void*, const void*, const void*, float, ScriptingBool)
{
}

void DuzadLogWriter_WriteStringToDuzadLog(MonoString* text)
{
    if (text == nullptr)
        return;
    char* copy = mono_string_to_utf8(text);
    if (copy == nullptr)
        return;
    PrintConsole("%s", copy);
    mono_free(copy);
}

} // namespace

bool GetScriptAsyncOperationState(MonoObject* operation, float& r_progress, bool& r_done)
{
    MonoManager* manager = GetMonoManagerIfExists();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().asyncOperation : nullptr;
    if (operation == nullptr || klass == nullptr || mono_object_isinst(operation, klass) == nullptr)
        return false;
    AsyncOperation* engine = OperationOf(operation);
    if (engine == nullptr)
        return false;
    r_progress = engine->GetProgress();
    r_done = engine->IsDone();
    return true;
}

void SetOpenURLFunction(OpenURLFunction function)
{
    s_OpenURL = function;
}

bool IsOpenableURL(const char* url)
{
    return url != nullptr && (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0);
}

void AppendApplicationBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("Application", "get_dataPath", &Application_get_dataPath));
    out.push_back(Bind("Application", "get_streamingAssetsPath", &Application_get_streamingAssetsPath));
    out.push_back(Bind("Application", "get_persistentDataPath", &Application_get_persistentDataPath));
    out.push_back(Bind("Application", "get_temporaryCachePath", &Application_get_temporaryCachePath));
    out.push_back(Bind("Application", "get_duzadVersion", &Application_get_duzadVersion));
    out.push_back(Bind("Application", "GetBuildDuzadVersion", &Application_GetBuildDuzadVersion));
    out.push_back(Bind("Application", "GetNumericDuzadVersion", &Application_GetNumericDuzadVersion));
    out.push_back(Bind("Application", "get_platform", &Application_get_platform));
    out.push_back(Bind("Application", "get_isEditor", &Application_False));
    out.push_back(Bind("Application", "get_isWebPlayer", &Application_False));
    out.push_back(Bind("Application", "get_webSecurityEnabled", &Application_False));
    out.push_back(Bind("Application", "get_webSecurityHostUrl", &Application_get_webSecurityHostUrl));
    out.push_back(Bind("Application", "get_isPlaying", &Application_get_isPlaying));
    out.push_back(Bind("Application", "get_levelCount", &Application_get_levelCount));
    out.push_back(Bind("Application", "get_absoluteURL", &Application_get_absoluteURL));
    out.push_back(Bind("Application", "get_srcValue", &Application_get_srcValue));
    out.push_back(Bind("Application", "get_isLoadingLevel", &Application_get_isLoadingLevel));
    out.push_back(Bind("Application", "CanStreamedLevelBeLoadedByName", &Application_CanStreamedLevelBeLoadedByName));
    out.push_back(Bind("Application", "LoadLevelAsync", &Application_LoadLevelAsync));
    out.push_back(Bind("Application", "get_backgroundLoadingPriority", &Application_get_backgroundLoadingPriority));
    out.push_back(Bind("Application", "set_backgroundLoadingPriority", &Application_set_backgroundLoadingPriority));
    out.push_back(Bind("Application", "RequestUserAuthorization", &Application_RequestUserAuthorization));
    out.push_back(Bind("Application", "get_loadedLevel", &Application_get_loadedLevel));
    out.push_back(Bind("Application", "get_loadedLevelName", &Application_get_loadedLevelName));
    out.push_back(Bind("Application", "CanStreamedLevelBeLoaded", &Application_CanStreamedLevelBeLoaded));
    out.push_back(Bind("Application", "GetStreamProgressForLevel", &Application_GetStreamProgressForLevel));
    out.push_back(Bind("Application", "GetStreamProgressForLevelByName", &Application_GetStreamProgressForLevelByName));
    out.push_back(Bind("Application", "get_streamedBytes", &Application_get_streamedBytes));
    out.push_back(Bind("Application", "DontDestroyOnLoad", &Application_DontDestroyOnLoad));
    out.push_back(Bind("Application", "Quit", &Application_Quit));
    out.push_back(Bind("Application", "CancelQuit", &Application_CancelQuit));
    out.push_back(Bind("Application", "get_runInBackground", &Application_get_runInBackground));
    out.push_back(Bind("Application", "set_runInBackground", &Application_set_runInBackground));
    out.push_back(Bind("Application", "get_targetFrameRate", &Application_get_targetFrameRate));
    out.push_back(Bind("Application", "set_targetFrameRate", &Application_set_targetFrameRate));
    out.push_back(Bind("Application", "CaptureScreenshot", &Application_CaptureScreenshot));
    out.push_back(Bind("Application", "OpenURL", &Application_OpenURL));
    out.push_back(Bind("Application", "Internal_ExternalCall", &Application_Internal_ExternalCall));
    out.push_back(Bind("Application", "SetLogCallbackDefined", &Application_SetLogCallbackDefined));
    out.push_back(Bind("Application", "HasUserAuthorization", &Application_HasUserAuthorization));
    out.push_back(Bind("Application", "GetUserAuthorizationRequestMode_Internal",
                       &Application_GetUserAuthorizationRequestMode_Internal));
    out.push_back(Bind("Application", "ReplyToUserAuthorizationRequest", &Application_ReplyToUserAuthorizationRequest));
    out.push_back(Bind("Application", "CommitSuicide", &Application_CommitSuicide));
    out.push_back(Bind("Debug", "Internal_Log", &Debug_Internal_Log));
    out.push_back(Bind("Debug", "INTERNAL_CALL_DrawLine", &Debug_DrawLine));
    out.push_back(Bind("DuzadLogWriter", "WriteStringToDuzadLog", &DuzadLogWriter_WriteStringToDuzadLog));
}
