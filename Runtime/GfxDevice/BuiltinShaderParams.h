// The engine-maintained shader parameters: four fixed name tables (state
// matrices, built-in vectors, built-in matrices, built-in textures) and the
// store of their current values that every device carries.
//
// A property name found in the vector, matrix or texture table gets an
// identifier pointing into the store: the index OR kBuiltinVectorBit,
// kBuiltinMatrixBit or kBuiltinTextureBit. State matrices hold no value; the
// device computes them at each draw for the programs that declare them.
//
// The tables are built on first lookup and freed by ReleaseBuiltinTables;
// lookups compare whole names exactly (case-sensitive). Main thread only.
#pragma once

#include "External/shaderlab/Library/texenv.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

enum
{
    kStateMatrixCount = 16,
    kBuiltinVectorCount = 96,
    kBuiltinMatrixCount = 12,
    kBuiltinTextureCount = 14,
};

enum : unsigned
{
    kBuiltinVectorBit = 0x40000000u,
    kBuiltinMatrixBit = 0x80000000u,
    kBuiltinTextureBit = 0xC0000000u,
    kBuiltinBitsMask = 0xC0000000u,
};

// Indices of the built-in vectors the device itself writes.
enum BuiltinVectorParam
{
    kShaderVecLightColor0 = 0,
    kShaderVecLightPosition0 = 4,
    kShaderVecLightSpotDirection0 = 8,
    kShaderVecLightAtten0 = 12,
    kShaderVecLightModelAmbient = 16,
    kShaderVecWorldSpaceLightPos0 = 17,
    kShaderVecScale = 40,
    kShaderVecFFColor = 79,
    kShaderVecFFTextureEnvColor0 = 80,
    kShaderVecFFMatEmission = 88,
    kShaderVecFFMatAmbient = 89,
    kShaderVecFFMatDiffuse = 90,
    kShaderVecFFMatSpecular = 91,
    kShaderVecFFMatShininess = 92,
    kShaderVecFFAlphaTestRef = 93,
    kShaderVecFFFogColor = 94,
    kShaderVecFFFogParams = 95,
};

// The current values: 96 vectors, 12 matrices and 14 texture environments
// in table order. All zero at construction except x of
// duzad_LightPosition0..3, which is 1.
struct BuiltinValueStore
{
    BuiltinValueStore();
    BuiltinValueStore(const BuiltinValueStore&) = delete;
    BuiltinValueStore& operator=(const BuiltinValueStore&) = delete;

    Vector4f& GetVectorParam(int index) { return vectors[index]; }
    const Vector4f& GetVectorParam(int index) const { return vectors[index]; }
    Matrix4x4f& GetMatrixParam(int index) { return matrices[index]; }
    const Matrix4x4f& GetMatrixParam(int index) const { return matrices[index]; }
    ShaderLab::TextureEnvironment& GetTextureParam(int index) { return textures[index]; }
    const ShaderLab::TextureEnvironment& GetTextureParam(int index) const { return textures[index]; }

    Vector4f vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    ShaderLab::TextureEnvironment textures[kBuiltinTextureCount];
};

// Index of the name in its table (aliases give the entry they stand for), or
// -1 when the name is not there.
int FindStateMatrix(const char* name);
int FindBuiltinVector(const char* name);
int FindBuiltinMatrix(const char* name);
int FindBuiltinTexture(const char* name);

// The built-in identifier of a property name (index OR its kind's bit), or
// -1 for an ordinary property. State matrices are ordinary properties.
int GetBuiltinPropertyID(const char* name);
inline bool IsBuiltinPropertyID(int id)
{
    return (unsigned(id) & kBuiltinBitsMask) != 0;
}

// The primary names by index (aliases not included).
const char* GetStateMatrixName(int index);
const char* GetBuiltinVectorName(int index);
const char* GetBuiltinMatrixName(int index);
const char* GetBuiltinTextureName(int index);

// Builds the four sorted tables when they are not built yet; lookups call it.
void BuildBuiltinTables();
// Frees the tables (the property-name registry's shutdown).
void ReleaseBuiltinTables();
