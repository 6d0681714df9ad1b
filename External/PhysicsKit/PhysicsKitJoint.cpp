// Revolute joints: one Bullet 6-DoF spring constraint whose first angular
// axis is the hinge and whose other five axes are locked. Bullet body A is
// the kit's actor 0, body B the kit's actor 1 (or the world); Bullet's first
// angle is then the turn of actor 0 relative to actor 1. Breaking is
// measured from the constraint's feedback after each step: Bullet's own
// breaking impulse covers the force only.

#include "External/PhysicsKit/PhysicsKitInternal.h"

#include <cfloat>
#include <cmath>

namespace PhysicsKit
{

namespace
{

constexpr float kMaxBulletVelocity = 1e6f;

bool unitInRange(float v)
{
    return v >= 0 && v <= 1;
}

// The orthonormal frame of a side: x the axis, y the normal; false when the
// two are zero or parallel.
bool frameBasis(const Vec3& axis, const Vec3& normal, btMatrix3x3& r_basis)
{
    if (!isFinite(axis) || !isFinite(normal))
        return false;
    btVector3 x = toBt(axis), y = toBt(normal);
    if (x.length2() < 1e-12f || y.length2() < 1e-12f)
        return false;
    x.normalize();
    y -= x * x.dot(y);
    if (y.length2() < 1e-8f * toBt(normal).length2())
        return false;
    y.normalize();
    btVector3 z = x.cross(y);
    r_basis.setValue(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return true;
}

} // namespace

bool JointImpl::validate(const SceneImpl& scene, const JointDesc& desc)
{
    if (desc.type != kJointRevolute || scene.world() == nullptr)
        return false;
    const auto& d = static_cast<const RevoluteJointDesc&>(desc);
    auto* a0 = static_cast<ActorImpl*>(d.actor[0]);
    auto* a1 = static_cast<ActorImpl*>(d.actor[1]);
    if (a0 == a1)
        return false;
    SceneImpl& mine = const_cast<SceneImpl&>(scene);
    bool dynamic = false;
    for (ActorImpl* a : {a0, a1})
    {
        if (a == nullptr)
            continue;
        if (mine.actors().findLinearSearch(a) == mine.actors().size())
            return false;
        dynamic = dynamic || a->isDynamic();
    }
    if (!dynamic)
        return false;
    btMatrix3x3 basis;
    for (int i = 0; i < 2; ++i)
        if (!isFinite(d.localAnchor[i]) || !frameBasis(d.localAxis[i], d.localNormal[i], basis))
            return false;
    if (!(d.maxForce > 0) || !(d.maxTorque > 0))
        return false;
    const JointLimitDesc* limits[2] = {&d.limit.low, &d.limit.high};
    for (const JointLimitDesc* l : limits)
        if (!isFinite(l->value) || !unitInRange(l->restitution) || !unitInRange(l->hardness))
            return false;
    if ((d.flags & kRevoluteLimitEnabled) && d.limit.low.value > d.limit.high.value)
        return false;
    if (!(d.spring.spring >= 0) || !(d.spring.damper >= 0) || !isFinite(d.spring.spring) ||
        !isFinite(d.spring.damper) || !isFinite(d.spring.targetValue))
        return false;
    if (!(d.motor.maxForce >= 0) || !isFinite(d.motor.maxForce) || std::isnan(d.motor.velTarget))
        return false;
    return true;
}

JointImpl::JointImpl(SceneImpl& scene, const RevoluteJointDesc& desc) : m_scene(scene), m_desc(desc)
{
    userData = desc.userData;
    build();
}

JointImpl::~JointImpl()
{
    destroyConstraint();
}

Scene& JointImpl::getScene() const
{
    return m_scene;
}

void JointImpl::getActors(Actor** actor0, Actor** actor1) const
{
    if (actor0 != nullptr)
        *actor0 = m_desc.actor[0];
    if (actor1 != nullptr)
        *actor1 = m_desc.actor[1];
}

void JointImpl::setBreakable(float maxForce, float maxTorque)
{
    if (!(maxForce > 0) || !(maxTorque > 0))
        return;
    m_desc.maxForce = maxForce;
    m_desc.maxTorque = maxTorque;
}

void JointImpl::getBreakable(float& maxForce, float& maxTorque) const
{
    maxForce = m_desc.maxForce;
    maxTorque = m_desc.maxTorque;
}

void JointImpl::saveToDesc(RevoluteJointDesc& desc) const
{
    desc = m_desc;
    desc.userData = userData;
}

bool JointImpl::loadFromDesc(const RevoluteJointDesc& desc)
{
    if (!validate(m_scene, desc))
    {
        KIT_WARN("Revolute joint description is invalid");
        return false;
    }
    bool rebuild = m_broken || desc.actor[0] != m_desc.actor[0] || desc.actor[1] != m_desc.actor[1];
    for (int i = 0; i < 2 && !rebuild; ++i)
    {
        auto same = [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
        rebuild = !same(desc.localAnchor[i], m_desc.localAnchor[i]) ||
                  !same(desc.localAxis[i], m_desc.localAxis[i]) ||
                  !same(desc.localNormal[i], m_desc.localNormal[i]);
    }
    m_desc = desc;
    userData = desc.userData;
    if (rebuild)
    {
        destroyConstraint();
        m_broken = false;
        build();
    }
    else
    {
        applyDrives();
        for (Actor* a : m_desc.actor)
            if (a != nullptr)
                a->wakeUp(kDefaultWakeUpCounter);
    }
    return true;
}

btTransform JointImpl::bulletFrame(int side) const
{
    btMatrix3x3 basis;
    frameBasis(m_desc.localAxis[side], m_desc.localNormal[side], basis);
    btTransform frame(basis, toBt(m_desc.localAnchor[side]));
    auto* actor = static_cast<ActorImpl*>(m_desc.actor[side]);
    if (actor == nullptr)
        return frame; // world frame: Bullet's fixed body sits at the origin
    if (actor->body() == nullptr)
        return actor->pose() * frame;
    return actor->massLocal().inverse() * frame;
}

void JointImpl::build()
{
    auto* a0 = static_cast<ActorImpl*>(m_desc.actor[0]);
    auto* a1 = static_cast<ActorImpl*>(m_desc.actor[1]);
    btRigidBody& bodyA = a0 != nullptr && a0->body() != nullptr ? *a0->body() : m_scene.fixedBody();
    btRigidBody& bodyB = a1 != nullptr && a1->body() != nullptr ? *a1->body() : m_scene.fixedBody();
    m_constraint = new btGeneric6DofSpring2Constraint(bodyA, bodyB, bulletFrame(0), bulletFrame(1), RO_XYZ);
    m_constraint->setLinearLowerLimit(btVector3(0, 0, 0));
    m_constraint->setLinearUpperLimit(btVector3(0, 0, 0));
    m_constraint->setLimit(4, 0, 0);
    m_constraint->setLimit(5, 0, 0);
    m_constraint->setJointFeedback(&m_feedback);
    m_constraint->enableFeedback(true);
    rememberActors();
    applyDrives();
    m_scene.world()->addConstraint(m_constraint, true);
    for (ActorImpl* a : {a0, a1})
        if (a != nullptr && a->body() != nullptr && !a->isKinematic())
            a->wakeUp(kDefaultWakeUpCounter);
}

void JointImpl::rememberActors()
{
    for (int i = 0; i < 2; ++i)
    {
        auto* a = static_cast<ActorImpl*>(m_desc.actor[i]);
        m_revision[i] = a != nullptr ? a->massRevision() : 0;
        m_staticPose[i] = a != nullptr && a->body() == nullptr ? a->pose() : btTransform::getIdentity();
    }
}

void JointImpl::refreshFrames()
{
    m_constraint->setFrames(bulletFrame(0), bulletFrame(1));
    rememberActors();
}

void JointImpl::destroyConstraint()
{
    if (m_constraint == nullptr)
        return;
    m_scene.world()->removeConstraint(m_constraint);
    delete m_constraint;
    m_constraint = nullptr;
}

void JointImpl::breakOff()
{
    destroyConstraint();
    m_broken = true;
}

void JointImpl::detachActor(const ActorImpl* actor)
{
    breakOff();
    for (auto& a : m_desc.actor)
        if (a == actor)
            a = nullptr;
}

void JointImpl::applyDrives()
{
    if (m_constraint == nullptr)
        return;
    if (m_desc.flags & kRevoluteLimitEnabled)
        m_constraint->setLimit(3, m_desc.limit.low.value, m_desc.limit.high.value);
    else
        m_constraint->setLimit(3, 1, -1); // low above high: free
    bool motor = (m_desc.flags & kRevoluteMotorEnabled) != 0;
    m_constraint->enableMotor(3, motor);
    float target = m_desc.motor.velTarget;
    target = target > kMaxBulletVelocity ? kMaxBulletVelocity
                                         : (target < -kMaxBulletVelocity ? -kMaxBulletVelocity : target);
    m_constraint->setTargetVelocity(3, target);
    m_constraint->setMaxMotorForce(3, m_desc.motor.maxForce);
    bool spring = (m_desc.flags & kRevoluteSpringEnabled) != 0;
    m_constraint->enableSpring(3, spring);
    m_constraint->setStiffness(3, m_desc.spring.spring, false);
    m_constraint->setDamping(3, m_desc.spring.damper, false);
    m_constraint->setEquilibriumPoint(3, m_desc.spring.targetValue);
}

void JointImpl::beforeStep()
{
    if (m_constraint == nullptr)
        return;
    // Bullet keeps the frames in the bodies' centre-of-mass frames, and a
    // static actor's in the world: refresh them when either moved.
    bool refresh = false;
    for (int i = 0; i < 2; ++i)
    {
        auto* a = static_cast<ActorImpl*>(m_desc.actor[i]);
        if (a == nullptr)
            continue;
        if (a->body() == nullptr)
            refresh = refresh || !(a->pose() == m_staticPose[i]);
        else if (a->massRevision() != m_revision[i])
            refresh = true;
    }
    if (refresh)
        refreshFrames();
    float angle = getAngle();
    if (m_desc.flags & kRevoluteLimitEnabled)
    {
        // One bounce per axis in Bullet: the nearer limit's.
        float low = m_desc.limit.low.value, high = m_desc.limit.high.value;
        bool nearLow = std::fabs(angle - low) < std::fabs(angle - high);
        m_constraint->setBounce(3, nearLow ? m_desc.limit.low.restitution : m_desc.limit.high.restitution);
    }
    if ((m_desc.flags & kRevoluteMotorEnabled) && m_desc.motor.freeSpin)
    {
        // Free spin: drive up to the target, never brake a joint turning faster.
        float v = getVelocity(), target = m_desc.motor.velTarget;
        bool faster = target >= 0 ? v > target : v < target;
        m_constraint->enableMotor(3, !faster);
    }
    m_feedback.m_appliedForceBodyA.setZero();
    m_feedback.m_appliedForceBodyB.setZero();
    m_feedback.m_appliedTorqueBodyA.setZero();
    m_feedback.m_appliedTorqueBodyB.setZero();
}

float JointImpl::getAngle() const
{
    if (m_constraint == nullptr)
        return 0;
    m_constraint->calculateTransforms();
    return m_constraint->getAngle(0);
}

float JointImpl::getVelocity() const
{
    if (m_constraint == nullptr)
        return 0;
    m_constraint->calculateTransforms();
    btVector3 axis = m_constraint->getCalculatedTransformA().getBasis().getColumn(0);
    btVector3 w0 = m_constraint->getRigidBodyA().getAngularVelocity();
    btVector3 w1 = m_constraint->getRigidBodyB().getAngularVelocity();
    return float((w0 - w1).dot(axis));
}

bool JointImpl::measure(float, float& force, float& torque) const
{
    if (m_constraint == nullptr)
        return false;
    // The side with a real body: the force on it, and the torque about the
    // anchor (the feedback's torque is about the body's centre of mass).
    bool useB = &m_constraint->getRigidBodyA() == &m_scene.fixedBody();
    const btRigidBody& body = useB ? m_constraint->getRigidBodyB() : m_constraint->getRigidBodyA();
    const btVector3& f = useB ? m_feedback.m_appliedForceBodyB : m_feedback.m_appliedForceBodyA;
    const btVector3& t = useB ? m_feedback.m_appliedTorqueBodyB : m_feedback.m_appliedTorqueBodyA;
    btVector3 anchor =
        (useB ? m_constraint->getCalculatedTransformB() : m_constraint->getCalculatedTransformA())
            .getOrigin();
    btVector3 aboutAnchor = t - (anchor - body.getCenterOfMassPosition()).cross(f);
    force = f.length();
    torque = aboutAnchor.length();
    return true;
}

// ------------------------------------------------------------------- scene

btRigidBody& SceneImpl::fixedBody()
{
    if (m_fixedBody == nullptr)
    {
        m_fixedBody = new btRigidBody(0, nullptr, nullptr);
        m_fixedBody->setMassProps(0, btVector3(0, 0, 0));
    }
    return *m_fixedBody;
}

Joint* SceneImpl::createJoint(const JointDesc& desc)
{
    if (!JointImpl::validate(*this, desc))
    {
        m_sdk.report(kDebugWarning, "Joint description is invalid", __FILE__, __LINE__);
        return nullptr;
    }
    auto* joint = new JointImpl(*this, static_cast<const RevoluteJointDesc&>(desc));
    m_joints.push_back(joint);
    return joint;
}

void SceneImpl::releaseJoint(Joint& joint)
{
    auto* impl = static_cast<JointImpl*>(&joint);
    int index = m_joints.findLinearSearch(impl);
    if (index == m_joints.size())
        return;
    for (int i = index; i + 1 < m_joints.size(); ++i)
        m_joints[i] = m_joints[i + 1];
    m_joints.pop_back();
    delete impl;
}

void SceneImpl::detachJoints(const ActorImpl* actor)
{
    for (int i = 0; i < m_joints.size(); ++i)
        if (m_joints[i]->uses(actor))
            m_joints[i]->detachActor(actor);
}

void SceneImpl::reportJoints(float dt)
{
    for (int i = 0; i < m_joints.size();)
    {
        JointImpl* joint = m_joints[i];
        float force = 0, torque = 0, maxForce, maxTorque;
        joint->getBreakable(maxForce, maxTorque);
        if (joint->isBroken() || !joint->measure(dt, force, torque) ||
            (force <= maxForce && torque <= maxTorque))
        {
            ++i;
            continue;
        }
        joint->breakOff();
        float breaking = force > maxForce ? force : torque;
        if (m_notify != nullptr && m_notify->onJointBreak(breaking, *joint))
        {
            releaseJoint(*joint);
            continue;
        }
        ++i;
    }
}

} // namespace PhysicsKit
