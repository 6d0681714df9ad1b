// Scores, achievement progress through the achievement cache, achievement
// and description loads, the reset, leaderboard loads into managed
// leaderboards, the best score of a category and the service's views.
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter_local.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Log.h"

#include <map>

namespace
{
// Guarded by GameCenterGlueMutex.
struct AchievementCache
{
    // Tells a cache that was never filled from one filled with no achievements:
    // GetGameCenterAchievementCacheCount gives -1 for the first and 0 for the second.
    bool exists = false;
    // Keyed by identifier. Achievements without one share the empty key, where the last one stored
    // wins.
    std::map<std::string, GameServiceAchievement> entries;
};
AchievementCache s_Cache;
// Copied into a report when its identifier is not in the cache yet.
bool s_ShowCompletionBanner = false;
// Counts finished description images, loaded or failed, and returns to 0 when the count of the
// load is reached.
size_t s_DescriptionImageCounter = 0;

// Returns before the service has answered; the outcome is queued as 1, or 0 for an error. Call it
// without the glue lock held.
void ReportAchievement(const GameServiceAchievement& achievement)
{
    PrintConsole("Reporting achievement %s, with %f\n", achievement.identifier.value_or("").c_str(),
                 achievement.percentComplete);
    GetGameServiceBackend().ReportAchievement(achievement, [](const GameServiceError* error) {
        QueueGameCenterResult("ProgressCallbackWrapper", error == nullptr ? 1 : 0);
    });
}

// Looks the identifier up in the cache (which exists) and reports.
void ReportProgressFromCache(const std::string& identifier, double progress)
{
    // A copy of the entry, so the report can be sent after the lock is released.
    GameServiceAchievement report;
    bool alreadyReported = false;
    // Results are queued after the lock is released: delivery holds the
    // queue's lock while scripts run, and they may report progress.
    {
        MutexLock lock(GameCenterGlueMutex());
        PrintConsole("Looking for %s, cache count is %d\n", identifier.c_str(), int(s_Cache.entries.size()));
        auto found = s_Cache.entries.find(identifier);
        if (found != s_Cache.entries.end())
        {
            GameServiceAchievement& cached = found->second;
            // Progress must rise to be sent. With 50 cached, 50 or 40 is refused and 60 goes out;
            // once 100 is cached, nothing more is sent.
            alreadyReported = cached.percentComplete >= 100.0 || progress <= cached.percentComplete;
            if (alreadyReported)
            {
                PrintConsole("Already reported %s\n", identifier.c_str());
            }
            else
            {
                // Stored before the service answers, so a second report of the same value is
                // refused while the first is still under way. The copy carries the entry's other
                // fields along.
                cached.percentComplete = progress;
                report = cached;
            }
        }
        else
        {
            // An identifier the service did not return is accepted with whatever progress is
            // given, and later reports are compared with this new entry.
            report.identifier = identifier;
            report.percentComplete = progress;
            if (IsSystemVersionAtLeast("5.0"))
                report.showsCompletionBanner = s_ShowCompletionBanner;
            s_Cache.entries[identifier] = report;
        }
    }
    // A refused report still answers the script, with 0, so each call that gets this far yields
    // one result.
    if (alreadyReported)
        QueueGameCenterResult("ProgressCallbackWrapper", 0);
    else
        ReportAchievement(report);
}

// Creates a managed string, so it is called from main-thread tasks. A missing date becomes 0.
void FillAchievementData(GcAchievementData& data, const GameServiceAchievement& achievement)
{
    data.identifier = NewStringOrNull(achievement.identifier);
    data.percentComplete = achievement.percentComplete;
    data.completed = achievement.completed ? 1 : 0;
    data.hidden = achievement.hidden ? 1 : 0;
    data.lastReportedDate = DateToSeconds(achievement.lastReportedDate);
}

// What a leaderboard load found, copied off the service's leaderboard when
// the load completes.
struct LeaderboardDetails
{
    // Empty when the service found no score of the local player; SetLocalScore is then not called.
    std::optional<GameServiceScore> localPlayerScore;
    uint32_t maxRange = 0;
    std::optional<std::string> title;
};

// With fill set, count must be at least the number of scores, since the elements are written
// without a bounds check. Without fill the records stay zeroed. Returns null when the record class
// is missing.
MonoArray* NewScoreArray(const std::vector<GameServiceScore>& scores, size_t count, bool fill)
{
    MonoClass* recordClass = GcScoreDataClass();
    MonoArray* array = NewRecordArray(recordClass, count);
    if (array != nullptr && fill)
        for (size_t i = 0; i < scores.size(); ++i)
            FillScoreData(*static_cast<GcScoreData*>(RecordArrayElement(array, recordClass, i)), scores[i]);
    return array;
}

// Runs on the main thread, after SetScores and before the leaderboard's result is queued, so a
// script's callback finds all of it in place.
void DeliverLeaderboardDetails(const LeaderboardDetails& details, MonoObject* managedLeaderboard)
{
    if (details.localPlayerScore)
    {
        GcScoreData data = {};
        FillScoreData(data, *details.localPlayerScore);
        MonoClass* recordClass = GcScoreDataClass();
        // Boxing copies the record into a managed object, so data may live on the stack.
        MonoObject* boxed = recordClass != nullptr ? mono_value_box(mono_domain_get(), recordClass, &data) : nullptr;
        CallMethodWithArgumentByName(managedLeaderboard, "SetLocalScore", boxed, nullptr);
    }
    else
    {
        PrintConsole("No local player score found\n");
    }
    // mono_value_box takes a pointer to writable memory and details is const, hence the local
    // copy.
    uint32_t maxRange = details.maxRange;
    CallMethodWithArgumentByName(managedLeaderboard, "SetMaxRange",
                                 mono_value_box(mono_domain_get(), mono_get_uint32_class(), &maxRange), nullptr);
    // A missing title is sent as an empty string, not as null.
    CallMethodWithArgumentByName(managedLeaderboard, "SetTitle",
                                 reinterpret_cast<MonoObject*>(ScriptingStringNew(details.title.value_or("").c_str())),
                                 nullptr);
}

// Loads the leaderboard's scores. With forLeaderboard the results go to the
// managed leaderboard behind managedHandle (a strong handle this load owns
// and frees); without it, to ScoreLoaderCallbackWrapper.
void LoadScoresAndDeliver(const GameServiceLeaderboardPtr& leaderboard, uint32_t managedHandle, bool forLeaderboard)
{
    // The callback reads the results through this plain pointer and holds no share of the
    // leaderboard, so the object must stay alive until the load completes.
    GameServiceLeaderboard* request = leaderboard.get();
    GetGameServiceBackend().LoadScores(leaderboard, [request, managedHandle, forLeaderboard](
                                                        const std::vector<GameServiceScore>* returned,
                                                        const GameServiceError* error) {
        // A null list is treated as an empty one, so the code below needs no further check.
        std::vector<GameServiceScore> scores = returned != nullptr ? *returned : std::vector<GameServiceScore>();
        if (error != nullptr)
        {
            GameCenterPlatformLog("Failed to load scores %s\n", error->localizedDescription.c_str());
            const size_t count = scores.size();
            if (forLeaderboard)
            {
                // The failed load has to give up its handle as well, or the managed leaderboard
                // would be kept alive for good.
                RunOnMainThread([managedHandle] {
                    if (managedHandle != 0)
                        mono_gchandle_free(managedHandle);
                });
                QueueGameCenterResult("LeaderboardCallbackWrapper", 0);
            }
            else
            {
                // On failure the array has one zeroed record for each score that came with the
                // error: 3 returned scores give 3 blank records, none give an empty array.
                RunOnMainThread([count] {
                    CallGameCenterCallbackWithObject("ScoreLoaderCallbackWrapper",
                                                     reinterpret_cast<MonoObject*>(NewScoreArray({}, count, false)));
                });
            }
            return;
        }
        for (size_t i = 0; i < scores.size(); ++i)
            GameCenterPlatformLog("Nr %d: %s - %s - %s\n", int(i), DescribeText(scores[i].playerID).c_str(),
                                  DescribeText(scores[i].formattedValue).c_str(),
                                  DescribeDate(scores[i].date).c_str());
        if (!forLeaderboard)
        {
            // The scores are captured by value because the list belongs to the service's call; the
            // managed array is built on the main thread.
            RunOnMainThread([scores] {
                CallGameCenterCallbackWithObject(
                    "ScoreLoaderCallbackWrapper",
                    reinterpret_cast<MonoObject*>(NewScoreArray(scores, scores.size(), true)));
            });
            return;
        }
        // Taken now because the task below can run later, when another load may already be using
        // the same leaderboard.
        LeaderboardDetails details;
        details.localPlayerScore = request->localPlayerScore;
        details.maxRange = request->maxRange;
        details.title = request->title;
        RunOnMainThread([scores, details, managedHandle] {
            // The strong handle guarantees that the target still exists. Handle 0 means that the
            // load started without a managed leaderboard.
            MonoObject* managed = managedHandle != 0 ? mono_gchandle_get_target(managedHandle) : nullptr;
            CallMethodWithArgumentByName(managed, "SetScores",
                                         reinterpret_cast<MonoObject*>(NewScoreArray(scores, scores.size(), true)),
                                         nullptr);
            DeliverLeaderboardDetails(details, managed);
            // Freed after the last use of managed; from here on the load no longer keeps the
            // leaderboard alive.
            if (managedHandle != 0)
                mono_gchandle_free(managedHandle);
            // Queued inside the task, once the setters have run, so LeaderboardCallbackWrapper
            // finds scores, range and title already set.
            QueueGameCenterResult("LeaderboardCallbackWrapper", 1);
        });
    });
}
} // namespace

// The native half of a managed leaderboard, made by GameCenterLeaderboardNew and freed by
// GameCenterLeaderboardRelease.
struct GameCenterLeaderboard
{
    // Null until one of the two create functions runs; loading scores and asking for the loading
    // state both test for that.
    GameServiceLeaderboardPtr leaderboard;
    // Weak: a load in flight holds its own strong handle (see LoadScores).
    uint32_t managedHandle;
};

// Called when the service is replaced. The fresh cache has exists false, so the next progress
// report loads the achievements of the new service first.
void ResetGameCenterScores()
{
    MutexLock lock(GameCenterGlueMutex());
    s_Cache = AchievementCache();
    s_ShowCompletionBanner = false;
    s_DescriptionImageCounter = 0;
}

int GetGameCenterAchievementCacheCount()
{
    MutexLock lock(GameCenterGlueMutex());
    return s_Cache.exists ? int(s_Cache.entries.size()) : -1;
}

// Does not wait for the service: the outcome arrives later through the queue as 1, or 0 for an
// error.
void GameCenterReportScore(int64_t score, const std::string& category)
{
    GetGameServiceBackend().ReportScore(category, score, [](const GameServiceError* error) {
        QueueGameCenterResult("ScoreCallbackWrapper", error == nullptr ? 1 : 0);
    });
}

// The first report has to load all achievements, since the comparison with earlier progress needs
// them. The report itself is then made from the completion; later ones go straight to the cache.
void GameCenterReportProgress(const std::string& identifier, double progress)
{
    bool cached;
    {
        // Held just to read the flag. The lock is free again before the service or the result
        // queue is called.
        MutexLock lock(GameCenterGlueMutex());
        cached = s_Cache.exists;
    }
    if (cached)
    {
        ReportProgressFromCache(identifier, progress);
        return;
    }
    GetGameServiceBackend().LoadAchievements(
        [identifier, progress](const std::vector<GameServiceAchievement>* achievements, const GameServiceError* error) {
            if (error != nullptr || achievements == nullptr)
            {
                PrintConsole("Failed to populate achievement cache\n");
                return;
            }
            {
                MutexLock lock(GameCenterGlueMutex());
                // Emptied, marked as existing and refilled under one lock, so another thread
                // cannot see a half-filled cache.
                s_Cache = AchievementCache();
                s_Cache.exists = true;
                for (const GameServiceAchievement& achievement : *achievements)
                {
                    PrintConsole("Adding to cache %s - %f\n", achievement.identifier.value_or("").c_str(),
                                 achievement.percentComplete);
                    s_Cache.entries[achievement.identifier.value_or("")] = achievement;
                }
            }
            // Called after the block above has released the lock, because it queues a result or
            // calls the service.
            ReportProgressFromCache(identifier, progress);
        });
}

// Asks the service each time and does not answer from the cache, but refills the cache on the way,
// so a later progress report needs no load of its own.
void GameCenterLoadAchievements()
{
    GetGameServiceBackend().LoadAchievements(
        [](const std::vector<GameServiceAchievement>* returned, const GameServiceError* error) {
            if (error != nullptr || returned == nullptr)
            {
                GameCenterPlatformLog("Failed to load achievements %s\n",
                                      error != nullptr ? error->localizedDescription.c_str() : "(null)");
                // Failure is delivered as an empty array, which a script cannot tell from a player
                // without achievements.
                RunOnMainThread([] {
                    CallGameCenterCallbackWithObject(
                        "AchievementCallbackWrapper",
                        reinterpret_cast<MonoObject*>(NewRecordArray(GcAchievementDataClass(), 0)));
                });
                return;
            }
            // Copied because the main-thread task below can run after the service has released its
            // list.
            const std::vector<GameServiceAchievement> achievements = *returned;
            PrintConsole("Achievements loaded %d\n", int(achievements.size()));
            // Log entries may reach a log callback, so they are written
            // before the cache is locked.
            for (size_t i = 0; i < achievements.size(); ++i)
                GameCenterPlatformLog("Nr %d: %s - %d - %s\n", int(i),
                                      DescribeText(achievements[i].identifier).c_str(),
                                      achievements[i].completed ? 1 : 0,
                                      DescribeDate(achievements[i].lastReportedDate).c_str());
            {
                // Replaces the cache as a whole, so the service's percentages take the place of
                // those stored by earlier reports.
                MutexLock lock(GameCenterGlueMutex());
                s_Cache = AchievementCache();
                s_Cache.exists = true;
                for (const GameServiceAchievement& achievement : achievements)
                    s_Cache.entries[achievement.identifier.value_or("")] = achievement;
            }
            RunOnMainThread([achievements] {
                MonoClass* recordClass = GcAchievementDataClass();
                MonoArray* array = NewRecordArray(recordClass, achievements.size());
                // Without the record class there is no array; the callback is still made, with
                // null.
                if (array != nullptr)
                    for (size_t i = 0; i < achievements.size(); ++i)
                        FillAchievementData(*static_cast<GcAchievementData*>(RecordArrayElement(array, recordClass, i)),
                                            achievements[i]);
                CallGameCenterCallbackWithObject("AchievementCallbackWrapper", reinterpret_cast<MonoObject*>(array));
            });
        });
}

// Scripts see a clear call with the count, one record per description, the images as they arrive,
// and at last TriggerAchievementDescriptionCallback. The image completions share one counter to
// find the end.
void GameCenterLoadAchievementDescriptions()
{
    GetGameServiceBackend().LoadAchievementDescriptions([](const std::vector<GameServiceAchievementDescription>*
                                                               returned,
                                                           const GameServiceError* error) {
        if (error != nullptr || returned == nullptr)
        {
            GameCenterPlatformLog("Failed to load achievement descriptions %s\n",
                                  error != nullptr ? error->localizedDescription.c_str() : "(null)");
            // Both calls go through the result queue, which hands out one result per delivery, so
            // the clear call reaches scripts one delivery before the trigger.
            QueueGameCenterResult("ClearAchievementDescriptions", 0);
            QueueGameCenterResultNoArgument("TriggerAchievementDescriptionCallback");
            return;
        }
        const std::vector<GameServiceAchievementDescription> descriptions = *returned;
        const size_t count = descriptions.size();
        // Has to come before the records. Off the main thread it joins the same task queue as they
        // do, which keeps the order.
        CallGameCenterCallbackWithInt("ClearAchievementDescriptions", int(count));
        // No image completion will come to end the load, so it ends here and the loop below does
        // nothing.
        if (count == 0)
        {
            PrintConsole("Achievement description loading was successful but none were returned\n");
            QueueGameCenterResultNoArgument("TriggerAchievementDescriptionCallback");
        }
        for (size_t i = 0; i < count; ++i)
        {
            // Copied for the task, which can run after the list above is gone.
            const GameServiceAchievementDescription description = descriptions[i];
            const int index = int(i);
            RunOnMainThread([description, index] {
                GcAchievementDescriptionData data = {};
                data.identifier = NewStringOrNull(description.identifier);
                data.title = NewStringOrNull(description.title);
                data.achievedDescription = NewStringOrNull(description.achievedDescription);
                data.unachievedDescription = NewStringOrNull(description.unachievedDescription);
                data.hidden = description.hidden ? 1 : 0;
                data.maximumPoints = description.maximumPoints;
                CallGameCenterCallbackWithData("SetAchievementDescription", &data, index);
            });
            // Requested even without an identifier, because the counter waits for one completion
            // per description.
            GetGameServiceBackend().LoadAchievementImage(
                description.identifier.value_or(""),
                [count, index](GameServiceImagePtr image, const GameServiceError* error) {
                    // A failed image sends nothing to the script, not even a placeholder, but is
                    // still counted below.
                    if (error != nullptr || image == nullptr)
                        PrintConsole("Failed to load achievement image nr %d\n", index);
                    else
                        RunOnMainThread([image, index] {
                            CallGameCenterCallbackWithData("SetAchievementDescriptionImage",
                                                           TextureFromPlatformImage(image), index);
                        });
                    bool finished = false;
                    {
                        MutexLock lock(GameCenterGlueMutex());
                        // With 3 descriptions the completions count 1, 2 and 3; the third sets the
                        // counter back to 0 for the next load and ends this one. Testing under the
                        // lock lets just one completion see the last number.
                        if (++s_DescriptionImageCounter == count)
                        {
                            s_DescriptionImageCounter = 0;
                            finished = true;
                        }
                    }
                    // Queued after the lock is released and after the last image was handed over,
                    // so the trigger does not overtake it.
                    if (finished)
                        QueueGameCenterResultNoArgument("TriggerAchievementDescriptionCallback");
                });
        }
    });
}

// The outcome is queued when the service answers: 1, or 0 for an error.
void GameCenterResetAllAchievements()
{
    GetGameServiceBackend().ResetAchievements([](const GameServiceError* error) {
        QueueGameCenterResult("TriggerResetAchievementCallback", error == nullptr ? 1 : 0);
    });
}

void GameCenterShowAchievementsUI()
{
    GetGameServiceBackend().ShowAchievementsView();
}

void GameCenterShowLeaderboardUI()
{
    GetGameServiceBackend().ShowLeaderboardView();
}

// Uses a leaderboard of its own with a range of a single score, so no script's leaderboard is
// touched. Handle 0 and false send the result to ScoreLoaderCallbackWrapper as an array.
void GameCenterLoadTopScore(const std::string& category)
{
    auto leaderboard = std::make_shared<GameServiceLeaderboard>();
    leaderboard->category = category;
    leaderboard->timeScope = 2;
    leaderboard->rangeStart = 1;
    leaderboard->rangeLength = 1;
    LoadScoresAndDeliver(leaderboard, 0, false);
}

// Affects identifiers that enter the cache through a later report; entries already cached keep
// their own value.
void GameCenterSetShowCompletionBanner(bool show)
{
    MutexLock lock(GameCenterGlueMutex());
    s_ShowCompletionBanner = show;
}

// The caller owns the holder and gives it back through GameCenterLeaderboardRelease. Without a
// managed object the handle stays 0.
GameCenterLeaderboard* GameCenterLeaderboardNew(MonoObject* managedLeaderboard)
{
    GameCenterLeaderboard* holder = new GameCenterLeaderboard{nullptr, 0};
    // The holder only finds its managed leaderboard; it must not keep it
    // alive, or a leaderboard a script drops without Dispose would never be
    // finalized and its holder never freed. Each load keeps the object alive
    // with a strong handle of its own until its results are delivered.
    if (managedLeaderboard != nullptr)
        holder->managedHandle = mono_gchandle_new_weakref(managedLeaderboard, 0);
    return holder;
}

// The holder must not be null. A second call replaces the leaderboard, and with it the settings of
// the first.
void GameCenterLeaderboardCreate(GameCenterLeaderboard* holder)
{
    holder->leaderboard = std::make_shared<GameServiceLeaderboard>();
}

void GameCenterLeaderboardCreateForPlayers(GameCenterLeaderboard* holder, MonoArray* playerIDs)
{
    holder->leaderboard = std::make_shared<GameServiceLeaderboard>();
    // Set even when the list turns out empty, so the restriction does not depend on the number of
    // players.
    holder->leaderboard->restrictedToPlayers = true;
    holder->leaderboard->playerIDs = StringArrayToPlatformArray(playerIDs);
}

void GameCenterLeaderboardLoadScores(GameCenterLeaderboard* holder, const std::string& category, int rangeStart,
                                     int rangeLength, int playerScope, int timeScope)
{
    // A null holder, or one without a created leaderboard, loads nothing and queues no result.
    if (holder == nullptr || holder->leaderboard == nullptr)
        return;
    // Settings are written into the shared leaderboard itself, the same object from which the
    // completion reads the local score, range and title.
    GameServiceLeaderboard& leaderboard = *holder->leaderboard;
    leaderboard.category = category;
    leaderboard.timeScope = timeScope;
    leaderboard.playerScope = playerScope;
    leaderboard.rangeStart = rangeStart;
    leaderboard.rangeLength = rangeLength;
    // The load keeps the managed leaderboard alive on its own, so a Dispose
    // during the load cannot leave it without a target.
    MonoObject* managed = holder->managedHandle != 0 ? mono_gchandle_get_target(holder->managedHandle) : nullptr;
    // Ownership of the new strong handle passes to the load, which frees it on success and on
    // failure. If the weak handle has lost its target, the load runs with handle 0.
    LoadScoresAndDeliver(holder->leaderboard, managed != nullptr ? mono_gchandle_new(managed, 0) : 0, true);
}

bool GameCenterLeaderboardIsLoading(GameCenterLeaderboard* holder)
{
    return holder != nullptr && holder->leaderboard != nullptr && holder->leaderboard->loading;
}

// Frees the weak handle and the holder; a load in flight still has its own strong handle and
// delivers its results.
void GameCenterLeaderboardRelease(GameCenterLeaderboard* holder)
{
    if (holder == nullptr)
        return;
    if (holder->managedHandle != 0)
        mono_gchandle_free(holder->managedHandle);
    delete holder;
}
