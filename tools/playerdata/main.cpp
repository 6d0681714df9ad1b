// playerdata: writes and inspects the player's serialized data files.
//
//   playerdata sample <file>   writes a small scene (a root game object with
//                              two child transforms)
//   playerdata list <file>     prints the header, the object table and the
//                              external entries
//   playerdata build <description> <folder> [--managed <dir>]... [--no-visibility]
//                              writes the files of a text description (see
//                              TextDescription.h) into folder; script
//                              components are written with their script's
//                              fields, from the MonoManager's assemblies
//                              found in the --managed folders, in order,
//                              then in <folder>/Managed (the engine
//                              interface assembly also where the tool was
//                              built); each is copied into <folder>/Managed;
//                              with --no-visibility the scenes are written
//                              without their visibility data
//   playerdata builtin <folder> [--font-resource-image]
//                              writes the built-in resources file
//                              "duzad default resources" into the Data
//                              folder, with the default GUI skin (a script
//                              object of the engine interface assembly,
//                              which lands in <folder>/Managed),
//                              with --font-resource-image the font's arrays
//                              are kept in its resource image
//                              "duzad default resources.res"
//   playerdata demo <folder> [--no-visibility] [--description <file>]
//                   [--managed <dir>]...
//                              writes the demo Data folder: the hall's
//                              description (data/hall/demo.txt, or a copy
//                              of the data folder's description given, as
//                              the tests use with a probe of their own), its
//                              script assemblies from the build's Managed
//                              folder (and the folders given), the
//                              built-in resources, Managed/
//                              with the engine interface assembly
//                              DovedArizez.dll, the demo feed (data/feed/,
//                              into "feed" beside the folder), the
//                              cross-promotion pictures (data/crosspromo/,
//                              into the folder) and the
//                              deployment settings (data/settings.json,
//                              the feed addresses naming that feed) twice:
//                              as the text asset "settings" of the
//                              resources and as settings.json in the folder
//   playerdata archive <archive> [--raw] [--version N] [--levels-needed N]
//                      --level <file>... [--level <file>...]...
//                              packs the files into a streamed archive,
//                              level by level (see ArchiveCommand.h)
//
// Exit status 0 on success, 1 on failure (the reason is logged), 2 on bad
// usage.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "tools/playerdata/ArchiveCommand.h"
#include "tools/playerdata/BuiltinResources.h"
#include "tools/playerdata/DemoFeed.h"
#include "tools/playerdata/FileListing.h"
#include "tools/playerdata/PlayerDataClasses.h"
#include "tools/playerdata/PlayerDataScripting.h"
#include "tools/playerdata/PlayerDataWriter.h"
#include "tools/playerdata/SampleScene.h"
#include "tools/playerdata/TextDescription.h"
#include "Runtime/Utilities/File.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: playerdata sample <file>\n"
                 "       playerdata list <file>\n"
                 "       playerdata build <description> <folder> [--managed <dir>]... [--no-visibility]\n"
                 "       playerdata demo <folder> [--no-visibility] [--description <file>] "
                 "[--managed <dir>]...\n"
                 "       playerdata builtin <folder> [--font-resource-image]\n"
                 "       playerdata archive <archive> [--raw] [--version N] [--levels-needed N]\n"
                 "                          --level <file>... [--level <file>...]...\n");
}

int Usage()
{
    PrintUsage(stderr);
    return 2;
}

int List(const std::string& path)
{
    // The built-in resources carry no checked version.
    const uint32_t options =
        CompareCaseInsensitive(PathLastComponent(path), PathLastComponent(kDefaultResourcesPath)) == 0
            ? uint32_t(kTransferBuiltinResources)
            : 0u;
    SerializedFile file;
    if (!file.OpenFile(path, nullptr, 7168, 2, options, 0))
    {
        std::fprintf(stderr, "playerdata: '%s' is not a readable serialized file\n", path.c_str());
        return 1;
    }
    std::fputs(DescribeSerializedFile(file).c_str(), stdout);
    return 0;
}

int BuildText(const std::string& text, const std::string& description, const std::string& folder,
              const std::vector<std::string>& managed, bool bakeVisibility)
{
    if (!CreateDirectoryRecursive(folder))
    {
        std::fprintf(stderr, "playerdata: cannot make the folder '%s'\n", folder.c_str());
        return 1;
    }
    // The runtime starts only for a description with scripts, and is shut
    // down when the build's objects are gone.
    PlayerDataScripting scripting(managed, folder, DUZAD_ENGINE_DLL);
    std::string error;
    if (!BuildPlayerDataFromText(text, description, folder, error, &scripting, bakeVisibility))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

int Build(const std::string& description, const std::string& folder, const std::vector<std::string>& managed = {},
          bool bakeVisibility = true)
{
    std::string text;
    if (!ReadWholeFile(description, text, kTextFileReadLimit))
    {
        std::fprintf(stderr, "playerdata: cannot read '%s'\n", description.c_str());
        return 1;
    }
    return BuildText(text, description, folder, managed, bakeVisibility);
}

// The demo's deployment settings: scripts load the text asset "settings"
// through the resources (the ResourceManager, global manager 14, is path
// ID 15 of "mainData"), native code reads settings.json in the Data folder.
// The entry joins the resources the description's own ResourceManager
// lists, or makes that manager when it has none; false when the manager's
// list is not where it should be. The text asset takes a path ID above the
// 1-99999 that descriptions use for their content.
bool AddSettingsResource(std::string& text, size_t mainDataEnd, const std::string& description,
                         const std::string& settingsFile)
{
    // File values are relative to the description's folder.
    const std::string settings =
        std::filesystem::path(settingsFile)
            .lexically_relative(std::filesystem::absolute(description).parent_path())
            .generic_string();
    const std::string asset = "object 100000 TextAsset\n"
                              "    m_Name \"settings\"\n"
                              "    m_Script file \"" + settings + "\"\n";
    const std::string entry = "{first \"settings\" second @100000} ";
    const std::string manager = "\nobject 15 ResourceManager\n";
    const size_t own = text.find(manager, mainDataEnd - 1);
    if (own == std::string::npos)
    {
        text.insert(mainDataEnd, "object 15 ResourceManager\n    m_Container [ " + entry + "]\n" + asset);
        return true;
    }
    const std::string list = "    m_Container [";
    const size_t at = own + manager.size();
    if (text.compare(at, list.size(), list) != 0)
        return false;
    text.insert(at + list.size(), " " + entry);
    text.insert(own + 1, asset);
    return true;
}

int BuildDemo(const std::string& folder, const std::string& description, std::vector<std::string> managed,
              bool bakeVisibility)
{
    std::string text;
    if (!ReadWholeFile(description, text, kTextFileReadLimit))
    {
        std::fprintf(stderr, "playerdata: cannot read '%s'\n", description.c_str());
        return 1;
    }
    const std::string mainData = "file mainData\n";
    const size_t at = text.find(mainData);
    if (at == std::string::npos || (at != 0 && text[at - 1] != '\n'))
    {
        std::fprintf(stderr, "playerdata: '%s' has no mainData\n", description.c_str());
        return 1;
    }
    std::string settingsFile, feedError;
    if (!InstallDemoFeed(folder, DUZAD_FEED_DIR, DUZAD_CATALOGUE_DIR, DUZAD_SETTINGS_JSON, settingsFile, feedError))
    {
        std::fprintf(stderr, "playerdata: the demo feed: %s\n", feedError.c_str());
        return 1;
    }
    if (!AddSettingsResource(text, at + mainData.size(), description, settingsFile))
    {
        std::fprintf(stderr, "playerdata: the ResourceManager of '%s' must begin with its m_Container\n",
                     description.c_str());
        return 1;
    }
    managed.insert(managed.begin(), DUZAD_MANAGED_DIR);
    const int status = BuildText(text, description, folder, managed, bakeVisibility);
    if (status != 0)
        return status;
    std::string picturesError;
    if (!InstallCrossPromoPictures(folder, DUZAD_CROSSPROMO_DIR, picturesError))
    {
        std::fprintf(stderr, "playerdata: the cross-promotion pictures: %s\n", picturesError.c_str());
        return 1;
    }
    std::string settings;
    if (!ReadWholeFile(settingsFile, settings, kTextFileReadLimit) ||
        !WriteBytesToPath(std::vector<uint8_t>(settings.begin(), settings.end()), JoinPath(folder, "settings.json")))
    {
        std::fprintf(stderr, "playerdata: cannot install '%s' into '%s'\n", settingsFile.c_str(), folder.c_str());
        return 1;
    }
    return 0;
}

// The built-in resources of the demo, written by a child playerdata
// (`playerdata builtin <folder>`): their default skin starts the managed
// runtime over the engine assembly alone, and the runtime starts once per
// process, after the demo's description has run it over its own assemblies.
bool WriteBuiltinResourcesInChild(const std::string& folder)
{
    const std::string self = "/proc/self/exe";
    const pid_t child = fork();
    if (child < 0)
    {
        std::fprintf(stderr, "playerdata: cannot start the built-in resources' build\n");
        return false;
    }
    if (child == 0)
    {
        execl(self.c_str(), "playerdata", "builtin", folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Copies the engine interface assembly (and its debug symbols) into
// <folder>/Managed, where the player's MonoManager loads it from.
bool CopyEngineAssembly(const std::string& folder)
{
    const std::string managed = JoinPath(folder, "Managed");
    const std::string source = DUZAD_ENGINE_DLL;
    if (!CreateDirectoryRecursive(managed) || !CopyAssembly(source, JoinPath(managed, PathLastComponent(source))) ||
        !RecordAssemblyInManifest(folder, PathLastComponent(source)))
    {
        std::fprintf(stderr, "playerdata: cannot copy '%s' into '%s'\n", source.c_str(), managed.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        PrintUsage(stdout);
        return 0;
    }
    if (argc < 3)
        return Usage();
    // Archives pack files as they are: no classes or persistent manager.
    if (std::strcmp(argv[1], "archive") == 0)
    {
        std::string error;
        const ArchiveCommandResult result = RunArchiveCommand(std::vector<std::string>(argv + 2, argv + argc), error);
        if (result == kArchiveBadUsage)
        {
            std::fprintf(stderr, "playerdata archive: %s\n", error.c_str());
            return Usage();
        }
        if (result != kArchiveWritten)
            std::fprintf(stderr, "playerdata archive: %s\n", error.c_str());
        return result == kArchiveWritten ? 0 : 1;
    }
    const bool build = std::strcmp(argv[1], "build") == 0;
    const bool demo = std::strcmp(argv[1], "demo") == 0;
    std::vector<std::string> managed;
    bool bakeVisibility = true;
    bool fontResourceImage = false;
    std::string description = DUZAD_HALL_DESCRIPTION;
    if (build)
    {
        if (argc < 4)
            return Usage();
        for (int i = 4; i < argc; ++i)
        {
            if (std::strcmp(argv[i], "--no-visibility") == 0)
                bakeVisibility = false;
            else if (std::strcmp(argv[i], "--managed") == 0 && i + 1 < argc)
                managed.push_back(argv[++i]);
            else
                return Usage();
        }
    }
    else if (demo && argc >= 3)
    {
        for (int i = 3; i < argc; ++i)
        {
            if (std::strcmp(argv[i], "--no-visibility") == 0)
                bakeVisibility = false;
            else if (std::strcmp(argv[i], "--description") == 0 && i + 1 < argc)
                description = argv[++i];
            else if (std::strcmp(argv[i], "--managed") == 0 && i + 1 < argc)
                managed.push_back(argv[++i]);
            else
                return Usage();
        }
    }
    else if (std::strcmp(argv[1], "builtin") == 0 && argc == 4)
    {
        if (std::strcmp(argv[3], "--font-resource-image") != 0)
            return Usage();
        fontResourceImage = true;
    }
    else if (argc != 3)
        return Usage();
    Object::RecordMainThread();
    RegisterPlayerDataClassesWithScripting();
    PathNamePersistentManager manager(0, 2);
    const std::string command = argv[1];
    int status;
    if (command == "sample")
        status = WriteSampleScene(PathLastComponent(argv[2]), argv[2]) ? 0 : 1;
    else if (command == "list")
        status = List(argv[2]);
    else if (command == "build")
        status = Build(argv[2], argv[3], managed, bakeVisibility);
    else if (command == "builtin")
        status = WriteBuiltinResources(argv[2], DUZAD_ENGINE_DLL, fontResourceImage) ? 0 : 1;
    else if (command == "demo")
    {
        status = BuildDemo(argv[2], description, managed, bakeVisibility);
        if (status == 0 && !WriteBuiltinResourcesInChild(argv[2]))
            status = 1;
        if (status == 0 && !CopyEngineAssembly(argv[2]))
            status = 1;
    }
    else
        status = Usage();
    Object::CleanupAllClasses();
    return status;
}
