// Private to PhysicsKit: the Bullet-backed objects behind the interfaces of
// PhysicsKit.h.
//
// Layout of an actor in Bullet: one collision object (a btRigidBody for a
// dynamic actor, a plain static object otherwise) whose shape is a compound;
// every non-trigger shape is one child, carrying its ShapeImpl in the child's
// user pointer so that the compound child-pair hooks can filter by layer.
// A trigger shape is a ghost object of its own, posed from its actor after
// every step and whenever the actor is placed.
//
// A dynamic body's Bullet frame is its centre of mass: body transform =
// actor pose x massLocal, and a child sits at massLocal^-1 x its local pose.

#pragma once

#include "External/PhysicsKit/PhysicsKit.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace PhysicsKit
{

// Kit objects allocate through Bullet's aligned allocator, which the SDK
// routes to the caller's Allocator.
struct KitObject
{
    BT_DECLARE_ALIGNED_ALLOCATOR();
};

class SceneImpl;
class ActorImpl;
class ShapeImpl;
class JointImpl;
class MaterialImpl;
class ConvexMeshImpl;
class TriangleMeshImpl;

// Tags in btCollisionObject::m_userIndex telling what m_userObjectPointer is.
enum ObjectKind : int
{
    kObjectActor = 1,
    kObjectTrigger = 2
};

btVector3 toBt(const Vec3& v);
btQuaternion toBt(const Quat& q);
btTransform toBt(const Pose& p);
Vec3 fromBt(const btVector3& v);
Quat fromBt(const btQuaternion& q);
Pose fromBt(const btTransform& t);

bool isFinite(float f);
bool isFinite(const Vec3& v);
bool isValidPose(const Pose& p); // finite, with a quaternion of (nearly) unit length

class SdkImpl final : public Sdk, public KitObject
{
public:
    SdkImpl(Allocator* allocator, OutputStream* stream);
    ~SdkImpl();

    bool setParameter(Parameter p, float value) override;
    float getParameter(Parameter p) const override;
    Scene* createScene(const SceneDesc& desc) override;
    Scene* createInactiveScene(const SceneDesc& desc) override;
    void releaseScene(Scene& scene) override;
    int getNbScenes() const override { return m_scenes.size(); }
    TriangleMesh* createTriangleMesh(const Stream& stream) override;
    void releaseTriangleMesh(TriangleMesh& mesh) override;
    ConvexMesh* createConvexMesh(const Stream& stream) override;
    void releaseConvexMesh(ConvexMesh& mesh) override;
    CcdSkeleton* createCCDSkeleton(const SimpleTriangleMesh& mesh) override;
    void releaseCCDSkeleton(CcdSkeleton& skeleton) override;

    // A shape stopped using a mesh: frees a released mesh nobody uses.
    void meshUnused(ConvexMeshImpl* convex, TriangleMeshImpl* triangles);
    void releaseMeshes(); // after the scenes

    // Messages of the adapter itself.
    void report(ErrorCode code, const char* message, const char* file, int line) const;

    float sleepLinearVelocity() const;
    float sleepAngularVelocity() const;
    bool continuousCollision() const { return m_params[kParamContinuousCollision] != 0; }

private:
    Scene* makeScene(const SceneDesc& desc, bool inactive);

    OutputStream* m_stream;
    float m_params[kParamCount];
    bool m_known[kParamCount];
    btAlignedObjectArray<SceneImpl*> m_scenes;
    btAlignedObjectArray<ConvexMeshImpl*> m_convexMeshes;
    btAlignedObjectArray<TriangleMeshImpl*> m_triangleMeshes;
    btAlignedObjectArray<CcdSkeleton*> m_skeletons;
};

// The SDK in existence, or null.
SdkImpl* currentSdk();

#define KIT_WARN(message)                                                                                    \
    ::PhysicsKit::currentSdk()->report(::PhysicsKit::kDebugWarning, message, __FILE__, __LINE__)

// A compound that reports a point as its bounds while it has no children, so
// that a body without shapes never gives the broadphase an inverted box.
class KitCompound final : public btCompoundShape
{
public:
    KitCompound() : btCompoundShape(true, 0) {}
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    int findChild(const btCollisionShape* shape) const;
};

class SceneImpl final : public Scene, public KitObject
{
public:
    SceneImpl(SdkImpl& sdk, const SceneDesc& desc, bool inactive);
    ~SceneImpl();

    bool isInactive() const override { return m_world == nullptr; }
    void setGravity(const Vec3& g) override;
    Vec3 getGravity() const override { return m_gravity; }
    void setTiming(float maxTimestep, uint32_t maxIter, TimeStepMethod method) override;
    void getTiming(float& maxTimestep, uint32_t& maxIter, TimeStepMethod& method) const override;
    void setActorGroupPairFlags(uint16_t group1, uint16_t group2, uint32_t flags) override;
    uint32_t getActorGroupPairFlags(uint16_t group1, uint16_t group2) const override;
    void setGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable) override;
    bool getGroupCollisionFlag(uint16_t group1, uint16_t group2) const override;
    Actor* createActor(const ActorDesc& desc) override;
    void releaseActor(Actor& actor) override;
    int getNbActors() const override { return m_actors.size(); }
    int getNbStaticShapes() const override;
    int getNbDynamicShapes() const override;
    void simulate(float elapsedTime) override;
    void flushStream() override {}
    bool fetchResults(bool block) override;
    Shape* raycastClosestShape(const Ray& ray, QueryShapes shapes, RaycastHit& hit, uint32_t groups,
                               float maxDist) const override;
    bool raycastAnyShape(const Ray& ray, QueryShapes shapes, uint32_t groups, float maxDist) const override;
    bool linearCapsuleSweep(const Capsule& capsule, const Vec3& motion, QueryShapes shapes, SweepHit& hit,
                            uint32_t groups) const override;
    // The controllers' sweep: the nearest contact that an upright capsule
    // centred at from and moved by motion runs into, among the non-trigger
    // shapes of groups other than ignore's. Contacts the motion leaves or
    // slides along do not count, so a capsule resting on a surface moves
    // away from it and along it freely.
    bool sweepUprightCapsule(float radius, float height, const btVector3& from, const btVector3& motion,
                             uint32_t groups, const ActorImpl* ignore, ShapeImpl*& shape, float& t,
                             btVector3& point, btVector3& normal) const;
    void setUserTriggerReport(UserTriggerReport* report) override { m_triggerReport = report; }
    UserTriggerReport* getUserTriggerReport() const override { return m_triggerReport; }
    void setUserContactReport(UserContactReport* report) override { m_contactReport = report; }
    UserContactReport* getUserContactReport() const override { return m_contactReport; }
    void setUserNotify(UserNotify* notify) override { m_notify = notify; }
    UserNotify* getUserNotify() const override { return m_notify; }
    Material* createMaterial(const MaterialDesc& desc) override;
    void releaseMaterial(Material& material) override;
    Material* getMaterialFromIndex(uint16_t index) const override;
    uint32_t getNbMaterials() const override;
    Joint* createJoint(const JointDesc& desc) override;
    void releaseJoint(Joint& joint) override;
    int getNbJoints() const override { return m_joints.size(); }

    // The material a shape's index names, material 0 when it names none.
    const MaterialImpl& material(uint16_t index) const;
    // Forget the event state of a shape or actor about to go.
    void forgetShape(const ShapeImpl* shape);
    void forgetActor(const ActorImpl* actor);
    // The joints of an actor about to go are left broken.
    void detachJoints(const ActorImpl* actor);
    btAlignedObjectArray<ActorImpl*>& actors() { return m_actors; }
    // The world side of joints. The scene's own: Bullet's shared one would
    // keep blocks of this SDK's allocator past its release.
    btRigidBody& fixedBody();

    SdkImpl& sdk() const { return m_sdk; }
    btDiscreteDynamicsWorld* world() const { return m_world; } // null for an inactive scene
    bool groupsCollide(uint16_t a, uint16_t b) const { return (m_groupCollision[a] >> b) & 1u; }
    void setSolverIterations(uint32_t count);

private:
    static void preTick(btDynamicsWorld* world, btScalar timeStep);
    // Fills r_hit with the nearest hit of an accepted shape; any: stop at the first.
    bool raycast(const Ray& ray, QueryShapes shapes, uint32_t groups, float maxDist, bool any,
                 RaycastHit& r_hit) const;

    SdkImpl& m_sdk;
    Vec3 m_gravity;
    float m_maxTimestep = 1.0f / 60.0f;
    uint32_t m_maxIter = 8;
    TimeStepMethod m_timeStepMethod = kTimeStepFixed;
    uint32_t m_groupCollision[32]; // bit b of entry a: groups a and b collide
    uint32_t m_pairFlags[32][32] = {};
    float m_pendingStep = 0;
    bool m_stepPending = false;
    btAlignedObjectArray<ActorImpl*> m_actors;

    // Reports, written in PhysicsKitReports.cpp.
    void dispatchReports(float dt);
    void reportTriggers();
    void reportContacts(float dt);
    void reportJoints(float dt);
    void reportSleep();
    UserTriggerReport* m_triggerReport = nullptr;
    UserContactReport* m_contactReport = nullptr;
    UserNotify* m_notify = nullptr;
    struct TriggerPair
    {
        ShapeImpl* trigger;
        ShapeImpl* other;
    };
    btAlignedObjectArray<TriggerPair> m_triggerPairs; // overlapping after the last step
    struct TouchPair
    {
        ActorImpl* actors[2];
    };
    btAlignedObjectArray<TouchPair> m_touchPairs; // touching after the last step
    btAlignedObjectArray<ContactShapePair> m_streamPairs;
    btAlignedObjectArray<ContactPatch> m_streamPatches;
    btAlignedObjectArray<ContactPoint> m_streamPoints;
    btAlignedObjectArray<Actor*> m_sleepList;

    uint32_t m_nextSerial = 0;
    friend class ActorImpl;
    btAlignedObjectArray<MaterialImpl*> m_materials; // by index; null: free
    btAlignedObjectArray<JointImpl*> m_joints;
    btRigidBody* m_fixedBody = nullptr;

    btDefaultCollisionConfiguration* m_config = nullptr;
    btCollisionDispatcher* m_dispatcher = nullptr;
    btDbvtBroadphase* m_broadphase = nullptr;
    btSequentialImpulseConstraintSolver* m_solver = nullptr;
    btDiscreteDynamicsWorld* m_world = nullptr;
    btGhostPairCallback* m_ghostPairs = nullptr;
    btOverlapFilterCallback* m_filter = nullptr;
};

class ShapeImpl final : public Shape, public KitObject
{
public:
    ShapeImpl(ActorImpl& actor, const ShapeDesc& desc);
    ~ShapeImpl();

    ShapeType getType() const override { return m_type; }
    Actor& getActor() const override;
    void setLocalPose(const Pose& pose) override;
    Pose getLocalPose() const override { return fromBt(m_local); }
    void setGlobalPose(const Pose& pose) override;
    Pose getGlobalPose() const override { return fromBt(worldTransform()); }
    void setGroup(uint16_t group) override;
    uint16_t getGroup() const override { return m_group; }
    void setFlag(uint32_t flag, bool on) override;
    bool getFlag(uint32_t flag) const override { return flag != 0 && (m_flags & flag) == flag; }
    void setMaterial(uint16_t index) override { m_material = index; }
    uint16_t getMaterial() const override { return m_material; }
    void setCcdSkeleton(CcdSkeleton* skeleton) override;
    CcdSkeleton* getCcdSkeleton() const override { return m_ccdSkeleton; }
    void setDimensions(const Vec3& halfExtents) override;
    Vec3 getDimensions() const override { return m_type == kShapeBox ? m_halfExtents : Vec3{}; }
    void setRadius(float radius) override;
    float getRadius() const override { return m_type == kShapeBox ? 0.0f : m_radius; }
    void setHeight(float height) override;
    float getHeight() const override { return m_type == kShapeCapsule ? m_height : 0.0f; }
    Bounds getWorldBounds() const override;
    bool raycast(const Ray& ray, float maxDist, RaycastHit& hit) const override;
    ConvexMesh* getConvexMesh() const override;
    TriangleMesh* getTriangleMesh() const override;
    void setMeshFlags(uint32_t flags) override;
    uint32_t getMeshFlags() const override { return m_meshFlags; }

    // bodyKind: 0 static, 1 kinematic, 2 simulated (which refuses triangle meshes).
    static bool validate(const ShapeDesc& desc, int bodyKind);
    bool isTriangleMesh() const { return m_type == kShapeMesh; }

    ActorImpl& actor() const { return m_actor; }
    bool isTrigger() const { return (m_flags & kShapeTriggerMask) != 0; }
    btCollisionShape* geometry() const { return m_geometry; }
    btCollisionObject* ghost() const { return m_ghost; }
    const btTransform& local() const { return m_local; }
    btTransform worldTransform() const;
    // Volume, for sharing a body's mass; inner radius, for continuous collision.
    float volume() const;
    float innerRadius() const;

    // Puts the geometry where it belongs: a child of the actor's compound, or
    // the ghost of a trigger (in the world when the actor is). detach() undoes it.
    void attach();
    void detach();
    void placeGhost();
    // Analytic ray test in world space; distance along the unit direction.
    bool intersectRay(const btVector3& origin, const btVector3& dir, float maxDist, RaycastHit& r_hit) const;

private:
    void buildGeometry();
    void replaceGeometry();

    ActorImpl& m_actor;
    ShapeType m_type;
    btTransform m_local;
    uint32_t m_flags;
    uint16_t m_group;
    uint16_t m_material;
    CcdSkeleton* m_ccdSkeleton;
    Vec3 m_halfExtents;
    float m_radius = 0;
    float m_height = 0;
    ConvexMeshImpl* m_convex = nullptr;
    TriangleMeshImpl* m_triangles = nullptr;
    uint32_t m_meshFlags = 0;
    btCollisionShape* m_geometry = nullptr;
    btGhostObject* m_ghost = nullptr;
    bool m_attached = false;
};

class ActorImpl final : public Actor, public KitObject
{
public:
    ActorImpl(SceneImpl& scene, const ActorDesc& desc);
    ~ActorImpl();

    Scene& getScene() const override { return m_scene; }
    bool isDynamic() const override { return m_body != nullptr; }
    Shape* createShape(const ShapeDesc& desc) override;
    void releaseShape(Shape& shape) override;
    int getNbShapes() const override { return m_shapes.size(); }
    Shape* const* getShapes() const override;
    void setGlobalPose(const Pose& pose) override;
    void setGlobalPosition(const Vec3& p) override;
    void setGlobalOrientation(const Quat& q) override;
    Pose getGlobalPose() const override { return fromBt(pose()); }
    Vec3 getGlobalPosition() const override { return fromBt(pose().getOrigin()); }
    Quat getGlobalOrientation() const override { return fromBt(pose().getRotation()); }
    void setGroup(uint16_t group) override { m_group = group; }
    uint16_t getGroup() const override { return m_group; }
    bool saveBodyToDesc(BodyDesc& desc) const override;
    void moveGlobalPose(const Pose& pose) override;
    void moveGlobalPosition(const Vec3& p) override;
    void moveGlobalOrientation(const Quat& q) override;
    void setLinearVelocity(const Vec3& v) override;
    Vec3 getLinearVelocity() const override;
    void setAngularVelocity(const Vec3& w) override;
    Vec3 getAngularVelocity() const override;
    void addForce(const Vec3& force, ForceMode mode, bool wakeUp) override;
    void addLocalForce(const Vec3& force, ForceMode mode, bool wakeUp) override;
    void addTorque(const Vec3& torque, ForceMode mode, bool wakeUp) override;
    void addLocalTorque(const Vec3& torque, ForceMode mode, bool wakeUp) override;
    void setMass(float mass) override;
    float getMass() const override { return m_body ? m_mass : 0.0f; }
    void setCMassOffsetLocalPose(const Pose& pose) override;
    Pose getCMassLocalPose() const override { return fromBt(m_massLocal); }
    void setMassSpaceInertiaTensor(const Vec3& inertia) override;
    Vec3 getMassSpaceInertiaTensor() const override { return m_body ? fromBt(m_inertia) : Vec3{}; }
    bool updateMassFromShapes(float density, float totalMass) override;
    void setLinearDamping(float damping) override;
    float getLinearDamping() const override { return m_linearDrag; }
    void setAngularDamping(float damping) override;
    float getAngularDamping() const override { return m_angularDrag; }
    void raiseBodyFlag(uint32_t flag) override { applyFlags(m_flags | flag); }
    void clearBodyFlag(uint32_t flag) override;
    bool readBodyFlag(uint32_t flag) const override
    {
        return m_body && flag != 0 && (m_flags & flag) == flag;
    }
    void wakeUp(float wakeCounter) override;
    void putToSleep() override;
    bool isSleeping() const override;
    void setSolverIterationCount(uint32_t count) override;
    uint32_t getSolverIterationCount() const override { return m_solverIterations; }

    static bool validate(const ActorDesc& desc);

    // 0 static, 1 kinematic, 2 simulated.
    int bodyKind() const { return m_body == nullptr ? 0 : (isKinematic() ? 1 : 2); }
    // Counts changes of the centre of mass, which moves the Bullet frame joints use.
    uint32_t massRevision() const { return m_massRevision; }
    uint32_t serial() const { return m_serial; } // creation order in the scene
    bool wasSleeping = false;                    // at the end of the last step
    void applyAnisotropy();

    SceneImpl& scene() const { return m_scene; }
    btCollisionObject* object() const { return m_object; }
    btRigidBody* body() const { return m_body; }
    KitCompound& compound() const { return *m_compound; }
    const btTransform& massLocal() const { return m_massLocal; }
    bool isKinematic() const { return m_body && (m_flags & kBodyKinematic); }
    btAlignedObjectArray<ShapeImpl*>& shapes() { return m_shapes; }
    btTransform pose() const;

    // Called by the scene around a step.
    void beforeStep();
    void afterStep();
    void clampAngularVelocity(float sdkMax);
    // After a shape was added, removed or changed.
    void shapesChanged();

private:
    void addToWorld();
    void removeFromWorld();
    void listShapes();
    void placeBody(const btTransform& actorPose);
    void applyFlags(uint32_t flags);
    void applyMassProps();
    void updateCcd();
    btVector3 worldInertiaTimes(const btVector3& alpha) const;

    SceneImpl& m_scene;
    btRigidBody* m_body = nullptr;
    btCollisionObject* m_object = nullptr;
    KitCompound* m_compound = nullptr;
    btAlignedObjectArray<ShapeImpl*> m_shapes;
    btAlignedObjectArray<Shape*> m_shapeList; // m_shapes as the interface hands them out
    btTransform m_massLocal = btTransform::getIdentity();
    btVector3 m_inertia{1, 1, 1};
    float m_mass = 0;
    float m_linearDrag = 0;
    float m_angularDrag = 0;
    float m_maxAngularVelocity = -1;
    uint32_t m_flags = 0;
    uint32_t m_solverIterations = 4;
    uint16_t m_group = 0;
    uint32_t m_massRevision = 0;
    uint32_t m_serial = 0;
    bool m_hasTarget = false;
    btTransform m_target = btTransform::getIdentity(); // actor pose to reach at the next step
};

// ------------------------------------------------------------- materials

class MaterialImpl final : public Material, public KitObject
{
public:
    MaterialImpl(SceneImpl& scene, uint16_t index, const MaterialDesc& desc)
        : m_scene(scene), m_index(index), m_desc(desc)
    {
    }
    uint16_t getMaterialIndex() const override { return m_index; }
    Scene& getScene() const override;
    void loadFromDesc(const MaterialDesc& desc) override;
    void saveToDesc(MaterialDesc& desc) const override { desc = m_desc; }

    static bool validate(const MaterialDesc& desc);
    const MaterialDesc& desc() const { return m_desc; }

private:
    SceneImpl& m_scene;
    uint16_t m_index;
    MaterialDesc m_desc;
};

// The contact-added hook: materials and the shape of each side.
bool onContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                    const btCollisionObjectWrapper* w1, int part1, int index1);

// ------------------------------------------------------------------- joints

class JointImpl final : public RevoluteJoint, public KitObject
{
public:
    JointImpl(SceneImpl& scene, const RevoluteJointDesc& desc);
    ~JointImpl();

    JointType getType() const override { return kJointRevolute; }
    RevoluteJoint* isRevoluteJoint() override { return this; }
    Scene& getScene() const override;
    void getActors(Actor** actor0, Actor** actor1) const override;
    void setBreakable(float maxForce, float maxTorque) override;
    void getBreakable(float& maxForce, float& maxTorque) const override;
    bool isBroken() const override { return m_broken; }
    void saveToDesc(RevoluteJointDesc& desc) const override;
    bool loadFromDesc(const RevoluteJointDesc& desc) override;
    float getAngle() const override;
    float getVelocity() const override;

    static bool validate(const SceneImpl& scene, const JointDesc& desc);
    bool uses(const ActorImpl* actor) const { return m_desc.actor[0] == actor || m_desc.actor[1] == actor; }
    // Leaves the joint in the scene but holding nothing.
    void breakOff();
    // Broken, and the actor about to go is forgotten.
    void detachActor(const ActorImpl* actor);
    void beforeStep();
    // Force and torque (about the anchor) of the last step; false without a constraint.
    bool measure(float dt, float& force, float& torque) const;

private:
    void build();
    void destroyConstraint();
    void applyDrives();
    btTransform bulletFrame(int side) const;
    void rememberActors();
    void refreshFrames();

    SceneImpl& m_scene;
    RevoluteJointDesc m_desc;
    btGeneric6DofSpring2Constraint* m_constraint = nullptr;
    btJointFeedback m_feedback;
    uint32_t m_revision[2] = {0, 0};
    btTransform m_staticPose[2]; // of a static actor side, when the frames were set
    bool m_broken = false;
};

// ------------------------------------------------------------------- meshes

// Continuous collision comes from a sphere swept inside the shape; the
// skeleton only marks the shapes that want it.
class CcdSkeleton : public KitObject
{
};

class ConvexMeshImpl final : public ConvexMesh, public KitObject
{
public:
    uint32_t getNbVertices() const override { return m_points.size(); }
    const Vec3* getVertices() const override { return m_points.size() ? &m_points[0] : nullptr; }
    uint32_t getReferenceCount() const override { return m_refs; }

    btAlignedObjectArray<Vec3> m_points;
    btAlignedObjectArray<btVector4> m_planes; // outward normal and offset: n.p <= d inside
    float m_volume = 0;
    uint32_t m_refs = 0;
    bool m_released = false;
};

class TriangleMeshImpl final : public TriangleMesh, public KitObject
{
public:
    ~TriangleMeshImpl();
    uint32_t getNbVertices() const override { return m_points.size(); }
    const Vec3* getVertices() const override { return m_points.size() ? &m_points[0] : nullptr; }
    uint32_t getNbTriangles() const override { return m_indices.size() / 3; }
    const uint32_t* getTriangles() const override { return m_indices.size() ? &m_indices[0] : nullptr; }
    uint32_t getReferenceCount() const override { return m_refs; }

    void build();

    btAlignedObjectArray<Vec3> m_points;
    btAlignedObjectArray<uint32_t> m_indices;
    btTriangleIndexVertexArray* m_array = nullptr;
    btBvhTriangleMeshShape* m_bvh = nullptr;
    uint32_t m_refs = 0;
    bool m_released = false;
};

} // namespace PhysicsKit
