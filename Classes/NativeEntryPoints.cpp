// The table of native entry points that scripts bind by name, and the
// registrations the process makes before anything else runs.
//
// Scripts declare these functions with [DllImport("__Internal")]; the
// runtime finds them among the executable's exported symbols (the program
// links with -rdynamic), so the table is not handed to the runtime one by
// one: it is the list the build and the tests hold the program to. Entries
// whose native side is not part of this program yet carry no address (see
// NativeEntryPointAvailable).
#include "Classes/NativeEntryPoints.h"

#include "Classes/AppController.h"
#include "PlatformDependent/zEroziVidode/Services/DeviceBindings.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/Mono/MonoBehaviourBindings.h"

#include <cstdlib>

#if DUZAD_SHELL_HAS_T11_TITLES
#include "CruzellEntryPoints.h"
#endif
#if DUZAD_SHELL_HAS_M68000_TITLES
#include "M68000BoardEntryPoints.h"
#endif
#if DUZAD_SHELL_HAS_M6809_TITLES
#include "M6809BoardEntryPoints.h"
#endif
#if DUZAD_SHELL_HAS_TMS34010_TITLES
#include "TmsBoardEntryPoints.h"
#endif
#if DUZAD_SHELL_HAS_Z80_TITLES
#include "MazewickEntryPoints.h"
#include "TileBoardEntryPoints.h"
#endif

#if DUZAD_SHELL_HAS_T11_TITLES
#define T11_TITLE(name) {#name, reinterpret_cast<void*>(&name), kEntryGroupTitleDrivers}
#else
#define T11_TITLE(name) {#name, nullptr, kEntryGroupTitleDrivers}
#endif
#if DUZAD_SHELL_HAS_M68000_TITLES
#define M68000_TITLE(name) {#name, reinterpret_cast<void*>(&name), kEntryGroupTitleDrivers}
#else
#define M68000_TITLE(name) {#name, nullptr, kEntryGroupTitleDrivers}
#endif
#if DUZAD_SHELL_HAS_M6809_TITLES
#define M6809_TITLE(name) {#name, reinterpret_cast<void*>(&name), kEntryGroupTitleDrivers}
#else
#define M6809_TITLE(name) {#name, nullptr, kEntryGroupTitleDrivers}
#endif
#if DUZAD_SHELL_HAS_TMS34010_TITLES
#define TMS34010_TITLE(name) {#name, reinterpret_cast<void*>(&name), kEntryGroupTitleDrivers}
#else
#define TMS34010_TITLE(name) {#name, nullptr, kEntryGroupTitleDrivers}
#endif
#if DUZAD_SHELL_HAS_Z80_TITLES
#define Z80_TITLE(name) {#name, reinterpret_cast<void*>(&name), kEntryGroupTitleDrivers}
#else
#define Z80_TITLE(name) {#name, nullptr, kEntryGroupTitleDrivers}
#endif

namespace
{
bool gDirectCompiledCalls = false;
bool gAheadOfTimeOnly = false;

const NativeEntryPoint kNativeEntryPoints[] = {
    // rating prompt
    {"_ratePromptInitialize", nullptr, kEntryGroupRatingPrompt},
    {"_ratePromptLogUse", nullptr, kEntryGroupRatingPrompt},
    {"_ratePromptShowIfDue", nullptr, kEntryGroupRatingPrompt},
    {"_ratePromptShowNow", nullptr, kEntryGroupRatingPrompt},
    // cross-promotion
    {"_showButton", nullptr, kEntryGroupCrossPromotion},
    {"_hideButton", nullptr, kEntryGroupCrossPromotion},
    {"_initCrossSell", nullptr, kEntryGroupCrossPromotion},
    {"_openCrossPromo", nullptr, kEntryGroupCrossPromotion},
    {"_showFBLikeButton", nullptr, kEntryGroupCrossPromotion},
    {"_hideFBLikeButton", nullptr, kEntryGroupCrossPromotion},
    {"_isFBLoggedIn", nullptr, kEntryGroupCrossPromotion},
    {"_FBLogOut", nullptr, kEntryGroupCrossPromotion},
    // native alerts and activity view
    {"_alertShowMessage", nullptr, kEntryGroupAlerts},
    {"_alertShowConfirm", nullptr, kEntryGroupAlerts},
    {"_alertShowTextInput", nullptr, kEntryGroupAlerts},
    {"_alertDismiss", nullptr, kEntryGroupAlerts},
    {"_alertIsShowing", nullptr, kEntryGroupAlerts},
    {"_alertSetCallbackObject", nullptr, kEntryGroupAlerts},
    {"_activityShareText", nullptr, kEntryGroupAlerts},
    {"_activityShareURL", nullptr, kEntryGroupAlerts},
    {"_activityShareImage", nullptr, kEntryGroupAlerts},
    {"_activityIsAvailable", nullptr, kEntryGroupAlerts},
    {"_spinnerShow", nullptr, kEntryGroupAlerts},
    {"_spinnerHide", nullptr, kEntryGroupAlerts},
    {"_toastShow", nullptr, kEntryGroupAlerts},
    // analytics and ads
    {"_analyticsStartSession", nullptr, kEntryGroupAnalyticsAds},
    {"_analyticsEndSession", nullptr, kEntryGroupAnalyticsAds},
    {"_analyticsLogEvent", nullptr, kEntryGroupAnalyticsAds},
    {"_analyticsLogEventWithParameters", nullptr, kEntryGroupAnalyticsAds},
    {"_analyticsLogTimedEvent", nullptr, kEntryGroupAnalyticsAds},
    {"_analyticsEndTimedEvent", nullptr, kEntryGroupAnalyticsAds},
    {"_analyticsLogPageView", nullptr, kEntryGroupAnalyticsAds},
    {"_analyticsLogError", nullptr, kEntryGroupAnalyticsAds},
    {"_analyticsSetUserID", nullptr, kEntryGroupAnalyticsAds},
    {"_analyticsSetAge", nullptr, kEntryGroupAnalyticsAds},
    {"_analyticsSetGender", nullptr, kEntryGroupAnalyticsAds},
    {"_analyticsSetLocation", nullptr, kEntryGroupAnalyticsAds},
    {"_analyticsSetSessionReports", nullptr, kEntryGroupAnalyticsAds},
    {"_adsInitialize", nullptr, kEntryGroupAnalyticsAds},
    {"_adsFetchInterstitial", nullptr, kEntryGroupAnalyticsAds},
    {"_adsShowInterstitial", nullptr, kEntryGroupAnalyticsAds},
    {"_adsIsInterstitialReady", nullptr, kEntryGroupAnalyticsAds},
    {"_adsShowBanner", nullptr, kEntryGroupAnalyticsAds},
    {"_adsHideBanner", nullptr, kEntryGroupAnalyticsAds},
    // game service
    {"_gameServiceAuthenticateLocalPlayer", nullptr, kEntryGroupGameService},
    {"_gameServiceIsPlayerAuthenticated", nullptr, kEntryGroupGameService},
    {"_gameServicePlayerAlias", nullptr, kEntryGroupGameService},
    {"_gameServicePlayerIdentifier", nullptr, kEntryGroupGameService},
    {"_gameServiceIsAvailable", nullptr, kEntryGroupGameService},
    {"_gameServiceReportScore", nullptr, kEntryGroupGameService},
    {"_gameServiceShowLeaderboards", nullptr, kEntryGroupGameService},
    {"_gameServiceShowLeaderboard", nullptr, kEntryGroupGameService},
    {"_gameServiceLoadScores", nullptr, kEntryGroupGameService},
    {"_gameServiceLoadLeaderboardTitles", nullptr, kEntryGroupGameService},
    {"_gameServiceSetDefaultLeaderboard", nullptr, kEntryGroupGameService},
    {"_gameServiceLoadDefaultLeaderboard", nullptr, kEntryGroupGameService},
    {"_gameServiceReportAchievement", nullptr, kEntryGroupGameService},
    {"_gameServiceShowAchievements", nullptr, kEntryGroupGameService},
    {"_gameServiceLoadAchievements", nullptr, kEntryGroupGameService},
    {"_gameServiceLoadAchievementDescriptions", nullptr, kEntryGroupGameService},
    {"_gameServiceResetAchievements", nullptr, kEntryGroupGameService},
    {"_gameServiceShowCompletionBanner", nullptr, kEntryGroupGameService},
    {"_gameServiceLoadFriends", nullptr, kEntryGroupGameService},
    {"_gameServiceLoadPlayerData", nullptr, kEntryGroupGameService},
    {"_gameServiceLoadPlayerPhoto", nullptr, kEntryGroupGameService},
    {"_gameServiceIsUnderage", nullptr, kEntryGroupGameService},
    {"_gameServiceShowMatchmaker", nullptr, kEntryGroupGameService},
    {"_gameServiceFindMatch", nullptr, kEntryGroupGameService},
    {"_gameServiceFindMatchProgrammatically", nullptr, kEntryGroupGameService},
    {"_gameServiceCancelMatchmaking", nullptr, kEntryGroupGameService},
    {"_gameServiceAddPlayersToMatch", nullptr, kEntryGroupGameService},
    {"_gameServiceDisconnectFromMatch", nullptr, kEntryGroupGameService},
    {"_gameServiceSendDataToAllPlayers", nullptr, kEntryGroupGameService},
    {"_gameServiceSendDataToPlayers", nullptr, kEntryGroupGameService},
    {"_gameServiceMatchPlayerIDs", nullptr, kEntryGroupGameService},
    {"_gameServiceExpectedPlayerCount", nullptr, kEntryGroupGameService},
    {"_gameServiceChooseBestHost", nullptr, kEntryGroupGameService},
    {"_gameServiceShowFriendRequest", nullptr, kEntryGroupGameService},
    {"_gameServiceInvitePlayers", nullptr, kEntryGroupGameService},
    {"_gameServiceAcceptInvite", nullptr, kEntryGroupGameService},
    {"_gameServiceDeclineInvite", nullptr, kEntryGroupGameService},
    {"_gameServiceQueryActivity", nullptr, kEntryGroupGameService},
    {"_gameServiceQueryPlayerGroupActivity", nullptr, kEntryGroupGameService},
    {"_gameServiceEnableVoiceChat", nullptr, kEntryGroupGameService},
    {"_gameServiceStartVoiceChat", nullptr, kEntryGroupGameService},
    {"_gameServiceStopVoiceChat", nullptr, kEntryGroupGameService},
    {"_gameServiceSetVoiceChatActive", nullptr, kEntryGroupGameService},
    {"_gameServiceSetVoiceChatVolume", nullptr, kEntryGroupGameService},
    {"_gameServiceSetPlayerMuted", nullptr, kEntryGroupGameService},
    {"_gameServiceIsVoiceChatAvailable", nullptr, kEntryGroupGameService},
    {"_gameServiceVoiceChatName", nullptr, kEntryGroupGameService},
    // music library
    {"_musicLibraryInitialize", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryShowPicker", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryPlay", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryPause", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryStop", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryNext", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryPrevious", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryIsPlaying", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibrarySetVolume", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryGetVolume", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibrarySetShuffle", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibrarySetRepeat", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryNowPlayingTitle", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryNowPlayingArtist", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryNowPlayingAlbum", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryPlaybackTime", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryDuration", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibrarySeek", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryShareAudio", nullptr, kEntryGroupMusicLibrary},
    {"_musicLibraryIsOtherAudioPlaying", nullptr, kEntryGroupMusicLibrary},
    // arcade controller
    {"_arcadeControllerSetActive", nullptr, kEntryGroupArcadeController},
    {"_arcadeControllerIsActive", nullptr, kEntryGroupArcadeController},
    // title drivers
    T11_TITLE(Cruzell_Initialize),
    T11_TITLE(Cruzell_Dispose),
    T11_TITLE(Cruzell_SkipStartup),
    T11_TITLE(Cruzell_InitializeCPU),
    T11_TITLE(Cruzell_Render),
    T11_TITLE(Cruzell_RunForOneFrame),
    T11_TITLE(Cruzell_UpdateControls),
    T11_TITLE(Cruzell_GetHighScoreTable),
    T11_TITLE(Cruzell_SetHighScoreTable),
    T11_TITLE(Cruzell_UpdatePedal),
    T11_TITLE(Cruzell_UpdateWheel),
    T11_TITLE(Cruzell_AddCoin),
    T11_TITLE(Cruzell_PressStart),
    T11_TITLE(Cruzell_GetPlayedSounds),
    T11_TITLE(Cruzell_LoadAlphaRom),
    T11_TITLE(Cruzell_LoadPlayfieldRom),
    T11_TITLE(Cruzell_LoadFixedCPU),
    T11_TITLE(Cruzell_LoadPagedRom),
    T11_TITLE(Cruzell_LoadMobRom),
    T11_TITLE(Cruzell_ReadMemBlock),
    T11_TITLE(Cruzell_WriteMem8),
    M68000_TITLE(Hoopstrel_Initialize),
    M68000_TITLE(Hoopstrel_Dispose),
    M68000_TITLE(Hoopstrel_SkipStartup),
    M68000_TITLE(Hoopstrel_InitializeRom),
    M68000_TITLE(Hoopstrel_InitializeGfx),
    M68000_TITLE(Hoopstrel_RenderBackground),
    M68000_TITLE(Hoopstrel_RenderForeground),
    M68000_TITLE(Hoopstrel_RunForOneFrame),
    M68000_TITLE(Hoopstrel_UpdateControls),
    M68000_TITLE(Hoopstrel_AddCoin),
    M68000_TITLE(Hoopstrel_PressStart),
    M68000_TITLE(Hoopstrel_GetPlayedSounds),
    M68000_TITLE(Hoopstrel_ReadMemBlock),
    M68000_TITLE(Hoopstrel_WriteMemBlock),
    M6809_TITLE(Orbalon_Initialize),
    M6809_TITLE(Orbalon_Dispose),
    M6809_TITLE(Orbalon_SkipStartup),
    M6809_TITLE(Orbalon_InitializeMem),
    M6809_TITLE(Orbalon_InitializeCPU),
    M6809_TITLE(Orbalon_Render),
    M6809_TITLE(Orbalon_RunForOneFrame),
    M6809_TITLE(Orbalon_UpdateControls),
    M6809_TITLE(Orbalon_GetHighScoreTable),
    M6809_TITLE(Orbalon_SetHighScoreTable),
    M6809_TITLE(Orbalon_InitializeBaseRom),
    M6809_TITLE(Orbalon_InitializeBankRom),
    M6809_TITLE(Orbalon_AddCoin),
    M6809_TITLE(Orbalon_PressStart),
    M6809_TITLE(Orbalon_GetPlayedSounds),
    M6809_TITLE(Orbalon_ReadMem8),
    M68000_TITLE(Dunvarra_Initialize),
    M68000_TITLE(Dunvarra_Dispose),
    M68000_TITLE(Dunvarra_SkipStartup),
    M68000_TITLE(Dunvarra_InitializeMobRom),
    M68000_TITLE(Dunvarra_InitializeAnRom),
    M68000_TITLE(Dunvarra_InitializeFixedCPU),
    M68000_TITLE(Dunvarra_InitializeEEROM),
    M68000_TITLE(Dunvarra_Render),
    M68000_TITLE(Dunvarra_RunForOneFrame),
    M68000_TITLE(Dunvarra_UpdateControls),
    M68000_TITLE(Dunvarra_GetHighScoreTable),
    M68000_TITLE(Dunvarra_SetHighScoreTable),
    M68000_TITLE(Dunvarra_AddCoin),
    M68000_TITLE(Dunvarra_PressStart),
    M68000_TITLE(Dunvarra_GetPlayedSounds),
    M68000_TITLE(Dunvarra_ReadMem8),
    M68000_TITLE(Dunvarra_ReadMemBlock),
    M6809_TITLE(Plumora_Initialize),
    M6809_TITLE(Plumora_Dispose),
    M6809_TITLE(Plumora_SkipStartup),
    M6809_TITLE(Plumora_InitializeMem),
    M6809_TITLE(Plumora_InitializeCPU),
    M6809_TITLE(Plumora_Render),
    M6809_TITLE(Plumora_RunForOneFrame),
    M6809_TITLE(Plumora_UpdateControls),
    M6809_TITLE(Plumora_GetHighScoreTable),
    M6809_TITLE(Plumora_SetHighScoreTable),
    M6809_TITLE(Plumora_InitializeBaseRom),
    M6809_TITLE(Plumora_InitializeBankRom),
    M6809_TITLE(Plumora_AddCoin),
    M6809_TITLE(Plumora_PressStart),
    M6809_TITLE(Plumora_GetPlayedSounds),
    M6809_TITLE(Plumora_ReadMem8),
    TMS34010_TITLE(Stakewell_Initialize),
    TMS34010_TITLE(Stakewell_Dispose),
    TMS34010_TITLE(Stakewell_SkipStartup),
    TMS34010_TITLE(Stakewell_InitializeCPU),
    TMS34010_TITLE(Stakewell_Render),
    TMS34010_TITLE(Stakewell_RunForOneFrame),
    TMS34010_TITLE(Stakewell_UpdateControls),
    TMS34010_TITLE(Stakewell_GetHighScoreTable),
    TMS34010_TITLE(Stakewell_SetHighScoreTable),
    TMS34010_TITLE(Stakewell_InitializeEerom),
    TMS34010_TITLE(Stakewell_InitializeImageRom),
    TMS34010_TITLE(Stakewell_InitializeRom),
    TMS34010_TITLE(Stakewell_AddCoin),
    TMS34010_TITLE(Stakewell_PressStart),
    TMS34010_TITLE(Stakewell_GetPlayedSounds),
    TMS34010_TITLE(Stakewell_ReadMemBlock),
    Z80_TITLE(Frothbar_Initialize),
    Z80_TITLE(Frothbar_Dispose),
    Z80_TITLE(Frothbar_SkipStartup),
    Z80_TITLE(Frothbar_InitTiles),
    Z80_TITLE(Frothbar_InitSprites),
    Z80_TITLE(Frothbar_InitProgram),
    Z80_TITLE(Frothbar_Render),
    Z80_TITLE(Frothbar_RunForOneFrame),
    Z80_TITLE(Frothbar_UpdateControls),
    Z80_TITLE(Frothbar_GetHighScoreTable),
    Z80_TITLE(Frothbar_SetHighScoreTable),
    Z80_TITLE(Frothbar_AddCoin),
    Z80_TITLE(Frothbar_PressStart),
    Z80_TITLE(Frothbar_GetPlayedSounds),
    Z80_TITLE(Frothbar_ReadMemBlock),
    Z80_TITLE(Tromplex_Initialize),
    Z80_TITLE(Tromplex_Dispose),
    Z80_TITLE(Tromplex_SkipStartup),
    Z80_TITLE(Tromplex_InitTiles),
    Z80_TITLE(Tromplex_InitSprites),
    Z80_TITLE(Tromplex_InitProgram),
    Z80_TITLE(Tromplex_Render),
    Z80_TITLE(Tromplex_RunForOneFrame),
    Z80_TITLE(Tromplex_UpdateControls),
    Z80_TITLE(Tromplex_GetHighScoreTable),
    Z80_TITLE(Tromplex_SetHighScoreTable),
    Z80_TITLE(Tromplex_AddCoin),
    Z80_TITLE(Tromplex_PressStart),
    Z80_TITLE(Tromplex_GetPlayedSounds),
    Z80_TITLE(Tromplex_ReadMemBlock),
    Z80_TITLE(Roadvane_Initialize),
    Z80_TITLE(Roadvane_Dispose),
    Z80_TITLE(Roadvane_SkipStartup),
    Z80_TITLE(Roadvane_InitAlpha),
    Z80_TITLE(Roadvane_InitTiles),
    Z80_TITLE(Roadvane_InitSprites),
    Z80_TITLE(Roadvane_InitProgram),
    Z80_TITLE(Roadvane_Render),
    Z80_TITLE(Roadvane_RunForOneFrame),
    Z80_TITLE(Roadvane_UpdateControls),
    Z80_TITLE(Roadvane_GetHighScoreTable),
    Z80_TITLE(Roadvane_SetHighScoreTable),
    Z80_TITLE(Roadvane_UpdatePedal),
    Z80_TITLE(Roadvane_UpdateWheel),
    Z80_TITLE(Roadvane_AddCoin),
    Z80_TITLE(Roadvane_PressStart),
    Z80_TITLE(Roadvane_GetPlayedSounds),
    Z80_TITLE(Roadvane_GetGearShift),
    Z80_TITLE(Roadvane_GetLampState),
    Z80_TITLE(Roadvane_ReadMemBlock),
    TMS34010_TITLE(Blastmere_Initialize),
    TMS34010_TITLE(Blastmere_Dispose),
    TMS34010_TITLE(Blastmere_SkipStartup),
    TMS34010_TITLE(Blastmere_InitializeCPU),
    TMS34010_TITLE(Blastmere_Render),
    TMS34010_TITLE(Blastmere_RunForOneFrame),
    TMS34010_TITLE(Blastmere_UpdateControls),
    TMS34010_TITLE(Blastmere_GetHighScoreTable),
    TMS34010_TITLE(Blastmere_SetHighScoreTable),
    TMS34010_TITLE(Blastmere_InitializeEerom),
    TMS34010_TITLE(Blastmere_InitializeImageRom),
    TMS34010_TITLE(Blastmere_InitializeRom),
    TMS34010_TITLE(Blastmere_AddCoin),
    TMS34010_TITLE(Blastmere_PressStart),
    TMS34010_TITLE(Blastmere_GetPlayedSounds),
    TMS34010_TITLE(Blastmere_ReadMemBlock),
    Z80_TITLE(Mazewick_Initialize),
    Z80_TITLE(Mazewick_Dispose),
    Z80_TITLE(Mazewick_SkipStartup),
    Z80_TITLE(Mazewick_Render),
    Z80_TITLE(Mazewick_RunForOneFrame),
    Z80_TITLE(Mazewick_UpdateControls),
    Z80_TITLE(Mazewick_InitializeRom),
    Z80_TITLE(Mazewick_InitializeCPU),
    Z80_TITLE(Mazewick_AddCoin),
    Z80_TITLE(Mazewick_PressStart),
    Z80_TITLE(Mazewick_GetPlayedSounds),
    Z80_TITLE(Mazewick_ReadMemBlock),
    Z80_TITLE(Mazewick_WriteMemBlock),
    // the shell's movie entry point
    {"_PlayMovie", reinterpret_cast<void*>(&_PlayMovie), kEntryGroupMovie},
    // the analytics package's device address
    {"_analyticsPackageDeviceAddress", reinterpret_cast<void*>(&_analyticsPackageDeviceAddress), kEntryGroupDeviceAddress},
};

const NativeEntryGroup kNativeEntryGroups[] = {
    {"rating prompt", 4},
    {"cross-promotion", 8},
    {"native alerts and activity view", 13},
    {"analytics and ads", 19},
    {"game service", 47},
    {"music library", 20},
    {"arcade controller", 2},
    {"title drivers", 179},
    {"movie", 1},
    {"device address", 1},
};
} // namespace

static_assert(sizeof(kNativeEntryPoints) / sizeof(kNativeEntryPoints[0]) == kNativeEntryPointCount,
              "the native entry-point table has 294 entries");
static_assert(sizeof(kNativeEntryGroups) / sizeof(kNativeEntryGroups[0]) == kNativeEntryGroupCount,
              "the native entry-point table has ten groups");

const NativeEntryPoint* GetNativeEntryPoints()
{
    return kNativeEntryPoints;
}

const NativeEntryGroup* GetNativeEntryGroups()
{
    return kNativeEntryGroups;
}

bool NativeEntryPointAvailable(const NativeEntryPoint& entry)
{
    return entry.function != nullptr;
}

const void* GetRegisteredModulesAddress()
{
    return kNativeEntryPoints;
}

void RegisterNativeEntryPoints()
{
    // Scripts run under the JIT: ahead-of-time-only mode stays off and no
    // compiled module is registered. The direct-call flag is set first, as
    // the script method cache reads it once it is built.
    gAheadOfTimeOnly = false;
    gDirectCompiledCalls = true;
}

bool GetDirectCompiledCallsEnabled()
{
    return gDirectCompiledCalls;
}

bool GetAheadOfTimeOnlyMode()
{
    return gAheadOfTimeOnly;
}

void RegisterAllInternalCalls()
{
    // The generated table (with the script component, coroutine and game
    // service calls it hands on), then the device classes' calls, which
    // take the place of the table's not-implemented entries of the same names.
    RegisterAllGeneratedInternalCalls();
    RegisterDeviceInternalCalls();
}

void RegisterPlayerClasses()
{
    RegisterScriptingClasses();
    RegisterAllClasses();
}

extern "C" char* _analyticsPackageDeviceAddress()
{
    // No hardware address leaves the process: the answer is always the empty
    // string, allocated because the runtime frees the text it is given.
    char* text = static_cast<char*>(std::malloc(1));
    if (text != nullptr)
        text[0] = '\0';
    return text;
}
