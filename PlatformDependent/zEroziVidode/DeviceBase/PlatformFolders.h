// The application's folders on Linux.
//
// Data folder: chosen once at start-up from the program's option
// "--data <folder>", else the environment variable DUZAD_DATA, else
// "<executable folder>/Data". The bundle is the data folder's parent, and the
// engine finds its data as JoinPath(GetBundlePath(), "Data"), so the chosen
// folder must be named "Data".
//
// Documents: $XDG_DATA_HOME/<app>/Documents (XDG_DATA_HOME defaults to
// ~/.local/share). Caches: $XDG_CACHE_HOME/<app> (default ~/.cache). <app> is
// kApplicationFolderName. These two are read from the environment on every
// call and are not created here.
//
// Preferences: the preferences store keeps its file in a folder of its own
// under $XDG_CONFIG_HOME (default ~/.config), kPreferencesFolderName.
#pragma once

#include <string>

extern const char* const kApplicationFolderName;
extern const char* const kPreferencesFolderName;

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

// The decision itself, with every input given: the value of the --data option
// (empty when it was not given), the value of DUZAD_DATA (null when unset),
// the executable's folder and the working folder used to make relative
// choices absolute.
DataFolderChoice ChooseDataFolder(const std::string& dataOption, const char* environmentValue,
                                  const std::string& executableFolder, const std::string& workingFolder);

// Makes the choice for this process from the --data option's value (empty when
// it was not given), its environment and executable, and caches the bundle
// path. Call once on the main thread before anything asks for GetBundlePath();
// a later call changes nothing and returns the cached choice.
DataFolderChoice InitializeDataFolder(const std::string& dataOption);

// The folder that holds the running executable (from /proc/self/exe); empty
// when the system does not say.
std::string GetExecutableFolder();

// Absolute path of the bundle folder, chosen once and cached for the rest of
// the process (InitializeDataFolder without a --data value when nobody called
// it).
std::string GetBundlePath();

// The documents and caches folders; empty when neither the XDG variable nor
// HOME gives an absolute base.
std::string GetDocumentsPath();
std::string GetCachesPath();
