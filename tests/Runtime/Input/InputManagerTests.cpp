/*
 * Checks key names, per-frame key state, default axes, script-facing input calls and serialization
 * of the input manager against literal tables. The key-name tests call KeyToString and StringToKey
 * directly, while the rest run on a fixture that supplies a live manager through `input`. Key
 * state goes in through SetKeyState, is read back through the manager or the Input_ functions, and
 * loses its transitions at EndFrame, so the place of EndFrame in a test decides what it can
 * observe. Error messages raised by the script calls collect in one shared vector that is emptied
 * before each fixture test.
 */
#include "tests/support/engine/FrameServicesFixture.h"

#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace
{
// Sits at namespace scope because RecordException is a free function with no context argument.
// SetUp empties it, so a test sees just its own messages, in the order they were raised.
std::vector<std::string> s_Raised;

void RecordException(const char* message)
{
    s_Raised.push_back(message);
}

class InputManagerTest : public FrameServicesTest
{
protected:
    void SetUp() override
    {
        FrameServicesTest::SetUp();
        s_Raised.clear();
        // Installed after the base SetUp and taken out again before the base TearDown, so the hook
        // covers the test body and does not stay behind for later tests.
        SetInputExceptionRaiser(RecordException);
    }
    void TearDown() override
    {
        SetInputExceptionRaiser(nullptr);
        FrameServicesTest::TearDown();
    }
};

// Walks the full code range and sorts each code into one of two groups: unnamed codes must give an
// empty string, and the others must give a unique name that maps back to the same code. Adding a
// key to the table therefore means removing its code from the unnamed set here.
TEST(KeyNames, EveryNamedCodeRoundTripsAndTheGapsHaveNoName)
{
    // Gaps that fit no longer run: 37 sits between the named codes 36 and 38, and 297 to 299 lie
    // between "f15" at 296 and "numlock" at 300.
    std::set<int> unnamed = {10, 11, 37, 297, 298, 299};
    for (int c = 0; c <= 7; ++c)
        unnamed.insert(c);
    // Below 32 this leaves 8, 9, 12, 13, 19 and 27 as the named codes.
    for (int c : {14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 31, 123, 124, 125, 126})
        unnamed.insert(c);
    // Codes 65 to 90 are the ASCII capitals. Letters are named through their lower-case codes,
    // such as 97 for "a".
    for (int c = 65; c <= 90; ++c)
        unnamed.insert(c);
    for (int c = 128; c <= 159; ++c)
        unnamed.insert(c);

    std::set<std::string> names;
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        const std::string name = KeyToString(code);
        if (unnamed.count(code) != 0)
        {
            EXPECT_EQ(name, "") << code;
            continue;
        }
        // Fatal, because an empty name would make the round trip below meaningless: StringToKey
        // turns an empty string into 0.
        ASSERT_NE(name, "") << code;
        EXPECT_EQ(StringToKey(name), code) << name;
        // The insert reports false for a name already seen. Two codes sharing a name could not
        // both survive the lookup back to a code.
        EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
    }
}

TEST(KeyNames, NamesOfTheTable)
{
    struct Case
    {
        int code;
        const char* name;
    };
    // The rows favour the ends of each numbered run, where an offset slip shows first. "world 95"
    // is 160 + 95 = 255. Numbered joysticks take 20 codes each from 350, so "joystick 2 button 5"
    // is 350 + 20 + 5 = 375 and "joystick 11 button 19" is 350 + 200 + 19 = 569.
    const Case cases[] = {
        {8, "backspace"},    {13, "return"},      {27, "escape"},        {32, "space"},
        {127, "delete"},     {33, "!"},           {36, "$"},             {38, "&"},
        {48, "0"},           {64, "@"},           {91, "["},             {97, "a"},
        {122, "z"},          {160, "world 0"},    {255, "world 95"},     {256, "[0]"},
        {265, "[9]"},        {266, "[.]"},        {270, "[+]"},          {271, "enter"},
        {272, "equals"},     {273, "up"},         {281, "page down"},    {282, "f1"},
        {296, "f15"},        {300, "numlock"},    {306, "left ctrl"},    {313, "alt gr"},
        {316, "print screen"}, {322, "undo"},     {323, "mouse 0"},      {329, "mouse 6"},
        {330, "joystick button 0"}, {349, "joystick button 19"}, {350, "joystick 1 button 0"},
        {375, "joystick 2 button 5"}, {569, "joystick 11 button 19"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KeyToString(c.code), c.name) << c.code;
        EXPECT_EQ(StringToKey(c.name), c.code) << c.name;
    }
    // Names compare exactly; codes outside the table have no name.
    for (const char* unknown : {"Space", "SPACE", " space", "", "joystick 12 button 0", "mouse 7"})
        EXPECT_EQ(StringToKey(unknown), 0) << unknown;
    // 37 lies inside the table's range but is unnamed, while 570 is the first code after the last
    // joystick button.
    for (int code : {37, -1, 570, 100000})
        EXPECT_EQ(KeyToString(code), "") << code;
}

// Press and release are recorded as separate transitions, so a tap that begins and ends within one
// frame is still visible to code that polls once per frame.
TEST_F(InputManagerTest, KeyTransitionsOfOneFrame)
{
    const int space = StringToKey("space");
    input->SetKeyState(space, true);
    // The release ends the hold but does not cancel the recorded press, so down, up and held all
    // read true until EndFrame.
    input->SetKeyState(space, false);
    EXPECT_TRUE(input->GetKeyDown(space));
    EXPECT_TRUE(input->GetKeyUp(space));
    EXPECT_TRUE(input->GetKey(space)) << "pressed this frame counts as held";
    input->EndFrame();
    EXPECT_FALSE(input->GetKey(space));
    EXPECT_FALSE(input->GetKeyDown(space));
    EXPECT_FALSE(input->GetKeyUp(space));

    // Pressing a held key and releasing a free one record no transition.
    input->SetKeyState(space, true);
    // Drops the press transition and keeps the hold, so the next SetKeyState(space, true) meets a
    // key that is held but no longer newly pressed.
    input->EndFrame();
    input->SetKeyState(space, true);
    input->SetKeyState(StringToKey("a"), false);
    EXPECT_TRUE(input->GetKey(space));
    EXPECT_FALSE(input->GetKeyDown(space));
    EXPECT_FALSE(input->GetKeyUp(StringToKey("a")));

    // Codes outside the table are ignored and read as not pressed.
    for (int code : {-1, 570, 4000})
    {
        input->SetKeyState(code, true);
        EXPECT_FALSE(input->GetKey(code)) << code;
        EXPECT_FALSE(input->GetKeyDown(code)) << code;
    }
}

// Separates what lasts one frame from what persists. EndFrame drops press transitions, mouse delta
// and typed text, but keeps held keys, mouse position and composition text. The reset in
// CheckConsistency goes further and releases held keys, yet still leaves the mouse position alone.
TEST_F(InputManagerTest, EndFrameAndResetKeepTheirOwnState)
{
    const int held = StringToKey("left shift");
    input->SetKeyState(held, true);
    input->SetMousePosition(Vector3f(12.0f, 34.0f, 0.0f));
    input->SetMouseDelta(Vector3f(1.0f, 2.0f, 3.0f));
    input->SetInputString("ab");
    input->SetCompositionString("ka");

    input->EndFrame();
    EXPECT_TRUE(input->GetKey(held));
    EXPECT_FALSE(input->GetKeyDown(held));
    EXPECT_EQ(input->GetMousePosition(), Vector3f(12.0f, 34.0f, 0.0f));
    EXPECT_EQ(input->GetMouseDelta(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(input->GetInputString(), "");
    EXPECT_EQ(input->GetCompositionString(), "ka");

    // Creates a fresh transition and delta with no EndFrame after them, so their disappearance can
    // be put down to CheckConsistency.
    input->SetKeyState(StringToKey("b"), true);
    input->SetMouseDelta(Vector3f(1.0f, 2.0f, 3.0f));
    input->CheckConsistency(); // after loading: all inputs reset
    EXPECT_FALSE(input->GetKey(held));
    EXPECT_FALSE(input->GetKeyDown(StringToKey("b")));
    EXPECT_EQ(input->GetMouseDelta(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(input->GetMousePosition(), Vector3f(12.0f, 34.0f, 0.0f));
}

// Pins the default axis list including its order. Six names, from "Horizontal" to "Jump", occur
// twice: first with keyboard or mouse bindings, then with joystick ones, so an axis cannot be
// identified by name alone.
TEST_F(InputManagerTest, DefaultAxes)
{
    struct Row
    {
        const char* name;
        int type;
        // Written as key names and converted with StringToKey when compared. An empty name
        // converts to 0, which is how an axis says it has no key in that slot.
        const char *positive, *negative, *altPositive, *altNegative;
        int axis;
        float gravity, dead, sensitivity;
        bool snap, invert;
    };
    const Row rows[] = {
        {"Horizontal", 0, "right", "left", "d", "a", 0, 3, 0.001f, 3, true, false},
        {"Vertical", 0, "up", "down", "w", "s", 0, 3, 0.001f, 3, true, false},
        {"Fire1", 0, "left ctrl", "", "mouse 0", "", 0, 1000, 0.001f, 1000, false, false},
        {"Fire2", 0, "left alt", "", "mouse 1", "", 0, 1000, 0.001f, 1000, false, false},
        {"Fire3", 0, "left cmd", "", "mouse 2", "", 0, 1000, 0.001f, 1000, false, false},
        {"Jump", 0, "space", "", "", "", 0, 1000, 0.001f, 1000, false, false},
        {"Mouse X", 1, "", "", "", "", 0, 0, 0, 0.1f, false, false},
        {"Mouse Y", 1, "", "", "", "", 1, 0, 0, 0.1f, false, false},
        {"Mouse ScrollWheel", 1, "", "", "", "", 2, 0, 0, 0.1f, false, false},
        {"Window Shake X", 3, "", "", "", "", 0, 0, 0, 0.1f, false, false},
        {"Window Shake Y", 3, "", "", "", "", 1, 0, 0, 0.1f, false, false},
        {"Horizontal", 2, "", "", "", "", 0, 0, 0.19f, 1, false, false},
        {"Vertical", 2, "", "", "", "", 1, 0, 0.19f, 1, false, true},
        {"Fire1", 0, "joystick button 0", "", "", "", 0, 1000, 0.001f, 1000, false, false},
        {"Fire2", 0, "joystick button 1", "", "", "", 0, 1000, 0.001f, 1000, false, false},
        {"Fire3", 0, "joystick button 2", "", "", "", 0, 1000, 0.001f, 1000, false, false},
        {"Jump", 0, "joystick button 3", "", "", "", 0, 1000, 0.001f, 1000, false, false},
    };
    // Reset replaces whatever the axes were with the defaults.
    input->GetAxes().clear();
    // A foreign axis and some composition text give Reset something to remove. Without them the
    // test would also pass if Reset did nothing to a manager already holding the defaults.
    input->GetAxes().push_back(InputAxis("Custom"));
    input->SetCompositionString("ka");
    input->Reset();
    EXPECT_EQ(input->GetCompositionString(), "");

    const std::vector<InputAxis>& axes = input->GetAxes();
    // Fatal because the loop runs over axes.size() and indexes `rows` with it; a longer axis list
    // would read past the end of the table.
    ASSERT_EQ(axes.size(), sizeof rows / sizeof rows[0]);
    for (size_t i = 0; i < axes.size(); ++i)
    {
        const Row& row = rows[i];
        const InputAxis& axis = axes[i];
        SCOPED_TRACE(testing::Message() << i << " " << row.name);
        EXPECT_EQ(axis.m_Name, row.name);
        EXPECT_EQ(axis.type, row.type);
        EXPECT_EQ(axis.positiveButton, StringToKey(row.positive));
        EXPECT_EQ(axis.negativeButton, StringToKey(row.negative));
        EXPECT_EQ(axis.altPositiveButton, StringToKey(row.altPositive));
        EXPECT_EQ(axis.altNegativeButton, StringToKey(row.altNegative));
        EXPECT_EQ(axis.axis, row.axis);
        // Exact float comparison is intended: the defaults are plain constants, not computed
        // results.
        EXPECT_EQ(axis.gravity, row.gravity);
        EXPECT_EQ(axis.dead, row.dead);
        EXPECT_EQ(axis.sensitivity, row.sensitivity);
        EXPECT_EQ(axis.snap, row.snap);
        EXPECT_EQ(axis.invert, row.invert);
        EXPECT_EQ(axis.joyNum, 0);
        EXPECT_EQ(axis.descriptiveName, "");
    }
}

// A button is down when a key in one of the four slots of an axis with that name is down. "Fire1"
// answers to "left ctrl" and "mouse 0" from its first axis and to "joystick button 0" from its
// second, so the lookup must not stop at the first match. Negative slots count too: "a" presses
// "Horizontal". Axis names are case-sensitive, and an unknown name reads as not pressed.
TEST_F(InputManagerTest, ButtonsAreTheKeysOfEveryAxisOfThatName)
{
    struct Case
    {
        const char* button;
        const char* key;
        bool expected;
    };
    const Case cases[] = {
        {"Fire1", "left ctrl", true},        {"Fire1", "mouse 0", true},  {"Fire1", "joystick button 0", true},
        {"Fire1", "left alt", false},        {"Fire2", "left alt", true}, {"Horizontal", "a", true},
        {"Vertical", "down", true},          {"Jump", "joystick button 3", true},
        {"fire1", "left ctrl", false},       {"Missing", "left ctrl", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.button << " / " << c.key);
        // Leaves exactly one key down per row. Otherwise "joystick button 0" from the third row
        // would still be held and make the "Fire1" / "left alt" row read true.
        input->ResetInputs();
        input->SetKeyState(StringToKey(c.key), true);
        EXPECT_EQ(input->GetButton(c.button), c.expected);
        EXPECT_EQ(Input_GetButton(c.button), c.expected);
    }
}

// Covers the free functions that scripts call, including their checks on codes and what they
// return when no manager is registered.
TEST_F(InputManagerTest, ScriptCalls)
{
    input->SetKeyState(569, true);
    // The manager does accept code 0. The script call is what refuses it, and it does so without
    // raising.
    input->SetKeyState(0, true);
    EXPECT_TRUE(Input_GetKeyInt(569));
    EXPECT_FALSE(Input_GetKeyInt(0)) << "code 0 is never pressed for scripts";
    EXPECT_FALSE(Input_GetKeyInt(32));
    // Up to here the codes were inside the table, so pressed, unpressed and zero codes alike raise
    // nothing. Each of the two calls that follow adds one message.
    EXPECT_TRUE(s_Raised.empty());
    EXPECT_FALSE(Input_GetKeyInt(570));
    EXPECT_FALSE(Input_GetKeyInt(-1));
    EXPECT_EQ(s_Raised, (std::vector<std::string>{"Invalid KeyCode enum.", "Invalid KeyCode enum."}));

    struct Case
    {
        int button;
        int code; // -1: no key code
    };
    // A mouse button number is offset by 323, the code of "mouse 0", and just the resulting code
    // is checked against the table. So 246 reaches 569, the last joystick button, and -323 reaches
    // code 0, which this path does report as pressed. 247 and -324 land on 570 and -1, just
    // outside.
    for (const Case& c : {Case{0, 323}, Case{2, 325}, Case{246, 569}, Case{-323, 0}, Case{247, -1}, Case{-324, -1}})
    {
        SCOPED_TRACE(c.button);
        input->ResetInputs();
        if (c.code >= 0)
            input->SetKeyState(c.code, true);
        EXPECT_EQ(Input_GetMouseButton(c.button), c.code >= 0);
        EXPECT_EQ(Input_GetMouseButtonDown(c.button), c.code >= 0);
        // Clears the press so that the release falls in a frame of its own. Released in the same
        // frame, the button would still count as held and the last check in the loop would fail.
        input->EndFrame();
        if (c.code >= 0)
            input->SetKeyState(c.code, false);
        EXPECT_EQ(Input_GetMouseButtonUp(c.button), c.code >= 0);
        EXPECT_FALSE(Input_GetMouseButton(c.button));
    }
    // Still the two messages from the key checks, although the loop included numbers that map
    // outside the table.
    EXPECT_EQ(s_Raised.size(), 2u) << "mouse buttons raise nothing";

    input->SetMousePosition(Vector3f(5.0f, 6.0f, 7.0f));
    // The script reader returns z as 0 even though the manager was given 7.
    EXPECT_EQ(Input_get_mousePosition(), Vector3f(5.0f, 6.0f, 0.0f));
    input->SetInputString("typed");
    input->SetCompositionString("composing");
    EXPECT_EQ(Input_get_inputString(), "typed");
    EXPECT_EQ(Input_get_compositionString(), "composing");
    GUIUtility_set_textFieldInput(true);
    EXPECT_TRUE(input->GetTextFieldInput());

    // With the manager's slot empty the script calls fall back to false and an empty string. The
    // text "typed" was set just before, so the empty result cannot come from the manager.
    SetManagerByIndex(kInputManager, nullptr);
    EXPECT_FALSE(Input_GetKeyInt(569));
    EXPECT_EQ(Input_get_inputString(), "");
}

// With no raiser installed, the same message goes to the log instead, and the call still returns
// false.
TEST_F(InputManagerTest, InvalidKeyCodeIsLoggedWithoutARaiser)
{
    SetInputExceptionRaiser(nullptr);
    std::vector<std::string> messages;
    // The log callback is a lambda without captures, so it reaches the local vector through this
    // static pointer.
    static std::vector<std::string>* s_Messages = nullptr;
    s_Messages = &messages;
    std::FILE* console = std::tmpfile();
    SetConsoleStream(console);
    SetLogCallback([](const char* message, const char*, int) { s_Messages->push_back(message); }, true);
    EXPECT_FALSE(Input_GetKeyInt(570));
    // The callback has to go before `messages` leaves scope, since it writes through a pointer to
    // that vector. Likewise the console stream is detached before its file is closed.
    SetLogCallback(nullptr, false);
    SetConsoleStream(nullptr);
    if (console != nullptr)
        std::fclose(console);
    EXPECT_EQ(messages, (std::vector<std::string>{"Invalid KeyCode enum."}));
}

// Key bindings are integers in memory but names in the stream. The test writes one axis, checks
// the byte layout, then reads it into a second manager. Fields left unset, such as `dead`, show
// that constructor defaults survive the trip as well.
TEST_F(InputManagerTest, AxesRoundTripThroughTheBinaryTransfersAsKeyNames)
{
    input->GetAxes().clear();
    InputAxis axis("Steer");
    axis.descriptiveName = "left/right";
    axis.positiveButton = StringToKey("joystick 2 button 5");
    axis.negativeButton = 37; // no name: stored empty, read back as none
    axis.altPositiveButton = StringToKey("[+]");
    axis.joyNum = 2;
    axis.type = kAxisJoystick;
    axis.axis = 4;
    axis.gravity = 2.5f;
    axis.sensitivity = 7.0f;
    axis.snap = true;
    axis.invert = true;
    input->GetAxes().push_back(axis);

    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*input, bytes, 0);

    // The axis count, then "Steer" (length and padded text) as the first field.
    ASSERT_GE(bytes.size(), 16u);
    int32_t count = 0, nameLength = 0;
    std::memcpy(&count, bytes.data(), 4);
    std::memcpy(&nameLength, bytes.data() + 4, 4);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(nameLength, 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 8, 5), "Steer");
    // m_Name (4+8), descriptiveName (4+12), descriptiveNegativeName (4),
    // negativeButton "" (4), positiveButton "joystick 2 button 5" (4+20),
    // altNegativeButton "" (4), altPositiveButton "[+]" (4+4), three floats,
    // two bools padded to 4, three ints.
    EXPECT_EQ(bytes.size(), 4u + 12 + 16 + 4 + 4 + 24 + 4 + 8 + 12 + 4 + 12);

    // A separate object, so the values checked below can only have come from the bytes or from its
    // own defaults.
    InputManager* copy = static_cast<InputManager*>(
        Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromBytes(*copy, bytes, 0);
    ASSERT_EQ(copy->GetAxes().size(), 1u);
    const InputAxis& read = copy->GetAxes()[0];
    EXPECT_EQ(read.m_Name, "Steer");
    EXPECT_EQ(read.descriptiveName, "left/right");
    EXPECT_EQ(read.positiveButton, 375);
    // 37 was written as an empty name, and an empty name reads back as 0, so an unnamed code does
    // not survive saving.
    EXPECT_EQ(read.negativeButton, 0);
    EXPECT_EQ(read.altPositiveButton, 270);
    EXPECT_EQ(read.altNegativeButton, 0);
    EXPECT_EQ(read.joyNum, 2);
    EXPECT_EQ(read.type, kAxisJoystick);
    EXPECT_EQ(read.axis, 4);
    EXPECT_EQ(read.gravity, 2.5f);
    EXPECT_EQ(read.dead, 0.001f);
    EXPECT_EQ(read.sensitivity, 7.0f);
    EXPECT_TRUE(read.snap);
    EXPECT_TRUE(read.invert);
}

// The type tree describes the serialized form, so its field order has to match the byte layout
// checked in the round-trip test, with the negative button ahead of the positive one.
TEST_F(InputManagerTest, AxisTypeTreeNamesTheFieldsInOrder)
{
    TypeTree tree;
    BuildObjectTypeTree(*input, tree);
    EXPECT_EQ(tree.m_Type, "InputManager");
    const TypeTree* axes = FindTypeTreeChild(tree, "m_Axes");
    ASSERT_NE(axes, nullptr);
    EXPECT_EQ(axes->m_Type, "vector");
    // Masked so that other flag bits may be set without failing the test.
    EXPECT_EQ(axes->m_MetaFlag & 2048u, 2048u);
    // The dotted path descends through the vector's array node to the node that describes one
    // element.
    const TypeTree* element = FindTypeTreeChild(tree, "m_Axes.Array.data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "InputAxis");
    EXPECT_EQ(element->m_Version, 3);

    const char* const expected[] = {"m_Name",         "descriptiveName",   "descriptiveNegativeName",
                                    "negativeButton", "positiveButton",    "altNegativeButton",
                                    "altPositiveButton", "gravity",        "dead",
                                    "sensitivity",    "snap",              "invert",
                                    "type",           "axis",              "joyNum"};
    // Fatal because the loop below steps through `expected` once per child and would run off its
    // end if there were more children than names.
    ASSERT_EQ(element->m_Children.size(), sizeof expected / sizeof expected[0]);
    size_t i = 0;
    for (const TypeTree& field : element->m_Children)
        EXPECT_EQ(field.m_Name, expected[i++]);
    // Every field inherits the list's meta flags.
    struct Typed
    {
        const char* path;
        const char* type;
    };
    // Button fields appear as "string", matching the key names in the stream, although InputAxis
    // holds them as integer codes.
    for (const Typed& t : {Typed{"negativeButton", "string"}, Typed{"altPositiveButton", "string"},
                           Typed{"sensitivity", "float"}, Typed{"snap", "bool"}, Typed{"type", "int"},
                           Typed{"joyNum", "int"}})
    {
        const TypeTree* field = FindTypeTreeChild(*element, t.path);
        ASSERT_NE(field, nullptr) << t.path;
        EXPECT_EQ(field->m_Type, t.type) << t.path;
        EXPECT_EQ(field->m_MetaFlag & 2048u, 2048u) << t.path;
    }
}

} // namespace
