// Bulk 4x4 matrix kernels: copy, transposed copy and products.
//
// Leaf routines: no state, no allocation, no failure. Every pointer addresses
// 16 column-major floats (a Matrix4x4f); 4-byte alignment suffices. A count of
// 0 or less writes nothing.
#pragma once

class Matrix4x4f;

// destination = source. They may be the same matrix.
void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);

// destination[4c + r] = source[4r + c]. The source is read completely before
// anything is written, so they may be the same matrix.
void CopyTransposedMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);

// result = left * right. Both inputs are read completely before the result is
// written, so result may be either input.
void MatrixProduct4x4(const Matrix4x4f* left, const Matrix4x4f* right, Matrix4x4f* result);

// result[i] = left[i] * right[i]. Element i of both inputs is read before
// result[i] is written, so the result array may be either input array; no other
// overlap is allowed.
void MatrixProduct4x4Array(const Matrix4x4f* left, const Matrix4x4f* right, Matrix4x4f* result, int count);

// result[i] = base * (first[i] * second[i]). The result must not overlap base,
// which is read again for every element.
// The skinned-mesh renderer builds its bone palette with it (world-to-root base,
// bone local-to-world matrices, bind poses).
void MatrixTripleProductArray(const Matrix4x4f* base, const Matrix4x4f* first, const Matrix4x4f* second, Matrix4x4f* result, int count);
