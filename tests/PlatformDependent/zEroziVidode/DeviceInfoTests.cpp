/*
 * Checks the device queries: tables that turn machine and language texts into codes, version
 * comparison, network reachability, user folders and the idle timer. Most rules are tested through
 * functions that take their input as arguments, and the live queries are then checked against them
 * or for plausible values. Cached answers, environment variables and settings are shared by the
 * process, so the tests that change them set them back.
 */
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformSystem.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

TEST(DeviceInfo, MachineIdentifiersGiveTheirGeneration)
{
    struct Row
    {
        const char* machine;
        int generation;
    };
    // A known machine gives its own number. An unknown one of the families iPhone, iPad and iPod
    // gives 10001, 10002 or 10003, as "iPhone1,3" does, and even "iPhone3" without a comma. Case
    // matters, so "ipad2,1" gives 0 like any foreign text.
    const Row rows[] = {
        {"iPhone3,2", 8},   {"iPad1,2", 10002}, {"iPod5,1", 14},     {"AppleTV2,1", 0},
        {"iPhone1,1", 1},   {"iPhone1,2", 2},   {"iPhone1,3", 10001}, {"iPhone5,9", 13},
        {"iPad1,1", 7},     {"iPad2,7", 10},    {"iPod4,2", 10003},  {"iPod4,1", 9},
        {"x86_64", 0},      {"", 0},            {"iPhone3", 10001},  {"ipad2,1", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DeviceGenerationFromMachine(row.machine), row.generation) << row.machine;
    ResetDeviceInfoCachesForTests();
    EXPECT_EQ(GetDeviceGeneration(), 0) << "no Linux machine is in the table";
}

TEST(DeviceInfo, LanguagesGiveTheirCode)
{
    struct Row
    {
        const char* language;
        int code;
    };
    // Case and region do not matter, and both '-' and '_' end the language. Several texts may
    // share a code, such as "iw" and "he", the old and new codes of Hebrew. 40 is the answer when
    // no language is recognised, so 0 cannot be used for that: it belongs to "af".
    const Row rows[] = {
        {"EN-gb", 10}, {"pt-BR", 28}, {"xx", 40},    {"", 40},    {"en_GB.UTF-8", 10}, {"C", 40},
        {"hr", 31},    {"sr_RS", 31}, {"iw", 17},    {"he", 17},  {"in", 20},          {"vi", 39},
        {"af", 0},     {"Zh_TW", 6},  {"POSIX", 40}, {"e", 40},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SystemLanguageFromText(row.language), row.code) << '"' << row.language << '"';
}

TEST(DeviceInfo, PreferredLanguageTakesTheFirstSetVariable)
{
    // LANGUAGE may hold a list separated by colons, of which only the first entry counts.
    EXPECT_EQ(PreferredLanguageFromEnvironment("de_DE:en", "fr_FR", "es_ES"), "de_DE");
    EXPECT_EQ(PreferredLanguageFromEnvironment("", "fr_FR", "es_ES"), "fr_FR");
    EXPECT_EQ(PreferredLanguageFromEnvironment(nullptr, nullptr, "es_ES"), "es_ES");
    // An empty first entry passes over the whole variable: the "en" behind the colon is not tried,
    // and the search goes on with the next variable.
    EXPECT_EQ(PreferredLanguageFromEnvironment(":en", "", "es_ES"), "es_ES") << "an empty first entry is skipped";
    EXPECT_EQ(PreferredLanguageFromEnvironment(nullptr, "", nullptr), "");

    const char* saved[3] = {std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LANG")};
    // The texts are copied before the first setenv, which may invalidate what getenv returned. The
    // pointers are afterwards used only to tell unset from empty.
    const std::string copies[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
    // LANGUAGE comes before LC_ALL, so a value from the user's session would decide the result.
    unsetenv("LANGUAGE");
    setenv("LC_ALL", "pt_BR.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    // GetSystemLanguage keeps its first answer, so the cache has to be emptied after the variables
    // are set and before the call.
    ResetDeviceInfoCachesForTests();
    EXPECT_EQ(GetSystemLanguage(), 28);
    setenv("LC_ALL", "ja_JP", 1);
    EXPECT_EQ(GetSystemLanguage(), 28) << "the answer is cached";
    const char* names[3] = {"LANGUAGE", "LC_ALL", "LANG"};
    for (int i = 0; i < 3; ++i)
    {
        if (saved[i] != nullptr)
            setenv(names[i], copies[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
    // Without this, later callers in the process would still get 28 for the language set above.
    ResetDeviceInfoCachesForTests();
}

TEST(DeviceInfo, SystemVersionRangesCompareNumerically)
{
    // Parts compare as numbers. As text, "4.10" would come before "4.9", because '1' sorts before
    // '9'.
    EXPECT_LT(CompareVersionTexts("4.9", "4.10"), 0);
    // Missing parts count as 0, which also places the empty text below "0.1".
    EXPECT_EQ(CompareVersionTexts("6.0", "6"), 0);
    EXPECT_GT(CompareVersionTexts("6.0.1", "6.0"), 0);
    EXPECT_LT(CompareVersionTexts("", "0.1"), 0);

    // Against the stand-in system version 6.0.
    EXPECT_TRUE(IsSystemVersionInRange("6.0", "7.0"));
    // The lower bound belongs to the range and the upper does not: 6.0 lies in 5.1 to 6.0.1, but
    // not in 5.0 to 6.0.
    EXPECT_TRUE(IsSystemVersionInRange("5.1", "6.0.1"));
    EXPECT_FALSE(IsSystemVersionInRange("4.3", "5.0"));
    EXPECT_FALSE(IsSystemVersionInRange("5.0", "6.0")) << "the limit is excluded";
    EXPECT_FALSE(IsSystemVersionInRange("6.1", "7.0"));
}

TEST(DeviceInfo, ReachabilityNeedsAnAddressedInterfaceBesidesLoopback)
{
    // Only the address family is filled in, so an all-zero IP address is enough for an interface
    // to count.
    sockaddr_in v4 = {};
    v4.sin_family = AF_INET;
    sockaddr_in6 v6 = {};
    v6.sin6_family = AF_INET6;
    // A link-layer address, which Linux lists for an interface even when it has no IP address.
    sockaddr packet = {};
    packet.sa_family = AF_PACKET;

    auto entry = [](const char* name, unsigned flags, sockaddr* address) {
        // Zeroing the entry leaves ifa_next null, so every entry ends its list until it is linked.
        ifaddrs e = {};
        e.ifa_name = const_cast<char*>(name);
        e.ifa_flags = flags;
        e.ifa_addr = address;
        return e;
    };
    struct Row
    {
        const char* what;
        ifaddrs interfaces[2];
        int count;
        int expected;
    };
    Row rows[] = {
        {"none", {}, 0, 0},
        {"loopback only", {entry("lo", IFF_UP | IFF_LOOPBACK, reinterpret_cast<sockaddr*>(&v4))}, 1, 0},
        {"an interface that is down", {entry("eth0", 0, reinterpret_cast<sockaddr*>(&v4))}, 1, 0},
        {"up without an IP address", {entry("eth0", IFF_UP, &packet), entry("eth0", IFF_UP, nullptr)}, 2, 0},
        {"up with IPv4", {entry("lo", IFF_UP | IFF_LOOPBACK, reinterpret_cast<sockaddr*>(&v4)),
                          entry("eth0", IFF_UP, reinterpret_cast<sockaddr*>(&v4))}, 2, 2},
        {"up with IPv6", {entry("wlan0", IFF_UP | IFF_RUNNING, reinterpret_cast<sockaddr*>(&v6))}, 1, 2},
    };
    for (Row& row : rows)
    {
        // Linking waits until the rows are in place, because ifa_next must point into the row's
        // own array. With i + 1 < count, rows of 0 or 1 entries need no link, and the last entry
        // keeps its null.
        for (int i = 0; i + 1 < row.count; ++i)
            row.interfaces[i].ifa_next = &row.interfaces[i + 1];
        EXPECT_EQ(ReachabilityFromInterfaces(row.count != 0 ? row.interfaces : nullptr), row.expected) << row.what;
    }
    const int live = GetInternetReachability();
    // The interfaces alone yield 0 or 2. In the tests, 1 comes only from the setting.
    EXPECT_TRUE(live == 0 || live == 2) << live;
}

TEST(DeviceInfo, TheReachabilitySettingAnswersInPlaceOfTheInterfaces)
{
    // Read before any setting is made, as the answer that the rows with -1 must fall back to. The
    // test relies on the interfaces not changing while it runs.
    const int live = GetInternetReachability();
    struct Row
    {
        const char* setting;
        int expected; // -1: the interfaces answer
    };
    // Only the exact texts "0", "1" and "2" are taken. "22" starts with a valid digit and is still
    // ignored.
    const Row rows[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"", -1}, {"3", -1}, {"22", -1}, {"on", -1}};
    for (const Row& row : rows)
    {
        SetReachabilitySetting(row.setting);
        EXPECT_EQ(GetInternetReachability(), row.expected >= 0 ? row.expected : live)
            << "'" << row.setting << "'";
    }
    // The empty setting hands the answer back to the interfaces for the tests that follow.
    SetReachabilitySetting("");
}

TEST(DeviceInfo, UserFoldersFollowTheXdgFolders)
{
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    // The copies keep the old values through the setenv calls, and the pointers tell at the end
    // whether to set or unset each variable.
    const std::string data = savedData ? savedData : "", cache = savedCache ? savedCache : "";
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
    const std::string app = kApplicationFolderName;
    EXPECT_EQ(GetDocumentsDirectoryPath(), "/xdg/data/" + app + "/Documents");
    EXPECT_EQ(GetLibraryDirectoryPath(), "/xdg/data/" + app + "/Library");
    EXPECT_EQ(GetCachesDirectoryPath(), "/xdg/cache/" + app);
    EXPECT_EQ(GetUserDirectoryPath(kUserDirectoryDocuments), GetDocumentsPath());
    EXPECT_EQ(GetUserDirectoryPath(1), "") << "codes without a folder";
    savedData ? (void)setenv("XDG_DATA_HOME", data.c_str(), 1) : (void)unsetenv("XDG_DATA_HOME");
    savedCache ? (void)setenv("XDG_CACHE_HOME", cache.c_str(), 1) : (void)unsetenv("XDG_CACHE_HOME");
}

TEST(DeviceInfo, DeviceTextsDotsPerInchAndTheIdleTimer)
{
    ResetDeviceInfoCachesForTests();
    EXPECT_FALSE(GetSystemName().empty());
    EXPECT_FALSE(GetSystemVersionText().empty());
    EXPECT_FALSE(GetDeviceModel().empty());
    EXPECT_EQ(GetSystemProcessorCount(), GetProcessorCount());
    EXPECT_GE(GetSystemProcessorCount(), 1);

    // The second argument is 2.0 in both calls and the results differ, so the machine text takes
    // part in the choice.
    EXPECT_EQ(ScreenDPIForMachine("iPad3,1", 2.0f), 260.0f);
    EXPECT_EQ(ScreenDPIForMachine("iPhone5,1", 2.0f), 320.0f);
    EXPECT_EQ(GetScreenDPI(), 160.0f);

    EXPECT_TRUE(IsIdleTimerEnabled());
    SetIdleTimerEnabled(false);
    EXPECT_FALSE(IsIdleTimerEnabled()) << "the screen stays awake";
    // The flag is shared by the process, so it is returned to the enabled state it started with.
    SetIdleTimerEnabled(true);
    EXPECT_TRUE(IsIdleTimerEnabled());

    // A path that does not exist gives the result 0.
    EXPECT_EQ(SetExcludeFromBackup("/nonexistent/file"), 0);
}
