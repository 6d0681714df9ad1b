// The engine interface's classes that need no scene, driven through the
// probes of Assets/EngineInterface.cs on the running runtime.
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace monotest;

namespace
{
// Invokes static methods of the EngineInterfaceProbe script class and compares the text they
// return. Call finds a method by name and parameter count; a missing method or an escaped
// exception fails the test, but does not stop it. CallText converts the returned string, and its
// second form wraps a single C string as the argument. Tests whose probe listens to the log call
// RestoreLogRecording after it, so that later tests record as before.
MonoObject* Call(const char* method, void** arguments = nullptr, int count = 0)
{
    MonoMethod* found = ScriptMethod("EngineInterfaceProbe", method, count);
    EXPECT_NE(found, nullptr) << method;
    if (found == nullptr)
        return nullptr;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr) << method;
    return result;
}

std::string CallText(const char* method, void** arguments = nullptr, int count = 0)
{
    MonoObject* result = Call(method, arguments, count);
    // The cast is unchecked, so the script method must return a string. A null result becomes
    // "(null)", which keeps it apart from an empty text.
    return result != nullptr ? MonoStringToCpp(reinterpret_cast<MonoString*>(result)) : "(null)";
}

std::string CallText(const char* method, const char* argument)
{
    void* arguments[] = {MonoStringNew(argument)};
    return CallText(method, arguments, 1);
}
} // namespace

TEST(EngineInterface, ConsoleWriterPrintsEachWriteUnchanged)
{
    ConsoleCapture console;
    Call("WriteThroughConsole");
    EXPECT_EQ(console.Text(), "xy\n");
}

TEST(EngineInterface, EngineExceptionCarriesItsResultCode)
{
    EXPECT_EQ(CallText("EngineException"), "refused|-2147467261|-2147467261|True|True");
}

TEST(EngineInterface, PostprocessRewritesTheRuntimesFrames)
{
    struct Case
    {
        const char* raw;
        bool strip;
        const char* processed;
    };
    // In the stripped case System.A.B is dropped because another system frame follows it.
    // System.C.D stays, since the next frame is T.Run, which is not a system frame.
    const Case cases[] = {
        // Backslashes become slashes; the offset goes; the location is "(at file:line)".
        {"  at A.B () [0x00001] in C:\\proj\\Assets\\X.cs:4 ", false, "A.B () (at C:/proj/Assets/X.cs:4)\n"},
        {"at T.Run (Int32 a) [0x0000c] in Assets/T.cs:12\n\n", false,
         "T.Run (Int32 a) (at Assets/T.cs:12)\n"},
        // Frames without a file keep no location; wrappers are dropped.
        {"at A.B () [0x00000] in <filename unknown>:0\nat (wrapper runtime-invoke) X.Y ()", false,
         "A.B ()\n"},
        // A module without debug symbols is named by its id: no location either.
        {"at A.B (C d) [0x0002b] in <d022200dfa604837b2cd0a5665821fce>:0 ", false, "A.B (C d)\n"},
        // Stripped: a system frame followed by another system frame goes.
        {"at System.A.B () [0x0] in <filename unknown>:0\nat System.C.D () [0x0] in <filename unknown>:0\n"
         "at T.Run () [0x00002] in Assets/T.cs:3",
         true, "System.C.D ()\nT.Run () (at Assets/T.cs:3)\n"},
        {"", false, ""},
    };
    for (const Case& c : cases)
    {
        MonoBoolean strip = c.strip ? 1 : 0;
        // The string is passed as an object pointer, but the boolean, being a value type, by its
        // address.
        void* arguments[] = {MonoStringNew(c.raw), &strip};
        EXPECT_EQ(CallText("Postprocess", arguments, 2), c.processed) << c.raw;
    }
    MonoBoolean strip = 1;
    // A null entry in the array reaches the script as a null string.
    void* none[] = {nullptr, &strip};
    EXPECT_EQ(CallText("Postprocess", none, 2), "") << "null gives the empty text";
}

TEST(EngineInterface, ExceptionChainsAndTracesInTheEnginesForm)
{
    const std::string text = CallText("ExtractFromChain");
    const size_t bar = text.find('|');
    // Must stop the test: without a bar, bar + 1 would wrap round to 0 and the whole text would
    // pass for the trace.
    ASSERT_NE(bar, std::string::npos) << text;
    EXPECT_EQ(text.substr(0, bar), "InvalidOperationException: inner")
        << "the innermost exception's description";
    const std::string trace = text.substr(bar + 1);
    EXPECT_NE(trace.find("Rethrow as ArgumentException: outer"), std::string::npos) << trace;
    EXPECT_NE(trace.find("EngineInterfaceProbe.ExtractFromChain"), std::string::npos) << trace;
    EXPECT_EQ(CallText("ExtractFromNothing"), "ArgumentException");

    const std::string formatted = CallText("FormattedTrace");
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    // The line number behind it is left open, so the script can be edited without breaking the
    // test.
    EXPECT_EQ(formatted.rfind("EngineInterfaceProbe:FormattedTrace() (at Assets/EngineInterface.cs:", 0), 0u)
        << formatted;
    EXPECT_EQ(formatted.back(), '\n');
}

TEST(EngineInterface, RequiredComponentsOfScriptClasses)
{
    struct Case
    {
        const char* className;
        const char* required;
    };
    // Each attribute names up to three types, and unused places read null. RequiresDerived has
    // AudioSource of its own and takes Light and Animation from its base, which fills all three
    // places. A lone null means nothing is required.
    const Case cases[] = {
        {"RequiresOne", "Rigidbody,null,null"}, // one attribute right below MonoBehaviour
        {"RequiresBase", "Light,Animation,null"},
        {"RequiresDerived", "AudioSource,Light,Animation"}, // the class's own types first, nulls left out
        {"RequiresNothing", "null"},
        {"RequiresNothingBelow", "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallText("RequiredComponents", c.className), c.required) << c.className;

    // The derived class counts as an editor script just like its base.
    for (const char* editMode : {"EditModeBase", "EditModeDerived"})
    {
        void* arguments[] = {MonoStringNew(editMode)};
        EXPECT_TRUE(*static_cast<MonoBoolean*>(mono_object_unbox(Call("IsEditorScript", arguments, 1))))
            << editMode;
    }
    void* arguments[] = {MonoStringNew("RequiresNothing")};
    EXPECT_FALSE(*static_cast<MonoBoolean*>(mono_object_unbox(Call("IsEditorScript", arguments, 1))));
}

TEST(EngineInterface, ApplicationFacts)
{
    EXPECT_EQ(CallText("Facts"), "8|IPhonePlayer|3.5.6f4|True");
}

TEST(EngineInterface, ExternalCallsAreOnlyLoggedAsWarnings)
{
    const std::string heard = CallText("ExternalCalls");
    RestoreLogRecording();
    // Strings and characters are quoted, with quotes, backslashes and line breaks escaped. Numbers
    // and null stay bare, and arrays nest in square brackets.
    EXPECT_EQ(
        heard,
        "Warning:External Call: a();|Warning:External Call: b();|Warning:External Call: |"
        "Warning:External Call: f(1,-2,2.5,0.25,\"q\\\"\\\\\\n\",\"c\",\"\\\"\",null,[3,4],[\"s\",[]]);");
}

TEST(EngineInterface, ThreadedLogHookHearsOtherThreadsOnceAttached)
{
    // The script's hook stays in place after this call and collects messages until StopHearing
    // returns them.
    Call("HearEveryThread");
    WarningString("main");
    std::thread other([] {
        WarningString("other");
        // Checked on the new thread right after its warning, when the hook has already run and the
        // thread must be detached again.
        EXPECT_EQ(GetManagedThreadAttachmentCount(), 0) << "attached only while the hook runs";
    });
    // Joined before StopHearing, so the second message is certain to be in the collected text.
    other.join();
    const std::string heard = CallText("StopHearing");
    RestoreLogRecording();
    EXPECT_EQ(heard, "Warning:main|Warning:other");
}

TEST(EngineInterface, DebugWritesScriptMessagesOfEachLevel)
{
    const std::string heard = CallText("DebugLog");
    RestoreLogRecording();
    // A null message is written as the word Null, while an exception is listed by its type without
    // a level in front.
    EXPECT_EQ(heard, "Log:Null|Log:12|Warning:careful|Error:bad|Log:printed|NullReferenceException");
    EXPECT_EQ(CallText("Drawing"), "drawn");
}

TEST(EngineInterface, EngineInvokesScriptMethodsByName)
{
    EXPECT_EQ(CallText("Invocations"), "42|secret|s!");
}
