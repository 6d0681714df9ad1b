// Scores, achievements through the achievement cache, descriptions with
// images, the reset, leaderboard loads and their holders, and the views,
// all on the fake service with completions on its worker thread.
#include "tests/PlatformDependent/zEroziVidode/GameCenter/GameCenterTestEnvironment.h"

#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gctest
{
namespace
{
using ScoreTest = GameCenterTest;

// The completed flag follows from the percentage: 100.0 or more sets it, 60.0 does not. The date
// is in seconds since 1970, so 86400.0 comes out in the scripts as 1970-01-02 00:00:00, and the
// default 0.0 is the epoch itself.
GameServiceAchievement Achievement(const std::string& id, double percent, double date = 0.0)
{
    GameServiceAchievement achievement;
    achievement.identifier = id;
    achievement.percentComplete = percent;
    achievement.completed = percent >= 100.0;
    achievement.lastReportedDate = date;
    return achievement;
}

// Mono's invoke takes object references as they are and value types by address, so the string goes
// in directly and the double through a pointer to this function's own copy. That copy lives until
// the call returns, which is long enough because the invoke is synchronous.
void ReportProgress(const char* id, double progress)
{
    void* arguments[] = {ScriptingStringNew(id), &progress};
    CallPlatform("Internal_ReportProgress", arguments, 2);
}

// The last field is the text that ends up in the failure messages the tests look for, such as
// "Failed to load scores Offline".
const GameServiceError kOffline = {"Network", 1, "Offline"};

TEST_F(ScoreTest, ProgressReportsGoThroughTheAchievementCache)
{
    m_Fake->SetAchievement(Achievement("sixty", 60.0));
    m_Fake->SetAchievement(Achievement("full", 100.0));
    {
        // The first report of the process loads every achievement first.
        ConsoleCapture console;
        // 50 is below the 60 the service already holds for this achievement, so the report is
        // answered with False from the cache and the load stays the only request.
        ReportProgress("sixty", 50.0);
        EXPECT_EQ(Finish(), std::vector<std::string>{"progress False"});
        const std::string text = console.Text();
        const size_t full = text.find("Adding to cache full - 100.000000\n");
        const size_t sixty = text.find("Adding to cache sixty - 60.000000\n");
        const size_t looking = text.find("Looking for sixty, cache count is 2\n");
        EXPECT_NE(full, std::string::npos);
        EXPECT_NE(sixty, std::string::npos);
        EXPECT_NE(looking, std::string::npos);
        // The two achievements may be added in either order, so only the later of the two
        // positions is compared with the look-up message.
        EXPECT_LT(std::max(full, sixty), looking) << "the cache is filled before the look-up";
        EXPECT_NE(text.find("Already reported sixty\n"), std::string::npos);
        EXPECT_EQ(m_Fake->Requests(), std::vector<std::string>{"LoadAchievements"}) << "nothing was reported";
    }
    // The request list grows over the whole test. It is cleared before each step so that the exact
    // comparisons below see only what that step sent.
    m_Fake->ClearRequests();
    {
        ConsoleCapture console;
        // 70 is above the cached 60, so this report reaches the service. It also raises the cached
        // value to 70, which the repeated report of 70 further down relies on to be refused.
        ReportProgress("sixty", 70.0);
        EXPECT_EQ(Finish(), std::vector<std::string>{"progress True"});
        EXPECT_NE(console.Text().find("Reporting achievement sixty, with 70.000000\n"), std::string::npos);
        EXPECT_EQ(m_Fake->Requests(), std::vector<std::string>{"ReportAchievement sixty 70"});
    }
    m_Fake->ClearRequests();
    // Cached at 100 (or raised to it): never reported again; equal progress
    // is not progress.
    for (double progress : {100.0, 150.0})
    {
        // 100 equals the cached value and 150 exceeds it, yet both are refused. A rule that only
        // compared new and old progress would let 150 through.
        ReportProgress("full", progress);
        EXPECT_EQ(Finish(), std::vector<std::string>{"progress False"}) << progress;
    }
    ReportProgress("sixty", 70.0);
    EXPECT_EQ(Finish(), std::vector<std::string>{"progress False"});
    EXPECT_TRUE(m_Fake->Requests().empty());

    // An unknown achievement is entered in the cache and reported with the
    // banner flag; a failed report answers 0.
    MonoBoolean show = 1;
    void* banner[] = {&show};
    CallPlatform("Internal_ShowDefaultAchievementBanner", banner, 1);
    // The error is set before the report because the fake has to fail this very request. The
    // report still arrives at the service, so its contents can be checked even though the script
    // gets False.
    m_Fake->SetError(FakeGameService::kReportAchievement, kOffline);
    ReportProgress("fresh", 10.0);
    EXPECT_EQ(Finish(), std::vector<std::string>{"progress False"});
    const std::vector<GameServiceAchievement> reported = m_Fake->ReportedAchievements();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].identifier.value_or(""), "fresh");
    EXPECT_EQ(reported[0].percentComplete, 10.0);
    EXPECT_TRUE(reported[0].showsCompletionBanner);
    // The count is sixty, full and fresh: the failed report leaves its new entry in the cache.
    EXPECT_EQ(GetGameCenterAchievementCacheCount(), 3);
}

// When the load that fills the cache fails, the pending report is dropped: no result is queued and
// the script's callback is not run. This differs from a failed report, which answers False, and
// from a failed explicit load, which answers with an empty array.
TEST_F(ScoreTest, FailedCachePopulationEndsWithItsMessageAndNoResult)
{
    m_Fake->SetError(FakeGameService::kLoadAchievements, kOffline);
    ConsoleCapture console;
    ReportProgress("any", 10.0);
    EXPECT_TRUE(Finish().empty());
    EXPECT_EQ(GetGameCenterResultCount(), 0u);
    EXPECT_EQ(console.Count("Failed to populate achievement cache\n"), 1);
    // A count of -1 marks a cache that was not filled, as opposed to one that was filled and holds
    // some number of entries.
    EXPECT_EQ(GetGameCenterAchievementCacheCount(), -1) << "a later report tries again";
}

TEST_F(ScoreTest, AchievementLoadFillsRecordsAndReplacesTheCache)
{
    // The date 1.9 has a fraction on purpose: the expected text shows 00:00:01, so the conversion
    // to whole seconds cuts the fraction off and does not round up to 2.
    GameServiceAchievement hidden = Achievement("b", 100.0, 1.9);
    hidden.hidden = true;
    m_Fake->SetAchievement(Achievement("a", 12.5, 86400.0));
    m_Fake->SetAchievement(hidden);
    {
        LogCapture log;
        ConsoleCapture console;
        CallPlatform("Internal_LoadAchievements", nullptr, 0);
        EXPECT_EQ(Finish(), std::vector<std::string>{"achievements [a/12.5/False/False/1970-01-02 00:00:00,b/100/True/True/1970-01-01 00:00:01]"});
        EXPECT_EQ(console.Count("Achievements loaded 2\n"), 1);
        EXPECT_TRUE(log.Contains("Nr 0: a - 0 - 1970-01-02 00:00:00 +0000\n"));
        EXPECT_TRUE(log.Contains("Nr 1: b - 1 - 1970-01-01 00:00:01 +0000\n"));
        EXPECT_EQ(GetGameCenterAchievementCacheCount(), 2);
    }
    // The loaded cache serves the next report without another load.
    m_Fake->ClearRequests();
    // The entry b was loaded at 100, so the report is refused from the cache. The empty request
    // list proves that the explicit load filled the same cache that reports use.
    ReportProgress("b", 100.0);
    EXPECT_EQ(Finish(), std::vector<std::string>{"progress False"});
    EXPECT_TRUE(m_Fake->Requests().empty());

    LogCapture log;
    m_Fake->SetError(FakeGameService::kLoadAchievements, kOffline);
    CallPlatform("Internal_LoadAchievements", nullptr, 0);
    // A failed load still calls the script back, with an empty array, so the caller is not left
    // waiting.
    EXPECT_EQ(Finish(), std::vector<std::string>{"achievements []"});
    EXPECT_TRUE(log.Contains("Failed to load achievements Offline\n"));
}

// Three descriptions are loaded, and the middle one has no image for the service to deliver. The
// failure must neither stop the remaining images nor hold back the callback, and the descriptions
// must keep their order and their own images.
TEST_F(ScoreTest, DescriptionLoadWithAFailedImageEndsWithItsTrigger)
{
    const char* ids[] = {"d0", "d1", "d2"};
    for (int i = 0; i < 3; ++i)
    {
        FakeGameService::Description description;
        description.info.identifier = ids[i];
        description.info.title = std::string("Title ") + ids[i];
        description.info.achievedDescription = "done";
        // Only the last description lacks this text, which checks that a missing string arrives in
        // the scripts as null and not as an empty string.
        description.info.unachievedDescription = i == 2 ? std::nullopt : std::optional<std::string>("todo");
        description.info.hidden = i == 1;
        description.info.maximumPoints = 10 * (i + 1);
        // The sizes differ by index, 30 for the first and 32 for the last, so an image attached to
        // the wrong description shows up in the width check below.
        if (i != 1)
            description.image = PngOfSize(30 + i, 30 + i);
        m_Fake->AddDescription(description);
    }
    ConsoleCapture console;
    CallPlatform("Internal_LoadAchievementDescriptions", nullptr, 0);
    const std::vector<std::string> calls = Finish();
    // One line gives the count and one more follows for each of the three descriptions.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "descriptions 3");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The number after the # is the texture's instance ID, which is not fixed, so the text before
    // it and the text from "|done" on are checked separately.
    EXPECT_EQ(calls[1].rfind("description 0 d0|Title d0|#", 0), 0u) << calls[1];
    EXPECT_EQ(calls[1].substr(calls[1].find("|done")), "|done|todo|False|10");
    EXPECT_EQ(calls[2], "description 1 d1|Title d1|null|done|todo|True|20") << "no image for the failed image";
    EXPECT_EQ(calls[3].rfind("description 2 d2|Title d2|#", 0), 0u) << calls[3];
    EXPECT_EQ(calls[3].substr(calls[3].find("|done")), "|done|null|False|30");
    const int sizes[] = {30, 32};
    for (int i = 0; i < 2; ++i)
    {
        const TextureRecord* image = FindTexture(ImageIDIn(calls[1 + 2 * i]));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, sizes[i]);
    }
    EXPECT_EQ(console.Count("Failed to load achievement image nr 1\n"), 1);
}

TEST_F(ScoreTest, DescriptionLoadWithNoneOrAnError)
{
    {
        ConsoleCapture console;
        CallPlatform("Internal_LoadAchievementDescriptions", nullptr, 0);
        EXPECT_EQ(Finish(), (std::vector<std::string>{"descriptions 0"}));
        EXPECT_EQ(console.Count("Achievement description loading was successful but none were returned\n"), 1);
    }
    LogCapture log;
    m_Fake->SetError(FakeGameService::kLoadAchievementDescriptions, kOffline);
    CallPlatform("Internal_LoadAchievementDescriptions", nullptr, 0);
    // The wait is done without delivering, unlike in Finish, so that the queued results can be
    // counted before DeliverAll takes them away.
    m_Fake->WaitUntilIdle();
    EXPECT_EQ(GetGameCenterResultCount(), 2u) << "both results are queued";
    // Two results were queued but the script is called only once, with an empty array.
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"descriptions 0"}));
    EXPECT_TRUE(log.Contains("Game service: no achievement descriptions were returned."));
    EXPECT_TRUE(log.Contains("Failed to load achievement descriptions Offline\n"));
}

TEST_F(ScoreTest, ScoreReportsAndResetsAnswerThroughTheQueue)
{
    // This is 2^32 + 5. If the score were cut to 32 bits anywhere on its way to the service, the
    // request would read 5.
    int64_t score = 4294967301LL;
    void* arguments[] = {&score, ScriptingStringNew("board")};
    CallPlatform("Internal_ReportScore", arguments, 2);
    CallPlatform("Internal_ResetAllAchievements", nullptr, 0);
    // The answers come out in the order in which the requests were made, first the score and then
    // the reset.
    EXPECT_EQ(Finish(), (std::vector<std::string>{"score True", "reset True"}));
    EXPECT_EQ(m_Fake->Requests(), (std::vector<std::string>{"ReportScore board 4294967301", "ResetAchievements"}));

    m_Fake->SetError(FakeGameService::kReportScore, kOffline);
    m_Fake->SetError(FakeGameService::kResetAchievements, kOffline);
    CallPlatform("Internal_ReportScore", arguments, 2);
    CallPlatform("Internal_ResetAllAchievements", nullptr, 0);
    EXPECT_EQ(Finish(), (std::vector<std::string>{"score False", "reset False"}));
}

// The formatted text is derived from the value, for example "900 pts" for 900, and the category is
// fixed to the one board the tests use.
GameServiceScore Score(const std::string& player, int64_t value, double date, int rank)
{
    GameServiceScore score;
    score.category = "board";
    score.value = value;
    score.date = date;
    score.formattedValue = std::to_string(value) + " pts";
    score.playerID = player;
    score.rank = rank;
    return score;
}

// The values probe the conversions into script data: 5000000000 does not fit in 32 bits, and the
// dates 1.9 and -2.7 arrive as 1 and -2, cut towards zero. Rounding down would give -3 for the
// second. Without a local score the field stays unset, which is how the fake reports that the
// player has none.
void UseBoard(FakeGameService& fake, bool withLocalScore)
{
    FakeGameService::Leaderboard board;
    board.scores = {Score("p1", 900, 1.9, 1), Score("p2", 5000000000LL, -2.7, 2)};
    if (withLocalScore)
        board.localPlayerScore = Score("me", 7, 3.0, 5);
    board.maxRange = 42;
    board.title = "Top";
    fake.SetLeaderboard("board", board);
}

// Makes the host create a new leaderboard and hold on to it. The other Kept calls work on that
// one, so a test has to call this first, and calling it again starts over with a fresh
// leaderboard.
void KeptBoard()
{
    CallHost("NewKeptBoard", nullptr, 0);
}

// The script's text for the two scores in UseBoard, each as category, value, date, formatted
// value, player and rank. It must be changed together with UseBoard.
const char kBoardScores[] = "[board/900/1/900 pts/p1/1,board/5000000000/-2/5000000000 pts/p2/2]";

// The player scope comes before the time scope here, while the fake's request text names the time
// first. The call with 5, 20, 1, 0 is therefore recorded as "time 0 player 1 range 5 20".
void KeptLoadScores(const char* category, int from, int count, int playerScope, int timeScope)
{
    void* arguments[] = {ScriptingStringNew(category), &from, &count, &playerScope, &timeScope};
    CallHost("KeptLoadScores", arguments, 5);
}

// Value results come back boxed. Unboxing yields a pointer into the managed object, so the value
// is copied out at once and the pointer is not kept.
bool KeptLoading()
{
    return *static_cast<MonoBoolean*>(mono_object_unbox(CallHost("KeptLoading", nullptr, 0))) != 0;
}

// The handle is 0 before the first load and after Dispose, and nonzero while the leaderboard owns
// a native holder.
int64_t KeptHandle()
{
    return *static_cast<int64_t*>(mono_object_unbox(CallHost("KeptHandle", nullptr, 0)));
}

TEST_F(ScoreTest, LeaderboardLoadDeliversScoresDetailsThenItsResult)
{
    UseBoard(*m_Fake, true);
    KeptBoard();
    LogCapture log;
    KeptLoadScores("board", 5, 20, 1, 0);
    EXPECT_EQ(Finish(), (std::vector<std::string>{"leaderboard True", std::string("board ") + kBoardScores +
                                                                          " local board/7/3/7 pts/me/5 max 42 title Top"}))
        << "the leaderboard has its scores and details when its callback runs";
    EXPECT_EQ(m_Fake->Requests(), std::vector<std::string>{"LoadScores board time 0 player 1 range 5 20"});
    EXPECT_TRUE(log.Contains("Nr 0: p1 - 900 pts - 1970-01-01 00:00:01 +0000\n"));

    // Without a local score.
    UseBoard(*m_Fake, false);
    KeptBoard();
    ConsoleCapture console;
    KeptLoadScores("board", 1, 25, 0, 2);
    const std::vector<std::string> calls = Finish();
    EXPECT_EQ(console.Count("No local player score found\n"), 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "leaderboard True");
    // Only the start of the local score is compared: the new leaderboard's own placeholder, with
    // player data from the service absent, is what must remain.
    EXPECT_NE(calls[1].find(" local unknown/0/"), std::string::npos) << "the local score stays the new one: " << calls[1];
}

TEST_F(ScoreTest, FailedLeaderboardLoadQueuesZeroAndSetsNothing)
{
    UseBoard(*m_Fake, true);
    m_Fake->SetError(FakeGameService::kLoadScores, kOffline);
    KeptBoard();
    LogCapture log;
    KeptLoadScores("board", 1, 25, 0, 2);
    const std::vector<std::string> calls = Finish();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "leaderboard False");
    EXPECT_EQ(calls[1].rfind("board [] local unknown/0/", 0), 0u) << calls[1];
    // The fake's board has a range of 42 and the title "Top", so seeing the defaults 0 and
    // "unknown" proves that nothing from a failed load was copied.
    EXPECT_EQ(calls[1].substr(calls[1].find(" max ")), " max 0 title unknown");
    EXPECT_TRUE(log.Contains("Failed to load scores Offline\n"));
}

TEST_F(ScoreTest, LoadWithUsersAsksForTheFirstTenGlobalScores)
{
    UseBoard(*m_Fake, false);
    KeptBoard();
    int timeScope = 1;
    void* arguments[] = {ScriptingStringNew("board"), &timeScope, NewStringArray({"p1", "p2"})};
    CallHost("KeptLoadScoresWithUsers", arguments, 3);
    EXPECT_EQ(Finish().front(), "leaderboard True");
    // The script sets no range, so 1 10 comes from the defaults of a new leaderboard. The user
    // filter reaches the service as the player list, in the order given.
    EXPECT_EQ(m_Fake->Requests(), std::vector<std::string>{"LoadScores board time 1 player 0 range 1 10 players p1,p2"});
}

TEST_F(ScoreTest, TopScoreGoesToTheScoreLoader)
{
    UseBoard(*m_Fake, true);
    void* arguments[] = {ScriptingStringNew("board")};
    CallPlatform("Internal_LoadScores", arguments, 1);
    EXPECT_EQ(Finish(),
              std::vector<std::string>{
                  std::string("scores ") + kBoardScores});
    // The request asks for one score only, range 1 1. The fake does not cut its board to the
    // range, which is why both scores appear in the expected result.
    EXPECT_EQ(m_Fake->Requests(), std::vector<std::string>{"LoadScores board time 2 player 0 range 1 1"});

    m_Fake->SetError(FakeGameService::kLoadScores, kOffline);
    CallPlatform("Internal_LoadScores", arguments, 1);
    EXPECT_EQ(Finish(), std::vector<std::string>{"scores []"});
}

void SignIn(FakeGameService& fake)
{
    FakeGameService::Player player;
    player.info.playerID = "G:9";
    player.info.alias = "Ivy";
    fake.SetLocalPlayer(player, true, false);
}

// Counts the leaderboard holders whose release was handed to the main thread and has not been
// drained yet.
size_t PendingLeaderboardReleases()
{
    return GetMainThreadReleaseQueue().GetPendingCount(kMainThreadReleaseGameServiceLeaderboard);
}

TEST_F(ScoreTest, DroppedLeaderboardLoadSurvivesCollectionsThenLeavesTheList)
{
    UseBoard(*m_Fake, false);
    SignIn(*m_Fake);
    // Holding the fake's completions keeps the load running across the collection below. Without
    // it the load could finish first and the test would say nothing about running loads.
    m_Fake->Hold();
    void* arguments[] = {ScriptingStringNew("board")};
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(CallHost("StartDroppedLoad", arguments, 1))), 1)
        << "the load is listed";
    CallHost("Collect", nullptr, 0);
    EXPECT_TRUE(*static_cast<MonoBoolean*>(mono_object_unbox(CallHost("DroppedAlive", nullptr, 0))))
        << "the list keeps a running load";
    // A weak pointer watches the request without keeping it alive, so expiry means that the last
    // owner has let go.
    std::weak_ptr<GameServiceLeaderboard> request = m_Fake->LastLeaderboard();
    const std::vector<std::string> calls = Finish();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind(std::string("dropped True board ") + kBoardScores, 0), 0u) << calls[0];
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(CallHost("ListedLoads", nullptr, 0))), 0);
    EXPECT_TRUE(request.expired()) << "the finished load's request was released on delivery";

    // Its finaliser finds nothing left to release.
    CallHost("Collect", nullptr, 0);
    EXPECT_EQ(PendingLeaderboardReleases(), 0u);
}

TEST_F(ScoreTest, RunningLoadsStayListedWhenAnotherFinishes)
{
    UseBoard(*m_Fake, false);
    SignIn(*m_Fake);
    void* arguments[] = {ScriptingStringNew("board")};
    CallHost("StartDroppedLoad", arguments, 1);
    // The first completion must be in the queue before the fake is held, so that exactly one load
    // is finished but undelivered and the other is still running. Both are listed at this point
    // because a load leaves the list on delivery, not on completion.
    m_Fake->WaitUntilIdle();
    m_Fake->Hold();
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(CallHost("StartDroppedLoad", arguments, 1))), 2);
    // The second load replaced the first one's callback; the first result
    // takes it, so the second result finds no callback.
    EXPECT_EQ(DeliverAll().size(), 1u) << "the one stored callback";
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(CallHost("ListedLoads", nullptr, 0))), 1)
        << "the first load left, the held one stays";
    EXPECT_TRUE(Finish().empty()) << "no callback is left for the second result";
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(CallHost("ListedLoads", nullptr, 0))), 0);
}

TEST_F(ScoreTest, AFinalisedRequestIsReleasedOnTheMainThread)
{
    // `make tsan` runs the managed runtime without collections (see the Makefile).
    const char* debug = std::getenv("MONO_GC_DEBUG");
    // Without collections the finaliser would not run and the loop below would end with nothing
    // queued, so the test is skipped rather than failed.
    if (debug != nullptr && std::strstr(debug, "disable-major") != nullptr)
        GTEST_SKIP() << "the managed collector is switched off (MONO_GC_DEBUG)";
    DrainMainThreadReleaseQueue(); // what earlier tests left
    UseBoard(*m_Fake, false);
    void* arguments[] = {ScriptingStringNew("board")};
    CallHost("StartUnlistedLoad", arguments, 1);
    EXPECT_EQ(Finish().front(), "leaderboard True");
    std::weak_ptr<GameServiceLeaderboard> board = m_Fake->LastLeaderboard();
    ASSERT_FALSE(board.expired()) << "the holder keeps its leaderboard until the managed one goes";

    // Nothing refers to the request any more: its finaliser, on the
    // runtime's thread, queues the holder's release. The collector is
    // conservative, so it gets a few rounds to do so.
    for (int round = 0; round < 8 && PendingLeaderboardReleases() == 0; ++round)
        CallHost("Collect", nullptr, 0);
    EXPECT_FALSE(*static_cast<MonoBoolean*>(mono_object_unbox(CallHost("DroppedAlive", nullptr, 0))));
    ASSERT_EQ(PendingLeaderboardReleases(), 1u);
    EXPECT_FALSE(board.expired()) << "not released on the finaliser's thread";
    DrainMainThreadReleaseQueue();
    EXPECT_TRUE(board.expired()) << "released by the main thread's drain";
    EXPECT_EQ(PendingLeaderboardReleases(), 0u);
}

TEST_F(ScoreTest, HolderLifetimeLoadingAndDispose)
{
    UseBoard(*m_Fake, false);
    KeptBoard();
    EXPECT_FALSE(KeptLoading()) << "never loaded";
    EXPECT_EQ(KeptHandle(), 0);

    // With the completion held back, the loading state can be observed reliably before Finish lets
    // the load end.
    m_Fake->Hold();
    KeptLoadScores("board", 1, 25, 0, 2);
    EXPECT_TRUE(KeptLoading());
    EXPECT_NE(KeptHandle(), 0);
    Finish();
    EXPECT_FALSE(KeptLoading());
    std::weak_ptr<GameServiceLeaderboard> first = m_Fake->LastLeaderboard();
    EXPECT_FALSE(first.expired()) << "the holder keeps its leaderboard";

    // A second load releases the first holder.
    KeptLoadScores("board", 1, 25, 0, 2);
    Finish();
    EXPECT_TRUE(first.expired());
    std::weak_ptr<GameServiceLeaderboard> second = m_Fake->LastLeaderboard();
    EXPECT_FALSE(second.expired());

    CallHost("KeptDispose", nullptr, 0);
    EXPECT_EQ(KeptHandle(), 0);
    // Dispose, called here on the main thread, releases the holder at once, without a drain of the
    // release queue in between.
    EXPECT_TRUE(second.expired());
    EXPECT_FALSE(KeptLoading());
    CallHost("KeptDispose", nullptr, 0);
    EXPECT_EQ(KeptHandle(), 0) << "a second Dispose does nothing";
}

TEST_F(ScoreTest, ViewsAreShownWithoutStoppingThePlayer)
{
    CallPlatform("Internal_ShowLeaderboardUI", nullptr, 0);
    CallPlatform("Internal_ShowAchievementsUI", nullptr, 0);
    EXPECT_EQ(m_Fake->LeaderboardViewsShown(), 1);
    EXPECT_EQ(m_Fake->AchievementsViewsShown(), 1);
    // Showing a view is no request with an answer, so no script callback may follow.
    EXPECT_TRUE(Finish().empty());
}
} // namespace
} // namespace gctest
