/*
 * A growable byte buffer with separate read and write positions, used to pass data to and from the
 * physics kit. It starts on a caller's buffer or on one of its own, and moves to its own when a
 * write needs more room. Values are raw copies in the machine's byte order, so they have to be
 * read back with the same widths and sequence.
 */
#include "Runtime/Dynamics/nxmemorystream.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstdint>
#include <cstring>

namespace
{
const size_t kGrowthStep = 4096;

uint8_t* AllocateBuffer(size_t size)
{
    return static_cast<uint8_t*>(MallocAlignedWithLabel(size, 16, kMemPhysics, 0, __FILE__, __LINE__));
}

template <class T> T ReadValue(const MemoryStream& stream)
{
    // A read past the end gives 0.
    T value{};
    if (!stream.Read(&value, sizeof(value)))
        return T(0);
    return value;
}
} // namespace

MemoryStream::MemoryStream(void* buffer, size_t size)
    : m_Owned(buffer == nullptr), m_ReadPosition(0), m_WritePosition(0), m_Capacity(size),
      m_Buffer(static_cast<uint8_t*>(buffer))
{
    if (m_Owned)
    {
        m_Buffer = size > 0 ? AllocateBuffer(size) : nullptr;
        // After a failed or empty allocation the capacity is 0, so the first write tries to grow.
        if (m_Buffer == nullptr)
            m_Capacity = 0;
    }
}

MemoryStream::~MemoryStream()
{
    // A caller's buffer is left for the caller to free.
    if (m_Owned && m_Buffer != nullptr)
        FreeWithLabel(m_Buffer, kMemPhysics);
}

bool MemoryStream::Read(void* destination, size_t size) const
{
    // An own buffer is readable up to what was written, a caller's buffer up to its full size. The
    // check subtracts instead of adding, so a huge size can't wrap around. A failed read moves
    // nothing.
    const size_t available = m_Owned ? m_WritePosition : m_Capacity;
    if (m_ReadPosition > available || size > available - m_ReadPosition)
        return false;
    if (size > 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, size);
    m_ReadPosition += size;
    return true;
}

uint8_t MemoryStream::readByte() const
{
    return ReadValue<uint8_t>(*this);
}
uint16_t MemoryStream::readWord() const
{
    return ReadValue<uint16_t>(*this);
}
uint32_t MemoryStream::readDword() const
{
    return ReadValue<uint32_t>(*this);
}
float MemoryStream::readFloat() const
{
    return ReadValue<float>(*this);
}
double MemoryStream::readDouble() const
{
    return ReadValue<double>(*this);
}

bool MemoryStream::Grow(size_t size)
{
    // Up to 4096 bytes add 4096; a write of 5000 adds 10000.
    const size_t added = size <= kGrowthStep ? kGrowthStep : 2 * size;
    if (added > SIZE_MAX - m_Capacity)
        return false;
    const size_t capacity = m_Capacity + added;
    uint8_t* buffer = AllocateBuffer(capacity);
    if (buffer == nullptr)
        return false;
    if (m_WritePosition > 0)
        std::memcpy(buffer, m_Buffer, m_WritePosition);
    // Only an own buffer is freed. Growing a caller's buffer copies the written bytes and leaves
    // the original in place.
    if (m_Owned && m_Buffer != nullptr)
        FreeWithLabel(m_Buffer, kMemPhysics);
    m_Buffer = buffer;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

bool MemoryStream::Write(const void* data, size_t size)
{
    if (size > SIZE_MAX - m_WritePosition)
        return false;
    // A write that would exactly fill the buffer also grows it: 16 bytes into an empty 16-byte
    // buffer. On failure the position stays put.
    if (m_WritePosition + size >= m_Capacity && !Grow(size))
        return false;
    if (size > 0)
        std::memcpy(m_Buffer + m_WritePosition, data, size);
    m_WritePosition += size;
    return true;
}

MemoryStream& MemoryStream::storeByte(uint8_t value)
{
    Write(&value, sizeof(value));
    return *this;
}
MemoryStream& MemoryStream::storeWord(uint16_t value)
{
    Write(&value, sizeof(value));
    return *this;
}
MemoryStream& MemoryStream::storeDword(uint32_t value)
{
    Write(&value, sizeof(value));
    return *this;
}
MemoryStream& MemoryStream::storeFloat(float value)
{
    Write(&value, sizeof(value));
    return *this;
}
MemoryStream& MemoryStream::storeDouble(double value)
{
    Write(&value, sizeof(value));
    return *this;
}
