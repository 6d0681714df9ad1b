/*
 * Evaluates, edits and smooths keyframed curves and backs the script calls on them. Sampling first
 * tries a cached segment; on a miss it finds the two surrounding keys, turns them into cubic
 * coefficients and, except in ping-pong, keeps those for the next call. Evaluate and EvaluateClamp
 * use separate caches because their values can differ outside the key range. Cached segments are
 * valid only while keys and wrap codes stay unchanged, so edits reset them. The searches need keys
 * sorted by time, an order that AddKey and Sort keep.
 */
#include "Runtime/Serialize/AnimationCurve.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

#include <algorithm>
#include <new>
#include <cmath>

namespace
{
// The float components of a curve value.
template <class T> constexpr int kComponents = sizeof(T) / sizeof(float);
static_assert(kComponents<float> == 1 && kComponents<Vector3f> == 3 && kComponents<Quaternionf> == 4,
              "curve values are packed floats");

template <class T> inline float* Components(T& value)
{
    return reinterpret_cast<float*>(&value);
}
template <class T> inline const float* Components(const T& value)
{
    return reinterpret_cast<const float*>(&value);
}

template <class T> T ZeroValue()
{
    T value;
    for (int c = 0; c < kComponents<T>; ++c)
        Components(value)[c] = 0.0f;
    return value;
}

// x - length * floor(x / length); a key range of zero length maps every time
// to its start.
inline float RepeatInRange(float x, float length)
{
    if (!(length > 0.0f))
        return 0.0f;
    return x - length * std::floor(x / length);
}

// Triangle wave built on a repeat of twice the length. With length 2, x = 2.5 lies 0.5 past the
// peak and gives 1.5; x = 5 repeats to 1 and gives 1.
inline float PingPong(float x, float length)
{
    return length - std::fabs(RepeatInRange(x, length * 2.0f) - length);
}

template <class T> T EvaluateCache(const CurveCacheTpl<T>& cache, float time)
{
    const float d = time - cache.time;
    T result;
    for (int c = 0; c < kComponents<T>; ++c)
    {
        const float c0 = Components(cache.coeff[0])[c];
        const float c1 = Components(cache.coeff[1])[c];
        const float c2 = Components(cache.coeff[2])[c];
        const float c3 = Components(cache.coeff[3])[c];
        Components(result)[c] = ((c0 * d + c1) * d + c2) * d + c3;
    }
    return result;
}

// With the three higher coefficients zero, a later hit yields value at any finite distance from
// start. index is left alone and still serves as a search hint.
template <class T> void SetConstantCache(CurveCacheTpl<T>& cache, float start, float end, const T& value)
{
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = ZeroValue<T>();
    cache.coeff[1] = ZeroValue<T>();
    cache.coeff[2] = ZeroValue<T>();
    cache.coeff[3] = value;
}

// Half-open, so a time exactly on a key belongs to the segment that starts there.
template <class T> bool HitsCache(const CurveCacheTpl<T>& cache, float time)
{
    return cache.time <= time && time < cache.timeEnd;
}

// An infinite start makes HitsCache fail for any time, whatever timeEnd still holds.
template <class T> void ResetCache(CurveCacheTpl<T>& cache)
{
    cache.index = 0;
    cache.time = kInfinity;
}

// Keys read from a resource image are not ours to change.
template <class Container> void MakeOwned(Container& keys)
{
    // Callers must do this before taking a pointer into the array, since it can replace the
    // storage.
    if (keys.owns_data())
        return;
    Container owned(keys.label());
    owned.assign(keys.begin(), keys.end());
    keys = std::move(owned);
}

// Index of the first key not earlier than time, or the key count if there is none. For times 0, 2,
// 4 and time 3 it returns 2, the index at which AddKey inserts.
template <class Container> uint32_t LowerBoundByTime(const Container& keys, float time)
{
    uint32_t first = 0;
    uint32_t length = keys.size();
    while (length > 0)
    {
        const uint32_t half = length >> 1;
        const uint32_t middle = first + half;
        if (keys[middle].time < time)
        {
            first = middle + 1;
            length -= half + 1;
        }
        else
            length = half;
    }
    return first;
}
} // namespace

template <class T> void AnimationCurveTpl<T>::InvalidateCache()
{
    ResetCache(m_Cache);
    ResetCache(m_ClampCache);
}

// Turns the Hermite segment between two keys into coefficients in d, the time since the left key.
// For keys (0, 0) and (2, 4) with flat slopes, dx = 2 and dy = 4 give c0 = -8 / 8 = -1, c1 = 12 /
// 4 = 3 and c2 = c3 = 0; the cubic yields 2 at d = 1 and 4 at d = 2. timeOffset shifts only the
// cached interval, which lets a repeated cycle keep its real times.
template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(CurveCacheTpl<T>& cache, int lhs, int rhs,
                                              float timeOffset) const
{
    const KeyframeType& left = m_Curve[uint32_t(lhs)];
    const KeyframeType& right = m_Curve[uint32_t(rhs)];
    cache.index = lhs;
    cache.time = left.time + timeOffset;
    cache.timeEnd = right.time + timeOffset;

    // The floor prevents a division by zero when lhs and rhs are the same key or share a time.
    float dx = right.time - left.time;
    if (dx < 0.0001f)
        dx = 0.0001f;
    const float* leftValue = Components(left.value);
    const float* rightValue = Components(right.value);
    const float* outSlope = Components(left.outSlope);
    const float* inSlope = Components(right.inSlope);
    // An infinite slope marks a step that holds the left value until the next key. A vector steps
    // component by component, but one stepped component holds the whole rotation, since held and
    // blended quaternion components do not mix into a meaningful rotation.
    bool wholeStep = false;
    if constexpr (std::is_same_v<T, Quaternionf>)
        for (int c = 0; c < kComponents<T>; ++c)
            wholeStep = wholeStep || outSlope[c] == kInfinity || inSlope[c] == kInfinity;
    for (int c = 0; c < kComponents<T>; ++c)
    {
        float* c0 = &Components(cache.coeff[0])[c];
        float* c1 = &Components(cache.coeff[1])[c];
        float* c2 = &Components(cache.coeff[2])[c];
        float* c3 = &Components(cache.coeff[3])[c];
        const float m1 = outSlope[c];
        const float m2 = inSlope[c];
        if (wholeStep || m1 == kInfinity || m2 == kInfinity)
        {
            *c0 = *c1 = *c2 = 0.0f;
            *c3 = leftValue[c];
            continue;
        }
        const float dy = rightValue[c] - leftValue[c];
        *c0 = (m1 * dx + m2 * dx - 2.0f * dy) / (dx * dx * dx);
        *c1 = (3.0f * dy - 2.0f * m1 * dx - m2 * dx) / (dx * dx);
        *c2 = m1;
        *c3 = leftValue[c];
    }
}

// Tries up to three segments from the cached index before a binary search, which makes small time
// steps cheap. Before the first key both results are 0, past the last key both name the last one.
// The curve needs at least one key; with none, rhs would be -1.
template <class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const CurveCacheTpl<T>& cache, float time, int& lhs,
                                                int& rhs) const
{
    const int count = int(m_Curve.size());
    const int hint = cache.index;
    if (hint >= 0 && hint < count)
    {
        if (m_Curve[uint32_t(hint)].time < time)
        {
            for (int j = hint; j < hint + 3; ++j)
            {
                if (j + 1 < count && time < m_Curve[uint32_t(j + 1)].time)
                {
                    lhs = j;
                    rhs = std::min(j + 1, count - 1);
                    return;
                }
            }
        }
        else
        {
            for (int j = hint; j > hint - 3; --j)
            {
                if (j >= 0 && time >= m_Curve[uint32_t(j)].time)
                {
                    lhs = j;
                    rhs = std::min(j + 1, count - 1);
                    return;
                }
            }
        }
    }
    // Upper bound: the first key later than time.
    int first = 0;
    int length = count;
    while (length > 0)
    {
        const int half = length >> 1;
        const int middle = first + half;
        if (time < m_Curve[uint32_t(middle)].time)
            length = half;
        else
        {
            first = middle + 1;
            length -= half + 1;
        }
    }
    // first is the key after time, so the segment starts one key earlier. With ten keys at times 0
    // to 9, hint 0 and time 7.5, the scan above fails and first ends at 8, giving keys 7 and 8.
    lhs = std::max(first - 1, 0);
    rhs = std::min(first, count - 1);
}

// Constrained to the float curve; clang still compiles the body when the
// other curves are instantiated explicitly, so it stands in a branch that
// exists for the float curve alone.
template <class T> float AnimationCurveTpl<T>::Evaluate(float time) requires std::is_same_v<T, float>
{
    if constexpr (std::is_same_v<T, float>)
    {
        // The cache is tried before the keys are looked at, so a change that skipped
        // InvalidateCache would keep returning the old segment.
        if (HitsCache(m_Cache, time))
            return EvaluateCache(m_Cache, time);
        const uint32_t count = m_Curve.size();
        if (count == 0)
            return 0.0f;
        if (count == 1)
            return m_Curve[0].value;

        const float begin = m_Curve[0].time;
        const float end = m_Curve[count - 1].time;
        // -1 means inside the key range. The end time itself already counts as past it, so a
        // repeating curve with keys from 0 to 2 returns its first value at time 2.
        int wrap = -1;
        if (time >= end)
            wrap = m_PostInfinity;
        else if (time < begin)
            wrap = m_PreInfinity;

        int lhs = 0;
        int rhs = 0;
        if (wrap == -1)
        {
            FindIndexForSampling(m_Cache, time, lhs, rhs);
            CalculateCacheData(m_Cache, lhs, rhs, 0.0f);
            return EvaluateCache(m_Cache, time);
        }
        if (wrap == kClamp)
        {
            // After the last key one flat segment covers all later times. Before the first key it
            // reaches 1000 units back from time, so that nearby earlier times hit as well: begin 0
            // and time -5 cache -1005 up to 0.
            if (time >= end)
                SetConstantCache(m_Cache, end, kInfinity, m_Curve[count - 1].value);
            else
                SetConstantCache(m_Cache, time - 1000.0f, begin, m_Curve[0].value);
            return m_Cache.coeff[3];
        }
        if (wrap == kRepeat)
        {
            // With two keys at 1 and 3 and time 6, wrapped is 2 and the offset 4, so the segment
            // is cached as 5 to 7 and evaluated at the unwrapped time. The next cycle misses and
            // is cached anew.
            const float wrapped = begin + RepeatInRange(time - begin, end - begin);
            FindIndexForSampling(m_Cache, wrapped, lhs, rhs);
            CalculateCacheData(m_Cache, lhs, rhs, time - wrapped);
            return EvaluateCache(m_Cache, time);
        }

        // Ping-pong: evaluated directly, the cache's index only as a hint.
        const float wrapped = WrapTime(time);
        // Nothing is cached here: on a falling pass the curve runs backwards, which a shifted
        // forward segment cannot express.
        FindIndexForSampling(m_Cache, wrapped, lhs, rhs);
        const Keyframe& left = m_Curve[uint32_t(lhs)];
        const Keyframe& right = m_Curve[uint32_t(rhs)];
        const float dx = right.time - left.time;
        // dx is 0 when lhs and rhs are both the last key, and the division below would fail.
        if (dx == 0.0f || left.outSlope == kInfinity || right.inSlope == kInfinity)
            return left.value;
        const float s = (wrapped - left.time) / dx;
        const float s2 = s * s;
        const float s3 = s2 * s;
        // Slopes are per unit of time, hence the factor dx. This is the same curve as the cached
        // cubic: keys (0, 0) and (2, 4) with flat slopes at s = 0.5 give 4 * (-0.25 + 0.75) = 2.
        return left.value * (2.0f * s3 - 3.0f * s2 + 1.0f) + dx * left.outSlope * (s3 - 2.0f * s2 + s) +
               dx * right.inSlope * (s3 - s2) + right.value * (-2.0f * s3 + 3.0f * s2);
    }
    else
    {
        return 0.0f;
    }
}

template <class T> T AnimationCurveTpl<T>::EvaluateClamp(float time)
{
    if (HitsCache(m_ClampCache, time))
        return EvaluateCache(m_ClampCache, time);
    const uint32_t count = m_Curve.size();
    if (count == 0)
        return ZeroValue<T>();
    if (count == 1)
        return m_Curve[0].value;
    const float begin = m_Curve[0].time;
    const float end = m_Curve[count - 1].time;
    if (time > end)
    {
        SetConstantCache(m_ClampCache, end, kInfinity, m_Curve[count - 1].value);
        return m_ClampCache.coeff[3];
    }
    if (time < begin)
    {
        SetConstantCache(m_ClampCache, time - 1000.0f, begin, m_Curve[0].value);
        return m_ClampCache.coeff[3];
    }
    int lhs = 0;
    int rhs = 0;
    FindIndexForSampling(m_ClampCache, time, lhs, rhs);
    CalculateCacheData(m_ClampCache, lhs, rhs, 0.0f);
    return EvaluateCache(m_ClampCache, time);
}

// A time exactly on a middle key gives the segment that ends there, unlike FindIndexForSampling:
// for times 0, 1, 2 and time 1 the lower bound is 1 and the result 0.
template <class T> int AnimationCurveTpl<T>::FindIndex(float time) const
{
    const uint32_t count = m_Curve.size();
    if (count == 0 || time <= m_Curve[0].time || time >= m_Curve[count - 1].time)
        return -1;
    const int index = int(LowerBoundByTime(m_Curve, time)) - 1;
    return std::clamp(index, 0, int(count) - 2);
}

// An empty curve gives an inverted range, so merging it into a running minimum and maximum changes
// nothing.
template <class T> std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve[0].time, m_Curve.back().time);
}

// Both ends count as inside, so the last key's time comes back unchanged, where Evaluate already
// wraps it.
template <class T> float AnimationCurveTpl<T>::WrapTime(float time) const
{
    if (m_Curve.empty())
        return time;
    const float begin = m_Curve[0].time;
    const float end = m_Curve.back().time;
    int wrap;
    if (time < begin)
        wrap = m_PreInfinity;
    else if (time > end)
        wrap = m_PostInfinity;
    else
        return time;
    if (wrap == kClamp)
        return time < begin ? begin : end;
    if (wrap == kPingPong)
        return begin + PingPong(time - begin, end - begin);
    return begin + RepeatInRange(time - begin, end - begin);
}

template <class T> int AnimationCurveTpl<T>::AddKey(const KeyframeType& key)
{
    InvalidateCache();
    const uint32_t index = LowerBoundByTime(m_Curve, key.time);
    if (index < m_Curve.size() && m_Curve[index].time == key.time)
        return -1;
    MakeOwned(m_Curve);
    const uint32_t oldSize = m_Curve.size();
    if (!m_Curve.resize_no_init(oldSize + 1))
        return -1;
    // The pointer is taken only now because growing may have moved the array.
    KeyframeType* keys = m_Curve.data();
    std::memmove(static_cast<void*>(keys + index + 1), keys + index,
                 size_t(oldSize - index) * sizeof(KeyframeType));
    keys[index] = key;
    return int(index);
}

template <class T> void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    InvalidateCache();
    const int count = int(m_Curve.size());
    // Clamping last against first turns a reversed range into an empty one. With 5 keys, removing
    // [1, 3) moves the last 2 keys down to index 1 and leaves 3.
    first = std::clamp(first, 0, count);
    last = std::clamp(last, first, count);
    if (first == last)
        return;
    MakeOwned(m_Curve);
    KeyframeType* keys = m_Curve.data();
    std::memmove(static_cast<void*>(keys + first), keys + last, size_t(count - last) * sizeof(KeyframeType));
    m_Curve.resize_no_init(uint32_t(count - (last - first)));
}

template <class T> int AnimationCurveTpl<T>::MoveKey(int index, const KeyframeType& key)
{
    if (index < 0 || index >= int(m_Curve.size()))
        return -1;
    const float oldTime = m_Curve[uint32_t(index)].time;
    RemoveKeys(index, index + 1);
    KeyframeType moved = key;
    const int i = FindIndex(moved.time);
    const int count = int(m_Curve.size());
    // i is -1 at or outside the range of the remaining keys, so only interior times are tested for
    // closeness. With keys at 0, 1, 2, moving the middle one to 1.999995 lands within 0.00001 of
    // the last key and restores time 1. A new time equal to an end key's skips this test, and
    // AddKey then refuses it.
    if (i >= 0)
    {
        auto near = [&](int k) { return std::fabs(m_Curve[uint32_t(k)].time - moved.time) < 0.00001f; };
        if ((i > 0 && near(i - 1)) || near(std::min(i, count - 1)) ||
            (i + 1 < count && near(std::min(i + 1, count - 1))) || near(count - 1))
            moved.time = oldTime;
    }
    return AddKey(moved);
}

template <class T> void AnimationCurveTpl<T>::SmoothTangents(int index, float weight)
{
    if constexpr (std::is_same_v<T, float>)
        RecalculateSplineSlope(*this, index, weight);
    else
        InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::Sort()
{
    InvalidateCache();
    MakeOwned(m_Curve);
    // Keys with equal times stay, in no guaranteed order; only AddKey refuses duplicates.
    std::sort(m_Curve.begin(), m_Curve.end(),
              [](const KeyframeType& a, const KeyframeType& b) { return a.time < b.time; });
}

template <class T> void AnimationCurveTpl<T>::Assign(const KeyframeType* begin, const KeyframeType* end)
{
    // The new array is filled before the old one is replaced, so the range may point into this
    // curve's own keys.
    KeyframeContainer keys(m_Curve.label());
    if (begin != end)
        keys.assign(begin, end);
    m_Curve = std::move(keys);
    Sort();
}

// Default, once and clamp-forever all become clamp, so a mode set as 1 reads back as 8.
template <class T> int AnimationCurveTpl<T>::PublicToInternalWrap(int publicMode)
{
    if (publicMode == kWrapLoop)
        return kRepeat;
    if (publicMode == kWrapPingPong)
        return kPingPong;
    return kClamp;
}

template <class T> int AnimationCurveTpl<T>::InternalToPublicWrap(int internalMode)
{
    if (internalMode == kRepeat)
        return kWrapLoop;
    if (internalMode == kPingPong)
        return kWrapPingPong;
    return kWrapClampForever;
}

template <class T> void AnimationCurveTpl<T>::SetPreInfinity(int publicMode)
{
    m_PreInfinity = PublicToInternalWrap(publicMode);
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::SetPostInfinity(int publicMode)
{
    m_PostInfinity = PublicToInternalWrap(publicMode);
    InvalidateCache();
}

void RecalculateSplineSlope(AnimationCurve& curve, int index, float weight)
{
    const int count = curve.GetKeyCount();
    if (count < 2 || index < 0 || index >= count)
        return;
    dynamic_array<Keyframe>& keys = curve.m_Curve;
    MakeOwned(keys);
    auto at = [&](int i) -> Keyframe& { return keys[uint32_t(i)]; };
    float slope;
    // An end key whose neighbour shares its time (keys set together may) gets
    // a flat slope, as a middle key does, instead of an infinite one.
    if (index == 0)
    {
        const float dx = at(1).time - at(0).time;
        slope = std::fabs(dx) > 0.00001f ? (at(1).value - at(0).value) / dx : 0.0f;
    }
    else if (index == count - 1)
    {
        const float dx = at(count - 1).time - at(count - 2).time;
        slope = std::fabs(dx) > 0.00001f ? (at(count - 1).value - at(count - 2).value) / dx : 0.0f;
    }
    else
    {
        const float dx1 = at(index).time - at(index - 1).time;
        const float dx2 = at(index + 1).time - at(index).time;
        const float m1 = std::fabs(dx1) > 0.00001f ? (at(index).value - at(index - 1).value) / dx1 : 0.0f;
        const float m2 = std::fabs(dx2) > 0.00001f ? (at(index + 1).value - at(index).value) / dx2 : 0.0f;
        // weight shifts the mix between the slopes on either side: 0 averages them, 1 takes only
        // the earlier one, -1 only the later. Keys (0, 0), (1, 2), (3, 2) have m1 = 2 and m2 = 0,
        // so weight 0 gives 1.
        slope = m1 * (1.0f + weight) * 0.5f + m2 * (1.0f - weight) * 0.5f;
    }
    at(index).inSlope = slope;
    at(index).outSlope = slope;
    curve.InvalidateCache();
}

// The header declares these instantiations extern, so another value type needs a line in both
// places.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;

namespace AnimationCurveCalls
{
AnimationCurve* Init(const Keyframe* keys, int count)
{
    // Cleanup must mirror this: it runs the destructor explicitly, then frees the block under the
    // same label.
    void* memory = MallocWithLabel(sizeof(AnimationCurve), kMemDefault, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    AnimationCurve* curve = new (memory) AnimationCurve();
    if (keys != nullptr)
        SetKeys(*curve, keys, count);
    return curve;
}

void Cleanup(AnimationCurve* curve)
{
    if (curve == nullptr)
        return;
    curve->~AnimationCurve();
    FreeWithLabel(curve, kMemDefault);
}

void SetKeys(AnimationCurve& curve, const Keyframe* keys, int count)
{
    if (keys == nullptr || count <= 0)
        curve.Assign(nullptr, nullptr);
    else
        curve.Assign(keys, keys + count);
}

dynamic_array<Keyframe> GetKeys(const AnimationCurve& curve)
{
    dynamic_array<Keyframe> keys(kMemAnimation);
    if (!curve.m_Curve.empty())
        keys.assign(curve.m_Curve.begin(), curve.m_Curve.end());
    return keys;
}

bool GetKey_Internal(const AnimationCurve& curve, int index, Keyframe& r_key)
{
    if (index < 0 || index >= curve.GetKeyCount())
        return false;
    r_key = curve.GetKey(index);
    return true;
}

int get_length(const AnimationCurve& curve)
{
    return curve.GetKeyCount();
}

float Evaluate(AnimationCurve& curve, float time)
{
    return curve.Evaluate(time);
}

int INTERNAL_CALL_AddKey_Internal(AnimationCurve& curve, const Keyframe& key)
{
    return curve.AddKey(key);
}

// The neighbours are smoothed too because their adjacent key has changed, which overwrites slopes
// set there earlier. A curve's first key has no neighbour and keeps its flat slopes.
int AddKey(AnimationCurve& curve, float time, float value)
{
    const int index = curve.AddKey(Keyframe{time, value, 0.0f, 0.0f});
    if (index < 0)
        return -1;
    if (index > 0)
        curve.SmoothTangents(index - 1, 0.0f);
    curve.SmoothTangents(index, 0.0f);
    if (index + 1 < curve.GetKeyCount())
        curve.SmoothTangents(index + 1, 0.0f);
    return index;
}

bool INTERNAL_CALL_MoveKey(AnimationCurve& curve, int index, const Keyframe& key, int& r_newIndex)
{
    if (index < 0 || index >= curve.GetKeyCount())
        return false;
    // The true below only reports a valid index; r_newIndex may still be -1, and the key is then
    // gone.
    r_newIndex = curve.MoveKey(index, key);
    return true;
}

bool RemoveKey(AnimationCurve& curve, int index)
{
    if (index < 0 || index >= curve.GetKeyCount())
        return false;
    curve.RemoveKeys(index, index + 1);
    return true;
}

bool SmoothTangents(AnimationCurve& curve, int index, float weight)
{
    if (index < 0 || index >= curve.GetKeyCount())
        return false;
    curve.SmoothTangents(index, weight);
    return true;
}

int get_preWrapMode(const AnimationCurve& curve)
{
    return curve.GetPreInfinity();
}

void set_preWrapMode(AnimationCurve& curve, int publicMode)
{
    curve.SetPreInfinity(publicMode);
}

int get_postWrapMode(const AnimationCurve& curve)
{
    return curve.GetPostInfinity();
}

void set_postWrapMode(AnimationCurve& curve, int publicMode)
{
    curve.SetPostInfinity(publicMode);
}
} // namespace AnimationCurveCalls

// nativeCurve must point to a live float curve, as it is cast and dereferenced unchecked; the same
// holds for the two functions below.
void WriteScriptCurve(void* nativeCurve, BinaryWriteTransfer& transfer, const char* name, uint32_t metaFlags)
{
    transfer.Transfer(*static_cast<AnimationCurve*>(nativeCurve), name, metaFlags);
}

void ReadScriptCurve(void* nativeCurve, BinaryReadTransfer& transfer, const char* name, uint32_t metaFlags)
{
    transfer.Transfer(*static_cast<AnimationCurve*>(nativeCurve), name, metaFlags);
}

void TypeTreeScriptCurve(void* nativeCurve, TypeTreeTransfer& transfer, const char* name, uint32_t metaFlags)
{
    transfer.Transfer(*static_cast<AnimationCurve*>(nativeCurve), name, metaFlags);
}
