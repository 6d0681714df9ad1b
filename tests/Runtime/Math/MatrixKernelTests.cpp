// Matrix copy and product kernels against a double-precision reference.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/Runtime/Math/MathTestHelpers.h"
#include "Runtime/Math/MatrixKernels.h"

namespace
{
// Each matrix takes sixteen draws from the caller's generator, so a second call on the same
// generator continues the sequence and yields different matrices. The fixed seeds in the tests
// keep a run repeatable.
std::vector<Matrix4x4f> RandomMatrices(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    std::vector<Matrix4x4f> matrices(count);
    for (Matrix4x4f& m : matrices)
        for (float& v : m.m_Data)
            v = u(rng);
    return matrices;
}

// Stricter than comparing floats with ==, since 0.0 and -0.0 count as different. It suits results
// that must come from identical arithmetic; comparisons with the double-precision reference use a
// tolerance instead.
bool BitEqual(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

// Products of values in [-2, 2] stay below 16 per term.
constexpr float kProductTolerance = 1e-5f * 16.0f * 4.0f;
} // namespace

TEST(MatrixKernels, Copies)
{
    std::mt19937 rng(11);
    const Matrix4x4f source = RandomMatrices(rng, 1)[0];
    Matrix4x4f copy;
    CopyMatrix4x4(&source, &copy);
    EXPECT_TRUE(BitEqual(copy, source));

    Matrix4x4f transposed;
    CopyTransposedMatrix4x4(&source, &transposed);
    // Entry 4 * r + c must land at 4 * c + r. For r = 1 and c = 2, transposed[9] has to equal
    // source[6].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(transposed[4 * c + r], source[4 * r + c]) << "row " << r << " column " << c;

    Matrix4x4f inPlace = source;
    CopyTransposedMatrix4x4(&inPlace, &inPlace);
    EXPECT_TRUE(BitEqual(inPlace, transposed)) << "source read completely before writing";
}

TEST(MatrixKernels, ProductAndAliasing)
{
    std::mt19937 rng(12);
    const std::vector<Matrix4x4f> m = RandomMatrices(rng, 2);
    Matrix4x4f separate;
    MatrixProduct4x4(&m[0], &m[1], &separate);
    EXPECT_TRUE(MatrixNear(separate, Product(m[0], m[1]), kProductTolerance));

    // Work on copies, because each aliased call overwrites one of its own inputs and m must stay
    // intact for the later cases.
    Matrix4x4f left = m[0], right = m[1];
    MatrixProduct4x4(&left, &right, &left);
    EXPECT_TRUE(BitEqual(left, separate)) << "result is the left input";
    // The previous call left the product in left, so it has to be restored before it can serve as
    // an input again.
    left = m[0];
    MatrixProduct4x4(&left, &right, &right);
    EXPECT_TRUE(BitEqual(right, separate)) << "result is the right input";
    // Squaring needs its own expected value, since separate holds m[0] times m[1].
    Matrix4x4f both = m[0];
    Matrix4x4f square;
    MatrixProduct4x4(&m[0], &m[0], &square);
    MatrixProduct4x4(&both, &both, &both);
    EXPECT_TRUE(BitEqual(both, square)) << "all three the same matrix";

    // operator*= goes through the same kernel.
    Matrix4x4f viaOperator = m[0];
    viaOperator *= m[1];
    EXPECT_TRUE(BitEqual(viaOperator, separate));
}

TEST(MatrixKernels, ArrayProducts)
{
    std::mt19937 rng(13);
    // Nine is not a multiple of 2, 4 or 8, so a kernel that works in groups of those sizes has to
    // deal with a remainder.
    const int count = 9;
    const std::vector<Matrix4x4f> lefts = RandomMatrices(rng, count);
    const std::vector<Matrix4x4f> rights = RandomMatrices(rng, count);

    // One spare matrix past the end shows that nothing beyond count is written.
    std::vector<Matrix4x4f> results(count + 1);
    // Inputs stay within [-2, 2], so a product entry is a sum of four terms of at most 4 and
    // cannot exceed 16 in size. A marker of 123 can therefore not be mistaken for a result.
    for (float& v : results[count].m_Data)
        v = 123.0f;
    MatrixProduct4x4Array(lefts.data(), rights.data(), results.data(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(MatrixNear(results[i], Product(lefts[i], rights[i]), kProductTolerance)) << "element " << i;
    EXPECT_EQ(results[count][0], 123.0f);

    std::vector<Matrix4x4f> inPlace = lefts;
    MatrixProduct4x4Array(inPlace.data(), rights.data(), inPlace.data(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(BitEqual(inPlace[i], results[i])) << "result array is the left array, element " << i;
    // The in-place call above replaced the contents of this array, so it is refilled before it
    // plays the right operand.
    inPlace = rights;
    MatrixProduct4x4Array(lefts.data(), inPlace.data(), inPlace.data(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(BitEqual(inPlace[i], results[i])) << "result array is the right array, element " << i;

    std::vector<Matrix4x4f> untouched = results;
    MatrixProduct4x4Array(lefts.data(), rights.data(), untouched.data(), 0);
    MatrixTripleProductArray(&lefts[0], lefts.data(), rights.data(), untouched.data(), 0);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(BitEqual(untouched[i], results[i])) << "a count of 0 writes nothing";
}

TEST(MatrixKernels, TripleProduct)
{
    std::mt19937 rng(14);
    const int count = 7;
    const Matrix4x4f base = RandomMatrices(rng, 1)[0];
    const std::vector<Matrix4x4f> first = RandomMatrices(rng, count);
    const std::vector<Matrix4x4f> second = RandomMatrices(rng, count);
    std::vector<Matrix4x4f> results(count);
    // The reference multiplies first by second and then applies base on the left. Inner entries
    // reach 16, so an outer entry can reach 4 * 2 * 16 = 128 against 16 for a single product,
    // which is why the tolerance is widened to about 0.01.
    MatrixTripleProductArray(&base, first.data(), second.data(), results.data(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(MatrixNear(results[i], Product(base, Product(first[i], second[i])), 16.0f * kProductTolerance))
            << "element " << i;

    // Identity base and second array: the first array comes back unchanged.
    const Matrix4x4f identity = Identity4();
    const std::vector<Matrix4x4f> identities(count, identity);
    // Multiplying by 1 and adding zeros does not round a nonzero float, so bitwise equality can be
    // demanded here.
    MatrixTripleProductArray(&identity, first.data(), identities.data(), results.data(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(BitEqual(results[i], first[i])) << "element " << i;
}
