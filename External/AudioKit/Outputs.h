// The three outputs of the kit (private): SDL audio, silent, WAV file.
#pragma once

#include "External/AudioKit/AudioKit.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace AudioKit {

// What an output calls to get samples: `mix` fills `frames` interleaved frames
// of `channels` floats (the output's own count; silence until the mixer has
// taken the output over). It takes the mixer lock itself.
class MixSource {
public:
    virtual ~MixSource() = default;
    virtual void mix(float* out, unsigned frames, int channels) = 0;
    // Locks the mixer state (recursive); SDL's device lock is taken outside it.
    virtual void lockState() = 0;
    virtual void unlockState() = 0;
};

class Output {
public:
    virtual ~Output() = default;
    // Opens the device or file and starts mixing (unless manual).
    virtual Result open(MixSource* source, int rate, int channels, unsigned blockFrames) = 0;
    virtual void close() = 0;
    // The close before the process exits: what the exit releases anyway may
    // be left to it. Outputs with data to keep (the WAV file) close as usual.
    virtual void closeForExit() { close(); }
    virtual int kind() const = 0;          // the kOutput* value it stands for
    virtual bool manual() const { return false; }
    // Mixes `frames` now on the calling thread (manual outputs only).
    virtual Result step(unsigned frames) { return kErrUnsupported; }
    // The device lock held around mixing (SDL only); recursive.
    virtual void lockDevice() {}
    virtual void unlockDevice() {}
    int rate() const { return m_Rate; }
    int channels() const { return m_Channels; }

protected:
    int m_Rate = 48000;
    int m_Channels = 2;
};

// Whether SDL's audio could find an output device, judged without starting
// SDL's audio (whose ALSA backend starts a device hot-plug thread that the
// exit then waits for): true when a driver is named (`driverChoice`, the
// SDL_AUDIODRIVER setting: SDL decides), when `devDir` holds an ALSA playback
// device (snd/pcmC*D*p) or an OSS one (dsp), or when a sound server is
// reachable (`pulseServer` set, or the PulseAudio or PipeWire socket in
// `runtimeDir`). Null strings count as unset.
bool SdlAudioReachable(const char* devDir, const char* runtimeDir, const char* pulseServer,
                       const char* driverChoice);
// The same for this process: /dev, XDG_RUNTIME_DIR, PULSE_SERVER and the
// SDL_AUDIODRIVER hint or environment variable.
bool SdlAudioReachable();

class SdlOutput final : public Output {
public:
    explicit SdlOutput(const char* deviceName) : m_DeviceName(deviceName ? deviceName : "") {}
    ~SdlOutput() override { close(); }
    // Closes any device an earlier closeForExit left open first.
    Result open(MixSource* source, int rate, int channels, unsigned blockFrames) override;
    void close() override;
    // Silences the device and leaves it open, with its hold on SDL's audio,
    // instead of closing it: SDL's close waits out the block being played and
    // then two more for the device to drain, time an exit would only wait.
    // The device goes with the process, or is closed when the next one opens.
    void closeForExit() override;
    int kind() const override { return kOutputSdl; }
    void lockDevice() override;
    void unlockDevice() override;

    // What SDL's callback reaches: kept apart from the output, so that a
    // device left open outlives it. source is null once the device is left.
    struct DeviceLink {
        MixSource* source = nullptr;
        int channels = 2;
    };

private:
    static void Callback(void* user, unsigned char* stream, int length);
    void releaseSubsystem();
    std::string m_DeviceName;
    DeviceLink* m_Link = nullptr;
    uint32_t m_Device = 0;
    bool m_SubsystemHeld = false;
};

// Silent and WAV outputs: mixes blocks on a thread at real-time pace, or only
// when stepped by hand.
class SoftwareOutput : public Output {
public:
    SoftwareOutput(bool manual) : m_Manual(manual) {}
    ~SoftwareOutput() override;
    Result open(MixSource* source, int rate, int channels, unsigned blockFrames) override;
    void close() override;
    bool manual() const override { return m_Manual; }
    Result step(unsigned frames) override;

protected:
    virtual Result openSink() { return kOk; }
    virtual void consume(const float* samples, unsigned frames) {}
    virtual void closeSink() {}

private:
    void run();
    bool m_Manual;
    MixSource* m_Source = nullptr;
    unsigned m_Block = 1024;
    std::vector<float> m_Buffer;
    // Stops the mixing thread: close() sets the flag under the lock and
    // wakes the thread from its wait for the next block at once.
    void stopThread();
    std::thread m_Thread;
    std::mutex m_StopLock;
    std::condition_variable m_StopWake;
    bool m_Stop = false;
    bool m_Open = false;
};

class NullOutput final : public SoftwareOutput {
public:
    explicit NullOutput(bool manual) : SoftwareOutput(manual) {}
    ~NullOutput() override { close(); }
    int kind() const override { return manual() ? kOutputNoSoundManual : kOutputNoSound; }
};

class WavFileOutput final : public SoftwareOutput {
public:
    WavFileOutput(bool manual, std::string path, bool floatSamples)
        : SoftwareOutput(manual), m_Path(std::move(path)), m_Float(floatSamples) {}
    ~WavFileOutput() override { close(); }
    int kind() const override { return manual() ? kOutputWavFileManual : kOutputWavFile; }

protected:
    Result openSink() override;
    void consume(const float* samples, unsigned frames) override;
    void closeSink() override;

private:
    std::string m_Path;
    bool m_Float;
    void* m_File = nullptr;
};

} // namespace AudioKit
