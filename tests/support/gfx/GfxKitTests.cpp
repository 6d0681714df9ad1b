// The kit itself: both context kinds in one process through the shell's
// headless back end, drawn through the device's GL table and read back from
// the shell's main surface; and the pixel helpers' failure output.
#include "tests/support/gfx/HeadlessGLContext.h"
#include "tests/support/gfx/PixelHelpers.h"

#include "Classes/EAGLSurface.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Clears the main surface through the installed table, then checks the call count, the size, the
// colour and the error state. The counts are reset first so that exactly one glClear is expected;
// what names the context in failure messages.
void ClearAndCheck(HeadlessGLContext& context, const char* what)
{
    context.Counting().ResetCounts();
    context.BindMainSurface();
    GL().ClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    GL().Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(context.Counting().Count("glClear"), 1) << what;
    RGBAImage image = context.ReadBack();
    ASSERT_EQ(image.width, 64) << what;
    ASSERT_EQ(image.height, 64) << what;
    // 0.25, 0.5 and 0.75 times 255 are 63.75, 127.5 and 191.25. The tolerance of 1 accepts 127 as
    // well as 128 for the middle one, as drivers may round either way.
    EXPECT_TRUE(RegionHasColor(image, 0, 0, 64, 64, 64, 128, 191, 255, 1)) << what;
    EXPECT_EQ(GL().GetError(), GLenum(GL_NO_ERROR)) << what;
}

std::vector<std::string> s_Logged;
// Keeps each message as its own element, so a test can check how many were logged.
void RecordLog(const char* message, const char*, int)
{
    s_Logged.push_back(message);
}

// Turns null into an empty string, because a std::string must not be built from null. A test that
// has to tell the two apart calls GL().GetString directly.
std::string GLText(GLenum name)
{
    const GLubyte* text = GL().GetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}
} // namespace

TEST(HeadlessGLContextTest, MakesAnES2AndThenAnES11ContextThroughTheShell)
{
    HeadlessGLContext& context = HeadlessGLContext::Shared();

    ASSERT_TRUE(context.Create(2)) << context.LastError();
    EXPECT_EQ(context.GetAPI(), 2);
    EXPECT_EQ(context.GetWidth(), 64);
    EXPECT_EQ(context.GetHeight(), 64);
    const EAGLSurface& es2Surface = GetMainSurface();
    EXPECT_EQ(es2Surface.colorFormat, kColorFormatRGBA8);
    EXPECT_EQ(es2Surface.depthFormat, kDepthFormat16);
    EXPECT_NE(es2Surface.framebuffer, 0u);
    EXPECT_EQ(context.GetDefaultFramebuffer(), es2Surface.framebuffer);
    // An ES 2 request gives Mesa's newer context; the version is what GL says.
    EXPECT_EQ(GLText(GL_VERSION).rfind("OpenGL ES ", 0), 0u) << GLText(GL_VERSION);
    // Starts at -1, so the check for 0 fails if the query writes nothing.
    GLint stencilBits = -1;
    // GL_STENCIL_BITS describes the bound framebuffer, so the main surface has to be bound before
    // the query.
    GL().BindFramebuffer(GL_FRAMEBUFFER, es2Surface.framebuffer);
    GL().GetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(stencilBits, 0);
    ClearAndCheck(context, "ES 2");
    context.Present();

    ASSERT_TRUE(context.Create(1)) << context.LastError();
    EXPECT_EQ(context.GetAPI(), 1);
    EXPECT_NE(GLText(GL_VERSION).find("ES-CM 1.1"), std::string::npos) << GLText(GL_VERSION);
    // The framebuffer entries are the OES ones, and the main surface was made
    // again in this context.
    EXPECT_NE(GL().GenFramebuffers, nullptr);
    // ES 1.1 has no shader entry points; null here also shows that the counting wrapper leaves
    // unset entries unset.
    EXPECT_EQ(GL().CreateProgram, nullptr);
    EXPECT_NE(GetMainSurface().framebuffer, 0u);
    EXPECT_EQ(context.GetDefaultFramebuffer(), GetMainSurface().framebuffer);
    ClearAndCheck(context, "ES 1.1");
    context.Present();
}

TEST(HeadlessGLContextTest, InjectedStringsAnswerGlGetString)
{
    HeadlessGLContext& context = HeadlessGLContext::Shared();
    // Uses the context an earlier test left, of either API, and makes one only when the test runs
    // first or alone.
    if (!context.IsCreated())
    {
        ASSERT_TRUE(context.Create(2)) << context.LastError();
    }
    context.Counting().InjectString(GL_RENDERER, "PowerVR SGX 543");
    context.Counting().InjectString(GL_EXTENSIONS, nullptr);
    EXPECT_EQ(GLText(GL_RENDERER), "PowerVR SGX 543");
    EXPECT_EQ(GL().GetString(GL_EXTENSIONS), nullptr);
    EXPECT_FALSE(GLText(GL_VENDOR).empty()); // not injected: the driver answers
    // The three calls are the renderer, the extensions and the vendor. Injected answers count too,
    // because the entry notes the call before it looks for an answer.
    EXPECT_EQ(context.Counting().Count("glGetString"), 3);
    context.Counting().ClearInjectedStrings();
    EXPECT_NE(GLText(GL_RENDERER), "PowerVR SGX 543");
}

TEST(HeadlessGLContextTest, TheAfterDrawCheckLogsAPendingGLError)
{
    HeadlessGLContext& context = HeadlessGLContext::Shared();
    if (!context.IsCreated())
    {
        ASSERT_TRUE(context.Create(2)) << context.LastError();
    }
    SetLogCallback(RecordLog, false);
    s_Logged.clear();
    CheckGLErrorAfterDraw(__FILE__, __LINE__);
    EXPECT_TRUE(s_Logged.empty()) << "no error pending";
    GL().Enable(0xFFFF); // GL_INVALID_ENUM
    CheckGLErrorAfterDraw(__FILE__, __LINE__);
    SetLogCallback(nullptr, false);
    ASSERT_EQ(s_Logged.size(), 1u);
    // 0x0500 is the value of GL_INVALID_ENUM, the error the bad Enable raised.
    EXPECT_NE(s_Logged[0].find("0x0500"), std::string::npos) << s_Logged[0];
    // Reading a GL error clears it, so none is left once the check has logged it.
    EXPECT_EQ(GL().GetError(), GLenum(GL_NO_ERROR)) << "the check took the error";
}

TEST(PixelHelpersTest, GoldenComparisonPassesOnItselfAndWritesThreeImagesOnADifference)
{
    RGBAImage image(8, 4);
    image.Fill(10, 20, 30, 255);
    image.At(0, 0)[0] = 200; // bottom-left, so row order matters
    const std::string golden = GfxTestOutputFolder() + "/kit-golden.png";
    ASSERT_TRUE(WritePNG(golden, image));

    RGBAImage read;
    ASSERT_TRUE(ReadPNG(golden, read));
    ASSERT_EQ(read.width, 8);
    // PNG stores rows from the top while At(0, 0) is the bottom-left pixel, so this fails if only
    // one of writing and reading flips the rows.
    EXPECT_EQ(read.At(0, 0)[0], 200);
    EXPECT_TRUE(MatchesGolden(image, golden, "kit-same", 0));

    RGBAImage changed = image;
    changed.At(3, 2)[1] = 25; // within 5, not within 4
    EXPECT_TRUE(MatchesGolden(changed, golden, "kit-within", 5));
    const std::string base = GfxTestOutputFolder() + "/kit-changed";
    // Removes the diff of an earlier run, so that the one read below must come from this
    // comparison.
    std::filesystem::remove(base + "-diff.png");
    ::testing::AssertionResult result = MatchesGolden(changed, golden, "kit-changed", 4);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("(3, 2)"), std::string::npos) << result.message();
    EXPECT_TRUE(std::filesystem::exists(base + "-actual.png"));
    EXPECT_TRUE(std::filesystem::exists(base + "-expected.png"));
    RGBAImage diff;
    ASSERT_TRUE(ReadPNG(base + "-diff.png", diff));
    EXPECT_EQ(diff.At(3, 2)[0], 255);
    // This pixel holds 200 in both images, so 0 shows that the diff marks differences and does not
    // repeat the picture.
    EXPECT_EQ(diff.At(0, 0)[0], 0);

    // A missing golden is a failure, not a pass.
    EXPECT_FALSE(MatchesGolden(image, GfxTestOutputFolder() + "/no-such-golden.png", "kit-missing", 0));
    // The region takes in (0, 0), whose red of 200 is 190 away from the expected 10, far beyond
    // the tolerance of 2.
    EXPECT_FALSE(RegionHasColor(image, 0, 0, 2, 1, 10, 20, 30, 255, 2));
    // Starting at x = 1 leaves out the column with the odd pixel, so the other 7 x 4 pixels match
    // exactly.
    EXPECT_TRUE(RegionHasColor(image, 1, 0, 7, 4, 10, 20, 30, 255, 0));
}
