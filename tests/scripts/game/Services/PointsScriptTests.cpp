// The game services on a bare runtime: the points a result brings and the
// rank achievements they unlock, what the preferences hold for the player
// and the anonymous player, the game-service listener's pending reports
// against the local service with failing reports, the unlock notifier's
// choice of pop-up, and the reminders as the device layer's recording
// scheduler receives them.
#include "PlatformDependent/zEroziVidode/Services/Notifications.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

using namespace scripttest;

namespace
{
// Feeds game results, sign-ins and service answers to a managed rig script and checks what comes
// out: points and totals, stored preferences, calls to the service, log reports and scheduled
// reminders. Most state is kept per player: a preference key starts with the player id used here,
// or with nothing for the anonymous player. The service's answers can be made to fail, which
// drives the queues of pending reports. Reading the recorded calls also empties the record, so
// many tests read it once just to start a fresh count. The reminder tests build on the same rig
// and inspect a scheduler that records what it is given.
const char* kPlayer = "G:1001";
// The leaderboard that receives the player's total; each game's best goes to a board of its own.
const char* kTotalBoard = "arcade.totalpoints";

MonoString* Text(const std::string& text)
{
    return mono_string_new(mono_domain_get(), text.c_str());
}

// Gathers the reports above the level of a log line or warning, so an empty result means that no
// error was reported. It serves both as a check and as the explanation printed with a failure.
std::string Faults()
{
    std::string lines;
    for (const Report& report : Reports())
        if (report.logType != kLogTypeLog && report.logType != kLogTypeWarning)
            lines += report.message + "\n";
    return lines;
}

class PointsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearReports();
        ClearLog();
        // The accessor returns one shared object, so assigning a new one drops the reminders and
        // counts that an earlier test recorded.
        GetLocalNotificationScheduler() = LocalNotificationScheduler();
        GameObject* go = nullptr;
        m_Rig = AddScript(go, "PointsRig", "Rig");
        ASSERT_NE(m_Rig, nullptr);
    }
    void TearDown() override { DestroyEverything(); }

    // Unlike a null result, which gives "", a result that is no string gives "<value>", so the two
    // can be told apart.
    std::string Call(const char* method, std::vector<void*> arguments = {})
    {
        MonoObject* result = CallScript(*m_Rig, method, arguments.data(), int(arguments.size()));
        if (result == nullptr)
            return "";
        if (mono_object_get_class(result) == mono_get_string_class())
            return ManagedToString(result);
        return "<value>";
    }
    // Unboxes without checking the type, so the method must return a 32-bit integer. A null result
    // gives -1.
    int CallInt(const char* method, std::vector<void*> arguments)
    {
        MonoObject* result = CallScript(*m_Rig, method, arguments.data(), int(arguments.size()));
        return result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1;
    }
    double CallDouble(const char* method)
    {
        MonoObject* result = CallScript(*m_Rig, method);
        return result != nullptr ? *static_cast<double*>(mono_object_unbox(result)) : -1;
    }
    // An empty player id starts the services for the anonymous player.
    void Start(const std::string& player) { Call("StartServices", {Text(player)}); }
    std::string GameOver(int score, const std::string& key) { return Call("GameOver", {&score, Text(key)}); }
    std::string Pref(const std::string& key) { return Call("PrefString", {Text(key)}); }
    int PrefInt(const std::string& key) { return CallInt("PrefInt", {Text(key)}); }
    // The parameter is a copy that lives until the call returns, so its address can be passed on.
    void Flag(const char* method, bool value) { Call(method, {&value}); }
    std::string Message(const std::string& player, const std::string& board, int score)
    {
        return Call("ScoreMessage", {Text(player), Text(board), &score});
    }
    // Pads to two digits: 1 gives arcade.rank01 and 17 gives arcade.rank17.
    std::string Rank(int n) { return "arcade.rank" + std::string(n < 10 ? "0" : "") + std::to_string(n); }

    MonoBehaviour* m_Rig = nullptr;
};

// The game's multiple of the score is rounded up to the next multiple of 25, and 0 stays 0. For
// pool the multiple is 5, so a score of 5 gives exactly 25. For mazewick 250000 gives 2500. A
// score of 3 at basketball still brings the least step, 25.
TEST_F(PointsTest, AResultBringsItsMultipleOfTheScoreRoundedUpToTwentyFive)
{
    struct Row
    {
        int score;
        const char* key;
        const char* expected;
    };
    // Each row on a fresh anonymous player.
    for (const Row& row : {Row{1000, "tromplex", "points 50 total 50 best 1000"},
                           Row{5, "pool", "points 25 total 25 best 5"},
                           Row{0, "airhockey", "points 0 total 0 best 0"},
                           Row{2499, "cruzell", "points 25 total 25 best 2499"},
                           Row{3, "basketball", "points 25 total 25 best 3"},
                           Row{100, "rolledball", "points 25 total 25 best 100"},
                           Row{250000, "mazewick", "points 2500 total 2500 best 250000"},
                           Row{500, "physicsairhockey", "points 500 total 500 best 500"}})
    {
        Start("");
        EXPECT_EQ(GameOver(row.score, row.key), row.expected) << row.key;
        // The log is not cleared between rows; the score and key in the message keep each row's
        // count at 1.
        EXPECT_EQ(CountReports(std::string("AchievementManager.ReportGameOver ") + std::to_string(row.score) + " " + row.key), 1);
        // The rows share one test, so SetUp does not run again for them. The old rig is destroyed
        // and m_Rig must be pointed at the new one before the next row starts.
        DestroyEverything();
        GameObject* go = nullptr;
        m_Rig = AddScript(go, "PointsRig", "Rig");
    }
}

TEST_F(PointsTest, AnUnknownResultKeyAddsNothingButTheReportGoesOn)
{
    Start(kPlayer);
    EXPECT_EQ(GameOver(900, "tromplex"), "points 50 total 50 best 900");
    // Empties the call record, so the list compared below holds the second result's calls alone.
    Call("Calls");
    ClearReports();
    // The best is stored even for an unknown key; only the points are 0, which leaves the total at
    // 50.
    EXPECT_EQ(GameOver(777, "nosuchgame"), "points 0 total 50 best 777");
    EXPECT_EQ(CountReports("no points are known for the result key \"nosuchgame\""), 1) << Faults();
    EXPECT_EQ(CountReports("AnalyticsLogger.LogEvent GameOver"), 1);
    // Both submissions still go out, and the total is saved.
    EXPECT_EQ(Call("Calls"), "ReportScore 50 0 arcade.totalpoints|ReportScore 777 0 arcade.board.nosuchgame_best");
    EXPECT_EQ(PrefInt(std::string(kPlayer) + "TotalPoints"), 50);
}

TEST_F(PointsTest, RankAchievementsUnlockQuietlyAndOnceAsTheTotalReachesTheirThresholds)
{
    Start(kPlayer);
    Call("SetTotal", {Text("124")});
    // A score of 0 brings no points, so the ranks are checked against the total as it was just
    // set.
    GameOver(0, "airhockey");
    EXPECT_EQ(Call("Progress"), "") << "149 is below the first rank";
    Call("SetTotal", {Text("125")});
    // 25 points on top of 125 make exactly 150, which shows that a threshold counts as reached
    // when the total equals it.
    GameOver(25, "airhockey");
    EXPECT_EQ(Call("Progress"), Rank(1) + "=100") << "a total of exactly 150";
    Call("Calls");

    ClearReports();
    Call("SetTotal", {Text("183725")});
    // 183725 + 25 = 183750 reaches all seventeen ranks with a single result.
    GameOver(25, "airhockey");
    std::string all;
    for (int n = 1; n <= 17; ++n)
        all += (n > 1 ? " " : "") + Rank(n) + "=100";
    EXPECT_EQ(Call("Progress"), all);
    // Sixteen new ones, each sent once, and each counted by analytics; quiet:
    // no badge was asked for.
    const std::string calls = Call("Calls");
    for (int n = 2; n <= 17; ++n)
    {
        const std::string sent = "ReportAchievement " + Rank(n) + " 100";
        // The second search starts one character after the first match, so it finds any repeat of
        // the same report.
        size_t first = calls.find(sent);
        EXPECT_NE(first, std::string::npos) << sent;
        EXPECT_EQ(calls.find(sent, first + 1), std::string::npos) << sent;
    }
    EXPECT_EQ(calls.find("ReportAchievement " + Rank(1)), std::string::npos) << "already reached";
    // Ranks 2 to 17 make sixteen; rank 1 was counted before the reports were cleared.
    EXPECT_EQ(CountReports("AnalyticsLogger.LogEvent AchievementCompleted"), 16);
    EXPECT_EQ(CountReports("no badge"), 0);
    // Another result at an unchanged total runs the rank check again, and the stored progress
    // keeps it from sending anything.
    GameOver(0, "airhockey");
    EXPECT_EQ(Call("Calls").find("ReportAchievement"), std::string::npos) << "nothing is reported twice";

    // The progress is stored as a JSON object under the player's key.
    EXPECT_NE(Pref(std::string(kPlayer) + "AchievementProgress").find("\"" + Rank(17) + "\":100"), std::string::npos);
}

TEST_F(PointsTest, ALowerSecondReportOfAnAchievementSendsNothing)
{
    Start(kPlayer);
    // After 50 the test reports 20 and then 50 again. Neither is higher than what is stored, so
    // one call is expected, and an equal report counts as nothing new. 100 is higher and goes out.
    float half = 50.0f, less = 20.0f, full = 100.0f;
    bool quiet = true;
    Call("ReportAchievement", {Text("arcade.extra"), &half, &quiet});
    Call("ReportAchievement", {Text("arcade.extra"), &less, &quiet});
    Call("ReportAchievement", {Text("arcade.extra"), &half, &quiet});
    EXPECT_EQ(Call("Calls"), "ReportAchievement arcade.extra 50");
    EXPECT_EQ(Call("Progress"), "arcade.extra=50");
    Call("ReportAchievement", {Text("arcade.extra"), &full, &quiet});
    EXPECT_EQ(Call("Calls"), "ReportAchievement arcade.extra 100");
    // The anonymous player keeps progress locally only.
    Call("SignOut");
    // Drops whatever the signing out sent, so the empty result below speaks for the achievement
    // alone.
    Call("Calls");
    Call("ReportAchievement", {Text("arcade.extra"), &half, &quiet});
    EXPECT_EQ(Call("Calls"), "");
    // The anonymous player's progress is separate: 50 is new here although the signed-in player
    // already stands at 100.
    EXPECT_EQ(Call("Progress"), "arcade.extra=50");
}

TEST_F(PointsTest, ALargeTotalIsStoredAsTheLargestIntAndSigningOutSwitchesToTheAnonymousValues)
{
    Start("");
    // Pool gives five points per score point: 2500 x 5 = 12500. The anonymous player's key has no
    // prefix, so the total lies under plain "TotalPoints".
    GameOver(2500, "pool");
    EXPECT_EQ(PrefInt("TotalPoints"), 12500);
    Call("SignIn", {Text(kPlayer)});
    EXPECT_EQ(Call("PlayerKey"), kPlayer);
    EXPECT_EQ(Call("Total"), "0") << "the player's own total";
    // Passed as text because 3,000,000,000 does not fit an int. The preference is a 32-bit integer
    // whose largest value is 2,147,483,647; a plain conversion would wrap to -1,294,967,296.
    Call("SetTotal", {Text("3000000000")});
    Call("Save");
    EXPECT_EQ(PrefInt(std::string(kPlayer) + "TotalPoints"), 2147483647);
    Call("Load");
    EXPECT_EQ(Call("Total"), "2147483647") << "never read back negative";

    Call("SignOut");
    EXPECT_EQ(Call("PlayerKey"), "");
    // The anonymous total returns unchanged, so neither the sign-in nor the large total was
    // written over it.
    EXPECT_EQ(Call("Total"), "12500");
    EXPECT_EQ(CountReports("AnalyticsLogger.LogEvent PlayerLoggedOut"), 1);
    EXPECT_EQ(PrefInt("pool_best"), 2500);
}

TEST_F(PointsTest, LoadedScoresRaiseTheTotalAndTheBestsOfLeaderboardsTheyName)
{
    Start(kPlayer);
    GameOver(400, "basketball");
    ClearReports();
    // Identifiers and scores pair up by position, so tromplex_best goes with 5. The game's key is
    // what stands between "board." and "_best". tromplex_best lacks the first and
    // arcade.board.pool the second, so neither raises a best, and tromplex keeps its 7000.
    Call("RaiseScores", {Text(std::string(kTotalBoard) + ",arcade.board.tromplex_best,arcade.board.basketball_best,"
                                                        "tromplex_best,arcade.board.pool,board._best"),
                         Text("9000,7000,10,5,6,8")});
    EXPECT_EQ(Call("Total"), "9000");
    // One change report for the whole list, carrying the new total.
    EXPECT_EQ(CountReports("AchievementManager.TotalPointsChanged 9000"), 1);
    EXPECT_EQ(PrefInt(std::string(kPlayer) + "tromplex_best"), 7000);
    EXPECT_EQ(PrefInt(std::string(kPlayer) + "basketball_best"), 400) << "the stored best is higher";
    // Identifiers without the marker or the suffix name no game; the last
    // names the empty key.
    EXPECT_EQ(PrefInt(std::string(kPlayer) + "pool_best"), -12345);
    EXPECT_EQ(PrefInt(std::string(kPlayer) + "_best"), 8);
    EXPECT_EQ(Faults(), "");
}

TEST_F(PointsTest, FailedScoreReportsWaitUnderThePlayersKeyUntilTheServiceConfirmsThem)
{
    Start(kPlayer);
    Flag("FailScores", true);
    GameOver(1000, "tromplex");
    // The service's answers wait until they are delivered, so the failures reach the queue here
    // and not during the result.
    Call("Deliver");
    EXPECT_EQ(Call("PendingScores"), "arcade.board.tromplex_best=1000 arcade.totalpoints=50");
    // The queue is stored as JSON under the bare player id, with nothing added.
    const std::string stored = Pref(kPlayer);
    EXPECT_NE(stored.find("\"arcade.totalpoints\":50"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"arcade.board.tromplex_best\":1000"), std::string::npos) << stored;

    // A failure for another player, or one that cannot be read, is not queued;
    // a lower failure does not replace the queued score.
    Call("Raise", {Text("ScoreReportFailed"), Text(Message("G:other", "arcade.board.pool_best", 5))});
    Call("Raise", {Text("ScoreReportFailed"), Text("{\"playerId\":\"G:1001\"}")});
    Call("Raise", {Text("ScoreReportFailed"), Text(Message(kPlayer, "arcade.totalpoints", 10))});
    EXPECT_EQ(Call("PendingScores"), "arcade.board.tromplex_best=1000 arcade.totalpoints=50");
    EXPECT_EQ(CountReports("a score report message that cannot be read"), 1);

    // A finished report of another score leaves the entry queued.
    Call("Raise", {Text("ScoreReportFinished"), Text(Message(kPlayer, "arcade.totalpoints", 25))});
    EXPECT_EQ(Call("PendingScores"), "arcade.board.tromplex_best=1000 arcade.totalpoints=50");

    // The next authentication sends both again; their finished answers empty
    // the queue, and the emptied queue deletes its key.
    Flag("FailScores", false);
    Call("Calls");
    Call("SignIn", {Text(kPlayer)});
    const std::string calls = Call("Calls");
    EXPECT_NE(calls.find("ReportScore 1000 0 arcade.board.tromplex_best"), std::string::npos) << calls;
    EXPECT_NE(calls.find("ReportScore 50 0 arcade.totalpoints"), std::string::npos) << calls;
    EXPECT_EQ(Call("PendingScores"), "");
    // The key itself is gone, not left holding an empty object.
    EXPECT_EQ(Pref(kPlayer), "<absent>");
}

TEST_F(PointsTest, LoggingOutSavesAndEmptiesBothQueues)
{
    Start(kPlayer);
    Flag("FailScores", true);
    // Queues two scores once the failures are delivered: the game's best of 5 and the total of 25.
    GameOver(5, "pool");
    // An achievement stays queued from its report to its finished answer.
    float full = 100.0f;
    bool quiet = true;
    Call("ReportAchievement", {Text("arcade.extra"), &full, &quiet});
    EXPECT_EQ(Call("PendingAchievements"), "arcade.extra");
    Call("Deliver");
    EXPECT_EQ(Call("PendingAchievements"), "") << "the service confirmed it";
    // A failed report stays queued.
    Flag("FailAchievements", true);
    Call("ReportAchievement", {Text("arcade.other"), &full, &quiet});
    Call("Deliver");
    EXPECT_EQ(Call("PendingAchievements"), "arcade.other");

    Call("SignOut");
    EXPECT_EQ(Call("PendingScores"), "");
    EXPECT_EQ(Call("PendingAchievements"), "");
    // Scores and achievements are saved under separate keys, the second being the player id with
    // "_pendingAchievements" added.
    EXPECT_NE(Pref(kPlayer).find("\"arcade.board.pool_best\":5"), std::string::npos);
    EXPECT_NE(Pref(std::string(kPlayer) + "_pendingAchievements").find("\"arcade.other\":100"), std::string::npos);

    // The next player loads its own (none); the first one's come back with it.
    Call("SignIn", {Text("G:2002")});
    EXPECT_EQ(Call("PendingScores"), "");
    Call("SignOut");
    Call("SignIn", {Text(kPlayer)});
    // Both scores return from the stored text, since signing out had emptied the queue in memory.
    EXPECT_EQ(Call("PendingScores"), "arcade.board.pool_best=5 arcade.totalpoints=25");
}

// A threshold is crossed when the old total lies below it and the new one reaches it. 999 to 1000
// crosses 1000, while 1000 to 1200 does not, having reached it before. 900 to 6000 crosses both
// 1000 and 5000, and the higher one is shown.
TEST_F(PointsTest, TheNotifierShowsThePopUpOfTheHighestThresholdCrossed)
{
    // The list's order as its start sorts it; the walk keeps the last match.
    Call("MakeNotifier", {Text("200,1000,5000")});
    struct Row
    {
        const char* from;
        const char* to;
        const char* answer;
        const char* popup;
    };
    for (const Row& row : {Row{"999", "1000", "True", "1000"}, Row{"1000", "1200", "False", nullptr},
                           Row{"900", "6000", "True", "5000"}, Row{"0", "199", "False", nullptr},
                           Row{"4999", "5000", "True", "5000"}})
    {
        // Cleared for each row, because the counts below are per row.
        ClearReports();
        EXPECT_EQ(Call("Crossed", {Text(row.from), Text(row.to)}), row.answer) << row.from << " -> " << row.to;
        // The rig's list has no pop-up prefab: the entry asked for is named.
        EXPECT_EQ(CountReports("no pop-up for"), row.popup != nullptr ? 1 : 0);
        // The count above allows a single pop-up; this one checks that it is the expected
        // threshold, so a jump over two of them shows one.
        if (row.popup != nullptr)
            EXPECT_EQ(CountReports(std::string("no pop-up for ") + row.popup), 1) << row.from << " -> " << row.to;
    }
}

// Adds running services for the anonymous player to the base set-up.
class ReminderTest : public PointsTest
{
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        Start("");
        // Reset again after the services have started, so the tests count from an empty scheduler.
        GetLocalNotificationScheduler() = LocalNotificationScheduler();
    }
    // The last value is the master switch: at 0 it silences the three day switches whatever they
    // say.
    void Switches(bool one, bool three, bool seven, int master)
    {
        Call("SetReminderSwitches", {&one, &three, &seven, &master});
    }
};

TEST_F(ReminderTest, AGameOverSchedulesThreeNumberedRemindersAtOneThreeAndSevenDays)
{
    Switches(true, true, true, 1);
    const double launch = CallDouble("RecordLaunch");
    // The clock counts from the Unix epoch and the launch time from the reference date, so the
    // distance between the two is subtracted before they are compared.
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() -
                       kReferenceDateUnixSeconds;
    EXPECT_LT(std::fabs(launch - now), 60.0);
    int score = 12345;
    Call("ClearAll");
    Call("GameReminders", {Text("Tromplex"), &score});
    const LocalNotificationScheduler& recorded = GetLocalNotificationScheduler();
    EXPECT_EQ(recorded.cancelAllCount, 1);
    // Fatal on purpose: the loop below indexes three entries.
    ASSERT_EQ(recorded.scheduled.size(), 3u);
    const int days[] = {1, 3, 7};
    for (int i = 0; i < 3; ++i)
    {
        const LocalNotificationStandIn& n = recorded.scheduled[i];
        EXPECT_EQ(n.badgeNumber, i + 1);
        // Fatal as well, because the fire date is dereferenced next.
        ASSERT_TRUE(n.fireDate.has_value());
        // A change of summer time within the week moves the hour.
        EXPECT_LE(std::fabs(*n.fireDate - (launch + days[i] * 86400.0)), 3600.0) << i;
        // The score is written with a thousands separator.
        EXPECT_NE(n.alertBody.value_or("").find("12,345"), std::string::npos) << n.alertBody.value_or("");
        EXPECT_EQ(n.soundName.value_or("<nil>"), "reminder_tromplex.wav");
        EXPECT_EQ(n.alertAction.value_or(""), "Play now");
        EXPECT_TRUE(n.hasAction);
    }
    EXPECT_NE(recorded.scheduled[2].alertBody.value_or("").find("A week has passed"), std::string::npos);
}

TEST_F(ReminderTest, SwitchedOffSlotsAreSkippedAndDoNotAdvanceTheBadge)
{
    // Stored switches: only the seven-day one on.
    int off = 0, on = 1;
    // The switches are stored in the order one, three and seven days.
    Call("StoreSwitches", {&off, &off, &on});
    CallDouble("RecordLaunch");
    Call("GeneralReminders");
    const LocalNotificationScheduler& recorded = GetLocalNotificationScheduler();
    ASSERT_EQ(recorded.scheduled.size(), 1u);
    // The seven-day reminder is the third slot but the first one scheduled, so it carries badge 1.
    EXPECT_EQ(recorded.scheduled[0].badgeNumber, 1);
    EXPECT_EQ(recorded.scheduled[0].alertBody.value_or(""), "A week has passed! The arcade misses you.");
    EXPECT_EQ(recorded.scheduled[0].soundName.value_or("<nil>"), "");

    // The general plan has no one-day reminder; a game's plan numbers 1 and 7 as 1 and 2.
    GetLocalNotificationScheduler() = LocalNotificationScheduler();
    Call("StoreSwitches", {&on, &off, &on});
    Call("GeneralReminders");
    // The one-day and seven-day switches are both on, yet the general plan yields just the
    // seven-day reminder.
    EXPECT_EQ(GetLocalNotificationScheduler().scheduled.size(), 1u);
    int score = 5;
    Call("GameReminders", {Text("Cruzell"), &score});
    // The scheduler was not reset before the game's plan, so its two reminders follow the general
    // one at index 1 and 2. Their badges are 1 and 2: the numbering starts anew with each plan.
    ASSERT_EQ(GetLocalNotificationScheduler().scheduled.size(), 3u);
    EXPECT_EQ(GetLocalNotificationScheduler().scheduled[1].badgeNumber, 1);
    EXPECT_EQ(GetLocalNotificationScheduler().scheduled[2].badgeNumber, 2);
}

TEST_F(ReminderTest, TheMasterSwitchAtZeroSchedulesNothingButClearingAndTheBadgeResetStillHappen)
{
    Switches(true, true, true, 0);
    CallDouble("RecordLaunch");
    Call("ResetBadge");
    Call("ClearAll");
    Call("GeneralReminders");
    int score = 100;
    Call("GameReminders", {Text("Mazewick"), &score});
    const LocalNotificationScheduler& recorded = GetLocalNotificationScheduler();
    EXPECT_TRUE(recorded.scheduled.empty());
    // The master switch stops scheduling alone. Clearing must still work, or reminders planned
    // before it was turned off would remain.
    EXPECT_EQ(recorded.cancelAllCount, 1);
    ASSERT_EQ(recorded.presented.size(), 1u);
    // The reset is presented at once instead of being scheduled, with -1 as its badge number.
    EXPECT_EQ(recorded.presented[0].badgeNumber, -1);
}

TEST_F(ReminderTest, AFeedTextThatDoesNotFormatGivesWayToTheBuiltInText)
{
    Switches(true, false, false, 1);
    CallDouble("RecordLaunch");
    // The lone opening brace at the end makes the text an invalid format string, so formatting it
    // fails.
    Call("SetGameText", {Text("frothbar"), Text("{0} scored {1} {")});
    int score = 77;
    Call("GameReminders", {Text("Frothbar"), &score});
    // Set after the reminder has been made, so it does not affect the recorded text, which comes
    // from the fallback.
    Call("SetGameText", {Text("frothbar"), Text("{0}! Come back and beat your score of {1}.")});
    const LocalNotificationScheduler& recorded = GetLocalNotificationScheduler();
    ASSERT_EQ(recorded.scheduled.size(), 1u);
    // In the built-in text {0} is the day phrase and {1} the score, here "A day has passed" and
    // 77.
    EXPECT_EQ(recorded.scheduled[0].alertBody.value_or(""), "A day has passed! Come back and beat your score of 77.");
    EXPECT_EQ(CountReports("does not format; the built-in text is used"), 1);
    // The unusable text is reported below the level of an error.
    EXPECT_EQ(Faults(), "");
}
} // namespace
