// One 0.02 s step of the physics kit with 100, 500 and 1000 dynamic boxes and
// spheres on a floor. The bodies start in a loose grid just above the floor,
// so a step has bodies landing, colliding with neighbours and resting; every
// 25 steps (outside the timing) they are put back and woken, so the mix does
// not drift into a scene of sleeping bodies. Reports bodies stepped per ms.
// The second benchmark steps the same scene with a contact report asking for
// every event of every pair, so the extraction of events after the step is
// part of the time.

#include "External/PhysicsKit/PhysicsKit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

using namespace PhysicsKit;

class MallocAllocator final : public Allocator
{
public:
    void* allocate(size_t size) override { return std::aligned_alloc(16, (size + 15) & ~size_t(15)); }
    void deallocate(void* memory) override { std::free(memory); }
};

class QuietStream final : public OutputStream
{
public:
    void reportError(ErrorCode, const char*, const char*, int) override {}
    AssertResponse reportAssertViolation(const char*, const char*, int) override
    {
        return AssertResponse::kContinue;
    }
    void print(const char*) override {}
};

// Counts what it is told, as the physics components' recorder does.
class CountingReport final : public UserContactReport
{
public:
    void onContactNotify(ContactPair& pair, uint32_t) override
    {
        ++pairs;
        ContactStreamIterator it(pair.stream);
        while (it.goNextPair())
            while (it.goNextPatch())
                while (it.goNextPoint())
                    ++points;
    }
    size_t pairs = 0, points = 0;
};

struct World
{
    MallocAllocator allocator;
    QuietStream stream;
    Sdk* sdk = nullptr;
    Scene* scene = nullptr;
    std::vector<Actor*> bodies;
    std::vector<Pose> starts;

    explicit World(int count)
    {
        sdk = createSdk(kSdkVersion, &allocator, &stream);
        SceneDesc desc;
        desc.gravity = {0, -9.81f, 0};
        scene = sdk->createScene(desc);
        scene->setTiming(1.0f, 8, kTimeStepVariable);

        BoxShapeDesc floor;
        floor.dimensions = {200, 1, 200};
        ActorDesc floorDesc;
        floorDesc.shapes[floorDesc.shapeCount++] = &floor;
        floorDesc.globalPose.p = {0, -1, 0};
        scene->createActor(floorDesc);

        int side = int(std::ceil(std::sqrt(count / 2.0)));
        BoxShapeDesc box;
        box.dimensions = {0.4f, 0.4f, 0.4f};
        SphereShapeDesc sphere;
        sphere.radius = 0.4f;
        BodyDesc body;
        for (int i = 0; i < count; ++i)
        {
            int layer = i / (side * side), cell = i % (side * side);
            ActorDesc a;
            a.body = &body;
            a.shapes[a.shapeCount++] = (i % 2) ? static_cast<const ShapeDesc*>(&sphere) : &box;
            // Neighbours 0.9 apart, layers 1 apart: the upper layer lands on the lower.
            a.globalPose.p = {(cell % side) * 0.9f + 0.05f * layer, 0.45f + layer * 1.0f,
                              (cell / side) * 0.9f};
            Actor* actor = scene->createActor(a);
            actor->updateMassFromShapes(0, 1);
            bodies.push_back(actor);
            starts.push_back(a.globalPose);
        }
    }
    ~World() { releaseSdk(sdk); }

    void reset()
    {
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            bodies[i]->setGlobalPose(starts[i]);
            bodies[i]->setLinearVelocity({0, 0, 0});
            bodies[i]->setAngularVelocity({0, 0, 0});
            bodies[i]->wakeUp();
        }
    }

    void step()
    {
        scene->simulate(0.02f);
        scene->flushStream();
        scene->fetchResults(true);
    }
};

// Times only the steps; every 25 steps the world is set back to its start
// poses, untimed, so the stack keeps colliding instead of settling.
void RunTimedSteps(benchmark::State& state, World& world, int count)
{
    int stepsSinceReset = 0;
    double stepSeconds = 0;
    for (auto _ : state)
    {
        if (stepsSinceReset == 25)
        {
            world.reset();
            stepsSinceReset = 0;
        }
        auto start = std::chrono::steady_clock::now();
        world.step();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        stepSeconds += seconds;
        ++stepsSinceReset;
    }
    if (stepSeconds > 0)
        state.counters["bodies_per_ms"] = double(count) * double(state.iterations()) / (stepSeconds * 1000);
}

void BM_PhysicsStep(benchmark::State& state)
{
    int count = int(state.range(0));
    World world(count);
    RunTimedSteps(state, world, count);
}

void BM_PhysicsStepWithContactReports(benchmark::State& state)
{
    int count = int(state.range(0));
    World world(count);
    CountingReport report;
    world.scene->setUserContactReport(&report);
    world.scene->setActorGroupPairFlags(0, 0, kNotifyOnStartTouch | kNotifyOnEndTouch | kNotifyOnTouch);
    RunTimedSteps(state, world, count);
    if (state.iterations() > 0)
        state.counters["pairs_per_step"] = double(report.pairs) / double(state.iterations());
}

// Only the step is timed; the resets are not.
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepWithContactReports)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
