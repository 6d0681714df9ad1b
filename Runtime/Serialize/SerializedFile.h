// The reader of the serialized-file format: one data file ("mainData",
// "sharedassets0.assets", the built-in resources, files inside downloaded
// archives) with its object table, its table of other files it refers to and
// the objects' bytes.
//
// Layout (offsets relative to the base offset of the file inside its reader):
//   header, 20 bytes, big-endian: metadata size, file size, version, data
//     offset (version 9), endianness byte (version 9), 3 reserved bytes;
//   version 9: metadata at 20, objects counted from the data offset;
//   versions 0 and 2-8: metadata at the end of the file (file size - metadata
//     size), led by the endianness byte; objects counted from 0.
// The metadata (in the byte order of the endianness byte): engine version
// (>= 7), target platform (>= 8), type-tree count, long path IDs flag (>= 7),
// object entries, external entries, a trailing string (>= 5).
//
//   SerializedFile file;
//   if (file.OpenFile(path, images, 7168, 2, 0, 0))
//       file.ReadObject(pathID, instanceID, kCreateObjectDefault, true, object, nullptr);
//
// No lock: the persistent manager uses a file under its own lock. Every
// failure is logged and answered with false or nothing; bad files never
// crash the reader.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/CacheWrap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One external entry: another file that this file's references point into.
// The persistent manager identifies files by path only; the other fields are
// kept as read.
struct FileIdentifier
{
    std::string pathName;
    int32_t type = 0;
    uint32_t guid[4] = {0, 0, 0, 0};
    std::string extra;
};

// One row of the object table. byteStart is absolute within the file (the
// stored start plus the data offset), not counting the base offset.
struct ObjectEntry
{
    int32_t pathID;
    int32_t byteStart;
    int32_t byteSize;
    int32_t typeID;
    int16_t classID;
    int16_t isDeleted;
};
static_assert(sizeof(ObjectEntry) == 20, "an object entry is five 32-bit words");

// The newest format this reader knows, and what the player's files must say.
const int32_t kSerializedFileVersion = 9;
const char* const kSerializedFileEngineVersion = "3.5.6f4";
const int32_t kSerializedFileTargetPlatform = 9;
const size_t kSerializedFileHeaderSize = 20;
// Files in memory are read through blocks of this size.
const size_t kMemoryFileBlockSize = 102400;

class SerializedFile
{
public:
    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Reads the file at path through a block cache of cacheBlockCount blocks
    // of blockSize bytes. images: "resG", "res", "resS" (any may be null);
    // the file owns them from here on, also when opening fails.
    bool OpenFile(const std::string& path, ResourceImage* images[kResourceImageCount], size_t blockSize,
                  int cacheBlockCount, uint32_t options, int baseOffset);
    // Reads size bytes held in 102400-byte blocks (blocks[i] is block i). The
    // blocks and the array must outlive the file. path names it in messages.
    bool OpenMemory(const std::string& path, uint8_t* const* blocks, size_t size, int baseOffset, uint32_t options);
    // Stores the options (kTransferFromMemoryFile always added) and reads the
    // header and metadata when a reader is present; with none (a file being
    // written) it succeeds at once.
    bool Init(uint32_t options);

    // Reads the object of pathID. When object is null it is created (the
    // entry's class, instanceID, creation mode) and returned in object. A
    // missing or deleted entry does nothing. changed, when given, is cleared.
    void ReadObject(int pathID, int instanceID, ObjectCreationMode mode, bool persistent, Object*& object,
                    bool* changed);

    // Path IDs of entries that are not deleted and whose class can be made.
    void ListLoadableObjects(std::vector<int32_t>& out) const;
    int32_t GetHighestPathID() const { return m_Objects.empty() ? 0 : m_Objects.back().pathID; }
    // -1 for a path ID without an entry.
    int GetClassID(int pathID) const;
    bool IsAvailable(int pathID) const;
    // True when an entry existed; a missing one is inserted as deleted.
    bool MarkDeleted(int pathID);

    // Appends an external entry; entries never move once made.
    void AddExternal(const FileIdentifier& entry);
    size_t GetExternalCount() const { return m_ExternalCount; }
    const FileIdentifier& GetExternal(size_t index) const;

    const std::vector<ObjectEntry>& GetObjects() const { return m_Objects; }
    const ObjectEntry* FindEntry(int pathID) const;

    // What the header and metadata said (for listings and tests).
    int32_t GetVersion() const { return m_Version; }
    int32_t GetMetadataSize() const { return m_MetadataSize; }
    int32_t GetFileSize() const { return m_FileSize; }
    int32_t GetDataOffset() const { return m_DataOffset; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    bool IsBigEndian() const { return m_SwapEndian; }
    bool HasLongPathIDs() const { return m_LongPathIDs; }
    int32_t GetTypeTreeCount() const { return m_TypeTreeCount; }
    uint32_t GetOptions() const { return m_Options; }
    bool IsReadFromMemory() const { return m_ReadFromMemory; }
    bool IsTableChanged() const { return m_TableChanged; }
    const std::string& GetPathName() const { return m_PathName; }
    int GetBaseOffset() const { return m_BaseOffset; }
    // The companion image of a group, or null.
    const ResourceImage* GetResourceImage(ResourceImageGroup group) const { return m_Images[group].get(); }

private:
    bool ReadHeader();
    // Logs why the header is refused, naming the file; always false.
    bool RefuseHeader(const std::string& why, int line) const;
    bool ReadMetadata(const uint8_t* metadata, size_t size, int64_t objectLimit);
    std::vector<ObjectEntry>::iterator LowerBound(int pathID);
    std::vector<ObjectEntry>::const_iterator LowerBound(int pathID) const;

    static const size_t kExternalBlockSize = 1024;

    int m_BaseOffset;
    std::vector<ObjectEntry> m_Objects;
    bool m_SwapEndian;
    bool m_TableChanged;
    bool m_ReadFromMemory;
    bool m_ReportedBigEndian;
    bool m_LongPathIDs;
    uint32_t m_Options;
    int32_t m_TargetPlatform;
    int32_t m_Version;
    int32_t m_MetadataSize;
    int32_t m_FileSize;
    int32_t m_DataOffset;
    int32_t m_TypeTreeCount;
    std::string m_EngineVersion;
    std::string m_PathName;
    // Blocks of 1024 entries, so an entry keeps its address as the table
    // grows.
    std::vector<std::unique_ptr<FileIdentifier[]>> m_ExternalBlocks;
    size_t m_ExternalCount;
    std::unique_ptr<CacheReaderBase> m_Reader;
    std::unique_ptr<ResourceImage> m_Images[kResourceImageCount];
};
