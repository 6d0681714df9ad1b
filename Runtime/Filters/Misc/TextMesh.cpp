/*
 * Lays out UTF-16 text with a Font as textured quads and stores them in a Mesh.
 * TextMesh::ApplyToMesh copies the component's settings into a TextMeshBuilder, caches the glyphs,
 * calls Generate and copies the result into the mesh it owns. MeasureLine serves the layout twice:
 * ComputeBlockMetrics uses it to size the block and find its origin, and Generate uses it at each
 * line start for alignment. Text, font and sizes must be set before CacheFont, and CacheFont must
 * run before Generate, which reads the glyphs.
 */
#include "Runtime/Filters/Misc/TextMesh.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Utf8ToUtf16.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Set through SetRendererMeshHandOver; while it is null, ApplyToMesh fills the mesh without
// passing it to a renderer.
TextMesh::RendererMeshHandOver g_RendererMeshHandOver = nullptr;

const int kMeshRendererClassID = 23;

Vector3f Snap(const Vector3f& p)
{
    return Vector3f(std::floor(p.x + 0.5f), std::floor(p.y + 0.5f), p.z);
}
} // namespace

// TextMeshBuilder

TextMeshBuilder::TextMeshBuilder() : m_Text(kMemFont) {}

// The fallback can also be null, so callers test the result.
Font* TextMeshBuilder::GetFont() const
{
    return m_Font != nullptr ? m_Font : TextMeshGenerator2::GetDefaultFont();
}

void TextMeshBuilder::SetText(const std::string& text)
{
    if (!Utf8StringToUtf16Array(text, m_Text))
    {
        if (!text.empty())
            WarningString("The text is not well-formed UTF-8 and is not shown.");
        // Malformed text ends up empty, not partly converted. An empty string that lands here is
        // cleared without a warning.
        m_Text.clear();
    }
}

void TextMeshBuilder::SetText(const UInt16* codes, int count)
{
    m_Text.clear();
    for (int i = 0; i < count; ++i)
        m_Text.push_back(codes[i]);
}

float TextMeshBuilder::GetLineHeight() const
{
    Font* font = GetFont();
    const float spacing = font != nullptr ? font->GetLineSpacing(fontSize) : 0.0f;
    return characterSize * (lineSpacing * spacing);
}

float TextMeshBuilder::GetNextTabStop(float x) const
{
    // A tab width of 0 or less (a font without a space) gives no stops: the
    // tab is zero width rather than a division by zero.
    if (!(tabWidth > 0.0f))
        return x;
    float q = x / tabWidth;
    // Widths read from a font file can make the pen position infinite or
    // not a number, or put the stop past any integer: no stop then either.
    if (!(std::fabs(q) < 2.0e9f))
        return x;
    // The cast to int truncates towards zero, so negative values are first moved down by almost
    // one. With a tab width of 4, x = 5 gives q = 1.25 and the stop 8; x = -5 gives -1.25, then
    // about -2.25, and the stop -4.
    if (q < 0.0f)
        q -= 0.99999994f;
    return tabWidth * float(int(q) + 1);
}

// Measures one line from start up to a line feed or the end of the text. Spaces and tabs are held
// back until a glyph follows, so trailing ones add no width. outNext is the index after the line
// feed, where the next line starts.
void TextMeshBuilder::MeasureLine(int start, float& outWidth, int& outNext) const
{
    const int length = GetLength();
    outWidth = 0.0f;
    if (start >= length || GetCharacter(start) == 10)
    {
        // An empty line still moves on by one, so a loop over the lines comes to an end.
        outNext = start + 1;
        return;
    }
    Font* font = GetFont();
    float width = 0.0f;
    float pending = 0.0f; // spaces since the last glyph, in font units
    float lead = 0.0f;    // how far tabs since the last glyph moved the pen, in block units
    int i = start;
    for (; i < length && GetCharacter(i) != 10; ++i)
    {
        const UInt16 code = GetCharacter(i);
        if (code == 32)
        {
            pending += font != nullptr ? font->GetCharacterWidth(32, fontSize, fontStyle) : 0.0f;
        }
        else if (code == 9)
        {
            // The pen moves to the next stop from where it stands; like
            // spaces, the move counts only once a glyph follows.
            const float stop = GetNextTabStop(width + lead + pending * characterSize);
            // The stop was computed from a pen that already includes the earlier lead and the
            // pending spaces, so it replaces both instead of adding to them.
            lead = stop - width;
            pending = 0.0f;
        }
        else
        {
            const float advance = font != nullptr ? font->GetCharacterWidth(code, fontSize, fontStyle) : 0.0f;
            // With a character size of 0.1, glyph advances of 10 and a space of 5, "A B " measures
            // 1.0 + (5 + 10) * 0.1 = 2.5; the last space is dropped.
            width += lead + (pending + advance) * characterSize;
            pending = 0.0f;
            lead = 0.0f;
        }
    }
    outWidth = width;
    outNext = i + 1;
}

void TextMeshBuilder::CacheFont()
{
    if (Font* font = GetFont())
        if (GetLength() > 0)
            font->CacheFontForText(m_Text.data(), GetLength(), fontSize, fontStyle);
}

TextMeshBuilder::BlockMetrics TextMeshBuilder::ComputeBlockMetrics(Font& font) const
{
    BlockMetrics metrics;
    const int length = GetLength();
    // A line feed at the very end opens no further line: "A" and a line feed count as one line,
    // while two line feeds between "A" and "B" make three.
    for (int index = 0; index < length;)
    {
        float width = 0.0f;
        int next = 0;
        MeasureLine(index, width, next);
        ++metrics.lines;
        metrics.widest = std::max(metrics.widest, width);
        index = next;
    }
    metrics.height = GetLineHeight() * float(metrics.lines);
    if (anchor >= 0 && anchor <= 8)
    {
        // Anchors run left to right, then top to bottom. Anchor 5 is column 2, row 1: the origin
        // is (-widest, height / 2), which puts the middle of the right edge at zero. A value
        // outside 0 to 8 leaves the origin as BlockMetrics starts it.
        const int column = anchor % 3, row = anchor / 3;
        metrics.originX = column == 0 ? 0.0f : column == 1 ? metrics.widest * -0.5f : -metrics.widest;
        metrics.originY = row == 0 ? 0.0f : row == 1 ? metrics.height * 0.5f : metrics.height;
    }
    return metrics;
}

AABB TextMeshBuilder::GetBounds() const
{
    Font* font = GetFont();
    if (font == nullptr)
        return AABB(Vector3f(0.0f, 0.0f, depth), Vector3f(0.0f, 0.0f, 0.0f));
    const BlockMetrics m = ComputeBlockMetrics(*font);
    // Lines run downwards from originY, so the block's lower edge is originY - height. The box has
    // no thickness in z.
    const Vector3f minimum(m.originX, m.originY - m.height, depth);
    const Vector3f maximum(m.originX + m.widest, m.originY, depth);
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

// The caller provides room for four vertices and six indices per character. Without a font both
// counts stay 0 and nothing is written.
void TextMeshBuilder::Generate(TextVertex* vertices, UInt16* indices, int& outVertexCount, int& outIndexCount,
                               AABB& outBounds) const
{
    outVertexCount = 0;
    outIndexCount = 0;
    outBounds = GetBounds();
    Font* font = GetFont();
    if (font == nullptr)
        return;
    const BlockMetrics m = ComputeBlockMetrics(*font);
    const bool snap = pixelCorrect && !font->IsGridFont();
    const bool kerning = !font->GetKerningValues().entries.empty();
    auto place = [&](const Vector3f& p) { return snap ? Snap(p) : p; };

    float x = m.originX, y = m.originY;
    bool lineStart = true;
    const int length = GetLength();
    for (int i = 0; i < length; ++i)
    {
        const UInt16 code = GetCharacter(i);
        if (lineStart)
        {
            float width = 0.0f;
            int next = 0;
            // x stands at the block's left edge here, so alignment only adds the line's free
            // width. In a block 10 wide, a line of 6 moves by 2 when centred and by 4 when aligned
            // right.
            MeasureLine(i, width, next);
            if (alignment == 1)
                x += (m.widest - width) * 0.5f;
            else if (alignment == 2)
                x += m.widest - width;
            lineStart = false;
        }
        TextVertex* quad = vertices + outVertexCount;
        // Blank characters write four vertices at one point and no indices. They draw nothing, yet
        // the vertices of character i still start at 4 * i.
        if (code == 32 || code == 9 || code == 10)
        {
            if (code == 32)
            {
                for (int k = 0; k < 4; ++k)
                    quad[k].position = place(Vector3f(x, y, depth));
                x += font->GetCharacterWidth(32, fontSize, fontStyle) * characterSize;
            }
            else if (code == 9)
            {
                // Stops are counted from the block's left edge, so the origin is taken off before
                // the lookup and added back afterwards.
                x = m.originX + GetNextTabStop(x - m.originX);
                for (int k = 0; k < 4; ++k)
                    quad[k].position = place(Vector3f(x, y, depth));
            }
            else
            {
                y -= GetLineHeight();
                x = m.originX;
                for (int k = 0; k < 4; ++k)
                    quad[k].position = place(Vector3f(x, y, depth));
                lineStart = true;
            }
            for (int k = 0; k < 4; ++k)
                quad[k].uv = Vector2f(0.0f, 0.0f);
            outVertexCount += 4;
            continue;
        }
        Rectf vert, uv;
        bool flipped = false;
        font->GetCharacterRenderInfo(code, fontSize, fontStyle, vert, uv, flipped);
        const float vx = vert.x * characterSize, vy = vert.y * characterSize;
        const float vw = vert.width * characterSize, vh = vert.height * characterSize;
        // The offset moves the pen itself, so the rest of the line shifts along with this glyph.
        // The first character has no predecessor to pair with.
        if (kerning && i > 0)
            if (const KerningEntry* pair = FindKerningPair(font->GetKerningValues(), GetCharacter(i - 1), code))
                x += pair->offset * characterSize;
        quad[0].position = place(Vector3f(x + vx, y + vy, depth));
        quad[1].position = place(Vector3f(x + (vx + vw), y + vy, depth));
        quad[2].position = place(Vector3f(x + (vx + vw), y + (vy + vh), depth));
        quad[3].position = place(Vector3f(x + vx, y + (vy + vh), depth));
        // Corners 1 and 3 use the same texture corners in both cases. A flipped glyph swaps those
        // of corners 0 and 2, which exchanges the two texture axes across the quad.
        quad[1].uv = Vector2f(uv.x + uv.width, uv.y + uv.height);
        quad[3].uv = Vector2f(uv.x, uv.y);
        if (!flipped)
        {
            quad[0].uv = Vector2f(uv.x, uv.y + uv.height);
            quad[2].uv = Vector2f(uv.x + uv.width, uv.y);
        }
        else
        {
            quad[0].uv = Vector2f(uv.x + uv.width, uv.y);
            quad[2].uv = Vector2f(uv.x, uv.y + uv.height);
        }
        const UInt16 n = UInt16(outVertexCount);
        UInt16* triangle = indices + outIndexCount;
        // Both triangles share the diagonal from n to n + 2: the first character, if drawn, gives
        // 1, 2, 0 and 2, 3, 0.
        triangle[0] = UInt16(n + 1);
        triangle[1] = UInt16(n + 2);
        triangle[2] = n;
        triangle[3] = UInt16(n + 2);
        triangle[4] = UInt16(n + 3);
        triangle[5] = n;
        outIndexCount += 6;
        outVertexCount += 4;
        x += font->GetCharacterWidth(code, fontSize, fontStyle) * characterSize;
        // The rounded pen is carried on, so fractions do not build up: an advance of 7.4 from 0
        // puts the next glyph at 7.
        if (snap)
            x = std::floor(x + 0.5f);
    }
}

// TextMesh

TextMesh::TextMesh(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

// The mesh belongs to this component. It is looked up by its ID, so one that is already gone is
// skipped.
TextMesh::~TextMesh()
{
    if (Mesh* mesh = dynamic_pptr_cast<Mesh>(Object::IDToPointer(m_MeshID)))
        Object::DestroyObject(mesh);
}

Object* TextMesh::Produce(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<TextMesh>(label, mode);
}

void TextMesh::RegisterClass()
{
    if (!Object::IsClassRegistered(Component::kClassID))
        Component::RegisterClass();
    Object::RegisterClass(kClassID, Component::kClassID, "TextMesh", sizeof(TextMesh), &TextMesh::Produce, false);
}

void TextMesh::SetRendererMeshHandOver(RendererMeshHandOver handOver)
{
    g_RendererMeshHandOver = handOver;
}

void TextMesh::SetFont(Font* font)
{
    m_Font = PPtr<Font>(font);
}

// Creates the mesh on first use, and again if the stored ID no longer leads to one. Returns null
// when it cannot be made.
Mesh* TextMesh::GetMesh()
{
    if (m_MeshID != 0)
        if (Mesh* mesh = dynamic_pptr_cast<Mesh>(Object::IDToPointer(m_MeshID)))
            return mesh;
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemGeometry, kCreateObjectDefault));
    // Cleared before the test so that a failed creation leaves no stale ID behind.
    m_MeshID = 0;
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    mesh->AfterLoad(kInstantiateOrCreateFromCode);
    mesh->SetHideFlags(13);
    m_MeshID = mesh->GetInstanceID();
    return mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Resolve())
        return font;
    return TextMeshGenerator2::GetDefaultFont();
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    Font* font = GetFont();
    TextMeshBuilder builder;
    builder.SetFont(font);
    builder.SetText(m_Text);
    // Indices are 16 bits wide and each character takes four vertices: 16382 characters need
    // 65528, which still fits.
    if (builder.GetLength() > kMaxCharacters)
    {
        LogMessage("The text mesh's text is longer than 16382 characters; only the first 16382 are shown.", 0,
                   __FILE__, __LINE__, kLogModeWarning, GetInstanceID(), 0);
        // The kept codes are copied out first because SetText clears the builder's text before it
        // reads its input.
        std::vector<UInt16> kept(static_cast<size_t>(kMaxCharacters));
        for (int i = 0; i < kMaxCharacters; ++i)
            kept[size_t(i)] = builder.GetCharacter(i);
        builder.SetText(kept.data(), kMaxCharacters);
    }
    builder.depth = m_OffsetZ;
    builder.alignment = m_Alignment;
    builder.anchor = m_Anchor;
    builder.lineSpacing = m_LineSpacing;
    builder.fontSize = m_FontSize;
    builder.fontStyle = m_FontStyle;
    const bool grid = font != nullptr && font->IsGridFont();
    // Fonts other than grid fonts are scaled by a tenth: at character size 1 an advance of 12
    // moves the pen 1.2 units.
    builder.characterSize = grid ? m_CharacterSize : m_CharacterSize * 0.1f;
    // The tab width must be in the same units as the pen: 4 tab units of 5 at a character size of
    // 0.1 make stops 2 apart.
    builder.tabWidth = font != nullptr ? m_TabSize * font->GetTabUnitWidth() * builder.characterSize : 0.0f;
    builder.CacheFont();

    if (GameObject* gameObject = GetGameObjectPtr())
        if (Component* renderer = gameObject->QueryComponentExactClass(kMeshRendererClassID))
            if (g_RendererMeshHandOver != nullptr)
                g_RendererMeshHandOver(*renderer, *mesh);

    const int count = builder.GetLength();
    const uint32_t channels = kChannelMaskVertex | kChannelMaskTexCoord0;
    mesh->Clear(true);
    mesh->ResizeVertices(uint32_t(4 * count), channels);
    // The spare element keeps the arrays from being empty, so data() points at real storage even
    // without text.
    std::vector<TextVertex> vertices(size_t(4 * count) + 1);
    std::vector<UInt16> indices(size_t(6 * count) + 1);
    int vertexCount = 0, indexCount = 0;
    AABB bounds;
    builder.Generate(vertices.data(), indices.data(), vertexCount, indexCount, bounds);
    mesh->SetBounds(bounds);
    // Shrinks the mesh to what was written, which is nothing when there is no font.
    mesh->ResizeVertices(uint32_t(vertexCount), channels);
    VertexData& data = mesh->GetVertexData();
    if (vertexCount > 0)
    {
        StrideIterator<Vector3f> position = data.MakeVertexIterator();
        StrideIterator<Vector2f> texcoord = data.MakeUVIterator(0);
        for (int v = 0; v < vertexCount; ++v)
        {
            position[uint32_t(v)] = vertices[size_t(v)].position;
            texcoord[uint32_t(v)] = vertices[size_t(v)].uv;
        }
    }
    mesh->SetSubMeshCount(1);
    // Only indexCount entries are passed on; blank characters leave the rest of the array unused.
    mesh->SetIndices(indices.data(), uint32_t(indexCount), 0,
                     Mesh::kIndicesSource16Bit | Mesh::kIndicesCollisionStale);
    mesh->SetChannelsDirty(mesh->GetAvailableChannels(), true);
}
