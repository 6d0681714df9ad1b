// The managed float arrays that script sample readers and script filters are
// handed. Scripts always get an array of exactly the requested length, so
// one pinned array is kept per (thread, length) pair: two kit threads never
// share an array, and a block length seen once is served without allocating
// again. The handles are released with the buffers (or by Release when the
// managed runtime restarts).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

typedef struct _MonoArray MonoArray;
typedef struct _MonoDomain MonoDomain;

class ScriptAudioBuffers
{
public:
    enum { kReader = 0, kFilter = 1 };
    ScriptAudioBuffers() = default;
    ~ScriptAudioBuffers() { Release(); }
    ScriptAudioBuffers(const ScriptAudioBuffers&) = delete;
    ScriptAudioBuffers& operator=(const ScriptAudioBuffers&) = delete;

    // An array of length floats for the calling thread; null when the
    // managed runtime cannot make one. The caller must be attached.
    MonoArray* Get(int kind, MonoDomain* domain, uint32_t length);
    // Frees every pinning handle.
    void Release();
    size_t GetHandleCount();

private:
    using Key = std::pair<std::pair<std::thread::id, int>, uint32_t>;
    struct Entry
    {
        uint32_t handle;
        MonoArray* array;
        MonoDomain* domain;
    };
    std::mutex m_Mutex;
    std::map<Key, Entry> m_Entries;
};
