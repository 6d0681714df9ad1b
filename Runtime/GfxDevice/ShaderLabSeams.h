// The few shader-side types the device's interface names before the shader
// values and texture environments exist in full: a float or vector value of
// a pass (a literal, or the name of a material property), the texture
// environment of a built-in texture slot, and the property sheet values are
// resolved against. Until property sheets hold values, a value resolves to
// its literal.
#pragma once

#include "Runtime/Math/Vector4.h"

namespace ShaderLab
{
class PropertySheet;

// A float of a pass: the literal, or nameID >= 0 for a property.
struct FloatVal
{
    float val = 0.0f;
    int nameID = -1;

    FloatVal() = default;
    explicit FloatVal(float literal) : val(literal) {}
    float Get(const PropertySheet* props) const { return val; }
};

// A vector (colour) of a pass: the literal, or nameID >= 0 for a property.
struct VectorVal
{
    float val[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int nameID = -1;

    VectorVal() = default;
    VectorVal(float x, float y, float z, float w) : val{x, y, z, w} {}
    Vector4f Get(const PropertySheet* props) const { return Vector4f(val[0], val[1], val[2], val[3]); }
};

// The texture a built-in texture slot holds; empty until a texture is set.
class TextureEnvironment
{
public:
    TextureEnvironment() = default;
    TextureEnvironment(const TextureEnvironment&) = delete;
    TextureEnvironment& operator=(const TextureEnvironment&) = delete;

    int GetTextureID() const { return m_TextureID; }
    int GetDimension() const { return m_Dimension; }
    void SetTexture(int textureID, int dimension)
    {
        m_TextureID = textureID;
        m_Dimension = dimension;
    }

private:
    int m_TextureID = 0;
    int m_Dimension = 0;
};
} // namespace ShaderLab
