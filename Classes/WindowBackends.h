// The two window back ends: an SDL2 window with an OpenGL ES context, and
// EGL on Mesa's surfaceless platform (llvmpipe), where a framebuffer with its
// colour renderbuffer stands for the window. Each answers null when its
// platform is not available.
#pragma once

#include "Classes/WindowAndView.h"

#include <memory>

std::unique_ptr<WindowBackend> CreateSdlWindowBackend();
std::unique_ptr<WindowBackend> CreateHeadlessWindowBackend();

// The drawable both back ends use: the colour renderbuffer gets ordinary
// storage of the layer's pixel size; presenting shows it through present
// (null: nothing to show, as headless).
class RenderbufferDrawable : public GLDrawable
{
public:
    typedef bool (*PresentFunction)(void* user, int width, int height);
    RenderbufferDrawable(PresentFunction present, void* user) : m_Present(present), m_User(user) {}
    bool RenderbufferStorage(const GLLayer& layer, bool release) override;
    bool PresentRenderbuffer(const GLLayer& layer) override;

private:
    PresentFunction m_Present;
    void* m_User;
};
