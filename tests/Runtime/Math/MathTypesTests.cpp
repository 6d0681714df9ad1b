// Matrix, quaternion, vector, rectangle, colour and gradient operations.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "tests/Runtime/Math/MathTestHelpers.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

namespace
{
const float kHalfPi = kPI * 0.5f;

// Rotation about a principal axis built straight from sines and cosines, so the
// quaternion code is checked against something it does not use.
Matrix3x3f AxisRotation(int axis, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix3x3f m;
    m.SetIdentity();
    // The two remaining axes in cyclic order keep the turn right-handed for each axis. For axis 1,
    // a = 2 and b = 0, which puts -s at (2, 0) and s at (0, 2).
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    m.Get(a, a) = c;
    m.Get(a, b) = -s;
    m.Get(b, a) = s;
    m.Get(b, b) = c;
    return m;
}

Matrix3x3f RotationOf(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    return m;
}

Matrix4x4f TRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    Matrix4x4f m;
    m.SetTRS(t, q, s);
    return m;
}

// Stricter than comparing floats: 0 and -0 differ here, although == treats them as equal.
bool BitwiseEqual(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

Quaternionf RandomRotation(std::mt19937& rng)
{
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    // Normalising turns four arbitrary numbers into a rotation, and a draw too close to zero falls
    // back to the identity.
    return NormalizeOrIdentity(Quaternionf(u(rng), u(rng), u(rng), u(rng)));
}
} // namespace

TEST(MathConstants, AreDefined)
{
    EXPECT_TRUE(BitwiseEqual(Matrix4x4f::identity, Identity4()));
    EXPECT_TRUE(std::isinf(kInfinity) && kInfinity > 0.0f);
    EXPECT_EQ(Vector3f::infinity, Vector3f(kInfinity, kInfinity, kInfinity));
    EXPECT_EQ(Vector2f::infinity, Vector2f(kInfinity, kInfinity));
    EXPECT_EQ(Vector3f::one + Vector3f::zero, Vector3f(1.0f, 1.0f, 1.0f));
    // Fixes the handedness of Cross: swapping the arguments would give -z.
    EXPECT_EQ(Cross(Vector3f::xAxis, Vector3f::yAxis), Vector3f::zAxis);
    EXPECT_EQ(Dot(Vector2f::xAxis, Vector2f::yAxis) + SqrMagnitude(Vector2f::zero), 0.0f);
}

// Flat indices are column-major, so m[11] is row 3, column 2. The -1 there makes clip w equal to
// -z, the distance in front of a camera looking down -z.
TEST(Matrix4x4, ProjectionMatrices)
{
    Matrix4x4f m;
    m.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    // The angle is the full vertical field of view: the cotangent of half of 60 degrees is
    // 1.7320508.
    EXPECT_NEAR(m[5], 1.7320508f, 1e-6f);
    EXPECT_NEAR(m[0], 1.7320508f, 1e-6f);
    EXPECT_EQ(m[11], -1.0f);
    EXPECT_EQ(m[15], 0.0f);
    EXPECT_NEAR(m[10], (0.3f + 1000.0f) / (0.3f - 1000.0f), 1e-6f);
    EXPECT_NEAR(m[14], 2.0f * 0.3f * 1000.0f / (0.3f - 1000.0f), 1e-5f);
    // Together with the elements checked above, this covers all 16.
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13})
        EXPECT_EQ(m[i], 0.0f) << "element " << i;

    m.SetPerspective(90.0f, 2.0f, 1.0f, 10.0f);
    // The cotangent of 45 degrees is 1, and dividing it by the aspect of 2 gives 0.5. The vertical
    // term keeps the 1.
    EXPECT_NEAR(m[0], 0.5f, 1e-6f) << "aspect divides the horizontal cotangent";
    EXPECT_NEAR(m[5], 1.0f, 1e-6f);

    // Takes the cotangent directly and has no aspect argument, so both axes get the same value.
    m.SetPerspectiveCotan(3.0f, 1.0f, 10.0f);
    EXPECT_EQ(m[0], 3.0f);
    EXPECT_EQ(m[5], 3.0f);

    // The orthographic box maps onto the clip cube; near ends at -1.
    m.SetOrtho(-2.0f, 6.0f, 1.0f, 3.0f, 0.5f, 10.0f);
    // Near and far are distances along -z, so near = 0.5 is the plane z = -0.5. This is the left,
    // bottom, near corner and the next line is the opposite one.
    EXPECT_TRUE(VectorNear(m.MultiplyPoint3(Vector3f(-2.0f, 1.0f, -0.5f)), Vector3f(-1.0f, -1.0f, -1.0f), 1e-6f));
    EXPECT_TRUE(VectorNear(m.MultiplyPoint3(Vector3f(6.0f, 3.0f, -10.0f)), Vector3f(1.0f, 1.0f, 1.0f), 1e-6f));
    EXPECT_EQ(m[15], 1.0f);
}

TEST(Matrix4x4, ComposedTransformsAgreeWithProducts)
{
    const Vector3f t(1.0f, -2.0f, 3.5f);
    const Quaternionf q = AxisAngleToQuaternion(Normalize(Vector3f(1.0f, 2.0f, -0.5f)), 0.7f);
    const Vector3f s(2.0f, 0.5f, -3.0f);

    Matrix4x4f translation, rotation, scale;
    translation.SetTranslate(t);
    // A zero translation leaves the pure rotation, the middle factor of the product.
    rotation.SetTR(Vector3f::zero, q);
    scale.SetScale(s);
    EXPECT_TRUE(MatrixNear(TRS(t, q, s), Product(Product(translation, rotation), scale), 1e-6f)) << "SetTRS is T*R*S";

    Matrix4x4f tr, inverse;
    tr.SetTR(t, q);
    inverse.SetTRInverse(t, q);
    EXPECT_TRUE(MatrixNear(Product(inverse, tr), Identity4(), 1e-5f)) << "SetTRInverse undoes SetTR";

    // Translate and Scale multiply from the right, all four rows included.
    Matrix4x4f projective;
    // A perspective matrix has a bottom row other than 0, 0, 0, 1, so a shortcut that updates just
    // the upper three rows would show.
    projective.SetPerspective(50.0f, 1.5f, 0.1f, 100.0f);
    Matrix4x4f translated = projective;
    translated.Translate(t);
    Matrix4x4f byT;
    byT.SetTranslate(t);
    EXPECT_TRUE(MatrixNear(translated, Product(projective, byT), 1e-5f));
    Matrix4x4f scaled = projective;
    scaled.Scale(s);
    EXPECT_TRUE(MatrixNear(scaled, Product(projective, scale), 1e-5f));

    // operator*= also works on itself.
    Matrix4x4f a = TRS(t, q, s);
    // The expected value must be taken before the next line overwrites a. That line also fails if
    // the product writes elements it still has to read.
    Matrix4x4f expectedSquare = Product(a, a);
    a *= a;
    EXPECT_TRUE(MatrixNear(a, expectedSquare, 1e-4f));

    // The affine product fills in the bottom row whatever b holds there.
    Matrix4x4f b = TRS(Vector3f(0.0f, 4.0f, 1.0f), AxisAngleToQuaternion(Vector3f::yAxis, -1.2f), Vector3f::one);
    // Computed while b still has a proper bottom row. The junk written into that row afterwards
    // must not change the affine result, so this line has to stay before the two writes.
    const Matrix4x4f general = Product(TRS(t, q, s), b);
    b.Get(3, 0) = 7.0f;
    b.Get(3, 3) = 9.0f;
    Matrix4x4f affine;
    MultiplyMatrices4x4Affine(TRS(t, q, s), b, affine);
    EXPECT_TRUE(MatrixNear(affine, general, 1e-5f));
    Matrix4x4f aliased = TRS(t, q, s);
    // All three arguments are one object here, so the inputs must be read in full before the
    // output overwrites them.
    MultiplyMatrices4x4Affine(aliased, aliased, aliased);
    EXPECT_TRUE(MatrixNear(aliased, Product(TRS(t, q, s), TRS(t, q, s)), 1e-4f)) << "out may be an input";
}

TEST(Matrix4x4, Inversion)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    for (int i = 0; i < 20; ++i)
    {
        // The scales fall in 0.5..6.5 for x and y and -6.5..-0.5 for z. None comes near zero, so
        // every matrix can be inverted, and the single negative scale makes each one a mirroring
        // transform.
        const Matrix4x4f m = TRS(Vector3f(u(rng), u(rng), u(rng)), RandomRotation(rng),
                                 Vector3f(u(rng) + 3.5f, u(rng) + 3.5f, u(rng) - 3.5f));
        Matrix4x4f affine, general;
        ASSERT_TRUE(InvertAffine(m, affine));
        ASSERT_TRUE(InvertGeneral(m, general));
        EXPECT_TRUE(MatrixNear(Product(affine, m), Identity4(), 1e-4f)) << "affine inverse, case " << i;
        EXPECT_TRUE(MatrixNear(Product(general, m), Identity4(), 1e-4f)) << "general inverse, case " << i;
    }

    // A projection is not affine, and a permutation has zeros on the diagonal
    // that only pivoting gets past.
    Matrix4x4f projection;
    projection.SetPerspective(70.0f, 1.3f, 0.3f, 500.0f);
    // All four diagonal elements are 0, yet the determinant has magnitude 1 * 1 * 2 * 3 = 6, so
    // the matrix is regular. Elimination that divides by the first diagonal element would fail at
    // once.
    const float permutationData[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0, 3, 0, 0};
    for (const Matrix4x4f& m : {projection, Matrix4x4f(permutationData)})
    {
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertGeneral(m, inverse));
        EXPECT_TRUE(MatrixNear(Product(inverse, m), Identity4(), 1e-4f));
        // Input and output are the same object, so a partly written result must not feed back into
        // the calculation.
        Matrix4x4f inPlace = m;
        ASSERT_TRUE(InvertGeneral(inPlace, inPlace));
        EXPECT_TRUE(MatrixNear(inPlace, inverse, 1e-7f)) << "in place gives the same inverse";
    }
}

// The two inverses report failure with the same return value but treat the output differently: the
// affine one clears it and the general one leaves it as it was. Code that ignores the return value
// therefore sees different data.
TEST(Matrix4x4, SingularInputIsReported)
{
    Matrix4x4f singular = TRS(Vector3f(1.0f, 2.0f, 3.0f), AxisAngleToQuaternion(Vector3f::zAxis, 0.3f), Vector3f::one);
    // Clearing column 1 makes the determinant 0 while the other columns and the translation stay
    // ordinary.
    singular.Get(0, 1) = singular.Get(1, 1) = singular.Get(2, 1) = 0.0f;

    Matrix4x4f out;
    // Filling with 5 tells an output that was zeroed from one that was not touched.
    for (float& v : out.m_Data)
        v = 5.0f;
    EXPECT_FALSE(InvertAffine(singular, out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], 0.0f) << "InvertAffine zeroes element " << i;

    for (float& v : out.m_Data)
        v = 5.0f;
    EXPECT_FALSE(InvertGeneral(singular, out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], 5.0f) << "InvertGeneral leaves element " << i;

    // A tiny but regular scale passes the general inverse and fails the affine
    // determinant threshold (det^2 = 1e-30).
    Matrix4x4f tiny;
    tiny.SetScale(Vector3f(1e-5f, 1e-5f, 1e-5f));
    EXPECT_FALSE(InvertAffine(tiny, out));
    EXPECT_TRUE(InvertGeneral(tiny, out));
    // The inverse scale is 1 / 1e-5 = 1e5, so a tolerance of 1 is a relative 1e-5.
    EXPECT_NEAR(out[0], 1e5f, 1.0f);
}

TEST(Matrix4x4, PointAndDirectionArrays)
{
    // Scale comes first, then the quarter turn, then the translation. (1, 0, 0) becomes (2, 0, 0),
    // then (0, 2, 0), then (5, 1, 2).
    const Matrix4x4f m = TRS(Vector3f(5.0f, -1.0f, 2.0f), AxisAngleToQuaternion(Vector3f::zAxis, kHalfPi), Vector3f(2.0f, 2.0f, 2.0f));
    // Interleaved with a float of padding to exercise the byte strides.
    float in[2][4] = {{1.0f, 0.0f, 0.0f, 99.0f}, {0.0f, 1.0f, 1.0f, 99.0f}};
    // Output elements are 20 bytes apart and input elements 16, so mixing up the two strides gives
    // a wrong second vector.
    float out[2][5] = {};
    TransformPoints3x4(m, reinterpret_cast<Vector3f*>(in[0]), sizeof(in[0]), reinterpret_cast<Vector3f*>(out[0]), sizeof(out[0]), 2);
    EXPECT_TRUE(VectorNear(Vector3f(out[0]), Vector3f(5.0f, 1.0f, 2.0f), 1e-5f));
    EXPECT_TRUE(VectorNear(Vector3f(out[1]), Vector3f(3.0f, -1.0f, 4.0f), 1e-5f));
    EXPECT_EQ(out[0][3], 0.0f) << "stride gaps untouched";

    // Directions skip the translation but keep the scale, so the first result has length 2 and is
    // not normalised.
    TransformDirections3x3(m, reinterpret_cast<Vector3f*>(in[0]), sizeof(in[0]), reinterpret_cast<Vector3f*>(out[0]), sizeof(out[0]), 2);
    EXPECT_TRUE(VectorNear(Vector3f(out[0]), Vector3f(0.0f, 2.0f, 0.0f), 1e-5f));
    EXPECT_TRUE(VectorNear(Vector3f(out[1]), Vector3f(-2.0f, 0.0f, 2.0f), 1e-5f));

    const Vector3f packed[2] = {Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, -1.0f)};
    Vector3f result[3] = {Vector3f::zero, Vector3f::zero, Vector3f(7.0f, 7.0f, 7.0f)};
    // Despite the general name, the expected results contain no translation: (1, 0, 0) gives (0,
    // 2, 0), as for directions.
    MultiplyVector3Array(m, packed, result, 2);
    EXPECT_TRUE(VectorNear(result[0], Vector3f(0.0f, 2.0f, 0.0f), 1e-5f));
    EXPECT_TRUE(VectorNear(result[1], Vector3f(0.0f, 0.0f, -2.0f), 1e-5f));
    EXPECT_EQ(result[2], Vector3f(7.0f, 7.0f, 7.0f)) << "count respected";
}

TEST(Matrix3x3, Operations)
{
    const Matrix3x3f r = RotationOf(AxisAngleToQuaternion(Normalize(Vector3f(1.0f, 1.0f, 0.0f)), 0.9f));
    Matrix3x3f scale;
    scale.SetScale(Vector3f(2.0f, 3.0f, 4.0f));
    Matrix3x3f m = r;
    // With the scale on the right, each column of r is multiplied by its own factor, which is 3
    // for column 1. On the left it would scale the rows.
    m *= scale;
    EXPECT_TRUE(VectorNear(m.GetColumn(1), r.GetColumn(1) * 3.0f, 1e-6f)) << "this * rhs scales columns";

    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f product = m;
    product *= inverse;
    Matrix3x3f identity;
    identity.SetIdentity();
    EXPECT_TRUE(MatrixNear(product, identity, 1e-5f));

    // The inverse transpose must equal the inverse followed by a transpose, which is how the
    // expected value is made.
    Matrix3x3f inverseTranspose = m;
    ASSERT_TRUE(inverseTranspose.InvertTranspose());
    Matrix3x3f expected = inverse;
    expected.Transpose();
    EXPECT_TRUE(MatrixNear(inverseTranspose, expected, 1e-6f));

    // The second vector is twice the first, so the determinant is 0 whether the vectors are taken
    // as rows or as columns.
    Matrix3x3f singular(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(2.0f, 4.0f, 6.0f), Vector3f(0.0f, 1.0f, 0.0f));
    const Matrix3x3f before = singular;
    EXPECT_FALSE(singular.Invert());
    EXPECT_TRUE(MatrixNear(singular, before, 1e-9f)) << "a failed inverse leaves the matrix";

    // Widening a 3x3 matrix adds a border of zeros with a 1 in the last corner, so it carries no
    // translation.
    const Matrix4x4f embedded(m);
    EXPECT_EQ(embedded[15], 1.0f);
    EXPECT_EQ(embedded[12], 0.0f);
    EXPECT_EQ(embedded[3], 0.0f);
    EXPECT_EQ(embedded.Get(2, 1), m.Get(2, 1));
}

TEST(Quaternion, EulerConventions)
{
    const Quaternionf q = EulerToQuaternion(Vector3f(0.0f, kHalfPi, 0.0f));
    // Angles are in radians, and a quaternion holds the sine and cosine of half the angle: a
    // quarter turn about y has y = sin(pi/4) and w = cos(pi/4).
    EXPECT_TRUE(SameRotation(q, Quaternionf(0.0f, std::sin(kPI / 4), 0.0f, std::cos(kPI / 4)), 1e-6f));
    // SameRotation accepts either sign, so the sign of w needs its own check.
    EXPECT_GT(q.w, 0.0f);
    EXPECT_TRUE(VectorNear(QuaternionToEuler(q), Vector3f(0.0f, kHalfPi, 0.0f), 1e-5f));

    // y * x * z with z applied first, against rotations built from sines.
    const Vector3f euler(0.4f, -1.1f, 2.3f);
    // Each *= multiplies from the right, building Ry * Rx * Rz. The rightmost factor acts on a
    // vector first.
    Matrix3x3f expected = AxisRotation(1, euler.y);
    expected *= AxisRotation(0, euler.x);
    expected *= AxisRotation(2, euler.z);
    EXPECT_TRUE(MatrixNear(RotationOf(EulerToQuaternion(euler)), expected, 1e-5f));

    // Round trips away from gimbal lock reproduce the rotation, angles in [0, 2pi).
    std::mt19937 rng(3);
    for (int i = 0; i < 50; ++i)
    {
        const Quaternionf r = RandomRotation(rng);
        Vector3f angles;
        const bool unique = MatrixToEuler(RotationOf(r), angles);
        // Element (1, 2) is -sin(x), so 0.999 leaves out x within about 2.6 degrees of a quarter
        // turn, where y and z are no longer well separated.
        if (std::fabs(RotationOf(r).Get(1, 2)) >= 0.999f)
            continue;
        EXPECT_TRUE(unique);
        for (int k = 0; k < 3; ++k)
        {
            // The accepted range is shifted down by 0.0001: a rounding error just below 0 may stay
            // unwrapped, while a result just below 2pi is refused.
            EXPECT_GE(angles[k], -0.0001f);
            EXPECT_LE(angles[k], kTwoPI - 0.0001f);
        }
        // Several angle triples can describe one rotation, so the rotations are compared and not
        // the angles.
        EXPECT_TRUE(SameRotation(EulerToQuaternion(angles), r, 1e-4f)) << "case " << i;
    }
}

TEST(Quaternion, MatrixToEulerAtGimbalLock)
{
    struct Case
    {
        float angleX;
        float expectedX;
    } cases[] = {
        {-kHalfPi, 3.0f * kHalfPi}, // m(1,2) = 1: x = -pi/2, wrapped by 2pi
        {kHalfPi, kHalfPi},         // m(1,2) = -1
    };
    for (const Case& c : cases)
    {
        // A turn about y first; at the lock it must come back as y with z = 0.
        const Matrix3x3f m = RotationOf(EulerToQuaternion(Vector3f(c.angleX, 0.5f, 0.0f)));
        Vector3f euler;
        // At the lock, y and z turn about the same line, so the matrix fixes just their
        // combination. The function reports this by returning false and puts the whole turn into
        // y.
        EXPECT_FALSE(MatrixToEuler(m, euler)) << "angle " << c.angleX;
        EXPECT_NEAR(euler.x, c.expectedX, 1e-5f);
        EXPECT_EQ(euler.z, 0.0f);
        EXPECT_TRUE(MatrixNear(RotationOf(EulerToQuaternion(euler)), m, 1e-4f)) << "same rotation back";
    }

    Vector3f euler;
    MatrixToEuler(AxisRotation(0, -kHalfPi), euler);
    // This matrix comes from sines and cosines alone, so the lock is also checked without
    // EulerToQuaternion. y and z must come out near 0 and not wrapped to 2pi.
    EXPECT_TRUE(VectorNear(euler, Vector3f(3.0f * kHalfPi, 0.0f, 0.0f), 1e-5f));

    // Negative angles wrap into [0, 2pi).
    EXPECT_TRUE(MatrixToEuler(AxisRotation(1, -0.5f), euler));
    EXPECT_NEAR(euler.y, kTwoPI - 0.5f, 1e-5f);
}

TEST(Quaternion, MatrixToQuaternionCoversEveryBranch)
{
    // Half-turns give trace -1 and select each diagonal element in turn.
    const Quaternionf cases[] = {
        AxisAngleToQuaternion(Vector3f::xAxis, kPI),
        AxisAngleToQuaternion(Vector3f::yAxis, kPI),
        AxisAngleToQuaternion(Vector3f::zAxis, kPI),
        AxisAngleToQuaternion(Normalize(Vector3f(1.0f, -2.0f, 0.5f)), 3.0f),
        AxisAngleToQuaternion(Normalize(Vector3f(-0.2f, 0.3f, 1.0f)), 2.5f),
        AxisAngleToQuaternion(Normalize(Vector3f(0.3f, 1.0f, 0.1f)), 0.4f),
        Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
    };
    for (const Quaternionf& q : cases)
    {
        // A half turn about x has the diagonal 1, -1, -1, so w is 0 and the x component must be
        // recovered from the largest element. The 0.4 radian turn and the identity have a positive
        // trace and can be solved from w.
        const Quaternionf back = MatrixToQuaternion(RotationOf(q));
        EXPECT_TRUE(SameRotation(back, q, 1e-5f));
        // Tests the length apart from the direction, with a tighter tolerance than the comparison
        // above.
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);
    }
}

TEST(Quaternion, FromToAndLookRotation)
{
    const Vector3f cases[][2] = {
        {Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 3.0f, 0.0f)},
        {Vector3f(0.3f, -2.0f, 1.0f), Vector3f(-1.0f, 0.5f, 0.25f)},
        {Vector3f(0.0f, 0.0f, 2.0f), Vector3f(0.0f, 0.0f, -1.0f)}, // opposite, along z
        {Vector3f(1.0f, 1.0f, 0.0f), Vector3f(-1.0f, -1.0f, 0.0f)}, // opposite, in the x-y plane
        {Vector3f(0.5f, 0.5f, 0.5f), Vector3f(2.0f, 2.0f, 2.0f)},   // parallel
    };
    for (const auto& c : cases)
    {
        // The inputs have various lengths, and only their directions may matter. The parallel pair
        // must give a valid unit quaternion as well.
        const Quaternionf q = FromToQuaternion(c[0], c[1]);
        EXPECT_NEAR(Magnitude(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VectorNear(RotationOf(q).MultiplyVector3(Normalize(c[0])), Normalize(c[1]), 1e-5f));
    }
    // Opposite vectors turn about an axis perpendicular to from.
    const Quaternionf half = FromToQuaternion(Vector3f(1.0f, 1.0f, 0.0f), Vector3f(-1.0f, -1.0f, 0.0f));
    // A half turn has w = cos(90 degrees) = 0. The cross product of opposite vectors is zero, so
    // the axis has to be found some other way, and the next line checks that it is perpendicular.
    EXPECT_NEAR(half.w, 0.0f, 1e-6f);
    EXPECT_NEAR(Dot(Vector3f(half.x, half.y, half.z), Vector3f(1.0f, 1.0f, 0.0f)), 0.0f, 1e-6f);
    // A vector this short has no usable direction, so the result is the identity and not an
    // arbitrary turn.
    EXPECT_EQ(FromToQuaternion(Vector3f(1e-6f, 0.0f, 0.0f), Vector3f::yAxis), Quaternionf::identity());

    Quaternionf out(1.0f, 2.0f, 3.0f, 4.0f);
    // Forward along z with up along y is the reference pose, so the result is the identity. out
    // starts with other values to show that it was written.
    EXPECT_TRUE(LookRotationToQuaternion(Vector3f(0.0f, 0.0f, 5.0f), Vector3f::yAxis, &out));
    EXPECT_TRUE(SameRotation(out, Quaternionf::identity(), 1e-6f));
    // Up is neither unit length nor perpendicular to forward. Forward is matched exactly, x is
    // perpendicular to both, and y follows from those two, so it merely leans towards up.
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1.0f, 0.0f, 1.0f), Vector3f(0.0f, 2.0f, 0.3f), &out));
    const Matrix3x3f look = RotationOf(out);
    EXPECT_TRUE(VectorNear(look.GetColumn(2), Normalize(Vector3f(1.0f, 0.0f, 1.0f)), 1e-5f)) << "z follows forward";
    EXPECT_GT(look.GetColumn(1).y, 0.0f) << "y leans towards up";
    EXPECT_NEAR(Dot(look.GetColumn(0), Vector3f(0.0f, 2.0f, 0.3f)), 0.0f, 1e-5f) << "x is perpendicular to up";

    // A failed call must leave the output alone. Both failing calls run before the comparison, so
    // a write by either one shows.
    const Quaternionf sentinel(1.0f, 2.0f, 3.0f, 4.0f);
    out = sentinel;
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0.0f, 3.0f, 0.0f), Vector3f::yAxis, &out)) << "forward parallel to up";
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0.0f, 0.0f, 1e-6f), Vector3f::yAxis, &out)) << "zero forward";
    EXPECT_EQ(out, sentinel);
}

TEST(Quaternion, Interpolation)
{
    const Quaternionf q = AxisAngleToQuaternion(Normalize(Vector3f(1.0f, 2.0f, 3.0f)), 1.3f);
    // The dot product of q and -q is -1. Slerp must flip one of them first, or the blend would
    // pass through quaternions unrelated to q. The components are compared directly because the
    // result must also keep the sign of the first argument.
    const Quaternionf s = Slerp(q, -q, 0.6f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(s[i], q[i], 1e-6f) << "the negation is the same rotation; component " << i;

    // Far apart: the spherical path, exact angles in between.
    const Quaternionf a = Quaternionf::identity();
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::zAxis, kHalfPi);
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), AxisAngleToQuaternion(Vector3f::zAxis, kPI / 4), 1e-6f));
    // -b is the same rotation as b, a quarter turn, so a quarter of the way is pi/8. Without the
    // flip the path would go the long way round.
    EXPECT_TRUE(SameRotation(Slerp(a, -b, 0.25f), AxisAngleToQuaternion(Vector3f::zAxis, kPI / 8), 1e-6f)) << "shorter arc";
    EXPECT_TRUE(SameRotation(Slerp(a, b, 1.0f), b, 1e-6f));

    // Close together: normalised Lerp, along the shorter arc.
    const Quaternionf c = AxisAngleToQuaternion(Vector3f::zAxis, 0.2f);
    // These quaternions have a dot product of magnitude cos(0.1) = 0.995, against 0.707 for the
    // pair above. At t = 0.5 a normalised blend lies midway by symmetry, which is 0.1 radians.
    const Quaternionf l = Slerp(a, -c, 0.5f);
    EXPECT_NEAR(Magnitude(l), 1.0f, 1e-6f);
    EXPECT_TRUE(SameRotation(l, AxisAngleToQuaternion(Vector3f::zAxis, 0.1f), 1e-3f));
    EXPECT_GT(l.w, 0.0f) << "result stays on a's side";

    EXPECT_EQ(NormalizeOrIdentity(Quaternionf(0.0f, 0.0f, 0.0f, 1e-6f)), Quaternionf::identity());
    EXPECT_TRUE(SameRotation(NormalizeOrIdentity(Quaternionf(0.0f, 0.0f, 3.0f, 4.0f)), Quaternionf(0.0f, 0.0f, 0.6f, 0.8f), 1e-6f));
}

TEST(VectorHelpers, Normalisation)
{
    // Too short a vector gives zero here, not an axis, so callers cannot rely on a unit result.
    EXPECT_EQ(NormalizeOrDefault(Vector3f(1e-6f, 0.0f, 0.0f)), Vector3f::zero);
    EXPECT_TRUE(VectorNear(NormalizeOrDefault(Vector3f(0.0f, -3.0f, 4.0f)), Vector3f(0.0f, -0.6f, 0.8f), 1e-6f));

    // The inputs have different lengths and different dominant axes, yet the perpendicular must be
    // of unit length for each.
    const Vector3f normals[] = {Vector3f(0.0f, 0.0f, 1.0f), Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.1f, -0.3f, -5.0f),
                                Vector3f(2.0f, 2.0f, 0.1f), Vector3f(0.0f, 1.0f, 0.0f)};
    for (const Vector3f& n : normals)
    {
        const Vector3f p = OrthoNormalVectorFast(n);
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-6f);
        EXPECT_NEAR(Dot(p, n), 0.0f, 1e-6f);
    }

    Vector3f u(0.0f, 3.0f, 0.0f), v(1.0f, 5.0f, 0.0f);
    // u is normalised first and keeps its direction, then v loses its part along u: (1, 5, 0) - 5
    // * (0, 1, 0) = (1, 0, 0).
    OrthoNormalize(&u, &v);
    EXPECT_TRUE(VectorNear(u, Vector3f::yAxis, 1e-6f));
    EXPECT_TRUE(VectorNear(v, Vector3f::xAxis, 1e-6f));
    // Both fallbacks run in one call: u turns into the x axis, which makes v parallel to it, so
    // nothing of v is left after the projection is removed.
    u = Vector3f::zero;
    v = Vector3f(4.0f, 0.0f, 0.0f);
    OrthoNormalize(&u, &v);
    EXPECT_EQ(u, Vector3f::xAxis) << "a zero u becomes the x axis";
    EXPECT_NEAR(Magnitude(v), 1.0f, 1e-6f);
    EXPECT_NEAR(Dot(u, v), 0.0f, 1e-6f) << "a v parallel to u is replaced by a perpendicular";

    // In the first case 3e30 squared is 9e60, far above the largest float, yet the length 5e30
    // fits. In the last case all components count as 0, so the result is the y axis with an
    // inverse length of 0.
    struct RobustCase
    {
        Vector3f in;
        Vector3f unit;
        float inverseLength;
    } cases[] = {
        {Vector3f(3e30f, 0.0f, -4e30f), Vector3f(0.6f, 0.0f, -0.8f), 1.0f / 5e30f}, // squares would overflow
        {Vector3f(0.0f, 3.0f, 4.0f), Vector3f(0.0f, 0.6f, 0.8f), 0.2f},
        {Vector3f(2.0f, 5e-6f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), 0.5f},          // tiny components count as 0
        {Vector3f(5e-6f, -5e-6f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), 0.0f},
    };
    for (const RobustCase& c : cases)
    {
        float inverseLength = -1.0f;
        EXPECT_TRUE(VectorNear(NormalizeRobust(c.in, inverseLength), c.unit, 1e-6f));
        // The tolerance is relative, since the expected values run from 2e-31 to 0.5. For an
        // expected 0 it is 0 as well, so that case must match exactly.
        EXPECT_NEAR(inverseLength, c.inverseLength, std::fabs(c.inverseLength) * 1e-6f);
    }

    EXPECT_FLOAT_EQ(InvSqrt(4.0f), 0.5f);
    // Repeat wraps into the range from 0 up to the length, so -0.5 becomes 1.5. A plain remainder
    // would keep the minus sign.
    EXPECT_FLOAT_EQ(Repeat(-0.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(Repeat(5.0f, 2.0f), 1.0f);
}

TEST(Rect, Intersect)
{
    Rectf r(0.0f, 0.0f, 10.0f, 5.0f);
    // The arguments are x, y, width and height. Spans 0..10 and 4..14 share 4..10 on x, and 0..5
    // and -2..2 share 0..2 on y, giving (4, 0, 6, 2).
    r.Intersect(Rectf(4.0f, -2.0f, 10.0f, 4.0f));
    EXPECT_EQ(r, Rectf(4.0f, 0.0f, 6.0f, 2.0f));
    r.Intersect(Rectf(20.0f, 30.0f, 1.0f, 1.0f));
    EXPECT_EQ(r.width, 0.0f) << "disjoint rectangles clamp to an empty rectangle";
    EXPECT_EQ(r.height, 0.0f);
    // The position still moves to the larger left edge, 20. The right edge stays at 10, so the
    // width would be -10 without the clamp.
    EXPECT_EQ(r.x, 20.0f);
}

TEST(Color, Conversions)
{
    // Values are clamped to 0..1, scaled by 255 and rounded to nearest: 0.5 gives 127.5 and
    // becomes 128, while 2.49 becomes 2.
    EXPECT_EQ(ColorRGBA::FromColorRGBAf(ColorRGBAf(-0.5f, 0.5f, 1.5f, 1.0f / 255.0f * 2.49f)), ColorRGBA(0, 128, 255, 2));
    EXPECT_EQ(ColorRGBA::FromColorRGBAf(ColorRGBAf(NAN, 0.0f, 0.0f, 0.0f)).r, 0) << "NaN reads as 0";
    const ColorRGBAf f = ColorRGBAf::FromColorRGBA(ColorRGBA(0, 51, 255, 128));
    EXPECT_EQ(f.r, 0.0f);
    EXPECT_FLOAT_EQ(f.g, 0.2f);
    EXPECT_EQ(f.b, 1.0f);
    // Tries all 256 byte values, since a conversion that cut off the fraction could lose one step
    // for some of them.
    for (int v = 0; v < 256; ++v)
    {
        const ColorRGBA c(static_cast<uint8_t>(v), 0, 0, 0);
        EXPECT_EQ(ColorRGBA::FromColorRGBAf(ColorRGBAf::FromColorRGBA(c)).r, v) << "bytes survive a round trip";
    }
}

TEST(Color, ActiveColorSpaceStartsUnset)
{
    // The setting is shared by the whole process, so this holds only if nothing run earlier has
    // set it. The last line of the test puts the unset state back for whatever runs next.
    EXPECT_EQ(GetActiveColorSpace(), -1);
    SetActiveColorSpace(kLinearColorSpace);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    SetActiveColorSpace(kUninitializedColorSpace);
}

TEST(Gradient, Evaluate)
{
    // Times are stored as 16-bit fractions of 65535: 0.5 gives 32767.5, which rounds up to 32768.
    // Values outside 0..1 are clamped and do not wrap.
    EXPECT_EQ(Gradient::TimeToStored(0.5f), 32768);
    EXPECT_EQ(Gradient::TimeToStored(-1.0f), 0);
    EXPECT_EQ(Gradient::TimeToStored(2.0f), 65535);

    // No colour keys: white, with the alpha keys' alpha.
    Gradient alphaOnly;
    alphaOnly.m_NumAlphaKeys = 2;
    alphaOnly.SetAlphaKey(0, 0, 0.0f);
    alphaOnly.SetAlphaKey(1, 200, 1.0f);
    // Halfway between alpha 0 and 200 is 100. Without colour keys, red, green and blue stay at
    // 255.
    EXPECT_EQ(alphaOnly.Evaluate(0.5f), ColorRGBA(255, 255, 255, 100));
    EXPECT_EQ(alphaOnly.Evaluate(1.0f), ColorRGBA(255, 255, 255, 200));

    // One colour key: that colour everywhere, before the key included; no alpha
    // keys leave alpha at 1.
    Gradient single;
    single.m_NumColorKeys = 1;
    single.SetColorKey(0, ColorRGBA(10, 20, 30), 0.6f);
    for (float t : {0.0f, 0.3f, 0.6f, 0.9f, 1.0f})
        EXPECT_EQ(single.Evaluate(t), ColorRGBA(10, 20, 30, 255)) << "t = " << t;

    // Two keys: linear between them, clamped outside; colour and alpha keys
    // share slots without disturbing each other.
    Gradient g;
    g.m_NumColorKeys = 2;
    g.m_NumAlphaKeys = 1;
    g.SetColorKey(0, ColorRGBA(0, 100, 200), 0.2f);
    g.SetColorKey(1, ColorRGBA(200, 100, 0), 0.6f);
    // Slot 0 already holds a colour, so setting the alpha must write that one channel and leave
    // red, green and blue alone.
    g.SetAlphaKey(0, 51, 0.0f);
    EXPECT_EQ(g.m_Keys[0], ColorRGBA(0, 100, 200, 51));
    // 0.4 is halfway from 0.2 to 0.6, so red is (0 + 200) / 2 = 100 and blue is (200 + 0) / 2 =
    // 100. The single alpha key gives 51 at every time tested.
    EXPECT_EQ(g.Evaluate(0.4f), ColorRGBA(100, 100, 100, 51));
    EXPECT_EQ(g.Evaluate(0.1f), ColorRGBA(0, 100, 200, 51));
    EXPECT_EQ(g.Evaluate(0.9f), ColorRGBA(200, 100, 0, 51));
    // A negative time is treated as the start of the gradient.
    EXPECT_EQ(g.Evaluate(-3.0f), g.Evaluate(0.0f));

    // Counts from a damaged file never index past the eight slots.
    Gradient damaged = g;
    damaged.m_NumColorKeys = 200;
    damaged.m_NumAlphaKeys = 255;
    // Gives the remaining slots known colours at the end of the time range. The segment from 0.2
    // to 0.6 stays as it was, so red at 0.4 is still 100 once the counts are limited.
    for (int i = 2; i < Gradient::kMaxKeys; ++i)
        damaged.SetColorKey(i, ColorRGBA(200, 100, 0), 1.0f);
    EXPECT_EQ(damaged.Evaluate(0.4f).r, 100);
}
