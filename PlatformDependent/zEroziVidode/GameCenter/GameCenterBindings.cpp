// GameCenterPlatform calls are static; GcLeaderboard calls get the managed
// object, whose first field (m_InternalLeaderboard) holds the address of its
// native holder, or zero before its first load and after Dispose.
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenterBindings.h"

#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Threads/Thread.h"

namespace
{
const char kHolderField[] = "m_InternalLeaderboard";

MonoClassField* HolderField(MonoObject* self)
{
    return self != nullptr ? mono_class_get_field_from_name(mono_object_get_class(self), kHolderField) : nullptr;
}

GameCenterLeaderboard* GetHolder(MonoObject* self)
{
    MonoClassField* field = HolderField(self);
    void* holder = nullptr;
    if (field != nullptr)
        mono_field_get_value(self, field, &holder);
    return static_cast<GameCenterLeaderboard*>(holder);
}

void SetHolder(MonoObject* self, GameCenterLeaderboard* holder)
{
    if (MonoClassField* field = HolderField(self))
        mono_field_set_value(self, field, &holder);
}

// A new holder for self in its handle, pointing back at self; a holder of
// an earlier load is released first.
GameCenterLeaderboard* ReplaceHolder(MonoObject* self)
{
    if (GameCenterLeaderboard* previous = GetHolder(self))
        GameCenterLeaderboardRelease(previous);
    GameCenterLeaderboard* holder = GameCenterLeaderboardNew(self);
    SetHolder(self, holder);
    return holder;
}

// GameCenterPlatform.
void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(MonoBoolean show)
{
    GameCenterSetShowCompletionBanner(show != 0);
}

void GameCenterPlatform_Internal_ResetAllAchievements()
{
    GameCenterResetAllAchievements();
}

void GameCenterPlatform_Internal_LoadUsers(MonoArray* userIDs)
{
    GameCenterLoadUsers(userIDs);
}

void GameCenterPlatform_Internal_ShowLeaderboardUI()
{
    GameCenterShowLeaderboardUI();
}

void GameCenterPlatform_Internal_ShowAchievementsUI()
{
    GameCenterShowAchievementsUI();
}

void GameCenterPlatform_Internal_LoadScores(MonoString* category)
{
    GameCenterLoadTopScore(ScriptingStringToCpp(category));
}

void GameCenterPlatform_Internal_ReportScore(int64_t score, MonoString* category)
{
    GameCenterReportScore(score, ScriptingStringToCpp(category));
}

void GameCenterPlatform_Internal_ReportProgress(MonoString* identifier, double progress)
{
    GameCenterReportProgress(ScriptingStringToCpp(identifier), progress);
}

void GameCenterPlatform_Internal_LoadAchievements()
{
    GameCenterLoadAchievements();
}

void GameCenterPlatform_Internal_LoadAchievementDescriptions()
{
    GameCenterLoadAchievementDescriptions();
}

void GameCenterPlatform_Internal_LoadFriends()
{
    GameCenterLoadFriends(GetGameCenterState());
}

MonoObject* GameCenterPlatform_Internal_UserImage()
{
    return GameCenterGetUserImage(GetGameCenterState());
}

MonoBoolean GameCenterPlatform_Internal_Underage()
{
    return GameCenterIsUnderage(GetGameCenterState()) ? 1 : 0;
}

MonoString* GameCenterPlatform_Internal_UserID()
{
    return ScriptingStringNew(GameCenterGetUserID(GetGameCenterState()).c_str());
}

MonoString* GameCenterPlatform_Internal_UserName()
{
    return ScriptingStringNew(GameCenterGetUserName(GetGameCenterState()).c_str());
}

MonoBoolean GameCenterPlatform_Internal_Authenticated()
{
    return GameCenterIsAuthenticated(GetGameCenterState()) ? 1 : 0;
}

void GameCenterPlatform_Internal_Authenticate()
{
    GameCenterAuthenticate(GetGameCenterState());
}

// GcLeaderboard.
void FreeHolderOnMainThread(void* holder)
{
    GameCenterLeaderboardRelease(static_cast<GameCenterLeaderboard*>(holder));
}

// The field is cleared first, so the holder is released once. The holder is
// main-thread state (the glue reads it while delivering), so a Dispose from
// the finaliser's thread only queues its release for the main thread.
void GcLeaderboard_Dispose(MonoObject* self)
{
    GameCenterLeaderboard* holder = GetHolder(self);
    if (holder == nullptr)
        return;
    SetHolder(self, nullptr);
    if (Thread::CurrentThreadIsMainThread())
        GameCenterLeaderboardRelease(holder);
    else
        GetMainThreadReleaseQueue().Push(kMainThreadReleaseGameServiceLeaderboard, holder, FreeHolderOnMainThread);
}

MonoBoolean GcLeaderboard_Loading(MonoObject* self)
{
    return GameCenterLeaderboardIsLoading(GetHolder(self)) ? 1 : 0;
}

void GcLeaderboard_Internal_LoadScoresWithUsers(MonoObject* self, MonoString* category, int timeScope,
                                                MonoArray* userIDs)
{
    if (self == nullptr)
        return;
    GameCenterLeaderboard* holder = ReplaceHolder(self);
    GameCenterLeaderboardCreateForPlayers(holder, userIDs);
    GameCenterLeaderboardLoadScores(holder, ScriptingStringToCpp(category), 1, 10, 0, timeScope);
}

void GcLeaderboard_Internal_LoadScores(MonoObject* self, MonoString* category, int from, int count,
                                       int playerScope, int timeScope)
{
    if (self == nullptr)
        return;
    GameCenterLeaderboard* holder = ReplaceHolder(self);
    GameCenterLeaderboardCreate(holder);
    GameCenterLeaderboardLoadScores(holder, ScriptingStringToCpp(category), from, count, playerScope, timeScope);
}

struct InternalCall
{
    const char* name;
    const void* function;
};

#define GAMECENTER_PLATFORM_CALL(method)                                                                   \
    {                                                                                                      \
        "DovedArizez.SocialPlatforms.GameCenter.GameCenterPlatform::" #method,                              \
            reinterpret_cast<const void*>(&GameCenterPlatform_##method)                                     \
    }
#define GC_LEADERBOARD_CALL(method)                                                                         \
    {                                                                                                      \
        "DovedArizez.SocialPlatforms.GameCenter.GcLeaderboard::" #method,                                   \
            reinterpret_cast<const void*>(&GcLeaderboard_##method)                                          \
    }

const InternalCall kInternalCalls[] = {
    GAMECENTER_PLATFORM_CALL(Internal_ShowDefaultAchievementBanner),
    GAMECENTER_PLATFORM_CALL(Internal_ResetAllAchievements),
    GAMECENTER_PLATFORM_CALL(Internal_LoadUsers),
    GAMECENTER_PLATFORM_CALL(Internal_ShowLeaderboardUI),
    GAMECENTER_PLATFORM_CALL(Internal_ShowAchievementsUI),
    GAMECENTER_PLATFORM_CALL(Internal_LoadScores),
    GAMECENTER_PLATFORM_CALL(Internal_ReportScore),
    GAMECENTER_PLATFORM_CALL(Internal_ReportProgress),
    GAMECENTER_PLATFORM_CALL(Internal_LoadAchievements),
    GAMECENTER_PLATFORM_CALL(Internal_LoadAchievementDescriptions),
    GAMECENTER_PLATFORM_CALL(Internal_LoadFriends),
    GAMECENTER_PLATFORM_CALL(Internal_UserImage),
    GAMECENTER_PLATFORM_CALL(Internal_Underage),
    GAMECENTER_PLATFORM_CALL(Internal_UserID),
    GAMECENTER_PLATFORM_CALL(Internal_UserName),
    GAMECENTER_PLATFORM_CALL(Internal_Authenticated),
    GAMECENTER_PLATFORM_CALL(Internal_Authenticate),
    GC_LEADERBOARD_CALL(Dispose),
    GC_LEADERBOARD_CALL(Loading),
    GC_LEADERBOARD_CALL(Internal_LoadScoresWithUsers),
    GC_LEADERBOARD_CALL(Internal_LoadScores),
};
const int kInternalCallCount = int(sizeof(kInternalCalls) / sizeof(kInternalCalls[0]));
static_assert(sizeof(kInternalCalls) / sizeof(kInternalCalls[0]) == 21, "17 platform calls and 4 leaderboard calls");
} // namespace

void RegisterGameCenterInternalCalls()
{
    for (const InternalCall& call : kInternalCalls)
        mono_add_internal_call(call.name, call.function);
}

const char* const* GetGameCenterInternalCallNames(int& r_count)
{
    static const char* names[kInternalCallCount];
    for (int i = 0; i < kInternalCallCount; ++i)
        names[i] = kInternalCalls[i].name;
    r_count = kInternalCallCount;
    return names;
}
