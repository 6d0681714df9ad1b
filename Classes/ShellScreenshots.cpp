#include "Classes/ShellScreenshots.h"

#include "Classes/ShellGL.h"
#include "Runtime/Misc/Player/PlayerHooks.h"

bool ShellScreenshotServices::ReadFramePixels(int x, int y, int width, int height, uint8_t* destination)
{
    const ShellGLFunctions& gl = ShellGL();
    if (gl.ReadPixels == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return false;
    if (gl.CheckFramebufferStatus != nullptr && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    // Rows of width * 4 bytes, packed.
    gl.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    return true;
}

void ShellScreenshotServices::GetAnisotropyRange(int& minimum, int& maximum)
{
    minimum = m_AnisotropyMinimum;
    maximum = m_AnisotropyMaximum;
}

void ShellScreenshotServices::SetAnisotropyRange(int minimum, int maximum)
{
    m_AnisotropyMinimum = minimum;
    m_AnisotropyMaximum = maximum;
}

void ShellScreenshotServices::RenderCameras()
{
    GetPlayerHooks().RenderCameras();
}

void ShellScreenshotServices::RepaintGUI()
{
    GetPlayerHooks().GUIRepaint();
}

ShellScreenshotServices& GetShellScreenshotServices()
{
    static ShellScreenshotServices services;
    return services;
}

void SetShellRenderWindowRect(int x, int y, int width, int height)
{
    GetShellScreenshotServices().SetWindowRect(Rectf(float(x), float(y), float(width), float(height)));
}
