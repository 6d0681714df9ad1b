// FixedFunctionShaderGenerator: GLSL ES text for draws without a GPU program.
//
// The ES 2.0 device condenses its fixed-function state (lighting, material
// colour sources, texture stages with their combiner words, texture
// coordinate generation, fog, alpha test) into a FixedFunctionKey and asks
// for one vertex and one fragment shader text. The generator is pure: it owns
// no GL objects and keeps no state. The three orderings key the device's
// program, vertex-shader and fragment-shader caches; each compares only the
// fields that change its text, so keys that differ elsewhere share a shader.
//
// Combiner word: bits 0-1 source of argument B, 2-7 its operand; 8-15 the
// operation (bit 15 set: bits 13-14 pick a three-argument operation, bits
// 8-9 are the source of argument C and 10-12 its operand); 16-17 source of
// argument A, 18-23 its operand; 24-31 the scale. Sources: 0 previous stage,
// 1 this unit's texture, 2 the unit's constant colour, 3 the vertex colour.
// Operands: 0 colour, 1 alpha, 2 one minus colour, 3 one minus alpha.
//
// Main (render) thread only: unsupported words are reported through the
// console and the engine log.
#pragma once

#include <cstdint>
#include <string>

struct FixedFunctionKey
{
    enum
    {
        kMaxUnits = 8
    };
    uint32_t colorCombiner[kMaxUnits] = {};
    uint32_t alphaCombiner[kMaxUnits] = {};
    uint8_t cubeMap[kMaxUnits] = {};
    int32_t texGen[kMaxUnits] = {};
    int32_t unitCount = 0;
    uint8_t lighting = 0;
    uint8_t specular = 0;
    uint8_t allDirectional = 0;
    int8_t lightCount = 0;
    int8_t fogMode = 0;       // 0 none, 1 linear, 2 exp, 3 exp2
    int8_t alphaTest = 0;     // 0 and 8 no test, 1 discard all, 2..7 compare
    uint8_t uniformColor = 0; // no vertex colours: _glesFFColor instead
    uint8_t colorMaterialAmbientDiffuse = 0;
    uint8_t colorMaterialEmission = 0;
};

std::string GenerateFixedFunctionVertexShader(const FixedFunctionKey& key);
std::string GenerateFixedFunctionFragmentShader(const FixedFunctionKey& key);

// Strict weak orderings for the device's caches.
struct FixedFunctionProgramLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const;
};
struct FixedFunctionVertexLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const;
};
struct FixedFunctionFragmentLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const;
};

// Reads a key written as text, for tools and tests: space-separated
// "name=value" items, all optional:
//   units=N  color0=HEX .. color7=HEX  alpha0=HEX .. alpha7=HEX
//   cube0=0|1 ..  texgen0=N ..  lighting=0|1  specular=0|1  directional=0|1
//   lights=N  fog=0..3  alphatest=0..8  uniformcolor=0|1  cmad=0|1  cme=0|1
// An alpha word not given takes the colour word. False with a message in
// error for an unknown item or a value out of range.
bool ParseFixedFunctionKey(const std::string& text, FixedFunctionKey& key, std::string& error);
