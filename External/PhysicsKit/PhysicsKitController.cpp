// The controller library: capsule controllers that move by collide-and-slide
// over the scene's convex sweeps (see the walking section of PhysicsKit.h).
#include "External/PhysicsKit/PhysicsKitInternal.h"

#include <cmath>
#include <new>

namespace PhysicsKit
{
namespace
{
const int kMaxSlideIterations = 4;
const float kMinClamp = 0.00001f;
// Distance kept back from a contact so that the next sweep starts clear.
const float kContactBackOff = 0.001f;
// A move that stays put still probes this far down for the ground.
const float kGroundProbe = 0.002f;

bool finite(float v)
{
    return std::isfinite(v);
}

bool finite(const ExtendedVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

btVector3 toBt(const ExtendedVec3& v)
{
    return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z));
}

class ControllerManagerImpl;

class CapsuleControllerImpl final : public Controller
{
public:
    CapsuleControllerImpl(ControllerManagerImpl& manager, SceneImpl& scene, const CapsuleControllerDesc& desc)
        : m_manager(manager), m_scene(scene), m_position(desc.position),
          m_radius(std::fmax(desc.radius, kMinClamp)), m_height(std::fmax(desc.height, kMinClamp)),
          m_slopeLimit(std::fmax(desc.slopeLimit, 0.0f)), m_skinWidth(desc.skinWidth),
          m_stepOffset(desc.stepOffset), m_interaction(desc.interactionFlag), m_callback(desc.callback)
    {
        userData = desc.userData;
    }

    bool makeActor()
    {
        CapsuleShapeDesc shape;
        shape.radius = m_radius;
        shape.height = m_height;
        BodyDesc body;
        body.flags = kBodyKinematic | kBodyDisableGravity;
        ActorDesc actor;
        actor.shapes[0] = &shape;
        actor.shapeCount = 1;
        actor.body = &body;
        actor.globalPose.p = fromBt(toBt(m_position));
        m_actor = static_cast<ActorImpl*>(m_scene.createActor(actor));
        return m_actor != nullptr;
    }

    void releaseActor()
    {
        if (m_actor != nullptr)
            m_scene.releaseActor(*m_actor);
        m_actor = nullptr;
    }

    bool move(const Vec3& disp, uint32_t activeGroups, float minDist, uint32_t& collisionFlags, float,
              const void*) override;
    bool setPosition(const ExtendedVec3& position) override
    {
        if (!finite(position))
            return false;
        m_position = position;
        syncActor();
        return true;
    }
    const ExtendedVec3& getPosition() const override { return m_position; }
    const ExtendedVec3& getFilteredPosition() const override { return m_position; }
    const ExtendedVec3& getDebugPosition() const override { return m_position; }
    Actor* getActor() const override { return m_actor; }
    void setCollision(bool enabled) override { m_collision = enabled; }
    void reportSceneChanged() override {}
    bool setRadius(float radius) override
    {
        if (!finite(radius))
            return false;
        m_radius = std::fmax(radius, kMinClamp);
        if (m_actor != nullptr && m_actor->getNbShapes() > 0)
            m_actor->getShapes()[0]->setRadius(m_radius);
        return true;
    }
    float getRadius() const override { return m_radius; }
    bool setHeight(float height) override
    {
        if (!finite(height))
            return false;
        m_height = std::fmax(height, kMinClamp);
        if (m_actor != nullptr && m_actor->getNbShapes() > 0)
            m_actor->getShapes()[0]->setHeight(m_height);
        return true;
    }
    float getHeight() const override { return m_height; }
    float getSkinWidth() const override { return m_skinWidth; }
    float getStepOffset() const override { return m_stepOffset; }
    float getSlopeLimit() const override { return m_slopeLimit; }

    ActorImpl* actorImpl() const { return m_actor; }

private:
    struct Touch
    {
        ShapeImpl* shape;
        btVector3 point, normal;
        btVector3 dir;
        float length;
    };
    // One pass: moves position by motion, sliding along what it runs into.
    // steepAsWalls: steep contacts slide only sideways. Returns the contact
    // normals met through onContact.
    enum Pass
    {
        kPassUp,
        kPassSide,
        kPassDown
    };
    // Side: steep contacts slide only sideways. Down: a walkable surface
    // stops the pass (the capsule stands where it landed); steep ones slide.
    // probe: only look, do not move.
    template <typename OnContact>
    btVector3 slide(btVector3 position, btVector3 motion, Pass pass, bool probe, OnContact onContact);
    // The normal of the surface under a contact: at an edge the contact
    // normal is rounded, but the step's top face decides whether it can be
    // stood on. The contact normal when nothing is found below.
    btVector3 surfaceNormal(const ShapeImpl& shape, const btVector3& point, const btVector3& normal) const;
    bool isSteep(const btVector3& n) const { return n.y() < m_slopeLimit || n.y() < 1e-3f; }
    void report(const Touch& touch);
    void syncActor()
    {
        if (m_actor != nullptr)
            m_actor->setGlobalPosition(fromBt(toBt(m_position)));
    }
    // The full three-pass move from start; returns the end and the flags.
    btVector3 runMove(const btVector3& start, const btVector3& disp, float minDist, float stepOffset,
                      uint32_t& flags, bool& climbedSteep);

    ControllerManagerImpl& m_manager;
    SceneImpl& m_scene;
    ActorImpl* m_actor = nullptr;
    ExtendedVec3 m_position;
    float m_radius, m_height, m_slopeLimit, m_skinWidth, m_stepOffset;
    int m_interaction;
    UserControllerHitReport* m_callback;
    bool m_collision = true;
    uint32_t m_groups = 0xffffffffu;
    // The touches of the move in progress; each shape reported once. A move
    // makes at most three passes of kMaxSlideIterations sweeps (and a
    // probe), so the list is held inline: the controller library takes no
    // memory of the SDK's allocator.
    static constexpr int kMaxTouches = 3 * kMaxSlideIterations + 1;
    struct TouchList
    {
        Touch items[kMaxTouches];
        int count = 0;
        int size() const { return count; }
        const Touch& operator[](int i) const { return items[i]; }
        void clear() { count = 0; }
        void push_back(const Touch& touch)
        {
            if (count < kMaxTouches)
                items[count++] = touch;
        }
    } m_touches;
    // The inflated capsule's lowest point when the move started, and the
    // step offset of the current attempt.
    btScalar m_moveBottom = 0;
    btScalar m_moveStep = 0;
};

class ControllerManagerImpl final : public ControllerManager
{
public:
    explicit ControllerManagerImpl(UserAllocator& allocator) : m_allocator(allocator) {}
    ~ControllerManagerImpl()
    {
        while (m_count > 0)
            releaseController(*m_controllers[m_count - 1]);
        m_allocator.free(m_controllers);
    }

    Controller* createController(Scene* scene, const CapsuleControllerDesc& desc) override
    {
        if (scene == nullptr || scene->isInactive() || !desc.isValid())
            return nullptr;
        if (m_count == m_capacity)
        {
            const int capacity = m_capacity == 0 ? 4 : m_capacity * 2;
            void* grown =
                m_allocator.realloc(m_controllers, size_t(capacity) * sizeof(CapsuleControllerImpl*));
            if (grown == nullptr)
                return nullptr;
            m_controllers = static_cast<CapsuleControllerImpl**>(grown);
            m_capacity = capacity;
        }
        void* memory = m_allocator.malloc(sizeof(CapsuleControllerImpl));
        if (memory == nullptr)
            return nullptr;
        auto* controller = new (memory) CapsuleControllerImpl(*this, static_cast<SceneImpl&>(*scene), desc);
        if (!controller->makeActor())
        {
            controller->~CapsuleControllerImpl();
            m_allocator.free(memory);
            return nullptr;
        }
        m_controllers[m_count++] = controller;
        return controller;
    }

    void releaseController(Controller& controller) override
    {
        for (int i = 0; i < m_count; ++i)
        {
            if (m_controllers[i] != &controller)
                continue;
            CapsuleControllerImpl* impl = m_controllers[i];
            for (int j = i + 1; j < m_count; ++j)
                m_controllers[j - 1] = m_controllers[j];
            --m_count;
            impl->releaseActor();
            impl->~CapsuleControllerImpl();
            m_allocator.free(impl);
            return;
        }
    }

    int getNbControllers() const override { return m_count; }
    Controller* getController(int index) const override
    {
        return index >= 0 && index < m_count ? m_controllers[index] : nullptr;
    }
    void updateControllers() override {}
    UserAllocator& allocator() const { return m_allocator; }

    // The controller whose actor this is, or null.
    CapsuleControllerImpl* controllerOf(const ActorImpl& actor) const
    {
        for (int i = 0; i < m_count; ++i)
            if (m_controllers[i]->actorImpl() == &actor)
                return m_controllers[i];
        return nullptr;
    }

private:
    UserAllocator& m_allocator;
    CapsuleControllerImpl** m_controllers = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};

void CapsuleControllerImpl::report(const Touch& touch)
{
    for (int i = 0; i < m_touches.size(); ++i)
        if (m_touches[i].shape == touch.shape)
            return;
    m_touches.push_back(touch);
}

btVector3 CapsuleControllerImpl::surfaceNormal(const ShapeImpl& shape, const btVector3& point,
                                               const btVector3& normal) const
{
    btVector3 across(normal.x(), 0, normal.z());
    if (across.length2() > 1e-8f)
        across.normalize();
    const btVector3 origin = point - across * 0.002f + btVector3(0, 0.02f, 0);
    RaycastHit hit;
    if (shape.intersectRay(origin, btVector3(0, -1, 0), 0.05f, hit) && hit.worldNormal.y > 0)
        return btVector3(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z);
    return normal;
}

template <typename OnContact>
btVector3 CapsuleControllerImpl::slide(btVector3 position, btVector3 motion, Pass pass, bool probe,
                                       OnContact onContact)
{
    const float radius = m_radius + m_skinWidth;
    for (int iteration = 0; iteration < kMaxSlideIterations; ++iteration)
    {
        const btScalar length = motion.length();
        if (length <= 1e-7f)
            break;
        ShapeImpl* shape = nullptr;
        float t = 1.0f;
        btVector3 point, normal;
        if (!m_collision || !m_scene.sweepUprightCapsule(radius, m_height, position, motion, m_groups,
                                                         m_actor, shape, t, point, normal))
        {
            if (!probe)
                position += motion;
            break;
        }
        const btVector3 dir = motion / length;
        report({shape, point, normal, dir, float(length)});
        btVector3 surface = pass == kPassDown ? surfaceNormal(*shape, point, normal) : normal;
        // Ground higher above the move's start than a step may be is no
        // ground: the capsule only slid over its edge while lifted.
        if (pass == kPassDown && point.y() - m_moveBottom > m_moveStep + 1e-3f)
            surface = normal.y() < m_slopeLimit ? normal : btVector3(normal.x(), 0, normal.z());
        onContact(surface);
        if (probe)
            break;
        const btScalar travel = std::fmax(btScalar(0), t * length - kContactBackOff);
        position += dir * travel;
        if (pass == kPassDown && !isSteep(surface))
            break;
        btVector3 rest = motion - dir * travel;
        btVector3 plane = normal;
        if (pass == kPassSide && isSteep(normal))
        {
            plane.setY(0);
            if (plane.length2() < 1e-8f)
                break;
            plane.normalize();
        }
        rest -= plane * rest.dot(plane);
        motion = rest;
    }
    return position;
}

btVector3 CapsuleControllerImpl::runMove(const btVector3& start, const btVector3& disp, float minDist,
                                         float stepOffset, uint32_t& flags, bool& climbedSteep)
{
    const btVector3 up(0, 1, 0);
    const btScalar vertical = disp.dot(up);
    btVector3 side = disp - up * vertical;
    if (side.length() < minDist)
        side.setZero();
    const bool moveSideways = side.length2() > 0;
    const btScalar lift = moveSideways ? stepOffset : 0;
    const btScalar upPart = vertical > 0 ? vertical : 0;
    const btScalar downPart = vertical < 0 ? -vertical : 0;

    m_moveBottom = start.y() - m_height / 2 - m_radius - m_skinWidth;
    m_moveStep = lift;
    btVector3 position = start;
    // Up: the step offset and the motion's own upward part.
    if (upPart + lift > 0)
    {
        const btVector3 before = position;
        position = slide(position, up * (upPart + lift), kPassUp, false, [](const btVector3&) {});
        const btScalar rose = (position - before).dot(up);
        // Only a blocked upward motion counts as touching above; a lift cut
        // short by a low ceiling just climbs less.
        if (upPart > 0 && rose + 1e-4f < upPart + lift && rose < upPart + 1e-4f)
            flags |= kControllerCollisionUp;
    }
    // Sideways, with steep contacts as walls.
    if (moveSideways)
        position = slide(position, side, kPassSide, false,
                         [&](const btVector3& n)
                         {
                             if (isSteep(n))
                                 flags |= kControllerCollisionSides;
                         });
    // Down: undo the lift and add the motion's downward part; a motion with
    // nothing downward still probes for the ground.
    const btScalar drop = downPart + lift;
    bool landedSteep = false;
    auto onDown = [&](const btVector3& n)
    {
        if (n.y() > 0)
            flags |= kControllerCollisionDown;
        if (isSteep(n))
            landedSteep = true;
    };
    if (drop > 0)
        position = slide(position, -up * drop, kPassDown, false, onDown);
    else
        slide(position, -up * kGroundProbe, kPassDown, true, onDown);
    // Lifted onto something it may not stand on (a steep slope, or an edge
    // higher than a step): the move is made again without the lift.
    climbedSteep = landedSteep && lift > 0;
    return position;
}

bool CapsuleControllerImpl::move(const Vec3& disp, uint32_t activeGroups, float minDist,
                                 uint32_t& collisionFlags, float, const void*)
{
    collisionFlags = 0;
    if (m_actor == nullptr || !finite(disp.x) || !finite(disp.y) || !finite(disp.z))
        return false;
    m_groups = activeGroups;
    m_touches.clear();
    const btVector3 start = toBt(m_position);
    const btVector3 motion(disp.x, disp.y, disp.z);

    uint32_t flags = 0;
    bool climbedSteep = false;
    btVector3 end = runMove(start, motion, minDist, m_stepOffset, flags, climbedSteep);
    if (climbedSteep)
    {
        // Steep ground then blocks the sideways motion like a wall.
        m_touches.clear();
        flags = 0;
        end = runMove(start, motion, minDist, 0, flags, climbedSteep);
    }
    m_position.x = double(start.x()) + double(end.x() - start.x());
    m_position.y = double(start.y()) + double(end.y() - start.y());
    m_position.z = double(start.z()) + double(end.z() - start.z());
    syncActor();
    collisionFlags = flags;

    if (m_callback != nullptr)
    {
        for (int i = 0; i < m_touches.size(); ++i)
        {
            const Touch& touch = m_touches[i];
            if (CapsuleControllerImpl* other = m_manager.controllerOf(touch.shape->actor()))
            {
                ControllersHit hit;
                hit.controller = this;
                hit.other = other;
                m_callback->onControllerHit(hit);
                continue;
            }
            ControllerShapeHit hit;
            hit.controller = this;
            hit.shape = touch.shape;
            hit.worldPos = {touch.point.x(), touch.point.y(), touch.point.z()};
            hit.worldNormal = fromBt(touch.normal);
            hit.dir = fromBt(touch.dir);
            hit.length = touch.length;
            m_callback->onShapeHit(hit);
        }
    }
    m_touches.clear();
    return true;
}
} // namespace

bool CapsuleControllerDesc::isValid() const
{
    return finite(position) && finite(radius) && finite(height) && finite(slopeLimit) && finite(skinWidth) &&
           finite(stepOffset) && skinWidth >= 0 && stepOffset >= 0;
}

ControllerManager* createControllerManager(UserAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->malloc(sizeof(ControllerManagerImpl));
    if (memory == nullptr)
        return nullptr;
    return new (memory) ControllerManagerImpl(*allocator);
}

void releaseControllerManager(ControllerManager* manager)
{
    if (manager == nullptr)
        return;
    auto* impl = static_cast<ControllerManagerImpl*>(manager);
    UserAllocator& allocator = impl->allocator();
    impl->~ControllerManagerImpl();
    allocator.free(impl);
}
} // namespace PhysicsKit
