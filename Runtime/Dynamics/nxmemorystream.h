// An in-memory byte stream through which cooked collision data travels to
// the physics kit. Built on a caller's buffer it reads that buffer and never
// frees it; built without one it allocates its own (16-byte aligned, physics
// label). Writes append at the write position and grow the buffer first when
// they would reach its end (by 4096 bytes for writes up to 4096 bytes, else by
// twice the write's size); the grown buffer is always owned.
//
// Reads never go past what the stream holds: the bytes written for an owned
// buffer, the buffer's size for a borrowed one. A read that cannot be served
// copies nothing and leaves the read position; the typed reads then give 0.
//
// It is the kit's stream: cooking writes into it and the kit reads cooked
// meshes back from it.
//
// Main thread only.
#pragma once

#include "External/PhysicsKit/PhysicsKit.h"

#include <cstddef>
#include <cstdint>

class MemoryStream : public PhysicsKit::Stream
{
public:
    // buffer null: allocate size bytes and own them.
    MemoryStream(void* buffer, size_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t readByte() const override;
    uint16_t readWord() const override;
    uint32_t readDword() const override;
    float readFloat() const override;
    double readDouble() const override;
    void readBuffer(void* destination, uint32_t size) const override { Read(destination, size); }
    // False (nothing copied, position kept) when fewer than size bytes remain.
    bool Read(void* destination, size_t size) const;

    MemoryStream& storeByte(uint8_t value) override;
    MemoryStream& storeWord(uint16_t value) override;
    MemoryStream& storeDword(uint32_t value) override;
    MemoryStream& storeFloat(float value) override;
    MemoryStream& storeDouble(double value) override;
    MemoryStream& storeBuffer(const void* data, uint32_t size) override
    {
        Write(data, size);
        return *this;
    }
    // False when the buffer could not grow (nothing written).
    bool Write(const void* data, size_t size);

    const uint8_t* GetBuffer() const { return m_Buffer; }
    size_t GetCapacity() const { return m_Capacity; }
    size_t GetReadPosition() const { return m_ReadPosition; }
    size_t GetWritePosition() const { return m_WritePosition; }
    bool OwnsBuffer() const { return m_Owned; }

private:
    bool Grow(size_t size);

    bool m_Owned;
    // Reads through the kit's const interface still advance.
    mutable size_t m_ReadPosition;
    size_t m_WritePosition;
    size_t m_Capacity;
    uint8_t* m_Buffer;
};
