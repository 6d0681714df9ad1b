// The two managed float arrays that script sample readers and script filters
// are handed: a reader array and a filter array, each made once (pinned) when
// the sound system starts, with the capacity it was given. Before each call
// the array's length field is rewritten to the requested element count, so a
// script always sees an array of exactly that length and the same array
// object serves every call of its kind.
//
// Threads: Create and Release on the main thread (Release only while the
// kit's threads do not call scripts: after the kit is closed). Get runs on
// any thread, without allocating or locking; the filter array is used only
// by the kit's mixer thread, which runs its DSP units one after another.
// The reader array may be wanted by the kit's stream thread and by the main
// thread at once: its users take ReaderMutex around each use.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

typedef struct _MonoArray MonoArray;
typedef struct _MonoDomain MonoDomain;

class ScriptAudioBuffers
{
public:
    enum { kReader = 0, kFilter = 1, kKinds = 2 };
    ScriptAudioBuffers() = default;
    ~ScriptAudioBuffers() { Release(); }
    ScriptAudioBuffers(const ScriptAudioBuffers&) = delete;
    ScriptAudioBuffers& operator=(const ScriptAudioBuffers&) = delete;

    // Makes both arrays in the domain and pins them; nothing when they exist.
    // False when the runtime cannot make them (logged).
    bool Create(MonoDomain* domain, uint32_t readerCapacity, uint32_t filterCapacity);
    bool IsCreated() const { return m_Arrays[kFilter].load(std::memory_order_acquire) != nullptr; }
    // The kind's array with its length set to length; null when the arrays
    // are not made, were made in another domain, or length exceeds the
    // kind's capacity (callers hand longer requests over in parts).
    MonoArray* Get(int kind, MonoDomain* domain, uint32_t length);
    uint32_t GetCapacity(int kind) const { return m_Capacity[kind]; }
    std::mutex& ReaderMutex() { return m_ReaderMutex; }
    // Frees both pinning handles (while the runtime runs) and forgets the arrays.
    void Release();
    size_t GetHandleCount() const;

private:
    std::atomic<MonoArray*> m_Arrays[kKinds] = {};
    uint32_t m_Handles[kKinds] = {};
    uint32_t m_Capacity[kKinds] = {};
    MonoDomain* m_Domain = nullptr;
    std::mutex m_ReaderMutex;
};
