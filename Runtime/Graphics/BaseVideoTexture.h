// BaseVideoTexture: the base of textures fed with video frames at run time
// (the device camera's texture is its one subclass). It keeps a 32-bit pixel
// buffer of the frame size plus one spare column and row, uploads it into a
// power-of-two device texture with sub-image updates, and exposes the used
// part through the texture's UV scale. The player loop polls every video
// texture once a frame. Main thread only; a subclass brings its frames from
// its capture thread to the main thread itself.
#pragma once

#include "Runtime/Graphics/Texture.h"

#include <cstdint>

class BaseVideoTexture : public Texture
{
public:
    BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode);
    // Frees the buffer, leaves the list of video textures and deletes the
    // device texture.
    ~BaseVideoTexture() override;

    int DimensionCode() const override { return 2; }
    bool CopyIntoImage(ImageBuffer& destination, int imageIndex) const override;
    int ContentWidth() const override { return m_VideoWidth; }
    int ContentHeight() const override { return m_VideoHeight; }
    bool HasMipLevels() const override { return false; }
    void RestoreDeviceTexture() override {}
    size_t GetMemorySize() const override { return size_t(m_TextureWidth) * size_t(m_TextureHeight) * 4; }

    // Video texture slots, in order.
    // The subclass fetches its next frame into the buffer and uploads it.
    virtual void FetchFrame() = 0;
    virtual void StartPlayback() { m_IsPlaying = true; }
    virtual void PausePlayback() { m_IsPlaying = false; }
    virtual void StopPlayback() { m_IsPlaying = false; }
    virtual bool IsPlaybackRunning() const { return m_IsPlaying; }
    // Format code of the frames (default ARGB32).
    virtual int FrameFormat() const { return 5; }

    // Sets buffer and device texture up for frames of width x height: the
    // texture is the next power of two each way, filled with 255-words.
    // Logs "integer overflow in multiplication" (and keeps no buffer) when
    // the buffer size does not fit.
    void SetUpFrameBuffer(int width, int height);
    void FreeFrameBuffer();
    // Copies the spare row and column, then uploads the whole buffer.
    void SendFrame();

    // The buffer: BufferRowLength() x BufferRows() 32-bit pixels, rows
    // BufferRowLength() x 4 bytes apart; null before set-up.
    uint32_t* GetFrameBuffer() const { return m_Buffer; }
    int BufferRowLength() const { return m_RowLength; }
    int BufferRows() const { return m_Rows; }
    int GetVideoWidth() const { return m_VideoWidth; }
    int GetVideoHeight() const { return m_VideoHeight; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    bool WasFrameUploaded() const { return m_FrameUploaded; }

private:
    friend void PollVideoTextures();
    int m_VideoWidth = 16;
    int m_VideoHeight = 16;
    int m_TextureWidth = 16;
    int m_TextureHeight = 16;
    int m_RowLength = 0;
    int m_Rows = 0;
    uint32_t* m_Buffer = nullptr;     // one row into m_Allocation
    uint32_t* m_Allocation = nullptr; // the spare row in front, then the buffer
    bool m_IsPlaying = false;
    bool m_FrameUploaded = false;
};

// Once a frame (player loop): every video texture forgets its upload mark
// and, when playing, fetches a frame.
void PollVideoTextures();
void PauseAllVideoTextures();
void StopAllVideoTextures();
// The number of live video textures.
int CountVideoTextures();
