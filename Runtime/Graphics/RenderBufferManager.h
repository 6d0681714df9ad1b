// RenderBufferManager: the pool of temporary render textures that cameras,
// image filters and passes borrow for a frame and give back. A returned
// texture waits in the free list with the frame it came back on; it is
// reused by a request of the same size and formats, and destroyed once it
// has waited more than 15 frames (AgeTempBuffers runs once a frame).
//
// One instance from start-up to shutdown (InitializeRenderBufferManager,
// CleanupRenderBufferManager). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <set>

class RenderTexture;

class RenderBufferManager
{
public:
    RenderBufferManager() = default;
    ~RenderBufferManager();

    // colorFormat 7 and 9 take the device's defaults; sRGB mode 0 follows the
    // linear colour space, 1 off, 2 on. A width or height of -1 takes the
    // current camera's pixel size (null without a camera). Null for
    // impossible requests, without a message.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, bool cube,
                                 bool surfaceHint, int sRGBMode);
    void ReleaseTempBuffer(RenderTexture* texture);
    // One frame on: destroys free textures older than 15 frames.
    void AgeTempBuffers();
    // Destroys every pooled and lent texture.
    void DestroyAll();

    int GetFrameCounter() const { return m_FrameCounter; }
    int GetTempBufferCounter() const { return m_TempBufferCounter; }
    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetTakenCount() const { return m_Taken.size(); }

private:
    struct FreeEntry
    {
        int32_t frame;
        int instanceID;
    };
    std::list<FreeEntry> m_Free;
    std::set<int> m_Taken;
    int32_t m_TempBufferCounter = 0;
    int32_t m_FrameCounter = 0;
};

void InitializeRenderBufferManager();
void CleanupRenderBufferManager();
RenderBufferManager& GetRenderBufferManager();
RenderBufferManager* GetRenderBufferManagerPtr();
