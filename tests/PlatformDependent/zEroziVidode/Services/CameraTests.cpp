#include "PlatformDependent/zEroziVidode/Services/VideoTexture.h"
#include "tests/support/gfx/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Held while a message is added and while Logged copies the list, so a message from the capture
// thread cannot change the list in the middle of a copy.
std::mutex s_LogLock;
std::vector<std::string> s_Log;

void RecordLog(const char* message, const char*, int)
{
    std::lock_guard<std::mutex> lock(s_LogLock);
    // Building a std::string from a null pointer is undefined, so a null message is stored as
    // empty text.
    s_Log.push_back(message != nullptr ? message : "");
}

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetCameraStandIn();
        s_Log.clear();
        SetLogCallback(RecordLog, true);
    }
    void TearDown() override
    {
        // The callback is removed first, so nothing the reset may log ends up in the list.
        SetLogCallback(nullptr, true);
        ResetCameraStandIn();
    }
    // Returns a copy made under the lock, so a check works on a fixed list even if more messages
    // arrive.
    static std::vector<std::string> Logged()
    {
        std::lock_guard<std::mutex> lock(s_LogLock);
        return s_Log;
    }
    // Waits until the controller has seen more frames than before.
    static bool WaitForFrames(MyAVController& controller, int count)
    {
        // The count is a total for this controller, not a number of new frames: to wait for new
        // ones, add to the present value. Gives up after 400 waits of 5 ms, about two seconds, and
        // then returns false.
        for (int i = 0; i < 400; ++i)
        {
            if (controller.GetFramesArrived() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

// The preset nearest to the requested width should win. For 1000, 1280 is 280 away and 640 is 360
// away, so 1280x720 is chosen. Widths beyond either end get the smallest or the largest preset.
TEST_F(CameraTest, PresetChoiceByRequestedWidth)
{
    const struct
    {
        int width;
        std::vector<std::string> supported; // empty: all
        const char* chosen;
    } cases[] = {
        {600, {}, "AVCaptureSessionPreset640x480"},
        {1000, {}, "AVCaptureSessionPreset1280x720"},
        {0, {}, "AVCaptureSessionPresetLow"},
        {5000, {}, "AVCaptureSessionPreset1280x720"},
        // The best accepted row so far stays when a closer one is refused.
        {1000, {"AVCaptureSessionPresetLow", "AVCaptureSessionPresetMedium"}, "AVCaptureSessionPresetMedium"},
        {600, {}, "AVCaptureSessionPreset640x480"},
    };
    for (const auto& c : cases)
    {
        // In the table an empty list stands for no restriction, but SetStandInSupportedPresets
        // takes an empty list as refusing every preset, as the check after the loop uses it. The
        // two cases therefore need different calls. The last row repeats the first to show that
        // the restriction before it is gone.
        if (c.supported.empty())
            ResetCameraStandIn();
        else
            SetStandInSupportedPresets(c.supported);
        MyAVController controller;
        ASSERT_TRUE(controller.initCapture(0, c.width, 1, 30));
        EXPECT_EQ(controller.captureSession()->sessionPreset(), c.chosen) << c.width;
    }
    SetStandInSupportedPresets({});
    MyAVController none;
    none.initCapture(0, 600, 0, 30);
    EXPECT_EQ(none.captureSession()->sessionPreset(), "") << "no accepted preset leaves the session's own";
}

// A clash adds a number to the name as it already stands, so the third camera called X becomes "X
// 1 2" and not "X 2".
TEST_F(CameraTest, DeviceNamesAreMadeUnique)
{
    SetStandInCameras({{"X", false}, {"X", true}, {"X", false}, {"Y", false}});
    const std::vector<CameraDevice> devices = EnumerateCameraDevices();
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[0].name, "X");
    EXPECT_EQ(devices[1].name, "X 1");
    EXPECT_EQ(devices[1].flags, kCameraFrontFacing);
    EXPECT_EQ(devices[2].name, "X 1 2");
    EXPECT_EQ(FindCameraDeviceIndex("X 1"), 1);
    // An empty name means the first camera. An unknown one gives -1 and a log message.
    EXPECT_EQ(FindCameraDeviceIndex(""), 0);
    EXPECT_EQ(FindCameraDeviceIndex("Z"), -1);
    // Calling back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(Logged().empty());
    EXPECT_EQ(Logged().back(), "Cannot find webcam device Z.");
    SetCaptureFrameworkAvailable(false);
    EXPECT_TRUE(EnumerateCameraDevices().empty());
    EXPECT_EQ(Logged().back(),
              "Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
}

// Without a camera the texture still counts as playing, but it has no capture, and a fetch must
// cope with that. The missing camera is logged exactly once.
TEST_F(CameraTest, NoCamerasPlaysWithoutFrames)
{
    SetStandInCameras({});
    WebCamTexture texture(kMemTexture, kCreateObjectFromLoadingThread);
    texture.StartPlayback();
    EXPECT_TRUE(texture.IsPlaybackRunning());
    EXPECT_FALSE(texture.IsCaptureCreated());
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0], "No available webcams are found. Either there is no webcam connected, or they are all "
                           "in use by other applications.");
    texture.FetchFrame();
    EXPECT_EQ(texture.GetFrameBuffer(), nullptr) << "no frame, no buffer";
    EXPECT_EQ(texture.GetClassID(), 158);
    EXPECT_EQ(texture.FrameFormat(), 37);
}

TEST_F(CameraTest, FirstFrameAnnouncesSizeThenFramesAreCopied)
{
    WebCamTexture texture(kMemTexture, kCreateObjectFromLoadingThread);
    texture.SetRequestedWidth(600);
    // A high rate puts the frames about 8 ms apart and keeps the waits short.
    texture.SetRequestedFPS(120);
    texture.StartPlayback();
    ASSERT_TRUE(texture.IsCaptureCreated());
    MyAVController& controller = *texture.GetController();
    ASSERT_TRUE(WaitForFrames(controller, 1));
    // This fetch takes the size from the first frame and creates the buffer. Until then the
    // capture thread has nowhere to copy to.
    texture.FetchFrame();
    EXPECT_EQ(texture.GetVideoWidth(), 640);
    EXPECT_EQ(texture.GetVideoHeight(), 480);
    EXPECT_EQ(texture.BufferRowLength(), 641) << "one spare pixel per row in a wider texture";
    EXPECT_EQ(texture.BufferRows(), 481) << "and one spare row in a taller one";
    // The copy must step by the buffer's row of 2564 bytes and not by the picture's 2560, or each
    // row would start one pixel too early.
    EXPECT_EQ(controller.GetBufferRowBytes(), 641 * 4);
    // The capture thread keeps delivering while the test runs, so later frames
    // may already be copied; the first one never is. Copied is read before
    // arrived, so the comparison holds however the two threads interleave.
    const int copied = controller.GetFramesCopied();
    EXPECT_LT(copied, controller.GetFramesArrived()) << "the first frame only announces the size";
    // Read after the buffer exists: the frames waited for from here on can be copied, so the bytes
    // checked below come from the camera.
    const int seen = controller.GetFramesArrived();
    ASSERT_TRUE(WaitForFrames(controller, seen + 3));
    texture.FetchFrame();
    EXPECT_GT(controller.GetFramesCopied(), 0);
    // A copied frame is opaque BGRA with the generated red channel.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(texture.GetFrameBuffer());
    // In BGRA order byte 3 is alpha and byte 2 is red.
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[2], 0x80);

    // Pause keeps the session; play restarts it.
    StandInCaptureSession* session = controller.captureSession();
    texture.PausePlayback();
    EXPECT_FALSE(session->isRunning());
    texture.StartPlayback();
    EXPECT_EQ(texture.GetController()->captureSession(), session);
    EXPECT_TRUE(session->isRunning());
}

// A device that keeps the bytes of the frame uploads.
class FrameDevice : public RecordingGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int lightmapFormat,
                         int colorSpace) override
    {
        // The base class still records the call, which CountCalls relies on.
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount,
                                            uploadFlags, skipMipLevels, lightmapFormat, colorSpace);
        // The bytes are copied because the pointer belongs to the caller. Each upload replaces the
        // one before, so only the latest can be examined.
        whole.assign(data, data + dataSize);
    }
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override
    {
        RecordingGfxDevice::UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format,
                                                   colorSpace);
        frame.assign(data, data + dataSize);
    }
    std::vector<uint8_t> whole;
    std::vector<uint8_t> frame;
};

// The camera through the player's poll onto a device: the buffer is set up
// for the capture size, then every upload carries the stand-in's picture
// with its last column and row repeated.
TEST_F(CameraTest, PolledFramesReachTheDevice)
{
    // Declared outside the inner block so that the texture is destroyed while the device still
    // exists and is still set.
    FrameDevice device;
    SetGfxDevice(&device);
    {
        WebCamTexture texture(kMemTexture, kCreateObjectFromLoadingThread);
        texture.SetRequestedWidth(600);
        texture.SetRequestedFPS(120);
        texture.StartPlayback();
        MyAVController& controller = *texture.GetController();
        ASSERT_TRUE(WaitForFrames(controller, 1));
        PollVideoTextures();
        // The texture sides are powers of two that hold the picture: 640 by 480 needs 1024 by 512.
        // At four bytes a pixel that makes the 2097152 bytes expected below.
        EXPECT_EQ(texture.GetTextureWidth(), 1024);
        EXPECT_EQ(texture.GetTextureHeight(), 512);
        ASSERT_EQ(device.CountCalls("UploadTexture2D("), 1);
        EXPECT_EQ(device.CountCalls("UploadTexture2D(" + std::to_string(texture.GetTextureID()) +
                                    ", 2, 2097152, 1024, 512, 37, 1, 1, 0, 0, 0)"),
                  1);
        ASSERT_EQ(device.whole.size(), 1024u * 512 * 4);
        // The first upload carries the starting fill and no camera picture: a camera pixel would
        // have 0xFF in its fourth byte, where this has 0.
        EXPECT_EQ(std::vector<uint8_t>(device.whole.begin(), device.whole.begin() + 8),
                  (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0}));

        // Wait for a frame copied into the buffer, then poll it out.
        for (int i = 0; i < 400 && controller.GetFramesCopied() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GT(controller.GetFramesCopied(), 0);
        const int seen = controller.GetFramesArrived();
        ASSERT_TRUE(WaitForFrames(controller, seen + 1));
        PollVideoTextures();
        // The size is 641 * 481 * 4 = 1233284 bytes: only the part of the texture that the picture
        // and its spare edge cover is sent.
        EXPECT_GE(device.CountCalls("UploadTextureSubData2D(" + std::to_string(texture.GetTextureID()) +
                                    ", 1233284, 0, 0, 0, 641, 481, 37, 0)"),
                  1);
        ASSERT_EQ(device.frame.size(), 641u * 481 * 4);
        // Reads a pixel with the buffer's row length of 641, so pixel (0, 1) starts at byte 2564.
        const auto pixel = [&](int x, int y) {
            return std::vector<uint8_t>(device.frame.begin() + (size_t(y) * 641 + size_t(x)) * 4,
                                        device.frame.begin() + (size_t(y) * 641 + size_t(x)) * 4 + 4);
        };
        // The first byte is the same across one frame. Which frame was polled is not known, so the
        // value is taken from the picture itself.
        const uint8_t shade = pixel(0, 0)[0];
        for (int y : {0, 1, 479})
            for (int x : {0, 7, 639})
            {
                // The pattern is numbered by the camera's own width of 640. Pixel (7, 1) has index
                // 647 and so green 647 % 251 = 145; a copy with the wrong row length would give
                // another value.
                const size_t index = size_t(y) * 640 + size_t(x);
                EXPECT_EQ(pixel(x, y), (std::vector<uint8_t>{shade, uint8_t(index % 251), 0x80, 0xFF}))
                    << x << ", " << y;
            }
        EXPECT_EQ(pixel(640, 5), pixel(639, 5)) << "spare column";
        EXPECT_EQ(pixel(12, 480), pixel(12, 479)) << "spare row";
        EXPECT_EQ(pixel(640, 480), pixel(639, 479));

        // Paused: not fetched.
        PauseAllVideoTextures();
        const int uploads = device.CountCalls("UploadTextureSubData2D(");
        PollVideoTextures();
        EXPECT_EQ(device.CountCalls("UploadTextureSubData2D("), uploads);
        StopAllVideoTextures();
        EXPECT_FALSE(texture.IsCaptureCreated());
    }
    SetGfxDevice(nullptr);
}

// Stopping while the camera thread is busy copying: under the address
// sanitizer a copy into released memory is reported here.
TEST_F(CameraTest, StopWhileFramesArrive)
{
    // Whether a stop meets a copy in progress depends on timing, so several rounds raise the
    // chance.
    for (int round = 0; round < 5; ++round)
    {
        WebCamTexture texture(kMemTexture, kCreateObjectFromLoadingThread);
        // Large frames at a very high rate keep the capture thread copying for as much of the time
        // as possible.
        texture.SetRequestedWidth(1280);
        texture.SetRequestedFPS(1000);
        texture.StartPlayback();
        // Valid only until StopPlayback. The check after the restart asks the texture for its
        // controller again.
        MyAVController& controller = *texture.GetController();
        ASSERT_TRUE(WaitForFrames(controller, 1));
        // Without this fetch there would be no buffer, and the stop would never meet a copy.
        texture.FetchFrame();
        ASSERT_TRUE(WaitForFrames(controller, 3));
        texture.StopPlayback();
        EXPECT_FALSE(texture.IsCaptureCreated());
        EXPECT_FALSE(texture.IsPlaybackRunning());
        EXPECT_EQ(texture.GetFrameBuffer(), nullptr);
        texture.StartPlayback(); // a new controller and session
        ASSERT_TRUE(texture.IsCaptureCreated());
        ASSERT_TRUE(WaitForFrames(*texture.GetController(), 1));
        // The destructor stops a running capture too.
    }
}
} // namespace
