// The object bounds helpers: a shown renderer's bounds, a mesh filter's mesh
// bounds in its place, nothing at all, and the colliders' use of them.
#include "tests/Runtime/Filters/Mesh/MeshRendererFixture.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Filters/Mesh/ObjectBounds.h"

namespace
{
bool SameBox(const AABB& a, const AABB& b)
{
    return CompareApproximately(a.m_Center, b.m_Center) && CompareApproximately(a.m_Extent, b.m_Extent);
}
} // namespace

TEST_F(MeshRendererTest, BoundsOfAShownRendererAMeshFilterOrNothing)
{
    Mesh* mesh = MakeMesh(30);
    GameObject& go = MakeMeshObject(mesh);
    Transform& transform = *go.QueryComponent<Transform>();
    transform.SetLocalPosition(Vector3f(5, 0, 0));
    MeshRenderer& renderer = RendererOf(go);

    // A shown renderer whose world matrix is its transform's: the local
    // bounds come back unchanged, the world bounds are the renderer's.
    AABB local, world;
    ASSERT_TRUE(IsRendererShown(renderer));
    EXPECT_TRUE(CalculateLocalAABB(go, local));
    EXPECT_TRUE(SameBox(local, mesh->GetLocalAABB()));
    EXPECT_TRUE(CalculateWorldAABB(go, world));
    EXPECT_TRUE(SameBox(world, renderer.GetWorldBounds()));
    EXPECT_TRUE(CompareApproximately(world.m_Center, mesh->GetLocalAABB().m_Center + Vector3f(5, 0, 0)));
    EXPECT_TRUE(SameBox(GetWorldAABB(go), world));

    // Hidden: the mesh filter's mesh bounds, moved into the world.
    renderer.SetHasContent(false);
    EXPECT_FALSE(IsRendererShown(renderer));
    renderer.SetSubsetIndices({0}); // a shown renderer would now give the sub-mesh's box
    EXPECT_TRUE(CalculateLocalAABB(go, local));
    EXPECT_TRUE(SameBox(local, mesh->GetLocalAABB()));
    EXPECT_TRUE(CalculateWorldAABB(go, world));
    EXPECT_TRUE(CompareApproximately(world.m_Center, mesh->GetLocalAABB().m_Center + Vector3f(5, 0, 0)));

    // An inactive game object's renderer is not shown either.
    renderer.SetHasContent(true);
    go.Deactivate(0);
    EXPECT_FALSE(IsRendererShown(renderer));
    EXPECT_TRUE(CalculateLocalAABB(go, local));
    EXPECT_TRUE(SameBox(local, mesh->GetLocalAABB()));

    // Neither: a zero box at the origin and false.
    GameObject* bare = CreateGameObject("bare", "Transform", nullptr);
    local = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    EXPECT_FALSE(CalculateLocalAABB(*bare, local));
    EXPECT_TRUE(SameBox(local, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))));
    EXPECT_FALSE(CalculateWorldAABB(*bare, world));
    EXPECT_TRUE(SameBox(world, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))));
    // A filter without a mesh counts as none.
    GameObject* emptyFilter = CreateGameObject("filter", "Transform", "MeshFilter", nullptr);
    EXPECT_FALSE(CalculateLocalAABB(*emptyFilter, local));
}

TEST_F(MeshRendererTest, ColliderSizingUsesTheBoundsHelpers)
{
    Mesh* mesh = MakeMesh(30);
    GameObject& go = MakeMeshObject(mesh);
    AABB box;
    ASSERT_TRUE(CalculateColliderLocalAABB(go, box)) << "installed with the mesh filter's class";
    EXPECT_TRUE(SameBox(box, mesh->GetLocalAABB()));
    GameObject* bare = CreateGameObject("bare", "Transform", nullptr);
    EXPECT_FALSE(CalculateColliderLocalAABB(*bare, box));

    // A new mesh collider takes the mesh filter's mesh (on an inactive
    // object, so no kit shape is made here).
    go.Deactivate(0);
    auto* collider = static_cast<MeshCollider*>(AddComponent(go, MeshCollider::kClassID));
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->GetSharedMesh(), mesh);
}
