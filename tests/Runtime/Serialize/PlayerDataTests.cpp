#include "LogCapture.h"
#include "PersistentFixture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tools/playerdata/FileListing.h"
#include "tools/playerdata/PlayerDataWriter.h"
#include "tools/playerdata/SampleScene.h"

#include <sstream>

namespace
{
class PlayerDataTest : public PersistentTest
{
};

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
    EXPECT_EQ(CountLinesContaining(listing, " GameObject "), 3) << listing;
    EXPECT_EQ(CountLinesContaining(listing, " Transform "), 3);
    EXPECT_NE(listing.find("externals: 0\n"), std::string::npos);
    for (const ObjectEntry& entry : file.GetObjects())
        EXPECT_EQ(entry.byteStart % 8, 0) << "path ID " << entry.pathID;
}

// The file read back through the persistent manager gives objects that write
// exactly the bytes the file holds, and the hierarchy as built.
TEST_F(PlayerDataTest, SampleSceneReadsBackEqualToWhatWasWritten)
{
    ASSERT_TRUE(WriteSampleScene("s.dat", PathOf("s.dat")));
    RestartManager();
    LogCapture log;
    GameObject* root = Load<GameObject>("s.dat", 1);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "Root");
    Transform* rootTransform = root->GetTransformPtr();
    ASSERT_NE(rootTransform, nullptr);
    ASSERT_EQ(rootTransform->GetChildrenCount(), 2);
    Transform* b = rootTransform->GetChild(1);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetGameObjectPtr()->GetName(), "Child B");
    EXPECT_EQ(b->GetParent(), rootTransform);
    EXPECT_EQ(b->GetLocalScale().y, 2.0f);
    EXPECT_EQ(b->GetLocalPosition().x, 2.0f);
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();

    std::string text;
    ASSERT_TRUE(ReadWholeFile(PathOf("s.dat"), text));
    SerializedFile* file = manager->GetStreamOfPath("s.dat");
    ASSERT_NE(file, nullptr);
    const int fileIndex = manager->FindOrAddPathName("s.dat", false);
    ASSERT_EQ(file->GetObjects().size(), 6u);
    for (const ObjectEntry& entry : file->GetObjects())
    {
        SCOPED_TRACE(entry.pathID);
        Object* object = ResolveInstanceID(manager->GetInstanceIDFromPathAndFileID("s.dat", entry.pathID));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassID(), entry.classID);
        dynamic_array<uint8_t> again(kMemSerializationTemp);
        manager->PushActiveFile(fileIndex);
        WriteObjectToBytes(*object, again, kTransferFileReferences);
        manager->PopActiveFile();
        const std::string stored = text.substr(size_t(entry.byteStart), size_t(entry.byteSize));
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
    EXPECT_EQ(writer.CreateObject(999, 2), nullptr);
    EXPECT_EQ(log.Messages().size(), 3u);
    SerializedFileDescription d;
    EXPECT_TRUE(writer.Describe(d));
    ASSERT_EQ(d.objects.size(), 1u);
    EXPECT_EQ(d.objects[0].classID, Transform::kClassID);
    EXPECT_EQ(manager->GetStreamOfPath("w.assets"), nullptr) << "the stream made for writing is gone";
}
} // namespace
