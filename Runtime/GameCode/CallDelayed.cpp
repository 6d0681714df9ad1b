/*
 * Keeps callbacks in a multimap sorted by due time and plays the due ones back in passes.
 * CallDelayed turns a delay into an absolute time and stores a record; Update walks from the
 * earliest record and runs, repeats, drops or leaves each. A callback may change the schedule
 * under that walk, because every erasure goes through Remove, which moves m_NextIterator off the
 * call being erased. m_TimeStamp rises once per pass and marks the calls scheduled during it, so
 * that they wait for a later one.
 */
#include "Runtime/GameCode/CallDelayed.h"

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <iterator>
#include <utility>
#include <vector>

namespace
{
const int kNodeBubbleSize = 32768;

// The one pool of schedule nodes, freed when the process exits.
struct NodePoolHolder
{
    // blockSize is the node size the pool was made for; single requests of another size go to the
    // heap.
    MemoryPool* pool = nullptr;
    size_t blockSize = 0;
    ~NodePoolHolder() { delete pool; }
};

NodePoolHolder s_NodePool;

// A cleanup is never handed null: with no userData there is nothing to clean up, and the function
// is skipped.
bool ShouldRunCleanup(DelayedCallManager::CleanupUserData* cleanup, void* userData)
{
    return cleanup != nullptr && userData != nullptr;
}

// The scheduling entry of the game-object utilities (delayed destruction).
void ScheduleThroughManager(Object* object, DelayedCallback callback, float time, void* userData, float repeatRate,
                            DelayedCleanup cleanup, int mode)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CallDelayed(callback, object, time, userData, repeatRate, cleanup, mode);
}
} // namespace

void* AllocateDelayedCallNode(size_t nodeSize, size_t count)
{
    if (count == 1)
    {
        if (s_NodePool.pool == nullptr)
        {
            s_NodePool.pool = new (std::nothrow)
                MemoryPool(true, "mempoolalloc", int(nodeSize), kNodeBubbleSize, kMemPoolAlloc);
            s_NodePool.blockSize = nodeSize;
        }
        if (s_NodePool.pool != nullptr && s_NodePool.blockSize == nodeSize)
            return s_NodePool.pool->Allocate();
    }
    return ::operator new(nodeSize * count, std::nothrow);
}

void FreeDelayedCallNode(void* node, size_t nodeSize, size_t count)
{
    if (node == nullptr)
        return;
    if (count == 1 && s_NodePool.pool != nullptr && s_NodePool.blockSize == nodeSize)
        s_NodePool.pool->Deallocate(node);
    else
        ::operator delete(node);
}

// m_CallObjects is declared before m_NextIterator, so end() is taken from a constructed container.
// Resting at end() outside a pass means that Remove never mistakes an ordinary call for the next
// one to visit.
DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextIterator(m_CallObjects.end()), m_TimeStamp(0)
{
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

void DelayedCallManager::RegisterClass()
{
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "DelayedCallManager", sizeof(DelayedCallManager),
                          ProduceObject<DelayedCallManager>, false);
    // Delayed destruction schedules through the manager in slot 9.
    SetCallDelayedFunction(ScheduleThroughManager);
}

// The key is an absolute time. At active time 10 a delay of 3 is stored under 13, a delay of 0
// under 9 and a delay of -1000 under -990, so the last runs first of the three.
void DelayedCallManager::CallDelayed(DelayedCall* callback, Object* object, float time, void* userData,
                                     float repeatRate, CleanupUserData* cleanup, int mode)
{
    const TimeManager* timeManager = GetTimeManager();
    const double activeTime = timeManager != nullptr ? timeManager->GetCurTime() : 0.0;
    const int frameCount = timeManager != nullptr ? timeManager->GetFrameCount() : 0;

    // A delay of 0 means "due now": -1 puts it before calls scheduled for
    // exactly the current time, and negative delays keep their order
    // (deferred Awake at -1000 before a first Start at -10).
    const float delay = time == 0.0f ? -1.0f : time;

    Callback record;
    // With the wait bit a call made in frame 40 stores 41 and is passed over until the frame count
    // reaches that. Without it, -1 holds nothing back.
    record.frame = (mode & kWaitForNextFrame) != 0 ? frameCount + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f;
    record.userData = userData;
    record.callback = callback;
    record.cleanup = cleanup;
    // The ID is kept instead of the pointer, so Update can find out that the object has gone in
    // the meantime. Calls without an object are stored under 0.
    record.objectID = object != nullptr ? object->GetInstanceID() : 0;
    record.mode = mode;
    // Update raises the stamp before it walks. A call scheduled by a callback in pass 7 carries 7
    // and is skipped there; one scheduled between passes 7 and 8 also carries 7 and can run in
    // pass 8.
    record.timeStamp = m_TimeStamp;

    try
    {
        // A multimap inserts after every call with the same time.
        m_CallObjects.insert(std::make_pair(delay + float(activeTime), record));
    }
    catch (const std::bad_alloc&)
    {
        // The call will never run, so its userData gets its cleanup now, before returning to the
        // caller.
        ErrorString("Could not schedule a delayed call: out of memory");
        if (ShouldRunCleanup(cleanup, userData))
            cleanup(userData);
    }
}

// Erasing from a multimap invalidates only iterators to the erased element, so stepping
// m_NextIterator off it beforehand is enough to keep a running pass valid.
DelayedCallManager::Container::iterator DelayedCallManager::Remove(Container::iterator it)
{
    if (it == m_NextIterator)
        ++m_NextIterator;
    return m_CallObjects.erase(it);
}

void DelayedCallManager::Update(int mask)
{
    const TimeManager* timeManager = GetTimeManager();
    const float now = timeManager != nullptr ? float(timeManager->GetCurTime()) : 0.0f;
    const int frameCount = timeManager != nullptr ? timeManager->GetFrameCount() : 0;
    ++m_TimeStamp;

    // A call due exactly now is run; only a later key ends the walk.
    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end() && !(it->first > now))
    {
        // Chosen before the callback runs, and held in a member so that a cancellation made by the
        // callback can move it on.
        m_NextIterator = std::next(it);
        const float dueTime = it->first;
        // Copied, because the node is erased before the callback and the cleanup use the record.
        Callback record = it->second;

        // A due call that fails one of these tests stays where it is and is looked at again in
        // later passes. With mask 2, for example, a call of mode 1 is left for a pass whose mask
        // contains 1.
        const bool runs = (record.mode & mask) != 0 && record.timeStamp != m_TimeStamp && frameCount >= record.frame;
        if (runs)
        {
            Object* object = Object::IDToPointer(record.objectID);
            if (object == nullptr)
            {
                // The object no longer exists: the call is dropped without running, repeating or
                // not, and only its cleanup is done.
                Remove(it);
                if (ShouldRunCleanup(record.cleanup, record.userData))
                    record.cleanup(record.userData);
            }
            else if (record.repeat)
            {
                // Counted from the due time, not from now, so that a late pass causes no drift.
                // Due at 10 with rate 0.5 and now at 11.2, the call runs for 10, 10.5 and 11, and
                // the one at 11.5 is left for later.
                const float newTime = dueTime + record.repeatRate;
                if ((record.mode & kWaitForNextFrame) != 0)
                    record.frame = frameCount + 1;
                // A repeat that does not move the time forward (rate 0 or
                // less, or below the float spacing of the current time) would
                // be met again at once and loop forever: it waits for the
                // next frame instead.
                const bool advances = newTime > dueTime;
                if (!advances)
                    record.frame = frameCount + 1;

                Container::iterator moved;
                try
                {
                    moved = m_CallObjects.insert(std::make_pair(newTime, record));
                }
                catch (const std::bad_alloc&)
                {
                    // Without a node for the next occurrence the repetition ends here: the
                    // callback is not run for this one either, and the cleanup follows at once.
                    ErrorString("Could not reschedule a repeating delayed call: out of memory");
                    Remove(it);
                    if (ShouldRunCleanup(record.cleanup, record.userData))
                        record.cleanup(record.userData);
                    it = m_NextIterator;
                    continue;
                }
                // A repeat that is still due lands between this call and the
                // one visited next; visit it in this pass so that it catches up.
                if (advances && (m_NextIterator == m_CallObjects.end() || newTime < m_NextIterator->first))
                    m_NextIterator = moved;
                // The next occurrence is already in the schedule when the callback runs, so a
                // callback that cancels its own call also stops the repetition. No cleanup here,
                // since the next occurrence still uses the same userData.
                Remove(it);
                record.callback(object, record.userData);
            }
            else
            {
                // Removed first, so a cancellation from inside the callback does not find this
                // call and its cleanup runs once, below.
                Remove(it);
                record.callback(object, record.userData);
                if (ShouldRunCleanup(record.cleanup, record.userData))
                    record.cleanup(record.userData);
            }
        }
        // The callback may have erased any number of calls; m_NextIterator has been kept valid
        // through all of them, whereas the old iterator is gone.
        it = m_NextIterator;
    }
    m_NextIterator = m_CallObjects.end();
}

template <class Predicate>
void DelayedCallManager::CancelMatching(Predicate predicate)
{
    // Cleanups run after every matching call is gone, so that a cleanup may
    // itself schedule or cancel calls.
    std::vector<std::pair<CleanupUserData*, void*>> cleanups;
    for (Container::iterator it = m_CallObjects.begin(); it != m_CallObjects.end();)
    {
        if (predicate(it->second))
        {
            // Collected before the removal, which destroys the record.
            if (ShouldRunCleanup(it->second.cleanup, it->second.userData))
                cleanups.emplace_back(it->second.cleanup, it->second.userData);
            // Goes through Remove because a callback may be cancelling from within a pass that
            // would visit this call next.
            it = Remove(it);
        }
        else
            ++it;
    }
    for (const auto& entry : cleanups)
        entry.first(entry.second);
}

// A null object selects the calls that were scheduled without one, as both sides use ID 0. The
// same holds for the other cancel methods.
void DelayedCallManager::CancelCallDelayed(Object* object, DelayedCall* callback, ShouldCancelCall* match,
                                           void* matchData)
{
    const int objectID = object != nullptr ? object->GetInstanceID() : 0;
    CancelMatching([&](const Callback& record) {
        return record.objectID == objectID && record.callback == callback &&
               (match == nullptr || match(record.userData, matchData));
    });
}

void DelayedCallManager::CancelCallDelayed2(Object* object, DelayedCall* callbackA, DelayedCall* callbackB)
{
    const int objectID = object != nullptr ? object->GetInstanceID() : 0;
    CancelMatching([&](const Callback& record) {
        return record.objectID == objectID && (record.callback == callbackA || record.callback == callbackB);
    });
}

void DelayedCallManager::CancelAllCallDelayed(Object* object)
{
    const int objectID = object != nullptr ? object->GetInstanceID() : 0;
    CancelMatching([&](const Callback& record) { return record.objectID == objectID; });
}

void DelayedCallManager::ClearAll()
{
    CancelMatching([](const Callback&) { return true; });
}

DelayedCallManager* GetDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetManagerByIndex(kDelayedCallManager));
}
