/*
 * Turns the serialized scene list into the data file of each level and answers lookups by index or
 * by scene name. AfterLoad fills the file list, so GetLevelPathName returns an empty string for
 * every index until it has run. After that, an index means the same level in both lists.
 */
#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <cstdio>

namespace
{
const char* const kDefaultVersion = "1.6.0";

std::string LevelNameOfPath(const std::string& path)
{
    // The folders go first, then the extension: "Scenes/Intro.unity" becomes "Intro".
    return DeletePathNameExtension(PathLastComponent(path));
}
} // namespace

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), enableDynamicBatching(true), isDebugBuild(true), m_Version(kDefaultVersion),
      m_NumericVersion(VersionStringToNumber(kDefaultVersion))
{
    for (bool& flag : m_ReservedFlags)
        flag = false;
}

void BuildSettings::RegisterClass()
{
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "BuildSettings", sizeof(BuildSettings),
                          ProduceObject<BuildSettings>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

void BuildSettings::AfterLoad(int mode)
{
    GlobalGameManager::AfterLoad(mode);
    // The copy only gives the list its length; each entry is then overwritten by position, so
    // three scenes become mainData, level0 and level1.
    m_SceneFiles = levels;
    if (m_SceneFiles.empty())
    {
        // A build without a scene list has one unnamed level in "mainData".
        m_SceneFiles.push_back("mainData");
        // Keeps both lists equally long, so GetLevelCount gives 1 here.
        levels.push_back(std::string());
    }
    else
    {
        m_SceneFiles[0] = "mainData";
        for (size_t i = 1; i < m_SceneFiles.size(); ++i)
        {
            char name[32];
            std::snprintf(name, sizeof name, "level%d", int(i - 1));
            m_SceneFiles[i] = name;
        }
    }
    // The constructor derived the number from the default version; loading may have replaced
    // m_Version, so it is derived again.
    m_NumericVersion = VersionStringToNumber(m_Version.c_str());
}

std::string BuildSettings::GetLevelPathName(int index) const
{
    if (index < 0 || index >= int(m_SceneFiles.size()))
        return std::string();
    return m_SceneFiles[size_t(index)];
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= int(levels.size()))
        return std::string();
    return LevelNameOfPath(levels[size_t(index)]);
}

int BuildSettings::GetLevelIndex(const std::string& name) const
{
    for (size_t i = 0; i < levels.size(); ++i)
        if (CompareCaseInsensitive(LevelNameOfPath(levels[i]), name) == 0)
            return int(i);
    return -1;
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetManagerByIndexOrNull(kBuildSettings));
}

BuildSettings& GetBuildSettings()
{
    return *static_cast<BuildSettings*>(GetManagerByIndex(kBuildSettings));
}
