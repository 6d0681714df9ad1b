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

#include "PhysicsKit.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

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

    static bool validate(const ShapeDesc& desc);

    ActorImpl& actor() const { return m_actor; }
    bool isTrigger() const { return (m_flags & kShapeTriggerMask) != 0; }
    btConvexShape* geometry() const { return m_geometry; }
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
    btConvexShape* m_geometry = nullptr;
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
    void clearBodyFlag(uint32_t flag) override { applyFlags(m_flags & ~flag); }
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
    bool m_hasTarget = false;
    btTransform m_target = btTransform::getIdentity(); // actor pose to reach at the next step
};

} // namespace PhysicsKit
