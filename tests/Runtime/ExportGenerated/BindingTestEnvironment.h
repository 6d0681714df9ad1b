// The binding tests' process: the engine classes with the time and input
// managers, the runtime started once over a temporary Data/Managed folder
// holding DovedArizez.dll, BindingScripts.dll and BindingBehaviours.dll (the
// script components), with every internal call registered by
// RegisterAllGeneratedInternalCalls and the program's script curve transfer.
// At start-up the native mirrors of the records that cross to scripts are
// compared with the engine assembly's field offsets; a mismatch fails.
#pragma once

#include <string>
#include <vector>

typedef struct _MonoClass MonoClass;
typedef struct _MonoImage MonoImage;
typedef struct _MonoObject MonoObject;
class Object;

namespace bindingtest
{
// Calls the static Checks.<method> of the test scripts with engine objects
// (null stays null) and returns its text.
std::string Check(const char* method, const std::vector<Object*>& arguments = {});
// The same with managed objects.
std::string CheckManaged(const char* method, const std::vector<MonoObject*>& arguments);

// The same for a static method of another class of the test scripts.
std::string CheckManagedIn(const char* className, const char* method, const std::vector<MonoObject*>& arguments);
// A static method of a class of the test scripts returning an object (null
// when it threw).
MonoObject* CallManaged(const char* className, const char* method, const std::vector<MonoObject*>& arguments);
// Calls Checks.<method> with raw arguments (pointers to values, or managed
// references) and returns its result object; an exception gives null and
// fails the test.
MonoObject* InvokeChecks(const char* method, const std::vector<void*>& arguments);
// The same for a check that answers a text.
std::string CheckRaw(const char* method, const std::vector<void*>& arguments);

// The same for a static method of WrapperChecks in the script components'
// assembly, which uses the engine interface's own classes.
std::string CheckWrapper(const char* method, const std::vector<MonoObject*>& arguments = {});

MonoImage* EngineImage();
// A class of the script components' assembly.
MonoClass* BehaviourClass(const char* nameSpace, const char* name);

// Log entries since the last ClearReports.
struct Report
{
    std::string message;
    std::string file;
    int mode;
};
const std::vector<Report>& Reports();
void ClearReports();
int CountReports(const std::string& text);

// Destroys every game object a test left.
void DestroyEverything();
} // namespace bindingtest
