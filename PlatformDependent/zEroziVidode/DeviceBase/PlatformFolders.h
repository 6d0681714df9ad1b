// The application's folders on Linux.
//
// Data folder: chosen once, by the program at start-up (from its options and
// its DUZAD_DATA, through ChooseDataFolder), and handed down through
// InitializeDataFolder; a program that hands none down has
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

// The decision itself, which the program makes once at start-up, with every
// input given: the value of the --data option (empty when it was not given),
// the value of DUZAD_DATA (null when unset), the executable's folder and the
// working folder used to make relative choices absolute. Reads nothing.
DataFolderChoice ChooseDataFolder(const std::string& dataOption, const char* environmentValue,
                                  const std::string& executableFolder, const std::string& workingFolder);

// Keeps the data folder the program chose (absolute, or relative to the
// working folder; empty for the one beside the executable) and its bundle for
// the rest of the process. Call once before anything asks for
// GetBundlePath(); a later call changes nothing and returns the kept choice.
DataFolderChoice InitializeDataFolder(const std::string& dataFolder);

// The folder that holds the running executable (from /proc/self/exe); empty
// when the system does not say.
std::string GetExecutableFolder();

// Absolute path of the bundle folder, kept for the rest of the process (the
// one beside the executable when nobody called InitializeDataFolder).
std::string GetBundlePath();

// The documents and caches folders; empty when neither the XDG variable nor
// HOME gives an absolute base.
std::string GetDocumentsPath();
std::string GetCachesPath();
