// Runtime passes and sub-shaders of a shader: what the front end's
// conversion builds from the parse tree and what a material applies before
// drawing. Passes are shared by reference count between the sub-shaders that
// use them (UsePass, fallback copies). Main thread only.
#pragma once

#include "External/shaderlab/Library/ParseTree.h"
#include "External/shaderlab/Library/PassRenderState.h"
#include "Runtime/GfxDevice/VBO.h"

#include <map>
#include <string>
#include <vector>

struct TextureCombiners;
class Texture;

namespace ShaderLab
{
class PropertySheet;

// Light-mode codes of passes.
enum PassLightMode
{
    kLightModeAlways = 0,
    kLightModeVertex = 1,
    kLightModeVertexLM = 2,
    kLightModeVertexLMRGBM = 3,
    kLightModeForwardBase = 4,
    kLightModeForwardAdd = 5,
    kLightModePrePassBase = 6,
    kLightModePrePassFinal = 7,
    kLightModeShadowCaster = 8,
    kLightModeShadowCollector = 9,
    kLightModeCount = 10,
};
// "ALWAYS" .. "SHADOWCOLLECTOR"; "" outside 0..9.
const char* LightModeName(int code);

// What a grab pass needs of the current camera and of the temporary
// render-texture pool. The camera and render-texture classes install it;
// without one no camera is current and grab passes draw nothing.
class GrabPassServices
{
public:
    virtual ~GrabPassServices() = default;
    virtual bool HasCurrentCamera() = 0;
    // The active render texture's size; false when rendering to the screen.
    virtual bool GetActiveRenderTextureSize(int& width, int& height) = 0;
    // x, y, width, height in pixels.
    virtual void GetCameraPixelRect(float rect[4]) = 0;
    // Both of the camera's high-dynamic-range flags are set.
    virtual bool CameraUsesHDR() = 0;
    // The camera's target texture's size; false when it renders to the screen.
    virtual bool GetCameraTargetSize(int& width, int& height) = 0;
    // The camera's rectangle on the screen: x, y, width, height in pixels.
    virtual void GetCameraScreenRect(float rect[4]) = 0;
    virtual Matrix4x4f GetCameraProjection() = 0;
    // A temporary render texture from the pool, or null.
    virtual Texture* BorrowTemporary(int width, int height, int depthFormat, int colorFormat) = 0;
    virtual void ReturnTemporary(Texture* texture) = 0;
    // Copies the rectangle of the current target into texture.
    virtual void GrabPixels(Texture* texture, int x, int y, int width, int height) = 0;
    virtual void SetFlippedTexelSize(Texture* texture, bool flipped) = 0;
};
void SetGrabPassServices(GrabPassServices* services);
// The installed services, or null.
GrabPassServices* GetGrabPassServices();
// Returns the default grab texture and every named one to the pool (the end
// of each camera's render).
void CleanupGrabPasses();
// Forgets them without returning them (every temporary buffer was destroyed).
void ForgetGrabTextures();

class Pass
{
public:
    enum Kind
    {
        kNormal = 0,
        kUsePass = 1,
        kGrabPass = 2,
    };

    explicit Pass(int kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void AddRef() { ++m_RefCount; }
    // At 0 the stages, the device's combiners, the tags, the name and the
    // render state (with its programs) are freed.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // The light-mode word from the LIGHTMODE and REQUIREOPTIONS tags
    // ("Invalid lightMode: " for an unknown value).
    void ClassifyLightMode();
    int GetLightMode() const { return m_LightModeWord >> 16; }
    int GetLightModeWord() const { return m_LightModeWord; }
    // Whether the current device can run the pass; a fixed-function pass
    // prepares the device's combiners for its stages here.
    bool CanRun(const PropertySheet* props);
    // The source channels the pass reads (fills the channel record the
    // fixed-function way when nothing is bound yet).
    int GetChannelMask(const PropertySheet* props);
    // Sets the pass up on the device. The channel assignments to draw with,
    // or null for grab and use passes (a grab pass copies the camera's
    // picture into a texture that later passes sample).
    const VertexChannelBindings* ApplyPass(const PropertySheet* props);

    int GetKind() const { return m_Kind; }
    PassRenderState& GetState() { return m_State; }
    ParsedChannelBindings& GetChannels() { return m_Channels; }
    std::vector<SetTextureStage>& GetStages() { return m_Stages; }
    const std::vector<SetTextureStage>& GetStages() const { return m_Stages; }
    std::map<int, int>& GetTags() { return m_Tags; }
    const std::map<int, int>& GetTags() const { return m_Tags; }
    std::string& GetName() { return m_Name; }
    const std::string& GetName() const { return m_Name; }
    void SetGrabTextureName(int name) { m_GrabName = name; }
    int GetGrabTextureName() const { return m_GrabName; }
    // What the parsed state said that the runtime state does not keep.
    void SetFixedFunctionInfo(bool lighting, bool separateSpecular, int colorMaterial);
    TextureCombiners* GetCombiners() const { return m_Combiners; }

private:
    ~Pass();
    void UpdateDeviceChannels();
    void ApplyGrabPass();

    PassRenderState m_State;
    ParsedChannelBindings m_Channels;
    VertexChannelBindings m_DeviceChannels; // targets 1..12 of m_Channels
    int m_ExtraChannelMask = 0;
    std::string m_Name;
    int m_Kind;
    std::vector<SetTextureStage> m_Stages;
    TextureCombiners* m_Combiners = nullptr;
    int m_RefCount = 1;
    int m_LightModeWord = 0;
    std::map<int, int> m_Tags;
    int m_GrabName = -1;
    bool m_Lighting = false;
    bool m_SeparateSpecular = false;
    int m_ColorMaterial = 0;
};

class SubShader
{
public:
    // Path bits.
    enum
    {
        kPathVertex = 1,
        kPathVertexLM = 2,
        kPathForwardBase = 4,
        kPathPrePass = 8,
    };
    SubShader() = default;
    // Releases one reference of each pass.
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // Takes over the caller's reference.
    void AddPass(Pass* pass)
    {
        m_Passes.push_back(pass);
        ++m_PassCount;
    }
    // Takes a reference.
    void InsertPassFirst(Pass* pass);
    // Drops passes the device cannot run; false when the sub-shader cannot
    // run at all (shadow passes may remain alone: shadow-only).
    bool IsSupported(const PropertySheet* props);
    void ComputeRenderPaths();
    void ComputeChannelMask(const PropertySheet* props);
    // Shares the passes; copies tags, LOD and the channel mask.
    SubShader* Clone() const;
    // Appends to dest, sharing them, the passes whose name is name.
    void CopyPassesNamed(const std::string& name, SubShader& dest) const;

    int GetPassCount() const { return m_PassCount; }
    Pass* GetPass(int index) const { return m_Passes.at(size_t(index)); }
    const std::vector<Pass*>& GetPasses() const { return m_Passes; }
    std::map<int, int>& GetTags() { return m_Tags; }
    const std::map<int, int>& GetTags() const { return m_Tags; }
    int GetLOD() const { return m_LOD; }
    void SetLOD(int lod) { m_LOD = lod; }
    int GetPathBits() const { return m_PathBits; }
    bool HasForwardAdd() const { return m_HasForwardAdd; }
    bool IsShadowOnly() const { return m_ShadowOnly; }
    int GetChannelMask() const { return m_ChannelMask; }
    std::vector<int>& GetUsedProperties() { return m_UsedProperties; }

private:
    std::vector<Pass*> m_Passes;
    int m_PassCount = 0;
    std::map<int, int> m_Tags;
    int m_LOD = 0;
    int m_PathBits = 0;
    bool m_HasForwardAdd = false;
    bool m_ForwardAddShadows = false;
    bool m_ShadowOnly = false;
    int m_ChannelMask = 0;
    std::vector<int> m_UsedProperties;

    friend class IntShader;
};
} // namespace ShaderLab
