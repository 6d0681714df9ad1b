#include "Runtime/Network/DeltaStatePacker.h"

#include "External/NetworkKit/BitStream.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <cstring>

DeltaStatePacker::DeltaStatePacker(NetworkKit::BitStream& stream, std::vector<uint8_t>* newState,
                                   const uint8_t* previousState, size_t previousStateLength, bool reading)
    : m_Stream(stream),
      m_PreviousState(previousState),
      m_PreviousLength(previousState != nullptr ? previousStateLength : 0),
      m_NewState(newState),
      m_Reading(reading)
{
}

void DeltaStatePacker::ReadOld(void* out, size_t bytes)
{
    uint8_t* target = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < bytes; ++i)
    {
        const size_t at = m_ReadPosition + i;
        target[i] = at < m_PreviousLength ? m_PreviousState[at] : 0;
    }
    m_ReadPosition += bytes;
}

std::string DeltaStatePacker::ReadOldString()
{
    int32_t length = 0;
    ReadOld(&length, 4);
    const size_t remaining = m_ReadPosition < m_PreviousLength ? m_PreviousLength - m_ReadPosition : 0;
    if (length <= 0 || size_t(length) > remaining)
        return std::string();
    std::string result(reinterpret_cast<const char*>(m_PreviousState + m_ReadPosition), size_t(length));
    m_ReadPosition += size_t(length);
    return result;
}

void DeltaStatePacker::Append(const void* data, size_t bytes)
{
    const uint8_t* source = static_cast<const uint8_t*>(data);
    m_NewState->insert(m_NewState->end(), source, source + bytes);
}

void DeltaStatePacker::AppendString(const std::string& value)
{
    const int32_t length = int32_t(value.size());
    Append(&length, 4);
    Append(value.data(), value.size());
}

bool DeltaStatePacker::ChangeBit(bool changed)
{
    if (!m_Reading)
    {
        m_Stream.Write(changed);
        return changed;
    }
    bool bit = false;
    if (!m_Stream.Read(bit))
    {
        m_Ok = false;
        return false;
    }
    return bit;
}

void DeltaStatePacker::Pack(bool& value)
{
    if (m_NewState == nullptr)
    {
        if (m_Reading)
            m_Ok = m_Stream.Read(value) && m_Ok;
        else
        {
            m_Stream.Write(value);
            m_Changed = true;
        }
        return;
    }
    uint8_t oldByte = 0;
    ReadOld(&oldByte, 1);
    const bool old = oldByte != 0;
    if (m_Reading)
    {
        if (!m_Stream.Read(value))
        {
            m_Ok = false;
            value = old;
        }
    }
    else
    {
        m_Stream.Write(value);
        if (value != old)
            m_Changed = true;
    }
    const uint8_t stored = value ? 1 : 0;
    Append(&stored, 1);
}

// The steps every kind but bool shares: same tells whether two values count
// as equal, write and read move one value through the stream, stored and
// store move it through the state buffers.
template <class T, class Same, class Write, class Read, class Stored, class Store>
void DeltaStatePacker::PackValue(T& value, Same same, Write write, Read read, Stored stored, Store store)
{
    if (m_NewState == nullptr)
    {
        if (m_Reading)
        {
            T incoming = value;
            if (read(incoming))
                value = incoming;
            else
                m_Ok = false;
        }
        else
        {
            write(value);
            m_Changed = true;
        }
        return;
    }
    T old = stored();
    if (m_Reading)
    {
        if (ChangeBit(false))
        {
            T incoming = value;
            if (read(incoming))
                value = incoming;
            else
                m_Ok = false;
        }
        else
            value = old;
        store(value);
        return;
    }
    const bool changed = !same(value, old);
    ChangeBit(changed);
    if (changed)
    {
        write(value);
        store(value);
        m_Changed = true;
    }
    else
        store(old);
}

void DeltaStatePacker::Pack(uint8_t& value)
{
    auto same = [](uint8_t a, uint8_t b) { return a == b; };
    auto write = [&](uint8_t v) { m_Stream.WriteUInt8(v); };
    auto read = [&](uint8_t& v) { return m_Stream.ReadUInt8(v); };
    auto stored = [&] { uint8_t v = 0; ReadOld(&v, 1); return v; };
    auto store = [&](uint8_t v) { Append(&v, 1); };
    PackValue(value, same, write, read, stored, store);
}

void DeltaStatePacker::Pack(int32_t& value)
{
    auto same = [](int32_t a, int32_t b) { return a == b; };
    auto write = [&](int32_t v) { m_Stream.WriteInt32(v); };
    auto read = [&](int32_t& v) { return m_Stream.ReadInt32(v); };
    auto stored = [&] { int32_t v = 0; ReadOld(&v, 4); return v; };
    auto store = [&](int32_t v) { Append(&v, 4); };
    PackValue(value, same, write, read, stored, store);
}

void DeltaStatePacker::Pack(float& value, float maxDelta)
{
    auto same = [maxDelta](float a, float b) { return std::fabs(a - b) < maxDelta; };
    auto write = [&](float v) { m_Stream.WriteFloat(v); };
    auto read = [&](float& v) { return m_Stream.ReadFloat(v); };
    auto stored = [&] { float v = 0; ReadOld(&v, 4); return v; };
    auto store = [&](float v) { Append(&v, 4); };
    PackValue(value, same, write, read, stored, store);
}

void DeltaStatePacker::Pack(NetworkViewID& value)
{
    auto same = [](const NetworkViewID& a, const NetworkViewID& b) { return a == b; };
    auto write = [&](const NetworkViewID& v) { v.Write(m_Stream); };
    auto read = [&](NetworkViewID& v) { return v.Read(m_Stream); };
    auto stored = [&] {
        uint32_t words[3] = {};
        ReadOld(words, 12);
        return NetworkViewID(words[1], words[2], words[0]);
    };
    auto store = [&](const NetworkViewID& v) {
        const uint32_t words[3] = {v.GetLevelPrefix(), v.GetIndex(), v.GetType()};
        Append(words, 12);
    };
    PackValue(value, same, write, read, stored, store);
}

void DeltaStatePacker::Pack(std::string& value, int32_t length)
{
    const size_t size = length > 0 ? size_t(length) : 0;
    if (!m_Reading)
        value.resize(size, '\0');
    // Compared by all their bytes, not as text: a change after a zero byte,
    // or in the length, would otherwise never travel.
    auto same = [](const std::string& a, const std::string& b) { return a == b; };
    auto write = [&](const std::string& v) { m_Stream.WriteBytes(v.data(), v.size()); };
    auto read = [&](std::string& v) {
        std::string bytes(size, '\0');
        if (!m_Stream.ReadBytes(bytes.data(), size))
            return false;
        v = std::move(bytes);
        return true;
    };
    auto stored = [&] { return ReadOldString(); };
    auto store = [&](const std::string& v) { AppendString(v); };
    PackValue(value, same, write, read, stored, store);
}

void DeltaStatePacker::Pack(Vector3f& value, float maxDelta)
{
    Pack(value.x, maxDelta);
    Pack(value.y, maxDelta);
    Pack(value.z, maxDelta);
}

void DeltaStatePacker::Pack(Quaternionf& value, float maxDelta)
{
    Pack(value.x, maxDelta);
    Pack(value.y, maxDelta);
    Pack(value.z, maxDelta);
    Pack(value.w, maxDelta);
}
