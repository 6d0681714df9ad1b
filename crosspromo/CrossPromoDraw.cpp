#include "crosspromo/CrossPromoDraw.h"

#include "crosspromo/CrossPromoView.h"
#include "crosspromo/CrossSellManager.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// GL_VERTEX_ARRAY_BINDING_OES.
const GLenum kVertexArrayBinding = 0x85B5;
// The list's pictures are read at most this large.
const size_t kMaxPictureBytes = 4 * 1024 * 1024;

struct Picture
{
    GLuint texture = 0;
    int width = 0, height = 0;
};

struct DrawState
{
    GLuint program = 0;
    GLint position = -1, uv = -1, sampler = -1;
    bool programFailed = false;
    bool es1Logged = false;
    std::map<std::string, Picture> pictures; // by file path; texture 0: unreadable
    GLuint backdrop = 0;
    int backdropWidth = 0, backdropHeight = 0;
    int draws = 0;
};

DrawState s_Draw;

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

// The picture of a file as a GL texture, decoded once by the engine's
// texture loader; a file that is missing or no picture is logged once and
// gives no texture.
const Picture& PictureAt(const std::string& path)
{
    auto found = s_Draw.pictures.find(path);
    if (found != s_Draw.pictures.end())
        return found->second;
    Picture& picture = s_Draw.pictures[path];
    const std::string bytes = ReadFile(path);
    Texture2D* texture = bytes.empty() ? nullptr : CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
    bool decoded = false;
    if (texture != nullptr)
        LoadImageIntoTexture(*texture, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false, false,
                             &decoded);
    if (!decoded)
    {
        ErrorString(("Cross-promotion: '" + path + "' is no picture that can be shown").c_str());
        if (texture != nullptr)
            Object::DestroyObject(texture);
        return picture;
    }
    // The texture's rows are bottom-up, as GL's are; the upload is RGBA.
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    const int format = texture->GetTextureFormat();
    const uint8_t* source = texture->GetRawImageData();
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; source != nullptr && i < size_t(width) * size_t(height); ++i)
    {
        uint8_t* to = &rgba[i * 4];
        switch (format)
        {
        case kTexFormatARGB32:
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
            break;
        default:
            to[0] = to[1] = to[2] = to[3] = 255;
            break;
        }
    }
    Object::DestroyObject(texture);
    const GLFunctions& gl = GL();
    picture.texture = NewTextureName();
    gl.BindTexture(GL_TEXTURE_2D, picture.texture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    picture.width = width;
    picture.height = height;
    return picture;
}

// A picture of the module's resources, by its name with or without the
// resource prefix.
const Picture& Resource(const std::string& name)
{
    std::string file = name;
    const std::string prefix = kCrossPromoResourcePrefix;
    if (file.compare(0, prefix.size(), prefix) == 0)
        file = file.substr(prefix.size());
    return PictureAt(GetBundlePath() + "/Data/" + prefix + file);
}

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
                                                        "void main() { gl_FragColor = texture2D(u_picture, v_uv); }\n");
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
    if (vertex != 0)
        gl.DeleteShader(vertex);
    if (fragment != 0)
        gl.DeleteShader(fragment);
    if (program == 0)
    {
        s_Draw.programFailed = true;
        ErrorString("Cross-promotion: the views' shader does not build; they are not drawn");
        return false;
    }
    s_Draw.program = program;
    s_Draw.position = gl.GetAttribLocation(program, "a_position");
    s_Draw.uv = gl.GetAttribLocation(program, "a_uv");
    s_Draw.sampler = gl.GetUniformLocation(program, "u_picture");
    return true;
}

// What the drawing changes, read before and put back after.
struct SavedState
{
    GLint program = 0, arrayBuffer = 0, elementBuffer = 0, activeTexture = 0, texture = 0, vertexArray = 0;
    GLint viewport[4] = {};
    GLint blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLint unpackAlignment = 4;
    GLboolean blend = 0, depthTest = 0, cullFace = 0, scissorTest = 0, stencilTest = 0, depthMask = 1;
    GLboolean colorMask[4] = {1, 1, 1, 1};

    void Save()
    {
        const GLFunctions& gl = GL();
        if (gl.BindVertexArrayOES != nullptr)
        {
            gl.GetIntegerv(kVertexArrayBinding, &vertexArray);
            gl.BindVertexArrayOES(0);
        }
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
        gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        gl.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        gl.GetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        gl.GetIntegerv(GL_VIEWPORT, viewport);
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

    void Restore() const
    {
        const GLFunctions& gl = GL();
        gl.BindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(elementBuffer));
        gl.UseProgram(GLuint(program));
        gl.BindTexture(GL_TEXTURE_2D, GLuint(texture));
        gl.ActiveTexture(GLenum(activeTexture));
        gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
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

// One textured rectangle in view points, with the part of the picture in
// texture coordinates (v up, as the picture's rows are stored bottom-up).
struct Quad
{
    float pointWidth, pointHeight;

    void Draw(GLuint texture, const CrossPromoRect& rect, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) const
    {
        if (texture == 0 || rect.width <= 0 || rect.height <= 0)
            return;
        const GLFunctions& gl = GL();
        const float left = rect.x / pointWidth * 2.0f - 1.0f;
        const float right = (rect.x + rect.width) / pointWidth * 2.0f - 1.0f;
        const float top = 1.0f - rect.y / pointHeight * 2.0f;
        const float bottom = 1.0f - (rect.y + rect.height) / pointHeight * 2.0f;
        const float positions[8] = {left, bottom, right, bottom, left, top, right, top};
        const float uvs[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
        gl.BindTexture(GL_TEXTURE_2D, texture);
        gl.VertexAttribPointer(GLuint(s_Draw.position), 2, GL_FLOAT, GL_FALSE, 0, positions);
        gl.VertexAttribPointer(GLuint(s_Draw.uv), 2, GL_FLOAT, GL_FALSE, 0, uvs);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
};

void DrawList(const Quad& quad, float width, float height)
{
    ProductListViewController& list = CrossSellManager::sharedManager().productListViewController();
    const Picture& background = Resource("bg_repeat.png");
    if (background.texture != 0)
    {
        // The pattern repeats by hand: the picture's edges clamp.
        const float tile = float(background.width);
        for (float y = 0; y < height; y += tile)
            for (float x = 0; x < width; x += tile)
                quad.Draw(background.texture, {x, y, tile, tile});
    }
    const float bar = ProductListDoneButton(width).height;
    const CrossPromoRect done = ProductListDoneButton(width);
    const Picture& top = Resource("list_bar.png");
    if (top.texture != 0)
    {
        // The bar's left part stretches; its done button keeps the button's
        // frame.
        const float buttonShare = float(top.width - 37) / float(top.width);
        quad.Draw(top.texture, {0, 0, done.x, bar}, 0, 0, buttonShare * 0.5f, 1);
        quad.Draw(top.texture, done, buttonShare, 0, 1, 1);
    }
    float y = bar;
    const bool tablet = CrossSellManager::sharedManager().IsTablet();
    for (int section = 0; section < list.numberOfSections() && y < height; ++section)
    {
        y += kProductListHeaderHeight;
        for (int row = 0; row < list.numberOfRows(section) && y < height; ++row)
        {
            const ProductCellModel cell = list.cellForRow(section, row);
            const CrossPromoRect frame{0, y, width, list.RowHeight()};
            if (!cell.backgroundImage.empty())
                quad.Draw(Resource(cell.backgroundImage).texture, frame);
            if (!cell.icon.empty())
            {
                const ProductCellLayout layout = LayoutProductCell(width, frame.height, 20.0f, tablet);
                const Picture& icon = PictureAt(cell.icon);
                CrossPromoRect image = layout.image;
                image.y += y;
                // Aspect fit inside the image frame.
                if (icon.width > 0 && icon.height > 0)
                {
                    const float scale = std::min(image.width / float(icon.width), image.height / float(icon.height));
                    const float w = float(icon.width) * scale, h = float(icon.height) * scale;
                    image = {image.x + (image.width - w) / 2, image.y + (image.height - h) / 2, w, h};
                }
                quad.Draw(icon.texture, image);
            }
            y += frame.height;
        }
    }
}

void MakeBackdrop(int width, int height)
{
    const GLFunctions& gl = GL();
    s_Draw.backdrop = NewTextureName();
    gl.BindTexture(GL_TEXTURE_2D, s_Draw.backdrop);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
} // namespace

bool CrossPromoNeedsPausedFrames(bool playerRunning)
{
    CrossSellManager* manager = CrossSellManager::existingManager();
    if (playerRunning || manager == nullptr)
        return false;
    return manager->productListViewController().IsPresented() ||
           (manager->overlayButton().inView && !manager->overlayButton().hidden) ||
           (manager->fbLikeButtonWebView().inView && !manager->fbLikeButtonWebView().hidden);
}

void DrawCrossPromoViews(int pixelWidth, int pixelHeight, bool playerRunning)
{
    CrossSellManager* manager = CrossSellManager::existingManager();
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return;
    if (manager == nullptr && s_Draw.backdrop == 0)
        return;
    const GLFunctions& gl = GL();
    if (gl.UseProgram == nullptr || gl.CopyTexImage2D == nullptr)
    {
        if (!s_Draw.es1Logged && gl.VertexPointer != nullptr)
            WarningString("Cross-promotion: its views are drawn on OpenGL ES 2.0 only");
        s_Draw.es1Logged = true;
        return;
    }
    if (!EnsureProgram())
        return;
    SavedState saved;
    saved.Save();
    if (s_Draw.backdrop != 0 && (s_Draw.backdropWidth != pixelWidth || s_Draw.backdropHeight != pixelHeight))
        DropBackdrop();
    // Paused: the engine's last picture is kept, and every paused frame
    // starts from it.
    if (!playerRunning && s_Draw.backdrop == 0)
        MakeBackdrop(pixelWidth, pixelHeight);

    gl.Viewport(0, 0, pixelWidth, pixelHeight);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_STENCIL_TEST);
    gl.DepthMask(GL_FALSE);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.UseProgram(s_Draw.program);
    gl.Uniform1i(s_Draw.sampler, 0);
    gl.EnableVertexAttribArray(GLuint(s_Draw.position));
    gl.EnableVertexAttribArray(GLuint(s_Draw.uv));

    const ServiceRect view = ServiceViewBounds();
    float width = view.width, height = view.height;
    if (manager != nullptr)
        manager->sizeInOrientation(ServiceScreenOrientation(), width, height);
    if (width <= 0 || height <= 0)
        width = float(pixelWidth), height = float(pixelHeight);
    const Quad quad{width, height};
    if (s_Draw.backdrop != 0)
    {
        gl.Disable(GL_BLEND);
        quad.Draw(s_Draw.backdrop, {0, 0, width, height});
        if (playerRunning)
            DropBackdrop();
    }
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (manager != nullptr)
    {
        const AnimatedButton& button = manager->overlayButton();
        if (button.inView && !button.hidden && !button.images.empty())
            quad.Draw(Resource(button.images.front()).texture, button.placement.frame);
        const LikeView& like = manager->fbLikeButtonWebView();
        if (like.inView && !like.hidden)
            quad.Draw(Resource("like_box.png").texture, like.placement.frame);
        if (manager->productListViewController().IsPresented())
            DrawList(quad, width, height);
    }
    // The device's cache holds its own attributes enabled; ours go off.
    gl.DisableVertexAttribArray(GLuint(s_Draw.position));
    gl.DisableVertexAttribArray(GLuint(s_Draw.uv));
    saved.Restore();
    ++s_Draw.draws;
}

void ReleaseCrossPromoDrawing()
{
    const GLFunctions& gl = GL();
    if (gl.DeleteTextures != nullptr)
    {
        for (auto& [path, picture] : s_Draw.pictures)
            if (picture.texture != 0)
                gl.DeleteTextures(1, &picture.texture);
        DropBackdrop();
    }
    if (s_Draw.program != 0 && gl.DeleteProgram != nullptr)
        gl.DeleteProgram(s_Draw.program);
    const int draws = s_Draw.draws;
    s_Draw = DrawState();
    s_Draw.draws = draws;
}

int GetCrossPromoDrawCount()
{
    return s_Draw.draws;
}
