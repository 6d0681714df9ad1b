// The GUI manager's dispatch over fake script components (their OnGUI and
// the managed GUI statics are recorded), control IDs and the event record.
#include "tests/Runtime/GUI/GUITestFixture.h"

#include "Runtime/Input/InputManager.h"

#include <cstring>

namespace
{
// Runs first in a fresh process: the engine's control IDs start at 1.
TEST(GUIControlIDs, SameHintsKeepTheirIDsAndTheFirstIsOne)
{
    // Asking for the next ID does not take it: the first hint below still gets 1.
    EXPECT_EQ(GetNextGUIControlID(), 1) << "nothing asked for an ID yet";
    IDList list;
    // Hint 5 occurs twice and gets two IDs, 1 and 3: the second lookup starts behind the entries
    // of 5 and 6, finds nothing there and adds its own.
    const int hints[] = {5, 6, 5, 9};
    std::vector<int> first;
    for (int hint : hints)
        first.push_back(CalculateNextFromHintList(list, hint));
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4}));
    for (int pass = 0; pass < 3; ++pass)
    {
        // Puts the index back to 0 and keeps the entries. Without it the next lookup would start
        // at the end of the list, find no match and hand out fresh IDs.
        ResetIdx(list);
        std::vector<int> again;
        for (int hint : hints)
            again.push_back(CalculateNextFromHintList(list, hint));
        EXPECT_EQ(again, first) << "pass " << pass;
    }
    EXPECT_EQ(list.ids.size(), 4u) << "no new entries for a repeated sequence";

    // A new hint in the middle gets a fresh ID; the ones after it are found
    // again by searching on.
    ResetIdx(list);
    EXPECT_EQ(CalculateNextFromHintList(list, 5), 1);
    // The search starts at entry 1 and passes 6, 5 and 9 without a match, so 7 is appended as the
    // fifth entry. IDs 1 to 4 are taken, which makes its ID 5.
    EXPECT_EQ(CalculateNextFromHintList(list, 7), 5);
    EXPECT_EQ(list.idx, 5u) << "after the new entry, at the end";
}

TEST(GUIControlIDs, HintWhoseEntryHoldsZeroGetsANewEntry)
{
    IDList list;
    list.ids = {{7, 0}, {8, 40}};
    // The counter is shared by the whole process, so the expected ID is read here instead of
    // written as a number. An entry with the right hint but ID 0 counts as no match, so (7, next)
    // is appended at position 2.
    const int next = GetNextGUIControlID();
    EXPECT_EQ(CalculateNextFromHintList(list, 7), next);
    ASSERT_EQ(list.ids.size(), 3u);
    EXPECT_EQ(list.ids[2].hint, 7);
    EXPECT_EQ(list.ids[2].controlID, next);
    EXPECT_EQ(list.idx, 3u);
    EXPECT_EQ(GetNextGUIControlID(), next + 1);
}

TEST(GUIControlIDs, SkipToControlIDSearchesFromTheIndexOn)
{
    IDList list;
    list.ids = {{1, 10}, {2, 20}, {3, 30}, {4, 20}};
    // From index 2 on the list holds 30 and 20, so the match is at 3, not at 1. The index ends on
    // the matching entry itself, not one behind it as after CalculateNextFromHintList.
    list.idx = 2;
    SkipToControlID(list, 20);
    EXPECT_EQ(list.idx, 3u) << "the 20 behind the index is not found";
    SkipToControlID(list, 99);
    EXPECT_EQ(list.idx, 3u) << "unknown: unchanged";
    list.idx = 0;
    SkipToControlID(list, 30);
    EXPECT_EQ(list.idx, 2u);
}

std::vector<std::string> s_NullReports;
TEST(GUIControlIDs, ListsOfDestroyedBehavioursReport)
{
    // The lambda captures nothing, so the messages have to go to a variable outside the test.
    SetGUINullStateReporter([](const char* message) { s_NullReports.push_back(message); });
    IDList_ResetIdx(nullptr);
    EXPECT_EQ(IDList_CalculateNextFromHintList(nullptr, 3), 0);
    IDList_SkipToControlID(nullptr, 3);
    SetGUINullStateReporter(nullptr);
    EXPECT_EQ(s_NullReports, (std::vector<std::string>{
                                 "ResetIDx accessing GUI state from destroyed monobehaviour",
                                 "CalculateNextFromHintList accessing GUI state from destroyed monobehaviour",
                                 "SkipToControlID accessing GUI state from destroyed monobehaviour"}));

    // Given a state, the wrapper works on the idList inside it.
    MonoBehaviourGUIState state;
    state.idList.idx = 4;
    IDList_ResetIdx(&state);
    EXPECT_EQ(state.idList.idx, 0u);
}

TEST(GUIInputEvent, FreshEventIsIgnoreAndCopiesOwnTheirCommandName)
{
    InputEvent fresh;
    // Type 11 is the ignore type, which QueueEvent drops, so an event nobody filled in starts no
    // dispatch.
    EXPECT_EQ(fresh.type, 11);
    EXPECT_EQ(fresh.pressure, 0.0f);
    EXPECT_EQ(fresh.commandName, nullptr);

    InputEvent source;
    source.type = 4;
    source.character = 9;
    source.pressure = 1.0f;
    source.SetCommandName("Copy");
    InputEvent copied(source);
    InputEvent assigned;
    // The target already owns a name, so the assignment below has to replace "Paste" and not just
    // fill an empty pointer.
    assigned.SetCommandName("Paste");
    assigned = source;
    for (InputEvent* event : {&copied, &assigned})
    {
        ASSERT_NE(event->commandName, nullptr);
        EXPECT_NE(event->commandName, source.commandName) << "a private copy";
        EXPECT_STREQ(event->commandName, "Copy");
        EXPECT_EQ(event->type, 4);
        EXPECT_EQ(event->character, 9);
        EXPECT_EQ(event->pressure, 1.0f);
    }
    // Drops the source's string. Had the copy shared the pointer, it would now refer to memory its
    // owner has given up.
    source.SetCommandName(nullptr);
    EXPECT_STREQ(copied.commandName, "Copy") << "outlives the source's";
    assigned = fresh;
    EXPECT_EQ(assigned.commandName, nullptr) << "assigning an event without a name frees the old one";
    assigned = assigned;
    EXPECT_EQ(assigned.type, 11);
}

// Adds nothing to GUITest but a suite name. In the recorded calls a name is followed by the event
// type it was called with: "A 8" is script A's OnGUI in the layout pass, "windows 7" the windows
// in the repaint.
class GUIManagerTest : public GUITest
{
};

// Scripts are sorted by depth, equal depths in list order. Input walks that order, repaint walks
// it backwards. In these cases the input pass runs the windows just before the first script deeper
// than 0, or before the last script if none is: depths 3 and 7 give "windows 0, A 0*, B 0", while
// 0 and 0 give "A 0, windows 0, B 0*".
TEST_F(GUIManagerTest, DepthsOrderInputFrontToBackAndRepaintBackToFront)
{
    struct Case
    {
        int depthA, depthB;
        const char* input;   // the input pass after the layout pass
        const char* repaint; // the repaint pass after its layout and windows
    } cases[] = {
        {0, 5, "A 0, windows 0, B 0*", "B 7*, A 7"},  {5, 0, "B 0, windows 0, A 0*", "A 7*, B 7"},
        {3, 7, "windows 0, A 0*, B 0", "B 7, A 7*"},  {0, 0, "A 0, windows 0, B 0*", "B 7*, A 7"},
        {-2, 0, "A 0, windows 0, B 0*", "B 7*, A 7"},
    };
    for (const Case& c : cases)
    {
        // A new manager for each case, so that no list entry or keyboard focus carries over from
        // the case before.
        ReleaseGUIManager();
        CreateGUIManager();
        AddFakeScript("A", c.depthA);
        AddFakeScript("B", c.depthB);
        GUICalls().calls.clear();
        GetGUIManager().QueueEvent(MakeEvent(0, 10, 10));
        GetGUIManager().ProcessInputEvents();
        EXPECT_EQ(GUICalls().Joined(),
                  std::string("windows 8, A 8, B 8*, ") + c.input + ", Internal_SetKeyboardControl 0")
            << c.depthA << " " << c.depthB;
        GUICalls().calls.clear();
        GetGUIManager().Repaint();
        EXPECT_EQ(GUICalls().Joined(), std::string("windows 8, A 8, B 8*, windows 7, ") + c.repaint)
            << c.depthA << " " << c.depthB;
        DeleteFakeScripts();
    }
}

TEST_F(GUIManagerTest, UsedEventStopsTheInputPassAndMarksTheMouseUsed)
{
    // useType is the event type the fake script uses; -1 stands for none. With 0 the layout pass
    // still reaches both scripts, and A takes the mouse down in the input pass.
    AddFakeScript("A", 0)->useType = 0;
    AddFakeScript("B", 0);
    GetGUIManager().QueueEvent(MakeEvent(0));
    GetGUIManager().ProcessInputEvents();
    EXPECT_EQ(GUICalls().Joined(), "windows 8, A 8, B 8*, A 0") << "B and the windows never see it";
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());

    // Windows that use the event stop the pass before the script behind them.
    scripts[0]->useType = -1;
    GUICalls().windowsUseType = 1;
    GUICalls().calls.clear();
    GetGUIManager().QueueEvent(MakeEvent(1));
    GetGUIManager().ProcessInputEvents();
    EXPECT_EQ(GUICalls().Joined(), "windows 8, A 8, B 8*, A 1, windows 1");
}

TEST_F(GUIManagerTest, WithoutScriptsEventsAreConsumedAndTheMouseIsNotUsed)
{
    FakeGUIScript* script = AddFakeScript("A");
    script->useType = 0;
    // Leaves the mouse marked as used, so that the false expected at the end shows the flag being
    // reset with an empty list.
    GetGUIManager().QueueEvent(MakeEvent(0));
    GetGUIManager().ProcessInputEvents();
    ASSERT_TRUE(GetGUIManager().GetMouseUsed());

    script->GetGUINode().RemoveFromList(); // disabled
    GUICalls().calls.clear();
    GetGUIManager().QueueEvent(MakeEvent(1));
    GetGUIManager().QueueEvent(MakeEvent(4));
    GetGUIManager().ProcessInputEvents();
    EXPECT_EQ(GetGUIManager().GetQueuedEventCount(), 0u);
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());
    EXPECT_EQ(GUICalls().Joined(), "") << "no layout, no windows, no keyboard reset";
}

// The search begins before the layout pass and ends after the input pass, with -1 for the row with
// modifiers 1 and 1 for the row with modifiers 0. If a script uses the key, the end call is left
// out. Character 97 starts no search, whatever its modifiers of 1.
TEST_F(GUIManagerTest, TabStartsAndEndsTheTabSearch)
{
    struct Case
    {
        int character, modifiers;
        bool used;
        const char* expected;
    } cases[] = {
        {9, 1, false, "BeginTabControlSearch, windows 8, A 8*, windows 4, A 4*, EndTabControlSearch -1"},
        {25, 0, false, "BeginTabControlSearch, windows 8, A 8*, windows 4, A 4*, EndTabControlSearch 1"},
        {9, 0, true, "BeginTabControlSearch, windows 8, A 8*, windows 4, A 4*"},
        {97, 1, false, "windows 8, A 8*, windows 4, A 4*"},
    };
    FakeGUIScript* script = AddFakeScript("A");
    for (const Case& c : cases)
    {
        script->useType = c.used ? 4 : -1;
        GUICalls().calls.clear();
        InputEvent key = MakeEvent(4);
        key.character = c.character;
        key.modifiers = c.modifiers;
        GetGUIManager().QueueEvent(key);
        GetGUIManager().ProcessInputEvents();
        EXPECT_EQ(GUICalls().Joined(), c.expected) << c.character << " " << c.modifiers << " " << c.used;
    }
}

TEST_F(GUIManagerTest, OnlyAnUnusedMouseDownClearsKeyboardControl)
{
    FakeGUIScript* script = AddFakeScript("A");
    struct Case
    {
        int type, useType;
        bool clears;
    } cases[] = {{0, -1, true}, {0, 0, false}, {1, -1, false}, {4, -1, false}};
    for (const Case& c : cases)
    {
        script->useType = c.useType;
        GUICalls().calls.clear();
        GetGUIManager().QueueEvent(MakeEvent(c.type));
        GetGUIManager().ProcessInputEvents();
        // Looks for the one call anywhere in the log, since the passes recorded around it differ
        // with the event type.
        const bool cleared = GUICalls().Joined().find("Internal_SetKeyboardControl 0") != std::string::npos;
        EXPECT_EQ(cleared, c.clears) << c.type << " " << c.useType;
    }
}

TEST_F(GUIManagerTest, MouseMovesOnlyMoveTheCurrentEvent)
{
    FakeGUIScript* script = AddFakeScript("A");
    GetGUIManager().QueueEvent(MakeEvent(2, 30, 40));
    // The move replaced the current event, but the ignore event must not: the repaint below
    // reports (30, 40), not (99, 99).
    GetGUIManager().QueueEvent(MakeEvent(11, 99, 99));
    EXPECT_EQ(GetGUIManager().GetQueuedEventCount(), 0u) << "moves and ignore events are not queued";
    GetGUIManager().ProcessInputEvents();
    EXPECT_EQ(GUICalls().Joined(), "");
    GetGUIManager().Repaint();
    EXPECT_EQ(GUICalls().Joined(), "windows 8, A 8*, windows 7, A 7*");
    EXPECT_EQ(script->lastMouse.x, 30.0f) << "the repaint sees the move's position";
    EXPECT_EQ(script->lastMouse.y, 40.0f);
}

TEST_F(GUIManagerTest, QueuedEventsTrackButtonsAndDispatchInOrder)
{
    AddFakeScript("A");
    GUIManager& manager = GetGUIManager();
    InputEvent down = MakeEvent(0);
    // Button n is tracked as bit n of the mask, so button 1 gives 1 << 1 = 2, and its release
    // clears that bit again.
    down.button = 1;
    manager.QueueEvent(down);
    EXPECT_EQ(manager.GetMouseButtonsDown(), 2u);
    EXPECT_TRUE(manager.AnyTouchesOnScreen());
    InputEvent odd = MakeEvent(0);
    odd.button = 40; // outside the mask: queued, not tracked
    manager.QueueEvent(odd);
    EXPECT_EQ(manager.GetMouseButtonsDown(), 2u);
    InputEvent up = MakeEvent(1);
    up.button = 1;
    manager.QueueEvent(up);
    EXPECT_EQ(manager.GetMouseButtonsDown(), 0u);
    EXPECT_EQ(manager.GetCurrentEvent().type, 1) << "the last queued event is current";
    EXPECT_EQ(manager.GetQueuedEventCount(), 3u);
    // Each queued event gets a layout pass of its own before its input pass. Both mouse downs
    // clear the keyboard control, the release does not.
    manager.ProcessInputEvents();
    EXPECT_EQ(GUICalls().Joined(),
              "windows 8, A 8*, windows 0, A 0*, Internal_SetKeyboardControl 0, windows 8, A 8*, "
              "windows 0, A 0*, Internal_SetKeyboardControl 0, windows 8, A 8*, windows 1, A 1*");
}

TEST_F(GUIManagerTest, KeyboardFocusGoesToTheFrontMostScript)
{
    FakeGUIScript* back = AddFakeScript("back", 4);
    FakeGUIScript* front = AddFakeScript("front", -1);
    // Both flags start with the opposite of what is expected, so the checks fail if a callback
    // does not run.
    bool frontHadFocus = false, backHadFocus = true;
    front->onGUI = [&](InputEvent& event)
    {
        if (event.type == 7)
            frontHadFocus = GetGUIManager().CurrentScriptHasKeyboardFocus();
    };
    back->onGUI = [&](InputEvent& event)
    {
        if (event.type == 7)
            backHadFocus = GetGUIManager().CurrentScriptHasKeyboardFocus();
    };
    GetGUIManager().Repaint();
    EXPECT_EQ(GetGUIManager().GetKeyboardScriptInstanceID(), front->GetInstanceID());
    EXPECT_TRUE(frontHadFocus);
    EXPECT_FALSE(backHadFocus);
    ASSERT_EQ(GetGUIManager().GetSortedScripts().size(), 2u);
    EXPECT_EQ(GetGUIManager().GetSortedScripts()[0].depth, -1);

    // A focus that a listed script holds stays.
    GetGUIManager().SetKeyboardScriptInstanceID(back->GetInstanceID());
    GetGUIManager().Repaint();
    EXPECT_EQ(GetGUIManager().GetKeyboardScriptInstanceID(), back->GetInstanceID());
    EXPECT_TRUE(backHadFocus);
}

TEST_F(GUIManagerTest, ScriptDestroyedDuringTheLayoutIsSkipped)
{
    FakeGUIScript* first = AddFakeScript("A");
    FakeGUIScript* second = AddFakeScript("B");
    bool destroyed = false;
    first->onGUI = [&](InputEvent& event)
    {
        // Waiting for type 0 puts the deletion in the input pass: B has had its layout call and
        // its sorted entry exists, but its turn is still to come. The windows, which run just
        // before B's place, are still called.
        if (event.type == 0 && !destroyed)
        {
            destroyed = true;
            DeleteObjectWithLabel(second);
        }
    };
    GetGUIManager().QueueEvent(MakeEvent(0));
    GetGUIManager().ProcessInputEvents();
    EXPECT_EQ(GUICalls().Joined(), "windows 8, A 8, B 8*, A 0, windows 0, Internal_SetKeyboardControl 0")
        << "B's entry is skipped once it is gone";
}

TEST_F(GUIManagerTest, MouseUsedIsSetOnlyWhileRepainting)
{
    FakeGUIScript* script = AddFakeScript("A");
    GetGUIManager().SetMouseUsed(true);
    EXPECT_FALSE(GetGUIManager().GetMouseUsed()) << "ignored outside a repaint";
    // Set from inside OnGUI during type 7, the flag is accepted and outlasts the repaint.
    script->onGUI = [](InputEvent& event)
    {
        if (event.type == 7)
            GetGUIManager().SetMouseUsed(true);
    };
    GetGUIManager().Repaint();
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());
    EXPECT_FALSE(GetGUIManager().IsInRepaint());
}
} // namespace
