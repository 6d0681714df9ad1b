// The navigator's pop-up controls on a bare runtime: the configure step
// sets the named control's script, method and text and puts its label on
// it, the hide step deactivates it; a pop-up without that control, or no
// pop-up, is left alone.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripttest;

namespace
{
// Drives the pop-up through the rig script and reads the result back as one line of text, so a
// single comparison covers each of the control's values and whether it is active.
class HallPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearReports();
        GameObject* go = nullptr;
        rig = AddScript(go, "HallPopupRig", "Rig");
        ASSERT_NE(rig, nullptr);
    }
    void TearDown() override { DestroyEverything(); }

    void MakePopup(bool withControl)
    {
        CallScript(*rig, "MakePopup", std::vector<void*>{&withControl}.data(), 1);
    }

    // Passes the three texts as managed strings in the order method, data, label, which is also
    // their order in the text Control returns.
    void Configure(const char* method, const char* data, const char* label)
    {
        MonoDomain* domain = mono_domain_get();
        void* arguments[] = {mono_string_new(domain, method), mono_string_new(domain, data),
                             mono_string_new(domain, label)};
        CallScript(*rig, "Configure", arguments, 3);
    }

    std::string Control() { return ManagedToString(CallScript(*rig, "Control")); }

    // Plain logs and warnings are left out, so an empty result means no error, assertion or
    // exception was reported.
    std::string Faults()
    {
        std::string lines;
        for (const Report& report : Reports())
            if (report.logType != kLogTypeLog && report.logType != kLogTypeWarning)
                lines += report.message + "\n";
        return lines;
    }

    MonoBehaviour* rig = nullptr;
};

TEST_F(HallPopupTest, ConfiguringSetsTheNamedControlAndHidingDeactivatesIt)
{
    MakePopup(true);
    Configure("StartAgain", "row 3", "Again");
    EXPECT_EQ(Control(), "rig|StartAgain|row 3|Again|True");
    // Configuring the same control again replaces all three values; nothing of "row 3" may remain.
    Configure("Leave", "", "Leave");
    EXPECT_EQ(Control(), "rig|Leave||Leave|True");
    CallScript(*rig, "Hide");
    // Hiding changes only the last part, from True to False; the configured values stay.
    EXPECT_EQ(Control(), "rig|Leave||Leave|False");
    EXPECT_EQ(Faults(), "");
}

TEST_F(HallPopupTest, APopupWithoutTheControlOrNoPopupIsLeftAlone)
{
    MakePopup(false);
    Configure("StartAgain", "row 3", "Again");
    CallScript(*rig, "Hide");
    // The last part is still True after Hide, so the step has not deactivated anything else in
    // place of the missing control.
    EXPECT_EQ(Control(), "none||||True");
    // From here there is no pop-up at all, and both steps must again pass without a fault.
    CallScript(*rig, "DropPopup");
    Configure("StartAgain", "row 3", "Again");
    CallScript(*rig, "Hide");
    EXPECT_EQ(Control(), "none||||True");
    EXPECT_EQ(Faults(), "");
}
}
