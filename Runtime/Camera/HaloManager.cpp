/*
 * Keeps a list of halo entries and draws them as camera-facing fans. AfterLoad registers the
 * manager as a renderable; owners take a handle with AcquireEntry, fill the entry with SetEntry
 * and give it up with EraseEntry. RenderRenderable passes the current camera to DrawHalos, which
 * has BuildHaloVertices write each accepted halo into one shared triangle strip and then draws
 * that strip in a single call.
 */
#include "Runtime/Camera/HaloManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>

using Duzad::Material;

namespace
{
int s_HaloMaterialID = 0;
const int kHaloQueue = 3000;

Material* HaloMaterial(bool create)
{
    if (Material* material = PPtr<Material>::FromInstanceID(s_HaloMaterialID).Resolve())
        return material;
    s_HaloMaterialID = 0;
    if (!create)
        return nullptr;
    Shader* shader = GetBuiltinResource("Internal-Halo.shader");
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, 13);
    s_HaloMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

HaloManager* GetHaloManagerPtr()
{
    Object* manager = GetManagerByIndexOrNull(kHaloManager);
    return manager != nullptr && Object::DerivesFromClassID(manager, HaloManager::kClassID)
               ? static_cast<HaloManager*>(manager)
               : nullptr;
}

HaloManager::HaloManager(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode), m_Registered(false)
{
}

HaloManager::~HaloManager()
{
    // The render manager was given a pointer to this object, so the registration must end before
    // the object does.
    if (m_Registered)
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->UnregisterRenderable(this);
}

IMPLEMENT_OBJECT_SERIALIZE(HaloManager)

template <class TransferFunction>
void HaloManager::Transfer(TransferFunction& transfer)
{
    (void)transfer;
}

void HaloManager::RegisterClass()
{
    EnsureBaseRegistered(LevelGameManager::kClassID);
    Object::RegisterClass(kClassID, LevelGameManager::kClassID, "HaloManager", sizeof(HaloManager),
                          ProduceObject<HaloManager>, false);
}

void HaloManager::CleanupClass()
{
    s_HaloMaterialID = 0;
}

void HaloManager::AfterLoad(int mode)
{
    LevelGameManager::AfterLoad(mode);
    // Prevents a second registration when loading repeats. With no render manager the flag stays
    // false, and a later AfterLoad tries again.
    if (!m_Registered)
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            manager->RegisterRenderable(kHaloQueue, this);
            m_Registered = true;
        }
    HaloMaterial(true);
}

int HaloManager::AcquireEntry()
{
    HaloEntry entry;
    // The list stays in rising handle order, so the last handle plus one is free, and 0 is never
    // the first handle. A number can return: with 1, 2, 3 in the list, erasing 3 makes the next
    // handle 3 again.
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

void HaloManager::SetEntry(int handle, const Vector3f& position, ColorRGBA color, float size, uint32_t layerMask)
{
    for (HaloEntry& entry : m_Halos)
        if (entry.handle == handle)
        {
            entry.position = position;
            entry.color = color;
            entry.size = size;
            entry.layerMask = layerMask;
            return;
        }
}

void HaloManager::EraseEntry(int handle)
{
    auto it = std::find_if(m_Halos.begin(), m_Halos.end(), [handle](const HaloEntry& e) { return e.handle == handle; });
    // Erasing in place keeps the order AcquireEntry relies on; swapping with the last entry would
    // break it.
    if (it != m_Halos.end())
        m_Halos.erase(it);
}

void HaloManager::RenderRenderable()
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera != nullptr)
        DrawHalos(*camera);
}

bool HaloManager::BuildHaloVertices(const HaloEntry& halo, const Vector3f& P, HaloVertex* out)
{
    const float s = halo.size;
    // View space looks down negative z, so this drops a halo behind the camera or nearer to it
    // than its own size.
    if (!(P.z <= -s))
        return false;
    ColorRGBA color = halo.color;
    if (P.z > -2.0f * s)
    {
        // Fades from full at depth 2s to nothing at s. At 1.5s, g = floor(382.5 - 255 + 0.5) =
        // 128, and a channel of 200 becomes 100. Both depth tests can hold only for s above 0, so
        // the division is never by zero.
        const int g = int(std::floor(P.z * (-255.0f) / s - 255.0f + 0.5f));
        color.r = uint8_t((color.r * g) >> 8);
        color.g = uint8_t((color.g * g) >> 8);
        color.b = uint8_t((color.b * g) >> 8);
        color.a = uint8_t((color.a * g) >> 8);
    }
    // The centre sits a third of the size nearer the camera than the rim, making a shallow cone.
    const Vector3f C(P.x, P.y, P.z + 0.333f * s);
    const Vector3f rim[8] = {Vector3f(P.x - s, P.y, P.z),     Vector3f(P.x - s, P.y - s, P.z),
                             Vector3f(P.x, P.y - s, P.z),     Vector3f(P.x + s, P.y - s, P.z),
                             Vector3f(P.x + s, P.y, P.z),     Vector3f(P.x + s, P.y + s, P.z),
                             Vector3f(P.x, P.y + s, P.z),     Vector3f(P.x - s, P.y + s, P.z)};
    const float rimUV[8][2] = {{0, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}};
    int n = 0;
    auto put = [&](const Vector3f& position, float u, float v) {
        out[n].position = position;
        out[n].color = color;
        out[n].u = u;
        out[n].v = v;
        ++n;
    };
    // The visible triangles are rim, centre, next rim; the others repeat the centre and have no
    // area. The doubled centres at both ends let another halo follow in the same strip without a
    // visible joining triangle.
    put(C, 0.5f, 0.5f);
    for (int i = 0; i < 8; ++i)
    {
        put(C, 0.5f, 0.5f);
        put(rim[i], rimUV[i][0], rimUV[i][1]);
    }
    put(C, 0.5f, 0.5f);
    put(rim[0], rimUV[0][0], rimUV[0][1]);
    put(C, 0.5f, 0.5f);
    put(C, 0.5f, 0.5f);
    return n == kVerticesPerHalo;
}

void HaloManager::DrawHalos(Camera& camera)
{
    if (m_Halos.empty())
        return;
    GfxDevice* device = GetGfxDevicePtr();
    Material* material = HaloMaterial(true);
    if (device == nullptr || material == nullptr)
        return;
    Shader* shader = material->GetShader();
    const size_t n = std::min<size_t>(m_Halos.size(), kMaxHalos);
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.GetChunk(0xd, uint32_t(kVerticesPerHalo * n), 0, kDrawTriangleStrip, &vertexMemory, &indexMemory) ||
        vertexMemory == nullptr)
        return;
    const uint32_t mask = camera.GetCullingMask();
    const Matrix4x4f M = camera.GetWorldToCameraMatrix();
    HaloVertex* out = static_cast<HaloVertex*>(vertexMemory);
    uint32_t written = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const HaloEntry& halo = m_Halos[i];
        if ((halo.layerMask & mask) == 0)
            continue;
        const Vector3f P = M.MultiplyPoint3(halo.position);
        // A rejected halo writes nothing and leaves written unchanged, so the strip has no gaps.
        if (BuildHaloVertices(halo, P, out + kVerticesPerHalo * written))
            ++written;
    }
    // Stands before the return so that the chunk is released even when no halo was written.
    vbo.ReleaseChunk(kVerticesPerHalo * written, 0);
    if (written == 0)
        return;

    const Matrix4x4f savedView(device->GetViewMatrix());
    const Matrix4x4f savedWorld(device->GetWorldMatrix());
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    // The vertices are already in view space.
    device->SetViewMatrix(identity.GetPtr());
    if (const VertexChannelBindings* channels = ApplyShaderPass(shader, 0, &material->GetProperties()))
        vbo.DrawChunk(*channels, int(19 * written));
    device->SetViewMatrix(savedView.GetPtr());
    device->SetWorldMatrix(savedWorld.GetPtr());
}
