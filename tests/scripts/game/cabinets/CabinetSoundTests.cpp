// The cabinet's sound player and dispatch on a running runtime: a
// SoundPlayerProbe cabinet with script-made clips, over the audio kit's
// hand-stepped WAV output so that a one-shot ends when the test says.
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/scripts/game/cabinets/titles/HandMixedAudio.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripttest;

namespace
{
const int kShort = 441;    // 10 ms at 44100 Hz
const int kLong = 441000;  // 10 s

// Packs a command as the kind in the upper 16 bits and the id in the lower, so Word(3, 5) is
// 0x30005. An id above 0xFFFF would spill into the kind.
int Word(int kind, int id)
{
    return (kind << 16) | id;
}

// Probe must run first in a test: the other helpers call the script through the pointer it sets.
class CabinetSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        ClearReports();
        sound.Start("cabinet-sound", true);
    }

    // The objects go while the audio still runs; only then is the output stopped.
    void TearDown() override
    {
        DestroyEverything();
        sound.Stop();
    }

    // May be called again after DestroyEverything, and then points the fixture at the new object.
    // The camera has to exist before MakePlayer for the pool to be hung under it.
    MonoBehaviour& Probe(bool mainCamera = false)
    {
        probe = AddScript(go, "SoundPlayerProbe", "Cabinet");
        EXPECT_NE(probe, nullptr);
        if (mainCamera)
            CallScript(*probe, "MakeMainCamera");
        CallScript(*probe, "MakePlayer");
        return *probe;
    }

    // The kind given here, not the one in the dispatched word, decides what a command does.
    // Loading an id again swaps its sound, which the stop tests rely on.
    void Load(int id, int kind, int frames)
    {
        void* arguments[] = {&id, &kind, &frames};
        CallScript(*probe, "Load", arguments, 3);
    }

    // One call stands for one buffer of commands, handled in order. The array is passed as the
    // object itself, whereas the value arguments of the other helpers are passed by address.
    void Dispatch(const std::vector<int>& words)
    {
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_int32_class(), words.size());
        for (size_t i = 0; i < words.size(); ++i)
            mono_array_set(array, int32_t, i, words[i]);
        void* arguments[] = {array};
        CallScript(*probe, "Dispatch", arguments, 1);
    }

    std::string Text(const char* method) { return ManagedToString(CallScript(*probe, method)); }
    // Lists the sources that sound now, as source:clip, so "0:s5" is the clip of id 5 on source 0.
    std::string Sources() { return Text("Sources"); }
    // Lists which id holds which source, as id->source. An ended one-shot can still be listed here
    // after it has left Sources.
    std::string Playing() { return Text("Playing"); }

    void Stop(int id)
    {
        void* arguments[] = {&id};
        CallScript(*probe, "Stop", arguments, 1);
    }

    void PauseAll(bool pause)
    {
        void* arguments[] = {&pause};
        CallScript(*probe, "PauseAll", arguments, 1);
    }

    // A call that returns nothing counts as not playing.
    bool IsPlaying(int id)
    {
        void* arguments[] = {&id};
        MonoObject* boxed = CallScript(*probe, "IsPlaying", arguments, 1);
        return boxed != nullptr && *static_cast<bool*>(mono_object_unbox(boxed));
    }

    // The frame's audio update (which starts what was played), then a tenth
    // of a second mixed, long enough for a short clip to end.
    void LetShortClipsEnd()
    {
        sound.audio->Update();
        // Ten steps of 441 frames make 4410, past the end of a kShort clip but far from that of a
        // kLong one. A failed step leaves only this helper, not the test that called it.
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(sound.audio->GetSystem()->stepOutput(441), AudioKit::kOk);
        sound.audio->Update();
    }

    HandMixedAudio sound;
    GameObject* go = nullptr;
    MonoBehaviour* probe = nullptr;
};

TEST_F(CabinetSoundTest, ThePoolHangsUnderTheMainCameraOrElseUnderTheCabinet)
{
    Probe(true);
    EXPECT_EQ(ManagedToString(CallScript(*probe, "PoolParent")), "EmuSound63 under Main Camera");
    // The first camera has to be gone before the second probe looks for one, and the reports are
    // cleared so that the count below covers the second probe alone.
    DestroyEverything();
    ClearReports();
    Probe(false);
    EXPECT_EQ(ManagedToString(CallScript(*probe, "PoolParent")), "EmuSound63 under Cabinet");
    EXPECT_EQ(CountReports("EmuSoundPlayer: no main camera; 64 sources under 'Cabinet'"), 1);
}

TEST_F(CabinetSoundTest, TheSynchronousLoadersKeepTheFirstSoundAndRefuseMissingClips)
{
    Probe();
    EXPECT_EQ(ManagedToString(CallScript(*probe, "Loaders")), "True False True 12 False False True");
}

TEST_F(CabinetSoundTest, EachKindOfCommandPlaysLoopsStopsOrIsIgnored)
{
    Probe();
    Load(5, 3, kLong);
    Dispatch({});
    EXPECT_EQ(Sources(), "") << "a buffer of free entries plays nothing";
    Dispatch({Word(3, 5)});
    EXPECT_EQ(Sources(), "0:s5");
    EXPECT_EQ(Playing(), "5->0");
    Dispatch({Word(3, 5), Word(3, 5)});
    EXPECT_EQ(Sources(), "0:s5") << "the second entry restarts the clip on the same source";
    Dispatch({Word(3, 9)});
    EXPECT_EQ(Sources(), "0:s5") << "an id without a sound is ignored";

    // Kinds that do nothing, and kinds past the table.
    for (int kind : {0, 1, 5, 7, 12, 17, 18, 19, 40})
    {
        Load(20, kind, kLong);
        // Kind 3 in the word would play if it counted, so silence shows that the loaded kind is
        // used.
        Dispatch({Word(3, 20)});
        EXPECT_FALSE(IsPlaying(20)) << "kind " << kind;
    }
    for (int kind : {2, 3, 6, 8, 9, 4, 14})
    {
        Load(21, kind, kLong);
        Dispatch({Word(0, 21)});
        EXPECT_TRUE(IsPlaying(21)) << "kind " << kind << " plays (the driver's kind is not used)";
        // Without this the next kind would find the id still playing and pass without having
        // started anything.
        Stop(21);
    }
    // The stop kinds: 11 and 15 stop their own id, 10 and 13 the id below
    // (the id's sound is swapped for the stop after its loop started).
    for (int kind : {11, 15, 10, 13})
    {
        // Kinds 10 and 13 sent to id 30 must silence id 29; kinds 11 and 15 must silence id 30
        // itself.
        const int loopId = kind == 10 || kind == 13 ? 29 : 30;
        Load(loopId, 4, kLong);
        Dispatch({Word(4, loopId)});
        ASSERT_TRUE(IsPlaying(loopId)) << kind;
        Load(30, kind, kLong);
        ClearReports();
        Dispatch({Word(kind, 30)});
        EXPECT_FALSE(IsPlaying(loopId)) << "kind " << kind;
        // Kinds 13 and 15 are also reported, once and under the id they stop: kind 13 sent to id
        // 30 reports 29. Kinds 10 and 11 stop without a report.
        EXPECT_EQ(CountReports("probe: sound command " + std::to_string(loopId) + " of kind " + std::to_string(kind)),
                  kind == 13 || kind == 15 ? 1 : 0)
            << "kind " << kind;
    }
    // No audio is stepped in this test, so the long clip of id 5 cannot have run out by itself.
    EXPECT_TRUE(IsPlaying(5)) << "the stops touched only their ids";
    // These kinds play nothing, as seen above, but are passed on once under their own id.
    for (int kind : {12, 17, 18})
    {
        Load(31, kind, kLong);
        ClearReports();
        Dispatch({Word(kind, 31)});
        EXPECT_EQ(CountReports("probe: sound command 31 of kind " + std::to_string(kind)), 1);
    }
}

TEST_F(CabinetSoundTest, AFullPoolDropsThe65thLoopAndStopAllNeedsNoSound)
{
    Probe();
    std::vector<int> words;
    // Ids 100 to 163 take all 64 sources, so id 164 finds none free and no running loop is given
    // up for it.
    for (int id = 100; id < 164; ++id)
    {
        Load(id, 4, kLong);
        words.push_back(Word(4, id));
    }
    Dispatch(words);
    Load(164, 4, kLong);
    Dispatch({Word(4, 164)});
    EXPECT_FALSE(IsPlaying(164)) << "all 64 sources loop";
    EXPECT_EQ(Sources().find(":s164"), std::string::npos);
    EXPECT_EQ(Playing().find("164->"), std::string::npos);
    EXPECT_TRUE(IsPlaying(163));

    // A title whose driver reports stop-all: id 999 names no sound.
    bool on = true;
    SetBoolField(*probe, "driverStopAll", on);
    Dispatch({Word(16, 999)});
    EXPECT_EQ(Sources(), "");
    EXPECT_EQ(Playing(), "");
    // Id 164 was dropped before but its clip is still loaded, so it needs no second Load.
    Dispatch({Word(4, 164)});
    EXPECT_EQ(Sources(), "0:s164") << "a freed pool plays again from its first source";
}

TEST_F(CabinetSoundTest, PausingForgetsEndedOneShotsAndResumingRestartsOnlyThePausedSources)
{
    Probe();
    Load(5, 4, kLong);
    Load(7, 3, kShort);
    // Kind 4 loops on source 0 and kind 3 plays once on source 1.
    Dispatch({Word(4, 5), Word(3, 7)});
    EXPECT_EQ(Playing(), "5->0 7->1");
    LetShortClipsEnd();
    EXPECT_EQ(Sources(), "0:s5");
    PauseAll(true);
    EXPECT_EQ(Playing(), "5->0") << "the ended one-shot is forgotten";
    EXPECT_EQ(Sources(), "");
    PauseAll(false);
    EXPECT_EQ(Sources(), "0:s5") << "only the paused loop resumes";
}

// The emulated frame that pauses the cabinet still dispatches its sound
// commands: what they start waits, paused, for the resume.
TEST_F(CabinetSoundTest, ASoundStartedWhilePausedWaitsForTheResume)
{
    Probe();
    Load(5, 4, kLong);
    Load(7, 3, kShort);
    Load(8, 3, kShort);
    Dispatch({Word(4, 5)});
    PauseAll(true);
    Dispatch({Word(3, 7)});
    EXPECT_EQ(Playing(), "5->0 7->1");
    EXPECT_EQ(Sources(), "") << "nothing sounds while paused";
    EXPECT_FALSE(IsPlaying(7));
    // Id 7 already holds source 1, so a repeat during the pause must not take source 2.
    Dispatch({Word(3, 7)});
    EXPECT_EQ(Playing(), "5->0 7->1") << "played again on its own source";
    PauseAll(false);
    EXPECT_EQ(Sources(), "0:s5 1:s7") << "the loop and the sound started in the pause both play";
    Dispatch({Word(3, 8)});
    EXPECT_EQ(Sources(), "0:s5 1:s7 2:s8") << "after the resume a play sounds at once";
}

TEST_F(CabinetSoundTest, AFreedSourceTakenByAnotherIdNoLongerAnswersToTheOldId)
{
    Probe();
    Load(5, 3, kShort);
    Load(6, 4, kLong);
    Dispatch({Word(3, 5)});
    EXPECT_EQ(Playing(), "5->0");
    LetShortClipsEnd();
    // Source 0 is free again once the short clip has ended, so id 6 takes it and the entry of id 5
    // has to go. Otherwise the Stop(5) below would silence id 6.
    Dispatch({Word(4, 6)});
    EXPECT_EQ(Playing(), "6->0") << "id 5 lost the source it no longer plays on";
    Stop(5);
    EXPECT_TRUE(IsPlaying(6)) << "stopping the old id leaves the new sound";
    EXPECT_EQ(Sources(), "0:s6");
    PauseAll(true);
    EXPECT_FALSE(IsPlaying(6));
    PauseAll(false);
    EXPECT_TRUE(IsPlaying(6));
    EXPECT_EQ(Playing(), "6->0") << "resumed once, under its one id";
}
} // namespace
