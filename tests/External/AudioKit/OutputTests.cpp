// The outputs (SDL through its dummy driver, silent, WAV file), driver
// queries, device-list events, the DSP clock words and the error texts.
#include "tests/support/audio/AudioKitTestSupport.h"

#include "External/AudioKit/Outputs.h"

#include <SDL.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace AudioKit;
using namespace AudioKitTest;

namespace {

// An unset or empty TMPDIR falls back to /tmp. The process id in the name keeps test processes
// that run side by side apart; within one process the same name gives the same path, so tests
// unlink what they wrote.
std::string TempPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/audiokit_" + std::to_string(getpid()) + "_" + name;
}

// Sets an environment variable for one scope.
struct ScopedEnv {
    // The name is kept as a pointer, so it must outlive the scope; the tests pass literals. A null
    // value means the variable is removed for the scope rather than set to an empty string.
    ScopedEnv(const char* name, const char* value) : name(name)
    {
        const char* old = std::getenv(name);
        had = old != nullptr;
        // The old value is copied because the pointer from getenv may no longer hold it once
        // setenv or unsetenv has run.
        if (had)
            previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that was unset before is unset again, not left empty; the had flag keeps those
    // two cases apart.
    ~ScopedEnv()
    {
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    bool had = false;
    std::string previous;
};

TEST(AudioKitOutput, WavFileOutputWritesWhatWasMixed)
{
    // The cases cross integer and float files with three rates, so a file that ignored the
    // requested rate or sample format would fail at least one of them.
    struct Case { int rate; bool floatSamples; int format; };
    const Case cases[] = {{48000, false, SF_FORMAT_PCM_16}, {44100, true, SF_FORMAT_FLOAT}, {22050, false, SF_FORMAT_PCM_16}};
    for (const Case& c : cases) {
        const std::string path = TempPath("out.wav");
        System* system = nullptr;
        ASSERT_EQ(System_Create(&system), kOk);
        // Output, WAV path and format are all chosen before init, which then opens the output with
        // them.
        ASSERT_EQ(system->setOutput(kOutputWavFileManual), kOk);
        ASSERT_EQ(system->setWavOutput(path.c_str(), c.floatSamples), kOk);
        ASSERT_EQ(system->setSoftwareFormat(c.rate, 2), kOk);
        ASSERT_EQ(system->init(100, 0, nullptr), kOk);
        PcmSound dc = Constant(0.5f, 100000, kModeLoopNormal);
        Channel ch;
        system->playSound(kChannelFree, &dc, false, &ch);
        // Panned fully left, the 0.5 constant must come out as 0.5 on the left and 0 on the right,
        // which also shows that the channels are not swapped.
        ch.setPan(-1.0f);
        // The step counts output frames, not time: each file holds 48000 frames, which is one
        // second at 48000 Hz but about 2.18 seconds at 22050 Hz.
        ASSERT_EQ(system->stepOutput(48000), kOk);
        // The file is only read after the close, since closing the output is what completes it.
        ASSERT_EQ(system->close(), kOk);
        system->release();

        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.samplerate, c.rate);
        EXPECT_EQ(info.frames, 48000);
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, c.format);
        float frame[2] = {};
        // Frame 1000 lies well inside the constant. The tolerance of 1e-3 leaves room for 16-bit
        // rounding, whose step is about 3e-5.
        sf_seek(file, 1000, SEEK_SET);
        ASSERT_EQ(sf_readf_float(file, frame, 1), 1);
        EXPECT_NEAR(frame[0], 0.5f, 1e-3f);
        EXPECT_NEAR(frame[1], 0.0f, 1e-3f);
        sf_close(file);
        unlink(path.c_str());
    }
}

TEST(AudioKitOutput, WavOutputIntoAMissingFolderFailsInit)
{
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOk);
    system->setOutput(kOutputWavFileManual);
    system->setWavOutput("/nonexistent-folder/x.wav", false);
    // The bad path shows up as the result of init. The system then still counts as uninitialized,
    // so playSound refuses, yet it must be released like one that started.
    EXPECT_EQ(system->init(10, 0, nullptr), kErrFileNotFound);
    Channel ch;
    PcmSound dc = Constant(1.0f, 10);
    EXPECT_EQ(system->playSound(kChannelFree, &dc, false, &ch), kErrUninitialized);
    system->release();
}

TEST(AudioKitOutput, TheEnvironmentSelectsTheWavOutputForTheRun)
{
    const std::string path = TempPath("env.wav");
    // The program hands its DUZAD_AUDIO_WAV down as the override, for the
    // whole run.
    struct ScopedOverride
    {
        // The path string is declared before this object and so outlives it. The destructor clears
        // the override, which would otherwise reach the systems that later tests make.
        explicit ScopedOverride(const char* path) { SetWavOutputOverride(path); }
        ~ScopedOverride() { SetWavOutputOverride(nullptr); }
    } override(path.c_str());
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOk);
    // The system asks for a silent, stepped output here; the override must win over that choice at
    // init.
    system->setOutput(kOutputNoSoundManual);
    ASSERT_EQ(system->init(10, 0, nullptr), kOk);
    int output = -1;
    system->getOutput(&output);
    // An override given without a clock yields the paced WAV output, which runs by itself and
    // therefore refuses stepOutput.
    EXPECT_EQ(output, kOutputWavFile);
    EXPECT_EQ(system->stepOutput(10), kErrUnsupported) << "paced, not stepped";
    system->close();
    system->release();
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    // No software format was set, so these are the defaults: stereo at 48000 Hz. The number of
    // frames is not checked, as it depends on how long the paced output ran.
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 48000);
    sf_close(file);
    unlink(path.c_str());
}

// The override on a clock: each update mixes until the file holds the
// clock's time, so what an update's frame started begins at that frame's
// time in the file, and readings that do not move the clock on mix nothing.
double g_TestClockSeconds = 0.0;
// The override takes a plain function, which can capture nothing, so the time goes through a
// global that the test sets before each update.
double TestClock() { return g_TestClockSeconds; }

TEST(AudioKitOutput, TheOverrideOnAClockMixesExactlyTheClocksTime)
{
    const std::string path = TempPath("clock.wav");
    struct ScopedOverride
    {
        explicit ScopedOverride(const char* path) { SetWavOutputOverride(path, &TestClock); }
        ~ScopedOverride() { SetWavOutputOverride(nullptr); }
    } override(path.c_str());
    // The clock is put back to zero before init, so the file's time starts at zero whatever ran
    // before.
    g_TestClockSeconds = 0.0;
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOk);
    system->setOutput(kOutputNoSoundManual);
    ASSERT_EQ(system->setSoftwareFormat(44100, 2), kOk);
    ASSERT_EQ(system->init(10, 0, nullptr), kOk);
    int output = -1;
    system->getOutput(&output);
    // With a clock the override selects the manual WAV output, unlike the paced one chosen without
    // a clock, because update does the mixing.
    EXPECT_EQ(output, kOutputWavFileManual);

    // Frame k's update runs with the clock at the end of frame k (k + 1
    // frames of 1/60 s); the constant starts in the fourth frame's update
    // and the clock then stands still, goes back, and reads no number.
    PcmSound dc = Constant(0.5f, 100000, kModeLoopNormal);
    Channel ch;
    const double frame = 1.0 / 60.0;
    // One frame of 1/60 s is 735 samples at 44100 Hz, so these three updates leave 2205 silent
    // samples in the file.
    for (int k = 0; k < 3; ++k) {
        g_TestClockSeconds = (k + 1) * frame;
        ASSERT_EQ(system->update(), kOk);
    }
    // The sound starts while the file holds three frames and before the clock reaches the fourth,
    // so its first sample must be sample 2205.
    ASSERT_EQ(system->playSound(kChannelFree, &dc, false, &ch), kOk);
    ch.setPan(-1.0f);
    // The first reading mixes the fourth frame. The repeated, earlier, negative and NaN readings
    // must add nothing and must not fail, and the last adds one and a half frames, for 5.5 in all.
    const double readings[] = {4 * frame, 4 * frame, 2 * frame, -1.0, std::nan(""), 5.5 * frame};
    for (double reading : readings) {
        g_TestClockSeconds = reading;
        ASSERT_EQ(system->update(), kOk);
    }
    system->close();
    system->release();

    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.samplerate, 44100);
    // 5.5 frames come to 4042.5 samples, so the expected length is rounded. Had a stalled or
    // backward reading mixed anything, the file would be longer.
    EXPECT_EQ(info.frames, std::lround(5.5 * frame * 44100));
    std::vector<float> samples(size_t(info.frames) * 2);
    ASSERT_EQ(sf_readf_float(file, samples.data(), info.frames), info.frames);
    sf_close(file);
    unlink(path.c_str());
    // The onset is sample 2205. The data is interleaved stereo, so index times two picks the left
    // channel, where the pan put the whole signal.
    const size_t onset = size_t(std::lround(3 * frame * 44100));
    EXPECT_NEAR(samples[(onset - 1) * 2], 0.0f, 1e-4f) << "silent before the frame that started it";
    EXPECT_NEAR(samples[onset * 2], 0.5f, 1e-3f) << "sounding from that frame's time on";
    EXPECT_NEAR(samples[(size_t(info.frames) - 1) * 2], 0.5f, 1e-3f);
}

TEST(AudioKitOutput, SdlDummyDriverOpensAndAMissingDriverFallsBackToSilence)
{
    struct Case { const char* driver; int expectedOutput; };
    const Case cases[] = {{"dummy", kOutputSdl}, {"no-such-driver", kOutputNoSound}};
    for (const Case& c : cases) {
        // The variable is set before the system is created and restored at the end of each pass,
        // so one case's driver does not leak into the next.
        ScopedEnv env("SDL_AUDIODRIVER", c.driver);
        System* system = nullptr;
        ASSERT_EQ(System_Create(&system), kOk);
        int drivers = -1;
        ASSERT_EQ(system->getNumDrivers(&drivers), kOk);
        if (c.expectedOutput == kOutputSdl)
            EXPECT_GE(drivers, 1);
        else
            EXPECT_EQ(drivers, 0);
        int mode = -1;
        // Driver 0 can be queried even where the driver count is 0, and it must still report a
        // usable speaker mode.
        ASSERT_EQ(system->getDriverCaps(0, nullptr, nullptr, &mode), kOk);
        EXPECT_GE(mode, kSpeakerMono);
        // No output was chosen, so a driver that cannot be opened is not an error: init succeeds
        // and the system runs silently.
        ASSERT_EQ(system->init(100, 0, nullptr), kOk) << c.driver;
        int output = -1;
        system->getOutput(&output);
        EXPECT_EQ(output, c.expectedOutput) << c.driver;
        int rate = 0, channels = 0, maxInput = 0;
        system->getSoftwareFormat(&rate, nullptr, &channels, &maxInput, nullptr, nullptr);
        EXPECT_GT(rate, 0);
        EXPECT_GE(channels, 1);
        EXPECT_EQ(maxInput, 8);
        // The mixer runs on the output's thread; no test waits for it.
        PcmSound tone = Sine(440.0f, 48000.0f, 48000);
        Channel ch;
        EXPECT_EQ(system->playSound(kChannelFree, &tone, false, &ch), kOk);
        // The clock is read and the delay derived from it between lockDSP and unlockDSP, because
        // the mixer on its own thread could otherwise advance the clock between the two calls.
        EXPECT_EQ(system->lockDSP(), kOk);
        unsigned hi, lo;
        EXPECT_EQ(system->getDSPClock(&hi, &lo), kOk);
        // The start is set 100 clock units after the time just read, so it lies in the future for
        // the mixer.
        EXPECT_EQ(ch.setDelay(kDelayDspClockStart, hi, lo + 100), kOk);
        EXPECT_EQ(system->unlockDSP(), kOk);
        EXPECT_EQ(system->close(), kOk);
        EXPECT_EQ(system->release(), kOk);
    }
    // The kit leaves the audio subsystem as it found it.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// The close before the process exit leaves SDL's device open and silent for
// the exit to release; the next open closes it first, after which SDL's audio
// is as the kit found it. A WAV output closes, and so writes its file, as at
// any close.
TEST(AudioKitOutput, AnExitCloseLeavesOnlyTheSdlDeviceToTheExit)
{
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // The sound is declared ahead of the systems and so outlives every voice that plays it, across
    // all three of them.
    PcmSound tone = Sine(440.0f, 48000.0f, 48000);
    System* leaving = nullptr;
    ASSERT_EQ(System_Create(&leaving), kOk);
    ASSERT_EQ(leaving->init(10, 0, nullptr), kOk);
    Channel ch;
    ASSERT_EQ(leaving->playSound(kChannelFree, &tone, false, &ch), kOk);
    // The exiting mark has to be set before close, since it changes what that close does with the
    // SDL device.
    ASSERT_EQ(leaving->setExiting(true), kOk);
    EXPECT_EQ(leaving->close(), kOk);
    EXPECT_EQ(leaving->release(), kOk);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device keeps its hold on SDL's audio";

    System* next = nullptr;
    ASSERT_EQ(System_Create(&next), kOk);
    // This init finds the device the first system left open. It must close that one and still open
    // its own, rather than fall back to silence.
    ASSERT_EQ(next->init(10, 0, nullptr), kOk);
    int output = -1;
    next->getOutput(&output);
    EXPECT_EQ(output, kOutputSdl) << "the left device does not keep the next from opening";
    ASSERT_EQ(next->playSound(kChannelFree, &tone, false, &ch), kOk);
    EXPECT_EQ(next->close(), kOk);
    EXPECT_EQ(next->release(), kOk);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the left device was closed when the next one opened";

    const std::string path = TempPath("exit.wav");
    System* file = nullptr;
    ASSERT_EQ(System_Create(&file), kOk);
    // The same exiting close on a WAV output must behave like a normal one: all 4800 stepped
    // frames have to be in the file afterwards.
    ASSERT_EQ(file->setOutput(kOutputWavFileManual), kOk);
    ASSERT_EQ(file->setWavOutput(path.c_str(), false), kOk);
    ASSERT_EQ(file->init(10, 0, nullptr), kOk);
    ASSERT_EQ(file->playSound(kChannelFree, &tone, false, &ch), kOk);
    ASSERT_EQ(file->stepOutput(4800), kOk);
    ASSERT_EQ(file->setExiting(true), kOk);
    EXPECT_EQ(file->close(), kOk);
    file->release();
    SF_INFO info{};
    SNDFILE* written = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(written, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.frames, 4800);
    sf_close(written);
    unlink(path.c_str());
}

TEST(AudioKitOutput, SdlOnlyOutputFailsWithoutADevice)
{
    ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOk);
    ASSERT_EQ(system->setOutput(kOutputSdl), kOk);
    // Asking for SDL by name turns the fallback off: the driver that leads to silence under
    // automatic choice is an error here.
    EXPECT_EQ(system->init(10, 0, nullptr), kErrOutputInit);
    system->release();
}

TEST(AudioKitOutput, SdlAudioIsStartedOnlyWhereADeviceCanBeFound)
{
    // A private folder stands in for /dev and /run, so the results do not depend on the devices of
    // the machine that runs the test.
    const std::string root = TempPath("reach");
    const std::string dev = root + "/dev", run = root + "/run";
    // mkdir makes one level at a time, so parents come before their children in this list.
    for (const std::string& d : {root, dev, dev + "/snd", run, run + "/pulse"})
        ASSERT_EQ(mkdir(d.c_str(), 0700), 0) << d;
    // The assertion returns from the lambda only, so a file that cannot be created is reported but
    // does not stop the test.
    auto touch = [](const std::string& path) { FILE* f = fopen(path.c_str(), "w"); ASSERT_NE(f, nullptr); fclose(f); };
    auto remove_ = [](const std::string& path) { unlink(path.c_str()); };

    // A null file means that nothing is created for the case; pulse and driver are passed on as
    // the server and driver settings.
    struct Case { const char* file; const char* pulse; const char* driver; bool reachable; };
    // A playback node (the name ending in p), /dev/dsp, a sound server's socket, a named server or
    // a named driver each suffice alone. A control or capture node does not, and empty settings
    // count as unset.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"/dev/snd/controlC0", nullptr, nullptr, false},
        {"/dev/snd/pcmC0D0c", nullptr, nullptr, false},   // capture only
        {"/dev/snd/pcmC1D3p", nullptr, nullptr, true},
        {"/dev/dsp", nullptr, nullptr, true},
        {"/run/pulse/native", nullptr, nullptr, true},
        {"/run/pipewire-0", nullptr, nullptr, true},
        {nullptr, "tcp:localhost", nullptr, true},
        {nullptr, "", "", false},
        {nullptr, nullptr, "dummy", true},
    };
    for (const Case& c : cases) {
        // Each case creates at most one file and removes it after the check, so a result rests on
        // that file and the two settings alone.
        if (c.file)
            touch(root + c.file);
        EXPECT_EQ(SdlAudioReachable(dev.c_str(), run.c_str(), c.pulse, c.driver), c.reachable)
            << (c.file ? c.file : "") << " " << (c.pulse ? c.pulse : "") << " " << (c.driver ? c.driver : "");
        if (c.file)
            remove_(root + c.file);
    }
    EXPECT_FALSE(SdlAudioReachable(nullptr, nullptr, nullptr, nullptr));
    // rmdir removes only empty folders, so the children go first. The root is gone afterwards,
    // which leaves XDG_RUNTIME_DIR below naming a folder without any socket.
    for (const std::string& d : {run + "/pulse", run, dev + "/snd", dev, root})
        rmdir(d.c_str());

    // This machine, with no driver named and no sound server: where no device
    // can be found the kit falls back to silence without starting SDL audio.
    ScopedEnv driver("SDL_AUDIODRIVER", nullptr);
    ScopedEnv pulse("PULSE_SERVER", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", root.c_str());
    // Called without arguments, the check looks at the real machine, so the rest only runs where
    // no device is found.
    if (SdlAudioReachable())
        GTEST_SKIP() << "this machine has a sound device";
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOk);
    int drivers = -1;
    ASSERT_EQ(system->getNumDrivers(&drivers), kOk);
    EXPECT_EQ(drivers, 0);
    ASSERT_EQ(system->init(10, 0, nullptr), kOk);
    int output = -1;
    system->getOutput(&output);
    EXPECT_EQ(output, kOutputNoSound);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(system->close(), kOk);
    EXPECT_EQ(system->release(), kOk);
}

// The starting type of -1 is not an event type the test expects, so a callback that never ran
// cannot pass for one that did.
struct CallbackLog {
    int calls = 0;
    int type = -1;
    System* system = nullptr;
};
CallbackLog g_Log;

// It records into the global log and ignores the two data pointers; each check resets the log
// first and then reads it.
Result LogCallback(System* system, int type, void*, void*)
{
    ++g_Log.calls;
    g_Log.type = type;
    g_Log.system = system;
    return kOk;
}

TEST(AudioKitOutput, DeviceEventsReachTheCallbackAtTheNextUpdate)
{
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOk);
    ASSERT_EQ(system->init(10, 0, nullptr), kOk);
    ASSERT_EQ(system->setCallback(&LogCallback), kOk);
    g_Log = CallbackLog();
    // An update with nothing pending must not call back. This is the baseline that the counts
    // below rely on.
    ASSERT_EQ(system->update(), kOk);
    EXPECT_EQ(g_Log.calls, 0);

    for (Uint32 type : {SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED}) {
        g_Log = CallbackLog();
        SDL_Event event{};
        event.type = type;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        // The shell drains the queue every frame; the kit must not depend on it.
        SDL_Event drained;
        // The queue is emptied before update runs, so the system must have noted the event when it
        // was pushed; one that polled the queue in update would find nothing.
        while (SDL_PollEvent(&drained)) {
        }
        EXPECT_EQ(g_Log.calls, 0) << "delivered by update, not by the pusher";
        ASSERT_EQ(system->update(), kOk);
        EXPECT_EQ(g_Log.calls, 1);
        EXPECT_EQ(g_Log.type, kSystemCallbackDeviceListChanged);
        EXPECT_EQ(g_Log.system, system);
        // A second update without a new event must leave the count at 1, which shows that delivery
        // clears the pending change.
        system->update();
        EXPECT_EQ(g_Log.calls, 1) << "once per change";
    }
    // Other events are not device changes.
    g_Log = CallbackLog();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    SDL_PushEvent(&key);
    SDL_Event drained;
    while (SDL_PollEvent(&drained)) {
    }
    system->update();
    EXPECT_EQ(g_Log.calls, 0);
    // The manager's answer to a change: reopen on the default device.
    EXPECT_EQ(system->setDriver(0), kOk);
    // The reopened output must still be SDL and not the silent fallback.
    int output = -1;
    system->getOutput(&output);
    EXPECT_EQ(output, kOutputSdl);
    system->release();
}

TEST(AudioKitOutput, ClockWordsAndBufferSettings)
{
    Rig rig(kSpeakerStereo, 512);
    unsigned length = 0;
    int buffers = 0;
    rig.system->getDSPBufferSize(&length, &buffers);
    EXPECT_EQ(length, 512u);
    // The buffer size is fixed once the system runs, so even valid values are refused after init.
    EXPECT_EQ(rig.system->setDSPBufferSize(1024, 4), kErrInitialized);
    rig.step(1000);
    // Both words start with wrong values, so the checks prove that they were written. 1000 is no
    // multiple of the 512-frame buffer, so the clock must count frames and not whole buffers.
    unsigned hi = 1, lo = 0;
    rig.system->getDSPClock(&hi, &lo);
    EXPECT_EQ(hi, 0u);
    EXPECT_EQ(lo, 1000u);
    EXPECT_EQ(rig.frames(), 1000u);
    // Both words are required: a null high word is refused even though the low one is given.
    EXPECT_EQ(rig.system->getDSPClock(nullptr, &lo), kErrInvalidParam);
    unsigned size = 0, unit = 0;
    rig.system->setStreamBufferSize(64000, 8);
    rig.system->getStreamBufferSize(&size, &unit);
    EXPECT_EQ(size, 64000u);
    EXPECT_EQ(unit, 8u);
    System* fresh = nullptr;
    // A second system that is never started shows the checks made before init: zero buffer length,
    // an unknown output and zero voices are invalid, and stepping is refused as uninitialized.
    ASSERT_EQ(System_Create(&fresh), kOk);
    EXPECT_EQ(fresh->setDSPBufferSize(0, 4), kErrInvalidParam);
    EXPECT_EQ(fresh->setOutput(99), kErrInvalidParam);
    EXPECT_EQ(fresh->init(0, 0, nullptr), kErrInvalidParam);
    EXPECT_EQ(fresh->stepOutput(10), kErrUninitialized);
    fresh->release();
    EXPECT_EQ(Debug_SetLevel(0), kOk);
    EXPECT_EQ(System_Create(nullptr), kErrInvalidParam);
}

TEST(AudioKitOutput, ErrorTexts)
{
    // The trailing space is part of each text and has to stay.
    EXPECT_STREQ(ErrorString(25), "Unsupported file or audio format. ");
    EXPECT_STREQ(ErrorString(36), "An invalid object handle was used. ");
    EXPECT_STREQ(ErrorString(54), "Operation could not be performed because specified sound/DSP connection is not ready. ");
    // Codes outside 1 to 95 share one text, including 0 and negative codes, so the lookup must
    // check its range at both ends.
    for (Result outside : {0, -1, 96, 1000})
        EXPECT_STREQ(ErrorString(outside), "Unknown error.") << outside;
    for (Result code = 1; code <= 95; ++code) {
        // Copying into a std::string makes the comparison below one of contents rather than of
        // pointers.
        const std::string text = ErrorString(code);
        EXPECT_NE(text, "Unknown error.") << code;
        EXPECT_EQ(text.back(), ' ') << code;
    }
}

TEST(AudioKitOutput, ReleasedSystemsLeaveTheirHandlesInvalid)
{
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOk);
    system->setOutput(kOutputNoSoundManual);
    ASSERT_EQ(system->init(4, 0, nullptr), kOk);
    PcmSound dc = Constant(1.0f, 100);
    Channel ch;
    // The voice is started paused and nothing is stepped, so it cannot end by itself; only the
    // release can make its handle invalid.
    system->playSound(kChannelFree, &dc, true, &ch);
    system->release();
    // A new system may take the same registry slot; the old handle stays dead.
    System* next = nullptr;
    ASSERT_EQ(System_Create(&next), kOk);
    next->setOutput(kOutputNoSoundManual);
    // The second system is set up exactly like the first, down to the voice count, to give the old
    // handle the best chance of matching a live voice by mistake.
    ASSERT_EQ(next->init(4, 0, nullptr), kOk);
    Channel other;
    next->playSound(kChannelFree, &dc, true, &other);
    bool paused;
    EXPECT_EQ(ch.getPaused(&paused), kErrInvalidHandle);
    EXPECT_EQ(other.getPaused(&paused), kOk);
    next->release();
}

} // namespace
