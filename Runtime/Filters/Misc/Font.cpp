/*
 * Turns a character code into a quad, a texture rectangle and an advance, taken from an even grid
 * of cells, from stored glyph records or from glyphs rendered on demand into a cache texture.
 * Transfer reads the fields and AfterLoad then rebuilds the tables derived from them, on which the
 * lookups rely. For a dynamic font CacheFontForText has to run before the queries, since these
 * only find glyphs and do not render them. When the cache texture is full it is emptied and filled
 * again, which voids earlier texture rectangles and record pointers.
 */
#include "Runtime/Filters/Misc/Font.h"

#include "Runtime/Filters/Misc/DynamicFontNull.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>
#include <type_traits>

namespace
{
const char* const kOverrideMessage = "Font size and style overrides are only supported for dynamic fonts.";
const char* const kTextureTooLargeMessage =
    "Failed to generate dynamic font texture, because all the needed characters do not fit onto a single "
    "texture. Try using less text or a smaller font size.";

// Stamped into glyph records on use and compared for equality only; it decides which glyphs
// survive a rebuild of the cache.
UInt32 g_RenderedFrameCounter = 0;

// The low byte of a code taken as a signed value (the kerning order).
int SignedLowByte(UInt16 code)
{
    // 0x00E9 gives -23 and so sorts before 'A' (65). The high byte is dropped, so 0x0141 and
    // 0x0041 count as the same character.
    return int(SInt8(UInt8(code & 0xFF)));
}

// Temporary buffers of the cache live on the stack below 2000 bytes.
class TempBytes
{
public:
    explicit TempBytes(size_t size)
    {
        // Exactly 2000 bytes already go to the heap. That allocation does not throw, so data() may
        // be null and the user has to test it.
        if (size < sizeof(m_Stack))
            m_Data = m_Stack;
        else
        {
            m_Heap.reset(new (std::nothrow) UInt8[size]);
            m_Data = m_Heap.get();
        }
    }
    UInt8* data() { return m_Data; }

private:
    UInt8 m_Stack[2000];
    std::unique_ptr<UInt8[]> m_Heap;
    UInt8* m_Data;
};
} // namespace

UInt32 GetRenderedFrameCounter()
{
    return g_RenderedFrameCounter;
}

void AdvanceRenderedFrameCounter()
{
    ++g_RenderedFrameCounter;
}

void SetRenderedFrameCounter(UInt32 value)
{
    g_RenderedFrameCounter = value;
}

// Binary search that needs the entries sorted by the signed low byte of first, then of second. Of
// several entries with equal keys it returns whichever the halving meets first. The result points
// into the table and is void once its entries change.
const KerningEntry* FindKerningPair(const KerningTable& table, UInt16 previous, UInt16 current)
{
    const std::vector<KerningEntry>& entries = table.entries;
    if (entries.empty())
        return nullptr;
    const int keyFirst = SignedLowByte(previous), keySecond = SignedLowByte(current);
    size_t lo = 0, hi = entries.size();
    while (lo < hi)
    {
        const size_t mid = lo + (hi - lo) / 2;
        const int first = SignedLowByte(entries[mid].first), second = SignedLowByte(entries[mid].second);
        if (first == keyFirst && second == keySecond)
            return &entries[mid];
        if (first < keyFirst || (first == keyFirst && second < keySecond))
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

Font::Font(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_AsciiStartOffset(0)
    , m_FontCountX(0)
    , m_FontCountY(0)
    , m_Kerning(1.0f)
    , m_LineSpacing(0.1f)
    , m_PerCharacterKerning(stl_allocator<std::pair<int, float>>(kMemFont))
    , m_ConvertCase(0)
    , m_CharacterRects(stl_allocator<CharacterInfo>(kMemFont))
    , m_GridFont(true)
    , m_FontData(stl_allocator<char>(kMemFont))
    , m_FontSize(0)
    , m_Ascent(0.0f)
    , m_DefaultStyle(0)
    , m_FontNames(stl_allocator<std::string>(kMemFont))
    , m_CharacterScales(stl_allocator<std::pair<int, float>>(kMemFont))
    , m_SortedRecords(stl_allocator<int>(kMemFont))
    , m_TexWidth(256)
    , m_TexHeight(256)
    , m_Gap(1)
{
    // -1 marks a glyph index without a record; 0 would name the first record.
    std::fill(std::begin(m_FastTable), std::end(m_FastTable), -1);
    ResetCacheState();
    // Comes last because the back end receives the font itself and may look at members set above.
    GetDynamicFontBackEnd().InitFont(*this);
}

Font::~Font()
{
    GetDynamicFontBackEnd().CleanupFont(*this);
}

Object* Font::Produce(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<Font>(label, mode);
}

void Font::RegisterClass()
{
    if (!Object::IsClassRegistered(NamedObject::kClassID))
        NamedObject::RegisterClass();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "Font", sizeof(Font), &Font::Produce, false);
}

void Font::Reset()
{
    NamedObject::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
    // Gives a reset font a usable grid; the constructor leaves 0 columns and 0 rows, which the
    // grid code treats as having no cells.
    m_FontCountX = 16;
    m_FontCountY = 16;
}

namespace
{
// A file with a resource image ("res") keeps every array of its fonts there:
// the array is stored as (UInt32 "ri_size", UInt32 "ri_offset"), an element
// count and the place in the image that holds the elements exactly as the
// array holds them inline after its count. The elements are decoded here
// rather than copied, since a glyph record in memory carries more than its
// stored fields. Each reader leaves its container empty and returns false
// when the elements do not lie within the image.
template <class T>
T LoadValue(const uint8_t* bytes)
{
    // Copied byte by byte because the elements may start at an address not aligned for T.
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

Rectf LoadRect(const uint8_t* bytes)
{
    return Rectf(LoadValue<float>(bytes), LoadValue<float>(bytes + 4), LoadValue<float>(bytes + 8),
                 LoadValue<float>(bytes + 12));
}

// Arms the transfer for one array and returns its elements, or null when they cannot be had.
// storedSize is the size of an element in the file, not of the type in memory.
const uint8_t* ImageElements(BinaryReadTransfer& transfer, size_t storedSize, uint32_t& count)
{
    transfer.ArmResourceImage(kResourceImageNormal);
    return transfer.ReadResourceImageElements(count, storedSize);
}

bool ReadImageArray(BinaryReadTransfer& transfer, Font::FontVector<std::pair<int, float>>& pairs)
{
    pairs.clear();
    uint32_t count = 0;
    const uint8_t* bytes = ImageElements(transfer, 8, count);
    if (bytes == nullptr)
        return false;
    pairs.reserve(count);
    for (uint32_t i = 0; i < count; ++i, bytes += 8)
        pairs.push_back(std::make_pair(LoadValue<int>(bytes), LoadValue<float>(bytes + 4)));
    return true;
}

// index, uv, vert, width.
bool ReadImageArray(BinaryReadTransfer& transfer, Font::FontVector<CharacterInfo>& records)
{
    // 40 bytes: the index at 0, uv at 4, vert at 20 and width at 36. The cache fields size, style,
    // flipped and lastUsedInFrame are not stored and keep the values of a new CharacterInfo.
    const size_t kStoredSize = 4 + 16 + 16 + 4;
    records.clear();
    uint32_t count = 0;
    const uint8_t* bytes = ImageElements(transfer, kStoredSize, count);
    if (bytes == nullptr)
        return false;
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i, bytes += kStoredSize)
    {
        CharacterInfo record;
        record.index = LoadValue<unsigned int>(bytes);
        record.uv = LoadRect(bytes + 4);
        record.vert = LoadRect(bytes + 20);
        record.width = LoadValue<float>(bytes + 36);
        records.push_back(record);
    }
    return true;
}

// ((first, second), offset): UInt16, UInt16, float.
bool ReadImageArray(BinaryReadTransfer& transfer, KerningTable& table)
{
    table.entries.clear();
    uint32_t count = 0;
    const uint8_t* bytes = ImageElements(transfer, 8, count);
    if (bytes == nullptr)
        return false;
    table.entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i, bytes += 8)
        table.entries.push_back(
            KerningEntry{LoadValue<UInt16>(bytes), LoadValue<UInt16>(bytes + 2), LoadValue<float>(bytes + 4)});
    return true;
}

bool ReadImageArray(BinaryReadTransfer& transfer, Font::FontVector<char>& data)
{
    data.clear();
    uint32_t count = 0;
    const uint8_t* bytes = ImageElements(transfer, 1, count);
    if (bytes == nullptr)
        return false;
    data.assign(reinterpret_cast<const char*>(bytes), reinterpret_cast<const char*>(bytes) + count);
    return true;
}

// Each name as inline: SInt32 length, the bytes, zero bytes up to the next
// multiple of 4 from the start of the elements.
bool ReadImageArray(BinaryReadTransfer& transfer, Font::FontVector<std::string>& names)
{
    names.clear();
    transfer.ArmResourceImage(kResourceImageNormal);
    uint32_t count = 0;
    uint32_t available = 0;
    const uint8_t* bytes = transfer.ReadResourceImageRemainder(count, available);
    if (bytes == nullptr)
        return false;
    // Every name takes at least its length word.
    if (uint64_t(count) * 4 > available)
        return false;
    // The count has been checked against the bytes at hand, so a damaged count cannot ask for a
    // huge reservation.
    names.reserve(count);
    // Never passes available, as each step forward is checked first; the unsigned difference
    // available - position therefore cannot wrap.
    size_t position = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (available - position < 4)
        {
            names.clear();
            return false;
        }
        const SInt32 length = LoadValue<SInt32>(bytes + position);
        position += 4;
        // A length of 5 takes 8 bytes. A length of -1 would wrap round to 0 here and pass the size
        // test, which is why the sign is tested as well.
        const size_t padded = (size_t(length) + 3) & ~size_t(3);
        if (length < 0 || padded > available - position)
        {
            names.clear();
            return false;
        }
        names.push_back(std::string(reinterpret_cast<const char*>(bytes + position), size_t(length)));
        position += padded;
    }
    return true;
}

// One array field: from the resource image when the file keeps its font
// arrays there, else through the transfer. The first field that cannot be
// read is remembered in failed.
template <class TransferFunction, class Container>
void TransferFontArray(TransferFunction& transfer, bool fromImage, Container& data, const char* name,
                       uint32_t metaFlags, const char*& failed)
{
    // Decided at compile time, since the ReadImageArray overloads accept a BinaryReadTransfer
    // only.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        if (fromImage)
        {
            // The read stands before the test of failed, so later arrays are still read after a
            // failure and the transfer stays in step with the file.
            if (!ReadImageArray(transfer, data) && failed == nullptr)
                failed = name;
            return;
        }
    }
    transfer.Transfer(data, name, metaFlags);
}
} // namespace

// The order of the calls is the order of the fields in the file. m_ConvertCase has to come before
// m_CharacterRects, because its value decides where the glyph table goes.
template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    constexpr bool kReading = std::is_same_v<TransferFunction, BinaryReadTransfer>;
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Only the material and the texture are references.
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_Texture, "m_Texture");
        return;
    }
    bool fromImage = false;
    if constexpr (kReading)
    {
        // The lookup points into the glyph table about to be replaced; it is
        // rebuilt by the after-load.
        std::fill(std::begin(m_FastTable), std::end(m_FastTable), -1);
        m_SortedRecords.clear();
        fromImage = transfer.HasResourceImage(kResourceImageNormal);
    }
    const char* failed = nullptr;
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_FontCountX, "m_FontCountX");
    transfer.Transfer(m_FontCountY, "m_FontCountY");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    TransferFontArray(transfer, fromImage, m_PerCharacterKerning, "m_PerCharacterKerning", 262144, failed);
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if (m_ConvertCase == kDynamicFont)
    {
        // A dynamic font never stores its glyph table: an empty array is
        // written, and what a file holds is read and dropped.
        FontVector<CharacterInfo> temporary{stl_allocator<CharacterInfo>(kMemFontTemp)};
        TransferFontArray(transfer, fromImage, temporary, "m_CharacterRects", 1, failed);
    }
    else
    {
        TransferFontArray(transfer, fromImage, m_CharacterRects, "m_CharacterRects", 1, failed);
    }
    transfer.Transfer(m_Texture, "m_Texture", 1);
    TransferFontArray(transfer, fromImage, m_KerningValues, "m_KerningValues", 1, failed);
    transfer.Transfer(m_GridFont, "m_GridFont", 1);
    // m_GridFont is a bool, so the stream has to be brought back to its alignment before the next
    // array; the same is done after the bytes of m_FontData.
    transfer.Align();
    TransferFontArray(transfer, fromImage, m_FontData, "m_FontData", 1, failed);
    transfer.Align();
    // Held as an integer, stored as a float.
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", 1);
    if constexpr (kReading)
    {
        // Truncated toward zero; a value no int can hold reads as 0.
        m_FontSize = std::isfinite(fontSize) && std::fabs(fontSize) < 2147483520.0f ? int(fontSize) : 0;
    }
    transfer.Transfer(m_Ascent, "m_Ascent", 1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", 1);
    TransferFontArray(transfer, fromImage, m_FontNames, "m_FontNames", 1, failed);
    // Tested only after the last field, so that the whole object has been read. Material, texture
    // and the plain numbers are kept.
    if (failed != nullptr)
    {
        // Half a font is no font: it keeps none of its arrays and so shows
        // no glyphs.
        ErrorStringObject(("The font '" + std::string(GetName()) + "' could not read " + failed +
                           " from its file's resource image; the font keeps no glyphs, kerning or names.")
                              .c_str(),
                          GetInstanceID());
        m_PerCharacterKerning.clear();
        m_CharacterRects.clear();
        m_KerningValues.entries.clear();
        m_FontData.clear();
        m_FontNames.clear();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Font)

void Font::BuildPerCharacterScales()
{
    m_CharacterScales.clear();
    // Stored by character code but looked up by glyph index: with a start offset of 32 the pair
    // (65, 0.5) is filed as (33, 0.5).
    for (const std::pair<int, float>& entry : m_PerCharacterKerning)
        m_CharacterScales.push_back(std::make_pair(IndexOfCode(entry.first), entry.second));
    // Stable, so the first pair of a code that occurs twice wins.
    std::stable_sort(m_CharacterScales.begin(), m_CharacterScales.end(),
                     [](const std::pair<int, float>& a, const std::pair<int, float>& b) { return a.first < b.first; });
    // unique drops equal neighbours only, so it relies on the sort above.
    m_CharacterScales.erase(std::unique(m_CharacterScales.begin(), m_CharacterScales.end(),
                                        [](const std::pair<int, float>& a, const std::pair<int, float>& b) {
                                            return a.first == b.first;
                                        }),
                            m_CharacterScales.end());
}

// Rebuilds what Transfer does not store. The scales and the lookup come first, as widths and glyph
// searches read them; a dynamic font then loads its font data and starts with an empty cache, and
// the text meshes are refreshed last, when the font is complete.
void Font::AfterLoad(int mode)
{
    NamedObject::AfterLoad(mode);
    BuildPerCharacterScales();
    BuildCharacterLookup();
    if (m_GridFont && !HasGridCells())
        ErrorStringObject("A grid font needs at least one column and one row; this font shows no characters.",
                          GetInstanceID());
    if (IsDynamic())
    {
        // Puts one name in the list, so LoadFontData never sees it empty.
        if (m_FontNames.empty())
        {
            ErrorStringObject("Font does not contain font names!", GetInstanceID());
            m_FontNames.push_back("Arial");
        }
        GetDynamicFontBackEnd().LoadFontData(*this);
        ResetCachedTexture();
    }
    // Bit 0 of mode suppresses the refresh of the text meshes.
    if ((mode & 1) == 0)
        RefreshAllTextMeshes();
}

// Maps a code to a glyph index, the key of all lookups. With kConvertUpper and a start offset of
// 32, 'a' (97) becomes 'A' (65) and then 33. The two conversions work on the low byte alone, so
// 0x0161 is treated like 0x61; in the other modes the full 16-bit code counts.
int Font::GetCharacterIndex(UInt16 code) const
{
    int value = code;
    if (m_ConvertCase == kConvertUpper)
        value = int(SInt8(ToUpper(char(SInt8(UInt8(code & 0xFF))))));
    else if (m_ConvertCase == kConvertLower)
        value = int(SInt8(ToLower(char(SInt8(UInt8(code & 0xFF))))));
    return IndexOfCode(value);
}

int Font::IndexOfCode(int code) const
{
    // Glyph records hold their index as an unsigned number; the start offset
    // comes from the font file, so the difference wraps as they do rather
    // than overflow.
    return int(unsigned(code) - unsigned(m_AsciiStartOffset));
}

void Font::NormalizeSizeAndStyle(int& size, int& style) const
{
    // The font's own size is always written as 0, so that one glyph has one key: in a font of size
    // 16 the requests 16 and 0 are the same. Done before the test below, so a font that is not
    // dynamic may be asked for its own size without an error.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorStringObject(kOverrideMessage, GetInstanceID());
        size = 0;
        style = 0;
    }
}

// Returns a position in m_CharacterRects, or -1. Indices below 256 at size 0 and style 0 are found
// directly in m_FastTable, others by binary search in m_SortedRecords, which is ordered by index,
// size and style. The size has to be normalized first, or a glyph of the font's own size is
// missed.
int Font::FindRecordPosition(int glyphIndex, int size, int style) const
{
    if (unsigned(glyphIndex) < 256u && size == 0 && style == 0)
        return m_FastTable[glyphIndex];
    const unsigned key = unsigned(glyphIndex);
    auto less = [this](int position, const std::tuple<unsigned, int, int>& k) {
        const CharacterInfo& r = m_CharacterRects[size_t(position)];
        return std::make_tuple(r.index, r.size, r.style) < k;
    };
    const std::tuple<unsigned, int, int> wanted(key, size, style);
    auto it = std::lower_bound(m_SortedRecords.begin(), m_SortedRecords.end(), wanted, less);
    if (it == m_SortedRecords.end())
        return -1;
    const CharacterInfo& r = m_CharacterRects[size_t(*it)];
    // lower_bound stops at the first key not less than the wanted one, which may be a different
    // glyph; hence the full comparison.
    return r.index == key && r.size == size && r.style == style ? *it : -1;
}

// The pointer leads into m_CharacterRects and is void as soon as a glyph is added or the cache is
// reset.
const CharacterInfo* Font::FindRecord(int glyphIndex, int size, int style) const
{
    const int position = FindRecordPosition(glyphIndex, size, style);
    return position >= 0 ? &m_CharacterRects[size_t(position)] : nullptr;
}

void Font::GetCharacterRenderInfo(UInt16 code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    flipped = false;
    if (m_GridFont)
    {
        // Without this test a grid of 0 columns would divide by zero below.
        if (!HasGridCells())
        {
            vert = Rectf();
            uv = Rectf();
            return;
        }
        const unsigned index = unsigned(GetCharacterIndex(code));
        const int column = SInt16(UInt16(index % unsigned(m_FontCountX)));
        const int row = SInt16(UInt16(index / unsigned(m_FontCountX)));
        const float a = 1.0f / float(m_FontCountX);
        const float b = 1.0f / float(m_FontCountY);
        // Rows count from the top of the texture while v grows upward. In a 16 by 16 grid index 65
        // is column 1, row 4: top is 0.75, left 0.0625, and uv becomes (0.0625, 0.6875, 0.0625,
        // 0.0625).
        const float top = 1.0f - float(row) * b;
        vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        const float left = float(column) * a;
        uv = Rectf(left, top - b, (a + left) - left, top - (top - b));
        return;
    }
    NormalizeSizeAndStyle(size, style);
    const CharacterInfo* record = FindRecord(GetCharacterIndex(code), size, style);
    // A glyph that is not in the table yields an empty quad, so the character is not drawn.
    if (record == nullptr)
    {
        vert = Rectf();
        uv = Rectf();
        return;
    }
    vert = record->vert;
    uv = record->uv;
    flipped = record->flipped;
}

// In a grid font a character is m_Kerning wide, times its own scale if m_CharacterScales has one:
// 0.5 with a kerning of 1 gives 0.5. In other fonts it is the advance of the record times
// m_Kerning, and 0 for a glyph not in the table.
float Font::GetCharacterWidth(UInt16 code, int size, int style) const
{
    if (m_GridFont)
    {
        if (!HasGridCells())
            return 0.0f;
        const int index = GetCharacterIndex(code);
        auto it = std::lower_bound(m_CharacterScales.begin(), m_CharacterScales.end(), index,
                                   [](const std::pair<int, float>& entry, int key) { return entry.first < key; });
        if (it != m_CharacterScales.end() && it->first == index)
            return it->second * m_Kerning;
        return m_Kerning;
    }
    NormalizeSizeAndStyle(size, style);
    const CharacterInfo* record = FindRecord(GetCharacterIndex(code), size, style);
    return record != nullptr ? record->width * m_Kerning : 0.0f;
}

float Font::GetTabUnitWidth() const
{
    // A grid font measures the tab character itself (9), other fonts the space (32), at the font's
    // own size and plain style.
    return GetCharacterWidth(m_GridFont ? 9 : 32, 0, 0);
}

float Font::GetLineSpacing(int size) const
{
    // m_LineSpacing belongs to the font's own size and is scaled in proportion: a spacing of 20 at
    // size 16 gives 40 at size 32. If either size is 0 it is returned unscaled.
    if (size != 0 && m_FontSize != 0)
        return float(size) * m_LineSpacing / float(m_FontSize);
    return m_LineSpacing;
}

// The font's own texture goes before the main texture of its material; null when neither can be
// had.
Texture* Font::GetTexture() const
{
    if (Texture* texture = m_Texture.Resolve())
        return texture;
    if (Duzad::Material* material = m_DefaultMaterial.Resolve())
        return material->GetTexture(FastPropertyName("_MainTex"));
    return nullptr;
}

float Font::GetGridPixelScale() const
{
    if (!m_GridFont)
        return 1.0f;
    Texture* texture = GetTexture();
    if (texture == nullptr)
    {
        ErrorStringObject("Unable to find texture for font", GetInstanceID());
        return 1.0f;
    }
    if (!HasGridCells())
        return 1.0f;
    // Whole texels per cell: 256 texels in 16 columns give 16 and a result of 0.0625, and 250
    // texels give 15.
    const int cellWidth = texture->ContentWidth() / m_FontCountX;
    // A texture narrower than the grid has no whole cell; draw cells 1 unit wide.
    if (cellWidth <= 0)
        return 1.0f;
    return 1.0f / float(cellWidth);
}

// Files a record that is already in m_CharacterRects under its key, as the ordering reads the keys
// through the positions. Positions are kept instead of pointers because the table may move in
// memory when it grows.
void Font::AddCharacterInfoEntry(int position)
{
    const CharacterInfo& record = m_CharacterRects[size_t(position)];
    if (record.index < 256u && record.size == 0 && record.style == 0)
    {
        // Here a later record with the same index replaces the earlier one.
        m_FastTable[record.index] = position;
        return;
    }
    auto less = [this](int a, int b) {
        const CharacterInfo& ra = m_CharacterRects[size_t(a)];
        const CharacterInfo& rb = m_CharacterRects[size_t(b)];
        return std::make_tuple(ra.index, ra.size, ra.style) < std::make_tuple(rb.index, rb.size, rb.style);
    };
    auto it = std::lower_bound(m_SortedRecords.begin(), m_SortedRecords.end(), position, less);
    if (it != m_SortedRecords.end() && !less(position, *it))
        return; // an equal key is already filed: the first one wins
    m_SortedRecords.insert(it, position);
}

// Has to run whenever m_CharacterRects is replaced or cleared, since both lookup tables hold
// positions in it. Returns the number of records.
int Font::BuildCharacterLookup()
{
    std::fill(std::begin(m_FastTable), std::end(m_FastTable), -1);
    m_SortedRecords.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        // An index with all bits set is replaced by the record's position in the table: the fourth
        // record gets 3.
        if (m_CharacterRects[i].index == 0xFFFFFFFFu)
            m_CharacterRects[i].index = unsigned(i);
        AddCharacterInfoEntry(int(i));
    }
    return int(m_CharacterRects.size());
}

void Font::RefreshAllTextMeshes()
{
    // There is nothing to refresh while the TextMesh class is not registered.
    if (!Object::IsClassRegistered(TextMesh::kClassID))
        return;
    std::vector<Object*> meshes;
    Object::FindAllDerivedObjectPointers(TextMesh::kClassID, meshes);
    for (Object* object : meshes)
        if (object != nullptr)
            static_cast<TextMesh*>(object)->ApplyToMesh();
}

// The glyph cache.

void Font::ResetCacheState()
{
    m_PlacedRects.clear();
    m_FreeCorners.clear();
    m_FreeCorners.insert(FontCacheCorner{0, 0});
    // Has to follow the insertion: clearing the set voids the old iterator, and the search for
    // space starts from this one.
    m_ScanPosition = m_FreeCorners.begin();
}

// More than a query: a glyph that is found is stamped with the current frame, which makes
// CacheFontForText keep it when the texture is rebuilt.
bool Font::HasCharacterInTexture(UInt16 code, int size, int style)
{
    if (m_GridFont)
        return HasGridCells() &&
               unsigned(GetCharacterIndex(code)) < unsigned(m_FontCountX) * unsigned(m_FontCountY);
    NormalizeSizeAndStyle(size, style);
    const int index = GetCharacterIndex(code);
    const int position = FindRecordPosition(index, size, style);
    if (position < 0)
        return false;
    CharacterInfo& record = m_CharacterRects[size_t(position)];
    const bool fast = unsigned(index) < 256u && size == 0 && style == 0;
    if (fast && record.width == 0.0f)
        return false;
    record.lastUsedInFrame = g_RenderedFrameCounter;
    return true;
}

// Tests against the bounds of the texture and every placed rectangle. Touching edges are allowed:
// one that ends at x 11 and one that begins there do not overlap, because the gap is already part
// of their sizes.
bool Font::IsRectFree(const FontCacheRect& rect) const
{
    if (rect.x < 0 || rect.y < 0 || long(rect.x) + rect.width > m_TexWidth || long(rect.y) + rect.height > m_TexHeight)
        return false;
    for (const FontCacheRect& placed : m_PlacedRects)
    {
        const bool overlapX = rect.x < placed.x + placed.width && placed.x < rect.x + rect.width;
        const bool overlapY = rect.y < placed.y + placed.height && placed.y < rect.y + rect.height;
        if (overlapX && overlapY)
            return false;
    }
    return true;
}

void Font::AddCharacterInfo(const Rectf& uv, const Rectf& vert, float advance, int code, bool flipped, int size,
                            int style)
{
    CharacterInfo record;
    record.index = unsigned(IndexOfCode(code));
    record.uv = uv;
    record.vert = vert;
    record.width = advance;
    // Stored the way NormalizeSizeAndStyle writes it, otherwise the lookup would never find the
    // glyph.
    record.size = size == m_FontSize ? 0 : size;
    record.style = style;
    record.lastUsedInFrame = g_RenderedFrameCounter;
    record.flipped = flipped;
    m_CharacterRects.push_back(record);
    // After push_back, as the lookup reads the record through its position.
    AddCharacterInfoEntry(int(m_CharacterRects.size() - 1));
}

// Empties the glyph table, the texture and the list of free corners together, at the size in
// m_TexWidth and m_TexHeight. False means there is no usable texture, but the glyph records are
// gone in that case too.
bool Font::ResetCachedTexture()
{
    m_CharacterRects.clear();
    BuildCharacterLookup();
    // CacheFontForText doubles the sides without a check, so growth ends here. The sides go back
    // to the maximum, which lets a later, smaller request try again.
    if (m_TexWidth > kMaxCacheTextureSize || m_TexHeight > kMaxCacheTextureSize)
    {
        ErrorStringObject(kTextureTooLargeMessage, GetInstanceID());
        m_TexWidth = kMaxCacheTextureSize;
        m_TexHeight = kMaxCacheTextureSize;
        return false;
    }
    Texture2D* texture = dynamic_pptr_cast<Texture2D>(m_Texture.Resolve());
    if (texture == nullptr)
        return false;
    // The content is made at run time: a device reload has nothing to restore.
    texture->MakeUnreadable();
    if (texture->GetDataWidth() != m_TexWidth || texture->GetDataHeight() != m_TexHeight)
    {
        if (!texture->AllocatePixels(m_TexWidth, m_TexHeight, kTexFormatAlpha8, 0, 1))
            return false;
        // Alpha8 takes one byte per texel, so width times height is the whole image.
        std::memset(texture->GetRawImageData(), 0, size_t(m_TexWidth) * size_t(m_TexHeight));
        texture->SendPixelsToDevice(true);
    }
    // Also needed when the size has not changed, since the device texture then still shows the old
    // glyphs. 256 by 256 texels are 65536 bytes, which come from the heap; if they cannot be had,
    // the clearing is skipped.
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        const size_t bytes = size_t(m_TexWidth) * size_t(m_TexHeight);
        TempBytes zeros(bytes);
        if (zeros.data() != nullptr)
        {
            std::memset(zeros.data(), 0, bytes);
            device->UploadTextureSubData2D(texture->GetTextureID(), zeros.data(), int(bytes), 0, 0, 0, m_TexWidth,
                                           m_TexHeight, kTexFormatAlpha8, 0);
        }
    }
    ResetCacheState();
    // Texture rectangles handed out earlier no longer match the emptied texture.
    TextMeshGenerator2::Flush();
    return true;
}

// Renders one glyph, finds a place for it, uploads it and files its record. It returns false only
// when no place is free, and has then changed nothing, so the caller can make room and ask again.
// A code without a bitmap still gets a record, with an empty quad and advance 0 if rendering
// failed.
bool Font::AddCharacterToTexture(UInt16 code, int size, int style)
{
    DynamicGlyph glyph;
    // The default style bits are added for the back end only; the record is filed under the
    // caller's style, by which it will be looked up.
    const bool rendered = GetDynamicFontBackEnd().RenderGlyph(*this, code, size, int(unsigned(style) | m_DefaultStyle), glyph) &&
                          glyph.bitmap != nullptr;
    int w = rendered ? glyph.width : 0;
    int h = rendered ? glyph.height : 0;
    int pitch = rendered ? glyph.pitch : 0;
    const float advance = rendered ? glyph.advance : 0.0f;
    const Rectf vert = rendered ? glyph.vert : Rectf();
    // A pitch smaller than the width would make the copies below read beyond a row.
    if (w < 0 || h < 0 || (rendered && pitch < w))
    {
        ErrorStringObject("The font back end returned a glyph bitmap of invalid size.", GetInstanceID());
        w = h = pitch = 0;
    }

    // A tight copy of the bitmap, turned a quarter when wider than high.
    bool flipped = false;
    std::vector<UInt8> tight;
    const UInt8* pixels = rendered ? glyph.bitmap : nullptr;
    if (pixels != nullptr && w > 0 && h > 0)
    {
        // The texel at (x, y) goes to row w - 1 - x and column h - 1 - y. In a bitmap 3 wide and 2
        // high, (0, 0) lands at 5, the last byte, and (2, 1) at 0. The record's flipped flag tells
        // users of the uv about the turn.
        if (w > h)
        {
            tight.resize(size_t(w) * size_t(h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    tight[size_t(w - x) * size_t(h) - 1 - size_t(y)] = pixels[size_t(y) * size_t(pitch) + size_t(x)];
            std::swap(w, h);
            pitch = w;
            flipped = true;
            pixels = tight.data();
        }
        else if (w < pitch)
        {
            tight.resize(size_t(w) * size_t(h));
            for (int y = 0; y < h; ++y)
                std::memcpy(&tight[size_t(y) * size_t(w)], pixels + size_t(y) * size_t(pitch), size_t(w));
            pitch = w;
            pixels = tight.data();
        }
    }
    const bool hasBitmap = pixels != nullptr && w > 0 && h > 0;

    // The first free corner from the scan position on, then once from the
    // first corner.
    FontCacheRect candidate;
    auto taken = m_FreeCorners.end();
    auto search = [&](std::set<FontCacheCorner, FontCacheCornerOrder>::iterator from) {
        for (auto it = from; it != m_FreeCorners.end(); ++it)
        {
            // The gap is added on the far sides only: a glyph of 10 by 12 with a gap of 1 reserves
            // 11 by 13. candidate keeps the rectangle of the last corner tried, which on success
            // is the one found.
            candidate = FontCacheRect{it->x, it->y, w + m_Gap, h + m_Gap};
            if (IsRectFree(candidate))
                return it;
        }
        return m_FreeCorners.end();
    };
    taken = search(m_ScanPosition);
    if (taken == m_FreeCorners.end() && m_ScanPosition != m_FreeCorners.begin())
        taken = search(m_FreeCorners.begin());
    if (taken == m_FreeCorners.end())
        return false;
    // Slide toward the edges, never onto x 0 or y 0.
    for (;;)
    {
        // From x 5 the rectangle can slide to x 1 at most; one at x 0 would move to -1 and
        // therefore stays.
        FontCacheRect moved = candidate;
        moved.x -= 1;
        if (moved.x <= 0 || !IsRectFree(moved))
            break;
        candidate = moved;
    }
    for (;;)
    {
        FontCacheRect moved = candidate;
        moved.y -= 1;
        if (moved.y <= 0 || !IsRectFree(moved))
            break;
        candidate = moved;
    }

    // Without a bitmap nothing is reserved and the corner stays free for the next glyph.
    if (hasBitmap)
    {
        Texture2D* texture = dynamic_pptr_cast<Texture2D>(m_Texture.Resolve());
        GfxDevice* device = GetGfxDevicePtr();
        if (texture != nullptr && device != nullptr)
            device->UploadTextureSubData2D(texture->GetTextureID(), pixels, pitch * h, 0, candidate.x, candidate.y,
                                           pitch, h, kTexFormatAlpha8, 0);
        m_PlacedRects.push_back(candidate);
        // Fetched before the erase, which voids taken; the other iterators of a set stay valid.
        auto next = std::next(taken);
        m_FreeCorners.erase(taken);
        m_ScanPosition = next;
        // A rectangle of 11 by 13 at (0, 0) opens the corners (11, 0) and (0, 13). A corner
        // already in the set is not added twice.
        m_FreeCorners.insert(FontCacheCorner{candidate.x + candidate.width, candidate.y});
        m_FreeCorners.insert(FontCacheCorner{candidate.x, candidate.y + candidate.height});
    }

    const float W = float(m_TexWidth), H = float(m_TexHeight);
    // Begins at the far y edge with a negative height and leaves out the gap. In a 256 by 256
    // texture a glyph of 10 by 12 at (11, 0) gets (11/256, 12/256, 10/256, -12/256). The values
    // depend on the texture size, so growing it means placing the glyphs anew.
    const Rectf uv(float(candidate.x) / W, (float(h) + float(candidate.y)) / H, float(w) / W, -(float(h) / H));
    AddCharacterInfo(uv, vert, advance, code, flipped, size, style);
    return true;
}

// Makes sure that the glyphs of a text are in the texture. When the texture is full, the first
// remedy is a rebuild at the same size without the glyphs not used in this frame; after that the
// texture grows until all fit or the maximum is passed. Fonts that are not dynamic have nothing to
// prepare.
bool Font::CacheFontForText(const UInt16* codes, int count, int size, int style)
{
    if (!IsDynamic())
        return true;
    if (m_Texture.Resolve() == nullptr && !ResetCachedTexture())
        return false;
    struct Request
    {
        UInt16 code;
        int size;
        int style;
    };
    std::vector<Request> request;
    for (int i = 0; i < count; ++i)
        request.push_back(Request{codes[i], size, style});
    DynamicFontBackEnd& backEnd = GetDynamicFontBackEnd();
    bool rebuilt = false;
    for (size_t i = 0; i < request.size(); ++i)
    {
        // A reference into request, void after the push_back below; it must not be used past that
        // point.
        const Request& entry = request[i];
        // The order matters: no back end call for a glyph that is already there, and with an
        // unavailable back end nothing is rendered and the result is still true.
        if (!backEnd.IsAvailable() || HasCharacterInTexture(entry.code, entry.size, entry.style) ||
            AddCharacterToTexture(entry.code, entry.size, entry.style))
            continue;
        // The texture is full.
        if (!rebuilt)
        {
            // Keep this frame's glyphs: the request is followed by every
            // record used in this frame, under its own size and style.
            for (const CharacterInfo& record : m_CharacterRects)
                if (record.lastUsedInFrame == g_RenderedFrameCounter)
                    request.push_back(
                        Request{UInt16(record.index + unsigned(m_AsciiStartOffset)), record.size, record.style});
            rebuilt = true;
        }
        else if (m_TexWidth < m_TexHeight)
            m_TexWidth *= 2;
        else
            m_TexHeight *= 2;
        if (!ResetCachedTexture())
            return false;
        // The loop's ++i wraps this to 0. Everything has to be asked for again because the reset
        // removed the glyphs placed so far.
        i = size_t(-1); // restart at the first entry
    }
    // Once at the end, when the glyph places are final, because existing meshes still use the
    // texture rectangles from before the rebuild.
    if (rebuilt)
        RefreshAllTextMeshes();
    return true;
}
