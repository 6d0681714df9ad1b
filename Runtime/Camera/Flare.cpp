/*
 * Fades and draws sprites for light sources, one camera at a time. Sources write their state into
 * slots, and m_Cameras holds one fade value per slot for each registered camera, so both
 * containers must grow together. DrawForCurrentCamera drives a frame: it steps the fades through
 * UpdateBrightness, moves each lit source into view space, binds its texture and has
 * Flare::DrawElements write one quad per element into the dynamic vertex buffer. Slots, material
 * and occlusion query are process-wide state without locking.
 */
#include "Runtime/Camera/Flare.h"

#include "External/shaderlab/Library/PassRenderState.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>

using Duzad::Material;

namespace
{
// Kept as an instance ID, not a pointer, so that a material destroyed elsewhere resolves to null
// and is built again.
int s_FlareMaterialID = 0;

// The field order is the layout the device reads for the channel mask: 12 bytes of position, 4 of
// colour, 8 of texture coordinates.
struct FlareVertex
{
    Vector3f position;
    ColorRGBA color;
    float u, v;
};
static_assert(sizeof(FlareVertex) == 24, "flare vertices are 24 bytes (channel mask 0xd)");

// Tried again on each registry access while the shader is missing.
Material* FlareMaterial()
{
    if (Material* material = PPtr<Material>::FromInstanceID(s_FlareMaterialID).Resolve())
        return material;
    s_FlareMaterialID = 0;
    Shader* shader = GetBuiltinResource("Internal-Flare.shader");
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, 13);
    s_FlareMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

Camera* CurrentCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

float Length(const Vector3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
FlareOcclusionQuery s_OcclusionQuery = nullptr;
} // namespace

void SetFlareOcclusionQuery(FlareOcclusionQuery query)
{
    s_OcclusionQuery = query;
}

FlareOcclusionQuery GetFlareOcclusionQuery()
{
    return s_OcclusionQuery;
}

FlareRegistry& GetFlareRegistry()
{
    static FlareRegistry registry;
    FlareMaterial();
    return registry;
}

FlareCell ComputeFlareCell(int layout, unsigned int k, float hu, float hv)
{
    FlareCell c{};
    if (layout == 0)
    {
        // Image 0 takes the whole upper half; images 1 to 4 share the lower half in two columns
        // and two rows. Image 4 has j = 3, so column 1, row 1: u 0.5 to 1, v 0.75 to 1 before the
        // inset.
        if (k == 0)
            c = FlareCell{hu, hv, 1.0f - hu, 0.5f - hv};
        else
        {
            const unsigned j = k - 1;
            c.uMin = float(j % 2) * 0.5f + hu;
            c.uMax = float(j % 2 + 1) * 0.5f - hu;
            c.vMin = 0.5f + float(j / 2) * 0.25f + hv;
            c.vMax = 0.5f + float(j / 2 + 1) * 0.25f - hv;
        }
    }
    else if (layout == 1)
    {
        // Images 1 and 2 are stacked in the lower left, and the lower right holds small cells.
        // Image 6 has j = 3: u 0.75 to 1, v 0.625 to 0.75 before the inset.
        if (k == 0)
            c = FlareCell{0.0f, 0.0f, 1.0f - hu, 0.5f - hv};
        else if (k == 1)
            c = FlareCell{0.0f, 0.5f, 0.5f - hu, 0.75f - hv};
        else if (k == 2)
            c = FlareCell{0.0f, 0.75f, 0.5f - hu, 1.0f - hv};
        else
        {
            const unsigned j = k - 3;
            c.uMin = 0.5f + float(j % 2) * 0.25f + hu;
            c.uMax = 0.5f + float(j % 2 + 1) * 0.25f - hu;
            c.vMin = 0.5f + float(j / 2) * 0.125f + hv;
            c.vMax = 0.5f + float(j / 2 + 1) * 0.125f - hv;
        }
    }
    else
    {
        // Other layouts are square grids with layout - 1 cells a side; the lower bound of 1
        // prevents a division by zero. Layout 4 gives g = 3, and image 5 falls in column 2, row 1:
        // u 2/3 to 1, v 1/3 to 2/3.
        const unsigned g = unsigned(std::max(layout - 1, 1));
        c.uMin = float(k % g) / float(g) + hu;
        c.uMax = float(k % g + 1) / float(g) - hu;
        c.vMin = float(k / g) / float(g) + hv;
        c.vMax = float(k / g + 1) / float(g) - hv;
    }
    return c;
}

// Flare

Flare::Flare(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_TextureLayout(0), m_UseFog(true), m_HalfTexelU(-1.0f), m_HalfTexelV(-1.0f)
{
}

IMPLEMENT_OBJECT_SERIALIZE(Flare)

void Flare::RegisterClass()
{
    EnsureBaseRegistered(NamedObject::kClassID);
    Object::RegisterClass(kClassID, NamedObject::kClassID, "Flare", sizeof(Flare), ProduceObject<Flare>, false);
}

void Flare::Reset()
{
    NamedObject::Reset();
    m_Elements.assign(1, FlareElement());
    m_UseFog = true;
    m_TextureLayout = 0;
}

void Flare::AfterLoad(int mode)
{
    NamedObject::AfterLoad(mode);
    // -1 marks the half texels as not computed. The loaded data may name another texture, so it
    // has to be measured again.
    m_HalfTexelU = -1.0f;
    m_HalfTexelV = -1.0f;
}

void Flare::DrawElements(const Vector3f& p, float b, const ColorRGBAf& sourceColor,
                         const VertexChannelBindings& channels)
{
    // Without a texture the cached value becomes 0, not -1, so the lookup is not repeated until
    // AfterLoad resets it.
    if (m_HalfTexelU == -1.0f || m_HalfTexelV == -1.0f)
    {
        if (Texture* texture = m_FlareTexture.Resolve())
        {
            m_HalfTexelU = 0.5f * texture->GetTexelSizeX();
            m_HalfTexelV = 0.5f * texture->GetTexelSizeY();
        }
        else
            m_HalfTexelU = m_HalfTexelV = 0.0f;
    }
    const float hu = m_HalfTexelU, hv = m_HalfTexelV;
    // Direction from the view axis to the source, for rotating elements. Close to the axis the
    // length is too small to divide by, and the x axis stands in.
    float dx = 1.0f, dy = 0.0f;
    const float lengthSq = p.x * p.x + p.y * p.y;
    if (lengthSq > 1e-5f)
    {
        const float length = std::sqrt(lengthSq);
        dx = p.x / length;
        dy = p.y / length;
    }
    if (m_UseFog)
        if (RenderSettings* settings = GetRenderSettings())
            b *= 1.0f - settings->FogFactorAt(p.z);
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || m_Elements.empty())
        return;
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    const uint32_t count = uint32_t(m_Elements.size());
    if (!vbo.GetChunk(0xd, 4 * count, 0, kDrawQuads, &vertexMemory, &indexMemory) || vertexMemory == nullptr)
        return;
    FlareVertex* out = static_cast<FlareVertex*>(vertexMemory);
    for (const FlareElement& element : m_Elements)
    {
        const FlareCell cell = ComputeFlareCell(m_TextureLayout, element.m_ImageIndex, hu, hv);
        // Scaling by depth cancels the perspective division, so a sprite keeps its screen size at
        // any distance. p.z is negative in front of the camera and so is s: size 0.5 at depth -10
        // without zoom gives -0.05.
        const float s = element.m_Size * p.z * (element.m_Zoom ? 0.01f * b : 0.01f);
        float ax = s, ay = s;
        if (element.m_Rotate)
        {
            // A square's corner lies about 1.4 half-sides from its centre. Laying (ax, ay) along
            // the source direction points one diagonal of the quad at the view axis.
            ax = 1.4f * s * dx;
            ay = 1.4f * s * dy;
        }
        // Elements slide along the line from the source through the view axis and pass it above 1.
        // With p = (2, 1, -10) and position 1.5 the centre is (-1, -0.5, -10).
        const Vector3f c((1.0f - element.m_Position) * p.x, (1.0f - element.m_Position) * p.y, p.z);
        ColorRGBAf color = element.m_Color;
        if (element.m_UseLightColor)
        {
            const float f = element.m_Fade ? b : 1.0f;
            color = ColorRGBAf(color.r * sourceColor.r * f, color.g * sourceColor.g * f, color.b * sourceColor.b * f,
                               color.a * sourceColor.a * f);
        }
        else
            color = ColorRGBAf(color.r * b, color.g * b, color.b * b, color.a * b);
        const ColorRGBA bytes = ColorRGBAfToRGBA32(color);
        // Because s is negative, subtracting it puts the unrotated first corner at the upper
        // right, hence uMax. Cells count v from the top, so 1 - v turns it round.
        out[0] = FlareVertex{Vector3f(c.x - ax, c.y - ay, c.z), bytes, cell.uMax, 1.0f - cell.vMin};
        out[1] = FlareVertex{Vector3f(c.x + ay, c.y - ax, c.z), bytes, cell.uMin, 1.0f - cell.vMin};
        out[2] = FlareVertex{Vector3f(c.x + ax, c.y + ay, c.z), bytes, cell.uMin, 1.0f - cell.vMax};
        out[3] = FlareVertex{Vector3f(c.x - ay, c.y + ax, c.z), bytes, cell.uMax, 1.0f - cell.vMax};
        out += 4;
    }
    vbo.ReleaseChunk(4 * count, 0);
    vbo.DrawChunk(channels, int(2 * count));
}

// FlareLayer

IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

template <class TransferFunction>
void FlareLayer::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}

void FlareLayer::RegisterClass()
{
    EnsureBaseRegistered(Behaviour::kClassID);
    Object::RegisterClass(kClassID, Behaviour::kClassID, "FlareLayer", sizeof(FlareLayer),
                          ProduceObject<FlareLayer>, false);
}

void FlareLayer::AddToManager()
{
    if (GameObject* gameObject = GetGameObjectPtr())
        if (Camera* camera = gameObject->QueryComponent<Camera>())
            GetFlareRegistry().RegisterCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    if (GameObject* gameObject = GetGameObjectPtr())
        if (Camera* camera = gameObject->QueryComponent<Camera>())
            GetFlareRegistry().UnregisterCamera(*camera);
}

// FlareRegistry

void FlareRegistry::RegisterCamera(Camera& camera)
{
    m_Cameras[camera.GetInstanceID()].assign(m_Slots.size(), 0.0f);
}

void FlareRegistry::UnregisterCamera(Camera& camera)
{
    m_Cameras.erase(camera.GetInstanceID());
}

const std::vector<float>* FlareRegistry::GetBrightness(const Camera& camera) const
{
    auto it = m_Cameras.find(camera.GetInstanceID());
    return it != m_Cameras.end() ? &it->second : nullptr;
}

int FlareRegistry::AcquireSlot()
{
    // Reusing a free slot leaves the indices held by other sources valid. Zeroing its value for
    // each camera stops the new source from inheriting the old one's fade; the remaining fields
    // wait for SetSlot.
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (!m_Slots[i].used)
        {
            m_Slots[i].used = true;
            for (auto& camera : m_Cameras)
                camera.second[i] = 0.0f;
            return int(i);
        }
    // Slots and camera vectors grow in step; the reuse loop above indexes the vectors by slot
    // without a bounds check and depends on it.
    m_Slots.push_back(FlareSlot());
    for (auto& camera : m_Cameras)
        camera.second.push_back(0.0f);
    return int(m_Slots.size() - 1);
}

void FlareRegistry::SetSlot(int index, Object* flare, const Vector3f& position, bool directional, float brightness,
                            const ColorRGBAf& color, uint32_t layerMask, uint32_t ignoreLayers)
{
    if (index < 0 || size_t(index) >= m_Slots.size())
        return;
    FlareSlot& slot = m_Slots[size_t(index)];
    slot.flareInstanceID = flare != nullptr ? flare->GetInstanceID() : 0;
    slot.position = position;
    slot.directional = directional;
    slot.brightness = brightness;
    slot.color = color;
    slot.layerMask = layerMask;
    slot.ignoreLayers = ignoreLayers;
}

void FlareRegistry::ReleaseSlot(int index)
{
    if (index >= 0 && size_t(index) < m_Slots.size())
        m_Slots[size_t(index)].used = false;
}

void FlareRegistry::Clear()
{
    m_Cameras.clear();
    m_Slots.clear();
}

void FlareRegistry::UpdateBrightness()
{
    Camera* camera = CurrentCamera();
    if (camera == nullptr)
        return;
    auto found = m_Cameras.find(camera->GetInstanceID());
    if (found == m_Cameras.end())
        return;
    std::vector<float>& brightness = found->second;
    brightness.resize(m_Slots.size(), 0.0f);
    TimeManager* time = GetTimeManager();
    // A flare rises fully in a third of a second and falls in two thirds, as the loss is halved
    // below. A delta of 0.02 s gives +0.06 or -0.03. With the world stopped, a step of 3 reaches
    // either end in one call.
    const float step = IsWorldRunning() && time != nullptr ? 3.0f * time->GetDeltaTime() : 3.0f;
    const Vector3f cameraPosition = camera->GetPosition();
    const FlareOcclusionQuery occluded = s_OcclusionQuery;
    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        const FlareSlot& slot = m_Slots[i];
        // A new slot ignores every layer by default, so it is passed over until SetSlot names a
        // layer that is not ignored.
        if (!slot.used || (slot.layerMask & ~slot.ignoreLayers) == 0)
            continue;
        bool visible = false;
        Vector3f viewport;
        if (slot.directional)
        {
            // A directional slot stores the way the light travels, so the source lies the opposite
            // way. The far plane does not limit it.
            viewport = camera->WorldToViewportPoint(cameraPosition - slot.position);
            visible = true;
        }
        else
        {
            viewport = camera->WorldToViewportPoint(slot.position);
            visible = viewport.z < camera->GetFar();
        }
        visible = visible && viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f;
        if (visible && occluded != nullptr)
        {
            const int mask = int(~slot.ignoreLayers);
            if (slot.directional)
                visible = !occluded(Ray(cameraPosition, slot.position * -1.0f), 10000.0f, mask);
            else
            {
                // The ray stops at the source, so objects behind it do not hide it. A source
                // exactly at the camera gets a fixed direction instead of a division by zero.
                const Vector3f toSource = slot.position - cameraPosition;
                const float distance = Length(toSource);
                const Vector3f direction = distance > 0.0f ? toSource * (1.0f / distance) : Vector3f(0, 0, 1);
                visible = !occluded(Ray(cameraPosition, direction), distance, mask);
            }
        }
        const float target = visible ? 1.0f : 0.0f;
        float& b = brightness[i];
        if (target > b)
            b = std::min(1.0f, b + step);
        else if (target < b)
            b = std::max(0.0f, b - step * 0.5f);
    }
}

void FlareRegistry::DrawForCurrentCamera()
{
    Material* material = FlareMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    Camera* camera = CurrentCamera();
    // Early returns have to stay above the replacement of the view matrix, because only the end of
    // the method restores it.
    if (shader == nullptr || device == nullptr || camera == nullptr)
        return;
    UpdateBrightness();
    const Matrix4x4f savedView(device->GetViewMatrix());
    const Matrix4x4f savedWorld(device->GetWorldMatrix());
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    // DrawElements writes vertices that are already in view space, so the device must not apply
    // the camera's view a second time.
    device->SetViewMatrix(identity.GetPtr());

    const Matrix4x4f M = camera->GetWorldToCameraMatrix();
    const float n = camera->GetNear();
    const std::vector<float>* brightness = GetBrightness(*camera);
    Texture* lastTexture = nullptr;
    const VertexChannelBindings* channels = nullptr;
    for (size_t i = 0; brightness != nullptr && i < m_Slots.size() && i < brightness->size(); ++i)
    {
        const FlareSlot& slot = m_Slots[i];
        const float bi = (*brightness)[i];
        if (!slot.used || !(bi > 0.0f))
            continue;
        Flare* flare = PPtr<Flare>::FromInstanceID(slot.flareInstanceID).Resolve();
        if (flare == nullptr)
            continue;
        // A directional source is placed against its direction at two near distances, so that a
        // centred one lies beyond the near plane: n = 0.3 puts a unit direction 0.6 away.
        const Vector3f p = slot.directional ? M.MultiplyVector3(slot.position * (-2.0f * n))
                                            : M.MultiplyPoint3(slot.position);
        Texture* texture = flare->m_FlareTexture.Resolve();
        if (texture == nullptr)
            continue;
        if (texture != lastTexture)
        {
            // The texture is set before the pass that uses it is applied. Consecutive slots with
            // the same texture share one applied pass.
            ShaderLab::GetGlobalProperties().SetTexture(FastPropertyName("_FlareTexture"), texture);
            channels = ApplyShaderPass(shader, 0, &material->GetProperties());
            lastTexture = texture;
        }
        if (channels != nullptr)
            flare->DrawElements(p, bi * slot.brightness, slot.color, *channels);
    }
    device->SetViewMatrix(savedView.GetPtr());
    device->SetWorldMatrix(savedWorld.GetPtr());
}
