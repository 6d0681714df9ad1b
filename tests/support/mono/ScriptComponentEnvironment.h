// The script component tests' process: the engine classes with the frame
// services (time, delayed calls, behaviour managers) over a fake clock, the
// runtime started once over a temporary Data/Managed folder holding
// DovedArizez.dll and ComponentScripts.dll, and a MonoManager that loaded
// {DovedArizez.dll, Unused.dll, ComponentScripts.dll}.
//
// Scripts report through TestLog.Write into a list that RunFrame interleaves
// with markers of the frame's points, in player-loop order.
#pragma once

#include <string>
#include <vector>

typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;
class GameObject;
class MonoBehaviour;
class MonoScript;

namespace scripttest
{
// The script class of ComponentScripts.dll, and its script asset (one per
// class, made on first request).
MonoClass* ScriptClass(const char* name);
MonoScript* ScriptFor(const char* className);

// A new active game object with a transform and a script component.
MonoBehaviour* AddScript(GameObject*& go, const char* className, const char* name = "Test");
// Destroys every game object and behaviour a test left, empties the
// delayed-call schedule and the log, frees finalised coroutines and resets
// time to 0.
void DestroyEverything();

// Lines written by scripts and by RunFrame since the last ClearLog.
const std::vector<std::string>& Log();
void ClearLog();
std::string JoinedLog();
void Note(const std::string& line);

// One frame of deltaSeconds: time, "frame", the start-of-frame delayed calls,
// the fixed steps (each "fixed", FixedUpdate, the fixed-step delayed calls),
// Update, the delayed calls after Update, "late", LateUpdate, the delayed
// calls after LateUpdate, "render", the end-of-frame delayed calls, then the
// main-thread release queue (what finalisers released).
void RunFrame(double deltaSeconds = 0.02);

// Managed helpers.
MonoObject* CallScript(MonoBehaviour& behaviour, const char* method, void** arguments = nullptr, int count = 0);
std::string ManagedToString(MonoObject* string);
void SetIntField(MonoBehaviour& behaviour, const char* field, int value);
void SetBoolField(MonoBehaviour& behaviour, const char* field, bool value);
void CollectGarbage();

// Errors, warnings and logs reported since the last ClearReports.
struct Report
{
    std::string message;
    int logType;
};
const std::vector<Report>& Reports();
void ClearReports();
int CountReports(const std::string& text);
} // namespace scripttest
