// Script filters and script-made clips with C# test scripts: filters on the
// hand-stepped WAV output (levels, block shapes, exceptions, bypass), the
// start-up hook installation, and managed PCM readers on the calling thread
// and on the kit's stream thread.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "tests/support/audio/SoundFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <pthread.h>
#include <cmath>
#include <sndfile.h>
#include <thread>

using namespace scripttest;

// A test allocator: the C library's allocation calls of this program are
// counted while a chosen thread mixes (the kit has no allocator hooks).
// Sanitizer builds bring allocators of their own, so they count nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DUZAD_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// Clang answers for its sanitizers through __has_feature, so this branch covers builds in which
// the macros tested above are absent.
#define DUZAD_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef DUZAD_COUNT_ALLOCATIONS
#define DUZAD_COUNT_ALLOCATIONS 1
#endif

#if DUZAD_COUNT_ALLOCATIONS
// The C library's own entry points. The replacements below forward to them, because calling malloc
// from inside malloc would recurse without end.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);
extern "C" void __libc_free(void*);

namespace
{
// Constant-initialized, so an allocation made before main, while other globals are still being
// constructed, already finds counting switched off.
std::atomic<bool> s_CountAllocations{false};
std::atomic<pthread_t> s_CountedThread{};
std::atomic<int> s_Allocations{0};

// Runs inside every allocation of the program, so it must not allocate itself. Relaxed order is
// enough: the test sets the flag and the thread id on the very thread it counts, and a thread sees
// its own writes in order. Another thread may see the flag early or late, but its id does not
// match, so it adds nothing.
inline void NoteAllocation()
{
    if (s_CountAllocations.load(std::memory_order_relaxed) &&
        pthread_equal(pthread_self(), s_CountedThread.load(std::memory_order_relaxed)))
        s_Allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

// Replaces the C library's symbol for the whole program. The default operator new allocates
// through malloc, so C++ allocations are counted here too.
extern "C" void* malloc(size_t size)
{
    NoteAllocation();
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size)
{
    NoteAllocation();
    return __libc_calloc(count, size);
}
// Counts each call, even one that shrinks the block or leaves it in place, so the count is of
// calls and not of new blocks.
extern "C" void* realloc(void* p, size_t size)
{
    NoteAllocation();
    return __libc_realloc(p, size);
}
extern "C" void* memalign(size_t align, size_t size)
{
    NoteAllocation();
    return __libc_memalign(align, size);
}
// Shares the memalign entry point with the two neighbouring functions; the call is noted here once
// and does not pass through the memalign above.
extern "C" void* aligned_alloc(size_t align, size_t size)
{
    NoteAllocation();
    return __libc_memalign(align, size);
}
extern "C" int posix_memalign(void** out, size_t align, size_t size)
{
    NoteAllocation();
    *out = __libc_memalign(align, size);
    // posix_memalign reports failure by its return value instead of errno, so a null block becomes
    // ENOMEM.
    return *out != nullptr ? 0 : ENOMEM;
}
// Not counted, since only allocations are of interest, but still replaced, so that each block
// returns to the allocator family that handed it out.
extern "C" void free(void* p)
{
    __libc_free(p);
}
#else
namespace
{
// The same names exist without the replacements, so the tests compile unchanged. Nothing
// increments the counter in these builds, and a check for zero allocations holds trivially.
std::atomic<bool> s_CountAllocations{false};
std::atomic<pthread_t> s_CountedThread{};
std::atomic<int> s_Allocations{0};
} // namespace
#endif

namespace
{
// Gives each test its own AudioManager, registered as the global one, and owns what the helpers
// create: clips and GC handles are collected in lists and released in TearDown. SetUp leaves the
// sound system stopped. A test starts it either with AfterLoad, on the default output, or with
// StartManual, where nothing is mixed until stepOutput is called.
class AudioScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        ClearReports();
        // Must come before any script component is added, because an enabled component makes its
        // filter through the hook installed here.
        InstallAudioFilterHooks();
        audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kAudioManager, audio);
    }

    void TearDown() override
    {
        // The order matters. Game objects and their scripts go first, while the manager is still
        // registered and their filters can be released; then the clips; then the handles that kept
        // the clips' managed readers alive; and last the manager, unregistered before it is
        // deleted so that the global slot never points to a dead object.
        DestroyEverything();
        for (AudioClip* clip : clips)
            DeleteObjectWithLabel(clip);
        for (uint32_t handle : handles)
            mono_gchandle_free(handle);
        SetManagerByIndex(kAudioManager, nullptr);
        DeleteObjectWithLabel(audio);
    }

    // The manual WAV output at rate, stereo (or `channels`); filters sit on
    // the master group.
    void StartManual(int rate, int channels = 2)
    {
        audio->AfterLoad(0);
        ASSERT_TRUE(audio->IsSoundSystemRunning());
        // AfterLoad has started the system on its default output. Output type, file and format are
        // chosen between this close and the start below.
        audio->CloseSoundSystem();
        AudioKit::System* system = audio->GetSystem();
        ASSERT_EQ(system->setOutput(AudioKit::kOutputWavFileManual), AudioKit::kOk);
        // The counter gives each start its own file, script_filter_1.wav, script_filter_2.wav and
        // so on, so a later start does not overwrite an earlier recording.
        wavPath = AudioKitTest::FixturePath("script_filter_" + std::to_string(++s_WavCount) + ".wav");
        ASSERT_EQ(system->setWavOutput(wavPath.c_str(), true), AudioKit::kOk);
        ASSERT_EQ(system->setSoftwareFormat(rate, channels), AudioKit::kOk);
        ASSERT_TRUE(audio->StartSoundSystem());
        // The tests step in units of the kit's real block, so the length is read back instead of
        // trusting the initial 1024.
        unsigned length = 0;
        int buffers = 0;
        system->getDSPBufferSize(&length, &buffers);
        blockLength = length;
    }

    // Closes the output first, so that the WAV file is complete before it is read. Returns the
    // samples as interleaved floats, or an empty vector with a recorded failure when the file
    // cannot be opened. The system is closed afterwards, so no further block can be stepped.
    std::vector<float> Finish()
    {
        audio->CloseSoundSystem();
        SF_INFO info{};
        SNDFILE* file = sf_open(wavPath.c_str(), SFM_READ, &info);
        EXPECT_NE(file, nullptr) << wavPath;
        if (file == nullptr)
            return {};
        std::vector<float> samples(size_t(info.frames) * 2);
        sf_readf_float(file, samples.data(), info.frames);
        sf_close(file);
        return samples;
    }

    // Root mean square over both channels together; first and count are in stereo frames. With
    // first 1536 and count 2048 it reads floats 3072 to 7167. Frames past the end of the recording
    // add nothing but stay in the divisor, so a short file lowers the result instead of reading
    // out of bounds.
    static double Rms(const std::vector<float>& samples, size_t first, size_t count)
    {
        double sum = 0.0;
        for (size_t i = first * 2; i < (first + count) * 2 && i < samples.size(); ++i)
            sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(count * 2));
    }

    AudioClip* NewClip()
    {
        AudioClip* clip =
            static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clips.push_back(clip);
        return clip;
    }

    // A playing 2D clip of a constant level.
    void PlayConstant(int16_t level)
    {
        // One second of mono audio at 44100 Hz in which each sample has the same value. A level of
        // 16000 is about 0.49 of full scale, loud enough for the ratios the tests take. The clip
        // is 2D, so no distance rolloff changes it.
        AudioClip* clip = NewClip();
        clip->SetName("constant");
        clip->m_Type = AudioKit::kSoundTypeWav;
        clip->m_3D = false;
        clip->SetAudioData(AudioKitTest::WriteSoundFile(
            AudioKitTest::FixturePath("script_constant.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
            std::vector<int16_t>(44100, level)));
        ASSERT_TRUE(clip->LoadSound());
        AudioKit::Channel channel = clip->CreateChannel();
        ASSERT_FALSE(channel.isNull());
        channel.setPaused(false);
    }

    // The script component's filter DSP, on the master group.
    AudioKit::DSP AddFilter(const char* className, MonoBehaviour*& behaviour)
    {
        GameObject* go = nullptr;
        behaviour = AddScript(go, className);
        // The component hands out an untyped pointer to the DSP handle it owns. The handle is
        // copied below, so the test can still query it after the component is gone.
        void* unit = behaviour->GetAudioCustomFilterDSP();
        EXPECT_NE(unit, nullptr) << "the enabled component made no filter";
        // EXPECT_NE does not leave the function, so null is handled here; callers see a null DSP
        // and stop with their own ASSERT.
        if (unit == nullptr)
            return AudioKit::DSP();
        AudioKit::DSP dsp = *static_cast<AudioKit::DSP*>(unit);
        // On the master group the filter receives the whole mix, so its effect shows directly in
        // the recorded file.
        EXPECT_EQ(audio->GetMasterGroup().addDSP(dsp), AudioKit::kOk);
        return dsp;
    }

    MonoObject* NewReader(bool throws)
    {
        MonoClass* klass = ScriptClass("ClipReader");
        EXPECT_NE(klass, nullptr);
        // mono_object_new only allocates; the constructor runs in mono_runtime_object_init.
        MonoObject* reader = mono_object_new(mono_domain_get(), klass);
        mono_runtime_object_init(reader);
        // The clip refers to its reader weakly, so this handle is what keeps the collector from
        // taking the reader while the kit may still call it.
        handles.push_back(mono_gchandle_new(reader, 0));
        SetField(reader, "Throw", throws);
        return reader;
    }

    // The runtime copies the raw bytes behind the pointer, so T must have exactly the size and
    // layout of the managed field, as bool has for Throw.
    template <class T>
    static void SetField(MonoObject* object, const char* name, T value)
    {
        mono_field_set_value(object, mono_class_get_field_from_name(mono_object_get_class(object), name), &value);
    }
    static int IntField(MonoObject* object, const char* name)
    {
        int value = 0;
        mono_field_get_value(object, mono_class_get_field_from_name(mono_object_get_class(object), name), &value);
        return value;
    }

    // Takes the block shapes the filter has recorded, as "floats/channels" entries separated by
    // spaces, and empties the record: the next call returns only what was added since. Callers use
    // it for its result or just to discard old entries. A script exception becomes the text
    // "exception", which matches no expected shape.
    static std::string HalvingShapes()
    {
        MonoMethod* take = mono_class_get_method_from_name(ScriptClass("HalvingFilter"), "TakeShapes", 0);
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(take, nullptr, nullptr, &exception);
        return exception == nullptr ? ManagedToString(result) : "exception";
    }

    AudioManager* audio = nullptr;
    // Deleted in TearDown; a test that deletes them earlier must clear the list, or they would be
    // deleted twice.
    std::vector<AudioClip*> clips;
    std::vector<uint32_t> handles;
    std::string wavPath;
    unsigned blockLength = 1024;
    static inline int s_WavCount = 0;
};
} // namespace

TEST_F(AudioScriptTest, InstallingTheFilterHooksKeepsTheOtherScriptHooks)
{
    auto gui = [](ListNode<MonoBehaviour>&) {};
    ScriptComponentHooks hooks = {};
    // Only one entry is filled; the others start null. Installing must therefore add the filter
    // entry, keep this one and leave the image filter entry null.
    hooks.addToGUIManager = gui;
    SetScriptComponentHooks(hooks);
    InstallAudioFilterHooks();
    // The unary plus turns the captureless lambda into a plain function pointer, which can be
    // compared with the stored hook.
    EXPECT_EQ(GetScriptComponentHooks().addToGUIManager, +gui);
    EXPECT_NE(GetScriptComponentHooks().createAudioCustomFilter, nullptr);
    EXPECT_EQ(GetScriptComponentHooks().addImageFilter, nullptr);
}

TEST_F(AudioScriptTest, ScriptFilterHalvesTheMixSeesEachBlockAndIsBypassedWhenDisabled)
{
    StartManual(44100);
    PlayConstant(16000);
    MonoBehaviour* behaviour = nullptr;
    AudioKit::DSP dsp = AddFilter("HalvingFilter", behaviour);
    ASSERT_FALSE(dsp.isNull());
    bool bypass = true;
    dsp.getBypass(&bypass);
    EXPECT_FALSE(bypass);
    // Discards anything recorded so far, so that the shapes compared below come from the two steps
    // that follow.
    HalvingShapes();

    ASSERT_EQ(audio->GetSystem()->stepOutput(blockLength), AudioKit::kOk);
    ASSERT_EQ(audio->GetSystem()->stepOutput(blockLength / 2), AudioKit::kOk);
    // A whole block and a half one, in stereo: with a block of 1024 frames this is "2048/2
    // 1024/2". A step shorter than the block must reach the script with its true length.
    const std::string shapes = std::to_string(blockLength * 2) + "/2 " + std::to_string(blockLength) + "/2";
    EXPECT_EQ(HalvingShapes(), shapes);

    behaviour->SetEnabled(false);
    dsp.getBypass(&bypass);
    EXPECT_TRUE(bypass);
    ASSERT_EQ(audio->GetSystem()->stepOutput(blockLength * 2), AudioKit::kOk);
    EXPECT_EQ(HalvingShapes(), "");
    // The recording holds 1.5 blocks with the filter and then 2 blocks without it. For 1024 frames
    // the border lies at frame 1536.
    const size_t filtered = blockLength + blockLength / 2;
    const std::vector<float> samples = Finish();
    ASSERT_GE(samples.size(), (filtered + blockLength * 2) * 2);
    const double halved = Rms(samples, 0, filtered);
    const double full = Rms(samples, filtered, blockLength * 2);
    // A silent mix would make the ratio below meaningless, so the unfiltered part has to be
    // audible first.
    ASSERT_GT(full, 0.05);
    EXPECT_NEAR(halved / full, 0.5, 0.005);
}

// The one filter array: the same object for every block, its length the
// block's floats, and a mixer that allocates nothing over ten seconds.
TEST_F(AudioScriptTest, ScriptFiltersShareOneArrayAndTheMixerAllocatesNothing)
{
    // Mono makes the number of floats equal to the number of frames, so a block of 1024 is
    // reported as "1024/1".
    StartManual(44100, 1);
    ASSERT_EQ(blockLength, 1024u);
    PlayConstant(16000);
    MonoBehaviour* behaviour = nullptr;
    AudioKit::DSP dsp = AddFilter("SameArrayFilter", behaviour);
    ASSERT_FALSE(dsp.isNull());
    MonoMethod* take = mono_class_get_method_from_name(ScriptClass("SameArrayFilter"), "Take", 0);
    ASSERT_NE(take, nullptr);
    auto report = [&] {
        MonoObject* exception = nullptr;
        MonoObject* text = mono_runtime_invoke(take, nullptr, nullptr, &exception);
        return exception == nullptr ? ManagedToString(text) : std::string("exception");
    };
    // Warm up (the script's first call compiles it), then the shapes.
    ASSERT_EQ(audio->GetSystem()->stepOutput(blockLength), AudioKit::kOk);
    // Drops the warm-up call from the counts. Each report starts a new count, which is why the
    // next one expects exactly one call.
    report();
    ASSERT_EQ(audio->GetSystem()->stepOutput(blockLength), AudioKit::kOk);
    EXPECT_EQ(report(), "1 calls, 0 other arrays, last 1024/1");
    ASSERT_EQ(audio->GetSystem()->stepOutput(blockLength / 2), AudioKit::kOk);
    EXPECT_EQ(report(), "1 calls, 0 other arrays, last 512/1");

    // Ten seconds in blocks of varying length, counted on this thread, which
    // is the mixer's here.
    const unsigned lengths[] = {1024, 512, 1000, 64, 1024, 333};
    unsigned mixedFrames = 0;
    s_CountedThread = pthread_self();
    s_CountAllocations = true;
    // The volatile pointer keeps the compiler from removing a malloc whose block is freed at once.
    // This known allocation shows that the replaced functions are in use; the exchange below also
    // sets the counter back to zero for the real run.
    void* volatile probe = malloc(16);
    free(probe);
    if (DUZAD_COUNT_ALLOCATIONS)
        EXPECT_EQ(s_Allocations.exchange(0), 1) << "the counter sees this thread's allocations";
    // The six lengths add up to 3957 frames. 111 rounds give 439227, and three more steps of 1024,
    // 512 and 1000 pass the goal at 441763.
    for (int i = 0; mixedFrames < 441000; ++i)
    {
        const unsigned n = lengths[i % 6];
        // Leaves the loop instead of using ASSERT, which would return from the test with counting
        // still switched on. The frame total checked below reveals an early break.
        if (audio->GetSystem()->stepOutput(n) != AudioKit::kOk)
            break;
        mixedFrames += n;
    }
    // Switched off before the checks and the script call below, whose own allocations must not be
    // counted.
    s_CountAllocations = false;
    EXPECT_GE(mixedFrames, 441000u);
    EXPECT_EQ(s_Allocations.load(), 0) << "allocations on the mixer thread";
    const std::string shapes = report();
    // The leading space keeps a text such as "10 other arrays" from matching. The number of calls
    // is not compared here.
    EXPECT_NE(shapes.find(" 0 other arrays"), std::string::npos) << shapes;
    const std::vector<float> samples = Finish();
    ASSERT_FALSE(samples.empty());
}

// The restart makes every script filter's DSP again, bypassed exactly when
// its behaviour is disabled.
TEST_F(AudioScriptTest, RestartMakesScriptFiltersAgainBypassedWhenTheirBehaviourIsDisabled)
{
    StartManual(44100);
    MonoBehaviour* enabled = nullptr;
    MonoBehaviour* disabled = nullptr;
    AddFilter("HalvingFilter", enabled);
    AddFilter("HalvingFilter", disabled);
    disabled->SetEnabled(false);
    audio->RestartSoundSystem();
    ASSERT_TRUE(audio->IsSoundSystemRunning());
    struct Case
    {
        MonoBehaviour* behaviour;
        bool bypass;
    };
    for (const Case& c : {Case{enabled, false}, Case{disabled, true}})
    {
        // The DSP is asked for again after the restart, as the handles returned by AddFilter
        // belong to the system that was closed.
        void* unit = c.behaviour->GetAudioCustomFilterDSP();
        ASSERT_NE(unit, nullptr);
        // Starts at the opposite of the expected value, so a call that left the variable untouched
        // would fail the comparison.
        bool bypass = !c.bypass;
        ASSERT_EQ(static_cast<AudioKit::DSP*>(unit)->getBypass(&bypass), AudioKit::kOk) << "a DSP of the new system";
        EXPECT_EQ(bypass, c.bypass);
    }
}

TEST_F(AudioScriptTest, ThrowingFilterLogsOncePerBlockAndLeavesTheSound)
{
    StartManual(44100);
    PlayConstant(16000);
    MonoBehaviour* behaviour = nullptr;
    AudioKit::DSP dsp = AddFilter("ThrowingFilter", behaviour);
    ASSERT_FALSE(dsp.isNull());
    for (int block = 0; block < 3; ++block)
        ASSERT_EQ(audio->GetSystem()->stepOutput(blockLength), AudioKit::kOk);
    EXPECT_EQ(CountReports("filter failed"), 3);
    behaviour->SetEnabled(false);
    ASSERT_EQ(audio->GetSystem()->stepOutput(blockLength), AudioKit::kOk);
    // The count stays at 3 because a bypassed filter is not called at all; one more call would
    // have thrown and reported again.
    EXPECT_EQ(CountReports("filter failed"), 3);
    const std::vector<float> samples = Finish();
    const double thrown = Rms(samples, 0, blockLength * 3);
    const double bypassed = Rms(samples, blockLength * 3, blockLength);
    ASSERT_GT(bypassed, 0.05);
    // The three blocks in which the script threw are as loud as the bypassed one, so the exception
    // neither mutes nor alters the input.
    EXPECT_NEAR(thrown / bypassed, 1.0, 0.001);
}

TEST_F(AudioScriptTest, DestroyingTheComponentReleasesItsFilterUnderTheMixer)
{
    StartManual(44100);
    PlayConstant(16000);
    MonoBehaviour* behaviour = nullptr;
    AudioKit::DSP dsp = AddFilter("HalvingFilter", behaviour);
    ASSERT_FALSE(dsp.isNull());
    ASSERT_EQ(audio->GetSystem()->stepOutput(blockLength), AudioKit::kOk);
    DestroyObjectImmediate(behaviour->GetGameObjectPtr());
    bool bypass = false;
    // The copied handle outlives the component, but the kit has already released the DSP behind
    // it, so the handle is refused.
    EXPECT_EQ(dsp.getBypass(&bypass), AudioKit::kErrInvalidHandle);
    // Removes the shape of the block mixed before the destruction. Stepping again must then leave
    // the record empty, which shows that the mixer no longer calls the script.
    HalvingShapes();
    ASSERT_EQ(audio->GetSystem()->stepOutput(blockLength), AudioKit::kOk);
    EXPECT_EQ(HalvingShapes(), "");
}

TEST_F(AudioScriptTest, ManagedReaderFillsASampleClipAndAThrowingOneGivesSilence)
{
    audio->AfterLoad(0);
    ASSERT_TRUE(audio->IsSoundSystemRunning());
    AudioClip* clip = NewClip();
    MonoObject* reader = NewReader(false);
    Object::SetScriptingObjectWeak(clip, reader);
    // 44100 frames, one channel, 44100 Hz. With the last argument false the clip is a sample and
    // not a stream, so the reader has been called by the time this returns.
    ASSERT_TRUE(clip->InitFromScript("sine", 44100, 1, 44100, false, false));
    ASSERT_NE(clip->GetSound(), nullptr) << audio->GetLastErrorString();
    EXPECT_GT(IntField(reader, "Calls"), 0);
    std::vector<float> samples(44100);
    clip->GetData(samples.data(), int(samples.size()), 0);
    int crossings = 0;
    // Counts sign changes between neighbouring samples, with zero taken as positive.
    for (size_t i = 1; i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f);
    // 441 Hz over one second: two crossings per period.
    EXPECT_NEAR(crossings, 882, 2);
    EXPECT_NEAR(*std::max_element(samples.begin(), samples.end()), 0.5f, 0.001f);

    AudioClip* failing = NewClip();
    MonoObject* thrower = NewReader(true);
    Object::SetScriptingObjectWeak(failing, thrower);
    ASSERT_TRUE(failing->InitFromScript("fails", 4410, 1, 44100, false, false));
    // Filled with 1.0 beforehand, so the zeros found below must have been written by GetData.
    std::vector<float> silent(4410, 1.0f);
    failing->GetData(silent.data(), int(silent.size()), 0);
    EXPECT_EQ(*std::max_element(silent.begin(), silent.end()), 0.0f);
    EXPECT_EQ(*std::min_element(silent.begin(), silent.end()), 0.0f);
    // At least one, since the number of reads the kit splits the clip into is not fixed.
    EXPECT_GE(CountReports("reader failed"), 1);
}

TEST_F(AudioScriptTest, StreamedScriptClipIsReadOnTheStreamThreadWhileAttached)
{
    audio->AfterLoad(0);
    ASSERT_TRUE(audio->IsSoundSystemRunning());
    AudioClip* clip = NewClip();
    MonoObject* reader = NewReader(false);
    Object::SetScriptingObjectWeak(clip, reader);
    ASSERT_TRUE(clip->InitFromScript("stream", 44100, 2, 44100, false, true));
    ASSERT_TRUE(clip->IsStream());
    AudioKit::Channel channel = clip->CreateChannel();
    ASSERT_FALSE(channel.isNull());
    channel.setPaused(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the first read made off the main thread, updating the kit meanwhile. The deadline
    // turns a stream that never reads into a failed check instead of a hang.
    while (IntField(reader, "OffMainCalls") == 0 && std::chrono::steady_clock::now() < deadline)
    {
        audio->GetSystem()->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(IntField(reader, "OffMainCalls"), 0);
    channel.stop();
    // The channel and the sound go first, because a read still running would hold a thread slot
    // during the check below.
    clip->ReleaseSounds();
    // Each call dropped the attachment it took.
    EXPECT_EQ(GetManagedThreadSlotsInUse(), 0);
}

// The device's mixer thread and the kit's stream thread call script filters
// and a streamed script reader while the main thread enables, disables and
// destroys them; the attachments are all given back, and restarts do not
// pile up pinned arrays.
TEST_F(AudioScriptTest, FiltersAndReadersComeAndGoWhileTheKitThreadsCallThem)
{
    audio->AfterLoad(0);
    ASSERT_TRUE(audio->IsSoundSystemRunning());
    PlayConstant(8000);
    for (int round = 0; round < 40; ++round)
    {
        MonoBehaviour* behaviour = nullptr;
        // Every third round throws in the filter and every fourth in the reader, so rounds 0, 12,
        // 24 and 36 throw in both.
        AudioKit::DSP dsp = AddFilter(round % 3 == 0 ? "ThrowingFilter" : "HalvingFilter", behaviour);
        ASSERT_FALSE(dsp.isNull());
        AudioClip* clip = NewClip();
        MonoObject* reader = NewReader(round % 4 == 0);
        Object::SetScriptingObjectWeak(clip, reader);
        ASSERT_TRUE(clip->InitFromScript("stress", 4410, 1, 44100, false, true));
        AudioKit::Channel channel = clip->CreateChannel();
        channel.setPaused(false);
        for (int step = 0; step < 3; ++step)
        {
            audio->GetSystem()->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Disables, enables and disables again, so the component ends each round disabled.
            // Even rounds then destroy it at once; odd rounds leave it for DestroyEverything.
            behaviour->SetEnabled(step % 2 == 1);
        }
        if (round % 2 == 0)
            DestroyObjectImmediate(behaviour->GetGameObjectPtr());
        channel.stop();
        clip->ReleaseSounds();
    }
    DestroyEverything();
    EXPECT_EQ(GetManagedThreadSlotsInUse(), 0);
    EXPECT_GT(audio->GetScriptBuffers().GetHandleCount(), 0u);
    for (AudioClip* clip : clips)
        DeleteObjectWithLabel(clip);
    // Cleared so that TearDown does not delete the same clips again.
    clips.clear();

    audio->CloseSoundSystem();
    EXPECT_EQ(audio->GetScriptBuffers().GetHandleCount(), 0u) << "closing the sound system frees the pinned arrays";
    // The first restart begins from a closed system and the second from a running one. Both must
    // end with the same number of handles, or each restart would leave pinned arrays behind.
    audio->RestartSoundSystem();
    const size_t afterOne = audio->GetScriptBuffers().GetHandleCount();
    audio->RestartSoundSystem();
    EXPECT_EQ(audio->GetScriptBuffers().GetHandleCount(), afterOne);
    EXPECT_EQ(afterOne, 2u) << "each start makes the reader and the filter array, once";
}

// The managed AudioClip and AudioSource wrappers.
// A null clip raises when its length is read, after the game object and its
// source were made; the object stays behind, silent.
TEST_F(AudioScriptTest, PlayClipAtPointRaisesForANullClipAfterMakingItsObject)
{
    audio->AfterLoad(0);
    ASSERT_TRUE(audio->IsSoundSystemRunning());
    GameObject* go = nullptr;
    MonoBehaviour* probe = AddScript(go, "AudioWrapperProbe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(ManagedToString(CallScript(*probe, "NullClipAtPoint")),
              "NullReferenceException, a silent object left: True");
    EXPECT_EQ(ManagedToString(CallScript(*probe, "ClipAtPoint")), "1 2 3 0.5 True True");
}

TEST_F(AudioScriptTest, PlayOneShotWithoutAScaleUsesTheSourcesVolume)
{
    audio->AfterLoad(0);
    ASSERT_TRUE(audio->IsSoundSystemRunning());
    GameObject* go = nullptr;
    MonoBehaviour* probe = AddScript(go, "AudioWrapperProbe");
    ASSERT_NE(probe, nullptr);
    CallScript(*probe, "OneShot");
    // The component is found through the probe's own game object, after the script call has
    // started the one-shot on it.
    AudioSource* source = go->QueryComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->GetOneShotCount(), 1u);
    float volume = 0.0f;
    ASSERT_EQ(source->GetOneShotChannel(0).getVolume(&volume), AudioKit::kOk);
    EXPECT_FLOAT_EQ(volume, 0.5f) << "scale 1.0 times the source's 0.5";
}

TEST_F(AudioScriptTest, CreateInstallsOnlyTheGivenCallbacksAndTheirFieldsKeepTheirType)
{
    audio->AfterLoad(0);
    GameObject* go = nullptr;
    MonoBehaviour* probe = AddScript(go, "AudioWrapperProbe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(ManagedToString(CallScript(*probe, "CallbackFields")), "True True True True");
    // A delegate of another type must raise when it is put into a callback field, instead of being
    // stored and called later with the wrong signature.
    EXPECT_EQ(ManagedToString(CallScript(*probe, "WrongDelegateType")), "InvalidCastException True");
}

TEST_F(AudioScriptTest, AReaderInstalledByCreateIsCalledOnTheKitsThread)
{
#if defined(__SANITIZE_THREAD__)
    // The runtime suspends the kit's thread with a signal while that thread
    // waits for one of the runtime's locks to detach; ThreadSanitizer holds
    // the signal back until the lock is taken, so the two threads wait on
    // each other (seen in about one run of five).
    GTEST_SKIP() << "the runtime's thread suspension cannot reach a thread waiting in a lock under ThreadSanitizer";
#endif
    audio->AfterLoad(0);
    ASSERT_TRUE(audio->IsSoundSystemRunning());
    GameObject* go = nullptr;
    MonoBehaviour* probe = AddScript(go, "AudioWrapperProbe");
    ASSERT_NE(probe, nullptr);
    CallScript(*probe, "StreamWithReader");
    // Calls the script on the main thread and unboxes the integer it returns. A null result counts
    // as no reads, so the polling below simply goes on.
    auto offMain = [&] {
        MonoObject* boxed = CallScript(*probe, "OffMainReads");
        return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (offMain() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        audio->GetSystem()->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(offMain(), 0);
}
