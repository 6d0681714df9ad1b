// The screenshot services of the shell: the engine's screenshot capture
// (Runtime/Misc/CaptureScreenshot) reads the frame back from the frame
// buffer the main surface has bound when it presents, and renders again
// through the player's rendering hooks when it supersamples.
//
// The window rectangle, the on-screen cameras and their settings are the
// render manager's (the rectangle the shell last gave it is kept here for
// when no render manager exists); the textures are every live texture, and
// the anisotropy range is the textures' global one. Main thread only.
#pragma once

#include "Runtime/Misc/ScreenshotServices.h"

#include <memory>

class ShellScreenshotServices : public ScreenshotServices
{
public:
    Rectf GetWindowRect() override;
    // False when the bound frame buffer is not complete or the context reads
    // no pixels.
    bool ReadFramePixels(int x, int y, int width, int height, uint8_t* destination) override;
    void GetOnScreenCameras(std::vector<int>& instanceIDs) override;
    // The answer stays valid until the next FindCamera.
    ScreenshotCamera* FindCamera(int instanceID) override;
    void GetTextures(std::vector<int>& instanceIDs) override;
    // The answer stays valid until the next FindTexture.
    ScreenshotTexture* FindTexture(int instanceID) override;
    void GetAnisotropyRange(int& minimum, int& maximum) override;
    void SetAnisotropyRange(int minimum, int maximum) override;
    void RenderCameras() override;
    void RepaintGUI() override;

    void SetWindowRect(const Rectf& rect) { m_WindowRect = rect; }

private:
    Rectf m_WindowRect;
    std::unique_ptr<ScreenshotCamera> m_Camera;
    std::unique_ptr<ScreenshotTexture> m_Texture;
};

// The process's services, installed with SetScreenshotServices by the host.
ShellScreenshotServices& GetShellScreenshotServices();
// The render window rectangle, as the render manager receives it.
void SetShellRenderWindowRect(int x, int y, int width, int height);
