// Reads random bytes as the serialized state of an animation clip, then
// evaluates every curve the read clip holds at its ends and middle, so that a
// count the checks let through shows up as an out-of-bounds read under the
// sanitizers. A clip that was read must write back and read again to the same
// bytes.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void Quiet(const char*, const char*, int) {}

template <class Curve> float Touch(Curve& curve)
{
    float sum = 0.0f;
    if (curve.GetKeyCount() == 0)
        return sum;
    const std::pair<float, float> range = curve.GetRange();
    for (float t : {range.first, (range.first + range.second) * 0.5f, range.second})
    {
        const auto value = curve.EvaluateClamp(t);
        sum += reinterpret_cast<const float*>(&value)[0];
    }
    return sum;
}

float Touch(AnimationClip& clip)
{
    float sum = 0.0f;
    for (QuaternionCurve& curve : clip.m_RotationCurves)
        sum += Touch(curve.curve);
    for (Vector3Curve& curve : clip.m_PositionCurves)
        sum += Touch(curve.curve);
    for (Vector3Curve& curve : clip.m_ScaleCurves)
        sum += Touch(curve.curve);
    for (FloatCurve& curve : clip.m_FloatCurves)
    {
        sum += Touch(curve.curve);
        sum += curve.curve.Evaluate(sum);
    }
    return sum + clip.GetRange().first;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialised = false;
    if (!initialised)
    {
        SetLogCallback(Quiet, true);
        static FILE* sink = std::fopen("/dev/null", "w");
        SetConsoleStream(sink);
        initialised = true;
    }
    dynamic_array<uint8_t> bytes(kMemSerializationTemp);
    bytes.assign(data, data + size);
    AnimationClip* clip = static_cast<AnimationClip*>(
        ProduceObject<AnimationClip>(kMemAnimation, kCreateObjectFromLoadingThread));
    ReadObjectFromBytes(*clip, bytes, 0);
    volatile float touched = Touch(*clip);
    (void)touched;
    // Compressed clips are packed again on writing, which quantises: only
    // plain clips must give the same bytes twice.
    if (!clip->m_Compressed)
    {
        dynamic_array<uint8_t> first(kMemSerializationTemp), second(kMemSerializationTemp);
        WriteObjectToBytes(*clip, first, 0);
        AnimationClip* again = static_cast<AnimationClip*>(
            ProduceObject<AnimationClip>(kMemAnimation, kCreateObjectFromLoadingThread));
        ReadObjectFromBytes(*again, first, 0);
        WriteObjectToBytes(*again, second, 0);
        if (first.size() != second.size() || std::memcmp(first.data(), second.data(), first.size()) != 0)
            std::abort();
        DeleteObjectWithLabel(again);
    }
    DeleteObjectWithLabel(clip);
    return 0;
}
