// The table of native entry points that scripts bind by name, and the
// registrations the process makes before anything else runs.
//
// Scripts declare these functions with [DllImport("__Internal")]; the
// runtime finds them among the executable's exported symbols (the program
// links with -rdynamic), so the table is not handed to the runtime one by
// one: it is the list the build, the start-up check and the tests hold the
// program to. The plug-in groups are served by the device layer's stand-ins
// (PluginStandIns.h); a title family whose library a build lacks carries no
// address (see NativeEntryPointAvailable).
#include "Classes/NativeEntryPoints.h"

#include "Classes/AppController.h"
#include "Classes/CompiledScriptModules.h"
#include "Classes/RegisterAllClasses.h"
#include "PlatformDependent/zEroziVidode/Services/PluginStandIns.h"
#include "crosspromo/CrossPromoEntryPoints.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/Mono/MonoBehaviourBindings.h"
#include "Runtime/Mono/MonoRuntime.h"

#include <cstdlib>
#include <dlfcn.h>
#include <mono/jit/jit.h>
#include <string>

#if DUZAD_SHELL_HAS_T11_TITLES
#include "Assets/Cabinets/Code/T11Boards/CruzellEntryPoints.h"
#endif
#if DUZAD_SHELL_HAS_M68000_TITLES
#include "Assets/Cabinets/Code/M68000Boards/M68000BoardEntryPoints.h"
#endif
#if DUZAD_SHELL_HAS_M6809_TITLES
#include "Assets/Cabinets/Code/M6809Boards/M6809BoardEntryPoints.h"
#endif
#if DUZAD_SHELL_HAS_TMS34010_TITLES
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardEntryPoints.h"
#endif
#if DUZAD_SHELL_HAS_Z80_TITLES
#include "Assets/Cabinets/Code/Z80Boards/MazewickEntryPoints.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardEntryPoints.h"
#endif

#if DUZAD_SHELL_HAS_T11_TITLES
// Builds one table row from the bare function name: T11_TITLE(Cruzell_Render) becomes the text
// "Cruzell_Render", the address of that function and the title-driver group, so name and address
// cannot drift apart. Taking the address also makes the linker need the function: a static
// library's member that is bound by name alone would otherwise be dropped, and a missing one stops
// the build. The macro covers the 21 Cruzell rows.
#define T11_TITLE(name) {#name, reinterpret_cast<void*>(&name), kEntryGroupTitleDrivers}
#else
// Without the family's library its header is not included, so the name is undeclared here and may
// be used as text only. The row stays in the table with a null address, which keeps the entry
// count the same in each build and makes NativeEntryPointAvailable answer false for it.
#define T11_TITLE(name) {#name, nullptr, kEntryGroupTitleDrivers}
#endif
#if DUZAD_SHELL_HAS_M68000_TITLES
// Covers the 31 rows of Hoopstrel and Dunvarra, 14 and 17. Both come and go together, as one
// switch stands for the whole board family.
#define M68000_TITLE(name) {#name, reinterpret_cast<void*>(&name), kEntryGroupTitleDrivers}
#else
// With the family switched off, M68000_TITLE(Hoopstrel_AddCoin) still gives the row its text, but
// no address. An undefined switch counts as 0 in #if, so a build that does not set it ends up here
// too.
#define M68000_TITLE(name) {#name, nullptr, kEntryGroupTitleDrivers}
#endif
#if DUZAD_SHELL_HAS_M6809_TITLES
// Covers the 32 rows of Orbalon and Plumora, 16 each. The cast is needed because C++ has no
// implicit conversion from a function pointer to void*; POSIX, which dlsym rests on, lets an
// address make that trip unharmed.
#define M6809_TITLE(name) {#name, reinterpret_cast<void*>(&name), kEntryGroupTitleDrivers}
#else
// These 32 rows are then unavailable, and FindUnresolvedNativeEntryPoints lists each of them by
// name.
#define M6809_TITLE(name) {#name, nullptr, kEntryGroupTitleDrivers}
#endif
#if DUZAD_SHELL_HAS_TMS34010_TITLES
// Covers the 32 rows of Stakewell and Blastmere, 16 each. They lie apart in the table with three
// Z80 titles between them: the rows are ordered by title, not by board family.
#define TMS34010_TITLE(name) {#name, reinterpret_cast<void*>(&name), kEntryGroupTitleDrivers}
#else
#define TMS34010_TITLE(name) {#name, nullptr, kEntryGroupTitleDrivers}
#endif
#if DUZAD_SHELL_HAS_Z80_TITLES
// Covers 63 rows: Frothbar and Tromplex with 15 each, Roadvane with 20 and Mazewick with 13. Their
// declarations come from two headers under the one switch, so both have to be there when it is on.
#define Z80_TITLE(name) {#name, reinterpret_cast<void*>(&name), kEntryGroupTitleDrivers}
#else
// With all five families off, 21 + 31 + 32 + 32 + 63 = 179 rows carry null and the other 115 keep
// their addresses.
#define Z80_TITLE(name) {#name, nullptr, kEntryGroupTitleDrivers}
#endif

namespace
{
// False until RegisterNativeEntryPoints turns it on; nothing turns it off again.
bool gDirectCompiledCalls = false;
// Starts false and is only ever assigned false, so GetAheadOfTimeOnlyMode gives the same answer
// before and after registration.
bool gAheadOfTimeOnly = false;

// The rows run group by group, in the order of kNativeEntryGroups, and a group starts at the sum
// of the counts before it: native alerts at 4 + 8 = 12, game service at 44, title drivers at 113,
// and the last row is 293. A new row therefore belongs inside its own group, with the group's
// count and kNativeEntryPointCount raised along with it. The text has to match the exported symbol
// letter for letter, since scripts bind by it and FindUnresolvedNativeEntryPoints looks it up.
const NativeEntryPoint kNativeEntryPoints[] = {
    // rating prompt
    {"_ratePromptInitialize", reinterpret_cast<void*>(&_ratePromptInitialize), kEntryGroupRatingPrompt},
    {"_ratePromptLogUse", reinterpret_cast<void*>(&_ratePromptLogUse), kEntryGroupRatingPrompt},
    {"_ratePromptShowIfDue", reinterpret_cast<void*>(&_ratePromptShowIfDue), kEntryGroupRatingPrompt},
    {"_ratePromptShowNow", reinterpret_cast<void*>(&_ratePromptShowNow), kEntryGroupRatingPrompt},
    // cross-promotion
    {"_showButton", reinterpret_cast<void*>(&_showButton), kEntryGroupCrossPromotion},
    {"_hideButton", reinterpret_cast<void*>(&_hideButton), kEntryGroupCrossPromotion},
    {"_initCrossSell", reinterpret_cast<void*>(&_initCrossSell), kEntryGroupCrossPromotion},
    {"_openCrossPromo", reinterpret_cast<void*>(&_openCrossPromo), kEntryGroupCrossPromotion},
    {"_showFBLikeButton", reinterpret_cast<void*>(&_showFBLikeButton), kEntryGroupCrossPromotion},
    {"_hideFBLikeButton", reinterpret_cast<void*>(&_hideFBLikeButton), kEntryGroupCrossPromotion},
    {"_isFBLoggedIn", reinterpret_cast<void*>(&_isFBLoggedIn), kEntryGroupCrossPromotion},
    {"_FBLogOut", reinterpret_cast<void*>(&_FBLogOut), kEntryGroupCrossPromotion},
    // native alerts and activity view
    {"_alertShowMessage", reinterpret_cast<void*>(&_alertShowMessage), kEntryGroupAlerts},
    {"_alertShowConfirm", reinterpret_cast<void*>(&_alertShowConfirm), kEntryGroupAlerts},
    {"_alertShowTextInput", reinterpret_cast<void*>(&_alertShowTextInput), kEntryGroupAlerts},
    {"_alertDismiss", reinterpret_cast<void*>(&_alertDismiss), kEntryGroupAlerts},
    {"_alertIsShowing", reinterpret_cast<void*>(&_alertIsShowing), kEntryGroupAlerts},
    {"_alertSetCallbackObject", reinterpret_cast<void*>(&_alertSetCallbackObject), kEntryGroupAlerts},
    {"_activityShareText", reinterpret_cast<void*>(&_activityShareText), kEntryGroupAlerts},
    {"_activityShareURL", reinterpret_cast<void*>(&_activityShareURL), kEntryGroupAlerts},
    {"_activityShareImage", reinterpret_cast<void*>(&_activityShareImage), kEntryGroupAlerts},
    {"_activityIsAvailable", reinterpret_cast<void*>(&_activityIsAvailable), kEntryGroupAlerts},
    {"_spinnerShow", reinterpret_cast<void*>(&_spinnerShow), kEntryGroupAlerts},
    {"_spinnerHide", reinterpret_cast<void*>(&_spinnerHide), kEntryGroupAlerts},
    {"_toastShow", reinterpret_cast<void*>(&_toastShow), kEntryGroupAlerts},
    // analytics and ads
    {"_analyticsStartSession", reinterpret_cast<void*>(&_analyticsStartSession), kEntryGroupAnalyticsAds},
    {"_analyticsEndSession", reinterpret_cast<void*>(&_analyticsEndSession), kEntryGroupAnalyticsAds},
    {"_analyticsLogEvent", reinterpret_cast<void*>(&_analyticsLogEvent), kEntryGroupAnalyticsAds},
    {"_analyticsLogEventWithParameters", reinterpret_cast<void*>(&_analyticsLogEventWithParameters), kEntryGroupAnalyticsAds},
    {"_analyticsLogTimedEvent", reinterpret_cast<void*>(&_analyticsLogTimedEvent), kEntryGroupAnalyticsAds},
    {"_analyticsEndTimedEvent", reinterpret_cast<void*>(&_analyticsEndTimedEvent), kEntryGroupAnalyticsAds},
    {"_analyticsLogPageView", reinterpret_cast<void*>(&_analyticsLogPageView), kEntryGroupAnalyticsAds},
    {"_analyticsLogError", reinterpret_cast<void*>(&_analyticsLogError), kEntryGroupAnalyticsAds},
    {"_analyticsSetUserID", reinterpret_cast<void*>(&_analyticsSetUserID), kEntryGroupAnalyticsAds},
    {"_analyticsSetAge", reinterpret_cast<void*>(&_analyticsSetAge), kEntryGroupAnalyticsAds},
    {"_analyticsSetGender", reinterpret_cast<void*>(&_analyticsSetGender), kEntryGroupAnalyticsAds},
    {"_analyticsSetLocation", reinterpret_cast<void*>(&_analyticsSetLocation), kEntryGroupAnalyticsAds},
    {"_analyticsSetSessionReports", reinterpret_cast<void*>(&_analyticsSetSessionReports), kEntryGroupAnalyticsAds},
    {"_adsInitialize", reinterpret_cast<void*>(&_adsInitialize), kEntryGroupAnalyticsAds},
    {"_adsFetchInterstitial", reinterpret_cast<void*>(&_adsFetchInterstitial), kEntryGroupAnalyticsAds},
    {"_adsShowInterstitial", reinterpret_cast<void*>(&_adsShowInterstitial), kEntryGroupAnalyticsAds},
    {"_adsIsInterstitialReady", reinterpret_cast<void*>(&_adsIsInterstitialReady), kEntryGroupAnalyticsAds},
    {"_adsShowBanner", reinterpret_cast<void*>(&_adsShowBanner), kEntryGroupAnalyticsAds},
    {"_adsHideBanner", reinterpret_cast<void*>(&_adsHideBanner), kEntryGroupAnalyticsAds},
    // game service
    {"_gameServiceAuthenticateLocalPlayer", reinterpret_cast<void*>(&_gameServiceAuthenticateLocalPlayer), kEntryGroupGameService},
    {"_gameServiceIsPlayerAuthenticated", reinterpret_cast<void*>(&_gameServiceIsPlayerAuthenticated), kEntryGroupGameService},
    {"_gameServicePlayerAlias", reinterpret_cast<void*>(&_gameServicePlayerAlias), kEntryGroupGameService},
    {"_gameServicePlayerIdentifier", reinterpret_cast<void*>(&_gameServicePlayerIdentifier), kEntryGroupGameService},
    {"_gameServiceIsAvailable", reinterpret_cast<void*>(&_gameServiceIsAvailable), kEntryGroupGameService},
    {"_gameServiceReportScore", reinterpret_cast<void*>(&_gameServiceReportScore), kEntryGroupGameService},
    {"_gameServiceShowLeaderboards", reinterpret_cast<void*>(&_gameServiceShowLeaderboards), kEntryGroupGameService},
    {"_gameServiceShowLeaderboard", reinterpret_cast<void*>(&_gameServiceShowLeaderboard), kEntryGroupGameService},
    {"_gameServiceLoadScores", reinterpret_cast<void*>(&_gameServiceLoadScores), kEntryGroupGameService},
    {"_gameServiceLoadLeaderboardTitles", reinterpret_cast<void*>(&_gameServiceLoadLeaderboardTitles), kEntryGroupGameService},
    {"_gameServiceSetDefaultLeaderboard", reinterpret_cast<void*>(&_gameServiceSetDefaultLeaderboard), kEntryGroupGameService},
    {"_gameServiceLoadDefaultLeaderboard", reinterpret_cast<void*>(&_gameServiceLoadDefaultLeaderboard), kEntryGroupGameService},
    {"_gameServiceReportAchievement", reinterpret_cast<void*>(&_gameServiceReportAchievement), kEntryGroupGameService},
    {"_gameServiceShowAchievements", reinterpret_cast<void*>(&_gameServiceShowAchievements), kEntryGroupGameService},
    {"_gameServiceLoadAchievements", reinterpret_cast<void*>(&_gameServiceLoadAchievements), kEntryGroupGameService},
    {"_gameServiceLoadAchievementDescriptions", reinterpret_cast<void*>(&_gameServiceLoadAchievementDescriptions), kEntryGroupGameService},
    {"_gameServiceResetAchievements", reinterpret_cast<void*>(&_gameServiceResetAchievements), kEntryGroupGameService},
    {"_gameServiceShowCompletionBanner", reinterpret_cast<void*>(&_gameServiceShowCompletionBanner), kEntryGroupGameService},
    {"_gameServiceLoadFriends", reinterpret_cast<void*>(&_gameServiceLoadFriends), kEntryGroupGameService},
    {"_gameServiceLoadPlayerData", reinterpret_cast<void*>(&_gameServiceLoadPlayerData), kEntryGroupGameService},
    {"_gameServiceLoadPlayerPhoto", reinterpret_cast<void*>(&_gameServiceLoadPlayerPhoto), kEntryGroupGameService},
    {"_gameServiceIsUnderage", reinterpret_cast<void*>(&_gameServiceIsUnderage), kEntryGroupGameService},
    {"_gameServiceShowMatchmaker", reinterpret_cast<void*>(&_gameServiceShowMatchmaker), kEntryGroupGameService},
    {"_gameServiceFindMatch", reinterpret_cast<void*>(&_gameServiceFindMatch), kEntryGroupGameService},
    {"_gameServiceFindMatchProgrammatically", reinterpret_cast<void*>(&_gameServiceFindMatchProgrammatically), kEntryGroupGameService},
    {"_gameServiceCancelMatchmaking", reinterpret_cast<void*>(&_gameServiceCancelMatchmaking), kEntryGroupGameService},
    {"_gameServiceAddPlayersToMatch", reinterpret_cast<void*>(&_gameServiceAddPlayersToMatch), kEntryGroupGameService},
    {"_gameServiceDisconnectFromMatch", reinterpret_cast<void*>(&_gameServiceDisconnectFromMatch), kEntryGroupGameService},
    {"_gameServiceSendDataToAllPlayers", reinterpret_cast<void*>(&_gameServiceSendDataToAllPlayers), kEntryGroupGameService},
    {"_gameServiceSendDataToPlayers", reinterpret_cast<void*>(&_gameServiceSendDataToPlayers), kEntryGroupGameService},
    {"_gameServiceMatchPlayerIDs", reinterpret_cast<void*>(&_gameServiceMatchPlayerIDs), kEntryGroupGameService},
    {"_gameServiceExpectedPlayerCount", reinterpret_cast<void*>(&_gameServiceExpectedPlayerCount), kEntryGroupGameService},
    {"_gameServiceChooseBestHost", reinterpret_cast<void*>(&_gameServiceChooseBestHost), kEntryGroupGameService},
    {"_gameServiceShowFriendRequest", reinterpret_cast<void*>(&_gameServiceShowFriendRequest), kEntryGroupGameService},
    {"_gameServiceInvitePlayers", reinterpret_cast<void*>(&_gameServiceInvitePlayers), kEntryGroupGameService},
    {"_gameServiceAcceptInvite", reinterpret_cast<void*>(&_gameServiceAcceptInvite), kEntryGroupGameService},
    {"_gameServiceDeclineInvite", reinterpret_cast<void*>(&_gameServiceDeclineInvite), kEntryGroupGameService},
    {"_gameServiceQueryActivity", reinterpret_cast<void*>(&_gameServiceQueryActivity), kEntryGroupGameService},
    {"_gameServiceQueryPlayerGroupActivity", reinterpret_cast<void*>(&_gameServiceQueryPlayerGroupActivity), kEntryGroupGameService},
    {"_gameServiceEnableVoiceChat", reinterpret_cast<void*>(&_gameServiceEnableVoiceChat), kEntryGroupGameService},
    {"_gameServiceStartVoiceChat", reinterpret_cast<void*>(&_gameServiceStartVoiceChat), kEntryGroupGameService},
    {"_gameServiceStopVoiceChat", reinterpret_cast<void*>(&_gameServiceStopVoiceChat), kEntryGroupGameService},
    {"_gameServiceSetVoiceChatActive", reinterpret_cast<void*>(&_gameServiceSetVoiceChatActive), kEntryGroupGameService},
    {"_gameServiceSetVoiceChatVolume", reinterpret_cast<void*>(&_gameServiceSetVoiceChatVolume), kEntryGroupGameService},
    {"_gameServiceSetPlayerMuted", reinterpret_cast<void*>(&_gameServiceSetPlayerMuted), kEntryGroupGameService},
    {"_gameServiceIsVoiceChatAvailable", reinterpret_cast<void*>(&_gameServiceIsVoiceChatAvailable), kEntryGroupGameService},
    {"_gameServiceVoiceChatName", reinterpret_cast<void*>(&_gameServiceVoiceChatName), kEntryGroupGameService},
    // music library
    {"_musicLibraryInitialize", reinterpret_cast<void*>(&_musicLibraryInitialize), kEntryGroupMusicLibrary},
    {"_musicLibraryShowPicker", reinterpret_cast<void*>(&_musicLibraryShowPicker), kEntryGroupMusicLibrary},
    {"_musicLibraryPlay", reinterpret_cast<void*>(&_musicLibraryPlay), kEntryGroupMusicLibrary},
    {"_musicLibraryPause", reinterpret_cast<void*>(&_musicLibraryPause), kEntryGroupMusicLibrary},
    {"_musicLibraryStop", reinterpret_cast<void*>(&_musicLibraryStop), kEntryGroupMusicLibrary},
    {"_musicLibraryNext", reinterpret_cast<void*>(&_musicLibraryNext), kEntryGroupMusicLibrary},
    {"_musicLibraryPrevious", reinterpret_cast<void*>(&_musicLibraryPrevious), kEntryGroupMusicLibrary},
    {"_musicLibraryIsPlaying", reinterpret_cast<void*>(&_musicLibraryIsPlaying), kEntryGroupMusicLibrary},
    {"_musicLibrarySetVolume", reinterpret_cast<void*>(&_musicLibrarySetVolume), kEntryGroupMusicLibrary},
    {"_musicLibraryGetVolume", reinterpret_cast<void*>(&_musicLibraryGetVolume), kEntryGroupMusicLibrary},
    {"_musicLibrarySetShuffle", reinterpret_cast<void*>(&_musicLibrarySetShuffle), kEntryGroupMusicLibrary},
    {"_musicLibrarySetRepeat", reinterpret_cast<void*>(&_musicLibrarySetRepeat), kEntryGroupMusicLibrary},
    {"_musicLibraryNowPlayingTitle", reinterpret_cast<void*>(&_musicLibraryNowPlayingTitle), kEntryGroupMusicLibrary},
    {"_musicLibraryNowPlayingArtist", reinterpret_cast<void*>(&_musicLibraryNowPlayingArtist), kEntryGroupMusicLibrary},
    {"_musicLibraryNowPlayingAlbum", reinterpret_cast<void*>(&_musicLibraryNowPlayingAlbum), kEntryGroupMusicLibrary},
    {"_musicLibraryPlaybackTime", reinterpret_cast<void*>(&_musicLibraryPlaybackTime), kEntryGroupMusicLibrary},
    {"_musicLibraryDuration", reinterpret_cast<void*>(&_musicLibraryDuration), kEntryGroupMusicLibrary},
    {"_musicLibraryUseApplicationPlayer", reinterpret_cast<void*>(&_musicLibraryUseApplicationPlayer), kEntryGroupMusicLibrary},
    {"_musicLibraryShareAudio", reinterpret_cast<void*>(&_musicLibraryShareAudio), kEntryGroupMusicLibrary},
    {"_musicLibraryIsOtherAudioPlaying", reinterpret_cast<void*>(&_musicLibraryIsOtherAudioPlaying), kEntryGroupMusicLibrary},
    // arcade controller
    {"_arcadeControllerSetActive", reinterpret_cast<void*>(&_arcadeControllerSetActive), kEntryGroupArcadeController},
    {"_arcadeControllerIsActive", reinterpret_cast<void*>(&_arcadeControllerIsActive), kEntryGroupArcadeController},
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

// Each count has to equal the number of rows with that group in kNativeEntryPoints, and the counts
// add up to the whole table: 4 + 8 + 13 + 19 + 47 + 20 + 2 + 179 + 1 + 1 = 294. The 179 title
// drivers are rows, not available functions, so the number holds in builds that lack a family.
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

// Stops the build when a row is added or dropped without changing kNativeEntryPointCount, the
// length that goes with the bare pointer from GetNativeEntryPoints. It sees the total alone: a row
// moved from one group to another passes, and the group counts have to be corrected by hand.
static_assert(sizeof(kNativeEntryPoints) / sizeof(kNativeEntryPoints[0]) == kNativeEntryPointCount,
              "the native entry-point table has 294 entries");
// Guards the length that goes with GetNativeEntryGroups in the same way; a new group needs its row
// above and a raised kNativeEntryGroupCount.
static_assert(sizeof(kNativeEntryGroups) / sizeof(kNativeEntryGroups[0]) == kNativeEntryGroupCount,
              "the native entry-point table has ten groups");

// Points at the first of kNativeEntryPointCount rows. The table is static and const, so the
// pointer stays good for the whole run and is not to be freed.
const NativeEntryPoint* GetNativeEntryPoints()
{
    return kNativeEntryPoints;
}

const NativeEntryGroup* GetNativeEntryGroups()
{
    return kNativeEntryGroups;
}

// Tells whether the build holds code for the row, nothing more: whether the symbol is exported as
// well is what FindUnresolvedNativeEntryPoints finds out through dlsym.
bool NativeEntryPointAvailable(const NativeEntryPoint& entry)
{
    return entry.function != nullptr;
}

// Looks each row up by name among the symbols of the running process and gathers the names that do
// not lead to the table's own function. The list is in table order, and empty when each row
// resolves. A build that lacks just the T11 titles, with the rest exported, gets the 21 Cruzell
// names.
std::vector<std::string> FindUnresolvedNativeEntryPoints()
{
    std::vector<std::string> unresolved;
    for (const NativeEntryPoint& entry : kNativeEntryPoints)
    {
        // The null test is needed because dlsym answers null for a missing title as well, and null
        // compared with a null address would pass for resolved. Comparing addresses, not just
        // testing for null, also catches a symbol of the same name that is found first in another
        // loaded library. Without -rdynamic the program's own functions would not be in its
        // dynamic symbol table, and their rows would land here.
        if (!NativeEntryPointAvailable(entry) || dlsym(RTLD_DEFAULT, entry.name) != entry.function)
            unresolved.push_back(entry.name);
    }
    return unresolved;
}

// Answers the address of the native entry-point table, the same as GetNativeEntryPoints but
// untyped. It does not depend on RegisterNativeEntryPoints having run and says nothing of the
// compiled modules; GetRegisteredModuleNames tells which of those were registered.
const void* GetRegisteredModulesAddress()
{
    return kNativeEntryPoints;
}

namespace
{
// The registered modules' names, for the start-up log.
std::string gRegisteredModules;
} // namespace

// The program without a table of compiled modules (the test programs) runs
// its managed code under the JIT.
__attribute__((weak)) const CompiledScriptModule* GetCompiledScriptModules(size_t* count)
{
    *count = 0;
    // A linked-in table of compiled modules brings a strong definition, which the linker takes
    // over this weak one. Here null goes with the count of 0, and RegisterNativeEntryPoints
    // returns on that count before it reads the pointer.
    return nullptr;
}

// Has to run before the Mono runtime is started, because the AOT mode and the statically linked
// modules are needed as it starts and loads assemblies. It sets the two switches, then registers
// the modules in table order and keeps their names. Without modules it stops early: the switches
// are set, the name list is empty and Mono's mode is left alone.
void RegisterNativeEntryPoints()
{
    size_t count = 0;
    const CompiledScriptModule* modules = GetCompiledScriptModules(&count);
    // Both switches are set before the first module is registered. The
    // runtime's ahead-of-time-only mode stays off: its full modules lack the
    // wrappers of the engine's internal calls, and methods that call them
    // would not run. The modules run what they hold and the JIT the rest.
    gAheadOfTimeOnly = false;
    // Set ahead of the test on count, so direct calls are reported as enabled in a program without
    // modules as well.
    gDirectCompiledCalls = true;
    // Also ahead of that test, so the list describes this call alone: names from an earlier call
    // are neither left in it nor listed twice.
    gRegisteredModules.clear();
    if (count == 0)
        return;
    // Normal mode uses precompiled code where a module has it and leaves the JIT on for other
    // methods, in line with gAheadOfTimeOnly being false.
    mono_jit_set_aot_mode(MONO_AOT_MODE_NORMAL);
    for (size_t i = 0; i < count; ++i)
    {
        // The table holds the address of a variable that in turn points at the module's info,
        // hence the one dereference; the cast gives the void** that Mono takes. Mono finds a
        // registered module by its assembly's name when that assembly is loaded, so the order here
        // shows only in the list of names.
        mono_aot_register_module(static_cast<void**>(*modules[i].information));
        // The separator goes before each name but the first, so one module gives "A" and three
        // give "A, B, C", with no comma left at the end.
        if (i != 0)
            gRegisteredModules += ", ";
        gRegisteredModules += modules[i].name;
    }
    // Reached with one module or more, and after the last is registered, so the flag is not set
    // over a half-registered table.
    SetAheadOfTimeModulesRegistered(true);
}

// A reference to the live string, not a copy: it is empty before RegisterNativeEntryPoints and
// without modules, and a later call to that function changes the text under the reference.
const std::string& GetRegisteredModuleNames()
{
    return gRegisteredModules;
}

// False before RegisterNativeEntryPoints has run, so a caller that decides by it has to ask
// afterwards.
bool GetDirectCompiledCallsEnabled()
{
    return gDirectCompiledCalls;
}

// Answers false for the whole run: the JIT may fill in for methods the modules lack.
bool GetAheadOfTimeOnlyMode()
{
    return gAheadOfTimeOnly;
}

// Adds no call of its own. Mono looks an internal call up when a managed method first needs it, so
// this has to run before the scripts that use the calls.
void RegisterAllInternalCalls()
{
    // The generated table, with the script component, coroutine, game
    // service and device calls it hands on.
    RegisterAllGeneratedInternalCalls();
}

void RegisterPlayerClasses()
{
    RegisterScriptingClasses();
    RegisterAllClasses();
}

// C linkage keeps the symbol name unmangled, so scripts and dlsym find it under the very text in
// the table. Each call hands over a new block of its own; a literal or a static buffer must not be
// returned here, as it cannot be freed.
extern "C" char* _analyticsPackageDeviceAddress()
{
    // No hardware address leaves the process: the answer is always the empty
    // string, allocated because the runtime frees the text it is given.
    char* text = static_cast<char*>(std::malloc(1));
    // With no memory left, null is returned as it is and the script gets a null string.
    if (text != nullptr)
        text[0] = '\0';
    return text;
}
