// CopyRows: moves a rectangle of bytes between two buffers with their own
// strides. Used by the layer renderers and the frame conversions.
#pragma once

#include <cstdint>

// Copies `rows` rows of `bytesPerRow` bytes, advancing each pointer by its own
// stride (in bytes) after every row. Nothing happens when rows < 1 or
// bytesPerRow < 1.
void CopyRows(uint8_t* destination, int destinationStride, const uint8_t* source, int sourceStride,
              int bytesPerRow, int rows);

// Sets `rows` rows of `bytesPerRow` bytes to zero, `stride` bytes apart.
// Nothing happens when rows < 1 or bytesPerRow < 1. Kept out of line so
// that each row is one call of the library's memset, which clears a few
// hundred bytes faster than the string instruction a compiler puts inline
// for a constant length.
void ClearRows(uint8_t* destination, int stride, int bytesPerRow, int rows);
