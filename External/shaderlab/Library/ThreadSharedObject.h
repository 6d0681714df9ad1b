// ThreadSharedObject: the reference-counted base of objects that draw code
// and other threads share (property sheets, pass programs). The count starts
// at 1, held by the creator. Taking and dropping references are atomic
// read-modify-writes with sequentially consistent ordering, so they act as
// full barriers; the reference that drops the count to 0 deletes the object
// through its virtual destructor.
#pragma once

#include <atomic>

class ThreadSharedObject
{
public:
    ThreadSharedObject() : m_RefCount(1) {}
    // A copy is a new object: its count starts at 1.
    ThreadSharedObject(const ThreadSharedObject&) : m_RefCount(1) {}
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;
    virtual ~ThreadSharedObject() = default;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_seq_cst); }

private:
    std::atomic<int> m_RefCount;
};
