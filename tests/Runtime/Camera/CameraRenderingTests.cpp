// Cameras rendering through the render manager on the ES 2.0 device into the
// headless 64 x 64 back buffer and into a render texture.
#include "tests/Runtime/Camera/CameraTestObjects.h"
#include "tests/support/gfx/GLES20TestSupport.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The position goes to gl_Position untouched, so the quad is given directly in clip space and no
// camera matrix moves it.
const char* kTexturedVertex = "attribute vec4 _glesVertex;\n"
                              "attribute vec2 _glesMultiTexCoord0;\n"
                              "varying mediump vec2 v_uv;\n"
                              "void main() { gl_Position = _glesVertex; v_uv = _glesMultiTexCoord0; }\n";
const char* kTexturedFragment = "uniform sampler2D _MainTex;\n"
                                "varying mediump vec2 v_uv;\n"
                                "void main() { gl_FragColor = texture2D(_MainTex, v_uv); }\n";

GLuint CompileStage(GLenum stage, const char* source)
{
    GLuint shader = GL().CreateShader(stage);
    GL().ShaderSource(shader, 1, &source, nullptr);
    GL().CompileShader(shader);
    return shader;
}

// Draws a texture over the lower-left quarter of the viewport, as a
// renderable of the render manager: the on-screen camera shows the
// off-screen camera's picture.
class TextureQuad : public Renderable
{
public:
    // Keeps a reference, so the texture must outlive the quad.
    explicit TextureQuad(RenderTexture& texture) : m_Texture(texture) {}
    void RenderRenderable() override
    {
        // Not into the texture itself while the off-screen camera renders.
        Camera* current = GetRenderManager().GetCurrentCamera();
        if (current == nullptr || current->GetTargetTexture() != nullptr)
            return;
        // Counted after the early return, so the off-screen camera's pass is not included.
        ++draws;
        // Built on the first draw, when a GL context is sure to be current, and then reused. 0 is
        // never the name of a program, so it can mean "not built yet".
        if (m_Program == 0)
        {
            m_Program = GL().CreateProgram();
            GL().AttachShader(m_Program, CompileStage(GL_VERTEX_SHADER, kTexturedVertex));
            GL().AttachShader(m_Program, CompileStage(GL_FRAGMENT_SHADER, kTexturedFragment));
            // Locations take effect at linking, so they are bound before LinkProgram. 0 and 3 must
            // match the vertex pointers set below.
            GL().BindAttribLocation(m_Program, 0, "_glesVertex");
            GL().BindAttribLocation(m_Program, 3, "_glesMultiTexCoord0");
            GL().LinkProgram(m_Program);
        }
        // The GL calls below go around the device, whose record of the current state would then be
        // wrong. It is told to forget that state here and again after the draw.
        GetGfxDevice().InvalidateState();
        GL().UseProgram(m_Program);
        // With no buffer bound, the vertex pointers below are read as addresses in client memory
        // and not as offsets into a buffer.
        GL().BindBuffer(GL_ARRAY_BUFFER, 0);
        GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        // Without depth test, blending and culling, the texture's colours land unchanged and can
        // be compared exactly.
        GL().Disable(GL_DEPTH_TEST);
        GL().Disable(GL_BLEND);
        GL().Disable(GL_CULL_FACE);
        GL().ActiveTexture(GL_TEXTURE0);
        GL().BindTexture(GL_TEXTURE_2D, GLuint(m_Texture.GetTextureID()));
        GL().Uniform1i(GL().GetUniformLocation(m_Program, "_MainTex"), 0);
        // Four corners of x, y, z, w from (-1, -1) to (0, 0). Clip space spans -1 to 1, so this is
        // half the viewport's width and half its height: 16 x 32 pixels in a viewport of 32 x 64.
        static const float positions[] = {-1, -1, 0, 1, 0, -1, 0, 1, -1, 0, 0, 1, 0, 0, 0, 1};
        static const float uvs[] = {0, 0, 1, 0, 0, 1, 1, 1};
        // An array left enabled by an earlier draw would be read by this one too. ES 2.0
        // guarantees at least eight attributes, so these indices are valid.
        for (GLuint i = 0; i < 8; ++i)
            GL().DisableVertexAttribArray(i);
        GL().EnableVertexAttribArray(0);
        GL().VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, positions);
        GL().EnableVertexAttribArray(3);
        GL().VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, uvs);
        GL().DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        GL().DisableVertexAttribArray(0);
        GL().DisableVertexAttribArray(3);
        GL().UseProgram(0);
        GetGfxDevice().InvalidateState();
    }
    int draws = 0;

private:
    RenderTexture& m_Texture;
    GLuint m_Program = 0;
};

class CameraRenderingTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        // Classes must be registered before Produce can make the managers, and the base set-up
        // provides the device they draw on.
        StartEngineClasses();
        GLES20DeviceTest::SetUp();
        manager = static_cast<RenderManager*>(
            Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Fills the slot that GetRenderManager() reads, so code without access to the fixture,
        // such as TextureQuad, finds this manager.
        SetManagerByIndex(kRenderManager, manager);
        // Matches the back buffer, so a viewport of 0.5 is 32 of its 64 pixels.
        manager->SetWindowRect(Rectf(0, 0, float(Context().GetWidth()), float(Context().GetHeight())));
        scene = static_cast<Duzad::Scene*>(
            Object::Produce(Duzad::Scene::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kScene, scene);
    }
    void TearDown() override
    {
        // Game objects go while the managers are still in their slots. The slots are emptied
        // before DeleteAllObjects frees the managers, and the device and the classes go last
        // because the objects depend on them.
        DeleteAllGameObjects();
        RenderTexture::SetActive(nullptr);
        SetManagerByIndex(kRenderManager, nullptr);
        SetManagerByIndex(kScene, nullptr);
        DeleteAllObjects();
        GLES20DeviceTest::TearDown();
        Object::CleanupAllClasses();
    }

    Camera& MakeCamera(const char* name)
    {
        return MakeCameraObject(name, Vector3f(0, 0, -10));
    }

    RGBAImage Frame()
    {
        device->BeginFrame();
        manager->RenderOffscreenCameras();
        manager->RenderCameras();
        device->EndFrame();
        // Makes the back buffer the target again, so that ReadBack does not read a render texture
        // an off-screen camera left active.
        RenderTexture::SetActive(nullptr);
        return Context().ReadBack();
    }

    RenderManager* manager = nullptr;
    Duzad::Scene* scene = nullptr;
};

TEST_F(CameraRenderingTest, DefaultCameraFillsTheScreenWithItsBackground)
{
    MakeCamera("main");
    const RGBAImage image = Frame();
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 64, 64, 49, 77, 121, 5, 0));
}

TEST_F(CameraRenderingTest, SideBySideViewportsAndAnOffscreenCameraDrawnOnScreen)
{
    Camera& left = MakeCamera("left");
    Camera& right = MakeCamera("right");
    left.SetClearFlags(Camera::kClearSolidColor);
    left.SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    // Viewports are fractions of the window: columns 0 to 31 for this camera and 32 to 63 for the
    // other.
    left.SetViewportRect(Rectf(0, 0, 0.5f, 1));
    right.SetClearFlags(Camera::kClearSolidColor);
    right.SetBackgroundColor(ColorRGBAf(0, 1, 0, 1));
    right.SetViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    right.SetDepth(1);
    manager->AddCamera(&right);

    RGBAImage image = Frame();
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 32, 64, 255, 0, 0, 255, 0));
    EXPECT_TRUE(RegionHasColor(image, 32, 0, 32, 64, 0, 255, 0, 255, 0));

    RenderTexture* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The size is set between Reset and AfterLoad, so the texture is finished with its 16 x 16
    // pixels.
    texture->Reset();
    texture->ChangeWidth(16);
    texture->ChangeHeight(16);
    texture->AfterLoad(kInstantiateOrCreateFromCode);
    Camera& offscreen = MakeCamera("offscreen");
    offscreen.SetTargetTexture(texture);
    offscreen.SetClearFlags(Camera::kClearSolidColor);
    offscreen.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    offscreen.SetDepth(5); // a higher depth, yet before the on-screen cameras
    // Added after its target texture is set, which is what places it among the off-screen cameras.
    manager->AddCamera(&offscreen);
    ASSERT_EQ(manager->GetOffscreenCameras().size(), 1u);
    TextureQuad quad(*texture);
    manager->RegisterRenderable(2000, &quad);

    image = Frame();
    // The manager holds a pointer to a local, so the quad is taken out before the test can leave
    // this scope.
    manager->UnregisterRenderable(&quad);
    EXPECT_EQ(quad.draws, 2) << "one draw per on-screen camera";
    // The quad covers the lower-left quarter of each camera's viewport.
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 16, 32, 0, 0, 255, 255, 0));
    // The strip beside the quad keeps the camera's own colour over its full height. In the left
    // half, blue covers columns 0 to 15 of the lower 32 rows and red columns 16 to 31; the right
    // half repeats this with green.
    EXPECT_TRUE(RegionHasColor(image, 16, 0, 16, 64, 255, 0, 0, 255, 0));
    EXPECT_TRUE(RegionHasColor(image, 32, 0, 16, 32, 0, 0, 255, 255, 0));
    EXPECT_TRUE(RegionHasColor(image, 48, 0, 16, 64, 0, 255, 0, 255, 0));
    // A pixel from the middle of the 16 x 16 texture itself, so a wrong picture on screen can be
    // told from a wrong source.
    EXPECT_EQ(TexturePixel(unsigned(texture->GetTextureID()), 0, 8, 8), (std::vector<int>{0, 0, 255, 255}));
}

TEST_F(CameraRenderingTest, DepthOnlyKeepsThePictureAndNothingIssuesNoClear)
{
    Camera& camera = MakeCamera("main");
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    // Paints the back buffer red; the next frames rely on its contents being kept. The background
    // then turns green, so a colour clear that should not happen would show.
    Frame();
    camera.SetClearFlags(Camera::kClearDepthOnly);
    camera.SetBackgroundColor(ColorRGBAf(0, 1, 0, 1));
    RGBAImage image = Frame();
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 64, 64, 255, 0, 0, 255, 0));
    camera.SetClearFlags(Camera::kClearNothing);
    // Reset right before the frame, so the clears of the earlier frames are not counted. The count
    // of 0 also rules out a clear of depth alone, which the picture could not reveal.
    Counting().ResetCounts();
    image = Frame();
    EXPECT_EQ(Calls("glClear"), 0);
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 64, 64, 255, 0, 0, 255, 0));
}
} // namespace
