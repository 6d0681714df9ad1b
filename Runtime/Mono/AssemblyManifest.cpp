/*
 * Checks script assemblies in two independent ways. The first half turns manifest text into
 * entries and compares an assembly's bytes with its entry by length and SHA-256 digest; the second
 * half walks the bytes as a PE image. There, MetadataChecker works in a fixed order: the headers
 * give the sections and the metadata, the metadata root gives the streams, the table stream gives
 * row counts and column widths, and only then are cells and method bodies checked. Each step
 * relies on bounds proved by the earlier ones, and the first failure ends the check with its
 * reason.
 */
#include "Runtime/Mono/AssemblyManifest.h"

#include "Runtime/Mono/AssemblyImageLayout.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

const char* const kAssemblyManifestName = "assemblies.manifest";

// Gives the digest as lower-case hex, the high half of each byte first, so a byte 0x3F becomes
// "3f". The case matters: IsDigest accepts no capitals and the manifest comparison is an exact
// string match. A failed hash gives an empty string.
std::string AssemblyDigest(const void* data, size_t size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) != 1)
        return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i)
    {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

namespace
{
bool IsDigest(const std::string& text)
{
    // SHA-256 has 32 bytes, written as two digits each.
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool ParseLength(const std::string& text, int64_t& length)
{
    // Twelve digits at most keep the value below 10^12, so the arithmetic cannot overflow int64_t.
    // Signs and blanks are refused like any other character that is not a digit.
    if (text.empty() || text.size() > 12)
        return false;
    length = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        length = length * 10 + (c - '0');
    }
    return true;
}
} // namespace

// Splits a line at its first two spaces, so the path is all that follows the second one and may
// contain spaces itself. The first bad line stops the parsing with why set; entries read before it
// stay in manifest, so callers must go by the return value.
bool ParseAssemblyManifest(const std::string& text, AssemblyManifest& manifest, std::string& why)
{
    manifest.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Counted before blank and comment lines are skipped, so messages give the line's real
        // position in the text.
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t first = line.find(' ');
        const size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
        AssemblyManifestEntry entry;
        // The second test catches an empty path, where the line ends right after its second space.
        if (second == std::string::npos || second + 1 >= line.size())
        {
            why = "line " + std::to_string(number) + " is not \"<digest> <length> <path>\"";
            return false;
        }
        entry.digest = line.substr(0, first);
        const std::string path = line.substr(second + 1);
        if (!IsDigest(entry.digest))
        {
            why = "line " + std::to_string(number) + " has no SHA-256 digest";
            return false;
        }
        if (!ParseLength(line.substr(first + 1, second - first - 1), entry.length))
        {
            why = "line " + std::to_string(number) + " has no length";
            return false;
        }
        // emplace leaves an existing entry alone and reports that, which makes a repeated path an
        // error instead of letting one of two digests win silently.
        if (!manifest.emplace(path, entry).second)
        {
            why = "line " + std::to_string(number) + " lists " + path + " a second time";
            return false;
        }
    }
    return true;
}

std::string FormatAssemblyManifest(const AssemblyManifest& manifest)
{
    // The heading starts with '#', so ParseAssemblyManifest skips it when it reads this text back.
    std::string text = "# Script assemblies of this Data folder: SHA-256, length in bytes, path\n";
    for (const auto& [path, entry] : manifest)
        text += entry.digest + " " + std::to_string(entry.length) + " " + path + "\n";
    return text;
}

// Returns an empty string when the bytes match and the reason when they do not. The length is
// compared first because that is cheap: a file of the wrong size is turned down without hashing
// it.
std::string CheckAssemblyAgainstManifest(const AssemblyManifest& manifest, const std::string& relativePath,
                                         const std::string& bytes)
{
    const auto found = manifest.find(relativePath);
    if (found == manifest.end())
        return std::string("the manifest ") + kAssemblyManifestName + " does not list it";
    if (int64_t(bytes.size()) != found->second.length)
        return "it is " + std::to_string(bytes.size()) + " bytes long, the manifest says " +
               std::to_string(found->second.length);
    if (AssemblyDigest(bytes.data(), bytes.size()) != found->second.digest)
        return "its SHA-256 digest is not the one in the manifest";
    return std::string();
}

// ---------------------------------------------------------------------------
// Metadata check: the file layout of a managed assembly (a PE image with a CLI
// header, the metadata root, its streams and the tables of the "#~" stream).

namespace AssemblyImage
{
// Uses the first section whose raw data covers the address. For a section at virtual address
// 0x2000 with raw offset 0x200 and raw size 0x1000, address 0x2050 gives offset 0x250 and 0xFB0
// available bytes. The bound is the raw size, because only those bytes exist in the file.
bool MapAddress(const std::vector<Section>& sections, const Bytes& file, uint32_t address, size_t& offset,
                uint32_t& available)
{
    for (const Section& section : sections)
    {
        // The first test also keeps the subtraction in the second from wrapping below zero.
        if (address < section.virtualAddress || address - section.virtualAddress >= section.rawSize)
            continue;
        const uint32_t inSection = address - section.virtualAddress;
        const uint64_t at = uint64_t(section.rawOffset) + inSection;
        // The section table's check keeps every section inside the file.
        if (!file.Has(at, section.rawSize - inSection))
            return false;
        offset = size_t(at);
        available = section.rawSize - inSection;
        return true;
    }
    return false;
}

// The top bits of the first byte tell how long the prefix is. A byte 0x05 means 5 bytes of
// content; 0x81 0x02 means (1 << 8) | 2 = 258 bytes, starting 2 after index. The heap itself must
// already be known to lie inside the file, as nothing here tests that.
bool ReadHeapEntry(const Bytes& file, const Heap& heap, uint32_t index, uint32_t& start, uint32_t& length)
{
    if (!heap.present || index >= heap.size)
        return false;
    // The entry's length is compressed into 1, 2 or 4 bytes.
    const Bytes bytes(file.At(heap.offset), heap.size);
    const uint32_t first = bytes.U8(index);
    uint32_t header = 1;
    if ((first & 0x80) == 0)
        length = first;
    else if ((first & 0xC0) == 0x80)
    {
        header = 2;
        if (!bytes.Has(index, 2))
            return false;
        length = (first & 0x3F) << 8 | bytes.U8(index + 1);
    }
    else if ((first & 0xE0) == 0xC0)
    {
        header = 4;
        if (!bytes.Has(index, 4))
            return false;
        length = (first & 0x1F) << 24 | bytes.U8(index + 1) << 16 | bytes.U8(index + 2) << 8 | bytes.U8(index + 3);
    }
    else
        return false;
    // Both outputs are set even if the content then turns out to run past the heap, so they mean
    // something only when the result is true.
    start = index + header;
    return bytes.Has(uint64_t(index) + header, length);
}

std::string MetadataLayout::String(uint32_t index) const
{
    if (!strings.present || index >= strings.size)
        return std::string();
    // The string heap is known to end with a terminator.
    return std::string(reinterpret_cast<const char*>(file.At(strings.offset + index)));
}

// Indexed by TableNumber, so the order must follow that enum; a name out of place would make
// failure messages blame the wrong table.
const char* const kTableNames[kTableCount] = {
    "Module", "TypeRef", "TypeDef", "FieldPtr", "Field", "MethodPtr", "MethodDef", "ParamPtr", "Param",
    "InterfaceImpl", "MemberRef", "Constant", "CustomAttribute", "FieldMarshal", "DeclSecurity", "ClassLayout",
    "FieldLayout", "StandAloneSig", "EventMap", "EventPtr", "Event", "PropertyMap", "PropertyPtr", "Property",
    "MethodSemantics", "MethodImpl", "ModuleRef", "TypeSpec", "ImplMap", "FieldRVA", "EncLog", "EncMap", "Assembly",
    "AssemblyProcessor", "AssemblyOS", "AssemblyRef", "AssemblyRefProcessor", "AssemblyRefOS", "File",
    "ExportedType", "ManifestResource", "NestedClass", "GenericParam", "MethodSpec", "GenericParamConstraint",
};
} // namespace AssemblyImage

namespace
{
using namespace AssemblyImage;

// Where length bytes from a relative virtual address lie in the file; false
// when no section holds them all.
bool MapRange(const std::vector<Section>& sections, const Bytes& file, uint32_t address, uint32_t length,
              size_t& offset)
{
    // MapAddress sets offset even when the range then proves too long, so callers must not use it
    // after a false result.
    uint32_t available = 0;
    return MapAddress(sections, file, address, offset, available) && length <= available;
}

// A column kind: fixed-width numbers, heap indices, an index into one table
// (a list start when marked), or a coded index over several tables.
enum ColumnKind
{
    // Being the first enumerator, it is 0, so the elements that a schema row leaves unfilled also
    // read as the end.
    kEnd,
    kU16,
    kU32,
    kString,
    kGuid,
    kBlob,
    kIndex,     // table: target
    kListIndex, // table: target; the start of a run of rows, up to rows + 1
    kCoded,     // coding: one of the codings below
};

// These values index kCodings, so both must keep the same order.
enum Coding
{
    kTypeDefOrRef, kHasConstant, kHasCustomAttribute, kHasFieldMarshal, kHasDeclSecurity, kMemberRefParent,
    kHasSemantics, kMethodDefOrRef, kMemberForwarded, kImplementation, kCustomAttributeType, kResolutionScope,
    kTypeOrMethodDef, kCodingCount,
};

// A tag no table uses, and the end of a coding's table list.
const int kUnused = -1;
// Both markers are negative, so a test for at least 0 keeps them apart from real tables, including
// kModule, which is 0.
const int kLast = -2;

// A coded index holds a tag in its low tagBits bits and a row number above them. With
// kTypeDefOrRef, which has 2 tag bits, the value 13 (binary 1101) has tag 1, which is kTypeRef,
// and row 3.
struct CodingInfo
{
    int tagBits;
    int tables[24]; // the table of each tag, then kLast
};

// A table's position in its list is its tag, so entries cannot be sorted or dropped. That is why
// kCustomAttributeType keeps kUnused in places 0, 1 and 4: kMethodDef has to stay at tag 2 and
// kMemberRef at tag 3.
const CodingInfo kCodings[kCodingCount] = {
    {2, {kTypeDef, kTypeRef, kTypeSpec, kLast}},
    {2, {kField, kParam, kProperty, kLast}},
    {5, {kMethodDef, kField, kTypeRef, kTypeDef, kParam, kInterfaceImpl, kMemberRef, kModule, kDeclSecurity,
         kProperty, kEvent, kStandAloneSig, kModuleRef, kTypeSpec, kAssembly, kAssemblyRef, kFile, kExportedType,
         kManifestResource, kGenericParam, kGenericParamConstraint, kMethodSpec, kLast}},
    {1, {kField, kParam, kLast}},
    {2, {kTypeDef, kMethodDef, kAssembly, kLast}},
    {3, {kTypeDef, kTypeRef, kModuleRef, kMethodDef, kTypeSpec, kLast}},
    {1, {kEvent, kProperty, kLast}},
    {1, {kMethodDef, kMemberRef, kLast}},
    {1, {kField, kMethodDef, kLast}},
    {2, {kFile, kAssemblyRef, kExportedType, kLast}},
    {3, {kUnused, kUnused, kMethodDef, kMemberRef, kUnused, kLast}},
    {2, {kModule, kModuleRef, kAssemblyRef, kTypeRef, kLast}},
    {1, {kTypeDef, kMethodDef, kLast}},
};

// The kind decides how target is read: as a TableNumber for kIndex and kListIndex, as a Coding for
// kCoded, and not at all otherwise. Both are plain integers here, so the compiler does not notice
// a mix-up.
struct Column
{
    ColumnKind kind;
    int target = 0; // table or coding
};

// The columns of every table, in order.
const Column kSchemas[kTableCount][10] = {
    /* Module */ {{kU16}, {kString}, {kGuid}, {kGuid}, {kGuid}, {kEnd}},
    /* TypeRef */ {{kCoded, kResolutionScope}, {kString}, {kString}, {kEnd}},
    /* TypeDef */
    {{kU32}, {kString}, {kString}, {kCoded, kTypeDefOrRef}, {kListIndex, kField}, {kListIndex, kMethodDef}, {kEnd}},
    /* FieldPtr */ {{kIndex, kField}, {kEnd}},
    /* Field */ {{kU16}, {kString}, {kBlob}, {kEnd}},
    /* MethodPtr */ {{kIndex, kMethodDef}, {kEnd}},
    /* MethodDef */ {{kU32}, {kU16}, {kU16}, {kString}, {kBlob}, {kListIndex, kParam}, {kEnd}},
    /* ParamPtr */ {{kIndex, kParam}, {kEnd}},
    /* Param */ {{kU16}, {kU16}, {kString}, {kEnd}},
    /* InterfaceImpl */ {{kIndex, kTypeDef}, {kCoded, kTypeDefOrRef}, {kEnd}},
    /* MemberRef */ {{kCoded, kMemberRefParent}, {kString}, {kBlob}, {kEnd}},
    /* Constant */ {{kU16}, {kCoded, kHasConstant}, {kBlob}, {kEnd}},
    /* CustomAttribute */ {{kCoded, kHasCustomAttribute}, {kCoded, kCustomAttributeType}, {kBlob}, {kEnd}},
    /* FieldMarshal */ {{kCoded, kHasFieldMarshal}, {kBlob}, {kEnd}},
    /* DeclSecurity */ {{kU16}, {kCoded, kHasDeclSecurity}, {kBlob}, {kEnd}},
    /* ClassLayout */ {{kU16}, {kU32}, {kIndex, kTypeDef}, {kEnd}},
    /* FieldLayout */ {{kU32}, {kIndex, kField}, {kEnd}},
    /* StandAloneSig */ {{kBlob}, {kEnd}},
    /* EventMap */ {{kIndex, kTypeDef}, {kListIndex, kEvent}, {kEnd}},
    /* EventPtr */ {{kIndex, kEvent}, {kEnd}},
    /* Event */ {{kU16}, {kString}, {kCoded, kTypeDefOrRef}, {kEnd}},
    /* PropertyMap */ {{kIndex, kTypeDef}, {kListIndex, kProperty}, {kEnd}},
    /* PropertyPtr */ {{kIndex, kProperty}, {kEnd}},
    /* Property */ {{kU16}, {kString}, {kBlob}, {kEnd}},
    /* MethodSemantics */ {{kU16}, {kIndex, kMethodDef}, {kCoded, kHasSemantics}, {kEnd}},
    /* MethodImpl */ {{kIndex, kTypeDef}, {kCoded, kMethodDefOrRef}, {kCoded, kMethodDefOrRef}, {kEnd}},
    /* ModuleRef */ {{kString}, {kEnd}},
    /* TypeSpec */ {{kBlob}, {kEnd}},
    /* ImplMap */ {{kU16}, {kCoded, kMemberForwarded}, {kString}, {kIndex, kModuleRef}, {kEnd}},
    /* FieldRVA */ {{kU32}, {kIndex, kField}, {kEnd}},
    /* EncLog */ {{kU32}, {kU32}, {kEnd}},
    /* EncMap */ {{kU32}, {kEnd}},
    /* Assembly */ {{kU32}, {kU16}, {kU16}, {kU16}, {kU16}, {kU32}, {kBlob}, {kString}, {kString}, {kEnd}},
    /* AssemblyProcessor */ {{kU32}, {kEnd}},
    /* AssemblyOS */ {{kU32}, {kU32}, {kU32}, {kEnd}},
    /* AssemblyRef */ {{kU16}, {kU16}, {kU16}, {kU16}, {kU32}, {kBlob}, {kString}, {kString}, {kBlob}, {kEnd}},
    /* AssemblyRefProcessor */ {{kU32}, {kIndex, kAssemblyRef}, {kEnd}},
    /* AssemblyRefOS */ {{kU32}, {kU32}, {kU32}, {kIndex, kAssemblyRef}, {kEnd}},
    /* File */ {{kU32}, {kString}, {kBlob}, {kEnd}},
    /* ExportedType */ {{kU32}, {kU32}, {kString}, {kString}, {kCoded, kImplementation}, {kEnd}},
    /* ManifestResource */ {{kU32}, {kU32}, {kString}, {kCoded, kImplementation}, {kEnd}},
    /* NestedClass */ {{kIndex, kTypeDef}, {kIndex, kTypeDef}, {kEnd}},
    /* GenericParam */ {{kU16}, {kU16}, {kCoded, kTypeOrMethodDef}, {kString}, {kEnd}},
    /* MethodSpec */ {{kCoded, kMethodDefOrRef}, {kBlob}, {kEnd}},
    /* GenericParamConstraint */ {{kIndex, kGenericParam}, {kCoded, kTypeDefOrRef}, {kEnd}},
};

// Checks one image, once: sections are appended and streams marked as present without any reset,
// so a second Check on the same object would start from leftover state. It only refers to the
// file's Bytes, which must outlive it.
class MetadataChecker
{
public:
    explicit MetadataChecker(const Bytes& file) : m_File(file) {}

    bool Check(std::string& why);

private:
    // Returns false in every case, so a step can record its reason and give up in one statement.
    bool Fail(const std::string& text)
    {
        m_Why = text;
        return false;
    }
    bool ReadImageHeaders();
    bool ReadMetadataRoot();
    bool ReadTables();
    bool CheckRows();
    bool CheckBlob(uint32_t index);
    bool CheckBodies();
    uint32_t CodedWidth(int coding) const;

    const Bytes& m_File;
    std::string m_Why;
    std::vector<Section> m_Sections;
    // An offset in the file, like the heap offsets and table starts below; offsets found inside
    // the metadata are converted before they are stored.
    size_t m_Metadata = 0;
    uint32_t m_MetadataSize = 0;
    Heap m_Tables, m_Strings, m_Blob, m_Guid, m_UserStrings;
    // Stays 0 for a table that the image does not have, so any reference to a row of it above 0 is
    // refused without a special case.
    uint32_t m_Rows[kTableCount] = {};
    size_t m_TableStart[kTableCount] = {};
    uint32_t m_RowSize[kTableCount] = {};
    uint8_t m_ColumnOffset[kTableCount][kMaxColumns] = {};
    uint8_t m_ColumnWidth[kTableCount][kMaxColumns] = {};
    int m_StringWidth = 2, m_GuidWidth = 2, m_BlobWidth = 2;
};

// Follows the chain from the DOS header to the PE header, the optional header, the section table,
// the CLI header and the metadata. Every offset comes from the file, so each one is tested with
// Has or MapRange before anything is read through it.
bool MetadataChecker::ReadImageHeaders()
{
    // 0x40 bytes are just enough to include the PE header's offset, the 4 bytes at 0x3C.
    if (!m_File.Has(0, 0x40) || m_File.U16(0) != 0x5A4D)
        return Fail("it has no DOS header");
    const uint32_t pe = m_File.U32(0x3C);
    if (!m_File.Has(pe, 24) || std::memcmp(m_File.At(pe), "PE\0\0", 4) != 0)
        return Fail("it has no PE header");
    const uint32_t sectionCount = m_File.U16(pe + 6);
    const uint32_t optionalSize = m_File.U16(pe + 20);
    const size_t optional = pe + 24;
    if (!m_File.Has(optional, optionalSize) || optionalSize < 2)
        return Fail("its optional header is cut short");
    const uint32_t magic = m_File.U16(optional);
    // The data directories start 96 bytes into a PE32 optional header (0x10b) and 112 bytes into a
    // PE32+ one (0x20b), whose address fields are wider.
    const uint32_t directoryStart = magic == 0x10b ? 96 : magic == 0x20b ? 112 : 0;
    if (directoryStart == 0)
        return Fail("its optional header has an unknown kind");
    // The CLI header is data directory 14.
    const uint32_t cliEntry = directoryStart + 14 * 8;
    // The directory count is the 4 bytes just before the directories, and entry 14 exists only if
    // that count is at least 15. In a PE32 image the entry starts at 96 + 112 = 208, so the
    // optional header needs at least 216 bytes.
    if (optionalSize < cliEntry + 8 || m_File.U32(optional + directoryStart - 4) < 15)
        return Fail("it has no CLI header entry");
    // The section table follows the optional header at its declared size, which can be larger than
    // the part read here.
    const size_t sections = optional + optionalSize;
    if (sectionCount == 0 || !m_File.Has(sections, uint64_t(sectionCount) * 40))
        return Fail("its section table is cut short");
    for (uint32_t i = 0; i < sectionCount; ++i)
    {
        const size_t at = sections + i * 40;
        Section section = {m_File.U32(at + 12), m_File.U32(at + 16), m_File.U32(at + 20)};
        // MapAddress and everything that reads through it depend on the raw data of each section
        // lying in the file.
        if (!m_File.Has(section.rawOffset, section.rawSize))
            return Fail("section " + std::to_string(i) + " lies outside the file");
        m_Sections.push_back(section);
    }
    size_t cli = 0;
    if (!MapRange(m_Sections, m_File, m_File.U32(optional + cliEntry), 72, cli))
        return Fail("its CLI header lies outside the file");
    // The CLI header stores the metadata's address at offset 8 and its size at offset 12. The
    // minimum of 32 bytes lets ReadMetadataRoot read its first fixed fields without testing for
    // them.
    m_MetadataSize = m_File.U32(cli + 12);
    if (!MapRange(m_Sections, m_File, m_File.U32(cli + 8), m_MetadataSize, m_Metadata) || m_MetadataSize < 32)
        return Fail("its metadata lies outside the file");
    return true;
}

bool MetadataChecker::ReadMetadataRoot()
{
    // This view starts at the metadata, so offsets below count from there and Has refuses whatever
    // leaves it, even where the file goes on.
    const Bytes metadata(m_File.At(m_Metadata), m_MetadataSize);
    if (metadata.U32(0) != 0x424A5342)
        return Fail("its metadata has no signature");
    const uint32_t versionLength = metadata.U32(12);
    if (versionLength > 255 || !metadata.Has(16, uint64_t(versionLength) + 4))
        return Fail("its metadata version is cut short");
    // The version string is padded to a multiple of 4: a length of 10 takes 12 bytes, which puts
    // the 2 bytes of flags at 28 and the stream count at 30.
    size_t at = 16 + ((versionLength + 3) & ~3u);
    if (!metadata.Has(at, 4))
        return Fail("its metadata has no stream count");
    const uint32_t streams = metadata.U16(at + 2);
    at += 4;
    for (uint32_t i = 0; i < streams; ++i)
    {
        if (!metadata.Has(at, 8))
            return Fail("its stream headers are cut short");
        const uint32_t offset = metadata.U32(at);
        const uint32_t size = metadata.U32(at + 4);
        at += 8;
        size_t nameEnd = at;
        // A name may have up to 31 characters and its terminator; the loop also stops at the
        // metadata's end, and the test after it tells a finished name from one that ran out.
        while (nameEnd < metadata.Size() && nameEnd - at < 32 && metadata.U8(nameEnd) != 0)
            ++nameEnd;
        if (nameEnd >= metadata.Size() || metadata.U8(nameEnd) != 0)
            return Fail("a stream name is cut short");
        const std::string name(reinterpret_cast<const char*>(metadata.At(at)), nameEnd - at);
        // Steps over the name, its terminator and the padding to 4 bytes: "#~" takes (2 + 4) & ~3
        // = 4 bytes and "#Strings" takes (8 + 4) & ~3 = 12.
        at += (nameEnd - at + 4) & ~size_t(3);
        if (!metadata.Has(offset, size))
            return Fail("stream " + name + " lies outside the metadata");
        Heap* heap = name == "#~" || name == "#-" ? &m_Tables
                     : name == "#Strings"         ? &m_Strings
                     : name == "#Blob"            ? &m_Blob
                     : name == "#GUID"            ? &m_Guid
                     : name == "#US"              ? &m_UserStrings
                                                  : nullptr;
        // Streams with other names are skipped, though their bounds have been checked like the
        // rest.
        if (heap == nullptr)
            continue;
        // Without this, a second stream of the same name would replace the heap recorded from the
        // first.
        if (heap->present)
            return Fail("stream " + name + " appears twice");
        heap->present = true;
        heap->offset = m_Metadata + offset;
        heap->size = size;
    }
    if (!m_Tables.present)
        return Fail("its metadata has no table stream");
    // Every string ends inside the heap.
    if (m_Strings.size > 0 && m_File.U8(m_Strings.offset + m_Strings.size - 1) != 0)
        return Fail("its string heap does not end with a terminator");
    return true;
}

// Gives 2 bytes if the largest table of the coding leaves room for the tag in 16 bits, else 4.
// With 2 tag bits the limit is 2^14 = 16384: row 16383 with tag 3 is 65535 and still fits. The row
// counts of all tables must be known before the first call.
uint32_t MetadataChecker::CodedWidth(int coding) const
{
    const CodingInfo& info = kCodings[coding];
    uint32_t most = 0;
    for (int i = 0; info.tables[i] != kLast; ++i)
        if (info.tables[i] >= 0)
            most = std::max(most, m_Rows[info.tables[i]]);
    return most < (1u << (16 - info.tagBits)) ? 2 : 4;
}

// Works in two passes, because the width of an index column depends on the size of the table it
// points to, which may come later in the stream. The first pass reads the row counts, the second
// works out column widths and places the tables one after another.
bool MetadataChecker::ReadTables()
{
    const Bytes stream(m_File.At(m_Tables.offset), m_Tables.size);
    if (!stream.Has(0, 24))
        return Fail("its table stream is cut short");
    // One bit for each heap: when set, indices into that heap take 4 bytes instead of 2 in all
    // tables.
    const uint32_t heapSizes = stream.U8(6);
    m_StringWidth = heapSizes & 1 ? 4 : 2;
    m_GuidWidth = heapSizes & 2 ? 4 : 2;
    m_BlobWidth = heapSizes & 4 ? 4 : 2;
    const uint64_t valid = stream.U64(8);
    // A table without a schema has no known row size, so nothing that follows it could be located.
    if (valid >> kTableCount != 0)
        return Fail("its table stream names tables that do not exist");
    size_t at = 24;
    for (int t = 0; t < kTableCount; ++t)
    {
        // Only tables whose bit is set have a count in the stream, so the position must not move
        // for the others.
        if (!(valid >> t & 1))
            continue;
        if (!stream.Has(at, 4))
            return Fail("its table row counts are cut short");
        m_Rows[t] = stream.U32(at);
        // A row index must fit the 24 bits a metadata token leaves it.
        if (m_Rows[t] >= (1u << 24))
            return Fail(std::string("table ") + kTableNames[t] + " has too many rows");
        at += 4;
    }
    // Some writers add 4 bytes of extra data after the row counts.
    if (heapSizes & 0x40)
        at += 4;
    if (m_Rows[kModule] != 1)
        return Fail("it does not have exactly one module row");
    if (m_Rows[kAssembly] > 1)
        return Fail("it has more than one assembly row");
    for (int t = 0; t < kTableCount; ++t)
    {
        uint32_t size = 0;
        int index = 0;
        for (const Column* column = kSchemas[t]; column->kind != kEnd; ++column, ++index)
        {
            uint32_t width = 0;
            switch (column->kind)
            {
            case kU16: width = 2; break;
            case kU32: width = 4; break;
            case kString: width = m_StringWidth; break;
            case kGuid: width = m_GuidWidth; break;
            case kBlob: width = m_BlobWidth; break;
            case kIndex:
            // 65535 rows can still be numbered from 1 in 2 bytes.
            case kListIndex: width = m_Rows[column->target] < 65536 ? 2 : 4; break;
            case kCoded: width = CodedWidth(column->target); break;
            case kEnd: break;
            }
            // A schema has at most nine columns of up to 4 bytes, so offsets and widths fit a
            // uint8_t.
            m_ColumnOffset[t][index] = uint8_t(size);
            m_ColumnWidth[t][index] = uint8_t(width);
            size += width;
        }
        // With 2-byte heap indices a Module row takes 5 * 2 = 10 bytes, so its single row puts the
        // next table 10 bytes further on. Absent tables get a row size too, but take no space.
        m_RowSize[t] = size;
        m_TableStart[t] = m_Tables.offset + at;
        const uint64_t bytes = uint64_t(size) * m_Rows[t];
        // This also catches a position already past the end after the optional 4 extra bytes,
        // because Has fails then even for a length of 0.
        if (!stream.Has(at, bytes))
            return Fail(std::string("table ") + kTableNames[t] + " lies outside the table stream");
        at += size_t(bytes);
    }
    return true;
}

// Without a blob heap only index 0 is acceptable, since it then stands for no blob.
bool MetadataChecker::CheckBlob(uint32_t index)
{
    if (!m_Blob.present)
        return index == 0;
    uint32_t start = 0, length = 0;
    return ReadHeapEntry(m_File, m_Blob, index, start, length);
}

// Visits each cell of each table by its schema, moving a running offset along the row. It reads
// raw cells and uses the same width rules as ReadTables; a change to one must be made in the
// other, or the columns after the changed one would be read from the wrong place.
bool MetadataChecker::CheckRows()
{
    // GUIDs are 16 bytes and numbered from 1, so a heap of 32 bytes allows the indices 1 and 2,
    // and 0 for none.
    const uint32_t guids = m_Guid.present ? m_Guid.size / 16 : 0;
    for (int t = 0; t < kTableCount; ++t)
    {
        // Holds the last run start for each column and is made anew for every table, because the
        // order applies within one column of one table.
        std::vector<uint32_t> lastList(10, 0);
        for (uint32_t row = 0; row < m_Rows[t]; ++row)
        {
            size_t at = m_TableStart[t] + size_t(row) * m_RowSize[t];
            int index = 0;
            for (const Column* column = kSchemas[t]; column->kind != kEnd; ++column, ++index)
            {
                // The cell's name is made only for a failure's message.
                auto where = [&]() {
                    return std::string("row ") + std::to_string(row + 1) + " of table " + kTableNames[t] +
                           ", column " + std::to_string(index + 1);
                };
                auto read = [&](uint32_t width) {
                    const uint32_t value = width == 2 ? m_File.U16(at) : m_File.U32(at);
                    at += width;
                    return value;
                };
                uint32_t value = 0;
                switch (column->kind)
                {
                case kU16:
                    // Any 16-bit number is accepted, but the offset still has to move past it.
                    at += 2;
                    break;
                case kU32:
                    value = read(4);
                    // A method's body must lie in the image.
                    if (t == kMethodDef && index == 0 && value != 0)
                    {
                        // Address 0 means that the method has no body. For others only the first
                        // byte is located here; the body's header, code and clauses are left to
                        // CheckMethodBodies.
                        size_t ignored = 0;
                        if (!MapRange(m_Sections, m_File, value, 1, ignored))
                            return Fail(where() + ": the method body lies outside the file");
                    }
                    break;
                case kString:
                    value = read(m_StringWidth);
                    // Index 0 is accepted even without a string heap.
                    if (value != 0 && value >= m_Strings.size)
                        return Fail(where() + ": string index " + std::to_string(value) +
                                    " outside the string heap");
                    break;
                case kGuid:
                    value = read(m_GuidWidth);
                    if (value > guids)
                        return Fail(where() + ": GUID index " + std::to_string(value) +
                                    " outside the GUID heap");
                    break;
                case kBlob:
                    value = read(m_BlobWidth);
                    if (!CheckBlob(value))
                        return Fail(where() + ": blob " + std::to_string(value) + " outside the blob heap");
                    break;
                case kIndex:
                    value = read(m_Rows[column->target] < 65536 ? 2 : 4);
                    // Rows count from 1, so a value equal to the row count is the last row, and 0
                    // passes as a null reference.
                    if (value > m_Rows[column->target])
                        return Fail(where() + ": row " + std::to_string(value) + " of table " +
                                    kTableNames[column->target] + " does not exist");
                    break;
                case kListIndex:
                    value = read(m_Rows[column->target] < 65536 ? 2 : 4);
                    // Runs start at row 1 and follow each other.
                    if (value == 0 || value > m_Rows[column->target] + 1 || value < lastList[size_t(index)])
                        return Fail(where() + ": the run of table " +
                                    std::string(kTableNames[column->target]) + " starting at row " +
                                    std::to_string(value) + " is out of order");
                    lastList[size_t(index)] = value;
                    break;
                case kCoded:
                {
                    const CodingInfo& info = kCodings[column->target];
                    value = read(CodedWidth(column->target));
                    const uint32_t tag = value & ((1u << info.tagBits) - 1);
                    const uint32_t target = value >> info.tagBits;
                    int tables = 0;
                    while (info.tables[tables] != kLast)
                        ++tables;
                    // Tested before the tag, because 0 has tag 0, which kCustomAttributeType does
                    // not use; a null there would otherwise be reported as naming no table.
                    if (value == 0)
                        break; // a null reference
                    // The tag is compared with the list's length first, so the array is not read
                    // beyond the entries that the coding defines.
                    if (tag >= uint32_t(tables) || info.tables[tag] < 0)
                        return Fail(where() + ": a coded index names no table");
                    if (target > m_Rows[info.tables[tag]])
                        return Fail(where() + ": row " + std::to_string(target) + " of table " +
                                    kTableNames[info.tables[tag]] + " does not exist");
                    break;
                }
                case kEnd:
                    break;
                }
            }
        }
    }
    // A type cannot derive from itself.
    for (uint32_t row = 0; row < m_Rows[kTypeDef]; ++row)
    {
        // The base type follows the 4 bytes of flags and two string indices, so it is at byte 8 of
        // the row with 2-byte string indices and at byte 12 with 4-byte ones.
        const size_t at = m_TableStart[kTypeDef] + size_t(row) * m_RowSize[kTypeDef] + 4 + 2 * m_StringWidth;
        const uint32_t extends = CodedWidth(kTypeDefOrRef) == 2 ? m_File.U16(at) : m_File.U32(at);
        // Tag 0 is kTypeDef, so 12 (binary 1100) in row 3 would name row 3 itself. A null base is
        // 0 and cannot match, as row + 1 is at least 1. Longer cycles through several types are
        // not looked for.
        if ((extends & 3) == 0 && (extends >> 2) == row + 1)
            return Fail("row " + std::to_string(row + 1) + " of table TypeDef derives from itself");
    }
    return true;
}

// Hands the results over as a MetadataLayout, which promises checked cells, so it may run only
// after CheckRows has succeeded. The array copies rely on both classes declaring the same element
// types and dimensions.
bool MetadataChecker::CheckBodies()
{
    MetadataLayout layout(m_File);
    layout.sections = m_Sections;
    layout.strings = m_Strings;
    layout.blob = m_Blob;
    layout.userStrings = m_UserStrings;
    std::memcpy(layout.rows, m_Rows, sizeof(m_Rows));
    std::memcpy(layout.tableStart, m_TableStart, sizeof(m_TableStart));
    std::memcpy(layout.rowSize, m_RowSize, sizeof(m_RowSize));
    std::memcpy(layout.columnOffset, m_ColumnOffset, sizeof(m_ColumnOffset));
    std::memcpy(layout.columnWidth, m_ColumnWidth, sizeof(m_ColumnWidth));
    // The body walk writes its reason straight into m_Why, so Fail is not needed here.
    return CheckMethodBodies(layout, m_Why);
}

bool MetadataChecker::Check(std::string& why)
{
    // The && chain enforces the order and stops at the first failing step; a later step would
    // otherwise read through offsets that nobody has checked.
    const bool ok = ReadImageHeaders() && ReadMetadataRoot() && ReadTables() && CheckRows() && CheckBodies();
    if (!ok)
        why = m_Why;
    return ok;
}
} // namespace

// The bytes are read in place and not copied, so data must stay valid and unchanged during the
// call. On success why is left as it was.
bool CheckAssemblyMetadata(const uint8_t* data, size_t size, std::string& why)
{
    const Bytes file(data, size);
    MetadataChecker checker(file);
    return checker.Check(why);
}
