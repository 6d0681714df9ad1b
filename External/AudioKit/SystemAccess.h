// How the kit system's calls reach its state, private to the system's
// sources (System.cpp, SystemVoices.cpp, SystemGroups.cpp): the handle
// layout, the state lock, the resolvers that run one call under it and the
// fault hook.
#pragma once

#include "External/AudioKit/SystemImpl.h"

#include <cmath>
#include <cstdint>

namespace AudioKit {

// Handle layout: index (20 bits) | generation (24) | system slot (6) | slot generation (14).
constexpr int kSlots = 64;
constexpr uint64_t kIndexMask = 0xFFFFF;
constexpr uint64_t kGenMask = 0xFFFFFF;
constexpr uint64_t kSlotGenMask = 0x3FFF;

inline uint32_t NextGen(uint32_t gen)
{
    gen = (gen + 1) & kGenMask;
    return gen == 0 ? 1 : gen;
}

inline bool Finite(float v) { return std::isfinite(v); }

// Locks the mixer state for one operation of the main thread.
struct StateLock {
    explicit StateLock(SystemImpl& s) : s(s) { s.mutex.lock(); }
    ~StateLock() { s.mutex.unlock(); }
    SystemImpl& s;
};

// Resolves a handle to its system and runs `g` under the state lock; `g`
// looks the object up and returns kErrInvalidHandle for a stale handle.
template <class G>
Result Locked(uint64_t id, G g)
{
    SystemImpl* s = SystemImpl::FromId(id);
    if (!s)
        return kErrInvalidHandle;
    StateLock lock(*s);
    return g(*s);
}

template <class F>
Result WithVoice(uint64_t id, F f)
{
    return Locked(id, [&](SystemImpl& s) -> Result {
        Voice* v = s.voiceFromId(id);
        return v ? f(s, *v) : kErrInvalidHandle;
    });
}

template <class F>
Result WithGroup(uint64_t id, F f)
{
    return Locked(id, [&](SystemImpl& s) -> Result {
        int index = -1;
        Group* g = s.groupFromId(id, &index);
        return g ? f(s, *g, index) : kErrInvalidHandle;
    });
}

template <class F>
Result WithDsp(uint64_t id, F f)
{
    return Locked(id, [&](SystemImpl& s) -> Result {
        int index = -1;
        DspUnit* d = s.dspFromId(id, &index);
        return d ? f(s, *d, index) : kErrInvalidHandle;
    });
}

template <class F>
Result WithReverb(uint64_t id, F f)
{
    return Locked(id, [&](SystemImpl& s) -> Result {
        ReverbSlot* r = s.reverbFromId(id);
        return r ? f(s, *r) : kErrInvalidHandle;
    });
}

// The injected answer for operation, or kOk to run it (System.cpp, set by
// Debug_FailOperation).
Result InjectedFault(const char* operation);

#define AUDIOKIT_FAULT(name)                           \
    do {                                               \
        if (const Result fault = InjectedFault(name))  \
            return fault;                              \
    } while (0)

} // namespace AudioKit
