// Scores, achievements through the achievement cache, descriptions with
// images, the reset, leaderboard loads and their holders, and the views,
// all on the fake service with completions on its worker thread.
#include "GameCenterTestEnvironment.h"

#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <algorithm>
#include <cstdlib>

namespace gctest
{
namespace
{
using ScoreTest = GameCenterTest;

GameServiceAchievement Achievement(const std::string& id, double percent, double date = 0.0)
{
    GameServiceAchievement achievement;
    achievement.identifier = id;
    achievement.percentComplete = percent;
    achievement.completed = percent >= 100.0;
    achievement.lastReportedDate = date;
    return achievement;
}

void ReportProgress(const char* id, double progress)
{
    void* arguments[] = {ScriptingStringNew(id), &progress};
    CallPlatform("Internal_ReportProgress", arguments, 2);
}

const GameServiceError kOffline = {"Network", 1, "Offline"};

TEST_F(ScoreTest, ProgressReportsGoThroughTheAchievementCache)
{
    m_Fake->SetAchievement(Achievement("sixty", 60.0));
    m_Fake->SetAchievement(Achievement("full", 100.0));
    {
        // The first report of the process loads every achievement first.
        ConsoleCapture console;
        ReportProgress("sixty", 50.0);
        EXPECT_EQ(Finish(), std::vector<std::string>{"ProgressCallbackWrapper 0"});
        const std::string text = console.Text();
        const size_t full = text.find("Adding to cache full - 100.000000\n");
        const size_t sixty = text.find("Adding to cache sixty - 60.000000\n");
        const size_t looking = text.find("Looking for sixty, cache count is 2\n");
        EXPECT_NE(full, std::string::npos);
        EXPECT_NE(sixty, std::string::npos);
        EXPECT_NE(looking, std::string::npos);
        EXPECT_LT(std::max(full, sixty), looking) << "the cache is filled before the look-up";
        EXPECT_NE(text.find("Already reported sixty\n"), std::string::npos);
        EXPECT_EQ(m_Fake->Requests(), std::vector<std::string>{"LoadAchievements"}) << "nothing was reported";
    }
    m_Fake->ClearRequests();
    {
        ConsoleCapture console;
        ReportProgress("sixty", 70.0);
        EXPECT_EQ(Finish(), std::vector<std::string>{"ProgressCallbackWrapper 1"});
        EXPECT_NE(console.Text().find("Reporting achievement sixty, with 70.000000\n"), std::string::npos);
        EXPECT_EQ(m_Fake->Requests(), std::vector<std::string>{"ReportAchievement sixty 70"});
    }
    m_Fake->ClearRequests();
    // Cached at 100 (or raised to it): never reported again; equal progress
    // is not progress.
    for (double progress : {100.0, 150.0})
    {
        ReportProgress("full", progress);
        EXPECT_EQ(Finish(), std::vector<std::string>{"ProgressCallbackWrapper 0"}) << progress;
    }
    ReportProgress("sixty", 70.0);
    EXPECT_EQ(Finish(), std::vector<std::string>{"ProgressCallbackWrapper 0"});
    EXPECT_TRUE(m_Fake->Requests().empty());

    // An unknown achievement is entered in the cache and reported with the
    // banner flag; a failed report answers 0.
    MonoBoolean show = 1;
    void* banner[] = {&show};
    CallPlatform("Internal_ShowDefaultAchievementBanner", banner, 1);
    m_Fake->SetError(FakeGameService::kReportAchievement, kOffline);
    ReportProgress("fresh", 10.0);
    EXPECT_EQ(Finish(), std::vector<std::string>{"ProgressCallbackWrapper 0"});
    const std::vector<GameServiceAchievement> reported = m_Fake->ReportedAchievements();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].identifier.value_or(""), "fresh");
    EXPECT_EQ(reported[0].percentComplete, 10.0);
    EXPECT_TRUE(reported[0].showsCompletionBanner);
    EXPECT_EQ(GetGameCenterAchievementCacheCount(), 3);
}

TEST_F(ScoreTest, FailedCachePopulationEndsWithItsMessageAndNoResult)
{
    m_Fake->SetError(FakeGameService::kLoadAchievements, kOffline);
    ConsoleCapture console;
    ReportProgress("any", 10.0);
    EXPECT_TRUE(Finish().empty());
    EXPECT_EQ(GetGameCenterResultCount(), 0u);
    EXPECT_EQ(console.Count("Failed to populate achievement cache\n"), 1);
    EXPECT_EQ(GetGameCenterAchievementCacheCount(), -1) << "a later report tries again";
}

TEST_F(ScoreTest, AchievementLoadFillsRecordsAndReplacesTheCache)
{
    GameServiceAchievement hidden = Achievement("b", 100.0, 1.9);
    hidden.hidden = true;
    m_Fake->SetAchievement(Achievement("a", 12.5, 86400.0));
    m_Fake->SetAchievement(hidden);
    {
        LogCapture log;
        ConsoleCapture console;
        CallPlatform("Internal_LoadAchievements", nullptr, 0);
        EXPECT_EQ(Finish(), std::vector<std::string>{"AchievementCallbackWrapper [a/12.5/0/0/86400,b/100/1/1/1]"});
        EXPECT_EQ(console.Count("Achievements loaded 2\n"), 1);
        EXPECT_TRUE(log.Contains("Nr 0: a - 0 - 1970-01-02 00:00:00 +0000\n"));
        EXPECT_TRUE(log.Contains("Nr 1: b - 1 - 1970-01-01 00:00:01 +0000\n"));
        EXPECT_EQ(GetGameCenterAchievementCacheCount(), 2);
    }
    // The loaded cache serves the next report without another load.
    m_Fake->ClearRequests();
    ReportProgress("b", 100.0);
    EXPECT_EQ(Finish(), std::vector<std::string>{"ProgressCallbackWrapper 0"});
    EXPECT_TRUE(m_Fake->Requests().empty());

    LogCapture log;
    m_Fake->SetError(FakeGameService::kLoadAchievements, kOffline);
    CallPlatform("Internal_LoadAchievements", nullptr, 0);
    EXPECT_EQ(Finish(), std::vector<std::string>{"AchievementCallbackWrapper []"});
    EXPECT_TRUE(log.Contains("Failed to load achievements Offline\n"));
}

TEST_F(ScoreTest, DescriptionLoadWithAFailedImageEndsWithItsTrigger)
{
    const char* ids[] = {"d0", "d1", "d2"};
    for (int i = 0; i < 3; ++i)
    {
        FakeGameService::Description description;
        description.info.identifier = ids[i];
        description.info.title = std::string("Title ") + ids[i];
        description.info.achievedDescription = "done";
        description.info.unachievedDescription = i == 2 ? std::nullopt : std::optional<std::string>("todo");
        description.info.hidden = i == 1;
        description.info.maximumPoints = 10 * (i + 1);
        if (i != 1)
            description.image = PngOfSize(30 + i, 30 + i);
        m_Fake->AddDescription(description);
    }
    ConsoleCapture console;
    CallPlatform("Internal_LoadAchievementDescriptions", nullptr, 0);
    const std::vector<std::string> calls = Finish();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0], "ClearAchievementDescriptions 3");
    EXPECT_EQ(calls[1], "SetAchievementDescription d0|Title d0|null|done|todo|0|10 0");
    EXPECT_EQ(calls[2], "SetAchievementDescription d1|Title d1|null|done|todo|1|20 1");
    EXPECT_EQ(calls[3], "SetAchievementDescription d2|Title d2|null|done|null|0|30 2");
    EXPECT_EQ(calls[4].rfind("SetAchievementDescriptionImage #", 0), 0u) << calls[4];
    EXPECT_EQ(calls[4].substr(calls[4].size() - 2), " 0");
    EXPECT_EQ(calls[5].substr(calls[5].size() - 2), " 2") << "no image call for the failed image";
    const TextureRecord* image = FindTexture(ImageIDIn(calls[5]));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(calls[6], "TriggerAchievementDescriptionCallback");
    EXPECT_EQ(console.Count("Failed to load achievement image nr 1\n"), 1);
}

TEST_F(ScoreTest, DescriptionLoadWithNoneOrAnError)
{
    {
        ConsoleCapture console;
        CallPlatform("Internal_LoadAchievementDescriptions", nullptr, 0);
        EXPECT_EQ(Finish(),
                  (std::vector<std::string>{"ClearAchievementDescriptions 0", "TriggerAchievementDescriptionCallback"}));
        EXPECT_EQ(console.Count("Achievement description loading was successful but none were returned\n"), 1);
    }
    LogCapture log;
    m_Fake->SetError(FakeGameService::kLoadAchievementDescriptions, kOffline);
    CallPlatform("Internal_LoadAchievementDescriptions", nullptr, 0);
    m_Fake->WaitUntilIdle();
    EXPECT_EQ(GetGameCenterResultCount(), 2u) << "both results are queued";
    EXPECT_EQ(DeliverAll(),
              (std::vector<std::string>{"ClearAchievementDescriptions 0", "TriggerAchievementDescriptionCallback"}));
    EXPECT_TRUE(log.Contains("Failed to load achievement descriptions Offline\n"));
}

TEST_F(ScoreTest, ScoreReportsAndResetsAnswerThroughTheQueue)
{
    int64_t score = 4294967301LL;
    void* arguments[] = {&score, ScriptingStringNew("board")};
    CallPlatform("Internal_ReportScore", arguments, 2);
    CallPlatform("Internal_ResetAllAchievements", nullptr, 0);
    EXPECT_EQ(Finish(), (std::vector<std::string>{"ScoreCallbackWrapper 1", "TriggerResetAchievementCallback 1"}));
    EXPECT_EQ(m_Fake->Requests(), (std::vector<std::string>{"ReportScore board 4294967301", "ResetAchievements"}));

    m_Fake->SetError(FakeGameService::kReportScore, kOffline);
    m_Fake->SetError(FakeGameService::kResetAchievements, kOffline);
    CallPlatform("Internal_ReportScore", arguments, 2);
    CallPlatform("Internal_ResetAllAchievements", nullptr, 0);
    EXPECT_EQ(Finish(), (std::vector<std::string>{"ScoreCallbackWrapper 0", "TriggerResetAchievementCallback 0"}));
}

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

int KeptBoard()
{
    MonoObject* hash = CallHost("NewKeptBoard", nullptr, 0);
    return *static_cast<int*>(mono_object_unbox(hash));
}

void KeptLoadScores(const char* category, int from, int count, int playerScope, int timeScope)
{
    void* arguments[] = {ScriptingStringNew(category), &from, &count, &playerScope, &timeScope};
    CallHost("KeptLoadScores", arguments, 5);
}

bool KeptLoading()
{
    return *static_cast<MonoBoolean*>(mono_object_unbox(CallHost("KeptLoading", nullptr, 0))) != 0;
}

int64_t KeptHandle()
{
    return *static_cast<int64_t*>(mono_object_unbox(CallHost("KeptHandle", nullptr, 0)));
}

TEST_F(ScoreTest, LeaderboardLoadDeliversScoresDetailsThenItsResult)
{
    UseBoard(*m_Fake, true);
    const std::string board = "@" + std::to_string(KeptBoard());
    LogCapture log;
    KeptLoadScores("board", 5, 20, 1, 0);
    EXPECT_EQ(Finish(),
              (std::vector<std::string>{
                  "SetScores " + board + " [board/900/1/900 pts/p1/1,board/5000000000/-2/5000000000 pts/p2/2]",
                  "SetLocalScore " + board + " board/7/3/7 pts/me/5", "SetMaxRange " + board + " 42",
                  "SetTitle " + board + " Top", "LeaderboardCallbackWrapper 1"}));
    EXPECT_EQ(m_Fake->Requests(), std::vector<std::string>{"LoadScores board time 0 player 1 range 5 20"});
    EXPECT_TRUE(log.Contains("Nr 0: p1 - 900 pts - 1970-01-01 00:00:01 +0000\n"));

    // Without a local score.
    UseBoard(*m_Fake, false);
    ConsoleCapture console;
    KeptLoadScores("board", 1, 25, 0, 2);
    const std::vector<std::string> calls = Finish();
    EXPECT_EQ(console.Count("No local player score found\n"), 1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& line) { return line.rfind("SetLocalScore", 0) == 0; }),
              0);
    EXPECT_EQ(calls.back(), "LeaderboardCallbackWrapper 1");
}

TEST_F(ScoreTest, FailedLeaderboardLoadQueuesZeroAndSetsNothing)
{
    UseBoard(*m_Fake, true);
    m_Fake->SetError(FakeGameService::kLoadScores, kOffline);
    KeptBoard();
    LogCapture log;
    KeptLoadScores("board", 1, 25, 0, 2);
    EXPECT_EQ(Finish(), std::vector<std::string>{"LeaderboardCallbackWrapper 0"});
    EXPECT_TRUE(log.Contains("Failed to load scores Offline\n"));
}

TEST_F(ScoreTest, LoadWithUsersAsksForTheFirstTenGlobalScores)
{
    UseBoard(*m_Fake, false);
    KeptBoard();
    int timeScope = 1;
    void* arguments[] = {ScriptingStringNew("board"), &timeScope, NewStringArray({"p1", "p2"})};
    CallHost("KeptLoadScoresWithUsers", arguments, 3);
    EXPECT_EQ(Finish().back(), "LeaderboardCallbackWrapper 1");
    EXPECT_EQ(m_Fake->Requests(), std::vector<std::string>{"LoadScores board time 1 player 0 range 1 10 players p1,p2"});
}

TEST_F(ScoreTest, TopScoreGoesToTheScoreLoader)
{
    UseBoard(*m_Fake, true);
    void* arguments[] = {ScriptingStringNew("board")};
    CallPlatform("Internal_LoadScores", arguments, 1);
    EXPECT_EQ(Finish(),
              std::vector<std::string>{
                  "ScoreLoaderCallbackWrapper [board/900/1/900 pts/p1/1,board/5000000000/-2/5000000000 pts/p2/2]"});
    EXPECT_EQ(m_Fake->Requests(), std::vector<std::string>{"LoadScores board time 2 player 0 range 1 1"});

    m_Fake->SetError(FakeGameService::kLoadScores, kOffline);
    CallPlatform("Internal_LoadScores", arguments, 1);
    EXPECT_EQ(Finish(), std::vector<std::string>{"ScoreLoaderCallbackWrapper []"});
}

TEST_F(ScoreTest, DroppedLeaderboardSurvivesCollectionsAndReceivesItsResults)
{
    UseBoard(*m_Fake, false);
    m_Fake->Hold();
    void* arguments[] = {ScriptingStringNew("board")};
    MonoObject* hash = CallHost("StartDroppedLoad", arguments, 1);
    const std::string board = "@" + std::to_string(*static_cast<int*>(mono_object_unbox(hash)));
    CallHost("Collect", nullptr, 0);
    const std::vector<std::string> calls = Finish();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().rfind("SetScores " + board + " [", 0), 0u) << calls.front();
    EXPECT_EQ(calls.back(), "LeaderboardCallbackWrapper 1");
}

TEST_F(ScoreTest, DroppedLeaderboardIsFreedOnceItsLoadIsOver)
{
    // `make tsan` runs the managed runtime without collections (see the Makefile).
    if (std::getenv("GC_DONT_GC") != nullptr)
        GTEST_SKIP() << "the managed collector is switched off (GC_DONT_GC)";
    UseBoard(*m_Fake, false);
    void* arguments[] = {ScriptingStringNew("board")};
    CallHost("StartDroppedLoad", arguments, 1);
    EXPECT_EQ(Finish().back(), "LeaderboardCallbackWrapper 1");
    std::weak_ptr<GameServiceLeaderboard> board = m_Fake->LastLeaderboard();
    ASSERT_FALSE(board.expired()) << "the holder keeps its leaderboard until the managed one goes";

    // Nothing refers to the managed leaderboard any more: its finalizer
    // disposes the holder, which releases the platform leaderboard. The
    // collector is conservative and finalizes on its own thread, so it gets
    // a few rounds to do so.
    for (int round = 0; round < 8 && !board.expired(); ++round)
        CallHost("Collect", nullptr, 0);
    EXPECT_FALSE(*static_cast<MonoBoolean*>(mono_object_unbox(CallHost("DroppedAlive", nullptr, 0))));
    EXPECT_TRUE(board.expired()) << "a dropped leaderboard is finalized once its load is over";
}

TEST_F(ScoreTest, HolderLifetimeLoadingAndDispose)
{
    UseBoard(*m_Fake, false);
    KeptBoard();
    EXPECT_FALSE(KeptLoading()) << "never loaded";
    EXPECT_EQ(KeptHandle(), 0);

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
    EXPECT_TRUE(Finish().empty());
}
} // namespace
} // namespace gctest
