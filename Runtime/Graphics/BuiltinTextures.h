// The built-in texture set: the small textures shaders and lights fall back
// on (white, black, red, grey, a flat normal map, a greyscale ramp, random
// rotations, light attenuation, halo falloff, a dither mask and a default
// texture per dimension), made once and registered with the device's
// built-in texture slots. The textures are hidden and never saved.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture2D;

// Creates the set on the first call (render settings' first set-up); later
// calls return at once. Needs the current device.
void MakeBuiltinTextureSet();
// Forgets the set (tests and shutdown, after the textures were destroyed).
void ResetBuiltinTextureSet();
bool IsBuiltinTextureSetCreated();

Texture2D* GetDefaultWhiteTexture();
Texture2D* GetDefaultBlackTexture();
TextureID BlackTextureID();
Texture2D* HaloFalloffTexture();
Texture2D* AttenuationLookupTexture();
// The default texture ID of a dimension code (2 to 5; 5 is the 2D one);
// 0 for other codes or when the device lacks the dimension.
TextureID FallbackTextureIDForDimension(int dimension);
// Sets the default IDs for 2D, 3D and cube without making the set (tests of
// the texture bindings, which need no real textures).
void SetFallbackTextureIDs(TextureID tex2D, TextureID tex3D, TextureID texCube);

// The light attenuation curve shared with the lights' vertex falloff:
// 1 / (1 + 25 t), scaled down linearly to 0 from t = 0.64 to 1; 0 above 1.
float BuiltinAttenuation(float t);
