// The parse-tree records that the runtime state is built from: a texture
// property's defaults and the render state that the shader language's state
// commands describe. The parser fills them; PassRenderState::Build and
// TextureEnvironment's defaults constructor read them. Nothing of the device
// is included, so the front end can own these records.
//
// ParsedRenderState carries the fields the pass render state is built from,
// with the defaults of the bottom state of the parser's state stack; the
// front end adds the channel bindings it validates.
#pragma once

#include "External/shaderlab/Library/ShaderValues.h"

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
    std::map<int, int> tags;
    int lod = 0;
};
} // namespace ShaderLab
