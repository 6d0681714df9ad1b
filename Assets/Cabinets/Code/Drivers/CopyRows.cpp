/*
 * Copies or zeroes a rectangle one row at a time, so bytes between a row's end and the next stride
 * are left untouched.
 */
#include "Assets/Cabinets/Code/Drivers/CopyRows.h"

#include <cstring>

void CopyRows(uint8_t* destination, int destinationStride, const uint8_t* source, int sourceStride,
              int bytesPerRow, int rows)
{
    // A negative bytesPerRow would turn into a huge size_t in the cast below.
    if (rows < 1 || bytesPerRow < 1)
        return;
    for (int r = 0; r < rows; ++r)
    {
        std::memcpy(destination, source, static_cast<size_t>(bytesPerRow));
        destination += destinationStride;
        source += sourceStride;
    }
}

void ClearRows(uint8_t* destination, int stride, int bytesPerRow, int rows)
{
    if (rows < 1 || bytesPerRow < 1)
        return;
    for (int r = 0; r < rows; ++r)
    {
        std::memset(destination, 0, static_cast<size_t>(bytesPerRow));
        destination += stride;
    }
}
