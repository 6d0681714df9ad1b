/*
 * Finds a game object's bounding box by trying two sources in order: a shown renderer, then the
 * mesh of its mesh filter. The local and world calculators share that order, return whether a
 * source was found, and write a zero box when none was.
 */
#include "Runtime/Filters/Mesh/ObjectBounds.h"

#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"

namespace
{
const AABB kZeroBox(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

// Also null for a renderer that exists but is not shown, which sends the callers on to the mesh
// filter.
Renderer* ShownRenderer(GameObject& go)
{
    Component* component = go.QueryComponentDerivedFrom(Renderer::kClassID);
    if (component == nullptr)
        return nullptr;
    Renderer* renderer = static_cast<Renderer*>(component);
    return IsRendererShown(*renderer) ? renderer : nullptr;
}
} // namespace

bool IsRendererShown(Renderer& renderer)
{
    return renderer.IsGameObjectActive() && renderer.GetHasContent();
}

bool CalculateLocalAABB(GameObject& go, AABB& out)
{
    if (Renderer* renderer = ShownRenderer(go))
    {
        // Brings the cached world matrix and bounds up to date.
        renderer->GetWorldBounds();
        const CachedGeometry& geometry = renderer->GetCachedGeometry();
        Transform* transform = go.QueryComponent<Transform>();
        if (transform != nullptr)
        {
            Matrix4x4f toLocal;
            // Takes the box through the renderer's cached world matrix and back by the transform's
            // inverse; where the two cancel, the box stays as it was.
            MultiplyMatrices4x4Affine(transform->GetWorldToLocalMatrix(), geometry.worldMatrix, toLocal);
            TransformAABB(geometry.localAABB, toLocal, out);
        }
        else
            out = geometry.localAABB;
        return true;
    }
    if (Mesh* mesh = GetMeshOfMeshFilter(go))
    {
        out = mesh->GetLocalAABB();
        return true;
    }
    out = kZeroBox;
    return false;
}

bool CalculateWorldAABB(GameObject& go, AABB& out)
{
    if (Renderer* renderer = ShownRenderer(go))
    {
        out = renderer->GetWorldBounds();
        return true;
    }
    if (Mesh* mesh = GetMeshOfMeshFilter(go))
    {
        Transform* transform = go.QueryComponent<Transform>();
        // Without a transform the mesh's own box stands as the world box.
        if (transform != nullptr)
            TransformAABB(mesh->GetLocalAABB(), transform->GetLocalToWorldMatrix(), out);
        else
            out = mesh->GetLocalAABB();
        return true;
    }
    out = kZeroBox;
    return false;
}

AABB GetWorldAABB(GameObject& go)
{
    AABB box = kZeroBox;
    // The answer can be dropped because a failed call writes the zero box itself.
    CalculateWorldAABB(go, box);
    return box;
}
