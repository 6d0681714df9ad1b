// Reads random bytes as the serialized state of a font, loads it, then asks
// it for every glyph of the first 512 codes, kerning pairs and a laid-out
// block, so that a record or size the checks let through shows up under the
// sanitizers. A font that was read must write back and read again to the
// same bytes.
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Quiet(const char*, const char*, int) {}

float Touch(Font& font)
{
    float sum = 0.0f;
    for (int code = 0; code < 512; ++code)
    {
        Rectf vert, uv;
        bool flipped = false;
        font.GetCharacterRenderInfo(UInt16(code), 0, 0, vert, uv, flipped);
        sum += vert.width + uv.height + font.GetCharacterWidth(UInt16(code));
        sum += font.HasCharacterInTexture(UInt16(code), 0, 0) ? 1.0f : 0.0f;
        if (const KerningEntry* pair = FindKerningPair(font.GetKerningValues(), UInt16(code), 'A'))
            sum += pair->offset;
    }
    sum += font.GetLineSpacing(12) + font.GetTabUnitWidth();
    TextMeshBuilder builder;
    builder.SetFont(&font);
    builder.SetText("Tab\tand line\nend ok");
    builder.lineSpacing = 1.0f;
    builder.tabWidth = 4.0f;
    builder.alignment = 1;
    builder.anchor = 4;
    std::vector<TextVertex> vertices(size_t(4 * builder.GetLength()));
    std::vector<UInt16> indices(size_t(6 * builder.GetLength()));
    int vertexCount = 0, indexCount = 0;
    AABB bounds;
    builder.Generate(vertices.data(), indices.data(), vertexCount, indexCount, bounds);
    for (int i = 0; i < indexCount; ++i)
        if (indices[size_t(i)] >= vertexCount)
            std::abort();
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialised = false;
    if (!initialised)
    {
        SetLogCallback(Quiet, true);
        static FILE* sink = std::fopen("/dev/null", "w");
        SetConsoleStream(sink);
        initialised = true;
    }
    dynamic_array<uint8_t> bytes(kMemSerializationTemp);
    bytes.assign(data, data + size);
    Font* font = static_cast<Font*>(ProduceObject<Font>(kMemFont, kCreateObjectFromLoadingThread));
    ReadObjectFromBytes(*font, bytes, 0);
    font->AfterLoad(1);
    volatile float sink = Touch(*font);
    (void)sink;
    dynamic_array<uint8_t> first(kMemSerializationTemp), second(kMemSerializationTemp);
    WriteObjectToBytes(*font, first, 0);
    Font* again = static_cast<Font*>(ProduceObject<Font>(kMemFont, kCreateObjectFromLoadingThread));
    ReadObjectFromBytes(*again, first, 0);
    WriteObjectToBytes(*again, second, 0);
    if (first.size() != second.size() || std::memcmp(first.data(), second.data(), first.size()) != 0)
        std::abort();
    DeleteObjectWithLabel(again);
    DeleteObjectWithLabel(font);
    return 0;
}
