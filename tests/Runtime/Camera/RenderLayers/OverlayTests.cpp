// The screen overlays over the recording device: GUI elements and their
// registry, GUI textures and DrawGUITexture, GUI text on a small bitmap
// font, halos, the line strip and flares, with the built-in shaders as the
// player-data builder writes them.
#include "tests/Runtime/Camera/RenderLayers/OverlayTestObjects.h"
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "External/shaderlab/Library/properties.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/LineRendererDraw.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/support/engine/LogCapture.h"
#include "tests/support/engine/PersistentFixture.h"
#include "tools/playerdata/BuiltinResources.h"
#include "tools/playerdata/PlayerDataWriter.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using Duzad::Material;

namespace
{
// One vertex of the dynamic buffer as recorded: 12 bytes of position, 4 of colour and 8 of texture
// coordinates. VerticesOf copies raw bytes into it, so the order and size of the fields must stay
// as they are.
struct Vertex24
{
    float x, y, z;
    ColorRGBA color;
    float u, v;
};
static_assert(sizeof(Vertex24) == 24, "channel mask 0xd");

// Meant for chunks whose vertices are 24 bytes; the GUI text chunks use 20. The division drops an
// incomplete vertex at the end, and the copy makes the result independent of later draws.
std::vector<Vertex24> VerticesOf(const RecordedChunk& chunk)
{
    std::vector<Vertex24> out(chunk.vertices.size() / sizeof(Vertex24));
    if (!out.empty())
        std::memcpy(out.data(), chunk.vertices.data(), out.size() * sizeof(Vertex24));
    return out;
}

// The occlusion query the tests control, installed as physics installs its
// ray query.
struct TestPhysics
{
    bool blocked = false;
    int queries = 0;
    int lastMask = 0;

    // The occlusion query is a plain function without user data, so it finds its state through
    // this pointer. Returning a reference lets the fixture set and clear it.
    static TestPhysics*& Installed()
    {
        static TestPhysics* installed = nullptr;
        return installed;
    }
    static bool Query(const Ray&, float, int mask)
    {
        // Dereferenced unchecked, so the pointer must be set for as long as the query is
        // installed.
        TestPhysics& physics = *Installed();
        ++physics.queries;
        physics.lastMask = mask;
        return physics.blocked;
    }
};

// Fixture over a recording device: draws are kept as chunks and call strings rather than pixels,
// and the tests compare those. The built-in resources are written into the test's own folder and
// loaded from there.
class OverlayTest : public PersistentTest
{
protected:
    void SetUp() override
    {
        PersistentTest::SetUp();
        RegisterClassCallbacks(Flare::kClassID, Flare::RegisterClass, nullptr, nullptr);
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();
        RegisterDefaultTagsAndLayers();
        GetDeviceCaps().ResetToDefaults();
        // The device is a member of the fixture, so TearDown takes it out again before the fixture
        // is destroyed.
        SetGfxDevice(&device);
        ASSERT_TRUE(WriteBuiltinResources(PathOf("Data")));
        RestartManager();
        // The remap is set on the manager that the restart leaves in place, and before
        // InitializeResources, so that the default resources path leads to the file just written.
        manager->SetPathRemap(kDefaultResourcesPath, PathOf("Data/duzad default resources"));
        GetBuiltinResourceManager().InitializeResources();
        renderManager = Produce<RenderManager>();
        SetManagerByIndex(kRenderManager, renderManager);
        renderManager->SetWindowRect(Rectf(0, 0, 480, 320));
        GetFlareRegistry().Clear();
        log = new LogCapture();
    }

    void TearDown() override
    {
        delete log;
        DestroyOverlayObjects();
        GetFlareRegistry().Clear();
        for (int slot : {kRenderManager, kHaloManager, kTimeManager, kRenderSettings})
            SetManagerByIndex(slot, nullptr);
        GetBuiltinResourceManager().Clear();
        PersistentTest::TearDown();
        Shader::DeleteErrorRuntime();
        SetGfxDevice(nullptr);
    }

    template <class T>
    static T* Produce()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        object->AfterLoad(0);
        return object;
    }

    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        EXPECT_TRUE(texture->AllocatePixels(width, height, kTexFormatRGBA32, 0, 1));
        std::memset(texture->GetRawImageData(), 255, size_t(width) * size_t(height) * 4);
        texture->SendPixelsToDevice(true);
        return texture;
    }

    // A GUI texture at position with scale 0 and the given inset.
    GUITexture& MakeGUITexture(const Vector3f& position, const Rectf& inset, Texture* texture = nullptr)
    {
        GUITexture* element = static_cast<GUITexture*>(
            MakeOverlayObject("GUI Texture", GUITexture::kClassID, position, Vector3f(0, 0, 0)));
        element->SetPixelInset(inset);
        if (texture != nullptr)
            element->SetTexture(texture);
        return *element;
    }

    Camera& MakeGUICamera()
    {
        Camera& camera = MakeOverlayCamera("Camera", Vector3f(0, 0, 0));
        AddOverlayComponent(camera, GUILayer::kClassID);
        return camera;
    }

    GUILayer& LayerOf(Camera& camera) { return *camera.GetGameObject().QueryComponent<GUILayer>(); }

    // The list grows with each draw and is not cleared here, so tests compare sizes or take the
    // last chunk. A reference to a chunk should not be kept over a further draw.
    const std::vector<RecordedChunk>& Chunks()
    {
        device.GetDynamicVBO(); // made on first use
        return device.GetRecordingDynamicVBO()->Chunks();
    }
    // The last recorded draw of the dynamic buffer.
    std::string LastDraw() const
    {
        // rfind with start 0 can match just at the beginning, so this is a prefix test. The string
        // holds the channel mask and the triangle count: DrawChunk(13, 2) for one quad. The result
        // is empty if nothing was drawn.
        for (auto it = device.Calls().rbegin(); it != device.Calls().rend(); ++it)
            if (it->rfind("DrawChunk(", 0) == 0)
                return *it;
        return std::string();
    }

    RecordingGfxDevice device;
    RenderManager* renderManager = nullptr;
    LogCapture* log = nullptr;
};

// GUI elements and the registry

TEST_F(OverlayTest, AGUITextureRectangleComesFromPositionScaleAndInset)
{
    GUITexture& full =
        *static_cast<GUITexture*>(MakeOverlayObject("Full", GUITexture::kClassID, Vector3f(0.5f, 0.5f, 0)));
    // At scale 1 the element spans the viewport around its position: 240 - 240 = 0 to 480. At
    // scale 0 the inset alone gives the size: 240 - 32 = 208 and 160 - 32 = 128.
    EXPECT_EQ(full.ComputeScreenRect(Rectf(0, 0, 480, 320)), Rectf(0, 0, 480, 320));
    GUITexture& square = MakeGUITexture(Vector3f(0.5f, 0.5f, 0), Rectf(-32, -32, 64, 64));
    EXPECT_EQ(square.ComputeScreenRect(Rectf(0, 0, 480, 320)), Rectf(208, 128, 64, 64))
        << "a 64-pixel square centred on the viewport";
}

TEST_F(OverlayTest, HitTestsTakeTheLeftAndBottomEdgesAndLeaveTheRightAndTop)
{
    GUITexture& element = MakeGUITexture(Vector3f(0, 0, 0), Rectf(10, 20, 30, 40));
    const Rectf camera(0, 0, 100, 100);
    struct Row
    {
        Vector2f point;
        bool hits;
    };
    // The rectangle covers x from 10 up to but not including 40, and y from 20 up to but not
    // including 60, so two neighbouring elements do not both claim their shared edge.
    const Row rows[] = {{{10, 30}, true},  {{40, 30}, false}, {{39.99f, 30}, true}, {{20, 20}, true},
                        {{20, 60}, false}, {{9.99f, 30}, false}, {{20, 19.99f}, false}};
    for (const Row& row : rows)
        EXPECT_EQ(element.HitTest(row.point, camera), row.hits) << row.point.x << ", " << row.point.y;

    // The script call: the camera's pixel rectangle, or the window's at (0, 0).
    renderManager->SetWindowRect(Rectf(50, 50, 100, 100));
    // The window's origin of 50 is left out: were it added, the rectangle would start at (60, 70)
    // and the point (10, 20) would miss.
    EXPECT_TRUE(GUIElement_CUSTOM_INTERNAL_CALL_HitTest(element, Vector3f(10, 20, 0), nullptr));
    EXPECT_FALSE(GUIElement_CUSTOM_INTERNAL_CALL_HitTest(element, Vector3f(40, 20, 0), nullptr));
    GUIText& empty = *static_cast<GUIText*>(MakeOverlayObject("Text", GUIText::kClassID, Vector3f(0.5f, 0.5f, 0)));
    EXPECT_EQ(empty.ComputeScreenRect(camera), Rectf()) << "an empty text measures nothing";
    EXPECT_FALSE(empty.HitTest(Vector2f(0, 0), camera));
}

// Enabling and disabling queue a change that the GUI layer's Render applies, so GetRegistered
// shows the state of the last draw. The steps pair changes before a draw to show that the later
// one counts.
TEST_F(OverlayTest, TheRegistryAppliesQueuedChangesAtTheNextDraw)
{
    Camera& camera = MakeGUICamera();
    GUITexture& a = MakeGUITexture(Vector3f(0, 0, 0), Rectf(0, 0, 1, 1));
    std::vector<int> ids;
    GUIElementRegistry::GetRegistered(ids);
    EXPECT_TRUE(ids.empty()) << "added at the next draw";
    LayerOf(camera).Render();
    GUIElementRegistry::GetRegistered(ids);
    ASSERT_EQ(ids, std::vector<int>{a.GetInstanceID()});

    // Disabled and enabled again between two draws: unchanged.
    a.SetEnabled(false);
    a.SetEnabled(true);
    LayerOf(camera).Render();
    // GetRegistered replaces the contents of ids; if it appended, the same ID would now be there
    // twice.
    GUIElementRegistry::GetRegistered(ids);
    EXPECT_EQ(ids, std::vector<int>{a.GetInstanceID()});

    // Enabled and disabled again between two draws: left out.
    GUITexture& b = MakeGUITexture(Vector3f(0, 0, 0), Rectf(0, 0, 1, 1));
    // b was enabled by its creation and never reaches the list; a was registered and is taken out
    // by the same draw.
    b.SetEnabled(false);
    a.SetEnabled(false);
    LayerOf(camera).Render();
    GUIElementRegistry::GetRegistered(ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(GUIElementRegistry::PendingCount(), 0u);
}

TEST_F(OverlayTest, ElementsDrawInIncreasingZWhateverTheirEnablingOrder)
{
    Camera& camera = MakeGUICamera();
    Texture2D* texture = MakeTexture(4, 4);
    GUITexture& bottom = MakeGUITexture(Vector3f(0, 0, 0), Rectf(10, 0, 10, 10), texture);
    GUITexture& top = MakeGUITexture(Vector3f(0, 0, 1), Rectf(30, 0, 10, 10), texture);
    GUITexture& masked = MakeGUITexture(Vector3f(0, 0, 2), Rectf(50, 0, 10, 10), texture);
    SetOverlayLayer(masked, 3);
    camera.SetCullingMask(~(1u << 3));
    // Later objects get lower instance IDs here, so drawing in ID order would put the top one
    // first. The check keeps the test meaningful: if the IDs came the other way round, ID order
    // and z order would agree.
    ASSERT_LT(top.GetInstanceID(), bottom.GetInstanceID()) << "the one on top comes first by ID";
    LayerOf(camera).Render();
    ASSERT_EQ(Chunks().size(), 2u) << "the element outside the culling mask is not drawn";
    EXPECT_EQ(VerticesOf(Chunks()[0])[0].x, 10.0f) << "z 0 first";
    EXPECT_EQ(VerticesOf(Chunks()[1])[0].x, 30.0f) << "z 1 on top";
    std::vector<int> ids;
    GUIElementRegistry::GetRegistered(ids);
    EXPECT_EQ(ids.size(), 3u) << "but it stays registered";
    EXPECT_EQ(device.CountCalls("DrawChunk("), 2);
}

TEST_F(OverlayTest, ACameraWithoutAnEnabledGUILayerDrawsNoElement)
{
    Camera& camera = MakeGUICamera();
    MakeGUITexture(Vector3f(0, 0, 0), Rectf(0, 0, 10, 10), MakeTexture(4, 4));
    LayerOf(camera).SetEnabled(false);
    // Goes through the camera rather than the layer's Render, so the test also covers how the
    // camera reaches its layer.
    camera.Render();
    EXPECT_EQ(device.CountCalls("DrawChunk("), 0);
    LayerOf(camera).SetEnabled(true);
    camera.Render();
    EXPECT_EQ(device.CountCalls("DrawChunk("), 1) << "the camera's GUI step draws through the enabled layer";
}

// GUI textures and DrawGUITexture

TEST_F(OverlayTest, DrawGUITextureWritesOneQuadWithoutBordersAndTheGridWithAny)
{
    Texture2D* texture = MakeTexture(64, 64);
    const ColorRGBA white(255, 255, 255, 255);
    // Edges are rounded half up, each by itself: left 10.5 to 11, right 30.5 to 31, top 10.49 to
    // 10, bottom 30.49 to 30. The quad stays 20 x 20 here because both edges of an axis share the
    // same fraction.
    DrawGUITexture(Rectf(10.5f, 10.49f, 20, 20), texture, white);
    ASSERT_EQ(Chunks().size(), 1u);
    const RecordedChunk& quad = Chunks()[0];
    EXPECT_EQ(quad.indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    const std::vector<Vertex24> v = VerticesOf(quad);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x, 11.0f) << "10.5 rounds up";
    EXPECT_EQ(v[2].y, 10.0f) << "10.49 rounds down (the top edge: y grows downwards)";
    EXPECT_EQ(v[0].y, 30.0f);
    EXPECT_EQ(v[1].x, 31.0f);
    EXPECT_EQ(LastDraw(), "DrawChunk(13, 2)");

    // One border above zero is enough for the grid of 4 x 4 vertices: 9 cells with 6 indices each
    // make 54. Half up shows on the negative side: -0.5 gives 0 where rounding away from zero
    // would give -1.
    DrawGUITexture(Rectf(-0.5f, 0, 100, 50), texture, 8, 0, 0, 0, white);
    ASSERT_EQ(Chunks().size(), 2u);
    const RecordedChunk& grid = Chunks()[1];
    ASSERT_EQ(grid.indices.size(), 54u);
    const uint16_t firstRow[18] = {0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7};
    // Each row of cells repeats the first row's 18 indices raised by 4, the number of vertices in
    // a row; index 18 is 0 + 4 = 4.
    for (int i = 0; i < 54; ++i)
        EXPECT_EQ(grid.indices[size_t(i)], firstRow[i % 18] + 4 * (i / 18)) << i;
    const std::vector<Vertex24> g = VerticesOf(grid);
    ASSERT_EQ(g.size(), 16u);
    EXPECT_EQ(g[0].x, 0.0f) << "-0.5 rounds to 0";
    EXPECT_EQ(g[1].x, 8.0f);
    EXPECT_FLOAT_EQ(g[1].u, 0.125f);
    EXPECT_EQ(LastDraw(), "DrawChunk(13, 18)");

    log->Clear();
    DrawGUITexture(Rectf(0, 0, 1, 1), nullptr, white);
    EXPECT_EQ(log->Count("DrawGUITexture: texture is null"), 1);
    EXPECT_EQ(Chunks().size(), 2u);
}

TEST_F(OverlayTest, BordersOfAGUITextureKeepTheirPixelsAndTextureCoordinates)
{
    Camera& camera = MakeGUICamera();
    GUITexture& element = MakeGUITexture(Vector3f(0, 0, 0), Rectf(0, 0, 200, 100), MakeTexture(64, 64));
    element.SetBorders(8, 8, 8, 8);
    // Alpha 2 is above the range and is cut to 1. The others round to the nearest byte: 0.5 * 255
    // = 127.5 to 128 and 0.25 * 255 = 63.75 to 64.
    element.SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 2.0f));
    LayerOf(camera).Render();
    ASSERT_EQ(Chunks().size(), 1u);
    const std::vector<Vertex24> v = VerticesOf(Chunks()[0]);
    ASSERT_EQ(v.size(), 16u);
    // Positions keep 8 pixels at each end (200 - 8 = 192, 100 - 8 = 92) while the coordinates keep
    // 8 texels (8 / 64 = 0.125, 56 / 64 = 0.875). The texture is square, so one table serves u and
    // v.
    const float xs[4] = {0, 8, 192, 200}, us[4] = {0, 0.125f, 0.875f, 1};
    const float ys[4] = {0, 8, 92, 100};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const Vertex24& p = v[size_t(row * 4 + column)];
            EXPECT_EQ(p.x, xs[column]);
            EXPECT_EQ(p.y, ys[row]);
            EXPECT_FLOAT_EQ(p.u, us[column]);
            EXPECT_FLOAT_EQ(p.v, us[row]);
        }
    EXPECT_EQ(v[0].color, ColorRGBA(128, 64, 255, 255)) << "the colour clamped and rounded";
    EXPECT_EQ(LastDraw(), "DrawChunk(13, 18)");
}

TEST_F(OverlayTest, ATextureInALargerGLTextureDrawsWithItsContentScales)
{
    Texture2D* texture = MakeTexture(100, 60);
    // The content fills 100 of 128 columns and 60 of 64 rows, so the scales are 100 / 128 =
    // 0.78125 and 60 / 64 = 0.9375.
    ASSERT_EQ(texture->GetGLWidth(), 128);
    ASSERT_EQ(texture->GetGLHeight(), 64);
    const GUITextureScale scale = ComputeGUITextureScale(*texture, 100, 60, 0);
    EXPECT_TRUE(scale.pixelExact);
    EXPECT_FLOAT_EQ(scale.x, 0.78125f);
    EXPECT_FLOAT_EQ(scale.y, 0.9375f);
    EXPECT_FALSE(ComputeGUITextureScale(*texture, 64, 64, 0).pixelExact) << "power-of-two sizes need no correction";

    GUITexture& element = MakeGUITexture(Vector3f(0, 0, 0), Rectf(0, 0, 10, 10), texture);
    // Setting the texture must put the same scales into the element's own sheet, together with the
    // texture ID that goes with them; each pointer is asserted first because later lines read
    // through it.
    ASSERT_NE(element.GetSheet(), nullptr);
    const ShaderLab::PropertySheet::TextureProperty* entry =
        element.GetSheet()->FindTextureEntry(FastPropertyName("_MainTex"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->scaleOffsetValue, nullptr);
    EXPECT_FLOAT_EQ(entry->scaleOffsetValue->x, 0.78125f);
    EXPECT_FLOAT_EQ(entry->scaleOffsetValue->y, 0.9375f);
    ASSERT_NE(entry->texEnv, nullptr);
    EXPECT_EQ(entry->texEnv->GetTextureID(), texture->PixelExactTextureID());
}

// Halos

TEST_F(OverlayTest, HaloHandlesAreOneMoreThanTheLast)
{
    HaloManager* halos = Produce<HaloManager>();
    EXPECT_EQ(halos->AcquireEntry(), 1);
    EXPECT_EQ(halos->AcquireEntry(), 2);
    halos->EraseEntry(2);
    EXPECT_EQ(halos->AcquireEntry(), 2) << "the erased last handle is given again";
    // A new handle is the last entry's plus one, so a gap before the end is not filled: with 1
    // erased and 2 left, the next is 3.
    halos->EraseEntry(1);
    EXPECT_EQ(halos->AcquireEntry(), 3);
    halos->SetEntry(99, Vector3f(1, 1, 1), ColorRGBA(), 5.0f, 1);
    for (const HaloEntry& entry : halos->GetEntries())
        EXPECT_EQ(entry.size, 1.0f) << "an unknown handle changes nothing";
}

TEST_F(OverlayTest, HalosFadeWithinTwiceTheirSizeAndVanishInside)
{
    HaloManager* halos = Produce<HaloManager>();
    SetManagerByIndex(kHaloManager, halos);
    Camera& camera = MakeOverlayCamera("Camera", Vector3f(0, 0, 0));
    struct Row
    {
        float distance;
        bool drawn;
        uint8_t red;
    };
    // Colour byte 200: g = floor(1.5 * 255 - 255 + 0.5) = 128 at 1.5; at
    // exactly the size it is drawn with colour 0, nearer not at all.
    const Row rows[] = {{0.5f, false, 0}, {0.99f, false, 0}, {1.0f, true, 0}, {1.5f, true, uint8_t((200 * 128) >> 8)},
                        {2.0f, true, 200}, {3.0f, true, 200}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.distance);
        while (!halos->GetEntries().empty())
            halos->EraseEntry(halos->GetEntries().back().handle);
        const int handle = halos->AcquireEntry();
        halos->SetEntry(handle, Vector3f(0, 0, row.distance), ColorRGBA(200, 100, 50, 255), 1.0f, 1);
        const size_t before = Chunks().size();
        halos->DrawHalos(camera);
        // A chunk is recorded even when the halo is skipped; it is then empty, which is why the
        // vertices are counted.
        ASSERT_EQ(Chunks().size(), before + 1);
        const std::vector<Vertex24> v = VerticesOf(Chunks().back());
        ASSERT_EQ(v.size(), row.drawn ? 21u : 0u);
        if (!row.drawn)
            continue;
        EXPECT_EQ(Chunks().back().renderMode, 1) << "one triangle strip";
        // At 1.5 the byte is 200 * 128 >> 8 = 100. At 2.0 the same formula would give 200 * 255 >>
        // 8 = 199, so the expected 200 shows that the colour is used unscaled from twice the size
        // on.
        EXPECT_EQ(v[0].color.r, row.red);
        EXPECT_EQ(v[0].x, 0.0f);
        EXPECT_FLOAT_EQ(v[0].z, -row.distance + 0.333f) << "the centre a third of the size nearer";
        EXPECT_EQ(v[2].x, -1.0f);
        EXPECT_EQ(v[2].u, 0.0f);
        EXPECT_EQ(v[2].v, 0.5f);
        EXPECT_EQ(LastDraw(), "DrawChunk(13, 19)");
    }
    // A halo outside the camera's culling mask is skipped.
    halos->SetEntry(halos->GetEntries().back().handle, Vector3f(0, 0, 3), ColorRGBA(1, 1, 1, 1), 1.0f, 1u << 4);
    // At distance 3 a halo was drawn in full above, so the empty chunk comes from the mask and not
    // from the distance.
    camera.SetCullingMask(~(1u << 4));
    halos->DrawHalos(camera);
    EXPECT_TRUE(Chunks().back().vertices.empty());
}

TEST_F(OverlayTest, APointLightWithAHaloDrawsOneStrip)
{
    HaloManager* halos = Produce<HaloManager>();
    SetManagerByIndex(kHaloManager, halos);
    RenderSettings* settings = Produce<RenderSettings>();
    // The halo manager and the render settings are installed before the lamp exists, since
    // switching its halo on registers an entry with the manager at once.
    SetManagerByIndex(kRenderSettings, settings);
    Camera& camera = MakeOverlayCamera("Camera", Vector3f(0, 0, 0));
    Light& lamp = *static_cast<Light*>(MakeOverlayObject("Lamp", Light::kClassID, Vector3f(0, 0, 20)));
    lamp.SetType(kLightPoint);
    lamp.SetDrawHalo(true);
    ASSERT_EQ(halos->GetEntries().size(), 1u);
    // RenderRenderable takes no camera argument, so the current camera has to be set first; it is
    // cleared at the end, before TearDown deletes the camera.
    renderManager->SetCurrentCamera(&camera);
    halos->RenderRenderable();
    ASSERT_FALSE(Chunks().empty());
    EXPECT_EQ(Chunks().back().vertices.size(), 21u * 24u);
    EXPECT_EQ(LastDraw(), "DrawChunk(13, 19)");
    const auto& renderables = renderManager->GetRenderables();
    ASSERT_EQ(renderables.count(3000), 1u) << "the manager draws at queue 3000";
    EXPECT_EQ(renderables.find(3000)->second, static_cast<Renderable*>(halos));
    renderManager->SetCurrentCamera(nullptr);
}

// Lines

TEST_F(OverlayTest, TheLineStripInterpolatesWidthAndColourAlongThePoints)
{
    LineParameters parameters;
    // Width falls from 2 to 0 over three points, so the middle one has width 1, half of it on each
    // side. Colour goes the same way: halfway between 255 and 0 is 127.5, rounded to 128.
    parameters.startWidth = 2.0f;
    parameters.endWidth = 0.0f;
    parameters.startColor = ColorRGBA(255, 0, 0, 255);
    parameters.endColor = ColorRGBA(0, 0, 255, 255);
    const Vector3f points[3] = {Vector3f(0, 0, -5), Vector3f(1, 0, -5), Vector3f(2, 0, -5)};
    LineVertex out[6];
    // Each point yields two vertices, the minus side at 2i and the plus side at 2i + 1, so out
    // needs twice as many entries as there are points.
    BuildLineStrip(points, 3, parameters, out);
    const float halfWidths[3] = {1.0f, 0.5f, 0.0f};
    const float us[3] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(out[2 * i].position.y, -halfWidths[i]);
        EXPECT_FLOAT_EQ(out[2 * i + 1].position.y, halfWidths[i]);
        EXPECT_EQ(out[2 * i].u, us[i]);
        EXPECT_EQ(out[2 * i].v, 1.0f) << "v 1 on the minus side";
        EXPECT_EQ(out[2 * i + 1].v, 0.0f);
    }
    EXPECT_EQ(out[2].color, ColorRGBA(128, 0, 128, 255));

    // Along the view axis the offset is zero, without dividing by zero.
    const Vector3f axis[2] = {Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    LineVertex flat[4];
    BuildLineStrip(axis, 2, parameters, flat);
    for (const LineVertex& v : flat)
    {
        EXPECT_EQ(v.position.x, 0.0f);
        EXPECT_EQ(v.position.y, 0.0f);
        EXPECT_FALSE(std::isnan(v.position.z));
    }
}

TEST_F(OverlayTest, ALocalSpaceLineFollowsItsTransformAndDrawsFacingTheCamera)
{
    Component& line = *MakeLineObject("Line", Vector3f(5, 0, 0), false, {Vector3f(0, 0, 0), Vector3f(0, 0, 1)});
    const AABB bounds = LineWorldBounds(line);
    // The transform moves the points to x 5; the bounds hold the points themselves and are not
    // widened by the line's width, hence the zero extent in x and y.
    EXPECT_EQ(bounds.m_Center, Vector3f(5, 0, 0.5f));
    EXPECT_EQ(bounds.m_Extent, Vector3f(0, 0, 0.5f));

    Camera& camera = MakeOverlayCamera("Camera", Vector3f(0, 0, 0));
    renderManager->SetCurrentCamera(&camera);
    Matrix4x4f view;
    // A matrix other than the identity makes the comparison after the draw meaningful: it fails if
    // the draw leaves its own view matrix behind.
    view.SetTranslate(Vector3f(1, 2, 3));
    device.SetViewMatrix(view.GetPtr());
    VertexChannelBindings channels;
    channels.Bind(1, 0);
    RenderLine(line, &channels);
    renderManager->SetCurrentCamera(nullptr);
    ASSERT_FALSE(Chunks().empty());
    EXPECT_EQ(Chunks().back().renderMode, 1) << "a triangle strip";
    const std::vector<Vertex24> v = VerticesOf(Chunks().back());
    ASSERT_EQ(v.size(), 4u);
    // Seen from the origin the line runs away from the camera at x 5: the
    // ribbon spreads in y by half its width (1).
    EXPECT_FLOAT_EQ(v[0].x, 5.0f);
    EXPECT_FLOAT_EQ(std::fabs(v[0].y), 0.5f);
    EXPECT_FLOAT_EQ(v[1].y, -v[0].y);
    EXPECT_FLOAT_EQ(v[2].z, -1.0f) << "view space";
    EXPECT_EQ(v[0].color, ColorRGBA(255, 255, 255, 255)) << "the reset colours";
    EXPECT_EQ(LastDraw(), "DrawChunk(1, 2)");
    EXPECT_EQ(std::memcmp(device.GetViewMatrix(), view.GetPtr(), sizeof(float) * 16), 0) << "the view matrix is restored";

    // The renderer's property block reaches the device for the draw.
    const auto lastTwo = [this] {
        // Gives the two calls before the last one, because a further call follows the draw. With
        // fewer than three calls it returns one empty string, so front() stays valid.
        const std::vector<std::string>& calls = device.Calls();
        return calls.size() < 3 ? std::vector<std::string>{""} : std::vector<std::string>(calls.end() - 3, calls.end() - 1);
    };
    EXPECT_NE(lastTwo().front(), "SetMaterialProperties()") << "no block, no call";
    MaterialPropertyBlock block;
    block.AddVector(FastPropertyName("_Color"), Vector4f(1, 0, 0, 1));
    static_cast<Renderer&>(line).SetPropertyBlock(block);
    renderManager->SetCurrentCamera(&camera);
    RenderLine(line, &channels);
    renderManager->SetCurrentCamera(nullptr);
    EXPECT_EQ(lastTwo(), (std::vector<std::string>{"SetMaterialProperties()", "DrawChunk(1, 2)"}));
}

// GUI text on a bitmap font

Font* MakeTestFont(float advance = 8.0f)
{
    Font* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    font->Reset();
    font->SetGrid(false, 0, 0);
    font->SetLineSpacing(12.0f);
    // The three characters share one advance, which makes text widths easy to work out; the space
    // has an empty rectangle, so it takes up width without a visible glyph.
    for (UInt16 code : {UInt16('a'), UInt16('b'), UInt16(' ')})
    {
        CharacterInfo info;
        info.index = code;
        info.width = advance;
        info.vert = code == ' ' ? Rectf() : Rectf(0, 9, advance, -10);
        info.uv = Rectf(float(code) / 256.0f, 0.5f, 1.0f / 256.0f, 0.25f);
        font->GetCharacterRects().push_back(info);
    }
    font->AfterLoad(1);
    return font;
}

TEST_F(OverlayTest, PixelCorrectTextStartsAtTheRoundedPixel)
{
    GUIText& text = *static_cast<GUIText*>(MakeOverlayObject("Text", GUIText::kClassID, Vector3f(0.5f, 0.5f, 0)));
    text.SetFont(MakeTestFont());
    text.SetText("ab");
    const Rectf camera(0, 0, 480, 320);
    struct Row
    {
        float offset;
        float x;
    };
    // The anchor 0.5 * 480 = 240 plus the offset is rounded to the pixel: 240.4 gives 240 and
    // 240.6 gives 241. Two characters of 8 make the width 16.
    for (const Row& row : {Row{0.0f, 240}, Row{0.4f, 240}, Row{0.6f, 241}})
    {
        text.SetPixelOffset(Vector2f(row.offset, 0));
        const Rectf rect = text.ComputeScreenRect(camera);
        EXPECT_EQ(rect.x, row.x) << row.offset;
        EXPECT_EQ(rect.width, 16.0f);
        EXPECT_LE(rect.y + rect.height, 160.0f + 10.0f);
    }
}

TEST_F(OverlayTest, SizeOverridesOnABitmapFontLogOnceAndClear)
{
    GUIText& text = *static_cast<GUIText*>(MakeOverlayObject("Text", GUIText::kClassID, Vector3f(0.5f, 0.5f, 0)));
    text.SetFont(MakeTestFont());
    text.SetText("a");
    // The font is not dynamic, so the first measurement logs and sets the size back to 0; the
    // second finds no override left and is silent.
    text.SetFontSize(12);
    text.ComputeScreenRect(Rectf(0, 0, 480, 320));
    text.ComputeScreenRect(Rectf(0, 0, 480, 320));
    EXPECT_EQ(log->Count("Font size and style overrides are only supported for dynamic fonts."), 1);
    EXPECT_EQ(text.GetFontSize(), 0);
}

TEST_F(OverlayTest, ALongTextDrawsItsFirst16383CharactersWithOneLog)
{
    GUIText& text = *static_cast<GUIText*>(MakeOverlayObject("Text", GUIText::kClassID, Vector3f(0, 0, 0)));
    // With an advance of 0.01 the 16383 characters take about 164 pixels, so the text fits the
    // 480-pixel viewport.
    text.SetFont(MakeTestFont(0.01f));
    text.SetMaterial(GUITexture::GetGUIMaterial());
    text.SetText(std::string(20000, 'a'));
    text.Render(Rectf(0, 0, 480, 320));
    text.Render(Rectf(0, 0, 480, 320));
    ASSERT_EQ(Chunks().size(), 2u);
    // Four vertices of 20 bytes per character. 16383 * 4 = 65532 vertices can still be addressed
    // with the 16-bit indices of the chunk.
    EXPECT_EQ(Chunks()[0].vertices.size(), 4u * 16383u * 20u);
    EXPECT_EQ(Chunks()[0].indices.size(), 6u * 16383u);
    EXPECT_EQ(log->CountContaining("only the first 16383 are drawn"), 1);
    EXPECT_EQ(LastDraw(), "DrawChunk(13, 32766)") << "two triangles per character";
}

TEST_F(OverlayTest, WithoutTheBuiltinFontTextLogsAndTheScriptMaterialIsACopyOfTheFontMaterial)
{
    // Resources with the built-in font's material (path ID 10100) but no font.
    RestartManager();
    GetBuiltinResourceManager().Clear();
    {
        PlayerDataWriter writer(kDefaultResourcesPath);
        size_t count = 0;
        const BuiltinAsset* assets = GetBuiltinAssets(count);
        for (size_t i = 0; i < count; ++i)
            if (assets[i].pathID != 10102)
                ASSERT_NE(assets[i].make(writer, assets[i].pathID), nullptr) << assets[i].pathID;
        ASSERT_TRUE(CreateDirectoryRecursive(PathOf("Lean")));
        ASSERT_TRUE(writer.WriteTo(PathOf("Lean/duzad default resources")));
    }
    RestartManager();
    manager->SetPathRemap(kDefaultResourcesPath, PathOf("Lean/duzad default resources"));
    GetBuiltinResourceManager().InitializeResources();
    renderManager = Produce<RenderManager>();
    SetManagerByIndex(kRenderManager, renderManager);
    // Font and material share one name and are told apart by type, so the same lookup is null for
    // one and valid for the other.
    ASSERT_EQ(GetBuiltinResource<Font>("Arial.ttf"), nullptr);
    Material* fontMaterial = GetBuiltinResource<Material>("Arial.ttf");
    ASSERT_NE(fontMaterial, nullptr);

    GUIText& text = *static_cast<GUIText*>(MakeOverlayObject("Text", GUIText::kClassID, Vector3f(0, 0, 0)));
    text.SetText("a");
    log->Clear();
    text.Render(Rectf(0, 0, 480, 320));
    text.Render(Rectf(0, 0, 480, 320));
    EXPECT_EQ(log->Count("Couldn't load default font!"), 2) << "on every attempt";
    EXPECT_EQ(device.CountCalls("DrawChunk("), 0);

    // The first request copies the font's material and stores the copy, so a script that changes
    // it leaves the shared built-in one alone; the second request returns the copy instead of
    // making another.
    Material* copy = GUIText_Get_Custom_PropMaterial(text);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, fontMaterial);
    EXPECT_EQ(std::string(copy->GetName()), std::string(fontMaterial->GetName()) + " (Instance)");
    EXPECT_EQ(copy->GetShader(), fontMaterial->GetShader());
    EXPECT_EQ(GUIText_Get_Custom_PropMaterial(text), copy) << "the stored copy again";
}

// Flares

class FlareTest : public OverlayTest
{
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        TestPhysics::Installed() = &physics;
        SetFlareOcclusionQuery(&TestPhysics::Query);
        time = Produce<TimeManager>();
        SetManagerByIndex(kTimeManager, time);
        time->SetTime(0.0);
        camera = &MakeOverlayCamera("Camera", Vector3f(0, 0, 0));
        AddOverlayComponent(*camera, FlareLayer::kClassID);
        renderManager->SetCurrentCamera(camera);
    }
    void TearDown() override
    {
        renderManager->SetCurrentCamera(nullptr);
        SetFlareOcclusionQuery(nullptr);
        TestPhysics::Installed() = nullptr;
        OverlayTest::TearDown();
    }
    // Adds a source without a flare asset, enough to follow its brightness. layer and ignore are
    // bit masks: the default layer 1 is not among the bits of 6 (2 and 4), so the source is
    // updated.
    int AddSource(const Vector3f& position, uint32_t layer = 1, uint32_t ignore = 6)
    {
        FlareRegistry& registry = GetFlareRegistry();
        const int slot = registry.AcquireSlot();
        registry.SetSlot(slot, nullptr, position, false, 1.0f, ColorRGBAf(1, 1, 1, 1), layer, ignore);
        return slot;
    }
    // Brightness is kept per camera and indexed by slot; at() throws on a slot the camera has no
    // value for.
    float Brightness(int slot) { return GetFlareRegistry().GetBrightness(*camera)->at(size_t(slot)); }
    // Advances the caller's clock and sets the time before the update, so UpdateBrightness sees a
    // frame of length step.
    void Frame(double& now, double step)
    {
        now += step;
        time->SetTime(now);
        GetFlareRegistry().UpdateBrightness();
    }

    TestPhysics physics;
    TimeManager* time = nullptr;
    Camera* camera = nullptr;
};

TEST_F(FlareTest, AVisibleSourceFadesInInAThirdOfASecondAndOutInTwoThirds)
{
    const int slot = AddSource(Vector3f(0, 0, 10));
    double now = 0.0;
    for (int frame = 0; frame < 9; ++frame)
        Frame(now, 1.0 / 30.0);
    // Fading in runs at 3 per second: 9 frames of 1/30 s give 0.3 * 3 = 0.9, and the tenth
    // completes it.
    EXPECT_NEAR(Brightness(slot), 0.9f, 1e-4f);
    Frame(now, 1.0 / 30.0);
    EXPECT_NEAR(Brightness(slot), 1.0f, 1e-6f) << "full after 1/3 s";
    EXPECT_EQ(physics.lastMask, int(~6u)) << "rays ignore the slot's ignore layers";
    physics.blocked = true;
    for (int frame = 0; frame < 10; ++frame)
        Frame(now, 1.0 / 30.0);
    // Fading out runs at half that rate, 1.5 per second: 10 frames take off 0.5 and 10 more the
    // rest.
    EXPECT_NEAR(Brightness(slot), 0.5f, 1e-4f);
    for (int frame = 0; frame < 10; ++frame)
        Frame(now, 1.0 / 30.0);
    EXPECT_NEAR(Brightness(slot), 0.0f, 1e-6f) << "gone after 2/3 s";
}

TEST_F(FlareTest, WithoutAnOcclusionQueryASourceInViewIsNeverOccluded)
{
    SetFlareOcclusionQuery(nullptr);
    physics.blocked = true;
    const int slot = AddSource(Vector3f(0, 0, 10));
    double now = 0.0;
    for (int frame = 0; frame < 10; ++frame)
        Frame(now, 1.0 / 30.0);
    EXPECT_NEAR(Brightness(slot), 1.0f, 1e-6f) << "no query answers false: nothing occludes";
    EXPECT_EQ(physics.queries, 0);
}

TEST_F(FlareTest, SourcesOutsideTheViewportOrOnAnIgnoredLayerKeepTheirState)
{
    const int aside = AddSource(Vector3f(50, 0, 10));
    // Layer and ignore mask are both 2, so they overlap and the source is passed over although it
    // stands straight ahead of the camera.
    const int ignored = AddSource(Vector3f(0, 0, 10), 2, 2);
    const int far = AddSource(Vector3f(0, 0, 2000));
    double now = 0.0;
    Frame(now, 0.1);
    EXPECT_EQ(Brightness(aside), 0.0f) << "outside the viewport";
    EXPECT_EQ(Brightness(ignored), 0.0f) << "its own layer is ignored: never updated";
    EXPECT_EQ(Brightness(far), 0.0f) << "beyond the far plane";
    EXPECT_EQ(physics.queries, 0);
}

TEST_F(FlareTest, SlotsAreReusedAndCellsFollowTheTextureLayout)
{
    FlareRegistry& registry = GetFlareRegistry();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(registry.AcquireSlot(), i);
    // A released slot is given out before a new one is added: 2 comes back, then 5. The brightness
    // list covers slots 0 to 5, so its size is 6.
    registry.ReleaseSlot(2);
    EXPECT_EQ(registry.AcquireSlot(), 2);
    EXPECT_EQ(registry.AcquireSlot(), 5);
    EXPECT_EQ(registry.GetBrightness(*camera)->size(), 6u);

    struct Row
    {
        int layout;
        unsigned index;
        FlareCell cell;
    };
    // Index 5 in layout 5 fits a 4 x 4 grid: column 5 % 4 = 1, row 5 / 4 = 1, cell size 0.25.
    // Layouts 0 and 1 mix cell sizes: in layout 0, cell 0 is 1 x 0.5 and cell 4 is 0.5 x 0.25.
    const Row rows[] = {
        {3, 3, {0.5f, 0.5f, 1.0f, 1.0f}},     {0, 0, {0.0f, 0.0f, 1.0f, 0.5f}},
        {0, 4, {0.5f, 0.75f, 1.0f, 1.0f}},    {1, 2, {0.0f, 0.75f, 0.5f, 1.0f}},
        {1, 10, {0.75f, 0.875f, 1.0f, 1.0f}}, {5, 5, {0.25f, 0.25f, 0.5f, 0.5f}},
    };
    for (const Row& row : rows)
    {
        const FlareCell c = ComputeFlareCell(row.layout, row.index, 0, 0);
        EXPECT_FLOAT_EQ(c.uMin, row.cell.uMin) << row.layout << "/" << row.index;
        EXPECT_FLOAT_EQ(c.vMin, row.cell.vMin) << row.layout << "/" << row.index;
        EXPECT_FLOAT_EQ(c.uMax, row.cell.uMax) << row.layout << "/" << row.index;
        EXPECT_FLOAT_EQ(c.vMax, row.cell.vMax) << row.layout << "/" << row.index;
    }
}

TEST_F(FlareTest, AVisibleFlareDrawsItsElementsAsQuads)
{
    Flare* flare = Produce<Flare>();
    flare->m_FlareTexture = PPtr<Texture>(MakeTexture(4, 4));
    flare->m_UseFog = false;
    const int slot = GetFlareRegistry().AcquireSlot();
    GetFlareRegistry().SetSlot(slot, flare, Vector3f(0, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1, 6);
    double now = 0.0;
    // One frame of a second is longer than the third of a second a fade takes, so the source is at
    // full brightness after a single update.
    Frame(now, 1.0);
    GetFlareRegistry().DrawForCurrentCamera();
    ASSERT_FALSE(Chunks().empty());
    EXPECT_EQ(Chunks().back().renderMode, 2) << "quads";
    EXPECT_EQ(Chunks().back().vertices.size(), 4u * 24u);
    EXPECT_EQ(LastDraw(), "DrawChunk(13, 2)");
}
TEST_F(FlareTest, ElementsSitAlongTheLineThroughTheScreenCentre)
{
    Flare* flare = Produce<Flare>();
    flare->m_UseFog = false;
    FlareElement atCentre;
    atCentre.m_Position = 1.0f;
    atCentre.m_Zoom = false;
    FlareElement mirrored = atCentre;
    mirrored.m_Position = 2.0f;
    mirrored.m_Color = ColorRGBAf(1, 0.5f, 0, 1);
    mirrored.m_UseLightColor = false;
    flare->m_Elements = {atCentre, mirrored};
    VertexChannelBindings channels;
    channels.Bind(1, 0);
    flare->DrawElements(Vector3f(2, 1, 10), 0.5f, ColorRGBAf(1, 1, 1, 1), channels);
    ASSERT_FALSE(Chunks().empty());
    const std::vector<Vertex24> v = VerticesOf(Chunks().back());
    ASSERT_EQ(v.size(), 8u);
    // Half size 0.5 * 10 * 0.01 without zoom.
    EXPECT_FLOAT_EQ(v[0].x, -0.05f) << "at the centre of the view";
    EXPECT_FLOAT_EQ(v[0].y, -0.05f);
    // A source at (2, 1) puts position 1 at the centre and position 2 at (-2, -1); with the half
    // size of 0.05 the corner is (-2.05, -1.05).
    EXPECT_FLOAT_EQ(v[4].x, -2.05f) << "mirrored through the centre";
    EXPECT_FLOAT_EQ(v[4].y, -1.05f);
    // Half of 1 is 127.5 as a byte, rounded to 128; half of 0.5 is 63.75, rounded to 64; alpha is
    // dimmed as well.
    EXPECT_EQ(v[4].color, ColorRGBA(128, 64, 0, 128)) << "the element colour times the brightness";
    EXPECT_EQ(LastDraw(), "DrawChunk(1, 4)");
}
} // namespace
