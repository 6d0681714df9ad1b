// The scene's lights and the per-object light choice of the render loops.
//
// LightRegistry (one inside the render settings) keeps every added light in
// one list, remembers the main directional light, culls the lights once per
// camera and chooses for every drawn object which lights reach it per pixel,
// which per vertex and which through spherical harmonics (SH). It then puts
// the chosen lights into the device's built-in shader values and the global
// keywords before a pass. The same unit selects the lightmap keywords and
// textures of an object.
//
// Per-object records are written into MemoryBlocks addressed by offset (the
// storage moves when it grows). Main thread only.
#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Light;
class LightmapSettings;
class Renderer;
struct CameraCullData;
struct LightProbeSet;

// A growable byte buffer: appends at the end, grows to twice its capacity
// (or twice the needed size), 16-byte aligned.
class MemoryBlock
{
public:
    MemoryBlock() = default;
    ~MemoryBlock();
    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;

    // The offset of n new bytes at the end.
    size_t Append(size_t n);
    uint8_t* At(size_t offset) { return m_Data + offset; }
    const uint8_t* At(size_t offset) const { return m_Data + offset; }
    size_t GetUsed() const { return m_Used; }
    void SetUsed(size_t used) { m_Used = used; }
    size_t GetCapacity() const { return m_Capacity; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Used = 0;
    size_t m_Capacity = 0;
};

struct CameraLight
{
    Light* light = nullptr;
    uint8_t visible = 0;
    float viewDistance = 0.0f;
    AABB bounds;
};

struct LightCandidate
{
    Light* light;
    float importance;
    uint8_t visible;
};

// The forward light set of one object: this header, then addLightCount and
// vertexLightCount light pointers.
struct ObjectLightSet
{
    float sh[27];
    Light* mainLight;
    int32_t addLightCount;
    int32_t vertexLightCount;
    float lastAddLightFade;
    float lastVertexLightFade;

    Light* const* GetAddLights() const { return reinterpret_cast<Light* const*>(this + 1); }
    Light* const* GetVertexLights() const { return GetAddLights() + addLightCount; }
};

// The object being lit: its cached geometry and its renderer (may be null).
struct LitObject
{
    const CachedGeometry* geometry = nullptr;
    BaseRenderer* renderer = nullptr;
    int layer = 0;
};

// Converts a gamma-space colour into the active colour space (alpha kept).
ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color);

// Keyword indices of the lighting keywords, registered on first use.
struct LightKeywords
{
    int vertexLightOn, lightmapOff, lightmapOn, dirLightmapOff, dirLightmapOn;
};
const LightKeywords& GetLightKeywords();
// Registers them (again, after the registry was made anew).
void RegisterLightKeywords();

class LightRegistry
{
public:
    LightRegistry() = default;
    // Unlinks every light still listed; the lights are not touched.
    ~LightRegistry();
    LightRegistry(const LightRegistry&) = delete;
    LightRegistry& operator=(const LightRegistry&) = delete;

    void RegisterLight(Light& light);
    void UnregisterLight(Light& light);
    void ReconsiderMainLight(Light& light);
    Light* GetMainLight() const { return m_MainLight; }
    float GetMainLightImportance() const { return m_MainLightImportance; }
    Light* GetFirstLight() const { return m_First; }
    int GetLightCount() const;

    void PrepareCameraLights(const CameraCullData& cullData);
    void ReleaseCameraLights();
    const std::vector<CameraLight>& GetCameraLights() const { return m_CameraLights; }
    bool AreLightsCulled() const { return m_LightsCulled; }

    // Appends the object's ObjectLightSet to outBlock; its offset.
    // deviceLightLimit is the device's fixed-function light count; probes
    // (may be null) is the scene's light-probe set.
    size_t ChooseForwardLights(const LitObject& object, bool lightmapped, bool dualLightmaps,
                               bool vertexLightsOnly, int pixelLightLimit, bool noAddPass,
                               const ColorRGBAf& ambient, MemoryBlock& outBlock, MemoryBlock& scratch,
                               int deviceLightLimit = 8, const LightProbeSet* probes = nullptr);
    // Appends (int32 count, count light pointers); its offset.
    size_t ChooseVertexLights(const LitObject& object, bool lightmapped, MemoryBlock& outBlock,
                              MemoryBlock& scratch, int deviceLightLimit = 8);

    // The candidates of one object, sorted by importance (highest first,
    // equal importances in registry order). Appended to scratch; count out.
    LightCandidate* GatherCandidates(const LitObject& object, bool skipAutomatic, MemoryBlock& scratch,
                                     int& count);

    static void AccumulateLightSH(const LitObject& object, const Light& light, float sh[27], float weight);
    static void ApplySHVectors(const float sh[27]);
    static void ApplyBasePassLights(const ObjectLightSet& set);
    static void ApplyAddPassLight(Light& light, float fade);
    static void ApplyDeviceLights(int count, Light* const* lights, int deviceLightLimit = 8);
    // The lightmap keywords and textures of a renderer's lightmap index; true
    // when the object is lightmapped. An index at or beyond the table's
    // entry count is not lightmapped.
    static bool ApplyLightmaps(const LightmapSettings* settings, int lightmapIndex, const Vector4f& st,
                               bool setMatrix);
    static bool SoftVegetationEnabled();
    static void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);
    // The light's texture matrix (spot, point, directional cookie).
    static Matrix4x4f LightTextureMatrix(const Light& light);
    static void SetLightTypeKeyword(const Light& light);
    // Importance of a light for the main-light choice (0 when it cannot be).
    static float MainLightImportance(const Light& light);

private:
    void RecomputeMainLight();

    Light* m_First = nullptr;
    Light* m_Last = nullptr;
    std::vector<CameraLight> m_CameraLights;
    Light* m_MainLight = nullptr;
    float m_MainLightImportance = 0.0f;
    bool m_LightsCulled = false;
};

// LightFade over candidate importances: the cross-fade weight of candidate
// i against its neighbours, or false when there is none.
bool LightFade(const LightCandidate* candidates, int count, int i, float& fade);
