// The binary write transfer: appends every visited value to a
// CachedBlockWriter in visit order, without names or tags, in the machine's
// (little-endian) byte order. Alignment is always explicit.
//
//   BinaryWriteTransfer transfer;
//   transfer.SetFlags(flags);
//   transfer.GetCachedWriter().BeginWrite(cacheWriter);
//   object.WriteBinary(transfer);
//   transfer.GetCachedWriter().FinishWriting();
#pragma once

#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>

class BinaryWriteTransfer
{
public:
    BinaryWriteTransfer() : m_Flags(0) {}

    void SetFlags(uint32_t flags) { m_Flags = flags; }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    bool IsRemapping() const { return false; }
    CachedBlockWriter& GetCachedWriter() { return m_Cache; }

    // Only type trees record versions.
    void SetVersion(int) {}
    void Align() { m_Cache.Align(); }

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        m_Cache.Write(data);
    }

    // The element count, then the elements (one bulk write for plain values);
    // arrays of one-byte values are padded to 4 bytes.
    template <class Container>
    void TransferArray(Container& data, const char* name, uint32_t metaFlags = 0)
    {
        typedef typename Container::value_type T;
        SInt32 count = SInt32(data.size());
        m_Cache.Write(count);
        if constexpr (SerializeTraits<T>::kIsPlainMemory)
        {
            if (count != 0)
                m_Cache.Write(&*data.begin(), size_t(count) * sizeof(T));
        }
        else
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
        if constexpr (AlignsAfterArray<T>())
            Align();
    }

    template <class String>
    void TransferString(String& data)
    {
        SInt32 length = SInt32(data.size());
        m_Cache.Write(length);
        if (length != 0)
            m_Cache.Write(data.data(), size_t(length));
        Align();
    }

    // A raw block: its byte count, then (TransferTypelessData) the bytes and
    // padding to 4.
    void TransferTypelessDataHeader(SInt32& byteCount, const char* name = "size", uint32_t metaFlags = 0)
    {
        m_Cache.Write(byteCount);
    }
    void TransferTypelessData(SInt32 byteCount, const void* data, uint32_t metaFlags = 0)
    {
        if (byteCount > 0 && data != nullptr)
            m_Cache.Write(data, size_t(byteCount));
        else
            for (SInt32 i = 0; i < byteCount; ++i)
                m_Cache.Write(UInt8(0)); // keeps the layout the header promised
        Align();
    }

private:
    CachedBlockWriter m_Cache;
    uint32_t m_Flags;
};
