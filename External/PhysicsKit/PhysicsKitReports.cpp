// Materials, the contact-added hook that applies them, and the reports made
// after each step: Bullet calls nothing back, so the manifolds and the
// trigger ghosts' contacts are walked after the step and compared with the
// previous step's.

#include "External/PhysicsKit/PhysicsKitInternal.h"

#include <cmath>

namespace PhysicsKit
{

namespace
{

// Key of a pair of kit objects in the per-step tables.
struct PairKey
{
    // Member order is part of the key: the contact table puts the actor that comesFirst names in
    // a, and the trigger table puts the trigger shape there.
    const void* a;
    const void* b;
    // The two pointers are multiplied by different constants, so swapping a and b gives another
    // hash. The high half is folded into the low half because the result keeps 32 bits, and the
    // upper bits of the products would otherwise be lost.
    unsigned int getHash() const
    {
        uint64_t x = uint64_t(reinterpret_cast<uintptr_t>(a)) * 0x9E3779B97F4A7C15ull ^
                     uint64_t(reinterpret_cast<uintptr_t>(b)) * 0xC2B2AE3D27D4EB4Full;
        return unsigned(x ^ (x >> 32));
    }
    // The comparison is ordered: {x, y} and {y, x} are different keys. Whoever builds a key must
    // settle the order first, or one pair would be entered twice.
    bool equals(const PairKey& other) const { return a == other.a && b == other.b; }
};

// The kit shape of one side of a contact: the innermost wrapper whose
// geometry carries a ShapeImpl (a compound child, or a trigger's geometry).
const ShapeImpl* shapeOf(const btCollisionObjectWrapper* w, int& r_index)
{
    // The walk goes outwards from the innermost wrapper. A triangle of a mesh, for instance, has
    // no user pointer of its own, so the loop moves on to the parent that carries the ShapeImpl
    // and takes the index from that wrapper.
    for (; w != nullptr; w = w->m_parent)
    {
        void* owner = w->getCollisionShape()->getUserPointer();
        if (owner != nullptr)
        {
            r_index = w->m_index;
            return static_cast<const ShapeImpl*>(owner);
        }
    }
    // With -1 recorded in the point, pointShape later gives null for an actor's side.
    r_index = -1;
    return nullptr;
}

// Velocity of the body's material at a world-space point. Subtracting the centre of mass gives the
// lever arm that Bullet wants, so spin is included; an object that is not a rigid body, such as a
// ghost, counts as standing still.
btVector3 pointVelocity(const btCollisionObject* object, const btVector3& point)
{
    const btRigidBody* body = btRigidBody::upcast(object);
    if (body == nullptr)
        return btVector3(0, 0, 0);
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

// The shape of a manifold side: a trigger's own shape, or the actor's
// compound child that the contact hook recorded in the point's index.
ShapeImpl* pointShape(const btCollisionObject* object, int index)
{
    // A trigger ghost stands for one shape and its user pointer is that shape, so the index is not
    // looked at.
    if (object->getUserIndex() == kObjectTrigger)
        return static_cast<ShapeImpl*>(object->getUserPointer());
    // The cast is unchecked: an object that is not a trigger must have a compound as its collision
    // shape. Both report functions filter on the user index before they call this.
    auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    if (index < 0 || index >= compound->getNumChildShapes())
        return nullptr;
    return static_cast<ShapeImpl*>(compound->getChildShape(index)->getUserPointer());
}

// A static actor does not count as awake, so a pair of a sleeping body and a static actor has no
// awake side.
bool awake(const ActorImpl* a)
{
    return a->isDynamic() && !a->isSleeping();
}

// Pair order: bodies before static actors, then creation order.
bool comesFirst(const ActorImpl* a, const ActorImpl* b)
{
    // A body with serial 9 comes before a static actor with serial 2; serials decide only between
    // two actors of the same kind. The order does not depend on which side Bullet made body 0, so
    // a pair keeps its key from step to step.
    if (a->isDynamic() != b->isDynamic())
        return a->isDynamic();
    return a->serial() < b->serial();
}

} // namespace

// ----------------------------------------------------------------- materials

float combineMaterialValues(float a, CombineMode modeA, float b, CombineMode modeB)
{
    // The numerically larger mode wins, so the order of the enum values is the precedence. Values
    // 0.2 with kCombineMax and 0.8 with kCombineAverage give 0.8, while kCombineAverage on both
    // sides gives 0.5.
    switch (modeA > modeB ? modeA : modeB)
    {
    case kCombineMin:
        return a < b ? a : b;
    case kCombineMultiply:
        return a * b;
    case kCombineMax:
        return a > b ? a : b;
    case kCombineAverage:
    default:
        return 0.5f * (a + b);
    }
}

bool MaterialImpl::validate(const MaterialDesc& d)
{
    // A range test, which relies on kCombineAverage being the lowest mode and kCombineMax the
    // highest.
    auto mode = [](CombineMode m) { return m >= kCombineAverage && m <= kCombineMax; };
    // The restitution test is written as a negated range so that NaN, for which both comparisons
    // are false, is refused as well.
    if (!isFinite(d.dynamicFriction) || !isFinite(d.staticFriction) || !isFinite(d.dynamicFrictionV) ||
        !isFinite(d.staticFrictionV) || d.dynamicFriction < 0 || d.staticFriction < 0 ||
        d.dynamicFrictionV < 0 || d.staticFrictionV < 0 || !(d.restitution >= 0 && d.restitution <= 1) ||
        !mode(d.frictionCombineMode) || !mode(d.restitutionCombineMode))
        return false;
    if (d.flags & kMaterialAnisotropic)
    {
        // The direction is checked only when the flag is set, since applyAnisotropy reads it only
        // then. It is normalized there, so a vector shorter than about 0.001 (1e-6 squared) is
        // refused here.
        const Vec3& v = d.dirOfAnisotropy;
        if (!isFinite(v) || v.x * v.x + v.y * v.y + v.z * v.z < 1e-6f)
            return false;
    }
    return true;
}

Scene& MaterialImpl::getScene() const
{
    return m_scene;
}

void MaterialImpl::loadFromDesc(const MaterialDesc& desc)
{
    // A bad description leaves the previous values in force; there is no partial update.
    if (!validate(desc))
    {
        KIT_WARN("Material description is invalid");
        return;
    }
    m_desc = desc;
}

Material* SceneImpl::createMaterial(const MaterialDesc& desc)
{
    if (!MaterialImpl::validate(desc))
    {
        m_sdk.report(kDebugWarning, "Material description is invalid", __FILE__, __LINE__);
        return nullptr;
    }
    // The search starts at 1 because slot 0 holds the scene's default material. The lowest empty
    // slot is reused: with slots 0, 1 and 3 taken, the new material gets index 2.
    int index = 1;
    while (index < m_materials.size() && m_materials[index] != nullptr)
        ++index;
    // The index must fit the uint16_t that is handed out. This check comes before the array grows,
    // so a refused call changes nothing.
    if (index > 0xffff)
        return nullptr;
    if (index == m_materials.size())
        m_materials.push_back(nullptr);
    m_materials[index] = new MaterialImpl(*this, uint16_t(index), desc);
    return m_materials[index];
}

void SceneImpl::releaseMaterial(Material& material)
{
    uint16_t index = material.getMaterialIndex();
    // Slot 0 cannot be released, because material() falls back to it. Comparing the pointer also
    // turns away a material of another scene that happens to have the same index.
    if (index == 0 || index >= m_materials.size() || m_materials[index] != &material)
        return;
    // Shapes refer to materials by index. One that still names this slot resolves to material 0
    // through material(), until a new material takes the slot.
    delete m_materials[index];
    m_materials[index] = nullptr;
    // Only empty slots at the end are trimmed; a gap in the middle stays, since closing it would
    // renumber live materials. The size does not drop below 1, which keeps the default material.
    while (m_materials.size() > 1 && m_materials[m_materials.size() - 1] == nullptr)
        m_materials.pop_back();
}

Material* SceneImpl::getMaterialFromIndex(uint16_t index) const
{
    // Unlike material(), this lookup gives null for an empty or unknown index, so a caller can
    // tell that the material is gone.
    return index < m_materials.size() ? m_materials[index] : nullptr;
}

uint32_t SceneImpl::getNbMaterials() const
{
    uint32_t n = 0;
    // The default material in slot 0 is counted too, so the result is at least 1.
    for (int i = 0; i < m_materials.size(); ++i)
        n += m_materials[i] != nullptr;
    return n;
}

const MaterialImpl& SceneImpl::material(uint16_t index) const
{
    // Callers get a reference in any case: an empty slot or an index past the end yields the
    // default material, which lives as long as the scene.
    if (index < m_materials.size() && m_materials[index] != nullptr)
        return *m_materials[index];
    return *m_materials[0];
}

// Bullet runs this during the narrow phase, inside the step. It overwrites the friction and
// restitution that Bullet computed for the point, and stores the indices that pointShape turns
// back into shapes after the step.
bool onContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int, int)
{
    int index0, index1;
    const ShapeImpl* s0 = shapeOf(w0, index0);
    const ShapeImpl* s1 = shapeOf(w1, index1);
    // The reports find each point's shapes from these.
    cp.m_partId0 = cp.m_partId1 = -1;
    // The index comes from the wrapper that shapeOf settled on, so for a mesh child it names the
    // compound child and not the triangle.
    cp.m_index0 = index0;
    cp.m_index1 = index1;
    // Without a kit shape on both sides there are no two materials to combine, and the point keeps
    // the values Bullet gave it.
    if (s0 == nullptr || s1 == nullptr)
        return true;
    const SceneImpl& scene = s0->actor().scene();
    const MaterialDesc& m0 = scene.material(s0->getMaterial()).desc();
    const MaterialDesc& m1 = scene.material(s1->getMaterial()).desc();
    // One side with the flag is enough to make the contact frictionless. Otherwise the dynamic
    // coefficients are combined; the static ones play no part here.
    if ((m0.flags | m1.flags) & kMaterialDisableFriction)
        cp.m_combinedFriction = 0;
    else
        cp.m_combinedFriction = combineMaterialValues(m0.dynamicFriction, m0.frictionCombineMode,
                                                      m1.dynamicFriction, m1.frictionCombineMode);
    float restitution = combineMaterialValues(m0.restitution, m0.restitutionCombineMode, m1.restitution,
                                              m1.restitutionCombineMode);
    // The normal points from body 1 to body 0: approaching bodies close along it.
    btVector3 relative = pointVelocity(w0->getCollisionObject(), cp.getPositionWorldOnA()) -
                         pointVelocity(w1->getCollisionObject(), cp.getPositionWorldOnB());
    // Positive while the bodies close in. Body 0 falling at 3 onto a resting body 1 with normal
    // (0, 1, 0) has a relative velocity of -3 along the normal, so approach is 3.
    float approach = -float(relative.dot(cp.m_normalWorldOnB));
    // The parameter is negated before use: a value of -2 gives a threshold of 2, so the fall at 3
    // keeps its bounce and one at 1 loses it. fetchResults hands the same negated value to
    // Bullet's solver.
    float threshold = -scene.sdk().getParameter(kParamBounceThreshold);
    if (approach < threshold)
        restitution = 0;
    cp.m_combinedRestitution = restitution;
    return true;
}

// Bullet keeps one anisotropic friction per collision object, so the first non-trigger shape with
// an anisotropic material decides for the whole actor. fetchResults calls this before each Bullet
// step, so a changed material or shape list takes effect without further notice.
void ActorImpl::applyAnisotropy()
{
    const MaterialDesc* found = nullptr;
    const ShapeImpl* owner = nullptr;
    for (int i = 0; i < m_shapes.size() && found == nullptr; ++i)
    {
        if (m_shapes[i]->isTrigger())
            continue;
        const MaterialDesc& d = m_scene.material(m_shapes[i]->getMaterial()).desc();
        if (d.flags & kMaterialAnisotropic)
        {
            found = &d;
            owner = m_shapes[i];
        }
    }
    if (found == nullptr)
    {
        // An actor that had anisotropic friction before must have it switched off, or the old
        // scale would stay in the Bullet object.
        if (m_object->hasAnisotropicFriction())
            m_object->setAnisotropicFriction(btVector3(1, 1, 1),
                                             btCollisionObject::CF_ANISOTROPIC_FRICTION_DISABLED);
        return;
    }
    // The direction in the Bullet object's frame; friction along it scales by the ratio.
    btVector3 dir = owner->local().getBasis() * toBt(found->dirOfAnisotropy).normalized();
    // The transpose of a rotation is its inverse, so this takes the direction from the actor's
    // frame into the frame given by m_massLocal.
    dir = m_massLocal.getBasis().transpose() * dir;
    // With dynamicFriction 0.5 and dynamicFrictionV 0.1 the ratio is 0.2, and a direction along X
    // gives the scale (0.2, 1, 1). A dynamicFriction of zero would divide by zero, so it falls
    // back to 1, which leaves the scale even.
    float ratio = found->dynamicFriction > 0 ? found->dynamicFrictionV / found->dynamicFriction : 1.0f;
    btVector3 scale(1 + (ratio - 1) * std::fabs(dir.x()), 1 + (ratio - 1) * std::fabs(dir.y()),
                    1 + (ratio - 1) * std::fabs(dir.z()));
    m_object->setAnisotropicFriction(scale, btCollisionObject::CF_ANISOTROPIC_FRICTION);
}

// ------------------------------------------------------------------- streams

bool ContactStreamIterator::goNextPair()
{
    // The cursors are signed 64-bit so that they can stand one before the first element. At the
    // end m_pair rests on pairCount, and further calls go on returning false.
    if (m_pair + 1 >= int64_t(m_stream.pairCount))
    {
        m_pair = m_stream.pairCount;
        return false;
    }
    ++m_pair;
    const ContactShapePair& p = m_stream.pairs[m_pair];
    // One before the first patch, so that the first goNextPatch lands on it. For firstPatch 0 this
    // is -1, which is why the value is widened to a signed type before subtracting.
    m_patch = int64_t(p.firstPatch) - 1;
    m_patchLeft = p.patchCount;
    // Points cannot be read on from the previous pair: goNextPoint returns false until goNextPatch
    // has loaded a patch of this pair.
    m_pointLeft = 0;
    return true;
}

bool ContactStreamIterator::goNextPatch()
{
    // Patches may be skipped without reading their points, because the point cursor is set anew
    // from firstPoint and not carried on.
    if (m_patchLeft == 0)
        return false;
    --m_patchLeft;
    ++m_patch;
    const ContactPatch& p = m_stream.patches[m_patch];
    m_point = int64_t(p.firstPoint) - 1;
    m_pointLeft = p.pointCount;
    return true;
}

bool ContactStreamIterator::goNextPoint()
{
    // The point getters index with m_point unchecked, so they are valid only after this method has
    // returned true.
    if (m_pointLeft == 0)
        return false;
    --m_pointLeft;
    ++m_point;
    return true;
}

Shape* ContactStreamIterator::getShape(int index) const
{
    // The mask keeps the index within the two entries, so 2 reads shape 0 again. The result can be
    // null, in which case getShapeFlags carries kShapeDeleted0 or kShapeDeleted1 for that side.
    return m_stream.pairs[m_pair].shapes[index & 1];
}
uint32_t ContactStreamIterator::getShapeFlags() const
{
    return m_stream.pairs[m_pair].flags;
}
uint32_t ContactStreamIterator::getNumPatches() const
{
    return m_stream.pairs[m_pair].patchCount;
}
uint32_t ContactStreamIterator::getNumPoints() const
{
    // Counts the points of the current patch, not of the whole pair, so goNextPatch must have
    // succeeded first.
    return m_stream.patches[m_patch].pointCount;
}
const Vec3& ContactStreamIterator::getPatchNormal() const
{
    return m_stream.patches[m_patch].normal;
}
const Vec3& ContactStreamIterator::getPoint() const
{
    return m_stream.points[m_point].point;
}
float ContactStreamIterator::getSeparation() const
{
    return m_stream.points[m_point].separation;
}

// ------------------------------------------------------------------- reports

void SceneImpl::forgetShape(const ShapeImpl* shape)
{
    // Runs backwards because Bullet's removeAtIndex moves the last element into the gap; that
    // element has already been checked. reportTriggers dereferences the stored pointers in the
    // next step, so a dying shape has to be dropped here, and no leave report follows for it.
    for (int i = m_triggerPairs.size() - 1; i >= 0; --i)
        if (m_triggerPairs[i].trigger == shape || m_triggerPairs[i].other == shape)
            m_triggerPairs.removeAtIndex(i);
}

void SceneImpl::forgetActor(const ActorImpl* actor)
{
    // The same for touching pairs: reportContacts asks the previous step's actors for their
    // groups, so a released actor must be gone from the list. Its touches end without an end-touch
    // report.
    for (int i = m_touchPairs.size() - 1; i >= 0; --i)
        if (m_touchPairs[i].actors[0] == actor || m_touchPairs[i].actors[1] == actor)
            m_touchPairs.removeAtIndex(i);
}

void SceneImpl::dispatchReports(float dt)
{
    // Runs after stepSimulation has returned, so listeners are called outside Bullet's step. dt
    // must be above zero because reportContacts divides by it; fetchResults skips the call for a
    // step of zero length.
    reportTriggers();
    reportContacts(dt);
    reportJoints(dt);
    reportSleep();
}

void SceneImpl::reportTriggers()
{
    // Overlaps now: a trigger ghost and an actor with a penetrating point.
    btAlignedObjectArray<TriggerPair> now;
    btHashMap<PairKey, int> nowIndex;
    btDispatcher* dispatcher = m_world->getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* o[2] = {manifold->getBody0(), manifold->getBody1()};
        int t =
            o[0]->getUserIndex() == kObjectTrigger ? 0 : (o[1]->getUserIndex() == kObjectTrigger ? 1 : -1);
        // Drops manifolds without a trigger and those whose other side is not an actor, which
        // includes a second trigger. What passes is what pointShape can handle.
        if (t < 0 || o[1 - t]->getUserIndex() != kObjectActor)
            continue;
        auto* trigger = static_cast<ShapeImpl*>(o[t]->getUserPointer());
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            // Bullet also keeps points for objects that are merely close. Touching exactly or
            // hovering near the surface is not an overlap.
            if (pt.getDistance() >= 0)
                continue;
            ShapeImpl* other = pointShape(o[1 - t], t == 0 ? pt.m_index1 : pt.m_index0);
            if (other == nullptr || other->isTrigger())
                continue;
            // Several points, or several manifolds, can give the same trigger and shape; the first
            // one enters the pair and the rest are skipped. Two shapes of one actor count as
            // separate pairs.
            PairKey key{trigger, other};
            if (nowIndex.find(key) != nullptr)
                continue;
            nowIndex.insert(key, now.size());
            now.push_back({trigger, other});
        }
    }
    btHashMap<PairKey, int> before;
    for (int i = 0; i < m_triggerPairs.size(); ++i)
        before.insert(PairKey{m_triggerPairs[i].trigger, m_triggerPairs[i].other}, i);
    // The old list is copied and the new one stored before a listener is called, so the loops
    // below run over local arrays and not over the member.
    btAlignedObjectArray<TriggerPair> previous;
    previous.copyFromArray(m_triggerPairs);
    m_triggerPairs.copyFromArray(now);

    // Comes after the update, so the pairs are kept current even without a listener. One that is
    // set later gets stay, not enter, for overlaps that already exist.
    if (m_triggerReport == nullptr)
        return;
    for (int i = 0; i < now.size(); ++i)
    {
        // The trigger's own flags choose which of the three events it sends. A pair found in the
        // old table is a stay, otherwise an enter.
        uint32_t status =
            before.find(PairKey{now[i].trigger, now[i].other}) ? kTriggerOnStay : kTriggerOnEnter;
        if (now[i].trigger->getFlag(status))
            m_triggerReport->onTrigger(*now[i].trigger, *now[i].other, status);
    }
    // What was there before and is missing now has been left.
    for (int i = 0; i < previous.size(); ++i)
    {
        if (nowIndex.find(PairKey{previous[i].trigger, previous[i].other}) != nullptr)
            continue;
        if (previous[i].trigger->getFlag(kTriggerOnLeave))
            m_triggerReport->onTrigger(*previous[i].trigger, *previous[i].other, kTriggerOnLeave);
    }
}

void SceneImpl::reportContacts(float dt)
{
    struct Found
    {
        // Position of the actor pair in now. Two compounds can share several manifolds, one for
        // each pair of children, so several Found entries may name the same pair.
        int pair;
        const btPersistentManifold* manifold;
        bool swapped; // manifold body 0 is the pair's actor 1
    };
    btAlignedObjectArray<TouchPair> now;
    btHashMap<PairKey, int> nowIndex;
    btAlignedObjectArray<Found> found;
    // Points up to this distance apart count as touching, so a pair can be reported without
    // penetration. The same limit is used below when the points are gathered.
    float skin = m_sdk.getParameter(kParamSkinWidth);
    btDispatcher* dispatcher = m_world->getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        if (o0->getUserIndex() != kObjectActor || o1->getUserIndex() != kObjectActor)
            continue;
        bool touching = false;
        for (int p = 0; p < manifold->getNumContacts() && !touching; ++p)
            touching = manifold->getContactPoint(p).getDistance() <= skin;
        if (!touching)
            continue;
        auto* a0 = static_cast<ActorImpl*>(o0->getUserPointer());
        auto* a1 = static_cast<ActorImpl*>(o1->getUserPointer());
        // Bullet's order of the two bodies is arbitrary, so the pair is turned into the order of
        // comesFirst, and the swap is kept to turn normals and forces later.
        bool swapped = comesFirst(a1, a0);
        PairKey key = swapped ? PairKey{a1, a0} : PairKey{a0, a1};
        int* at = nowIndex.find(key);
        int index;
        if (at != nullptr)
        {
            index = *at;
        }
        else
        {
            index = now.size();
            nowIndex.insert(key, index);
            TouchPair pair;
            pair.actors[0] = swapped ? a1 : a0;
            pair.actors[1] = swapped ? a0 : a1;
            now.push_back(pair);
        }
        found.push_back({index, manifold, swapped});
    }
    btHashMap<PairKey, int> before;
    for (int i = 0; i < m_touchPairs.size(); ++i)
        before.insert(PairKey{m_touchPairs[i].actors[0], m_touchPairs[i].actors[1]}, i);
    btAlignedObjectArray<TouchPair> previous;
    previous.copyFromArray(m_touchPairs);
    // Stored even when no listener is set, so that started and ended touches are judged against
    // the true previous step.
    m_touchPairs.copyFromArray(now);
    if (m_contactReport == nullptr)
        return;

    // The manifolds of each pair, in pair order.
    btAlignedObjectArray<int> start;
    // A counting sort that groups manifolds by pair. For pairs 0, 1, 0 the counts give start = {0,
    // 2, 1}, the running sum makes it {0, 2, 3}, and order becomes {0, 2, 1}: pair 0 owns entries
    // 0 and 1, pair 1 owns entry 2.
    start.resize(now.size() + 1, 0);
    for (int i = 0; i < found.size(); ++i)
        ++start[found[i].pair + 1];
    for (int i = 0; i < now.size(); ++i)
        start[i + 1] += start[i];
    btAlignedObjectArray<int> order;
    order.resize(found.size(), 0);
    {
        // The write positions advance in a copy, because start is needed unchanged to bound the
        // loop over each pair's manifolds.
        btAlignedObjectArray<int> fill;
        fill.copyFromArray(start);
        for (int i = 0; i < found.size(); ++i)
            order[fill[found[i].pair]++] = i;
    }

    // Turns impulses into mean forces over the step: an impulse of 0.2 in a step of 0.02 is a
    // force of 10.
    float invDt = 1.0f / dt;
    for (int i = 0; i < now.size(); ++i)
    {
        ActorImpl* a0 = now[i].actors[0];
        ActorImpl* a1 = now[i].actors[1];
        bool started = before.find(PairKey{a0, a1}) == nullptr;
        // A pair whose bodies both sleep stays touching without reports.
        if (!started && !awake(a0) && !awake(a1))
            continue;
        uint32_t events = kNotifyOnTouch;
        if (started)
            events |= kNotifyOnStartTouch;
        // The flags set for the two actor groups decide what is sent. Groups of 32 and above yield
        // 0, so their pairs are not reported.
        events &= getActorGroupPairFlags(a0->getGroup(), a1->getGroup());
        if (events == 0)
            continue;
        // The three arrays are members reused for each pair, and resize(0) keeps their memory. The
        // stream a listener gets therefore holds only until the callback returns.
        m_streamPairs.resize(0);
        m_streamPatches.resize(0);
        m_streamPoints.resize(0);
        btVector3 normalForce(0, 0, 0), frictionForce(0, 0, 0);
        for (int k = start[i]; k < start[i + 1]; ++k)
        {
            const Found& f = found[order[k]];
            const btPersistentManifold* manifold = f.manifold;
            float sign = f.swapped ? -1.0f : 1.0f;
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& pt = manifold->getContactPoint(p);
                if (pt.getDistance() > skin)
                    continue;
                // Forces on manifold body 0, turned to the pair's actor 0.
                normalForce += sign * pt.m_appliedImpulse * invDt * pt.m_normalWorldOnB;
                frictionForce += sign * invDt *
                                 (pt.m_appliedImpulseLateral1 * pt.m_lateralFrictionDir1 +
                                  pt.m_appliedImpulseLateral2 * pt.m_lateralFrictionDir2);
                ShapeImpl* s0 = pointShape(manifold->getBody0(), pt.m_index0);
                ShapeImpl* s1 = pointShape(manifold->getBody1(), pt.m_index1);
                if (f.swapped)
                    std::swap(s0, s1);
                btVector3 normal = sign * pt.m_normalWorldOnB;
                // Only the latest entry is compared, so points of one shape pair share an entry as
                // long as they follow one another; if another pair comes between, a second entry
                // is opened.
                bool newPair = m_streamPairs.size() == 0 ||
                               m_streamPairs[m_streamPairs.size() - 1].shapes[0] != s0 ||
                               m_streamPairs[m_streamPairs.size() - 1].shapes[1] != s1;
                if (newPair)
                {
                    ContactShapePair sp;
                    sp.shapes[0] = s0;
                    sp.shapes[1] = s1;
                    sp.flags = (s0 == nullptr ? uint32_t(kShapeDeleted0) : 0u) |
                               (s1 == nullptr ? uint32_t(kShapeDeleted1) : 0u);
                    sp.firstPatch = m_streamPatches.size();
                    m_streamPairs.push_back(sp);
                }
                ContactShapePair& sp = m_streamPairs[m_streamPairs.size() - 1];
                // A new patch starts when the normal turns by more than about 2.6 degrees (cosine
                // 0.999) from the patch's own. A new shape pair opens one too, since its patches
                // must lie in a row from firstPatch.
                if (newPair || toBt(m_streamPatches[m_streamPatches.size() - 1].normal).dot(normal) < 0.999f)
                {
                    ContactPatch patch;
                    patch.normal = fromBt(normal);
                    patch.firstPoint = m_streamPoints.size();
                    m_streamPatches.push_back(patch);
                    ++sp.patchCount;
                }
                ContactPoint point;
                // Halfway between the two surface points, which lie apart by the separation; a
                // negative separation means penetration.
                point.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                point.separation = pt.getDistance();
                m_streamPoints.push_back(point);
                ++m_streamPatches[m_streamPatches.size() - 1].pointCount;
            }
        }
        ContactPair pair;
        pair.actors[0] = a0;
        pair.actors[1] = a1;
        pair.sumNormalForce = fromBt(normalForce);
        pair.sumFrictionForce = fromBt(frictionForce);
        // The addresses are taken after the last push_back, because growing an array moves its
        // elements. An empty array has no element 0 to point at, hence the null.
        pair.stream.pairs = m_streamPairs.size() ? &m_streamPairs[0] : nullptr;
        pair.stream.pairCount = m_streamPairs.size();
        pair.stream.patches = m_streamPatches.size() ? &m_streamPatches[0] : nullptr;
        pair.stream.points = m_streamPoints.size() ? &m_streamPoints[0] : nullptr;
        m_contactReport->onContactNotify(pair, events);
    }
    // Pairs that no longer touch are reported without a stream or forces filled in, as there are
    // no points left to sum.
    for (int i = 0; i < previous.size(); ++i)
    {
        ActorImpl* a0 = previous[i].actors[0];
        ActorImpl* a1 = previous[i].actors[1];
        if (nowIndex.find(PairKey{a0, a1}) != nullptr)
            continue;
        uint32_t events = kNotifyOnEndTouch & getActorGroupPairFlags(a0->getGroup(), a1->getGroup());
        if (events == 0)
            continue;
        ContactPair pair;
        pair.actors[0] = a0;
        pair.actors[1] = a1;
        m_contactReport->onContactNotify(pair, events);
    }
}

void SceneImpl::reportSleep()
{
    btAlignedObjectArray<Actor*> woke;
    // Wakes are gathered in a local array and sleeps in a member, so the list of actors that fell
    // asleep in this step outlives the call.
    m_sleepList.resize(0);
    for (int i = 0; i < m_actors.size(); ++i)
    {
        ActorImpl* a = m_actors[i];
        if (!a->isDynamic())
            continue;
        bool sleeping = a->isSleeping();
        // Only a change since the last report is listed. wasSleeping is updated even without a
        // listener, so one set later does not receive old changes.
        if (sleeping != a->wasSleeping)
            (sleeping ? m_sleepList : woke).push_back(a);
        a->wasSleeping = sleeping;
    }
    if (m_notify == nullptr)
        return;
    // Wakes go out before sleeps. The size test is also needed because element 0 of an empty array
    // must not be addressed.
    if (woke.size() > 0)
        m_notify->onWake(&woke[0], woke.size());
    if (m_sleepList.size() > 0)
        m_notify->onSleep(&m_sleepList[0], m_sleepList.size());
}

} // namespace PhysicsKit
