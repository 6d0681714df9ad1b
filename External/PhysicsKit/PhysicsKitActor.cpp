// Actors and their bodies.

#include "External/PhysicsKit/PhysicsKitInternal.h"

#include <cmath>

namespace PhysicsKit
{

namespace
{

// Builds an actor as one Bullet collision object with a compound shape: a rigid body when the
// description has a body part, a plain static object otherwise. Descriptions are expected to pass
// validate before construction. Callers work with the actor's pose, while Bullet holds the
// centre-of-mass pose, and m_massLocal converts between the two in every pose path. Mass, inertia,
// damping rates and flags are kept in members as the reference values and pushed to Bullet when
// they change, because Bullet's own copies may be converted or zeroed. Around each step,
// beforeStep hands over a pending kinematic target and afterStep moves the trigger ghosts to the
// body's new place.
constexpr uint32_t kKnownBodyFlags = kBodyDisableGravity | kBodyFrozenMask | kBodyKinematic;

// Bullet's damping factor d removes (1 - d)^dt of the velocity each step;
// the kit's damping is a rate: exp(-damping * dt).
btScalar bulletDamping(float damping)
{
    // With d = 1 - exp(-damping), Bullet's (1 - d)^dt becomes exp(-damping * dt). A damping of 0.5
    // gives d of about 0.39, which leaves about 61% of the velocity after one second; 0 gives 0,
    // and large rates approach 1.
    return 1 - std::exp(-damping);
}

bool validBody(const BodyDesc& b)
{
    // Zero mass is accepted for a kinematic body only, since applyMassProps gives Bullet a mass of
    // 0 for those anyway.
    bool kinematic = (b.flags & kBodyKinematic) != 0;
    if (!isFinite(b.mass) || b.mass < 0 || (!kinematic && b.mass == 0))
        return false;
    if (!isFinite(b.massSpaceInertia) || b.massSpaceInertia.x < 0 || b.massSpaceInertia.y < 0 ||
        b.massSpaceInertia.z < 0)
        return false;
    if (!isValidPose(b.massLocalPose) || !isFinite(b.linearVelocity) || !isFinite(b.angularVelocity))
        return false;
    if (!isFinite(b.linearDamping) || b.linearDamping < 0 || !isFinite(b.angularDamping) ||
        b.angularDamping < 0)
        return false;
    if (!isFinite(b.wakeUpCounter) || b.wakeUpCounter < 0)
        return false;
    // These three need only be finite: a negative value is legal and selects the SDK-wide setting.
    if (!isFinite(b.sleepLinearVelocity) || !isFinite(b.sleepAngularVelocity) ||
        !isFinite(b.maxAngularVelocity))
        return false;
    return b.solverIterationCount >= 1;
}

} // namespace

bool ActorImpl::validate(const ActorDesc& desc)
{
    if (desc.shapeCount < 0 || desc.shapeCount > ActorDesc::kMaxShapes)
    {
        KIT_WARN("Actor description has a bad shape count");
        return false;
    }
    if (!isValidPose(desc.globalPose))
    {
        KIT_WARN("Actor description has a non-finite or non-unit global pose");
        return false;
    }
    // A body without shapes is allowed, because it has mass and inertia of its own; a static actor
    // without shapes would have nothing to collide with.
    if (desc.body == nullptr && desc.shapeCount == 0)
    {
        KIT_WARN("A static actor needs a shape");
        return false;
    }
    if (desc.body != nullptr && !validBody(*desc.body))
    {
        KIT_WARN("Body description is invalid");
        return false;
    }
    // The kind passed to the shape check is 0 for static, 1 for kinematic and 2 for dynamic, so
    // that a shape can be refused for the sort of actor it would join.
    int kind = desc.body == nullptr ? 0 : ((desc.body->flags & kBodyKinematic) ? 1 : 2);
    for (int i = 0; i < desc.shapeCount; ++i)
        if (desc.shapes[i] == nullptr || !ShapeImpl::validate(*desc.shapes[i], kind))
            return false;
    return true;
}

// The order matters: flags, shapes and CCD are set up before addToWorld, because Bullet sorts the
// object by its static or kinematic state and computes its bounds at that moment. The sleep state
// comes last.
ActorImpl::ActorImpl(SceneImpl& scene, const ActorDesc& desc) : m_scene(scene), m_group(desc.group)
{
    m_serial = scene.m_nextSerial++;
    userData = desc.userData;
    m_compound = new KitCompound();
    btTransform pose = toBt(desc.globalPose);
    const SdkImpl& sdk = scene.sdk();
    if (desc.body != nullptr)
    {
        const BodyDesc& b = *desc.body;
        m_massLocal = toBt(b.massLocalPose);
        m_inertia = toBt(b.massSpaceInertia);
        m_mass = b.mass;
        m_maxAngularVelocity = b.maxAngularVelocity;
        m_solverIterations = b.solverIterationCount;
        btRigidBody::btRigidBodyConstructionInfo info(m_mass, nullptr, m_compound, m_inertia);
        // Bullet's body frame is the mass frame, so the start transform is the actor pose times
        // the mass offset. An unrotated actor at the origin with its mass at (0, 1, 0) gives a
        // body at (0, 1, 0), and pose() undoes this.
        info.m_startWorldTransform = pose * m_massLocal;
        m_body = new btRigidBody(info);
        m_object = m_body;
        m_body->setSleepingThresholds(
            b.sleepLinearVelocity >= 0 ? b.sleepLinearVelocity : sdk.sleepLinearVelocity(),
            b.sleepAngularVelocity >= 0 ? b.sleepAngularVelocity : sdk.sleepAngularVelocity());
        // The rates are kept as given because Bullet stores only the converted factors;
        // saveBodyToDesc and the damping setters need the originals.
        m_linearDrag = b.linearDamping;
        m_angularDrag = b.angularDamping;
        m_body->setDamping(bulletDamping(m_linearDrag), bulletDamping(m_angularDrag));
        m_body->setLinearVelocity(toBt(b.linearVelocity));
        m_body->setAngularVelocity(toBt(b.angularVelocity));
        applyFlags(b.flags);
    }
    else
    {
        m_object = new btCollisionObject();
        m_object->setCollisionShape(m_compound);
        m_object->setWorldTransform(pose);
        m_object->setInterpolationWorldTransform(pose);
        m_object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    // The contact hook applies the materials and marks each point's shapes.
    m_object->setCollisionFlags(m_object->getCollisionFlags() |
                                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    m_object->setUserPointer(this);
    m_object->setUserIndex(kObjectActor);
    for (int i = 0; i < desc.shapeCount; ++i)
        m_shapes.push_back(new ShapeImpl(*this, *desc.shapes[i]));
    listShapes();
    updateCcd();
    addToWorld();
    if (m_body != nullptr)
    {
        // A counter of 0 starts the body asleep, and putToSleep zeroes the velocities set above,
        // so an initial velocity survives only with a positive counter. Neither call affects a
        // kinematic body.
        if (desc.body->wakeUpCounter > 0)
            wakeUp(desc.body->wakeUpCounter);
        else
            putToSleep();
        scene.setSolverIterations(m_solverIterations);
        wasSleeping = isSleeping();
    }
}

// Everything that refers to the actor is undone before its memory goes: joints, scene records,
// leftover Bullet constraints, world membership, then the shapes and the object that uses the
// compound.
ActorImpl::~ActorImpl()
{
    m_scene.detachJoints(this);
    m_scene.forgetActor(this);
    btDiscreteDynamicsWorld* world = m_scene.world();
    // Each removeConstraint call also drops the reference from the body's list, so taking index 0
    // until the count reaches zero visits them all.
    if (m_body != nullptr && world != nullptr && m_body->getBroadphaseHandle() != nullptr)
        while (m_body->getNumConstraintRefs() > 0)
            world->removeConstraint(m_body->getConstraintRef(0));
    removeFromWorld();
    for (int i = 0; i < m_shapes.size(); ++i)
        delete m_shapes[i];
    // For a body, m_object and m_body point to the same object, so this one delete frees either
    // kind.
    delete m_object;
    delete m_compound;
}

void ActorImpl::addToWorld()
{
    btDiscreteDynamicsWorld* world = m_scene.world();
    // A broadphase handle is the mark of being in the world, so a second call does nothing instead
    // of adding the object twice.
    if (world == nullptr || m_object->getBroadphaseHandle() != nullptr)
        return;
    if (m_body != nullptr)
        world->addRigidBody(m_body);
    else
        world->addCollisionObject(m_object, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // Triggers are separate ghost objects outside the compound, so they have to be added and
    // removed alongside the main object.
    for (int i = 0; i < m_shapes.size(); ++i)
        if (m_shapes[i]->ghost() != nullptr)
            world->addCollisionObject(m_shapes[i]->ghost(), btBroadphaseProxy::SensorTrigger,
                                      btBroadphaseProxy::AllFilter);
}

void ActorImpl::removeFromWorld()
{
    btDiscreteDynamicsWorld* world = m_scene.world();
    if (world == nullptr || m_object->getBroadphaseHandle() == nullptr)
        return;
    for (int i = 0; i < m_shapes.size(); ++i)
        if (m_shapes[i]->ghost() != nullptr && m_shapes[i]->ghost()->getBroadphaseHandle() != nullptr)
            world->removeCollisionObject(m_shapes[i]->ghost());
    if (m_body != nullptr)
        world->removeRigidBody(m_body);
    else
        world->removeCollisionObject(m_object);
}

Shape* const* ActorImpl::getShapes() const
{
    // An empty list gives null, as there is no first element to point at. The pointer holds only
    // until shapes are next added or released, since listShapes rebuilds the array.
    return m_shapeList.size() > 0 ? &m_shapeList[0] : nullptr;
}

// Keeps a parallel array of base-class pointers, because an array of ShapeImpl pointers cannot be
// handed out as an array of Shape pointers. Every change to m_shapes must be followed by this
// call.
void ActorImpl::listShapes()
{
    m_shapeList.resize(0);
    for (int i = 0; i < m_shapes.size(); ++i)
        m_shapeList.push_back(m_shapes[i]);
}

// Returns null when the description does not suit the actor's current kind. The shapesChanged call
// refreshes CCD and bounds but not mass; updateMassFromShapes does that on request.
Shape* ActorImpl::createShape(const ShapeDesc& desc)
{
    if (!ShapeImpl::validate(desc, bodyKind()))
        return nullptr;
    auto* shape = new ShapeImpl(*this, desc);
    m_shapes.push_back(shape);
    listShapes();
    shapesChanged();
    return shape;
}

void ActorImpl::releaseShape(Shape& shape)
{
    auto* impl = static_cast<ShapeImpl*>(&shape);
    int index = m_shapes.findLinearSearch(impl);
    // Bullet's search returns the array size when nothing matches, so a shape that belongs to
    // another actor is ignored and not deleted.
    if (index == m_shapes.size())
        return;
    // Shifting down keeps the remaining shapes in order: releasing A from A, B, C leaves B, C. The
    // public list is rebuilt before the delete so that it never holds a dead pointer.
    for (int i = index; i + 1 < m_shapes.size(); ++i)
        m_shapes[i] = m_shapes[i + 1];
    m_shapes.pop_back();
    listShapes();
    delete impl;
    shapesChanged();
}

void ActorImpl::shapesChanged()
{
    updateCcd();
    btDiscreteDynamicsWorld* world = m_scene.world();
    if (world != nullptr && m_object->getBroadphaseHandle() != nullptr)
        world->updateSingleAabb(m_object);
}

// Uses half the smallest inner radius among solid shapes that have a CCD skeleton, as both motion
// threshold and swept sphere radius. Inner radii of 0.4 and 1.0 give 0.2. A result of 0, when no
// shape qualifies or the SDK setting is off, disables Bullet's CCD for the body.
void ActorImpl::updateCcd()
{
    if (m_body == nullptr)
        return;
    float radius = 0;
    if (m_scene.sdk().continuousCollision())
    {
        for (int i = 0; i < m_shapes.size(); ++i)
        {
            const ShapeImpl& s = *m_shapes[i];
            if (s.isTrigger() || s.getCcdSkeleton() == nullptr)
                continue;
            float r = 0.5f * s.innerRadius();
            if (r > 0 && (radius == 0 || r < radius))
                radius = r;
        }
    }
    m_body->setCcdMotionThreshold(radius);
    m_body->setCcdSweptSphereRadius(radius);
}

// ---------------------------------------------------------------------- poses

btTransform ActorImpl::pose() const
{
    if (m_body != nullptr)
        return m_body->getCenterOfMassTransform() * m_massLocal.inverse();
    return m_object->getWorldTransform();
}

// Teleports the actor. The bounds and the trigger ghosts are refreshed at once, because queries
// made before the next step would otherwise find them at the old place.
void ActorImpl::placeBody(const btTransform& actorPose)
{
    if (m_body != nullptr)
    {
        m_body->setCenterOfMassTransform(actorPose * m_massLocal);
    }
    else
    {
        m_object->setWorldTransform(actorPose);
        m_object->setInterpolationWorldTransform(actorPose);
    }
    btDiscreteDynamicsWorld* world = m_scene.world();
    if (world != nullptr && m_object->getBroadphaseHandle() != nullptr)
        world->updateSingleAabb(m_object);
    for (int i = 0; i < m_shapes.size(); ++i)
        m_shapes[i]->placeGhost();
}

void ActorImpl::setGlobalPose(const Pose& pose)
{
    if (!isValidPose(pose))
    {
        KIT_WARN("Actor pose must be finite with a unit quaternion");
        return;
    }
    // A pending kinematic target is dropped, or the next beforeStep would pull the actor away from
    // the pose set here.
    m_hasTarget = false;
    placeBody(toBt(pose));
}

void ActorImpl::setGlobalPosition(const Vec3& p)
{
    Pose current = getGlobalPose();
    current.p = p;
    setGlobalPose(current);
}

void ActorImpl::setGlobalOrientation(const Quat& q)
{
    Pose current = getGlobalPose();
    current.q = q;
    setGlobalPose(current);
}

// Only stores the target; the body moves at the next beforeStep, and a later call before then
// replaces it. Actors that are not kinematic ignore the call.
void ActorImpl::moveGlobalPose(const Pose& pose)
{
    if (!isKinematic())
        return;
    if (!isValidPose(pose))
    {
        KIT_WARN("Kinematic target must be finite with a unit quaternion");
        return;
    }
    m_target = toBt(pose);
    m_hasTarget = true;
}

void ActorImpl::moveGlobalPosition(const Vec3& p)
{
    // Starting from a pending target lets a position move and an orientation move made before the
    // same step combine, instead of the second cancelling the first.
    Pose target = m_hasTarget ? fromBt(m_target) : getGlobalPose();
    target.p = p;
    moveGlobalPose(target);
}

void ActorImpl::moveGlobalOrientation(const Quat& q)
{
    Pose target = m_hasTarget ? fromBt(m_target) : getGlobalPose();
    target.q = q;
    moveGlobalPose(target);
}

void ActorImpl::beforeStep()
{
    if (!m_hasTarget)
        return;
    // A target is used for one step only. It is cleared before the kinematic test so that a stale
    // one cannot linger.
    m_hasTarget = false;
    if (!isKinematic())
        return;
    // Only the current transform moves: Bullet derives the kinematic velocity
    // from the previous (interpolation) transform to this one over the step.
    m_body->setWorldTransform(m_target * m_massLocal);
}

void ActorImpl::afterStep()
{
    if (m_body == nullptr)
        return;
    for (int i = 0; i < m_shapes.size(); ++i)
        m_shapes[i]->placeGhost();
}

// Scales the spin down to the limit and keeps its axis. With a limit of 7, (6, 8, 0) has length 10
// and becomes (4.2, 5.6, 0). A negative own limit selects sdkMax, and a final limit of 0 or less
// means no clamping.
void ActorImpl::clampAngularVelocity(float sdkMax)
{
    if (m_body == nullptr || isKinematic())
        return;
    float limit = m_maxAngularVelocity >= 0 ? m_maxAngularVelocity : sdkMax;
    if (!(limit > 0))
        return;
    btVector3 w = m_body->getAngularVelocity();
    btScalar len2 = w.length2();
    if (len2 > limit * limit)
        m_body->setAngularVelocity(w * (limit / std::sqrt(len2)));
}

// ----------------------------------------------------------------- velocities

void ActorImpl::setLinearVelocity(const Vec3& v)
{
    // Changing the velocity does not wake a sleeping body; callers that need motion must also wake
    // it.
    if (m_body != nullptr && isFinite(v))
        m_body->setLinearVelocity(toBt(v));
}

Vec3 ActorImpl::getLinearVelocity() const
{
    return m_body ? fromBt(m_body->getLinearVelocity()) : Vec3{};
}

void ActorImpl::setAngularVelocity(const Vec3& w)
{
    if (m_body != nullptr && isFinite(w))
        m_body->setAngularVelocity(toBt(w));
}

Vec3 ActorImpl::getAngularVelocity() const
{
    return m_body ? fromBt(m_body->getAngularVelocity()) : Vec3{};
}

// Forces and accelerations build up in Bullet until the step, while impulses and velocity changes
// act on the velocity at once. Static and kinematic actors ignore all modes.
void ActorImpl::addForce(const Vec3& force, ForceMode mode, bool wakeUp)
{
    if (m_body == nullptr || isKinematic() || !isFinite(force))
        return;
    btVector3 f = toBt(force);
    switch (mode)
    {
    case kForce:
        m_body->applyCentralForce(f);
        break;
    case kImpulse:
        m_body->applyCentralImpulse(f);
        break;
    case kVelocityChange:
        // Written directly to the velocity, so mass plays no part; the linear factor is applied by
        // hand to keep frozen axes still.
        m_body->setLinearVelocity(m_body->getLinearVelocity() + f * m_body->getLinearFactor());
        break;
    case kAcceleration:
        // Bullet divides by mass, so multiplying first yields the requested acceleration: with
        // mass 4, an acceleration of 10 becomes a force of 40.
        m_body->applyCentralForce(f * m_mass);
        break;
    default:
        KIT_WARN("Unknown force mode");
        return;
    }
    if (wakeUp)
        m_body->activate(true);
}

void ActorImpl::addLocalForce(const Vec3& force, ForceMode mode, bool wakeUp)
{
    if (!isFinite(force))
        return;
    // Only the actor's rotation is applied, not that of the mass frame, so local directions follow
    // the axes the caller sees.
    addForce(fromBt(pose().getBasis() * toBt(force)), mode, wakeUp);
}

// Computes R * I * R^T * alpha, since m_inertia is a diagonal along the mass frame's axes. Without
// rotation, inertia (1, 2, 3) and alpha (0, 0, 2) give (0, 0, 6). The caller must have checked
// that there is a body.
btVector3 ActorImpl::worldInertiaTimes(const btVector3& alpha) const
{
    const btMatrix3x3& r = m_body->getCenterOfMassTransform().getBasis();
    btVector3 local = r.transpose() * alpha;
    return r * (local * m_inertia);
}

void ActorImpl::addTorque(const Vec3& torque, ForceMode mode, bool wakeUp)
{
    if (m_body == nullptr || isKinematic() || !isFinite(torque))
        return;
    btVector3 t = toBt(torque);
    switch (mode)
    {
    case kForce:
        m_body->applyTorque(t);
        break;
    case kImpulse:
        m_body->applyTorqueImpulse(t);
        break;
    case kVelocityChange:
        m_body->setAngularVelocity(m_body->getAngularVelocity() + t * m_body->getAngularFactor());
        break;
    case kAcceleration:
        // Bullet multiplies torque by the inverse inertia, so passing inertia times alpha makes
        // the result alpha itself, whatever the body's shape.
        m_body->applyTorque(worldInertiaTimes(t));
        break;
    default:
        KIT_WARN("Unknown force mode");
        return;
    }
    if (wakeUp)
        m_body->activate(true);
}

void ActorImpl::addLocalTorque(const Vec3& torque, ForceMode mode, bool wakeUp)
{
    if (!isFinite(torque))
        return;
    addTorque(fromBt(pose().getBasis() * toBt(torque)), mode, wakeUp);
}

// ----------------------------------------------------------------------- mass

void ActorImpl::applyMassProps()
{
    if (m_body == nullptr)
        return;
    // Only Bullet sees the zero mass here; m_mass and m_inertia keep their values and return when
    // the body becomes dynamic again.
    if (isKinematic())
    {
        m_body->setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks a massless body static; a kinematic one must stay in
        // the world's moving list so that its velocity is derived each step.
        m_body->setCollisionFlags((m_body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                  ~btCollisionObject::CF_STATIC_OBJECT);
    }
    else
    {
        m_body->setMassProps(m_mass, m_inertia);
    }
    // setMassProps changes the local inverse inertia only, so the world-space tensor has to be
    // rebuilt for the current rotation.
    m_body->updateInertiaTensor();
}

void ActorImpl::setMass(float mass)
{
    if (m_body == nullptr || !isFinite(mass) || mass <= 0)
        return;
    // The inertia is not scaled with the new mass; it stays as last set or computed.
    m_mass = mass;
    applyMassProps();
}

void ActorImpl::setCMassOffsetLocalPose(const Pose& pose)
{
    if (m_body == nullptr || !isValidPose(pose))
        return;
    // Read before m_massLocal changes, because pose() depends on it; the actor must stay where it
    // is while its centre of mass moves.
    btTransform actorPose = this->pose();
    m_massLocal = toBt(pose);
    ++m_massRevision;
    // Compound children are stored relative to the mass frame. With the mass at (0, 1, 0), a shape
    // at local (0, 1, 0) moves to the compound's origin. Triggers have no child there and are
    // skipped.
    btTransform toBody = m_massLocal.inverse();
    for (int i = 0; i < m_shapes.size(); ++i)
    {
        const ShapeImpl& s = *m_shapes[i];
        int child = s.isTrigger() ? -1 : m_compound->findChild(s.geometry());
        if (child >= 0)
            m_compound->updateChildTransform(child, toBody * s.local(), true);
    }
    // The velocities carry over unchanged to the new centre of mass, with no correction for the
    // shift on a spinning body.
    btVector3 v = m_body->getLinearVelocity(), w = m_body->getAngularVelocity();
    m_body->setCenterOfMassTransform(actorPose * m_massLocal);
    m_body->setLinearVelocity(v);
    m_body->setAngularVelocity(w);
    shapesChanged();
}

void ActorImpl::setMassSpaceInertiaTensor(const Vec3& inertia)
{
    if (m_body == nullptr || !isFinite(inertia) || inertia.x < 0 || inertia.y < 0 || inertia.z < 0)
        return;
    // A zero component makes Bullet store an inverse of 0, so torque cannot turn the body about
    // that axis.
    m_inertia = toBt(inertia);
    applyMassProps();
}

// A positive totalMass takes precedence over density. Volumes 1 and 3 at density 2 give mass 8,
// shared as 2 and 6; a totalMass of 10 would be shared as 2.5 and 7.5. Returns false and changes
// nothing if the mass comes out as 0.
bool ActorImpl::updateMassFromShapes(float density, float totalMass)
{
    if (m_body == nullptr || !isFinite(density) || !isFinite(totalMass) || density < 0 || totalMass < 0)
        return false;
    btCompoundShape solids(false, m_shapes.size());
    btAlignedObjectArray<btScalar> volumes;
    btScalar volumeSum = 0;
    for (int i = 0; i < m_shapes.size(); ++i)
    {
        const ShapeImpl& s = *m_shapes[i];
        if (s.isTrigger() || s.isTriangleMesh())
            continue;
        // Children go in at their actor-space poses, not at the compound's mass-relative ones, so
        // the principal frame found below is directly the new mass offset. The temporary compound
        // does not own the geometry.
        solids.addChildShape(s.local(), s.geometry());
        volumes.push_back(s.volume());
        volumeSum += s.volume();
    }
    float mass = totalMass > 0 ? totalMass : density * volumeSum;
    if (!(mass > 0))
        return false;
    // Reached only with a given totalMass, as density times no volume is 0. With no solid to
    // measure, the centre of mass goes to the actor origin with unit inertia.
    if (solids.getNumChildShapes() == 0)
    {
        m_mass = mass;
        m_inertia = btVector3(1, 1, 1);
        setCMassOffsetLocalPose(Pose{});
        applyMassProps();
        return true;
    }
    btAlignedObjectArray<btScalar> masses;
    // If all volumes are 0, the mass is split evenly, which avoids dividing by zero.
    for (int i = 0; i < volumes.size(); ++i)
        masses.push_back(volumeSum > 0 ? mass * volumes[i] / volumeSum : mass / volumes.size());
    btTransform principal;
    btVector3 inertia;
    solids.calculatePrincipalAxisTransform(&masses[0], principal, inertia);
    inertia.setMax(btVector3(0, 0, 0)); // the diagonalisation may leave -0.0000001 on a flat shape
    m_mass = mass;
    m_inertia = inertia;
    setCMassOffsetLocalPose(fromBt(principal));
    // Runs after the mass frame has moved, so the world inertia tensor is built from the new axes
    // and the new values together.
    applyMassProps();
    return true;
}

void ActorImpl::setLinearDamping(float damping)
{
    if (m_body == nullptr || !isFinite(damping) || damping < 0)
        return;
    m_linearDrag = damping;
    // Bullet sets both factors in one call, so the other one is passed again from its stored rate.
    m_body->setDamping(bulletDamping(m_linearDrag), bulletDamping(m_angularDrag));
}

void ActorImpl::setAngularDamping(float damping)
{
    if (m_body == nullptr || !isFinite(damping) || damping < 0)
        return;
    m_angularDrag = damping;
    m_body->setDamping(bulletDamping(m_linearDrag), bulletDamping(m_angularDrag));
}

// ---------------------------------------------------------------------- flags

void ActorImpl::clearBodyFlag(uint32_t flag)
{
    if ((flag & kBodyKinematic) && isKinematic())
    {
        for (int i = 0; i < m_shapes.size(); ++i)
        {
            if (m_shapes[i]->isTriangleMesh())
            {
                KIT_WARN("A body with a triangle-mesh shape must stay kinematic");
                // Only the kinematic bit is taken out of the request; other flags in the same call
                // are still cleared.
                flag &= ~uint32_t(kBodyKinematic);
                break;
            }
        }
    }
    applyFlags(m_flags & ~flag);
}

// Takes the complete new flag set, not a change to it. Unknown bits are dropped.
void ActorImpl::applyFlags(uint32_t flags)
{
    if (m_body == nullptr)
        return;
    flags &= kKnownBodyFlags;
    bool wasKinematic = isKinematic();
    bool nowKinematic = (flags & kBodyKinematic) != 0;
    bool switching = wasKinematic != nowKinematic && m_body->getBroadphaseHandle() != nullptr;
    // The world sorts bodies into moving and fixed when they are added.
    if (switching)
        removeFromWorld();
    // Stored before applyMassProps, which asks isKinematic and must see the new state.
    m_flags = flags;

    if (flags & kBodyDisableGravity)
    {
        // The Bullet flag stops the world from giving its own gravity back to the body when it is
        // added or when world gravity changes.
        m_body->setFlags(m_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        m_body->setFlags(m_body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_body->setGravity(toBt(m_scene.getGravity()));
    }
    // A factor of 0 blocks motion along an axis: freezing only Y gives (1, 0, 1).
    m_body->setLinearFactor(btVector3((flags & kBodyFrozenPosX) ? 0 : 1, (flags & kBodyFrozenPosY) ? 0 : 1,
                                      (flags & kBodyFrozenPosZ) ? 0 : 1));
    m_body->setAngularFactor(btVector3((flags & kBodyFrozenRotX) ? 0 : 1, (flags & kBodyFrozenRotY) ? 0 : 1,
                                       (flags & kBodyFrozenRotZ) ? 0 : 1));
    if (nowKinematic)
    {
        // A kinematic body never sleeps. Bullet's ordinary setActivationState cannot leave this
        // state, which is why the way back also uses the forced call.
        m_body->forceActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        m_body->setCollisionFlags(m_body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        if (wasKinematic)
        {
            m_body->forceActivationState(ACTIVE_TAG);
            m_body->setDeactivationTime(0);
        }
        m_hasTarget = false;
    }
    // Must follow setGravity: a body leaving kinematic mode still has inverse mass 0 there, so
    // Bullet only notes the acceleration, and setMassProps then turns it into a weight.
    applyMassProps();
    if (switching)
        addToWorld();
}

// ---------------------------------------------------------------------- sleep

void ActorImpl::wakeUp(float wakeCounter)
{
    if (m_body == nullptr || isKinematic() || !isFinite(wakeCounter))
        return;
    m_body->forceActivationState(ACTIVE_TAG);
    // Bullet counts time spent slow up to its deactivation time; starting the
    // count lower keeps the body awake for the given time at least.
    m_body->setDeactivationTime(gDeactivationTime - wakeCounter);
}

void ActorImpl::putToSleep()
{
    if (m_body == nullptr || isKinematic())
        return;
    // Clearing the velocities means that a later wakeUp starts from rest.
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
    m_body->forceActivationState(ISLAND_SLEEPING);
}

bool ActorImpl::isSleeping() const
{
    return m_body != nullptr && m_body->getActivationState() == ISLAND_SLEEPING;
}

void ActorImpl::setSolverIterationCount(uint32_t count)
{
    if (m_body == nullptr || count == 0)
        return;
    m_solverIterations = count;
    // Bullet's iteration count belongs to the whole world, so the scene receives the value while
    // the actor keeps its own for saving.
    m_scene.setSolverIterations(count);
}

bool ActorImpl::saveBodyToDesc(BodyDesc& desc) const
{
    if (m_body == nullptr)
        return false;
    desc.massLocalPose = fromBt(m_massLocal);
    desc.massSpaceInertia = fromBt(m_inertia);
    // Mass, inertia and damping come from the members, because Bullet holds zero mass for a
    // kinematic body and converted damping factors.
    desc.mass = m_mass;
    desc.linearVelocity = fromBt(m_body->getLinearVelocity());
    desc.angularVelocity = fromBt(m_body->getAngularVelocity());
    desc.linearDamping = m_linearDrag;
    desc.angularDamping = m_angularDrag;
    if (isSleeping())
    {
        desc.wakeUpCounter = 0;
    }
    else
    {
        // Reverses wakeUp: a deactivation time of 2 with 1.6 already counted leaves 0.4. The floor
        // of 0.001 keeps an awake body from being saved as 0, which the constructor would read as
        // asleep.
        float left = gDeactivationTime - m_body->getDeactivationTime();
        desc.wakeUpCounter = left > 1e-3f ? left : 1e-3f;
    }
    // Sleep thresholds are saved as resolved values, so an SDK default becomes a fixed number,
    // while maxAngularVelocity keeps a negative value that selects the default.
    desc.sleepLinearVelocity = m_body->getLinearSleepingThreshold();
    desc.sleepAngularVelocity = m_body->getAngularSleepingThreshold();
    desc.maxAngularVelocity = m_maxAngularVelocity;
    desc.flags = m_flags;
    desc.solverIterationCount = m_solverIterations;
    return true;
}

} // namespace PhysicsKit
