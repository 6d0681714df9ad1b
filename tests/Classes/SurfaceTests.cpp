// The main surface over the recording GL table: buffer creation, the
// multisample and discard branches, presentation rules and refused storage.
#include "tests/Classes/ShellTestSupport.h"

#include "Runtime/Misc/Player/PlayerHooks.h"
#include "Runtime/Misc/CaptureScreenshot.h"

#include <filesystem>
#include <unistd.h>

using namespace shelltest;

namespace
{
// Creates, presents, resolves and destroys the main surface against a recording GL table, then
// checks the surface's fields and the text of the logged calls. The usual path is MakeSurface,
// ProbeGLExtensions, PlayerLoadFirstLevel, a quality setting, then PresentMainSurface, which is
// where a changed setting takes effect. Because that first present rebuilds buffers, tests clear
// the log and present again to look at an ordinary frame. GetMainSurface, GetShellState and
// GLCalls give references to shared state, so values read through them change as later calls run.
class SurfaceTest : public ShellTest
{
protected:
    // The view needs its bounds and drawable before MakeSurface runs, and 480 by 320 is the size
    // the storage checks expect. The extensions are only listed here; tests that rely on them call
    // ProbeGLExtensions themselves.
    void SetUp() override
    {
        ShellTest::SetUp();
        view.SetBounds(0, 0, 480, 320);
        view.layer.drawable = &drawable;
        GetShellState().glView = &view;
        host.extensions = {"GL_EXT_discard_framebuffer", "GL_APPLE_framebuffer_multisample"};
    }

    // Fixes the formats at RGB565 with 16-bit depth, so a test without depth has to call
    // InitGLSurface directly. The tests here leave samples at 0 and reach multisampling through
    // the quality setting and a present.
    void MakeSurface(int samples = 0)
    {
        InitGLSurface(&view, kColorFormatRGB565, kDepthFormat16, samples, &GetMainSurface());
    }

    EAGLView view;
    TestDrawable drawable;
};

// Builds the text that the log is compared with: the name, then the values in decimal, joined by
// commas without spaces. Call("BindFramebuffer", {0x8CA8, 5}) gives "BindFramebuffer(36008,5)", so
// hexadecimal constants can be used freely in the expected calls.
std::string Call(const char* name, std::initializer_list<long> values)
{
    std::string text = std::string(name) + "(";
    bool first = true;
    for (long v : values)
    {
        text += (first ? "" : ",") + std::to_string(v);
        first = false;
    }
    return text + ")";
}
} // namespace

TEST_F(SurfaceTest, CreatesColourFramebufferAndDepthWithoutMultisampling)
{
    MakeSurface();
    const EAGLSurface& surface = GetMainSurface();
    EXPECT_EQ(surface.width, 480.0f);
    EXPECT_EQ(surface.height, 320.0f);
    EXPECT_NE(surface.colorRenderbuffer, 0u);
    EXPECT_NE(surface.framebuffer, 0u);
    EXPECT_NE(surface.depthRenderbuffer, 0u);
    EXPECT_EQ(surface.msaaFramebuffer, 0u);
    EXPECT_EQ(surface.samples, 0) << "extensions are not probed yet, so no samples";
    // EAGL presents whichever renderbuffer is bound, so creation must end with the colour buffer
    // bound and not the depth buffer it also makes.
    EXPECT_EQ(BoundRenderbuffer(), surface.colorRenderbuffer);
    std::vector<std::string>& calls = GLCalls();
    // The calls are searched for anywhere in the log, so this test does not fix the order in which
    // storage is made and attached.
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call("RenderbufferStorage", {0x81A5, 480, 320})), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        Call("FramebufferRenderbuffer", {GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, long(surface.depthRenderbuffer)})),
              calls.end());
}

TEST_F(SurfaceTest, AntiAliasingTurnedOnMakesTheNextPresentCreateFourSampleBuffers)
{
    MakeSurface();
    ProbeGLExtensions();
    PlayerLoadFirstLevel();
    host.MutableSettings().qualityAntiAliasing = 4;
    // Drops the calls made by creation, so that the storage calls found below can only come from
    // the present.
    ResetMockGL();

    PresentMainSurface();
    const EAGLSurface& surface = GetMainSurface();
    EXPECT_EQ(surface.samples, 4);
    EXPECT_NE(surface.msaaFramebuffer, 0u);
    EXPECT_NE(surface.msaaRenderbuffer, 0u);
    EXPECT_NE(surface.msaaDepthbuffer, 0u);
    EXPECT_EQ(surface.depthRenderbuffer, 0u) << "the plain depth buffer goes while multisampling";
    // This is a reference to the live log. After the second ResetMockGL the same name shows only
    // the calls of the second present.
    std::vector<std::string>& calls = GLCalls();
    // Colour and depth must have the same sample count and size, since a framebuffer whose
    // attachments differ in samples is incomplete in GL.
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call("RenderbufferStorageMultisample", {4, 0x8D62, 480, 320})),
              calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call("RenderbufferStorageMultisample", {4, 0x81A5, 480, 320})),
              calls.end());
    // The next frame renders into the multisample framebuffer.
    EXPECT_EQ(BoundFramebuffer(), surface.msaaFramebuffer);

    // The present after that resolves it into the main framebuffer.
    ResetMockGL();
    PresentMainSurface();
    // Guards the three indexed reads below. The fixed positions also require the resolve to be the
    // first GL work of a present: multisample framebuffer as the source, main framebuffer as the
    // destination, then the resolve itself.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], Call("BindFramebuffer", {0x8CA8, long(surface.msaaFramebuffer)}));
    EXPECT_EQ(calls[1], Call("BindFramebuffer", {0x8CA9, long(surface.framebuffer)}));
    EXPECT_EQ(calls[2], "ResolveMultisampleFramebuffer()");
}

TEST_F(SurfaceTest, OneSampleBehavesLikeNone)
{
    MakeSurface();
    ProbeGLExtensions();
    PlayerLoadFirstLevel();
    host.MutableSettings().qualityAntiAliasing = 1;
    PresentMainSurface();
    // The counts below cover the second present only. Whether the first one made multisample
    // buffers shows in msaaFramebuffer, which must still be 0.
    ResetMockGL();
    PresentMainSurface();
    EXPECT_EQ(GetMainSurface().msaaFramebuffer, 0u);
    EXPECT_EQ(CountCalls("ResolveMultisampleFramebuffer"), 0u);
    EXPECT_EQ(CountCalls("RenderbufferStorageMultisample"), 0u);
}

TEST_F(SurfaceTest, DiscardListsColourOnlyWhileMultisampling)
{
    struct Case
    {
        int antiAliasing;
        std::string discard;
    };
    // Without multisampling the colour buffer is the picture about to be shown, so only depth and
    // stencil may be discarded. With four samples the colour has already been resolved into the
    // main framebuffer, so the multisample colour can be dropped as well.
    const Case cases[] = {
        {0, Call("DiscardFramebuffer", {GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT})},
        {4, Call("DiscardFramebuffer", {0x8CA8, GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT})},
    };
    for (const Case& c : cases)
    {
        // The surface and the player's entry state outlive a round of the loop, so both are reset
        // to keep the first row's buffers and loaded level out of the second.
        ResetMainSurfaceState();
        ResetPlayerEntryPointState();
        MakeSurface();
        ProbeGLExtensions();
        PlayerLoadFirstLevel();
        host.MutableSettings().qualityAntiAliasing = c.antiAliasing;
        PresentMainSurface(); // takes the new sample count
        ResetMockGL();
        PresentMainSurface();
        std::vector<std::string> discards;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. Exactly one discard is allowed per present, and the assertion after the
        // loop also guards the read of discards[0].
        for (const std::string& call : GLCalls())
            if (call.rfind("DiscardFramebuffer", 0) == 0)
                discards.push_back(call);
        ASSERT_EQ(discards.size(), 1u) << "anti-aliasing " << c.antiAliasing;
        EXPECT_EQ(discards[0], c.discard) << "anti-aliasing " << c.antiAliasing;
    }
}

TEST_F(SurfaceTest, NoDepthFormatDiscardsStencilOnly)
{
    // A depth format of 0 leaves the surface without a depth buffer, so depth must drop off the
    // discard list while stencil stays on it.
    InitGLSurface(&view, kColorFormatRGB565, 0, 0, &GetMainSurface());
    ProbeGLExtensions();
    EXPECT_EQ(GetMainSurface().depthRenderbuffer, 0u);
    ResetMockGL();
    PresentMainSurface();
    // The closing bracket is part of the searched text, so a list with a further attachment would
    // not count as a match.
    EXPECT_EQ(CountCalls(Call("DiscardFramebuffer", {GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT})), 1u);
}

TEST_F(SurfaceTest, PresentWhilePausedOrSuppressedMakesNoGLCall)
{
    MakeSurface();
    ProbeGLExtensions();
    // Sets one flag at a time, so each has to stop the present by itself: round 0 is paused only,
    // round 1 suppressed only.
    for (int which = 0; which < 2; ++which)
    {
        GetShellState().paused = which == 0;
        GetShellState().presentationSuppressed = which == 1;
        ResetMockGL();
        int presentsBefore = drawable.presents;
        PresentMainSurface();
        EXPECT_TRUE(GLCalls().empty()) << (which == 0 ? "paused" : "suppressed");
        EXPECT_EQ(drawable.presents, presentsBefore);
    }
    GetShellState().paused = false;
    GetShellState().presentationSuppressed = false;
    PresentMainSurface();
    // Exactly one present shows that the two blocked ones were dropped and not kept for later.
    EXPECT_EQ(drawable.presents, 1);
}

TEST_F(SurfaceTest, RefusedStoragePrintsFailedAndRestoresTheRenderbufferBinding)
{
    // Binds a renderbuffer that creation did not make, so there is an earlier binding to put back
    // when storage is refused.
    ShellGL().BindRenderbuffer(GL_RENDERBUFFER, 77);
    drawable.refuseStorage = true;
    testing::internal::CaptureStdout();
    MakeSurface();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("FAILED allocating render buffer storage from gles context"), std::string::npos);
    EXPECT_EQ(GetMainSurface().colorRenderbuffer, 0u);
    EXPECT_EQ(GetMainSurface().framebuffer, 0u);
    // CreateSurface binds the (missing) colour renderbuffer at its end; the
    // failed step itself put 77 back first.
    std::vector<std::string>& calls = GLCalls();
    auto restored = std::find(calls.begin(), calls.end(), "BindRenderbuffer(77)");
    EXPECT_NE(restored, calls.end());
    // Creation has to stop at the refused colour storage, before a framebuffer is generated that
    // would have nothing to show.
    EXPECT_EQ(CountCalls("GenFramebuffers"), 0u);
}

TEST_F(SurfaceTest, RefusedPresentPrintsTheFileAndLine)
{
    MakeSurface();
    drawable.refusePresent = true;
    testing::internal::CaptureStdout();
    PresentMainSurface();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("failed to present renderbuffer ("), std::string::npos);
    // The match ends at the colon, so the test does not depend on which line of that source file
    // prints the message.
    EXPECT_NE(out.find("EAGLSurface.cpp:"), std::string::npos);
}

TEST_F(SurfaceTest, ThirtyTwoBitColourSwitchedOnRemakesTheColourBuffers)
{
    MakeSurface();
    EXPECT_FALSE(drawable.lastRGBA8);
    // Copied by value, because the surface itself is changed in place by the present below.
    GLuint before = GetMainSurface().colorRenderbuffer;
    host.MutableSettings().use32BitDisplayBuffer = true;
    PresentMainSurface();
    EXPECT_TRUE(GetMainSurface().use32bitColor);
    EXPECT_TRUE(drawable.lastRGBA8);
    // A different name tells a remade renderbuffer from new storage given to the old one. The two
    // storage calls are one from MakeSurface and one from the present.
    EXPECT_NE(GetMainSurface().colorRenderbuffer, before);
    EXPECT_EQ(drawable.storageCalls, 2);
}

TEST_F(SurfaceTest, ContentScaleFollowsTargetResolution)
{
    GetShellState().screen.scale = 2.0f;
    struct Case
    {
        int targetResolution;
        float width, scale;
    };
    // The view is 480 points wide on a screen of scale 2. Rows 0 and 2 use the full scale, 480 x 2
    // = 960 pixels, while row 1 uses scale 1 and stays at 480.
    const Case cases[] = {{0, 960, 2.0f}, {1, 480, 1.0f}, {2, 960, 2.0f}};
    for (const Case& c : cases)
    {
        ResetMainSurfaceState();
        // The scale is held both by the shell and by the view. Both go back to 1, or row 1 would
        // start from the 2 that row 0 left behind.
        SetContentScale(1.0f);
        view.SetContentScaleFactor(1.0f);
        host.MutableSettings().targetResolution = c.targetResolution;
        MakeSurface();
        EXPECT_EQ(GetMainSurface().width, c.width) << "target resolution " << c.targetResolution;
        EXPECT_EQ(GetContentScale(), c.scale) << "target resolution " << c.targetResolution;
    }
}

TEST_F(SurfaceTest, ResolveIntoATargetOnlyWhileMultisampling)
{
    MakeSurface();
    ProbeGLExtensions();
    EXPECT_FALSE(ResolveMainSurfaceInto(50, 7, 0, 0, 9));
    PlayerLoadFirstLevel();
    host.MutableSettings().qualityAntiAliasing = 2;
    PresentMainSurface();
    const EAGLSurface& surface = GetMainSurface();
    EXPECT_FALSE(MainSurfaceNeedsResolve(surface.framebuffer));
    EXPECT_FALSE(MainSurfaceNeedsResolve(surface.msaaFramebuffer));
    ResetMockGL();
    // Read before the resolve, because the last expected call must bind this same framebuffer
    // again.
    GLuint bound = BoundFramebuffer();
    EXPECT_TRUE(ResolveMainSurfaceInto(50, 7, 0, 0, 9));
    // The whole log is compared, so both the order and the absence of other calls are checked.
    // Framebuffer 50 receives texture 7 as colour and renderbuffer 9 as depth before the
    // multisample framebuffer is bound as the source.
    std::vector<std::string> expected = {
        Call("GetIntegerv", {GL_FRAMEBUFFER_BINDING}),
        Call("BindFramebuffer", {0x8CA9, 50}),
        Call("FramebufferTexture2D", {0x8CA9, GL_COLOR_ATTACHMENT0, 7}),
        Call("FramebufferRenderbuffer", {0x8CA9, GL_DEPTH_ATTACHMENT, 9}),
        Call("BindFramebuffer", {0x8CA8, long(surface.msaaFramebuffer)}),
        "ResolveMultisampleFramebuffer()",
        Call("BindFramebuffer", {GL_FRAMEBUFFER, long(bound)}),
    };
    EXPECT_EQ(GLCalls(), expected);
}

TEST_F(SurfaceTest, DestroyMakesTheShellContextCurrentAndRestoresTheOther)
{
    // Only the addresses of these two variables matter; they serve as two distinct context
    // handles.
    int shell = 0, other = 0;
    GetShellState().contexts = &backend;
    GetShellState().glContext = &shell;
    backend.current = &other;
    MakeSurface();
    DestroySurface(&GetMainSurface());
    EXPECT_EQ(GetMainSurface().colorRenderbuffer, 0u);
    EXPECT_EQ(GetMainSurface().framebuffer, 0u);
    EXPECT_EQ(backend.current, &other);
    // GL names belong to a context, so the surface must be deleted under the shell's own. That
    // takes one switch to it and one back; the count also covers MakeSurface, which must not
    // switch.
    EXPECT_EQ(backend.contextSwitches, 2);
    EXPECT_EQ(CountCalls("Finish"), 1u);
}

TEST_F(SurfaceTest, AQueuedScreenshotIsReadFromTheResolvedFramebufferWhenPresenting)
{
    MakeSurface();
    ProbeGLExtensions();
    PlayerLoadFirstLevel();
    host.MutableSettings().qualityAntiAliasing = 4;
    PresentMainSurface(); // makes the multisample buffers
    const EAGLSurface& surface = GetMainSurface();
    ASSERT_NE(surface.msaaFramebuffer, 0u);

    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("shell-shot-" + std::to_string(::getpid()));
    // The program's hooks read the frame back from the bound framebuffer.
    struct ShellReadBack : PlayerHooks
    {
        bool ReadFramePixels(int x, int y, int width, int height, uint8_t* destination) override
        {
            return ReadBoundFramebufferPixels(x, y, width, height, destination);
        }
        Rectf GetRenderWindowRect() override { return Rectf(0, 0, 480, 320); }
    } hooks;
    SetPlayerHooks(&hooks);
    QueueScreenshotInFolder(folder.string(), "shot.png", 0);
    ASSERT_TRUE(IsScreenshotQueued());
    ResetMockGL();
    PresentMainSurface();
    // The file is written apart from the present, so the test waits here before it looks for the
    // file and removes the folder.
    WaitForScreenshotWriter();
    // The hooks object is local to this test, so the global pointer to it is cleared before it
    // goes out of scope.
    SetPlayerHooks(nullptr);

    std::vector<std::string>& calls = GLCalls();
    // Gives the index of the first matching call, or the size of the log when there is none. Once
    // read is known to be a real index, a missing bind or resolve comes out too large and fails
    // its comparison.
    auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    const long resolve = at("ResolveMultisampleFramebuffer()");
    const long bind = at(Call("BindFramebuffer", {GL_FRAMEBUFFER, long(surface.framebuffer)}));
    const long read = at("ReadPixels()");
    ASSERT_LT(read, long(calls.size())) << "nothing was read back";
    EXPECT_LT(resolve, bind) << "the frame is resolved first";
    EXPECT_LT(bind, read) << "and read from the resolved framebuffer";
    EXPECT_FALSE(IsScreenshotQueued());
    EXPECT_TRUE(std::filesystem::exists(folder / "shot.png"));
    std::filesystem::remove_all(folder);
}
