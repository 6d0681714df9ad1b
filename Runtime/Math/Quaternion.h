// Rotation quaternion (x, y, z, w) and the conversions between quaternions,
// rotation matrices and Euler angles.
//
// Conventions: a rotation is a unit quaternion with identity (0, 0, 0, 1);
// a * b applies b first. Euler angles are radians composed as y * x * z, so z
// is applied first, then x, then y.
#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix3x3f;
class Matrix4x4f;

struct Quaternionf
{
    float x, y, z, w;

    constexpr Quaternionf() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }

    static Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }
    // Each component divided by s.
    static Quaternionf Divide(const Quaternionf& q, float s) { return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s); }
};

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator*(float s, const Quaternionf& q) { return q * s; }

// Hamilton product: the rotation b followed by a.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(SqrMagnitude(q)); }
inline Quaternionf Normalize(const Quaternionf& q) { return Quaternionf::Divide(q, Magnitude(q)); }
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }

// q / |q|, or the identity when |q| < 1e-5.
Quaternionf NormalizeOrIdentity(const Quaternionf& q);

// The rotation matrix of q (q should be unit length). The 4x4 form has no
// translation and a bottom row of (0, 0, 0, 1).
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out);
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out);

// Euler angles (radians) to a rotation: qy(e.y) * qx(e.x) * qz(e.z).
Quaternionf EulerToQuaternion(const Vector3f& euler);

// Euler angles (radians, wrapped to about [0, 2pi)) of a rotation matrix. Returns
// false near gimbal lock (|m(1, 2)| >= 0.999), where z is set to 0 and y carries
// the whole rotation about the vertical.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out);
Vector3f QuaternionToEuler(const Quaternionf& q);

// The unit quaternion of a rotation matrix (trace method, normalised).
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);

// axis must be unit length; angle in radians.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);

// The shortest rotation taking the direction from onto the direction to. Either
// vector shorter than 1e-5 gives the identity; opposite vectors give a half-turn
// about OrthoNormalVectorFast(from).
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);

// The rotation whose z axis is forward and whose y axis lies in the plane of
// forward and up. Returns false, leaving out unchanged, when forward is too short
// or forward and up are parallel.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* out);

// Spherical interpolation along the shorter arc; falls back to Lerp when the two
// are within acos(0.95) of each other. The spherical result is not renormalised.
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);

// Normalised componentwise interpolation along the shorter arc.
Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t);
