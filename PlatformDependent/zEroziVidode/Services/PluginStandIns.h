// Stand-ins for the published plug-ins that scripts call by name through
// platform invoke: the rating prompt, native alerts and the activity view,
// analytics with ads, the game-service plug-in, the device music library and
// the arcade controller.
//
// No such plug-in exists on this platform. The alerts, the activity view and
// the rating prompt are shown as the platform's alerts (PlatformAlerts.h)
// and answered when the player taps a button; every other entry point
// answers the neutral value of its result: 0 for flags and counts, 0.0 for times, an
// empty text for texts (allocated with malloc, as the runtime frees what it
// is given), nothing for the rest. Setters whose value a getter reads back
// (the music volume, the arcade controller's switch) keep it locally. The
// first call of each entry point is logged once.
//
// Entry points whose plug-in would answer later (an alert's button, the
// rating prompt's choice, a game-service request) hand an answer
// (game object, method, text) to the back end. The default back end queues
// it on the native-to-script message queue from the run loop's service
// actions, so the script receives it on a later frame, never inside the call.
//
// Two settings of the default back end, for tests: files the program names
// (its DUZAD_PLUGIN_RECORD and DUZAD_PLUGIN_ANSWERS) through
// SetPluginTestFiles, read by ReadPluginTestSettings (the scripts' device
// calls read them when they are registered, at start-up):
//   record file    one JSON line appended per entry-point call,
//                  {"name": ..., "arguments": [...]}, the arguments as the
//                  back end receives them
//   answers file   one JSON object of listener method names to answer texts,
//                  e.g. {"OnAlertConfirm": "1"}; those answers replace the
//                  default ones, and an alert (or rating prompt, activity
//                  sheet) whose answer method is named is not shown but
//                  answered at once; the music library's two is-playing
//                  queries answer 1 when it names them ("_musicLibraryIsPlaying",
//                  "_musicLibraryIsOtherAudioPlaying") with "1"
// A file that cannot be read or parsed is reported and leaves the defaults.
//
// Boolean arguments and results are 32-bit integers, the platform-invoke
// default for a managed bool. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PluginBackend
{
public:
    virtual ~PluginBackend() = default;
    // Every call of an entry point, with its arguments as text.
    virtual void EntryPointCalled(const char* name, const std::vector<std::string>& arguments) = 0;
    // A later answer for the scripts: the method of the named game object
    // receives the text.
    virtual void Answer(const std::string& object, const std::string& method, const std::string& text) = 0;
};

// The back end in use; null restores the default, which counts the calls
// and answers through the message queue.
void SetPluginBackend(PluginBackend* backend);
PluginBackend& GetPluginBackend();
// How often the default back end saw an entry point called.
int GetPluginCallCount(const char* name);

// The game objects that receive the answers of each plug-in until a script
// names its own (through the plug-in's initialise or callback-object call).
extern const char kRatePromptListener[];
extern const char kAlertsListener[];
extern const char kAdsListener[];
extern const char kGameServiceListener[];
extern const char kMusicLibraryListener[];

// Forgets the local state, the calls seen, the once-only log lines and the
// listeners' names; the test settings stay.
void ResetPluginStandIns();

// Names the record and the answers file (empty: no record, the default
// answers); ReadPluginTestSettings takes them up.
void SetPluginTestFiles(const std::string& recordPath, const std::string& answersPath);
// Reads the files SetPluginTestFiles named again.
void ReadPluginTestSettings();

// The alerts plug-in's one-button message for native modules: shown like a
// script's (and recorded as its call), but nobody is answered and the
// scripts' dismissal leaves it.
void ShowNativeAlertMessage(const char* title, const char* message, const char* button);

#define DUZAD_PLUGIN extern "C" __attribute__((visibility("default"), used))

// rating prompt
DUZAD_PLUGIN void _ratePromptInitialize(const char* appID, const char* listener);
DUZAD_PLUGIN void _ratePromptLogUse();
DUZAD_PLUGIN int32_t _ratePromptShowIfDue();
DUZAD_PLUGIN void _ratePromptShowNow();
// native alerts and activity view
DUZAD_PLUGIN void _alertShowMessage(const char* title, const char* message, const char* button);
DUZAD_PLUGIN void _alertShowConfirm(const char* title, const char* message, const char* yes, const char* no);
DUZAD_PLUGIN void _alertShowTextInput(const char* title, const char* message, const char* placeholder);
DUZAD_PLUGIN void _alertDismiss();
DUZAD_PLUGIN int32_t _alertIsShowing();
DUZAD_PLUGIN void _alertSetCallbackObject(const char* listener);
DUZAD_PLUGIN void _activityShareText(const char* text);
DUZAD_PLUGIN void _activityShareURL(const char* url, const char* text);
DUZAD_PLUGIN void _activityShareImage(const char* path, const char* text);
DUZAD_PLUGIN int32_t _activityIsAvailable();
DUZAD_PLUGIN void _spinnerShow(const char* text);
DUZAD_PLUGIN void _spinnerHide();
DUZAD_PLUGIN void _toastShow(const char* text, float seconds);
// analytics and ads
DUZAD_PLUGIN void _analyticsStartSession(const char* key);
DUZAD_PLUGIN void _analyticsEndSession();
DUZAD_PLUGIN void _analyticsLogEvent(const char* name);
DUZAD_PLUGIN void _analyticsLogEventWithParameters(const char* name, const char* parameters);
DUZAD_PLUGIN void _analyticsLogTimedEvent(const char* name);
DUZAD_PLUGIN void _analyticsEndTimedEvent(const char* name);
DUZAD_PLUGIN void _analyticsLogPageView();
DUZAD_PLUGIN void _analyticsLogError(const char* name, const char* message);
DUZAD_PLUGIN void _analyticsSetUserID(const char* id);
DUZAD_PLUGIN void _analyticsSetAge(int32_t age);
DUZAD_PLUGIN void _analyticsSetGender(const char* gender);
DUZAD_PLUGIN void _analyticsSetLocation(float latitude, float longitude);
DUZAD_PLUGIN void _analyticsSetSessionReports(int32_t enabled);
DUZAD_PLUGIN void _adsInitialize(const char* appID, const char* listener);
DUZAD_PLUGIN void _adsFetchInterstitial();
DUZAD_PLUGIN void _adsShowInterstitial();
DUZAD_PLUGIN int32_t _adsIsInterstitialReady();
DUZAD_PLUGIN void _adsShowBanner(int32_t position);
DUZAD_PLUGIN void _adsHideBanner();
// game service
DUZAD_PLUGIN void _gameServiceAuthenticateLocalPlayer();
DUZAD_PLUGIN int32_t _gameServiceIsPlayerAuthenticated();
DUZAD_PLUGIN char* _gameServicePlayerAlias();
DUZAD_PLUGIN char* _gameServicePlayerIdentifier();
DUZAD_PLUGIN int32_t _gameServiceIsAvailable();
DUZAD_PLUGIN void _gameServiceReportScore(const char* category, int32_t score);
DUZAD_PLUGIN void _gameServiceShowLeaderboards();
DUZAD_PLUGIN void _gameServiceShowLeaderboard(const char* category);
DUZAD_PLUGIN void _gameServiceLoadScores(const char* category, int32_t range);
DUZAD_PLUGIN void _gameServiceLoadLeaderboardTitles();
DUZAD_PLUGIN void _gameServiceSetDefaultLeaderboard(const char* category);
DUZAD_PLUGIN void _gameServiceLoadDefaultLeaderboard();
DUZAD_PLUGIN void _gameServiceReportAchievement(const char* identifier, float percent);
DUZAD_PLUGIN void _gameServiceShowAchievements();
DUZAD_PLUGIN void _gameServiceLoadAchievements();
DUZAD_PLUGIN void _gameServiceLoadAchievementDescriptions();
DUZAD_PLUGIN void _gameServiceResetAchievements();
DUZAD_PLUGIN void _gameServiceShowCompletionBanner(int32_t show);
DUZAD_PLUGIN void _gameServiceLoadFriends();
DUZAD_PLUGIN void _gameServiceLoadPlayerData(const char* playerIDs);
DUZAD_PLUGIN void _gameServiceLoadPlayerPhoto(const char* playerID, int32_t size);
DUZAD_PLUGIN int32_t _gameServiceIsUnderage();
DUZAD_PLUGIN void _gameServiceShowMatchmaker(int32_t minPlayers, int32_t maxPlayers);
DUZAD_PLUGIN void _gameServiceFindMatch(int32_t minPlayers, int32_t maxPlayers);
DUZAD_PLUGIN void _gameServiceFindMatchProgrammatically(int32_t minPlayers, int32_t maxPlayers);
DUZAD_PLUGIN void _gameServiceCancelMatchmaking();
DUZAD_PLUGIN void _gameServiceAddPlayersToMatch(int32_t minPlayers, int32_t maxPlayers);
DUZAD_PLUGIN void _gameServiceDisconnectFromMatch();
DUZAD_PLUGIN void _gameServiceSendDataToAllPlayers(const char* data, int32_t reliable);
DUZAD_PLUGIN void _gameServiceSendDataToPlayers(const char* playerIDs, const char* data);
DUZAD_PLUGIN char* _gameServiceMatchPlayerIDs();
DUZAD_PLUGIN int32_t _gameServiceExpectedPlayerCount();
DUZAD_PLUGIN void _gameServiceChooseBestHost();
DUZAD_PLUGIN void _gameServiceShowFriendRequest(const char* message);
DUZAD_PLUGIN void _gameServiceInvitePlayers(const char* playerIDs);
DUZAD_PLUGIN void _gameServiceAcceptInvite();
DUZAD_PLUGIN void _gameServiceDeclineInvite();
DUZAD_PLUGIN void _gameServiceQueryActivity();
DUZAD_PLUGIN void _gameServiceQueryPlayerGroupActivity(int32_t group);
DUZAD_PLUGIN void _gameServiceEnableVoiceChat(int32_t enabled);
DUZAD_PLUGIN void _gameServiceStartVoiceChat(const char* channel);
DUZAD_PLUGIN void _gameServiceStopVoiceChat(const char* channel);
DUZAD_PLUGIN void _gameServiceSetVoiceChatActive(const char* channel, int32_t active);
DUZAD_PLUGIN void _gameServiceSetVoiceChatVolume(const char* channel, float volume);
DUZAD_PLUGIN void _gameServiceSetPlayerMuted(const char* playerID, int32_t muted);
DUZAD_PLUGIN int32_t _gameServiceIsVoiceChatAvailable();
DUZAD_PLUGIN char* _gameServiceVoiceChatName();
// music library
DUZAD_PLUGIN void _musicLibraryInitialize(const char* listener);
DUZAD_PLUGIN void _musicLibraryShowPicker();
DUZAD_PLUGIN void _musicLibraryPlay();
DUZAD_PLUGIN void _musicLibraryPause();
DUZAD_PLUGIN void _musicLibraryStop();
DUZAD_PLUGIN void _musicLibraryNext();
DUZAD_PLUGIN void _musicLibraryPrevious();
DUZAD_PLUGIN int32_t _musicLibraryIsPlaying();
DUZAD_PLUGIN void _musicLibrarySetVolume(float volume);
DUZAD_PLUGIN float _musicLibraryGetVolume();
// The device player's modes: shuffle 0 off; repeat 3 everything picked.
DUZAD_PLUGIN void _musicLibrarySetShuffle(int32_t shuffleMode);
DUZAD_PLUGIN void _musicLibrarySetRepeat(int32_t repeatMode);
DUZAD_PLUGIN char* _musicLibraryNowPlayingTitle();
DUZAD_PLUGIN char* _musicLibraryNowPlayingArtist();
DUZAD_PLUGIN char* _musicLibraryNowPlayingAlbum();
DUZAD_PLUGIN float _musicLibraryPlaybackTime();
DUZAD_PLUGIN float _musicLibraryDuration();
// 0 chooses the device's own music player for the picker and playback, any
// other value the application's private player.
DUZAD_PLUGIN void _musicLibraryUseApplicationPlayer(int32_t useApplicationPlayer);
DUZAD_PLUGIN void _musicLibraryShareAudio(int32_t share);
// Whether the device's own music player (audio of another application)
// plays; _musicLibraryIsPlaying answers for the plug-in's own player.
DUZAD_PLUGIN int32_t _musicLibraryIsOtherAudioPlaying();
// arcade controller
DUZAD_PLUGIN void _arcadeControllerSetActive(int32_t active);
DUZAD_PLUGIN int32_t _arcadeControllerIsActive();

#undef DUZAD_PLUGIN
