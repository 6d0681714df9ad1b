// BaseVideoTexture through a small subclass: frame buffer set-up, frame
// uploads with the spare column and row, and the player's poll, pause and stop.
#include "tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include "Runtime/Graphics/BaseVideoTexture.h"

#include <cstring>

namespace texturetest
{
namespace
{
class TestVideoTexture : public BaseVideoTexture
{
public:
    TestVideoTexture() : BaseVideoTexture(kMemTexture, kCreateObjectFromLoadingThread) {}
    void FetchFrame() override
    {
        ++fetches;
        // Rows are BufferRowLength() words apart, which can be one more than the video width. Only
        // real pixels are written here, and the spare column and row are left to SendFrame. The
        // value y * 100 + x names its pixel: 102 is row 1, column 2.
        for (int y = 0; y < GetVideoHeight(); ++y)
            for (int x = 0; x < GetVideoWidth(); ++x)
                GetFrameBuffer()[y * BufferRowLength() + x] = uint32_t(y * 100 + x);
        SendFrame();
    }
    int fetches = 0;
};

TEST_F(TextureTest, FrameBufferSetUpPadsToPowersOfTwo)
{
    TestVideoTexture video;
    device.ClearCalls();
    video.SetUpFrameBuffer(640, 480);
    // 640 and 480 grow to 1024 and 512. Both sizes are short of the texture, so the buffer gains a
    // spare column and row, 641 x 481. The scales are 640 / 1024 = 0.625 and 480 / 512 = 0.9375.
    EXPECT_EQ(video.GetTextureWidth(), 1024);
    EXPECT_EQ(video.GetTextureHeight(), 512);
    EXPECT_EQ(video.BufferRowLength(), 641);
    EXPECT_EQ(video.BufferRows(), 481);
    EXPECT_FLOAT_EQ(video.GetUVScaleX(), 0.625f);
    EXPECT_FLOAT_EQ(video.GetUVScaleY(), 0.9375f);
    EXPECT_EQ(video.GetGLWidth(), 640);
    EXPECT_EQ(video.GetFrameBuffer()[641 * 481 - 1], 255u);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 1024);
    EXPECT_EQ(device.uploads[0].format, 5);
    EXPECT_EQ(device.uploads[0].bytes.size(), 1024u * 512 * 4);
    // A word of 255 is stored low byte first as 255, 0, 0, 0, so byte 4 opens the second pixel.
    EXPECT_EQ(device.uploads[0].bytes[4], 255);
    EXPECT_EQ(device.uploads[0].bytes[5], 0) << "every word is 255";
    const std::string id = std::to_string(video.GetTextureID());
    EXPECT_EQ(device.CountCalls("SetTextureParams(" + id + ", 2, 1, 1, 1, false, 0)"), 1);

    // Both sizes are powers of two already, so there is nothing to pad and the scale is 1.
    video.SetUpFrameBuffer(512, 256);
    EXPECT_EQ(video.BufferRowLength(), 512) << "no spare column";
    EXPECT_EQ(video.BufferRows(), 256);
    EXPECT_FLOAT_EQ(video.GetUVScaleX(), 1.0f);

    video.SetUpFrameBuffer(20, 10); // small: the white image comes from the stack
    EXPECT_EQ(device.uploads.back().bytes.size(), 32u * 16 * 4);

    LogCapture log;
    // The product of the two sizes does not fit. The failed set-up leaves no buffer, not the
    // previous one, and SendFrame must then send nothing.
    video.SetUpFrameBuffer(0x7FFFFFF0, 0x7FFFFFF0);
    EXPECT_EQ(log.Count("integer overflow in multiplication"), 1);
    EXPECT_EQ(video.GetFrameBuffer(), nullptr);
    video.SendFrame();
    EXPECT_TRUE(device.subUploads.empty());
}

TEST_F(TextureTest, FramesCopyTheSpareColumnAndRow)
{
    TestVideoTexture video;
    video.SetUpFrameBuffer(3, 2); // texture 4 x 2: spare column, no spare row
    video.StartPlayback();
    // Polling calls FetchFrame on a playing texture, which fills the buffer and sends it.
    PollVideoTextures();
    ASSERT_EQ(device.subUploads.size(), 1u);
    const Upload& frame = device.subUploads[0];
    EXPECT_EQ(frame.width, 4);
    EXPECT_EQ(frame.height, 2);
    std::vector<uint32_t> words(frame.bytes.size() / 4);
    std::memcpy(words.data(), frame.bytes.data(), frame.bytes.size());
    // The last pixel of each row is sent twice: 0, 1, 2 is followed by another 2.
    EXPECT_EQ(words, (std::vector<uint32_t>{0, 1, 2, 2, 100, 101, 102, 102}));
    EXPECT_TRUE(video.WasFrameUploaded());

    video.SetUpFrameBuffer(2, 3); // texture 2 x 4: spare row
    // Playback goes on across the new set-up, so no second start is needed.
    PollVideoTextures();
    ASSERT_EQ(device.subUploads.size(), 2u);
    std::vector<uint32_t> rows(device.subUploads[1].bytes.size() / 4);
    std::memcpy(rows.data(), device.subUploads[1].bytes.data(), device.subUploads[1].bytes.size());
    // The texture has four rows for three of video, so the last row, 200 and 201, is repeated.
    EXPECT_EQ(rows, (std::vector<uint32_t>{0, 1, 100, 101, 200, 201, 200, 201}));
}

TEST_F(TextureTest, PausedAndStoppedTexturesAreNotFetched)
{
    TestVideoTexture first, second;
    // The count is taken with both textures alive, so it serves as the base for the third one
    // below.
    const int before = CountVideoTextures();
    first.SetUpFrameBuffer(4, 4);
    second.SetUpFrameBuffer(4, 4);
    first.StartPlayback();
    second.StartPlayback();
    PollVideoTextures();
    EXPECT_EQ(first.fetches, 1);
    PauseAllVideoTextures();
    PollVideoTextures();
    EXPECT_EQ(first.fetches, 1) << "paused";
    EXPECT_FALSE(first.WasFrameUploaded()) << "the poll clears the mark";
    // The pause also reached this texture, so it is started again to give the stop something to
    // act on. Its single fetch dates from the first poll.
    second.StartPlayback();
    StopAllVideoTextures();
    PollVideoTextures();
    EXPECT_EQ(second.fetches, 1);
    {
        // A texture is counted from its construction until its destruction, which the inner scope
        // brings about.
        TestVideoTexture third;
        EXPECT_EQ(CountVideoTextures(), before + 1);
    }
    EXPECT_EQ(CountVideoTextures(), before);
}
} // namespace
} // namespace texturetest
