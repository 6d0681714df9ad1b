// GLFunctions: every GL entry point the two GLES devices call, as one table
// of function pointers filled from the current context's own loader
// (eglGetProcAddress headless, SDL_GL_GetProcAddress in a window: the loader
// the window back end hands out). No engine library links libGLESv2 or
// libGLESv1_CM, so one process can hold an ES 1.1 and an ES 2.0 context,
// and the OES framebuffer functions of ES 1.1 resolve.
//
// On an ES 1.1 context the framebuffer entries are filled from their OES
// names. Entries the context lacks stay null: ES 1.1 has no shaders, ES 2.0
// no fixed-function calls. Call LoadGLFunctions again after making another
// context current. Main thread only.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

// X(return type, name without the "gl" prefix, parameter list)
#define GLES_SHARED_FUNCTIONS(X)                                                                              \
    X(void, ActiveTexture, (GLenum texture))                                                                  \
    X(void, BindBuffer, (GLenum target, GLuint buffer))                                                       \
    X(void, BindTexture, (GLenum target, GLuint texture))                                                     \
    X(void, BlendFunc, (GLenum sfactor, GLenum dfactor))                                                      \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                     \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data))               \
    X(void, Clear, (GLbitfield mask))                                                                         \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                         \
    X(void, ClearDepthf, (GLfloat depth))                                                                     \
    X(void, ClearStencil, (GLint s))                                                                          \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a))                                  \
    X(void, CompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei width,           \
                                   GLsizei height, GLint border, GLsizei imageSize, const void* data))        \
    X(void, CompressedTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, \
                                      GLsizei height, GLenum format, GLsizei imageSize, const void* data))    \
    X(void, CopyTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y,             \
                             GLsizei width, GLsizei height, GLint border))                                    \
    X(void, CopyTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,   \
                                GLsizei width, GLsizei height))                                               \
    X(void, CullFace, (GLenum mode))                                                                          \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers))                                                \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures))                                              \
    X(void, DepthFunc, (GLenum func))                                                                         \
    X(void, DepthMask, (GLboolean flag))                                                                      \
    X(void, DepthRangef, (GLfloat n, GLfloat f))                                                              \
    X(void, Disable, (GLenum cap))                                                                            \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))                                            \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices))                     \
    X(void, Enable, (GLenum cap))                                                                             \
    X(void, Finish, ())                                                                                       \
    X(void, Flush, ())                                                                                        \
    X(void, FrontFace, (GLenum mode))                                                                         \
    X(void, GenBuffers, (GLsizei n, GLuint * buffers))                                                        \
    X(void, GenTextures, (GLsizei n, GLuint * textures))                                                      \
    X(void, GetBooleanv, (GLenum pname, GLboolean * data))                                                    \
    X(GLenum, GetError, ())                                                                                   \
    X(void, GetFloatv, (GLenum pname, GLfloat * data))                                                        \
    X(void, GetIntegerv, (GLenum pname, GLint * data))                                                        \
    X(const GLubyte*, GetString, (GLenum name))                                                               \
    X(void, Hint, (GLenum target, GLenum mode))                                                               \
    X(GLboolean, IsEnabled, (GLenum cap))                                                                     \
    X(void, LineWidth, (GLfloat width))                                                                       \
    X(void, PixelStorei, (GLenum pname, GLint param))                                                         \
    X(void, PolygonOffset, (GLfloat factor, GLfloat units))                                                   \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,         \
                         void* pixels))                                                                       \
    X(void, SampleCoverage, (GLfloat value, GLboolean invert))                                                \
    X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height))                                       \
    X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask))                                                \
    X(void, StencilMask, (GLuint mask))                                                                       \
    X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass))                                             \
    X(void, TexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,      \
                         GLint border, GLenum format, GLenum type, const void* pixels))                       \
    X(void, TexParameterf, (GLenum target, GLenum pname, GLfloat param))                                      \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param))                                        \
    X(void, TexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,          \
                            GLsizei height, GLenum format, GLenum type, const void* pixels))                  \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height))

// Framebuffer objects: core in ES 2.0, the OES extension in ES 1.1.
#define GLES_FRAMEBUFFER_FUNCTIONS(X)                                                                         \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer))                                             \
    X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer))                                           \
    X(GLenum, CheckFramebufferStatus, (GLenum target))                                                        \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers))                                      \
    X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers))                                    \
    X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget,            \
                                      GLuint renderbuffer))                                                   \
    X(void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture,        \
                                   GLint level))                                                              \
    X(void, GenFramebuffers, (GLsizei n, GLuint * framebuffers))                                              \
    X(void, GenRenderbuffers, (GLsizei n, GLuint * renderbuffers))                                            \
    X(void, GenerateMipmap, (GLenum target))                                                                  \
    X(void, GetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname,             \
                                                  GLint * params))                                            \
    X(void, GetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint * params))                        \
    X(void, RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height))

// ES 2.0 only: programs, attributes, uniforms, separate blending and stencil.
#define GLES2_FUNCTIONS(X)                                                                                    \
    X(void, AttachShader, (GLuint program, GLuint shader))                                                    \
    X(void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name))                           \
    X(void, BlendEquation, (GLenum mode))                                                                     \
    X(void, BlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha))                                        \
    X(void, BlendFuncSeparate, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha,                    \
                                GLenum dfactorAlpha))                                                         \
    X(void, CompileShader, (GLuint shader))                                                                   \
    X(GLuint, CreateProgram, ())                                                                              \
    X(GLuint, CreateShader, (GLenum type))                                                                    \
    X(void, DeleteProgram, (GLuint program))                                                                  \
    X(void, DeleteShader, (GLuint shader))                                                                    \
    X(void, DetachShader, (GLuint program, GLuint shader))                                                    \
    X(void, DisableVertexAttribArray, (GLuint index))                                                         \
    X(void, EnableVertexAttribArray, (GLuint index))                                                          \
    X(void, GetActiveAttrib, (GLuint program, GLuint index, GLsizei bufSize, GLsizei * length, GLint * size,   \
                              GLenum * type, GLchar * name))                                                  \
    X(void, GetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei * length, GLint * size,  \
                               GLenum * type, GLchar * name))                                                 \
    X(GLint, GetAttribLocation, (GLuint program, const GLchar* name))                                         \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog))         \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint * params))                                     \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog))           \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint * params))                                       \
    X(void, GetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * source))            \
    X(void, GetUniformfv, (GLuint program, GLint location, GLfloat * params))                                \
    X(void, GetUniformiv, (GLuint program, GLint location, GLint * params))                                  \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name))                                        \
    X(void, LinkProgram, (GLuint program))                                                                    \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length))    \
    X(void, StencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask))                          \
    X(void, StencilMaskSeparate, (GLenum face, GLuint mask))                                                  \
    X(void, StencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass))                     \
    X(void, Uniform1f, (GLint location, GLfloat v0))                                                          \
    X(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* value))                                \
    X(void, Uniform1i, (GLint location, GLint v0))                                                            \
    X(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* value))                                \
    X(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* value))                                \
    X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* value))                                \
    X(void, UniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))     \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))     \
    X(void, UseProgram, (GLuint program))                                                                     \
    X(void, VertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, \
                                  const void* pointer))

// ES 1.1 only: the fixed-function pipeline.
#define GLES1_FUNCTIONS(X)                                                                                    \
    X(void, AlphaFunc, (GLenum func, GLfloat ref))                                                            \
    X(void, ClientActiveTexture, (GLenum texture))                                                            \
    X(void, Color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                            \
    X(void, ColorPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer))                     \
    X(void, DisableClientState, (GLenum array))                                                               \
    X(void, EnableClientState, (GLenum array))                                                                \
    X(void, Fogf, (GLenum pname, GLfloat param))                                                              \
    X(void, Fogfv, (GLenum pname, const GLfloat* params))                                                     \
    X(void, Fogx, (GLenum pname, GLfixed param))                                                              \
    X(void, GetLightfv, (GLenum light, GLenum pname, GLfloat * params))                                       \
    X(void, GetTexEnviv, (GLenum target, GLenum pname, GLint * params))                                       \
    X(void, LightModelf, (GLenum pname, GLfloat param))                                                       \
    X(void, LightModelfv, (GLenum pname, const GLfloat* params))                                              \
    X(void, Lightf, (GLenum light, GLenum pname, GLfloat param))                                              \
    X(void, Lightfv, (GLenum light, GLenum pname, const GLfloat* params))                                     \
    X(void, LoadIdentity, ())                                                                                 \
    X(void, LoadMatrixf, (const GLfloat* m))                                                                  \
    X(void, Materialf, (GLenum face, GLenum pname, GLfloat param))                                            \
    X(void, Materialfv, (GLenum face, GLenum pname, const GLfloat* params))                                   \
    X(void, MatrixMode, (GLenum mode))                                                                        \
    X(void, MultMatrixf, (const GLfloat* m))                                                                  \
    X(void, Normal3f, (GLfloat nx, GLfloat ny, GLfloat nz))                                                   \
    X(void, NormalPointer, (GLenum type, GLsizei stride, const void* pointer))                                \
    X(void, PopMatrix, ())                                                                                    \
    X(void, PushMatrix, ())                                                                                   \
    X(void, ShadeModel, (GLenum mode))                                                                        \
    X(void, TexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer))                  \
    X(void, TexEnvf, (GLenum target, GLenum pname, GLfloat param))                                            \
    X(void, TexEnvfv, (GLenum target, GLenum pname, const GLfloat* params))                                   \
    X(void, TexEnvi, (GLenum target, GLenum pname, GLint param))                                              \
    X(void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer))

// Extensions either device uses when present (null otherwise).
#define GLES_EXTENSION_FUNCTIONS(X)                                                                           \
    X(void, BindVertexArrayOES, (GLuint array))                                                               \
    X(void, DeleteVertexArraysOES, (GLsizei n, const GLuint* arrays))                                         \
    X(void, GenVertexArraysOES, (GLsizei n, GLuint * arrays))                                                 \
    X(void*, MapBufferOES, (GLenum target, GLenum access))                                                    \
    X(GLboolean, UnmapBufferOES, (GLenum target))                                                             \
    X(void, DiscardFramebufferEXT, (GLenum target, GLsizei numAttachments, const GLenum* attachments))

// Joins the five groups in the one order that the struct members, the kGL_ indices and the name
// table share. A call belongs in exactly one group, since a second listing would declare the same
// member and enumerator twice. To add a call, extend the group that matches its availability: the
// group also decides whether LoadGLFunctions treats it as required, API-specific or optional. A
// new group has to be added here and to LoadGLFunctions; listed only here, its entries would exist
// but stay null after loading. The parentheses around each parameter list keep its commas from
// splitting the macro argument.
#define GLES_ALL_FUNCTIONS(X)                                                                                 \
    GLES_SHARED_FUNCTIONS(X) GLES_FRAMEBUFFER_FUNCTIONS(X) GLES2_FUNCTIONS(X) GLES1_FUNCTIONS(X)               \
        GLES_EXTENSION_FUNCTIONS(X)

// One table describes one context. It owns nothing: copying it copies addresses, and destroying it
// releases no GL object. The members of both API versions are present whatever the context, so
// code shared by the devices, such as GLESViewShadow, can call through GL() without knowing the
// version. The price is that a member's existence says nothing about its being callable: calling a
// null entry is undefined behaviour. Test an extension entry before use, and call a
// version-specific entry only on a context of that version. The entries every version has can be
// relied on once LoadGLFunctions has returned true for the table.
struct GLFunctions
{
// Turns a list entry into a typed function pointer member. X(void, Clear, (GLbitfield mask))
// becomes void(*Clear)(GLbitfield mask) = nullptr; and the parentheses of the list entry serve as
// those of the function type. An empty list works the same way: Finish becomes void(*Finish)() =
// nullptr. The semicolon has to be part of the macro, because the lists put no separator between
// their entries. Since the parameter types are kept, the compiler checks the arguments of a call
// such as GL().Clear(mask) just as for a declared function. The members drop the "gl" prefix; the
// loader and the name table put it back.
#define GLES_DECLARE_ENTRY(ret, name, params) ret(*name) params = nullptr;
    // The default initialisers make a newly constructed table entirely null. The empty table
    // behind GL() depends on this, and so does LoadGLFunctions when it assigns GLFunctions() to
    // its output before loading. The framebuffer calls have a single member for both API versions:
    // GenFramebuffers receives the address of glGenFramebuffersOES for api 1 and of
    // glGenFramebuffers otherwise, so callers write the same call in both cases. For the groups of
    // the other version the loader is not asked at all, which is why CreateShader stays null after
    // an api 1 load and LoadIdentity after an api 2 load.
    GLES_ALL_FUNCTIONS(GLES_DECLARE_ENTRY)
#undef GLES_DECLARE_ENTRY
};

// One index per entry, in table order.
enum GLFunctionIndex
{
// Pastes the entry name onto kGL_ and ignores the return type and parameters. The numbering starts
// at 0 with kGL_ActiveTexture and follows the lists, so kGL_Clear, the seventh entry, is 6, and
// GetGLFunctionName(6) returns "glClear". That match holds because the name table expands the same
// combined list in the same order; a name table written by hand could drift from the indices
// without any compile error. The comma inside the macro separates the enumerators and also lets
// kGLFunctionCount follow the last one directly.
#define GLES_DECLARE_INDEX(ret, name, params) kGL_##name,
    // The count comes after the expansion and therefore equals the number of entries without being
    // maintained by hand; the last entry, kGL_DiscardFramebufferEXT, is kGLFunctionCount - 1. It
    // gives the name table its size and GetGLFunctionName its upper bound, so an index equal to
    // the count, or a negative one, yields an empty string instead of a read outside the array.
    // Inserting a call in the middle of a list shifts the values of the later indices. Use the
    // enumerators by name and do not store their numbers where another build would read them.
    GLES_ALL_FUNCTIONS(GLES_DECLARE_INDEX)
#undef GLES_DECLARE_INDEX
        kGLFunctionCount
};

// The entry's name with the "gl" prefix, e.g. "glClear".
const char* GetGLFunctionName(int index);

// Receives the complete name, prefix and any OES suffix included, for example "glClear", or
// "glBindFramebufferOES" for api 1. A null result is what LoadGLFunctions takes as missing. A
// non-null result is weaker evidence: eglGetProcAddress may return an address for a function the
// current context does not support, so whether an extension can be used should also be decided
// from the extension string, through HasGLExtension. This is a plain function pointer and carries
// no state, so a lambda can be passed only if it captures nothing. The context the table is meant
// for has to be current while the loader is being called.
typedef void* (*GLProcLoader)(const char* name);

// Fills out through loader for a context of api (1: ES 1.1, 2: ES 2.0);
// api 1 takes the OES names of the framebuffer calls. False when an entry
// every context of that API has is missing (out is filled as far as found).
bool LoadGLFunctions(GLProcLoader loader, int api, GLFunctions& out);

// The table the devices call through (an empty table before one is set).
// Tests install their own counting table.
const GLFunctions& GL();
// Keeps the pointer, not a copy, so the table must outlive its use; pass null, which brings the
// empty table back, before destroying it. Nothing ties the table to the current GL context. After
// a switch, make the context current, load its table, install it here and call ForgetGLExtensions,
// because the kept extension string describes the previous context. References obtained from GL()
// earlier go on denoting the old table. Reloading the installed table in place also works, but
// LoadGLFunctions clears it first, so no GL call may be made through it until loading has
// finished.
void SetGLFunctions(const GLFunctions* functions);

// Debug builds: logs any GL error after a draw with the caller's position.
void CheckGLErrorAfterDraw(const char* file, int line);
#ifndef NDEBUG
// This has to be a macro, because __FILE__ and __LINE__ then expand where it is used and the log
// names the draw call; inside a function they would name the function's own position. Put it
// directly after the draw: GL keeps an error until it is read, so calls made in between could add
// an error of their own that would be reported as the draw's. Reading also resets the error, so in
// debug builds a later GetError no longer sees what was logged here. With no GetError entry in the
// installed table, the check does nothing.
#define GLES_CHECK_AFTER_DRAW() CheckGLErrorAfterDraw(__FILE__, __LINE__)
#else
// Expands to an expression without effect rather than to nothing, so that the use with its
// semicolon remains an ordinary statement, also as the only body of an if with an else after it.
// With NDEBUG defined no GetError call is made after draws, which saves a query that can force the
// driver to synchronise. A GL error then stays pending until other code reads it, so code that
// checks errors for its own calls should first read away what earlier draws may have left.
// CheckGLErrorAfterDraw itself is still compiled and can be called directly.
#define GLES_CHECK_AFTER_DRAW() ((void)0)
#endif
