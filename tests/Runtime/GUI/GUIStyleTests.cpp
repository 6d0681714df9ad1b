// GUI styles: the state drawn, measuring, and what drawing hands to the GUI
// rectangle drawing (recorded) and the device.
#include "tests/Runtime/GUI/GUITestFixture.h"

#include "Runtime/Graphics/Image/TextureFormat.h"

namespace
{
// Helpers for building styles, textures and texts. The tests read the rectangles a style draws
// from drawn, which collects entries until a test clears it.
class GUIStyleTest : public GUITest
{
protected:
    // A style stores its background as an instance ID and looks the object up when needed, so the
    // texture must have an ID before a style can use it. The pixel size matters too, since image
    // measuring and placement work from it.
    Texture2D* MakeTexture(int width, int height)
    {
        const ClassRegistration* registration = Object::GetClassRegistration(Texture2D::kClassID);
        Texture2D* texture =
            static_cast<Texture2D*>(registration->factory(kMemTexture, kCreateObjectDefault));
        Object::AllocateInstanceID(texture);
        texture->Reset();
        EXPECT_TRUE(texture->AllocatePixels(width, height, kTexFormatRGBA32, 0, 1));
        return texture;
    }
    int Background(int width = 8, int height = 8) { return MakeTexture(width, height)->GetInstanceID(); }
    // The returned string only views the member codes, so it holds good until the next Text call
    // replaces them. Tests that reuse a text keep it in a variable and make no other meanwhile.
    UTF16String Text(const std::string& text)
    {
        codes = Codes(text);
        return UTF16String(codes.data(), int(codes.size()));
    }
    // Returns the address, so that a test can tell which member of the style was chosen, not just
    // whether two states look alike.
    static const GUIStyleState* Pick(const GUIStyle& style, bool hover, bool active, bool on, bool focus)
    {
        return &style.GetStyleState(hover, active, on, focus);
    }

    std::vector<UInt16> codes;
};

TEST_F(GUIStyleTest, StateFallsBackToTheUsableOne)
{
    GUIStyle style;
    style.m_Normal.background = Background();
    // The variants copy style while it has a normal background only, so each one differs from it
    // just by the backgrounds added here.
    GUIStyle withHover = style;
    withHover.m_Hover.background = Background();
    withHover.m_Active.background = Background();
    GUIStyle on = style;
    on.m_OnNormal.background = Background();
    on.m_OnHover.background = Background();
    GUIStyle onWithoutBackground = style;

    EXPECT_EQ(Pick(style, true, false, false, false), &style.m_Normal)
        << "hovered without a hover background";
    // Focus borrows the hover state when the focused one has no background, though hover itself is
    // false.
    EXPECT_EQ(Pick(withHover, false, false, false, true), &withHover.m_Hover)
        << "focused without a focused background uses hover, the mouse elsewhere";
    EXPECT_EQ(Pick(withHover, true, true, false, false), &withHover.m_Active);
    EXPECT_EQ(Pick(withHover, false, true, false, false), &withHover.m_Normal) << "active needs hover";
    EXPECT_EQ(Pick(on, true, false, true, false), &on.m_OnHover);

    // A disabled GUI ignores hover, active and focus. Only the on flag still counts, and only if
    // the on-normal state has a background.
    SetGUIEnabled(false);
    EXPECT_EQ(Pick(withHover, true, true, false, true), &withHover.m_Normal) << "disabled draws normal";
    EXPECT_EQ(Pick(on, true, false, true, false), &on.m_OnNormal) << "disabled on-state with a background";
    EXPECT_EQ(Pick(onWithoutBackground, true, false, true, false), &onWithoutBackground.m_Normal)
        << "disabled on-state without one";
    // Enabled again, because a disabled GUI would give m_Normal below whatever became of the hover
    // background.
    SetGUIEnabled(true);

    // A background that no longer resolves makes its state unusable.
    DeleteObjectWithLabel(Object::IDToPointer(withHover.m_Hover.background));
    EXPECT_EQ(Pick(withHover, true, false, false, false), &withHover.m_Normal);
}

TEST_F(GUIStyleTest, Measuring)
{
    Font* font = NewLayoutFont(12.0f);
    GUIStyle style;
    style.m_Font = font->GetInstanceID();
    // The order is left, right, top, bottom: padding adds 2 + 3 = 5 to widths and 4 + 5 = 9 to
    // heights in the sums below.
    style.m_Padding = GUIRectOffset{2, 3, 4, 5};

    const Vector2f empty = style.CalcSize(UTF16String(), nullptr);
    EXPECT_EQ(empty.y, 12.0f + 9.0f) << "an empty text is one line high";
    EXPECT_EQ(empty.x, 5.0f);
    EXPECT_EQ(style.GetLineHeight(), 12.0f);

    // In the layout font a and b are 8 wide and d is 20, so "abd" measures 8 + 8 + 20 = 36.
    const Vector2f text = style.CalcSize(Text("abd"), nullptr);
    EXPECT_EQ(text.x, 36.0f + 5.0f);

    style.m_FixedHeight = 30.0f;
    const Vector2f fixedHeight = style.CalcSize(Text("abd"), nullptr);
    EXPECT_EQ(fixedHeight.x, 41.0f) << "width still measured";
    EXPECT_EQ(fixedHeight.y, 30.0f);
    EXPECT_EQ(style.CalcHeight(Text("abd"), nullptr, 100.0f), 30.0f);
    // 0 means not fixed, so heights are measured again from here on.
    style.m_FixedHeight = 0.0f;

    float minWidth = 0, maxWidth = 0;
    // Wrapping lowers the minimum width, while the maximum stays the unbroken line of ten d, 10 *
    // 20 = 200. Without wrapping the minimum is that full line as well.
    style.m_WordWrap = true;
    style.CalcMinMaxWidth(Text("dddddddddd"), nullptr, minWidth, maxWidth);
    EXPECT_EQ(minWidth, 32.0f + 5.0f);
    EXPECT_EQ(maxWidth, 200.0f + 5.0f);
    style.m_WordWrap = false;
    style.CalcMinMaxWidth(Text("dddddddddd"), nullptr, minWidth, maxWidth);
    EXPECT_EQ(minWidth, 205.0f);

    // An image beside the text adds its width; image only is the image.
    Texture2D* image = MakeTexture(64, 16);
    style.CalcMinMaxWidth(Text("abd"), image, minWidth, maxWidth);
    EXPECT_EQ(minWidth, 36.0f + 64.0f + 5.0f);
    style.m_ImagePosition = GUIStyle::kImageOnly;
    EXPECT_EQ(style.CalcSize(Text("abd"), image).x, 64.0f + 5.0f);
    EXPECT_EQ(style.CalcSize(Text("abd"), image).y, 16.0f + 9.0f);
    // Stacked, the heights add up: one text line of 12, the image's 16 and 9 of padding make 37.
    style.m_ImagePosition = GUIStyle::kImageAbove;
    EXPECT_EQ(style.CalcSize(Text("abd"), image).y, 12.0f + 16.0f + 9.0f);
    // A fixed width replaces both results as it stands; the padding is not added to it.
    style.m_FixedWidth = 50.0f;
    style.CalcMinMaxWidth(Text("abd"), image, minWidth, maxWidth);
    EXPECT_EQ(minWidth, 50.0f);
    EXPECT_EQ(maxWidth, 50.0f);
}

// The style's own font comes first, then the default font set for the GUI, and the built-in one
// last. An ID that resolves to nothing is treated like no font at all, and the line height follows
// whichever font was found.
TEST_F(GUIStyleTest, FontFallsBackToTheDefaultFont)
{
    Font* own = NewLayoutFont(12.0f);
    Font* fallback = NewLayoutFont(20.0f);
    GUIStyle style;
    SetGUIDefaultFont(fallback);
    EXPECT_EQ(style.GetFont(), fallback);
    style.m_Font = own->GetInstanceID();
    EXPECT_EQ(style.GetFont(), own);
    style.m_Font = 987654; // resolves to nothing
    EXPECT_EQ(style.GetFont(), fallback);
    EXPECT_EQ(style.GetLineHeight(), 20.0f);

    // Neither a default nor a built-in font: logged, measured without one.
    SetGUIDefaultFont(nullptr);
    // Clears earlier messages, so that the count of 1 belongs to the single GetFont call below.
    log->Clear();
    EXPECT_EQ(style.GetFont(), nullptr);
    EXPECT_EQ(log->Count("Couldn't load default font or font material!"), 1);
}

TEST_F(GUIStyleTest, DrawSnapsEdgesAndSelectionRoundsTheSize)
{
    GUIStyle style;
    Texture2D* background = MakeTexture(8, 8);
    style.m_Normal.background = background->GetInstanceID();
    style.m_Border = GUIRectOffset{1, 2, 3, 4};
    // Draw rounds the edges, not the size: left 10.4 becomes 10 and right 40.7 becomes 41, which
    // gives a width of 31 from 30.3. Top 20.6 becomes 21 and bottom 30.8 becomes 31, so the height
    // is 10.
    style.Draw(Rectf(10.4f, 20.6f, 30.3f, 10.2f), UTF16String(), nullptr, false, false, false, false);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect, Rectf(10, 21, 31, 10));
    EXPECT_EQ(drawn[0].texture, background);
    EXPECT_EQ(std::vector<int>(drawn[0].border, drawn[0].border + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(drawn[0].color, ColorRGBA(255, 255, 255, 255));

    drawn.clear();
    // Here position and size are rounded separately, so the width 30.3 becomes 30, one less than
    // Draw gives for the same rect.
    style.DrawWithTextSelection(Rectf(10.4f, 20.6f, 30.3f, 10.2f), UTF16String(), nullptr, false, false,
                                false, false, false, 0, 0, ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect, Rectf(10, 21, 30, 10));

    // Overflow grows the background; fixed sizes replace the rect's.
    drawn.clear();
    // The fixed width is applied first and the overflow added around it: 50 + 2 + 3 = 55 wide from
    // x = -2, and 10 + 1 + 0 = 11 high from y = -1.
    style.m_Overflow = GUIRectOffset{2, 3, 1, 0};
    style.m_FixedWidth = 50.0f;
    style.Draw(Rectf(0, 0, 10, 10), UTF16String(), nullptr, false, false, false, false);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect, Rectf(-2, -1, 55, 11));
}

// Alignment counts through the nine positions row by row, 0 being top left, 4 the middle and 8
// bottom right. Images too large for the rect shrink in proportion: 400 x 100 in 100 x 50 becomes
// 100 x 25, and alignment 8 puts it at y = 50 - 25 = 25.
TEST_F(GUIStyleTest, ContentPlacement)
{
    struct Case
    {
        int imagePosition, alignment;
        Rectf rect;
        int imageWidth, imageHeight;
        Rectf expected;
    } cases[] = {
        {GUIStyle::kImageLeft, 0, Rectf(0, 0, 40, 20), 64, 64, Rectf(0, 0, 20, 20)},
        {GUIStyle::kImageOnly, 4, Rectf(0, 0, 100, 50), 20, 10, Rectf(40, 20, 20, 10)},
        {GUIStyle::kImageOnly, 0, Rectf(5, 5, 100, 50), 20, 10, Rectf(5, 5, 20, 10)},
        {GUIStyle::kImageOnly, 8, Rectf(0, 0, 100, 50), 400, 100, Rectf(0, 25, 100, 25)},
        {GUIStyle::kImageAbove, 1, Rectf(0, 0, 100, 50), 20, 10, Rectf(40, 0, 20, 10)},
    };
    for (const Case& c : cases)
    {
        drawn.clear();
        // The style has no background, so the image is the one rectangle drawn.
        GUIStyle style;
        style.m_ImagePosition = c.imagePosition;
        style.m_Alignment = c.alignment;
        Texture2D* image = MakeTexture(c.imageWidth, c.imageHeight);
        style.Draw(c.rect, UTF16String(), image, false, false, false, false);
        ASSERT_EQ(drawn.size(), 1u) << c.imagePosition << " " << c.alignment;
        EXPECT_EQ(drawn[0].rect, c.expected) << c.imagePosition << " " << c.alignment;
        EXPECT_EQ(drawn[0].texture, image);
    }

    // Padding and the content offset move the block.
    drawn.clear();
    GUIStyle padded;
    padded.m_ImagePosition = GUIStyle::kImageOnly;
    padded.m_Padding = GUIRectOffset{4, 4, 2, 2};
    // The offset is added to the padding: x = 4 + 1 and y = 2 + 3 put the image at (5, 5).
    padded.m_ContentOffset = Vector2f(1, 3);
    padded.Draw(Rectf(0, 0, 100, 50), UTF16String(), MakeTexture(8, 8), false, false, false, false);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect, Rectf(5, 5, 8, 8));
}

TEST_F(GUIStyleTest, DisabledGUIHalvesAlphaAndDrawsNoCursor)
{
    Font* font = NewLayoutFont(12.0f);
    GUIStyle style;
    style.m_Font = font->GetInstanceID();
    style.m_Normal.background = Background();
    style.m_ImagePosition = GUIStyle::kImageOnly;
    // The colours are the overall, the background and the content tint. Disabling halves the alpha
    // on top: the background's 1 becomes 0.5, or 128, and the image's 0.5 becomes 0.25, or 64.
    SetGUIColors(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 0.5f, 1, 1), ColorRGBAf(1, 1, 1, 0.5f));
    SetGUIEnabled(false);
    style.Draw(Rectf(0, 0, 50, 20), UTF16String(), MakeTexture(8, 8), false, false, false, false);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].color, ColorRGBA(255, 128, 255, 128)) << "background";
    EXPECT_EQ(drawn[1].color, ColorRGBA(255, 255, 255, 64)) << "image";

    drawn.clear();
    style.m_ImagePosition = GUIStyle::kTextOnly;
    style.DrawCursor(Rectf(0, 0, 50, 20), Text("ab"), nullptr, 1, ColorRGBAf(1, 1, 1, 1));
    style.DrawWithTextSelection(Rectf(0, 0, 50, 20), Text("ab"), nullptr, false, false, false, true, false, 0,
                                2, ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    ASSERT_EQ(drawn.size(), 1u) << "only the background; no cursor or selection";
}

// The end of the text is at x = 16. If the control is no wider than the text, the one pixel wide
// cursor moves back to 15; at width 40 it has room at 16. Index 1 is not the end, so it stays at 8
// even in a control 10 wide.
TEST_F(GUIStyleTest, CursorAtTheEndStaysInsideTheControl)
{
    Font* font = NewLayoutFont(12.0f);
    GUIStyle style;
    style.m_Font = font->GetInstanceID();
    const UTF16String text = Text("ab"); // 16 pixels
    struct Case
    {
        float width;
        int index;
        float expectedX;
    } cases[] = {{10, 2, 15}, {16, 2, 15}, {40, 2, 16}, {10, 1, 8}};
    for (const Case& c : cases)
    {
        drawn.clear();
        // Equal first and last indices make this a cursor, drawn in the first colour, and not a
        // selection, which takes the second.
        style.DrawWithTextSelection(Rectf(0, 0, c.width, 20), text, nullptr, false, false, false, true, false,
                                    c.index, c.index, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
        ASSERT_GE(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].rect, Rectf(c.expectedX, 0, 1, 12)) << c.width << " " << c.index;
        EXPECT_EQ(drawn[0].color, ColorRGBA(255, 0, 0, 255));
    }
}

TEST_F(GUIStyleTest, SelectionOverLines)
{
    Font* font = NewLayoutFont(12.0f);
    GUIStyle style;
    style.m_Font = font->GetInstanceID();
    // The line breaks count as characters: index 1 lies in the first line, 6 starts the third and
    // 7 is behind its first letter.
    const UTF16String text = Text("ab\nab\nab");
    const Rectf rect(0, 0, 100, 60);
    const Vector2f a = style.GetCursorPixelPosition(rect, text, nullptr, 1);
    const Vector2f lineStart = style.GetCursorPixelPosition(rect, text, nullptr, 6);
    const Vector2f b = style.GetCursorPixelPosition(rect, text, nullptr, 7);
    ASSERT_EQ(lineStart.y, b.y);
    ASSERT_GT(b.y, a.y + 12.0f) << "three lines";
    ASSERT_EQ(lineStart.x, 0.0f);

    // A selection over several lines takes three pieces: from the start to the right edge, the
    // full-width block of lines between, and from the left edge to one pixel past the end.
    style.DrawWithTextSelection(rect, text, nullptr, false, false, false, true, false, 1, 7,
                                ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].rect, Rectf(a.x, a.y, 100 - a.x, 12));
    EXPECT_EQ(drawn[1].rect, Rectf(0, a.y + 12, 100, b.y - a.y - 12));
    EXPECT_EQ(drawn[2].rect, Rectf(0, b.y, b.x + 1, 12));
    EXPECT_EQ(drawn[2].color, ColorRGBA(0, 0, 255, 255));

    drawn.clear();
    style.DrawWithTextSelection(rect, text, nullptr, false, false, false, true, false, 1, 6,
                                ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(drawn.size(), 2u) << "ending at the start of its last line";

    drawn.clear();
    style.DrawWithTextSelection(rect, text, nullptr, false, false, false, true, false, 0, 2,
                                ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    // Within one line a single piece is enough: 16 pixels of text plus the one extra pixel make
    // 17.
    ASSERT_EQ(drawn.size(), 1u) << "one line";
    EXPECT_EQ(drawn[0].rect, Rectf(0, 0, 17, 12));
}

TEST_F(GUIStyleTest, CompositionUnderlinesEveryLine)
{
    Font* font = NewLayoutFont(20.0f);
    GUIStyle style;
    style.m_Font = font->GetInstanceID();
    style.m_Normal.textColor = ColorRGBAf(0, 1, 0, 1);
    const UTF16String text = Text("ab\nab");
    // The flag before the indices marks a composition. Its range 0 to 4 is underlined in the text
    // colour, green here, instead of being filled with the selection colour.
    style.DrawWithTextSelection(Rectf(0, 0, 100, 60), text, nullptr, false, false, false, true, true, 0, 4,
                                ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    // Two underline pieces (thickness 1, at 0.95 of the line) and the cursor
    // at the last index.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].rect, Rectf(0, 18, 101, 1));
    EXPECT_EQ(drawn[0].color, ColorRGBA(0, 255, 0, 255));
    const Vector2f b = style.GetCursorPixelPosition(Rectf(0, 0, 100, 60), text, nullptr, 4);
    EXPECT_EQ(drawn[1].rect, Rectf(0, b.y + 18, b.x + 1, 1));
    EXPECT_EQ(drawn[2].rect, Rectf(b.x, b.y, 1, 20)) << "the cursor";
}

TEST_F(GUIStyleTest, TextClippingNarrowsTheClipRectAndRestoresIt)
{
    Font* font = NewLayoutFont(12.0f);
    GUIStyle style;
    style.m_Font = font->GetInstanceID();
    style.m_TextClipping = 1;
    SetGUIClipRect(Rectf(0, 0, 200, 100));
    // The text material is missing here, so the text itself draws nothing;
    // the clip rect set for it is what the clip-texture matrix received.
    style.Draw(Rectf(10, 5, 20, 30), Text("dddd"), nullptr, false, false, false, false);
    EXPECT_EQ(GetGUIClipRect(), Rectf(0, 0, 200, 100)) << "restored";
    // Drawn through a cursor, whose clip is the padded rect inside the
    // current one.
    SetGUIClipRect(Rectf(15, 0, 200, 100));
    style.m_ClipOffset = Vector2f(2, 0);
    // Replaces the recorder with one that stores the clip rect in force while drawing, so
    // drawn[0].rect below is a clip and not the cursor's place.
    SetGUIDrawTextureFunction(
        [](const Rectf&, Texture*, const Rectf&, int, int, int, int, ColorRGBA, Duzad::Material*) {
            s_Drawn->push_back(DrawnRect{GetGUIClipRect(), nullptr, {}, {}, nullptr});
        });
    style.DrawWithTextSelection(Rectf(10, 5, 20, 30), Text("dddd"), nullptr, false, false, false, true, false,
                                1, 1, ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    ASSERT_GE(drawn.size(), 1u);
    // The control spans x 10 to 30 and the current clip starts at 15, which leaves 15 to 30, 15
    // wide. The offset of 2 then moves the start to 17 without changing the size.
    EXPECT_EQ(drawn[0].rect, Rectf(17, 5, 15, 30)) << "cut at the current clip, moved by the clip offset";
    EXPECT_EQ(GetGUIClipRect(), Rectf(15, 0, 200, 100));
}
} // namespace
