/*
 * Emits the 6809 code that ends an interrupt handler with a sound command, and runs a ROM builder
 * from its command line to its output files. WriteBitmapRomSet lets the callback fill a fresh
 * Assembler and writes files only if that succeeds.
 */
#include "tools/m6809enc/BitmapRomSet.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace m6809enc
{
namespace
{
bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // The file is closed even after a short write, and a failing close counts as a failure because
    // buffered bytes may be written only then.
    return std::fclose(f) == 0 && ok;
}
}

void EmitSoundCommandAndReturn(Assembler& a, uint16_t soundPort, const uint8_t (&table)[16])
{
    Label silent = a.NewLabel("silent"), sounds = a.NewLabel("sounds");
    a.Op("LDX", Imm(sounds));
    a.Op("LDA", Ind(idx::AccB(IndexReg::X)));
    // LDA has set the zero flag from the entry, so 0 goes straight to the RTI.
    a.Branch("BEQ", silent);
    a.Op("LDB", Imm(0x3F));
    a.Op("STB", Ext(soundPort));
    a.Op("STA", Ext(soundPort));
    a.Bind(silent);
    a.Op("RTI");

    a.Bind(sounds);
    for (uint8_t s : table)
        a.Byte(s);
}

int WriteBitmapRomSet(int argc, char** argv, const char* name, bool (*program)(Assembler&),
                      const std::vector<uint8_t>& bank)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::printf("usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 0;
    }
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    Assembler a;
    // The callback has to call Link itself, as nothing here does.
    if (!program(a))
    {
        for (const std::string& e : a.Errors())
            std::fprintf(stderr, "%s program: %s\n", name, e.c_str());
        return 1;
    }
    const std::string folder = argv[1];
    // 0xD000 + 0x3000 is 0x10000, so the slice ends exactly at the end of the image.
    if (!WriteFile(folder + "/base.bin", a.Image().data() + 0xD000, 0x3000) ||
        !WriteFile(folder + "/bank.bin", bank.data(), bank.size()))
    {
        std::fprintf(stderr, "%s program: cannot write into %s\n", name, folder.c_str());
        return 1;
    }
    return 0;
}
}
