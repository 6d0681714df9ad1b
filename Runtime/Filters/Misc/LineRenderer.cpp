/*
 * Holds a list of points and turns it into a ribbon that faces the camera when drawn. Changes to
 * the points call BoundsChanged; RefreshGeometry later rebuilds the world and local boxes from
 * them. Render brings the points to world space and passes them to DrawLineStrip, which builds the
 * vertices. A line needs two points, so loading, SetPositions and Render all test for that number.
 */
#include "Runtime/Filters/Misc/LineRenderer.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
const uint8_t kLineRendererType = 6;
// Lines up to this many points build in a stack buffer (12n + 15 < 2000).
const int kStackPoints = 165;
} // namespace

LineRenderer::LineRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kLineRendererType), m_UseWorldSpace(true)
{
    // The point list is still empty here; Reset or a load fills it and sets the flag again.
    SetHasContent(false);
}

IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

void LineRenderer::RegisterClass()
{
    EnsureBaseRegistered(Renderer::kClassID);
    Object::RegisterClass(kClassID, Renderer::kClassID, "LineRenderer", sizeof(LineRenderer),
                          ProduceObject<LineRenderer>, false);
}

void LineRenderer::InitializeClass()
{
    // Lets data that names the field m_WorldSpace load into m_UseWorldSpace.
    RegisterFieldRename("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

void LineRenderer::Reset()
{
    Renderer::Reset();
    m_Positions = {Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    m_UseWorldSpace = true;
    m_Parameters.startColor = ColorRGBA(255, 255, 255, 255);
    m_Parameters.endColor = ColorRGBA(255, 255, 255, 255);
    SetHasContent(true);
}

void LineRenderer::AfterLoad(int mode)
{
    Renderer::AfterLoad(mode);
    SetHasContent(m_Positions.size() >= 2);
    if ((mode & 1) == 0)
        BoundsChanged();
}

void LineRenderer::SetPositions(const std::vector<Vector3f>& positions)
{
    m_Positions = positions;
    SetHasContent(m_Positions.size() >= 2);
    BoundsChanged();
}

void LineRenderer::PerFrameRefresh()
{
    Renderer::PerFrameRefresh();
    if (m_BoundsDirty)
        BoundsChanged();
}

void LineRenderer::RefreshGeometry()
{
    Transform* transform = GetTransform();
    CachedGeometry& geometry = m_CachedGeometry;
    // The world matrix must be current first, because the local-space case below transforms its
    // box by it.
    if (m_TransformDirty)
        RefreshWorldMatrix(transform);
    if (!m_BoundsDirty && !m_TransformDirty)
        return;
    // An empty list leaves a zero-size box at the origin. The two points set by Reset give centre
    // (0, 0, 0.5) and extent (0, 0, 0.5).
    Vector3f lo(0, 0, 0), hi(0, 0, 0);
    if (!m_Positions.empty())
    {
        lo = hi = m_Positions[0];
        for (const Vector3f& p : m_Positions)
        {
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    }
    const AABB box((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    // The box is exact in the space the points are stored in; the other box is derived from it
    // through the matrix.
    if (m_UseWorldSpace)
    {
        geometry.worldAABB = box;
        const Matrix4x4f worldToLocal =
            transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f(Matrix4x4f::kIdentity);
        TransformAABB(box, worldToLocal, geometry.localAABB);
    }
    else
    {
        geometry.localAABB = box;
        TransformAABB(box, geometry.worldMatrix, geometry.worldAABB);
    }
}

void LineRenderer::Render(int, const void* channels)
{
    const int n = int(m_Positions.size());
    if (n < 2 || channels == nullptr)
        return;

    Vector3f stackPoints[kStackPoints];
    std::vector<Vector3f> heapPoints;
    Vector3f* points = stackPoints;
    if (n > kStackPoints)
    {
        heapPoints.resize(size_t(n));
        points = heapPoints.data();
    }
    // A null transform means the points are copied unchanged, which covers both world-space lines
    // and a renderer without a game object.
    Transform* transform = m_UseWorldSpace ? nullptr : GetGameObjectPtr() != nullptr ? GetTransformPtr() : nullptr;
    for (int i = 0; i < n; ++i)
        points[i] = transform != nullptr ? transform->TransformPoint(m_Positions[size_t(i)]) : m_Positions[size_t(i)];

    // m_Parameters is passed as writable because DrawLineStrip stores the camera's matrix in it.
    DrawLineStrip(points, n, m_Parameters, channels, GetPropertyBlock());
}
