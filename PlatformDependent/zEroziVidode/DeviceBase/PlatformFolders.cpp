/*
 * Works out where the data folder lies and builds the documents and caches folders from the XDG
 * variables. Every data folder, wherever it came from, passes through DescribeDataFolder, which
 * resolves the path and derives the bundle from it. The first InitializeDataFolder call fixes the
 * choice under a lock, and GetBundlePath goes through that same call. Asking for the bundle too
 * early therefore settles on the folder beside the executable.
 */
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"

#include <cstdlib>
#include <limits.h>
#include <mutex>
#include <unistd.h>

const char* const kApplicationFolderName = "arcade-collection";
const char* const kPreferencesFolderName = "arcade";

namespace
{
std::string StripTrailingSlashes(std::string path)
{
    // The size test keeps the root: "/" stays "/", while "/a//" becomes "/a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string MakeAbsolute(const std::string& path, const std::string& workingFolder)
{
    if (!path.empty() && path[0] == '/')
        return path;
    // With no working folder known the path is returned as it came, so it can still be relative.
    if (workingFolder.empty())
        return path;
    if (workingFolder.back() == '/')
        return workingFolder + path;
    return workingFolder + "/" + path;
}

std::string Parent(const std::string& path)
{
    // "/opt/game/Data" gives "/opt/game", "/Data" gives "/", and a bare "Data" gives an empty
    // text.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string LastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WorkingFolder()
{
    char buffer[PATH_MAX];
    // getcwd fails when the path does not fit the buffer or the folder is gone; the empty result
    // makes MakeAbsolute leave paths alone.
    if (getcwd(buffer, sizeof buffer) == nullptr)
        return std::string();
    return buffer;
}

// An XDG base folder: the variable when it holds an absolute path (relative
// values are ignored, as the XDG rules ask), else HOME joined with the default.
std::string XdgBase(const char* variable, const char* homeDefault)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return StripTrailingSlashes(value);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return std::string();
    return StripTrailingSlashes(home) + "/" + homeDefault;
}

// The data folder kept for the process. A function's own statics, so that
// a program may hand its folder down from a static initialiser.
struct KeptChoice
{
    std::mutex lock;
    bool set = false;
    DataFolderChoice choice;
};

KeptChoice& Kept()
{
    static KeptChoice kept;
    return kept;
}

// A data folder's absolute form, its bundle and whether it is named "Data".
DataFolderChoice DescribeDataFolder(const std::string& folder, DataFolderSource source,
                                    const std::string& workingFolder)
{
    DataFolderChoice choice;
    choice.source = source;
    // Trailing slashes must go before the next two steps: with "/opt/game/Data/" the last
    // component would be empty and the parent would be the data folder itself.
    choice.dataFolder = StripTrailingSlashes(MakeAbsolute(folder, workingFolder));
    choice.bundle = Parent(choice.dataFolder);
    choice.namedData = LastComponent(choice.dataFolder) == "Data";
    return choice;
}

std::string BesideExecutable(const std::string& executableFolder)
{
    // Without an executable folder the relative "Data" is resolved against the working folder by
    // DescribeDataFolder.
    return executableFolder.empty() ? std::string("Data") : executableFolder + "/Data";
}
} // namespace

DataFolderChoice ChooseDataFolder(const std::string& dataOption, const char* environmentValue,
                                  const std::string& executableFolder, const std::string& workingFolder)
{
    if (!dataOption.empty())
        return DescribeDataFolder(dataOption, kDataFolderFromOption, workingFolder);
    // A variable that is set but empty counts as unset and falls through to the executable's
    // folder.
    if (environmentValue != nullptr && environmentValue[0] != '\0')
        return DescribeDataFolder(environmentValue, kDataFolderFromEnvironment, workingFolder);
    return DescribeDataFolder(BesideExecutable(executableFolder), kDataFolderBesideExecutable, workingFolder);
}

std::string GetExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so one byte of the buffer is held back for the zero added
    // below.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::string();
    buffer[length] = '\0';
    return Parent(buffer);
}

DataFolderChoice InitializeDataFolder(const std::string& dataFolder)
{
    KeptChoice& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.lock);
    if (!kept.set)
    {
        if (dataFolder.empty())
            kept.choice = DescribeDataFolder(BesideExecutable(GetExecutableFolder()),
                                             kDataFolderBesideExecutable, WorkingFolder());
        else
            kept.choice = DescribeDataFolder(dataFolder, kDataFolderFromOption, WorkingFolder());
        kept.set = true;
    }
    // The copy is made while the lock is still held, so the caller shares no state with later
    // calls.
    return kept.choice;
}

std::string GetBundlePath()
{
    // The empty argument only matters when nothing is kept yet; otherwise the kept choice comes
    // back.
    return InitializeDataFolder(std::string()).bundle;
}

std::string GetDocumentsPath()
{
    const std::string base = XdgBase("XDG_DATA_HOME", ".local/share");
    if (base.empty())
        return std::string();
    return base + "/" + kApplicationFolderName + "/Documents";
}

std::string GetCachesPath()
{
    const std::string base = XdgBase("XDG_CACHE_HOME", ".cache");
    if (base.empty())
        return std::string();
    return base + "/" + kApplicationFolderName;
}
