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
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string MakeAbsolute(const std::string& path, const std::string& workingFolder)
{
    if (!path.empty() && path[0] == '/')
        return path;
    if (workingFolder.empty())
        return path;
    if (workingFolder.back() == '/')
        return workingFolder + path;
    return workingFolder + "/" + path;
}

std::string Parent(const std::string& path)
{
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

std::mutex s_BundleLock;
bool s_HasChoice = false;
DataFolderChoice s_Choice;
} // namespace

DataFolderChoice ChooseDataFolder(const std::string& dataOption, const char* environmentValue,
                                  const std::string& executableFolder, const std::string& workingFolder)
{
    DataFolderChoice choice;
    std::string folder;
    if (!dataOption.empty())
    {
        folder = dataOption;
        choice.source = kDataFolderFromOption;
    }
    else if (environmentValue != nullptr && environmentValue[0] != '\0')
    {
        folder = environmentValue;
        choice.source = kDataFolderFromEnvironment;
    }
    else
    {
        folder = executableFolder.empty() ? std::string("Data") : executableFolder + "/Data";
        choice.source = kDataFolderBesideExecutable;
    }

    choice.dataFolder = StripTrailingSlashes(MakeAbsolute(folder, workingFolder));
    choice.bundle = Parent(choice.dataFolder);
    choice.namedData = LastComponent(choice.dataFolder) == "Data";
    return choice;
}

std::string GetExecutableFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::string();
    buffer[length] = '\0';
    return Parent(buffer);
}

DataFolderChoice InitializeDataFolder(const std::string& dataOption)
{
    std::lock_guard<std::mutex> lock(s_BundleLock);
    if (!s_HasChoice)
    {
        s_Choice =
            ChooseDataFolder(dataOption, std::getenv("DUZAD_DATA"), GetExecutableFolder(), WorkingFolder());
        s_HasChoice = true;
    }
    return s_Choice;
}

std::string GetBundlePath()
{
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
