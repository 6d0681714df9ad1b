// What the render loops and the scene know of anything they draw: its cached
// world matrix and bounds, lightmap data and material slots.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class Object;

struct CachedGeometry
{
    Matrix4x4f worldMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
    AABB worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    AABB localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    float invScale = 1.0f; // inverse of the uniform scale baked out of worldMatrix
    int32_t transformType = 0;
};

class BaseRenderer
{
public:
    explicit BaseRenderer(uint8_t rendererType) : m_RendererType(rendererType) {}
    virtual ~BaseRenderer() = default;

    virtual void Render(int subMeshIndex, const void* channels) = 0;
    virtual void RefreshGeometry() = 0;
    virtual void NotifyVisible() { m_SeenByCamera = true; }
    virtual void NotifyInvisible() { m_SeenByCamera = false; }
    virtual int GetLayer() const = 0;
    virtual float GetSortBias() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    // The material's instance ID (0 for none).
    virtual int GetMaterialInstanceID(int index) const = 0;
    virtual int GetSubMeshForMaterial(int index) const { return index; }
    virtual int GetStaticBatchId() const { return 0; }

    // -1 and 0..255 are stored (-1 as 255); anything larger logs an error and
    // stores 255.
    void SetLightmapIndex(int index);
    int GetLightmapIndex() const { return m_LightmapIndex == 255 ? -1 : int(m_LightmapIndex); }
    uint8_t GetLightmapIndexByte() const { return m_LightmapIndex; }
    bool IsLightmapped() const { return m_LightmapIndex < 254; }

    // Refreshes the geometry when the transform or bounds changed.
    const AABB& GetWorldBounds();
    const CachedGeometry& GetCachedGeometry() const { return m_CachedGeometry; }
    uint8_t GetRendererType() const { return m_RendererType; }
    bool GetSeenByCamera() const { return m_SeenByCamera; }

    Vector4f m_LightmapTilingOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);

protected:
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex = 255;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    bool m_SeenByCamera = false;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    CachedGeometry m_CachedGeometry;
};
