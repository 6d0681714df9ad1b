/*
 * Builds serialized files in the test's folder, either from code or from a text description, and
 * checks them by opening them again. The success cases run in a fixed order: write the files,
 * restart the manager or open a SerializedFile directly, then load objects by file name and path
 * ID and compare fields or raw bytes. The failure cases compare the whole error text, including
 * the file and line it names, and destroy the objects of the failed build before the next one. The
 * manager and the output folder come from the fixture and are shared by the steps of a test.
 */
#include "tests/support/engine/LogCapture.h"
#include "tests/support/engine/PersistentFixture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tools/playerdata/FileListing.h"
#include "tools/playerdata/PlayerDataWriter.h"
#include "tools/playerdata/SampleScene.h"
#include "tools/playerdata/TextDescription.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <sstream>

namespace
{
class PlayerDataTest : public PersistentTest
{
};

// Counts lines, not occurrences: for the text "a a\nb\na" and the part "a" the result is 2, since
// the first line adds one however often it matches. A last line without a newline still counts,
// and empty text gives 0.
int CountLinesContaining(const std::string& text, const std::string& part)
{
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(PlayerDataTest, SampleSceneListsItsHeaderAndSixAlignedObjects)
{
    ASSERT_TRUE(WriteSampleScene("s.dat", PathOf("s.dat")));
    SerializedFile file;
    ASSERT_TRUE(file.OpenFile(PathOf("s.dat"), nullptr, 7168, 2, 0, 0));
    const std::string listing = DescribeSerializedFile(file);
    EXPECT_NE(listing.find("version: 9\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("engine version: \"3.5.6f4\"\n"), std::string::npos);
    EXPECT_NE(listing.find("target platform: 9\n"), std::string::npos);
    // Rows of the object table (the class name padded to its column), not
    // the class layouts after it.
    EXPECT_EQ(CountLinesContaining(listing, " GameObject  "), 3) << listing;
    // Three rows here and three for GameObject make up the six objects of the sample.
    EXPECT_EQ(CountLinesContaining(listing, " Transform  "), 3);
    EXPECT_NE(listing.find("externals: 0\n"), std::string::npos);
    // An object starting at byte 20 would leave 20 % 8 = 4 and fail, with its path ID in the
    // message.
    for (const ObjectEntry& entry : file.GetObjects())
        EXPECT_EQ(entry.byteStart % 8, 0) << "path ID " << entry.pathID;
}

// The file read back through the persistent manager gives objects that write
// exactly the bytes the file holds, and the hierarchy as built.
TEST_F(PlayerDataTest, SampleSceneReadsBackEqualToWhatWasWritten)
{
    ASSERT_TRUE(WriteSampleScene("s.dat", PathOf("s.dat")));
    RestartManager();
    // Capturing starts after the file is written, so the check for an empty log below judges the
    // loading alone.
    LogCapture log;
    GameObject* root = Load<GameObject>("s.dat", 1);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "Root");
    Transform* rootTransform = root->GetTransformPtr();
    ASSERT_NE(rootTransform, nullptr);
    // This has to be an ASSERT, because GetChild(1) below is valid only if there really are two
    // children.
    ASSERT_EQ(rootTransform->GetChildrenCount(), 2);
    Transform* b = rootTransform->GetChild(1);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetGameObjectPtr()->GetName(), "Child B");
    EXPECT_EQ(b->GetParent(), rootTransform);
    EXPECT_EQ(b->GetLocalScale().y, 2.0f);
    EXPECT_EQ(b->GetLocalPosition().x, 2.0f);
    // The streamed front() is evaluated only when the check fails, which is when there is at least
    // one message to show.
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();

    std::string text;
    ASSERT_TRUE(ReadWholeFile(PathOf("s.dat"), text));
    SerializedFile* file = manager->GetStreamOfPath("s.dat");
    ASSERT_NE(file, nullptr);
    const int fileIndex = manager->FindOrAddPathName("s.dat", false);
    // Without this count an empty object table would let the loop below pass with nothing
    // compared.
    ASSERT_EQ(file->GetObjects().size(), 6u);
    for (const ObjectEntry& entry : file->GetObjects())
    {
        SCOPED_TRACE(entry.pathID);
        Object* object = ResolveInstanceID(manager->GetInstanceIDFromPathAndFileID("s.dat", entry.pathID));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassID(), entry.classID);
        dynamic_array<uint8_t> again(kMemSerializationTemp);
        // The file's own index is active while the object is written, so its references are
        // expressed from that file's point of view, as they were when it was stored. The pop right
        // after keeps pushes and pops paired in each pass.
        manager->PushActiveFile(fileIndex);
        WriteObjectToBytes(*object, again, kTransferFileReferences);
        manager->PopActiveFile();
        // byteStart is used as an offset from the start of the whole file, not from the start of
        // its data part.
        const std::string stored = text.substr(size_t(entry.byteStart), size_t(entry.byteSize));
        // Both strings are built from a range or a length, so zero bytes inside the data are
        // compared too.
        EXPECT_EQ(std::string(again.begin(), again.end()), stored);
    }
}

TEST_F(PlayerDataTest, WriterRefusesUnusablePathIDsAndClasses)
{
    PlayerDataWriter writer("w.assets");
    LogCapture log;
    EXPECT_NE(writer.Create<Transform>(1), nullptr);
    EXPECT_EQ(writer.Create<Transform>(1), nullptr) << "path ID used twice";
    EXPECT_EQ(writer.Create<Transform>(0), nullptr) << "0 is the null reference";
    // Path ID 2 is still free, so the refusal can only come from the class ID.
    EXPECT_EQ(writer.CreateObject(999, 2), nullptr);
    // The three refused calls account for all three messages; the accepted creation at the top
    // logs nothing.
    EXPECT_EQ(log.Messages().size(), 3u);
    SerializedFileDescription d;
    EXPECT_TRUE(writer.Describe(d));
    // Refused calls must leave no trace in the description: of the four attempts only the first
    // one shows up as an object.
    ASSERT_EQ(d.objects.size(), 1u);
    EXPECT_EQ(d.objects[0].classID, Transform::kClassID);
    EXPECT_EQ(manager->GetStreamOfPath("w.assets"), nullptr) << "the stream made for writing is gone";
}

TEST_F(PlayerDataTest, TextDescriptionOfTheSampleWritesTheSameFile)
{
    std::string description;
    ASSERT_TRUE(ReadWholeFile(std::string(PLAYERDATA_DATA_DIR) + "/sample.txt", description));
    std::string error;
    ASSERT_TRUE(BuildPlayerDataFromText(description, "sample.txt", folder, error)) << error;
    // The two files have different names, so equal bytes below also show that a file's own name
    // does not end up in its contents.
    ASSERT_TRUE(WriteSampleScene("code.assets", PathOf("code.assets")));
    std::string fromText, fromCode;
    ASSERT_TRUE(ReadWholeFile(PathOf("sample.assets"), fromText));
    ASSERT_TRUE(ReadWholeFile(PathOf("code.assets"), fromCode));
    EXPECT_EQ(fromText, fromCode);
}

TEST_F(PlayerDataTest, TextReferencesIntoOtherFilesBecomeExternalEntries)
{
    // A reference is written as @file:pathID, or @pathID within the same file, and a file name
    // with a space needs quotes. In the raw string the backslashes before the quotes around name
    // reach the parser as they are, and it is the parser that turns them into plain quotes.
    const std::string description = R"(# two files
file mainData
object 1 TimeManager
    "Fixed Timestep" 0.5
object 2 GameObject
    m_Component [ {first 4 second @"level data.assets":7} {first 4 second @b.assets:3} ]
    m_Layer 5
    m_Name "quoted \"name\""
file b.assets
object 3 Transform
    m_GameObject @mainData:2
)";
    // Field names with spaces are written as they are serialized, quoted.
    std::string text = description;
    const std::string quoted = "\"Fixed Timestep\"";
    // If the quoted name were missing from the description, find would give npos and replace would
    // throw, so this step cannot silently leave the text unchanged.
    text.replace(text.find(quoted), quoted.size(), "Fixed_Timestep");
    std::string error;
    EXPECT_FALSE(BuildPlayerDataFromText(text, "t.txt", folder, error));
    EXPECT_EQ(error, "t.txt:4: 'TimeManager' has no field 'Fixed_Timestep'");
    // The failed build had got as far as object 1 of mainData, so its objects go before the same
    // path IDs are built again.
    DestroyAllObjects();

    ASSERT_TRUE(BuildPlayerDataFromText(description, "t.txt", folder, error)) << error;
    RestartManager();
    SerializedFile* main = manager->GetStreamOfPath("mainData");
    ASSERT_NE(main, nullptr);
    // External entries follow the order of first mention in mainData. "level data.assets" gets one
    // although no file line in the description defines it; the reference alone is enough.
    ASSERT_EQ(main->GetExternalCount(), 2u);
    EXPECT_EQ(main->GetExternal(0).pathName, "level data.assets");
    EXPECT_EQ(main->GetExternal(1).pathName, "b.assets");
    TimeManager* time = Load<TimeManager>("mainData", 1);
    ASSERT_NE(time, nullptr);
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(time->GetTimeScale(), 1.0f) << "fields not given keep their defaults";

    manager->PushActiveFile(manager->FindOrAddPathName("mainData", false));
    Object* object = nullptr;
    // This reads through the stream itself instead of Load, so the test has to make mainData the
    // active file around the call. The result comes back through the object parameter, which
    // starts as null for the check below.
    main->ReadObject(2, manager->GetInstanceIDFromPathAndFileID("mainData", 2), kCreateObjectDefault, true, object,
                     nullptr);
    manager->PopActiveFile();
    ASSERT_NE(object, nullptr);
    // The cast is unchecked; it holds because the description declares path ID 2 as a GameObject.
    GameObject* gameObject = static_cast<GameObject*>(object);
    EXPECT_STREQ(gameObject->GetName(), "quoted \"name\"");
    EXPECT_EQ(gameObject->GetLayer(), 5u);
    ASSERT_EQ(gameObject->GetComponentCount(), 2);
    // Index 1 is the second pair, the one with @b.assets:3. Instance IDs are compared, so the
    // Transform need not be loaded yet.
    EXPECT_EQ(gameObject->GetComponentContainer().data()[1].component.GetInstanceID(),
              manager->GetInstanceIDFromPathAndFileID("b.assets", 3));
    Transform* transform = Load<Transform>("b.assets", 3);
    ASSERT_NE(transform, nullptr);
    // The reverse direction: @mainData:2 written in b.assets must give the same instance ID that
    // object 2 was read under.
    EXPECT_EQ(transform->GetGameObjectInstanceID(), gameObject->GetInstanceID());
}

// Writes a description file under the test's folder.
static void WriteDescription(const std::string& path, const std::string& text)
{
    CreateDirectoryRecursive(PathWithoutLastComponent(path));
    // ASSERT_TRUE returns only from this helper, so a failed write is reported here while the
    // calling test carries on.
    ASSERT_TRUE(WriteBytesToFile(text.data(), int(text.size()), path)) << path;
}

TEST_F(PlayerDataTest, IncludedFilesAreReadInPlaceOfTheirIncludeLine)
{
    const std::string src = PathOf("src");
    // The included file continues the including file's object, starts a
    // file of its own and adds an object to the first file again; its file
    // value is relative to its own folder.
    WriteDescription(src + "/main.txt", "file mainData\n"
                                        "object 1 GameObject\n"
                                        "    m_Name \"Root\"\n"
                                        "include \"parts/more.txt\"\n"
                                        "file c.assets\n"
                                        "object 5 TextAsset\n"
                                        "    m_Name \"after\"\n");
    // The first line has no object line before it and still works, because the current file and
    // object carry over into the include: m_Layer 3 lands on object 1 of mainData. Object 2 then
    // goes to b.assets, and object 3 goes back to mainData.
    WriteDescription(src + "/parts/more.txt", "    m_Layer 3\n"
                                              "file b.assets\n"
                                              "object 2 TextAsset\n"
                                              "    m_Name \"inner\"\n"
                                              "    m_Script file \"blob.txt\"\n"
                                              "file mainData\n"
                                              "object 3 GameObject\n"
                                              "    m_Name \"Added\"\n");
    WriteDescription(src + "/parts/blob.txt", "beside the included file");
    std::string text, error;
    ASSERT_TRUE(ReadWholeFile(src + "/main.txt", text));
    // The full path is passed as the description's name, since includes are looked up relative to
    // its folder; here parts/more.txt is found under src.
    ASSERT_TRUE(BuildPlayerDataFromText(text, src + "/main.txt", folder, error)) << error;
    RestartManager();
    GameObject* root = Load<GameObject>("mainData", 1);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "Root");
    EXPECT_EQ(root->GetLayer(), 3u) << "the included line sets a field of the object before the include";
    TextAsset* inner = Load<TextAsset>("b.assets", 2);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetScriptText(), "beside the included file");
    GameObject* added = Load<GameObject>("mainData", 3);
    ASSERT_NE(added, nullptr) << "a file named again takes the objects after it";
    EXPECT_STREQ(added->GetName(), "Added");
    TextAsset* after = Load<TextAsset>("c.assets", 5);
    ASSERT_NE(after, nullptr) << "reading goes on after the include line";
    // GetName is wrapped in a string because EXPECT_EQ on two C strings would compare pointers.
    EXPECT_EQ(std::string(after->GetName()), "after");
}

TEST_F(PlayerDataTest, IncludeErrorsNameTheFileAndLine)
{
    const std::string src = PathOf("inc");
    WriteDescription(src + "/cycle-a.txt", "file a\ninclude \"cycle-b.txt\"\n");
    WriteDescription(src + "/cycle-b.txt", "# b\n\ninclude \"cycle-a.txt\"\n");
    WriteDescription(src + "/missing.txt", "file a\n\ninclude \"sub/missing.txt\"\n");
    // Both spellings lead to the same file, and the second is refused although the text differs.
    // The message keeps the path as spelled, with "/./" in it.
    WriteDescription(src + "/twice.txt", "file a\ninclude \"leaf.txt\"\ninclude \"./leaf.txt\"\n");
    WriteDescription(src + "/leaf.txt", "object 1 GameObject\n");
    WriteDescription(src + "/bad-inner.txt", "file a\ninclude \"bad-leaf.txt\"\n");
    WriteDescription(src + "/bad-leaf.txt", "object 1 GameObject\n    m_Name 5\n");
    // leaf.txt holds an object line and no file has been named yet, which would be an error of its
    // own. The expected message is about the 3, so the include line is checked to its end before
    // the included file is read.
    WriteDescription(src + "/trailing.txt", "include \"leaf.txt\" 3\n");
    struct Case
    {
        const char* file;
        std::string error;
    };
    const Case cases[] = {
        {"cycle-a.txt", src + "/cycle-b.txt:3: include cycle: '" + src + "/cycle-a.txt' is already being read"},
        {"missing.txt", src + "/missing.txt:3: cannot read the included file '" + src + "/sub/missing.txt'"},
        {"twice.txt", src + "/twice.txt:3: '" + src + "/./leaf.txt' is included twice"},
        {"bad-inner.txt", src + "/bad-leaf.txt:2: 'GameObject.m_Name' (string) takes a string"},
        {"trailing.txt", src + "/trailing.txt:1: unexpected text after include \"leaf.txt\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        LogCapture log;
        const std::string path = src + "/" + c.file;
        std::string text, error;
        ASSERT_TRUE(ReadWholeFile(path, text));
        EXPECT_FALSE(BuildPlayerDataFromText(text, path, folder, error));
        EXPECT_EQ(error, c.error);
        // Several cases declare object 1 in file a, so what one case created must be gone before
        // the next.
        DestroyAllObjects();
    }
}

TEST_F(PlayerDataTest, TextDescriptionErrorsNameTheLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // In each text the fault is on the last line, and the expected number is that line. The
    // unterminated string is reported as such even though m_Layer takes no string at all, so
    // splitting a line into tokens comes before checking types.
    const Case cases[] = {
        {"object 1 GameObject\n", "d:1: an object before the first file"},
        {"file a\nobject 1 Nothing\n", "d:2: unknown class 'Nothing'"},
        {"file a\nobject 1 GameObject\n  m_Name 5\n", "d:3: 'GameObject.m_Name' (string) takes a string"},
        {"file a\nobject 1 GameObject\n  m_Layer 1.5\n",
         "d:3: 'GameObject.m_Layer' (unsigned int) takes a whole number"},
        {"file a\nobject 1 GameObject\n  m_Layer \"x\n", "d:3: unterminated string"},
        {"file a\nobject 1 Transform\n  m_LocalScale {w 1}\n", "d:3: 'Transform.m_LocalScale' has no field 'w'"},
        {"file a\nobject 1 Transform\n  m_Father @0\n", "d:3: bad path ID '0'"},
        {"file a\nobject 1 Transform\n  m_Father @2 3\n", "d:3: unexpected text after 'm_Father'"},
        {"file ../a\n", "d:1: '../a' is not a file name of the data folder"},
        {"m_Name \"x\"\n", "d:1: 'm_Name' outside an object"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        LogCapture log;
        std::string error;
        // "d" is not a file on disk; the text is passed in directly and the name only forms the
        // start of the message.
        EXPECT_FALSE(BuildPlayerDataFromText(c.text, "d", folder, error));
        EXPECT_EQ(error, c.error);
        DestroyAllObjects();
    }
}
} // namespace
