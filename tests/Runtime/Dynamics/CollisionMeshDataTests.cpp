// What a mesh gives the kit's cooking: its positions with equal ones welded
// and every sub-mesh's triangles, strips unrolled, as 16-bit indices.
#include "tests/support/physics/PhysicsFixture.h"

#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

#include <vector>

namespace
{
Mesh& MakeMesh()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AfterLoad(kDefaultAwakeFromLoad);
    return *mesh;
}
} // namespace

TEST_F(PhysicsTest, CollisionDataWeldsEqualPositionsAndUnrollsStrips)
{
    Mesh& mesh = MakeMesh();
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices;
    dynamic_array<int> remap;
    EXPECT_FALSE(ExtractCollisionData(mesh, positions, indices, remap)) << "a mesh without vertices";

    // Vertex 4 repeats vertex 0's position with another normal (a hard edge).
    const Vector3f vertices[6] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0),
                                  Vector3f(0, 1, 0), Vector3f(0, 0, 0), Vector3f(2, 0, 0)};
    const Vector3f normals[6] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1),
                                 Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 0, 1)};
    ASSERT_TRUE(mesh.SetVertices(vertices, 6));
    ASSERT_TRUE(mesh.SetNormals(normals, 6));
    mesh.SetSubMeshCount(2);
    const uint16_t list[6] = {0, 1, 2, 4, 2, 3};
    ASSERT_TRUE(mesh.SetIndices(list, 6, 0, Mesh::kIndicesSource16Bit));
    const uint16_t strip[5] = {1, 5, 2, 4, 3};
    ASSERT_TRUE(mesh.SetIndices(strip, 5, 1, Mesh::kIndicesSource16Bit | Mesh::kIndicesTriangleStrip));

    ASSERT_TRUE(ExtractCollisionData(mesh, positions, indices, remap));
    ASSERT_EQ(positions.size(), 5u) << "the two vertices at one position became one";
    ASSERT_EQ(remap.size(), 6u);
    EXPECT_EQ(remap[4], 0) << "the first occurrence is kept";
    EXPECT_EQ(remap[5], 4) << "later vertices move down";

    // The list as it was, then the strip's triangles unrolled, all through the remap.
    // Every second strip triangle turns its first two indices round.
    const uint32_t unrolled[9] = {1, 5, 2, 2, 5, 4, 2, 4, 3};
    std::vector<uint16_t> expected;
    for (uint16_t i : list)
        expected.push_back(uint16_t(remap[i]));
    for (uint32_t i : unrolled)
        expected.push_back(uint16_t(remap[i]));
    ASSERT_EQ(indices.size(), expected.size());
    EXPECT_EQ(std::vector<uint16_t>(indices.data(), indices.data() + indices.size()), expected);
    EXPECT_EQ(indices[3], 0) << "the welded vertex's triangle points at the kept one";
    for (uint32_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(positions[i], vertices[i < 4 ? i : 5]);
    DeleteObjectWithLabel(&mesh);
}
