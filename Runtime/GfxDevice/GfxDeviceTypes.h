// The value types every caller of the graphics device shares: texture
// identifiers and codes, render-state descriptions, transform type bits, fog
// and light records and the frame statistics.
//
// Render states are described by value; the device turns each distinct
// description into one state object it owns, so states compare by identity.
#pragma once

// TransformType: the bits SetWorldMatrixAndType takes.
#include "Runtime/Graphics/TransformType.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <tuple>

// A texture's name on the device: positive, from GfxDevice::CreateTextureID,
// never reused. The GLES devices use it directly as the GL texture name.
typedef int TextureID;

enum TextureDimension
{
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
};

enum TextureFilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
};

enum TexGenMode
{
    kTexGenDisabled = 0,
    kTexGenSphereMap = 1,
    kTexGenObject = 2,
    kTexGenEyeLinear = 3,
    kTexGenCubeReflect = 4,
    kTexGenCubeNormal = 5,
};

// Codes shared by the render-state descriptions.
enum CompareFunction
{
    kFuncDisabled = 0,
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways,
    kFuncCount
};

enum BlendMode
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha,
    kBlendCount
};

enum BlendOp
{
    kBlendOpAdd = 0,
    kBlendOpSub,
    kBlendOpRevSub,
    kBlendOpMin,
    kBlendOpMax,
    kBlendOpCount
};

enum StencilOp
{
    kStencilOpKeep = 0,
    kStencilOpZero,
    kStencilOpReplace,
    kStencilOpIncrSat,
    kStencilOpDecrSat,
    kStencilOpInvert,
    kStencilOpIncrWrap,
    kStencilOpDecrWrap,
    kStencilOpCount
};

enum CullMode
{
    kCullOff = 0,
    kCullFront,
    kCullBack,
    kCullCount
};

// Colour write mask bits.
enum
{
    kColorWriteA = 1,
    kColorWriteB = 2,
    kColorWriteG = 4,
    kColorWriteR = 8,
    kColorWriteAll = 15,
};

struct BlendDesc
{
    int srcBlend = kBlendOne;
    int dstBlend = kBlendZero;
    int srcBlendAlpha = kBlendOne;
    int dstBlendAlpha = kBlendZero;
    int blendOp = kBlendOpAdd;
    int blendOpAlpha = kBlendOpAdd;
    int renderTargetWriteMask = kColorWriteAll;
    int alphaTest = kFuncDisabled;
    // Takes part in the state's identity; no effect on the GLES devices.
    uint8_t reserved = 0;

    auto Key() const
    {
        return std::tie(srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, blendOp, blendOpAlpha,
                        renderTargetWriteMask, alphaTest, reserved);
    }
    bool operator<(const BlendDesc& o) const { return Key() < o.Key(); }
    bool operator==(const BlendDesc& o) const { return Key() == o.Key(); }
};

struct DepthDesc
{
    bool depthWrite = true;
    int depthFunc = kFuncLEqual;

    auto Key() const { return std::tie(depthWrite, depthFunc); }
    bool operator<(const DepthDesc& o) const { return Key() < o.Key(); }
    bool operator==(const DepthDesc& o) const { return Key() == o.Key(); }
};

struct StencilDesc
{
    bool stencilEnable = false;
    uint8_t readMask = 0xff;
    uint8_t writeMask = 0xff;
    int stencilFuncFront = kFuncAlways;
    int stencilFailOpFront = kStencilOpKeep;
    int depthFailOpFront = kStencilOpKeep;
    int stencilPassOpFront = kStencilOpKeep;
    int stencilFuncBack = kFuncAlways;
    int stencilFailOpBack = kStencilOpKeep;
    int depthFailOpBack = kStencilOpKeep;
    int stencilPassOpBack = kStencilOpKeep;

    auto Key() const
    {
        return std::tie(stencilEnable, readMask, writeMask, stencilFuncFront, stencilFailOpFront, depthFailOpFront,
                        stencilPassOpFront, stencilFuncBack, stencilFailOpBack, depthFailOpBack, stencilPassOpBack);
    }
    bool operator<(const StencilDesc& o) const { return Key() < o.Key(); }
    bool operator==(const StencilDesc& o) const { return Key() == o.Key(); }
};

struct RasterDesc
{
    int cullMode = kCullBack;
    float depthBias = 0.0f;
    float slopeScaledDepthBias = 0.0f;

    auto Key() const { return std::tie(cullMode, depthBias, slopeScaledDepthBias); }
    bool operator<(const RasterDesc& o) const { return Key() < o.Key(); }
    bool operator==(const RasterDesc& o) const { return Key() == o.Key(); }
};

// The state objects the device hands out. Blend and raster objects hold the
// description only; depth and stencil objects add the GL values of their
// codes.
struct DeviceBlendState
{
    BlendDesc sourceState;
};

struct DeviceDepthState
{
    DepthDesc sourceState;
    unsigned depthFunc = 0; // GL compare function; GL_NEVER for codes 0 and 1
};

struct DeviceStencilState
{
    StencilDesc sourceState;
    unsigned stencilFuncFront = 0;
    unsigned stencilFailOpFront = 0;
    unsigned depthFailOpFront = 0;
    unsigned depthPassOpFront = 0;
    unsigned stencilFuncBack = 0;
    unsigned stencilFailOpBack = 0;
    unsigned depthFailOpBack = 0;
    unsigned depthPassOpBack = 0;
};

struct DeviceRasterState
{
    RasterDesc sourceState;
};

// The GL values of the description codes (GL_NEVER for both "disabled" and
// "never": the back ends switch depth testing off for it).
unsigned GLCompareFunction(int code);
unsigned GLStencilOperation(int code);


// Normalization modes handed to SetNormalizationBackface.
enum NormalizationMode
{
    kNormalizationDisabled = 0,
    kNormalizationScale = 2,
    kNormalizationFull = 4,
};

// Clear flags.
enum
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

// Primitive types of immediate mode.
enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStripDeprecated = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
};

enum FogMode
{
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
};

struct FogParams
{
    int mode = kFogDisabled;
    ColorRGBAf color;
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

// One light as the device takes it; spotAngle in degrees, -1 for lights
// that are not spots; type 1 is directional.
struct DeviceLightDesc
{
    Vector4f position;
    Vector4f spotDirection;
    Vector4f color;
    float range = 0.0f;
    float quadraticAttenuation = 0.0f;
    float spotAngle = -1.0f;
    int type = 0;
};

// The counters of one frame. ResetFrameStats clears every field before
// screenWidth; SaveFrameStats and RestoreFrameStats copy those fields plus
// totalTimedSeconds and extraInt.
struct FrameStats
{
    int renderTargetChanges = 0;
    int vertexBufferUploads = 0;
    int vertexUploadBytes = 0;
    int indexBufferUploads = 0;
    int indexUploadBytes = 0;
    int drawCalls = 0;
    int triangles = 0;
    int primitives = 0;
    int vertices = 0;
    int batches = 0;
    int batchedDrawCalls = 0;
    int batchedTriangles = 0;
    int batchedVertices = 0;
    int64_t drawTime = 0;
    int64_t batchTime = 0;
    int unusedCounters[5] = {0, 0, 0, 0, 0}; // never changed by the device
    int64_t clearTime = 0;                   // added by the camera around its clears

    int screenWidth = 64;
    int screenHeight = 64;
    int screenAntiAliasing = 0;
    int screenBytes = 49152; // width * height * (4 + (4 + 4) * max(1, anti-aliasing))
    int renderTextureBytes = 0;
    double timingStart = 0.0;
    float totalTimedSeconds = 0.0f;
    int extraInt = 0;
    bool timingActive = false;

    // Every counter before the screen fields back to zero.
    void ResetCounters();
    // The fields SaveFrameStats/RestoreFrameStats carry over.
    void CopyCountersFrom(const FrameStats& other);
};
