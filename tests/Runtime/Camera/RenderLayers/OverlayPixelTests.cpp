// GUI textures and the GUI layer drawn on the ES 2.0 device (llvmpipe through
// the kit's headless context) with the built-in GUI texture shader as the
// player-data builder writes it: into render textures where a case needs
// more than the 64 x 64 back buffer, and through cameras on the back buffer.
#include "tests/support/gfx/GLES20PixelTest.h"
#include "tests/Runtime/Camera/RenderLayers/OverlayTestObjects.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/support/engine/EngineClassesFixture.h"

namespace
{
// gtest takes ownership of the environment. Registering it from a global initializer puts it in
// place before the first test is set up.
const auto* kGL = ::testing::AddGlobalTestEnvironment(new HeadlessGLEnvironment(2));

// Fixture for the tests that read pixels back. Each test gets a started device, the built-in
// resources, and a render manager and a scene in their slots; GUI objects come from the helpers
// and are removed in TearDown.
class OverlayPixelTest : public GLES20PixelTest
{
protected:
    void SetUp() override
    {
        PersistentTest::SetUp();
        StartEngineMessages();
        // A fatal assertion inside a helper returns from that helper alone; the wrapper makes
        // SetUp stop as well instead of going on without a device.
        ASSERT_NO_FATAL_FAILURE(StartDevice(true));
        GetActiveShaderKeywords().Reset();
        ASSERT_NO_FATAL_FAILURE(LoadBuiltinResources());
        renderManager = static_cast<RenderManager*>(
            Object::Produce(RenderManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kRenderManager, renderManager);
        const HeadlessGLContext& context = HeadlessGLContext::Shared();
        // The window takes the size of the shared context, so a camera's viewport covers the whole
        // back buffer and one GUI unit is one pixel.
        renderManager->SetWindowRect(Rectf(0, 0, float(context.GetWidth()), float(context.GetHeight())));
        scene = static_cast<Duzad::Scene*>(
            Object::Produce(Duzad::Scene::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kScene, scene);
    }

    void TearDown() override
    {
        // The objects go first, while the managers and the device they may use are still in place;
        // the device itself is stopped last.
        DestroyOverlayObjects();
        RenderTexture::SetActive(nullptr);
        SetManagerByIndex(kRenderManager, nullptr);
        SetManagerByIndex(kScene, nullptr);
        CleanupRenderBufferManager();
        GetBuiltinResourceManager().Clear();
        GetActiveShaderKeywords().Reset();
        PersistentTest::TearDown();
        Shader::DeleteErrorRuntime();
        StopDevice();
    }

    // A texture of width x height whose pixel (x, y) is (16 + 3x, 16 + 3y,
    // 100, 255); point filtered.
    Texture2D* MakeGradientTexture(int width, int height)
    {
        Texture2D* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        EXPECT_TRUE(texture->AllocatePixels(width, height, kTexFormatRGBA32, 0, 1));
        uint8_t* p = texture->GetRawImageData();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, p += 4)
            {
                // The byte holds 16 + 3x for x up to 79 (253); x 80 would give 256 and wrap to 0.
                // The 64-texel texture used here ends at 16 + 189 = 205.
                p[0] = uint8_t(16 + 3 * x);
                p[1] = uint8_t(16 + 3 * y);
                p[2] = 100;
                p[3] = 255;
            }
        // Without blending between texels, a corner drawn one to one gives the stored bytes back,
        // which RegionMatchesTexture relies on.
        texture->SetFilterMode(0);
        texture->SendPixelsToDevice(true);
        return texture;
    }

    // One opaque texel: it gives the same colour at each point of a quad however far it is
    // stretched, so the tests can compare whole regions.
    Texture2D* MakeColorTexture(uint8_t r, uint8_t g, uint8_t b)
    {
        Texture2D* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        EXPECT_TRUE(texture->AllocatePixels(1, 1, kTexFormatRGBA32, 0, 1));
        uint8_t* p = texture->GetRawImageData();
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        texture->SendPixelsToDevice(true);
        return texture;
    }

    // The scale is zero, so the size comes from the inset alone, while position picks the point of
    // the viewport, as a fraction, from which the inset is measured.
    GUITexture& MakeGUITexture(const Vector3f& position, const Rectf& inset, Texture* texture)
    {
        GUITexture* element = static_cast<GUITexture*>(
            MakeOverlayObject("GUI Texture", GUITexture::kClassID, position, Vector3f(0, 0, 0)));
        element->SetPixelInset(inset);
        element->SetTexture(texture);
        return *element;
    }

    // Draws element alone into a black render texture of width x height and
    // reads it back.
    RGBAImage DrawIntoTexture(GUIElement& element, int width, int height)
    {
        const float black[4] = {0, 0, 0, 1};
        return DrawIntoRenderTexture(width, height, black,
                                     [&] { element.Render(Rectf(0, 0, float(width), float(height))); });
    }

    Camera& MakeGUICamera()
    {
        Camera& camera = MakeOverlayCamera("Camera", Vector3f(0, 0, 0));
        camera.SetClearFlags(Camera::kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        AddOverlayComponent(camera, GUILayer::kClassID);
        return camera;
    }

    RGBAImage RenderCamera(Camera& camera)
    {
        HeadlessGLContext::Shared().BindMainSurface();
        camera.Render();
        return HeadlessGLContext::Shared().ReadBack();
    }

    RenderManager* renderManager = nullptr;
    Duzad::Scene* scene = nullptr;
};

::testing::AssertionResult RegionMatchesTexture(const RGBAImage& image, int x0, int y0, int tx0, int ty0, int size)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const uint8_t* p = image.At(x0 + x, y0 + y);
            const int r = 16 + 3 * (tx0 + x), g = 16 + 3 * (ty0 + y);
            // The tolerance of 2 is less than the gradient's step of 3 per texel, so a region
            // shifted by one texel fails: texel 5 has red 31, texel 6 has 34. Alpha is not
            // compared.
            if (std::abs(p[0] - r) > 2 || std::abs(p[1] - g) > 2 || std::abs(p[2] - 100) > 2)
                return ::testing::AssertionFailure()
                       << "pixel (" << x0 + x << ", " << y0 + y << ") is (" << int(p[0]) << ", " << int(p[1]) << ", "
                       << int(p[2]) << "), texel (" << tx0 + x << ", " << ty0 + y << ") is (" << r << ", " << g
                       << ", 100)";
        }
    return ::testing::AssertionSuccess();
}

TEST_F(OverlayPixelTest, BordersKeepTheTexturesCornersPixelExact)
{
    GUITexture& element = MakeGUITexture(Vector3f(0, 0, 0), Rectf(0, 0, 200, 100), MakeGradientTexture(64, 64));
    element.SetBorders(8, 8, 8, 8);
    const RGBAImage image = DrawIntoTexture(element, 200, 100);
    EXPECT_TRUE(RegionMatchesTexture(image, 0, 0, 0, 0, 8)) << "lower left";
    // The far corners start 8 in from the end: 200 - 8 = 192 and 100 - 8 = 92 in the image, 64 - 8
    // = 56 in the texture.
    EXPECT_TRUE(RegionMatchesTexture(image, 192, 0, 56, 0, 8)) << "lower right";
    EXPECT_TRUE(RegionMatchesTexture(image, 0, 92, 0, 56, 8)) << "upper left";
    EXPECT_TRUE(RegionMatchesTexture(image, 192, 92, 56, 56, 8)) << "upper right";
    // The middle is stretched: its columns sample the texture's middle.
    const uint8_t* middle = image.At(100, 50);
    // Column 100 lies in the stretched span from 8 to 192, which maps onto texels 8 to 56: (100.5
    // - 8) / 184 * 48 + 8 is about 32, so red is near 16 + 96 = 112, well between the bounds 40
    // and 184.
    EXPECT_GT(middle[0], 16 + 3 * 8);
    EXPECT_LT(middle[0], 16 + 3 * 56);
}

TEST_F(OverlayPixelTest, AnInsetSquareIsCentredOnTheViewport)
{
    // On the 128 x 96 target the anchor is (64, 48), and the inset of -32 puts the square's lower
    // left corner at (32, 16).
    GUITexture& element =
        MakeGUITexture(Vector3f(0.5f, 0.5f, 0), Rectf(-32, -32, 64, 64), MakeColorTexture(255, 255, 255));
    const RGBAImage image = DrawIntoTexture(element, 128, 96);
    EXPECT_TRUE(RegionHasColor(image, 32, 16, 64, 64, 255, 255, 255, 255, 2));
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 32, 96, 0, 0, 0, 255, 0));
    EXPECT_TRUE(RegionHasColor(image, 96, 0, 32, 96, 0, 0, 0, 255, 0));
    EXPECT_TRUE(RegionHasColor(image, 32, 0, 64, 16, 0, 0, 0, 255, 0));
    EXPECT_TRUE(RegionHasColor(image, 32, 80, 64, 16, 0, 0, 0, 255, 0));
}

TEST_F(OverlayPixelTest, TheGUILayerDrawsInZOrderWithinTheCullingMask)
{
    Camera& camera = MakeGUICamera();
    // Green on top (z 1) is made last, so it comes first by instance ID.
    MakeGUITexture(Vector3f(0, 0, 0), Rectf(0, 0, 40, 40), MakeColorTexture(255, 0, 0));
    MakeGUITexture(Vector3f(0, 0, 1), Rectf(20, 20, 40, 40), MakeColorTexture(0, 255, 0));
    GUITexture& hidden = MakeGUITexture(Vector3f(0, 0, 2), Rectf(0, 0, 64, 64), MakeColorTexture(0, 0, 255));
    SetOverlayLayer(hidden, 3);
    camera.SetCullingMask(~(1u << 3));

    RGBAImage image = RenderCamera(camera);
    // Red covers 0 to 40 and green 20 to 60 on both axes, so 20 to 40 is the overlap where the
    // drawing order shows.
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 20, 20, 255, 0, 0, 255, 2)) << "red alone";
    EXPECT_TRUE(RegionHasColor(image, 20, 20, 20, 20, 0, 255, 0, 255, 2)) << "green over red where they meet";
    EXPECT_TRUE(RegionHasColor(image, 40, 40, 20, 20, 0, 255, 0, 255, 2));
    // This block lies above red and left of green but within the blue 64 x 64 square, so black
    // here proves that the blue one was left out.
    EXPECT_TRUE(RegionHasColor(image, 0, 44, 16, 16, 0, 0, 0, 255, 0)) << "the blue one is outside the mask";

    camera.GetGameObject().QueryComponent<GUILayer>()->SetEnabled(false);
    image = RenderCamera(camera);
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 64, 64, 0, 0, 0, 255, 0)) << "no enabled GUI layer: no elements";
}
} // namespace
