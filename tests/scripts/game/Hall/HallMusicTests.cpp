// The hall's sounds against the player's own music, on a bare runtime over
// the music library's stand-in: the stand-in answers its two is-playing
// queries from the tests' answers file (the plug-in's own player, the
// device's own music player), and a recording back end keeps the calls.
// Only on the device is the library asked; elsewhere nothing plays.
#include "PlatformDependent/zEroziVidode/Services/PluginStandIns.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/audio/WavSoundSystem.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace scripttest;

namespace
{
// Keeps each plug-in call as one line of text, name first and arguments in brackets, so the tests
// can compare names, arguments and order as plain strings. The fixture installs it before a test
// body runs and takes it out again in TearDown.
class RecordingBackend : public PluginBackend
{
public:
    void EntryPointCalled(const char* name, const std::vector<std::string>& arguments) override
    {
        std::string call = name;
        call += "(";
        // The comma goes in only from the second argument on, so arguments a and b give
        // "name(a,b)" and a call without arguments ends in "()".
        for (size_t i = 0; i < arguments.size(); ++i)
            call += (i > 0 ? "," : "") + arguments[i];
        calls.push_back(call + ")");
    }
    // Answers are not recorded, so a query shows up in the list once, as its call.
    void Answer(const std::string&, const std::string&, const std::string&) override {}

    std::vector<std::string> calls;
};

class HallMusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sound.running);
        // mkstemp writes the unique name over the X's, so this must be a writable array. Only the
        // name is needed afterwards: Playing reopens the file by path.
        char path[] = "/tmp/hall-music-XXXXXX";
        const int file = mkstemp(path);
        ASSERT_GE(file, 0);
        close(file);
        answers = path;
        SetPluginBackend(&backend);
        GameObject* go = nullptr;
        rig = AddScript(go, "HallMusicRig", "Rig");
        ASSERT_NE(rig, nullptr);
    }

    void TearDown() override
    {
        // The device setting is cleared through the rig, so this has to come before
        // DestroyEverything takes the rig away.
        CallScript(*rig, "ClearDevice");
        DestroyEverything();
        // The back end is a member of the fixture, so the plug-in layer must drop its pointer
        // before the fixture is destroyed.
        SetPluginBackend(nullptr);
        SetPluginTestFiles("", "");
        ReadPluginTestSettings();
        std::remove(answers.c_str());
    }

    // The stand-in's answers: whether the plug-in's player and the device's
    // player play.
    void Playing(bool pluginPlayer, bool devicePlayer)
    {
        // The unnamed stream closes at the end of this statement, so the whole answer is on disk
        // before ReadPluginTestSettings reads it. Each call replaces the previous contents.
        std::ofstream(answers) << "{\"_musicLibraryIsPlaying\": \"" << (pluginPlayer ? 1 : 0)
                               << "\", \"_musicLibraryIsOtherAudioPlaying\": \"" << (devicePlayer ? 1 : 0) << "\"}";
        SetPluginTestFiles("", answers);
        ReadPluginTestSettings();
    }

    // Mono takes a value-type argument by address; the parameter and the temporary vector both
    // outlive the call.
    void SetDevice(bool device) { CallScript(*rig, "SetDevice", std::vector<void*>{&device}.data(), 1); }

    bool Flag(const char* method, void** arguments = nullptr, int count = 0)
    {
        // The script returns a boxed bool, and a call that gives no object back counts as false.
        MonoObject* result = CallScript(*rig, method, arguments, count);
        return result != nullptr && *static_cast<bool*>(mono_object_unbox(result));
    }

    bool Arrive(bool withClip = true) { return Flag("Arrive", std::vector<void*>{&withClip}.data(), 1); }

    WavSoundSystem sound{"hall-music"};
    RecordingBackend backend;
    std::string answers;
    MonoBehaviour* rig = nullptr;
};

TEST_F(HallMusicTest, EitherPlayerOfThePlayersMusicSilencesTheArrivalSoundAndTheHallMusicOnTheDeviceOnly)
{
    // The last case has both players playing but no device: the sounds are still expected, and the
    // library must not have been asked.
    struct Case
    {
        bool device, pluginPlayer, devicePlayer;
        bool sounds;
    } cases[] = {
        {true, false, false, true},  {true, true, false, false}, {true, false, true, false},
        {true, true, true, false},   {false, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "device " << c.device << " plug-in player " << c.pluginPlayer
                                        << " device player " << c.devicePlayer);
        SetDevice(c.device);
        Playing(c.pluginPlayer, c.devicePlayer);
        // Emptied for each case, so the check for queries below sees only what this arrival and
        // this hall music caused.
        backend.calls.clear();
        EXPECT_EQ(Arrive(), c.sounds);
        EXPECT_EQ(Flag("PlayHallMusic"), c.sounds);
        bool asked = false;
        // rfind from position 0 matches only at the start of the call. The prefix fits both
        // is-playing queries but not _musicLibraryInitialize, which differs after
        // "_musicLibraryI".
        for (const std::string& call : backend.calls)
            asked = asked || call.rfind("_musicLibraryIs", 0) == 0;
        EXPECT_EQ(asked, c.device);
    }
}

TEST_F(HallMusicTest, AnArrivalWithoutASoundAsksNothing)
{
    // With the device on and neither player playing, the missing clip is the one thing left to
    // keep the library from being asked.
    SetDevice(true);
    Playing(false, false);
    EXPECT_FALSE(Arrive(false));
    // The streamed front() is evaluated only when the check fails, that is, when the list has an
    // entry.
    EXPECT_TRUE(backend.calls.empty()) << backend.calls.front();
}

TEST_F(HallMusicTest, TheJukeboxChoosesTheDevicesOwnPlayerThenOpensThePicker)
{
    SetDevice(true);
    CallScript(*rig, "PressJukebox");
    std::vector<std::string> music;
    // Other plug-in calls may come in between; only the music library's calls are compared, in the
    // order they were made.
    for (const std::string& call : backend.calls)
        if (call.rfind("_musicLibrary", 0) == 0)
            music.push_back(call);
    const std::vector<std::string> expected = {"_musicLibraryUseApplicationPlayer(0)",
                                               "_musicLibraryInitialize(MusicLibraryListener)",
                                               "_musicLibraryShowPicker()"};
    EXPECT_EQ(music, expected);

    SetDevice(false);
    backend.calls.clear();
    CallScript(*rig, "PressJukebox");
    // Off the device the whole list must be empty, not just its music calls.
    EXPECT_TRUE(backend.calls.empty());
}
}
