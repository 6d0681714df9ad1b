/*
 * Advances the playing particle systems once per frame. The main thread snapshots the playing
 * list, allocates one block for sub-emission records, prepares each system and submits a job for
 * it. A job cuts the frame into short substeps, each of which ages and moves the living particles
 * and then spawns new ones, and ends with bounds and sorting. After the wait, the main thread
 * processes the recorded sub-emissions, passes bounds to the renderer and retires systems that
 * have run dry. Each job is handed one system and one slice of the block; changes to the playing
 * list stay outside the jobs.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

#include "Runtime/Graphics/ParticleSystem/ParticleRendererLink.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Threads/JobScheduler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
List<ParticleSystem> s_PlayingSystems;

// Caps one system's slice of the shared block, however large its estimate is.
const int32_t kMaxSubEmissionsPerSystem = 1024;

Vector3f InverseRotate(const Matrix4x4f& m, const Vector3f& v)
{
    return Vector3f(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                    m[8] * v.x + m[9] * v.y + m[10] * v.z);
}

Vector3f InverseTransformPoint(const Matrix4x4f& m, const Vector3f& p)
{
    return InverseRotate(m, p - m.GetPosition());
}
} // namespace

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode), m_ListNode(this)
{
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::RegisterClass()
{
    if (!Object::IsClassRegistered(kClassID))
        Object::RegisterClass(kClassID, Component::kClassID, "ParticleSystem", sizeof(ParticleSystem),
                              ProduceObject<ParticleSystem>, false);
}

bool ParticleSystem::IsInPlayingList(const ParticleSystem& system)
{
    return system.m_ListNode.IsInList();
}

int ParticleSystem::PlayingCount()
{
    return int(s_PlayingSystems.Size());
}

// The check lets Play be called on a system that is already running: its node is linked once and
// keeps its place.
void ParticleSystem::AddToPlayingList()
{
    if (!m_ListNode.IsInList())
        s_PlayingSystems.PushBack(&m_ListNode);
}

// Resets the clock but leaves the particle arrays alone, so particles from an earlier run live on.
void ParticleSystem::Play()
{
    state.playing = true;
    state.finished = false;
    state.emissionStopped = false;
    state.delayRemaining = settings.delayBeforeStart;
    state.time = 0.0f;
    state.accumulatedTime = 0.0f;
    // Restart the velocity baseline here; otherwise the first PrepareFrame would divide all
    // movement since the last run by a single frame's dt.
    if (Transform* transform = GetGameObjectPtr() != nullptr ? GetTransformPtr() : nullptr)
        state.previousEmitterPosition = transform->GetPosition();
    AddToPlayingList();
}

// Falls back to identity when the component has no game object or transform.
Matrix4x4f GetWorldToLocalNoScale(Component& component)
{
    Transform* transform = component.GetGameObjectPtr() != nullptr ? component.GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f(Matrix4x4f::kIdentity);
}

// Splits the frame into equal steps of at most 0.03: for 0.1, ceil(3.33) = 4 steps of 0.025.
float ParticleSystem::ComputeSubstep(float scaled)
{
    if (scaled <= 0.03f)
        return scaled;
    return scaled / std::ceil(scaled / 0.03f);
}

void ParticleSystem::UpdateAll()
{
    const TimeManager* time = GetTimeManager();
    UpdateAllWithDeltaTime(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void ParticleSystem::UpdateAllWithDeltaTime(float dt)
{
    // A tiny delta skips the whole frame, FinishFrame included, and keeps the division by dt in
    // PrepareFrame away from zero.
    if (dt < 1e-4f || s_PlayingSystems.empty())
        return;

    // A snapshot: sub-emitters started while processing join the list and
    // are simulated from the next frame on.
    std::vector<ParticleSystem*> systems;
    for (ListNode<ParticleSystem>* node = s_PlayingSystems.begin(); node != s_PlayingSystems.end();
         node = node->GetNext())
        systems.push_back(node->GetData());

    // The block is sized in full before the first job starts, because jobs hold raw pointers into
    // it. Estimates of 10, 0 and 2000 give capacities 10, 0 and 1024 and a block of 1034 records.
    std::vector<int32_t> capacities(systems.size());
    size_t total = 0;
    for (size_t i = 0; i < systems.size(); ++i)
    {
        capacities[i] = std::min(systems[i]->EstimateSubEmissions(dt), kMaxSubEmissionsPerSystem);
        total += size_t(capacities[i]);
    }
    std::vector<SubEmission> block(total);

    JobScheduler& scheduler = GetJobScheduler();
    const int group = scheduler.BeginGroup(1);
    size_t offset = 0;
    for (size_t i = 0; i < systems.size(); ++i)
    {
        ParticleSystem& system = *systems[i];
        // An unprepared system gets no job and no slice, but stays in the list and still reaches
        // FinishFrame.
        if (!system.PrepareFrame(dt))
            continue;
        system.state.subEmissions = total > 0 ? block.data() + offset : nullptr;
        system.state.subEmissionCount = 0;
        system.state.subEmissionCapacity = capacities[i];
        offset += size_t(capacities[i]);
        system.jobDeltaTime = dt;
        scheduler.SubmitJob(group, &ParticleSystem::SimulateJob, &system, nullptr);
    }
    // ProcessSubEmissions can start or feed other systems, so no job may still be simulating when
    // it runs.
    scheduler.WaitForGroup(group);

    for (ParticleSystem* system : systems)
    {
        if (system->state.subEmissionCount > 0)
            system->ProcessSubEmissions();
        // The block dies with this call, so no system may keep a pointer into it. The birth values
        // and presence flags last one frame as well.
        system->state.subEmissions = nullptr;
        system->state.subEmissionCount = 0;
        system->state.subEmissionCapacity = 0;
        system->state.birthDelayBeforeStart = 0.0f;
        system->state.birthDuration = 0.0f;
        system->state.birthInitialLifetime = 0.0f;
        for (bool& present : system->state.subEmitterPresent)
            present = false;
    }

    // FinishFrame may take a system out of the list; walk a detached copy,
    // taken now so that the sub-emitters started above finish this frame.
    std::vector<ParticleSystem*> finishing;
    for (ListNode<ParticleSystem>* node = s_PlayingSystems.begin(); node != s_PlayingSystems.end();
         node = node->GetNext())
        finishing.push_back(node->GetData());
    for (ParticleSystem* system : finishing)
        system->FinishFrame();
}

// Gathers on the main thread what the job will need from the transform, renderer and modules.
// Returns false, leaving the particles frozen, when there is no active game object.
bool ParticleSystem::PrepareFrame(float dt)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return false;
    Transform* transform = GetTransformPtr();
    state.emitByDistance = emission.data.emitType == EmissionData::kByDistance;
    if (transform != nullptr)
    {
        state.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        if (state.playing && dt > 1e-4f)
        {
            const Vector3f p = transform->GetPosition();
            // Moving 0.5 units in a dt of 0.02 gives a velocity of 25. In local space the
            // particles travel with the emitter, so it counts as still.
            state.emitterVelocity = settings.simulateInLocalSpace ? Vector3f(0.0f, 0.0f, 0.0f)
                                                                   : (p - state.previousEmitterPosition) / dt;
            state.previousEmitterPosition = p;
        }
    }
    // Must follow the update of state.localToWorld above, since the planes are computed from
    // state.
    if (collisionPlanes.enabled)
        collisionPlanes.UpdatePlanes(settings, state);
    int sortMode = 0, renderMode = 0;
    if (GetParticleRendererModes(*this, sortMode, renderMode))
    {
        state.sortMode = sortMode;
        // Mode 4 draws meshes, which DrawMeshes turns about a per-particle axis.
        if (renderMode == 4)
            EnableRotationAxes(true);
    }
    if (subEmitters.enabled && !subEmitters.emitters[SubEmission::kBirth].IsNull())
        EnableBirthEmitFractions();
    return true;
}

// Runs as a job for one system. A system that isn't playing still gets fresh bounds and sorting,
// but its particles don't move.
int32_t ParticleSystem::SimulateJob(void* userData)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(userData);
    ParticleRunState& state = system.state;
    const ParticleSystemSettings& settings = system.settings;
    const float scaled = system.jobDeltaTime * std::fmax(settings.playbackSpeed, 0.0f);
    const float substep = ComputeSubstep(scaled);
    // Also reached when playbackSpeed is zero or negative: time stands still and the last bounds
    // remain.
    if (substep < 1e-5f)
        return 0;
    if (state.playing)
    {
        state.accumulatedTime += scaled;
        // Emission by distance happens once for the whole frame, ahead of the substeps;
        // StepSimulation then passes emitByTime as false so that it isn't counted twice.
        if (state.emitByDistance)
        {
            const float t0 = state.time;
            float t1 = state.time + state.accumulatedTime;
            t1 = settings.looping ? std::fmod(t1, settings.duration) : std::fmin(t1, settings.duration);
            system.Emit(t0, t1, scaled, true);
        }
        system.StepSimulation(substep);
        system.ComputeMaxSize();
    }
    system.ComputeBounds();
    // Modes 2 and 3 order by lifetime and need no matrix, so the job can sort here with identity.
    if (state.sortMode == 2 || state.sortMode == 3)
        SortParticles(Matrix4x4f(Matrix4x4f::kIdentity), system.particles, state.sortMode);
    return 0;
}

void ParticleSystem::StepSimulation(float substep)
{
    // The start delay consumes accumulated time first. With 0.02 of delay left and 0.1
    // accumulated, 0.08 remains to simulate; with 0.5 left, nothing is simulated and the delay
    // drops to 0.4.
    if (state.delayRemaining > 0.0f)
    {
        const float left = state.delayRemaining - state.accumulatedTime;
        state.accumulatedTime = std::fmax(-left, 0.0f);
        state.delayRemaining = std::fmax(left, 0.0f);
    }
    const int n = int(state.accumulatedTime / substep);
    // Time short of a full substep stays in accumulatedTime for the next frame: 0.08 at a substep
    // of 0.025 runs three steps and carries over 0.005.
    while (state.accumulatedTime >= substep)
    {
        const float t0 = state.time;
        AdvanceTime(substep);
        state.remainingSubsteps = n - 1;
        // Set before Emit, so the substep that reaches the end emits nothing by rate. Living
        // particles go on until FinishFrame finds none left.
        if (!settings.looping && state.time >= settings.duration)
        {
            state.finished = true;
            state.emissionStopped = true;
        }
        // Existing particles step before new ones are added; SpawnParticles advances each newborn
        // by its own share of the substep.
        SimulateStep(0, substep);
        Emit(t0, state.time, substep, !state.emitByDistance && !state.emissionStopped);
        state.accumulatedTime -= substep;
    }
    state.remainingSubsteps = 0;
}

void ParticleSystem::AdvanceTime(float dt)
{
    state.time += dt;
    // Records made earlier in the frame grow older with each substep: one made in the first of
    // four 0.025 steps gains 0.075.
    for (int32_t i = 0; i < state.subEmissionCount; ++i)
        state.subEmissions[i].age += dt;
    // Subtracting keeps the overshoot: 4.99 + 0.025 with a duration of 5 becomes 0.015. Emit can
    // therefore receive a t0 greater than t1.
    if (settings.looping && state.time > settings.duration)
        state.time -= settings.duration;
    if (!settings.looping)
        state.time = std::fmin(state.time, settings.duration);
}

void ParticleSystem::SimulateStep(uint32_t fromIndex, float dt)
{
    UpdateModules(fromIndex, particles.Count(), dt);
    Integrate(fromIndex, dt);
    // The count is read again because Integrate may have removed particles.
    UpdateEvents(fromIndex, particles.Count(), dt);
}

// Works on the half-open range [from, to), so SpawnParticles can update a single newborn with its
// own dt. The speed modules run after velocity and force have been applied.
void ParticleSystem::UpdateModules(uint32_t from, uint32_t to, float dt)
{
    const ParticleModuleContext context = Context();
    startValues.Update(context, particles, from, to, dt);
    if (rotationOverLife.enabled)
        rotationOverLife.Update(particles, from, to);
    if (velocityOverLife.enabled)
        velocityOverLife.Update(context, particles, from, to);
    if (forceOverLife.enabled)
        forceOverLife.Update(context, particles, from, to, dt);
    if (speedLimit.enabled)
        speedLimit.Update(particles, from, to);
    if (speedToRotation.enabled)
        speedToRotation.Update(particles, from, to);
}

void ParticleSystem::Integrate(uint32_t from, float dt)
{
    uint32_t count = particles.Count();
    for (uint32_t i = from; i < count;)
    {
        particles.lifetime[i] -= dt;
        if (particles.lifetime[i] < 0.0f)
        {
            // The last particle now fills slot i and has not been integrated yet, so i must not
            // advance.
            KillParticle(i, count);
            continue;
        }
        particles.position[i] += (particles.velocity[i] + particles.moduleVelocity[i]) * dt;
        particles.rotation[i] += particles.spinSpeed[i] * dt;
        ++i;
    }
    particles.Resize(count);
}

// Collide lowers only this method's copy of to; callers learn of kills by reading
// particles.Count() again.
void ParticleSystem::UpdateEvents(uint32_t from, uint32_t to, float dt)
{
    if (subEmitters.enabled)
        subEmitters.EmitBirth(*this, from, to, dt);
    if (collisionPlanes.enabled)
        collisionPlanes.Collide(*this, from, to, dt);
}

// Removes by moving the last particle into the gap, so order is not kept. Only the caller's count
// drops; the caller must resize the arrays afterwards.
void ParticleSystem::KillParticle(uint32_t index, uint32_t& count)
{
    // Record the death first, while slot index still holds the dying particle.
    if (state.subEmitterPresent[SubEmission::kDeath] && state.SubEmissionSliceHasRoom())
    {
        float spacing = 0.0f, fraction = 0.0f;
        RecordSubEmission(spacing, fraction, SubEmission::kDeath, index, 0.0f, 1e-4f, 1.0f);
    }
    --count;
    if (index != count)
        particles.MoveParticle(index, count);
}

// Returns the index of the first new particle. With 95 alive, a request for 10 and a limit of 100,
// five are added and 95 is returned. If the limit has fallen below the living count, the surplus
// is cut off and nothing is new.
uint32_t ParticleSystem::AddParticles(uint32_t n)
{
    const uint32_t old = particles.Count();
    uint32_t count = old + n;
    const uint32_t limit = uint32_t(std::max(startValues.particleLimit, 0));
    if (limit < count)
        count = limit;
    particles.Resize(count);
    return std::min(old, count);
}

void ParticleSystem::Emit(float t0, float t1, float dt, bool emitByTime)
{
    int spread = 0;
    // Adds to pendingEmitCount, so births already waiting there spawn in the same batch, even when
    // emitByTime is false.
    if (emitByTime && emission.enabled)
        state.pendingEmitCount +=
            EmissionRateModule::CountParticles(emission.data, state.emissionSpacing, state.emissionFraction,
                                               state.emitterVelocity, t0, t1, dt, settings.duration, spread);
    if (state.pendingEmitCount > 0)
    {
        const uint32_t first = AddParticles(uint32_t(state.pendingEmitCount));
        const Matrix4x4f matrix =
            settings.simulateInLocalSpace ? Matrix4x4f(Matrix4x4f::kIdentity) : state.localToWorld;
        SpawnParticles(first, state.emissionSpacing, state.emissionFraction, state.emitterVelocity, matrix, dt, t1,
                       spread);
    }
    // Births refused by the particle limit are dropped, not retried later.
    state.pendingEmitCount = 0;
}

void ParticleSystem::SpawnParticles(uint32_t first, float& spacing, float& fraction, const Vector3f& emitterVelocity,
                                    const Matrix4x4f& matrix, float dt, float t, int spreadCount)
{
    const float cycleTime = settings.duration > 0.0f ? t / settings.duration : 0.0f;
    startValues.Start(particles, matrix, first, cycleTime);
    if (shape.enabled)
        shape.Start(particles, matrix, first);

    uint32_t count = particles.Count();
    for (uint32_t i = first; i < count;)
    {
        const uint32_t k = i - first;
        // m is the share of the step lived since birth. With spacing 0.25 and fraction 0.5, the
        // first two get 0.125 and 0.375; particles past spreadCount are born at the step's end
        // with 0.
        const float m = int(k) < spreadCount ? (float(k) + fraction) * spacing : 0.0f;
        particles.velocity[i] *= startValues.speedAtBirth.Evaluate(cycleTime, particles.randomValue[i]);
        const float a = dt * m;
        UpdateModules(i, i + 1, a);
        // Added after UpdateModules, so the speed limit doesn't act on inherited velocity in this
        // partial step.
        particles.velocity[i] += emitterVelocity * startValues.velocityInheritance;
        // Back along the emitter's path to when the birth happened.
        particles.position[i] -= emitterVelocity * (dt * (float(state.remainingSubsteps) + m));
        particles.lifetime[i] -= a;
        if (particles.lifetime[i] < 0.0f)
        {
            KillParticle(i, count); // slot i now holds the last new particle
            continue;
        }
        particles.position[i] += (particles.velocity[i] + particles.moduleVelocity[i]) * a;
        particles.rotation[i] += particles.spinSpeed[i] * a;
        // Trim slots freed by earlier kills first; otherwise the comparison after UpdateEvents
        // could miss a particle killed at a plane.
        particles.Resize(count);
        UpdateEvents(i, i + 1, a);
        if (particles.Count() < count)
        {
            count = particles.Count(); // killed at a plane
            continue;
        }
        ++i;
    }
    particles.Resize(count);
}

void ParticleSystem::ComputeMaxSize()
{
    state.maxParticleSize = 1.0f;
    state.tilesX = state.tilesY = 1;
    state.maxParticleSize *= startValues.sizeAtBirth.scalar;
    if (sizeOverLife.enabled)
        state.maxParticleSize *= sizeOverLife.curve.scalar;
    if (tileAnimation.enabled)
    {
        state.tilesX = tileAnimation.tilesX;
        state.tilesY = tileAnimation.tilesY;
    }
    if (speedToSize.enabled)
        state.maxParticleSize *= speedToSize.curve.scalar;
}

// Uses maxParticleSize, so ComputeMaxSize runs first while playing. With no particles the box is a
// point at the origin rather than infinite.
void ParticleSystem::ComputeBounds()
{
    const uint32_t count = particles.Count();
    if (count == 0)
    {
        state.boundsMin = state.boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    Vector3f lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
    for (uint32_t i = 0; i < count; ++i)
    {
        lo = Min(lo, particles.position[i]);
        hi = Max(hi, particles.position[i]);
    }
    // A square of side s reaches about 0.707 s from its centre at any rotation; 0.71 s covers
    // that. Size 2 grows the box by 1.42 on each side.
    const float grow = state.maxParticleSize * 1.42f * 0.5f;
    const Vector3f g(grow, grow, grow);
    state.boundsMin = lo - g;
    state.boundsMax = hi + g;
}

void ParticleSystem::SortParticles(const Matrix4x4f& m, ParticleArrays& particles, int sortMode)
{
    const uint32_t count = particles.Count();
    std::vector<std::pair<int32_t, uint32_t>> keys(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Keys sort ascending. Mode 1 uses depth along the matrix's third row; translation is left
        // out as it shifts all keys alike. Mode 2 puts the longest remaining lifetime first (1.0
        // gives -40000, 0.5 gives -20000), and the last branch the shortest.
        float key;
        if (sortMode == 1)
        {
            const Vector3f& p = particles.position[i];
            key = (m[2] * p.x + m[6] * p.y + m[10] * p.z) * 40000.0f;
        }
        else if (sortMode == 2)
            key = particles.lifetime[i] * -40000.0f;
        else
            key = particles.lifetime[i] * 40000.0f;
        keys[i] = {int32_t(key), i};
    }
    std::sort(keys.begin(), keys.end(),
              [](const std::pair<int32_t, uint32_t>& a, const std::pair<int32_t, uint32_t>& b) {
                  return a.first < b.first;
              });
    // Apply the permutation in place: slot i takes the particle that was at
    // keys[i].second; where[] follows particles as they are swapped.
    std::vector<uint32_t> where(count), at(count);
    for (uint32_t i = 0; i < count; ++i)
        where[i] = at[i] = i; // where[original] = current slot; at[slot] = original
    // For A B C with sorted order C A B, i = 0 swaps slots 0 and 2 (C B A), i = 1 finds A in slot
    // 2 and swaps (C A B), and i = 2 is already right.
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t original = keys[i].second;
        const uint32_t slot = where[original];
        if (slot == i)
            continue;
        particles.Swap(i, slot);
        const uint32_t displaced = at[i];
        at[slot] = displaced;
        where[displaced] = slot;
        at[i] = original;
        where[original] = i;
    }
}

void ParticleSystem::FinishFrame()
{
    if (particles.Count() == 0 && state.playing && state.emissionStopped)
    {
        state.playing = false;
        m_ListNode.RemoveFromList();
    }
    if (HasOwnParticleRenderer(*this))
    {
        Vector3f centre = (state.boundsMin + state.boundsMax) * 0.5f;
        Vector3f extent = (state.boundsMax - state.boundsMin) * 0.5f;
        if (settings.simulateInLocalSpace && GetGameObjectPtr() != nullptr && GetTransformPtr() != nullptr)
        {
            // Absolute matrix entries give the box that encloses the turned box: a quarter turn
            // about y makes extent (3, 1, 1) into (1, 1, 3).
            const Matrix4x4f m = GetTransformPtr()->GetLocalToWorldMatrixNoScale();
            const Vector3f e = extent;
            centre = m.MultiplyPoint3(centre);
            for (int r = 0; r < 3; ++r)
                extent[r] = std::fabs(m.Get(r, 0)) * e.x + std::fabs(m.Get(r, 1)) * e.y + std::fabs(m.Get(r, 2)) * e.z;
        }
        SetParticleRendererBounds(*this, AABB(centre, extent));
    }
}

void ParticleSystem::EnableRotationAxes(bool force)
{
    // A sub-emitter with its own renderer is skipped here; its own PrepareFrame decides by its
    // render mode.
    if (!force && HasOwnParticleRenderer(*this))
        return;
    // Sub-emitters are visited when this call turned the axes on or was
    // forced, which also ends the walk on a cycle of systems.
    const bool turnedOn = !particles.hasRotationAxes;
    if (turnedOn)
    {
        particles.hasRotationAxes = true;
        particles.rotationAxis.resize_initialized(particles.Count(), Vector3f(0.0f, 1.0f, 0.0f));
    }
    if (!turnedOn && !force)
        return;
    ParticleSystem* emitters[3];
    subEmitters.GetEmitters(emitters);
    SubEmitterModule::RemoveDuplicates(emitters);
    for (ParticleSystem* emitter : emitters)
        if (emitter != nullptr && emitter != this)
            emitter->EnableRotationAxes(false);
}

// Particles already alive get 0, which keeps this array as long as the others.
void ParticleSystem::EnableBirthEmitFractions()
{
    if (particles.hasBirthEmitFractions)
        return;
    particles.hasBirthEmitFractions = true;
    particles.birthEmitFraction.resize_initialized(particles.Count(), 0.0f);
}

// Modules work on copies, so drawing never feeds back into the simulation's colours and sizes.
void ParticleSystem::PrepareRenderData(const ParticleArrays& particles, ParticleRenderData& data) const
{
    const uint32_t count = particles.Count();
    data.color.assign(particles.color.begin(), particles.color.end());
    data.size.assign(particles.size.begin(), particles.size.end());
    // An empty frame array tells BuildBillboardVertices that there is no tile animation.
    data.frame.clear();
    if (colorOverLife.enabled)
        colorOverLife.Apply(particles, data);
    if (speedToColor.enabled)
        speedToColor.Apply(particles, data);
    if (sizeOverLife.enabled)
        sizeOverLife.Apply(particles, data);
    if (speedToSize.enabled)
        speedToSize.Apply(particles, data);
    if (tileAnimation.enabled)
    {
        data.frame.resize_initialized(count, 0.0f);
        tileAnimation.Apply(particles, data);
    }
}
