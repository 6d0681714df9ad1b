/*
 * Turns a description into the bytes of one serialized file. Object starts are computed first,
 * because the metadata records them, and the header is filled in last, once the total size is
 * known. Version 9 puts the metadata before the objects, other versions put it after them.
 * Overrides in the description change only the numbers written, never where bytes are placed.
 */
#include "tools/playerdata/SerializedFileBuilder.h"

#include <algorithm>
#include <cstring>

namespace
{
const size_t kObjectAlignment = 8;

// Rounds up to a multiple of alignment: 13 with 8 gives 20 / 8 * 8 = 16, and 16 stays 16.
size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

class ByteWriter
{
public:
    explicit ByteWriter(bool bigEndian) : m_BigEndian(bigEndian) {}

    template <class T>
    void Put(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        // memcpy took the host's byte order, so this reversal gives big-endian output on a
        // little-endian host.
        if (m_BigEndian)
            std::reverse(raw, raw + sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    void PutString(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }

    std::vector<uint8_t> bytes;

private:
    bool m_BigEndian;
};

// The header is big-endian whatever d.endianness says. The vector must already reach offset + 4.
void PutBigEndian32(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    const uint32_t u = uint32_t(value);
    bytes[offset + 0] = uint8_t(u >> 24);
    bytes[offset + 1] = uint8_t(u >> 16);
    bytes[offset + 2] = uint8_t(u >> 8);
    bytes[offset + 3] = uint8_t(u);
}

// The version decides which fields exist. Starts are fixed-width, so the length does not depend on
// their values, and starts needs one entry for each object.
std::vector<uint8_t> BuildMetadata(const SerializedFileDescription& d, const std::vector<int32_t>& starts)
{
    ByteWriter out(d.endianness == 1);
    if (d.version >= 7)
        out.PutString(d.engineVersion);
    if (d.version >= 8)
        out.Put<int32_t>(d.targetPlatform);
    out.Put<int32_t>(d.typeTreeCount);
    if (d.version >= 7)
        out.Put<int32_t>(d.longPathIDs ? 1 : 0);
    // An overridden count leaves the number of records that follow unchanged.
    out.Put<int32_t>(d.objectCount.value_or(int32_t(d.objects.size())));
    for (size_t i = 0; i < d.objects.size(); ++i)
    {
        const SerializedObjectRecord& object = d.objects[i];
        if (d.longPathIDs)
            out.Put<int64_t>(object.pathID);
        else
            out.Put<int32_t>(int32_t(object.pathID));
        out.Put<int32_t>(object.byteStart.value_or(starts[i]));
        out.Put<int32_t>(object.byteSize.value_or(int32_t(object.bytes.size())));
        out.Put<int32_t>(object.typeID);
        out.Put<int16_t>(object.classID);
        out.Put<int16_t>(object.isDeleted);
    }
    out.Put<int32_t>(d.externalCount.value_or(int32_t(d.externals.size())));
    for (const FileIdentifier& external : d.externals)
    {
        if (d.version >= 6)
            out.PutString(external.extra);
        if (d.version >= 5)
        {
            for (uint32_t word : external.guid)
                out.Put<uint32_t>(word);
            out.Put<int32_t>(external.type);
        }
        out.PutString(external.pathName);
    }
    if (d.version >= 5)
        out.PutString(d.trailing);
    return out.bytes;
}
} // namespace

std::vector<uint8_t> BuildSerializedFile(const SerializedFileDescription& d)
{
    // Object starts relative to the first object byte; the objects follow
    // each other at multiples of 8.
    std::vector<int32_t> relativeStarts;
    size_t dataLength = 0;
    for (const SerializedObjectRecord& object : d.objects)
    {
        dataLength = AlignUp(dataLength, kObjectAlignment);
        relativeStarts.push_back(int32_t(dataLength));
        dataLength += object.bytes.size();
    }

    std::vector<uint8_t> metadata = BuildMetadata(d, relativeStarts);
    std::vector<uint8_t> file(kSerializedFileHeaderSize, 0);
    int32_t metadataSize;
    size_t dataStart;
    if (d.version == 9)
    {
        // Starts stay relative to dataStart here, so the metadata built above is already final.
        metadataSize = int32_t(metadata.size());
        file.insert(file.end(), metadata.begin(), metadata.end());
        dataStart = AlignUp(file.size(), kObjectAlignment);
    }
    else
    {
        // Objects right after the header, the metadata (led by the
        // endianness byte) at the end; starts count from the file start.
        metadataSize = int32_t(metadata.size() + 1);
        dataStart = AlignUp(kSerializedFileHeaderSize, kObjectAlignment);
        for (int32_t& start : relativeStarts)
            start += int32_t(dataStart);
        // Built again because the starts now include dataStart. The length is the same, so
        // metadataSize still holds.
        metadata = BuildMetadata(d, relativeStarts);
    }
    file.resize(dataStart, 0);
    for (size_t i = 0; i < d.objects.size(); ++i)
    {
        // Pads with zeros up to the object's start. Outside version 9 the start already contains
        // dataStart, so it is taken off again.
        file.resize(dataStart + size_t(relativeStarts[i]) - (d.version == 9 ? 0 : dataStart), 0);
        file.insert(file.end(), d.objects[i].bytes.begin(), d.objects[i].bytes.end());
    }
    if (d.version != 9)
    {
        file.push_back(d.endianness);
        file.insert(file.end(), metadata.begin(), metadata.end());
    }

    PutBigEndian32(file, 0, d.metadataSize.value_or(metadataSize));
    PutBigEndian32(file, 4, d.fileSize.value_or(int32_t(file.size())));
    PutBigEndian32(file, 8, d.version);
    // Other versions carry the endianness byte in front of the metadata, and bytes 12 to 15 stay
    // zero unless dataOffset is set.
    if (d.version == 9)
    {
        PutBigEndian32(file, 12, d.dataOffset.value_or(int32_t(dataStart)));
        file[16] = d.endianness;
    }
    else if (d.dataOffset)
        PutBigEndian32(file, 12, *d.dataOffset);
    return file;
}
