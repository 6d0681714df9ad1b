// The GLES capability steps over injected glGetString answers: the
// extension test by whole word, the identification lines and the
// renderer-string flags. No context is needed: the counting table answers.
#include "tests/support/gfx/CountingGLFunctions.h"

#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// Fixture that puts a counting table in front of the GL functions, so tests choose what
// glGetString answers and read back how often it was called. The kept extension string outlives a
// test, so it is forgotten on both sides: a string left by one test would otherwise answer the
// next.
class GLESCapsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current table has to be wrapped before the next line installs the counting one; in
        // the other order the wrapper would be handed itself.
        gl.Wrap(GLFunctions());
        SetGLFunctions(&gl.Table());
        ForgetGLExtensions();
        caps.ResetToDefaults();
    }
    void TearDown() override
    {
        // The installed table is a member of this fixture, so it must be withdrawn before the
        // fixture is destroyed.
        SetGLFunctions(nullptr);
        ForgetGLExtensions();
    }

    // The console text of fn.
    template <class F>
    std::string Console(F fn)
    {
        char* buffer = nullptr;
        size_t size = 0;
        FILE* stream = open_memstream(&buffer, &size);
        SetConsoleStream(stream);
        fn();
        SetConsoleStream(nullptr);
        // open_memstream brings buffer and size up to date only on a flush or a close, so the text
        // is copied after fclose. The buffer belongs to the caller from then on, hence the free.
        std::fclose(stream);
        std::string text(buffer, size);
        free(buffer);
        return text;
    }

    CountingGLFunctions gl;
    DeviceCaps caps;
};
} // namespace

TEST_F(GLESCapsTest, ExtensionsMatchOnlyWholeWords)
{
    // The short npot name first occurs inside the longer first word, so a search that gave up at
    // that failed hit would never reach the real last word.
    gl.InjectString(GL_EXTENSIONS, "GL_OES_texture_npot_extra GL_EXT_blend_minmax GL_OES_depth24 GL_OES_texture_npot");
    const struct
    {
        const char* name;
        bool found;
    } rows[] = {
        {"GL_OES_texture_npot_extra", true}, // first word
        {"GL_OES_texture_npot", true},       // last word, after a longer word it begins
        {"GL_EXT_blend_minmax", true},
        {"GL_OES_depth", false},             // a prefix of a longer word
        {"OES_depth24", false},              // the end of a word
        {"GL_OES_depth24 GL_OES_texture_npot", false}, // a name with a space
        {"", false},
        {nullptr, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(HasGLExtension(row.name), row.found) << (row.name != nullptr ? row.name : "null");
    // The string was fetched once and kept.
    EXPECT_EQ(gl.Count("glGetString"), 1);
    // The kept string still answers, so the new driver string goes unseen by HasGLExtension.
    // ExtensionListContains works on the list it is given and finds the same name.
    gl.InjectString(GL_EXTENSIONS, "GL_OES_mapbuffer");
    EXPECT_FALSE(HasGLExtension("GL_OES_mapbuffer"));
    EXPECT_TRUE(ExtensionListContains("GL_OES_mapbuffer", "GL_OES_mapbuffer"));
}

TEST_F(GLESCapsTest, ANullExtensionStringAnswersFalseAndIsAskedAgain)
{
    // A null answer is not kept: two lookups cost two calls, and the third, once the driver has a
    // string, makes it three.
    gl.InjectString(GL_EXTENSIONS, nullptr);
    EXPECT_FALSE(HasGLExtension("GL_OES_depth24"));
    EXPECT_FALSE(HasGLExtension("GL_OES_depth24"));
    EXPECT_EQ(gl.Count("glGetString"), 2);
    gl.InjectString(GL_EXTENSIONS, "GL_OES_depth24");
    EXPECT_TRUE(HasGLExtension("GL_OES_depth24"));
    EXPECT_EQ(gl.Count("glGetString"), 3);
}

TEST_F(GLESCapsTest, IdentificationPrintsTheDriverStrings)
{
    gl.InjectString(GL_RENDERER, "llvmpipe (LLVM 15.0.6, 256 bits)");
    gl.InjectString(GL_VENDOR, nullptr);
    gl.InjectString(GL_VERSION, "OpenGL ES 3.2 Mesa 22.3.6");
    gl.InjectString(GL_EXTENSIONS, "GL_OES_depth24 GL_OES_mapbuffer");
    // Non-zero values go in first, so the zeros expected below prove that the step writes both
    // IDs.
    caps.vendorID = 5;
    caps.rendererID = 6;
    const std::string text = Console([&] { FillDeviceCapsIdentification(caps); });
    EXPECT_EQ(text, "Renderer: llvmpipe (LLVM 15.0.6, 256 bits)\n"
                    "Vendor:   <unknown>\n"
                    "Version:  OpenGL ES 3.2 Mesa 22.3.6\n"
                    "GL_OES_depth24 GL_OES_mapbuffer\n");
    EXPECT_EQ(caps.vendorString, "<unknown>");
    EXPECT_EQ(caps.driverVersionString, caps.versionString);
    EXPECT_EQ(caps.vendorID, 0);
    EXPECT_EQ(caps.rendererID, 0);
    // The expectation is computed from this machine's own memory size, so it holds wherever the
    // test runs.
    EXPECT_EQ(caps.estimatedVideoMemoryMB, float(EstimateVideoMemoryMB(GetPhysicalMemoryMB())));

    gl.InjectString(GL_EXTENSIONS, nullptr);
    const std::string failed = Console([&] { FillDeviceCapsIdentification(caps); });
    EXPECT_NE(failed.find("glGetString(GL_EXTENSIONS) - failure\n"), std::string::npos) << failed;
}

TEST_F(GLESCapsTest, RendererStringFlags)
{
    const struct
    {
        const char* renderer;
        bool powerVR, adreno, mali;
    } rows[] = {
        {"PowerVR SGX 543", true, false, false},
        {"Adreno (TM) 320", false, true, false},
        {"Mali-400 MP", false, false, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false, false, false},
        {"powervr", false, false, false}, // the comparison is case-sensitive
    };
    for (const auto& row : rows)
    {
        gl.InjectString(GL_RENDERER, row.renderer);
        // The text is dropped; Console only keeps the identification lines out of the test output.
        Console([&] { FillDeviceCapsIdentification(caps); });
        // The same caps serve every row, so a flag must also be cleared: isMali, true for the Mali
        // row, has to be false again for llvmpipe.
        FillRendererFlags(caps);
        EXPECT_EQ(caps.isPowerVR, row.powerVR) << row.renderer;
        EXPECT_EQ(caps.isAdreno, row.adreno) << row.renderer;
        EXPECT_EQ(caps.isPowerVROrAdreno, row.powerVR || row.adreno) << row.renderer;
        EXPECT_EQ(caps.isMali, row.mali) << row.renderer;
        // Device generation 0 on Linux: never the colour-mask workaround.
        EXPECT_FALSE(caps.needsColorMaskWorkaround) << row.renderer;
    }
}

TEST(DeviceCapsTest, Defaults)
{
    DeviceCaps caps;
    EXPECT_EQ(caps.shaderLevel, 5);
    EXPECT_EQ(caps.estimatedVideoMemoryMB, 16.0f);
    EXPECT_EQ(caps.deviceLightLimit, 8);
    EXPECT_EQ(caps.textureSizeLimit, 256);
    EXPECT_EQ(caps.cubemapSizeLimit, 64);
    EXPECT_EQ(caps.maxRenderTextureSize, 128);
    EXPECT_TRUE(caps.hasFixedFunction);
    EXPECT_TRUE(caps.extraUnitLighting);
    EXPECT_FALSE(caps.hasSRGB);
    EXPECT_FALSE(caps.forceWindowed);
    // Codes 0 to 12 start out supported and any code from 13 up does not.
    for (int code = 0; code < kTextureFormatCodeCount; ++code)
        EXPECT_EQ(caps.supportsTextureFormat[code], code <= 12) << "texture format " << code;
    for (int code = 0; code < kRenderTextureFormatCodeCount; ++code)
        EXPECT_EQ(caps.supportsRenderTextureFormat[code], code == 7 || code == 9) << "render format " << code;
}
