/*
 * Converts rotations between quaternions, matrices, Euler angles and direction vectors, mostly
 * with a 3x3 matrix as the middle form. Quaternion to Euler writes the matrix and reads the angles
 * from it, while the from-to and look rotations build a matrix and pass it to MatrixToQuaternion.
 * Euler to quaternion instead multiplies three axis-angle quaternions, and its order must match
 * the matrix elements MatrixToEuler reads. The two interpolations work on components directly,
 * Slerp handing close pairs to Lerp.
 */
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// Writes the rotation of q into a column-major matrix with the given column
// stride (3 for a 3x3, 4 for a 4x4).
void WriteRotation(const Quaternionf& q, float* m, int stride)
{
    // A quarter turn about z has z = w = 0.7071, so zz and wz are both 1 and column 0 becomes (0,
    // 1, 0): x is taken to y.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;

    float* c0 = m;
    float* c1 = m + stride;
    float* c2 = m + 2 * stride;
    c0[0] = 1.0f - (yy + zz);
    c0[1] = xy + wz;
    c0[2] = xz - wy;
    c1[0] = xy - wz;
    c1[1] = 1.0f - (xx + zz);
    c1[2] = yz + wx;
    c2[0] = xz + wy;
    c2[1] = yz - wx;
    c2[2] = 1.0f - (xx + yy);
}

// Wraps an angle once into about [0, 2pi), with a small tolerance so that
// angles a rounding error away from 0 or 2pi stay put.
float WrapAngle(float angle)
{
    // One wrap is enough because the angles come from asin and atan2, which stay within -pi to pi.
    // For example, -0.5 becomes about 5.783, while -0.00005 is returned as it is.
    if (angle < -0.0001f)
        return angle + kTwoPI;
    if (angle > kTwoPI - 0.0001f)
        return angle - kTwoPI;
    return angle;
}
} // namespace

Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    if (length < 1e-5f)
        return Quaternionf::identity();
    return Quaternionf::Divide(q, length);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out)
{
    WriteRotation(q, out.m_Data, 3);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out)
{
    WriteRotation(q, out.m_Data, 4);
    // With a stride of 4, WriteRotation fills only elements 0-2, 4-6 and 8-10, so the other seven
    // are set here.
    out.m_Data[3] = out.m_Data[7] = out.m_Data[11] = 0.0f;
    out.m_Data[12] = out.m_Data[13] = out.m_Data[14] = 0.0f;
    out.m_Data[15] = 1.0f;
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    const Quaternionf qx = AxisAngleToQuaternion(Vector3f::xAxis, euler.x);
    const Quaternionf qy = AxisAngleToQuaternion(Vector3f::yAxis, euler.y);
    const Quaternionf qz = AxisAngleToQuaternion(Vector3f::zAxis, euler.z);
    return (qy * qx) * qz;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out)
{
    // For y * x * z, row 1 is (cos x sin z, cos x cos z, -sin x) and column 2 is (cos x sin y,
    // -sin x, cos x cos y). The positive cos x cancels inside each atan2 below.
    const float m12 = m.Get(1, 2);
    bool unique;
    // Past 0.999, x is within about 2.6 degrees of a quarter turn and cos x is nearly 0, which
    // leaves both atan2 calls with arguments too small to separate y from z.
    if (m12 < 0.999f && m12 > -0.999f)
    {
        out.x = std::asin(-m12);
        out.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        out.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
        unique = true;
    }
    else if (m12 <= -0.999f)
    {
        // Looking straight down: only y + z is determined; z is set to 0.
        out.x = kPI * 0.5f;
        // At x = pi/2 the first row is (cos(y - z), sin(y - z), 0), so with z fixed at 0 this
        // angle is y.
        out.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        out.z = 0.0f;
        unique = false;
    }
    else
    {
        // Looking straight up (m12 >= 0.999, or NaN).
        out.x = -kPI * 0.5f;
        // At x = -pi/2 the first row is (cos(y + z), -sin(y + z), 0), hence the negated element.
        out.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        out.z = 0.0f;
        unique = false;
    }

    // The -pi/2 set for looking straight up leaves here as 3pi/2, about 4.712.
    for (int i = 0; i < 3; ++i)
        out[i] = WrapAngle(out[i]);
    return unique;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Vector3f euler;
    // The uniqueness result is dropped; near gimbal lock the caller simply receives the angles
    // with z = 0.
    MatrixToEuler(m, euler);
    return euler;
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // The trace of a rotation is 4w^2 - 1, so a positive trace makes s = 2|w| greater than 1 and
    // the division well conditioned. A quarter turn about z has trace 1, s = 1.414 and z = w =
    // 0.707.
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // Build from the largest diagonal element to keep s away from zero.
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // j and k must follow i cyclically (i = 2 gives 0 and 1). Swapping them would negate only
        // w, which is the inverse rotation.
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;

        // A half-turn about x has diagonal (1, -1, -1), so i = 0, s = 2, q.x = 1 and w = 0.
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = s * 0.5f;
        s = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    // Absorbs the length error left by a matrix that is not exactly orthonormal.
    return Normalize(q);
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    const float halfAngle = angle * 0.5f;
    const float s = std::sin(halfAngle);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    if (fromLength < 1e-5f || toLength < 1e-5f)
        return Quaternionf::identity();

    const Vector3f f = from / fromLength;
    const Vector3f t = to / toLength;
    const float e = Dot(f, t);
    Matrix3x3f m;

    // Near-parallel directions, within about 0.08 degrees, stop here because v . v tends to 0 and
    // h below would become 0 / 0.
    if (e > 0.999999f)
        return Quaternionf::identity();

    if (e < -0.999999f)
    {
        // Opposite directions: a half-turn about an axis perpendicular to from,
        // R = 2 a a^T - I.
        const Vector3f a = OrthoNormalVectorFast(f);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                m.Get(r, c) = 2.0f * a[r] * a[c] - (r == c ? 1.0f : 0.0f);
        return MatrixToQuaternion(m);
    }

    // Rotation about v = f x t: R = e I + h v v^T + [v]x with h = (1 - e) / (v . v).
    const Vector3f v = Cross(f, t);
    // Since v . v = 1 - e^2, h equals 1 / (1 + e), which grows without bound towards opposite
    // directions; the branch above takes those. From x to y: e = 0, v = (0, 0, 1) and h = 1.
    const float h = (1.0f - e) / Dot(v, v);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) = h * v[r] * v[c] + (r == c ? e : 0.0f);
    // Adds the antisymmetric part [v]x, which gives the rotation its sense; without it the matrix
    // would be symmetric.
    m.Get(0, 1) -= v.z;
    m.Get(0, 2) += v.y;
    m.Get(1, 0) += v.z;
    m.Get(1, 2) -= v.x;
    m.Get(2, 0) -= v.y;
    m.Get(2, 1) += v.x;
    return MatrixToQuaternion(m);
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* out)
{
    const float forwardLength = Magnitude(forward);
    if (forwardLength < 1e-5f)
        return false;
    const Vector3f z = forward / forwardLength;

    // The order up x z, then z x x, gives a right-handed basis: up (0, 1, 0) with z (0, 0, 1)
    // yields x = (1, 0, 0). As up is not normalised, a very short up fails the length test just as
    // a parallel one does.
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    if (xLength < 1e-5f)
        return false;
    x /= xLength;

    const Vector3f y = Cross(z, x);
    // The cross product of two perpendicular unit vectors is already unit length, so this rejects
    // only numerically degraded axes. The output is written after this last test.
    if (!CompareApproximately(SqrMagnitude(y), 1.0f, 1e-6f))
        return false;

    *out = MatrixToQuaternion(Matrix3x3f(x, y, z));
    return true;
}

Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    // q and -q are the same rotation. Flipping to a non-negative dot product also keeps the blend
    // of unit inputs well away from zero length for t in [0, 1], so Normalize has something to
    // divide by.
    const Quaternionf target = Dot(a, b) < 0.0f ? -b : b;
    const Quaternionf blended = a + (target - a) * t;
    return Normalize(blended);
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf target = b;
    float d = Dot(a, b);
    if (d < 0.0f)
    {
        target = -b;
        d = -d;
    }
    // Keeps sin(theta) above about 0.31 in the division below, and keeps acos from seeing a dot
    // product that rounding has pushed over 1.
    if (d >= 0.95f)
        return Lerp(a, target, t);

    const float theta = std::acos(d);
    // With d = 0.5 and t = 0.5 both weights are sin 30 / sin 60 = 0.577, and a + target has length
    // 1.732, so the result is unit length.
    return Quaternionf::Divide(a * std::sin((1.0f - t) * theta) + target * std::sin(t * theta), std::sin(theta));
}
