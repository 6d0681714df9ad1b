// UploadRowCache: lets the uploads of a title that share one upload buffer
// copy a row they made before instead of converting it again.
//
// Each upload is a pass. Every content a buffer row takes gets a number of
// its own (a tag): the cache knows the tag of what each buffer row holds now,
// and, for each pass, the row it made last time with the source bytes and
// key (the palette words) it made it from. A pass whose output keeps some of
// what the row held before (a background that keeps each pixel's fourth
// byte) also needs the row's tag before to match. The tags describe the
// buffer only while the buffer's content stamp is the one this cache left,
// so a reallocated buffer or another writer in between makes every row
// unknown.
//
//   if (cache.Begin(buffer, pass, width, words, sizeof words))   // per upload
//       for each row: if (!cache.Reuse(row, out, src, keeps)) { convert; cache.Keep(row, out, src); }
//   cache.End(buffer);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class TitleUploadBuffer;

class UploadRowCache
{
public:
    // Up to `rows` rows of at most `rowBytes` output bytes made from at most
    // `sourceBytes` source bytes, for `passes` passes of at most `keyBytes`
    // of key. Nothing is allocated until the first Begin.
    UploadRowCache(int passes, int rows, size_t rowBytes, size_t sourceBytes, size_t keyBytes);
    ~UploadRowCache();
    UploadRowCache(const UploadRowCache&) = delete;
    UploadRowCache& operator=(const UploadRowCache&) = delete;

    // Starts pass `pass` over `buffer`, whose rows are `width` pixels apart;
    // rows of this pass are `rowBytes` output bytes from `sourceBytes`
    // source bytes (at most the sizes given at construction). False when the
    // cache cannot be used (no memory, sizes out of range): convert every
    // row and call neither Reuse nor Keep.
    bool Begin(const TitleUploadBuffer& buffer, int pass, int width, size_t rowBytes, size_t sourceBytes,
               const void* key, size_t keyBytes);
    // True when the row at `out` now holds what converting `source` gives:
    // copied from the cache, or already there. `keepsBefore`: the pass keeps
    // part of the row's earlier content.
    bool Reuse(int row, uint8_t* out, const uint8_t* source, bool keepsBefore);
    // After a row was converted: remember it and what it came from.
    void Keep(int row, const uint8_t* out, const uint8_t* source);
    // The source bytes the row was last made from, when the buffer row still
    // holds what this pass made from them under the current key (so a pass
    // may convert again only the part of its source that changed); null
    // otherwise.
    const uint8_t* KeptSource(int row) const;
    // After only source bytes [from, to) of a row that KeptSource answered
    // for were converted again, into output bytes [outFrom, outTo): remember
    // the row as Keep does.
    void KeepPart(int row, const uint8_t* out, const uint8_t* source, size_t from, size_t to, size_t outFrom,
                  size_t outTo);
    // After every pass that wrote into the buffer, whatever Begin answered:
    // gives the buffer a new content stamp, which this cache keeps only when
    // the pass went through it.
    void End(TitleUploadBuffer& buffer);
    // Forgets everything; the next Begin starts afresh.
    void Clear();

private:
    bool Allocate();
    uint8_t* Pixels(int row) const { return pixels.get() + (static_cast<size_t>(pass) * rows + row) * rowCapacity; }
    uint8_t* Sources(int row) const { return sources.get() + (static_cast<size_t>(pass) * rows + row) * sourceCapacity; }
    size_t Slot(int row) const { return static_cast<size_t>(pass) * rows + row; }

    int passes, rows;
    size_t rowCapacity, sourceCapacity, keyCapacity;
    std::unique_ptr<uint8_t[]> pixels, sources, keys;
    std::unique_ptr<uint64_t[]> before, made, rowTags;
    std::unique_ptr<size_t[]> keyLengths;
    bool allocated = false, failed = false, passActive = false;
    uint64_t lastTag = 0;
    const uint8_t* bufferData = nullptr;
    uint64_t bufferStamp = 0;
    int bufferWidth = 0;
    // The pass under way.
    int pass = 0;
    size_t currentRowBytes = 0, currentSourceBytes = 0;
};
