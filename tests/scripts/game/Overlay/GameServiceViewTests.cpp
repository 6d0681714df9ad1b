// The game service's views on a bare runtime (the ViewRowsRig fixture): the
// rows each page lists from the local store and the descriptions, what a
// page says with nothing to list, and the view's life over the sprite-UI
// input beneath it.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripttest;

namespace
{
// Fills a local score and achievement store through a managed rig script, has the rig build a page
// and compares the page's rows as text. The player id here is the one the pages are built for, so
// its rows get the star and, on a leaderboard, the "(you)". The first tests cover ranking,
// descriptions and empty pages. The last one opens and closes real views and follows two things
// through each step, whether the input beneath is on and which dismissals were reported.
const char* kMe = "G:1000000001";

MonoString* Text(const std::string& text)
{
    return mono_string_new(mono_domain_get(), text.c_str());
}

class GameServiceViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearReports();
        GameObject* go = nullptr;
        m_Rig = AddScript(go, "ViewRowsRig", "Rig");
        // A fatal failure in SetUp keeps the test body from running, so no test calls through a
        // null rig.
        ASSERT_NE(m_Rig, nullptr);
        Call("Begin");
    }
    void TearDown() override { DestroyEverything(); }

    std::string Call(const char* method, std::vector<void*> arguments = {})
    {
        MonoObject* result = CallScript(*m_Rig, method, arguments.data(), int(arguments.size()));
        // Results that are null or not strings become "", so calls that only change the store can
        // go through the same helper as those that return a page.
        if (result == nullptr || mono_object_get_class(result) != mono_get_string_class())
            return "";
        return ManagedToString(result);
    }
    void Score(const std::string& player, const std::string& board, int score)
    {
        Call("Score", {Text(player), Text(board), &score});
    }
    void Achievement(const std::string& player, const std::string& id, float percent)
    {
        Call("Achievement", {Text(player), Text(id), &percent});
    }
    // A leaderboard page takes the board as a third argument and the other pages take two. The
    // board is ignored for those, so a table can pass it for every page.
    std::string Page(const char* method, bool signedIn, const std::string& board = "")
    {
        if (std::string(method) == "Leaderboard")
            return Call(method, {Text(kMe), &signedIn, Text(board)});
        return Call(method, {Text(kMe), &signedIn});
    }

    MonoBehaviour* m_Rig = nullptr;
};

// A rank is one more than the number of better scores: both 300s are 1, 200 comes after two scores
// and is 3, then 100 is 4. The 900 belongs to another board and must not appear.
TEST_F(GameServiceViewTest, ALeaderboardRanksItsScoresBestFirstWithTiesSharingARank)
{
    Score("G:a", "board", 100);
    Score("G:b", "board", 300);
    Score("G:c", "board", 300);
    Score("G:d", "board", 50);
    Score(kMe, "board", 200);
    Score("G:e", "other", 900);
    // A lower report leaves the best score.
    Score("G:b", "board", 10);
    EXPECT_EQ(Page("Leaderboard", true, "board"), "board|Rank,Player,Score|scope 1\n"
                                                  "1 | G:b | 300\n"
                                                  "1 | G:c | 300\n"
                                                  "* 3 | G:1000000001 (you) | 200\n"
                                                  "4 | G:a | 100\n"
                                                  "5 | G:d | 50");
}

// Described entries keep the order of the description, and one without an id is skipped. A missing
// title falls back to the id and missing points to "-". Ids known only from the store follow in
// alphabetical order, so m.extra precedes z.extra although it was reported later.
TEST_F(GameServiceViewTest, DescriptionsNameThePagesAndComeFirstInTheirOrder)
{
    Call("Describe", {Text(R"({"achievements": [
            {"id": "a.two", "title": "Second", "points": 25},
            {"title": "no identifier", "points": 5},
            {"id": "a.one", "points": 10},
            {"id": "a.three", "title": "Third"}],
        "leaderboards": [{"id": "b.total", "title": "Total Points"}, {"id": "b.empty"}]})")});
    Achievement(kMe, "a.one", 100.0f);
    // Percentages are cut, not rounded: 99.9 shows as 99% and 12.5 as 12%, so an unearned
    // achievement does not read as complete.
    Achievement(kMe, "a.two", 99.9f);
    Achievement(kMe, "z.extra", 12.5f);
    Achievement(kMe, "m.extra", 100.0f);
    // Another player's progress must leave this player's "Third" at 0%.
    Achievement("G:other", "a.three", 100.0f);
    EXPECT_EQ(Page("Achievements", true), "Achievements|Achievement,Points,Progress|scope -1\n"
                                          "Second | 25 | 99%\n"
                                          "* a.one | 10 | Earned\n"
                                          "Third | - | 0%\n"
                                          "* m.extra | - | Earned\n"
                                          "z.extra | - | 12%");

    // One better score puts this player second with 400. On b.cabinet only the other player has a
    // score, so the board is listed with dashes.
    Score("G:other", "b.total", 900);
    Score(kMe, "b.total", 400);
    Score("G:other", "b.cabinet", 70);
    Score(kMe, "a.board", 5);
    EXPECT_EQ(Page("Leaderboards", true), "Leaderboards|Leaderboard,Rank,Your score|scope 2\n"
                                          "* Total Points | 2 | 400\n"
                                          "b.empty | - | -\n"
                                          "* a.board | 1 | 5\n"
                                          "b.cabinet | - | -");
    // The first 13 characters are the title and its separator, which shows that the page is headed
    // by the described title, not the id.
    EXPECT_EQ(Page("Leaderboard", true, "b.total").substr(0, 13), "Total Points|");
}

TEST_F(GameServiceViewTest, APageWithNothingToListSaysSo)
{
    struct Row
    {
        const char* method;
        bool signedIn;
        const char* empty;
    };
    for (const Row& row : {Row{"Achievements", true, "No achievements yet."},
                           Row{"Leaderboard", true, "No scores on this leaderboard yet."},
                           Row{"Leaderboards", true, "No leaderboards yet."}})
    {
        std::string page = Page(row.method, row.signedIn, "board");
        // The leading line break ties the match to the start of a line, so the message cannot be
        // found inside a row.
        EXPECT_NE(page.find("\nempty: " + std::string(row.empty)), std::string::npos) << row.method << ":\n" << page;
    }
    // Signed out, a filled store lists nothing either.
    Score(kMe, "board", 10);
    Achievement(kMe, "a.one", 100.0f);
    for (const char* method : {"Achievements", "Leaderboard", "Leaderboards"})
    {
        std::string page = Page(method, false, "board");
        EXPECT_NE(page.find("\nempty: Sign in to the game service to see this."), std::string::npos) << method << ":\n"
                                                                                                     << page;
    }
    // A store that is no JSON object is reported and lists nothing.
    Call("WriteStore", {Text("[1, 2")});
    // Cleared after the broken store is written, so the count covers just what the page's reading
    // reports.
    ClearReports();
    EXPECT_NE(Page("Leaderboard", true, "board").find("\nempty: No scores"), std::string::npos);
    // At least one, because the test does not fix how often a page reads the store.
    EXPECT_GE(CountReports("is not a JSON object"), 1);
}

TEST_F(GameServiceViewTest, TheViewHoldsTheInputBeneathItUntilItsCloseReportsTheDismissal)
{
    GameObject* go = nullptr;
    ASSERT_NE(AddScript(go, "UIManager", "UI"), nullptr);
    EXPECT_EQ(Call("View"), "closed - input on");
    Call("ShowAchievements");
    EXPECT_EQ(Call("View"), "open Achievements input off");
    // Another view takes the open one's place: the first is dismissed.
    Call("ShowBoard", {Text("board")});
    EXPECT_EQ(Call("View"), "open board input off");
    // The number matches the scope in the page dumps: -1 for achievements, and 1 for a leaderboard
    // in the list further down. Replacing the first view reports its dismissal while the input
    // stays off for the second.
    EXPECT_EQ(Call("Dismissed"), "-1");
    Call("Close");
    // The closed state and the returned input are checked after a frame has run.
    RunFrame();
    EXPECT_EQ(Call("View"), "closed - input on");
    EXPECT_EQ(Call("Dismissed"), "-1,1");
    // A second close does nothing.
    Call("Close");
    EXPECT_EQ(Call("Dismissed"), "-1,1");
}
} // namespace
