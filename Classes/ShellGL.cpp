/*
 * Fills a table of GL entry points by name through a caller's loader and keeps the pointer to the
 * table in use. Loading and installing are separate steps: a loaded table takes effect only once
 * it is passed to SetShellGLFunctions.
 */
#include "Classes/ShellGL.h"

#include <string>

namespace
{
// The fallback table, all null, lets ShellGL return a reference even before anything is installed.
// Callers then test the single entry.
ShellGLFunctions gNoFunctions = {};
const ShellGLFunctions* gFunctions = &gNoFunctions;

template <class F>
bool Load(ShellProcLoader loader, const char* name, const char* suffix, F& out)
{
    std::string full = std::string(name) + suffix;
    out = reinterpret_cast<F>(loader(full.c_str()));
    return out != nullptr;
}
} // namespace

bool LoadShellGLFunctions(ShellProcLoader loader, int api, ShellGLFunctions& out)
{
    // Clearing first means a failed load leaves no pointers from an earlier context.
    out = ShellGLFunctions{};
    if (loader == nullptr)
        return false;
    // With api 1, "glBindFramebuffer" is looked up as "glBindFramebufferOES"; with api 2 the name
    // is used as it is.
    const char* fbo = api == 1 ? "OES" : "";
    bool ok = true;
    // The &= does not short-circuit, so the remaining entries are still looked up after one is
    // missing.
    ok &= Load(loader, "glGenFramebuffers", fbo, out.GenFramebuffers);
    ok &= Load(loader, "glDeleteFramebuffers", fbo, out.DeleteFramebuffers);
    ok &= Load(loader, "glBindFramebuffer", fbo, out.BindFramebuffer);
    ok &= Load(loader, "glGenRenderbuffers", fbo, out.GenRenderbuffers);
    ok &= Load(loader, "glDeleteRenderbuffers", fbo, out.DeleteRenderbuffers);
    ok &= Load(loader, "glBindRenderbuffer", fbo, out.BindRenderbuffer);
    ok &= Load(loader, "glRenderbufferStorage", fbo, out.RenderbufferStorage);
    ok &= Load(loader, "glFramebufferRenderbuffer", fbo, out.FramebufferRenderbuffer);
    ok &= Load(loader, "glFramebufferTexture2D", fbo, out.FramebufferTexture2D);
    ok &= Load(loader, "glCheckFramebufferStatus", fbo, out.CheckFramebufferStatus);
    ok &= Load(loader, "glGetIntegerv", "", out.GetIntegerv);
    ok &= Load(loader, "glGetString", "", out.GetString);
    ok &= Load(loader, "glViewport", "", out.Viewport);
    ok &= Load(loader, "glClearColor", "", out.ClearColor);
    ok &= Load(loader, "glClear", "", out.Clear);
    ok &= Load(loader, "glFinish", "", out.Finish);
    ok &= Load(loader, "glFlush", "", out.Flush);
    ok &= Load(loader, "glReadPixels", "", out.ReadPixels);
    // The results of these lookups are ignored: a missing optional entry stays null and does not
    // fail the load.
    Load(loader, "glRenderbufferStorageMultisample", "APPLE", out.RenderbufferStorageMultisample);
    Load(loader, "glResolveMultisampleFramebuffer", "APPLE", out.ResolveMultisampleFramebuffer);
    Load(loader, "glDiscardFramebuffer", "EXT", out.DiscardFramebuffer);
    if (api != 1)
        Load(loader, "glBlitFramebuffer", "", out.BlitFramebuffer);
    return ok;
}

void SetShellGLFunctions(const ShellGLFunctions* functions)
{
    // Only the pointer is kept, so the table must outlive its use here. Null goes back to the
    // empty table.
    gFunctions = functions != nullptr ? functions : &gNoFunctions;
}

const ShellGLFunctions& ShellGL()
{
    return *gFunctions;
}
