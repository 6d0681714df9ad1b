/*
 * Holds the single set of graphics device capabilities, which GetDeviceCaps hands out by
 * reference, so a change made by one caller is seen by all. Construction and later resets share
 * ResetToDefaults, which assigns field by field; a field left out there would keep its earlier
 * value through a reset.
 */
#include "Runtime/GfxDevice/DeviceCaps.h"

namespace
{
// Constructed during static initialization, whose order between source files is not fixed, so
// initializers elsewhere must not rely on its values.
DeviceCaps s_DeviceCaps;
}

DeviceCaps::DeviceCaps()
{
    ResetToDefaults();
}

void DeviceCaps::ResetToDefaults()
{
    rendererString.clear();
    vendorString.clear();
    versionString.clear();
    driverVersionString.clear();
    vendorID = 0;
    rendererID = 0;

    shaderLevel = 5;
    estimatedVideoMemoryMB = 16.0f;
    deviceLightLimit = 8;
    anisotropyLimit = 1;
    samplerUnitLimit = 1;
    texCoordSetLimit = 1;
    textureUnitLimit = 1;
    textureSizeLimit = 256;
    cubemapSizeLimit = 64;
    maxRenderTextureSize = 128;
    supportsAnisotropy = false;
    supportsMipBias = false;
    supportsMaxMipLevel = false;
    hasFixedFunction = true;
    hasPixelLitPaths = false;
    hasMultisampleRT = false;
    hasColorBlendFactors = false;
    supportsSeparateAlphaBlend = false;
    hasBlendEquations = false;
    decoderFlag = false;
    hasRenderTextureMips = false;
    // Codes 0 to 12 start as supported, 13 and above as unsupported.
    for (int code = 0; code < kTextureFormatCodeCount; ++code)
        supportsTextureFormat[code] = code <= 12;
    // Codes 7 and 9 start as supported although hasRenderTextures starts as false, so these flags
    // alone do not tell whether render textures are available.
    for (int code = 0; code < kRenderTextureFormatCodeCount; ++code)
        supportsRenderTextureFormat[code] = code == 7 || code == 9;
    hasCubemaps = false;
    has3DTextures = false;
    npotSupport = 0;
    hasSRGB = false;
    hasRenderTextures = false;
    supportsCubeRenderTargets = false;
    hasPackedDepthStencil = false;
    hasDepthTexture = false;
    hasDepthStencilTexture = false;
    hasDepthFormat3Texture = false;
    supportsTwoSidedStencil = false;
    extraUnitLighting = true;
    meshDataFlag = false;
    hasGLSL = false;
    maxVertexAttribs = 0;
    hasDepth24 = false;
    hasVertexArrayObjects = false;
    hasMapBuffer = false;
    isPowerVR = false;
    isPowerVROrAdreno = false;
    isAdreno = false;
    needsColorMaskWorkaround = false;
    isMali = false;
    isMali2 = false;
    opaqueBackbufferClear = false;
    dynamicInClientMemory = false;
    forceWindowed = false;
    noSeparateDepthSurface = false;
    noTangentBatching = false;
}

DeviceCaps& GetDeviceCaps()
{
    return s_DeviceCaps;
}
