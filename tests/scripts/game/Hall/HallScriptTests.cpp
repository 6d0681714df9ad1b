// The hall's scripts on a bare runtime, with no hall around them: a station
// entered, played and left without a scene controller keeps its own flags
// and timers, and the menu buttons' hall actions find nothing to drive and
// stay silent. The program checks (CheckHall) cover them inside a hall.
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <string>

using namespace scripttest;

namespace
{
// The errors, assertions and exceptions reported (plain logs, such as the
// analytics lines, are not faults here).
std::string FaultLines()
{
    std::string lines;
    for (const Report& report : Reports())
        if (report.logType != kLogTypeLog && report.logType != kLogTypeWarning)
            lines += report.message + "\n";
    return lines;
}

bool BoolField(MonoBehaviour& behaviour, const char* name)
{
    MonoObject* instance = behaviour.GetInstance();
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), name);
    if (field == nullptr)
    {
        // Inherited fields live on the base class.
        MonoClass* base = mono_class_get_parent(mono_object_get_class(instance));
        field = base != nullptr ? mono_class_get_field_from_name(base, name) : nullptr;
    }
    EXPECT_NE(field, nullptr) << name;
    bool value = false;
    if (field != nullptr)
        mono_field_get_value(instance, field, &value);
    return value;
}

class HallScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearReports();
        ClearLog();
    }
    void TearDown() override { DestroyEverything(); }

    size_t Pending() const { return GetDelayedCallManager()->GetCallCount(); }

    void RunSeconds(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.1)
            RunFrame(0.1);
    }
};

TEST_F(HallScriptTest, AStationWithoutAHallKeepsItsFlagsAndItsTimers)
{
    GameObject* go = nullptr;
    MonoBehaviour* station = AddScript(go, "MiniGameStation", "Station");
    ASSERT_NE(station, nullptr);
    const size_t idle = Pending();

    // Entering offers the idle button later; leaving withdraws the offer.
    CallScript(*station, "OnHallObjectEnter");
    EXPECT_TRUE(BoolField(*station, "isEntered"));
    EXPECT_EQ(Pending(), idle + 1);
    CallScript(*station, "OnHallObjectExit");
    EXPECT_FALSE(BoolField(*station, "isEntered"));
    EXPECT_EQ(Pending(), idle);

    // A game's start withdraws a pending game-over offer, and an offer left
    // to run finds no hall screen: the flag stays clear.
    CallScript(*station, "OnHallObjectEnter");
    CallScript(*station, "StartGame");
    EXPECT_TRUE(BoolField(*station, "isGameStarted"));
    EXPECT_EQ(Pending(), idle);
    CallScript(*station, "OnGameEnded");
    EXPECT_EQ(Pending(), idle + 1);
    CallScript(*station, "StartGame");
    EXPECT_EQ(Pending(), idle);
    CallScript(*station, "OnGameEnded");
    CallScript(*station, "OnHallObjectEnter");
    RunSeconds(4);
    EXPECT_EQ(Pending(), idle);
    EXPECT_FALSE(BoolField(*station, "isGameOverButtonShown"));
    bool hideAll = true;
    void* arguments[] = {&hideAll};
    CallScript(*station, "RefreshStationButtons", arguments, 1);
    CallScript(*station, "OnHallObjectExit");
    EXPECT_EQ(FaultLines(), "");
}

TEST_F(HallScriptTest, TheMenuButtonsHallActionsDoNothingWithoutAHall)
{
    GameObject* go = nullptr;
    MonoBehaviour* handler = AddScript(go, "MenuButtonHandler", "Button");
    ASSERT_NE(handler, nullptr);
    RunFrame();
    for (const char* action : {"EnterHall", "GoToMainMenu", "GoToNews", "GoToScreenSix", "GoToHall",
                               "GoToScreenNine", "GoToScreenTen", "ToggleHallViewMode", "NextHallStop",
                               "PreviousHallStop", "OrbitLeft", "OrbitRight", "PlayStopCabinet",
                               "UseStopObject", "SelectStop", "SkipIntroSlide"})
    {
        CallScript(*handler, action);
        EXPECT_EQ(FaultLines(), "") << action;
        ClearReports();
    }
    RunFrame();
    EXPECT_EQ(FaultLines(), "");
}
} // namespace
