// DovedArizez.Quaternion, Mathf and Matrix4x4: the maths the managed value
// types leave to the engine. Static; value types arrive by pointer and
// results return by value; nothing raises.
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstring>

namespace
{

// Adapters between managed maths calls and the engine's quaternion and matrix code. Each function
// reads its arguments through pointers, settles the degenerate inputs it tests for with a fixed
// result, and returns by value. They share no changing state and need no order of calls.
// AppendMathBindings pairs each with the class and method name scripts call it by.
const char kMathUnit[] = "Runtime/ExportGenerated/zEroziVidode-armv7/Math";

// The angle is in degrees and the axis may have any length, since s divides it out. For 90 degrees
// about (0, 2, 0), radians is pi/2, s is 0.7071 / 2, and the result is (0, 0.7071, 0, 0.7071).
Quaternionf Quaternion_AngleAxis(float angle, const Vector3f* axis)
{
    const float radians = ((angle / 360.0f) + (angle / 360.0f)) * float(M_PI);
    const float length = Magnitude(*axis);
    // Written as a negated test so that a NaN length also ends in identity.
    if (!(length > 1e-6f))
        return Quaternionf::identity();
    const float s = std::sin(radians * 0.5f) / length;
    return Quaternionf(axis->x * s, axis->y * s, axis->z * s, std::cos(radians * 0.5f));
}

Quaternionf Quaternion_FromEulerRad(const Vector3f* euler)
{
    return EulerToQuaternion(*euler);
}

Vector3f Quaternion_ToEulerRad(const Quaternionf* rotation)
{
    return QuaternionToEuler(NormalizeOrIdentity(*rotation));
}

Quaternionf Quaternion_Inverse(const Quaternionf* rotation)
{
    // The conjugate equals the inverse for unit quaternions only; nothing is normalised here.
    return Conjugate(*rotation);
}

Quaternionf Quaternion_UnclampedSlerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    return Slerp(*from, *to, t);
}

Quaternionf Quaternion_FromToRotation(const Vector3f* from, const Vector3f* to)
{
    const float fromLength = Magnitude(*from);
    const float toLength = Magnitude(*to);
    if (fromLength < 1e-5f || toLength < 1e-5f)
        return Quaternionf::identity();
    return FromToQuaternion(*from / fromLength, *to / toLength);
}

Quaternionf Quaternion_LookRotation(const Vector3f* forward, const Vector3f* upwards)
{
    Quaternionf result = Quaternionf::identity();
    if (LookRotationToQuaternion(*forward, *upwards, &result))
        return result;
    // Reached when forward and upwards gave no rotation. A usable forward still turns +Z onto
    // itself, with upwards ignored.
    const float length = Magnitude(*forward);
    if (length > 1e-5f)
        return FromToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), *forward / length);
    LogMessage("Look rotation viewing vector is zero", 0, kMathUnit, 0, kLogModeLog, 0, 0);
    return Quaternionf::identity();
}

int Mathf_ClosestPowerOfTwo(int value)
{
    const uint32_t v = uint32_t(value);
    // The shifts fill all bits below the highest one. For 5, n becomes 8 and half 4; distance 1
    // beats 3, so 4 is returned. For 6 the distances tie and 8 wins. Zero wraps round and gives 0.
    uint32_t n = v - 1;
    n |= n >> 16;
    n |= n >> 8;
    n |= n >> 4;
    n |= n >> 2;
    n |= n >> 1;
    n += 1;
    const uint32_t half = n >> 1;
    return int((v - half) < (n - v) ? half : n);
}

Matrix4x4f Matrix4x4_TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale)
{
    Matrix4x4f result;
    result.SetTRS(*position, *rotation, *scale);
    return result;
}

Matrix4x4f Matrix4x4_Inverse(const Matrix4x4f* matrix)
{
    const Matrix4x4f copy = *matrix;
    Matrix4x4f result;
    // A matrix that cannot be inverted gives all zeros, not identity.
    if (!InvertGeneral(copy, result))
        std::memset(&result, 0, sizeof result);
    return result;
}

} // namespace

void AppendMathBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("Quaternion", "INTERNAL_CALL_AngleAxis", &Quaternion_AngleAxis));
    out.push_back(Bind("Quaternion", "INTERNAL_CALL_Internal_FromEulerRad", &Quaternion_FromEulerRad));
    out.push_back(Bind("Quaternion", "INTERNAL_CALL_Internal_ToEulerRad", &Quaternion_ToEulerRad));
    out.push_back(Bind("Quaternion", "INTERNAL_CALL_Inverse", &Quaternion_Inverse));
    out.push_back(Bind("Quaternion", "INTERNAL_CALL_UnclampedSlerp", &Quaternion_UnclampedSlerp));
    out.push_back(Bind("Quaternion", "INTERNAL_CALL_FromToRotation", &Quaternion_FromToRotation));
    out.push_back(Bind("Quaternion", "INTERNAL_CALL_LookRotation", &Quaternion_LookRotation));
    out.push_back(Bind("Mathf", "ClosestPowerOfTwo", &Mathf_ClosestPowerOfTwo));
    out.push_back(Bind("Matrix4x4", "INTERNAL_CALL_TRS", &Matrix4x4_TRS));
    out.push_back(Bind("Matrix4x4", "INTERNAL_CALL_Inverse", &Matrix4x4_Inverse));
}
