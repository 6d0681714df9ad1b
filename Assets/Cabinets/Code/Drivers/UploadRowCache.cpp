/*
 * Keeps each pass's converted rows and decides from tags and source bytes whether a row must be
 * converted again. Begin ties the cache to a buffer and picks the pass whose slots the row methods
 * then use; End takes over the buffer's new stamp so that the next Begin still knows the rows. The
 * passes share rowTags, one tag per buffer row, while `before` and `made` hold one per pass and
 * row. Tag 0 means unknown.
 */
#include "Assets/Cabinets/Code/Drivers/UploadRowCache.h"

#include <cstring>
#include <new>

#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

UploadRowCache::UploadRowCache(int passes_, int rows_, size_t rowBytes, size_t sourceBytes, size_t keyBytes)
    : passes(passes_ > 0 ? passes_ : 0), rows(rows_ > 0 ? rows_ : 0), rowCapacity(rowBytes),
      sourceCapacity(sourceBytes), keyCapacity(keyBytes)
{
}

UploadRowCache::~UploadRowCache() = default;

// All arrays or none: one failure releases the rest, so `allocated` means every pointer is usable.
// Tags and key lengths start at zero, which reads as nothing kept.
bool UploadRowCache::Allocate()
{
    const size_t slots = static_cast<size_t>(passes) * rows;
    pixels.reset(new (std::nothrow) uint8_t[slots * rowCapacity]);
    sources.reset(new (std::nothrow) uint8_t[slots * sourceCapacity + 1]);
    keys.reset(new (std::nothrow) uint8_t[static_cast<size_t>(passes) * keyCapacity + 1]);
    before.reset(new (std::nothrow) uint64_t[slots]());
    made.reset(new (std::nothrow) uint64_t[slots]());
    rowTags.reset(new (std::nothrow) uint64_t[rows]());
    // Per pass: the key length, then the row and source lengths it used.
    keyLengths.reset(new (std::nothrow) size_t[static_cast<size_t>(passes) * 3]());
    if (!pixels || !sources || !keys || !before || !made || !rowTags || !keyLengths)
    {
        pixels.reset();
        sources.reset();
        keys.reset();
        before.reset();
        made.reset();
        rowTags.reset();
        keyLengths.reset();
        return false;
    }
    return true;
}

// `before` may keep old values because Reuse first rejects a slot whose `made` is 0. lastTag is
// not rewound, so later tags differ from those given out earlier.
void UploadRowCache::Clear()
{
    if (!allocated)
        return;
    std::memset(made.get(), 0, static_cast<size_t>(passes) * rows * sizeof(uint64_t));
    std::memset(rowTags.get(), 0, static_cast<size_t>(rows) * sizeof(uint64_t));
    std::memset(keyLengths.get(), 0, static_cast<size_t>(passes) * 3 * sizeof(size_t));
    bufferData = nullptr;
}

bool UploadRowCache::Begin(const TitleUploadBuffer& buffer, int pass_, int width, size_t rowBytes,
                           size_t sourceBytes, const void* key, size_t keyBytes)
{
    passActive = false;
    // A failed allocation is not retried, even after Clear. Since a rowBytes of 0 is refused, the
    // zeroed lengths Clear leaves match no pass and its key is stored anew.
    if (failed || pass_ < 0 || pass_ >= passes || rowBytes > rowCapacity || sourceBytes > sourceCapacity ||
        keyBytes > keyCapacity || rowBytes == 0)
        return false;
    if (!allocated)
    {
        if (!Allocate())
        {
            failed = true;
            return false;
        }
        allocated = true;
    }
    if (bufferData != buffer.data || bufferStamp != buffer.contentStamp || bufferWidth != width)
    {
        // Another buffer, a reallocated one, one written by someone else
        // since, or another row length: no row is known.
        Clear();
        bufferData = buffer.data;
        bufferWidth = width;
    }
    pass = pass_;
    passActive = true;
    currentRowBytes = rowBytes;
    currentSourceBytes = sourceBytes;
    size_t* lengths = keyLengths.get() + 3 * pass;
    uint8_t* passKey = keys.get() + static_cast<size_t>(pass) * keyCapacity;
    if (lengths[0] != keyBytes || lengths[1] != rowBytes || lengths[2] != sourceBytes ||
        (keyBytes > 0 && std::memcmp(passKey, key, keyBytes) != 0))
    {
        if (keyBytes > 0)
            std::memcpy(passKey, key, keyBytes);
        lengths[0] = keyBytes;
        lengths[1] = rowBytes;
        lengths[2] = sourceBytes;
        // Only this pass's rows are dropped; rowTags stays, because the buffer itself has not
        // changed.
        std::memset(made.get() + Slot(0), 0, static_cast<size_t>(rows) * sizeof(uint64_t));
    }
    return true;
}

bool UploadRowCache::Reuse(int row, uint8_t* out, const uint8_t* source, bool keepsBefore)
{
    if (row < 0 || row >= rows)
        return false;
    const size_t slot = Slot(row);
    const uint64_t now = rowTags[row];
    // Say pass 0 made a row as tag 1 and pass 1 drew over it as tag 2, with `before` 1. Next time
    // pass 0 finds 2, copies its row back and sets 1, so pass 1 finds its `before` and can copy
    // too. Had pass 0 converted anew, the tag would be 3 and a pass that keeps earlier content
    // would convert again.
    if (made[slot] == 0 || (keepsBefore && (now == 0 || before[slot] != now)) ||
        std::memcmp(Sources(row), source, currentSourceBytes) != 0)
        return false;
    if (now != made[slot])
        std::memcpy(out, Pixels(row), currentRowBytes);
    rowTags[row] = made[slot];
    return true;
}

void UploadRowCache::Keep(int row, const uint8_t* out, const uint8_t* source)
{
    if (row < 0 || row >= rows)
        return;
    const size_t slot = Slot(row);
    std::memcpy(Pixels(row), out, currentRowBytes);
    std::memcpy(Sources(row), source, currentSourceBytes);
    // Taken before rowTags is replaced below: it names the content this row was made over.
    before[slot] = rowTags[row];
    made[slot] = ++lastTag;
    rowTags[row] = made[slot];
}

const uint8_t* UploadRowCache::KeptSource(int row) const
{
    if (!passActive || row < 0 || row >= rows)
        return nullptr;
    const size_t slot = Slot(row);
    if (made[slot] == 0 || rowTags[row] != made[slot])
        return nullptr;
    return Sources(row);
}

// Cached bytes outside the two ranges are left as they were, so the row is right only if
// KeptSource has just answered for it.
void UploadRowCache::KeepPart(int row, const uint8_t* out, const uint8_t* source, size_t from, size_t to,
                              size_t outFrom, size_t outTo)
{
    if (row < 0 || row >= rows || from > to || to > currentSourceBytes || outFrom > outTo ||
        outTo > currentRowBytes)
        return;
    const size_t slot = Slot(row);
    std::memcpy(Pixels(row) + outFrom, out + outFrom, outTo - outFrom);
    std::memcpy(Sources(row) + from, source + from, to - from);
    before[slot] = rowTags[row];
    made[slot] = ++lastTag;
    rowTags[row] = made[slot];
}

void UploadRowCache::End(TitleUploadBuffer& buffer)
{
    // A new stamp whatever the pass did, so no other cache trusts what it
    // knew of this buffer; this one trusts its tags only after a pass that
    // kept them up to date.
    buffer.contentStamp = TitleUploadBuffer::NewContentStamp();
    if (passActive && buffer.data == bufferData)
        bufferStamp = buffer.contentStamp;
    passActive = false;
}
