// PhysicsKit: the rigid-body simulation the physics components stand on.
//
// This is the only code of the program that includes Bullet; everything here
// is an interface, so callers never see a Bullet type. The objects and their
// roles:
//
//   Sdk        one per process: parameters, scenes. createSdk() installs the
//              caller's Allocator for every allocation the kit and Bullet make
//              and the caller's OutputStream for the kit's own messages.
//   Scene      a world of actors. Simulated on the calling thread: simulate(dt)
//              then fetchResults() advances by exactly dt in one step; poses are
//              final when fetchResults() returns. An inactive scene (made with
//              createInactiveScene) is never stepped and keeps its actors out of
//              the dynamics world; actors are moved between scenes by saving
//              their body into a BodyDesc and creating them again.
//   Actor      static (no body: fixed shapes) or dynamic (a body with any
//              number of shapes, possibly none yet). The actor frame is what
//              callers see; the centre of mass is an offset inside it.
//   Shape      a box, sphere or capsule (along its local Y axis) on an actor,
//              with a local pose, a group (the layer, 0..31) and flags. Trigger
//              shapes take no part in contacts.
//
// Descriptions are validated: a non-finite pose or size, a negative box
// extent, a radius that is not positive, a negative height or a group of 32 or
// more makes the create call return null, with a debug-warning message on the
// output stream. Ray lengths are capped at kMaxRayLength so that no infinity
// reaches the simulation.
//
// Not thread safe: one thread drives the SDK and everything made from it.

#pragma once

#include <cstddef>
#include <cstdint>

namespace PhysicsKit
{

constexpr uint32_t kSdkVersion = 0x02080300;

// Rays and sweeps longer than this are cut to it; within it "infinite" rays hit.
constexpr float kMaxRayLength = 1e7f;

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

// Unit quaternion (x, y, z, w).
struct Quat
{
    float x = 0, y = 0, z = 0, w = 1;
};

struct Pose
{
    Quat q;
    Vec3 p;
};

struct Bounds
{
    Vec3 min, max;
};

// ---------------------------------------------------------------- callbacks

// Every allocation of the kit and of Bullet goes through this. allocate() must
// return 16-byte aligned memory (or null); the kit asks for larger alignments
// itself on top of it.
class Allocator
{
public:
    virtual ~Allocator() = default;
    virtual void* allocate(size_t size) = 0;
    virtual void deallocate(void* memory) = 0;
};

enum ErrorCode : int
{
    kErrorInvalidParameter = 1,
    kErrorInvalidOperation = 2,
    kErrorOutOfMemory = 3,
    kErrorInternal = 4,
    kDebugInfo = 205,
    kDebugWarning = 206, // rejected descriptions; the caller reports its own error
    kDebugPrint = 208,
};

enum class AssertResponse
{
    kContinue,
    kIgnore,
    kBreakpoint
};

class OutputStream
{
public:
    virtual ~OutputStream() = default;
    virtual void reportError(ErrorCode code, const char* message, const char* file, int line) = 0;
    virtual AssertResponse reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
};

// --------------------------------------------------------------- parameters

enum Parameter : int
{
    kParamSkinWidth = 1,
    kParamDefaultSleepLinearVelocitySquared = 2,
    kParamDefaultSleepAngularVelocitySquared = 3,
    kParamBounceThreshold = 4, // negative: the approach speed below which contacts do not bounce
    kParamMaxAngularVelocity = 7,
    kParamContinuousCollision = 8, // non-zero: bodies with a CCD skeleton use continuous collision
    kParamCcdEpsilon = 73,
    kParamReserved98 = 98, // accepted and kept; it changes nothing here
    kParamCount = 128,
};

// Kit defaults, before any setParameter.
constexpr float kDefaultSkinWidth = 0.025f;
constexpr float kDefaultSleepLinearVelocity = 0.15f;
constexpr float kDefaultSleepAngularVelocity = 0.14f;
constexpr float kDefaultBounceThreshold = -2.0f;
constexpr float kDefaultMaxAngularVelocity = 7.0f;
constexpr float kDefaultCcdEpsilon = 0.01f;
// Seconds a body must stay below its sleep velocities before it sleeps.
constexpr float kDefaultWakeUpCounter = 0.4f;

// ----------------------------------------------------------- descriptions

enum ShapeType : int
{
    kShapeSphere = 1,
    kShapeBox = 2,
    kShapeCapsule = 3
};

enum ShapeFlag : uint32_t
{
    kShapeTriggerOnEnter = 1,
    kShapeTriggerOnLeave = 2,
    kShapeTriggerOnStay = 4,
    kShapeTriggerMask = 7,
    kShapeDisableRaycasting = 64,
    kShapeDynamicDynamicCcd = 0x2000,
};

// Opaque handle a shape may carry to ask for continuous collision.
class CcdSkeleton;

struct ShapeDesc
{
    explicit ShapeDesc(ShapeType t) : type(t) {}
    ShapeType type;
    Pose localPose;
    uint32_t flags = 0;
    uint16_t group = 0; // the layer, 0..31
    uint16_t materialIndex = 0;
    CcdSkeleton* ccdSkeleton = nullptr;
    void* userData = nullptr;
};

struct BoxShapeDesc : ShapeDesc
{
    BoxShapeDesc() : ShapeDesc(kShapeBox) {}
    Vec3 dimensions; // half extents
};

struct SphereShapeDesc : ShapeDesc
{
    SphereShapeDesc() : ShapeDesc(kShapeSphere) {}
    float radius = 1;
};

// Along the local Y axis; height is the distance between the cap centres.
struct CapsuleShapeDesc : ShapeDesc
{
    CapsuleShapeDesc() : ShapeDesc(kShapeCapsule) {}
    float radius = 1;
    float height = 1;
};

enum BodyFlag : uint32_t
{
    kBodyDisableGravity = 1,
    kBodyFrozenPosX = 2,
    kBodyFrozenPosY = 4,
    kBodyFrozenPosZ = 8,
    kBodyFrozenRotX = 16,
    kBodyFrozenRotY = 32,
    kBodyFrozenRotZ = 64,
    kBodyFrozenMask = 126,
    kBodyKinematic = 128,
};

struct BodyDesc
{
    Pose massLocalPose; // centre of mass and principal axes in the actor frame
    Vec3 massSpaceInertia{1, 1, 1};
    float mass = 1;
    Vec3 linearVelocity;
    Vec3 angularVelocity;
    float linearDamping = 0; // velocity decays as exp(-damping * t)
    float angularDamping = 0.05f;
    float wakeUpCounter = kDefaultWakeUpCounter; // 0: the body starts asleep
    float sleepLinearVelocity = -1;              // negative: the SDK default
    float sleepAngularVelocity = -1;             // negative: the SDK default
    float maxAngularVelocity = -1;               // negative: the SDK default
    uint32_t flags = 0;
    uint32_t solverIterationCount = 4;
};

struct ActorDesc
{
    static constexpr int kMaxShapes = 8;
    const ShapeDesc* shapes[kMaxShapes] = {};
    int shapeCount = 0;
    const BodyDesc* body = nullptr; // null: a static actor
    Pose globalPose;
    uint16_t group = 0; // actor group for the scene's pair flags
    void* userData = nullptr;
};

struct SceneDesc
{
    Vec3 gravity;
};

enum TimeStepMethod : int
{
    kTimeStepFixed = 0,
    kTimeStepVariable = 1
};

enum ForceMode : int
{
    kForce = 0,
    kImpulse = 1,
    kVelocityChange = 2,
    kAcceleration = 5,
};

// Which actors a query looks at.
enum QueryShapes : uint32_t
{
    kStaticShapes = 1,
    kDynamicShapes = 2,
    kAllShapes = 3
};

struct Ray
{
    Vec3 orig;
    Vec3 dir; // unit length
};

struct RaycastHit
{
    class Shape* shape = nullptr;
    Vec3 worldImpact;
    Vec3 worldNormal;
    uint32_t faceID = 0;
    float distance = 0;
    float u = 0, v = 0; // barycentric coordinates on a triangle; 0 on primitives
};

// A capsule in world space: the segment between the cap centres and a radius.
struct Capsule
{
    Vec3 p0, p1;
    float radius = 0;
};

struct SweepHit
{
    class Shape* shape = nullptr;
    float t = 0; // fraction of the motion at the first contact
    Vec3 point;
    Vec3 normal;
    uint32_t faceID = 0;
};

// ----------------------------------------------------------------- objects

class Actor;
class Scene;

class Shape
{
public:
    virtual ShapeType getType() const = 0;
    virtual Actor& getActor() const = 0;

    virtual void setLocalPose(const Pose& pose) = 0;
    virtual Pose getLocalPose() const = 0;
    virtual void setGlobalPose(const Pose& pose) = 0;
    virtual Pose getGlobalPose() const = 0;

    virtual void setGroup(uint16_t group) = 0; // ignored when 32 or more
    virtual uint16_t getGroup() const = 0;
    virtual void setFlag(uint32_t flag, bool on) = 0;
    virtual bool getFlag(uint32_t flag) const = 0; // true when every bit of flag is set
    virtual void setMaterial(uint16_t index) = 0;
    virtual uint16_t getMaterial() const = 0;
    virtual void setCcdSkeleton(CcdSkeleton* skeleton) = 0;
    virtual CcdSkeleton* getCcdSkeleton() const = 0;

    // Size setters of the other kinds are ignored; values that would fail a
    // description are ignored too.
    virtual void setDimensions(const Vec3& halfExtents) = 0;
    virtual Vec3 getDimensions() const = 0;
    virtual void setRadius(float radius) = 0;
    virtual float getRadius() const = 0;
    virtual void setHeight(float height) = 0;
    virtual float getHeight() const = 0;

    virtual Bounds getWorldBounds() const = 0;
    // Ray test against this shape alone; distance capped at kMaxRayLength.
    virtual bool raycast(const Ray& ray, float maxDist, RaycastHit& hit) const = 0;

    void* userData = nullptr;

protected:
    ~Shape() = default;
};

class Actor
{
public:
    virtual Scene& getScene() const = 0;
    virtual bool isDynamic() const = 0;

    virtual Shape* createShape(const ShapeDesc& desc) = 0; // null when the description fails
    virtual void releaseShape(Shape& shape) = 0;
    virtual int getNbShapes() const = 0;
    virtual Shape* const* getShapes() const = 0;

    virtual void setGlobalPose(const Pose& pose) = 0;
    virtual void setGlobalPosition(const Vec3& p) = 0;
    virtual void setGlobalOrientation(const Quat& q) = 0;
    virtual Pose getGlobalPose() const = 0;
    virtual Vec3 getGlobalPosition() const = 0;
    virtual Quat getGlobalOrientation() const = 0;

    virtual void setGroup(uint16_t group) = 0;
    virtual uint16_t getGroup() const = 0;

    // Body operations; all are ignored (getters give neutral values) on a static actor.
    virtual bool saveBodyToDesc(BodyDesc& desc) const = 0;
    // Kinematic moves: the body reaches the target at the next step, with the
    // velocity that takes it there.
    virtual void moveGlobalPose(const Pose& pose) = 0;
    virtual void moveGlobalPosition(const Vec3& p) = 0;
    virtual void moveGlobalOrientation(const Quat& q) = 0;

    virtual void setLinearVelocity(const Vec3& v) = 0;
    virtual Vec3 getLinearVelocity() const = 0;
    virtual void setAngularVelocity(const Vec3& w) = 0;
    virtual Vec3 getAngularVelocity() const = 0;

    virtual void addForce(const Vec3& force, ForceMode mode = kForce, bool wakeUp = true) = 0;
    virtual void addLocalForce(const Vec3& force, ForceMode mode = kForce, bool wakeUp = true) = 0;
    virtual void addTorque(const Vec3& torque, ForceMode mode = kForce, bool wakeUp = true) = 0;
    virtual void addLocalTorque(const Vec3& torque, ForceMode mode = kForce, bool wakeUp = true) = 0;

    virtual void setMass(float mass) = 0;
    virtual float getMass() const = 0;
    virtual void setCMassOffsetLocalPose(const Pose& pose) = 0;
    virtual Pose getCMassLocalPose() const = 0;
    virtual void setMassSpaceInertiaTensor(const Vec3& inertia) = 0;
    virtual Vec3 getMassSpaceInertiaTensor() const = 0;
    // Mass, centre and principal inertia from the non-trigger shapes: with
    // totalMass > 0 the shapes share it by volume, otherwise the mass is
    // density x volume. A body with no such shape gets the mass, centre 0 and
    // inertia (1, 1, 1). False when neither gives a positive mass.
    virtual bool updateMassFromShapes(float density, float totalMass) = 0;

    virtual void setLinearDamping(float damping) = 0;
    virtual float getLinearDamping() const = 0;
    virtual void setAngularDamping(float damping) = 0;
    virtual float getAngularDamping() const = 0;

    virtual void raiseBodyFlag(uint32_t flag) = 0;
    virtual void clearBodyFlag(uint32_t flag) = 0;
    virtual bool readBodyFlag(uint32_t flag) const = 0;

    virtual void wakeUp(float wakeCounter = kDefaultWakeUpCounter) = 0;
    virtual void putToSleep() = 0;
    virtual bool isSleeping() const = 0;

    virtual void setSolverIterationCount(uint32_t count) = 0;
    virtual uint32_t getSolverIterationCount() const = 0;

    void* userData = nullptr;

protected:
    ~Actor() = default;
};

class Scene
{
public:
    virtual bool isInactive() const = 0;

    virtual void setGravity(const Vec3& g) = 0;
    virtual Vec3 getGravity() const = 0;
    virtual void setTiming(float maxTimestep, uint32_t maxIter, TimeStepMethod method) = 0;
    virtual void getTiming(float& maxTimestep, uint32_t& maxIter, TimeStepMethod& method) const = 0;

    virtual void setActorGroupPairFlags(uint16_t group1, uint16_t group2, uint32_t flags) = 0;
    virtual uint32_t getActorGroupPairFlags(uint16_t group1, uint16_t group2) const = 0;
    virtual void setGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable) = 0;
    virtual bool getGroupCollisionFlag(uint16_t group1, uint16_t group2) const = 0;

    virtual Actor* createActor(const ActorDesc& desc) = 0; // null when a description fails
    virtual void releaseActor(Actor& actor) = 0;
    virtual int getNbActors() const = 0;
    virtual int getNbStaticShapes() const = 0;
    virtual int getNbDynamicShapes() const = 0;

    // simulate() takes the step's time; flushStream() has nothing buffered to
    // send; fetchResults() runs the step and returns true, or false when
    // nothing was simulated since the last fetch. An inactive scene is never
    // stepped.
    virtual void simulate(float elapsedTime) = 0;
    virtual void flushStream() = 0;
    virtual bool fetchResults(bool block = true) = 0;

    // groups: bit n lets shapes of group n be hit. maxDist is capped at
    // kMaxRayLength. Raycast-disabled shapes are never hit.
    virtual Shape* raycastClosestShape(const Ray& ray, QueryShapes shapes, RaycastHit& hit,
                                       uint32_t groups = 0xffffffff, float maxDist = kMaxRayLength) const = 0;
    virtual bool raycastAnyShape(const Ray& ray, QueryShapes shapes, uint32_t groups = 0xffffffff,
                                 float maxDist = kMaxRayLength) const = 0;
    // The first shape the capsule touches moving by motion (its length capped
    // at kMaxRayLength); false when it touches none.
    virtual bool linearCapsuleSweep(const Capsule& capsule, const Vec3& motion, QueryShapes shapes,
                                    SweepHit& hit, uint32_t groups = 0xffffffff) const = 0;

protected:
    ~Scene() = default;
};

class Sdk
{
public:
    virtual bool setParameter(Parameter p, float value) = 0; // false for an unknown number
    virtual float getParameter(Parameter p) const = 0;       // 0 for an unknown number

    virtual Scene* createScene(const SceneDesc& desc) = 0;
    virtual Scene* createInactiveScene(const SceneDesc& desc) = 0;
    virtual void releaseScene(Scene& scene) = 0; // releases the scene's actors too
    virtual int getNbScenes() const = 0;

protected:
    ~Sdk() = default;
};

// Null when the version is not kSdkVersion, the allocator is missing or an SDK
// already exists. The allocator and the stream must outlive the SDK.
Sdk* createSdk(uint32_t version, Allocator* allocator, OutputStream* stream);
// Releases the SDK with every scene left in it; Bullet goes back to its own allocator.
void releaseSdk(Sdk* sdk);

// The cooking library. Starting it always succeeds; the allocator may be null
// (cooked data is written to the caller's streams).
class Cooking;
Cooking* initCooking(Allocator* allocator, OutputStream* stream);
void closeCooking(Cooking* cooking);

} // namespace PhysicsKit
