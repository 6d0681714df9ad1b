// The box, sphere and capsule colliders over the real kit: kit sizes from the
// scale, setters, poses, bounds, the smart reset, their serialized layout and
// bodies coming to rest on them through fixed steps.
#include "tests/support/physics/PhysicsFixture.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cmath>
#include <map>
#include <utility>

namespace
{
// Compares the primitive colliders with the kit shapes they produce, using small scenes with
// values worked out by hand. Tests set sizes, centres, directions and scales on the component,
// then read the radius, dimensions or pose back from the kit shape. Helpers turn kit poses into
// engine vectors and check generated meshes for closed surfaces. A replaceable bounds function
// feeds the sizing of new colliders and is taken out after each test. The last tests let bodies
// fall for several seconds, which joins shape, body and transform.
template <class T> T& Add(GameObject& go)
{
    return *static_cast<T*>(AddComponent(go, T::kClassID));
}

// Turns the shape's world rotation into a direction by rotating the Y axis, along which the
// capsule tests expect the kit's capsule to lie. The sign carries no meaning for a capsule, so
// callers compare the absolute dot product.
Vector3f KitAxis(const PhysicsKit::Shape& shape)
{
    return RotateVectorByQuat(FromKit(shape.getGlobalPose().q), Vector3f(0.0f, 1.0f, 0.0f));
}

void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A closed, consistently wound surface: every directed edge once, each with
// its reverse, and a positive enclosed volume (outward normals).
void ExpectClosedOutwardSurface(const std::vector<Vector3f>& points, const std::vector<uint32_t>& triangles,
                                const char* what)
{
    // The ASSERT checks leave just this helper when they fail, and the calling test goes on.
    ASSERT_EQ(triangles.size() % 3, 0u) << what;
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    double volume = 0.0;
    Vector3f centre(0.0f, 0.0f, 0.0f);
    // The mean of the points serves as the reference for the volume sum. For a closed surface any
    // reference gives the same total, and a nearby one keeps rounding small.
    for (const Vector3f& p : points)
        centre = centre + p * (1.0f / float(points.size()));
    for (size_t i = 0; i < triangles.size(); i += 3)
    {
        const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // Checked before the indices are used, since a bad one would read past the end of points.
        ASSERT_LT(std::max(a, std::max(b, c)), points.size()) << what;
        // Edges are stored with their direction. Two neighbouring triangles with the same winding
        // cross their shared edge in opposite directions, so a count of 2 for one direction
        // reveals a flipped or doubled triangle.
        ++edges[{a, b}];
        ++edges[{b, c}];
        ++edges[{c, a}];
        // Adds the signed volume of the tetrahedron between the triangle and the centre. It is
        // positive when the corners run counter-clockwise seen from outside. Corners at (1,0,0),
        // (0,1,0) and (0,0,1) around the origin give 1/6, and swapping two of them gives -1/6.
        volume += Dot(points[a] - centre, Cross(points[b] - centre, points[c] - centre)) / 6.0;
    }
    for (const auto& edge : edges)
    {
        EXPECT_EQ(edge.second, 1) << what << ": edge " << edge.first.first << "-" << edge.first.second;
        // An edge whose reverse is missing borders a hole.
        EXPECT_EQ(edges.count({edge.first.second, edge.first.first}), 1u)
            << what << ": open edge " << edge.first.first << "-" << edge.first.second;
    }
    EXPECT_GT(volume, 0.0) << what;
}

// Bounds handed out by FixedLocalBounds for whichever object asks. A test sets them before it adds
// the collider.
AABB g_LocalBounds;
bool FixedLocalBounds(GameObject&, AABB& out)
{
    out = g_LocalBounds;
    return true;
}
} // namespace

class PrimitiveColliderTest : public PhysicsTest
{
protected:
    void TearDown() override
    {
        // The bounds function is global state. If it stayed installed, colliders in later tests
        // would take their size from it and not from the reset values.
        SetColliderLocalAABBFunction(nullptr);
        PhysicsTest::TearDown();
    }

    // Sets the scale before a collider is added, so the first shape is already made at that scale.
    GameObject& Scaled(const char* name, const Vector3f& scale)
    {
        GameObject& go = MakeObject(name);
        go.GetTransformPtr()->SetLocalScale(scale);
        return go;
    }
};

// ------------------------------------------------------------------ sizes

TEST_F(PrimitiveColliderTest, CapsuleSizesFollowTheXZAndYScalesWhateverTheDirection)
{
    // Component values with the kit sizes they should give. The kit height covers just the
    // straight part between the two round caps, while the component's height runs from tip to tip.
    struct Case
    {
        Vector3f scale;
        int direction;
        float radius, height;
        float kitRadius, kitHeight;
    };
    // The kit radius is the radius times the larger absolute X or Z scale, and the kit height is
    // height times absolute Y scale minus twice the kit radius. For scale (2, 1, 3) that is 0.25 *
    // 3 = 0.75 and 3 - 1.5 = 1.5. For Y scale -2 it is 2 * 2 - 1 = 3. A radius and height of 1
    // would give -1, so the height is held at 0.00001.
    const Case cases[] = {
        // Direction 0 on (2, 1, 1): length from Y, radius from the larger of X and Z.
        {Vector3f(2, 1, 1), 0, 0.25f, 3.0f, 0.5f, 2.0f},
        {Vector3f(2, 1, 3), 0, 0.25f, 3.0f, 0.75f, 1.5f},
        {Vector3f(1, 1, 1), 1, 0.5f, 2.0f, 0.5f, 1.0f},
        {Vector3f(1, -2, 1), 2, 0.5f, 2.0f, 0.5f, 3.0f},
        // Shorter than twice the radius: a sphere-like capsule.
        {Vector3f(1, 1, 1), 1, 1.0f, 1.0f, 1.0f, 0.00001f},
        {Vector3f(1, 1, 1), 1, 0.0f, 0.0f, 0.00001f, 0.00001f},
    };
    for (const Case& c : cases)
    {
        GameObject& go = Scaled("capsule", c.scale);
        CapsuleCollider& capsule = Add<CapsuleCollider>(go);
        capsule.SetDirection(c.direction);
        capsule.SetRadius(c.radius);
        capsule.SetHeight(c.height);
        ASSERT_NE(capsule.GetShape(), nullptr);
        EXPECT_FLOAT_EQ(capsule.GetShape()->getRadius(), c.kitRadius) << "direction " << c.direction;
        EXPECT_FLOAT_EQ(capsule.GetShape()->getHeight(), c.kitHeight) << "direction " << c.direction;
        // The sizes so far came from setters changing the component. Creating the shape again from
        // the stored values must give the same result, or an object would change size when its
        // shape is rebuilt.
        capsule.Create(nullptr);
        EXPECT_FLOAT_EQ(capsule.GetShape()->getRadius(), c.kitRadius) << "a fresh shape agrees";
        EXPECT_FLOAT_EQ(capsule.GetShape()->getHeight(), c.kitHeight) << "a fresh shape agrees";
    }
}

TEST_F(PrimitiveColliderTest, SphereAndBoxSizesUseTheAbsoluteScale)
{
    GameObject& ballObject = Scaled("ball", Vector3f(1, 3, -2));
    SphereCollider& sphere = Add<SphereCollider>(ballObject);
    // The scale's largest absolute component is 3, so the kit radius is 0.25 * 3 = 0.75.
    sphere.SetRadius(0.25f);
    EXPECT_FLOAT_EQ(sphere.GetShape()->getRadius(), 0.75f) << "the largest absolute component";
    sphere.SetRadius(0.0f);
    // A zero radius is raised to this small minimum, so the shape still exists.
    EXPECT_FLOAT_EQ(sphere.GetShape()->getRadius(), 0.00001f);

    GameObject& boxObject = Scaled("box", Vector3f(-2, 1, 0.5f));
    BoxCollider& box = Add<BoxCollider>(boxObject);
    box.SetSize(Vector3f(1, 2, 3));
    ASSERT_NE(box.GetShape(), nullptr) << "a negative scale still gives a valid box";
    // The kit stores half extents: size (1, 2, 3) times absolute scale (2, 1, 0.5) is (2, 2, 1.5),
    // and half of that is (1, 1, 0.75).
    ExpectVectorNear(FromKit(box.GetShape()->getDimensions()), Vector3f(1.0f, 1.0f, 0.75f), 1e-6f,
                     "half extents");

    // A later scale change resizes the shape.
    boxObject.GetTransformPtr()->SetLocalScale(Vector3f(4, 4, 4));
    ExpectVectorNear(FromKit(box.GetShape()->getDimensions()), Vector3f(2.0f, 4.0f, 6.0f), 1e-6f,
                     "after the scale change");
    ballObject.GetTransformPtr()->SetLocalScale(Vector3f(1, 1, 1));
    sphere.SetRadius(2.0f);
    EXPECT_FLOAT_EQ(sphere.GetShape()->getRadius(), 2.0f);
}

TEST_F(PrimitiveColliderTest, IllegalSizesMakeNoShape)
{
    const std::string text =
        "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
    GameObject& go = MakeObject("box");
    BoxCollider& box = Add<BoxCollider>(go);
    // NaN stays NaN through any scaling, so no valid box can come from it. The text must be logged
    // once over the setter and Create together.
    box.SetSize(Vector3f(std::nanf(""), 1.0f, 1.0f));
    box.Create(nullptr);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(log.Count(text), 1);
}

// ------------------------------------------------------------------ poses

TEST_F(PrimitiveColliderTest, CapsuleAxisFollowsTheDirectionAndDirectionAlwaysReposes)
{
    GameObject& go = MakeObject("capsule", Vector3f(1, 2, 3));
    CapsuleCollider& capsule = Add<CapsuleCollider>(go);
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int d = 0; d < 3; ++d)
    {
        capsule.SetDirection(d);
        const Vector3f axis = KitAxis(*capsule.GetShape());
        // A capsule looks the same with its axis reversed, so the absolute value accepts either
        // sign.
        EXPECT_NEAR(std::fabs(Dot(axis, axes[d])), 1.0f, 1e-5f) << "direction " << d;
    }

    // Displace the shape behind the collider's back; setting the same
    // direction puts it back.
    capsule.GetShape()->setGlobalPose(MakePose(Quaternionf(0, 0, 0, 1), Vector3f(9, 9, 9)));
    // The loop ended with direction 2, so this sets an unchanged value. A shortcut for equal
    // values would leave the shape at (9, 9, 9).
    capsule.SetDirection(2);
    ExpectVectorNear(FromKit(capsule.GetShape()->getGlobalPose().p), Vector3f(1, 2, 3), 1e-5f, "re-posed");
    EXPECT_NEAR(std::fabs(Dot(KitAxis(*capsule.GetShape()), axes[2])), 1.0f, 1e-5f);

    // On a body the relative pose carries the same turn.
    GameObject& bodyObject = MakeObject("body", Vector3f(0, 0, 0));
    AddBody(bodyObject);
    CapsuleCollider& onBody = Add<CapsuleCollider>(bodyObject);
    onBody.SetDirection(0);
    EXPECT_NEAR(std::fabs(Dot(KitAxis(*onBody.GetShape()), axes[0])), 1.0f, 1e-5f) << "on a body";
}

TEST_F(PrimitiveColliderTest, CentresMoveTheShapeOnStaticActorsAndBodies)
{
    GameObject& wall = MakeObject("wall", Vector3f(1, 0, 0));
    wall.GetTransformPtr()->SetLocalScale(Vector3f(2, 2, 2));
    BoxCollider& box = Add<BoxCollider>(wall);
    box.SetCenter(Vector3f(0, 1, 0));
    // The centre is in local space and is scaled before the position is added: (1, 0, 0) + 2 * (0,
    // 1, 0) = (1, 2, 0).
    ExpectVectorNear(FromKit(box.GetShape()->getGlobalPose().p), Vector3f(1, 2, 0), 1e-5f,
                     "the centre in world space");

    GameObject& ball = MakeObject("ball", Vector3f(0, 5, 0));
    Rigidbody& body = AddBody(ball);
    SphereCollider& sphere = Add<SphereCollider>(ball);
    sphere.SetCenter(Vector3f(0, 0, 0.5f));
    EXPECT_EQ(sphere.GetAttachedRigidbody(), &body);
    // On a body the offset is held in the shape's local pose, and the body's own height of 5 does
    // not show up in it.
    ExpectVectorNear(FromKit(sphere.GetShape()->getLocalPose().p), Vector3f(0, 0, 0.5f), 1e-5f,
                     "relative to the body");
    // The sphere is the body's one shape, so the centre of mass must sit at the sphere's centre.
    // Had the mass not been updated after SetCenter, z would still be 0.
    EXPECT_NEAR(body.GetActor()->getCMassLocalPose().p.z, 0.5f, 1e-4f) << "the mass followed the shape";

    GameObject& pill = MakeObject("pill", Vector3f(0, 0, 4));
    CapsuleCollider& capsule = Add<CapsuleCollider>(pill);
    capsule.SetCenter(Vector3f(1, 0, 0));
    ExpectVectorNear(FromKit(capsule.GetShape()->getGlobalPose().p), Vector3f(1, 0, 4), 1e-5f, "capsule");
}

// ----------------------------------------------------------------- bounds

TEST_F(PrimitiveColliderTest, BoundsPerClass)
{
    GameObject& ballObject = MakeObject("ball", Vector3f(0, 1, 0));
    ballObject.GetTransformPtr()->SetLocalScale(Vector3f(2, 2, 2));
    SphereCollider& sphere = Add<SphereCollider>(ballObject);
    sphere.SetCenter(Vector3f(1, 0, 0));
    AABB bounds = sphere.GetBounds();
    // The scale of 2 acts on centre and radius: (0, 1, 0) + 2 * (1, 0, 0) = (2, 1, 0), and 0.5 * 2
    // = 1 for the extents.
    ExpectVectorNear(bounds.m_Center, Vector3f(2, 1, 0), 1e-5f, "sphere centre");
    ExpectVectorNear(bounds.m_Extent, Vector3f(1, 1, 1), 1e-5f, "sphere extents");

    GameObject& pillObject = MakeObject("pill", Vector3f(0, 0, 5));
    CapsuleCollider& capsule = Add<CapsuleCollider>(pillObject);
    capsule.SetHeight(3.0f);
    capsule.SetDirection(0);
    bounds = capsule.GetBounds();
    ExpectVectorNear(bounds.m_Center, Vector3f(0, 0, 5), 1e-5f, "capsule centre");
    // Direction 0 lays the capsule along X, so X gets half the height, 3 / 2 = 1.5, and the other
    // axes get the radius 0.5.
    ExpectVectorNear(bounds.m_Extent, Vector3f(1.5f, 0.5f, 0.5f), 1e-5f, "capsule extents");

    GameObject& boxObject = MakeObject("box", Vector3f(3, 0, 0));
    BoxCollider& box = Add<BoxCollider>(boxObject);
    box.SetSize(Vector3f(2, 4, 6));
    bounds = box.GetBounds();
    ExpectVectorNear(bounds.m_Center, Vector3f(3, 0, 0), 1e-4f, "box centre");
    ExpectVectorNear(bounds.m_Extent, Vector3f(1, 2, 3), 0.05f, "box extents (the kit's world bounds)");

    // Disabling removes the shape, and the bounds shrink to a point at the transform's position,
    // without the centre offset used above.
    sphere.SetEnabled(false);
    bounds = sphere.GetBounds();
    ExpectVectorNear(bounds.m_Center, Vector3f(0, 1, 0), 1e-5f, "no shape: the position");
    ExpectVectorNear(bounds.m_Extent, Vector3f(0, 0, 0), 0.0f, "no shape: zero extents");
}

// ------------------------------------------------------------ smart reset

TEST_F(PrimitiveColliderTest, NewCollidersSizeThemselvesFromTheLocalBounds)
{
    GameObject& plain = MakeObject("plain");
    BoxCollider& unsized = Add<BoxCollider>(plain);
    ExpectVectorNear(unsized.GetSize(), Vector3f(1, 1, 1), 0.0f, "no bounds: the reset size");
    CapsuleCollider& plainCapsule = Add<CapsuleCollider>(plain);
    EXPECT_FLOAT_EQ(plainCapsule.GetRadius(), 0.5f);
    EXPECT_FLOAT_EQ(plainCapsule.GetHeight(), 1.0f);

    g_LocalBounds = AABB(Vector3f(0, 0.5f, 1), Vector3f(1, 2, 3));
    // Must be installed before the colliders are added, because they size themselves while being
    // added.
    SetColliderLocalAABBFunction(FixedLocalBounds);
    GameObject& shaped = MakeObject("shaped");
    BoxCollider& box = Add<BoxCollider>(shaped);
    ExpectVectorNear(box.GetSize(), Vector3f(2, 4, 6), 0.0f, "box size = 2 x extents");
    ExpectVectorNear(box.GetCenter(), Vector3f(0, 0.5f, 1), 0.0f, "box centre");
    ExpectVectorNear(FromKit(box.GetShape()->getDimensions()), Vector3f(1, 2, 3), 1e-6f, "and its shape");

    SphereCollider& sphere = Add<SphereCollider>(shaped);
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 3.0f) << "the largest extent";
    ExpectVectorNear(sphere.GetCenter(), Vector3f(0, 0.5f, 1), 0.0f, "sphere centre");

    GameObject& other = MakeObject("other");
    CapsuleCollider& capsule = Add<CapsuleCollider>(other);
    // The extents are (1, 2, 3), so the radius is max(1, 3) = 3 and the height 2 * 2 = 4. The
    // height stays 4 although it is less than twice the radius.
    EXPECT_FLOAT_EQ(capsule.GetRadius(), 3.0f) << "the larger of the X and Z extents";
    EXPECT_FLOAT_EQ(capsule.GetHeight(), 4.0f) << "twice the Y extent";
    EXPECT_EQ(capsule.GetDirection(), 1);
}

// ------------------------------------------------------- serialized layout

TEST_F(PrimitiveColliderTest, SerializedFieldsFollowTheColliderFields)
{
    // One row per class: the type name, the version and the class's own fields in serialized
    // order. Changing a collider's layout means changing its row here.
    struct Case
    {
        int classID;
        const char* type;
        int version;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {BoxCollider::kClassID, "BoxCollider", 2, {"m_Size", "m_Center"}},
        {SphereCollider::kClassID, "SphereCollider", 2, {"m_Radius", "m_Center"}},
        {CapsuleCollider::kClassID, "CapsuleCollider", 1, {"m_Radius", "m_Height", "m_Direction", "m_Center"}},
    };
    for (const Case& c : cases)
    {
        // The object is made without a game object, as the type tree needs just the component. No
        // owner will destroy it, so the loop deletes it at the end.
        Object* object = Object::Produce(c.classID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(object, nullptr) << c.type;
        TypeTree tree;
        BuildObjectTypeTree(*object, tree);
        EXPECT_EQ(tree.m_Type, c.type);
        EXPECT_EQ(tree.m_Version, c.version) << c.type;
        std::vector<std::string> names;
        for (const TypeTree& child : tree.m_Children)
            names.push_back(child.m_Name);
        // The fields shared by these colliders come first, followed by the class's own. The
        // comparison covers order as well as names.
        std::vector<std::string> expected = {"m_GameObject", "m_Material", "m_IsTrigger", "m_Enabled"};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(names, expected) << c.type;
        DeleteObjectWithLabel(object);
    }
}

// --------------------------------------------------------------- skeletons

TEST_F(PrimitiveColliderTest, ContinuousCollisionSkeletonsAreClosedSurfaces)
{
    GameObject& go = MakeObject("shapes");
    BoxCollider& box = Add<BoxCollider>(go);
    box.SetSize(Vector3f(1, 2, 3));
    box.SetCenter(Vector3f(0, 1, 0));
    SphereCollider& sphere = Add<SphereCollider>(go);
    CapsuleCollider& capsule = Add<CapsuleCollider>(go);
    capsule.SetHeight(3.0f);
    std::vector<Vector3f> points;
    std::vector<uint32_t> triangles;

    box.BuildSkeleton(0.5f, points, triangles);
    // A box has 8 corners and 6 faces of two triangles each, which makes 12 * 3 = 36 indices.
    EXPECT_EQ(points.size(), 8u);
    EXPECT_EQ(triangles.size(), 36u);
    // The factor 0.5 shrinks the half extents (0.5, 1, 1.5) to (0.25, 0.5, 0.75) but leaves the
    // centre alone, so y is 1 + 0.5 = 1.5.
    ExpectVectorNear(points[7], Vector3f(0.25f, 1.5f, 0.75f), 1e-6f, "a corner, centre added");
    ExpectClosedOutwardSurface(points, triangles, "box");

    // The same vectors are passed again still holding the box, so the count of 6 also shows that
    // old contents are replaced, not added to.
    sphere.BuildSkeleton(0.5f, points, triangles);
    EXPECT_EQ(points.size(), 6u);
    EXPECT_EQ(triangles.size(), 24u);
    ExpectClosedOutwardSurface(points, triangles, "sphere");

    capsule.BuildSkeleton(0.5f, points, triangles);
    EXPECT_EQ(points.size(), 10u);
    EXPECT_EQ(triangles.size(), 48u);
    // With the factor 0.5, the radius 0.5 gives 0.25, and half the height of 3 gives 0.75.
    ExpectVectorNear(points[0], Vector3f(0, 0.25f + 0.75f, 0), 1e-6f, "the upper tip");
    ExpectClosedOutwardSurface(points, triangles, "capsule");
}

// ------------------------------------------------------- bodies at rest

TEST_F(PrimitiveColliderTest, BodiesFallOntoAStaticBoxAndRest)
{
    // The floor's top lies at y = 0, so each body's resting height equals its own half height: 0.5
    // for ball and crate, 1.0 for the capsule of height 2.
    GameObject& floor = MakeObject("floor", Vector3f(0, -0.5f, 0));
    Add<BoxCollider>(floor).SetSize(Vector3f(20, 1, 20));

    GameObject& ball = MakeObject("ball", Vector3f(-4, 3, 0));
    Rigidbody& ballBody = AddBody(ball);
    Add<SphereCollider>(ball);
    GameObject& crate = MakeObject("crate", Vector3f(0, 4, 0));
    AddBody(crate);
    Add<BoxCollider>(crate);
    GameObject& pill = MakeObject("pill", Vector3f(4, 5, 0));
    AddBody(pill);
    CapsuleCollider& capsule = Add<CapsuleCollider>(pill);
    capsule.SetHeight(2.0f);

    // Four seconds at 50 steps each make about 200, and 190 leaves room for rounding at the ends.
    EXPECT_GT(AdvanceTo(4.0), 190) << "fixed steps at 50 Hz";
    EXPECT_NEAR(ball.GetTransformPtr()->GetPosition().y, 0.5f, 0.03f) << "the ball rests on the floor";
    EXPECT_NEAR(ballBody.GetVelocity().y, 0.0f, 0.05f);
    EXPECT_NEAR(crate.GetTransformPtr()->GetPosition().y, 0.5f, 0.03f) << "the crate rests on the floor";
    EXPECT_NEAR(pill.GetTransformPtr()->GetPosition().y, 1.0f, 0.03f) << "the upright capsule rests";

    // Without the floor's collider the ball falls on.
    floor.QueryComponent<BoxCollider>()->SetEnabled(false);
    // A body at rest may have gone to sleep, and a sleeping body would hang in the air once its
    // support is gone.
    ballBody.GetActor()->wakeUp();
    AdvanceTo(5.0);
    EXPECT_LT(ball.GetTransformPtr()->GetPosition().y, -1.0f);
}

TEST_F(PrimitiveColliderTest, AScaledSphereRestsAtItsScaledRadius)
{
    GameObject& floor = MakeObject("floor", Vector3f(0, 0, 0));
    // The negative Y scale also flips the centre: 0.5 * -1 puts the box's middle at -0.5 and its
    // top at 0, while its height stays 1.
    floor.GetTransformPtr()->SetLocalScale(Vector3f(20, -1, 20));
    Add<BoxCollider>(floor).SetCenter(Vector3f(0, 0.5f, 0));

    GameObject& ball = MakeObject("ball", Vector3f(0, 4, 0));
    ball.GetTransformPtr()->SetLocalScale(Vector3f(1, 3, 1));
    AddBody(ball);
    Add<SphereCollider>(ball);
    AdvanceTo(4.0);
    // The Y scale of 3 is the largest component and sets the radius on all axes, so the sphere
    // stays round.
    EXPECT_NEAR(ball.GetTransformPtr()->GetPosition().y, 1.5f, 0.03f) << "radius 0.5 x 3";
}
