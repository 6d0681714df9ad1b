// The social API's own handling over the fake service: the requests that
// answer at once before authentication, one callback per request kind, the
// arrays the engine fills, the new leaderboard and the engine's bad indexes.
#include "tests/PlatformDependent/zEroziVidode/GameCenter/GameCenterTestEnvironment.h"

#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter_local.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <algorithm>

namespace gctest
{
namespace
{
using SocialTest = GameCenterTest;

MonoObject* PlatformStatic(const char* name)
{
    MonoClass* klass = GameCenterPlatformClass();
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    EXPECT_NE(field, nullptr) << name;
    MonoObject* value = nullptr;
    if (field != nullptr)
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), field, &value);
    return value;
}

void CallWithInt(const char* method, int value)
{
    void* arguments[] = {&value};
    CallPlatform(method, arguments, 1);
}

TEST_F(SocialTest, RequestsThatNeedAuthenticationAnswerAtOnceBeforeIt)
{
    LogCapture log;
    CallHost("UnauthenticatedRequests", nullptr, 0);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"now descriptions 0", "now progress False", "now achievements 0",
                                                      "now score False", "now scores 0", "now leaderboard False",
                                                      "now users 0", "now loading False"}));
    EXPECT_TRUE(m_Fake->Requests().empty()) << "nothing reached the service";
    EXPECT_TRUE(log.Contains("Game service: the local user must authenticate first."));
    EXPECT_TRUE(DeliverAll().empty());
}

TEST_F(SocialTest, TwoAchievementLoadsCallOnlyTheSecondCallback)
{
    FakeGameService::Player me;
    me.info.playerID = "G:7";
    me.info.alias = "Max";
    m_Fake->SetLocalPlayer(me, true, false);
    GameServiceAchievement achievement;
    achievement.identifier = "a";
    achievement.percentComplete = 5.0;
    m_Fake->SetAchievement(achievement);
    CallHost("LoadAchievementsTwice", nullptr, 0);
    // The second request replaced the first one's callback, and the first
    // result takes it out of its slot: the second result finds none.
    EXPECT_EQ(Finish(), (std::vector<std::string>{"second achievements 1"}));
}

TEST_F(SocialTest, ClearingKeepsAnArrayOfTheSameSize)
{
    for (const char* kind : {"Friends", "Users"})
    {
        const std::string clear = std::string("Clear") + kind;
        const std::string field = std::string("s_") + kind;
        CallWithInt(clear.c_str(), 3);
        MonoObject* first = PlatformStatic(field.c_str());
        CallWithInt(clear.c_str(), 3);
        EXPECT_EQ(PlatformStatic(field.c_str()), first) << kind << ": the same size keeps the array";
        CallWithInt(clear.c_str(), 2);
        MonoObject* replaced = PlatformStatic(field.c_str());
        EXPECT_NE(replaced, first) << kind;
        ASSERT_NE(replaced, nullptr);
        EXPECT_EQ(mono_array_length(reinterpret_cast<MonoArray*>(replaced)), 2u) << kind;
    }
}

TEST_F(SocialTest, ANewLeaderboardHasTheDefaults)
{
    EXPECT_EQ(ToString(CallHost("NewLeaderboardText", nullptr, 0)),
              "id: unknown title: unknown loading: False range from: 1 count: 10 max range: 0 scores: 0 "
              "user scope: 0 time scope: 2 user filter: 0");
}

// The profile and image setters log a bad index and ignore it; a description
// outside the cache raises IndexOutOfRangeException into the engine's call,
// which logs it and goes on.
TEST_F(SocialTest, IndexesOutsideTheArraysAreLoggedAndIgnored)
{
    LogCapture log;
    CallWithInt("ClearAchievementDescriptions", 3);
    GcAchievementDescriptionData description = {};
    description.identifier = ScriptingStringNew("d");
    for (int index : {99, 3, -1})
        CallGameCenterCallbackWithData("SetAchievementDescription", &description, index);
    const std::vector<std::string> messages = log.Messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& line)
                            { return line.find("IndexOutOfRangeException") != std::string::npos; }),
              3)
        << "one exception per bad index, reported by the engine";

    CallWithInt("ClearFriends", 1);
    GcUserProfileData profile = {};
    int outside = 1;
    void* friendArguments[] = {&profile, &outside};
    CallPlatform("SetFriends", friendArguments, 2);
    EXPECT_TRUE(log.Contains("Game service: user profile index out of bounds."));
    int negative = -1;
    void* imageArguments[] = {nullptr, &negative};
    CallPlatform("SetUserImage", imageArguments, 2);
    EXPECT_TRUE(log.Contains("Game service: user image index out of bounds."));

    // Nothing was stored: the cache keeps its three empty entries.
    CallPlatform("TriggerAchievementDescriptionCallback", nullptr, 0);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"descriptions 3", "description 0 null", "description 1 null",
                                                      "description 2 null"}));
}
} // namespace
} // namespace gctest
