// The serialized form of an animation curve: its keys and the two infinity
// modes. The animation subsystem evaluates curves; this holds what is saved
// and loaded, and invalidates the evaluation cache whenever a read replaces
// the keys.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

struct Keyframe
{
    float time;
    float value;
    float inSlope;
    float outSlope;

    bool operator==(const Keyframe& other) const
    {
        return time == other.time && value == other.value && inSlope == other.inSlope && outSlope == other.outSlope;
    }
};
static_assert(sizeof(Keyframe) == 16, "a key is four floats");

template <>
struct SerializeTraits<Keyframe>
{
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = true;
    static constexpr bool kMayHoldReferences = false;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = sizeof(Keyframe);
    template <class TransferFunction>
    static void Transfer(Keyframe& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.value, "value");
        transfer.Transfer(data.inSlope, "inSlope");
        transfer.Transfer(data.outSlope, "outSlope");
    }
};

class AnimationCurve
{
public:
    enum WrapMode
    {
        kPingPong = 0,
        kRepeat = 1,
        kClamp = 2,
    };

    AnimationCurve() : m_Curve(kMemAnimation), m_PreInfinity(kClamp), m_PostInfinity(kClamp), m_CacheValid(false) {}

    static const char* GetTypeString() { return "AnimationCurve"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", kMetaHidden);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", kMetaHidden);
        if (transfer.IsReading())
            InvalidateCache();
    }

    void InvalidateCache() { m_CacheValid = false; }
    bool IsCacheValid() const { return m_CacheValid; }
    // Marks the evaluation cache filled (the evaluator's business).
    void SetCacheValid() { m_CacheValid = true; }

    dynamic_array<Keyframe> m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;

private:
    bool m_CacheValid;
};
