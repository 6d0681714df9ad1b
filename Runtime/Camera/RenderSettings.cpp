/*
 * Publishes the scene's fog, ambient colour and halo texture to the device and the global shader
 * state, and finds a spot cookie when the scene names none. Changing a field publishes nothing by
 * itself: ApplyFog, ApplyAmbient or BindHaloTexture has to run afterwards. AfterLoad runs the fog
 * and halo steps but not the ambient one, then lets lights that already exist catch up. The
 * fallback cookie is shared by the whole process through three file-level variables, which
 * ResetSpotCookieCache clears together.
 */
#include "Runtime/Camera/RenderSettings.h"

#include "External/shaderlab/Library/PassRenderState.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
// The built-in spot cookie: looked up once, then remembered by ID.
bool g_SpotCookieLookedUp = false;
// Zero stands for a lookup that found nothing.
int g_SpotCookieID = 0;
int g_SpotCookieLookups = 0;

// A name the device parameters do not know (negative index), or a missing device, drops the value
// silently, so callers need no checks of their own.
void SetBuiltinVector(const char* name, const Vector4f& value)
{
    const int index = FindBuiltinVector(name);
    GfxDevice* device = GetGfxDevicePtr();
    if (index >= 0 && device != nullptr)
        device->GetBuiltinParamValues().GetVectorParam(index) = value;
}
} // namespace

void ResetSpotCookieCache()
{
    g_SpotCookieLookedUp = false;
    g_SpotCookieID = 0;
    g_SpotCookieLookups = 0;
}

int GetSpotCookieLookupCount()
{
    return g_SpotCookieLookups;
}

RenderSettings::RenderSettings(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_AmbientLight(0.2f, 0.2f, 0.2f, 1.0f), m_HaloStrength(0.5f),
      m_FlareStrength(1.0f), m_Fog(false), m_FogMode(3), m_FogColor(0.5f, 0.5f, 0.5f, 1.0f),
      m_LinearFogStart(0.0f), m_LinearFogEnd(300.0f), m_FogDensity(0.01f), m_Unused(0)
{
}

RenderSettings::~RenderSettings() = default;

void RenderSettings::RegisterClass()
{
    EnsureBaseRegistered(LevelGameManager::kClassID);
    Object::RegisterClass(kClassID, LevelGameManager::kClassID, "RenderSettings", sizeof(RenderSettings),
                          ProduceObject<RenderSettings>, false);
}

void RenderSettings::InitializeClass()
{
    // Data that stored the colour as "m_Ambient" still loads, although Transfer asks for
    // "m_AmbientLight".
    RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    // The lighting and shadow keywords take their registry places at
    // start-up, after the built-ins.
    ShaderKeywords::RegisterBuiltins();
    RegisterLightKeywords();
    RegisterShadowKeywords();
    if (GetGfxDevicePtr() != nullptr)
        MakeBuiltinTextureSet();
}

IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::Reset()
{
    // Puts back the constructor's defaults, so the two lists must stay equal. The skybox, cookie
    // and halo references and the light registry are left as they are.
    LevelGameManager::Reset();
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_Fog = false;
    m_FogMode = 3;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
}

void RenderSettings::CheckConsistency()
{
    LevelGameManager::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
}

void RenderSettings::AfterLoad(int mode)
{
    LevelGameManager::AfterLoad(mode);
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
    {
        MakeBuiltinTextureSet();
        ShaderLab::GetGlobalProperties().SetTexture(FastPropertyName("_LightTextureB0"),
                                                    AttenuationLookupTexture());
    }
    // Runs without a device too, because SetBuiltinVector checks for one itself.
    ApplyFog();
    BindHaloTexture();
    if (device != nullptr)
        device->DisableLights(0);
    if ((mode & kDidLoadFromDisk) == 0)
    {
        std::vector<Object*> lights;
        // The static_cast below relies on this search returning only Light and classes derived
        // from it.
        Object::FindAllDerivedObjectPointers(Light::kClassID, lights);
        for (Object* object : lights)
        {
            Light* light = static_cast<Light*>(object);
            // A light that joined before these settings existed joins now.
            if (light->IsAddedToManager() && light->m_ListOwner == nullptr)
                m_Lights.RegisterLight(*light);
            // Every light found is refreshed here, not just those registered a moment ago.
            light->UpdateHalo();
            light->UpdateFlare();
        }
    }
}

void RenderSettings::ApplyFog()
{
    SetBuiltinVector("duzad_FogStart",
                     Vector4f(m_LinearFogStart, m_LinearFogStart, m_LinearFogStart, m_LinearFogStart));
    SetBuiltinVector("duzad_FogEnd",
                     Vector4f(m_LinearFogEnd, m_LinearFogEnd, m_LinearFogEnd, m_LinearFogEnd));
    SetBuiltinVector("duzad_FogDensity", Vector4f(m_FogDensity, m_FogDensity, m_FogDensity, m_FogDensity));
    const ColorRGBAf color = GammaToActiveColorSpace(m_FogColor);
    SetBuiltinVector("duzad_FogColor", Vector4f(color.r, color.g, color.b, color.a));
    // Mode 0 means no fog. m_FogMode keeps its value while fog is off, so switching m_Fog back on
    // restores the chosen mode.
    ShaderLab::SetGlobalFogMode(m_Fog ? m_FogMode : 0);
}

void RenderSettings::ApplyAmbient()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const ColorRGBAf color = GammaToActiveColorSpace(m_AmbientLight);
    // The device gets half the converted colour, alpha included: a converted 0.2 is sent as 0.1.
    const float halved[4] = {color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f};
    device->SetAmbient(halved);
}

void RenderSettings::BindHaloTexture()
{
    // The scene's own texture wins over the built-in falloff. If neither exists, the global
    // property keeps whatever it held before.
    Texture* texture = m_HaloTexture.Resolve();
    if (texture == nullptr)
        texture = HaloFalloffTexture();
    if (texture != nullptr)
        ShaderLab::GetGlobalProperties().SetTexture(FastPropertyName("_HaloFalloff"), texture);
}

Texture2D* RenderSettings::SpotCookieTexture()
{
    if (Texture2D* cookie = m_SpotCookie.Resolve())
        return cookie;
    if (!g_SpotCookieLookedUp)
    {
        // Set before the search, so a failed lookup is not repeated on each call; it stays failed
        // until ResetSpotCookieCache.
        g_SpotCookieLookedUp = true;
        ++g_SpotCookieLookups;
        Object* found = GetBuiltinResourceManager().GetResource(Texture2D::kClassID, "Soft.psd");
        g_SpotCookieID = found != nullptr ? found->GetInstanceID() : 0;
    }
    // The ID is resolved anew on each call, and the cast gives null when the object is not a
    // Texture2D.
    return dynamic_pptr_cast<Texture2D>(ResolveInstanceID(g_SpotCookieID));
}

float RenderSettings::FogFactorAt(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // Uses the squared exponential curve whatever m_FogMode says. Density 0.01 at distance 100
    // gives x = 1 and a factor of about 0.63; at distance 200, x = 2 and about 0.98.
    const float x = m_FogDensity * distance;
    return 1.0f - std::exp(-(x * x));
}

RenderSettings* GetRenderSettings()
{
    Object* manager = GetManagerByIndexOrNull(kRenderSettings);
    // The class is checked before the cast, so a manager of another class in the slot gives null,
    // just as an empty slot does.
    return manager != nullptr && Object::DerivesFromClassID(manager, RenderSettings::kClassID)
               ? static_cast<RenderSettings*>(manager)
               : nullptr;
}
