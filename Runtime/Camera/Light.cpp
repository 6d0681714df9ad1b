/*
 * Turns a light's stored settings and its transform into the values rendering reads, and keeps its
 * registry, halo and flare entries in step with them. AddToManager caches the transform before
 * registering, and RemoveFromManager hands back what the light holds. Precalc is the hub: it
 * derives texture, keyword, final colour and spot constants, then pushes the result to the halo
 * and flare. The device description is built lazily instead, by GetCachedDeviceLight, so code that
 * changes its inputs must clear m_CachedDescValid. Halo handle 0 and flare handle -1 mean that
 * nothing is held.
 */
#include "Runtime/Camera/Light.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace
{
// The cast is unchecked; it relies on InitializeClass registering this callback under Light's own
// class ID.
void TransformChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Light*>(receiver)->OnTransformChanged();
}

// A NaN fails both comparisons and comes back unchanged.
float ClampValue(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// Null while there are no render settings, so callers test the result and skip the registry step.
LightRegistry* Registry()
{
    RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? &settings->GetLights() : nullptr;
}
} // namespace

float LightQuadraticFactor(float range)
{
    return 25.0f / (range * range);
}

// The curve does not reach zero at the range: with range 10 the factor is 0.25, so at distance 10
// the result is 1 / (1 + 100 * 0.25) = 1/26, about 0.038.
float LightAttenuation(float range, float sqrDistance)
{
    return 1.0f / (1.0f + sqrDistance * LightQuadraticFactor(range));
}

float LightNormalizedAttenuation(float x)
{
    const float a = 1.0f / (1.0f + 25.0f * x);
    if (x >= 0.64000005f)
    {
        if (x > 1.0f)
            return 0.0f;
        // The factor runs from 1 at x = 0.64 to 0 at x = 1, so the curve has no jump at either
        // end. At x = 0.81, a is 1 / 21.25 = 0.047 and the factor about 0.53, giving about 0.025.
        return a * ((x - 0.64000005f) / -0.35999995f + 1.0f);
    }
    return a;
}

// The spot constants start as neutral placeholders that do not match the 30 degree angle; Reset or
// Precalc computes the real ones. The description is allocated once here and later overwritten in
// place.
Light::Light(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Type(kLightPoint), m_Color(1, 1, 1, 1), m_Intensity(1.0f), m_Range(10.0f),
      m_SpotAngle(30.0f), m_CookieSize(10.0f), m_DrawHalo(false), m_ActuallyLightmapped(false),
      m_RenderMode(kLightRenderAuto), m_Lightmapping(kLightmappingAuto), m_FinalColor(1, 1, 1, 1),
      m_CotanHalfSpotAngle(0.0f), m_InvCosHalfSpotAngle(1.0f), m_TextureKind(kLightTextureNone),
      m_KeywordIndex(1), m_HaloHandle(0), m_FlareHandle(-1), m_CachedDesc(new DeviceLightDesc()),
      m_CachedDescValid(false)
{
}

Light::~Light()
{
    // Goes through the stored owner rather than Registry(), so the light leaves the list it is
    // actually in, even if the render settings are gone or different by now.
    if (m_ListOwner != nullptr)
        m_ListOwner->UnregisterLight(*this);
    if (m_HaloHandle != 0)
        if (HaloManager* halos = GetHaloManagerPtr())
            halos->EraseEntry(m_HaloHandle);
    if (m_FlareHandle != -1)
        GetFlareRegistry().ReleaseSlot(m_FlareHandle);
}

void Light::RegisterClass()
{
    EnsureBaseRegistered(Behaviour::kClassID);
    Object::RegisterClass(kClassID, Behaviour::kClassID, "Light", sizeof(Light), ProduceObject<Light>, false);
}

void Light::InitializeClass()
{
    RegisterMessageCallback(kClassID, EngineMessages::kOnTransformChanged, TransformChangedMessage,
                            kMessageParameterInt);
}

IMPLEMENT_OBJECT_SERIALIZE(Light)

void Light::Reset()
{
    Behaviour::Reset();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Shadows = ShadowSettings();
    m_Cookie = PPtr<Texture>();
    m_DrawHalo = false;
    m_ActuallyLightmapped = false;
    m_Flare = PPtr<LightFlareRef>();
    m_RenderMode = kLightRenderAuto;
    m_CullingMask.m_Bits = 0xffffffffu;
    m_Lightmapping = kLightmappingAuto;
    // Half the full cone angle, in radians. For 30 degrees, h is 15 degrees or 0.262, the
    // cotangent is about 3.73 and the inverse cosine about 1.035.
    const float h = m_SpotAngle * 0.5f / 360.0f * 2.0f * float(M_PI);
    m_CotanHalfSpotAngle = std::cos(h) / std::sin(h);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(h);
}

void Light::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (Texture* cookie = m_Cookie.Resolve())
    {
        const bool isCube = Object::DerivesFromClassID(cookie, Cubemap::kClassID);
        // Point lights take only cubemaps and the other types only non-cubemaps. A directional
        // light with a cubemap compares false with true, so the cookie is dropped, without a
        // message.
        if ((m_Type == kLightPoint) != isCube)
        {
            m_Cookie = PPtr<Texture>();
        }
        else if (m_Type == kLightSpot && cookie->ContentWidth() != cookie->ContentHeight())
        {
            LogMessage("Spotlight cookies must be square (width and height must be equal)", 0,
                       "Runtime/Camera/Light", 0, kLogModeError, GetInstanceID(), 0);
            m_Cookie = PPtr<Texture>();
        }
    }
    m_Range = std::max(m_Range, 0.0f);
    // Keeps the half angle between 0.5 and 89.5 degrees, so neither the sine nor the cosine that
    // Precalc divides by can be zero.
    m_SpotAngle = ClampValue(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = ClampValue(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_Softness = ClampValue(m_Shadows.m_Softness, 1.0f, 8.0f);
    m_Shadows.m_SoftnessFade = ClampValue(m_Shadows.m_SoftnessFade, 0.1f, 5.0f);
}

bool Light::IsActiveAndEnabled()
{
    return GetEnabled() && IsGameObjectActive();
}

void Light::AfterLoad(int mode)
{
    Behaviour::AfterLoad(mode);
    // Covers values applied to a light already in use. After a load from disk this block is
    // skipped; AddToManager does the matching setup when the light is added.
    if ((mode & kDidLoadFromDisk) == 0 && IsActiveAndEnabled())
    {
        RefreshCachedTransform();
        if (LightRegistry* registry = Registry())
            registry->ReconsiderMainLight(*this);
        UpdateHalo();
        UpdateFlare();
    }
    m_CachedDescValid = false;
    Precalc();
}

void Light::AddToManager()
{
    // Must come first: the halo, and the flare's position or direction, are taken from the cached
    // transform.
    RefreshCachedTransform();
    if (LightRegistry* registry = Registry())
        registry->RegisterLight(*this);
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    if (m_ListOwner != nullptr)
        m_ListOwner->UnregisterLight(*this);
    if (m_HaloHandle != 0)
    {
        if (HaloManager* halos = GetHaloManagerPtr())
            halos->EraseEntry(m_HaloHandle);
        // Clearing the handles keeps the destructor, or a second removal, from releasing the same
        // entry twice.
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        GetFlareRegistry().ReleaseSlot(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::OnTransformChanged()
{
    // Outside the manager the cached matrix and position stay as they were until AddToManager
    // reads them again. Inside it, Precalc is what moves the halo and flare to the new position.
    if (IsAddedToManager())
    {
        RefreshCachedTransform();
        Precalc();
    }
    m_CachedDescValid = false;
}

void Light::RefreshCachedTransform()
{
    ReadLightTransform(*this, m_WorldToLocal, m_WorldPosition);
}

Vector3f Light::GetForward() const
{
    // The world-to-local rotation is the transpose of the transform's: its
    // third row is the local +Z axis in world space.
    return NormalizeOrDefault(Vector3f(m_WorldToLocal[2], m_WorldToLocal[6], m_WorldToLocal[10]));
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_CachedDescValid = false;
    // Runs before the registry is asked to reconsider, so that the final colour is already up to
    // date by then.
    Precalc();
    if (IsAddedToManager())
        if (LightRegistry* registry = Registry())
            registry->ReconsiderMainLight(*this);
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = intensity;
    m_CachedDescValid = false;
    Precalc();
    if (IsAddedToManager())
        if (LightRegistry* registry = Registry())
            registry->ReconsiderMainLight(*this);
}

void Light::SetType(int type)
{
    m_Type = type;
    m_CachedDescValid = false;
    Precalc();
    if (IsAddedToManager())
        if (LightRegistry* registry = Registry())
            registry->ReconsiderMainLight(*this);
}

void Light::SetRange(float range)
{
    m_Range = std::max(range, 0.0f);
    m_CachedDescValid = false;
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = ClampValue(angle, 1.0f, 179.0f);
    m_CachedDescValid = false;
    Precalc();
}

void Light::SetCookie(Texture* cookie)
{
    m_Cookie = PPtr<Texture>(cookie);
    // May clear the cookie just set if it does not suit the light type, so it has to run before
    // Precalc chooses the texture. The device description holds no cookie and stays valid.
    CheckConsistency();
    Precalc();
}

void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    UpdateHalo();
}

void Light::Precalc()
{
    Texture* cookie = m_Cookie.Resolve();
    switch (m_Type)
    {
    case kLightDirectional:
        m_LightTexture = PPtr<Texture>(cookie);
        m_TextureKind = cookie != nullptr ? kLightTextureDirectionalCookie : kLightTextureNone;
        m_KeywordIndex = cookie != nullptr ? 2 : 1;
        break;
    case kLightPoint:
        // Without a cookie the attenuation lookup texture stands in, so the texture kind is the
        // same either way and only the keyword differs.
        m_LightTexture =
            PPtr<Texture>(cookie != nullptr ? cookie : static_cast<Texture*>(AttenuationLookupTexture()));
        m_TextureKind = kLightTexturePointRange;
        m_KeywordIndex = cookie != nullptr ? 4 : 3;
        break;
    case kLightSpot:
    {
        Texture* texture = cookie;
        if (texture == nullptr)
            if (RenderSettings* settings = GetRenderSettings())
                texture = settings->SpotCookieTexture();
        m_LightTexture = PPtr<Texture>(texture);
        m_TextureKind = kLightTextureSpot;
        m_KeywordIndex = 0;
        break;
    }
    default:
        break;
    }
    // The colour is converted before the intensity is applied, so intensity scales it in the
    // active colour space. Alpha is scaled too, and components may exceed 1.
    const ColorRGBAf active = GammaToActiveColorSpace(m_Color);
    m_FinalColor = ColorRGBAf(active.r * m_Intensity, active.g * m_Intensity, active.b * m_Intensity,
                              active.a * m_Intensity);
    const float h = m_SpotAngle * 0.5f / 360.0f * 2.0f * float(M_PI);
    m_CotanHalfSpotAngle = std::cos(h) / std::sin(h);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(h);
    // Comes last because the flare is given m_FinalColor, computed above.
    UpdateHalo();
    UpdateFlare();
}

// The stored mode counts only once the light has been baked; until then it is realtime, even if
// set to baked only. Area lights are baked only in either case.
int Light::GetLightmappingForRender() const
{
    if (m_Type == kLightArea)
        return kLightmappingBakedOnly;
    return m_ActuallyLightmapped ? m_Lightmapping : kLightmappingRealtimeOnly;
}

bool Light::HasAnEffect() const
{
    if (m_Type == kLightSpot)
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    if (m_Type == kLightPoint)
        return m_Range >= 1e-8f;
    return true;
}

// The returned reference points to storage the light owns, and a later rebuild changes its
// contents in place.
const DeviceLightDesc& Light::GetCachedDeviceLight()
{
    if (m_CachedDescValid)
        return *m_CachedDesc;
    DeviceLightDesc desc;
    desc.type = m_Type;
    const Vector3f forward = GetForward();
    switch (m_Type)
    {
    case kLightSpot:
        desc.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        desc.spotDirection = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        desc.spotAngle = m_SpotAngle;
        desc.quadraticAttenuation = LightQuadraticFactor(m_Range);
        break;
    case kLightDirectional:
        // With w = 0 the position field carries a direction, here the light's forward axis; spot
        // and point lights store a real position with w = 1.
        desc.position = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        desc.spotDirection = Vector4f(1, 0, 0, 0);
        desc.quadraticAttenuation = 0.0f;
        desc.spotAngle = -1.0f;
        break;
    case kLightPoint:
        desc.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        desc.spotDirection = Vector4f(1, 0, 0, 0);
        desc.spotAngle = -1.0f;
        desc.quadraticAttenuation = LightQuadraticFactor(m_Range);
        break;
    case kLightArea:
        break;
    default:
        LogMessage("Unsupported light type", 0, "Runtime/Camera/Light", 0, kLogModeError, GetInstanceID(), 0);
        break;
    }
    desc.color = Vector4f(m_FinalColor.r, m_FinalColor.g, m_FinalColor.b, m_FinalColor.a);
    desc.range = m_Range;
    *m_CachedDesc = desc;
    m_CachedDescValid = true;
    return *m_CachedDesc;
}

void Light::UpdateHalo()
{
    // Halos live in the scene's halo manager; without one there is nothing
    // to draw them, and the light asks again at its next update.
    HaloManager* halos = GetHaloManagerPtr();
    if (m_DrawHalo && IsActiveAndEnabled() && halos != nullptr)
    {
        RenderSettings* settings = GetRenderSettings();
        const float s = settings != nullptr ? settings->m_HaloStrength : 0.5f;
        // An entry is acquired only once; later updates rewrite it through the same handle.
        if (m_HaloHandle == 0)
            m_HaloHandle = halos->AcquireEntry();
        const float scale = s * m_Intensity * m_Color.a;
        const ColorRGBA color = ColorRGBA::FromColorRGBAf(
            ColorRGBAf(m_Color.r * scale, m_Color.g * scale, m_Color.b * scale, m_Color.a * scale));
        GameObject* go = GetGameObjectPtr();
        // The mask keeps the shift within 0 to 31, since shifting a 32-bit value further is
        // undefined. Layer 8 gives 0x100.
        const uint32_t layerMask = 1u << ((go != nullptr ? go->GetLayer() : 0) & 31);
        halos->SetEntry(m_HaloHandle, m_WorldPosition, color, s * m_Range, layerMask);
    }
    else if (m_HaloHandle != 0)
    {
        if (halos != nullptr)
            halos->EraseEntry(m_HaloHandle);
        // The handle is forgotten even when the manager is gone, so a later update acquires a
        // fresh entry instead of using a stale one.
        m_HaloHandle = 0;
    }
}

void Light::UpdateFlare()
{
    // No class of this program makes flare assets: the reference resolves
    // only to an object of a registered "Flare" class.
    Object* flare = ResolveInstanceID(m_Flare.GetInstanceID());
    const int flareClass = Object::ClassIDOfName("Flare");
    // The class lookup can yield a negative ID, which is ruled out before the type test.
    const bool resolves =
        flare != nullptr && flareClass >= 0 && Object::DerivesFromClassID(flare, flareClass);
    if (resolves && IsActiveAndEnabled())
    {
        if (m_FlareHandle == -1)
            m_FlareHandle = GetFlareRegistry().AcquireSlot();
        const bool directional = m_Type == kLightDirectional;
        RenderSettings* settings = GetRenderSettings();
        GameObject* go = GetGameObjectPtr();
        // Runs on every update, so the slot follows changes in colour, layer and transform. A
        // directional light passes its forward axis in place of a position, and the flag after it
        // tells the two apart.
        GetFlareRegistry().SetSlot(m_FlareHandle, flare,
                                   directional ? GetForward() : m_WorldPosition, directional,
                                   settings != nullptr ? settings->m_FlareStrength : 1.0f, m_FinalColor,
                                   1u << ((go != nullptr ? go->GetLayer() : 0) & 31), 6);
    }
    else if (m_FlareHandle != -1)
    {
        GetFlareRegistry().ReleaseSlot(m_FlareHandle);
        m_FlareHandle = -1;
    }
}
