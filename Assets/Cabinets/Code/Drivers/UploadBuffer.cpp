/*
 * Manages the pixel buffer of an upload, works out how many rows fit in it, and issues stamps for
 * its content. Allocate releases the old buffer first, so a failure leaves it empty.
 */
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

#include <atomic>
#include <cstring>
#include <new>

bool TitleUploadBuffer::Allocate(uint32_t width_, uint32_t height_, uint32_t bytesPerPixel_, bool clear)
{
    Release();
    const uint64_t product = static_cast<uint64_t>(width_) * height_ * bytesPerPixel_;
    if (product > 0xFFFFFFFFull)
        return false;
    // A zero-sized picture still gets a (one-byte) buffer so that success
    // always means a valid pointer.
    data = new (std::nothrow) uint8_t[product == 0 ? 1 : product];
    if (data == nullptr)
        return false;
    if (clear)
        std::memset(data, 0, product == 0 ? 1 : product);
    // NewContentStamp starts at 1, so 0 is distinct from the stamps it hands out.
    contentStamp = 0;
    size = static_cast<uint32_t>(product);
    width = width_;
    height = height_;
    bytesPerPixel = bytesPerPixel_;
    return true;
}

void TitleUploadBuffer::Release()
{
    delete[] data;
    data = nullptr;
    contentStamp = 0;
    size = width = height = bytesPerPixel = 0;
}

int TitleUploadBuffer::RowsThatFit(int rowWidth, int wanted) const
{
    if (data == nullptr || rowWidth < 1 || wanted < 1 || bytesPerPixel == 0)
        return 0;
    // The row width may differ from the allocated one: 320 x 240 x 4 gives 307200 bytes, which
    // hold 192 rows of 400 pixels.
    const uint64_t rowBytes = static_cast<uint64_t>(rowWidth) * bytesPerPixel;
    const uint64_t rows = size / rowBytes;
    return rows < static_cast<uint64_t>(wanted) ? static_cast<int>(rows) : wanted;
}

uint64_t TitleUploadBuffer::NewContentStamp()
{
    // One counter serves all buffers; relaxed order suffices because only distinct values matter.
    static std::atomic<uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}
