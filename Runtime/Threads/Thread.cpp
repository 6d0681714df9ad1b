/*
 * Starts, prioritises and joins pthreads on behalf of a Thread object. Run stores the entry
 * function and raises the running flag before it creates the thread, ThreadBody calls the entry
 * between set-up and clean-up of its temporary allocator and lowers the flag, and WaitForExit
 * joins. The handle flag is a plain bool changed by Run and WaitForExit, so these belong to one
 * controlling thread, while the running and quit flags are atomics shared with the started thread.
 * Priorities and sleeping go through two replaceable objects that all Threads share.
 */
#include "Runtime/Threads/Thread.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sched.h>

namespace
{
class PosixSchedulingPolicy : public ThreadSchedulingPolicy
{
public:
    int GetParameters(pthread_t thread, int* policy, int* priority) override
    {
        sched_param parameters;
        const int result = pthread_getschedparam(thread, policy, &parameters);
        if (result == 0)
            *priority = parameters.sched_priority;
        // The pthread functions return their error code instead of setting errno, so the caller
        // can compare it, as Run does with ESRCH.
        return result;
    }
    int SetParameters(pthread_t thread, int policy, int priority) override
    {
        sched_param parameters;
        parameters.sched_priority = priority;
        return pthread_setschedparam(thread, policy, &parameters);
    }
    int MinimumPriority(int policy) override { return sched_get_priority_min(policy); }
    int MaximumPriority(int policy) override { return sched_get_priority_max(policy); }
};

class NanoSleeper : public ThreadSleeper
{
public:
    void Sleep(const timespec& duration) override
    {
        // nanosleep writes the time still left back into rest, so a resumed call does not start
        // the whole duration again.
        timespec rest = duration;
        // Resume after signals; any other failure (a negative time) ends the sleep.
        while (nanosleep(&rest, &rest) != 0 && errno == EINTR)
        {
        }
    }
};

PosixSchedulingPolicy s_PosixPolicy;
NanoSleeper s_NanoSleeper;
ThreadSchedulingPolicy* s_Policy = &s_PosixPolicy;
ThreadSleeper* s_Sleeper = &s_NanoSleeper;

// Taken during static initialisation, which runs on the main thread.
const pthread_t s_MainThreadID = pthread_self();

// Every thread started here gets its own temporary allocator while its entry
// function runs.
void ThreadMemoryInitialize()
{
    GetMemoryManager().ThreadInitialize(MemoryManager::kThreadTempSize);
}

void ThreadMemoryCleanup()
{
    GetMemoryManager().ThreadCleanup();
}
} // namespace

Thread::Thread()
    : m_Thread(), m_HasHandle(false), m_DefaultPriority(0), m_Processor(-1), m_UserData(nullptr),
      m_EntryPoint(nullptr), m_Running(false), m_QuitRequested(false), m_Priority(kNormalPriority),
      m_Name(nullptr)
{
}

Thread::~Thread()
{
    if (IsRunning() || m_HasHandle)
        ErrorString("***Thread was not cleaned up!***");
}

void* Thread::ThreadBody(void* self)
{
    Thread* thread = static_cast<Thread*>(self);
    // The system knows the thread by its name too (debuggers, process
    // listings, GetCurrentThreadName); the kernel keeps 15 characters.
    if (thread->m_Name != nullptr)
    {
        // pthread_setname_np refuses a longer name instead of cutting it, so snprintf shortens it
        // first.
        char name[16];
        std::snprintf(name, sizeof name, "%s", thread->m_Name);
        pthread_setname_np(pthread_self(), name);
    }
    ThreadMemoryInitialize();
    const int32_t result = thread->m_EntryPoint(thread->m_UserData);
    // Whoever sees running cleared also sees every effect of the entry function.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Cleared before the allocator clean-up, so IsRunning can be false while this thread is still
    // finishing; only the join in WaitForExit proves that it has ended.
    thread->m_Running.store(false, std::memory_order_seq_cst);
    ThreadMemoryCleanup();
    return reinterpret_cast<void*>(intptr_t(result));
}

std::string Thread::GetCurrentThreadName()
{
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        return std::string();
    return name;
}

void Thread::Run(ThreadEntryFunction entry, void* userData, uint32_t stackSize, int processor)
{
    m_UserData = userData;
    m_EntryPoint = entry;
    // Drops a request left from an earlier run, so the object can be started again after
    // WaitForExit.
    m_QuitRequested.store(false, std::memory_order_relaxed);
    // Must precede pthread_create: a short entry function may clear the flag before Run continues,
    // and setting it afterwards would leave a finished thread marked as running.
    m_Running.store(true, std::memory_order_release);
    m_DefaultPriority = 0;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    const int created = pthread_create(&m_Thread, &attributes, ThreadBody, this);
    pthread_attr_destroy(&attributes);
    if (created != 0)
    {
        char text[64];
        std::snprintf(text, sizeof text, "Failed to create a thread (error:%d)", created);
        ErrorString(text);
        m_Running.store(false, std::memory_order_release);
        return;
    }
    m_HasHandle = true;

    int policy = 0;
    int priority = 0;
    const int scheduling = s_Policy->GetParameters(m_Thread, &policy, &priority);
    if (scheduling == 0)
        m_DefaultPriority = priority;
    else if (scheduling != ESRCH)
        ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");
    // ESRCH: a short entry function already returned before its parameters
    // could be read. Nothing went wrong; the thread keeps its default priority.
    m_Processor = processor;

    // Normal maps to the default priority the thread already has, so only another setting needs a
    // system call.
    if (m_Priority != kNormalPriority)
        ApplyPriority(m_Priority);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        SignalQuit();
    // Skipped for a thread that was never started, failed to start or was already joined, so a
    // repeated call does not join twice.
    if (m_HasHandle)
    {
        const int result = pthread_join(m_Thread, nullptr);
        if (result != 0)
        {
            char text[64];
            std::snprintf(text, sizeof text, "Error joining threads: %d", result);
            ErrorString(text);
        }
        m_HasHandle = false;
    }
    // After a successful join ThreadBody has cleared the flag, so it can only still be set when
    // the join failed.
    if (IsRunning())
        ErrorString("Thread shouldn't be running anymore");
    m_Running.store(false, std::memory_order_release);
}

void Thread::SetPriority(int priority)
{
    // Compared before the store below, which would otherwise hide the change. A thread not yet
    // started only keeps the value, and Run applies it.
    const bool changes = priority != m_Priority;
    m_Priority = priority;
    if (IsRunning() && m_HasHandle && changes)
        ApplyPriority(priority);
}

void Thread::ApplyPriority(int priority)
{
    int policy = 0;
    int current = 0;
    if (s_Policy->GetParameters(m_Thread, &policy, &current) != 0)
    {
        ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");
        return;
    }
    const int minimum = s_Policy->MinimumPriority(policy);
    int mapped;
    switch (priority)
    {
    case kBelowNormalPriority:
        // With a minimum of 1 and a default of 51 this gives 1 + 50 / 2 = 26.
        mapped = minimum + (m_DefaultPriority - minimum) / 2;
        break;
    case kNormalPriority:
        mapped = m_DefaultPriority;
        break;
    case kHighPriority:
        mapped = s_Policy->MaximumPriority(policy);
        break;
    default:
        mapped = minimum;
        break;
    }
    if (s_Policy->SetParameters(m_Thread, policy, mapped) != 0)
        ErrorString("pthread_setschedparam(m_Thread, policy, &param)");
}

void Thread::Sleep(double seconds)
{
    // 1.25 splits into 1 second and 250000 microseconds, passed on as 250000000 nanoseconds. A
    // negative time rounds down too: -0.5 becomes -1 second plus 500000 microseconds, which
    // nanosleep rejects, so the default sleeper returns at once.
    const float whole = std::floor(float(seconds));
    const long microseconds = long((seconds - double(whole)) * 1000000.0);
    timespec duration;
    duration.tv_sec = time_t(whole);
    duration.tv_nsec = microseconds * 1000;
    s_Sleeper->Sleep(duration);
}

Thread::ThreadID Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::EqualsCurrentThreadID(ThreadID id)
{
    return pthread_equal(id, pthread_self()) != 0;
}

Thread::ThreadID Thread::GetMainThreadID()
{
    return s_MainThreadID;
}

bool Thread::CurrentThreadIsMainThread()
{
    return EqualsCurrentThreadID(s_MainThreadID);
}

void Thread::SetSchedulingPolicy(ThreadSchedulingPolicy* policy)
{
    // Only the pointer is kept, so a replacement must outlive its use here.
    s_Policy = policy != nullptr ? policy : &s_PosixPolicy;
}

void Thread::SetSleeper(ThreadSleeper* sleeper)
{
    s_Sleeper = sleeper != nullptr ? sleeper : &s_NanoSleeper;
}
