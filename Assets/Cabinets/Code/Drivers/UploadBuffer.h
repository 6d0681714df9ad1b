// TitleUploadBuffer: the RGB or RGBA picture a title's Render converts its
// palette frame into before the texture upload. One per title, held by the
// title's entry-point layer, allocated by `<Title>_Initialize` with the
// texture's width and height and released by `<Title>_Dispose`.
#pragma once

#include <cstdint>

class TitleUploadBuffer
{
public:
    TitleUploadBuffer() = default;
    ~TitleUploadBuffer() { Release(); }
    TitleUploadBuffer(const TitleUploadBuffer&) = delete;
    TitleUploadBuffer& operator=(const TitleUploadBuffer&) = delete;

    // Releases any earlier buffer, then allocates width x height x
    // bytesPerPixel bytes, the product taken as unsigned 32-bit: a product
    // that overflows 32 bits fails, as does an allocation failure. With
    // `clear` the bytes are zeroed. True on success.
    bool Allocate(uint32_t width, uint32_t height, uint32_t bytesPerPixel, bool clear = false);
    void Release();

    // Number of whole rows of `rowWidth` pixels that fit in the buffer, at
    // most `wanted`; the limit every Render applies whatever size it is given.
    int RowsThatFit(int rowWidth, int wanted) const;

    // A stamp no other call in this process returns, never 0.
    static uint64_t NewContentStamp();

    uint8_t* data = nullptr;
    // Which writer last left the bytes as they are: a writer that remembers
    // what it put in sets this to a value of its own (NewContentStamp), and
    // finds it changed when the buffer was reallocated or another writer has
    // been in since. 0 after Allocate and Release.
    uint64_t contentStamp = 0;
    uint32_t size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerPixel = 0;
};
