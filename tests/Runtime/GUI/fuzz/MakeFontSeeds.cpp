// Writes the seeds of the font read fuzz target: a bitmap font with kerning
// and per-character scales, a grid font and a dynamic font.
//
//   make_font_seeds <folder>
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdio>
#include <cstring>

namespace
{
// Serializes with the same last argument, 0, that the fuzz target passes when it reads. Returns
// false when the file can't be written.
bool Write(Font& font, const std::string& folder, const char* name)
{
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(font, bytes, 0);
    return WriteBytesToFile(bytes.data(), int(bytes.size()), JoinPath(folder, name));
}

Font* NewFont()
{
    Font* font = static_cast<Font*>(ProduceObject<Font>(kMemFont, kCreateObjectFromLoadingThread));
    font->Reset();
    return font;
}
} // namespace

const char kUsage[] = "usage: make_font_seeds <folder>\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Exit codes: 2 for a wrong call or a folder that can't be made, 1 for a failed write, 0 when
    // the three seeds are written.
    if (argc != 2 || !CreateDirectoryRecursive(argv[1]))
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    bool ok = true;
    Font* bitmap = NewFont();
    bitmap->SetName("bitmap");
    bitmap->SetGrid(false, 0, 0);
    bitmap->SetAsciiStartOffset(32);
    bitmap->SetLineSpacing(14.0f);
    bitmap->SetFontSize(12);
    for (int code = 32; code < 40; ++code)
    {
        CharacterInfo info;
        // Indices count from the start offset 32, so codes 32 to 39 give 0 to 7. Code 35 gets the
        // largest unsigned value instead of 3, which puts an index far outside the glyph range
        // into the seed.
        info.index = code == 35 ? 0xFFFFFFFFu : unsigned(code - 32);
        info.uv = Rectf(float(code) / 64.0f, 0.5f, 1.0f / 64.0f, 0.25f);
        info.vert = Rectf(0.0f, 9.0f, 6.0f, -10.0f);
        info.width = 6.5f;
        bitmap->GetCharacterRects().push_back(info);
    }
    bitmap->GetKerningValues().entries = {{'A', 'V', -1.0f}, {'V', 'A', -0.5f}};
    bitmap->GetFontNames().push_back("Seed Sans");
    // The && skips the remaining writes after a failure, but the fonts are still built and
    // deleted.
    ok = ok && Write(*bitmap, argv[1], "bitmap");

    Font* grid = NewFont();
    grid->SetName("grid");
    grid->GetPerCharacterKerning().push_back({65, 0.5f});
    grid->SetConvertCase(Font::kConvertUpper);
    ok = ok && Write(*grid, argv[1], "grid");

    Font* dynamic = NewFont();
    dynamic->SetName("dynamic");
    dynamic->SetGrid(false, 0, 0);
    dynamic->SetConvertCase(Font::kDynamicFont);
    // Five bytes with a zero among them: the list sets the length, so the zero ends nothing.
    dynamic->GetFontData().assign({'t', 't', 'f', '\0', 1});
    ok = ok && Write(*dynamic, argv[1], "dynamic");

    DeleteObjectWithLabel(bitmap);
    DeleteObjectWithLabel(grid);
    DeleteObjectWithLabel(dynamic);
    return ok ? 0 : 1;
}
