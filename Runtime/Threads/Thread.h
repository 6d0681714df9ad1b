// A thread with an entry function, a priority and a quit request.
//
//   Thread t;
//   t.SetName("DuzadPreload");
//   t.Run(Entry, userData, 512 * 1024, -1);   // stack size 0: system default
//   ...                                       // Entry polls IsQuitSignaled()
//   t.WaitForExit(true);                      // asks it to quit, then joins
//
// A Thread must be joined with WaitForExit before it is destroyed. Threads
// started here get a temporary (stack) allocator of their own for the time
// their entry function runs.
//
// Scheduling priorities and sleeping go through the small interfaces below so
// that tests can observe them; the defaults call pthreads and nanosleep.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <pthread.h>

// Reads and sets the scheduling policy and priority of a thread.
class ThreadSchedulingPolicy
{
public:
    virtual ~ThreadSchedulingPolicy() = default;
    // Both return 0 on success or an error code.
    virtual int GetParameters(pthread_t thread, int* policy, int* priority) = 0;
    virtual int SetParameters(pthread_t thread, int policy, int priority) = 0;
    virtual int MinimumPriority(int policy) = 0;
    virtual int MaximumPriority(int policy) = 0;
};

// Puts the calling thread to sleep.
class ThreadSleeper
{
public:
    virtual ~ThreadSleeper() = default;
    virtual void Sleep(const timespec& duration) = 0;
};

typedef int32_t (*ThreadEntryFunction)(void* userData);

enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

class Thread
{
public:
    Thread();
    // Reports "***Thread was not cleaned up!***" when the thread still runs
    // or was never joined.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread. stackSize 0 keeps the system default; processor is
    // stored only (threads are not bound to processors). A priority set
    // before Run is applied right after the thread is created.
    void Run(ThreadEntryFunction entry, void* userData, uint32_t stackSize, int processor);
    // When signalQuit is set and the thread runs, requests it to quit; then
    // joins it and forgets the handle.
    void WaitForExit(bool signalQuit);

    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    // Entry functions poll this in their loops and return when it is set.
    bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_acquire); }
    void SignalQuit() { m_QuitRequested.store(true, std::memory_order_release); }

    // Stores the priority and, on a running thread whose priority changes,
    // maps it onto the thread's scheduling policy: low (and any unknown value)
    // gives the policy's minimum, below normal the middle between minimum and
    // the thread's default, normal the default, high the maximum.
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    int GetDefaultPriority() const { return m_DefaultPriority; }
    int GetProcessor() const { return m_Processor; }

    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    // Sleeps for seconds (a fraction is kept to the microsecond).
    static void Sleep(double seconds);

    typedef pthread_t ThreadID;
    static ThreadID GetCurrentThreadID();
    static bool EqualsCurrentThreadID(ThreadID id);
    // The thread that ran static initialisation.
    static ThreadID GetMainThreadID();
    static bool CurrentThreadIsMainThread();
    // The calling thread's name as the system knows it (a thread started by
    // Run carries its SetName name, cut to 15 characters).
    static std::string GetCurrentThreadName();

    // Replace the scheduling policy or the sleeper (null restores the system's).
    // Not thread safe: install them before starting threads that use them.
    static void SetSchedulingPolicy(ThreadSchedulingPolicy* policy);
    static void SetSleeper(ThreadSleeper* sleeper);

private:
    static void* ThreadBody(void* self);
    void ApplyPriority(int priority);

    pthread_t m_Thread;
    bool m_HasHandle;
    int m_DefaultPriority;
    int m_Processor;
    void* m_UserData;
    ThreadEntryFunction m_EntryPoint;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitRequested;
    int m_Priority;
    const char* m_Name;
};
