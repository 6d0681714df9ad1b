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
