// PassRenderState: the render state of one normal pass (blend, depth and
// raster state objects of the device, the fixed-function colours, fog and
// alpha reference as shader values, and the vertex and fragment programs),
// built once from the parsed state and applied to the device each time the
// pass is set up.
//
// Also here: the property lookups every shader value and texture stage goes
// through (the given sheet, then the global sheet, with the device's built-in
// values for built-in names and fixed defaults last), the global property
// sheet with the six default texture environments, the global fog mode and
// the global shader LOD limit. Main thread only.
#pragma once

#include "External/shaderlab/Library/FastPropertyName.h"
#include "External/shaderlab/Library/ShaderValues.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <vector>

struct VertexChannelBindings;

namespace ShaderLab
{
class PropertySheet;
class Program;
class TextureEnvironment;
struct ParsedRenderState;

// Where a lookup found its value.
enum PropertySource
{
    kPropertyFromSheet = 0,
    kPropertyFromGlobalSheet = 1,
    kPropertyFromBuiltin = 2,
    kPropertyNoName = 3,
    kPropertyNotFound = 4,
};

// The lookups. props may be null (only the global sheet and the built-ins
// are searched); source (may be null) receives the PropertySource.
float LookupFloat(const PropertySheet* props, FastPropertyName name, int* source);
Vector4f LookupVector(const PropertySheet* props, FastPropertyName name, int* source);
Matrix4x4f LookupMatrix(const PropertySheet* props, FastPropertyName name, int* source);
// An environment counts when it has a texture and its dimension is the
// wanted one (or wanted is 5, any). Order: a built-in name's slot, the
// sheet's entry, the entry of the sheet entry's default texture name when
// that entry does not count, the global sheet's entry, the default
// environment of the wanted dimension.
const TextureEnvironment& LookupTexture(const PropertySheet* props, FastPropertyName name, int wantedDimension,
                                        int* source);
// (dimension, texgen mode) of the environment the texture lookup (any
// dimension) finds for name, or (-1, -1) when it finds none.
void GetTexturePropertyInfo(const PropertySheet* props, FastPropertyName name, int& dimension, int& texGen);

// The global property sheet, created on first use with the default texture
// environments; creating it sets the global shader LOD limit to the largest
// int32.
PropertySheet& GetGlobalProperties();
// The default environment of a dimension code 0..5 (5 outside that range).
const TextureEnvironment& GetDefaultTextureEnvironment(int dimension);
// Releases the global sheet and frees the default environments (shader
// system clean-up); the next use creates them again.
void CleanupGlobalProperties();

int GetGlobalShaderLODLimit();
void SetGlobalShaderLODLimit(int limit);
// The fog mode passes with Fog Mode Global use: the render settings' mode
// while their fog is on, else 0 (the render settings write it).
int GetGlobalFogMode();
void SetGlobalFogMode(int mode);

// Appends name to the list unless it is -1 or already there.
void AddUsedProperty(std::vector<int>& used, int name);
// A vector value's own name, or else the names of its four components.
void AddUsedProperties(std::vector<int>& used, const VectorVal& value);

class PassRenderState
{
public:
    // The defaults of a new state: no state objects, alpha reference and
    // shininess 0, lighting off, colours (0, 0, 0, 1), fog start 0, end 1,
    // density 1, fog colour 0, fog mode 0, no programs.
    PassRenderState();
    // Drops the program references.
    ~PassRenderState();
    PassRenderState(const PassRenderState&) = delete;
    PassRenderState& operator=(const PassRenderState&) = delete;

    // Takes the values of the parsed state, adding the property names they
    // refer to to used, and asks the current device for the blend, depth and
    // raster state objects, in that order.
    void Build(const ParsedRenderState& parsed, std::vector<int>& used);
    // slot 1 vertex, 2 fragment. A usable program is stored with one more
    // reference and its variants' channel mask returned; otherwise the state
    // is marked as having an unsupported program and 0 is returned.
    int OfferProgram(int slot, Program* program);
    // Sets the pass up on the current device: fog, programs, fixed-function
    // lighting, material (with lighting or a vertex program), colour, blend,
    // depth, raster. Returns the channel bindings of the vertex program
    // variant in use, or null.
    const VertexChannelBindings* Apply(const PropertySheet* props);
    // Whether the device can run this state (programs and blend modes).
    bool IsSupported() const;
    // Drops the program references.
    void Release();

    const DeviceBlendState* GetBlendState() const { return m_BlendState; }
    const DeviceDepthState* GetDepthState() const { return m_DepthState; }
    const DeviceRasterState* GetRasterState() const { return m_RasterState; }
    Program* GetProgram(int slot) const { return slot >= 0 && slot < 3 ? m_Programs[slot] : nullptr; }
    bool HasUnsupportedProgram() const { return m_HasUnsupportedProgram; }
    int GetFogMode() const { return m_FogMode; }
    bool GetLighting() const { return m_Lighting; }

private:
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    FloatVal m_AlphaTestRef;
    FloatVal m_Shininess;
    bool m_Lighting = false;
    bool m_AlphaToMask = false;
    VectorVal m_Color{0.0f, 0.0f, 0.0f, 1.0f};
    VectorVal m_Diffuse{0.0f, 0.0f, 0.0f, 1.0f};
    VectorVal m_Ambient{0.0f, 0.0f, 0.0f, 1.0f};
    VectorVal m_Specular{0.0f, 0.0f, 0.0f, 1.0f};
    VectorVal m_Emission{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_SeparateSpecular = false;
    FloatVal m_FogStart{0.0f};
    FloatVal m_FogEnd{1.0f};
    FloatVal m_FogDensity{1.0f};
    VectorVal m_FogColor;
    int m_FogMode = kFogDisabled;
    int m_ColorMaterial = 0;
    Program* m_Programs[3] = {nullptr, nullptr, nullptr};
    bool m_HasUnsupportedProgram = false;
};
} // namespace ShaderLab
