/*
 * Turns begin, move and end events, told apart by a platform key, into touches with stable
 * identities and passes each change to ProcessTouches. m_Down holds the touches now down, one per
 * key, and Report sends the changed touch along with a fresh copy of that list.
 */
#include "PlatformDependent/zEroziVidode/TouchTracker.h"

TouchTracker::TouchTracker() : m_NextIdentity(1)
{
    m_Down.reserve(kMaxTouchCount);
    m_All.reserve(kMaxTouchCount);
}

int TouchTracker::Find(uint64_t key) const
{
    for (size_t i = 0; i < m_Down.size(); ++i)
        if (m_Down[i].key == key)
            return int(i);
    return -1;
}

bool TouchTracker::IsDown(uint64_t key) const
{
    return Find(key) >= 0;
}

void TouchTracker::Report(const PlatformTouch& changed)
{
    // Unchanged touches keep the phase of their own last event in this list.
    m_All.clear();
    for (const Held& held : m_Down)
        m_All.push_back(held.touch);
    ProcessTouches(&changed, 1, m_All.data(), m_All.size());
}

void TouchTracker::Begin(uint64_t key, Vector2f location, double timestamp, int tapCount)
{
    // A second begin for a key already down first ends the old touch, which keeps keys unique for
    // Find.
    if (IsDown(key))
        End(key, location, timestamp, kTouchEnded);
    Held held;
    held.key = key;
    held.touch.identity = m_NextIdentity++;
    // When the counter wraps it skips 0, so no touch gets identity 0.
    if (m_NextIdentity == 0)
        m_NextIdentity = 1;
    held.touch.phase = kTouchBegan;
    held.touch.timestamp = timestamp;
    held.touch.location = location;
    held.touch.previousLocation = location;
    held.touch.tapCount = tapCount;
    m_Down.push_back(held);
    Report(held.touch);
}

void TouchTracker::Move(uint64_t key, Vector2f location, double timestamp)
{
    const int index = Find(key);
    if (index < 0)
        return;
    PlatformTouch& touch = m_Down[size_t(index)].touch;
    touch.phase = kTouchMoved;
    touch.previousLocation = touch.location;
    touch.location = location;
    touch.timestamp = timestamp;
    Report(touch);
}

void TouchTracker::End(uint64_t key, Vector2f location, double timestamp, int phase)
{
    const int index = Find(key);
    if (index < 0)
        return;
    // A copy is needed since the entry is erased before reporting; the ended touch is thus the
    // changed one but absent from the list.
    PlatformTouch touch = m_Down[size_t(index)].touch;
    touch.phase = phase;
    touch.previousLocation = touch.location;
    touch.location = location;
    touch.timestamp = timestamp;
    m_Down.erase(m_Down.begin() + index);
    Report(touch);
}

void TouchTracker::CancelAll(double timestamp)
{
    while (!m_Down.empty())
    {
        // Copied because End erases the entry; each pass removes one, so the loop ends.
        const Held held = m_Down.back();
        End(held.key, held.touch.location, timestamp, kTouchCanceled);
    }
}
