/*
 * Multiplies and copies column-major 4x4 matrices through four-float registers. The single and
 * array products both go through Product, which forms each result column as a weighted sum of the
 * left matrix's columns. The triple product uses Product for its inner pair, then applies one base
 * matrix that stays loaded across the loop. Nothing is kept between calls.
 */
#include "Runtime/Math/MatrixKernels.h"

#include "Runtime/Math/Float4.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// Column c of left * right is left's columns weighted by right's column c.
inline Float4 ProductColumn(const Columns4& left, const float* rightColumn)
{
    // A right column of (2, 0, 0, 1) gives 2 * c0 + c3.
    return left.c0 * Splat(rightColumn[0]) + left.c1 * Splat(rightColumn[1]) +
           left.c2 * Splat(rightColumn[2]) + left.c3 * Splat(rightColumn[3]);
}

// Computes every column into registers first, so result may alias either input.
inline void Product(const float* left, const float* right, float* result)
{
    const Columns4 l = LoadColumns(left);
    float r[16];
    std::memcpy(r, right, sizeof(r));
    const Float4 p0 = ProductColumn(l, r + 0);
    const Float4 p1 = ProductColumn(l, r + 4);
    const Float4 p2 = ProductColumn(l, r + 8);
    const Float4 p3 = ProductColumn(l, r + 12);
    Store4(result + 0, p0);
    Store4(result + 4, p1);
    Store4(result + 8, p2);
    Store4(result + 12, p3);
}
} // namespace

void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    const Columns4 m = LoadColumns(source->GetPtr());
    float* d = destination->GetPtr();
    Store4(d + 0, m.c0);
    Store4(d + 4, m.c1);
    Store4(d + 8, m.c2);
    Store4(d + 12, m.c3);
}

void CopyTransposedMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    // The copy is what makes an in-place transpose work: d[1] = s[4] is written before d[4] = s[1]
    // needs the old element 1.
    float s[16];
    std::memcpy(s, source->GetPtr(), sizeof(s));
    float* d = destination->GetPtr();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            d[4 * c + r] = s[4 * r + c];
}

void MatrixProduct4x4(const Matrix4x4f* left, const Matrix4x4f* right, Matrix4x4f* result)
{
    Product(left->GetPtr(), right->GetPtr(), result->GetPtr());
}

void MatrixProduct4x4Array(const Matrix4x4f* left, const Matrix4x4f* right, Matrix4x4f* result, int count)
{
    // Elements go in ascending order. If result began one matrix into left, result[0] would
    // overwrite left[1] before it was read.
    for (int i = 0; i < count; ++i)
        Product(left[i].GetPtr(), right[i].GetPtr(), result[i].GetPtr());
}

void MatrixTripleProductArray(const Matrix4x4f* base, const Matrix4x4f* first, const Matrix4x4f* second, Matrix4x4f* result, int count)
{
    const Columns4 b = LoadColumns(base->GetPtr());
    for (int i = 0; i < count; ++i)
    {
        // The inner product lands in a local, so first[i] and second[i] are finished with before
        // result[i] is touched.
        float inner[16];
        Product(first[i].GetPtr(), second[i].GetPtr(), inner);
        float* out = result[i].GetPtr();
        Store4(out + 0, ProductColumn(b, inner + 0));
        Store4(out + 4, ProductColumn(b, inner + 4));
        Store4(out + 8, ProductColumn(b, inner + 8));
        Store4(out + 12, ProductColumn(b, inner + 12));
    }
}
