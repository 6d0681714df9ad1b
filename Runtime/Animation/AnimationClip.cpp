/*
 * Computes the time span of a clip's curves and events, and stores and loads them. One Transfer
 * routine serves reading, writing and description, and m_Compressed, which it handles before the
 * rotation curves, decides whether those travel plain or as compressed records. GetRange fills
 * m_CachedRange on demand and AfterLoad drops it, so a change of curves needs AfterLoad before the
 * span is asked for again. AfterLoad and the destructor also pass m_Users to one shared callback,
 * with a null clip when the clip is going away.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace
{
AnimationClip::ClipChangedFunction s_ClipChanged = nullptr;

template <class Curve> void EncapsulateKeys(const Curve& curve, float& start, float& end)
{
    if (curve.GetKeyCount() == 0)
        return;
    const std::pair<float, float> range = curve.GetRange();
    start = std::min(start, range.first);
    end = std::max(end, range.second);
}
} // namespace

// The inverted infinities in m_CachedRange mean that no range has been computed yet.
AnimationClip::AnimationClip(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SampleRate(60.0f), m_Compressed(false), m_WrapMode(0),
      m_RotationCurves(stl_allocator<QuaternionCurve>(kMemAnimation)),
      m_PositionCurves(stl_allocator<Vector3Curve>(kMemAnimation)),
      m_ScaleCurves(stl_allocator<Vector3Curve>(kMemAnimation)),
      m_FloatCurves(stl_allocator<FloatCurve>(kMemAnimation)),
      m_Events(stl_allocator<AnimationEvent>(kMemAnimation)),
      m_Bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)), m_CachedRange(kInfinity, -kInfinity)
{
}

AnimationClip::~AnimationClip()
{
    // The callback gets the users while the list is still filled; clearing first would leave it
    // nobody to tell.
    if (s_ClipChanged != nullptr)
        s_ClipChanged(nullptr, m_Users);
    m_Users.Clear();
}

void AnimationClip::RegisterClass()
{
    EnsureBaseRegistered(NamedObject::kClassID);
    Object::RegisterClass(kClassID, NamedObject::kClassID, "AnimationClip", sizeof(AnimationClip),
                          ProduceObject<AnimationClip>, false);
    RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
}

void AnimationClip::SetClipChangedFunction(ClipChangedFunction function)
{
    s_ClipChanged = function;
}

void AnimationClip::AfterLoad(int mode)
{
    // Reset before the callback, so that a callee asking for the range gets one from the new data.
    m_CachedRange = std::make_pair(kInfinity, -kInfinity);
    if (s_ClipChanged != nullptr)
        s_ClipChanged(this, m_Users);
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange.first != kInfinity || m_CachedRange.second != -kInfinity)
        return m_CachedRange;
    float start = kInfinity;
    float end = -kInfinity;
    for (const QuaternionCurve& curve : m_RotationCurves)
        EncapsulateKeys(curve.curve, start, end);
    for (const Vector3Curve& curve : m_PositionCurves)
        EncapsulateKeys(curve.curve, start, end);
    for (const Vector3Curve& curve : m_ScaleCurves)
        EncapsulateKeys(curve.curve, start, end);
    for (const FloatCurve& curve : m_FloatCurves)
        EncapsulateKeys(curve.curve, start, end);
    if (!m_Events.empty())
    {
        // Just the first and last events are read, so m_Events must be sorted by time. Curves
        // spanning 0.5 to 2 with events at 0 and 3 give (0, 3).
        start = std::min(start, m_Events.front().time);
        end = std::max(end, m_Events.back().time);
    }
    // A clip with neither keys nor events gets 0 to 1, which also replaces the marker so that the
    // result counts as cached.
    if (start == kInfinity && end == -kInfinity)
    {
        start = 0.0f;
        end = 1.0f;
    }
    m_CachedRange = std::make_pair(start, end);
    return m_CachedRange;
}

void AnimationClip::CompressRotationCurves(AnimationVector<CompressedAnimationCurve>& records) const
{
    bool reported = false;
    records.resize(m_RotationCurves.size());
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& curve = m_RotationCurves[i];
        // Looks at the first key alone, which suffices while keys are in time order, and reports
        // once per call. The curve is compressed all the same.
        if (!reported && curve.curve.GetKeyCount() > 0 && curve.curve.GetKey(0).time < -0.00001f)
        {
            reported = true;
            LogMessageString(
                std::string("Animation Clip ") + GetName() +
                    " contains negative time keys. This may cause your animation to look wrong, as "
                    "negative time keys are not supported in compressed animation clips!",
                0, __FILE__, __LINE__, kLogModeLog, GetInstanceID(), 0);
        }
        CompressedAnimationCurve::CompressQuaternionCurve(records[i], curve);
    }
}

void AnimationClip::ExpandRotationCurves(const AnimationVector<CompressedAnimationCurve>& records)
{
    // Clearing first makes resize create default curves, so no old keys remain in reused slots.
    m_RotationCurves.clear();
    m_RotationCurves.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        QuaternionCurve& curve = m_RotationCurves[i];
        if (!CompressedAnimationCurve::DecompressQuaternionCurve(records[i], curve, GetName()))
        {
            // An inconsistent record gives an empty curve at its path.
            curve = QuaternionCurve();
            curve.path = records[i].m_Path;
        }
    }
}

template <class TransferFunction> void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    constexpr bool kReading = std::is_same_v<TransferFunction, BinaryReadTransfer>;
    constexpr bool kWriting = std::is_same_v<TransferFunction, BinaryWriteTransfer>;
    if constexpr (kReading)
    {
        QuaternionCurves plain{stl_allocator<QuaternionCurve>(kMemAnimation)};
        AnimationVector<CompressedAnimationCurve> records{
            stl_allocator<CompressedAnimationCurve>(kMemAnimation)};
        // Both arrays are read whatever m_Compressed says, because the writer emits both; leaving
        // one out would put the following fields out of step. The array that isn't needed is
        // thrown away.
        transfer.Transfer(plain, "m_RotationCurves");
        transfer.Transfer(records, "m_CompressedRotationCurves");
        if (m_Compressed)
            ExpandRotationCurves(records);
        else
            m_RotationCurves.swap(plain);
    }
    else if constexpr (kWriting)
    {
        QuaternionCurves none{stl_allocator<QuaternionCurve>(kMemAnimation)};
        AnimationVector<CompressedAnimationCurve> records{
            stl_allocator<CompressedAnimationCurve>(kMemAnimation)};
        if (m_Compressed)
            CompressRotationCurves(records);
        // At most one of the two arrays goes out filled: records when compressed, the plain curves
        // otherwise. m_RotationCurves itself stays untouched.
        transfer.Transfer(m_Compressed ? none : m_RotationCurves, "m_RotationCurves");
        transfer.Transfer(records, "m_CompressedRotationCurves");
    }
    else
    {
        // Type trees and reference passes: rotation curves hold no
        // references, and the description lists both arrays.
        AnimationVector<CompressedAnimationCurve> records{
            stl_allocator<CompressedAnimationCurve>(kMemAnimation)};
        transfer.Transfer(m_RotationCurves, "m_RotationCurves");
        transfer.Transfer(records, "m_CompressedRotationCurves");
    }
}

template <class TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name", kMetaHidden);
    // Must come before the rotation curves, whose transfer branches on it. The order of these
    // calls is the stored layout, so moving one changes the data format.
    transfer.Transfer(m_Compressed, "m_Compressed");
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves");
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves");
    transfer.Transfer(m_FloatCurves, "m_FloatCurves");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_Events, "m_Events");
}

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)
