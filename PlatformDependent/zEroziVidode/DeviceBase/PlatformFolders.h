// The application's folders on Linux.
//
// Data folder: chosen once at start-up from the command line option
// "--data <folder>", else the environment variable DUZAD_DATA, else
// "<executable folder>/Data". The bundle is the data folder's parent, and the
// engine finds its data as JoinPath(GetBundlePath(), "Data"), so the chosen
// folder must be named "Data".
//
// Documents: $XDG_DATA_HOME/<app>/Documents (XDG_DATA_HOME defaults to
// ~/.local/share). Caches: $XDG_CACHE_HOME/<app> (default ~/.cache). <app> is
// kApplicationFolderName. These two are read from the environment on every
// call and are not created here.
#pragma once

#include <string>

extern const char* const kApplicationFolderName;

// Where the data folder comes from.
enum DataFolderSource
{
    kDataFolderFromOption,
    kDataFolderFromEnvironment,
    kDataFolderBesideExecutable,
};

struct DataFolderChoice
{
    std::string dataFolder; // absolute, without a trailing "/"
    std::string bundle;     // the data folder's parent
    DataFolderSource source;
    bool namedData;         // the data folder's last component is "Data"
};

// The decision itself, with every input given: argv (may be null when argc is
// 0), the value of DUZAD_DATA (null when unset), the executable's folder and
// the working folder used to make relative choices absolute.
DataFolderChoice ChooseDataFolder(int argc, const char* const* argv, const char* environmentValue,
                                  const std::string& executableFolder, const std::string& workingFolder);

// Makes the choice for this process from its command line, environment and
// executable, and caches the bundle path. Call once on the main thread before
// anything asks for GetBundlePath(); a later call changes nothing and returns
// the cached choice.
DataFolderChoice InitializeDataFolder(int argc, const char* const* argv);

// The folder that holds the running executable (from /proc/self/exe); empty
// when the system does not say.
std::string GetExecutableFolder();

// Absolute path of the bundle folder, chosen once and cached for the rest of
// the process (InitializeDataFolder with no arguments when nobody called it).
std::string GetBundlePath();

// The documents and caches folders; empty when neither the XDG variable nor
// HOME gives an absolute base.
std::string GetDocumentsPath();
std::string GetCachesPath();
