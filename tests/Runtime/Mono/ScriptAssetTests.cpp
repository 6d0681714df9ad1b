// Text assets and script assets: the serialized forms, the text check, the
// kinds of script classes and the method cache with its load-time reports.
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripttest;

namespace
{
// The cast is unchecked, so T must declare its own kClassID and not inherit one from a base. The
// caller owns the object and ends its use with Object::DestroyObject.
template <class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Copies the serializer's dynamic_array into a std::vector, so that a test can compare the result
// with a braced list of bytes.
std::vector<uint8_t> Bytes(Object& object)
{
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(object, bytes, 0);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(TextAsset, WritesNamedPartThenAlignedScriptAndPath)
{
    TextAsset* asset = Make<TextAsset>();
    asset->SetScriptText("ab");
    // Read in groups: four zero bytes are the length of the empty name, then 2 as a little-endian
    // length, the two characters with two bytes of padding, and a zero length for the empty path.
    // That makes 4 + 4 + 2 + 2 + 4 = 16 bytes.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(*asset), expected);

    asset->SetName("note");
    asset->SetPathName("Assets/n.txt");
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*asset, bytes, 0);
    // The copy starts with nothing set, so the name, text and path compared below can only have
    // come from the bytes.
    TextAsset* copy = Make<TextAsset>();
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_STREQ(copy->GetName(), "note");
    EXPECT_EQ(copy->GetScriptText(), "ab");
    EXPECT_EQ(copy->GetPathName(), "Assets/n.txt");
    EXPECT_EQ(copy->GetScriptClassName(), "");
    Object::DestroyObject(asset);
    Object::DestroyObject(copy);
}

TEST(TextAsset, StoredTextIsReducedToAsciiOnlyWhenNotValidUtf8)
{
    // One bad sequence changes how the whole text is stored. In "A\xE9" the last byte opens a
    // UTF-8 sequence that never continues, so the text is reduced and only "A" stays. In
    // "a\x7F\xFF~" the 0xFF makes the text invalid, and the reduction then drops 0x7F as well,
    // while '~' (0x7E) survives.
    struct Case
    {
        std::string text;
        // When true the bytes are stored as they are, even if they are not valid UTF-8.
        bool skipCheck;
        std::string stored;
    } cases[] = {
        {"abc", false, "abc"},
        {"", false, ""},
        {"A\xE9", false, "A"},
        {"A\xE9", true, "A\xE9"},
        {"caf\xC3\xA9", false, "caf\xC3\xA9"}, // valid UTF-8 is kept whole
        {"a\x7F\xFF~", false, "a~"},
    };
    TextAsset* asset = Make<TextAsset>();
    // One asset serves all cases, so each store must replace the text before it. The empty case
    // directly after "abc" would fail if an empty text were ignored.
    for (const Case& c : cases)
    {
        // The result is true for reduced texts too, so it does not tell a caller that bytes were
        // dropped.
        EXPECT_TRUE(asset->StoreScriptText(c.text, c.skipCheck));
        EXPECT_EQ(asset->GetScriptText(), c.stored) << c.text;
    }
    Object::DestroyObject(asset);
}

TEST(TextAsset, TypeTreeHasStringFieldsWithMetaFlagOne)
{
    TextAsset* asset = Make<TextAsset>();
    TypeTree tree;
    BuildObjectTypeTree(*asset, tree);
    EXPECT_EQ(tree.m_Type, "TextAsset");
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // The comparison is exact: an extra, missing or reordered field fails here. The order is also
    // that of the serialized bytes.
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name", "m_Script", "m_PathName"}));
    const TypeTree* script = FindTypeTreeChild(tree, "m_Script");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->m_Type, "string");
    EXPECT_EQ(script->m_MetaFlag & 1u, 1u);
    Object::DestroyObject(asset);
}

TEST(MonoScript, SerializedFieldsRoundTripWithVersionFour)
{
    MonoScript* script = Make<MonoScript>();
    script->SetName("Lifecycle");
    script->Init("Lifecycle", "Game.Logic", "ComponentScripts.dll", true);
    // A negative order shows that the sign survives the round trip.
    script->SetExecutionOrder(-5);
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*script, bytes, 0);
    MonoScript* copy = Make<MonoScript>();
    // The copy never had Init called, so every value checked below was read from the bytes.
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(copy->GetScriptClassName(), "Lifecycle");
    EXPECT_EQ(copy->GetNameSpace(), "Game.Logic");
    EXPECT_EQ(copy->GetAssemblyName(), "ComponentScripts.dll");
    EXPECT_EQ(copy->GetExecutionOrder(), -5);
    EXPECT_TRUE(copy->IsEditorScript());

    TypeTree tree;
    BuildObjectTypeTree(*script, tree);
    EXPECT_EQ(tree.m_Type, "MonoScript");
    EXPECT_EQ(tree.m_Version, 4);
    for (const char* field : {"m_ExecutionOrder", "m_PropertiesHash", "m_ClassName", "m_Namespace", "m_AssemblyName"})
    {
        const TypeTree* node = FindTypeTreeChild(tree, field);
        ASSERT_NE(node, nullptr) << field;
        // Tests bit 16 alone; the other meta bits of these fields are left open.
        EXPECT_EQ(node->m_MetaFlag & 16u, 16u) << field;
    }
    EXPECT_EQ(FindTypeTreeChild(tree, "m_Script"), nullptr) << "the text is not part of a script";
    Object::DestroyObject(script);
    Object::DestroyObject(copy);
}

TEST(MonoScript, KindsOfScriptClasses)
{
    struct Case
    {
        const char* className;
        int kind;
    } cases[] = {
        {"Lifecycle", kScriptKindMonoBehaviour}, {"DataObject", kScriptKindScriptableObject},
        {"PlainClass", kScriptKindOther},        {"AbstractScript", kScriptKindAbstract},
    };
    for (const Case& c : cases)
    {
        MonoScript* script = ScriptFor(c.className);
        ASSERT_NE(script, nullptr) << c.className;
        EXPECT_EQ(script->GetScriptClassKind(), c.kind) << c.className;
        // This leans on the numbering of the kinds: the two with a method cache must not be above
        // 1, and the plain and abstract kinds must be. Renumbering the constants breaks this line
        // even if the caches are right.
        EXPECT_EQ(script->GetMethodCache().empty(), c.kind > 1) << c.className;
    }
    // This script never had Init called, which is one way to be unresolved; the AfterLoad(2) call
    // below is the other.
    MonoScript* unresolved = Make<MonoScript>();
    EXPECT_EQ(unresolved->GetScriptClassKind(), kScriptKindUnresolved);
    unresolved->Init("Lifecycle", "", "ComponentScripts.dll", false);
    unresolved->AfterLoad(2);
    EXPECT_EQ(unresolved->GetScriptClassKind(), kScriptKindUnresolved) << "mode bit 1 keeps it unresolved";
    // The same object is loaded a second time with bit 1 clear. A load that left the class
    // unresolved therefore does not stop a later one from resolving it.
    unresolved->AfterLoad(0);
    EXPECT_EQ(unresolved->GetScriptClassKind(), kScriptKindMonoBehaviour);
    Object::DestroyObject(unresolved);
}

TEST(MonoScript, WrongSignaturesAreReportedOnceAndLeftOut)
{
    // The reports must be cleared before AfterLoad, because the total further down counts every
    // report since this point.
    ClearReports();
    MonoScript* script = Make<MonoScript>();
    script->Init("BadSignatures", "", "ComponentScripts.dll", false);
    script->AfterLoad(0);
    const char* reports[] = {
        "Script error: Update() can not be a coroutine.",
        "Script error: LateUpdate() can not take parameters.",
        "Script error: OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored.",
        "Script error: OnParticleCollision\nThis message parameter has to be of type: GameObject\nThe message will "
        "be ignored.",
        "Script error: OnTriggerEnter\nThis message parameter has to be of type: Collider\n",
        "Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\n",
        "Script error: OnApplicationPause\nThis message parameter has to be of type: \n",
        "Script error: OnBecameVisible\nThe message may not have any parameters.\n",
    };
    for (const char* report : reports)
        EXPECT_EQ(CountReports(report), 1) << report;
    EXPECT_EQ(CountReports("OnTransformChanged"), 0) << "messages without the script option are never looked up";
    // Eight texts found once each and a total of eight together prove that nothing else was
    // reported.
    EXPECT_EQ(int(Reports().size()), 8);
    for (const Report& report : Reports())
        EXPECT_EQ(report.logType, 0) << report.message;

    // The cache has fixed rows first and then one row for each engine message, at
    // kScriptFixedRowCount plus the message ID. With 20 fixed rows, for example, message 3 would
    // sit in row 23. A rejected method leaves its row null and does not shift the others.
    const ScriptMethodCache& cache = script->GetMethodCache();
    for (int row : {int(kScriptUpdate), int(kScriptLateUpdate), int(kScriptRenderImage)})
        EXPECT_EQ(cache[size_t(row)], nullptr) << ScriptMethodNames[row];
    const MessageHandler& handler = GetEngineMessageHandler();
    for (const MessageIdentifier* message : {&EngineMessages::kOnParticleCollision, &EngineMessages::kOnTriggerEnter,
                                             &EngineMessages::kOnCollisionEnter, &EngineMessages::kOnApplicationPause,
                                             &EngineMessages::kOnTransformChanged})
        EXPECT_EQ(cache[size_t(kScriptFixedRowCount + message->messageID)], nullptr) << message->name;
    // Messages that are never looked up still have a row, so indexing by message ID stays in
    // range.
    EXPECT_EQ(int(cache.size()), kScriptFixedRowCount + handler.GetMessageCount());
    Object::DestroyObject(script);
}

TEST(MonoScript, AcceptedSignaturesFillTheirRows)
{
    ClearReports();
    MonoScript* script = ScriptFor("GoodSignatures");
    ASSERT_NE(script, nullptr);
    const ScriptMethodCache& cache = script->GetMethodCache();
    EXPECT_EQ(cache[kScriptStart], nullptr) << "a coroutine Start stays out of row 4";
    EXPECT_NE(cache[kScriptCoroutineStart], nullptr);
    EXPECT_NE(cache[kScriptRenderImage], nullptr);
    EXPECT_NE(cache[kScriptAudioFilterRead], nullptr);
    for (const MessageIdentifier* message : {&EngineMessages::kOnTriggerEnter, &EngineMessages::kOnApplicationPause,
                                             &EngineMessages::kOnControllerColliderHit})
        EXPECT_NE(cache[size_t(kScriptFixedRowCount + message->messageID)], nullptr) << message->name;

    // The coroutine row is filled for both forms of Start. The kScriptStart row is what tells them
    // apart: null for a coroutine, set for a plain method.
    MonoScript* plain = ScriptFor("Lifecycle");
    EXPECT_NE(plain->GetMethodCache()[kScriptStart], nullptr);
    EXPECT_NE(plain->GetMethodCache()[kScriptCoroutineStart], nullptr) << "a plain Start fills both rows";
    EXPECT_NE(plain->FindMethodInMap("Awake"), nullptr);
    EXPECT_EQ(plain->FindMethodInMap("Missing"), nullptr);
}

TEST(MonoScript, MethodSearchesFollowTheBaseClasses)
{
    MonoClass* derived = ScriptClass("DerivedScript");
    // The method's own class is compared as well as its presence, because a search that began at
    // the base could return another class's Update.
    MonoMethod* update = FindParameterlessMethod(derived, "Update");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(mono_method_get_class(update), derived);
    MonoMethod* late = FindMethodByName(derived, "LateUpdate", false);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(mono_method_get_class(late), ScriptClass("BaseScript"));
    EXPECT_EQ(FindMethodByName(derived, "LateUpdate", true), nullptr);
    // Shows that a search with true can succeed, so the null result above is not just what that
    // argument always gives.
    EXPECT_NE(FindMethodByName(ScriptClass("TestLog"), "Collect", true), nullptr);
    // TakesInt exists but has a parameter, so a search for parameterless methods must pass over
    // it.
    EXPECT_EQ(FindParameterlessMethod(ScriptClass("Arguments"), "TakesInt"), nullptr);
    EXPECT_NE(FindMethodByNameSuffix(derived, "GetInstanceID"), nullptr);
}
} // namespace
