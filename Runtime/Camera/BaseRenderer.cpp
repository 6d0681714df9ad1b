/*
 * Stores a renderer's lightmap index in one byte, with 255 for none, and refreshes its world
 * bounds on demand.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Utilities/Log.h"

void BaseRenderer::SetLightmapIndex(int index)
{
    if (index > 255)
    {
        LogMessage("Lightmap index must be less than 256", 0, "Runtime/Camera/BaseRenderer", 75, kLogModeError, 0, 0);
        m_LightmapIndex = 255;
        return;
    }
    m_LightmapIndex = index < 0 ? 255 : uint8_t(index);
}

const AABB& BaseRenderer::GetWorldBounds()
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        // The flags are cleared only after this has refilled the cache.
        RefreshGeometry();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_CachedGeometry.worldAABB;
}
