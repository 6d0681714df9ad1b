// DeviceCaps: what the graphics device can do. One global record, built with
// the defaults below before the device exists; the back end's capability
// step overwrites fields while the device is created and nothing changes them
// afterwards. Read everywhere; written on the main thread only.
#pragma once

#include <string>

enum
{
    kTextureFormatCodeCount = 41,       // texture format codes 0..40
    kRenderTextureFormatCodeCount = 11, // render-texture format codes 0..10
};

struct DeviceCaps
{
    DeviceCaps();
    // Back to the defaults (tests; the record is otherwise filled once).
    void ResetToDefaults();

    // Identification: the driver version is a copy of the version string;
    // the two integers stay 0.
    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    std::string driverVersionString;
    int vendorID;
    int rendererID;

    int shaderLevel;
    float estimatedVideoMemoryMB;
    int deviceLightLimit;
    int anisotropyLimit;
    int samplerUnitLimit;
    int texCoordSetLimit;
    int textureUnitLimit;
    int textureSizeLimit;
    int cubemapSizeLimit;
    int maxRenderTextureSize;
    bool supportsAnisotropy;
    bool supportsMipBias;
    bool supportsMaxMipLevel;
    bool hasFixedFunction;
    bool hasPixelLitPaths;
    bool hasMultisampleRT;
    bool hasColorBlendFactors;
    bool supportsSeparateAlphaBlend;
    bool hasBlendEquations;
    bool decoderFlag;
    bool hasRenderTextureMips;
    bool supportsTextureFormat[kTextureFormatCodeCount];
    bool supportsRenderTextureFormat[kRenderTextureFormatCodeCount];
    bool hasCubemaps;
    bool has3DTextures;
    int npotSupport; // 0 none, 1 restricted, 2 full
    bool hasSRGB;
    bool hasRenderTextures;
    bool supportsCubeRenderTargets;
    bool hasPackedDepthStencil;
    bool hasDepthTexture;
    bool hasDepthStencilTexture;
    bool hasDepthFormat3Texture;
    bool supportsTwoSidedStencil;
    bool extraUnitLighting;
    bool meshDataFlag;
    bool hasGLSL;
    int maxVertexAttribs;
    bool hasDepth24;
    bool hasVertexArrayObjects;
    bool hasMapBuffer;
    bool isPowerVR;
    bool isPowerVROrAdreno;
    bool isAdreno;
    bool needsColorMaskWorkaround;
    bool isMali;
    bool isMali2;
    bool opaqueBackbufferClear;
    bool dynamicInClientMemory;
    bool forceWindowed;
    bool noSeparateDepthSurface;
    bool noTangentBatching;
};

DeviceCaps& GetDeviceCaps();
