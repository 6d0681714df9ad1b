/*
 * Draws registered layers of views as textured quads through OpenGL ES 2.0, with one small shader
 * and no vertex buffers. DrawPlatformViews walks the layers in order and hands each a canvas. The
 * canvas turns points into clip coordinates and sends pictures, fills and text alike through Quad.
 * Textures, wrapped texts and the program are made on first use and kept in s_Draw until
 * ReleasePlatformViewDrawing resets it. The layers live outside that state, so they survive a
 * release. DrawPlatformViews must have built the program and set up GL before a canvas method that
 * draws is called.
 */
#include "PlatformDependent/zEroziVidode/Views/ViewCanvas.h"

#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace
{
// GL_VERTEX_ARRAY_BINDING_OES.
const GLenum kVertexArrayBinding = 0x85B5;
// Pictures are read at most this large.
const size_t kMaxPictureBytes = 4 * 1024 * 1024;
// Rendered text lines kept for later frames; the ones unused longest go
// first when there are more.
const size_t kMaxCachedLines = 256;

// Texture 0 with size 0 records a file that could not be shown, so the failure is cached just like
// a success.
struct LoadedPicture
{
    GLuint texture = 0;
    int width = 0, height = 0;
};

// The size is in pixels of the frame. A line whose bitmap came out empty keeps texture 0, which
// Quad skips.
struct TextLine
{
    GLuint texture = 0;
    int width = 0, height = 0;
    // The value of s_Draw.draws when the line was last asked for. LineAt evicts the entry with the
    // lowest one.
    int lastDraw = 0;
};

// Layers are copied for each draw, so what shown and draw capture is copied with them.
struct Layer
{
    int handle = 0;
    int order = 0;
    std::function<bool()> shown;
    std::function<void(ViewCanvas&)> draw;
};

// Everything ReleasePlatformViewDrawing forgets at once. A new GL name added here must also be
// deleted there, since the reset only drops the number.
struct DrawState
{
    GLuint program = 0;
    GLint position = -1, uv = -1, sampler = -1, tint = -1;
    // Set after a failed build so that it is neither retried nor logged every frame; a release
    // clears it.
    bool programFailed = false;
    bool es1Logged = false;
    std::map<std::string, LoadedPicture> pictures; // by file path; texture 0: unreadable
    std::map<std::tuple<std::string, bool, int>, TextLine> lines;
    // Texts wrapped by font, size, box width and line limit: a shown view
    // draws the same texts every frame.
    std::map<std::tuple<std::string, bool, float, float, int>, std::vector<std::string>> wrapped;
    GLuint white = 0;
    // The copy of the engine's picture used while paused. 0 means none is held, and its size
    // fields then mean nothing.
    GLuint backdrop = 0;
    int backdropWidth = 0, backdropHeight = 0;
    // Draws that ran to the end. It serves as the clock for line eviction and for the canvas time,
    // so it is carried over a release.
    int draws = 0;
};

DrawState s_Draw;
// Kept sorted by order, lowest first; AddPlatformViewLayer inserts at the right place, so drawing
// needs no sort.
std::vector<Layer> s_Layers;
int s_NextHandle = 1;

// An empty string stands for a missing file, an empty one and one above kMaxPictureBytes alike; a
// file of exactly that size still passes. The whole file is read before its size is checked.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    std::ostringstream text;
    text << in.rdbuf();
    std::string bytes = text.str();
    return bytes.size() > kMaxPictureBytes ? std::string() : bytes;
}

// A GL texture name of the views' own. The engine's device names its
// textures from its own counter without asking GL, so a name GL hands out
// can be one the device takes later for a texture of the scene; the views
// take theirs from the same counter while there is a device.
GLuint NewTextureName()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        return GLuint(device->CreateTextureID());
    GLuint name = 0;
    GL().GenTextures(1, &name);
    return name;
}

// The first row of rgba lands at v = 0. The new texture stays bound to the active unit; Quad binds
// its own texture before drawing, so an upload in the middle of a layer does not disturb the quads
// around it.
GLuint UploadRGBA(int width, int height, const uint8_t* rgba, GLenum filter)
{
    const GLFunctions& gl = GL();
    const GLuint texture = NewTextureName();
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Neither filter uses mipmaps and both wraps clamp, because ES 2.0 samples a texture whose
    // sides are not powers of two as black otherwise.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(filter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(filter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The picture of a file as a GL texture, decoded once by the engine's
// texture loader; a file that is missing or no picture is logged once and
// gives no texture.
const LoadedPicture& PictureAt(const std::string& path)
{
    auto found = s_Draw.pictures.find(path);
    if (found != s_Draw.pictures.end())
        return found->second;
    // The entry is made before loading, so each early return below leaves a cached failure, and a
    // file that appears or changes later is not read again until a release. Map references stay
    // valid when other entries are added.
    LoadedPicture& picture = s_Draw.pictures[path];
    const std::string bytes = ReadFile(path);
    Texture2D* texture = bytes.empty() ? nullptr : CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
    bool decoded = false;
    if (texture != nullptr)
        LoadImageIntoTexture(*texture, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false, false,
                             &decoded);
    if (!decoded)
    {
        ErrorString(("Platform views: '" + path + "' is no picture that can be shown").c_str());
        if (texture != nullptr)
            Object::DestroyObject(texture);
        return picture;
    }
    // The texture's rows are bottom-up, as GL's are; the upload is RGBA.
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    const int format = texture->GetTextureFormat();
    const uint8_t* source = texture->GetRawImageData();
    // Starts as zeros, so if the texture has no raw data the picture is uploaded fully
    // transparent.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; source != nullptr && i < size_t(width) * size_t(height); ++i)
    {
        uint8_t* to = &rgba[i * 4];
        switch (format)
        {
        case kTexFormatARGB32:
            // Alpha comes first in the source: the bytes 255, 10, 20, 30 become 10, 20, 30, 255.
            to[0] = source[i * 4 + 1], to[1] = source[i * 4 + 2], to[2] = source[i * 4 + 3], to[3] = source[i * 4];
            break;
        case kTexFormatRGBA32:
            to[0] = source[i * 4], to[1] = source[i * 4 + 1], to[2] = source[i * 4 + 2], to[3] = source[i * 4 + 3];
            break;
        case kTexFormatRGB24:
            to[0] = source[i * 3], to[1] = source[i * 3 + 1], to[2] = source[i * 3 + 2], to[3] = 255;
            break;
        case kTexFormatAlpha8:
            to[0] = to[1] = to[2] = 255, to[3] = source[i];
            // Alpha-only pictures become white with that alpha, so a tint alone gives them their
            // colour.
            break;
        default:
            // Any other format gives opaque white rather than reading the source with a wrong
            // stride.
            to[0] = to[1] = to[2] = to[3] = 255;
            break;
        }
    }
    // The pixels have been copied into rgba by now, so the engine's object can go before the
    // upload.
    Object::DestroyObject(texture);
    picture.texture = UploadRGBA(width, height, rgba.data(), GL_LINEAR);
    picture.width = width;
    picture.height = height;
    return picture;
}

// The returned reference holds only until the next call, which may clear the map. Text can keep it
// across its loop because LineAt touches a different map.
const std::vector<std::string>& WrappedAt(const std::string& text, const ViewFont& font, float width, int maxLines)
{
    const auto key = std::make_tuple(text, font.bold, font.size, width, maxLines);
    auto found = s_Draw.wrapped.find(key);
    if (found != s_Draw.wrapped.end())
        return found->second;
    // The whole map is dropped rather than one entry. Wrapped texts own no GL objects, so the cost
    // is wrapping the shown ones again. Widths are compared exactly, so a box whose width changes
    // each frame adds an entry each frame.
    if (s_Draw.wrapped.size() >= kMaxCachedLines)
        s_Draw.wrapped.clear();
    return s_Draw.wrapped[key] = WrapViewText(text, font, width, maxLines);
}

// One line of text rendered at a pixel size, white with its coverage as
// alpha, rows from the top.
const TextLine& LineAt(const std::string& text, bool bold, int pixelSize)
{
    const auto key = std::make_tuple(text, bold, pixelSize);
    auto found = s_Draw.lines.find(key);
    if (found != s_Draw.lines.end())
    {
        // Marks the line as used in this draw, which keeps lines on screen from being evicted
        // before stale ones.
        found->second.lastDraw = s_Draw.draws;
        return found->second;
    }
    if (s_Draw.lines.size() >= kMaxCachedLines)
    {
        // A linear search, run only for a new line when the cache is full. The comparison is
        // strict, so among equally old lines the first in map order goes. Use the returned line
        // before calling again, since the next call may evict it.
        auto oldest = s_Draw.lines.begin();
        for (auto it = s_Draw.lines.begin(); it != s_Draw.lines.end(); ++it)
            if (it->second.lastDraw < oldest->second.lastDraw)
                oldest = it;
        if (oldest->second.texture != 0)
            GL().DeleteTextures(1, &oldest->second.texture);
        s_Draw.lines.erase(oldest);
    }
    TextLine& line = s_Draw.lines[key];
    line.lastDraw = s_Draw.draws;
    const ViewTextBitmap bitmap = RenderViewTextLine(text, bold, pixelSize);
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return line;
    std::vector<uint8_t> rgba(size_t(bitmap.width) * size_t(bitmap.height) * 4, 255);
    // Colour stays 255 and only alpha takes the coverage: a byte of 128 gives 255, 255, 255, 128,
    // which the tint then colours.
    for (size_t i = 0; i < bitmap.coverage.size(); ++i)
        rgba[i * 4 + 3] = bitmap.coverage[i];
    // Texels map one to one onto pixels: nearest sampling keeps them sharp.
    line.texture = UploadRGBA(bitmap.width, bitmap.height, rgba.data(), GL_NEAREST);
    line.width = bitmap.width;
    line.height = bitmap.height;
    return line;
}

// Answers 0 on failure and deletes the shader object itself, so the caller deletes only names that
// are not 0.
GLuint Compile(GLenum type, const char* source)
{
    const GLFunctions& gl = GL();
    const GLuint shader = gl.CreateShader(type);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds the program, looks up its locations and makes the white texture once. It needs a current
// ES 2.0 context, which DrawPlatformViews checks for first.
bool EnsureProgram()
{
    if (s_Draw.program != 0)
        return true;
    if (s_Draw.programFailed)
        return false;
    const GLFunctions& gl = GL();
    const GLuint vertex = Compile(GL_VERTEX_SHADER, "attribute vec2 a_position;\n"
                                                    "attribute vec2 a_uv;\n"
                                                    "varying vec2 v_uv;\n"
                                                    "void main() { v_uv = a_uv; gl_Position = vec4(a_position, 0.0, 1.0); }\n");
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, "precision mediump float;\n"
                                                        "varying vec2 v_uv;\n"
                                                        "uniform sampler2D u_picture;\n"
                                                        "uniform vec4 u_tint;\n"
                                                        "void main() { gl_FragColor = texture2D(u_picture, v_uv) * u_tint; }\n");
    GLuint program = 0;
    if (vertex != 0 && fragment != 0)
    {
        program = gl.CreateProgram();
        gl.AttachShader(program, vertex);
        gl.AttachShader(program, fragment);
        // The two last attribute slots, which the engine's device leaves
        // off: enabling them for the draw and off again after it leaves the
        // device's own attributes as its cache believes them.
        GLint slots = 8;
        gl.GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &slots);
        // Bindings take effect at the next link, so both must come before LinkProgram. With 8
        // slots the position gets 6 and the uv gets 7.
        gl.BindAttribLocation(program, GLuint(slots - 2), "a_position");
        gl.BindAttribLocation(program, GLuint(slots - 1), "a_uv");
        gl.LinkProgram(program);
        GLint ok = 0;
        gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok)
        {
            gl.DeleteProgram(program);
            program = 0;
        }
    }
    // Reached on success and on failure. GL keeps an attached shader alive until its program goes,
    // so deleting the names here does not harm a linked program, and a shader whose partner failed
    // does not leak.
    if (vertex != 0)
        gl.DeleteShader(vertex);
    if (fragment != 0)
        gl.DeleteShader(fragment);
    if (program == 0)
    {
        s_Draw.programFailed = true;
        ErrorString("Platform views: their shader does not build; they are not drawn");
        return false;
    }
    s_Draw.program = program;
    s_Draw.position = gl.GetAttribLocation(program, "a_position");
    s_Draw.uv = gl.GetAttribLocation(program, "a_uv");
    s_Draw.sampler = gl.GetUniformLocation(program, "u_picture");
    s_Draw.tint = gl.GetUniformLocation(program, "u_tint");
    const uint8_t white[4] = {255, 255, 255, 255};
    // One white texel, so that Fill can use the same shader: white times the tint is the tint.
    s_Draw.white = UploadRGBA(1, 1, white, GL_NEAREST);
    return true;
}

// What the drawing changes, read before and put back after.
struct SavedState
{
    GLint program = 0, arrayBuffer = 0, elementBuffer = 0, activeTexture = 0, texture = 0, vertexArray = 0;
    GLint viewport[4] = {};
    GLint scissor[4] = {};
    GLint blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLint unpackAlignment = 4;
    GLboolean blend = 0, depthTest = 0, cullFace = 0, scissorTest = 0, stencilTest = 0, depthMask = 1;
    GLboolean colorMask[4] = {1, 1, 1, 1};

    // Must run before the views change these states. It also leaves vertex array 0 bound and
    // texture unit 0 active, which the drawing relies on.
    void Save()
    {
        const GLFunctions& gl = GL();
        if (gl.BindVertexArrayOES != nullptr)
        {
            gl.GetIntegerv(kVertexArrayBinding, &vertexArray);
            // The element buffer binding belongs to the vertex array object, so array 0 is bound
            // before it is read. Array 0 is also the one that accepts pointers to client memory,
            // as Quad passes them.
            gl.BindVertexArrayOES(0);
        }
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
        gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        gl.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        gl.GetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        gl.GetIntegerv(GL_VIEWPORT, viewport);
        gl.GetIntegerv(GL_SCISSOR_BOX, scissor);
        gl.GetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRGB);
        gl.GetIntegerv(GL_BLEND_DST_RGB, &blendDstRGB);
        gl.GetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        gl.GetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        gl.GetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
        blend = gl.IsEnabled(GL_BLEND);
        depthTest = gl.IsEnabled(GL_DEPTH_TEST);
        cullFace = gl.IsEnabled(GL_CULL_FACE);
        scissorTest = gl.IsEnabled(GL_SCISSOR_TEST);
        stencilTest = gl.IsEnabled(GL_STENCIL_TEST);
        gl.GetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        gl.GetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    }

    // The order mirrors Save. The element buffer goes back while vertex array 0 is still bound;
    // rebinding the engine's array first would change that array instead.
    void Restore() const
    {
        const GLFunctions& gl = GL();
        gl.BindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(elementBuffer));
        gl.UseProgram(GLuint(program));
        // Unit 0 is still active here, and its binding is the one that was saved, so this has to
        // come before the active unit is switched back.
        gl.BindTexture(GL_TEXTURE_2D, GLuint(texture));
        gl.ActiveTexture(GLenum(activeTexture));
        gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        gl.Scissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        gl.BlendFuncSeparate(GLenum(blendSrcRGB), GLenum(blendDstRGB), GLenum(blendSrcAlpha), GLenum(blendDstAlpha));
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        auto set = [&](GLenum cap, GLboolean on) { on ? gl.Enable(cap) : gl.Disable(cap); };
        set(GL_BLEND, blend);
        set(GL_DEPTH_TEST, depthTest);
        set(GL_CULL_FACE, cullFace);
        set(GL_SCISSOR_TEST, scissorTest);
        set(GL_STENCIL_TEST, stencilTest);
        gl.DepthMask(depthMask);
        gl.ColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        if (gl.BindVertexArrayOES != nullptr)
            gl.BindVertexArrayOES(GLuint(vertexArray));
    }
};

// Copies from the framebuffer that is bound, so it must run before any view is drawn into the
// frame, or the views would be part of the copy.
void MakeBackdrop(int width, int height)
{
    const GLFunctions& gl = GL();
    s_Draw.backdrop = NewTextureName();
    gl.BindTexture(GL_TEXTURE_2D, s_Draw.backdrop);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Stored without alpha, so the copy samples as opaque. Its rows are bottom-up, which is why it
    // is drawn with v running from 0 to 1.
    gl.CopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, width, height, 0);
    s_Draw.backdropWidth = width;
    s_Draw.backdropHeight = height;
}

void DropBackdrop()
{
    if (s_Draw.backdrop != 0)
        GL().DeleteTextures(1, &s_Draw.backdrop);
    s_Draw.backdrop = 0;
}

// Walks s_Layers itself and not a copy, so a shown function must not add or remove layers.
bool AnyLayerShown()
{
    for (const Layer& layer : s_Layers)
        if (layer.shown && layer.shown())
            return true;
    return false;
}
} // namespace

// Orientations 3 and 4 put the longer side across, 1 and 2 the shorter, whichever way the bounds
// come in; any other value keeps them as they are. Bounds of 320 by 480 in orientation 3 give 480
// by 320.
void ViewSizeInOrientation(int orientation, float boundsWidth, float boundsHeight, float& r_width, float& r_height)
{
    const float longer = std::max(boundsWidth, boundsHeight), shorter = std::min(boundsWidth, boundsHeight);
    if (orientation == 3 || orientation == 4)
        r_width = longer, r_height = shorter;
    else if (orientation == 1 || orientation == 2)
        r_width = shorter, r_height = longer;
    else
        r_width = boundsWidth, r_height = boundsHeight;
}

// The one place that issues draw calls. Texture 0 is skipped, so an unreadable picture or an empty
// line draws nothing. v0 belongs to the bottom edge and v1 to the top edge.
void ViewCanvas::Quad(unsigned texture, const ViewRect& rect, const ViewColor& tint, float u0, float v0, float u1,
                      float v1)
{
    if (texture == 0 || rect.width <= 0 || rect.height <= 0 || m_Width <= 0 || m_Height <= 0)
        return;
    const GLFunctions& gl = GL();
    // Maps points to GL's -1 to 1, with y flipped because points count down from the top. In a
    // view 320 wide, x = 80 gives 80 / 320 * 2 - 1 = -0.5; y = 0 gives 1.
    const float left = rect.x / m_Width * 2.0f - 1.0f;
    const float right = (rect.x + rect.width) / m_Width * 2.0f - 1.0f;
    const float top = 1.0f - rect.y / m_Height * 2.0f;
    const float bottom = 1.0f - (rect.y + rect.height) / m_Height * 2.0f;
    const float positions[8] = {left, bottom, right, bottom, left, top, right, top};
    const float uvs[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
    const float color[4] = {tint.r, tint.g, tint.b, tint.a};
    gl.Uniform4fv(s_Draw.tint, 1, color);
    gl.BindTexture(GL_TEXTURE_2D, GLuint(texture));
    // Array buffer 0 is bound, so these pointers lead to the local arrays above. GL reads them
    // during DrawArrays, so every quad has to set both again.
    gl.VertexAttribPointer(GLuint(s_Draw.position), 2, GL_FLOAT, GL_FALSE, 0, positions);
    gl.VertexAttribPointer(GLuint(s_Draw.uv), 2, GL_FLOAT, GL_FALSE, 0, uvs);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void ViewCanvas::Picture(const std::string& path, const ViewRect& rect, float alpha)
{
    Quad(PictureAt(path).texture, rect, ViewColor{1, 1, 1, alpha}, 0, 0, 1, 1);
}

void ViewCanvas::PicturePart(const std::string& path, const ViewRect& rect, float u0, float v0, float u1, float v1)
{
    Quad(PictureAt(path).texture, rect, ViewColor{}, u0, v0, u1, v1);
}

void ViewCanvas::PictureFitted(const std::string& path, const ViewRect& rect)
{
    const LoadedPicture& picture = PictureAt(path);
    if (picture.width <= 0 || picture.height <= 0)
        return;
    // The smaller ratio makes both sides fit, and small pictures are enlarged too. A 200 by 100
    // picture in a 100 by 100 rect gets scale 0.5, is drawn 100 by 50 and sits 25 points below the
    // top.
    const float scale = std::min(rect.width / float(picture.width), rect.height / float(picture.height));
    const float w = float(picture.width) * scale, h = float(picture.height) * scale;
    Quad(picture.texture, {rect.x + (rect.width - w) / 2, rect.y + (rect.height - h) / 2, w, h}, ViewColor{}, 0, 0, 1,
         1);
}

ViewPictureSize ViewCanvas::PictureSize(const std::string& path)
{
    // Asking for the size loads and uploads the picture if it is not cached yet, so it needs the
    // GL context as drawing does.
    const LoadedPicture& picture = PictureAt(path);
    return {picture.width, picture.height};
}

void ViewCanvas::Fill(const ViewRect& rect, const ViewColor& color)
{
    Quad(s_Draw.white, rect, color, 0, 0, 1, 1);
}

// Wraps through WrappedAt, fetches each line's bitmap through LineAt and draws it as a quad tinted
// with the style's colour.
void ViewCanvas::Text(const std::string& text, const ViewRect& box, const ViewTextStyle& style)
{
    if (text.empty() || box.width <= 0 || box.height <= 0)
        return;
    const float lineHeight = ViewLineHeight(style.font);
    int maxLines = style.lines;
    // The 0.01 absorbs rounding: a height of 39.9 with lines of 20 gives 1.995 + 0.01 and so 2
    // lines, while 30 still gives 1. A box lower than one line gets one, cut by the scissor.
    if (maxLines <= 0)
        maxLines = std::max(1, int(std::floor(box.height / lineHeight + 0.01f)));
    const std::vector<std::string>& lines = WrappedAt(text, style.font, box.width, maxLines);
    // Rendered at the size in frame pixels: a font of 17 points at scale 2 gives 34. The bitmap's
    // size is divided by the scale below to get back to points.
    const int pixelSize = std::max(1, int(std::lround(style.font.size * m_Scale)));
    float y = box.y;
    if (style.centerVertically)
        y += std::max(0.0f, (box.height - lineHeight * float(lines.size())) / 2);
    // The box inside the clip in force, which comes back after the text.
    const bool clipped = m_Clipped;
    const ViewRect outer = m_Clip;
    ViewRect inside = box;
    if (clipped)
    {
        const float left = std::max(box.x, outer.x), top = std::max(box.y, outer.y);
        const float right = std::min(box.x + box.width, outer.x + outer.width);
        const float bottom = std::min(box.y + box.height, outer.y + outer.height);
        // If the box and the clip do not meet, the differences are negative; clamping them to 0
        // gives an empty scissor that draws nothing.
        inside = {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
    }
    // Sets only GL's scissor and not m_Clip, so the layer's own clip can be put back after the
    // loop.
    Scissor(inside);
    for (const std::string& line : lines)
    {
        // style.lines may ask for more lines than the box holds; those that start below it are not
        // rendered and take no place in the cache.
        if (y >= box.y + box.height)
            break;
        const TextLine& rendered = LineAt(line, style.font.bold, pixelSize);
        const float width = float(rendered.width) / m_Scale, height = float(rendered.height) / m_Scale;
        float x = box.x;
        if (style.alignment == kViewTextCenter)
            x += (box.width - MeasureViewText(line, style.font)) / 2;
        // Whole pixels, so that each texel lands on one pixel.
        const float px = std::round(x * m_Scale) / m_Scale, py = std::round(y * m_Scale) / m_Scale;
        // v is swapped because the bitmap's rows run from the top: its last row, at v = 1, belongs
        // to the bottom edge.
        Quad(rendered.texture, {px, py, width, height}, style.color, 0, 1, 1, 0);
        y += lineHeight;
    }
    if (clipped)
        Clip(outer);
    else
        ClearClip();
}

// Replaces the clip in force instead of intersecting with it; a nested clip has to be intersected
// by the caller.
void ViewCanvas::Clip(const ViewRect& rect)
{
    m_Clipped = true;
    m_Clip = rect;
    Scissor(rect);
}

// Rounds outwards to whole pixels, so that an edge between pixels is not cut off.
void ViewCanvas::Scissor(const ViewRect& rect)
{
    const GLFunctions& gl = GL();
    const int left = int(std::floor(rect.x * m_Scale));
    const int right = int(std::ceil((rect.x + rect.width) * m_Scale));
    const int top = int(std::floor(rect.y * m_Scale));
    const int bottom = int(std::ceil((rect.y + rect.height) * m_Scale));
    gl.Enable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom. At scale 2 in a frame 960 pixels high, a rect with y
    // = 10 and height 20 spans rows 20 to 60 from the top, so its GL origin is 900 and its height
    // 40.
    gl.Scissor(left, m_PixelHeight - bottom, std::max(0, right - left), std::max(0, bottom - top));
}

void ViewCanvas::ClearClip()
{
    m_Clipped = false;
    GL().Disable(GL_SCISSOR_TEST);
}

int AddPlatformViewLayer(int order, std::function<bool()> shown, std::function<void(ViewCanvas&)> draw)
{
    const int handle = s_NextHandle++;
    Layer layer{handle, order, std::move(shown), std::move(draw)};
    // upper_bound puts a layer behind those of equal order, so of two with the same order the one
    // added later is drawn on top.
    auto at = std::upper_bound(s_Layers.begin(), s_Layers.end(), order,
                               [](int value, const Layer& other) { return value < other.order; });
    s_Layers.insert(at, std::move(layer));
    return handle;
}

void RemovePlatformViewLayer(int handle)
{
    // A handle that is not registered, such as one already removed, changes nothing.
    s_Layers.erase(std::remove_if(s_Layers.begin(), s_Layers.end(),
                                  [handle](const Layer& layer) { return layer.handle == handle; }),
                   s_Layers.end());
}

bool PlatformViewsNeedPausedFrames(bool playerRunning)
{
    // While the player runs, the layers' shown functions are not called here.
    return !playerRunning && AnyLayerShown();
}

void DrawPlatformViews(int pixelWidth, int pixelHeight, bool playerRunning)
{
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return;
    const bool shown = AnyLayerShown();
    // With nothing shown, a held backdrop still lets the draw go on, so that the first running
    // frame gets to draw it and drop it.
    if (!shown && s_Draw.backdrop == 0)
        return;
    const GLFunctions& gl = GL();
    if (gl.UseProgram == nullptr || gl.CopyTexImage2D == nullptr)
    {
        // VertexPointer exists only in ES 1, so the warning is kept for a context that really is
        // one; otherwise the draw is skipped silently.
        if (!s_Draw.es1Logged && gl.VertexPointer != nullptr && shown)
        {
            WarningString("Platform views: they are drawn on OpenGL ES 2.0 only");
            s_Draw.es1Logged = true;
        }
        return;
    }
    if (!EnsureProgram())
        return;
    SavedState saved;
    saved.Save();
    // A copy of another size would be stretched over the frame. If the player is still paused and
    // a layer is shown, a new one is made from the current frame.
    if (s_Draw.backdrop != 0 && (s_Draw.backdropWidth != pixelWidth || s_Draw.backdropHeight != pixelHeight))
        DropBackdrop();
    // Paused: the engine's last picture is kept, and every paused frame
    // starts from it.
    if (!playerRunning && s_Draw.backdrop == 0 && shown)
        MakeBackdrop(pixelWidth, pixelHeight);

    gl.Viewport(0, 0, pixelWidth, pixelHeight);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_STENCIL_TEST);
    gl.DepthMask(GL_FALSE);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Quad passes client memory, which GL would take for offsets if a buffer were still bound.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.UseProgram(s_Draw.program);
    gl.Uniform1i(s_Draw.sampler, 0);
    gl.EnableVertexAttribArray(GLuint(s_Draw.position));
    gl.EnableVertexAttribArray(GLuint(s_Draw.uv));

    const ServiceRect view = ServiceViewBounds();
    float width = 0, height = 0;
    ViewSizeInOrientation(ServiceScreenOrientation(), view.width, view.height, width, height);
    // Without usable bounds a point is a pixel, and the scale below becomes 1.
    if (width <= 0 || height <= 0)
        width = float(pixelWidth), height = float(pixelHeight);
    // Time is counted in finished draws at 60 a second, so 90 draws read as 1.5; it stands still
    // while nothing is drawn.
    ViewCanvas canvas(width, height, float(pixelWidth) / width, pixelWidth, pixelHeight, s_Draw.draws / 60.0);
    if (s_Draw.backdrop != 0)
    {
        // The backdrop replaces every pixel, wiping the views drawn by the previous paused frame.
        gl.Disable(GL_BLEND);
        canvas.Quad(s_Draw.backdrop, {0, 0, width, height}, ViewColor{}, 0, 0, 1, 1);
        if (playerRunning)
            DropBackdrop();
    }
    gl.Enable(GL_BLEND);
    // Alpha has its own factors so that the frame stays opaque: a view with alpha 0.5 over alpha 1
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // A layer may add or remove layers while it draws: draw a copy.
    const std::vector<Layer> layers = s_Layers;
    for (const Layer& layer : layers)
    {
        // shown is asked again, since an earlier layer may have changed the answer. A layer
        // removed during this draw is still in the copy, so what its functions refer to has to
        // live until the draw ends.
        if (layer.shown && layer.shown() && layer.draw)
            layer.draw(canvas);
        // A clip that a layer left set would otherwise cut the next layer too.
        canvas.ClearClip();
    }
    // The device's cache holds its own attributes enabled; ours go off.
    gl.DisableVertexAttribArray(GLuint(s_Draw.position));
    gl.DisableVertexAttribArray(GLuint(s_Draw.uv));
    saved.Restore();
    ++s_Draw.draws;
}

// Call it while the old context is still current, since the names are deleted in that context.
// Missing GL functions skip the deletion, but the names are forgotten all the same.
void ReleasePlatformViewDrawing()
{
    const GLFunctions& gl = GL();
    if (gl.DeleteTextures != nullptr)
    {
        for (auto& [path, picture] : s_Draw.pictures)
            if (picture.texture != 0)
                gl.DeleteTextures(1, &picture.texture);
        for (auto& [key, line] : s_Draw.lines)
            if (line.texture != 0)
                gl.DeleteTextures(1, &line.texture);
        if (s_Draw.white != 0)
            gl.DeleteTextures(1, &s_Draw.white);
        DropBackdrop();
    }
    if (s_Draw.program != 0 && gl.DeleteProgram != nullptr)
        gl.DeleteProgram(s_Draw.program);
    const int draws = s_Draw.draws;
    // Resetting everything also clears the failure and logged flags, so the next draw tries the
    // program and the unreadable pictures again.
    s_Draw = DrawState();
    s_Draw.draws = draws;
}

int GetPlatformViewDrawCount()
{
    return s_Draw.draws;
}
