// The shell's alerts layer: a shown alert keeps the shell presenting frames
// while the player is paused (so it is drawn over the kept picture), and
// none does once it is answered or when the layer is gone.
#include "Classes/ShellAlerts.h"
#include "PlatformDependent/zEroziVidode/Services/PlatformAlerts.h"
#include "PlatformDependent/zEroziVidode/Views/ViewCanvas.h"

#include <gtest/gtest.h>

namespace
{
TEST(ShellAlerts, AShownAlertNeedsPausedFramesUntilItIsAnswered)
{
    ResetPlatformAlerts();
    InstallShellAlerts();
    EXPECT_FALSE(PlatformViewsNeedPausedFrames(false)) << "no alert";
    ShowPlatformAlert({"Offline", "No network.", {"OK"}}, nullptr);
    EXPECT_TRUE(PlatformViewsNeedPausedFrames(false));
    EXPECT_FALSE(PlatformViewsNeedPausedFrames(true)) << "the running player presents its own frames";
    AnswerPlatformAlert(0);
    EXPECT_FALSE(PlatformViewsNeedPausedFrames(false));

    ShowPlatformAlert({"Offline", "No network.", {"OK"}}, nullptr);
    UninstallShellAlerts();
    EXPECT_FALSE(PlatformViewsNeedPausedFrames(false)) << "the layer is gone";
    ResetPlatformAlerts();
}
} // namespace
