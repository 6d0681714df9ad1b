// The scene-wide look: fog, ambient light, the skybox material, halo and
// flare strengths, the halo falloff texture and the default spot cookie. It
// publishes fog and ambient light to the device and the global shader state
// and owns the scene's light registry.
//
// RenderSettings: level manager, ClassID 104, manager-table slot 19. Main
// thread only.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Shaders/Material.h"

class RenderSettings : public LevelGameManager
{
public:
    enum
    {
        kClassID = 104
    };

    RenderSettings(MemoryLabel label, ObjectCreationMode mode);
    ~RenderSettings() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Registers the old name of the ambient colour.
    static void InitializeClass();
    DECLARE_OBJECT_SERIALIZE(RenderSettings)

    void AfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;

    void ApplyFog();
    void ApplyAmbient();
    void BindHaloTexture();
    // m_SpotCookie, else the built-in "Soft.psd" (looked up once).
    Texture2D* SpotCookieTexture();
    // 0 without fog; else 1 - exp(-(density * distance)^2).
    float FogFactorAt(float distance) const;

    LightRegistry& GetLights() { return m_Lights; }
    Duzad::Material* GetSkyboxMaterial() const { return m_SkyboxMaterial.Resolve(); }
    void SetSkyboxMaterial(Duzad::Material* material) { m_SkyboxMaterial = PPtr<Duzad::Material>(material); }

    ColorRGBAf m_AmbientLight;
    float m_HaloStrength;
    float m_FlareStrength;
    bool m_Fog;
    int m_FogMode;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    float m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;

private:
    LightRegistry m_Lights;
    int m_Unused;
    PPtr<Duzad::Material> m_SkyboxMaterial;
};

template <class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Fog, "m_Fog", 2048);
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", 2048);
    transfer.Transfer(m_FogMode, "m_FogMode", 2048);
    transfer.Transfer(m_FogDensity, "m_FogDensity", 2048);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 2048);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 2048);
    transfer.Transfer(m_AmbientLight, "m_AmbientLight", 2048);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 2048);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

// The scene's render settings (slot 19), or null.
RenderSettings* GetRenderSettings();
// The built-in spot cookie lookup is cached once per process; tests and
// shutdown forget it.
void ResetSpotCookieCache();
// How often the built-in cookie was looked up since the last reset.
int GetSpotCookieLookupCount();
