// gles_probe --es2 / --es1: the device lines (identification, extensions, the
// device's creation line) and every field of DeviceCaps for the context the
// shell makes headless (ES 2.0, or ES 1.1 asked for on purpose). Exit status
// 0 when the device was made.
// gles_probe --ff KEY...: the vertex and fragment shader texts the ES 2.0
// device generates for a fixed-function key written as text (the items of
// ParseFixedFunctionKey, in one or several arguments); no GL context needed.
#include "tests/support/shell/StandInPlayerHost.h"
#include "Classes/GfxDeviceFactory.h"
#include "Classes/ShellState.h"
#include "Classes/WindowAndView.h"
#include "Classes/WindowBackends.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionShaderGenerator.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// Player host that remembers the framebuffer number it is told about, so that main can hand the
// same number to the device factory.
class ProbeHost : public StandInPlayerHost
{
public:
    ProbeHost() { MutableSettings().use32BitDisplayBuffer = true; }
    void SetDefaultFramebuffer(uint32_t framebuffer) override
    {
        // The base class still gets the call, so its own handling of the framebuffer stays in
        // effect.
        StandInPlayerHost::SetDefaultFramebuffer(framebuffer);
        defaultFramebuffer = framebuffer;
    }
    // Stays 0, which in OpenGL ES 2.0 names the window system's framebuffer, unless
    // SetDefaultFramebuffer is called.
    uint32_t defaultFramebuffer = 0;
};

// Prints one "name = value" line per field. The macros take the printed name from the field's own
// identifier, so the two cannot differ, but a field added to DeviceCaps shows up only once it gets
// a line here.
void PrintCaps(const DeviceCaps& c)
{
// The cast lets flags and integers share one format: a true flag prints as 1.
#define INT_FIELD(name) std::printf("%s = %d\n", #name, int(c.name))
// %g keeps six significant digits, so 256 prints as "256" but 1234567 as "1.23457e+06".
#define FLOAT_FIELD(name) std::printf("%s = %g\n", #name, double(c.name))
#define STRING_FIELD(name) std::printf("%s = %s\n", #name, c.name.c_str())
    STRING_FIELD(rendererString);
    STRING_FIELD(vendorString);
    STRING_FIELD(versionString);
    STRING_FIELD(driverVersionString);
    INT_FIELD(vendorID);
    INT_FIELD(rendererID);
    INT_FIELD(shaderLevel);
    FLOAT_FIELD(estimatedVideoMemoryMB);
    INT_FIELD(deviceLightLimit);
    INT_FIELD(anisotropyLimit);
    INT_FIELD(samplerUnitLimit);
    INT_FIELD(texCoordSetLimit);
    INT_FIELD(textureUnitLimit);
    INT_FIELD(textureSizeLimit);
    INT_FIELD(cubemapSizeLimit);
    INT_FIELD(maxRenderTextureSize);
    INT_FIELD(supportsAnisotropy);
    INT_FIELD(supportsMipBias);
    INT_FIELD(supportsMaxMipLevel);
    INT_FIELD(hasFixedFunction);
    INT_FIELD(hasPixelLitPaths);
    INT_FIELD(hasMultisampleRT);
    INT_FIELD(hasColorBlendFactors);
    INT_FIELD(supportsSeparateAlphaBlend);
    INT_FIELD(hasBlendEquations);
    INT_FIELD(decoderFlag);
    INT_FIELD(hasRenderTextureMips);
    // The index printed in brackets is the format code itself, from 0 to the count less one.
    for (int code = 0; code < kTextureFormatCodeCount; ++code)
        std::printf("supportsTextureFormat[%d] = %d\n", code, int(c.supportsTextureFormat[code]));
    for (int code = 0; code < kRenderTextureFormatCodeCount; ++code)
        std::printf("supportsRenderTextureFormat[%d] = %d\n", code, int(c.supportsRenderTextureFormat[code]));
    INT_FIELD(hasCubemaps);
    INT_FIELD(has3DTextures);
    INT_FIELD(npotSupport);
    INT_FIELD(hasSRGB);
    INT_FIELD(hasRenderTextures);
    INT_FIELD(supportsCubeRenderTargets);
    INT_FIELD(hasPackedDepthStencil);
    INT_FIELD(hasDepthTexture);
    INT_FIELD(hasDepthStencilTexture);
    INT_FIELD(hasDepthFormat3Texture);
    INT_FIELD(supportsTwoSidedStencil);
    INT_FIELD(extraUnitLighting);
    INT_FIELD(meshDataFlag);
    INT_FIELD(hasGLSL);
    INT_FIELD(maxVertexAttribs);
    INT_FIELD(hasDepth24);
    INT_FIELD(hasVertexArrayObjects);
    INT_FIELD(hasMapBuffer);
    INT_FIELD(isPowerVR);
    INT_FIELD(isPowerVROrAdreno);
    INT_FIELD(isAdreno);
    INT_FIELD(needsColorMaskWorkaround);
    INT_FIELD(isMali);
    INT_FIELD(isMali2);
    INT_FIELD(opaqueBackbufferClear);
    INT_FIELD(dynamicInClientMemory);
    INT_FIELD(forceWindowed);
    INT_FIELD(noSeparateDepthSurface);
    INT_FIELD(noTangentBatching);
#undef INT_FIELD
#undef FLOAT_FIELD
#undef STRING_FIELD
}

// Joins the arguments into one key text, parses it and prints both generated shaders. Returns 2
// when the key does not parse, the same status as for a wrong command line.
int PrintFixedFunctionTexts(int argc, char** argv)
{
    std::string text;
    // Starts at 2 to skip the program name and --ff. A space goes before each argument but the
    // first, so "a" "b" becomes "a b", the same text as one quoted argument "a b".
    for (int i = 2; i < argc; ++i)
        text += std::string(i > 2 ? " " : "") + argv[i];
    FixedFunctionKey key;
    std::string error;
    if (!ParseFixedFunctionKey(text, key, error))
    {
        std::fprintf(stderr, "gles_probe: %s\n", error.c_str());
        return 2;
    }
    const std::string vertex = GenerateFixedFunctionVertexShader(key);
    const std::string fragment = GenerateFixedFunctionFragmentShader(key);
    std::fflush(stdout);
    // The second heading begins on a line of its own only if the vertex text ends with a newline.
    std::printf("-------- vertex shader\n%s-------- fragment shader\n%s", vertex.c_str(), fragment.c_str());
    return 0;
}
} // namespace

const char kUsage[] = "usage: gles_probe --es2\n       gles_probe --es1\n       gles_probe --ff KEY...\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Handled before any window or context is made. --ff with no key also comes here and passes an
    // empty text to the parser.
    if (argc >= 2 && std::strcmp(argv[1], "--ff") == 0)
        return PrintFixedFunctionTexts(argc, argv);
    if (argc != 2 || (std::strcmp(argv[1], "--es2") != 0 && std::strcmp(argv[1], "--es1") != 0))
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const int wantedAPI = std::strcmp(argv[1], "--es1") == 0 ? 1 : 2;
    std::unique_ptr<WindowBackend> backend = CreateHeadlessWindowBackend();
    if (backend == nullptr)
    {
        std::fprintf(stderr, "gles_probe: the headless back end did not start\n");
        return 1;
    }
    // The host and the back end are registered by address, so both have to stay alive while the
    // shell uses them. Registration comes before CreateWindowAndView.
    ProbeHost host;
    SetPlayerHost(&host);
    SetWindowBackend(backend.get());
    ShellState& state = GetShellState();
    // The floating-point and the integer sizes are both 64 and the scale is 1, so they agree.
    state.screen.width = state.screen.height = 64.0f;
    state.screen.windowWidth = state.screen.windowHeight = 64;
    state.screen.scale = 1.0f;
    // The request and the answer use different numbers: ES 2.0 is asked for with 0 but comes back
    // in api as 2, while ES 1.1 is 1 in both.
    state.requestedContextAPI = wantedAPI == 1 ? 1 : 0;
    int width = 0, height = 0, api = 0;
    // A context of the other version counts as a failure too, so the caps printed never belong to
    // an API that was not asked for.
    if (!CreateWindowAndView(&width, &height, &api) || api != wantedAPI)
    {
        std::fprintf(stderr, wantedAPI == 2 ? "gles_probe: no OpenGL ES 2.0 context\n"
                                            : "gles_probe: no OpenGL ES 1.1 context\n");
        return 1;
    }
    // Flushing before and after the creation keeps buffered stdout text in order with lines
    // written by another route meanwhile.
    std::fflush(stdout);
    GfxDevice* device = CreateShellGfxDevice(api, host.defaultFramebuffer);
    std::fflush(stdout);
    if (device == nullptr)
    {
        std::fprintf(stderr, "gles_probe: the device factory made no device\n");
        return 1;
    }
    PrintCaps(GetDeviceCaps());
    std::fflush(stdout);
    // The device goes first, while the back end it was created under still exists.
    delete device;
    // The process ends here: the back end lives on until exit, as the kit
    // keeps it (Mesa's driver must not unload under its own allocations).
    backend.release();
    return 0;
}
