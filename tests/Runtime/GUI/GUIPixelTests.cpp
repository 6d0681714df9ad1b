// A GUI repaint pass drawn on the ES 2.0 device (llvmpipe through the kit's
// headless context) into a 160 x 120 render texture: GUI styles with the
// default skin's images and the built-in font, as the player-data builder
// writes them, under the clip stack with a scrolled group. Compared with a
// golden image on its flat regions, with a few regions checked by colour so
// that a wrong golden cannot hide a wrong picture.
#include "tests/support/gfx/GLES20PixelTest.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviourHooks.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/support/engine/EngineClassesFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
const auto* kGL = ::testing::AddGlobalTestEnvironment(new HeadlessGLEnvironment(2));

const int kWidth = 160;
const int kHeight = 120;
const int kRepaint = 7;

struct TestScreen : ScreenManager
{
    TestScreen(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
};

// An owned copy of ascii (a UTF16String made from codes only views them).
UTF16String Text(const std::string& ascii)
{
    const std::vector<UInt16> codes(ascii.begin(), ascii.end());
    const UTF16String view(codes.data(), int(codes.size()));
    return UTF16String(view);
}

class GUIPixelTest : public GLES20PixelTest
{
protected:
    void SetUp() override
    {
        PersistentTest::SetUp();
        StartEngineMessages();
        ASSERT_NO_FATAL_FAILURE(StartDevice(true));
        GetActiveShaderKeywords().Reset();
        ASSERT_NO_FATAL_FAILURE(LoadBuiltinResources());
        SetScreenManager(&m_Screen);
        CreateGUIClipState();
    }

    void TearDown() override
    {
        ReleaseGUIClipState();
        SetScreenManager(nullptr);
        TextMeshGenerator2::Flush();
        ResetGUIStyleGlobals();
        ResetGUIClipTexture();
        RenderTexture::SetActive(nullptr);
        CleanupRenderBufferManager();
        GetBuiltinResourceManager().Clear();
        GetActiveShaderKeywords().Reset();
        PersistentTest::TearDown();
        Shader::DeleteErrorRuntime();
        StopDevice();
    }

    // The default skin's image at name; fails the test when it is missing.
    int SkinImage(const char* name)
    {
        Texture2D* texture = GetBuiltinResource<Texture2D>(name);
        EXPECT_NE(texture, nullptr) << name;
        return texture != nullptr ? texture->GetInstanceID() : 0;
    }

    // Clears a 160 x 120 render texture to (30, 60, 90), runs one repaint
    // pass (the root clip around draw) into it and reads it back.
    RGBAImage Repaint(const std::function<void(InputEvent&)>& draw)
    {
        const float background[4] = {30.0f / 255.0f, 60.0f / 255.0f, 90.0f / 255.0f, 1.0f};
        return DrawIntoRenderTexture(kWidth, kHeight, background,
                                     [&]
                                     {
                                         InputEvent event;
                                         event.type = kRepaint;
                                         GUIClipState& clip = GetGUIClipState();
                                         clip.Begin(event, kRepaint);
                                         draw(event);
                                         clip.End(kRepaint);
                                     });
    }

    // Counts the pixels of the GUI rectangle (top-left origin) whose colour
    // differs from (r, g, b) by more than 40 in some channel.
    static int PixelsUnlike(const RGBAImage& image, const Rectf& guiRect, int r, int g, int b)
    {
        int count = 0;
        for (int gy = int(guiRect.y); gy < int(guiRect.y + guiRect.height); ++gy)
            for (int gx = int(guiRect.x); gx < int(guiRect.x + guiRect.width); ++gx)
            {
                const uint8_t* p = image.At(gx, image.height - 1 - gy);
                if (std::abs(p[0] - r) > 40 || std::abs(p[1] - g) > 40 || std::abs(p[2] - b) > 40)
                    ++count;
            }
        return count;
    }

    // RegionHasColor over a rectangle given in GUI coordinates (top-left
    // origin, y down).
    static ::testing::AssertionResult GUIRegionHasColor(const RGBAImage& image, const Rectf& guiRect, int r,
                                                        int g, int b, int a)
    {
        const int x = int(guiRect.x);
        const int y = image.height - int(guiRect.y + guiRect.height);
        return RegionHasColor(image, x, y, int(guiRect.width), int(guiRect.height), r, g, b, a, 2);
    }

private:
    TestScreen m_Screen{kWidth, kHeight};
};

TEST_F(GUIPixelTest, RepaintOfABoxALabelAndAScrolledGroupMatchesTheGolden)
{
    GUIStyle box;
    box.m_Normal.background = SkinImage("GameSkin/box.png");
    box.m_Border = {3, 3, 3, 3};

    GUIStyle label;
    label.m_Normal.textColor = ColorRGBAf(1.0f, 1.0f, 0.6f, 1.0f);

    GUIStyle button;
    button.m_Normal.background = SkinImage("GameSkin/button.png");
    button.m_Normal.textColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    button.m_Border = {4, 4, 4, 4};
    button.m_Padding = {4, 4, 4, 4};
    button.m_Alignment = 4; // middle centre

    // The group at (24, 44, 96, 56) scrolls its contents by (-16, -8): the
    // button's corner lands at (8, 36), outside the group, and its far side
    // and the long label run past the group's edges.
    const Rectf group(24, 44, 96, 56);
    const RGBAImage image = Repaint(
        [&](InputEvent& event)
        {
            box.Draw(Rectf(6, 6, 148, 108), UTF16String(), nullptr, false, false, false, false);
            label.Draw(Rectf(12, 12, 136, 20), Text("Hello, GUI!"), nullptr, false, false, false, false);
            GetGUIClipState().Push(event, kRepaint, group, Vector2f(-16, -8), Vector2f(), false);
            button.Draw(Rectf(0, 0, 140, 40), Text("Scrolled"), nullptr, false, false, false, false);
            label.Draw(Rectf(20, 44, 200, 20), Text("Clipped at the edge"), nullptr, false, false, false,
                       false);
            GetGUIClipState().Pop(event, kRepaint);
        });

    // Outside the box the clear colour stays; the box's fill (50, 50, 50)
    // at alpha 200 lies over it inside its rim (alpha blends like colour).
    EXPECT_TRUE(GUIRegionHasColor(image, Rectf(0, 0, 160, 5), 30, 60, 90, 255)) << "above the box";
    EXPECT_TRUE(GUIRegionHasColor(image, Rectf(0, 115, 160, 5), 30, 60, 90, 255)) << "below the box";
    const int fillR = (50 * 200 + 30 * 55) / 255, fillG = (50 * 200 + 60 * 55) / 255,
              fillB = (50 * 200 + 90 * 55) / 255, fillA = (200 * 200 + 255 * 55) / 255;
    EXPECT_TRUE(GUIRegionHasColor(image, Rectf(124, 40, 24, 60), fillR, fillG, fillB, fillA))
        << "the box's fill";
    // The group's contents stay inside the group: left of it and above it
    // the box's fill shows, though the scrolled button starts at (8, 36).
    EXPECT_TRUE(GUIRegionHasColor(image, Rectf(10, 38, 12, 30), fillR, fillG, fillB, fillA))
        << "left of the group";
    EXPECT_TRUE(GUIRegionHasColor(image, Rectf(26, 38, 60, 5), fillR, fillG, fillB, fillA))
        << "above the group";
    EXPECT_TRUE(GUIRegionHasColor(image, Rectf(121, 80, 30, 30), fillR, fillG, fillB, fillA))
        << "the label past the edge";
    // The label's text draws in its line, below the top of its rect and
    // above the group.
    EXPECT_GT(PixelsUnlike(image, Rectf(12, 12, 80, 14), fillR, fillG, fillB), 40) << "the label's text";
    EXPECT_TRUE(GUIRegionHasColor(image, Rectf(12, 9, 100, 3), fillR, fillG, fillB, fillA))
        << "over the label";
    EXPECT_TRUE(GUIRegionHasColor(image, Rectf(12, 30, 100, 8), fillR, fillG, fillB, fillA))
        << "under the label";
    // Inside the group: the button's grey fill, then its text.
    EXPECT_GT(PixelsUnlike(image, Rectf(24, 44, 96, 24), 96, 96, 96), 30) << "the button's text";
    EXPECT_GT(PixelsUnlike(image, Rectf(24, 82, 96, 14), fillR, fillG, fillB), 30) << "the clipped label";

    const std::string golden = std::string(DUZAD_GUI_GOLDEN_DIR) + "/repaint-box-label-group.png";
    EXPECT_TRUE(MatchesGoldenOnFlatRegions(image, golden, "gui-repaint-box-label-group", 2));
}
} // namespace
