// Releases asked for on another thread that must run on the main thread.
//
// The managed runtime runs finalisers on a thread of its own, and the engine
// structures a finaliser's internal call would free (coroutine records,
// asynchronous operations, downloads, curves, script-made animation events,
// GUI style records, game-service leaderboard requests, device keyboards,
// notifications and downloads) are main-thread only. Such a call only pushes (kind, handle,
// release function) here, under the queue's lock; the player loop drains the
// queue once per frame on the main thread, calling each release function
// with its handle in push order.
//
//   GetMainThreadReleaseQueue().Push(kMainThreadReleaseCoroutine, record, FreeRecord); // any thread
//   GetMainThreadReleaseQueue().Drain();                                               // main thread
//
// A release function may push again; what it pushes waits for the next drain.
//
// The queue also keeps the records that live managed wrappers own (GUI style
// records, curves, device keyboards). A wrapper still reachable when the process ends is never
// finalised, and the runtime is not torn down, so its record would outlive
// everything: Keep registers a record when its wrapper makes it, Forget takes
// it back in the wrapper's cleanup, and the runtime's shutdown releases what
// is still kept (ReleaseKept), after the last managed code ran.
//
//   GetMainThreadReleaseQueue().Keep(kMainThreadReleaseGUIStyle, record, FreeRecord); // the wrapper's init
//   if (GetMainThreadReleaseQueue().Forget(record)) ...release or push it...           // the wrapper's cleanup
//
// Part of library Engine (it needs nothing of the runtime), so the player loop
// can drain it.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "Runtime/Threads/Mutex.h"

enum MainThreadReleaseKind
{
    kMainThreadReleaseCoroutine = 0,      // a coroutine record whose managed Coroutine was finalised
    kMainThreadReleaseAsyncOperation = 1, // an engine AsyncOperation whose managed object was finalised
    kMainThreadReleaseAnimationCurve = 2, // a native curve whose managed AnimationCurve was finalised
    kMainThreadReleaseAnimationEvent = 3, // a script-made event record whose managed AnimationEvent was finalised
    kMainThreadReleaseGUIStyle = 4,       // a GUI style record whose managed style was finalised
    // a game-service leaderboard request whose managed GcLeaderboard was finalised
    kMainThreadReleaseGameServiceLeaderboard = 5,
    kMainThreadReleaseKeyboard = 6,     // a device keyboard record whose managed keyboard was finalised
    kMainThreadReleaseNotification = 7, // a device notification whose managed LocalNotification was finalised
    kMainThreadReleaseDownload = 8,     // an engine download whose managed WWW was finalised
    kMainThreadReleaseKindCount
};

typedef void (*MainThreadReleaseFunction)(void* handle);

class MainThreadReleaseQueue
{
public:
    // Any thread. A null handle or function is ignored.
    void Push(MainThreadReleaseKind kind, void* handle, MainThreadReleaseFunction release);
    // Main thread: releases everything pushed before the call; returns how many.
    size_t Drain();
    // Entries waiting, of one kind or (kMainThreadReleaseKindCount) of all.
    size_t GetPendingCount(MainThreadReleaseKind kind = kMainThreadReleaseKindCount);

    // Any thread. A null handle or function is ignored; a handle kept already
    // stays as it was.
    void Keep(MainThreadReleaseKind kind, void* handle, MainThreadReleaseFunction release);
    // Any thread. True when the handle was kept, and is no longer: its owner
    // releases it. False for a handle never kept or released by ReleaseKept
    // already, which the caller must leave alone.
    bool Forget(void* handle);
    // Main thread, once no managed code runs any more: releases every record
    // still kept; returns how many.
    size_t ReleaseKept();
    // Records kept, of one kind or (kMainThreadReleaseKindCount) of all.
    size_t GetKeptCount(MainThreadReleaseKind kind = kMainThreadReleaseKindCount);

private:
    struct Entry
    {
        MainThreadReleaseKind kind;
        void* handle;
        MainThreadReleaseFunction release;
    };
    Mutex m_Mutex;
    std::vector<Entry> m_Entries;
    std::unordered_map<void*, Entry> m_Kept;
};

MainThreadReleaseQueue& GetMainThreadReleaseQueue();
// The player loop's step: drains the queue.
void DrainMainThreadReleaseQueue();
