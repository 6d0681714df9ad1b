// The GL calls the shell makes, as one table of function pointers.
//
// The shell never links a GL library directly: the table is filled from the
// context's own loader (eglGetProcAddress or SDL_GL_GetProcAddress), so one
// program runs on an OpenGL ES 2 context and on an OpenGL ES 1.1 context (whose
// framebuffer calls carry the OES suffix). Entries that the context does not
// offer stay null; the multisample and discard entries are absent on Mesa and
// tests fill them with a recording table.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

struct ShellGLFunctions
{
    void (*GenFramebuffers)(GLsizei n, GLuint* names);
    void (*DeleteFramebuffers)(GLsizei n, const GLuint* names);
    void (*BindFramebuffer)(GLenum target, GLuint name);
    void (*GenRenderbuffers)(GLsizei n, GLuint* names);
    void (*DeleteRenderbuffers)(GLsizei n, const GLuint* names);
    void (*BindRenderbuffer)(GLenum target, GLuint name);
    void (*RenderbufferStorage)(GLenum target, GLenum format, GLsizei width, GLsizei height);
    void (*FramebufferRenderbuffer)(GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint name);
    void (*FramebufferTexture2D)(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                                 GLint level);
    GLenum (*CheckFramebufferStatus)(GLenum target);
    void (*GetIntegerv)(GLenum name, GLint* value);
    const GLubyte* (*GetString)(GLenum name);
    void (*Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*ClearColor)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void (*Clear)(GLbitfield mask);
    void (*Finish)();
    void (*Flush)();
    void (*ReadPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
    // Optional entries: null when the context lacks them.
    void (*RenderbufferStorageMultisample)(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                           GLsizei height);                       // APPLE multisample
    void (*ResolveMultisampleFramebuffer)();                                      // APPLE multisample
    void (*DiscardFramebuffer)(GLenum target, GLsizei count, const GLenum* list); // EXT discard
    void (*BlitFramebuffer)(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,
                            GLbitfield mask, GLenum filter); // ES 3 contexts only
};

typedef void* (*ShellProcLoader)(const char* name);

// Fills every entry through loader; api 1 takes the OES names of the
// framebuffer calls. False when a required entry is missing.
bool LoadShellGLFunctions(ShellProcLoader loader, int api, ShellGLFunctions& out);

// The table the shell's GL code calls through. Tests install their own.
void SetShellGLFunctions(const ShellGLFunctions* functions);
const ShellGLFunctions& ShellGL();

// Framebuffer targets of the APPLE multisample extension (the read and draw
// targets have the values of the ES 3 ones).
const GLenum kGLReadFramebuffer = 0x8CA8;
const GLenum kGLDrawFramebuffer = 0x8CA9;
