// Interning of property names: counter and built-in IDs, names back from
// IDs, the static-initialisation names, shutdown, and interning from many
// threads at once.
#include "External/shaderlab/Library/FastPropertyName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

TEST(FastPropertyName, StaticInitialisationNamesComeFirstInTheirOrder)
{
    // 20 names with "_MainTex" twice: 19 counter IDs from 0.
    const struct
    {
        const char* name;
        int id;
    } cases[] = {
        {"_Cutoff", 0},        {"_MainTex", 1},  {"_maxDistanceSqr", 2},
        {"_CameraUp", 7},      {"_Control", 8},  {"_Wind", 9},
        {"_TerrainTreeLightDirections0", 10},    {"_TerrainTreeLightColors3", 17},
        {"_GrabTexture", 18},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FastPropertyName(c.name).index, c.id) << c.name;
}

TEST(FastPropertyName, NewNamesCountUpAndBuiltinsCarryTheirDeviceIndex)
{
    const FastPropertyName first("_TestFirstName");
    const FastPropertyName second("_TestSecondName");
    EXPECT_EQ(second.index, first.index + 1);
    EXPECT_EQ(FastPropertyName("_TestFirstName").index, first.index) << "the same text twice gives one ID";
    EXPECT_FALSE(first.IsBuiltin());

    const struct
    {
        const char* name;
        unsigned id;
    } builtins[] = {
        {"duzad_LightAtten2", 0x4000000Eu},
        {"glstate_light2_attenuation", 0x4000000Eu},
        {"duzad_World2Shadow", 0x80000002u},
        {"_World2Shadow", 0x80000002u},
        {"white", 0xC0000000u},
        {"duzad_RandomRotation16", 0xC000000Du},
    };
    for (const auto& b : builtins)
    {
        const FastPropertyName name(b.name);
        EXPECT_EQ(unsigned(name.index), b.id) << b.name;
        EXPECT_TRUE(name.IsBuiltin()) << b.name;
    }
    // A state matrix is an ordinary property; so is a built-in in another case.
    const FastPropertyName objectToWorld("_Object2World");
    const FastPropertyName lowerTime("_time");
    EXPECT_GE(objectToWorld.index, 0);
    EXPECT_LT(objectToWorld.index, 0x40000000);
    EXPECT_EQ(lowerTime.index, objectToWorld.index + 1);
}

TEST(FastPropertyName, GetNameGivesTheTextOrNoninit)
{
    const FastPropertyName named("_TestNamed");
    EXPECT_STREQ(named.GetName(), "_TestNamed");
    EXPECT_STREQ(FastPropertyName("_World2Shadow").GetName(), "_World2Shadow");
    // An alias gives the primary name of its entry.
    EXPECT_STREQ(FastPropertyName("glstate_light0_diffuse").GetName(), "duzad_LightColor0");
    EXPECT_STREQ(FastPropertyName("grey").GetName(), "grey");
    EXPECT_STREQ(FastPropertyName().GetName(), "<noninit>");
    FastPropertyName unknown;
    unknown.index = 0x3FFFFF00;
    EXPECT_STREQ(unknown.GetName(), "<noninit>");
    unknown.index = int(0xC0000000u | 200u);
    EXPECT_STREQ(unknown.GetName(), "<noninit>") << "a built-in index past the table";
}

TEST(FastPropertyName, ShutdownForgetsNamesButNeverReusesIDs)
{
    const FastPropertyName before("_TestBeforeShutdown");
    CleanupFastPropertyNames();
    EXPECT_STREQ(before.GetName(), "<noninit>");
    const FastPropertyName again("_TestBeforeShutdown");
    EXPECT_GT(again.index, before.index);
    EXPECT_STREQ(again.GetName(), "_TestBeforeShutdown");
    EXPECT_EQ(unsigned(FastPropertyName("white").index), 0xC0000000u) << "the built-in tables are built again";
}

// Materials are read on the loading thread while the main thread interns:
// every name gets one ID, and the counter IDs stay dense.
TEST(FastPropertyName, ThreadsInterningOverlappingNamesAgreeOnOneIDEach)
{
    const int kThreads = 8;
    const int kNames = 1000;
    const int firstID = FastPropertyName("_TestThreadsStart").index + 1;
    std::vector<std::map<std::string, int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &seen]() {
            // Each thread walks the same names from its own starting point.
            for (int i = 0; i < kNames; ++i)
            {
                const std::string name = "_ThreadName" + std::to_string((i + t * 125) % kNames);
                seen[t][name] = FastPropertyName(name.c_str()).index;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::set<int> ids;
    for (int t = 0; t < kThreads; ++t)
    {
        ASSERT_EQ(seen[t].size(), size_t(kNames));
        for (const auto& entry : seen[t])
        {
            EXPECT_EQ(entry.second, seen[0][entry.first]) << entry.first << " seen by thread " << t;
            ids.insert(entry.second);
        }
    }
    ASSERT_EQ(ids.size(), size_t(kNames));
    EXPECT_EQ(*ids.begin(), firstID);
    EXPECT_EQ(*ids.rbegin(), firstID + kNames - 1);
    EXPECT_STREQ(FastPropertyName("_ThreadName0").GetName(), "_ThreadName0");
}
