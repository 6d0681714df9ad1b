#include "tests/Runtime/Mono/MethodBodyLocator.h"

#include <cstring>

namespace
{
uint32_t Read(const std::string& bytes, size_t offset, int width)
{
    if (offset + size_t(width) > bytes.size())
        return 0;
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[offset + size_t(i)]);
    return value;
}

struct Image
{
    const std::string& bytes;
    size_t sections = 0;
    uint32_t sectionCount = 0;

    // The file offset of a relative virtual address; 0 when no section holds it.
    size_t Offset(uint32_t address) const
    {
        for (uint32_t i = 0; i < sectionCount; ++i)
        {
            const size_t at = sections + i * 40;
            const uint32_t start = Read(bytes, at + 12, 4), size = Read(bytes, at + 16, 4);
            if (address >= start && address - start < size)
                return Read(bytes, at + 20, 4) + (address - start);
        }
        return 0;
    }
};
} // namespace

bool FindMethodBody(const std::string& assembly, const std::string& typeName, const std::string& methodName,
                    MethodBodyLocation& location)
{
    const size_t pe = Read(assembly, 0x3C, 4);
    const size_t optional = pe + 24;
    const uint32_t magic = Read(assembly, optional, 2);
    Image image{assembly, optional + Read(assembly, pe + 20, 2), Read(assembly, pe + 6, 2)};
    const size_t cli = image.Offset(Read(assembly, optional + (magic == 0x20b ? 112 : 96) + 14 * 8, 4));
    const size_t metadata = cli != 0 ? image.Offset(Read(assembly, cli + 8, 4)) : 0;
    if (metadata == 0 || Read(assembly, metadata, 4) != 0x424A5342)
        return false;

    // The streams: the tables and the string heap.
    size_t at = metadata + 16 + ((Read(assembly, metadata + 12, 4) + 3) & ~3u);
    const uint32_t streams = Read(assembly, at + 2, 2);
    at += 4;
    size_t tables = 0, strings = 0;
    for (uint32_t i = 0; i < streams && at < assembly.size(); ++i)
    {
        const size_t offset = metadata + Read(assembly, at + 0, 4);
        const std::string name = assembly.c_str() + at + 8;
        if (name == "#~" || name == "#-")
            tables = offset;
        else if (name == "#Strings")
            strings = offset;
        at += 8 + ((name.size() + 4) & ~size_t(3));
    }
    if (tables == 0 || strings == 0)
        return false;

    const uint32_t heapSizes = Read(assembly, tables + 6, 1);
    const int stringWidth = heapSizes & 1 ? 4 : 2, guidWidth = heapSizes & 2 ? 4 : 2,
              blobWidth = heapSizes & 4 ? 4 : 2;
    uint32_t rows[64] = {};
    const uint64_t valid = uint64_t(Read(assembly, tables + 8, 4)) | uint64_t(Read(assembly, tables + 12, 4))
                                                                         << 32;
    at = tables + 24;
    for (int t = 0; t < 64; ++t)
        if (valid >> t & 1)
        {
            rows[t] = Read(assembly, at, 4);
            at += 4;
        }
    if (heapSizes & 0x40)
        at += 4;
    auto index = [&](int table) { return rows[table] < 65536 ? 2 : 4; };
    auto coded = [&](int bits, std::initializer_list<int> targets)
    {
        uint32_t most = 0;
        for (int t : targets)
            most = rows[t] > most ? rows[t] : most;
        return most < (1u << (16 - bits)) ? 2 : 4;
    };
    // Module, TypeRef, TypeDef, FieldPtr, Field, MethodPtr, then MethodDef.
    const int typeDefOrRef = coded(2, {0x02, 0x01, 0x1B});
    const int moduleRow = 2 + stringWidth + 3 * guidWidth;
    const int typeRefRow = coded(2, {0x00, 0x1A, 0x23, 0x01}) + 2 * stringWidth;
    const int typeDefRow = 4 + 2 * stringWidth + typeDefOrRef + index(0x04) + index(0x06);
    const int fieldRow = 2 + stringWidth + blobWidth;
    const int methodRow = 4 + 2 + 2 + stringWidth + blobWidth + index(0x08);
    const size_t typeDefs = at + size_t(rows[0]) * moduleRow + size_t(rows[1]) * typeRefRow;
    const size_t methodDefs = typeDefs + size_t(rows[2]) * typeDefRow + size_t(rows[3]) * index(0x04) +
                              size_t(rows[4]) * fieldRow + size_t(rows[5]) * index(0x06);
    auto text = [&](uint32_t offset) { return std::string(assembly.c_str() + strings + offset); };

    for (uint32_t type = 0; type < rows[2]; ++type)
    {
        const size_t row = typeDefs + size_t(type) * typeDefRow;
        if (text(Read(assembly, row + 4, stringWidth)) != typeName)
            continue;
        const size_t listColumn = row + 4 + 2 * stringWidth + typeDefOrRef + index(0x04);
        const uint32_t first = Read(assembly, listColumn, index(0x06));
        const uint32_t end =
            type + 1 < rows[2] ? Read(assembly, listColumn + typeDefRow, index(0x06)) : rows[6] + 1;
        for (uint32_t method = first; method < end; ++method)
        {
            const size_t cells = methodDefs + size_t(method - 1) * methodRow;
            if (text(Read(assembly, cells + 8, stringWidth)) != methodName)
                continue;
            location.header = image.Offset(Read(assembly, cells, 4));
            if (location.header == 0)
                return false;
            const uint32_t first = Read(assembly, location.header, 1);
            location.fat = (first & 3) == 3;
            location.code = location.header + (location.fat ? 12 : 1);
            location.codeSize = location.fat ? Read(assembly, location.header + 4, 4) : first >> 2;
            location.extraSections =
                location.fat && (first & 0x08) ? (location.code + location.codeSize + 3) & ~size_t(3) : 0;
            return true;
        }
    }
    return false;
}
