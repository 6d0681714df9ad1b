// The GUI clip stack: pushing, popping, balancing, the GUI matrix, and what
// a repaint loads into the device.
#include "tests/Runtime/GUI/GUITestFixture.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "External/shaderlab/Library/PassRenderState.h"
#include "External/shaderlab/Library/properties.h"
#include "External/shaderlab/Library/texenv.h"

#include <cmath>

namespace
{
// Drives the GUI clip stack with made-up input events and checks the records, the events and the
// device state that result. Begin opens the stack with a root record, Push adds clips cut to their
// parent, Pop and End take them off, and the calls rewrite the event's mouse position into the
// space of the current clip. Repaint events also load a clip matrix, a viewport and a projection
// into the device. TestScreen supplies the screen size those need. The stack is reached through a
// global accessor, so SetUp begins it anew for each test.
struct TestScreen : ScreenManager
{
    TestScreen(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
};

class GUIClipTest : public GUITest
{
protected:
    // Leaves the stack open with the root record on it, so a test may push straight away. Tests
    // needing another event type or mouse position call Begin again.
    void SetUp() override
    {
        GUITest::SetUp();
        event = MakeEvent(0, 50, 30);
        clip().Begin(event, 0);
    }
    static GUIClipState& clip() { return GetGUIClipState(); }
    // Needs a stack that is not empty; after the last End there is no record to refer to.
    const GUIClipRecord& Top() { return clip().GetStack().back(); }
    // Reads back what the clip code last gave the device. The property name is turned into the
    // index of a built-in parameter, so this works only while the name is registered as one.
    Matrix4x4f ClipMatrix()
    {
        const FastPropertyName name("_GUIClipTextureMatrix");
        return device.GetBuiltinParamValues().GetMatrixParam(name.BuiltinIndex());
    }

    // Passed to the clip calls by reference and changed by them, so its mouse position depends on
    // the calls made so far.
    InputEvent event;
};

TEST_F(GUIClipTest, BeginPassesScreenCoordinatesThroughTheRoot)
{
    ASSERT_EQ(clip().GetStack().size(), 1u);
    // The root starts at -10000, yet positions are not shifted by that: (50, 30) and (7, 9) come
    // out as they went in.
    EXPECT_EQ(Top().physicalRect, Rectf(-10000, -10000, 40000, 40000));
    EXPECT_EQ(event.mousePositionX, 50.0f);
    EXPECT_EQ(event.mousePositionY, 30.0f);
    EXPECT_TRUE(clip().GetEnabled());
    const Vector2f clipped = clip().Clip(Vector2f(7, 9));
    EXPECT_EQ(clipped.x, 7.0f);
    EXPECT_EQ(clipped.y, 9.0f);
}

TEST_F(GUIClipTest, PushCutsAtTheParent)
{
    struct Case
    {
        Rectf parent; // pushed into the root first; width 0 for none
        Rectf group;
        Rectf expected;
        // What is cut off on the left is kept as a negative scroll, so the contents do not move. A
        // group from -20 to 80 in a parent starting at 0 becomes 0 to 80 with scroll -20. Cutting
        // on the right only shortens the width: 250 to 350 in a parent ending at 300 leaves 50.
        float scrollX;
    } cases[] = {
        {Rectf(), Rectf(-20, 10, 100, 50), Rectf(-20, 10, 100, 50), 0},
        {Rectf(0, 0, 300, 200), Rectf(-20, 10, 100, 50), Rectf(0, 10, 80, 50), -20},
        {Rectf(0, 0, 300, 200), Rectf(250, 10, 100, 50), Rectf(250, 10, 50, 50), 0},
        {Rectf(0, 0, 300, 200), Rectf(400, 10, 100, 50), Rectf(400, 10, 0, 50), 0},
    };
    for (const Case& c : cases)
    {
        // Made afresh for each case, since the previous case's pushes have moved the mouse
        // position in it.
        event = MakeEvent(0, 50, 30);
        // Begin without a preceding End: the records of the previous case must not take part in
        // this one.
        clip().Begin(event, 0);
        if (c.parent.width != 0.0f)
            clip().Push(event, 0, c.parent, Vector2f(), Vector2f(), false);
        clip().Push(event, 0, c.group, Vector2f(), Vector2f(), false);
        EXPECT_EQ(Top().physicalRect, c.expected) << c.group.x;
        EXPECT_EQ(Top().scrollOffset.x, c.scrollX) << c.group.x;
    }
    // Inside the cut group at x 0 with scroll -20, screen x 50 is clip x 70.
    event = MakeEvent(0, 50, 30);
    clip().Begin(event, 0);
    clip().Push(event, 0, Rectf(0, 0, 300, 200), Vector2f(), Vector2f(), false);
    clip().Push(event, 0, Rectf(-20, 10, 100, 50), Vector2f(), Vector2f(), false);
    // Screen position less the clip's origin less its scroll: 50 - 0 + 20 = 70, and 30 - 10 - 0 =
    // 20. Unclip below goes the same way back.
    EXPECT_EQ(event.mousePositionX, 70.0f);
    EXPECT_EQ(event.mousePositionY, 20.0f);
    EXPECT_TRUE(clip().GetEnabled());
    const Vector2f back = clip().Unclip(Vector2f(70, 20));
    EXPECT_EQ(back.x, 50.0f);
    EXPECT_EQ(back.y, 30.0f);
}

TEST_F(GUIClipTest, UnbalancedUseIsLoggedAndRepaired)
{
    // Only the root is on the stack here, and Pop may not remove it; that is left to End.
    clip().Pop(event, 0);
    EXPECT_EQ(log->Count("Invalid GUIClip stack popping"), 1);
    EXPECT_EQ(clip().GetStack().size(), 1u) << "the root stays";

    clip().Push(event, 7, Rectf(0, 0, 10, 10), Vector2f(), Vector2f(), false);
    // End removes one record per call. With the pushed clip still above the root it reports the
    // imbalance, and a second End is needed to take the root. The type in the message is the
    // argument given to End.
    clip().End(7);
    EXPECT_EQ(
        log->Count(
            "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced "
            "(type:7)"),
        1);
    EXPECT_EQ(clip().GetStack().size(), 1u) << "one record removed";
    clip().End(7);
    EXPECT_TRUE(clip().GetStack().empty());
    clip().End(3);
    EXPECT_EQ(
        log->Count(
            "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced "
            "(type:3)"),
        1);

    // Used and ignored events close quietly.
    log->Clear();
    clip().Begin(event, 0);
    clip().Push(event, 0, Rectf(0, 0, 10, 10), Vector2f(), Vector2f(), false);
    // Three calls for two records: the first meets a clip left over, the last an empty stack.
    // Either would be reported for other types, as above.
    clip().End(12);
    clip().End(11);
    clip().End(11);
    EXPECT_TRUE(clip().GetStack().empty());
    EXPECT_TRUE(log->Messages().empty());

    // The stack was emptied just before, so there is no parent to cut against and the push is
    // refused with a report.
    clip().Push(event, 0, Rectf(0, 0, 10, 10), Vector2f(), Vector2f(), false);
    EXPECT_EQ(log->Count("GUIClip pushing empty stack not allowed."), 1);
    clip().Begin(event, 0);
    clip().Push(event, 0, Rectf(0, 0, 10, 10), Vector2f(), Vector2f(), false);
    // Clears the pushed clip and the root in one call, where End would need two.
    clip().EndThroughException();
    EXPECT_TRUE(clip().GetStack().empty());
}

TEST_F(GUIClipTest, SingularMatrixIsRefused)
{
    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(2, 2, 1));
    clip().SetMatrix(event, 0, scaled);
    EXPECT_EQ(clip().GetMatrix()[0], 2.0f);
    // The mouse goes through the inverse matrix: 50 / 2 = 25.
    EXPECT_EQ(event.mousePositionX, 25.0f) << "the mouse is in the matrix's space";
    for (int axis = 0; axis < 3; ++axis)
    {
        Matrix4x4f flat;
        // A scale of 0 on a single axis is enough to leave the matrix without an inverse. Each
        // axis is tried in turn, giving the three reports counted below.
        flat.SetScale(Vector3f(axis == 0 ? 0.0f : 1.0f, axis == 1 ? 0.0f : 1.0f, axis == 2 ? 0.0f : 1.0f));
        clip().SetMatrix(event, 0, flat);
    }
    EXPECT_EQ(
        log->Count(
            "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
            "scale by 0 on Z-axis?"),
        3);
    EXPECT_EQ(clip().GetMatrix()[0], 2.0f) << "the previous matrix stays";
    // The matrix and its inverse must stay a pair, so a refused matrix may not touch either of
    // them.
    EXPECT_EQ(clip().GetInverseMatrix()[0], 0.5f);
}

TEST_F(GUIClipTest, DeltaFollowsTheClipExceptForTheScrollWheel)
{
    InputEvent drag = MakeEvent(3, 50, 30);
    drag.deltaX = 4;
    drag.deltaY = 2;
    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(2, 2, 1));
    clip().Begin(drag, 3);
    clip().SetMatrix(drag, 3, scaled);
    // A drag's delta is a distance on screen and shrinks with the scale like the position does: 4
    // / 2 and 2 / 2.
    EXPECT_EQ(drag.deltaX, 2.0f);
    EXPECT_EQ(drag.deltaY, 1.0f);

    InputEvent wheel = MakeEvent(6, 50, 30);
    wheel.deltaY = 3;
    clip().Begin(wheel, 6);
    clip().SetMatrix(wheel, 6, scaled);
    EXPECT_EQ(wheel.deltaY, 3.0f) << "the scroll wheel keeps its delta";
}

TEST_F(GUIClipTest, RepaintLoadsTheClipMatrixAndProjection)
{
    TestScreen screen(200, 100);
    SetScreenManager(&screen);
    InputEvent repaint = MakeEvent(7);
    clip().Begin(repaint, 7);
    // Begin has already run with the repaint event; clearing here makes the viewport count below
    // cover this push alone.
    device.ClearCalls();
    clip().Push(repaint, 7, Rectf(0, 0, 200, 100), Vector2f(), Vector2f(), false);
    EXPECT_EQ(clip().GetVisibleRect(), Rectf(0, 0, 200, 100));
    const Matrix4x4f m = ClipMatrix();
    // The visible rect is mapped to the range 1/16 to 15/16 of the clip texture, which is 14/16 =
    // 0.875 wide. The scale is thus 0.875 / 200 across and 0.875 / 100 down, and the offset is
    // 1/16 = 0.0625.
    EXPECT_FLOAT_EQ(m.Get(0, 0), 0.004375f);
    EXPECT_FLOAT_EQ(m.Get(0, 3), 0.0625f);
    EXPECT_FLOAT_EQ(m.Get(1, 1), 0.00875f);
    EXPECT_FLOAT_EQ(m.Get(1, 3), 0.0625f);
    EXPECT_EQ(GetGUIClipRect(), Rectf(0, 0, 200, 100));
    EXPECT_EQ(device.CountCalls("SetViewport(0, 0, 200, 100)"), 1);
    // Screen pixel (0, 0) lands on the top-left corner, (200, 100) on the
    // bottom right.
    const Matrix4x4f projection(device.GetProjectionMatrix());
    const Vector3f topLeft = projection.MultiplyPoint3(Vector3f(0, 0, 0));
    const Vector3f bottomRight = projection.MultiplyPoint3(Vector3f(200, 100, 0));
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-5f);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-5f);

    // A scrolled group at (20, 10) shifts its contents by the scroll.
    clip().Push(repaint, 7, Rectf(20, 10, 100, 50), Vector2f(-5, 0), Vector2f(), false);
    // A scroll of -5 puts content position 5 at the group's left edge. The matrix offset drops by
    // 5 * 0.00875 to 0.01875, so that position 5 still maps to 0.0625.
    EXPECT_EQ(clip().GetVisibleRect(), Rectf(5, 0, 100, 50));
    EXPECT_FLOAT_EQ(ClipMatrix().Get(0, 3), 0.0625f - 5.0f * 0.875f / 100.0f);
    // An empty clip gives an infinite scale.
    clip().Push(repaint, 7, Rectf(500, 0, 10, 10), Vector2f(), Vector2f(), false);
    // The group starts beyond its parent's right edge and is cut to width 0, so the scale is 0.875
    // / 0.
    EXPECT_TRUE(std::isinf(ClipMatrix().Get(0, 0)));
    // The screen is a local variable, so it is taken out of the global slot before it is
    // destroyed.
    SetScreenManager(nullptr);
}

TEST_F(GUIClipTest, ClipTextureIsTransparentOnItsBorder)
{
    Texture2D* texture = InitializeGUIClipTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(InitializeGUIClipTexture(), texture) << "made once";
    ASSERT_EQ(texture->GetDataWidth(), 16);
    ASSERT_EQ(texture->GetTextureFormat(), 1);
    const uint8_t* pixels = texture->GetRawImageData();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // One texel of 0 around 14 by 14 texels of 255. The clip matrix maps a rect's edges to
            // 1/16 and 15/16, exactly where the two meet, so content outside the rect samples the
            // transparent border.
            const bool border = x == 0 || y == 0 || x == 15 || y == 15;
            ASSERT_EQ(pixels[y * 16 + x], border ? 0 : 255) << x << ", " << y;
        }
    ShaderLab::TextureEnvironment* environment =
        ShaderLab::GetGlobalProperties().FindTextureEnvironment(FastPropertyName("_GUIClipTexture"));
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->GetTexGen(), 3);
    // Ties the texture to the matrix that a repaint loads, the same one ClipMatrix reads.
    EXPECT_EQ(environment->GetMatrixName(), FastPropertyName("_GUIClipTextureMatrix"));
}
} // namespace
