// Script field serialization through the real runtime: which fields are
// saved, the byte layout of each single-value kind, inheritance, nesting,
// references, curves, styles, the type tree and the serialized form of a
// whole script component.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "tests/Runtime/Mono/ByteDump.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "tests/Runtime/Mono/ScriptSerializationSupport.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Serialize/AnimationCurve.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <map>

using namespace scripttest;
using namespace serializetest;
using bytetest::ByteDump;
using bytetest::FloatBits;
using bytetest::Words;

namespace
{
// Curve functions and ID resolvers are global to the process, so TearDown resets them for the next
// test. This matters most for curve tables that live on a test's stack.
class ScriptSerializationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        ClearReports();
    }
    void TearDown() override
    {
        SetScriptCurveTransferFunctions(nullptr);
        SetInstanceIDResolvers(nullptr, nullptr);
        DestroyEverything();
    }
};

// A missing child is recorded but does not stop the test, so callers that go on to use the result
// check for null. The name may be a dotted path such as "numbers.Array.size".
const TypeTree* Child(const TypeTree& node, const char* name)
{
    const TypeTree* child = FindTypeTreeChild(node, name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The meta flags given by the class, without the bits type-tree generation
// adds (alignment marks, compact values).
uint32_t GivenFlags(const TypeTree& node)
{
    return node.m_MetaFlag & ~uint32_t(kMetaAligned | kMetaChildAligned | kMetaCompactValue);
}

TEST_F(ScriptSerializationTest, PublicIntIsWrittenAndPrivateFloatWithoutAttributeIsNot)
{
    MonoBehaviour* behaviour = MakeDetached("PublicIntPrivateFloat");
    // The int is 0x01020304 in little-endian order. Exactly four bytes means the private float
    // added nothing.
    EXPECT_BYTES(FieldBytes(*behaviour), (Bytes{0x04, 0x03, 0x02, 0x01}));
}

TEST_F(ScriptSerializationTest, PrivateFieldWithSerializeFieldIsWritten)
{
    MonoBehaviour* behaviour = MakeDetached("PrivateSerializeField");
    // These bytes are 1.0f (0x3F800000) in little-endian order.
    EXPECT_BYTES(FieldBytes(*behaviour), (Bytes{0x00, 0x00, 0x80, 0x3F}));
}

TEST_F(ScriptSerializationTest, SerializePrivateVariablesWritesPrivateProtectedAndInternalFields)
{
    MonoBehaviour* behaviour = MakeDetached("PrivateVariables");
    EXPECT_BYTES(FieldBytes(*behaviour), Words({FloatBits(1.0f), 2, 3}));
}

TEST_F(ScriptSerializationTest, SerializePrivateVariablesOfABaseClassCoversOnlyTheBasesFields)
{
    MonoBehaviour* behaviour = MakeDetached("PrivateVariablesDerived");
    // baseKept (the base's attribute), not derivedDropped, then visible.
    EXPECT_BYTES(FieldBytes(*behaviour), Words({FloatBits(1.0f), 3}));
}

TEST_F(ScriptSerializationTest, StaticConstReadOnlyNotSerializedAndUnsupportedKindsAreNeverWritten)
{
    MonoBehaviour* behaviour = MakeDetached("NeverSaved");
    // The single word belongs to the one field that qualifies; a skipped field leaves no
    // placeholder bytes behind.
    EXPECT_BYTES(FieldBytes(*behaviour), Words({9}));
    EXPECT_TRUE(Reports().empty()) << "skipped silently: " << (Reports().empty() ? "" : Reports()[0].message);
}

TEST_F(ScriptSerializationTest, TwoBoolsTakeFourBytesEach)
{
    MonoBehaviour* behaviour = MakeDetached("TwoBools");
    // Each bool is one byte followed by three bytes of padding, so two of them never share a word.
    EXPECT_BYTES(FieldBytes(*behaviour), (Bytes{0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}));
}

TEST_F(ScriptSerializationTest, DoubleTakesEightBytesWithoutPadding)
{
    MonoBehaviour* behaviour = MakeDetached("BoolThenDouble");
    // The double starts at offset 4 of the fields: no alignment to 8.
    EXPECT_BYTES(FieldBytes(*behaviour), (Bytes{0x01, 0x00, 0x00, 0x00,                         // flag
                                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F, // 1.5
                                                0x07, 0x00, 0x00, 0x00}));                      // after
}

TEST_F(ScriptSerializationTest, ShortEnumerationIsReportedAndTheNextFieldIsStillWritten)
{
    MonoBehaviour* behaviour = MakeDetached("ShortEnumHolder");
    // The short enumeration contributes no bytes, so the next field's 5 is the first word after
    // the header.
    EXPECT_BYTES(FieldBytes(*behaviour), Words({5}));
    EXPECT_EQ(CountReports("Unsupported enum type: shortValue"), 1);
}

TEST_F(ScriptSerializationTest, ValueKindsHaveTheEngineLayouts)
{
    MonoBehaviour* behaviour = MakeDetached("Values");
    // Offsets within the fields: byte at 0, byte enumeration at 4, int enumeration at 8, text
    // length at 12 with its characters from 16, null string at 20. The next value, Vector2,
    // therefore starts at 24. The test for invalid text depends on these positions.
    Bytes expected = {0xAB, 0x00, 0x00, 0x00,                         // byte, padded
                      0x02, 0x00, 0x00, 0x00,                         // byte enumeration, padded
                      0x03, 0x02, 0x01, 0x00,                         // int enumeration
                      0x03, 0x00, 0x00, 0x00, 0x68, 0xC3, 0xA9, 0x00, // "h\u00e9": 3 UTF-8 bytes, padded
                      0x00, 0x00, 0x00, 0x00};                        // a null string is empty
    const Bytes rest = Words({FloatBits(1), FloatBits(2),             // Vector2
                              0x04030201,                             // Color32 as one word
                              0x55,                                   // LayerMask
                              FloatBits(1), FloatBits(2), FloatBits(3), FloatBits(4)}); // Rect
    expected.insert(expected.end(), rest.begin(), rest.end());
    // Matrix4x4 row by row: element (r, c) holds 10 r + c.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            bytetest::AppendWord(expected, FloatBits(float(10 * row + column)));
    // The six floats are 1 to 6: the center takes 1, 2, 3 and the extents 4, 5, 6.
    for (int i = 1; i <= 6; ++i) // Bounds: center, extents
        bytetest::AppendWord(expected, FloatBits(float(i)));
    EXPECT_BYTES(FieldBytes(*behaviour), expected);
}

TEST_F(ScriptSerializationTest, ValueKindsReadBackInPlace)
{
    MonoBehaviour* source = MakeDetached("Values");
    MonoObject* instance = source->GetInstance();
    SetInt(instance, "intEnum", 2);
    SetObject(instance, "text", reinterpret_cast<MonoObject*>(mono_string_new(mono_domain_get(), "changed")));
    const Bytes bytes = WriteBehaviour(*source);

    MonoBehaviour* destination = MakeDetached("Values");
    // Moves the field away from both the constructor's value and the expected 2, so that a read
    // which did nothing would be noticed.
    SetInt(destination->GetInstance(), "intEnum", 0);
    ReadBehaviour(*destination, bytes);
    EXPECT_EQ(GetInt(destination->GetInstance(), "intEnum"), 2);
    EXPECT_EQ(GetString(destination->GetInstance(), "text"), "changed");
    EXPECT_EQ(GetString(destination->GetInstance(), "none"), "") << "the null string reads back empty";
    // The field holds a real empty string after the read, not null. Both are written as length 0,
    // so the bytes still match on the next line.
    EXPECT_NE(GetObject(destination->GetInstance(), "none"), nullptr);
    EXPECT_EQ(WriteBehaviour(*destination), bytes);
}

TEST_F(ScriptSerializationTest, StringThatIsNotUtf8ReadsBackEmpty)
{
    MonoBehaviour* behaviour = MakeDetached("Values");
    Bytes fields = FieldBytes(*behaviour);
    // The text starts after the three padded bytes: length 3, 68 C3 A9.
    ASSERT_GT(fields.size(), 20u);
    // The characters start at offset 16, so 17 and 18 are the two bytes of the accented letter.
    // 0xFF and 0xFE never occur in UTF-8, and the length of 3 is left alone, so the text is
    // invalid but its size is still right.
    fields[17] = 0xFF;
    fields[18] = 0xFE;
    ReadBehaviour(*behaviour, WithHeader(*behaviour, fields));
    EXPECT_EQ(GetString(behaviour->GetInstance(), "text"), "");
    float v2[2] = {0.0f, 0.0f};
    mono_field_get_value(behaviour->GetInstance(), Field(behaviour->GetInstance(), "v2"), v2);
    // The text's bytes must be consumed even though it is dropped. Otherwise v2, which starts at
    // offset 24, would be read from the wrong place.
    EXPECT_EQ(v2[1], 2.0f) << "the fields after it are read in order";
}

TEST_F(ScriptSerializationTest, DerivedScriptWritesItsBaseClassFieldsFirst)
{
    MonoBehaviour* behaviour = MakeDetached("ScriptB");
    // The base class's 1 comes before the derived class's 2. Reading follows the same order, so
    // changing it would mix up the values of existing data.
    EXPECT_BYTES(FieldBytes(*behaviour), Words({1, 2}));
}

TEST_F(ScriptSerializationTest, ScriptDataObjectStopsBelowScriptableObject)
{
    MonoBehaviour* behaviour = MakeDetached("DataFields");
    ASSERT_EQ(behaviour->GetScriptClassKind(), kScriptKindScriptableObject);
    // One word in all: nothing declared by ScriptableObject or above it is written.
    EXPECT_BYTES(FieldBytes(*behaviour), Words({4}));
}

TEST_F(ScriptSerializationTest, WholeBehaviourIsHeaderThenFields)
{
    MonoBehaviour* behaviour = MakeDetached("ScriptA");
    behaviour->SetName("Ab");
    behaviour->SetEnabled(false);
    // The expected words are the empty game object reference (0, 0), enabled 0, the script
    // reference (ID, 0) and the name length 2. The two letters are padded to four bytes, and the
    // script's one int field follows, for 32 bytes in total.
    const uint32_t script = uint32_t(behaviour->GetScriptInstanceID());
    EXPECT_BYTES(WriteBehaviour(*behaviour),
                 (bytetest::Concat({Words({0, 0, 0, script, 0, 2}), Bytes{'A', 'b', 0, 0}, Words({1})})));
}

TEST_F(ScriptSerializationTest, BehaviourWithoutInstanceWritesOnlyTheHeader)
{
    MonoBehaviour* behaviour = MakeEmptyBehaviour();
    // The same six header words as for a scripted behaviour, with 0 as the script ID, and nothing
    // after them.
    EXPECT_BYTES(WriteBehaviour(*behaviour), Words({0, 0, 1, 0, 0, 0}));
    TypeTree tree;
    BuildObjectTypeTree(*behaviour, tree);
    EXPECT_EQ(tree.m_Type, "MonoBehaviour");
    // The type tree has to agree with the bytes: four header fields and no script fields.
    EXPECT_EQ(ChildNames(tree), "m_GameObject m_Enabled m_Script m_Name");
}

TEST_F(ScriptSerializationTest, WriteReadWriteGivesIdenticalBytes)
{
    // AddScript receives the pointer as null and leaves the new game object in it.
    GameObject* go = nullptr;
    MonoBehaviour* foo = AddScript(go, "Foo");
    MonoBehaviour* source = MakeDetached("AllKinds");
    MonoObject* instance = source->GetInstance();
    SetInt(instance, "number", 42);
    SetObject(instance, "foo", foo->GetInstance());
    MonoArray* foos = reinterpret_cast<MonoArray*>(GetObject(instance, "foos"));
    // References go into a managed array through mono_array_setref, so that the garbage collector
    // learns of the store. Element 0 is left as it was, which puts an empty reference next to a
    // set one.
    mono_array_setref(foos, 1, foo->GetInstance());
    const Bytes first = WriteBehaviour(*source);
    EXPECT_EQ(WriteBehaviour(*source), first)
        << "writing again (after filling the empty fields) changes nothing";

    MonoBehaviour* destination = MakeEmptyBehaviour();
    // The destination has no script at first, so its fields are unknown until m_Script in the
    // header has been read. That step must create the instance before the field bytes are reached.
    ReadBehaviour(*destination, first);
    ASSERT_NE(destination->GetInstance(), nullptr) << "the script read gives the instance";
    EXPECT_EQ(GetInt(destination->GetInstance(), "number"), 42);
    // The reference was stored as an instance ID, so it comes back as the very same managed object
    // and not as a copy.
    EXPECT_EQ(GetObject(destination->GetInstance(), "foo"), foo->GetInstance());
    const Bytes second = WriteBehaviour(*destination);
    EXPECT_EQ(second, first) << "first  " << ByteDump(first) << "\nsecond " << ByteDump(second);
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

TEST_F(ScriptSerializationTest, ReferencesAreWrittenAsInstanceIdentifiers)
{
    GameObject* go = nullptr;
    MonoBehaviour* foo = AddScript(go, "Foo");
    MonoBehaviour* behaviour = MakeDetached("References");
    // cam is left null on purpose, which gives the leading (0, 0) pair; then follow the pairs for
    // foo and owner and the final marker 9.
    SetObject(behaviour->GetInstance(), "foo", foo->GetInstance());
    SetObject(behaviour->GetInstance(), "owner", GetManagedWrapper(go));
    // Outside serialized files a reference is (instance ID, 0); an empty one (0, 0).
    EXPECT_BYTES(FieldBytes(*behaviour),
                 Words({0, 0, uint32_t(foo->GetInstanceID()), 0, uint32_t(go->GetInstanceID()), 0, 9}));
}

TEST_F(ScriptSerializationTest, ReferenceToAnObjectOfAnotherClassReadsBackEmpty)
{
    GameObject* go = nullptr;
    MonoBehaviour* foo = AddScript(go, "Foo");
    GameObject* otherGo = nullptr;
    // StartOnly and Foo are both MonoBehaviour objects on the native side, so the native type
    // cannot tell them apart. The check has to compare the managed class with the type of the
    // field.
    MonoBehaviour* other = AddScript(otherGo, "StartOnly");
    MonoBehaviour* behaviour = MakeDetached("References");

    // cam names a game object, foo names a StartOnly: both of another class.
    ReadBehaviour(*behaviour, WithHeader(*behaviour, Words({uint32_t(go->GetInstanceID()), 0,
                                                            uint32_t(other->GetInstanceID()), 0,
                                                            uint32_t(go->GetInstanceID()), 0, 9})));
    EXPECT_EQ(GetObject(behaviour->GetInstance(), "cam"), nullptr);
    EXPECT_EQ(GetObject(behaviour->GetInstance(), "foo"), nullptr);
    EXPECT_EQ(GetObject(behaviour->GetInstance(), "owner"), GetManagedWrapper(go))
        << "the right class is kept";

    ReadBehaviour(*behaviour,
                  WithHeader(*behaviour, Words({0, 0, uint32_t(foo->GetInstanceID()), 0, 0, 0, 9})));
    EXPECT_EQ(GetObject(behaviour->GetInstance(), "foo"), foo->GetInstance());
    // owner was set by the previous read, so this shows that an empty reference overwrites an old
    // value and is not skipped.
    EXPECT_EQ(GetObject(behaviour->GetInstance(), "owner"), nullptr);

    // An object that no longer exists reads back empty.
    const int gone = foo->GetInstanceID();
    // The Foo component goes with its game object. Its ID was copied beforehand because foo must
    // not be dereferenced from here on.
    DestroyObjectImmediate(go);
    ReadBehaviour(*behaviour, WithHeader(*behaviour, Words({0, 0, uint32_t(gone), 0, 0, 0, 9})));
    EXPECT_EQ(GetObject(behaviour->GetInstance(), "foo"), nullptr);
}

// What the test resolver hands out and what it was last asked for. The resolver is a plain
// function, so it shares these with the test through globals; s_LoadAsked is 0 until it has been
// called.
GameObject* s_Loaded = nullptr;
int s_LoadAsked = 0;
Object* LoadThreadedForTest(int instanceID)
{
    s_LoadAsked = instanceID;
    return s_Loaded;
}

TEST_F(ScriptSerializationTest, ReferencesReadOnTheLoadingThreadUseTheThreadedLookup)
{
    GameObject* go = nullptr;
    AddScript(go, "Foo");
    s_Loaded = go;
    s_LoadAsked = 0;
    // Just the threaded lookup is replaced; null is given for the other one. The fixture's
    // TearDown removes the replacement again.
    SetInstanceIDResolvers(nullptr, LoadThreadedForTest);
    MonoBehaviour* behaviour = MakeDetached("References");
    // 777777 is meant to match no object in memory. The cam and foo pairs are empty, so owner is
    // the one reference that needs a lookup.
    const Bytes blob = WithHeader(*behaviour, Words({0, 0, 0, 0, 777777, 0, 9}));

    ReadBehaviour(*behaviour, blob, 0);
    EXPECT_EQ(s_LoadAsked, 0) << "without bit 23 the main thread's lookup is used";
    EXPECT_EQ(GetObject(behaviour->GetInstance(), "owner"), nullptr);

    // The blob is the same as before and just the flag differs, so the flag alone decides which
    // lookup runs.
    ReadBehaviour(*behaviour, blob, kTransferOnLoadingThread);
    EXPECT_EQ(s_LoadAsked, 777777) << "an object not in memory is loaded in the threaded form";
    // The resolver returned go, whose own ID is not the one asked for. The field takes the object
    // that was returned, provided its class fits.
    EXPECT_EQ(GetObject(behaviour->GetInstance(), "owner"), GetManagedWrapper(go));
}

// Answers a remap request with the ID listed in replacements, or with the same ID if there is
// none, and notes the flags that came with it. Where an ID occurs more than once, the flags of its
// last occurrence are kept.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t RemapInstanceID(int32_t instanceID, uint32_t metaFlags) override
    {
        seen[instanceID] = metaFlags;
        auto found = replacements.find(instanceID);
        return found != replacements.end() ? found->second : instanceID;
    }
    std::map<int32_t, int32_t> replacements;
    std::map<int32_t, uint32_t> seen;
};

// With writeBack false the functor still sees every reference, but its answers are not stored,
// which makes the pass a plain visit.
void Remap(MonoBehaviour& behaviour, RecordingFunctor& functor, bool writeBack)
{
    PPtrRemapTransfer transfer(0, writeBack);
    transfer.SetGenerateIDFunctor(&functor);
    behaviour.RemapReferences(transfer);
}

TEST_F(ScriptSerializationTest, RemappingPassesReferencesWithFieldFlagsAndWritesBack)
{
    GameObject* goA = nullptr;
    MonoBehaviour* fooA = AddScript(goA, "Foo");
    GameObject* goB = nullptr;
    MonoBehaviour* fooB = AddScript(goB, "Foo");
    MonoBehaviour* behaviour = MakeDetached("References");
    SetObject(behaviour->GetInstance(), "foo", fooA->GetInstance());

    RecordingFunctor functor;
    // A replacement is already listed for the first pass, so the unchanged field after it is due
    // to writeBack being false and not to a missing mapping.
    functor.replacements[fooA->GetInstanceID()] = fooB->GetInstanceID();
    Remap(*behaviour, functor, false);
    EXPECT_EQ(functor.seen[fooA->GetInstanceID()], uint32_t(kScriptFieldMetaFlags));
    EXPECT_EQ(GetObject(behaviour->GetInstance(), "foo"), fooA->GetInstance()) << "no write-back";

    Remap(*behaviour, functor, true);
    EXPECT_EQ(GetObject(behaviour->GetInstance(), "foo"), fooB->GetInstance());
}

TEST_F(ScriptSerializationTest, EmptyNestedObjectsAreFilledDuringAWrite)
{
    // The expected words in groups: 5, 1, 2 for cell and its point; 2 for the array length, then
    // 1, 2 twice; 1 for the list count, then 3, 4; and 9 for the marker.
    MonoBehaviour* behaviour = MakeDetached("NestedHolder");
    MonoObject* instance = behaviour->GetInstance();
    ASSERT_EQ(GetObject(instance, "cell"), nullptr);
    // cell (value, its own-class field skipped, point filled), two filled
    // array elements, one list element, the class that is not serializable
    // skipped, marker.
    EXPECT_BYTES(FieldBytes(*behaviour), Words({5, 1, 2, 2, 1, 2, 1, 2, 1, 3, 4, 9}));
    // Writing changed the source object: the objects made for empty fields were stored in them. A
    // caller cannot treat a write as read-only.
    MonoObject* cell = GetObject(instance, "cell");
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(GetObject(cell, "point"), nullptr);
    EXPECT_EQ(GetObject(cell, "self"), nullptr) << "a field of its own class is not followed";
    MonoArray* points = reinterpret_cast<MonoArray*>(GetObject(instance, "points"));
    EXPECT_NE(mono_array_get(points, MonoObject*, 0), nullptr);
    EXPECT_NE(mono_array_get(points, MonoObject*, 1), nullptr);
}

TEST_F(ScriptSerializationTest, EmptyFieldOfAnAbstractSerializableClassGetsAnObjectOfThatClass)
{
    MonoBehaviour* behaviour = MakeDetached("AbstractPartHolder");
    EXPECT_BYTES(FieldBytes(*behaviour), Words({3, 9}));
    MonoObject* part = GetObject(behaviour->GetInstance(), "part");
    ASSERT_NE(part, nullptr);
    // The object has the declared abstract class itself; no concrete subclass is searched for.
    EXPECT_EQ(mono_object_get_class(part), ScriptClass("AbstractPart"));
}

TEST_F(ScriptSerializationTest, ConstructorExceptionOfAMadeObjectIsLoggedAndTheObjectUsed)
{
    MonoBehaviour* behaviour = MakeDetached("ThrowingPartHolder");
    // The field initialiser ran before the constructor threw.
    EXPECT_BYTES(FieldBytes(*behaviour), Words({6, 9}));
    EXPECT_NE(GetObject(behaviour->GetInstance(), "part"), nullptr);
    // Reports are matched by kind as well as text, so an ordinary error message quoting the
    // exception would not be counted. The 6 written above comes from the part's field initialiser,
    // which shows that the object is used although its constructor did not finish.
    int exceptions = 0;
    for (const Report& report : Reports())
        if (report.logType == kLogTypeException && report.message.find("part failed") != std::string::npos)
            ++exceptions;
    EXPECT_EQ(exceptions, 1);
}

TEST_F(ScriptSerializationTest, NestedChainStopsAtDepthEight)
{
    // Two classes alternate along the chain: objects at odd depths hold a = 1 and b = 2, those at
    // even depths a = 3 and b = 4. Each b follows the nested object, so the a values come out
    // going down and the b values coming back up. That is 8 + 7 + 1 = 16 words.
    MonoBehaviour* behaviour = MakeDetached("ChainRoot");
    // Depths 1 to 8 write their a; the class at depth 8 stops at its nested
    // field, so only depths 7 down to 1 write their b; then tail.
    EXPECT_BYTES(FieldBytes(*behaviour), Words({1, 3, 1, 3, 1, 3, 1, 3, 2, 4, 2, 4, 2, 4, 2, 9}));
    MonoObject* node = GetObject(behaviour->GetInstance(), "first");
    int depth = 0;
    // The limit of 20 keeps the loop finite if the depth rule ever fails and the chain becomes
    // longer or circular.
    for (; node != nullptr && depth < 20; node = GetObject(node, "next"))
        ++depth;
    EXPECT_EQ(depth, 8) << "objects were made down to depth 8";

    TypeTree tree;
    BuildObjectTypeTree(*behaviour, tree);
    // "first" is depth 1, and each of the seven "next" steps adds one, which gives 8.
    const TypeTree* eighth = Child(tree, "first.next.next.next.next.next.next.next");
    ASSERT_NE(eighth, nullptr);
    EXPECT_EQ(eighth->m_Type, "Pong");
    EXPECT_EQ(ChildNames(*eighth), "a") << "the type tree agrees";
    // Depth 7 still lists its nested field, although the node beneath it is cut short. The limit
    // is applied inside the eighth object, not by dropping it.
    EXPECT_EQ(ChildNames(*Child(tree, "first.next.next.next.next.next.next")), "a next b");
}

// The native style cache behind a managed style (its first field).
const GUIStyle* NativeStyle(MonoObject* style)
{
    // The first field of a managed object directly follows the MonoObject header, and here it
    // holds the native pointer. Moving that field in the managed class would make this read
    // something else.
    return *reinterpret_cast<GUIStyle* const*>(reinterpret_cast<const char*>(style) + sizeof(MonoObject));
}

void SetManagedFloat(MonoObject* object, const char* name, float value)
{
    mono_field_set_value(object, Field(object, name), &value);
}

TEST_F(ScriptSerializationTest, GUIStyleFieldReachesTheNativeCacheAfterARead)
{
    MonoBehaviour* source = MakeDetached("StyleHolder");
    // The bytes are ignored; the write is done because it fills the empty style field.
    WriteBehaviour(*source);
    MonoObject* written = GetObject(source->GetInstance(), "style");
    ASSERT_NE(written, nullptr) << "the empty style field was filled";
    SetManagedFloat(written, "m_FixedHeight", 22.0f);
    SetInt(GetObject(written, "m_Padding"), "m_Left", 5);
    SetInt(written, "m_Alignment", 4);
    ASSERT_NE(NativeStyle(written), nullptr);
    EXPECT_EQ(NativeStyle(written)->m_FixedHeight, 0.0f) << "plain field stores do not refresh the cache";
    // At this point the managed field says 22 and the native cache still says 0. The values found
    // after the read show that writing takes the managed fields and not the cache.
    const Bytes bytes = WriteBehaviour(*source);

    MonoBehaviour* destination = MakeDetached("StyleHolder");
    ReadBehaviour(*destination, bytes);
    MonoObject* read = GetObject(destination->GetInstance(), "style");
    ASSERT_NE(read, nullptr);
    const GUIStyle* native = NativeStyle(read);
    ASSERT_NE(native, nullptr);
    // The test never touched the native side, so these values show that a read ends by applying
    // the managed fields to the cache.
    EXPECT_EQ(native->m_FixedHeight, 22.0f);
    EXPECT_EQ(native->m_Padding.left, 5);
    EXPECT_EQ(native->m_Alignment, 4);

    // The style holds no reference that needs replacing. What matters is whether the pass may
    // write: one with write-back applies the managed fields to the cache afterwards, just as a
    // read does. The same native pointer shows the new value, so the cache is updated in place.
    SetManagedFloat(read, "m_FixedHeight", 30.0f);
    RecordingFunctor functor;
    Remap(*destination, functor, false);
    EXPECT_EQ(native->m_FixedHeight, 22.0f) << "remapping without write-back does not apply";
    Remap(*destination, functor, true);
    EXPECT_EQ(native->m_FixedHeight, 30.0f);
}

TEST_F(ScriptSerializationTest, CurveWithoutAnInstalledTransferMovesAnEmptyCurve)
{
    MonoBehaviour* behaviour = MakeDetached("CurveHolder");
    // An empty curve (no keys, both infinity modes clamp), then marker.
    EXPECT_BYTES(FieldBytes(*behaviour), Words({0, 2, 2, 9}));
    EXPECT_NE(GetObject(behaviour->GetInstance(), "curve"), nullptr) << "the empty curve field was filled";

    // Reading consumes a curve's bytes whatever it holds.
    ReadBehaviour(*behaviour, WithHeader(*behaviour, Words({1, FloatBits(0), FloatBits(1), FloatBits(0),
                                                            FloatBits(0), 0, 1, 7})));
    // The blob holds a curve with one key: the count, four floats and two infinity modes, seven
    // words in total. Marker is 7 only if exactly those seven words were consumed, although there
    // was no installed function to take the curve.
    EXPECT_EQ(GetInt(behaviour->GetInstance(), "marker"), 7);

    TypeTree tree;
    BuildObjectTypeTree(*behaviour, tree);
    const TypeTree* curve = Child(tree, "curve");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->m_Type, "AnimationCurve");
    // The type tree describes a curve in the same way whether or not transfer functions are
    // installed, so the layout stays the same.
    EXPECT_EQ(ChildNames(*curve), "m_Curve m_PreInfinity m_PostInfinity");
}

// Shared by the three functions below, which differ only in the kind of transfer they serve. Tests
// reset it to count the calls of one stage.
int s_CurveCalls = 0;
void WriteCurve(void* native, BinaryWriteTransfer& transfer, const char* name, uint32_t flags)
{
    ++s_CurveCalls;
    transfer.Transfer(*static_cast<AnimationCurve*>(native), name, flags);
}
void ReadCurve(void* native, BinaryReadTransfer& transfer, const char* name, uint32_t flags)
{
    ++s_CurveCalls;
    transfer.Transfer(*static_cast<AnimationCurve*>(native), name, flags);
}
void TypeTreeCurve(void* native, TypeTreeTransfer& transfer, const char* name, uint32_t flags)
{
    ++s_CurveCalls;
    transfer.Transfer(*static_cast<AnimationCurve*>(native), name, flags);
}

// The field is a raw pointer, so Mono is given the address of a variable holding it. Passing null
// unhooks the curve from its managed object.
void SetNativeCurve(MonoObject* curve, AnimationCurve* native)
{
    void* pointer = native;
    mono_field_set_value(curve, Field(curve, "m_Ptr"), &pointer);
}

// Hooks a test's curve into a field's managed curve in place of the one its
// constructor made, which is freed.
void ReplaceConstructedCurve(MonoObject* curve, AnimationCurve* native)
{
    // The old pointer must be read before SetNativeCurve overwrites it, or the constructed curve
    // could no longer be freed. The order of the next two calls matters as well: once the curve is
    // freed, the release queue must not still hold its address.
    void* constructed = nullptr;
    mono_field_get_value(curve, Field(curve, "m_Ptr"), &constructed);
    // Taken back from the release queue as the wrapper's Cleanup does.
    GetMainThreadReleaseQueue().Forget(constructed);
    AnimationCurveCalls::Cleanup(static_cast<AnimationCurve*>(constructed));
    SetNativeCurve(curve, native);
}

TEST_F(ScriptSerializationTest, CurveFieldTransfersItsNativeCurveThroughTheInstalledTransfer)
{
    // The table is local to the test. The fixture's TearDown clears the installed functions before
    // the next test starts.
    const ScriptCurveTransferFunctions functions = {WriteCurve, ReadCurve, TypeTreeCurve};
    SetScriptCurveTransferFunctions(&functions);
    s_CurveCalls = 0;
    AnimationCurve sourceCurve;
    sourceCurve.m_Curve.push_back(Keyframe{0.5f, 2.0f, 0.0f, 1.0f});
    sourceCurve.m_PreInfinity = AnimationCurve::kPingPong;
    MonoBehaviour* source = MakeDetached("CurveHolder");
    FieldBytes(*source); // fills the curve field
    // The first FieldBytes call had to come before this, because until then the curve field is
    // null and there is no managed curve to hook into.
    ReplaceConstructedCurve(GetObject(source->GetInstance(), "curve"), &sourceCurve);
    // One key with time 0.5, value 2 and slopes 0 and 1, then 0 for ping-pong before the first key
    // and 2, the default clamp, after the last. The 9 is the marker field.
    const Bytes expected =
        Words({1, FloatBits(0.5f), FloatBits(2.0f), FloatBits(0.0f), FloatBits(1.0f), 0, 2, 9});
    EXPECT_BYTES(FieldBytes(*source), expected);
    EXPECT_EQ(s_CurveCalls, 2) << "both writes: the field's constructor made a native curve";

    AnimationCurve destinationCurve;
    MonoBehaviour* destination = MakeDetached("CurveHolder");
    FieldBytes(*destination);
    ReplaceConstructedCurve(GetObject(destination->GetInstance(), "curve"), &destinationCurve);
    ReadBehaviour(*destination, WriteBehaviour(*source));
    // The read went into the curve already hooked to the field; a newly made curve would have left
    // destinationCurve empty.
    ASSERT_EQ(destinationCurve.m_Curve.size(), 1u);
    EXPECT_EQ(destinationCurve.m_Curve[0], sourceCurve.m_Curve[0]);
    EXPECT_EQ(destinationCurve.m_PreInfinity, int(AnimationCurve::kPingPong));

    s_CurveCalls = 0;
    TypeTree tree;
    BuildObjectTypeTree(*destination, tree);
    // One curve field gives one call, so the type tree goes through the installed functions too.
    EXPECT_EQ(s_CurveCalls, 1);
    RecordingFunctor functor;
    Remap(*destination, functor, true);
    EXPECT_EQ(s_CurveCalls, 1) << "remapping leaves curves alone";
    // The engine curves are on the stack: unhook them before they go.
    SetNativeCurve(GetObject(source->GetInstance(), "curve"), nullptr);
    SetNativeCurve(GetObject(destination->GetInstance(), "curve"), nullptr);
}

TEST_F(ScriptSerializationTest, CurveFieldKeepsItsKeysThroughTheEngineCurveTransfer)
{
    // The table the program installs at start-up.
    const ScriptCurveTransferFunctions functions = {WriteScriptCurve, ReadScriptCurve, TypeTreeScriptCurve};
    SetScriptCurveTransferFunctions(&functions);
    // The keys are deliberately out of time order (1, 0, 2.5). Init must sort them to 0, 1, 2.5,
    // and the bytes below follow the sorted order.
    const Keyframe keys[3] = {{1.0f, 3.0f, 0.5f, 0.5f}, {0.0f, -1.0f, 0.0f, 2.0f}, {2.5f, 4.0f, 1.0f, 0.0f}};
    AnimationCurve* sourceCurve = AnimationCurveCalls::Init(keys, 3);
    // Wrap modes and stored infinity modes are separate sets of constants. kWrapLoop set here
    // appears in the bytes as kRepeat, and the getters turn it back into kWrapLoop after the read.
    AnimationCurveCalls::set_preWrapMode(*sourceCurve, AnimationCurve::kWrapLoop);
    AnimationCurveCalls::set_postWrapMode(*sourceCurve, AnimationCurve::kWrapPingPong);
    MonoBehaviour* source = MakeDetached("CurveHolder");
    FieldBytes(*source);
    ReplaceConstructedCurve(GetObject(source->GetInstance(), "curve"), sourceCurve);

    // The field's bytes are the curve's own, then the marker field.
    EXPECT_EQ(sourceCurve->GetKey(0).time, 0.0f) << "Init sorts the keys";
    Bytes expected = Words({3});
    // Taken from the curve and not from the array above, because the array still has the unsorted
    // order. The whole expectation is 1 + 12 + 3 = 16 words.
    for (const Keyframe& key : sourceCurve->GetKeys())
        for (float f : {key.time, key.value, key.inSlope, key.outSlope})
            bytetest::AppendWord(expected, FloatBits(f));
    for (uint32_t word : {uint32_t(AnimationCurve::kRepeat), uint32_t(AnimationCurve::kPingPong), 9u})
        bytetest::AppendWord(expected, word);
    EXPECT_BYTES(FieldBytes(*source), expected);

    // A null array is passed together with a count of 0, so the three keys found later must come
    // from the read.
    AnimationCurve* destinationCurve = AnimationCurveCalls::Init(nullptr, 0);
    MonoBehaviour* destination = MakeDetached("CurveHolder");
    FieldBytes(*destination);
    ReplaceConstructedCurve(GetObject(destination->GetInstance(), "curve"), destinationCurve);
    ReadBehaviour(*destination, WriteBehaviour(*source));
    // Fatal, because the loop below would otherwise ask for keys that do not exist.
    ASSERT_EQ(destinationCurve->GetKeyCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(destinationCurve->GetKey(i), sourceCurve->GetKey(i)) << "key " << i;
    EXPECT_EQ(AnimationCurveCalls::get_preWrapMode(*destinationCurve), int(AnimationCurve::kWrapLoop));
    EXPECT_EQ(AnimationCurveCalls::get_postWrapMode(*destinationCurve), int(AnimationCurve::kWrapPingPong));

    TypeTree tree;
    BuildObjectTypeTree(*destination, tree);
    const TypeTree* curve = Child(tree, "curve");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->m_Type, "AnimationCurve");
    EXPECT_EQ(ChildNames(*curve), "m_Curve m_PreInfinity m_PostInfinity");
    // A vector is described in two levels: the named node has a child "Array", and the element
    // type sits in its "data" child.
    const TypeTree* key = FindTypeTreeChild(*Child(*curve, "m_Curve"), "Array");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(Child(*key, "data")->m_Type, "Keyframe");

    // The managed objects are unhooked before the curves are freed. TearDown destroys everything
    // afterwards, and a wrapper still holding the pointer could then reach a freed curve.
    SetNativeCurve(GetObject(source->GetInstance(), "curve"), nullptr);
    SetNativeCurve(GetObject(destination->GetInstance(), "curve"), nullptr);
    // The test made these curves with Init and, once they are unhooked, is responsible for freeing
    // them.
    AnimationCurveCalls::Cleanup(sourceCurve);
    AnimationCurveCalls::Cleanup(destinationCurve);
}

TEST_F(ScriptSerializationTest, TypeTreeNamesReferencesArraysNestedElementsAndValueTypes)
{
    MonoBehaviour* behaviour = MakeDetached("TreeScript");
    TypeTree tree;
    BuildObjectTypeTree(*behaviour, tree);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "MonoBehaviour");
    EXPECT_EQ(
        ChildNames(tree),
        "m_GameObject m_Enabled m_Script m_Name foo numbers points position flag small flags foos curve");
    // The mask keeps the low twelve bits, so marks above them do not disturb the comparison.
    EXPECT_EQ(Child(tree, "m_Enabled")->m_MetaFlag & 0x0FFF, 0x0101u);
    EXPECT_EQ(Child(tree, "m_Script")->m_Type, "PPtr<MonoScript>");
    EXPECT_EQ(GivenFlags(*Child(tree, "m_Name")), uint32_t(kMetaHidden));

    // path is a dotted path from the root; flags are the bits left after GivenFlags has removed
    // those added during generation.
    struct Row
    {
        const char* path;
        const char* type;
        uint32_t flags;
    };
    // The rows follow a few rules. Every script field has 0x0800; the two halves of a reference
    // add 1, and bool and byte fields add 0x0100, which gives 0x0900. A bool array passes its
    // 0x0900 on to its elements. An array of nested objects is named after its element class, as
    // "points" is, while its elements have the type "Generic Mono".
    const Row rows[] = {
        {"foo", "PPtr<$Foo>", 0x0800},
        {"foo.m_FileID", "SInt32", 0x0801},
        {"foo.m_PathID", "SInt32", 0x0801},
        {"numbers", "vector", 0x0800},
        {"numbers.Array", "Array", 0x0800},
        {"numbers.Array.size", "SInt32", 0x0800},
        {"numbers.Array.data", "int", 0x0800},
        {"points", "Point", 0x0800},
        {"points.Array.size", "SInt32", 0x0800},
        {"points.Array.data", "Generic Mono", 0x0800},
        {"points.Array.data.x", "int", 0x0800},
        {"points.Array.data.y", "int", 0x0800},
        {"position", "Vector3f", 0x0800},
        {"position.z", "float", 0x0800},
        {"flag", "UInt8", 0x0900},
        {"small", "UInt8", 0x0900},
        {"flags", "vector", 0x0900},
        {"flags.Array.data", "UInt8", 0x0900},
        {"foos", "vector", 0x0800},
        {"foos.Array.data", "PPtr<$Foo>", 0x0800},
        {"foos.Array.data.m_PathID", "SInt32", 0x0801},
        {"curve", "AnimationCurve", 0x0800},
    };
    for (const Row& row : rows)
    {
        const TypeTree* node = Child(tree, row.path);
        // Child has already recorded the failure, so the loop moves on and the other rows are
        // still checked.
        if (node == nullptr)
            continue;
        EXPECT_EQ(node->m_Type, row.type) << row.path;
        EXPECT_EQ(GivenFlags(*node), row.flags) << row.path;
    }
    // The size is that of the value alone. The three bytes of padding seen in the serialized data
    // are expressed by the alignment mark on the next line.
    EXPECT_EQ(Child(tree, "flag")->m_ByteSize, 1);
    EXPECT_NE(Child(tree, "flag")->m_MetaFlag & kMetaAligned, 0u) << "aligned after the byte";
    EXPECT_NE(Child(tree, "flags.Array")->m_MetaFlag & kMetaAligned, 0u) << "bool vectors are aligned";
    // Ints already fill whole words, so their array needs no alignment mark.
    EXPECT_EQ(Child(tree, "numbers.Array")->m_MetaFlag & kMetaAligned, 0u);
    // Two four-byte halves, m_FileID and m_PathID.
    EXPECT_EQ(Child(tree, "foo")->m_ByteSize, 8);
}

TEST_F(ScriptSerializationTest, HelpersNameAndFindTheirClasses)
{
    EXPECT_EQ(MakeScriptPPtrTypeName(ScriptClass("Foo")), "PPtr<$Foo>");
    EXPECT_TRUE(HasSerializePrivateVariables(ScriptClass("PrivateVariables")));
    EXPECT_TRUE(HasSerializePrivateVariables(ScriptClass("PrivateVariablesBase")));
    // Because the answer is given per class, a base's attribute covers the base's own private
    // fields and not those of a derived script.
    EXPECT_FALSE(HasSerializePrivateVariables(ScriptClass("PrivateVariablesDerived")))
        << "bases are not consulted";
    EXPECT_TRUE(IsSerializableScriptClass(ScriptClass("Point")));
    EXPECT_FALSE(IsSerializableScriptClass(ScriptClass("NotSerializable")));
    // An engine class counts as serializable here as well, which is what allows style fields to be
    // saved like nested objects.
    EXPECT_TRUE(IsSerializableScriptClass(GetMonoManager().GetCommonClasses().guiStyle));
}

// A class name longer than any fixed buffer stays whole in reference type
// names.
TEST_F(ScriptSerializationTest, LongClassNamesAreKeptWhole)
{
    MonoClass* klass =
        ScriptClass("ClassWithAVeryLongNameThatGoesOnAndOnPastOneHundredAndTwentyCharactersSoThatNoFixed"
                    "SizeBufferCouldHoldItsReferenceTypeName");
    ASSERT_NE(klass, nullptr);
    const std::string name = mono_class_get_name(klass);
    // Guards the test itself: if the class were renamed to something short, the comparison below
    // would still pass but prove nothing about long names.
    ASSERT_GT(name.size(), 120u);
    EXPECT_EQ(MakeScriptPPtrTypeName(klass), "PPtr<$" + name + ">");
}
} // namespace
