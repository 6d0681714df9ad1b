// Array and List<T> script fields through the real runtime: the count and
// element layouts, lists transferring only their count, skipped element
// kinds, references, nested elements, remapping, and counts read from
// crafted data.
#include "Runtime/BaseClasses/GameObject.h"
#include "tests/Runtime/Mono/ByteDump.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "tests/Runtime/Mono/ScriptSerializationSupport.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

using namespace scripttest;
using namespace serializetest;
using bytetest::ByteDump;
using bytetest::FloatBits;
using bytetest::Words;

namespace
{
// Each test starts with an empty log and report list, because some tests count reports. The
// tear-down also runs when an ASSERT leaves a test early, so objects made before the failure are
// still destroyed.
class ScriptArraySerializationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        ClearReports();
    }
    void TearDown() override { DestroyEverything(); }
};

// Reports pile up until ClearReports is called, so a test that wants the errors of one read clears
// them just before it.
int CountErrors()
{
    int errors = 0;
    for (const Report& report : Reports())
        if (report.logType == kLogTypeError)
            ++errors;
    return errors;
}

// The cast is unchecked, so the field must hold an array or null. Reading a behaviour replaces its
// arrays, so a pointer fetched before a read has to be fetched again after it.
MonoArray* ArrayField(MonoObject* object, const char* name)
{
    return reinterpret_cast<MonoArray*>(GetObject(object, name));
}

TEST_F(ScriptArraySerializationTest, IntArrayIsCountThenElements)
{
    MonoBehaviour* behaviour = MakeDetached("IntArray");
    // Little-endian 32-bit words: the count 3, then the elements 1, 2 and 3, which makes sixteen
    // bytes.
    EXPECT_BYTES(FieldBytes(*behaviour), (Bytes{0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00,
                                                0x00, 0x00, 0x03, 0x00, 0x00, 0x00}));
}

TEST_F(ScriptArraySerializationTest, ByteArrayIsPaddedToFourBytes)
{
    MonoBehaviour* behaviour = MakeDetached("ByteArray");
    // The count 1 takes four bytes and the element 7 one, then three zero bytes bring the length
    // from 5 up to 8.
    EXPECT_BYTES(FieldBytes(*behaviour), (Bytes{0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00}));
}

TEST_F(ScriptArraySerializationTest, TwoElementBoolArrayTakesEightBytes)
{
    MonoBehaviour* behaviour = MakeDetached("BoolArray");
    // Four bytes of count, one byte each for true and false, and two of padding: 4 + 2 + 2 = 8.
    // Padding follows the whole array, not each element.
    EXPECT_BYTES(FieldBytes(*behaviour), (Bytes{0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}));
}

TEST_F(ScriptArraySerializationTest, FieldHoldingNoArrayWritesZeroAndReadsBackAnEmptyArray)
{
    MonoBehaviour* behaviour = MakeDetached("NullArray");
    // ArrayLength gives -1 for a null field and 0 for an empty array, which is how the test tells
    // the two apart.
    ASSERT_EQ(ArrayLength(behaviour->GetInstance(), "values"), -1);
    const Bytes bytes = WriteBehaviour(*behaviour);
    EXPECT_BYTES(FieldBytes(*behaviour), (Bytes{0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(ArrayLength(behaviour->GetInstance(), "values"), -1) << "writing leaves a null array alone";

    MonoBehaviour* destination = MakeDetached("NullArray");
    ReadBehaviour(*destination, bytes);
    EXPECT_EQ(ArrayLength(destination->GetInstance(), "values"), 0);
}

TEST_F(ScriptArraySerializationTest, ReadingMakesANewArrayOfExactlyTheCount)
{
    MonoBehaviour* source = MakeDetached("IntArray");
    const Bytes bytes = WriteBehaviour(*source);
    MonoBehaviour* destination = MakeDetached("IntArray");
    // Source and destination both hold three elements, so a reader that refilled the old array in
    // place could only be noticed by comparing pointers.
    MonoArray* before = ArrayField(destination->GetInstance(), "values");
    ReadBehaviour(*destination, bytes);
    MonoArray* after = ArrayField(destination->GetInstance(), "values");
    EXPECT_NE(after, before) << "a new array even for the same length";
    ASSERT_EQ(ArrayLength(destination->GetInstance(), "values"), 3);
    EXPECT_EQ(mono_array_get(after, int32_t, 2), 3);

    // A hand-made blob with count 1 and value 44 is read over the three-element array. The length
    // must drop to 1, with no old elements kept behind it.
    ReadBehaviour(*destination, WithHeader(*destination, Words({1, 44})));
    after = ArrayField(destination->GetInstance(), "values");
    ASSERT_EQ(ArrayLength(destination->GetInstance(), "values"), 1);
    EXPECT_EQ(mono_array_get(after, int32_t, 0), 44);
}

TEST_F(ScriptArraySerializationTest, ListTransfersItsCountNotItsCapacity)
{
    MonoBehaviour* source = MakeDetached("FloatList");
    // The backing array has eight slots, of which two are in use. The blob therefore holds the
    // count 2 and the floats 1.5 (0x3FC00000) and 2.5 (0x40200000), twelve bytes, and nothing for
    // the six spare slots.
    ASSERT_EQ(int(mono_array_length(ListItems(source->GetInstance(), "values"))), 8);
    ASSERT_EQ(ListCount(source->GetInstance(), "values"), 2);
    const Bytes bytes = WriteBehaviour(*source);
    EXPECT_BYTES(FieldBytes(*source),
                 (Bytes{0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x20, 0x40}));

    MonoBehaviour* destination = MakeDetached("FloatList");
    ReadBehaviour(*destination, bytes);
    MonoArray* items = ListItems(destination->GetInstance(), "values");
    ASSERT_NE(items, nullptr);
    // The new backing array is exactly as long as the count, so the source's spare capacity does
    // not come back.
    EXPECT_EQ(int(mono_array_length(items)), 2);
    EXPECT_EQ(ListCount(destination->GetInstance(), "values"), 2);
    EXPECT_EQ(mono_array_get(items, float, 1), 2.5f);
}

TEST_F(ScriptArraySerializationTest, EmptyListFieldHoldsANewEmptyListAfterAWrite)
{
    MonoBehaviour* behaviour = MakeDetached("EmptyListHolder");
    ASSERT_EQ(GetObject(behaviour->GetInstance(), "values"), nullptr);
    EXPECT_BYTES(FieldBytes(*behaviour), Words({0}));
    // FieldBytes writes the behaviour, and that write replaces the null list with an empty one. A
    // null array field is treated differently: it stays null when written.
    EXPECT_NE(GetObject(behaviour->GetInstance(), "values"), nullptr);
    EXPECT_EQ(ListCount(behaviour->GetInstance(), "values"), 0);
}

TEST_F(ScriptArraySerializationTest, UnsupportedElementKindsAreSkippedWhole)
{
    MonoBehaviour* behaviour = MakeDetached("SkippedArrays");
    // double, Bounds, AnimationCurve, arrays of arrays, two-dimensional
    // arrays, lists of lists, dictionaries and long enumerations: no count,
    // no elements; the marker follows directly.
    EXPECT_BYTES(FieldBytes(*behaviour), Words({9}));
    EXPECT_EQ(CountReports("Unsupported enum type: longs"), 1);
    // Of all the skipped kinds, only the long enumeration is reported; the others are passed over
    // silently.
    EXPECT_EQ(int(Reports().size()), 1);
}

TEST_F(ScriptArraySerializationTest, StringVectorAndEngineValueElementLayouts)
{
    MonoBehaviour* behaviour = MakeDetached("ValueArrays");
    // A string is its length, its characters and padding to four bytes: "ab" is 2, two letters and
    // two zeros, while the empty string is only a 0. The tint word 0x04030201 is the bytes 1, 2,
    // 3, 4 in memory order. The two byte enums share one padded word, while the int enum takes a
    // word of its own.
    EXPECT_BYTES(FieldBytes(*behaviour),
                 (bytetest::Concat({Words({2, 2}), Bytes{'a', 'b', 0, 0}, Words({0}),     // words
                                    Words({1, FloatBits(1), FloatBits(2), FloatBits(3)}), // points
                                    Words({1, 0x04030201}),                               // tints
                                    Words({2}), Bytes{1, 2, 0, 0},                        // byte enums
                                    Words({1, 1}),                                        // int enums
                                    Words({1, 1}), Bytes{'x', 0, 0, 0}})));               // string list
    const Bytes bytes = WriteBehaviour(*behaviour);
    MonoBehaviour* destination = MakeDetached("ValueArrays");
    ReadBehaviour(*destination, bytes);
    // Writing what was just read must give the same blob, header included, so nothing is lost or
    // added on the way.
    EXPECT_EQ(WriteBehaviour(*destination), bytes);
    MonoArray* words = ArrayField(destination->GetInstance(), "words");
    ASSERT_EQ(ArrayLength(destination->GetInstance(), "words"), 2);
    EXPECT_EQ(MonoStringToCpp(mono_array_get(words, MonoString*, 0)), "ab");
}

TEST_F(ScriptArraySerializationTest, ReferenceElementsAreInstanceIdentifiers)
{
    GameObject* go = nullptr;
    // AddScript fills in go, which starts as null and is used further down for the game object's
    // ID and wrapper.
    MonoBehaviour* foo = AddScript(go, "Foo");
    GameObject* otherGo = nullptr;
    MonoBehaviour* other = AddScript(otherGo, "StartOnly");
    MonoBehaviour* behaviour = MakeDetached("ReferenceArrays");
    // A new managed array is zeroed, so element 0 stays null. mono_array_setref stores the
    // reference through the garbage collector's write barrier, which a plain assignment would
    // bypass.
    MonoArray* foos = mono_array_new(mono_domain_get(), ScriptClass("Foo"), 2);
    mono_array_setref(foos, 1, foo->GetInstance());
    // A reference is written as two words, the instance ID and a zero. The write below is thus the
    // count 2, the pairs for null and foo, and a count of 0 for the objects list: six words.
    SetObject(behaviour->GetInstance(), "foos", reinterpret_cast<MonoObject*>(foos));
    // An empty element is (0, 0).
    EXPECT_BYTES(FieldBytes(*behaviour), Words({2, 0, 0, uint32_t(foo->GetInstanceID()), 0, 0}));

    // Read back: the empty element stays empty, an element of another class
    // reads empty, the list gets the game object.
    ReadBehaviour(*behaviour, WithHeader(*behaviour, Words({3, 0, 0, uint32_t(foo->GetInstanceID()), 0,
                                                            uint32_t(other->GetInstanceID()), 0, 1,
                                                            uint32_t(go->GetInstanceID()), 0})));
    MonoArray* read = ArrayField(behaviour->GetInstance(), "foos");
    ASSERT_EQ(ArrayLength(behaviour->GetInstance(), "foos"), 3);
    EXPECT_EQ(mono_array_get(read, MonoObject*, 0), nullptr);
    EXPECT_EQ(mono_array_get(read, MonoObject*, 1), foo->GetInstance());
    // The third ID belongs to a StartOnly script, which a Foo array cannot hold. The element is
    // dropped to null but keeps its place, so the length stays 3.
    EXPECT_EQ(mono_array_get(read, MonoObject*, 2), nullptr);
    ASSERT_EQ(ListCount(behaviour->GetInstance(), "objects"), 1);
    EXPECT_EQ(mono_array_get(ListItems(behaviour->GetInstance(), "objects"), MonoObject*, 0),
              GetManagedWrapper(go));
}

// Swaps a single instance ID for another and returns the rest unchanged. The flags that came with
// the match are kept, so that the test can see what the walk passed along with the reference.
class SwapFunctor : public GenerateIDFunctor
{
public:
    int32_t RemapInstanceID(int32_t instanceID, uint32_t metaFlags) override
    {
        if (instanceID == from)
        {
            flags = metaFlags;
            return to;
        }
        return instanceID;
    }
    int32_t from = 0;
    int32_t to = 0;
    uint32_t flags = 0;
};

TEST_F(ScriptArraySerializationTest, RemappingRewritesElementsAndGivesAnEmptyArrayToAFieldWithNone)
{
    GameObject* goA = nullptr;
    MonoBehaviour* fooA = AddScript(goA, "Foo");
    GameObject* goB = nullptr;
    MonoBehaviour* fooB = AddScript(goB, "Foo");
    MonoBehaviour* behaviour = MakeDetached("ReferenceArrays");
    MonoObject* list = GetObject(behaviour->GetInstance(), "objects");
    MonoMethod* add = mono_class_get_method_from_name(mono_object_get_class(list), "Add", 1);
    // A reference-type argument is passed as the object pointer itself, not as a pointer to it.
    // Going through the list's own Add keeps its count and backing array in agreement.
    void* arguments[] = {GetManagedWrapper(goA)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(add, list, arguments, &exception);
    ASSERT_EQ(exception, nullptr);
    // The field has to be null at this point, as the two passes below differ in what they do with
    // it.
    ASSERT_EQ(ArrayLength(behaviour->GetInstance(), "foos"), -1);

    SwapFunctor functor;
    functor.from = goA->GetInstanceID();
    functor.to = goB->GetInstanceID();
    // The second argument decides whether results are written back. With false the functor is
    // still asked about the references, which is how the flags get recorded, but the null array
    // stays null.
    PPtrRemapTransfer noWriteBack(0, false);
    noWriteBack.SetGenerateIDFunctor(&functor);
    behaviour->RemapReferences(noWriteBack);
    EXPECT_EQ(functor.flags, uint32_t(kScriptFieldMetaFlags)) << "the field's flags are pushed";
    EXPECT_EQ(ArrayLength(behaviour->GetInstance(), "foos"), -1);

    PPtrRemapTransfer writeBack(0, true);
    writeBack.SetGenerateIDFunctor(&functor);
    behaviour->RemapReferences(writeBack);
    EXPECT_EQ(ArrayLength(behaviour->GetInstance(), "foos"), 0) << "an empty array is created";
    // goA's ID was mapped to goB's, so the one element now refers to goB. It is replaced in place,
    // and the list's count remains 1.
    EXPECT_EQ(mono_array_get(ListItems(behaviour->GetInstance(), "objects"), MonoObject*, 0),
              GetManagedWrapper(goB));
    EXPECT_EQ(ListCount(behaviour->GetInstance(), "objects"), 1);
    (void)fooA;
    (void)fooB;
}

TEST_F(ScriptArraySerializationTest, NestedElementsAreWalkedAndEmptyOnesFilled)
{
    MonoBehaviour* behaviour = MakeDetached("NestedHolder");
    const Bytes bytes = WriteBehaviour(*behaviour);
    // Read a blob with three point elements and an empty list into another.
    MonoBehaviour* destination = MakeDetached("NestedHolder");
    // The fourth word is the count of points, 3, followed by the pairs (10, 11), (20, 21) and (30,
    // 31), then 0 for pointList and 9 for marker. So y of the last point is 31, and reading 9 for
    // marker shows that the reader used exactly the right number of words before it.
    ReadBehaviour(*destination, WithHeader(*destination, Words({5, 1, 2, 3, 10, 11, 20, 21, 30, 31, 0, 9})));
    MonoArray* points = ArrayField(destination->GetInstance(), "points");
    ASSERT_EQ(ArrayLength(destination->GetInstance(), "points"), 3);
    EXPECT_EQ(GetInt(mono_array_get(points, MonoObject*, 2), "y"), 31);
    EXPECT_EQ(ListCount(destination->GetInstance(), "pointList"), 0);
    EXPECT_EQ(GetInt(destination->GetInstance(), "marker"), 9);
    (void)bytes;
}

TEST_F(ScriptArraySerializationTest, ArraysOfTheirOwnClassNestDownToElementsOfDepthEight)
{
    // The expected bytes are eight pairs of count 1 and leaf 7, one pair for each depth. The last
    // leaf is followed by no further count, so the depth limit ends the walk of a class that
    // contains arrays of itself.
    MonoBehaviour* behaviour = MakeDetached("TreeRoot");
    // roots: 1 element; depths 1 to 7: leaf, then a one-element children
    // array; depth 8: leaf only, its array skipped.
    EXPECT_BYTES(FieldBytes(*behaviour), Words({1, 7, 1, 7, 1, 7, 1, 7, 1, 7, 1, 7, 1, 7, 1, 7}));
}

TEST_F(ScriptArraySerializationTest, ImpossibleCountsReadAsEmptyArraysWithAnError)
{
    MonoBehaviour* behaviour = MakeDetached("IntArray");
    const int64_t heapBefore = mono_gc_get_heap_size();
    // As a signed 32-bit number the first count is -1 and the second is the largest positive
    // value. Only three words of data follow, so neither can be met.
    for (uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu})
    {
        // Cleared for each count, so that the error found below must come from this read.
        ClearReports();
        ReadBehaviour(*behaviour, WithHeader(*behaviour, Words({count, 1, 2, 3})));
        // The behaviour starts with three elements, so on the first pass a length of 0 shows that
        // the old array was replaced and not simply left in place.
        EXPECT_EQ(ArrayLength(behaviour->GetInstance(), "values"), 0) << count;
        EXPECT_GE(CountErrors(), 1) << count;
    }
    // An array of 0x7FFFFFFF ints would need about 8 GiB, far beyond the 64 MiB of growth
    // tolerated here.
    EXPECT_LT(mono_gc_get_heap_size() - heapBefore, int64_t(64) << 20) << "nothing allocated from the count";
}

TEST_F(ScriptArraySerializationTest, ImpossibleCountsOfNestedStringAndReferenceArraysReadAsEmpty)
{
    struct Case
    {
        const char* className;
        const char* field;
    };
    const Case cases[] = {{"NestedHolder", "points"}, {"ValueArrays", "words"}, {"ReferenceArrays", "foos"}};
    for (const Case& item : cases)
        for (uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu})
        {
            // A new object for each of the six combinations, so an empty array left by an earlier
            // read cannot pass for the result of this one.
            MonoBehaviour* behaviour = MakeDetached(item.className);
            Bytes fields;
            // In NestedHolder three words come before the points array, so its count goes fourth.
            // In the other two classes the tested array is the first field and its count leads.
            if (std::string(item.className) == "NestedHolder")
                fields = Words({5, 1, 2, count, 1, 2});
            else
                fields = Words({count, 1, 2, 3});
            ClearReports();
            ReadBehaviour(*behaviour, WithHeader(*behaviour, fields));
            EXPECT_EQ(ArrayLength(behaviour->GetInstance(), item.field), 0) << item.className << " " << count;
            EXPECT_GE(CountErrors(), 1) << item.className << " " << count;
        }
    MonoBehaviour* list = MakeDetached("FloatList");
    // The list announces 0x7FFFFFFF floats but only one word follows. Its count must end at 0, not
    // at the 2 it was created with.
    ReadBehaviour(*list, WithHeader(*list, Words({0x7FFFFFFF, 0})));
    EXPECT_EQ(ListCount(list->GetInstance(), "values"), 0);
}
} // namespace
