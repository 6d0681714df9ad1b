// A counting semaphore that starts at 0. Failures of the system calls are
// reported through the log and the caller goes on.
#pragma once

#include <semaphore.h>

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Signal();
    // Blocks until the semaphore is signalled (interrupted waits are resumed).
    void WaitForSignal();

private:
    sem_t m_Semaphore;
};
