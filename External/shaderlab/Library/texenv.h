// TextureEnvironment: the value of one texture property of a property sheet
// (the texture bound to it or the default it falls back to, its dimension,
// texgen mode and mip bias, and a texture matrix built from scale, offset,
// pivot and rotation or taken from a matrix property). TextureBinding: what
// a device texture stage is set up from; the back ends Prepare one from an
// environment and Apply it to a unit.
//
// An environment bound to a texture object is linked into that texture's
// list and hears of its UV scale and mip bias changes. The property sheet
// that creates an environment is its owner sheet; a UV scale or mip bias
// change marks the sheet's material so its cached texture state is dropped.
// Main thread only.
#pragma once

#include "External/shaderlab/Library/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"

#include <cstdint>

namespace Duzad
{
class Material;
}

namespace ShaderLab
{
class PropertySheet;
struct ParsedTextureDefaults;

// Dimension codes of environments: 0 none, 1 1D, 2 2D, 3 3D, 4 cube, 5 any.
enum
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDimAny = 5,
    kTexDimCodeCount = 6,
};

// "NONE", "1D", "2D", "3D", "cubemap", "any"; "NONE" outside 0..5.
const char* TextureDimensionName(int dimension);

class TextureEnvironment : public TextureEnvironmentLink
{
public:
    // Dimension 0, required dimension 5, nothing bound, UV scale (1, 1), mip
    // bias 0, texgen 0, default texture -1, matrix reset.
    TextureEnvironment();
    // A texture property's defaults: the default texture and matrix
    // property interned, dimension and required dimension the property's.
    explicit TextureEnvironment(const ParsedTextureDefaults& defaults);
    // Every field; the copy joins the source's texture list when the source
    // is in one.
    TextureEnvironment(const TextureEnvironment& other);
    TextureEnvironment& operator=(const TextureEnvironment&) = delete;
    ~TextureEnvironment() override = default;

    // Binds a texture ID (0 unbinds: the default texture's ID is in use).
    // With a texture object the environment takes its UV scale and mip bias,
    // joins its list, and logs a dimension mismatch against the required
    // dimension (the texture stays bound). Without one it leaves any list.
    void SetTexture(TextureID texture, int dimension, Texture* object = nullptr,
                    Vector4f* scaleOffsetTarget = nullptr);
    // SetTexture with the object's ID and dimension (or unbinds for null);
    // texelInfo (may be null) and, when builtinVectorIndex is not -1, the
    // device's built-in vector of that index receive (texel size x, y, GL
    // width, GL height).
    void SetTextureFromTexture(Texture* object, Vector4f* texelInfo, int builtinVectorIndex);

    // 0 scale x, 1 scale y, 2 offset x, 3 offset y, 4 pivot x, 5 pivot y,
    // 6 rotation (degrees). Other indices are logged and change nothing.
    void SetMatrixParam(int index, float value);
    void SetRotation(float degrees);
    // Values within 0.000001 of (0, 0) and (1, 1) snap to them and leave the
    // identity flag alone.
    void SetOffset(float x, float y);
    void SetScale(float x, float y);
    void SetPivot(float x, float y);
    // A matrix of its own: no matrix property, not the identity.
    void SetMatrix(const float matrix[16]);
    // The identity from scale (1, 1) and zero offset, pivot and rotation.
    void ResetMatrix();
    // The matrix property whose value replaces the matrix; not the identity.
    void SetMatrixName(FastPropertyName name);
    void SetTexGen(int mode) { m_TexGen = mode; }
    void SetRequiredDimension(int dimension) { m_RequiredDimension = dimension; }

    // The texture notifications: the UV scale goes into the scale-offset
    // target; both mark the owner sheet's material.
    void TextureUVScaleChanged(float x, float y) override;
    void TextureMipBiasChanged(float bias) override;

    void SetOwnerSheet(PropertySheet* sheet) { m_OwnerSheet = sheet; }
    PropertySheet* GetOwnerSheet() const { return m_OwnerSheet; }
    void SetScaleOffsetTarget(Vector4f* target) { m_ScaleOffsetTarget = target; }
    Vector4f* GetScaleOffsetTarget() const { return m_ScaleOffsetTarget; }

    int GetDimension() const { return m_Dimension; }
    int GetRequiredDimension() const { return m_RequiredDimension; }
    TextureID GetTextureID() const { return m_TextureID; }
    TextureID GetTextureInUse() const { return m_TextureInUse; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }
    float GetMipBias() const { return m_MipBias; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    FastPropertyName GetMatrixName() const { return m_MatrixName; }
    float GetScaleX() const { return m_Scale[0]; }
    float GetScaleY() const { return m_Scale[1]; }
    float GetOffsetX() const { return m_Offset[0]; }
    float GetOffsetY() const { return m_Offset[1]; }
    float GetPivotX() const { return m_Pivot[0]; }
    float GetPivotY() const { return m_Pivot[1]; }
    float GetRotation() const { return m_Rotation; }
    bool IsIdentity() const { return m_Identity; }
    int GetTexGen() const { return m_TexGen; }
    FastPropertyName GetDefaultTexture() const { return m_DefaultTexture; }

    // 3D needs has3DTextures, cube hasCubemaps; the others always work.
    static bool IsDimensionSupported(int dimension);

private:
    void RebuildMatrix();
    void MarkOwnerMaterial();

    int m_Dimension = kTexDimNone;
    int m_RequiredDimension = kTexDimAny;
    TextureID m_TextureID = 0;
    TextureID m_TextureInUse = 0;
    PropertySheet* m_OwnerSheet = nullptr; // with the list node of the base: the texture link
    Vector4f* m_ScaleOffsetTarget = nullptr;
    float m_UVScale[2] = {1.0f, 1.0f};
    float m_MipBias = 0.0f;
    Matrix4x4f m_Matrix{Matrix4x4f::kIdentity};
    FastPropertyName m_MatrixName;
    float m_Scale[2] = {1.0f, 1.0f};
    float m_Offset[2] = {0.0f, 0.0f};
    float m_Pivot[2] = {0.0f, 0.0f};
    float m_Rotation = 0.0f;
    bool m_Identity = true;
    int m_TexGen = kTexGenDisabled;
    FastPropertyName m_DefaultTexture;
};

// One prepared texture stage.
struct TextureBinding
{
    TextureID texture = 0;
    int value = 0;        // passed through from the caller
    float mipBias = 0.0f;
    uint8_t texDim = 0;   // dimension in bits 0-3, texgen mode in bits 4-7
    uint8_t flags = 0;    // bit 0: the matrix is the identity
    float matrix[16] = {};

    int GetDimension() const { return texDim & 0x0F; }
    int GetTexGen() const { return texDim >> 4; }
    bool IsIdentity() const { return (flags & 1) != 0; }

    // Fills out from env: the default texture of the required dimension
    // when nothing is in use (dimension 0 or 5 reported as 2), the matrix or
    // the matrix property's value from props, with the UV scale folded into
    // rows 0 and 1.
    static void Prepare(const TextureEnvironment& env, int value, const PropertySheet* props, TextureBinding& out);
    // Prepare for a SetTexture stage: the environment of the texture
    // property textureName in props (any dimension, with the lookup's
    // fallbacks), and when matrixName is not -1 that matrix property's value
    // as the stage's matrix.
    static void PrepareForStage(int textureName, int matrixName, const PropertySheet* props, TextureBinding& out);
    // SetTexture, SetTextureTransform (stages 0 to 7 only), SetTextureBias
    // on the current device.
    static void Apply(int stage, const TextureBinding& binding);
};

// Installs what marks a material's cached per-pass texture state as stale
// (the materials install it; null does nothing).
void SetMaterialTextureStateHook(void (*hook)(Duzad::Material& material));
} // namespace ShaderLab
