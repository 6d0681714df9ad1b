/*
 * Moves a read or write cursor over a source or destination that is handed out in fixed-size
 * blocks, with one block locked at a time. Small accesses that cross a block edge are split here,
 * and large reads bypass the block cache for their whole blocks. Errors are sticky: a failed
 * writer drops the rest and fails at the end, while a reader out of bounds yields zeros until the
 * next BeginRead. ResourceImage loads a whole file into memory, or keeps just the path when its
 * data is streamed.
 */
#include "Runtime/Serialize/CacheWrap.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace
{
// Stands in for a block the source could not provide, so that the cursor's
// pointers are never null: it holds no valid byte (start == end).
uint8_t s_NoBlock[4];
} // namespace

// ---------------------------------------------------------------------------
// CachedBlockWriter

CachedBlockWriter::CachedBlockWriter()
    : m_Position(nullptr), m_BlockStart(nullptr), m_BlockEnd(nullptr), m_BlockIndex(-1), m_Writer(nullptr),
      m_BlockSize(0), m_Failed(false)
{
}

// Leaves the cursor at the start of the block, so callers move it afterwards. The block held
// before must already be unlocked.
void CachedBlockWriter::LockWriterBlock(int index)
{
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    m_Writer->LockBlock(index, &start, &end);
    m_BlockIndex = index;
    if (start == nullptr)
    {
        // The destination could not grow (already reported); the rest of the
        // write goes nowhere and FinishWriting fails.
        m_Failed = true;
        start = end = s_NoBlock;
    }
    m_BlockStart = start;
    m_BlockEnd = end;
    m_Position = start;
}

void CachedBlockWriter::BeginWrite(CacheWriterBase& writer)
{
    m_Writer = &writer;
    m_BlockSize = writer.GetBlockSize();
    m_Failed = false;
    LockWriterBlock(0);
}

// Takes at most one block's worth of bytes, so that the value touches no more than the current
// block and the next; WriteSlow cuts larger data to fit.
void CachedBlockWriter::WriteAcrossBlocks(const void* data, size_t size)
{
    if (m_Failed || m_Writer == nullptr)
    {
        m_Failed = true;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(data);
    const size_t start = GetPosition();
    const size_t inCurrent = std::min(size, size_t(m_BlockEnd - m_Position));
    if (inCurrent != 0)
        std::memcpy(m_Position, in, inCurrent);

    const size_t stop = start + size;
    // With 256-byte blocks, 10 bytes at 250 put 6 in block 0 and stop at 260, which is offset 4 of
    // block 1; the other 4 go before the cursor. A write that stops at exactly 256 already locks
    // block 1.
    const int block = int(stop / m_BlockSize);
    if (block != m_BlockIndex)
    {
        m_Writer->UnlockBlock(m_BlockIndex);
        LockWriterBlock(block);
        if (m_Failed)
            return;
    }
    m_Position = m_BlockStart + (stop - size_t(m_BlockIndex) * m_BlockSize);
    // The rest of the value lies at the start of the new block, before the
    // cursor.
    const size_t rest = size - inCurrent;
    if (rest != 0)
        std::memcpy(m_Position - rest, in + inCurrent, rest);
}

void CachedBlockWriter::WriteSlow(const void* data, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(data);
    while (size != 0 && !m_Failed)
    {
        const size_t piece = std::min(size, m_BlockSize);
        WriteAcrossBlocks(in, piece);
        in += piece;
        size -= piece;
    }
}

void CachedBlockWriter::Align()
{
    // The negated offset modulo 4 is the padding: offset 5 gives 3 and offset 8 gives 0. It is
    // computed before the loop because Write may move to another block.
    const size_t padding = size_t(m_BlockStart - m_Position) & 3;
    const uint8_t zero = 0;
    for (size_t i = 0; i < padding; ++i)
        Write(zero);
}

bool CachedBlockWriter::FinishWriting()
{
    if (m_Writer == nullptr)
        return false;
    // Taken before the block index and pointers are reset, since the writer needs the final
    // length.
    const size_t end = GetPosition();
    if (m_BlockIndex >= 0)
        m_Writer->UnlockBlock(m_BlockIndex);
    m_BlockIndex = -1;
    // The writer is finished even after a failed block; the failure still makes the result false.
    const bool finished = m_Writer->FinishWriting(end);
    m_Position = m_BlockStart = m_BlockEnd = nullptr;
    return finished && !m_Failed;
}

// ---------------------------------------------------------------------------
// CachedBlockReader

CachedBlockReader::CachedBlockReader()
    : m_Position(s_NoBlock), m_BlockStart(s_NoBlock), m_BlockEnd(s_NoBlock), m_Reader(nullptr), m_BlockIndex(-1),
      m_BlockSize(0), m_RangeStart(0), m_RangeEnd(0), m_OutOfBounds(true)
{
}

// The index is recorded even when the source gives no bytes, so position arithmetic and the later
// unlock still refer to this block.
void CachedBlockReader::LockReaderBlock(int index)
{
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    m_Reader->LockBlock(index, &start, &end);
    if (start == nullptr || end < start)
        start = end = s_NoBlock;
    m_BlockIndex = index;
    m_BlockStart = start;
    m_BlockEnd = end;
}

// Locks a block without unlocking an earlier one, so a previous read must have been closed with
// EndRead.
void CachedBlockReader::BeginRead(CacheReaderBase& reader, size_t position, size_t size)
{
    m_Reader = &reader;
    m_BlockSize = reader.GetBlockSize();
    m_RangeStart = position;
    m_RangeEnd = position + size;
    m_OutOfBounds = false;
    const int block = int(position / m_BlockSize);
    LockReaderBlock(block);
    const size_t blockBegin = size_t(block) * m_BlockSize;
    // With 256-byte blocks, position 600 and size 100 select block 2, which begins at 512. The
    // cursor starts at offset 88 and the block end is cut to offset 188.
    m_Position = m_BlockStart + (position - blockBegin);
    // The fast path of this block stops at the range end.
    const size_t rangeInBlock = m_RangeEnd - blockBegin;
    if (rangeInBlock < size_t(m_BlockEnd - m_BlockStart))
        m_BlockEnd = m_BlockStart + rangeInBlock;
}

// Uses m_Reader unchecked; both callers make sure it is not null.
void CachedBlockReader::ReportOutOfBounds()
{
    const std::string message = "The file '" + m_Reader->GetSourceName() +
                                "' is corrupted! Remove it and launch duzad again!\n[Position out of bounds!]";
    ErrorString(message.c_str());
}

// Once out of bounds it returns true without reporting again. The tests are independent, so one
// bad access can report more than once: with a source of 1000 bytes and a range of 200 to 300, 8
// bytes at 296 report once, but 8 bytes at 996 fail both the length and the range test.
bool CachedBlockReader::OutOfBoundsCheck(size_t position, size_t size)
{
    if (m_OutOfBounds)
        return true;
    if (m_Reader == nullptr)
    {
        EnterOutOfBounds();
        return true;
    }
    const size_t end = position + size;
    bool failed = false;
    // An end smaller than the position means the sum wrapped around.
    if (end < position || end > m_Reader->GetLength())
    {
        ReportOutOfBounds();
        failed = true;
    }
    if (end < position || end > m_RangeEnd)
    {
        ReportOutOfBounds();
        failed = true;
    }
    if (position < m_RangeStart)
    {
        ReportOutOfBounds();
        failed = true;
    }
    if (failed)
        EnterOutOfBounds();
    return m_OutOfBounds;
}

// For callers that find a value in the data that cannot be right, such as an oversized count. Only
// the first call reports.
void CachedBlockReader::MarkOutOfBounds()
{
    if (m_OutOfBounds)
        return;
    if (m_Reader != nullptr)
        ReportOutOfBounds();
    EnterOutOfBounds();
}

void CachedBlockReader::EnterOutOfBounds()
{
    m_OutOfBounds = true;
    // No byte of the block is readable any more: every later read takes the
    // slow path, which yields zeros.
    m_BlockEnd = m_BlockStart;
}

void CachedBlockReader::SetPosition(size_t position)
{
    // Size 0 lets the cursor stand exactly at the end of the range. On failure the cursor stays
    // where it was.
    if (OutOfBoundsCheck(position, 0))
        return;
    const int block = int(position / m_BlockSize);
    if (block != m_BlockIndex)
    {
        if (m_BlockIndex >= 0)
            m_Reader->UnlockBlock(m_BlockIndex);
        LockReaderBlock(block);
    }
    m_Position = m_BlockStart + (position - size_t(m_BlockIndex) * m_BlockSize);
}

void CachedBlockReader::Skip(size_t size)
{
    // Compared as signed values because the cursor can lie past the block end after a direct read;
    // the difference is then negative and SetPosition locks the right block.
    if (ptrdiff_t(size) <= m_BlockEnd - m_Position)
    {
        m_Position += size;
        return;
    }
    SetPosition(GetPosition() + size);
}

void CachedBlockReader::ReadAcrossBlocks(void* data, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(data);
    size_t position = GetPosition();
    // The whole value is checked before any byte is copied, so a value that runs over the end
    // becomes all zeros, not half data. The cursor does not move.
    if (OutOfBoundsCheck(position, size))
    {
        if (size != 0)
            std::memset(out, 0, size);
        return;
    }
    // The value lies in at most two blocks; a source whose blocks hold fewer
    // bytes than its length promises yields zeros for the missing part.
    while (size != 0)
    {
        SetPosition(position);
        const size_t available = m_BlockEnd > m_Position ? size_t(m_BlockEnd - m_Position) : 0;
        const size_t piece = std::min(size, available);
        if (piece == 0)
        {
            std::memset(out, 0, size);
            // The cursor advances as if the bytes had been there, so the values after the gap are
            // read from their proper positions.
            m_Position += size;
            return;
        }
        std::memcpy(out, m_Position, piece);
        m_Position += piece;
        out += piece;
        position += piece;
        size -= piece;
    }
}

// Works in three parts. With 256-byte blocks, 1000 bytes at position 100 take 156 through the
// cache up to 256, then 768 directly as three blocks up to 1024, then the last 76 through the
// cache.
void CachedBlockReader::ReadSlow(void* data, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(data);
    size_t position = GetPosition();
    if (OutOfBoundsCheck(position, size))
    {
        if (size != 0)
            std::memset(out, 0, size);
        return;
    }
    // Up to the next block boundary through the cache.
    if (position % m_BlockSize != 0)
    {
        const size_t head = std::min(size, m_BlockSize - position % m_BlockSize);
        ReadAcrossBlocks(out, head);
        out += head;
        position += head;
        size -= head;
    }
    // Whole blocks straight from the source.
    const size_t stop = std::min(m_Reader->GetLength(), position + size);
    // Rounded down, so a partial last block is left to the loop below. The comparison keeps the
    // unsigned subtraction from wrapping.
    const size_t blocks = stop > position ? (stop - position) / m_BlockSize : 0;
    if (blocks > 0)
    {
        const size_t bytes = blocks * m_BlockSize;
        // The position is on a block boundary here: the head either reached one or used up the
        // size, which leaves no whole block.
        m_Reader->ReadDirect(out, position, bytes);
        // The cursor runs past the locked block; the next read relocks.
        m_Position += bytes;
        out += bytes;
        position += bytes;
        size -= bytes;
    }
    while (size != 0)
    {
        const size_t piece = std::min(size, m_BlockSize);
        ReadAcrossBlocks(out, piece);
        out += piece;
        size -= piece;
    }
}

size_t CachedBlockReader::EndRead()
{
    const size_t position = GetPosition();
    // Reports a cursor that has left the range; the position is returned either way, for the
    // caller to compare with the expected end.
    OutOfBoundsCheck(position, 0);
    if (m_Reader != nullptr && m_BlockIndex >= 0)
        m_Reader->UnlockBlock(m_BlockIndex);
    m_BlockIndex = -1;
    m_Position = m_BlockStart = m_BlockEnd = s_NoBlock;
    return position;
}

// ---------------------------------------------------------------------------
// ResourceImage

ResourceImage::ResourceImage(const std::string& path, bool streamed) : m_Data(nullptr), m_Size(0)
{
    // No file is opened for a streamed image: data stays null and size 0, and the path is what
    // ReadStreamedResourceInfo hands out. The other images leave the path empty.
    if (streamed)
    {
        m_Path = path;
        return;
    }
    File file;
    bool complete = false;
    if (file.Open(path, kFileRead, kFileSilent))
    {
        const int64_t fileLength = GetFileLength(path);
        // File positions are 32-bit: a longer image cannot be read.
        const int length = fileLength > INT32_MAX ? -1 : int(fileLength);
        // An empty file counts as complete although its data stays null. A length of -1 skips the
        // read and ends in the error below.
        complete = length == 0;
        if (length > 0)
        {
            m_Data = static_cast<uint8_t*>(MallocWithLabel(size_t(length), kMemSerialization, __FILE__, __LINE__));
            if (m_Data != nullptr)
            {
                const int read = file.Read(0, m_Data, length);
                // A short read keeps just the bytes that arrived: 60 of 100 give a size of 60, so
                // later span checks stay within filled memory, and the error is still reported.
                m_Size = uint32_t(read > 0 ? read : 0);
                complete = read == length;
            }
        }
        file.Close();
    }
    if (!complete)
        ErrorString("Resource image couldn't be loaded completely");
}

ResourceImage::~ResourceImage()
{
    // Null for streamed, empty and failed images. The label must match the one used for the
    // allocation.
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemSerialization);
}
