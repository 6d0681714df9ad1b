// Seed replay for fuzz targets built without libFuzzer: feeds every file of the
// folders (or files) named on the command line to LLVMFuzzerTestOneInput once,
// then a few fixed edge inputs. A crash or sanitizer report fails the run.
// --help prints the usage and runs nothing.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void RunFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::printf("usage: %s [SEED_FOLDER_OR_FILE...]\n"
                    "  feeds every file of the folders and files named to the fuzz target once,\n"
                    "  then a few fixed edge inputs\n",
                    std::filesystem::path(argv[0]).filename().c_str());
        return 0;
    }
    int files = 0;
    for (int i = 1; i < argc; ++i)
    {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(p))
                if (entry.is_regular_file())
                {
                    RunFile(entry.path());
                    ++files;
                }
        }
        else if (std::filesystem::is_regular_file(p))
        {
            RunFile(p);
            ++files;
        }
        else
        {
            std::fprintf(stderr, "fuzz replay: no such seed path: %s\n", argv[i]);
            return 2;
        }
    }
    static const uint8_t kEdge[] = {0x00, 0xFF, 0x2F, 0x2E, 0x2E, 0x2F, 0x00, 0x80};
    LLVMFuzzerTestOneInput(nullptr, 0);
    for (size_t n = 1; n <= sizeof(kEdge); ++n)
        LLVMFuzzerTestOneInput(kEdge, n);
    std::printf("fuzz replay: %d seed files\n", files);
    return 0;
}
