// TextMeshGenerator2: one string laid out in one font, size, style, anchor,
// wrap width and tab size, as a ready mesh plus the pen position before every
// character (for cursors and hit tests). The immediate-mode GUI draws,
// measures and edits text through it.
//
// Generators live in one global cache in creation order and are found again
// by their full key, so a label drawn every frame is laid out once. A
// generator nobody found or drew for 6 frames is deleted by GarbageCollect,
// which the player runs once a frame; Flush deletes them all.
//
// Coordinates are GUI pixels: x to the right, y downward, origin at the top
// left of the text block. Main thread only; the cache has no lock.
#pragma once

#include "Runtime/GUI/TextUtil.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

class Font;
class Mesh;

class TextMeshGenerator2
{
public:
    // Longer strings are laid out as their first kMaxCharacters codes, so
    // 4 x (N + 1) vertices stay within 16-bit indices.
    static constexpr int kMaxCharacters = 16382;
    // Generators unused for this many frames are collected.
    static constexpr int kUnusedFrames = 6;

    // The generator of the key, made and laid out on a miss; never null.
    // text is not kept (the generator owns a copy); a null font means the
    // default font; anchor 9 matches a generator of any anchor.
    static TextMeshGenerator2& Get(const UTF16String& text, Font* font, int anchor, float wrapWidth, float tabSize,
                                   int fontSize, int fontStyle);

    // The generator's font, or the default font when its reference is null or
    // no longer resolves.
    Font* GetFont() const;
    // Where the text origin lies inside rect (x, y, width, height).
    Vector2f GetTextOffset(const Rectf& rect) const;
    // The text offset plus the pen position before character cursorIndex
    // (clamped to 0 .. number of characters).
    Vector2f GetCursorPosition(const Rectf& rect, int cursorIndex) const;
    // The cursor index nearest to point.
    int GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;
    // Draws sub-mesh 0 with the caller's channel binding (the caller sets
    // material, matrices and texture) and marks the generator used.
    void Render(const VertexChannelBindings& channels);

    // x, y, width, height of the laid-out text; width and height are its
    // content size.
    const Rectf& GetTextRect() const { return m_Rect; }
    // The laid-out mesh; null when it was destroyed from outside.
    Mesh* GetMesh() const;
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int GetAnchor() const { return m_Anchor; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }
    const UTF16String& GetText() const { return m_Text; }

    // Deletes every generator, last first.
    static void Flush();
    // Deletes the generators unused for kUnusedFrames frames or more.
    static void GarbageCollect();
    static const std::vector<TextMeshGenerator2*>& GetCache();

    // The built-in font "Arial.ttf"; null when the built-in resources do not
    // hold it.
    static Font* GetDefaultFont();

private:
    TextMeshGenerator2(const UTF16String& text, int fontInstanceID, int anchor, float wrapWidth, float tabSize,
                       int fontSize, int fontStyle);
    ~TextMeshGenerator2();
    TextMeshGenerator2(const TextMeshGenerator2&) = delete;
    TextMeshGenerator2& operator=(const TextMeshGenerator2&) = delete;

    void Generate();

    float m_WrapWidth;
    int m_Anchor;
    float m_TabSize;
    int m_FontInstanceID;
    int m_FontSize;
    int m_FontStyle;
    Rectf m_Rect;
    UTF16String m_Text;
    // The owned mesh, held by instance ID so a mesh destroyed elsewhere (an
    // unload of everything) is never used or freed twice.
    int m_MeshID = 0;
    std::vector<Vector2f> m_CursorPositions;
    int m_LastUsedFrame = 0;
};
