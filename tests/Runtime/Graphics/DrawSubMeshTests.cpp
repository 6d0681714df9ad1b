// Sub-mesh drawing through a recording device's vertex buffer, and the
// heightmap helpers.
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "Runtime/Graphics/DrawSubMesh.h"
#include "Runtime/Graphics/Heightfield.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class TestMesh : public DrawableMesh
{
public:
    int GetSubMeshCount() const override { return int(subMeshes.size()); }
    const SubMesh& GetSubMesh(int index) const override { return subMeshes[index]; }
    uint32_t GetAvailableChannels() const override { return channels; }
    VBO* GetSharedVBO(uint32_t wanted, uint32_t& outMissing) override
    {
        ++vboRequests;
        outMissing = wanted & ~channels;
        return vbo;
    }

    std::vector<SubMesh> subMeshes;
    uint32_t channels = 0x1 | 0x2 | 0x8; // position, normal, first UV
    VBO* vbo = nullptr;
    int vboRequests = 0;
};

SubMesh Record(uint32_t firstByte, uint32_t indexCount, int topology)
{
    SubMesh r;
    r.firstByte = firstByte;
    r.indexCount = indexCount;
    r.isTriStrip = uint32_t(topology);
    r.triangleCount = indexCount / 3;
    r.firstVertex = firstByte / 2;
    r.vertexCount = 10;
    return r;
}
} // namespace

TEST(DrawSubMeshTest, ClampsTheIndexAndPassesTheRecord)
{
    RecordingGfxDevice device;
    TestMesh mesh;
    mesh.vbo = device.CreateVBO();
    mesh.subMeshes = {Record(0, 6, 0), Record(12, 9, 0), Record(30, 12, 1)};
    VertexChannelBindings bindings;
    bindings.Bind(1, 0); // position
    bindings.Bind(2, 2); // colour: the mesh has none
    bindings.Bind(4, 3); // first UV
    device.ClearCalls();

    DrawSubMesh(bindings, mesh, 7);
    DrawSubMesh(bindings, mesh, -1);
    DrawSubMeshWithBuffer(*mesh.vbo, mesh, bindings, 1, 0, 0x5);
    const std::vector<std::string> expected = {
        "VBO::Draw(13, 30, 12, 1, 4, 15, 10, 4, 11)", // sub-mesh 7 of 3 draws 2; mask -1: the mesh's channels
        "VBO::Draw(13, 0, 6, 0, 2, 0, 10, 4, 11)",
        "VBO::Draw(13, 12, 9, 0, 3, 6, 10, 0, 5)",
    };
    EXPECT_EQ(device.Calls(), expected);

    VBO* const buffer = mesh.vbo;
    mesh.vbo = nullptr;
    device.ClearCalls();
    DrawSubMesh(bindings, mesh, 0);
    EXPECT_TRUE(device.Calls().empty()) << "no buffer: nothing drawn";

    TestMesh empty;
    empty.vbo = device.CreateVBO();
    device.ClearCalls();
    DrawSubMesh(bindings, empty, 3);
    EXPECT_TRUE(device.Calls().empty()) << "a mesh without sub-meshes has no record to draw";

    device.DeleteVBO(empty.vbo);
    device.DeleteVBO(buffer);
}

TEST(HeightfieldTest, SamplesClampAndInterpolate)
{
    HeightfieldData field;
    field.resolutionX = 33;
    field.resolutionZ = 33;
    field.scale = Vector3f(2.0f, 32766.0f, 0.5f); // one metre per height unit
    field.heights.resize(33 * 33);
    for (int x = 0; x < 33; ++x)
        for (int z = 0; z < 33; ++z)
            field.heights[z + x * 33] = int16_t(x * 100 + z);

    EXPECT_FLOAT_EQ(HeightfieldSample(field, -5, 1000), 32.0f) << "reads (0, 32)";
    EXPECT_FLOAT_EQ(HeightfieldSample(field, 40, -3), 3200.0f) << "reads (32, 0)";
    EXPECT_FLOAT_EQ(HeightfieldSample(field, 3, 4), 304.0f);

    EXPECT_FLOAT_EQ(HeightfieldInterpolated(field, 1.0f, 1.0f), 3232.0f) << "the corner";
    EXPECT_FLOAT_EQ(HeightfieldInterpolated(field, 0.0f, 0.0f), 0.0f);
    // Inside cell (0, 0): the plane x * 100 + z is reproduced on both triangles.
    const float step = 1.0f / 32.0f;
    EXPECT_NEAR(HeightfieldInterpolated(field, 0.75f * step, 0.25f * step), 75.25f, 1e-3f); // tx > tz
    EXPECT_NEAR(HeightfieldInterpolated(field, 0.25f * step, 0.75f * step), 25.75f, 1e-3f); // tx <= tz

    const Vector3f extent = HeightfieldExtent(field);
    EXPECT_FLOAT_EQ(extent.x, 64.0f);
    EXPECT_FLOAT_EQ(extent.y, 32766.0f);
    EXPECT_FLOAT_EQ(extent.z, 16.0f);

    HeightfieldData broken;
    broken.resolutionX = 4;
    broken.resolutionZ = 4; // no samples
    EXPECT_EQ(HeightfieldSample(broken, 1, 1), 0.0f);
}

TEST(HeightfieldTest, TheTwoTrianglesOfACell)
{
    // A single cell with distinct corners shows which triangle is used.
    HeightfieldData field;
    field.resolutionX = 2;
    field.resolutionZ = 2;
    field.scale = Vector3f(1.0f, 32766.0f, 1.0f);
    // (x, z): (0,0)=0, (0,1)=10, (1,0)=20, (1,1)=70
    field.heights = {0, 10, 20, 70};
    // tx > tz: h00 + tx (h10 - h00) + tz (h11 - h10)
    EXPECT_NEAR(HeightfieldInterpolated(field, 0.5f, 0.25f), 0 + 0.5f * 20 + 0.25f * 50, 1e-4f);
    // otherwise: h00 + tx (h11 - h01) + tz (h01 - h00)
    EXPECT_NEAR(HeightfieldInterpolated(field, 0.25f, 0.5f), 0 + 0.25f * 60 + 0.5f * 10, 1e-4f);
}
