/*
 * Opens a serialized file from disk or memory, parses its header and metadata into an object table
 * and a list of external files, and then fills single objects on request. Both openers install
 * m_Reader and call Init, which runs ReadHeader and, through it, ReadMetadata; objects can be read
 * once that chain returns true. Table offsets count from the start of the serialized file, and
 * m_BaseOffset is added when reading. Lookups binary-search m_Objects by path id, so changes to
 * the table must keep its order.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
const char* const kSourceFile = "Runtime/Serialize/SerializedFile.cpp";

void LogFileError(const std::string& text, int line)
{
    LogMessageString(text, 0, kSourceFile, line, kLogModeError, 0, 0);
}

// The header is big-endian whatever byte order the rest uses. Bytes are widened to unsigned before
// shifting because a set top bit would overflow a signed int. 00 00 01 02 gives 258; FF FF FF FF
// gives -1.
int32_t ReadBigEndian32(const uint8_t* bytes)
{
    return int32_t(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]));
}

// Reads the metadata block field by field. A fixed-width field that would
// cross the end of the block fails the cursor; strings stop at their NUL or
// at the end, whichever comes first.
class MetadataCursor
{
public:
    // The cursor keeps a pointer, not a copy, so the block must outlive it. m_Position stays at or
    // below m_Size, which keeps the unsigned subtractions in the methods from wrapping.
    MetadataCursor(const uint8_t* data, size_t size, bool swap) : m_Data(data), m_Size(size), m_Position(0), m_Swap(swap) {}

    template <class T>
    bool Read(T& value)
    {
        if (m_Size - m_Position < sizeof(T))
        {
            // Jumping to the end makes the failure stick: later fixed-width reads fail too and
            // later strings come out empty, instead of being decoded from a shifted position.
            m_Position = m_Size;
            return false;
        }
        // Fields may be unaligned, so the value goes through a byte buffer. On a little-endian
        // machine with swapping on, 00 00 00 05 becomes 05 00 00 00 and reads as 5.
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, m_Data + m_Position, sizeof(T));
        if (m_Swap)
            std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        m_Position += sizeof(T);
        return true;
    }

    void ReadString(std::string& text)
    {
        if (m_Position >= m_Size)
        {
            text.clear(); // also for an empty block, whose data may be null
            return;
        }
        const uint8_t* start = m_Data + m_Position;
        const void* terminator = std::memchr(start, 0, m_Size - m_Position);
        // For the bytes a, b, NUL, c the length is 2 and the position moves from 0 to 2, then 3.
        // Without a NUL the text takes the rest of the block.
        const size_t length = terminator != nullptr ? size_t(static_cast<const uint8_t*>(terminator) - start)
                                                    : m_Size - m_Position;
        text.assign(reinterpret_cast<const char*>(start), length);
        m_Position += length;
        if (m_Position < m_Size)
            ++m_Position; // past the NUL
    }

    size_t Left() const { return m_Size - m_Position; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position;
    bool m_Swap;
};

// The version string a file with objects must carry: exactly the engine
// version, or any text whose part after the first newline is "1".
bool IsAcceptedEngineVersion(const std::string& version)
{
    const size_t newline = version.find('\n');
    if (newline == std::string::npos)
        return version == kSerializedFileEngineVersion;
    // The whole remainder must match, so a newline followed by 1 passes and one followed by 12
    // does not. A newline at the very end compares empty text with "1" and fails.
    return version.compare(newline + 1, std::string::npos, "1") == 0;
}
} // namespace

SerializedFile::SerializedFile()
    : m_BaseOffset(0), m_SwapEndian(false), m_TableChanged(false), m_ReadFromMemory(false),
      m_ReportedBigEndian(false), m_LongPathIDs(false), m_Options(0), m_TargetPlatform(-2), m_Version(0),
      m_MetadataSize(0), m_FileSize(0), m_DataOffset(0), m_TypeTreeCount(0), m_ExternalCount(0)
{
}

SerializedFile::~SerializedFile() = default;

bool SerializedFile::OpenFile(const std::string& path, ResourceImage* images[kResourceImageCount], size_t blockSize,
                              int cacheBlockCount, uint32_t options, int baseOffset)
{
    // The smart pointers take over the images before the file is read, so they are held even if
    // Init fails. A null array empties the slots.
    for (int i = 0; i < kResourceImageCount; ++i)
        m_Images[i].reset(images != nullptr ? images[i] : nullptr);
    m_PathName = path;
    m_BaseOffset = baseOffset;
    m_Reader.reset(new FileCacherRead(path, blockSize, cacheBlockCount));
    return Init(options);
}

bool SerializedFile::OpenMemory(const std::string& path, uint8_t* const* blocks, size_t size, int baseOffset,
                                uint32_t options)
{
    m_ReadFromMemory = true;
    m_PathName = path;
    m_BaseOffset = baseOffset;
    m_Reader.reset(new MemoryCacherReadBlocks(blocks, size, kMemoryFileBlockSize));
    return Init(options);
}

bool SerializedFile::Init(uint32_t options)
{
    m_Options = options | kTransferFromMemoryFile;
    // Provisional: ReadHeader replaces this with the byte order stored in the file, so the option
    // is what counts only while no header has been read.
    m_SwapEndian = (options & kTransferSwapEndian) != 0;
    if (m_Reader == nullptr)
        return true;
    return ReadHeader();
}

bool SerializedFile::RefuseHeader(const std::string& why, int line) const
{
    LogFileError("Failed to read file '" + m_PathName + "': " + why + ".", line);
    return false;
}

bool SerializedFile::ReadHeader()
{
    const uint64_t length = m_Reader->GetLength();
    if (m_BaseOffset < 0 || length < uint64_t(m_BaseOffset) + kSerializedFileHeaderSize)
    {
        // The length covers the whole source, but this file begins at m_BaseOffset. With offset
        // 100, a source of 110 bytes holds 10 and is reported as too short; one of 90 gives -10
        // and is reported as empty.
        const int64_t held = m_BaseOffset < 0 ? 0 : int64_t(length) - m_BaseOffset;
        if (held <= 0)
            return RefuseHeader("it is empty", __LINE__);
        return RefuseHeader("it is " + std::to_string(held) + " bytes long, shorter than the " +
                                std::to_string(kSerializedFileHeaderSize) + "-byte header",
                            __LINE__);
    }
    uint8_t header[kSerializedFileHeaderSize];
    m_Reader->ReadDirect(header, size_t(m_BaseOffset), sizeof header);
    m_MetadataSize = ReadBigEndian32(header + 0);
    m_FileSize = ReadBigEndian32(header + 4);
    m_Version = ReadBigEndian32(header + 8);
    const int32_t dataOffset = ReadBigEndian32(header + 12);

    if (m_MetadataSize == -1)
        return RefuseHeader("its header is damaged (metadata size -1)", __LINE__);
    // Compared as unsigned so that a negative version becomes a huge number and fails the same
    // upper limit.
    if (m_Version == 1 || uint32_t(m_Version) > uint32_t(kSerializedFileVersion))
        return RefuseHeader("its header is damaged (format version " + std::to_string(uint32_t(m_Version)) + ")",
                            __LINE__);

    const uint64_t fileSize = uint32_t(m_FileSize);
    const uint64_t metadataSize = uint32_t(m_MetadataSize);
    // A source longer than the stated size passes, which lets other data follow the file.
    if (length < uint64_t(m_BaseOffset) + fileSize)
        return RefuseHeader("it is shorter than its header says (" + std::to_string(length - uint64_t(m_BaseOffset)) +
                                " of " + std::to_string(fileSize) + " bytes)",
                            __LINE__);

    uint8_t endianness;
    uint64_t metadataStart;
    uint64_t metadataLength;
    int64_t objectLimit;
    // Version 9 has its metadata right behind the header and its object data at dataOffset. The
    // other accepted versions end with the metadata, led by the byte-order byte. Both branches set
    // the same variables for the shared code below.
    if (m_Version == 9)
    {
        if (uint32_t(dataOffset) > fileSize)
            return RefuseHeader("its header is damaged (data offset " + std::to_string(uint32_t(dataOffset)) +
                                    " beyond the file size " + std::to_string(fileSize) + ")",
                                __LINE__);
        // The metadata must lie inside the file, after the header.
        if (m_MetadataSize < 0 || kSerializedFileHeaderSize + metadataSize > fileSize)
            return RefuseHeader("its header is damaged (metadata size " + std::to_string(metadataSize) +
                                    " does not fit the file size " + std::to_string(fileSize) + ")",
                                __LINE__);
        endianness = header[16];
        metadataStart = kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        m_DataOffset = dataOffset;
        objectLimit = int64_t(fileSize);
    }
    else
    {
        if (m_MetadataSize == 0 || metadataSize > fileSize)
            return RefuseHeader("its header is damaged (metadata size " + std::to_string(metadataSize) +
                                    " does not fit the file size " + std::to_string(fileSize) + ")",
                                __LINE__);
        // With a file size of 1000 and a metadata size of 200, the byte-order byte is at 800, the
        // fields run from 801 for 199 bytes, and objects must end by 800.
        m_Reader->ReadDirect(&endianness, size_t(m_BaseOffset + fileSize - metadataSize), 1);
        metadataStart = fileSize - metadataSize + 1;
        metadataLength = metadataSize - 1;
        m_DataOffset = 0;
        objectLimit = int64_t(fileSize - metadataSize);
    }
    if (endianness > 1)
        return RefuseHeader("its header is damaged (byte order " + std::to_string(int(endianness)) + ")", __LINE__);
    // Must be set before ReadMetadata, whose cursor takes its swap setting from here. ReadObject
    // later uses it to decide whether object data is read.
    m_SwapEndian = endianness == 1;

    std::vector<uint8_t> metadata(static_cast<size_t>(metadataLength));
    if (metadataLength != 0)
        m_Reader->ReadDirect(metadata.data(), size_t(uint64_t(m_BaseOffset) + metadataStart), size_t(metadataLength));
    if (!ReadMetadata(metadata.data(), metadata.size(), objectLimit))
    {
        LogFileError("Failed to read file '" + m_PathName + "' because it is corrupted.", __LINE__);
        return false;
    }
    return true;
}

// The fields carry no tags, so they must be consumed in stored order, and a missed or extra read
// shifts whatever follows. A false return may leave the tables partly filled.
bool SerializedFile::ReadMetadata(const uint8_t* metadata, size_t size, int64_t objectLimit)
{
    MetadataCursor cursor(metadata, size, m_SwapEndian);
    m_Objects.clear();
    m_ExternalBlocks.clear();
    m_ExternalCount = 0;

    if (m_Version >= 7)
        cursor.ReadString(m_EngineVersion);
    if (m_Version >= 8)
    {
        if (!cursor.Read(m_TargetPlatform))
            return false;
        if (m_TargetPlatform != kSerializedFileTargetPlatform)
        {
            LogFileError(FormatString("The file can not be loaded because it was created for another build target "
                                      "that is not compatible with this platform.\nPlease make sure to build asset "
                                      "bundles using the build target platform that it is used by.\nFile's Build "
                                      "target is: %d\n",
                                      m_TargetPlatform),
                         __LINE__);
            return false;
        }
    }

    if (!cursor.Read(m_TypeTreeCount))
        return false;
    if (m_TypeTreeCount != 0)
        LogFileError("Serialized file contains typetree's but the target can't use them. Will ignore typetrees.",
                     __LINE__);

    int32_t longPathIDs = 0;
    if (m_Version >= 7 && !cursor.Read(longPathIDs))
        return false;
    m_LongPathIDs = longPathIDs != 0;

    int32_t objectCount = 0;
    if (!cursor.Read(objectCount))
        return false;
    const size_t entrySize = m_LongPathIDs ? 24 : 20;
    // Checked before reserve so that a damaged count cannot ask for a huge allocation. An entry
    // takes 24 bytes with 8-byte path ids and 20 with 4-byte ones, so 100 short entries need 2000
    // bytes left.
    if (objectCount < 0 || uint64_t(objectCount) * entrySize > cursor.Left())
        return false;
    m_Objects.reserve(size_t(objectCount));
    for (int32_t i = 0; i < objectCount; ++i)
    {
        ObjectEntry entry;
        if (m_LongPathIDs)
        {
            int64_t pathID = 0;
            if (!cursor.Read(pathID))
                return false;
            entry.pathID = int32_t(uint32_t(uint64_t(pathID))); // only the low 32 bits are kept
        }
        else if (!cursor.Read(entry.pathID))
            return false;
        int32_t byteStart = 0;
        if (!cursor.Read(byteStart) || !cursor.Read(entry.byteSize) || !cursor.Read(entry.typeID) ||
            !cursor.Read(entry.classID) || !cursor.Read(entry.isDeleted))
            return false;
        // byteStart is relative to the data offset: offset 4096, start 100 and size 50 span 4196
        // to 4246, and that end must not pass objectLimit. The 64-bit sums let the range test see
        // true values before start is narrowed.
        const int64_t start = int64_t(byteStart) + int64_t(m_DataOffset);
        const int64_t end = start + int64_t(entry.byteSize);
        if (start < 0 || entry.byteSize < 0 || end > std::numeric_limits<int32_t>::max() || end > objectLimit)
            return false;
        entry.byteStart = int32_t(start);
        m_Objects.push_back(entry);
    }

    // A file without objects passes with any version text, as do builtin resources and files that
    // declare type trees.
    if (!m_Objects.empty() && m_TypeTreeCount == 0 && (m_Options & kTransferBuiltinResources) == 0 &&
        !IsAcceptedEngineVersion(m_EngineVersion))
    {
        LogFileError("Invalid serialized file version. File: \"" + m_PathName + "\". Expected version: " +
                         kSerializedFileEngineVersion + ". Actual version: " + m_EngineVersion + ".",
                     __LINE__);
        return false;
    }

    int32_t externalCount = 0;
    if (!cursor.Read(externalCount))
        return false;
    // The fewest bytes an entry takes: its strings' terminators, and the GUID
    // and type of newer versions.
    const size_t externalSize = 1 + (m_Version >= 6 ? 1 : 0) + (m_Version >= 5 ? 20 : 0);
    // The minimum is 22 bytes from version 6 on, 21 in version 5 and 1 before that.
    if (externalCount < 0 || uint64_t(externalCount) * externalSize > cursor.Left())
        return false;
    for (int32_t i = 0; i < externalCount; ++i)
    {
        FileIdentifier entry;
        if (m_Version >= 6)
            cursor.ReadString(entry.extra);
        if (m_Version >= 5)
        {
            for (uint32_t& word : entry.guid)
                if (!cursor.Read(word))
                    return false;
            if (!cursor.Read(entry.type))
                return false;
        }
        cursor.ReadString(entry.pathName);
        AddExternal(entry);
    }

    if (m_Version >= 5)
    {
        // The text is read and dropped; ReadString cannot fail, so a file that ends before it is
        // still accepted.
        std::string trailing;
        cursor.ReadString(trailing);
    }
    return true;
}

// Gives the first entry whose id is not below pathID: the match if there is one, otherwise the
// place to insert it. Needs m_Objects in ascending pathID order.
std::vector<ObjectEntry>::iterator SerializedFile::LowerBound(int pathID)
{
    return std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                            [](const ObjectEntry& entry, int id) { return entry.pathID < id; });
}

std::vector<ObjectEntry>::const_iterator SerializedFile::LowerBound(int pathID) const
{
    return std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                            [](const ObjectEntry& entry, int id) { return entry.pathID < id; });
}

// Also returns entries marked deleted, so callers test isDeleted where it matters. The pointer
// leads into m_Objects and must not be kept across a MarkDeleted that inserts.
const ObjectEntry* SerializedFile::FindEntry(int pathID) const
{
    auto found = LowerBound(pathID);
    return found != m_Objects.end() && found->pathID == pathID ? &*found : nullptr;
}

// A missing or deleted entry leaves object and changed untouched. A null object is produced here
// and handed back through the reference; otherwise the caller's object is filled in place.
void SerializedFile::ReadObject(int pathID, int instanceID, ObjectCreationMode mode, bool persistent, Object*& object,
                                bool* changed)
{
    const ObjectEntry* entry = FindEntry(pathID);
    if (entry == nullptr || entry->isDeleted != 0)
        return;

    if (object == nullptr)
    {
        object = Object::Produce(entry->classID, instanceID, kMemBaseObject, mode);
        if (object == nullptr)
        {
            LogFileError("Could not produce class with ID " + FormatDecimalInt(entry->classID), __LINE__);
            return;
        }
    }
    object->SetIsPersistent(persistent);

    if (!m_SwapEndian)
    {
        uint32_t flags = m_Options | kTransferFileReferences;
        if (mode == kCreateObjectFromLoadingThread)
            flags |= kTransferOnLoadingThread;
        BinaryReadTransfer transfer;
        transfer.SetFlags(flags);
        transfer.SetResourceImages(m_Images[kResourceImageGPU].get(), m_Images[kResourceImageNormal].get(),
                                   m_Images[kResourceImageStreamed].get());
        // The table offset plus the file's place in the source: 4196 in a file at base 1000 is
        // read from 5196.
        const size_t start = size_t(entry->byteStart) + size_t(m_BaseOffset);
        transfer.GetCachedReader().BeginRead(*m_Reader, start, size_t(entry->byteSize));
        object->ReadBinary(transfer);
        // EndRead gives an absolute position, so start is subtracted to get the bytes ReadBinary
        // consumed. A mismatch is logged, but the object is kept.
        const size_t read = transfer.GetCachedReader().EndRead() - start;
        if (read != size_t(entry->byteSize))
        {
            if (entry->classID == 114)
                LogFileError(FormatString("A script behaviour has a different serialization layout when loading. "
                                          "(Read %d bytes but expected %d bytes)\nDid you #ifdef DUZAD_EDITOR a "
                                          "section of your serialized properties in any of your scripts?",
                                          int(read), entry->byteSize),
                             __LINE__);
            else
                LogFileError(FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but "
                                          "expected %d bytes)",
                                          Object::ClassNameOf(entry->classID), int(read), entry->byteSize),
                             __LINE__);
        }
        if (changed != nullptr)
            *changed = false;
    }
    else if (!m_ReportedBigEndian)
    {
        // The player reads no big-endian object data; the objects keep their
        // constructed state. Said once so the missing data is not silent.
        m_ReportedBigEndian = true;
        LogFileError("The file '" + m_PathName +
                         "' is big-endian; its objects are created but their data is not read.",
                     __LINE__);
    }

    if (m_Options & kTransferBuiltinResources)
        object->SetHideFlags(15);
}

// Appends to out without clearing it, in table order. A class that is unregistered or has no
// factory is left out, since it could not be produced.
void SerializedFile::ListLoadableObjects(std::vector<int32_t>& out) const
{
    for (const ObjectEntry& entry : m_Objects)
    {
        if (entry.isDeleted != 0)
            continue;
        const ClassRegistration* registration = Object::GetClassRegistration(entry.classID);
        if (registration != nullptr && registration->factory != nullptr)
            out.push_back(entry.pathID);
    }
}

// Answers for deleted entries too; -1 means that the id has no entry at all.
int SerializedFile::GetClassID(int pathID) const
{
    const ObjectEntry* entry = FindEntry(pathID);
    return entry != nullptr ? entry->classID : -1;
}

bool SerializedFile::IsAvailable(int pathID) const
{
    const ObjectEntry* entry = FindEntry(pathID);
    return entry != nullptr && entry->isDeleted == 0;
}

// Returns whether the id was already in the table. An unknown id gets an empty deleted entry at
// its sorted place: with 2, 5, 9 present, marking 7 gives 2, 5, 7, 9 and false; marking it again
// gives true.
bool SerializedFile::MarkDeleted(int pathID)
{
    m_TableChanged = true;
    auto found = LowerBound(pathID);
    if (found != m_Objects.end() && found->pathID == pathID)
    {
        found->isDeleted = 1;
        return true;
    }
    ObjectEntry entry = {pathID, 0, 0, 0, 0, 1};
    m_Objects.insert(found, entry);
    return false;
}

// Entries live in fixed-size blocks that do not move as the list grows, so references from
// GetExternal stay valid until ReadMetadata clears the blocks.
void SerializedFile::AddExternal(const FileIdentifier& entry)
{
    // True when the existing blocks are full, and also at the start, where 0 entries equal the
    // capacity of 0 blocks.
    if (m_ExternalCount == m_ExternalBlocks.size() * kExternalBlockSize)
        m_ExternalBlocks.emplace_back(new FileIdentifier[kExternalBlockSize]);
    m_ExternalBlocks[m_ExternalCount / kExternalBlockSize][m_ExternalCount % kExternalBlockSize] = entry;
    ++m_ExternalCount;
}

// The caller must keep index below m_ExternalCount. If a block held 64 entries, index 70 would be
// slot 6 of block 1.
const FileIdentifier& SerializedFile::GetExternal(size_t index) const
{
    return m_ExternalBlocks[index / kExternalBlockSize][index % kExternalBlockSize];
}
