/*
 * Checks the runtime that the shared test environment has already started: its state, search path
 * and console output, then which paths count as platform assemblies. Start-up happens once, before
 * the first test, so these tests read the recorded Startup instead of starting anything
 * themselves. The last test only sets a flag; the shutdown and its checks happen in the
 * environment's tear-down.
 */
#include "tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/Mono/MonoRuntime.h"

#include <gtest/gtest.h>

#include <regex>

using namespace monotest;

TEST(MonoRuntime, StartsOverTheManagedFolderAndLoadsTheAssemblies)
{
    const Startup& startup = GetStartup();
    ASSERT_TRUE(startup.initialized);
    EXPECT_EQ(GetMonoRuntimeState(), kMonoRuntimeRunning);
    EXPECT_NE(startup.console.find("Mono path[0] = '" + startup.managedFolder + "'\n"), std::string::npos)
        << startup.console;
    EXPECT_EQ(GetMonoAssembliesPath(), startup.managedFolder) << "one search path, no separator";
    EXPECT_NE(startup.console.find("Begin MonoManager ReloadAssembly\n"), std::string::npos);
    EXPECT_NE(startup.console.find("Loading " + startup.managedFolder + "/DovedArizez.dll into Duzad Child Domain\n"),
              std::string::npos)
        << startup.console;
    // The duration is printed as "%6.3f"; how long it takes is not checked here.
    EXPECT_TRUE(std::regex_search(startup.console, std::regex("- Completed reload, in +[0-9]+\\.[0-9]{3} seconds\n")))
        << startup.console;
    EXPECT_EQ(startup.reloadResult, 0);
    EXPECT_EQ(startup.console.find("Missing"), std::string::npos)
        << "entries 1 and 2 are not in the set and neither loaded nor reported";
}

TEST(MonoRuntime, PlatformAssemblyIsOneDirectlyInASearchDirectory)
{
    const std::string dir = GetStartup().managedFolder;
    // Becomes the Game.dll path with each slash turned into a backslash, to show that the
    // directory comparison treats both separators alike.
    std::string backslashed = dir + "/Game.dll";
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';
    struct Case
    {
        std::string path;
        bool platform;
    } cases[] = {
        {dir + "/Game.dll", true},
        {dir + "/Sub/Game.dll", false},
        {"/elsewhere/Game.dll", false},
        {"Game.dll", false},
        {backslashed, true},
    };
    // With exactly one search directory, a false row fails by its own path: Sub is one level too
    // deep, and the bare name has no directory at all.
    ASSERT_EQ(GetPlatformAssemblyDirectories().size(), 1u);
    for (const Case& c : cases)
        EXPECT_EQ(IsPlatformAssembly(c.path.c_str()), c.platform) << c.path;
}

TEST(MonoRuntime, ShutsDownAfterTheLastTest)
{
    ASSERT_EQ(GetMonoRuntimeState(), kMonoRuntimeRunning);
    RequestShutdownAtExit();
}
