// A recursive mutex: the thread that holds it may lock it again and must
// unlock it as often as it locked it. Every lock of the engine is one of these.
#pragma once

#include <pthread.h>

class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    // True when the lock was taken (the caller then owns one more level).
    bool TryLock();
    // Whether another thread holds the lock. Tries to take it: when that
    // works the lock is released again and the answer is false, so a mutex the
    // calling thread holds itself reads as free.
    bool IsLocked();

private:
    pthread_mutex_t m_Mutex;
};

// Holds a Mutex for the lifetime of the scope.
class MutexLock
{
public:
    explicit MutexLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~MutexLock() { m_Mutex.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_Mutex;
};
