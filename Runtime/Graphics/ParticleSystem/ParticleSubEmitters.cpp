// Collision planes and sub-emitters: particle events recorded inside the
// jobs and turned into particles of other systems on the main thread.
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"

#include <cfloat>
#include <cmath>

namespace
{
// Multiplies by the transpose, the inverse of a pure rotation. Translation is ignored, so a point
// must have the matrix position subtracted first, as UpdatePlanes does.
Vector3f InverseRotate(const Matrix4x4f& m, const Vector3f& v)
{
    return Vector3f(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                    m[8] * v.x + m[9] * v.y + m[10] * v.z);
}

// Mirrors x at the plane through the origin; n must have unit length.
Vector3f Reflect(const Vector3f& x, const Vector3f& n)
{
    return x - n * (2.0f * Dot(n, x));
}
} // namespace

void CollisionPlanesModule::UpdatePlanes(const ParticleSystemSettings& settings, const ParticleRunState& state)
{
    // Rebuilds the list from scratch. Unresolved references and zero normals are skipped without
    // leaving a gap, so an index into planes need not match the index into planeTransforms.
    planeCount = 0;
    for (Plane& plane : planes)
        plane = Plane{Vector3f(0.0f, 0.0f, 0.0f), 0.0f};
    for (const PPtr<Transform>& reference : planeTransforms)
    {
        Transform* transform = reference.Resolve();
        if (transform == nullptr)
            continue;
        Vector3f point = transform->GetPosition();
        Matrix4x4f rotation;
        QuaternionToMatrix(transform->GetRotation(), rotation);
        Vector3f normal = rotation.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
        // Particle positions are local in this mode, so the world-space plane is brought into the
        // system's space before it is stored.
        if (settings.simulateInLocalSpace)
        {
            point = InverseRotate(state.localToWorld, point - state.localToWorld.GetPosition());
            normal = InverseRotate(state.localToWorld, normal);
        }
        const float length = Magnitude(normal);
        if (length <= 0.0f)
            continue;
        normal = normal / length;
        // The distance is chosen so that Dot(normal, x) + distance is the signed distance of x. A
        // plane through (0, 2, 0) facing +Y stores -2, and a particle at height 5 gets 3.
        planes[planeCount++] = Plane{normal, -Dot(normal, point)};
    }
}

void CollisionPlanesModule::Collide(ParticleSystem& system, uint32_t from, uint32_t& to, float dt)
{
    if (collisionType != 0)
        return;
    ParticleArrays& p = system.particles;
    uint32_t count = p.Count();
    const float k = velocityDamping, b = bounciness;
    for (int plane = 0; plane < planeCount; ++plane)
    {
        const Vector3f& n = planes[plane].normal;
        const float d = planes[plane].distance;
        for (uint32_t i = from; i < to; ++i)
        {
            const Vector3f P = p.position[i];
            const Vector3f V = p.velocity[i] + p.moduleVelocity[i];
            // Rebuilds where the particle was before the step, so the positions must already have
            // been advanced by this dt when Collide runs.
            const Vector3f P0 = P - V * dt;
            const float l = Dot(n, P) + d, w = Dot(n, P0) + d;
            if ((l < 0.0f) == (w < 0.0f))
                continue; // a point on the plane is on its positive side
            // The share of the step left after the hit. With w = 3 before and l = -1 now, f = 0.25
            // and H = 0.25 P0 + 0.75 P lies on the plane. The signs differ here, so one distance
            // is below zero and the divisor cannot be 0.
            const float f = std::fabs(l) / (std::fabs(l) + std::fabs(w));
            const Vector3f H = P0 * f + P * (1.0f - f);
            const Vector3f Ro = Reflect(P - H, n) * (1.0f - k);
            const Vector3f Rv = Reflect(V, n) * (1.0f - k);
            // The travel beyond the plane is mirrored and damped, then its normal part is scaled
            // by bounciness: 0 leaves the particle sliding along the plane, 1 keeps the full
            // rebound.
            p.position[i] = H + Ro - n * ((1.0f - b) * Dot(n, Ro));
            const Vector3f bounced = Rv - n * ((1.0f - b) * Dot(n, Rv));
            // Stores only the part that makes velocity + moduleVelocity equal the bounced
            // velocity.
            p.velocity[i] = bounced - p.moduleVelocity[i];
            // Comes after the position and velocity writes because RecordSubEmission reads both
            // from the arrays, and before the kill test so that a fatal hit still emits. The
            // carries start at zero, so collisions do not share any.
            if (system.state.subEmitterPresent[SubEmission::kCollision] && system.state.SubEmissionSliceHasRoom())
            {
                float spacing = 0.0f, fraction = 0.0f;
                system.RecordSubEmission(spacing, fraction, SubEmission::kCollision, i, 0.0f, 1e-4f, 1.0f);
            }
            // lifetimeLoss is a fraction of the initial lifetime: 0.25 of 4 seconds costs 1 second
            // per hit. The speed test below compares squares to avoid a root, and a killSpeed of 0
            // kills nothing.
            p.lifetime[i] -= lifetimeLoss * p.initialLifetime[i];
            if (p.lifetime[i] < 0.0f || SqrMagnitude(bounced) < killSpeed * killSpeed)
            {
                system.KillParticle(i, count);
                to = to < count ? to : count;
            }
        }
    }
    p.Resize(count);
}

void SubEmitterModule::GetEmitters(ParticleSystem* out[3]) const
{
    for (int slot = 0; slot < 3; ++slot)
        out[slot] = emitters[slot].Resolve();
}

// Of equal entries the last one stays and the earlier ones become null. Only the caller's array
// changes, not the module's references.
void SubEmitterModule::RemoveDuplicates(ParticleSystem* systems[3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (systems[i] != nullptr && systems[i] == systems[j])
                systems[i] = nullptr;
}

void SubEmitterModule::EmitBirth(ParticleSystem& system, uint32_t from, uint32_t to, float dt) const
{
    ParticleRunState& state = system.state;
    if (!state.subEmitterPresent[SubEmission::kBirth] || !(state.birthInitialLifetime >= state.accumulatedTime))
        return;
    ParticleArrays& p = system.particles;
    if (!p.hasBirthEmitFractions)
        return;
    for (uint32_t i = from; i < to; ++i)
    {
        // The particle's age at the start of this step, less the sub-emitter's delay; lifetime
        // must already have been reduced by dt. Initial 5, remaining 3, dt 0.5 and delay 1 give
        // 0.5. A negative result means the delay is still running.
        const float age = std::fmax(p.initialLifetime[i] - p.lifetime[i] - dt, 0.0f) - state.birthDelayBeforeStart;
        if (!(age >= 0.0f && age < state.birthDuration) || !state.SubEmissionSliceHasRoom())
            continue;
        float spacing = 0.0f;
        float fraction = p.birthEmitFraction[i];
        system.RecordSubEmission(spacing, fraction, SubEmission::kBirth, i, age, dt, state.birthDuration);
        // The fraction is kept per particle, so a rate too low to emit in one step adds up over
        // several.
        p.birthEmitFraction[i] = fraction;
    }
}

void ParticleSystem::RecordSubEmission(float& spacing, float& fraction, int slot, uint32_t index, float t0, float dt,
                                       float duration)
{
    Vector3f P = particles.position[index];
    Vector3f V = particles.velocity[index] + particles.moduleVelocity[index];
    // Records hold world-space values, so ProcessSubEmissions can convert them for a target system
    // in either space.
    if (settings.simulateInLocalSpace)
    {
        P = state.localToWorld.MultiplyPoint3(P);
        V = state.localToWorld.MultiplyVector3(V);
    }
    int spread = 0;
    const int count = EmissionRateModule::CountParticles(state.subEmitterEmission[slot], spacing, fraction, V, t0,
                                                         t0 + dt, dt, duration, spread);
    // The caller's spacing and fraction have been through CountParticles by now, so they carry on
    // even when no record is written. With a full slice the event is dropped.
    if (count <= 0 || !state.SubEmissionSliceHasRoom())
        return;
    SubEmission& record = state.subEmissions[state.subEmissionCount++];
    record.emissionSpacing = spacing;
    record.emissionFraction = fraction;
    record.position = P;
    record.velocity = V;
    record.slot = slot;
    record.particleCount = count;
    record.spreadCount = spread;
    record.dt = dt;
    record.t0 = t0;
    record.age = 0.0f;
}

// Besides estimating, this fills the sub-emitter state that Collide, EmitBirth and
// RecordSubEmission read, so it has to run before them.
int32_t ParticleSystem::EstimateSubEmissions(float dt)
{
    if (!subEmitters.enabled)
        return 0;
    ParticleSystem* systems[3];
    subEmitters.GetEmitters(systems);
    int present = 0;
    for (int slot = 0; slot < 3; ++slot)
    {
        ParticleSystem* sub = systems[slot];
        if (sub == nullptr)
            continue;
        ++present;
        state.subEmitterPresent[slot] = true;
        state.subEmitterEmission[slot] = sub->emission.data;
        sub->state.emissionStopped = true; // a sub-emitter never emits on its own
        if (slot == SubEmission::kBirth)
        {
            state.birthDelayBeforeStart = sub->settings.delayBeforeStart;
            state.birthDuration = sub->settings.looping ? FLT_MAX : sub->settings.duration;
            state.birthInitialLifetime = sub->startValues.lifetimeAtBirth.scalar;
        }
    }
    if (present == 0)
        return 0;
    // Walk this frame's substeps counting the system's own emission.
    const float substep = ComputeSubstep(dt);
    // A near-zero substep would make the loop below run almost without end, so a flat count is
    // used.
    if (substep < 1e-5f)
        return present * (int32_t(particles.Count()) + 5);
    // Works on copies, so the trial emission leaves the system's real carries and time untouched.
    float spacing = state.emissionSpacing, fraction = state.emissionFraction;
    double c = particles.Count(), sum = 0.0;
    float time = state.time;
    // Sums the population over the substeps without counting deaths. Ten particles, two substeps,
    // no emission and one sub-emitter give 1 x (20 + 10 + 5) = 35.
    for (float left = dt; left >= substep && sum < 1e7; left -= substep)
    {
        const float t0 = time;
        time += substep;
        if (settings.looping && time > settings.duration)
            time -= settings.duration;
        int spread = 0;
        if (emission.enabled)
            c += EmissionRateModule::CountParticles(emission.data, spacing, fraction, state.emitterVelocity, t0, time,
                                                    substep, settings.duration, spread);
        sum += c;
    }
    const double estimate = double(present) * (sum + c + 5.0);
    // Capped before the cast, since converting a double beyond the int32_t range is undefined.
    return estimate > 1e9 ? 1000000000 : int32_t(estimate);
}

void ParticleSystem::ProcessSubEmissions()
{
    for (int32_t r = 0; r < state.subEmissionCount; ++r)
    {
        SubEmission record = state.subEmissions[r];
        ParticleSystem* sub = subEmitters.emitters[record.slot].Resolve();
        if (sub == nullptr || record.particleCount <= 0)
            continue;
        const Vector3f dir = NormalizeOrDefault(record.velocity);
        const float t = std::fabs(Dot(dir, Vector3f(0.0f, 0.0f, 1.0f)));
        // Blends the up vector by how far dir points along Z: travel along Z uses Y as up, travel
        // along Y uses Z. If no rotation can be built, the default one is used.
        const Vector3f up = Vector3f(0.0f, 1.0f, 0.0f) * t + Vector3f(0.0f, 0.0f, 1.0f) * (1.0f - t);
        Quaternionf rotation;
        if (!LookRotationToQuaternion(dir, up, &rotation))
            rotation = Quaternionf();
        Matrix4x4f matrix;
        matrix.SetTR(record.position, rotation);
        Vector3f velocity = record.velocity;
        // The target stores local values, so both the spawn matrix and the velocity pass through
        // the inverse of its localToWorld; the velocity as a vector, without translation.
        if (sub->settings.simulateInLocalSpace)
        {
            Matrix4x4f inverse;
            InvertAffine(sub->state.localToWorld, inverse);
            Matrix4x4f local = inverse;
            local *= matrix;
            matrix = local;
            velocity = inverse.MultiplyVector3(velocity);
        }
        const float step = ComputeSubstep(record.age);
        float t0 = record.t0;
        // The parent's age can exceed the target's cycle, so it is wrapped: 5 with duration 2
        // becomes 1. A zero duration is excluded because fmod would return NaN.
        if (sub->settings.looping && sub->settings.duration > 0.0f)
            t0 = std::fmod(t0, sub->settings.duration);
        const uint32_t first = sub->AddParticles(uint32_t(record.particleCount));
        sub->SpawnParticles(first, record.emissionSpacing, record.emissionFraction, velocity, matrix, record.dt, t0,
                            record.spreadCount);
        if (first == 0)
            sub->StartAsSubEmitter();
        // Advances only the particles from first on, leaving the target's older ones alone; the
        // threshold keeps a near-zero step from looping endlessly.
        if (step > 1e-4f)
        {
            for (float age = record.age; age >= step; age -= step)
                sub->SimulateStep(first, step);
        }
    }
    state.subEmissionCount = 0;
}

void ParticleSystem::StartAsSubEmitter()
{
    // The early return keeps a system that is already playing from being added to the playing list
    // again.
    if (state.playing || !state.finished)
        return;
    state.playing = true;
    // Lets the system simulate the particles it is given without emitting its own.
    state.emissionStopped = true;
    AddToPlayingList();
}
