// textlayout: lays a text out in the built-in font "Arial.ttf" of a Data
// folder's "duzad default resources", as the GUI draws it, and prints the
// font's glyph count, the vertex and index counts, the text rectangle and
// the cursor positions.
//
//   textlayout --data <Data folder> --text <text> [--anchor n] [--wrap w] [--tab t]
//
// The text is UTF-8; the anchor is 0 (upper left) to 8 (lower right), the
// wrap width 0 for no wrapping, the tab size in pixels (16 by default).
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Utf8ToUtf16.h"
#include "tools/playerdata/PlayerDataClasses.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const int kBuiltinFontPathID = 10102;

void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: textlayout --data <Data folder> --text <text> [--anchor n] [--wrap w] [--tab t]\n");
}

int Usage()
{
    PrintUsage(stderr);
    return 2;
}

bool ParseNumber(const char* text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(out);
}

void Print(const TextMeshGenerator2& generator)
{
    const Mesh& mesh = *generator.GetMesh();
    std::printf("vertices: %u\n", mesh.GetVertexCount());
    std::printf("indices: %u\n", unsigned(mesh.GetIndexBuffer().size() / 2));
    const Rectf& rect = generator.GetTextRect();
    std::printf("rect: %g %g %g %g\n", double(rect.x), double(rect.y), double(rect.width), double(rect.height));
    std::printf("cursors:");
    for (const Vector2f& p : generator.GetCursorPositions())
        std::printf(" (%g, %g)", double(p.x), double(p.y));
    std::printf("\n");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        PrintUsage(stdout);
        return 0;
    }
    std::string data, text;
    bool haveText = false;
    double anchor = 0, wrap = 0, tab = 16;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (option == "--data")
            data = value;
        else if (option == "--text")
        {
            text = value;
            haveText = true;
        }
        else if (option == "--anchor")
        {
            if (!ParseNumber(value, anchor) || anchor < 0 || anchor > 8 || anchor != std::floor(anchor))
            {
                std::fprintf(stderr, "textlayout: the anchor is a whole number from 0 to 8\n");
                return 2;
            }
        }
        else if (option == "--wrap")
        {
            if (!ParseNumber(value, wrap) || wrap < 0)
            {
                std::fprintf(stderr, "textlayout: the wrap width is a number of 0 or more\n");
                return 2;
            }
        }
        else if (option == "--tab")
        {
            if (!ParseNumber(value, tab))
            {
                std::fprintf(stderr, "textlayout: the tab size is a number\n");
                return 2;
            }
        }
        else
            return Usage();
    }
    if (data.empty() || !haveText)
        return Usage();
    dynamic_array<uint16_t> codes;
    if (!Utf8StringToUtf16Array(text, codes))
    {
        std::fprintf(stderr, "textlayout: the text is not well-formed UTF-8\n");
        return 2;
    }

    Object::RecordMainThread();
    RegisterPlayerDataClasses();
    int status = 1;
    {
        PathNamePersistentManager manager(0, 2);
        const std::string path = JoinPath(data, PathLastComponent(kDefaultResourcesPath));
        // Read as the player reads it: through the persistent manager, so the
        // font's references are converted like the player converts them.
        manager.SetPathRemap(kDefaultResourcesPath, path);
        if (!FileExists(path))
            std::fprintf(stderr, "textlayout: there is no '%s'\n", path.c_str());
        else
        {
            const int id = manager.GetInstanceIDFromPathAndFileID(kDefaultResourcesPath, kBuiltinFontPathID);
            Font* font = PPtr<Font>::FromInstanceID(id).Resolve();
            if (font == nullptr)
                std::fprintf(stderr, "textlayout: '%s' holds no built-in font\n", path.c_str());
            else
            {
                std::printf("font: %s, %u glyphs, %u kerning pairs, line spacing %g\n", font->GetName(),
                            unsigned(font->GetCharacterRects().size()),
                            unsigned(font->GetKerningValues().entries.size()), double(font->GetLineSpacing()));
                TextMeshGenerator2& generator = TextMeshGenerator2::Get(
                    UTF16String(codes.data(), int(codes.size())), font, int(anchor), float(wrap), float(tab), 0, 0);
                Print(generator);
                TextMeshGenerator2::Flush();
                status = 0;
            }
            std::vector<Object*> objects;
            Object::FindAllDerivedObjectPointers(0, objects);
            for (Object* object : objects)
                Object::DestroyObject(object);
        }
    }
    Object::CleanupAllClasses();
    return status;
}
