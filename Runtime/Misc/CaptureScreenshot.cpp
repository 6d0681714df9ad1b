#include "Runtime/Misc/CaptureScreenshot.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/PNGWriter.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/Player/PlayerHooks.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace
{
const char* const kCaptureFailed = "Failed to capture screen shot";
const char* const kStoreFailed = "Failed to store screen shot";

// What the writer thread works on. The writer frees the pixels when done; the
// main thread deletes the record once it has joined the writer, so nothing is
// lost when the thread could not be started.
struct ScreenshotWriterRecord
{
    std::string path;
    std::string documentsFolder;
    ImageBuffer image;
};

std::string s_PendingPath; // empty: nothing queued
std::string s_PendingFolder;
int s_Supersize = 0;
Thread s_WriterThread;
ScreenshotWriterRecord* s_WriterRecord = nullptr;

// Writes the bytes to path, replacing what was there; empty on success, else
// the system's reason.
std::string WriteWholeFile(const std::string& path, const dynamic_array<uint8_t>& bytes)
{
    const int fd = open(MakeAbsolutePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::strerror(errno);
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
        {
            const int reason = errno;
            close(fd);
            return std::strerror(reason);
        }
        done += size_t(written);
    }
    if (close(fd) != 0)
        return std::strerror(errno);
    return std::string();
}

int32_t WriteScreenshot(void* userData)
{
    ScreenshotWriterRecord& record = *static_cast<ScreenshotWriterRecord*>(userData);
    // RGBA32 read-backs are stored without their alpha.
    record.image.Reshape(record.image.GetWidth(), record.image.GetHeight(), kTexFormatRGB24, kImageBlitCopy);
    // The sandbox of a phone always has its Documents folder; a desktop user
    // may not have one yet.
    if (!record.documentsFolder.empty() && !DirectoryExists(record.documentsFolder))
        CreateDirectoryRecursive(record.documentsFolder);
    dynamic_array<uint8_t> bytes(kMemGLibImage);
    const std::string why = !WritePNGToBuffer(record.image, bytes) ? std::string("the picture could not be encoded")
                                                                    : WriteWholeFile(record.path, bytes);
    if (!why.empty())
        ErrorString((std::string(kStoreFailed) + " " + record.path + ": " + why).c_str());
    record.image.Free();
    return 0;
}

void JoinWriter(bool signalQuit)
{
    s_WriterThread.WaitForExit(signalQuit);
    delete s_WriterRecord;
    s_WriterRecord = nullptr;
}

bool HasParentComponent(const std::string& name)
{
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// A float pixel measure truncated to a whole number; anything not a finite
// number of at least 0 counts as 0.
int64_t TruncatePixels(float value)
{
    if (!(value >= 0.0f))
        return 0;
    if (value >= 4294967296.0f)
        return int64_t(1) << 32;
    return int64_t(value);
}

int TruncateCoordinate(float value)
{
    if (!(value > float(INT_MIN) && value < float(INT_MAX)))
        return 0;
    return int(value);
}

struct SavedCamera
{
    int instanceID;
    Rectf viewport;
};

struct SavedTexture
{
    int instanceID;
    float mipMapBias;
};

// Cameras and textures are named by instance ID and looked up again after
// each render, because scripts running during a render may destroy them.
template <class T> T* Resolve(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && Object::DerivesFromClassID(object, T::kClassID) ? static_cast<T*>(object) : nullptr;
}

// The settings a supersampled capture changes, saved and restored together.
class SupersampleSettings
{
public:
    explicit SupersampleSettings(int supersize)
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            for (const PPtr<Camera>& onScreen : manager->GetOnscreenCameras())
                if (Camera* camera = Resolve<Camera>(onScreen.GetInstanceID()))
                    m_Cameras.push_back({camera->GetInstanceID(), camera->GetNormalizedViewportRect()});

        // Finer sampling needs sharper mip levels to keep the detail.
        const float lowerBias = 1.0f + std::log2(float(supersize));
        std::vector<Object*> textures;
        Object::FindAllDerivedObjectPointers(Texture::kClassID, textures);
        for (Object* object : textures)
        {
            Texture& texture = *static_cast<Texture*>(object);
            const float bias = texture.GetSettings().m_MipBias;
            m_Textures.push_back({texture.GetInstanceID(), bias});
            if (texture.HasMipLevels())
                texture.GetSettingsForWriting().m_MipBias = bias - lowerBias;
            texture.PushSamplerSettings();
        }

        TextureSettings::GetAnisotropyRange(m_AnisotropyMinimum, m_AnisotropyMaximum);
        TextureSettings::SetAnisotropyRange(16, 16);
    }

    ~SupersampleSettings()
    {
        TextureSettings::SetAnisotropyRange(m_AnisotropyMinimum, m_AnisotropyMaximum);
        for (const SavedTexture& saved : m_Textures)
            if (Texture* texture = Resolve<Texture>(saved.instanceID))
            {
                texture->GetSettingsForWriting().m_MipBias = saved.mipMapBias;
                texture->PushSamplerSettings();
            }
        for (const SavedCamera& saved : m_Cameras)
            if (Camera* camera = Resolve<Camera>(saved.instanceID))
            {
                camera->SetViewportFraction(saved.viewport.x, saved.viewport.y, saved.viewport.width,
                                            saved.viewport.height);
                camera->SetAutomaticProjection();
            }
    }

    // Moves every camera's projection by the sub-pixel offset of sample
    // (row, column): (column / n - 0.5) pixels across, (row / n - 0.5) up.
    void JitterCameras(int row, int column, int supersize)
    {
        for (const SavedCamera& saved : m_Cameras)
        {
            Camera* camera = Resolve<Camera>(saved.instanceID);
            if (camera == nullptr)
                continue;
            camera->SetAutomaticProjection();
            const Rectf pixels = camera->GetPixelRect();
            Matrix4x4f projection = camera->GetProjectionMatrix();
            const float dx = (float(column) / float(supersize) - 0.5f) / (pixels.width * 0.5f);
            const float dy = (float(row) / float(supersize) - 0.5f) / (pixels.height * 0.5f);
            if (camera->IsOrthographic())
            {
                projection[12] -= dx;
                projection[13] -= dy;
            }
            else
            {
                projection[8] += dx;
                projection[9] += dy;
            }
            camera->SetProjectionMatrix(projection);
        }
    }

private:
    std::vector<SavedCamera> m_Cameras;
    std::vector<SavedTexture> m_Textures;
    int m_AnisotropyMinimum = 0;
    int m_AnisotropyMaximum = 0;
};

// The rectangle of the bound frame buffer, read by the platform.
bool ReadFramePixels(int x, int y, int width, int height, uint8_t* destination)
{
    return GetPlayerHooks().ReadFramePixels(x, y, width, height, destination);
}

bool CaptureSingle(int x, int y, int64_t width, int64_t height, ImageBuffer& image)
{
    if (width > INT_MAX || height > INT_MAX ||
        !image.Allocate(int(width), int(height), kTexFormatRGBA32))
        return false;
    if (!ReadFramePixels(x, y, int(width), int(height), image.GetImageData()))
    {
        image.Free();
        return false;
    }
    return true;
}

bool CaptureSupersampled(int x, int y, int64_t width, int64_t height, int n, ImageBuffer& result)
{
    // Sizes in 64 bits: n * n * width * height * 4 overflows 32 bits on
    // ordinary windows.
    if (width * n > INT_MAX || height * n > INT_MAX)
        return false;
    if (!result.Allocate(int(width * n), int(height * n), kTexFormatRGBA32))
        return false;
    ImageBuffer frame;
    if (!frame.Allocate(int(width), int(height), kTexFormatRGBA32))
    {
        result.Free();
        return false;
    }

    const int w = int(width);
    const int h = int(height);
    SupersampleSettings settings(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            settings.JitterCameras(i, j, n);
            // The on-screen cameras into the current frame buffer, then the
            // immediate-mode GUI over them.
            RenderFrameCameras();
            if (GUIManager* gui = GetGUIManagerPtr())
                gui->Repaint();
            if (!ReadFramePixels(x, y, w, h, frame.GetImageData()))
            {
                result.Free();
                return false;
            }
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px)
                    std::memcpy(result.GetRowPtr(py * n + i) + size_t(px * n + j) * 4, frame.GetRowPtr(py) + size_t(px) * 4, 4);
        }
    return true;
}

void QueueInFolder(const std::string& folder, const std::string& name, int supersize)
{
    // The file must land inside the folder.
    if (folder.empty() || HasParentComponent(name))
    {
        ErrorString(kCaptureFailed);
        return;
    }
    s_PendingPath = JoinPath(folder, name);
    s_PendingFolder = folder;
    s_Supersize = supersize < 0                         ? 0
                  : supersize > kMaxScreenshotSupersize ? kMaxScreenshotSupersize
                                                        : supersize;
}
} // namespace

void QueueScreenshot(const std::string& name, int supersize)
{
    QueueInFolder(GetDocumentsPath(), name, supersize);
}

void QueueScreenshotInFolder(const std::string& folder, const std::string& name, int supersize)
{
    QueueInFolder(folder, name, supersize);
}

bool IsScreenshotQueued()
{
    return !s_PendingPath.empty();
}

void UpdateCaptureScreenshot()
{
    if (s_PendingPath.empty())
        return;
    // Taken first: a request made while the frame is re-rendered waits for
    // the next presentation.
    const std::string path = s_PendingPath;
    const std::string folder = s_PendingFolder;
    const int n = s_Supersize;
    s_PendingPath.clear();
    s_PendingFolder.clear();

    ScreenshotWriterRecord* record = new ScreenshotWriterRecord;
    if (record == nullptr)
    {
        ErrorString(kCaptureFailed);
        return;
    }
    // The render manager's window rectangle; the platform's while there is
    // no render manager.
    RenderManager* manager = GetRenderManagerPtr();
    const Rectf window = manager != nullptr ? manager->GetWindowRect() : GetPlayerHooks().GetRenderWindowRect();
    const int x = TruncateCoordinate(window.x);
    const int y = TruncateCoordinate(window.y);
    const int64_t width = TruncatePixels(window.width);
    const int64_t height = TruncatePixels(window.height);
    const bool captured = n < 2 ? CaptureSingle(x, y, width, height, record->image)
                                : CaptureSupersampled(x, y, width, height, n, record->image);
    if (!captured)
    {
        delete record;
        ErrorString(kCaptureFailed);
        return;
    }

    JoinWriter(false);
    record->path = path;
    record->documentsFolder = folder;
    s_WriterRecord = record;
    s_WriterThread.Run(WriteScreenshot, record, 0, -1);
}

void WaitForScreenshotWriter()
{
    JoinWriter(true);
}
