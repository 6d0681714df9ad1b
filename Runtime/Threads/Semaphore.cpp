/*
 * Wraps a process-private POSIX semaphore whose failures are logged with their errno, so callers
 * get no result to check.
 */
#include "Runtime/Threads/Semaphore.h"

#include "Runtime/Utilities/Log.h"

#include <cerrno>
#include <cstdio>

namespace
{
void ReportSemaphoreFailure(const char* operation, int error)
{
    char text[128];
    std::snprintf(text, sizeof text, "Failed to %s a semaphore (errno:%d)\n", operation, error);
    ErrorString(text);
}
} // namespace

Semaphore::Semaphore()
{
    if (sem_init(&m_Semaphore, 0, 0) != 0)
        ReportSemaphoreFailure("open", errno);
}

Semaphore::~Semaphore()
{
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close", errno);
}

void Semaphore::Signal()
{
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to", errno);
}

void Semaphore::WaitForSignal()
{
    // A signal handler can interrupt sem_wait with EINTR; without the loop the caller would go on
    // without having taken a count.
    while (sem_wait(&m_Semaphore) != 0)
    {
        if (errno != EINTR)
        {
            ReportSemaphoreFailure("wait on", errno);
            return;
        }
    }
}
