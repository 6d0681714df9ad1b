#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

namespace
{
TitleFrameCaptureHook g_hook = nullptr;
void* g_hookUser = nullptr;
}

void SetTitleFrameCaptureHook(TitleFrameCaptureHook hook, void* user)
{
    g_hook = hook;
    g_hookUser = hook != nullptr ? user : nullptr;
}

void UploadTitleFrame(uint32_t texture, int width, int height, UploadFormat format, const uint8_t* pixels)
{
    if (width < 1 || height < 1 || pixels == nullptr)
        return;
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
    {
        const GLenum glFormat = format == UploadFormat::RGBA ? GL_RGBA : GL_RGB;
        // The graphics device keeps its own record of the bound texture and
        // the unpack alignment, so both are put back as they were.
        GLint boundTexture = 0, alignment = 4;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // Rows of an RGB picture are not 4-byte aligned in general.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, glFormat, GL_UNSIGNED_BYTE, pixels);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    if (g_hook != nullptr)
        g_hook(g_hookUser, texture, width, height, format, pixels);
}
