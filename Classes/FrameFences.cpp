/*
 * Trades one pending fence for the next at each present, waiting in between.
 */
#include "Classes/FrameFences.h"

void FrameFences::FramePresented()
{
    if (!Available())
        return;
    void* fence = m_Operations.create(m_Operations.user);
    Settle();
    // A failed create leaves nothing pending.
    m_Pending = fence;
}

void FrameFences::Settle()
{
    if (m_Pending == nullptr)
        return;
    m_Operations.wait(m_Operations.user, m_Pending);
    m_Operations.destroy(m_Operations.user, m_Pending);
    m_Pending = nullptr;
}
