// The text mesh builder (block metrics, alignment, tabs, kerning, snapping)
// and the text mesh component that fills its mesh through it.
#include "tests/Runtime/GUI/TextTestFixture.h"

#include "Runtime/BaseClasses/GameObject.h"

#include <cmath>

namespace
{
class TextMeshBuilderTest : public TextTest
{
protected:
    struct Output
    {
        std::vector<TextVertex> vertices;
        std::vector<UInt16> indices;
        AABB bounds;
    };
    // Sizes the buffers for the largest output, four vertices and six indices per character, then
    // trims them to the counts Generate reports. The extra element keeps both vectors non-empty
    // for empty text, so data() still points at storage.
    static Output Run(const TextMeshBuilder& builder)
    {
        Output out;
        out.vertices.resize(size_t(4 * builder.GetLength()) + 1);
        out.indices.resize(size_t(6 * builder.GetLength()) + 1);
        int vertexCount = 0, indexCount = 0;
        builder.Generate(out.vertices.data(), out.indices.data(), vertexCount, indexCount, out.bounds);
        out.vertices.resize(size_t(vertexCount));
        out.indices.resize(size_t(indexCount));
        return out;
    }
    TextMeshBuilder Builder(Font* font, const std::string& text)
    {
        TextMeshBuilder builder;
        builder.SetFont(font);
        builder.SetText(text);
        builder.lineSpacing = 1.0f;
        return builder;
    }
};

TEST_F(TextMeshBuilderTest, TwoGlyphsGiveQuadsAndTheBlockBox)
{
    Font* font = NewLayoutFont(2.0f);
    const Output out = Run(Builder(font, "ab"));
    EXPECT_EQ(out.vertices.size(), 8u);
    // Each quad is two triangles, (1, 2, 0) and (2, 3, 0), and the next quad repeats the pattern
    // with 4 added.
    EXPECT_EQ(out.indices, (std::vector<UInt16>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
    // Two advances of 8 make the block 16 wide and one line makes it 2 high. The box comes from
    // these metrics and not from the quads, which reach up to y 9.
    EXPECT_EQ(out.bounds.m_Center, Vector3f(8, -1, 0));
    EXPECT_EQ(out.bounds.m_Extent, Vector3f(8, 1, 0)) << "x 0..16, y from minus one line to 0";
    // y up: vertex 0 at (x + vx, y + vy), vertex 2 at the far corner.
    EXPECT_EQ(out.vertices[0].position, Vector3f(0, 9, 0));
    EXPECT_EQ(out.vertices[2].position, Vector3f(8, -1, 0));
    EXPECT_EQ(out.vertices[4].position, Vector3f(8, 9, 0));
    // The code of 'a' is 97, so its uv starts at 97 / 256, found on the left edge at vertex 3.
    // Vertex 0 is on the upper edge, at 0.5 + 0.25 = 0.75.
    EXPECT_FLOAT_EQ(out.vertices[3].uv.x, 97.0f / 256);
    EXPECT_FLOAT_EQ(out.vertices[0].uv.y, 0.75f);
}

TEST_F(TextMeshBuilderTest, AnchorAndAlignmentPlaceLines)
{
    // Widths 10 and 6, line height 2, middle centre.
    Font* font = NewLayoutFont(2.0f);
    TextMeshBuilder builder = Builder(font, "e\nf");
    // The block is 10 wide and two lines of 2 high, so centring it on the origin moves its upper
    // left corner to (-5, 2).
    builder.anchor = 4;
    builder.alignment = 1;
    const Output out = Run(builder);
    ASSERT_EQ(out.vertices.size(), 12u);
    EXPECT_EQ(out.vertices[0].position, Vector3f(-5, 2 + 9, 0)) << "origin offset (-5, 2)";
    // The line end takes vertices 4 to 7, so 'f' starts at vertex 8. Its line is 6 wide in a block
    // of 10, which insets it by 2: -5 + 2 = -3. One line down takes y from 2 to 0.
    EXPECT_EQ(out.vertices[8].position, Vector3f(-3, 0 + 9, 0)) << "the centred second line starts at -3";
    EXPECT_EQ(out.bounds.m_Center, Vector3f(0, 0, 0));

    // Trailing spaces get vertices but do not widen the block.
    const Output spaces = Run(Builder(font, "e  "));
    EXPECT_EQ(spaces.vertices.size(), 12u);
    // Half of the 10 of 'e'; counting the two spaces of 4 would give 9.
    EXPECT_EQ(spaces.bounds.m_Extent.x, 5.0f);

    // A lone line end: one line of width 0, four vertices one line down.
    TextMeshBuilder lineEnd = Builder(font, "\n");
    lineEnd.depth = 3.0f;
    const Output lone = Run(lineEnd);
    ASSERT_EQ(lone.vertices.size(), 4u);
    EXPECT_TRUE(lone.indices.empty());
    for (const TextVertex& v : lone.vertices)
        EXPECT_EQ(v.position, Vector3f(0, -2, 3));
    EXPECT_EQ(lone.bounds.m_Extent, Vector3f(0, 1, 0));
}

TEST_F(TextMeshBuilderTest, TabsStopFromTheLeftEdgeAndMeasureToThePen)
{
    Font* font = NewLayoutFont(2.0f);
    TextMeshBuilder builder = Builder(font, "a\tb");
    builder.tabWidth = 16.0f;
    const Output out = Run(builder);
    // 'a' ends at 8 and the tab moves the pen to the stop at 16. The tab has its own four
    // vertices, so 'b' starts at vertex 8.
    EXPECT_EQ(out.vertices[8].position.x, 16.0f);
    float width = 0;
    int next = 0;
    builder.MeasureLine(0, width, next);
    EXPECT_EQ(width, 24.0f) << "a left-aligned line measures to the pen after its last glyph";
    // The next start is one past the three characters, as if a line end followed the text. A loop
    // over lines must expect a start beyond the length.
    EXPECT_EQ(next, 4);
    TextMeshBuilder trailing = Builder(font, "a\t");
    trailing.tabWidth = 16.0f;
    trailing.MeasureLine(0, width, next);
    EXPECT_EQ(width, 8.0f) << "a trailing tab does not count";

    EXPECT_EQ(builder.GetNextTabStop(0.0f), 16.0f);
    // A pen exactly on a stop moves on to the next one, so a tab there still has width.
    EXPECT_EQ(builder.GetNextTabStop(16.0f), 32.0f);
    EXPECT_EQ(builder.GetNextTabStop(-4.0f), 0.0f);
    // A pen that a font's widths made infinite, not a number or too far for
    // a stop index stays where it is.
    EXPECT_EQ(builder.GetNextTabStop(INFINITY), INFINITY);
    // NaN compares unequal to itself, so this case needs isnan.
    EXPECT_TRUE(std::isnan(builder.GetNextTabStop(NAN)));
    // 1e12 / 16 is about 6.25e10 stops, more than a 32-bit index holds.
    EXPECT_EQ(builder.GetNextTabStop(1.0e12f), 1.0e12f);

    // A tab width of 0 gives a zero-width tab and finite vertices.
    builder.tabWidth = 0.0f;
    for (const TextVertex& v : Run(builder).vertices)
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    // The zero-width tab leaves 'b' right behind 'a', at its advance of 8.
    EXPECT_EQ(Run(builder).vertices[8].position.x, 8.0f);
}

TEST_F(TextMeshBuilderTest, PixelCorrectRoundsBitmapFontsOnly)
{
    Font* bitmap = NewBitmapFont({{'a', 5.4f, Rectf(0.3f, 8.6f, 4.7f, -9.2f)}}, 2.0f);
    TextMeshBuilder builder = Builder(bitmap, "aa");
    builder.pixelCorrect = true;
    const Output out = Run(builder);
    for (const TextVertex& v : out.vertices)
    {
        // A value equals its own floor only when it is whole, so this holds for either direction
        // of rounding.
        EXPECT_EQ(v.position.x, std::floor(v.position.x)) << v.position.x;
        EXPECT_EQ(v.position.y, std::floor(v.position.y)) << v.position.y;
    }
    // The pen goes from 5.4 to 5 before the quad's 0.3 is added. Rounding only the sum 5.7 to the
    // nearest whole number would give 6.
    EXPECT_EQ(out.vertices[4].position.x, 5.0f) << "the pen is rounded after each glyph";

    Font* grid = NewFont();
    grid->SetGrid(true, 16, 16);
    grid->SetKerning(0.5f);
    grid->AfterLoad(1);
    TextMeshBuilder gridBuilder = Builder(grid, "aa");
    gridBuilder.pixelCorrect = true;
    gridBuilder.characterSize = 0.3f;
    const Output gridOut = Run(gridBuilder);
    // The advance is the kerning 0.5 times the size 0.3. Rounded to the nearest whole number, both
    // glyphs would lie at 0.
    EXPECT_FLOAT_EQ(gridOut.vertices[4].position.x, 0.15f) << "grid fonts are not rounded";
}

TEST_F(TextMeshBuilderTest, KerningScalesWithTheCharacterSize)
{
    Font* font = NewBitmapFont({{'A', 10, Rectf(0, 9, 10, -10)}, {'V', 10, Rectf(0, 9, 10, -10)}}, 2.0f);
    font->GetKerningValues().entries = {{'A', 'V', -0.5f}};
    TextMeshBuilder builder = Builder(font, "AV");
    builder.characterSize = 0.1f;
    const Output out = Run(builder);
    // 'A' advances 10 x 0.1 = 1 and the pair takes off 0.5 x 0.1 = 0.05, leaving 0.95. An unscaled
    // offset would put 'V' at 0.5.
    EXPECT_NEAR(out.vertices[4].position.x, 1.0f - 0.05f, 1e-6f);
}

class TextMeshComponentTest : public TextTest
{
protected:
    // The caller need not delete the result: the fixture's TearDown finds the text meshes by class
    // and deletes them before the other objects.
    TextMesh* NewTextMesh()
    {
        TextMesh* textMesh =
            static_cast<TextMesh*>(Object::Produce(TextMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        textMesh->Reset();
        return textMesh;
    }
};

TEST_F(TextMeshComponentTest, BitmapGlyphsAreATenthOfAFontUnit)
{
    Font* font = NewLayoutFont(10.0f);
    TextMesh* textMesh = NewTextMesh();
    textMesh->SetFont(font);
    textMesh->SetText("ab");
    textMesh->ApplyToMesh();
    Mesh* mesh = textMesh->GetMesh();
    EXPECT_EQ(mesh->GetHideFlags(), 13);
    EXPECT_EQ(mesh->GetVertexCount(), 8u);
    // The index buffer is counted in bytes: two quads of six indices, two bytes each.
    EXPECT_EQ(mesh->GetIndexBuffer().size(), 12u * 2);
    EXPECT_EQ(mesh->GetAvailableChannels(), uint32_t(kChannelMaskVertex | kChannelMaskTexCoord0));
    EXPECT_FLOAT_EQ(mesh->GetLocalAABB().m_Extent.y, 0.5f) << "one line is 0.1 x 1 x 10 = 1 unit high";
    // Half of the two advances: (8 + 8) x 0.1 / 2 = 0.8.
    EXPECT_FLOAT_EQ(mesh->GetLocalAABB().m_Extent.x, 0.8f);
    EXPECT_FLOAT_EQ(mesh->GetVertexData().MakeVertexIterator()[4].x, 0.8f);

    textMesh->SetText("");
    textMesh->ApplyToMesh();
    // Empty text must clear the mesh; otherwise the quads of "ab" would stay in it.
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
}

TEST_F(TextMeshComponentTest, GridCellsAreOneUnitTimesTheSize)
{
    Font* grid = NewFont();
    grid->SetGrid(true, 16, 16);
    grid->AfterLoad(1);
    TextMesh* textMesh = NewTextMesh();
    textMesh->SetFont(grid);
    textMesh->SetCharacterSize(2.0f);
    textMesh->SetText("ab");
    textMesh->ApplyToMesh();
    StrideIterator<Vector3f> v = textMesh->GetMesh()->GetVertexData().MakeVertexIterator();
    EXPECT_FLOAT_EQ(v[1].x - v[0].x, 2.0f);
    EXPECT_FLOAT_EQ(v[4].x, 2.0f);
}

TEST_F(TextMeshComponentTest, LongTextIsCappedWithAWarning)
{
    Font* font = NewLayoutFont(10.0f);
    TextMesh* textMesh = NewTextMesh();
    textMesh->SetFont(font);
    textMesh->SetText(std::string(20000, 'a'));
    textMesh->ApplyToMesh();
    // 16382 x 4 = 65528 vertices, the last being 65527, which a 16-bit index can hold. All 20000
    // characters would need 80000.
    EXPECT_EQ(textMesh->GetMesh()->GetVertexCount(), 4u * 16382);
    EXPECT_EQ(log->CountContaining("longer than 16382 characters"), 1);
}

TEST_F(TextMeshComponentTest, FontLoadRefreshesEveryTextMesh)
{
    Font* font = NewLayoutFont(10.0f);
    TextMesh* textMesh = NewTextMesh();
    textMesh->SetFont(font);
    textMesh->SetText("abc");
    // Setting the text does not fill the mesh by itself, so the vertices checked below come from
    // the font load.
    EXPECT_EQ(textMesh->GetMesh()->GetVertexCount(), 0u);
    // The argument matters: NewBitmapFont loads with 1 to leave text meshes alone, while 0
    // rebuilds them, here with 3 x 4 vertices.
    font->AfterLoad(0);
    EXPECT_EQ(textMesh->GetMesh()->GetVertexCount(), 12u);
}

// The mesh goes to the game object's mesh renderer through the installed
// hand-over.
Mesh* g_HandedOver = nullptr;
void RecordHandOver(Component&, Mesh& mesh)
{
    g_HandedOver = &mesh;
}

TEST_F(TextMeshComponentTest, MeshRendererReceivesTheMesh)
{
    Font* font = NewLayoutFont(10.0f);
    GameObject* go = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    go->Reset();
    TextMesh* textMesh = NewTextMesh();
    textMesh->SetFont(font);
    textMesh->SetText("a");
    go->AddComponentInternal(textMesh);
    textMesh->ApplyToMesh();
    EXPECT_EQ(textMesh->GetMesh()->GetVertexCount(), 4u) << "rebuilt without a mesh renderer";

    Component* renderer =
        static_cast<Component*>(Object::Produce(23, 0, kMemBaseObject, kCreateObjectDefault));
    renderer->Reset();
    go->AddComponentInternal(renderer);
    TextMesh::SetRendererMeshHandOver(RecordHandOver);
    // Cleared so that the comparison below can only pass through a hand-over made by the next
    // call.
    g_HandedOver = nullptr;
    textMesh->ApplyToMesh();
    // The hand-over is static and outlives this test, so it is taken out before the check to keep
    // later tests from calling it.
    TextMesh::SetRendererMeshHandOver(nullptr);
    EXPECT_EQ(g_HandedOver, textMesh->GetMesh());
}
} // namespace
