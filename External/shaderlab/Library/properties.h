// PropertySheet: every value a shader pass reads by name (floats, vectors
// and colours, matrices, textures with their placement). A runtime shader
// owns one sheet of defaults, each material a copy of it with its saved
// values, and one global sheet holds values for all shaders (Get-
// GlobalProperties, PassRenderState.h).
//
// Each texture entry owns its TextureEnvironment and points at two
// companion vectors: "<name>_ST" (scale x and y times the texture's UV
// scale, offset x and y) and "<name>_TexelSize" (texel size x and y, GL width
// and height). A companion lives in the sheet's vectors, or in the device's
// built-in vector when its name is a built-in one.
//
// Sheets are used on the main thread; only the reference count is atomic.
#pragma once

#include "External/shaderlab/Library/FastPropertyName.h"
#include "External/shaderlab/Library/ThreadSharedObject.h"
#include "External/shaderlab/Library/texenv.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <map>
#include <set>

class Texture;

namespace Duzad
{
class Material;
}

namespace ShaderLab
{
class PropertySheet : public ThreadSharedObject
{
public:
    struct TextureProperty
    {
        TextureEnvironment* texEnv = nullptr; // owned
        Vector4f* scaleOffsetValue = nullptr; // "_ST"
        Vector4f* texelSizeValue = nullptr;   // "_TexelSize"
    };
    typedef std::map<FastPropertyName, float> Floats;
    typedef std::map<FastPropertyName, Vector4f> Vectors;
    typedef std::map<FastPropertyName, Matrix4x4f> Matrices;
    typedef std::map<FastPropertyName, TextureProperty> TexEnvs;
    typedef std::set<FastPropertyName> ColorMarks;

    // Empty, count 1, no owner.
    PropertySheet();
    // Values and colour marks copied; every texture entry gets a new
    // environment copied from the source's (owned by this sheet) and new
    // companions holding the source companions' values. No owner.
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;
    // Frees the environments (they leave their textures' lists).
    ~PropertySheet() override;

    bool HasProperty(FastPropertyName name) const;
    const float* GetFloat(FastPropertyName name) const;
    const Vector4f* GetVector(FastPropertyName name) const;
    const Matrix4x4f* GetMatrix(FastPropertyName name) const;
    TextureEnvironment* FindTextureEnvironment(FastPropertyName name) const;
    const TextureProperty* FindTextureEntry(FastPropertyName name) const;

    void SetFloat(FastPropertyName name, float value);
    void SetVector(FastPropertyName name, const Vector4f& value);
    // component 0..3; a new name starts at (0, 0, 0, 0). Other components
    // are logged and change nothing.
    void SetVectorComponent(FastPropertyName name, int component, float value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);
    void MarkAsColor(FastPropertyName name) { m_ColorMarks.insert(name); }
    bool IsColor(FastPropertyName name) const { return m_ColorMarks.count(name) != 0; }

    // Binds texture (null unbinds and resets both companions), updating the
    // companions from it. A texture whose dimension differs from the
    // property's declared one (unless "any") is logged and stays bound.
    void SetTexture(FastPropertyName name, Texture* texture);
    // SetTexture with the placement: offset, scale, pivot and rotation set in
    // that order (scale and offset snap to (1, 1) and (0, 0)).
    void SetTextureAndPlacement(FastPropertyName name, Texture* texture, float scaleX, float scaleY,
                                float offsetX, float offsetY, float pivotX, float pivotY, float rotation);
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTextureOffset(FastPropertyName name, float x, float y);
    // component 0..3 of (scale x, scale y, offset x, offset y); others are
    // logged and change nothing.
    void SetTexturePlacementComponent(FastPropertyName name, int component, float value);
    void SetTextureRotation(FastPropertyName name, float degrees);
    // Installs a texture property from its parsed defaults with its
    // companions, replacing an entry of that name.
    void AddTextureFromDefaults(FastPropertyName name, const ParsedTextureDefaults& defaults);

    // The sheet's own size plus 8 per float, 20 per vector, 68 per matrix,
    // 16 per texture entry and 8 per colour mark.
    int GetMemorySize() const;

    Duzad::Material* GetOwnerMaterial() const { return m_Owner; }
    void SetOwnerMaterial(Duzad::Material* owner) { m_Owner = owner; }

    const Floats& GetFloats() const { return m_Floats; }
    const Vectors& GetVectors() const { return m_Vectors; }
    const Matrices& GetMatrices() const { return m_Matrices; }
    const TexEnvs& GetTexEnvs() const { return m_TexEnvs; }
    const ColorMarks& GetColorMarks() const { return m_ColorMarks; }

private:
    TextureProperty& GetOrCreateTextureProperty(FastPropertyName name);
    // Points the entry at "<name><suffix>": the device's built-in vector, or
    // the sheet's vector (added with initial when absent).
    Vector4f* CompanionVector(FastPropertyName name, const char* suffix, const Vector4f& initial);
    void CreateCompanions(FastPropertyName name, TextureProperty& entry);
    void UpdateCompanionsFromTexture(TextureProperty& entry, Texture& texture);
    void CheckDimension(FastPropertyName name, const TextureEnvironment& env, Texture& texture) const;

    Floats m_Floats;
    Vectors m_Vectors;
    Matrices m_Matrices;
    TexEnvs m_TexEnvs;
    ColorMarks m_ColorMarks;
    Duzad::Material* m_Owner = nullptr;
};
} // namespace ShaderLab
