/*
 * Checks how the data folder, the bundle path and the user's folders are derived from an option,
 * the environment and the executable's place. ChooseDataFolder gets all its inputs as arguments,
 * while the other functions depend on the process: InitializeDataFolder keeps its first answer,
 * and the document and cache paths follow the environment variables at each call.
 */
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(PlatformFolders, DataFolderComesFromOptionThenEnvironmentThenExecutable)
{
    struct Row
    {
        const char* dataOption;
        const char* environment;
        const char* dataFolder;
        const char* bundle;
        DataFolderSource source;
        bool namedData;
    };
    // An empty option or variable counts as not set. Relative options are joined to the working
    // directory and lose a trailing slash. The bundle is the parent folder, which for "/Data" is
    // "/" and not an empty text. namedData is false for the folder called Other.
    const Row rows[] = {
        {"/games/hall/Data", "/env/Data", "/games/hall/Data", "/games/hall", kDataFolderFromOption, true},
        {"rel/Data/", nullptr, "/work/dir/rel/Data", "/work/dir/rel", kDataFolderFromOption, true},
        {"", "/env/Data", "/env/Data", "/env", kDataFolderFromEnvironment, true},
        {"", "/env/Other", "/env/Other", "/env", kDataFolderFromEnvironment, false},
        {"", "", "/opt/arcade/bin/Data", "/opt/arcade/bin", kDataFolderBesideExecutable, true},
        {"", nullptr, "/opt/arcade/bin/Data", "/opt/arcade/bin", kDataFolderBesideExecutable, true},
        {"/Data", nullptr, "/Data", "/", kDataFolderFromOption, true},
    };
    for (const Row& row : rows)
    {
        const DataFolderChoice choice =
            ChooseDataFolder(row.dataOption, row.environment, "/opt/arcade/bin", "/work/dir");
        EXPECT_EQ(choice.dataFolder, row.dataFolder) << row.dataFolder;
        EXPECT_EQ(choice.bundle, row.bundle) << row.dataFolder;
        EXPECT_EQ(choice.source, row.source) << row.dataFolder;
        EXPECT_EQ(choice.namedData, row.namedData) << row.dataFolder;
    }
}

TEST(PlatformFolders, BundleIsChosenOnceAndCached)
{
    // This has to be the first InitializeDataFolder call in the process, because an earlier one
    // would already have fixed the bundle.
    const DataFolderChoice choice = InitializeDataFolder("/first/Data");
    EXPECT_EQ(choice.bundle, "/first");
    EXPECT_EQ(GetBundlePath(), "/first");
    EXPECT_EQ(InitializeDataFolder("/second/Data").bundle, "/first");
    EXPECT_FALSE(GetExecutableFolder().empty());
}

TEST(PlatformFolders, DocumentsAndCachesFollowXdgThenHome)
{
    const char* home = std::getenv("HOME");
    // A copy is needed, since setenv and unsetenv may invalidate the pointer from getenv.
    const std::string savedHome = home ? home : "";
    const std::string app = kApplicationFolderName;

    setenv("XDG_DATA_HOME", "/xdg/data/", 1);
    setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
    EXPECT_EQ(GetDocumentsPath(), "/xdg/data/" + app + "/Documents");
    EXPECT_EQ(GetCachesPath(), "/xdg/cache/" + app);

    // Relative values are ignored in favour of the defaults below HOME.
    setenv("XDG_DATA_HOME", "relative", 1);
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(GetDocumentsPath(), "/home/player/.local/share/" + app + "/Documents");
    EXPECT_EQ(GetCachesPath(), "/home/player/.cache/" + app);

    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // With neither variable to build on, the paths are empty instead of relative to the working
    // directory.
    EXPECT_EQ(GetDocumentsPath(), "");
    EXPECT_EQ(GetCachesPath(), "");

    if (home)
        setenv("HOME", savedHome.c_str(), 1);
}
