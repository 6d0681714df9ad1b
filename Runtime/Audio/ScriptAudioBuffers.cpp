#include "Runtime/Audio/ScriptAudioBuffers.h"

#include "Runtime/Mono/MonoIncludes.h"

MonoArray* ScriptAudioBuffers::Get(int kind, MonoDomain* domain, uint32_t length)
{
    if (domain == nullptr)
        return nullptr;
    const Key key{{std::this_thread::get_id(), kind}, length};
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Entries.find(key);
    if (found != m_Entries.end() && found->second.domain == domain)
        return found->second.array;
    if (found != m_Entries.end())
    {
        // A reloaded domain: the old array belongs to the old one.
        mono_gchandle_free(found->second.handle);
        m_Entries.erase(found);
    }
    MonoArray* array = mono_array_new(domain, mono_get_single_class(), uintptr_t(length));
    if (array == nullptr)
        return nullptr;
    const uint32_t handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), 1);
    m_Entries.emplace(key, Entry{handle, array, domain});
    return array;
}

void ScriptAudioBuffers::Release()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Handles exist only while the runtime ran; without a root domain they
    // died with it.
    if (!m_Entries.empty() && mono_get_root_domain() != nullptr)
        for (auto& entry : m_Entries)
            mono_gchandle_free(entry.second.handle);
    m_Entries.clear();
}

size_t ScriptAudioBuffers::GetHandleCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries.size();
}
