/*
 * Holds the render surface steps that do not depend on the device: format mapping, storage, depth
 * attachment, destruction and the record of active targets. A back end calls BeginChange, switches
 * its framebuffer, then calls FinishChange, which rebuilds the mip-maps of the colour target being
 * left. The format codes 4, 5 and 6 are written out in the triple table, the format query and the
 * probe, so those three must change together. Several helpers leave the object they work on bound,
 * and later calls depend on that.
 */
#include "Runtime/GfxDevice/opengles/RenderTextureGLESShared.h"

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"

// The ES 1.1 device calls these through the OES framebuffer extension.
static_assert(GL_RENDERBUFFER_OES == GL_RENDERBUFFER && GL_FRAMEBUFFER_OES == GL_FRAMEBUFFER &&
                  GL_RENDERBUFFER_BINDING_OES == GL_RENDERBUFFER_BINDING &&
                  GL_FRAMEBUFFER_BINDING_OES == GL_FRAMEBUFFER_BINDING &&
                  GL_RENDERBUFFER_INTERNAL_FORMAT_OES == GL_RENDERBUFFER_INTERNAL_FORMAT &&
                  GL_COLOR_ATTACHMENT0_OES == GL_COLOR_ATTACHMENT0 &&
                  GL_DEPTH_ATTACHMENT_OES == GL_DEPTH_ATTACHMENT && GL_RGBA4_OES == GL_RGBA4 &&
                  GL_RGB5_A1_OES == GL_RGB5_A1 && GL_RGB565_OES == GL_RGB565 &&
                  GL_DEPTH_COMPONENT16_OES == GL_DEPTH_COMPONENT16 &&
                  GL_FRAMEBUFFER_COMPLETE_OES == GL_FRAMEBUFFER_COMPLETE,
              "OES framebuffer names");

// ES wants the internal format to equal the pixel format, so the type alone sets the size: code 4
// is RGB in 5-6-5 bits, two bytes a pixel. Codes without a colour layout give zeros.
RenderColorTriple RenderColorFormatTriple(int format)
{
    switch (format)
    {
    case 0:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
    case 4:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case 5:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case 6:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    default:
        return {0, 0, 0};
    }
}

// Applies to the texture bound on the active unit. GL's default minifying filter needs mip-maps,
// so a texture with only level 0 would be incomplete without the nearest filter.
void SetNearestClampGLES(unsigned target)
{
    GL().TexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    GL().TexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GL().TexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    GL().TexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Tries three sources in turn: the active surface, the bound renderbuffer's storage, then the
// channel bits of the framebuffer. Layouts that match no 16-bit code are reported as 0.
int RenderTargetFormatGLES(const TargetSurface* activeColor)
{
    if (activeColor != nullptr)
        return activeColor->format;
    GLint renderbuffer = 0;
    GL().GetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    if (renderbuffer != 0)
    {
        GLint internal = 0;
        GL().GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &internal);
        switch (internal)
        {
        case GL_RGBA4:
            return 5;
        case GL_RGB5_A1:
            return 6;
        case GL_RGB565:
            return 4;
        default:
            return 0;
        }
    }
    GLint r = 0, g = 0, b = 0, a = 0;
    GL().GetIntegerv(GL_RED_BITS, &r);
    GL().GetIntegerv(GL_GREEN_BITS, &g);
    GL().GetIntegerv(GL_BLUE_BITS, &b);
    GL().GetIntegerv(GL_ALPHA_BITS, &a);
    if (r == 4 && g == 4 && b == 4 && a == 4)
        return 5;
    if (r == 5 && g == 5 && b == 5 && a == 1)
        return 6;
    // For example, bits 5, 6, 5 and 0 give code 4, while 8 bits in each channel match none of the
    // tests.
    if (r == 5 && g == 6 && b == 5 && a == 0)
        return 4;
    return 0;
}

void ProbeRenderTextureFormatsShared(bool out[3])
{
    static const RenderColorTriple kProbed[3] = {{GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
                                           {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
                                           {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}};
    // The probe calls GL directly, past the device's caches, so these three bindings must be put
    // back for the caches to stay true. The active unit never changes here, so the texture returns
    // to the unit it came from.
    GLint savedFramebuffer = 0, savedRenderbuffer = 0, savedTexture = 0;
    GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    GL().GetIntegerv(GL_RENDERBUFFER_BINDING, &savedRenderbuffer);
    GL().GetIntegerv(GL_TEXTURE_BINDING_2D, &savedTexture);
    GLuint framebuffer = 0, renderbuffer = 0, texture = 0;
    GL().GenFramebuffers(1, &framebuffer);
    GL().GenRenderbuffers(1, &renderbuffer);
    GL().GenTextures(1, &texture);
    GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GL().BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    GL().RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
    GL().BindTexture(GL_TEXTURE_2D, texture);
    for (int i = 0; i < 3; ++i)
    {
        // One texture is respecified for each format; null data allocates the storage without
        // filling it.
        GL().TexImage2D(GL_TEXTURE_2D, 0, GLint(kProbed[i].internalFormat), 8, 8, 0, kProbed[i].format,
                        kProbed[i].type, nullptr);
        SetNearestClampGLES(GL_TEXTURE_2D);
        GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
        // Completeness is judged with the depth renderbuffer attached, so a format passes only if
        // it works together with 16-bit depth.
        out[i] = GL().CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    // The old bindings return before the deletes, because deleting a bound object would reset its
    // binding to 0.
    GL().BindFramebuffer(GL_FRAMEBUFFER, GLuint(savedFramebuffer));
    GL().BindRenderbuffer(GL_RENDERBUFFER, GLuint(savedRenderbuffer));
    GL().BindTexture(GL_TEXTURE_2D, GLuint(savedTexture));
    GL().DeleteTextures(1, &texture);
    GL().DeleteRenderbuffers(1, &renderbuffer);
    GL().DeleteFramebuffers(1, &framebuffer);
}

// False tells the caller to skip the whole change. The active fields stay as they are until
// FinishChange.
bool RenderTargetBindings::BeginChange(GfxDevice& device, const TargetSurface* color, const TargetSurface* depth,
                                       int index)
{
    if (color == activeColor && depth == activeDepth && index == activeIndex)
        return false;
    // A negative name means the screen's framebuffer is not known yet. It is read here, before the
    // caller binds its own framebuffer object for this change.
    if (defaultFramebuffer < 0)
    {
        GLint bound = 0;
        GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        defaultFramebuffer = bound;
    }
    ++device.GetFrameStats().renderTargetChanges;
    return true;
}

void RenderTargetBindings::FinishChange(GfxDevice& device, TargetSurface* color, TargetSurface* depth, int index)
{
    // Tests the surface being left, so it must run before the fields are overwritten. Only a
    // colour surface with the mip-map flag (2) and a texture is rebuilt.
    if (activeColor != nullptr && (activeColor->flags & 2u) != 0 && activeColor->textureID != 0)
    {
        // Binding through the device keeps its texture cache right, and leaves this texture on
        // unit 0.
        device.SetTexture(0, TextureID(activeColor->textureID), kTexDim2D);
        GL().GenerateMipmap(GL_TEXTURE_2D);
    }
    activeColor = color;
    activeDepth = depth;
    activeIndex = index;
}

bool RenderTargetBindings::IsActiveTargetColor() const
{
    // No active colour surface means the screen, which counts as colour.
    return activeColor == nullptr || !IsDepthRTFormat(activeColor->format);
}

// Forgets the surfaces without freeing them or calling GL, and keeps defaultFramebuffer.
// Afterwards a request for no surfaces at index 0 counts as already active.
void RenderTargetBindings::Reset()
{
    activeColor = nullptr;
    activeDepth = nullptr;
    activeIndex = 0;
}

bool CanCreateRenderColorSurface(int format)
{
    const DeviceCaps& caps = GetDeviceCaps();
    // The range tests come first, so that a bad code never indexes the capability array.
    return caps.hasRenderTextures && format >= 0 && format < kRenderTextureFormatCodeCount &&
           caps.supportsRenderTextureFormat[format];
}

// Fills in the record only and makes no GL storage. The caller owns it, and
// DestroyRenderSurfaceShared deletes it.
TargetSurface* NewTargetSurface(bool isColor, unsigned texture, int width, int height, int format, unsigned flags)
{
    TargetSurface* surface = new TargetSurface;
    surface->isColor = isColor;
    surface->width = width;
    surface->height = height;
    surface->format = format;
    // Only the cube (1) and mip-map (2) bits are kept: flags of 6 become 2.
    surface->flags = flags & 3u;
    surface->textureID = texture;
    return surface;
}

// Writes the new name into the caller's field and leaves the renderbuffer bound; its contents are
// undefined until drawn to.
void CreateRenderbufferGLES(unsigned& name, unsigned storage, int width, int height)
{
    GL().GenRenderbuffers(1, &name);
    GL().BindRenderbuffer(GL_RENDERBUFFER, name);
    GL().RenderbufferStorage(GL_RENDERBUFFER, storage, width, height);
}

void CreateColorTexture2DGLES(GfxDevice& device, unsigned texture, int width, int height,
                              const RenderColorTriple& triple)
{
    // Puts the texture on unit 0 and makes that unit active, so the parameter and image calls
    // below reach it. It stays bound, which lets the caller generate mip-maps next.
    device.SetTexture(0, TextureID(texture), kTexDim2D);
    SetNearestClampGLES(GL_TEXTURE_2D);
    GL().TexImage2D(GL_TEXTURE_2D, 0, GLint(triple.internalFormat), width, height, 0, triple.format, triple.type,
                    nullptr);
}

// The framebuffer to change must be bound already. A surface with neither texture nor renderbuffer
// attaches name 0, which removes the depth buffer of the previous target.
void AttachDepthSurfaceGLES(const TargetSurface& depth)
{
    if (depth.textureID != 0)
        GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth.textureID, 0);
    else
        GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.renderbuffer);
}

// A null surface is ignored. The bindings are only read here; the callback is what replaces the
// active targets.
void DestroyRenderSurfaceShared(GfxDevice& device, const RenderTargetBindings& bindings, TargetSurface* surface,
                                void (*leaveActiveSurface)(GfxDevice& device))
{
    if (surface == nullptr)
        return;
    if (surface->textureID != 0)
        device.DeleteTexture(TextureID(surface->textureID));
    if (surface == bindings.activeColor || surface == bindings.activeDepth)
        leaveActiveSurface(device);
    if (surface->renderbuffer != 0)
        GL().DeleteRenderbuffers(1, &surface->renderbuffer);
    // Deleted last: while the active target is being left, FinishChange still reads this record
    // through activeColor.
    delete surface;
}
