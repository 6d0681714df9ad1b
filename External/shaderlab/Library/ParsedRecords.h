// The parse-tree records that the runtime state is built from: a texture
// property's defaults, the vertex channel bindings a pass or a sub-program
// names, and the render state that the shader language's state commands
// describe. The parser fills them; PassRenderState::Build and
// TextureEnvironment's defaults constructor read them. Nothing of the device
// is included, so the front end can own these records.
//
// ParsedRenderState carries the fields the pass render state is built from,
// with the defaults of the bottom state of the parser's state stack.
#pragma once

#include "External/shaderlab/Library/ShaderValues.h"

#include <cstdint>
#include <map>
#include <string>

namespace ShaderLab
{
struct ParsedTextureDefaults
{
    std::string matrixName;         // empty: the texture matrix comes from the placement
    std::string defaultTextureName; // "white" and the like
    int dimension = 5;              // 5 (any) until set
    int texGen = 0;
};

// Which source channel (0 vertex, 1 normal, 2 colour, 3 first UV, 4 second
// UV, 5 tangent) feeds each shader input: targets 1 Vertex, 2 Color,
// 3 Normal, 4 TexCoord, 5..12 TexCoord0..TexCoord7, 13..28 Attr0..Attr15
// (target 0 is never used). Both masks have bit n for slot or source n.
struct ParsedChannelBindings
{
    enum
    {
        kTargetCount = 29,
    };
    int8_t sourceForTarget[kTargetCount];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    ParsedChannelBindings()
    {
        for (int8_t& source : sourceForTarget)
            source = -1;
    }
    // Stores source for target (0 < target < 29) and sets the mask bits (no
    // source bit for -1).
    void Bind(int source, int target)
    {
        if (target < 0 || target >= kTargetCount)
            return;
        sourceForTarget[target] = int8_t(source);
        targetMask |= 1u << target;
        if (source >= 0 && source < 32)
            sourceMask |= 1u << source;
    }
    // Copies every bound slot of other into this record.
    void Merge(const ParsedChannelBindings& other)
    {
        for (int target = 0; target < kTargetCount; ++target)
        {
            if (other.sourceForTarget[target] != -1)
                Bind(other.sourceForTarget[target], target);
        }
    }
};

struct ParsedRenderState
{
    std::string passName;
    int depthFunc = 4; // LEqual
    int alphaTest = 0; // disabled
    FloatVal alphaTestRef;
    FloatVal shininess;
    int cullMode = 2; // back
    bool depthWrite = true;
    bool lighting = false;
    bool alphaToMask = false;
    int srcBlend = 1; // One
    int dstBlend = 0; // Zero
    int srcBlendAlpha = 1;
    int dstBlendAlpha = 0;
    int blendOp = 0; // Add
    int blendOpAlpha = 0;
    int colorWriteMask = 15;
    VectorVal color{0.0f, 0.0f, 0.0f, 1.0f};
    VectorVal diffuse{0.0f, 0.0f, 0.0f, 1.0f};
    VectorVal ambient{0.0f, 0.0f, 0.0f, 1.0f};
    VectorVal specular{0.0f, 0.0f, 0.0f, 1.0f};
    VectorVal emission{0.0f, 0.0f, 0.0f, 1.0f};
    bool separateSpecular = false;
    // The front end names "duzad_FogStart", "duzad_FogEnd", "duzad_FogDensity"
    // and "duzad_FogColor" here when it builds the bottom state.
    FloatVal fogStart;
    FloatVal fogEnd;
    FloatVal fogDensity;
    VectorVal fogColor;
    int fogMode = -1; // global
    float offsetFactor = 0.0f;
    float offsetUnits = 0.0f;
    int colorMaterial = 0;
    ParsedChannelBindings channels;
    std::map<int, int> tags;
    int lod = 0;
};
} // namespace ShaderLab
