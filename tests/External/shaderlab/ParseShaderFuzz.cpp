// Random bytes and mutated seeds through the shader language front end.
#include "External/shaderlab/Library/ParseTree.h"

#include <cstddef>
#include <cstdint>

// Parses each input of up to 1 MiB for two renderer kinds, describes any tree that comes back and
// deletes it, with one error list shared by both runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    ShaderErrorList errors;
    for (int renderer : {ShaderLab::kRendererGLES, ShaderLab::kRendererGLES20})
    {
        ShaderLab::ParsedShader* tree =
            ShaderLab::ParseShaderTree(reinterpret_cast<const char*>(data), int(size), renderer, errors);
        if (tree != nullptr)
            ShaderLab::DescribeParsedShader(*tree);
        delete tree;
    }
    return 0;
}
