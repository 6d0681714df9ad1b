// Callbacks on objects scheduled for a later time, run at the fixed points of
// the frame that the player loop offers.
//
// A call belongs to an object (by instance ID) and is due at a time of the
// time manager's active time; its mode bits choose the passes that may run
// it. A pass runs the due calls in time order (equal times in scheduling
// order) and stops at the first call that is not due yet. Callbacks may
// schedule and cancel any calls, their own included, while a pass runs.
//
// Global manager, ClassID 98, manager-table slot 9. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <cstddef>
#include <map>
#include <new>

// Single schedule nodes come from a pool named "mempoolalloc" whose block
// size is the node's size, in bubbles of 32768 bytes; the pool is made on
// first use and freed at process exit. Other requests use the heap. Both
// return null when memory runs out.
void* AllocateDelayedCallNode(size_t nodeSize, size_t count);
void FreeDelayedCallNode(void* node, size_t nodeSize, size_t count);

// Hands out single map nodes from the schedule's pool.
template <class T>
class DelayedCallNodeAllocator
{
public:
    typedef T value_type;

    DelayedCallNodeAllocator() = default;
    template <class U>
    DelayedCallNodeAllocator(const DelayedCallNodeAllocator<U>&)
    {
    }

    T* allocate(size_t n);
    void deallocate(T* p, size_t n);

    template <class U>
    bool operator==(const DelayedCallNodeAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const DelayedCallNodeAllocator<U>&) const
    {
        return false;
    }
};

class DelayedCallManager : public GlobalGameManager
{
public:
    enum { kClassID = 98 };

    // Mode bits.
    enum
    {
        kRunFixedFrameRate = 1,      // each fixed step, after the physics step
        kRunDynamicFrameRate = 2,    // after Update and after LateUpdate
        kRunStartupFrame = 4,        // start of the frame, before the fixed steps
        kWaitForNextFrame = 8,       // never in the frame it was scheduled (or last ran) in
        kAfterLoadingCompleted = 16, // while a level that replaced the scene is integrated
        kEndOfFrame = 32,            // after rendering, in frames that render
    };

    typedef void DelayedCall(Object* object, void* userData);
    typedef void CleanupUserData(void* userData);
    typedef bool ShouldCancelCall(void* callUserData, void* matchData);

    DelayedCallManager(MemoryLabel label, ObjectCreationMode mode);
    ~DelayedCallManager() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    // Schedules callback(object, userData) time seconds from the active time
    // (0 means at once). A repeatRate other than 0 repeats the call.
    void CallDelayed(DelayedCall* callback, Object* object, float time, void* userData, float repeatRate,
                     CleanupUserData* cleanup, int mode);
    // One pass over the due calls whose mode shares a bit with mask.
    void Update(int mask);

    // Removes the object's calls with that callback (and, when match is
    // given, those for which match(call's userData, matchData) is true; the
    // userData may be null); their cleanups run.
    void CancelCallDelayed(Object* object, DelayedCall* callback, ShouldCancelCall* match, void* matchData);
    void CancelCallDelayed2(Object* object, DelayedCall* callbackA, DelayedCall* callbackB);
    void CancelAllCallDelayed(Object* object);
    // Runs every cleanup and empties the schedule.
    void ClearAll();

    size_t GetCallCount() const { return m_CallObjects.size(); }

private:
    struct Callback
    {
        int frame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCall* callback;
        CleanupUserData* cleanup;
        int objectID;
        int mode;
        int timeStamp;
    };
    typedef std::multimap<float, Callback, std::less<float>, DelayedCallNodeAllocator<std::pair<const float, Callback>>>
        Container;

    // Erases a call; a pass that would visit it next moves on first.
    Container::iterator Remove(Container::iterator it);
    template <class Predicate>
    void CancelMatching(Predicate predicate);

    Container m_CallObjects;
    Container::iterator m_NextIterator;
    int m_TimeStamp;
};

template <class T>
T* DelayedCallNodeAllocator<T>::allocate(size_t n)
{
    void* memory = AllocateDelayedCallNode(sizeof(T), n);
    if (memory == nullptr)
        throw std::bad_alloc(); // the container contract; CallDelayed catches it
    return static_cast<T*>(memory);
}

template <class T>
void DelayedCallNodeAllocator<T>::deallocate(T* p, size_t n)
{
    FreeDelayedCallNode(p, sizeof(T), n);
}

// Slot 9 of the manager table; null before the global managers exist.
DelayedCallManager* GetDelayedCallManager();
