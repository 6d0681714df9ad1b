/*
 * Simulates particle systems inside a minimal running engine and checks timing, emission,
 * collision, sub-emitters, bounds, sorting and array layout. Some tests run whole frames through
 * UpdateAllWithDeltaTime, which works on the systems in the playing list. Others call single
 * stages such as PrepareFrame, Integrate, Collide or ProcessSubEmissions, and then have to supply
 * the state that an earlier stage would have left. Particles are mostly added by hand with
 * emission off, so that positions, lives and random draws can be worked out exactly.
 */
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/RandomHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Starts the engine classes and job scheduler for every test but installs no graphics device, as
// nothing here is drawn. TearDown deletes all game objects, so systems made by the tests need no
// clean-up of their own.
class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterAllClasses();
        // Test-only: the engine's class list leaves the particle system and
        // its renderer out.
        RegisterClassCallbacks(ParticleSystem::kClassID, ParticleSystem::RegisterClass, nullptr, nullptr);
        RegisterClassCallbacks(ParticleSystemRenderer::kClassID, ParticleSystemRenderer::RegisterClass, nullptr,
                               nullptr);
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();
        RegisterDefaultTagsAndLayers();
        CreateJobScheduler();
    }
    void TearDown() override
    {
        std::vector<Object*> objects;
        // Collects the pointers first, so that deleting objects cannot disturb the search.
        Object::FindAllDerivedObjectPointers(GameObject::kClassID, objects);
        for (Object* object : objects)
            DeleteGameObjectAndComponents(*static_cast<GameObject*>(object));
        GameObject::ClearActiveLists();
        Object::CleanupAllClasses();
        DestroyJobScheduler();
    }

    // A playing system on its own game object; emission off unless asked.
    ParticleSystem& MakeSystem(const char* name, float rate = 0.0f)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        ParticleSystem* system =
            static_cast<ParticleSystem*>(ProduceComponentAndAttach(*go, ParticleSystem::kClassID, nullptr, nullptr));
        system->emission.enabled = rate > 0.0f;
        system->emission.data.rate = RangedCurve::Constant(rate);
        // Without a shape, births start at the emitter's origin and fly along +Z, which is why the
        // emission test reads position.z.
        system->shape.enabled = false;
        system->startValues.speedAtBirth = RangedCurve::Constant(1.0f);
        // Playing puts the system in the list that UpdateAllWithDeltaTime works on. A setting that
        // is read at the start, such as the delay, needs another Play after it is changed.
        system->Play();
        return *system;
    }

    // Appends one particle and writes every array in use, so no field depends on what Resize
    // leaves there. The default life of 10 s outlasts the frames of these tests.
    static void AddParticle(ParticleSystem& system, const Vector3f& position, const Vector3f& velocity,
                            float life = 10.0f)
    {
        ParticleArrays& p = system.particles;
        const uint32_t i = p.Count();
        p.Resize(i + 1);
        p.position[i] = position;
        p.velocity[i] = velocity;
        p.moduleVelocity[i] = Vector3f(0, 0, 0);
        p.rotation[i] = p.spinSpeed[i] = 0.0f;
        p.size[i] = 1.0f;
        p.color[i] = ColorRGBA(255, 255, 255, 255);
        p.randomValue[i] = 0.5f;
        p.lifetime[i] = p.initialLifetime[i] = life;
        // The optional arrays are written only while their flags are on.
        if (p.hasRotationAxes)
            p.rotationAxis[i] = Vector3f(0, 0, 1);
        if (p.hasBirthEmitFractions)
            p.birthEmitFraction[i] = 0.0f;
    }
};
} // namespace

TEST_F(ParticleSystemTest, TinyFramesAndStoppedPlaybackChangeNothing)
{
    ParticleSystem& system = MakeSystem("ps", 100.0f);
    AddParticle(system, Vector3f(1, 2, 3), Vector3f(1, 0, 0));
    // A box the particle at (1, 2, 3) could not produce, so any recomputation of the bounds would
    // show.
    system.state.boundsMin = Vector3f(-7, -7, -7);
    system.GetTransformPtr()->SetPosition(Vector3f(5, 0, 0));
    // 0.05 ms is below the smallest frame that is simulated.
    ParticleSystem::UpdateAllWithDeltaTime(5e-5f);
    EXPECT_EQ(system.particles.Count(), 1u);
    EXPECT_EQ(system.particles.position[0], Vector3f(1, 2, 3));
    EXPECT_EQ(system.state.boundsMin, Vector3f(-7, -7, -7));
    // The transform was moved to x = 5, yet the matrix still has its old position, so the frame
    // was dropped before preparation.
    EXPECT_EQ(system.state.localToWorld.GetPosition(), Vector3f(0, 0, 0)) << "not even prepared";

    // This frame is long enough to be run, but the negative speed makes the scaled time negative,
    // so nothing advances.
    system.settings.playbackSpeed = -1.0f;
    ParticleSystem::UpdateAllWithDeltaTime(0.1f);
    EXPECT_EQ(system.particles.position[0], Vector3f(1, 2, 3));
    EXPECT_EQ(system.state.boundsMin, Vector3f(-7, -7, -7)) << "the job returns before the bounds";
    EXPECT_EQ(system.state.time, 0.0f);
}

TEST_F(ParticleSystemTest, SubstepsOfAtMostThirtyMilliseconds)
{
    struct Case
    {
        // The frame is divided by the smallest whole number that brings a step to 0.03 s or less:
        // 0.1 / 0.03 = 3.3 needs 4 steps of 0.025, while 0.03 itself stays one step.
        float scaled, substep;
    } cases[] = {{0.1f, 0.025f}, {0.02f, 0.02f}, {0.03f, 0.03f}, {0.031f, 0.0155f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ParticleSystem::ComputeSubstep(c.scaled), c.substep) << c.scaled;

    // A per-step random force draws three numbers per particle and substep.
    ParticleSystem& system = MakeSystem("ps");
    system.settings.playbackSpeed = 2.0f;
    system.forceOverLife.enabled = true;
    system.forceOverLife.randomizePerStep = true;
    system.forceOverLife.generator.SetSeed(11);
    AddParticle(system, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    ParticleSystem::UpdateAllWithDeltaTime(0.05f); // scaled 0.1 s
    Xorshift128 replay(11);
    // Four substeps x one particle x three axes = 12 draws.
    for (int i = 0; i < 12; ++i)
        replay.Next();
    // Equal next values show that both generators stand at the same place, and so how many
    // substeps ran.
    EXPECT_EQ(system.forceOverLife.generator.Next(), replay.Next()) << "four substeps";
    EXPECT_NEAR(system.state.time, 0.1f, 1e-6f);
    EXPECT_NEAR(system.particles.lifetime[0], 9.9f, 1e-5f);
}

TEST_F(ParticleSystemTest, StartDelayIsConsumedBeforeAnyStep)
{
    ParticleSystem& system = MakeSystem("ps");
    system.settings.delayBeforeStart = 0.5f;
    // MakeSystem has already played the system without a delay; playing again loads the new one
    // into the state.
    system.Play();
    AddParticle(system, Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    ParticleSystem::UpdateAllWithDeltaTime(0.2f);
    ParticleSystem::UpdateAllWithDeltaTime(0.2f);
    EXPECT_EQ(system.state.time, 0.0f);
    EXPECT_EQ(system.particles.position[0], Vector3f(0, 0, 0));
    // Two frames took 0.4 of the 0.5 s and neither moved the particle nor advanced the time.
    EXPECT_NEAR(system.state.delayRemaining, 0.1f, 1e-6f);
    ParticleSystem::UpdateAllWithDeltaTime(0.2f);
    // The third frame spends 0.1 s on the remaining delay and simulates the other 0.1 s. The step
    // still comes from the whole frame: 0.2 / 0.03 needs 7 steps of about 0.0286 s. Three of them
    // fit into 0.1 s, and the rest, about 0.0143 s, waits in accumulatedTime.
    const float step = 0.2f / 7.0f;
    EXPECT_NEAR(system.state.time, 3.0f * step, 1e-6f);
    EXPECT_NEAR(system.state.accumulatedTime, 0.1f - 3.0f * step, 1e-6f);
    EXPECT_NEAR(system.particles.position[0].x, 3.0f * step, 1e-6f);
}

TEST_F(ParticleSystemTest, EmissionMovesBirthsAlongTheStepAndObeysTheLimit)
{
    // One substep of 0.03 s at 100 per second: three births spaced a third
    // of the step apart, the first at the step's end.
    ParticleSystem& system = MakeSystem("ps", 100.0f);
    system.startValues.speedAtBirth = RangedCurve::Constant(2.0f);
    ParticleSystem::UpdateAllWithDeltaTime(0.03f);
    ASSERT_EQ(system.particles.Count(), 3u);
    for (uint32_t k = 0; k < 3; ++k)
    {
        // Births 0, 1 and 2 are 0, 0.01 and 0.02 s old at the step's end. At speed 2 they have
        // moved 0, 0.02 and 0.04, and the same age is missing from the default life of 5 s.
        const float age = 0.01f * float(k);
        EXPECT_NEAR(system.particles.position[k].z, 2.0f * age, 1e-5f) << k;
        EXPECT_NEAR(system.particles.lifetime[k], 5.0f - age, 1e-5f) << k;
    }

    system.startValues.particleLimit = 3;
    // Two seconds at 100 per second would add about 200 particles. The first three live for 5 s,
    // so none dies in this time and the limit alone holds the count.
    for (int i = 0; i < 20; ++i)
        ParticleSystem::UpdateAllWithDeltaTime(0.1f);
    EXPECT_EQ(system.particles.Count(), 3u);
    system.startValues.particleLimit = 2;
    ParticleSystem::UpdateAllWithDeltaTime(0.1f);
    EXPECT_EQ(system.particles.Count(), 2u) << "a lower limit trims at the next emission";
}

TEST_F(ParticleSystemTest, NonLoopingSystemStopsAndLeavesTheList)
{
    ParticleSystem& system = MakeSystem("ps", 10.0f);
    system.settings.looping = false;
    system.settings.duration = 0.2f;
    // Longer than the emission time of 0.2 s, so particles are still alive when the system
    // finishes.
    system.startValues.lifetimeAtBirth = RangedCurve::Constant(0.3f);
    ParticleSystem::UpdateAllWithDeltaTime(0.1f);
    ParticleSystem::UpdateAllWithDeltaTime(0.1f);
    EXPECT_TRUE(system.state.finished);
    EXPECT_TRUE(system.state.emissionStopped);
    const uint32_t born = system.particles.Count();
    EXPECT_GT(born, 0u);
    ParticleSystem::UpdateAllWithDeltaTime(0.1f);
    EXPECT_LE(system.particles.Count(), born) << "no emission after the end";
    // Finishing stops emission only; the system stays in the list while it has particles to
    // simulate.
    EXPECT_TRUE(ParticleSystem::IsInPlayingList(system));
    // Another 0.5 s is more than a whole life, so the last particle dies and the system stops
    // playing.
    for (int i = 0; i < 5; ++i)
        ParticleSystem::UpdateAllWithDeltaTime(0.1f);
    EXPECT_EQ(system.particles.Count(), 0u);
    EXPECT_FALSE(system.state.playing);
    EXPECT_FALSE(ParticleSystem::IsInPlayingList(system));
    EXPECT_EQ(system.state.boundsMin, Vector3f(0, 0, 0));
    EXPECT_EQ(system.state.boundsMax, Vector3f(0, 0, 0)) << "no particles give a zero box";
}

TEST_F(ParticleSystemTest, BoundsAndSorting)
{
    ParticleSystem& system = MakeSystem("ps");
    // Lives of 3, 1 and 2 s are in neither rising nor falling order, so both age sorts have to
    // move particles.
    AddParticle(system, Vector3f(1, 0, 0), Vector3f(0, 0, 0), 3.0f);
    AddParticle(system, Vector3f(-1, 2, 0), Vector3f(0, 0, 0), 1.0f);
    AddParticle(system, Vector3f(0, 0, 5), Vector3f(0, 0, 0), 2.0f);
    system.startValues.sizeAtBirth = RangedCurve::Constant(2.0f);
    // Has to run before ComputeBounds, which widens the box by the maximum size it stores.
    system.ComputeMaxSize();
    system.ComputeBounds();
    // Half of size 2 times 1.42, just above the square root of 2, so a quad turned by 45 degrees
    // still fits. The size comes from the start value of 2, not from the particles' own size of 1.
    const float g = 2.0f * 1.42f * 0.5f;
    EXPECT_TRUE(CompareApproximately(system.state.boundsMin, Vector3f(-1 - g, -g, -g)));
    EXPECT_TRUE(CompareApproximately(system.state.boundsMax, Vector3f(1 + g, 2 + g, 5 + g)));

    // Mode 2 puts the longest remaining life first: 3, 2, 1.
    ParticleSystem::SortParticles(Matrix4x4f(Matrix4x4f::kIdentity), system.particles, 2);
    EXPECT_EQ(system.particles.lifetime[0], 3.0f);
    EXPECT_EQ(system.particles.lifetime[2], 1.0f);
    EXPECT_EQ(system.particles.position[2], Vector3f(-1, 2, 0)) << "whole particles move";
    // Mode 3 is the reverse, with the shortest remaining life first.
    ParticleSystem::SortParticles(Matrix4x4f(Matrix4x4f::kIdentity), system.particles, 3);
    EXPECT_EQ(system.particles.lifetime[0], 1.0f);
    // Mode 1 sorts by depth under the given matrix; with the identity that is Z, so the particle
    // at 5 comes last.
    ParticleSystem::SortParticles(Matrix4x4f(Matrix4x4f::kIdentity), system.particles, 1);
    EXPECT_EQ(system.particles.position[2], Vector3f(0, 0, 5)) << "depth ascending";
}

TEST_F(ParticleSystemTest, CollisionPlanesBounceSlideAndKill)
{
    // Its untouched transform gives the plane y = 0, with the free side towards +Y.
    GameObject* floor = CreateGameObject("floor", "Transform", nullptr);
    struct Case
    {
        float bounciness, lifetimeLoss;
        Vector3f position, velocity;
        bool alive;
    } cases[] = {
        // From (0, 0.05) at (1, -1) for 0.1 s: crosses y = 0 halfway.
        {1.0f, 0.0f, Vector3f(0.1f, 0.05f, 0), Vector3f(1, 1, 0), true},
        {0.0f, 0.0f, Vector3f(0.1f, 0.0f, 0), Vector3f(1, 0, 0), true},
        {1.0f, 1.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), false},
    };
    for (const Case& c : cases)
    {
        // A fresh system for each case, so no particle or plane setting carries over.
        ParticleSystem& system = MakeSystem("ps");
        system.collisionPlanes.enabled = true;
        system.collisionPlanes.planeTransforms[0] = floor->GetTransformPtr();
        system.collisionPlanes.bounciness = c.bounciness;
        system.collisionPlanes.lifetimeLoss = c.lifetimeLoss;
        AddParticle(system, Vector3f(0, 0.05f, 0), Vector3f(1, -1, 0));
        // Collects the plane transforms into the planes that Collide uses, hence the check of
        // planeCount before going on.
        system.PrepareFrame(0.1f);
        ASSERT_EQ(system.collisionPlanes.planeCount, 1);
        // Moves the particle through the floor to (0.1, -0.05). Collide then finds the crossing
        // from this end point, the velocity and the step: full bounce gives back the 0.05 above
        // the floor, and none leaves the particle sliding on it.
        system.Integrate(0, 0.1f);
        uint32_t to = system.particles.Count();
        system.collisionPlanes.Collide(system, 0, to, 0.1f);
        // An assertion, because the checks below read element 0.
        ASSERT_EQ(system.particles.Count(), c.alive ? 1u : 0u) << "bounciness " << c.bounciness;
        if (!c.alive)
            continue;
        EXPECT_TRUE(CompareApproximately(system.particles.position[0], c.position))
            << "bounciness " << c.bounciness;
        EXPECT_TRUE(CompareApproximately(system.particles.velocity[0], c.velocity)) << "bounciness " << c.bounciness;
    }

    // Arriving exactly on the plane from above is no hit.
    ParticleSystem& above = MakeSystem("above");
    above.collisionPlanes.enabled = true;
    above.collisionPlanes.planeTransforms[0] = floor->GetTransformPtr();
    // Placed where a particle from y = 0.1 would be after 0.1 s at speed 1. Integrate is therefore
    // not called.
    AddParticle(above, Vector3f(0, 0, 0), Vector3f(0, -1, 0));
    above.PrepareFrame(0.1f);
    uint32_t to = 1;
    above.collisionPlanes.Collide(above, 0, to, 0.1f);
    // A hit would have changed the downward velocity.
    EXPECT_EQ(above.particles.velocity[0], Vector3f(0, -1, 0));
}

TEST_F(ParticleSystemTest, SubEmittersRecordEventsWithinTheirSlice)
{
    ParticleSystem& parent = MakeSystem("parent");
    ParticleSystem& child = MakeSystem("child");
    // MakeSystem left the child playing; it is put into the finished state so that its restart by
    // the events can be seen.
    child.state.playing = false;
    child.state.finished = true;
    child.emission.data.rate = RangedCurve::Constant(0.0f);
    // With a rate of 0 and one burst of 3 at time 0, each event is worth exactly three particles.
    child.emission.data.burstCount = 1;
    child.emission.data.burstTimes[0] = 0.0f;
    child.emission.data.burstCounts[0] = 3;
    parent.subEmitters.enabled = true;
    parent.subEmitters.emitters[SubEmission::kDeath] = &child;
    for (int i = 0; i < 4; ++i)
        AddParticle(parent, Vector3f(float(i), 0, 0), Vector3f(0, 1, 0), 0.01f);
    EXPECT_GT(parent.EstimateSubEmissions(0.1f), 0);
    // Checked right after the estimate: the child does not emit by itself, so its births below
    // come from the records alone.
    EXPECT_TRUE(child.state.emissionStopped);

    // A slice of two records drops the further deaths.
    SubEmission slice[2];
    // The state only points at this array, so it has to live until ProcessSubEmissions has read
    // it.
    parent.state.subEmissions = slice;
    parent.state.subEmissionCapacity = 2;
    parent.state.subEmissionCount = 0;
    parent.Integrate(0, 0.05f);
    // All four particles die in this step although there was room to record only two of them.
    EXPECT_EQ(parent.particles.Count(), 0u);
    EXPECT_EQ(parent.state.subEmissionCount, 2);
    EXPECT_EQ(slice[0].particleCount, 3);
    EXPECT_EQ(slice[0].slot, int(SubEmission::kDeath));

    parent.ProcessSubEmissions();
    EXPECT_EQ(parent.state.subEmissionCount, 0);
    // Two records of three particles each.
    EXPECT_EQ(child.particles.Count(), 6u);
    EXPECT_TRUE(child.state.playing) << "started as a sub-emitter";
    EXPECT_TRUE(ParticleSystem::IsInPlayingList(child));
    // Records fly along the parent particle's velocity (+Y).
    EXPECT_TRUE(CompareApproximately(child.particles.velocity[0], Vector3f(0, 1, 0)));
}

TEST_F(ParticleSystemTest, ASubEmitterStartedDuringAFrameFinishesThatFrame)
{
    ParticleSystem& parent = MakeSystem("parent");
    // Built by hand instead of with MakeSystem, which would play the child and put it in the list
    // too early.
    GameObject* go = CreateGameObject("child", "Transform", nullptr);
    ParticleSystem& child =
        *static_cast<ParticleSystem*>(ProduceComponentAndAttach(*go, ParticleSystem::kClassID, nullptr, nullptr));
    auto* renderer = static_cast<ParticleSystemRenderer*>(
        ProduceComponentAndAttach(*go, ParticleSystemRenderer::kClassID, nullptr, nullptr));
    ASSERT_NE(renderer, nullptr);
    ASSERT_FALSE(ParticleSystem::IsInPlayingList(child)) << "never played";
    child.state.finished = true;
    child.emission.data.rate = RangedCurve::Constant(0.0f);
    child.emission.data.burstCount = 1;
    child.emission.data.burstTimes[0] = 0.0f;
    child.emission.data.burstCounts[0] = 2;
    // A recognizable box. The child does not run its own simulation in this frame, so these values
    // reach the renderer unchanged if the frame is finished for it.
    child.state.boundsMin = Vector3f(-3, -2, -1);
    child.state.boundsMax = Vector3f(3, 2, 1);
    parent.subEmitters.enabled = true;
    parent.subEmitters.emitters[SubEmission::kDeath] = &child;
    // The life of 0.01 s ends within the frame of 0.05 s, and this death is what starts the child.
    AddParticle(parent, Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.01f);

    ParticleSystem::UpdateAllWithDeltaTime(0.05f);
    EXPECT_TRUE(ParticleSystem::IsInPlayingList(child)) << "started by the parent's particle's death";
    // Its FinishFrame ran this frame: the renderer has the system's box.
    EXPECT_TRUE(CompareApproximately(renderer->GetParticleBounds().GetMin(), Vector3f(-3, -2, -1)));
    EXPECT_TRUE(CompareApproximately(renderer->GetParticleBounds().GetMax(), Vector3f(3, 2, 1)));
}

TEST_F(ParticleSystemTest, LoopingSubEmitterWrapsTheRecordTime)
{
    ParticleSystem& parent = MakeSystem("parent");
    ParticleSystem& child = MakeSystem("child");
    child.settings.duration = 2.0f;
    child.settings.looping = true;
    // Colour by cycle time shows when in the cycle the particles were born.
    child.startValues.colorAtBirth.mode = RangedGradient::kGradient;
    // Runs from black to white over the cycle, so the red byte of a newborn particle tells its
    // birth time.
    Gradient& g = child.startValues.colorAtBirth.maxGradient;
    g.m_NumColorKeys = 2;
    g.SetColorKey(0, ColorRGBA(0, 0, 0), 0.0f);
    g.SetColorKey(1, ColorRGBA(255, 255, 255), 1.0f);
    parent.subEmitters.enabled = true;
    parent.subEmitters.emitters[SubEmission::kBirth] = &child;
    // Zeroed first, so that the fields not set below have defined values.
    SubEmission record = {};
    record.emissionSpacing = 1.0f;
    record.velocity = Vector3f(0, 0, 1);
    record.slot = SubEmission::kBirth;
    record.particleCount = 1;
    record.dt = 0.0f;
    // 5 s into a looping cycle of 2 s wraps to 1 s, half of the gradient: 127.5 rounds to 128.
    // Without wrapping the time would lie past the last key.
    record.t0 = 5.0f;
    // One record on the stack stands in for the slice that a frame would provide, so capacity and
    // count are both 1.
    parent.state.subEmissions = &record;
    parent.state.subEmissionCapacity = parent.state.subEmissionCount = 1;
    parent.ProcessSubEmissions();
    ASSERT_EQ(child.particles.Count(), 1u);
    EXPECT_EQ(child.particles.color[0].r, 128) << "1 s into a 2 s cycle";
}

TEST_F(ParticleSystemTest, RemoveDuplicatesKeepsTheLastSlot)
{
    ParticleSystem& a = MakeSystem("a");
    ParticleSystem& b = MakeSystem("b");
    // The slot index is the kind of event, so the duplicate is cleared in place and the other
    // entries do not move up.
    ParticleSystem* slots[3] = {&a, &b, &a};
    SubEmitterModule::RemoveDuplicates(slots);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[1], &b);
    EXPECT_EQ(slots[2], &a);
}

TEST_F(ParticleSystemTest, RotationAxesReachSubEmittersAndStopOnACycle)
{
    ParticleSystem& a = MakeSystem("a");
    ParticleSystem& b = MakeSystem("b");
    // Added while the axes are still off, so this particle has no axis until they are enabled.
    AddParticle(b, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    a.subEmitters.emitters[SubEmission::kBirth] = &b;
    // The walk through sub-emitters has to stop at a system it has already switched on, or this
    // call would never return.
    b.subEmitters.emitters[SubEmission::kDeath] = &a; // a cycle of systems
    a.EnableRotationAxes(true);
    EXPECT_TRUE(a.particles.hasRotationAxes);
    ASSERT_TRUE(b.particles.hasRotationAxes);
    // AddParticle would have written +Z, so +Y can come only from enabling the axes.
    EXPECT_EQ(b.particles.rotationAxis[0], Vector3f(0, 1, 0)) << "existing particles get +Y";
}

TEST_F(ParticleSystemTest, MapOntoLaysTheArraysEndToEnd)
{
    ParticleSystem& system = MakeSystem("ps");
    // Set before the particles are added, so that AddParticle writes their axes too.
    system.particles.hasRotationAxes = true;
    AddParticle(system, Vector3f(1, 2, 3), Vector3f(4, 5, 6), 7.0f);
    AddParticle(system, Vector3f(-1, -2, -3), Vector3f(0, 0, 0), 2.0f);
    system.particles.rotationAxis[1] = Vector3f(1, 0, 0);
    // Room for three particles with every optional array in use. The mapped arrays lie inside this
    // block, so it has to outlive them.
    std::vector<uint8_t> block(ParticleArrays::kMaxBytesPerParticle * 3);
    ParticleArrays mapped;
    // The flag decides which arrays are laid out, so it has to be set before MapOnto.
    mapped.hasRotationAxes = true;
    mapped.MapOnto(block.data(), 3);
    // The axes count towards the size, but the 4-byte birth fraction is off: 80 - 4 = 76.
    EXPECT_EQ(mapped.BytesPerParticle(), 80u - 4u);
    EXPECT_EQ(static_cast<void*>(mapped.position.data()), static_cast<void*>(block.data()));
    // Offsets scale with the capacity of 3, not with a particle count. Three vector arrays of 12
    // bytes per particle lie before the rotation, so it starts at byte 3 x 36 = 108; the axes
    // start at 3 x 64 = 192.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(mapped.rotation.data()), block.data() + 3 * 36);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(mapped.rotationAxis.data()), block.data() + 3 * 64);
    // The second argument is the first target index, so the two particles land at 1 and 2 and
    // element 0 is not filled.
    mapped.CopyFrom(system.particles, 1);
    EXPECT_EQ(mapped.position[1], Vector3f(1, 2, 3));
    EXPECT_EQ(mapped.lifetime[2], 2.0f);
    EXPECT_EQ(mapped.rotationAxis[2], Vector3f(1, 0, 0));
    // Exchanges whole particles; position and initialLifetime are checked at opposite ends to show
    // that separate arrays moved together.
    mapped.Swap(1, 2);
    EXPECT_EQ(mapped.position[1], Vector3f(-1, -2, -3));
    EXPECT_EQ(mapped.initialLifetime[2], 7.0f);
}
