// CopyRows: moves a rectangle of bytes between two buffers with their own
// strides. Used by the layer renderers and the frame conversions.
#pragma once

#include <cstdint>

// Copies `rows` rows of `bytesPerRow` bytes, advancing each pointer by its own
// stride (in bytes) after every row. Nothing happens when rows < 1 or
// bytesPerRow < 1.
void CopyRows(uint8_t* destination, int destinationStride, const uint8_t* source, int sourceStride,
              int bytesPerRow, int rows);
