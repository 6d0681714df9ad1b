/*
 * Gives the plug-in entry points neutral answers without any real plug-in behind them. Each entry
 * point reports itself through Called, which logs its first use and tells the current back end; a
 * result comes back as the return value or through Answer as a message to a listener. The default
 * back end counts calls, can append them to a record file, and can replace an answer with a
 * scripted text. SetPluginTestFiles takes effect at the next ReadPluginTestSettings. Entry points
 * that show an alert answer when a button is tapped, unless their answer is scripted.
 */
#include "PlatformDependent/zEroziVidode/Services/PluginStandIns.h"

#include "PlatformDependent/zEroziVidode/SendMessageQueue.h"
#include "PlatformDependent/zEroziVidode/Services/PlatformAlerts.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "Runtime/Utilities/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

// Listener names in force until an initializing call or _alertSetCallbackObject gives another; the
// game service's name has no such call and stays fixed.
const char kRatePromptListener[] = "RatePromptListener";
const char kAlertsListener[] = "NativeAlertsListener";
const char kAdsListener[] = "AdsListener";
const char kGameServiceListener[] = "GameServiceListener";
const char kMusicLibraryListener[] = "MusicLibraryListener";

namespace
{
// The tests' settings of the default back end (see the header).
struct TestSettings
{
    // Empty turns recording off.
    std::string recordPath;
    // Keyed by listener method for messages and by entry point name for the queries that go
    // through ScriptedFlag.
    std::map<std::string, std::string> answers;
};

TestSettings s_TestSettings;

// The files the program names (SetPluginTestFiles); empty for none.
std::string& RecordFile()
{
    // A static inside the function exists from its first use, so a path can be set before this
    // file's other globals are constructed.
    static std::string path;
    return path;
}

std::string& AnswersFile()
{
    static std::string path;
    return path;
}

// Writes one line for each call, for example {"arguments":["3"],"name":"_adsShowBanner"}. The file
// is opened in append mode and closed again each time, so earlier lines are kept.
void AppendRecord(const std::string& path, const char* name, const std::vector<std::string>& arguments)
{
    nlohmann::json line = {{"name", name}, {"arguments", arguments}};
    std::ofstream file(path, std::ios::app | std::ios::binary);
    // Line breaks inside a text are escaped, so a call stays on one line. The replace handler
    // matters because dump otherwise throws on invalid UTF-8, and the arguments come from callers
    // unchecked.
    file << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!file)
    {
        // One warning for the whole run; without the flag a bad path would log at every recorded
        // call.
        static bool reported = false;
        if (!reported)
            WarningString(("DUZAD_PLUGIN_RECORD: cannot append to '" + path + "'").c_str());
        reported = true;
    }
}

// What the default back end keeps: how often each entry point was called.
class CountingPluginBackend : public PluginBackend
{
public:
    void EntryPointCalled(const char* name, const std::vector<std::string>& arguments) override
    {
        ++m_Counts[name];
        if (!s_TestSettings.recordPath.empty())
            AppendRecord(s_TestSettings.recordPath, name, arguments);
    }

    // Queued from the run loop, so the message goes out in the next frame's
    // delivery and never while the calling script still runs.
    void Answer(const std::string& object, const std::string& method, const std::string& text) override
    {
        // Looked up when the answer is given, by method alone: the receiving object plays no part,
        // and settings read later do not change an answer already scheduled.
        auto scripted = s_TestSettings.answers.find(method);
        const std::string answer = scripted != s_TestSettings.answers.end() ? scripted->second : text;
        // Captured by value, since the action runs after the caller's strings may be gone.
        ScheduleServiceAction(0.0, [object, method, answer]() {
            QueueScriptMessage(object.c_str(), method.c_str(), answer.c_str());
        });
    }

    int Count(const char* name) const
    {
        // Uses find because the method is const and asking about a name must not create an entry
        // for it.
        auto found = m_Counts.find(name);
        return found != m_Counts.end() ? found->second : 0;
    }
    void Clear() { m_Counts.clear(); }

private:
    std::map<std::string, int> m_Counts;
};

// What the scripts can change, kept together so that ResetPluginStandIns restores it by assigning
// a fresh value.
struct LocalState
{
    std::string ratePromptListener = kRatePromptListener;
    std::string alertsListener = kAlertsListener;
    std::string adsListener = kAdsListener;
    std::string musicLibraryListener = kMusicLibraryListener;
    float musicVolume = 1.0f;
    bool arcadeControllerActive = false;
};

CountingPluginBackend s_DefaultBackend;
// Null selects s_DefaultBackend.
PluginBackend* s_Backend = nullptr;
LocalState s_State;
std::set<std::string> s_Logged;

std::string Text(const char* value)
{
    // Null and empty become the same text, so the record cannot tell them apart.
    return value != nullptr ? value : "";
}
std::string Text(int32_t value)
{
    return std::to_string(value);
}
std::string Text(float value)
{
    char buffer[32];
    // Up to six significant digits without trailing zeros: 1.0 gives "1", 0.25 gives "0.25".
    std::snprintf(buffer, sizeof(buffer), "%g", double(value));
    return buffer;
}

// The entry points whose call shows one of the platform's alerts.
bool ShowsAlert(const std::string& name)
{
    // Affects the wording of the log line, not the behaviour. The rfind call is a prefix test that
    // covers the text, URL and image variants.
    return name == "_ratePromptShowNow" || name == "_alertShowMessage" || name == "_alertShowConfirm" ||
           name.rfind("_activityShare", 0) == 0;
}

void Called(const char* name, const std::vector<std::string>& arguments = {})
{
    // The insertion succeeds for a name's first call, so the log gets one line per entry point
    // until the next reset, while the back end below hears of every call.
    if (s_Logged.insert(name).second)
    {
        std::string line = name;
        line += ShowsAlert(name) ? ": no such plug-in in this build; the stand-in shows its alert"
                                 : ": no such plug-in in this build; the call gets its neutral answer";
        LogString(line.c_str());
    }
    GetPluginBackend().EntryPointCalled(name, arguments);
}

void Answer(const std::string& listener, const char* method, const char* text)
{
    // The swap for a scripted text happens in the default back end, so a back end set in its place
    // receives the neutral text.
    GetPluginBackend().Answer(listener, method, text);
}

// Whether the tests' answers file names the listener method: its answer
// then goes out at once, without waiting for a tap.
bool AnswerIsScripted(const char* method)
{
    return s_TestSettings.answers.count(method) != 0;
}

// The flag a query answers: "1" when the tests' answers file gives that
// text under the entry point's own name, else the neutral 0.
int32_t ScriptedFlag(const char* entryPoint)
{
    auto scripted = s_TestSettings.answers.find(entryPoint);
    // The comparison is exact: "true" or "01" also gives 0.
    return scripted != s_TestSettings.answers.end() && scripted->second == "1" ? 1 : 0;
}

// Shows an alert whose tapped button is answered to the listener: the
// answer text of a button index is answers[index].
void ShowAnsweredAlert(const PlatformAlert& alert, PlatformAlertOwner owner, const std::string& listener,
                       const char* method, std::vector<std::string> answers)
{
    // The completion runs at some later tap, so it holds its own copies of the method, the
    // listener and the answers. A listener changed meanwhile does not redirect an alert that is
    // already up or waiting, and a dismissed alert sends nothing because its completion never
    // runs.
    const std::string answerMethod = method;
    ShowPlatformAlert(
        alert,
        [listener, answerMethod, answers](int button) {
            // A button without a matching text sends no message. The two lists must keep the same
            // order.
            if (button >= 0 && button < int(answers.size()))
                Answer(listener, answerMethod.c_str(), answers[button].c_str());
        },
        owner);
}

// A non-empty name replaces the listener.
void Listen(std::string& listener, const char* name)
{
    if (name != nullptr && *name != '\0')
        listener = name;
}

// The runtime frees the text it is given, so it comes from malloc.
char* EmptyText()
{
    char* text = static_cast<char*>(std::malloc(1));
    if (text != nullptr)
        text[0] = '\0';
    // Null when the allocation fails. Each call returns its own block, which the caller must free.
    return text;
}
} // namespace

void SetPluginBackend(PluginBackend* backend)
{
    // The pointer is stored, not owned: the object must outlive its use, and passing null returns
    // to the default back end.
    s_Backend = backend;
}

PluginBackend& GetPluginBackend()
{
    return s_Backend != nullptr ? *s_Backend : s_DefaultBackend;
}

int GetPluginCallCount(const char* name)
{
    // Counts from the default back end alone; calls made while another one is set are not
    // included.
    return s_DefaultBackend.Count(name);
}

// Only stores the paths. Recording and answers keep their old settings until
// ReadPluginTestSettings copies and loads them.
void SetPluginTestFiles(const std::string& recordPath, const std::string& answersPath)
{
    RecordFile() = recordPath;
    AnswersFile() = answersPath;
}

// Shares its name in the record and counts with the script entry point, but differs in effect: it
// has no completion, so no listener hears of the tap, and being native it is neither dismissed by
// _alertDismiss nor reported by _alertIsShowing.
void ShowNativeAlertMessage(const char* title, const char* message, const char* button)
{
    Called("_alertShowMessage", {Text(title), Text(message), Text(button)});
    ShowPlatformAlert({Text(title), Text(message), {Text(button)}}, nullptr, kAlertOwnerNative);
}

void ReadPluginTestSettings()
{
    // Starts from empty settings, so answers from an earlier file cannot survive a missing or
    // broken one. The record path is set before the early returns, so recording works without an
    // answers file.
    s_TestSettings = TestSettings();
    s_TestSettings.recordPath = RecordFile();
    const std::string& answersPath = AnswersFile();
    if (answersPath.empty())
        return;
    std::ifstream file(answersPath, std::ios::binary);
    // With exceptions turned off, malformed text yields a discarded value, which the next test
    // catches together with a file that did not open.
    const nlohmann::json answers = nlohmann::json::parse(file, nullptr, false);
    if (!file.is_open() || answers.is_discarded() || !answers.is_object())
    {
        ErrorString((std::string("DUZAD_PLUGIN_ANSWERS: '") + answersPath +
                     "' is not one JSON object; the plug-ins give their default answers")
                        .c_str());
        return;
    }
    for (auto entry = answers.begin(); entry != answers.end(); ++entry)
    {
        // Given {"OnAlertConfirm": "1", "OnScoreReported": 1}, the first entry is kept and the
        // second is skipped with a warning, because a number is not a text.
        if (entry.value().is_string())
            s_TestSettings.answers[entry.key()] = entry.value().get<std::string>();
        else
            WarningString(("DUZAD_PLUGIN_ANSWERS: the answer of " + entry.key() + " is not a text; ignored").c_str());
    }
}

// Clears the alerts, listeners, volume, counts and log memory. The chosen back end, the file paths
// and the loaded test settings stay, and answers already scheduled are not recalled.
void ResetPluginStandIns()
{
    ResetPlatformAlerts();
    s_State = LocalState();
    s_DefaultBackend.Clear();
    s_Logged.clear();
}

// rating prompt ------------------------------------------------------------

void _ratePromptInitialize(const char* appID, const char* listener)
{
    // __func__ makes the function's own name the key for the log, the record and the counts, so
    // renaming an entry point also changes what ShowsAlert and an answers file must match.
    Called(__func__, {Text(appID), Text(listener)});
    Listen(s_State.ratePromptListener, listener);
}
void _ratePromptLogUse()
{
    Called(__func__);
}
// Never due: no use counts toward a prompt here.
int32_t _ratePromptShowIfDue()
{
    Called(__func__);
    return 0;
}
// The prompt's texts are this build's own.
void _ratePromptShowNow()
{
    Called(__func__);
    if (AnswerIsScripted("OnRatePromptAnswer"))
    {
        // The default back end finds the scripted text for this method and sends that in place of
        // "later".
        Answer(s_State.ratePromptListener, "OnRatePromptAnswer", "later");
        return;
    }
    // Owned by the native side, so _alertDismiss leaves the prompt up. Answers pair with buttons
    // by position: the second button, index 1, sends "later".
    ShowAnsweredAlert({"Enjoying the Arcade?",
                       "If you enjoy playing, would you mind taking a moment to rate it?",
                       {"Rate It Now", "Remind Me Later", "No, Thanks"}},
                      kAlertOwnerNative, s_State.ratePromptListener, "OnRatePromptAnswer", {"rate", "later", "never"});
}

// native alerts and activity view ------------------------------------------

// The alerts wait for a tap on one of their buttons: a message answers the
// button's index, a confirmation "1" for yes and "0" for no. Unless the
// tests' answers file names the answer: it goes out at once.
void _alertShowMessage(const char* title, const char* message, const char* button)
{
    Called(__func__, {Text(title), Text(message), Text(button)});
    if (AnswerIsScripted("OnAlertButton"))
    {
        // The "0" gives way to the scripted text in the default back end.
        Answer(s_State.alertsListener, "OnAlertButton", "0");
        return;
    }
    ShowAnsweredAlert({Text(title), Text(message), {Text(button)}}, kAlertOwnerScripts, s_State.alertsListener,
                      "OnAlertButton", {"0"});
}
// Shown as [no, yes]: the confirming button on the right.
void _alertShowConfirm(const char* title, const char* message, const char* yes, const char* no)
{
    Called(__func__, {Text(title), Text(message), Text(yes), Text(no)});
    if (AnswerIsScripted("OnAlertConfirm"))
    {
        Answer(s_State.alertsListener, "OnAlertConfirm", "0");
        return;
    }
    // The answers follow the button order: yes is button 1 and sends "1". Reordering the buttons
    // means reordering the answers too.
    ShowAnsweredAlert({Text(title), Text(message), {Text(no), Text(yes)}}, kAlertOwnerScripts, s_State.alertsListener,
                      "OnAlertConfirm", {"0", "1"});
}
// No script asks for a text, so there is no text field: answered at once
// with an empty text.
void _alertShowTextInput(const char* title, const char* message, const char* placeholder)
{
    Called(__func__, {Text(title), Text(message), Text(placeholder)});
    // Passes through the back end, so an answers file can still supply a text under
    // "OnAlertTextInput".
    Answer(s_State.alertsListener, "OnAlertTextInput", "");
}
// The scripts' alerts go unanswered.
void _alertDismiss()
{
    Called(__func__);
    DismissPlatformAlerts(kAlertOwnerScripts);
}
int32_t _alertIsShowing()
{
    Called(__func__);
    // Looks at the front alert alone: a script's alert that waits behind a native one gives 0.
    return IsPlatformAlertShowing(kAlertOwnerScripts) ? 1 : 0;
}
void _alertSetCallbackObject(const char* listener)
{
    Called(__func__, {Text(listener)});
    // Affects alerts shown from now on; those already queued keep the listener they were shown
    // with.
    Listen(s_State.alertsListener, listener);
}

namespace
{
// The activity view: a sheet of the ways to share and Cancel. Nothing is
// shared anywhere; a choice answers "1" (finished), Cancel "0".
void ShowActivitySheet(const std::string& text)
{
    if (AnswerIsScripted("OnActivityFinished"))
    {
        Answer(s_State.alertsListener, "OnActivityFinished", "0");
        return;
    }
    // The empty title takes no lines, so the sheet shows the text alone. Being owned by the
    // scripts, it goes with _alertDismiss and counts for _alertIsShowing.
    ShowAnsweredAlert({"", text, {"Copy", "Mail", "Message", "Cancel"}}, kAlertOwnerScripts, s_State.alertsListener,
                      "OnActivityFinished", {"1", "1", "1", "0"});
}
} // namespace

void _activityShareText(const char* text)
{
    Called(__func__, {Text(text)});
    ShowActivitySheet(Text(text));
}
void _activityShareURL(const char* url, const char* text)
{
    Called(__func__, {Text(url), Text(text)});
    // Without a text the URL stands alone, which avoids a leading space.
    ShowActivitySheet(Text(text).empty() ? Text(url) : Text(text) + " " + Text(url));
}
void _activityShareImage(const char* path, const char* text)
{
    Called(__func__, {Text(path), Text(text)});
    // The path goes to the back end but is not opened or shown.
    ShowActivitySheet(Text(text));
}
int32_t _activityIsAvailable()
{
    Called(__func__);
    return 0;
}
void _spinnerShow(const char* text)
{
    Called(__func__, {Text(text)});
}
void _spinnerHide()
{
    Called(__func__);
}
void _toastShow(const char* text, float seconds)
{
    Called(__func__, {Text(text), Text(seconds)});
}

// analytics and ads --------------------------------------------------------

void _analyticsStartSession(const char* key)
{
    // The key is a credential: it is not kept in the record.
    Called(__func__, {key != nullptr && *key != '\0' ? "<key>" : ""});
}
void _analyticsEndSession()
{
    Called(__func__);
}
void _analyticsLogEvent(const char* name)
{
    Called(__func__, {Text(name)});
}
void _analyticsLogEventWithParameters(const char* name, const char* parameters)
{
    Called(__func__, {Text(name), Text(parameters)});
}
void _analyticsLogTimedEvent(const char* name)
{
    Called(__func__, {Text(name)});
}
void _analyticsEndTimedEvent(const char* name)
{
    Called(__func__, {Text(name)});
}
void _analyticsLogPageView()
{
    Called(__func__);
}
void _analyticsLogError(const char* name, const char* message)
{
    Called(__func__, {Text(name), Text(message)});
}
void _analyticsSetUserID(const char* id)
{
    Called(__func__, {Text(id)});
}
void _analyticsSetAge(int32_t age)
{
    Called(__func__, {Text(age)});
}
void _analyticsSetGender(const char* gender)
{
    Called(__func__, {Text(gender)});
}
void _analyticsSetLocation(float latitude, float longitude)
{
    Called(__func__, {Text(latitude), Text(longitude)});
}
void _analyticsSetSessionReports(int32_t enabled)
{
    Called(__func__, {Text(enabled)});
}
void _adsInitialize(const char* appID, const char* listener)
{
    Called(__func__, {Text(appID), Text(listener)});
    Listen(s_State.adsListener, listener);
}
// There are no ads: every fetch fails.
void _adsFetchInterstitial()
{
    Called(__func__);
    // With the default back end the failure arrives after this call has returned, so a script may
    // finish its own bookkeeping first.
    Answer(s_State.adsListener, "OnInterstitialFailed", "no ad available");
}
void _adsShowInterstitial()
{
    // Sends no message: the fetch has already been answered as failed.
    Called(__func__);
}
int32_t _adsIsInterstitialReady()
{
    Called(__func__);
    return 0;
}
void _adsShowBanner(int32_t position)
{
    Called(__func__, {Text(position)});
}
void _adsHideBanner()
{
    Called(__func__);
}

// game service -------------------------------------------------------------
//
// No player signs in: requests fail ("0") or load nothing (""), views are
// dismissed at once, and matches are never found.

namespace
{
void GameServiceAnswer(const char* method, const char* text)
{
    // Goes to the fixed listener name, as no game service entry point takes one.
    Answer(kGameServiceListener, method, text);
}
} // namespace

void _gameServiceAuthenticateLocalPlayer()
{
    Called(__func__);
    // "0" must agree with _gameServiceIsPlayerAuthenticated, which returns 0.
    GameServiceAnswer("OnAuthenticationFinished", "0");
}
int32_t _gameServiceIsPlayerAuthenticated()
{
    Called(__func__);
    return 0;
}
char* _gameServicePlayerAlias()
{
    Called(__func__);
    return EmptyText();
}
char* _gameServicePlayerIdentifier()
{
    Called(__func__);
    return EmptyText();
}
int32_t _gameServiceIsAvailable()
{
    Called(__func__);
    return 0;
}
void _gameServiceReportScore(const char* category, int32_t score)
{
    Called(__func__, {Text(category), Text(score)});
    // The score reaches the back end as an argument and is not kept, so a later load stays empty.
    GameServiceAnswer("OnScoreReported", "0");
}
void _gameServiceShowLeaderboards()
{
    Called(__func__);
    GameServiceAnswer("OnGameServiceViewDismissed", "");
}
void _gameServiceShowLeaderboard(const char* category)
{
    Called(__func__, {Text(category)});
    GameServiceAnswer("OnGameServiceViewDismissed", "");
}
void _gameServiceLoadScores(const char* category, int32_t range)
{
    Called(__func__, {Text(category), Text(range)});
    GameServiceAnswer("OnScoresLoaded", "");
}
void _gameServiceLoadLeaderboardTitles()
{
    Called(__func__);
    GameServiceAnswer("OnLeaderboardTitlesLoaded", "");
}
void _gameServiceSetDefaultLeaderboard(const char* category)
{
    Called(__func__, {Text(category)});
    // The category is not stored either, and loading the default leaderboard answers an empty text
    // whatever was set.
    GameServiceAnswer("OnDefaultLeaderboardSet", "0");
}
void _gameServiceLoadDefaultLeaderboard()
{
    Called(__func__);
    GameServiceAnswer("OnDefaultLeaderboardLoaded", "");
}
void _gameServiceReportAchievement(const char* identifier, float percent)
{
    Called(__func__, {Text(identifier), Text(percent)});
    GameServiceAnswer("OnAchievementReported", "0");
}
void _gameServiceShowAchievements()
{
    Called(__func__);
    GameServiceAnswer("OnGameServiceViewDismissed", "");
}
void _gameServiceLoadAchievements()
{
    Called(__func__);
    GameServiceAnswer("OnAchievementsLoaded", "");
}
void _gameServiceLoadAchievementDescriptions()
{
    Called(__func__);
    GameServiceAnswer("OnAchievementDescriptionsLoaded", "");
}
void _gameServiceResetAchievements()
{
    Called(__func__);
    GameServiceAnswer("OnAchievementsReset", "0");
}
void _gameServiceShowCompletionBanner(int32_t show)
{
    Called(__func__, {Text(show)});
}
void _gameServiceLoadFriends()
{
    Called(__func__);
    GameServiceAnswer("OnFriendsLoaded", "");
}
void _gameServiceLoadPlayerData(const char* playerIDs)
{
    Called(__func__, {Text(playerIDs)});
    GameServiceAnswer("OnPlayerDataLoaded", "");
}
void _gameServiceLoadPlayerPhoto(const char* playerID, int32_t size)
{
    Called(__func__, {Text(playerID), Text(size)});
    GameServiceAnswer("OnPlayerPhotoLoaded", "");
}
int32_t _gameServiceIsUnderage()
{
    Called(__func__);
    return 0;
}
void _gameServiceShowMatchmaker(int32_t minPlayers, int32_t maxPlayers)
{
    Called(__func__, {Text(minPlayers), Text(maxPlayers)});
    // Answers as if the player had closed the view, whereas the find calls below report a failed
    // match.
    GameServiceAnswer("OnMatchmakerCancelled", "");
}
void _gameServiceFindMatch(int32_t minPlayers, int32_t maxPlayers)
{
    Called(__func__, {Text(minPlayers), Text(maxPlayers)});
    GameServiceAnswer("OnMatchFailed", "");
}
void _gameServiceFindMatchProgrammatically(int32_t minPlayers, int32_t maxPlayers)
{
    Called(__func__, {Text(minPlayers), Text(maxPlayers)});
    GameServiceAnswer("OnMatchFailed", "");
}
void _gameServiceCancelMatchmaking()
{
    // Needs no message, because each find request has already been given its failure.
    Called(__func__);
}
void _gameServiceAddPlayersToMatch(int32_t minPlayers, int32_t maxPlayers)
{
    Called(__func__, {Text(minPlayers), Text(maxPlayers)});
    GameServiceAnswer("OnMatchFailed", "");
}
void _gameServiceDisconnectFromMatch()
{
    Called(__func__);
}
void _gameServiceSendDataToAllPlayers(const char* data, int32_t reliable)
{
    // The data is taken as a C string, so the record ends at its first zero byte.
    Called(__func__, {Text(data), Text(reliable)});
}
void _gameServiceSendDataToPlayers(const char* playerIDs, const char* data)
{
    Called(__func__, {Text(playerIDs), Text(data)});
}
char* _gameServiceMatchPlayerIDs()
{
    Called(__func__);
    // An empty list, in line with the expected player count of 0.
    return EmptyText();
}
int32_t _gameServiceExpectedPlayerCount()
{
    Called(__func__);
    return 0;
}
void _gameServiceChooseBestHost()
{
    Called(__func__);
    GameServiceAnswer("OnBestHostChosen", "");
}
void _gameServiceShowFriendRequest(const char* message)
{
    Called(__func__, {Text(message)});
    GameServiceAnswer("OnGameServiceViewDismissed", "");
}
void _gameServiceInvitePlayers(const char* playerIDs)
{
    Called(__func__, {Text(playerIDs)});
}
void _gameServiceAcceptInvite()
{
    Called(__func__);
    // Accepting ends like a search, since there is no match to join.
    GameServiceAnswer("OnMatchFailed", "");
}
void _gameServiceDeclineInvite()
{
    Called(__func__);
}
void _gameServiceQueryActivity()
{
    Called(__func__);
    // The group query below answers through the same method, so the message does not show which of
    // the two was asked.
    GameServiceAnswer("OnActivityLoaded", "0");
}
void _gameServiceQueryPlayerGroupActivity(int32_t group)
{
    Called(__func__, {Text(group)});
    GameServiceAnswer("OnActivityLoaded", "0");
}
void _gameServiceEnableVoiceChat(int32_t enabled)
{
    Called(__func__, {Text(enabled)});
}
void _gameServiceStartVoiceChat(const char* channel)
{
    Called(__func__, {Text(channel)});
}
void _gameServiceStopVoiceChat(const char* channel)
{
    Called(__func__, {Text(channel)});
}
void _gameServiceSetVoiceChatActive(const char* channel, int32_t active)
{
    Called(__func__, {Text(channel), Text(active)});
}
void _gameServiceSetVoiceChatVolume(const char* channel, float volume)
{
    // Passed on as given, neither clamped nor kept, unlike the music library's volume.
    Called(__func__, {Text(channel), Text(volume)});
}
void _gameServiceSetPlayerMuted(const char* playerID, int32_t muted)
{
    Called(__func__, {Text(playerID), Text(muted)});
}
int32_t _gameServiceIsVoiceChatAvailable()
{
    Called(__func__);
    return 0;
}
char* _gameServiceVoiceChatName()
{
    Called(__func__);
    return EmptyText();
}

// music library ------------------------------------------------------------
//
// The library is empty: the picker returns with nothing chosen and nothing
// plays. Nothing is playing unless the tests' answers file says a player
// plays (its "_musicLibraryIsPlaying" for the plug-in's own player,
// "_musicLibraryIsOtherAudioPlaying" for the device's own music player,
// "1" for playing). The volume is kept, within 0 to 1.

void _musicLibraryInitialize(const char* listener)
{
    Called(__func__, {Text(listener)});
    Listen(s_State.musicLibraryListener, listener);
}
void _musicLibraryShowPicker()
{
    Called(__func__);
    Answer(s_State.musicLibraryListener, "OnMusicPickerFinished", "0");
}
void _musicLibraryPlay()
{
    // Playing, pausing and stopping do not change what _musicLibraryIsPlaying returns; that comes
    // from the answers file alone.
    Called(__func__);
}
void _musicLibraryPause()
{
    Called(__func__);
}
void _musicLibraryStop()
{
    Called(__func__);
}
void _musicLibraryNext()
{
    Called(__func__);
}
void _musicLibraryPrevious()
{
    Called(__func__);
}
int32_t _musicLibraryIsPlaying()
{
    Called(__func__);
    return ScriptedFlag(__func__);
}
void _musicLibrarySetVolume(float volume)
{
    // Reported before clamping, so the record shows the requested value: 1.5 is recorded as "1.5"
    // and stored as 1.
    Called(__func__, {Text(volume)});
    // Clamped to 0..1; NaN keeps the old volume.
    if (volume == volume)
        s_State.musicVolume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
}
float _musicLibraryGetVolume()
{
    Called(__func__);
    // 1 until a script sets another volume, and 1 again after a reset.
    return s_State.musicVolume;
}
void _musicLibrarySetShuffle(int32_t shuffleMode)
{
    Called(__func__, {Text(shuffleMode)});
}
void _musicLibrarySetRepeat(int32_t repeatMode)
{
    Called(__func__, {Text(repeatMode)});
}
char* _musicLibraryNowPlayingTitle()
{
    Called(__func__);
    // Empty even when the answers file says that a player is playing.
    return EmptyText();
}
char* _musicLibraryNowPlayingArtist()
{
    Called(__func__);
    return EmptyText();
}
char* _musicLibraryNowPlayingAlbum()
{
    Called(__func__);
    return EmptyText();
}
float _musicLibraryPlaybackTime()
{
    Called(__func__);
    return 0.0f;
}
float _musicLibraryDuration()
{
    Called(__func__);
    return 0.0f;
}
void _musicLibraryUseApplicationPlayer(int32_t useApplicationPlayer)
{
    Called(__func__, {Text(useApplicationPlayer)});
}
void _musicLibraryShareAudio(int32_t share)
{
    Called(__func__, {Text(share)});
}
int32_t _musicLibraryIsOtherAudioPlaying()
{
    Called(__func__);
    return ScriptedFlag(__func__);
}

// arcade controller --------------------------------------------------------

void _arcadeControllerSetActive(int32_t active)
{
    Called(__func__, {Text(active)});
    // Any nonzero value counts as active, so setting 5 reads back as 1. The flag is kept in
    // s_State and returns to inactive on a reset.
    s_State.arcadeControllerActive = active != 0;
}
int32_t _arcadeControllerIsActive()
{
    Called(__func__);
    return s_State.arcadeControllerActive ? 1 : 0;
}
