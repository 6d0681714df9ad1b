// The binary read transfer: reads every visited value from a
// CachedBlockReader in visit order, in the layout BinaryWriteTransfer writes.
//
//   BinaryReadTransfer transfer;
//   transfer.SetFlags(flags);
//   transfer.GetCachedReader().BeginRead(cacheReader, offset, size);
//   object.ReadBinary(transfer);
//   size_t end = transfer.GetCachedReader().EndRead();   // compare with offset + size
//
// Counts read from the data (string lengths, element counts, typeless byte
// counts) are checked against the bytes left in the read range before
// anything is allocated: a count that cannot be right puts the cursor out of
// bounds (the bounds report, zeros from then on) and leaves the container
// empty.
//
// Resource images: a class arms an image group just before one string or
// array; that value is then read as (UInt32 "ri_size", UInt32 "ri_offset")
// referring into the image, and the arming is consumed.
#pragma once

#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// Where a field's bytes lie in the streamed resource image.
struct StreamedResource
{
    uint32_t offset;
    uint32_t size;
    std::string path;
};

class BinaryReadTransfer
{
public:
    BinaryReadTransfer();

    void SetFlags(uint32_t flags) { m_Flags = flags; }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    bool IsRemapping() const { return false; }
    CachedBlockReader& GetCachedReader() { return m_Cache; }

    // The images of the serialized file being read, in the order "resG",
    // "res", "resS" (any may be null). Not owned.
    void SetResourceImages(ResourceImage* gpu, ResourceImage* normal, ResourceImage* streamed);
    // Arms the image of group for the next string or array.
    void ArmResourceImage(ResourceImageGroup group);
    bool IsResourceImageArmed() const { return m_ImageArmed; }
    // Whether the file being read has an image of group.
    bool HasResourceImage(ResourceImageGroup group) const
    {
        return group >= 0 && group < kResourceImageCount && m_Images[group] != nullptr;
    }

    void SetVersion(int) {}
    void Align() { m_Cache.Align(); }

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    // A stored bool is one byte; any value but 0 reads as true, so a damaged
    // byte never makes a bool that holds neither value.
    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            UInt8 byte = 0;
            m_Cache.Read(byte);
            data = byte != 0;
        }
        else
        {
            m_Cache.Read(data);
        }
    }

    template <class Container>
    void TransferArray(Container& data, const char* name, uint32_t metaFlags = 0);

    template <class String>
    void TransferString(String& data);

    // byteCount receives the count of the block ("size"); a count that does
    // not fit in the rest of the range becomes 0 (and the cursor goes out of
    // bounds).
    void TransferTypelessDataHeader(SInt32& byteCount, const char* name = "size", uint32_t metaFlags = 0);
    // Reads the block into data, or skips it when data is null, then aligns.
    // A block of 0 bytes reads nothing and does not align.
    void TransferTypelessData(SInt32 byteCount, void* data, uint32_t metaFlags = 0);

    // The address of offset inside the armed image, for size bytes; null
    // (reported) when no image is there or the span lies outside it. An
    // empty span at or before the image's end is valid, also in an empty
    // image.
    const uint8_t* GetResourceImageData(uint32_t offset, uint32_t size);
    // With an armed image: reads "ri_size" and "ri_offset" into info (with
    // the image's path) and returns true; the bytes stay in the image. With
    // none armed reads nothing and returns false.
    bool ReadStreamedResourceInfo(StreamedResource& info);
    // With an armed image: reads "ri_size" (an element count) and
    // "ri_offset", disarms, and returns the address of the elements inside
    // the image (null, count 0, reported, when they do not fit in it).
    const uint8_t* ReadResourceImageElements(uint32_t& elementCount, size_t elementSize)
    {
        return ReadResourceImageSpan(elementCount, elementSize);
    }
    // For elements of varying size: with an armed image reads "ri_size" (an
    // element count) and "ri_offset", disarms, and returns the address of
    // ri_offset inside the image, with the image bytes from there to its end
    // in available (the caller keeps its reads within them). Null (reported,
    // count and available 0) when the offset lies outside the image.
    const uint8_t* ReadResourceImageRemainder(uint32_t& elementCount, uint32_t& available);

private:
    // Reads a count and checks that count x elementSize bytes can follow in
    // the range; false (cursor out of bounds) when they cannot.
    bool ReadCount(SInt32& count, size_t elementSize);
    // Reads the (ri_size, ri_offset) pair of an armed image and disarms it;
    // the address of the elements, or null (reported).
    const uint8_t* ReadResourceImageSpan(uint32_t& elementCount, size_t elementSize);

    CachedBlockReader m_Cache;
    ResourceImage* m_ActiveImage;
    ResourceImage* m_Images[kResourceImageCount];
    uint32_t m_Flags;
    bool m_ImageArmed;
};

template <class String>
void BinaryReadTransfer::TransferString(String& data)
{
    if (m_ImageArmed)
    {
        uint32_t size = 0;
        const uint8_t* bytes = ReadResourceImageSpan(size, 1);
        if (bytes != nullptr)
            data.assign(reinterpret_cast<const char*>(bytes), size);
        else
            data.clear();
        return;
    }
    SInt32 length = 0;
    if (!ReadCount(length, 1))
    {
        data.clear();
        return;
    }
    data.resize(size_t(length));
    if (length != 0)
        m_Cache.Read(&data[0], size_t(length));
    Align();
}

namespace serialize_detail
{
template <class T>
struct IsByteDynamicArray : std::false_type
{
};
template <>
struct IsByteDynamicArray<dynamic_array<UInt8>> : std::true_type
{
};

template <class Container>
bool ResizeContainer(Container& data, size_t count)
{
    data.resize(count);
    return true;
}
template <class T>
bool ResizeContainer(dynamic_array<T>& data, size_t count)
{
    if (count == 0)
    {
        data.clear();
        return true;
    }
    return data.resize_initialized(uint32_t(count));
}
} // namespace serialize_detail

template <class Container>
void BinaryReadTransfer::TransferArray(Container& data, const char* name, uint32_t metaFlags)
{
    typedef typename Container::value_type T;
    if constexpr (SerializeTraits<T>::kIsPlainMemory)
    {
        if (m_ImageArmed)
        {
            uint32_t count = 0;
            const uint8_t* elements = ReadResourceImageSpan(count, sizeof(T));
            if (elements == nullptr)
            {
                serialize_detail::ResizeContainer(data, 0);
                return;
            }
            if constexpr (serialize_detail::IsByteDynamicArray<Container>::value)
            {
                // Refers to the image without copying; the array does not own
                // the bytes and never frees them.
                data = Container(const_cast<uint8_t*>(elements), count, count, data.label());
            }
            else
            {
                if (!serialize_detail::ResizeContainer(data, count))
                    return;
                if (count != 0)
                    std::memcpy(static_cast<void*>(&*data.begin()), elements, size_t(count) * sizeof(T));
            }
            return;
        }
    }
    SInt32 count = 0;
    if (!ReadCount(count, SerializeTraits<T>::kMinimumSize) ||
        !serialize_detail::ResizeContainer(data, size_t(count)))
    {
        serialize_detail::ResizeContainer(data, 0);
        return;
    }
    if constexpr (SerializeTraits<T>::kIsPlainMemory)
    {
        if (count != 0)
            m_Cache.Read(static_cast<void*>(&*data.begin()), size_t(count) * sizeof(T));
    }
    else
    {
        for (auto& element : data)
            Transfer(element, "data");
    }
    if constexpr (AlignsAfterArray<T>())
        Align();
}
