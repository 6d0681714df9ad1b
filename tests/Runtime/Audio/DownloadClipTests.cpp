// Clips from downloads through a fake download that delivers its bytes in
// steps: the type from the URL, samples that wait for the whole download,
// streams that start at once, and the kit's four file callbacks.
#include "tests/Runtime/Audio/AudioSourceTestFixture.h"
#include "tests/support/audio/SoundFixtures.h"

#include "Runtime/Audio/WWWAudioCallbacks.h"
#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/Export/WWW/iPhoneWWW.h"
#include "tests/support/http/LoopbackHttpServer.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace
{
// A download whose progress the test sets by hand. The mutex is recursive because a thread that
// holds it through LockPartialData may still call GetProgress or IsDownloadComplete, which lock it
// again; a plain mutex would deadlock there.
class FakeWWW : public WWW
{
public:
    FakeWWW(std::string url, std::vector<uint8_t> bytes) : m_Url(std::move(url)), m_All(std::move(bytes)) {}

    // Delivers the first count bytes of the file; complete once all are there.
    void Deliver(size_t count)
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        // Refills the buffer from the file's start, so the count is a total and not an addition,
        // and one beyond the file's size is cut to it. The storage may move, so pointers from
        // GetPartialData hold only while the lock is held.
        m_Arrived.assign(m_All.begin(), m_All.begin() + std::min(count, m_All.size()));
    }
    void Finish()
    {
        // The bytes go in before the flag is set, so a reader that sees the download complete
        // under the lock also sees all of it.
        Deliver(m_All.size());
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        m_Complete = true;
    }

    // Retain and Release only count. The fakes live on the test's stack, so reaching zero deletes
    // nothing and the count can still be read.
    void Retain() override { ++refs; }
    void Release() override { --refs; }
    const uint8_t* GetData() override { return m_Arrived.data(); }
    const uint8_t* GetPartialData() override { return m_Arrived.data(); }
    size_t GetSize() override { return m_Arrived.size(); }
    size_t GetPartialSize() override { return m_Arrived.size(); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override { m_Mutex.lock(); }
    void UnlockPartialData() override { m_Mutex.unlock(); }
    void Cancel() override {}
    bool IsDone() override { return m_Complete; }
    float GetProgress() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        // The share of the file that has arrived: 250 of 1000 bytes give 0.25, from which
        // WWWAudioOpen works out the full size.
        return float(double(m_Arrived.size()) / double(m_All.size()));
    }
    float GetUploadProgress() override { return 1.0f; }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() override { return m_Url.c_str(); }
    bool IsDownloadComplete() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        return m_Complete;
    }
    void WaitForStream() override {}
    int GetType() override { return 0; }
    size_t GetExpectedSize() override { return m_All.size(); }

    // Retains minus releases: 1 while a clip uses the download, and 0 again once the clip is
    // deleted.
    int refs = 0;

private:
    std::string m_Url;
    std::vector<uint8_t> m_All;
    std::vector<uint8_t> m_Arrived;
    bool m_Complete = false;
    std::recursive_mutex m_Mutex;
};

// Deletes the clips made over fake downloads before the downloads go.
struct ClipsFirst
{
    std::vector<AudioClip*> clips;
    AudioClip* Keep(AudioClip* clip)
    {
        // A null clip is handed back but not stored, so the test can assert on it and the
        // destructor has only real clips to delete.
        if (clip != nullptr)
            clips.push_back(clip);
        return clip;
    }
    ~ClipsFirst()
    {
        for (AudioClip* clip : clips)
            DeleteObjectWithLabel(clip);
    }
};

std::vector<uint8_t> WavBytes(const char* name, size_t frames)
{
    // Mono 16-bit samples at 22050 Hz, so 22050 frames make one second of sound and about 44 KB.
    return AudioKitTest::WriteSoundFile(AudioKitTest::FixturePath(name), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050,
                                        AudioKitTest::TestSignal16(frames, 1));
}
} // namespace

TEST_F(AudioTest, DownloadTypesComeFromTheLastPartOfTheURL)
{
    struct Case
    {
        const char* url;
        int type;
    };
    // Upper and lower case match alike, as loop.MP3 and a.Xm show. A result of 0 means that no
    // type was found, and .ogg is among those.
    const Case cases[] = {
        {"http://host/sounds/loop.MP3", AudioKit::kSoundTypeMpeg}, {"http://host/a.mp2", AudioKit::kSoundTypeMpeg},
        {"http://host/a.wav", AudioKit::kSoundTypeWav},           {"http://host/a.it", AudioKit::kSoundTypeIt},
        {"http://host/a.Xm", AudioKit::kSoundTypeXm},             {"http://host/a.s3m", AudioKit::kSoundTypeS3m},
        {"http://host/a.mod", AudioKit::kSoundTypeMod},           {"http://host/a.ogg", 0},
        // Nothing is stripped: a query's dot counts, a host's does not.
        {"http://host/get?file=a.mp3", AudioKit::kSoundTypeMpeg}, {"http://host.mp3/file", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioClip::AudioTypeFromURL(c.url), c.type) << c.url;

    audio->AfterLoad(0);
    // Neither URL names a type and the last argument of 0 gives none either, so no clip is made.
    for (const char* url : {"http://host/a.ogg", "http://host/get?file=a"})
    {
        s_Entries.clear();
        FakeWWW www(url, WavBytes("type.wav", 100));
        www.Finish();
        EXPECT_EQ(AudioClip::CreateFromWWW(&www, false, false, 0), nullptr);
        ASSERT_EQ(s_Entries.size(), 1u);
        EXPECT_EQ(s_Entries[0].message,
                  std::string("Unable to determine the audio type from the URL (") + url + ") . Please specify the type.");
        // A refusal must leave the download as it was, with no reference taken and no clip
        // attached; otherwise it would be kept alive for nothing.
        EXPECT_EQ(www.refs, 0);
        EXPECT_EQ(www.GetAudioClip(), nullptr);
    }
    // A given type wins over the URL.
    FakeWWW typed("http://host/get?file=a", WavBytes("typed.wav", 100));
    typed.Finish();
    // Type 0 asks for the URL to decide; any other value is taken as it is, which is how a URL
    // without an extension can still be played.
    AudioClip* clip = AudioClip::CreateFromWWW(&typed, false, false, AudioKit::kSoundTypeWav);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->m_Type, AudioKit::kSoundTypeWav);
    // The link runs both ways: the clip holds one reference to the download, and the download
    // points back to the clip. Deleting the clip must undo both, or the download would keep a
    // dangling pointer.
    EXPECT_EQ(typed.refs, 1);
    EXPECT_EQ(typed.GetAudioClip(), clip);
    DeleteObjectWithLabel(clip);
    EXPECT_EQ(typed.refs, 0);
    EXPECT_EQ(typed.GetAudioClip(), nullptr);
}

TEST_F(AudioTest, DownloadedSampleWaitsForTheWholeFileAndAStreamStartsAtOnce)
{
    audio->AfterLoad(0);
    const std::vector<uint8_t> wav = WavBytes("download.wav", 22050);
    FakeWWW www("http://host/download.wav", wav);
    FakeWWW streamed("http://host/stream.wav", wav);
    FakeWWW empty("http://host/empty.wav", wav);
    // Must be declared after the three downloads. Locals are destroyed in reverse order, so the
    // clips release their downloads while those still exist.
    ClipsFirst made;
    www.Deliver(wav.size() * 6 / 10);
    AudioClip* clip = made.Keep(AudioClip::CreateFromWWW(&www, false, false, 0));
    ASSERT_NE(clip, nullptr);
    // Six tenths of the file would be enough to start a stream, but a sample needs all of it, so
    // there is neither a sound nor a channel yet.
    EXPECT_FALSE(clip->IsReadyToPlay());
    EXPECT_TRUE(clip->CreateChannel().isNull());
    www.Finish();
    // Nothing but Finish lies between the refusal and this check, so the clip works out its
    // readiness again when asked instead of keeping the first answer.
    EXPECT_TRUE(clip->IsReadyToPlay()) << audio->GetLastErrorString();
    EXPECT_EQ(clip->GetSampleCount(), 22050u);
    EXPECT_TRUE(clip->IsStream()) << "sample access refuses downloaded clips";
    float sample = 0.0f;
    clip->GetData(&sample, 1, 0);
    EXPECT_EQ(s_Entries.back().message, "Cannot get data from streamed sample");

    streamed.Deliver(wav.size() / 2);
    AudioClip* stream = made.Keep(AudioClip::CreateFromWWW(&streamed, false, true, 0));
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsReadyToPlay()) << audio->GetLastErrorString();
    EXPECT_FALSE(stream->CreateChannel().isNull());

    // Nothing arrived yet: the kit's open is told to wait and no sound is made.
    AudioClip* waiting = made.Keep(AudioClip::CreateFromWWW(&empty, false, true, 0));
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->IsReadyToPlay());
    // A quarter of the file is enough for the same clip to open now: the earlier wait is not kept
    // as a failure.
    empty.Deliver(wav.size() / 4);
    EXPECT_TRUE(waiting->IsReadyToPlay()) << audio->GetLastErrorString();
}

TEST_F(AudioTest, FileCallbacksEstimateRefuseSeeksAndEndAtTheBytesSoFar)
{
    std::vector<uint8_t> bytes(1000);
    // Each byte tells its position: 7 * i modulo 256 repeats only after 256 bytes, so a read from
    // a wrong offset shows in the value. Byte 199 is 1393 modulo 256, which is 113.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    FakeWWW www("http://host/a.wav", bytes);
    ClipsFirst made;
    unsigned size = 0;
    void* handle = nullptr;
    void* record = nullptr;
    // The download's address travels in the file name argument. With no bytes there is no progress
    // to estimate a size from, so the answer is to come back later and not an error in the
    // request.
    EXPECT_EQ(WWWAudioOpen(reinterpret_cast<const char*>(&www), 0, &size, &handle, &record), AudioKit::kErrNotReady);
    EXPECT_EQ(WWWAudioOpen(nullptr, 0, &size, &handle, &record), AudioKit::kErrInvalidParam);

    www.Deliver(250);
    ASSERT_EQ(WWWAudioOpen(reinterpret_cast<const char*>(&www), 0, &size, &handle, &record), AudioKit::kOk);
    EXPECT_EQ(size, 1000u) << "250 bytes at 25 %";
    EXPECT_EQ(handle, &www);

    uint8_t buffer[400];
    unsigned read = 0;
    // Takes bytes 0 to 199 of the 250. The next read asks for 200 again and finds the last 50.
    EXPECT_EQ(WWWAudioRead(handle, buffer, 200, &read, record), AudioKit::kOk);
    EXPECT_EQ(read, 200u);
    EXPECT_EQ(buffer[199], uint8_t(199 * 7));
    // Reaching the bytes so far while the download runs: what there is, and
    // the end of the file, as at the real end.
    EXPECT_EQ(WWWAudioRead(handle, buffer, 200, &read, record), AudioKit::kErrFileEof);
    EXPECT_EQ(read, 50u);
    EXPECT_EQ(WWWAudioRead(handle, buffer, 200, &read, record), AudioKit::kErrFileEof);
    EXPECT_EQ(read, 0u);
    // A position past the bytes so far is not ready.
    ASSERT_EQ(WWWAudioSeek(handle, 600, record), AudioKit::kOk);
    EXPECT_EQ(WWWAudioRead(handle, buffer, 10, &read, record), AudioKit::kErrNotReady);
    EXPECT_EQ(read, 0u);
    ASSERT_EQ(WWWAudioSeek(handle, 250, record), AudioKit::kOk);
    www.Finish();
    // Goes on at byte 250 and takes 400, up to 649. The read after it asks for 400 and gets the
    // last 350, bytes 650 to 999, together with the end of the file.
    EXPECT_EQ(WWWAudioRead(handle, buffer, 400, &read, record), AudioKit::kOk);
    EXPECT_EQ(buffer[0], uint8_t(250 * 7));
    EXPECT_EQ(WWWAudioRead(handle, buffer, 400, &read, record), AudioKit::kErrFileEof);
    EXPECT_EQ(read, 350u);
    EXPECT_EQ(WWWAudioRead(nullptr, buffer, 1, &read, record), AudioKit::kErrInvalidParam);

    // Seeks: anywhere inside the estimate for a sample, never for a stream.
    EXPECT_EQ(WWWAudioSeek(handle, 1000, record), AudioKit::kOk);
    EXPECT_EQ(WWWAudioSeek(handle, 1001, record), AudioKit::kErrFileCouldNotSeek);
    EXPECT_EQ(WWWAudioSeek(nullptr, 0, record), AudioKit::kErrInvalidParam);
    audio->AfterLoad(0);
    // Creating a stream clip attaches it to this download, and that alone changes the answer: the
    // same handle now refuses position 10, which lies well inside the file.
    AudioClip* stream = made.Keep(AudioClip::CreateFromWWW(&www, false, true, AudioKit::kSoundTypeRaw));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(WWWAudioSeek(handle, 10, record), AudioKit::kErrFileCouldNotSeek);
    EXPECT_EQ(WWWAudioClose(nullptr, record), AudioKit::kErrInvalidParam);
    EXPECT_EQ(WWWAudioClose(handle, record), AudioKit::kOk);
}

// A real download from the loopback server: the pump appends to the bytes
// while the kit's stream thread reads them through the file callbacks.
TEST_F(AudioTest, StreamedClipOverARealDownloadReadsWhileTheBytesArrive)
{
    // Twenty seconds of mono sound, about 880 KB, so that the sound can still be playing when the
    // download is done.
    const std::vector<uint8_t> wav = WavBytes("real_download.wav", 22050 * 20);
    LoopbackHttpServer server;
    server.Route("/sound.wav", Respond(200, std::string(wav.begin(), wav.end())));
    ASSERT_TRUE(server.Start());
    audio->AfterLoad(0);
    WWW* www = WWW::Create(server.Url("/sound.wav").c_str(), nullptr, -1, WWWHeaders());
    ASSERT_NE(www, nullptr);
    // The test's own reference keeps the download alive after the clip is deleted, so its clip
    // pointer can be read once more before Release.
    www->Retain();
    // Every waiting loop below gives up at this one deadline, and the assertion after it then
    // fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // One turn moves the downloads on, waits briefly for more and lets the kit update, so download
    // and playback advance together.
    auto pump = [&] {
        PumpWebDownloads();
        WaitForWebDownloads(2);
        audio->GetSystem()->update();
    };
    while (www->GetPartialSize() == 0 && std::chrono::steady_clock::now() < deadline)
        pump();
    AudioClip* clip = AudioClip::CreateFromWWW(www, false, true, 0);
    ASSERT_NE(clip, nullptr);
    AudioKit::Channel channel;
    while (!clip->IsReadyToPlay() && std::chrono::steady_clock::now() < deadline)
        pump();
    ASSERT_TRUE(clip->IsReadyToPlay()) << audio->GetLastErrorString();
    channel = clip->CreateChannel();
    ASSERT_FALSE(channel.isNull());
    channel.setPaused(false);
    while (!www->IsDone() && std::chrono::steady_clock::now() < deadline)
        pump();
    ASSERT_TRUE(www->IsDone());
    EXPECT_EQ(www->GetSize(), wav.size());
    EXPECT_EQ(www->GetError(), nullptr);
    bool playing = false;
    channel.isPlaying(&playing);
    // Reaching the end of the bytes so far while the download ran must not have ended the sound.
    EXPECT_TRUE(playing);
    // Deletes the clip before the test gives up its reference; the download must then have dropped
    // its pointer to the clip.
    DeleteObjectWithLabel(clip);
    EXPECT_EQ(www->GetAudioClip(), nullptr);
    www->Release();
}

// A streamed download clip played twice from the loopback server, on the
// stepped WAV output: each play is a fresh kit sound that reads the whole
// download, and no play is kept as a stream instance.
TEST_F(AudioSourceTest, StreamedDownloadMakesASoundPerPlayAndPlaysItsWholeLengthEachTime)
{
    const size_t frames = 11025;   // a quarter second at 44100 Hz
    // A constant 12000 is about 0.37 of full scale, so every frame that is played lies clearly
    // above the 0.1 used to count loud frames.
    const std::vector<uint8_t> wav = AudioKitTest::WriteSoundFile(
        AudioKitTest::FixturePath("twice.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
        std::vector<int16_t>(frames, 12000));
    LoopbackHttpServer server;
    server.Route("/twice.wav", Respond(200, std::string(wav.begin(), wav.end())));
    ASSERT_TRUE(server.Start());
    // The output runs at the file's own rate, so one frame of the clip is one frame of the output
    // and the lengths can be compared directly.
    StartManual(44100);
    WWW* www = WWW::Create(server.Url("/twice.wav").c_str(), nullptr, -1, WWWHeaders());
    ASSERT_NE(www, nullptr);
    www->Retain();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The download is finished before playing starts, so a play that ends early cannot be put down
    // to missing bytes.
    while (!www->IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        PumpWebDownloads();
        WaitForWebDownloads(2);
    }
    ASSERT_TRUE(www->IsDone());
    AudioClip* clip = AudioClip::CreateFromWWW(www, false, true, 0);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->IsReadyToPlay()) << audio->GetLastErrorString();

    AudioKit::System::ObjectCounts before{};
    Kit().getObjectCounts(&before, nullptr);
    std::vector<size_t> heard;
    for (int play = 0; play < 2; ++play)
    {
        AudioKit::Channel channel = clip->CreateChannel();
        ASSERT_FALSE(channel.isNull()) << audio->GetLastErrorString();
        EXPECT_EQ(clip->GetStreamInstanceCount(), 0u);
        channel.setPaused(false);
        const uint64_t start = mixed;
        bool playing = true;
        // The limit is four times the clip's length, 44100 frames or one second; a play that does
        // not end stops there and fails the check below.
        while (playing && mixed - start < frames * 4)
        {
            // The mix is stepped faster than real time, so each step first waits for the stream's
            // reads; otherwise it could outrun them and mix gaps.
            Kit().waitStreamsIdle(1000);
            Step(256);
            // isPlaying runs first and writes the flag, and && then reads it. A call that fails,
            // as on a handle that is no longer valid, counts as ended.
            playing = channel.isPlaying(&playing) == AudioKit::kOk && playing;
        }
        EXPECT_FALSE(playing) << "play " << play << " ended";
        heard.push_back(size_t(mixed - start));
    }
    AudioKit::System::ObjectCounts after{};
    Kit().getObjectCounts(&after, nullptr);
    // Two sounds more were made while the number of live ones stayed the same, so each play's
    // sound took the place of an earlier one.
    EXPECT_EQ(after.soundsMade - before.soundsMade, 2) << "one sound per play";
    EXPECT_EQ(after.sounds, before.sounds) << "each play released the one before";

    const std::vector<float> out = Finish();
    // Each play's sound: the whole quarter second at the clip's level.
    size_t loud = 0;
    // The output is interleaved stereo and only the left channel is looked at. Two plays should
    // give 22050 loud frames, and the tolerance of 512 leaves room for uneven edges.
    for (size_t i = 0; i < out.size() / 2; ++i)
        loud += std::fabs(out[i * 2]) > 0.1f;
    EXPECT_NEAR(double(loud), double(frames * 2), 256.0 * 2);
    for (size_t played : heard)
    {
        EXPECT_GE(played, frames);
        // The end is noticed only between steps of 256 frames and after what the kit has buffered;
        // 2048 frames allow eight such steps.
        EXPECT_LE(played, frames + 2048) << "heard " << heard[0] << " and " << heard[1];
    }
    DeleteObjectWithLabel(clip);
    www->Release();
}
