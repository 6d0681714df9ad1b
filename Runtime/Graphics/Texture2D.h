// Texture2D: a texture that keeps its pixels in memory in one texture format
// code, with an optional mip chain, and uploads them to the graphics device.
// Cubemaps and 3D textures reuse its storage with several images.
//
// Pixels are one block: m_ImageCount images of m_CompleteImageSize bytes
// each (level 0 first, then the mip levels), rows bottom-up, plus one spare
// pixel behind the last image; 32-byte aligned under the texture's label.
// Textures whose sides are not powers of two upload a bilinear-scaled copy
// of the GL size into the texture ID and an edge-padded copy into a second,
// pixel-exact texture ID. Non-readable textures free their pixels after the
// first upload.
//
// Textures read on the loading thread queue themselves for upload;
// DrainPendingUploads uploads them on the main thread.
#pragma once

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <string>
#include <type_traits>

enum AllocatePixelsFlags
{
    kAllocateMipMaps = 1,
    kAllocateKeepDeviceTextures = 4, // the current pixels and device textures stay
};

class Texture2D : public Texture
{
public:
    enum { kClassID = 28 };
    Texture2D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture2D() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    void AfterLoad(int mode) override;
    // Queues the texture for upload on the main thread, then sleeps 1 ms.
    void AfterLoadThreaded() override;
    void Reset() override;
    size_t GetMemorySize() const override { return sizeof(*this); }

    int DimensionCode() const override { return m_TextureDimension; }
    bool CopyIntoImage(ImageBuffer& destination, int imageIndex) const override
    {
        return CopyIntoImage(destination, true, imageIndex);
    }
    TextureID PixelExactTextureID() const override { return m_PaddedUploaded ? m_PaddedTexID : m_TexID; }
    int ContentWidth() const override { return m_Width; }
    int ContentHeight() const override { return m_Height; }
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    bool HasMipLevels() const override { return m_MipMap; }
    // Also pushes the settings of the padded texture when it exists.
    void PushSamplerSettings() override;
    // Reuploads from memory, or reloads the object from its file when its
    // pixels were released; nothing when its data was discarded.
    void RestoreDeviceTexture() override;

    // Texture2D slots, in order.
    // force re-creates the device texture even when it was uploaded before.
    virtual void SendPixelsToDevice(bool force);
    // New pixel memory for width x height x imageCount in format; flags of
    // AllocatePixelsFlags. Logs and returns false for sizes out of 0..10000
    // and invalid formats, false without a message when the size overflows
    // or memory is short; the old pixels then stay untouched.
    virtual bool AllocatePixels(int width, int height, int format, int flags, int imageCount);
    virtual void RegenerateMipsAndSend();
    virtual void SendPixelsKeepingMips();

    // A view of one level of one image; false for compressed formats or
    // without pixels.
    bool LevelView(ImageBuffer& view, int imageIndex, int mipLevel) const;
    // scale: bilinear-scaled into destination; else copied into its top-left
    // corner with edges replicated over the rest.
    bool CopyIntoImage(ImageBuffer& destination, bool scale, int imageIndex) const;
    void DropPixelsAndDeviceTextures();
    void RegenerateMipLevels();

    // Pixel access for scripts.
    bool RequirePixelsInMemory(int imageIndex) const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
    void SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mipLevel,
                   int imageIndex);
    bool EncodeToPNG(dynamic_array<uint8_t>& output);
    // What the script's Apply does after its readable check: false (nothing
    // done) for a texture that is not readable.
    bool Apply(bool updateMipmaps, bool makeNoLongerReadable);

    // Uploads every texture the loading thread queued. Main thread.
    static void DrainPendingUploads();
    // Whether another thread holds the pending-upload queue's lock.
    static bool IsPendingUploadQueueLocked();
    // The number of textures waiting in the queue.
    static size_t PendingUploadCount();

    uint8_t* GetRawImageData() const { return m_Data; }
    int GetDataWidth() const { return m_Width; }
    int GetDataHeight() const { return m_Height; }
    int GetTextureFormat() const { return m_TextureFormat; }
    int GetImageCount() const { return m_ImageCount; }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    TextureID GetPaddedTextureID() const { return m_PaddedTexID; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsPaddedUploaded() const { return m_PaddedUploaded; }
    bool IsPowerOfTwo() const { return m_PowerOfTwo; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsDataDiscarded() const { return m_DataDiscarded; }
    // Clears m_IsReadable and marks the data discarded: the texture is never
    // reloaded to the device.
    void MakeUnreadable()
    {
        m_IsReadable = false;
        m_DataDiscarded = true;
    }
    // The number of mip levels the data holds.
    int DataMipCount() const { return m_MipMap ? MipLevelCountOfData() : 1; }

    DECLARE_OBJECT_SERIALIZE(Texture2D)

protected:
    int MipLevelCountOfData() const;
    void DeleteDeviceTextures();
    // Upload of the prepared images of the GL size (Texture2D's own path).
    void UploadImages(const uint8_t* scaled, const uint8_t* padded, int scaledFormat, uint32_t scaledImageSize,
                      uint32_t paddedImageSize, bool force);
    void FreeImageData();
    // The read transfer's check of the fields it read; logs and answers
    // false when the data cannot be right.
    bool ValidateLoadedFields(int32_t byteCount);
    void SetGLSizeFromData();
    template <class TransferFunction>
    void TransferImageData(TransferFunction& transfer);

    uint8_t* m_Data = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_TextureFormat = 0;
    int m_CompleteImageSize = 0;
    TextureID m_PaddedTexID = 0;
    int m_ImageCount = 1;
    int m_TextureDimension = 2; // dimension code: 2 for 2D
    int m_GLWidth = 0;
    int m_GLHeight = 0;
    bool m_MipMap = false;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_PaddedUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_DataDiscarded = false;
};

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    // References are all this transfer looks for; a texture holds none.
    if (transfer.IsRemapping())
        return;
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", 1);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", 16);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    TransferImageData(transfer);
}

template <class TransferFunction>
void Texture2D::TransferImageData(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        SInt32 byteCount = 0;
        transfer.TransferTypelessDataHeader(byteCount, "image data");
        DropPixelsAndDeviceTextures();
        if (!ValidateLoadedFields(byteCount))
        {
            transfer.TransferTypelessData(byteCount, nullptr);
            m_CompleteImageSize = 0;
            SetGLSizeFromData();
            return;
        }
        transfer.TransferTypelessData(byteCount, m_Data);
        SetGLSizeFromData();
    }
    else
    {
        SInt32 byteCount = m_Data != nullptr ? SInt32(int64_t(m_CompleteImageSize) * m_ImageCount) : 0;
        transfer.TransferTypelessDataHeader(byteCount, "image data");
        transfer.TransferTypelessData(byteCount, m_Data);
    }
}

// A new Texture2D made from code: a run-time instance ID, reset, then the
// after-load of awakeMode. Null when the class cannot be made.
Texture2D* CreateTexture2DObject(int awakeMode, MemoryLabel label);

// What the script's Texture2D constructor does: a new texture with pixels
// of the size and format, tagged linear or sRGB and uploaded. Null (the
// object destroyed) when the parameters are invalid; the binding then
// raises "Failed to create texture because of invalid parameters.".
Texture2D* CreateScriptTexture2D(int width, int height, int format, bool mipmap, bool linear, MemoryLabel label);

// The message scripts get for a texture that is not readable.
std::string NotReadableMessage(const Texture2D& texture);
