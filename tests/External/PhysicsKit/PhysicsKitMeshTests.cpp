// Cooking into streams, meshes made from cooked data, mesh shapes and the
// continuous-collision skeleton handles.

#include "tests/External/PhysicsKit/PhysicsKitTestSupport.h"

#include <algorithm>

namespace PhysicsKitTest
{
namespace
{

using PhysicsKitMeshes = KitTest;

// The shapes of the last contact stream reported.
class LastContact final : public UserContactReport
{
public:
    void onContactNotify(ContactPair& pair, uint32_t) override
    {
        // Cleared at each call so that the list describes one notification. Shapes are stored flat
        // in pairs: even entries are shape 0 of a pair and odd entries shape 1.
        shapes.clear();
        ContactStreamIterator it(pair.stream);
        while (it.goNextPair())
        {
            shapes.push_back(it.getShape(0));
            shapes.push_back(it.getShape(1));
        }
    }
    std::vector<Shape*> shapes;
};

// Corners of a cube with half-size 1. The index bits choose the signs, x lowest: index 5 is binary
// 101, so x and z are 1 and y is -1.
const float kCube[8][3] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                           {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};

// A 10 x 10 floor at y = 0 in two triangles, wound counter-clockwise seen
// from above (normal up).
const float kFloorPoints[4][3] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
// The order 0, 2, 1 gives edges (10, 0, 10) and (10, 0, 0), whose cross product is (0, 100, 0),
// pointing up. Swapping two indices would turn the normal down.
const uint16_t kFloorTriangles[2][3] = {{0, 2, 1}, {0, 3, 2}};

TriangleMeshDesc floorDesc(uint32_t extraFlags = 0)
{
    TriangleMeshDesc d;
    d.numVertices = 4;
    d.numTriangles = 2;
    // The strides must match the arrays: three floats take 12 bytes and three 16-bit indices take
    // 6. The description holds pointers, which stay valid because the arrays are at namespace
    // scope.
    d.pointStrideBytes = 12;
    d.triangleStrideBytes = 6;
    d.points = kFloorPoints;
    d.triangles = kFloorTriangles;
    d.flags = kMesh16BitIndices | extraFlags;
    return d;
}

bool samePoint(const Vec3& a, const float* b)
{
    // Exact equality is intended: cooking and loading must give the coordinates back without
    // moving or rounding them.
    return a.x == b[0] && a.y == b[1] && a.z == b[2];
}

TEST_F(PhysicsKitMeshes, ConvexHullCookedAndCreatedAgainKeepsItsPoints)
{
    // The cube's corners and one point inside.
    float points[9][3];
    std::memcpy(points, kCube, sizeof(kCube));
    points[8][0] = 0.2f;
    points[8][1] = -0.3f;
    points[8][2] = 0.1f;
    // With the hull computed, the inner point is dropped and 8 vertices remain. Without it, all 9
    // are kept as given.
    for (bool hull : {true, false})
    {
        SCOPED_TRACE(hull ? "computing the hull" : "points as given");
        ConvexMeshDesc d;
        d.numVertices = 9;
        d.pointStrideBytes = 12;
        d.points = points;
        d.flags = hull ? uint32_t(kConvexComputeConvex) : 0u;
        TestStream stream;
        ASSERT_TRUE(cookConvexMesh(d, stream));
        ConvexMesh* mesh = sdk->createConvexMesh(stream);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->getNbVertices(), hull ? 8u : 9u);
        for (const auto& corner : kCube)
        {
            const Vec3* v = mesh->getVertices();
            // Each corner is searched for among all the vertices, since their order after cooking
            // is not part of what is tested.
            EXPECT_TRUE(std::any_of(v, v + mesh->getNbVertices(),
                                    [&](const Vec3& p) { return samePoint(p, corner); }));
        }
        sdk->releaseConvexMesh(*mesh);
    }

    // A convex shape on a body: rays hit its faces, and it rests on a floor.
    ConvexMeshDesc d;
    d.numVertices = 8;
    d.pointStrideBytes = 12;
    d.points = kCube;
    d.flags = kConvexComputeConvex;
    TestStream stream;
    ASSERT_TRUE(cookConvexMesh(d, stream));
    ConvexMesh* mesh = sdk->createConvexMesh(stream);
    ASSERT_NE(mesh, nullptr);
    ConvexShapeDesc shape;
    shape.meshData = mesh;
    Actor* body = dynamicActor(at(0, 3, 0), &shape, 2);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(mesh->getReferenceCount(), 1u);
    RaycastHit hit;
    // The body's centre is at z = 0 and its near face at z = -1, so a ray from z = -10 travels 9
    // and meets a normal that points back at it.
    Ray ray{{0, 3, -10}, {0, 0, 1}};
    ASSERT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit), body->getShapes()[0]);
    EXPECT_NEAR(hit.distance, 9, 1e-4f);
    EXPECT_NEAR(hit.worldNormal.z, -1, 1e-5f);
    // The floor is added after the ray test. Its top is at y = 0, so a cube of half-size 1 comes
    // to rest with its centre at 1.
    staticBox({0, -0.5f, 0}, {5, 0.5f, 5});
    step(150);
    EXPECT_NEAR(body->getGlobalPosition().y, 1.0f, 0.03f) << "the cube rests on its face";
}

TEST_F(PhysicsKitMeshes, FlippedTriangleMeshReturnsReversedRayNormals)
{
    for (bool flip : {false, true})
    {
        SCOPED_TRACE(flip ? "flipped" : "as wound");
        TestStream stream;
        ASSERT_TRUE(cookTriangleMesh(floorDesc(flip ? uint32_t(kMeshFlipNormals) : 0u), stream));
        TriangleMesh* mesh = sdk->createTriangleMesh(stream);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getNbTriangles(), 2u);
        TriangleMeshShapeDesc shape;
        shape.meshData = mesh;
        ActorDesc desc;
        desc.shapes[desc.shapeCount++] = &shape;
        // The actor raises the floor from y = 0 to y = 1, so the expected distances below also
        // show that the pose is applied to the mesh.
        desc.globalPose.p = {0, 1, 0};
        Actor* floor = scene->createActor(desc);
        ASSERT_NE(floor, nullptr);
        // The point x = 1, z = 2 lies off the diagonal x = z that the two triangles share, so the
        // hit falls clearly inside one of them.
        Ray ray{{1, 5, 2}, {0, -1, 0}};
        RaycastHit hit;
        ASSERT_EQ(scene->raycastClosestShape(ray, kAllShapes, hit), floor->getShapes()[0]);
        EXPECT_NEAR(hit.distance, 4, 1e-4f);
        // Flipping changes the sign of the normal alone: the ray still hits from above, at the
        // same distance.
        EXPECT_NEAR(hit.worldNormal.y, flip ? -1.0f : 1.0f, 1e-5f);
        EXPECT_LT(hit.faceID, 2u);
        // Barycentric coordinates give the hit point back.
        const uint32_t* tri = mesh->getTriangles() + 3 * hit.faceID;
        const Vec3* v = mesh->getVertices();
        // u weighs the triangle's second vertex, v the third, and the rest goes to the first. Mesh
        // vertices are in the actor's space, but the actor is moved along y alone, so x and z can
        // be compared with the ray's 1 and 2 directly.
        float w = 1 - hit.u - hit.v;
        EXPECT_NEAR(w * v[tri[0]].x + hit.u * v[tri[1]].x + hit.v * v[tri[2]].x, 1, 1e-4f);
        EXPECT_NEAR(w * v[tri[0]].z + hit.u * v[tri[1]].z + hit.v * v[tri[2]].z, 2, 1e-4f);

        // A capsule swept down meets the mesh where its lower cap touches.
        Capsule capsule{{0, 4, 0}, {0, 5, 0}, 0.5f};
        SweepHit sweep;
        ASSERT_TRUE(scene->linearCapsuleSweep(capsule, {0, -10, 0}, kAllShapes, sweep));
        EXPECT_EQ(sweep.shape, floor->getShapes()[0]);
        // The lower cap ends at 4 - 0.5 = 3.5 and the floor is at 1, so contact comes after 2.5
        // units. The hit stores a fraction of the motion, here 0.25, and the factor 10 turns it
        // back into a distance.
        EXPECT_NEAR(sweep.t * 10, 2.5f, 0.01f);

        // A box dropped on the mesh rests on it, and its contacts name the mesh.
        LastContact contacts;
        scene->setUserContactReport(&contacts);
        scene->setActorGroupPairFlags(0, 0, kNotifyOnTouch);
        Actor* box = dynamicBox({0, 2, 0}, {0.5f, 0.5f, 0.5f});
        step(100);
        EXPECT_NEAR(box->getGlobalPosition().y, 1.5f, 0.03f);
        // Without this check an empty list would skip the loop below, and the test would pass with
        // no contact at all.
        ASSERT_FALSE(contacts.shapes.empty());
        for (size_t i = 0; i < contacts.shapes.size(); i += 2)
        {
            EXPECT_EQ(contacts.shapes[i], box->getShapes()[0]);
            EXPECT_EQ(contacts.shapes[i + 1], floor->getShapes()[0]);
        }
        // The report object ends with this pass of the loop, so the scene must drop its pointer
        // first. The actor is released before the mesh its shape uses.
        scene->setUserContactReport(nullptr);
        scene->releaseActor(*box);
        scene->releaseActor(*floor);
        sdk->releaseTriangleMesh(*mesh);
    }
}

TEST_F(PhysicsKitMeshes, StreamsThatDoNotHoldACompleteMeshGiveNull)
{
    TestStream good;
    ASSERT_TRUE(cookTriangleMesh(floorDesc(), good));
    const std::vector<uint8_t>& bytes = good.bytes;
    // A 16-byte header, four points of 12 bytes, two triangles of three 32-bit indices and 8
    // further bytes make 96. The offsets edited below rely on this layout: points start at 16 and
    // indices at 16 + 48 = 64.
    ASSERT_EQ(bytes.size(), 16u + 4 * 12 + 2 * 12 + 8);

    // Returns a copy with four bytes replaced, lowest byte first, so the good data stays intact
    // for the other rows. For example, withDword(8, 5) writes 5, 0, 0, 0 over the vertex count.
    auto withDword = [&](size_t offset, uint32_t value)
    {
        std::vector<uint8_t> b = bytes;
        for (int i = 0; i < 4; ++i)
            b[offset + i] = uint8_t(value >> (8 * i));
        return b;
    };
    struct Row
    {
        const char* what;
        std::vector<uint8_t> data;
    };
    // The counts at offsets 8 and 12 must agree with the data that follows, and indices must stay
    // below the 4 vertices. The last row leaves the sizes and indices valid and changes just one
    // coordinate, so checking counts and ranges is not enough to refuse it.
    std::vector<Row> rows = {
        {"truncated by one byte", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"header only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16)},
        {"empty", {}},
        {"more vertices than bytes", withDword(8, 5)},
        {"more triangles than bytes", withDword(12, 1000)},
        {"a count far beyond any data", withDword(8, 0xffffffffu)},
        {"another tag", withDword(0, 0x12345678)},
        {"another version", withDword(4, 2)},
        {"an index out of range", withDword(16 + 48, 7)},
        {"a changed point", withDword(16, 0x3f800000)},
    };
    for (const Row& r : rows)
    {
        TestStream stream(r.data);
        EXPECT_EQ(sdk->createTriangleMesh(stream), nullptr) << r.what;
        // A second stream is made from the same data, so the convex reader does not depend on how
        // far the first reader got.
        TestStream again(r.data);
        EXPECT_EQ(sdk->createConvexMesh(again), nullptr) << r.what;
    }
    // The cooked triangle mesh is not a convex one, and the other way round.
    TestStream asConvex(bytes);
    EXPECT_EQ(sdk->createConvexMesh(asConvex), nullptr);
    TestStream intact(bytes);
    // The same base bytes load when unedited, so the refusals above come from the edits.
    EXPECT_NE(sdk->createTriangleMesh(intact), nullptr) << "the untouched bytes still give a mesh";
}

TEST_F(PhysicsKitMeshes, CookingRefusesInvalidDescriptions)
{
    // The floor has vertices 0 to 3, so 4 is the first index past the end.
    const uint16_t outOfRange[1][3] = {{0, 1, 4}};
    const float nanPoint[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, std::nanf(""), 1}};
    TriangleMeshDesc rows[5];
    // Every row starts as the valid floor, and each then gets one defect. Where an array is
    // replaced by a shorter one, the counts shrink with it so that nothing past its end is
    // described.
    for (TriangleMeshDesc& d : rows)
        d = floorDesc();
    rows[0].triangles = outOfRange;
    rows[0].numTriangles = 1;
    // 8 bytes are fewer than the 12 a point needs, and in the next row 4 are fewer than the 6 of
    // three 16-bit indices.
    rows[1].pointStrideBytes = 8;
    rows[2].triangleStrideBytes = 4;
    rows[3].points = nullptr;
    rows[4].points = nanPoint;
    rows[4].numVertices = 3;
    // The one triangle kept is 0, 2, 1, which fits three points, so the NaN coordinate is the sole
    // reason to refuse.
    rows[4].numTriangles = 1;
    for (const TriangleMeshDesc& d : rows)
    {
        TestStream stream;
        EXPECT_FALSE(cookTriangleMesh(d, stream));
        // A refused description must leave the stream untouched, without even a header.
        EXPECT_TRUE(stream.bytes.empty());
    }
    ConvexMeshDesc flat;
    flat.numVertices = 4;
    flat.pointStrideBytes = 12;
    flat.points = kFloorPoints;
    flat.flags = kConvexComputeConvex;
    TestStream stream;
    EXPECT_FALSE(cookConvexMesh(flat, stream)) << "four points in a plane span no hull";
    // 32-bit indices at a stride of 12 are read as such.
    const uint32_t wide[2][3] = {{0, 2, 1}, {0, 3, 2}};
    TriangleMeshDesc d = floorDesc();
    // Clearing the flags removes the 16-bit marker, so each index is read as four bytes, and three
    // of them fill the stride of 12.
    d.flags = 0;
    d.triangles = wide;
    d.triangleStrideBytes = 12;
    TestStream wideStream;
    ASSERT_TRUE(cookTriangleMesh(d, wideStream));
    TriangleMesh* mesh = sdk->createTriangleMesh(wideStream);
    ASSERT_NE(mesh, nullptr);
    // Six equal values in the same order show that neither the triangles nor their winding were
    // rearranged.
    EXPECT_EQ(std::vector<uint32_t>(mesh->getTriangles(), mesh->getTriangles() + 6),
              (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
}

TEST_F(PhysicsKitMeshes, TriangleMeshesOnlyOnStaticAndKinematicActorsAndLiveWhileUsed)
{
    TestStream stream;
    ASSERT_TRUE(cookTriangleMesh(floorDesc(), stream));
    TriangleMesh* mesh = sdk->createTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    TriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    shape.meshFlags = kMeshSmoothSphereCollisions;

    EXPECT_EQ(dynamicActor(at(0, 0, 0), &shape), nullptr) << "a simulated body";
    Actor* plain = dynamicActor(at(0, 0, 0), nullptr);
    // The rule holds on both routes: a simulated body can neither be created with a triangle mesh
    // nor be given one later.
    EXPECT_EQ(plain->createShape(shape), nullptr);
    Actor* kinematic = dynamicActor(at(0, 0, 0), &shape, 1, kBodyKinematic);
    ASSERT_NE(kinematic, nullptr);
    EXPECT_EQ(kinematic->getShapes()[0]->getTriangleMesh(), mesh);
    EXPECT_EQ(kinematic->getShapes()[0]->getConvexMesh(), nullptr);
    EXPECT_EQ(kinematic->getShapes()[0]->getMeshFlags(), uint32_t(kMeshSmoothSphereCollisions));
    // Clearing the flag would leave a simulated body with a triangle mesh, so the request has no
    // effect while the shape is there.
    kinematic->clearBodyFlag(kBodyKinematic);
    EXPECT_TRUE(kinematic->readBodyFlag(kBodyKinematic)) << "stays kinematic while it holds a mesh";

    // Released while a shape uses it: the mesh lives until the shape goes.
    EXPECT_EQ(mesh->getReferenceCount(), 1u);
    size_t blocks = allocator.live.size();
    // The shape still refers to the mesh, so this call frees no memory, as the equal block count
    // shows, and the ray below still hits.
    sdk->releaseTriangleMesh(*mesh);
    EXPECT_EQ(allocator.live.size(), blocks);
    Ray ray{{0, 5, 0}, {0, -1, 0}};
    RaycastHit hit;
    EXPECT_NE(scene->raycastClosestShape(ray, kAllShapes, hit), nullptr);
    TriangleMeshShapeDesc again = shape;
    EXPECT_EQ(kinematic->createShape(again), nullptr) << "a released mesh takes no new shapes";
    // This was the last shape using the mesh, so its memory goes now and the mesh pointer must not
    // be used afterwards. The check asks for fewer blocks and not an exact number, since the shape
    // may free blocks of its own.
    kinematic->releaseShape(*kinematic->getShapes()[0]);
    EXPECT_LT(allocator.live.size(), blocks);
}

TEST_F(PhysicsKitMeshes, SkeletonHandlesComeAndGo)
{
    SimpleTriangleMesh m;
    m.numVertices = 8;
    m.pointStrideBytes = 12;
    m.points = kCube;
    CcdSkeleton* a = sdk->createCCDSkeleton(m);
    // The same input gives a second, separate handle, so each must be released by itself.
    CcdSkeleton* b = sdk->createCCDSkeleton(m);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // A description without points is refused with null.
    EXPECT_EQ(sdk->createCCDSkeleton(SimpleTriangleMesh()), nullptr);
    size_t blocks = allocator.live.size();
    sdk->releaseCCDSkeleton(*a);
    // Exactly one block goes, so a skeleton is a single allocation and releasing one handle leaves
    // the other alone.
    EXPECT_EQ(allocator.live.size(), blocks - 1);
    // b is left for the SDK's release, which the fixture checks.
}

} // namespace
} // namespace PhysicsKitTest
