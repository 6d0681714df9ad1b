// The local player, friends and other players, on the unsupported service
// (answers at once on the calling thread) and on the fake (answers on its
// worker thread).
#include "tests/PlatformDependent/zEroziVidode/GameCenter/GameCenterTestEnvironment.h"

#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <algorithm>

namespace gctest
{
namespace
{
using UnsupportedServiceTest = GameCenterTest;

// Unboxes the managed bool. A null result counts as false, so only an expected true proves that
// the method returned a value.
bool CallBool(const char* method)
{
    MonoObject* result = CallPlatform(method, nullptr, 0);
    return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
}

// The instance ID of a managed engine object: its first field.
int ImageOf(MonoObject* texture)
{
    // Skips the two pointers of the Mono object header, 16 bytes in a 64-bit process, to read the
    // integer behind them. A null object gives 0.
    return texture != nullptr ? *reinterpret_cast<int*>(reinterpret_cast<char*>(texture) + 2 * sizeof(void*)) : 0;
}

// Checks the service that answers on the calling thread. TakeCalls directly after a request, with
// no delivery in between, shows that the script callback ran before the request returned.
TEST_F(UnsupportedServiceTest, AnswersAtOnceWithFalseOrEmptyAndWarnsOnce)
{
    UseUnsupportedService();
    ConsoleCapture console;

    CallHost("Authenticate", nullptr, 0);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"social authenticate False"})
        << "answered before Authenticate returned";
    EXPECT_FALSE(CallBool("Internal_Authenticated"));
    EXPECT_FALSE(CallBool("Internal_Underage"));
    EXPECT_EQ(ToString(CallPlatform("Internal_UserName", nullptr, 0)), "");
    EXPECT_EQ(ToString(CallPlatform("Internal_UserID", nullptr, 0)), "");

    const int image = ImageOf(CallPlatform("Internal_UserImage", nullptr, 0));
    const TextureRecord* texture = FindTexture(image);
    ASSERT_NE(texture, nullptr) << "the user image is a texture";
    EXPECT_EQ(texture->width, 76);
    EXPECT_EQ(texture->height, 76);
    EXPECT_EQ(texture->format, 5);
    EXPECT_FALSE(texture->mipMaps);
    EXPECT_EQ(texture->imageCount, 1);
    EXPECT_FALSE(texture->holdsPhoto) << "the placeholder loads no picture";

    CallHost("LoadFriends", nullptr, 0);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"social friends False"}));
    EXPECT_EQ(console.Count("Must authenticate first\n"), 1);
    // Authenticate and LoadFriends have both run by now, so a count of one shows that the warning
    // is not repeated for the second request.
    EXPECT_EQ(console.Count("Warning, GameCenter is not supported on this device\n"), 1);

    // Requests that reach the service fail at once through their results;
    // the views show nothing.
    int64_t score = 10;
    // Follows the Mono invoke convention: a value type is passed as a pointer to the value, a
    // reference type as the object itself.
    void* reportArguments[] = {&score, ScriptingStringNew("board")};
    CallPlatform("Internal_ReportScore", reportArguments, 2);
    CallPlatform("Internal_ResetAllAchievements", nullptr, 0);
    CallPlatform("Internal_ShowLeaderboardUI", nullptr, 0);
    CallPlatform("Internal_ShowAchievementsUI", nullptr, 0);
    // Four requests leave only two results, in request order. The two calls that show a view queue
    // nothing.
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"score False", "reset False"}));
}

using PlayerTest = GameCenterTest;

// Builds a player for the fake. A photoSize of 0 leaves the photo unset, which is how tests get a
// player without a picture; order sets the place of this photo among the completions when several
// loads overlap.
FakeGameService::Player MakePlayer(const std::string& id, const std::string& alias, int photoSize, int order = 0)
{
    FakeGameService::Player player;
    player.info.playerID = id;
    player.info.alias = alias;
    player.info.isFriend = true;
    if (photoSize > 0)
        player.photo = PngOfSize(photoSize, photoSize);
    player.photoOrder = order;
    return player;
}

// Follows one authentication through the fake: the state before it, the delayed answer, the photo
// load and the resulting user, then a second request that needs no service call.
TEST_F(PlayerTest, AuthenticationLoadsThePhotoThenReportsSuccess)
{
    // The two flags are "already authenticated" and "underage": the user starts unauthenticated
    // here, and Internal_Underage is true at the end.
    m_Fake->SetLocalPlayer(MakePlayer("G:1", "Ann", 48), false, true);
    ConsoleCapture console;
    {
        const std::string before = ToString(CallHost("LocalUserText", nullptr, 0));
        EXPECT_EQ(before.rfind("Uninitialized|0|False|3|#", 0), 0u) << before;
        // The last 12 characters are exactly "|False|False", the authenticated and underage
        // fields. Reading from the end avoids the image ID, whose length varies.
        EXPECT_EQ(before.substr(before.size() - 12), "|False|False") << "not authenticated: " << before;
        const TextureRecord* image = FindTexture(ImageIDIn(before));
        ASSERT_NE(image, nullptr) << before;
        EXPECT_EQ(image->width, 32) << "a new profile's image";
    }
    CallHost("Authenticate", nullptr, 0);
    EXPECT_TRUE(TakeCalls().empty()) << "the answer comes later";
    EXPECT_EQ(Finish(), std::vector<std::string>{"social authenticate True"});
    EXPECT_NE(console.Text().find("User authenticated (>iOS5)\n"), std::string::npos);
    EXPECT_NE(console.Text().find("Using cached image\n"), std::string::npos);
    // Comparing the whole list also proves that the photo was requested only once, although the
    // image is used again afterwards.
    EXPECT_EQ((m_Fake->Requests()), (std::vector<std::string>{"Authenticate", "LoadLocalPlayerPhoto 0"}));

    EXPECT_TRUE(CallBool("Internal_Authenticated"));
    EXPECT_TRUE(CallBool("Internal_Underage"));
    EXPECT_EQ(ToString(CallPlatform("Internal_UserName", nullptr, 0)), "Ann");
    EXPECT_EQ(ToString(CallPlatform("Internal_UserID", nullptr, 0)), "G:1");
    const TextureRecord* photo = FindTexture(ImageOf(CallPlatform("Internal_UserImage", nullptr, 0)));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->width, 48) << "the user image is the photo";
    EXPECT_TRUE(photo->holdsPhoto) << "the photo's pixels are in the texture";
    const std::string local = ToString(CallHost("LocalUserText", nullptr, 0));
    // The third field is the friend flag. It reads False although MakePlayer marks its players as
    // friends, so the local user does not take that flag over.
    EXPECT_EQ(local.substr(0, 11), "Ann|G:1|Fal") << "the local user carries the service's player: " << local;
    // Equal instance IDs mean that the profile and Internal_UserImage share one texture instead of
    // holding a copy each.
    EXPECT_EQ(ImageIDIn(local), ImageOf(CallPlatform("Internal_UserImage", nullptr, 0))) << local;
    EXPECT_EQ(local.substr(local.size() - 10), "|True|True") << "authenticated and underage: " << local;

    // Already authenticated: answered at once, nothing started.
    m_Fake->ClearRequests();
    CallHost("Authenticate", nullptr, 0);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"social authenticate True"});
    EXPECT_TRUE(m_Fake->Requests().empty());
}

// Runs one authentication per row. Internal_Authenticate is called directly, so the recorded line
// has no "social " prefix. An imageSize of 0 skips the image check, as in the row where
// authentication fails. In the 4.3 row the player has a 32 pixel photo, yet the expected width is
// 76: that system version gets the placeholder.
TEST_F(PlayerTest, AuthenticationOutcomes)
{
    struct Case
    {
        const char* version;
        bool fails;
        bool noPhoto;
        const char* result;
        std::vector<std::string> lines;
        int imageSize;
    } cases[] = {
        {"6.0", true, false, "authenticate False", {"Failed to authenticate local user Denied\n"}, 0},
        {"6.0", false, true, "authenticate True",
         {"Failed to download image: The player has no photo\n",
          "The user probably does not have a profile photo set up\n"},
         76},
        {"4.3", false, false, "authenticate True", {"User authenticated\n"}, 76},
    };
    for (const Case& c : cases)
    {
        // Each row gets a fresh fixture by hand, on top of the SetUp and TearDown that gtest runs
        // around the whole test, so both must bear being called repeatedly.
        SetUp();
        SetGameCenterSystemVersion(c.version);
        m_Fake->SetLocalPlayer(MakePlayer("G:2", "Bo", c.noPhoto ? 0 : 32), false, false);
        if (c.fails)
            m_Fake->SetError(FakeGameService::kAuthenticate, {kGameServiceErrorDomain, 4, "Denied"});
        ConsoleCapture console;
        CallPlatform("Internal_Authenticate", nullptr, 0);
        EXPECT_EQ(Finish(), std::vector<std::string>{c.result}) << c.version;
        for (const std::string& line : c.lines)
            EXPECT_NE(console.Text().find(line), std::string::npos) << line;
        if (c.imageSize > 0)
        {
            const TextureRecord* image = FindTexture(ImageOf(CallPlatform("Internal_UserImage", nullptr, 0)));
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->width, c.imageSize) << c.version;
        }
        TearDown();
    }
}

// No player with this ID was added, so the load finds nobody. The completion must still arrive,
// with an empty users array, or a script waiting for it would wait forever.
TEST_F(PlayerTest, UserLoadOfNoPlayersClearsAndTriggers)
{
    void* arguments[] = {NewStringArray({"nobody"})};
    CallPlatform("Internal_LoadUsers", arguments, 1);
    EXPECT_EQ(Finish(), (std::vector<std::string>{"users 0"}));
}

// A photo that fails must still count as finished. If it did not, the batch of three would stop at
// two and its trigger would never come.
TEST_F(PlayerTest, PhotoBatchWithAFailedPhotoEndsWithItsTrigger)
{
    m_Fake->AddPlayer(MakePlayer("a", "Al", 16));
    FakeGameService::Player failing = MakePlayer("b", "Bea", 0);
    // The error comes from another domain than the service's own, which keeps the hint about a
    // missing profile photo out of the log.
    failing.photoError = GameServiceError{"Network", 9, "Timed out"};
    m_Fake->AddPlayer(failing);
    m_Fake->AddPlayer(MakePlayer("c", "Cy", 24));
    ConsoleCapture console;
    void* arguments[] = {NewStringArray({"a", "b", "c"})};
    CallPlatform("Internal_LoadUsers", arguments, 1);
    const std::vector<std::string> calls = Finish();

    // One line for the array and one for each of its three users. The assertion must be fatal
    // because the loop below indexes up to calls[3].
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "users 3");
    const char* const profiles[] = {"user 0 Al|a|True|3|#", "user 1 Bea|b|True|3|#", "user 2 Cy|c|True|3|#"};
    const int sizes[] = {16, 76, 24};
    for (int i = 0; i < 3; ++i)
    {
        const std::string& line = calls[1 + i];
        EXPECT_EQ(line.rfind(profiles[i], 0), 0u) << line;
        const TextureRecord* image = FindTexture(ImageIDIn(line));
        ASSERT_NE(image, nullptr) << line;
        EXPECT_EQ(image->width, sizes[i]) << "a failed photo gives the placeholder: " << line;
    }
    EXPECT_NE(console.Text().find("Failed to download image: Timed out\n"), std::string::npos);
    EXPECT_EQ(console.Text().find("The user probably does not have a profile photo set up\n"), std::string::npos)
        << "only the service's own no-photo error says so";
}

TEST_F(PlayerTest, OverlappingBatchesEachEndOnce)
{
    // The photos of the two batches complete interleaved: a0 a1 b2 a3 b4.
    // One counter shared by both batches would reach neither batch's size
    // at its last photo (3 at b2, 4 at a3, 5 at b4), so neither would end.
    m_Fake->AddPlayer(MakePlayer("a0", "A0", 8, 0));
    m_Fake->AddPlayer(MakePlayer("a1", "A1", 8, 1));
    m_Fake->AddPlayer(MakePlayer("a3", "A3", 8, 3));
    m_Fake->AddPlayer(MakePlayer("b2", "B2", 8, 2));
    m_Fake->AddPlayer(MakePlayer("b4", "B4", 8, 4));
    // Both loads are issued between Hold and WaitUntilIdle, so the second batch starts while the
    // first is still open. With the orders given above, the first batch ends at a3 and the second
    // at b4.
    m_Fake->Hold();
    void* first[] = {NewStringArray({"a0", "a1", "a3"})};
    CallPlatform("Internal_LoadUsers", first, 1);
    void* second[] = {NewStringArray({"b2", "b4"})};
    CallPlatform("Internal_LoadUsers", second, 1);
    m_Fake->WaitUntilIdle();
    // Counted before DeliverAll, which empties the queue.
    EXPECT_EQ(GetGameCenterResultCount(), 2u) << "one trigger per batch";
    const std::vector<std::string> calls = DeliverAll();
    // Each trigger hands over the users array as it stands: the second
    // batch's two profiles replaced the first's three.
    ASSERT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& line) { return line.rfind("users ", 0) == 0; }),
              2);

}

TEST_F(PlayerTest, FriendsLoadAndItsFailures)
{
    // Before authentication.
    {
        ConsoleCapture console;
        CallHost("LoadFriends", nullptr, 0);
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{"social friends False"})
            << "the answer before authentication reaches the script's callback";
        EXPECT_EQ(console.Count("Must authenticate first\n"), 1);
        EXPECT_TRUE(m_Fake->Requests().empty());
    }
    CallHost("Install", nullptr, 0); // the recording callbacks again
    // The first flag makes this player already authenticated, so friends can be loaded without
    // calling Authenticate first.
    m_Fake->SetLocalPlayer(MakePlayer("me", "Me", 0), true, false);
    m_Fake->AddPlayer(MakePlayer("f1", "Fay", 20));
    m_Fake->SetFriendIDs({"f1"});
    CallPlatform("Internal_LoadFriends", nullptr, 0);
    const std::vector<std::string> calls = Finish();
    ASSERT_EQ(calls.size(), 3u);
    // The completion callback comes first, then the list as the local user holds it, then one line
    // per friend.
    EXPECT_EQ(calls[0], "friends True");
    EXPECT_EQ(calls[1], "friends 1") << "the local user has the friends";
    EXPECT_EQ(calls[2].rfind("friend 0 Fay|f1|True|3|#", 0), 0u) << calls[2];
    const TextureRecord* photo = FindTexture(ImageIDIn(calls[2]));
    ASSERT_NE(photo, nullptr) << calls[2];
    EXPECT_EQ(photo->width, 20);

    // A failed friends list goes straight to the trigger; a failed player
    // load logs and triggers.
    m_Fake->SetError(FakeGameService::kLoadFriends, {"Network", 1, "Offline"});
    CallPlatform("Internal_LoadFriends", nullptr, 0);
    // Neither clears the friends: the local user keeps the last list.
    const std::vector<std::string> kept = {"friends True", "friends 1", calls[2]};
    EXPECT_EQ(Finish(), kept);
    // With this error still set, the next load would end at the friends list and never reach the
    // player load that is to fail now.
    m_Fake->ClearError(FakeGameService::kLoadFriends);
    m_Fake->SetError(FakeGameService::kLoadPlayers, {"Network", 1, "Offline"});
    // Created after the first failure, so the single error line counted below belongs to the
    // player load.
    ConsoleCapture console;
    CallPlatform("Internal_LoadFriends", nullptr, 0);
    EXPECT_EQ(Finish(), kept);
    EXPECT_EQ(console.Count("Error while loading user list\n"), 1);
}

// The player does have a 16 pixel photo. The 76 pixel image and the request list without a photo
// load show that the version alone decides, before the service is asked.
TEST_F(PlayerTest, OlderSystemsGetPlaceholderImagesWithoutPhotoLoads)
{
    SetGameCenterSystemVersion("4.3");
    m_Fake->AddPlayer(MakePlayer("a", "Al", 16));
    void* arguments[] = {NewStringArray({"a"})};
    CallPlatform("Internal_LoadUsers", arguments, 1);
    const std::vector<std::string> calls = Finish();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "users 1");
    const TextureRecord* image = FindTexture(ImageIDIn(calls[1]));
    ASSERT_NE(image, nullptr) << calls[1];
    EXPECT_EQ(image->width, 76);
    EXPECT_EQ(m_Fake->Requests(), std::vector<std::string>{"LoadPlayers a"});
}
} // namespace
} // namespace gctest
