/*
 * Fills tables of GL entry points through a loader and keeps the one table that GL() hands out.
 * The entry lists in the header generate the names, the members and the load calls, so the three
 * agree.
 */
#include "Runtime/GfxDevice/opengles/GLFunctions.h"

#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <string>

namespace
{
const char* const kNames[kGLFunctionCount] = {
#define GLES_NAME(ret, name, params) "gl" #name,
    GLES_ALL_FUNCTIONS(GLES_NAME)
#undef GLES_NAME
};

GLFunctions s_Empty;
// Starting at the empty table means GL() has a table to return before one is installed.
const GLFunctions* s_Current = &s_Empty;

template <class F>
bool Load(GLProcLoader loader, const char* name, F& out)
{
    out = reinterpret_cast<F>(loader(name));
    return out != nullptr;
}
} // namespace

const char* GetGLFunctionName(int index)
{
    return index >= 0 && index < kGLFunctionCount ? kNames[index] : "";
}

bool LoadGLFunctions(GLProcLoader loader, int api, GLFunctions& out)
{
    // Clearing first keeps pointers of an earlier context from surviving in entries this load does
    // not fill.
    out = GLFunctions();
    if (loader == nullptr)
        return false;
    bool complete = true;
// The &= operator does not short-circuit, so loading goes on after a missing entry.
#define GLES_LOAD_REQUIRED(ret, name, params) complete &= Load(loader, "gl" #name, out.name);
#define GLES_LOAD_OPTIONAL(ret, name, params) Load(loader, "gl" #name, out.name);
    GLES_SHARED_FUNCTIONS(GLES_LOAD_REQUIRED)
    if (api == 1)
    {
// Adjacent literals join: BindFramebuffer is requested as "glBindFramebufferOES" but stored in the
// plain member.
#define GLES_LOAD_OES(ret, name, params) complete &= Load(loader, "gl" #name "OES", out.name);
        GLES_FRAMEBUFFER_FUNCTIONS(GLES_LOAD_OES)
#undef GLES_LOAD_OES
        GLES1_FUNCTIONS(GLES_LOAD_REQUIRED)
    }
    else
    {
        GLES_FRAMEBUFFER_FUNCTIONS(GLES_LOAD_REQUIRED)
        GLES2_FUNCTIONS(GLES_LOAD_REQUIRED)
    }
    GLES_EXTENSION_FUNCTIONS(GLES_LOAD_OPTIONAL)
#undef GLES_LOAD_REQUIRED
#undef GLES_LOAD_OPTIONAL
    if (!complete)
        ErrorString("The GL context lacks entry points the graphics device needs");
    return complete;
}

const GLFunctions& GL()
{
    return *s_Current;
}

void SetGLFunctions(const GLFunctions* functions)
{
    s_Current = functions != nullptr ? functions : &s_Empty;
}

void CheckGLErrorAfterDraw(const char* file, int line)
{
    if (s_Current->GetError == nullptr)
        return;
    // Reading the error also clears it, and it may stem from any GL call since the last read, not
    // only the draw.
    const GLenum error = s_Current->GetError();
    if (error == GL_NO_ERROR)
        return;
    char message[64];
    std::snprintf(message, sizeof(message), "OpenGL error 0x%04X after a draw", unsigned(error));
    LogMessage(message, 0, file, line, kLogModeError, 0, 0);
}
