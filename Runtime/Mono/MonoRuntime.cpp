#include "Runtime/Mono/MonoRuntime.h"

#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cstdlib>

// Runtime calls that Debian's build may not export; the build probes each one.
extern "C" {
// Exported by the runtime but declared only in its private headers.
void mono_set_defaults(int verboseLevel, uint32_t optimizations);
uint32_t mono_parse_default_optimizations(const char* text);
#if DUZAD_HAVE_MONO_SECURITY_SET_MODE
void mono_security_set_mode(int mode);
#endif
#if DUZAD_HAVE_MONO_VERIFIER_SET_MODE
void mono_verifier_set_mode(int mode);
#endif
#if DUZAD_HAVE_MONO_THREAD_POOL_CLEANUP
void mono_thread_pool_cleanup(void);
#endif
#if DUZAD_HAVE_MONO_THREADS_SET_SHUTTING_DOWN
void mono_threads_set_shutting_down(void);
#endif
#if DUZAD_HAVE_MONO_THREAD_SUSPEND_ALL_OTHER_THREADS
void mono_thread_suspend_all_other_threads(void);
#endif
#if DUZAD_HAVE_MONO_RUNTIME_UNHANDLED_EXCEPTION_POLICY_SET
void mono_runtime_unhandled_exception_policy_set(int policy);
#endif
}

namespace
{
MonoRuntimeState s_State = kMonoRuntimeNotStarted;
std::vector<std::string> s_PlatformAssemblyDirectories;
std::string s_AssembliesPath;
RegisterInternalCallsFunction s_RegisterInternalCalls = nullptr;
Thread::ThreadID s_MainManagedThread;
bool s_HasMainManagedThread = false;
bool s_AheadOfTimeModules = false;

[[maybe_unused]] int CoreClrPlatformCallback(const char* imageName)
{
    return IsPlatformAssembly(imageName) ? 1 : 0;
}

// The class libraries (mscorlib and its companions) are not shipped beside
// the script assemblies on this platform: when the first search path has no
// class library of its own, the runtime is pointed at the system's.
std::string AssemblyRootFor(const std::string& firstSearchPath)
{
    if (!firstSearchPath.empty() && (FileExists(JoinPath(firstSearchPath, "mscorlib.dll")) ||
                                     FileExists(JoinPath(firstSearchPath, "mono/4.5/mscorlib.dll"))))
        return firstSearchPath;
    return DUZAD_MONO_SYSTEM_ASSEMBLY_DIR;
}

std::string ConfigurationRootFor(const std::string& configurationDirectory)
{
    if (!configurationDirectory.empty() && FileExists(JoinPath(configurationDirectory, "mono/4.5/machine.config")))
        return configurationDirectory;
    return DUZAD_MONO_SYSTEM_CONFIG_DIR;
}

MonoMethod* PropertyMethod(MonoClass* klass, const char* name, int parameters)
{
    return klass != nullptr ? mono_class_get_method_from_name(klass, name, parameters) : nullptr;
}

// Scripts format and parse numbers the same way on every machine.
void UseInvariantCulture()
{
    MonoClass* culture = mono_class_from_name(mono_get_corlib(), "System.Globalization", "CultureInfo");
    MonoClass* thread = mono_class_from_name(mono_get_corlib(), "System.Threading", "Thread");
    MonoMethod* getInvariant = PropertyMethod(culture, "get_InvariantCulture", 0);
    if (getInvariant == nullptr || thread == nullptr)
        return;
    MonoObject* exception = nullptr;
    MonoObject* invariant = mono_runtime_invoke(getInvariant, nullptr, nullptr, &exception);
    if (invariant == nullptr || exception != nullptr)
        return;
    void* arguments[] = {invariant};
    const char* staticSetters[] = {"set_DefaultThreadCurrentCulture", "set_DefaultThreadCurrentUICulture"};
    for (const char* setter : staticSetters)
        if (MonoMethod* method = PropertyMethod(culture, setter, 1))
            mono_runtime_invoke(method, nullptr, arguments, &exception);
    MonoMethod* getCurrent = PropertyMethod(thread, "get_CurrentThread", 0);
    MonoObject* current = getCurrent != nullptr ? mono_runtime_invoke(getCurrent, nullptr, nullptr, &exception) : nullptr;
    if (current == nullptr)
        return;
    const char* threadSetters[] = {"set_CurrentCulture", "set_CurrentUICulture"};
    for (const char* setter : threadSetters)
        if (MonoMethod* method = PropertyMethod(thread, setter, 1))
            mono_runtime_invoke(method, current, arguments, &exception);
}
} // namespace

bool InitializeMonoRuntime(const std::vector<std::string>& searchPaths, const std::string& configurationDirectory)
{
    for (size_t i = 0; i < searchPaths.size(); ++i)
        PrintConsole("Mono path[%d] = '%s'\n", int(i), searchPaths[i].c_str());

    const std::string first = searchPaths.empty() ? std::string() : searchPaths[0];
    const std::string assemblyRoot = AssemblyRootFor(first);
    const std::string configurationRoot = ConfigurationRootFor(configurationDirectory);
    mono_set_dirs(assemblyRoot.c_str(), configurationRoot.c_str());

    s_AssembliesPath.clear();
    for (size_t i = 0; i < searchPaths.size(); ++i)
    {
        if (i != 0)
            s_AssembliesPath += ":";
        s_AssembliesPath += searchPaths[i];
    }
    mono_set_assemblies_path(s_AssembliesPath.c_str());
    s_PlatformAssemblyDirectories = searchPaths;

    mono_set_defaults(0, mono_parse_default_optimizations("-float32"));
    // Threads that run engine code between managed calls are stopped for a
    // collection by signals: the default hybrid suspend waits for them to
    // reach a safe point, which code outside the runtime never does.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
    // Line numbers in managed stack traces.
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);
    mono_config_parse(nullptr);

    MonoDomain* domain = mono_jit_init_version("Duzad Root Domain", "v4.0.30319");
    if (domain == nullptr)
        return false;
    s_State = kMonoRuntimeRunning;

    mono_thread_set_main(mono_thread_current());
    s_MainManagedThread = Thread::GetCurrentThreadID();
    s_HasMainManagedThread = true;
#if DUZAD_HAVE_MONO_RUNTIME_UNHANDLED_EXCEPTION_POLICY_SET
    mono_runtime_unhandled_exception_policy_set(0);
#endif
    InstallMonoScriptingBackend();
    UseInvariantCulture();

    if (s_RegisterInternalCalls != nullptr)
        s_RegisterInternalCalls();
    return true;
}

void ShutdownMonoRuntime()
{
    if (s_State != kMonoRuntimeRunning)
        return;
    mono_runtime_set_shutting_down();
#if DUZAD_HAVE_MONO_THREADS_SET_SHUTTING_DOWN
    mono_threads_set_shutting_down();
#endif
#if DUZAD_HAVE_MONO_THREAD_POOL_CLEANUP
    mono_thread_pool_cleanup();
#endif
#if DUZAD_HAVE_MONO_THREAD_SUSPEND_ALL_OTHER_THREADS
    mono_thread_suspend_all_other_threads();
#endif
    // Objects destroyed after this point must not touch managed handles.
    UninstallMonoScriptingBackend();
    // The runtime is stopped here and its memory goes with the process:
    // mono_jit_cleanup waits for the runtime's own threads to park and ends
    // in a 2-second timeout ("Waiting on threads to park on joinable thread
    // list timed out."), also in a process that never attached a thread. The
    // runtime is started once per process and nothing managed runs after
    // this, so the root domain is not torn down.
    s_State = kMonoRuntimeShutDown;
    // Wrappers still reachable now are never finalised: the native records
    // they own (kept by the release queue) are freed here, with the releases
    // their finalisers queued.
    MainThreadReleaseQueue& releases = GetMainThreadReleaseQueue();
    releases.Drain();
    releases.ReleaseKept();
}

MonoRuntimeState GetMonoRuntimeState()
{
    return s_State;
}

bool IsPlatformAssembly(const char* path)
{
    std::string copy = path != nullptr ? path : "";
    ConvertBackslashesToSlashes(copy);
    const std::string directory = PathWithoutLastComponent(copy);
    const bool platform = std::find(s_PlatformAssemblyDirectories.begin(), s_PlatformAssemblyDirectories.end(),
                                    directory) != s_PlatformAssemblyDirectories.end();
    if (platform)
        PrintConsole("Platform assembly: %s (this message is harmless)\n", path != nullptr ? path : "");
    else
        PrintConsole("Non platform assembly: %s (this message is harmless)\n", path != nullptr ? path : "");
    return platform;
}

const std::vector<std::string>& GetPlatformAssemblyDirectories()
{
    return s_PlatformAssemblyDirectories;
}

const std::string& GetMonoAssembliesPath()
{
    return s_AssembliesPath;
}

void SetRegisterAllInternalCallsFunction(RegisterInternalCallsFunction function)
{
    s_RegisterInternalCalls = function;
}

bool CurrentThreadIsMainManagedThread()
{
    return s_HasMainManagedThread && Thread::EqualsCurrentThreadID(s_MainManagedThread);
}

void ConfigureMonoSecurity()
{
#if DUZAD_HAVE_MONO_SECURITY_SET_CORE_CLR_PLATFORM_CALLBACK
    mono_security_set_core_clr_platform_callback(CoreClrPlatformCallback);
#endif
#if DUZAD_HAVE_MONO_SECURITY_SET_MODE
    mono_security_set_mode(0);
#endif
#if DUZAD_HAVE_MONO_VERIFIER_SET_MODE
    mono_verifier_set_mode(0);
#endif
}

MonoDomain* GetMonoRootDomain()
{
    return s_State == kMonoRuntimeRunning ? mono_get_root_domain() : nullptr;
}

void SetAheadOfTimeModulesRegistered(bool registered)
{
    s_AheadOfTimeModules = registered;
}

bool AreAheadOfTimeModulesRegistered()
{
    return s_AheadOfTimeModules;
}
