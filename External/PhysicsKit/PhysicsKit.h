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
//   Shape      a box, sphere or capsule (along its local Y axis), a convex
//              hull or a triangle mesh on an actor, with a local pose, a group
//              (the layer, 0..31), a material index and flags. Trigger shapes
//              take no part in contacts.
//   Material   friction and restitution with their combine modes, in a
//              table per scene by index; applied to each contact as Bullet
//              adds it.
//   Joint      a revolute joint between two actors or an actor and the world.
//   Meshes     convex and triangle meshes made from cooked data (the cooking
//              functions write it into the caller's Stream), shared by shapes.
//   Reports    trigger, contact and notify objects the scene calls after each
//              step; the kit finds the events by comparing the step's
//              contacts with the previous step's.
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
    kShapeCapsule = 3,
    kShapeConvex = 5, // a convex hull made by createConvexMesh
    kShapeMesh = 6,   // a triangle mesh made by createTriangleMesh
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
class ConvexMesh;
class TriangleMesh;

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

enum MeshShapeFlag : uint32_t
{
    kMeshSmoothSphereCollisions = 1, // kept and read back; contacts are the same either way
};

// The shape keeps the mesh alive: a mesh released while shapes use it goes
// when the last of them does.
struct ConvexShapeDesc : ShapeDesc
{
    ConvexShapeDesc() : ShapeDesc(kShapeConvex) {}
    ConvexMesh* meshData = nullptr;
    uint32_t meshFlags = 0;
};

// Only on static actors and kinematic bodies: a description that puts a
// triangle mesh on a simulated body is rejected like any invalid one.
struct TriangleMeshShapeDesc : ShapeDesc
{
    TriangleMeshShapeDesc() : ShapeDesc(kShapeMesh) {}
    TriangleMesh* meshData = nullptr;
    uint32_t meshFlags = 0;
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

// ---------------------------------------------------------------- materials

enum CombineMode : int
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
};

enum MaterialFlag : uint32_t
{
    kMaterialAnisotropic = 1,
    kMaterialDisableFriction = 16,       // contacts with this material have no friction
    kMaterialDisableStrongFriction = 32, // kept and read back; no effect here
};

// Bullet has one friction coefficient: a contact uses the combined dynamic
// friction. The static frictions are kept and read back but not simulated.
// Anisotropy scales the friction along dirOfAnisotropy (in the shape's frame)
// by dynamicFrictionV / dynamicFriction, through the actor's anisotropic
// friction: an approximation, and one direction per actor (its first shape
// with an anisotropic material).
struct MaterialDesc
{
    float dynamicFriction = 0;
    float staticFriction = 0;
    float restitution = 0;      // 0..1
    float dynamicFrictionV = 0; // along the second direction, when anisotropic
    float staticFrictionV = 0;
    Vec3 dirOfAnisotropy{1, 0, 0}; // unit length when kMaterialAnisotropic is set
    uint32_t flags = 0;
    CombineMode frictionCombineMode = kCombineAverage;
    CombineMode restitutionCombineMode = kCombineAverage;
};

// The combined value of a contact: the larger of the two modes decides.
float combineMaterialValues(float a, CombineMode modeA, float b, CombineMode modeB);

// ------------------------------------------------------------------ streams

// A byte stream with typed reads and writes (the engine's memory stream is
// one). A read past the end copies nothing: typed reads then give 0. The kit
// writes and reads cooked data through storeBuffer and readBuffer only.
class Stream
{
public:
    virtual ~Stream() = default;
    virtual uint8_t readByte() const = 0;
    virtual uint16_t readWord() const = 0;
    virtual uint32_t readDword() const = 0;
    virtual float readFloat() const = 0;
    virtual double readDouble() const = 0;
    virtual void readBuffer(void* buffer, uint32_t size) const = 0;
    virtual Stream& storeByte(uint8_t b) = 0;
    virtual Stream& storeWord(uint16_t w) = 0;
    virtual Stream& storeDword(uint32_t d) = 0;
    virtual Stream& storeFloat(float f) = 0;
    virtual Stream& storeDouble(double f) = 0;
    virtual Stream& storeBuffer(const void* buffer, uint32_t size) = 0;
};

// ------------------------------------------------------------------ cooking

enum MeshFlag : uint32_t
{
    kMeshFlipNormals = 1,     // triangles are wound the other way
    kMesh16BitIndices = 2,    // triangle indices are 16-bit, else 32-bit
    kConvexComputeConvex = 4, // keep only the points on the convex hull
};

// Points are three floats at pointStrideBytes apart; triangles three indices
// at triangleStrideBytes apart.
struct TriangleMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 0;
    uint32_t triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

struct ConvexMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0; // ignored: the hull is made from the points
    uint32_t pointStrideBytes = 0;
    uint32_t triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

// Writes the mesh in the kit's cooked form into the stream: a tag, a version,
// the counts, little-endian data and a check word. False (nothing written)
// for a description that is not valid: no points, a stride too small, an
// index out of range, a non-finite point; for a convex mesh, points that span
// no volume when kConvexComputeConvex asks for the hull. Without that flag the
// points are stored as given; the shape is their hull either way. The cooked
// form is the kit's own and belongs in no data file.
bool cookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream);
bool cookConvexMesh(const ConvexMeshDesc& desc, Stream& stream);

// --------------------------------------------------------------- reports

enum TriggerStatus : uint32_t
{
    kTriggerOnEnter = 1,
    kTriggerOnLeave = 2,
    kTriggerOnStay = 4,
};

enum ContactPairFlag : uint32_t
{
    kNotifyOnStartTouch = 2,
    kNotifyOnEndTouch = 4,
    kNotifyOnTouch = 8,
};

enum ContactShapePairFlag : uint32_t
{
    kShapeDeleted0 = 1, // the first shape was released: its pointer is null
    kShapeDeleted1 = 2,
};

class Shape;
class Actor;
class Joint;
class Scene;

struct ContactPoint
{
    Vec3 point;
    float separation = 0; // negative: penetration
};

// Points of one shape pair that share a normal. The normal points from
// shape 1 towards shape 0 (from actor 1 towards actor 0).
struct ContactPatch
{
    Vec3 normal;
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
};

struct ContactShapePair
{
    Shape* shapes[2] = {};
    uint32_t flags = 0; // ContactShapePairFlag
    uint32_t firstPatch = 0;
    uint32_t patchCount = 0;
};

struct ContactStream
{
    const ContactShapePair* pairs = nullptr;
    uint32_t pairCount = 0;
    const ContactPatch* patches = nullptr;
    const ContactPoint* points = nullptr;
};

// Walks a pair's stream: shape pairs, then the patches of the current pair,
// then the points of the current patch.
//   ContactStreamIterator it(pair.stream);
//   while (it.goNextPair()) while (it.goNextPatch()) while (it.goNextPoint()) ...
class ContactStreamIterator
{
public:
    explicit ContactStreamIterator(const ContactStream& stream) : m_stream(stream) {}
    bool goNextPair();
    bool goNextPatch();
    bool goNextPoint();
    uint32_t getNumPairs() const { return m_stream.pairCount; }
    Shape* getShape(int index) const;
    uint32_t getShapeFlags() const;
    uint32_t getNumPatches() const;
    uint32_t getNumPoints() const;
    const Vec3& getPatchNormal() const;
    const Vec3& getPoint() const;
    float getSeparation() const;

private:
    ContactStream m_stream;
    int64_t m_pair = -1;
    int64_t m_patch = -1; // absolute index
    int64_t m_point = -1; // absolute index
    uint32_t m_patchLeft = 0;
    uint32_t m_pointLeft = 0;
};

// One actor pair in a contact report; valid during the callback only.
// Forces act on actor 0 (their opposites on actor 1): the normal force is the
// sum of the normal impulses along their normals over the step's time, the
// friction force the sum of the friction impulses over the step's time.
struct ContactPair
{
    Actor* actors[2] = {};
    Vec3 sumNormalForce;
    Vec3 sumFrictionForce;
    ContactStream stream;                    // empty for a pair that stopped touching
    bool isDeletedActor[2] = {false, false}; // never set: pairs of released actors are dropped
};

class UserTriggerReport
{
public:
    virtual ~UserTriggerReport() = default;
    // status: one TriggerStatus; only the statuses whose bit the trigger
    // shape's flags carry are reported.
    virtual void onTrigger(Shape& triggerShape, Shape& otherShape, uint32_t status) = 0;
};

class UserContactReport
{
public:
    virtual ~UserContactReport() = default;
    // events: the ContactPairFlag bits of this step that the pair's actor
    // groups ask for (getActorGroupPairFlags). A pair counts as touching
    // while it has a point closer than the skin width. A touching pair whose
    // bodies all sleep is not reported until one wakes; it does not end.
    virtual void onContactNotify(ContactPair& pair, uint32_t events) = 0;
};

class UserNotify
{
public:
    virtual ~UserNotify() = default;
    // The joint's force or torque went past its limits. True: the kit
    // releases the joint right after the call; false: it stays, broken.
    virtual bool onJointBreak(float breakingForce, Joint& brokenJoint) = 0;
    virtual void onWake(Actor** actors, uint32_t count) = 0;
    virtual void onSleep(Actor** actors, uint32_t count) = 0;
};

// ------------------------------------------------------------------- joints

enum JointType : int
{
    kJointRevolute = 1,
};

struct JointLimitDesc
{
    float value = 0;       // radians
    float restitution = 0; // 0..1
    float hardness = 1;    // 0..1; kept and read back, limits are always hard here
};

struct JointLimitPairDesc
{
    JointLimitDesc low, high;
};

struct SpringDesc
{
    float spring = 0;      // torque per radian
    float damper = 0;      // torque per radian per second
    float targetValue = 0; // radians
};

struct MotorDesc
{
    float velTarget = 3.402823466e+38f; // radians per second
    float maxForce = 0;
    bool freeSpin = false; // the motor drives up to the target but never brakes
};

enum RevoluteJointFlag : uint32_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4,
};

// Per actor a frame: the anchor, the hinge axis and a normal at right angles
// to it, in the actor's frame (or the world's for a missing actor). The
// angle is the turn of actor 0 about the axis relative to actor 1, zero in
// the pose the joint was made in; the motor and the spring act on it.
struct JointDesc
{
    explicit JointDesc(JointType t) : type(t) {}
    JointType type;
    Actor* actor[2] = {}; // one may be null: fixed to the world
    Vec3 localNormal[2] = {{1, 0, 0}, {1, 0, 0}};
    Vec3 localAxis[2] = {{0, 0, 1}, {0, 0, 1}};
    Vec3 localAnchor[2];
    float maxForce = 3.402823466e+38f;  // a larger force breaks the joint
    float maxTorque = 3.402823466e+38f; // a larger torque about the anchor breaks it
    void* userData = nullptr;
};

struct RevoluteJointDesc : JointDesc
{
    RevoluteJointDesc() : JointDesc(kJointRevolute) {}
    JointLimitPairDesc limit;
    MotorDesc motor;
    SpringDesc spring;
    uint32_t flags = 0; // RevoluteJointFlag
};

class RevoluteJoint;

class Joint
{
public:
    virtual JointType getType() const = 0;
    virtual RevoluteJoint* isRevoluteJoint() = 0;
    virtual Scene& getScene() const = 0;
    virtual void getActors(Actor** actor0, Actor** actor1) const = 0;
    virtual void setBreakable(float maxForce, float maxTorque) = 0;
    virtual void getBreakable(float& maxForce, float& maxTorque) const = 0;
    // Broken: past its limits and kept by the notify object, or left behind
    // by the release of one of its actors. A broken joint holds nothing.
    virtual bool isBroken() const = 0;

    void* userData = nullptr;

protected:
    ~Joint() = default;
};

class RevoluteJoint : public Joint
{
public:
    // The frames of the description made the joint, or came with the last
    // loadFromDesc.
    virtual void saveToDesc(RevoluteJointDesc& desc) const = 0;
    // False, changing nothing, for a description createJoint would refuse.
    virtual bool loadFromDesc(const RevoluteJointDesc& desc) = 0;
    virtual float getAngle() const = 0;
    virtual float getVelocity() const = 0;

protected:
    ~RevoluteJoint() = default;
};

// -------------------------------------------------------- meshes, skeletons

class ConvexMesh
{
public:
    virtual uint32_t getNbVertices() const = 0;
    virtual const Vec3* getVertices() const = 0;
    virtual uint32_t getReferenceCount() const = 0; // shapes using it

protected:
    ~ConvexMesh() = default;
};

class TriangleMesh
{
public:
    virtual uint32_t getNbVertices() const = 0;
    virtual const Vec3* getVertices() const = 0;
    virtual uint32_t getNbTriangles() const = 0;
    virtual const uint32_t* getTriangles() const = 0; // three per triangle, as wound after cooking
    virtual uint32_t getReferenceCount() const = 0;

protected:
    ~TriangleMesh() = default;
};

// The input of a continuous-collision skeleton. The kit sweeps a sphere
// inside the shape instead, so the skeleton only marks the shape.
struct SimpleTriangleMesh
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 0;
    uint32_t triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

// ---------------------------------------------------------------- materials

class Material
{
public:
    virtual uint16_t getMaterialIndex() const = 0;
    virtual Scene& getScene() const = 0;
    // Ignored (with a warning) for an invalid description.
    virtual void loadFromDesc(const MaterialDesc& desc) = 0;
    virtual void saveToDesc(MaterialDesc& desc) const = 0;

protected:
    ~Material() = default;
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

    // The mesh of a convex or triangle-mesh shape; null for the other kinds.
    virtual ConvexMesh* getConvexMesh() const = 0;
    virtual TriangleMesh* getTriangleMesh() const = 0;
    virtual void setMeshFlags(uint32_t flags) = 0;
    virtual uint32_t getMeshFlags() const = 0;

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

    // Report objects: called inside fetchResults, on the calling thread,
    // after the poses are final; triggers, contacts, joint breaks, then
    // wake and sleep. The scene does not own them; null removes one. A
    // report records what it is told: it must not release kit objects. A
    // step of 0 s reports nothing.
    // Contacts and triggers are those Bullet found at the start of the step.
    virtual void setUserTriggerReport(UserTriggerReport* report) = 0;
    virtual UserTriggerReport* getUserTriggerReport() const = 0;
    virtual void setUserContactReport(UserContactReport* report) = 0;
    virtual UserContactReport* getUserContactReport() const = 0;
    virtual void setUserNotify(UserNotify* notify) = 0;
    virtual UserNotify* getUserNotify() const = 0;

    // Materials: a table by index. Material 0 is the default, made with the
    // scene and never released; a shape whose index names no material uses
    // it. Released indices are given out again. Null for an invalid description.
    virtual Material* createMaterial(const MaterialDesc& desc) = 0;
    virtual void releaseMaterial(Material& material) = 0; // material 0 stays
    virtual Material* getMaterialFromIndex(uint16_t index) const = 0;
    virtual uint32_t getNbMaterials() const = 0;

    // Joints, in the main scene only. Null for an invalid description: no
    // dynamic actor, an actor of another scene, both actors the same, a zero
    // or parallel axis and normal, limits with low above high or restitution
    // or hardness outside 0..1, a negative spring, damper or motor force, a
    // break limit that is not positive. Releasing an actor leaves its joints
    // broken; they still need releaseJoint.
    virtual Joint* createJoint(const JointDesc& desc) = 0;
    virtual void releaseJoint(Joint& joint) = 0;
    virtual int getNbJoints() const = 0;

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

    // Meshes from cooked data. Null when the stream does not hold a complete
    // cooked mesh of the kind asked for (a wrong tag or version, counts
    // larger than the data, a bad check word). A mesh still used by shapes
    // is freed when the last of them is released.
    virtual TriangleMesh* createTriangleMesh(const Stream& stream) = 0;
    virtual void releaseTriangleMesh(TriangleMesh& mesh) = 0;
    virtual ConvexMesh* createConvexMesh(const Stream& stream) = 0;
    virtual void releaseConvexMesh(ConvexMesh& mesh) = 0;
    virtual CcdSkeleton* createCCDSkeleton(const SimpleTriangleMesh& mesh) = 0;
    virtual void releaseCCDSkeleton(CcdSkeleton& skeleton) = 0;

protected:
    ~Sdk() = default;
};

// ---------------------------------------------------------------- walking
//
// Capsule controllers move by collide-and-slide instead of by forces: each
// move sweeps the capsule (grown by the skin width) through the scene in
// three passes: up by the step offset (when there is sideways motion) and the
// motion's upward part, sideways, then down by the step offset and the
// motion's downward part. Each pass slides along what it touches, at most
// four times. Contacts whose normal's y is below the slope limit (a cosine)
// act as walls; a move that climbed onto such a contact is made again
// without the step offset. The controller owns a kinematic actor with one
// capsule shape that other objects collide with and ray-cast; its position
// is the capsule's centre in double precision, and the up direction is +Y.

struct ExtendedVec3
{
    double x = 0, y = 0, z = 0;
};

enum ControllerCollisionFlag : uint32_t
{
    kControllerCollisionSides = 1,
    kControllerCollisionUp = 2,
    kControllerCollisionDown = 4,
};

enum ControllerAction : int
{
    kControllerActionNone = 0,
    kControllerActionPush = 1,
};

enum ControllerInteraction : int
{
    kInteractionInclude = 0,
    kInteractionExclude = 1,
    kInteractionUseFilter = 2,
};

class Controller;

struct ControllerShapeHit
{
    Controller* controller = nullptr;
    Shape* shape = nullptr;
    ExtendedVec3 worldPos; // the contact point
    Vec3 worldNormal;      // the touched surface's normal, towards the capsule
    Vec3 dir;              // the direction of the pass that touched it
    float length = 0;      // the length of that pass
};

struct ControllersHit
{
    Controller* controller = nullptr;
    Controller* other = nullptr;
};

// Called during move, once per shape (or controller) a move touches, in the
// order they are touched.
class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    virtual ControllerAction onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual ControllerAction onControllerHit(const ControllersHit& hit) = 0;
};

struct CapsuleControllerDesc
{
    ExtendedVec3 position;
    float radius = 0.5f;
    float height = 1.0f;       // between the cap centres
    float slopeLimit = 0.707f; // cosine; 0 takes every slope
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    int interactionFlag = kInteractionInclude;
    UserControllerHitReport* callback = nullptr;
    void* userData = nullptr;
    // A negative skin width or step offset, or a non-finite value, is
    // refused; radius and height are clamped to at least 0.00001.
    bool isValid() const;
};

class Controller
{
public:
    // Moves by disp against the shapes whose group bit is set in
    // activeGroups; collisionFlags gets the ControllerCollisionFlag bits.
    // Sideways motion shorter than minDist is skipped. sharpness and the
    // groups mask are accepted for the interface; the position is not
    // filtered. False when the move could not run.
    virtual bool move(const Vec3& disp, uint32_t activeGroups, float minDist, uint32_t& collisionFlags,
                      float sharpness = 1.0f, const void* groupsMask = nullptr) = 0;
    virtual bool setPosition(const ExtendedVec3& position) = 0;
    virtual const ExtendedVec3& getPosition() const = 0;
    virtual const ExtendedVec3& getFilteredPosition() const = 0;
    virtual const ExtendedVec3& getDebugPosition() const = 0;
    virtual Actor* getActor() const = 0;
    virtual void setCollision(bool enabled) = 0;
    virtual void reportSceneChanged() = 0;
    virtual bool setRadius(float radius) = 0;
    virtual float getRadius() const = 0;
    virtual bool setHeight(float height) = 0;
    virtual float getHeight() const = 0;
    virtual float getSkinWidth() const = 0;
    virtual float getStepOffset() const = 0;
    virtual float getSlopeLimit() const = 0;

    void* userData = nullptr;

protected:
    ~Controller() = default;
};

// The controller library's memory comes from this, never from the SDK's
// allocator.
class UserAllocator
{
public:
    virtual ~UserAllocator() = default;
    virtual void* mallocDebug(size_t size, const char* fileName, int line) = 0;
    virtual void* mallocDebug(size_t size, const char* fileName, int line, const char* className,
                              int memoryType) = 0;
    virtual void* malloc(size_t size) = 0;
    virtual void* malloc(size_t size, int memoryType) = 0;
    virtual void* realloc(void* memory, size_t size) = 0;
    virtual void free(void* memory) = 0;
    virtual void check() {}
};

class ControllerManager
{
public:
    // Null for a refused description or a scene that is not simulated. The
    // controller's actor is made in scene.
    virtual Controller* createController(Scene* scene, const CapsuleControllerDesc& desc) = 0;
    virtual void releaseController(Controller& controller) = 0;
    virtual int getNbControllers() const = 0;
    virtual Controller* getController(int index) const = 0;
    // The per-frame update: with unfiltered positions there is nothing to
    // smooth, so it changes no position.
    virtual void updateControllers() = 0;

protected:
    ~ControllerManager() = default;
};

// Null without an allocator. Release every controller's scene after the
// manager, or release the manager first.
ControllerManager* createControllerManager(UserAllocator* allocator);
void releaseControllerManager(ControllerManager* manager);

// Null when the version is not kSdkVersion, the allocator is missing or an SDK
// already exists. The allocator and the stream must outlive the SDK.
Sdk* createSdk(uint32_t version, Allocator* allocator, OutputStream* stream);
// Releases the SDK with every scene left in it; Bullet goes back to its own allocator.
void releaseSdk(Sdk* sdk);
// The SDK createSdk made, or null: for code that makes meshes without
// holding the SDK itself.
Sdk* getSdk();

// The cooking library. Starting it always succeeds; the allocator may be null
// (cooked data is written to the caller's streams).
class Cooking;
Cooking* initCooking(Allocator* allocator, OutputStream* stream);
void closeCooking(Cooking* cooking);

} // namespace PhysicsKit
