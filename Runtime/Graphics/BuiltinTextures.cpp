/*
 * Generates small textures in code, keeps them as hidden objects and binds most of them to named
 * shader slots. MakeBuiltinTextureSet does this once; a 2D texture passes through allocation, a
 * per-pixel generator and upload before it is bound or recorded. One static registry holds
 * instance IDs for the textures that have getters, and device texture IDs for the fallbacks by
 * dimension. Without a device nothing is bound, yet the set still counts as created, so the device
 * has to exist before the first call.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Utilities/Xorshift128.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
const int kBuiltinHideFlags = 13;

struct BuiltinTextureRegistry
{
    bool created = false;
    // 0 until a texture is made. The getters turn the IDs back into pointers at each call, so no
    // pointer is stored here.
    int whiteTexture = 0; // instance IDs
    int blackTexture = 0;
    int haloTexture = 0;
    int attenuationTexture = 0;
    TextureID defaults[4] = {0, 0, 0, 0}; // 2D, 3D, cube, 2D again
    // The fixed seed makes the random rotations come out the same for each new registry.
    Xorshift128 random{0};
};

BuiltinTextureRegistry& Registry()
{
    static BuiltinTextureRegistry registry;
    return registry;
}

uint8_t UnitToByte(float v)
{
    // The clamp comes first because converting an out-of-range float to uint8_t is undefined.
    // Adding 0.5 rounds to nearest, so 0.5 becomes 128.
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

template <class T>
T* CreateHiddenTexture()
{
    // The object comes from the class registry, so T has to be registered before the set is made;
    // otherwise the result is null, which the callers check for.
    const ClassRegistration* registration = Object::GetClassRegistration(T::kClassID);
    if (registration == nullptr || registration->factory == nullptr)
        return nullptr;
    T* texture = dynamic_pptr_cast<T>(registration->factory(kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    Object::AllocateInstanceID(texture);
    texture->Reset();
    texture->SetHideFlags(kBuiltinHideFlags);
    return texture;
}

// A 2D texture whose level 0 is filled by generate(pixel, x, y, width, height).
template <class Generator>
Texture2D* MakeGenerated2DTexture(int width, int height, int format, bool mipMap, Generator generate)
{
    Texture2D* texture = CreateHiddenTexture<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    // A failed allocation still returns the texture, without generated pixels or an upload, so a
    // non-null result does not prove that there is an image.
    if (!texture->AllocatePixels(width, height, format, mipMap ? kAllocateMipMaps : 0, 1))
        return texture;
    texture->GetSettingsForWriting().m_Aniso = 0;
    const int bpp = GetBytesFromTextureFormat(format);
    // p walks through level 0 with x fastest and no padding between rows, so a generator must fill
    // exactly bpp bytes.
    uint8_t* p = texture->GetRawImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += bpp)
            generate(p, x, y, width, height);
    // Only level 0 was written, so a mipmapped texture needs its smaller levels made before it is
    // sent.
    if (mipMap)
        texture->RegenerateMipsAndSend();
    else
        texture->SendPixelsKeepingMips();
    return texture;
}

auto Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // The bytes are captured by value because the lambda outlives this call. It writes four bytes
    // and so suits only 32-bit formats.
    return [=](uint8_t* p, int, int, int, int) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    };
}

void ClampAndPush(Texture* texture)
{
    if (texture == nullptr)
        return;
    // The texture has already been uploaded when this runs, so the new wrap mode has to be pushed
    // separately.
    texture->GetSettingsForWriting().m_WrapMode = kTexWrapClamp;
    texture->PushSamplerSettings();
}

// Binds texture to the built-in slot name and sets name_TexelSize.
void SetBuiltinTexture(const char* name, Texture* texture)
{
    GfxDevice* device = GetTextureDevice();
    if (device == nullptr || texture == nullptr)
        return;
    BuiltinValueStore& store = device->GetBuiltinParamValues();
    const int slot = FindBuiltinTexture(name);
    if (slot >= 0)
        store.GetTextureParam(slot).SetTexture(texture->GetTextureID(), texture->DimensionCode());
    // Looked up apart from the texture slot, so a name may have either one alone. The vector holds
    // the texel size in x and y, then the width and height: 4 and 4 for "white".
    const int vector = FindBuiltinVector((std::string(name) + "_TexelSize").c_str());
    if (vector >= 0)
        store.GetVectorParam(vector) = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                                float(texture->GetGLWidth()), float(texture->GetGLHeight()));
}

int InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

float BuiltinAttenuation(float t)
{
    // t = 0.5 gives 1 / 13.5, about 0.074. The plain curve would still be 1 / 26 at t = 1 and end
    // in a step, so from 0.64 on it is multiplied by a factor falling from 1 to 0: t = 0.82 gives
    // 1 / 21.5 times 0.5, about 0.023.
    const float a = 1.0f / (1.0f + 25.0f * t);
    if (t < 0.64000005f)
        return a;
    if (t > 1.0f)
        return 0.0f;
    return a * ((t - 0.64000005f) / -0.35999995f + 1.0f);
}

void MakeBuiltinTextureSet()
{
    BuiltinTextureRegistry& registry = Registry();
    if (registry.created)
        return;
    // Set before the work, so a texture that fails is not tried again until
    // ResetBuiltinTextureSet.
    registry.created = true;
    const DeviceCaps& caps = GetDeviceCaps();

    // Read as a packed normal, 127 is about 0 and 255 is 1, so the colour means (0, 0, 1),
    // straight out of the surface.
    Texture2D* bump = MakeGenerated2DTexture(4, 4, kTexFormatRGBA32, false, Solid(127, 127, 255, 127));
    SetBuiltinTexture("bump", bump);

    Texture2D* white = MakeGenerated2DTexture(4, 4, kTexFormatRGBA32, false, Solid(255, 255, 255, 255));
    registry.whiteTexture = InstanceIDOf(white);
    SetBuiltinTexture("white", white);

    Texture2D* black = MakeGenerated2DTexture(4, 4, kTexFormatRGBA32, false, Solid(0, 0, 0, 0));
    registry.blackTexture = InstanceIDOf(black);
    // The lightmap slots share the black texture, so they sample 0 in all four channels until
    // something else is bound.
    for (const char* name : {"black", "lightmap", "duzad_Lightmap", "duzad_LightmapInd", "duzad_LightmapThird"})
        SetBuiltinTexture(name, black);

    // Each pixel holds a 2 x 2 rotation matrix (cos, -sin, sin, cos), mapped from -1..1 to bytes.
    // The low 23 random bits divided by 2^23 give a fraction below 1, which becomes an angle
    // within a full turn. Angle 0 is stored as 255, 128, 128, 255.
    Texture2D* rotations = MakeGenerated2DTexture(16, 16, kTexFormatRGBA32, false, [&](uint8_t* p, int, int, int, int) {
        const float angle = float(registry.random.Next() & 0x7FFFFF) * (1.0f / 8388608.0f) * 2.0f * 3.14159265358979f;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        p[0] = UnitToByte(c / 2.0f + 0.5f);
        p[1] = UnitToByte(0.5f - s / 2.0f);
        p[2] = UnitToByte(s / 2.0f + 0.5f);
        p[3] = UnitToByte(c / 2.0f + 0.5f);
    });
    SetBuiltinTexture("duzad_RandomRotation16", rotations);

    Texture2D* red = MakeGenerated2DTexture(4, 4, kTexFormatRGBA32, true, Solid(255, 0, 0, 0));
    SetBuiltinTexture("red", red);

    Texture2D* gray = MakeGenerated2DTexture(4, 4, kTexFormatRGBA32, false, Solid(127, 127, 127, 127));
    SetBuiltinTexture("gray", gray);
    SetBuiltinTexture("grey", gray);

    // With a width of 256, x takes each byte value once and the cast loses nothing. Clamping
    // afterwards keeps lookups at the bright end from blending with the dark end.
    Texture2D* ramp = MakeGenerated2DTexture(256, 2, kTexFormatRGBA32, false, [](uint8_t* p, int x, int, int, int) {
        p[0] = p[1] = p[2] = p[3] = uint8_t(x);
    });
    ClampAndPush(ramp);
    SetBuiltinTexture("grayscaleRamp", ramp);
    SetBuiltinTexture("greyscaleRamp", ramp);

    // d is the squared distance from pixel (32, 32) in units of 32 pixels, so the value falls as 1
    // - r * r and is 0 from the circle outwards. Pixel (48, 32) has d = 0.25 and gets 191.
    Texture2D* halo = MakeGenerated2DTexture(64, 64, kTexFormatAlpha8, false, [](uint8_t* p, int x, int y, int, int) {
        const float dx = float(x - 32) / 32.0f;
        const float dy = float(y - 32) / 32.0f;
        const float d = dx * dx + dy * dy;
        p[0] = d > 1.0f ? 0 : uint8_t((1.0f - d) * 255.0f + 0.5f);
    });
    ClampAndPush(halo);
    registry.haloTexture = InstanceIDOf(halo);

    // The far end of the curve is small, so 8 bits leave few steps there: at t = 0.82 the value is
    // 6 of 255, but 1524 of 65535.
    const bool sixteenBit = caps.supportsTextureFormat[kTexFormatAlpha16];
    Texture2D* attenuation = MakeGenerated2DTexture(
        1024, 1, sixteenBit ? kTexFormatAlpha16 : kTexFormatAlpha8, false, [sixteenBit](uint8_t* p, int x, int, int, int) {
            const float f = BuiltinAttenuation(float(x) / 1024.0f);
            if (sixteenBit)
            {
                const uint16_t v = uint16_t(f * 65535.0f + 0.5f);
                // Low byte first, as a little-endian machine lays out a 16-bit value.
                p[0] = uint8_t(v);
                p[1] = uint8_t(v >> 8);
            }
            else
            {
                p[0] = uint8_t(f * 255.0f + 0.5f);
            }
        });
    ClampAndPush(attenuation);
    registry.attenuationTexture = InstanceIDOf(attenuation);

    Texture2D* grey2D = MakeGenerated2DTexture(16, 16, kTexFormatRGBA32, false, Solid(128, 128, 128, 128));
    registry.defaults[0] = grey2D != nullptr ? grey2D->GetTextureID() : 0;
    // Dimension code 5 shares the 2D texture, so both entries have to change together, as in
    // SetFallbackTextureIDs.
    registry.defaults[3] = registry.defaults[0];

    if (caps.has3DTextures)
    {
        Texture3D* volume = CreateHiddenTexture<Texture3D>();
        // On failure the entry keeps its earlier value, which is 0 in a new registry.
        if (volume != nullptr && volume->AllocatePixels(1, 1, kTexFormatRGBA32, 0, 1))
        {
            volume->GetSettingsForWriting().m_Aniso = 0;
            std::fill_n(volume->GetRawImageData(), 4, uint8_t(128));
            volume->SendPixelsKeepingMips();
            registry.defaults[1] = volume->GetTextureID();
        }
    }

    if (caps.hasCubemaps)
    {
        Cubemap* cube = CreateHiddenTexture<Cubemap>();
        if (cube != nullptr && cube->AllocatePixels(1, 1, kTexFormatRGBA32, 0))
        {
            cube->GetSettingsForWriting().m_Aniso = 0;
            // Six faces of one four-byte pixel each.
            std::fill_n(cube->GetRawImageData(), 6 * 4, uint8_t(128));
            cube->SendPixelsKeepingMips();
            ClampAndPush(cube);
            registry.defaults[2] = cube->GetTextureID();
        }
    }

    if (caps.has3DTextures)
    {
        // Slice s < 8 at pixel j: 255 when s > T[j]; slice 15 - s holds the
        // complement of slice s.
        static const int kThresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
        Texture3D* dither = CreateHiddenTexture<Texture3D>();
        if (dither != nullptr && dither->AllocatePixels(4, 4, kTexFormatAlpha8, 0, 16))
        {
            GLTextureSettings& settings = dither->GetSettingsForWriting();
            // Nearest filtering returns mask values of exactly 0 or 255; blending neighbours would
            // produce greys.
            settings.m_FilterMode = kTexFilterNearest;
            settings.m_Aniso = 0;
            uint8_t* p = dither->GetRawImageData();
            // The thresholds hold 0 to 7 once each, so slice s lights s of its 16 pixels, while
            // the 9s stay dark in the lower half. The complements light 16 - s, so coverage climbs
            // from 0 to 7 and then from 9 to 16.
            for (int s = 0; s < 8; ++s)
            {
                for (int j = 0; j < 16; ++j)
                {
                    const uint8_t v = s > kThresholds[j] ? 255 : 0;
                    p[s * 16 + j] = v;
                    p[(15 - s) * 16 + j] = uint8_t(~v);
                }
            }
            dither->SendPixelsKeepingMips();
            SetBuiltinTexture("_DitherMaskLOD", dither);
        }
    }
}

void ResetBuiltinTextureSet()
{
    // Drops the IDs but destroys no texture. The random generator starts over as well, so the next
    // set gets the same rotations.
    Registry() = BuiltinTextureRegistry();
}

bool IsBuiltinTextureSetCreated()
{
    return Registry().created;
}

Texture2D* GetDefaultWhiteTexture()
{
    return dynamic_pptr_cast<Texture2D>(Object::IDToPointer(Registry().whiteTexture));
}

Texture2D* GetDefaultBlackTexture()
{
    return dynamic_pptr_cast<Texture2D>(Object::IDToPointer(Registry().blackTexture));
}

TextureID BlackTextureID()
{
    Texture2D* black = GetDefaultBlackTexture();
    return black != nullptr ? black->GetTextureID() : 0;
}

Texture2D* HaloFalloffTexture()
{
    return dynamic_pptr_cast<Texture2D>(Object::IDToPointer(Registry().haloTexture));
}

Texture2D* AttenuationLookupTexture()
{
    return dynamic_pptr_cast<Texture2D>(Object::IDToPointer(Registry().attenuationTexture));
}

void SetFallbackTextureIDs(TextureID tex2D, TextureID tex3D, TextureID texCube)
{
    // Leaves the created flag alone, so a later first MakeBuiltinTextureSet still runs and
    // replaces at least the 2D entries.
    BuiltinTextureRegistry& registry = Registry();
    registry.defaults[0] = tex2D;
    registry.defaults[1] = tex3D;
    registry.defaults[2] = texCube;
    registry.defaults[3] = tex2D;
}

TextureID FallbackTextureIDForDimension(int dimension)
{
    // Guards the array: codes 2 to 5 map to entries 0 to 3, so a cube, code 4, reads entry 2.
    if (dimension < 2 || dimension > 5)
        return 0;
    return Registry().defaults[dimension - 2];
}
