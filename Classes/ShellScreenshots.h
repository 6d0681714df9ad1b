// The screenshot services of the shell: the engine's screenshot capture
// (Runtime/Misc/CaptureScreenshot) reads the frame back from the frame
// buffer the main surface has bound when it presents, and renders again
// through the player's rendering hooks when it supersamples.
//
// The window rectangle is the one the shell gives the render manager
// (CreateGfxDevice, and the screen manager on every resolution change); it
// is kept here until the render manager keeps it. No camera or texture
// exists in this program yet, so a supersampled capture changes no camera
// or texture settings. Main thread only.
#pragma once

#include "Runtime/Misc/ScreenshotServices.h"

class ShellScreenshotServices : public ScreenshotServices
{
public:
    Rectf GetWindowRect() override { return m_WindowRect; }
    // False when the bound frame buffer is not complete or the context reads
    // no pixels.
    bool ReadFramePixels(int x, int y, int width, int height, uint8_t* destination) override;
    void GetOnScreenCameras(std::vector<int>& instanceIDs) override { instanceIDs.clear(); }
    ScreenshotCamera* FindCamera(int) override { return nullptr; }
    void GetTextures(std::vector<int>& instanceIDs) override { instanceIDs.clear(); }
    ScreenshotTexture* FindTexture(int) override { return nullptr; }
    void GetAnisotropyRange(int& minimum, int& maximum) override;
    void SetAnisotropyRange(int minimum, int maximum) override;
    void RenderCameras() override;
    void RepaintGUI() override;

    void SetWindowRect(const Rectf& rect) { m_WindowRect = rect; }

private:
    Rectf m_WindowRect;
    int m_AnisotropyMinimum = 1;
    int m_AnisotropyMaximum = 16;
};

// The process's services, installed with SetScreenshotServices by the host.
ShellScreenshotServices& GetShellScreenshotServices();
// The render window rectangle, as the render manager receives it.
void SetShellRenderWindowRect(int x, int y, int width, int height);
