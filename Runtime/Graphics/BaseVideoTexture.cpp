/*
 * Keeps a CPU pixel buffer for each video texture and copies it into a power-of-two device
 * texture. SetUpFrameBuffer comes first: it sizes the buffer, fills the device texture and sets
 * the UV scale; after that a subclass writes pixels into the buffer and SendFrame uploads them.
 * Objects enter a shared list in the constructor and leave it in the destructor, and the poll,
 * pause, stop and count functions work on that list. Polling clears the upload mark before it
 * fetches, so the mark tells whether an upload happened since the last poll began.
 */
#include "Runtime/Graphics/BaseVideoTexture.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
std::vector<BaseVideoTexture*>& VideoTextures()
{
    // Built on first use, so the list exists before a constructor adds to it, whatever the order
    // of static initialisation.
    static std::vector<BaseVideoTexture*> textures;
    return textures;
}

// In bytes, not words: a 16 x 16 fill image takes 1024 bytes and stays on the stack, 32 x 16 takes
// 2048 and goes to the heap.
const size_t kStackUploadLimit = 2000;
} // namespace

BaseVideoTexture::BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    VideoTextures().push_back(this);
}

BaseVideoTexture::~BaseVideoTexture()
{
    FreeFrameBuffer();
    std::vector<BaseVideoTexture*>& textures = VideoTextures();
    textures.erase(std::remove(textures.begin(), textures.end(), this), textures.end());
    GfxDevice* device = GetTextureDevice();
    if (device != nullptr)
        device->DeleteTexture(m_TexID);
}

void BaseVideoTexture::FreeFrameBuffer()
{
    // The block is released through m_Allocation because m_Buffer points one row into it. Both end
    // up null, so a second call does nothing and SendFrame and CopyIntoImage can tell that there
    // is no buffer.
    if (m_Allocation != nullptr)
        FreeWithLabel(m_Allocation, kMemTexture);
    m_Allocation = nullptr;
    m_Buffer = nullptr;
}

void BaseVideoTexture::SetUpFrameBuffer(int width, int height)
{
    FreeFrameBuffer();
    m_VideoWidth = width;
    m_VideoHeight = height;
    // Negative sizes count as 0 for the rounding; the row length or row count then comes out at 0
    // or less and the check below refuses it.
    m_TextureWidth = int(NextPowerOfTwo(uint32_t(std::max(width, 0))));
    m_TextureHeight = int(NextPowerOfTwo(uint32_t(std::max(height, 0))));
    // The spare column and row exist only where the texture has room: 640 x 480 gives a 1024 x 512
    // texture and a 641 x 481 buffer, while 256 x 256 fills its texture and gets neither.
    m_RowLength = std::min(m_TextureWidth, width + 1);
    m_Rows = std::min(m_TextureHeight, height + 1);

    // Counts one more row for the one in front of m_Buffer. The 64-bit products are held to
    // INT_MAX / 4 words because byte counts are passed on as int.
    const int64_t words = int64_t(m_RowLength) * (int64_t(m_Rows) + 1);
    const int64_t textureWords = int64_t(m_TextureWidth) * int64_t(m_TextureHeight);
    if (m_RowLength <= 0 || m_Rows <= 0 || words > INT_MAX / 4 || textureWords > INT_MAX / 4)
    {
        ErrorString("integer overflow in multiplication");
        return;
    }
    m_Allocation = static_cast<uint32_t*>(MallocAlignedWithLabel(size_t(words) * 4, 16, kMemTexture,
                                                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Allocation == nullptr)
        return;
    m_Buffer = m_Allocation + m_RowLength;
    // Default ARGB32 frames keep alpha in the first byte, so on a little-endian machine the word
    // 255 is opaque black.
    std::fill_n(m_Buffer, size_t(m_RowLength) * size_t(m_Rows), uint32_t(255));

    GfxDevice* device = GetTextureDevice();
    if (device != nullptr)
    {
        const size_t bytes = size_t(textureWords) * 4;
        uint32_t onStack[kStackUploadLimit / 4];
        uint32_t* image = bytes < kStackUploadLimit ? onStack
                                                    : static_cast<uint32_t*>(MallocAlignedWithLabel(
                                                          bytes, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory,
                                                          __FILE__, __LINE__));
        if (image != nullptr)
        {
            std::fill_n(image, size_t(textureWords), uint32_t(255));
            device->UploadTexture2D(m_TexID, 2, reinterpret_cast<const uint8_t*>(image), int(bytes), m_TextureWidth,
                                    m_TextureHeight, FrameFormat(), 1, 1, 0, 0, UploadColorSpace());
            m_FrameUploaded = true;
            if (image != onStack)
                FreeWithLabel(image, kMemTexture);
        }
        device->SetTextureParams(m_TexID, 2, kTexFilterBilinear, kTexWrapClamp, 1, false, UploadColorSpace());
    }
    // 640 of 1024 columns gives a U scale of 0.625, and 480 of 512 rows a V scale of 0.9375.
    SetUVScale(float(m_VideoWidth) / float(m_TextureWidth), float(m_VideoHeight) / float(m_TextureHeight));
    BroadcastUVScale();
}

void BaseVideoTexture::SendFrame()
{
    if (m_Buffer == nullptr)
        return;
    // Bilinear filtering at the edge of the used part also reads the texel beyond it, so the last
    // video row is repeated there; otherwise the fill colour would bleed in.
    if (m_Rows > m_VideoHeight && m_Rows > 1)
        std::copy_n(m_Buffer + size_t(m_VideoHeight - 1) * size_t(m_RowLength), size_t(m_RowLength),
                    m_Buffer + size_t(m_VideoHeight) * size_t(m_RowLength));
    // Runs after the row copy and over m_Rows, so the spare row gets its last pixel too and the
    // corner is filled.
    if (m_RowLength > m_VideoWidth && m_RowLength > 1)
        for (int y = 0; y < m_Rows; ++y)
        {
            uint32_t* row = m_Buffer + size_t(y) * size_t(m_RowLength);
            row[m_VideoWidth] = row[m_VideoWidth - 1];
        }
    GfxDevice* device = GetTextureDevice();
    if (device == nullptr)
        return;
    device->UploadTextureSubData2D(m_TexID, reinterpret_cast<const uint8_t*>(m_Buffer), m_RowLength * m_Rows * 4, 0, 0,
                                   0, m_RowLength, m_Rows, FrameFormat(), UploadColorSpace());
    m_FrameUploaded = true;
}

bool BaseVideoTexture::CopyIntoImage(ImageBuffer& destination, int) const
{
    if (m_Buffer == nullptr)
        return false;
    // The view borrows m_Buffer with the video size but the buffer's row length, which leaves the
    // spare column and row out of the copy.
    ImageBuffer view(m_VideoWidth, m_VideoHeight, m_RowLength * 4, FrameFormat(), m_Buffer);
    ImageBuffer::ConvertInto(destination, view, kImageBlitCopy);
    return true;
}

void PollVideoTextures()
{
    // Loops over a copy, so a FetchFrame that creates a video texture cannot invalidate the
    // iteration; the new one has its turn at the next poll.
    const std::vector<BaseVideoTexture*> textures = VideoTextures();
    for (BaseVideoTexture* texture : textures)
    {
        texture->m_FrameUploaded = false;
        if (texture->IsPlaybackRunning())
            texture->FetchFrame();
    }
}

void PauseAllVideoTextures()
{
    const std::vector<BaseVideoTexture*> textures = VideoTextures();
    for (BaseVideoTexture* texture : textures)
        texture->PausePlayback();
}

void StopAllVideoTextures()
{
    const std::vector<BaseVideoTexture*> textures = VideoTextures();
    for (BaseVideoTexture* texture : textures)
        texture->StopPlayback();
}

int CountVideoTextures()
{
    return int(VideoTextures().size());
}
