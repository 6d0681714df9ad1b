// The managed runtime of a player-data build: script components are written
// with their script's fields, laid out exactly as the player reads them, only
// when each one has a managed instance of its script class while it is built.
//
// Start loads the assemblies the description's MonoManager lists (entry 1 is
// never loaded, as in the player) from the search folders, in order; each one
// found is copied into <output>/Managed, where the player loads it from, and
// loaded from there. The engine interface assembly (entry 0) must load; a
// listed assembly that is absent is skipped like the player skips it, and a
// script that names it is an error (ResolveScript).
//
// While the runtime runs, a script's AnimationCurve fields are written
// through the engine's curve transfer, as the player reads them.
//
// The runtime starts once per process and is shut down by Shutdown or the
// destructor, after every script component of the build is destroyed. Main
// thread.
#pragma once

#include <string>
#include <vector>

class MonoManager;
class MonoScript;

// Copies an assembly file (and its debug symbols, when there are any) to
// destination. False when the assembly could not be copied.
bool CopyAssembly(const std::string& source, const std::string& destination);
// Records Managed/<name> of the Data folder, as it is now, in the folder's
// assembly manifest (written afresh, other entries kept). False when the
// assembly cannot be read or the manifest cannot be written.
bool RecordAssemblyInManifest(const std::string& dataFolder, const std::string& name);

class PlayerDataScripting
{
public:
    // searchFolders: where the listed assemblies are looked for (after them,
    // <output>/Managed, then the engine interface assembly the tool was built
    // with, for its own name only). outputFolder: the Data folder written.
    PlayerDataScripting(const std::vector<std::string>& searchFolders, const std::string& outputFolder,
                        const std::string& engineAssembly);
    ~PlayerDataScripting();
    PlayerDataScripting(const PlayerDataScripting&) = delete;
    PlayerDataScripting& operator=(const PlayerDataScripting&) = delete;

    // Starts the runtime and loads manager's assemblies; manager becomes the
    // process's MonoManager. False with a message in error.
    bool Start(MonoManager& manager, std::string& error);
    bool IsRunning() const { return m_Running; }
    // Resolves the script's class in the loaded assemblies. False with a
    // message when its assembly is not loaded or the class is not a script
    // component or data class in it.
    bool ResolveScript(MonoScript& script, std::string& error);
    void Shutdown();

private:
    std::vector<std::string> m_SearchFolders;
    std::string m_OutputFolder;
    std::string m_EngineAssembly;
    std::vector<std::string> m_Loaded; // assembly names that loaded
    bool m_Running = false;
    bool m_ClassInitialized = false;
};
