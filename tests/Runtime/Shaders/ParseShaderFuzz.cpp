// Random bytes and mutated seeds through the whole shader language path:
// parse, convert, support test and post-load, over the recording device.
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "External/shaderlab/Library/intshader.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static RecordingGfxDevice* device = [] {
        GetDeviceCaps().ResetToDefaults();
        RecordingGfxDevice* d = new RecordingGfxDevice();
        SetGfxDevice(d);
        ShaderLab::InitShaderLab();
        return d;
    }();
    (void)device;
    ShaderErrorList errors;
    ShaderLab::ParsedShader* tree = nullptr;
    ShaderLab::IntShader* shader = ShaderLab::ParseShader(reinterpret_cast<const char*>(data), int(size), tree,
                                                          errors, ShaderLab::kRendererGLES20);
    if (shader != nullptr)
    {
        shader->PostLoad();
        ShaderLab::DescribeRuntimeShader(*shader);
    }
    delete shader;
    delete tree;
    return 0;
}
