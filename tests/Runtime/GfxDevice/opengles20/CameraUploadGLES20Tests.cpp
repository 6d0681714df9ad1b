// The camera texture's frames (code 37, BGRA) through the player's poll onto
// the ES 2.0 device: Mesa's ES 2 lacks the BGRA extension, so every frame is
// converted to RGBA on upload.
#include "tests/support/gfx/GLES20TestSupport.h"

#include "PlatformDependent/zEroziVidode/Services/VideoTexture.h"
#include "Runtime/Graphics/BaseVideoTexture.h"

#include <chrono>
#include <thread>

namespace
{
// Polls at most 400 times, 5 ms apart, so a camera that delivers nothing fails after about two
// seconds instead of hanging the test. The argument is a running total, so a caller wanting one
// more frame passes the present count plus one.
bool WaitFor(MyAVController& controller, int arrived)
{
    for (int i = 0; i < 400; ++i)
    {
        if (controller.GetFramesArrived() >= arrived)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
} // namespace

TEST_F(GLES20DeviceTest, CameraFramesReadBackConvertedFromBGRA)
{
    ResetCameraStandIn();
    {
        WebCamTexture texture(kMemTexture, kCreateObjectFromLoadingThread);
        texture.SetRequestedWidth(600);
        texture.SetRequestedFPS(120);
        texture.StartPlayback();
        MyAVController& controller = *texture.GetController();
        ASSERT_TRUE(WaitFor(controller, 1));
        // The first poll has to come before the wait for a copied frame. The second poll follows a
        // further arrival, so that it has a newer frame to work with.
        PollVideoTextures();
        for (int i = 0; i < 400 && controller.GetFramesCopied() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GT(controller.GetFramesCopied(), 0);
        ASSERT_TRUE(WaitFor(controller, controller.GetFramesArrived() + 1));
        PollVideoTextures();
        StopAllVideoTextures();

        unsigned name = unsigned(texture.GetTextureID());
        bool complete = false;
        std::vector<int> origin = TexturePixel(name, 0, 0, 0, &complete);
        ASSERT_TRUE(complete);
        // Which frame ends up in the texture depends on timing, so the blue value is read from the
        // first pixel and the others must match it.
        const int shade = origin[2];
        for (int y : {0, 1, 479})
            for (int x : {0, 7, 639})
            {
                // Green follows the pixel's index modulo 251. At (7, 1) the index is 647 and green
                // is 145; a row is 640 pixels, no multiple of 251, so a wrong row offset changes
                // the value.
                const int index = y * 640 + x;
                std::vector<int> pixel = TexturePixel(name, 0, x, y);
                EXPECT_EQ(pixel, (std::vector<int>{0x80, index % 251, shade, 255})) << x << ", " << y;
            }
    }
    ResetCameraStandIn();
}
