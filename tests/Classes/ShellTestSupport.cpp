/*
 * Stands in for OpenGL ES with functions that draw nothing and write most calls as text into one
 * shared log. The mocks also hand out object names and remember the current bindings, which the
 * binding queries and the accessors read back. TestDrawable sends its storage requests through the
 * installed function table, so they land in the same log. ShellTest resets this state and installs
 * the table and the other doubles before each test, then detaches them afterwards.
 */
#include "tests/Classes/ShellTestSupport.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/BaseObject.h"

#include <map>

namespace shelltest
{
namespace
{
std::vector<std::string> gCalls;
// Names start at 1 because 0 means "no object" in OpenGL.
GLuint gNextName = 1;
GLuint gRenderbuffer = 0;
GLuint gFramebuffer = 0;

// Joins the values with commas: {4, 8} gives "4,8", and an empty list gives an empty string, so
// Record then writes "Finish()".
std::string Args(std::initializer_list<long> values)
{
    std::string text;
    for (long v : values)
        text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

void Record(const char* name, std::initializer_list<long> values)
{
    gCalls.push_back(std::string(name) + "(" + Args(values) + ")");
}

// Framebuffers and renderbuffers draw from the same counter, so no name is shared between the two
// kinds until ResetMockGL.
void GenNames(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = gNextName++;
}

// Only the first name is logged, whatever n is, so n must be at least 1.
void MockGenFramebuffers(GLsizei n, GLuint* names)
{
    GenNames(n, names);
    Record("GenFramebuffers", {long(names[0])});
}
void MockDeleteFramebuffers(GLsizei n, const GLuint* names)
{
    Record("DeleteFramebuffers", {long(names[0])});
}
// Only GL_FRAMEBUFFER moves the tracked binding. Binds to other targets are logged but leave it
// alone.
void MockBindFramebuffer(GLenum target, GLuint name)
{
    if (target == GL_FRAMEBUFFER)
        gFramebuffer = name;
    Record("BindFramebuffer", {long(target), long(name)});
}
void MockGenRenderbuffers(GLsizei n, GLuint* names)
{
    GenNames(n, names);
    Record("GenRenderbuffers", {long(names[0])});
}
void MockDeleteRenderbuffers(GLsizei n, const GLuint* names)
{
    Record("DeleteRenderbuffers", {long(names[0])});
}
void MockBindRenderbuffer(GLenum target, GLuint name)
{
    gRenderbuffer = name;
    Record("BindRenderbuffer", {long(name)});
}
void MockRenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height)
{
    Record("RenderbufferStorage", {long(format), long(width), long(height)});
}
void MockFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget, GLuint name)
{
    Record("FramebufferRenderbuffer", {long(target), long(attachment), long(name)});
}
void MockFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level)
{
    Record("FramebufferTexture2D", {long(target), long(attachment), long(texture)});
}
// Reports every framebuffer as complete and leaves no entry in the log.
GLenum MockCheckFramebufferStatus(GLenum target)
{
    return GL_FRAMEBUFFER_COMPLETE;
}
// Answers the two binding queries from the tracked state and any other query with 0.
void MockGetIntegerv(GLenum name, GLint* value)
{
    *value = name == GL_RENDERBUFFER_BINDING ? GLint(gRenderbuffer) : name == GL_FRAMEBUFFER_BINDING ? GLint(gFramebuffer) : 0;
    Record("GetIntegerv", {long(name)});
}
const GLubyte* MockGetString(GLenum name)
{
    return reinterpret_cast<const GLubyte*>("");
}
void MockViewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    Record("Viewport", {x, y, w, h});
}
void MockClearColor(GLfloat, GLfloat, GLfloat, GLfloat)
{
    Record("ClearColor", {});
}
void MockClear(GLbitfield mask)
{
    Record("Clear", {long(mask)});
}
void MockFinish()
{
    Record("Finish", {});
}
void MockFlush()
{
    Record("Flush", {});
}
// The caller's buffer is left untouched, so its contents after the call are whatever the caller
// put there.
void MockReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)
{
    Record("ReadPixels", {});
}
void MockRenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei width, GLsizei height)
{
    Record("RenderbufferStorageMultisample", {long(samples), long(format), long(width), long(height)});
}
void MockResolve()
{
    Record("ResolveMultisampleFramebuffer", {});
}
// The attachment list varies in length, so the entry is built here rather than by Record: the
// target comes first, then each attachment in order.
void MockDiscard(GLenum target, GLsizei count, const GLenum* list)
{
    std::string text = "DiscardFramebuffer(" + std::to_string(target);
    for (GLsizei i = 0; i < count; ++i)
        text += "," + std::to_string(list[i]);
    gCalls.push_back(text + ")");
}

// The braces set every entry to null, so without withOptional the last three stay null, as on a
// device lacking those extensions.
ShellGLFunctions Build(bool withOptional)
{
    ShellGLFunctions f{};
    f.GenFramebuffers = MockGenFramebuffers;
    f.DeleteFramebuffers = MockDeleteFramebuffers;
    f.BindFramebuffer = MockBindFramebuffer;
    f.GenRenderbuffers = MockGenRenderbuffers;
    f.DeleteRenderbuffers = MockDeleteRenderbuffers;
    f.BindRenderbuffer = MockBindRenderbuffer;
    f.RenderbufferStorage = MockRenderbufferStorage;
    f.FramebufferRenderbuffer = MockFramebufferRenderbuffer;
    f.FramebufferTexture2D = MockFramebufferTexture2D;
    f.CheckFramebufferStatus = MockCheckFramebufferStatus;
    f.GetIntegerv = MockGetIntegerv;
    f.GetString = MockGetString;
    f.Viewport = MockViewport;
    f.ClearColor = MockClearColor;
    f.Clear = MockClear;
    f.Finish = MockFinish;
    f.Flush = MockFlush;
    f.ReadPixels = MockReadPixels;
    if (withOptional)
    {
        f.RenderbufferStorageMultisample = MockRenderbufferStorageMultisample;
        f.ResolveMultisampleFramebuffer = MockResolve;
        f.DiscardFramebuffer = MockDiscard;
    }
    return f;
}

const ShellGLFunctions kPlain = Build(false);
const ShellGLFunctions kFull = Build(true);
int gContextTag = 0;
} // namespace

// Returns the live log, not a copy, so later calls show up in it and a test can clear it midway.
std::vector<std::string>& GLCalls()
{
    return gCalls;
}

GLuint BoundRenderbuffer()
{
    return gRenderbuffer;
}

GLuint BoundFramebuffer()
{
    return gFramebuffer;
}

const ShellGLFunctions& MockGL(bool withOptional)
{
    return withOptional ? kFull : kPlain;
}

void ResetMockGL()
{
    gCalls.clear();
    gNextName = 1;
    gRenderbuffer = 0;
    gFramebuffer = 0;
}

// Matches the start of each entry, so "Clear" also counts "ClearColor()", while "Clear(" counts
// only the clears.
size_t CountCalls(const std::string& prefix)
{
    size_t n = 0;
    for (const std::string& call : gCalls)
        n += call.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return n;
}

// A release succeeds at once and is not counted. A refused request is counted and its format
// remembered, but it makes no GL call.
bool TestDrawable::RenderbufferStorage(const GLLayer& layer, bool release)
{
    if (release)
        return true;
    ++storageCalls;
    lastRGBA8 = layer.rgba8;
    if (refuseStorage)
        return false;
    // The storage is sized in pixels: a layer 320 wide with a scale of 2 asks for 640. Any
    // fraction is cut off.
    ShellGL().RenderbufferStorage(GL_RENDERBUFFER, layer.rgba8 ? GL_RGBA8_OES : GL_RGB565,
                                  GLsizei(layer.boundsWidth * layer.contentsScale),
                                  GLsizei(layer.boundsHeight * layer.contentsScale));
    return true;
}

bool TestDrawable::PresentRenderbuffer(const GLLayer& layer)
{
    ++presents;
    return !refusePresent;
}

// Each api gives its own non-null address, so tests can tell the contexts apart. A refused api
// gives null.
void* TestBackend::CreateContext(int api)
{
    if ((api == 2 && refuseAPI2) || (api == 1 && refuseAPI1))
        return nullptr;
    return &gContextTag + api;
}

void ShellTest::SetUp()
{
    ResetShellState();
    ResetMainSurfaceState();
    ResetPlayerEntryPointState();
    ResetWindowAndViewState();
    ResetAppControllerState();
    ResetMockGL();
    SetShellGLFunctions(&MockGL(true));
    SetPlatformClock(&clock);
    SetPlayerHost(&host);
    SetWindowBackend(&backend);
    Object::CleanupAllClasses();
    SetRegisterAllClassesFunction(RegisterAllClasses);
}

// The host, backend and clock are members of the fixture and die with it, so the global pointers
// to them are cleared here.
void ShellTest::TearDown()
{
    SetPlayerHost(nullptr);
    SetWindowBackend(nullptr);
    SetShellGLFunctions(nullptr);
    SetPlatformClock(nullptr);
    ResetWindowAndViewState();
    ResetPlayerEntryPointState();
    Object::CleanupAllClasses();
}
} // namespace shelltest
