/*
 * Reads counts, raw blocks and references into resource images through one cached cursor. Arming
 * selects an image for the next value, whose stored size and offset are then read in place of its
 * content, and reading that pair disarms it again. Failures leave a zero count or a null address,
 * so callers can go on without touching bad memory.
 */
#include "Runtime/Serialize/BinaryReadTransfer.h"

#include "Runtime/Utilities/Log.h"

BinaryReadTransfer::BinaryReadTransfer() : m_ActiveImage(nullptr), m_Images{}, m_Flags(0), m_ImageArmed(false) {}

void BinaryReadTransfer::SetResourceImages(ResourceImage* gpu, ResourceImage* normal, ResourceImage* streamed)
{
    m_Images[kResourceImageGPU] = gpu;
    m_Images[kResourceImageNormal] = normal;
    m_Images[kResourceImageStreamed] = streamed;
}

void BinaryReadTransfer::ArmResourceImage(ResourceImageGroup group)
{
    // A missing image still arms with a null pointer. The next value is then read as a size and
    // offset pair, which keeps the cursor in step, and only the lookup fails.
    m_ActiveImage = group >= 0 && group < kResourceImageCount ? m_Images[group] : nullptr;
    m_ImageArmed = true;
}

bool BinaryReadTransfer::ReadCount(SInt32& count, size_t elementSize)
{
    count = 0;
    m_Cache.Read(count);
    if (count == 0)
        return true;
    // Once out of bounds the count reads as 0 above, so a failure here is a
    // count the rest of the range cannot hold.
    if (count < 0 || uint64_t(count) * elementSize > uint64_t(m_Cache.GetBytesLeft()))
    {
        // With 12 bytes left, a count of 5 elements of 4 bytes needs 20 and ends here.
        m_Cache.MarkOutOfBounds();
        count = 0;
        return false;
    }
    return true;
}

const uint8_t* BinaryReadTransfer::GetResourceImageData(uint32_t offset, uint32_t size)
{
    // Summed in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and pass.
    if (m_ActiveImage != nullptr && uint64_t(offset) + uint64_t(size) <= uint64_t(m_ActiveImage->GetSize()))
    {
        if (m_ActiveImage->GetData() != nullptr)
            return m_ActiveImage->GetData() + offset;
        // An empty image holds only empty spans; they need an address that
        // is not null, never read through.
        static const uint8_t s_EmptySpan = 0;
        if (size == 0)
            return &s_EmptySpan;
    }
    const std::string path = m_Cache.GetCacheReader() != nullptr ? m_Cache.GetCacheReader()->GetSourceName() : "";
    const std::string message = "Resource image for '" + path + "' couldn't be loaded!";
    ErrorString(message.c_str());
    return nullptr;
}

const uint8_t* BinaryReadTransfer::ReadResourceImageSpan(uint32_t& elementCount, size_t elementSize)
{
    uint32_t size = 0;
    uint32_t offset = 0;
    m_Cache.Read(size);
    m_Cache.Read(offset);
    m_ImageArmed = false;
    elementCount = size;
    const uint64_t bytes = uint64_t(size) * elementSize;
    // Clamped, not truncated: 0x40000001 elements of 4 bytes would shrink to 4 bytes and seem to
    // fit. The lookup needs m_ActiveImage, so that is cleared only afterwards.
    const uint8_t* data = GetResourceImageData(offset, bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(bytes));
    m_ActiveImage = nullptr;
    if (data == nullptr)
        elementCount = 0;
    return data;
}

const uint8_t* BinaryReadTransfer::ReadResourceImageRemainder(uint32_t& elementCount, uint32_t& available)
{
    uint32_t size = 0;
    uint32_t offset = 0;
    m_Cache.Read(size);
    m_Cache.Read(offset);
    m_ImageArmed = false;
    const uint32_t imageSize = m_ActiveImage != nullptr ? m_ActiveImage->GetSize() : 0;
    // An offset past the end gives a rest of 0 but is still refused: with an image of 100 bytes
    // and offset 120, the lookup compares 120 with 100.
    const uint32_t rest = offset <= imageSize ? imageSize - offset : 0;
    const uint8_t* data = GetResourceImageData(offset, rest);
    m_ActiveImage = nullptr;
    elementCount = data != nullptr ? size : 0;
    available = data != nullptr ? rest : 0;
    return data;
}

bool BinaryReadTransfer::ReadStreamedResourceInfo(StreamedResource& info)
{
    if (!m_ImageArmed)
        return false;
    uint32_t size = 0;
    uint32_t offset = 0;
    m_Cache.Read(size);
    m_Cache.Read(offset);
    info.offset = offset;
    info.size = size;
    // The path is empty when the armed group has no image; the pair is consumed and true returned
    // all the same.
    info.path = m_ActiveImage != nullptr ? m_ActiveImage->GetPath() : std::string();
    m_ImageArmed = false;
    m_ActiveImage = nullptr;
    return true;
}

void BinaryReadTransfer::TransferTypelessDataHeader(SInt32& byteCount, const char*, uint32_t)
{
    // The result can be ignored, since a refused count is already 0 and TransferTypelessData then
    // does nothing.
    ReadCount(byteCount, 1);
}

void BinaryReadTransfer::TransferTypelessData(SInt32 byteCount, void* data, uint32_t)
{
    if (byteCount <= 0)
        return;
    if (data != nullptr)
        m_Cache.Read(data, size_t(byteCount));
    else
        m_Cache.Skip(size_t(byteCount));
    Align();
}
