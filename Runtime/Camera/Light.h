// A light source on a game object: type, colour, intensity, range, spot
// angle, cookie, shadow settings, halo and flare, how important it is for
// per-pixel lighting, the layers it lights and how it takes part in
// lightmapping. While enabled on an active game object it is in the scene's
// light registry (the render settings' LightRegistry); it keeps the values
// the registry and the render loops read every frame (final colour, spot
// constants, light texture and keyword, the device light description) and
// its halo and flare registrations in step.
//
// Light: ClassID 108, base Behaviour, class version 3. Main thread only.
#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <memory>

class LightRegistry;
struct DeviceLightDesc;

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

// How the light's texture is mapped (the _LightMatrix0 kind).
enum LightTextureKind
{
    kLightTextureSpot = 0,
    kLightTexturePointRange = 1,
    kLightTextureDirectionalCookie = 2,
    kLightTextureNone = 3,
};

enum LightRenderMode
{
    kLightRenderAuto = 0,
    kLightRenderImportant = 1,
    kLightRenderNotImportant = 2,
};

enum LightmappingMode
{
    kLightmappingRealtimeOnly = 0,
    kLightmappingAuto = 1,
    kLightmappingBakedOnly = 2,
};

struct ShadowSettings
{
    int m_Type = 0;
    int m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_Softness = 4.0f;
    float m_SoftnessFade = 1.0f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", 2048);
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_Softness, "m_Softness");
        transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
    }
};

struct LightCullingMask
{
    uint32_t m_Bits = 0xffffffffu;

    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// The referenced type's name of the flare reference; no flare asset can
// exist in this program, so the reference never resolves.
class LightFlareRef
{
public:
    static const char* GetTypeString() { return "Flare"; }
};

// The world-to-local matrix without scale and the world position of a
// component's transform; false without a transform. (Kept apart from the
// light so that the device types and the transform need not meet.)
bool ReadLightTransform(Component& component, Matrix4x4f& worldToLocal, Vector3f& position);

// 25 / range^2, the quadratic falloff factor.
float LightQuadraticFactor(float range);
// 1 / (1 + d^2 * 25 / range^2).
float LightAttenuation(float range, float sqrDistance);
// The attenuation texture's curve over x = d^2 / range^2: the vertex falloff
// scaled down linearly from x = 0.64 to reach 0 at the range.
float LightNormalizedAttenuation(float x);

class Light : public Behaviour
{
public:
    enum
    {
        kClassID = 108
    };

    Light(MemoryLabel label, ObjectCreationMode mode);
    ~Light() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    DECLARE_OBJECT_SERIALIZE(Light)

    void AfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void OnTransformChanged();

    // Stores the colour and updates everything that follows from it.
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetIntensity(float intensity);
    float GetIntensity() const { return m_Intensity; }
    // Type, range, spot angle and cookie: the derived values follow.
    void SetType(int type);
    void SetRange(float range);
    void SetSpotAngle(float angle);
    void SetCookie(Texture* cookie);
    void SetDrawHalo(bool draw);
    void SetShadowType(int type) { m_Shadows.m_Type = type; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    // The flare asset (any object; only one of a "Flare" class resolves).
    void SetFlare(Object* flare)
    {
        m_Flare.SetInstanceID(flare != nullptr ? flare->GetInstanceID() : 0);
        UpdateFlare();
    }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    // Whether the light was baked, and how it then takes part (0 realtime
    // only, 1 automatic, 2 baked only).
    void SetLightmapping(bool actuallyLightmapped, int mode)
    {
        m_ActuallyLightmapped = actuallyLightmapped;
        m_Lightmapping = mode;
    }

    int GetType() const { return m_Type; }
    float GetRange() const { return m_Range; }
    float GetSpotAngle() const { return m_SpotAngle; }
    float GetCookieSize() const { return m_CookieSize; }
    Texture* GetCookie() const { return m_Cookie.Resolve(); }
    bool HasCookie() const { return GetCookie() != nullptr; }
    const ShadowSettings& GetShadows() const { return m_Shadows; }
    int GetRenderMode() const { return m_RenderMode; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    bool GetDrawHalo() const { return m_DrawHalo; }

    // Derived values (Precalc).
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    Texture* GetLightTexture() const { return m_LightTexture.Resolve(); }
    int GetTextureKind() const { return m_TextureKind; }
    int GetKeywordIndex() const { return m_KeywordIndex; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    // The transform's +Z axis in world space (from the cached matrix).
    Vector3f GetForward() const;

    int GetLightmappingForRender() const;
    bool HasAnEffect() const;
    // Built on first use after a change; an unsupported type is reported.
    const DeviceLightDesc& GetCachedDeviceLight();
    void InvalidateCachedDeviceLight() { m_CachedDescValid = false; }

    void Precalc();
    void UpdateHalo();
    void UpdateFlare();

    // The light registry's list node.
    Light* m_ListPrev = nullptr;
    Light* m_ListNext = nullptr;
    LightRegistry* m_ListOwner = nullptr;

private:
    void RefreshCachedTransform();
    bool IsActiveAndEnabled();

    Matrix4x4f m_WorldToLocal = Matrix4x4f(Matrix4x4f::kIdentity);
    Vector3f m_WorldPosition = Vector3f(0, 0, 0);

    int m_Type;
    ColorRGBAf m_Color;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    ShadowSettings m_Shadows;
    PPtr<Texture> m_Cookie;
    bool m_DrawHalo;
    bool m_ActuallyLightmapped;
    PPtr<LightFlareRef> m_Flare;
    int m_RenderMode;
    LightCullingMask m_CullingMask;
    int m_Lightmapping;

    ColorRGBAf m_FinalColor;
    float m_CotanHalfSpotAngle;
    float m_InvCosHalfSpotAngle;
    PPtr<Texture> m_LightTexture;
    int m_TextureKind;
    int m_KeywordIndex;
    int m_HaloHandle;
    int m_FlareHandle;
    std::unique_ptr<DeviceLightDesc> m_CachedDesc;
    bool m_CachedDescValid;
};

template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Type, "m_Type", 2048);
    transfer.Transfer(m_Color, "m_Color", 2048);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", 2048);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", 2048);
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", 2048);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}
