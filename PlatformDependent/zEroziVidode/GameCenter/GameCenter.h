// The game-service glue: the native side of the managed GameCenterPlatform
// and GcLeaderboard classes ("DovedArizez.SocialPlatforms.GameCenter").
//
// Scripts start requests through the internal calls (GameCenterBindings.h);
// the installed GameServiceBackend answers, possibly on another thread; the
// answers reach scripts as calls of static methods of GameCenterPlatform
// (and instance methods of GcLeaderboard), always on the main thread:
//
// - Results that scripts must see in frame order go through the result queue
//   (QueueGameCenterResult); DeliverGameCenterResult, called by the player
//   loop once a frame after rendering, delivers at most one of them.
// - Direct callbacks (records, arrays, textures) run at once when the answer
//   comes on the main thread. Answers on other threads queue them with native
//   copies of their data on the main-thread callback queue, which
//   DeliverGameCenterResult drains completely before its one result, so the
//   calls of a batch still come before the result that ends it. Managed
//   strings, arrays and textures are made there.
//
// Main thread: every Game* operation below except the queue operations,
// which any thread may call.
#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>
#include <memory>
#include <string>

typedef struct _MonoArray MonoArray;
typedef struct _MonoDomain MonoDomain;
typedef struct _MonoObject MonoObject;
typedef struct _MonoString MonoString;
class GameServiceBackend;
class Object;

// The service in use. The player installs one at start (none installed: the
// unsupported service). Installing discards the state, the achievement
// cache and every waiting result and callback, so tests can switch services.
void SetGameServiceBackend(std::unique_ptr<GameServiceBackend> backend);
GameServiceBackend& GetGameServiceBackend();

// One per process, made on first use: whether the service may be used here
// (decided once, with "Warning, GameCenter is not supported on this device\n"
// printed when not) and the local player's image.
struct GameCenterState
{
    bool supported;
    uint32_t userImageHandle; // strong handle of the managed Texture2D, 0 for none
};
GameCenterState& GetGameCenterState();

// The result queue.
enum { kGameCenterNoArgument = -1000 };
void QueueGameCenterResult(const char* name, int value);
void QueueGameCenterResultNoArgument(const char* name);
// Runs every waiting main-thread callback, then delivers the oldest queued
// result: value -1000 calls the method without arguments, any other value
// passes it as one int32. Main thread, once per frame.
void DeliverGameCenterResult();
size_t GetGameCenterResultCount();

// Direct callbacks on GameCenterPlatform. The int form may be called on any
// thread (queued off the main thread). The other two take managed objects:
// off the main thread they attach the calling thread for the call, but the
// glue itself calls them only on the main thread.
void CallGameCenterCallbackWithInt(const char* name, int value);
void CallGameCenterCallbackWithObject(const char* name, MonoObject* object);
// data: a pointer to a record (for record parameters) or a managed object.
void CallGameCenterCallbackWithData(const char* name, void* data, int index);

// Attaches a thread other than the main thread to the domain; r_handle is
// then non-zero and the caller calls DetachManagedThread at the end.
void EnsureManagedThreadAttached(uintptr_t& r_handle, MonoDomain* domain);
// The domain stored when the state was made.
MonoDomain* GetGameCenterDomain();

// The device's system version ("6.0" here) compared numerically with text:
// true unless the device's version orders before it.
bool IsSystemVersionAtLeast(const char* version);
void SetGameCenterSystemVersion(const char* version);
// Numeric ordering of version texts: -1, 0 or 1.
int CompareVersionStrings(const char* a, const char* b);

// Textures are made with CreateTexture2DObject (Runtime/Graphics/Texture2D.h).
// 76 x 76, format 5 (ARGB32), no mip maps, no picture loaded.
MonoObject* CreatePlaceholderUserImage();

// Players.
void GameCenterAuthenticate(GameCenterState& state);
bool GameCenterIsAuthenticated(GameCenterState& state);
bool GameCenterIsUnderage(GameCenterState& state);
std::string GameCenterGetUserName(GameCenterState& state);
std::string GameCenterGetUserID(GameCenterState& state);
MonoObject* GameCenterGetUserImage(GameCenterState& state);
void GameCenterLoadFriends(GameCenterState& state);
void GameCenterLoadUsers(MonoArray* playerIDs);

// Scores and achievements.
void GameCenterReportScore(int64_t score, const std::string& category);
void GameCenterReportProgress(const std::string& identifier, double progress);
void GameCenterLoadAchievements();
void GameCenterLoadAchievementDescriptions();
void GameCenterResetAllAchievements();
void GameCenterShowAchievementsUI();
void GameCenterShowLeaderboardUI();
void GameCenterLoadTopScore(const std::string& category);
void GameCenterSetShowCompletionBanner(bool show);
// Whether the achievement cache exists and how many entries it holds (-1
// when it does not exist yet).
int GetGameCenterAchievementCacheCount();

// Native holder of one managed GcLeaderboard (its native handle).
struct GameCenterLeaderboard;
GameCenterLeaderboard* GameCenterLeaderboardNew(MonoObject* managedLeaderboard);
void GameCenterLeaderboardCreate(GameCenterLeaderboard* holder);
void GameCenterLeaderboardCreateForPlayers(GameCenterLeaderboard* holder, MonoArray* playerIDs);
void GameCenterLeaderboardLoadScores(GameCenterLeaderboard* holder, const std::string& category, int rangeStart,
                                     int rangeLength, int playerScope, int timeScope);
bool GameCenterLeaderboardIsLoading(GameCenterLeaderboard* holder);
// Releases the platform leaderboard and the managed object's handle and
// frees the holder.
void GameCenterLeaderboardRelease(GameCenterLeaderboard* holder);
