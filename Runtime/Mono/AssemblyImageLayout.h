// The file layout of a managed assembly (a PE image with a CLI header, the
// metadata root, its streams and the tables of the "#~" stream) as the
// assembly check reads it. Private to the check: AssemblyManifest.cpp reads
// the headers, streams and tables and checks their cells, then hands the
// layout to the method body walk (AssemblyMethodBodies.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace AssemblyImage
{
// Bounds-checked little-endian reads are the caller's duty: Has() first.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Has(uint64_t offset, uint64_t length) const { return offset <= m_Size && length <= m_Size - offset; }
    uint32_t U8(size_t offset) const { return m_Data[offset]; }
    uint32_t U16(size_t offset) const { return uint32_t(m_Data[offset]) | uint32_t(m_Data[offset + 1]) << 8; }
    uint32_t U32(size_t offset) const { return U16(offset) | U16(offset + 2) << 16; }
    uint64_t U64(size_t offset) const { return uint64_t(U32(offset)) | uint64_t(U32(offset + 4)) << 32; }
    const uint8_t* At(size_t offset) const { return m_Data + offset; }
    size_t Size() const { return m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
};

struct Section
{
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
};

const int kTableCount = 45;

enum TableNumber
{
    kModule = 0x00, kTypeRef, kTypeDef, kFieldPtr, kField, kMethodPtr, kMethodDef, kParamPtr, kParam,
    kInterfaceImpl, kMemberRef, kConstant, kCustomAttribute, kFieldMarshal, kDeclSecurity, kClassLayout,
    kFieldLayout, kStandAloneSig, kEventMap, kEventPtr, kEvent, kPropertyMap, kPropertyPtr, kProperty,
    kMethodSemantics, kMethodImpl, kModuleRef, kTypeSpec, kImplMap, kFieldRVA, kEncLog, kEncMap, kAssembly,
    kAssemblyProcessor, kAssemblyOS, kAssemblyRef, kAssemblyRefProcessor, kAssemblyRefOS, kFile, kExportedType,
    kManifestResource, kNestedClass, kGenericParam, kMethodSpec, kGenericParamConstraint,
};

extern const char* const kTableNames[kTableCount];

// The most columns any table has.
const int kMaxColumns = 10;

struct Heap
{
    size_t offset = 0; // in the file
    uint32_t size = 0;
    bool present = false;
};

// Everything the method body walk needs of an image whose headers, streams
// and table cells have been checked: every cell read through it lies in the
// file and every index in it names an existing row or heap entry.
struct MetadataLayout
{
    explicit MetadataLayout(const Bytes& bytes) : file(bytes) {}

    Bytes file;
    std::vector<Section> sections;
    Heap strings, blob, userStrings;
    uint32_t rows[kTableCount] = {};
    size_t tableStart[kTableCount] = {};
    uint32_t rowSize[kTableCount] = {};
    uint8_t columnOffset[kTableCount][kMaxColumns] = {};
    uint8_t columnWidth[kTableCount][kMaxColumns] = {};

    // The cell of a row (counted from 1) and column (from 0).
    uint32_t Cell(int table, uint32_t row, int column) const
    {
        const size_t at = tableStart[table] + size_t(row - 1) * rowSize[table] + columnOffset[table][column];
        return columnWidth[table][column] == 2 ? file.U16(at) : file.U32(at);
    }
    // The string heap's entry at index; empty when it is not a string of it.
    std::string String(uint32_t index) const;
};

// Where a relative virtual address of the image lies in the file and how many
// bytes of its section follow it there; false when no section holds it.
bool MapAddress(const std::vector<Section>& sections, const Bytes& file, uint32_t address, size_t& offset,
                uint32_t& available);

// The length of the heap entry at index (a blob or a user string, both
// prefixed with their compressed length) and where its bytes start; false
// when the entry does not lie inside the heap.
bool ReadHeapEntry(const Bytes& file, const Heap& heap, uint32_t index, uint32_t& start, uint32_t& length);

// Walks the body of every method with intermediate code: its header, its
// instructions and their operands (metadata tokens of the tables the
// instruction may name, rows that exist, branch targets on instruction
// starts), its local variables' signature and its exception clauses. False
// with why (the method's name, the offset in its code, what is wrong) at the
// first fault.
bool CheckMethodBodies(const MetadataLayout& layout, std::string& why);
} // namespace AssemblyImage
