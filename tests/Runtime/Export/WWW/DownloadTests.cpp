// Downloads against the loopback server, driven the way the shell drives them:
// pump the transfers, update the streamed archives, wait a little, repeat.
#include "tests/support/http/LoopbackHttpServer.h"

#include "PlatformDependent/CommonWebPlugin/DuzadWebStream.h"
#include "PlatformDependent/CommonWebPlugin/StreamFiles.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/Export/WWW/iPhoneWWW.h"
#include "tests/PlatformDependent/CommonWebPlugin/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>

namespace
{
bool PumpUntil(const std::function<bool()>& done, double seconds = 15.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        PumpWebDownloads();
        DuzadWebStream::UpdateAllStreams();
        WaitForWebDownloads(5);
    }
    return true;
}

// A download retained for the scope of a test, as a script wrapper holds it.
class Download
{
public:
    explicit Download(const std::string& url, const char* body = nullptr, int length = -1,
                      const WWWHeaders& headers = WWWHeaders())
        : www(WWW::Create(url.c_str(), body, length, headers))
    {
        www->Retain();
    }
    ~Download() { www->Release(); }
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;
    bool Finish() { return PumpUntil([&] { return www->IsDone(); }); }
    std::string Text() const { return std::string(reinterpret_cast<const char*>(www->GetData()), www->GetSize()); }
    WWW* www;
};

std::string Noise(size_t size, uint32_t seed)
{
    const std::vector<uint8_t> bytes = streamtest::NoiseBytes(size, seed);
    std::string text(bytes.begin(), bytes.end());
    text[0] = '#'; // never a streamed-archive signature
    return text;
}

std::string RawArchive()
{
    std::vector<uint8_t> archive;
    EXPECT_TRUE(WriteStreamedArchive(streamtest::TwoLevelArchive(false, 3), archive, nullptr, nullptr));
    return std::string(archive.begin(), archive.end());
}

class NamesOpener : public MemoryStreamOpener
{
public:
    bool OpenMemoryStream(const std::string&, uint8_t* const* blocks, size_t, size_t) override
    {
        return blocks != nullptr;
    }
};

class DownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.Route("/fixed", Respond(200, Noise(50000, 1)));
        HttpRoute noLength = Respond(200, Noise(300000, 2));
        noLength.sendLength = false;
        server.Route("/nolength", noLength);
        server.Route("/echo", Respond(200, "echo"));
        server.Route("/p", Respond(200, "kept"));
        HttpRoute secret = Respond(200, "secret");
        secret.requireBasicAuth = true;
        server.Route("/x", secret);
        server.Route("/archive", Respond(200, RawArchive()));
        HttpRoute archiveNoLength = Respond(200, RawArchive());
        archiveNoLength.sendLength = false;
        server.Route("/archive-nolength", archiveNoLength);
        HttpRoute cut = Respond(200, RawArchive());
        cut.closeAfter = 100000; // inside the first level
        server.Route("/archive-cut", cut);
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override { EXPECT_TRUE(PumpUntil([] { return GetWebConnectionCount() == 0; })); }

    LoopbackHttpServer server;
};

TEST_F(DownloadTest, FixedLengthBodyReportsProgressAndEta)
{
    Download d(server.Url("/fixed"));
    EXPECT_TRUE(std::isinf(d.www->GetETA())) << "no byte has arrived";
    EXPECT_EQ(d.www->GetProgress(), 0.0f);
    EXPECT_EQ(d.www->GetUploadProgress(), 0.0f);
    ASSERT_TRUE(d.Finish());
    EXPECT_EQ(d.www->GetError(), nullptr);
    EXPECT_EQ(d.www->GetETA(), 0.0);
    EXPECT_EQ(d.www->GetProgress(), 1.0f);
    EXPECT_EQ(d.www->GetUploadProgress(), 1.0f);
    EXPECT_EQ(d.www->GetExpectedSize(), 50000u);
    EXPECT_EQ(d.Text(), Noise(50000, 1));
    EXPECT_TRUE(d.www->IsDownloadComplete());
    EXPECT_EQ(d.www->GetDuzadWebStream(), nullptr);
    EXPECT_STREQ(d.www->GetUrl(), server.Url("/fixed").c_str());
    EXPECT_EQ(d.www->GetSecurityPolicy(), 1);
    EXPECT_EQ(d.www->GetType(), 1);
    d.www->Cancel(); // a finished download is not affected
    EXPECT_TRUE(d.www->IsDone());
    EXPECT_EQ(d.www->GetError(), nullptr);
    EXPECT_EQ(server.Requests().at(0).method, "GET");
}

TEST_F(DownloadTest, WithoutContentLengthProgressStaysZero)
{
    Download d(server.Url("/nolength"));
    bool progressStayedZero = true;
    ASSERT_TRUE(PumpUntil([&] {
        progressStayedZero = progressStayedZero && d.www->GetProgress() == 0.0f;
        return d.www->IsDone();
    }));
    EXPECT_TRUE(progressStayedZero);
    EXPECT_EQ(d.www->GetProgress(), 0.0f);
    EXPECT_EQ(d.www->GetExpectedSize(), 0u);
    EXPECT_EQ(d.Text(), Noise(300000, 2));
}

TEST_F(DownloadTest, ResponseOverTheMaximumFailsAsOutOfMemory)
{
    const size_t previous = GetMaximumDownloadSize();
    SetMaximumDownloadSize(10000);
    Download d(server.Url("/fixed"));
    const bool finished = d.Finish();
    SetMaximumDownloadSize(previous);
    ASSERT_TRUE(finished) << "the failed download must finish";
    ASSERT_NE(d.www->GetError(), nullptr);
    EXPECT_STREQ(d.www->GetError(), "WWW: out of memory");
    EXPECT_LE(d.www->GetSize(), 10000u);
}

TEST_F(DownloadTest, CredentialsAnswerTheChallengeOnly)
{
    Download d("http://u:p@127.0.0.1:" + std::to_string(server.Port()) + "/x");
    EXPECT_STREQ(d.www->GetUrl(), server.Url("/x").c_str()) << "the credentials are not part of the URL";
    ASSERT_TRUE(d.Finish());
    EXPECT_EQ(d.Text(), "secret");
    const std::vector<HttpRequestRecord> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].Has("authorization")) << "the first request carries no credentials";
    EXPECT_EQ(requests[1].Header("authorization"), "Basic dTpw"); // base64 of "u:p"
    EXPECT_EQ(requests[1].target, "/x");
}

TEST_F(DownloadTest, RedirectToAnotherServerCarriesNoCredentials)
{
    LoopbackHttpServer second;
    second.Route("/final", Respond(200, "moved"));
    ASSERT_TRUE(second.Start());
    LoopbackHttpServer first;
    HttpRoute redirect = Respond(302, "see other");
    redirect.requireBasicAuth = true;
    redirect.location = second.Url("/final");
    first.Route("/r", redirect);
    ASSERT_TRUE(first.Start());

    Download d("http://u:p@127.0.0.1:" + std::to_string(first.Port()) + "/r");
    ASSERT_TRUE(d.Finish());
    EXPECT_EQ(d.Text(), "moved");
    ASSERT_EQ(first.Requests().size(), 2u);
    EXPECT_EQ(first.Requests()[1].Header("authorization"), "Basic dTpw");
    ASSERT_EQ(second.Requests().size(), 1u);
    EXPECT_FALSE(second.Requests()[0].Has("authorization"));
}

TEST_F(DownloadTest, AtSignInTheQueryKeepsTheHost)
{
    const std::string url = server.Url("/p?m=a@b");
    Download d(url);
    EXPECT_STREQ(d.www->GetUrl(), url.c_str());
    ASSERT_TRUE(d.Finish());
    EXPECT_EQ(d.www->GetError(), nullptr);
    EXPECT_EQ(d.Text(), "kept");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/p?m=a@b");
    EXPECT_FALSE(server.Requests()[0].Has("authorization"));
}

TEST_F(DownloadTest, BodyMakesAPostWithItsHeadersAndNoBodyAGet)
{
    const WWWHeaders headers = {{"X-Test", "1"}, {"X-Bad", "a\r\nInjected: 1"}, {"Bad Name", "x"}};
    {
        Download post(server.Url("/echo"), "abc", 3, headers);
        ASSERT_TRUE(post.Finish());
        Download empty(server.Url("/echo"), "abc", 0, headers);
        ASSERT_TRUE(empty.Finish());
        Download none(server.Url("/echo"), nullptr, -1, headers);
        ASSERT_TRUE(none.Finish());
    }
    const std::vector<HttpRequestRecord> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "abc");
    EXPECT_EQ(requests[0].Header("content-length"), "3");
    EXPECT_EQ(requests[0].Header("x-test"), "1");
    EXPECT_FALSE(requests[0].Has("injected")) << "a field with a line break is left out";
    EXPECT_FALSE(requests[0].Has("x-bad"));
    EXPECT_FALSE(requests[0].Has("expect"));
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(requests[i].method, "GET") << i;
        EXPECT_FALSE(requests[i].Has("content-length")) << i;
        EXPECT_FALSE(requests[i].Has("x-test")) << i;
    }
}

TEST_F(DownloadTest, ArchiveBodyIsDecodedWhileItArrives)
{
    const std::string archive = RawArchive();
    for (const char* path : {"/archive", "/archive-nolength"})
    {
        Download d(server.Url(path));
        ASSERT_TRUE(d.Finish()) << path;
        DuzadWebStream* stream = d.www->GetDuzadWebStream();
        ASSERT_NE(stream, nullptr) << path;
        // Done once the first level can be loaded; the decoder ends with the download.
        ASSERT_TRUE(PumpUntil([&] { return d.www->IsDownloadComplete(); })) << path;
        d.www->WaitForStream();
        EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
        EXPECT_TRUE(stream->CanBeLoaded()) << path;
        EXPECT_EQ(stream->GetLevelsComplete(), 2) << path;
        // Without a Content-Length the archive's own file size is the expectation.
        EXPECT_EQ(d.www->GetExpectedSize(), archive.size()) << path;
        NamesOpener opener;
        EXPECT_EQ(OpenStreamFiles(*stream, opener),
                  (std::vector<std::string>{"level0", "sharedassets0.assets", "level1"}))
            << path;
    }
}

TEST_F(DownloadTest, CloseInsideAnArchiveEndsWithAnError)
{
    Download d(server.Url("/archive-cut"));
    ASSERT_TRUE(d.Finish()) << "a failed download with a stream must be done";
    ASSERT_NE(d.www->GetError(), nullptr);
    EXPECT_TRUE(d.www->IsDownloadComplete());
    DuzadWebStream* stream = d.www->GetDuzadWebStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsFailed()) << "the stream learnt that the download ended";
    EXPECT_FALSE(stream->CanBeLoaded());
    EXPECT_EQ(stream->GetError(), "Bad file length.");
}

TEST_F(DownloadTest, DownloadReleasedInFlightIsCancelled)
{
    WWW* www = WWW::Create(server.Url("/nolength").c_str(), nullptr, -1, WWWHeaders());
    www->Retain();
    PumpWebDownloads();
    www->Release();
    EXPECT_TRUE(PumpUntil([] { return GetWebConnectionCount() == 0; }));
}

TEST_F(DownloadTest, CancelledDownloadNeverFinishes)
{
    Download d(server.Url("/fixed"));
    d.www->Cancel();
    EXPECT_TRUE(PumpUntil([] { return GetWebConnectionCount() == 0; }));
    EXPECT_FALSE(d.www->IsDone());
    EXPECT_EQ(d.www->GetError(), nullptr);
}

TEST(DownloadCapacity, GrowthRule)
{
    const size_t max = size_t(1) << 30;
    const struct
    {
        size_t alloc, length, expected, maximum, result;
    } cases[] = {
        {2, 100, 0, max, 103},          // length + 1.5 x capacity
        {1000, 100, 0, max, 1600},
        {1000, 100, 5000, max, 5000},   // the expected size when it has room
        {1000, 100, 1099, max, 1600},   // ... and only then
        {1000, 100, 1100, max, 1100},
        {1000, 100, 0, 1500, 1500},     // capped at the maximum
        {1000, 600, 0, 1500, 0},        // cannot fit
        {1000, 100, 5000, 4000, 0},     // an expected size over the maximum
        {SIZE_MAX - 10, 100, 0, SIZE_MAX, 0}, // would overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrowDownloadCapacity(c.alloc, c.length, c.expected, c.maximum), c.result)
            << c.alloc << " + " << c.length << " expecting " << c.expected;
}

class SteppedClock : public PlatformClock
{
public:
    double NowSeconds() override { return now; }
    double now = 0.0;
};

TEST(ConnectionDelegateState, ProgressIsClampedAndEtaFollowsTheRate)
{
    SteppedClock clock;
    SetPlatformClock(&clock);
    PlatformGetTimeSinceStartup(); // origin 0
    ConnectionDelegate* delegate = new ConnectionDelegate;
    EXPECT_TRUE(std::isinf(delegate->GetETA()));
    delegate->DidReceiveResponse(100);
    const std::vector<uint8_t> bytes(150, 7);
    clock.now = 2.0;
    ASSERT_TRUE(delegate->DidReceiveData(bytes.data(), 50));
    EXPECT_DOUBLE_EQ(delegate->GetETA(), 2.0); // 50 left at 25 bytes a second
    EXPECT_FLOAT_EQ(delegate->GetProgress(), 0.5f);
    ASSERT_TRUE(delegate->DidReceiveData(bytes.data(), 100));
    EXPECT_EQ(delegate->GetProgress(), 1.0f) << "150 of 100 announced bytes";
    EXPECT_EQ(delegate->GetETA(), 0.0);
    delegate->DidFinishLoading();
    EXPECT_EQ(delegate->GetETA(), 0.0);
    delegate->Release();
    SetPlatformClock(nullptr);
}

TEST(ConnectionDelegateState, UserInformationComesFromTheAuthorityOnly)
{
    const struct
    {
        const char* url;
        bool found;
        const char* user;
        const char* password;
    } cases[] = {
        {"http://u:p@example.org/x", true, "u", "p"},
        {"https://name@example.org:8080/", true, "name", ""},
        {"example.org/x", false, "", ""},
        {"u:p@example.org/x", true, "u", "p"},
        {"http://example.org/p?m=a@b", false, "", ""},
        {"http://example.org/a@b/c", false, "", ""},
        {"http://example.org#x@y", false, "", ""},
    };
    for (const auto& c : cases)
    {
        ConnectionDelegate* delegate = new ConnectionDelegate;
        EXPECT_EQ(delegate->ParseUserAndPassword(c.url), c.found) << c.url;
        EXPECT_STREQ(delegate->user, c.user) << c.url;
        EXPECT_STREQ(delegate->passwd, c.password) << c.url;
        delegate->Release();
    }
    ConnectionDelegate* delegate = new ConnectionDelegate;
    const std::string longName(400, 'n');
    EXPECT_TRUE(delegate->ParseUserAndPassword(("http://" + longName + ":pw@h/").c_str()));
    EXPECT_EQ(std::strlen(delegate->user), 255u) << "user names are cut to 255 characters";
    delegate->Release();
}
} // namespace
