// Text laid out in scene or screen units (y up) for the text drawers that do
// not work in GUI pixels.
//
// TextMeshBuilder is a stack object: its caller fills it (font, text,
// alignment, anchor, sizes), asks for the block's bounds or for its vertices
// and indices, and drops it. Lines go downward from the anchor point; every
// vertex lies at one depth; each character gets four vertices and each drawn
// glyph six indices (n+1, n+2, n, n+2, n+3, n).
//
// TextMesh (ClassID 102, not registered in the player: nothing in a scene
// can hold one) owns a generated Mesh that the MeshRenderer of its game
// object draws. Bitmap-font glyphs are a tenth of a font unit, grid-font
// cells one unit, both times the character size. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <string>

class Font;
class Mesh;

// One vertex of a text block: position and texture coordinate.
struct TextVertex
{
    Vector3f position;
    Vector2f uv;
};
static_assert(sizeof(TextVertex) == 20, "text vertices are 20 bytes");

class TextMeshBuilder
{
public:
    TextMeshBuilder();

    // null selects the default font.
    void SetFont(Font* font) { m_Font = font; }
    // The font; the default font when none was set.
    Font* GetFont() const;
    // UTF-8 text into 16-bit codes; text that is not well-formed is dropped
    // (reported).
    void SetText(const std::string& text);
    void SetText(const UInt16* codes, int count);
    int GetLength() const { return int(m_Text.size()); }
    UInt16 GetCharacter(int i) const { return m_Text[uint32_t(i)]; }

    // character size x (line spacing x the font's line spacing at the size).
    float GetLineHeight() const;
    // The tab stop after x; x itself when the tab width is 0 or less.
    float GetNextTabStop(float x) const;
    // The width of the line starting at start (trailing spaces and tabs not
    // counted) and the index after its line end.
    void MeasureLine(int start, float& outWidth, int& outNext) const;
    // The font caches every character of the text.
    void CacheFont();
    // The block's box (centre and half extents), without vertices.
    AABB GetBounds() const;
    // vertices: room for 4 x length; indices: room for 6 x length.
    void Generate(TextVertex* vertices, UInt16* indices, int& outVertexCount, int& outIndexCount,
                  AABB& outBounds) const;

    float depth = 0.0f;
    SInt16 alignment = 0; // 0 left, 1 centre, 2 right
    SInt16 anchor = 0;    // 0 upper left .. 8 lower right
    float characterSize = 1.0f;
    float lineSpacing = 0.0f;
    float tabWidth = 0.0f;
    bool pixelCorrect = false;
    int fontSize = 0;
    int fontStyle = 0;

private:
    struct BlockMetrics
    {
        int lines = 0;
        float widest = 0.0f;
        float height = 0.0f;
        float originX = 0.0f;
        float originY = 0.0f;
    };
    BlockMetrics ComputeBlockMetrics(Font& font) const;

    dynamic_array<UInt16> m_Text;
    Font* m_Font = nullptr;
};

class TextMesh : public Component
{
public:
    enum { kClassID = 102 };
    static const char* GetTypeString() { return "TextMesh"; }
    // At most this many codes are laid out (4 vertices each, 16-bit indices).
    static constexpr int kMaxCharacters = 16382;

    TextMesh(MemoryLabel label, ObjectCreationMode mode);
    ~TextMesh() override;
    int GetClassID() const override { return kClassID; }
    static Object* Produce(MemoryLabel label, ObjectCreationMode mode);
    // Registers the class (tests; the player's class list leaves it out).
    static void RegisterClass();

    // The generated mesh, made on first use.
    Mesh* GetMesh();
    // The referenced font when it resolves, else the default font.
    Font* GetFont() const;
    // Rebuilds the generated mesh from the current settings.
    void ApplyToMesh();

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    void SetFont(Font* font);
    void SetOffsetZ(float depth) { m_OffsetZ = depth; }
    void SetAlignment(int alignment) { m_Alignment = SInt16(alignment); }
    void SetAnchor(int anchor) { m_Anchor = SInt16(anchor); }
    void SetCharacterSize(float size) { m_CharacterSize = size; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetTabSize(float size) { m_TabSize = size; }
    void SetFontSize(int size) { m_FontSize = size; }
    void SetFontStyle(int style) { m_FontStyle = style; }

    // How the generated mesh reaches the game object's MeshRenderer
    // (ClassID 23): the renderer code installs the hand-over; without one
    // the mesh is still rebuilt, only not handed over.
    typedef void (*RendererMeshHandOver)(Component& meshRenderer, Mesh& mesh);
    static void SetRendererMeshHandOver(RendererMeshHandOver handOver);

private:
    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    SInt16 m_Alignment = 0;
    SInt16 m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    int m_MeshID = 0; // the owned mesh, by instance ID (it may be destroyed elsewhere)
};
