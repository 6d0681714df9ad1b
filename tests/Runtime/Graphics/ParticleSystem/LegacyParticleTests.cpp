/*
 * Steps particle emitters with ParticleEmitter::UpdateAllWithDeltaTime and checks the particle
 * arrays they are left with. Two minimal concrete emitters make the abstract classes usable. The
 * fixture registers them with the animator and the collider, initialises the class table, then
 * creates the time and physics managers. An animator or collider attached to the emitter's game
 * object works on its particles within the same update, so those tests turn emission off, push
 * particles by hand and step once. The last two tests follow a mesh to the object's mesh emitter.
 */
#include "tests/support/physics/PhysicsFixture.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/ParticleSystem/LegacyParticles.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Utilities/EngineRandom.h"

#include <gtest/gtest.h>

namespace
{
// No concrete emitter is part of the engine; this one gives every new
// particle the start velocity, a size and the largest life of the range.
class TestEmitter : public ParticleEmitter
{
public:
    // Components are produced by this number, so it has to differ from the ids of the other
    // registered classes.
    enum { kClassID = 215 };
    TestEmitter(MemoryLabel label, ObjectCreationMode mode) : ParticleEmitter(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, ParticleEmitter::kClassID, "TestEmitter", sizeof(TestEmitter),
                              ProduceObject<TestEmitter>, false);
    }
    // Fills only the range from first to the end and leaves older particles as they are. Remaining
    // and initial life start equal, and taking the upper bound keeps lifetimes predictable.
    void SetupParticles(LegacyParticleArray& p, const Vector3f& velocity, const Matrix3x3f&, uint32_t first) override
    {
        for (uint32_t i = first; i < p.size(); ++i)
        {
            p[i].position = emitterPosition;
            p[i].velocity = velocity;
            p[i].size = sizeRange[1];
            p[i].remainingLife = p[i].initialLife = lifeRange[1];
            p[i].color = ColorRGBA(255, 255, 255, 255);
        }
    }
};

class TestMeshEmitter : public MeshSurfaceEmitter
{
public:
    enum { kClassID = 217 };
    TestMeshEmitter(MemoryLabel label, ObjectCreationMode mode) : MeshSurfaceEmitter(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        // The parent is registered here because the next call names its id and the fixture does
        // not register it separately.
        MeshSurfaceEmitter::RegisterClass();
        Object::RegisterClass(kClassID, MeshSurfaceEmitter::kClassID, "TestMeshEmitter", sizeof(TestMeshEmitter),
                              ProduceObject<TestMeshEmitter>, false);
    }
    void SetupParticles(LegacyParticleArray&, const Vector3f&, const Matrix3x3f&, uint32_t) override {}
};

class LegacyParticleTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        // The class table is shared by the whole process, so the setup starts by clearing what an
        // earlier test left. The test classes are added before InitializeAllClasses; ones added
        // later would miss it.
        Object::CleanupAllClasses();
        RegisterAllClasses();
        RegisterClassCallbacks(TestBoxCollider::kClassID, TestBoxCollider::RegisterClass, nullptr, nullptr);
        // Test-only: the engine's class list has only the abstract emitter.
        RegisterClassCallbacks(TestEmitter::kClassID, TestEmitter::RegisterClass, nullptr, nullptr);
        RegisterClassCallbacks(TestMeshEmitter::kClassID, TestMeshEmitter::RegisterClass, nullptr, nullptr);
        RegisterClassCallbacks(ParticleAnimator::kClassID, ParticleAnimator::RegisterClass, nullptr, nullptr);
        RegisterClassCallbacks(WorldParticleCollider::kClassID, WorldParticleCollider::RegisterClass, nullptr,
                               nullptr);
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();
        RegisterDefaultTagsAndLayers();
        time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kTimeManager, time);
        time->SetTime(0.0);
        manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kPhysicsManager, manager);
        manager->Reset();
        manager->AfterLoad(kDefaultAwakeFromLoad);
        ReseedEngineRandomGenerators();
    }

    TestEmitter& MakeEmitter(GameObject& go)
    {
        return *static_cast<TestEmitter*>(ProduceComponentAndAttach(go, TestEmitter::kClassID, nullptr, nullptr));
    }
    // T has to be registered in SetUp: the component is produced by its id and cast without a
    // check.
    template <class T>
    T& Add(GameObject& go)
    {
        return *static_cast<T*>(ProduceComponentAndAttach(go, T::kClassID, nullptr, nullptr));
    }
};
} // namespace

TEST_F(LegacyParticleTest, TheAbstractEmitterIsRegisteredAndTheOthersAreNot)
{
    EXPECT_TRUE(Object::IsClassRegistered(ParticleEmitter::kClassID));
    EXPECT_TRUE(Object::IsDerivedFrom(ParticleEmitter::kClassID, Component::kClassID));
    EXPECT_EQ(Object::Produce(ParticleEmitter::kClassID, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    // Rebuilds the table without the fixture's additions, so the checks below see the engine's own
    // class list.
    Object::CleanupAllClasses();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    EXPECT_TRUE(Object::IsClassRegistered(ParticleEmitter::kClassID));
    EXPECT_FALSE(Object::IsClassRegistered(ParticleAnimator::kClassID));
    EXPECT_FALSE(Object::IsClassRegistered(WorldParticleCollider::kClassID));
    EXPECT_FALSE(Object::IsClassRegistered(198));
}

TEST_F(LegacyParticleTest, RateTimesLifeReservesAndSpreadsTheEmission)
{
    GameObject& go = MakeObject("emitter");
    TestEmitter& emitter = MakeEmitter(go);
    emitter.rateRange[0] = emitter.rateRange[1] = 10.0f;
    emitter.lifeRange[0] = emitter.lifeRange[1] = 2.0f;
    // A 0.25 s frame owes 10 x 0.25 = 2.5 particles and carries the fraction on: 2.5 gives 2, 5.0
    // gives 5, 7.5 gives 7. From the eighth frame the total stays at rate times life, 10 x 2 = 20.
    const uint32_t expected[] = {2, 5, 7, 10, 12, 15, 17, 20, 20, 20};
    for (uint32_t total : expected)
    {
        ParticleEmitter::UpdateAllWithDeltaTime(0.25f);
        EXPECT_EQ(emitter.particles.size(), total);
        // Checked from the first frame, when only 2 particles exist: the room for 20 is there up
        // front.
        EXPECT_GE(emitter.particles.capacity(), 20u);
    }
    ParticleEmitter::UpdateAllWithDeltaTime(5e-5f);
    EXPECT_EQ(emitter.particles.size(), 20u) << "tiny frames change nothing";

    GameObject& big = MakeObject("big");
    TestEmitter& flood = MakeEmitter(big);
    // Rate times life asks for 1e6 x 100 = 1e8 particles, and with a life of 100 seconds none
    // expires in three frames, so the count can only stop at the limit.
    flood.rateRange[0] = flood.rateRange[1] = 1e6f;
    flood.lifeRange[0] = flood.lifeRange[1] = 100.0f;
    for (int i = 0; i < 3; ++i)
        ParticleEmitter::UpdateAllWithDeltaTime(1.0f);
    EXPECT_EQ(flood.particles.size(), LegacyParticles::kMaxParticles);
}

TEST_F(LegacyParticleTest, AnimatorColourStepsDragAndRemoval)
{
    GameObject& go = MakeObject("emitter");
    TestEmitter& emitter = MakeEmitter(go);
    emitter.emitting = false;
    ParticleAnimator& animator = Add<ParticleAnimator>(go);
    animator.animatesColor = true;
    for (int i = 0; i < 5; ++i)
        animator.colorSteps[i] = ColorRGBA(uint8_t(10 * i), uint8_t(200 - 10 * i), 0, 255);
    animator.dragFactor = 0.25f;
    LegacyParticle p = {};
    p.velocity = Vector3f(4, 0, 0);
    // After the 0.5 s step, 1.0 of 2.0 seconds is left. Halfway through the five steps, 0.5 x 4 =
    // 2 lands exactly on step 2, (20, 180, 0, 255), with no blending.
    p.remainingLife = 1.0f + 0.5f;
    p.initialLife = 2.0f;
    p.size = 1.0f;
    emitter.particles.push_back(p);
    p.remainingLife = 0.25f; // dies this frame
    emitter.particles.push_back(p);
    ParticleEmitter::UpdateAllWithDeltaTime(0.5f);
    ASSERT_EQ(emitter.particles.size(), 1u);
    EXPECT_EQ(emitter.particles[0].color, animator.colorSteps[2]) << "half its life shows step 2";
    EXPECT_FLOAT_EQ(emitter.particles[0].velocity.x, 2.0f) << "0.25^0.5 of the speed after half a second";
    // The drag applies before the move: 2 x 0.5 = 1, where the old speed would give 4 x 0.5 = 2.
    EXPECT_FLOAT_EQ(emitter.particles[0].position.x, 1.0f);
    // The bounds take the particle's centre; its size of 1 is not added.
    EXPECT_EQ(emitter.state.boundsMax, Vector3f(1, 0, 0));
}

TEST_F(LegacyParticleTest, WorldColliderReboundsAndRemovesSlowParticles)
{
    // With the box 1 wide and centred at x = 2, the near face lies at 2 - 0.5 = 1.5.
    GameObject& wall = MakeObject("wall", Vector3f(2, 0, 0));
    AddBox(wall, Vector3f(1, 10, 10));
    struct Case
    {
        // The particle's speed is 10 in both cases, so a limit of 0 keeps it and a limit of 20
        // removes it.
        float rebound, dieBelow;
        bool survives;
    } cases[] = {{1.0f, 0.0f, true}, {1.0f, 20.0f, false}};
    for (const Case& c : cases)
    {
        GameObject& go = MakeObject("emitter");
        TestEmitter& emitter = MakeEmitter(go);
        emitter.emitting = false;
        WorldParticleCollider& collider = Add<WorldParticleCollider>(go);
        collider.reboundFactor = c.rebound;
        collider.dieBelowSpeed = c.dieBelow;
        LegacyParticle p = {};
        p.position = Vector3f(1.6f, 0, 0); // moved from 0.6 this frame, into the wall's face at 1.5
        p.velocity = Vector3f(10, 0, 0);
        p.size = 0.2f;
        p.remainingLife = p.initialLife = 5.0f;
        emitter.particles.push_back(p);
        ParticleEmitter::UpdateAllWithDeltaTime(0.1f);
        ASSERT_EQ(emitter.particles.size(), c.survives ? 1u : 0u);
        if (!c.survives)
            continue;
        EXPECT_TRUE(CompareApproximately(emitter.particles[0].velocity, Vector3f(-10, 0, 0), 1e-3f));
        // The centre ends slightly more than half the size off the face: 0.51 x 0.2 = 0.102, so x
        // = 1.398.
        EXPECT_NEAR(emitter.particles[0].position.x, 1.5f - 0.51f * 0.2f, 1e-3f);
    }
}

TEST_F(LegacyParticleTest, TheMeshFiltersCallReachesTheMeshEmitter)
{
    GameObject& go = MakeObject("mesh emitter");
    TestMeshEmitter& emitter = Add<TestMeshEmitter>(go);
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    MeshSurfaceEmitter::SetMeshOfGameObject(go, mesh);
    EXPECT_EQ(emitter.GetMesh(), mesh);
    MeshSurfaceEmitter::SetMeshOfGameObject(go, nullptr);
    EXPECT_EQ(emitter.GetMesh(), nullptr);
    GameObject& plain = MakeObject("plain");
    MeshSurfaceEmitter::SetMeshOfGameObject(plain, mesh); // no emitter: nothing happens
    // The emitter was given null above, so it no longer points at the mesh when it is destroyed.
    DestroyObjectImmediate(mesh);
}

// The engine's class list installs the emitter's call in the mesh filter:
// giving the filter a mesh hands it to the object's mesh emitter.
TEST_F(LegacyParticleTest, AMeshFiltersNewMeshReachesTheObjectsMeshEmitter)
{
    GameObject& go = MakeObject("mesh emitter");
    TestMeshEmitter& emitter = Add<TestMeshEmitter>(go);
    MeshFilter& filter = Add<MeshFilter>(go);
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    filter.SetSharedMesh(PPtr<Mesh>(mesh));
    EXPECT_EQ(emitter.GetMesh(), mesh);
    // An empty pointer is passed on too, so the emitter does not keep a mesh that the filter has
    // dropped.
    filter.SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(emitter.GetMesh(), nullptr);
    DestroyObjectImmediate(mesh);
}
