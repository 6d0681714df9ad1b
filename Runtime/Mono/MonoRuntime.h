// Start-up and shutdown of the embedded managed runtime.
//
// InitializeMonoRuntime runs once per process on the main thread, before any
// engine manager exists: it gives the runtime its search paths, creates the
// one root domain ("Duzad Root Domain"), registers the calling thread as the
// runtime's main thread and registers the engine's internal calls. The
// runtime cannot be started again after ShutdownMonoRuntime, which (on the
// main thread) also frees the native records that wrappers still alive own
// (MainThreadReleaseQueue's kept records) and the releases queued for it.
//
// The runtime is the SGen build, whose collector moves young objects: native
// code keeps a managed object across a collection only through a GC handle
// (weak, strong or pinned) and fetches its address from the handle when it
// needs it; addresses held on a thread's stack pin their objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _MonoDomain MonoDomain;

enum MonoRuntimeState
{
    kMonoRuntimeNotStarted = 0,
    kMonoRuntimeRunning = 1,
    kMonoRuntimeShutDown = 2,
};

// searchPaths: the directories of the script assemblies, in order (the
// player passes one, <bundle>/Data/Managed). False when the root domain
// could not be created; nothing is registered then.
bool InitializeMonoRuntime(const std::vector<std::string>& searchPaths, const std::string& configurationDirectory);
void ShutdownMonoRuntime();
MonoRuntimeState GetMonoRuntimeState();

// The runtime's question whether an assembly is a platform (trusted) one: its
// directory (backslashes read as "/") equals one of the search paths.
bool IsPlatformAssembly(const char* path);
const std::vector<std::string>& GetPlatformAssemblyDirectories();

// The text given to the runtime as its assembly search path.
const std::string& GetMonoAssembliesPath();

// The function that registers every internal call (the application shell's
// generated list). Set before InitializeMonoRuntime; none registers nothing.
typedef void (*RegisterInternalCallsFunction)();
void SetRegisterAllInternalCallsFunction(RegisterInternalCallsFunction function);

// The thread registered as the runtime's main thread.
bool CurrentThreadIsMainManagedThread();

// Platform callback, security mode none, verifier off; calls the runtime
// does not export are skipped. Called before assemblies are loaded.
void ConfigureMonoSecurity();

MonoDomain* GetMonoRootDomain();

// The process entry has registered ahead-of-time compiled modules with the
// runtime: the methods they hold run as compiled, the rest (generic
// instances and wrappers the modules lack) under the JIT.
void SetAheadOfTimeModulesRegistered(bool registered);
bool AreAheadOfTimeModulesRegistered();
