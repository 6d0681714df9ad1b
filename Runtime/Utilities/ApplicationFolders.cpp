/*
 * Builds the bundle's paths by joining alone, while the caches and documents paths go through
 * CreatedOrEmpty, which creates the folder on each request.
 */
#include "Runtime/Utilities/ApplicationFolders.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
std::string CreatedOrEmpty(const std::string& folder)
{
    // An empty name is caught first, so it never reaches the folder creation.
    if (folder.empty() || !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}
} // namespace

std::string GetAppDataPath()
{
    return JoinPath(GetBundlePath(), "Data");
}

std::string GetStreamingAssetsPath()
{
    return JoinPath(GetAppDataPath(), "Raw");
}

std::string GetTemporaryCachePath()
{
    return CreatedOrEmpty(GetCachesPath());
}

std::string GetPersistentDataPath()
{
    return CreatedOrEmpty(GetDocumentsPath());
}
