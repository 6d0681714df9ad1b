// TouchTracker: keeps the set of touches a source (SDL's fingers and mouse,
// a scripted-input file) currently holds down and hands each change to
// ProcessTouches as the platform would: the changed touch plus every touch
// still down.
//
// Sources name their touches by their own keys (an SDL finger id, the mouse,
// a number in a file). Each press gets a fresh platform identity, so a key
// pressed again is a new touch. Main thread.
#pragma once

#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"

#include <cstdint>
#include <vector>

class TouchTracker
{
public:
    TouchTracker();

    // A new touch under key. A key that is already down is ended first.
    void Begin(uint64_t key, Vector2f location, double timestamp, int tapCount);
    // Moves the touch of key; nothing when key is not down.
    void Move(uint64_t key, Vector2f location, double timestamp);
    // Ends (kTouchEnded) or cancels (kTouchCanceled) the touch of key;
    // nothing when key is not down.
    void End(uint64_t key, Vector2f location, double timestamp, int phase);
    // Cancels every touch that is down.
    void CancelAll(double timestamp);

    bool IsDown(uint64_t key) const;
    size_t GetDownCount() const { return m_Down.size(); }

private:
    struct Held
    {
        uint64_t key;
        PlatformTouch touch;
    };

    int Find(uint64_t key) const;
    void Report(const PlatformTouch& changed);

    std::vector<Held> m_Down;
    std::vector<PlatformTouch> m_All; // reused for each report
    uintptr_t m_NextIdentity;
};
