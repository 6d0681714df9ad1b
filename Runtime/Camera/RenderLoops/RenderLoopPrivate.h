// The per-camera render loop: after culling, SelectPath turns the camera's
// visible items into render items (one per material of each visible
// renderer), splits them into opaque (render queue up to 2500) and
// transparent items and draws them in two passes with the loop of the
// camera's rendering path, the skybox and the after-opaque image effects
// between the passes. This unit also owns the render-item and pass records,
// the four sort orders of the path loops, the rule by which the render
// manager's camera renderables are drawn among the objects, and the
// per-object helpers both loops share.
//
// Main thread only.
#pragma once

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ShaderLab
{
class Pass;
}

class BaseRenderer;
class Camera;
struct CameraCullData;
class ForwardRenderLoop;
class GfxDevice;
class ImageFilters;
class RenderTexture;
class Shader;
struct VisibleItem;
namespace Duzad
{
class Material;
}

enum
{
    kOpaqueQueueLimit = 2500,  // queues up to this one are opaque
    kOpaquePassFirstQueue = 0, // [0, 2501)
    kOpaquePassLastQueue = 2501,
    kTransparentPassFirstQueue = 2501, // [2501, 5000)
    kTransparentPassLastQueue = 5000,
};

struct RenderItem
{
    Duzad::Material* material = nullptr;
    // The material's render queue. Held as 32 bits: queues such as
    // "Overlay+30000" (34000) do not fit 16 bits and must sort last.
    int32_t queue = 0;
    int16_t subMeshIndex = 0;
    uint16_t materialIndex = 0;
    uint16_t lightmapIndex = 255;
    int32_t staticBatchId = 0;
    // With an orthographic camera the view depth of the bounds centre, else
    // minus its squared distance to the camera; minus the sort bias.
    float distance = 0.0f;
    // Minus the view depth of the bounds centre (positive in front).
    float viewDepth = 0.0f;
    VisibleItem* visibleItem = nullptr;
    Shader* shader = nullptr;
};
typedef std::vector<RenderItem> RenderItems;

// A pass of one item: the item's index and a word of flags and pass index.
struct RenderPassRecord
{
    uint32_t itemIndex = 0;
    uint32_t data = 0;
};
typedef std::vector<RenderPassRecord> RenderPassRecords;

// Forward records: bits 0-7 pass index, 8-15 light mode, bit 24 first pass
// of the object, bit 25 the object has two or more passes.
constexpr uint32_t kForwardFirstPassFlag = 1u << 24;
constexpr uint32_t kForwardMultiPassFlag = 1u << 25;
constexpr uint32_t kVertexLitFirstPassFlag = 1u << 16;
constexpr uint32_t kVertexLitMultiPassFlag = 1u << 17;
uint32_t MakeForwardPassData(int pass, int lightMode, bool firstPass, bool multiPass);
uint32_t MakeVertexLitPassData(int pass, bool firstPass, bool multiPass);
inline int PassIndexOf(uint32_t data)
{
    return int(data & 0xff);
}
inline int LightModeOf(uint32_t data)
{
    return int((data >> 8) & 0xff);
}

// The four orders; each is strict and ends on the item index.
void SortForwardOpaque(RenderPassRecords& records, const RenderItems& items);
void SortForwardTransparent(RenderPassRecords& records, const RenderItems& items);
void SortVertexLitOpaque(RenderPassRecords& records, const RenderItems& items);
void SortVertexLitTransparent(RenderPassRecords& records, const RenderItems& items);

// The render manager's renderables among one pass's objects. A loop walks
// its sorted objects and calls BeforeObject with each object's queue; when
// it answers true the loop flushes its batch and calls DrawDue. After the
// last object it calls DrawRemaining. A renderable at the pass's first queue
// is drawn after the objects of that queue; one at a higher queue before
// the objects of its queue; those below the first queue are passed over.
class CameraRenderables
{
public:
    CameraRenderables(int firstQueue, int lastQueue);
    bool BeforeObject(int queue);
    void DrawDue();
    void DrawRemaining();

private:
    std::vector<std::pair<int, Renderable*>> m_Renderables;
    size_t m_Next;
    int m_FirstQueue;
    int m_LastQueue;
    int m_LastQueueSeen;
    int m_DueQueue;
};

class RenderLoop
{
public:
    explicit RenderLoop(Camera& camera);
    ~RenderLoop();
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    // Copies the camera's view for this render and empties the lists.
    void CaptureCameraState();
    // Draws the visible items with the path (1 forward, else vertex lit).
    void SelectPath(int renderingPath, std::vector<VisibleItem>& items);
    void ApplyImageEffects(RenderTexture* target, bool afterOpaque);
    // The shader system's grab-pass textures go back to the pool.
    void ReleaseGrabTextures();

    Camera& GetCamera() { return m_Camera; }
    const Matrix4x4f& GetWorldToCamera() const { return m_WorldToCamera; }
    const Vector3f& GetCameraPosition() const { return m_CameraPosition; }
    bool GetSortOrthographic() const { return m_SortOrthographic; }
    int GetFirstQueue() const { return m_FirstQueue; }
    int GetLastQueue() const { return m_LastQueue; }
    const CameraCullData* GetCameraCullData() const { return m_CameraCullData; }
    RenderItems& GetOpaqueObjects() { return m_OpaqueObjects; }
    RenderItems& GetTransparentObjects() { return m_TransparentObjects; }

    // Builds the render items of the visible items (also used by SelectPath).
    void BuildRenderItems(std::vector<VisibleItem>& items);

    // The forward path's loop (made on first use) and the image filters.
    ForwardRenderLoop& GetForwardLoop();
    ImageFilters& GetImageFilters() { return *m_ImageFilters; }

private:
    // The target after the opaque queues (see ApplyImageEffects).
    RenderTexture* PostOpaqueTarget();

    Camera& m_Camera;
    const CameraCullData* m_CameraCullData;
    Matrix4x4f m_WorldToCamera;
    Vector3f m_CameraPosition;
    bool m_SortOrthographic;
    int m_FirstQueue;
    int m_LastQueue;
    RenderItems m_OpaqueObjects;
    RenderItems m_TransparentObjects;
    std::unique_ptr<ForwardRenderLoop> m_ForwardLoop;
    std::unique_ptr<ImageFilters> m_ImageFilters;
};

// The device's inverse scale and duzad_Scale = (0, 0, fade, inverse scale);
// "ENABLE_LOD_FADE" is on unless the fade is 0.999 (not fading).
void SetObjectScaleAndFade(GfxDevice& device, float lodFade, float invScale);
// (1, 1, 0, 0) for statically batched renderers (their mesh carries final
// lightmap coordinates), else the renderer's lightmap tiling and offset.
Vector4f LightmapScaleOffsetFor(const BaseRenderer& renderer);

// Whether a pass runs on the vertex-lit path (the vertex-lit loop, and the
// forward loop's fallback): its required options (bit 0 soft vegetation)
// are on, and ALWAYS, VERTEX when not lightmapped, VERTEXLM or VERTEXLMRGBM
// when lightmapped, by the RGBM flag.
bool VertexLitPassMatches(const ShaderLab::Pass& pass, bool softVegetation, bool lightmapped, bool rgbm);
