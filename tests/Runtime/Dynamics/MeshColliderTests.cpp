// Cooked collision meshes and mesh colliders over the real physics kit: the
// shared kit meshes of a Mesh, private copies for scaled or edited meshes,
// the mesh's deletion, and a body resting on a mesh floor.
#include "tests/support/physics/PhysicsFixture.h"

#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/nxmemorystream.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GameCode/GameObjectUtility.h"

namespace
{
// Makes an empty mesh that belongs to no one, so each test must delete it itself. Reset runs
// before AfterLoad so that the latter works on default values.
Mesh& MakeMesh()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AfterLoad(kDefaultAwakeFromLoad);
    return *mesh;
}

// A square floor of two triangles, 2 x half wide, at y = 0, facing up.
Mesh& MakeFloorMesh(float half = 10.0f)
{
    Mesh& mesh = MakeMesh();
    const Vector3f vertices[4] = {Vector3f(-half, 0, -half), Vector3f(half, 0, -half),
                                  Vector3f(half, 0, half), Vector3f(-half, 0, half)};
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a reference.
    EXPECT_TRUE(mesh.SetVertices(vertices, 4));
    // The winding decides which way the floor faces. For 0, 2, 1 the edges from corner 0 are (2h,
    // 0, 2h) and (2h, 0, 0) with h = half, and their cross product is (0, 4h², 0), pointing up.
    // The second triangle gives the same.
    const uint16_t triangles[6] = {0, 2, 1, 0, 3, 2};
    EXPECT_TRUE(mesh.SetIndices(triangles, 6, 0, Mesh::kIndicesSource16Bit));
    return mesh;
}

// Setting the mesh builds the shape at once from the object's current scale, so a test that wants
// a scaled collider scales the object first. The collider does not own the mesh.
MeshCollider& AddMeshCollider(GameObject& go, Mesh& mesh)
{
    MeshCollider& collider = *static_cast<MeshCollider*>(AddComponent(go, MeshCollider::kClassID));
    collider.SetSharedMesh(&mesh);
    return collider;
}
} // namespace

TEST_F(PhysicsTest, CookingDoublesASingleTriangleAndMakesNothingOfAnEmptyMesh)
{
    Mesh& empty = MakeMesh();
    // The second argument chooses a triangle mesh or a convex one. Neither kind can be made from a
    // mesh without vertices, and the result is null, not an error.
    EXPECT_TRUE(CreateCollisionMesh(empty, false, Matrix4x4f::identity, kNoScaleTransform).IsNull());
    EXPECT_TRUE(CreateCollisionMesh(empty, true, Matrix4x4f::identity, kNoScaleTransform).IsNull());
    EXPECT_EQ(empty.GetSharedTriangleMesh(), nullptr);

    Mesh& single = MakeMesh();
    const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)};
    ASSERT_TRUE(single.SetVertices(vertices, 3));
    const uint16_t triangle[3] = {0, 2, 1};
    ASSERT_TRUE(single.SetIndices(triangle, 3, 0, Mesh::kIndicesSource16Bit));
    PhysicsKit::TriangleMesh* kitMesh = single.GetSharedTriangleMesh();
    ASSERT_NE(kitMesh, nullptr);
    EXPECT_EQ(kitMesh->getNbTriangles(), 2u) << "one triangle is cooked twice";
    // The same pointer on a second call shows that the Mesh keeps its kit mesh. Colliders depend
    // on this to share it.
    EXPECT_EQ(single.GetSharedTriangleMesh(), kitMesh) << "made once, then kept";

    // A scale in the type bits moves the points through the matrix.
    Matrix4x4f twice = Matrix4x4f::identity;
    // Elements 0, 5 and 10 are the x, y and z diagonal of the 4x4 matrix. Element 15 stays 1, so
    // points are doubled and not moved.
    twice.m_Data[0] = twice.m_Data[5] = twice.m_Data[10] = 2.0f;
    MemoryStream stream(nullptr, 0);
    ASSERT_TRUE(CookCollisionMesh(single, false, twice, kUniformScaleTransform, stream));
    KitCollisionMesh scaled = CreateCollisionMesh(single, false, twice, kUniformScaleTransform);
    ASSERT_NE(scaled.triangles, nullptr);
    float largest = 0.0f;
    // Looks for the greatest x instead of reading a fixed vertex, so the check does not depend on
    // the order in which cooking leaves the vertices. The source reaches x = 1, which the matrix
    // takes to 2.
    for (uint32_t i = 0; i < scaled.triangles->getNbVertices(); ++i)
        largest = std::max(largest, scaled.triangles->getVertices()[i].x);
    EXPECT_FLOAT_EQ(largest, 2.0f);
    // A kit mesh from CreateCollisionMesh belongs to the caller and must be released here, unlike
    // the shared one, which the Mesh keeps.
    ReleaseCollisionMesh(scaled);
    DeleteObjectWithLabel(&single);
    DeleteObjectWithLabel(&empty);
}

TEST_F(PhysicsTest, UnscaledMeshCollidersShareTheCookedMeshAndScaledOnesCookTheirOwn)
{
    Mesh& mesh = MakeFloorMesh();
    GameObject& a = MakeObject("a");
    MeshCollider& first = AddMeshCollider(a, mesh);
    GameObject& b = MakeObject("b", Vector3f(30, 0, 0));
    MeshCollider& second = AddMeshCollider(b, mesh);
    ASSERT_NE(first.GetShape(), nullptr);
    ASSERT_NE(second.GetShape(), nullptr);
    EXPECT_TRUE(first.UsesSharedMesh());
    EXPECT_EQ(first.GetKitMesh().triangles, mesh.GetSharedTriangleMesh());
    EXPECT_EQ(second.GetKitMesh().triangles, mesh.GetSharedTriangleMesh());

    // Must drop only this collider's hold on the kit mesh. Freeing the mesh itself would leave the
    // second shape pointing at nothing.
    DestroyObjectImmediate(&first);
    ASSERT_NE(second.GetShape(), nullptr);
    EXPECT_EQ(second.GetKitMesh().triangles, mesh.GetSharedTriangleMesh()) << "the shared mesh stays";
    // The one reference is the second collider's shape. The pointer the Mesh keeps is not counted.
    EXPECT_EQ(mesh.GetSharedTriangleMesh()->getReferenceCount(), 1u);

    // Scaled: a private copy with the scale baked in; back at 1, the shared one.
    b.GetTransformPtr()->SetLocalScale(Vector3f(2, 2, 2));
    // Changing the scale rebuilds the shape straight away, so shape and kit mesh are asked for
    // again after each change instead of being held across it.
    ASSERT_NE(second.GetShape(), nullptr);
    EXPECT_FALSE(second.UsesSharedMesh());
    EXPECT_NE(second.GetKitMesh().triangles, mesh.GetSharedTriangleMesh());
    b.GetTransformPtr()->SetLocalScale(Vector3f(1, 1, 1));
    ASSERT_NE(second.GetShape(), nullptr);
    EXPECT_TRUE(second.UsesSharedMesh());

    // A flat mesh has no convex hull: no shape. A pyramid has one, shared.
    second.SetConvex(true);
    // The four floor vertices all have y = 0, so they enclose no volume.
    EXPECT_EQ(second.GetShape(), nullptr);
    Mesh& pyramid = MakeMesh();
    const Vector3f points[5] = {Vector3f(-1, 0, -1), Vector3f(1, 0, -1), Vector3f(1, 0, 1),
                                Vector3f(-1, 0, 1), Vector3f(0, 1, 0)};
    ASSERT_TRUE(pyramid.SetVertices(points, 5));
    // Two triangles for the square base and four for the sides that meet at the top vertex 4,
    // which makes 18 indices.
    const uint16_t sides[18] = {0, 2, 1, 0, 3, 2, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    ASSERT_TRUE(pyramid.SetIndices(sides, 18, 0, Mesh::kIndicesSource16Bit));
    second.SetSharedMesh(&pyramid);
    ASSERT_NE(second.GetShape(), nullptr);
    EXPECT_EQ(second.GetShape()->getType(), PhysicsKit::kShapeConvex);
    // The convex mesh can be the shared one because the object is back at scale 1 and the pyramid
    // has not been edited since it was cooked.
    EXPECT_EQ(second.GetKitMesh().convex, pyramid.GetSharedConvexMesh());
    DestroyObjectImmediate(&b);
    DeleteObjectWithLabel(&pyramid);
    DeleteObjectWithLabel(&mesh);
}

TEST_F(PhysicsTest, EditedMeshesKeepTheirSharedKitMeshAndNewCollidersCookTheirOwn)
{
    Mesh& mesh = MakeFloorMesh();
    GameObject& a = MakeObject("a");
    // Adding this collider gets the shared kit mesh cooked from the floor at y = 0, before the
    // edit below.
    MeshCollider& first = AddMeshCollider(a, mesh);
    PhysicsKit::TriangleMesh* shared = mesh.GetSharedTriangleMesh();
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(mesh.GetCollisionMeshData().IsStale());

    const Vector3f moved[4] = {Vector3f(-1, 5, -1), Vector3f(1, 5, -1), Vector3f(1, 5, 1),
                               Vector3f(-1, 5, 1)};
    // Editing only marks the collision data as stale. The shared kit mesh is still in use by the
    // first collider's shape, so it is neither replaced nor changed.
    ASSERT_TRUE(mesh.SetVertices(moved, 4));
    EXPECT_TRUE(mesh.GetCollisionMeshData().IsStale());
    EXPECT_EQ(mesh.GetSharedTriangleMesh(), shared) << "not cooked again";
    EXPECT_FLOAT_EQ(shared->getVertices()[0].y, 0.0f) << "the kit mesh keeps the old shape";

    GameObject& b = MakeObject("b");
    MeshCollider& second = AddMeshCollider(b, mesh);
    ASSERT_NE(second.GetShape(), nullptr);
    EXPECT_FALSE(second.UsesSharedMesh()) << "a later collider cooks the edited mesh";
    // All the moved vertices have y = 5, so vertex 0 will do whatever order cooking gave them. The
    // same holds for the old mesh above, where all have y = 0.
    EXPECT_FLOAT_EQ(second.GetKitMesh().triangles->getVertices()[0].y, 5.0f);
    (void)first;
    DeleteObjectWithLabel(&mesh);
}

TEST_F(PhysicsTest, DeletingTheMeshLeavesItsCollidersWithoutShapes)
{
    Mesh& mesh = MakeFloorMesh();
    GameObject& a = MakeObject("a");
    MeshCollider& first = AddMeshCollider(a, mesh);
    GameObject& b = MakeObject("b");
    // Set before the collider is added, so the second one cooks a private copy. The deletion below
    // is thus tried on both kinds, shared and private, and a private copy must not outlast its
    // source mesh either.
    b.GetTransformPtr()->SetLocalScale(Vector3f(3, 1, 3));
    MeshCollider& second = AddMeshCollider(b, mesh);
    ASSERT_NE(first.GetShape(), nullptr);
    ASSERT_NE(second.GetShape(), nullptr);
    DestroyObjectImmediate(&mesh);
    EXPECT_EQ(first.GetShape(), nullptr);
    EXPECT_EQ(second.GetShape(), nullptr);

    // A mesh without triangles gives no shape and no message.
    Mesh& bare = MakeMesh();
    const Vector3f points[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    // Three vertices but no indices, so there is nothing to cook. The log check below covers the
    // whole test, deletion included.
    ASSERT_TRUE(bare.SetVertices(points, 3));
    GameObject& c = MakeObject("c");
    MeshCollider& third = AddMeshCollider(c, bare);
    EXPECT_EQ(third.GetShape(), nullptr);
    EXPECT_TRUE(log.Get().empty());
    DeleteObjectWithLabel(&bare);
}

TEST_F(PhysicsTest, ABallDroppedOnAMeshFloorRestsOnIt)
{
    Mesh& mesh = MakeFloorMesh();
    GameObject& floor = MakeObject("floor");
    AddMeshCollider(floor, mesh);
    GameObject& ball = MakeObject("ball", Vector3f(0, 3, 0));
    AddBody(ball);
    AddComponent(ball, SphereCollider::kClassID);
    // The drop from y = 3 to rest takes well under a second, and the remaining time lets the ball
    // settle. Its centre stops one radius, 0.5, above the floor at y = 0.
    AdvanceTo(3.0);
    EXPECT_NEAR(ball.GetTransformPtr()->GetPosition().y, 0.5f, 0.05f);
    DestroyObjectImmediate(&floor);
    DeleteObjectWithLabel(&mesh);
}

TEST_F(PhysicsTest, CookedDataKeptForSavingBecomesKitMeshesAfterLoading)
{
    Mesh& mesh = MakeFloorMesh();
    CollisionMeshData& data = mesh.GetCollisionMeshData();
    // Cooks into a stream only, so no kit mesh exists afterwards. The convex stream stays null
    // because flag 2 was not given.
    data.PrepareForSave(mesh, 4);
    ASSERT_NE(data.triangleStream, nullptr) << "usage flag 4: a cooked triangle mesh";
    EXPECT_EQ(data.convexStream, nullptr);
    EXPECT_GT(data.triangleStream->GetWritePosition(), 0u);
    EXPECT_EQ(data.triangleMesh, nullptr);

    // Mode 2 has bit 0 clear, so the loaded data counts as stale. The kit mesh is made from the
    // stream all the same, and the stream is then dropped.
    data.AfterLoad(2);
    EXPECT_EQ(data.triangleStream, nullptr) << "the stream is gone";
    ASSERT_NE(data.triangleMesh, nullptr);
    EXPECT_EQ(data.triangleMesh->getNbTriangles(), 2u);
    EXPECT_TRUE(data.IsStale()) << "mode bit 0 clear with data present";
    // Staleness does not make this getter cook again: while a kit mesh is present, it is the one
    // returned.
    EXPECT_EQ(mesh.GetSharedTriangleMesh(), data.triangleMesh) << "the loaded mesh is the shared one";
    DeleteObjectWithLabel(&mesh);
}

// What the loading thread does for a mesh whose usage flags ask for
// collision data (4 a triangle mesh, 2 a convex one): cooked there, made
// kit meshes by the threaded load's AfterLoad on the main thread, and then
// the shared meshes colliders take without cooking again.
TEST_F(PhysicsTest, UsageFlagsHaveTheLoadingThreadCookTheCollisionData)
{
    struct Case
    {
        int flags;
        bool triangles, convex;
    };
    // Flags combine as bits, so 6 = 4 + 2 asks for both kinds and 0 for neither.
    for (const Case& c : {Case{0, false, false}, Case{4, true, false}, Case{2, false, true}, Case{6, true, true}})
    {
        SCOPED_TRACE(c.flags);
        // A tetrahedron: a hull needs a volume.
        Mesh& mesh = MakeMesh();
        const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)};
        ASSERT_TRUE(mesh.SetVertices(corners, 4));
        const uint16_t faces[12] = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
        ASSERT_TRUE(mesh.SetIndices(faces, 12, 0, Mesh::kIndicesSource16Bit));
        // The flags must be set before AfterLoadThreaded, which reads them to choose what to cook.
        mesh.SetMeshUsageFlags(c.flags);
        // Leaves only cooked streams behind. The AfterLoad call further down turns them into kit
        // objects and clears the streams.
        mesh.AfterLoadThreaded();
        CollisionMeshData& data = mesh.GetCollisionMeshData();
        EXPECT_EQ(data.triangleStream != nullptr, c.triangles);
        EXPECT_EQ(data.convexStream != nullptr, c.convex);
        EXPECT_EQ(data.triangleMesh, nullptr) << "no kit mesh is made on the loading thread";
        mesh.AfterLoad(kDidLoadThreaded);
        EXPECT_EQ(data.triangleStream, nullptr);
        EXPECT_EQ(data.convexStream, nullptr);
        EXPECT_EQ(data.triangleMesh != nullptr, c.triangles);
        EXPECT_EQ(data.convexMesh != nullptr, c.convex);
        EXPECT_FALSE(data.IsStale()) << "freshly loaded data is the mesh's own";
        // Saved before the getter is called, so that equal pointers show that nothing was cooked
        // on demand.
        PhysicsKit::TriangleMesh* prepared = data.triangleMesh;
        // Without flag 4 the getter would cook a mesh at this point and return it, which could not
        // equal the null pointer saved above.
        if (c.triangles)
            EXPECT_EQ(mesh.GetSharedTriangleMesh(), prepared) << "ready for a collider";
        DeleteObjectWithLabel(&mesh);
    }
}

TEST_F(PhysicsTest, MeshShapesOnBodies)
{
    Mesh& mesh = MakeFloorMesh(1.0f);
    GameObject& crate = MakeObject("crate", Vector3f(0, 5, 0));
    AddBody(crate);
    MeshCollider& collider = AddMeshCollider(crate, mesh);
    EXPECT_EQ(collider.GetShape(), nullptr) << "a simulated body takes no triangle mesh";
    EXPECT_EQ(
        log.Count("This collider has some illegal parameters. Choose 'Reset' in the component popup menu to "
                  "fix it."),
        1);
    // The refusal depends on the body being simulated, so the same mesh and collider are accepted
    // once it is kinematic. Create is given no body, and the collider must still end up attached
    // to the crate's own.
    crate.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    collider.ReCreate();
    collider.Create(nullptr);
    ASSERT_NE(collider.GetShape(), nullptr) << "a kinematic one does";
    EXPECT_EQ(collider.GetAttachedRigidbody(), crate.QueryComponent<Rigidbody>());
    // Re-creating on the same kit mesh cooks nothing new.
    PhysicsKit::TriangleMesh* before = collider.GetKitMesh().triangles;
    collider.ReCreate();
    ASSERT_NE(collider.GetShape(), nullptr);
    // An unchanged pointer shows that the rebuilt shape took the existing kit mesh.
    EXPECT_EQ(collider.GetKitMesh().triangles, before);
    DestroyObjectImmediate(&crate);
    DeleteObjectWithLabel(&mesh);
}

TEST_F(PhysicsTest, MeshesForgetTheirKitMeshesWhenTheKitGoes)
{
    Mesh& mesh = MakeFloorMesh();
    GameObject& floor = MakeObject("floor");
    MeshCollider& collider = AddMeshCollider(floor, mesh);
    ASSERT_NE(mesh.GetCollisionMeshData().triangleMesh, nullptr);
    // The meshes outlive the kit here. A pointer kept past this call would be handed out by
    // GetSharedTriangleMesh as if it were still valid, so the clean-up must reset it in each Mesh.
    PhysicsManager::CleanupPhysics();
    EXPECT_EQ(mesh.GetCollisionMeshData().triangleMesh, nullptr) << "nothing left pointing into the old kit";
    EXPECT_EQ(collider.GetShape(), nullptr);
    // The kit has to be back before the next call can cook, and before the fixture's tear-down.
    // With the kept pointer cleared, the getter starts afresh from the mesh's own vertices.
    PhysicsManager::InitializePhysics();
    PhysicsKit::TriangleMesh* again = mesh.GetSharedTriangleMesh();
    ASSERT_NE(again, nullptr) << "cooked again in the new kit";
    EXPECT_EQ(again->getNbTriangles(), 2u);
    DestroyObjectImmediate(&floor);
    DeleteObjectWithLabel(&mesh);
}
