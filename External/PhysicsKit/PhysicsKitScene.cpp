// Scenes: the Bullet world, the pair filter, the step and the scene queries.

#include "External/PhysicsKit/PhysicsKitInternal.h"

#include <cmath>

namespace PhysicsKit
{

namespace
{

// The user pointer has two meanings: for a trigger ghost it is the ShapeImpl, otherwise the
// ActorImpl. The user index must be tested before the cast, and an object without an owner gives
// null.
ActorImpl* actorOf(const btCollisionObject* object)
{
    void* owner = object->getUserPointer();
    if (owner == nullptr)
        return nullptr;
    if (object->getUserIndex() == kObjectTrigger)
        return &static_cast<ShapeImpl*>(owner)->actor();
    return static_cast<ActorImpl*>(owner);
}

// Pairs worth a narrow-phase look. Layers are not tested here but per child
// pair in every step (the compound hooks), so that layer and matrix changes
// take effect at once on pairs already found.
class PairFilter final : public btOverlapFilterCallback, public KitObject
{
public:
    // Called by Bullet's pair cache before it stores a pair, and again by CcdSweep through that
    // cache, so both follow the same rules.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        ActorImpl* a0 = actorOf(o0);
        ActorImpl* a1 = actorOf(o1);
        // An actor's body and its own trigger ghosts must not meet. Objects without a kit actor
        // are left out as well.
        if (a0 == nullptr || a1 == nullptr || a0 == a1)
            return false;
        bool trigger0 = o0->getUserIndex() == kObjectTrigger;
        bool trigger1 = o1->getUserIndex() == kObjectTrigger;
        if (trigger0 && trigger1)
            return false;
        // A trigger needs one dynamic actor on either side, and a kinematic one will do. Two
        // static actors cannot start or end an overlap by moving.
        if (trigger0 || trigger1)
            return a0->isDynamic() || a1->isDynamic();
        // A solid pair needs at least one body that forces can move: kinematic against kinematic
        // or static is dropped, while a free body against either is kept.
        bool moving0 = a0->isDynamic() && !a0->isKinematic();
        bool moving1 = a1->isDynamic() && !a1->isKinematic();
        return moving0 || moving1;
    }
};

// Continuous collision for bodies whose shape is a compound, which Bullet's
// own motion clamping skips (it handles convex bodies only): before the
// positions are integrated, each fast body sweeps a sphere of its swept
// radius along its motion; on a hit its velocities are scaled so that the
// step ends at the hit, and restored afterwards, as Bullet's clamping does.
struct CcdSweep final : btCollisionWorld::ClosestConvexResultCallback
{
    // Holds plain pointers to the body and the pair cache and is used for a single sweep within
    // integrateTransforms.
    CcdSweep(btCollisionObject* me, const btVector3& from, const btVector3& to, btOverlappingPairCache* pairs)
        : ClosestConvexResultCallback(from, to), m_me(me), m_pairs(pairs)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Objects without contact response, such as trigger ghosts, must not stop a body.
        if (other == m_me || !other->hasContactResponse())
            return false;
        if (!m_pairs->needsBroadphaseCollision(proxy, m_me->getBroadphaseHandle()))
            return false;
        // Already touching: the contact solver takes care of it.
        btBroadphasePair* pair = m_pairs->findPair(m_me->getBroadphaseHandle(), proxy);
        // The algorithm is created once the narrow phase has looked at the pair, so it may still
        // be null. Clamping a body that already rests on the other object would hold it in place,
        // as the hit would come at the very start of the motion.
        if (pair != nullptr && pair->m_algorithm != nullptr)
        {
            btManifoldArray manifolds;
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i)
                if (manifolds[i]->getNumContacts() > 0)
                    return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface whose normal points along the motion is being left. Returning 1 ignores the
        // hit without shortening the sweep, so a farther obstacle can still be found.
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= 0)
            return 1; // moving away
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    btCollisionObject* m_me;
    btOverlappingPairCache* m_pairs;
};

class KitWorld final : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    // Bullet calls this after the solver has set the velocities and before positions move. Scaling
    // the velocities shortens the motion of this one step; the base class does the integration
    // itself.
    void integrateTransforms(btScalar timeStep) override
    {
        m_clamped.resize(0);
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            // Convex bodies are left to Bullet's own clamping; sleeping and kinematic ones are not
            // swept at all.
            if (!body->isActive() || body->isStaticOrKinematicObject() ||
                body->getCollisionShape()->isConvex())
                continue;
            // Both sides are squared lengths, and zero means that continuous collision is off for
            // the body. With a threshold of 0.5 (squared 0.25), a body at 60 in a step of 0.02
            // moves 1.2, squared 1.44, and is swept.
            btScalar threshold2 = body->getCcdSquareMotionThreshold();
            if (threshold2 == 0)
                continue;
            btTransform predicted;
            body->predictIntegratedTransform(timeStep, predicted);
            const btVector3& from = body->getWorldTransform().getOrigin();
            if ((predicted.getOrigin() - from).length2() <= threshold2)
                continue;
            btSphereShape probe(body->getCcdSweptSphereRadius());
            CcdSweep sweep(body, from, predicted.getOrigin(), getBroadphase()->getOverlappingPairCache());
            // A sphere looks the same in any rotation, so identity will do for both ends.
            btTransform start(btQuaternion::getIdentity(), from),
                end(btQuaternion::getIdentity(), predicted.getOrigin());
            convexSweepTest(&probe, start, end, sweep);
            if (!sweep.hasHit() || sweep.m_closestHitFraction >= 1)
                continue;
            // The true velocities are saved before they are scaled. With a hit at fraction 0.25, a
            // motion of 1.2 becomes 0.3 and the spin shrinks by the same factor.
            m_clamped.push_back({body, body->getLinearVelocity(), body->getAngularVelocity()});
            body->setLinearVelocity(body->getLinearVelocity() * sweep.m_closestHitFraction);
            body->setAngularVelocity(body->getAngularVelocity() * sweep.m_closestHitFraction);
        }
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        // Without the restore, the body would lose speed for good, and the next step's solver
        // would see a weaker impact than the real one.
        for (int i = 0; i < m_clamped.size(); ++i)
        {
            m_clamped[i].body->setLinearVelocity(m_clamped[i].linear);
            m_clamped[i].body->setAngularVelocity(m_clamped[i].angular);
        }
    }

private:
    struct Clamped
    {
        btRigidBody* body;
        btVector3 linear, angular;
    };
    btAlignedObjectArray<Clamped> m_clamped;
};

} // namespace

void KitCompound::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const
{
    // An empty compound gets a box of zero size at its own position; the base class is asked only
    // when there is a child to bound.
    if (getNumChildShapes() == 0)
    {
        aabbMin = aabbMax = t.getOrigin();
        return;
    }
    btCompoundShape::getAabb(t, aabbMin, aabbMax);
}

// Compares shape addresses and gives -1 when the shape is not a child. The result holds until the
// child list changes, since it is a position in that list.
int KitCompound::findChild(const btCollisionShape* shape) const
{
    for (int i = 0; i < getNumChildShapes(); ++i)
        if (getChildShape(i) == shape)
            return i;
    return -1;
}

// ---------------------------------------------------------------------- scene

SceneImpl::SceneImpl(SdkImpl& sdk, const SceneDesc& desc, bool inactive) : m_sdk(sdk), m_gravity(desc.gravity)
{
    // One row per group with one bit per partner: all groups collide with each other until
    // setGroupCollisionFlag clears a bit.
    for (uint32_t& row : m_groupCollision)
        row = 0xffffffffu;
    MaterialDesc standard;
    standard.dynamicFriction = 0.5f;
    standard.staticFriction = 0.5f;
    // Must be the first entry: material() falls back to slot 0, and createMaterial starts its
    // search after it.
    m_materials.push_back(new MaterialImpl(*this, 0, standard));
    // An inactive scene has materials, settings and actor lists but no Bullet world. That is why
    // the methods that reach into m_world test it for null.
    if (inactive)
        return;
    m_config = new btDefaultCollisionConfiguration();
    m_dispatcher = new btCollisionDispatcher(m_config);
    m_broadphase = new btDbvtBroadphase();
    m_solver = new btSequentialImpulseConstraintSolver();
    m_world = new KitWorld(m_dispatcher, m_broadphase, m_solver, m_config);
    m_world->setGravity(toBt(m_gravity));
    m_filter = new PairFilter();
    // The cache keeps the bare pointer, so the filter belongs to the scene and is deleted after
    // the broadphase.
    m_broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_filter);
    m_ghostPairs = new btGhostPairCallback();
    // Bullet's ghost objects learn of their overlaps through this callback; without it, their own
    // pair lists would stay empty.
    m_broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(m_ghostPairs);
    // The last argument asks for the call before the tick, and the scene passed as user info is
    // what preTick casts back.
    m_world->setInternalTickCallback(preTick, this, true);
    m_world->getSolverInfo().m_numIterations = 4;
    // Friction along two directions, with the impulses written back to the
    // points, which the contact reports sum.
    m_world->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
}

SceneImpl::~SceneImpl()
{
    // Joints go first, while the bodies they connect still exist. Taking the last one each time
    // relies on releaseJoint shortening the list, or the loop would not end.
    while (m_joints.size() > 0)
        releaseJoint(*m_joints[m_joints.size() - 1]);
    delete m_fixedBody;
    // Actors must go while the world is still there, and before the materials their shapes refer
    // to.
    while (m_actors.size() > 0)
        releaseActor(*m_actors[m_actors.size() - 1]);
    for (int i = 0; i < m_materials.size(); ++i)
        delete m_materials[i];
    // The world uses the solver, broadphase and dispatcher, so it is deleted before them, and the
    // configuration follows the dispatcher built on it. In an inactive scene these are null
    // deletes, which do nothing.
    delete m_world;
    delete m_solver;
    delete m_broadphase;
    delete m_dispatcher;
    delete m_config;
    delete m_ghostPairs;
    delete m_filter;
}

void SceneImpl::setGravity(const Vec3& g)
{
    // A gravity with NaN or infinity is ignored and the old one stays, since it would spread into
    // the velocities of the bodies.
    if (!isFinite(g))
        return;
    m_gravity = g;
    if (m_world != nullptr)
        m_world->setGravity(toBt(g));
}

void SceneImpl::setTiming(float maxTimestep, uint32_t maxIter, TimeStepMethod method)
{
    // The step always advances by exactly the time given (one Bullet step of
    // that length); the values are kept for the read-back.
    m_maxTimestep = maxTimestep;
    m_maxIter = maxIter;
    m_timeStepMethod = method;
}

void SceneImpl::getTiming(float& maxTimestep, uint32_t& maxIter, TimeStepMethod& method) const
{
    maxTimestep = m_maxTimestep;
    maxIter = m_maxIter;
    method = m_timeStepMethod;
}

void SceneImpl::setActorGroupPairFlags(uint16_t group1, uint16_t group2, uint32_t flags)
{
    // The table covers groups 0 to 31; a call with a larger number changes nothing.
    if (group1 >= 32 || group2 >= 32)
        return;
    // Written both ways round, so a lookup need not sort its arguments.
    m_pairFlags[group1][group2] = m_pairFlags[group2][group1] = flags;
}

uint32_t SceneImpl::getActorGroupPairFlags(uint16_t group1, uint16_t group2) const
{
    // No flags means that reportContacts sends nothing for such a pair.
    if (group1 >= 32 || group2 >= 32)
        return 0;
    return m_pairFlags[group1][group2];
}

void SceneImpl::setGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable)
{
    if (group1 >= 32 || group2 >= 32)
        return;
    // Both rows are kept in step. Enabling groups 3 and 5 sets bit 5 in row 3 and bit 3 in row 5,
    // so the matrix stays symmetric and either row can be asked.
    if (enable)
    {
        m_groupCollision[group1] |= 1u << group2;
        m_groupCollision[group2] |= 1u << group1;
    }
    else
    {
        m_groupCollision[group1] &= ~(1u << group2);
        m_groupCollision[group2] &= ~(1u << group1);
    }
}

bool SceneImpl::getGroupCollisionFlag(uint16_t group1, uint16_t group2) const
{
    if (group1 >= 32 || group2 >= 32)
        return false;
    return groupsCollide(group1, group2);
}

Actor* SceneImpl::createActor(const ActorDesc& desc)
{
    // A refused description gives null and leaves the scene untouched. The scene owns the actor
    // from here on; releaseActor or the destructor deletes it.
    if (!ActorImpl::validate(desc))
        return nullptr;
    auto* actor = new ActorImpl(*this, desc);
    m_actors.push_back(actor);
    return actor;
}

void SceneImpl::releaseActor(Actor& actor)
{
    auto* impl = static_cast<ActorImpl*>(&actor);
    int index = m_actors.findLinearSearch(impl);
    // Bullet's linear search gives the size when nothing is found, so an actor that is not in this
    // scene's list is left alone.
    if (index == m_actors.size())
        return;
    // Keep creation order for the rest: the step visits actors in this order.
    for (int i = index; i + 1 < m_actors.size(); ++i)
        m_actors[i] = m_actors[i + 1];
    // After the shift the last slot repeats its neighbour, or holds the released actor if that was
    // the last. It is dropped before the delete, so the list has no dangling entry while the
    // actor's destructor runs.
    m_actors.pop_back();
    delete impl;
}

int SceneImpl::getNbStaticShapes() const
{
    int n = 0;
    for (int i = 0; i < m_actors.size(); ++i)
        if (!m_actors[i]->isDynamic())
            n += m_actors[i]->getNbShapes();
    return n;
}

int SceneImpl::getNbDynamicShapes() const
{
    int n = 0;
    for (int i = 0; i < m_actors.size(); ++i)
        if (m_actors[i]->isDynamic())
            n += m_actors[i]->getNbShapes();
    return n;
}

void SceneImpl::setSolverIterations(uint32_t count)
{
    // A count of zero is ignored and the previous one stays in force; an inactive scene has no
    // solver settings to change.
    if (m_world != nullptr && count > 0)
        m_world->getSolverInfo().m_numIterations = int(count);
}

void SceneImpl::simulate(float elapsedTime)
{
    // Zero is accepted: fetchResults then still runs its step calls but sends no reports.
    // Negative, infinite and NaN times leave an earlier pending step as it was.
    if (!isFinite(elapsedTime) || elapsedTime < 0)
    {
        m_sdk.report(kErrorInvalidParameter, "Simulation time must be finite and not negative", __FILE__,
                     __LINE__);
        return;
    }
    // Nothing moves yet; the work is done in fetchResults. A second call before that replaces the
    // time and does not add to it.
    m_pendingStep = elapsedTime;
    m_stepPending = true;
}

// Runs the recorded step on the calling thread and returns when it is finished, so the argument
// has no effect. The order is: bring actors and joints up to date, step, let the actors take over
// the results, then report.
bool SceneImpl::fetchResults(bool)
{
    if (!m_stepPending)
        return false;
    // Cleared before the work, so a listener that calls fetchResults from a report gets false and
    // does not start a second step.
    m_stepPending = false;
    if (m_world == nullptr)
        return true;
    for (int i = 0; i < m_actors.size(); ++i)
    {
        m_actors[i]->beforeStep();
        m_actors[i]->applyAnisotropy();
    }
    for (int i = 0; i < m_joints.size(); ++i)
        m_joints[i]->beforeStep();
    // Bullet wants a positive speed while the kit's parameter is negated for it, as in
    // onContactAdded. It is set before each step so that a changed parameter is picked up.
    m_world->getSolverInfo().m_restitutionVelocityThreshold = -m_sdk.getParameter(kParamBounceThreshold);
    // No sub-steps: Bullet advances by exactly the given time in one step.
    m_world->stepSimulation(m_pendingStep, 0);
    // Comes before the reports, so that listeners see actors whose afterStep has already run.
    for (int i = 0; i < m_actors.size(); ++i)
        m_actors[i]->afterStep();
    // A step of zero length has no forces to derive, as reportContacts divides by the time; the
    // pairs of the last real step are kept.
    if (m_pendingStep > 0)
        dispatchReports(m_pendingStep);
    return true;
}

// Bullet calls this before the tick's simulation. It is a plain callback without an object, so the
// scene comes from the world's user info.
void SceneImpl::preTick(btDynamicsWorld* world, btScalar)
{
    auto* scene = static_cast<SceneImpl*>(world->getWorldUserInfo());
    float sdkMax = scene->m_sdk.getParameter(kParamMaxAngularVelocity);
    for (int i = 0; i < scene->m_actors.size(); ++i)
        scene->m_actors[i]->clampAngularVelocity(sdkMax);
}

// -------------------------------------------------------------------- queries

namespace
{

bool acceptsActor(const ActorImpl& actor, QueryShapes shapes)
{
    // The query's shapes argument is a bit mask tested against the actor's kind. Kinematic actors
    // are found under kDynamicShapes, since isDynamic is true for them too.
    return (shapes & (actor.isDynamic() ? kDynamicShapes : kStaticShapes)) != 0;
}

bool acceptsShape(const ShapeImpl& shape, uint32_t groups)
{
    // One bit per group: for a shape in group 3, a mask of 8 gives (8 >> 3) & 1 = 1 and lets it
    // through. The group must be below 32 for the shift to be defined.
    return !shape.getFlag(kShapeDisableRaycasting) && ((groups >> shape.getGroup()) & 1u) != 0;
}

float capLength(float length)
{
    // The negated comparison also catches NaN, which would pass a plain length < 0 test. Infinity
    // is cut to kMaxRayLength below.
    if (!(length >= 0))
        return 0; // NaN or negative
    return length > kMaxRayLength ? kMaxRayLength : length;
}

// Collects the objects whose broadphase boxes a ray crosses.
struct RayCandidates final : btBroadphaseRayCallback
{
    btAlignedObjectArray<const btCollisionObject*> objects;
    RayCandidates(const btVector3& dir, float length)
    {
        // Bullet's box test multiplies by the inverse direction. An axis the ray does not move
        // along gets a huge finite number, because infinity times a zero distance would give NaN.
        for (int i = 0; i < 3; ++i)
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        // Limits the walk to the ray's length; dir must be a unit vector for this to be a
        // distance.
        m_lambda_max = length;
    }
    // Only gathers; the exact tests run after the tree walk. A crossed box is no hit yet, and the
    // order found says nothing about distance. Returning true keeps the walk going.
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct BoxCandidates final : btBroadphaseAabbCallback
{
    btAlignedObjectArray<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Calls visit(shape) for every shape of the object a query may consider.
template <typename Visit>
bool forEachShape(const btCollisionObject* object, QueryShapes shapes, uint32_t groups, Visit visit)
{
    // A ghost stands for exactly one shape. The result tells the caller whether visit asked to
    // stop, not whether something was hit.
    if (object->getUserIndex() == kObjectTrigger)
    {
        auto* shape = static_cast<ShapeImpl*>(object->getUserPointer());
        if (acceptsActor(shape->actor(), shapes) && acceptsShape(*shape, groups))
            return visit(*shape);
        return false;
    }
    ActorImpl* actor = actorOf(object);
    if (actor == nullptr || !acceptsActor(*actor, shapes))
        return false;
    auto& list = actor->shapes();
    for (int i = 0; i < list.size(); ++i)
    {
        ShapeImpl& shape = *list[i];
        // Trigger shapes are in the actor's list too but are visited through their own ghost;
        // taking them here would use the body's box for them and could visit them twice.
        if (shape.isTrigger() || !acceptsShape(shape, groups))
            continue;
        if (visit(shape))
            return true;
    }
    return false;
}

// Remembers the nearest hit of a convex sweep against one geometry.
struct SweepResult final : btCollisionWorld::ConvexResultCallback
{
    bool hit = false;
    btVector3 point, normal;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        // Equal fractions keep the earlier hit. Lowering m_closestHitFraction afterwards lets
        // Bullet skip whatever lies farther along the sweep.
        if (r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        hit = true;
        m_closestHitFraction = r.m_hitFraction;
        point = r.m_hitPointLocal;
        // Bullet delivers the normal in either space; it is turned to world space so that callers
        // need not care.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

} // namespace

bool SceneImpl::raycast(const Ray& ray, QueryShapes shapes, uint32_t groups, float maxDist, bool any,
                        RaycastHit& r_hit) const
{
    if (m_world == nullptr || !isFinite(ray.orig) || !isFinite(ray.dir))
        return false;
    btVector3 origin = toBt(ray.orig);
    btVector3 dir = toBt(ray.dir);
    // Too short to normalize: anything under a length of 1e-6 has no usable direction and counts
    // as a miss.
    if (dir.length2() < 1e-12f)
        return false;
    dir.normalize();
    float length = capLength(maxDist);
    RayCandidates candidates(dir, length);
    m_broadphase->rayTest(origin, origin + dir * length, candidates);

    bool found = false;
    // Shrinks with each nearer hit and is passed on as the ray's length. After a hit at 8, later
    // shapes are tested up to 8 only; one at 5 replaces it and becomes the new limit.
    float best = length;
    for (int i = 0; i < candidates.objects.size(); ++i)
    {
        bool stop = forEachShape(candidates.objects[i], shapes, groups,
                                 [&](ShapeImpl& shape)
                                 {
                                     RaycastHit hit;
                                     if (!shape.intersectRay(origin, dir, best, hit))
                                         return false;
                                     if (!found || hit.distance < best)
                                     {
                                         r_hit = hit;
                                         best = hit.distance;
                                         found = true;
                                     }
                                     // For an any-hit query the first hit ends the search, so
                                     // r_hit need not be the nearest one.
                                     return any;
                                 });
        if (stop)
            break;
    }
    return found;
}

Shape* SceneImpl::raycastClosestShape(const Ray& ray, QueryShapes shapes, RaycastHit& hit, uint32_t groups,
                                      float maxDist) const
{
    // The result goes into a local first, so the caller's hit is untouched when nothing is struck.
    RaycastHit found;
    if (!raycast(ray, shapes, groups, maxDist, false, found))
        return nullptr;
    hit = found;
    return found.shape;
}

bool SceneImpl::raycastAnyShape(const Ray& ray, QueryShapes shapes, uint32_t groups, float maxDist) const
{
    RaycastHit found;
    return raycast(ray, shapes, groups, maxDist, true, found);
}

bool SceneImpl::linearCapsuleSweep(const Capsule& capsule, const Vec3& motion, QueryShapes shapes,
                                   SweepHit& hit, uint32_t groups) const
{
    if (m_world == nullptr || !isFinite(capsule.p0) || !isFinite(capsule.p1) || !isFinite(motion) ||
        !isFinite(capsule.radius) || capsule.radius <= 0)
        return false;
    btVector3 p0 = toBt(capsule.p0), p1 = toBt(capsule.p1);
    btVector3 move = toBt(motion);
    float moveLength = move.length();
    // A longer motion is shortened, not refused. hit.t is then a fraction of the shortened move.
    if (moveLength > kMaxRayLength)
        move *= kMaxRayLength / moveLength;

    // Bullet's capsule lies along its local Y axis.
    btVector3 axis = p1 - p0;
    // The distance between the end points is the length of the cylinder part; Bullet adds the
    // round caps of the given radius itself.
    float height = axis.length();
    btQuaternion turn = btQuaternion::getIdentity();
    // Coinciding end points make a sphere, which needs no turn, and dividing by the height would
    // fail.
    if (height > 1e-6f)
    {
        btVector3 y(0, 1, 0), a = axis / height;
        btVector3 c = y.cross(a);
        float d = y.dot(a);
        // The quaternion (cross, 1 + dot) turns Y onto the axis, but for an axis pointing straight
        // down all four parts approach zero, so a half turn about X is used. For an axis along X
        // it is (0, 0, -1, 1) before normalizing, a turn of -90 degrees about Z.
        if (d < -0.999999f)
            turn = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
        else
            turn = btQuaternion(c.x(), c.y(), c.z(), 1 + d).normalized();
    }
    btCapsuleShape cast(capsule.radius, height);
    btTransform from(turn, (p0 + p1) * 0.5f);
    btTransform to(turn, from.getOrigin() + move);

    // The capsule keeps its rotation during the sweep, so the box around its start and end boxes
    // contains the whole path.
    btVector3 minA, maxA, minB, maxB;
    cast.getAabb(from, minA, maxA);
    cast.getAabb(to, minB, maxB);
    minA.setMin(minB);
    maxA.setMax(maxB);
    BoxCandidates candidates;
    m_broadphase->aabbTest(minA, maxA, candidates);

    bool found = false;
    for (int i = 0; i < candidates.objects.size(); ++i)
    {
        const btCollisionObject* object = candidates.objects[i];
        // The visitor returns false throughout, so all candidates are looked at: they come in no
        // useful order, and the nearest can be the last.
        forEachShape(object, shapes, groups,
                     [&](ShapeImpl& shape)
                     {
                         SweepResult result;
                         // hit.t is read only after this call has written it; what the caller left
                         // there does not matter. Starting from the best fraction so far lets
                         // Bullet drop farther shapes.
                         result.m_closestHitFraction = found ? hit.t : 1.0f;
                         // Each shape is swept with its own geometry and transform and not as part
                         // of the compound, so it is known which shape was struck.
                         btCollisionWorld::objectQuerySingle(
                             &cast, from, to, const_cast<btCollisionObject*>(object), shape.geometry(),
                             shape.worldTransform(), result, 0);
                         if (result.hit && (!found || result.m_closestHitFraction < hit.t))
                         {
                             found = true;
                             hit.shape = &shape;
                             hit.t = result.m_closestHitFraction;
                             hit.point = fromBt(result.point);
                             btVector3 n = result.normal;
                             // A zero normal cannot be normalized and is passed on as it is.
                             if (n.length2() > 0)
                                 n.normalize();
                             hit.normal = fromBt(n);
                             hit.faceID = 0;
                         }
                         return false;
                     });
    }
    return found;
}

namespace
{
// The nearest contact of a convex sweep that the motion approaches.
struct ApproachingSweepResult final : btCollisionWorld::ConvexResultCallback
{
    explicit ApproachingSweepResult(const btVector3& motion) : m_motion(motion) {}
    bool hit = false;
    btVector3 point, normal;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Without a direction it cannot be decided whether the motion approaches, so the contact
        // is left out.
        if (n.length2() <= 0)
            return m_closestHitFraction;
        n.normalize();
        const btScalar length = m_motion.length();
        // Surfaces being left or slid along do not count. A capsule on a floor with normal (0, 1,
        // 0) that moves by (1, 0, 0) has a dot product of 0 and is not blocked. The limit scales
        // with the length, so it is an angle test.
        if (length <= 0 || n.dot(m_motion) >= -1e-4f * length)
            return m_closestHitFraction;
        // Tested after the direction, and the closest fraction is lowered only below. A contact
        // that is being left must not lower it, or it would hide an approaching one farther on.
        if (r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        hit = true;
        m_closestHitFraction = r.m_hitFraction;
        point = r.m_hitPointLocal;
        normal = n;
        return r.m_hitFraction;
    }
    btVector3 m_motion;
};
} // namespace

bool SceneImpl::sweepUprightCapsule(float radius, float height, const btVector3& from,
                                    const btVector3& motion, uint32_t groups, const ActorImpl* ignore,
                                    ShapeImpl*& r_shape, float& r_t, btVector3& r_point,
                                    btVector3& r_normal) const
{
    // The negated tests refuse NaN too. A height of zero is allowed and sweeps a sphere; a motion
    // of zero has nothing to approach and finds nothing.
    if (m_world == nullptr || !(radius > 0) || !(height >= 0) || motion.length2() <= 0)
        return false;
    // Bullet's capsule already stands along Y, so identity keeps it upright, and from is the
    // capsule's centre.
    btCapsuleShape cast(radius, height);
    btTransform start(btQuaternion::getIdentity(), from);
    btTransform end(btQuaternion::getIdentity(), from + motion);
    btVector3 minA, maxA, minB, maxB;
    cast.getAabb(start, minA, maxA);
    cast.getAabb(end, minB, maxB);
    minA.setMin(minB);
    maxA.setMax(maxB);
    BoxCandidates candidates;
    m_broadphase->aabbTest(minA, maxA, candidates);

    bool found = false;
    for (int i = 0; i < candidates.objects.size(); ++i)
    {
        const btCollisionObject* object = candidates.objects[i];
        forEachShape(object, kAllShapes, groups,
                     [&](ShapeImpl& shape)
                     {
                         // Triggers do not block, and an actor passed as ignore is left out with
                         // all its shapes; null leaves no one out.
                         if (shape.isTrigger() || &shape.actor() == ignore)
                             return false;
                         ApproachingSweepResult result(motion);
                         // As in linearCapsuleSweep, r_t is read only once found is set. The
                         // outputs are written only on a hit, so after false they hold what the
                         // caller put there.
                         result.m_closestHitFraction = found ? r_t : 1.0f;
                         btCollisionWorld::objectQuerySingle(
                             &cast, start, end, const_cast<btCollisionObject*>(object), shape.geometry(),
                             shape.worldTransform(), result, 0);
                         if (result.hit && (!found || result.m_closestHitFraction < r_t))
                         {
                             found = true;
                             r_shape = &shape;
                             r_t = result.m_closestHitFraction;
                             r_point = result.point;
                             r_normal = result.normal;
                         }
                         return false;
                     });
    }
    return found;
}

} // namespace PhysicsKit
