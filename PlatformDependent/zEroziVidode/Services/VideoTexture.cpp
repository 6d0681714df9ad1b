/*
 * Feeds a texture with generated camera frames. StartPlayback finds a device, picks a preset and
 * starts a session thread; that thread draws frames and hands them to captureOutput, which copies
 * them into the texture's buffer, and FetchFrame later sends the buffer on, setting it up anew
 * when the frame size changes. The controller's m_Lock guards the buffer pointer, sizes and update
 * flag shared by the two threads, while the session's m_StopLock guards its stop flag. The thread
 * must be joined before the buffer is freed.
 */
#include "PlatformDependent/zEroziVidode/Services/VideoTexture.h"

#include "Runtime/Utilities/Log.h"

#include <pthread.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace
{
const CapturePreset kPresets[] = {
    {192, 144, "AVCaptureSessionPresetLow"},
    {480, 360, "AVCaptureSessionPresetMedium"},
    {640, 480, "AVCaptureSessionPreset640x480"},
    {1280, 720, "AVCaptureSessionPreset1280x720"},
};

std::vector<CameraStandInDevice> DefaultCameras()
{
    return {{"Camera", false}};
}

std::vector<std::string> AllPresets()
{
    std::vector<std::string> presets;
    for (const CapturePreset& row : kPresets)
        presets.push_back(row.preset);
    return presets;
}

std::vector<CameraStandInDevice> s_Cameras = DefaultCameras();
bool s_FrameworkAvailable = true;
std::vector<std::string> s_SupportedPresets = AllPresets();

} // namespace

// Copies width * 4 bytes for each row, so the two strides may differ: at width 480, 1920 bytes are
// copied even when a destination row takes 2048, and the padding stays untouched. Both strides
// must be at least width * 4.
void BlitImageBGRA(const uint8_t* source, int sourceRowBytes, uint8_t* destination, int destinationRowBytes,
                   int width, int height)
{
    for (int y = 0; y < height; ++y)
        std::memcpy(destination + size_t(y) * size_t(destinationRowBytes), source + size_t(y) * size_t(sourceRowBytes),
                    size_t(width) * 4);
}

void SetStandInCameras(const std::vector<CameraStandInDevice>& cameras)
{
    s_Cameras = cameras;
}

void SetCaptureFrameworkAvailable(bool available)
{
    s_FrameworkAvailable = available;
}

void SetStandInSupportedPresets(const std::vector<std::string>& presets)
{
    s_SupportedPresets = presets;
}

void ResetCameraStandIn()
{
    s_Cameras = DefaultCameras();
    s_FrameworkAvailable = true;
    s_SupportedPresets = AllPresets();
}

const CapturePreset* GetCapturePresets(int& r_count)
{
    r_count = int(sizeof kPresets / sizeof kPresets[0]);
    return kPresets;
}

std::vector<CameraDevice> EnumerateCameraDevices()
{
    std::vector<CameraDevice> devices;
    if (!s_FrameworkAvailable)
    {
        ErrorString("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
        return devices;
    }
    for (const CameraStandInDevice& camera : s_Cameras)
    {
        CameraDevice device;
        device.name = camera.name;
        device.flags = camera.frontFacing ? kCameraFrontFacing : 0;
        // Each clash appends the next number to the name as it stands.
        for (int suffix = 1;; ++suffix)
        {
            bool clash = false;
            for (const CameraDevice& listed : devices)
                clash = clash || listed.name == device.name;
            if (!clash)
                break;
            // Three cameras called Cam are listed as Cam, Cam 1 and Cam 1 2, since the third
            // clashes first with Cam and then with Cam 1.
            device.name += " " + std::to_string(suffix);
        }
        devices.push_back(device);
    }
    return devices;
}

// Matches the name as listed, including a suffix added for a clash, and returns a position that
// also indexes s_Cameras, as the list keeps its order. An empty name picks the first device; -1
// means none was found.
int FindCameraDeviceIndex(const std::string& deviceName)
{
    const std::vector<CameraDevice> devices = EnumerateCameraDevices();
    if (deviceName.empty())
    {
        if (devices.empty())
        {
            ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use "
                        "by other applications.");
            return -1;
        }
        return 0;
    }
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == deviceName)
            return int(i);
    LogMessageString("Cannot find webcam device " + deviceName + ".", 0, __FILE__, __LINE__, kLogModeError, 0, 0);
    return -1;
}

bool StandInCaptureSession::canSetSessionPreset(const std::string& preset) const
{
    for (const std::string& supported : s_SupportedPresets)
        if (supported == preset)
            return true;
    return false;
}

void StandInCaptureSession::startRunning()
{
    if (m_Thread.joinable())
        return;
    {
        // Cleared before the thread starts; a flag left over from the last stopRunning would end
        // the new thread before its first frame.
        std::lock_guard<std::mutex> lock(m_StopLock);
        m_StopRequested = false;
    }
    m_Thread = std::thread([this]() { Run(); });
}

// Blocks until the camera thread has ended, so a caller must not hold the controller's m_Lock:
// captureOutput takes it on that thread, and the join would never return.
void StandInCaptureSession::stopRunning()
{
    if (!m_Thread.joinable())
        return;
    {
        // Setting the flag under the lock keeps the signal from falling between the thread's check
        // of the flag and its wait.
        std::lock_guard<std::mutex> lock(m_StopLock);
        m_StopRequested = true;
    }
    m_StopSignal.notify_all();
    m_Thread.join();
}

void StandInCaptureSession::Run()
{
    pthread_setname_np(pthread_self(), "cameraQueue");
    // Without a preset the session runs at its low size.
    int width = kPresets[0].width;
    int height = kPresets[0].height;
    for (const CapturePreset& row : kPresets)
        if (m_Preset == row.preset)
        {
            width = row.width;
            height = row.height;
        }
    const int rowBytes = width * 4;
    std::vector<uint8_t> frame(size_t(rowBytes) * size_t(height));
    // A rate of zero or less counts as 30, giving 33333 microseconds. The wait follows the drawing
    // and copying, so the real rate lies a little below the requested one.
    const auto interval = std::chrono::microseconds(1000000 / (m_FramesPerSecond > 0 ? m_FramesPerSecond : 30));
    uint8_t shade = 0;
    std::unique_lock<std::mutex> lock(m_StopLock);
    while (!m_StopRequested)
    {
        lock.unlock();
        // A generated picture: every pixel carries the frame's shade.
        ++shade;
        for (size_t i = 0; i < frame.size(); i += 4)
        {
            frame[i] = shade;
            frame[i + 1] = uint8_t(i / 4 % 251);
            frame[i + 2] = 0x80;
            frame[i + 3] = 0xFF;
        }
        m_Delegate->captureOutput(frame.data(), width, height, rowBytes);
        lock.lock();
        // Ends early on a stop request, so pausing does not wait out the interval; the predicate
        // filters out spurious wake-ups.
        m_StopSignal.wait_for(lock, interval, [this]() { return m_StopRequested; });
    }
}

bool MyAVController::initCapture(int deviceIndex, int width, int, int fps)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_ImageBuffer = nullptr;
        m_Width = m_Height = 0;
    }
    if (deviceIndex < 0 || deviceIndex >= int(s_Cameras.size()))
        return false;
    m_CaptureSession = std::make_unique<StandInCaptureSession>(this);
    m_CaptureSession->setFrameRate(fps);
    // The closest width the session accepts; the requested height plays no
    // part.
    const CapturePreset* best = nullptr;
    for (const CapturePreset& row : kPresets)
    {
        // A row must be strictly closer to win, so a tie keeps the earlier one. With all presets
        // supported, width 560 lies 80 from both 480 and 640 and gets 480; width 1000 gets 1280,
        // at 280 against 360 for 640. Rows the session rejects never become best.
        if (best == nullptr || std::abs(row.width - width) < std::abs(best->width - width))
            if (m_CaptureSession->canSetSessionPreset(row.preset))
                best = &row;
    }
    if (best != nullptr)
        m_CaptureSession->setSessionPreset(best->preset);
    return true;
}

void MyAVController::start()
{
    if (m_CaptureSession)
        m_CaptureSession->startRunning();
}

void MyAVController::pause()
{
    if (m_CaptureSession)
        m_CaptureSession->stopRunning();
}

void MyAVController::stop()
{
    if (!m_CaptureSession)
        return;
    m_CaptureSession->stopRunning();
    m_CaptureSession.reset();
    std::lock_guard<std::mutex> lock(m_Lock);
    m_ImageBuffer = nullptr;
}

void MyAVController::captureOutput(const uint8_t* pixels, int width, int height, int rowBytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Width = width;
    m_Height = height;
    // A frame of another size than the buffer's (the first frames, or after
    // a preset change) only announces its size.
    if (m_ImageBuffer != nullptr && width == m_BufferWidth && height == m_BufferHeight)
    {
        BlitImageBGRA(pixels, rowBytes, m_ImageBuffer, m_BufferRowBytes, width, height);
        ++m_FramesCopied;
    }
    m_IsUpdated = true;
    ++m_FramesArrived;
}

void WebCamTexture::RegisterClass()
{
    EnsureBaseRegistered(Texture::kClassID);
    Object::RegisterClass(kClassID, Texture::kClassID, "WebCamTexture", sizeof(WebCamTexture),
                          ProduceObject<WebCamTexture>, false);
}

// Joins the camera thread before the base-class parts are destroyed.
WebCamTexture::~WebCamTexture()
{
    ReleaseController();
}

void WebCamTexture::ReleaseController()
{
    if (m_Controller)
        m_Controller->stop();
    m_Controller.reset();
}

void WebCamTexture::FetchFrame()
{
    if (!m_Controller)
        return;
    MyAVController& controller = *m_Controller;
    std::lock_guard<std::mutex> lock(controller.m_Lock);
    if (!controller.m_IsUpdated)
        return;
    const bool sized = controller.m_Width != 0 && controller.m_Height != 0;
    // This branch alone hands the controller a buffer. The first frame finds none and leaves just
    // its size, a buffer is then set up here to match, and copying begins with the next frame.
    if (sized && (GetFrameBuffer() == nullptr || controller.m_Width != GetVideoWidth() ||
                  controller.m_Height != GetVideoHeight()))
    {
        // The camera thread copies only under the lock we hold, so the old
        // buffer can go here.
        SetUpFrameBuffer(controller.m_Width, controller.m_Height);
        controller.m_ImageBuffer = reinterpret_cast<uint8_t*>(GetFrameBuffer());
        controller.m_BufferWidth = controller.m_Width;
        controller.m_BufferHeight = controller.m_Height;
        controller.m_BufferRowBytes = BufferRowLength() * 4;
    }
    // Sent while the lock is held, so the camera thread cannot overwrite the buffer partway
    // through.
    SendFrame();
    controller.m_IsUpdated = false;
}

void WebCamTexture::StartPlayback()
{
    if (!m_CaptureCreated)
    {
        const int index = FindCameraDeviceIndex(m_DeviceName);
        // Without a device m_CaptureCreated stays false, so the next StartPlayback searches again.
        // After a pause it is still true, and the existing controller is just restarted.
        if (index != -1)
        {
            m_Controller = std::make_unique<MyAVController>();
            m_Controller->initCapture(index, m_RequestedWidth, m_RequestedHeight, int(m_RequestedFPS));
            m_CaptureCreated = true;
        }
    }
    if (m_Controller)
        m_Controller->start();
    BaseVideoTexture::StartPlayback();
}

void WebCamTexture::PausePlayback()
{
    if (m_Controller)
        m_Controller->pause();
    BaseVideoTexture::PausePlayback();
}

void WebCamTexture::StopPlayback()
{
    if (m_CaptureCreated)
    {
        // The camera thread is joined inside stop, before the buffer it
        // writes into is released.
        ReleaseController();
        m_CaptureCreated = false;
        FreeFrameBuffer();
    }
    BaseVideoTexture::StopPlayback();
}
