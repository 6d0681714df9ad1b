// The GUI text layout cache: layout of lines, alignment, wrapping and tabs,
// the cache key, the text offset and cursor queries, the character cap and
// collection; and the UTF-16 strings the cache keeps.
#include "tests/Runtime/GUI/TextTestFixture.h"

#include "Runtime/Input/TimeManager.h"

#include <cmath>

namespace
{
// The expected numbers rest on the stored layout font: a and b advance by 8, c by 7, a space by 4,
// and a line is 12 high.
class TextLayoutTest : public TextTest
{
protected:
    TextMeshGenerator2& Layout(const std::string& text, int anchor = 0, float wrap = 0.0f, float tab = 16.0f,
                               Font* font = nullptr)
    {
        // The view passed to Get points into this member, which the next call overwrites.
        // Generators from earlier calls stay usable because the cache keeps its own copy of the
        // text.
        m_Codes = Codes(text);
        return TextMeshGenerator2::Get(UTF16String(m_Codes.data(), int(m_Codes.size())),
                                       font != nullptr ? font : m_Font, anchor, wrap, tab, 0, 0);
    }
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = NewLayoutFont();
    }
    static std::vector<UInt16> Indices(const Mesh& mesh)
    {
        // The index buffer is counted in bytes, two for each 16-bit index.
        std::vector<UInt16> out(mesh.GetIndexBuffer().size() / 2);
        if (!out.empty())
            std::memcpy(out.data(), mesh.GetIndexBuffer().data(), out.size() * 2);
        return out;
    }
    static Vector3f VertexAt(const Mesh& mesh, int i) { return mesh.GetVertexData().MakeVertexIterator()[uint32_t(i)]; }

    Font* m_Font = nullptr;
    std::vector<UInt16> m_Codes;
};

TEST_F(TextLayoutTest, TwoGlyphsGiveQuadsCursorsAndRectangle)
{
    // The fractions show the rounding: advances 5.4 and 6.6 become 5 and 7, which puts the end at
    // 12, and the line spacing 11.6 becomes 12.
    Font* font = NewBitmapFont({{'a', 5.4f, Rectf(0.2f, 9, 5, -10)}, {'b', 6.6f, Rectf(0, 9, 6.4f, -10)}}, 11.6f);
    TextMeshGenerator2& g = Layout("ab", 0, 0, 16, font);
    const Mesh& mesh = *g.GetMesh();
    EXPECT_EQ(mesh.GetVertexCount(), 12u) << "4 per character plus the end";
    EXPECT_EQ(mesh.GetAvailableChannels(), uint32_t(kChannelMaskVertex | kChannelMaskTexCoord0));
    // Two triangles for each of the two characters. The end has vertices 8 to 11 but no indices,
    // so it is never drawn.
    EXPECT_EQ(Indices(mesh), (std::vector<UInt16>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
    const std::vector<Vector2f>& cursors = g.GetCursorPositions();
    ASSERT_EQ(cursors.size(), 3u);
    EXPECT_EQ(cursors[0], Vector2f(0, 0));
    EXPECT_EQ(cursors[1], Vector2f(5, 0)) << "advances are rounded";
    EXPECT_EQ(cursors[2], Vector2f(12, 0));
    EXPECT_EQ(g.GetTextRect(), Rectf(0, 0, 12, 12)) << "one line of the rounded line spacing";
    // Quad corners from the rounded vert rectangle, y downward.
    EXPECT_EQ(VertexAt(mesh, 0), Vector3f(0, -9, 0));
    // Vertex 2 is the bottom right corner: x is 0.2 rounded to 0 plus the width 5, and y is -(9 -
    // 10) = 1.
    EXPECT_EQ(VertexAt(mesh, 2), Vector3f(5, 1, 0));
    // Vertex 5 is the top right corner of b: its pen position 5 plus the width 6.4 rounded to 6.
    EXPECT_EQ(VertexAt(mesh, 5), Vector3f(11, -9, 0));
    const Vector2f uv1 = mesh.GetVertexData().MakeUVIterator(0)[1];
    // Vertex 1 is the right edge: 97 is the code of a, and the glyph is 1/256 wide in the texture.
    EXPECT_FLOAT_EQ(uv1.x, 97.0f / 256 + 1.0f / 256);
    EXPECT_FLOAT_EQ(uv1.y, 0.75f);
}

TEST_F(TextLayoutTest, LinesAlignByTheAnchorsColumn)
{
    // Centre: a line of width 7 moves by floor(-3.5 + 0.5).
    TextMeshGenerator2& centre = Layout("c", 1);
    // The cursor and the rectangle round the half width 3.5 differently, so with an odd width they
    // lie one unit apart.
    EXPECT_EQ(centre.GetCursorPositions()[0].x, -3.0f);
    EXPECT_EQ(centre.GetTextRect().x, -4.0f);

    // Right: each line moves by its own width.
    TextMeshGenerator2& right = Layout("ab\nc", 2);
    const std::vector<Vector2f>& p = right.GetCursorPositions();
    // The line ab is 8 + 8 = 16 wide and c is 7. The newline has a cursor position too, so c is at
    // index 3.
    EXPECT_EQ(p[0], Vector2f(-16, 0));
    EXPECT_EQ(p[3], Vector2f(-7, 12));
    EXPECT_EQ(right.GetTextRect(), Rectf(-16, 0, 16, 24));

    // Trailing spaces count for neither width nor alignment.
    TextMeshGenerator2& spaces = Layout("c  ", 2);
    EXPECT_EQ(spaces.GetCursorPositions()[0].x, -7.0f);
    EXPECT_EQ(spaces.GetTextRect().width, 7.0f);
}

TEST_F(TextLayoutTest, WordsWrapAtTheLastSpace)
{
    // aaa bbb: the third b would end at 52 > 50.
    TextMeshGenerator2& g = Layout("aaa bbb", 0, 50.0f);
    // The letters of aaa end at 24 and the space at 28, then the b's end at 36, 44 and 52. The
    // overflow comes at the third b, but the whole word moves down, so index 4, the first b,
    // returns to x 0.
    const std::vector<Vector2f>& p = g.GetCursorPositions();
    EXPECT_EQ(p[4], Vector2f(0, 12)) << "bbb starts the second line";
    EXPECT_EQ(p[6], Vector2f(16, 12));
    EXPECT_EQ(p[7], Vector2f(24, 12));
    // Four vertices per character make 24 the first vertex of the third b. Its quad must move with
    // the cursor to the second line, 9 above y 12.
    EXPECT_EQ(VertexAt(*g.GetMesh(), 4 * 6), Vector3f(16, 12 - 9, 0));
    // The width is 44, where the second b ended before the wrap, and not the 24 that each finished
    // line takes.
    EXPECT_EQ(g.GetTextRect(), Rectf(0, 0, 44, 24)) << "the widest line counts the width before the overflow";

    // Right-aligned, the first line is aligned with the width of aaa.
    TextMeshGenerator2& right = Layout("aaa bbb", 2, 50.0f);
    // The space at the break is left out: with it the first line would start at -28.
    EXPECT_EQ(right.GetCursorPositions()[0].x, -24.0f);
    EXPECT_EQ(right.GetCursorPositions()[4].x, -24.0f);

    // A glyph wider than the wrap width leaves an empty line above it.
    TextMeshGenerator2& wide = Layout("d", 0, 10.0f);
    // There is no earlier space to break at, so the glyph itself moves to the second line, and the
    // height counts both lines.
    EXPECT_EQ(wide.GetCursorPositions()[0], Vector2f(0, 12));
    EXPECT_EQ(wide.GetTextRect().height, 24.0f);
}

TEST_F(TextLayoutTest, TabsGoToTheNextStop)
{
    // A tab moves on even from a stop: aa ends exactly at 16 and its tab goes to 32.
    const struct
    {
        const char* text;
        float x;
    } cases[] = {{"\t", 16}, {"\t\t", 32}, {"d\t", 32}, {"aa\t", 32}};
    for (const auto& c : cases)
    {
        TextMeshGenerator2& g = Layout(c.text);
        EXPECT_EQ(g.GetCursorPositions().back().x, c.x) << c.text;
    }
    // A tab size of 0 makes the tab zero width, and every vertex finite.
    TextMeshGenerator2& zero = Layout("a\tb", 0, 40.0f, 0.0f);
    // The tab adds nothing, so b starts where a ends, at 8. A stop worked out by dividing by the
    // tab size 0 could give vertices that are not finite.
    EXPECT_EQ(zero.GetCursorPositions()[2].x, 8.0f);
    StrideIterator<Vector3f> v = zero.GetMesh()->GetVertexData().MakeVertexIterator();
    for (uint32_t i = 0; i < zero.GetMesh()->GetVertexCount(); ++i)
        EXPECT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].y)) << i;
}

TEST_F(TextLayoutTest, CacheFindsGeneratorsByKey)
{
    // Anchor, tab size and text each take part in the key. The misses below leave four generators:
    // ab, ab with tab size 8, ba and xyz.
    TextMeshGenerator2& first = Layout("ab", 4);
    EXPECT_EQ(&Layout("ab", 4), &first);
    EXPECT_EQ(&Layout("ab", 9), &first) << "anchor 9 matches any anchor";
    EXPECT_NE(&Layout("ab", 4, 0, 8), &first);
    EXPECT_NE(&Layout("ba", 4), &first);
    EXPECT_EQ(Layout("xyz", 9).GetAnchor(), 0) << "made with anchor 0 on a miss";
    EXPECT_EQ(TextMeshGenerator2::GetCache().size(), 4u);

    // An override on a stored font: warned once per new key.
    const std::vector<UInt16> text = Codes("ab");
    // A stored font has one size, so the override 20 is dropped before the key is compared and the
    // generator made with size 0 is found.
    TextMeshGenerator2& sized = TextMeshGenerator2::Get(UTF16String(text.data(), 2), m_Font, 4, 0, 16, 20, 0);
    TextMeshGenerator2::Get(UTF16String(text.data(), 2), m_Font, 4, 0, 16, 20, 0);
    EXPECT_EQ(&sized, &first) << "size and style become 0";
    EXPECT_EQ(log->Count("Font size and style overrides are only supported for dynamic fonts."), 0)
        << "a hit is no new key";
    // Anchor 5 is not in the cache for this text, so this request is a miss and logs the warning.
    TextMeshGenerator2::Get(UTF16String(text.data(), 2), m_Font, 5, 0, 16, 20, 0);
    EXPECT_EQ(log->Count("Font size and style overrides are only supported for dynamic fonts."), 1);

    TextMeshGenerator2::Flush();
    EXPECT_TRUE(TextMeshGenerator2::GetCache().empty());
}

TEST_F(TextLayoutTest, TextOffsetByAnchor)
{
    // The anchor's remainder by 3 picks the left edge 10, the centre 60 or the right edge 110. The
    // anchor divided by 3 picks the row, where the bottom one puts the top at 20 + 50 - 12 = 58.
    const Rectf rect(10, 20, 100, 50);
    const struct
    {
        int anchor;
        Vector2f offset;
    } cases[] = {{0, {10, 20}},  {1, {60, 20}}, {2, {110, 20}}, {3, {10, 39}}, {4, {60, 39}},
                 {5, {110, 39}}, {6, {10, 58}}, {7, {60, 58}},  {8, {110, 58}}};
    for (const auto& c : cases)
        EXPECT_EQ(Layout("a", c.anchor).GetTextOffset(rect), c.offset) << c.anchor;
    // Text height 12: middle rows put (20 + 70 - 12) / 2 = 39 on top.
    EXPECT_EQ(Layout("a", 0).GetCursorPosition(rect, 7), Vector2f(18, 20)) << "clamped to the end";
    // A negative index is clamped to the start of the text, so the result is the offset itself.
    EXPECT_EQ(Layout("a", 0).GetCursorPosition(rect, -2), Vector2f(10, 20));
}

TEST_F(TextLayoutTest, CursorIndexAtPosition)
{
    // Cursors 0 to 2 are at x 0, 8 and 16 on the first line, and 3 and 4 at x 0 and 7 on the
    // second.
    TextMeshGenerator2& g = Layout("ab\ncd");
    const Rectf rect(0, 0, 200, 100);
    // The nearest cursor wins: 3 lies before the middle of a at 4 and gives 0, while 5 gives 1. A
    // point right of the first line stays at 2, before the newline, and one below the text uses
    // the last line.
    const struct
    {
        Vector2f point;
        int index;
    } cases[] = {{{-20, 3}, 0}, {{3, 3}, 0},  {{5, 3}, 1},     {{9, 3}, 1},     {{13, 3}, 2},
                 {{50, 3}, 2},  {{2, 15}, 3}, {{10, 15}, 4},   {{500, 15}, 5},  {{500, 90}, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(g.GetCursorIndexAtPosition(rect, c.point), c.index) << c.point.x << "," << c.point.y;
}

TEST_F(TextLayoutTest, LongTextIsCappedAtTheIndexLimit)
{
    TextMeshGenerator2& g = Layout(std::string(20000, 'a'));
    // 16382 characters and the end take 4 vertices each: 16383 * 4 = 65532, which 16-bit indices
    // can still address.
    EXPECT_EQ(g.GetMesh()->GetVertexCount(), 65532u);
    EXPECT_EQ(g.GetCursorPositions().size(), 16383u);
    // The size is in bytes: 6 indices of 2 bytes for each character, and none for the end.
    EXPECT_EQ(g.GetMesh()->GetIndexBuffer().size(), 16382u * 6 * 2);
}

TEST_F(TextLayoutTest, RenderDrawsTheMeshAndMarksItUsed)
{
    TextMeshGenerator2& g = Layout("ab");
    // Drops whatever the setup and layout recorded, so the count covers Render alone.
    device.ClearCalls();
    g.Render(VertexChannelBindings());
    EXPECT_EQ(device.CountCalls("VBO::Draw("), 1);
}

TEST_F(TextLayoutTest, MeshDestroyedElsewhereIsNeitherDrawnNorFreedTwice)
{
    TextMeshGenerator2& g = Layout("ab");
    // The generator is still in the cache when its mesh goes, so GetMesh must give null from here
    // on, and Render and Flush must both cope with that.
    Object::DestroyObject(g.GetMesh());
    EXPECT_EQ(g.GetMesh(), nullptr);
    device.ClearCalls();
    g.Render(VertexChannelBindings());
    EXPECT_EQ(device.CountCalls("VBO::Draw("), 0);
    TextMeshGenerator2::Flush();
    EXPECT_TRUE(TextMeshGenerator2::GetCache().empty());
}

TEST(UTF16StringTest, CopiesOwnAndViewsDoNot)
{
    // The middle code does not fit in one byte, and the other array differs from it only in the
    // lowest bit, so a comparison must cover the full 16 bits.
    const UInt16 codes[3] = {'x', 0x263A, 'y'};
    UTF16String view(codes, 3);
    EXPECT_FALSE(view.owns());
    EXPECT_EQ(view.text(), codes);
    UTF16String copy(view);
    EXPECT_TRUE(copy.owns());
    EXPECT_NE(copy.text(), codes);
    // A copy has its own storage, which starts on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.text()) % 16, 0u);
    EXPECT_EQ(copy, view);
    const UInt16 other[3] = {'x', 0x263B, 'y'};
    EXPECT_NE(copy, UTF16String(other, 3));
    EXPECT_NE(copy, UTF16String(codes, 2));

    // Copying an empty string allocates nothing: the copy has a null pointer and does not own,
    // though the source view points at real codes.
    UTF16String empty(codes, 0);
    UTF16String emptyCopy(empty);
    EXPECT_FALSE(emptyCopy.owns());
    EXPECT_EQ(emptyCopy.text(), nullptr);
    // The cast selects the constructor for managed strings, where null counts as an empty string.
    EXPECT_EQ(UTF16String(static_cast<MonoString*>(nullptr)).length(), 0);
}
} // namespace
