/*
 * Gives the renderbuffer storage sized in pixels from the layer's bounds and scale, and presents
 * it through the m_Present callback, or with a plain GL flush when none is set.
 */
#include "Classes/WindowBackends.h"

#include <cmath>

namespace
{
void PixelSize(const GLLayer& layer, int& width, int& height)
{
    // Rounds to the nearest pixel: 100.4 at scale 1.5 is 150.6 and gives 151.
    width = int(std::lround(layer.boundsWidth * layer.contentsScale));
    height = int(std::lround(layer.boundsHeight * layer.contentsScale));
}
} // namespace

bool RenderbufferDrawable::RenderbufferStorage(const GLLayer& layer, bool release)
{
    // A release needs no GL call and succeeds.
    if (release)
        return true;
    int width, height;
    PixelSize(layer, width, height);
    if (width <= 0 || height <= 0 || ShellGL().RenderbufferStorage == nullptr)
        return false;
    ShellGL().RenderbufferStorage(GL_RENDERBUFFER, layer.rgba8 ? GL_RGBA8_OES : GL_RGB565, width, height);
    return true;
}

bool RenderbufferDrawable::PresentRenderbuffer(const GLLayer& layer)
{
    int width, height;
    PixelSize(layer, width, height);
    if (m_Present == nullptr)
    {
        if (ShellGL().Flush != nullptr)
            ShellGL().Flush();
        return true;
    }
    return m_Present(m_User, width, height);
}
