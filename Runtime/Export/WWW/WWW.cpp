#include "Runtime/Export/WWW/WWW.h"

#include "PlatformDependent/CommonWebPlugin/DuzadWebStream.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

WWW::WWW()
    : m_DuzadWebStream(nullptr), m_StreamChecked(false), m_StreamBytesHanded(0), m_AudioClip(nullptr),
      m_ThreadPriority(kNormalPriority)
{
}

WWW::~WWW()
{
    if (m_DuzadWebStream != nullptr)
        m_DuzadWebStream->Release();
}

void WWW::SetThreadPriority(int priority)
{
    m_ThreadPriority = priority;
    if (m_DuzadWebStream != nullptr)
        m_DuzadWebStream->SetThreadPriority(priority);
}

void WWW::FeedDuzadWebStream(bool downloadComplete)
{
    const uint8_t* data = GetPartialData();
    const size_t size = GetPartialSize();
    if (!m_StreamChecked)
    {
        DuzadWebStreamHeader header;
        const int result = ParseStreamHeader(header, data, data + size);
        if (result == kStreamHeaderValid)
        {
            m_DuzadWebStream = new DuzadWebStream;
            m_DuzadWebStream->SetThreadPriority(m_ThreadPriority);
            m_DuzadWebStream->Retain();
            m_StreamChecked = true;
        }
        else if (result == kStreamHeaderInvalid)
            m_StreamChecked = true;
    }
    if (m_DuzadWebStream != nullptr)
    {
        m_DuzadWebStream->AppendData(data + m_StreamBytesHanded, size - m_StreamBytesHanded, downloadComplete);
        m_StreamBytesHanded = size;
    }
}

// ---------------------------------------------------------------------------
// Waiting in a coroutine

namespace
{
struct WaitRecord
{
    WWW* www;
    WWW::CoroutineResume* resume;
    int behaviourID;
    void* userData;
    WWW::CoroutineCleanup* cleanup;
};

bool IsRecord(void* callUserData, void* record)
{
    return callUserData == record;
}

void ContinueWhenDone(Object* behaviour, void* userData)
{
    WaitRecord* record = static_cast<WaitRecord*>(userData);
    if (record->www != nullptr && !record->www->IsDone())
        return;
    record->resume(behaviour, record->userData);
    // Cancelling runs CleanupWait, which frees the record.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(behaviour, ContinueWhenDone, IsRecord, record);
}

void CleanupWait(void* userData)
{
    WaitRecord* record = static_cast<WaitRecord*>(userData);
    if (record->www != nullptr)
        record->www->Release();
    if (record->cleanup != nullptr)
        record->cleanup(record->userData);
    delete record;
}
} // namespace

void WWW::CallWhenDone(WWW* www, CoroutineResume* resume, Object* behaviour, void* userData,
                       CoroutineCleanup* cleanup)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    WaitRecord* record = new WaitRecord{www, resume, behaviour != nullptr ? behaviour->GetInstanceID() : 0, userData,
                                        cleanup};
    if (record == nullptr)
    {
        ErrorString("WWW: out of memory");
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    if (www != nullptr)
        www->Retain();
    if (manager == nullptr)
    {
        ErrorString("WWW: no delayed-call manager to wait with");
        CleanupWait(record);
        return;
    }
    // Time 0, repeat rate -1, mode 10: once per frame after Update, from the
    // next frame on, until cancelled.
    manager->CallDelayed(ContinueWhenDone, behaviour, 0.0f, record, -1.0f, CleanupWait,
                         DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame);
}
