/*
 * Brings up the managed runtime for a player-data build and explains why a script cannot be used.
 * Start gathers the listed assemblies into the output's Managed folder, records each in the
 * manifest, starts the runtime there and lets the MonoManager load them. The names that loaded are
 * kept, and ResolveScript uses them to tell an assembly that did not load from a class that is
 * missing or unsuitable. Shutdown undoes the start and must come after the script components are
 * gone.
 */
#include "tools/playerdata/PlayerDataScripting.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/Mono/AssemblyManifest.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/AnimationCurve.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <filesystem>

namespace
{
// Resolves against the working directory at the time of the call and folds parts such as 'a/../b'
// into 'b' by text alone, without following links. If the system reports an error the path is
// returned as given.
std::string Absolute(const std::string& path)
{
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.lexically_normal().string();
}

// A script's AnimationCurve field moves the engine curve it points at, as in
// the player, so the fields are written as the player reads them.
const ScriptCurveTransferFunctions kScriptCurveTransfer = {WriteScriptCurve, ReadScriptCurve, TypeTreeScriptCurve};

// Compares the files themselves, not the spelling of the paths. An error, such as a destination
// that does not exist yet, gives false, which in Start leads to a copy.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ignored;
    return std::filesystem::equivalent(a, b, ignored);
}

std::string Joined(const std::vector<std::string>& folders)
{
    std::string text;
    for (const std::string& folder : folders)
        text += (text.empty() ? "'" : ", '") + folder + "'";
    return text;
}
} // namespace

bool CopyAssembly(const std::string& source, const std::string& destination)
{
    std::string bytes;
    if (!ReadWholeFile(source, bytes) || !WriteBytesToFile(bytes.data(), int(bytes.size()), destination))
        return false;
    // Symbols are optional: for 'Game.dll' they are looked for as 'Game.dll.mdb', and neither
    // their absence nor a failed write changes the result.
    if (ReadWholeFile(source + ".mdb", bytes))
        WriteBytesToFile(bytes.data(), int(bytes.size()), destination + ".mdb");
    return true;
}

bool RecordAssemblyInManifest(const std::string& dataFolder, const std::string& name)
{
    const std::string relative = JoinPath("Managed", name);
    std::string bytes;
    // Reads the file in the Data folder and not the one it was copied from, so the size and digest
    // describe the bytes that lie there. The assembly must therefore be in place before this is
    // called.
    if (!ReadWholeFile(JoinPath(dataFolder, relative), bytes))
        return false;
    const std::string path = JoinPath(dataFolder, kAssemblyManifestName);
    AssemblyManifest manifest;
    std::string text, why;
    // A manifest that cannot be parsed is written afresh.
    if (FileExists(path) && ReadWholeFile(path, text, kTextFileReadLimit))
        ParseAssemblyManifest(text, manifest, why);
    // Replaces the entry of an earlier build or adds a new one; the other parsed entries are
    // written back with it.
    manifest[relative] = AssemblyManifestEntry{AssemblyDigest(bytes.data(), bytes.size()), int64_t(bytes.size())};
    text = FormatAssemblyManifest(manifest);
    return WriteBytesToFile(text.data(), int(text.size()), path);
}

PlayerDataScripting::PlayerDataScripting(const std::vector<std::string>& searchFolders,
                                         const std::string& outputFolder, const std::string& engineAssembly)
    : m_OutputFolder(Absolute(outputFolder)), m_EngineAssembly(engineAssembly)
{
    for (const std::string& folder : searchFolders)
        m_SearchFolders.push_back(Absolute(folder));
    // The output's own folder must stay last: Start leaves the last entry out of its first search
    // and comes back to it through back().
    m_SearchFolders.push_back(JoinPath(m_OutputFolder, "Managed"));
}

PlayerDataScripting::~PlayerDataScripting()
{
    Shutdown();
}

bool PlayerDataScripting::Start(MonoManager& manager, std::string& error)
{
    if (m_Running)
        return true;
    if (GetMonoRuntimeState() != kMonoRuntimeNotStarted)
    {
        error = "the managed runtime has already run in this process";
        return false;
    }
    const std::vector<std::string>& names = manager.GetAssemblyNames();
    if (names.empty())
    {
        error = "script components need the MonoManager's m_AssemblyNames";
        return false;
    }
    const std::string managed = JoinPath(m_OutputFolder, "Managed");
    if (!CreateDirectoryRecursive(managed))
    {
        error = "cannot make the folder '" + managed + "'";
        return false;
    }
    // Every listed assembly the player would load, into <output>/Managed.
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string& name = names[i];
        // Entry 1 is passed over but keeps its place, because the position in the list has a
        // meaning: 0 is the engine interface assembly. An empty name is skipped as well.
        if (i == 1 || name.empty())
            continue;
        // The name is joined to the search folders and to the destination, so it has to be a bare
        // file name that stays inside them.
        if (name.find('/') != std::string::npos || name == "." || name == "..")
        {
            error = "'" + name + "' is not an assembly file name of the Managed folder";
            return false;
        }
        const std::string destination = JoinPath(managed, name);
        // The folders given first, then the engine assembly of this build,
        // and only then what the output folder already holds, so a copy left
        // by an earlier build never stands in for the current assembly.
        std::string source;
        // The loop ends as soon as source is set, so the earliest folder that holds the name wins.
        for (size_t k = 0; source.empty() && k + 1 < m_SearchFolders.size(); ++k)
            if (FileExists(JoinPath(m_SearchFolders[k], name)))
                source = JoinPath(m_SearchFolders[k], name);
        if (source.empty() && !m_EngineAssembly.empty() && name == PathLastComponent(m_EngineAssembly) &&
            FileExists(m_EngineAssembly))
            source = m_EngineAssembly;
        if (source.empty() && FileExists(JoinPath(m_SearchFolders.back(), name)))
            source = JoinPath(m_SearchFolders.back(), name);
        if (source.empty())
        {
            if (i == 0)
            {
                error = "the engine interface assembly '" + name + "' is in none of " +
                        Joined(m_SearchFolders);
                return false;
            }
            continue; // skipped, as the player skips it; a script naming it fails later
        }
        // When the only copy found is the one already in the output folder, source and destination
        // are one file and nothing is copied. It is still recorded in the manifest below.
        if (!SameFile(source, destination) && !CopyAssembly(source, destination))
        {
            error = "cannot copy '" + source + "' to '" + destination + "'";
            return false;
        }
        if (!RecordAssemblyInManifest(m_OutputFolder, name))
        {
            error = "cannot record '" + destination + "' in the manifest of '" + m_OutputFolder + "'";
            return false;
        }
    }

    // Only constructors and field initialisers run while the components are
    // built, but they may make engine values (an engine class's initialiser
    // reaches its internal calls), so the whole table is registered.
    SetRegisterAllInternalCallsFunction(RegisterAllGeneratedInternalCalls);
    if (!InitializeMonoRuntime({managed}, managed))
    {
        error = "the managed runtime could not be started";
        return false;
    }
    // Set as soon as the runtime is up, so that Shutdown or the destructor also closes it when a
    // later step of Start fails.
    m_Running = true;
    SetScriptCurveTransferFunctions(&kScriptCurveTransfer);
    MonoBehaviour::InitializeClass();
    m_ClassInitialized = true;
    SetManagerByIndex(kMonoManager, &manager);

    // The manager loads "Managed/<name>" under the base directory.
    const std::string savedBase = GetBaseDirectory();
    // The base directory is process-wide, so it is changed only around the two manager calls and
    // put back before the result is looked at; the error returns below then leave it as it was.
    SetBaseDirectory(m_OutputFolder);
    const DynamicBitSet available = manager.GetAvailableAssemblies();
    const int result = manager.ReloadAssembly(available);
    SetBaseDirectory(savedBase);
    if (result == MonoManager::kReloadEngineAssemblyMissing)
    {
        error = "the engine interface assembly '" + names[0] + "' could not be loaded";
        return false;
    }
    m_Loaded.clear();
    // An assembly without an image is an error only if it was reported available, meaning it was
    // there but did not load. Otherwise it was absent or skipped and is merely left out of
    // m_Loaded.
    for (size_t i = 0; i < names.size(); ++i)
        if (manager.GetAssemblyImage(int(i)) != nullptr)
            m_Loaded.push_back(names[i]);
        else if (i < available.Size() && available.Test(i))
        {
            error = "the script assembly '" + names[i] + "' could not be loaded";
            return false;
        }
    return true;
}

bool PlayerDataScripting::ResolveScript(MonoScript& script, std::string& error)
{
    script.RebuildScriptClass();
    const int kind = script.GetScriptClassKind();
    if (kind == kScriptKindMonoBehaviour || kind == kScriptKindScriptableObject)
        return true;
    const std::string& assembly = script.GetAssemblyName();
    const std::string className = script.GetNameSpace().empty()
                                      ? script.GetScriptClassName()
                                      : script.GetNameSpace() + "." + script.GetScriptClassName();
    // The assembly is checked before the class kind, since a class cannot be found in an assembly
    // that did not load. The reason is then chosen from the list: not named there, named as entry
    // 1, or named but not found in any search folder.
    if (std::find(m_Loaded.begin(), m_Loaded.end(), assembly) == m_Loaded.end())
    {
        MonoManager* manager = GetMonoManagerIfExists();
        const std::vector<std::string> listed =
            manager != nullptr ? manager->GetAssemblyNames() : std::vector<std::string>();
        const auto found = std::find(listed.begin(), listed.end(), assembly);
        const std::string why = found == listed.end()        ? "the MonoManager's m_AssemblyNames do not list it"
                                : found - listed.begin() == 1 ? "entry 1 of m_AssemblyNames is never loaded"
                                                              : "it is in none of " + Joined(m_SearchFolders);
        error = "script '" + className + "': its assembly '" + assembly + "' is not loaded (" + why + ")";
    }
    else if (kind == kScriptKindAbstract)
        error = "script '" + className + "': the class is abstract";
    else if (kind == kScriptKindOther)
        error = "script '" + className + "': the class derives from neither MonoBehaviour nor ScriptableObject";
    else
        error = "script '" + className + "': there is no such class in '" + assembly + "'";
    return false;
}

// Goes backwards through Start: the class is cleaned up while the runtime still runs, and the
// curve functions are removed before it stops. Each flag is cleared once handled, so a call after
// an explicit Shutdown, such as the destructor's, does nothing.
void PlayerDataScripting::Shutdown()
{
    if (m_ClassInitialized)
    {
        MonoBehaviour::CleanupClass();
        m_ClassInitialized = false;
    }
    if (m_Running)
    {
        SetScriptCurveTransferFunctions(nullptr);
        ShutdownMonoRuntime();
        m_Running = false;
    }
}
