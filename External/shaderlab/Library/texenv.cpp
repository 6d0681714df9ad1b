/*
 * Holds the state of one texture property and turns it into a binding for a device stage. An
 * environment stores the texture, its cached UV scale and mip bias, and a matrix built from scale,
 * offset, pivot and rotation. When the texture changes, the notification methods refresh the
 * cached values and mark the owning material through a hook. For drawing, Prepare copies what a
 * stage needs into a TextureBinding, and Apply later sends that copy to the device without going
 * back to the environment.
 */
#include "External/shaderlab/Library/texenv.h"

#include "External/shaderlab/Library/ParsedRecords.h"
#include "External/shaderlab/Library/PassRenderState.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace ShaderLab
{
namespace
{
const char* const kDimensionNames[kTexDimCodeCount] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
// Scales this close to 1 and offsets this close to 0 count as exact, so rounding noise does not
// cost an environment its identity flag.
const float kSnapEpsilon = 0.000001f;
const int kTransformStageCount = 8;

// Stays null until SetMaterialTextureStateHook is called, and MarkOwnerMaterial does nothing until
// then.
void (*s_MaterialTextureStateHook)(Duzad::Material&) = nullptr;

// The texture in use of the environment a default texture name stands for:
// a built-in slot of the device, else the global sheet's entry.
TextureID DefaultTextureInUse(FastPropertyName name)
{
    if (!name.IsValid())
        return 0;
    // A built-in name is never looked up in the global sheet. One that stands for a vector or
    // matrix gives 0, as does a missing device.
    if (name.IsBuiltin())
    {
        GfxDevice* device = GetGfxDevicePtr();
        if (!name.IsBuiltinTexture() || device == nullptr || name.BuiltinIndex() >= kBuiltinTextureCount)
            return 0;
        return device->GetBuiltinParamValues().GetTextureParam(name.BuiltinIndex()).GetTextureInUse();
    }
    const TextureEnvironment* env = GetGlobalProperties().FindTextureEnvironment(name);
    return env != nullptr ? env->GetTextureInUse() : 0;
}
} // namespace

const char* TextureDimensionName(int dimension)
{
    // A code outside the table reads as "NONE", so the result can always go straight into a log
    // message.
    return dimension >= 0 && dimension < kTexDimCodeCount ? kDimensionNames[dimension] : kDimensionNames[0];
}

void SetMaterialTextureStateHook(void (*hook)(Duzad::Material& material))
{
    s_MaterialTextureStateHook = hook;
}

TextureEnvironment::TextureEnvironment() = default;

TextureEnvironment::TextureEnvironment(const ParsedTextureDefaults& defaults)
{
    m_DefaultTexture.Init(defaults.defaultTextureName.c_str());
    if (!defaults.matrixName.empty())
        m_MatrixName.Init(defaults.matrixName.c_str());
    // A named matrix is looked up only in Prepare, so its content is unknown here and it cannot
    // count as identity.
    m_Identity = defaults.matrixName.empty();
    m_TexGen = defaults.texGen;
    m_Dimension = defaults.dimension;
    m_RequiredDimension = defaults.dimension;
}

// The list node is not copied, because each environment needs a link of its own. Owner sheet and
// scale-offset target still point at the source's, so a copy made for another sheet must have both
// redirected, as PropertySheet's copy constructor does.
TextureEnvironment::TextureEnvironment(const TextureEnvironment& other)
    : TextureEnvironmentLink(),
      m_Dimension(other.m_Dimension),
      m_RequiredDimension(other.m_RequiredDimension),
      m_TextureID(other.m_TextureID),
      m_TextureInUse(other.m_TextureInUse),
      m_OwnerSheet(other.m_OwnerSheet),
      m_ScaleOffsetTarget(other.m_ScaleOffsetTarget),
      m_MipBias(other.m_MipBias),
      m_Matrix(other.m_Matrix),
      m_MatrixName(other.m_MatrixName),
      m_Rotation(other.m_Rotation),
      m_Identity(other.m_Identity),
      m_TexGen(other.m_TexGen),
      m_DefaultTexture(other.m_DefaultTexture)
{
    for (int i = 0; i < 2; ++i)
    {
        m_UVScale[i] = other.m_UVScale[i];
        m_Scale[i] = other.m_Scale[i];
        m_Offset[i] = other.m_Offset[i];
        m_Pivot[i] = other.m_Pivot[i];
    }
    // Join the same texture's list, right behind the source.
    if (other.m_TextureNode.IsInList())
        ListNode<TextureEnvironmentLink>::InsertBefore(other.m_TextureNode.GetNext(), &m_TextureNode);
}

void TextureEnvironment::SetTexture(TextureID texture, int dimension, Texture* object, Vector4f* scaleOffsetTarget)
{
    m_TextureID = texture;
    m_ScaleOffsetTarget = scaleOffsetTarget;
    // The default is resolved now and its ID stored. The UV scale and mip bias below start from
    // neutral values, so nothing of the previous texture remains when there is no object.
    m_TextureInUse = texture != 0 ? texture : DefaultTextureInUse(m_DefaultTexture);
    m_Dimension = dimension;
    m_UVScale[0] = 1.0f;
    m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
    if (object == nullptr)
    {
        // No texture tells this environment about changes any more.
        m_TextureNode.RemoveFromList();
        return;
    }
    // Cached so that Prepare and the sheet's setters can work without the texture object.
    // TextureUVScaleChanged and TextureMipBiasChanged refresh the copies.
    m_UVScale[0] = object->GetUVScaleX();
    m_UVScale[1] = object->GetUVScaleY();
    m_MipBias = object->GetSettings().m_MipBias;
    object->AddTextureEnvironment(*this);
    const int objectDimension = object->DimensionCode();
    // A mismatch is reported after the binding is complete, and the texture stays bound.
    if (m_RequiredDimension != kTexDimAny && objectDimension != m_RequiredDimension)
    {
        char message[256];
        std::snprintf(message, sizeof(message), "Error assigning %s texture to %s texture property: Dimensions must match",
                      TextureDimensionName(objectDimension), TextureDimensionName(m_RequiredDimension));
        ErrorString(message);
    }
}

void TextureEnvironment::SetTextureFromTexture(Texture* object, Vector4f* texelInfo, int builtinVectorIndex)
{
    if (object == nullptr)
    {
        SetTexture(0, m_RequiredDimension, nullptr, m_ScaleOffsetTarget);
        return;
    }
    // The existing scale-offset target is passed back in, since SetTexture overwrites it with
    // whatever it is given.
    SetTexture(object->GetTextureID(), object->DimensionCode(), object, m_ScaleOffsetTarget);
    const Vector4f texel(object->GetTexelSizeX(), object->GetTexelSizeY(), float(object->GetGLWidth()),
                         float(object->GetGLHeight()));
    if (texelInfo != nullptr)
        *texelInfo = texel;
    GfxDevice* device = GetGfxDevicePtr();
    if (builtinVectorIndex >= 0 && builtinVectorIndex < kBuiltinVectorCount && device != nullptr)
        device->GetBuiltinParamValues().GetVectorParam(builtinVectorIndex) = texel;
}

// Moves the pivot to the origin, scales, rotates, then moves back and adds the offset, so the
// pivot point itself shifts only by the offset. With no rotation, scale 2, pivot 0.5 and offset 0,
// the x translation is 0.5 - 0.5 * 2 = -0.5, and u = 0.5 maps to 2 * 0.5 - 0.5 = 0.5.
void TextureEnvironment::RebuildMatrix()
{
    float c = 1.0f;
    float s = 0.0f;
    // Skipping the trigonometry at 0 keeps the cosine and sine at exactly 1 and 0.
    if (m_Rotation != 0.0f)
    {
        const float angle = m_Rotation / 360.0f * 2.0f * 3.1415927f;
        c = std::cos(angle);
        s = std::sin(angle);
    }
    const float sx = m_Scale[0], sy = m_Scale[1];
    const float ox = m_Offset[0], oy = m_Offset[1];
    const float px = m_Pivot[0], py = m_Pivot[1];
    m_Matrix.SetZero();
    m_Matrix.Get(0, 0) = c * sx;
    m_Matrix.Get(1, 0) = -s * sx;
    m_Matrix.Get(0, 1) = s * sy;
    m_Matrix.Get(1, 1) = c * sy;
    m_Matrix.Get(2, 2) = 1.0f;
    m_Matrix.Get(3, 3) = 1.0f;
    m_Matrix.Get(0, 3) = px + ox - px * c * sx - s * sy * py;
    m_Matrix.Get(1, 3) = py + oy + px * s * sx - py * c * sy;
}

void TextureEnvironment::SetMatrixParam(int index, float value)
{
    if (index < 0 || index > 6)
    {
        ErrorString("Texture matrix parameter index out of range (0 to 6)");
        return;
    }
    // The table order fixes the meaning of the index: 3 is offset y and 6 the rotation in degrees.
    // PropertySheet::SetTexturePlacementComponent relies on the first four.
    float* const params[7] = {&m_Scale[0], &m_Scale[1], &m_Offset[0], &m_Offset[1],
                              &m_Pivot[0], &m_Pivot[1], &m_Rotation};
    *params[index] = value;
    // Cleared whatever the value is, so even setting scale x to 1 here ends the identity state.
    m_Identity = false;
    if (m_Rotation != 0.0f)
    {
        RebuildMatrix();
        return;
    }
    m_Matrix.Get(0, 0) = m_Scale[0];
    m_Matrix.Get(1, 1) = m_Scale[1];
    m_Matrix.Get(0, 3) = m_Offset[0];
    m_Matrix.Get(1, 3) = m_Offset[1];
}

void TextureEnvironment::SetRotation(float degrees)
{
    m_Rotation = degrees;
    // The setters only ever clear the flag. Turning back to 0 degrees leaves it false until
    // ResetMatrix.
    if (std::fabs(degrees) >= kSnapEpsilon)
        m_Identity = false;
    RebuildMatrix();
}

void TextureEnvironment::SetOffset(float x, float y)
{
    // Both components must be near 0 to snap. (0.0000005, 0.5) is kept as given, and the flag is
    // cleared.
    if (std::fabs(x) < kSnapEpsilon && std::fabs(y) < kSnapEpsilon)
    {
        m_Offset[0] = 0.0f;
        m_Offset[1] = 0.0f;
    }
    else
    {
        m_Offset[0] = x;
        m_Offset[1] = y;
        m_Identity = false;
    }
    RebuildMatrix();
}

void TextureEnvironment::SetScale(float x, float y)
{
    // The same rule around 1: (0.9999995, 1) becomes (1, 1), while (1, 2) is stored unchanged and
    // clears the flag.
    if (std::fabs(x - 1.0f) < kSnapEpsilon && std::fabs(y - 1.0f) < kSnapEpsilon)
    {
        m_Scale[0] = 1.0f;
        m_Scale[1] = 1.0f;
    }
    else
    {
        m_Scale[0] = x;
        m_Scale[1] = y;
        m_Identity = false;
    }
    RebuildMatrix();
}

// The identity flag can stay as it is, because a pivot alone has no effect: with scale 1 and no
// rotation the translation is px - px * 1 = 0.
void TextureEnvironment::SetPivot(float x, float y)
{
    m_Pivot[0] = x;
    m_Pivot[1] = y;
    RebuildMatrix();
}

void TextureEnvironment::SetMatrix(const float matrix[16])
{
    std::memcpy(m_Matrix.m_Data, matrix, sizeof(m_Matrix.m_Data));
    // Prepare prefers a named matrix to the stored one, so the name must go for this matrix to be
    // used. Scale, offset, pivot and rotation keep their old values, and the next call that
    // rebuilds the matrix replaces this one.
    m_MatrixName = FastPropertyName();
    m_Identity = false;
}

void TextureEnvironment::ResetMatrix()
{
    m_MatrixName = FastPropertyName();
    m_Matrix.SetIdentity();
    // The flag may be set only because the matrix, its name and all the placement values are reset
    // together here. The UV scale belongs to the texture and is left alone.
    m_Identity = true;
    m_Scale[0] = m_Scale[1] = 1.0f;
    m_Offset[0] = m_Offset[1] = 0.0f;
    m_Pivot[0] = m_Pivot[1] = 0.0f;
    m_Rotation = 0.0f;
}

void TextureEnvironment::SetMatrixName(FastPropertyName name)
{
    m_MatrixName = name;
    m_Identity = false;
}

void TextureEnvironment::MarkOwnerMaterial()
{
    if (m_OwnerSheet == nullptr || s_MaterialTextureStateHook == nullptr)
        return;
    if (Duzad::Material* material = m_OwnerSheet->GetOwnerMaterial())
        s_MaterialTextureStateHook(*material);
}

void TextureEnvironment::TextureUVScaleChanged(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    // The matrix needs no rebuild, since Prepare multiplies the UV scale in later. The target does
    // hold the product, so with scale 4 a new UV scale of 0.5 writes 2.
    if (m_ScaleOffsetTarget != nullptr)
        *m_ScaleOffsetTarget = Vector4f(x * m_Scale[0], y * m_Scale[1], m_Offset[0], m_Offset[1]);
    MarkOwnerMaterial();
}

void TextureEnvironment::TextureMipBiasChanged(float bias)
{
    m_MipBias = bias;
    MarkOwnerMaterial();
}

bool TextureEnvironment::IsDimensionSupported(int dimension)
{
    // Only 3D and cube textures depend on a device capability. Every other code, even an unknown
    // one, is reported as supported.
    if (dimension == kTexDim3D)
        return GetDeviceCaps().has3DTextures;
    if (dimension == kTexDimCube)
        return GetDeviceCaps().hasCubemaps;
    return true;
}

void TextureBinding::Prepare(const TextureEnvironment& env, int value, const PropertySheet* props,
                             TextureBinding& out)
{
    out = TextureBinding();
    TextureID texture = env.GetTextureInUse();
    int dimension = env.GetDimension();
    if (texture == 0)
    {
        texture = FallbackTextureIDForDimension(env.GetRequiredDimension());
        if (dimension == kTexDimNone || dimension == kTexDimAny)
            dimension = kTexDim2D;
    }
    out.texture = texture;
    out.value = value;
    // Both values share one byte, the dimension in the low four bits and the texgen mode in the
    // high four: dimension code 2 with mode 1 packs to 0x12.
    out.texDim = uint8_t((dimension & 0x0F) | ((env.GetTexGen() & 0x0F) << 4));
    out.mipBias = env.GetMipBias();

    bool identity = env.IsIdentity();
    if (env.GetMatrixName().IsValid())
    {
        // A named matrix takes priority over the environment's own and is read at this moment, so
        // a later change of the property needs a new Prepare.
        const Matrix4x4f& matrix = LookupMatrix(props, env.GetMatrixName(), nullptr);
        std::memcpy(out.matrix, matrix.GetPtr(), sizeof(out.matrix));
        identity = false;
    }
    else
    {
        std::memcpy(out.matrix, env.GetMatrix().GetPtr(), sizeof(out.matrix));
    }
    const float uvX = env.GetUVScaleX(), uvY = env.GetUVScaleY();
    if (uvX != 1.0f || uvY != 1.0f)
    {
        // The matrix is stored by columns, so indices 0, 4, 8 and 12 form the x row. The whole row
        // is scaled, translation included: scale 2 and offset 0.5 with a UV scale of 0.5 become 1
        // and 0.25. Only the copy in the binding changes.
        for (int column = 0; column < 4; ++column)
        {
            out.matrix[0 + column * 4] *= uvX;
            out.matrix[1 + column * 4] *= uvY;
        }
        identity = false;
    }
    out.flags = identity ? 1 : 0;
}

void TextureBinding::Apply(int stage, const TextureBinding& binding)
{
    // Unlike the lookups above, which check for a missing device, this takes the device by
    // reference, so one must exist.
    GfxDevice& device = GetGfxDevice();
    const int dimension = binding.GetDimension();
    device.SetTexture(stage, binding.texture, dimension);
    // Transforms are sent only for stages 0 to 7. Later stages still get their texture and mip
    // bias.
    if (stage >= 0 && stage < kTransformStageCount)
        device.SetTextureTransform(stage, dimension, binding.GetTexGen(), binding.IsIdentity(), binding.matrix);
    device.SetTextureBias(stage, binding.mipBias);
}
} // namespace ShaderLab
