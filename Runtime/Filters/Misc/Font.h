// Font (ClassID 128): the asset every text drawer reads. For a character code
// and an optional size and style it answers the glyph's quad relative to the
// pen, the part of the font texture it shows, the pen advance, the kerning
// offset after the previous character and the line height.
//
// Three kinds share the class:
// - bitmap fonts: a table of glyph records (m_CharacterRects) made when the
//   asset was built;
// - grid fonts (m_GridFont): every character is one cell of a regular grid of
//   m_FontCountX x m_FontCountY cells over the whole texture, row 0 at the top;
// - dynamic fonts (m_ConvertCase -2): glyphs are rasterised on demand by a
//   DynamicFontBackEnd and packed into the font's own 8-bit alpha texture
//   (the glyph cache below). This platform's back end renders nothing.
//
// Glyph records are found through a 256-entry fast table (index 0..255 at
// the font's own size and style) and a sorted list of every other record.
// Size and style overrides are for dynamic fonts only; other fonts report
// them and answer for size and style 0. Main thread only.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/MapTransfer.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class Texture;
namespace Duzad
{
class Material;
}

// One glyph record. Only index, uv, vert and width are stored; the rest is
// the glyph cache's bookkeeping.
struct CharacterInfo
{
    static const char* GetTypeString() { return "CharacterInfo"; }

    unsigned int index = 0xFFFFFFFFu; // -1 in a stored record: its position in the array
    Rectf uv;                          // texture rectangle, 0..1
    Rectf vert;                        // quad relative to the pen, y up
    float width = 0.0f;                // pen advance
    int size = 0;                      // requested size, 0 for the font's own
    int style = 0;                     // requested style
    UInt32 lastUsedInFrame = 0;        // RenderedFrameCounter when last used
    bool flipped = false;              // the glyph lies turned a quarter in the texture

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
    }
};

// Kerning pairs in the order they were stored: ascending by the low byte of
// the first code taken as a signed value, then likewise by the second.
struct KerningEntry
{
    UInt16 first = 0;
    UInt16 second = 0;
    float offset = 0.0f;
};

// m_KerningValues serialized as a map of ((UInt16, UInt16), float) but kept
// as a list in stored order (never re-sorted).
struct KerningTable
{
    static const char* GetTypeString() { return "map"; }
    std::vector<KerningEntry> entries;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        typedef std::pair<std::pair<UInt16, UInt16>, float> Stored;
        std::vector<Stored> stored;
        if (!transfer.IsReading())
            for (const KerningEntry& entry : entries)
                stored.push_back(Stored(std::make_pair(entry.first, entry.second), entry.offset));
        transfer.TransferArray(stored, "Array", 0);
        if (transfer.IsReading())
        {
            entries.clear();
            for (const Stored& value : stored)
                entries.push_back(KerningEntry{value.first.first, value.first.second, value.second});
        }
    }
};

// The entry whose low bytes match (previous, current), by binary search in
// the stored order; null when there is none or the table is empty.
const KerningEntry* FindKerningPair(const KerningTable& table, UInt16 previous, UInt16 current);

// The frame index glyph records carry: advanced once after each rendered
// frame by the player.
UInt32 GetRenderedFrameCounter();
void AdvanceRenderedFrameCounter();
void SetRenderedFrameCounter(UInt32 value);

// An integer texel rectangle or corner of the glyph cache.
struct FontCacheRect
{
    int x = 0, y = 0, width = 0, height = 0;
};
struct FontCacheCorner
{
    int x = 0, y = 0;
};
// Corners ordered by x + y, then by x.
struct FontCacheCornerOrder
{
    bool operator()(const FontCacheCorner& a, const FontCacheCorner& b) const
    {
        const long sa = long(a.x) + a.y, sb = long(b.x) + b.y;
        return sa != sb ? sa < sb : a.x < b.x;
    }
};

class Font : public NamedObject
{
public:
    enum { kClassID = 128 };
    enum { kConvertNone = 0, kConvertUpper = 1, kConvertLower = 2, kDynamicFont = -2 };
    static constexpr int kMaxCacheTextureSize = 4096;

    template <class T>
    using FontVector = std::vector<T, stl_allocator<T>>;

    Font(MemoryLabel label, ObjectCreationMode mode);
    ~Font() override;
    int GetClassID() const override { return kClassID; }
    static Object* Produce(MemoryLabel label, ObjectCreationMode mode);
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(Font)

    // Rebuilds the per-character scales and the glyph lookup; a dynamic font
    // loads its font data and clears its cache texture; unless bit 0 of mode
    // is set every text mesh is rebuilt.
    void AfterLoad(int mode) override;
    void Reset() override;

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    bool IsGridFont() const { return m_GridFont; }

    // The glyph index of a 16-bit code (case conversion, then the offset).
    int GetCharacterIndex(UInt16 code) const;
    // A character code less the start offset, as glyph records index it.
    int IndexOfCode(int code) const;
    // Quad, texture rectangle and flipped flag; all zero for a missing glyph.
    void GetCharacterRenderInfo(UInt16 code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const;
    // The pen advance (times m_Kerning); 0 for a missing glyph.
    float GetCharacterWidth(UInt16 code, int size = 0, int style = 0) const;
    // The width of one tab unit: the advance of code 9 for a grid font, of a
    // space otherwise.
    float GetTabUnitWidth() const;
    // size x m_LineSpacing / m_FontSize when both are non-zero, else
    // m_LineSpacing.
    float GetLineSpacing(int size = 0) const;
    // 1 for other fonts; for a grid font 1 / (texture width / m_FontCountX).
    float GetGridPixelScale() const;

    // The glyph cache.
    bool HasCharacterInTexture(UInt16 code, int size, int style);
    bool AddCharacterToTexture(UInt16 code, int size, int style);
    // False only when the cache texture cannot be made or grown; true at once
    // for fonts that are not dynamic.
    bool CacheFontForText(const UInt16* codes, int count, int size = 0, int style = 0);
    bool ResetCachedTexture();
    void AddCharacterInfo(const Rectf& uv, const Rectf& vert, float advance, int code, bool flipped, int size,
                          int style);
    bool IsRectFree(const FontCacheRect& rect) const;
    // Refills the lookup from m_CharacterRects; the number of records.
    int BuildCharacterLookup();
    // Every live text mesh rebuilds its mesh.
    static void RefreshAllTextMeshes();

    // The texture glyphs are drawn from: m_Texture, else the material's
    // "_MainTex".
    Texture* GetTexture() const;

    // Fields, for the builders and the tools.
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    void SetGrid(bool grid, int countX, int countY)
    {
        m_GridFont = grid;
        m_FontCountX = countX;
        m_FontCountY = countY;
    }
    int GetFontCountX() const { return m_FontCountX; }
    int GetFontCountY() const { return m_FontCountY; }
    float GetKerning() const { return m_Kerning; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    float GetRawLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int mode) { m_ConvertCase = mode; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    unsigned int GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(unsigned int style) { m_DefaultStyle = style; }
    PPtr<Duzad::Material> GetDefaultMaterialPPtr() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<Duzad::Material> material) { m_DefaultMaterial = material; }
    PPtr<Texture> GetTexturePPtr() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    FontVector<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    const FontVector<CharacterInfo>& GetCharacterRects() const { return m_CharacterRects; }
    FontVector<std::pair<int, float>>& GetPerCharacterKerning() { return m_PerCharacterKerning; }
    KerningTable& GetKerningValues() { return m_KerningValues; }
    const KerningTable& GetKerningValues() const { return m_KerningValues; }
    FontVector<std::string>& GetFontNames() { return m_FontNames; }
    FontVector<char>& GetFontData() { return m_FontData; }

    // The cache state (tests and back ends).
    int GetCacheTextureWidth() const { return m_TexWidth; }
    int GetCacheTextureHeight() const { return m_TexHeight; }
    void SetCacheTextureSize(int width, int height)
    {
        m_TexWidth = width;
        m_TexHeight = height;
    }
    const std::vector<FontCacheRect>& GetPlacedRects() const { return m_PlacedRects; }
    const std::set<FontCacheCorner, FontCacheCornerOrder>& GetFreeCorners() const { return m_FreeCorners; }

private:
    // The record at glyph index, size and style (size already normalised);
    // null when absent.
    const CharacterInfo* FindRecord(int glyphIndex, int size, int style) const;
    int FindRecordPosition(int glyphIndex, int size, int style) const;
    void AddCharacterInfoEntry(int position);
    // Size m_FontSize becomes 0; a non-zero size or style on a font that is
    // not dynamic is reported and both become 0.
    void NormalizeSizeAndStyle(int& size, int& style) const;
    bool HasGridCells() const { return m_FontCountX > 0 && m_FontCountY > 0; }
    void BuildPerCharacterScales();
    void ResetCacheState();

    // Serialized, in transfer order.
    int m_AsciiStartOffset;
    int m_FontCountX;
    int m_FontCountY;
    float m_Kerning;
    float m_LineSpacing;
    FontVector<std::pair<int, float>> m_PerCharacterKerning;
    int m_ConvertCase;
    PPtr<Duzad::Material> m_DefaultMaterial;
    FontVector<CharacterInfo> m_CharacterRects;
    PPtr<Texture> m_Texture;
    KerningTable m_KerningValues;
    bool m_GridFont;
    FontVector<char> m_FontData;
    int m_FontSize;
    float m_Ascent;
    unsigned int m_DefaultStyle;
    FontVector<std::string> m_FontNames;

    // Derived.
    FontVector<std::pair<int, float>> m_CharacterScales; // (glyph index, scale) sorted by index
    int m_FastTable[256];                                 // position in m_CharacterRects, -1 for none
    FontVector<int> m_SortedRecords;                      // positions, by (index unsigned, size, style)

    // The glyph cache.
    int m_TexWidth;
    int m_TexHeight;
    int m_Gap;
    std::vector<FontCacheRect> m_PlacedRects;
    std::set<FontCacheCorner, FontCacheCornerOrder> m_FreeCorners;
    std::set<FontCacheCorner, FontCacheCornerOrder>::iterator m_ScanPosition;
};
