// The binding tests' process: the engine classes with the time and input
// managers, the runtime started once over a temporary Data/Managed folder
// holding DovedArizez.dll and BindingScripts.dll, with every internal call
// registered by RegisterAllGeneratedInternalCalls.
#pragma once

#include <string>
#include <vector>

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

// Calls Checks.<method> with raw arguments (pointers to values, or managed
// references) and returns its result object; an exception gives null and
// fails the test.
MonoObject* InvokeChecks(const char* method, const std::vector<void*>& arguments);
// The same for a check that answers a text.
std::string CheckRaw(const char* method, const std::vector<void*>& arguments);

MonoImage* EngineImage();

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
