/*
 * Keeps lights in a linked list threaded through the lights themselves, tracks the strongest
 * directional one as main light, and turns the list into light sets per object and then into
 * shader state. PrepareCameraLights must fill the shared camera records first. The Choose methods
 * then filter and sort those records for one object and write a packed set into a growing block,
 * and the Apply methods send lights to built-in shader values, global properties and keywords.
 * Sets hold plain pointers, so they must not be used after one of their lights is gone.
 */
#include "Runtime/Camera/LightRegistry.h"

#include "External/shaderlab/Library/PassRenderState.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbeInterpolation.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
// Indexed by render mode. The offsets are meant to outweigh ordinary importances, so mode 1 sorts
// ahead of mode 0 and mode 2 behind it.
const float kRenderModeBias[3] = {0.0f, 1000.0f, -1000.0f};

float Luminance(const ColorRGBAf& c)
{
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

float RenderModeBias(int mode)
{
    return mode >= 0 && mode < 3 ? kRenderModeBias[mode] : 0.0f;
}

Vector4f ToVector(const ColorRGBAf& c, float scale)
{
    return Vector4f(c.r * scale, c.g * scale, c.b * scale, c.a * scale);
}

// A built-in vector of the device when the name is one, else a global
// shader property.
void SetVector(const char* name, const Vector4f& value)
{
    const int index = FindBuiltinVector(name);
    if (index >= 0)
    {
        // Without a device the value of a built-in name is dropped; it does not fall through to
        // the global properties.
        if (GfxDevice* device = GetGfxDevicePtr())
            device->GetBuiltinParamValues().GetVectorParam(index) = value;
        return;
    }
    ShaderLab::GetGlobalProperties().SetVector(FastPropertyName(name), value);
}

void SetMatrix(const char* name, const Matrix4x4f& value)
{
    const int index = FindBuiltinMatrix(name);
    if (index >= 0)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->GetBuiltinParamValues().GetMatrixParam(index) = value;
        return;
    }
    ShaderLab::GetGlobalProperties().SetMatrix(FastPropertyName(name), value);
}

void SetBuiltinTexture(const char* name, TextureID texture)
{
    const int index = FindBuiltinTexture(name);
    GfxDevice* device = GetGfxDevicePtr();
    // Unlike the vector and matrix setters, this has no global property to fall back on: a name
    // that is not built in is ignored.
    if (index >= 0 && device != nullptr)
        device->GetBuiltinParamValues().GetTextureParam(index).SetTexture(texture, kTexDim2D);
}

// A list of light pointers in storage the caller sized.
struct LightPointerList
{
    Light** data;
    int count;
    int size() const { return count; }
    bool empty() const { return count == 0; }
    void push_back(Light* light) { data[count++] = light; }
    void popBack() { --count; }
    // Shifts the whole list up by one and so writes one slot past the current end. The storage
    // needs that free slot, as nothing here checks bounds.
    void insertFirst(Light* light)
    {
        for (int i = count; i > 0; --i)
            data[i] = data[i - 1];
        data[0] = light;
        ++count;
    }
};

Vector3f Backward(const Light& light)
{
    const Vector3f f = light.GetForward();
    return Vector3f(-f.x, -f.y, -f.z);
}
} // namespace

MemoryBlock::~MemoryBlock()
{
    std::free(m_Data);
}

// Returns an offset and not a pointer because growing moves the data: a pointer taken from the
// block earlier is stale after a call that grows it. The contents are moved with memcpy, so they
// must be plain data.
size_t MemoryBlock::Append(size_t n)
{
    const size_t offset = m_Used;
    const size_t needed = m_Used + n;
    if (needed > m_Capacity)
    {
        // At least doubling keeps repeated small appends cheap. The size is rounded up to 16
        // because aligned_alloc wants a multiple of the alignment: 100 bytes in an empty block ask
        // for 200 and get 208.
        size_t capacity = std::max(m_Capacity * 2, needed * 2);
        capacity = (capacity + 15) & ~size_t(15);
        void* grown = std::aligned_alloc(16, capacity);
        if (m_Data != nullptr && m_Used != 0)
            std::memcpy(grown, m_Data, m_Used);
        std::free(m_Data);
        m_Data = static_cast<uint8_t*>(grown);
        m_Capacity = capacity;
    }
    m_Used = needed;
    return offset;
}

ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color)
{
    // Outside linear mode the colour passes through unchanged. In linear mode alpha is still left
    // alone, as it is not a colour channel.
    if (GetActiveColorSpace() != kLinearColorSpace)
        return color;
    return ColorRGBAf(MaterialGammaToLinear(color.r), MaterialGammaToLinear(color.g),
                      MaterialGammaToLinear(color.b), color.a);
}

namespace
{
LightKeywords g_LightKeywords = {-1, -1, -1, -1, -1};
}

void RegisterLightKeywords()
{
    // Create answers the index a name already has, so registering again
    // (a registry made anew) is harmless.
    g_LightKeywords = {ShaderKeywords::Create("VERTEXLIGHT_ON"), ShaderKeywords::Create("LIGHTMAP_OFF"),
                       ShaderKeywords::Create("LIGHTMAP_ON"), ShaderKeywords::Create("DIRLIGHTMAP_OFF"),
                       ShaderKeywords::Create("DIRLIGHTMAP_ON")};
}

const LightKeywords& GetLightKeywords()
{
    // One index is enough to test, since registering sets the five together.
    if (g_LightKeywords.vertexLightOn < 0)
        RegisterLightKeywords();
    return g_LightKeywords;
}

// Tells how far light i is from losing its place to the next candidate, as a factor from 0 to 1.
// The list must be sorted by falling importance. On false, fade is left as the caller set it.
bool LightFade(const LightCandidate* candidates, int count, int i, float& fade)
{
    // The first and last candidates lack a neighbour to compare with.
    if (i <= 0 || i >= count - 1)
        return false;
    const float prev = candidates[i - 1].importance;
    const float next = candidates[i + 1].importance;
    // A gap this wide comes from the render mode offsets, not from brightness, so there is no
    // gradual change to smooth.
    if (prev - next >= 1000.0f)
        return false;
    // With importances 4, 2 and 1 this gives 1 / 3.001, about 0.33. It reaches 0 when the light
    // ties with the next one, so the two can swap places without a visible jump. The 0.001 avoids
    // a division by zero when the three are equal.
    fade = std::clamp((candidates[i].importance - next) / (prev - next + 0.001f), 0.0f, 1.0f);
    return true;
}

LightRegistry::~LightRegistry()
{
    Light* light = m_First;
    while (light != nullptr)
    {
        // Read before the links are cleared, or the walk would stop at the first light. Clearing
        // the owner matters as well: RegisterLight on another registry calls through it and would
        // reach this destroyed one.
        Light* next = light->m_ListNext;
        light->m_ListPrev = light->m_ListNext = nullptr;
        light->m_ListOwner = nullptr;
        light = next;
    }
    m_First = m_Last = nullptr;
}

int LightRegistry::GetLightCount() const
{
    int count = 0;
    for (Light* light = m_First; light != nullptr; light = light->m_ListNext)
        ++count;
    return count;
}

void LightRegistry::RegisterLight(Light& light)
{
    // Also taken when the light is already in this list: it is removed and put at the end, so it
    // cannot be linked twice.
    if (light.m_ListOwner != nullptr)
        light.m_ListOwner->UnregisterLight(light);
    light.m_ListOwner = this;
    light.m_ListPrev = m_Last;
    light.m_ListNext = nullptr;
    if (m_Last != nullptr)
        m_Last->m_ListNext = &light;
    else
        m_First = &light;
    m_Last = &light;
    ReconsiderMainLight(light);
}

void LightRegistry::UnregisterLight(Light& light)
{
    // A light held by another registry, or by none, is left alone, which makes a second call
    // harmless.
    if (light.m_ListOwner != this)
        return;
    if (light.m_ListPrev != nullptr)
        light.m_ListPrev->m_ListNext = light.m_ListNext;
    else
        m_First = light.m_ListNext;
    if (light.m_ListNext != nullptr)
        light.m_ListNext->m_ListPrev = light.m_ListPrev;
    else
        m_Last = light.m_ListPrev;
    light.m_ListPrev = light.m_ListNext = nullptr;
    light.m_ListOwner = nullptr;
    // A light leaving during a camera's render is forgotten by its records.
    for (CameraLight& cameraLight : m_CameraLights)
        if (cameraLight.light == &light)
            cameraLight.light = nullptr;
    // Must follow the unlinking, or the scan could choose the leaving light again.
    if (m_MainLight == &light)
        RecomputeMainLight();
}

// The score of a light as main light, where 0 means it cannot be one. Only directional lights that
// are neither marked not important nor baked only can score above 0.
float LightRegistry::MainLightImportance(const Light& light)
{
    if (light.GetType() != kLightDirectional || light.GetRenderMode() == kLightRenderNotImportant ||
        light.GetLightmappingForRender() == kLightmappingBakedOnly)
        return 0.0f;
    float x = Luminance(light.GetColor()) * light.GetIntensity();
    // Favours a light with shadows strongly: white at intensity 0.5 scores 8 with shadows and
    // beats a white light of intensity 2 without them. GatherCandidates applies the same factor.
    if (light.GetShadows().m_Type != 0)
        x *= 16.0f;
    return x;
}

void LightRegistry::RecomputeMainLight()
{
    m_MainLight = nullptr;
    m_MainLightImportance = 0.0f;
    for (Light* light = m_First; light != nullptr; light = light->m_ListNext)
    {
        const float x = MainLightImportance(*light);
        // The strict comparison keeps the earlier light among equals, so the choice follows
        // registration order.
        if ((m_MainLight == nullptr || x > m_MainLightImportance) && x > 0.0f)
        {
            m_MainLight = light;
            m_MainLightImportance = x;
        }
    }
}

// Brings the main light up to date after one light has changed, with a full scan only when that is
// needed. The stored score does not follow a light's settings by itself.
void LightRegistry::ReconsiderMainLight(Light& light)
{
    const float x = MainLightImportance(light);
    // The main light has become weaker, so some other light may now be ahead and the whole list
    // has to be compared.
    if (&light == m_MainLight && m_MainLightImportance > x)
    {
        RecomputeMainLight();
        return;
    }
    if ((m_MainLight == nullptr || x > m_MainLightImportance) && x > 0.0f)
    {
        m_MainLight = &light;
        m_MainLightImportance = x;
    }
    else if (&light == m_MainLight)
    {
        m_MainLightImportance = x;
    }
}

void LightRegistry::PrepareCameraLights(const CameraCullData& cull)
{
    m_CameraLights.clear();
    const Vector3f& v = cull.viewDirection;
    // A plane through the camera position facing along the view, so the distance to it is the
    // depth in front of the camera.
    const Plane nearPlane(v, -Dot(v, cull.position));
    // With no camera the far distance is infinite, and the far test for spot lights below never
    // rejects anything.
    const float farClip =
        cull.camera != nullptr ? cull.camera->farClip : std::numeric_limits<float>::infinity();
    for (Light* light = m_First; light != nullptr; light = light->m_ListNext)
    {
        if (light->GetLightmappingForRender() == kLightmappingBakedOnly || light->GetCullingMask() == 0)
            continue;
        CameraLight record;
        record.light = light;
        const int type = light->GetType();
        if (type == kLightDirectional)
        {
            record.visible = 1;
            // A directional light has no position, so it counts as nearer than everything. Its
            // bounds stay unset, and GatherCandidates does not read them for this type.
            record.viewDistance = -std::numeric_limits<float>::infinity();
            m_CameraLights.push_back(record);
            continue;
        }
        if (type != kLightPoint && type != kLightSpot)
            continue;
        const Vector3f& position = light->GetWorldPosition();
        // The range of a spot light is measured along its axis, while the edge of the cone is
        // longer by the inverse cosine: range 10 with an inverse cosine of 2 needs a radius of 20.
        const float radius =
            type == kLightPoint ? light->GetRange() : light->GetRange() * light->GetInvCosHalfSpotAngle();
        record.viewDistance = nearPlane.GetDistanceToPoint(position);
        // A light out of view is still recorded. It only loses its place as a per-pixel light
        // later on and can still light an object per vertex or through SH.
        record.visible = IntersectSpherePlanes(position, radius, cull.cullingPlanes, 6) ? 1 : 0;
        if (type == kLightSpot)
        {
            Matrix4x4f lightToWorld;
            if (!InvertGeneral(light->GetWorldToLocalMatrix(), lightToWorld))
                lightToWorld.SetIdentity();
            Vector3f corners[5];
            SpotLightCorners(*light, lightToWorld, corners);
            float nearest = std::numeric_limits<float>::infinity();
            Vector3f low = corners[0], high = corners[0];
            for (const Vector3f& corner : corners)
            {
                nearest = std::min(nearest, nearPlane.GetDistanceToPoint(corner));
                low = Min(low, corner);
                high = Max(high, corner);
            }
            // Both values are lower limits on the depth of the lit volume, so the larger one is
            // the tighter limit.
            nearest = std::max(nearest, record.viewDistance - radius);
            // The whole cone starts beyond the far plane.
            if (farClip < nearest)
                record.visible = 0;
            // Centre and half size: corners from (0, 0, 0) to (4, 2, 6) give centre (2, 1, 3) and
            // extent (2, 1, 3).
            record.bounds = AABB((low + high) * 0.5f, (high - low) * 0.5f);
        }
        else
        {
            const float r = light->GetRange();
            record.bounds = AABB(position, Vector3f(r, r, r));
        }
        m_CameraLights.push_back(record);
    }
    m_LightsCulled = true;
}

void LightRegistry::ReleaseCameraLights()
{
    m_LightsCulled = false;
    m_CameraLights.clear();
    // clear alone keeps the capacity, so this asks the vector to give the memory back between
    // cameras.
    m_CameraLights.shrink_to_fit();
}

// Collects the lights that reach one object into scratch and sorts them by importance. The camera
// records must be prepared before. The result points into scratch, so it holds only until a later
// Append makes that block grow or the caller rewinds it.
LightCandidate* LightRegistry::GatherCandidates(const LitObject& object, bool skipAutomatic,
                                                MemoryBlock& scratch, int& count)
{
    const size_t start = scratch.GetUsed();
    count = 0;
    const CachedGeometry& g = *object.geometry;
    // The mask keeps the shift within 32 bits, so layer 33 tests the same bit as layer 1.
    const uint32_t layerBit = 1u << (object.layer & 31);
    for (const CameraLight& cameraLight : m_CameraLights)
    {
        Light* light = cameraLight.light;
        if (light == nullptr)
            continue;
        if (skipAutomatic && light->GetLightmappingForRender() == kLightmappingAuto)
            continue;
        if ((light->GetCullingMask() & layerBit) == 0 || !light->HasAnEffect())
            continue;
        const int type = light->GetType();
        const float range = light->GetRange();
        if (type == kLightSpot)
        {
            // The cheap box test comes first, as the frustum test after it needs several matrix
            // products per light.
            if (!IntersectAABBAABB(g.worldAABB, cameraLight.bounds))
                continue;
            Matrix4x4f projection;
            // The near distance follows the range but never reaches zero, which a perspective
            // matrix cannot take: range 100 gives 0.001, range 1 gives 0.0001.
            projection.SetPerspectiveCotan(light->GetCotanHalfSpotAngle(),
                                           std::max(range * 0.00001f, 0.0001f), range);
            Matrix4x4f flip;
            flip.SetScale(Vector3f(1, 1, -1));
            // Leads from the object's local space into the light's projection, so the planes taken
            // from it are in local space. The local box can then be tested directly, which is
            // tighter than its world box when the object is rotated.
            const Matrix4x4f m = MultiplyMatrices(
                MultiplyMatrices(MultiplyMatrices(projection, flip), light->GetWorldToLocalMatrix()),
                g.worldMatrix);
            Plane planes[6];
            ExtractFrustumPlanes(m, planes);
            if (!IntersectAABBPlanes(g.localAABB, planes, 6))
                continue;
        }
        else if (type == kLightPoint)
        {
            if (!IntersectAABBAABB(g.worldAABB, cameraLight.bounds))
                continue;
            const Vector3f d = light->GetWorldPosition() - g.worldMatrix.GetPosition();
            const Vector3f axisX(g.worldMatrix[0], g.worldMatrix[1], g.worldMatrix[2]);
            const Vector3f axisY(g.worldMatrix[4], g.worldMatrix[5], g.worldMatrix[6]);
            const Vector3f axisZ(g.worldMatrix[8], g.worldMatrix[9], g.worldMatrix[10]);
            const Vector3f local = Vector3f(Dot(d, axisX), Dot(d, axisY), Dot(d, axisZ)) * g.invScale;
            if (!IntersectAABBSphere(g.localAABB, Sphere(local, range * g.invScale)))
                continue;
        }
        float importance = Luminance(light->GetColor()) * light->GetIntensity();
        if (type == kLightDirectional)
        {
            if (light->GetShadows().m_Type != 0)
                importance *= 16.0f;
        }
        else
        {
            // Measured to the centre of the object's box, so one importance stands for the whole
            // object however large it is.
            importance *=
                LightAttenuation(range, SqrMagnitude(g.worldAABB.m_Center - light->GetWorldPosition()));
        }
        // Added after the attenuation, which would otherwise shrink the offset for distant lights
        // and break the order of the modes.
        importance += RenderModeBias(light->GetRenderMode());
        // Built on the stack and copied in by offset, because this Append can move the candidates
        // stored so far.
        const size_t offset = scratch.Append(sizeof(LightCandidate));
        LightCandidate candidate = {light, importance, cameraLight.visible};
        std::memcpy(scratch.At(offset), &candidate, sizeof(candidate));
        ++count;
    }
    // Turned into a pointer only now that the last Append is done.
    LightCandidate* candidates = reinterpret_cast<LightCandidate*>(scratch.At(start));
    // Highest first; equal importances keep registry order so that results
    // repeat.
    std::stable_sort(candidates, candidates + count,
                     [](const LightCandidate& a, const LightCandidate& b)
                     { return a.importance > b.importance; });
    return candidates;
}

// Splits an object's lights into a main light, per-pixel lights for the add pass, per-vertex
// lights and SH for the remainder. Returns the offset in outBlock of an ObjectLightSet followed
// directly by its add light pointers and then its vertex light pointers.
size_t LightRegistry::ChooseForwardLights(const LitObject& object, bool lightmapped, bool dualLightmaps,
                                          bool vertexLightsOnly, int pixelLightLimit, bool noAddPass,
                                          const ColorRGBAf& ambient, MemoryBlock& outBlock,
                                          MemoryBlock& scratch, int deviceLightLimit,
                                          const LightProbeSet* probes)
{
    // Probes count only for a renderer that asks for them and a set that has cells.
    const bool useProbes = object.renderer != nullptr && object.renderer->GetRendererType() != 7 &&
                           RendererUsesLightProbes(object.renderer) && probes != nullptr &&
                           !probes->tetrahedra.empty();
    // Without dual lightmaps a probe-lit object leaves out its automatic lights, so they are not
    // added on top of the light from the probes.
    const bool probesExcludeAutomatic = useProbes ? !dualLightmaps : false;

    const size_t scratchStart = scratch.GetUsed();
    int count = 0;
    GatherCandidates(object, lightmapped || probesExcludeAutomatic, scratch, count);
    // The two light lists live in the scratch block after the candidates:
    // at most every candidate per pixel, at most eight per vertex.
    const size_t listsOffset = scratch.Append(size_t(count + 8) * sizeof(Light*));
    // Fetched again by offset, as the Append for the lists may have moved the block. That is why
    // the pointer returned by GatherCandidates is not kept.
    LightCandidate* candidates = reinterpret_cast<LightCandidate*>(scratch.At(scratchStart));
    LightPointerList addLights{reinterpret_cast<Light**>(scratch.At(listsOffset)), 0};
    // Starts behind the room for count add lights, so the two lists cannot overlap.
    LightPointerList vertexLights{addLights.data + count, 0};

    ObjectLightSet header;
    std::fill(header.sh, header.sh + 27, 0.0f);
    header.mainLight = nullptr;
    header.addLightCount = 0;
    header.vertexLightCount = 0;
    header.lastAddLightFade = 1.0f;
    header.lastVertexLightFade = 1.0f;

    if (vertexLightsOnly)
    {
        // In this mode the strongest lights go to the vertex list as they are. SH stays zero, so
        // ambient and probes do not enter, and there is no main light.
        const int n = std::min(count, std::min(deviceLightLimit, 8));
        for (int i = 0; i < n; ++i)
            vertexLights.push_back(candidates[i].light);
    }
    else
    {
        const uint32_t layerBit = 1u << (object.layer & 31);
        Light* main = m_MainLight;
        // The registry's main light is taken only if it affects this layer, has no cookie and is
        // not left to the probes.
        if (main != nullptr && (main->GetCullingMask() & layerBit) != 0 && !main->HasCookie() &&
            (!probesExcludeAutomatic || main->GetLightmappingForRender() != kLightmappingAuto))
            header.mainLight = main;
        // Cancels the factor 0.28209478 that ApplySHVectors puts on the constant term: an ambient
        // of 0.2 is stored as 0.709 and comes out as 0.2 again.
        for (int k = 0; k < 3; ++k)
            header.sh[k] = (&ambient.r)[k] * 3.5449078f;

        // The candidate that filled the last per-pixel place, which is the one to fade. Stays -1
        // when the limit is not met exactly or when an important light, exempt from the limit, met
        // it.
        int lastPixelIndex = -1;
        for (int j = 0; j < count; ++j)
        {
            Light* light = candidates[j].light;
            const int mode = light->GetRenderMode();
            const bool realtimeOnLightmapped =
                lightmapped && light->GetLightmappingForRender() == kLightmappingRealtimeOnly;
            // The main light is already in the header. On a lightmapped object a realtime-only one
            // still goes through the steps below.
            if (light == header.mainLight && !realtimeOnLightmapped)
                continue;
            bool toVertex = false;
            // Without a main light so far, the first suitable directional candidate becomes it,
            // and by the sort order that is the strongest. One marked not important goes on to SH
            // instead.
            if (header.mainLight == nullptr && light->GetType() == kLightDirectional)
            {
                if (mode == kLightRenderNotImportant)
                    toVertex = true;
                else if (!light->HasCookie() && !realtimeOnLightmapped)
                {
                    header.mainLight = light;
                    continue;
                }
            }
            if (!toVertex)
            {
                // Important lights ignore the limit and not important ones never get a pixel
                // place, while noAddPass turns all of them away. With a limit of 2, one important
                // light and two of the default mode, the first two are added and the third moves
                // on to the vertex stage.
                const int added = int(addLights.size());
                if ((mode != kLightRenderImportant &&
                     (mode == kLightRenderNotImportant || added >= pixelLightLimit)) ||
                    noAddPass)
                {
                    toVertex = true;
                }
                else
                {
                    // Dropped altogether and not moved to the vertex list; it takes no per-pixel
                    // place either.
                    if (candidates[j].visible == 0)
                        continue;
                    addLights.push_back(light);
                    if (int(addLights.size()) == pixelLightLimit && mode != kLightRenderImportant)
                        lastPixelIndex = j;
                    continue;
                }
            }
            // Lightmapped objects get no per-vertex or SH light from their candidates.
            if (lightmapped)
                continue;
            // Four point or spot lights fit the vertex slots of the base pass. Directional lights
            // and whatever comes after those four are folded into SH at full weight.
            if (light->GetType() == kLightDirectional || vertexLights.size() >= 4)
                AccumulateLightSH(object, *light, header.sh, 1.0f);
            else
                vertexLights.push_back(light);
        }

        // Counted before the fading light is put into the vertex list below, since it is already
        // counted among the add lights.
        int vertexFadeIndex = int(addLights.size()) + int(vertexLights.size()) - 1;
        float fade = 1.0f;
        if (lastPixelIndex >= 0 && LightFade(candidates, count, lastPixelIndex, fade))
        {
            header.lastAddLightFade = fade;
            if (!lightmapped)
            {
                // What the fade takes from the add pass returns by a cheaper path, so the total
                // stays the same: with a fade of 0.3, a directional light puts the other 0.7 into
                // SH.
                Light* light = candidates[lastPixelIndex].light;
                if (light->GetType() == kLightDirectional)
                    AccumulateLightSH(object, *light, header.sh, 1.0f - fade);
                else
                {
                    // It has to come first, because ApplyBasePassLights scales slot 0 by 1 -
                    // lastAddLightFade.
                    vertexLights.insertFirst(light);
                    if (vertexLights.size() == 5)
                    {
                        // There were four already, so the weakest makes room and the fade index
                        // steps back with it.
                        vertexLights.popBack();
                        --vertexFadeIndex;
                    }
                }
            }
        }
        if (!vertexLights.empty())
        {
            float vertexFade = 1.0f;
            header.lastVertexLightFade =
                LightFade(candidates, count, vertexFadeIndex, vertexFade) ? vertexFade : 1.0f;
        }
        // Added on top of the ambient and the lights already accumulated, so the shader receives
        // one combined SH set.
        if (useProbes)
        {
            float probeSH[27];
            InterpolateLightProbesForRenderer(*probes, object.renderer, object.geometry->worldAABB, probeSH);
            for (int k = 0; k < 27; ++k)
                header.sh[k] += probeSH[k];
        }
    }
    header.addLightCount = int32_t(addLights.size());
    header.vertexLightCount = int32_t(vertexLights.size());
    const size_t offset = outBlock.Append(sizeof(ObjectLightSet) +
                                          size_t(addLights.size() + vertexLights.size()) * sizeof(Light*));
    std::memcpy(outBlock.At(offset), &header, sizeof(header));
    // Taken after the Append, which may have moved outBlock, and so valid for the copies below.
    Light** pointers = reinterpret_cast<Light**>(outBlock.At(offset + sizeof(ObjectLightSet)));
    std::copy(addLights.data, addLights.data + addLights.size(), pointers);
    std::copy(vertexLights.data, vertexLights.data + vertexLights.size(), pointers + addLights.size());
    // Frees the candidates and both lists at once. It must come after the copies, since the next
    // user of scratch writes over them.
    scratch.SetUsed(scratchStart);
    return offset;
}

// A smaller form of the choice above: just the strongest lights, at most eight and no more than
// the device takes. The result has its own layout, two 32-bit integers with the count first and
// then the pointers, and is not an ObjectLightSet.
size_t LightRegistry::ChooseVertexLights(const LitObject& object, bool lightmapped, MemoryBlock& outBlock,
                                         MemoryBlock& scratch, int deviceLightLimit)
{
    const size_t scratchStart = scratch.GetUsed();
    int count = 0;
    // This pointer stays good through the Append below only because outBlock is a different block
    // from scratch.
    LightCandidate* candidates = GatherCandidates(object, lightmapped, scratch, count);
    const int n = std::min(count, std::min(deviceLightLimit, 8));
    const size_t offset = outBlock.Append(sizeof(int32_t) * 2 + size_t(n) * sizeof(Light*));
    const int32_t header[2] = {n, 0};
    std::memcpy(outBlock.At(offset), header, sizeof(header));
    Light** pointers = reinterpret_cast<Light**>(outBlock.At(offset + sizeof(header)));
    for (int i = 0; i < n; ++i)
        pointers[i] = candidates[i].light;
    scratch.SetUsed(scratchStart);
    return offset;
}

// Adds one light to the SH as if it shone from a single direction on the whole object, judged from
// the object's centre. The 27 floats are nine coefficients of three channels each, with channel ch
// of coefficient k at 3 * k + ch.
void LightRegistry::AccumulateLightSH(const LitObject& object, const Light& light, float sh[27], float weight)
{
    const CachedGeometry& g = *object.geometry;
    const Vector3f center = g.worldAABB.m_Center;
    Vector3f d;
    ColorRGBAf c;
    const ColorRGBAf color = GammaToActiveColorSpace(light.GetColor());
    float i = light.GetIntensity();
    if (light.GetType() == kLightDirectional)
    {
        d = Backward(light);
    }
    else
    {
        d = NormalizeOrDefault(light.GetWorldPosition() - center);
        // A scale of zero would make the division below infinite.
        const float invScale = g.invScale != 0.0f ? g.invScale : 1.0f;
        // The squared size of the object in world units, from the centre of its box to a corner.
        const float r2 = SqrMagnitude(g.localAABB.m_Extent / invScale);
        const float range2 = light.GetRange() * light.GetRange();
        // A light that reaches only part of a large object is dimmed by the ratio of the squares:
        // range 5 against a radius of 10 gives 25 / 100, a quarter.
        if (r2 > range2)
            i *= range2 / r2;
        // The distance is not taken shorter than the object's own radius, so a light close to or
        // inside the object does not flood all of it with its peak brightness.
        i *=
            LightAttenuation(light.GetRange(), std::max(r2, SqrMagnitude(light.GetWorldPosition() - center)));
    }
    c = ColorRGBAf(color.r * i, color.g * i, color.b * i, color.a * i);
    const float x = d.x, y = d.y, z = d.z;
    // The basis functions up to second order, evaluated in the light's direction. The minus signs
    // on terms 1, 3, 5 and 7 cancel against those in ApplySHVectors, so the signs in both places
    // have to change together.
    const float basis[9] = {0.2820948f,
                            -0.48860252f * y,
                            0.48860252f * z,
                            -0.48860252f * x,
                            1.0925485f * x * y,
                            -1.0925485f * y * z,
                            0.9461747f * (z * z - 0.33333334f),
                            -1.0925485f * x * z,
                            0.54627424f * (x * x - y * y)};
    const float channels[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 9; ++k)
        for (int ch = 0; ch < 3; ++ch)
            sh[3 * k + ch] += basis[k] * channels[ch] * 2.0f * weight * 2.956793f;
}

void LightRegistry::ApplySHVectors(const float sh[27])
{
    auto s = [sh](int k, int ch) { return sh[3 * k + ch]; };
    const char* const aNames[3] = {"duzad_SHAr", "duzad_SHAg", "duzad_SHAb"};
    const char* const bNames[3] = {"duzad_SHBr", "duzad_SHBg", "duzad_SHBb"};
    for (int ch = 0; ch < 3; ++ch)
    {
        // The linear terms in x, y, z order with the constant in w. The part taken from w is a
        // third of the 0.23654369 below, because term 6 stands for z * z - 1/3 while the shader
        // vector multiplies plain z * z.
        SetVector(aNames[ch],
                  Vector4f(-0.32573497f * s(3, ch), -0.32573497f * s(1, ch), 0.32573497f * s(2, ch),
                           0.28209478f * s(0, ch) - 0.07884789f * s(6, ch)));
        SetVector(bNames[ch], Vector4f(0.2731371f * s(4, ch), -0.2731371f * s(5, ch), 0.23654369f * s(6, ch),
                                       -0.2731371f * s(7, ch)));
    }
    SetVector("duzad_SHC",
              Vector4f(0.13656855f * s(8, 0), 0.13656855f * s(8, 1), 0.13656855f * s(8, 2), 1.0f));
}

// Maps world positions to the coordinates of the light's texture. A zero range, cookie size or
// cotangent gets a substitute, so there is no division by zero. A light without such a texture
// gets the identity, without the step into light space.
Matrix4x4f LightRegistry::LightTextureMatrix(const Light& light)
{
    Matrix4x4f k(Matrix4x4f::kIdentity);
    const float range = light.GetRange() != 0.0f ? light.GetRange() : 1.0f;
    switch (light.GetTextureKind())
    {
    case kLightTextureSpot:
    {
        const float cotangent = light.GetCotanHalfSpotAngle();
        // Puts a multiple of z into w, so dividing by w projects the texture along the cone. With
        // a cotangent of 1, a point on the edge has x = z and w = 2z, which gives 0.5. The scale
        // by range cancels in that division and remains in z.
        k[11] = cotangent != 0.0f ? 2.0f / cotangent : 0.0f;
        k[15] = 0.0f;
        k.Scale(Vector3f(1.0f / range, 1.0f / range, 1.0f / range));
        break;
    }
    case kLightTexturePointRange:
        k.SetScale(Vector3f(1.0f / range, 1.0f / range, 1.0f / range));
        break;
    case kLightTextureDirectionalCookie:
    {
        const float size = light.GetCookieSize() != 0.0f ? light.GetCookieSize() : 1.0f;
        // Half a texture is added so the light's axis falls on the centre of the cookie: with size
        // 10, x = 5 lands on 1 and x = -5 on 0.
        k.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        k.Scale(Vector3f(1.0f / size, 1.0f / size, 0.0f));
        break;
    }
    default:
        return k;
    }
    return MultiplyMatrices(k, light.GetWorldToLocalMatrix());
}

void LightRegistry::SetLightTypeKeyword(const Light& light)
{
    // The built-in keywords must be registered before the loop relies on indices 0 to 4. Clearing
    // these five first keeps the type of the previous light from staying on beside the new one.
    ShaderKeywords::RegisterBuiltins();
    ShaderKeywordSet& keywords = GetActiveShaderKeywords();
    for (int i = 0; i < 5; ++i)
        keywords.Disable(i);
    keywords.Enable(light.GetKeywordIndex());
}

namespace
{
void ApplyLightColorAndTexture(Light& light, float fade)
{
    SetVector("_LightColor0", ToVector(light.GetFinalColor(), fade));
    // A light without a texture leaves the one set earlier in place.
    if (Texture* texture = light.GetLightTexture())
        ShaderLab::GetGlobalProperties().SetTexture(FastPropertyName("_LightTexture0"), texture);
}

void ApplyMainLightPosition(Light& light)
{
    if (light.GetType() == kLightDirectional)
    {
        // A w of 0 marks a direction towards the light, a w of 1 in the other branch a position.
        const Vector3f b = Backward(light);
        SetVector("_WorldSpaceLightPos0", Vector4f(b.x, b.y, b.z, 0.0f));
    }
    else
    {
        const Vector3f& p = light.GetWorldPosition();
        SetVector("_WorldSpaceLightPos0", Vector4f(p.x, p.y, p.z, 1.0f));
    }
    if (light.GetTextureKind() != kLightTextureNone)
        SetMatrix("_LightMatrix0", LightRegistry::LightTextureMatrix(light));
    LightRegistry::SetLightTypeKeyword(light);
}
} // namespace

void LightRegistry::ApplyBasePassLights(const ObjectLightSet& set)
{
    ApplySHVectors(set.sh);
    Vector4f posX(0, 0, 0, 0), posY(0, 0, 0, 0), posZ(0, 0, 0, 0), atten(1, 1, 1, 1);
    const char* const colorNames[4] = {"duzad_LightColor0", "duzad_LightColor1", "duzad_LightColor2",
                                       "duzad_LightColor3"};
    Light* const* vertexLights = set.GetVertexLights();
    for (int j = 0; j < 4; ++j)
    {
        if (j >= set.vertexLightCount)
        {
            // Unused slots are written as black, because these values are global and would
            // otherwise still hold a light of the previous object.
            SetVector(colorNames[j], Vector4f(0, 0, 0, 0));
            continue;
        }
        Light& light = *vertexLights[j];
        float weight = light.GetIntensity() * 2.0f;
        if (set.lastAddLightFade != 1.0f)
        {
            if (j == 0)
                weight *= 1.0f - set.lastAddLightFade;
        }
        else if (j == set.vertexLightCount - 1)
        {
            weight *= set.lastVertexLightFade;
        }
        SetVector(colorNames[j], ToVector(GammaToActiveColorSpace(light.GetColor()), weight));
        // Each vector holds one coordinate of four lights, so light j fills component j of posX,
        // posY and posZ.
        const Vector3f& p = light.GetWorldPosition();
        (&posX.x)[j] = p.x;
        (&posY.x)[j] = p.y;
        (&posZ.x)[j] = p.z;
        (&atten.x)[j] = LightQuadraticFactor(light.GetRange());
    }
    SetVector("duzad_4LightPosX0", posX);
    SetVector("duzad_4LightPosY0", posY);
    SetVector("duzad_4LightPosZ0", posZ);
    SetVector("duzad_4LightAtten0", atten);
    ShaderKeywordSet& keywords = GetActiveShaderKeywords();
    // Set both ways, as the keyword set is shared and keeps its state from one object to the next.
    if (set.vertexLightCount > 0)
        keywords.Enable(GetLightKeywords().vertexLightOn);
    else
        keywords.Disable(GetLightKeywords().vertexLightOn);
    if (set.mainLight == nullptr)
    {
        // Black removes the main light. Its position and texture matrix keep their earlier values.
        SetVector("_LightColor0", Vector4f(0, 0, 0, 0));
        return;
    }
    Light& main = *set.mainLight;
    const Vector3f b = Backward(main);
    SetVector("_WorldSpaceLightPos0", Vector4f(b.x, b.y, b.z, 0.0f));
    if (main.GetTextureKind() != kLightTextureNone)
        SetMatrix("_LightMatrix0", LightTextureMatrix(main));
    SetLightTypeKeyword(main);
    ApplyLightColorAndTexture(main, 1.0f);
}

// Writes the same colour, position, matrix and keyword that ApplyBasePassLights sets for the main
// light, so the base pass has to be drawn before this is called.
void LightRegistry::ApplyAddPassLight(Light& light, float fade)
{
    ApplyMainLightPosition(light);
    ApplyLightColorAndTexture(light, fade);
}

void LightRegistry::ApplyDeviceLights(int count, Light* const* lights, int deviceLightLimit)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // A negative count or limit becomes 0, and then no light is set and DisableLights gets 0.
    const int n = std::max(0, std::min(count, deviceLightLimit));
    for (int i = 0; i < n; ++i)
        device->SetLight(i, lights[i]->GetCachedDeviceLight());
    // Called even when n is 0, so lights set for an earlier object do not stay on.
    device->DisableLights(n);
}

bool LightRegistry::ApplyLightmaps(const LightmapSettings* settings, int lightmapIndex, const Vector4f& st,
                                   bool setMatrix)
{
    const LightKeywords& k = GetLightKeywords();
    ShaderKeywordSet& keywords = GetActiveShaderKeywords();
    // The table has one entry per lightmap: an index outside it names no
    // lightmap, whatever the renderer's byte says.
    const TextureID* ids = nullptr;
    // The table holds three ids per lightmap, so index 2 starts at id 6. The range is checked
    // before the table is read.
    if (settings != nullptr && lightmapIndex >= 0 && lightmapIndex < settings->GetLightmapTableCount() &&
        settings->GetLightmapIDTable() != nullptr)
        ids = settings->GetLightmapIDTable() + size_t(lightmapIndex) * 3;
    if (ids == nullptr || ids[0] == 0)
    {
        // The keywords work in pairs of on and off. Both pairs are written on each path, so
        // exactly one of each is active whatever was drawn before.
        keywords.Enable(k.lightmapOff);
        keywords.Enable(k.dirLightmapOff);
        keywords.Disable(k.lightmapOn);
        keywords.Disable(k.dirLightmapOn);
        return false;
    }
    keywords.Enable(k.lightmapOn);
    keywords.Disable(k.lightmapOff);
    const bool directional = settings->m_LightmapsMode == 2;
    keywords.Enable(directional ? k.dirLightmapOn : k.dirLightmapOff);
    keywords.Disable(directional ? k.dirLightmapOff : k.dirLightmapOn);
    const TextureID fallback = FallbackTextureIDForDimension(kTexDim2D);
    SetBuiltinTexture("duzad_Lightmap", ids[0]);
    // A missing second or third texture gets the fallback, so the slot does not keep one from
    // another lightmap.
    SetBuiltinTexture("duzad_LightmapInd", ids[1] != 0 ? ids[1] : fallback);
    SetBuiltinTexture("duzad_LightmapThird", ids[2] != 0 ? ids[2] : fallback);
    SetVector("duzad_LightmapST", st);
    if (setMatrix)
    {
        // The same transform as st in matrix form, x and y scaling and z and w shifting: with st
        // (0.25, 0.25, 0.5, 0) the point (0.5, 0.5) goes to (0.625, 0.125).
        Matrix4x4f m(Matrix4x4f::kIdentity);
        m[0] = st.x;
        m[5] = st.y;
        m[12] = st.z;
        m[13] = st.w;
        SetMatrix("duzad_LightmapMatrix", m);
    }
    return true;
}

bool LightRegistry::SoftVegetationEnabled()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // The level count is checked before GetCurrent, as an empty list has no current level. Without
    // settings the answer is false.
    return quality != nullptr && quality->GetLevelCount() > 0 && quality->GetCurrent().softVegetation;
}

void LightRegistry::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetWorldMatrixAndType(matrix.GetPtr(), transformType);
}
