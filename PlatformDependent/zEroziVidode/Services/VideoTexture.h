// The camera texture: WebCamTexture, a video texture (BaseVideoTexture)
// over a capture controller, MyAVController, whose stand-in capture session
// delivers generated BGRA frames of its preset's size on a serial worker
// thread named "cameraQueue". The class has its registration function but is
// not in the program's class list, as no scene or script creates camera
// textures.
//
// Hand-over between the camera thread and the main thread: the controller's
// lock guards the destination buffer, its size, the last frame size and the
// updated flag. A frame is copied only into a buffer of its own size; the
// main thread uploads at most once a frame; stopping joins the camera
// thread before any memory is released.
#pragma once

#include "Runtime/Graphics/BaseVideoTexture.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Row-by-row copy of a 32-bit image between two pitches (the engine's image
// blit for same-format images).
void BlitImageBGRA(const uint8_t* source, int sourceRowBytes, uint8_t* destination, int destinationRowBytes,
                   int width, int height);

// The stand-in camera hardware.
struct CameraStandInDevice
{
    std::string name;
    bool frontFacing = false;
};
// Cameras the stand-in platform lists (default: one back camera "Camera"),
// whether the capture framework exists, and which session presets it
// accepts (default: all four).
void SetStandInCameras(const std::vector<CameraStandInDevice>& cameras);
void SetCaptureFrameworkAvailable(bool available);
void SetStandInSupportedPresets(const std::vector<std::string>& presets);
void ResetCameraStandIn();

struct CameraDevice
{
    std::string name;
    int flags = 0; // bit 0: faces the user
};
enum { kCameraFrontFacing = 1 };

struct CapturePreset
{
    int width, height;
    const char* preset;
};
// Width, height and session preset, from low to 1280 x 720.
const CapturePreset* GetCapturePresets(int& r_count);

std::vector<CameraDevice> EnumerateCameraDevices();
// -1 (with the error logged) when no camera matches.
int FindCameraDeviceIndex(const std::string& deviceName);

class MyAVController;

class StandInCaptureSession
{
public:
    explicit StandInCaptureSession(MyAVController* delegate) : m_Delegate(delegate) {}
    ~StandInCaptureSession() { stopRunning(); }
    bool canSetSessionPreset(const std::string& preset) const;
    void setSessionPreset(const std::string& preset) { m_Preset = preset; }
    const std::string& sessionPreset() const { return m_Preset; }
    void setFrameRate(int fps) { m_FramesPerSecond = fps; }
    void startRunning();
    // Joins the camera thread: no frame arrives after it returns.
    void stopRunning();
    bool isRunning() const { return m_Thread.joinable(); }

private:
    void Run();

    MyAVController* m_Delegate;
    std::string m_Preset;
    int m_FramesPerSecond = 30;
    std::thread m_Thread;
    std::mutex m_StopLock;
    std::condition_variable m_StopSignal;
    bool m_StopRequested = false;
};

class WebCamTexture;

class MyAVController
{
public:
    ~MyAVController() { stop(); }
    bool initCapture(int deviceIndex, int width, int height, int fps);
    void start();
    void pause();
    void stop();
    StandInCaptureSession* captureSession() { return m_CaptureSession.get(); }

    // On "cameraQueue": one frame in format 37.
    void captureOutput(const uint8_t* pixels, int width, int height, int rowBytes);

    int GetFramesArrived() const { return m_FramesArrived.load(); }
    int GetFramesCopied() const { return m_FramesCopied.load(); }
    // The row pitch the frames are copied at (the texture's buffer row).
    int GetBufferRowBytes()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_BufferRowBytes;
    }

private:
    friend class WebCamTexture;
    std::unique_ptr<StandInCaptureSession> m_CaptureSession;
    std::mutex m_Lock;
    uint8_t* m_ImageBuffer = nullptr;
    int m_BufferWidth = 0, m_BufferHeight = 0, m_BufferRowBytes = 0;
    bool m_IsUpdated = false;
    int m_Width = 0, m_Height = 0;
    std::atomic<int> m_FramesArrived{0};
    std::atomic<int> m_FramesCopied{0};
};

class WebCamTexture : public BaseVideoTexture
{
public:
    enum { kClassID = 158 };
    WebCamTexture(MemoryLabel label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Stops the capture (joining the camera thread) before the buffer goes.
    ~WebCamTexture() override;

    // Takes the controller's latest frame under its lock: sets the buffer up
    // when the capture size is new or changed, then uploads it.
    void FetchFrame() override;
    // Play: makes the capture the first time, then starts the session.
    void StartPlayback() override;
    // Pause: stops the session, keeping it and the buffer.
    void PausePlayback() override;
    // Stop: releases the capture, then the buffer.
    void StopPlayback() override;
    int FrameFormat() const override { return 37; }

    void SetDevice(const std::string& name) { m_DeviceName = name; }
    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    bool IsCaptureCreated() const { return m_CaptureCreated; }
    MyAVController* GetController() { return m_Controller.get(); }

private:
    void ReleaseController();

    std::string m_DeviceName;
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0;
    bool m_CaptureCreated = false;
    std::unique_ptr<MyAVController> m_Controller;
};
