#include "Runtime/Audio/ScriptAudioBuffers.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

namespace
{
const char* const kSourceFile = "Runtime/Audio/ScriptAudioBuffers";

// The runtime's array header: the object header (vtable and synchronisation
// words), the bounds pointer, then the element count the runtime and scripts
// read as the array's length.
const size_t kLengthOffset = 3 * sizeof(void*);

uintptr_t* LengthField(MonoArray* array)
{
    return reinterpret_cast<uintptr_t*>(reinterpret_cast<char*>(array) + kLengthOffset);
}

// The length field must be where the runtime reads it: checked on every new
// array, so a runtime with another layout gets no buffers instead of a
// corrupted object.
bool LengthFieldIsWhereTheRuntimeReadsIt(MonoArray* array, uint32_t capacity)
{
    // The elements start right after the field, so writing it touches no element.
    if (mono_array_addr_with_size(array, sizeof(float), 0) !=
        reinterpret_cast<char*>(array) + kLengthOffset + sizeof(uintptr_t))
        return false;
    if (capacity < 2 || *LengthField(array) != capacity || mono_array_length(array) != capacity)
        return false;
    *LengthField(array) = capacity - 1;
    const bool follows = mono_array_length(array) == capacity - 1;
    *LengthField(array) = capacity;
    return follows;
}
} // namespace

bool ScriptAudioBuffers::Create(MonoDomain* domain, uint32_t readerCapacity, uint32_t filterCapacity)
{
    if (IsCreated())
        return true;
    if (domain == nullptr || readerCapacity < 2 || filterCapacity < 2)
        return false;
    const uint32_t capacities[kKinds] = {readerCapacity, filterCapacity};
    MonoArray* arrays[kKinds] = {};
    for (int kind = 0; kind < kKinds; ++kind)
    {
        arrays[kind] = mono_array_new(domain, mono_get_single_class(), uintptr_t(capacities[kind]));
        if (arrays[kind] == nullptr || !LengthFieldIsWhereTheRuntimeReadsIt(arrays[kind], capacities[kind]))
        {
            LogMessage("The script audio buffers could not be made", 0, kSourceFile, 0, kLogModeError, 0, 0);
            for (int made = 0; made < kind; ++made)
                mono_gchandle_free(m_Handles[made]);
            return false;
        }
        m_Handles[kind] = mono_gchandle_new(reinterpret_cast<MonoObject*>(arrays[kind]), 1);
        m_Capacity[kind] = capacities[kind];
    }
    m_Domain = domain;
    m_Arrays[kReader].store(arrays[kReader], std::memory_order_release);
    m_Arrays[kFilter].store(arrays[kFilter], std::memory_order_release);
    return true;
}

MonoArray* ScriptAudioBuffers::Get(int kind, MonoDomain* domain, uint32_t length)
{
    if (kind < 0 || kind >= kKinds)
        return nullptr;
    MonoArray* array = m_Arrays[kind].load(std::memory_order_acquire);
    if (array == nullptr || domain != m_Domain || length > m_Capacity[kind])
        return nullptr;
    if (*LengthField(array) != length)
        *LengthField(array) = length;
    return array;
}

void ScriptAudioBuffers::Release()
{
    if (m_Arrays[kFilter].load(std::memory_order_acquire) == nullptr)
        return;
    // Handles exist only while the runtime runs; without a root domain they
    // died with it.
    if (mono_get_root_domain() != nullptr)
        for (int kind = 0; kind < kKinds; ++kind)
        {
            // Back to the full length before the collector may free it.
            *LengthField(m_Arrays[kind].load()) = m_Capacity[kind];
            mono_gchandle_free(m_Handles[kind]);
        }
    for (int kind = 0; kind < kKinds; ++kind)
    {
        m_Arrays[kind].store(nullptr, std::memory_order_release);
        m_Handles[kind] = 0;
        m_Capacity[kind] = 0;
    }
    m_Domain = nullptr;
}

size_t ScriptAudioBuffers::GetHandleCount() const
{
    return m_Arrays[kFilter].load(std::memory_order_acquire) != nullptr ? size_t(kKinds) : 0;
}
