// The process's registrations: the table of native entry points that
// scripts call by name, the runtime switches, the internal-call list and the
// class list.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum NativeEntryGroupID
{
    kEntryGroupRatingPrompt,
    kEntryGroupCrossPromotion,
    kEntryGroupAlerts,
    kEntryGroupAnalyticsAds,
    kEntryGroupGameService,
    kEntryGroupMusicLibrary,
    kEntryGroupArcadeController,
    kEntryGroupTitleDrivers,
    kEntryGroupMovie,
    kEntryGroupDeviceAddress,
};

struct NativeEntryPoint
{
    const char* name;
    void* function; // null while the native side is not part of the program
    int group;
};

struct NativeEntryGroup
{
    const char* name;
    int count;
};

const size_t kNativeEntryPointCount = 294;
const size_t kNativeEntryGroupCount = 10;

// The table in registration order, and its groups in order.
const NativeEntryPoint* GetNativeEntryPoints();
const NativeEntryGroup* GetNativeEntryGroups();
bool NativeEntryPointAvailable(const NativeEntryPoint& entry);
// The names a script could not bind: entries without a function, or whose
// name the process's exported symbols resolve to something else (or to
// nothing). Empty for a program linked with its exports on.
std::vector<std::string> FindUnresolvedNativeEntryPoints();

// Sets the runtime switches and registers the program's compiled managed
// modules (Classes/CompiledScriptModules.h) in their order; a program without
// compiled modules runs its scripts under the JIT alone. Called once by main
// before anything else.
void RegisterNativeEntryPoints();
// The registered modules' names in order, ", "-separated; empty under the JIT.
const std::string& GetRegisteredModuleNames();
bool GetDirectCompiledCallsEnabled();
bool GetAheadOfTimeOnlyMode();

// The address printed in "-> registered mono modules %p": read-only data of
// the program.
const void* GetRegisteredModulesAddress();

// Registers every internal call with the runtime. Called by the runtime's
// start-up once its root domain exists, never before.
void RegisterAllInternalCalls();
// The program's class list: the scripting bridge's classes (TextAsset,
// MonoScript, MonoBehaviour, MonoManager), then RegisterAllClasses, whose
// placeholders of those classes they replace.
void RegisterPlayerClasses();

// The engine's classes in registration order, with their ClassIDs.
struct ClassTableEntry
{
    const char* name;
    int classID;
};
const size_t kRegisteredClassCount = 76;
const int kClassIDCount = 221;
const ClassTableEntry* GetClassRegistrationTable();

extern "C" __attribute__((visibility("default"), used)) char* _analyticsPackageDeviceAddress();
