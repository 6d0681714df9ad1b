#include "External/AudioKit/Outputs.h"

#include <SDL.h>
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace AudioKit {

// ---- SDL ------------------------------------------------------------------

namespace {

bool Set(const char* s) { return s != nullptr && *s != '\0'; }

bool Exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// An ALSA playback device node: pcmC<card>D<device>p.
bool HasAlsaPlayback(const std::string& sndDir)
{
    DIR* dir = opendir(sndDir.c_str());
    if (dir == nullptr)
        return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        const size_t n = std::strlen(e->d_name);
        if (n > 5 && std::strncmp(e->d_name, "pcmC", 4) == 0 && e->d_name[n - 1] == 'p') {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

bool SdlAudioReachable(const char* devDir, const char* runtimeDir, const char* pulseServer,
                       const char* driverChoice)
{
    if (Set(driverChoice) || Set(pulseServer))
        return true;
    if (Set(devDir) && (HasAlsaPlayback(std::string(devDir) + "/snd") || Exists(std::string(devDir) + "/dsp")))
        return true;
    if (Set(runtimeDir)) {
        const std::string run(runtimeDir);
        if (Exists(run + "/pulse/native") || Exists(run + "/pipewire-0"))
            return true;
    }
    return false;
}

bool SdlAudioReachable()
{
    return SdlAudioReachable("/dev", std::getenv("XDG_RUNTIME_DIR"), std::getenv("PULSE_SERVER"),
                             SDL_GetHint(SDL_HINT_AUDIODRIVER));
}

namespace {

// Devices closeForExit left open, each with its own hold on SDL's audio.
// Never freed, so that they stay reachable until the process ends.
struct LeftDevice {
    SDL_AudioDeviceID device;
    SdlOutput::DeviceLink* link;
};

std::mutex g_LeftMutex;

std::vector<LeftDevice>& LeftDevices()
{
    static std::vector<LeftDevice>* left = new std::vector<LeftDevice>();
    return *left;
}

void CloseLeftDevices()
{
    std::vector<LeftDevice> closing;
    {
        std::lock_guard<std::mutex> lock(g_LeftMutex);
        closing.swap(LeftDevices());
    }
    for (const LeftDevice& left : closing) {
        SDL_CloseAudioDevice(left.device);
        delete left.link;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

} // namespace

Result SdlOutput::open(MixSource* source, int rate, int channels, unsigned blockFrames)
{
    // Only the audio subsystem: the shell owns video and the event queue.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return kErrOutputInit;
    m_SubsystemHeld = true;
    // A device left for an exit that did not come is closed before this one
    // opens (a device may not be shared).
    CloseLeftDevices();
    if (m_Link == nullptr)
        m_Link = new DeviceLink();
    m_Link->source = source;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = static_cast<Uint16>(blockFrames > 0 && blockFrames <= 32768 ? blockFrames : 1024);
    want.callback = &SdlOutput::Callback;
    want.userdata = m_Link;
    SDL_AudioSpec have{};
    const char* name = m_DeviceName.empty() ? nullptr : m_DeviceName.c_str();
    m_Device = SDL_OpenAudioDevice(name, 0, &want, &have,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (m_Device == 0 || have.format != AUDIO_F32SYS || have.channels < 1 || have.channels > 8) {
        close();
        return kErrOutputInit;
    }
    m_Rate = have.freq;
    m_Channels = have.channels;
    m_Link->channels = have.channels;
    SDL_PauseAudioDevice(m_Device, 0);
    return kOk;
}

void SdlOutput::close()
{
    if (m_Device != 0) {
        SDL_CloseAudioDevice(m_Device);   // waits for a running callback
        m_Device = 0;
    }
    delete m_Link;
    m_Link = nullptr;
    releaseSubsystem();
}

void SdlOutput::closeForExit()
{
    if (m_Device == 0) {
        close();
        return;
    }
    // SDL calls back under the device lock: once the link is cut here, no
    // call reaches the mixer again.
    SDL_LockAudioDevice(m_Device);
    m_Link->source = nullptr;
    SDL_UnlockAudioDevice(m_Device);
    SDL_PauseAudioDevice(m_Device, 1);
    {
        std::lock_guard<std::mutex> lock(g_LeftMutex);
        LeftDevices().push_back(LeftDevice{m_Device, m_Link});
    }
    // The left device keeps this output's hold on SDL's audio.
    m_Device = 0;
    m_Link = nullptr;
    m_SubsystemHeld = false;
}

void SdlOutput::releaseSubsystem()
{
    if (m_SubsystemHeld) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_SubsystemHeld = false;
    }
}

void SdlOutput::lockDevice()
{
    if (m_Device != 0)
        SDL_LockAudioDevice(m_Device);
}

void SdlOutput::unlockDevice()
{
    if (m_Device != 0)
        SDL_UnlockAudioDevice(m_Device);
}

void SdlOutput::Callback(void* user, unsigned char* stream, int length)
{
    // SDL holds the device lock around this call: this is the mixer thread.
    const DeviceLink* link = static_cast<const DeviceLink*>(user);
    if (link->source == nullptr) {
        std::memset(stream, 0, static_cast<size_t>(length));   // float silence
        return;
    }
    const unsigned frames = static_cast<unsigned>(length) / (sizeof(float) * static_cast<unsigned>(link->channels));
    link->source->mix(reinterpret_cast<float*>(stream), frames, link->channels);
}

// ---- silent and WAV -------------------------------------------------------

SoftwareOutput::~SoftwareOutput()
{
    // Derived destructors call close(); this only guards a thread left running.
    stopThread();
}

void SoftwareOutput::stopThread()
{
    {
        std::lock_guard<std::mutex> guard(m_StopLock);
        m_Stop = true;
    }
    m_StopWake.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

Result SoftwareOutput::open(MixSource* source, int rate, int channels, unsigned blockFrames)
{
    m_Source = source;
    m_Rate = rate;
    m_Channels = channels;
    m_Block = blockFrames ? blockFrames : 1024;
    m_Buffer.assign(static_cast<size_t>(m_Block) * static_cast<size_t>(channels), 0.0f);
    const Result result = openSink();
    if (result != kOk)
        return result;
    m_Open = true;
    if (!m_Manual) {
        m_Stop = false;   // no thread runs yet: nothing else reads the flag
        m_Thread = std::thread([this] { run(); });
    }
    return kOk;
}

void SoftwareOutput::close()
{
    stopThread();
    if (m_Open) {
        closeSink();
        m_Open = false;
    }
}

Result SoftwareOutput::step(unsigned frames)
{
    if (!m_Manual)
        return kErrUnsupported;
    if (!m_Open)
        return kErrUninitialized;
    while (frames > 0) {
        const unsigned n = frames < m_Block ? frames : m_Block;
        m_Source->mix(m_Buffer.data(), n, m_Channels);
        consume(m_Buffer.data(), n);
        frames -= n;
    }
    return kOk;
}

void SoftwareOutput::run()
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(m_Block) / m_Rate));
    auto next = Clock::now();
    std::unique_lock<std::mutex> lock(m_StopLock);
    while (!m_Stop) {
        lock.unlock();
        m_Source->mix(m_Buffer.data(), m_Block, m_Channels);
        consume(m_Buffer.data(), m_Block);
        next += period;
        const auto now = Clock::now();
        if (next < now - period * 8)
            next = now;   // fell far behind (a stopped debugger): do not race to catch up
        lock.lock();
        // Waits for the next block's time, or less when told to stop.
        m_StopWake.wait_until(lock, next, [this] { return m_Stop; });
    }
}

Result WavFileOutput::openSink()
{
    SF_INFO info{};
    info.samplerate = m_Rate;
    info.channels = m_Channels;
    info.format = SF_FORMAT_WAV | (m_Float ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(m_Path.c_str(), SFM_WRITE, &info);
    if (!file)
        return kErrFileNotFound;
    // Clip instead of wrapping when float samples go past full scale.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    m_File = file;
    return kOk;
}

void WavFileOutput::consume(const float* samples, unsigned frames)
{
    if (m_File)
        sf_writef_float(static_cast<SNDFILE*>(m_File), samples, frames);
}

void WavFileOutput::closeSink()
{
    if (m_File) {
        sf_close(static_cast<SNDFILE*>(m_File));
        m_File = nullptr;
    }
}

} // namespace AudioKit
