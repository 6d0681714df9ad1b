// The runtime is started once per process over a temporary data folder:
// <tmp>/Data/Managed holds DovedArizez.dll and TestScripts.dll with their
// debug symbols. The MonoManager lists the assemblies
// {DovedArizez.dll, Missing1.dll, Missing2.dll, TestScripts.dll}.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;
class MonoManager;

namespace monotest
{
struct Startup
{
    std::string dataFolder;    // <tmp>/Data
    std::string managedFolder; // <tmp>/Data/Managed
    std::string console;       // console text of start-up and the first reload
    bool initialized;
    int reloadResult;
};
const Startup& GetStartup();
// The environment then shuts the runtime down after the last test.
void RequestShutdownAtExit();
// Installs the environment's log recording again (a script's log hook
// replaces it while registered, and removing the hook removes it).
void RestoreLogRecording();

// The standard assembly list, loaded again (tests that change it restore it).
std::vector<std::string> StandardAssemblyNames();
int ReloadStandardAssemblies();

MonoClass* ScriptClass(const char* name);
MonoMethod* ScriptMethod(const char* className, const char* methodName, int parameters);

// Console text written while an object lives.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    std::string Text();

private:
    char* m_Buffer;
    size_t m_Length;
    FILE* m_Stream;
};

struct LoggedEntry
{
    std::string message;
    std::string strippedTrace;
    int logType;
};
// Log callback entries written while an object lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    const std::vector<LoggedEntry>& Entries() const;
    bool Contains(const std::string& text) const;
};
} // namespace monotest
