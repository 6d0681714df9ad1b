/*
 * Keeps the pixels of a 2D texture in one block of main memory, where the images follow each other
 * and each spans m_CompleteImageSize bytes with its mip levels inside. SendPixelsToDevice is the
 * way to the device: power-of-two textures go up directly, others as two enlarged copies,
 * stretched under m_TexID and padded under m_PaddedTexID. Afterwards the pixels of an unreadable
 * texture are freed, so a later restore has to read its file. Textures loaded on another thread
 * wait in a queue shared by all textures and guarded by one mutex, until DrainPendingUploads sends
 * them.
 */
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/PNGWriter.h"
#include "Runtime/Graphics/Image/PVRTCDecoder.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace
{
const int kMaxTextureSide = 10000;
const uint32_t kUploadWhileLockedThreshold = 524288;
const char* const kUnsupportedWriteFormat = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";

// The mutex and the queue are built at their first use, so they do not depend on the order in
// which static objects of different files are constructed.
Mutex& PendingUploadMutex()
{
    static Mutex mutex;
    return mutex;
}

std::vector<Texture2D*>& PendingUploads()
{
    static std::vector<Texture2D*> queue;
    return queue;
}

// The smallest n for which 2 to the power n reaches v: 64 gives 6, 100 gives 7, and 1 or less
// gives 0.
int CeilLog2(int v)
{
    int result = 0;
    while ((1 << result) < v && result < 31)
        ++result;
    return result;
}

// Side of a mip level, halved per level and never below 1: 100 gives 12 at level 3 and 1 at level
// 7. The shift stops at 31 because shifting an int by 32 or more is undefined.
int LevelSide(int side, int level)
{
    return std::max(side >> std::min(level, 31), 1);
}

// Memory of the upload copies; zero-filled so that whatever no copy step
// reaches is defined.
uint8_t* AllocateZeroed(uint64_t size)
{
    // Null means an empty request or one beyond int range as well as exhausted memory, so callers
    // treat all three as one failure. The sizes are later passed to the device as int.
    if (size == 0 || size > uint64_t(INT_MAX))
        return nullptr;
    uint8_t* p = static_cast<uint8_t*>(MallocAlignedWithLabel(size_t(size), 32, kMemTexture,
                                                              kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (p != nullptr)
        std::memset(p, 0, size_t(size));
    return p;
}

// Copies whole 4 x 4 blocks of a compressed level into the top-left of a
// larger level; the rest stays zero. Skips levels whose sizes do not match
// the block layout (PVRTC, reserved codes).
void PadCompressedLevel(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                        int destinationWidth, int destinationHeight, int format)
{
    const int blockBytes = (format == kTexFormatDXT1 || format == kTexFormatETC1RGB || format == kTexFormatATCRGB) ? 8 : 16;
    const uint64_t sourceBlocksX = uint64_t(sourceWidth + 3) / 4;
    const uint64_t sourceBlocksY = uint64_t(sourceHeight + 3) / 4;
    const uint64_t destinationBlocksX = uint64_t(destinationWidth + 3) / 4;
    const uint64_t destinationBlocksY = uint64_t(destinationHeight + 3) / 4;
    // Both block counts are compared with the real byte sizes of the levels, so the copy below can
    // neither read past the source level nor write past the destination level.
    if (sourceBlocksX * sourceBlocksY * blockBytes > LevelByteSize(sourceWidth, sourceHeight, format) ||
        destinationBlocksX * destinationBlocksY * blockBytes > LevelByteSize(destinationWidth, destinationHeight, format) ||
        sourceBlocksX > destinationBlocksX || sourceBlocksY > destinationBlocksY)
        return;
    // Row by row, because the two levels have different row lengths. A 12 x 12 DXT1 level in a 16
    // x 16 one copies 3 blocks, 24 bytes, into rows that start 32 bytes apart.
    for (uint64_t row = 0; row < sourceBlocksY; ++row)
        std::memcpy(destination + row * destinationBlocksX * blockBytes, source + row * sourceBlocksX * blockBytes,
                    size_t(sourceBlocksX * blockBytes));
}
} // namespace

Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    GfxDevice* device = GetTextureDevice();
    // The second ID is taken for every texture, although only one whose sides are not powers of
    // two uploads anything under it.
    m_PaddedTexID = device != nullptr ? device->CreateTextureID() : 0;
}

Texture2D::~Texture2D()
{
    {
        // The texture leaves the queue before anything is freed, otherwise a later drain would
        // follow a pointer to a destroyed object. The scope releases the mutex before the device
        // is called.
        MutexLock lock(PendingUploadMutex());
        std::vector<Texture2D*>& queue = PendingUploads();
        queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
    }
    // Deletes the device textures while both IDs are still held. The padded ID goes back just
    // below, m_TexID in the base destructor that runs afterwards.
    DropPixelsAndDeviceTextures();
    GfxDevice* device = GetTextureDevice();
    if (device != nullptr && m_PaddedTexID != 0)
        device->FreeTextureID(m_PaddedTexID);
}

void Texture2D::RegisterClass()
{
    EnsureBaseRegistered(Texture::kClassID);
    Object::RegisterClass(kClassID, Texture::kClassID, "Texture2D", sizeof(Texture2D), ProduceObject<Texture2D>, false);
}

void Texture2D::Reset()
{
    Texture::Reset();
    m_TextureSettings = GLTextureSettings();
}

int Texture2D::MipLevelCountOfData() const
{
    // Counts the full chain from the size alone and ignores m_MipMap, so a caller has to test that
    // flag itself, as RegenerateMipLevels does.
    return MipLevelCount(m_Width, m_Height, 1);
}

void Texture2D::FreeImageData()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemTexture);
    // Null is how the other methods recognise that no pixels are in memory. The size and format
    // fields keep their values.
    m_Data = nullptr;
}

void Texture2D::DeleteDeviceTextures()
{
    GfxDevice* device = GetTextureDevice();
    if (device != nullptr)
    {
        // Removes the contents but keeps the IDs for the next upload. The flags are cleared even
        // without a device, so that the next upload counts as a first one again.
        if (m_Uploaded)
            device->DeleteTexture(m_TexID);
        if (m_PaddedUploaded)
            device->DeleteTexture(m_PaddedTexID);
    }
    m_Uploaded = false;
    m_PaddedUploaded = false;
}

void Texture2D::DropPixelsAndDeviceTextures()
{
    FreeImageData();
    DeleteDeviceTextures();
}

void Texture2D::SetGLSizeFromData()
{
    // A 100 x 64 texture gets a device size of 128 x 64 and texel sizes of 1/128 and 1/64.
    // Negative sides count as 0. Call this after each change of m_Width or m_Height, because the
    // upload path chooses its branch by m_PowerOfTwo.
    m_GLWidth = int(NextPowerOfTwo(uint32_t(std::max(m_Width, 0))));
    m_GLHeight = int(NextPowerOfTwo(uint32_t(std::max(m_Height, 0))));
    // A side of 0 keeps texel size 1 rather than dividing by zero.
    SetTexelSize(m_GLWidth > 0 ? 1.0f / float(m_GLWidth) : 1.0f, m_GLHeight > 0 ? 1.0f / float(m_GLHeight) : 1.0f);
    m_PowerOfTwo = ::IsPowerOfTwo(uint32_t(std::max(m_Width, 0))) && ::IsPowerOfTwo(uint32_t(std::max(m_Height, 0)));
}

bool Texture2D::AllocatePixels(int width, int height, int format, int flags, int imageCount)
{
    // The unsigned comparison also catches negative widths: -1 turns into 4294967295, far above
    // the limit.
    if (uint32_t(width) > uint32_t(kMaxTextureSide) || height < 0 || height > kMaxTextureSide)
    {
        ErrorStringObject("Texture has out of range widht / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    const bool mipMaps = (flags & kAllocateMipMaps) != 0;
    const uint64_t imageSize = mipMaps ? MipChainSize(width, height, format) : LevelByteSize(width, height, format, 1);
    if (imageCount < 1 || imageSize > uint64_t(INT_MAX))
        return false;
    // The limit applies to all images together. A 2048 x 2048 RGBA32 image without mips takes
    // 16777216 bytes, so 6 of them pass, while 128 reach 2147483648, one more than INT_MAX, and
    // are refused.
    const uint64_t total = imageSize * uint64_t(imageCount);
    const uint64_t spare = uint64_t(GetBytesFromTextureFormat(format));
    if (total / uint64_t(imageCount) != imageSize || total + spare > uint64_t(INT_MAX) || total + spare == 0)
        return false;
    // The new block is obtained before the old one is released, so each failing return leaves the
    // texture with its former pixels and sizes. Nothing here fills the new block.
    uint8_t* memory = static_cast<uint8_t*>(MallocAlignedWithLabel(
        size_t(total + spare), 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (memory == nullptr)
        return false;

    // The old block is released either way (nothing else holds it); flag 4
    // only keeps the device textures and their uploaded state.
    if ((flags & kAllocateKeepDeviceTextures) == 0)
        DropPixelsAndDeviceTextures();
    else
        FreeImageData();

    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    // The distance from one image to the next, used for all image offsets; the spare bytes at the
    // end of the block are not part of it.
    m_CompleteImageSize = int(imageSize);
    m_Data = memory;
    m_MipMap = mipMaps;
    m_ImageCount = imageCount;
    SetGLSizeFromData();
    return true;
}

// Gives a window into m_Data rather than a copy: writing to the view changes the texture, and the
// view must not outlive the pixel block. Compressed formats are refused, as their pixels cannot be
// addressed singly.
bool Texture2D::LevelView(ImageBuffer& view, int imageIndex, int mipLevel) const
{
    if (m_Data == nullptr || IsCompressedTextureFormat(m_TextureFormat) || !IsImageBufferFormat(m_TextureFormat))
        return false;
    if (imageIndex < 0 || imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= DataMipCount())
        return false;
    const int width = LevelSide(m_Width, mipLevel);
    const int height = LevelSide(m_Height, mipLevel);
    // Level offset inside an image plus the start of that image. In a 64 x 64 ARGB32 texture level
    // 1 starts 16384 bytes in, and its rows of 32 pixels take 128 bytes.
    uint8_t* pixels = m_Data + MipLevelOffset(mipLevel, m_Width, m_Height, m_TextureFormat) +
                      size_t(imageIndex) * size_t(m_CompleteImageSize);
    view.View(width, height, width * GetBytesFromTextureFormat(m_TextureFormat), m_TextureFormat, pixels);
    return view.IsValid();
}

bool Texture2D::CopyIntoImage(ImageBuffer& destination, bool scale, int imageIndex) const
{
    if (m_Data == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    if (!destination.IsValid() || m_Width <= 0 || m_Height <= 0 || imageIndex < 0 || imageIndex >= m_ImageCount)
        return false;
    // Picks the source level nearest to the destination size, led by the axis that shrinks most.
    // For 1024 x 512 into 200 x 100 the differences are 10 - 8 and 9 - 7, so level 2 with 256 x
    // 128 pixels is used. A larger destination gives level 0.
    int level = std::max({CeilLog2(m_Width) - CeilLog2(destination.GetWidth()),
                          CeilLog2(m_Height) - CeilLog2(destination.GetHeight()), 0});
    // Data without mip levels always falls back to level 0.
    level = std::min(level, DataMipCount() - 1);
    const int width = LevelSide(m_Width, level);
    const int height = LevelSide(m_Height, level);

    const auto blit = [&](const ImageBuffer& source) {
        if (scale)
        {
            ImageBuffer::ConvertInto(destination, source, kImageBlitBilinear);
        }
        else
        {
            // The unscaled image fills only a corner of a larger destination. Its edge pixels are
            // then repeated outwards, so that filtering at the border does not blend in pixels the
            // image never covered.
            ImageBuffer::ConvertInto(destination, source, kImageBlitCopy);
            destination.ReplicateEdges(width, height);
        }
    };

    if (!IsCompressedTextureFormat(m_TextureFormat))
    {
        ImageBuffer source;
        if (!LevelView(source, imageIndex, level))
            return false;
        blit(source);
        return true;
    }
    // Compressed: decode the level into RGBA32 of whole 4 x 4 blocks first.
    if (!IsPVRTCFormat(m_TextureFormat))
        return false;
    ImageBuffer decoded;
    // A level of 10 x 6 is decoded as 12 x 8, and the crop at the end cuts it back to 10 x 6
    // before the blit.
    if (!decoded.Allocate((width + 3) / 4 * 4, (height + 3) / 4 * 4, kTexFormatRGBA32))
        return false;
    const uint64_t levelOffset = MipLevelOffset(level, m_Width, m_Height, m_TextureFormat);
    const uint8_t* levelData = m_Data + levelOffset + size_t(imageIndex) * size_t(m_CompleteImageSize);
    // The decoder reads whole blocks of the rounded size: they must lie in the image.
    const uint64_t needed = PVRTCSourceSize(m_TextureFormat, decoded.GetWidth(), decoded.GetHeight());
    if (needed == 0 || levelOffset + needed > uint64_t(m_CompleteImageSize))
        return false;
    if (!DecodePVRTC(m_TextureFormat, decoded.GetWidth(), decoded.GetHeight(), levelData, decoded.GetImageData()))
        return false;
    blit(ImageBuffer::Crop(decoded, 0, 0, width, height));
    return true;
}

// Sends all images and levels held in memory. force makes the upload carry flag 1 even if the
// texture is already on the device. The pixels are freed only at the very end, so each early
// return leaves them in place for another try.
void Texture2D::SendPixelsToDevice(bool force)
{
    if (m_Data == nullptr)
    {
        ErrorStringObject("No Texture memory available to upload", GetInstanceID());
        return;
    }
    if (m_Width == 0 || m_Height == 0)
        return;
    if (GetTextureDevice() == nullptr)
        return;
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;

    if (m_PowerOfTwo)
    {
        // Sizes already fit, so m_Data goes up without a copy; the null second pointer tells
        // UploadImages that there is no padded version.
        UploadImages(m_Data, nullptr, m_TextureFormat, uint32_t(m_CompleteImageSize), 0, force);
    }
    else
    {
        const bool compressed = IsCompressedTextureFormat(m_TextureFormat);
        // Stretching needs single pixels, so the scaled copy of a compressed texture is RGBA32.
        // The padded copy keeps the original format, because whole blocks can be moved without
        // decoding. Hence the two copies have separate image sizes and level offsets.
        const int scaledFormat = compressed ? kTexFormatRGBA32 : m_TextureFormat;
        const int levels = m_MipMap ? MipLevelCount(m_GLWidth, m_GLHeight, 1) : 1;
        const uint64_t scaledImageSize = m_MipMap ? MipChainSize(m_GLWidth, m_GLHeight, scaledFormat)
                                                  : LevelByteSize(m_GLWidth, m_GLHeight, scaledFormat, 1);
        const uint64_t paddedImageSize = m_MipMap ? MipChainSize(m_GLWidth, m_GLHeight, m_TextureFormat)
                                                  : LevelByteSize(m_GLWidth, m_GLHeight, m_TextureFormat, 1);
        // Each copy holds all images at device size: one 100 x 60 ARGB32 image without mips
        // becomes 128 x 64 and needs 32768 bytes.
        uint8_t* scaled = AllocateZeroed(scaledImageSize * uint64_t(m_ImageCount));   // "tex.scaled"
        uint8_t* padded = AllocateZeroed(paddedImageSize * uint64_t(m_ImageCount));   // "tex.padded"
        // Both copies are needed; if one is missing, the other is freed here and the device keeps
        // what it had.
        if (scaled == nullptr || padded == nullptr)
        {
            ErrorStringObject("No Texture memory available to upload", GetInstanceID());
            if (scaled != nullptr)
                FreeWithLabel(scaled, kMemTexture);
            if (padded != nullptr)
                FreeWithLabel(padded, kMemTexture);
            return;
        }
        for (int image = 0; image < m_ImageCount; ++image)
        {
            for (int level = 0; level < levels; ++level)
            {
                const int width = LevelSide(m_GLWidth, level);
                const int height = LevelSide(m_GLHeight, level);
                uint8_t* scaledLevel = scaled + size_t(image) * size_t(scaledImageSize) +
                                       MipLevelOffset(level, m_GLWidth, m_GLHeight, scaledFormat);
                uint8_t* paddedLevel = padded + size_t(image) * size_t(paddedImageSize) +
                                       MipLevelOffset(level, m_GLWidth, m_GLHeight, m_TextureFormat);
                ImageBuffer scaledView(width, height, width * GetBytesFromTextureFormat(scaledFormat), scaledFormat,
                                       scaledLevel);
                // Each level is resampled from the source level closest in size. For a 100 x 100
                // texture with mips, the 64 x 64 level is stretched from the 50 x 50 one, as 7 - 6
                // selects level 1.
                CopyIntoImage(scaledView, true, image);
                if (!compressed)
                {
                    ImageBuffer paddedView(width, height, width * GetBytesFromTextureFormat(m_TextureFormat),
                                           m_TextureFormat, paddedLevel);
                    // Same source level, but unscaled: 50 x 50 pixels lie in the corner of the 64
                    // x 64 level and the edges fill the rest.
                    CopyIntoImage(paddedView, false, image);
                }
                else if (level < DataMipCount())
                {
                    const uint8_t* source = m_Data + size_t(image) * size_t(m_CompleteImageSize) +
                                            MipLevelOffset(level, m_Width, m_Height, m_TextureFormat);
                    PadCompressedLevel(source, LevelSide(m_Width, level), LevelSide(m_Height, level), paddedLevel,
                                       width, height, m_TextureFormat);
                }
            }
        }
        // Both copies are freed right after this call, so the device must be finished with the
        // memory when the upload returns.
        UploadImages(scaled, padded, scaledFormat, uint32_t(scaledImageSize), uint32_t(paddedImageSize), force);
        FreeWithLabel(scaled, kMemTexture);
        FreeWithLabel(padded, kMemTexture);
    }

    // Must follow the upload, which reads m_Data. The image size becomes 0 along with the pixels,
    // so that DrainPendingUploads counts no bytes for this texture.
    if (!m_IsReadable)
    {
        FreeImageData();
        m_CompleteImageSize = 0;
    }
}

void Texture2D::UploadImages(const uint8_t* scaled, const uint8_t* padded, int scaledFormat, uint32_t scaledImageSize,
                             uint32_t paddedImageSize, bool force)
{
    GfxDevice* device = GetTextureDevice();
    const int mipCount = m_MipMap ? MipLevelCount(m_GLWidth, m_GLHeight, 1) : 1;
    const int width = m_PowerOfTwo ? m_Width : m_GLWidth;
    const int height = m_PowerOfTwo ? m_Height : m_GLHeight;
    // Flag 1 goes with a first or a forced upload. m_Uploaded is set only after the call, because
    // the flag is worked out from its old value.
    device->UploadTexture2D(m_TexID, DimensionCode(), scaled, int(scaledImageSize), width, height, scaledFormat,
                            mipCount, (force || !m_Uploaded) ? 1u : 0u, GetTextureMipSkip(), m_LightmapFormat,
                            UploadColorSpace());
    ApplySettingsTo(m_TexID, m_MipMap);
    m_Uploaded = true;
    if (padded == nullptr)
        return;
    const uint32_t paddedFlags = (force || !m_PaddedUploaded) ? 1u : 0u;
    m_PaddedUploaded = true;
    device->UploadTexture2D(m_PaddedTexID, DimensionCode(), padded, int(paddedImageSize), m_GLWidth, m_GLHeight,
                            m_TextureFormat, mipCount, paddedFlags, GetTextureMipSkip(), m_LightmapFormat,
                            UploadColorSpace());
    // Settings belong to a texture ID, so the padded texture needs its own call.
    ApplySettingsTo(m_PaddedTexID, m_MipMap);
}

// The base version covers m_TexID alone. The padded texture joins in once it has been uploaded;
// before that, UploadImages applies the settings itself.
void Texture2D::PushSamplerSettings()
{
    ApplySettingsTo(m_TexID, HasMipLevels());
    if (m_PaddedUploaded)
        ApplySettingsTo(m_PaddedTexID, HasMipLevels());
    BroadcastMipBias();
}

void Texture2D::RegenerateMipLevels()
{
    if (m_Data == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    for (int image = 0; image < m_ImageCount; ++image)
    {
        // Each level is filtered from the one above it, so the order must stay ascending: 64 x 64
        // gives 32 x 32, which then gives 16 x 16. Level 0 is the source and is not changed.
        for (int level = 1; level < MipLevelCountOfData(); ++level)
        {
            ImageBuffer previous, next;
            if (!LevelView(previous, image, level - 1) || !LevelView(next, image, level))
                return;
            ImageBuffer::ConvertInto(next, previous, kImageBlitBilinear);
        }
    }
}

void Texture2D::RegenerateMipsAndSend()
{
    RegenerateMipLevels();
    SendPixelsToDevice(false);
}

// Sends the lower levels as they are in memory, so levels written one by one through SetPixels
// survive; RegenerateMipsAndSend would overwrite them.
void Texture2D::SendPixelsKeepingMips()
{
    SendPixelsToDevice(false);
}

void Texture2D::RestoreDeviceTexture()
{
    if (m_DataDiscarded)
        return;
    // A readable texture without pixels comes here too; SendPixelsToDevice then logs an error and
    // the file is not read.
    if (m_Data != nullptr || m_IsReadable)
    {
        DeleteDeviceTextures();
        SendPixelsToDevice(true);
        return;
    }
    // The pixels went after the upload: read the object again from its file,
    // keeping the settings it has now.
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return;
    // Taken by value, since reading the object replaces its settings. They are put back after the
    // reload and sent once more, in case the device was given those from the file.
    const GLTextureSettings saved = m_TextureSettings;
    manager->ReloadFromDisk(this);
    m_TextureSettings = saved;
    PushSamplerSettings();
}

void Texture2D::AfterLoad(int mode)
{
    // A texture made from code has no pixels when it is first awakened, and that is no error.
    // CreateScriptTexture2D relies on this: its first call ends here, its second one, after
    // AllocatePixels, uploads.
    if ((mode == kInstantiateOrCreateFromCode || mode == kDefaultAwakeFromLoad) && m_Data == nullptr)
        return;
    // In these modes a texture already on the device, for instance through DrainPendingUploads, is
    // not sent a second time.
    if ((mode & 2) != 0 && m_Uploaded)
        return;
    SendPixelsToDevice(false);
}

void Texture2D::AfterLoadThreaded()
{
    // Waits here while a large drain holds the mutex, which slows down the loading thread. The
    // pause comes after the unlock, so that the mutex is free meanwhile.
    PendingUploadMutex().Lock();
    PendingUploads().push_back(this);
    PendingUploadMutex().Unlock();
    Thread::Sleep(0.001);
}

void Texture2D::DrainPendingUploads()
{
    Mutex& mutex = PendingUploadMutex();
    mutex.Lock();
    std::vector<Texture2D*> textures;
    // Takes over the whole queue at once and leaves the shared one empty; textures queued after
    // the unlock wait for the next drain.
    textures.swap(PendingUploads());
    // Counts one image per texture. Two 256 x 256 RGBA32 textures without mips make exactly 524288
    // bytes and still release the mutex early; a third one keeps it locked during the uploads.
    uint64_t bytes = 0;
    for (Texture2D* texture : textures)
        bytes += uint64_t(std::max(texture->m_CompleteImageSize, 0));
    // Many bytes waiting: keep the loading thread from queueing more until
    // these are on the device.
    const bool holdLock = bytes > kUploadWhileLockedThreshold;
    if (!holdLock)
        mutex.Unlock();
    // Textures whose pixels are already gone are passed over, as SendPixelsToDevice would log an
    // error for them.
    for (Texture2D* texture : textures)
        if (texture->m_Data != nullptr)
            texture->SendPixelsToDevice(false);
    if (holdLock)
        mutex.Unlock();
}

bool Texture2D::IsPendingUploadQueueLocked()
{
    // Only a snapshot: another thread may lock or unlock the mutex before the caller looks at the
    // answer.
    return PendingUploadMutex().IsLocked();
}

size_t Texture2D::PendingUploadCount()
{
    MutexLock lock(PendingUploadMutex());
    return PendingUploads().size();
}

// Checks the loaded fields against each other and against the stored byte count, then reserves the
// pixel block without filling it. Call it with no pixel block held, because m_Data is replaced.
// When it returns false, the caller must not read pixels into m_Data.
bool Texture2D::ValidateLoadedFields(int32_t byteCount)
{
    bool ok = IsValidTextureFormat(m_TextureFormat) && m_Width >= 0 && m_Width <= kMaxTextureSide && m_Height >= 0 &&
              m_Height <= kMaxTextureSide && m_ImageCount >= 1 && m_CompleteImageSize >= 0;
    uint64_t total = 0;
    uint64_t spare = 0;
    // The size functions run only with a known format and sides within range, and the sums are
    // done in 64 bits so that large values from a file cannot wrap.
    if (ok)
    {
        // An empty texture holds no levels, mip-mapped or not.
        const bool empty = m_Width == 0 || m_Height == 0;
        const uint64_t needed = empty      ? 0
                                : m_MipMap ? MipChainSize(m_Width, m_Height, m_TextureFormat)
                                           : LevelByteSize(m_Width, m_Height, m_TextureFormat, 1);
        total = uint64_t(m_CompleteImageSize) * uint64_t(m_ImageCount);
        spare = uint64_t(GetBytesFromTextureFormat(m_TextureFormat));
        // An image may be larger than its levels need, but the stored bytes must match exactly.
        // One 4 x 4 RGBA32 image without mips needs 64 bytes; with an image size of 64, a
        // byteCount of 60 is refused.
        ok = uint64_t(m_CompleteImageSize) >= needed && total + spare <= uint64_t(INT_MAX) &&
             total == uint64_t(std::max(byteCount, 0));
    }
    if (ok && total + spare > 0)
    {
        m_Data = static_cast<uint8_t*>(MallocAlignedWithLabel(size_t(total + spare), 32, kMemTexture,
                                                               kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        ok = m_Data != nullptr;
    }
    if (!ok)
    {
        ErrorStringObject(FormatString("Texture2D '%s' holds invalid image data (format %d, %d x %d, %d images of "
                                       "%d bytes, %d bytes stored); its pixels are not loaded",
                                       m_Name.c_str(), m_TextureFormat, m_Width, m_Height, m_ImageCount,
                                       m_CompleteImageSize, int(byteCount))
                              .c_str(),
                          GetInstanceID());
    }
    return ok;
}

bool Texture2D::RequirePixelsInMemory(int imageIndex) const
{
    if (m_Data != nullptr)
        return true;
    // The message depends on why pixels are missing: a readable texture has none to offer, while
    // an unreadable one gives them up after its upload.
    if (m_IsReadable)
        ErrorStringObject(FormatString("Texture '%s' has no data", m_Name.c_str()).c_str(), GetInstanceID());
    else
        ErrorStringObject(NotReadableMessage(*this).c_str(), GetInstanceID());
    return false;
}

namespace
{
// False, with an error on the texture, when imageIndex names none of its imageCount images.
bool RequireDefinedImage(int imageIndex, int imageCount, int instanceID)
{
    if (imageIndex >= 0 && imageIndex < imageCount)
        return true;
    ErrorStringObject(FormatString("SetPixel called on an undefined image (valid values are 0 - %d", imageCount - 1)
                          .c_str(),
                      instanceID);
    return false;
}
} // namespace

// Changes level 0 in main memory only. The device and the lower levels follow when Apply is
// called.
void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color)
{
    if (!RequirePixelsInMemory(imageIndex))
        return;
    if (!RequireDefinedImage(imageIndex, m_ImageCount, GetInstanceID()))
        return;
    ImageBuffer view;
    // The view can fail for a compressed format or for one that ImageBuffer does not handle, and
    // the message tells the two apart.
    if (!LevelView(view, imageIndex, 0))
    {
        ErrorStringObject(IsCompressedTextureFormat(m_TextureFormat) ? kUnsupportedWriteFormat
                                                                     : "Unable to retrieve image reference",
                          GetInstanceID());
        return;
    }
    view.WriteColor(x, y, m_TextureSettings.m_WrapMode == kTexWrapRepeat ? 0 : 1, color);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mipLevel,
                          int imageIndex)
{
    // An empty rectangle is accepted silently, even for a texture whose pixels are not in memory.
    if (width == 0 || height == 0)
        return;
    if (!RequirePixelsInMemory(imageIndex))
        return;
    if (mipLevel < 0 || mipLevel >= DataMipCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return;
    }
    if (!RequireDefinedImage(imageIndex, m_ImageCount, GetInstanceID()))
        return;
    // The address is worked out here instead of through LevelView, so no format is turned away
    // before WriteColorRect, which gets the format along with the raw level.
    uint8_t* level = m_Data + size_t(imageIndex) * size_t(m_CompleteImageSize) +
                     MipLevelOffset(mipLevel, m_Width, m_Height, m_TextureFormat);
    ImageBuffer::WriteColorRect(level, LevelSide(m_Width, mipLevel), LevelSide(m_Height, mipLevel), m_TextureFormat, x, y,
                                width, height, colorCount, colors);
}

bool Texture2D::EncodeToPNG(dynamic_array<uint8_t>& output)
{
    if (m_TextureFormat != kTexFormatARGB32 && m_TextureFormat != kTexFormatRGB24)
    {
        ErrorStringObject("Unsupported image format - the texture needs to be ARGB32 or RGB24", GetInstanceID());
        return false;
    }
    // Encodes level 0 of the first image. Missing pixels also show up as a failed view, so they
    // give the same message.
    ImageBuffer view;
    if (!LevelView(view, 0, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return false;
    }
    if (!WritePNGToBuffer(view, output))
    {
        ErrorStringObject("Failed to encode to PNG", GetInstanceID());
        return false;
    }
    return true;
}

bool Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (!m_IsReadable)
        return false;
    // Has to precede the upload: SendPixelsToDevice looks at m_IsReadable at its end to decide
    // whether to free the pixels. Rebuilding the mips still finds them in memory.
    if (makeNoLongerReadable)
        MakeUnreadable();
    // Compressed levels cannot be rebuilt, so they are sent as stored and the request for new mips
    // is passed over without an error.
    if (!IsCompressedTextureFormat(m_TextureFormat) && updateMipmaps)
        RegenerateMipsAndSend();
    else
        SendPixelsKeepingMips();
    return true;
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

Texture2D* CreateTexture2DObject(int awakeMode, MemoryLabel label)
{
    // Needs Texture2D::RegisterClass to have run, since the object is made through the registered
    // factory.
    const ClassRegistration* registration = Object::GetClassRegistration(Texture2D::kClassID);
    if (registration == nullptr || registration->factory == nullptr)
    {
        ErrorString("Texture2D is not registered; cannot create a texture");
        return nullptr;
    }
    Texture2D* texture = dynamic_pptr_cast<Texture2D>(registration->factory(label, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    // The instance ID comes first because errors logged from here on are reported under it. Reset
    // then sets the defaults before AfterLoad may upload.
    Object::AllocateInstanceID(texture);
    texture->Reset();
    texture->AfterLoad(awakeMode);
    return texture;
}

Texture2D* CreateScriptTexture2D(int width, int height, int format, bool mipmap, bool linear, MemoryLabel label)
{
    Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCode, label);
    if (texture == nullptr)
        return nullptr;
    // On failure the object is destroyed, so the caller gets either a texture with pixel memory or
    // null.
    if (!texture->AllocatePixels(width, height, format, mipmap ? kAllocateMipMaps : 0, 1))
    {
        Object::DestroyObject(texture);
        return nullptr;
    }
    // Set before the upload below, which passes the tag to the device when the active colour space
    // is linear.
    texture->SetColorSpaceTag(linear ? 0 : 1);
    // m_Data now exists, so this second call gets past the early return and uploads.
    texture->AfterLoad(kInstantiateOrCreateFromCode);
    return texture;
}

std::string NotReadableMessage(const Texture2D& texture)
{
    return FormatString("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can "
                        "make the texture readable in the Texture Import Settings.",
                        texture.GetName());
}
