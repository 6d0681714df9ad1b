/*
 * Simulates legacy particles once per frame. UpdateAll walks a global list that emitters join in
 * their constructor; each active emitter refreshes its LegacyParticleState, emits, and passes its
 * particle array and that state to the ParticleAnimator, then the WorldParticleCollider, and last
 * notifies the renderer on the same game object. The animator ages and moves the particles and
 * starts the bounds afresh, so it has to run before the collider, which corrects positions and
 * only widens those bounds. Positions and velocities are in world or emitter space according to
 * state.inWorldSpace.
 */
#include "Runtime/Graphics/ParticleSystem/LegacyParticles.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/ParticleSystem/ParticleCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/EngineRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
List<ParticleEmitter> s_Emitters;

// The engine generators of the legacy units: the emitter's is seeded 5, the
// animator's 2 (generators 4 and 1, reseeded after each level load).
Xorshift128& EmitterRandom()
{
    // One generator serves all emitters, so the numbers an emitter draws depend on which emitters
    // drew before it.
    return GetEngineRandomGenerator(4);
}
Xorshift128& AnimatorRandom()
{
    return GetEngineRandomGenerator(1);
}

const int kLegacyParticleRendererClassID = 26;

Matrix3x3f RotationOf(Transform& transform)
{
    Matrix3x3f rotation;
    QuaternionToMatrix(transform.GetRotation(), rotation);
    return rotation;
}

// Mirrors x at the plane with normal n, which must have unit length: (1, -1, 0) with n = (0, 1, 0)
// gives (1, 1, 0).
Vector3f Reflect(const Vector3f& x, const Vector3f& n)
{
    return x - n * (2.0f * Dot(n, x));
}
} // namespace

// Removes in constant time by moving the last particle into the gap, so the order changes. A loop
// that removes at index i must look at i again before moving on.
void LegacyParticles::RemoveParticle(LegacyParticleArray& particles, uint32_t index)
{
    particles[index] = particles.back();
    particles.pop_back();
}

ParticleEmitter::ParticleEmitter(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), particles(kMemParticles), m_ListNode(this)
{
    s_Emitters.PushBack(&m_ListNode);
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::RegisterClass()
{
    if (!Object::IsClassRegistered(Component::kClassID))
        Component::RegisterClass();
    Object::RegisterClass(kClassID, Component::kClassID, "ParticleEmitter", sizeof(ParticleEmitter), nullptr, true);
}

void ParticleEmitter::UpdateAll()
{
    const TimeManager* time = GetTimeManager();
    UpdateAllWithDeltaTime(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void ParticleEmitter::UpdateAllWithDeltaTime(float dt)
{
    // Frames shorter than 0.1 ms are skipped for all emitters. This includes the 0 passed when
    // there is no time manager.
    if (dt < 1e-4f)
        return;
    // The next node is read before each update, which may destroy the emitter.
    ListNode<ParticleEmitter>* node = s_Emitters.begin();
    while (node != s_Emitters.end())
    {
        ListNode<ParticleEmitter>* next = node->GetNext();
        node->GetData()->UpdateParticleSystem(dt);
        node = next;
    }
}

void ParticleEmitter::UpdateParticleSystem(float dt)
{
    // An inactive object or a disabled emitter is not updated at all: its particles neither age
    // nor move until it runs again.
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || !enabled)
        return;
    // Both sizes restart from the emitter's maximum each frame; the animator may then raise
    // maxGrownSize.
    state.maxSize = state.maxGrownSize = sizeRange[1];
    state.maxLife = std::clamp(lifeRange[1], 0.0f, 1e20f);
    state.inWorldSpace = simulateInWorldSpace;
    state.emitting = emitting;
    if (emitting)
        state.hasEmitted = true;

    ParticleAnimator* animator = static_cast<ParticleAnimator*>(go->QueryComponentExactClass(ParticleAnimator::kClassID));
    if (state.emitting)
    {
        // Keeps a one-shot emitter from bursting again when its object is due to go. Once the
        // animator's selfDestruct has reached 2 and the last particle is gone, emission is
        // skipped, so UpdateAnimator finds the array empty and destroys the object.
        const bool waitForSelfDestruct =
            animator != nullptr && burstOnce && particles.empty() && animator->CheckSelfDestruct(state);
        if (!waitForSelfDestruct)
            UpdateEmission(dt);
    }
    if (animator != nullptr)
        animator->UpdateAnimator(particles, state, dt);
    if (auto* collider =
            static_cast<WorldParticleCollider*>(go->QueryComponentExactClass(WorldParticleCollider::kClassID)))
        collider->UpdateCollider(particles, state, dt);
    if (Component* renderer = go->QueryComponentExactClass(kLegacyParticleRendererClassID))
        if (Object::IsDerivedFrom(kLegacyParticleRendererClassID, Renderer::kClassID))
            static_cast<Renderer*>(renderer)->UpdateManagerState(true);
}

void ParticleEmitter::UpdateEmission(float dt)
{
    // Rounded up with ceil: adding 0.99999994 in single precision rounds
    // whole numbers above 16 up by one.
    const float maxCount = float(LegacyParticles::kMaxParticles);
    // In burst mode the maximum rate is itself a particle count, rounded to nearest. Otherwise the
    // target is the number alive at once in a steady state: 2.5 per second living 3 seconds gives
    // 7.5, rounded up to 8.
    const uint32_t target = burstOnce ? uint32_t(std::clamp(rateRange[1], 0.0f, maxCount) + 0.5f)
                                      : uint32_t(std::ceil(std::clamp(rateRange[1] * lifeRange[1], 0.0f, maxCount)));
    // The cap is the capacity asked for, not what the allocator rounded it to.
    m_ReservedCapacity = std::max(m_ReservedCapacity, target);
    particles.reserve(m_ReservedCapacity);

    float rate = EmitterRandom().RangeFloat(rateRange[0], rateRange[1]);
    rate = std::min(rate, float(target));
    int count;
    if (!burstOnce)
    {
        // Carries the fraction to the next frame so that low rates still emit: 48 per second over
        // 1/32 s gives 1.5, so one particle now and 0.5 kept, then two in the next frame.
        const float a = dt * rate + emissionFraction;
        count = int(a);
        emissionFraction = a - float(count);
    }
    else
    {
        // A burst comes only when no particle is left, so each burst waits for the previous one to
        // die out.
        count = particles.empty() ? int(std::max(rate, 0.0f) + 0.5f) : 0;
    }
    // Limits the count to the free room. Particles cut here are not made up later, because
    // emissionFraction has already been reduced.
    count = std::min(count, int(m_ReservedCapacity) - int(particles.size()));

    Transform* transform = GetTransformPtr();
    // The positions advance even in frames that emit nothing, so the difference used for the start
    // velocity covers one frame only.
    if (simulateInWorldSpace && transform != nullptr)
    {
        previousEmitterPosition = emitterPosition;
        emitterPosition = transform->GetPosition();
    }
    else
    {
        previousEmitterPosition = emitterPosition = Vector3f(0.0f, 0.0f, 0.0f);
    }
    if (count > 0)
        EmitParticles(count, dt > 1e-5f ? 1.0f / dt : 1.0f);
}

void ParticleEmitter::ResetEmitterPosition()
{
    Transform* transform = GetTransformPtr();
    if (simulateInWorldSpace && transform != nullptr)
        emitterPosition = previousEmitterPosition = transform->GetPosition();
    else
        emitterPosition = previousEmitterPosition = Vector3f(0.0f, 0.0f, 0.0f);
}

void ParticleEmitter::EmitParticles(int count, float invDt)
{
    // Before the first emission there is no earlier position. Setting both to the current one
    // avoids a false velocity from the jump to where the emitter stands.
    if (positionUnset)
    {
        ResetEmitterPosition();
        positionUnset = false;
    }
    const uint32_t old = particles.size();
    const uint32_t total = std::min(uint32_t(count) + old, LegacyParticles::kMaxParticles);
    if (total == old)
        return;
    LegacyParticle zero = {};
    // The new particles are zeroed and then filled by SetupParticles, which is given old as the
    // index of the first new one.
    particles.resize_initialized(total, zero);
    Vector3f velocity;
    Matrix3x3f rotation;
    ComputeStartVelocity(velocity, rotation, invDt);
    SetupParticles(particles, velocity, rotation, old);
}

void ParticleEmitter::ComputeStartVelocity(Vector3f& velocity, Matrix3x3f& rotation, float invDt)
{
    Transform* transform = GetTransformPtr();
    if (simulateInWorldSpace && transform != nullptr)
    {
        emitterPosition = transform->GetPosition();
        rotation = RotationOf(*transform);
        // The last term passes on a share of the emitter's own speed: moving 0.5 units in 0.1 s
        // gives 0.5 * 10 = 5 units per second, times emitterVelocityShare.
        velocity = rotation.MultiplyVector3(localStartVelocity) + worldStartVelocity +
                   (emitterPosition - previousEmitterPosition) * (emitterVelocityShare * invDt);
    }
    else
    {
        // In emitter space the particles move with the transform, so no rotation or emitter speed
        // is added; only the world velocity has to be turned into local axes.
        rotation.SetIdentity();
        Vector3f world = worldStartVelocity;
        if (transform != nullptr)
            world = transform->InverseTransformDirection(world);
        velocity = localStartVelocity + world;
    }
}

ParticleAnimator::ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
    for (ColorRGBA& step : colorSteps)
        step = ColorRGBA(255, 255, 255, 255);
}

void ParticleAnimator::RegisterClass()
{
    if (!Object::IsClassRegistered(kClassID))
        Object::RegisterClass(kClassID, Component::kClassID, "ParticleAnimator", sizeof(ParticleAnimator),
                              ProduceObject<ParticleAnimator>, false);
}

// A selfDestruct of 0 turns this off. With 2, particles have already been seen, so the answer is
// yes; otherwise the emitter must have emitted at some time and now be switched off.
bool ParticleAnimator::CheckSelfDestruct(const LegacyParticleState& state) const
{
    if (selfDestruct == 0 || !IsWorldRunning())
        return false;
    if (selfDestruct == 2)
        return true;
    return state.hasEmitted && !state.emitting;
}

void ParticleAnimator::UpdateAnimator(LegacyParticleArray& particles, LegacyParticleState& state, float dt)
{
    if (particles.empty())
    {
        hadParticles = 0;
        if (CheckSelfDestruct(state))
            DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);
        return;
    }
    // Records that particles have existed, so the next time the array is empty the object may go
    // even if the emitter is still switched on.
    if (selfDestruct == 1)
        selfDestruct = 2;
    if (frozen)
        return;
    // Starts with inverted bounds, so the first surviving particle sets both corners. If none
    // survives, they stay inverted.
    state.boundsMin = Vector3f(INFINITY, INFINITY, INFINITY);
    state.boundsMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);

    Transform* transform = GetTransformPtr();
    Vector3f axis;
    // Brings both spin axes into the space the particles are simulated in before adding them.
    if (transform == nullptr)
        axis = worldSpinAxis + localSpinAxis;
    else if (state.inWorldSpace)
        axis = worldSpinAxis + RotationOf(*transform).MultiplyVector3(localSpinAxis);
    else
        axis = transform->InverseTransformDirection(worldSpinAxis) + localSpinAxis;
    axis = axis * dt;
    // Powers of dt make the result independent of the frame rate: a dragFactor of 0.25 over 0.5 s
    // gives 0.5, and two such steps give 0.25 again.
    const float drag = std::pow(dragFactor, dt);
    const float growth = std::pow(growthRate + 1.0f, dt);
    Xorshift128& random = AnimatorRandom();

    // The index advances only for survivors, because a removal puts an unvisited particle at i.
    for (uint32_t i = 0; i < particles.size();)
    {
        LegacyParticle& p = particles[i];
        p.remainingLife -= dt;
        if (p.remainingLife <= 0.0f)
        {
            LegacyParticles::RemoveParticle(particles, i);
            continue;
        }
        if (animatesColor)
        {
            const float life = p.initialLife > 0.0f ? p.remainingLife / p.initialLife : 0.0f;
            // Life runs from 1 at birth to 0, across four segments between the five colours. The
            // upper limit keeps j at 3 or less, so colorSteps[3 - j] stays in range. A life of
            // 0.625 gives position 2.5, j = 2 and a weight of 128 between steps 2 and 1.
            const float position = std::min(4.0f * life, 4.0f - 1e-5f);
            const int j = int(position);
            p.color = ColorLerpByte(colorSteps[4 - j], colorSteps[3 - j], uint32_t((position - float(j)) * 255.0f + 0.5f));
        }
        p.velocity = p.velocity * drag + steadyForce * dt;
        p.velocity += RandomInsideBox(random, randomForce * dt);
        // The axis already includes dt, so the cross product is this frame's turn of the velocity.
        // It goes into the position as well as into the velocity kept for the next frame.
        const Vector3f c = Cross(axis, p.velocity);
        p.position += (p.velocity + c) * dt;
        p.velocity += c;
        p.size *= growth;
        state.boundsMin = Min(state.boundsMin, p.position);
        state.boundsMax = Max(state.boundsMax, p.position);
        p.rotation += p.spinSpeed * dt;
        ++i;
    }
    // An upper bound for size over the longest life: a size of 2 with growthRate 1 and a life of 3
    // s gives 2 * 2^3 = 16. Shrinking particles are largest at the start.
    state.maxGrownSize = growthRate >= 0.0f ? state.maxSize * std::pow(growthRate + 1.0f, state.maxLife) : state.maxSize;
}

WorldParticleCollider::WorldParticleCollider(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

void WorldParticleCollider::RegisterClass()
{
    if (!Object::IsClassRegistered(kClassID))
        Object::RegisterClass(kClassID, Component::kClassID, "WorldParticleCollider", sizeof(WorldParticleCollider),
                              ProduceObject<WorldParticleCollider>, false);
}

void WorldParticleCollider::UpdateCollider(LegacyParticleArray& particles, LegacyParticleState& state, float dt)
{
    PhysicsManager* physics = GetPhysicsManager();
    if (physics == nullptr)
        return;
    Transform* transform = GetTransformPtr();
    const bool local = !state.inWorldSpace && transform != nullptr;
    Matrix4x4f toWorld(Matrix4x4f::kIdentity), toLocal(Matrix4x4f::kIdentity);
    if (local)
    {
        // Raycasts need world space. The matrices leave out scale, so lengths such as the particle
        // size mean the same in both spaces.
        toWorld = transform->GetLocalToWorldMatrixNoScale();
        toLocal = transform->GetWorldToLocalMatrixNoScale();
    }
    for (uint32_t i = 0; i < particles.size();)
    {
        LegacyParticle& p = particles[i];
        Vector3f position = local ? toWorld.MultiplyPoint3(p.position) : p.position;
        Vector3f velocity = local ? toWorld.MultiplyVector3(p.velocity) : p.velocity;
        const Vector3f step = velocity * dt;
        // The particle has already moved this frame, so the ray starts one step back and covers
        // the path just taken.
        const Vector3f from = position - step;
        const float length = Magnitude(step);
        RaycastHit hit;
        // The length test comes first so that step is never divided by a length near zero. The ray
        // reaches half a size further, to where the particle's edge touches: a step of 0.5 and a
        // size of 0.2 give 0.6.
        if (length < 1e-5f || !physics->Raycast(from, step / length, length + 0.5f * p.size, hit, hitLayers))
        {
            ++i;
            continue;
        }
        velocity = Reflect(velocity * reboundFactor, hit.normal);
        // Places the centre slightly more than half a size off the surface, so a particle of size
        // 1 keeps a gap of 0.01.
        position = hit.point + hit.normal * (0.51f * p.size);
        p.position = local ? toLocal.MultiplyPoint3(position) : position;
        p.velocity = local ? toLocal.MultiplyVector3(velocity) : velocity;
        // Both objects are told, each message carrying the other one. This happens before the life
        // and speed checks, so a hit that kills the particle is still reported.
        if (notifyHits && hit.collider != nullptr)
        {
            GameObject* mine = GetGameObjectPtr();
            GameObject* theirs = hit.collider->GetGameObjectPtr();
            if (mine != nullptr && theirs != nullptr)
            {
                MessageData toMine(GameObject::kClassID, reinterpret_cast<intptr_t>(theirs));
                mine->SendMessageToAllComponents(EngineMessages::kOnParticleCollision, toMine);
                MessageData toTheirs(GameObject::kClassID, reinterpret_cast<intptr_t>(mine));
                theirs->SendMessageToAllComponents(EngineMessages::kOnParticleCollision, toTheirs);
            }
        }
        p.remainingLife -= lifeLossPerHit;
        // Compares squares to avoid a square root. The test is strict, so a dieBelowSpeed of 0
        // removes nothing for being slow.
        if (p.remainingLife <= 0.0f || SqrMagnitude(velocity) < dieBelowSpeed * dieBelowSpeed)
        {
            LegacyParticles::RemoveParticle(particles, i);
            continue;
        }
        // Adds the corrected position to the bounds. The position before the hit may remain inside
        // them, which can make them larger than necessary but not too small.
        state.boundsMin = Min(state.boundsMin, p.position);
        state.boundsMax = Max(state.boundsMax, p.position);
        ++i;
    }
}

void MeshSurfaceEmitter::SetMesh(MeshSurfaceEmitter& emitter, Mesh* mesh)
{
    emitter.m_Mesh = PPtr<Mesh>(mesh);
}

void MeshSurfaceEmitter::SetMeshOfGameObject(GameObject& go, Mesh* mesh)
{
    // With the class unregistered, the component lookup is skipped.
    if (!Object::IsClassRegistered(kClassID))
        return;
    if (auto* emitter = static_cast<MeshSurfaceEmitter*>(go.QueryComponentDerivedFrom(kClassID)))
        SetMesh(*emitter, mesh);
}

Mesh* MeshSurfaceEmitter::GetMesh() const
{
    // Resolved on each call rather than cached, so the caller must be ready for null.
    return m_Mesh.Resolve();
}

void MeshSurfaceEmitter::RegisterClass()
{
    // The base must be known before a class that names it as its parent;
    // ParticleEmitter::RegisterClass does the same for Component.
    if (!Object::IsClassRegistered(ParticleEmitter::kClassID))
        ParticleEmitter::RegisterClass();
    if (!Object::IsClassRegistered(kClassID))
        Object::RegisterClass(kClassID, ParticleEmitter::kClassID, "MeshParticleEmitter", sizeof(MeshSurfaceEmitter),
                              nullptr, true);
}
