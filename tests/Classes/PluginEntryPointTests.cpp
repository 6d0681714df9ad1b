// The plug-in stand-ins behind the native entry-point table: every entry of
// the seven plug-in groups, found by name among the program's exports and
// called once with neutral arguments, gives the neutral answer of the table
// below; the answers that a plug-in would send later reach the message queue
// on a later run-loop pass; setters that a getter reads back keep their
// value.
#include "Classes/NativeEntryPoints.h"
#include "PlatformDependent/zEroziVidode/SendMessageQueue.h"
#include "PlatformDependent/zEroziVidode/Services/PlatformAlerts.h"
#include "PlatformDependent/zEroziVidode/Services/PluginStandIns.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
// The shapes of the entry points: V returns nothing, I an int32, F a float,
// T a malloc'd text; then the parameters (S text, I int32, F float).
enum Shape
{
    // A new shape needs a case in CallNeutrally as well; without one the call is not made and the
    // result is "<shape>".
    V0, VS, VSS, VSSS, VSSSS, VI, VII, VSI, VSF, VF, VFF, I0, F0, T0
};

// One entry point and what a neutral call to it must give. When listener is null, method and text
// are not read and the call must send no answer at all.
struct Row
{
    const char* name;
    Shape shape;
    const char* result;   // the answer of the call itself ("" for none)
    const char* listener; // the later answer's receiver, null for none
    const char* method;
    const char* text;
};

// Receivers that answers go to while no other name has been set. The neutral calls pass empty
// names to the setters and initialisers, and an empty name keeps the current receiver, so the rows
// after them still expect these.
const char A[] = "NativeAlertsListener";
const char D[] = "AdsListener";
const char G[] = "GameServiceListener";
const char M[] = "MusicLibraryListener";

// The alerts, the activity sheet and the rating prompt answer nothing until
// a button is tapped (AlertTests.cpp in the device services' tests).
const Row kRows[] = {
    {"_ratePromptInitialize", VSS, "", nullptr, nullptr, nullptr},
    {"_ratePromptLogUse", V0, "", nullptr, nullptr, nullptr},
    {"_ratePromptShowIfDue", I0, "0", nullptr, nullptr, nullptr},
    {"_ratePromptShowNow", V0, "", nullptr, nullptr, nullptr},
    {"_alertShowMessage", VSSS, "", nullptr, nullptr, nullptr},
    {"_alertShowConfirm", VSSSS, "", nullptr, nullptr, nullptr},
    {"_alertShowTextInput", VSSS, "", A, "OnAlertTextInput", ""},
    {"_alertDismiss", V0, "", nullptr, nullptr, nullptr},
    {"_alertIsShowing", I0, "0", nullptr, nullptr, nullptr},
    {"_alertSetCallbackObject", VS, "", nullptr, nullptr, nullptr},
    {"_activityShareText", VS, "", nullptr, nullptr, nullptr},
    {"_activityShareURL", VSS, "", nullptr, nullptr, nullptr},
    {"_activityShareImage", VSS, "", nullptr, nullptr, nullptr},
    {"_activityIsAvailable", I0, "0", nullptr, nullptr, nullptr},
    {"_spinnerShow", VS, "", nullptr, nullptr, nullptr},
    {"_spinnerHide", V0, "", nullptr, nullptr, nullptr},
    {"_toastShow", VSF, "", nullptr, nullptr, nullptr},
    {"_analyticsStartSession", VS, "", nullptr, nullptr, nullptr},
    {"_analyticsEndSession", V0, "", nullptr, nullptr, nullptr},
    {"_analyticsLogEvent", VS, "", nullptr, nullptr, nullptr},
    {"_analyticsLogEventWithParameters", VSS, "", nullptr, nullptr, nullptr},
    {"_analyticsLogTimedEvent", VS, "", nullptr, nullptr, nullptr},
    {"_analyticsEndTimedEvent", VS, "", nullptr, nullptr, nullptr},
    {"_analyticsLogPageView", V0, "", nullptr, nullptr, nullptr},
    {"_analyticsLogError", VSS, "", nullptr, nullptr, nullptr},
    {"_analyticsSetUserID", VS, "", nullptr, nullptr, nullptr},
    {"_analyticsSetAge", VI, "", nullptr, nullptr, nullptr},
    {"_analyticsSetGender", VS, "", nullptr, nullptr, nullptr},
    {"_analyticsSetLocation", VFF, "", nullptr, nullptr, nullptr},
    {"_analyticsSetSessionReports", VI, "", nullptr, nullptr, nullptr},
    {"_adsInitialize", VSS, "", nullptr, nullptr, nullptr},
    {"_adsFetchInterstitial", V0, "", D, "OnInterstitialFailed", "no ad available"},
    {"_adsShowInterstitial", V0, "", nullptr, nullptr, nullptr},
    {"_adsIsInterstitialReady", I0, "0", nullptr, nullptr, nullptr},
    {"_adsShowBanner", VI, "", nullptr, nullptr, nullptr},
    {"_adsHideBanner", V0, "", nullptr, nullptr, nullptr},
    {"_gameServiceAuthenticateLocalPlayer", V0, "", G, "OnAuthenticationFinished", "0"},
    {"_gameServiceIsPlayerAuthenticated", I0, "0", nullptr, nullptr, nullptr},
    {"_gameServicePlayerAlias", T0, "", nullptr, nullptr, nullptr},
    {"_gameServicePlayerIdentifier", T0, "", nullptr, nullptr, nullptr},
    {"_gameServiceIsAvailable", I0, "0", nullptr, nullptr, nullptr},
    {"_gameServiceReportScore", VSI, "", G, "OnScoreReported", "0"},
    {"_gameServiceShowLeaderboards", V0, "", G, "OnGameServiceViewDismissed", ""},
    {"_gameServiceShowLeaderboard", VS, "", G, "OnGameServiceViewDismissed", ""},
    {"_gameServiceLoadScores", VSI, "", G, "OnScoresLoaded", ""},
    {"_gameServiceLoadLeaderboardTitles", V0, "", G, "OnLeaderboardTitlesLoaded", ""},
    {"_gameServiceSetDefaultLeaderboard", VS, "", G, "OnDefaultLeaderboardSet", "0"},
    {"_gameServiceLoadDefaultLeaderboard", V0, "", G, "OnDefaultLeaderboardLoaded", ""},
    {"_gameServiceReportAchievement", VSF, "", G, "OnAchievementReported", "0"},
    {"_gameServiceShowAchievements", V0, "", G, "OnGameServiceViewDismissed", ""},
    {"_gameServiceLoadAchievements", V0, "", G, "OnAchievementsLoaded", ""},
    {"_gameServiceLoadAchievementDescriptions", V0, "", G, "OnAchievementDescriptionsLoaded", ""},
    {"_gameServiceResetAchievements", V0, "", G, "OnAchievementsReset", "0"},
    {"_gameServiceShowCompletionBanner", VI, "", nullptr, nullptr, nullptr},
    {"_gameServiceLoadFriends", V0, "", G, "OnFriendsLoaded", ""},
    {"_gameServiceLoadPlayerData", VS, "", G, "OnPlayerDataLoaded", ""},
    {"_gameServiceLoadPlayerPhoto", VSI, "", G, "OnPlayerPhotoLoaded", ""},
    {"_gameServiceIsUnderage", I0, "0", nullptr, nullptr, nullptr},
    {"_gameServiceShowMatchmaker", VII, "", G, "OnMatchmakerCancelled", ""},
    {"_gameServiceFindMatch", VII, "", G, "OnMatchFailed", ""},
    {"_gameServiceFindMatchProgrammatically", VII, "", G, "OnMatchFailed", ""},
    {"_gameServiceCancelMatchmaking", V0, "", nullptr, nullptr, nullptr},
    {"_gameServiceAddPlayersToMatch", VII, "", G, "OnMatchFailed", ""},
    {"_gameServiceDisconnectFromMatch", V0, "", nullptr, nullptr, nullptr},
    {"_gameServiceSendDataToAllPlayers", VSI, "", nullptr, nullptr, nullptr},
    {"_gameServiceSendDataToPlayers", VSS, "", nullptr, nullptr, nullptr},
    {"_gameServiceMatchPlayerIDs", T0, "", nullptr, nullptr, nullptr},
    {"_gameServiceExpectedPlayerCount", I0, "0", nullptr, nullptr, nullptr},
    {"_gameServiceChooseBestHost", V0, "", G, "OnBestHostChosen", ""},
    {"_gameServiceShowFriendRequest", VS, "", G, "OnGameServiceViewDismissed", ""},
    {"_gameServiceInvitePlayers", VS, "", nullptr, nullptr, nullptr},
    {"_gameServiceAcceptInvite", V0, "", G, "OnMatchFailed", ""},
    {"_gameServiceDeclineInvite", V0, "", nullptr, nullptr, nullptr},
    {"_gameServiceQueryActivity", V0, "", G, "OnActivityLoaded", "0"},
    {"_gameServiceQueryPlayerGroupActivity", VI, "", G, "OnActivityLoaded", "0"},
    {"_gameServiceEnableVoiceChat", VI, "", nullptr, nullptr, nullptr},
    {"_gameServiceStartVoiceChat", VS, "", nullptr, nullptr, nullptr},
    {"_gameServiceStopVoiceChat", VS, "", nullptr, nullptr, nullptr},
    {"_gameServiceSetVoiceChatActive", VSI, "", nullptr, nullptr, nullptr},
    {"_gameServiceSetVoiceChatVolume", VSF, "", nullptr, nullptr, nullptr},
    {"_gameServiceSetPlayerMuted", VSI, "", nullptr, nullptr, nullptr},
    {"_gameServiceIsVoiceChatAvailable", I0, "0", nullptr, nullptr, nullptr},
    {"_gameServiceVoiceChatName", T0, "", nullptr, nullptr, nullptr},
    {"_musicLibraryInitialize", VS, "", nullptr, nullptr, nullptr},
    {"_musicLibraryShowPicker", V0, "", M, "OnMusicPickerFinished", "0"},
    {"_musicLibraryPlay", V0, "", nullptr, nullptr, nullptr},
    {"_musicLibraryPause", V0, "", nullptr, nullptr, nullptr},
    {"_musicLibraryStop", V0, "", nullptr, nullptr, nullptr},
    {"_musicLibraryNext", V0, "", nullptr, nullptr, nullptr},
    {"_musicLibraryPrevious", V0, "", nullptr, nullptr, nullptr},
    {"_musicLibraryIsPlaying", I0, "0", nullptr, nullptr, nullptr},
    {"_musicLibrarySetVolume", VF, "", nullptr, nullptr, nullptr},
    // The neutral argument 0 was set just before.
    {"_musicLibraryGetVolume", F0, "0", nullptr, nullptr, nullptr},
    {"_musicLibrarySetShuffle", VI, "", nullptr, nullptr, nullptr},
    {"_musicLibrarySetRepeat", VI, "", nullptr, nullptr, nullptr},
    {"_musicLibraryNowPlayingTitle", T0, "", nullptr, nullptr, nullptr},
    {"_musicLibraryNowPlayingArtist", T0, "", nullptr, nullptr, nullptr},
    {"_musicLibraryNowPlayingAlbum", T0, "", nullptr, nullptr, nullptr},
    {"_musicLibraryPlaybackTime", F0, "0", nullptr, nullptr, nullptr},
    {"_musicLibraryDuration", F0, "0", nullptr, nullptr, nullptr},
    {"_musicLibraryUseApplicationPlayer", VI, "", nullptr, nullptr, nullptr},
    {"_musicLibraryShareAudio", VI, "", nullptr, nullptr, nullptr},
    {"_musicLibraryIsOtherAudioPlaying", I0, "0", nullptr, nullptr, nullptr},
    {"_arcadeControllerSetActive", VI, "", nullptr, nullptr, nullptr},
    {"_arcadeControllerIsActive", I0, "0", nullptr, nullptr, nullptr},
};

// Calls the function in its shape with neutral arguments; the result as text.
std::string CallNeutrally(void* function, Shape shape)
{
    // Text parameters get an empty string rather than null, so an entry point may read them.
    const char* s = "";
    switch (shape)
    {
    // The symbol comes as an untyped pointer, so the row's shape is the only record of its
    // signature. The compiler cannot check the cast: a row with the wrong shape calls through the
    // wrong function type, which is undefined behaviour. Change the shape together with the entry
    // point's parameters.
    case V0: reinterpret_cast<void (*)()>(function)(); return "";
    case VS: reinterpret_cast<void (*)(const char*)>(function)(s); return "";
    case VSS: reinterpret_cast<void (*)(const char*, const char*)>(function)(s, s); return "";
    case VSSS: reinterpret_cast<void (*)(const char*, const char*, const char*)>(function)(s, s, s); return "";
    case VSSSS:
        reinterpret_cast<void (*)(const char*, const char*, const char*, const char*)>(function)(s, s, s, s);
        return "";
    case VI: reinterpret_cast<void (*)(int32_t)>(function)(0); return "";
    case VII: reinterpret_cast<void (*)(int32_t, int32_t)>(function)(0, 0); return "";
    case VSI: reinterpret_cast<void (*)(const char*, int32_t)>(function)(s, 0); return "";
    case VSF: reinterpret_cast<void (*)(const char*, float)>(function)(s, 0.0f); return "";
    case VF: reinterpret_cast<void (*)(float)>(function)(0.0f); return "";
    case VFF: reinterpret_cast<void (*)(float, float)>(function)(0.0f, 0.0f); return "";
    case I0: return std::to_string(reinterpret_cast<int32_t (*)()>(function)());
    case F0:
    {
        // %g prints zero as "0", which is how the table writes it; std::to_string would give
        // "0.000000".
        char text[32];
        std::snprintf(text, sizeof(text), "%g", double(reinterpret_cast<float (*)()>(function)()));
        return text;
    }
    case T0:
    {
        // The entry point hands over a malloc'd text that the caller must free, so it is copied
        // first. A null comes back as "<null>", which keeps it from passing for the empty text
        // that the table expects.
        char* text = reinterpret_cast<char* (*)()>(function)();
        if (text == nullptr)
            return "<null>";
        std::string copy = text;
        std::free(text);
        return copy;
    }
    }
    return "<shape>";
}

struct Answer
{
    std::string object, method, text;
};

// Stands in for the back end that would queue answers for a later pass. Entry points call it
// directly, so a test can look at calls and answers as soon as the entry point returns. Only the
// names of the calls are kept, not their arguments.
class CapturingBackend : public PluginBackend
{
public:
    void EntryPointCalled(const char* name, const std::vector<std::string>&) override { calls.push_back(name); }
    void Answer(const std::string& object, const std::string& method, const std::string& text) override
    {
        answers.push_back({object, method, text});
    }
    std::vector<std::string> calls;
    // The leading :: is needed because the member function Answer hides the struct of that name
    // inside this class.
    std::vector<::Answer> answers;
};

// The log callback is a plain function pointer and carries no state, so the lines go to a global
// that SetUp empties.
std::vector<std::string> s_Logged;
void RecordLog(const char* message, const char*, int)
{
    // A null message is stored as an empty line, since building a std::string from null is
    // undefined.
    s_Logged.push_back(message != nullptr ? message : "");
}

class PluginEntryPoints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPluginStandIns();
        ClearServiceActions();
        s_Logged.clear();
        SetLogCallback(RecordLog, true);
    }
    void TearDown() override
    {
        SetLogCallback(nullptr, true);
        // The tests install a CapturingBackend that is a local of the test body and already
        // destroyed by now, so the pointer has to be dropped before anything else reaches for the
        // back end.
        SetPluginBackend(nullptr);
        ResetPluginStandIns();
        ClearServiceActions();
        // Delivering empties the queue of messages that a test left there, such as the two from
        // the alert test.
        GetSendMessageQueue().Deliver();
    }
};

TEST_F(PluginEntryPoints, EveryPluginEntryResolvesByNameAndGivesTheTablesNeutralAnswer)
{
    // The table covers the plug-in groups of the entry-point table that still
    // answer through stand-ins: every group but the cross-promotion module.
    std::set<std::string> plugins;
    const NativeEntryPoint* table = GetNativeEntryPoints();
    // The first comparison relies on the order of the group values: those up to
    // kEntryGroupArcadeController are plug-in groups, and the cross-promotion group lies among
    // them and is taken out by name.
    for (size_t i = 0; i < kNativeEntryPointCount; ++i)
        if (table[i].group <= kEntryGroupArcadeController && table[i].group != kEntryGroupCrossPromotion)
            plugins.insert(table[i].name);
    std::set<std::string> rows;
    for (const Row& row : kRows)
        rows.insert(row.name);
    // The fixed count guards against a change to both lists at once, and the set comparison finds
    // a name present in only one of them. A new plug-in entry needs a row in kRows and a new
    // number here.
    ASSERT_EQ(plugins.size(), 105u);
    EXPECT_EQ(rows, plugins);

    CapturingBackend backend;
    SetPluginBackend(&backend);
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        // RTLD_DEFAULT searches the symbols visible to the dynamic linker, so an entry that is
        // linked in but not exported by the program comes back null. The ASSERT then ends the
        // whole test before the call is made.
        void* function = dlsym(RTLD_DEFAULT, row.name);
        ASSERT_NE(function, nullptr);
        // Emptied for each row, so that the sizes checked below count this call alone.
        backend.calls.clear();
        backend.answers.clear();
        EXPECT_EQ(CallNeutrally(function, row.shape), row.result);
        EXPECT_EQ(backend.calls, std::vector<std::string>{row.name}) << "the call reaches the back end once";
        if (row.listener == nullptr)
        {
            EXPECT_TRUE(backend.answers.empty());
            continue;
        }
        // Has to be an ASSERT, because the next lines index the first element. The answer is there
        // as soon as the call returns; this holds for _alertShowTextInput too, which answers at
        // once with an empty text while the other alerts wait for a button.
        ASSERT_EQ(backend.answers.size(), 1u);
        EXPECT_EQ(backend.answers[0].object, row.listener);
        EXPECT_EQ(backend.answers[0].method, row.method);
        EXPECT_EQ(backend.answers[0].text, row.text);
    }
    EXPECT_EQ(GetPendingServiceActionCount(), 0) << "answers went to the installed back end only";
}

TEST_F(PluginEntryPoints, AnswersReachTheMessageQueueOnALaterRunLoopPassAndEachEntryLogsOnce)
{
    // Taken as a baseline, so messages already in the queue do not disturb the counts below.
    const size_t pending = GetSendMessageQueue().GetPendingCount();
    _alertShowMessage("Title", "Body", "OK");
    _alertShowMessage("Title", "Body", "OK");
    EXPECT_EQ(GetPendingServiceActionCount(), 0) << "no answer before a button is tapped";
    // No back end is installed here, so answers take the default path. Alerts show one at a time:
    // the first answer closes the first alert and brings up the second, which is why the same call
    // works twice. Each tap leaves one service action, and only RunDueServiceActions turns the two
    // into queued messages.
    ASSERT_TRUE(AnswerPlatformAlert(0));
    ASSERT_TRUE(AnswerPlatformAlert(0)) << "the second alert came up when the first went";
    EXPECT_EQ(GetSendMessageQueue().GetPendingCount(), pending) << "nothing is queued inside the tap";
    EXPECT_EQ(GetPendingServiceActionCount(), 2);
    EXPECT_EQ(RunDueServiceActions(), 2);
    EXPECT_EQ(GetSendMessageQueue().GetPendingCount(), pending + 2);
    EXPECT_EQ(GetPluginCallCount("_alertShowMessage"), 2);
    int lines = 0;
    for (const std::string& line : s_Logged)
        lines += line.find("_alertShowMessage") != std::string::npos ? 1 : 0;
    // Two calls were counted above but one line names the entry, so only an entry's first call is
    // logged.
    EXPECT_EQ(lines, 1);
}

TEST_F(PluginEntryPoints, ListenersAndKeptValues)
{
    CapturingBackend backend;
    SetPluginBackend(&backend);
    // The alerts and the activity sheet share this listener. The rating prompt, the music library
    // and the ads each take their own from an initialiser, the prompt and the ads as the second
    // argument.
    _alertSetCallbackObject("Menu");
    _alertShowConfirm("", "", "", "");
    AnswerPlatformAlert(1);
    _alertSetCallbackObject("");
    // The sheet is answered through AnswerPlatformAlert like an alert. It is opened after the
    // empty name was passed, so its answer shows whether "Menu" was kept.
    _activityShareText("x");
    AnswerPlatformAlert(0);
    _ratePromptInitialize("app", "Rater");
    _ratePromptShowNow();
    AnswerPlatformAlert(0);
    _musicLibraryInitialize("Jukebox");
    _musicLibraryShowPicker();
    _adsInitialize("app", "Banner");
    _adsFetchInterstitial();
    // One answer from each of the confirm alert, the sheet, the rating prompt, the music picker
    // and the ad fetch, in that order; the indexes below depend on it.
    ASSERT_EQ(backend.answers.size(), 5u);
    EXPECT_EQ(backend.answers[0].object, "Menu");
    EXPECT_EQ(backend.answers[1].object, "Menu") << "an empty name keeps the listener";
    EXPECT_EQ(backend.answers[2].object, "Rater");
    EXPECT_EQ(backend.answers[3].object, "Jukebox");
    EXPECT_EQ(backend.answers[4].object, "Banner");

    EXPECT_EQ(_musicLibraryGetVolume(), 1.0f) << "full volume until set";
    _musicLibrarySetVolume(0.25f);
    EXPECT_EQ(_musicLibraryGetVolume(), 0.25f);
    // Volumes are clamped to the range 0 to 1 when set, so 7 reads back as 1 and -1 as 0. The
    // value 0.25 has an exact float form, which lets the check above compare for equality.
    _musicLibrarySetVolume(7.0f);
    EXPECT_EQ(_musicLibraryGetVolume(), 1.0f);
    _musicLibrarySetVolume(-1.0f);
    EXPECT_EQ(_musicLibraryGetVolume(), 0.0f);
    EXPECT_EQ(_arcadeControllerIsActive(), 0);
    _arcadeControllerSetActive(1);
    EXPECT_EQ(_arcadeControllerIsActive(), 1);
    _arcadeControllerSetActive(0);
    EXPECT_EQ(_arcadeControllerIsActive(), 0);
}
} // namespace
