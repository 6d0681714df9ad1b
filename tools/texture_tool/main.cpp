// texture_tool: runs pictures through the engine's texture decoding.
//
//   texture_tool decode <file> -o <out.png>
//       Loads the file into a Texture2D as the engine does (JPEG, then PNG,
//       else the 8 x 8 error picture) and writes the texture as PNG.
//   texture_tool info <file>
//       Prints what the engine makes of the file: "<kind> <width> x <height>
//       <format>", kind being PNG, JPEG or "unreadable" (the error picture).
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: texture_tool decode <file> -o <out.png>\n"
                      "       texture_tool info <file>\n");
}

// Status 2 marks a bad command line; failures while working return 1.
int Usage()
{
    PrintUsage(stderr);
    return 2;
}

// Replaces the contents of bytes. An empty file still counts as read, which leaves the verdict to
// the image loader.
bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Stream buffer iterators copy raw bytes; formatted extraction would skip whitespace values.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The class registrations come before InitializeAllClasses. main calls this only after the input
// has been read, so an unreadable path ends the run without engine setup.
void RegisterTextureClasses()
{
    Object::RecordMainThread();
    RegisterMaximumClassID(221);
    RegisterClassCallbacks(NamedObject::kClassID, NamedObject::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Texture::kClassID, Texture::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Texture2D::kClassID, Texture2D::RegisterClass, nullptr, nullptr);
    Object::InitializeAllClasses();
}

const char* KindOf(const std::vector<uint8_t>& bytes, bool decoded)
{
    // Tested before the signature, so a damaged file that starts like a JPEG is still reported as
    // unreadable.
    if (!decoded)
        return "unreadable";
    // FF D8 is the JPEG start marker. Anything else that decoded is taken as PNG, the only other
    // format tried; the size test guards the two reads.
    return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8 ? "JPEG" : "PNG";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        PrintUsage(stdout);
        return 0;
    }
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    const std::string input = argv[2];
    std::string output;
    if (command == "decode")
    {
        // Exactly five arguments, with -o in fourth place; the options cannot be reordered.
        if (argc != 5 || std::strcmp(argv[3], "-o") != 0)
            return Usage();
        output = argv[4];
    }
    else if (command != "info" || argc != 3)
    {
        return Usage();
    }

    std::vector<uint8_t> bytes;
    if (!ReadBytes(input, bytes))
    {
        std::fprintf(stderr, "texture_tool: cannot read %s\n", input.c_str());
        return 1;
    }
    RegisterTextureClasses();
    Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
    if (texture == nullptr)
        return 1;
    // Kept apart from the load result: the error picture counts as loaded but not decoded. Such a
    // file therefore gives "unreadable" from info and a PNG of the error picture from decode, both
    // with status 0.
    bool decoded = false;
    const bool loaded = LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), false, false, &decoded);
    int status = 0;
    if (!loaded)
    {
        std::fprintf(stderr, "texture_tool: %s could not be loaded\n", input.c_str());
        status = 1;
    }
    else if (command == "info")
    {
        std::printf("%s %d x %d %s\n", KindOf(bytes, decoded), texture->GetDataWidth(), texture->GetDataHeight(),
                    GetTextureFormatName(texture->GetTextureFormat()));
    }
    else
    {
        dynamic_array<uint8_t> png;
        // The short circuit means a failed encode never touches the output file; both failures
        // share one message.
        if (!texture->EncodeToPNG(png) || !WriteBytesToFile(png.data(), int(png.size()), output))
        {
            std::fprintf(stderr, "texture_tool: cannot write %s\n", output.c_str());
            status = 1;
        }
    }
    // The branches above set status instead of returning, so the texture is destroyed on success
    // and failure alike.
    Object::DestroyObject(texture);
    return status;
}
