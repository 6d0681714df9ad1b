// Material: a shader paired with the values of its properties (ClassID 21,
// base NamedObject). The saved properties (m_SavedProperties) are what the
// material stores; the live property sheet, built lazily from the shader's
// defaults overwritten with the saved values, is what every draw uses.
// Main thread only.
#pragma once

#include "External/shaderlab/Library/FastPropertyName.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/MapTransfer.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <map>
#include <string>

class Shader;
struct VertexChannelBindings;
class Texture;

namespace ShaderLab
{
class PropertySheet;
}

// A property name is stored as its text; reading interns it, so the
// interned IDs never reach a file.
template <>
struct SerializeTraits<FastPropertyName>
{
    static const char* GetTypeString() { return "FastPropertyName"; }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = false;
    static constexpr bool kMayHoldReferences = false;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = 4;
    template <class TransferFunction>
    static void Transfer(FastPropertyName& data, TransferFunction& transfer)
    {
        std::string name;
        if (!transfer.IsReading() && data.IsValid())
            name = data.GetName();
        transfer.Transfer(name, "name");
        if (transfer.IsReading())
            data.Init(name.c_str());
    }
};

struct DuzadTexEnv
{
    PPtr<Texture> m_Texture;
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    Vector2f m_RotationPivot{0.0f, 0.0f}; // not serialized
    float m_Rotation = 0.0f;               // degrees, not serialized

    static const char* GetTypeString() { return "DuzadTexEnv"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

struct DuzadPropertySheet
{
    typedef std::map<FastPropertyName, DuzadTexEnv> TexEnvMap;
    typedef std::map<FastPropertyName, float> FloatMap;
    typedef std::map<FastPropertyName, ColorRGBAf> ColorMap;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    static const char* GetTypeString() { return "DuzadPropertySheet"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }

    // Copies the saved values of the names the sheet declares.
    void ApplyToSheet(ShaderLab::PropertySheet& sheet) const;
    // Adds the shader defaults the material lacks; never overwrites.
    void AddShaderDefaults(const ShaderLab::PropertySheet& defaults);
    // Adds the entries of other whose names are absent here.
    void AddMissingProperties(const DuzadPropertySheet& other);
};

// Colour-space conversions of the material values (alpha is unchanged).
float MaterialGammaToLinear(float value);
float MaterialLinearToGamma(float value);

namespace Duzad
{
class Material : public NamedObject
{
public:
    enum { kClassID = 21 };
    static const char* GetTypeString() { return "Material"; }

    Material(MemoryLabel label, ObjectCreationMode mode);
    ~Material() override;

    // Drops the sheet (the next use rebuilds it) and leaves the shader's list.
    void AfterLoad(int mode) override;
    void Reset() override;
    int GetClassID() const override { return kClassID; }
    size_t GetMemorySize() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // m_Shader, or the default shader when it resolves to null.
    Shader* GetShader() const;
    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
    // Stores the reference only (the data builder names shaders it has not
    // made yet); the sheet is rebuilt on next use.
    void SetShaderReference(PPtr<Shader> shader)
    {
        ReleaseCachedProperties();
        m_Shader = shader;
    }
    void SetShader(Shader* shader);
    void BuildProperties();
    bool HasProperty(FastPropertyName name);
    int GetPassCount();
    // Both give the pass's channel assignments to draw with, or null.
    const VertexChannelBindings* SetPass(int pass, int subShader = 0);
    const VertexChannelBindings* SetPassWithShader(int pass, Shader* shader, int subShader = 0);
    int GetRenderQueue();

    ColorRGBAf GetColor(FastPropertyName name);
    Texture* GetTexture(FastPropertyName name);
    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    // component 0-3; others are logged and change nothing.
    void SetColorComponent(FastPropertyName name, int component, float value);
    void SetFloat(FastPropertyName name, float value);
    void SetTexture(FastPropertyName name, Texture* texture);
    void SetTextureScale(FastPropertyName name, const Vector2f& scale);
    void SetTextureOffset(FastPropertyName name, const Vector2f& offset);
    // component 0-3 (scale x, scale y, offset x, offset y); others are logged.
    void SetTexturePlacementComponent(FastPropertyName name, int component, float value);
    void SetTextureRotation(FastPropertyName name, float degrees);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& matrix);

    // The live sheet, built first when needed.
    ShaderLab::PropertySheet& GetProperties();
    ShaderLab::PropertySheet* GetPropertiesIfBuilt() const { return m_Properties; }
    // Releases the sheet and leaves the shader's list (the player calls it
    // on every material when the shaders are reloaded).
    void ReleaseCachedProperties();
    const DuzadPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    DuzadPropertySheet& GetWritableSavedProperties() { return m_SavedProperties; }
    int GetOwnerRenderer() const { return m_OwnerRenderer; }

    // The renderer's own copy of source (null source: "Default-Diffuse.mat");
    // rendererInstanceID 0 for no renderer.
    static Material* GetInstantiatedMaterial(Material* source, Object* renderer, bool suppressWarning);
    static Material* CreateMaterial(Shader& shader, int hideFlags);
    static Material* CreateMaterial(const Material& source, int hideFlags);
    // Made on first use: no shader, hide flags 13, kept for the process.
    static Material* GetDefault();

    static Object* Produce(MemoryLabel label, ObjectCreationMode mode);
    static void RegisterClass();

protected:
    // A material of classID made from code: produced, reset, awake.
    static Material* NewFromCode(int classID = kClassID);

private:
    void LinkToShader(Shader* shader);
    void UnlinkFromShader();

    PPtr<Shader> m_Shader;
    ShaderLab::PropertySheet* m_Properties;
    int m_RenderQueue;
    int m_OwnerRenderer;
    DuzadPropertySheet m_SavedProperties;
    int m_LinkedShader; // instance ID of the shader whose list holds this material, 0 for none
};
} // namespace Duzad
