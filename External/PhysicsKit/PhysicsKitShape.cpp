// Shapes: Bullet geometry for boxes, spheres and capsules, trigger ghosts and
// the analytic ray tests the queries use.

#include "External/PhysicsKit/PhysicsKitInternal.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>

namespace PhysicsKit
{

namespace
{

// Upper limit for a box's margin; buildGeometry lowers it for boxes thinner than this.
constexpr float kBoxMargin = 0.04f;
// Bullet grows a hull by its margin; a small one keeps it close to its points.
constexpr float kHullMargin = 0.01f;
constexpr double kPi = 3.14159265358979323846;

// Checks the sizes for the type named in desc.type, which must match the real class of desc
// because of the casts. Flat boxes and capsules of zero height are accepted, but a radius must be
// above zero. Meshes must be present and not yet released, and an unlisted type fails.
bool validSizes(const ShapeDesc& desc)
{
    switch (desc.type)
    {
    case kShapeBox:
    {
        const Vec3& d = static_cast<const BoxShapeDesc&>(desc).dimensions;
        return isFinite(d) && d.x >= 0 && d.y >= 0 && d.z >= 0;
    }
    case kShapeSphere:
    {
        float r = static_cast<const SphereShapeDesc&>(desc).radius;
        return isFinite(r) && r > 0;
    }
    case kShapeCapsule:
    {
        const auto& c = static_cast<const CapsuleShapeDesc&>(desc);
        return isFinite(c.radius) && c.radius > 0 && isFinite(c.height) && c.height >= 0;
    }
    case kShapeConvex:
    {
        auto* mesh = static_cast<ConvexMeshImpl*>(static_cast<const ConvexShapeDesc&>(desc).meshData);
        return mesh != nullptr && !mesh->m_released;
    }
    case kShapeMesh:
    {
        auto* mesh = static_cast<TriangleMeshImpl*>(static_cast<const TriangleMeshShapeDesc&>(desc).meshData);
        return mesh != nullptr && !mesh->m_released;
    }
    }
    return false;
}

// Ray against a convex polyhedron given by its outward planes (n.p <= d inside).
bool rayPlanes(const btAlignedObjectArray<btVector4>& planes, const btVector3& o, const btVector3& d,
               double& t, btVector3& n)
{
    // The ray is inside the solid between the last plane it enters and the first it leaves. For a
    // cube of half size 1, origin (-5, 0, 0) and direction (1, 0, 0), the plane facing -x gives
    // enter = -4 / -1 = 4 and the one facing +x gives leave = 6 / 1 = 6, so the hit is at 4.
    double enter = 0, leave = 1e300;
    int entering = -1;
    bool inside = true;
    for (int i = 0; i < planes.size(); ++i)
    {
        btVector3 pn(planes[i].x(), planes[i].y(), planes[i].z());
        double dist = double(planes[i].w()) - double(pn.dot(o)); // positive: origin inside this plane
        double denom = double(pn.dot(d));
        if (dist < 0)
            inside = false;
        // A ray parallel to a plane stays on one side of it: outside means a miss, inside means
        // the plane sets no limit.
        if (std::fabs(denom) < 1e-12)
        {
            if (dist < 0)
                return false;
            continue;
        }
        double at = dist / denom;
        if (denom < 0)
        {
            // The first entering plane is taken whatever its sign, so a negative distance is
            // recorded too and can be rejected below.
            if (entering < 0 || at > enter)
            {
                enter = at;
                entering = i;
            }
        }
        else if (at < leave)
        {
            leave = at;
        }
    }
    // An origin inside or on the surface gives no hit. A negative enter means the solid is behind,
    // and enter beyond leave means the ray passes beside it.
    if (inside || entering < 0 || enter < 0 || enter > leave)
        return false;
    t = enter;
    n = btVector3(planes[entering].x(), planes[entering].y(), planes[entering].z());
    return true;
}

// Nearest triangle hit of a ray in the mesh's frame; the normal follows the
// winding (a ray may hit either side).
struct MeshRay final : btTriangleRaycastCallback
{
    // Without this flag Bullet turns the normal to face the ray's start, and the winding would be
    // lost.
    MeshRay(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_KeepUnflippedNormal)
    {
    }
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangleIndex) override
    {
        if (fraction < best)
        {
            best = fraction;
            hitNormal = normal;
            triangle = triangleIndex;
        }
        // Bullet takes the returned value as its new limit, so triangles farther along the ray are
        // skipped from then on.
        return fraction;
    }
    // Hit fractions run from 0 to 1, so 2 lets the first hit through; triangle stays -1 when
    // nothing was hit.
    btScalar best = 2;
    btVector3 hitNormal{0, 0, 0};
    int triangle = -1;
};

// Ray against a sphere at the local origin; the origin must be outside.
bool raySphere(const btVector3& o, const btVector3& d, double r, double& t, btVector3& n)
{
    // Solves t*t + 2bt + c = 0, which holds only for a unit direction. Origin (0, 0, -5),
    // direction (0, 0, 1) and r = 1 give b = -5, c = 24, disc = 1 and t = 5 - 1 = 4, with normal
    // (0, 0, -1).
    double b = double(o.dot(d));
    double c = double(o.length2()) - r * r;
    if (c < 0)
        return false;
    double disc = b * b - c;
    if (disc < 0)
        return false;
    // The smaller root is the near side. It is written to t even when the test below then fails,
    // so callers must not use t after a false result.
    t = -b - std::sqrt(disc);
    if (t < 0)
        return false;
    n = (o + d * btScalar(t)) / btScalar(r);
    return true;
}

// Treats the box as three slabs of half width h and intersects the ray's intervals through them.
// Origin (-5, 0, 0), direction (1, 0, 0) and h = 1 give 4 to 6 on x, while y and z are parallel
// and contain the origin, so the hit is at 4 with normal (-1, 0, 0).
bool rayBox(const btVector3& o, const btVector3& d, const Vec3& h, double& t, btVector3& n)
{
    const double half[3] = {h.x, h.y, h.z};
    double enter = -1e300, leave = 1e300;
    int axis = -1;
    double sign = 0;
    for (int i = 0; i < 3; ++i)
    {
        double oi = o[i], di = d[i];
        // Avoids dividing by almost zero. A parallel ray misses if it runs outside this slab;
        // otherwise the slab does not limit it.
        if (std::fabs(di) < 1e-12)
        {
            if (oi < -half[i] || oi > half[i])
                return false;
            continue;
        }
        double t1 = (-half[i] - oi) / di, t2 = (half[i] - oi) / di;
        double near = t1 < t2 ? t1 : t2, far = t1 < t2 ? t2 : t1;
        if (near > enter)
        {
            enter = near;
            axis = i;
            // The face entered looks against the ray, so the normal's sign is opposite to the
            // direction on that axis.
            sign = di > 0 ? -1 : 1;
        }
        if (far < leave)
            leave = far;
        if (enter > leave)
            return false;
    }
    if (axis < 0 || enter < 0)
        return false; // starts inside, or the box is behind
    t = enter;
    n = btVector3(0, 0, 0);
    n[axis] = btScalar(sign);
    return true;
}

// Capsule along local Y: the cylinder between the cap centres and the two caps.
bool rayCapsule(const btVector3& o, const btVector3& d, double r, double halfHeight, double& t, btVector3& n)
{
    // The segment's closest point to the origin decides "inside".
    double cy = std::fmax(-halfHeight, std::fmin(halfHeight, double(o.y())));
    // Offset from the nearest point of the capsule's axis; closer than r means inside. With that
    // excluded, the origin is in neither cap sphere, which raySphere needs.
    double ox = o.x(), oz = o.z(), oyc = o.y() - cy;
    if (ox * ox + oyc * oyc + oz * oz < r * r)
        return false;
    bool found = false;
    // The side is a circle test in x and z. The direction's part in that plane is usually shorter
    // than 1, so the quadratic keeps its leading factor a. A ray along Y has a near zero and can
    // only meet the caps.
    double a = double(d.x()) * d.x() + double(d.z()) * d.z();
    if (a > 1e-12)
    {
        double b = ox * d.x() + oz * d.z();
        double c = ox * ox + oz * oz - r * r;
        double disc = b * b - a * c;
        if (disc >= 0)
        {
            double tc = (-b - std::sqrt(disc)) / a;
            double y = o.y() + d.y() * tc;
            // The quadratic describes an endless cylinder, so a hit beyond the cap centres is
            // dropped and left to the spheres.
            if (tc >= 0 && std::fabs(y) <= halfHeight)
            {
                t = tc;
                btVector3 p = o + d * btScalar(tc);
                n = btVector3(p.x(), 0, p.z()) / btScalar(r);
                found = true;
            }
        }
    }
    // Whole spheres stand in for the caps. Their inner halves lie within the capsule, so they
    // cannot give a nearer hit than the real surface, and the smallest distance is the right one.
    for (double end : {-halfHeight, halfHeight})
    {
        btVector3 centre(0, btScalar(end), 0);
        // Kept apart from t, because raySphere may write its output and still return false, which
        // would spoil a hit already found.
        double ts;
        btVector3 ns;
        if (raySphere(o - centre, d, r, ts, ns) && (!found || ts < t))
        {
            t = ts;
            n = ns;
            found = true;
        }
    }
    return found;
}

} // namespace

// The constructor repeats none of these checks and uses the mesh pointers directly, so a
// description must pass here first. The first failed check gives the warning.
bool ShapeImpl::validate(const ShapeDesc& desc, int bodyKind)
{
    if (desc.type == kShapeMesh && bodyKind == 2)
    {
        KIT_WARN("Triangle-mesh shapes go only on static actors and kinematic bodies");
        return false;
    }
    if (!isValidPose(desc.localPose))
    {
        KIT_WARN("Shape description has a non-finite or non-unit local pose");
        return false;
    }
    // setGroup keeps the same limit, so a group stays within 0 to 31.
    if (desc.group >= 32)
    {
        KIT_WARN("Shape group must be below 32");
        return false;
    }
    if (!validSizes(desc))
    {
        KIT_WARN("Shape description has a bad size");
        return false;
    }
    return true;
}

// Copies the sizes out of the description and takes a reference on its mesh, if it has one. The
// geometry must be built before attach, which hands it to the compound or the ghost.
ShapeImpl::ShapeImpl(ActorImpl& actor, const ShapeDesc& desc)
    : m_actor(actor), m_type(desc.type), m_local(toBt(desc.localPose)), m_flags(desc.flags),
      m_group(desc.group), m_material(desc.materialIndex), m_ccdSkeleton(desc.ccdSkeleton)
{
    userData = desc.userData;
    switch (m_type)
    {
    case kShapeBox:
        m_halfExtents = static_cast<const BoxShapeDesc&>(desc).dimensions;
        break;
    case kShapeSphere:
        m_radius = static_cast<const SphereShapeDesc&>(desc).radius;
        break;
    case kShapeCapsule:
        m_radius = static_cast<const CapsuleShapeDesc&>(desc).radius;
        m_height = static_cast<const CapsuleShapeDesc&>(desc).height;
        break;
    case kShapeConvex:
        m_convex = static_cast<ConvexMeshImpl*>(static_cast<const ConvexShapeDesc&>(desc).meshData);
        m_meshFlags = static_cast<const ConvexShapeDesc&>(desc).meshFlags;
        ++m_convex->m_refs;
        break;
    case kShapeMesh:
        m_triangles =
            static_cast<TriangleMeshImpl*>(static_cast<const TriangleMeshShapeDesc&>(desc).meshData);
        m_meshFlags = static_cast<const TriangleMeshShapeDesc&>(desc).meshFlags;
        ++m_triangles->m_refs;
        break;
    }
    buildGeometry();
    attach();
}

ShapeImpl::~ShapeImpl()
{
    // Runs first, while the shape is still complete. After it, detach has to come before the
    // delete, because the compound or ghost points at the geometry.
    m_actor.scene().forgetShape(this);
    detach();
    delete m_geometry;
    if (m_convex != nullptr)
        --m_convex->m_refs;
    if (m_triangles != nullptr)
        --m_triangles->m_refs;
    // Called after the count has dropped, so the SDK sees the new number of users. At least one of
    // the two pointers is null, as a shape holds one mesh at most.
    m_actor.scene().sdk().meshUnused(m_convex, m_triangles);
}

ConvexMesh* ShapeImpl::getConvexMesh() const
{
    return m_convex;
}

TriangleMesh* ShapeImpl::getTriangleMesh() const
{
    return m_triangles;
}

void ShapeImpl::setMeshFlags(uint32_t flags)
{
    // Shapes without a mesh ignore the call.
    if (m_convex != nullptr || m_triangles != nullptr)
        m_meshFlags = flags;
}

Actor& ShapeImpl::getActor() const
{
    return m_actor;
}

void ShapeImpl::buildGeometry()
{
    switch (m_type)
    {
    case kShapeBox:
    {
        auto* box = new btBoxShape(toBt(m_halfExtents));
        // Bullet rounds a box's corners by its margin; keep it within thin boxes.
        float smallest = std::fmin(m_halfExtents.x, std::fmin(m_halfExtents.y, m_halfExtents.z));
        // A box with half extents 0.02, 1 and 1 gets a margin of 0.02, a thicker one 0.04, and a
        // flat one 0. Bullet takes the margin out of the inner box, so the outer size stays the
        // same.
        box->setMargin(std::fmin(kBoxMargin, smallest));
        m_geometry = box;
        break;
    }
    case kShapeSphere:
        m_geometry = new btSphereShape(m_radius);
        break;
    case kShapeCapsule:
        // Bullet's height is the distance between the cap centres, so the full length is the
        // height plus two radii. The ray test and the volume use the same meaning.
        m_geometry = new btCapsuleShape(m_radius, m_height);
        break;
    case kShapeConvex:
    {
        // Bullet copies the points, reading three floats at each step of sizeof(Vec3). Taking the
        // address of the first one requires a hull with at least one point.
        auto* hull = new btConvexHullShape(&m_convex->m_points[0].x, m_convex->m_points.size(), sizeof(Vec3));
        hull->setMargin(kHullMargin);
        m_geometry = hull;
        break;
    }
    case kShapeMesh:
        // Shapes share the mesh's tree; the wrapper carries this shape.
        m_geometry = new btScaledBvhTriangleMeshShape(m_triangles->m_bvh, btVector3(1, 1, 1));
        break;
    }
    // childPairCollides finds the shape's group through this pointer, so each rebuilt geometry
    // needs it again; without it, the pair would collide whatever the groups.
    m_geometry->setUserPointer(this);
}

// m_local is relative to the actor's pose, not to the mass frame the compound uses.
btTransform ShapeImpl::worldTransform() const
{
    return m_actor.pose() * m_local;
}

// Puts the geometry where the flags say: a solid shape becomes a child of the actor's compound, a
// trigger gets its own ghost object. m_attached makes a second call do nothing.
void ShapeImpl::attach()
{
    if (m_attached)
        return;
    m_attached = true;
    if (!isTrigger())
    {
        // Compound children are placed relative to the mass frame. With no rotation, a mass frame
        // at (0, 1, 0) and a shape at (0, 3, 0) give a child at (0, 2, 0).
        m_actor.compound().addChildShape(m_actor.massLocal().inverse() * m_local, m_geometry);
        return;
    }
    m_ghost = new btGhostObject();
    m_ghost->setCollisionShape(m_geometry);
    // The ghost reports overlaps without pushing anything, and the activation state below keeps it
    // from falling asleep.
    m_ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                               btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    m_ghost->forceActivationState(DISABLE_DEACTIVATION);
    m_ghost->setUserPointer(this);
    m_ghost->setUserIndex(kObjectTrigger);
    placeGhost();
    btDiscreteDynamicsWorld* world = m_actor.scene().world();
    // A broadphase handle shows that the actor's object is in the world. The ghost joins only
    // then, so it does not appear ahead of its actor.
    if (world != nullptr && m_actor.object()->getBroadphaseHandle() != nullptr)
        world->addCollisionObject(m_ghost, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
}

void ShapeImpl::detach()
{
    if (!m_attached)
        return;
    m_attached = false;
    // The ghost pointer, not the flags, tells how the shape was attached, so this undoes what
    // attach really did.
    if (m_ghost == nullptr)
    {
        m_actor.compound().removeChildShape(m_geometry);
        return;
    }
    btDiscreteDynamicsWorld* world = m_actor.scene().world();
    // The world must let go of the ghost before the delete, or it would keep a dangling pointer.
    if (world != nullptr && m_ghost->getBroadphaseHandle() != nullptr)
        world->removeCollisionObject(m_ghost);
    delete m_ghost;
    m_ghost = nullptr;
}

// A ghost is not part of the compound and does not move with it, so it has to be placed again from
// the actor's pose.
void ShapeImpl::placeGhost()
{
    if (m_ghost == nullptr)
        return;
    btTransform t = worldTransform();
    m_ghost->setWorldTransform(t);
    // Kept equal to the world transform so that no older pose stays behind in the ghost.
    m_ghost->setInterpolationWorldTransform(t);
}

void ShapeImpl::setLocalPose(const Pose& pose)
{
    if (!isValidPose(pose))
    {
        KIT_WARN("Shape pose must be finite with a unit quaternion");
        return;
    }
    // Must be stored before placeGhost, which reads it through worldTransform.
    m_local = toBt(pose);
    if (m_ghost != nullptr)
    {
        placeGhost();
    }
    else
    {
        int child = m_actor.compound().findChild(m_geometry);
        // A negative index means the geometry is not in the compound; the new pose is then kept in
        // m_local for the next attach. The last argument makes Bullet recompute the compound's
        // bounds.
        if (child >= 0)
            m_actor.compound().updateChildTransform(child, m_actor.massLocal().inverse() * m_local, true);
    }
    m_actor.shapesChanged();
}

void ShapeImpl::setGlobalPose(const Pose& pose)
{
    if (!isValidPose(pose))
    {
        KIT_WARN("Shape pose must be finite with a unit quaternion");
        return;
    }
    // Expresses the wanted world pose in the actor's frame. With no rotation, an actor at (10, 0,
    // 0) and a target of (12, 0, 0) give the local position (2, 0, 0).
    setLocalPose(fromBt(m_actor.pose().inverse() * toBt(pose)));
}

void ShapeImpl::setGroup(uint16_t group)
{
    // A group of 32 or more is ignored and the old one stays. Nothing needs attaching again,
    // because childPairCollides reads the group for each pair.
    if (group < 32)
        m_group = group;
}

void ShapeImpl::setFlag(uint32_t flag, bool on)
{
    uint32_t flags = on ? (m_flags | flag) : (m_flags & ~flag);
    bool wasTrigger = isTrigger();
    // Any one bit of the mask makes a trigger, so clearing one while another stays set leaves the
    // shape a trigger and changes just the flags.
    bool nowTrigger = (flags & kShapeTriggerMask) != 0;
    if (wasTrigger == nowTrigger)
    {
        m_flags = flags;
        return;
    }
    // Triggers live as ghosts outside the actor's compound.
    m_actor.scene().forgetShape(this);
    detach();
    // Has to sit between the two calls, because attach chooses between compound and ghost by the
    // new flags.
    m_flags = flags;
    attach();
    m_actor.shapesChanged();
}

void ShapeImpl::setCcdSkeleton(CcdSkeleton* skeleton)
{
    m_ccdSkeleton = skeleton;
    m_actor.shapesChanged();
}

// Bullet geometry is rebuilt instead of resized, so the size fields must be set before this call.
// Detaching first keeps the compound or ghost from pointing at deleted geometry; a trigger also
// gets a new ghost. Mesh reference counts do not change.
void ShapeImpl::replaceGeometry()
{
    detach();
    delete m_geometry;
    buildGeometry();
    attach();
    m_actor.shapesChanged();
}

void ShapeImpl::setDimensions(const Vec3& halfExtents)
{
    // Bad sizes and other shape types are ignored without a warning, and zero is allowed, as in
    // validSizes.
    if (m_type != kShapeBox || !isFinite(halfExtents) || halfExtents.x < 0 || halfExtents.y < 0 ||
        halfExtents.z < 0)
        return;
    m_halfExtents = halfExtents;
    replaceGeometry();
}

void ShapeImpl::setRadius(float radius)
{
    if (m_type == kShapeBox || !isFinite(radius) || radius <= 0)
        return;
    m_radius = radius;
    replaceGeometry();
}

void ShapeImpl::setHeight(float height)
{
    // Zero is accepted and leaves a capsule that is just a sphere.
    if (m_type != kShapeCapsule || !isFinite(height) || height < 0)
        return;
    m_height = height;
    replaceGeometry();
}

Bounds ShapeImpl::getWorldBounds() const
{
    btVector3 lo, hi;
    // The box is aligned to the world axes and encloses the rotated geometry with its margin, so
    // it can be larger than the shape itself.
    m_geometry->getAabb(worldTransform(), lo, hi);
    return {fromBt(lo), fromBt(hi)};
}

float ShapeImpl::volume() const
{
    switch (m_type)
    {
    case kShapeBox:
        // The fields are half extents, hence the factor 8: three halves of 0.5 give a volume of 1.
        return 8 * m_halfExtents.x * m_halfExtents.y * m_halfExtents.z;
    case kShapeSphere:
        return float(4.0 / 3.0 * kPi * m_radius * m_radius * m_radius);
    case kShapeCapsule:
        // A cylinder plus one full sphere for the two caps: radius 1 and height 2 give 6.28 + 4.19
        // = 10.47.
        return float(kPi * m_radius * m_radius * m_height + 4.0 / 3.0 * kPi * m_radius * m_radius * m_radius);
    case kShapeConvex:
        return m_convex->m_volume;
    case kShapeMesh:
        // A triangle mesh is treated as a surface, so it adds no volume.
        return 0;
    }
    return 0;
}

float ShapeImpl::innerRadius() const
{
    if (m_type == kShapeBox)
        return std::fmin(m_halfExtents.x, std::fmin(m_halfExtents.y, m_halfExtents.z));
    if (m_type == kShapeConvex)
    {
        // Half the shortest side of the hull's local bounding box, margin included. This is an
        // estimate: for a pointed hull such as a tetrahedron it is larger than the sphere that
        // fits inside.
        btVector3 lo, hi;
        m_geometry->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        return half[half.minAxis()];
    }
    return m_radius;
}

// Moves the ray into the shape's frame, runs the test for its type and turns the result back. dir
// must have unit length, as the sphere and capsule tests and the distances rely on it. r_hit is
// written only on a hit.
bool ShapeImpl::intersectRay(const btVector3& origin, const btVector3& dir, float maxDist,
                             RaycastHit& r_hit) const
{
    btTransform t = worldTransform();
    btVector3 o = t.invXform(origin);
    // The transpose of a rotation is its inverse. Nothing is scaled, so a distance found in the
    // local frame is also the world distance.
    btVector3 d = t.getBasis().transpose() * dir;
    double at = 0;
    btVector3 n;
    bool hit = false;
    switch (m_type)
    {
    case kShapeBox:
        hit = rayBox(o, d, m_halfExtents, at, n);
        break;
    case kShapeSphere:
        hit = raySphere(o, d, m_radius, at, n);
        break;
    case kShapeCapsule:
        hit = rayCapsule(o, d, m_radius, 0.5 * m_height, at, n);
        break;
    case kShapeConvex:
        hit = rayPlanes(m_convex->m_planes, o, d, at, n);
        break;
    case kShapeMesh:
    {
        btVector3 to = o + d * btScalar(maxDist);
        MeshRay ray(o, to);
        m_triangles->m_bvh->performRaycast(&ray, o, to);
        if (ray.triangle < 0)
            return false;
        // Bullet gives a fraction of the segment, so 0.25 of a 40 unit ray is a distance of 10.
        at = double(ray.best) * maxDist;
        n = ray.hitNormal.normalized();
        // Barycentric (u, v): the hit is (1 - u - v) p0 + u p1 + v p2.
        const uint32_t* tri = &m_triangles->m_indices[ray.triangle * 3];
        btVector3 p0 = toBt(m_triangles->m_points[int(tri[0])]),
                  p1 = toBt(m_triangles->m_points[int(tri[1])]),
                  p2 = toBt(m_triangles->m_points[int(tri[2])]);
        btVector3 e1 = p1 - p0, e2 = p2 - p0, q = o + d * btScalar(at) - p0;
        double d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2), q1 = q.dot(e1), q2 = q.dot(e2);
        double det = d11 * d22 - d12 * d12;
        float u = 0, v = 0;
        // det is the squared length of the edges' cross product, near zero for a triangle without
        // area; u and v then stay 0. With edges (2, 0, 0) and (0, 2, 0) and q = (1, 0.5, 0), det
        // is 16, u = 8 / 16 = 0.5 and v = 4 / 16 = 0.25.
        if (std::fabs(det) > 1e-30)
        {
            u = float((d22 * q1 - d12 * q2) / det);
            v = float((d11 * q2 - d12 * q1) / det);
        }
        if (at > maxDist)
            return false;
        r_hit.shape = const_cast<ShapeImpl*>(this);
        r_hit.distance = float(at);
        r_hit.worldImpact = fromBt(origin + dir * btScalar(at));
        // A normal is a direction, so it is rotated but not moved.
        r_hit.worldNormal = fromBt(t.getBasis() * n);
        r_hit.faceID = uint32_t(ray.triangle);
        r_hit.u = u;
        r_hit.v = v;
        return true;
    }
    }
    // The analytic tests treat the ray as endless, so the length limit is applied here.
    if (!hit || at > maxDist)
        return false;
    r_hit.shape = const_cast<ShapeImpl*>(this);
    r_hit.distance = float(at);
    r_hit.worldImpact = fromBt(origin + dir * btScalar(at));
    r_hit.worldNormal = fromBt(t.getBasis() * n);
    r_hit.faceID = 0;
    r_hit.u = r_hit.v = 0;
    return true;
}

bool ShapeImpl::raycast(const Ray& ray, float maxDist, RaycastHit& hit) const
{
    if (!isFinite(ray.orig) || !isFinite(ray.dir))
        return false;
    btVector3 dir = toBt(ray.dir);
    // Refuses directions shorter than about 1e-6, which cannot be normalised reliably.
    if (dir.length2() < 1e-12f)
        return false;
    // Distances are therefore in world units, whatever the length of the caller's direction.
    dir.normalize();
    // The negated test also catches NaN, which becomes 0 like a negative length, while infinity is
    // cut to kMaxRayLength.
    float length = !(maxDist >= 0) ? 0.0f : (maxDist > kMaxRayLength ? kMaxRayLength : maxDist);
    // A local result leaves the caller's hit unchanged when the ray misses.
    RaycastHit found;
    if (!intersectRay(toBt(ray.orig), dir, length, found))
        return false;
    hit = found;
    return true;
}

} // namespace PhysicsKit
