/*
 * Exercises the helpers between C++ and managed code: string conversion, raised and logged
 * exceptions, thread attachment, calls by method name and reflection queries. The tests call into
 * classes of the script assembly that the shared environment loaded, and read results back through
 * return values or managed fields. Where a helper reports failure by logging, a capture opened
 * beforehand supplies the text to check. Static script fields keep their values between tests, so
 * a count is compared with one read earlier.
 */
#include "tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Threads/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace monotest;

namespace
{
std::string CallCatchRaised(int which, int length)
{
    MonoMethod* method = ScriptMethod("T", "CatchRaised", 2);
    // Mono takes value-type arguments as pointers to the values, which only have to last for the
    // call. The result is a managed string such as "DuzadException:12".
    void* arguments[] = {&which, &length};
    MonoObject* result = CallStaticManagedMethod(method, arguments);
    return MonoStringToCpp(reinterpret_cast<MonoString*>(result));
}

int ScriptCounter()
{
    MonoClassField* field = mono_class_get_field_from_name(ScriptClass("T"), "Counter");
    int value = 0;
    // A static field has its storage per domain, so it is read through the class's vtable in the
    // current domain.
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), ScriptClass("T")), field, &value);
    return value;
}
} // namespace

TEST(MonoUtility, StringsConvertBothWays)
{
    // The two lengths differ by one, so a conversion that changes or cuts its output at 256
    // characters would show up between them.
    const std::string ascii257(257, 'a');
    const std::string ascii256(256, 'b');
    struct Case
    {
        std::string text;
    } cases[] = {{""}, {"Player"}, {ascii256}, {ascii257}, {"caf\xc3\xa9"}, {"\xe2\x82\xac 5"}};
    for (const Case& c : cases)
    {
        MonoString* managed = MonoStringNew(c.text);
        ASSERT_NE(managed, nullptr);
        EXPECT_EQ(MonoStringToCpp(managed), c.text) << c.text.size() << " bytes";
    }
    // The whole text is given up, not just the two bad bytes: the result has length 0 although
    // "bad " alone would convert.
    MonoString* invalid = MonoStringNew("bad \xff\xfe text");
    ASSERT_NE(invalid, nullptr) << "invalid UTF-8 gives the empty string, not null";
    EXPECT_EQ(mono_string_length(invalid), 0);
    EXPECT_EQ(MonoStringToCpp(nullptr), "");
    // The text is five bytes long, but its last two bytes encode one character, which leaves four
    // UTF-16 units.
    EXPECT_EQ(mono_string_length(MonoStringNew("caf\xc3\xa9")), 4) << "UTF-8 becomes UTF-16 units";
}

TEST(MonoUtility, RaisedExceptionsReachTheScript)
{
    // The number after the colon fits the length of the message in each row. The 6,000 characters
    // of the first row become 5,119, as one byte of the buffer holds the terminating zero. In the
    // row for case 2, length is the index, and "index 7" happens to be seven characters long.
    struct Case
    {
        int which;
        int length;
        std::string caught;
    } cases[] = {
        {0, 6000, "DuzadException:5119"},       // cut to the 5,120-byte buffer
        {0, 12, "DuzadException:12"},
        {1, 3, "NullReferenceException:3"},
        {2, 7, "IndexOutOfRangeException:7"},   // "index 7"
        {3, 20, "DuzadException:20"},           // refused under the lock, raised on the way out
    };
    // Opened before the loop, so the refusal logged by the last row is still there to be checked
    // after it.
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(CallCatchRaised(c.which, c.length), c.caught) << c.which;
    EXPECT_TRUE(log.Contains("may not be raised while the instance-ID map lock"));
    // The exception recorded under the lock must have been used up by its raise, not left for a
    // later call on this thread.
    EXPECT_FALSE(HasPendingManagedException());
}

TEST(MonoUtility, ManagedExceptionIsLoggedWithItsScriptFileAndLine)
{
    MonoObject* exception = nullptr;
    // An exception gets its stack trace when it is thrown, so the script throws one instead of the
    // test building it. Passing &exception makes Mono hand it back to the caller.
    mono_runtime_invoke(ScriptMethod("T", "Throw", 0), nullptr, nullptr, &exception);
    ASSERT_NE(exception, nullptr);
    // Both captures start after the throw, so the single entry expected below can only come from
    // LogManagedException.
    ConsoleCapture console;
    LogCapture log;
    LogManagedException(exception, 0, "Prefix: ");
    ASSERT_EQ(log.Entries().size(), 1u);
    const LoggedEntry& entry = log.Entries()[0];
    EXPECT_EQ(entry.message, "Prefix: InvalidOperationException: boom");
    EXPECT_EQ(entry.logType, 4);
    EXPECT_NE(entry.strippedTrace.find("T.Throw () (at Assets/T.cs:13)"), std::string::npos) << entry.strippedTrace;
    EXPECT_NE(console.Text().find("(Filename: Assets/T.cs Line: 13)"), std::string::npos) << console.Text();
}

TEST(MonoUtility, FileAndLineComeFromTheFrameThatMatters)
{
    struct Case
    {
        const char* trace;
        const char* file;
        int line;
    } cases[] = {
        {"T:Run ()\nT:Main ()\n", "", -1},
        {"T:Run () (at Assets/T.cs:5)\n", "Assets/T.cs", 5},
        {"T:Run () (at /proj/Assets/T.cs:7)\n", "/proj/Assets/T.cs", 7},                  // inside the project
        {"A:B () (at /lib/X.cs:3)\nT:Run () (at Assets\\T.cs:9)\n", "Assets/T.cs", 9},   // first relative one
        {"A:B () (at /lib/X.cs:3)\nC:D () (at /lib/Y.cs:4)\n", "/lib/X.cs", 3},           // none: the first
    };
    for (const Case& c : cases)
    {
        // Both start with values that no row expects, so a row passes only if the function sets
        // both outputs, even the row without a path, which wants "" and -1.
        std::string file = "unset";
        int line = 0;
        ExtractFileAndLineFromStackTrace(c.trace, "/proj/", file, line);
        EXPECT_EQ(file, c.file) << c.trace;
        EXPECT_EQ(line, c.line) << c.trace;
    }
}

TEST(MonoUtility, AttachmentTableHasFourSlots)
{
    // Runs on a new thread, which begins unattached. Attaching twice uses one slot with a count of
    // 2; each detach takes one off, and the slot is free again at 0. A third detach has nothing to
    // undo and returns false.
    std::thread twice([] {
        EXPECT_NE(AttachManagedThread(mono_get_root_domain()), 0u);
        EXPECT_NE(AttachManagedThread(mono_get_root_domain()), 0u);
        EXPECT_EQ(GetManagedThreadSlotsInUse(), 1);
        EXPECT_EQ(GetManagedThreadAttachmentCount(), 2);
        EXPECT_TRUE(DetachManagedThread());
        EXPECT_EQ(GetManagedThreadAttachmentCount(), 1) << "still attached after the first detach";
        EXPECT_TRUE(CurrentThreadMayCallScripts());
        EXPECT_TRUE(DetachManagedThread());
        EXPECT_FALSE(DetachManagedThread());
        EXPECT_EQ(GetManagedThreadSlotsInUse(), 0);
    });
    twice.join();

    std::mutex mutex;
    std::condition_variable changed;
    // Counts the holders up to 4 and is then reused as a signal: -1 tells the first holder alone
    // to detach. The mutex guards both this and release.
    int attached = 0;
    bool release = false;
    std::vector<std::thread> holders;
    for (int i = 0; i < 4; ++i)
    {
        holders.emplace_back([&, i] {
            EXPECT_NE(AttachManagedThread(mono_get_root_domain()), 0u);
            std::unique_lock<std::mutex> lock(mutex);
            ++attached;
            changed.notify_all();
            // Each holder stays attached while it waits. The second half of the condition lets
            // holder 0 go early, while the other three keep their slots until release is set.
            changed.wait(lock, [&] { return release || (i == 0 && attached == -1); });
            lock.unlock();
            DetachManagedThread();
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        // All four slots must be taken before the fifth thread tries, or its first attach could
        // succeed.
        changed.wait(lock, [&] { return attached == 4; });
    }
    const int before = ScriptCounter();
    std::thread fifth([&] {
        LogCapture log;
        // A thread id of 0 means refused, since the table is full. The call after it is refused as
        // well and returns null without entering the script.
        EXPECT_EQ(AttachManagedThread(mono_get_root_domain()), 0u);
        EXPECT_EQ(CallStaticManagedMethod(ScriptMethod("T", "Count", 0), nullptr), nullptr);
        EXPECT_TRUE(log.Contains("neither the main thread nor attached")) << "the refused call is logged";
        {
            std::lock_guard<std::mutex> lock(mutex);
            attached = -1; // lets the first holder detach
            changed.notify_all();
        }
        // Waiting for the thread to end, not just signalling it, guarantees that holder 0 has
        // detached and that a slot is free for the next attach.
        holders[0].join();
        EXPECT_NE(AttachManagedThread(mono_get_root_domain()), 0u);
        CallStaticManagedMethod(ScriptMethod("T", "Count", 0), nullptr);
        EXPECT_EQ(ScriptCounter(), before + 1) << "one call counted: the refused one called nothing";
        DetachManagedThread();
    });
    fifth.join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        changed.notify_all();
    }
    // Starts at 1 because the fifth thread has already joined holder 0, and joining a thread a
    // second time throws.
    for (size_t i = 1; i < holders.size(); ++i)
        holders[i].join();
    EXPECT_EQ(GetManagedThreadSlotsInUse(), 0);
}

TEST(MonoUtility, CallByNamePassesOnlyFittingArguments)
{
    MonoClass* receiverClass = ScriptClass("Receiver");
    ASSERT_NE(receiverClass, nullptr);
    MonoObject* receiver = mono_object_new(mono_domain_get(), receiverClass);
    // mono_object_new only allocates zeroed memory; this call runs the parameterless constructor.
    mono_runtime_object_init(receiver);
    auto intField = [&](const char* name) {
        int value = 0;
        mono_field_get_value(receiver, mono_class_get_field_from_name(receiverClass, name), &value);
        return value;
    };
    int seven = 7;
    float half = 0.5f;
    // Arguments are passed by name as managed objects, so the plain values are boxed, which copies
    // them.
    MonoObject* boxedInt = mono_value_box(mono_domain_get(), mono_get_int32_class(), &seven);
    MonoObject* boxedFloat = mono_value_box(mono_domain_get(), mono_get_single_class(), &half);

    LogCapture log;
    CallMethodWithArgumentByName(receiver, "TakesInt", boxedInt, nullptr);
    EXPECT_EQ(intField("lastInt"), 7);
    CallMethodWithArgumentByName(receiver, "TakesString", reinterpret_cast<MonoObject*>(MonoStringNew("hi")), nullptr);
    MonoString* lastString = nullptr;
    mono_field_get_value(receiver, mono_class_get_field_from_name(receiverClass, "lastString"), &lastString);
    EXPECT_EQ(MonoStringToCpp(lastString), "hi");
    CallMethodWithArgumentByName(receiver, "NoArgs", boxedInt, nullptr);
    EXPECT_EQ(intField("calls"), 1) << "an argument is ignored by a method without parameters";
    EXPECT_TRUE(log.Entries().empty());

    // A float for an int parameter is no exact fit: the managed side invokes
    // it by reflection, which finds no conversion and throws; that is logged.
    EXPECT_EQ(CallMethodWithArgumentByName(receiver, "TakesInt", boxedFloat, nullptr), nullptr);
    // Still the 7 from the first call: 0.5 was neither rounded nor stored.
    EXPECT_EQ(intField("lastInt"), 7);
    EXPECT_EQ(log.Entries().size(), 1u);

    // The rows fail at different points: no receiver, too few arguments (twice), an unknown
    // method, and an exception thrown by the script itself, whose own text is then what gets
    // logged.
    struct Failure
    {
        MonoObject* instance;
        const char* method;
        MonoObject* argument;
        const char* message;
    } failures[] = {
        {nullptr, "NoArgs", nullptr, "Failed to call function NoArgs because the instance was null"},
        {receiver, "TakesInt", nullptr, "Calling function TakesInt with no parameters but the function requires 1."},
        {receiver, "TakesTwo", boxedInt, "Calling function TakesTwo with 1 parameter but the function requires 2."},
        {receiver, "Nothing", nullptr, "Failed to call function because it was null"},
        {receiver, "Fails", nullptr, "ArgumentException: bad"},
    };
    for (const Failure& f : failures)
    {
        // A new capture for each row keeps an earlier row's message from satisfying this one. It
        // also empties the outer log, so the outer checks have to come before this loop.
        LogCapture each;
        EXPECT_EQ(CallMethodWithArgumentByName(f.instance, f.method, f.argument, nullptr), nullptr) << f.method;
        EXPECT_TRUE(each.Contains(f.message)) << f.message;
    }
}

TEST(MonoUtility, ReflectionAnswers)
{
    MonoManager& manager = GetMonoManager();
    MonoImage* engine = manager.GetEngineImage();
    // Class ID 114 is shared by ScriptableObject, MonoBehaviour and the script classes, so it does
    // not tell them apart; of these, only ScriptableObject counts as a native engine class. A
    // class without an engine counterpart, such as string, gives -1.
    struct Case
    {
        MonoClass* klass;
        int classID;
        bool nativeEngineClass;
    } cases[] = {
        {mono_class_from_name(engine, "DovedArizez", "GameObject"), 1, true},
        {mono_class_from_name(engine, "DovedArizez", "ScriptableObject"), 114, true},
        {mono_class_from_name(engine, "DovedArizez", "MonoBehaviour"), 114, false},
        {ScriptClass("Receiver"), 114, false},
        {ScriptClass("Data"), 114, false},
        {mono_get_string_class(), -1, false},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.klass, nullptr);
        EXPECT_EQ(ScriptingClassToClassID(c.klass), c.classID) << mono_class_get_name(c.klass);
        EXPECT_EQ(IsNativeEngineClass(c.klass), c.nativeEngineClass) << mono_class_get_name(c.klass);
    }
    // The way back is tried with 1, which a single row has, because 114 stands for several
    // classes.
    EXPECT_EQ(ClassIDToScriptingClass(1), cases[0].klass);

    MonoBoolean yes = 1, no = 0;
    EXPECT_TRUE(IsTrueBoolean(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &yes)));
    EXPECT_FALSE(IsTrueBoolean(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &no)));
    EXPECT_FALSE(IsTrueBoolean(nullptr));
    int one = 1;
    // A boxed int of 1 is not true: the object must be a boolean, not merely hold a non-zero
    // value.
    EXPECT_FALSE(IsTrueBoolean(mono_value_box(mono_domain_get(), mono_get_int32_class(), &one)));

    MonoObject* list = CallStaticManagedMethod(ScriptMethod("T", "MakeList", 0), nullptr);
    ASSERT_NE(list, nullptr);
    MonoType* listType = mono_class_get_type(mono_object_get_class(list));
    MonoClassField* items = GetListItemsField(mono_type_get_type(listType), listType);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(mono_type_get_type(mono_field_get_type(items)), MONO_TYPE_SZARRAY);
    // The same type that gave a field above gives null under another kind, so the kind argument
    // counts as well as the type.
    EXPECT_EQ(GetListItemsField(MONO_TYPE_CLASS, listType), nullptr);

    EXPECT_EQ(TypeToClass(nullptr), nullptr);
    EXPECT_EQ(TypeToClass(mono_type_get_object(mono_domain_get(), mono_class_get_type(ScriptClass("Data")))),
              ScriptClass("Data"));
    EXPECT_EQ(FindClassInAnyAssembly("", "Receiver"), ScriptClass("Receiver"));
    EXPECT_EQ(GetNamespaceString(cases[0].klass), "DovedArizez");
    EXPECT_EQ(GetClassNameString(cases[0].klass), "GameObject");
    EXPECT_EQ(GetCompiledEntry(mono_domain_get(), ScriptMethod("T", "Count", 0)), nullptr);
}
