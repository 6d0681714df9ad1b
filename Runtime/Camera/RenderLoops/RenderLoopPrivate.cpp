/*
 * Turns a camera's visible renderers into render items and orders the pass records that the path
 * loops build from them. SelectPath drives the work: it copies the camera state, prepares the
 * lights, fills the opaque and transparent lists, draws the opaque list, skybox, after-opaque
 * effects and transparent list, and releases the lights. The queue range it sets before each list
 * is what the forward loop hands to CameraRenderables. The sort functions share one comparator
 * whose template argument switches single steps.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraLighting.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "External/shaderlab/Library/pass.h"

#include <algorithm>

// Pass 3 with light mode 2, first of several, packs to 0x03000203. Pass and mode are masked to 8
// bits so that neither spills into the bits above it.
uint32_t MakeForwardPassData(int pass, int lightMode, bool firstPass, bool multiPass)
{
    return (uint32_t(pass) & 0xffu) | ((uint32_t(lightMode) & 0xffu) << 8) | (firstPass ? kForwardFirstPassFlag : 0u) |
           (multiPass ? kForwardMultiPassFlag : 0u);
}

uint32_t MakeVertexLitPassData(int pass, bool firstPass, bool multiPass)
{
    return (uint32_t(pass) & 0xffu) | (firstPass ? kVertexLitFirstPassFlag : 0u) |
           (multiPass ? kVertexLitMultiPassFlag : 0u);
}

namespace
{
// -1: a before b, 1: b before a, 0: tie (the next key decides).
template <class T>
int Ascending(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int FirstPassFirst(uint32_t a, uint32_t b, uint32_t flag)
{
    const bool fa = (a & flag) != 0;
    const bool fb = (b & flag) != 0;
    return fa == fb ? 0 : (fa ? -1 : 1);
}

// The comparator compares static batch ids just before this, so here both are equal: either both
// items are batched and the material index is ignored, or neither is. Called earlier, it would not
// give a consistent order.
int MaterialIndexIfNotBatched(const RenderItem& a, const RenderItem& b)
{
    if (a.staticBatchId != 0 || b.staticBatchId != 0)
        return 0;
    return Ascending(a.materialIndex, b.materialIndex);
}

template <class T>
int ByInstanceID(const T* a, const T* b)
{
    if (a == b)
        return 0;
    return Ascending(a != nullptr ? a->GetInstanceID() : 0, b != nullptr ? b->GetInstanceID() : 0);
}

enum SortKind
{
    kForwardOpaque,
    kForwardTransparent,
    kVertexLitOpaque,
    kVertexLitTransparent,
};

// Compares key by key until one differs. Transparent records compare distance right after the
// queue, which puts back-to-front order above state sharing; opaque ones compare it near the end,
// so state groups come first and front-to-back order only breaks ties.
template <SortKind kind>
struct PassRecordLess
{
    const RenderItems& items;
    bool operator()(const RenderPassRecord& ra, const RenderPassRecord& rb) const
    {
        const RenderItem& a = items[ra.itemIndex];
        const RenderItem& b = items[rb.itemIndex];
        const bool forward = kind == kForwardOpaque || kind == kForwardTransparent;
        const bool opaque = kind == kForwardOpaque || kind == kVertexLitOpaque;
        const uint32_t firstFlag = forward ? kForwardFirstPassFlag : kVertexLitFirstPassFlag;
        int c = Ascending(a.queue, b.queue);
        // Distance keys are more negative the farther the object is: without a bias, 10 and 2
        // units from a perspective camera give -100 and -4, so ascending order draws the far one
        // first.
        if (c == 0 && !opaque)
            c = Ascending(a.distance, b.distance);
        // For opaque items this draws all first passes of a queue before any later pass of that
        // queue.
        if (c == 0)
            c = FirstPassFirst(ra.data, rb.data, firstFlag);
        if (c == 0)
            c = Ascending(a.lightmapIndex, b.lightmapIndex);
        // Forward order puts higher batch ids first, so items with positive ids precede unbatched
        // ones (id 0); the vertex-lit order is the reverse.
        if (c == 0)
            c = forward ? -Ascending(a.staticBatchId, b.staticBatchId) : Ascending(a.staticBatchId, b.staticBatchId);
        if (c == 0)
            c = MaterialIndexIfNotBatched(a, b);
        if (c == 0 && forward)
            c = ByInstanceID<Object>(a.shader, b.shader);
        if (c == 0)
            c = ByInstanceID<Object>(a.material, b.material);
        if (c == 0)
            c = Ascending(PassIndexOf(ra.data), PassIndexOf(rb.data));
        if (c == 0 && opaque)
            c = -Ascending(a.distance, b.distance);
        // std::sort is not stable, so the item index settles the remaining ties and makes the
        // result repeatable.
        if (c == 0)
            c = Ascending(ra.itemIndex, rb.itemIndex);
        return c < 0;
    }
};

template <SortKind kind>
void SortRecords(RenderPassRecords& records, const RenderItems& items)
{
    std::sort(records.begin(), records.end(), PassRecordLess<kind>{items});
}
} // namespace

void SortForwardOpaque(RenderPassRecords& records, const RenderItems& items)
{
    SortRecords<kForwardOpaque>(records, items);
}
void SortForwardTransparent(RenderPassRecords& records, const RenderItems& items)
{
    SortRecords<kForwardTransparent>(records, items);
}
void SortVertexLitOpaque(RenderPassRecords& records, const RenderItems& items)
{
    SortRecords<kVertexLitOpaque>(records, items);
}
void SortVertexLitTransparent(RenderPassRecords& records, const RenderItems& items)
{
    SortRecords<kVertexLitTransparent>(records, items);
}

CameraRenderables::CameraRenderables(int firstQueue, int lastQueue)
    : m_Next(0), m_FirstQueue(firstQueue), m_LastQueue(lastQueue), m_LastQueueSeen(firstQueue), m_DueQueue(firstQueue)
{
    // A copy: a renderable may unregister itself (or others) while drawn.
    if (RenderManager* manager = GetRenderManagerPtr())
        m_Renderables.assign(manager->GetRenderables().begin(), manager->GetRenderables().end());
    // Skips renderables below the first queue. The cursor only moves forward, so the walk relies
    // on the list being in ascending queue order.
    while (m_Next < m_Renderables.size() && m_Renderables[m_Next].first < m_FirstQueue)
        ++m_Next;
}

// Answers true at most once per queue value, and only if something is due. With a first queue of 0
// and renderables at 0, 2000 and 2450, an object at 2000 makes the first two due, a second object
// at 2000 gets false, and one at 2450 releases the last.
bool CameraRenderables::BeforeObject(int queue)
{
    if (queue <= m_LastQueueSeen)
        return false;
    m_LastQueueSeen = queue;
    m_DueQueue = queue;
    return m_Next < m_Renderables.size() && m_Renderables[m_Next].first <= queue;
}

void CameraRenderables::DrawDue()
{
    while (m_Next < m_Renderables.size() && m_Renderables[m_Next].first <= m_DueQueue)
        m_Renderables[m_Next++].second->RenderRenderable();
}

// The last queue is exclusive: with 2501, a renderable at 2501 is left for the transparent pass,
// which starts there.
void CameraRenderables::DrawRemaining()
{
    while (m_Next < m_Renderables.size() && m_Renderables[m_Next].first < m_LastQueue)
        m_Renderables[m_Next++].second->RenderRenderable();
}

RenderLoop::RenderLoop(Camera& camera)
    : m_Camera(camera), m_CameraCullData(nullptr), m_WorldToCamera(Matrix4x4f::kIdentity),
      m_CameraPosition(0.0f, 0.0f, 0.0f), m_SortOrthographic(false), m_FirstQueue(0), m_LastQueue(0),
      m_ImageFilters(new ImageFilters())
{
}

// Defined here because the unique_ptr members need the complete ForwardRenderLoop and ImageFilters
// types to delete them, and the header only forward-declares those.
RenderLoop::~RenderLoop() = default;

ForwardRenderLoop& RenderLoop::GetForwardLoop()
{
    if (!m_ForwardLoop)
        m_ForwardLoop.reset(new ForwardRenderLoop());
    return *m_ForwardLoop;
}

// Must run before the lights are prepared and the items built, since both use what it stores. The
// lists are emptied here and not in BuildRenderItems, which only appends.
void RenderLoop::CaptureCameraState()
{
    m_WorldToCamera = m_Camera.GetWorldToCameraMatrix();
    m_CameraPosition = m_Camera.GetPosition();
    m_SortOrthographic = m_Camera.GetOrthographic();
    m_CameraCullData = BuildCameraRenderCullData(m_Camera, m_CameraPosition, m_SortOrthographic);
    m_OpaqueObjects.clear();
    m_TransparentObjects.clear();
}

void RenderLoop::BuildRenderItems(std::vector<VisibleItem>& items)
{
    for (VisibleItem& item : items)
    {
        // A renderer that left the scene during the frame draws nothing.
        BaseRenderer* renderer = item.renderer;
        if (renderer == nullptr)
            continue;
        const Vector3f c = item.geometry.worldAABB.m_Center;
        const Matrix4x4f& m = m_WorldToCamera;
        // The centre's z in view space, negative in front of the camera: with an identity view, a
        // centre at (0, 0, -5) gives d = -5 and a viewDepth of 5.
        const float d = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
        float key = m_SortOrthographic ? d : -SqrMagnitude(c - m_CameraPosition);
        // A positive bias makes the key more negative, as if the object were farther away: -4 with
        // a bias of 5 becomes -9.
        key -= renderer->GetSortBias();
        const int materialCount = renderer->GetMaterialCount();
        for (int i = 0; i < materialCount; ++i)
        {
            Duzad::Material* material = PPtr<Duzad::Material>::FromInstanceID(renderer->GetMaterialInstanceID(i));
            if (material == nullptr)
                material = Duzad::Material::GetDefault();
            if (material == nullptr)
                continue;
            RenderItem out;
            out.material = material;
            out.shader = material->GetShader();
            out.queue = material->GetRenderQueue();
            out.subMeshIndex = int16_t(renderer->GetSubMeshForMaterial(i));
            out.materialIndex = uint16_t(i);
            out.lightmapIndex = renderer->GetLightmapIndexByte();
            out.staticBatchId = renderer->GetStaticBatchId();
            out.distance = key;
            out.viewDepth = -d;
            // Points into the caller's vector, which must not be resized or destroyed while the
            // render items are in use.
            out.visibleItem = &item;
            (out.queue <= kOpaqueQueueLimit ? m_OpaqueObjects : m_TransparentObjects).push_back(out);
        }
    }
}

void RenderLoop::SelectPath(int renderingPath, std::vector<VisibleItem>& items)
{
    CaptureCameraState();
    PrepareCameraLights(m_CameraCullData);
    BuildRenderItems(items);

    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    GfxDevice& device = GetGfxDevice();

    m_FirstQueue = kOpaquePassFirstQueue;
    m_LastQueue = kOpaquePassLastQueue;
    if (renderingPath == Camera::kRenderPathForward)
        RenderForwardPath(*this, m_OpaqueObjects, true, linear);
    else
        RenderVertexLitLoop(*this, m_OpaqueObjects, true, linear);

    // The forward loop leaves sRGB writing off when it ends, so in linear space it is switched on
    // again for the skybox.
    device.SetSRGBWrite(linear);
    if (Duzad::Material* skybox = m_Camera.GetSkyboxMaterial())
        RenderCameraSkybox(skybox, m_Camera);
    device.SetSRGBWrite(false);

    ApplyImageEffects(m_Camera.GetTargetTexture(), true);

    m_FirstQueue = kTransparentPassFirstQueue;
    m_LastQueue = kTransparentPassLastQueue;
    if (renderingPath == Camera::kRenderPathVertexLit)
        RenderVertexLitLoop(*this, m_TransparentObjects, false, linear);
    else
        RenderForwardPath(*this, m_TransparentObjects, false, linear);

    ReleaseCameraLights();
}

// The target the camera draws into after the opaque queues: asked before
// the screen is grabbed (compositing) and after an after-opaque step that
// did not grab; both are when the camera has filters and draws straight to
// the screen.
RenderTexture* RenderLoop::PostOpaqueTarget()
{
    ImageFilters& filters = GetCameraImageFilters(m_Camera);
    const bool composite = filters.HasAny() && m_Camera.RendersToScreenDirectly();
    return filters.GetPostOpaqueTarget(m_Camera.ImageEffectsNeedBuffer(), composite);
}

void RenderLoop::ApplyImageEffects(RenderTexture* target, bool afterOpaque)
{
    // The camera's own list, also when this loop is not the camera's.
    ImageFilters& filters = GetCameraImageFilters(m_Camera);
    const bool needsBuffer = m_Camera.ImageEffectsNeedBuffer();
    const bool grab = filters.HasAny() && m_Camera.RendersToScreenDirectly();
    if (grab)
    {
        RenderTexture* scene = afterOpaque ? filters.GetSceneTarget() : PostOpaqueTarget();
        if (scene != nullptr)
        {
            const PixelRect r = RoundRectToPixels(m_Camera.GetPixelRect());
            scene->GrabPixels(r.x, r.y, r.width, r.height);
            scene->SetFlippedTexelSize(false);
        }
    }
    filters.RunChain(target, needsBuffer, afterOpaque, grab, m_Camera.GetHDR() && m_Camera.IsHDRCapable());
    // Changes the camera's current target for what follows; in linear space the forward loop reads
    // that target to decide on sRGB writing in the transparent pass.
    if (afterOpaque && !grab)
        m_Camera.SetCurrentRenderTarget(PostOpaqueTarget());
}

void RenderLoop::ReleaseGrabTextures()
{
    ShaderLab::CleanupGrabPasses();
}

void SetObjectScaleAndFade(GfxDevice& device, float lodFade, float invScale)
{
    static const int lodFadeKeyword = ShaderKeywords::Create("ENABLE_LOD_FADE");
    device.SetInverseScale(invScale);
    device.GetBuiltinParamValues().GetVectorParam(kShaderVecScale) = Vector4f(0.0f, 0.0f, lodFade, invScale);
    // The exact comparison works for a 0.999f that is passed on unchanged, such as
    // ObjectPassInfo's default; any other value, 1.0 included, turns the keyword on.
    if (lodFade == 0.999f)
        GetActiveShaderKeywords().Disable(lodFadeKeyword);
    else
        GetActiveShaderKeywords().Enable(lodFadeKeyword);
}

Vector4f LightmapScaleOffsetFor(const BaseRenderer& renderer)
{
    if (renderer.GetStaticBatchId() != 0)
        return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    return renderer.m_LightmapTilingOffset;
}

bool VertexLitPassMatches(const ShaderLab::Pass& pass, bool softVegetation, bool lightmapped, bool rgbm)
{
    const int available = softVegetation ? 1 : 0;
    const int required = pass.GetLightModeWord() & 0xffff;
    if ((required & ~available) != 0)
        return false;
    // At most one of the three vertex modes fits a given object: a lightmapped one with rgbm set
    // takes VERTEXLMRGBM and refuses VERTEX and VERTEXLM. For an object that is not lightmapped,
    // rgbm has no effect.
    switch (pass.GetLightMode())
    {
    case ShaderLab::kLightModeAlways:
        return true;
    case ShaderLab::kLightModeVertex:
        return !lightmapped;
    case ShaderLab::kLightModeVertexLM:
        return lightmapped && !rgbm;
    case ShaderLab::kLightModeVertexLMRGBM:
        return lightmapped && rgbm;
    default:
        return false;
    }
}
