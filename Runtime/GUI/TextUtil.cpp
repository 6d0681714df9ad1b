/*
 * Keeps a pointer, a length and an ownership flag that tells views from owned copies. The two
 * converting constructors make views, while copying goes through CopyFrom, and Release frees only
 * a buffer the string owns.
 */
#include "Runtime/GUI/TextUtil.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <cstring>

UTF16String::UTF16String(MonoString* string)
{
    if (string == nullptr)
        return;
    const int length = mono_string_length(string);
    if (length <= 0)
        return;
    m_Text = reinterpret_cast<UInt16*>(mono_string_chars(string));
    m_Length = length;
}

UTF16String::UTF16String(const UInt16* text, int length)
{
    if (text == nullptr || length <= 0)
        return;
    // The cast only lets views and owned buffers share one field; text() hands the codes out as
    // const again.
    m_Text = const_cast<UInt16*>(text);
    m_Length = length;
}

UTF16String::UTF16String(const UTF16String& other)
{
    CopyFrom(other);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    // Without this test, assigning a string to itself would free the buffer before it is copied.
    if (this != &other)
    {
        Release();
        CopyFrom(other);
    }
    return *this;
}

UTF16String::~UTF16String()
{
    Release();
}

void UTF16String::CopyFrom(const UTF16String& other)
{
    // Overwrites the fields without freeing, so an owned buffer must be released beforehand. Every
    // early return then leaves a valid empty string, also when the allocation fails.
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
    if (other.m_Length <= 0 || other.m_Text == nullptr)
        return;
    const size_t bytes = size_t(other.m_Length) * sizeof(UInt16);
    void* buffer = MallocAlignedWithLabel(bytes, 16, kMemUTF16String, 0, __FILE__, __LINE__);
    if (buffer == nullptr)
        return;
    std::memcpy(buffer, other.m_Text, bytes);
    m_Text = static_cast<UInt16*>(buffer);
    m_Length = other.m_Length;
    m_Owns = true;
}

void UTF16String::Release()
{
    if (m_Owns && m_Text != nullptr)
        FreeWithLabel(m_Text, kMemUTF16String);
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
}

bool UTF16String::operator==(const UTF16String& other) const
{
    if (m_Length != other.m_Length)
        return false;
    // Empty strings may hold a null pointer, so they are settled before memcmp.
    return m_Length == 0 || std::memcmp(m_Text, other.m_Text, size_t(m_Length) * sizeof(UInt16)) == 0;
}
