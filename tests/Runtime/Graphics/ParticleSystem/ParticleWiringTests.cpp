// The particle code as the program wires it: the player's steps run both
// particle updates, and the script Random calls draw through the same
// helpers as the particle modules.
#include "Classes/EnginePlayerHost.h"
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/ExportGenerated/InternalCallTable.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/ParticleSystem/LegacyParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/EngineRandom.h"
#include "Runtime/Utilities/RandomHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A concrete emitter whose new particles live ten seconds. The test steps time by 0.1 seconds, so
// none runs out and the size of the particle array equals the number emitted.
class CountingEmitter : public ParticleEmitter
{
public:
    enum { kClassID = 216 };
    CountingEmitter(MemoryLabel label, ObjectCreationMode mode) : ParticleEmitter(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // The factory handed over here is what lets ProduceComponentAndAttach build the class from its
    // ID alone, so the class has to be registered before the test asks for one.
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, ParticleEmitter::kClassID, "CountingEmitter", sizeof(CountingEmitter),
                              ProduceObject<CountingEmitter>, false);
    }
    void SetupParticles(LegacyParticleArray& p, const Vector3f&, const Matrix3x3f&, uint32_t first) override
    {
        // Starting at first leaves particles from earlier updates alone; starting at 0 would give
        // them their full life again on every emission.
        for (uint32_t i = first; i < p.size(); ++i)
            p[i].remainingLife = p[i].initialLife = 10.0f;
    }
};

// Searches the binding table by class and method name, then casts the stored pointer to F. Nothing
// checks F against the real function, so the caller must spell the exact signature; a wrong one
// still compiles and the call is undefined.
template <class F>
F FindCall(const char* className, const char* method)
{
    std::vector<InternalCallBinding> bindings;
    AppendInputTimeRandomBindings(bindings);
    for (const InternalCallBinding& b : bindings)
        if (std::strcmp(b.className, className) == 0 && std::strcmp(b.method, method) == 0)
            return reinterpret_cast<F>(const_cast<void*>(b.function));
    return nullptr;
}
} // namespace

TEST(ParticleWiring, ThePlayerHostsHooksRunBothParticleUpdates)
{
    Object::CleanupAllClasses();
    RegisterAllClasses();
    RegisterClassCallbacks(ParticleSystem::kClassID, ParticleSystem::RegisterClass, nullptr, nullptr);
    // The two particle classes join after RegisterAllClasses and before InitializeAllClasses, so
    // they are initialised together with the engine's own classes.
    RegisterClassCallbacks(CountingEmitter::kClassID, CountingEmitter::RegisterClass, nullptr, nullptr);
    Object::InitializeAllClasses();
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    TimeManager* time =
        static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kTimeManager, time);
    // Two calls give the time manager a step: from 0.0 to 0.1 the frame lasts 0.1 seconds, and the
    // particle counts below are derived from that length.
    time->SetTime(0.0);
    time->SetTime(0.1);

    // No method is called on the host; its existence during the updates is what counts. It is
    // destroyed at the end of the scope, after the explicit cleanup.
    EnginePlayerHost host;
    CreateJobScheduler();

    GameObject* go = CreateGameObject("particles", "Transform", nullptr);
    ParticleSystem* system =
        static_cast<ParticleSystem*>(ProduceComponentAndAttach(*go, ParticleSystem::kClassID, nullptr, nullptr));
    system->emission.data.rate = RangedCurve::Constant(100.0f);
    system->shape.enabled = false;
    system->Play();
    CountingEmitter* emitter =
        static_cast<CountingEmitter*>(ProduceComponentAndAttach(*go, CountingEmitter::kClassID, nullptr, nullptr));
    // Equal ends make the rate 20 whatever the generator draws. Over 0.1 seconds that is 2
    // particles, while the system's constant 100 gives 10.
    emitter->rateRange[0] = emitter->rateRange[1] = 20.0f;

    ParticleSystem::UpdateAll();
    ParticleEmitter::UpdateAll();
    EXPECT_EQ(system->particles.Count(), 10u);
    EXPECT_EQ(emitter->particles.size(), 2u);

    // After a level load the emitter's generator (seed 5) starts over: a
    // rate range of 0 to 100 then draws what a fresh generator draws.
    ReseedEngineRandomGenerators();
    emitter->rateRange[0] = 0.0f;
    emitter->rateRange[1] = 100.0f;
    // Removes what the first update left behind, both the fractional particle and the two live
    // ones, so the next count depends on the new draw alone.
    emitter->emissionFraction = 0.0f;
    emitter->particles.clear();
    Xorshift128 fresh(5);
    // The rate must be the first number the emitter draws after the reseed. With a draw of 57.3,
    // 0.1 seconds would give 5.73, cut to 5 particles.
    const float rate = fresh.RangeFloat(0.0f, 100.0f);
    ParticleEmitter::UpdateAll();
    EXPECT_EQ(emitter->particles.size(), uint32_t(0.1f * rate));

    DestroyJobScheduler();
    DeleteGameObjectAndComponents(*go);
    GameObject::ClearActiveLists();
    Object::CleanupAllClasses();
}

TEST(ParticleWiring, ScriptRandomCallsFollowTheSharedHelpers)
{
    auto setSeed = FindCall<void (*)(int)>("Random", "set_seed");
    auto rangeInt = FindCall<int (*)(int, int)>("Random", "RandomRangeInt");
    auto unitCircle = FindCall<Vector2f (*)()>("Random", "GetRandomUnitCircle");
    ASSERT_NE(setSeed, nullptr);
    ASSERT_NE(rangeInt, nullptr);
    ASSERT_NE(unitCircle, nullptr);
    setSeed(1234);
    // Both generators start from one seed and must stay in step: each script call is paired with
    // one helper call in the same order, so one extra draw on either side would upset the
    // comparisons after it.
    Xorshift128 mirror(1234);
    // An ordinary range, an empty one, a reversed one and one across zero. The odd cases also show
    // whether both sides consume the same number of draws.
    const int bounds[][2] = {{0, 10}, {5, 5}, {7, -3}, {-100, 100}};
    for (int round = 0; round < 20; ++round)
    {
        for (const auto& b : bounds)
            ASSERT_EQ(rangeInt(b[0], b[1]), RangedRandomInt(mirror, b[0], b[1]));
        const Vector2f script = unitCircle();
        const Vector2f shared = RandomInsideUnitCircle(mirror);
        // Exact equality is intended, with no tolerance: the same arithmetic on the same draws
        // gives the same bits.
        ASSERT_EQ(script.x, shared.x);
        ASSERT_EQ(script.y, shared.y);
    }
}
