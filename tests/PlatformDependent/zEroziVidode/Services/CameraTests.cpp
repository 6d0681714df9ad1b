#include "PlatformDependent/zEroziVidode/Services/VideoTexture.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::mutex s_LogLock;
std::vector<std::string> s_Log;

void RecordLog(const char* message, const char*, int)
{
    std::lock_guard<std::mutex> lock(s_LogLock);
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
        SetLogCallback(nullptr, true);
        ResetCameraStandIn();
    }
    static std::vector<std::string> Logged()
    {
        std::lock_guard<std::mutex> lock(s_LogLock);
        return s_Log;
    }
    // Waits until the controller has seen more frames than before.
    static bool WaitForFrames(MyAVController& controller, int count)
    {
        for (int i = 0; i < 400; ++i)
        {
            if (controller.GetFramesArrived() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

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
    EXPECT_EQ(FindCameraDeviceIndex(""), 0);
    EXPECT_EQ(FindCameraDeviceIndex("Z"), -1);
    ASSERT_FALSE(Logged().empty());
    EXPECT_EQ(Logged().back(), "Cannot find webcam device Z.");
    SetCaptureFrameworkAvailable(false);
    EXPECT_TRUE(EnumerateCameraDevices().empty());
    EXPECT_EQ(Logged().back(),
              "Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
}

TEST_F(CameraTest, NoCamerasPlaysWithoutFrames)
{
    SetStandInCameras({});
    WebCamTexture texture;
    texture.Play();
    EXPECT_TRUE(texture.IsPlaying());
    EXPECT_FALSE(texture.IsCaptureCreated());
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0], "No available webcams are found. Either there is no webcam connected, or they are all "
                           "in use by other applications.");
    texture.UpdateFrame();
    EXPECT_EQ(texture.GetUploadCount(), 0);
    EXPECT_EQ(texture.GetClassID(), 158);
    EXPECT_EQ(texture.GetVideoFramePixelFormat(), 37);
}

TEST_F(CameraTest, FirstFrameAnnouncesSizeThenFramesAreCopied)
{
    WebCamTexture texture;
    texture.SetRequestedWidth(600);
    texture.SetRequestedFPS(120);
    texture.Play();
    ASSERT_TRUE(texture.IsCaptureCreated());
    MyAVController& controller = *texture.GetController();
    ASSERT_TRUE(WaitForFrames(controller, 1));
    texture.UpdateFrame();
    EXPECT_EQ(texture.GetVideoWidth(), 640);
    EXPECT_EQ(texture.GetVideoHeight(), 480);
    EXPECT_EQ(texture.GetImageRowBytes(), 641 * 4) << "one spare pixel per row in a wider texture";
    EXPECT_EQ(texture.GetUploadCount(), 1);
    // The capture thread keeps delivering while the test runs, so later frames
    // may already be copied; the first one never is. Copied is read before
    // arrived, so the comparison holds however the two threads interleave.
    const int copied = controller.GetFramesCopied();
    EXPECT_LT(copied, controller.GetFramesArrived()) << "the first frame only announces the size";
    texture.UpdateFrame();
    EXPECT_LE(texture.GetUploadCount(), 2);

    const int seen = controller.GetFramesArrived();
    ASSERT_TRUE(WaitForFrames(controller, seen + 3));
    const int uploads = texture.GetUploadCount();
    texture.UpdateFrame();
    texture.UpdateFrame();
    EXPECT_LE(texture.GetUploadCount(), uploads + 2);
    EXPECT_GE(texture.GetUploadCount(), uploads + 1);
    EXPECT_GT(controller.GetFramesCopied(), 0);
    // A copied frame is opaque BGRA with the generated red channel.
    EXPECT_EQ(texture.GetImageBufferData()[3], 0xFF);
    EXPECT_EQ(texture.GetImageBufferData()[2], 0x80);

    // Pause keeps the session; play restarts it.
    StandInCaptureSession* session = controller.captureSession();
    texture.Pause();
    EXPECT_FALSE(session->isRunning());
    texture.Play();
    EXPECT_EQ(texture.GetController()->captureSession(), session);
    EXPECT_TRUE(session->isRunning());
}

// Stopping while the camera thread is busy copying: under the address
// sanitizer a copy into released memory is reported here.
TEST_F(CameraTest, StopWhileFramesArrive)
{
    for (int round = 0; round < 5; ++round)
    {
        WebCamTexture texture;
        texture.SetRequestedWidth(1280);
        texture.SetRequestedFPS(1000);
        texture.Play();
        MyAVController& controller = *texture.GetController();
        ASSERT_TRUE(WaitForFrames(controller, 1));
        texture.UpdateFrame();
        ASSERT_TRUE(WaitForFrames(controller, 3));
        texture.Stop();
        EXPECT_FALSE(texture.IsCaptureCreated());
        EXPECT_FALSE(texture.IsPlaying());
        EXPECT_EQ(texture.GetImageBuffer(), nullptr);
        texture.Play(); // a new controller and session
        ASSERT_TRUE(texture.IsCaptureCreated());
        ASSERT_TRUE(WaitForFrames(*texture.GetController(), 1));
        // The destructor stops a running capture too.
    }
}
} // namespace
