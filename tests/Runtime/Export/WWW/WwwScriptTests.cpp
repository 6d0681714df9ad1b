// The scripts' WWW on a running runtime: downloads from the loopback server
// (plain and TLS) and from file URLs, pumped as the player's frames pump
// them; text decoding by the response's character set, the header parser,
// URL escaping, audio clips from a soundgen WAV, and the finaliser's release.
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/WWW/iPhoneWWW.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "tests/support/http/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace scripttest;

namespace
{
MonoString* Managed(const std::string& text)
{
    return mono_string_new(mono_domain_get(), text.c_str());
}

class WwwScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        ClearReports();
        probe = AddScript(go, "WwwProbe");
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override { DestroyEverything(); }

    std::string Call(const char* method, const std::string& argument)
    {
        void* arguments[] = {Managed(argument)};
        return ManagedToString(CallScript(*probe, method, arguments, 1));
    }
    std::string Call(const char* method) { return ManagedToString(CallScript(*probe, method)); }

    bool IsDone()
    {
        MonoObject* boxed = CallScript(*probe, "IsDone");
        return boxed != nullptr && *static_cast<bool*>(mono_object_unbox(boxed));
    }

    // Starts the download and pumps it as the frames do until it is done
    // (10 s at most).
    void Download(const std::string& url)
    {
        Call("Begin", url);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!IsDone() && std::chrono::steady_clock::now() < deadline)
        {
            PumpWebDownloads();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(IsDone()) << url;
    }

    GameObject* go = nullptr;
    MonoBehaviour* probe = nullptr;
};

HttpRoute Typed(const std::string& contentType, const std::string& body)
{
    HttpRoute route = Respond(200, body);
    route.contentType = contentType;
    return route;
}

TEST_F(WwwScriptTest, TheTextIsDecodedWithTheResponsesCharacterSet)
{
    struct Case
    {
        const char* path;
        const char* contentType;
        std::string body;
        const char* text;
    };
    const Case cases[] = {
        {"/latin1", "text/plain; charset='ISO-8859-1'", "\xE9", "\xC3\xA9"},
        {"/latin1-spaced", "text/plain; Charset= \" iso-8859-1 \" ", "\xE9", "\xC3\xA9"},
        {"/cp1252", "text/plain; charset=windows-1252", "\x80", "\xE2\x82\xAC"},
        {"/plain", "text/plain", "\xC3\xA9", "\xC3\xA9"},
        {"/untyped", "", "caf\xC3\xA9", "caf\xC3\xA9"},
    };
    LoopbackHttpServer server(8, 30.0);
    for (const Case& c : cases)
        server.Route(c.path, Typed(c.contentType, c.body));
    ASSERT_TRUE(server.Start());
    for (const Case& c : cases)
    {
        Download(server.Url(c.path));
        EXPECT_EQ(Call("Error"), "none") << c.path;
        EXPECT_EQ(Call("Text"), c.text) << c.path;
    }
    EXPECT_EQ(CountReports("Unsupported encoding"), 0);
}

TEST_F(WwwScriptTest, AnUnknownCharacterSetIsLoggedOnEveryReadAndReadsAsUtf8)
{
    LoopbackHttpServer server(2, 30.0);
    server.Route("/none", Typed("text/plain; charset=x-none", "caf\xC3\xA9"));
    ASSERT_TRUE(server.Start());
    Download(server.Url("/none"));
    EXPECT_EQ(Call("Text"), "caf\xC3\xA9");
    EXPECT_EQ(CountReports("Unsupported encoding: 'x-none'"), 1);
    EXPECT_EQ(Call("Text"), "caf\xC3\xA9");
    EXPECT_EQ(CountReports("Unsupported encoding: 'x-none'"), 2);
    EXPECT_NE(Call("Headers").find("CONTENT-TYPE=text/plain; charset=x-none|"), std::string::npos) << Call("Headers");
}

TEST_F(WwwScriptTest, TextAndHeadersBeforeTheEndRaiseTheEngineException)
{
    LoopbackHttpServer server(2, 30.0);
    server.Route("/late", Respond(200, "late"));
    ASSERT_TRUE(server.Start());
    Call("Begin", server.Url("/late"));
    EXPECT_EQ(Call("Text"), "DuzadException: WWW is not finished downloading yet");
    EXPECT_EQ(Call("Headers"), "DuzadException: WWW is not ready to read headers yet");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IsDone() && std::chrono::steady_clock::now() < deadline)
        PumpWebDownloads();
    EXPECT_EQ(Call("Text"), "late");
    Call("DisposeNow");
}

TEST_F(WwwScriptTest, TheHeaderParserKeepsTheStatusAndNamedLinesOnly)
{
    EXPECT_EQ(Call("Parse", "HTTP/1.1 200 OK\r\nContent-Type: a\r\nbad line\r\n"),
              "CONTENT-TYPE=a|STATUS=HTTP/1.1 200 OK|");
    EXPECT_EQ(Call("Parse", "x-One: 1\nX-ONE: 2\rHTTP/1.0 404 x\n"), "X-ONE=2|") << "the last value wins";
    EXPECT_EQ(Call("Parse", ""), "");
    void* arguments[] = {nullptr};
    EXPECT_EQ(ManagedToString(CallScript(*probe, "Parse", arguments, 1)), "ArgumentException");
}

TEST_F(WwwScriptTest, EscapingKeepsPrintableAsciiAndEscapesTheRestInLowerCaseHex)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"a b", "a+b"},
        {"\xC3\xA9", "%c3%a9"},
        {"a/b?c=d", "a%2fb%3fc%3dd"},
        {"`@&;:<>\"'\\!#%+$,{}|^[]", "%60%40%26%3b%3a%3c%3e%22%27%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d"},
        {"A-z_0.9~*()", "A-z_0.9~*()"},
        {"\t\x7f", "%09%7f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call("Escape", c.first), c.second) << c.first;
    void* arguments[] = {nullptr};
    EXPECT_EQ(ManagedToString(CallScript(*probe, "Escape", arguments, 1)), "<null>");
}

TEST_F(WwwScriptTest, AServerWithASelfSignedCertificateIsRefused)
{
    LoopbackHttpServer server(2, 30.0);
    server.Route("/secret", Respond(200, "secret"));
    ASSERT_TRUE(server.StartTls());
    ASSERT_EQ(server.Url("/secret").rfind("https://127.0.0.1:", 0), 0u);
    Download(server.Url("/secret"));
    EXPECT_NE(Call("Error"), "none");
    EXPECT_EQ(server.FailedHandshakes(), 1) << "the client refused the server's certificate";
    EXPECT_TRUE(server.Requests().empty());
    MonoObject* boxed = CallScript(*probe, "ByteCount");
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(boxed)), 0);
}

TEST_F(WwwScriptTest, AFileUrlOfASoundgenWavGivesAClipOfItsFrames)
{
    AudioManager* audio =
        static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kAudioManager, audio);
    audio->AfterLoad(0);
    ASSERT_TRUE(audio->IsSoundSystemRunning());
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("www-soundgen-" + std::to_string(getpid()));
    ASSERT_EQ(std::system(("'" DUZAD_TEST_SOUNDGEN "' --out '" + folder.string() + "' --pattern tone%d.wav 7").c_str()),
              0);
    const std::string path = (folder / "tone7.wav").string();
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    sf_close(file);
    Download("file://" + path);
    EXPECT_EQ(Call("Error"), "none");
    EXPECT_EQ(Call("ClipFrames"), std::to_string(info.frames) + " 1 " + std::to_string(info.samplerate));
    DestroyEverything();
    audio->CloseSoundSystem();
    SetManagerByIndex(kAudioManager, nullptr);
    DeleteObjectWithLabel(audio);
    std::filesystem::remove_all(folder);
}

TEST_F(WwwScriptTest, AFinalisedDownloadIsReleasedByTheMainThreadsDrain)
{
    LoopbackHttpServer server(2, 30.0);
    server.Route("/dropped", Respond(200, "dropped"));
    ASSERT_TRUE(server.Start());
    Download(server.Url("/dropped"));
    DrainMainThreadReleaseQueue();
    Call("Finalise");
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(kMainThreadReleaseDownload), 1u)
        << "the finaliser only queued the release";
    RunFrame();
    EXPECT_EQ(GetMainThreadReleaseQueue().GetPendingCount(kMainThreadReleaseDownload), 0u);
}
} // namespace
