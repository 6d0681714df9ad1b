// The engine's keyframed curve over float, Vector3f or Quaternionf: a
// time-sorted key array, each key with a value and an incoming and outgoing
// slope, evaluated as a cubic Hermite spline between neighbouring keys, with a
// wrap rule before the first and after the last key.
//
// A curve is a plain value embedded in its owner (clips, audio sources,
// particle modules, script curve objects). Evaluation fills one of two segment
// caches, so even reading mutates the curve: use a curve from one thread at a
// time. Every mutation invalidates both caches.
//
// Wrap codes as stored (m_PreInfinity, m_PostInfinity): 0 ping-pong, 1 repeat,
// 2 clamp. Scripts use the public numbering (see the wrap accessors).
//
// Keys read from a resource image are borrowed: the array never frees them
// and copies them into owned memory before it first grows.
#pragma once

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

template <class T> struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    bool operator==(const KeyframeTpl& other) const
    {
        return time == other.time && value == other.value && inSlope == other.inSlope &&
               outSlope == other.outSlope;
    }
};
typedef KeyframeTpl<float> Keyframe;
static_assert(sizeof(Keyframe) == 16 && offsetof(Keyframe, outSlope) == 12,
              "a float key is four packed floats");
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40, "a vector key is ten packed floats");
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52, "a rotation key is thirteen packed floats");

template <class T> struct SerializeTraits<KeyframeTpl<T>>
{
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = true;
    static constexpr bool kMayHoldReferences = false;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = sizeof(KeyframeTpl<T>);
    template <class TransferFunction> static void Transfer(KeyframeTpl<T>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.value, "value");
        transfer.Transfer(data.inSlope, "inSlope");
        transfer.Transfer(data.outSlope, "outSlope");
    }
};

// The segment a curve evaluated last: value(t) = ((c0 d + c1) d + c2) d + c3
// with d = t - time, for time <= t < timeEnd. Invalid while time is +infinity.
template <class T> struct CurveCacheTpl
{
    int index;
    float time;
    float timeEnd;
    T coeff[4];

    CurveCacheTpl() : index(0), time(std::numeric_limits<float>::infinity()), timeEnd(0.0f)
    {
        std::memset(static_cast<void*>(coeff), 0, sizeof(coeff));
    }
};

template <class T> class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> KeyframeType;
    typedef dynamic_array<KeyframeType> KeyframeContainer;

    enum WrapMode
    {
        kPingPong = 0,
        kRepeat = 1,
        kClamp = 2,
    };
    // The numbering scripts and animation states use.
    enum PublicWrapMode
    {
        kWrapDefault = 0,
        kWrapOnce = 1,
        kWrapLoop = 2,
        kWrapPingPong = 4,
        kWrapClampForever = 8,
    };

    AnimationCurveTpl() : m_Curve(kMemAnimation), m_PreInfinity(kClamp), m_PostInfinity(kClamp) {}

    static const char* GetTypeString() { return "AnimationCurve"; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Value at time with the wrap rules (float curves only); 0 without keys.
    float Evaluate(float time) requires std::is_same_v<T, float>;
    // Value at time clamped at both ends whatever the wrap codes say; the
    // zero value without keys.
    T EvaluateClamp(float time);

    // Inserts key in time order and returns its index; -1 (nothing changed)
    // when a key with exactly that time exists.
    int AddKey(const KeyframeType& key);
    // Removes the keys [first, last).
    void RemoveKeys(int first, int last);
    // Replaces key index; a new time within 0.00001 of a neighbour keeps the
    // old time. The new index, or -1 when its time is taken (the key is then
    // gone).
    int MoveKey(int index, const KeyframeType& key);
    // Recomputes both slopes of key index from its neighbours (float curves).
    void SmoothTangents(int index, float weight);
    // Replaces all keys and sorts them by time.
    void Assign(const KeyframeType* begin, const KeyframeType* end);
    void Sort();

    // The left key of the segment holding time, or -1 (no keys, or time at or
    // outside the key range).
    int FindIndex(float time) const;
    // The segment holding time from cache's index on: left and right key.
    void FindIndexForSampling(const CurveCacheTpl<T>& cache, float time, int& lhs, int& rhs) const;
    // (first time, last time); (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;
    // time mapped into the key range by the wrap codes.
    float WrapTime(float time) const;

    int GetKeyCount() const { return int(m_Curve.size()); }
    const KeyframeType& GetKey(int index) const { return m_Curve[uint32_t(index)]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }

    // Wrap modes in the public numbering; setting invalidates both caches.
    int GetPreInfinity() const { return InternalToPublicWrap(m_PreInfinity); }
    int GetPostInfinity() const { return InternalToPublicWrap(m_PostInfinity); }
    void SetPreInfinity(int publicMode);
    void SetPostInfinity(int publicMode);
    static int PublicToInternalWrap(int publicMode);
    static int InternalToPublicWrap(int internalMode);

    void InvalidateCache();
    // Whether the evaluation cache holds a segment.
    bool IsCacheValid() const { return m_Cache.time != std::numeric_limits<float>::infinity(); }
    const CurveCacheTpl<T>& GetEvaluationCache() const { return m_Cache; }
    const CurveCacheTpl<T>& GetClampCache() const { return m_ClampCache; }

    CurveCacheTpl<T> m_Cache;
    CurveCacheTpl<T> m_ClampCache;
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;

private:
    void CalculateCacheData(CurveCacheTpl<T>& cache, int lhs, int rhs, float timeOffset) const;
    template <class TransferFunction> void TransferKeys(TransferFunction& transfer);
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

// Recomputes the slopes of key index of a float curve (see SmoothTangents).
void RecalculateSplineSlope(AnimationCurve& curve, int index, float weight);

template <class T>
template <class TransferFunction>
void AnimationCurveTpl<T>::TransferKeys(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        if (transfer.IsResourceImageArmed())
        {
            // Keys straight from the image: borrowed when the bytes sit at a
            // key's alignment, copied otherwise.
            uint32_t count = 0;
            const uint8_t* bytes = transfer.ReadResourceImageElements(count, sizeof(KeyframeType));
            if (bytes == nullptr || count == 0)
                m_Curve = KeyframeContainer(m_Curve.label());
            else if (reinterpret_cast<uintptr_t>(bytes) % alignof(KeyframeType) == 0)
                m_Curve = KeyframeContainer(reinterpret_cast<KeyframeType*>(const_cast<uint8_t*>(bytes)),
                                            count, count, m_Curve.label());
            else
            {
                m_Curve = KeyframeContainer(m_Curve.label());
                if (m_Curve.resize_no_init(count))
                    std::memcpy(static_cast<void*>(m_Curve.data()), bytes,
                                size_t(count) * sizeof(KeyframeType));
            }
            return;
        }
    }
    transfer.Transfer(m_Curve, "m_Curve");
}

template <class T>
template <class TransferFunction>
void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferKeys(transfer);
    transfer.Transfer(m_PreInfinity, "m_PreInfinity", kMetaHidden);
    transfer.Transfer(m_PostInfinity, "m_PostInfinity", kMetaHidden);
    if (transfer.IsReading())
        InvalidateCache();
}

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

class BinaryWriteTransfer;
class TypeTreeTransfer;

// The native side of the script curve calls. A script curve holds a pointer to
// a native float curve made by Init and freed by Cleanup. The calls that take
// a key index check it first: a bad index changes nothing and the call
// returns false, and the binding raises the index-out-of-range exception
// (empty message).
namespace AnimationCurveCalls
{
// A new curve in general memory holding keys (sorted), or none.
AnimationCurve* Init(const Keyframe* keys, int count);
// Frees the curve and its keys; nothing for null.
void Cleanup(AnimationCurve* curve);
// Replaces every key and sorts them by time.
void SetKeys(AnimationCurve& curve, const Keyframe* keys, int count);
// A copy of every key (GetKeys).
dynamic_array<Keyframe> GetKeys(const AnimationCurve& curve);
bool GetKey_Internal(const AnimationCurve& curve, int index, Keyframe& r_key);
int get_length(const AnimationCurve& curve);
float Evaluate(AnimationCurve& curve, float time);
int INTERNAL_CALL_AddKey_Internal(AnimationCurve& curve, const Keyframe& key);
// Adds (time, value) with flat slopes; -1 when the time is taken, else the
// new index after smoothing (weight 0) the keys before, at and after it.
int AddKey(AnimationCurve& curve, float time, float value);
bool INTERNAL_CALL_MoveKey(AnimationCurve& curve, int index, const Keyframe& key, int& r_newIndex);
bool RemoveKey(AnimationCurve& curve, int index);
bool SmoothTangents(AnimationCurve& curve, int index, float weight);
int get_preWrapMode(const AnimationCurve& curve);
void set_preWrapMode(AnimationCurve& curve, int publicMode);
int get_postWrapMode(const AnimationCurve& curve);
void set_postWrapMode(AnimationCurve& curve, int publicMode);
} // namespace AnimationCurveCalls

// The engine transfers of the native float curve behind a script's
// AnimationCurve field (the program installs them as the script-field curve
// transfer): the field keeps its keys and describes itself as the
// "AnimationCurve" node.
void WriteScriptCurve(void* nativeCurve, BinaryWriteTransfer& transfer, const char* name, uint32_t metaFlags);
void ReadScriptCurve(void* nativeCurve, BinaryReadTransfer& transfer, const char* name, uint32_t metaFlags);
void TypeTreeScriptCurve(void* nativeCurve, TypeTreeTransfer& transfer, const char* name, uint32_t metaFlags);
