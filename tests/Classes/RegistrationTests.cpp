// The process registrations: the native entry-point table against its
// groups and the title drivers' names, each available entry among the
// program's exported symbols, the class list, and the runtime switches.
#include "Classes/NativeEntryPoints.h"
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/BaseObject.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Splits at any run of white space, so the long lists below can be broken over lines freely. Each
// piece needs its trailing space, or the last name of one line would join the first of the next.
std::vector<std::string> Words(const char* text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The title drivers' entry points in registration order.
const char* const kTitleNames =
    "Cruzell_Initialize Cruzell_Dispose Cruzell_SkipStartup Cruzell_InitializeCPU Cruzell_Render "
    "Cruzell_RunForOneFrame Cruzell_UpdateControls Cruzell_GetHighScoreTable Cruzell_SetHighScoreTable "
    "Cruzell_UpdatePedal Cruzell_UpdateWheel Cruzell_AddCoin Cruzell_PressStart Cruzell_GetPlayedSounds "
    "Cruzell_LoadAlphaRom Cruzell_LoadPlayfieldRom Cruzell_LoadFixedCPU Cruzell_LoadPagedRom Cruzell_LoadMobRom "
    "Cruzell_ReadMemBlock Cruzell_WriteMem8 "
    "Hoopstrel_Initialize Hoopstrel_Dispose Hoopstrel_SkipStartup Hoopstrel_InitializeRom Hoopstrel_InitializeGfx "
    "Hoopstrel_RenderBackground Hoopstrel_RenderForeground Hoopstrel_RunForOneFrame Hoopstrel_UpdateControls "
    "Hoopstrel_AddCoin Hoopstrel_PressStart Hoopstrel_GetPlayedSounds Hoopstrel_ReadMemBlock Hoopstrel_WriteMemBlock "
    "Orbalon_Initialize Orbalon_Dispose Orbalon_SkipStartup Orbalon_InitializeMem Orbalon_InitializeCPU "
    "Orbalon_Render Orbalon_RunForOneFrame Orbalon_UpdateControls Orbalon_GetHighScoreTable "
    "Orbalon_SetHighScoreTable Orbalon_InitializeBaseRom Orbalon_InitializeBankRom Orbalon_AddCoin "
    "Orbalon_PressStart Orbalon_GetPlayedSounds Orbalon_ReadMem8 "
    "Dunvarra_Initialize Dunvarra_Dispose Dunvarra_SkipStartup Dunvarra_InitializeMobRom Dunvarra_InitializeAnRom "
    "Dunvarra_InitializeFixedCPU Dunvarra_InitializeEEROM Dunvarra_Render Dunvarra_RunForOneFrame "
    "Dunvarra_UpdateControls Dunvarra_GetHighScoreTable Dunvarra_SetHighScoreTable Dunvarra_AddCoin "
    "Dunvarra_PressStart Dunvarra_GetPlayedSounds Dunvarra_ReadMem8 Dunvarra_ReadMemBlock "
    "Plumora_Initialize Plumora_Dispose Plumora_SkipStartup Plumora_InitializeMem Plumora_InitializeCPU "
    "Plumora_Render Plumora_RunForOneFrame Plumora_UpdateControls Plumora_GetHighScoreTable "
    "Plumora_SetHighScoreTable Plumora_InitializeBaseRom Plumora_InitializeBankRom Plumora_AddCoin "
    "Plumora_PressStart Plumora_GetPlayedSounds Plumora_ReadMem8 "
    "Stakewell_Initialize Stakewell_Dispose Stakewell_SkipStartup Stakewell_InitializeCPU Stakewell_Render "
    "Stakewell_RunForOneFrame Stakewell_UpdateControls Stakewell_GetHighScoreTable Stakewell_SetHighScoreTable "
    "Stakewell_InitializeEerom Stakewell_InitializeImageRom Stakewell_InitializeRom Stakewell_AddCoin "
    "Stakewell_PressStart Stakewell_GetPlayedSounds Stakewell_ReadMemBlock "
    "Frothbar_Initialize Frothbar_Dispose Frothbar_SkipStartup Frothbar_InitTiles Frothbar_InitSprites "
    "Frothbar_InitProgram Frothbar_Render Frothbar_RunForOneFrame Frothbar_UpdateControls "
    "Frothbar_GetHighScoreTable Frothbar_SetHighScoreTable Frothbar_AddCoin Frothbar_PressStart "
    "Frothbar_GetPlayedSounds Frothbar_ReadMemBlock "
    "Tromplex_Initialize Tromplex_Dispose Tromplex_SkipStartup Tromplex_InitTiles Tromplex_InitSprites "
    "Tromplex_InitProgram Tromplex_Render Tromplex_RunForOneFrame Tromplex_UpdateControls "
    "Tromplex_GetHighScoreTable Tromplex_SetHighScoreTable Tromplex_AddCoin Tromplex_PressStart "
    "Tromplex_GetPlayedSounds Tromplex_ReadMemBlock "
    "Roadvane_Initialize Roadvane_Dispose Roadvane_SkipStartup Roadvane_InitAlpha Roadvane_InitTiles "
    "Roadvane_InitSprites Roadvane_InitProgram Roadvane_Render Roadvane_RunForOneFrame Roadvane_UpdateControls "
    "Roadvane_GetHighScoreTable Roadvane_SetHighScoreTable Roadvane_UpdatePedal Roadvane_UpdateWheel "
    "Roadvane_AddCoin Roadvane_PressStart Roadvane_GetPlayedSounds Roadvane_GetGearShift Roadvane_GetLampState "
    "Roadvane_ReadMemBlock "
    "Blastmere_Initialize Blastmere_Dispose Blastmere_SkipStartup Blastmere_InitializeCPU Blastmere_Render "
    "Blastmere_RunForOneFrame Blastmere_UpdateControls Blastmere_GetHighScoreTable Blastmere_SetHighScoreTable "
    "Blastmere_InitializeEerom Blastmere_InitializeImageRom Blastmere_InitializeRom Blastmere_AddCoin "
    "Blastmere_PressStart Blastmere_GetPlayedSounds Blastmere_ReadMemBlock "
    "Mazewick_Initialize Mazewick_Dispose Mazewick_SkipStartup Mazewick_Render Mazewick_RunForOneFrame "
    "Mazewick_UpdateControls Mazewick_InitializeRom Mazewick_InitializeCPU Mazewick_AddCoin Mazewick_PressStart "
    "Mazewick_GetPlayedSounds Mazewick_ReadMemBlock Mazewick_WriteMemBlock";

// Name and class ID take turns, in the order of the registration table, which is not the order of
// the IDs: PreloadData 150 comes after NavMeshSettings 196. Moving a pair here without moving its
// row in the table fails the test.
const char* const kClassList =
    "GameObject 1 Component 2 LevelGameManager 3 Transform 4 Behaviour 8 GameManager 9 EditorExtension 18 "
    "Camera 20 Material 21 MeshRenderer 23 Renderer 25 Texture 27 Texture2D 28 Scene 29 MeshFilter 33 Mesh 43 "
    "Shader 48 TextAsset 49 Rigidbody 54 Collider 56 MeshCollider 64 BoxCollider 65 AnimationClip 74 "
    "AudioListener 81 AudioSource 82 AudioClip 83 GUILayer 92 RenderSettings 104 Light 108 Animation 111 "
    "MonoBehaviour 114 MonoScript 115 LineRenderer 120 FlareLayer 124 HaloManager 127 NamedObject 130 "
    "GUITexture 131 GUIElement 133 PhysicMaterial 134 SphereCollider 135 CapsuleCollider 136 "
    "CharacterController 143 LightmapSettings 157 AudioBehaviour 180 NavMeshSettings 196 PreloadData 150 "
    "Cubemap 89 LODGroup 205 PhysicsManager 55 RenderTexture 84 TimeManager 5 AudioManager 11 InputManager 13 "
    "RenderManager 30 QualitySettings 47 NotificationManager 52 AnimationManager 71 TagManager 78 "
    "ScriptMapper 94 DelayedCallManager 98 MonoManager 116 NavMeshLayers 126 PlayerSettings 129 "
    "BuildSettings 141 ResourceManager 147 MasterServerInterface 155 AssetBundle 142 ConstantForce 75 Font 128 "
    "GUIText 132 HingeJoint 59 Joint 57 NetworkView 148 ParticleEmitter 88 SkinnedMeshRenderer 137 "
    "NetworkManager 149";
} // namespace

// The table is flat, and the groups lie in it one after another. The test walks it with the
// expected counts and checks that each row carries the number of the group it falls in.
TEST(NativeEntryPoints, GroupsInOrderWithTheirCounts)
{
    // The counts add up to 294. An entry added to a group changes its count here, the total below
    // and any fixed row number that lies after it.
    const int counts[] = {4, 8, 13, 19, 47, 20, 2, 179, 1, 1};
    const NativeEntryPoint* table = GetNativeEntryPoints();
    const NativeEntryGroup* groups = GetNativeEntryGroups();
    // Runs on through all groups and is never reset: group 0 takes rows 0 to 3, group 1 rows 4 to
    // 11, group 2 rows 12 to 24.
    size_t at = 0;
    for (size_t g = 0; g < kNativeEntryGroupCount; ++g)
    {
        EXPECT_EQ(groups[g].count, counts[g]) << groups[g].name;
        for (int i = 0; i < counts[g]; ++i, ++at)
        {
            // Stops the test before it would read past the end of the table.
            ASSERT_LT(at, kNativeEntryPointCount);
            EXPECT_EQ(table[at].group, int(g)) << table[at].name;
        }
    }
    // Falls short of 294 if the program has fewer groups than the list of counts.
    EXPECT_EQ(at, size_t(294));
}

TEST(NativeEntryPoints, NamesAreUniqueAndTheProgramsOwnNamesAreInPlace)
{
    const NativeEntryPoint* table = GetNativeEntryPoints();
    std::set<std::string> seen;
    // insert reports false in second when the name is already in the set, so each repeat is named.
    for (size_t i = 0; i < kNativeEntryPointCount; ++i)
        EXPECT_TRUE(seen.insert(table[i].name).second) << "duplicate " << table[i].name;

    std::vector<std::string> crossPromotion;
    // Rows 4 to 11 are the second group: four rows come before it and it has eight.
    for (size_t i = 4; i < 12; ++i)
        crossPromotion.push_back(table[i].name);
    EXPECT_EQ(crossPromotion, Words("_showButton _hideButton _initCrossSell _openCrossPromo _showFBLikeButton "
                                    "_hideFBLikeButton _isFBLoggedIn _FBLogOut"));
    // Collected by group number and not by position, so this list holds wherever the group starts.
    // Order counts in the comparison as well as the names.
    std::vector<std::string> titles;
    for (size_t i = 0; i < kNativeEntryPointCount; ++i)
        if (table[i].group == kEntryGroupTitleDrivers)
            titles.push_back(table[i].name);
    EXPECT_EQ(titles, Words(kTitleNames));
    // The first eight groups take 292 rows, so row 292 is the single entry of the ninth.
    EXPECT_STREQ(table[292].name, "_PlayMovie");
    for (size_t i = 0; i < kNativeEntryPointCount; ++i)
    {
        // The title drivers' names have no leading underscore, and the cross-promotion names were
        // compared in full above, so both groups are left out of this check.
        if (table[i].group != kEntryGroupTitleDrivers && table[i].group != kEntryGroupCrossPromotion)
            EXPECT_EQ(table[i].name[0], '_') << table[i].name;
    }
}

// This program links the way arcade does (the same libraries, exports on),
// so every name of the table is found by name and gives its function: the
// title drivers, the plug-in stand-ins, the movie and the device address.
TEST(NativeEntryPoints, EveryEntryResolvesByNameToItsFunction)
{
    const NativeEntryPoint* table = GetNativeEntryPoints();
    for (size_t i = 0; i < kNativeEntryPointCount; ++i)
    {
        const NativeEntryPoint& entry = table[i];
        EXPECT_TRUE(NativeEntryPointAvailable(entry)) << entry.name;
        // Comparing the address shows more than that the name exists: if another loaded library
        // answered to the same name first, the lookup would succeed with a different function.
        EXPECT_EQ(dlsym(RTLD_DEFAULT, entry.name), entry.function) << entry.name;
    }
    // The program's own search for missing names must agree with the lookups above. On a failure
    // the returned names are printed.
    EXPECT_EQ(FindUnresolvedNativeEntryPoints(), std::vector<std::string>{});
}

// The two switches are read after the registration call, so the test shows the state that call
// leaves behind.
TEST(NativeEntryPoints, SwitchesAndDeviceAddress)
{
    RegisterNativeEntryPoints();
    EXPECT_TRUE(GetDirectCompiledCallsEnabled());
    EXPECT_FALSE(GetAheadOfTimeOnlyMode()) << "scripts run under the JIT";
    // The caller owns the returned string and releases it with free, so it has to come from malloc
    // or a relative, even when it is empty. A string literal would break the call below.
    char* address = _analyticsPackageDeviceAddress();
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address, "") << "no hardware address leaves the process";
    std::free(address);
}

// First compares the table row by row with the list, then registers the classes for real and asks
// the Object registry for each one.
TEST(ClassRegistration, TheTableIsTheClassListAndEveryClassRegisters)
{
    std::vector<std::string> expected = Words(kClassList);
    // Two words for each class. As an ASSERT it also keeps the indexing below within the list when
    // a class is added on one side only.
    ASSERT_EQ(expected.size(), 2 * kRegisteredClassCount);
    const ClassTableEntry* table = GetClassRegistrationTable();
    for (size_t i = 0; i < kRegisteredClassCount; ++i)
    {
        // Row i has its name at word 2 * i and its ID right after it: row 3 reads words 6 and 7,
        // "Transform" and "4". The message counts rows from 1.
        EXPECT_EQ(table[i].name, expected[2 * i]) << "row " << i + 1;
        EXPECT_EQ(table[i].classID, std::stoi(expected[2 * i + 1])) << "row " << i + 1;
    }

    // Clears what an earlier test in the same process may have registered, so that the checks
    // below see only what RegisterAllClasses brings in.
    Object::CleanupAllClasses();
    RegisterAllClasses();
    // Runs after the registration, since it works on the classes registered so far.
    Object::InitializeAllClasses();
    EXPECT_EQ(Object::GetMaximumClassID(), kClassIDCount);
    for (size_t i = 0; i < kRegisteredClassCount; ++i)
    {
        // Checked before the name is asked for, so that an unregistered ID ends the test here.
        ASSERT_TRUE(Object::IsClassRegistered(table[i].classID)) << table[i].name;
        EXPECT_STREQ(Object::ClassNameOf(table[i].classID), table[i].name);
    }
    // Bases the list does not name come with their classes.
    EXPECT_TRUE(Object::IsClassRegistered(0));
    // Neither ID 6 nor this name appears in the list, so it can only have come in along with a
    // registered class.
    EXPECT_STREQ(Object::ClassNameOf(6), "GlobalGameManager");
    // Leaves the registry cleared for the tests that follow. A failed ASSERT above skips this,
    // which is why the test also clears it at the start.
    Object::CleanupAllClasses();
}
