// The texture combiners both OpenGL ES devices make and hand out behind the
// opaque TextureCombiners handle: a binding per stage (texture unit), its
// colour and alpha combiner words and constant colour, and the texture and
// matrix property names the stage looks up in the sheet when the combiners
// are set (-1 keeps the binding they were made with). How the words reach GL
// (glTexEnv combiners or generated shaders) is each device's own. Main
// thread only.
#pragma once

#include "External/shaderlab/Library/ShaderValues.h"
#include "External/shaderlab/Library/texenv.h"

#include <cstdint>

struct TextureCombinerStagesGLES
{
    enum
    {
        kMaxStages = 8
    };

    int count = 0;
    ShaderLab::TextureBinding stages[kMaxStages];
    // Until a stage is given its words: colour and alpha of the texture.
    uint32_t colorCombiner[kMaxStages] = {0x01010000u, 0x01010000u, 0x01010000u, 0x01010000u,
                                          0x01010000u, 0x01010000u, 0x01010000u, 0x01010000u};
    uint32_t alphaCombiner[kMaxStages] = {0x01050004u, 0x01050004u, 0x01050004u, 0x01050004u,
                                          0x01050004u, 0x01050004u, 0x01050004u, 0x01050004u};
    ShaderLab::VectorVal constantColor[kMaxStages];
    // Whether the stage's words read the constant colour (kept by the ES 1.1
    // device, which sets the constant only then).
    bool hasConstant[kMaxStages] = {};
    int textureName[kMaxStages] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int matrixName[kMaxStages] = {-1, -1, -1, -1, -1, -1, -1, -1};

    // count stages bound as texEnvs (none when it is null); count must lie
    // in [0, kMaxStages].
    static TextureCombinerStagesGLES* Create(int count, const ShaderLab::TextureBinding* texEnvs)
    {
        TextureCombinerStagesGLES* combiners = new TextureCombinerStagesGLES;
        combiners->count = count;
        for (int i = 0; i < count && texEnvs != nullptr; ++i)
            combiners->stages[i] = texEnvs[i];
        return combiners;
    }

    // Gives a stage its words, constant colour and property names; false,
    // changing nothing, for a stage out of range.
    bool SetStage(int stage, uint32_t colorWord, uint32_t alphaWord, const ShaderLab::VectorVal& constant,
                  int textureProperty, int matrixProperty)
    {
        if (stage < 0 || stage >= count)
            return false;
        colorCombiner[stage] = colorWord;
        alphaCombiner[stage] = alphaWord;
        constantColor[stage] = constant;
        textureName[stage] = textureProperty;
        matrixName[stage] = matrixProperty;
        return true;
    }
};
