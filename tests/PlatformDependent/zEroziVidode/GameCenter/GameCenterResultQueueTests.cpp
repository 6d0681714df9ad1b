// The result queue, delivery order, the record layouts the glue writes and
// the version comparison.
#include "tests/PlatformDependent/zEroziVidode/GameCenter/GameCenterTestEnvironment.h"

#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenterBindings.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter_local.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <thread>

namespace gctest
{
namespace
{
using ResultQueueTest = GameCenterTest;

// Each delivery must hand over exactly one result, the oldest. The kind repeats every three
// entries and the value every four: entry 2 gives "reset True", entry 3 "score True" and entry 4
// "progress False". Neighbours always differ in kind, so swapping two of them would show.
TEST_F(ResultQueueTest, TenResultsReachScriptsOverTenFramesOldestFirst)
{
    // Kind and value each follow their own pattern, so any reordering shows.
    static const char* const kNames[] = {"ScoreCallbackWrapper", "ProgressCallbackWrapper", "TriggerResetAchievementCallback"};
    static const char* const kLines[] = {"score ", "progress ", "reset "};
    auto value = [](int i) { return (i / 2) % 2; };
    for (int i = 0; i < 10; ++i)
        QueueGameCenterResult(kNames[i % 3], value(i));
    for (int frame = 0; frame < 10; ++frame)
    {
        DeliverGameCenterResult();
        const std::vector<std::string> calls = TakeCalls();
        ASSERT_EQ(calls.size(), 1u) << "frame " << frame;
        EXPECT_EQ(calls[0], std::string(kLines[frame % 3]) + (value(frame) != 0 ? "True" : "False")) << "frame " << frame;
    }
    DeliverGameCenterResult();
    EXPECT_TRUE(TakeCalls().empty()) << "an empty queue delivers nothing";
}

// Separates "no argument" from an argument of zero: the leaderboard callback takes its 0 as False,
// while the marker value calls a method that has no parameter. The 0 in "users 0" is the length of
// the users array, not the queued 1.
TEST_F(ResultQueueTest, NoArgumentValueCallsWithoutArgumentsAndZeroPassesOneInteger)
{
    QueueGameCenterResult("TriggerUsersCallbackWrapper", 1);
    QueueGameCenterResult("LeaderboardCallbackWrapper", 0);
    QueueGameCenterResult("TriggerAchievementDescriptionCallback", kGameCenterNoArgument);
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"users 0", "leaderboard False", "descriptions 0"}));
}

TEST_F(ResultQueueTest, MissingOrMismatchedMethodIsLoggedAndRemoved)
{
    LogCapture log;
    // A method that does not exist, one queued without the argument it
    // takes, one queued with an argument it does not take, and a null name.
    QueueGameCenterResult("NoSuchCallback", 1);
    QueueGameCenterResultNoArgument("ScoreCallbackWrapper");
    QueueGameCenterResult("TriggerAchievementDescriptionCallback", 5);
    QueueGameCenterResultNoArgument("TriggerUsersCallbackWrapper");
    QueueGameCenterResult(nullptr, 2);
    QueueGameCenterResult("ScoreCallbackWrapper", 1);
    // Five deliveries for six entries: each bad entry, the null name included, uses up one
    // delivery and is dropped. The valid one behind them stays queued, so a bad entry cannot block
    // the queue.
    for (int frame = 0; frame < 5; ++frame)
        DeliverGameCenterResult();
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(log.Contains("Couldn't call method NoSuchCallback in class GameCenterPlatform because it wasn't found."));
    EXPECT_TRUE(log.Contains("Couldn't call method ScoreCallbackWrapper"));
    EXPECT_TRUE(log.Contains("Couldn't call method TriggerAchievementDescriptionCallback"));
    EXPECT_TRUE(log.Contains("Couldn't call method TriggerUsersCallbackWrapper"))
        << "the users' completion takes the load's result";
    EXPECT_EQ(GetGameCenterResultCount(), 1u);
    EXPECT_EQ(DeliverAll(), std::vector<std::string>{"score True"});
}

// Direct callbacks made on another thread are held back until the main thread delivers. They then
// run ahead of the queued result, so the arrays are already resized when the trigger reads them.
TEST_F(ResultQueueTest, CallbacksFromOtherThreadsRunOnTheMainThreadBeforeTheNextResult)
{
    std::thread worker([] {
        CallGameCenterCallbackWithInt("ClearUsers", 2);
        QueueGameCenterResult("TriggerUsersCallbackWrapper", 1);
        CallGameCenterCallbackWithInt("ClearFriends", 1);
        QueueGameCenterResult("TriggerFriendsCallbackWrapper", 1);
    });
    // Joining first means that both calls and both results are in place before the main thread
    // looks.
    worker.join();
    EXPECT_TRUE(TakeCalls().empty()) << "nothing runs before delivery";
    // Both direct calls ran before the first queued result.
    DeliverGameCenterResult();
    // ClearUsers with 2 leaves an array of two empty entries. The trigger lists that array, so its
    // queued 1 does not appear as the count.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"users 2", "user 0 null", "user 1 null"}));
    DeliverGameCenterResult();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"friends True", "friends 1", "friend 0 null"}));

    // On the main thread the direct callback runs at once.
    CallGameCenterCallbackWithInt("ClearUsers", 7);
    int loaded = 1;
    void* result[] = {&loaded};
    // Invokes the trigger directly, with no delivery in between. Seeing 7 users therefore proves
    // that ClearUsers had already run, and the 1 passed here does not change the length.
    CallPlatform("TriggerUsersCallbackWrapper", result, 1);
    EXPECT_EQ(TakeCalls().front(), "users 7");
}

TEST_F(ResultQueueTest, EnsureManagedThreadAttachedOnlyAttachesOtherThreads)
{
    // Starts at a nonzero value so that the expected 0 must have been written by the call.
    uintptr_t handle = 1;
    EnsureManagedThreadAttached(handle, GetGameCenterDomain());
    EXPECT_EQ(handle, 0u) << "the main thread needs no attachment";

    uintptr_t foreign = 0;
    int countWhileAttached = -1;
    std::thread worker([&] {
        EnsureManagedThreadAttached(foreign, GetGameCenterDomain());
        // Read on the worker while it is still attached; after the detach below the count would no
        // longer show it. The detach has to happen on the same thread, before it ends.
        countWhileAttached = GetManagedThreadAttachmentCount();
        if (foreign != 0)
            DetachManagedThread();
    });
    worker.join();
    EXPECT_NE(foreign, 0u);
    EXPECT_EQ(countWhileAttached, 1);
}

// The records as the glue writes them must match the runtime's layout.
TEST(GameCenterRecords, NativeLayoutsMatchTheManagedRecords)
{
    struct Field
    {
        const char* name;
        size_t offset;
    };
    struct Record
    {
        MonoClass* klass;
        size_t size;
        std::vector<Field> fields;
    };
    // Pairs each managed field name with the native member at the same place. The names may
    // differ, as with m_Points and maximumPoints, so a field renamed on either side must be
    // changed here too.
    const Record records[] = {
        {GcUserProfileDataClass(),
         sizeof(GcUserProfileData),
         {{"userName", offsetof(GcUserProfileData, userName)},
          {"userID", offsetof(GcUserProfileData, userID)},
          {"isFriend", offsetof(GcUserProfileData, isFriend)},
          {"image", offsetof(GcUserProfileData, image)}}},
        {GcScoreDataClass(),
         sizeof(GcScoreData),
         {{"m_Category", offsetof(GcScoreData, category)},
          {"m_Value", offsetof(GcScoreData, value)},
          {"m_Date", offsetof(GcScoreData, date)},
          {"m_FormattedValue", offsetof(GcScoreData, formattedValue)},
          {"m_PlayerID", offsetof(GcScoreData, playerID)},
          {"m_Rank", offsetof(GcScoreData, rank)}}},
        {GcAchievementDataClass(),
         sizeof(GcAchievementData),
         {{"m_Identifier", offsetof(GcAchievementData, identifier)},
          {"m_PercentCompleted", offsetof(GcAchievementData, percentComplete)},
          {"m_Completed", offsetof(GcAchievementData, completed)},
          {"m_Hidden", offsetof(GcAchievementData, hidden)},
          {"m_LastReportedDate", offsetof(GcAchievementData, lastReportedDate)}}},
        {GcAchievementDescriptionDataClass(),
         sizeof(GcAchievementDescriptionData),
         {{"m_Identifier", offsetof(GcAchievementDescriptionData, identifier)},
          {"m_Title", offsetof(GcAchievementDescriptionData, title)},
          {"m_Image", offsetof(GcAchievementDescriptionData, image)},
          {"m_AchievedDescription", offsetof(GcAchievementDescriptionData, achievedDescription)},
          {"m_UnachievedDescription", offsetof(GcAchievementDescriptionData, unachievedDescription)},
          {"m_Hidden", offsetof(GcAchievementDescriptionData, hidden)},
          {"m_Points", offsetof(GcAchievementDescriptionData, maximumPoints)}}},
    };
    // Field offsets of a value type count from the object header.
    const size_t header = 2 * sizeof(void*);
    for (const Record& record : records)
    {
        ASSERT_NE(record.klass, nullptr);
        const char* name = mono_class_get_name(record.klass);
        uint32_t alignment = 0;
        EXPECT_EQ(size_t(mono_class_value_size(record.klass, &alignment)), record.size) << name;
        // The element size is the stride of a managed array. If it differed from sizeof, native
        // code stepping through such an array would misplace every record after the first.
        EXPECT_EQ(size_t(mono_class_array_element_size(record.klass)), record.size) << name;
        for (const Field& field : record.fields)
        {
            MonoClassField* managed = mono_class_get_field_from_name(record.klass, field.name);
            ASSERT_NE(managed, nullptr) << name << "." << field.name;
            // Mono counts the offset as if the value were boxed. In a 64-bit process a first field
            // reports 16, and taking off the 16 byte header gives 0, which is what offsetof
            // yields.
            EXPECT_EQ(size_t(mono_field_get_offset(managed)) - header, field.offset) << name << "." << field.name;
        }
    }
}

// Looks up each registered name in the engine assembly, so a misspelt class or method fails here
// rather than at its first call from a script.
TEST(GameCenterBindings, EveryInternalCallNamesAManagedInternalCall)
{
    int count = 0;
    const char* const* names = GetGameCenterInternalCallNames(count);
    // The exact count must be raised or lowered together with the table of internal calls.
    ASSERT_EQ(count, 21);
    MonoImage* engine = mono_class_get_image(GameCenterPlatformClass());
    for (int i = 0; i < count; ++i)
    {
        const std::string name = names[i];
        const size_t separator = name.find("::");
        const std::string full = name.substr(0, separator);
        // Splits the name at "::" and keeps what follows the last dot: "A.B.C::M" gives class "C"
        // and method "M". The namespace is not taken from the name but is fixed in the lookup
        // below.
        const std::string className = full.substr(full.rfind('.') + 1);
        MonoClass* klass = mono_class_from_name(engine, "DovedArizez.SocialPlatforms.GameCenter", className.c_str());
        ASSERT_NE(klass, nullptr) << name;
        // A parameter count of -1 accepts any signature, so this checks the name only, not the
        // arguments.
        MonoMethod* method = mono_class_get_method_from_name(klass, name.substr(separator + 2).c_str(), -1);
        ASSERT_NE(method, nullptr) << name;
        uint32_t implementationFlags = 0;
        mono_method_get_flags(method, &implementationFlags);
        // 0x1000 is the internal call bit of the method implementation flags, which Mono returns
        // through the out parameter.
        EXPECT_NE(implementationFlags & 0x1000, 0u) << name << " is declared as an internal call";
    }
}

// Parts compare as numbers: 10.0 is above 9.3 and 4.10 above 4.9, where a text comparison would
// say the opposite. A leading zero changes nothing, and 5.0 is below 5.0.1. The result must be
// exactly 1, 0 or -1, not just have the right sign.
TEST(GameCenterVersions, NumericComparison)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"6.0", "4.1", 1},   {"6.0", "5.0", 1},   {"5.0", "5.0", 0},     {"4.3", "5.0", -1},
        {"10.0", "9.3", 1},  {"5.0", "5.0.1", -1}, {"5.1.1", "5.1", 1},  {"05.0", "5.0", 0},
        {"4.10", "4.9", 1},  {"", "4.1", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersionStrings(c.a, c.b), c.expected) << c.a << " vs " << c.b;

    // The answer for 5.0 changes from false to true after the second call, so the version must be
    // read anew for each query. An equal version counts as "at least".
    SetGameCenterSystemVersion("4.3");
    EXPECT_TRUE(IsSystemVersionAtLeast("4.1"));
    EXPECT_FALSE(IsSystemVersionAtLeast("5.0"));
    SetGameCenterSystemVersion("6.0");
    EXPECT_TRUE(IsSystemVersionAtLeast("5.0"));
    EXPECT_TRUE(IsSystemVersionAtLeast("6.0"));
    EXPECT_FALSE(IsSystemVersionAtLeast("6.1"));
}
} // namespace
} // namespace gctest
