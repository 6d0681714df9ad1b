/*
 * The shared call log and the table of managed GUI calls live here; each entry appends text to
 * that one log, so a test can compare calls in order.
 */
#include "tests/Runtime/GUI/GUITestFixture.h"

GUICallLog& GUICalls()
{
    static GUICallLog log;
    return log;
}

std::vector<GUITest::DrawnRect>* GUITest::s_Drawn = nullptr;

const GUIManagedCalls GUITest::kRecordingCalls = {
    [] { GUICalls().calls.push_back("BeginTabControlSearch"); },
    [](int direction) { GUICalls().calls.push_back("EndTabControlSearch " + std::to_string(direction)); },
    [](int id) { GUICalls().calls.push_back("Internal_SetKeyboardControl " + std::to_string(id)); },
    [](InputEvent& event)
    {
        // Logged before the type may change to used, so the log shows what the windows received.
        GUICalls().calls.push_back("windows " + std::to_string(event.type));
        if (event.type == GUICalls().windowsUseType)
            event.type = kInputEventUsed;
    },
};
