/*
 * Lays out text in a single pass over its codes, then copies the result into a mesh. Get looks for
 * a cached generator with the same key and, on a miss, builds one and runs Generate, which fills
 * the mesh, the cursor positions and the text rect. GetTextOffset places that layout inside a
 * rectangle, and the cursor queries add or subtract the same offset, so drawing and hit testing
 * agree when callers use it too. A hit in Get and a call to Render stamp the current frame, which
 * GarbageCollect compares with the frame it runs in.
 */
#include "Runtime/GUI/TextMeshGenerator2.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/DrawSubMesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace
{
std::vector<TextMeshGenerator2*>& Cache()
{
    static std::vector<TextMeshGenerator2*> cache;
    return cache;
}

int CurrentFrame()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Remembered by instance ID rather than pointer, so a default font that has been destroyed fails
// to resolve and is fetched again.
int g_DefaultFontID = 0;

// The horizontal alignment of an anchor: 0 left, 1 centre, 2 right.
int AlignmentOfAnchor(int anchor)
{
    // Anchors run row by row, three to a row, so the remainder is the column: anchor 5 gives 2,
    // right. Values outside 0 to 8 count as left.
    return anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
}

float Round(float value)
{
    // Halves go up, also for negative values: 2.5 becomes 3 and -2.5 becomes -2.
    return std::floor(value + 0.5f);
}

// A new mesh for generated geometry: reset, after-loaded as made from code,
// hidden and never saved.
Mesh* NewGeneratedMesh()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemGeometry, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    mesh->AfterLoad(kInstantiateOrCreateFromCode);
    mesh->SetHideFlags(13);
    return mesh;
}
} // namespace

Font* TextMeshGenerator2::GetDefaultFont()
{
    if (Font* font = dynamic_pptr_cast<Font>(Object::IDToPointer(g_DefaultFontID)))
        return font;
    Font* font = GetBuiltinResource<Font>("Arial.ttf");
    g_DefaultFontID = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

const std::vector<TextMeshGenerator2*>& TextMeshGenerator2::GetCache()
{
    return Cache();
}

TextMeshGenerator2::TextMeshGenerator2(const UTF16String& text, int fontInstanceID, int anchor, float wrapWidth,
                                       float tabSize, int fontSize, int fontStyle)
    : m_WrapWidth(wrapWidth)
    , m_Anchor(anchor)
    , m_TabSize(tabSize)
    , m_FontInstanceID(fontInstanceID)
    , m_FontSize(fontSize)
    , m_FontStyle(fontStyle)
    , m_Text(text)
{
}

TextMeshGenerator2::~TextMeshGenerator2()
{
    if (Mesh* mesh = GetMesh())
        Object::DestroyObject(mesh);
}

Mesh* TextMeshGenerator2::GetMesh() const
{
    return m_MeshID != 0 ? dynamic_pptr_cast<Mesh>(Object::IDToPointer(m_MeshID)) : nullptr;
}

Font* TextMeshGenerator2::GetFont() const
{
    if (m_FontInstanceID != 0)
        if (Font* font = PPtr<Font>::FromInstanceID(m_FontInstanceID).Resolve())
            return font;
    return GetDefaultFont();
}

TextMeshGenerator2& TextMeshGenerator2::Get(const UTF16String& text, Font* font, int anchor, float wrapWidth,
                                            float tabSize, int fontSize, int fontStyle)
{
    if (font == nullptr)
        font = GetDefaultFont();
    bool override = false;
    // Size and style are cleared before the search, so requests for sizes 12 and 20 in a
    // non-dynamic font share one generator.
    if (font != nullptr && !font->IsDynamic() && (fontSize != 0 || fontStyle != 0))
    {
        override = true;
        fontSize = 0;
        fontStyle = 0;
    }
    const int fontID = font != nullptr ? font->GetInstanceID() : 0;
    for (TextMeshGenerator2* generator : Cache())
    {
        // The wrap width and tab size must match exactly; a tiny difference in either makes
        // another generator.
        if (generator->m_FontInstanceID == fontID && (anchor == 9 || anchor == generator->m_Anchor) &&
            generator->m_WrapWidth == wrapWidth && generator->m_TabSize == tabSize && generator->m_Text == text &&
            generator->m_FontSize == fontSize && generator->m_FontStyle == fontStyle)
        {
            generator->m_LastUsedFrame = CurrentFrame();
            return *generator;
        }
    }
    // Reached only on a miss, so a label found in the cache on later frames does not log the
    // warning again.
    if (override)
        LogMessage("Font size and style overrides are only supported for dynamic fonts.", 0, __FILE__, __LINE__,
                   kLogModeWarning, fontID, 0);
    // Anchor 9 only has a meaning for the search; a new generator needs a real one and gets 0, top
    // left.
    TextMeshGenerator2* generator =
        new TextMeshGenerator2(text, fontID, anchor == 9 ? 0 : anchor, wrapWidth, tabSize, fontSize, fontStyle);
    generator->Generate();
    Cache().push_back(generator);
    return *generator;
}

void TextMeshGenerator2::Generate()
{
    Font* font = GetFont();
    const UInt16* text = m_Text.text();
    const int length = m_Text.length();
    const int count = std::min(length, kMaxCharacters);
    if (font != nullptr && count > 0)
        font->CacheFontForText(text, count, m_FontSize, m_FontStyle);

    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
    {
        mesh = NewGeneratedMesh();
        m_MeshID = mesh != nullptr ? mesh->GetInstanceID() : 0;
    }
    else
        mesh->Clear(true);
    // One extra quad stands for the end of the text, so 3 characters give 16 vertices. Character i
    // owns vertices 4i to 4i + 3, whether it is visible or not.
    const uint32_t vertexCount = uint32_t(4 * (count + 1));
    std::vector<Vector3f> positions(vertexCount, Vector3f(0.0f, 0.0f, 0.0f));
    std::vector<Vector2f> uvs(vertexCount, Vector2f(0.0f, 0.0f));
    m_CursorPositions.assign(size_t(count) + 1, Vector2f(0.0f, 0.0f));
    std::vector<UInt16> indices;
    indices.reserve(size_t(count) * 6);

    const int alignment = AlignmentOfAnchor(m_Anchor);
    const float lineHeight = font != nullptr ? Round(font->GetLineSpacing(m_FontSize)) : 0.0f;
    const bool wrapping = m_WrapWidth != 0.0f;
    const bool kerning = font != nullptr && !font->GetKerningValues().entries.empty();

    // Whitespace gets four equal corners, a quad without area, which keeps the vertex numbering in
    // step with the characters.
    auto placeQuad = [&](int i, float x, float y) {
        for (int k = 0; k < 4; ++k)
            positions[size_t(4 * i + k)] = Vector3f(x, y, 0.0f);
    };
    // Quads and cursor positions shift together, otherwise the cursor would drift away from
    // wrapped or aligned text. An empty range, with to below from, changes nothing.
    auto move = [&](int from, int to, float dx, float dy) {
        for (int i = std::max(from, 0); i <= to && i <= count; ++i)
        {
            for (int k = 0; k < 4; ++k)
            {
                positions[size_t(4 * i + k)].x += dx;
                positions[size_t(4 * i + k)].y += dy;
            }
            m_CursorPositions[size_t(i)].x += dx;
            m_CursorPositions[size_t(i)].y += dy;
        }
    };
    // Lines are laid out from x = 0 and shifted once their width is known. A width of 101 moves a
    // centred line by floor(-50.5 + 0.5) = -50 and a right-aligned one by -101.
    auto alignLine = [&](int from, int to, float width) {
        if (alignment == 1)
            move(from, to, std::floor(-0.5f * width + 0.5f), 0.0f);
        else if (alignment == 2)
            move(from, to, -width, 0.0f);
    };

    float x = 0.0f, y = 0.0f;
    // State for wrapping: breakPosition is the first character after the last place the line may
    // break, and equals lineStart while there is none. runStart and runEnd are the x before and
    // after the last run of spaces, pendingSpace is the width of spaces not yet followed by a
    // visible character, and wordWidth is the width since the break.
    int lineStart = 0, breakPosition = 0;
    float runStart = 0.0f, runEnd = 0.0f, pendingSpace = 0.0f, wordWidth = 0.0f, lineWidth = 0.0f, widest = 0.0f;
    for (int i = 0; i <= count; ++i)
    {
        m_CursorPositions[size_t(i)] = Vector2f(x, y);
        // The end of the text is handled as a line feed, so the last line is aligned and measured
        // like the others. An empty text therefore still has the height of one line.
        const UInt16 code = i < count ? text[i] : UInt16(10);
        if (code == 10)
        {
            placeQuad(i, x, y);
            alignLine(lineStart, i, lineWidth);
            widest = std::max(widest, lineWidth);
            y += lineHeight;
            lineStart = breakPosition = i + 1;
            x = 0.0f;
            pendingSpace = 0.0f;
            lineWidth = 0.0f;
        }
        else if (code == 32)
        {
            placeQuad(i, x, y);
            if (pendingSpace == 0.0f)
                runStart = x;
            breakPosition = i + 1;
            const float w = font != nullptr ? font->GetCharacterWidth(32, m_FontSize, m_FontStyle) : 0.0f;
            x += w;
            // Spaces enter lineWidth only when a visible character follows, so trailing spaces
            // affect neither the alignment nor the measured width.
            pendingSpace += w;
            runEnd = x;
            wordWidth = 0.0f;
        }
        else if (code == 9)
        {
            if (pendingSpace == 0.0f)
                runStart = x;
            // A tab size of 0 or less (a font without a space) makes the tab
            // zero width instead of a division by zero.
            float stop = x;
            const float tabAdvance = m_TabSize > 0.0f ? m_TabSize : 0.0f;
            if (m_TabSize > 0.0f)
            {
                // The tab goes to the next stop strictly after x: with a tab size of 40, x = 50
                // gives q = 1.25 and stop 80, and x = 40 also gives 80. The cast truncates toward
                // zero, so a negative q is lowered first to act like a floor: x = -10 gives stop
                // 0.
                float q = x / m_TabSize;
                if (q < 0.0f)
                    q -= 0.99999994f;
                stop = m_TabSize * float(int(q) + 1);
            }
            if (wrapping && stop > m_WrapWidth)
            {
                alignLine(lineStart, i - 1, lineWidth);
                widest = std::max(widest, lineWidth);
                y += lineHeight;
                x = tabAdvance;
                lineWidth = tabAdvance;
                lineStart = breakPosition = i + 1;
                pendingSpace = 0.0f;
                placeQuad(i, x, y);
            }
            else
            {
                placeQuad(i, stop, y);
                x = stop;
                // Unlike spaces, a tab counts toward the line width at once, even at the end of a
                // line.
                lineWidth = stop;
                pendingSpace = 0.0f;
                wordWidth = 0.0f;
                breakPosition = i + 1;
                runEnd = stop;
            }
        }
        else
        {
            Rectf vert, uv;
            bool flipped = false;
            float advance = 0.0f;
            if (font != nullptr)
            {
                font->GetCharacterRenderInfo(code, m_FontSize, m_FontStyle, vert, uv, flipped);
                advance = Round(font->GetCharacterWidth(code, m_FontSize, m_FontStyle));
            }
            const float vx = Round(vert.x), vy = Round(vert.y), vw = Round(vert.width), vh = Round(vert.height);
            if (kerning && i > 0)
            {
                if (const KerningEntry* pair = FindKerningPair(font->GetKerningValues(), text[i - 1], code))
                {
                    float offset = pair->offset;
                    // Kerning offsets are scaled from the font's own size to the requested one: -2
                    // at font size 16 becomes -3 at size 24. With size 0 the offset is used as it
                    // is.
                    if (m_FontSize != 0 && font->GetFontSize() != 0)
                        offset = Round(float(m_FontSize) * offset / float(font->GetFontSize()));
                    x += offset;
                }
            }
            const size_t v0 = size_t(4 * i);
            // The glyph rectangle's y is subtracted because the layout's y grows downward. The
            // corners run around the quad, the first two at vy and the last two at vy + vh.
            positions[v0 + 0] = Vector3f(x + vx, y - vy, 0.0f);
            positions[v0 + 1] = Vector3f(x + vx + vw, y - vy, 0.0f);
            positions[v0 + 2] = Vector3f(x + vx + vw, y - (vy + vh), 0.0f);
            positions[v0 + 3] = Vector3f(x + vx, y - (vy + vh), 0.0f);
            uvs[v0 + 1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
            uvs[v0 + 3] = Vector2f(uv.x, uv.y);
            // Corners 1 and 3 keep their texture coordinates in both cases; a flipped glyph swaps
            // those of corners 0 and 2, which exchanges the two texture axes.
            if (!flipped)
            {
                uvs[v0 + 0] = Vector2f(uv.x, uv.y + uv.height);
                uvs[v0 + 2] = Vector2f(uv.x + uv.width, uv.y);
            }
            else
            {
                uvs[v0 + 0] = Vector2f(uv.x + uv.width, uv.y);
                uvs[v0 + 2] = Vector2f(uv.x, uv.y + uv.height);
            }
            const UInt16 n = UInt16(4 * i);
            const UInt16 quad[6] = {UInt16(n + 1), UInt16(n + 2), n, UInt16(n + 2), UInt16(n + 3), n};
            // Only this branch adds indices, so the quads of whitespace and of the end of the text
            // are in the vertex data but are not drawn.
            indices.insert(indices.end(), quad, quad + 6);
            // Only a visible character can start this wrap, so spaces may run past the edge. A
            // character that ends exactly at the wrap width still fits.
            if (wrapping && x + advance > m_WrapWidth)
            {
                // The line has no break so far, as in a word wider than the wrap width, so it is
                // split right before this character.
                if (breakPosition == lineStart)
                {
                    runStart = runEnd = x;
                    breakPosition = i;
                    wordWidth = 0.0f;
                }
                alignLine(lineStart, breakPosition - 1, runStart);
                // With wrap width 50 and every advance 10, "ab cde" overflows at e, where x is 50
                // and runEnd is 30. The characters c to e move left by 30 and down one line, x
                // becomes 20, and e's advance below takes it to 30.
                move(breakPosition, i, -runEnd, lineHeight);
                widest = std::max(widest, lineWidth);
                lineStart = breakPosition;
                x -= runEnd;
                y += lineHeight;
                pendingSpace = 0.0f;
                // The new line starts with the part of the word already laid out; the current
                // character's advance is added below.
                lineWidth = wordWidth;
                runEnd = 0.0f;
            }
            x += advance;
            wordWidth += advance;
            lineWidth += pendingSpace + advance;
            pendingSpace = 0.0f;
        }
    }

    const float width = Round(widest);
    // Centred and right-aligned lines lie to the left of the origin, so the rect starts at a
    // negative x: a widest line of 100 gives -50 or -100.
    if (alignment == 1)
        m_Rect = Rectf(-std::floor(widest * 0.5f + 0.5f), 0.0f, width, y);
    else if (alignment == 2)
        m_Rect = Rectf(-width, 0.0f, width, y);
    else
        m_Rect = Rectf(0.0f, 0.0f, width, y);

    // The rect and the cursor positions are set by now, so measuring and cursor queries work even
    // without a mesh.
    if (mesh == nullptr)
        return;
    mesh->ResizeVertices(vertexCount, kChannelMaskVertex | kChannelMaskTexCoord0);
    VertexData& data = mesh->GetVertexData();
    StrideIterator<Vector3f> position = data.MakeVertexIterator();
    StrideIterator<Vector2f> texcoord = data.MakeUVIterator(0);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        position[v] = positions[v];
        texcoord[v] = uvs[v];
    }
    if (mesh->GetSubMeshCount() == 0)
        mesh->SetSubMeshCount(1);
    // An empty vector may return a null data pointer, so text without visible characters passes a
    // valid address with a count of 0.
    const UInt16 none = 0;
    mesh->SetIndices(indices.empty() ? &none : indices.data(), uint32_t(indices.size()), 0,
                       Mesh::kIndicesSource16Bit);
    mesh->SetChannelsDirty(mesh->GetAvailableChannels(), true);
}

Vector2f TextMeshGenerator2::GetTextOffset(const Rectf& rect) const
{
    // The x is just the left, centre or right of rect, because Generate has already shifted each
    // line around the origin. The y needs the text height: for a middle anchor, rect y 10 and
    // height 50 with text height 20 give (10 + 60 - 20) / 2 = 25.
    const float H = m_Rect.height;
    float x = 0.0f, y = 0.0f;
    switch (m_Anchor)
    {
    case 0: x = rect.x; y = rect.y; break;
    case 1: x = rect.x + rect.width * 0.5f; y = rect.y; break;
    case 2: x = rect.x + rect.width; y = rect.y; break;
    case 3: x = rect.x; y = ((rect.y + (rect.y + rect.height)) - H) * 0.5f; break;
    case 4: x = rect.x + rect.width * 0.5f; y = ((rect.y + (rect.y + rect.height)) - H) * 0.5f; break;
    case 5: x = rect.x + rect.width; y = ((rect.y + (rect.y + rect.height)) - H) * 0.5f; break;
    case 6: x = rect.x; y = (rect.y + rect.height) - H; break;
    case 7: x = (rect.x + (rect.x + rect.width)) * 0.5f; y = (rect.y + rect.height) - H; break;
    case 8: x = rect.x + rect.width; y = (rect.y + rect.height) - H; break;
    default: return Vector2f(0.0f, 0.0f);
    }
    return Vector2f(Round(x), Round(y));
}

Vector2f TextMeshGenerator2::GetCursorPosition(const Rectf& rect, int cursorIndex) const
{
    const Vector2f offset = GetTextOffset(rect);
    if (m_CursorPositions.empty())
        return offset;
    const int last = int(m_CursorPositions.size()) - 1;
    const int index = std::min(std::max(cursorIndex, 0), last);
    const Vector2f& p = m_CursorPositions[size_t(index)];
    return Vector2f(offset.x + p.x, offset.y + p.y);
}

int TextMeshGenerator2::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
{
    const int count = int(m_CursorPositions.size());
    if (count == 0)
        return 0;
    const Vector2f offset = GetTextOffset(rect);
    const Vector2f q(point.x - offset.x, point.y - offset.y);
    Font* font = GetFont();
    const float d = font != nullptr ? Round(font->GetLineSpacing(m_FontSize)) : 0.0f;
    // A binary search, which relies on the cursor positions being ordered by line and, within a
    // line, from left to right. A position's line covers y from c.y up to, but not including, c.y
    // + d.
    int lo = 0, hi = count - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) >> 1;
        const Vector2f& c = m_CursorPositions[size_t(mid)];
        int order;
        if (c.y <= q.y - d)
            order = -1;
        else if (q.y < c.y)
            order = 1;
        else
        {
            const Vector2f& next = m_CursorPositions[size_t(mid + 1 < count ? mid + 1 : mid)];
            // Each position owns the span up to the midpoints to its neighbours: x = 20 between 10
            // and 30 takes 15 to 25. A neighbour on another line is replaced by a far value, so
            // the ends of a line also catch points well beside it.
            const float nx = next.y == c.y ? next.x : 10000.0f;
            const Vector2f& previous = m_CursorPositions[size_t(mid > 0 ? mid - 1 : 0)];
            const float px = previous.y == c.y ? previous.x : -10000.0f;
            if (q.x > (c.x + nx) / 2.0f)
                order = -1;
            else if (q.x < (c.x + px) / 2.0f)
                order = 1;
            else
                return mid;
        }
        if (order > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    // No position matched; hi is then the last one ordered before the point. A point before the
    // first position leaves hi at -1, which becomes 0.
    return std::max(hi, 0);
}

void TextMeshGenerator2::Render(const VertexChannelBindings& channels)
{
    if (Mesh* mesh = GetMesh())
        DrawSubMesh(channels, *mesh, 0);
    m_LastUsedFrame = CurrentFrame();
}

void TextMeshGenerator2::Flush()
{
    std::vector<TextMeshGenerator2*>& cache = Cache();
    // Taken out first: deleting a mesh may reach code that asks the cache.
    std::vector<TextMeshGenerator2*> generators;
    generators.swap(cache);
    for (size_t i = generators.size(); i-- > 0;)
        delete generators[i];
    std::vector<TextMeshGenerator2*>().swap(cache);
}

void TextMeshGenerator2::GarbageCollect()
{
    std::vector<TextMeshGenerator2*>& cache = Cache();
    const int frame = CurrentFrame();
    // Walking backward keeps the indices still to be visited valid after an erase.
    for (size_t i = cache.size(); i-- > 0;)
    {
        TextMeshGenerator2* generator = cache[i];
        // A generator last used in frame 100 survives frame 105 and is deleted in frame 106.
        if (frame - generator->m_LastUsedFrame >= kUnusedFrames)
        {
            // Removed before the delete, so the cache holds no dangling pointer while the
            // destructor destroys the mesh.
            cache.erase(cache.begin() + std::ptrdiff_t(i));
            delete generator;
        }
    }
}
