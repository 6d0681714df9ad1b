// DovedArizez.WWW and TextAsset as scripts see them: the request a script's
// header and post arrays make, against a loopback server; the schemes a
// download may use; disposal; and a text asset's text and bytes.
#include "tests/Runtime/ExportGenerated/BindingTestEnvironment.h"

#include "Runtime/Export/WWW/iPhoneWWW.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/ExportGenerated/DownloadBindings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/TextAsset.h"
#include "tests/support/http/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using bindingtest::CheckManagedIn;

// Builds managed strings, byte arrays and handles, lets the test scripts open downloads with them
// against a local server, and checks the request sent and the state a script sees. A download
// hangs off its handle's first field, where the native helpers read it. Transfers move on only
// when pumped, so a test waits through PumpUntilDone before it reads a result; the states it then
// compares give done, error and byte count. Strings are widened byte by byte, which keeps zero
// units but suits ASCII only.
MonoString* Text(const std::string& text)
{
    std::u16string units(text.begin(), text.end());
    return mono_string_new_utf16(mono_domain_get(), reinterpret_cast<const mono_unichar2*>(units.data()),
                                 int(units.size()));
}

MonoArray* Strings(const std::vector<std::string>& texts)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), texts.size());
    // References are stored through mono_array_setref so that the garbage collector is told of
    // them.
    for (size_t i = 0; i < texts.size(); ++i)
        mono_array_setref(array, i, Text(texts[i]));
    return array;
}

// An empty string gives an array of length 0, not null. The tests rely on the difference: null
// means no post data.
MonoArray* Bytes(const std::string& bytes)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        mono_array_set(array, char, i, bytes[i]);
    return array;
}

// No constructor runs, so the fields start at zero and the handle holds no download. Null means
// that the class was not found.
MonoObject* NewHandle()
{
    MonoClass* klass =
        mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "BindingTestValues", "Handle");
    return klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
}

// An instance's fields follow the MonoObject header, so the first one lies right behind it. The
// handle must not be null, and the download pointer must stay its first field.
WWW* DownloadOf(MonoObject* handle)
{
    return *reinterpret_cast<WWW**>(reinterpret_cast<char*>(handle) + sizeof(MonoObject));
}

// Pumps the transfers until the handle's download is done (at most 10 s).
bool PumpUntilDone(MonoObject* handle)
{
    // 1000 rounds of at most 10 ms make up the limit. A handle without a download counts as done,
    // so a disposed one ends the wait at once.
    for (int i = 0; i < 1000; ++i)
    {
        PumpWebDownloads();
        if (DownloadOf(handle) == nullptr || DownloadOf(handle)->IsDone())
            return true;
        WaitForWebDownloads(10);
    }
    return false;
}

class DownloadBindings : public ::testing::Test
{
protected:
    void SetUp() override { bindingtest::ClearReports(); }
    // The test body has returned by now, so its server is already gone while the handles still
    // hold their downloads. They are destroyed through the script, and a last pump follows.
    void TearDown() override
    {
        for (MonoObject* handle : handles)
            CheckManagedIn("BridgeChecks", "WwwDestroy", {handle});
        PumpWebDownloads();
    }

    MonoObject* Open(const std::string& url, MonoArray* post, MonoArray* headers)
    {
        MonoObject* handle = NewHandle();
        // Recorded before the check, so the download is disposed of even when the expectation
        // fails.
        handles.push_back(handle);
        EXPECT_EQ(
            CheckManagedIn("BridgeChecks", "WwwOpen",
                           {handle, reinterpret_cast<MonoObject*>(Text(url)),
                            reinterpret_cast<MonoObject*>(post), reinterpret_cast<MonoObject*>(headers)}),
            "bytes 0")
            << "the bytes are empty before the end";
        return handle;
    }

    std::vector<MonoObject*> handles;
};

TEST_F(DownloadBindings, TheRequestTakesThePostDataAndTheLastValueOfEachHeaderName)
{
    struct Case
    {
        const char* what;
        // Names and values alternate. A name without a value is dropped, so {"A", "1", "B"} leaves
        // only A.
        std::vector<std::string> headers;
        WWWHeaders expected;
    };
    // The strings with a zero in them give their length, because building them from the literal
    // alone would stop at the zero and leave "A".
    const Case cases[] = {
        {"odd last element", {"A", "1", "B"}, {{"A", "1"}}},
        {"later name replaces", {"A", "1", "A", "2"}, {{"A", "2"}}},
        {"zero unit kept", {std::string("A\0B", 3), "1"}, {{std::string("A\0B", 3), "1"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeScriptDownloadRequest(Text("http://h/"), nullptr, Strings(c.headers)).headers,
                  c.expected)
            << c.what;
    const ScriptDownloadRequest none = MakeScriptDownloadRequest(Text("http://h/"), nullptr, nullptr);
    // Length -1 with null data stands for no post data, while an empty array gives 0.
    EXPECT_EQ(none.length, -1);
    EXPECT_EQ(none.data, nullptr);
    EXPECT_TRUE(none.headers.empty());
    EXPECT_EQ(MakeScriptDownloadRequest(Text("http://h/"), Bytes(""), nullptr).length, 0);
    const ScriptDownloadRequest body = MakeScriptDownloadRequest(Text("http://h/"), Bytes("xyz"), nullptr);
    // An assertion, so the three bytes below are not read when the length is wrong.
    ASSERT_EQ(body.length, 3);
    EXPECT_EQ(std::string(static_cast<const char*>(body.data), 3), "xyz");
}

TEST_F(DownloadBindings, HeadersTravelWithABodyAndUnsafeOnesAreLeftOutWithALog)
{
    LoopbackHttpServer server;
    server.Route("/form", Respond(200, "ok"));
    ASSERT_TRUE(server.Start());
    // The server's records follow this order: sets 0 to 4 are requests 0 to 4, and the two
    // requests without a body come after them as 5 and 6.
    const std::vector<std::vector<std::string>> headerSets = {{"A", "1", "B"},
                                                              {"A", "1", "A", "2"},
                                                              {"X\r\nY", "1", "C", "3"},
                                                              {std::string("A\0B", 3), "1"},
                                                              {"Good", std::string("v\0w", 3)}};
    for (const auto& headers : headerSets)
    {
        MonoObject* handle = Open(server.Url("/form"), Bytes("x"), Strings(headers));
        ASSERT_TRUE(PumpUntilDone(handle));
        // Done, no error, and the two bytes of "ok": a header that is left out does not fail the
        // download.
        EXPECT_EQ(CheckManagedIn("BridgeChecks", "WwwState", {handle}), "True|none|2");
    }
    // A GET without the headers for no data and for an empty array.
    ASSERT_TRUE(PumpUntilDone(Open(server.Url("/form"), nullptr, Strings({"A", "1"}))));
    // An empty array has no bytes to post, so this becomes a GET like the one before, and its
    // headers are dropped too.
    ASSERT_TRUE(PumpUntilDone(Open(server.Url("/form"), Bytes(""), Strings({"A", "1"}))));

    const std::vector<HttpRequestRecord> requests = server.Requests();
    // Five posts and two GETs; the assertion guards the indexing below.
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "x");
    EXPECT_EQ(requests[0].Header("a"), "1");
    EXPECT_FALSE(requests[0].Has("b"));
    EXPECT_EQ(requests[1].Header("a"), "2");
    // Sent as it is, the line break in the name would start a second header line, so neither half
    // may arrive.
    EXPECT_FALSE(requests[2].Has("x"));
    EXPECT_FALSE(requests[2].Has("y"));
    EXPECT_EQ(requests[2].Header("c"), "3") << "the rest of the map is sent";
    EXPECT_FALSE(requests[3].Has("a"));
    EXPECT_FALSE(requests[3].Has("a\0b"));
    // The name is fine here, but the zero in the value is enough to leave the header out.
    EXPECT_FALSE(requests[4].Has("good"));
    for (size_t i : {5u, 6u})
    {
        EXPECT_EQ(requests[i].method, "GET") << i;
        EXPECT_FALSE(requests[i].Has("a")) << i;
    }
    // One entry each for sets 2, 3 and 4.
    EXPECT_EQ(bindingtest::CountReports("left out (invalid name or line break)"), 3);
}

TEST_F(DownloadBindings, OnlyHttpHttpsAndFileAreFetchedAndNoRedirectLeadsToAFile)
{
    LoopbackHttpServer server;
    HttpRoute redirect = Respond(302, "");
    redirect.location = "file:///etc/hostname";
    server.Route("/moved", redirect);
    ASSERT_TRUE(server.Start());

    // The scheme is refused on opening, so the state is final without pumping and the host is
    // never contacted.
    MonoObject* ftp = Open("ftp://h/x", nullptr, nullptr);
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "WwwState", {ftp}), "True|URL scheme not allowed: ftp|0")
        << "done at once";
    EXPECT_EQ(bindingtest::CountReports("URL scheme not allowed: ftp"), 1);
    MonoObject* gopher = Open("GOPHER://h/x", nullptr, nullptr);
    // The scheme is reported in lower case although the address had capitals, so capitals do not
    // get round the check.
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "WwwState", {gopher}), "True|URL scheme not allowed: gopher|0");

    MonoObject* moved = Open(server.Url("/moved"), nullptr, nullptr);
    ASSERT_TRUE(PumpUntilDone(moved));
    const std::string state = CheckManagedIn("BridgeChecks", "WwwState", {moved});
    // The wording of the redirect error is left open. Only the parts that matter are compared:
    // done, an error, and no bytes of the file.
    EXPECT_EQ(state.rfind("True|", 0), 0u) << state;
    EXPECT_EQ(state.find("|none|"), std::string::npos) << "the redirect fails: " << state;
    EXPECT_EQ(state.substr(state.rfind('|')), "|0") << state;
}

TEST_F(DownloadBindings, DisposingReleasesOnceWithoutAbortingAFinishedDownload)
{
    LoopbackHttpServer server;
    server.Route("/data", Respond(200, "abc"));
    ASSERT_TRUE(server.Start());
    MonoObject* handle = Open(server.Url("/data"), nullptr, nullptr);
    ASSERT_TRUE(PumpUntilDone(handle));
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "WwwState", {handle}), "True|none|3");
    auto* www = static_cast<iPhoneWWW*>(DownloadOf(handle));
    // The extra reference keeps the download alive past its disposal, so that its aborted mark can
    // still be read; the Release at the end gives it back.
    www->Retain();
    // The handle is destroyed in the test itself, so TearDown must not do it again.
    handles.clear();
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "WwwDestroy", {handle}),
              "System.NullReferenceException: WWW class has already been disposed.|"
              "System.NullReferenceException: WWW class has already been disposed.|"
              "System.NullReferenceException: WWW class has already been disposed.");
    EXPECT_EQ(DownloadOf(handle), nullptr);
    EXPECT_EQ(www->GetDelegate()->aborted, 0) << "a finished download is not marked aborted";
    www->Release();
}

TEST_F(DownloadBindings, ATextureBeforeTheEndHoldsTheErrorPicture)
{
    LoopbackHttpServer server;
    server.Route("/picture", Respond(200, "not yet"));
    ASSERT_TRUE(server.Start());
    // Nothing is pumped between opening and asking for the texture, so the download cannot be done
    // yet. The 8x8 size below is the placeholder's.
    MonoObject* handle = Open(server.Url("/picture"), nullptr, nullptr);
    auto* texture = dynamic_cast<Texture2D*>(
        ScriptingWrapperToObject(bindingtest::CallManaged("BridgeChecks", "WwwTexture", {handle})));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(texture->GetDataHeight(), 8);
    // This fixture does not destroy what is left over, so the texture goes here.
    DestroyObjectImmediate(texture);
    PumpUntilDone(handle);
}

TEST_F(DownloadBindings, TextAssetTextEndsAtItsFirstZeroByteAndItsBytesKeepEverything)
{
    auto* asset = static_cast<TextAsset*>(
        Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The length is given because of the inner zero: h, two bytes for é, llo, the zero and "tail!"
    // make 12. The text stops after "héllo", while the bytes keep all 12, and 33 is the code of
    // the last one, "!".
    ASSERT_TRUE(asset->SetScriptText(std::string("h\xc3\xa9llo\0tail!", 12)));
    EXPECT_EQ(CheckManagedIn("BridgeChecks", "Text", {GetManagedWrapper(asset)}),
              "h\xc3\xa9llo|12|33|System.NullReferenceException: ");
    DestroyObjectImmediate(asset);
}

} // namespace
