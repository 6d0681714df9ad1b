// The clip fixture (clips.txt) built with the player-data builder: the file
// holds a plain and a compressed clip, and each object's bytes read into a
// clip and written again give the same bytes.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tools/playerdata/PlayerDataClasses.h"
#include "tools/playerdata/TextDescription.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Binary mode keeps every byte as stored, which matters because the result also serves as the raw
// image of the built file. A file that can't be opened gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(AnimationClipFileTest, FixtureReadsAndWritesBackUnchanged)
{
    const char* fixture = std::getenv("DUZAD_CLIP_FIXTURE");
    ASSERT_NE(fixture, nullptr) << "DUZAD_CLIP_FIXTURE names clips.txt";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "duzad-clip-fixture";
    // A run that stopped at a failed assertion leaves its folder behind, so old files are cleared
    // first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    Object::RecordMainThread();
    RegisterPlayerDataClasses();
    {
        // Held in its own block, so that the manager is gone before the built file is opened
        // below.
        PathNamePersistentManager manager(0, 2);
        std::string error;
        ASSERT_TRUE(BuildPlayerDataFromText(ReadText(fixture), fixture, folder.string(), error)) << error;
    }
    const std::string path = (folder / "clips.assets").string();
    const std::string file = ReadText(path);
    SerializedFile serialized;
    ResourceImage* images[kResourceImageCount] = {};
    ASSERT_TRUE(serialized.OpenFile(path, images, 7168, 2, 0, 0));
    ASSERT_EQ(serialized.GetObjects().size(), 2u);

    std::vector<AnimationClip*> clips;
    for (const ObjectEntry& entry : serialized.GetObjects())
    {
        EXPECT_EQ(entry.classID, AnimationClip::kClassID);
        dynamic_array<uint8_t> bytes(kMemSerializationTemp);
        // byteStart counts from the start of the file, so the object's bytes can be cut straight
        // out of the raw image.
        const uint8_t* start = reinterpret_cast<const uint8_t*>(file.data()) + entry.byteStart;
        bytes.assign(start, start + entry.byteSize);
        AnimationClip* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        ReadObjectFromBytes(*clip, bytes, 0);
        dynamic_array<uint8_t> again(kMemSerializationTemp);
        WriteObjectToBytes(*clip, again, 0);
        // For the compressed clip this is more than a copy: reading expands the packed rotations
        // and writing packs them again, and the lossy step must land on the same bits. The second
        // buffer starts empty, so nothing is carried over.
        EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()),
                  std::vector<uint8_t>(bytes.begin(), bytes.end()))
            << "clip " << entry.pathID;
        clips.push_back(clip);
    }
    AnimationClip& wave = *clips[0];
    EXPECT_STREQ(wave.GetName(), "Wave");
    EXPECT_FALSE(wave.m_Compressed);
    EXPECT_EQ(wave.m_WrapMode, 2);
    EXPECT_EQ(wave.m_SampleRate, 30.0f);
    EXPECT_EQ(wave.m_Bounds.m_Extent, Vector3f(0.5f, 1, 0.5f));
    ASSERT_EQ(wave.m_Events.size(), 2u);
    EXPECT_EQ(wave.m_Events[1].functionName, "Rest");
    EXPECT_EQ(wave.m_FloatCurves[0].attribute, "m_Intensity");
    EXPECT_EQ(wave.m_PositionCurves[0].curve.GetKey(1).value, Vector3f(1, 2, 0));
    EXPECT_EQ(wave.GetRange(), std::make_pair(0.0f, 1.0f));

    AnimationClip& spin = *clips[1];
    EXPECT_TRUE(spin.m_Compressed);
    ASSERT_EQ(spin.m_RotationCurves.size(), 1u);
    const AnimationCurveQuat& curve = spin.m_RotationCurves[0].curve;
    ASSERT_EQ(curve.GetKeyCount(), 3);
    // Compressed key times are whole hundredths, so 0.01 is one step. The value below needs a
    // looser tolerance because rotations are packed with loss.
    EXPECT_FLOAT_EQ(curve.GetKey(1).time, 0.01f);
    EXPECT_NEAR(curve.GetKey(1).value.z, 1.0f, 1e-3f);
    EXPECT_EQ(curve.m_PostInfinity, 1);

    // The clips go before their classes are cleaned up.
    for (AnimationClip* clip : clips)
        DeleteObjectWithLabel(clip);
    Object::CleanupAllClasses();
    std::filesystem::remove_all(folder);
}
