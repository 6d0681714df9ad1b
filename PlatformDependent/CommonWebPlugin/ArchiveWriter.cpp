/*
 * Turns an archive description into the bytes of a streamed archive. WriteStreamedArchive first
 * checks the description, then computes where each file lands, since the directory in front of the
 * files holds their offsets. The directory and files are serialised into one buffer, which
 * Compress packs or which is stored as it is. The header comes last in time though first in the
 * output, because it holds the final file size. The caller's output is replaced only after the
 * checks and the compression have succeeded.
 */
#include "PlatformDependent/CommonWebPlugin/ArchiveWriter.h"

#include <lzma.h>

namespace
{
const size_t kFileAlignment = 8;

// Takes 64 bits so that sizes can be passed directly, but keeps only the low 32; the INT32_MAX
// checks in WriteStreamedArchive keep sizes and offsets in range. 258 becomes 00 00 01 02.
void PutInt32(std::vector<uint8_t>& out, int64_t value)
{
    const uint32_t v = uint32_t(value);
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Rounds up to the next multiple of 8 and leaves multiples alone: 21 gives 28 / 8 * 8 = 24, and 24
// gives 31 / 8 * 8 = 24.
size_t AlignUp(size_t value)
{
    return (value + kFileAlignment - 1) / kFileAlignment * kFileAlignment;
}

bool Fail(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

bool Compress(const std::vector<uint8_t>& data, uint32_t preset, std::vector<uint8_t>& out, std::string* error)
{
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, preset))
        return Fail(error, "unsupported LZMA preset");
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        return Fail(error, "the LZMA encoder could not start");
    // A generous first guess, so that the growing loop below is seldom needed.
    out.resize(data.size() + data.size() / 2 + 65536);
    stream.next_in = data.data();
    stream.avail_in = data.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    lzma_ret result;
    // LZMA_FINISH tells the encoder that all input is present, so LZMA_OK means it needs more
    // output space. Resizing can move the buffer, which is why next_out is set again behind the
    // bytes already written.
    while ((result = lzma_code(&stream, LZMA_FINISH)) == LZMA_OK)
    {
        const size_t used = out.size() - stream.avail_out;
        out.resize(out.size() * 2);
        stream.next_out = out.data() + used;
        stream.avail_out = out.size() - used;
    }
    out.resize(out.size() - stream.avail_out);
    // Freed before the result is tested, so the failure path releases the encoder too.
    lzma_end(&stream);
    // 13 bytes are the .lzma header: 5 of properties and dictionary size, then the 8 size bytes
    // overwritten below.
    if (result != LZMA_STREAM_END || out.size() < 13)
        return Fail(error, "LZMA compression failed");
    // The .lzma encoder writes "size unknown" (all ones); readers take the size
    // from these 8 bytes, so store the real one.
    const uint64_t size = data.size();
    // Little-endian, unlike the archive's own integers: a size of 300 is stored as 2C 01 followed
    // by six zeros.
    for (int i = 0; i < 8; ++i)
        out[5 + size_t(i)] = uint8_t(size >> (8 * i));
    return true;
}
} // namespace

bool WriteStreamedArchive(const ArchiveDescription& description, std::vector<uint8_t>& out, ArchiveLayout* layout,
                          std::string* error)
{
    if (description.version < 1 || description.version > 3)
        return Fail(error, "archive versions are 1 to 3");
    if (description.levelsNeeded < 0 || size_t(description.levelsNeeded) > description.levelEnds.size())
        return Fail(error, "levels needed must lie between 0 and the level count");
    // Equal neighbours pass, so two levels may end with the same file.
    for (size_t i = 0; i < description.levelEnds.size(); ++i)
        if (description.levelEnds[i] >= description.files.size() ||
            (i > 0 && description.levelEnds[i] < description.levelEnds[i - 1]))
            return Fail(error, "level ends must name files in ascending order");
    // A version 1 header has no file size: readers of stored data take the
    // payload to end where the last level is complete.
    if (!description.compressed && description.version == 1 &&
        (description.levelEnds.empty() || description.levelEnds.back() + 1 != description.files.size()))
        return Fail(error, "a stored version 1 archive must end with its last level's last file");

    // Decoded data: the directory, then each file at a multiple of 8.
    size_t directorySize = 4;
    for (const ArchiveFile& file : description.files)
        directorySize += file.name.size() + 1 + 8;
    ArchiveLayout result;
    size_t position = AlignUp(directorySize);
    for (const ArchiveFile& file : description.files)
    {
        // Files "a" and "b" of 5 and 3 bytes need a directory of 4 + 10 + 10 = 24 bytes, so they
        // start at 24 and at 32 (29 rounded up).
        result.fileOffsets.push_back(position);
        position = AlignUp(position + file.bytes.size());
    }
    // No padding follows the last file: the example ends at 32 + 3 = 35, not 40.
    result.decodedSize = description.files.empty()
                             ? directorySize
                             : result.fileOffsets.back() + description.files.back().bytes.size();
    if (result.decodedSize > size_t(INT32_MAX))
        return Fail(error, "archives hold at most 2 GB");

    std::vector<uint8_t> decoded;
    decoded.reserve(result.decodedSize);
    PutInt32(decoded, int64_t(description.files.size()));
    for (size_t i = 0; i < description.files.size(); ++i)
    {
        PutString(decoded, description.files[i].name);
        PutInt32(decoded, int64_t(result.fileOffsets[i]));
        PutInt32(decoded, int64_t(description.files[i].bytes.size()));
    }
    for (size_t i = 0; i < description.files.size(); ++i)
    {
        // Fills the alignment gap before the file with zeros.
        decoded.resize(result.fileOffsets[i], 0);
        decoded.insert(decoded.end(), description.files[i].bytes.begin(), description.files[i].bytes.end());
    }
    for (size_t end : description.levelEnds)
        result.levelSizes.push_back(int32_t(result.fileOffsets[end] + description.files[end].bytes.size()));

    std::vector<uint8_t> payload;
    if (description.compressed)
    {
        if (!Compress(decoded, description.lzmaPreset, payload, error))
            return false;
    }
    else
        payload.swap(decoded);

    const std::string& signature = description.compressed ? std::string("DuzadWeb") : std::string("DuzadRaw");
    // Must equal the bytes written before the payload, as the reader skips this many. A version 3
    // header with the default strings and one level takes 9 + 4 + 4 + 8 + 16 + 8 + 8 = 57.
    result.headerSize = signature.size() + 1 + 4 + description.firstString.size() + 1 +
                        description.secondString.size() + 1 + 4 * 4 + 8 * description.levelEnds.size() +
                        (description.version >= 2 ? 4 : 0) + (description.version >= 3 ? 4 : 0);
    const size_t fileSize = result.headerSize + payload.size();
    if (fileSize > size_t(INT32_MAX))
        return Fail(error, "archives hold at most 2 GB");

    out.clear();
    out.reserve(fileSize);
    PutString(out, signature);
    PutInt32(out, description.version);
    PutString(out, description.firstString);
    PutString(out, description.secondString);
    PutInt32(out, description.storedValue);
    PutInt32(out, int64_t(result.headerSize));
    PutInt32(out, description.levelsNeeded);
    PutInt32(out, int64_t(description.levelEnds.size()));
    for (int32_t levelSize : result.levelSizes)
    {
        // The first value of each pair is the download size after which the
        // level can be complete: exact for stored data, the whole file for LZMA.
        PutInt32(out, description.compressed ? int64_t(fileSize) : int64_t(result.headerSize) + levelSize);
        PutInt32(out, levelSize);
    }
    if (description.version >= 2)
        PutInt32(out, int64_t(fileSize));
    if (description.version >= 3)
        PutInt32(out, int64_t(result.decodedSize));
    out.insert(out.end(), payload.begin(), payload.end());
    if (layout != nullptr)
        *layout = result;
    return true;
}
