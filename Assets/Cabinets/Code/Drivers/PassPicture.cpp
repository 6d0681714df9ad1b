/*
 * Keeps converted rows between renders and decides which must be converted again. Begin comes
 * first: it fits the buffers to the requested sizes and compares the key. Stale then checks a row
 * against its stored source bytes, and Made records those bytes once the caller has converted the
 * row.
 */
#include "Assets/Cabinets/Code/Drivers/PassPicture.h"

#include <cstring>
#include <new>

bool PassPicture::Begin(int width_, int rows_, size_t sourceBytes_, const void* key_, size_t keyBytes_,
                        int bytesPerPixel_)
{
    if (width_ < 1 || rows_ < 1 || bytesPerPixel_ < 1 || bytesPerPixel_ > 4 ||
        sourceBytes_ > static_cast<size_t>(width_) * bytesPerPixel_ || (keyBytes_ > 0 && key_ == nullptr))
        return false;
    if (width_ != width || rows_ != rows || sourceBytes_ != sourceBytes || bytesPerPixel_ != bytesPerPixel || !pixels)
    {
        // Release also zeroes the sizes, so a failed allocation below makes the next Begin try
        // again.
        Release();
        const size_t rowBytes_ = static_cast<size_t>(width_) * bytesPerPixel_;
        const size_t count = static_cast<size_t>(rows_);
        pixels.reset(new (std::nothrow) uint8_t[rowBytes_ * count]);
        sources.reset(new (std::nothrow) uint8_t[sourceBytes_ * count + 1]);
        made.reset(new (std::nothrow) uint8_t[count]);
        if (!pixels || !sources || !made)
        {
            Release();
            return false;
        }
        std::memset(pixels.get(), 0, rowBytes_ * count);
        std::memset(made.get(), 0, count);
        width = width_;
        rows = rows_;
        bytesPerPixel = bytesPerPixel_;
        rowBytes = rowBytes_;
        sourceBytes = sourceBytes_;
        keyBytes = 0;
    }
    if (keyBytes_ != keyBytes || (keyBytes_ > 0 && std::memcmp(key.get(), key_, keyBytes_) != 0))
    {
        // The key buffer only grows; a shorter key reuses it, and keyBytes tells how much of it
        // counts.
        if (keyBytes_ > keyCapacity)
        {
            key.reset(new (std::nothrow) uint8_t[keyBytes_]);
            if (!key)
            {
                Release();
                return false;
            }
            keyCapacity = keyBytes_;
        }
        if (keyBytes_ > 0)
            std::memcpy(key.get(), key_, keyBytes_);
        keyBytes = keyBytes_;
        // Existing rows were converted with the old key, so matching source bytes no longer prove
        // them current.
        Invalidate();
    }
    return true;
}

bool PassPicture::Stale(int row, const uint8_t* source) const
{
    // A row outside the picture is reported stale and Made ignores it, so it is never taken as
    // kept.
    if (row < 0 || row >= rows)
        return true;
    // The made flag is tested first because the stored source bytes are uninitialised until Made
    // has run for the row.
    return made[row] == 0 || std::memcmp(sources.get() + static_cast<size_t>(row) * sourceBytes, source, sourceBytes) != 0;
}

void PassPicture::Made(int row, const uint8_t* source)
{
    if (row < 0 || row >= rows)
        return;
    std::memcpy(sources.get() + static_cast<size_t>(row) * sourceBytes, source, sourceBytes);
    made[row] = 1;
}

void PassPicture::Invalidate()
{
    if (made)
        std::memset(made.get(), 0, static_cast<size_t>(rows));
}

void PassPicture::Release()
{
    pixels.reset();
    sources.reset();
    made.reset();
    key.reset();
    width = rows = bytesPerPixel = 0;
    rowBytes = sourceBytes = keyBytes = keyCapacity = 0;
}
